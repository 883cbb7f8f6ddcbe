#pragma once
// Helpers of the weapon and pickup tests: a world with its grid, targets
// that record the damage they take, and the game loop's per-entity step.
#include <vector>

#include "player/PlayerTestSupport.h"
#include "world/WorldTestSupport.h"

// A solid box that keeps every blow it takes.
class Target : public TestEntity
{
public:
    Target(unsigned int mask, float size) : TestEntity(Asset::NONE, mask)
    {
        osg::Geode* geode = new osg::Geode;
        geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3f(), size, size, size)));
        addChild(geode);
        mOffScreenTimer = 4.0f;
    }

    void damage(float amount, osg::Vec3f, osg::Vec3f, Entity* source) override
    {
        mHits.push_back(amount);
        mLastSource = source;
    }

    std::vector<float> mHits;
    Entity* mLastSource = nullptr;
};

// An empty level of 2000 by 900 with its grid, at 60 frames a second.
inline Game* weaponsGame(unsigned int players = 1)
{
    Game* game = freshGame(players);
    game->buildGrid(0.0f, 0.0f, 2000.0f, 900.0f);
    return game;
}

inline osg::ref_ptr<Target> addTarget(const osg::Vec3f& pos, unsigned int mask, float size)
{
    osg::ref_ptr<Target> t = new Target(mask, size);
    t->mPos = pos;
    gGame->addEntity(t.get());
    return t;
}

// What Game::update does for one entity.
inline void step(Entity* e)
{
    e->mPrevPos = e->mPos;
    e->update();
}
