// Entities entering and leaving the world, the activation queues, the
// per-frame update and the lookups by name.
#include "core/Game.h"

#include <algorithm>
#include <cstdlib>

#include <osg/ComputeBoundsVisitor>

#include "audio/SoundManager.h"
#include "core/Entity.h"
#include "core/EventManager.h"
#include "core/ForceManager.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "gui/GUI.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "render/LightManager.h"
#include "render/ParticleManager.h"
#include "render/UberView.h"
#include "world/ConveyorBeam.h"
#include "world/Obstacle.h"

namespace
{
// Level-event causes raised by the world.
const int kOnDestroy = 8;
const int kOnHumansGone = 2048;

// Kinds kept awake near a moving obstacle.
const unsigned int kObstacleNeighbourMask = 0xd6000;

template <class List>
void eraseReference(List& list, Entity* e)
{
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->get() == e)
        {
            list.erase(it);
            return;
        }
    }
}
} // namespace

void Game::raiseEvent(int cause, Entity* source)
{
    for (int bit = 0; bit < 16; ++bit)
    {
        if (cause == (1 << bit))
            ++mStats.eventsRaised[bit];
    }
    if (gEventManager)
        gEventManager->event(cause, source);
}

void Game::addEntity(Entity* e)
{
    if (!e)
        return;
    e->mFlags |= ENTITY_IN_PLAY;
    e->updateMatrix();
    mActiveGroup->addChild(e);
    switch (e->getType())
    {
    case Asset::CIRCLE:
    case Asset::SEGMENT: mShapes.push_back(e); break;
    case Asset::OBSTACLE: mObstacles.push_back(e); break;
    case Asset::CONVEYORBEAM: mConveyorBeams.push_back(e); break;
    default: break;
    }
    regridEntity(e);
}

void Game::removeEntity(Entity* e)
{
    // A second removal would raise on_destroy again and count a human twice;
    // with "on_destroy {x} remove {x}" in a level it would even loop for ever.
    if (!e || !e->isInPlay())
        return;
    mRemoveQueue.push_back(e);
    e->mFlags &= ~ENTITY_IN_PLAY;
    raiseEvent(kOnDestroy, e);
    if (e->getType() == Asset::HUMAN)
    {
        --mHumanCount;
        if (mHumanCount == 0)
            raiseEvent(kOnHumansGone, nullptr);
    }
}

bool Game::activateEntity(Entity* e)
{
    if (!e || !mInactiveGroup->containsNode(e))
        return false;
    e->mFlags |= ENTITY_ACTIVE;
    mActivateQueue.push_back(e);
    return true;
}

bool Game::deactivateEntity(Entity* e)
{
    if (!e || !mActiveGroup->containsNode(e))
        return false;
    e->mFlags &= ~ENTITY_ACTIVE;
    mDeactivateQueue.push_back(e);
    return true;
}

void Game::updateLights()
{
    for (DirLight& light : mDirLight)
    {
        if (light.fadeRemaining > 0)
        {
            light.fadeRemaining -= gFrameTime_ms;
            if (light.fadeRemaining < 1)
            {
                light.color = light.fadeTarget;
            }
            else
            {
                const float t = static_cast<float>(light.fadeRemaining) / static_cast<float>(light.fadeDuration);
                light.color = light.fadeTarget * (1.0f - t) + light.fadeStart * t;
            }
            light.colorUniform->set(light.color);
        }
        if (light.flickerAmount > 0.001f)
        {
            const float a = light.flickerAmount;
            const float b = light.flickerRate;
            const float r = static_cast<float>(rand()) * 4.656613e-10f;
            float f = light.flickerFactor + (r * 2.0f * b - b) * gFrameTime;
            f = std::max(1.0f - a, std::min(1.0f + a, f));
            light.flickerFactor = f;
            light.colorUniform->set(light.color * f);
        }
    }
}

void Game::processActivationQueues()
{
    for (Entity* e : mActivateQueue)
    {
        if (mInactiveGroup->containsNode(e) && mInactiveGroup->removeChild(e))
        {
            mActiveGroup->addChild(e);
            regridEntity(e);
        }
    }
    mActivateQueue.clear();

    for (Entity* e : mDeactivateQueue)
    {
        if (mActiveGroup->containsNode(e) && mActiveGroup->removeChild(e))
        {
            // Inactive entities live in no cell.
            if (e->mGridCell)
            {
                e->mGridCell->removeChild(e);
                e->mGridCell = nullptr;
            }
            mInactiveGroup->addChild(e);
        }
    }
    mDeactivateQueue.clear();
}

void Game::keepEntitiesNearMovingObstaclesAwake()
{
    for (const osg::ref_ptr<Entity>& entry : mObstacles)
    {
        Obstacle* obstacle = static_cast<Obstacle*>(entry.get());
        if (!obstacle->isFlagSet(ENTITY_ACTIVE) || !obstacle->hasMoved())
            continue;
        const osg::BoundingSphere& sphere = obstacle->getBound();
        osg::Vec3f centre = sphere.center();
        mNearby.clear();
        getNearestEntitiesWithinRange(mNearby, centre, sphere.radius(), kObstacleNeighbourMask, obstacle);
        if (mNearby.empty())
            continue;
        osg::ComputeBoundsVisitor bounds(osg::NodeVisitor::TRAVERSE_ACTIVE_CHILDREN);
        obstacle->accept(bounds);
        osg::BoundingBox box = bounds.getBoundingBox();
        box.xMin() -= 10.0f;
        box.yMin() -= 10.0f;
        box.zMin() -= 10.0f;
        box.xMax() += 10.0f;
        box.yMax() += 10.0f;
        box.zMax() += 10.0f;
        for (Entity* e : mNearby)
        {
            if (box.contains(e->mPos) && e->mOffScreenTimer < 0.5f)
                e->mOffScreenTimer = 0.5f;
        }
    }
}

void Game::updatePlayers()
{
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
    {
        Ownship* ship = mOwnship[i].get();
        PlayerState* ps = mUberView[i]->getPlayerState();
        if (mRespawnCountdown[i] > 0 && ps->mInGame)
        {
            mRespawnCountdown[i] -= gFrameTime_ms;
            if (mRespawnCountdown[i] < 1 && ship)
            {
                ship->preSpawn();
                ps->waitToLaunchShip();
            }
        }
        if (!ship)
            continue;
        mUberView[i]->update(ship->mPos + ship->getCameraOffset());
        if (gSoundManager)
            gSoundManager->setListenerAttributes(static_cast<int>(i),
                                                 osg::Vec3f(ship->mPos.x(), -1.0f, ship->mPos.z()), ship->mVel,
                                                 mUberView[i]->mUpAngle);
    }
}

void Game::updateManagers()
{
    if (gEventManager)
        gEventManager->update();
    if (gForceManager)
        gForceManager->update();
    if (gParticleManager)
        gParticleManager->update();
    LightManager::instance()->update();
}

void Game::update()
{
    // 1. fades and flicker of the directional lights
    updateLights();
    // 2-3. queued entities move between the active and inactive groups
    processActivationQueues();
    // 4. the ships' record of this frame's contact starts empty
    for (const osg::ref_ptr<Ownship>& ship : mOwnship)
    {
        if (ship.valid())
            ship->mTouchedEntity = nullptr;
    }
    // 5. conveyor beams push what lies in them
    for (const osg::ref_ptr<Entity>& beam : mConveyorBeams)
    {
        if (beam->isFlagSet(ENTITY_ACTIVE))
            static_cast<ConveyorBeam*>(beam.get())->influenceEntities();
    }
    // 6. entities beside a moving obstacle keep updating off screen
    keepEntitiesNearMovingObstaclesAwake();
    // 7. the entities themselves; ones added meanwhile wait for the next frame
    const unsigned int count = mActiveGroup->getNumChildren();
    for (unsigned int i = 0; i < count && i < mActiveGroup->getNumChildren(); ++i)
    {
        Entity* e = static_cast<Entity*>(mActiveGroup->getChild(i));
        e->mPrevPos = e->mPos;
        e->update();
        regridEntity(e);
        e->mRefVel.set(0.0f, 0.0f, 0.0f);
    }
    mStats.entitiesUpdated = count;
    // 8. removed entities leave the world and go back to their pools
    removeExpiredEntities();
    // 9. respawn countdowns, views and sound listeners
    updatePlayers();
    // 10. the managers, in this order
    updateManagers();
    // 11. the corner clocks follow the first player; once the level has ended
    // its time is already part of the game time
    if (gGUI && mNumPlayers > 0 && mUberView[0])
    {
        const PlayerState* ps = mUberView[0]->getPlayerState();
        if (ps)
            gGUI->setLevelAndGameTime(ps->mLevelTime, ps->mGameTime + (mLevelEnded ? 0.0 : ps->mLevelTime));
    }
}

void Game::removeExpiredEntities()
{
    // Indexing, not iterating: nothing here may append to the queue, but a
    // reference into it must not be held across calls into entities.
    for (size_t q = 0; q < mRemoveQueue.size(); ++q)
    {
        Entity* e = mRemoveQueue[q];
        switch (e->getType())
        {
        case Asset::CIRCLE:
        case Asset::SEGMENT:
        {
            auto it = std::find_if(mShapes.begin(), mShapes.end(),
                                   [e](const osg::ref_ptr<Entity>& s) { return s.get() == e; });
            // A shape queued twice is no longer listed the second time: the
            // spawn indices must not be touched with a missing index.
            if (it != mShapes.end())
            {
                const int index = static_cast<int>(it - mShapes.begin());
                mShapes.erase(it);
                mSpawnShapeIndices.erase(std::remove(mSpawnShapeIndices.begin(), mSpawnShapeIndices.end(), index),
                                         mSpawnShapeIndices.end());
                for (int& i : mSpawnShapeIndices)
                {
                    if (i > index)
                        --i;
                }
            }
            break;
        }
        case Asset::CONVEYORBEAM: eraseReference(mConveyorBeams, e); break;
        case Asset::OBSTACLE: eraseReference(mObstacles, e); break;
        default: break;
        }

        e->removeEmitters();
        // Pooled entities and ships are kept alive by their owners, but an
        // entity whose only references are its parents must survive leaving them.
        osg::ref_ptr<Entity> keep = e;
        mParentsCopy.clear();
        for (unsigned int i = 0; i < e->getNumParents(); ++i)
            mParentsCopy.push_back(e->getParent(i));
        for (osg::Node* parent : mParentsCopy)
            parent->asGroup()->removeChild(e);
        e->mGridCell = nullptr;

        // Ships belong to their player slot for the whole game.
        if (e->getType() != Asset::OWNSHIP)
            Supplier::instance()->release(e);
    }
    mRemoveQueue.clear();
}

void Game::resetEntities()
{
    for (Entity* e : mResetList)
        e->reset();
}

void Game::draw()
{
    // Every scene first: the software rasterizer fills one view's scene
    // while the next view is culled and sent, instead of waiting on each
    // view's small glow passes in between.
    const unsigned int views = std::min(mNumPlayers, 4u);
    for (unsigned int i = 0; i < views; ++i)
        mUberView[i]->cullAndDrawScene();
    for (unsigned int i = 0; i < views; ++i)
        mUberView[i]->drawGlowCompositeAndHUD();
}

bool Game::isThereAnEntityWithName(const std::string& name)
{
    for (unsigned int i = 0; i < mActiveGroup->getNumChildren(); ++i)
    {
        Entity* e = static_cast<Entity*>(mActiveGroup->getChild(i));
        if (e->isInPlay() && e->getName() == name)
            return true;
    }
    // Inactive entities count without the in-play test, so the last of a
    // name removed while inactive never raises on_destroy_all. Levels may
    // rely on that, so it stays.
    for (unsigned int i = 0; i < mInactiveGroup->getNumChildren(); ++i)
    {
        if (mInactiveGroup->getChild(i)->getName() == name)
            return true;
    }
    return false;
}

Entity* Game::getEntity(const std::string& name)
{
    for (unsigned int i = 0; i < mActiveGroup->getNumChildren(); ++i)
    {
        Entity* e = static_cast<Entity*>(mActiveGroup->getChild(i));
        if (e->getName() == name)
            return e;
    }
    return nullptr;
}

std::vector<Entity*> Game::getEntities(const std::string& name)
{
    std::vector<Entity*> found;
    for (osg::Group* group : {mActiveGroup.get(), mInactiveGroup.get()})
    {
        for (unsigned int i = 0; i < group->getNumChildren(); ++i)
        {
            Entity* e = static_cast<Entity*>(group->getChild(i));
            if (e->getName() == name)
                found.push_back(e);
        }
    }
    return found;
}
