#include "world/EnemyDamage.h"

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
        if (gGame)
            gGame->removeEntity(enemy);
        enemy->initAlienExplosionWithDebris(explosionSize, source);
        return;
    }
    enemy->alienHit(amount, hitPoint, hitDirection);
    enemy->alienDamage(1.0f - enemy->mHealth / reference, hitPoint);
}
