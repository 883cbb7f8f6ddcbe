// Humans: rescue by a landed or catching ship, death and burning with their
// events and scores, flares by mood, the flashlight; and signal flares.
#include "audio/Sound.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "world/Human.h"
#include "world/ObjectsTestSupport.h"
#include "world/SignalFlare.h"

namespace
{
// A fixture with one human named joe at (100, 0, 0) and a counting entity named lamp that events
// switch on. All four ships live in gGame across tests, so they are reset both before and after
// each test.
class HumanTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        for (int i = 0; i < 4; ++i)
            gGame->mOwnship[i]->reset();
        // The threat query needs the grid.
        gGame->buildGrid(-1000.0f, -1000.0f, 1000.0f, 1000.0f);
        mHuman = get<Human>(Asset::HUMAN);
        mHuman->setName("joe");
        mHuman->mPos.set(100, 0, 0);
        // Always awake, and in no hurry to fall or signal.
        mHuman->mOffScreenTimer = 1e9f;
        mHuman->mFallTimer = 100.0f;
        mHuman->mFlareTimer = 1000.0f;
        gGame->addEntity(mHuman.get());
        // addCounter gives events the target they name as {lamp}.
        mLamp = addCounter("lamp");
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            gGame->mOwnship[i]->reset();
        ObjectsTest::TearDown();
    }

    // This always uses slot 0; a landed time of 1500 makes the ship landed and 0 leaves it
    // unlanded.
    Ownship* shipAt(const osg::Vec3f& p, bool landed)
    {
        Ownship* ship = gGame->mOwnship[0].get();
        ship->spawn();
        ship->mPos = p;
        ship->mVel.set(0, 0, 0);
        ship->mLandedTime = landed ? 1500 : 0;
        return ship;
    }

    // Flares in play.
    std::vector<SignalFlare*> flares()
    {
        std::vector<SignalFlare*> out;
        osg::Group* g = gGame->getActiveGroup();
        for (unsigned i = 0; i < g->getNumChildren(); ++i)
            if (Entity* e = dynamic_cast<Entity*>(g->getChild(i)))
                if (e->getType() == Asset::SIGNALFLARE && e->isInPlay())
                    out.push_back(static_cast<SignalFlare*>(e));
        return out;
    }

    int lampOn()
    {
        // Events reach the lamp only through the event manager's update, so that runs before the
        // lamp is read.
        gEventManager->update();
        return mLamp->mOn;
    }

    osg::ref_ptr<Human> mHuman;
    osg::ref_ptr<CountingEntity> mLamp;
};
} // namespace

TEST_F(HumanTest, ALandedShipBesideAHumanRescuesIt)
{
    addEvent("on_rescue {joe} on {lamp}");
    // The ship is 2.9 units to the side and hovering.
    Ownship* ship = shipAt(mHuman->mPos + osg::Vec3f(2.9f, 0, 0), false);
    // Hovering at the same distance is not enough while the human stands.
    mHuman->update();
    EXPECT_TRUE(mHuman->isInPlay());
    ship->mLandedTime = 1500;
    mHuman->update();
    EXPECT_FALSE(mHuman->isInPlay());
    // on_rescue reached the lamp, and the rescue sound played.
    EXPECT_EQ(1, lampOn());
    EXPECT_EQ((std::vector<std::string>{"rescue"}), takeSounds());
}

TEST_F(HumanTest, AFallingHumanIsCaughtOnlyAtLowRelativeSpeed)
{
    // The ship is 2 below the human and falls at 10, while the human falls at 30.
    Ownship* ship = shipAt(mHuman->mPos + osg::Vec3f(0, 0, -2), false);
    mHuman->mFallTimer = 0.0f;
    mHuman->mVel.set(0, 0, -30);
    ship->mVel.set(0, 0, -10);
    mHuman->update();
    EXPECT_TRUE(mHuman->isInPlay());  // 20 units/s apart
    // Now the human is 2 above the ship and falls at 20 against the ship's 10: 10 units/s apart,
    // slow enough to be caught.
    mHuman->mPos = ship->mPos + osg::Vec3f(0, 0, 2);
    mHuman->mVel.set(0, 0, -20);
    mHuman->update();
    EXPECT_FALSE(mHuman->isInPlay());
}

TEST_F(HumanTest, AStrongHitKillsAndAWeakOneOnlyHurts)
{
    addEvent("on_destroy {joe} on {lamp}");
    mHuman->damage(0.3f, osg::Vec3f(), osg::Vec3f(), nullptr);
    // Health starts at 0.5, so 0.5 - 0.3 = 0.2.
    EXPECT_NEAR(0.2f, mHuman->mHealth, 1e-6f);
    EXPECT_FALSE(mHuman->isBurning());
    EXPECT_TRUE(takeSounds().empty());
    mHuman->damage(0.25f, osg::Vec3f(), osg::Vec3f(), nullptr);
    // Another 0.25 takes health below zero: the human dies without burning, with a splat sound and
    // on_destroy.
    EXPECT_FALSE(mHuman->isInPlay());
    EXPECT_FALSE(mHuman->isBurning());
    EXPECT_EQ((std::vector<std::string>{"human_splat"}), takeSounds());
    EXPECT_EQ(1, lampOn());
}

TEST_F(HumanTest, AWeakHitSetsTheHumanOnFireUntilItIsRoasted)
{
    addEvent("on_roast {joe} on {lamp}");
    Ownship* shooter = shipAt(osg::Vec3f(1000, 0, 0), false);
    // A 0.1 hit ignites the human and makes the shooter its owner.
    mHuman->damage(0.1f, osg::Vec3f(), osg::Vec3f(), shooter);
    EXPECT_TRUE(mHuman->isBurning());
    EXPECT_EQ(shooter, mHuman->mOwner);
    EXPECT_EQ((std::vector<std::string>{"ignite_human", "human_scream"}), takeSounds());
    Sound* scream = dynamic_cast<Sound*>(mHuman->mScreamLink.getFirstPeer());
    ASSERT_NE(nullptr, scream);
    // The scream starts with zero loops.
    EXPECT_EQ(0, scream->mLoops);
    // A second small hit changes only the health.
    mHuman->damage(0.1f, osg::Vec3f(), osg::Vec3f(), nullptr);
    // 0.5 - 0.1 - 0.1 = 0.3; the emitter count stays at 1 and no sound plays again.
    EXPECT_NEAR(0.3f, mHuman->mHealth, 1e-6f);
    EXPECT_EQ(1u, mHuman->getEmitters()->getNumChildren());
    EXPECT_TRUE(takeSounds().empty());

    setFrameRate(10.0f);
    mHuman->update();
    EXPECT_FLOAT_EQ(1.0f, scream->mVolume);  // the scream follows at full volume
    // With the update above, 68 updates at 0.1 s make 6.8 s of the 7 s burn timer, so the human is
    // still in play.
    for (int i = 0; i < 67; ++i)
        mHuman->update();
    EXPECT_TRUE(mHuman->isInPlay());
    for (int i = 0; i < 3; ++i)  // seven seconds (and a rounding) have passed
        mHuman->update();
    EXPECT_FALSE(mHuman->isInPlay());
    EXPECT_EQ(1, lampOn());
    // Roasting silences the scream and unlinks it.
    EXPECT_FLOAT_EQ(0.0f, scream->mVolume);
    EXPECT_EQ(nullptr, mHuman->mScreamLink.getFirstPeer());
}

TEST_F(HumanTest, ACalmHumanWithNoShipSignalsUpward)
{
    mHuman->mFlareTimer = 0.01f;
    mHuman->update();
    std::vector<SignalFlare*> f = flares();
    ASSERT_EQ(1u, f.size());
    const osg::Vec3f v = f[0]->mVel - mHuman->mVel;
    EXPECT_NEAR(80.0f, v.z(), 15.0f + 1e-3f);  // up, with up to 15 units/s of scatter
    EXPECT_LE(std::fabs(v.x()), 15.0f + 1e-3f);
    // The flare timer restarts somewhere between 59 and 120.
    EXPECT_GE(mHuman->mFlareTimer, 59.0f);
    EXPECT_LE(mHuman->mFlareTimer, 120.0f);
    // The flare starts at the human's position.
    EXPECT_EQ(mHuman->mPos, f[0]->mPos);

    // A falling human fires nothing until it stands again.
    mHuman->mFlareTimer = 0.01f;
    mHuman->mFallTimer = 0.0f;
    mHuman->update();
    // There is still just the first flare.
    EXPECT_EQ(1u, flares().size());
}

TEST_F(HumanTest, AThreatInSightDrawsAimedFlaresFourTimesAsOften)
{
    osg::ref_ptr<TestEntity> enemy = new TestEntity(Asset::CANNON, 0x10004000);
    // The threat sits 20 units to the left, inside the grid the fixture built.
    enemy->mPos = mHuman->mPos + osg::Vec3f(-20, 0, 0);
    gGame->addEntity(enemy.get());
    setFrameRate(10.0f);
    mHuman->mFlareTimer = 0.35f;  // 0.4 s of flare time per frame
    mHuman->update();
    std::vector<SignalFlare*> f = flares();
    ASSERT_EQ(1u, f.size());
    const osg::Vec3f v = f[0]->mVel - mHuman->mVel;
    // The flare is aimed at the threat: -80 in x with at most 5 of scatter, less than the upward
    // flare's 15.
    EXPECT_NEAR(-80.0f, v.x(), 5.0f + 1e-3f);
    EXPECT_LE(std::fabs(v.z()), 5.0f + 1e-3f);
}

TEST_F(HumanTest, ALandedShipNearbyStopsTheFlares)
{
    shipAt(mHuman->mPos + osg::Vec3f(50, 0, 0), true);
    mHuman->mFlareTimer = 0.01f;
    mHuman->update();
    // A landed ship 50 away stops the flare even though the timer ran out, and at that distance it
    // does not rescue the human.
    EXPECT_TRUE(flares().empty());
    EXPECT_TRUE(mHuman->isInPlay());
}

TEST_F(HumanTest, TheFlashlightSwitchesOnlyWhenNothingHappens)
{
    mHuman->setFlashlightLit(false);
    mHuman->mFlashlightTimer = 0.001f;
    mHuman->update();
    EXPECT_TRUE(mHuman->isFlashlightLit());
    // Switching restarts the timer somewhere between 4.9 and 25.
    EXPECT_GE(mHuman->mFlashlightTimer, 4.9f);
    EXPECT_LE(mHuman->mFlashlightTimer, 25.0f);
    // With a landed ship about, the light stays as it is.
    shipAt(mHuman->mPos + osg::Vec3f(50, 0, 0), true);
    mHuman->mFlashlightTimer = 0.001f;
    mHuman->update();
    // The timer ran out again, yet the light did not switch off.
    EXPECT_TRUE(mHuman->isFlashlightLit());
}

TEST_F(HumanTest, HumansDressDifferentlyAndStartCalm)
{
    // Fresh humans from the pool start with health 0.5.
    EXPECT_FLOAT_EQ(0.5f, get<Human>(Asset::HUMAN)->mHealth);
    Human* h = get<Human>(Asset::HUMAN);
    EXPECT_EQ(-1000, h->mScoreValue);
    EXPECT_EQ(0x10002000u, h->getNodeMask());
    EXPECT_TRUE(h->isMovable());
    EXPECT_FLOAT_EQ(90.0f, h->mFacing);
    EXPECT_FLOAT_EQ(7.0f, h->mBurnTimer);
    const osg::Vec4f pants = h->mPantsMaterial->getDiffuse(osg::Material::FRONT);
    int middling = 0;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_LT(pants[i], 0.9f);
        // Counts the channels at exactly 0.6; at least one must be.
        middling += pants[i] == 0.6f;
    }
    EXPECT_GE(middling, 1);
    const osg::Vec4f shirt = h->mShirtMaterial->getDiffuse(osg::Material::FRONT);
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(shirt[i], 0.5f);
    Supplier::instance()->release(h);
}

TEST_F(ObjectsTest, SignalFlareClimbsIgnitesBurnsAndGoesOut)
{
    SignalFlare* f = get<SignalFlare>(Asset::SIGNALFLARE);
    // init plays the launch sound, sets health to 20 and scales the flare to 0.2.
    f->init(osg::Vec3f(0, 0, 10), osg::Vec3f(0, 0, 80));
    EXPECT_EQ((std::vector<std::string>{"flare_shoot"}), takeSounds());
    EXPECT_FLOAT_EQ(20.0f, f->mHealth);
    EXPECT_NEAR(0.2f, osg::Matrixf(f->getMatrix()).getScale().x(), 1e-5f);
    gGame->addEntity(f);
    f->damage(100.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    // Damage does not take the flare out of play.
    EXPECT_TRUE(f->isInPlay());

    setFrameRate(10.0f);
    for (int i = 0; i < 49; ++i)
        f->update();
    EXPECT_FALSE(f->mBurning);
    // After 4.9 s the flare has not ignited; it glows at 0.1 and is still climbing.
    EXPECT_FLOAT_EQ(0.1f, f->mIntensity);
    EXPECT_GT(f->mPos.z(), 10.0f);
    EXPECT_TRUE(takeSounds().empty());
    f->update();
    f->update();
    // Ignition comes within the next 0.2 s, with an intensity between 0.5 and 1.5 and a burn
    // sound.
    EXPECT_TRUE(f->mBurning);
    EXPECT_GE(f->mIntensity, 0.5f);
    EXPECT_LE(f->mIntensity, 1.5f);
    EXPECT_EQ((std::vector<std::string>{"burn_flare"}), takeSounds());
    // Under strong drag the burning flare hangs and sinks slowly.
    for (int i = 0; i < 50; ++i)
        f->update();
    EXPECT_LT(f->mVel.z(), 0.0f);
    EXPECT_GT(f->mVel.z(), -20.0f);
    for (int i = 0; i < 95; ++i)
        f->update();
    // The intensity is capped by the health.
    EXPECT_LE(f->mIntensity, f->mHealth + 1e-5f);
    for (int i = 0; i < 10; ++i)
        f->update();
    // After 205 updates, 20.5 s in all, the flare has gone out.
    EXPECT_FALSE(f->isInPlay());
}
