/*
 * Builds the menus' galaxy backdrop. makeSprites draws a list of sprites from rand() in a fixed
 * order (disc, three arms, core, loose stars). The constructor then turns each sprite into a
 * randomly turned square of two triangles, stored in vertex, texture-coordinate and colour arrays
 * shared by all sprites. Each sprite gets its own Geometry, which draws only its six-vertex slice,
 * under its own Billboard, so every sprite turns to face the eye about its own centre. Every
 * random number comes from rand(), so one seed always gives the same galaxy.
 */
#include "render/Galaxy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <osg/Billboard>
#include <osg/Geometry>

#include "assets/Asset.h"

const float Galaxy::kScale = 50.0f;

namespace
{
// A number in [0, 1) as the whole game draws them.
float r()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// The arms share one random walk of their radius.
struct Walk
{
    // d1 is a drift and d2 the radius offset it feeds. Each step redraws d1 (in [-0.004, 0.004))
    // or d2 (in [-0.03, 0.03)) with a one-in-five chance, then adds d1 to d2. For example, d1 =
    // 0.002 and d2 = 0.01 return 0.012, then 0.014, until a redraw.
    float d1 = 0.0f, d2 = 0.0f;
    float step()
    {
        if (rand() % 5 == 0)
            d1 = 0.008f * r() - 0.004f;
        if (rand() % 5 == 0)
            d2 = 0.06f * r() - 0.03f;
        d2 += d1;
        return d2;
    }
};

// An arm sprite at parameter t and angle theta, after one walk step; its
// size is drawn by the caller.
Galaxy::Sprite armSprite(Walk& walk, float t, float theta)
{
    // With t = 0.2 and an offset of 0.012, the radius is 0.212 × 50 = 10.6. The negated sine turns
    // by -theta, the same sense as the disc's swirl.
    const float radius = (t + walk.step()) * Galaxy::kScale;
    return Galaxy::Sprite{osg::Vec3f(std::cos(theta) * radius, -std::sin(theta) * radius, 0.0f), 0.0f,
                          osg::Vec4f(0.0f, 1.0f, 0.0f, 0.0f)};
}
} // namespace

std::vector<Galaxy::Sprite> Galaxy::makeSprites()
{
    std::vector<Sprite> sprites;
    // This is an upper bound: the second arm and the loose stars may skip entries.
    sprites.reserve(kDiscSprites + 140 + 30 + 50 + 1 + 20);

    // The disc, swirled by an angle that grows with the radius.
    while (static_cast<int>(sprites.size()) < kDiscSprites)
    {
        const float x = 2.0f * r() - 1.0f;
        const float y = 2.0f * r() - 1.0f;
        const float rho = std::sqrt(x * x + y * y);
        // Rejection sampling keeps only points in the unit disc, and the loop runs until exactly
        // kDiscSprites points are kept.
        if (rho > 1.0f)
            continue;
        // The swirl grows with the radius: the centre stays put while the rim turns 7 radians.
        const float swirl = 7.0f * rho;
        const float c = std::cos(2.0f * std::atan2(y, x));
        // c repeats twice per turn. At rho = 0 with c = 1, red is 1.07 and blue 1.5, both clamped
        // to 1. At rho = 1, red is 0.21 and blue 0.5.
        const float red = clamp01((0.65f * c + 1.0f) * 0.65f / (4.0f * rho + 1.0f));
        const float blue = clamp01((0.5f * c + 1.0f) / (2.0f * rho + 1.0f));
        sprites.push_back(Sprite{osg::Vec3f((x * std::cos(swirl) + y * std::sin(swirl)) * kScale,
                                            (y * std::cos(swirl) - x * std::sin(swirl)) * kScale, 0.0f),
                                 6.0f, osg::Vec4f(red, 0.0f, blue, 0.0f)});
    }

    // Three arms; the size is drawn after the walk step.
    Walk walk;
    for (int i = 0; i < 140; ++i)
    {
        // t runs from 0.2 to 0.895.
        const float t = 0.2f + 0.005f * i;
        Sprite s = armSprite(walk, t, 7.0f * t);
        s.size = 2.0f * r() + 2.0f;
        sprites.push_back(s);
    }
    for (int j = 0; j < 30; ++j)
    {
        // A skipped j still uses one rand() call but takes no walk step.
        if (rand() % 3 == 0)
            continue;
        const float t = 0.3f + 0.01f * j;
        Sprite s = armSprite(walk, t, 7.0f * t + 2.5f);
        s.size = 3.0f * r() + 2.0f;
        sprites.push_back(s);
    }
    for (int k = 0; k < 50; ++k)
    {
        const float t = 0.5f + 0.007f * k;
        Sprite s = armSprite(walk, t, 7.0f * t + 3.5f);
        s.size = 2.0f * r() + 1.0f;
        sprites.push_back(s);
    }

    // The core sprite sits at the origin with size 25 and alpha 1.
    sprites.push_back(Sprite{osg::Vec3f(0.0f, 0.0f, 0.0f), 25.0f, osg::Vec4f(0.15f, 0.0f, 0.1f, 1.0f)});

    // Loose foreground stars; rejected attempts count too.
    for (int n = 0; n < 20; ++n)
    {
        const float x = 2.0f * r() - 1.0f;
        const float y = 2.0f * r() - 1.0f;
        const float rho = std::sqrt(x * x + y * y);
        // Rejected points are not retried, so fewer than 20 stars may be added.
        if (rho < 0.1f || rho > 1.0f)
            continue;
        const float z = 4.0f * r() - 2.0f;
        const float size = 0.5f * r() + 0.2f;
        sprites.push_back(Sprite{osg::Vec3f(x * kScale, y * kScale, z), size, osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f)});
    }
    return sprites;
}

Galaxy::Galaxy()
{
    const std::vector<Sprite> sprites = makeSprites();
    const unsigned n = static_cast<unsigned>(sprites.size());
    osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> texCoords = new osg::Vec4Array;
    osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array(osg::Array::BIND_PER_VERTEX);
    corners->reserve(6 * n);
    texCoords->reserve(6 * n);
    colors->reserve(6 * n);

    for (unsigned i = 0; i < n; ++i)
    {
        const Sprite& sprite = sprites[i];
        // A square of half-diagonal `size`, turned at random, as two triangles.
        const float phi = 6.2831855f * r();
        // The corners (a,b), (-b,a), (-a,-b) and (b,-a) are each `size` from the centre, a square
        // turned by phi. It lies in the x-z plane, and the two triangles share the diagonal
        // between the first and third corners.
        const float a = sprite.size * std::cos(phi);
        const float b = sprite.size * std::sin(phi);
        corners->push_back(osg::Vec3(a, 0.0f, b));
        corners->push_back(osg::Vec3(-b, 0.0f, a));
        corners->push_back(osg::Vec3(-a, 0.0f, -b));
        corners->push_back(osg::Vec3(-a, 0.0f, -b));
        corners->push_back(osg::Vec3(b, 0.0f, -a));
        corners->push_back(osg::Vec3(a, 0.0f, b));

        // One band of the sprite image, and a window into the dust image
        // whose width follows the sprite's size.
        const float cell = 0.25f * static_cast<float>(rand() % 4);
        const float u = r();
        const float v = r();
        // A disc sprite (size 6) reads a 0.3-wide window; the core (size 25) reads a 1.25-wide
        // window.
        const float k = 0.05f * sprite.size;
        texCoords->push_back(osg::Vec4(0.0f, cell, u, v));
        texCoords->push_back(osg::Vec4(1.0f, cell, u + k, v));
        texCoords->push_back(osg::Vec4(1.0f, cell + 0.25f, u + k, v + k));
        texCoords->push_back(osg::Vec4(1.0f, cell + 0.25f, u + k, v + k));
        texCoords->push_back(osg::Vec4(0.0f, cell + 0.25f, u, v + k));
        texCoords->push_back(osg::Vec4(0.0f, cell, u, v));

        for (int c = 0; c < 6; ++c)
            colors->push_back(sprite.color);
    }

    for (unsigned i = 0; i < n; ++i)
    {
        osg::Geometry* geometry = new osg::Geometry;
        geometry->setUseDisplayList(false);
        geometry->setUseVertexBufferObjects(true);
        geometry->setVertexArray(corners.get());
        geometry->setTexCoordArray(0, texCoords.get());
        geometry->setColorArray(colors.get(), osg::Array::BIND_PER_VERTEX);
        // Sprite i draws vertices 6i to 6i+5; sprite 3, for example, draws 18 to 23.
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, static_cast<GLint>(6 * i), 6));

        osg::Billboard* billboard = new osg::Billboard;
        billboard->setMode(osg::Billboard::POINT_ROT_EYE);
        // This is the bit GeneralView's scene pass culls with. Neither the glow mask nor the
        // depth-pass mask includes it.
        billboard->setNodeMask(0x10000000);
        billboard->addDrawable(geometry, sprites[i].centre);
        addChild(billboard);
    }

    osg::StateSet* ss = getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    // Without gAsset, only depth testing, blending, the uniforms and the bin apply, with no
    // textures or program.
    if (gAsset)
    {
        ss->setAttributeAndModes(gAsset->mDepthNoWrite.get(), osg::StateAttribute::ON);
        ss->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_GALAXY_PARTICLE].get(),
                                        osg::StateAttribute::ON);
        ss->setTextureAttributeAndModes(1, gAsset->mTextures[Asset::TEX_DUSTSTARS].get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mPrograms[Asset::PRG_GALAXY].get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(), osg::StateAttribute::ON);
        // The shared alpha function is set, but the test itself stays off.
        ss->setAttribute(gAsset->mAlphaFunc.get());
    }
    ss->addUniform(new osg::Uniform("tex0", 0));
    ss->addUniform(new osg::Uniform("tex1", 1));
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setMode(GL_ALPHA_TEST, osg::StateAttribute::OFF);
    // Bin 10 is depth-sorted, so sprites are drawn back to front after the opaque bin.
    ss->setRenderBinDetails(10, "DepthSortedBin");
}
