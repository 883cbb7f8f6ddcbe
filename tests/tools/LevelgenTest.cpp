// The level tool: a cave with a rock island is laid as fans and wedges that
// keep to the rules of the level format, checked here by sampling the
// tiles rather than by the tool's own test; bad descriptions are refused
// with the line at fault; the level file keeps its other lines.
#include <sstream>

#include <gtest/gtest.h>

#include "CaveDescription.h"
#include "LevelFile.h"
#include "Outline.h"
#include "TileLayout.h"

namespace
{
// The edge from "320 -20 straight" to "200 -20" is the floor line whose points are counted later,
// and "edge 50" is the bound the fan-length check uses.
const char* kCave = "seed 5\n"
                    "edge 50\n"
                    "noise 0.2\n"
                    "depth 100\n"
                    "open  # the points run clockwise: the tool turns them round\n"
                    "-300 0\n-320 260\n0 300\n300 240\n320 -20 straight\n200 -20\n0 -60\n"
                    "end\n"
                    "island\n-60 100\n60 110\n40 180\n-50 170\n"
                    "end\n";

// Keeps every stage's result so a test can inspect the description, the outline and the tiles;
// error holds the message of the first stage that failed.
struct Laid
{
    CaveDescription cave;
    Outline outline;
    TileLayout layout;
    std::string error;
};

// Runs reading, outline and layout in that order and stops at the first failure. It returns true
// only when error is still empty, so each call needs a fresh Laid.
bool lay(const std::string& text, Laid& out)
{
    std::istringstream in(text);
    if (!out.cave.read(in))
        out.error = out.cave.error();
    else if (!out.outline.build(out.cave))
        out.error = out.outline.error();
    else if (!out.layout.build(out.outline, out.cave))
        out.error = out.layout.error();
    return out.error.empty();
}
} // namespace

TEST(Levelgen, ACaveIsLaidByTheRulesOfTheLevelFormat)
{
    Laid laid;
    ASSERT_TRUE(lay(kCave, laid)) << laid.error;
    const Outline& outline = laid.outline;
    const std::vector<Vec2>& v = laid.layout.vertices();
    // Ring 0 is the cave and ring 1 the island, in the order the description gives them.
    ASSERT_EQ(2u, outline.rings().size());
    EXPECT_GT(geometry::signedArea(outline.rings()[0].points), 0.0) << "a cave runs counter-clockwise";
    EXPECT_LT(geometry::signedArea(outline.rings()[1].points), 0.0) << "an island clockwise";

    size_t fans = 0;
    for (const TileLayout::Tile& t : laid.layout.tiles())
    {
        const Vec2 a = v[t.a], p = v[t.apex], b = v[t.b];
        const double length = (b - a).length();
        // left is the unit normal on the left of a -> b; the two checks below sample half a unit
        // to each side of the base's midpoint.
        const Vec2 middle = (a + b) * 0.5, left = (b - a).unit().left();
        if (!t.wedge)
        {
            ++fans;
            EXPECT_LE(length, 50.0 + 1e-6);
            EXPECT_TRUE(outline.isOpen(middle + left * 0.5)) << "open space on the left of a -> b";
            EXPECT_FALSE(outline.isOpen(middle - left * 0.5));
        }
        // -cross / length is the apex's distance behind the line a-b. With a 50-unit base the apex
        // must lie more than 5 units back.
        EXPECT_GT(-cross(b - a, p - a) / length, 0.1 * length) << "the apex lies behind the band";
        // No point of the tile lies in open space.
        for (int i = 1; i < 20; ++i)
            for (int j = 1; i + j < 20; ++j)
            {
                // With i, j >= 1 and i + j < 20, q stays strictly inside the triangle. For
                // example, i = j = 1 gives a point a twentieth of the way along each side from a.
                const Vec2 q = a + (p - a) * (i / 20.0) + (b - a) * (j / 20.0);
                ASSERT_FALSE(outline.isOpen(q)) << q.x << " " << q.z;
            }
    }
    // Only non-wedge tiles are counted, so equality means each outline edge has exactly one fan.
    EXPECT_EQ(outline.edges().size(), fans) << "one fan per edge";

    // The edges marked straight stay on their line; the others wiggle.
    int onFloorLine = 0;
    // Counts cave points at z = -20 with x from 200 to 320. Three or more means the straight edge
    // was split and its new points stayed on the line.
    for (const Vec2& p : outline.rings()[0].points)
        onFloorLine += (std::fabs(p.z + 20.0) < 1e-9 && p.x >= 200.0 && p.x <= 320.0) ? 1 : 0;
    EXPECT_GE(onFloorLine, 3);

    // The same description gives the same terrain.
    Laid again;
    ASSERT_TRUE(lay(kCave, again));
    // Sameness is judged only by the vertex and tile counts.
    EXPECT_EQ(v.size(), again.layout.vertices().size());
    EXPECT_EQ(laid.layout.tiles().size(), again.layout.tiles().size());
}

TEST(Levelgen, TheCheckFindsATileThatReachesIntoOpenSpace)
{
    Laid laid;
    ASSERT_TRUE(lay(kCave, laid)) << laid.error;
    std::vector<Vec2> vertices = laid.layout.vertices();
    std::vector<TileLayout::Tile> tiles = laid.layout.tiles();
    std::string fault;
    // The untouched layout must pass first, so the failure below comes from the changed apex
    // alone.
    ASSERT_TRUE(TileLayout::verify(laid.outline, vertices, tiles, fault)) << fault;
    // The fan of an island edge given an apex deep behind it, through the
    // island and out into the cave beyond.
    size_t fan = tiles.size() - 1;
    while (tiles[fan].wedge)
        --fan;
    const Vec2 a = vertices[tiles[fan].a], b = vertices[tiles[fan].b];
    // Right of a -> b is the solid side, so this apex lies 200 units behind the edge's midpoint.
    vertices.push_back((a + b) * 0.5 + (b - a).unit().right() * 200.0);
    tiles[fan].apex = static_cast<int>(vertices.size() - 1);
    EXPECT_FALSE(TileLayout::verify(laid.outline, vertices, tiles, fault));
    EXPECT_NE(std::string::npos, fault.find("open space")) << fault;
}

TEST(Levelgen, BadDescriptionsAreRefusedWithTheLineAtFault)
{
    // Each case pairs a faulty description with a substring its error message must contain.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"open\n0 0\n200 0\n200 100\n100 -50\n0 100\nend\n", "meets"},
        {"open\n0 0\n100 0\nend\n", "three points"},
        {"passage 60\nopen\n0 0\n400 0\n400 40\n0 40\nend\n", "units wide"},
        {"island\n0 0\n10 0\n0 10\nend\n", "no \"open\""},
        {"open\n0 0\n100 0 crooked\n0 100\nend\n", "line 3"},
        {"edge 500\n", "edge"},
    };
    for (const auto& c : cases)
    {
        // A fresh Laid per case, because lay reports success only while error is empty.
        Laid laid;
        EXPECT_FALSE(lay(c.text, laid)) << c.text;
        EXPECT_NE(std::string::npos, laid.error.find(c.message)) << laid.error;
    }
}

TEST(Levelgen, TheLevelFileKeepsItsOtherLinesAndIsMeasured)
{
    LevelFile level;
    level.setText("A test level.\nlevel_name {Test}\nformat flat\nvertices\n0 0\n9 9\ntiles\ntile_rock 0 1 0 0 0\n"
                  "entities\ncircle 1039 {start} 0 0 10 0 0 14 {}\nevents\non_first_launch {} message {Go}\n");
    // Only the lines under "vertices" and "tiles" are replaced; the description, entities and
    // events stay as they were.
    level.replaceTerrain({Vec2(0, 0), Vec2(50, -60), Vec2(100, 0), Vec2(140, 30)},
                         {"tile_rock 0 1 2 0 0", "tile_rock 2 1 3 0 0"});
    EXPECT_EQ("A test level.\nlevel_name {Test}\nformat flat\nvertices\n0 0\n50 -60\n100 0\n140 30\ntiles\n"
              "tile_rock 0 1 2 0 0\ntile_rock 2 1 3 0 0\nentities\ncircle 1039 {start} 0 0 10 0 0 14 {}\n"
              "events\non_first_launch {} message {Go}\n",
              level.text());
    const LevelFile::Measure m = level.measure();
    EXPECT_EQ(2, m.tiles);
    EXPECT_EQ(1, m.straight) << "0,0 -> 100,0 is level; 100,0 -> 140,30 is not";
    EXPECT_TRUE(m.flat);
    // number keeps one decimal, so -12.34 becomes "-12.3" and -0.01 becomes "0" without a sign.
    EXPECT_EQ("-12.3", LevelFile::number(-12.34));
    EXPECT_EQ("0", LevelFile::number(-0.01));
}
