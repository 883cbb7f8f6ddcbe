/*
 * Animates a flare: setScale and setTargetScale choose a size, and update eases the scale toward
 * it each frame, adds flicker and writes the result into the transform. Every flare's transform
 * holds the same static geode, built by the first flare constructed. The node mask hides the flare
 * while its scale is zero.
 */
#include "gui/WidgetFlare.h"

#include <cstdlib>

#include <osg/Geometry>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "gui/Widget.h"

osg::ref_ptr<osg::Geode> WidgetFlare::mGeode;

namespace
{
float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}

osg::Geode* makeFlareGeode()
{
    osg::Geometry* g = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    // A 2 by 2 quad in the x-z plane, centred on the origin; update scales it to the flare's width
    // and thickness.
    v->push_back(osg::Vec3f(-1.0f, 0.0f, -1.0f));
    v->push_back(osg::Vec3f(1.0f, 0.0f, -1.0f));
    v->push_back(osg::Vec3f(1.0f, 0.0f, 1.0f));
    v->push_back(osg::Vec3f(-1.0f, 0.0f, 1.0f));
    osg::Vec2Array* t = new osg::Vec2Array;
    t->push_back(osg::Vec2f(0.0f, 0.0f));
    t->push_back(osg::Vec2f(1.0f, 0.0f));
    t->push_back(osg::Vec2f(1.0f, 1.0f));
    t->push_back(osg::Vec2f(0.0f, 1.0f));
    osg::Vec4Array* c = new osg::Vec4Array;
    c->push_back(osg::Vec4f(0.2f, 0.2f, 1.0f, 1.0f));
    g->setVertexArray(v);
    g->setTexCoordArray(0, t);
    g->setColorArray(c, osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));

    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(g);
    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->setRenderBinDetails(48, "RenderBin");
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->addUniform(new osg::Uniform("tex", 0));
    if (gAsset)
    {
        ss->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_LENS_FLARE].get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mAdditiveBlendFunc.get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mPrograms[Asset::PRG_GUI_FLARE].get(), osg::StateAttribute::ON);
    }
    return geode;
}
} // namespace

WidgetFlare::WidgetFlare() : mXform(new osg::MatrixTransform)
{
    if (!mGeode.valid())
        mGeode = makeFlareGeode();
    mXform->addChild(mGeode.get());
    // Hidden until a positive scale is set.
    mXform->setNodeMask(0);
}

void WidgetFlare::setScale(float v)
{
    mScale = v;
    mTargetScale = v;
    mXform->setNodeMask(v > 0.0f ? kWidgetDrawnMask : 0);
}

void WidgetFlare::setTargetScale(float v)
{
    mTargetScale = v;
    // Only showing is done here; hiding waits until update has shrunk the scale to zero.
    if (v > 0.0f)
        mXform->setNodeMask(kWidgetDrawnMask);
}

void WidgetFlare::update()
{
    const float dt = gFrameTime;
    if (mTargetScale <= 0.0f)
    {
        if (mScale <= 0.0f)
        {
            mXform->setNodeMask(0);
            return;
        }
        // Shrinking is linear at 1.5 per second, so a scale of 0.75 is gone in half a second.
        mScale -= 1.5f * dt;
        if (mScale < 0.0f)
            mScale = 0.0f;
    }
    else
    {
        // Growth is exponential: with dt 0.02 and target 1, a scale of 0 goes to 0.1, then 0.19.
        mScale += (mTargetScale - mScale) * 5.0f * dt;
    }

    // A random step between -2·dt and +2·dt for random01 values from 0 to 1, then held to 0.8–1.2.
    mFlicker += 4.0f * dt * random01() - 2.0f * dt;
    if (mFlicker < 0.8f)
        mFlicker = 0.8f;
    if (mFlicker > 1.2f)
        mFlicker = 1.2f;

    const float s = mFlicker * mScale;
    // With s = 1 the quad spans 2 units in x and 0.08 in z, centred on mPosition.
    mXform->setMatrix(osg::Matrix::scale(s, 2.0f, 0.04f * s) * osg::Matrix::translate(mPosition));
}
