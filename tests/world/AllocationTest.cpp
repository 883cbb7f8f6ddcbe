// Play must not allocate: pooled entities are taken and returned, queues and
// scratch lists keep their capacity. This program counts every heap
// allocation through a replaced global operator new.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>

#include "core/Supplier.h"
#include "world/WorldTestSupport.h"

namespace
{
bool gCounting = false;
unsigned long gAllocations = 0;
} // namespace

void* operator new(std::size_t size)
{
    if (gCounting)
        ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
const int kPeriod = 100;  // frames of one lap of every mover

struct SpawningWorld
{
    std::vector<osg::ref_ptr<TestEntity>> movers, sleepers;
    osg::ref_ptr<TestEntity> spawner;
    std::array<Entity*, 50> debris{};
    unsigned frame = 0;

    SpawningWorld(Game* game, int moverCount)
    {
        for (int i = 0; i < moverCount; ++i)
        {
            osg::ref_ptr<TestEntity> e = new TestEntity;
            const osg::Vec3f centre(100.0f + (i * 37) % 1800, 0.0f, 100.0f + (i * 53) % 700);
            const float radius = 20.0f + (i % 7) * 15.0f;
            e->mOnUpdate = [this, centre, radius](TestEntity* self) {
                const float a = 6.2831855f * static_cast<float>(frame % kPeriod) / kPeriod;
                self->mPos = centre + osg::Vec3f(std::cos(a), 0.0f, std::sin(a)) * radius;
            };
            game->addEntity(e.get());
            movers.push_back(e);
        }
        for (int i = 0; i < 100; ++i)
        {
            osg::ref_ptr<TestEntity> e = new TestEntity;
            game->addEntity(e.get());
            game->deactivateEntity(e.get());
            sleepers.push_back(e);
        }
        // Each frame one pooled piece enters the world and the oldest leaves.
        spawner = new TestEntity;
        spawner->mOnUpdate = [this](TestEntity*) {
            Entity*& slot = debris[frame % debris.size()];
            if (slot)
                gGame->removeEntity(slot);
            slot = Supplier::instance()->get(Asset::DEBRIS);
            slot->mPos.set(1000.0f + (frame % 13), 0.0f, 450.0f);
            gGame->addEntity(slot);
        };
        game->addEntity(spawner.get());
    }

    void step()
    {
        ++frame;
        gGame->update();
    }
};
} // namespace

TEST(Allocation, SteadyPlayAllocatesNothingAndUpdatesOnlyLiveEntities)
{
    Game* game = freshGame(1);
    std::stringstream log;
    std::streambuf* old = std::cout.rdbuf(log.rdbuf());
    game->buildGrid(0.0f, 0.0f, 2000.0f, 900.0f);
    std::cout.rdbuf(old);

    SpawningWorld world(game, 1000);
    for (int i = 0; i < 2 * kPeriod; ++i)
        world.step();

    const unsigned live = 1000 + 1 + 50;
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 600; ++i)
    {
        world.step();
        // Updated: the movers, the spawner and the pieces in play; never the sleepers.
        if (game->mStats.entitiesUpdated != live)
            break;
    }
    gCounting = false;
    EXPECT_EQ(gAllocations, 0u);
    EXPECT_EQ(game->mStats.entitiesUpdated, live);
    for (auto& e : world.sleepers)
        EXPECT_EQ(e->mUpdates, 0);
    EXPECT_EQ(world.movers.front()->mUpdates, static_cast<int>(world.frame));
    // The pool serves the same fifty-odd pieces over and over.
    EXPECT_LE(Supplier::instance()->poolSize(Asset::DEBRIS), 60u);
    game->clearLevel();
}
