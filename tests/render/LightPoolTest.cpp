// The pool of point lights: hand-out, ageing, expiry, culling per view and
// the choice of the brightest lights for a node.
#include <gtest/gtest.h>

#include <osg/Group>

#include <set>

#include "core/Globals.h"
#include "render/Light.h"
#include "render/LightLocal.h"
#include "render/LightManager.h"
#include "render/UberView.h"
#include "world/WorldTestSupport.h"

namespace
{
LightManager* freshManager()
{
    LightManager* lm = LightManager::instance();
    lm->reset();
    lm->setMaxLightsPerNode(3);
    gFrameTime = 0.1f;
    return lm;
}

// A view that sees the whole play area around the origin.
UberView& wideView()
{
    static UberView* view = nullptr;
    if (!view)
    {
        view = new UberView;
        view->setViewport(0, 0, 1000, 1000);
        view->mViewDepth = 1000.0f;
        view->setProjectionMatrix();
        view->mCameraTarget.set(0, 0, 0);
    }
    return *view;
}

// An owned light with the given brightness (colour sum) at a place.
qv::Light* ownedLight(Connection& owner, const osg::Vec3f& at, float range, const osg::Vec3f& color)
{
    LightManager::instance()->getLight(&owner);
    qv::Light* light = static_cast<qv::Light*>(owner.getFirstPeer());
    light->setPositionAndRange(osg::Vec4f(at, range));
    light->mColor = color;
    light->mLifetime = 1.0f;
    light->mFadeRate = 1.0f;
    return light;
}

std::vector<qv::Light*> found()
{
    std::vector<qv::Light*> out;
    for (qv::Light* l : gBrightestLights)
        if (l)
            out.push_back(l);
    return out;
}
} // namespace

TEST(LightPool, GrowsWhenFullAndHandsOutOnlyFreeLights)
{
    LightManager* lm = freshManager();
    const unsigned size = lm->getNumLights();
    ASSERT_GE(size, 64u);
    ASSERT_EQ(size % 64, 0u);
    std::vector<Connection> owners(size);
    for (Connection& c : owners)
        EXPECT_TRUE(lm->getLight(&c));
    EXPECT_EQ(lm->getNumActiveLights(), size);
    EXPECT_EQ(lm->getNumLights(), size);

    Connection extra;
    EXPECT_TRUE(lm->getLight(&extra));
    EXPECT_EQ(lm->getNumLights(), size + 64);
    EXPECT_EQ(extra.getFirstPeer(), lm->getLightAt(size));

    // An active light that ran out and lost its owner is still listed
    // until the next update; it must not be handed out a second time.
    qv::Light* first = static_cast<qv::Light*>(owners[0].getFirstPeer());
    first->mLifetime = -1.0f;
    owners[0].disconnectAll();
    Connection another;
    lm->getLight(&another);
    EXPECT_NE(another.getFirstPeer(), first);
    std::set<qv::Light*> listed;
    for (unsigned i = 0; i < lm->getNumActiveLights(); ++i)
        EXPECT_TRUE(listed.insert(lm->getActiveLight(i)).second) << "light listed twice";

    lm->reset();
    EXPECT_EQ(lm->getNumActiveLights(), 0u);
    EXPECT_EQ(another.getFirstPeer(), nullptr);
}

TEST(LightPool, InstantLightsFadeMoveAndExpire)
{
    LightManager* lm = freshManager();
    lm->instantLight(osg::Vec4f(1, 0, 2, 30), osg::Vec3f(1, 0.5f, 0), 2.0f, osg::Vec3f(0.2f, 0.1f, 0),
                     osg::Vec3f(10, 0, 0));
    lm->instantLight(osg::Vec4f(0, 0, 0, 30), osg::Vec3f(1, 1, 1), 0.0f, osg::Vec3f(), osg::Vec3f());
    ASSERT_EQ(lm->getNumActiveLights(), 2u);
    qv::Light* fading = lm->getActiveLight(0);
    qv::Light* flash = lm->getActiveLight(1);
    EXPECT_TRUE(fading->getPeers().empty());
    EXPECT_FLOAT_EQ(fading->mFadeRate, 0.5f);
    EXPECT_FLOAT_EQ(flash->mFadeRate, 1.0f);

    lm->update();
    EXPECT_EQ(lm->getNumActiveLights(), 1u) << "a light without lifetime is dropped by the next update";
    for (int i = 1; i < 10; ++i)
        lm->update();
    // After 1 s of 2: half intensity in every slot's colour uniform.
    for (int k = 0; k < 4; ++k)
    {
        osg::Vec3f c;
        fading->mColorUniforms[k]->get(c);
        EXPECT_NEAR(c.x(), 0.5f, 1e-4f);
        EXPECT_NEAR(c.y(), 0.25f, 1e-4f);
        EXPECT_NEAR(c.z(), 0.0f, 1e-4f);
        osg::Vec4f p;
        fading->mPositionUniforms[k]->get(p);
        EXPECT_NEAR(p.x(), 11.0f, 1e-3f);
        EXPECT_FLOAT_EQ(p.w(), 30.0f);
    }
    // The flare shows at the fading strength, where the light started.
    EXPECT_EQ(fading->mFlareTransform->getNodeMask(), ~0u);
    EXPECT_NEAR(fading->mLensFlare->getColor().x(), 0.1f, 1e-4f);
    EXPECT_EQ(fading->mFlareTransform->getMatrix().getTrans(), osg::Vec3d(1, 0, 2));

    for (int i = 0; i < 10; ++i)
        lm->update();
    EXPECT_EQ(lm->getNumActiveLights(), 0u);
}

TEST(LightPool, OwnedLightsLiveWhileRefreshedAndEachIsUpdatedOncePerFrame)
{
    LightManager* lm = freshManager();
    Connection owners[5];
    qv::Light* lights[5];
    for (int i = 0; i < 5; ++i)
        lights[i] = ownedLight(owners[i], osg::Vec3f(), 10.0f, osg::Vec3f(1, 1, 1));
    // The second light expires now; the last one moves into its entry and
    // must still be aged this frame.
    lights[1]->mLifetime = 0.05f;
    lm->update();
    EXPECT_EQ(lm->getNumActiveLights(), 4u);
    EXPECT_EQ(owners[1].getFirstPeer(), nullptr) << "expiry cuts the owner's link";
    for (int i : {0, 2, 3, 4})
        EXPECT_NEAR(lights[i]->mLifetime, 0.9f, 1e-5f) << i;
    EXPECT_FALSE(lights[0]->mFlareTransform->getNodeMask()) << "no flare colour, no flare";

    // An owner that stops refreshing loses its light within a second.
    for (int i = 0; i < 10; ++i)
        lm->update();
    EXPECT_EQ(lm->getNumActiveLights(), 0u);
    EXPECT_EQ(owners[0].getFirstPeer(), nullptr);
}

TEST(LightPool, ViewsKeepOnlyTheLightsTheyCanSee)
{
    LightManager* lm = freshManager();
    UberView view;
    view.setViewport(0, 0, 800, 600);
    view.mCameraTarget.set(0, 0, 0);
    Connection near, far;
    qv::Light* seen = ownedLight(near, osg::Vec3f(10, 0, 10), 5.0f, osg::Vec3f(1, 1, 1));
    ownedLight(far, osg::Vec3f(5000, 0, 0), 5.0f, osg::Vec3f(1, 1, 1));
    lm->cullLights(&view);
    ASSERT_EQ(lm->getVisibleLights().size(), 1u);
    EXPECT_EQ(lm->getVisibleLights()[0], seen);
}

TEST(LightPool, BrightestLightsForANode)
{
    LightManager* lm = freshManager();
    const osg::BoundingSphere node(osg::Vec3f(0, 0, 0), 1.0f);
    Connection owners[6];
    // Scores 0.5 * range * sum * (range - d) / range with d = 9 - 1 = 8 and
    // range 10 give sum * 1.0.
    const float sums[4] = {5, 1, 3, 4};
    qv::Light* lights[4];
    for (int i = 0; i < 4; ++i)
        lights[i] = ownedLight(owners[i], osg::Vec3f(9, 0, 0), 10.0f, osg::Vec3f(sums[i], 0, 0));
    lm->cullLights(&wideView());
    lm->getBrightestLights(node, nullptr);
    EXPECT_EQ(found(), (std::vector<qv::Light*>{lights[2], lights[3], lights[0]}));
    EXPECT_NEAR(lights[0]->mScore, 5.0f, 1e-4f);

    // A fifth light no brighter than the weakest chosen one changes nothing.
    ownedLight(owners[4], osg::Vec3f(9, 0, 0), 10.0f, osg::Vec3f(3, 0, 0));
    lm->cullLights(&wideView());
    lm->getBrightestLights(node, nullptr);
    EXPECT_EQ(found(), (std::vector<qv::Light*>{lights[2], lights[3], lights[0]}));

    // A darkening light counts half; one exactly at its range's edge not at all.
    lm->reset();
    qv::Light* dark = ownedLight(owners[0], osg::Vec3f(9, 0, 0), 10.0f, osg::Vec3f(-1, -1, -1));
    qv::Light* edge = ownedLight(owners[1], osg::Vec3f(11, 0, 0), 10.0f, osg::Vec3f(9, 9, 9));
    lm->cullLights(&wideView());
    lm->getBrightestLights(node, nullptr);
    EXPECT_NEAR(dark->mScore, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(edge->mScore, -10000.0f);
    EXPECT_EQ(found(), std::vector<qv::Light*>{dark});

    // A node is never lit by its own shadow; the limit is the per-node count.
    osg::ref_ptr<osg::Group> self = new osg::Group;
    dark->mUnlitNode = self.get();
    lm->getBrightestLights(node, self.get());
    EXPECT_TRUE(found().empty());
    lm->setMaxLightsPerNode(1);
    ownedLight(owners[2], osg::Vec3f(9, 0, 0), 10.0f, osg::Vec3f(2, 0, 0));
    lm->cullLights(&wideView());
    lm->getBrightestLights(node, nullptr);
    EXPECT_EQ(found().size(), 1u);
    EXPECT_EQ(gBrightestLights[1], nullptr);
    lm->setMaxLightsPerNode(3);
}

TEST(LightPool, EntityShadowIsADarkLightThatSparesTheEntity)
{
    LightManager* lm = freshManager();
    freshGame(1);
    gGame->setAmbientLight(osg::Vec3f(1, 1, 1));
    osg::ref_ptr<TestEntity> e = new TestEntity;
    e->mPos.set(3, 0, 4);
    e->castShadow(5.0f);
    qv::Light* shadow = dynamic_cast<qv::Light*>(e->mConnection.getFirstPeer());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->mPosition, osg::Vec4f(3, 0, 4, 5));
    EXPECT_EQ(shadow->mColor, gGame->mShadowColor);
    EXPECT_LT(shadow->mColor.x(), 0.0f);
    EXPECT_FLOAT_EQ(shadow->mLifetime, 1.0f);
    EXPECT_FLOAT_EQ(shadow->mFadeRate, 1.0f);
    EXPECT_EQ(shadow->mUnlitNode, e.get());

    // Next frame the same light follows.
    lm->update();
    e->mPos.set(6, 0, 4);
    e->castShadow(5.0f);
    EXPECT_EQ(e->mConnection.getFirstPeer(), shadow);
    EXPECT_EQ(lm->getNumActiveLights(), 1u);
    EXPECT_FLOAT_EQ(shadow->mPosition.x(), 6.0f);
    e->mConnection.disconnectAll();
    lm->reset();
}
