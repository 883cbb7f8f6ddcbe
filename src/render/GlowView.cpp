#include "render/GlowView.h"

#include <osg/Depth>
#include <osg/PolygonOffset>

#include "render/RenderLocal.h"

namespace
{
const unsigned kDepthPassMask = 0x01A5400F;  // the categories that hide glow behind them
const unsigned kGlowMask = 0x20000000;

osg::Texture2D* createTarget(int w, int h, GLint format, osg::Texture::FilterMode filter)
{
    osg::Texture2D* t = new osg::Texture2D;
    t->setTextureSize(w, h);
    t->setInternalFormat(format);
    t->setFilter(osg::Texture::MIN_FILTER, filter);
    t->setFilter(osg::Texture::MAG_FILTER, filter);
    return t;
}

void setWrap(osg::Texture* t, osg::Texture::WrapMode mode)
{
    t->setWrap(osg::Texture::WRAP_S, mode);
    t->setWrap(osg::Texture::WRAP_T, mode);
}

// The settings every quad pass shares: the quad fills the viewport under
// identity matrices, so there is nothing to cull or clip.
osg::Camera* createQuadCamera()
{
    osg::Camera* camera = new osg::Camera;
    camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    camera->setViewMatrix(osg::Matrix::identity());
    camera->setProjectionMatrix(osg::Matrix::identity());
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera->setCullingMode(osg::CullSettings::NO_CULLING);
    camera->setClearMask(0);
    return camera;
}

void resize(osg::Texture2D* t, int w, int h)
{
    t->setTextureSize(w, h);
    t->dirtyTextureObject();
}
} // namespace

GlowView::Sizes GlowView::computeSizes(float w, float h)
{
    // The blur textures follow the shape of the view in steps of two, so a
    // wide or tall split-screen view is not smeared along its long side.
    auto small = [](float a, float b) { return a >= 4.0f * b ? 512 : (a >= 2.0f * b ? 256 : 128); };
    Sizes s;
    s.smallW = small(w, h);
    s.smallH = small(h, w);
    s.largeW = 4 * s.smallW;
    s.largeH = 4 * s.smallH;
    return s;
}

GlowView::GlowView()
{
    mRectTexCoords = new osg::Vec2Array;
    mRectTexCoords->push_back(osg::Vec2(0.0f, 0.0f));
    mRectTexCoords->push_back(osg::Vec2(1.0f, 0.0f));
    mRectTexCoords->push_back(osg::Vec2(0.0f, 1.0f));
    mRectTexCoords->push_back(osg::Vec2(1.0f, 1.0f));
    mTexUniform = new osg::Uniform("tex", 0);
    mTexelOffsetUniform = new osg::Uniform("texel_offset", osg::Vec2f(1.0f / 512.0f, 1.0f / 512.0f));
    mTexelSizeUniform = new osg::Uniform("texel_size", osg::Vec2f(1.0f / 128.0f, 1.0f / 128.0f));

    mDepthTexture = createTarget(512, 512, GL_DEPTH_COMPONENT, osg::Texture::NEAREST);
    mDepthTexture->setSourceFormat(GL_DEPTH_COMPONENT);
    mDepthTexture->setSourceType(GL_FLOAT);
    mGlowTexture = createTarget(512, 512, GL_RGB, osg::Texture::LINEAR);
    setWrap(mGlowTexture.get(), osg::Texture::CLAMP_TO_EDGE);
    // Blurring reads past the edges: black there, not the edge texels.
    mDownsampleTexture = createTarget(128, 128, GL_RGB, osg::Texture::LINEAR);
    setWrap(mDownsampleTexture.get(), osg::Texture::CLAMP_TO_BORDER);
    mDownsampleTexture->setBorderColor(osg::Vec4d(0.0, 0.0, 0.0, 1.0));
    mBlurHTexture = createTarget(128, 128, GL_RGB, osg::Texture::LINEAR);
    setWrap(mBlurHTexture.get(), osg::Texture::CLAMP_TO_BORDER);
    mBlurHTexture->setBorderColor(osg::Vec4d(0.0, 0.0, 0.0, 1.0));
    mBlurVTexture = createTarget(128, 128, GL_RGB, osg::Texture::LINEAR);
    setWrap(mBlurVTexture.get(), osg::Texture::CLAMP_TO_EDGE);

    mGlowViewport = new osg::Viewport(0, 0, 512, 512);
    mBlurViewport = new osg::Viewport(0, 0, 128, 128);
    mFinalViewport = new osg::Viewport(0, 0, 1, 1);
    mQuad = createScreenQuad(mRectTexCoords.get(), osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));

    createDepthPass();
    createGlowScenePass();
    createDownsamplePass();
    mBlurHCamera = createBlurPass(mDownsampleTexture.get(), mBlurHTexture.get(), 0, false);
    mBlurVCamera = createBlurPass(mBlurHTexture.get(), mBlurVTexture.get(), 1, true);
    createFinalPass();

    mSceneView = createPassSceneView();
    osg::Group* glowScene = new osg::Group;
    glowScene->addChild(mDepthCamera.get());
    glowScene->addChild(mGlowCamera.get());
    mSceneView->setSceneData(glowScene);

    mBlurSceneView = createPassSceneView();
    mDownsampleCamera->addChild(mQuad.get());
    mDownsampleCamera->addChild(mBlurHCamera.get());
    mDownsampleCamera->addChild(mBlurVCamera.get());
    mBlurSceneView->setSceneData(mDownsampleCamera.get());

    useMultipleRenderTargets(false);
}

void GlowView::createDepthPass()
{
    mDepthCamera = new osg::Camera;
    // Step: only the nodes that can hide a glowing object, depth only.
    mDepthCamera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    mDepthCamera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    mDepthCamera->setCullMask(kDepthPassMask);
    // Step: clear both targets.
    mDepthCamera->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mDepthCamera->setClearColor(osg::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // Step: viewport, order and target.
    mDepthCamera->setViewport(mGlowViewport.get());
    mDepthCamera->setRenderOrder(osg::Camera::PRE_RENDER, 0);
    mDepthCamera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
    mDepthCamera->attach(osg::Camera::COLOR_BUFFER, mGlowTexture.get());
    mDepthCamera->attach(osg::Camera::DEPTH_BUFFER, mDepthTexture.get());
    // Step: state: no colour writes, one cheap program for everything.
    osg::StateSet* ss = mDepthCamera->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    if (gAsset)
        ss->setAttributeAndModes(gAsset->mColorMaskOff.get(), osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
    if (osg::Program* p = passProgram(Asset::PRG_DEPTH))
        ss->setAttributeAndModes(p, osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
}

void GlowView::createGlowScenePass()
{
    mGlowCamera = new osg::Camera;
    // Step: only the glowing nodes, over the depth pass, clearing nothing.
    mGlowCamera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    mGlowCamera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    mGlowCamera->setCullMask(kGlowMask);
    mGlowCamera->setClearMask(0);
    // Step: viewport and target (the same textures as the depth pass).
    mGlowCamera->setViewport(mGlowViewport.get());
    mGlowCamera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
    mGlowCamera->attach(osg::Camera::COLOR_BUFFER, mGlowTexture.get());
    mGlowCamera->attach(osg::Camera::DEPTH_BUFFER, mDepthTexture.get());
    // Step: state: pulled toward the eye so a glowing surface passes the
    // depth it wrote itself, and writing no depth of its own.
    osg::StateSet* ss = mGlowCamera->getOrCreateStateSet();
    ss->setAttributeAndModes(new osg::PolygonOffset(-1.1f, -4.0f),
                             osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
    if (gAsset)
        ss->setAttributeAndModes(gAsset->mDepthNoWrite.get(), osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
}

void GlowView::createDownsamplePass()
{
    mDownsampleCamera = createQuadCamera();
    // Step: viewport and target.
    mDownsampleCamera->setViewport(mBlurViewport.get());
    mDownsampleCamera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
    mDownsampleCamera->attach(osg::Camera::COLOR_BUFFER, mDownsampleTexture.get());
    // Step: state; the input texture and program are chosen per frame.
    osg::StateSet* ss = mDownsampleCamera->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::OFF);
    ss->setTextureAttributeAndModes(0, mGlowTexture.get(), osg::StateAttribute::ON);
    ss->addUniform(mTexUniform.get());
    ss->addUniform(mTexelOffsetUniform.get());
    if (osg::Program* p = passProgram(Asset::PRG_DOWNSAMPLE))
        ss->setAttributeAndModes(p, osg::StateAttribute::ON);
}

osg::Camera* GlowView::createBlurPass(osg::Texture2D* input, osg::Texture2D* output, int order, bool vertical)
{
    osg::Camera* camera = createQuadCamera();
    // Step: after the downsample, in order.
    camera->setRenderOrder(osg::Camera::POST_RENDER, order);
    // Step: viewport and target.
    camera->setViewport(mBlurViewport.get());
    camera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
    camera->attach(osg::Camera::COLOR_BUFFER, output);
    // Step: state and the quad.
    osg::StateSet* ss = camera->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::OFF);
    ss->setTextureAttributeAndModes(0, input, osg::StateAttribute::ON);
    ss->addUniform(mTexUniform.get());
    ss->addUniform(mTexelSizeUniform.get());
    if (osg::Program* p = passProgram(vertical ? Asset::PRG_BLUR_VERTICAL : Asset::PRG_BLUR_HORIZONTAL))
        ss->setAttributeAndModes(p, osg::StateAttribute::ON);
    camera->addChild(mQuad.get());
    return camera;
}

void GlowView::createFinalPass()
{
    mFinalCamera = createQuadCamera();
    mFinalCamera->setCullingMode(osg::CullSettings::VIEW_FRUSTUM_SIDES_CULLING);
    // Step: last, onto the window itself.
    mFinalCamera->setRenderOrder(osg::Camera::POST_RENDER, 2);
    mFinalCamera->setViewport(mFinalViewport.get());
    // Step: state: the blurred glow is added where it is bright enough.
    osg::StateSet* ss = mFinalCamera->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    if (gAsset)
    {
        ss->setAttributeAndModes(gAsset->mAdditiveBlendFunc.get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mAlphaFunc.get(), osg::StateAttribute::ON);
    }
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setTextureAttributeAndModes(0, mBlurVTexture.get(), osg::StateAttribute::ON);
    ss->addUniform(mTexUniform.get());
    if (osg::Program* p = passProgram(Asset::PRG_GLOW))
        ss->setAttributeAndModes(p, osg::StateAttribute::ON);
    mFinalCamera->addChild(mQuad.get());
}

void GlowView::setSceneData(osg::Node* root)
{
    mDepthCamera->addChild(root);
    mGlowCamera->addChild(root);
}

void GlowView::setProjectionMatrix(const osg::Matrixf& m)
{
    mDepthCamera->setProjectionMatrix(m);
    mGlowCamera->setProjectionMatrix(m);
}

void GlowView::setViewMatrix(const osg::Matrixf& m)
{
    mDepthCamera->setViewMatrix(m);
    mGlowCamera->setViewMatrix(m);
    mDepthCamera->dirtyBound();
    mGlowCamera->dirtyBound();
}

void GlowView::setGlowViewport(float x, float y, float w, float h)
{
    // An empty rectangle is treated as one pixel: no zero-sized targets.
    const float fw = static_cast<float>(targetSize(w));
    const float fh = static_cast<float>(targetSize(h));
    mFinalViewport->setViewport(x, y, fw, fh);

    const Sizes s = computeSizes(fw, fh);
    mGlowViewport->setViewport(0, 0, s.largeW, s.largeH);
    mBlurViewport->setViewport(0, 0, s.smallW, s.smallH);
    resize(mDepthTexture.get(), s.largeW, s.largeH);
    resize(mGlowTexture.get(), s.largeW, s.largeH);
    resize(mDownsampleTexture.get(), s.smallW, s.smallH);
    resize(mBlurHTexture.get(), s.smallW, s.smallH);
    resize(mBlurVTexture.get(), s.smallW, s.smallH);

    (*mRectTexCoords)[0].set(0.0f, 0.0f);
    (*mRectTexCoords)[1].set(fw, 0.0f);
    (*mRectTexCoords)[2].set(0.0f, fh);
    (*mRectTexCoords)[3].set(fw, fh);
    mRectTexCoords->dirty();

    // A quarter of the area one downsampled texel covers, in view pixels.
    mTexelOffsetUniform->set(osg::Vec2f(0.25f * fw / s.smallW, 0.25f * fh / s.smallH));
    mTexelSizeUniform->set(osg::Vec2f(1.0f / s.smallW, 1.0f / s.smallH));

    // The framebuffer objects are rebuilt at the new sizes next frame.
    for (osg::Camera* c : {mDepthCamera.get(), mGlowCamera.get(), mDownsampleCamera.get(), mBlurHCamera.get(),
                           mBlurVCamera.get(), mFinalCamera.get()})
        c->setRenderingCache(nullptr);
}

void GlowView::useMultipleRenderTargets(bool on)
{
    mDownsampleCamera->removeChild(mFinalCamera.get());
    if (!on)
        mDownsampleCamera->addChild(mFinalCamera.get());
}

void GlowView::renderSceneToFBO()
{
    mSceneView->cull();
    mSceneView->draw();
}

void GlowView::renderGlow(osg::TextureRectangle* source)
{
    osg::StateSet* ss = mDownsampleCamera->getOrCreateStateSet();
    osg::Program* p;
    if (source)
    {
        ss->setTextureAttributeAndModes(0, source, osg::StateAttribute::ON);
        p = passProgram(Asset::PRG_DOWNSAMPLE_RECT);
    }
    else
    {
        ss->setTextureAttributeAndModes(0, mGlowTexture.get(), osg::StateAttribute::ON);
        p = passProgram(Asset::PRG_DOWNSAMPLE);
    }
    // Without its program the pass still runs, on none rather than the other.
    if (p)
        ss->setAttributeAndModes(p, osg::StateAttribute::ON);
    else
        ss->removeAttribute(osg::StateAttribute::PROGRAM);
    mBlurSceneView->cull();
    mBlurSceneView->draw();
}

void GlowView::releaseGLObjects()
{
    mSceneView->releaseAllGLObjects();
    mBlurSceneView->releaseAllGLObjects();
    flushPassObjects(mSceneView.get());
    flushPassObjects(mBlurSceneView.get());
}
