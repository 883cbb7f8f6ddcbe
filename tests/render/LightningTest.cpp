#include "render/Lightning.h"

#include <cmath>
#include <cstdlib>

#include <osg/Geode>
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "render/Light.h"
#include "render/LightManager.h"

namespace
{
const osg::Vec3f kSide(0, 1, 0);

osg::ref_ptr<LightningDrawable> bolt(float length, float startWidth = 2.0f, float endWidth = 1.0f)
{
    osg::ref_ptr<LightningDrawable> d = new LightningDrawable;
    d->init(osg::Vec3f(0, 0, 0), osg::Vec3f(), startWidth, osg::Vec3f(length, 0, 0), osg::Vec3f(0, 0, 10),
            endWidth, kSide);
    return d;
}

qv::Light* heldLight(Lightning* bolt)
{
    return dynamic_cast<qv::Light*>(bolt->mLightConnection.getFirstPeer());
}

// The first point index of each strand.
unsigned strandStart(const LightningDrawable* d, unsigned strand)
{
    unsigned first = 0;
    for (unsigned s = 0; s < strand; ++s)
        first += d->getStrandLength(s) + 1;
    return first;
}
} // namespace

TEST(Lightning, SegmentsPerFourUnitsAndNoMidpointOnShortBolts)
{
    srand(3);
    osg::ref_ptr<LightningDrawable> d = bolt(10.0f);
    ASSERT_GE(d->getNumStrands(), 1u);
    EXPECT_EQ(d->getStrandLength(0), 2u);
    EXPECT_EQ(d->getPoint(0), osg::Vec3f(0, 0, 0));
    EXPECT_EQ(d->getPoint(2), osg::Vec3f(10, 0, 0));
    // The midpoint strays at most a fifth of the span in each axis.
    const osg::Vec3f mid = d->getPoint(1);
    EXPECT_NEAR(mid.x(), 5.0f, 2.0f + 1e-4f);
    EXPECT_LE(std::fabs(mid.z()), 2.0f + 1e-4f);
    EXPECT_FLOAT_EQ(d->getWidth(1), 1.5f);

    for (int seed = 0; seed < 20; ++seed)
    {
        srand(seed);
        osg::ref_ptr<LightningDrawable> shortBolt = bolt(7.9f);
        EXPECT_EQ(shortBolt->getStrandLength(0), 1u);
        EXPECT_EQ(shortBolt->getPoint(1), osg::Vec3f(7.9f, 0, 0));
    }
}

TEST(Lightning, TooLongABoltIsNotMadeAndDrawsNothing)
{
    osg::ref_ptr<LightningDrawable> d = bolt(128.0f);
    EXPECT_EQ(d->getNumStrands(), 0u);
    EXPECT_EQ(d->getNumPoints(), 0u);
    EXPECT_FALSE(d->getBoundingBox().valid());
    // The longest bolt that fits: 31 segments, 32 points, no room for branches.
    osg::ref_ptr<LightningDrawable> longest = bolt(127.9f);
    EXPECT_EQ(longest->getNumStrands(), 1u);
    EXPECT_EQ(longest->getNumPoints(), 32u);
}

TEST(Lightning, BranchesAreThinnerAndReachAShareOfTheSpan)
{
    int branches = 0;
    for (int seed = 0; seed < 40; ++seed)
    {
        srand(seed);
        const float L = 40.0f;  // 10 segments
        osg::ref_ptr<LightningDrawable> d = bolt(L, 2.0f, 1.0f);
        ASSERT_EQ(d->getStrandLength(0), 10u);
        EXPECT_LE(d->getNumPoints(), LightningDrawable::kMaxPoints);
        for (unsigned s = 1; s < d->getNumStrands(); ++s)
        {
            const unsigned first = strandStart(d.get(), s);
            const unsigned last = first + d->getStrandLength(s);
            // Branches of the main strand start at one of its points with 0.6
            // of its widths; a branch of a branch takes 0.6 again.
            const float w0 = d->getWidth(first), w1 = d->getWidth(last);
            EXPECT_NEAR(w1 / w0, 0.5f, 1e-4f);
            EXPECT_TRUE(std::fabs(w0 - 1.2f) < 1e-4f || std::fabs(w0 - 0.72f) < 1e-4f || w0 < 0.72f);
            if (std::fabs(w0 - 1.2f) > 1e-4f)
                continue;
            ++branches;
            // Its start is point k of the main strand; its end lies about
            // 0.75 (n - k) / n of the span further on.
            unsigned k = 0;
            while (k < 10 && d->getPoint(k) != d->getPoint(first))
                ++k;
            ASSERT_LT(k, 10u);
            const float f = 0.75f * (10 - k) / 10.0f;
            const osg::Vec3f expectedEnd = d->getPoint(first) + osg::Vec3f(L, 0, 0) * f;
            EXPECT_LE((d->getPoint(last) - expectedEnd).length(), 0.5f * L * f * std::sqrt(3.0f) + 1e-3f);
        }
    }
    EXPECT_GT(branches, 10);
}

TEST(Lightning, PointsDriftByTheirVelocities)
{
    srand(9);
    osg::ref_ptr<LightningDrawable> d = bolt(7.0f);
    gFrameTime = 0.5f;
    const osg::Vec3f end = d->getPoint(1);
    const float vz = d->getVertex(3)[4];
    d->update();
    EXPECT_EQ(d->getPoint(0), osg::Vec3f(0, 0, 0));
    EXPECT_EQ(d->getPoint(1), end + osg::Vec3f(0, 0, 5));
    EXPECT_FLOAT_EQ(d->getVertex(3)[4], vz + 5.0f);
    EXPECT_GE(d->getBoundingBox().zMax(), 5.0f);
    gFrameTime = 1.0f / 60.0f;
}

TEST(Lightning, RibbonsFaceTheViewWithTheirWidth)
{
    srand(1);
    osg::ref_ptr<LightningDrawable> d = bolt(7.0f, 2.0f, 4.0f);
    // Along x seen along y: the ribbon spans z, half a width each side.
    EXPECT_FLOAT_EQ(d->getVertex(1)[4] - d->getVertex(0)[4], 2.0f);
    EXPECT_FLOAT_EQ(d->getVertex(3)[4] - d->getVertex(2)[4], 4.0f);
    EXPECT_FLOAT_EQ(d->getVertex(0)[0], 0.0f);
    EXPECT_FLOAT_EQ(d->getVertex(1)[0], 1.0f);
    // The image repeats every four widths along the bolt.
    EXPECT_FLOAT_EQ(d->getVertex(2)[1], 7.0f * 0.25f / 2.0f);
    // A zero-width bolt keeps finite coordinates.
    osg::ref_ptr<LightningDrawable> thin = bolt(7.0f, 0.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(thin->getVertex(2)[1]));
}

TEST(LightningBolt, OnUpdateAndOffDriveTheMaskMaterialAndLight)
{
    LightManager* lights = LightManager::instance();
    lights->reset();
    osg::ref_ptr<Lightning> bolt = new Lightning;
    EXPECT_EQ(bolt->getNodeMask(), 0u);
    ASSERT_EQ(bolt->getNumChildren(), 1u);
    EXPECT_EQ(bolt->getChild(0)->getNodeMask(), 0x10000000u);
    EXPECT_EQ(heldLight(bolt.get()), nullptr) << "an unlit bolt holds no light";
    bolt->mEmissionColor.set(0.6f, 0.6f, 1.0f);

    srand(5);
    const osg::Vec4f lightAt(5, 0, 1, 40);
    bolt->init(osg::Vec3f(0, 0, 0), osg::Vec3f(), 1.0f, osg::Vec3f(20, 0, 0), osg::Vec3f(), 1.0f, kSide, lightAt);
    EXPECT_EQ(bolt->getNodeMask(), 0x30000000u);
    EXPECT_EQ(bolt->getDrawable()->getStrandLength(0), 5u);
    EXPECT_FLOAT_EQ(bolt->getIntensity(), 1.0f);
    qv::Light* light = heldLight(bolt.get());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->mPosition, lightAt);
    EXPECT_FLOAT_EQ(light->mLifetime, 1.0f);
    EXPECT_FLOAT_EQ(light->mFadeRate, 1.0f);

    // The brightness walks, and the material and light follow it; a long
    // enough walk reaches black, and the bolt is still drawn then.
    gFrameTime = 1.0f;
    bool black = false;
    for (int i = 0; i < 200 && !black; ++i)
    {
        bolt->update();
        const float k = bolt->getIntensity();
        ASSERT_GE(k, 0.0f);
        ASSERT_LE(k, 1.0f);
        const osg::Material* m = bolt->getMaterial();
        EXPECT_EQ(m->getDiffuse(osg::Material::FRONT), osg::Vec4f(k, k, k, 1));
        EXPECT_EQ(m->getDiffuse(osg::Material::BACK), osg::Vec4f(k, k, k, 1));
        EXPECT_EQ(m->getEmission(osg::Material::FRONT), osg::Vec4f(0.6f * k, 0.6f * k, k, 1));
        EXPECT_EQ(light->mColor, osg::Vec3f(2, 2, 2) * k);
        black = k == 0.0f;
    }
    ASSERT_TRUE(black);
    EXPECT_EQ(bolt->getMaterial()->getEmission(osg::Material::BACK), osg::Vec4f(0, 0, 0, 1));
    EXPECT_EQ(light->mColor, osg::Vec3f(0, 0, 0));
    EXPECT_EQ(bolt->getNodeMask(), 0x30000000u);
    EXPECT_EQ(heldLight(bolt.get()), light) << "updating keeps the same light";
    EXPECT_EQ(light->mPosition, lightAt);

    // Off hides the bolt at once and lets the light go at the next update.
    gFrameTime = 1.0f / 60.0f;
    bolt->off();
    EXPECT_EQ(bolt->getNodeMask(), 0u);
    EXPECT_LT(light->mLifetime, 0.0f);
    lights->update();
    EXPECT_EQ(heldLight(bolt.get()), nullptr);
    EXPECT_EQ(lights->getNumActiveLights(), 0u);

    // On again takes a fresh light that lives for a second unless renewed.
    bolt->on();
    EXPECT_EQ(bolt->getNodeMask(), 0x30000000u);
    light = heldLight(bolt.get());
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->mLifetime, 1.0f);
    EXPECT_FLOAT_EQ(light->mFadeRate, 1.0f);
    lights->update();
    EXPECT_EQ(heldLight(bolt.get()), light);

    // Off on a bolt that holds no light leaves none behind either.
    bolt->off();
    lights->update();
    bolt->off();
    EXPECT_EQ(lights->getNumActiveLights(), 1u);
    lights->update();
    EXPECT_EQ(heldLight(bolt.get()), nullptr);
    EXPECT_EQ(lights->getNumActiveLights(), 0u);
}
