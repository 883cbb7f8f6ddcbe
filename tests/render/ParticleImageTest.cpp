// What the particle effects look like: the game's scene drawn offscreen
// into the two targets of the scene pass (colour and glow), judged by simple
// image statistics. With QV_SCREENSHOT_DIR set, the pictures are left there.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <osg/Camera>
#include <osg/Geode>
#include <osg/Image>
#include <osg/Material>
#include <osgDB/WriteFile>
#include <osgUtil/SceneView>

#include "assets/Asset.h"
#include "assets/AssetTestUtil.h"
#include "core/ForceManager.h"
#include "render/LightningDrawable.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleTestSupport.h"
#include "support/GLContext.h"
#include "support/TestPaths.h"

namespace
{
// The side, in pixels, of both render targets and of the GL context.
const int kSize = 256;

// color receives COLOR_BUFFER0 and glow receives COLOR_BUFFER1 of the camera in draw().
struct Targets
{
    osg::ref_ptr<osg::Image> color, glow;
};

// Weighted sum of the first three bytes with 0.299, 0.587 and 0.114; this needs GL_RGB
// unsigned-byte images, as draw() allocates.
float luminance(const osg::Image* im, int x, int y)
{
    const unsigned char* p = im->data(x, y);
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// Counts every pixel of the image whose luminance is strictly above level.
int countBrighterThan(const osg::Image* im, float level)
{
    int n = 0;
    for (int y = 0; y < im->t(); ++y)
        for (int x = 0; x < im->s(); ++x)
            n += luminance(im, x, y) > level;
    return n;
}

// Averages over the half-open box [x0, x1) by [y0, y1); for example c - 10 to c + 10 covers 20 by
// 20 = 400 pixels.
double meanLuminance(const osg::Image* im, int x0, int y0, int x1, int y1)
{
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += luminance(im, x, y);
    return sum / ((x1 - x0) * (y1 - y0));
}

void save(const Targets& t, const std::string& name)
{
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    osgDB::writeImageFile(*t.color, std::string(dir) + "/" + name + "-color.png");
    osgDB::writeImageFile(*t.glow, std::string(dir) + "/" + name + "-glow.png");
}

// The registry with compiled programs and the particle atlas, then the game.
class ParticleImages : public ::testing::Test
{
protected:
    // Kept to the end of the process: closing it unloads the driver, whose
    // own small allocations would then show up as leaks of no module.
    GLContext& mGL = *(sContext ? sContext : (sContext = new GLContext(kSize, kSize)));
    // Each fixture builds its data path from buildDataDir(), which the asset loads below use.
    DataPath mPath{buildDataDir()};
    // Created by the first fixture that runs and shared by all the later ones.
    static GLContext* sContext;

    bool setUpScene()
    {
        // Without a working context there is nothing to draw into, so setup fails and the caller's
        // ASSERT stops the test.
        if (!mGL.ok())
            return false;
        CaptureLog quiet;
        // Created once and kept for later tests; the three textures are loaded again on every
        // setup.
        if (!gAsset)
            gAsset = new Asset(Asset::WITH_GL);
        for (auto key : {Asset::TEX_PARTICLE, Asset::TEX_LIGHTNING, Asset::TEX_LIGHTNING_GLOW})
        {
            // Maps each texture key to its file in the data directory.
            const char* file = key == Asset::TEX_PARTICLE    ? "particle.png"
                               : key == Asset::TEX_LIGHTNING ? "lightning.png"
                                                             : "lightning_glow.png";
            gAsset->mTextures[key] = gAsset->loadTexture(file, osg::Texture::CLAMP_TO_EDGE, osg::Texture::REPEAT);
        }
        particleGame();
        return true;
    }

    // Draws `scene` seen from 120 units in front of the origin (a player
    // view's usual depth) into the colour and glow targets.
    Targets draw(osg::Node* scene)
    {
        Targets t;
        t.color = new osg::Image;
        t.glow = new osg::Image;
        t.color->allocateImage(kSize, kSize, 1, GL_RGB, GL_UNSIGNED_BYTE);
        t.glow->allocateImage(kSize, kSize, 1, GL_RGB, GL_UNSIGNED_BYTE);
        osg::ref_ptr<osg::Camera> camera = new osg::Camera;
        // An absolute frame makes this camera's own view and projection replace anything inherited
        // from above it.
        camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
        // Renders through a framebuffer object, so the attached images receive the pixels and no
        // window is needed.
        camera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
        camera->setViewport(0, 0, kSize, kSize);
        camera->setClearColor(osg::Vec4f(0, 0, 0, 1));
        camera->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Fixed near and far planes (1 and 2000), so depth does not depend on the bounds of
        // whatever scene is drawn.
        camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
        camera->setProjectionMatrixAsPerspective(45.0, 1.0, 1.0, 2000.0);
        // Eye at y = -120 looking at the origin with z up: world x runs across the picture and z
        // up it.
        camera->setViewMatrixAsLookAt(osg::Vec3d(0, -120, 0), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1));
        camera->attach(osg::Camera::COLOR_BUFFER0, t.color.get());
        // The second target is the glow output of the scene pass; both images are filled when the
        // draw finishes.
        camera->attach(osg::Camera::COLOR_BUFFER1, t.glow.get());
        camera->addChild(scene);

        osg::ref_ptr<osgUtil::SceneView> view = new osgUtil::SceneView;
        view->setDefaults(0);
        view->setState(gState.get());
        // The outer view clears nothing, so only the inner camera's black clear applies.
        view->getCamera()->setClearMask(0);
        view->setViewport(0, 0, kSize, kSize);
        view->setSceneData(camera.get());
        view->cull();
        view->draw();
        // Detaches the scene so it can be drawn again under a new camera.
        camera->removeChildren(0, camera->getNumChildren());
        return t;
    }

    // Steps the particles (and the given emitter owner) as the game does.
    void play(int frames, Entity* owner = nullptr)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The emitters add particles first, then the forces update, then the particles move,
            // in the same order each frame.
            if (owner)
                owner->updateEmitters();
            ForceManager::instance()->update();
            gParticleManager->update();
        }
    }
};
} // namespace

// Stays null until the first fixture creates the context.
GLContext* ParticleImages::sContext = nullptr;

TEST_F(ParticleImages, ExplosionIsVisibleAndGlows)
{
    QV_REQUIRE_GL(mGL);
    ASSERT_TRUE(setUpScene());
    // Draws from system -1.
    gParticleManager->getParticleSystem(-1)->simpleExplosion(175, 120.0f, osg::Vec3f(), osg::Vec3f());  // a ship's
    play(20);
    const Targets t = draw(gGame->getRoot());
    save(t, "explosion");

    EXPECT_GT(countBrighterThan(t.color.get(), 60.0f), 400);
    EXPECT_GT(countBrighterThan(t.glow.get(), 40.0f), 300);
    // The fire ball at the centre glows brightest.
    const int c = kSize / 2;
    // A 20 by 20 box around pixel (128, 128), where the explosion at the origin lands in the
    // picture.
    EXPECT_GT(meanLuminance(t.glow.get(), c - 10, c - 10, c + 10, c + 10), 30.0);
}

TEST_F(ParticleImages, SmokeIsSeenButDoesNotGlow)
{
    QV_REQUIRE_GL(mGL);
    ASSERT_TRUE(setUpScene());
    ParticleSystem* ps = gParticleManager->getParticleSystem(-1);
    // Six bursts along x from -20 to 20, 8 units apart.
    for (int i = 0; i < 6; ++i)
        ps->smokeBurst(osg::Vec3f(-20.0f + 8.0f * i, 0, 0), 25.0f, osg::Vec4f(0.8f, 0.8f, 0.8f, 1));
    play(40);
    const Targets t = draw(gGame->getRoot());
    save(t, "smoke");
    EXPECT_GT(countBrighterThan(t.color.get(), 25.0f), 1000);
    // Smoke may light the colour target, but fewer than 10 glow pixels may pass 8.
    EXPECT_LT(countBrighterThan(t.glow.get(), 8.0f), 10);
}

TEST_F(ParticleImages, BurningWreckTrailsBlueFlames)
{
    QV_REQUIRE_GL(mGL);
    ASSERT_TRUE(setUpScene());
    osg::ref_ptr<TestEntity> wreck = new TestEntity(Asset::DEBRIS);
    gGame->getSceneRoot()->addChild(wreck.get());
    wreck->addEmitter();
    ParticleEmitter* emitter = static_cast<ParticleEmitter*>(wreck->getEmitters()->getChild(0));
    emitter->init(ParticleEmitter::BURNING_WRECKAGE, osg::Vec3f(), osg::Vec3f(), 2.0f);
    // The wreck falls across the view from left to right.
    for (int i = 0; i < 90; ++i)
    {
        // Over 90 frames x runs from -60 to 46.8 and z from 30 down to -14.5.
        wreck->mPos.set(-60.0f + i * 1.2f, 0.0f, 30.0f - i * 0.5f);
        wreck->updateMatrix();
        play(1, wreck.get());
    }
    const Targets t = draw(gGame->getRoot());
    save(t, "burning-wreck");
    EXPECT_GT(countBrighterThan(t.color.get(), 40.0f), 300);
    EXPECT_GT(countBrighterThan(t.glow.get(), 30.0f), 200);
    // Young flames burn blue, old ones orange: both are in the picture.
    double blue = 0.0, red = 0.0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const unsigned char* p = t.color->data(x, y);
            // A pixel counts as blue when its blue byte beats its red by more than 30, and as red
            // the other way round.
            blue += p[2] > p[0] + 30 ? 1 : 0;
            red += p[0] > p[2] + 30 ? 1 : 0;
        }
    EXPECT_GT(blue, 50);
    EXPECT_GT(red, 50);
    wreck->removeEmitters();
}

TEST_F(ParticleImages, LightningBoltShinesAndGlows)
{
    QV_REQUIRE_GL(mGL);
    ASSERT_TRUE(setUpScene());
    srand(4);
    osg::ref_ptr<LightningDrawable> bolt = new LightningDrawable;
    // A diagonal bolt from (-40, 0, 25) to (40, 0, -25), 4 units wide at the start and 2 at the
    // end, with y as its side vector.
    bolt->init(osg::Vec3f(-40, 0, 25), osg::Vec3f(), 4.0f, osg::Vec3f(40, 0, -25), osg::Vec3f(), 2.0f,
               osg::Vec3f(0, 1, 0));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(bolt.get());
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4f(0.8f, 0.85f, 1.0f, 1.0f));
    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->setAttributeAndModes(material.get(), osg::StateAttribute::ON);
    // The glow image goes on texture unit 1.
    ss->setTextureAttributeAndModes(1, gAsset->mTextures[Asset::TEX_LIGHTNING_GLOW].get(),
                                    osg::StateAttribute::ON);
    // The diffusetex sampler reads unit 0.
    ss->addUniform(new osg::Uniform("diffusetex", 0));
    const Targets t = draw(geode.get());
    save(t, "lightning");
    EXPECT_GT(countBrighterThan(t.color.get(), 60.0f), 200);
    // The glow target must have more bright pixels than the colour target, judged at a lower
    // level.
    EXPECT_GT(countBrighterThan(t.glow.get(), 40.0f), countBrighterThan(t.color.get(), 60.0f));
}
