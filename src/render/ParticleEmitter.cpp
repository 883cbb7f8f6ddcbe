#include "render/ParticleEmitter.h"

ParticleEmitter::ParticleEmitter()
    : mKind(0), mParticleSystem(nullptr), mSize(1.0f), mIntensity(1.0f), mAge(0.0f), mFlicker(1.0f),
      mEmitTimer(0.0f), mSmokeTimer(0.0f), mFireballTimer(0.0f), mSmokeLife(0.0f), mFireballTime(0.0f),
      mFireballLife(0.0f)
{
    setNodeMask(MASK_EMITTERS);
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::update()
{
}

void ParticleEmitter::init(int kind, osg::Vec3f position, osg::Vec3f velocity, float size)
{
    mOffScreenTimer = -1.0f;
    mPos = position;
    mVel = velocity;
    updateMatrix();
    mKind = kind;
    mSize = size;
    mIntensity = 1.0f;
    mFlicker = 1.0f;
    mLightConnection.disconnectAll();
    mSoundConnection.disconnectAll();
    mForceConnection.disconnectAll();
    mEmitTimer = mSmokeTimer = mFireballTimer = 0.0f;
    mSmokeLife = mFireballTime = mFireballLife = 0.0f;
    makeNodePath();
}

void ParticleEmitter::makeNodePath()
{
}

void ParticleEmitter::initAlienExplosion(osg::Vec3f position, osg::Vec3f velocity, float size)
{
    init(5, position, velocity, size);
}

void ParticleEmitter::initVacuBurstExplosion(osg::Vec3f position, osg::Vec3f velocity)
{
    init(5, position, velocity, 1.0f);
}
