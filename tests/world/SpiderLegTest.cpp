// The jointed leg: the two-bone bend for feet in and out of reach, its walk
// over flat ground under a moving body with one step sound per landing, and
// its fold-in and reach-out where there is nothing to land on.
#include <gtest/gtest.h>

#include <cmath>

#include "player/PlayerTestSupport.h"
#include "world/EnemyTestSupport.h"
#include "world/SpiderLeg.h"

namespace
{
const float kDt = 1.0f / 60.0f;
const float kPi = static_cast<float>(osg::PI);
const osg::Vec3f kHip(-1, 0, 0);

// A leg of 3 + 4 on the body's left (local -x), reaching for a home 3 out
// and 3 down, stepping at 2 a second, without models.
osg::ref_ptr<SpiderLeg> makeLeg(Entity* body, const osg::Vec3f& hip = kHip)
{
    return new SpiderLeg(body, hip, osg::Vec3f(-4, 0, -3), 2.0f, 3.0f, 4.0f, "", "");
}

// Where the segments put the knee and the foot, body-local.
osg::Vec3f kneeOf(const SpiderLeg* leg)
{
    return osg::Vec3f(0, 0, -leg->mUpperLength) * leg->getMatrix();
}
osg::Vec3f footOf(const SpiderLeg* leg)
{
    return osg::Vec3f(0, 0, -leg->mLowerLength) * (leg->mLowerSegment->getMatrix() * leg->getMatrix());
}

void expectMatrix(const osg::Matrix& actual, const osg::Matrix& expected)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), 1e-5) << r << "," << c;
}

void expectNear(const osg::Vec3f& actual, const osg::Vec3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR((actual - expected).length(), 0.0f, tolerance)
        << actual.x() << " " << actual.y() << " " << actual.z();
}

// A body 3 above the ground whose forward (local +y) is world +x; its
// local -x is world +y.
osg::ref_ptr<TestEntity> makeBody(const osg::Vec3f& pos)
{
    osg::ref_ptr<TestEntity> body = new TestEntity(Asset::NONE);
    body->mPos = pos;
    body->mRoll = -90.0f;
    body->updateMatrix();
    return body;
}

// One frame of the leg under the body as it is now.
bool stepLeg(SpiderLeg* leg, TestEntity* body, const osg::Vec3f& velocity)
{
    osg::Matrixd m = body->getMatrix();
    osg::Matrixf inv;
    inv.invert(osg::Matrixf(m));
    return leg->update(m, inv, velocity);
}
} // namespace

TEST(SpiderLeg, BendsItsTwoSegmentsToReachTheFoot)
{
    enemyWorld();
    const osg::Vec3f hip(1, 2, 0.5f);
    osg::ref_ptr<SpiderLeg> leg = makeLeg(nullptr, hip);

    // 3-4-5 to the side: the knee is square, and asin(4/5) + atan(3/4) =
    // pi/2 lifts the upper segment level, turned a quarter toward -x.
    leg->transformLeg(hip + osg::Vec3f(-3, 0, -4));
    expectMatrix(leg->getMatrix(), osg::Matrix::rotate(kPi / 2, osg::X_AXIS) *
                                       osg::Matrix::rotate(kPi / 2, osg::Z_AXIS) * osg::Matrix::translate(hip));
    expectMatrix(leg->mLowerSegment->getMatrix(),
                 osg::Matrix::rotate(-kPi / 2, osg::X_AXIS) * osg::Matrix::translate(0, 0, -3));
    expectNear(kneeOf(leg.get()), hip + osg::Vec3f(-3, 0, 0));
    expectNear(footOf(leg.get()), hip + osg::Vec3f(-3, 0, -4));

    // Straight below: no turn, the knee juts out along +y by asin(4/5).
    leg->transformLeg(hip + osg::Vec3f(0, 0, -5));
    expectMatrix(leg->getMatrix(), osg::Matrix::rotate(std::asin(0.8f), osg::X_AXIS) * osg::Matrix::translate(hip));
    expectNear(kneeOf(leg.get()), hip + osg::Vec3f(0, 2.4f, -1.8f));
    expectNear(footOf(leg.get()), hip + osg::Vec3f(0, 0, -5));

    // 10 away with a leg of 7: the knee's cosine clamps at -1, and the
    // straight leg points at the foot.
    leg->transformLeg(hip + osg::Vec3f(6, 0, -8));
    expectMatrix(leg->getMatrix(), osg::Matrix::rotate(std::atan2(6.0f, 8.0f), osg::X_AXIS) *
                                       osg::Matrix::rotate(-kPi / 2, osg::Z_AXIS) * osg::Matrix::translate(hip));
    expectMatrix(leg->mLowerSegment->getMatrix(), osg::Matrix::translate(0, 0, -3));
    expectNear(footOf(leg.get()), hip + osg::Vec3f(4.2f, 0, -5.6f));

    // 2 below: the hip's angle is obtuse (acos(-1/4)); the foot still gets there.
    leg->transformLeg(hip + osg::Vec3f(0, 0, -2));
    const float hipAngle = std::acos(-0.25f);
    expectNear(kneeOf(leg.get()), hip + osg::Vec3f(0, 3 * std::sin(hipAngle), -3 * std::cos(hipAngle)));
    expectNear(footOf(leg.get()), hip + osg::Vec3f(0, 0, -2));

    // Nearer than the leg folds (the cosine clamps at 1): folded up, the
    // foot as near as it comes; at the hip itself nothing becomes NaN.
    leg->transformLeg(hip + osg::Vec3f(0, 0, -0.5f));
    expectNear(footOf(leg.get()), hip + osg::Vec3f(0, 0, -1));
    leg->transformLeg(hip);
    EXPECT_FALSE(leg->getMatrix().isNaN());
    EXPECT_FALSE(leg->mLowerSegment->getMatrix().isNaN());
}

TEST(SpiderLeg, WalksUnderAMovingBodyAndThumpsOncePerLanding)
{
    enemyWorld();
    QV_ASSERT_COLLISIONS();
    addTerrainBox(osg::Vec3f(100, 0, -5), osg::Vec3f(600, 60, 10));  // top at z = 0
    SoundLog sounds;
    sounds.know({"firebug_step"});
    osg::ref_ptr<TestEntity> body = makeBody(osg::Vec3f(0, 0, 3));
    osg::ref_ptr<SpiderLeg> leg = makeLeg(body.get());
    body->addChild(leg.get());
    EXPECT_EQ(leg->getNodeMask(), 0x10000000u);
    // Models missing from the registry stand in as its dummy, as elsewhere.
    ASSERT_EQ(leg->getNumChildren(), 2u);
    EXPECT_EQ(leg->getChild(0), gAsset->getModel("no_such_leg"));
    EXPECT_EQ(leg->getChild(1), leg->mLowerSegment.get());
    EXPECT_EQ(leg->mLowerSegment->getChild(0), gAsset->getModel("no_such_leg"));
    EXPECT_EQ(leg->mStepSound, "firebug_step");
    EXPECT_FLOAT_EQ(leg->mStepVolume, 0.1f);
    EXPECT_NEAR(leg->mMaxDistance2, 4.666662f * 4.666662f, 1e-4f);
    EXPECT_EQ(leg->mState, SpiderLeg::EXTENDING);
    EXPECT_GT(leg->mProgress, 0.5f);
    EXPECT_LE(leg->mProgress, 1.0f);
    EXPECT_GE(leg->mRateFactor, 0.75f);
    EXPECT_LT(leg->mRateFactor, 1.25f);

    // Six units a second along +x for eight seconds.
    const osg::Vec3f velocity(6, 0, 0);
    int swings = 0, landings = 0;
    for (int frame = 0; frame < 480; ++frame)
    {
        body->mPos += velocity * kDt;
        body->updateMatrix();
        const int before = leg->mState;
        if (stepLeg(leg.get(), body.get(), velocity))
        {
            ++swings;
            EXPECT_TRUE(before == SpiderLeg::PLANTED || (before == SpiderLeg::EXTENDING && swings == 1)) << frame;
            EXPECT_EQ(leg->mState, SpiderLeg::SWINGING);
        }
        ASSERT_TRUE(leg->mState != SpiderLeg::RETRACTING) << "found no ground at frame " << frame;
        if (leg->mState != SpiderLeg::PLANTED)
            continue;
        if (before == SpiderLeg::SWINGING)
        {
            ++landings;
            EXPECT_NEAR(leg->mPosition.z(), 0.0f, 1e-3f);
            EXPECT_EQ(sounds.mixer()->totalStarts(), landings) << frame;
            const Sound* last = nullptr;
            for (size_t c = 0; c < sounds.mixer()->mChannels.size(); ++c)
                if (sounds.mixer()->mChannels[c].starts > 0)
                    last = &gSoundManager->mSounds[c];
            ASSERT_NE(last, nullptr);
            EXPECT_FLOAT_EQ(last->mVolume, 0.1f);
            expectNear(last->mPosition, leg->mPosition);
        }
        else
        {
            // Planted, the foot stays on its spot in the world while the body moves on.
            expectNear(footOf(leg.get()) * body->getMatrix(), leg->mPosition, 1e-3f);
        }
    }
    // Each swing leads home by the body's motion and is left behind ~4.7
    // later: several steps in 48 units, each with one thump.
    EXPECT_GE(landings, 5);
    EXPECT_GE(swings, landings);
    EXPECT_LE(swings, landings + 1);
    EXPECT_EQ(sounds.mixer()->totalStarts(), landings);
    EXPECT_EQ(sounds.played()[0], "firebug_step");

    // Drawn in under the hip (within sqrt 3 across) a planted foot swings too.
    leg->mState = SpiderLeg::PLANTED;
    leg->mSurfaceVelocity.set(0, 0, 0);
    leg->mPosition = (kHip + osg::Vec3f(0.5f, 1.0f, -3.0f)) * body->getMatrix();
    EXPECT_TRUE(stepLeg(leg.get(), body.get(), osg::Vec3f()));
    EXPECT_EQ(leg->mState, SpiderLeg::SWINGING);
}

TEST(SpiderLeg, WithNowhereToLandItFoldsInReachesOutAndTriesAgain)
{
    enemyWorld();
    osg::ref_ptr<TestEntity> body = makeBody(osg::Vec3f(0, 0, 500));
    osg::ref_ptr<SpiderLeg> leg = makeLeg(body.get());
    int frames = 0;
    while (!stepLeg(leg.get(), body.get(), osg::Vec3f()) && frames < 60)
        ++frames;
    EXPECT_LE(frames, 31);  // the first reach was already half to wholly done
    ASSERT_EQ(leg->mState, SpiderLeg::SWINGING);

    // The search misses: the leg folds in from where its foot is, to 2 out
    // from the hip, in a second.
    const osg::Vec3f foot = footOf(leg.get());
    EXPECT_FALSE(stepLeg(leg.get(), body.get(), osg::Vec3f()));
    EXPECT_EQ(leg->mState, SpiderLeg::RETRACTING);
    expectNear(leg->mPosition, foot, 1e-3f);
    for (frames = 0; leg->mState == SpiderLeg::RETRACTING && frames < 100; ++frames)
        EXPECT_FALSE(stepLeg(leg.get(), body.get(), osg::Vec3f()));
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(leg->mState, SpiderLeg::EXTENDING);
    expectNear(footOf(leg.get()), osg::Vec3f(-3, 0, 0), 0.01f);

    // Then it reaches out to 7 from the hip and swings again.
    for (frames = 1; !stepLeg(leg.get(), body.get(), osg::Vec3f()) && frames < 100; ++frames)
        EXPECT_EQ(leg->mState, SpiderLeg::EXTENDING);
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(leg->mState, SpiderLeg::SWINGING);
    expectNear(footOf(leg.get()), osg::Vec3f(-8, 0, 0), 0.02f);
    expectNear(leg->mPosition, footOf(leg.get()) * body->getMatrix(), 1e-3f);
    EXPECT_FALSE(stepLeg(leg.get(), body.get(), osg::Vec3f()));
    EXPECT_EQ(leg->mState, SpiderLeg::RETRACTING);
}
