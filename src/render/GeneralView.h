#pragma once
// Draws one scene into one rectangle of the window, with its glow, by
// running scene views by hand each frame. With multiple render targets (the
// player views) the scene pass writes colour and glow colour at once into
// two rectangle textures, the glow is blurred and a composite pass draws
// both into the rectangle; without them (the menus) the scene goes straight
// to the window and the glow, when asked for, is a second pass.
#include <osg/Camera>
#include <osg/Geode>
#include <osg/Matrixf>
#include <osg/TextureRectangle>
#include <osg/Uniform>
#include <osgUtil/SceneView>

#include "render/GlowView.h"

class GeneralView
{
public:
    GeneralView();
    ~GeneralView();
    GeneralView(const GeneralView&) = delete;
    GeneralView& operator=(const GeneralView&) = delete;

    void useMultipleRenderTargets(bool on);
    // Re-attaches the scene targets with the anti-aliasing of the settings.
    void attachTextures();
    // Adds the scene below the scene pass and the glow passes (call once).
    void setSceneData(osg::Node* root);
    // The view's rectangle in the window; an empty one draws nothing.
    void setViewport(float x, float y, float w, float h);
    void setProjectionMatrix(const osg::Matrixf& m);
    void setViewMatrix(const osg::Matrixf& m);
    // A scene uniform, seen by the scene pass and the glow scene pass.
    void addUniform(osg::Uniform* u);
    // What the scene pass clears (colour and depth unless set): the menus
    // clear nothing while the game shows beneath them.
    void setClearMask(GLbitfield mask);
    // Draws the frame; `glow` asks for the glow pass when there are no
    // multiple render targets (with them the glow is always drawn).
    void cullAndDraw(bool glow);
    // The same frame in two halves, so that several views can draw their
    // scenes first and their glow and composite after: the software
    // rasterizer then works on one view's scene while the next is sent.
    // Without multiple render targets the second half does the rest.
    void cullAndDrawScene();
    void drawGlowAndComposite(bool glow);
    void releaseGLObjects();

    GlowView* getGlowView() const { return mGlowView; }

    // Samples of the scene colour target for an anti-aliasing choice
    // (0 off, 1 two, 2 four).
    static int samplesFor(int antiAliasingChoice);
    // Starts a frame for every view: all passes share one frame stamp.
    static void newFrame(double frameTime);

    osg::ref_ptr<osg::Vec2Array> mRectTexCoords;
    osg::ref_ptr<osg::TextureRectangle> mSceneColorTexture;
    osg::ref_ptr<osg::TextureRectangle> mSceneGlowTexture;
    osg::ref_ptr<osg::Camera> mSceneCamera;
    osg::ref_ptr<osgUtil::SceneView> mSceneView;
    GlowView* mGlowView;
    osg::ref_ptr<osg::Camera> mCompositeCamera;
    osg::ref_ptr<osgUtil::SceneView> mCompositeSceneView;
    bool mUseMRT;
    osg::ref_ptr<osg::Geode> mCompositeQuad;
    // Whether the last rectangle had no area; nothing is drawn then.
    bool mEmpty;

private:
    void createScenePass();
    void createCompositePass();
};
