// Steady fire reuses its projectiles: bolts, thermite rounds, missiles and
// dropped tokens are taken from their pools and go back to them, so once
// the pools have grown no entity is made any more. (OSG's intersection
// visitors allocate their own bookkeeping on every sweep, so the heap as a
// whole is not quiet while projectiles collide.)
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "core/Supplier.h"
#include "player/Missile.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "player/Token.h"
#include "world/WorldTestSupport.h"

namespace
{
// One frame of a ship holding fire with every power-up, a missile every
// second and a token dropped every two seconds.
struct FiringWorld
{
    Ownship* ship;
    PlayerState* state;
    unsigned frame = 0;

    FiringWorld()
    {
        ship = gGame->mOwnship[0].get();
        state = ship->getPlayerState();
        state->initGame(PlayerState::SINGLE_PLAYER);
        state->mAmmo[PlayerState::THERMITE] = 600;
        state->mAmmo[PlayerState::GUIDED_MISSILE] = 10;
        for (float& p : state->mPowerUp)
            p = 1e6f;
        ship->reset();
        ship->mPos.set(1000, 0, 450);
        ship->spawn();
    }

    void step()
    {
        ++frame;
        // Thermite and ion bolts in turns of two seconds.
        state->mWeapon[PlayerState::PRIMARY] = (frame / 120) % 2 ? PlayerState::THERMITE : PlayerState::ION_BOLT;
        state->mAmmo[PlayerState::THERMITE] = 600;
        state->mAmmo[PlayerState::GUIDED_MISSILE] = 10;
        ship->mVel.set(0, 0, 0);
        ship->mYaw = static_cast<float>(frame % 360);
        ship->updateMatrix();
        ship->setFire(true);
        ship->updateWeapons();
        if (frame % 60 == 0)
            ship->shootSecondary();
        if (frame % 120 == 0)
        {
            Token* token = static_cast<Token*>(Supplier::instance()->get(Asset::TOKEN));
            token->setLife(1.0f);
            token->setType(static_cast<int>(frame / 120) % 22);
            token->mPos.set(1000, 0, 300);
            token->mVel.set(10, 0, 0);
            token->mFlags |= ENTITY_MOVABLE;
            token->updateMatrix();
            gGame->addEntity(token);
        }
        gGame->update();
    }
};
} // namespace

TEST(WeaponsPools, SteadyFireMakesNoNewEntitiesOnceThePoolsHaveGrown)
{
    Game* game = freshGame(1);
    std::stringstream log;
    std::streambuf* old = std::cout.rdbuf(log.rdbuf());
    game->buildGrid(0.0f, 0.0f, 2000.0f, 900.0f);

    FiringWorld world;
    // Long enough for the first missiles to blow up and the pools to settle.
    for (int i = 0; i < 1500; ++i)
        world.step();

    const Asset::Id kinds[] = {Asset::IONBOLT, Asset::THERMITEROUND, Asset::MISSILE, Asset::TOKEN};
    unsigned made[4];
    for (int k = 0; k < 4; ++k)
        made[k] = Supplier::instance()->poolSize(kinds[k]);
    for (int i = 0; i < 1200; ++i)
        world.step();
    std::cout.rdbuf(old);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Supplier::instance()->poolSize(kinds[k]), made[k]) << "kind " << kinds[k];
    // Bolts live 12 s, missiles 20 s, so many are out at once.
    EXPECT_GT(Supplier::instance()->poolUsed(Asset::IONBOLT), 50u);
    EXPECT_GT(Supplier::instance()->poolUsed(Asset::MISSILE), 10u);
    game->clearLevel();
}
