// The GUI as the application state: modes with their cursor, grab and
// pause, the screen stack with its sounds, the title card, messages, the
// end-of-game delay and the viewport.
#include "GuiTestSupport.h"

#include <cmath>

#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/Score.h"
#include "gui/ShadeBox.h"
#include "gui/TextInput.h"
#include "gui/TextWidget.h"
#include "player/PlayerState.h"
#include "world/WorldTestSupport.h"

namespace
{
// Each test starts from a fresh one-player game that counts as loaded and is not over, with a GUI
// built on top of it and opening in mode 0 on the title screen.
class GuiModesTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The game and its flags are set before startGUI, so the GUI is built over a running game
        // that is neither a deathmatch nor a tutorial.
        freshGame(1);
        gLoadingFinished = true;
        gGame->mDeathmatch = false;
        gGame->mTutorial = false;
        gGame->mGameOver = false;
        startGUI();
        // Drops the sounds played while the GUI was built, so each test's takeSounds sees only its
        // own.
        takeSounds();
    }

    void TearDown() override
    {
        // gLoadingFinished is raised here rather than in MenuTest, so it is lowered again before
        // the base teardown.
        gLoadingFinished = false;
        MenuTest::TearDown();
    }

    // SDL_QUERY reads the cursor state without changing it.
    bool cursorShown() const { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
    // The grab flag is read from the hidden window that MenuTest::SetUp created.
    bool grabbed() const { return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MOUSE_GRABBED) != 0; }
    bool relative() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }
    // The title card fades by the alpha of its text colour.
    float titleAlpha() const { return mGUI->mTitleText->mText->getColor().a(); }
    // A node counts as on screen when it sits under the GUI's decorations group.
    bool decorated(osg::Node* n) const { return mGUI->mDecorations->containsNode(n); }
    std::string text(osgText::Text* t) const { return t->getText().createUTF8EncodedString(); }
};
} // namespace

TEST_F(GuiModesTest, EachModeSetsCursorGrabPauseAndScreen)
{
    EXPECT_EQ(0, mGUI->mMode);
    EXPECT_EQ(GUI::SCREEN_TITLE, mGUI->getTopScreen());

    // Mode 3 leads to SCREEN_PLAY with the cursor hidden, the mouse grabbed and relative, sound
    // running and a zero clear mask.
    mGUI->setMode(3);
    EXPECT_FALSE(cursorShown());
    EXPECT_TRUE(grabbed());
    EXPECT_TRUE(relative());
    EXPECT_FALSE(mSound->mPaused);
    EXPECT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());
    EXPECT_EQ(0u, mGUI->mClearMask);  // the game shows beneath

    // Mode 4 leaves the pause screen alone on the stack, pauses sound, shows the overlay box and
    // hides the backdrop.
    mGUI->setMode(4);
    EXPECT_TRUE(cursorShown());
    EXPECT_FALSE(grabbed());
    EXPECT_FALSE(relative());
    EXPECT_TRUE(mSound->mPaused);
    EXPECT_EQ(GUI::SCREEN_PAUSE, mGUI->getTopScreen());
    EXPECT_EQ(1u, mGUI->mScreenStack.size());
    EXPECT_NE(0u, mGUI->mOverlayBox->getNodeMask());
    EXPECT_EQ(0u, mGUI->mBackdrop->getNodeMask());

    // Leaving the pause screen plays on.
    mGUI->popScreen();
    EXPECT_EQ(3, mGUI->mMode);
    EXPECT_FALSE(mSound->mPaused);
    EXPECT_FALSE(cursorShown());

    // Mode 2 frees the mouse, shows the backdrop and sets a nonzero clear mask.
    mGUI->setMode(2);
    EXPECT_TRUE(cursorShown());
    EXPECT_FALSE(grabbed());
    EXPECT_FALSE(relative());
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_EQ(0x4100u, mGUI->mClearMask);
    EXPECT_NE(0u, mGUI->mBackdrop->getNodeMask());

    // Mode 1 shows the goodbye text.
    mGUI->setMode(1);
    EXPECT_EQ(GUI::SCREEN_GOODBYE, mGUI->getTopScreen());
    EXPECT_TRUE(decorated(mGUI->mGoodbyeText.get()));

    // Mode 7 is stored, but the goodbye screen stays on top.
    mGUI->setMode(7);
    EXPECT_EQ(7, mGUI->mMode);
    EXPECT_EQ(GUI::SCREEN_GOODBYE, mGUI->getTopScreen());
}

TEST_F(GuiModesTest, TheStackRemembersSelectionsAndSoundsItsChanges)
{
    // The menu music is set to the single entry "none", and mode 2 must hand exactly that list to
    // the sound manager.
    mSound->mTracks.clear();
    gAsset->mMusic["menu"] = {"none"};
    mGUI->setMode(2);
    EXPECT_EQ((std::vector<std::string>{"none"}), mSound->mTracks);
    EXPECT_EQ(1u, mGUI->mScreenStack.size());
    // Without a saved game the menu opens on "New game".
    EXPECT_EQ(mGUI->mNewGameButton.get(), mGUI->getSelectedWidget());
    EXPECT_EQ((std::vector<std::string>{"widget_select", "screen_push"}), takeSounds());

    // Selecting with false plays no sound. The push then stores the selected settings button in
    // the lower stack entry and plays at kMenuVolume.
    mGUI->selectWidget(mGUI->mSettingsButton.get(), false);
    mGUI->pushScreen(GUI::SCREEN_SETTINGS);
    ASSERT_EQ(2u, mGUI->mScreenStack.size());
    EXPECT_EQ(mGUI->mSettingsButton.get(), mGUI->mScreenStack[0].remembered);
    EXPECT_EQ(kMenuVolume, lastSound().volume);
    EXPECT_EQ((std::vector<std::string>{"screen_push"}), takeSounds());

    // Popping restores the remembered selection. The sounds show a select, the pop, and another
    // select.
    mGUI->popScreen();
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_EQ(mGUI->mSettingsButton.get(), mGUI->getSelectedWidget());
    EXPECT_EQ((std::vector<std::string>{"widget_select", "screen_pop", "widget_select"}), takeSounds());

    // One entry left: Escape on the main menu stays there.
    mGUI->popScreen();
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_TRUE(takeSounds().empty());

    // Pushing the main menu again starts afresh.
    mGUI->pushScreen(GUI::SCREEN_SETTINGS);
    // The stack is cut back to one entry instead of growing to three.
    mGUI->pushScreen(GUI::SCREEN_MAIN_MENU);
    EXPECT_EQ(1u, mGUI->mScreenStack.size());
    // gAsset outlives the test, so the music entry set above is removed.
    gAsset->mMusic.clear();
}

TEST_F(GuiModesTest, TheTitleCardFadesInAndOutThenLaunches)
{
    // 1 s blank, 1 s fading in, 2 s full, 1 s fading out.
    frames(50, 20);
    // At 20 ms a frame, 50 frames make the 1000 ms blank.
    EXPECT_NEAR(0.0f, titleAlpha(), 1e-6f);
    frames(25, 20);
    // Twenty-five more frames are 500 ms into the 1000 ms fade-in, so the alpha is 0.5.
    EXPECT_NEAR(0.5f, titleAlpha(), 1e-3f);
    frames(25, 20);
    EXPECT_NEAR(1.0f, titleAlpha(), 1e-3f);
    frames(100, 20);
    // A hundred frames cover the 2000 ms at full alpha.
    EXPECT_NEAR(1.0f, titleAlpha(), 1e-3f);
    frames(25, 20);
    // Halfway through the fade-out the card is still shown. The next 500 ms end it and bring in
    // the launching text.
    EXPECT_NEAR(0.5f, titleAlpha(), 1e-3f);
    EXPECT_TRUE(decorated(mGUI->mTitleText.get()));
    frames(25, 20);
    EXPECT_FALSE(decorated(mGUI->mTitleText.get()));
    EXPECT_TRUE(decorated(mGUI->mLaunchingText.get()));

    std::vector<std::string> seen;
    // From 125 ms on, each 500 ms adds a dot. After five dots the text drops back to plain
    // "Launching", giving a cycle of six texts.
    frame(125);
    seen.push_back(text(mGUI->mLaunchingText->mText.get()));
    for (int i = 0; i < 6; ++i)
    {
        frames(4, 125);  // half a second
        seen.push_back(text(mGUI->mLaunchingText->mText.get()));
    }
    EXPECT_EQ((std::vector<std::string>{"Launching .", "Launching . .", "Launching . . .", "Launching . . . .",
                                        "Launching . . . . .", "Launching", "Launching ."}),
              seen);

    // Loading done: the menu replaces the card at once.
    mGUI->setMode(2);
    EXPECT_FALSE(decorated(mGUI->mLaunchingText.get()));
}

TEST_F(GuiModesTest, MessagesGrowFadeAndWaitOffThePlayScreen)
{
    mGUI->setMode(3);
    mGUI->message("Canyon");
    EXPECT_EQ("Canyon", mGUI->getMessage());
    ASSERT_TRUE(decorated(mGUI->mMessageText.get()));
    // The height grows over the first 125 ms: five frames of 25 ms reach the full 0.08.
    frames(5, 25);  // 125 ms
    EXPECT_NEAR(0.08f, mGUI->mMessageText->mText->getCharacterHeight(), 1e-6f);

    // A second message restarts both clocks.
    frames(100, 25);
    // After 2500 ms the first message is replaced.
    mGUI->message("Again");
    frame(25);
    // One 25 ms frame into the new message the height is 0.08 × 25 / 125 = 0.016, so the growth
    // restarted with it.
    EXPECT_NEAR(0.016f, mGUI->mMessageText->mText->getCharacterHeight(), 1e-6f);
    frames(159, 25);  // 4000 ms after the start: the last second begins
    EXPECT_NEAR(1.0f, mGUI->mMessageText->mText->getColorGradientTopLeft().a(), 1e-3f);
    frames(20, 25);
    // Halfway through the final 1000 ms the alpha is 0.5, which makes 5000 ms in all.
    EXPECT_NEAR(0.5f, mGUI->mMessageText->mText->getColorGradientTopLeft().a(), 1e-3f);

    // Paused, it neither counts down nor shows; back in play it returns.
    mGUI->setMode(4);
    // At 4500 ms, 500 ms remain. Mode 4 hides the message, and mMessageTime_ms holds still through
    // 2500 ms of frames.
    EXPECT_FALSE(decorated(mGUI->mMessageText.get()));
    const int left = mGUI->mMessageTime_ms;
    frames(100, 25);
    EXPECT_EQ(left, mGUI->mMessageTime_ms);
    mGUI->setMode(3);
    EXPECT_TRUE(decorated(mGUI->mMessageText.get()));
    // Once play resumes, the remaining 500 ms (20 frames) end the message.
    frames(20, 25);
    EXPECT_FALSE(decorated(mGUI->mMessageText.get()));

    // An empty message clears the text and takes it off screen at once.
    mGUI->message("");
    EXPECT_EQ("", mGUI->getMessage());
    EXPECT_FALSE(decorated(mGUI->mMessageText.get()));
}

TEST_F(GuiModesTest, ALongMessageIsSetSmallerToFitANarrowView)
{
    // At 1280×1024 the shorter side is two units, so the view is 2.5 units wide. The long message
    // must shrink below 0.08 to fit within 95% of that width.
    mGUI->setViewport(0, 0, 1280, 1024);
    mGUI->setMode(3);
    mGUI->message("Three pilots wait in these caves. Land beside each one to take him aboard, then find the exit.");
    frames(5, 25);
    const float height = mGUI->mMessageText->mText->getCharacterHeight();
    const osg::BoundingBox box = mGUI->mMessageText->mText->getBoundingBox();
    EXPECT_LT(height, 0.08f);
    EXPECT_LE(box.xMax() - box.xMin(), 0.95f * 2.5f + 1e-3f);
    // A short one keeps the full size, also after the view changed.
    mGUI->setViewport(0, 0, 1920, 1080);
    mGUI->message("Go");
    frames(5, 25);
    EXPECT_NEAR(0.08f, mGUI->mMessageText->mText->getCharacterHeight(), 1e-6f);
}

TEST_F(GuiModesTest, TheEndScreenComesTwoSecondsIntoModeFive)
{
    mGUI->setMode(3);
    mGUI->setMode(5);
    // Mode 5 arms a 2000 ms delay. 124 frames of 16 ms make 1984 ms, which is still play; the
    // 125th frame reaches 2000 ms.
    EXPECT_EQ(2000, mGUI->mEndScreenDelay_ms);
    frames(124, 16);
    EXPECT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());
    frame(16);
    EXPECT_EQ(GUI::SCREEN_END_OF_GAME, mGUI->getTopScreen());
    EXPECT_TRUE(cursorShown());
    EXPECT_FALSE(relative());
    // Out of ships: no high score, "Again" and "Menu" over the game.
    EXPECT_EQ(GUI::kNoHighScore, mGUI->mHighScoreCandidate);
    EXPECT_EQ(2u, mGUI->mSelectables->getNumChildren());
    EXPECT_EQ(mGUI->mAgainButton.get(), mGUI->getSelectedWidget());
    EXPECT_NE(0u, mGUI->mOverlayBox->getNodeMask());

    // The tutorial has an end screen of its own.
    gGame->mTutorial = true;
    // Play is entered again so that mode 5 re-arms its delay with the tutorial flag set.
    mGUI->setMode(3);
    mGUI->setMode(5);
    // 126 frames of 16 ms, that is 2016 ms, pass the delay.
    frames(126, 16);
    EXPECT_EQ(GUI::SCREEN_END_OF_TUTORIAL, mGUI->getTopScreen());
    gGame->mTutorial = false;
}

TEST_F(GuiModesTest, ACompletedGameOffersItsHighScoreForANameAndStoresIt)
{
    // 700001 beats the 700000 default row of the solo difficulty-2 table. It places seventh and
    // pushes the 550000 row out.
    gGame->mGameOver = true;
    gGame->mNumPlayers = 1;
    gGame->mDifficulty = 2;
    gGame->getUberView(0)->getPlayerState()->mTotalScore = 700001;
    mGUI->setMode(3);
    mGUI->setMode(5);
    // 130 frames, that is 2080 ms, pass the end-screen delay.
    frames(130, 16);
    ASSERT_EQ(GUI::SCREEN_END_OF_GAME, mGUI->getTopScreen());
    EXPECT_EQ(700001, mGUI->mHighScoreCandidate);
    EXPECT_TRUE(mGUI->mEnteringName);
    EXPECT_EQ(mGUI->mNameInput.get(), mGUI->getSelectedWidget());
    EXPECT_EQ("You got a high score! Enter your name.", text(mGUI->mHighScoreText->mText.get()));

    // Every other event is the name's, Escape included.
    mGUI->mNameInput->setText("");
    for (const char* c : {"A", "n", "n"})
    {
        SDL_Event e = textEvent(c);
        EXPECT_TRUE(mGUI->processEvent(e));
    }
    // Escape is consumed as well and leaves the end screen in place.
    SDL_Event escape = keyEvent(SDLK_ESCAPE);
    EXPECT_TRUE(mGUI->processEvent(escape));
    EXPECT_EQ(GUI::SCREEN_END_OF_GAME, mGUI->getTopScreen());
    // Keypad Enter submits the name.
    SDL_Event enter = keyEvent(SDLK_KP_ENTER);
    EXPECT_TRUE(mGUI->processEvent(enter));

    EXPECT_FALSE(mGUI->mEnteringName);
    EXPECT_EQ(GUI::kNoHighScore, mGUI->mHighScoreCandidate);
    std::vector<GUI::score_t> rows;
    mGUI->getHighScores(rows, 0, 2);
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("Ann", rows[6].name);
    EXPECT_EQ("flybot", rows[9].name);
    // The 550000 row has left table (0, 2), while table (1, 2) keeps its default lowest score.
    EXPECT_EQ(600000, mGUI->getLowestHighScore(0, 2));
    EXPECT_EQ(550000, mGUI->getLowestHighScore(1, 2));
    // The menu shows the table the score went into; the screen now only leads there.
    EXPECT_EQ(0, mGUI->mHighScoreModeChoice->getValue());
    EXPECT_EQ(2, mGUI->mHighScoreDifficultyChoice->getValue());
    EXPECT_EQ("Ann", text(mGUI->mScores[6]->mNameText.get()));
    ASSERT_EQ(1u, mGUI->mSelectables->getNumChildren());
    EXPECT_EQ(mGUI->mMenuButton.get(), mGUI->getSelectedWidget());
    EXPECT_FALSE(SDL_IsTextInputActive());

    // The pilot names on the slots screen still take letters afterwards.
    mGUI->mMenuButton->doCallback();
    // After the name entry stopped text input, the slots screen starts it again.
    mGUI->pushScreen(GUI::SCREEN_SLOTS);
    EXPECT_TRUE(SDL_IsTextInputActive());
    mGUI->selectWidget(mGUI->mSlotInputs[0].get(), false);
    mGUI->mSlotInputs[0]->setText("Bo");
    SDL_Event letter = textEvent("b");
    EXPECT_TRUE(mGUI->processEvent(letter));
    EXPECT_EQ("Bob", mGUI->mSlotInputs[0]->getText());
    gGame->mGameOver = false;
}

TEST_F(GuiModesTest, TheViewportKeepsTheShorterSideAtTwoUnits)
{
    // At 1600×800 the height is the shorter side, so bounds 2 and 3 span −1..1 and bounds 0 and 1
    // span −2..2.
    mGUI->setViewport(0, 0, 1600, 800);
    EXPECT_DOUBLE_EQ(-2.0, mGUI->mViewBounds[0]);
    EXPECT_DOUBLE_EQ(2.0, mGUI->mViewBounds[1]);
    EXPECT_DOUBLE_EQ(-1.0, mGUI->mViewBounds[2]);
    EXPECT_DOUBLE_EQ(1.0, mGUI->mViewBounds[3]);
    // The corner texts follow the bounds: the frame rate sits 0.01 inside the right edge and the
    // level time 0.05 below the top.
    EXPECT_NEAR(1.99f, mGUI->mFPSText->getPosition().x(), 1e-6f);
    EXPECT_NEAR(0.95f, mGUI->mLevelTimeText->getPosition().z(), 1e-6f);

    // At 500×1000 the roles swap: the view is two units wide and four high.
    mGUI->setViewport(0, 0, 500, 1000);
    EXPECT_DOUBLE_EQ(-1.0, mGUI->mViewBounds[0]);
    EXPECT_DOUBLE_EQ(1.0, mGUI->mViewBounds[1]);
    EXPECT_DOUBLE_EQ(-2.0, mGUI->mViewBounds[2]);
    EXPECT_DOUBLE_EQ(2.0, mGUI->mViewBounds[3]);
    // The launching text sits 0.05 inside the lower-left corner.
    EXPECT_NEAR(-0.95f, mGUI->mLaunchingText->mPosition.x(), 1e-6f);
    EXPECT_NEAR(-1.95f, mGUI->mLaunchingText->mPosition.z(), 1e-6f);

    // A minimised window reports no size: the last bounds stay finite.
    mGUI->setViewport(0, 0, 500, 0);
    // Neither zero-sized call changes the bounds, and the stored width stays 500.
    mGUI->setViewport(0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(2.0, mGUI->mViewBounds[3]);
    EXPECT_EQ(500, mGUI->mViewport[2]);
}

TEST_F(GuiModesTest, CornerTextsShowFrameRateAndClocks)
{
    // 59.96 is printed with one decimal, which rounds to 60.0.
    mGUI->setFPS(59.96f);
    EXPECT_EQ("60.0 FPS", text(mGUI->mFPSText.get()));
    mGUI->showFPS(true);
    // Showing sets a nonzero node mask and hiding sets it to zero.
    EXPECT_EQ(0x10000000u, mGUI->mFPSNode->getNodeMask());
    mGUI->showFPS(false);
    EXPECT_EQ(0u, mGUI->mFPSNode->getNodeMask());

    // 65 s shows as minutes and seconds, 1:05. 3725 s is 1 h 2 min 5 s, so it shows as 1:02:05.
    mGUI->setLevelAndGameTime(65.0, 3725.0);
    EXPECT_EQ("1:05 level", text(mGUI->mLevelTimeText.get()));
    EXPECT_EQ("1:02:05 game", text(mGUI->mGameTimeText.get()));
    // A negative level time empties the level text.
    mGUI->setLevelAndGameTime(-1.0, 2.0);
    EXPECT_EQ("", text(mGUI->mLevelTimeText.get()));
    // Entering the main menu empties both.
    mGUI->setMode(2);
    EXPECT_EQ("", text(mGUI->mGameTimeText.get()));
}
