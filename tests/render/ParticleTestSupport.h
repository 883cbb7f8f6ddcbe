#pragma once
// Helpers of the particle tests: the Game with one player view looking at
// the origin (or far away), empty particle systems and free forces, and the
// sound record a named effect plays on.
#include <cstdlib>
#include <string>

#include "core/Game.h"
#include "player/PlayerTestSupport.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"
#include "render/UberView.h"
#include "world/WorldTestSupport.h"

// A cleared level at 60 frames per second; view 0 looks at `target`.
inline Game* particleGame(const osg::Vec3f& target = osg::Vec3f(0.0f, 0.0f, 0.0f))
{
    Game* game = freshGame(1);
    UberView* view = game->mUberView[0];
    view->setViewport(0, 0, 1024, 768);
    view->resetViewDepth();
    view->mCameraTarget = target;
    srand(12345);
    return game;
}

// Looks far away from the play area: nothing is on screen.
inline Game* offScreenGame() { return particleGame(osg::Vec3f(1e7f, 0.0f, 0.0f)); }

// A system of the manager, emptied.
inline ParticleSystem* emptySystem(int index = 0)
{
    ParticleSystem* ps = gParticleManager->getParticleSystem(index);
    ps->clear();
    return ps;
}

inline void fillSystem(ParticleSystem* ps)
{
    while (ps->smokeParticle(100.0f, 1.0f, osg::Vec3f(), osg::Vec3f(), osg::Vec4f(1, 1, 1, 1)) >= 0)
    {
    }
}

// The channel record on which a sound of that name (made known to `log`)
// was started, or null when it did not play.
inline Sound* soundPlaying(SoundLog& log, const std::string& name)
{
    const Mix_Chunk* chunk = gAsset->mSounds[name]->mChunks[0];
    const std::vector<FakeChannel>& channels = log.mixer()->mChannels;
    Sound* found = nullptr;
    for (size_t c = 0; c < channels.size(); ++c)
        if (channels[c].starts > 0 && channels[c].chunk == chunk)
            found = &gSoundManager->mSounds[c];
    return found;
}
