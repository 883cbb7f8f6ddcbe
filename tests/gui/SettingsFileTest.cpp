// The settings data file: defaults without a file, every key written and
// read back, the device lines, damaged lines, and failed writes.
#include "GuiTestSupport.h"

#include <algorithm>
#include <fstream>

#include "gui/Choice.h"
#include "gui/Slider.h"
#include "input/InputDevice.h"
#include "support/FileSizeLimit.h"

namespace
{
// Fixture that sends the data file into the fixture's own directory and installs three known level
// names. It saves each global it overwrites so that TearDown can put it back for whatever runs
// next.
class SettingsFileTest : public MenuTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before anything is saved, so TearDown restores the values as
        // MenuTest::SetUp left them.
        MenuTest::SetUp();
        mOldFullscreen = gFullscreen;
        mOldW = gWinW;
        mOldH = gWinH;
        // A windowed 1024 by 768 start. A test that wants other window values must set these
        // globals before the GUI reads them or writes the file.
        gFullscreen = false;
        gWinW = 1024;
        gWinH = 768;
        // Every read and write below goes through this name. TearDown clears it again, because it
        // points into this fixture's directory.
        gDataFileName = mDir.file("quellvane.dat");
        mOldLevels = gAsset->mLevels;
        // The tests refer to these three names directly, and with no file only the first one
        // counts as unlocked.
        gAsset->mLevels = {"first.qvl", "second.qvl", "third.qvl"};
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order, with the base TearDown last.
        gAsset->mLevels = mOldLevels;
        gDataFileName.clear();
        gFullscreen = mOldFullscreen;
        gWinW = mOldW;
        gWinH = mOldH;
        MenuTest::TearDown();
    }

    // A GUI built the way the game builds it, reading the file as it is.
    void restart()
    {
        // gGUI is cleared before the old GUI is destroyed and set again only once the new one is
        // fully built, so it never points at a dead or half-built GUI.
        gGUI = nullptr;
        mGUI.reset();
        mGUI.reset(new GUI);
        gGUI = mGUI.get();
    }

    // With no data file on disk this is expected to be empty, which is how the first test shows
    // that reading alone wrote nothing.
    std::string fileText() const { return readWholeFile(gDataFileName); }

    // Copies of the globals taken in SetUp.
    bool mOldFullscreen = false;
    int mOldW = 0, mOldH = 0;
    std::vector<std::string> mOldLevels;
};

// Splits on line breaks and drops them. "a\nb\n" gives {"a", "b"}, and "a\nb" gives the same, so
// callers that care about the final line break must check it separately.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}
} // namespace

// A fresh start with no data file, checked key by key against the built-in values.
TEST_F(SettingsFileTest, WithoutAFileTheDefaultsHold)
{
    startGUI();
    EXPECT_EQ(0, mGUI->getSaveSlot());
    EXPECT_EQ(100, mGUI->mSFXVolumeSlider->getValue());
    EXPECT_EQ(100, mGUI->mSFXPanSlider->getValue());
    EXPECT_EQ(80, mGUI->mMusicVolumeSlider->getValue());
    // Each sound level is its slider value over 100: 100 gives 1.0, and 80 gives 0.8 for music.
    EXPECT_FLOAT_EQ(1.0f, mSound->mSFXVolume);
    EXPECT_FLOAT_EQ(1.0f, mSound->mSFXPan);
    EXPECT_FLOAT_EQ(0.8f, mSound->mMusicVolume);
    EXPECT_EQ(0, mGUI->mFullscreenChoice->getValue());
    EXPECT_EQ(0, mGUI->mAntialiasingChoice->getValue());
    EXPECT_EQ(0, mGUI->mHUDSlider->getValue());
    EXPECT_EQ(1, mGUI->mDifficultyChoice->getValue());
    // Even with nothing stored, the solo table for difficulty 1 reports 550000 as its lowest
    // score.
    EXPECT_EQ(550000, mGUI->getLowestHighScore(0, 1));
    // Before anything is completed, only the first of the three levels is unlocked, and it is also
    // the selected one.
    ASSERT_EQ(1u, mGUI->getUnlockedLevels().size());
    EXPECT_EQ("first.qvl", mGUI->getUnlockedLevels().at(0));
    EXPECT_TRUE(mGUI->getCompletedLevels().empty());
    EXPECT_EQ("first.qvl", mGUI->getSelectedLevelFilename());
    // Reading alone never writes.
    EXPECT_EQ("", fileText());

    // The fullscreen choice follows the window the start-up chose.
    gFullscreen = true;
    // Still no file exists, so the fullscreen choice can only come from the global that was just
    // set.
    restart();
    EXPECT_EQ(1, mGUI->mFullscreenChoice->getValue());
}

// Every key is set away from its default, one file is written, and a fresh GUI must then read all
// of it and write the same bytes again.
TEST_F(SettingsFileTest, EveryKeyIsWrittenInOrderAndReadBackUnchanged)
{
    startGUI();
    mGUI->selectSlot(3);
    mGUI->mSFXVolumeSlider->setValue(57);
    mGUI->mSFXPanSlider->setValue(0);
    mGUI->mMusicVolumeSlider->setValue(100);
    gFullscreen = true;
    mGUI->mAntialiasingChoice->setValue(2);
    mGUI->mHUDSlider->setValue(200);
    gWinW = 1280;
    gWinH = 720;
    mGUI->mDifficultyChoice->setValue(3);
    // The arguments after the name pick mode and difficulty: (0, 0) lands under high_score_solo_0
    // and (1, 3) under high_score_coop_3.
    mGUI->insertHighScore(700000, "Ann", 0, 0);
    // The braces inside the name check that a name runs to the line's last closing brace, not the
    // first one.
    mGUI->insertHighScore(1200000, "Bob the {brave}", 1, 3);
    // Inserted after the higher score yet written below it, since rows are kept best first.
    mGUI->insertHighScore(10, "low", 1, 3);
    bool next = false;
    // Completing the first level unlocks the second; the read-back expects two unlocked levels.
    // Without it, the selection on the next line could fail.
    mGUI->completeLevel("first.qvl", next);
    ASSERT_TRUE(mGUI->setSelectedLevel("second.qvl"));
    mGUI->writeData();

    // The keyboard is the only device, so one device line; floats in the
    // stream's plain form.
    const std::vector<std::string> expected = {"save_slot 3",
                                               "sfx_vol 0.57",
                                               "sfx_pan 0",
                                               "music_vol 1",
                                               "fullscreen 1",
                                               "antialiasing 2",
                                               "hud_horizontal 200",
                                               "window_width 1280",
                                               "window_height 720",
                                               "difficulty 3",
                                               "device_mapping",
                                               std::to_string(mInput->getDevice(0)->mInstance) + " {" +
                                                   mInput->getDevice(0)->mName + "}",
                                               "high_score_solo_0",
                                               "700000 {Ann}",
                                               "high_score_solo_1",
                                               "high_score_solo_2",
                                               "high_score_solo_3",
                                               "high_score_coop_0",
                                               "high_score_coop_1",
                                               "high_score_coop_2",
                                               "high_score_coop_3",
                                               "1200000 {Bob the {brave}}",
                                               "10 {low}",
                                               "completed_levels",
                                               "first.qvl",
                                               "current_level",
                                               "second.qvl"};
    const std::string written = fileText();
    // Each of the eight tables writes its key even when empty, in the order solo 0 to 3 and then
    // coop 0 to 3.
    EXPECT_EQ(expected, lines(written));
    // lines() cannot tell whether the file ends in a line break, so that is checked here. A reader
    // drops an unterminated last line, as a later test shows.
    EXPECT_EQ('\n', written.back());

    // A new GUI reads every value back, and writes the same file again.
    gFullscreen = false;
    // gFullscreen was set to false just before, so a fullscreen value of 1 after this restart can
    // only have come from the file.
    restart();
    EXPECT_EQ(3, mGUI->getSaveSlot());
    EXPECT_EQ(57, mGUI->mSFXVolumeSlider->getValue());
    EXPECT_EQ(0, mGUI->mSFXPanSlider->getValue());
    EXPECT_EQ(100, mGUI->mMusicVolumeSlider->getValue());
    // "sfx_vol 0.57" in the file comes back as slider 57 and as a sound level of 0.57.
    EXPECT_FLOAT_EQ(0.57f, mSound->mSFXVolume);
    EXPECT_FLOAT_EQ(0.0f, mSound->mSFXPan);
    EXPECT_FLOAT_EQ(1.0f, mSound->mMusicVolume);
    EXPECT_EQ(1, mGUI->mFullscreenChoice->getValue());
    EXPECT_EQ(2, mGUI->mAntialiasingChoice->getValue());
    EXPECT_EQ(200, mGUI->mHUDSlider->getValue());
    EXPECT_EQ(3, mGUI->mDifficultyChoice->getValue());
    // The menu's high-score table opens on the solo table of that difficulty.
    EXPECT_EQ(0, mGUI->mHighScoreModeChoice->getValue());
    EXPECT_EQ(3, mGUI->mHighScoreDifficultyChoice->getValue());
    // Player 0 gets device 0, the keyboard, from the single device line.
    EXPECT_EQ(0, mGUI->getDeviceMapValue(0));
    std::vector<GUI::score_t> rows;
    mGUI->getHighScores(rows, 1, 3);
    // rows[0] is the best coop row for difficulty 3, with its inner braces intact.
    EXPECT_EQ("Bob the {brave}", rows[0].name);
    EXPECT_EQ(1200000, rows[0].score);
    EXPECT_EQ(std::vector<std::string>{"first.qvl"}, mGUI->getCompletedLevels());
    EXPECT_EQ(2u, mGUI->getUnlockedLevels().size());
    EXPECT_EQ("second.qvl", mGUI->getSelectedLevelFilename());
    // The window and fullscreen lines are written from these globals, so they are set back to the
    // values of the first write before the byte-for-byte comparison.
    gFullscreen = true;
    gWinW = 1280;
    gWinH = 720;
    mGUI->writeData();
    EXPECT_EQ(written, fileText());
}

// Each percentage from 0 to 100 goes out as a fraction and must come back as the same whole
// number.
TEST_F(SettingsFileTest, EverySliderValueSurvivesTheFractionInTheFile)
{
    startGUI();
    for (int v = 0; v <= 100; ++v)
    {
        mGUI->mSFXVolumeSlider->setValue(v);
        mGUI->mSFXPanSlider->setValue(v);
        mGUI->mMusicVolumeSlider->setValue(v);
        // The settings text is read back through readData from a stream, so no file is involved.
        std::istringstream in(mGUI->getSettingsText());
        // Each slider is set to -1 first, so a line that failed to apply shows up as a mismatch
        // instead of leaving v in place.
        mGUI->mSFXVolumeSlider->setValue(-1);
        mGUI->mSFXPanSlider->setValue(-1);
        mGUI->mMusicVolumeSlider->setValue(-1);
        mGUI->readData(in);
        EXPECT_EQ(v, mGUI->mSFXVolumeSlider->getValue());
        EXPECT_EQ(v, mGUI->mSFXPanSlider->getValue());
        EXPECT_EQ(v, mGUI->mMusicVolumeSlider->getValue());
    }
}

TEST_F(SettingsFileTest, TablesKeepTheirTenBestRowsInOrder)
{
    startGUI();
    // Scores are 100 * (i % 7): i from 0 to 13 gives each of 0, 100 up to 600 twice. The ten best
    // are the two 600s down to the two 200s, and both 100s and both 0s drop out.
    for (int i = 0; i < 14; ++i)
        mGUI->insertHighScore(100 * (i % 7), "p" + std::to_string(i), 0, 2);
    mGUI->writeData();
    const std::vector<std::string> all = lines(fileText());
    // The ten rows must follow this key directly.
    auto key = std::find(all.begin(), all.end(), "high_score_solo_2");
    ASSERT_NE(all.end(), key);
    // Ties keep the order they were entered in.
    const std::vector<std::string> rows(key + 1, key + 11);
    EXPECT_EQ((std::vector<std::string>{"600 {p6}", "600 {p13}", "500 {p5}", "500 {p12}", "400 {p4}", "400 {p11}",
                                        "300 {p3}", "300 {p10}", "200 {p2}", "200 {p9}"}),
              rows);
    // The line after the tenth row is already the next table's key, so no eleventh row was
    // written.
    EXPECT_EQ("high_score_solo_3", *(key + 11));

    // Reading the file back keeps the ten rows and their order: the first tied 600 leads, and the
    // second 200 is last.
    restart();
    EXPECT_EQ(10u, mGUI->mHighScores[0][2].size());
    EXPECT_EQ("p6", mGUI->mHighScores[0][2][0].name);
    EXPECT_EQ("p9", mGUI->mHighScores[0][2][9].name);
}

TEST_F(SettingsFileTest, DeviceLinesGoToThePlayersInTurn)
{
    attach("Pad A", false, 4, 8, 1);
    attach("Pad B", false, 4, 8, 1);
    startGUI();
    // The keyboard plus the two pads, with the keyboard at index 0 and the pads after it in the
    // order they were attached.
    ASSERT_EQ(3u, mInput->getNumDevices());
    // A device line is its instance number, a space, and its name in braces, the same form the
    // write test expects.
    const std::string keyboard =
        std::to_string(mInput->getDevice(0)->mInstance) + " {" + mInput->getDevice(0)->mName + "}";
    const std::string padA = std::to_string(mInput->getDevice(1)->mInstance) + " {Pad A}";
    const std::string padB = std::to_string(mInput->getDevice(2)->mInstance) + " {Pad B}";

    // Pad B for player 1, the keyboard for player 2, pad A for player 3: a
    // device named twice goes to the first player only, and a device that
    // is not connected is passed over.
    mDir.write("quellvane.dat", "device_mapping\n" + padB + "\n" + padB + "\n1 {Unplugged Pad}\n" + keyboard +
                                    "\n" + padA + "\n" + keyboard + "\n");
    restart();
    // Traced through the lines: the first pad B line goes to player 0 and its repeat is skipped.
    // The unplugged line is skipped, then the keyboard goes to player 1 and pad A to player 2. The
    // last keyboard line is already taken, so player 3 is left at -1.
    EXPECT_EQ(2, mGUI->getDeviceMapValue(0));
    EXPECT_EQ(0, mGUI->getDeviceMapValue(1));
    EXPECT_EQ(1, mGUI->getDeviceMapValue(2));
    EXPECT_EQ(-1, mGUI->getDeviceMapValue(3));

    // Writing back gives one line per mapped player in player order, with the repeats and the
    // unplugged line gone, and the first high-score key right after.
    mGUI->writeData();
    const std::vector<std::string> all = lines(fileText());
    auto section = std::find(all.begin(), all.end(), "device_mapping");
    ASSERT_NE(all.end(), section);
    EXPECT_EQ((std::vector<std::string>{padB, keyboard, padA, "high_score_solo_0"}),
              std::vector<std::string>(section + 1, section + 5));

    // A player without a device between two with devices: the later one's
    // device comes back as the earlier player's (the lines carry no player).
    mGUI->mDeviceMap[0] = 2;
    mGUI->mDeviceMap[1] = -1;
    mGUI->mDeviceMap[2] = 1;
    mGUI->writeData();
    restart();
    EXPECT_EQ(2, mGUI->getDeviceMapValue(0));
    EXPECT_EQ(1, mGUI->getDeviceMapValue(1));
}

// One good line for each kind of damage. Each bad line is logged and leaves its value as it was,
// and the good lines still apply.
TEST_F(SettingsFileTest, DamagedLinesKeepTheirValuesAndTheGoodLinesApply)
{
    startGUI();
    LogCapture log;
    mDir.write("quellvane.dat",
               "save_slot 2\n"
               "save_slot 7\n"       // beyond the six slots
               "save_slot -1\n"      // would make the current slot name itself
               "save_slot x\n"
               "sfx_vol loud\n"      // must not mute
               "sfx_pan 5\n"         // clamped to 1
               "music_vol -3\n"      // clamped to 0
               "fullscreen\n"
               "antialiasing 9\n"
               "hud_horizontal 1e30\n"
               "difficulty 4\n"
               "difficulty two\n"
               "some nonsense here\n"
               "\n"
               "high_score_solo_1\n"
               "lots {Nobody}\n"
               "650000 {Ann}\n"
               "660000 unbraced\n"
               "completed_levels\n"
               "first.qvl\n");
    restart();
    // Only "save_slot 2" is usable; 7, -1 and x all leave it alone.
    EXPECT_EQ(2, mGUI->getSaveSlot());
    // -1 asks for the current slot's name. Slot 2 holds no saved game, so it is shown as Pilot 3,
    // counting from one.
    EXPECT_EQ("Pilot 3", mGUI->getSlotName(-1));
    EXPECT_EQ(100, mGUI->mSFXVolumeSlider->getValue());
    EXPECT_FLOAT_EQ(1.0f, mSound->mSFXVolume);
    EXPECT_EQ(100, mGUI->mSFXPanSlider->getValue());
    EXPECT_FLOAT_EQ(1.0f, mSound->mSFXPan);
    EXPECT_EQ(0, mGUI->mMusicVolumeSlider->getValue());
    EXPECT_FLOAT_EQ(0.0f, mSound->mMusicVolume);
    EXPECT_EQ(0, mGUI->mAntialiasingChoice->getValue());
    // "hud_horizontal 1e30" is expected to come out at 300.
    EXPECT_EQ(300, mGUI->mHUDSlider->getValue());
    EXPECT_EQ(1, mGUI->mDifficultyChoice->getValue());
    // Of the three rows under that key, only the one with a number and a braced name is kept.
    ASSERT_EQ(1u, mGUI->mHighScores[0][1].size());
    EXPECT_EQ("Ann", mGUI->mHighScores[0][1][0].name);
    EXPECT_EQ(std::vector<std::string>{"first.qvl"}, mGUI->getCompletedLevels());
    // "save_slot x" is the fourth line of the file, so the log counts lines from one.
    EXPECT_TRUE(log.contains("GUI::readData() - line 4 not understood")) << log.text();
    EXPECT_TRUE(log.contains("\"sfx_vol loud\"")) << log.text();
    EXPECT_TRUE(log.contains("\"lots {Nobody}\"")) << log.text();
    EXPECT_TRUE(log.contains("\"660000 unbraced\"")) << log.text();
}

// The current_level line is the last one and has no line break, so it is dropped. The selection
// stays at the first level, although the second is unlocked.
TEST_F(SettingsFileTest, ALastLineWithoutALineBreakIsIgnored)
{
    startGUI();
    mDir.write("quellvane.dat", "completed_levels\nfirst.qvl\ncurrent_level\nsecond.qvl");
    restart();
    EXPECT_EQ("first.qvl", mGUI->getSelectedLevelFilename());
    mDir.write("quellvane.dat", "completed_levels\nfirst.qvl\ncurrent_level\nsecond.qvl\n");
    restart();
    EXPECT_EQ("second.qvl", mGUI->getSelectedLevelFilename());
}

TEST_F(SettingsFileTest, AnUnknownCompletedLevelIsKeptAndWrittenBack)
{
    startGUI();
    // retired.qvl is not among the fixture's three levels, yet it is kept as completed.
    mDir.write("quellvane.dat", "completed_levels\nretired.qvl\nthird.qvl\n");
    restart();
    EXPECT_EQ((std::vector<std::string>{"retired.qvl", "third.qvl"}), mGUI->getCompletedLevels());
    EXPECT_EQ(2u, mGUI->getUnlockedLevels().size());  // level 0 and the third one
    // Written back in the order it was read, with the unknown name still first.
    mGUI->writeData();
    const std::vector<std::string> all = lines(fileText());
    auto section = std::find(all.begin(), all.end(), "completed_levels");
    ASSERT_NE(all.end(), section);
    EXPECT_EQ("retired.qvl", *(section + 1));
    EXPECT_EQ("third.qvl", *(section + 2));
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFile)
{
    startGUI();
    mGUI->mMusicVolumeSlider->setValue(30);
    mGUI->writeData();
    const std::string good = fileText();
    // A slider value of 30 is written as 0.3.
    ASSERT_NE(std::string::npos, good.find("music_vol 0.3\n"));

    mGUI->mMusicVolumeSlider->setValue(60);
    LogCapture log;
    {
        // While this object lives, the write is expected to fail, as the log line below shows. The
        // inner braces end its life before the checks.
        FileSizeLimit limit(50);
        mGUI->writeData();
    }
    // The failed write leaves the file from the earlier good write intact, byte for byte.
    EXPECT_EQ(good, fileText());
    EXPECT_TRUE(log.contains("GUI::writeData() - could not write \"" + gDataFileName + "\"")) << log.text();
    // No file named after the data file plus ".tmp" is left behind.
    EXPECT_FALSE(std::ifstream(gDataFileName + ".tmp").is_open());

    // Without a configuration directory there is nothing to write to.
    gDataFileName.clear();
    // Passes as long as the call returns; nothing further is checked.
    mGUI->writeData();
}
