/*
 * Helpers in namespace player shared by the ship and its shots: a pooled light kept through a
 * Connection, a textured quad for light sprites, homing for shots, particle-system lookups and the
 * end of a damaged shot. Most reach global managers and skip their effect when one is absent.
 * refreshLight is meant to be called every frame, as each call resets the light's lifetime, and
 * homeOnTarget keeps its target and timer in the caller's own fields.
 */
#include "player/PlayerLocal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <osg/Geometry>

#include "assets/Asset.h"
#include "core/Entity.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "audio/SoundManager.h"
#include "render/Light.h"
#include "render/LightManager.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"

namespace
{
// Named once: the sound lookup takes a std::string, and play must not allocate.
const std::string kShotHitSound("hit");
// The bounce reuses the ion bolt's firing sound.
const std::string kShotBounceSound("ionbolt_shoot");
} // namespace

namespace player
{
// Fills an empty link from the light manager, then sets position, range, colour, lifetime and fade
// on every call; returns null when the link still holds nothing or holds something other than a
// light.
qv::Light* refreshLight(Connection& link, const osg::Vec4f& positionAndRange, const osg::Vec3f& colour,
                        float lifetime, float fadeRate)
{
    if (!link.getFirstPeer())
        LightManager::instance()->getLight(&link);
    // Something other than a light on the link is left alone.
    qv::Light* light = dynamic_cast<qv::Light*>(link.getFirstPeer());
    if (!light)
        return nullptr;
    light->setPositionAndRange(positionAndRange);
    light->mColor = colour;
    light->mLifetime = lifetime;
    light->mFadeRate = fadeRate;
    return light;
}

osg::Geode* makeLightQuad()
{
    osg::Vec3Array* vertices = new osg::Vec3Array;
    osg::Vec2Array* tex = new osg::Vec2Array;
    // Two triangles covering a 2 × 2 square in the x-z plane, with texture coordinates mapping
    // -1..1 to 0..1.
    const float corner[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (const auto& c : corner)
    {
        vertices->push_back(osg::Vec3f(c[0], 0.0f, c[1]));
        tex->push_back(osg::Vec2f((c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f));
    }
    osg::Geometry* geometry = new osg::Geometry;
    geometry->setVertexArray(vertices);
    geometry->setTexCoordArray(0, tex);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 6));

    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(geometry);
    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->addUniform(new osg::Uniform("tex", 0));
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderBinDetails(31, "RenderBin");
    // Without assets, or with any entry missing, the quad is still built and only that piece of
    // state is left out.
    if (gAsset)
    {
        auto texture = gAsset->mTextures.find(Asset::TEX_LIGHT);
        if (texture != gAsset->mTextures.end())
            ss->setTextureAttributeAndModes(0, texture->second.get(), osg::StateAttribute::ON);
        auto program = gAsset->mPrograms.find(Asset::PRG_LIGHT);
        if (program != gAsset->mPrograms.end())
            ss->setAttributeAndModes(program->second.get(), osg::StateAttribute::ON);
        if (gAsset->mPremultipliedBlendFunc.valid())
            ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(), osg::StateAttribute::ON);
        if (gAsset->mDepthNoWrite.valid())
            ss->setAttribute(gAsset->mDepthNoWrite.get());
    }
    return geode;
}

void storePreviousMatrix(Entity* e)
{
    e->mPrevMatrix = e->getMatrix();
    e->mMotionState = 2;
}

void homeOnTarget(Entity* self, Entity*& target, float& retargetTimer, float rate, int targetMask)
{
    retargetTimer -= gFrameTime;
    // Retargets every 0.5 s, or at once when the target is gone or out of play.
    if (retargetTimer < 0.0f || !target || !target->isInPlay())
    {
        const float speed = self->mVel.length();
        osg::Vec3f direction = self->mVel;
        if (speed > 0.0f)
            direction /= speed;
        // Looks up to 80 ahead; speed / rate is the radius of the circle the shot turns on at full
        // rate, e.g. speed 40 at rate 2 gives 20.
        target = gGame ? gGame->getNearestEntityWithinRangeOutsideRadiusWithoutObstruction(
                             self->mPos, 80.0f, direction, speed / rate, targetMask, Asset::NONE, nullptr)
                       : nullptr;
        retargetTimer = 0.5f;
    }
    if (!target)
        return;

    const float desired = std::atan2(target->mPos.x() - self->mPos.x(), target->mPos.z() - self->mPos.z());
    const float current = std::atan2(self->mVel.x(), self->mVel.z());
    float a = desired - current;
    // Both angles lie in [-π, π], so one correction of 2π brings the difference back into [-π, π].
    if (a > osg::PIf)
        a -= 2.0f * osg::PIf;
    else if (a < -osg::PIf)
        a += 2.0f * osg::PIf;
    const float maxTurn = rate * gFrameTime;
    a = std::min(std::max(a, -maxTurn), maxTurn);
    const float c = std::cos(a), s = std::sin(a);
    const float x = self->mVel.x(), z = self->mVel.z();
    // Rotates the velocity by the clamped angle in the x-z plane, keeping its speed and zeroing y;
    // with velocity (0, 0, 1) and a = π/2 it becomes (1, 0, 0).
    self->mVel.set(x * c + z * s, 0.0f, z * c - x * s);
}

ParticleSystem* particleSystem(int index)
{
    return gParticleManager ? gParticleManager->getParticleSystem(index) : nullptr;
}

ParticleSystem* lastParticleSystem()
{
    if (!gParticleManager || gParticleManager->getNumSystems() == 0)
        return nullptr;
    // The last system, or null when the manager has none.
    return gParticleManager->getParticleSystem(static_cast<int>(gParticleManager->getNumSystems()) - 1);
}

void shotDamaged(Entity* shot, float amount, const osg::Vec4f& colour)
{
    shot->mHealth -= amount;
    // At or below zero health the shot bursts, plays the hit sound and is removed; otherwise it
    // only flashes at 0.6 of its colour and plays the bounce sound.
    if (shot->mHealth <= 0.0f)
    {
        if (ParticleSystem* system = particleSystem(-1))
            system->fireBurstFromIonBolt(shot->mPos, shot->mVel, 1.0f + 3.0f * random01(), colour);
        if (gSoundManager)
            gSoundManager->play(kShotHitSound, 0.4f, shot->mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
        gGame->removeEntity(shot);
        return;
    }
    const osg::Vec3f flash(colour.r() * 0.6f, colour.g() * 0.6f, colour.b() * 0.6f);
    LightManager::instance()->instantLight(osg::Vec4f(shot->mPos, 15.0f), flash, 0.25f, osg::Vec3f(), osg::Vec3f());
    if (gSoundManager)
        gSoundManager->play(kShotBounceSound, 0.2f, shot->mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
}
} // namespace player
