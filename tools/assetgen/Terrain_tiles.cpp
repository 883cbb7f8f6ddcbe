// Terrain tiles. The level reader warps a copy of a tile onto each level
// triangle: local x -20..20 at z = 0 becomes the level edge, and everything
// below z = -19 collapses onto the triangle's apex deep in the rock. So the
// tile is a thin band: the top surface that ships land on (relief kept
// small near the play plane y = 0), and the front face that the camera sees,
// a lip of a few units fanned out to the single apex vertex.
#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <osg/Geode>
#include <osg/Group>

#include "Noise.h"

namespace
{
const float kPi = 3.14159265f;
const int kColumns = 16;
// Depth rows of the top surface: dense near the play plane, sparse behind.
const float kRows[] = {-20, -16, -12, -8, -4, 0, 4, 8, 14, 22, 34, 50, 75, 110, 160, 230, 300};
const int kNumRows = sizeof(kRows) / sizeof(kRows[0]);
const float kFrontY = -20.0f;

// Height of the top surface above local z = 0. Zero at both ends of the
// edge, so that neighbouring tiles meet at the level vertex.
using Relief = std::function<float(float x, float y)>;

float endWindow(float x)
{
    return std::sqrt(std::max(0.0f, std::sin(kPi * (x + 20.0f) / 40.0f)));
}

// Depth of the front lip below the top edge, per column; the lip rows sit
// at this fraction of it.
using Lip = std::function<float(float x)>;

osg::ref_ptr<osg::Geode> topSurface(const Relief& relief)
{
    Mesh mesh;
    std::vector<unsigned> index(static_cast<size_t>((kColumns + 1) * kNumRows));
    const float step = 0.05f;
    for (int r = 0; r < kNumRows; ++r)
        for (int c = 0; c <= kColumns; ++c)
        {
            const float x = -20.0f + 40.0f * c / kColumns, y = kRows[r];
            const float z = relief(x, y);
            const float dx = (relief(x + step, y) - relief(x - step, y)) / (2.0f * step);
            const float dy = (relief(x, y + step) - relief(x, y - step)) / (2.0f * step);
            osg::Vec3f n(-dx, -dy, 1.0f);
            n.normalize();
            index[r * (kColumns + 1) + c] =
                mesh.addVertex(osg::Vec3f(x, y, z), n, osg::Vec2f((x + 20.0f) / 40.0f, y / 40.0f));
        }
    // Counter-clockwise seen from +z.
    for (int r = 0; r + 1 < kNumRows; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            const unsigned a = index[r * (kColumns + 1) + c], b = index[r * (kColumns + 1) + c + 1];
            const unsigned d = index[(r + 1) * (kColumns + 1) + c], e = index[(r + 1) * (kColumns + 1) + c + 1];
            mesh.addTriangle(a, b, e);
            mesh.addTriangle(a, e, d);
        }
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->setName("tangent_space_top");
    geode->addDrawable(mesh.toGeometry().get());
    return geode;
}

osg::ref_ptr<osg::Geode> frontFace(const Relief& relief, const Lip& lip)
{
    Mesh mesh;
    const osg::Vec3f n(0.0f, -1.0f, 0.0f);
    // Three rows: the top edge (following the top surface), the middle of
    // the lip and its bottom; then one apex that the warp sends deep down.
    // The lip closes at both ends onto the edge's end vertex, so the side of
    // every tile is the single straight line from that vertex to the apex:
    // the neighbouring tile shares it exactly and no crack opens between
    // their fans, whatever depths their lips have.
    std::vector<unsigned> rows[3];
    for (int c = 0; c <= kColumns; ++c)
    {
        const float x = -20.0f + 40.0f * c / kColumns;
        const float depth = lip(x) * endWindow(x);
        const float z[3] = {relief(x, kFrontY), -0.5f * depth, -depth};
        const bool end = c == 0 || c == kColumns;
        for (int r = 0; r < 3; ++r)
            rows[r].push_back(end && r > 0 ? rows[0].back() : mesh.addVertex(osg::Vec3f(x, kFrontY, z[r]), n, osg::Vec2f()));
    }
    const unsigned apex = mesh.addVertex(osg::Vec3f(0.0f, kFrontY, -20.0f), n, osg::Vec2f());
    // Counter-clockwise seen from -y, where x runs right and z up. At the
    // ends, where the rows meet in one vertex, one of each pair has no area.
    auto triangle = [&](unsigned a, unsigned b, unsigned c) {
        if (a != b && b != c && a != c)
            mesh.addTriangle(a, b, c);
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            const unsigned top0 = rows[r][c], top1 = rows[r][c + 1];
            const unsigned low0 = rows[r + 1][c], low1 = rows[r + 1][c + 1];
            triangle(low0, low1, top1);
            triangle(low0, top1, top0);
        }
    for (int c = 0; c < kColumns; ++c)
        mesh.addTriangle(rows[2][c], apex, rows[2][c + 1]);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->setName("cross_section_front");
    geode->addDrawable(mesh.toGeometry().get());
    return geode;
}

void writeTile(Output& out, const std::string& name, const Relief& relief, const Lip& lip)
{
    osg::ref_ptr<osg::Group> tile = new osg::Group;
    tile->setName(name);
    tile->addChild(topSurface(relief).get());
    tile->addChild(frontFace(relief, lip).get());
    out.model("mdl/" + name + ".osg", *tile);
}

// Relief grows from a fraction of a unit at the play plane to a few units
// at the back, so that landing stays predictable.
float backGrowth(float y, float front, float back)
{
    const float t = std::min(1.0f, std::max(0.0f, (y - 4.0f) / 60.0f));
    return front + (back - front) * t;
}
} // namespace

void makeTerrainTiles(Output& out)
{
    const Noise rock(701), ice(702);
    writeTile(
        out, "tile_rock",
        [&](float x, float y) {
            const float n = rock.fbm((x + 20.0f) / 40.0f, (y + 20.0f) / 320.0f, 4, 4) - 0.5f;
            return endWindow(x) * n * 2.0f * backGrowth(y, 0.6f, 4.0f);
        },
        [&](float x) { return 3.2f + 1.6f * rock.fbm((x + 20.0f) / 40.0f, 0.37f, 6, 3); });
    writeTile(
        out, "tile_ice",
        [&](float x, float y) {
            const float wave = std::sin(0.31f * y + 1.7f * std::sin(0.11f * x)) * 0.5f +
                               (ice.fbm((x + 20.0f) / 40.0f, (y + 20.0f) / 320.0f, 2, 2) - 0.5f);
            return endWindow(x) * wave * backGrowth(y, 0.3f, 2.5f);
        },
        [](float x) { return 3.0f + 0.6f * std::cos(kPi * x / 20.0f); });
    writeTile(
        out, "tile_metal",
        [](float x, float y) {
            // Flat plates with a raised rib every ten units of depth.
            const float rib = std::fmod(y + 40.0f, 10.0f) < 1.2f && y > 6.0f ? 0.8f : 0.0f;
            return endWindow(x) * rib;
        },
        [](float x) { return std::fabs(std::fmod(x + 20.0f, 10.0f) - 5.0f) < 0.8f ? 4.5f : 3.5f; });
}
