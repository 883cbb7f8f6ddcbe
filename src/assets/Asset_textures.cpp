// Textures by key, terrain materials, the cross-section texture, the glow
// switch and the render-state attributes that many objects share.
#include "assets/Asset.h"

#include "assets/FindCrossSectionVisitor.h"

#include <osg/Image>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include <algorithm>

namespace
{
// Each row of the load table gives the key to fill, the image file read through the registry's
// options, and the wrap mode for each texture axis.
struct TextureFile
{
    Asset::OsgTexture key;
    const char* file;
    osg::Texture::WrapMode wrapS;
    osg::Texture::WrapMode wrapT;
};

const osg::Texture::WrapMode REPEAT = osg::Texture::REPEAT;
const osg::Texture::WrapMode CLAMP = osg::Texture::CLAMP_TO_EDGE;

// loadTextures picks rows by key value, not by position. TEX_WHITE and TEX_FLAT_NORMAL are absent
// because makeGeneratedTextures builds them. TEX_FINISH_LINE repeats along S but clamps along T.
const TextureFile kTextureFiles[] = {
    {Asset::TEX_AIR, "air.png", REPEAT, REPEAT},
    {Asset::TEX_DUSTSTARS, "duststars.png", REPEAT, REPEAT},
    {Asset::TEX_GALAXY_PARTICLE, "galaxy_particle.png", REPEAT, REPEAT},
    {Asset::TEX_SLIDER_HANDLE, "slider_handle.png", REPEAT, REPEAT},
    {Asset::TEX_LENS_FLARE, "lens_flare.png", REPEAT, REPEAT},
    {Asset::TEX_CONVEYOR_BEAM_STREAMER, "conveyor_beam_streamer.png", REPEAT, REPEAT},
    {Asset::TEX_JETFIRE, "jetfire.png", CLAMP, CLAMP},
    {Asset::TEX_LIGHTNING, "lightning.png", REPEAT, REPEAT},
    {Asset::TEX_LIGHTNING_GLOW, "lightning_glow.png", REPEAT, REPEAT},
    {Asset::TEX_OWNSHIP1, "ownship1.png", REPEAT, REPEAT},
    {Asset::TEX_OWNSHIP2, "ownship2.png", REPEAT, REPEAT},
    {Asset::TEX_OWNSHIP3, "ownship3.png", REPEAT, REPEAT},
    {Asset::TEX_OWNSHIP4, "ownship4.png", REPEAT, REPEAT},
    {Asset::TEX_SLUG_BEAM, "slug_beam.png", REPEAT, REPEAT},
    {Asset::TEX_DEATHRAY, "deathray.png", CLAMP, CLAMP},
    {Asset::TEX_PARTICLE, "particle.png", CLAMP, CLAMP},
    {Asset::TEX_LIGHT, "light.png", REPEAT, REPEAT},
    {Asset::TEX_FLASHLIGHT_BEAM, "flashlight_beam.png", CLAMP, CLAMP},
    {Asset::TEX_FLASHLIGHT_DISK, "flashlight_disk.png", CLAMP, CLAMP},
    {Asset::TEX_TOKENS, "tokens.png", REPEAT, REPEAT},
    {Asset::TEX_FINISH_LINE, "finish_line.png", REPEAT, CLAMP},
};

// This builds a 1 by 1 RGBA image. With repeat wrapping, any texture coordinate samples the same
// colour.
osg::ref_ptr<osg::Texture2D> makeOnePixelTexture(unsigned char r, unsigned char g, unsigned char b,
                                                 unsigned char a)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 1);
    unsigned char* data = image->data();
    data[0] = r;
    data[1] = g;
    data[2] = b;
    data[3] = a;
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image.get());
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
    return texture;
}
} // namespace

// These attributes are made once and attached by reference to many state sets, so changing one
// changes every user. The blends are plain alpha, additive and premultiplied. The alpha test
// passes only alpha above 0.01, the colour mask writes no colour, and the depth attribute tests
// LESS without writing depth.
void Asset::makeSharedState()
{
    mMaterial = new osg::Material;
    mMaterial->setColorMode(osg::Material::OFF);
    mMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    mMaterial->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    mMaterial->setAmbient(osg::Material::FRONT_AND_BACK, osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    mMaterial->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(0.0f, 0.0f, 0.0f, 1.0f));

    mBlendFunc = new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    mAdditiveBlendFunc = new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE);
    mPremultipliedBlendFunc = new osg::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mAlphaFunc = new osg::AlphaFunc(osg::AlphaFunc::GREATER, 0.01f);
    mColorMaskOff = new osg::ColorMask(false, false, false, false);
    mDepthNoWrite = new osg::Depth(osg::Depth::LESS, 0.0, 1.0, false);
}

// This must run before any loadTexture call, since failed loads fall back to TEX_WHITE.
void Asset::makeGeneratedTextures()
{
    mTextures[TEX_WHITE] = makeOnePixelTexture(255, 255, 255, 255);
    // Decodes to a flat normal; alpha 0 tells the shaders it is a real map.
    mTextures[TEX_FLAT_NORMAL] = makeOnePixelTexture(127, 127, 0, 0);
}

// The key range is inclusive, so loadTextures(TEX_AIR, TEX_AIR) loads only "air.png", and first
// greater than last loads nothing.
void Asset::loadTextures(int first, int last)
{
    for (const TextureFile& entry : kTextureFiles)
        if (entry.key >= first && entry.key <= last)
            mTextures[entry.key] = loadTexture(entry.file, entry.wrapS, entry.wrapT);
}

osg::ref_ptr<osg::Texture2D> Asset::loadTexture(const std::string& file, osg::Texture::WrapMode wrapS,
                                                osg::Texture::WrapMode wrapT, float maxAnisotropy)
{
    osg::ref_ptr<osg::Image> image =
        osgDB::readRefImageFile(file, osgDB::Registry::instance()->getOptions());
    // A missing or unreadable image yields the shared white texture object itself, not a new
    // texture.
    if (!image)
        return mTextures[TEX_WHITE];
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image.get());
    texture->setWrap(osg::Texture::WRAP_S, wrapS);
    texture->setWrap(osg::Texture::WRAP_T, wrapT);
    // A request of 16 under a limit of 1, as on a software renderer, gives 1, so anisotropy is
    // left unset.
    const float anisotropy = std::min(maxAnisotropy, mAnisotropyLimit);
    if (anisotropy > 1.0f)
        texture->setMaxAnisotropy(anisotropy);
    return texture;
}

// This passes 1.0, so textures loaded through this overload never get anisotropic filtering.
osg::ref_ptr<osg::Texture2D> Asset::loadTexture(const std::string& file, osg::Texture::WrapMode wrapS,
                                                osg::Texture::WrapMode wrapT)
{
    return loadTexture(file, wrapS, wrapT, 1.0f);
}

// Textures load on first use and are cached in the material entry, so later calls reuse them. An
// unknown name or a null state set changes nothing. Unit 0 takes the first texture and unit 1 the
// second.
void Asset::setupMaterial(const std::string& name, osg::StateSet* stateSet)
{
    auto it = mMaterials.find(name);
    if (it == mMaterials.end() || !stateSet)
        return;
    GameMaterial& material = it->second;

    // A failed load caches the non-null white texture, so the file is not tried again.
    if (!material.mFirstTexture && !material.mFirstFile.empty())
        material.mFirstTexture = loadTexture(material.mFirstFile, osg::Texture::REPEAT, osg::Texture::REPEAT, 16.0f);
    if (material.mFirstTexture)
        stateSet->setTextureAttributeAndModes(0, material.mFirstTexture.get(), osg::StateAttribute::ON);

    if (!material.mSecondTexture)
    {
        // Without a normal map the root's flat one stays in effect.
        if (material.mSecondFile.empty())
            return;
        material.mSecondTexture =
            loadTexture(material.mSecondFile, osg::Texture::REPEAT, osg::Texture::REPEAT, 16.0f);
    }
    stateSet->setTextureAttributeAndModes(1, material.mSecondTexture.get(), osg::StateAttribute::ON);
}

// Each call replaces the previously held cross-section texture. White is returned when nothing
// came back.
osg::Texture2D* Asset::loadCrossSectionTexture(const std::string& file)
{
    mCrossSectionTexture = loadTexture(file, osg::Texture::REPEAT, osg::Texture::REPEAT);
    if (!mCrossSectionTexture)
        return mTextures[TEX_WHITE].get();
    return mCrossSectionTexture.get();
}

// Both shared uniforms are removed first, so a state set carries at most one of them and repeated
// calls do not stack.
void Asset::glow(osg::StateSet* stateSet, bool on)
{
    if (!stateSet)
        return;
    stateSet->removeUniform(mGlowOnUniform.get());
    stateSet->removeUniform(mGlowOffUniform.get());
    stateSet->addUniform(on ? mGlowOnUniform.get() : mGlowOffUniform.get(), osg::StateAttribute::ON);
}

// Every state set the visitor collects under `node` gets the flat cross-section program. The
// radial one is never applied here.
void Asset::applyCrossSectionPrg(osg::Node* node)
{
    if (!node)
        return;
    FindCrossSectionVisitor finder;
    node->accept(finder);
    for (osg::StateSet* stateSet : finder.mStateSets)
        stateSet->setAttributeAndModes(mPrograms[PRG_CROSS_SECTION_FLAT].get(), osg::StateAttribute::ON);
}
