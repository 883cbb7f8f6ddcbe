/*
 * Holds the behaviour shared by all entities: building and resetting a pooled entity, reading and
 * writing its level line, turning position, yaw and roll into the node's matrix, and snapping to
 * the game plane. The constructor builds the emit-colour uniform and a hidden emitter group, then
 * runs baseReset. baseReset cuts every link of mConnection and returns each emitter to Supplier,
 * so a reused entity starts bare. The emit colour and the damage flash share one uniform, which
 * sits in the state set only while either of them needs it.
 */
#include "core/Entity.h"

#include <iostream>

#include "core/Game.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "core/utility.h"
#include "render/Light.h"
#include "render/LightCullCallback.h"
#include "render/LightManager.h"

// Shared by every entity and created by the first constructor that runs.
osg::ref_ptr<osgUtil::LineSegmentIntersector> Entity::mProjectileLSI;
osg::ref_ptr<osgUtil::LineSegmentIntersector> Entity::mIntersectLSI;
osg::ref_ptr<osgUtil::LineSegmentIntersector> Entity::mDamageFromSegmentLSI;

namespace
{
const osg::Vec4f kNoEmit(0.0f, 0.0f, 0.0f, 1.0f);
} // namespace

Entity::Entity()
    : mMotionState(1), mEmitColorSet(false), mEmitColor(kNoEmit), mDamageFlash(0.0f), mYaw(0.0f), mYawVel(0.0f),
      mRoll(0.0f), mRollVel(0.0f), mHealth(1.0f), mOffScreenTimer(-1.0f), mScoreValue(0), mFlags(0),
      mOnGamePlane(true), mOwner(this)
{
    mPrevMatrix.makeIdentity();
    mDiffMatrix.makeIdentity();
    // mIntersectLSI stands in for all three: they are only ever created together.
    if (!mIntersectLSI.valid())
    {
        mProjectileLSI = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mIntersectLSI = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mDamageFromSegmentLSI = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
    }
    mEmitColorUniform = new osg::Uniform("emitColor", kNoEmit);
    mEmitters = new osg::Group;
    // Mask 0 keeps the empty group out of every traversal; addEmitter shows it and removeEmitters
    // hides it again.
    mEmitters->setNodeMask(0);
    addChild(mEmitters.get());
    setupEntityLighting(this);
    // baseReset leaves mFlags alone, so this is where a new entity gets its only flag.
    mFlags = ENTITY_ROLLING;
    baseReset();
}

Entity::~Entity() = default;

void Entity::setName(const std::string& name)
{
    // Assigned in place: pooled entities are renamed at every hand-out, and
    // that must not allocate during play.
    osg::Node::DescriptionList& descriptions = getDescriptions();
    // Zero or several descriptions are replaced by exactly one; a single one has its string
    // overwritten in place.
    if (descriptions.size() != 1)
        descriptions.assign(1, name);
    else
        descriptions[0] = name;
    osg::MatrixTransform::setName(name);
}

bool Entity::writeSpecific(std::ofstream&)
{
    return true;
}

bool Entity::readSpecific(std::stringstream&)
{
    return true;
}

void Entity::reset()
{
}

bool Entity::activate()
{
    return gGame && gGame->activateEntity(this);
}

bool Entity::deactivate()
{
    return gGame && gGame->deactivateEntity(this);
}

void Entity::on()
{
}

void Entity::off()
{
}

void Entity::toggle()
{
}

void Entity::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

float Entity::getMass()
{
    return 1.0f;
}

float Entity::getElasticity()
{
    return 0.8f;
}

void Entity::baseReset()
{
    setName("");
    setMatrix(osg::Matrix::identity());
    mMotionState = 1;
    mPrevMatrix.makeIdentity();
    mDiffMatrix.makeIdentity();
    mPos.set(0.0f, 0.0f, 0.0f);
    mVel.set(0.0f, 0.0f, 0.0f);
    mRefVel.set(0.0f, 0.0f, 0.0f);
    setEmitColor(kNoEmit);
    mDamageFlash = 0.0f;
    mYaw = mYawVel = mRoll = mRollVel = 0.0f;
    mHealth = 1.0f;
    mOffScreenTimer = -1.0f;
    mScoreValue = 0;
    mOnGamePlane = true;
    // Frees whatever is linked through mConnection (a shadow light, for instance) before the
    // emitters go back to their pool.
    mConnection.disconnectAll();
    removeEmitters();
    mOwner = this;
}

bool Entity::read(std::stringstream& in)
{
    std::string name;
    readBetween(in, name, '{', '}');
    float x, y, z, yaw, roll;
    in >> x >> y >> z >> yaw >> roll;
    // Any unreadable number returns before anything is set, so the entity keeps its previous
    // state.
    if (in.fail() || in.bad())
        return false;
    setName(name);
    mPos.set(x, y, z);
    mYaw = yaw;
    mRoll = roll;
    readSpecific(in);
    updateMatrix();
    // A line with y = 0 leaves mOnGamePlane as it was, which is true after baseReset.
    if (y != 0.0f)
        mOnGamePlane = false;
    return true;
}

void Entity::write(std::ofstream& out)
{
    // Writes " {name} x y z yaw roll", the order read expects, before the class's own fields.
    out << " {" << getName() << "} " << mPos.x() << " " << mPos.y() << " " << mPos.z() << " " << mYaw << " "
        << mRoll;
    writeSpecific(out);
    out << "\n";
    out.flush();
}

void Entity::updateMatrix()
{
    // With OSG's row vectors, roll about Z is applied first and yaw about Y second; the
    // translation is set last.
    osg::Matrix m = osg::Matrix::rotate(osg::DegreesToRadians(double(mRoll)), osg::Z_AXIS) *
                    osg::Matrix::rotate(osg::DegreesToRadians(double(mYaw)), osg::Y_AXIS);
    m.setTrans(mPos);
    setMatrix(m);
}

void Entity::updateMatrixOnlyTranslate()
{
    osg::Matrix m = getMatrix();
    m.setTrans(mPos);
    setMatrix(m);
}

bool Entity::checkCrossingGamePlane()
{
    const float y = mPos.y();
    const float next = y + mVel.y() * gFrameTime;
    // Only a move that starts strictly off the plane counts. For example, y = 1 with a y velocity
    // of -30 and a frame of 0.05 gives next = -0.5, so the entity is snapped to y = 0. An entity
    // already at y = 0 never counts.
    if ((y > 0.0f && next <= 0.0f) || (y < 0.0f && next >= 0.0f))
    {
        mPos.y() = 0.0f;
        mVel.y() = 0.0f;
        mOnGamePlane = true;
        return true;
    }
    return false;
}

bool Entity::offScreenTooLongForUpdate(const float& radius)
{
    if (gGame && gGame->isOnScreen(mPos, radius))
    {
        mOffScreenTimer = 4.0f;
        return false;
    }
    // The timer starts at -1, so an entity that has never been on screen reports true at once; a
    // seen one gets 4 seconds.
    if (!(mOffScreenTimer > 0.0f))
        return true;
    mOffScreenTimer -= gFrameTime;
    return false;
}

bool Entity::hasEmitColorUniform() const
{
    const osg::StateSet* ss = getStateSet();
    return ss && ss->getUniform("emitColor") == mEmitColorUniform.get();
}

void Entity::setEmitColor(osg::Vec4f color)
{
    mEmitColor = color;
    mEmitColorUniform->set(color);
    // kNoEmit means no emission, so the uniform leaves the state set. Its value is still kept up
    // to date.
    if (color == kNoEmit)
    {
        mEmitColorSet = false;
        if (getStateSet())
            getStateSet()->removeUniform(mEmitColorUniform.get());
    }
    else
    {
        mEmitColorSet = true;
        if (!hasEmitColorUniform())
            getOrCreateStateSet()->addUniform(mEmitColorUniform.get());
    }
}

void Entity::damageFlash()
{
    mDamageFlash = 0.5f;
    // Adds 0.5 red on top of the base colour; the uniform is added even when no emit colour is
    // set.
    mEmitColorUniform->set(mEmitColor + osg::Vec4f(0.5f, 0.0f, 0.0f, 0.0f));
    if (!hasEmitColorUniform())
        getOrCreateStateSet()->addUniform(mEmitColorUniform.get());
}

void Entity::damageFlashDecay()
{
    // -1 is the resting value, so a flash that is over costs nothing.
    if (mDamageFlash <= -0.5f)
        return;
    // The flash decays at 3 per second: from 0.5 it takes about 0.17 s to reach zero. At f = 0.2
    // red rises by 0.2 and green and blue fall by 0.1.
    mDamageFlash -= 3.0f * gFrameTime;
    if (mDamageFlash > 0.0f)
    {
        const float f = mDamageFlash;
        mEmitColorUniform->set(mEmitColor + osg::Vec4f(f, -0.5f * f, -0.5f * f, 0.0f));
        return;
    }
    mDamageFlash = -1.0f;
    mEmitColorUniform->set(mEmitColor);
    if (!mEmitColorSet && getStateSet())
        getStateSet()->removeUniform(mEmitColorUniform.get());
}

void Entity::castShadow(const float& range)
{
    // The shadow is a dark pooled point light linked through mConnection;
    // nothing else may be linked there. A burning entity lights itself
    // instead.
    if (mEmitters->getNumChildren() > 0)
        return;
    // A light is only requested when nothing is linked yet; if none is handed out, the cast below
    // gives null.
    if (!mConnection.getFirstPeer())
        LightManager::instance()->getLight(&mConnection);
    qv::Light* light = dynamic_cast<qv::Light*>(mConnection.getFirstPeer());
    if (!light)
        return;
    // A shadow darkens what lies around the entity, not the entity itself.
    light->mUnlitNode = this;
    light->setPositionAndRange(osg::Vec4f(mPos, range));
    light->mColor = gGame ? gGame->mShadowColor : osg::Vec3f(0.0f, 0.0f, 0.0f);
    // Fade rate and lifetime are set again on every call.
    light->mFadeRate = 1.0f;
    light->mLifetime = 1.0f;
}

void Entity::addEmitter()
{
    Entity* emitter = Supplier::instance()->get(Asset::PARTICLEEMITTER);
    // An empty pool gives null, and then nothing is added.
    if (!emitter)
        return;
    mEmitters->addChild(emitter);
    mEmitters->setNodeMask(MASK_EMITTERS);
}

void Entity::removeEmitters()
{
    const unsigned int n = mEmitters->getNumChildren();
    if (n == 0)
        return;
    for (unsigned int i = 0; i < n; ++i)
        Supplier::instance()->release(static_cast<Entity*>(mEmitters->getChild(i)));
    mEmitters->removeChildren(0, n);
    mEmitters->setNodeMask(0);
}

void Entity::updateEmitters()
{
    for (unsigned int i = 0; i < mEmitters->getNumChildren(); ++i)
        static_cast<Entity*>(mEmitters->getChild(i))->update();
}

void Entity::positionLastEmitter(osg::Vec3f point)
{
    const unsigned int n = mEmitters->getNumChildren();
    if (n == 0)
        return;
    Entity* last = static_cast<Entity*>(mEmitters->getChild(n - 1));
    // Only an emitter that has not been placed yet sits at x = 0, z = 0.
    if (last->mPos.x() != 0.0f || last->mPos.z() != 0.0f)
        return;
    // The point is taken into the entity's local space and moved 0.5 farther from its centre. For
    // example, a local length of 2 becomes 2.5; a point at the centre stays there.
    const osg::Matrix inverse = osg::Matrix::inverse(getMatrix());
    osg::Vec3f local = point * inverse;
    const float len = local.length();
    if (len > 0.0f)
        local *= (len + 0.5f) / len;
    last->mPos = local;
    last->updateMatrix();
}
