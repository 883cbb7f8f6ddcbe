// The screen stack and the layout of the screens: what each screen shows,
// where, and which of its widgets can be selected.
#include "gui/GUI.h"

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Events.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/ControlInput.h"
#include "gui/Score.h"
#include "gui/ShadeBox.h"
#include "gui/TextInput.h"
#include "gui/TextWidget.h"
#include "player/PlayerState.h"
#include "render/UberView.h"

namespace
{
// Listed in the order of the difficulty choice's values, so choice value 1 is the second name.
const char* const kDifficultyNames[4] = {"Only Human", "Rocketeer", "Foolhardy", "Galaxy of Blood"};

Button* makeButton(const char* label, Widget::Callback callback, void* data = nullptr)
{
    Button* b = new Button(label);
    b->mCallback = callback;
    b->mCallbackData = data;
    return b;
}

void setAlignment(Button* b, osgText::Text::AlignmentType alignment)
{
    b->mText->setAlignment(alignment);
}

// These screens start a new stack. Pushing any other screen stacks it above the current one, so
// Back returns there.
bool clearsStack(GUI::screen_t s)
{
    return s == GUI::SCREEN_TITLE || s == GUI::SCREEN_MAIN_MENU || s == GUI::SCREEN_PLAY || s == GUI::SCREEN_PAUSE ||
           s == GUI::SCREEN_END_OF_GAME || s == GUI::SCREEN_END_OF_TUTORIAL;
}
} // namespace

void slotMenuCb(Widget*, void*)
{
    gGUI->pushScreen(GUI::SCREEN_SLOTS);
}

void newGameCb(Widget*, void*)
{
    gGUI->pushScreen(GUI::SCREEN_NEW_GAME);
}

void settingsCb(Widget*, void*)
{
    gGUI->pushScreen(GUI::SCREEN_SETTINGS);
}

void widescreenSettingsCb(Widget*, void*)
{
    gGUI->pushScreen(GUI::SCREEN_WIDESCREEN);
}

void controlsCb(Widget*, void*)
{
    gGUI->pushScreen(GUI::SCREEN_CONTROLS);
}

void OKCb(Widget*, void*)
{
    gGUI->OK();
}

void cancelCb(Widget*, void*)
{
    gGUI->Cancel();
}

void GUI::buildScreens()
{
    // These buttons are shared by several screens. Each layout sets the position again each time
    // it is shown, and where needed the alignment and text.
    mBackButton = makeButton("Back", cancelCb);
    mCancelButton = makeButton("Cancel", cancelCb);
    mOKButton = makeButton("OK", OKCb);
    mDefaultsButton1 = makeButton("Defaults 1", defaultsCb);
    mDefaultsButton2 = makeButton("Defaults 2", defaults2Cb);
    mSettingsButton = makeButton("Settings", settingsCb);
    mControlsButton = makeButton("Controls", controlsCb);
    mChangeSlotButton = makeButton("Change saved game slot", slotMenuCb);

    // Main menu.
    mTitleModel = new osg::MatrixTransform(osg::Matrix::translate(0.0f, 0.0f, 0.6f));
    if (gAsset)
        mTitleModel->addChild(gAsset->getModel("title"));
    mResumeButton = makeButton("Resume game", restoreSavedGameCb);
    mResumeText = new TextWidget("");
    mResumeText->mText->setCharacterSize(0.04f);
    mNewGameButton = makeButton("New game", newGameCb);
    mTutorialButton = makeButton("Tutorial", startTutorialCb);
    mExitButton = makeButton("Exit game", exitCb);
    mHighScoreModeChoice = new Choice;
    mHighScoreModeChoice->addString("Solo");
    mHighScoreModeChoice->addString("Cooperative");
    mHighScoreDifficultyChoice = new Choice;
    for (const char* name : kDifficultyNames)
        mHighScoreDifficultyChoice->addString(name);
    // Both high-score choices call highScoreCb when changed. The difficulty starts on its second
    // entry.
    for (Choice* c : {mHighScoreModeChoice.get(), mHighScoreDifficultyChoice.get()})
    {
        c->setCharacterSize(0.048);
        c->mCallback = highScoreCb;
    }
    mHighScoreModeChoice->setValue(0);
    mHighScoreDifficultyChoice->setValue(1);
    for (auto& row : mScores)
        row = new Score;

    // Pause and the ends of games.
    mPausedText = new TextWidget("Game paused");
    mPausedText->mText->setAlignment(osgText::Text::CENTER_BASE_LINE);
    mPauseResumeButton = makeButton("Resume game", resumeCb);
    mAbortButton = makeButton("Abort game", abortCb);
    mHighScoreText = new TextWidget("");
    mHighScoreText->mText->setAlignment(osgText::Text::CENTER_BASE_LINE);
    mNameInput = new TextInput(16);
    mAgainButton = makeButton("Again", restoreSavedGameCb);
    mMenuButton = makeButton("Menu", mainMenuCb);
    mTutorialAgainButton = makeButton("Do tutorial again", restartTutorialCb);
    // Centred because these buttons sit on the centre line of their screens.
    for (Button* b : {mPauseResumeButton.get(), mAbortButton.get(), mAgainButton.get(), mMenuButton.get(),
                      mTutorialAgainButton.get()})
        setAlignment(b, osgText::Text::CENTER_BASE_LINE);

    // The bindings of the configuration screens: two per logical input.
    for (auto& input : mControlInputs)
    {
        input = new ControlInput;
        input->mCallback = controlInputCb;
    }
    buildNewGameScreen();
    buildControlsScreens();
    buildSettingsScreens();
}

GUI::screen_t GUI::getTopScreen() const
{
    return mScreenStack.empty() ? SCREEN_NONE : mScreenStack.back().screen;
}

void GUI::pushScreen(screen_t screen)
{
    if (clearsStack(screen))
        mScreenStack.clear();
    if (screen == SCREEN_MAIN_MENU && gSoundManager && gAsset)
        gSoundManager->startMusic(gAsset->getMusic("menu"));
    // The old top screen keeps its selected widget before initScreen clears the selectables, so
    // popScreen can select it again.
    if (!mScreenStack.empty())
        mScreenStack.back().remembered = getSelectedWidget();
    initScreen(screen, true);
    // The new entry stores whatever initScreen selected. That widget is replaced by the current
    // selection when another screen is pushed above this one.
    mScreenStack.push_back({screen, getSelectedWidget()});
    if (screen != SCREEN_NONE && screen != SCREEN_TITLE && screen != SCREEN_PLAY)
        playMenuSound("screen_push");
}

void GUI::popScreen()
{
    const screen_t top = getTopScreen();
    // Leaving the pause screen means playing on.
    if (top == SCREEN_PAUSE)
    {
        // The pause screen is left through resumeCb instead of through the stack, so no pop is
        // done here.
        resumeCb(nullptr, nullptr);
        return;
    }
    // A stack of one entry or none is left as is.
    if (mScreenStack.size() < 2)
        return;
    if (top == SCREEN_CONTROLS)
    {
        // Leaving the controls screen settles conflicting bindings, passes the map to a loaded
        // game and writes the data file, whether it was left by OK or Cancel.
        fixDeviceMapConflicts();
        if (gLoadingFinished && gGame)
            gGame->updateDeviceMap();
        writeData();
    }
    mScreenStack.pop_back();
    // Copied before initScreen, which is called with pushed false so that layoutSettings keeps the
    // values it saved when first entered.
    const ScreenEntry entry = mScreenStack.back();
    initScreen(entry.screen, false);
    playMenuSound("screen_pop");
    // The remembered widget is selected only if the re-laid-out screen still holds it. Otherwise
    // the selection made by initScreen stays.
    if (entry.remembered && indexOfSelectable(entry.remembered) >= 0)
        selectWidget(entry.remembered, true);
}

void GUI::addSelectable(Widget* widget, const osg::Vec3f& position)
{
    widget->setPosition(position);
    mSelectables->addChild(widget);
}

void GUI::addDecoration(Widget* widget, const osg::Vec3f& position)
{
    widget->setPosition(position);
    mDecorations->addChild(widget);
}

void GUI::initScreen(screen_t screen, bool pushed)
{
    // Highlights are switched off before the widgets are detached, so a widget shown again on a
    // later screen does not start highlighted.
    for (unsigned int i = 0; i < mSelectables->getNumChildren(); ++i)
        if (Widget* w = dynamic_cast<Widget*>(mSelectables->getChild(i)))
            w->setHighlight(false);
    mSelectables->removeChildren(0, mSelectables->getNumChildren());
    mDecorations->removeChildren(0, mDecorations->getNumChildren());
    for (WidgetFlare& flare : mFlares)
        flare.setScale(0.0f);
    // With mSelected at -1, the final next(true) picks the first enabled widget, unless the layout
    // selected one itself.
    mSelected = -1;
    mGrabbed = -1;

    // The backdrop and overlay masks depend on the screen and on mMode. When mMode is 1, the
    // backdrop mask stays as it was.
    if (screen == SCREEN_PLAY || screen == SCREEN_NONE)
    {
        mBackdrop->setNodeMask(0);
        mOverlayBox->setNodeMask(0);
        mRoot->removeChild(mFadeBox.get());
    }
    else if (mMode == 0 || mMode == 2)
    {
        mBackdrop->setNodeMask(~0u);
        mOverlayBox->setNodeMask(0);
    }
    else if (mMode >= 3 && mMode <= 5)
    {
        // Over a running or paused game: the game shows through the panel.
        mBackdrop->setNodeMask(0);
        mOverlayBox->setNodeMask(kWidgetDrawnMask);
        mRoot->removeChild(mFadeBox.get());
    }
    else if (mMode == 1)
    {
        mOverlayBox->setNodeMask(0);
    }

    // Settings and controls opened from the pause screen keep the game
    // visible beneath, so they leave the clear mask as it is.
    if (screen == SCREEN_TITLE || screen == SCREEN_GOODBYE || screen == SCREEN_MAIN_MENU || screen == SCREEN_SLOTS ||
        screen == SCREEN_NEW_GAME)
        mClearMask = 0x4100;
    else if (screen >= SCREEN_PLAY && screen <= SCREEN_END_OF_TUTORIAL)
        mClearMask = 0;

    switch (screen)
    {
    case SCREEN_TITLE:
        layoutTitleCard();
        break;
    case SCREEN_GOODBYE:
        addDecoration(mGoodbyeText.get(), osg::Vec3f());
        break;
    case SCREEN_MAIN_MENU:
        layoutMainMenu();
        break;
    case SCREEN_STATISTICS:
        layoutStatistics();
        break;
    case SCREEN_SLOTS:
        layoutSlots();
        break;
    case SCREEN_NEW_GAME:
        layoutNewGame();
        break;
    case SCREEN_SETTINGS:
        layoutSettings(pushed);
        break;
    case SCREEN_WIDESCREEN:
        layoutWidescreen();
        break;
    case SCREEN_CONTROLS:
        layoutControls();
        break;
    case SCREEN_KEYBOARD:
        layoutKeyboard();
        break;
    case SCREEN_CONTROLLER:
        layoutController();
        break;
    case SCREEN_PLAY:
        // During play, the message text is shown only while its time is at least one millisecond.
        if (mMessageTime_ms >= 1)
            mDecorations->addChild(mMessageText.get());
        break;
    case SCREEN_PAUSE:
        layoutPause();
        break;
    case SCREEN_END_OF_GAME:
        layoutEndOfGame();
        break;
    case SCREEN_END_OF_TUTORIAL:
        layoutEndOfTutorial();
        break;
    default:
        break;
    }

    // Screens in these two ranges draw the overlay box behind mWidgets.
    if ((screen >= SCREEN_SETTINGS && screen <= SCREEN_CONTROLLER) ||
        (screen >= SCREEN_PAUSE && screen <= SCREEN_END_OF_TUTORIAL))
        mOverlayBox->set(mWidgets.get());

    if (mSelected < 0)
        next(true);
}

void GUI::layoutTitleCard()
{
    mTitleText->setColor(osg::Vec4f(1.0f, 1.0f, 1.0f, 0.0f));
    addDecoration(mTitleText.get(), osg::Vec3f());
    mMessageTime_ms = 5000;
    mFadeLevel = 1.1f;
}

void GUI::layoutMainMenu()
{
    setLevelAndGameTime(-1.0, -1.0);
    mDecorations->addChild(mTitleModel.get());
    mDecorations->addChild(mVersionText.get());

    const float x = -0.7f;
    float z = 0.2f;
    int numPlayers = 0;
    // Resume is enabled only when loading has finished and the game reports a saved game.
    const bool saved = gLoadingFinished && gGame && gGame->doesSavedGameExist(numPlayers);
    mResumeButton->mEnabled = saved;
    mResumeButton->updateAppearance();
    addSelectable(mResumeButton.get(), osg::Vec3f(x, 0.0f, z));
    if (saved)
    {
        mResumeText->mText->setText(getSavedGameDescription(0, -1));
        // With a saved game, Resume joins the key links: Up from Resume goes to Exit and Down from
        // Exit comes back to Resume, so the list wraps.
        mResumeButton->mUp = mExitButton.get();
        mResumeButton->mDown = mChangeSlotButton.get();
        mChangeSlotButton->mUp = mResumeButton.get();
        mExitButton->mDown = mResumeButton.get();
    }
    else
    {
        mResumeText->mText->setText("There is no saved game in this slot");
        // The disabled entry is skipped by the keys.
        mChangeSlotButton->mUp = mExitButton.get();
        mExitButton->mDown = mChangeSlotButton.get();
    }
    z -= 0.06f;
    addDecoration(mResumeText.get(), osg::Vec3f(x, 0.0f, z));
    // Below the description, clear of its last line.
    z -= mResumeText->getHeight() + 0.07f;
    setAlignment(mChangeSlotButton.get(), osgText::Text::LEFT_BASE_LINE);
    addSelectable(mChangeSlotButton.get(), osg::Vec3f(x, 0.0f, z));
    z -= 0.16f;
    addSelectable(mNewGameButton.get(), osg::Vec3f(x, 0.0f, z));
    z -= 0.12f;
    addSelectable(mTutorialButton.get(), osg::Vec3f(x, 0.0f, z));
    // Settings and Controls are shared with the pause screen, which centres them, so their
    // alignment is set on each layout.
    setAlignment(mSettingsButton.get(), osgText::Text::LEFT_BASE_LINE);
    setAlignment(mControlsButton.get(), osgText::Text::LEFT_BASE_LINE);
    z -= 0.12f;
    addSelectable(mSettingsButton.get(), osg::Vec3f(x, 0.0f, z));
    z -= 0.12f;
    addSelectable(mControlsButton.get(), osg::Vec3f(x, 0.0f, z));
    z -= 0.12f;
    addSelectable(mExitButton.get(), osg::Vec3f(x, 0.0f, z));

    addSelectable(mHighScoreModeChoice.get(), osg::Vec3f(0.3f, 0.0f, 0.21f));
    // A little right of the table's centre line, so that "Cooperative" in the
    // game's font stays clear of this choice's arrows.
    addSelectable(mHighScoreDifficultyChoice.get(), osg::Vec3f(0.67f, 0.0f, 0.21f));
    // Ten score rows, 0.08 apart, from z 0.12 down to -0.60.
    for (int i = 0; i < 10; ++i)
        addDecoration(mScores[i].get(), osg::Vec3f(0.5f, 0.0f, 0.12f - 0.08f * i));

    // Without a save, the disabled Resume cannot take the selection. New game is selected here
    // rather than the first enabled widget, which would be the slot button.
    if (!saved)
        selectWidget(mNewGameButton.get(), true);
}

void GUI::layoutPause()
{
    float z = 0.1f;
    addDecoration(mPausedText.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.16f;
    addSelectable(mPauseResumeButton.get(), osg::Vec3f(0.0f, 0.0f, z));
    setAlignment(mSettingsButton.get(), osgText::Text::CENTER_BASE_LINE);
    setAlignment(mControlsButton.get(), osgText::Text::CENTER_BASE_LINE);
    z -= 0.12f;
    addSelectable(mSettingsButton.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.12f;
    addSelectable(mControlsButton.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.12f;
    addSelectable(mAbortButton.get(), osg::Vec3f(0.0f, 0.0f, z));
}

void GUI::layoutEndOfGame()
{
    const bool game = gLoadingFinished && gGame;
    // The end menu stands where the HUD's statistics and bonus lines are;
    // only their headline stays above it.
    for (unsigned int i = 0; game && i < gGame->mNumPlayers && i < 4; ++i)
        if (UberView* view = gGame->getUberView(i))
            if (PlayerState* ps = view->getPlayerState())
                ps->hideLevelEndDetails();
    // Any player count other than one reads as cooperative, index 1, matching the Solo and
    // Cooperative order of the high-score choice. Without a game, both indices fall to 0.
    const int cooperative = game && gGame->mNumPlayers != 1 ? 1 : 0;
    const int difficulty = game ? gGame->mDifficulty : 0;
    // A score must be strictly above the lowest table entry; equalling it is not enough.
    if (mHighScoreCandidate > getLowestHighScore(cooperative, difficulty))
    {
        mHighScoreText->mText->setText(cooperative ? "Your team got a high score! Enter your name."
                                                   : "You got a high score! Enter your name.");
        addDecoration(mHighScoreText.get(), osg::Vec3f(0.0f, 0.0f, -0.2f));
        // The name field starts with the current slot's pilot name, and this path adds no Again or
        // Menu button.
        mNameInput->setText(getSlotName(-1));
        addSelectable(mNameInput.get(), osg::Vec3f(-0.42f, 0.0f, -0.32f));
        startTextInput();
        mEnteringName = true;
        return;
    }
    // Again is offered only for a game that is not completed; otherwise Menu takes the upper
    // position.
    if (game && !gGame->isGameCompleted())
    {
        addSelectable(mAgainButton.get(), osg::Vec3f(0.0f, 0.0f, -0.2f));
        addSelectable(mMenuButton.get(), osg::Vec3f(0.0f, 0.0f, -0.32f));
    }
    else
    {
        addSelectable(mMenuButton.get(), osg::Vec3f(0.0f, 0.0f, -0.2f));
    }
}

void GUI::layoutEndOfTutorial()
{
    addSelectable(mMenuButton.get(), osg::Vec3f(0.0f, 0.0f, -0.2f));
    addSelectable(mTutorialAgainButton.get(), osg::Vec3f(0.0f, 0.0f, -0.32f));
}

void GUI::OK()
{
    // Each screen commits its own values first, and screens without a case write the data file.
    // The pop comes last so that the commit sees the screen it belongs to.
    switch (getTopScreen())
    {
    case SCREEN_SETTINGS:
        okSettings();
        break;
    case SCREEN_SLOTS:
        okSlots();
        break;
    case SCREEN_KEYBOARD:
        writeBoardInputs();
        if (gLoadingFinished && gGame)
            gGame->positionControlsOverlays();
        break;
    case SCREEN_CONTROLLER:
        writeStickInputs();
        if (gLoadingFinished && gGame)
            gGame->positionControlsOverlays();
        break;
    default:
        writeData();
        break;
    }
    popScreen();
}

void GUI::Cancel()
{
    // Screens that keep a snapshot of their values put it back before the pop; the others are just
    // popped.
    switch (getTopScreen())
    {
    case SCREEN_SETTINGS:
        cancelSettings();
        break;
    case SCREEN_WIDESCREEN:
        cancelWidescreen();
        break;
    case SCREEN_SLOTS:
        cancelSlots();
        break;
    default:
        break;
    }
    popScreen();
}
