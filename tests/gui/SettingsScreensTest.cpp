// The screens whose values the settings data file keeps: sound and window
// settings with Cancel and defaults, the HUD position, the saved-game slots
// with their pilot names, and the statistics question nobody asks.
#include "ScreensTestSupport.h"

#include <fstream>

#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/Slider.h"
#include "gui/TextInput.h"
#include "gui/TextWidget.h"

namespace
{
using Texts = std::vector<std::string>;

// Fixture that starts windowed and puts the data file in the fixture's directory, where the
// savegame files are written and read as well.
class SettingsScreensTest : public ScreensTest
{
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        gFullscreen = false;
        gDataFileName = mDir.path() + "/quellvane.dat";
    }
    void TearDown() override
    {
        gDataFileName.clear();
        gFullscreen = false;
        ScreensTest::TearDown();
    }
    // Reads a whole file from the fixture's directory. A missing file yields an empty string.
    std::string readFile(const std::string& name)
    {
        std::ifstream in((mDir.path() + "/" + name).c_str());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// A saved game in the slot-file format. Written as savegame1.dat, it fills slot 1 when slots are
// counted from zero, and that slot then shows the name it holds.
const char* kSave = "name {Ann}\ndate 2014 3 5 15 7\nlevel 0 {l1.qvl}\nnumplayers 2\ndifficulty 2\n";
} // namespace

TEST_F(SettingsScreensTest, TheSettingsScreenAndItsActions)
{
    startGUI();
    open(GUI::SCREEN_SETTINGS);
    // The three slider percentages and the two choices come first, then the four buttons.
    EXPECT_EQ((Texts{"100%", "100%", "80%", "off", "off", "Widescreen settings", "Reset to defaults", "OK", "Cancel"}),
              selectableTexts(mGUI.get()));
    EXPECT_EQ((Texts{"SFX volume", "SFX pan", "Music volume", "Fullscreen", "Anti-aliasing"}),
              decorationTexts(mGUI.get()));
    EXPECT_EQ((Texts{"off", "2X", "4X"}), mGUI->mAntialiasingChoice->mStrings);
    // Heights on the menu plane's z axis, pinned so that a moved widget shows up here.
    EXPECT_FLOAT_EQ(0.6f, mGUI->mSFXVolumeSlider->mPosition.z());
    EXPECT_NEAR(0.48f, mGUI->mSFXPanSlider->mPosition.z(), 1e-5);
    EXPECT_NEAR(0.28f, mGUI->mMusicVolumeSlider->mPosition.z(), 1e-5);
    EXPECT_NEAR(-0.32f, mGUI->mWidescreenButton->mPosition.z(), 1e-5);
    EXPECT_NEAR(-0.52f, mGUI->mDefaultsButton1->mPosition.z(), 1e-5);

    // The sliders play at once; Cancel puts sliders and sound back.
    mGUI->selectWidget(mGUI->mSFXVolumeSlider.get(), false);
    // Three LEFT presses lower the value, and the sound level follows straight away, before any
    // OK.
    for (int i = 0; i < 3; ++i)
        press(SDLK_LEFT);
    EXPECT_GT(100, mGUI->mSFXVolumeSlider->getValue());
    EXPECT_GT(1.0f, mSound->mSFXVolume);
    // The callback is called by hand after setValue, the way a key press would call it; it turns
    // 30 into a music volume of 0.3.
    mGUI->mMusicVolumeSlider->setValue(30);
    mGUI->mMusicVolumeSlider->doCallback();
    EXPECT_FLOAT_EQ(0.3f, mSound->mMusicVolume);
    mGUI->mAntialiasingChoice->setValue(2);

    // Widescreen settings and back keeps what Cancel restores.
    mGUI->mWidescreenButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_WIDESCREEN, mGUI->getTopScreen());
    // The first Cancel leaves only the widescreen screen. The second leaves settings and puts back
    // the values from when settings was opened, including anti-aliasing going from 2 back to 0.
    mGUI->mCancelButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_SETTINGS, mGUI->getTopScreen());
    mGUI->mCancelButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_EQ(100, mGUI->mSFXVolumeSlider->getValue());
    EXPECT_EQ(80, mGUI->mMusicVolumeSlider->getValue());
    EXPECT_FLOAT_EQ(1.0f, mSound->mSFXVolume);
    EXPECT_FLOAT_EQ(0.8f, mSound->mMusicVolume);
    EXPECT_EQ(0, mGUI->mAntialiasingChoice->getValue());

    // Defaults, then OK keeps them and writes the settings file.
    mGUI->mSFXPanSlider->setValue(10);
    mGUI->mMusicVolumeSlider->setValue(10);
    mGUI->mAntialiasingChoice->setValue(1);
    mGUI->pushScreen(GUI::SCREEN_SETTINGS);
    mGUI->mDefaultsButton1->doCallback();
    EXPECT_EQ(100, mGUI->mSFXPanSlider->getValue());
    EXPECT_EQ(80, mGUI->mMusicVolumeSlider->getValue());
    EXPECT_EQ(0, mGUI->mAntialiasingChoice->getValue());
    EXPECT_EQ(0, mGUI->mFullscreenChoice->getValue());
    EXPECT_FLOAT_EQ(0.8f, mSound->mMusicVolume);
    // OK keeps the defaults and writes them, so music 80 goes into the file as 0.8.
    mGUI->mOKButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_NE(std::string::npos, readFile("quellvane.dat").find("music_vol 0.8")) << readFile("quellvane.dat");
}

TEST_F(SettingsScreensTest, CancelPutsBackOddPercentagesAndOKAppliesAntiAliasing)
{
    // 0.53 and 0.59 times 100 fall just short of a whole number in floats.
    mDir.write("quellvane.dat", "sfx_vol 0.53\nsfx_pan 0.59\nmusic_vol 0.29\nantialiasing 1\n");
    startGUI();
    // The file's anti-aliasing value applies from the start.
    EXPECT_EQ(1, mGUI->getAntiAliasing());
    open(GUI::SCREEN_SETTINGS);
    const Texts shown = selectableTexts(mGUI.get());
    ASSERT_LE(5u, shown.size());
    // The first five texts belong to the three sliders and the two choices. Each comes out as the
    // whole number in the file, not one less.
    EXPECT_EQ((Texts{"53%", "59%", "29%", "off", "2X"}), Texts(shown.begin(), shown.begin() + 5));
    mGUI->mSFXVolumeSlider->setValue(10);
    mGUI->mSFXVolumeSlider->doCallback();
    mGUI->mAntialiasingChoice->setValue(2);
    mGUI->mCancelButton->doCallback();
    // Cancel puts back the file's own values, unchanged by their trip through floats.
    EXPECT_EQ(53, mGUI->mSFXVolumeSlider->getValue());
    EXPECT_EQ(59, mGUI->mSFXPanSlider->getValue());
    EXPECT_EQ(29, mGUI->mMusicVolumeSlider->getValue());
    EXPECT_FLOAT_EQ(0.53f, mSound->mSFXVolume);
    // A choice Cancelled never reached the views.
    EXPECT_EQ(1, mGUI->getAntiAliasing());

    mGUI->pushScreen(GUI::SCREEN_SETTINGS);
    mGUI->mAntialiasingChoice->setValue(2);
    // Changing the choice does nothing until OK; only then does 2 reach getAntiAliasing.
    EXPECT_EQ(1, mGUI->getAntiAliasing());
    mGUI->mOKButton->doCallback();
    EXPECT_EQ(2, mGUI->getAntiAliasing());
    EXPECT_NE(std::string::npos, readFile("quellvane.dat").find("antialiasing 2\n"));
    // The odd volume is written out exactly as it was read in.
    EXPECT_NE(std::string::npos, readFile("quellvane.dat").find("sfx_vol 0.53\n"));
}

TEST_F(SettingsScreensTest, TheWidescreenScreenMovesTheHUD)
{
    startGUI();
    // 120 is the value the screen starts with, and Cancel returns to it.
    mGUI->mHUDSlider->setValue(120);
    open(GUI::SCREEN_WIDESCREEN);
    EXPECT_EQ((Texts{"120", "1 monitor defaults", "3 monitors defaults", "OK", "Cancel"}), selectableTexts(mGUI.get()));
    EXPECT_EQ((Texts{"Adjust the horizontal position of the HUD elements when playing\non a widescreen or multiple "
                     "monitor configuration.\nThis setting will only affect single-player games.",
                     "HUD horizontal position"}),
              decorationTexts(mGUI.get()));
    EXPECT_FLOAT_EQ(-0.5f, mGUI->mOKButton->mPosition.z());
    // The first defaults button gives 0 and the second gives 200.
    mGUI->mDefaultsButton2->doCallback();
    EXPECT_EQ(200, mGUI->mHUDSlider->getValue());
    mGUI->mDefaultsButton1->doCallback();
    EXPECT_EQ(0, mGUI->mHUDSlider->getValue());
    mGUI->mCancelButton->doCallback();
    EXPECT_EQ(120, mGUI->mHUDSlider->getValue());

    // Opened again, the screen keeps 200 on OK.
    mGUI->pushScreen(GUI::SCREEN_WIDESCREEN);
    mGUI->mDefaultsButton2->doCallback();
    mGUI->mOKButton->doCallback();
    EXPECT_EQ(200, mGUI->mHUDSlider->getValue());
}

TEST_F(SettingsScreensTest, TheSlotsScreenListsSixSlotsAndSelectsOne)
{
    mDir.write("savegame1.dat", kSave);
    startGUI();
    open(GUI::SCREEN_SLOTS);
    // There are six rows, and the active one's button reads "Active slot ->". Slot 1 shows the
    // name from its file, and the other slots are named Pilot 1 to Pilot 6 by their place,
    // counting from one.
    EXPECT_EQ((Texts{"Active slot ->", "Pilot 1", "select", "Ann", "select", "Pilot 3", "select", "Pilot 4", "select",
                     "Pilot 5", "select", "Pilot 6", "OK", "Cancel"}),
              selectableTexts(mGUI.get()));
    const Texts decorations = decorationTexts(mGUI.get());
    // The explanation comes first, then one description per slot. Slot 0 has no saved game, so its
    // description is empty.
    ASSERT_EQ(7u, decorations.size());
    EXPECT_EQ("Your game will be saved in the selected\nsaved game slot at the completion of each level.", decorations[0]);
    EXPECT_EQ(mGUI->getSavedGameDescription(1, 1), decorations[2]);
    EXPECT_NE("", decorations[2]);
    EXPECT_EQ("", decorations[1]);
    // Rows step down 0.16 from 0.36, so slot 1's input is at 0.20 and its description 0.06 lower,
    // at 0.14.
    EXPECT_NEAR(0.36f - 0.16f, mGUI->mSlotInputs[1]->mPosition.z(), 1e-5);
    EXPECT_NEAR(0.36f - 0.16f - 0.06f, mGUI->mSlotDescriptions[1]->mPosition.z(), 1e-5);
    EXPECT_FLOAT_EQ(-0.6f, mGUI->mSlotButtons[1]->mPosition.x());

    // Selecting moves the "Active slot ->" label to slot 1 and turns slot 0's button back into
    // "select".
    mGUI->mSlotButtons[1]->doCallback();
    EXPECT_EQ(1, mGUI->getSaveSlot());
    EXPECT_EQ("Active slot ->", text(mGUI->mSlotButtons[1]->mText.get()));
    EXPECT_EQ("select", text(mGUI->mSlotButtons[0]->mText.get()));
    // Cancel goes back to the slot the screen was entered with.
    mGUI->mCancelButton->doCallback();
    EXPECT_EQ(0, mGUI->getSaveSlot());

    mGUI->pushScreen(GUI::SCREEN_SLOTS);
    mGUI->mSlotButtons[1]->doCallback();
    mGUI->mOKButton->doCallback();
    EXPECT_EQ(1, mGUI->getSaveSlot());
    // The main menu and the new-game screen speak of the new slot.
    EXPECT_TRUE(mGUI->mResumeButton->mEnabled);
    EXPECT_EQ(mGUI->getSavedGameDescription(0, 1), text(mGUI->mResumeText->mText.get()));
    mGUI->pushScreen(GUI::SCREEN_NEW_GAME);
    // The new-game screen names the slot after its saved game and warns that it will be
    // overwritten.
    EXPECT_EQ("Ann", text(mGUI->mSlotNameText->mText.get()));
    EXPECT_TRUE(showsDecoration(mGUI.get(), "This slot contains an existing game.\nIt will be overwritten."));

    // Nothing outside the six slots.
    mGUI->selectSlot(-1);
    mGUI->selectSlot(6);
    EXPECT_EQ(1, mGUI->getSaveSlot());
}

TEST_F(SettingsScreensTest, OKRenamesOnlyChangedPilotsAndCancelKeepsTheOldNames)
{
    mDir.write("savegame1.dat", kSave);
    mDir.write("savegame2.dat", "name {Bo}\nnumplayers 1\n");
    startGUI();
    open(GUI::SCREEN_SLOTS);
    mGUI->mSlotInputs[1]->setText("Cy");
    // Cancel leaves both the name and the file byte for byte.
    mGUI->mCancelButton->doCallback();
    EXPECT_EQ("Ann", mGUI->getSlotName(1));
    EXPECT_EQ(kSave, readFile("savegame1.dat"));

    mGUI->pushScreen(GUI::SCREEN_SLOTS);
    // On reopening, the input is filled again from the slot's current name.
    EXPECT_EQ("Ann", mGUI->mSlotInputs[1]->getText());
    mGUI->mSlotInputs[1]->setText("Cy");
    mGUI->mSlotInputs[3]->setText("Di");
    // A file the rename must not touch although it would read the same.
    mDir.write("savegame2.dat", "name {Bo}\n\nnumplayers 1\n");
    // Only slots 1 and 3 were edited. Slot 2's file therefore keeps its blank line, and slot 3 has
    // a new name but no file.
    mGUI->mOKButton->doCallback();
    EXPECT_EQ("Cy", mGUI->getSlotName(1));
    EXPECT_EQ("Di", mGUI->getSlotName(3));
    EXPECT_NE(std::string::npos, readFile("savegame1.dat").find("name {Cy}\n"));
    EXPECT_EQ("name {Bo}\n\nnumplayers 1\n", readFile("savegame2.dat"));
    // A slot without a saved game gets no file.
    std::ifstream none((mDir.path() + "/savegame3.dat").c_str());
    EXPECT_FALSE(none.is_open());
}

TEST_F(SettingsScreensTest, TheStatisticsScreenIsBuiltButNothingOpensIt)
{
    startGUI();
    // False at start; opening the screen is what sets it.
    EXPECT_FALSE(mGUI->mStatisticsScreenShown);
    open(GUI::SCREEN_STATISTICS);
    EXPECT_EQ((Texts{"off", "OK"}), selectableTexts(mGUI.get()));
    EXPECT_EQ(Texts{"Send anonymous statistics to Marrowgate"}, decorationTexts(mGUI.get()));
    EXPECT_TRUE(mGUI->mStatisticsScreenShown);
    // OK leads back to the main menu.
    mGUI->mOKButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
}
