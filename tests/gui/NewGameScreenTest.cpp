// The new-game screen: its texts and choices, the levels it offers, the
// players the devices allow, the overwrite warning, and "Start game".
#include "ScreensTestSupport.h"

#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/TextWidget.h"

namespace
{
using Texts = std::vector<std::string>;

// Uses ScreensTest unchanged. Each test builds its GUI with startGUI after attaching any pads.
class NewGameScreenTest : public ScreensTest
{
};
} // namespace

TEST_F(NewGameScreenTest, OneKeyboardAndTheFirstLevelOnly)
{
    // With no pad attached and only the first level open, the level and multiplayer choices show
    // as off.
    startGUI();
    mGUI->setSlotName(0, "Ann");
    open(GUI::SCREEN_NEW_GAME);

    EXPECT_EQ((Texts{"Change saved game slot", "1  Canyon (off)", "2  Rocketeer", "1", "Cooperative (off)",
                     "Start game", "Back"}),
              selectableTexts(mGUI.get()));
    EXPECT_EQ((Texts{"Saved game slot", "Ann", "Starting level", "Difficulty", "Number of players",
                     "Connect more controllers for multiplayer.", "Multiplayer mode"}),
              decorationTexts(mGUI.get()));
    EXPECT_EQ(mGUI->mChangeSlotButton.get(), selected());
    EXPECT_EQ((Texts{"1  Only Human", "2  Rocketeer", "3  Foolhardy", "4  Galaxy of Blood"}),
              mGUI->mDifficultyChoice->mStrings);
    EXPECT_EQ((Texts{"Cooperative", "Deathmatch"}), mGUI->mMultiplayerChoice->mStrings);

    // Labels stand right-aligned before the values' column.
    EXPECT_FLOAT_EQ(-0.25f, mGUI->mNewGameLabels[1]->mPosition.x());
    // The level choice heads the values' column at x 0, on the same height as its label.
    EXPECT_FLOAT_EQ(0.0f, mGUI->mLevelChoice->mPosition.x());
    EXPECT_FLOAT_EQ(mGUI->mNewGameLabels[1]->mPosition.z(), mGUI->mLevelChoice->mPosition.z());
    EXPECT_FLOAT_EQ(0.4f, mGUI->mSlotNameText->mPosition.z());
    // The players choice is two rows below the level choice, 0.24 lower.
    EXPECT_NEAR(mGUI->mLevelChoice->mPosition.z() - 0.24f, mGUI->mPlayersChoice->mPosition.z(), 1e-5);
    EXPECT_FLOAT_EQ(-0.95f, mGUI->mBackButton->mPosition.x());

    // A slot without a name.
    mGUI->setSlotName(0, "");
    // Popping and pushing rebuild the screen, which then shows "unnamed" for the empty slot name.
    mGUI->popScreen();
    mGUI->pushScreen(GUI::SCREEN_NEW_GAME);
    EXPECT_EQ("unnamed", text(mGUI->mSlotNameText->mText.get()));
}

TEST_F(NewGameScreenTest, TheLevelChoiceOpensWithASecondLevelOrAnotherThanTheFirst)
{
    startGUI();
    // Unlocking the second level enables the choice with both levels.
    mGUI->unlockLevel(1);
    open(GUI::SCREEN_NEW_GAME);
    EXPECT_TRUE(mGUI->mLevelChoice->mEnabled);
    EXPECT_EQ((Texts{"1  Canyon", "2  Ridge"}), mGUI->mLevelChoice->mStrings);

    // A restored state with only the third level open.
    mGUI->mUnlockedLevels.clear();
    mGUI->unlockLevel(2);
    mGUI->popScreen();
    mGUI->pushScreen(GUI::SCREEN_NEW_GAME);
    EXPECT_TRUE(mGUI->mLevelChoice->mEnabled);
    EXPECT_EQ((Texts{"3  Caves"}), mGUI->mLevelChoice->mStrings);
    // The selected index counts in the full level list, so the only entry here is index 2.
    EXPECT_EQ(2, mGUI->getSelectedLevelIndex());
    EXPECT_EQ("l3.qvl", mGUI->getSelectedLevelFilename());
}

TEST_F(NewGameScreenTest, SelectingALevelByFileAndItsRefusals)
{
    startGUI();
    mGUI->unlockLevel(1);
    EXPECT_TRUE(mGUI->setSelectedLevel("l2.qvl"));
    EXPECT_EQ(1, mGUI->getSelectedLevelIndex());

    // A locked level is refused with a log line and an unknown file is refused as well. Both leave
    // the selection at 1.
    LogCapture log;
    EXPECT_FALSE(mGUI->setSelectedLevel("l3.qvl"));
    EXPECT_TRUE(log.contains("GUI::setSelectedLevel() - filename \"l3.qvl\" does not exist or has not been "
                             "unlocked yet.\n"));
    EXPECT_FALSE(mGUI->setSelectedLevel("nowhere.qvl"));
    EXPECT_EQ(1, mGUI->getSelectedLevelIndex());

    // Unlocking rebuilds the list and starts again from its first entry.
    EXPECT_TRUE(mGUI->unlockLevel(2));
    // Unlocking a level sets the selected index back to 0.
    EXPECT_EQ(0, mGUI->getSelectedLevelIndex());
    // With the choice emptied, the index comes back as -1 and the filename as empty.
    mGUI->mLevelChoice->clear();
    EXPECT_EQ(-1, mGUI->getSelectedLevelIndex());
    EXPECT_EQ("", mGUI->getSelectedLevelFilename());
}

TEST_F(NewGameScreenTest, TheOverwriteWarningOnlyOverASavedGame)
{
    startGUI();
    open(GUI::SCREEN_NEW_GAME);
    // The button's height without a warning, kept for comparison.
    const float alone = mGUI->mChangeSlotButton->mPosition.z();
    EXPECT_FALSE(showsDecoration(mGUI.get(), "This slot contains an existing game.\nIt will be overwritten."));

    // A save file in slot 0 makes the rebuilt screen show the warning at 0.34 and move the slot
    // button below it.
    mDir.write("savegame0.dat", "name {Ann}\n");
    mGUI->popScreen();
    mGUI->pushScreen(GUI::SCREEN_NEW_GAME);
    EXPECT_TRUE(showsDecoration(mGUI.get(), "This slot contains an existing game.\nIt will be overwritten."));
    EXPECT_FLOAT_EQ(0.34f, mGUI->mOverwriteWarning->mPosition.z());
    EXPECT_LT(mGUI->mChangeSlotButton->mPosition.z(), alone);
    EXPECT_LT(mGUI->mChangeSlotButton->mPosition.z(), 0.34f - mGUI->mOverwriteWarning->getHeight() + 1e-4f);
}

TEST_F(NewGameScreenTest, PlayersFollowTheDevicesAndKeepTheirChoiceWhenTheyCan)
{
    // With one pad attached, at most two players are offered.
    attach("Pad A", true);
    startGUI();
    // Three players asked for, two devices: two it is.
    mGUI->mPlayersChoice->setValue(2);
    // Value 2 is the third entry, three players. It is lowered to value 1, two players, and the
    // warning names the missing ones.
    mGUI->findNumPlayersPossible();
    EXPECT_EQ((Texts{"1", "2"}), mGUI->mPlayersChoice->mStrings);
    EXPECT_EQ(1, mGUI->mPlayersChoice->getValue());
    EXPECT_EQ("Connect more controllers for 3 or 4 players.", text(mGUI->mPlayersWarning->mText.get()));

    attach("Pad B", true);
    // startGUI runs again so the new input manager sees the added pad.
    startGUI();
    mGUI->findNumPlayersPossible();
    EXPECT_EQ("Connect another controller for 4 players.", text(mGUI->mPlayersWarning->mText.get()));
    attach("Pad C", true);
    attach("Pad D", true);
    startGUI();
    mGUI->findNumPlayersPossible();
    EXPECT_EQ((Texts{"1", "2", "3", "4"}), mGUI->mPlayersChoice->mStrings);
    EXPECT_EQ("", text(mGUI->mPlayersWarning->mText.get()));
}

TEST_F(NewGameScreenTest, TheKindOfGameOpensForSeveralPlayers)
{
    attach("Pad A", true);
    startGUI();
    open(GUI::SCREEN_NEW_GAME);
    EXPECT_FALSE(mGUI->mMultiplayerChoice->mEnabled);
    // Right raises the players to value 1, two players, which enables the kind-of-game choice;
    // Left turns it off again.
    mGUI->selectWidget(mGUI->mPlayersChoice.get(), false);
    press(SDLK_RIGHT);
    frame();
    EXPECT_EQ(1, mGUI->mPlayersChoice->getValue());
    EXPECT_TRUE(mGUI->mMultiplayerChoice->mEnabled);
    press(SDLK_LEFT);
    frame();
    EXPECT_FALSE(mGUI->mMultiplayerChoice->mEnabled);
}

TEST_F(NewGameScreenTest, StartGameHandsTheChoicesToTheGame)
{
    attach("Pad A", true);
    startGUI();
    mGUI->unlockLevel(1);
    open(GUI::SCREEN_NEW_GAME);
    // Choice values count from zero: level value 1 gives level index 1, players value 1 starts two
    // players, and multiplayer value 1 is deathmatch.
    mGUI->mLevelChoice->setValue(1);
    mGUI->mDifficultyChoice->setValue(3);
    mGUI->mPlayersChoice->setValue(1);
    mGUI->mMultiplayerChoice->setValue(1);
    mGUI->selectWidget(mGUI->mStartGameButton.get(), false);
    press(SDLK_RETURN);

    EXPECT_EQ(3, mGUI->getMode());
    EXPECT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());
    EXPECT_EQ(2u, gGame->mNumPlayers);
    EXPECT_EQ(3, gGame->mDifficulty);
    EXPECT_TRUE(gGame->mDeathmatch);
    EXPECT_EQ(1u, gGame->mLevelIndex);
}

TEST_F(NewGameScreenTest, AGameThatCannotStartStaysInTheMenus)
{
    startGUI();
    mGUI->unlockLevel(1);
    // Without the second level's file the start fails. The GUI is back in mode 2 on the main menu
    // and the game keeps one player.
    std::remove((mDir.path() + "/l2.qvl").c_str());
    open(GUI::SCREEN_NEW_GAME);
    mGUI->mLevelChoice->setValue(1);
    mGUI->mStartGameButton->doCallback();
    EXPECT_EQ(2, mGUI->getMode());
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_EQ(1u, gGame->mNumPlayers);
    EXPECT_EQ(1u, gGame->mLevelIndex);
}

TEST_F(NewGameScreenTest, KeysReachStartGameAndBack)
{
    startGUI();
    open(GUI::SCREEN_NEW_GAME);
    // Down past the disabled level and kind-of-game choices.
    press(SDLK_DOWN);
    EXPECT_EQ(mGUI->mDifficultyChoice.get(), selected());
    press(SDLK_DOWN);
    EXPECT_EQ(mGUI->mPlayersChoice.get(), selected());
    press(SDLK_DOWN);
    EXPECT_EQ(mGUI->mStartGameButton.get(), selected());
    // Escape returns to the main menu with New game selected again.
    press(SDLK_ESCAPE);
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_EQ(mGUI->mNewGameButton.get(), selected());
}
