/*
 * Drives one player's camera and passes. update, called each frame, smooths the camera depth and
 * zoom towards values chosen from the player's multiplier and speed, recomputes the projection,
 * and turns the up angle towards the angle the game asks for. It then builds the view matrix and
 * writes it, its inverse and the view-space light directions into uniforms that the GeneralView
 * passes share. setViewport hands the rectangle to the general pass, the glow pass and the HUD,
 * and recomputes the projection for the new aspect. isOnScreen tests spheres against the footprint
 * that setProjectionMatrix and update leave in the fields.
 */
#include "render/UberView.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "core/Globals.h"
#include "player/PlayerState.h"
#include "render/GeneralView.h"
#include "render/GlowView.h"
#include "render/LightManager.h"
#include "render/RenderLocal.h"

namespace
{
const double kDegToRad = 0.017453292519943295;
const double kRadToDeg = 57.29577951308232;
} // namespace

UberView::UberView()
    : mAspectRatio(1.0f), mUpAngle(0.0f), mSnapUpAngle(false), mViewDepth(173.20508f), mZoomDepth(1.0f),
      mZoom(1.0f), mUpSin(0.0f), mUpCos(1.0f), mVisibleRadius(50.0f), mHalfWidthSine(1.0f),
      mHalfHeightSine(1.0f), mFovY(30.0f), mGeneralView(nullptr), mViewport{0.0f, 0.0f, 0.0f, 0.0f}
{
    // World-space directions of the two directional lights; update turns them into view space each
    // frame.
    mWsDirLightVec[0].set(1.0f, -1.0f, 1.0f);
    mWsDirLightVec[1].set(-1.0f, -1.0f, -1.0f);
    mVsDirLightVecUniform[0] = new osg::Uniform("vsDirLight0Vec", osg::Vec3f(0.0f, -1.0f, 0.0f));
    mVsDirLightVecUniform[1] = new osg::Uniform("vsDirLight1Vec", osg::Vec3f(0.0f, -1.0f, 0.0f));
    mViewMatrixUniform = new osg::Uniform(osg::Uniform::FLOAT_MAT4, "viewMatrix", 1);
    mInvViewMatrixUniform = new osg::Uniform(osg::Uniform::FLOAT_MAT4, "invViewMatrix", 1);
    mPlayerState = new PlayerState;
    // The HUD is drawn over the composited view: neither its scene view nor
    // its own camera may clear what is already there.
    mPlayerState->setClearMask(0);
    mHUDSceneView = createPassSceneView();

    mGeneralView = new GeneralView;
    // The uniform objects themselves are added, so each later set() call reaches the general
    // view's passes without being added again.
    mGeneralView->useMultipleRenderTargets(true);
    mGeneralView->addUniform(mViewMatrixUniform.get());
    mGeneralView->addUniform(mInvViewMatrixUniform.get());
    mGeneralView->addUniform(mVsDirLightVecUniform[0].get());
    mGeneralView->addUniform(mVsDirLightVecUniform[1].get());
    mHUDSceneView->setSceneData(mPlayerState.get());
}

UberView::~UberView()
{
    // The general view is owned through a raw pointer; the deleted copy operations ensure that
    // only one UberView deletes it.
    delete mGeneralView;
}

void UberView::setSceneData(osg::Node* root)
{
    mSceneData = root;
    mGeneralView->setSceneData(root);
}

void UberView::setViewport(float x, float y, float width, float height)
{
    mViewport[0] = x;
    mViewport[1] = y;
    mViewport[2] = width;
    mViewport[3] = height;
    mGeneralView->setViewport(x, y, width, height);
    mGeneralView->getGlowView()->setGlowViewport(x, y, width, height);
    // The HUD's own nested cameras fall back on this rectangle.
    mHUDSceneView->setViewport(x, y, width >= 1.0f ? width : 1.0f, height >= 1.0f ? height : 1.0f);
    // A degenerate rectangle keeps the last aspect rather than dividing by zero.
    if (height > 0.0f && width > 0.0f)
        mAspectRatio = width / height;
    setProjectionMatrix();
    // Arguments are left, right, bottom and top, truncated; for example, x 0 and width 640.5 give
    // a right edge of 640.
    mPlayerState->setDimensions(static_cast<int>(x), static_cast<int>(x + width), static_cast<int>(y),
                                static_cast<int>(y + height));
}

void UberView::setProjectionMatrix()
{
    const double a = mAspectRatio;
    const double D = mViewDepth;
    // s is the sine of the half-angle of the diagonal field, 30*zoom degrees. The next lines split
    // s between height and width by the aspect: height sine s/sqrt(a²+1), width sine
    // s*a/sqrt(a²+1).
    const double s = std::sin(60.0 * mZoom / 2.0 * kDegToRad);
    mVisibleRadius = static_cast<float>(D * s);
    mHalfHeightSine = static_cast<float>(std::sqrt(s * s / (a * a + 1.0)));
    mHalfWidthSine = static_cast<float>(std::sqrt(std::max(0.0, s * s - double(mHalfHeightSine) * mHalfHeightSine)));
    mFovY = static_cast<float>(2.0 * std::asin(mHalfHeightSine) * kRadToDeg);
    const double h = 2.0 * std::asin(mHalfWidthSine) * kRadToDeg;
    const double m = 30.0 * mZoom;
    // The vertical field is kept at least 30*zoom degrees. For example, with zoom 1 and aspect 2,
    // the diagonal split gives a field of 25.8°, so this branch sets it to 30° with a height sine
    // of 0.2588 and a width sine of 0.5176.
    if (m > mFovY)
    {
        mFovY = static_cast<float>(m);
        mHalfHeightSine = static_cast<float>(std::sin(m / 2.0 * kDegToRad));
        mHalfWidthSine = static_cast<float>(a * mHalfHeightSine);
        mVisibleRadius = static_cast<float>(
            D * std::sqrt(double(mHalfWidthSine) * mHalfWidthSine + double(mHalfHeightSine) * mHalfHeightSine));
    }
    else if (m > h)
    {
        mHalfWidthSine = static_cast<float>(std::sin(m / 2.0 * kDegToRad));
        const double q = mHalfWidthSine / a;
        mHalfHeightSine = static_cast<float>(q > 0.9 ? 0.9 : q);
        mFovY = static_cast<float>(2.0 * std::asin(mHalfHeightSine) * kRadToDeg);
        mVisibleRadius = static_cast<float>(
            D * std::sqrt(double(mHalfWidthSine) * mHalfWidthSine + double(mHalfHeightSine) * mHalfHeightSine));
    }
    // The far plane follows the camera depth, so a deeper camera still reaches the same distance
    // past the target.
    mProjectionMatrix.makePerspective(mFovY, a, 10.0, D + 1010.0);
    mGeneralView->setProjectionMatrix(mProjectionMatrix);
}

void UberView::setViewMatrix(const osg::Matrixf& m)
{
    mViewMatrix = m;
    mGeneralView->setViewMatrix(m);
    mViewMatrixUniform->set(m);
    osg::Matrixf inv;
    // When the last column is (0,0,0,1), the cheaper affine inverse is exact; any other matrix
    // takes the full 4x4 inversion.
    const bool affine = m(0, 3) == 0.0f && m(1, 3) == 0.0f && m(2, 3) == 0.0f && m(3, 3) == 1.0f;
    if (affine)
        inv.invert_4x3(m);
    else
        inv.invert_4x4(m);
    mInvViewMatrixUniform->set(inv);
}

void UberView::resetViewDepth()
{
    // These values are set without smoothing; update eases them from here.
    mViewDepth = 121.24355f;
    mZoomDepth = 173.20508f;
}

void UberView::update(osg::Vec3f target)
{
    const float dt = gFrameTime;
    mCameraTarget = target;

    static const float base[4] = {173.20508f, 242.48711f, 415.69220f, 1039.2305f};
    static const float maxDepth[4] = {242.48711f, 339.48193f, 581.96906f, 1454.9226f};
    int m = mPlayerState->mMultiplier;
    // The tables cover multipliers 1 to 4; any other value uses the first entry.
    if (m < 1 || m > 4)
        m = 1;
    const float B = base[m - 1];
    const float f = 1.0f + 0.008f * mPlayerState->mSpeed;
    // Each maxDepth entry is 1.4 times its base entry, so the target depth is min(f, 1.4)*B. For
    // example, speed 25 gives f = 1.2 and 1.2*B.
    const float wanted = f > 1.4f ? maxDepth[m - 1] : f * B;
    // Exponential easing: at dt = 1/60, each frame closes about 1.2% of the gap for the depth and
    // 1.5% for the zoom depth.
    mViewDepth = (1.0f - 0.7f * dt) * mViewDepth + 0.7f * dt * wanted;
    mZoomDepth = (1.0f - 0.9f * dt) * mZoomDepth + 0.9f * dt * B;
    const double halfFov = mFovY * 0.5 * kDegToRad;
    // The asin argument can exceed 1 while the zoom depth is still small.
    const double arg = std::min(1.0, std::max(-1.0, std::sin(halfFov) * 173.20508 / mZoomDepth));
    // A zoom depth equal to the constant gives an argument of sin(halfFov) and a zoom of 1; a
    // deeper zoom depth lowers the zoom. A zero field leaves the zoom unchanged rather than
    // dividing by zero.
    if (halfFov > 0.0)
        mZoom = static_cast<float>(std::asin(arg) / halfFov);
    setProjectionMatrix();

    osg::Matrixf view = osg::Matrixf::translate(-target.x(), mViewDepth, -target.z());
    const float u = gGame ? gGame->getCameraUpAngle(mCameraTarget) : 0.0f;
    // Wraps the difference to the shortest turn; for example, wanted 170 and current -170 give
    // 340, then -20.
    float d = u - mUpAngle;
    if (d < -180.0f)
        d += 360.0f;
    else if (d > 180.0f)
        d -= 360.0f;
    // A snap jumps the whole way once and clears the flag.
    if (mSnapUpAngle)
    {
        mUpAngle += d;
        mSnapUpAngle = false;
    }
    else
    {
        // The turn eases at 3 per second, capped by half the target's xz distance from the world
        // origin per second. At r = 20 and dt = 1/60 the cap is 0.167°, and at the origin the
        // camera does not turn.
        const float r = std::sqrt(target.x() * target.x() + target.z() * target.z());
        const float limit = 0.5f * r * dt;
        mUpAngle += std::max(-limit, std::min(limit, 3.0f * dt * d));
    }
    if (mUpAngle < -180.0f)
        mUpAngle += 360.0f;
    else if (mUpAngle > 180.0f)
        mUpAngle -= 360.0f;

    // Row-vector order: the translation is applied first, then the turn about -y by the up angle,
    // then a quarter turn about x.
    view.postMult(osg::Matrixf::rotate(mUpAngle * kDegToRad, osg::Vec3f(0.0f, -1.0f, 0.0f)));
    view.postMult(osg::Matrixf::rotate(-1.5707964f, osg::Vec3f(1.0f, 0.0f, 0.0f)));
    setViewMatrix(view);

    for (int i = 0; i < 2; ++i)
    {
        // transform3x3 drops the translation; a zero vector is left at zero rather than
        // normalised.
        osg::Vec3f v = osg::Matrixf::transform3x3(mWsDirLightVec[i], view);
        if (v.length() > 0.0f)
            v.normalize();
        mVsDirLightVecUniform[i]->set(v);
    }
    // Cached for isOnScreen, which runs many times per frame.
    mUpSin = static_cast<float>(std::sin(mUpAngle * kDegToRad));
    mUpCos = static_cast<float>(std::cos(mUpAngle * kDegToRad));
    mPlayerState->update();
}

void UberView::cullAndDraw()
{
    cullAndDrawScene();
    drawGlowCompositeAndHUD();
}

void UberView::cullAndDrawScene()
{
    // Only the lights that reach into this view compete for its nodes. The
    // choice lives in the nodes' state until the next view culls: the scene
    // is drawn at once.
    LightManager::instance()->cullLights(this);
    mGeneralView->cullAndDrawScene();
}

void UberView::drawGlowCompositeAndHUD()
{
    mGeneralView->drawGlowAndComposite(true);
    // The HUD is culled and drawn after the composite so that it lies on top.
    mHUDSceneView->cull();
    mHUDSceneView->draw();
}

bool UberView::isOnScreen(const osg::Vec3f& p, float radius) const
{
    const float dx = p.x() - mCameraTarget.x();
    const float dz = p.z() - mCameraTarget.z();
    // Turns the xz offset from the target into the camera's across (u) and up (w) axes by the up
    // angle.
    const float u = -mUpCos * dx + mUpSin * dz;
    const float w = -mUpCos * dz - mUpSin * dx;
    const float reach = radius + mVisibleRadius;
    if (u * u + w * w > reach * reach)
        return false;
    // e is the sphere's depth from the camera plane. The half extents grow with it through the
    // sines, and the sphere's radius widens them.
    const float e = p.y() - mCameraTarget.y() + mViewDepth;
    const float hw = mHalfWidthSine * e + radius;
    if (u < -hw || u > hw)
        return false;
    const float hh = mHalfHeightSine * e + radius;
    return w >= -hh && w <= hh;
}

void UberView::setWsDirLightVec(int i, osg::Vec3f v)
{
    // The unsigned cast rejects negative and too-large indices in one compare; -1 becomes a huge
    // value.
    if (static_cast<unsigned>(i) < 2u)
        mWsDirLightVec[i] = v;
}

void UberView::releaseGLObjects()
{
    // Each object releases its own GL objects; the HUD view's context is then flushed if it has
    // anything to flush.
    mHUDSceneView->releaseAllGLObjects();
    mGeneralView->releaseGLObjects();
    flushPassObjects(mHUDSceneView.get());
}
