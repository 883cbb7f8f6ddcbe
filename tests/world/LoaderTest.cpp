// The level reader against small level files: header keys, sections, the
// kind-of-game filter, bad lines of each section and the level bounds.
#include <osg/ComputeBoundsVisitor>
#include <osg/Program>
#include <osg/Image>
#include <osgDB/WriteFile>

#include "core/Supplier.h"
#include "world/Circle.h"
#include "world/LevelTestSupport.h"
#include "world/Segment.h"

namespace
{
// The terrain group the last load added to the scene root.
osg::Group* lastTerrain()
{
    // Searches the root's children from the last to the first, so the most recently added group
    // with exactly this mask wins; children that are not groups are skipped by the asGroup null
    // check.
    osg::Group* root = gGame->getSceneRoot();
    for (unsigned int i = root->getNumChildren(); i-- > 0;)
    {
        osg::Group* g = root->getChild(i)->asGroup();
        if (g && g->getNodeMask() == 0x11000000u)
            return g;
    }
    // Returns null when nothing matches; terrainBox and programOf dereference the result directly,
    // so they need a load that built terrain.
    return nullptr;
}

// The bounding box of everything under the last terrain group, as gathered by OSG's bounds
// visitor.
osg::BoundingBox terrainBox()
{
    osg::ComputeBoundsVisitor bounds;
    lastTerrain()->accept(bounds);
    return bounds.getBoundingBox();
}

// The program on the state set of the first node named like `name`.
class FindNamed : public osg::NodeVisitor
{
public:
    // TRAVERSE_ALL_CHILDREN also visits the inactive children of switch-like nodes.
    explicit FindNamed(const std::string& name) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), mName(name) {}
    void apply(osg::Node& node) override
    {
        // Matches by substring, so longer names that contain mName also count; only the first node
        // in depth-first order is kept.
        if (!mFound && node.getName().find(mName) != std::string::npos)
            mFound = &node;
        traverse(node);
    }
    std::string mName;
    osg::Node* mFound = nullptr;
};

// Returns the program on the found node's own state set, or null when no node matches or it has no
// state set; programs inherited from parent nodes are not looked at.
osg::StateAttribute* programOf(const std::string& name)
{
    FindNamed finder(name);
    lastTerrain()->accept(finder);
    if (!finder.mFound || !finder.mFound->getStateSet())
        return nullptr;
    return finder.mFound->getStateSet()->getAttribute(osg::StateAttribute::PROGRAM);
}
} // namespace

TEST_F(LevelTest, HeaderKeysSetTheLevelAnywhereInTheFile)
{
    Loader loader;
    // Header keys come before, between and after the vertex lines; the name keeps its inner
    // braces, so only the outer pair is removed.
    ASSERT_TRUE(loadText("a note before any section is ignored\n"
                         "level_name {Deep {Hollow} Caves}\n"
                         "bonus 0\n"
                         "vertices\n"
                         "0 0\n"
                         "gravity_accel -7.5\n"
                         "10 10\n"
                         "ambient_light 0.1 0.2 0.3\n"
                         "directional_light 1 0 -1 0 0.5 0.4 0.3 0.2 2\n"
                         "optional_tokens missile foo shield wmd\n",
                         loader));
    EXPECT_EQ("Deep {Hollow} Caves", gGame->mLevelName);
    EXPECT_FALSE(ps(0)->mBonusesOn);
    EXPECT_FLOAT_EQ(-7.5f, gGame->mGravityAccel);
    EXPECT_EQ(osg::Vec3f(0.1f, 0.2f, 0.3f), gGame->getAmbientLight());
    osg::Vec3f dir, color;
    // The line reads as index 1, direction (0, -1, 0), colour (0.5, 0.4, 0.3) and flicker 0.2; the
    // trailing 2 is not checked here.
    gGame->getDirectionalLight(1, dir, color);
    EXPECT_EQ(osg::Vec3f(0, -1, 0), dir);
    EXPECT_EQ(osg::Vec3f(0.5f, 0.4f, 0.3f), color);
    EXPECT_FLOAT_EQ(0.2f, gGame->mDirLight[1].flickerAmount);
    // Four words give only the two entries 4 and 7, so words the loader does not map, such as foo,
    // add nothing.
    EXPECT_EQ((std::vector<int>{4, 7}), gGame->mOptionalTokens);
    // Both vertices count although a key stood between them.
    EXPECT_EQ(2u, loader.getVertices().size());
    // The second vertex, "10 10", already widens the bounds while it is read.
    EXPECT_FLOAT_EQ(10.0f, loader.mMaxX);
}

TEST_F(LevelTest, FormatChoosesGravityAndTheCrossSectionProgram)
{
    struct Case
    {
        const char* line;
        int mode;
        Asset::OsgProgram program;
    } cases[] = {
        {"format flat\n", 0, Asset::PRG_CROSS_SECTION_FLAT},
        {"format fjord\n", 0, Asset::PRG_CROSS_SECTION_FLAT},
        {"format radial\n", 1, Asset::PRG_CROSS_SECTION_RADIAL},
        {"format\n", 1, Asset::PRG_CROSS_SECTION_RADIAL},
        {"", 0, Asset::PRG_CROSS_SECTION_FLAT},
    };
    // flat and fjord give mode 0 and the flat program; radial, and a format key with no word, give
    // mode 1 and the radial program; with no format line at all the result is mode 0 and flat.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Clearing between cases makes each load start from an empty level.
        gGame->clearLevel();
        Loader loader;
        // One triangle and one tile give a terrain with a cross-section node to inspect.
        ASSERT_TRUE(loadText(std::string(c.line) + "vertices\n-20 0\n0 -20\n20 0\ntiles\ntile_test 0 1 2 0 0\n", loader));
        EXPECT_EQ(c.mode, gGame->mGravityMode);
        // Compares pointer identity with the registry's shared program, not an equal copy.
        EXPECT_EQ(gAsset->mPrograms[c.program].get(), programOf("cross_section"));
    }
}

TEST_F(LevelTest, LevelNameWithoutBracesIsEmpty)
{
    gGame->mLevelName = "old";
    Loader loader;
    ASSERT_TRUE(loadText("level_name Plain words\n", loader));
    // A name without braces sets the empty string and does not keep the earlier "old".
    EXPECT_EQ("", gGame->mLevelName);
}

TEST_F(LevelTest, TilesAreWarpedCopiesOntoTheirTriangle)
{
    Loader loader;
    // The triangle (100, 0), (120, -40), (140, 0) should bound the warped tile to x 100..140, with
    // z down to -40.
    ASSERT_TRUE(loadText("vertices\n100 0\n120 -40\n140 0\ntiles\ntile_test 0 1 2 0 0\n", loader));
    const osg::BoundingBox box = terrainBox();
    EXPECT_NEAR(100.0f, box.xMin(), 1e-3);
    EXPECT_NEAR(140.0f, box.xMax(), 1e-3);
    EXPECT_NEAR(-40.0f, box.zMin(), 1e-3);
    // The registered model itself is untouched.
    osg::ComputeBoundsVisitor model;
    gAsset->getModel("tile_test")->accept(model);
    EXPECT_FLOAT_EQ(-20.0f, model.getBoundingBox().xMin());
    // The loader's own bounds come from the same vertices: min x 100 and min z -40.
    EXPECT_FLOAT_EQ(100.0f, loader.mMinX);
    EXPECT_FLOAT_EQ(-40.0f, loader.mMinZ);
}

TEST_F(LevelTest, BadLinesAreSkippedWithOneLogLineAndNothingElseIsLost)
{
    // Read before loading so that the final check counts only this load's cannons.
    const unsigned cannonsBefore = Supplier::instance()->poolUsed(Asset::CANNON);
    CaptureLog log;
    Loader loader;
    // The bad lines are: "12 oops"; two tiles with vertex indices 7 and -1; a tile with two
    // numbers; a short decoration; a bare "circle"; a cannon without position fields; and an event
    // without a cause. The blank line is skipped silently.
    ASSERT_TRUE(loadText("vertices\n"
                         "0 0\n"
                         "12 oops\n"
                         "\n"
                         "20 -40\n"
                         "40 0\n"
                         "tiles\n"
                         "tile_test 0 1 7 0 0\n"
                         "tile_test 0 -1 2 0 0\n"
                         "tile_test 0 1\n"
                         "tile_test 0 1 2 0 0\n"
                         "decorations\n"
                         "tile_test 1 2 3\n"
                         "entities\n"
                         "circle\n"
                         "cannon 15 {gun}\n"
                         "cannon 15 {gun} 5 0 5 0 0\n"
                         "events\n"
                         "on_nothing {gun} off {gun}\n"
                         "on_destroy {gun} message {gone}\n",
                         loader));
    // The three good vertices are 0 0, 20 -40 and 40 0.
    EXPECT_EQ(3u, loader.getVertices().size());
    EXPECT_EQ(1, log.count("Loader::readVertex"));
    EXPECT_EQ(2, log.count("Loader::readTile - vertex index out of range"));
    EXPECT_EQ(1, log.count("Loader::readTile - bad tile line"));
    EXPECT_EQ(1, log.count("Loader::readDecoration"));
    EXPECT_EQ(1, log.count("Loader::readEntity - bad entity line"));
    EXPECT_EQ(1, log.count("Loader::readEntity - Entity::read() failed.  cannon not added."));
    EXPECT_EQ(1, log.count("EventManager::readEvent - No cause specified."));
    // The good lines of every section made it.
    EXPECT_GT(lastTerrain()->getNumChildren(), 0u);
    EXPECT_EQ(1u, gGame->getEntities("gun").size());
    // Only the on_destroy line becomes an event.
    EXPECT_EQ(1u, gEventManager->getEvents().size());
    // The failed entity went back to its pool.
    EXPECT_EQ(cannonsBefore + 1, Supplier::instance()->poolUsed(Asset::CANNON));
}

TEST_F(LevelTest, EntityLinesAreFilteredByTheKindOfGame)
{
    struct Case
    {
        unsigned players;
        bool deathmatch;
        bool only2, only4, modes6, only8;
    } cases[] = {
        {1, false, true, false, true, false},
        {1, true, true, false, true, false},  // one player is never a deathmatch
        {2, false, false, true, true, false},
        {2, true, false, false, false, true},
    };
    // Traced: one player keeps two and six whether or not deathmatch is asked for; two players
    // without deathmatch keep four and six; two players with deathmatch keep only eight.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.players << " players, deathmatch " << c.deathmatch);
        freshGame(c.players);
        gGame->mDeathmatch = c.deathmatch;
        Loader loader;
        ASSERT_TRUE(loadText("entities\n"
                             "cannon 3 {two} 0 0 0 0 0\n"
                             "cannon 5 {four} 0 0 0 0 0\n"
                             "cannon 7 {six} 0 0 0 0 0\n"
                             "cannon 9 {eight} 0 0 0 0 0\n",
                             loader));
        EXPECT_EQ(c.only2, gGame->isThereAnEntityWithName("two"));
        EXPECT_EQ(c.only4, gGame->isThereAnEntityWithName("four"));
        EXPECT_EQ(c.modes6, gGame->isThereAnEntityWithName("six"));
        EXPECT_EQ(c.only8, gGame->isThereAnEntityWithName("eight"));
    }
}

TEST_F(LevelTest, UnknownAndUnpooledKindsAreReportedByName)
{
    CaptureLog log;
    Loader loader;
    // An unknown kind and a kind without a pool end up the same way: one log line with the kind's
    // name and no entity.
    ASSERT_TRUE(loadText("entities\n"
                         "gizmo 15 {} 0 0 0 0 0\n"
                         "conveyorbeam 15 {} 0 0 0 0 0\n",
                         loader));
    EXPECT_TRUE(log.has("Loader::readEntity - Supplier supplied NULL entity.  gizmo not added."));
    EXPECT_TRUE(log.has("Loader::readEntity - Supplier supplied NULL entity.  conveyorbeam not added."));
}

TEST_F(LevelTest, ShapesWidenTheBoundsAndAnExitIsNeverACheckpoint)
{
    Loader loader;
    // The circle at x 100, z 50 with radius 30 gives max x 100 + 30 = 130 and max z 50 + 30 = 80.
    ASSERT_TRUE(loadText("entities\n"
                         "circle 2575 {both} 100 0 50 0 0 30 {}\n"
                         "segment 15 {wall} -100 0 0 90 0 80 {}\n",
                         loader));
    Entity* both = gGame->getEntity("both");
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->isFlagSet(SHAPE_EXIT));
    // Whatever the flag number holds, the loaded exit comes out without the checkpoint flag.
    EXPECT_FALSE(both->isFlagSet(SHAPE_CHECKPOINT));
    EXPECT_FLOAT_EQ(130.0f, loader.mMaxX);
    EXPECT_FLOAT_EQ(80.0f, loader.mMaxZ);
    // The segment stands upright at x = -100 from z = -40 to 40.
    EXPECT_NEAR(-100.0f, loader.mMinX, 1e-3);
    EXPECT_NEAR(-40.0f, loader.mMinZ, 1e-3);
}

TEST_F(LevelTest, PooledShapesForgetTheFlagsOfTheirLastLevel)
{
    Loader first;
    ASSERT_TRUE(loadText("entities\ncircle 2063 {exit} 0 0 0 0 0 20 {}\n", first));
    // Clearing lets the second load take the same pooled circle again, so any flags left over from
    // the first load would show.
    gGame->clearLevel();
    Loader second;
    ASSERT_TRUE(loadText("entities\ncircle 1039 {start} 0 0 0 0 0 20 {}\n", second));
    Entity* start = gGame->getEntity("start");
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->isFlagSet(SHAPE_START));
    EXPECT_FALSE(start->isFlagSet(SHAPE_EXIT));
}

TEST_F(LevelTest, EntitiesWithoutTheActiveFlagWaitInTheInactiveGroup)
{
    Loader loader;
    // The two cannons differ only in their flag number; the one with 14 should end up inactive.
    ASSERT_TRUE(loadText("entities\n"
                         "cannon 14 {sleeper} 0 0 0 0 0\n"
                         "cannon 15 {awake} 0 0 0 0 0\n"
                         "human 15 {h} 0 0 0 0 0\n",
                         loader));
    // The groups are checked after one update.
    gGame->update();
    EXPECT_EQ(1u, gGame->getInactiveGroup()->getNumChildren());
    EXPECT_EQ("sleeper", gGame->getInactiveGroup()->getChild(0)->getName());
    EXPECT_TRUE(gGame->getEntity("awake"));
    // The one human line gives a human count of 1.
    EXPECT_EQ(1, gGame->mHumanCount);
}

TEST_F(LevelTest, DecorationsComeFromTheRegistryOrFromAFile)
{
    osg::ref_ptr<osg::Node> rock = makeTestTile();
    // Written into the test directory so the loader can find the model by file name.
    osgDB::writeNodeFile(*rock, mDir.file("rock.osgt"));
    CaptureLog log;
    Loader loader;
    // The rock sits at y 300 with scale 2 1 2; the missing file only logs; the registered tile
    // sits at x 500, turned 90 degrees about y.
    ASSERT_TRUE(loadText("decorations\n"
                         "rock.osgt 0 300 0 0 0 0 2 1 2\n"
                         "missing.osgt 0 0 0 0 0 0 1 1 1\n"
                         "tile_test 500 0 0 90 0 0 1 1 1\n",
                         loader));
    EXPECT_TRUE(log.has("Loader::readDecoration - cannot read model missing.osgt"));
    const osg::BoundingBox box = terrainBox();
    // The file's rock doubled in x; the registered tile turned about y at
    // x = 500, its depth below the edge now running to -x.
    EXPECT_NEAR(-40.0f, box.xMin(), 1e-3);
    EXPECT_NEAR(500.0f, box.xMax(), 1e-3);
    // The rock placed at y 300 reaches y 400.
    EXPECT_NEAR(300.0f + 100.0f, box.yMax(), 1e-3);
}

TEST_F(LevelTest, AMissingFileLoadsNothingAndALastLineWithoutBreakCounts)
{
    Loader missing;
    // load returns false when the file cannot be opened.
    EXPECT_FALSE(missing.load(mDir.file("nowhere.qvl")));

    Loader loader;
    // The text has no final line break, yet the last cannon is still created.
    ASSERT_TRUE(loadText("entities\ncannon 15 {last} 0 0 0 0 0", loader));
    EXPECT_TRUE(gGame->getEntity("last"));
}

TEST_F(LevelTest, ALightIndexOutOfRangeIsRefused)
{
    osg::Vec3f dir0, color0, dir1, color1;
    // The colours are kept before loading so that refused lines can be shown to leave them as they
    // were.
    gGame->getDirectionalLight(0, dir0, color0);
    gGame->getDirectionalLight(1, dir1, color1);
    CaptureLog log;
    Loader loader;
    // Indices -1 and 2 are refused, and the third line is too short; each logs once.
    ASSERT_TRUE(loadText("directional_light -1 0 1 0 1 1 1\n"
                         "directional_light 2 0 1 0 1 1 1\n"
                         "directional_light 0 0 1\n",
                         loader));
    EXPECT_EQ(3, log.count("Loader::load - directional"));
    osg::Vec3f dir, color;
    gGame->getDirectionalLight(0, dir, color);
    EXPECT_EQ(color0, color);
    gGame->getDirectionalLight(1, dir, color);
    EXPECT_EQ(color1, color);
}

TEST_F(LevelTest, TheMaterialAndTheCrossSectionPictureGoOnTheTerrain)
{
    osg::ref_ptr<osg::Image> strata = new osg::Image;
    // A 2 by 2 picture, so its width of 2 tells it apart in the last check.
    strata->allocateImage(2, 2, 1, GL_RGB, GL_UNSIGNED_BYTE);
    ASSERT_TRUE(osgDB::writeImageFile(*strata, mDir.file("strata_cross_section.png")));
    // Creates the granite entry in the registry with two textures of its own.
    Asset::GameMaterial& material = gAsset->mMaterials["granite"];
    material.mFirstTexture = new osg::Texture2D;
    material.mSecondTexture = new osg::Texture2D;

    Loader loader;
    ASSERT_TRUE(loadText("terrain_material granite\n"
                         "cross_section_texture strata_cross_section.png\n"
                         "vertices\n-20 0\n0 -20\n20 0\ntiles\ntile_test 0 1 2 0 0\n",
                         loader));
    osg::StateSet* terrain = lastTerrain()->getStateSet();
    ASSERT_TRUE(terrain);
    // The material's first texture goes to unit 0 and its second to unit 1 of the terrain's state
    // set.
    EXPECT_EQ(material.mFirstTexture.get(), terrain->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    EXPECT_EQ(material.mSecondTexture.get(), terrain->getTextureAttribute(1, osg::StateAttribute::TEXTURE));

    FindNamed front("cross_section");
    lastTerrain()->accept(front);
    ASSERT_TRUE(front.mFound && front.mFound->getStateSet());
    const osg::Texture* texture = dynamic_cast<const osg::Texture*>(
        front.mFound->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    ASSERT_TRUE(texture && texture->getImage(0));
    EXPECT_EQ(2, texture->getImage(0)->s()) << "the level's strata, not the white stand-in";
}
