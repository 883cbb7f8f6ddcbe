// The HUD's per-frame life: the score rolling up, the bars and their
// values, the weapon slots and list, the multiplier with the one being
// approached or lost and its change animation, and the controls overlay
// growing in. update() also runs the rules that go with the frame clock.
#include "player/PlayerState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "player/EnergyBar.h"

namespace
{
const osg::Vec4f gStatusColor(1.0f, 0.6f, 0.1f, 1.0f);
const osg::Vec4f g2XColor(0.3f, 1.0f, 0.3f, 1.0f);
const osg::Vec4f g3XColor(0.3f, 0.6f, 1.0f, 1.0f);
const osg::Vec4f g4XColor(0.6f, 0.3f, 1.0f, 1.0f);
const unsigned int kShown = 0xffffffff;
const float kScoreRollStep = 0.067f;
// A damaged saved game may claim any number of ships; the row shows this many at most.
const int kMaxShipsShown = 20;

// Any value of 2 or below gets the 2X green.
const osg::Vec4f& multiplierColor(int m)
{
    return m >= 4 ? g4XColor : (m == 3 ? g3XColor : g2XColor);
}

std::string multiplierName(int m)
{
    return std::to_string(m) + "X";
}

void setGradient(osgText::Text* t, const osg::Vec4f& top, const osg::Vec4f& bottom)
{
    t->setColorGradientMode(osgText::Text::OVERALL);
    t->setColorGradientCorners(top, bottom, bottom, top);
}

// Returns null when there are no assets or the program is missing, so callers skip setting it
// instead of installing null.
osg::Program* program(Asset::OsgProgram key)
{
    if (!gAsset)
        return nullptr;
    auto it = gAsset->mPrograms.find(key);
    return it == gAsset->mPrograms.end() ? nullptr : it->second.get();
}

// The number a bar shows: whole units, but never 0 while anything is left.
int barNumber(float value)
{
    if (value > 100.0f)
        return 100;
    if (value > 0.000001f && value < 1.0f)
        return 1;
    return value > 0.0f ? static_cast<int>(value) : 0;
}
} // namespace

// Runs once per frame. The level timer is advanced before the HUD parts read it, and
// updateLevelEndTexts runs last, so the shown times include this frame.
void PlayerState::update()
{
    if (mLevelTimerOn)
        mLevelTime += gFrameTime;
    rollScore();
    updateBars();
    updatePowerUps();
    updateSlots();
    updateWeaponList();
    drainMultiplier();
    updateMultiplierTexts();
    updateChangeAnimation();
    sampleSpeed();
    updateLevelEndTexts();
    if (mOverlayScale < 0.999f)
    {
        // Each frame closes the fraction gFrameTime of the remaining gap: at 0.5 with a 0.016 s
        // frame the scale becomes 0.508. Updates stop once the scale is above 0.999, which leaves
        // the matrix just short of 1.
        mOverlayScale += (1.0f - mOverlayScale) * gFrameTime;
        mOverlayScaleNode->setMatrix(osg::Matrix::scale(mOverlayScale, mOverlayScale, mOverlayScale));
    }
}

// The shown score moves toward the total in steps every 0.067 s, each covering a seventh of the
// gap and at least 1. A gap of 700 moves 100, then 85, and so on.
void PlayerState::rollScore()
{
    mScoreRollTime -= gFrameTime;
    // Bounded, so that a wild frame time cannot hang the frame.
    for (int steps = 0; mScoreRollTime <= 0.0f && steps < 100; ++steps)
    {
        mScoreRollTime += kScoreRollStep;
        if (mShownScore == mTotalScore)
            continue;
        // The difference is taken in long long, so totals near the int limits cannot overflow the
        // subtraction.
        const long long diff = static_cast<long long>(mTotalScore) - mShownScore;
        long long step = diff / 7;
        if (step == 0)
            step = diff > 0 ? 1 : -1;
        mShownScore = static_cast<int>(mShownScore + step);
        mScoreText->setText(printScoreWithCommas(mShownScore));
    }
    // After 100 steps in one frame the clock is reset, so the backlog of a long frame is dropped
    // instead of carried over.
    if (mScoreRollTime <= 0.0f)
        mScoreRollTime = kScoreRollStep;
}

void PlayerState::updateBars()
{
    // Negative life or shield draws an empty bar instead of a reversed one.
    mLifeEnergy->mValue = std::max(mLife / 100.0f, 0.0f);
    mShieldEnergy->mValue = std::max(mShield / 100.0f, 0.0f);
    mLifeEnergy->update();
    mShieldEnergy->update();
    const int life = barNumber(mLife), shield = barNumber(mShield);
    // Text is reset only when the whole number changes, since setting OSG text rebuilds its
    // glyphs.
    if (life != mShownLife)
    {
        mShownLife = life;
        mLifeText->setText(std::to_string(life));
    }
    if (shield != mShownShield)
    {
        mShownShield = shield;
        mShieldText->setText(std::to_string(shield));
    }
}

void PlayerState::updateSlots()
{
    for (int slot = 0; slot < 2; ++slot)
    {
        mNameTime[slot] -= gFrameTime;
        osg::Vec4f c = gStatusColor;
        // The slot name stays fully opaque while more than 1 s of its 3 s is left, then fades out
        // over the last second.
        c.a() = std::min(std::max(mNameTime[slot], 0.0f), 1.0f);
        mSlotName[slot]->setColor(c);
        // The icon is 0.16 at rest and 0.24 just after a flash; the flash then shrinks by the
        // factor 1 − 5·dt each frame.
        const float s = 0.08f * (2.0f + mIconFlash[slot]);
        mSlotIcon[slot]->setMatrix(osg::Matrix::scale(s, s, s) * osg::Matrix::translate(mSlotIconPos[slot]));
        mIconFlash[slot] *= 1.0f - 5.0f * gFrameTime;
    }
}

void PlayerState::updateWeaponList()
{
    for (int w = 0; w < 10; ++w)
    {
        osg::StateSet* ss = mWeaponIcon[w]->getOrCreateStateSet();
        if (mAmmo[w] >= 1)
        {
            ss->setAttributeAndModes(mHaveMaterial.get(), osg::StateAttribute::ON);
            // The gauge shows ammo as a share of its limit: 150 Thermite out of 600 gives 0.25.
            // The ion bolt, with a negative limit, is always full, and the 0.01 floor keeps one
            // round visible.
            float f = weapon_limit[w] < 0 ? 1.0f
                                         : static_cast<float>(mAmmo[w]) / static_cast<float>(weapon_limit[w]);
            f = std::min(std::max(f, 0.01f), 1.0f);
            mAmmoGauge[w]->setMatrix(osg::Matrix::scale(f, 1.0f, 1.0f));
            mAmmoGauge[w]->setNodeMask(kShown);
        }
        else
        {
            ss->setAttributeAndModes(mEmptyMaterial.get(), osg::StateAttribute::ON);
            mAmmoGauge[w]->setNodeMask(0);
        }
    }
}

// Shows the current multiplier, and under it the one being approached or lost. f is the fraction
// of the 5000-point band covered toward that neighbour.
void PlayerState::updateMultiplierTexts()
{
    // Only 2X to 4X have a text; a value from a damaged save shows none.
    if (mMultiplier >= 2 && mMultiplier <= 4)
    {
        // mMultiplierShown caches the last text set, so the gradient and text are redone only on a
        // change.
        if (mMultiplierShown != mMultiplier)
        {
            mMultiplierShown = mMultiplier;
            mMultiplierText->setText(multiplierName(mMultiplier));
            setGradient(mMultiplierText.get(), multiplierColor(mMultiplier), osg::Vec4f(1.0f, 1.0f, 1.0f, 0.6f));
        }
        mMultiplierNode->setNodeMask(kShown);
    }
    else
    {
        mMultiplierNode->setNodeMask(0);
    }

    // The multiplier being approached (rising, green) or lost (falling, red).
    const int points = mMultiplierPoints;
    int next = 0;
    bool rising = true;
    float f = 0.0f;
    bool firstStep = false;
    switch (mMultiplier)
    {
    case 1:
        if (points != 0)
        {
            next = 2;
            // At 1X any nonzero points show 2X approaching, which is drawn fainter through
            // firstStep; at 0 points nothing is shown.
            f = points / 5000.0f;
            firstStep = true;
        }
        break;
    case 2:
        // For example, at 2X with 7500 points, 3X is approaching with f 0.5. At 2X with 2500
        // points, 1X is being lost in red, also with f 0.5.
        if (points < 5000)
        {
            next = 1;
            rising = false;
            f = (5000 - points) / 5000.0f;
        }
        else
        {
            next = 3;
            f = (points - 5000) / 5000.0f;
        }
        break;
    case 3:
        if (points < 10000)
        {
            next = 2;
            rising = false;
            f = (10000 - points) / 5000.0f;
        }
        else
        {
            next = 4;
            f = (points - 10000) / 5000.0f;
        }
        break;
    case 4:
        if (points < 15000)
        {
            next = 3;
            rising = false;
            f = (15000 - points) / 5000.0f;
        }
        break;
    default: break;
    }
    if (next == 0)
    {
        mNextNode->setNodeMask(0);
        return;
    }
    f = std::max(f, 0.0f);
    if (next != mNextShown)
    {
        mNextShown = next;
        mNextText->setText(multiplierName(next));
    }
    float raise;
    if (rising)
    {
        // A rising text starts 0.1 below the multiplier and climbs into place as f nears 1,
        // gaining top alpha on the way. At f 0.5 the top alpha is 0.3, the bottom alpha 0, and the
        // offset −0.05.
        const float top = firstStep ? f * 0.5f : f * 0.6f;
        setGradient(mNextText.get(), osg::Vec4f(0, 1, 0, top), osg::Vec4f(0, 1, 0, std::max(f - 0.5f, 0.0f)));
        raise = (f - 1.0f) * 0.1f;
    }
    else
    {
        setGradient(mNextText.get(), osg::Vec4f(1, 0, 0, std::max(f - 0.5f, 0.0f)), osg::Vec4f(1, 0, 0, f * 0.6f));
        // A falling text starts at the multiplier and rises as f drops toward 0, moving away from
        // the current value.
        raise = (1.0f - f) * 0.1f;
    }
    mNextNode->setMatrix(osg::Matrix::translate(mMultiplierPos + osg::Vec3f(0.0f, 0.0f, raise)));
    mNextNode->setNodeMask(kShown);
}

// Starts the one-second animation that updateChangeAnimation plays. The node is made visible
// there, on the next frame, not here. For a fall, multiplier is the value being lost.
void PlayerState::showMultiplierChange(bool rising, int multiplier)
{
    mChangeRising = rising;
    mChangeTime = 1.0f;
    mChangeMultiplier = multiplier;
    mChangeText->setText(multiplierName(multiplier));
    osg::StateSet* ss = mChangeNode->getOrCreateStateSet();
    if (rising)
    {
        // Each direction uses its own shader; without assets the state set keeps whatever program
        // it held before.
        if (osg::Program* p = program(Asset::PRG_TEXT_MRT))
            ss->setAttributeAndModes(p, osg::StateAttribute::ON);
    }
    else
    {
        mChangeSpin = static_cast<float>(rand()) * 4.656613e-10f * 4.0f - 2.0f;
        if (osg::Program* p = program(Asset::PRG_INTERFACE_SPARKLE))
            ss->setAttributeAndModes(p, osg::StateAttribute::ON);
    }
}

void PlayerState::updateChangeAnimation()
{
    // Written as a negated test so that a NaN time also counts as idle.
    if (!(mChangeTime > 0.0f))
        return;
    mChangeTime -= gFrameTime;
    if (mChangeTime <= 0.0f)
    {
        mChangeNode->setNodeMask(0);
        return;
    }
    // c counts down from 1 to 0 over the second, and t counts up from 0 to 1.
    const float c = mChangeTime, t = 1.0f - c;
    if (mChangeRising)
    {
        setGradient(mChangeText.get(), osg::Vec4f(0, 1, 0, 0.7f * c), osg::Vec4f(0, 1, 0, 0.4f * c));
        // A rise grows from scale 1 to 2 while fading out.
        const float s = 2.0f - c;
        mChangeNode->setMatrix(osg::Matrix::scale(s, s, s) * osg::Matrix::translate(mMultiplierPos));
    }
    else
    {
        osg::Vec4f top = multiplierColor(mChangeMultiplier);
        top.a() = c;
        setGradient(mChangeText.get(), top, osg::Vec4f(1, 1, 1, 0.6f * c));
        // A fall turns about the Y axis by mChangeSpin × t radians and drops 0.3 t², falling ever
        // faster, in the colour of the lost multiplier.
        mChangeNode->setMatrix(osg::Matrix::rotate(mChangeSpin * t, osg::Vec3f(0.0f, 1.0f, 0.0f)) *
                               osg::Matrix::translate(mMultiplierPos - osg::Vec3f(0.0f, 0.0f, 0.3f * t * t)));
    }
    mChangeNode->setNodeMask(kShown);
}

void PlayerState::updateShips()
{
    osg::Texture2D* skin = nullptr;
    if (gAsset)
    {
        // A player index outside 0 to 3 is clamped, so it still picks one of the four ship skins.
        const int key = Asset::TEX_OWNSHIP1 + std::min(std::max(mIndex, 0), 3);
        auto it = gAsset->mTextures.find(static_cast<Asset::OsgTexture>(key));
        if (it != gAsset->mTextures.end())
            skin = it->second.get();
    }
    // Ships are added or removed only at the end of the row, so existing icons keep the skin they
    // were made with.
    const int shown = std::min(std::max(mNumShips, 0), kMaxShipsShown);
    while (static_cast<int>(mShipRow->getNumChildren()) < shown)
    {
        const float n = static_cast<float>(mShipRow->getNumChildren());
        osg::MatrixTransform* ship = new osg::MatrixTransform;
        // Icons sit 0.072 apart from x 0.032: the third ship, with n = 2, is at 0.176.
        ship->setMatrix(osg::Matrix::scale(0.0136, 0.0136, 0.0136) * osg::Matrix::translate(0.032f + 0.072f * n, 0, 0));
        if (gAsset)
        {
            ship->addChild(gAsset->getModel("ownship"));
            ship->addChild(gAsset->getModel("ownship_door_top"));
        }
        if (skin)
            ship->getOrCreateStateSet()->setTextureAttributeAndModes(0, skin, osg::StateAttribute::ON);
        mShipRow->addChild(ship);
    }
    while (static_cast<int>(mShipRow->getNumChildren()) > shown)
        mShipRow->removeChild(mShipRow->getNumChildren() - 1);
}

void PlayerState::updateFrags()
{
    mFragsText->setText("Frags  " + std::to_string(mTotalFrags));
}

void PlayerState::updateAmmoText(int slot)
{
    if (slot != PRIMARY && slot != SECONDARY)
        return;
    const int w = mWeapon[slot];
    // The ion bolt never runs out, so its count shows as "inf" instead of the 1 it holds.
    if (w == ION_BOLT)
        mSlotAmmo[slot]->setText("inf");
    else if (w >= 0 && w <= 9)
        mSlotAmmo[slot]->setText(std::to_string(mAmmo[w]));
    else
        mSlotAmmo[slot]->setText("");
}

void PlayerState::updateWeaponIcon(int slot, bool showName, bool flash)
{
    if (slot != PRIMARY && slot != SECONDARY)
        return;
    const int w = mWeapon[slot];
    if (w < 0 || w > 9)
        return;
    osg::MatrixTransform* icon = mSlotIcon[slot].get();
    // The icon model is rebuilt on every call, and the material shows whether the weapon has any
    // ammo left.
    icon->removeChildren(0, icon->getNumChildren());
    if (gAsset)
        icon->addChild(gAsset->getModel(weapon_icon[w]));
    icon->getOrCreateStateSet()->setAttributeAndModes(mAmmo[w] >= 1 ? mHaveMaterial.get() : mEmptyMaterial.get(),
                                                      osg::StateAttribute::ON);
    if (showName)
    {
        mSlotName[slot]->setText(weapon_name[w]);
        // The name is shown for 3 s and then fades out in updateSlots.
        mNameTime[slot] = 3.0f;
    }
    if (flash)
        mIconFlash[slot] = 1.0f;
}
