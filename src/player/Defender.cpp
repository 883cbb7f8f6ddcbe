/*
 * A drone that init places beside its owner. Each frame it counts down its 40 s life and looks for
 * the nearest unobstructed threat around the owner. It steers with a PID loop on its distance from
 * the owner and blends into an intercept when a threat is close. It then checks a small diamond of
 * probe segments for collisions, drains and updates its shield, and in exhaust burns what is
 * behind it, emits smoke and keeps its engine sound going. damage lets the shield absorb hits
 * while it has energy; past the shield, the drone's low health makes it explode, push nearby
 * things away and hurt those in sight.
 */
#include "player/Defender.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "player/JetFire.h"
#include "player/PlayerLocal.h"
#include "player/Shield.h"
#include "render/ParticleSystem.h"

namespace
{
const float kRadToDeg = 57.29578f;
const float kOrbit = 10.0f;       // distance kept from the owner without a threat
const float kThreatRange = 35.0f;
const float kSpeed = 80.0f;
const std::string kEngineSound("missile_thrust");
const std::string kShieldHitSound("ownship_shield_hit");
} // namespace

// The four line probes in one group are reused every frame. The victim list is reserved once so
// that the blast rarely needs to allocate.
Defender::Defender()
    : mModelGroup(new osg::Group), mShield(new Shield(1.25f)), mFlame(new JetFire),
      mProbes(new osgUtil::IntersectorGroup), mPID(0.25, 0.45, 0.1333, -3.0, 3.0, 1.0, 0.0, 0.1), mLifeTime(0.0f),
      mCollideMask(0), mThreatMask(0), mSmokeTime(0.0f), mPuffCount(0)
{
    if (gAsset)
        mModelGroup->addChild(gAsset->getModel("defender"));
    addChild(mModelGroup.get());
    addChild(mShield.get());
    mFlame->setMatrix(osg::Matrix::scale(0.7, 0.7, 0.7) * osg::Matrix::translate(0.0, 0.0, -1.0));
    addChild(mFlame.get());
    for (int i = 0; i < 4; ++i)
    {
        mProbeLSI[i] = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mProbes->addIntersector(mProbeLSI[i].get());
    }
    mBlastVictims.reserve(64);
    mFlags |= ENTITY_MOVABLE;
}

Defender::~Defender() = default;

void Defender::init(Entity* owner, unsigned int playerIndex, unsigned int hitMask, osg::Vec3f position,
                    osg::Vec3f velocity, float heading)
{
    // Player index 0..3 picks one of four bits, from 16 up to 128, shared by the drone and its
    // model.
    const unsigned int playerBit = 16u << (playerIndex & 3u);
    setNodeMask(playerBit | 0x30001000u);
    mModelGroup->setNodeMask(playerBit | 0x10001000u);
    mFlame->setNodeMask(0x30000000u);
    mPos = position;
    // Once the shield is empty, any hit of 0.5 or more destroys the drone.
    mHealth = 0.5f;
    mLifeTime = 40.0f;
    mVel = velocity;
    mYaw = heading;
    // 600 energy drained at 20 per second in update runs out after 30 s, before the 40 s life
    // ends.
    mShield->reset(600.0f);
    mShield->setNodeMask(0xFFFFFFFFu);
    mOwner = owner;
    mCollideMask = static_cast<int>(hitMask) + 0x1F7F000;
    mThreatMask = static_cast<int>(hitMask) | 0x7C000;
    mSmokeTime = 0.0f;
    mPuffCount = 0;
    // Player 0 keeps the default emit colour; the other players get a tint.
    switch (playerIndex)
    {
    case 1: setEmitColor(osg::Vec4f(-0.2f, 0.1f, -0.2f, 1.0f)); break;
    case 2: setEmitColor(osg::Vec4f(0.1f, -0.1f, -0.2f, 1.0f)); break;
    case 3: setEmitColor(osg::Vec4f(-0.1f, -0.1f, 0.2f, 1.0f)); break;
    default: break;
    }
    updateMatrix();
}

void Defender::update()
{
    const float dt = gFrameTime;
    mLifeTime -= dt;
    if (mLifeTime <= 0.0f)
    {
        // The shield has run dry by now, so this destroys the drone.
        damageIfExtant(1.0f, mPos, osg::Vec3f(), mOwner);
        return;
    }
    player::storePreviousMatrix(this);

    Entity* threat = nullptr;
    // Threats are searched within 35 units of the owner, not of the drone, and must be in clear
    // sight. With no game or no owner, the drone steers with no threat.
    if (gGame && mOwner)
        threat = gGame->getNearestEntityWithinRangeWithoutObstruction(mOwner->mPos, mPos, kThreatRange, mThreatMask,
                                                                      Asset::NONE, nullptr);
    steer(threat);

    for (int i = 0; i < 4; ++i)
    {
        // A 1-unit square around the drone.
        const float a = i * osg::PIf * 0.5f;
        const osg::Vec3f p0(0.5f * std::cos(a), 0.0f, 0.5f * std::sin(a));
        const osg::Vec3f p1(0.5f * std::cos(a + osg::PIf * 0.5f), 0.0f, 0.5f * std::sin(a + osg::PIf * 0.5f));
        mProbeLSI[i]->reset();
        // Corners sit 0.707 units out on the axes, so neighbouring corners are 1 unit apart; the
        // four segments close the diamond.
        mProbeLSI[i]->setStart(mPos + p0 * 1.41421356f);
        mProbeLSI[i]->setEnd(mPos + p1 * 1.41421356f);
    }
    // A collision may take the drone out of play, so the rest of the update runs only while it is
    // still in play.
    collideVolume(mCollideMask, mProbes.get());
    if (!isInPlay())
        return;
    updateMatrix();

    mShield->mEnergy = std::max(0.0f, mShield->mEnergy - 20.0f * dt);
    mShield->update(mPos, mVel);

    const float yaw = mYaw / kRadToDeg;
    // Nose direction from yaw, with sin on x and cos on z as in steer.
    exhaust(osg::Vec3f(std::sin(yaw), 0.0f, std::cos(yaw)));
    damageFlashDecay();
}

void Defender::steer(Entity* threat)
{
    const float dt = gFrameTime;
    // out is the unit direction from owner to drone. When the two coincide, or there is no owner,
    // +x is used so the maths below stays finite.
    const osg::Vec3f ownerPos = mOwner ? mOwner->mPos : mPos;
    osg::Vec3f out = mPos - ownerPos;
    const float distance = out.length();
    if (distance > 0.0f)
        out /= distance;
    else
        out.set(1.0f, 0.0f, 0.0f);

    float wanted = kOrbit;
    if (threat)
    {
        // Between the owner and the threat when the threat is on the drone's side.
        osg::Vec3f toThreat = threat->mPos - ownerPos;
        const float threatDistance = toThreat.length();
        if (threatDistance > 0.0f)
            toThreat /= threatDistance;
        // h is 0 when the threat is opposite the drone and 1 when it is on the drone's side. For a
        // threat 30 units off at a right angle, h = 0.5 and the wanted radius is 0.5·10 + 0.5·30 =
        // 20.
        const float h = (1.0f + out * toThreat) * 0.5f;
        wanted = (1.0f - h) * kOrbit + h * threatDistance;
    }

    // Keep circling the way it goes.
    osg::Vec3f across = mVel - out * (mVel * out);
    // across is the velocity with its radial part removed. From rest it falls back to out turned a
    // quarter turn, (z, 0, -x).
    if (across.length2() > 0.0f)
        across.normalize();
    else
        across.set(out.z(), 0.0f, -out.x());
    // push is positive when the drone is closer than wanted, and then moves it outward; the
    // proportional term is added to the PID output.
    const float push = static_cast<float>(mPID.update(distance, wanted, dt)) + 0.2f * (wanted - distance);
    osg::Vec3f course = across + out * push;

    if (threat)
    {
        osg::Vec3f toThreat = threat->mPos - mPos;
        const float d = toThreat.length();
        // Within 25 units the drone leads the threat by the time kSpeed needs to cover the gap.
        // blend goes from 0 at 25 units to 1 at contact; for example, 0.6 at 10 units.
        if (d < 25.0f)
        {
            const osg::Vec3f predicted = threat->mPos + threat->mVel * (d / kSpeed);
            osg::Vec3f toPredicted = predicted - mPos;
            if (toPredicted.length2() > 0.0f)
                toPredicted.normalize();
            const float blend = 1.0f - d * 0.04f;
            if (course.length2() > 0.0f)
                course.normalize();
            course = course * (1.0f - blend) + toPredicted * blend;
        }
    }
    if (course.length2() > 0.0f)
        course.normalize();

    // Speed along the course is pulled toward 80 with a gain of 4 per second. The sideways part is
    // removed at 4 per second, and never more than all of it in one frame.
    const float along = mVel * course;
    mVel += course * ((kSpeed - along) * 4.0f * dt);
    const osg::Vec3f sideways = mVel - course * (mVel * course);
    mVel -= sideways * std::min(1.0f, 4.0f * dt);

    if (mVel.length2() > 0.0f)
    {
        // Heading error in degrees, wrapped into -180..180 so the drone turns the short way, then
        // limited to 500 degrees per second.
        float e = std::atan2(mVel.x(), mVel.z()) * kRadToDeg - mYaw;
        while (e > 180.0f)
            e -= 360.0f;
        while (e < -180.0f)
            e += 360.0f;
        const float maxTurn = 500.0f * dt;
        mYaw += std::min(std::max(e, -maxTurn), maxTurn);
    }
    mPos += mVel * dt;
    // Kept on the play plane.
    mPos.y() = 0.0f;
}

void Defender::exhaust(const osg::Vec3f& nose)
{
    const float dt = gFrameTime;
    // The flame hurts things along the 5 units behind the nose, with an amount of 0.5·dt.
    damageFromSegment(0x96000, mPos, mPos - nose * 5.0f, 0.5f * dt, 40.0f);
    const float speed = mVel.length();
    mFlame->setIntensity(0.002f * speed);

    // Puffs every 0.011 s when slow, every 0.005 s when fast.
    const float t = std::min(std::max((speed - 10.0f) / 30.0f, 0.0f), 1.0f);
    // At 25 units per second t = 0.5, which gives an interval of 0.008 s.
    const float interval = 0.011f + (0.005f - 0.011f) * t;
    ParticleSystem* system = player::particleSystem(-1);
    mSmokeTime += dt;
    // Time left over after each puff carries into the next frame. Each puff is also placed back
    // along the velocity by that leftover time, which spreads the puffs along the frame's path.
    while (mSmokeTime > interval)
    {
        mSmokeTime -= interval;
        // Puffs alternate: every second puff lives 1.5 to 5.5 s, and the others live 0.3 s.
        mPuffCount = (mPuffCount + 1) % 2;
        const float life = mPuffCount == 0 ? 1.5f + 4.0f * player::random01() : 0.3f;
        const osg::Vec3f jitter(player::random01() - 0.5f, player::random01() - 0.5f, player::random01() - 0.5f);
        if (system)
            system->smokeParticle(life, 4.0f, mPos - nose * 1.5f - mVel * mSmokeTime,
                                  mVel - nose * 40.0f + jitter, osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f));
    }

    // The engine sound is started once and afterwards only follows the drone.
    if (Sound* sound = static_cast<Sound*>(mSoundLink.getFirstPeer()))
    {
        sound->mVolume = 0.3f;
        sound->mPosition = mPos;
        sound->mVelocity = mVel;
    }
    else if (gSoundManager)
    {
        gSoundManager->playAndConnect(&mSoundLink, kEngineSound, 0.25f, mPos, mVel, 175.0f, 3.0f, -1);
    }
}

void Defender::damage(float amount, osg::Vec3f position, osg::Vec3f, Entity*)
{
    // While the shield has energy it takes the hit instead, losing at most 30 per hit; amounts of
    // a million or more go past it.
    if (mShield->mEnergy > 0.0f && amount < 1000000.0f)
    {
        mShield->mEnergy = std::max(0.0f, mShield->mEnergy - std::min(amount, 30.0f));
        mShield->mHitFlash = 1.0f;
        if (gSoundManager)
            gSoundManager->play(kShieldHitSound, std::min(0.1f * amount, 0.4f), position, mVel * 0.5f, 175.0f, 3.0f,
                                0.0f);
        return;
    }
    mHealth -= amount;
    if (mHealth > 0.0f)
    {
        damageFlash();
        return;
    }
    // The explosion and blast below run only while the drone is still in play.
    if (!isInPlay())
        return;
    if (ParticleSystem* system = player::particleSystem(-1))
        system->simpleExplosion(70, 70.0f, mPos, osg::Vec3f());
    gGame->removeEntity(this);
    repel(20.0f, 30.0f, -1.0f, nullptr, 0x27F00F);

    // The blast hurts what it reaches in sight, less the farther away it is.
    mBlastVictims.clear();
    gGame->getNearestEntitiesWithinRangeWithoutObstruction(mBlastVictims, mPos, 20.0f, mThreatMask | 0x202000, this);
    for (Entity* e : mBlastVictims)
    {
        osg::Vec3f direction = e->mPos - mPos;
        // normalize returns the length it divided by, so one call gives both distance and
        // direction. A victim 5 units away takes 15 damage; one at 20 units or more takes none.
        const float distance = direction.normalize();
        e->damageIfExtant(std::max(0.0f, 20.0f - distance), e->mPos, direction, mOwner);
    }
}
