/*
 * Runs a pickup token whose kind, an index from 0 to 21, selects its icon, burst colour and names
 * from parallel tables. One shared collision tube is a child of every token, so the ships' volume
 * test finds it. Permanent and Timed tokens sit still. A Timed one counts down, blinks and shrinks
 * away. A Collected one shrinks and then either leaves the game or waits 30 s hidden and grows
 * back through Appearing. Ships collect through damage and collect, which refuse a wasted pickup,
 * apply the effect by kind range, burst particles and show the name. Saving writes the simple
 * name, and reading maps it back to a kind.
 */
#include "player/Token.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "player/Ownship.h"
#include "player/PlayerLocal.h"
#include "player/PlayerState.h"
#include "render/ParticleSystem.h"
#include "world/SceneText.h"

std::vector<std::string> Token::mName;
std::vector<std::string> Token::mSimpleName;
osg::ref_ptr<osg::MatrixTransform> Token::mCollideXform;

namespace
{
// Must match the length of kIcon, kBurstColour and both name lists. Kinds 0–8 are weapons, 9–12
// power-ups, 13 and 15 shield, 14 and 16 repair, 17 an extra ship, and 18–21 gifts to players 1–4.
const int kNumKinds = 22;

const char* const kIcon[kNumKinds] = {
    "thermite_icon",      "lightning_icon",    "slug_icon",         "death_ray_icon",   "missile_icon",
    "defender_icon",      "ion_storm_icon",    "wmd_icon",          "teslarazer_icon",  "triple_shot_icon",
    "bounce_shot_icon",   "guided_shot_icon",  "shield_powerup_icon", "shield_icon",    "repair_icon",
    "shield_mini_icon",   "repair_mini_icon",  "ship_icon",         "give_p1_ship_icon", "give_p2_ship_icon",
    "give_p3_ship_icon",  "give_p4_ship_icon"};

const osg::Vec4f kBurstColour[kNumKinds] = {
    {1, 0.8f, 0.2f, 1}, {1, 1, 1, 1},       {0.4f, 1, 0.4f, 1},   {1, 0.4f, 0.2f, 1},   {0.5f, 0.5f, 0.8f, 1},
    {0.3f, 0.3f, 1, 1}, {0, 1, 1, 1},       {0.8f, 0.8f, 0.2f, 1}, {1, 1, 1, 1},        {0, 1, 1, 1},
    {0, 1, 1, 1},       {0, 1, 1, 1},       {0.2f, 0.2f, 1, 1},   {0.2f, 0.2f, 1, 1},   {0.2f, 1, 0.2f, 1},
    {0.2f, 0.2f, 1, 1}, {0.2f, 1, 0.2f, 1}, {1, 1, 1, 1},         {1, 1, 1, 1},         {1, 1, 1, 1},
    {1, 1, 1, 1},       {1, 1, 1, 1}};

// Node-mask bits: drawn, and the two bits the ships' volume test looks for.
const unsigned kDrawn = 0x10000000;
const unsigned kTouchable = 0x6000000;

const std::string kVanishSound("token_vanish");
const std::string kAppearSound("token_appear");
} // namespace

Token::Token()
    : mType(0), mSize(10.0f), mScale(10.0f), mState(Permanent), mPermanent(true), mRespawns(false),
      mMaterial(new osg::Material), mFeelers(new osgUtil::IntersectorGroup)
{
    // The static name lists are filled by the first token and kept for all later ones.
    if (mSimpleName.empty())
    {
        mSimpleName = {"thermite", "lightning", "slug", "deathray", "missile", "defender", "ionstorm", "wmd",
                       "teslarazer", "tripleshot", "bounceshot", "guidedshot", "shieldpowerup", "shield",
                       "repair", "shieldmini", "repairmini", "extraship", "givep1", "givep2", "givep3", "givep4"};
        mName = {"Thermite rounds", "Lightning charge", "Exotic matter slugs", "Death ray photons",
                 "Guided missiles", "Defender Drone", "Ion Storm", "Widow Maker Drones", "Tesla Razer",
                 "Triple shot", "Bounce shot", "Guided shot", "Shield-o-matic", "Shield recharge",
                 "Ship overhaul", "Shield energy", "Ship repairs", "Extra ship", "Gave ship\nto Player 1",
                 "Gave ship\nto Player 2", "Gave ship\nto Player 3", "Gave ship\nto Player 4"};
    }
    // One node is shared by every token. Its 0.5 scale applies beneath each token's own scale.
    if (!mCollideXform.valid())
    {
        // Never drawn: only what the ships' volume test finds.
        mCollideXform = new osg::MatrixTransform(osg::Matrix::scale(0.5, 0.5, 0.5));
        if (gAsset)
            mCollideXform->addChild(gAsset->getModel("tube"));
        mCollideXform->setNodeMask(kTouchable);
    }

    osg::StateSet* ss = getOrCreateStateSet();
    if (gAsset && gAsset->mDepthNoWrite.valid())
        ss->setAttribute(gAsset->mDepthNoWrite.get());
    ss->setRenderBinDetails(30, "RenderBin");
    ss->setAttributeAndModes(mMaterial.get(), osg::StateAttribute::ON);
    // Icons take no dynamic lights.
    setCullCallback(nullptr);

    // Builds the children and the size before reset uses mSize. Kind 4 is the default until a read
    // sets another.
    setType(4);
    // One feeler per octagon edge, grouped so that a single intersect call tests all eight.
    for (int i = 0; i < 8; ++i)
    {
        mFeelerLSI[i] = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mFeelers->addIntersector(mFeelerLSI[i].get());
    }
    reset();
}

Token::~Token() = default;

bool Token::writeSpecific(std::ofstream& out)
{
    // mType is always a valid index, because setType ignores kinds out of range.
    out << " " << mSimpleName[mType];
    return out.good();
}

bool Token::readSpecific(std::stringstream& in)
{
    std::string word;
    if (!(in >> word))
        return false;
    // An unknown key gives guided missiles.
    int kind = 4;
    // A word that matches no name leaves kind 4.
    for (size_t i = 0; i < mSimpleName.size(); ++i)
        if (mSimpleName[i] == word)
            kind = static_cast<int>(i);
    setType(kind);
    return true;
}

void Token::reset()
{
    mVel.set(0.0f, 0.0f, 0.0f);
    // Health −1 means no timer: a token stays Permanent until setLife gives it positive seconds.
    mHealth = -1.0f;
    // Not movable, so update only rebuilds the matrix and skips the drift.
    mFlags &= ~ENTITY_MOVABLE;
    setNodeMask(kDrawn | kTouchable);
    mPrevMatrix = getMatrix();
    mMotionState = 0;
    mMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    mState = Permanent;
    mScale = mSize;
    setScaleMatrix(mSize, mSize, mSize);
    mPermanent = true;
    mRespawns = false;
}

void Token::setType(int kind)
{
    // Out-of-range kinds leave the current kind and children unchanged.
    if (kind < 0 || kind >= kNumKinds)
        return;
    // Everything but the (unused) emitter group goes; the tube and the icon come back.
    for (unsigned i = getNumChildren(); i > 0; --i)
        if (getChild(i - 1) != mEmitters.get())
            removeChild(i - 1, 1);
    mType = kind;
    addChild(mCollideXform.get());
    if (gAsset)
        addChild(gAsset->getModel(kIcon[kind]));
    // The mini shield and repair kinds are drawn at 6 instead of 10. This overrides any earlier
    // setSize.
    mSize = mScale = (kind == 15 || kind == 16) ? 6.0f : 10.0f;
    setScaleMatrix(mSize, mSize, mSize);
}

void Token::setLife(float seconds)
{
    mHealth = seconds;
    // Zero or negative seconds only make the token touchable again; its state is left as it was.
    if (seconds <= 0.0f)
    {
        setNodeMask(getNodeMask() | kDrawn | kTouchable);
        return;
    }
    // The token grows from scale 0 and stays untouchable until full size. Because mPermanent is
    // now false, Appearing ends in Timed.
    mPermanent = false;
    mScale = 0.0f;
    mState = Appearing;
    setNodeMask((getNodeMask() & ~kTouchable) | kDrawn);
}

void Token::setSize(float size)
{
    mSize = mScale = size;
    setScaleMatrix(size, size, size);
}

void Token::changeAsset(int step)
{
    // The double modulo wraps negative steps: kind 0 with step −1 gives ((−1 % 22) + 22) % 22 =
    // 21.
    if (step != 0)
        setType(((mType + step) % kNumKinds + kNumKinds) % kNumKinds);
}

void Token::setScaleMatrix(float x, float y, float z)
{
    mScaleMatrix.makeScale(x, y, z);
}

void Token::updateMatrix()
{
    // Scale comes first, then roll about Z, then yaw about Y. The translation is set last, so it
    // is not rotated.
    osg::Matrix m = osg::Matrix(mScaleMatrix) * osg::Matrix::rotate(osg::DegreesToRadians(double(mRoll)), osg::Z_AXIS) *
                    osg::Matrix::rotate(osg::DegreesToRadians(double(mYaw)), osg::Y_AXIS);
    m.setTrans(mPos);
    setMatrix(m);
}

void Token::update()
{
    const float dt = gFrameTime;
    if (mState == Timed)
    {
        mHealth -= dt;
        // k = int(health·4): at 2.9 health k is 11 (odd, alpha 1), at 2.7 it is 10 (alpha 0.4).
        // The alpha flips every 0.25 s.
        if (mHealth <= 3.0f)
        {
            // Blinks four times a second in its last three seconds.
            const int k = static_cast<int>(mHealth * 4.0f);
            const float alpha = (k % 2 != 0) ? 1.0f : 0.4f;
            mMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, alpha));
        }
        if (mHealth <= 0.0f)
        {
            mState = Vanishing;
            mMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
            mScale = mSize;
            // Untouchable while it shrinks at 10·mSize per second, which takes 0.1 s.
            setNodeMask((getNodeMask() & ~kTouchable) | kDrawn);
            if (gSoundManager)
                gSoundManager->play(kVanishSound, 0.4f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
        }
    }
    if (mState == Vanishing)
    {
        mScale -= mSize * 10.0f * dt;
        setScaleMatrix(mScale, mScale, mScale);
        if (mScale <= 0.0f)
        {
            gGame->removeEntity(this);
            return;
        }
    }
    if (mState == Collected)
    {
        // Shrinks while it stretches sideways.
        mScale -= mSize * 10.0f * dt;
        // The x scale is 2(size − scale) + size: it equals size at the start and reaches 3·size as
        // the scale reaches 0.
        setScaleMatrix(2.0f * (mSize - mScale) + mSize, mScale, mScale);
        if (mScale <= 0.0f)
        {
            if (!mRespawns)
            {
                // Taking it cleared the in-play flag; the game removes only
                // what is in play.
                mFlags |= ENTITY_IN_PLAY;
                gGame->removeEntity(this);
                return;
            }
            mState = Waiting;
            setNodeMask(0);
            // Hidden and untouchable, the token waits 30 s before growing back.
            mHealth = 30.0f;
        }
    }
    if (mState == Waiting)
    {
        mHealth -= dt;
        if (mHealth <= 0.0f)
        {
            mState = Appearing;
            mScale = 0.0f;
            mHealth = -1.0f;
            setNodeMask((getNodeMask() & ~kTouchable) | kDrawn);
        }
    }
    if (mState == Appearing)
    {
        // The scale is at or below zero only on the first growing frame, so the sound plays once.
        if (mScale <= 0.0f && gSoundManager)
            gSoundManager->play(kAppearSound, 0.4f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
        mScale += mSize * 10.0f * dt;
        if (mScale >= mSize)
        {
            mScale = mSize;
            setNodeMask(getNodeMask() | kDrawn | kTouchable);
            // Back in play, so the game counts it and may remove it again.
            mFlags |= ENTITY_IN_PLAY;
            mState = mPermanent ? Permanent : Timed;
        }
        // Stretched along z while it grows.
        setScaleMatrix(mScale, mScale, 2.0f * (mSize - mScale) + mSize);
    }

    // The icon stays upright on screen.
    if (gGame)
        mYaw = gGame->getCameraUpAngle(mPos);
    if (!isMovable())
    {
        updateMatrix();
        return;
    }

    // A drifting token is pushed away from the walls its feelers touch.
    static const float kOctagon[8][2] = {{10.0f, 0.0f},  {7.1f, 7.1f},   {0.0f, 10.0f}, {-7.1f, 7.1f},
                                         {-10.0f, 0.0f}, {-7.1f, -7.1f}, {0.0f, -10.0f}, {7.1f, -7.1f}};
    for (int i = 0; i < 8; ++i)
    {
        const int j = (i + 1) % 8;
        mFeelerLSI[i]->reset();
        mFeelerLSI[i]->setStart(mPos + osg::Vec3f(kOctagon[i][0], 0.0f, kOctagon[i][1]));
        mFeelerLSI[i]->setEnd(mPos + osg::Vec3f(kOctagon[j][0], 0.0f, kOctagon[j][1]));
    }
    if (intersect(0x1900000, mFeelers.get()))
    {
        osg::Vec3f push;
        for (int i = 0; i < 8; ++i)
        {
            if (!mFeelerLSI[i]->containsIntersections())
                continue;
            // Unit vectors from each hit point toward the centre are summed and then normalized.
            // The push is therefore 30 units/s² however many feelers touch. Opposite hits may
            // cancel to zero.
            osg::Vec3f away = mPos - osg::Vec3f(mFeelerLSI[i]->getFirstIntersection().getWorldIntersectPoint());
            away.normalize();
            push += away;
        }
        if (push.length2() > 0.0f)
            push.normalize();
        mVel += push * (30.0f * dt);
    }
    // Velocity and position are held in the y = 0 plane.
    mVel.y() = 0.0f;
    drag(0.05f);
    mPos.y() = 0.0f;
    mPos.x() += mVel.x() * dt;
    mPos.z() += mVel.z() * dt;
    updateMatrix();
}

void Token::damage(float, osg::Vec3f, osg::Vec3f, Entity* source)
{
    // Only a ship collects.
    if (!source || source->getType() != Asset::OWNSHIP)
        return;
    collect(source);
}

void Token::collect(Entity* source)
{
    // The cast relies on the caller passing an OWNSHIP, as damage checks.
    Ownship* ship = static_cast<Ownship*>(source);
    PlayerState* state = ship->getPlayerState();
    if (!state || !gGame)
        return;

    // Refused while it would be wasted; the token stays, silently.
    if (mType <= 8 && state->isWeaponFull(static_cast<PlayerState::Weapon>(mType + 1)))
        return;
    if ((mType == 14 || mType == 16) && state->mLife >= 99.9f)
        return;
    if ((mType == 13 || mType == 15) && state->mShield >= 99.9f)
        return;

    // Out of play at once, so it cannot be taken twice.
    mFlags &= ~ENTITY_IN_PLAY;

    const unsigned player = ship->getIndex();
    const char* extraText = nullptr;
    SoundManager* sound = gSoundManager;
    if (mType <= 8)
    {
        state->addWeapon(static_cast<PlayerState::Weapon>(mType + 1));
    }
    else if (mType <= 12)
    {
        // Power-up kinds map to PowerUp values from 0: kind 9 is 0.
        state->gainPowerUp(static_cast<PlayerState::PowerUp>(mType - 9));
        if (sound)
            sound->playWithNoSpatialization("earn_powerup", 0.4f, 0.0f);
    }
    else if (mType == 13 || mType == 15)
    {
        // Full kinds (13, 14) give 50, mini kinds (15, 16) give 10.
        ship->rechargeShield(mType == 13 ? 50.0f : 10.0f);
        if (sound)
            sound->playWithNoSpatialization("earn_shield", 0.4f, 0.0f);
    }
    else if (mType == 14 || mType == 16)
    {
        ship->repair(mType == 14 ? 50.0f : 10.0f);
        if (sound)
            sound->playWithNoSpatialization("earn_repair", 0.4f, 0.0f);
    }
    else if (mType == 17)
    {
        gGame->earnShip(player);
        if (sound)
            sound->playWithNoSpatialization("earn_ship", 0.4f, 0.0f);
    }
    else
    {
        // Kind 18 gives to player index 0, shown as "Player 1" in its name.
        const unsigned receiver = static_cast<unsigned>(mType - 18);
        // A gift to a player who is not in this game moves no ship.
        if (receiver != player && receiver < gGame->mNumPlayers && gGame->giveShip(player, receiver))
        {
            if (sound)
            {
                sound->playWithNoSpatialization("give_ship", 1.0f, 0.3f);
                sound->playWithNoSpatialization("earn_ship", 0.16f, 0.0f);
            }
        }
        else
        {
            // A gift to oneself and a gift that moves no ship both show extra text and play the
            // empty sound.
            extraText = receiver == player ? "Give to yourself?\nRidiculous." : "No ships to give.";
            if (sound)
                sound->playWithNoSpatialization("weapon_empty", 0.4f, 0.0f);
        }
    }

    // A failed gift still takes the token.
    mState = Collected;
    mScale = mSize;
    if (ParticleSystem* system = player::particleSystem(-1))
        system->tokenBurst(mPos, mVel, kBurstColour[mType]);

    // Without a text entity from the pool, the effect and burst have already happened and only the
    // name is skipped.
    SceneText* text = static_cast<SceneText*>(Supplier::instance()->get(Asset::SCENETEXT));
    if (!text)
        return;
    const osg::Vec4f top(1.0f, 1.0f, 1.0f, 0.8f), bottom(1.0f, 1.0f, 1.0f, 0.4f);
    text->init(mName[mType], mPos, top, bottom, 4.0f, 3.0f);
    if (extraText)
        text->init(extraText, mPos, top, bottom, 4.0f, 3.0f);
    gGame->addEntity(text);
}
