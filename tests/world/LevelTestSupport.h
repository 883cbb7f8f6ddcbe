#pragma once
// Helpers of the level tests: a registry built without OpenGL, the GUI, a
// temporary directory that is both the data path and the configuration
// directory, and tiny level files written by the tests.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>

#include "assets/Asset.h"
#include "assets/AssetTestUtil.h"
#include "core/EventManager.h"
#include "core/Globals.h"
#include "core/Loader.h"
#include "gui/GUI.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "support/TempDir.h"
#include "world/WorldTestSupport.h"

// A tile model as the level format wants it: a top strip named
// "tangent_space_top" along local x -20..20 at z = 0 and a front face named
// "cross_section_front" down to the apex at z = -20.
inline osg::Node* makeTestTile()
{
    osg::Group* tile = new osg::Group;
    osg::Geode* top = new osg::Geode;
    top->setName("tangent_space_top");
    osg::Geometry* strip = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    v->push_back(osg::Vec3(-20, -20, 0));
    v->push_back(osg::Vec3(20, -20, 0));
    v->push_back(osg::Vec3(20, 100, 0));
    v->push_back(osg::Vec3(-20, 100, 0));
    strip->setVertexArray(v);
    strip->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    top->addDrawable(strip);
    osg::Geode* front = new osg::Geode;
    front->setName("cross_section_front");
    osg::Geometry* fan = new osg::Geometry;
    osg::Vec3Array* f = new osg::Vec3Array;
    f->push_back(osg::Vec3(-20, -20, 0));
    f->push_back(osg::Vec3(0, -20, -20));
    f->push_back(osg::Vec3(20, -20, 0));
    fan->setVertexArray(f);
    fan->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    front->addDrawable(fan);
    tile->addChild(top);
    tile->addChild(front);
    return tile;
}

// Every level test starts from an empty world of one player, with the data
// path and the configuration directory in a fresh temporary directory.
class LevelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        mPath.reset(new DataPath(mDir.path()));
        gConfigDir = mDir.path() + "/";
        if (!gAsset)
            gAsset = new Asset(Asset::NO_GL);
        gAsset->mModels["tile_test"] = makeTestTile();
        // A GUI of its own for every test: slots and progress start fresh.
        delete gGUI;
        gGUI = new GUI;
        gEventManager = EventManager::instance();
        freshGame(1);
        gGame->mDeathmatch = false;
    }

    void TearDown() override { mPath.reset(); }

    // The level list, as the "levels" file would give it.
    void setLevels(const std::string& list)
    {
        gAsset->mLevels.clear();
        std::istringstream in(list);
        gAsset->readLevelsList(in);
        gGUI->unlockLevel(0);
    }

    std::string writeLevel(const std::string& name, const std::string& text) { return mDir.write(name, text); }

    // Loads a level text straight through a Loader, as initLevel would.
    bool loadText(const std::string& text, Loader& loader)
    {
        return loader.load(writeLevel("test.qvl", text));
    }

    PlayerState* ps(unsigned int i) { return gGame->mUberView[i]->getPlayerState(); }
    Ownship* ship(unsigned int i) { return gGame->mOwnship[i].get(); }

    TempDir mDir;
    std::unique_ptr<DataPath> mPath;
};

// A small complete level: floor, start circle, exit circle with an
// optional target, a human and the given extra lines.
inline std::string smallLevel(const std::string& exitTarget = "", const std::string& extraEntities = "",
                              const std::string& events = "")
{
    return "level_name {Small}\n"
           "format flat\n"
           "vertices\n"
           "-200 0\n0 -100\n200 0\n"
           "tiles\n"
           "tile_test 0 1 2 0 0\n"
           "entities\n"
           "circle 1039 {start} -100 0 40 0 0 20 {}\n"
           "circle 2063 {exit} 100 0 40 0 0 15 {" +
           exitTarget + "}\n" + extraEntities + "events\n" + events;
}
