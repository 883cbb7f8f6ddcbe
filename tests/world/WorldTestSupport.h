#pragma once
// Helpers of the world tests: a configurable entity and a Game singleton
// prepared as an empty, loaded level.
#include <functional>
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Shape>
#include <osg/ShapeDrawable>

#include "core/Entity.h"
#include "core/ForceManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/UberView.h"

// An entity of any kind whose update can be observed and scripted.
class TestEntity : public Entity
{
public:
    explicit TestEntity(Asset::Id type = Asset::NONE, unsigned int mask = 0x10004000) : mType(type)
    {
        setNodeMask(mask);
    }

    Asset::Id getType() override { return mType; }
    void update() override
    {
        ++mUpdates;
        if (mOnUpdate)
            mOnUpdate(this);
    }

    Asset::Id mType;
    int mUpdates = 0;
    std::function<void(TestEntity*)> mOnUpdate;
};

// Sets the frame clock to a rate in frames per second.
inline void setFrameRate(float fps)
{
    gFrameTime = 1.0f / fps;
    gFrameTime_ms = static_cast<int>(1000.0f / fps);
}

// The Game as after loading, with the previous test's level cleared:
// `players` players, difficulty 1, planar gravity, 60 frames per second and
// every view looking far away from the play area.
inline Game* freshGame(unsigned int players = 1)
{
    static bool loaded = false;
    gForceManager = ForceManager::instance();
    gGame = Game::instance();
    if (!loaded)
    {
        gGame->init();
        gGame->postInit();
        loaded = true;
    }
    gGame->clearLevel();
    gGame->mNumPlayers = players;
    gGame->mDifficulty = 1;
    gGame->mStats = Game::Stats();
    for (int i = 0; i < 4; ++i)
    {
        gGame->mRespawnCountdown[i] = 0;
        gGame->mUberView[i]->mCameraTarget.set(1e7f, 0.0f, 0.0f);
    }
    setFrameRate(60.0f);
    return gGame;
}

// A solid box of terrain (no entity) in the game's scene.
inline osg::Geode* addTerrainBox(const osg::Vec3f& centre, const osg::Vec3f& size)
{
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(centre, size.x(), size.y(), size.z())));
    geode->setNodeMask(0x11000000);
    gGame->getSceneRoot()->addChild(geode);
    return geode;
}

// An entity with a solid box body of the given size around its origin.
inline osg::ref_ptr<TestEntity> makeSolidEntity(Asset::Id type, unsigned int mask, const osg::Vec3f& pos,
                                               const osg::Vec3f& size)
{
    osg::ref_ptr<TestEntity> e = new TestEntity(type, mask);
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3f(), size.x(), size.y(), size.z())));
    e->addChild(geode);
    e->mPos = pos;
    return e;
}
