/*
 * Drives one foot through a three-state cycle. RETURNING eases the foot back to its rest pose over
 * about a second and then looks for a landing spot. PLANTED holds it at a world position that
 * drifts with the surface under it until it trails its home by more than its reach. STEPPING
 * carries it along a lifted curve to the target and plays the step sound on landing. mPosition is
 * in world space while PLANTED or STEPPING and in body-local space while RETURNING, so every
 * change of state converts it. All feet share one visitor and one pair of segments for the landing
 * search.
 */
#include "world/ThumperFoot.h"

#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/Entity.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/utility.h"

// One intersector group and two segments shared by every foot; makeSearch builds them on the first
// construction only.
osg::ref_ptr<osgUtil::IntersectorGroup> ThumperFoot::mIsectGroup;
osg::ref_ptr<osgUtil::LineSegmentIntersector> ThumperFoot::mLSI[2];

namespace
{
// Ground a foot may land on: ships, enemies, barriers, obstacles, terrain.
const unsigned int kGroundMask = 0x1C5400F;
const float kTwoPi = 6.2831855f;

float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}

// Reused by every search; searches never overlap (main thread only).
osg::ref_ptr<osgUtil::IntersectionVisitor> gFootVisitor;
} // namespace

// Storing reach squared lets update compare it against length2 without a square root: a reach of 3
// becomes 9.
ThumperFoot::ThumperFoot(Entity* owner, osg::Vec3f rest, osg::Vec3f home, float stepRate, float reach,
                         std::string model)
    : mOwner(owner), mRestPosition(rest), mHome(home), mSpin(0.0f), mState(RETURNING), mPhase(PLANTED),
      mProgress(1.0f), mMaxDistance2(reach * reach), mStepRate(stepRate), mRateFactor(1.0f),
      mStepSound("thumper_step"), mStepVolume(0.2f)
{
    // Later feet find the group valid and return at once, so no foot replaces the segments another
    // is using.
    makeSearch(mIsectGroup, mLSI);
    if (gAsset)
        addChild(gAsset->getModel(model.empty() ? "thumper_foot" : model));
    setNodeMask(0x30000000);
    mSurfaceVelocity.set(0.0f, 0.0f, 0.0f);
    // reset overrides the initial state, progress and rate factor with the randomised start.
    reset();
}

ThumperFoot::~ThumperFoot() = default;

void ThumperFoot::reset()
{
    mState = RETURNING;
    mPhase = PLANTED;
    mPosition = mRestPosition;
    mSpin = 0.0f;
    // The first return is already half to wholly done, so the feet start
    // out of step with each other.
    mProgress = 1.0f - 0.5f * random01();
    // This factor scales both the step speed and the lead distance in findTargetPos, so each foot
    // differs in pace and stride.
    mRateFactor = 0.5f + random01();
    setMatrix(osg::Matrix::translate(mRestPosition));
}

// Example: a=0, b=0, c=1, d=0 gives k=-2 and 3t²-2t³, which is 0.5 at t=0.5 and 1 at t=1.
float ThumperFoot::interpolate(const float& a, const float& b, const float& c, const float& d, const float& t)
{
    const float k = 2.0f * (a - c) + b + d;
    return a + b * t + (d - 3.0f * k - b) * 0.5f * t * t + k * t * t * t;
}

void ThumperFoot::makeSearch(osg::ref_ptr<osgUtil::IntersectorGroup>& group,
                             osg::ref_ptr<osgUtil::LineSegmentIntersector> (&lsi)[2])
{
    // Returning here also skips the visitor check, since the first call already made it.
    if (group.valid())
        return;
    group = new osgUtil::IntersectorGroup;
    for (auto& segment : lsi)
    {
        segment = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        group->addIntersector(segment.get());
    }
    if (!gFootVisitor.valid())
        gFootVisitor = new osgUtil::IntersectionVisitor;
}

bool ThumperFoot::findTargetPos(osg::Matrixd& body, const osg::Vec3f& localVelocity)
{
    // Home, led by the distance the body covers during one step.
    const osg::Vec3f c = localVelocity / (mStepRate * mRateFactor) + mHome;
    return searchLanding(mOwner, body, c, mIsectGroup.get(), mLSI, mTarget, mSurfaceVelocity);
}

bool ThumperFoot::searchLanding(Entity* owner, const osg::Matrixd& body, const osg::Vec3f& c,
                                osgUtil::IntersectorGroup* group,
                                osg::ref_ptr<osgUtil::LineSegmentIntersector> (&lsi)[2], osg::Vec3f& target,
                                osg::Vec3f& surfaceVelocity)
{
    surfaceVelocity.set(0.0f, 0.0f, 0.0f);
    if (!gGame || !gGame->getSceneRoot())
        return false;
    lsi[0]->reset();
    // Segments are built in body-local space and taken to world space by post-multiplying by body;
    // this one spans 6 above to 6 below c.
    lsi[0]->setStart(osg::Vec3d(c + osg::Vec3f(0.0f, 0.0f, 6.0f)) * body);
    lsi[0]->setEnd(osg::Vec3d(c - osg::Vec3f(0.0f, 0.0f, 6.0f)) * body);
    // The second slants down and in toward the body's middle.
    lsi[1]->reset();
    lsi[1]->setStart(osg::Vec3d(c) * body);
    lsi[1]->setEnd(osg::Vec3d(c.x() * 0.5f, c.y() * 0.5f, c.z() - 8.0f) * body);

    // The visitor is shared, so state from the previous search must be cleared first.
    gFootVisitor->reset();
    gFootVisitor->setIntersector(group);
    gFootVisitor->setTraversalMask(kGroundMask);
    // The walker must not find its own body.
    const osg::Node::NodeMask ownerMask = owner ? owner->getNodeMask() : 0;
    if (owner)
        owner->setNodeMask(0);
    gGame->getSceneRoot()->accept(*gFootVisitor);
    if (owner)
        owner->setNodeMask(ownerMask);

    // The vertical segment wins whenever it hits; the slanting one is used only when it misses.
    // Each segment's intersections are sorted by distance from its start, so begin() is the
    // nearest hit.
    for (auto& segment : lsi)
    {
        if (!segment->containsIntersections())
            continue;
        const osgUtil::LineSegmentIntersector::Intersection& hit = *segment->getIntersections().begin();
        target = hit.getWorldIntersectPoint();
        // A hit on scenery leaves the zeroed velocity, so the foot stays still there.
        if (Entity* e = getHitEntity(hit.nodePath))
            surfaceVelocity = e->getPointVelocity(target);
        return true;
    }
    return false;
}

osg::Vec3f ThumperFoot::ease(const osg::Vec3f& a, const osg::Vec3f& b, float t)
{
    return osg::Vec3f(interpolate(a.x(), 0.0f, b.x(), 0.0f, t), interpolate(a.y(), 0.0f, b.y(), 0.0f, t),
                      interpolate(a.z(), 0.0f, b.z(), 0.0f, t));
}

osg::Vec3f ThumperFoot::lift(const osg::Vec3f& a, const osg::Vec3f& b, float t)
{
    osg::Vec3f p = ease(a, b, t);
    p.z() = interpolate(a.z(), 0.0f, b.z(), -15.0f, t);
    return p;
}

void ThumperFoot::playStep(const std::string& sound, float volume, const osg::Vec3f& at)
{
    if (gSoundManager)
        gSoundManager->play(sound, volume, at, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
}

void ThumperFoot::advanceSpin()
{
    mSpin += 3.0f * gFrameTime;
    // Keeps the spin within one turn at 3 radians per second.
    if (mSpin >= kTwoPi)
        mSpin -= kTwoPi;
}

bool ThumperFoot::update(osg::Matrixd& body, osg::Matrixf& bodyInverse, const osg::Vec3f& bodyVelocity)
{
    switch (mState)
    {
    case PLANTED:
    {
        mPhase = PLANTED;
        // A planted foot rides along with the surface it stands on.
        mPosition += mSurfaceVelocity * gFrameTime;
        const osg::Vec3f local = mPosition * bodyInverse;
        setMatrix(osg::Matrix::translate(local));
        // The foot is compared with home in body space, so a turning body also pulls the foot out
        // of reach.
        if ((mHome - local).length2() > mMaxDistance2)
        {
            mProgress = 0.0f;
            // transform3x3 drops the translation, so only the body's motion relative to the ground
            // is rotated into body axes.
            const osg::Vec3f v = osg::Matrixf::transform3x3(bodyVelocity - mSurfaceVelocity, bodyInverse);
            if (findTargetPos(body, v))
            {
                // The step starts from the planted world position.
                mState = STEPPING;
                return true;
            }
            // Nowhere to step: tuck in, starting from where the foot is.
            mState = RETURNING;
            // The return eases in body space, so the world position is converted before the state
            // takes effect.
            mPosition = mPosition * bodyInverse;
        }
        return false;
    }
    case STEPPING:
    {
        mProgress += mStepRate * gFrameTime * mRateFactor;
        mTarget += mSurfaceVelocity * gFrameTime;
        // Both ends go into body space every frame, so the arc follows the body as it moves.
        const osg::Vec3f p = lift(mPosition * bodyInverse, mTarget * bodyInverse, mProgress);
        advanceSpin();
        setMatrix(osg::Matrix::rotate(mSpin, osg::Z_AXIS) * osg::Matrix::translate(p));
        if (mProgress >= 1.0f)
        {
            mState = PLANTED;
            // The target is in world space, which is what PLANTED expects.
            mPosition = mTarget;
            playStep(mStepSound, mStepVolume, mPosition);
        }
        mPhase = STEPPING;
        return false;
    }
    default:
    {
        // Covers RETURNING and any other state value.
        osg::Vec3f p = mRestPosition;
        if (mProgress < 1.0f)
        {
            mProgress += gFrameTime;  // a full return takes a second
            p = ease(mPosition, mRestPosition, mProgress);
        }
        advanceSpin();
        setMatrix(osg::Matrix::rotate(mSpin, osg::Z_AXIS) * osg::Matrix::translate(p));
        mPhase = RETURNING;
        // Once at rest the foot retries the search every frame until one succeeds.
        if (mProgress >= 1.0f)
        {
            mPosition = mRestPosition;
            const osg::Vec3f v = osg::Matrixf::transform3x3(bodyVelocity, bodyInverse);
            if (findTargetPos(body, v))
            {
                mState = STEPPING;
                mProgress = 0.0f;
                // The step starts from where the foot is drawn, converted to world space.
                mPosition = osg::Vec3d(getMatrix().getTrans()) * body;
                return true;
            }
        }
        return false;
    }
    }
}
