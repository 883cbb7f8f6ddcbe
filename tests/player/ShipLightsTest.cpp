// The ship's pooled lights: the thrust glow behind the nozzles, the shield
// bubble's light and the small light where the laser sight ends. Each is
// borrowed from the pool, refreshed while its source lasts and dies out
// after; a pool with every light in use grows instead of failing.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/CollisionTestSupport.h"
#include "player/Laser.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "player/PlayerTestSupport.h"
#include "player/Shield.h"
#include "render/Light.h"
#include "render/LightManager.h"

namespace
{
qv::Light* linkedLight(const Connection& link)
{
    return dynamic_cast<qv::Light*>(link.getFirstPeer());
}

void expectNear(const osg::Vec3f& a, const osg::Vec3f& b, const char* what)
{
    EXPECT_NEAR((a - b).length(), 0.0f, 1e-4f) << what << ": (" << a.x() << ", " << a.y() << ", " << a.z()
                                                 << ") against (" << b.x() << ", " << b.y() << ", " << b.z() << ")";
}

// A launched ship of player 0 past its spawn protection, without gravity.
Ownship* flyingShip(const osg::Vec3f& pos)
{
    collisionWorld(1);
    LightManager::instance()->reset();
    setFrameRate(60.0f);
    gGame->mGravityAccel = 0.0f;
    PlayerState* player = gGame->mUberView[0]->getPlayerState();
    player->initGame(PlayerState::SINGLE_PLAYER);
    player->initLevel(0, "test.qvl", false);
    Ownship* ship = gGame->mOwnship[0].get();
    ship->mSpawnPointX = pos.x();
    ship->mSpawnPointZ = pos.z();
    ship->preSpawn();
    EXPECT_TRUE(player->launchShip());
    gGame->addEntity(ship);
    ship->spawn();
    ship->mBank = 0.0f;
    ship->mBankSpeed = 0.0f;
    ship->mSpawnTime = -1.0f;
    ship->mSpawning = false;
    ship->mResetWorldOnLaunch = false;
    return ship;
}

// Every light of the pool handed out to an owner of its own.
std::vector<std::unique_ptr<Connection>> drainPool()
{
    std::vector<std::unique_ptr<Connection>> owners;
    LightManager* lm = LightManager::instance();
    while (lm->getNumActiveLights() < lm->getNumLights())
    {
        owners.emplace_back(new Connection);
        lm->getLight(owners.back().get());
    }
    return owners;
}

// Ages the pool for `seconds` in frames of the current frame time.
void agePool(float seconds)
{
    for (float t = 0.0f; t < seconds; t += gFrameTime)
        LightManager::instance()->update();
}
} // namespace

TEST(ShipLights, ThrustLightsBehindTheNozzlesAndDiesOutWhenLetGo)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 50.0f));
    EXPECT_EQ(linkedLight(ship->mThrustLightLink), nullptr) << "no light before any control";

    ship->thrust(1.0f);
    ship->update();
    qv::Light* light = linkedLight(ship->mThrustLightLink);
    ASSERT_NE(light, nullptr);
    expectNear(light->mColor, osg::Vec3f(1.0f, 0.7f, 0.4f), "colour");
    EXPECT_FLOAT_EQ(light->mPosition.w(), 25.0f);
    expectNear(osg::Vec3f(light->mPosition.x(), light->mPosition.y(), light->mPosition.z()),
               ship->mPos - ship->getNose() * 3.0f, "full thrust: three behind");
    EXPECT_FLOAT_EQ(light->mLifetime, 0.2f);
    EXPECT_FLOAT_EQ(light->mFadeRate, 5.0f);

    // Thrusting while turning at half rate pulls the light in halfway; the
    // same pooled light is refreshed.
    ship->thrust(1.0f);
    ship->rotate(0.5f, 1.0f);
    ship->update();
    EXPECT_EQ(linkedLight(ship->mThrustLightLink), light);
    expectNear(osg::Vec3f(light->mPosition.x(), light->mPosition.y(), light->mPosition.z()),
               ship->mPos - ship->getNose() * 1.5f, "turning: 3 t (1 - |r|)");

    // Turning alone lights the ship's own position.
    ship->rotate(-1.0f, 1.0f);
    ship->update();
    expectNear(osg::Vec3f(light->mPosition.x(), light->mPosition.y(), light->mPosition.z()), ship->mPos,
               "turning alone");

    // Controls let go: no refresh, and within 0.2 s the light is back in the pool.
    ship->update();
    agePool(0.25f);
    EXPECT_EQ(linkedLight(ship->mThrustLightLink), nullptr);
    EXPECT_FALSE(light->mActive);
}

TEST(ShipLights, TheShieldLightsItsSurroundingsInItsTintWhileShown)
{
    ensureAsset();
    LightManager::instance()->reset();
    setFrameTime(0.05f);
    osg::ref_ptr<Shield> s = new Shield(3.1f);
    s->reset(100.0f);
    const osg::Vec3f at(4.0f, 0.0f, -7.0f);
    s->update(at, osg::Vec3f());
    EXPECT_EQ(linkedLight(s->mLightLink), nullptr) << "hidden: no light";

    s->setNodeMask(0xFFFFFFFF);
    s->update(at, osg::Vec3f());
    qv::Light* light = linkedLight(s->mLightLink);
    ASSERT_NE(light, nullptr);
    expectNear(light->mColor, osg::Vec3f(0.35f, 0.35f, 0.7f), "steady blue, times 0.7");
    EXPECT_EQ(light->mPosition, osg::Vec4f(at, 40.0f));
    EXPECT_FLOAT_EQ(light->mLifetime, 0.15f);
    EXPECT_NEAR(light->mFadeRate, 1.0f / 0.15f, 1e-4f);

    // A hit turns the light red with the bubble.
    s->mHitFlash = 1.0f;
    s->update(at, osg::Vec3f());
    expectNear(light->mColor, osg::Vec3f(0.7f, 0.35f, 0.35f), "hit flash");

    // Hidden again: it dies within 0.15 s.
    s->setNodeMask(0);
    s->update(at, osg::Vec3f());
    agePool(0.2f);
    EXPECT_EQ(linkedLight(s->mLightLink), nullptr);
}

TEST(ShipLights, TheLaserEndLightSitsShortOfTheHitInTheDimmedColour)
{
    ensureAsset();
    collisionWorld(1);
    LightManager::instance()->reset();
    setFrameTime(1.0f / 60.0f);
    osg::ref_ptr<TestEntity> owner = new TestEntity(Asset::NONE, 0x10000001);
    gGame->addEntity(owner.get());
    osg::ref_ptr<Laser> laser = new Laser(osg::Vec3f(0.0f, 0.0f, 3.0f), 0.3f, 200.0f);
    const osg::Vec3f green(0.0f, 1.0f, 0.0f);
    Entity* target = nullptr;

    laser->update(owner.get(), &target, 0.0f, osg::Vec3f(), green);
    EXPECT_EQ(linkedLight(laser->mLightLink), nullptr) << "nothing hit: no end light";

    osg::ref_ptr<DamageSpy> enemy =
        addSpy(Asset::NONE, 0x10004000, osg::Vec3f(0.0f, 0.0f, 55.0f), osg::Vec3f(10.0f, 10.0f, 10.0f));
    laser->update(owner.get(), &target, 0.0f, osg::Vec3f(), green);
    qv::Light* light = linkedLight(laser->mLightLink);
    ASSERT_NE(light, nullptr);
    expectNear(light->mColor, green * 0.75f, "75 % of the colour at 50 units");
    EXPECT_NEAR(light->mPosition.z(), 49.7f, 1e-3f);
    EXPECT_FLOAT_EQ(light->mPosition.x(), 0.0f);
    EXPECT_FLOAT_EQ(light->mPosition.w(), 4.0f);
    EXPECT_FLOAT_EQ(light->mLifetime, 0.2f);
    EXPECT_FLOAT_EQ(light->mFadeRate, 5.0f);

    // The target gone, the light is no longer refreshed and dies out.
    enemy->setNodeMask(0);
    laser->update(owner.get(), &target, 0.0f, osg::Vec3f(), green);
    EXPECT_NEAR(light->mPosition.z(), 49.7f, 1e-3f) << "not moved to the beam's far end";
    agePool(0.25f);
    EXPECT_EQ(linkedLight(laser->mLightLink), nullptr);
}

TEST(ShipLights, AFullPoolGrowsAndALevelClearLetsTheOwnersTakeNewLights)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 50.0f));
    LightManager* lm = LightManager::instance();
    std::vector<std::unique_ptr<Connection>> owners = drainPool();
    const unsigned size = lm->getNumLights();

    ship->thrust(1.0f);
    ship->update();
    ASSERT_NE(linkedLight(ship->mThrustLightLink), nullptr);
    EXPECT_GT(lm->getNumLights(), size);

    osg::ref_ptr<Shield> s = new Shield(3.1f);
    s->reset(100.0f);
    s->setNodeMask(0xFFFFFFFF);
    s->update(osg::Vec3f(), osg::Vec3f());
    ASSERT_NE(linkedLight(s->mLightLink), nullptr);
    EXPECT_NE(linkedLight(s->mLightLink), linkedLight(ship->mThrustLightLink));

    // Clearing the level frees every light and cuts the links; the next
    // frame each owner borrows again.
    lm->reset();
    EXPECT_EQ(linkedLight(ship->mThrustLightLink), nullptr);
    EXPECT_EQ(linkedLight(s->mLightLink), nullptr);
    ship->thrust(1.0f);
    ship->update();
    s->update(osg::Vec3f(), osg::Vec3f());
    EXPECT_NE(linkedLight(ship->mThrustLightLink), nullptr);
    EXPECT_NE(linkedLight(s->mLightLink), nullptr);
    EXPECT_EQ(lm->getNumActiveLights(), 2u + (ship->mConnection.getFirstPeer() ? 1u : 0u));
    for (auto& owner : owners)
        owner->disconnectAll();
    lm->reset();
}
