/*
 * A transform that holds a billboarded flame quad. setIntensity moves the quad's far end each
 * frame and hides the quad when the flame is nearly out. spewSmoke turns the flame's world axis
 * into an exhaust velocity and emits puffs at an interval set by the intensity. It blends each
 * puff's velocity between the previous frame's exhaust and this frame's. The two methods share
 * mIntensity and mLastExhaust, which setIntensity clears when the flame goes out.
 */
#include "player/JetFire.h"

#include <algorithm>
#include <cstdlib>

#include <osg/Material>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "render/ParticleSystem.h"

namespace
{
float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}
} // namespace

JetFire::JetFire()
    : mVertices(new osg::Vec3Array(4)), mGeometry(new osg::Geometry), mBillboard(new osg::Billboard),
      mIntensity(0.0f), mFlameFlicker(1.0f), mSmokeTime(0.0f)
{
    (*mVertices)[0].set(-0.3f, 0.0f, -5.0f);
    (*mVertices)[1].set(0.3f, 0.0f, -5.0f);
    (*mVertices)[2].set(-0.3f, 0.0f, 0.0f);
    (*mVertices)[3].set(0.3f, 0.0f, 0.0f);
    osg::Vec2Array* tex = new osg::Vec2Array;
    tex->push_back(osg::Vec2(0.0f, 0.0f));
    tex->push_back(osg::Vec2(1.0f, 0.0f));
    tex->push_back(osg::Vec2(0.0f, 1.0f));
    tex->push_back(osg::Vec2(1.0f, 1.0f));
    mGeometry->setUseDisplayList(false);
    mGeometry->setUseVertexBufferObjects(false);
    mGeometry->setDataVariance(osg::Object::DYNAMIC);
    mGeometry->setVertexArray(mVertices.get());
    mGeometry->setTexCoordArray(0, tex);
    mGeometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));
    mBillboard->addDrawable(mGeometry.get());
    addChild(mBillboard.get());

    osg::StateSet* ss = mBillboard->getOrCreateStateSet();
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderBinDetails(10, "DepthSortedBin");
    osg::Material* material = new osg::Material;
    material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, 0.8f));
    material->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    ss->setAttributeAndModes(material, osg::StateAttribute::ON);
    if (gAsset)
    {
        if (gAsset->mDepthNoWrite.valid())
            ss->setAttribute(gAsset->mDepthNoWrite.get());
        if (gAsset->mBlendFunc.valid())
            ss->setAttributeAndModes(gAsset->mBlendFunc.get(), osg::StateAttribute::ON);
        auto texture = gAsset->mTextures.find(Asset::TEX_JETFIRE);
        if (texture != gAsset->mTextures.end())
            ss->setTextureAttributeAndModes(0, texture->second.get(), osg::StateAttribute::ON);
        auto program = gAsset->mPrograms.find(Asset::PRG_SIMPLE_MRT);
        if (program != gAsset->mPrograms.end())
            ss->setAttributeAndModes(program->second.get(), osg::StateAttribute::ON);
        gAsset->glow(getOrCreateStateSet(), true);
    }
    // Starts hidden.
    setIntensity(0.0f);
}

JetFire::~JetFire() = default;

void JetFire::setIntensity(float value)
{
    const float dt = gFrameTime;
    const float target = std::min(std::max(value, 0.0f), 1.0f);
    // Rises at once, dies away at 6 per second of its length.
    if (target >= mIntensity)
        mIntensity = target;
    else
        mIntensity *= std::max(0.0f, 1.0f - 6.0f * dt);
    // The flicker moves randomly by up to 3·dt either way each frame and stays between 0.8 and
    // 1.2.
    mFlameFlicker = std::min(std::max(mFlameFlicker - 3.0f * dt + 6.0f * dt * random01(), 0.8f), 1.2f);

    // Near zero the flame hides and forgets the last exhaust, so the first puffs of the next flare
    // blend from zero.
    if (mIntensity <= 0.01f)
    {
        mBillboard->setNodeMask(0);
        mLastExhaust.set(0.0f, 0.0f, 0.0f);
        return;
    }
    // At intensity 0.5 and flicker 1, the far end sits at z = -2.5 with a half-width of 0.15.
    const float k = mFlameFlicker * mIntensity;
    mBillboard->setNodeMask(0x30000000);
    (*mVertices)[0].set(-0.3f * k, 0.0f, -5.0f * k);
    (*mVertices)[1].set(0.3f * k, 0.0f, -5.0f * k);
    mVertices->dirty();
    mGeometry->dirtyBound();
    mBillboard->dirtyBound();
}

void JetFire::spewSmoke(osg::Vec3f ownerVelocity, const osg::Matrixf& ownerMatrix, float grey, ParticleSystem* system)
{
    const float dt = gFrameTime;
    // Puffs are spread over the frame by their age in it: no frame, no puffs.
    if (mIntensity <= 0.3f || !(dt > 0.0f) || !system)
        return;
    // The flame's local matrix times the owner's gives its world frame, and the z axis of that
    // frame is the flame's direction.
    const osg::Matrixf w = osg::Matrixf(getMatrix()) * ownerMatrix;
    const osg::Vec3f zW = osg::Matrixf::transform3x3(osg::Vec3f(0.0f, 0.0f, 1.0f), w);
    const osg::Vec3f nozzle = w.getTrans();
    // Exhaust leaves along -z at up to 50 units per second, on top of the owner's velocity.
    const osg::Vec3f e = ownerVelocity - zW * (50.0f * mIntensity);

    mSmokeTime += dt;
    // The interval is 0.005 s at full intensity and 0.012 s at the 0.3 cut-off.
    const float interval = (1.0f - mIntensity) * 0.01f + 0.005f;
    const osg::Vec4f colour(grey, grey, grey, 1.0f);
    // The loop stops once the remainder is at or below zero, and that remainder carries into the
    // next frame, so spacing stays even across frames.
    while (mSmokeTime > 0.0f)
    {
        mSmokeTime -= interval;
        const float tau = mSmokeTime;
        // tau is how far back in this frame the puff left. f near 1 means early in the frame, so
        // that puff's velocity leans toward the previous frame's exhaust.
        const float f = tau / dt;
        const osg::Vec3f v = e * (1.0f - f) + mLastExhaust * f;
        // One puff in eight lives long, and longer for darker smoke: 0.75 s at grey 1, 3 s at grey
        // 0.
        const float life = rand() % 8 == 0 ? 3.0f - 2.25f * grey : 0.3f;
        // Each puff is carried tau seconds along its own slowing velocity, less the owner's motion
        // over that time.
        const osg::Vec3f position = nozzle + (v * (1.0f - 0.75f * tau) - ownerVelocity) * tau;
        const osg::Vec3f jitter(6.0f * random01() - 3.0f, 6.0f * random01() - 3.0f, 6.0f * random01() - 3.0f);
        system->smokeParticle(life, 8.0f, position, v * (1.0f - 1.5f * tau) + jitter, colour);
    }
    mLastExhaust = e;
}
