#pragma once
// The glow post-process of one view: the glowing parts of the scene are
// shrunk to a small texture and blurred horizontally, then vertically. With
// multiple render targets the owner's scene pass provides the glow image and
// its composite pass uses the result; without them this view draws the glow
// image itself and adds the blur onto the frame buffer.
#include <osg/Camera>
#include <osg/Geode>
#include <osg/Matrixf>
#include <osg/Texture2D>
#include <osg/TextureRectangle>
#include <osg/Uniform>
#include <osg/Viewport>
#include <osgUtil/SceneView>

class GlowView
{
public:
    // Render-target sizes for a view rectangle: the three blur textures are
    // small, the glow image and its depth four times as large per axis.
    struct Sizes
    {
        int smallW, smallH;
        int largeW, largeH;
    };
    static Sizes computeSizes(float w, float h);

    GlowView();
    GlowView(const GlowView&) = delete;
    GlowView& operator=(const GlowView&) = delete;

    // Adds the scene below both glow scene passes (called once).
    void setSceneData(osg::Node* root);
    void setProjectionMatrix(const osg::Matrixf& m);
    void setViewMatrix(const osg::Matrixf& m);
    // The owner's rectangle in the window; sizes the targets to its shape.
    void setGlowViewport(float x, float y, float w, float h);
    // With multiple render targets the final pass onto the window is left out.
    void useMultipleRenderTargets(bool on);
    // Draws the glowing objects over a depth-only pass into the glow image.
    void renderSceneToFBO();
    // Downsample and both blurs, from `source` (the owner's glow target) or,
    // without one, from this view's glow image and onto the window.
    void renderGlow(osg::TextureRectangle* source);
    void releaseGLObjects();

    osg::ref_ptr<osg::Vec2Array> mRectTexCoords;
    osg::ref_ptr<osg::Uniform> mTexUniform;
    osg::ref_ptr<osg::Uniform> mTexelOffsetUniform;
    osg::ref_ptr<osg::Uniform> mTexelSizeUniform;
    osg::ref_ptr<osg::Texture2D> mDepthTexture;
    osg::ref_ptr<osg::Texture2D> mGlowTexture;
    osg::ref_ptr<osg::Texture2D> mDownsampleTexture;
    osg::ref_ptr<osg::Texture2D> mBlurHTexture;
    osg::ref_ptr<osg::Texture2D> mBlurVTexture;
    osg::ref_ptr<osg::Viewport> mGlowViewport;
    osg::ref_ptr<osg::Viewport> mBlurViewport;
    osg::ref_ptr<osg::Viewport> mFinalViewport;
    osg::ref_ptr<osg::Geode> mQuad;
    osg::ref_ptr<osg::Camera> mDepthCamera;
    osg::ref_ptr<osg::Camera> mGlowCamera;
    osg::ref_ptr<osg::Camera> mDownsampleCamera;
    osg::ref_ptr<osg::Camera> mBlurHCamera;
    osg::ref_ptr<osg::Camera> mBlurVCamera;
    osg::ref_ptr<osg::Camera> mFinalCamera;
    osg::ref_ptr<osgUtil::SceneView> mSceneView;
    osg::ref_ptr<osgUtil::SceneView> mBlurSceneView;

private:
    void createDepthPass();
    void createGlowScenePass();
    void createDownsamplePass();
    osg::Camera* createBlurPass(osg::Texture2D* input, osg::Texture2D* output, int order, bool vertical);
    void createFinalPass();
};
