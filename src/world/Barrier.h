#pragma once
// What the three switchable energy walls share: a flat field 50 units
// across and 1 thick, a collision box that other entities' own collision
// tests meet, a glowing model, and while on (and on screen) a light, a hum
// and sparkles; a burst of sparks and a sound when switched. Level events
// switch them through on, off and toggle; a field that is off leaves the
// active set, so it is neither drawn nor hit.
#include <osg/Geode>
#include <osg/Group>
#include <osg/Material>
#include <osg/Vec3f>
#include <osg/Vec4f>

#include "core/Connection.h"
#include "core/Entity.h"

class ParticleSystem;

class Barrier : public Entity
{
public:
    // --- Entity slots
    void reset() override;
    bool activate() override;
    bool deactivate() override;
    void on() override;
    void off() override;
    void toggle() override;
    void update() override;
    float getElasticity() override { return 1.0f; }

    // The direction across the field (its thickness), from the yaw.
    osg::Vec3f getAxis() const;

    float mSparkleCount;
    ParticleSystem* mSparkleSystem;
    Connection mLightLink;
    Connection mSoundLink;

    // Node masks of the parts: the collision box only collides, the field
    // model only glows.
    static const unsigned int kCollisionMask = 0x100000;
    static const unsigned int kFieldMask = 0x20000000;

protected:
    // The colours that tell the three kinds apart.
    struct Look
    {
        osg::Vec4f diffuse;  // of the field model's material
        osg::Vec3f light;    // of the light the field casts
        osg::Vec4f sparkle;  // of the switching burst and the sparkles
    };

    Barrier(const Look& look, unsigned int onMask);
    ~Barrier() override;

    // The burst of sparks of a switch.
    void burst();
    // The particle system of the sparkles, taken once.
    ParticleSystem* getSparkleSystem();
    // The light and the hum of a field on screen.
    void keepLightAndHum(float humVolume);
    // One point of the disc of radius 25 that the field fills, `t` units
    // off its plane.
    osg::Vec3f randomPointOfField(float t) const;
    // Emits the sparkles due this frame: ~100 a second that flash where
    // they appear, unless a kind moves them.
    virtual void emitSparkles();

    const Look mLook;
    const unsigned int mOnMask;
    osg::ref_ptr<osg::Geode> mCollisionGeode;
    osg::ref_ptr<osg::Group> mFieldGroup;
    osg::ref_ptr<osg::Material> mMaterial;
};
