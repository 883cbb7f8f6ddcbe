// Per-node light selection: which lights a lit node binds, in which slots,
// and which shader variant it draws with.
#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/NodeVisitor>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "render/Light.h"
#include "render/LightCullCallback.h"
#include "render/LightLocal.h"
#include "render/LightManager.h"
#include "render/ParticleSystem.h"
#include "render/RenderTestSupport.h"
#include "render/UberView.h"
#include "world/WorldTestSupport.h"

namespace
{
struct Selection : public ::testing::Test
{
    LightManager* lm = nullptr;
    UberView view;
    Connection owners[8];
    qv::Light* lights[8] = {};
    osg::ref_ptr<osg::Geode> node = makeBox(osg::Vec3f(0, 0, 0), osg::Vec3f(2, 2, 2));
    osg::NodeVisitor visitor;

    void SetUp() override
    {
        ensureRegistry();
        lm = LightManager::instance();
        lm->reset();
        lm->useCallbacks(true);
        lm->setMaxLightsPerNode(3);
        view.setViewport(0, 0, 1000, 1000);
        view.mViewDepth = 1000.0f;
        view.setProjectionMatrix();
        view.mCameraTarget.set(0, 0, 0);
        gFrameNumber = 100;
    }
    void TearDown() override
    {
        lm->reset();
        lm->setMaxLightsPerNode(3);
    }
    // A light at distance 5 from the node's centre whose score is `score`.
    qv::Light* light(int i, float score)
    {
        lm->getLight(&owners[i]);
        qv::Light* l = static_cast<qv::Light*>(owners[i].getFirstPeer());
        l->setPositionAndRange(osg::Vec4f(5, 0, 0, 100));
        // d = 5 - sqrt(3); score = 0.5 * range * sum * (range - d) / range.
        const float d = 5.0f - node->getBound().radius();
        l->mColor.set(score / (0.5f * (100.0f - d)), 0, 0);
        l->mLifetime = 1.0f;
        l->mFadeRate = 1.0f;
        lights[i] = l;
        return l;
    }
    // One cull of the node by a view in frame `frame`.
    LightCullCallback* cull(unsigned frame)
    {
        gFrameNumber = frame;
        lm->cullLights(&view);
        LightCullCallback* cb = dynamic_cast<LightCullCallback*>(node->getCullCallback());
        (*cb)(node.get(), &visitor);
        return cb;
    }
    osg::Program* program() const
    {
        return static_cast<osg::Program*>(node->getStateSet()->getAttribute(osg::StateAttribute::PROGRAM));
    }
    static osg::Program* key(int k) { return gAsset->mPrograms[static_cast<Asset::OsgProgram>(k)].get(); }
    osg::Uniform* slot(const std::string& name) const { return node->getStateSet()->getUniform(name); }
};
} // namespace

TEST_F(Selection, SetupsInstallTheirKindAndFirstProgram)
{
    setupTerrainLighting(node.get());
    EXPECT_EQ(dynamic_cast<LightCullCallback*>(node->getCullCallback())->getProgramBase(), 9);
    EXPECT_EQ(program(), key(9));
    setupParticleLighting(node.get());
    EXPECT_EQ(dynamic_cast<LightCullCallback*>(node->getCullCallback())->getProgramBase(), 21);
    EXPECT_EQ(program(), key(21));
    // Every entity is lit from its construction on.
    osg::ref_ptr<TestEntity> e = new TestEntity;
    LightCullCallback* cb = dynamic_cast<LightCullCallback*>(e->getCullCallback());
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->getProgramBase(), 15);
    EXPECT_EQ(e->getStateSet()->getAttribute(osg::StateAttribute::PROGRAM), key(15));
}

TEST_F(Selection, BindsTheBrightestLightsSlotBySlotUpToTheLimit)
{
    setupEntityLighting(node.get());
    // Nothing in range: directional lighting only, nothing removed.
    node->getStateSet()->addUniform(new osg::Uniform("light2Color", osg::Vec3f(1, 1, 1)));
    cull(100);
    EXPECT_EQ(program(), key(15));
    EXPECT_NE(slot("light2Color"), nullptr);

    // Two lights with a limit of three: both bound, the 3-light variant, the
    // third slot back on the scene's zero defaults.
    light(0, 2.0f);
    light(1, 4.0f);
    cull(200);
    EXPECT_EQ(program(), key(18));
    EXPECT_EQ(slot("wsLight0Position"), lights[0]->mPositionUniforms[0].get());
    EXPECT_EQ(slot("light0Color"), lights[0]->mColorUniforms[0].get());
    EXPECT_EQ(slot("wsLight1Position"), lights[1]->mPositionUniforms[1].get());
    EXPECT_EQ(slot("light1Color"), lights[1]->mColorUniforms[1].get());
    EXPECT_EQ(slot("light2Color"), nullptr);
    EXPECT_EQ(slot("wsLight2Position"), nullptr);

    // Six lights with a limit of four: the four brightest, weakest first.
    lm->setMaxLightsPerNode(4);
    for (int i = 2; i < 6; ++i)
        light(i, 1.0f + i * 2.0f);
    LightCullCallback* cb = cull(300);
    EXPECT_EQ(program(), key(19));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(cb->getCachedLight(k), lights[k + 2]) << k;
    EXPECT_EQ(slot("light3Color"), lights[5]->mColorUniforms[3].get());

    // No point lights per node at all: directional only.
    lm->setMaxLightsPerNode(0);
    cull(400);
    EXPECT_EQ(program(), key(15));
}

TEST_F(Selection, GlowPassAndUnlitParticlesUseTheUnlitPrograms)
{
    setupEntityLighting(node.get());
    light(0, 5.0f);
    cull(100);
    osg::Uniform* bound = slot("light0Color");
    ASSERT_NE(bound, nullptr);
    lm->useCallbacks(false);
    cull(101);
    EXPECT_EQ(program(), key(14));
    EXPECT_EQ(slot("light0Color"), bound) << "the glow pass leaves the lights alone";
    lm->useCallbacks(true);

    // A particle system with nothing lit in it stays unlit, however bright
    // the lights around.
    osg::ref_ptr<osg::Geode> particles = new osg::Geode;
    osg::ref_ptr<ParticleSystem> system = new ParticleSystem(0);
    particles->addDrawable(system.get());
    osg::ref_ptr<osg::Geode> box = makeBox(osg::Vec3f(), osg::Vec3f(2, 2, 2));
    particles->addDrawable(box->getDrawable(0));
    setupParticleLighting(particles.get());
    (*dynamic_cast<LightCullCallback*>(particles->getCullCallback()))(particles.get(), &visitor);
    EXPECT_EQ(particles->getStateSet()->getAttribute(osg::StateAttribute::PROGRAM), key(20));
    system->mLitWeight = 1.0f;
    (*dynamic_cast<LightCullCallback*>(particles->getCullCallback()))(particles.get(), &visitor);
    EXPECT_EQ(particles->getStateSet()->getAttribute(osg::StateAttribute::PROGRAM), key(24));
}

TEST_F(Selection, ConsecutiveFramesKeepTheirLightsUnlessClearlyOutshone)
{
    setupEntityLighting(node.get());
    light(0, 10.0f);
    light(1, 20.0f);
    light(2, 30.0f);
    LightCullCallback* cb = cull(100);
    ASSERT_EQ(cb->getCachedLight(0), lights[0]);

    // A newcomer only a little brighter than the weakest stays out.
    light(3, 11.0f);
    cull(101);
    EXPECT_EQ(cb->getCachedLight(0), lights[0]);
    EXPECT_EQ(cb->getCachedLight(1), lights[1]);
    EXPECT_EQ(cb->getCachedLight(2), lights[2]);

    // Two clearly brighter newcomers: one change per frame, the weakest out.
    light(4, 40.0f);
    light(5, 50.0f);
    cull(102);
    EXPECT_EQ(cb->getCachedLight(0), lights[1]);
    EXPECT_EQ(cb->getCachedLight(1), lights[2]);
    EXPECT_EQ(cb->getCachedLight(2), lights[5]);
    cull(103);
    EXPECT_EQ(cb->getCachedLight(0), lights[2]);
    EXPECT_EQ(cb->getCachedLight(1), lights[4]);
    EXPECT_EQ(cb->getCachedLight(2), lights[5]);

    // An expired light leaves its slot, the others close up, and the free
    // slot goes to this frame's brightest light not yet cached.
    lights[4]->mLifetime = -1.0f;
    cull(104);
    EXPECT_EQ(cb->getCachedLight(0), lights[1]);
    EXPECT_EQ(cb->getCachedLight(1), lights[2]);
    EXPECT_EQ(cb->getCachedLight(2), lights[5]);
    EXPECT_EQ(slot("light0Color"), lights[1]->mColorUniforms[0].get());
    EXPECT_EQ(slot("light2Color"), lights[5]->mColorUniforms[2].get());

    // A second view culling the node in the same frame takes its plain choice.
    lights[4]->mLifetime = 1.0f;
    cull(104);
    EXPECT_EQ(cb->getCachedLight(0), lights[2]);
    EXPECT_EQ(cb->getCachedLight(1), lights[4]);
    EXPECT_EQ(cb->getCachedLight(2), lights[5]);
}
