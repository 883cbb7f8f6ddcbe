// The entity grid over the level's x-z extent and the spatial queries. The
// cells are groups that hold the active entities; coarser layers of groups
// above them make the same structure the culling hierarchy for drawing.
#include "core/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "core/Entity.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "player/Ownship.h"
#include "render/UberView.h"

namespace
{
// Default cell width. buildGrid keeps it unless a side of the level would need more than kMaxCells
// cells. In that case it widens the cells until both sides fit.
const float kCellSize = 150.0f;
const float kMaxCells = 16.0f;
// What blocks a line of sight: terrain, obstacles and barriers.
const unsigned int kSightMask = 0x1900000;
// Terrain and obstacles.
const unsigned int kTerrainMask = 0x1800000;

// A cell index from a coordinate already divided by the cell size, clamped
// in floating point so that NaN, huge and negative values stay in range.
int clampIndex(float v, unsigned int count)
{
    // Written negated so that NaN, zero and negatives all go to cell 0. For example, with count 4,
    // v = 2.5 gives 2, and v = 7.0 reaches last = 3 and gives 3.
    if (!(v > 0.0f))
        return 0;
    const float last = static_cast<float>(count - 1);
    if (v >= last)
        return static_cast<int>(count - 1);
    return static_cast<int>(v);
}

// A cell count from an extent, between 1 and 16.
unsigned int cellCount(float extent, float cellSize)
{
    // Adding 0.9 before truncating rounds up, unless the extent is less than a tenth of a cell
    // past a whole number. Extent 330 gives 2.2 + 0.9, so 3 cells. Extent 310 gives 2.07 + 0.9, so
    // 2 cells; clampIndex then files the last 10 units into cell 1.
    const float n = std::trunc(extent / cellSize + 0.9f);
    // An extent of 0 gives trunc(0.9) = 0, and NaN fails the test, so both give one cell.
    if (!(n >= 1.0f))
        return 1;
    return static_cast<unsigned int>(std::min(n, kMaxCells));
}

// The diode's yaw is in degrees. A segment is blocked only when its x-z direction points against
// (cos yaw, -sin yaw), so reversing start and end flips the result. A segment that is
// perpendicular or has no length does not block, because 0 < 0 is false.
bool isDiodeBlocking(Entity* diode, const osg::Vec3d& start, const osg::Vec3d& end)
{
    const double a = diode->mYaw * 0.017453292519943295;
    return std::cos(a) * (end.x() - start.x()) - std::sin(a) * (end.z() - start.z()) < 0.0;
}
} // namespace

// Each entity's mGridCell is cleared before its cell is emptied. Otherwise regridEntity would
// later call removeChild on a group that is no longer in the grid. The entities stay in
// mActiveGroup, and buildGrid files them again from there.
void Game::releaseGrid()
{
    for (const osg::ref_ptr<osg::Group>& cell : mGrid)
    {
        for (unsigned int i = 0; i < cell->getNumChildren(); ++i)
            static_cast<Entity*>(cell->getChild(i))->mGridCell = nullptr;
        cell->removeChildren(0, cell->getNumChildren());
    }
    mGrid.clear();
    if (mGridRoot.valid())
        mGridRoot->removeChildren(0, mGridRoot->getNumChildren());
}

void Game::buildGrid(float minX, float minZ, float maxX, float maxZ)
{
    releaseGrid();

    // Non-finite or inverted bounds fall back to one cell. The difference checks also catch finite
    // bounds whose width overflows a float.
    const bool usable = std::isfinite(minX) && std::isfinite(minZ) && std::isfinite(maxX) && std::isfinite(maxZ) &&
                        minX <= maxX && minZ <= maxZ && std::isfinite(maxX - minX) && std::isfinite(maxZ - minZ);
    unsigned int cols = 1, rows = 1;
    if (usable)
    {
        mGridOriginX = minX;
        mGridOriginZ = minZ;
        mGridWidth = maxX - minX;
        mGridHeight = maxZ - minZ;
        mGridCellSize = kCellSize;
        cols = cellCount(mGridWidth, mGridCellSize);
        rows = cellCount(mGridHeight, mGridCellSize);
        // Uses the unclamped count. For example, a width of 3000 gives trunc(20.9) = 20, which is
        // over 16, so the cells widen to 3000 / 16.01 ≈ 187.4. That gives trunc(16.01 + 0.9) = 16
        // columns, and a height of 1000 gives trunc(5.34 + 0.9) = 6 rows.
        if (std::trunc(mGridWidth / kCellSize + 0.9f) > kMaxCells ||
            std::trunc(mGridHeight / kCellSize + 0.9f) > kMaxCells)
        {
            mGridCellSize = std::max(mGridWidth, mGridHeight) / 16.01f;
            cols = cellCount(mGridWidth, mGridCellSize);
            rows = cellCount(mGridHeight, mGridCellSize);
        }
    }
    else
    {
        // A level without bounds (empty, or one that failed to load) gets a
        // single cell at the default origin.
        mGridOriginX = mGridOriginZ = -100.0f;
        // A width of 0 with one column and one row means every position clamps into the single
        // cell.
        mGridWidth = mGridHeight = 0.0f;
        mGridCellSize = kCellSize;
    }
    mGridCols = cols;
    mGridRows = rows;
    std::cout << "Grid cell size = " << mGridCellSize << std::endl;

    // Cells are stored row by row, so the cell at (col, row) is at index row * cols + col.
    // regridEntity and collectCandidates rely on this layout.
    mGrid.reserve(cols * rows);
    for (unsigned int i = 0; i < cols * rows; ++i)
        mGrid.push_back(new osg::Group);

    std::cout << "Entity grid layers:  " << cols << "x" << rows;
    // Each pass halves the columns and rows, never below 1, until neither is above 3. A 16x6 grid
    // becomes 8x3, then 4x1, then 2x1. Each upper group holds a rectangular block of the layer
    // below it.
    std::vector<osg::ref_ptr<osg::Group>> layer = mGrid;
    while (cols > 3 || rows > 3)
    {
        const unsigned int newCols = std::max(cols / 2, 1u);
        const unsigned int newRows = std::max(rows / 2, 1u);
        std::cout << " " << newCols << "x" << newRows;
        std::vector<osg::ref_ptr<osg::Group>> upper;
        upper.reserve(newCols * newRows);
        for (unsigned int j = 0; j < newRows; ++j)
        {
            // The bands come from rounding j * rows / newRows, so neighbouring bands share a
            // boundary and the last band ends at rows. Each lower group therefore gets exactly one
            // parent. For example, rows = 5 and newRows = 2 give rows 0 to 2, then rows 3 to 4.
            const unsigned int r0 = static_cast<unsigned int>(double(j) * rows / newRows + 0.5);
            const unsigned int r1 = static_cast<unsigned int>(double(j + 1) * rows / newRows + 0.5);
            for (unsigned int i = 0; i < newCols; ++i)
            {
                const unsigned int c0 = static_cast<unsigned int>(double(i) * cols / newCols + 0.5);
                const unsigned int c1 = static_cast<unsigned int>(double(i + 1) * cols / newCols + 0.5);
                osg::Group* group = new osg::Group;
                for (unsigned int r = r0; r < r1; ++r)
                    for (unsigned int c = c0; c < c1; ++c)
                        group->addChild(layer[r * cols + c].get());
                upper.push_back(group);
            }
        }
        // The lower layer's references are dropped here, but those groups stay alive as children
        // of the new layer. The finest layer is also held in mGrid.
        layer.swap(upper);
        cols = newCols;
        rows = newRows;
    }
    std::cout << std::endl;

    // Only the top layer hangs under mGridRoot. When the grid is already 3x3 or smaller, the cells
    // themselves go there.
    for (const osg::ref_ptr<osg::Group>& group : layer)
        mGridRoot->addChild(group.get());
    // releaseGrid cleared every mGridCell, so each active entity is added to its new cell.
    for (unsigned int i = 0; i < mActiveGroup->getNumChildren(); ++i)
        regridEntity(static_cast<Entity*>(mActiveGroup->getChild(i)));
}

void Game::regridEntity(Entity* e)
{
    if (mGrid.empty() || !e)
        return;
    // Positions outside the bounds go to the edge cells. For example, with the origin at -100 and
    // cells of 150, x = 260 gives 360 / 150 = 2.4, so column 2.
    const int col = clampIndex((e->mPos.x() - mGridOriginX) / mGridCellSize, mGridCols);
    const int row = clampIndex((e->mPos.z() - mGridOriginZ) / mGridCellSize, mGridRows);
    osg::Group* cell = mGrid[row * mGridCols + col].get();
    // An entity that has not left its cell keeps its place without being removed and added again.
    if (e->mGridCell == cell)
        return;
    // An entity belongs to at most one cell. It is taken out of the old cell before it joins the
    // new one.
    if (e->mGridCell)
        e->mGridCell->removeChild(e);
    cell->addChild(e);
    e->mGridCell = cell;
}

void Game::getGridCellsWithinRange(const float& x, const float& z, const float& range, int& colMin, int& colMax,
                                   int& rowMin, int& rowMax)
{
    // Keeps each count at 1 or more. With a count of 0, count - 1 in clampIndex would wrap round.
    const unsigned int cols = std::max(mGridCols, 1u), rows = std::max(mGridRows, 1u);
    // Covers the square of pos ± range, which is wider than the circle; collectCandidates filters
    // by true distance. For example, with x = 300, range 100, origin -100 and cells of 150, the
    // columns run from 2 to 3.
    colMin = clampIndex((x - range - mGridOriginX) / mGridCellSize, cols);
    colMax = clampIndex((x + range - mGridOriginX) / mGridCellSize, cols);
    rowMin = clampIndex((z - range - mGridOriginZ) / mGridCellSize, rows);
    rowMax = clampIndex((z + range - mGridOriginZ) / mGridCellSize, rows);
}

void Game::collectCandidates(const osg::Vec3f& pos, float range, int mask, Asset::Id skipType, Entity* exclude)
{
    // mCandidates is one shared buffer, and every query refills it. Its contents are valid only
    // until the next query.
    mCandidates.clear();
    if (mGrid.empty() || mask == 0)
        return;
    int colMin, colMax, rowMin, rowMax;
    getGridCellsWithinRange(pos.x(), pos.z(), range, colMin, colMax, rowMin, rowMax);
    const float range2 = range * range;
    // Records the scan order, which sortCandidates and getNearestEntityWithinRange use to break
    // ties.
    unsigned order = 0;
    for (int row = rowMin; row <= rowMax; ++row)
    {
        for (int col = colMin; col <= colMax; ++col)
        {
            osg::Group* cell = mGrid[row * mGridCols + col].get();
            ++mStats.cellsVisited;
            for (unsigned int i = 0; i < cell->getNumChildren(); ++i)
            {
                Entity* e = static_cast<Entity*>(cell->getChild(i));
                // An entity is skipped if it is excluded, off the game plane, or its node mask
                // shares no bit with mask.
                if (e == exclude || !e->mOnGamePlane || !(e->getNodeMask() & static_cast<unsigned int>(mask)))
                    continue;
                if (skipType != Asset::NONE && e->getType() == skipType)
                    continue;
                // The squared distance is in 3D, so height counts too.
                const float d2 = (e->mPos - pos).length2();
                // Inclusive, so an entity at exactly range is a candidate.
                if (d2 <= range2)
                    mCandidates.push_back(Candidate{d2, order++, e});
            }
        }
    }
}

void Game::sortCandidates()
{
    // Nearest first; among equal distances the one scanned last comes first
    // and the others are dropped, as if each replaced the previous.
    std::sort(mCandidates.begin(), mCandidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.d2 < b.d2 || (a.d2 == b.d2 && a.order > b.order);
    });
    // After the sort, unique keeps the first of each run of equal distances, and the comparator
    // put the latest scanned one first.
    mCandidates.erase(std::unique(mCandidates.begin(), mCandidates.end(),
                                  [](const Candidate& a, const Candidate& b) { return a.d2 == b.d2; }),
                      mCandidates.end());
}

Entity* Game::getNearestEntityWithinRange(const osg::Vec3f& pos, const float& range, const int& mask,
                                          Asset::Id skipType, Entity* exclude)
{
    collectCandidates(pos, range, mask, skipType, exclude);
    Entity* best = nullptr;
    float bestD2 = 0.0f;
    for (const Candidate& c : mCandidates)
    {
        // With <=, the last scanned of several equal-distance candidates wins, matching the tie
        // rule in sortCandidates. An empty scan gives nullptr.
        if (!best || c.d2 <= bestD2)
        {
            best = c.e;
            bestD2 = c.d2;
        }
    }
    return best;
}

void Game::getNearestEntitiesWithinRange(std::vector<Entity*>& out, osg::Vec3f& pos, const float& range,
                                         const int& mask, Entity* exclude)
{
    collectCandidates(pos, range, mask, Asset::NONE, exclude);
    // Appends without clearing out, in scan order. Candidates are not sorted and equal distances
    // are kept.
    for (const Candidate& c : mCandidates)
        out.push_back(c.e);
}

Entity* Game::getRandomEntityWithinRange(osg::Vec3f& pos, float range, const int& mask, Asset::Id skipType,
                                         Entity* exclude)
{
    collectCandidates(pos, range, mask, skipType, exclude);
    if (mCandidates.empty())
        return nullptr;
    // Chooses from all candidates in range; line of sight is not tested.
    return mCandidates[rand() % mCandidates.size()].e;
}

bool Game::isObstructed(const osg::Vec3f& from, const osg::Vec3f& to)
{
    // Clears the previous query's hits before the new segment is set.
    mSightLSI->reset();
    mSightLSI->setStart(from);
    mSightLSI->setEnd(to);
    return checkForObstruction();
}

Entity* Game::getNearestEntityWithinRangeWithoutObstruction(const osg::Vec3f& pos, const osg::Vec3f& eye,
                                                            const float& range, const int& mask, Asset::Id skipType,
                                                            Entity* exclude)
{
    collectCandidates(pos, range, mask, skipType, exclude);
    sortCandidates();
    // Nearest first, with line of sight taken from eye, which may differ from the centre of the
    // range. Each candidate costs one scene traversal until the first visible one.
    for (const Candidate& c : mCandidates)
    {
        if (!isObstructed(eye, c.e->mPos))
            return c.e;
    }
    return nullptr;
}

Entity* Game::getNearestEntityWithinRangeWithoutObstruction(const osg::Vec3f& pos, const float& range,
                                                            const int& mask, Asset::Id skipType, Entity* exclude)
{
    return getNearestEntityWithinRangeWithoutObstruction(pos, pos, range, mask, skipType, exclude);
}

Entity* Game::getNearestEntityWithinRangeOutsideRadiusWithoutObstruction(const osg::Vec3f& pos, const float& range,
                                                                         const osg::Vec3f& dir, float radius,
                                                                         const int& mask, Asset::Id skipType,
                                                                         Entity* exclude)
{
    collectCandidates(pos, range, mask, skipType, exclude);
    sortCandidates();
    // The two turning circles of a mover at pos heading along dir.
    const float c1x = pos.x() - radius * dir.z(), c1z = pos.z() + radius * dir.x();
    const float c2x = pos.x() + radius * dir.z(), c2z = pos.z() - radius * dir.x();
    const float r2 = radius * radius;
    for (const Candidate& c : mCandidates)
    {
        const osg::Vec3f& p = c.e->mPos;
        // The candidate's height is measured from 0, not from pos.y.
        const float y2 = p.y() * p.y();
        const float d1 = (p.x() - c1x) * (p.x() - c1x) + y2 + (p.z() - c1z) * (p.z() - c1z);
        const float d2 = (p.x() - c2x) * (p.x() - c2x) + y2 + (p.z() - c2z) * (p.z() - c2z);
        if (d1 < r2 || d2 < r2)
            continue;
        // Ahead means a positive dot product with dir. The test is negated so that NaN is
        // rejected.
        if (!((p - pos) * dir > 0.0f))
            continue;
        if (!isObstructed(pos, p))
            return c.e;
    }
    return nullptr;
}

void Game::getNearestEntitiesWithinRangeWithoutObstruction(std::vector<Entity*>& out, osg::Vec3f& pos,
                                                           const float& range, const int& mask, Entity* exclude)
{
    collectCandidates(pos, range, mask, Asset::NONE, exclude);
    for (const Candidate& c : mCandidates)
    {
        // Visibility is tested from pos, and results are appended in scan order.
        if (!isObstructed(pos, c.e->mPos))
            out.push_back(c.e);
    }
}

Entity* Game::getRandomEntityWithinRangeWithoutObstruction(osg::Vec3f& pos, float range, const int& mask,
                                                           Asset::Id skipType, Entity* exclude)
{
    collectCandidates(pos, range, mask, skipType, exclude);
    // Keep the visible ones in place, in scan order.
    size_t kept = 0;
    // Moves the visible candidates to the front of the buffer in place. Entries past kept are left
    // stale.
    for (size_t i = 0; i < mCandidates.size(); ++i)
    {
        if (!isObstructed(pos, mCandidates[i].e->mPos))
            mCandidates[kept++] = mCandidates[i];
    }
    if (kept == 0)
        return nullptr;
    return mCandidates[rand() % kept].e;
}

bool Game::getUnobstructedVectorToNearestEntityWithinRange(const osg::Vec3f& pos, osg::Vec3f& vec,
                                                           const float& range, const int& mask)
{
    Entity* target = getNearestEntityWithinRangeWithoutObstruction(pos, pos, range, mask, Asset::NONE, nullptr);
    if (!target)
        return false;
    // The offset is not normalised; its length is the distance to the target. On false, vec is
    // left unchanged.
    vec = target->mPos - pos;
    return true;
}

bool Game::getPredictiveUnobstructedVectorToNearestEntityWithinRange(const osg::Vec3f& pos, osg::Vec3f& vec,
                                                                     const float& speed, const float& range,
                                                                     const int& mask)
{
    Entity* target = getNearestEntityWithinRangeWithoutObstruction(pos, pos, range, mask, Asset::NONE, nullptr);
    if (!target)
        return false;
    // Works along the axis where the target is farther away. For example, dx = 100 and dz = 20
    // select x, giving D = 100, d = 20 and k = 0.2.
    const osg::Vec3f p = target->mPos, v = target->mVel;
    const float dx = p.x() - pos.x(), dz = p.z() - pos.z();
    const bool alongX = std::fabs(dz) <= std::fabs(dx);
    const float D = alongX ? dx : dz;
    const float d = alongX ? dz : dx;
    const float w = alongX ? v.x() : v.z();
    const float u = alongX ? v.z() : v.x();
    const float k = d / D;

    // The aim's linear coefficient is k*c, not 2*k*c: the game's shots have
    // always been led this way, and the enemies' accuracy is tuned to it.
    const float c = u - k * w;
    // These are the terms of A·a² + B·a + C = 0, where a is the shot's velocity along the major
    // axis.
    const float A = k * k + 1.0f;
    const float B = k * c;
    const float C = c * c - speed * speed;
    const float disc = B * B - 4.0f * A * C;
    // Written so that NaN (D = 0) also means "no solution".
    if (!(disc >= 0.0f))
        return false;
    const float root = std::sqrt(disc);
    const float a1 = (root - B) / (2.0f * A);
    const float a2 = (-B - root) / (2.0f * A);
    // The shot closes D at the speed a - w. A near-zero closing speed gives -1, which counts as
    // never meeting.
    auto meetTime = [&](float a) { return std::fabs(a - w) < 1e-6f ? -1.0f : D / (a - w); };
    const float t1 = meetTime(a1), t2 = meetTime(a2);
    float t, a;
    // Picks the smaller of the two positive meeting times.
    if (t1 > 0.0f && (!(t2 > 0.0f) || t1 < t2))
    {
        t = t1;
        a = a1;
    }
    else if (t2 > 0.0f)
    {
        t = t2;
        a = a2;
    }
    else
    {
        return false;
    }

    osg::Vec3f aim;
    // The minor-axis speed that covers the offset d while the target drifts at u over time t.
    const float other = d / t + u;
    if (alongX)
        aim.set(a, 0.0f, other);
    else
        aim.set(other, 0.0f, a);
    // Gravity is sampled halfway between the predicted meeting point and the target's current
    // position.
    const osg::Vec3f meeting = (pos + aim * t + p) * 0.5f;
    aim += getGravityAccel(meeting) * (gFrameTime * t / 2.0f);
    // The predicted flight path must be clear; the straight line to the target is not what is
    // tested.
    if (isObstructed(pos, pos + aim * t))
        return false;
    const float len = aim.length();
    // Rescaled to exactly speed; a zero vector is returned as it is.
    vec = len > 0.0f ? aim * (speed / len) : aim;
    return true;
}

bool Game::checkForObstruction()
{
    // Without a scene, nothing counts as obstructing.
    if (!mSceneRoot.valid())
        return false;
    mIntersectionVisitor->reset();
    mIntersectionVisitor->setIntersector(mSightLSI.get());
    mIntersectionVisitor->setTraversalMask(kSightMask);
    mSceneRoot->accept(*mIntersectionVisitor);
    const osg::Vec3d start = mSightLSI->getStart(), end = mSightLSI->getEnd();
    // The first hit that counts ends the search. Hits with no entity count as blockers, as do
    // diodes crossed against their passing direction.
    for (const auto& hit : mSightLSI->getIntersections())
    {
        Entity* e = getHitEntity(hit.nodePath);
        if (e && e->getType() == Asset::DIODE && !isDiodeBlocking(e, start, end))
            continue;
        return true;
    }
    return false;
}

float Game::distanceToTerrainAbove(const osg::Vec3f& pos, const float& maxDistance)
{
    if (!mSceneRoot.valid())
        return maxDistance;
    mSightLSI->reset();
    mSightLSI->setStart(pos);
    // Casts along the gravity up vector at pos and returns the distance to the first terrain hit.
    // With no hit, it returns maxDistance.
    mSightLSI->setEnd(pos + getGravityUpVector(pos) * maxDistance);
    mIntersectionVisitor->reset();
    mIntersectionVisitor->setIntersector(mSightLSI.get());
    mIntersectionVisitor->setTraversalMask(kTerrainMask);
    mSceneRoot->accept(*mIntersectionVisitor);
    if (!mSightLSI->containsIntersections())
        return maxDistance;
    return (mSightLSI->getFirstIntersection().getWorldIntersectPoint() - osg::Vec3d(pos)).length();
}

bool Game::intersectRange(const osg::Vec3f& pos, const float& range, const int&)
{
    if (!mSceneRoot.valid())
        return false;
    // q is range divided by √2, so the diagonal rays also reach range. This gives eight rays 45
    // degrees apart in x-z.
    const float r = range, q = range * 0.70710677f;
    const osg::Vec3f ends[8] = {osg::Vec3f(r, 0, 0),  osg::Vec3f(q, 0, q),   osg::Vec3f(0, 0, r),
                                osg::Vec3f(-q, 0, q), osg::Vec3f(-r, 0, 0),  osg::Vec3f(-q, 0, -q),
                                osg::Vec3f(0, 0, -r), osg::Vec3f(q, 0, -q)};
    for (int i = 0; i < 8; ++i)
    {
        mRangeLSI[i]->reset();
        mRangeLSI[i]->setStart(pos);
        mRangeLSI[i]->setEnd(pos + ends[i]);
    }
    // All eight rays run in one traversal with kTerrainMask. Their hits stay in mRangeLSI for
    // callers, such as maybeSpawnToken, which averages the wall normals.
    mRangeIntersectors->reset();
    mIntersectionVisitor->reset();
    mIntersectionVisitor->setIntersector(mRangeIntersectors.get());
    mIntersectionVisitor->setTraversalMask(kTerrainMask);
    mSceneRoot->accept(*mIntersectionVisitor);
    return mRangeIntersectors->containsIntersections();
}

bool Game::isEntityWithinRange(Entity* e, const osg::Vec3f& pos, float range)
{
    // containsNode looks only at direct children of mActiveGroup. An entity that has been removed
    // from play gives false even when it is within range.
    if (!e || !mActiveGroup->containsNode(e))
        return false;
    return (e->mPos - pos).length2() <= range * range;
}

Ownship* Game::getNearestOwnship(const osg::Vec3f& pos)
{
    Ownship* best = nullptr;
    // The starting value means a ship at a squared distance of 1e9 or more, about 31623 units
    // away, is never chosen. Ships waiting for launch are skipped, and nullptr means none
    // qualified.
    float bestD2 = 1e9f;
    // No more than four ships are considered, whatever mNumPlayers says.
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
    {
        Ownship* ship = mOwnship[i].get();
        if (!ship || ship->isWaitingForLaunch())
            continue;
        const float d2 = (ship->mPos - pos).length2();
        if (d2 < bestD2)
        {
            best = ship;
            bestD2 = d2;
        }
    }
    return best;
}

bool Game::isOnScreen(const osg::Vec3f& pos, const float& radius)
{
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
    {
        // True as soon as any player's view can see the sphere.
        if (mUberView[i]->isOnScreen(pos, radius))
            return true;
    }
    return false;
}
