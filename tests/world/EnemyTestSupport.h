#pragma once
// Helpers of the enemy tests: an empty level with a grid, the first view
// looking at a point, frame stepping as the world update does it, and
// stand-ins for ships and scenery.
#include <cstdlib>

#include "core/Supplier.h"
#include "world/WorldTestSupport.h"

// An empty level 2000 by 2000 around the origin, one player whose view
// looks at `look`, difficulty 1, 60 frames per second.
inline Game* enemyWorld(const osg::Vec3f& look = osg::Vec3f())
{
    Game* game = freshGame(1);
    game->buildGrid(-1000.0f, -1000.0f, 1000.0f, 1000.0f);
    game->mUberView[0]->mCameraTarget = look;
    srand(12345);
    return game;
}

// One frame of an entity as Game::update runs it.
inline void stepEntity(Entity* e)
{
    e->mPrevPos = e->mPos;
    e->update();
    if (e->isInPlay())
        gGame->regridEntity(e);
}

// Pooled enemy of a kind, placed and put into play.
template <class T>
T* placeEnemy(Asset::Id id, const osg::Vec3f& pos, float yaw = 0.0f)
{
    T* e = static_cast<T*>(Supplier::instance()->get(id));
    e->mPos = pos;
    e->mYaw = yaw;
    e->updateMatrix();
    gGame->addEntity(e);
    return e;
}

// A target in a ship's category (bit 0x1) with a solid body, in play.
inline osg::ref_ptr<TestEntity> placeShipStandIn(const osg::Vec3f& pos, unsigned int mask = 0x10000001)
{
    osg::ref_ptr<TestEntity> t = makeSolidEntity(Asset::NONE, mask, pos, osg::Vec3f(4, 4, 4));
    t->mMotionState = 0;
    gGame->addEntity(t.get());
    return t;
}

// Whether the entities' own collision tests answer: a segment through a box
// of terrain must hit it. The enemies' contact tests need them.
inline bool collisionsAnswer()
{
    osg::ref_ptr<osg::Geode> box = addTerrainBox(osg::Vec3f(0, 0, -5000), osg::Vec3f(10, 10, 10));
    osg::ref_ptr<TestEntity> probe = new TestEntity;
    osgUtil::LineSegmentIntersector::Intersection hit;
    const bool answered = probe->intersect(0x1000000, osg::Vec3f(0, 0, -4990), osg::Vec3f(0, 0, -5010), hit);
    gGame->getSceneRoot()->removeChild(box.get());
    return answered;
}
// Stops the test with a failure when they do not: lost collisions are a
// fault to see, not a reason to skip what depends on them.
#define QV_ASSERT_COLLISIONS()                                                                                         \
    ASSERT_TRUE(collisionsAnswer()) << "the entities' collision tests do not answer: "                                 \
                                       "a segment through terrain hit nothing"

// Objects of a kind currently handed out by the pools.
inline unsigned inUse(Asset::Id id)
{
    return Supplier::instance()->poolUsed(id);
}

// The most recently handed out object of a pool's kind that is in play.
template <class T>
T* newestInPlay(Asset::Id)
{
    osg::Group* active = gGame->getActiveGroup();
    for (unsigned i = active->getNumChildren(); i-- > 0;)
    {
        if (T* t = dynamic_cast<T*>(active->getChild(i)))
        {
            if (t->isInPlay())
                return t;
        }
    }
    return nullptr;
}
