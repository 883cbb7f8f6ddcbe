/*
 * Keeps a pool of point lights that only grows, each light's lens flare added under one flare
 * group, and a parallel active list whose first mNumActiveLights entries are in use. getLight
 * hands a free light to an owner's connection, update ages the active lights and removes expired
 * ones by swapping in the last entry, cullLights filters the active lights down to one view, and
 * getBrightestLights ranks those visible lights against one node's bound. The ranking is written
 * into the shared gBrightestLights array, so it must run after cullLights for the same view and
 * before the node reads it.
 */
#include "render/LightManager.h"

#include <osg/BlendFunc>
#include <osg/StateSet>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "render/Light.h"
#include "render/LightLocal.h"
#include "render/UberView.h"

// Clamped to 0..4 by the setter, and clamped again where it is read because any code can write
// this global directly.
int gMaxLightsPerNode = 3;
bool gUseLightingCallbacks = true;
qv::Light* gBrightestLights[4] = {nullptr, nullptr, nullptr, nullptr};
unsigned gFrameNumber = 0;

LightManager* LightManager::instance()
{
    // Created on the first call; C++ runs this initialisation once, even with several threads
    // calling.
    static LightManager* manager = new LightManager;
    return manager;
}

LightManager::LightManager() : mNumActiveLights(0), mFlareGroup(new osg::Group)
{
    // Flares add light over everything, after the scene, and never hide
    // behind terrain.
    osg::StateSet* ss = mFlareGroup->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    // Without assets the group gets no blend function, texture or program; depth test off,
    // blending on and bin 40 are still set.
    if (gAsset)
    {
        ss->setAttributeAndModes(gAsset->mAdditiveBlendFunc.get(), osg::StateAttribute::ON);
        ss->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_LENS_FLARE].get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mPrograms[Asset::PRG_LENS_FLARE].get(), osg::StateAttribute::ON);
    }
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderBinDetails(40, "RenderBin");
    // Room for a busy level, so that culling never allocates.
    mVisibleLights.reserve(4 * kPoolGrowth);
    // mVisibleLights already holds 4 * 64 = 256, so this first batch of 64 does not reserve again.
    addLights(kPoolGrowth);
}

LightManager::~LightManager()
{
    mFlareGroup = nullptr;
}

void LightManager::addLights(unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
    {
        qv::Light* light = new qv::Light;
        mLights.push_back(light);
        // A null slot per new light keeps the active list as long as the pool, so getLight can
        // write at index mNumActiveLights without growing it.
        mActiveLights.push_back(nullptr);
        mFlareGroup->addChild(light->mFlareTransform.get());
    }
    // The visible list can never need more entries than there are lights, so cullLights' push_back
    // does not reallocate.
    if (mVisibleLights.capacity() < mLights.size())
        mVisibleLights.reserve(mLights.size());
}

bool LightManager::getLight(Connection* owner)
{
    // Only lights outside the active list are handed out: an active light
    // with no lifetime left and no owner is still in the list until the next
    // update drops it, and handing it out again would list it twice.
    qv::Light* light = nullptr;
    for (qv::Light* candidate : mLights)
    {
        if (!candidate->mActive && candidate->mLifetime <= 0.0f && candidate->getPeers().empty())
        {
            light = candidate;
            break;
        }
    }
    if (!light)
    {
        // The first light of the new batch sits at the old pool size: with 64 busy lights, first
        // is 64 and the pool grows to 128.
        const size_t first = mLights.size();
        addLights(kPoolGrowth);
        light = mLights[first];
    }
    // The chosen light was not active, so fewer active lights than pooled lights exist and this
    // index is inside the list.
    mActiveLights[mNumActiveLights++] = light;
    light->mActive = true;
    light->reset();
    light->connect(owner);
    return true;
}

void LightManager::instantLight(const osg::Vec4f& positionAndRange, const osg::Vec3f& color, const float& lifetime,
                                const osg::Vec3f& flareColor, const osg::Vec3f& velocity)
{
    // A temporary owner: when it goes, the light is left to live out its
    // lifetime on its own.
    Connection owner;
    getLight(&owner);
    qv::Light* light = static_cast<qv::Light*>(owner.getFirstPeer());
    light->setPositionAndRange(positionAndRange);
    light->mVelocity = velocity;
    light->mColor = color;
    light->mLifetime = lifetime;
    // A lifetime of 2 gives a fade rate of 0.5; a lifetime of 0 or less keeps the rate left by
    // reset.
    if (lifetime > 0.0f)
        light->mFadeRate = 1.0f / lifetime;
    light->mFlareColor = flareColor;
}

void LightManager::update()
{
    ++gFrameNumber;
    unsigned i = 0;
    while (i < mNumActiveLights)
    {
        qv::Light* light = mActiveLights[i];
        light->update(gFrameTime);
        if (light->mLifetime <= 0.0f)
        {
            // The last light moves into this entry and is updated next.
            light->reset();
            light->mActive = false;
            // Order is not kept: with [A, B, C] and B expired at index 1, the list becomes [A, C]
            // and i stays 1, so C is still updated this pass.
            mActiveLights[i] = mActiveLights[mNumActiveLights - 1];
            mActiveLights[mNumActiveLights - 1] = nullptr;
            --mNumActiveLights;
        }
        else
        {
            ++i;
        }
    }
}

void LightManager::reset()
{
    for (unsigned i = 0; i < mNumActiveLights; ++i)
    {
        mActiveLights[i]->reset();
        mActiveLights[i]->mActive = false;
        mActiveLights[i] = nullptr;
    }
    mNumActiveLights = 0;
    // Also empties the visible list, so no node can be given a released light before the next
    // cullLights.
    mVisibleLights.clear();
}

void LightManager::cullLights(UberView* view)
{
    mVisibleLights.clear();
    for (unsigned i = 0; i < mNumActiveLights; ++i)
    {
        qv::Light* light = mActiveLights[i];
        const osg::Vec4f& p = light->mPosition;
        // The position's w is the range, used as the radius that must reach the screen.
        if (view->isOnScreen(osg::Vec3f(p.x(), p.y(), p.z()), p.w()))
            mVisibleLights.push_back(light);
    }
}

void LightManager::getBrightestLights(const osg::BoundingSphere& bound, const osg::Node* node)
{
    const int m = gMaxLightsPerNode < 0 ? 0 : (gMaxLightsPerNode > 4 ? 4 : gMaxLightsPerNode);
    float scores[4];
    // Only the first m slots are cleared and filled; with m of 0 the loop below still scores the
    // lights but ranks none.
    for (int k = 0; k < m; ++k)
    {
        scores[k] = kOutOfRangeScore;
        gBrightestLights[k] = nullptr;
    }
    int count = 0;
    const osg::Vec3f c = bound.center();
    const float r = bound.radius();

    for (qv::Light* light : mVisibleLights)
    {
        // This skip leaves the light's mScore at whatever an earlier call wrote.
        if (node && node == light->mUnlitNode)
            continue;
        const osg::Vec3f p(light->mPosition.x(), light->mPosition.y(), light->mPosition.z());
        const float range = light->mPosition.w();
        // Distance from the light to the surface of the bound, 0 inside it: a centre 10 away with
        // radius 4 gives 6.
        float d = (c - p).length() - r;
        if (d < 0.0f)
            d = 0.0f;
        // Written as a negated comparison so a range equal to the distance, or a NaN range, counts
        // as out of range.
        if (!(range > d))
        {
            light->mScore = kOutOfRangeScore;
            continue;
        }
        const float i = light->intensity();
        float b = i * light->mColor.y() + i * light->mColor.x() + i * light->mColor.z();
        // A darkening light counts half as much as a brightening one.
        if (b < 0.0f)
            b *= -0.5f;
        // The score falls linearly to 0 at the edge of the range: range 50, brightness 3 and
        // distance 10 give 0.5 * 50 * 3 * 0.8 = 60.
        const float score = 0.5f * range * b * ((range - d) / range);
        light->mScore = score;

        // Keep the candidates in ascending order, entry 0 the weakest.
        if (count < m)
        {
            // Goes past entries not greater than the new score, so ties land after equal ones:
            // scores [5, 9] and a new 7 become [5, 7, 9].
            int at = 0;
            while (at < count && !(scores[at] > score))
                ++at;
            for (int k = count; k > at; --k)
            {
                scores[k] = scores[k - 1];
                gBrightestLights[k] = gBrightestLights[k - 1];
            }
            scores[at] = score;
            gBrightestLights[at] = light;
            ++count;
        }
        else if (m > 0)
        {
            int j = -1;
            // When full, finds the highest slot whose score is below the new one; everything under
            // it moves down a slot and entry 0, the weakest, drops out. [5, 7, 9] and a new 8 give
            // j = 1 and then [7, 8, 9]; a new score not above entry 0 is skipped.
            for (int k = m - 1; k >= 0; --k)
            {
                if (scores[k] < score)
                {
                    j = k;
                    break;
                }
            }
            if (j < 0)
                continue;
            for (int k = 0; k < j; ++k)
            {
                scores[k] = scores[k + 1];
                gBrightestLights[k] = gBrightestLights[k + 1];
            }
            scores[j] = score;
            gBrightestLights[j] = light;
        }
    }
}

void LightManager::useCallbacks(bool on)
{
    gUseLightingCallbacks = on;
}

void LightManager::setMaxLightsPerNode(int n)
{
    // 7 becomes 4 and -1 becomes 0.
    gMaxLightsPerNode = n < 0 ? 0 : (n > 4 ? 4 : n);
}

int LightManager::getMaxLightsPerNode() const
{
    return gMaxLightsPerNode;
}
