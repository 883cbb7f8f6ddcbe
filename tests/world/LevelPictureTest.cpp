// A level started through the game and drawn: the terrain shows. Each
// shipped level is drawn around its start point with the scene graph's own
// view (the player views draw only once their passes exist), and once more
// whole, from far enough away to hold its bounds; the pictures are written
// beside the build for a look: level_pictures/<level>.png and
// level_pictures/<level>-whole.png.
#include <cmath>

#include <osg/Image>
#include <osg/Program>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/WriteFile>
#include <osgUtil/SceneView>

#include "support/GLContext.h"
#include "support/TestPaths.h"
#include "world/LevelTestSupport.h"

namespace
{
const int kWidth = 480, kHeight = 300;
const int kWholeWidth = 1200, kWholeHeight = 900;
const double kFovY = 50.0;

// Draws the game's scene from `depth` in front of the play plane, looking
// along +y at (x, z), into a picture of the given size written as `name`,
// and returns the share of pixels that are not black.
float drawLevel(const std::string& name, float x, float z, float depth, int width = kWidth, int height = kHeight)
{
    osg::ref_ptr<osg::Group> frame = new osg::Group;
    frame->addChild(gGame->getRoot());
    osg::StateSet* ss = frame->getOrCreateStateSet();
    const osg::Matrixd view = osg::Matrixd::lookAt(osg::Vec3d(x, -depth, z), osg::Vec3d(x, 0, z), osg::Vec3d(0, 0, 1));
    ss->addUniform(new osg::Uniform("invViewMatrix", osg::Matrixf(osg::Matrixd::inverse(view))));
    ss->addUniform(new osg::Uniform("viewMatrix", osg::Matrixf(view)));
    for (int i = 0; i < 2; ++i)
    {
        osg::Vec3f direction, color;
        gGame->getDirectionalLight(i, direction, color);
        direction.normalize();
        const osg::Vec3f viewSpace = osg::Matrixf::transform3x3(osg::Matrixf(view), direction);
        ss->addUniform(new osg::Uniform(i == 0 ? "vsDirLight0Vec" : "vsDirLight1Vec", viewSpace));
    }
    ss->addUniform(new osg::Uniform("glowIntensity", 0.0f));
    // Rock in front hides the tiles' top surfaces behind it, as in the game.
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    ss->setTextureAttributeAndModes(2, gAsset->mTextures[Asset::TEX_AIR].get());

    osg::ref_ptr<osgUtil::SceneView> scene = new osgUtil::SceneView;
    scene->setDefaults(osgUtil::SceneView::NO_SCENEVIEW_LIGHT);
    scene->setState(gState.get());
    scene->setSceneData(frame.get());
    scene->setViewport(0, 0, width, height);
    scene->setClearColor(osg::Vec4(0, 0, 0, 1));
    scene->setProjectionMatrixAsPerspective(kFovY, double(width) / height, 0.5 * depth, depth + 2000.0);
    scene->setViewMatrix(view);
    scene->update();
    scene->cull();
    scene->draw();
    glFinish();

    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->readPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE);
    const std::string dir = buildDataDir() + "/../level_pictures";
    osgDB::makeDirectory(dir);
    osgDB::writeImageFile(*image, dir + "/" + name + ".png");

    int lit = 0;
    for (int y = 0; y < height; ++y)
        for (int px = 0; px < width; ++px)
        {
            const unsigned char* p = image->data(px, y);
            lit += (p[0] + p[1] + p[2] > 30) ? 1 : 0;
        }
    return static_cast<float>(lit) / (width * height);
}

// The distance in front of the play plane from which the whole box of the
// level's grid fits the whole picture, with a margin.
float wholeLevelDepth()
{
    const double tanHalf = std::tan(kFovY * 0.5 * 3.14159265358979 / 180.0);
    const double aspect = double(kWholeWidth) / kWholeHeight;
    const double half = 0.55 * std::max(gGame->mGridWidth / aspect, double(gGame->mGridHeight));
    return static_cast<float>(half / tanHalf) + 20.0f;
}
} // namespace

TEST(LevelPicture, EveryShippedLevelShowsItsTerrainAroundTheStartAndWhole)
{
    // Kept to the end of the process: closing it unloads the driver, whose
    // own small allocations would then show up as leaks of no module.
    static GLContext* context = new GLContext(kWholeWidth, kWholeHeight);
    GLContext& gl = *context;
    QV_REQUIRE_GL(gl);
    TempDir config;
    DataPath path(buildDataDir());
    gConfigDir = config.path() + "/";
    gAsset = new Asset(Asset::WITH_GL);
    gAsset->init();
    gGUI = new GUI;
    gEventManager = EventManager::instance();
    freshGame(1);

    std::vector<std::string> levels = gAsset->mLevels;
    levels.push_back("tutorial.qvl");
    for (const std::string& level : levels)
    {
        SCOPED_TRACE(level);
        gGame->mNextLevelFile = level;
        ASSERT_TRUE(gGame->startGame(false, level == "tutorial.qvl"));
        Ownship* ship = gGame->mOwnship[0].get();
        const std::string name = osgDB::getNameLessExtension(level);
        const float share = drawLevel(name, ship->mSpawnPointX, ship->mSpawnPointZ, 900.0f);
        // Rock fills part of the view around the start, not all of it.
        EXPECT_GT(share, 0.03f);
        EXPECT_LT(share, 0.97f);
        const float whole = drawLevel(name + "-whole", gGame->mGridOriginX + 0.5f * gGame->mGridWidth,
                                      gGame->mGridOriginZ + 0.5f * gGame->mGridHeight, wholeLevelDepth(),
                                      kWholeWidth, kWholeHeight);
        EXPECT_GT(whole, 0.03f) << "the whole level shows";
    }
}
