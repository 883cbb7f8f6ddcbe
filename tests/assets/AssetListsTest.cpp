// The data lists and the lookups built on them.
#include "assets/Asset.h"
#include "audio/SoundData.h"
#include "core/Globals.h"

#include "AssetTestUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osgDB/WriteFile>

#include <cstdio>

namespace
{
// A registry without OpenGL over an empty temporary data directory.
struct Registry
{
    // Members are built in order, so the directory exists before the data path points at it and
    // the log is capturing before the asset constructor runs.
    TempDir dir;
    DataPath path{dir.path()};
    CaptureLog constructionLog;
    Asset asset{Asset::NO_GL};
};

// A small closed model with texture coordinates, written as .osgt.
void writeTriangleModel(const std::string& file)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    v->push_back(osg::Vec3(0, 0, 0));
    v->push_back(osg::Vec3(1, 0, 0));
    v->push_back(osg::Vec3(0, 0, 1));
    geometry->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    n->assign(3, osg::Vec3(0, -1, 0));
    geometry->setNormalArray(n.get(), osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::Vec2Array> t = new osg::Vec2Array;
    t->push_back(osg::Vec2(0, 0));
    t->push_back(osg::Vec2(1, 0));
    t->push_back(osg::Vec2(0, 1));
    geometry->setTexCoordArray(0, t.get());
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    ASSERT_TRUE(osgDB::writeNodeFile(*geode, file));
}
} // namespace

TEST(AssetLists, LevelsTakeTheFirstWordOfEveryLineWithOne)
{
    Registry r;
    // The blank and whitespace-only lines are dropped, while "# two.qvl" contributes its first
    // word, which leaves three entries.
    std::istringstream list("one.qvl extra words\n\n   \n# two.qvl\nlast.qvl");
    r.asset.readLevelsList(list);
    ASSERT_EQ(r.asset.mLevels.size(), 3u);
    EXPECT_EQ(r.asset.getLevelFileName(0), "one.qvl");
    EXPECT_EQ(r.asset.getLevelFileName(1), "#");  // no comments in this list
    EXPECT_EQ(r.asset.getLevelFileName(2), "last.qvl");  // no line break after it
    // An index past the end gives an empty name.
    EXPECT_EQ(r.asset.getLevelFileName(3), "");
    EXPECT_EQ(r.asset.getLevelFileIndex("last.qvl"), 2);
    EXPECT_EQ(r.asset.getLevelFileIndex("two.qvl"), -1);
}

TEST(AssetLists, ModelsLinesAndComments)
{
    Registry r;
    writeTriangleModel(r.dir.file("tri.osgt"));
    CaptureLog log;
    // The line-start "#hidden" is skipped, "lonely" has no file, the empty line is logged with
    // nothing after its two blanks, and "last" names a missing file.
    std::istringstream list("#hidden tri.osgt\n #shown nothing.osg\nlonely\n\ntri tri.osgt\nlast missing.osg");
    r.asset.readModelsList(list);

    EXPECT_FALSE(r.asset.doesModelExist("#hidden"));
    // A '#' after a blank is a record; a file that cannot be read registers the dummy.
    EXPECT_TRUE(r.asset.doesModelExist("#shown"));
    EXPECT_EQ(r.asset.getModel("#shown"), r.asset.getModel("dummy"));
    EXPECT_TRUE(r.asset.doesModelExist("last"));
    EXPECT_EQ(log.count("Cannot parse models file line:  lonely\n"), 1);
    EXPECT_EQ(log.count("Cannot parse models file line:  \n"), 1);

    osg::Node* tri = r.asset.getModel("tri");
    ASSERT_NE(tri, r.asset.getModel("dummy"));
    // Prepared on the way in: the geometry has tangents on unit 7.
    osg::Geode* geode = tri->asGeode();
    ASSERT_NE(geode, nullptr);
    EXPECT_NE(geode->getDrawable(0)->asGeometry()->getTexCoordArray(7), nullptr);
    // An unknown name falls back to the dummy model as well.
    EXPECT_EQ(r.asset.getModel("unknown"), r.asset.getModel("dummy"));
}

TEST(AssetLists, ModelFileNamesWithControlCharactersAreRefused)
{
    // Found by fuzzing: a file name holding NULs made the model reader open
    // the data directory and leak (the sanitizer build reports it at exit).
    Registry r;
    CaptureLog log;
    // The explicit length keeps the embedded NUL characters in the stream; the literal alone would
    // end at the first one.
    std::istringstream list(std::string("ice \0\0`p\0\4-%rain.osgt\nbell x\tb.osg\n", 30));
    r.asset.readModelsList(list);
    // The name is still registered, but only with the dummy.
    EXPECT_EQ(r.asset.getModel("ice"), r.asset.getModel("dummy"));
    EXPECT_TRUE(r.asset.doesModelExist("ice"));
    EXPECT_EQ(log.count("Models file line names no file:  ice "), 1);
    // A tab separates words: that line is an ordinary one.
    EXPECT_EQ(log.count("names no file:  bell"), 0);
}

TEST(AssetLists, ModelNamesStepThroughTheSortedTableAndWrap)
{
    Registry r;
    std::istringstream list("b x.osg\nc x.osg\na x.osg\n");
    r.asset.readModelsList(list);
    // The constructor's own models are in the table too.
    const std::string first = r.asset.mModels.begin()->first;
    const std::string last = r.asset.mModels.rbegin()->first;
    EXPECT_EQ(first, "a");
    EXPECT_EQ(last, "title");
    EXPECT_EQ(r.asset.getModelNameAfter("a"), "b");
    EXPECT_EQ(r.asset.getModelNameBefore("b"), "a");
    EXPECT_EQ(r.asset.getModelNameBefore(first), last);
    EXPECT_EQ(r.asset.getModelNameAfter(last), first);
    // A name not in the table comes back unchanged in both directions.
    EXPECT_EQ(r.asset.getModelNameAfter("zzz"), "zzz");
    EXPECT_EQ(r.asset.getModelNameBefore("zzz"), "zzz");
}

TEST(AssetLists, SoundsRegisterEveryNamedLine)
{
    Registry r;
    r.dir.write("a.wav", "not really a sound");
    CaptureLog log;
    // "#comment" is skipped, "silent" has no files, "broken" keeps only a.wav, and the blank line
    // adds nothing.
    std::istringstream list("#comment a.wav\nsilent\nbroken missing.wav a.wav\n\nlast a.wav");
    r.asset.readSoundsList(list);
    EXPECT_EQ(r.asset.mSounds.count("#comment"), 0u);
    ASSERT_EQ(r.asset.mSounds.count("silent"), 1u);
    EXPECT_TRUE(r.asset.mSounds["silent"]->mChunks.empty());
    // With no chunks, the last-played index stays at -1.
    EXPECT_EQ(r.asset.mSounds["silent"]->mLast, -1);
    // A file that cannot be read is logged and skipped; one that reads is a
    // variant even when it does not decode.
    EXPECT_EQ(log.count("Error loading sound \"missing.wav\"\n"), 1);
    EXPECT_EQ(r.asset.mSounds["broken"]->mChunks.size(), 1u);
    EXPECT_EQ(r.asset.mSounds.count("last"), 1u);

    std::istringstream again("silent a.wav\n");
    r.asset.readSoundsList(again);
    // Reading a name again replaces its entry: 0 chunks become 1.
    EXPECT_EQ(r.asset.mSounds["silent"]->mChunks.size(), 1u);  // replaced
}

TEST(AssetLists, MusicItemsQuotesAndKeywords)
{
    Registry r;
    r.dir.write("a b.ogg", "x");
    r.dir.write("c.ogg", "x");
    CaptureLog log;
    // Quoted names may hold spaces; "repeat" and "none" are stored as keywords; found files become
    // full data-directory paths.
    std::istringstream list("menu \"a b.ogg\" repeat\nlevel1 c.ogg none\nlevel1 gone.ogg c.ogg\n"
                            "tabbed\t\"a b.ogg\"\nlast c.ogg");
    r.asset.readMusicList(list);

    const std::vector<std::string> menu = r.asset.getMusic("menu");
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0], r.dir.file("a b.ogg"));
    EXPECT_EQ(menu[1], "repeat");
    const std::vector<std::string> level = r.asset.getMusic("level1");
    // level1 gathers c.ogg and "none" from the first line and c.ogg from the second, where
    // gone.ogg is dropped.
    ASSERT_EQ(level.size(), 3u);  // lines with the same key add up
    EXPECT_EQ(level[1], "none");
    EXPECT_EQ(level[2], r.dir.file("c.ogg"));
    EXPECT_EQ(log.count("Can't find music file \"gone.ogg\"\n"), 1);
    // A quote after a tab is part of a plain word.
    EXPECT_EQ(log.count("Can't find music file \"\"a\"\n"), 1);
    EXPECT_EQ(log.count("Can't find music file \"b.ogg\"\"\n"), 1);
    // The last line is read without a trailing line break.
    EXPECT_EQ(r.asset.getMusic("last").size(), 1u);
}

TEST(AssetLists, MusicFallsBackToDefault)
{
    Registry r;
    r.dir.write("d.ogg", "x");
    {
        CaptureLog log;
        EXPECT_TRUE(r.asset.getMusic("anything").empty());
        EXPECT_TRUE(log.has("There is no music associated with this key.\n"));
    }
    std::istringstream list("default d.ogg\n");
    r.asset.readMusicList(list);
    CaptureLog log;
    // After a "default" entry, any unknown key falls back to it silently.
    ASSERT_EQ(r.asset.getMusic("anything").size(), 1u);
    EXPECT_EQ(r.asset.getMusic("anything")[0], r.dir.file("d.ogg"));
    EXPECT_FALSE(log.has("There is no music"));
}

TEST(AssetLists, MaterialsNeedANameAndAFirstFile)
{
    Registry r;
    // The comment line and the one-word line add nothing; the later rock line replaces the whole
    // record, so its second file is empty.
    std::istringstream list("# name diffuse normal\nrock r.png rn.png\nlonely\nice i.png\nrock r2.png");
    r.asset.readMaterialsList(list);
    ASSERT_EQ(r.asset.mMaterials.size(), 2u);
    EXPECT_EQ(r.asset.mMaterials["rock"].mFirstFile, "r2.png");  // the later line replaces
    EXPECT_EQ(r.asset.mMaterials["rock"].mSecondFile, "");
    // Names are indexed in sorted order; negative and out-of-range indices give "".
    EXPECT_EQ(r.asset.getMaterialName(0), "ice");
    EXPECT_EQ(r.asset.getMaterialName(1), "rock");
    EXPECT_EQ(r.asset.getMaterialName(2), "");
    EXPECT_EQ(r.asset.getMaterialName(-1), "");
}

TEST(AssetLists, LevelNamesAreReadOnceAndCached)
{
    Registry r;
    r.dir.write("named.qvl", "format flat\nlevel_name {The {Deep} Caves}\nvertices\n");
    r.dir.write("unnamed.qvl", "format flat\n");
    r.dir.write("last.qvl", "bonus 1\nlevel_name {At the End}");

    EXPECT_EQ(r.asset.getLevelName("named.qvl"), "The {Deep} Caves");
    EXPECT_EQ(r.asset.getLevelName("unnamed.qvl"), "");
    EXPECT_EQ(r.asset.getLevelName("last.qvl"), "At the End");  // no line break needed
    // Removing the files after the first read shows the names, including an empty one, are served
    // from the cache.
    std::remove(r.dir.file("named.qvl").c_str());
    std::remove(r.dir.file("unnamed.qvl").c_str());
    EXPECT_EQ(r.asset.getLevelName("named.qvl"), "The {Deep} Caves");
    EXPECT_EQ(r.asset.getLevelName("unnamed.qvl"), "");
    // An empty file name gives an empty level name.
    EXPECT_EQ(r.asset.getLevelName(""), "");

    {
        CaptureLog log;
        EXPECT_EQ(r.asset.getLevelName("later.qvl"), "");
        EXPECT_TRUE(log.has("Asset::getLevelNameFromLevelFile() - Cannot find file \"later.qvl\"\n"));
    }
    r.dir.write("later.qvl", "level_name {Found}\n");  // a miss is not cached
    EXPECT_EQ(r.asset.getLevelName("later.qvl"), "Found");
}

TEST(AssetLists, ShaderClockRunsFourPhases)
{
    Registry r;
    const float saved = gFrameTime;
    gFrameTime = 0.6f;
    r.asset.update();
    r.asset.update();
    gFrameTime = saved;
    // Two frames of 0.6 s make 1.2 s. The four clocks hold 1.2 scaled by 1, 0.1, 0.01 and 0.001,
    // and the first has wrapped from 1.2 to 0.2.
    EXPECT_NEAR(r.asset.mTimer[0], 0.2f, 1e-5f);
    EXPECT_NEAR(r.asset.mTimer[1], 0.12f, 1e-5f);
    EXPECT_NEAR(r.asset.mTimer[2], 0.012f, 1e-6f);
    EXPECT_NEAR(r.asset.mTimer[3], 0.0012f, 1e-7f);
    osg::Vec4f uniform;
    r.asset.mTimerUniform->get(uniform);
    // The shader uniform carries the same four values.
    EXPECT_EQ(uniform, r.asset.mTimer);
}

TEST(AssetLists, MissingListsLeaveTablesEmptyAndSayWhich)
{
    Registry r;
    // The levels list is read by the constructor, and the models and sounds lists by init.
    EXPECT_TRUE(r.constructionLog.has("Can't open file \"levels\""));
    CaptureLog log;
    r.asset.init();
    EXPECT_TRUE(log.has("Can't open file \"models\""));
    EXPECT_TRUE(log.has("Can't open file \"sounds\""));
    EXPECT_TRUE(r.asset.mLevels.empty());
    EXPECT_TRUE(r.asset.mSounds.empty());
    EXPECT_TRUE(r.asset.mMusic.empty());
    // The constructor's models, plus the icons init builds.
    EXPECT_EQ(r.asset.mModels.size(), 3u + Asset::NUM_ICONS);
}
