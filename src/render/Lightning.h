#pragma once
// An electric bolt effect: a group holding the bolt drawable, a material
// whose brightness takes a random walk while the bolt is on, and one owned
// point light that follows the same brightness. Off (node mask 0) until
// init or on; an owner that keeps a bolt on for longer than a second calls
// on again.
#include <osg/Group>
#include <osg/Material>
#include <osg/Vec3f>
#include <osg/Vec4f>

#include "core/Connection.h"
#include "render/LightningDrawable.h"

class Lightning : public osg::Group
{
public:
    Lightning();

    // A fresh bolt from start to end, switched on, lit at
    // `lightPositionAndRange` (xyz position, w range).
    void init(osg::Vec3f start, osg::Vec3f startVelocity, float startWidth, osg::Vec3f end, osg::Vec3f endVelocity,
              float endWidth, osg::Vec3f side, osg::Vec4f lightPositionAndRange);
    void on();
    // Hides the bolt and lets its light go at the next light update.
    void off();
    // One frame: drift the points and flicker the material and light.
    void update();

    bool isOn() const { return getNodeMask() != 0; }
    LightningDrawable* getDrawable() const { return mDrawable.get(); }
    osg::Material* getMaterial() const { return mMaterial.get(); }
    float getIntensity() const { return mIntensity; }

    osg::Vec3f mEmissionColor;
    osg::Vec3f mLightColor;
    Connection mLightConnection;

protected:
    ~Lightning() override = default;

private:
    osg::ref_ptr<LightningDrawable> mDrawable;
    osg::ref_ptr<osg::Material> mMaterial;
    float mIntensity;
};
