/*
 * Checks how Asset builds its shader programs: the defines put before each key's sources,
 * compiling and linking under a GL context, the light limit taken from which point-light variants
 * link, what a missing source leaves stored, the fallback for the font library's text shaders, and
 * deleting released programs. Each test sets the data path with DataPath and catches the log with
 * CaptureLog before it constructs the Asset, because everything checked here is already done and
 * logged once the constructor returns. ShaderDir gives a private copy of the sources in which one
 * file can be broken.
 */
#include "assets/Asset.h"

#include "AssetTestUtil.h"
#include "support/GLContext.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/State>
#include <osg/GL>
#include <osgDB/FileUtils>
#include <osg/GLExtensions>
#include <osg/GLObjects>

#include <fstream>

namespace
{
// The source of shader `shader` in the program stored under `key`, or an empty string when no
// program is stored there or it has too few shaders. In the comparisons below, index 0 holds the
// vertex source and index 1 the fragment source.
std::string source(Asset& asset, Asset::OsgProgram key, unsigned shader)
{
    osg::Program* program = asset.mPrograms[key].get();
    if (!program || program->getNumShaders() <= shader)
        return std::string();
    return program->getShader(shader)->getShaderSource();
}

bool linked(Asset& asset, Asset::OsgProgram key)
{
    // The key must hold a program. Without a per-context program for gState, for instance after
    // release, the result is false.
    osg::Program::PerContextProgram* pcp = asset.mPrograms[key]->getPCP(*gState);
    return pcp && pcp->isLinked();
}

// A data directory with every shader of the project, where one file can be
// replaced by a broken one.
struct ShaderDir
{
    TempDir dir;
    ShaderDir()
    {
        for (const char* name : {"master", "particle", "galaxy", "shadebox", "text", "simple", "gui_flare", "depth",
                                 "composite", "cross_section", "conveyor_beam_ring", "conveyor_beam_streamer",
                                 "interface_sparkle", "object_glow", "shield", "laser", "lightning", "slug_beam",
                                 "deathray", "fossil", "force_field", "teleporter", "hole", "token", "light",
                                 "flashlight", "lens_flare", "glow", "downsample", "blur"})
            for (const char* ext : {".vert", ".frag"})
                copy(std::string(name) + ext);
        copy("cross_section_flat.frag");
        copy("cross_section_radial.frag");
    }
    void copy(const std::string& name)
    {
        const std::string text = readWholeFile(sourceDir() + "/data/" + name);
        // An empty read is not written, so the directory holds only sources that have text.
        if (!text.empty())
            dir.write(name, text);
    }
    // Appends a line that breaks compilation under the given condition.
    void breakUnder(const std::string& name, const std::string& condition)
    {
        // Only the variants whose defines make the condition true stop compiling; all the others
        // see the file unchanged. For example, "defined(LIGHT3)" fails only the four-light
        // variants, since LIGHT3 is defined only there.
        dir.write(name, readWholeFile(sourceDir() + "/data/" + name) + "\n#if " + condition +
                            "\nthis does not compile\n#endif\n");
    }
};

// The limit is whatever the constructor settled on, while the data path and the log capture were
// in place.
int lightLimitWith(ShaderDir& shaders)
{
    DataPath path(shaders.dir.path());
    CaptureLog log;
    Asset asset(Asset::WITH_GL);
    return asset.mMaxLightsPerNode;
}
} // namespace

TEST(ShaderPrograms, DefinesAccumulatePerKeyAndResetWhereTheTableSays)
{
    DataPath path(buildDataDir());
    CaptureLog log;
    Asset asset(Asset::NO_GL);
    std::string master;
    ASSERT_TRUE(asset.loadShaderSource("master.vert", master));

    // Each define is on its own line, then comes a blank line, then the file's text. The
    // four-light terrain key accumulates USE_MRT, DIRECTIONAL_LIGHTING and LIGHT0 to LIGHT3, while
    // the unlit entity key gets EMIT in place of the lighting defines. Without GL the sources are
    // still assembled and stored.
    EXPECT_EQ(source(asset, Asset::PRG_TERRAIN_LIGHTS4, 0),
              "#define USE_MRT\n#define DIRECTIONAL_LIGHTING\n#define LIGHT0\n#define LIGHT1\n"
              "#define LIGHT2\n#define LIGHT3\n\n" + master);
    EXPECT_EQ(source(asset, Asset::PRG_ENTITY_UNLIT, 0), "#define USE_MRT\n#define EMIT\n\n" + master);
    EXPECT_EQ(source(asset, Asset::PRG_ENTITY_LIGHTS2, 0),
              "#define USE_MRT\n#define EMIT\n#define DIRECTIONAL_LIGHTING\n#define LIGHT0\n#define LIGHT1\n\n" + master);

    std::string galaxy, simple, text, cross;
    ASSERT_TRUE(asset.loadShaderSource("galaxy.frag", galaxy));
    ASSERT_TRUE(asset.loadShaderSource("simple.frag", simple));
    ASSERT_TRUE(asset.loadShaderSource("text.frag", text));
    ASSERT_TRUE(asset.loadShaderSource("cross_section.vert", cross));
    EXPECT_EQ(source(asset, Asset::PRG_GALAXY, 1), galaxy);  // keys 1..5 have no defines
    EXPECT_EQ(source(asset, Asset::PRG_SIMPLE, 1), simple);
    EXPECT_EQ(source(asset, Asset::PRG_SIMPLE_MRT, 1), "#define USE_MRT\n\n" + simple);
    EXPECT_EQ(source(asset, Asset::PRG_TEXT_MRT, 1), "#define USE_MRT\n\n" + text);
    EXPECT_EQ(source(asset, Asset::PRG_CROSS_SECTION_RADIAL, 0), "#define USE_MRT\n\n" + cross);
    // rfind with position 0 checks for a prefix only. The range covers every key from
    // PRG_CROSS_SECTION_FLAT through PRG_GLOW, both included.
    for (int key = Asset::PRG_CROSS_SECTION_FLAT; key <= Asset::PRG_GLOW; ++key)
        EXPECT_EQ(source(asset, static_cast<Asset::OsgProgram>(key), 0).rfind("#define USE_MRT\n\n", 0), 0u)
            << "key " << key;
    EXPECT_EQ(source(asset, Asset::PRG_COMPOSITE, 1).rfind("#define USE_MRT\n#define USE_RECTANGULAR_TEXTURES\n\n", 0), 0u);
    EXPECT_EQ(source(asset, Asset::PRG_DOWNSAMPLE, 1).rfind("#define USE_MRT\n\n", 0), 0u);
    EXPECT_EQ(source(asset, Asset::PRG_DOWNSAMPLE_RECT, 1).rfind("#define USE_MRT\n#define USE_RECTANGULAR_TEXTURES\n\n", 0), 0u);
    EXPECT_EQ(source(asset, Asset::PRG_BLUR_HORIZONTAL, 1).rfind("#define USE_MRT\n#define BLUR_HORIZONTAL\n\n", 0), 0u);
    EXPECT_EQ(source(asset, Asset::PRG_BLUR_VERTICAL, 1).rfind("#define USE_MRT\n#define BLUR_VERTICAL\n\n", 0), 0u);
    // PRG_NONE holds a program with no shaders, and the table always has 52 entries.
    EXPECT_EQ(asset.mPrograms[Asset::PRG_NONE]->getNumShaders(), 0u);
    EXPECT_EQ(asset.mPrograms.size(), 52u);
}

TEST(ShaderPrograms, EveryProgramCompilesAndLinksOnMesa)
{
    GLContext gl;
    QV_REQUIRE_GL(gl);
    DataPath path(buildDataDir());
    CaptureLog log;
    Asset asset(Asset::WITH_GL);
    EXPECT_TRUE(log.has("Maximum lights per node = 4\n")) << log.text.str();
    EXPECT_EQ(asset.mMaxLightsPerNode, 4);
    // Key 0 is skipped. Every other key must have linked by the time the constructor returns.
    for (int key = 1; key < Asset::NUM_PROGRAMS; ++key)
        EXPECT_TRUE(linked(asset, static_cast<Asset::OsgProgram>(key))) << "program " << key;
    EXPECT_FALSE(log.has("Can't open file")) << log.text.str();
    // The tests draw with Mesa's software rasterizer.
    EXPECT_TRUE(log.has("Renderer = ")) << log.text.str();
    // The anisotropy limit is checked only when the logged renderer is one of Mesa's software
    // rasterizers.
    if (log.has("llvmpipe") || log.has("softpipe"))
    {
        EXPECT_EQ(asset.mAnisotropyLimit, 1.0f);
        EXPECT_TRUE(log.has("Software renderer: anisotropic texture filtering off\n"));
    }
}

TEST(ShaderPrograms, LightLimitIsTheLowestPointLightVariantThatLinks)
{
    GLContext gl;
    QV_REQUIRE_GL(gl);
    {
        // Only the fourth light fails, so the limit is 3.
        ShaderDir shaders;  // only the four-light particle variant fails
        shaders.breakUnder("particle.frag", "defined(LIGHT3)");
        EXPECT_EQ(lightLimitWith(shaders), 3);
    }
    {
        ShaderDir shaders;  // the two-light terrain variant fails; 3 and 4 link
        shaders.breakUnder("master.frag", "defined(LIGHT1) && !defined(LIGHT2) && !defined(EMIT)");
        // The limit stops below the lowest failing count, even though the three- and four-light
        // variants link.
        EXPECT_EQ(lightLimitWith(shaders), 1);
    }
    {
        ShaderDir shaders;  // a one-light variant fails: no point lights at all
        shaders.breakUnder("master.vert", "defined(LIGHT0) && !defined(LIGHT1) && defined(EMIT)");
        // A failing one-light variant drives the limit to 0.
        EXPECT_EQ(lightLimitWith(shaders), 0);
    }
    {
        ShaderDir shaders;  // failures outside the point-light variants do not count
        // These failures hit only unlit variants (no LIGHT0) and the blur program, so the limit
        // stays at 4.
        shaders.breakUnder("master.frag", "!defined(LIGHT0)");
        shaders.breakUnder("blur.frag", "1");
        EXPECT_EQ(lightLimitWith(shaders), 4);
    }
}

TEST(ShaderPrograms, MissingFileGivesAStoredProgramThatDoesNotLink)
{
    GLContext gl;
    QV_REQUIRE_GL(gl);
    ShaderDir shaders;
    DataPath path(shaders.dir.path());
    CaptureLog log;
    Asset asset(Asset::WITH_GL);

    osg::ref_ptr<osg::Program> before = asset.mPrograms[Asset::PRG_HOLE];
    // The call reports failure and logs the missing name, but it still stores a newly built
    // program whose fragment source is empty.
    EXPECT_FALSE(asset.setupShader(Asset::PRG_HOLE, "hole.vert", "no_such.frag", "", ""));
    EXPECT_TRUE(log.has("Can't open file \"no_such.frag\"")) << log.text.str();
    ASSERT_TRUE(asset.mPrograms[Asset::PRG_HOLE].valid());
    EXPECT_NE(asset.mPrograms[Asset::PRG_HOLE], before);  // built again: replaced
    EXPECT_EQ(asset.mPrograms[Asset::PRG_HOLE]->getShader(1)->getShaderSource(), "");

    // A later call with files that exist replaces that program with one that links, with the given
    // defines put before both sources.
    EXPECT_TRUE(asset.setupShader(Asset::PRG_HOLE, "hole.vert", "hole.frag", "#define USE_MRT\n", "#define USE_MRT\n"));
    EXPECT_TRUE(linked(asset, Asset::PRG_HOLE));
}

TEST(ShaderPrograms, WithoutAContextNothingIsCompiledAndNothingCounts)
{
    DataPath path(buildDataDir());
    CaptureLog log;
    // There is no GLContext here, so asking for WITH_GL only logs that nothing was compiled and
    // leaves the limit at 0. The table is still filled to all 52 entries.
    Asset asset(Asset::WITH_GL);
    EXPECT_TRUE(log.has("programs not compiled")) << log.text.str();
    EXPECT_EQ(asset.mMaxLightsPerNode, 0);
    EXPECT_EQ(asset.mPrograms.size(), 52u);
}

// The text shaders the font library loads from the data directory in place
// of its own: a pair that does not link would draw no text at all, so it is
// hidden from the library, which then uses its own.
TEST(ShaderPrograms, TextShadersLinkOrAreLeftToTheFontLibrary)
{
    GLContext gl;
    QV_REQUIRE_GL(gl);
    const std::string frag = "shaders/osgText_Text.frag";
    {
        // This block's scope ends its DataPath and Asset before the broken directory is set up.
        DataPath path(buildDataDir());
        CaptureLog log;
        Asset asset(Asset::WITH_GL);
        EXPECT_FALSE(log.has("checkTextShaders")) << log.text.str();
        EXPECT_FALSE(osgDB::findDataFile(frag).empty());
    }
    TempDir dir;
    const std::string source = readWholeFile(buildDataDir() + "/" + frag);
    dir.write("shaders/osgText_Text.vert", readWholeFile(buildDataDir() + "/shaders/osgText_Text.vert"));
    // Cutting the fragment source in half keeps the pair from linking.
    dir.write(frag, source.substr(0, source.size() / 2));
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::WITH_GL);
    EXPECT_TRUE(log.has("\"shaders/osgText_Text.frag\" did not link, texts use the font library's own shaders"))
        << log.text.str();
    // The failed source can no longer be found on the data path, which hides it from the font
    // library.
    EXPECT_TRUE(osgDB::findDataFile(frag).empty());
}

// A resize moves drawing to a new context ID; what the old ID held must be
// deleted first, or every resize keeps a set of programs for good.
TEST(ShaderPrograms, ReleasedProgramsAreDeletedFromTheirContext)
{
    GLContext gl;
    QV_REQUIRE_GL(gl);
    DataPath path(buildDataDir());
    CaptureLog log;
    Asset asset(Asset::WITH_GL);
    const unsigned context = gState->getContextID();
    osg::GLExtensions* ext = osg::GLExtensions::Get(context, true);
    ASSERT_TRUE(linked(asset, Asset::PRG_GALAXY));
    // The handle is taken before release so that it can be checked against GL afterwards.
    const GLuint handle = asset.mPrograms[Asset::PRG_GALAXY]->getPCP(*gState)->getHandle();
    ASSERT_TRUE(ext->glIsProgram(handle));

    asset.releaseGLObjects(gState.get());
    // Deletion queued by releaseGLObjects happens only at this flush; before it, glIsProgram would
    // still be true.
    osg::flushAllDeletedGLObjects(context);
    EXPECT_FALSE(ext->glIsProgram(handle));
    // Drawing again builds the program afresh.
    EXPECT_FALSE(linked(asset, Asset::PRG_GALAXY));
}
