/*
 * Hands out and takes back pooled game entities, one Supply per class, through a single
 * process-wide Supplier. Each typed getter and the kind-keyed get go through handOut, which takes
 * the next free object and resets it; the pool grows by ten when needed. release picks the pool by
 * the entity's reported type and returns the entity to the free part. poolSize and poolUsed report
 * each pool's made and in-use counts, which only get and release change. Pools never shrink.
 */
#include "core/Supplier.h"

#include "core/Entity.h"
#include "player/IonBolt.h"
#include "player/Missile.h"
#include "player/Ownship.h"
#include "player/ThermiteRound.h"
#include "player/Token.h"
#include "render/ParticleEmitter.h"
#include "world/Cannon.h"
#include "world/Circle.h"
#include "world/DeathField.h"
#include "world/Debris.h"
#include "world/Diode.h"
#include "world/Extra.h"
#include "world/Flybot.h"
#include "world/ForceField.h"
#include "world/Human.h"
#include "world/Obstacle.h"
#include "world/SceneText.h"
#include "world/Seeker.h"
#include "world/Segment.h"
#include "world/SignalFlare.h"
#include "world/Thumper.h"
#include "world/ToggleHuman.h"
#include "world/Xenoblast.h"

namespace
{
// Every hand-out gets the common reset and then the class's own.
template <class T>
T* handOut(Supply<T>& supply)
{
    // Supply::get never returns null: when all items are in use, it first appends ten new objects.
    T* e = supply.get();
    // The common reset runs first, so the class's own reset sees base state that is already reset
    // and is the last to write.
    e->baseReset();
    e->reset();
    return e;
}
} // namespace

Supplier* Supplier::instance()
{
    // This is a function-local static, so the Supplier is created on the first call, only once
    // even with concurrent callers, and is never deleted. The pools and every object in them live
    // until the process ends.
    static Supplier* supplier = new Supplier;
    return supplier;
}

// Pools start empty; nothing is made until the first get of a kind.
Supplier::Supplier() = default;
Supplier::~Supplier() = default;

// The typed getters return the concrete class, so callers that know the kind need no cast; each
// goes through handOut just as get does.
Cannon* Supplier::getCannon() { return handOut(mCannons); }
Circle* Supplier::getCircle() { return handOut(mCircles); }
DeathField* Supplier::getDeathField() { return handOut(mDeathFields); }
Debris* Supplier::getDebris() { return handOut(mDebris); }
Diode* Supplier::getDiode() { return handOut(mDiodes); }
Extra* Supplier::getExtra() { return handOut(mExtras); }
Flybot* Supplier::getFlybot() { return handOut(mFlybots); }
ForceField* Supplier::getForceField() { return handOut(mForceFields); }
Human* Supplier::getHuman() { return handOut(mHumans); }
IonBolt* Supplier::getIonBolt() { return handOut(mIonBolts); }
Missile* Supplier::getMissile() { return handOut(mMissiles); }
Obstacle* Supplier::getObstacle() { return handOut(mObstacles); }
Ownship* Supplier::getOwnship() { return handOut(mOwnships); }
ParticleEmitter* Supplier::getParticleEmitter() { return handOut(mParticleEmitters); }
SceneText* Supplier::getSceneText() { return handOut(mSceneTexts); }
Seeker* Supplier::getSeeker() { return handOut(mSeekers); }
Segment* Supplier::getSegment() { return handOut(mSegments); }
SignalFlare* Supplier::getSignalFlare() { return handOut(mSignalFlares); }
ToggleHuman* Supplier::getToggleHuman() { return handOut(mToggleHumans); }
ThermiteRound* Supplier::getThermiteRound() { return handOut(mThermiteRounds); }
Thumper* Supplier::getThumper() { return handOut(mThumpers); }
Token* Supplier::getToken() { return handOut(mTokens); }
Xenoblast* Supplier::getXenoblast() { return handOut(mXenoblasts); }

// Maps an object kind onto its typed getter; a kind without a case here gets null, and no pool is
// touched or grown.
Entity* Supplier::get(Asset::Id id)
{
    switch (id)
    {
    case Asset::CANNON: return getCannon();
    case Asset::CIRCLE: return getCircle();
    case Asset::DEATHFIELD: return getDeathField();
    case Asset::DEBRIS: return getDebris();
    case Asset::DIODE: return getDiode();
    case Asset::EXTRA: return getExtra();
    case Asset::FLYBOT: return getFlybot();
    case Asset::FORCEFIELD: return getForceField();
    case Asset::HUMAN: return getHuman();
    case Asset::IONBOLT: return getIonBolt();
    case Asset::MISSILE: return getMissile();
    case Asset::OBSTACLE: return getObstacle();
    case Asset::OWNSHIP: return getOwnship();
    case Asset::PARTICLEEMITTER: return getParticleEmitter();
    case Asset::SCENETEXT: return getSceneText();
    case Asset::SEEKER: return getSeeker();
    case Asset::SEGMENT: return getSegment();
    case Asset::SIGNALFLARE: return getSignalFlare();
    case Asset::TOGGLEHUMAN: return getToggleHuman();
    case Asset::THERMITEROUND: return getThermiteRound();
    case Asset::THUMPER: return getThumper();
    case Asset::TOKEN: return getToken();
    case Asset::XENOBLAST: return getXenoblast();
    default: return nullptr;
    }
}

void Supplier::release(Entity* e)
{
    // Null is ignored. Otherwise the pool is chosen by getType, not by the dynamic class, so an
    // entity must report the kind whose pool made it.
    if (!e)
        return;
    // Supply::release compares pointers only among items in use. An entity not found there,
    // whether already released or reported under another kind, is left alone.
    switch (e->getType())
    {
    // Example: a pool in use as [A, B, C] that releases A becomes used 2 with [C, B, A]. A is then
    // the next object handed out, and C's index changes.
    case Asset::CANNON: mCannons.release(e); break;
    case Asset::CIRCLE: mCircles.release(e); break;
    case Asset::DEATHFIELD: mDeathFields.release(e); break;
    case Asset::DEBRIS: mDebris.release(e); break;
    case Asset::DIODE: mDiodes.release(e); break;
    case Asset::EXTRA: mExtras.release(e); break;
    case Asset::FLYBOT: mFlybots.release(e); break;
    case Asset::FORCEFIELD: mForceFields.release(e); break;
    case Asset::HUMAN: mHumans.release(e); break;
    case Asset::IONBOLT: mIonBolts.release(e); break;
    case Asset::MISSILE: mMissiles.release(e); break;
    case Asset::OBSTACLE: mObstacles.release(e); break;
    case Asset::OWNSHIP: mOwnships.release(e); break;
    case Asset::PARTICLEEMITTER: mParticleEmitters.release(e); break;
    case Asset::SCENETEXT: mSceneTexts.release(e); break;
    case Asset::SEEKER: mSeekers.release(e); break;
    case Asset::SEGMENT: mSegments.release(e); break;
    case Asset::SIGNALFLARE: mSignalFlares.release(e); break;
    case Asset::TOGGLEHUMAN: mToggleHumans.release(e); break;
    case Asset::THERMITEROUND: mThermiteRounds.release(e); break;
    case Asset::THUMPER: mThumpers.release(e); break;
    case Asset::TOKEN: mTokens.release(e); break;
    case Asset::XENOBLAST: mXenoblasts.release(e); break;
    // For a kind without a pool, the entity stays where it is.
    default: break;
    }
}

// Counts every object the kind's pool has made, in steps of ten and never shrinking: 11 gets with
// none released give 20.
unsigned Supplier::poolSize(Asset::Id id) const
{
    switch (id)
    {
    case Asset::CANNON: return mCannons.size();
    case Asset::CIRCLE: return mCircles.size();
    case Asset::DEATHFIELD: return mDeathFields.size();
    case Asset::DEBRIS: return mDebris.size();
    case Asset::DIODE: return mDiodes.size();
    case Asset::EXTRA: return mExtras.size();
    case Asset::FLYBOT: return mFlybots.size();
    case Asset::FORCEFIELD: return mForceFields.size();
    case Asset::HUMAN: return mHumans.size();
    case Asset::IONBOLT: return mIonBolts.size();
    case Asset::MISSILE: return mMissiles.size();
    case Asset::OBSTACLE: return mObstacles.size();
    case Asset::OWNSHIP: return mOwnships.size();
    case Asset::PARTICLEEMITTER: return mParticleEmitters.size();
    case Asset::SCENETEXT: return mSceneTexts.size();
    case Asset::SEEKER: return mSeekers.size();
    case Asset::SEGMENT: return mSegments.size();
    case Asset::SIGNALFLARE: return mSignalFlares.size();
    case Asset::TOGGLEHUMAN: return mToggleHumans.size();
    case Asset::THERMITEROUND: return mThermiteRounds.size();
    case Asset::THUMPER: return mThumpers.size();
    case Asset::TOKEN: return mTokens.size();
    case Asset::XENOBLAST: return mXenoblasts.size();
    // Returns 0 both for a kind without a pool and for one not yet used.
    default: return 0;
    }
}

// The number of objects currently handed out and not released, which is the length of the in-use
// front of the pool; in the example above it is 11.
unsigned Supplier::poolUsed(Asset::Id id) const
{
    switch (id)
    {
    case Asset::CANNON: return mCannons.used();
    case Asset::CIRCLE: return mCircles.used();
    case Asset::DEATHFIELD: return mDeathFields.used();
    case Asset::DEBRIS: return mDebris.used();
    case Asset::DIODE: return mDiodes.used();
    case Asset::EXTRA: return mExtras.used();
    case Asset::FLYBOT: return mFlybots.used();
    case Asset::FORCEFIELD: return mForceFields.used();
    case Asset::HUMAN: return mHumans.used();
    case Asset::IONBOLT: return mIonBolts.used();
    case Asset::MISSILE: return mMissiles.used();
    case Asset::OBSTACLE: return mObstacles.used();
    case Asset::OWNSHIP: return mOwnships.used();
    case Asset::PARTICLEEMITTER: return mParticleEmitters.used();
    case Asset::SCENETEXT: return mSceneTexts.used();
    case Asset::SEEKER: return mSeekers.used();
    case Asset::SEGMENT: return mSegments.used();
    case Asset::SIGNALFLARE: return mSignalFlares.used();
    case Asset::TOGGLEHUMAN: return mToggleHumans.used();
    case Asset::THERMITEROUND: return mThermiteRounds.used();
    case Asset::THUMPER: return mThumpers.used();
    case Asset::TOKEN: return mTokens.used();
    case Asset::XENOBLAST: return mXenoblasts.used();
    // As in poolSize, kinds without a pool report nothing in use.
    default: return 0;
    }
}
