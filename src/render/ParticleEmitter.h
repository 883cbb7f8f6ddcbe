#pragma once
// A pooled entity that keeps a fire burning: while on screen it emits
// particles into one system, keeps an owned point light and a looping sound
// at its place, and follows whatever it is attached to. It lives in its
// owner's emitter group and works in world coordinates taken from its node
// path, because it may sit deep under moving transforms.
#include <osg/NodeVisitor>
#include <osg/Vec3f>

#include "core/Connection.h"
#include "core/Entity.h"

class ParticleSystem;

// Walks upward from a node and collects the paths that end at the halting
// node or at a node without parents.
class CollectParentPaths : public osg::NodeVisitor
{
public:
    explicit CollectParentPaths(const osg::Node* haltingNode)
        : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_PARENTS), mHaltingNode(haltingNode)
    {
        // A hidden ancestor (an entity testing its own collisions) is still
        // part of the path.
        setNodeMaskOverride(0xffffffff);
    }

    void apply(osg::Node& node) override;

    const osg::Node* mHaltingNode;
    osg::NodePathList mNodePaths;
};

class ParticleEmitter : public Entity
{
public:
    // What burns: 0 bug, 1 alien sparks, 2 human, 3 wreckage, 4 wood, 5 the
    // lingering fire of an explosion.
    enum Kind
    {
        BURNING_BUG = 0,
        ALIEN_SPARKS = 1,
        BURNING_HUMAN = 2,
        BURNING_WRECKAGE = 3,
        BURNING_WOOD = 4,
        EXPLOSION = 5,
    };

    ParticleEmitter();

    // --- Entity slots
    Asset::Id getType() override { return Asset::PARTICLEEMITTER; }
    // A pooled emitter emits nothing until one of the set-ups has run.
    void reset() override;
    void update() override;

    // Position and velocity are in the parent's frame (usually zero: at the
    // owner). The emitter lives until its owner removes it.
    void init(int kind, osg::Vec3f position, osg::Vec3f velocity, float size);
    void makeNodePath();
    // A burning explosion: a spark burst, the booms, a swirl of force and
    // then fire, smoke and fireballs for a few seconds.
    void initAlienExplosion(osg::Vec3f position, osg::Vec3f velocity, float size);
    // A short purple burst that removes itself after one to two seconds.
    void initVacuBurstExplosion(osg::Vec3f position, osg::Vec3f velocity);
    // Strength of an alien's sparks, 0..1, set by its owner on every hit.
    void setIntensity(float intensity) { mIntensity = intensity; }

    int mKind;
    ParticleSystem* mParticleSystem;
    Connection mLightConnection;
    Connection mSoundConnection;
    Connection mForceConnection;
    float mSize;
    float mIntensity;
    float mAge;
    float mFlicker;
    float mEmitTimer, mSmokeTimer, mFireballTimer;
    float mSmokeLife;
    float mFireballTime;
    float mFireballLife;
    osg::Vec3f mUpVector;
    osg::Vec3f mFireballVelocity;
    osg::NodePath mNodePath;

protected:
    ~ParticleEmitter() override;

private:
    osg::Vec3f worldPosition() const;
    void setUpExplosionForces(const osg::Vec3f& w, float distanceAbove, float ringRadius, float ringStrength,
                              float spinRadius, float spinStrength, float duration, float waveRadius,
                              float waveStrength);
    void keepLightAndSound(const osg::Vec3f& w, const osg::Vec3f& v, float range, const osg::Vec3f& color,
                           float lifetime, float fadeRate, const char* sound, float volume);
};
