#include "world/SpiderLeg.h"

#include <algorithm>
#include <cmath>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "world/EnemyDamage.h"
#include "world/ThumperFoot.h"

osg::ref_ptr<osgUtil::IntersectorGroup> SpiderLeg::mIsectGroup;
osg::ref_ptr<osgUtil::LineSegmentIntersector> SpiderLeg::mLSI[2];

namespace
{
// A folded leg tucks its foot this far out from the hip; reaching out
// again it stretches this far before it swings for a new spot.
const float kRetracted = 2.0f;
const float kExtended = 7.0f;
// A planted foot drawn in closer than this under the hip (horizontally,
// squared) leaves the leg no room to bend: it swings.
const float kTooClose2 = 3.0f;

float clampUnit(float x)
{
    return std::clamp(x, -1.0f, 1.0f);
}
} // namespace

SpiderLeg::SpiderLeg(Entity* owner, osg::Vec3f hip, osg::Vec3f home, float stepRate, float upperLength,
                     float lowerLength, std::string upperModel, std::string lowerModel)
    : mOwner(owner), mHip(hip), mHome(home), mState(EXTENDING), mProgress(1.0f), mMaxDistance2(0.0f),
      mStepRate(stepRate), mRateFactor(1.0f), mUpperLength(upperLength), mLowerLength(lowerLength),
      mStepSound("firebug_step"), mStepVolume(0.1f), mLowerSegment(new osg::MatrixTransform)
{
    ThumperFoot::makeSearch(mIsectGroup, mLSI);
    // The foot may trail its home by two thirds of the leg's length.
    const float reach = (upperLength + lowerLength) * 0.666666f;
    mMaxDistance2 = reach * reach;
    if (gAsset)
    {
        addChild(gAsset->getModel(upperModel));
        mLowerSegment->addChild(gAsset->getModel(lowerModel));
    }
    addChild(mLowerSegment.get());
    setNodeMask(0x10000000);
    reset();
}

SpiderLeg::~SpiderLeg() = default;

void SpiderLeg::reset()
{
    // Reaching out from beside the hip toward home, already half to wholly
    // there, so the legs of one walker start out of step.
    mState = EXTENDING;
    mPosition = mHip * 1.5f;
    mTarget = mHome;
    mSurfaceVelocity.set(0.0f, 0.0f, 0.0f);
    mProgress = 1.0f - 0.5f * random01();
    mRateFactor = 0.75f + 0.5f * random01();
    transformLeg(ThumperFoot::ease(mPosition, mTarget, mProgress));
}

bool SpiderLeg::findTargetPos(osg::Matrixd& body, const osg::Vec3f& localVelocity)
{
    // Home, led by the distance the body covers during one swing.
    const osg::Vec3f c = localVelocity / (mStepRate * mRateFactor) + mHome;
    return ThumperFoot::searchLanding(mOwner, body, c, mIsectGroup.get(), mLSI, mTarget, mSurfaceVelocity);
}

osg::Vec3f SpiderLeg::outFromHip(float distance) const
{
    return mHip + unitOrSame(osg::Vec3f(mHip.x(), mHip.y(), 0.0f)) * distance;
}

bool SpiderLeg::glide(osg::Vec3f& foot)
{
    foot = mTarget;
    if (mProgress < 1.0f)
    {
        mProgress += gFrameTime;  // a whole move takes a second
        foot = ThumperFoot::ease(mPosition, mTarget, mProgress);
    }
    transformLeg(foot);
    return mProgress >= 1.0f;
}

bool SpiderLeg::update(osg::Matrixd& body, osg::Matrixf& bodyInverse, const osg::Vec3f& bodyVelocity)
{
    switch (mState)
    {
    case PLANTED:
    {
        // A planted foot rides along with the surface it stands on.
        mPosition += mSurfaceVelocity * gFrameTime;
        const osg::Vec3f local = mPosition * bodyInverse;
        transformLeg(local);
        const osg::Vec3f fromHip = local - mHip;
        const float across2 = fromHip.x() * fromHip.x() + fromHip.y() * fromHip.y();
        if ((mHome - local).length2() > mMaxDistance2 || across2 < kTooClose2)
        {
            mState = SWINGING;
            mProgress = 0.0f;
            return true;
        }
        return false;
    }
    case SWINGING:
    {
        if (mProgress <= 0.0f)
        {
            const osg::Vec3f v = osg::Matrixf::transform3x3(bodyVelocity - mSurfaceVelocity, bodyInverse);
            if (!findTargetPos(body, v))
            {
                // Nowhere to land: fold in from where the foot is, then reach
                // out and try again.
                mState = RETRACTING;
                mPosition = mPosition * bodyInverse;
                mTarget = outFromHip(kRetracted);
                transformLeg(mPosition);
                return false;
            }
        }
        mProgress += mStepRate * gFrameTime * mRateFactor;
        mTarget += mSurfaceVelocity * gFrameTime;
        transformLeg(ThumperFoot::lift(mPosition * bodyInverse, mTarget * bodyInverse, mProgress));
        if (mProgress >= 1.0f)
        {
            mState = PLANTED;
            mPosition = mTarget;
            ThumperFoot::playStep(mStepSound, mStepVolume, mPosition);
        }
        return false;
    }
    case RETRACTING:
    {
        osg::Vec3f foot;
        if (glide(foot))
        {
            mState = EXTENDING;
            mProgress = 0.0f;
            mPosition = foot;
            mTarget = outFromHip(kExtended);
        }
        return false;
    }
    default:
    {
        osg::Vec3f foot;
        if (!glide(foot))
            return false;
        // The swing starts from where the stretched foot is, in the world.
        mState = SWINGING;
        mProgress = 0.0f;
        mPosition = osg::Vec3d(foot) * body;
        return true;
    }
    }
}

void SpiderLeg::transformLeg(osg::Vec3f footPoint)
{
    const osg::Vec3f d = footPoint - mHip;
    const float distance = d.length();
    const float across = std::sqrt(d.x() * d.x() + d.y() * d.y());
    const float u = mUpperLength;
    const float l = mLowerLength;
    // The knee's inner angle by the law of cosines: pi when the leg is
    // straight, which it stays when the foot is out of reach.
    const float knee = std::acos(clampUnit((distance * distance - u * u - l * l) / (-2.0f * u * l)));
    // The hip lifts the upper segment above the line to the foot by the
    // angle the law of sines gives, on top of that line's angle from
    // straight down. asin only gives the acute angle; with a long lower
    // segment and the foot drawn in close, the hip's angle is obtuse and
    // the acute one would put the foot somewhere else. A foot at the hip
    // itself has no line to follow.
    float aboveLine = 0.0f;
    if (distance > 0.0f)
    {
        aboveLine = std::asin(clampUnit(std::sin(knee) * l / distance));
        if (l * l > u * u + distance * distance)
            aboveLine = static_cast<float>(osg::PI) - aboveLine;
    }
    const float pitch = aboveLine + std::atan2(across, mHip.z() - footPoint.z());
    const float yaw = std::atan2(-d.x(), d.y());
    setMatrix(osg::Matrix::rotate(pitch, osg::X_AXIS) * osg::Matrix::rotate(yaw, osg::Z_AXIS) *
              osg::Matrix::translate(mHip));
    mLowerSegment->setMatrix(osg::Matrix::rotate(knee - static_cast<float>(osg::PI), osg::X_AXIS) *
                             osg::Matrix::translate(0.0f, 0.0f, -u));
}
