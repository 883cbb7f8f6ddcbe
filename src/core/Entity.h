#pragma once
// Base class of every game object: the scene-graph node that places its
// model, with the common physical state, the flags set by level files and
// game logic, the emit-colour uniform, a Connection for owned effects and a
// child group of particle emitters. Pooled entities are never deleted during
// play; Supplier hands them out after baseReset and reset.
//
// Subclasses must not use OSG's META_Node macro: every entity reports the
// class name "e", which is how getHitEntity finds the entity behind a hit.
#include <fstream>
#include <sstream>
#include <string>

#include <osg/Group>
#include <osg/Matrixf>
#include <osg/MatrixTransform>
#include <osg/Uniform>
#include <osg/Vec3f>
#include <osg/Vec4f>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "assets/Asset.h"
#include "core/Connection.h"

// Flag bits of Entity::mFlags.
enum EntityFlag : unsigned int
{
    ENTITY_ACTIVE = 0x1,
    ENTITY_SINGLE = 0x2,
    ENTITY_COOP = 0x4,
    ENTITY_DEATHMATCH = 0x8,
    ENTITY_MOVABLE = 0x10,
    ENTITY_ROLLING = 0x20,
    SHAPE_SOLID = 0x100,
    SHAPE_CHECKPOINT = 0x200,
    SHAPE_START = 0x400,
    SHAPE_EXIT = 0x800,
    ENTITY_IN_PLAY = 0x10000000,
};

// Node-mask bits shared by the render passes.
enum NodeMaskBit : unsigned int
{
    MASK_SCENE_PASS = 0x10000000,
    MASK_GLOW_PASS = 0x20000000,
    MASK_EMITTERS = 0x40000000,
};

class Entity : public osg::MatrixTransform
{
public:
    Entity();

    const char* className() const override { return "e"; }
    const char* libraryName() const override { return "qv"; }
    // The name lives in the node's single description string (and in the
    // object name, so getName() reads the same text).
    void setName(const std::string& name) override;

    // --- identity and level data
    virtual Asset::Id getType() = 0;
    virtual bool writeSpecific(std::ofstream& out);
    virtual bool readSpecific(std::stringstream& in);
    virtual void reset();
    // --- activation and switching (level events reach these)
    virtual bool activate();
    virtual bool deactivate();
    virtual void on();
    virtual void off();
    virtual void toggle();
    // --- thinking
    virtual void update() = 0;
    virtual void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source);
    // --- physics
    virtual float getMass();
    virtual float getElasticity();
    // --- visuals
    virtual void updateMatrix();
    virtual void positionLastEmitter(osg::Vec3f point);

    // Common reset run by the constructor and by Supplier before reset();
    // mFlags is left alone.
    void baseReset();
    // Reads the common part of a level line (name, x, y, z, yaw, roll) and
    // the class's own fields; false (nothing changed) when the numbers fail.
    bool read(std::stringstream& in);
    void write(std::ofstream& out);
    void updateMatrixOnlyTranslate();
    // Puts the entity on y = 0 when this frame's move would cross it.
    bool checkCrossingGamePlane();
    // True once the entity has been off every view for its timer's worth.
    bool offScreenTooLongForUpdate(const float& radius);
    void setEmitColor(osg::Vec4f color);
    void damageFlash();
    void damageFlashDecay();
    // Keeps a dark pooled light under the entity as its shadow.
    void castShadow(const float& range);
    void addEmitter();
    void removeEmitters();
    void updateEmitters();

    // --- motion (Entity_motion.cpp)
    float drag(const float& k);
    float capSpeed(const float& max);
    float changeVelocityWithSpeedLimit(const osg::Vec3f& dv, const float& max);
    void updateAngle(float& angle, const float& rate);
    void updateAngleVelocityWithLimits(const float& angle, float& rate, float target, float maxRate,
                                       float maxAccel);
    float computeAccel(float d, float v, float t);
    const osg::Matrixf& getDiffMatrix();
    osg::Vec3f getPointDiff(const osg::Vec3f& p);
    osg::Vec3f getPointVelocity(const osg::Vec3f& p);
    // Velocity of a point carried by the entity: its own velocity plus the
    // yaw spin about the centre.
    osg::Vec3f getCarriedVelocity(const osg::Vec3f& p) const;

    float getStandardTimeBetweenXenoblasts();
    float getXenoblastSpeed();
    float getStandardTimeBetweenSeekers();
    float getStandardTimeBetweenSpits();
    float getStandardTimeBetweenVacuBursts();

    void applyImpulse(const osg::Vec3f& j);
    void applyForce(const osg::Vec3f& f);
    void applyForce(const osg::Vec3f& f, const osg::Vec3f& point);
    void applyForce(const osg::Vec3f& f, Entity* other);
    void applyForce(const osg::Vec3f& f, const osg::Vec3f& point, Entity* other);
    void bounceResponse(bool rolling, float e, const osg::Vec3f& n, const osg::Vec3f& contact,
                        const osg::Vec3f& dv);
    bool bounce(osg::Vec3f n, const osg::Vec3f& contact, Entity* other);

    // --- gravity at the entity's position
    osg::Vec3f getGravityAccel();
    osg::Vec3f getGravityUpVector();
    osg::Vec3f getCameraUpVector();
    float getGravityUpAngle();
    float getCameraUpAngle();

    // --- collisions and damage (Entity_collide.cpp)
    void damageIfExtant(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source);
    float collideDamageAmount(const float& speed);
    int collideProjectile(int mask, float damage);
    int collideVolume(int mask, osgUtil::IntersectorGroup* group);
    void damageFromSegment(int mask, const osg::Vec3f& start, const osg::Vec3f& end, float damage, float push);
    void repel(const float& range, const float& strength, const float& damage, Entity* source, int damageMask);
    void initAlienExplosionWithDebris(const float& size, Entity* source);
    void alienDamage(float amount, osg::Vec3f position);
    void alienHit(const float& strength, const osg::Vec3f& position, const osg::Vec3f& direction);
    void bugHit(const osg::Vec3f& position, const osg::Vec3f& direction, const osg::Vec4f& colour,
                const float& size, const float& strength, Entity* other);
    void glowBugHit(const osg::Vec3f& position, const osg::Vec3f& direction, const osg::Vec4f& colour,
                    const float& size, const float& strength, Entity* other);
    bool intersect(int mask, const osg::Vec3f& start, const osg::Vec3f& end,
                   osgUtil::LineSegmentIntersector::Intersection& hit);
    bool intersect(int mask, osgUtil::IntersectorGroup* group);
    bool intersectPosition(int mask, osgUtil::IntersectorGroup* group, osg::Vec3f& point);

    bool isFlagSet(unsigned int flag) const { return (mFlags & flag) != 0; }
    bool isInPlay() const { return (mFlags & ENTITY_IN_PLAY) != 0; }
    bool isMovable() const { return (mFlags & ENTITY_MOVABLE) != 0; }
    osg::Group* getEmitters() const { return mEmitters.get(); }
    bool hasEmitColorUniform() const;

    int mMotionState;
    osg::Matrixf mPrevMatrix;
    osg::Matrixf mDiffMatrix;
    osg::Vec3f mPos;
    osg::Vec3f mPrevPos;
    osg::Vec3f mVel;
    osg::Vec3f mRefVel;
    osg::ref_ptr<osg::Uniform> mEmitColorUniform;
    bool mEmitColorSet;
    osg::Vec4f mEmitColor;
    float mDamageFlash;
    float mYaw;
    float mYawVel;
    float mRoll;
    float mRollVel;
    float mHealth;
    float mOffScreenTimer;
    int mScoreValue;
    unsigned int mFlags;
    bool mOnGamePlane;
    Connection mConnection;
    osg::ref_ptr<osg::Group> mEmitters;
    Entity* mOwner;
    // The grid cell that holds this entity while it is active; kept by the
    // Game so that extra parents can never leave an entity in two cells.
    osg::Group* mGridCell = nullptr;

    static osg::ref_ptr<osgUtil::LineSegmentIntersector> mProjectileLSI;
    static osg::ref_ptr<osgUtil::LineSegmentIntersector> mIntersectLSI;
    static osg::ref_ptr<osgUtil::LineSegmentIntersector> mDamageFromSegmentLSI;

protected:
    ~Entity() override;
};
