#include "render/LightCullCallback.h"

#include <osg/Geode>
#include <osg/StateSet>

#include "assets/Asset.h"
#include "render/Light.h"
#include "render/LightLocal.h"
#include "render/LightManager.h"
#include "render/ParticleSystem.h"

namespace
{
// Made once, so that removing a slot's uniforms allocates nothing.
const std::string kPositionNames[4] = {"wsLight0Position", "wsLight1Position", "wsLight2Position",
                                       "wsLight3Position"};
const std::string kColorNames[4] = {"light0Color", "light1Color", "light2Color", "light3Color"};

const float kReplaceFactor = 1.2f;

osg::Program* program(int key)
{
    if (!gAsset)
        return nullptr;
    // A missing key is entered with an empty slot, as every user of the table does.
    return gAsset->mPrograms[static_cast<Asset::OsgProgram>(key)].get();
}

void install(osg::Node* node, LightCullCallback::type_t type)
{
    if (!node)
        return;
    osg::ref_ptr<LightCullCallback> callback = new LightCullCallback(type);
    node->setCullCallback(callback.get());
    // The callback rewrites this state set during every cull: it must stay
    // the node's own (the optimiser shares only static state).
    osg::StateSet* ss = node->getOrCreateStateSet();
    ss->setDataVariance(osg::Object::DYNAMIC);
    if (osg::Program* p = program(callback->getProgramBase()))
        ss->setAttributeAndModes(p, osg::StateAttribute::ON);
}
} // namespace

LightCullCallback::LightCullCallback(type_t type)
    : mProgramBase(type == TERRAIN ? Asset::PRG_TERRAIN : type == ENTITY ? Asset::PRG_ENTITY : Asset::PRG_PARTICLE),
      mLastFrame(0), mCachedLights{nullptr, nullptr, nullptr, nullptr}
{
}

void LightCullCallback::setProgram(osg::StateSet* ss, int key)
{
    osg::Program* p = program(key);
    if (p)
        ss->setAttributeAndModes(p, osg::StateAttribute::ON);
}

void LightCullCallback::operator()(osg::Node* node, osg::NodeVisitor* nv)
{
    traverse(node, nv);
    const int m = gMaxLightsPerNode < 0 ? 0 : (gMaxLightsPerNode > 4 ? 4 : gMaxLightsPerNode);

    // The glow pass draws nodes on their unlit programs and leaves the
    // choice of lights alone.
    if (!gUseLightingCallbacks)
    {
        setProgram(node->getOrCreateStateSet(), mProgramBase - 1);
        return;
    }

    // A particle system without lit particles needs no lighting at all.
    if (mProgramBase == Asset::PRG_PARTICLE)
    {
        osg::Geode* geode = node->asGeode();
        ParticleSystem* ps = nullptr;
        if (geode && geode->getNumDrawables() > 0)
            ps = dynamic_cast<ParticleSystem*>(geode->getDrawable(0));
        if (ps && !(ps->mLitWeight > 0.0f))
        {
            setProgram(node->getOrCreateStateSet(), Asset::PRG_PARTICLE_UNLIT);
            return;
        }
    }

    const osg::BoundingSphere& bound = node->getBound();
    if (bound.radius() < 0.0f)
        return;
    LightManager::instance()->getBrightestLights(bound, node);

    if (mLastFrame + 1 == gFrameNumber && m > 0 && gBrightestLights[m - 1])
        merge(m);
    else
    {
        for (int k = 0; k < 4; ++k)
            mCachedLights[k] = k < m ? gBrightestLights[k] : nullptr;
    }
    mLastFrame = gFrameNumber;

    osg::StateSet* ss = node->getOrCreateStateSet();
    if (m <= 0 || !mCachedLights[0])
    {
        // The directional-only program ignores any uniforms left bound.
        setProgram(ss, mProgramBase);
        return;
    }
    for (int k = 0; k < m && mCachedLights[k]; ++k)
    {
        ss->addUniform(mCachedLights[k]->mPositionUniforms[k].get(), osg::StateAttribute::ON);
        ss->addUniform(mCachedLights[k]->mColorUniforms[k].get(), osg::StateAttribute::ON);
    }
    // The variant always evaluates m slots; empty ones fall back to the
    // scene's zero defaults once their uniforms are gone.
    setProgram(ss, mProgramBase + m);
    for (int k = m - 1; k >= 1 && !mCachedLights[k]; --k)
    {
        ss->removeUniform(kPositionNames[k]);
        ss->removeUniform(kColorNames[k]);
    }
}

void LightCullCallback::merge(int m)
{
    int n = 0;
    while (n < 4 && mCachedLights[n])
        ++n;

    // Lights that ran out leave their slots; the rest move down.
    for (int k = 0; k < n;)
    {
        if (mCachedLights[k]->mLifetime <= 0.0f)
        {
            for (int j = k; j < 3; ++j)
                mCachedLights[j] = mCachedLights[j + 1];
            mCachedLights[3] = nullptr;
            --n;
        }
        else
        {
            ++k;
        }
    }

    for (int j = m - 1; j >= 0; --j)
    {
        qv::Light* found = gBrightestLights[j];
        bool cached = false;
        for (int k = 0; k < n; ++k)
            cached = cached || mCachedLights[k] == found;
        if (cached)
            continue;
        if (n < m)
        {
            int at = 0;
            while (at < n && !(mCachedLights[at]->mScore > found->mScore))
                ++at;
            for (int k = n; k > at; --k)
                mCachedLights[k] = mCachedLights[k - 1];
            mCachedLights[at] = found;
            ++n;
            continue;
        }
        // Full: a newcomer must beat a cached light by the margin, and only
        // one light changes per frame.
        if (!(found->mScore > kReplaceFactor * mCachedLights[0]->mScore))
            continue;
        int p = 0;
        for (int k = m - 1; k >= 0; --k)
        {
            if (found->mScore > kReplaceFactor * mCachedLights[k]->mScore)
            {
                p = k;
                break;
            }
        }
        for (int k = 0; k < p; ++k)
            mCachedLights[k] = mCachedLights[k + 1];
        mCachedLights[p] = found;
        return;
    }
}

void setupTerrainLighting(osg::Node* node)
{
    install(node, LightCullCallback::TERRAIN);
}

void setupEntityLighting(osg::Node* node)
{
    install(node, LightCullCallback::ENTITY);
}

void setupParticleLighting(osg::Node* node)
{
    install(node, LightCullCallback::PARTICLE);
}
