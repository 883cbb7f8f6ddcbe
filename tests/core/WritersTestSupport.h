#pragma once
// The game's four writers (settings, saved game, keyboard file, pilot
// rename), each able to write one of two versions of its file and to tell
// through the game's own reader which version a file holds. Built on the
// level tests' world: a temporary directory that is both the data path and
// the configuration directory, a registry without OpenGL, the GUI and the
// game.
#include <functional>
#include <string>
#include <vector>

#include "core/utility.h"
#include "gui/Slider.h"
#include "input/Board.h"
#include "world/LevelTestSupport.h"

struct GameWriter
{
    const char* reporter;  // the writer's name in its log lines
    std::function<std::string()> path;
    std::function<std::string()> scratch;  // its temporary file
    // Writes version 0 or 1 through the game's writer.
    std::function<void(int version)> write;
    // The version the game's reader finds in the file; -1 when it refuses it.
    std::function<int()> read;
};

class WritersTest : public LevelTest
{
public:
    void SetUp() override
    {
        LevelTest::SetUp();
        writeLevel("l1.qvl", smallLevel());
        setLevels("l1.qvl\n");
        gDataFileName = mDir.file("quellvane.dat");
        gWriteFileOps = systemWriteFileOps();
        setSavingEnabled(true);
        // Slot 1 holds a saved game whose pilot is renamed.
        mDir.write("savegame1.dat", "name {Ann}\ndate 2026 3 5 14 7\nlevel 0 {l1.qvl}\nnumplayers 1\n"
                                    "difficulty 2\nplayerstate\n");
        gGUI->selectSlot(0);
        gGame->mNumPlayers = 1;
    }

    void TearDown() override
    {
        gWriteFileOps = systemWriteFileOps();
        setSavingEnabled(true);
        gDataFileName.clear();
        LevelTest::TearDown();
    }

    std::vector<GameWriter> writers()
    {
        static const char* const kPilots[2] = {"Ann", "Bob"};
        return {
            {"GUI::writeData()", [] { return gDataFileName; }, [] { return gDataFileName + ".tmp"; },
             [](int v) {
                 gGUI->mMusicVolumeSlider->setValue(v ? 60 : 30);
                 gGUI->writeData();
             },
             [] {
                 gGUI->mMusicVolumeSlider->setValue(0);
                 gGUI->readData();
                 const int music = gGUI->mMusicVolumeSlider->getValue();
                 return music == 30 ? 0 : (music == 60 ? 1 : -1);
             }},
            {"Game::writeSavedGame()", [] { return gGUI->getSaveFileName(0); },
             [] { return gGUI->getSaveFileName(0) + ".tmp"; },
             [this](int v) {
                 ps(0)->mTotalScore = v ? 2222 : 1111;
                 // A restore gives the ship that was out back as a spare.
                 ps(0)->mNumShips = 3;
                 gGame->mNextLevelFile = "l1.qvl";
                 gGame->writeSavedGame();
             },
             [this] {
                 int players = 0;
                 ps(0)->mTotalScore = 0;
                 if (!gGame->doesSavedGameExist(players) || !gGame->restoreSavedGame())
                     return -1;
                 const int score = ps(0)->mTotalScore;
                 return score == 1111 ? 0 : (score == 2222 ? 1 : -1);
             }},
            {"InputDevice::write", [this] { return mBoard.getSettingsPath(); },
             [this] { return mBoard.getSettingsPath() + ".tmp"; },
             [this](int v) {
                 mBoard.mMouseSensitivity = v ? 60 : 30;
                 mBoard.write();
             },
             [] {
                 Board board;
                 board.read();
                 return board.mMouseSensitivity == 30 ? 0 : (board.mMouseSensitivity == 60 ? 1 : -1);
             }},
            {"GUI::renameSlotName()", [] { return gGUI->getSaveFileName(1); },
             [] { return gConfigDir + "tempsavegame.dat"; },
             [](int v) {
                 gGUI->setSlotName(1, kPilots[v]);
                 gGUI->renameSlotName(1);
             },
             [] {
                 gGUI->setSlotName(1, "nobody");
                 gGUI->readSlotNames();
                 const std::string name = gGUI->getSlotName(1);
                 return name == kPilots[0] ? 0 : (name == kPilots[1] ? 1 : -1);
             }},
        };
    }

    Board mBoard;
};
