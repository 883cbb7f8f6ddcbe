/*
 * Checks that objects made by the Supplier read their level lines and respond to direct calls:
 * segment end points, a circle's radius and position, an obstacle's key changes and pausing, and
 * the token name table.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/Supplier.h"
#include "player/Token.h"
#include "world/Circle.h"
#include "world/Obstacle.h"
#include "world/Segment.h"
#include "world/WorldTestSupport.h"

TEST(WorldObjects, SegmentEndPointsFollowPositionYawAndLength)
{
    osg::ref_ptr<Segment> s = static_cast<Segment*>(Supplier::instance()->get(Asset::SEGMENT));
    // The end points lie half the length, 40 / 2 = 20, either side of position (100, 0, 50); at
    // yaw 90 they are spread along z, giving (100, 0, 70) and (100, 0, 30).
    std::stringstream line(" {floor} 100 0 50 90 0 40 {next.qvl}");
    ASSERT_TRUE(s->read(line));
    EXPECT_EQ(s->getText(), "next.qvl");
    EXPECT_NEAR((s->getA() - osg::Vec3f(100, 0, 70)).length(), 0.0f, 1e-4f);
    EXPECT_NEAR((s->getB() - osg::Vec3f(100, 0, 30)).length(), 0.0f, 1e-4f);
    EXPECT_TRUE(s->getMatrix().isIdentity());
    // After yaw 0 and a matrix rebuild the segment lies along x: 100 ± 20 gives 80 and 120 at z
    // 50.
    s->mYaw = 0.0f;
    s->updateMatrix();
    EXPECT_EQ(s->getA(), osg::Vec3f(80, 0, 50));
    EXPECT_EQ(s->getB(), osg::Vec3f(120, 0, 50));
    Supplier::instance()->release(s.get());

    osg::ref_ptr<Circle> c = static_cast<Circle*>(Supplier::instance()->get(Asset::CIRCLE));
    std::stringstream ring(" {start} -5 0 5 0 0 25");
    ASSERT_TRUE(c->read(ring));
    EXPECT_FLOAT_EQ(c->getRadius(), 25.0f);
    EXPECT_EQ(c->getText(), "");
    EXPECT_EQ(c->getMatrix().getTrans(), osg::Vec3d(-5, 0, 5));
    Supplier::instance()->release(c.get());
}

TEST(WorldObjects, ObstacleIgnoresKeysItDoesNotHave)
{
    osg::ref_ptr<Obstacle> o = static_cast<Obstacle*>(Supplier::instance()->get(Asset::OBSTACLE));
    o->mKeys.resize(3);
    o->mIndex = 1;
    o->mTime = 250;
    // Key 3 and the unsigned wrap of -1 are both past the last of three keys, so neither call
    // changes the index or the time.
    o->goToKey(3);
    o->goToKey(static_cast<unsigned int>(-1));  // a level event's key -1
    EXPECT_EQ(o->mIndex, 1u);
    EXPECT_EQ(o->mTime, 250);
    o->mCurrent.translation.set(1, 2, 3);
    // A valid key restarts the move: index 2, time 0, and the start pose copied from the current
    // one.
    o->goToKey(2);
    EXPECT_EQ(o->mIndex, 2u);
    EXPECT_EQ(o->mTime, 0);
    EXPECT_EQ(o->mStart.translation, osg::Vec3f(1, 2, 3));

    o->off();
    EXPECT_TRUE(o->mPaused);
    o->on();
    EXPECT_FALSE(o->mPaused);
    EXPECT_TRUE(o->mResuming);
    Supplier::instance()->release(o.get());
}

TEST(WorldObjects, TokenNamesExistOnceOneTokenIsMade)
{
    Entity* t = Supplier::instance()->get(Asset::TOKEN);
    ASSERT_EQ(Token::mSimpleName.size(), 22u);
    EXPECT_EQ(Token::mSimpleName[0], "thermite");
    EXPECT_EQ(Token::mSimpleName[12], "shieldpowerup");
    EXPECT_EQ(Token::mSimpleName[21], "givep4");
    std::stringstream line("repairmini");
    EXPECT_TRUE(t->readSpecific(line));
    EXPECT_EQ(static_cast<Token*>(t)->mType, 16);
    Supplier::instance()->release(t);
}
