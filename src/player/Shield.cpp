/*
 * Builds and animates the shield bubble. The constructor scales the bubble model to the given
 * radius, sets up a blended, depth-sorted material and shader from the global asset store, and
 * leaves the bubble hidden at full energy. Each frame, update takes the power-up time as the level
 * while it runs and the energy otherwise. It hides the bubble when that level is empty. While the
 * owner shows it, update tints it, flickers it below the low mark, fades a hit flash and passes
 * the colour to a pooled light. The hum rises while shown and fades otherwise, through a looping
 * sound reached by the sound link.
 */
#include "player/Shield.h"

#include <algorithm>
#include <cstdlib>

#include <osg/BlendFunc>
#include <osg/Depth>

#include "assets/Asset.h"
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/Globals.h"
#include "player/PlayerLocal.h"

namespace
{
float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}
} // namespace

Shield::Shield(float radius)
    : mMaxEnergy(100.0f), mEnergy(100.0f), mPowerUpTime(0.0f), mLowMark(25.0f), mFlicker(0.0f), mAlpha(1.0f),
      mHitFlash(0.0f), mBubbleMaterial(new osg::Material), mVolume(0.0f)
{
    // The bubble model and the shader are children and attributes of this transform, so the radius
    // alone sets the bubble's size.
    setMatrix(osg::Matrix::scale(radius, radius, radius));
    osg::StateSet* ss = getOrCreateStateSet();
    ss->setAttributeAndModes(mBubbleMaterial.get(), osg::StateAttribute::ON);
    ss->setMode(GL_ALPHA_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderBinDetails(10, "DepthSortedBin");
    // Without the asset store the bubble has no model or shader, but energy, tint and hum still
    // run.
    if (gAsset)
    {
        addChild(gAsset->getModel("ownship_shield"));
        auto program = gAsset->mPrograms.find(Asset::PRG_SHIELD);
        if (program != gAsset->mPrograms.end())
            ss->setAttributeAndModes(program->second.get(), osg::StateAttribute::ON);
        if (gAsset->mPremultipliedBlendFunc.valid())
            ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(), osg::StateAttribute::ON);
        if (gAsset->mDepthNoWrite.valid())
            ss->setAttribute(gAsset->mDepthNoWrite.get());
    }
    setNodeMask(0);
    // Repeats the initializer values and also sets the low mark, here to 25.
    reset(100.0f);
}

Shield::~Shield() = default;

void Shield::reset(float value)
{
    mMaxEnergy = mEnergy = value;
    mPowerUpTime = 0.0f;
    mFlicker = 0.0f;
    mAlpha = 1.0f;
    mLowMark = value / 4.0f;
    mHitFlash = 0.0f;
    mVolume = 0.0f;
}

void Shield::update(const osg::Vec3f& position, const osg::Vec3f& velocity)
{
    const float dt = gFrameTime;
    const float level = mPowerUpTime > 0.0f ? mPowerUpTime : mEnergy;
    // An empty level hides the bubble even if the owner has shown it.
    if (level <= 0.0f)
    {
        setNodeMask(0);
        mFlicker = 0.0f;
        mAlpha = 1.0f;
        mHitFlash = 0.0f;
        // An empty shield stops humming like a hidden one.
        mVolume = std::max(0.0f, mVolume - 2.0f * dt);
    }
    else if (getNodeMask() != 0)
    {
        // The hum rises at 3 per second up to 0.3: at dt 0.0167 that is 0.05 a frame, so full in
        // about 0.1 s.
        mVolume = std::min(0.3f, mVolume + 3.0f * dt);
        osg::Vec4f c(0.5f, 0.5f, 1.0f, 1.0f);
        if (mLowMark > level)
        {
            // Running low: the bubble flickers reddish and the hum wavers.
            mFlicker = std::min(std::max(mFlicker + 16.0f * dt * random01() - 8.0f * dt, 0.0f), 0.5f);
            c.r() += mFlicker;
            c.b() -= mFlicker;
            mAlpha = std::min(std::max(mAlpha + 16.0f * dt * random01() - 8.0f * dt, 0.4f), 1.0f);
            c.a() = mAlpha;
            // Scaling by alpha (0.4..1) each frame pulls the hum down, and the next frame adds
            // 3·dt back, so it wavers.
            mVolume *= mAlpha;
        }
        if (mHitFlash > 0.0f)
        {
            // A flash of h forces red to at least h and blue to at most 1 − 0.5h. With h = 1 that
            // gives (1, 0.5, 0.5). It loses 1 per second, so a flash of 1 lasts one second.
            const float h = mHitFlash;
            c.r() = std::max(c.r(), h);
            c.b() = std::min(c.b(), 1.0f - 0.5f * h);
            mHitFlash = h - dt;
        }
        mBubbleMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, c);
        updateLight(position, c);
    }
    else if (mVolume > 0.0f)
    {
        // A hidden shield fades at 2 per second, from 0.3 to silence in 0.15 s. Reaching zero
        // returns before the sound is touched.
        mVolume -= 2.0f * dt;
        if (mVolume < 0.0f)
        {
            mVolume = 0.0f;
            return;
        }
    }

    if (!(mVolume > 0.0f))
        return;
    // The first peer of the link is the sound already playing. Starting one through playAndConnect
    // links it, so later frames update it instead of starting another.
    const std::vector<Connection*>& peers = mSoundLink.getPeers();
    if (!peers.empty() && peers[0])
    {
        Sound* sound = static_cast<Sound*>(peers[0]);
        sound->mVolume = mVolume;
        sound->mPosition = position;
        sound->mVelocity = velocity;
    }
    else if (gSoundManager)
    {
        gSoundManager->playAndConnect(&mSoundLink, "ownship_shield_stereo", mVolume, position, velocity, 175.0f,
                                      0.0f, -1);
    }
}

void Shield::updateLight(const osg::Vec3f& position, const osg::Vec4f& colour)
{
    // Refreshed only while the bubble shows; it is gone 0.15 s after that.
    const osg::Vec3f c(colour.r(), colour.g(), colour.b());
    // The light takes 0.7 of the bubble colour: the base (0.5, 0.5, 1) lights at (0.35, 0.35,
    // 0.7).
    player::refreshLight(mLightLink, osg::Vec4f(position, 40.0f), c * 0.7f, 0.15f, 1.0f / 0.15f);
}
