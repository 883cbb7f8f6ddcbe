// The built data directory: every list entry resolves, every model loads and
// has the shape the game relies on, the pictures have their layouts, every
// program links, and the files read the same through a zip archive.
#include "assets/Asset.h"

#include "AssetTestUtil.h"
#include "support/GLContext.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Material>
#include <osg/NodeVisitor>
#include <osg/TriangleIndexFunctor>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace
{
// Reads a named list from the build data directory into memory and splits each line on whitespace
// into words. A line "a  b" gives {"a", "b"}. If the file can't be opened, the result is empty, so
// callers' loops just run zero times.
std::vector<std::vector<std::string>> listRecords(const std::string& name, bool comments)
{
    std::vector<std::vector<std::string>> records;
    std::stringstream text;
    if (!Asset::openFileForLoading(buildDataDir() + "/" + name, text))
        return records;
    std::string line;
    while (std::getline(text, line))
    {
        // Only a '#' in the very first character marks a comment, so a line with blanks before the
        // '#' still becomes a record.
        if (comments && !line.empty() && line[0] == '#')
            continue;
        std::istringstream words(line);
        std::vector<std::string> record;
        std::string word;
        while (words >> word)
            record.push_back(word);
        // A line of only whitespace yields no words and is dropped, so every returned record has
        // at least one word and callers may index r[0].
        if (!record.empty())
            records.push_back(record);
    }
    return records;
}

// A plain filesystem existence check for a path relative to the build data directory.
bool onDataPath(const std::string& file)
{
    return osgDB::fileExists(buildDataDir() + "/" + file);
}

// Triangles of every geometry below a node, in the node's own frame.
struct Triangles : public osg::NodeVisitor
{
    std::vector<osg::Vec3f> corners;  // three per triangle
    std::vector<osg::Vec3f> normals;  // the vertex normals of those corners
    // Counts state sets, on any node or geometry in the subtree, that carry a material.
    int materials = 0;
    // Counts state sets that bind a texture on unit 0.
    int unitZeroTextures = 0;
    // Counts visited Geometry drawables, including those skipped for lacking a Vec3Array of
    // vertices.
    int geometries = 0;

    // TriangleIndexFunctor calls this once per triangle with three vertex indices, after strips,
    // fans and quads have been split into triangles.
    struct Collect
    {
        const osg::Vec3Array* v = nullptr;
        const osg::Vec3Array* n = nullptr;
        Triangles* out = nullptr;
        void operator()(unsigned a, unsigned b, unsigned c)
        {
            for (unsigned i : {a, b, c})
            {
                out->corners.push_back((*v)[i]);
                // Normals are taken only when there is one per vertex; otherwise a zero vector is
                // pushed so normals stays index-aligned with corners. Such triangles then count as
                // disagreeing in normalsAgree, since their dot product is 0, not above it.
                out->normals.push_back(n && n->size() == v->size() ? (*n)[i] : osg::Vec3f());
            }
        }
    };

    // TRAVERSE_ALL_CHILDREN also visits children that are switched off.
    Triangles() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void look(const osg::StateSet* ss)
    {
        if (!ss)
            return;
        if (ss->getAttribute(osg::StateAttribute::MATERIAL))
            ++materials;
        if (ss->getTextureAttribute(0, osg::StateAttribute::TEXTURE))
            ++unitZeroTextures;
    }
    // Groups and geodes arrive here, so their state sets are counted before traversal reaches
    // their children and drawables.
    void apply(osg::Node& node) override
    {
        look(node.getStateSet());
        traverse(node);
    }
    // Transforms above the geometry are not applied, so the corners are in each geometry's own
    // coordinates.
    void apply(osg::Geometry& geometry) override
    {
        ++geometries;
        look(geometry.getStateSet());
        osg::TriangleIndexFunctor<Collect> f;
        f.v = dynamic_cast<const osg::Vec3Array*>(geometry.getVertexArray());
        f.n = dynamic_cast<const osg::Vec3Array*>(geometry.getNormalArray());
        f.out = this;
        // Geometry whose vertex array is not a Vec3Array contributes no triangles.
        if (f.v)
            geometry.accept(f);
    }

    // Built from triangle corners only, so unused vertices don't widen it. With no corners the box
    // stays invalid.
    osg::BoundingBox box() const
    {
        osg::BoundingBox b;
        for (const osg::Vec3f& p : corners)
            b.expandBy(p);
        return b;
    }
    // Sums the signed volumes of tetrahedra from the origin to each triangle, p0·(p1×p2)/6. This
    // is positive for a closed surface wound counter-clockwise seen from outside. For the face
    // (1,0,0),(0,1,0),(0,0,1) the triple product is 1, giving 1/6. Faces through the origin add 0,
    // so the corner tetrahedron totals 1/6.
    double volume() const
    {
        double sum = 0.0;
        for (size_t i = 0; i < corners.size(); i += 3)
            sum += osg::Vec3d(corners[i]) * (osg::Vec3d(corners[i + 1]) ^ osg::Vec3d(corners[i + 2]));
        return sum / 6.0;
    }
    // Every edge is walked once each way: the surface is closed and its
    // triangles agree on which side is out.
    bool closed() const
    {
        // Welds positions by rounding each coordinate times 1000. Duplicated vertices that differ
        // only in normal or texture coordinate therefore share one id, and each new position gets
        // the next integer.
        std::map<std::tuple<long, long, long>, int> ids;
        auto id = [&](const osg::Vec3f& p) {
            const auto key = std::make_tuple(std::lround(p.x() * 1e3), std::lround(p.y() * 1e3), std::lround(p.z() * 1e3));
            return ids.emplace(key, static_cast<int>(ids.size())).first->second;
        };
        std::map<std::pair<int, int>, int> edges;
        for (size_t i = 0; i < corners.size(); i += 3)
            for (int k = 0; k < 3; ++k)
            {
                // Records each directed edge a→b. Edges whose ends weld to the same id are
                // degenerate and are skipped.
                const int a = id(corners[i + k]), b = id(corners[i + (k + 1) % 3]);
                if (a != b)
                    ++edges[std::make_pair(a, b)];
            }
        // Each directed edge count must equal its reverse. Triangles (0,1,2) and (2,1,3) give 1→2
        // once and 2→1 once, which passes. If the second were (1,2,3), 1→2 would appear twice with
        // no 2→1, which fails. With no corners there are no edges, so this returns true.
        for (const auto& e : edges)
        {
            auto back = edges.find(std::make_pair(e.first.second, e.first.first));
            if (back == edges.end() || back->second != e.second)
                return false;
        }
        return true;
    }
    // The fraction of triangles whose vertex normals point the way the
    // winding says.
    double normalsAgree() const
    {
        int agree = 0, total = 0;
        for (size_t i = 0; i < corners.size(); i += 3)
        {
            // The face normal follows the winding by the right-hand rule. Near-zero-area triangles
            // are left out of both counts.
            const osg::Vec3f face = (corners[i + 1] - corners[i]) ^ (corners[i + 2] - corners[i]);
            if (face.length2() < 1e-12f)
                continue;
            ++total;
            if (face * (normals[i] + normals[i + 1] + normals[i + 2]) > 0.0f)
                ++agree;
        }
        // Returns 0 when every triangle was degenerate.
        return total ? static_cast<double>(agree) / total : 0.0;
    }
};

// A null node yields an empty Triangles.
Triangles trianglesOf(osg::Node* node)
{
    Triangles t;
    if (node)
        node->accept(t);
    return t;
}

// A registry over the built data directory, without OpenGL.
struct BuiltData
{
    // Members are built in declaration order, so the data path and log capture exist before the
    // asset is constructed. The constructor body then runs init, and the tests search what it
    // logged.
    DataPath path{buildDataDir()};
    CaptureLog log;
    Asset asset{Asset::NO_GL};
    BuiltData() { asset.init(); }
};

// The names the game's code asks the registry for.
const char* const kCodeModels[] = {
    "ownship", "ownship_gear", "ownship_door_left", "ownship_door_right", "ownship_door_top", "ownship_shield",
    "missile", "defender", "tube", "cannon", "flybot", "thumper", "thumper_foot", "block_01", "dome1",
    "human_hair", "human_face", "human_torso", "human_arm", "human_leg", "human_foot", "togglehuman_base",
    "togglehuman_button", "debris_01", "debris_02", "force_field", "conveyor_beam_ring",
};

// Maps texture coordinates to a pixel by truncation, clamped so s or t of 1.0 reads the last
// column or row. On a 1024-wide image, s = 0.5 reads x = 512. Negative coordinates are not
// clamped.
float alphaAt(const osg::Image& image, float s, float t)
{
    const int x = std::min(image.s() - 1, static_cast<int>(s * image.s()));
    const int y = std::min(image.t() - 1, static_cast<int>(t * image.t()));
    return image.getColor(x, y).a();
}

// The largest and the mean alpha over a rectangle of texture coordinates.
std::pair<float, float> alphaIn(const osg::Image& image, float s0, float t0, float s1, float t1)
{
    // Steps one pixel at a time from s0 and t0, excluding s1 and t1. An empty rectangle gives {0,
    // 0}. On a 1024-wide image a 0.012 span takes about 13 samples, since 0.012 × 1024 ≈ 12.3.
    float most = 0.0f, sum = 0.0f;
    int n = 0;
    for (float t = t0; t < t1; t += 1.0f / image.t())
        for (float s = s0; s < s1; s += 1.0f / image.s())
        {
            const float a = alphaAt(image, s, t);
            most = std::max(most, a);
            sum += a;
            ++n;
        }
    return {most, n ? sum / n : 0.0f};
}
} // namespace

// Model lines must be exactly a name and a file, and the file must exist. For materials only words
// 1 and 2 are checked, and for sounds every word after the first. The levels list is read with
// comments off, so the first word of every line is treated as a file.
TEST(DataSet, EveryListEntryResolves)
{
    for (const auto& r : listRecords("models", true))
    {
        // ASSERT ends the test at the first malformed model line, before r[1] is read.
        ASSERT_EQ(r.size(), 2u) << r[0];
        EXPECT_TRUE(onDataPath(r[1])) << r[1];
    }
    for (const auto& r : listRecords("materials", true))
        for (size_t i = 1; i < r.size() && i < 3; ++i)
            EXPECT_TRUE(onDataPath(r[i])) << r[i];
    for (const auto& r : listRecords("sounds", true))
        for (size_t i = 1; i < r.size(); ++i)
            EXPECT_TRUE(onDataPath(r[i])) << r[i];
    for (const auto& r : listRecords("levels", false))
        EXPECT_TRUE(onDataPath(r[0])) << r[0];
    // Music items may be quoted to hold blanks; the registry reads those.
    BuiltData data;
    // Each message is searched for in what init logged while BuiltData was built; the whole log is
    // printed on failure.
    EXPECT_FALSE(data.log.has("Can't find music file")) << data.log.text.str();
    EXPECT_FALSE(data.log.has("Error loading sound")) << data.log.text.str();
    EXPECT_FALSE(data.log.has("Can't open file")) << data.log.text.str();
    EXPECT_FALSE(data.log.has("Cannot parse")) << data.log.text.str();
}

TEST(DataSet, EveryModelLoadsAndNoneIsTheDummy)
{
    BuiltData data;
    // Models are compared by pointer with the node given for "dummy", so any name that comes back
    // as that same node fails.
    osg::Node* dummy = data.asset.getModel("dummy");
    for (const char* name : kCodeModels)
    {
        EXPECT_TRUE(data.asset.doesModelExist(name)) << name;
        EXPECT_NE(data.asset.getModel(name), dummy) << name;
    }
    for (const auto& r : listRecords("models", true))
        EXPECT_NE(data.asset.getModel(r[0]), dummy) << r[0];
    EXPECT_NE(data.asset.getModel("title"), dummy);
    EXPECT_NE(data.asset.getModel("background_menu"), dummy);
    EXPECT_TRUE(data.asset.mFont.valid());
    // Keys from TEX_AIR up to NUM_TEXTURES must each differ from the TEX_WHITE entry; keys below
    // TEX_AIR are not checked.
    for (int key = Asset::TEX_AIR; key < Asset::NUM_TEXTURES; ++key)
        EXPECT_NE(data.asset.mTextures[static_cast<Asset::OsgTexture>(key)], data.asset.mTextures[Asset::TEX_WHITE])
            << "texture " << key;
}

TEST(DataSet, ModelsAreClosedAndFaceOutwards)
{
    BuiltData data;
    for (const auto& r : listRecords("models", true))
    {
        SCOPED_TRACE(r[0]);
        // Terrain tiles are open on purpose: a top band and a front face,
        // warped onto the level and never seen from behind.
        if (r[0].rfind("tile_", 0) == 0)
            continue;
        const Triangles t = trianglesOf(data.asset.getModel(r[0]));
        ASSERT_FALSE(t.corners.empty());
        // The check below runs on every model listed, including force_field, before the exceptions
        // for volume and the play plane.
        EXPECT_TRUE(t.closed());
        // Allows under 1% of non-degenerate triangles to disagree.
        EXPECT_GT(t.normalsAgree(), 0.99);
        if (r[0] == "force_field")
        {
            // Two-sided: back-to-back sheets enclose nothing.
            EXPECT_NEAR(t.volume(), 0.0, 1e-3);
            continue;
        }
        // A positive volume means the winding faces outwards; an inside-out mesh gives a negative
        // sum.
        EXPECT_GT(t.volume(), 0.0);
        // Everything that is hit spans the play plane. The gear doors sit
        // where they close under the hull; ships collide through probes.
        if (r[0].rfind("ownship_door", 0) == 0)
            continue;
        const osg::BoundingBox b = t.box();
        // The box must straddle y = 0 on both sides.
        EXPECT_LT(b.yMin(), 0.0f);
        EXPECT_GT(b.yMax(), 0.0f);
    }
}

TEST(DataSet, ModelsHaveTheFramesTheGameAssumes)
{
    BuiltData data;
    const osg::BoundingBox ship = trianglesOf(data.asset.getModel("ownship")).box();
    EXPECT_LE(ship.xMax(), 1.6f + 1e-3f);
    EXPECT_GE(ship.xMin(), -1.6f - 1e-3f);
    EXPECT_LE(ship.yMax(), 1.4f + 1e-3f);
    EXPECT_GE(ship.zMin(), -2.4f - 1e-3f);
    EXPECT_NEAR(ship.zMax(), 3.0f, 0.05f);  // the nose, where the laser sits

    const osg::BoundingBox shield = trianglesOf(data.asset.getModel("ownship_shield")).box();
    // A unit sphere's box has corners at (±1, ±1, ±1), and its radius is half the diagonal, √3 ≈
    // 1.732.
    EXPECT_NEAR(shield.radius(), std::sqrt(3.0f), 0.01f);  // a unit sphere
    const osg::BoundingBox tube = trianglesOf(data.asset.getModel("tube")).box();
    EXPECT_NEAR(tube.yMin(), -2.0f, 1e-3f);
    EXPECT_NEAR(tube.yMax(), 2.0f, 1e-3f);
    EXPECT_NEAR(tube.xMax(), 1.0f, 1e-3f);
    const osg::BoundingBox cannon = trianglesOf(data.asset.getModel("cannon")).box();
    EXPECT_NEAR(cannon.zMin(), 0.0f, 1e-3f);  // standing on the surface
    EXPECT_NEAR(cannon.zMax(), 3.0f, 0.05f);  // the muzzle
    EXPECT_LE(cannon.xMax(), 2.5f);
    const osg::BoundingBox block = trianglesOf(data.asset.getModel("block_01")).box();
    EXPECT_NEAR(block.xMax(), 10.0f, 1e-3f);
    EXPECT_NEAR(block.zMin(), -10.0f, 1e-3f);
    const osg::BoundingBox field = trianglesOf(data.asset.getModel("force_field")).box();
    // Zero x extent: the field is a sheet in the y–z plane.
    EXPECT_NEAR(field.xMax() - field.xMin(), 0.0f, 1e-4f);
    EXPECT_NEAR(field.yMax(), 25.0f, 1e-3f);
    EXPECT_NEAR(field.zMin(), -25.0f, 1e-3f);
    const osg::BoundingBox gear = trianglesOf(data.asset.getModel("ownship_gear")).box();
    EXPECT_NEAR(gear.zMin(), 0.0f, 1e-3f);  // the foot
    const osg::BoundingBox foot = trianglesOf(data.asset.getModel("thumper_foot")).box();
    EXPECT_NEAR(foot.zMin(), 0.0f, 1e-3f);

    // What the game colours itself must not bring its own material or picture.
    for (const char* name : {"ownship", "ownship_door_left", "ownship_door_right", "ownship_door_top", "ownship_shield",
                             "force_field", "human_hair", "human_face", "human_torso", "human_arm", "human_leg",
                             "human_foot"})
    {
        // The counts cover every state set in the subtree, so a material or texture anywhere under
        // the model fails.
        const Triangles t = trianglesOf(data.asset.getModel(name));
        EXPECT_EQ(t.materials, 0) << name;
        EXPECT_EQ(t.unitZeroTextures, 0) << name;
    }
}

TEST(DataSet, MenuModelsAreFlatQuadsOfTheRightSize)
{
    BuiltData data;
    const osg::BoundingBox back = trianglesOf(data.asset.getModel("background_menu")).box();
    // The background must be a thin sheet within 0.9 of y = 0, reaching at least 850 in x and −850
    // in z.
    EXPECT_LT(std::fabs(back.yMin()), 0.9f);
    EXPECT_LT(std::fabs(back.yMax()), 0.9f);
    EXPECT_GE(back.xMax(), 850.0f);
    EXPECT_LE(back.zMin(), -850.0f);
    const Triangles title = trianglesOf(data.asset.getModel("title"));
    const osg::BoundingBox box = title.box();
    EXPECT_NEAR(box.xMax() - box.xMin(), 1.3f, 0.05f);
    EXPECT_NEAR(box.zMax() - box.zMin(), 0.32f, 0.05f);
    EXPECT_NEAR(box.center().z(), 0.0f, 1e-3f);
    // Both face the eye at -y.
    for (osg::Node* node : {data.asset.getModel("title"), data.asset.getModel("background_menu")})
    {
        const Triangles t = trianglesOf(node);
        // Only the first triangle's winding is checked; a negative y in its normal means it faces
        // −y.
        const osg::Vec3f face = (t.corners[1] - t.corners[0]) ^ (t.corners[2] - t.corners[0]);
        EXPECT_LT(face.y(), 0.0f);
    }
}

TEST(DataSet, TileModelsNameEveryDrawable)
{
    BuiltData data;
    int tiles = 0;
    for (const auto& r : listRecords("models", true))
    {
        if (r[0].rfind("tile_", 0) != 0)
            continue;
        ++tiles;
        // Every drawable sits under a geode named "tangent_space..." or
        // "cross_section...", and both kinds are there.
        struct Names : public osg::NodeVisitor
        {
            // Drawable counts per kind of geode name; unnamed collects those under geodes matching
            // neither substring.
            int top = 0, front = 0, unnamed = 0;
            Names() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
            void apply(osg::Geode& geode) override
            {
                const std::string& name = geode.getName();
                const bool isTop = name.find("tangent_space") != std::string::npos;
                const bool isFront = name.find("cross_section") != std::string::npos;
                // A geode whose name holds both substrings counts towards both kinds.
                top += isTop ? geode.getNumDrawables() : 0;
                front += isFront ? geode.getNumDrawables() : 0;
                unnamed += isTop || isFront ? 0 : geode.getNumDrawables();
            }
        } names;
        data.asset.getModel(r[0])->accept(names);
        EXPECT_GT(names.top, 0) << r[0];
        EXPECT_GT(names.front, 0) << r[0];
        EXPECT_EQ(names.unnamed, 0) << r[0];
    }
    // The skip comes after the loop, so when tiles exist every assertion above has already run.
    if (tiles == 0)
        GTEST_SKIP() << "no terrain tiles in the models list yet";
}

TEST(DataSet, AtlasesHaveTheirLayouts)
{
    // Picture row 0 is texture t = 0; the token atlas is read from the bottom.
    osg::ref_ptr<osg::Image> tokens = osgDB::readRefImageFile(buildDataDir() + "/tokens.png");
    ASSERT_TRUE(tokens.valid());
    for (int i = 0; i < 25; ++i)
    {
        // A 5 × 5 grid of 0.2 cells, filled row by row from t = 0. Cell 7 starts at s = 0.4, t =
        // 0.2.
        const float s = 0.2f * (i % 5), t = 0.2f * (i / 5);
        // Samples the middle fifth of the cell, 0.08 to 0.12 past its corner.
        const auto centre = alphaIn(*tokens, s + 0.08f, t + 0.08f, s + 0.12f, t + 0.12f);
        if (i < Asset::NUM_ICONS)
            EXPECT_GT(centre.first, 0.5f) << "icon " << i;
        else
            EXPECT_EQ(alphaIn(*tokens, s, t, s + 0.2f, t + 0.2f).first, 0.0f) << "unused cell " << i;
        // Clear margins keep mipmaps from bleeding between cells.
        EXPECT_EQ(alphaIn(*tokens, s, t, s + 0.2f, t + 0.012f).first, 0.0f) << "cell " << i;
        // Together with the line above, this requires the bottom and left strips, 0.012 wide, of
        // each cell to be fully clear.
        EXPECT_EQ(alphaIn(*tokens, s, t, s + 0.012f, t + 0.2f).first, 0.0f) << "cell " << i;
    }

    osg::ref_ptr<osg::Image> particles = osgDB::readRefImageFile(buildDataDir() + "/particle.png");
    ASSERT_TRUE(particles.valid());
    // A 4 × 4 grid of 0.25 cells. Each needs some mean alpha and a clear bottom strip 0.01 tall.
    for (int cell = 0; cell < 16; ++cell)
    {
        const float s = 0.25f * (cell % 4), t = 0.25f * (cell / 4);
        EXPECT_GT(alphaIn(*particles, s, t, s + 0.25f, t + 0.25f).second, 0.01f) << "particle cell " << cell;
        EXPECT_EQ(alphaIn(*particles, s, t, s + 0.25f, t + 0.01f).first, 0.0f) << "particle cell " << cell;
    }

    // Four bands each, and the flame is hot at the nozzle end (t = 1).
    for (const char* file : {"lens_flare.png", "galaxy_particle.png"})
    {
        osg::ref_ptr<osg::Image> bands = osgDB::readRefImageFile(buildDataDir() + "/" + file);
        ASSERT_TRUE(bands.valid()) << file;
        // Each quarter of t must hold at least one pixel above alpha 0.5.
        for (int band = 0; band < 4; ++band)
            EXPECT_GT(alphaIn(*bands, 0.0f, 0.25f * band, 1.0f, 0.25f * band + 0.25f).first, 0.5f) << file << " band " << band;
    }
    osg::ref_ptr<osg::Image> flame = osgDB::readRefImageFile(buildDataDir() + "/jetfire.png");
    ASSERT_TRUE(flame.valid());
    // Opaque near t = 1 and almost clear near t = 0.
    EXPECT_GT(alphaAt(*flame, 0.5f, 0.97f), 0.8f);
    EXPECT_LT(alphaAt(*flame, 0.5f, 0.01f), 0.05f);
}

TEST(DataSet, EveryProgramLinksAndFourLightsFit)
{
    GLContext gl;
    QV_REQUIRE_GL(gl);
    DataPath path(buildDataDir());
    CaptureLog log;
    Asset asset(Asset::WITH_GL);
    asset.init();
    // The match includes the newline, so the logged number must be exactly 4.
    EXPECT_TRUE(log.has("Maximum lights per node = 4\n"));
    // Starts at key 1, so program 0 is not checked.
    for (int key = 1; key < Asset::NUM_PROGRAMS; ++key)
    {
        // A null per-context program fails the same as an unlinked one.
        osg::Program::PerContextProgram* pcp = asset.mPrograms[static_cast<Asset::OsgProgram>(key)]->getPCP(*gState);
        EXPECT_TRUE(pcp && pcp->isLinked()) << "program " << key;
    }
    EXPECT_FALSE(log.has("Can't open file")) << log.text.str();
}

TEST(DataSet, FilesReadTheSameFromAZipArchive)
{
    TempDir dir;
    const std::string archive = dir.file("data.zip");
    const std::vector<std::string> entries = {"models", "master.frag", "mdl/cannon.osg", "tokens.png"};
    // Builds a fresh archive with minizip from copies of a few built files.
    zipFile zf = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const std::string& entry : entries)
    {
        const std::string bytes = readWholeFile(buildDataDir() + "/" + entry);
        // An empty read means the built file is missing, which would make the comparison below
        // meaningless.
        ASSERT_FALSE(bytes.empty()) << entry;
        zip_fileinfo info;
        // Zeroing the file info leaves the entry with no date or attributes.
        std::memset(&info, 0, sizeof(info));
        ASSERT_EQ(zipOpenNewFileInZip(zf, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        // Closes the entry so the next one can be opened.
        zipCloseFileInZip(zf);
    }
    // Closing writes the archive's central directory; without it the entries can't be listed or
    // read.
    zipClose(zf, nullptr);

    std::map<std::string, std::string> read;
    for (const std::string& entry : entries)
    {
        std::stringstream text;
        // A path made of the archive followed by an entry name is read through the same call used
        // for plain files.
        ASSERT_TRUE(Asset::openFileForLoading(archive + "/" + entry, text)) << entry;
        EXPECT_EQ(text.str(), readWholeFile(buildDataDir() + "/" + entry)) << entry;
        read[entry] = text.str();
    }

    // The model and the picture load from the bytes that came out.
    osgDB::ReaderWriter* osgReader = osgDB::Registry::instance()->getReaderWriterForExtension("osg");
    ASSERT_NE(osgReader, nullptr);
    // Parses from the bytes read out of the archive, not from disk, so this proves the archive
    // data itself is usable.
    std::istringstream modelBytes(read["mdl/cannon.osg"]);
    osgDB::ReaderWriter::ReadResult model = osgReader->readNode(modelBytes);
    ASSERT_TRUE(model.validNode());
    EXPECT_GT(trianglesOf(model.getNode()).corners.size(), 100u);
    osgDB::ReaderWriter* pngReader = osgDB::Registry::instance()->getReaderWriterForExtension("png");
    ASSERT_NE(pngReader, nullptr);
    std::istringstream imageBytes(read["tokens.png"]);
    osgDB::ReaderWriter::ReadResult image = pngReader->readImage(imageBytes);
    ASSERT_TRUE(image.validImage());
    // The token atlas must come through at full width, 1024 pixels.
    EXPECT_EQ(image.getImage()->s(), 1024);
}
