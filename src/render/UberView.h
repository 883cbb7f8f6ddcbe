#pragma once
// One player's view: the camera that follows the player's ship, the render
// passes that draw the level into the player's part of the window, and the
// player's HUD (its PlayerState camera), drawn last on top.
#include <osg/Matrixf>
#include <osg/Node>
#include <osg/Uniform>
#include <osg/Vec3f>
#include <osgUtil/SceneView>

class GeneralView;
class PlayerState;

class UberView
{
public:
    UberView();
    ~UberView();
    UberView(const UberView&) = delete;
    UberView& operator=(const UberView&) = delete;

    void setSceneData(osg::Node* root);
    void setViewport(float x, float y, float width, float height);
    void setProjectionMatrix();
    void setViewMatrix(const osg::Matrixf& m);
    // Fresh, unsmoothed camera depth for a ship placed at its spawn point.
    void resetViewDepth();
    // Once per frame while playing, with the point to follow.
    void update(osg::Vec3f target);
    void cullAndDraw();
    // cullAndDraw in two halves: every view's scene, then every view's glow,
    // composite and HUD (Game::draw).
    void cullAndDrawScene();
    void drawGlowCompositeAndHUD();
    // Whether a sphere may be visible in this view.
    bool isOnScreen(const osg::Vec3f& p, float radius) const;
    void setWsDirLightVec(int i, osg::Vec3f v);
    // Drops OpenGL objects before the context is replaced.
    void releaseGLObjects();

    PlayerState* getPlayerState() const { return mPlayerState.get(); }
    osg::Node* getSceneData() const { return mSceneData.get(); }
    GeneralView* getGeneralView() const { return mGeneralView; }
    const osg::Matrixf& getProjectionMatrix() const { return mProjectionMatrix; }
    const osg::Matrixf& getViewMatrix() const { return mViewMatrix; }

    float mAspectRatio;
    osg::Vec3f mCameraTarget;
    float mUpAngle;
    bool mSnapUpAngle;
    float mViewDepth;
    float mZoomDepth;
    float mZoom;
    float mUpSin, mUpCos;
    float mVisibleRadius;
    float mHalfWidthSine, mHalfHeightSine;
    float mFovY;
    osg::ref_ptr<osg::Uniform> mViewMatrixUniform;
    osg::ref_ptr<osg::Uniform> mInvViewMatrixUniform;
    osg::ref_ptr<osgUtil::SceneView> mHUDSceneView;
    osg::Vec3f mWsDirLightVec[2];
    osg::ref_ptr<osg::Uniform> mVsDirLightVecUniform[2];
    osg::ref_ptr<PlayerState> mPlayerState;
    GeneralView* mGeneralView;
    // The last viewport given to setViewport (x, y, width, height).
    float mViewport[4];

private:
    osg::ref_ptr<osg::Node> mSceneData;
    osg::Matrixf mProjectionMatrix;
    osg::Matrixf mViewMatrix;
};
