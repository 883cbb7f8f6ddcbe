// The player's HUD camera: its view and projection, the HUD's texts, bars
// and icon models, and their layout over the player's part of the window.
#include "player/PlayerState.h"

#include <algorithm>
#include <cmath>

#include <osg/BlendFunc>
#include <osg/ComputeBoundsVisitor>
#include <osg/Geometry>
#include <osg/LineWidth>
#include <osg/Texture2D>

#include "assets/Asset.h"
#include "player/EnergyBar.h"
#include "render/TextLayers.h"

namespace
{
// Orange of the running status texts: frags, score, the bar values, the slot names and ammunition,
// and the power-up timers.
const osg::Vec4f gStatusColor(1.0f, 0.6f, 0.1f, 1.0f);
// Blue of the level-end headlines, the co-operative hint and the press-fire prompt.
const osg::Vec4f gCompleteColor(0.5f, 0.5f, 1.0f, 1.0f);
// Top and bottom of the vertical gradient on the four statistics lines.
const osg::Vec4f gStatisticsColorTop(1.0f, 1.0f, 1.0f, 1.0f);
const osg::Vec4f gStatisticsColorBottom(1.0f, 0.6f, 0.1f, 1.0f);
// Top and bottom of the gradient on the bonus names and values.
const osg::Vec4f gBonusColorTop(0.9f, 0.9f, 1.0f, 1.0f);
const osg::Vec4f gBonusColorBottom(0.7f, 0.7f, 1.0f, 1.0f);
// The outline behind HUD texts, as behind the menus' texts.
const osg::Vec4f kBackdropColor(0.0f, 0.0f, 0.0f, 0.4f);
// Node mask with every bit set, used to show a node; a mask of 0 hides it.
const unsigned int kShown = 0xffffffff;

// Shared by every PlayerState. setHUDPosition keeps it in 0..300, and setupPositions reads it only
// outside co-operative and deathmatch play.
int gHUDPosition = 0;

// Looks up an asset program and gives null when there are no assets or no such key, so callers set
// the attribute only when one was found.
osg::Program* program(Asset::OsgProgram key)
{
    if (!gAsset)
        return nullptr;
    auto it = gAsset->mPrograms.find(key);
    return it == gAsset->mPrograms.end() ? nullptr : it->second.get();
}

// The texture counterpart of program(), with the same null results.
osg::Texture2D* texture(Asset::OsgTexture key)
{
    if (!gAsset)
        return nullptr;
    auto it = gAsset->mTextures.find(key);
    return it == gAsset->mTextures.end() ? nullptr : it->second.get();
}

// Null without assets; otherwise whatever getModel returns, so callers test before adding the
// node.
osg::Node* model(const char* name)
{
    return gAsset ? gAsset->getModel(name) : nullptr;
}

// Builds a HUD text lying in the x-z plane, the plane the camera faces, and marks it DYNAMIC
// because its string changes while the HUD runs. The asset font is used only when one is loaded.
// With `backdrop` the text gets the translucent black outline and is passed to TextLayers::attach.
osgText::Text* makeText(float size, const osg::Vec4f& color, osgText::Text::AlignmentType alignment,
                        bool backdrop)
{
    osgText::Text* t = new osgText::Text;
    t->setDataVariance(osg::Object::DYNAMIC);
    if (gAsset && gAsset->mFont.valid())
        t->setFont(gAsset->mFont.get());
    t->setCharacterSize(size);
    t->setAxisAlignment(osgText::Text::XZ_PLANE);
    t->setAlignment(alignment);
    t->setColor(color);
    if (backdrop)
    {
        t->setBackdropType(osgText::Text::OUTLINE);
        t->setBackdropColor(kBackdropColor);
        TextLayers::attach(t);
    }
    return t;
}

// osgText takes the corners as top-left, bottom-left, bottom-right, top-right, so (top, bottom,
// bottom, top) gives a vertical gradient from `top` down to `bottom`.
void setGradient(osgText::Text* t, const osg::Vec4f& top, const osg::Vec4f& bottom)
{
    t->setColorGradientMode(osgText::Text::OVERALL);
    t->setColorGradientCorners(top, bottom, bottom, top);
}

osg::Geode* geodeOf(osg::Drawable* d)
{
    osg::Geode* g = new osg::Geode;
    g->addDrawable(d);
    return g;
}

// The flat gauge under a weapon icon, in the entry's own units.
osg::Geode* makeGauge(osg::Material* material)
{
    // Two triangles, (0,1,2) and (3,4,5), cover x -0.5..0.5 and z -0.7..-0.6: a strip 1 wide and
    // 0.1 high below the icon's centre. The material on its own geode takes over from the icon's
    // material for this strip only.
    osg::Geometry* g = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    v->push_back(osg::Vec3(-0.5f, 0.0f, -0.7f));
    v->push_back(osg::Vec3(0.5f, 0.0f, -0.7f));
    v->push_back(osg::Vec3(0.5f, 0.0f, -0.6f));
    v->push_back(osg::Vec3(-0.5f, 0.0f, -0.7f));
    v->push_back(osg::Vec3(0.5f, 0.0f, -0.6f));
    v->push_back(osg::Vec3(-0.5f, 0.0f, -0.6f));
    g->setVertexArray(v);
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 6));
    osg::Geode* geode = geodeOf(g);
    geode->getOrCreateStateSet()->setAttributeAndModes(material, osg::StateAttribute::ON);
    return geode;
}

// The bar's unit square, 0.48 wide and 0.048 high, its top slanted left.
osg::Matrix barMatrix(float x, float z)
{
    // OSG matrices take row vectors, so the rows are the images of x, y and z and then the
    // translation. A point (u, 0, v) lands at (x + 0.48u - 0.024v, 0, z + 0.048v). The corner (1,
    // 0, 1) lands at (x + 0.456, z + 0.048), so the top edge sits half the bar's height further
    // left.
    return osg::Matrix(0.48, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, -0.024, 0.0, 0.048, 0.0, x, 0.0, z, 1.0);
}
} // namespace

// mWeapon starts as ion bolt in the primary slot and guided missile in the secondary one. Only the
// ion bolt starts with a count. The shown values of -1 (life, shield, power-up seconds) match no
// real value, so the first update writes those texts. mExtents stays at ±1 until setDimensions
// runs at the end of the constructor.
PlayerState::PlayerState()
    : mIndex(0), mMode(SINGLE_PLAYER), mLevelFrags(0), mTotalFrags(0), mLevelScore(0), mTotalScore(0),
      mShownScore(0), mNumShips(3), mInGame(true), mShipLaunched(false), mInLevel(true), mLevelTimerOn(false),
      mPressFireDelay(0), mLife(100.0f), mShield(100.0f), mLevelTime(0.0), mGameTime(0.0), mWeapon{0, 5},
      mAmmo{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, mPowerUp{0, 0, 0, 0}, mBonusesOn(true), mBonus{0, 0, 0, 0, 0, 0, 0},
      mNumHumans(0), mNumRescued(0), mSavior(false), mSpeedSamples(0), mSpeedSum(0.0f), mScoreWindow(0.0f),
      mDeaths(0), mBonusLineDelay(0), mBonusLine(-1), mMultiplier(1), mMultiplierPoints(0),
      mMultiplierDelay(0.0f), mTokenCountdown(800), mExtraShipCountdown(8), mGiveShipCountdown(5), mSpeed(0.0f),
      mLevelUnlockedShown(false), mExtents{-1.0f, 1.0f, -1.0f, 1.0f}, mAspect(1.0f), mIconFlash{1.0f, 1.0f},
      mNameTime{3.0f, 3.0f}, mChangeRising(false), mChangeTime(0.0f), mChangeSpin(0.0f), mChangeMultiplier(1),
      mScoreRollTime(0.0f), mOverlayScale(1.0f), mShownLife(-1), mShownShield(-1),
      mPowerUpSeconds{-1, -1, -1, -1}, mMultiplierShown(0), mNextShown(0)
{
    // --- the camera: the HUD plane y = 0 seen from 10 units in front, x to
    // the right and z up; drawn without depth, premultiplied blending.
    setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    // Translate, then rotate -90° about x. The world origin goes to (0, 10, 0) and then to eye (0,
    // 0, -10), straight ahead at distance 10. World z becomes eye y (up), and x stays x.
    const osg::Matrix view = osg::Matrix::translate(0.0, 10.0, 0.0) * osg::Matrix::rotate(-osg::PI_2, 1.0, 0.0, 0.0);
    setViewMatrix(view);
    // Culling is turned off so that no HUD node is dropped by bounds tests.
    setCullingMode(osg::CullSettings::NO_CULLING);
    osg::StateSet* ss = getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setAttribute(new osg::LineWidth(1.0f));
    if (gAsset)
    {
        if (gAsset->mPremultipliedBlendFunc.valid())
            ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(), osg::StateAttribute::ON);
        if (gAsset->mMaterial.valid())
            ss->setAttributeAndModes(gAsset->mMaterial.get(), osg::StateAttribute::ON);
    }
    // The units match the sampler uniforms below: 0 is white, 1 has 2D texturing off, 2 is air.
    // The uniforms are added even when a texture is missing.
    if (osg::Texture2D* white = texture(Asset::TEX_WHITE))
        ss->setTextureAttributeAndModes(0, white, osg::StateAttribute::ON);
    ss->setTextureMode(1, GL_TEXTURE_2D, osg::StateAttribute::OFF);
    if (osg::Texture2D* air = texture(Asset::TEX_AIR))
        ss->setTextureAttributeAndModes(2, air, osg::StateAttribute::ON);
    if (osg::Program* p = program(Asset::PRG_TEXT_MRT))
        ss->setAttributeAndModes(p, osg::StateAttribute::ON);
    ss->addUniform(new osg::Uniform("diffusetex", 0));
    ss->addUniform(new osg::Uniform("normaltex", 1));
    ss->addUniform(new osg::Uniform("airtex", 2));
    // Both are set only here. setDimensions changes only the viewport and projection, so these
    // uniforms stay in step with the view.
    ss->addUniform(new osg::Uniform("viewMatrix", osg::Matrixf(view)));
    ss->addUniform(new osg::Uniform("invViewMatrix", osg::Matrixf(osg::Matrix::inverse(view))));

    // Every HUD piece hangs under this group rather than directly under the camera.
    mHUDRoot = new osg::Group;
    addChild(mHUDRoot.get());

    // --- frags and score
    mFragsText = makeText(0.08f, gStatusColor, osgText::Text::LEFT_BASE_LINE, true);
    // The geode is kept in a member so that setupPositions can hide the frags outside deathmatch.
    mFragsGeode = geodeOf(mFragsText.get());
    mHUDRoot->addChild(mFragsGeode.get());
    mScoreText = makeText(0.08f, gStatusColor, osgText::Text::LEFT_BASE_LINE, true);
    mScoreText->setText("0");
    mHUDRoot->addChild(geodeOf(mScoreText.get()));

    // --- the ship row, lit by two directional lights of its own
    mShipRow = new osg::MatrixTransform;
    // The ship icons are 3D models, so depth testing is turned back on below the camera's default,
    // and they get the terrain program and two lights of their own.
    osg::StateSet* rowState = mShipRow->getOrCreateStateSet();
    rowState->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    if (osg::Program* p = program(Asset::PRG_TERRAIN))
        rowState->setAttributeAndModes(p, osg::StateAttribute::ON);
    rowState->addUniform(new osg::Uniform("dirLight0Color", osg::Vec3f(0.7f, 0.7f, 0.7f)));
    rowState->addUniform(new osg::Uniform("dirLight1Color", osg::Vec3f(0.4f, 0.4f, 0.7f)));
    rowState->addUniform(new osg::Uniform("vsDirLight0Vec", osg::Vec3f(1.0f, 0.5f, 1.0f)));
    rowState->addUniform(new osg::Uniform("vsDirLight1Vec", osg::Vec3f(-1.0f, -1.0f, 0.0f)));
    mHUDRoot->addChild(mShipRow.get());

    // --- life and shield bars with their values
    mLifeEnergy = new EnergyBar;
    // Each bar is an EnergyBar drawable with its own colour, placed by a transform that
    // setupPositions fills with barMatrix.
    mLifeEnergy->mColor.set(0.35f, 0.6f, 0.35f, 1.0f);
    mShieldEnergy = new EnergyBar;
    mShieldEnergy->mColor.set(0.3f, 0.3f, 1.0f, 1.0f);
    mLifeBar = new osg::MatrixTransform;
    mShieldBar = new osg::MatrixTransform;
    mLifeBar->addChild(geodeOf(mLifeEnergy.get()));
    mShieldBar->addChild(geodeOf(mShieldEnergy.get()));
    for (osg::MatrixTransform* bar : {mLifeBar.get(), mShieldBar.get()})
    {
        // The sparkle program is added per bar and only when the asset has it.
        if (osg::Program* p = program(Asset::PRG_INTERFACE_SPARKLE))
            bar->getOrCreateStateSet()->setAttributeAndModes(p, osg::StateAttribute::ON);
        mHUDRoot->addChild(bar);
    }
    mLifeText = makeText(0.048f, gStatusColor, osgText::Text::LEFT_CENTER, true);
    mShieldText = makeText(0.048f, gStatusColor, osgText::Text::LEFT_CENTER, true);
    mHUDRoot->addChild(geodeOf(mLifeText.get()));
    mHUDRoot->addChild(geodeOf(mShieldText.get()));

    // --- the two weapon slots
    for (int slot = 0; slot < 2; ++slot)
    {
        mSlotIcon[slot] = new osg::MatrixTransform;
        mSlotName[slot] = makeText(0.048f, gStatusColor, osgText::Text::RIGHT_BASE_LINE, false);
        mSlotAmmo[slot] = makeText(0.08f, gStatusColor, osgText::Text::RIGHT_BASE_LINE, true);
        osg::Geode* texts = new osg::Geode;
        texts->addDrawable(mSlotName[slot].get());
        texts->addDrawable(mSlotAmmo[slot].get());
        // Both are cast to osg::Node* so the initializer list has a single type. Render bin 11
        // draws the slot icon and its texts after the pieces in the default bin.
        for (osg::Node* n : {static_cast<osg::Node*>(mSlotIcon[slot].get()), static_cast<osg::Node*>(texts)})
        {
            n->getOrCreateStateSet()->setRenderBinDetails(11, "RenderBin");
            mHUDRoot->addChild(n);
        }
    }

    // --- the weapon list with its ammunition gauges
    mHaveMaterial = new osg::Material;
    // Opaque white marks a weapon that has rounds and 40% alpha marks an empty one. Each icon
    // starts with the faded material. The grey gauge material is set on the gauge's geode.
    mHaveMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    mEmptyMaterial = new osg::Material;
    mEmptyMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, 0.4f));
    mGaugeMaterial = new osg::Material;
    mGaugeMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(0.7f, 0.7f, 0.7f, 0.7f));
    for (int w = 0; w < 10; ++w)
    {
        mWeaponIcon[w] = new osg::MatrixTransform;
        // A missing icon model leaves only the gauge under the transform.
        if (osg::Node* icon = model(weapon_icon[w]))
            mWeaponIcon[w]->addChild(icon);
        mAmmoGauge[w] = new osg::MatrixTransform;
        mAmmoGauge[w]->addChild(makeGauge(mGaugeMaterial.get()));
        mWeaponIcon[w]->addChild(mAmmoGauge[w].get());
        mWeaponIcon[w]->getOrCreateStateSet()->setAttributeAndModes(mEmptyMaterial.get(), osg::StateAttribute::ON);
        mHUDRoot->addChild(mWeaponIcon[w].get());
    }

    // --- the multiplier, the multiplier being approached, and the change
    mMultiplierNode = new osg::MatrixTransform;
    mNextNode = new osg::MatrixTransform;
    mChangeNode = new osg::MatrixTransform;
    // Pointers to the ref_ptr members let one loop create the three large texts, each in a hidden
    // transform.
    osg::ref_ptr<osgText::Text>* texts[3] = {&mMultiplierText, &mNextText, &mChangeText};
    osg::MatrixTransform* nodes[3] = {mMultiplierNode.get(), mNextNode.get(), mChangeNode.get()};
    for (int i = 0; i < 3; ++i)
    {
        *texts[i] = makeText(0.32f, osg::Vec4f(1, 1, 1, 1), osgText::Text::CENTER_CENTER, false);
        (*texts[i])->setFontResolution(80, 80);
        nodes[i]->addChild(geodeOf(texts[i]->get()));
        nodes[i]->setNodeMask(0);
        mHUDRoot->addChild(nodes[i]);
    }

    // --- power-ups
    static const char* const powerUpIcon[4] = {"triple_shot_icon", "bounce_shot_icon", "guided_shot_icon",
                                               "shield_powerup_icon"};
    for (int p = 0; p < 4; ++p)
    {
        mPowerUpIcon[p] = new osg::MatrixTransform;
        if (osg::Node* icon = model(powerUpIcon[p]))
            mPowerUpIcon[p]->addChild(icon);
        // The icon and its timer text both start hidden.
        mPowerUpIcon[p]->setNodeMask(0);
        mPowerUpText[p] = makeText(0.064f, gStatusColor, osgText::Text::LEFT_BASE_LINE, true);
        mPowerUpText[p]->setNodeMask(0);
        mHUDRoot->addChild(mPowerUpIcon[p].get());
        mHUDRoot->addChild(geodeOf(mPowerUpText[p].get()));
    }

    // --- the controls overlay: a placing transform over a scaling one
    mOverlay = new osg::MatrixTransform;
    mOverlayScaleNode = new osg::MatrixTransform;
    mOverlay->addChild(mOverlayScaleNode.get());
    mOverlay->setNodeMask(0);
    mHUDRoot->addChild(mOverlay.get());

    // --- centre texts of the level end and game over
    mLevelCompleteText = makeText(0.1f, gCompleteColor, osgText::Text::CENTER_BASE_LINE, true);
    mLevelCompleteText->setText("Level Complete");
    mNewLevelText = makeText(0.06f, osg::Vec4f(1, 1, 1, 1), osgText::Text::CENTER_BASE_LINE, true);
    mNewLevelText->setText("New level unlocked");
    setGradient(mNewLevelText.get(), osg::Vec4f(1, 1, 1, 1), osg::Vec4f(1.0f, 1.0f, 0.4f, 1.0f));
    mTutorialCompleteText = makeText(0.1f, gCompleteColor, osgText::Text::CENTER_BASE_LINE, true);
    mTutorialCompleteText->setText("Tutorial Complete");
    mGameOverText = makeText(0.2f, osg::Vec4f(1, 1, 1, 1), osgText::Text::CENTER_BASE_LINE, false);
    mGameOverText->setFontResolution(80, 80);
    mGameOverText->setText("GAME OVER");
    setGradient(mGameOverText.get(), osg::Vec4f(1, 1, 1, 1), osg::Vec4f(0.7f, 0.7f, 1.0f, 1.0f));
    mCoopHintText = makeText(0.06f, gCompleteColor, osgText::Text::CENTER_BASE_LINE, true);
    mCoopHintText->setText("Ask a comrade to find a Give Ship token\nif any ships remain.");
    // The five centre texts start hidden, each in a geode of its own.
    for (osgText::Text* t : {mLevelCompleteText.get(), mNewLevelText.get(), mTutorialCompleteText.get(),
                             mGameOverText.get(), mCoopHintText.get()})
    {
        t->setNodeMask(0);
        mHUDRoot->addChild(geodeOf(t));
    }

    mStatisticsGeode = new osg::Geode;
    // The four statistics lines share one geode, so one node mask shows or hides them together.
    for (osg::ref_ptr<osgText::Text>* line : {&mFragsLine, &mScoreLine, &mLevelTimeLine, &mGameTimeLine})
    {
        *line = makeText(0.048f, gStatisticsColorTop, osgText::Text::CENTER_BASE_LINE, true);
        setGradient(line->get(), gStatisticsColorTop, gStatisticsColorBottom);
        mStatisticsGeode->addDrawable(line->get());
    }
    mStatisticsGeode->setNodeMask(0);
    mHUDRoot->addChild(mStatisticsGeode.get());

    mBonusGeode = new osg::Geode;
    mBonusNames = makeText(0.048f, gBonusColorTop, osgText::Text::LEFT_BASE_LINE, true);
    mBonusValues = makeText(0.048f, gBonusColorTop, osgText::Text::RIGHT_BASE_LINE, true);
    for (osgText::Text* t : {mBonusNames.get(), mBonusValues.get()})
    {
        // Names are left-aligned and values right-aligned with the same spacing, so each value
        // stays on the line of its name.
        t->setLineSpacing(0.25f);
        setGradient(t, gBonusColorTop, gBonusColorBottom);
        mBonusGeode->addDrawable(t);
    }
    mBonusGeode->setNodeMask(0);
    mHUDRoot->addChild(mBonusGeode.get());

    mPressFireText = makeText(0.06f, gCompleteColor, osgText::Text::CENTER_BASE_LINE, true);
    mPressFireText->setText("Press fire to continue . . .");
    mPressFireText->setNodeMask(0);
    mHUDRoot->addChild(geodeOf(mPressFireText.get()));

    // The texts are filled from the initial state. A 1280×1024 layout (aspect 1.25, x ±1.25, z ±1)
    // is set until the view passes its real size.
    updateShips();
    updateFrags();
    for (int slot = 0; slot < 2; ++slot)
    {
        updateWeaponIcon(slot, false, false);
        updateAmmoText(slot);
    }
    setDimensions(0, 1280, 0, 1024);
}

PlayerState::~PlayerState() = default;

void PlayerState::setHUDPosition(int position)
{
    // For example, 450 becomes 300 and -5 becomes 0.
    gHUDPosition = std::min(std::max(position, 0), 300);
}

int PlayerState::getHUDPosition()
{
    return gHUDPosition;
}

void PlayerState::setDimensions(int x0, int x1, int y0, int y1)
{
    // The window's right minus left and top minus bottom give the width and height in pixels.
    const int w = x1 - x0, h = y1 - y0;
    // A view squeezed to nothing keeps its last layout rather than dividing by zero.
    if (w <= 0 || h <= 0)
        return;
    mAspect = static_cast<float>(w) / static_cast<float>(h);
    setViewport(x0, y0, w, h);
    const float a = mAspect;
    // The shorter side always spans -1..1. A 1600×1000 view gives aspect 1.6, so x runs ±1.6. An
    // 800×1280 view gives aspect 0.625, so z runs ±1.6.
    if (a >= 1.0f)
    {
        mExtents[0] = -a;
        mExtents[1] = a;
        mExtents[2] = -1.0f;
        mExtents[3] = 1.0f;
    }
    else
    {
        mExtents[0] = -1.0f;
        mExtents[1] = 1.0f;
        mExtents[2] = -1.0f / a;
        mExtents[3] = 1.0f / a;
    }
    // Near plane 0.1 at 10 units: the plane y = 0 shows exactly the extents.
    setProjectionMatrixAsFrustum(mExtents[0] * 0.01, mExtents[1] * 0.01, mExtents[2] * 0.01, mExtents[3] * 0.01, 0.1,
                                 11.0);
    // Runs after the extents are stored, because the layout depends on them.
    setupPositions();
}

void PlayerState::setupPositions()
{
    float L = mExtents[0], R = mExtents[1];
    const float B = mExtents[2], T = mExtents[3];
    // One player on a wide screen may pull both columns towards the middle.
    if (mMode != COOPERATIVE && mMode != DEATHMATCH)
    {
        // The shift grows from 0 to R as the setting goes from 0 to 300. With R = 1.6 and a
        // setting of 150, d = 0.8, so the columns sit at ±0.8. At 300 both columns meet at x = 0.
        // T and B do not change.
        const float d = static_cast<float>(gHUDPosition) / 300.0f * R;
        L += d;
        R -= d;
    }

    mMultiplierPos.set(R - 0.2f, 0.0f, T - 0.16f);
    mMultiplierNode->setMatrix(osg::Matrix::translate(mMultiplierPos));
    // The overlay is placed from mAspect, not from the shifted L.
    positionControlsOverlay();

    // The left column works downward from just below the top: frags (deathmatch only, 0.088 tall),
    // then score, then the ship row 0.08 lower.
    float x = L + 0.04f, z = T - 0.104f;
    if (mMode == DEATHMATCH)
    {
        mFragsText->setPosition(osg::Vec3(x, 0.0f, z));
        mFragsGeode->setNodeMask(kShown);
        z -= 0.088f;
    }
    else
    {
        mFragsGeode->setNodeMask(0);
    }
    // In co-operative play the team's score is player 1's to show.
    const bool hideScore = mMode == COOPERATIVE && mIndex > 0;
    // A hidden score is moved above the top edge (T + 1), outside the view, instead of being
    // masked.
    mScoreText->setPosition(osg::Vec3(x, 0.0f, hideScore ? T + 1.0f : z));
    z -= 0.08f;
    mShipRow->setMatrix(osg::Matrix::translate(x, 0.0f, z));
    // The spare ships are shown only in single-player and co-operative games.
    mShipRow->setNodeMask(mMode == SINGLE_PLAYER || mMode == COOPERATIVE ? kShown : 0);

    // The shield bar sits lowest and 0.036 further right than the life bar. Each value text starts
    // 0.016 right of its bar and 0.024 up, which is half the bar's height, so the LEFT_CENTER text
    // is centred on the bar.
    mShieldBar->setMatrix(barMatrix(L + 0.076f, B + 0.04f));
    mLifeBar->setMatrix(barMatrix(L + 0.04f, B + 0.12f));
    mShieldText->setPosition(osg::Vec3(L + 0.076f + 0.016f, 0.0f, B + 0.04f + 0.024f));
    mLifeText->setPosition(osg::Vec3(L + 0.04f + 0.016f, 0.0f, B + 0.12f + 0.024f));

    // Slot 0 (primary) sits higher. Slot 1 sits 0.176 lower and 0.04 further left.
    const float iconX[2] = {R - 0.12f, R - 0.16f}, iconZ[2] = {B + 0.296f, B + 0.12f};
    const float nameX[2] = {R - 0.216f, R - 0.256f}, nameZ[2] = {B + 0.312f, B + 0.136f};
    const float ammoX[2] = {R - 0.04f, R - 0.08f}, ammoZ[2] = {B + 0.216f, B + 0.04f};
    for (int slot = 0; slot < 2; ++slot)
    {
        mSlotIconPos[slot].set(iconX[slot], 0.0f, iconZ[slot]);
        // The scale is rebuilt from mIconFlash: a flash of 1 gives 0.24 and a flash of 0 gives
        // 0.16.
        const float s = 0.08f * (2.0f + mIconFlash[slot]);
        mSlotIcon[slot]->setMatrix(osg::Matrix::scale(s, s, s) * osg::Matrix::translate(mSlotIconPos[slot]));
        mSlotName[slot]->setPosition(osg::Vec3(nameX[slot], 0.0f, nameZ[slot]));
        mSlotAmmo[slot]->setPosition(osg::Vec3(ammoX[slot], 0.0f, ammoZ[slot]));
    }

    for (int w = 0; w < 10; ++w)
    {
        // Two rows of five, 0.08 apart. Weapons 0..4 start at R - 0.56 on the upper row and 5..9
        // start at R - 0.6 on the lower row. For example, weapon 7 is at R - 0.44, B + 0.084.
        const float wx = w < 5 ? R - 0.56f + 0.08f * static_cast<float>(w) : R - 0.6f + 0.08f * static_cast<float>(w - 5);
        const float wz = w < 5 ? B + 0.26f : B + 0.084f;
        mWeaponIcon[w]->setMatrix(osg::Matrix::scale(0.064, 0.064, 0.064) * osg::Matrix::translate(wx, 0.0f, wz));
    }

    for (int p = 3; p >= 0; --p)
    {
        // The icons run right to left: p = 3 is at R - 0.48 and p = 0 at R - 0.912. Each timer
        // sits 0.06 right of and 0.06 below its icon's centre.
        const float px = R - 0.48f - 0.144f * static_cast<float>(3 - p), pz = T - 0.096f;
        mPowerUpIcon[p]->setMatrix(osg::Matrix::scale(0.12, 0.12, 0.12) * osg::Matrix::translate(px, 0.0f, pz));
        mPowerUpText[p]->setPosition(osg::Vec3(px + 0.06f, 0.0f, pz - 0.06f));
    }

    // The centre texts stay at x = 0 whatever the HUD setting.
    mLevelCompleteText->setPosition(osg::Vec3(0.0f, 0.0f, 0.2f));
    mTutorialCompleteText->setPosition(osg::Vec3(0.0f, 0.0f, 0.2f));
    mGameOverText->setPosition(osg::Vec3(0.0f, 0.0f, 0.2f));
    mNewLevelText->setPosition(osg::Vec3(0.0f, 0.0f, 0.1f));
    mCoopHintText->setPosition(osg::Vec3(0.0f, 0.0f, -0.3f));
}

void PlayerState::setControlsOverlay(osg::Group* overlay)
{
    // A non-null overlay replaces the inner node's content, and the visibility mask is kept. A
    // null one only places the present content again.
    if (overlay)
    {
        mOverlayScaleNode->removeChildren(0, mOverlayScaleNode->getNumChildren());
        mOverlayScaleNode->addChild(overlay);
    }
    positionControlsOverlay();
}

void PlayerState::setControlsOverlay(bool show, bool shrink, osg::Group* overlay)
{
    if (overlay)
    {
        mOverlayScaleNode->removeChildren(0, mOverlayScaleNode->getNumChildren());
        mOverlayScaleNode->addChild(overlay);
    }
    positionControlsOverlay();
    // Hiding always works. Showing sets the mask only when there is content and the overlay is
    // hidden, so an overlay already shown keeps its mask.
    if (!show)
        mOverlay->setNodeMask(0);
    else if (mOverlayScaleNode->getNumChildren() > 0 && mOverlay->getNodeMask() == 0)
        mOverlay->setNodeMask(kShown);
    if (shrink)
    {
        // It grows back to full size in the per-frame update.
        mOverlayScale = 0.7f;
        // The overlay was placed just above at full size, so the shrink does not change where its
        // corner was measured.
        mOverlayScaleNode->setMatrix(osg::Matrix::scale(0.7, 0.7, 0.7));
    }
}

void PlayerState::positionControlsOverlay()
{
    if (mOverlayScaleNode->getNumChildren() == 0)
        return;
    // The current visibility is remembered, because an invalid box hides the overlay.
    const bool shown = mOverlay->getNodeMask() != 0;
    // The bounds are measured at identity scale, so a shrink in progress does not change them.
    mOverlayScaleNode->setMatrix(osg::Matrix::identity());
    osg::ComputeBoundsVisitor bounds;
    mOverlayScaleNode->accept(bounds);
    const osg::BoundingBox& box = bounds.getBoundingBox();
    if (!box.valid())
    {
        mOverlay->setNodeMask(0);
        return;
    }
    // The box's lower-left corner is moved onto a fixed corner near the window's bottom left. At
    // aspect 1.25 the corner is (-1.2, 0, -0.75). A box starting at (0.1, -0.2) then gets
    // translate(-1.3, 0, -0.55).
    const osg::Vec3 corner =
        mAspect >= 1.0f ? osg::Vec3(-mAspect + 0.05f, 0.0f, -0.75f) : osg::Vec3(-0.95f, 0.0f, -1.0f / mAspect + 0.25f);
    mOverlay->setMatrix(osg::Matrix::translate(corner - osg::Vec3(box.xMin(), 0.0f, box.zMin())));
    mOverlay->setNodeMask(shown ? kShown : 0);
    // A shrink in progress is applied again about the content's own origin, inside the placing
    // transform.
    if (mOverlayScale < 0.999f)
        mOverlayScaleNode->setMatrix(osg::Matrix::scale(mOverlayScale, mOverlayScale, mOverlayScale));
}
