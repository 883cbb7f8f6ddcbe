#pragma once
// The damage-and-death rule shared by the shootable enemies (cannon, flybot,
// thumper): hits smoke and flash, the killing hit removes the body and blows
// it up with debris. Points and tokens are Entity::damageIfExtant's business.
#include <osg/Vec3f>

class Entity;

// `reference` is the enemy's full health (what its damage smoke is measured
// against), `explosionSize` the scale of the blast on death.
void applyEnemyDamage(Entity* enemy, float amount, const osg::Vec3f& hitPoint, const osg::Vec3f& hitDirection,
                      Entity* source, float reference, float explosionSize);
