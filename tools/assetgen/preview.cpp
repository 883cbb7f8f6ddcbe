// assetpreview: renders a model the way the game lights entities (the
// entity shader with directional lights) from four sides into one PNG, for
// looking at models while making them. Needs an X display (Xvfb will do):
//   assetpreview <data dir> <model> <out.png> [texture for unit 0 [normal map]]
//   assetpreview <data dir> --menu <out.png>
// The second form draws the two menu models the way the menus place them:
// unlit, without shaders, the backdrop 500 deep and the logo above centre.
#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/Image>
#include <osg/LightModel>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Program>
#include <osg/Texture2D>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <osgUtil/Optimizer>
#include <osgUtil/TangentSpaceGenerator>
#include <osgViewer/Viewer>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{
// Reads a whole file as text for the shader sources; a file that cannot be opened gives an empty
// string, so that shader then holds only the defines.
std::string readText(const std::string& path)
{
    std::ifstream in(path.c_str());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tangents on unit 7, as the game's model loading makes them.
struct Tangents : public osg::NodeVisitor
{
    Tangents() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    // Each drawable with texture coordinates on unit 0 gets tangents built from them; geometry
    // without them is skipped because the generator works from those coordinates. The Vec4
    // tangents lose their w so unit 7 holds a Vec3 array, and an empty result leaves the geometry
    // unchanged.
    void apply(osg::Geode& geode) override
    {
        for (unsigned i = 0; i < geode.getNumDrawables(); ++i)
        {
            osg::Geometry* g = geode.getDrawable(i)->asGeometry();
            if (!g || !g->getTexCoordArray(0))
                continue;
            osg::ref_ptr<osgUtil::TangentSpaceGenerator> tsg = new osgUtil::TangentSpaceGenerator;
            tsg->generate(g, 0);
            osg::ref_ptr<osg::Vec3Array> t = new osg::Vec3Array;
            for (const osg::Vec4& v : *tsg->getTangentArray())
                t->push_back(osg::Vec3(v.x(), v.y(), v.z()));
            if (!t->empty())
                g->setTexCoordArray(7, t.get());
        }
    }
};

// Copies the framebuffer into image after the camera has drawn; the same image is reused every
// frame, so its pixels must be copied out before the next frame call. width and height must match
// the camera's viewport.
struct Capture : public osg::Camera::DrawCallback
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    int width, height;
    Capture(int w, int h) : width(w), height(h) {}
    void operator()(osg::RenderInfo&) const override
    {
        image->readPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE);
    }
};
} // namespace

// The menu view: eye 2 in front of the menu plane, far plane at 503.
int menu(const std::string& data, const std::string& outFile)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    // The backdrop is turned 0.3 radians about y and moved 500 along +y, away from the eye at y =
    // -2, so it lies about 502 from the eye, just inside the far plane.
    osg::ref_ptr<osg::MatrixTransform> back = new osg::MatrixTransform(
        osg::Matrix::rotate(0.3, osg::Vec3(0, 1, 0)) * osg::Matrix::translate(120.0, 500.0, -80.0));
    back->addChild(osgDB::readRefNodeFile(data + "/background_menu.osg").get());
    osg::ref_ptr<osg::MatrixTransform> title = new osg::MatrixTransform(osg::Matrix::translate(0.0, 0.0, 0.6));
    title->addChild(osgDB::readRefNodeFile(data + "/title.osg").get());
    root->addChild(back.get());
    root->addChild(title.get());
    // With lighting and depth testing off, draw order alone decides what covers what.
    root->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    root->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    // Render bin 10 draws the title after the backdrop in the default bin, so the title lies on
    // top although depth testing is off.
    title->getOrCreateStateSet()->setRenderBinDetails(10, "RenderBin");

    osgViewer::Viewer viewer;
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->readDISPLAY();
    traits->setUndefinedScreenDetailsToDefaultScreen();
    traits->width = 1024;
    traits->height = 768;
    // An off-screen, single-buffered pbuffer, so the readback in the final draw callback sees the
    // drawn frame without a buffer swap.
    traits->pbuffer = true;
    traits->doubleBuffer = false;
    osg::ref_ptr<osg::GraphicsContext> gc = osg::GraphicsContext::createGraphicsContext(traits.get());
    if (!gc)
        return 1;
    osg::Camera* camera = viewer.getCamera();
    camera->setGraphicsContext(gc.get());
    camera->setViewport(0, 0, 1024, 768);
    camera->setClearColor(osg::Vec4(0, 0, 0, 1));
    // Keeps the near and far planes set below; otherwise OSG would fit them to the scene's bounds.
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    // Half the near-plane width is 0.05 * 1024 / 768 / 2 ≈ 0.0333 against a half height of 0.025,
    // the same 4:3 shape as the 1024 by 768 viewport, with the near plane at 0.05.
    camera->setProjectionMatrixAsFrustum(-0.05 * 1024 / 768 / 2, 0.05 * 1024 / 768 / 2, -0.025, 0.025, 0.05, 503.0);
    camera->setViewMatrixAsLookAt(osg::Vec3(0, -2, 0), osg::Vec3(0, 0, 0), osg::Vec3(0, 0, 1));
    osg::ref_ptr<Capture> capture = new Capture(1024, 768);
    camera->setFinalDrawCallback(capture.get());
    viewer.setSceneData(root.get());
    viewer.setThreadingModel(osgViewer::Viewer::SingleThreaded);
    viewer.realize();
    // One frame is enough: the capture callback fills the image during it.
    viewer.frame();
    return osgDB::writeImageFile(*capture->image, outFile) ? 0 : 1;
}

int main(int argc, char** argv)
{
    // The menu form is tested first because it also has four arguments and would otherwise be
    // taken as a model path.
    if (argc == 4 && std::string(argv[2]) == "--menu")
        return menu(argv[1], argv[3]);
    if (argc < 4)
    {
        std::cerr << "usage: assetpreview <data dir> <model> <out.png> [unit-0 texture [normal map]]" << std::endl;
        return 2;
    }
    const std::string data = argv[1];
    // Putting the data dir first on the search path lets relative file names inside the model
    // resolve against it.
    osgDB::Registry::instance()->getDataFilePathList().push_front(data);
    osg::ref_ptr<osg::Node> model = osgDB::readRefNodeFile(argv[2]);
    if (!model)
    {
        std::cerr << "cannot read " << argv[2] << std::endl;
        return 1;
    }
    Tangents tangents;
    model->accept(tangents);

    const int size = 400;
    osg::ref_ptr<osg::MatrixTransform> turn = new osg::MatrixTransform;
    turn->addChild(model.get());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(turn.get());

    // The game root's state, with level-like lights.
    osg::StateSet* ss = root->getOrCreateStateSet();
    osg::ref_ptr<osg::Program> program = new osg::Program;
    // The same defines go in front of both shader sources, so the vertex and fragment stages are
    // built for the same variant.
    const std::string defines = "#define USE_MRT\n#define EMIT\n#define DIRECTIONAL_LIGHTING\n\n";
    program->addShader(new osg::Shader(osg::Shader::VERTEX, defines + readText(data + "/master.vert")));
    program->addShader(new osg::Shader(osg::Shader::FRAGMENT, defines + readText(data + "/master.frag")));
    ss->setAttributeAndModes(program.get());
    ss->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK));
    osg::ref_ptr<osg::Material> material = new osg::Material;
    // With colour mode off, vertex colours do not drive the material; its diffuse is plain white.
    material->setColorMode(osg::Material::OFF);
    material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(1, 1, 1, 1));
    ss->setAttribute(material.get());
    // One-texel images give units 0 and 1 a default texture when the model brings none: white for
    // unit 0 and the flat texel for unit 1, with air.png on unit 2.
    osg::ref_ptr<osg::Image> white = new osg::Image;
    white->allocateImage(1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    white->data()[0] = white->data()[1] = white->data()[2] = white->data()[3] = 255;
    osg::ref_ptr<osg::Image> flat = new osg::Image;
    flat->allocateImage(1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    flat->data()[0] = flat->data()[1] = 127;
    flat->data()[2] = flat->data()[3] = 0;
    ss->setTextureAttribute(0, new osg::Texture2D(white.get()));
    ss->setTextureAttribute(1, new osg::Texture2D(flat.get()));
    ss->setTextureAttribute(2, new osg::Texture2D(osgDB::readRefImageFile(data + "/air.png").get()));
    // A texture and normal map given here repeat across the model, the way
    // terrain materials do.
    for (int unit = 0; unit < 2 && argc > 4 + unit; ++unit)
    {
        // A fifth argument fills unit 0 and a sixth unit 1; OVERRIDE makes them replace any
        // texture the model sets on those units.
        osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(osgDB::readRefImageFile(argv[4 + unit]).get());
        texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
        texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
        ss->setTextureAttribute(static_cast<unsigned>(unit), texture.get(), osg::StateAttribute::OVERRIDE);
    }
    // The sampler uniforms tie the shader's names to units 0, 1 and 2 set above.
    ss->addUniform(new osg::Uniform("diffusetex", 0));
    ss->addUniform(new osg::Uniform("normaltex", 1));
    ss->addUniform(new osg::Uniform("airtex", 2));
    ss->addUniform(new osg::Uniform("emitColor", osg::Vec4(0, 0, 0, 1)));
    ss->addUniform(new osg::Uniform("glowIntensity", 1.0f));
    ss->addUniform(new osg::Uniform("dirLight0Color", osg::Vec3(0.7f, 0.66f, 0.58f)));
    ss->addUniform(new osg::Uniform("dirLight1Color", osg::Vec3(0.18f, 0.2f, 0.3f)));
    osg::ref_ptr<osg::LightModel> lightModel = new osg::LightModel;
    lightModel->setAmbientIntensity(osg::Vec4(0.2f, 0.2f, 0.22f, 1));
    ss->setAttribute(lightModel.get());
    // These three start empty and are set again for each view in the loop below, since they depend
    // on the view matrix.
    osg::Uniform* light0 = new osg::Uniform("vsDirLight0Vec", osg::Vec3());
    osg::Uniform* light1 = new osg::Uniform("vsDirLight1Vec", osg::Vec3());
    osg::Uniform* invView = new osg::Uniform("invViewMatrix", osg::Matrixf());
    ss->addUniform(light0);
    ss->addUniform(light1);
    ss->addUniform(invView);

    osgViewer::Viewer viewer;
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->readDISPLAY();
    traits->setUndefinedScreenDetailsToDefaultScreen();
    traits->width = size;
    traits->height = size;
    traits->pbuffer = true;
    traits->doubleBuffer = false;
    osg::ref_ptr<osg::GraphicsContext> gc = osg::GraphicsContext::createGraphicsContext(traits.get());
    if (!gc)
    {
        std::cerr << "no graphics context" << std::endl;
        return 1;
    }
    osg::Camera* camera = viewer.getCamera();
    camera->setGraphicsContext(gc.get());
    camera->setViewport(0, 0, size, size);
    camera->setClearColor(osg::Vec4(0.05f, 0.06f, 0.09f, 1));
    osg::ref_ptr<Capture> capture = new Capture(size, size);
    camera->setFinalDrawCallback(capture.get());
    viewer.setSceneData(root.get());
    viewer.setThreadingModel(osgViewer::Viewer::SingleThreaded);
    viewer.realize();

    const osg::BoundingSphere bound = model->getBound();
    // Example: with a 40 degree field the half angle is 20 degrees; a sphere of radius r seen from
    // 3.2 r fills asin(1 / 3.2) ≈ 18.2 degrees, so it fits with a small margin, and the near and
    // far planes at 0.16 r and 12.8 r enclose it.
    const double distance = bound.radius() * 3.2;
    camera->setProjectionMatrixAsPerspective(40.0, 1.0, distance * 0.05, distance * 4.0);

    // Game view (from -y), a three-quarter view from above, the side (+x), and below.
    const osg::Vec3d eyes[4] = {{0, -1, 0}, {0.7, -0.7, 0.5}, {1, 0, 0.05}, {0.3, -0.5, -0.8}};
    osg::ref_ptr<osg::Image> sheet = new osg::Image;
    // A 2 by 2 sheet of the four views, each size by size pixels, in RGB like the captured image.
    sheet->allocateImage(2 * size, 2 * size, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int k = 0; k < 4; ++k)
    {
        osg::Vec3d dir = eyes[k];
        dir.normalize();
        // An up vector almost along the view direction would make lookAt degenerate, so a view
        // looking steeply up or down uses +y as up instead.
        const osg::Vec3d up = std::fabs(dir.z()) > 0.9 ? osg::Vec3d(0, 1, 0) : osg::Vec3d(0, 0, 1);
        const osg::Vec3d centre(bound.center());
        const osg::Matrixd view = osg::Matrixd::lookAt(centre + dir * distance, centre, up);
        camera->setViewMatrix(view);
        // The shader gets the inverse of the same view matrix the camera uses.
        invView->set(osg::Matrixf(osg::Matrixd::inverse(view)));
        // The key light from the upper right and front of the game view.
        osg::Vec3d l0 = osg::Matrixd::transform3x3(osg::Vec3d(1, -1, 1), view);
        // transform3x3 applies only the rotation part of the view, so both light directions are
        // given in view space and stay fixed in the world while the camera circles the model.
        osg::Vec3d l1 = osg::Matrixd::transform3x3(osg::Vec3d(-1, -0.5, -1), view);
        light0->set(osg::Vec3f(l0));
        light1->set(osg::Vec3f(l1));
        viewer.frame();
        // Even k go in the left column and odd k in the right; k 0 and 1 take rows size to 2 size
        // - 1, k 2 and 3 rows 0 to size - 1, in the bottom-up row order readPixels gives. Each row
        // is size * 3 bytes of RGB.
        for (int y = 0; y < size; ++y)
            std::memcpy(sheet->data((k % 2) * size, (1 - k / 2) * size + y), capture->image->data(0, y), size * 3);
    }
    return osgDB::writeImageFile(*sheet, argv[3]) ? 0 : 1;
}
