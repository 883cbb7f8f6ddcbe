/*
 * Exercises Game's entity grid: buildGrid picks a cell size and stacks coarser layers above the
 * cells, regridEntity moves an entity into the cell under its position, and the range queries scan
 * only the cells a query square touches. Each test starts from freshGame, builds a grid and then
 * adds TestEntity objects through World, so that addEntity can place them in cells; releaseGrid
 * takes the grid away again. Query results are checked against brute-force scans over the same
 * entities and against a slab-test line of sight through random terrain boxes. Later tests cover
 * predictive aim, the nearest launched ship and the per-player on-screen test.
 */
#include "core/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include "player/Ownship.h"
#include "world/WorldTestSupport.h"

namespace
{
// Builds the grid and returns what it logged.
std::string buildGridLogged(Game* game, float minX, float minZ, float maxX, float maxZ)
{
    // Swaps the buffer of std::cout for a string stream while buildGrid runs, then puts the old
    // buffer back, so the grid's log lines can be compared exactly.
    std::stringstream log;
    std::streambuf* old = std::cout.rdbuf(log.rdbuf());
    game->buildGrid(minX, minZ, maxX, maxZ);
    std::cout.rdbuf(old);
    return log.str();
}

// Holds the test entities through ref_ptr, so they stay alive while the game holds them and after
// they leave play; bruteForce scans this list as the reference.
struct World
{
    std::vector<osg::ref_ptr<TestEntity>> entities;

    // The default mask 0x10004000 carries the 0x4000 bit, which 0xffff queries match and a 0x2000
    // filter does not.
    TestEntity* add(const osg::Vec3f& pos, unsigned int mask = 0x10004000)
    {
        entities.push_back(new TestEntity(Asset::NONE, mask));
        entities.back()->mPos = pos;
        gGame->addEntity(entities.back().get());
        return entities.back().get();
    }

    // `n` entities over x in [0, 2000], z in [0, 900], of random kinds.
    void fill(int n, std::mt19937& rng)
    {
        // Positions run 50 units past the level on every side, so some entities sit outside the
        // grid and land in its border cells.
        std::uniform_real_distribution<float> x(-50.0f, 2050.0f), z(-50.0f, 950.0f);
        // Kinds cycle by index over three masks, so the query masks 0x4000, 0x2000 | 0x8000 and
        // 0xffff match a third, two thirds and all of the world.
        const unsigned int masks[] = {0x10004000, 0x10002000, 0x10008000};
        for (int i = 0; i < n; ++i)
            add(osg::Vec3f(x(rng), 0.0f, z(rng)), masks[i % 3]);
    }
};

// The reference answer: every active candidate within range.
std::vector<Entity*> bruteForce(const World& w, const osg::Vec3f& pos, float range, int mask, Entity* exclude)
{
    std::vector<Entity*> found;
    for (const auto& e : w.entities)
    {
        // Applies the same filters as the grid queries: the excluded entity, anything out of play
        // or off the game plane, and any entity whose node mask shares no bit with the query mask.
        if (e.get() == exclude || !e->isInPlay() || !e->mOnGamePlane || !(e->getNodeMask() & unsigned(mask)))
            continue;
        // Squared distances compared with <= make the range inclusive, as the grid queries are.
        if ((e->mPos - pos).length2() <= range * range)
            found.push_back(e.get());
    }
    return found;
}

// Whether a segment crosses an axis-aligned box (slab test).
bool segmentHitsBox(const osg::Vec3f& a, const osg::Vec3f& b, const osg::BoundingBox& box)
{
    // Narrows the segment's parameter range [0, 1] by each axis slab; for a = (0, 0, 0), b = (10,
    // 0, 0) and a box spanning x 4 to 6, the x slab leaves t in [0.4, 0.6].
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = b[i] - a[i];
        // A segment parallel to an axis can only hit if it starts within that axis's slab.
        if (std::fabs(d) < 1e-9f)
        {
            if (a[i] < box._min[i] || a[i] > box._max[i])
                return false;
            continue;
        }
        float u0 = (box._min[i] - a[i]) / d, u1 = (box._max[i] - a[i]) / d;
        if (u0 > u1)
            std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        // An empty interval means the slabs never overlap along the segment; touching edges, with
        // t0 equal to t1, still count as a hit.
        if (t0 > t1)
            return false;
    }
    return true;
}
} // namespace

TEST(GameGrid, SizingAndLayersAsLogged)
{
    Game* game = freshGame(1);
    // A 2000 by 900 level at cell size 150 needs 14 columns (13.3 rounded up) and 6 rows, 84
    // cells, with coarser layers of 7x3 and 3x1 above them.
    EXPECT_EQ(buildGridLogged(game, 0, 0, 2000, 900), "Grid cell size = 150\nEntity grid layers:  14x6 7x3 3x1\n");
    EXPECT_EQ(game->mGridCols, 14u);
    EXPECT_EQ(game->mGridRows, 6u);
    EXPECT_EQ(game->mGrid.size(), 84u);
    // The top layer hangs under the grid root and covers every cell once.
    EXPECT_EQ(game->mGridRoot->getNumChildren(), 3u);
    // Walks root, top layer, middle layer and cells; 84 distinct nodes at the bottom show that
    // every cell is reached through the layers.
    std::set<osg::Node*> reached;
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < game->mGridRoot->getChild(i)->asGroup()->getNumChildren(); ++j)
        {
            osg::Group* mid = game->mGridRoot->getChild(i)->asGroup()->getChild(j)->asGroup();
            for (unsigned k = 0; k < mid->getNumChildren(); ++k)
                reached.insert(mid->getChild(k));
        }
    EXPECT_EQ(reached.size(), 84u);

    // A 400 by 400 level gives 3x3 cells, and with a single layer those nine cells hang straight
    // under the root.
    EXPECT_EQ(buildGridLogged(game, -200, -200, 200, 200), "Grid cell size = 150\nEntity grid layers:  3x3\n");
    EXPECT_EQ(game->mGridRoot->getNumChildren(), 9u);

    // At 150 a width of 2415 would need 17 columns; the cell size becomes 2415 / 16.01 instead,
    // about 150.8, which fits 16 columns and gives 2 rows for the height of 300.
    buildGridLogged(game, 0, 0, 2415, 300);
    EXPECT_FLOAT_EQ(game->mGridCellSize, 2415.0f / 16.01f);
    EXPECT_EQ(game->mGridCols, 16u);
    EXPECT_EQ(game->mGridRows, 2u);
}

TEST(GameGrid, WorldsWithoutBoundsGetOneCell)
{
    Game* game = freshGame(1);
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    World w;
    TestEntity* e = w.add(osg::Vec3f(12345, 0, -999));
    // Inverted, infinite, NaN and full-float bounds each fall back to a single 1x1 cell.
    for (auto bounds : {std::array<float, 4>{big, big, -big, -big}, std::array<float, 4>{0, 0, inf, 10},
                        std::array<float, 4>{nan, 0, 10, 10}, std::array<float, 4>{-big, -big, big, big}})
    {
        const std::string log = buildGridLogged(game, bounds[0], bounds[1], bounds[2], bounds[3]);
        EXPECT_EQ(game->mGrid.size(), 1u) << log;
        EXPECT_NE(log.find("layers:  1x1"), std::string::npos) << log;
        EXPECT_EQ(e->mGridCell, game->mGrid[0].get());
        // Far from any bounds, the entity still lives in that one cell, and a query 9 units away
        // finds it.
        EXPECT_EQ(game->getNearestEntityWithinRange(osg::Vec3f(12345, 0, -990), 10.0f, 0xffff, Asset::NONE, nullptr), e);
    }
}

TEST(GameGrid, RegriddingFollowsMovesAndClampsWildPositions)
{
    Game* game = freshGame(1);
    buildGridLogged(game, 0, 0, 2000, 900);
    World w;
    TestEntity* e = w.add(osg::Vec3f(10, 0, 10));
    EXPECT_EQ(e->mGridCell, game->mGrid[0].get());
    // NaN, infinity and huge positions must clamp to one end of the grid rather than index outside
    // mGrid.
    const float wild[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f,
                          1e30f};
    for (float v : wild)
    {
        e->mPos.set(v, 0, v);
        game->regridEntity(e);
        // However wild the position, the entity keeps exactly two parents after regridding.
        EXPECT_EQ(e->getNumParents(), 2u);
        osg::Group* cell = e->mGridCell;
        EXPECT_TRUE(cell == game->mGrid.front().get() || cell == game->mGrid.back().get());
    }
    // x 160 falls in column 1 (150 to 300) and z 310 in row 2 (300 to 450), so the cell index is 2
    // * 14 + 1 = 29.
    e->mPos.set(160, 0, 310);
    game->regridEntity(e);
    EXPECT_EQ(e->mGridCell, game->mGrid[2 * 14 + 1].get());
    // Exactly one cell may hold the entity once it has moved.
    int inCells = 0;
    for (auto& cell : game->mGrid)
        inCells += cell->containsNode(e);
    EXPECT_EQ(inCells, 1);

    // Outside the level it lives in the border cell and is still found.
    e->mPos.set(2300, 0, 450);
    // Game::update regrids it: x 2300 clamps to the last column, 13, and z 450 starts row 3,
    // giving cell 3 * 14 + 13 = 55.
    game->update();
    EXPECT_EQ(e->mGridCell, game->mGrid[3 * 14 + 13].get());
    // From x 1990 the entity is 310 away, inside the range of 400, so the border cell gets
    // scanned.
    EXPECT_EQ(game->getNearestEntityWithinRange(osg::Vec3f(1990, 0, 450), 400, 0xffff, Asset::NONE, nullptr), e);

    // Without a grid, queries and regridding do nothing.
    game->releaseGrid();
    game->regridEntity(e);
    EXPECT_EQ(e->mGridCell, nullptr);
    EXPECT_EQ(game->getNearestEntityWithinRange(osg::Vec3f(2300, 0, 450), 10, 0xffff, Asset::NONE, nullptr), nullptr);
    int colMin, colMax, rowMin, rowMax;
    // Even after releaseGrid, a range of 1e30 gives column bounds between 0 and 13.
    game->getGridCellsWithinRange(0, 0, 1e30f, colMin, colMax, rowMin, rowMax);
    EXPECT_GE(colMin, 0);
    EXPECT_LE(colMax, 13);
}

TEST(GameGrid, FiltersTiesAndRangeEdges)
{
    Game* game = freshGame(1);
    buildGridLogged(game, 0, 0, 2000, 900);
    World w;
    // first and second are both 10 from mid; high is 10 from mid as well, but off the game plane,
    // so it never counts.
    TestEntity* first = w.add(osg::Vec3f(100, 0, 100));
    TestEntity* second = w.add(osg::Vec3f(120, 0, 100));
    TestEntity* high = w.add(osg::Vec3f(110, 0, 90));
    high->mOnGamePlane = false;
    const osg::Vec3f mid(110, 0, 100);
    // Equal distances: the one scanned later wins.
    EXPECT_EQ(game->getNearestEntityWithinRange(mid, 50, 0xffff, Asset::NONE, nullptr), second);
    EXPECT_EQ(game->getNearestEntityWithinRangeWithoutObstruction(mid, 50, 0xffff, Asset::NONE, nullptr), second);
    // Excluding second leaves first as the nearest.
    EXPECT_EQ(game->getNearestEntityWithinRange(mid, 50, 0xffff, Asset::NONE, second), first);
    // Exactly at the range counts.
    EXPECT_EQ(game->getNearestEntityWithinRange(osg::Vec3f(90, 0, 100), 10, 0xffff, Asset::NONE, nullptr), first);
    // Mask 0 matches nothing, and 0x2000 shares no bit with the entities' 0x10004000.
    EXPECT_EQ(game->getNearestEntityWithinRange(mid, 50, 0, Asset::NONE, nullptr), nullptr);
    EXPECT_EQ(game->getNearestEntityWithinRange(mid, 50, 0x2000, Asset::NONE, nullptr), nullptr);
    EXPECT_EQ(game->getNearestEntityWithinRange(mid, 50, 0xffff, Asset::NONE, nullptr), second);
    first->mType = Asset::CANNON;
    second->mType = Asset::CANNON;
    // Passing a type leaves out entities of that type: with both candidates now cannons, the
    // cannon query finds none.
    EXPECT_EQ(game->getNearestEntityWithinRange(mid, 50, 0xffff, Asset::CANNON, nullptr), nullptr);
    std::vector<Entity*> all;
    osg::Vec3f p = mid;
    game->getNearestEntitiesWithinRange(all, p, 50, 0xffff, nullptr);
    EXPECT_EQ(all.size(), 2u);  // never the one off the plane

    // isEntityWithinRange is inclusive as well: first lies exactly 10 from mid.
    EXPECT_TRUE(game->isEntityWithinRange(first, mid, 10));
    EXPECT_FALSE(game->isEntityWithinRange(first, mid, 9.9f));
    // Once deactivated and processed by update, the entity is no longer within range, and a null
    // entity never is.
    game->deactivateEntity(first);
    game->update();
    EXPECT_FALSE(game->isEntityWithinRange(first, mid, 10));
    EXPECT_FALSE(game->isEntityWithinRange(nullptr, mid, 10));
}

TEST(GameGrid, QueriesMatchABruteForceScanOnRandomWorlds)
{
    Game* game = freshGame(1);
    buildGridLogged(game, 0, 0, 2000, 900);
    std::mt19937 rng(1234);
    World w;
    // 600 entities in and around the level; 300 queries follow with random spots, ranges up to
    // 400, masks cycling over three sets, and every fifth query excluding the q-th entity.
    w.fill(600, rng);
    std::uniform_real_distribution<float> x(-100.0f, 2100.0f), z(-100.0f, 1000.0f), r(0.0f, 400.0f);
    const int masks[] = {0x4000, 0x2000 | 0x8000, 0xffff};
    for (int q = 0; q < 300; ++q)
    {
        osg::Vec3f pos(x(rng), 0.0f, z(rng));
        const float range = r(rng);
        const int mask = masks[q % 3];
        Entity* exclude = q % 5 == 0 ? w.entities[q].get() : nullptr;
        const std::vector<Entity*> ref = bruteForce(w, pos, range, mask, exclude);

        std::vector<Entity*> got;
        game->getNearestEntitiesWithinRange(got, pos, range, mask, exclude);
        EXPECT_EQ(std::set<Entity*>(got.begin(), got.end()), std::set<Entity*>(ref.begin(), ref.end()));
        // Matching sets with matching sizes also rule out an entity reported twice.
        EXPECT_EQ(got.size(), ref.size());

        Entity* nearest = game->getNearestEntityWithinRange(pos, range, mask, Asset::NONE, exclude);
        if (ref.empty())
        {
            EXPECT_EQ(nearest, nullptr);
            EXPECT_EQ(game->getRandomEntityWithinRange(pos, range, mask, Asset::NONE, exclude), nullptr);
            continue;
        }
        ASSERT_NE(nearest, nullptr);
        float best = 1e30f;
        for (Entity* e : ref)
            best = std::min(best, (e->mPos - pos).length2());
        // The distance is compared rather than the entity, since two candidates may be equally
        // near.
        EXPECT_EQ((nearest->mPos - pos).length2(), best);
        Entity* any = game->getRandomEntityWithinRange(pos, range, mask, Asset::NONE, exclude);
        // The random pick must be one of the reference candidates.
        EXPECT_NE(std::find(ref.begin(), ref.end(), any), ref.end());
    }
}

TEST(GameGrid, AQueryScansOnlyTheCellsOfItsSquare)
{
    Game* game = freshGame(1);
    buildGridLogged(game, 0, 0, 2000, 900);
    World w;
    std::mt19937 rng(7);
    w.fill(2000, rng);
    const osg::Vec3f pos(1000, 0, 450);
    for (float range : {10.0f, 100.0f, 200.0f, 5000.0f})
    {
        int colMin, colMax, rowMin, rowMax;
        // The rectangle of cells the range covers; the query must visit exactly that many cells.
        game->getGridCellsWithinRange(pos.x(), pos.z(), range, colMin, colMax, rowMin, rowMax);
        game->mStats.cellsVisited = 0;
        game->getNearestEntityWithinRange(pos, range, 0xffff, Asset::NONE, nullptr);
        EXPECT_EQ(game->mStats.cellsVisited, unsigned((colMax - colMin + 1) * (rowMax - rowMin + 1))) << range;
        // The count stays at most 256 even for the range of 5000, far wider than the level.
        EXPECT_LE(game->mStats.cellsVisited, 256u);
    }
    // Inside one cell, a small query stays in that cell.
    game->mStats.cellsVisited = 0;
    // (1000, 400) with range 10 spans x 990 to 1010 and z 390 to 410, all within column 6 and row
    // 2.
    game->getNearestEntityWithinRange(osg::Vec3f(1000, 0, 400), 10.0f, 0xffff, Asset::NONE, nullptr);
    EXPECT_EQ(game->mStats.cellsVisited, 1u);
}

TEST(GameGrid, TerrainAndDiodesBlockTheLineOfSight)
{
    Game* game = freshGame(1);
    buildGridLogged(game, 0, 0, 2000, 900);
    World w;
    TestEntity* behindWall = w.add(osg::Vec3f(200, 0, 100));
    TestEntity* open = w.add(osg::Vec3f(100, 0, 200));
    // The wall spans x 145 to 155 and z 75 to 125, so it stands between eye and behindWall but not
    // on the way to open.
    addTerrainBox(osg::Vec3f(150, 0, 100), osg::Vec3f(10, 50, 50));
    const osg::Vec3f eye(100, 0, 100);
    // The nearer target hides behind the wall; the farther one is visible.
    EXPECT_EQ(game->getNearestEntityWithinRange(eye, 150, 0xffff, Asset::NONE, nullptr), open);
    open->mPos.set(100, 0, 220);
    game->regridEntity(open);
    // With open moved to 120 away, the plain query picks behindWall through the wall, while the
    // unobstructed one skips it and answers open.
    EXPECT_EQ(game->getNearestEntityWithinRange(eye, 150, 0xffff, Asset::NONE, nullptr), behindWall);
    EXPECT_EQ(game->getNearestEntityWithinRangeWithoutObstruction(eye, 150, 0xffff, Asset::NONE, nullptr), open);
    osg::Vec3f vec;
    EXPECT_TRUE(game->getUnobstructedVectorToNearestEntityWithinRange(eye, vec, 150, 0xffff));
    // The vector runs from the eye to open: (100, 0, 220) minus (100, 0, 100).
    EXPECT_EQ(vec, osg::Vec3f(0, 0, 120));
    std::vector<Entity*> seen;
    osg::Vec3f e = eye;
    game->getNearestEntitiesWithinRangeWithoutObstruction(seen, e, 150, 0xffff, nullptr);
    EXPECT_EQ(seen, std::vector<Entity*>{open});
    EXPECT_EQ(game->getRandomEntityWithinRangeWithoutObstruction(e, 150, 0xffff, Asset::NONE, nullptr), open);
    // At z 600 open is 500 away and out of range, leaving only the hidden target, so both sight
    // queries fail.
    open->mPos.set(100, 0, 600);
    game->regridEntity(open);
    EXPECT_EQ(game->getNearestEntityWithinRangeWithoutObstruction(eye, 150, 0xffff, Asset::NONE, nullptr), nullptr);
    EXPECT_FALSE(game->getUnobstructedVectorToNearestEntityWithinRange(eye, vec, 150, 0xffff));

    // A diode at yaw 0 lets sight through toward +x only.
    osg::ref_ptr<TestEntity> diode =
        makeSolidEntity(Asset::DIODE, 0x22100000, osg::Vec3f(500, 0, 500), osg::Vec3f(1, 50, 50));
    game->addEntity(diode.get());
    // Sight passes the diode toward +x but is blocked coming back toward -x.
    EXPECT_FALSE(game->isObstructed(osg::Vec3f(450, 0, 500), osg::Vec3f(550, 0, 500)));
    EXPECT_TRUE(game->isObstructed(osg::Vec3f(550, 0, 500), osg::Vec3f(450, 0, 500)));
    // Turning the diode to yaw 180 flips the direction it lets through.
    diode->mYaw = 180.0f;
    EXPECT_TRUE(game->isObstructed(osg::Vec3f(450, 0, 500), osg::Vec3f(550, 0, 500)));
    // Any other solid entity blocks both ways.
    diode->mType = Asset::FORCEFIELD;
    EXPECT_TRUE(game->isObstructed(osg::Vec3f(550, 0, 500), osg::Vec3f(450, 0, 500)));
    // A line at z 600 runs beyond the box's z extent of 475 to 525 and meets nothing.
    EXPECT_FALSE(game->isObstructed(osg::Vec3f(450, 0, 600), osg::Vec3f(550, 0, 600)));
}

TEST(GameGrid, LineOfSightMatchesABruteForceScan)
{
    Game* game = freshGame(1);
    buildGridLogged(game, 0, 0, 2000, 900);
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(0.0f, 2000.0f), z(0.0f, 900.0f), s(10.0f, 80.0f);
    std::vector<osg::BoundingBox> walls;
    for (int i = 0; i < 25; ++i)
    {
        // Boxes are 40 deep in y, so each crosses the plane y 0 where the eye and the entities
        // sit.
        const osg::Vec3f c(x(rng), 0.0f, z(rng)), size(s(rng), 40.0f, s(rng));
        addTerrainBox(c, size);
        walls.emplace_back(c - size * 0.5f, c + size * 0.5f);
    }
    World w;
    w.fill(300, rng);
    for (int q = 0; q < 100; ++q)
    {
        const osg::Vec3f eye(x(rng), 0.0f, z(rng));
        std::vector<std::pair<float, Entity*>> ref;
        for (Entity* e : bruteForce(w, eye, 300.0f, 0xffff, nullptr))
            ref.emplace_back((e->mPos - eye).length2(), e);
        // Stable sorting by squared distance orders the candidates nearest first; the first whose
        // segment crosses no wall is the expected answer.
        std::stable_sort(ref.begin(), ref.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        Entity* want = nullptr;
        for (const auto& c : ref)
        {
            bool blocked = false;
            for (const auto& box : walls)
                blocked = blocked || segmentHitsBox(eye, c.second->mPos, box);
            if (!blocked)
            {
                want = c.second;
                break;
            }
        }
        EXPECT_EQ(game->getNearestEntityWithinRangeWithoutObstruction(eye, 300.0f, 0xffff, Asset::NONE, nullptr),
                  want)
            << q;
    }
}

TEST(GameGrid, TurningRadiusQuerySkipsWhatAMoverCannotReach)
{
    Game* game = freshGame(1);
    buildGridLogged(game, 0, 0, 2000, 900);
    World w;
    // The mover at (500, 500) heads along +x with a turning radius of 20, so its turning circles
    // are centred at (500, 520) and (500, 480).
    const osg::Vec3f pos(500, 0, 500), dir(1, 0, 0);
    TestEntity* beside = w.add(osg::Vec3f(500, 0, 530));  // inside the left turning circle
    TestEntity* behind = w.add(osg::Vec3f(470, 0, 500));
    // beside lies 10 from the centre (500, 520), inside that circle, and behind lies behind the
    // mover; the query finds neither.
    EXPECT_EQ(game->getNearestEntityWithinRangeOutsideRadiusWithoutObstruction(pos, 200, dir, 20, 0xffff,
                                                                                 Asset::NONE, nullptr),
              nullptr);
    TestEntity* ahead = w.add(osg::Vec3f(560, 0, 540));
    // ahead lies about 63 from the circle centre and about 72 from the mover, so it qualifies.
    EXPECT_EQ(game->getNearestEntityWithinRangeOutsideRadiusWithoutObstruction(pos, 200, dir, 20, 0xffff,
                                                                                 Asset::NONE, nullptr),
              ahead);
    // Exactly on a turning circle counts as outside it: centre (500, 520), radius 20.
    TestEntity* onCircle = w.add(osg::Vec3f(520, 0, 520));
    // onCircle is exactly 20 from (500, 520) and about 28 from the mover, nearer than ahead, so it
    // wins.
    EXPECT_EQ(game->getNearestEntityWithinRangeOutsideRadiusWithoutObstruction(pos, 200, dir, 20, 0xffff,
                                                                                 Asset::NONE, nullptr),
              onCircle);
    (void)beside;
    (void)behind;
}

TEST(GameGrid, PredictiveAimLeadsAMovingTarget)
{
    Game* game = freshGame(1);
    buildGridLogged(game, 0, 0, 2000, 900);
    World w;
    TestEntity* target = w.add(osg::Vec3f(200, 0, 100));
    const osg::Vec3f gun(100, 0, 100);
    osg::Vec3f vec;

    // A still target without gravity: straight at it.
    game->mGravityAccel = 0.0f;
    // With the target at rest the aim points straight along x, with length 50.
    ASSERT_TRUE(game->getPredictiveUnobstructedVectorToNearestEntityWithinRange(gun, vec, 50, 300, 0xffff));
    EXPECT_NEAR((vec - osg::Vec3f(50, 0, 0)).length(), 0.0f, 1e-4f);

    // Moving across at 10: D = 100, d = 0, w = 0, u = 10, so a = sqrt(2400) and
    // t = 100 / a; the aim is (a, 0, 10) plus gravity * dt * t / 2, scaled to 50.
    game->mGravityAccel = -5.0f;
    setFrameRate(60.0f);
    target->mVel.set(0, 0, 10);
    ASSERT_TRUE(game->getPredictiveUnobstructedVectorToNearestEntityWithinRange(gun, vec, 50, 300, 0xffff));
    // a = sqrt(50 squared minus 10 squared), about 48.99, so t is about 2.04.
    const float a = std::sqrt(2400.0f), t = 100.0f / a;
    osg::Vec3f aim(a, 0.0f, 10.0f - 5.0f * gFrameTime * t / 2.0f);
    aim *= 50.0f / aim.length();
    EXPECT_NEAR((vec - aim).length(), 0.0f, 1e-3f);

    // Faster than the shot and running away: no positive meeting time.
    target->mVel.set(80, 0, 0);
    // Moving 80 along x, the target outruns a shot of speed 50, so no positive meeting time
    // exists.
    EXPECT_FALSE(game->getPredictiveUnobstructedVectorToNearestEntityWithinRange(gun, vec, 50, 300, 0xffff));
    // The target on the gun itself (D = 0) has no solution either.
    target->mVel.set(0, 0, 0);
    EXPECT_FALSE(game->getPredictiveUnobstructedVectorToNearestEntityWithinRange(target->mPos, vec, 50, 300, 0xffff));
    // Behind terrain: refused.
    addTerrainBox(osg::Vec3f(150, 0, 100), osg::Vec3f(5, 50, 50));
    // The wall spans x 147.5 to 152.5 between gun and target; with mask 0 the query also fails.
    EXPECT_FALSE(game->getPredictiveUnobstructedVectorToNearestEntityWithinRange(gun, vec, 50, 300, 0xffff));
    EXPECT_FALSE(game->getPredictiveUnobstructedVectorToNearestEntityWithinRange(gun, vec, 50, 300, 0));
}

TEST(GameGrid, NearestShipIgnoresUnlaunchedShipsAndFarAway)
{
    // Three players but four ships; resetting them all leaves none launched, so the first query
    // finds nothing.
    Game* game = freshGame(3);
    for (int i = 0; i < 4; ++i)
        game->mOwnship[i]->reset();
    EXPECT_EQ(game->getNearestOwnship(osg::Vec3f()), nullptr);
    Ownship* s0 = game->mOwnship[0].get();
    Ownship* s1 = game->mOwnship[1].get();
    Ownship* s3 = game->mOwnship[3].get();
    for (Ownship* s : {s0, s1, s3})
        s->spawn();
    s0->mPos.set(10, 0, 0);
    s1->mPos.set(-10, 0, 0);
    s3->mPos.set(1, 0, 0);  // not a player in a three-player game
    EXPECT_EQ(game->getNearestOwnship(osg::Vec3f()), s0);  // ties keep the lower index
    EXPECT_EQ(game->getNearestOwnship(osg::Vec3f(-1, 0, 0)), s1);
    s0->mPos.set(40000, 0, 0);
    s1->mPos.set(-40000, 0, 0);
    // At 40000 away both ships lie beyond the search, so no ship is returned.
    EXPECT_EQ(game->getNearestOwnship(osg::Vec3f()), nullptr);
    for (int i = 0; i < 4; ++i)
        game->mOwnship[i]->reset();
}

TEST(GameGrid, OnScreenAsksEveryPlayersView)
{
    Game* game = freshGame(2);
    const osg::Vec3f p(300, 0, 300);
    EXPECT_FALSE(game->isOnScreen(p, 1.0f));
    // No view looks near p at first; pointing the second player's view 10 units off puts p on
    // screen.
    game->mUberView[1]->mCameraTarget = p + osg::Vec3f(10, 0, 0);
    EXPECT_TRUE(game->isOnScreen(p, 1.0f));
    // With one player only the first view counts, so p is off screen again.
    game->mNumPlayers = 1;
    EXPECT_FALSE(game->isOnScreen(p, 1.0f));
}
