// Wall buttons: pressed by hits and by "on", held down until "off", with
// their click, travel and level event.
#include "world/ObjectsTestSupport.h"
#include "world/ToggleHuman.h"

namespace
{
class ToggleHumanTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        mButton = get<ToggleHuman>(Asset::TOGGLEHUMAN);
        mButton->setName("button");
        gGame->addEntity(mButton.get());
        addEvent("on_click {button} on {lamp}");
        mLamp = addCounter("lamp");
    }

    // Frames of the button alone, and the level events due.
    void run(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            mButton->update();
            gEventManager->update();
        }
    }
    int clicks()
    {
        gEventManager->update();
        return mLamp->mOn;
    }

    osg::ref_ptr<ToggleHuman> mButton;
    osg::ref_ptr<CountingEntity> mLamp;
};
} // namespace

TEST_F(ToggleHumanTest, AHitPressesTheButtonDownWhereItStays)
{
    mButton->damage(0.5f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_EQ(1, clicks());
    EXPECT_EQ((std::vector<std::string>{"togglehuman"}), takeSounds());
    EXPECT_FLOAT_EQ(1.0f, mButton->mHealth);
    // 1.5 units at 8 units per second: 0.1875 s, 12 frames at 60 per second.
    run(11);
    EXPECT_LT(mButton->mOffset, -1.3f);
    EXPECT_FLOAT_EQ(-8.0f, mButton->mSpeed);
    run(1);
    EXPECT_FLOAT_EQ(-1.5f, mButton->mOffset);
    EXPECT_FLOAT_EQ(0.0f, mButton->mSpeed);
    EXPECT_EQ(osg::Vec3d(0, 0, -1.5), mButton->mButton->getMatrix().getTrans());
    run(60);
    EXPECT_FLOAT_EQ(-1.5f, mButton->mOffset);

    // Held down: further hits change nothing.
    mButton->damage(5.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_EQ(1, clicks());
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(ToggleHumanTest, OffReleasesTheButtonWithAClick)
{
    mButton->on();
    run(12);
    takeSounds();
    mButton->off();
    run(1);
    EXPECT_EQ((std::vector<std::string>{"togglehuman"}), takeSounds());
    EXPECT_FLOAT_EQ(8.0f, mButton->mSpeed);
    run(12);
    EXPECT_FLOAT_EQ(0.0f, mButton->mOffset);
    EXPECT_FLOAT_EQ(0.0f, mButton->mSpeed);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(1, clicks());

    // The event action "on" on a button that is down presses it again.
    mButton->on();
    run(12);
    mButton->on();
    EXPECT_EQ(3, clicks());
    EXPECT_EQ(2u, takeSounds().size());
}

TEST_F(ToggleHumanTest, OffWhileGoingDownTurnsBackFromTheBottomSilently)
{
    mButton->on();
    run(5);
    mButton->off();
    takeSounds();
    run(7);
    EXPECT_FLOAT_EQ(-1.5f, mButton->mOffset);
    EXPECT_FLOAT_EQ(8.0f, mButton->mSpeed);
    EXPECT_TRUE(takeSounds().empty());

    // Not held, coming up: a hit presses it again.
    run(3);
    mButton->damage(0.1f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_EQ(2, clicks());
    EXPECT_FLOAT_EQ(-8.0f, mButton->mSpeed);
    EXPECT_TRUE(mButton->mHeld);
}
