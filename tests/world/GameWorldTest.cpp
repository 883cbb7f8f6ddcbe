/*
 * Tests the entity life cycle in Game. Activation and deactivation change an entity's flags at
 * once, but move it between the active and inactive groups only at the next update. Removals are
 * queued, then detached at update and handed back to their Supplier pool. Each update step stores
 * the previous position, runs the entity's update, regrids it and clears mRefVel. Other tests
 * cover name lookups, the shape and obstacle lists, waking entities beside a moving obstacle,
 * light fades and flicker, clearing a level and respawn countdowns. Several tests compare pool
 * counts before and after to see that objects went back.
 */
#include "core/Game.h"

#include <gtest/gtest.h>

#include "core/Supplier.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "world/Obstacle.h"
#include "world/WorldTestSupport.h"

namespace
{
// These are indices into mStats.eventsRaised, and each cause value is 1 shifted by its index: 1 <<
// 3 = 8 and 1 << 11 = 2048.
const int kOnDestroyBit = 3;      // cause 8
const int kOnHumansGoneBit = 11;  // cause 2048

// osg::Group::containsNode looks only at direct children, so this tells whether e sits right under
// g.
bool inGroup(osg::Group* g, Entity* e)
{
    return g->containsNode(e);
}

// A world of 2000 by 900 with its grid.
Game* levelSizedGame(unsigned int players = 1)
{
    Game* game = freshGame(players);
    // The cells cover x 0..2000 and z 0..900, so a position of (1990, 0, 890) lands in the last
    // cell of mGrid.
    game->buildGrid(0.0f, 0.0f, 2000.0f, 900.0f);
    return game;
}
} // namespace

TEST(GameWorld, FlagsChangeAtOnceAndGroupsAtTheNextUpdate)
{
    Game* game = levelSizedGame();
    osg::ref_ptr<TestEntity> e = new TestEntity;
    e->mPos.set(100, 0, 100);
    game->addEntity(e.get());
    EXPECT_TRUE(e->isInPlay());
    EXPECT_TRUE(inGroup(game->getActiveGroup(), e.get()));
    ASSERT_NE(e->mGridCell, nullptr);

    // Activating again right after addEntity is refused.
    EXPECT_FALSE(game->activateEntity(e.get()));
    e->mFlags |= ENTITY_ACTIVE;
    // deactivate clears the flag at once, yet the entity stays in the active group until the next
    // update.
    EXPECT_TRUE(e->deactivate());
    EXPECT_FALSE(e->isFlagSet(ENTITY_ACTIVE));
    EXPECT_TRUE(inGroup(game->getActiveGroup(), e.get()));
    game->update();
    EXPECT_TRUE(inGroup(game->getInactiveGroup(), e.get()));
    EXPECT_FALSE(inGroup(game->getActiveGroup(), e.get()));
    // Leaving the active group also drops the grid cell, so the inactive group is its only parent.
    EXPECT_EQ(e->mGridCell, nullptr);
    EXPECT_EQ(e->getNumParents(), 1u);
    EXPECT_FALSE(game->deactivateEntity(e.get()));

    // Deactivating while the activation is still queued is refused and the
    // entity becomes active all the same.
    EXPECT_TRUE(game->activateEntity(e.get()));
    EXPECT_TRUE(e->isFlagSet(ENTITY_ACTIVE));
    EXPECT_FALSE(game->deactivateEntity(e.get()));
    EXPECT_TRUE(e->isFlagSet(ENTITY_ACTIVE));
    game->update();
    EXPECT_TRUE(inGroup(game->getActiveGroup(), e.get()));
    EXPECT_NE(e->mGridCell, nullptr);
    // Once active again it has two parents: the active group and its grid cell.
    EXPECT_EQ(e->getNumParents(), 2u);
}

TEST(GameWorld, OnlyActiveEntitiesAreUpdatedInChildOrder)
{
    Game* game = levelSizedGame();
    std::vector<osg::ref_ptr<TestEntity>> active, inactive;
    std::vector<int> order;
    for (int i = 0; i < 10; ++i)
    {
        active.push_back(new TestEntity);
        active.back()->mOnUpdate = [&order, i](TestEntity*) { order.push_back(i); };
        game->addEntity(active.back().get());
    }
    for (int i = 0; i < 5; ++i)
    {
        inactive.push_back(new TestEntity);
        game->addEntity(inactive.back().get());
        game->deactivateEntity(inactive.back().get());
    }
    game->update();
    game->update();
    // The count is per frame: ten after the second update, not twenty.
    EXPECT_EQ(game->mStats.entitiesUpdated, 10u);
    for (auto& e : active)
        EXPECT_EQ(e->mUpdates, 2);
    // Deactivated before the first update: never updated.
    for (auto& e : inactive)
        EXPECT_EQ(e->mUpdates, 0);
    ASSERT_EQ(order.size(), 20u);
    // The first ten callbacks follow insertion order, which is the child order of the active
    // group.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(GameWorld, EachEntityStepStoresPrevPosUpdatesRegridsAndClearsRefVel)
{
    Game* game = levelSizedGame();
    osg::ref_ptr<TestEntity> mover = new TestEntity;
    mover->mPos.set(10, 0, 10);
    game->addEntity(mover.get());
    osg::Group* firstCell = mover->mGridCell;
    bool prevPosWasSet = false;
    mover->mOnUpdate = [&](TestEntity* e) {
        // mPrevPos must already equal mPos by the time the entity's own update runs.
        prevPosWasSet = e->mPrevPos == e->mPos;
        e->mRefVel.set(3, 0, 0);
        e->mPos.set(1990, 0, 890);
    };
    mover->mRefVel.set(1, 1, 1);
    game->update();
    EXPECT_TRUE(prevPosWasSet);
    EXPECT_EQ(mover->mPrevPos, osg::Vec3f(10, 0, 10));
    // mRefVel is cleared after the update, so the (3, 0, 0) set inside the update is gone too.
    EXPECT_EQ(mover->mRefVel, osg::Vec3f());
    EXPECT_NE(mover->mGridCell, firstCell);
    EXPECT_FALSE(firstCell->containsNode(mover.get()));
    // Regridding moves the entity out of its first cell and into the cell holding (1990, 0, 890),
    // the last one in mGrid.
    EXPECT_EQ(mover->mGridCell, game->mGrid.back().get());
}

TEST(GameWorld, EntitiesAddedDuringTheLoopWaitForTheNextFrame)
{
    Game* game = levelSizedGame();
    osg::ref_ptr<TestEntity> parent = new TestEntity, child = new TestEntity;
    parent->mOnUpdate = [&](TestEntity*) {
        if (!child->isInPlay())
            gGame->addEntity(child.get());
    };
    game->addEntity(parent.get());
    game->update();
    // The child is in play at once, but it is not updated in the frame that added it.
    EXPECT_TRUE(child->isInPlay());
    EXPECT_EQ(child->mUpdates, 0);
    game->update();
    EXPECT_EQ(child->mUpdates, 1);
}

TEST(GameWorld, RemovedEntitiesLeaveAtTheNextUpdateAndGoBackToTheirPool)
{
    Game* game = levelSizedGame();
    Supplier* pools = Supplier::instance();
    const unsigned used = pools->poolUsed(Asset::CANNON);
    Entity* cannon = pools->get(Asset::CANNON);
    cannon->mPos.set(300, 0, 300);
    game->addEntity(cannon);
    game->update();
    EXPECT_EQ(pools->poolUsed(Asset::CANNON), used + 1);

    game->removeEntity(cannon);
    // Removal takes the entity out of play and raises onDestroy at once, but detaching waits for
    // the next update.
    EXPECT_FALSE(cannon->isInPlay());
    EXPECT_EQ(game->mStats.eventsRaised[kOnDestroyBit], 1u);
    EXPECT_TRUE(inGroup(game->getActiveGroup(), cannon));
    // A second removal before it is gone changes nothing.
    game->removeEntity(cannon);
    EXPECT_EQ(game->mStats.eventsRaised[kOnDestroyBit], 1u);
    // The second call neither raises the event again nor queues a duplicate.
    EXPECT_EQ(game->mRemoveQueue.size(), 1u);
    game->update();
    EXPECT_EQ(cannon->getNumParents(), 0u);
    EXPECT_EQ(cannon->mGridCell, nullptr);
    // After the update it has no parents and no cell, and the pool count is back where it began.
    EXPECT_EQ(pools->poolUsed(Asset::CANNON), used);
    // And after it is gone.
    game->removeEntity(cannon);
    // A removal after the entity has left is ignored.
    EXPECT_TRUE(game->mRemoveQueue.empty());
    // The pool hands back this same object next; it is then released, so the pool count stays as
    // the test found it.
    EXPECT_EQ(pools->get(Asset::CANNON), cannon);
    pools->release(cannon);
}

TEST(GameWorld, TheLastHumanRaisesHumansGoneOnce)
{
    Game* game = levelSizedGame();
    Entity* a = Supplier::instance()->get(Asset::HUMAN);
    Entity* b = Supplier::instance()->get(Asset::HUMAN);
    game->addEntity(a);
    game->addEntity(b);
    // Set by hand, because the event fires when this count reaches zero.
    game->mHumanCount = 2;
    game->removeEntity(a);
    EXPECT_EQ(game->mStats.eventsRaised[kOnHumansGoneBit], 0u);
    game->removeEntity(b);
    EXPECT_EQ(game->mStats.eventsRaised[kOnHumansGoneBit], 1u);
    // Removing humans already removed neither raises the event again nor takes the count below
    // zero.
    game->removeEntity(b);
    game->removeEntity(a);
    EXPECT_EQ(game->mStats.eventsRaised[kOnHumansGoneBit], 1u);
    EXPECT_EQ(game->mHumanCount, 0);
    // Flushes the remove queue, so both humans leave the world.
    game->update();
}

TEST(GameWorld, AnEntityRemovedInItsOwnUpdateIsRegriddedThenDetached)
{
    Game* game = levelSizedGame();
    osg::ref_ptr<TestEntity> e = new TestEntity;
    osg::Group* cellSeen = nullptr;
    e->mOnUpdate = [&](TestEntity* self) {
        self->mPos.set(1500, 0, 500);
        gGame->removeEntity(self);
    };
    game->addEntity(e.get());
    // Watch the cell it moves into while it is still there.
    osg::ref_ptr<TestEntity> observer = new TestEntity;
    // The observer is added after e, so it updates after e in the same frame and sees the cell e
    // moved into before e is detached.
    observer->mOnUpdate = [&](TestEntity*) { cellSeen = e->mGridCell; };
    game->addEntity(observer.get());
    game->update();
    EXPECT_NE(cellSeen, nullptr);
    // By the end of the update, e has been detached from everything.
    EXPECT_EQ(e->getNumParents(), 0u);
    EXPECT_FALSE(e->isInPlay());
}

TEST(GameWorld, ARemovedShipIsDetachedButKeptByItsSlot)
{
    Game* game = levelSizedGame();
    Ownship* ship = game->mOwnship[0].get();
    ASSERT_NE(ship, nullptr);
    const unsigned used = Supplier::instance()->poolUsed(Asset::OWNSHIP);
    game->addEntity(ship);
    game->removeEntity(ship);
    game->update();
    EXPECT_EQ(ship->getNumParents(), 0u);
    // The ship is not released to its pool, and its slot still returns it.
    EXPECT_EQ(Supplier::instance()->poolUsed(Asset::OWNSHIP), used);
    EXPECT_EQ(game->getOwnship(0), ship);
}

TEST(GameWorld, NameLookups)
{
    Game* game = levelSizedGame();
    osg::ref_ptr<TestEntity> a = new TestEntity, b = new TestEntity, sleeper = new TestEntity;
    a->setName("door");
    b->setName("door");
    sleeper->setName("lamp");
    game->addEntity(a.get());
    game->addEntity(sleeper.get());
    game->deactivateEntity(sleeper.get());
    game->addEntity(b.get());
    game->deactivateEntity(b.get());
    game->update();

    // getEntity finds only active entities: it returns the first door and finds no lamp.
    EXPECT_EQ(game->getEntity("door"), a.get());
    EXPECT_EQ(game->getEntity("lamp"), nullptr);
    // isThereAnEntityWithName also finds inactive entities, and it is case-sensitive.
    EXPECT_TRUE(game->isThereAnEntityWithName("lamp"));
    EXPECT_FALSE(game->isThereAnEntityWithName("Lamp"));
    const std::vector<Entity*> doors = game->getEntities("door");
    ASSERT_EQ(doors.size(), 2u);
    // getEntities lists active and inactive matches, a before b.
    EXPECT_EQ(doors[0], a.get());
    EXPECT_EQ(doors[1], b.get());

    // An active entity out of play no longer counts; an inactive one still does.
    game->removeEntity(a.get());
    game->removeEntity(sleeper.get());
    // Still true, because the inactive b is still there.
    EXPECT_TRUE(game->isThereAnEntityWithName("door"));
    EXPECT_TRUE(game->isThereAnEntityWithName("lamp"));
    game->update();
    // Once the update has detached the removed lamp, its name is no longer found.
    EXPECT_FALSE(game->isThereAnEntityWithName("lamp"));
}

TEST(GameWorld, ShapesAndObstaclesAreListedAndUnlisted)
{
    Game* game = levelSizedGame();
    Entity* s0 = Supplier::instance()->get(Asset::CIRCLE);
    Entity* s1 = Supplier::instance()->get(Asset::SEGMENT);
    Entity* s2 = Supplier::instance()->get(Asset::CIRCLE);
    Entity* block = Supplier::instance()->get(Asset::OBSTACLE);
    for (Entity* e : {s0, s1, s2, block})
        game->addEntity(e);
    ASSERT_EQ(game->mShapes.size(), 3u);
    ASSERT_EQ(game->mObstacles.size(), 1u);
    // The spawn indices point into mShapes, so removing shape 0 drops index 0 and shifts 2 down to
    // 1.
    game->mSpawnShapeIndices = {0, 2};
    game->removeEntity(s0);
    game->removeEntity(block);
    game->update();
    ASSERT_EQ(game->mShapes.size(), 2u);
    EXPECT_EQ(game->mShapes[0].get(), s1);
    EXPECT_EQ(game->mSpawnShapeIndices, std::vector<int>{1});
    EXPECT_TRUE(game->mObstacles.empty());
}

TEST(GameWorld, EntitiesBesideAMovingObstacleStayAwake)
{
    Game* game = levelSizedGame();
    Obstacle* block = static_cast<Obstacle*>(Supplier::instance()->get(Asset::OBSTACLE));
    osg::Geode* body = new osg::Geode;
    body->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3f(), 20.0f)));
    block->addChild(body);
    block->mPos.set(500, 0, 500);
    block->mFlags |= ENTITY_ACTIVE;
    game->addEntity(block);

    // The three entities differ only in the second constructor argument and in position; wrongKind
    // shows that this argument decides which entities get woken.
    osg::ref_ptr<TestEntity> near = new TestEntity(Asset::NONE, 0x10004000);
    osg::ref_ptr<TestEntity> wrongKind = new TestEntity(Asset::NONE, 0x10001000);
    osg::ref_ptr<TestEntity> awake = new TestEntity(Asset::NONE, 0x10002000);
    near->mPos.set(515, 0, 500);
    wrongKind->mPos.set(515, 0, 500);
    awake->mPos.set(500, 0, 519);
    awake->mOffScreenTimer = 3.0f;
    for (TestEntity* e : {near.get(), wrongKind.get(), awake.get()})
        game->addEntity(e);

    // mMoved is still false, so nothing is woken and near keeps its timer of -1.
    game->update();  // it has not moved
    EXPECT_EQ(near->mOffScreenTimer, -1.0f);

    block->mMoved = true;
    game->update();
    // After the move, near gets a wake timer of 0.5, while awake keeps its larger 3.
    EXPECT_EQ(near->mOffScreenTimer, 0.5f);
    EXPECT_EQ(wrongKind->mOffScreenTimer, -1.0f);
    EXPECT_EQ(awake->mOffScreenTimer, 3.0f);
    // Removing the block sends it back to its pool at the next update.
    game->removeEntity(block);
    game->update();
}

TEST(GameWorld, LightsFadeToTheTargetAndFlickerWithinTheirAmount)
{
    Game* game = freshGame(1);
    // At 10 frames per second each update is 0.1 s, so the fade of 1000 takes ten updates.
    setFrameRate(10.0f);
    osg::Vec3f dir, colour;
    game->setDirectionalLightColor(0, osg::Vec3f(1, 1, 1), 1000);
    for (int i = 0; i < 5; ++i)
        game->update();
    game->getDirectionalLight(0, dir, colour);
    // Halfway from (0.25, 0.25, 0.2).
    EXPECT_NEAR(colour.x(), 0.625f, 1e-4f);
    EXPECT_NEAR(colour.z(), 0.6f, 1e-4f);
    for (int i = 0; i < 4; ++i)
        game->update();
    game->getDirectionalLight(0, dir, colour);
    EXPECT_LT(colour.x(), 1.0f);
    game->update();
    game->getDirectionalLight(0, dir, colour);
    // The tenth update lands exactly on the target.
    EXPECT_EQ(colour, osg::Vec3f(1, 1, 1));

    game->setDirectionalLightFlicker(1, 0.2f, 50.0f);
    for (int i = 0; i < 500; ++i)
    {
        game->update();
        // An amount of 0.2 keeps the factor within 1 ± 0.2 on every one of the 500 frames.
        EXPECT_GE(game->mDirLight[1].flickerFactor, 0.8f - 1e-6f);
        EXPECT_LE(game->mDirLight[1].flickerFactor, 1.2f + 1e-6f);
    }
    game->setDirectionalLightFlicker(1, 0.0f, 1.0f);
    game->getDirectionalLight(1, dir, colour);
    // With the flicker amount at zero, the getter returns light 1's default colour unscaled.
    EXPECT_EQ(colour, osg::Vec3f(0.15f, 0.15f, 0.25f));
}

TEST(GameWorld, ClearingALevelEmptiesTheWorldAndReturnsEverything)
{
    Game* game = levelSizedGame();
    Supplier* pools = Supplier::instance();
    const unsigned used = pools->poolUsed(Asset::DEBRIS);
    Entity* a = pools->get(Asset::DEBRIS);
    Entity* b = pools->get(Asset::DEBRIS);
    game->addEntity(a);
    game->addEntity(b);
    game->deactivateEntity(b);
    game->update();
    // A request still queued from the old level must not reach the recycled object.
    game->activateEntity(b);
    game->clearLevel();
    // Both pieces of debris, the active one and the inactive one, went back to the pool.
    EXPECT_EQ(pools->poolUsed(Asset::DEBRIS), used);
    EXPECT_EQ(game->getActiveGroup()->getNumChildren(), 0u);
    EXPECT_EQ(game->getInactiveGroup()->getNumChildren(), 0u);
    // clearLevel drops the grid yet leaves mGridRoot under the scene root.
    EXPECT_FALSE(game->hasGrid());
    EXPECT_TRUE(game->mActivateQueue.empty());
    EXPECT_TRUE(game->getSceneRoot()->containsNode(game->mGridRoot.get()));
}

TEST(GameWorld, RespawnCountdownRunsOnlyForPlayersStillInTheGame)
{
    Game* game = levelSizedGame(2);
    setFrameRate(10.0f);
    Ownship* ship0 = game->mOwnship[0].get();
    Ownship* ship1 = game->mOwnship[1].get();
    // This is player 1's state; it is set out of the game below, so its countdown must not move.
    PlayerState* out = game->mUberView[1]->getPlayerState();
    for (Ownship* s : {ship0, ship1})
    {
        s->mSpawnPointX = 40.0f;
        s->mSpawnPointZ = 60.0f;
        s->spawn();
        s->mPos.set(500, 0, 500);
    }
    out->mInGame = false;
    game->mRespawnCountdown[0] = 250;
    game->mRespawnCountdown[1] = 250;
    game->update();
    game->update();
    // At 10 frames per second each update takes 100 off the countdown: 250 to 150 to 50.
    EXPECT_EQ(game->mRespawnCountdown[0], 50);
    EXPECT_FALSE(ship0->isWaitingForLaunch());
    // The third update takes the countdown past zero, which prepares ship 0 for launch.
    game->update();
    // Prepared for the next launch at its spawn point; the view follows it.
    EXPECT_TRUE(ship0->isWaitingForLaunch());
    EXPECT_EQ(ship0->mPos, osg::Vec3f(40, 0, 60));
    EXPECT_EQ(game->mUberView[0]->mCameraTarget, osg::Vec3f(40, 0, 60));
    EXPECT_EQ(game->mRespawnCountdown[1], 250);
    EXPECT_FALSE(ship1->isWaitingForLaunch());
    // Restores the shared state, so later tests find both players in the game and all ships reset.
    out->mInGame = true;
    game->mRespawnCountdown[1] = 0;
    for (int i = 0; i < 4; ++i)
        game->mOwnship[i]->reset();
}
