// The setting screens that keep their values in the settings data file:
// sound and window settings, the HUD position for wide screens, the
// saved-game slots with their pilot names, and the statistics question.
// Entering a screen keeps what it showed, so Cancel can put it back.
#include "gui/GUI.h"

#include <cstdint>

#include "audio/SoundManager.h"
#include "core/Events.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/Slider.h"
#include "gui/TextInput.h"
#include "gui/TextWidget.h"

namespace
{
// The size of every widget text the screens do not set otherwise.
const float kButtonTextSize = 0.08f;
} // namespace

void selectSlotCb(Widget*, void* slot)
{
    // The slot number travels in the callback's data pointer, stored as an intptr_t by
    // buildSettingsScreens.
    gGUI->selectSlot(static_cast<int>(reinterpret_cast<intptr_t>(slot)));
}

void GUI::buildSettingsScreens()
{
    mStatisticsText = new TextWidget("Send anonymous statistics to Marrowgate", 0.04f, osgText::Text::RIGHT_BASE_LINE);

    const char* const labels[5] = {"SFX volume", "SFX pan", "Music volume", "Fullscreen", "Anti-aliasing"};
    // Label i belongs to the control at index i in the list in layoutSettings, so the two orders
    // must stay the same.
    for (int i = 0; i < 5; ++i)
        mSettingsLabels[i] = new TextWidget(labels[i], 0.08f, osgText::Text::RIGHT_BASE_LINE);
    mWidescreenButton = new Button("Widescreen settings");
    mWidescreenButton->mCallback = widescreenSettingsCb;

    mWidescreenText = new TextWidget("Adjust the horizontal position of the HUD elements when playing\n"
                                "on a widescreen or multiple monitor configuration.\n"
                                "This setting will only affect single-player games.",
                                0.04f, osgText::Text::CENTER_BASE_LINE);
    mHUDLabel = new TextWidget("HUD horizontal position", 0.08f, osgText::Text::RIGHT_BASE_LINE);

    mSlotsText = new TextWidget("Your game will be saved in the selected\n"
                           "saved game slot at the completion of each level.",
                           0.056f, osgText::Text::CENTER_BASE_LINE);
    for (int slot = 0; slot < 6; ++slot)
    {
        mSlotButtons[slot] = new Button("select");
        mSlotButtons[slot]->mText->setCharacterSize(0.04f);
        mSlotButtons[slot]->mText->setAlignment(osgText::Text::RIGHT_BASE_LINE);
        mSlotButtons[slot]->mCallback = selectSlotCb;
        mSlotButtons[slot]->mCallbackData = reinterpret_cast<void*>(static_cast<intptr_t>(slot));
        mSlotInputs[slot] = new TextInput(16);
        // Each input starts as Pilot 1 to Pilot 6; layoutSlots replaces these with the stored
        // names.
        mSlotInputs[slot]->setText("Pilot " + std::to_string(slot + 1));
        mSlotDescriptions[slot] = new TextWidget("", 0.04f, osgText::Text::LEFT_BASE_LINE);
    }
}

void GUI::relabelSlotButtons()
{
    // Only the button of mSaveSlot reads "Active slot ->"; the others read "select".
    for (int slot = 0; slot < 6; ++slot)
        mSlotButtons[slot]->mText->setText(slot == mSaveSlot ? "Active slot ->" : "select");
}

void GUI::layoutStatistics()
{
    mStatisticsScreenShown = true;
    addDecoration(mStatisticsText.get(), osg::Vec3f(-0.25f, 0.0f, 0.0f));
    addSelectable(mStatisticsChoice.get(), osg::Vec3f(0.0f, 0.0f, 0.0f));
    addSelectable(mOKButton.get(), osg::Vec3f(-0.4f, 0.0f, -0.7f));
}

void GUI::layoutSlots()
{
    // The pilot names take typed letters; a finished high-score entry may
    // have switched text input off.
    startTextInput();
    // The active slot and the names, as the inputs hold them, are kept. cancelSlots can then
    // restore both, and okSlots can spot changed names.
    mSavedSlot = mSaveSlot;
    for (int slot = 0; slot < 6; ++slot)
    {
        mSlotInputs[slot]->setText(mSlotName[slot]);
        // Read back from the input rather than copied from mSlotName, so okSlots compares values
        // in the same form.
        mSavedSlotNames[slot] = mSlotInputs[slot]->getText();
    }
    relabelSlotButtons();
    addDecoration(mSlotsText.get(), osg::Vec3f(0.0f, 0.0f, 0.6f));
    float z = 0.36f;
    for (int slot = 0; slot < 6; ++slot)
    {
        addSelectable(mSlotButtons[slot].get(), osg::Vec3f(-0.6f, 0.0f, z));
        addSelectable(mSlotInputs[slot].get(), osg::Vec3f(-0.4f, 0.0f, z));
        mSlotDescriptions[slot]->mText->setText(getSavedGameDescription(1, slot));
        addDecoration(mSlotDescriptions[slot].get(), osg::Vec3f(-0.4f, 0.0f, z - 0.06f));
        // Rows are 0.16 apart, at z 0.36, 0.20, 0.04, -0.12, -0.28 and -0.44, each with its
        // description 0.06 lower.
        z -= 0.16f;
    }
    addSelectable(mOKButton.get(), osg::Vec3f(-0.4f, 0.0f, -0.7f));
    addSelectable(mCancelButton.get(), osg::Vec3f(0.3f, 0.0f, -0.7f));
}

void GUI::layoutSettings(bool pushed)
{
    // Values are saved only when the screen is pushed. Returning from the widescreen screen lays
    // this screen out with pushed false and keeps the first snapshot, so Cancel still goes back to
    // what was shown on entry.
    if (pushed)
    {
        mSavedSFXVolume = mSFXVolumeSlider->getValue();
        mSavedSFXPan = mSFXPanSlider->getValue();
        mSavedMusicVolume = mMusicVolumeSlider->getValue();
        mSavedFullscreen = mFullscreenChoice->getValue();
        mSavedAntialiasing = mAntialiasingChoice->getValue();
        mSavedStatistics = mStatisticsChoice->getValue();
    }
    const float labelX = -0.25f;
    float z = 0.6f;
    Widget* const controls[5] = {mSFXVolumeSlider.get(), mSFXPanSlider.get(), mMusicVolumeSlider.get(),
                                 mFullscreenChoice.get(), mAntialiasingChoice.get()};
    for (int i = 0; i < 5; ++i)
    {
        addDecoration(mSettingsLabels[i].get(), osg::Vec3f(labelX, 0.0f, z));
        addSelectable(controls[i], osg::Vec3f(0.0f, 0.0f, z));
        // The first gap is 0.12 and the rest are 0.2: z 0.6, 0.48, 0.28, 0.08 and -0.12. The
        // widescreen button follows at -0.32 and the defaults button at -0.52.
        z -= i == 0 ? 0.12f : 0.2f;
    }
    addSelectable(mWidescreenButton.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.2f;
    // The shared defaults button is relabelled and resized on each layout, because the widescreen
    // and binding screens change it.
    mDefaultsButton1->mText->setText("Reset to defaults");
    mDefaultsButton1->mText->setCharacterSize(kButtonTextSize);
    addSelectable(mDefaultsButton1.get(), osg::Vec3f(0.0f, 0.0f, z));
    addSelectable(mOKButton.get(), osg::Vec3f(-0.4f, 0.0f, -0.7f));
    addSelectable(mCancelButton.get(), osg::Vec3f(0.3f, 0.0f, -0.7f));
}

void GUI::layoutWidescreen()
{
    // Unlike layoutSettings, this saves on every layout, pushed or not.
    mSavedHUD = mHUDSlider->getValue();
    float z = 0.3f;
    addDecoration(mWidescreenText.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.28f;
    addDecoration(mHUDLabel.get(), osg::Vec3f(0.1f, 0.0f, z));
    addSelectable(mHUDSlider.get(), osg::Vec3f(0.2f, 0.0f, z));
    z -= 0.2f;
    // The binding editors shrink the shared defaults buttons.
    mDefaultsButton1->mText->setText("1 monitor defaults");
    mDefaultsButton1->mText->setCharacterSize(kButtonTextSize);
    addSelectable(mDefaultsButton1.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.08f;
    mDefaultsButton2->mText->setText("3 monitors defaults");
    mDefaultsButton2->mText->setCharacterSize(kButtonTextSize);
    addSelectable(mDefaultsButton2.get(), osg::Vec3f(0.0f, 0.0f, z));
    addSelectable(mOKButton.get(), osg::Vec3f(-0.4f, 0.0f, -0.5f));
    addSelectable(mCancelButton.get(), osg::Vec3f(0.3f, 0.0f, -0.5f));
}

void GUI::okSettings()
{
    // The views take their sample count from the applied value, so it must
    // follow the choice before they are re-attached.
    const int antiAliasing = mAntialiasingChoice->getValue();
    // The change is measured against the value saved on entry, so the game re-applies
    // anti-aliasing only when the choice differs from it.
    const bool changed = antiAliasing != mSavedAntialiasing;
    setAntiAliasing(antiAliasing);
    if (changed && gLoadingFinished && gGame)
        gGame->applyAntiAliasing();
    writeData();
}

void GUI::okSlots()
{
    for (int slot = 0; slot < 6; ++slot)
    {
        const std::string name = mSlotInputs[slot]->getText();
        // Unchanged names are skipped, so only edited slots are renamed.
        if (name == mSavedSlotNames[slot])
            continue;
        // setSlotName filters and cuts the name before renameSlotName acts on the slot.
        setSlotName(slot, name);
        renameSlotName(slot);
    }
}

void GUI::cancelSettings()
{
    // The sliders are restored from the whole percentages they showed; going
    // through a float volume and truncating would turn 53 into 52.
    mSFXVolumeSlider->setValue(mSavedSFXVolume);
    mSFXPanSlider->setValue(mSavedSFXPan);
    mMusicVolumeSlider->setValue(mSavedMusicVolume);
    if (gSoundManager)
    {
        gSoundManager->setSFXVolume(mSavedSFXVolume / 100.0f);
        gSoundManager->setSFXPan(mSavedSFXPan / 100.0f);
        gSoundManager->setMusicVolume(mSavedMusicVolume / 100.0f);
    }
    mFullscreenChoice->setValue(mSavedFullscreen);
    mAntialiasingChoice->setValue(mSavedAntialiasing);
    mStatisticsChoice->setValue(mSavedStatistics);
    // Called after the choice is reset, so the restored fullscreen value takes effect.
    fullscreenCb(mFullscreenChoice.get(), nullptr);
}

void GUI::cancelWidescreen()
{
    // A loaded game repositions its HUD from the restored slider value.
    mHUDSlider->setValue(mSavedHUD);
    if (gLoadingFinished && gGame)
        gGame->setupHUDPositions();
}

void GUI::cancelSlots()
{
    // selectSlot also relabels the slot buttons.
    selectSlot(mSavedSlot);
    for (int slot = 0; slot < 6; ++slot)
        mSlotInputs[slot]->setText(mSavedSlotNames[slot]);
}

void GUI::setHUDDefaults(bool threeMonitors)
{
    // Three monitors set the slider to 200, one monitor to 0; a loaded game then repositions its
    // HUD.
    mHUDSlider->setValue(threeMonitors ? 200 : 0);
    if (gLoadingFinished && gGame)
        gGame->setupHUDPositions();
}
