#pragma once
// One scene drawable that owns a fixed pool of 400 particles, steps them
// every frame in the play plane (ageing, motion, trails, force fields, terrain
// stops) and draws them as camera-facing quads of one texture atlas. Twenty
// of them are owned by the ParticleManager; the effect recipes live here too
// (ParticleSystem_effects.cpp) so that an effect fills the system it was
// handed. Nothing is allocated after the constructor.
#include <cstdint>
#include <vector>

#include <osg/BoundingBox>
#include <osg/Drawable>
#include <osg/Vec3f>
#include <osg/Vec4f>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Connection.h"

class Force;

// Colours shared by every subsystem that starts fires and plasma. The blue
// and green fires carry negative red: fire drifts toward defaultFireColor as
// it ages, so they start cold and burn out orange.
extern const osg::Vec4f defaultFireballColor;
extern const osg::Vec4f defaultFireColor;
extern const osg::Vec4f blueFireColor;
extern const osg::Vec4f greenFireColor;
extern const osg::Vec4f defaultPlasmaColor;

// One pool record; plain data, copied whole when records move.
struct Particle
{
    enum Kind : uint8_t
    {
        FIREBALL = 0,
        FIRE = 1,
        GLOWGOO = 2,
        GOO = 3,
        PLASMA = 4,
        SMOKE = 5,
        SPARK = 6,
        TWINKLE = 7,
    };

    enum Flag : uint16_t
    {
        EMIT_FIRE = 0x001,
        EMIT_SMOKE = 0x002,
        EMIT_FIREBALL = 0x004,
        EMIT_FLAME_PATH = 0x008,
        EMIT_GLOWGOO_PATH = 0x010,
        EMIT_GOO_PATH = 0x020,
        EMIT_PLASMA_PATH = 0x040,
        EMIT_SMOKE_PATH = 0x080,
        COLLIDE = 0x100,        // a terrain test is still due
        RANGE_LIMITED = 0x200,  // dies once it has travelled `range`
    };

    float totalLife;
    float life;
    float size;
    float angle;
    float range;
    // The size the growth rule approaches; for a trail carrier the same word
    // is its trail accumulator.
    float targetSize;
    float param;
    osg::Vec4f color;
    osg::Vec3f velocity;
    osg::Vec3f position;
    osg::Vec3f prevPosition;
    uint16_t flags;
    uint8_t kind;
    uint8_t phase;  // atlas variant 0..2, fixed per pool slot
};

class ParticleSystem : public osg::Drawable
{
public:
    static constexpr int kMaxParticles = 400;
    static constexpr int kFloatsPerVertex = 16;

    explicit ParticleSystem(unsigned index);

    osg::Object* cloneType() const override { return nullptr; }
    osg::Object* clone(const osg::CopyOp&) const override { return nullptr; }
    const char* libraryName() const override { return "qv"; }
    const char* className() const override { return "ParticleSystem"; }
    osg::BoundingBox computeBoundingBox() const override;
    void drawImplementation(osg::RenderInfo& renderInfo) const override;

    // --- spawners: the new particle's index, or -1 (nothing changed) when
    // the pool is full
    int fireballParticle(const float& life, const float& size, const osg::Vec3f& position,
                         const osg::Vec3f& velocity);
    int fireParticle(const float& life, const float& size, const osg::Vec3f& position, const osg::Vec3f& velocity,
                     const osg::Vec4f& color);
    int glowgooParticle(const float& life, const float& size, const osg::Vec3f& position,
                        const osg::Vec3f& velocity, const osg::Vec4f& color, const float& param);
    int gooParticle(const float& life, const float& size, const osg::Vec3f& position, const osg::Vec3f& velocity,
                    const osg::Vec4f& color, const float& param);
    int plasmaParticle(const float& life, const float& size, const osg::Vec3f& position,
                       const osg::Vec3f& velocity, const osg::Vec4f& color);
    int smokeParticle(const float& life, const float& size, const osg::Vec3f& position, const osg::Vec3f& velocity,
                      const osg::Vec4f& color);
    // Sparks test the terrain ahead once and vanish where they meet it.
    int sparkParticle(const float& life, const float& size, const osg::Vec3f& position, const osg::Vec3f& velocity,
                      const osg::Vec4f& color);
    int twinkleParticle(const float& life, const float& size, const osg::Vec3f& position,
                        const osg::Vec3f& velocity, const osg::Vec4f& color);
    // One short-lived trail puff of a xenoblast.
    int xenoblastPlasmaParticle(const osg::Vec3f& position, const float& scale);

    // --- effect recipes (ParticleSystem_effects.cpp): light, sounds, force,
    // then particles; a full pool ends a recipe where it stands
    void simpleExplosion(unsigned sparkCount, float spread, osg::Vec3f position, osg::Vec3f velocity);
    void fireBurst(osg::Vec3f position, float size);
    void fireBurstFromIonBolt(osg::Vec3f position, osg::Vec3f velocity, float size, osg::Vec4f color);
    void alienHit(float amount, osg::Vec3f position, osg::Vec3f velocity, osg::Vec3f direction);
    void bugHit(float amount, osg::Vec3f position, osg::Vec3f velocity, osg::Vec4f color, float param);
    void humanBurst(osg::Vec3f position, osg::Vec3f velocity);
    void plasmaBurst(osg::Vec3f position, osg::Vec4f color);
    void smokeBurst(osg::Vec3f position, float size, osg::Vec4f color);
    void sparkBurst(osg::Vec3f position, osg::Vec3f velocity, float count, osg::Vec4f color);
    // A disc of sparks across a barrier whose normal points along `angle`
    // (degrees about the view axis).
    void forceFieldBurst(osg::Vec3f position, osg::Vec4f color, const float& angle);
    void tokenBurst(osg::Vec3f position, osg::Vec3f velocity, osg::Vec4f color);

    // One frame: age, move, apply forces, emit trails, then sort and fill the
    // vertex array when on screen.
    void update();
    // Glow mode draws only the glowing kinds, with the unlit program.
    void enableGlow(bool on);
    // Fireballs, fire, glowgoo and plasma glow; goo, smoke and sparks do not.
    static bool isGlowingKind(int kind);
    // The one terrain test of a particle: marks it to die where it meets the
    // first surface facing it within 100 units.
    void collideOnce(const unsigned& index);
    // Empties the pool at once (records are not cleared).
    void clear() { mLast = -1; }

    int getNumParticles() const { return mLast + 1; }
    const Particle& getParticle(int i) const { return mParticles[i]; }
    Particle& getParticle(int i) { return mParticles[i]; }
    unsigned getNumRuns() const { return mNumRuns; }
    // Kind and particle count of a run of equal kinds in drawing order.
    const int* getRun(unsigned i) const { return &mRuns[2 * i]; }
    const float* getVertices() const { return mVertices.data(); }
    bool isOnScreen() const { return mOnScreen; }
    bool isGlowing() const { return mGlow; }

    unsigned mIndex;
    int mLast;  // index of the last live particle; -1 when empty
    // Sum of the lit factors of the particles filled in this update; the
    // light selection keeps a system whose sum is 0 or less unlit.
    float mLitWeight;
    // Links to the force fields acting on this system (three at most).
    Connection mConnection;

protected:
    ~ParticleSystem() override;

private:
    // Claims the next slot for a spawner; -1 when full.
    int claim(const float& life, const osg::Vec3f& position, const osg::Vec3f& velocity, uint8_t kind);
    void kill(int& i);
    void ageParticle(Particle& p, const osg::Vec3f& up, const osg::Vec3f& dv, float dt);
    void applyForces();
    void emitTrails(int i, float dt);
    // ParticleSystem_draw.cpp
    void sortBackToFront();
    void fillVertices(float dt);

    Particle mParticles[kMaxParticles];
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mIntersector;
    osg::ref_ptr<osgUtil::IntersectionVisitor> mIntersectionVisitor;
    osg::BoundingBox mBox;  // the particles' box, widened by 5
    bool mGlow;
    bool mOnScreen;
    std::vector<float> mVertices;  // kMaxParticles x 4 vertices x kFloatsPerVertex, sized once
    std::vector<int> mRuns;        // (kind, count) pairs, sized once
    unsigned mNumRuns;
};
