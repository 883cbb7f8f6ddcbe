// The screens outside the setting screens: what each shows, in selection
// order, and what each of its buttons does: title card, goodbye, main menu
// (with and without a saved game), play, pause, the end-of-game variants and
// the end of the tutorial.
#include "ScreensTestSupport.h"

#include "core/Events.h"
#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/Slider.h"
#include "gui/TextInput.h"
#include "gui/TextWidget.h"
#include "core/utility.h"
#include "player/PlayerState.h"
#include "render/UberView.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Texts = std::vector<std::string>;

// Writes a small playable tutorial level beside the three list levels before starting the GUI, so
// each test begins with a running GUI and a working Tutorial button.
class ScreenContentTest : public ScreensTest
{
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        mDir.write("tutorial.qvl", smallLevel());
        startGUI();
    }

    // The end-of-game screen over a game of `players` that was completed
    // or lost, with a score offered for the table.
    void endGame(unsigned int players, bool completed, int candidate)
    {
        gGame->mNumPlayers = players;
        gGame->mDifficulty = 1;
        // mGameOver carries the completed flag: the tests below show true gives only "Menu", and
        // false gives "Again" and "Menu".
        gGame->mGameOver = completed;
        mGUI->setMode(3);
        // The candidate score is set before the push, so the pushed screen can decide whether to
        // ask for a name; kNoHighScore offers none.
        mGUI->mHighScoreCandidate = candidate;
        mGUI->pushScreen(GUI::SCREEN_END_OF_GAME);
    }

    Texts firstDecorations(size_t n)
    {
        const Texts all = decorationTexts(mGUI.get());
        // n is clamped to the list's size, so asking for more entries than the screen has returns
        // them all without reading past the end.
        return Texts(all.begin(), all.begin() + std::min(n, all.size()));
    }
};
} // namespace

TEST_F(ScreenContentTest, TitleCardGoodbyeAndPlay)
{
    mGUI->pushScreen(GUI::SCREEN_TITLE);
    EXPECT_EQ(Texts{}, selectableTexts(mGUI.get()));
    EXPECT_EQ(Texts{"Marrowgate presents"}, decorationTexts(mGUI.get()));
    EXPECT_EQ(5000, mGUI->mMessageTime_ms);
    frames(400, 16);

    mGUI->setMode(1);
    EXPECT_EQ(GUI::SCREEN_GOODBYE, mGUI->getTopScreen());
    EXPECT_EQ(Texts{}, selectableTexts(mGUI.get()));
    EXPECT_EQ(Texts{"Goodbye"}, decorationTexts(mGUI.get()));

    mGUI->setMode(3);
    EXPECT_EQ(Texts{}, selectableTexts(mGUI.get()));
    EXPECT_EQ(Texts{}, decorationTexts(mGUI.get()));
    // The message is set before play is pushed; the play screen then shows it as its only
    // decoration.
    mGUI->message("Go");
    mGUI->pushScreen(GUI::SCREEN_PLAY);
    EXPECT_EQ(Texts{"Go"}, decorationTexts(mGUI.get()));
}

TEST_F(ScreenContentTest, TheMainMenuWithoutASavedGameOpensOnNewGame)
{
    open(GUI::SCREEN_MAIN_MENU);
    // Selection order runs down the button column, then the high-score table's mode and difficulty
    // choices; Resume is disabled because slot 0 is empty.
    EXPECT_EQ((Texts{"Resume game (off)", "Change saved game slot", "New game", "Tutorial", "Settings", "Controls",
                     "Exit game", "Solo", "Rocketeer"}),
              selectableTexts(mGUI.get()));
    // The title model, the version, the empty slot's description, then the table's rows from the
    // top; 13 decorations in all, ending with the lowest row "thumper 550,000".
    EXPECT_EQ((Texts{"<model>", "v1.1", "There is no saved game in this slot", "wild goose 1,000,000"}),
              firstDecorations(4));
    EXPECT_EQ(13u, decorationTexts(mGUI.get()).size());
    EXPECT_EQ("thumper 550,000", decorationTexts(mGUI.get()).back());
    EXPECT_EQ(mGUI->mNewGameButton.get(), selected());
    EXPECT_EQ((Texts{"Solo", "Cooperative"}), mGUI->mHighScoreModeChoice->mStrings);
    EXPECT_EQ((Texts{"Only Human", "Rocketeer", "Foolhardy", "Galaxy of Blood"}),
              mGUI->mHighScoreDifficultyChoice->mStrings);

    // The column: x -0.7, rows 0.12 apart below "New game".
    EXPECT_FLOAT_EQ(-0.7f, mGUI->mExitButton->mPosition.x());
    EXPECT_FLOAT_EQ(0.2f, mGUI->mResumeButton->mPosition.z());
    // Exit sits four rows of 0.12 below New game (Tutorial, Settings, Controls, Exit: 4 × 0.12 =
    // 0.48). Change slot sits a wider 0.16 above New game.
    EXPECT_NEAR(mGUI->mNewGameButton->mPosition.z() - 0.48f, mGUI->mExitButton->mPosition.z(), 1e-5);
    EXPECT_NEAR(mGUI->mChangeSlotButton->mPosition.z() - 0.16f, mGUI->mNewGameButton->mPosition.z(), 1e-5);

    // Up twice from "New game" skips the disabled entry and wraps to "Exit game".
    press(SDLK_UP);
    // Up once reaches Change slot; up again skips the disabled Resume and wraps to Exit game, and
    // down goes straight back to Change slot.
    EXPECT_EQ(mGUI->mChangeSlotButton.get(), selected());
    press(SDLK_UP);
    EXPECT_EQ(mGUI->mExitButton.get(), selected());
    press(SDLK_DOWN);
    EXPECT_EQ(mGUI->mChangeSlotButton.get(), selected());
}

TEST_F(ScreenContentTest, TheMainMenuWithASavedGameOpensOnResume)
{
    // A saved game in slot 0 enables Resume and makes it the first selection. Up from the top
    // wraps to Exit, and down steps through Resume to Change slot.
    mDir.write("savegame0.dat", "name {Ann}\ndate 2014 3 5 15 7\nlevel 0 {l1.qvl}\nnumplayers 1\ndifficulty 1\n");
    open(GUI::SCREEN_MAIN_MENU);
    EXPECT_TRUE(mGUI->mResumeButton->mEnabled);
    EXPECT_EQ(mGUI->mResumeButton.get(), selected());
    press(SDLK_UP);
    EXPECT_EQ(mGUI->mExitButton.get(), selected());
    press(SDLK_DOWN);
    EXPECT_EQ(mGUI->mResumeButton.get(), selected());
    press(SDLK_DOWN);
    EXPECT_EQ(mGUI->mChangeSlotButton.get(), selected());
}

TEST_F(ScreenContentTest, TheMainMenuButtonsOpenTheirScreensAndStartTheTutorial)
{
    // Each pair holds a button and the screen its callback pushes. A stack size of 2 shows the
    // screen goes over the main menu and does not replace it.
    const std::pair<Button*, GUI::screen_t> pushes[] = {{mGUI->mChangeSlotButton.get(), GUI::SCREEN_SLOTS},
                                                        {mGUI->mNewGameButton.get(), GUI::SCREEN_NEW_GAME},
                                                        {mGUI->mSettingsButton.get(), GUI::SCREEN_SETTINGS},
                                                        {mGUI->mControlsButton.get(), GUI::SCREEN_CONTROLS}};
    for (const auto& push : pushes)
    {
        // Reopening the main menu on each pass resets the stack to one screen.
        open(GUI::SCREEN_MAIN_MENU);
        push.first->doCallback();
        EXPECT_EQ(push.second, mGUI->getTopScreen()) << text(push.first->mText.get());
        EXPECT_EQ(2u, mGUI->mScreenStack.size());
    }

    open(GUI::SCREEN_MAIN_MENU);
    // Values other than the defaults show that the tutorial overrides them: one player, difficulty
    // 0, no deathmatch.
    gGame->mDifficulty = 3;
    gGame->mNumPlayers = 2;
    mGUI->mTutorialButton->doCallback();
    EXPECT_EQ(3, mGUI->getMode());
    EXPECT_TRUE(gGame->mTutorial);
    EXPECT_EQ(1u, gGame->mNumPlayers);
    EXPECT_EQ(0, gGame->mDifficulty);
    EXPECT_FALSE(gGame->mDeathmatch);
}

TEST_F(ScreenContentTest, ResumingStartsTheChosenLevelWhenTheSlotHoldsNoGame)
{
    // Level 1 is unlocked so the level choice can be set to it. With no saved game in the slot,
    // restoring starts the chosen level, here index 1.
    mGUI->unlockLevel(1);
    open(GUI::SCREEN_MAIN_MENU);
    mGUI->mLevelChoice->setValue(1);
    restoreSavedGameCb(nullptr, nullptr);
    EXPECT_EQ(3, mGUI->getMode());
    EXPECT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());
    EXPECT_EQ(1u, gGame->mLevelIndex);
}

TEST_F(ScreenContentTest, ThePauseScreenResumesOrAbortsTheGame)
{
    // Pausing needs a running game, so a level is started and play mode set before mode 4.
    gGame->setLevelIndex(0);
    ASSERT_TRUE(gGame->startGame(false, false));
    mGUI->setMode(3);
    mGUI->setMode(4);
    EXPECT_EQ((Texts{"Resume game", "Settings", "Controls", "Abort game"}), selectableTexts(mGUI.get()));
    EXPECT_EQ(Texts{"Game paused"}, decorationTexts(mGUI.get()));
    EXPECT_EQ(mGUI->mPauseResumeButton.get(), selected());
    for (Widget* w : {static_cast<Widget*>(mGUI->mPausedText.get()), static_cast<Widget*>(mGUI->mAbortButton.get())})
        EXPECT_FLOAT_EQ(0.0f, w->mPosition.x());
    // Worked value: 0.1 − 0.16 − 3 × 0.12 = −0.42. From Resume at 0.1, one 0.16 gap and three 0.12
    // rows lead down to Abort, the fourth entry.
    EXPECT_NEAR(0.1f - 0.16f - 3 * 0.12f, mGUI->mAbortButton->mPosition.z(), 1e-5);
    EXPECT_EQ(osgText::Text::CENTER_BASE_LINE, mGUI->mSettingsButton->mText->getAlignment());

    mGUI->mControlsButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_CONTROLS, mGUI->getTopScreen());
    // Back from Controls returns to the pause screen it was opened from, not to the main menu.
    mGUI->mBackButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_PAUSE, mGUI->getTopScreen());
    mGUI->mPauseResumeButton->doCallback();
    EXPECT_EQ(3, mGUI->getMode());
    EXPECT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());

    mGUI->setMode(4);
    mGUI->mAbortButton->doCallback();
    EXPECT_EQ(2, mGUI->getMode());
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
}

TEST_F(ScreenContentTest, AHighScoreAsksForTheNameWithThePilotsNameFirst)
{
    mGUI->setSlotName(0, "Ann");
    // 550001 beats the lowest row's 550000 by one, so the name input appears, filled with the
    // slot's pilot name.
    endGame(1, true, 550001);
    EXPECT_EQ(Texts{"Ann"}, selectableTexts(mGUI.get()));
    EXPECT_EQ(Texts{"You got a high score! Enter your name."}, decorationTexts(mGUI.get()));
    EXPECT_TRUE(mGUI->mEnteringName);
    EXPECT_FLOAT_EQ(-0.42f, mGUI->mNameInput->mPosition.x());
    EXPECT_FLOAT_EQ(-0.32f, mGUI->mNameInput->mPosition.z());

    // A team's score; the lowest row itself is no high score.
    mGUI->mEnteringName = false;
    endGame(2, true, 550001);
    EXPECT_EQ(Texts{"Your team got a high score! Enter your name."}, decorationTexts(mGUI.get()));
    mGUI->mEnteringName = false;
    // A score equal to the lowest row does not qualify, so only "Menu" is offered.
    endGame(1, true, 550000);
    EXPECT_EQ(Texts{"Menu"}, selectableTexts(mGUI.get()));
    EXPECT_FALSE(mGUI->mEnteringName);
}

TEST_F(ScreenContentTest, ALostGameOffersAgainAndACompletedOneTheMenu)
{
    endGame(1, false, GUI::kNoHighScore);
    EXPECT_EQ((Texts{"Again", "Menu"}), selectableTexts(mGUI.get()));
    EXPECT_EQ(Texts{}, decorationTexts(mGUI.get()));
    EXPECT_FLOAT_EQ(-0.2f, mGUI->mAgainButton->mPosition.z());
    // With "Again" present, "Menu" sits one row lower at −0.32; without it, "Menu" moves up to
    // −0.2, as checked below.
    EXPECT_FLOAT_EQ(-0.32f, mGUI->mMenuButton->mPosition.z());
    // "Again" resumes the slot's saved game, or without one starts afresh.
    mGUI->mAgainButton->doCallback();
    EXPECT_EQ(3, mGUI->getMode());
    EXPECT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());

    // Over the HUD's level-end texts only their headline stays.
    PlayerState* ps = gGame->getUberView(0)->getPlayerState();
    int bonus = 0;
    ps->levelComplete(false, bonus);
    // Statistics are forced visible after levelComplete, so the check shows that the end-of-game
    // screen hides them while keeping the game-over headline.
    ps->mStatisticsGeode->setNodeMask(~0u);
    endGame(1, true, GUI::kNoHighScore);
    EXPECT_EQ(0u, ps->mStatisticsGeode->getNodeMask());
    EXPECT_NE(0u, ps->mGameOverText->getNodeMask());
    EXPECT_EQ(Texts{"Menu"}, selectableTexts(mGUI.get()));
    EXPECT_FLOAT_EQ(-0.2f, mGUI->mMenuButton->mPosition.z());
    mGUI->mMenuButton->doCallback();
    EXPECT_EQ(2, mGUI->getMode());
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
}

TEST_F(ScreenContentTest, TheEndOfTheTutorialLeadsToTheMenuOrTheTutorialAgain)
{
    mGUI->setMode(3);
    mGUI->pushScreen(GUI::SCREEN_END_OF_TUTORIAL);
    EXPECT_EQ((Texts{"Menu", "Do tutorial again"}), selectableTexts(mGUI.get()));
    EXPECT_EQ(Texts{}, decorationTexts(mGUI.get()));
    mGUI->mTutorialAgainButton->doCallback();
    EXPECT_EQ(3, mGUI->getMode());
    EXPECT_TRUE(gGame->mTutorial);
    EXPECT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());

    mGUI->pushScreen(GUI::SCREEN_END_OF_TUTORIAL);
    mGUI->mMenuButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
}

TEST_F(ScreenContentTest, TheHUDPositionSettingReachesTheHUDs)
{
    // Set on the widescreen screen's slider, read at the start of a game
    // and again whenever the slider moves.
    mGUI->mHUDSlider->setValue(200);
    // The slider value set before the game is read when the game starts. Later moves are checked
    // after calling setupHUDPositions explicitly.
    open(GUI::SCREEN_MAIN_MENU);
    restoreSavedGameCb(nullptr, nullptr);
    ASSERT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());
    EXPECT_EQ(200, PlayerState::getHUDPosition());
    mGUI->mHUDSlider->setValue(300);
    gGame->setupHUDPositions();
    EXPECT_EQ(300, PlayerState::getHUDPosition());
    mGUI->mHUDSlider->setValue(0);
    gGame->setupHUDPositions();
    EXPECT_EQ(0, PlayerState::getHUDPosition());
}

TEST_F(ScreenContentTest, ABrokenTutorialKeepsThePlayerInTheMenus)
{
    // A tutorial that cannot be read (here a directory in its place)...
    std::remove((mDir.path() + "/tutorial.qvl").c_str());
    // A directory in the tutorial's place makes loading fail, so the GUI stays in menu mode 2 on
    // the main menu.
    ASSERT_EQ(0, mkdir((mDir.path() + "/tutorial.qvl").c_str(), 0755));
    open(GUI::SCREEN_MAIN_MENU);
    mGUI->mTutorialButton->doCallback();
    EXPECT_EQ(2, mGUI->getMode());
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());

    // ...or one that is missing.
    rmdir((mDir.path() + "/tutorial.qvl").c_str());
    mGUI->setMode(3);
    mGUI->pushScreen(GUI::SCREEN_END_OF_TUTORIAL);
    mGUI->mTutorialAgainButton->doCallback();
    EXPECT_EQ(2, mGUI->getMode());
}

TEST_F(ScreenContentTest, ThePlayClocksFollowTheFirstPlayer)
{
    // Two players whose clocks differ: the corner shows the first one's.
    gGame->mNumPlayers = 2;
    gGame->setLevelIndex(0);
    ASSERT_TRUE(gGame->startGame(false, false));
    mGUI->setMode(3);
    PlayerState* ps = gGame->getUberView(0)->getPlayerState();
    // Worked value: while the level runs, the game clock shows 600 + 65.5 = 665.5. The second
    // player's 10 and 100 never appear.
    ps->mLevelTime = 65.5;
    ps->mGameTime = 600.0;
    PlayerState* second = gGame->getUberView(1)->getPlayerState();
    second->mLevelTime = 10.0;
    second->mGameTime = 100.0;
    gGame->update();
    EXPECT_EQ(printTime(65.5, 0) + " level", text(mGUI->mLevelTimeText.get()));
    EXPECT_EQ(printTime(665.5, 0) + " game", text(mGUI->mGameTimeText.get()));

    // Once the level has ended its time is already in the game time.
    gGame->mLevelEnded = true;
    gGame->update();
    EXPECT_EQ(printTime(600.0, 0) + " game", text(mGUI->mGameTimeText.get()));

    // Back in the menus, the level clock's text is emptied.
    mGUI->setMode(2);
    EXPECT_EQ("", text(mGUI->mLevelTimeText.get()));
}
