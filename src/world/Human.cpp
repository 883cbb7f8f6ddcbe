/*
 * Drives a rescuable human each frame: update() runs, in a fixed order, the fire clock, ship and
 * threat sensing, ground rays, rescue, the walking decision, gravity, walking and collision, and
 * then calls animateLimbs, wobbleFlashlight, switchFlashlight and fireFlares. A per-frame mode
 * ties these together. It is 0 when nothing special is happening, 1 when the nearest ship has
 * landed, and 2 when an unobstructed threat is within 25 units. The mode decides turning,
 * hurrying, light switching and flares. The body is a tree of MatrixTransforms with per-human
 * random colours, built once in the constructor. Having an emitter child marks a human as burning.
 * Death, roasting and rescue each remove the entity and return at once.
 */
#include "world/Human.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "player/Ownship.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleManager.h"
#include "world/EffectLinks.h"
#include "world/SignalFlare.h"

using effects::random01;

namespace
{
const float kTwoPi = 6.283185307f;
const float kPi = 3.141592654f;
const float kSoundRange = 175.0f;
const unsigned int kGroundMask = 0x1E54000;
const unsigned int kBodyMask = 0x1F54000;
const unsigned int kShipMask = 0xF;
const unsigned int kThreatMask = 0x254000;
// Radius within which an unobstructed threat switches the human into flee mode 2.
const float kThreatRange = 25.0f;
// The ship's position must be within this many units of the human's position for either kind of
// rescue.
const float kRescueDistance = 3.0f;

// Wraps a model in a new group whose state set carries the material, so one shared model can be
// coloured per human; a missing model still yields an empty group.
osg::Node* withMaterial(osg::Node* model, osg::Material* material)
{
    osg::Group* g = new osg::Group;
    g->getOrCreateStateSet()->setAttributeAndModes(material, osg::StateAttribute::ON);
    if (model)
        g->addChild(model);
    return g;
}

osg::Node* model(const char* name)
{
    // Null when there is no asset store; callers then skip addChild or get an empty wrapper group.
    return gAsset ? gAsset->getModel(name) : nullptr;
}

void setMaterial(osg::Material* m, const osg::Vec4f& diffuse, const osg::Vec4f& specular)
{
    m->setDiffuse(osg::Material::FRONT_AND_BACK, diffuse);
    m->setSpecular(osg::Material::FRONT_AND_BACK, specular);
}

void playAt(const char* name, float volume, const osg::Vec3f& p)
{
    if (gSoundManager)
        gSoundManager->play(name, volume, p, osg::Vec3f(), kSoundRange, 1.0f, 0.0f);
}

bool hit(osgUtil::LineSegmentIntersector* s)
{
    // Reports hits from the latest intersect pass only, because update() resets every segment
    // before setting its ends each frame.
    return s->containsIntersections();
}
} // namespace

Human::Human()
    : mBody(new osg::MatrixTransform), mLeftArm(new osg::MatrixTransform), mRightArm(new osg::MatrixTransform),
      mLeftLeg(new osg::MatrixTransform), mRightLeg(new osg::MatrixTransform), mHairMaterial(new osg::Material),
      mSkinMaterial(new osg::Material), mShirtMaterial(new osg::Material), mPantsMaterial(new osg::Material),
      mShoeMaterial(new osg::Material), mFlashlight(new Flashlight), mFlashlightTimer(0.0f), mFlashlightYaw(0.0f),
      mFlashlightPitch(0.0f), mFlashlightYawRate(0.0f), mFlashlightPitchRate(0.0f), mFallTimer(0.0f),
      mWalkPhase(0.0f), mLeftFootUp(false), mRightFootUp(false), mFacing(90.0f), mDecisionTimer(0.0f),
      mBodyRays(new osgUtil::IntersectorGroup), mGroundRays(new osgUtil::IntersectorGroup), mFlareTimer(0.0f),
      mBurnTimer(7.0f)
{
    buildBody();
    for (auto& s : mBodySegments)
    {
        // Placeholder endpoints; update() resets each segment and sets its real start and end
        // every frame before use.
        s = new osgUtil::LineSegmentIntersector(osg::Vec3d(), osg::Vec3d(0.0, 0.0, 1.0));
        // Grouping lets one intersect or collideVolume call test all segments of the group in a
        // single pass.
        mBodyRays->addIntersector(s.get());
    }
    for (auto& s : mGroundSegments)
    {
        s = new osgUtil::LineSegmentIntersector(osg::Vec3d(), osg::Vec3d(0.0, 0.0, 1.0));
        mGroundRays->addIntersector(s.get());
    }
    // reset() holds all per-life state, so the constructor relies on it rather than setting that
    // state twice.
    reset();
}

Human::~Human() = default;

void Human::buildBody()
{
    setMaterial(mHairMaterial.get(), osg::Vec4f(0.7f, 0.4f, 0.1f, 1.0f), osg::Vec4f(0.2f, 0.2f, 0.2f, 1.0f));
    setMaterial(mSkinMaterial.get(), osg::Vec4f(1.0f, 0.8f, 0.6f, 1.0f), osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f));
    setMaterial(mShoeMaterial.get(), osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f), osg::Vec4f(0.3f, 0.3f, 0.3f, 1.0f));
    // Every human dresses differently: a light shirt, often with a full
    // channel, and dark trousers with one middling channel.
    osg::Vec4f shirt(0.5f + 0.5f * random01(), 0.5f + 0.5f * random01(), 0.5f + 0.5f * random01(), 1.0f);
    // Each shirt channel independently has an even chance of being forced to full, e.g. (0.6, 0.8,
    // 0.7) may become (1, 0.8, 1).
    for (int i = 0; i < 3; ++i)
        if (std::rand() % 2 == 0)
            shirt[i] = 1.0f;
    osg::Vec4f pants(0.9f * random01(), 0.9f * random01(), 0.9f * random01(), 1.0f);
    // Pants channels start in [0, 0.9), then one randomly chosen channel is set to 0.6.
    pants[std::rand() % 3] = 0.6f;
    setMaterial(mShirtMaterial.get(), shirt, osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    setMaterial(mPantsMaterial.get(), pants, osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));

    // The shirt material sits on the body transform itself, so the unwrapped torso and arms
    // inherit it, while the wrapped hair and face carry their own.
    mBody->getOrCreateStateSet()->setAttributeAndModes(mShirtMaterial.get(), osg::StateAttribute::ON);
    mBody->addChild(withMaterial(model("human_hair"), mHairMaterial.get()));
    mBody->addChild(withMaterial(model("human_face"), mSkinMaterial.get()));
    if (osg::Node* torso = model("human_torso"))
        mBody->addChild(torso);
    for (osg::MatrixTransform* arm : {mLeftArm.get(), mRightArm.get()})
    {
        if (osg::Node* m = model("human_arm"))
            arm->addChild(m);
        mBody->addChild(arm);
    }
    // A child of the right arm, so it swings with that arm's rotation from animateLimbs.
    mRightArm->addChild(mFlashlight.get());
    for (osg::MatrixTransform* leg : {mLeftLeg.get(), mRightLeg.get()})
    {
        leg->addChild(withMaterial(model("human_leg"), mPantsMaterial.get()));
        leg->addChild(withMaterial(model("human_foot"), mShoeMaterial.get()));
        // Legs hang on the human node, not on mBody, so they don't take the body's bobbing
        // translation.
        addChild(leg);
    }
    addChild(mBody.get());
}

void Human::reset()
{
    mVel.set(0.0f, 0.0f, 0.0f);
    mFlags |= ENTITY_MOVABLE;
    // A hit of 0.5 or more kills at once; a hit below 0.2 sets a human that is not burning on
    // fire.
    mHealth = 0.5f;
    mScoreValue = -1000;
    setNodeMask(0x10002000);
    mYawVel = random01() * 200.0f - 100.0f;
    // One human in six starts with its light on.
    setFlashlightLit(std::rand() % 6 == 0);
    mFlashlightYaw = mFlashlightPitch = mFlashlightYawRate = mFlashlightPitchRate = 0.0f;
    mFlashlightTimer = 5.0f + 30.0f * random01();
    mFallTimer = 1.5f + random01();
    mLeftFootUp = mRightFootUp = false;
    mFacing = 90.0f;
    mDecisionTimer = 0.0f;
    // A random starting phase keeps neighbouring humans' strides out of step.
    mWalkPhase = kTwoPi * random01();
    mBurnTimer = 7.0f;
    mFlareTimer = 10.0f + 30.0f * random01();
    // Both sound links are cut, so a sound connected before the reset doesn't stay attached.
    mScreamLink.disconnectAll();
    mFallLink.disconnectAll();
}

void Human::setFlashlightLit(bool lit)
{
    mFlashlight->setNodeMask(lit ? Flashlight::kLitMask : 0);
}

osg::Vec3f Human::getWalkDirection()
{
    const osg::Vec3f up = getGravityUpVector();
    // s is up turned a quarter turn in the x-z plane: for up (0,0,1), s is (1,0,0), so mFacing -90
    // walks along +x and +90 along -x.
    const osg::Vec3f s(up.z(), 0.0f, -up.x());
    return mFacing < 0.0f ? s : -s;
}

void Human::updateMatrix()
{
    // Roll about z turns the model toward its walk, the 1.5 scale follows, then yaw about y tilts
    // it to gravity, and finally it is placed at mPos.
    setMatrix(osg::Matrix::rotate(osg::DegreesToRadians(double(mRoll)), osg::Z_AXIS) * osg::Matrix::scale(1.5, 1.5, 1.5) *
              osg::Matrix::rotate(osg::DegreesToRadians(double(mYaw)), osg::Y_AXIS) * osg::Matrix::translate(mPos));
    dirtyBound();
}

void Human::silenceSounds()
{
    // Used on death and on roasting, so no linked scream or fall sound is left playing once the
    // human is gone.
    effects::silenceAndCut(mScreamLink, mPos, mVel);
    effects::silenceAndCut(mFallLink, mPos, mVel);
}

void Human::damage(float amount, osg::Vec3f, osg::Vec3f, Entity* source)
{
    mHealth -= amount;
    if (mHealth <= 0.0f)
    {
        // Scoring the kill is the common damage path's business.
        if (gGame)
            gGame->removeEntity(this);
        if (gParticleManager)
            if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
                ps->humanBurst(mPos, mVel);
        playAt("human_splat", 0.3f, mPos);
        silenceSounds();
        return;
    }
    // A weak hit sets the human on fire; whoever dealt it answers for it.
    if (amount < 0.2f && !isBurning())
    {
        // The attacker becomes the owner, or the human itself when there is no source; update()
        // charges the roast's -1000 to this owner.
        mOwner = source ? source : this;
        addEmitter();
        // addEmitter appends, so the new emitter is the last child, and from now on isBurning() is
        // true.
        const unsigned int n = getEmitters()->getNumChildren();
        if (n > 0)
            static_cast<ParticleEmitter*>(getEmitters()->getChild(n - 1))->init(2, osg::Vec3f(), osg::Vec3f(), 1.0f);
        playAt("ignite_human", 0.3f, mPos);
        // Only a human that is not in a long fall screams here.
        if (mFallTimer > 0.0f && gSoundManager)
            gSoundManager->playAndConnect(&mScreamLink, "human_scream", 0.3f, mPos, mVel, kSoundRange, 1.0f, 0);
    }
}

// Mode 1 turns when walking away from the landed ship, and mode 2 turns when walking toward the
// threat. Otherwise: with no ship the chance is 1 in 3 (1 in 8 when burning); a burning human gets
// 1 in 8; within 20 units it turns to walk away from the ship; between 40 and 60 units it turns
// toward it; at any other distance the chance is 1 in 3.
bool Human::decideToTurn(int mode, bool haveShip, float shipDist, const osg::Vec3f& toShip,
                         const osg::Vec3f& toEnemy, const osg::Vec3f& w)
{
    const bool burning = isBurning();
    switch (mode)
    {
    case 1:
        return toShip * w < 0.0f;
    case 2:
        return toEnemy * w > 0.0f;
    default:
        if (!haveShip)
            return std::rand() % (burning ? 8 : 3) == 0;
        if (burning)
            return std::rand() % 8 == 0;
        if (shipDist < 20.0f)
            return toShip * w > 0.0f;
        if (shipDist > 40.0f && shipDist < 60.0f)
            return toShip * w < 0.0f;
        return std::rand() % 3 == 0;
    }
}

void Human::update()
{
    // Burning is read once, so a human that ignites during this frame keeps its earlier state for
    // the rest of it.
    const bool burning = isBurning();
    // 1. A calm human far from every view rests.
    if (!burning && offScreenTooLongForUpdate(15.0f))
        return;

    // 2. Fire: seven seconds, then roasted.
    if (burning)
    {
        // The seven-second fire clock runs only while burning; reset() restores it.
        mBurnTimer -= gFrameTime;
        if (mBurnTimer <= 0.0f)
        {
            if (gGame)
                gGame->removeEntity(this);
            if (gParticleManager)
                if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
                    ps->smokeBurst(mPos, 6.0f, osg::Vec4f(0.7f, 0.7f, 0.7f, 1.0f));
            playAt("ignite_human", 0.3f, mPos);
            silenceSounds();
            // The human that was roasted costs 1000 points to the owner set in damage().
            if (gGame)
                gGame->score(-1000, mOwner, mPos, false);
            if (gEventManager)
                gEventManager->event(EventManager::ON_ROAST, this);
            return;
        }
    }

    // 3. Motion bookkeeping.
    mPrevMatrix = getMatrix();
    mMotionState = 2;

    // 4. The nearest ship, and whether it has landed.
    Ownship* ship = gGame ? gGame->getNearestOwnship(mPos) : nullptr;
    osg::Vec3f toShip;
    // A huge distance stands for no ship: it passes no near or far band test in decideToTurn and
    // blocks every rescue.
    float shipDist = 1e8f;
    bool landed = false;
    if (ship)
    {
        toShip = ship->mPos - mPos;
        shipDist = toShip.length();
        landed = ship->mLandedTime > 0;
    }
    // Mode 1 means hurrying toward a landed ship; a visible threat below overrides it with mode 2.
    int mode = landed ? 1 : 0;

    // 5. A threat in sight.
    osg::Vec3f toEnemy;
    if (gGame)
        if (Entity* enemy =
                gGame->getNearestEntityWithinRangeWithoutObstruction(mPos, kThreatRange, kThreatMask, Asset::NONE, nullptr))
        {
            mode = 2;
            toEnemy = enemy->mPos - mPos;
        }

    // 6. Ground rays; shorter while falling fast, so that a fall is not
    // caught from too far.
    const osg::Vec3f up = getGravityUpVector();
    const osg::Vec3f s(up.z(), 0.0f, -up.x());
    // d is the downward speed times 0.2, and the below ray is 2.25/d long: falling at 20 gives d =
    // 4 and a ray of 0.5625, while at 50 or more it stays at 0.225.
    const float d = -0.2f * (up * mVel);
    const float groundLength = d < 1.0f ? 2.25f : (d > 10.0f ? 0.225f : 2.25f / d);
    // Order follows GroundRay: straight down, down at 2 units to the -s side, down at 2 units to
    // the +s side, then short side rays toward -s and +s.
    const osg::Vec3f rayStart[5] = {mPos, mPos - s * 2.0f, mPos + s * 2.0f, mPos, mPos};
    const osg::Vec3f rayEnd[5] = {mPos - up * groundLength, mPos - s * 2.0f - up * 3.9f, mPos + s * 2.0f - up * 3.9f,
                                  mPos - s, mPos + s};
    for (int i = 0; i < 5; ++i)
    {
        mGroundSegments[i]->reset();
        mGroundSegments[i]->setStart(rayStart[i]);
        mGroundSegments[i]->setEnd(rayEnd[i]);
    }

    // 7. A long fall makes the human scream.
    mFallTimer -= gFrameTime;
    // getFirstPeer keeps a second fall sound from starting while one is still linked.
    if (mFallTimer <= 0.0f && !mFallLink.getFirstPeer() && gSoundManager)
        gSoundManager->playAndConnect(&mFallLink, "human_fall", 0.3f, mPos, mVel, kSoundRange, 1.0f, -1);

    // 8. Ground, ledges, walls and slopes. A landed ship is not ground.
    const unsigned int shipBits = landed ? 0u : kShipMask;
    bool onGround = false;
    bool turned = false;
    // Ship bits are left out of the mask when the ship has landed, so neither the rays nor the
    // body collision stop at that ship.
    if (intersect(static_cast<int>(kGroundMask | shipBits), mGroundRays.get()))
    {
        if (hit(mGroundSegments[GROUND_BELOW].get()))
        {
            onGround = true;
            const osg::Vec3f g = mGroundSegments[GROUND_BELOW]->getFirstIntersection().getWorldIntersectPoint();
            const osg::Vec3f target = g + up * 1.35f;
            // Eases toward standing 1.35 above the hit point, closing five times the gap per
            // second instead of snapping.
            mPos += (target - mPos) * (5.0f * gFrameTime);
            // Removes the velocity along up, so landing stops vertical speed but keeps the walking
            // speed.
            mVel -= up * (up * mVel);
            // Touching ground rearms the fall clock and stops any fall sound.
            mFallTimer = 1.5f + random01();
            mFallLink.disconnectAll();
        }
        if (mFacing < 0.0f)
        {
            // Walking toward +s (mFacing below 0), a wall ahead or no ground 2 units ahead (a
            // ledge) turns the human round; the else branch mirrors this for -s.
            if (hit(mGroundSegments[WALL_PLUS].get()) || !hit(mGroundSegments[GROUND_PLUS].get()))
            {
                mFacing = 90.0f;
                turned = true;
            }
        }
        else if (hit(mGroundSegments[WALL_MINUS].get()) || !hit(mGroundSegments[GROUND_MINUS].get()))
        {
            mFacing = -90.0f;
            turned = true;
        }
        if (!turned)
        {
            // Walk down a steep slope rather than up it.
            auto slope = [&](int i) {
                if (!hit(mGroundSegments[i].get()))
                    return 1.0f;
                osg::Vec3f n = mGroundSegments[i]->getFirstIntersection().getWorldIntersectNormal();
                n.normalize();
                // Cosine between up and the surface normal: 1 on level ground, and a ray that hits
                // nothing counts as level.
                return up * n;
            };
            const float nMinus = slope(GROUND_MINUS);
            const float nPlus = slope(GROUND_PLUS);
            // When one side is steeper than about 32 degrees (cosine below 0.85) and steeper than
            // the other side, the human faces to walk toward the other side.
            if (nMinus < 0.85f && nMinus < nPlus)
            {
                mFacing = -90.0f;
                turned = true;
            }
            else if (nPlus < 0.85f && nPlus < nMinus)
            {
                mFacing = 90.0f;
                turned = true;
            }
        }
    }

    // 9. Rescue: a ship landed beside the human, or one that catches it
    // gently while it falls.
    if (ship)
    {
        // A human that is not in a long fall is rescued within 3 units of a landed ship. A falling
        // human whose fall clock has run out is rescued within 3 units of any ship moving under 15
        // units per second relative to it.
        const bool besideLanded = mFallTimer > 0.0f && landed && shipDist <= kRescueDistance;
        const bool caught =
            mFallTimer <= 0.0f && shipDist <= kRescueDistance && (mVel - ship->mVel).length() < 15.0f;
        if (besideLanded || caught)
        {
            if (gGame)
            {
                gGame->score(1000, ship, mPos, false);
                gGame->decreaseTokenSpawnCountdown(200, ship);
                gGame->maybeSpawnToken(ship, mPos + up * 12.0f, up * 8.0f);
                gGame->removeEntity(this);
            }
            playAt("rescue", 0.4f, mPos);
            if (gEventManager)
                gEventManager->event(EventManager::ON_RESCUE, this);
            ship->rescueHuman();
            // Returns at once, because the human has been removed and nothing below should act on
            // it.
            return;
        }
    }

    // 10. Where to walk.
    osg::Vec3f w = getWalkDirection();
    // Decisions come three times as often while heading for a landed ship.
    mDecisionTimer -= gFrameTime * (mode == 1 ? 3.0f : 1.0f);
    // A turn forced by the ground this frame skips the decision, and the timer, already run out,
    // lets it happen on a later frame.
    if (mDecisionTimer <= 0.0f && !turned)
    {
        mDecisionTimer = 0.75f + 0.75f * random01();
        if (decideToTurn(mode, ship != nullptr, shipDist, toShip, toEnemy, w))
        {
            mFacing = -mFacing;
            // The body spins round one way or the other.
            if (std::rand() % 2 == 1)
                mRoll += mRoll < 0.0f ? 360.0f : -360.0f;
            // The roll may have jumped a full turn, so step 11 eases the body round the long way.
            w = getWalkDirection();
        }
    }
    else
        w = getWalkDirection();

    // 11. The body turns toward the walking direction.
    mRoll += (mFacing - mRoll) * 3.0f * gFrameTime;

    // 12. Gravity.
    changeVelocityWithSpeedLimit(getGravityAccel() * gFrameTime, 150.0f);

    // 13. Walking, faster when burning, fleeing or hurrying to a ship.
    const bool hurry = burning || mode != 0;
    // Stays 6 in the air as well, so the legs keep walking pace during a fall.
    float targetSpeed = 6.0f;
    if (onGround)
    {
        targetSpeed = hurry ? 10.2f : 6.0f;
        // Ten times the speed shortfall along w, clamped to ±40: at speed 2 the push is 40, at 5.5
        // it is 5, and above 10 it pushes back.
        float push = std::max(-40.0f, std::min(40.0f, (targetSpeed - mVel * w) * 10.0f));
        // Hurrying multiplies the clamped push by 1.7, up to 68.
        if (hurry)
            push *= 1.7f;
        mVel += w * (push * gFrameTime);
    }

    // 14-16. Move, meet the world, stay in the game plane.
    mPos += mVel * gFrameTime;
    // Each body segment sweeps from the previous position to a point 1.2 along ±up or 0.6 along
    // ±s, so geometry crossed during the frame is also tested.
    const osg::Vec3f bodyEnd[4] = {mPos - up * 1.2f, mPos + up * 1.2f, mPos + s * 0.6f, mPos - s * 0.6f};
    for (int i = 0; i < 4; ++i)
    {
        mBodySegments[i]->reset();
        mBodySegments[i]->setStart(mPrevPos);
        mBodySegments[i]->setEnd(bodyEnd[i]);
    }
    collideVolume(static_cast<int>(kBodyMask | shipBits), mBodyRays.get());
    // Collision response may add y motion; it is removed to keep the human in the game plane.
    mVel.y() = 0.0f;

    // 17. Standing humans stand upright to gravity; falling ones tumble.
    if (onGround)
        updateAngleVelocityWithLimits(mYaw, mYawVel, getGravityUpAngle(), 300.0f, 1000.0f);
    // Yaw integrates every frame, so a falling human keeps tumbling at the rate from reset() until
    // ground eases it upright.
    updateAngle(mYaw, mYawVel);
    updateMatrix();

    // 18-21. Limbs, flashlight and flares.
    animateLimbs(targetSpeed, onGround);
    // animateLimbs has already applied last frame's wobble angles; this frame's take effect next
    // frame.
    wobbleFlashlight();
    switchFlashlight(mode);
    fireFlares(mode, shipDist, toEnemy, up);

    // 22. Linked sounds follow the human.
    effects::refreshSound(mScreamLink, 1.0f, mPos, mVel);
    effects::refreshSound(mFallLink, 0.25f, mPos, mVel);

    // 23. Shadow and fire.
    castShadow(3.0f);
    updateEmitters();
}

void Human::animateLimbs(float targetSpeed, bool onGround)
{
    // The phase advances 2·speed/1.5 radians per second: at speed 6 that is 8 rad/s, about 1.3
    // stride cycles a second.
    mWalkPhase += 2.0f * targetSpeed * gFrameTime / 1.5f;
    if (mWalkPhase >= kTwoPi)
        mWalkPhase -= kTwoPi;
    const float phase = mWalkPhase;
    // The body bobs between 0.4 and 0.6, twice per cycle because the cosine is taken as an
    // absolute value.
    mBody->setMatrix(osg::Matrix::translate(0.0, 0.0, 0.4 + std::fabs(0.2 * std::cos(phase))));
    // The arms swing in opposite phase about x, around a rest angle of 1 radian.
    mLeftArm->setMatrix(osg::Matrix::translate(-0.25, -0.5, 0.0) *
                        osg::Matrix::rotate(1.0 + std::sin(phase + kPi), osg::X_AXIS));
    mRightArm->setMatrix(osg::Matrix::translate(0.25, -0.5, 0.0) * osg::Matrix::rotate(1.0 + std::sin(phase), osg::X_AXIS));

    auto leg = [&](osg::MatrixTransform* t, float q, double x, bool& footUp) {
        const float c = std::cos(q);
        // In the back half of the step (cosine below 0) the foot sits at -0.9; in the front half
        // it lifts, e.g. c = 1 gives -0.6 and c = 0.5 gives -0.575.
        const float h = c < 0.0f ? -0.9f : c - 0.7f * c * c - 0.9f;
        t->setMatrix(osg::Matrix::rotate(std::sin(-0.7 * (0.7 - std::sin(q))), osg::X_AXIS) *
                     osg::Matrix::translate(x, 0.7 * std::sin(q) - 0.2, h));
        // A step sounds on the frame the cosine turns negative after the foot was up, and only
        // when on the ground.
        if (c < 0.0f)
        {
            if (footUp && onGround)
                playAt("human_step", 0.15f, mPos);
            footUp = false;
        }
        else
            footUp = true;
    };
    leg(mLeftLeg.get(), phase, -0.2, mLeftFootUp);
    // The right leg runs half a cycle behind the left.
    leg(mRightLeg.get(), phase + kPi, 0.2, mRightFootUp);

    // Subtracting the right arm's swing angle (1 + sin phase) about x keeps the light's
    // orientation steady while the arm moves; its own wobble is added on top.
    mFlashlight->setMatrix(osg::Matrix::rotate(mFlashlightYaw, osg::Z_AXIS) *
                           osg::Matrix::rotate(mFlashlightPitch - (1.0 + std::sin(phase)), osg::X_AXIS) *
                           osg::Matrix::translate(0.0, 0.0, -0.5));
}

void Human::wobbleFlashlight()
{
    // Outside ±0.1 radians the rate is pushed back at 10 per second squared; inside that band it
    // takes random kicks, damped at 5 per second.
    auto wobble = [](float& angle, float& rate) {
        if (angle < -0.1f)
            rate += 10.0f * gFrameTime;
        else if (angle > 0.1f)
            rate -= 10.0f * gFrameTime;
        else
            rate = (rate + (40.0f * random01() - 20.0f) * gFrameTime) * (1.0f - 5.0f * gFrameTime);
        angle += rate * gFrameTime;
    };
    wobble(mFlashlightYaw, mFlashlightYawRate);
    wobble(mFlashlightPitch, mFlashlightPitchRate);
}

void Human::switchFlashlight(int mode)
{
    mFlashlightTimer -= gFrameTime;
    if (mFlashlightTimer > 0.0f)
        return;
    // A human with something to watch keeps the light as it is.
    const bool lit = mode == 0 ? !isFlashlightLit() : isFlashlightLit();
    setFlashlightLit(lit);
    // Lit spells last 5 to 25 seconds, dark spells 5 to 85.
    mFlashlightTimer = lit ? 5.0f + 20.0f * random01() : 5.0f + 80.0f * random01();
}

void Human::fireFlares(int mode, float shipDist, const osg::Vec3f& toEnemy, const osg::Vec3f& up)
{
    // A threat in view runs the flare clock four times as fast.
    mFlareTimer -= gFrameTime * (mode == 2 ? 4.0f : 1.0f);
    // A human in a long fall fires no flares.
    if (mFlareTimer > 0.0f || mFallTimer <= 0.0f)
        return;
    // Rearmed even when no flare is fired below, so the next try is 60 to 120 seconds away.
    mFlareTimer = 60.0f + 60.0f * random01();
    osg::Vec3f v;
    if (mode == 2)
    {
        // Mode 2 aims at the threat at 80 plus the human's own velocity, with up to ±5 of scatter
        // in x and z.
        osg::Vec3f aim = toEnemy;
        aim.normalize();
        v = aim * 80.0f + mVel;
        v.x() += 10.0f * random01() - 5.0f;
        v.z() += 10.0f * random01() - 5.0f;
    }
    else if (mode == 0 && shipDist > 20.0f)
    {
        // With no special cause and no ship within 20 units, the flare goes up at 80 with ±15 of
        // scatter; nearer a ship, or in mode 1, none is fired.
        v = up * 80.0f + mVel;
        v.x() += 30.0f * random01() - 15.0f;
        v.z() += 30.0f * random01() - 15.0f;
    }
    else
        return;
    SignalFlare* flare = static_cast<SignalFlare*>(Supplier::instance()->get(Asset::SIGNALFLARE));
    flare->init(mPos, v);
    if (gGame)
        gGame->addEntity(flare);
}
