// The shipped levels: each loads without a warning in every kind of game
// it is played in, has a start and an exit, says what it is, and names only
// vertices, lights, models, materials, textures, sounds and entities that
// exist. Over the set: every event and every kind of entity is used, two
// levels pull to a planet, one is a giant, and the terrain runs along the
// axes only where something was built.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include <osgDB/FileUtils>

#include "core/Supplier.h"
#include "core/utility.h"
#include "support/TestPaths.h"
#include "world/LevelTestSupport.h"

namespace
{
class ShippedLevels : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Held in the fixture so the data path lasts until the test ends; SetUp replaces it before
        // each test.
        mPath.reset(new DataPath(buildDataDir()));
        // Points the global config directory, with a trailing separator, at this fixture's own
        // temporary directory instead of a shared one.
        gConfigDir = mConfig.path() + "/";
        gAsset = new Asset(Asset::NO_GL);
        gAsset->init();
        gGUI = new GUI;
        gEventManager = EventManager::instance();
        // Every test starts with a one-player game; tests that load several levels or game kinds
        // call freshGame again before each load.
        freshGame(1);
    }

    // The level list and the tutorial.
    std::vector<std::string> levels() const
    {
        // A copy, so adding the tutorial leaves gAsset->mLevels untouched; the first test checks
        // that the list itself never names the tutorial.
        std::vector<std::string> all = gAsset->mLevels;
        all.push_back("tutorial.qvl");
        return all;
    }

    // The directory that SetUp hands to gConfigDir.
    TempDir mConfig;
    std::unique_ptr<DataPath> mPath;
};

// The lines of one section of a level file, and its header keys.
struct LevelText
{
    // Keyed by section word; a section that never appears has no entry, so the tests' sections.at
    // throws std::out_of_range and fails the test instead of passing on an empty section.
    std::map<std::string, std::vector<std::string>> sections;
    std::vector<std::string> keys;
};

// The section word lines themselves are dropped. Lines before the first section word go to keys,
// and so do lines starting with one of the five header words even inside a section. Every other
// line goes under the latest section word.
LevelText readLevelText(const std::string& file)
{
    LevelText text;
    // osgDB::findDataFile returns an empty string when nothing is found, so the stream fails and
    // the result has no keys and no sections.
    std::ifstream in(osgDB::findDataFile(file).c_str());
    std::string line, section;
    const std::set<std::string> sectionWords = {"vertices", "tiles", "decorations", "entities", "events"};
    while (readDataLine(in, line))
    {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (sectionWords.count(first))
            section = first;
        else if (section.empty() || first == "level_name" || first == "terrain_material" ||
                 first == "cross_section_texture" || first == "directional_light" || first == "format")
            text.keys.push_back(line);
        else
            text.sections[section].push_back(line);
    }
    return text;
}

// Splits on whitespace; an empty or blank text gives an empty vector.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}
} // namespace

// The level list needs at least ten entries and must not name the tutorial, which levels() adds;
// every name, tutorial included, has to resolve to a data file.
TEST_F(ShippedLevels, TheListNamesTenOrMoreLevelsButNotTheTutorial)
{
    ASSERT_GE(gAsset->mLevels.size(), 10u);
    EXPECT_EQ(gAsset->mLevels.end(), std::find(gAsset->mLevels.begin(), gAsset->mLevels.end(), "tutorial.qvl"));
    for (const std::string& level : levels())
        EXPECT_FALSE(osgDB::findDataFile(level).empty()) << level;
}

TEST_F(ShippedLevels, EveryLevelLoadsCleanlyWithAStartAndAnExit)
{
    struct Kind
    {
        const char* name;
        unsigned int players;
        bool deathmatch;
    } kinds[] = {{"single", 1, false}, {"co-operative", 2, false}, {"deathmatch", 4, true}};
    for (const std::string& level : levels())
    {
        for (const Kind& kind : kinds)
        {
            // The tutorial is checked only as a single-player game.
            if (level == "tutorial.qvl" && kind.players > 1)
                continue;
            SCOPED_TRACE(level + " " + kind.name);
            // The game is rebuilt for each kind, and the deathmatch flag is set after the rebuild
            // and before the load.
            freshGame(kind.players);
            gGame->mDeathmatch = kind.deathmatch;
            Loader loader;
            {
                // Scoped so the capture covers only the load.
                CaptureLog log;
                ASSERT_TRUE(loader.load(osgDB::findDataFile(level)));
                const std::string lines = log.text.str();
                // A load must log exactly one line. A warning adds another line and fails the
                // test, and the whole log is printed with the failure.
                EXPECT_EQ(1, std::count(lines.begin(), lines.end(), '\n')) << lines;
            }
            unsigned starts = 0, exits = 0, spawns = 0;
            for (const osg::ref_ptr<Entity>& shape : gGame->mShapes)
            {
                starts += shape->isFlagSet(SHAPE_START) ? 1 : 0;
                // An exit counts only while it is also active; a start needs no such flag.
                exits += shape->isFlagSet(SHAPE_EXIT) && shape->isFlagSet(ENTITY_ACTIVE) ? 1 : 0;
                spawns += shape->isFlagSet(SHAPE_START | SHAPE_CHECKPOINT) ? 1 : 0;
            }
            EXPECT_GE(starts, 1u);
            EXPECT_GE(exits, 1u);
            if (kind.deathmatch)
            {
                // Each of four players needs somewhere to appear, so starts and checkpoints
                // together must reach four.
                EXPECT_GE(spawns, 4u) << "a spawn point for each of four players";
            }
            // The loaded bounds must span a real width in both x and z.
            EXPECT_LT(loader.mMinX, loader.mMaxX);
            EXPECT_LT(loader.mMinZ, loader.mMaxZ);
        }
    }
}

TEST_F(ShippedLevels, EveryIndexAndNameIsInRange)
{
    for (const std::string& level : levels())
    {
        SCOPED_TRACE(level);
        const LevelText text = readLevelText(level);
        bool material = false, crossSection = false;
        for (const std::string& line : text.keys)
        {
            const std::vector<std::string> w = words(line);
            if (w[0] == "terrain_material")
            {
                ASSERT_EQ(2u, w.size());
                ASSERT_TRUE(gAsset->mMaterials.count(w[1])) << w[1];
                const Asset::GameMaterial& m = gAsset->mMaterials[w[1]];
                EXPECT_FALSE(osgDB::findDataFile(m.mFirstFile).empty()) << m.mFirstFile;
                EXPECT_FALSE(osgDB::findDataFile(m.mSecondFile).empty()) << m.mSecondFile;
                material = true;
            }
            else if (w[0] == "cross_section_texture")
            {
                ASSERT_EQ(2u, w.size());
                EXPECT_FALSE(osgDB::findDataFile(w[1]).empty()) << w[1];
                crossSection = true;
            }
            else if (w[0] == "directional_light")
            {
                // The first argument must be exactly the text 0 or 1.
                EXPECT_TRUE(w[1] == "0" || w[1] == "1") << line;
            }
        }
        EXPECT_TRUE(material);
        EXPECT_TRUE(crossSection);

        // A tile index i is valid when 0 <= i < vertices; three vertices allow 0, 1 and 2.
        const size_t vertices = text.sections.count("vertices") ? text.sections.at("vertices").size() : 0;
        ASSERT_GT(vertices, 2u);
        for (const std::string& line : text.sections.at("tiles"))
        {
            std::istringstream in(line);
            std::string model;
            // Starts at -1 because after a failed read the stream stops extracting. A line missing
            // its later indices keeps -1 for them and fails the range check.
            long long i0 = -1, i1 = -1, i2 = -1;
            in >> model >> i0 >> i1 >> i2;
            EXPECT_TRUE(gAsset->doesModelExist(model)) << line;
            for (long long i : {i0, i1, i2})
                EXPECT_TRUE(i >= 0 && i < static_cast<long long>(vertices)) << line;
        }

        // Collected from the entities section before the events are read, because event sources
        // and targets must name these entities.
        std::set<std::string> names;
        for (const std::string& line : text.sections.at("entities"))
        {
            std::stringstream in(line);
            std::string type, name;
            unsigned int flags;
            in >> type >> flags;
            readBetween(in, name, '{', '}');
            names.insert(name);
            const std::vector<std::string> w = words(line);
            if (type == "extra")
            {
                // For an extra, the model is the last word of the line; for an obstacle, it is the
                // thirteenth word.
                EXPECT_TRUE(gAsset->doesModelExist(w.back())) << line;
            }
            if (type == "obstacle")
            {
                EXPECT_TRUE(gAsset->doesModelExist(w[12])) << line;
            }
        }

        // Event names must name entities of the level, and sounds the registry.
        for (const std::string& line : text.sections.at("events"))
        {
            std::stringstream in(line);
            std::string cause, sources, action, targets;
            in >> cause;
            readBetween(in, sources, '{', '}');
            in >> action;
            const int code = EventManager::actionCode(action);
            int key = 0;
            // A KEY action carries a number before its target braces, so the number is read first
            // to keep the stream at the braces.
            if (code == EventManager::KEY)
                in >> key;
            readBetween(in, targets, '{', '}');
            // These two causes are not checked against entity names.
            if (cause != "on_first_launch" && cause != "on_humans_gone")
            {
                for (const std::string& s : words(sources))
                    EXPECT_TRUE(names.count(s)) << "source " << s << " in " << line;
            }
            // A PLAY target is looked up whole as one sound name, not split into words. MESSAGE,
            // COLOR and FLICKER targets are not entity names, so they are left unchecked.
            if (code == EventManager::PLAY)
                EXPECT_TRUE(gAsset->mSounds.count(targets)) << line;
            else if (code != EventManager::MESSAGE && code != EventManager::COLOR && code != EventManager::FLICKER)
            {
                for (const std::string& t : words(targets))
                    EXPECT_TRUE(names.count(t)) << "target " << t << " in " << line;
            }
        }
    }
}

TEST_F(ShippedLevels, TheSetUsesEveryEventAndGrowsToARadialGiant)
{
    // Distinct cause and action codes gathered across every level and the tutorial.
    std::set<int> causes, actions;
    float largest = 0.0f;
    int radial = 0;
    for (const std::string& level : levels())
    {
        const LevelText text = readLevelText(level);
        for (const std::string& line : text.sections.at("events"))
        {
            std::stringstream in(line);
            std::string cause, sources, action;
            in >> cause;
            readBetween(in, sources, '{', '}');
            in >> action;
            // No line may map to code 0, and exactly twelve distinct codes of each kind must
            // appear over the whole set.
            causes.insert(EventManager::causeCode(cause));
            actions.insert(EventManager::actionCode(action));
        }
        // Each load starts from a new one-player game.
        freshGame(1);
        Loader loader;
        ASSERT_TRUE(loader.load(osgDB::findDataFile(level)));
        // The larger of the x and z spans. A level 4200 by 3000 gives 4200, which passes the 4000
        // bound below.
        largest = std::max(largest, std::max(loader.mMaxX - loader.mMinX, loader.mMaxZ - loader.mMinZ));
        // Counts the levels that load with mGravityMode 1; at least two are needed.
        radial += gGame->mGravityMode == 1 ? 1 : 0;
    }
    EXPECT_EQ(12u, causes.size());
    EXPECT_EQ(12u, actions.size());
    EXPECT_EQ(0u, causes.count(0));
    EXPECT_EQ(0u, actions.count(0));
    EXPECT_GE(largest, 4000.0f);
    EXPECT_GE(radial, 2);
}

TEST_F(ShippedLevels, EveryLevelSaysWhatItIs)
{
    std::set<std::string> names;
    for (const std::string& level : levels())
    {
        SCOPED_TRACE(level);
        std::ifstream in(osgDB::findDataFile(level).c_str());
        std::string first;
        // The file must have a first line at all.
        ASSERT_TRUE(static_cast<bool>(std::getline(in, first)));
        // A sentence of its own on the first line, which the reader skips.
        const std::vector<std::string> w = words(first);
        ASSERT_GE(w.size(), 5u) << first;
        // Safe to call back() here, because the assertion above guarantees at least five words and
        // so a non-empty line.
        EXPECT_EQ('.', first.back()) << first;
        const std::set<std::string> keys = {"level_name", "bonus", "format", "terrain_material",
                                            "cross_section_texture", "gravity_accel", "ambient_light",
                                            "directional_light", "optional_tokens", "vertices"};
        // The first word must not be a header key, so the first line cannot be a setting that the
        // reader would skip.
        EXPECT_EQ(0u, keys.count(w[0])) << "the first line is a key: " << first;
        freshGame(1);
        Loader loader;
        ASSERT_TRUE(loader.load(osgDB::findDataFile(level)));
        EXPECT_FALSE(gGame->mLevelName.empty());
        // insert returns false in .second when the name is already taken, so two levels sharing a
        // name fail here.
        EXPECT_TRUE(names.insert(gGame->mLevelName).second) << gGame->mLevelName << " names two levels";
    }
}

// The share of tiles whose edge (vertex a to vertex b) lies within 5 degrees
// of horizontal or vertical: rock is ragged, and only built things (pads,
// door frames) run straight.
TEST_F(ShippedLevels, TheTerrainRunsStraightOnlyWhereSomethingWasBuilt)
{
    // Totals over all levels, checked against a looser bound at the end.
    size_t all = 0, straight = 0;
    for (const std::string& level : levels())
    {
        SCOPED_TRACE(level);
        const LevelText text = readLevelText(level);
        std::vector<osg::Vec2f> vertices;
        for (const std::string& line : text.sections.at("vertices"))
        {
            std::istringstream in(line);
            osg::Vec2f v;
            in >> v.x() >> v.y();
            vertices.push_back(v);
        }
        size_t tiles = 0, aligned = 0;
        for (const std::string& line : text.sections.at("tiles"))
        {
            std::istringstream in(line);
            std::string model;
            size_t a = 0, apex = 0, b = 0;
            in >> model >> a >> apex >> b;
            // vertices.at throws on an index past the end instead of reading out of bounds.
            const osg::Vec2f d = vertices.at(b) - vertices.at(a);
            // atan2 times 57.29578 gives -180 to 180 degrees, fabs folds that to 0 to 180, and
            // fmod 90 folds it to 0 to 90. An edge of (-10, 0.5) gives 177.14, then 87.14, which
            // counts as aligned. An edge of (1, 10) gives 84.29, which does not.
            const float degrees = std::fmod(std::fabs(std::atan2(d.y(), d.x())) * 57.29578f, 90.0f);
            ++tiles;
            aligned += (degrees <= 5.0f || degrees >= 85.0f) ? 1 : 0;
        }
        ASSERT_GT(tiles, 0u);
        bool flat = false;
        for (const std::string& key : text.keys)
            flat = flat || (words(key)[0] == "format" && words(key).size() > 1 && words(key)[1][0] == 'f');
        if (flat)
        {
            // A flat level may have at most half its tiles aligned; 10 tiles allow 5. Integer
            // products avoid division.
            EXPECT_LE(aligned * 2, tiles) << aligned << " of " << tiles << " tiles run along the axes";
        }
        all += tiles;
        straight += aligned;
    }
    // Over all levels together, at most a third may be aligned; 300 tiles allow 100.
    EXPECT_LE(straight * 3, all) << straight << " of " << all << " tiles run along the axes";
}

TEST_F(ShippedLevels, EveryKindOfEntityAppearsInTwoLevels)
{
    // Each kind a level line can place: a name in the registry's table whose
    // pool hands out an entity. Two are left out: the players' own ships,
    // which the game places, and the particle emitter, which a level line
    // accepts but which reads nothing and so emits nothing.
    std::map<std::string, int> levelsWith;
    for (const auto& entry : gAsset->mTypeNames.mForward)
    {
        // Only names whose pool hands out an entity enter the map.
        Entity* e = Supplier::instance()->get(entry.first);
        if (e && entry.second != "ownship" && entry.second != "particleemitter")
            levelsWith[entry.second] = 0;
        // Each entity is handed back at once, so this probe leaves the pools as it found them.
        Supplier::instance()->release(e);
    }
    // At least fourteen placeable kinds must be found, so an emptied type table cannot pass
    // vacuously.
    ASSERT_GE(levelsWith.size(), 14u);
    // Only the listed levels count; the tutorial is left out here.
    for (const std::string& level : gAsset->mLevels)
    {
        // A set per level, so a kind placed many times in one level counts once for it.
        std::set<std::string> kinds;
        const LevelText text = readLevelText(level);
        for (const std::string& line : text.sections.at("entities"))
            kinds.insert(words(line)[0]);
        for (const std::string& kind : kinds)
        {
            // Kinds outside the map, such as the player ships, are ignored.
            if (levelsWith.count(kind))
                ++levelsWith[kind];
        }
    }
    for (const auto& kind : levelsWith)
        EXPECT_GE(kind.second, 2) << kind.first;
}
