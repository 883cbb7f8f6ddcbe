// The new-game screen: the slot the game will be saved in, the starting
// level among the unlocked ones, difficulty, number of players (bounded by
// the connected devices) and, for several players, the kind of game.
#include "gui/GUI.h"

#include <fstream>

#include "assets/Asset.h"
#include "core/Events.h"
#include "core/Globals.h"
#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/TextWidget.h"
#include "input/InputManager.h"

namespace
{
// These names are indexed by difficulty. The choice shows them numbered from 1.
const char* const kDifficultyNames[4] = {"Only Human", "Rocketeer", "Foolhardy", "Galaxy of Blood"};
const char* const kNewGameLabels[5] = {"Saved game slot", "Starting level", "Difficulty", "Number of players",
                                       "Multiplayer mode"};
// These values index both kNewGameLabels and mNewGameLabels.
enum { LABEL_SLOT, LABEL_LEVEL, LABEL_DIFFICULTY, LABEL_PLAYERS, LABEL_MODE };
} // namespace

void GUI::buildNewGameScreen()
{
    for (int i = 0; i < 5; ++i)
    {
        mNewGameLabels[i] = new TextWidget(kNewGameLabels[i]);
        // The labels are right-aligned so they end at labelX, to the left of the controls placed
        // at x 0.
        mNewGameLabels[i]->mText->setAlignment(osgText::Text::RIGHT_BASE_LINE);
    }
    mSlotNameText = new TextWidget("");
    // layoutNewGame adds this warning only when the slot's save file can be opened.
    mOverwriteWarning = new TextWidget("This slot contains an existing game.\nIt will be overwritten.");
    mOverwriteWarning->mText->setCharacterSize(0.04f);
    mPlayersWarning = new TextWidget("");
    mPlayersWarning->mText->setCharacterSize(0.04f);
    mStartGameButton = new Button("Start game");
    mStartGameButton->mCallback = startCb;

    mLevelChoice = new Choice;
    mDifficultyChoice = new Choice;
    for (int i = 0; i < 4; ++i)
        mDifficultyChoice->addString(std::to_string(i + 1) + "  " + kDifficultyNames[i]);
    // Index 1 selects the second difficulty as the default.
    mDifficultyChoice->setValue(1);
    // Until the screen counts the devices, any number of players can be
    // restored from a saved game.
    mPlayersChoice = new Choice;
    // The choice index is the player count minus one.
    for (int i = 1; i <= 4; ++i)
        mPlayersChoice->addString(std::to_string(i));
    mPlayersChoice->setValue(0);
    mMultiplayerChoice = new Choice;
    mMultiplayerChoice->addString("Cooperative");
    mMultiplayerChoice->addString("Deathmatch");
    mMultiplayerChoice->setValue(0);
}

void GUI::populateLevelChoice()
{
    mLevelChoice->clear();
    for (const auto& level : mUnlockedLevels)
    {
        // level.first is shown counting from 1, and level.second picks the name. Without an asset
        // the name is empty.
        const std::string name = gAsset ? gAsset->getLevelName(level.second) : std::string();
        mLevelChoice->addString(std::to_string(level.first + 1) + "  " + name);
    }
    mLevelChoice->setValue(0);
}

void GUI::findNumPlayersPossible()
{
    // Without an input manager, one player is allowed. The count is clamped to the range 1 to 4.
    int possible = gInputManager ? static_cast<int>(gInputManager->getNumDevices()) : 1;
    if (possible > 4)
        possible = 4;
    if (possible < 1)
        possible = 1;
    const int kept = mPlayersChoice->getValue();
    mPlayersChoice->clear();
    for (int i = 1; i <= possible; ++i)
        mPlayersChoice->addString(std::to_string(i));
    // A kept index that is still valid survives. Otherwise the largest allowed count is chosen.
    // For example, index 3 (four players) with two devices becomes index 1 (two players).
    int value = kept < possible ? kept : possible - 1;
    if (value < 0)
        value = 0;
    mPlayersChoice->setValue(value);

    static const char* const kWarnings[4] = {"Connect more controllers for multiplayer.",
                                             "Connect more controllers for 3 or 4 players.",
                                             "Connect another controller for 4 players.", ""};
    // The warning is indexed by the allowed count minus one. With four or more devices there is no
    // warning.
    mPlayersWarning->mText->setText(kWarnings[possible - 1]);
}

void GUI::populateSelectedSlotButton()
{
    // The -1 argument matches the one passed to getSaveFileName in layoutNewGame.
    const std::string name = getSlotName(-1);
    mSlotNameText->mText->setText(name.empty() ? "unnamed" : name);
}

void GUI::layoutNewGame()
{
    const size_t unlocked = mUnlockedLevels.size();
    // The level choice is enabled only when there is something to choose: two or more unlocked
    // levels, or a single one that is not level 0. With only level 0 unlocked, it is disabled.
    mLevelChoice->mEnabled = unlocked >= 2 || (unlocked == 1 && mUnlockedLevels.begin()->first != 0);
    mLevelChoice->updateAppearance();
    // This runs before placement so the players choice and its warning reflect the devices now
    // connected.
    findNumPlayersPossible();

    const float labelX = -0.25f;
    float z = 0.4f;
    addDecoration(mNewGameLabels[LABEL_SLOT].get(), osg::Vec3f(labelX, 0.0f, z));
    populateSelectedSlotButton();
    addDecoration(mSlotNameText.get(), osg::Vec3f(0.0f, 0.0f, z));
    std::ifstream saved(getSaveFileName(-1).c_str());
    // An existing save is detected by opening its file. The warning is then placed under the slot
    // name, and everything below moves down by its height.
    if (saved.is_open())
    {
        z = 0.34f;
        addDecoration(mOverwriteWarning.get(), osg::Vec3f(0.0f, 0.0f, z));
        z -= mOverwriteWarning->getHeight();
    }
    // Rows are spaced 0.12 apart, with 0.24 between groups.
    z -= 0.12f;
    mChangeSlotButton->mText->setAlignment(osgText::Text::LEFT_BASE_LINE);
    addSelectable(mChangeSlotButton.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.24f;
    addDecoration(mNewGameLabels[LABEL_LEVEL].get(), osg::Vec3f(labelX, 0.0f, z));
    addSelectable(mLevelChoice.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.12f;
    addDecoration(mNewGameLabels[LABEL_DIFFICULTY].get(), osg::Vec3f(labelX, 0.0f, z));
    addSelectable(mDifficultyChoice.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.12f;
    addDecoration(mNewGameLabels[LABEL_PLAYERS].get(), osg::Vec3f(labelX, 0.0f, z));
    addSelectable(mPlayersChoice.get(), osg::Vec3f(0.0f, 0.0f, z));
    // The players warning sits on the same row as the players choice, offset to x 0.1.
    addDecoration(mPlayersWarning.get(), osg::Vec3f(0.1f, 0.0f, z));
    z -= 0.12f;
    addDecoration(mNewGameLabels[LABEL_MODE].get(), osg::Vec3f(labelX, 0.0f, z));
    addSelectable(mMultiplayerChoice.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.24f;
    addSelectable(mStartGameButton.get(), osg::Vec3f(0.0f, 0.0f, z));
    addSelectable(mBackButton.get(), osg::Vec3f(-0.95f, 0.0f, -0.95f));
    // This syncs the multiplayer mode choice with the player count just set.
    updateNewGame();
}

void GUI::updateNewGame()
{
    // Index 0 means one player. Any other index enables the mode choice, and its appearance is
    // refreshed only when that state changes.
    const bool several = mPlayersChoice->getValue() != 0;
    if (mMultiplayerChoice->mEnabled != several)
    {
        mMultiplayerChoice->mEnabled = several;
        mMultiplayerChoice->updateAppearance();
    }
}
