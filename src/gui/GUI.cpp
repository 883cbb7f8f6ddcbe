/*
 * Builds and runs the menu layer drawn over the game. Its scene root has lighting and depth test
 * off and holds a backdrop (a randomly placed model and a slowly approaching galaxy), an overlay
 * box, flares, corner texts and a widget group split into selectable widgets and decorations. The
 * constructor builds the scene, texts, screens and settings widgets before setting defaults,
 * reading saved data and picking the high-score table. Each frame, update animates the backdrop,
 * fade, flares and timers, runs the top screen's own step, then updates every widget. draw renders
 * through the GUI's own view, whose projection setViewport derives from the window's aspect.
 */
#include "gui/GUI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <SDL.h>
#include <osg/Material>

#include "assets/Asset.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/ControlInput.h"
#include "gui/Score.h"
#include "gui/ShadeBox.h"
#include "gui/Slider.h"
#include "gui/TextInput.h"
#include "gui/TextWidget.h"
#include "render/Galaxy.h"
#include "render/GeneralView.h"
#include "render/TextLayers.h"

GUI* gGUI = nullptr;

namespace
{
const float kPi = 3.14159265f;
const char* kVersion = "1.1";

float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}

// A corner text: the widget style, right-aligned under its top-right corner.
osgText::Text* makeCornerText()
{
    osgText::Text* t = new osgText::Text;
    // Without a loaded font, the text keeps osgText's default font.
    if (gAsset && gAsset->mFont.valid())
        t->setFont(gAsset->mFont.get());
    t->setFontResolution(40, 40);
    t->setAxisAlignment(osgText::Text::XZ_PLANE);
    t->setAlignment(osgText::Text::RIGHT_TOP);
    t->setCharacterSize(0.032f);
    t->setColor(gWidgetColor);
    t->setBackdropType(osgText::Text::OUTLINE);
    t->setBackdropColor(gWidgetBackdropColor);
    TextLayers::attach(t);
    return t;
}
} // namespace

GUI::GUI()
{
    // The eye stands 2 units before the menu plane, looking along +y, z up.
    mViewMatrix = osg::Matrixd::translate(0.0, 2.0, 0.0) * osg::Matrixd::rotate(-0.5 * kPi, osg::Vec3d(1, 0, 0));
    buildScene();
    buildBackdrop();
    buildTexts();
    buildScreens();
    buildSettingsWidgets();

    // Ten default entries, best first and 50,000 apart.
    mDefaultHighScores = {{1000000, "wild goose"}, {950000, "stomper"}, {900000, "firebug"},
                          {850000, "nibbler"},     {800000, "spider"},  {750000, "eyeball"},
                          {700000, "shocker"},     {650000, "grappler"}, {600000, "flybot"},
                          {550000, "thumper"}};
    // There is no candidate until a finished game offers one.
    mHighScoreCandidate = kNoHighScore;
    // Level 0 is always open, whatever the settings file says.
    unlockLevel(0);
    // Runs before readData, so whatever readData sets is not put back to defaults afterwards.
    setAVDefaults();
    initSlots();
    readData();
    // The menu's table opens on the solo scores of the difficulty last played.
    mHighScoreModeChoice->setValue(0);
    mHighScoreDifficultyChoice->setValue(mDifficultyChoice->getValue());
    populateHighScores();
    mapDevices();

    // The title card shows while the loading thread works.
    mMode = 0;
    pushScreen(SCREEN_TITLE);
}

GUI::~GUI()
{
    // mView is the only member freed by hand; the scene nodes are held by ref_ptr.
    delete mView;
}

void GUI::buildScene()
{
    mRoot = new osg::Group;
    osg::StateSet* ss = mRoot->getOrCreateStateSet();
    // With depth testing off, render bins and child order alone decide what is drawn on top.
    ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    if (gAsset)
    {
        // Nodes without a program of their own draw with the fixed pipeline;
        // texts take the material's diffuse as it is.
        ss->setAttributeAndModes(gAsset->mPrograms[Asset::PRG_NONE].get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mMaterial.get(), osg::StateAttribute::ON);
    }

    mWidgets = new osg::Group;
    // Bin 50 draws the widgets after anything left in lower bins, such as the dark arrow backs in
    // bin 49.
    mWidgets->getOrCreateStateSet()->setRenderBinDetails(50, "RenderBin");
    mSelectables = new osg::Group;
    mDecorations = new osg::Group;
    mWidgets->addChild(mSelectables.get());
    mWidgets->addChild(mDecorations.get());

    mFlareGroup = new osg::Group;
    for (WidgetFlare& flare : mFlares)
        mFlareGroup->addChild(flare.mXform.get());

    mOverlayBox = new ShadeBox;
    // Node mask 0 keeps the overlay hidden at start.
    mOverlayBox->setNodeMask(0);
    mFadeBox = new ShadeBox;
    // The fade box starts covering -1..1 in x and z; setViewport widens it to the real view bounds
    // for as long as it stays in the scene.
    mFadeBox->set(-1.0f, 1.0f, -1.0f, 1.0f);
    // Starting above 1 keeps the screen fully black for a moment: at 0.15 per second it takes
    // about 0.67 s before it starts to clear and about 7.3 s in all to vanish.
    mFadeLevel = 1.1f;

    mInvGalaxyMatrix = new osg::Uniform(osg::Uniform::FLOAT_MAT4, "invGalaxyMatrix");
    // On the root's state set, the uniform reaches every program in the menu tree; updateBackdrop
    // sets it each frame.
    ss->addUniform(mInvGalaxyMatrix.get());

    mView = new GeneralView;
    mView->setSceneData(mRoot.get());
    mView->setViewMatrix(osg::Matrixf(mViewMatrix));
}

void GUI::buildBackdrop()
{
    mBackdrop = new osg::Group;
    osg::MatrixTransform* model = new osg::MatrixTransform;
    // The model lands 500 units along the view axis, just inside the far plane of 503, with x and
    // z within ±300 and a random turn about that axis.
    const float x = 600.0f * random01() - 300.0f;
    const float z = 600.0f * random01() - 300.0f;
    const float turn = 2.0f * kPi * random01();
    model->setMatrix(osg::Matrix::rotate(turn, osg::Vec3f(0.0f, 1.0f, 0.0f)) *
                     osg::Matrix::translate(x, 500.0f, z));
    model->setNodeMask(kWidgetDrawnMask);
    if (gAsset)
        model->addChild(gAsset->getModel("background_menu"));
    mBackdrop->addChild(model);

    mGalaxy = new Galaxy;
    mBackdrop->addChild(mGalaxy.get());
    // The galaxy starts 150 away and eases toward a target between 50 and 70.
    mGalaxyDistance = 150.0f;
    mGalaxyTargetDistance = 50.0f + 20.0f * random01();
    mGalaxySpin = 2.0f * kPi * random01();
    const float tilt = kPi * (0.1f + 0.2f * random01());
    // The tilt is 18° to 54°, with a random sign.
    mGalaxyTilt = rand() % 2 ? tilt : -tilt;
    mGalaxyYaw = 2.0f * kPi * random01();

    mRoot->addChild(mBackdrop.get());
    mRoot->addChild(mOverlayBox.get());
    mRoot->addChild(mFlareGroup.get());
    mRoot->addChild(mWidgets.get());
}

void GUI::buildTexts()
{
    mTitleText = new TextWidget("Marrowgate presents");
    mTitleText->mText->setAlignment(osgText::Text::CENTER_CENTER);
    // Alpha 0 keeps the title hidden until updateTitleCard fades it in.
    mTitleText->setColor(osg::Vec4f(1.0f, 1.0f, 1.0f, 0.0f));
    mLaunchingText = new TextWidget("Launching");
    mGoodbyeText = new TextWidget("Goodbye");
    mGoodbyeText->mText->setAlignment(osgText::Text::CENTER_CENTER);
    mGoodbyeText->mText->setCharacterSize(0.08f);
    mVersionText = new TextWidget(std::string("v") + kVersion);
    mVersionText->mText->setAlignment(osgText::Text::RIGHT_BASE_LINE);
    mVersionText->setColor(osg::Vec4f(0.7f, 0.7f, 0.7f, 1.0f));
    mMessageText = new TextWidget("");
    mMessageText->mText->setAlignment(osgText::Text::CENTER_BASE_LINE);
    mMessageText->setPosition(osg::Vec3f(0.0f, 0.0f, 0.5f));

    mFPSText = makeCornerText();
    mFPSNode = new osg::Geode;
    mFPSNode->addDrawable(mFPSText.get());
    // The FPS text stays hidden until showFPS(true).
    mFPSNode->setNodeMask(0);
    mLevelTimeText = makeCornerText();
    mGameTimeText = makeCornerText();
    mTimeNode = new osg::Geode;
    mTimeNode->addDrawable(mLevelTimeText.get());
    mTimeNode->addDrawable(mGameTimeText.get());
    mTimeNode->setNodeMask(kWidgetDrawnMask);
    mRoot->addChild(mFPSNode.get());
    mRoot->addChild(mTimeNode.get());
    // Over everything else until it has faded out.
    mRoot->addChild(mFadeBox.get());
}

void GUI::setMode(int mode)
{
    mMode = mode;
    std::cout << "GUI mode = " << mode << std::endl;
    // Mode numbers are 0 title, 1 goodbye, 2 main menu, 3 play (cursor captured, game running), 4
    // pause and 5 end of game.
    switch (mode)
    {
    case 0:
        pushScreen(SCREEN_TITLE);
        break;
    case 1:
        pushScreen(SCREEN_GOODBYE);
        break;
    case 2:
        showCursor(true);
        pushScreen(SCREEN_MAIN_MENU);
        break;
    case 3:
        showCursor(false);
        if (gGame)
            gGame->pauseGame(false);
        pushScreen(SCREEN_PLAY);
        break;
    case 4:
        showCursor(true);
        if (gGame)
            gGame->pauseGame(true);
        pushScreen(SCREEN_PAUSE);
        break;
    case 5:
        // Mode 5 pushes no screen yet; updateEndScreenDelay counts this down and then picks the
        // end screen.
        mEndScreenDelay_ms = 2000;
        break;
    default:
        break;
    }
}

void GUI::showCursor(bool show)
{
    // Hiding the cursor also grabs the window and turns on relative mouse motion, so play gets
    // unbounded mouse movement; showing it undoes all three.
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    if (gWindow)
        SDL_SetWindowGrab(gWindow, show ? SDL_FALSE : SDL_TRUE);
    SDL_SetRelativeMouseMode(show ? SDL_FALSE : SDL_TRUE);
}

void GUI::startTextInput()
{
    SDL_StartTextInput();
}

void GUI::stopTextInput()
{
    SDL_StopTextInput();
}

void GUI::update()
{
    updateBackdrop();
    updateFadeBox();
    for (WidgetFlare& flare : mFlares)
        flare.update();
    updateHighScoreReveal();
    updateEndScreenDelay();

    switch (getTopScreen())
    {
    case SCREEN_TITLE:
        updateTitleCard();
        break;
    case SCREEN_PLAY:
        updateMessage();
        break;
    case SCREEN_NEW_GAME:
        updateNewGame();
        break;
    case SCREEN_CONTROLS:
        updateControls();
        break;
    case SCREEN_CONTROLLER:
        updateController();
        break;
    default:
        break;
    }

    // Callbacks may lay out another screen: walk over a copy.
    std::vector<osg::ref_ptr<Widget>> widgets;
    // Only Widget children are collected; the ref_ptr copies keep each one alive even if a
    // callback removes it from the scene.
    for (unsigned int i = 0; i < mSelectables->getNumChildren(); ++i)
        if (Widget* w = dynamic_cast<Widget*>(mSelectables->getChild(i)))
            widgets.push_back(w);
    for (unsigned int i = 0; i < mDecorations->getNumChildren(); ++i)
        if (Widget* w = dynamic_cast<Widget*>(mDecorations->getChild(i)))
            widgets.push_back(w);
    for (auto& w : widgets)
        w->update();
}

void GUI::updateBackdrop()
{
    // Exponential approach: each second closes 5% of the remaining gap, so going from 150 toward
    // 60 the first second moves about 4.5.
    mGalaxyDistance += (mGalaxyTargetDistance - mGalaxyDistance) * 0.05f * gFrameTime;
    mGalaxySpin += 0.005f * gFrameTime;
    // Keeps the spin within one turn so the float does not grow without bound.
    if (mGalaxySpin >= 2.0f * kPi)
        mGalaxySpin -= 2.0f * kPi;
    // Spin about the galaxy's own axis, tilt, push out to its distance, lifted by 15·sin(2·tilt)
    // with z up, then yaw about the view axis.
    const osg::Matrixd galaxy =
        osg::Matrixd::rotate(mGalaxySpin, osg::Vec3d(0, 0, 1)) * osg::Matrixd::rotate(mGalaxyTilt, osg::Vec3d(1, 0, 0)) *
        osg::Matrixd::translate(0.0, mGalaxyDistance, 15.0 * std::sin(2.0 * mGalaxyTilt)) *
        osg::Matrixd::rotate(mGalaxyYaw, osg::Vec3d(0, 1, 0));
    mGalaxy->setMatrix(galaxy);
    // The uniform gets the inverse of the galaxy-to-eye matrix, which maps eye-space points back
    // into the galaxy's frame.
    const osg::Matrixd modelView = galaxy * mViewMatrix;
    osg::Matrixd inverse;
    // Both factors are rigid, so the cheaper affine inverse is exact.
    inverse.invert_4x3(modelView);
    mInvGalaxyMatrix->set(osg::Matrixf(inverse));
}

void GUI::updateFadeBox()
{
    // Once the fade is done the box leaves the root, and from then on this returns at once.
    if (!mRoot->containsNode(mFadeBox.get()))
        return;
    mFadeLevel -= 0.15f * gFrameTime;
    if (mFadeLevel > 0.0f)
    {
        (*mFadeBox->mColors)[0].set(0.0f, 0.0f, 0.0f, mFadeLevel < 1.0f ? mFadeLevel : 1.0f);
        mFadeBox->mColors->dirty();
    }
    else
    {
        mRoot->removeChild(mFadeBox.get());
    }
}

void GUI::updateEndScreenDelay()
{
    // A value of 0 or less means no end screen is pending.
    if (mEndScreenDelay_ms <= 0)
        return;
    mEndScreenDelay_ms -= gFrameTime_ms;
    // Under 1 ms left counts as expired; the value is then set to 0 so this branch runs only once.
    if (mEndScreenDelay_ms >= 1)
        return;
    mEndScreenDelay_ms = 0;
    showCursor(true);
    const bool tutorial = gGame && gGame->mTutorial;
    if (tutorial)
    {
        pushScreen(SCREEN_END_OF_TUTORIAL);
        return;
    }
    // Only a game played to its end offers a high score; a game lost by
    // running out of ships does not, and neither does a deathmatch of many.
    mHighScoreCandidate = kNoHighScore;
    if (gGame && gGame->isGameCompleted() && (gGame->mNumPlayers == 1 || !gGame->mDeathmatch))
        mHighScoreCandidate = gGame->getScore(0);
    pushScreen(SCREEN_END_OF_GAME);
}

void GUI::updateTitleCard()
{
    // While mMessageTime_ms is running the title card fades; after that the launching dots
    // animate.
    if (mMessageTime_ms >= 1)
    {
        mMessageTime_ms -= gFrameTime_ms;
        // From 5 s: one second blank, one fading in, two full, one fading out.
        const float t = mMessageTime_ms / 1000.0f;
        // At t = 4.5, a = -0.5 is clamped to 0 (blank); at t = 3.5, a = 0.5 (fading in); at t =
        // 0.5, a = 0.5 (fading out).
        float a = t > 3.0f ? 4.0f - t : t;
        if (a < 0.0f)
            a = 0.0f;
        if (a > 1.0f)
            a = 1.0f;
        mTitleText->setColor(osg::Vec4f(1.0f, 1.0f, 1.0f, a));
        if (mMessageTime_ms < 1)
        {
            mDecorations->removeChild(mTitleText.get());
            mDecorations->addChild(mLaunchingText.get());
        }
        return;
    }
    mLaunchingTimer -= gFrameTime;
    if (mLaunchingTimer > 0.0f)
        return;
    // Adding to the timer instead of resetting it keeps a steady half-second beat across uneven
    // frames.
    mLaunchingTimer += 0.5f;
    // Cycles from 0 to 5 dots, then back to plain "Launching".
    mLaunchingDots = (mLaunchingDots + 1) % 6;
    std::string text = "Launching";
    for (int i = 0; i < mLaunchingDots; ++i)
        text += " .";
    mLaunchingText->mText->setText(text);
}

void GUI::message(std::string text)
{
    mMessageText->mText->setText(text);
    // -1 makes messageFit measure the new text the next time it is asked.
    mMessageFit = -1.0f;
    if (text.empty())
        return;
    mMessageGrow_ms = 0;
    mMessageTime_ms = 5000;
    // Off the play screen the message waits; entering play puts it back.
    if (getTopScreen() == SCREEN_PLAY && !mDecorations->containsNode(mMessageText.get()))
        mDecorations->addChild(mMessageText.get());
}

float GUI::messageFit()
{
    // A long line at full size would run off both sides of a narrow view:
    // such a message is set smaller, so that it spans at most 95% of it.
    if (mMessageFit < 0.0f)
    {
        osgText::Text* text = mMessageText->mText.get();
        const float size = text->getCharacterHeight();
        // Measures at full size by setting it briefly, then puts back the current size, which may
        // still be growing.
        text->setCharacterSize(kMessageSize);
        const osg::BoundingBox box = text->getBoundingBox();
        text->setCharacterSize(size);
        const float width = box.valid() ? box.xMax() - box.xMin() : 0.0f;
        const float room = 0.95f * static_cast<float>(mViewBounds[1] - mViewBounds[0]);
        // For example, a 3.0-wide line in a view with x bounds ±1 has room 1.9 and is set at 1.9/3
        // ≈ 0.63 of full size; an empty text has width 0 and keeps 1.
        mMessageFit = width > room ? room / width : 1.0f;
    }
    return mMessageFit;
}

std::string GUI::getMessage() const
{
    return mMessageText->mText->getText().createUTF8EncodedString();
}

void GUI::updateMessage()
{
    if (mMessageTime_ms < 1)
        return;
    // Grows 8 ms for each ms of frame time, so it reaches full size in 125 ms.
    if (mMessageGrow_ms <= 999)
        mMessageGrow_ms += 8 * gFrameTime_ms;
    // The growth factor s runs from 0 to 1.
    const float s = mMessageGrow_ms < 1000 ? mMessageGrow_ms / 1000.0f : 1.0f;
    mMessageText->mText->setCharacterSize(kMessageSize * messageFit() * s);
    mMessageTime_ms -= gFrameTime_ms;
    const float t = mMessageTime_ms / 1000.0f;
    // Alpha stays at 1 until the last second, then follows the remaining time down to 0.
    const float fade = t < 1.0f ? t : 1.0f;
    // The second colour and the outline also wait for the text to grow.
    const float grownFade = s < fade ? s : fade;
    mMessageText->setColor(osg::Vec4f(1.0f, 1.0f, 1.0f, fade), osg::Vec4f(0.4f, 0.4f, 0.6f, grownFade));
    osg::Vec4f backdrop = gWidgetBackdropColor;
    backdrop.a() *= grownFade;
    mMessageText->mText->setBackdropColor(backdrop);
    if (mMessageTime_ms < 1)
        mDecorations->removeChild(mMessageText.get());
}

void GUI::setLevelAndGameTime(double levelSeconds, double gameSeconds)
{
    // A negative time blanks that line.
    mLevelTimeText->setText(levelSeconds >= 0.0 ? printTime(levelSeconds, 0) + " level" : std::string());
    mGameTimeText->setText(gameSeconds >= 0.0 ? printTime(gameSeconds, 0) + " game" : std::string());
}

void GUI::setFPS(float fps)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.1f FPS", static_cast<double>(fps + 0.05f));
    mFPSText->setText(buffer);
}

void GUI::showFPS(bool on)
{
    mFPSNode->setNodeMask(on ? kWidgetDrawnMask : 0);
}

bool GUI::wantsGlow() const
{
    // Glow is wanted while any selectable widget has the glow bit in its node mask; decorations
    // are not checked.
    for (unsigned int i = 0; i < mSelectables->getNumChildren(); ++i)
        if (mSelectables->getChild(i)->getNodeMask() & kWidgetGlowMask)
            return true;
    return false;
}

void GUI::draw()
{
    mView->setClearMask(mClearMask);
    mView->cullAndDraw(wantsGlow());
}

void GUI::releaseGLObjects()
{
    if (mView)
        mView->releaseGLObjects();
}

void GUI::setViewport(int x, int y, int width, int height)
{
    // A minimised window can report no size; a projection of it would be
    // made of infinities, so the last good one stays.
    if (width < 1 || height < 1)
    {
        std::cout << "GUI::setViewport - ignoring viewport " << width << "x" << height << std::endl;
        return;
    }
    mViewport[0] = x;
    mViewport[1] = y;
    mViewport[2] = width;
    mViewport[3] = height;
    mView->setViewport(x, y, width, height);
    const double aspect = static_cast<double>(width) / height;
    // The shorter side spans -1..1: at 1600x900, an aspect of 1.78 gives x bounds of ±1.78, and at
    // 900x1600 the z bounds are ±1.78.
    if (aspect >= 1.0)
    {
        mViewBounds[0] = -aspect;
        mViewBounds[1] = aspect;
        mViewBounds[2] = -1.0;
        mViewBounds[3] = 1.0;
    }
    else
    {
        mViewBounds[0] = -1.0;
        mViewBounds[1] = 1.0;
        mViewBounds[2] = -1.0 / aspect;
        mViewBounds[3] = 1.0 / aspect;
    }
    // Extents of 0.05 × bounds at the near plane 0.1 grow to exactly the bounds at the menu plane
    // 2 units away, so widget coordinates match mViewBounds.
    mView->setProjectionMatrix(osg::Matrixf::frustum(0.05 * mViewBounds[0], 0.05 * mViewBounds[1],
                                                     0.05 * mViewBounds[2], 0.05 * mViewBounds[3], 0.1, 503.0));
    // The fade box is resized only while it is still on screen.
    if (mRoot->containsNode(mFadeBox.get()))
        mFadeBox->set(mViewBounds[0], mViewBounds[1], mViewBounds[2], mViewBounds[3]);
    // A new width can change how much a message must shrink.
    mMessageFit = -1.0f;
    setCornerPositions();
}

void GUI::setCornerPositions()
{
    const float l = mViewBounds[0], r = mViewBounds[1], b = mViewBounds[2], t = mViewBounds[3];
    // Corner texts sit 0.01 in from their edges, and the two time lines stack 0.04 apart below the
    // FPS line.
    mLaunchingText->setPosition(osg::Vec3f(l + 0.05f, 0.0f, b + 0.05f));
    mFPSText->setPosition(osg::Vec3f(r - 0.01f, 0.0f, t - 0.01f));
    mLevelTimeText->setPosition(osg::Vec3f(r - 0.01f, 0.0f, t - 0.05f));
    mGameTimeText->setPosition(osg::Vec3f(r - 0.01f, 0.0f, t - 0.09f));
    mVersionText->setPosition(osg::Vec3f(r - 0.01f, 0.0f, b + 0.01f));
}
