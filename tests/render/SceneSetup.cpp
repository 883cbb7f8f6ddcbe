/*
 * Builds a fixed test cave into the Game's scene root: five lit terrain boxes under one terrain
 * group, and two sphere entities at TestLevel's default positions. Each ball is a TestEntity
 * holding its sphere as a child, with glow state set through gAsset and an emit colour only when
 * it glows. The returned level keeps references to both balls.
 */
#include "render/SceneSetup.h"

#include "assets/Asset.h"
#include "core/Game.h"
#include "render/LightCullCallback.h"
#include "render/RenderTestSupport.h"

namespace
{
// The terrain's diffuse and ambient colour.
const osg::Vec4f kRock(0.42f, 0.48f, 0.58f, 1.0f);

void addRock(osg::Group* parent, const osg::Vec3f& centre, const osg::Vec3f& size)
{
    osg::Geode* block = makeBox(centre, size);
    // Each block carries the same node mask as the terrain group it joins.
    block->setNodeMask(0x11000000);
    setDiffuse(block, kRock);
    setupTerrainLighting(block);
    parent->addChild(block);
}

TestEntity* addBall(osg::Group* parent, const osg::Vec3f& at, float radius, const osg::Vec4f& color, bool glow)
{
    // The entity's node mask depends only on the glow choice. The sphere is centred at the
    // entity's origin, so mPos alone places it.
    TestEntity* e = new TestEntity(Asset::NONE, glow ? 0x30004000u : 0x10004000u);
    e->mPos = at;
    e->updateMatrix();
    osg::Geode* ball = makeSphere(osg::Vec3f(), radius);
    setDiffuse(ball, color);
    e->addChild(ball);
    gAsset->glow(e->getOrCreateStateSet(), glow);
    if (glow)
        e->setEmitColor(osg::Vec4f(color.r(), color.g(), color.b(), 1.0f));
    parent->addChild(e);
    return e;
}
} // namespace

TestLevel buildTestLevel(bool glowOn)
{
    TestLevel level;
    osg::Group* scene = gGame->getSceneRoot();
    osg::Group* terrain = new osg::Group;
    terrain->setNodeMask(0x11000000);
    // A floor, a ceiling, two walls and a pillar, all reaching behind the
    // play plane.
    addRock(terrain, osg::Vec3f(0, 0, -45), osg::Vec3f(400, 120, 20));
    addRock(terrain, osg::Vec3f(0, 0, 55), osg::Vec3f(400, 120, 20));
    addRock(terrain, osg::Vec3f(-130, 0, 5), osg::Vec3f(30, 120, 100));
    addRock(terrain, osg::Vec3f(130, 0, 5), osg::Vec3f(30, 120, 100));
    addRock(terrain, osg::Vec3f(0, 10, 15), osg::Vec3f(14, 30, 60));
    scene->addChild(terrain);

    level.glowing = addBall(scene, level.glowingAt, 5.0f, osg::Vec4f(1.0f, 0.55f, 0.1f, 1.0f), glowOn);
    level.plain = addBall(scene, level.plainAt, 5.0f, osg::Vec4f(0.2f, 0.8f, 1.0f, 1.0f), false);
    return level;
}
