// The cost of a frame of the world and of the spatial queries, in a world
// the size of a large level (2000 by 900, the grid's 14 by 6 cells).
#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <sstream>
#include <vector>

#include <osg/Geode>
#include <osg/Shape>
#include <osg/ShapeDrawable>

#include "core/Entity.h"
#include "core/ForceManager.h"
#include "core/Game.h"
#include "core/Globals.h"

namespace
{
const float kWidth = 2000.0f, kHeight = 900.0f;

// A simple moving kind: flies straight and turns back at the level's edges.
class Drifter : public Entity
{
public:
    Asset::Id getType() override { return Asset::DEBRIS; }
    void update() override
    {
        mPos += mVel * gFrameTime;
        if (mPos.x() < 0.0f || mPos.x() > kWidth)
            mVel.x() = -mVel.x();
        if (mPos.z() < 0.0f || mPos.z() > kHeight)
            mVel.z() = -mVel.z();
        updateMatrix();
    }
};

// The game with an empty level of the benchmark's size and `n` drifters.
struct BenchWorld
{
    std::vector<osg::ref_ptr<Drifter>> drifters;

    explicit BenchWorld(int n, unsigned seed = 1)
    {
        static bool loaded = false;
        gForceManager = ForceManager::instance();
        gGame = Game::instance();
        std::stringstream quiet;
        std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
        if (!loaded)
        {
            gGame->init();
            gGame->postInit();
            loaded = true;
        }
        gGame->clearLevel();
        gGame->buildGrid(0.0f, 0.0f, kWidth, kHeight);
        std::cout.rdbuf(old);
        gFrameTime = 1.0f / 60.0f;
        gFrameTime_ms = 16;

        // Every drifter shows one small shared body, as real entities show
        // their models; it gives the nodes the bounds that intersection
        // tests cull by.
        osg::ref_ptr<osg::Geode> body = new osg::Geode;
        body->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3f(), 2.0f)));
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(0.0f, kWidth), z(0.0f, kHeight), v(-60.0f, 60.0f);
        for (int i = 0; i < n; ++i)
        {
            osg::ref_ptr<Drifter> d = new Drifter;
            d->mPos.set(x(rng), 0.0f, z(rng));
            d->mVel.set(v(rng), 0.0f, v(rng));
            d->setNodeMask(0x10004000);
            d->addChild(body.get());
            gGame->addEntity(d.get());
            drifters.push_back(d);
        }
        // Some terrain for the sight tests to look past.
        for (int i = 0; i < 40; ++i)
        {
            osg::Geode* g = new osg::Geode;
            g->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3f(x(rng), 0.0f, z(rng)), 40.0f, 40.0f, 40.0f)));
            g->setNodeMask(0x11000000);
            gGame->getSceneRoot()->addChild(g);
        }
    }

    ~BenchWorld()
    {
        std::stringstream quiet;
        std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
        gGame->clearLevel();
        std::cout.rdbuf(old);
    }
};

void BM_GameUpdate(benchmark::State& state)
{
    BenchWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state)
        gGame->update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GameUpdate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// All entities within `range` of random points.
void BM_RangeQuery(benchmark::State& state)
{
    BenchWorld world(static_cast<int>(state.range(0)));
    const float range = static_cast<float>(state.range(1));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0.0f, kWidth), z(0.0f, kHeight);
    std::vector<Entity*> found;
    found.reserve(20000);
    size_t total = 0;
    for (auto _ : state)
    {
        osg::Vec3f p(x(rng), 0.0f, z(rng));
        found.clear();
        gGame->getNearestEntitiesWithinRange(found, p, range, 0xffff, nullptr);
        total += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(total) / state.iterations());
}
BENCHMARK(BM_RangeQuery)->Args({1000, 100})->Args({10000, 100})->Args({10000, 300})->Unit(benchmark::kMicrosecond);

// The nearest visible entity within range, past terrain.
void BM_LineOfSightQuery(benchmark::State& state)
{
    BenchWorld world(static_cast<int>(state.range(0)));
    const float range = static_cast<float>(state.range(1));
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(0.0f, kWidth), z(0.0f, kHeight);
    for (auto _ : state)
    {
        osg::Vec3f p(x(rng), 0.0f, z(rng));
        benchmark::DoNotOptimize(
            gGame->getNearestEntityWithinRangeWithoutObstruction(p, range, 0xffff, Asset::NONE, nullptr));
    }
}
BENCHMARK(BM_LineOfSightQuery)->Args({10000, 100})->Unit(benchmark::kMicrosecond);

// One sight segment of 300 units tested against the whole scene.
void BM_SightSegment(benchmark::State& state)
{
    BenchWorld world(static_cast<int>(state.range(0)));
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> x(0.0f, kWidth), z(0.0f, kHeight), a(0.0f, 6.2831855f);
    for (auto _ : state)
    {
        const osg::Vec3f p(x(rng), 0.0f, z(rng));
        const float t = a(rng);
        benchmark::DoNotOptimize(gGame->isObstructed(p, p + osg::Vec3f(std::cos(t), 0.0f, std::sin(t)) * 300.0f));
    }
}
BENCHMARK(BM_SightSegment)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
