// What the ship's shots look like: bolts and thermite rounds drawn offscreen
// into the two targets of the scene pass (colour and glow). A program of its
// own, because the shots share one quad made with the first shot built, and
// here that must happen with the registry's programs and images in place.
// With QV_SCREENSHOT_DIR set, the pictures are left there.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <osg/Camera>
#include <osg/Image>
#include <osgDB/WriteFile>
#include <osgUtil/SceneView>

#include "assets/Asset.h"
#include "assets/AssetTestUtil.h"
#include "core/Supplier.h"
#include "player/IonBolt.h"
#include "player/ThermiteRound.h"
#include "render/ParticleTestSupport.h"
#include "support/GLContext.h"
#include "support/TestPaths.h"

namespace
{
const int kSize = 256;

// Pixels whose channel c stands out of the other two by more than 20.
int countTinted(const osg::Image* im, int c, int x0, int x1)
{
    int n = 0;
    for (int y = 0; y < im->t(); ++y)
        for (int x = x0; x < x1; ++x)
        {
            const unsigned char* p = im->data(x, y);
            n += p[c] > p[(c + 1) % 3] + 20 && p[c] > p[(c + 2) % 3] + 20;
        }
    return n;
}

osg::ref_ptr<osg::Image> newImage()
{
    osg::ref_ptr<osg::Image> im = new osg::Image;
    im->allocateImage(kSize, kSize, 1, GL_RGB, GL_UNSIGNED_BYTE);
    return im;
}
} // namespace

TEST(WeaponsImage, BoltsShowTheirPlayersColoursAndGlow)
{
    static GLContext* gl = new GLContext(kSize, kSize);  // kept to the end of the process
    QV_REQUIRE_GL(*gl);
    DataPath path(buildDataDir());
    {
        CaptureLog quiet;
        if (!gAsset)
            gAsset = new Asset(Asset::WITH_GL);
        gAsset->mTextures[Asset::TEX_LIGHT] =
            gAsset->loadTexture("light.png", osg::Texture::REPEAT, osg::Texture::REPEAT);
        particleGame();
    }

    // Player 1's green bolt on the left, player 0's blue one on the right,
    // a pale thermite round between them; the view looks at the origin.
    IonBolt* green = static_cast<IonBolt*>(Supplier::instance()->get(Asset::IONBOLT));
    green->init(nullptr, 0, 0, osg::Vec3f(-25, 0, 0), osg::Vec3f(-25, 0, 0), osg::Vec3f(), 1);
    IonBolt* blue = static_cast<IonBolt*>(Supplier::instance()->get(Asset::IONBOLT));
    blue->init(nullptr, 0, 0, osg::Vec3f(25, 0, 0), osg::Vec3f(25, 0, 0), osg::Vec3f(), 0);
    ThermiteRound* round = static_cast<ThermiteRound*>(Supplier::instance()->get(Asset::THERMITEROUND));
    round->init(nullptr, 0, 0, osg::Vec3f(0, 0, 20), osg::Vec3f(0, 0, 20), osg::Vec3f(), 0, 3.0f);
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    for (Entity* e : {static_cast<Entity*>(green), static_cast<Entity*>(blue), static_cast<Entity*>(round)})
    {
        // Drawn big enough to judge: a bolt is a 2-unit quad.
        e->setMatrix(osg::Matrix::scale(6, 6, 6) * osg::Matrix::translate(e->mPos));
        scene->addChild(e);
    }

    osg::ref_ptr<osg::Image> color = newImage(), glow = newImage();
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    camera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
    camera->setViewport(0, 0, kSize, kSize);
    camera->setClearColor(osg::Vec4f(0, 0, 0, 1));
    camera->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera->setProjectionMatrixAsPerspective(45.0, 1.0, 1.0, 2000.0);
    camera->setViewMatrixAsLookAt(osg::Vec3d(0, -120, 0), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1));
    camera->attach(osg::Camera::COLOR_BUFFER0, color.get());
    camera->attach(osg::Camera::COLOR_BUFFER1, glow.get());
    camera->addChild(scene.get());
    osg::ref_ptr<osgUtil::SceneView> view = new osgUtil::SceneView;
    view->setDefaults(0);
    view->setState(gState.get());
    view->getCamera()->setClearMask(0);
    view->setViewport(0, 0, kSize, kSize);
    view->setSceneData(camera.get());
    view->cull();
    view->draw();

    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))
    {
        osgDB::writeImageFile(*color, std::string(dir) + "/bolts-color.png");
        osgDB::writeImageFile(*glow, std::string(dir) + "/bolts-glow.png");
    }
    const int third = kSize / 3;
    EXPECT_GT(countTinted(color.get(), 1, 0, third), 30);          // green on the left
    EXPECT_GT(countTinted(color.get(), 2, 2 * third, kSize), 30);  // blue on the right
    EXPECT_EQ(countTinted(color.get(), 2, 0, third), 0);
    EXPECT_GT(countTinted(glow.get(), 1, 0, third), 30);
    scene->removeChildren(0, scene->getNumChildren());
}
