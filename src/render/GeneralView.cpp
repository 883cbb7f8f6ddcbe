#include "render/GeneralView.h"

#include "gui/GUI.h"
#include "render/LightManager.h"
#include "render/ParticleManager.h"
#include "render/RenderLocal.h"

namespace
{
const unsigned kDrawnMask = 0x10000000;
const unsigned kDrawnOrGlowingMask = 0x30000000;

osg::TextureRectangle* createSceneTarget(osg::Texture::FilterMode filter)
{
    osg::TextureRectangle* t = new osg::TextureRectangle;
    t->setTextureSize(1, 1);
    t->setInternalFormat(GL_RGB);
    t->setFilter(osg::Texture::MIN_FILTER, filter);
    t->setFilter(osg::Texture::MAG_FILTER, filter);
    t->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_EDGE);
    t->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE);
    return t;
}

// Drawn between the opaque bin (0) and the transparent, depth-sorted bins
// (10 and up).
const int kFlushBin = 1;

// Hands what the scene pass has sent so far to the driver. A software
// rasterizer starts on a scene only when it is flushed: this way its
// threads fill the opaque terrain and entities while the main thread still
// sends the transparent bins, the glow passes and the HUD (level09 with
// one player: 52 frames per second without, 68 with).
class FlushDrawable : public osg::Drawable
{
public:
    FlushDrawable()
    {
        setUseDisplayList(false);
        setCullingActive(false);
    }
    FlushDrawable(const FlushDrawable& other, const osg::CopyOp& copyOp) : osg::Drawable(other, copyOp) {}
    META_Object(qv, FlushDrawable)

    void drawImplementation(osg::RenderInfo&) const override { glFlush(); }
};
} // namespace

int GeneralView::samplesFor(int choice)
{
    return choice == 1 ? 2 : (choice == 2 ? 4 : 0);
}

void GeneralView::newFrame(double frameTime)
{
    osg::FrameStamp* stamp = renderFrameStamp();
    stamp->setFrameNumber(stamp->getFrameNumber() + 1);
    stamp->setReferenceTime(stamp->getReferenceTime() + frameTime);
    stamp->setSimulationTime(stamp->getSimulationTime() + frameTime);
}

GeneralView::GeneralView() : mGlowView(nullptr), mUseMRT(false), mEmpty(false)
{
    mRectTexCoords = new osg::Vec2Array;
    mRectTexCoords->push_back(osg::Vec2(0.0f, 0.0f));
    mRectTexCoords->push_back(osg::Vec2(1.0f, 0.0f));
    mRectTexCoords->push_back(osg::Vec2(0.0f, 1.0f));
    mRectTexCoords->push_back(osg::Vec2(1.0f, 1.0f));
    mCompositeQuad = createScreenQuad(mRectTexCoords.get(), osg::Vec4f(0.0f, 1.0f, 1.0f, 1.0f));
    osg::StateSet* quadState = mCompositeQuad->getOrCreateStateSet();
    quadState->addUniform(new osg::Uniform("maintex", 0));
    quadState->addUniform(new osg::Uniform("glowtex", 1));

    // The composite reads the colour only at texel centres, where nearest
    // and linear filtering give the same value: nearest reads one texel
    // instead of four (a quarter of the composite's time on a software
    // rasterizer). The glow is downsampled between texels and stays linear.
    mSceneColorTexture = createSceneTarget(osg::Texture::NEAREST);
    mSceneGlowTexture = createSceneTarget(osg::Texture::LINEAR);
    createScenePass();
    mSceneView = createPassSceneView();
    mSceneView->setSceneData(mSceneCamera.get());
    mGlowView = new GlowView;
    createCompositePass();
    mCompositeSceneView = createPassSceneView();
    mCompositeSceneView->setSceneData(mCompositeCamera.get());

    useMultipleRenderTargets(false);
}

GeneralView::~GeneralView()
{
    delete mGlowView;
}

void GeneralView::createScenePass()
{
    mSceneCamera = new osg::Camera;
    // Step: the owner's matrices; only the frustum's sides cull, the planes
    // are fixed by the owner's projection.
    mSceneCamera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    mSceneCamera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    mSceneCamera->setCullingMode(osg::CullSettings::VIEW_FRUSTUM_SIDES_CULLING);
    // Step: clear to black.
    mSceneCamera->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mSceneCamera->setClearColor(osg::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // Step: the drawn nodes; viewport and target follow setViewport and
    // useMultipleRenderTargets.
    mSceneCamera->setCullMask(kDrawnMask);
    mSceneCamera->setViewport(0, 0, 1, 1);
    mSceneCamera->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    osg::ref_ptr<FlushDrawable> flush = new FlushDrawable;
    flush->getOrCreateStateSet()->setRenderBinDetails(kFlushBin, "RenderBin");
    mSceneCamera->addChild(flush.get());
}

void GeneralView::createCompositePass()
{
    mCompositeCamera = new osg::Camera;
    // Step: the quad covers the viewport under identity matrices.
    mCompositeCamera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    mCompositeCamera->setViewMatrix(osg::Matrix::identity());
    mCompositeCamera->setProjectionMatrix(osg::Matrix::identity());
    mCompositeCamera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    mCompositeCamera->setCullingMode(osg::CullSettings::NO_CULLING);
    // Step: it covers its whole rectangle, so it clears nothing.
    mCompositeCamera->setClearMask(0);
    mCompositeCamera->setViewport(0, 0, 1, 1);
    mCompositeCamera->addChild(mCompositeQuad.get());
    // Step: the scene colour on unit 0, the finished glow on unit 1.
    osg::StateSet* ss = mCompositeCamera->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::OFF);
    ss->setTextureAttributeAndModes(0, mSceneColorTexture.get(), osg::StateAttribute::ON);
    ss->setTextureAttributeAndModes(1, mGlowView->mBlurVTexture.get(), osg::StateAttribute::ON);
    if (osg::Program* p = passProgram(Asset::PRG_COMPOSITE))
        ss->setAttributeAndModes(p, osg::StateAttribute::ON);
}

void GeneralView::useMultipleRenderTargets(bool on)
{
    mUseMRT = on;
    if (on)
    {
        // One pass draws the glowing nodes too: their glow colour goes to
        // the second target.
        mSceneCamera->setCullMask(kDrawnOrGlowingMask);
        mSceneCamera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
        attachTextures();
    }
    else
    {
        mSceneCamera->setCullMask(kDrawnMask);
        mSceneCamera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER);
        mSceneCamera->detach(osg::Camera::COLOR_BUFFER0);
        mSceneCamera->detach(osg::Camera::COLOR_BUFFER1);
    }
    mSceneCamera->setRenderingCache(nullptr);
    mGlowView->useMultipleRenderTargets(on);
}

void GeneralView::attachTextures()
{
    if (!mUseMRT)
        return;
    const int samples = samplesFor(gGUI ? gGUI->getAntiAliasing() : 0);
    mSceneCamera->attach(osg::Camera::COLOR_BUFFER0, mSceneColorTexture.get(), 0, 0, false, samples, samples);
    mSceneCamera->attach(osg::Camera::COLOR_BUFFER1, mSceneGlowTexture.get(), 0, 0, false, 0, 0);
    mSceneCamera->setRenderingCache(nullptr);
}

void GeneralView::setSceneData(osg::Node* root)
{
    mSceneCamera->addChild(root);
    mGlowView->setSceneData(root);
}

void GeneralView::setViewport(float x, float y, float w, float h)
{
    mEmpty = !(w >= 1.0f && h >= 1.0f);
    const int tw = targetSize(w), th = targetSize(h);
    mSceneColorTexture->setTextureSize(tw, th);
    mSceneColorTexture->dirtyTextureObject();
    mSceneGlowTexture->setTextureSize(tw, th);
    mSceneGlowTexture->dirtyTextureObject();
    // The scene is rendered at the origin of its own targets.
    mSceneCamera->setViewport(0, 0, tw, th);
    mGlowView->setGlowViewport(x, y, w, h);
    mCompositeCamera->setViewport(static_cast<int>(x), static_cast<int>(y), tw, th);
    mSceneCamera->setRenderingCache(nullptr);
    mCompositeCamera->setRenderingCache(nullptr);
    (*mRectTexCoords)[0].set(0.0f, 0.0f);
    (*mRectTexCoords)[1].set(static_cast<float>(tw), 0.0f);
    (*mRectTexCoords)[2].set(0.0f, static_cast<float>(th));
    (*mRectTexCoords)[3].set(static_cast<float>(tw), static_cast<float>(th));
    mRectTexCoords->dirty();
}

void GeneralView::setProjectionMatrix(const osg::Matrixf& m)
{
    mSceneCamera->setProjectionMatrix(m);
    mGlowView->setProjectionMatrix(m);
}

void GeneralView::setViewMatrix(const osg::Matrixf& m)
{
    mSceneCamera->setViewMatrix(m);
    mSceneCamera->dirtyBound();
    mGlowView->setViewMatrix(m);
}

void GeneralView::addUniform(osg::Uniform* u)
{
    mSceneCamera->getOrCreateStateSet()->addUniform(u, osg::StateAttribute::ON);
    mGlowView->mGlowCamera->getOrCreateStateSet()->addUniform(u, osg::StateAttribute::ON);
}

void GeneralView::setClearMask(GLbitfield mask)
{
    mSceneCamera->setClearMask(mask);
}

void GeneralView::cullAndDraw(bool glow)
{
    cullAndDrawScene();
    drawGlowAndComposite(glow);
}

void GeneralView::cullAndDrawScene()
{
    if (mEmpty)
        return;
    mSceneView->cull();
    mSceneView->draw();
}

void GeneralView::drawGlowAndComposite(bool glow)
{
    if (mEmpty)
        return;
    if (mUseMRT)
    {
        mGlowView->renderGlow(mSceneGlowTexture.get());
        mCompositeSceneView->cull();
        mCompositeSceneView->draw();
        return;
    }
    if (!glow)
        return;
    // The glow pass draws the scene again on the unlit programs, with only
    // the glowing particles.
    LightManager::instance()->useCallbacks(false);
    if (gParticleManager)
        gParticleManager->enableGlow(true);
    mGlowView->renderSceneToFBO();
    mGlowView->renderGlow(nullptr);
    if (gParticleManager)
        gParticleManager->enableGlow(false);
    LightManager::instance()->useCallbacks(true);
}

void GeneralView::releaseGLObjects()
{
    mSceneView->releaseAllGLObjects();
    mCompositeSceneView->releaseAllGLObjects();
    flushPassObjects(mSceneView.get());
    flushPassObjects(mCompositeSceneView.get());
    // The glow pass's render targets and scene too: left behind, each resize
    // kept a window-sized set of them under the old context ID.
    mGlowView->releaseGLObjects();
}
