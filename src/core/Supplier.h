#pragma once
// The entity pools: one Supply per pooled class, selected by object kind.
// Everything that appears during play comes from here and goes back here;
// nothing is allocated for entities once the pools have grown.
#include "assets/Asset.h"
#include "core/Supply.h"

class Entity;
class Cannon;
class Circle;
class DeathField;
class Debris;
class Diode;
class Extra;
class Flybot;
class ForceField;
class Human;
class IonBolt;
class Missile;
class Obstacle;
class Ownship;
class ParticleEmitter;
class SceneText;
class Seeker;
class Segment;
class SignalFlare;
class ToggleHuman;
class ThermiteRound;
class Thumper;
class Token;
class Xenoblast;

class Supplier
{
public:
    static Supplier* instance();
    Supplier(const Supplier&) = delete;
    Supplier& operator=(const Supplier&) = delete;

    // A pooled object of that kind after baseReset and reset; null for a
    // kind without a pool (the caller reports it).
    Entity* get(Asset::Id id);
    // Back to the pool of its class; ignored when it is not in use there.
    void release(Entity* e);

    Cannon* getCannon();
    Circle* getCircle();
    DeathField* getDeathField();
    Debris* getDebris();
    Diode* getDiode();
    Extra* getExtra();
    Flybot* getFlybot();
    ForceField* getForceField();
    Human* getHuman();
    IonBolt* getIonBolt();
    Missile* getMissile();
    Obstacle* getObstacle();
    Ownship* getOwnship();
    ParticleEmitter* getParticleEmitter();
    SceneText* getSceneText();
    Seeker* getSeeker();
    Segment* getSegment();
    SignalFlare* getSignalFlare();
    ToggleHuman* getToggleHuman();
    ThermiteRound* getThermiteRound();
    Thumper* getThumper();
    Token* getToken();
    Xenoblast* getXenoblast();

    // Objects made and objects in use in the pool of a kind (0 without a pool).
    unsigned poolSize(Asset::Id id) const;
    unsigned poolUsed(Asset::Id id) const;

private:
    Supplier();
    ~Supplier();

    Supply<Cannon> mCannons;
    Supply<Circle> mCircles;
    Supply<DeathField> mDeathFields;
    Supply<Debris> mDebris;
    Supply<Diode> mDiodes;
    Supply<Extra> mExtras;
    Supply<Flybot> mFlybots;
    Supply<ForceField> mForceFields;
    Supply<Human> mHumans;
    Supply<IonBolt> mIonBolts;
    Supply<Missile> mMissiles;
    Supply<Obstacle> mObstacles;
    Supply<Ownship> mOwnships;
    Supply<ParticleEmitter> mParticleEmitters;
    Supply<SceneText> mSceneTexts;
    Supply<Seeker> mSeekers;
    Supply<Segment> mSegments;
    Supply<SignalFlare> mSignalFlares;
    Supply<ToggleHuman> mToggleHumans;
    Supply<ThermiteRound> mThermiteRounds;
    Supply<Thumper> mThumpers;
    Supply<Token> mTokens;
    Supply<Xenoblast> mXenoblasts;
};
