// Textures by key, materials, the glow switch, the icons and the shared state.
#include "assets/Asset.h"

#include "AssetTestUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osgDB/WriteFile>
#include <osgText/Text>

#include <algorithm>
#include <set>

namespace
{
// Writes a 2x2 RGBA image (16 bytes, each 200) to path. A width of 2 is what the key test reads
// back to tell a loaded file from the generated white texture. ASSERT_TRUE inside a void helper
// only returns from the helper, so a failed write does not stop the calling test.
void writePng(const std::string& path)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(2, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    std::fill(image->data(), image->data() + 16, 200);
    ASSERT_TRUE(osgDB::writeImageFile(*image, path));
}

// One file for each name the key loader looks for. The test writes them all, so it does not depend
// on which key reads which file.
const char* const kKeyFiles[] = {
    "air.png", "duststars.png", "galaxy_particle.png", "slider_handle.png", "lens_flare.png",
    "conveyor_beam_streamer.png", "jetfire.png", "lightning.png", "lightning_glow.png", "ownship1.png",
    "ownship2.png", "ownship3.png", "ownship4.png", "slug_beam.png", "deathray.png", "particle.png",
    "light.png", "flashlight_beam.png", "flashlight_disk.png", "tokens.png", "finish_line.png",
};

// Returns one wrap parameter of the texture held under an integer key. The cast lets the tests
// loop over keys as plain ints.
osg::Texture::WrapMode wrap(Asset& asset, int key, osg::Texture::WrapParameter which)
{
    return asset.mTextures[static_cast<Asset::OsgTexture>(key)]->getWrap(which);
}
} // namespace

TEST(AssetTextures, EveryKeyLoadsItsImageWithItsWrapModes)
{
    // The data path must point at the written files before init, because init looks the images up
    // through the registry's data path. CaptureLog keeps the loader's output out of the test log.
    TempDir dir;
    for (const char* file : kKeyFiles)
        writePng(dir.file(file));
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::NO_GL);
    asset.init();

    // The map holds exactly one texture per key, so every index in the loop below is present.
    ASSERT_EQ(asset.mTextures.size(), static_cast<size_t>(Asset::NUM_TEXTURES));
    for (int key = Asset::TEX_AIR; key < Asset::NUM_TEXTURES; ++key)
    {
        osg::Texture2D* texture = asset.mTextures[static_cast<Asset::OsgTexture>(key)].get();
        // A key whose image failed to load would hold the shared white texture itself, so
        // inequality here shows the key got a texture of its own.
        ASSERT_NE(texture, asset.mTextures[Asset::TEX_WHITE].get()) << "key " << key;
        // s() == 2 proves the image is the one writePng made.
        EXPECT_EQ(texture->getImage()->s(), 2) << "key " << key;
        // Key textures stay at anisotropy 1, while material textures get the limit of 16 (see the
        // materials test).
        EXPECT_EQ(texture->getMaxAnisotropy(), 1.0f);
        // Keys 8, 16, 17, 19 and 20 clamp on both axes, key 22 clamps only T, and all others
        // repeat on both. For example, key 22 gives s = REPEAT and t = CLAMP_TO_EDGE.
        const bool clamped = key == 8 || key == 16 || key == 17 || key == 19 || key == 20;
        const osg::Texture::WrapMode s = clamped ? osg::Texture::CLAMP_TO_EDGE : osg::Texture::REPEAT;
        const osg::Texture::WrapMode t = clamped || key == 22 ? osg::Texture::CLAMP_TO_EDGE : osg::Texture::REPEAT;
        EXPECT_EQ(wrap(asset, key, osg::Texture::WRAP_S), s) << "key " << key;
        EXPECT_EQ(wrap(asset, key, osg::Texture::WRAP_T), t) << "key " << key;
    }
    // The image keeps the bare file name it was asked for, not the temporary directory's full
    // path.
    EXPECT_EQ(asset.mTextures[Asset::TEX_TOKENS]->getImage()->getFileName(), "tokens.png");
}

// Nothing is written to the directory, so only the generated textures have real images.
TEST(AssetTextures, GeneratedTexturesAndTheWhiteStandIn)
{
    TempDir dir;
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::NO_GL);

    // The constructor alone builds the white texture, before any init: one opaque white texel.
    const unsigned char* white = asset.mTextures[Asset::TEX_WHITE]->getImage()->data();
    EXPECT_EQ(std::vector<int>(white, white + 4), std::vector<int>({255, 255, 255, 255}));
    // The flat normal texel is 127, 127, 0, 0 in RGBA order, and the next line pins that order.
    const unsigned char* flat = asset.mTextures[Asset::TEX_FLAT_NORMAL]->getImage()->data();
    EXPECT_EQ(std::vector<int>(flat, flat + 4), std::vector<int>({127, 127, 0, 0}));
    EXPECT_EQ(asset.mTextures[Asset::TEX_FLAT_NORMAL]->getImage()->getPixelFormat(), static_cast<GLenum>(GL_RGBA));

    // Every missing image is the one shared white texture, before and after init.
    for (int key = Asset::TEX_AIR; key < Asset::NUM_TEXTURES; ++key)
        EXPECT_EQ(asset.mTextures[static_cast<Asset::OsgTexture>(key)], asset.mTextures[Asset::TEX_WHITE]);
    // init over an empty directory leaves every key pointing at the same white object, not at
    // copies of it.
    asset.init();
    for (int key = Asset::TEX_AIR; key < Asset::NUM_TEXTURES; ++key)
        EXPECT_EQ(asset.mTextures[static_cast<Asset::OsgTexture>(key)], asset.mTextures[Asset::TEX_WHITE]);
    // A missing file gives back the shared white texture whatever wrap and anisotropy were asked
    // for. The two checks after it show that those arguments were not applied to the shared
    // object.
    EXPECT_EQ(asset.loadTexture("nope.png", osg::Texture::CLAMP_TO_EDGE, osg::Texture::CLAMP_TO_EDGE, 16.0f),
              asset.mTextures[Asset::TEX_WHITE]);
    // Handing it out never changed the shared texture's settings.
    EXPECT_EQ(asset.mTextures[Asset::TEX_WHITE]->getWrap(osg::Texture::WRAP_S), osg::Texture::REPEAT);
    EXPECT_EQ(asset.mTextures[Asset::TEX_WHITE]->getMaxAnisotropy(), 1.0f);

    // loadCrossSectionTexture returns a raw pointer, but it also keeps a reference in
    // mCrossSectionTexture, so the texture outlives the call.
    EXPECT_EQ(asset.loadCrossSectionTexture("tex/cross_section_none.png"), asset.mTextures[Asset::TEX_WHITE].get());
    EXPECT_EQ(asset.mCrossSectionTexture, asset.mTextures[Asset::TEX_WHITE]);
}

TEST(AssetTextures, MaterialsLoadOnceAndShareTheirTextures)
{
    TempDir dir;
    writePng(dir.file("rock.png"));
    writePng(dir.file("rock_n.png"));
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::NO_GL);
    // Each line is a material name followed by one or two image files. "lost" names a file that is
    // not in the directory.
    std::istringstream list("rock rock.png rock_n.png\nplain rock.png\nlost missing.png\n");
    asset.readMaterialsList(list);

    osg::ref_ptr<osg::StateSet> first = new osg::StateSet;
    // setupMaterial puts the first file on texture unit 0 and the second on unit 1.
    asset.setupMaterial("rock", first.get());
    osg::StateAttribute* unit0 = first->getTextureAttribute(0, osg::StateAttribute::TEXTURE);
    osg::StateAttribute* unit1 = first->getTextureAttribute(1, osg::StateAttribute::TEXTURE);
    ASSERT_NE(unit0, nullptr);
    ASSERT_NE(unit1, nullptr);
    // Material textures take the anisotropy limit, 16 by default, and repeat on both axes.
    EXPECT_EQ(static_cast<osg::Texture*>(unit0)->getMaxAnisotropy(), 16.0f);
    EXPECT_EQ(static_cast<osg::Texture*>(unit1)->getWrap(osg::Texture::WRAP_T), osg::Texture::REPEAT);

    // A second setup of the same material reuses the texture objects of the first, so materials
    // are loaded once.
    osg::ref_ptr<osg::StateSet> second = new osg::StateSet;
    asset.setupMaterial("rock", second.get());
    EXPECT_EQ(second->getTextureAttribute(0, osg::StateAttribute::TEXTURE), unit0);
    EXPECT_EQ(second->getTextureAttribute(1, osg::StateAttribute::TEXTURE), unit1);

    // Without a second file unit 1 stays unset, so the root's flat map shows.
    for (int round = 0; round < 2; ++round)
    {
        // This runs twice so that the cached second lookup is also checked to leave unit 1 empty.
        osg::ref_ptr<osg::StateSet> plain = new osg::StateSet;
        asset.setupMaterial("plain", plain.get());
        EXPECT_NE(plain->getTextureAttribute(0, osg::StateAttribute::TEXTURE), nullptr);
        EXPECT_EQ(plain->getTextureAttribute(1, osg::StateAttribute::TEXTURE), nullptr);
    }

    // A material whose file is missing gets the shared white texture on unit 0.
    osg::ref_ptr<osg::StateSet> lost = new osg::StateSet;
    asset.setupMaterial("lost", lost.get());
    EXPECT_EQ(lost->getTextureAttribute(0, osg::StateAttribute::TEXTURE), asset.mTextures[Asset::TEX_WHITE].get());
    osg::ref_ptr<osg::StateSet> unknown = new osg::StateSet;
    // An unknown material name sets no texture attribute at all.
    asset.setupMaterial("unknown", unknown.get());
    EXPECT_TRUE(unknown->getTextureAttributeList().empty());
}

// Software rasterizers walk every texel under an anisotropic footprint, so
// a surface seen edge-on would stall the frame for up to a minute there.
TEST(AssetTextures, SoftwareRenderersGetNoAnisotropy)
{
    // The Radeon string below also contains "LLVM 15.0.6", so a test on that word alone would
    // wrongly mark it as software.
    EXPECT_TRUE(Asset::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(Asset::isSoftwareRenderer("softpipe"));
    EXPECT_TRUE(Asset::isSoftwareRenderer("Software Rasterizer"));
    EXPECT_FALSE(Asset::isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(Asset::isSoftwareRenderer("AMD Radeon RX 6600 (radeonsi, navy_flounder, LLVM 15.0.6)"));
    // An empty renderer string counts as hardware.
    EXPECT_FALSE(Asset::isSoftwareRenderer(""));

    TempDir dir;
    writePng(dir.file("rock.png"));
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::NO_GL);
    // The limit starts at 16. Lowering it before the list is read means every texture made
    // afterwards takes the lower value.
    EXPECT_EQ(asset.mAnisotropyLimit, 16.0f);
    asset.mAnisotropyLimit = 1.0f;
    // The same file is named for both units, so both units are checked under the lowered limit.
    std::istringstream list("rock rock.png rock.png\n");
    asset.readMaterialsList(list);
    osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
    asset.setupMaterial("rock", state.get());
    for (unsigned unit = 0; unit < 2; ++unit)
    {
        auto* texture = static_cast<osg::Texture*>(state->getTextureAttribute(unit, osg::StateAttribute::TEXTURE));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getMaxAnisotropy(), 1.0f);
        EXPECT_EQ(texture->getWrap(osg::Texture::WRAP_S), osg::Texture::REPEAT);
    }

    // The font library's glyph textures too: those laid out before the
    // limit and those after it (a new resolution makes a new texture).
    osg::ref_ptr<osgText::Font> font = osgText::Font::getDefaultFont();
    // The font starts at 16 so that reading 1 afterwards proves limitAnisotropy changed it.
    font->setMaxAnisotropy(16.0f);
    osg::ref_ptr<osgText::Text> before = new osgText::Text;
    before->setFont(font.get());
    // Laying out text at 24x24 creates glyph textures before the limit is applied, so the call
    // must also update textures that already exist.
    before->setFontResolution(24, 24);
    before->setText("Before");
    Asset::limitAnisotropy(font.get(), 1.0f);
    // A null font is accepted and does nothing.
    Asset::limitAnisotropy(nullptr, 1.0f);
    osg::ref_ptr<osgText::Text> after = new osgText::Text;
    after->setFont(font.get());
    // A new resolution makes a new glyph texture after the limit, and it must inherit the font's
    // lowered value.
    after->setFontResolution(36, 36);
    after->setText("After");
    EXPECT_EQ(font->getMaxAnisotropy(), 1.0f);
    ASSERT_FALSE(font->getGlyphTextureList().empty());
    for (const auto& texture : font->getGlyphTextureList())
        EXPECT_EQ(texture->getMaxAnisotropy(), 1.0f);
}

TEST(AssetTextures, GlowLeavesExactlyOneUniform)
{
    TempDir dir;
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::NO_GL);
    osg::ref_ptr<osg::StateSet> ss = new osg::StateSet;
    // glow(false) installs the shared off uniform object itself under "glowIntensity".
    asset.glow(ss.get(), false);
    EXPECT_EQ(ss->getUniform("glowIntensity"), asset.mGlowOffUniform.get());
    // Calling it twice with true replaces the uniform of the same name each time, so the list
    // stays at one entry rather than growing.
    asset.glow(ss.get(), true);
    asset.glow(ss.get(), true);
    EXPECT_EQ(ss->getUniformList().size(), 1u);
    EXPECT_EQ(ss->getUniform("glowIntensity"), asset.mGlowOnUniform.get());
    float value = 0.0f;
    asset.mGlowOnUniform->get(value);
    EXPECT_EQ(value, 1.0f);
}

TEST(AssetTextures, SharedStateAttributes)
{
    TempDir dir;
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::NO_GL);
    // With color mode OFF, the material's own colors apply, not vertex colors; the back face is
    // lit white.
    EXPECT_EQ(asset.mMaterial->getColorMode(), osg::Material::OFF);
    EXPECT_EQ(asset.mMaterial->getDiffuse(osg::Material::BACK), osg::Vec4(1, 1, 1, 1));
    EXPECT_EQ(asset.mMaterial->getSpecular(osg::Material::FRONT), osg::Vec4(0, 0, 0, 1));
    EXPECT_EQ(asset.mPremultipliedBlendFunc->getSource(), static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(asset.mAdditiveBlendFunc->getDestination(), static_cast<GLenum>(GL_ONE));
    // Fragments with alpha at or below 0.01 are discarded.
    EXPECT_EQ(asset.mAlphaFunc->getFunction(), osg::AlphaFunc::GREATER);
    EXPECT_FLOAT_EQ(asset.mAlphaFunc->getReferenceValue(), 0.01f);
    // The red and alpha channels are checked to be masked off.
    EXPECT_FALSE(asset.mColorMaskOff->getRedMask() || asset.mColorMaskOff->getAlphaMask());
    // The depth test still runs with LESS; only depth writes are off.
    EXPECT_FALSE(asset.mDepthNoWrite->getWriteMask());
    EXPECT_EQ(asset.mDepthNoWrite->getFunction(), osg::Depth::LESS);
}

TEST(AssetTextures, IconsReadTheirAtlasCells)
{
    TempDir dir;
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::NO_GL);
    // init builds the icons even when no images exist, with the tokens key on the white texture.
    asset.init();

    std::set<osg::Node*> distinct;
    for (int i = 0; i < Asset::NUM_ICONS; ++i)
    {
        ASSERT_TRUE(asset.mIcons[i].valid());
        // Each icon is also registered as a model under its name, returning the same geode.
        EXPECT_EQ(asset.getModel(Asset::kIconNames[i]), asset.mIcons[i].get());
        distinct.insert(asset.mIcons[i].get());
    }
    // No two icon names share a geode.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(Asset::NUM_ICONS));

    // Cell (2, 4) spans u 0.4 to 0.6 and v 0.8 to 1.0, so each cell is 0.2 of the atlas. Index 22
    // = 4 × 5 + 2 fits a grid five cells wide.
    osg::Geode* icon = asset.mIcons[22].get();  // "give_p4_ship_icon": cell (2, 4)
    EXPECT_EQ(std::string(Asset::kIconNames[22]), "give_p4_ship_icon");
    // The first and fourth texture coordinates are opposite corners of the cell.
    const osg::Vec2Array* uv = static_cast<const osg::Vec2Array*>(icon->getDrawable(0)->asGeometry()->getTexCoordArray(0));
    ASSERT_EQ(uv->size(), 4u);
    EXPECT_NEAR((*uv)[0].x(), 0.4f, 1e-6f);
    EXPECT_NEAR((*uv)[0].y(), 0.8f, 1e-6f);
    EXPECT_NEAR((*uv)[3].x(), 0.6f, 1e-6f);
    EXPECT_NEAR((*uv)[3].y(), 1.0f, 1e-6f);

    const osg::StateSet* ss = icon->getStateSet();
    // Icons share the token program and the tokens texture, draw in depth-sorted bin 10, and
    // blend.
    EXPECT_EQ(ss->getAttribute(osg::StateAttribute::PROGRAM), asset.mPrograms[Asset::PRG_TOKEN].get());
    EXPECT_EQ(ss->getTextureAttribute(0, osg::StateAttribute::TEXTURE), asset.mTextures[Asset::TEX_TOKENS].get());
    EXPECT_EQ(ss->getBinNumber(), 10);
    EXPECT_EQ(ss->getBinName(), "DepthSortedBin");
    EXPECT_EQ(ss->getRenderBinMode(), osg::StateSet::USE_RENDERBIN_DETAILS);
    EXPECT_EQ(ss->getMode(GL_BLEND), osg::StateAttribute::ON);
    int unit = -1;
    // The "tex" sampler is bound to unit 0, the unit that holds the tokens texture.
    ASSERT_NE(ss->getUniform("tex"), nullptr);
    ss->getUniform("tex")->get(unit);
    EXPECT_EQ(unit, 0);
}

TEST(AssetTextures, CrossSectionProgramGoesWhereTheImageSaysSo)
{
    TempDir dir;
    // Only the front drawable's texture comes from the cross-section image. The top geode's
    // texture does not.
    writePng(dir.file("rock_cross_section.png"));
    writePng(dir.file("plain.png"));
    DataPath path(dir.path());
    CaptureLog log;
    Asset asset(Asset::NO_GL);

    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Geode> front = new osg::Geode;
    osg::ref_ptr<osg::Geometry> frontGeometry = new osg::Geometry;
    front->addDrawable(frontGeometry.get());
    // This texture sits on the geometry's own state set, below the geode, so applyCrossSectionPrg
    // has to look at drawables and not just geodes.
    frontGeometry->getOrCreateStateSet()->setTextureAttribute(
        0, asset.loadTexture("rock_cross_section.png", osg::Texture::REPEAT, osg::Texture::REPEAT).get());
    osg::ref_ptr<osg::Geode> top = new osg::Geode;
    top->getOrCreateStateSet()->setTextureAttribute(
        0, asset.loadTexture("plain.png", osg::Texture::REPEAT, osg::Texture::REPEAT).get());
    root->addChild(front.get());
    root->addChild(top.get());

    // The cross-section program must go onto the same state set that holds the cross-section
    // texture. The plain geode must get no program.
    asset.applyCrossSectionPrg(root.get());
    EXPECT_EQ(frontGeometry->getStateSet()->getAttribute(osg::StateAttribute::PROGRAM),
              asset.mPrograms[Asset::PRG_CROSS_SECTION_FLAT].get());
    EXPECT_EQ(top->getStateSet()->getAttribute(osg::StateAttribute::PROGRAM), nullptr);
}
