// The shader-program table: every program is built once with its define
// block and compiled at once, so that start-up learns how many point lights
// per node the driver can take.
#include "assets/Asset.h"
#include "assets/MyFindFileCallback.h"

#include <osg/GL>
#include <osg/GLExtensions>
#include <osg/Shader>
#include <osg/State>
#include <osgDB/FileUtils>
#include <osgText/Font>

#include <algorithm>
#include <iostream>

namespace
{
const char* const kMRT = "#define USE_MRT\n";

// The defines accumulate: each program takes the buffer as it is, and later
// lines are appended until the next reset.
class DefineBuffer
{
public:
    void reset() { mText = kMRT; }
    void add(const char* define) { mText += std::string("#define ") + define + "\n"; }
    const std::string& text() const { return mText; }

private:
    std::string mText;
};
} // namespace

std::string Asset::composeShaderSource(const std::string& defines, const std::string& source)
{
    if (defines.empty())
        return source;
    return defines + "\n" + source;
}

bool Asset::loadShaderSource(const char* name, std::string& source)
{
    std::string path = osgDB::findDataFile(name);
    if (path.empty())
        path = name;  // so that the log line names the missing file
    std::stringstream text;
    if (!openFileForLoading(path, text))
        return false;
    source = text.str();
    return true;
}

bool Asset::setupShader(OsgProgram key, const char* vertexFile, const char* fragmentFile,
                        std::string vertexDefines, std::string fragmentDefines)
{
    std::string vertexSource, fragmentSource;
    loadShaderSource(vertexFile, vertexSource);
    loadShaderSource(fragmentFile, fragmentSource);
    const bool linked = setupShader(key, vertexSource, fragmentSource, vertexDefines, fragmentDefines);
    // The driver's own message names no file; a cut or broken source would
    // otherwise go unnamed.
    if (!linked && mCompilePrograms && mCanCompile)
        std::cout << "Asset::setupShader() - program " << key << " from \"" << vertexFile << "\" and \""
                  << fragmentFile << "\" did not link" << std::endl;
    return linked;
}

bool Asset::setupShader(OsgProgram key, const std::string& vertexSource, const std::string& fragmentSource,
                        std::string vertexDefines, std::string fragmentDefines)
{
    osg::ref_ptr<osg::Shader> vertex =
        new osg::Shader(osg::Shader::VERTEX, composeShaderSource(vertexDefines, vertexSource));
    osg::ref_ptr<osg::Shader> fragment =
        new osg::Shader(osg::Shader::FRAGMENT, composeShaderSource(fragmentDefines, fragmentSource));

    osg::ref_ptr<osg::Program> program = new osg::Program;
    mPrograms[key] = program;
    program->addShader(vertex.get());
    program->addShader(fragment.get());

    if (!mCompilePrograms || !mCanCompile)
        return false;
    program->compileGLObjects(*gState);
    osg::Program::PerContextProgram* pcp = program->getPCP(*gState);
    return pcp && pcp->isLinked();
}

bool Asset::isSoftwareRenderer(const std::string& renderer)
{
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (renderer.find(name) != std::string::npos)
            return true;
    return false;
}

void Asset::readRenderer()
{
    // Asked only with a live context: without one the string is null.
    if (!mCompilePrograms || !mCanCompile)
        return;
    const GLubyte* text = glGetString(GL_RENDERER);
    const std::string renderer = text ? reinterpret_cast<const char*>(text) : "";
    std::cout << "Renderer = " << renderer << std::endl;
    if (isSoftwareRenderer(renderer))
    {
        mAnisotropyLimit = 1.0f;
        // The font library asks 16x for its glyph textures: every text's
        // pixels would cost several times a lit wall's.
        for (osgText::Font* font : {mFont.get(), osgText::Font::getDefaultFont().get()})
            limitAnisotropy(font, mAnisotropyLimit);
        std::cout << "Software renderer: anisotropic texture filtering off" << std::endl;
    }
}

void Asset::limitAnisotropy(osgText::Font* font, float limit)
{
    if (!font)
        return;
    font->setMaxAnisotropy(std::min(font->getMaxAnisotropy(), limit));
    // Glyph textures made so far took the font's value when they were made.
    for (auto& texture : font->getGlyphTextureList())
        texture->setMaxAnisotropy(std::min(texture->getMaxAnisotropy(), limit));
}

void Asset::buildPrograms()
{
    mCanCompile = false;
    if (mCompilePrograms)
    {
        // The driver is asked afresh: the library keeps what it learnt per
        // context number, and that may describe a context that is gone.
        // Without a current context the entry points are missing; then
        // nothing is compiled and no program counts as linked.
        osg::GLExtensions::Set(gState->getContextID(), new osg::GLExtensions(gState->getContextID()));
        gState->initializeExtensionProcs();
        const osg::GLExtensions* extensions = gState->get<osg::GLExtensions>();
        mCanCompile = extensions && extensions->isGlslSupported;
        if (!mCanCompile)
            std::cout << "Asset::buildPrograms() - no OpenGL context with shaders, programs not compiled" << std::endl;
    }

    mPrograms[PRG_NONE] = new osg::Program;
    setupShader(PRG_GALAXY, "galaxy.vert", "galaxy.frag", "", "");
    setupShader(PRG_SHADEBOX, "shadebox.vert", "shadebox.frag", "", "");
    setupShader(PRG_TEXT, "text.vert", "text.frag", "", "");
    setupShader(PRG_SIMPLE, "simple.vert", "simple.frag", "", "");
    setupShader(PRG_GUI_FLARE, "gui_flare.vert", "gui_flare.frag", "", "");

    DefineBuffer defines;
    auto build = [&](OsgProgram key, const char* vertexFile, const char* fragmentFile) {
        return setupShader(key, vertexFile, fragmentFile, defines.text(), defines.text());
    };

    defines.reset();
    build(PRG_DEPTH, "depth.vert", "depth.frag");
    defines.add("USE_RECTANGULAR_TEXTURES");
    build(PRG_COMPOSITE, "composite.vert", "composite.frag");

    // Only the point-light variants decide the light limit: a failure with
    // n lights caps it at n - 1, across all three families.
    mMaxLightsPerNode = 4;
    const char* const lights[4] = {"LIGHT0", "LIGHT1", "LIGHT2", "LIGHT3"};
    auto buildFamily = [&](int base, const char* vertexFile, const char* fragmentFile) {
        build(static_cast<OsgProgram>(base - 1), vertexFile, fragmentFile);
        defines.add("DIRECTIONAL_LIGHTING");
        build(static_cast<OsgProgram>(base), vertexFile, fragmentFile);
        for (int n = 1; n <= 4; ++n)
        {
            defines.add(lights[n - 1]);
            const bool linked = build(static_cast<OsgProgram>(base + n), vertexFile, fragmentFile);
            if (mCompilePrograms && !linked)
                mMaxLightsPerNode = std::min(mMaxLightsPerNode, n - 1);
        }
    };

    defines.reset();
    buildFamily(PRG_TERRAIN, "master.vert", "master.frag");
    defines.reset();
    defines.add("EMIT");
    buildFamily(PRG_ENTITY, "master.vert", "master.frag");
    defines.reset();
    buildFamily(PRG_PARTICLE, "particle.vert", "particle.frag");
    std::cout << "Maximum lights per node = " << mMaxLightsPerNode << std::endl;
    checkTextShaders();

    defines.reset();
    build(PRG_CROSS_SECTION_FLAT, "cross_section.vert", "cross_section_flat.frag");
    build(PRG_CROSS_SECTION_RADIAL, "cross_section.vert", "cross_section_radial.frag");
    build(PRG_CONVEYOR_BEAM_RING, "conveyor_beam_ring.vert", "conveyor_beam_ring.frag");
    build(PRG_CONVEYOR_BEAM_STREAMER, "conveyor_beam_streamer.vert", "conveyor_beam_streamer.frag");
    build(PRG_INTERFACE_SPARKLE, "interface_sparkle.vert", "interface_sparkle.frag");
    build(PRG_OBJECT_GLOW, "object_glow.vert", "object_glow.frag");
    build(PRG_SIMPLE_MRT, "simple.vert", "simple.frag");
    build(PRG_SHIELD, "shield.vert", "shield.frag");
    build(PRG_LASER, "laser.vert", "laser.frag");
    build(PRG_LIGHTNING, "lightning.vert", "lightning.frag");
    build(PRG_SLUG_BEAM, "slug_beam.vert", "slug_beam.frag");
    build(PRG_DEATHRAY, "deathray.vert", "deathray.frag");
    build(PRG_FOSSIL, "fossil.vert", "fossil.frag");
    build(PRG_FORCE_FIELD, "force_field.vert", "force_field.frag");
    build(PRG_TELEPORTER, "teleporter.vert", "teleporter.frag");
    build(PRG_HOLE, "hole.vert", "hole.frag");
    build(PRG_TEXT_MRT, "text.vert", "text.frag");
    build(PRG_TOKEN, "token.vert", "token.frag");
    build(PRG_LIGHT, "light.vert", "light.frag");
    build(PRG_FLASHLIGHT, "flashlight.vert", "flashlight.frag");
    build(PRG_LENS_FLARE, "lens_flare.vert", "lens_flare.frag");
    build(PRG_GLOW, "glow.vert", "glow.frag");

    defines.reset();
    build(PRG_DOWNSAMPLE, "downsample.vert", "downsample.frag");
    defines.add("USE_RECTANGULAR_TEXTURES");
    build(PRG_DOWNSAMPLE_RECT, "downsample.vert", "downsample.frag");

    defines.reset();
    defines.add("BLUR_HORIZONTAL");
    build(PRG_BLUR_HORIZONTAL, "blur.vert", "blur.frag");
    defines.reset();
    defines.add("BLUR_VERTICAL");
    build(PRG_BLUR_VERTICAL, "blur.vert", "blur.frag");
}

void Asset::checkTextShaders()
{
    // The font library draws texts with "shaders/osgText_Text.*" from the
    // data directory when it finds them (ours read the glyphs half as often
    // as its own), else with its built-in pair. A missing file leaves the
    // other on its own; a broken pair would draw no text at all: the
    // library is then made to use its own.
    const char* const vertexFile = "shaders/osgText_Text.vert";
    const char* const fragmentFile = "shaders/osgText_Text.frag";
    MyFindFileCallback::hide({});
    mTextLayersProgram = nullptr;
    std::string vertexSource, fragmentSource;
    const bool found = loadShaderSource(vertexFile, vertexSource) & loadShaderSource(fragmentFile, fragmentSource);
    bool usable = found;
    // The widest uses: an outline, with the defines the library gives it,
    // drawn into the scene pass's two targets in one pass, and as the two
    // layers of an outlined text blended as premultiplied colour.
    const std::string defines = "#define USE_MRT\n#define OUTLINE 0.13\n#define BACKDROP_COLOR vec4(0.0, 0.0, 0.0, 1.0)\n"
                                "#define TEXTURE_DIMENSION 1024\n#define GLYPH_DIMENSION 32\n";
    for (const char* layer : {"", "#define OUTLINE_LAYER\n#define PREMULTIPLIED_ALPHA\n",
                              "#define GLYPH_LAYER\n#define PREMULTIPLIED_ALPHA\n"})
    {
        if (!usable || !mCompilePrograms || !mCanCompile)
            break;
        osg::ref_ptr<osg::Program> program = new osg::Program;
        program->addShader(new osg::Shader(osg::Shader::VERTEX, composeShaderSource(defines + layer, vertexSource)));
        program->addShader(
            new osg::Shader(osg::Shader::FRAGMENT, composeShaderSource(defines + layer, fragmentSource)));
        program->compileGLObjects(*gState);
        osg::Program::PerContextProgram* pcp = program->getPCP(*gState);
        usable = pcp && pcp->isLinked();
        program->releaseGLObjects(gState.get());
    }
    if (usable)
    {
        // One program for the layers of every outlined text; the defines in
        // effect where a text is drawn pick its variant.
        mTextLayersProgram = new osg::Program;
        mTextLayersProgram->addShader(new osg::Shader(osg::Shader::VERTEX, vertexSource));
        mTextLayersProgram->addShader(new osg::Shader(osg::Shader::FRAGMENT, fragmentSource));
        return;
    }
    std::cout << "Asset::checkTextShaders() - \"" << vertexFile << "\" and \"" << fragmentFile << "\" "
              << (found ? "did not link" : "are not both there") << ", texts use the font library's own shaders"
              << std::endl;
    MyFindFileCallback::hide({vertexFile, fragmentFile});
}

void Asset::releaseGLObjects(osg::State* state)
{
    for (auto& program : mPrograms)
        if (program.second.valid())
            program.second->releaseGLObjects(state);
    if (mTextLayersProgram.valid())
        mTextLayersProgram->releaseGLObjects(state);
    for (auto& texture : mTextures)
        if (texture.second.valid())
            texture.second->releaseGLObjects(state);
    if (mCrossSectionTexture.valid())
        mCrossSectionTexture->releaseGLObjects(state);
    for (auto& material : mMaterials)
    {
        if (material.second.mFirstTexture.valid())
            material.second.mFirstTexture->releaseGLObjects(state);
        if (material.second.mSecondTexture.valid())
            material.second.mSecondTexture->releaseGLObjects(state);
    }
    for (auto& model : mModels)
        if (model.second.valid())
            model.second->releaseGLObjects(state);
    for (auto& icon : mIcons)
        if (icon.valid())
            icon->releaseGLObjects(state);
    if (mFont.valid())
        mFont->releaseGLObjects(state);
}
