#pragma once
// Helpers of the collision and scoring tests: an entity that records the
// damage it takes, boxes of terrain and of entities in the game's scene, and
// a level event that shows whether a cause was raised.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/ShapeDrawable>

#include "core/EventManager.h"
#include "core/Game.h"
#include "world/WorldTestSupport.h"

// An entity of a chosen kind that records every damage call and leaves
// play when its health runs out.
class DamageSpy : public TestEntity
{
public:
    struct Hit
    {
        float amount;
        osg::Vec3f position;
        Entity* source;
    };

    DamageSpy(Asset::Id type, unsigned int mask) : TestEntity(type, mask) {}

    void damage(float amount, osg::Vec3f position, osg::Vec3f, Entity* source) override
    {
        mHits.push_back({amount, position, source});
        mHealth -= amount;
        if (mHealth <= 0.0f && mDies && gGame)
            gGame->removeEntity(this);
    }

    float totalDamage() const
    {
        float sum = 0.0f;
        for (const Hit& h : mHits)
            sum += h.amount;
        return sum;
    }

    std::vector<Hit> mHits;
    bool mDies = true;
};

// A world of 1000 by 1000 around the origin, with its grid, one player and
// the level events cleared.
inline Game* collisionWorld(unsigned int players = 1)
{
    Game* game = freshGame(players);
    game->buildGrid(-500.0f, -500.0f, 500.0f, 500.0f);
    gEventManager = EventManager::instance();
    gEventManager->clear();
    return game;
}

// Gives an entity a solid box body of the given size about its origin.
inline void giveBox(Entity* e, const osg::Vec3f& size)
{
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3f(), size.x(), size.y(), size.z())));
    e->addChild(geode);
}

// A spy with a box body, placed and put into play.
inline osg::ref_ptr<DamageSpy> addSpy(Asset::Id type, unsigned int mask, const osg::Vec3f& pos,
                                      const osg::Vec3f& size)
{
    osg::ref_ptr<DamageSpy> e = new DamageSpy(type, mask);
    giveBox(e.get(), size);
    e->mPos = pos;
    e->mPrevPos = pos;
    gGame->addEntity(e.get());
    return e;
}

// A level event "<cause> {name} on {nobody}", so that raising the cause for
// the entity leaves one pending action.
inline void watchCause(const std::string& cause, const std::string& name)
{
    std::stringstream line(cause + " {" + name + "} on {nobody}");
    gEventManager->readEvent(line);
}
