// The lens flare's quads and the galaxy backdrop's sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <osg/Billboard>
#include <osg/Geometry>

#include "render/Galaxy.h"
#include "render/LensFlare.h"
#include "render/RenderTestSupport.h"

TEST(LensFlare, QuadsLieOnTheLineThroughTheViewCentre)
{
    LensFlare::Quad q[LensFlare::kNumQuads];
    LensFlare::layout(40.0f, -10.0f, osg::Vec3f(1.0f, 0.5f, 0.25f), q);
    // The streak widens with blue, the glow grows with red.
    EXPECT_FLOAT_EQ(q[0].halfW, 400 * 0.25f + 50);
    EXPECT_FLOAT_EQ(q[0].halfH, 1.0f);
    EXPECT_EQ(q[0].color, osg::Vec4f(0.5f, 0.25f, 0.75f, 1.0f));
    EXPECT_FLOAT_EQ(q[1].halfW, 26.0f);
    EXPECT_FLOAT_EQ(q[1].halfH, 10.0f);
    EXPECT_FLOAT_EQ(q[1].color.a(), 0.6f);
    EXPECT_EQ(q[0].firstTexPair, 0);
    EXPECT_EQ(q[1].firstTexPair, 4);
    EXPECT_EQ(q[7].firstTexPair, 6);
    const float k[6] = {0.3f, 0.6f, 1.45f, 1.6f, 1.75f, 2.3f};
    for (int i = 0; i < 6; ++i)
    {
        // A ghost at factor k sits at (1 - k) times the light's offset from
        // the axis, measured from the axis.
        EXPECT_FLOAT_EQ(40.0f + q[2 + i].x, (1.0f - k[i]) * 40.0f);
        EXPECT_FLOAT_EQ(-10.0f + q[2 + i].z, (1.0f - k[i]) * -10.0f);
        EXPECT_EQ(q[2 + i].halfW, q[2 + i].halfH);
    }
    EXPECT_FLOAT_EQ(q[7].halfW, 20.0f);

    // On the axis every ghost sits on the light; without colour all is black.
    LensFlare::layout(0.0f, 0.0f, osg::Vec3f(), q);
    for (const LensFlare::Quad& quad : q)
    {
        EXPECT_FLOAT_EQ(quad.x, 0.0f);
        EXPECT_FLOAT_EQ(quad.z, 0.0f);
        EXPECT_FLOAT_EQ(quad.color.r() + quad.color.g() + quad.color.b(), 0.0f);
    }

    // A camera rolled by 90 degrees (up along world x) turns the streak
    // onto world z, so it stays level on screen.
    EXPECT_FLOAT_EQ(LensFlare::rollDegrees(osg::Vec3f(0, 0, 1)), 0.0f);
    EXPECT_FLOAT_EQ(LensFlare::rollDegrees(osg::Vec3f(1, 0, 0)), 90.0f);
    const osg::Vec3d streakEnd = osg::Matrixd::rotate(osg::DegreesToRadians(90.0), osg::Vec3d(0, 1, 0))
                                     .preMult(osg::Vec3d(1, 0, 0));
    EXPECT_NEAR(std::fabs(streakEnd.z()), 1.0, 1e-6);

    // Culled with the light's box, whatever the size of the quads.
    osg::ref_ptr<LensFlare> flare = new LensFlare;
    const osg::BoundingBox& box = flare->getBoundingBox();
    EXPECT_EQ(box._min, osg::Vec3f(-5, -5, -5));
    EXPECT_EQ(box._max, osg::Vec3f(5, 5, 5));
    EXPECT_EQ(flare->clone(osg::CopyOp()), nullptr);
}

TEST(Galaxy, SpriteCountsAndColours)
{
    for (unsigned seed : {1u, 7u, 12345u})
    {
        srand(seed);
        const std::vector<Galaxy::Sprite> sprites = Galaxy::makeSprites();
        int disc = 0, arm = 0, core = 0, stars = 0;
        for (const Galaxy::Sprite& s : sprites)
        {
            const osg::Vec4f& c = s.color;
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(c[i] >= 0.0f && c[i] <= 1.0f);
            if (s.size == 6.0f && c.g() == 0.0f && c.a() == 0.0f)
                ++disc;
            else if (c.g() == 1.0f)
                ++arm;
            else if (s.size == 25.0f)
                ++core;
            else if (c.a() == 1.0f)
                ++stars;
        }
        EXPECT_EQ(disc, 500);
        EXPECT_GE(arm, 190);
        EXPECT_LE(arm, 220);
        EXPECT_EQ(core, 1);
        EXPECT_LE(stars, 20);
        EXPECT_GE(sprites.size(), 691u);
        EXPECT_LE(sprites.size(), 741u);
        // The disc keeps within the galaxy's radius.
        for (int i = 0; i < 500; ++i)
            EXPECT_LE(sprites[i].centre.length(), Galaxy::kScale * 1.0001f);
    }
}

TEST(Galaxy, SameSeedSameGalaxyOfEyeFacingSquares)
{
    ensureRegistry();
    srand(99);
    osg::ref_ptr<Galaxy> a = new Galaxy;
    srand(99);
    osg::ref_ptr<Galaxy> b = new Galaxy;
    ASSERT_EQ(a->getNumChildren(), b->getNumChildren());
    ASSERT_GE(a->getNumChildren(), 691u);

    const osg::Billboard* first = dynamic_cast<osg::Billboard*>(a->getChild(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getMode(), osg::Billboard::POINT_ROT_EYE);
    EXPECT_EQ(first->getNodeMask(), 0x10000000u);
    const osg::Geometry* ga = first->getDrawable(0)->asGeometry();
    const osg::Geometry* gb = static_cast<osg::Billboard*>(b->getChild(0))->getDrawable(0)->asGeometry();
    const osg::Vec3Array* ca = static_cast<const osg::Vec3Array*>(ga->getVertexArray());
    const osg::Vec3Array* cb = static_cast<const osg::Vec3Array*>(gb->getVertexArray());
    const osg::Vec4Array* ta = static_cast<const osg::Vec4Array*>(ga->getTexCoordArray(0));
    const osg::Vec4Array* tb = static_cast<const osg::Vec4Array*>(gb->getTexCoordArray(0));
    ASSERT_EQ(ca->size(), 6 * a->getNumChildren());
    EXPECT_TRUE(std::equal(ca->begin(), ca->end(), cb->begin()));
    EXPECT_TRUE(std::equal(ta->begin(), ta->end(), tb->begin()));
    for (unsigned i = 0; i < a->getNumChildren(); ++i)
        EXPECT_EQ(static_cast<osg::Billboard*>(a->getChild(i))->getPosition(0),
                  static_cast<osg::Billboard*>(b->getChild(i))->getPosition(0));

    // The disc sprites have size 6: every corner 6 from the centre, in the
    // sprite's x-z plane; each geometry draws its own six vertices.
    for (unsigned i = 0; i < 500; ++i)
    {
        for (unsigned v = 6 * i; v < 6 * i + 6; ++v)
        {
            EXPECT_NEAR((*ca)[v].length(), 6.0f, 1e-4f);
            EXPECT_FLOAT_EQ((*ca)[v].y(), 0.0f);
        }
        const osg::Geometry* g = static_cast<osg::Billboard*>(a->getChild(i))->getDrawable(0)->asGeometry();
        const osg::DrawArrays* da = static_cast<const osg::DrawArrays*>(g->getPrimitiveSet(0));
        EXPECT_EQ(da->getFirst(), static_cast<GLint>(6 * i));
        EXPECT_EQ(da->getCount(), 6);
    }
    const osg::StateSet* ss = a->getStateSet();
    EXPECT_EQ(ss->getBinNumber(), 10);
    EXPECT_EQ(ss->getBinName(), "DepthSortedBin");
    EXPECT_EQ(ss->getMode(GL_ALPHA_TEST), osg::StateAttribute::OFF);
    EXPECT_EQ(ss->getMode(GL_BLEND), osg::StateAttribute::ON);
}
