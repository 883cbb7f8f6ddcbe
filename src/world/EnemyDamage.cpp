/*
 * applyEnemyDamage takes health off an enemy. On a killing hit it removes the enemy from the game
 * and starts an alien explosion with debris, passing the source along. Otherwise it plays the hit
 * effect and sets damage smoke from the share of reference health already lost. buildGlowQuad
 * makes a two-triangle square in the x–z plane, textured with the light image and drawn with the
 * light program. It uses premultiplied blending, does not write depth, and goes in render bin 32.
 */
#include "world/EnemyDamage.h"

#include <osg/Geometry>
#include <osg/Material>
#include <osg/Texture2D>

#include "assets/Asset.h"
#include "core/Entity.h"
#include "core/Game.h"

void applyEnemyDamage(Entity* enemy, float amount, const osg::Vec3f& hitPoint, const osg::Vec3f& hitDirection,
                      Entity* source, float reference, float explosionSize)
{
    // A wreck that is already dead takes no more damage: a second killing hit
    // in the same frame must not blow it up twice.
    if (enemy->mHealth <= 0.0f)
        return;
    enemy->mHealth -= amount;
    if (enemy->mHealth <= 0.0f)
    {
        // Removal comes before the explosion, so the dead body leaves the game in the same call.
        if (gGame)
            gGame->removeEntity(enemy);
        enemy->initAlienExplosionWithDebris(explosionSize, source);
        return;
    }
    enemy->alienHit(amount, hitPoint, hitDirection);
    // With a reference of 10 and 4 health left, the damage level is 0.6.
    enemy->alienDamage(1.0f - enemy->mHealth / reference, hitPoint);
}

osg::Geode* buildGlowQuad(float halfSize, const osg::Vec4f& colour)
{
    osg::Geode* geode = new osg::Geode;
    osg::Geometry* geometry = new osg::Geometry;
    geometry->setUseDisplayList(false);
    osg::Vec3Array* vertices = new osg::Vec3Array;
    osg::Vec2Array* texCoords = new osg::Vec2Array;
    // Six corners make two triangles drawn directly, with no index list.
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (const auto& c : corners)
    {
        vertices->push_back(osg::Vec3f(halfSize * c[0], 0.0f, halfSize * c[1]));
        // Texture coordinates map each corner's -1..1 onto 0..1.
        texCoords->push_back(osg::Vec2f((c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f));
    }
    geometry->setVertexArray(vertices);
    geometry->setTexCoordArray(0, texCoords);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 6));
    geode->addDrawable(geometry);

    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->addUniform(new osg::Uniform("tex", 0));
    osg::Material* material = new osg::Material;
    material->setDiffuse(osg::Material::FRONT_AND_BACK, colour);
    ss->setAttribute(material);
    if (gAsset)
    {
        ss->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_LIGHT].get());
        ss->setAttribute(gAsset->mPrograms[Asset::PRG_LIGHT].get());
        // The light image is premultiplied: without this blend its dark
        // corners would cover what lies behind the quad.
        ss->setAttribute(gAsset->mPremultipliedBlendFunc.get());
        ss->setAttribute(gAsset->mDepthNoWrite.get());
    }
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    // Bin 32 draws the glow after the lower-numbered bins.
    ss->setRenderBinDetails(32, "RenderBin");
    return geode;
}
