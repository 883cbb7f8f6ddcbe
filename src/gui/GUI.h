#pragma once
// The application state and the owner of every menu: the GUI mode tells the
// frame loop what to update and draw; the screen stack says which menu
// screen shows. Owns the menu scene (backdrop, widget groups, corner texts,
// fade and overlay boxes, selection flares) and every screen's widgets,
// which live as long as the GUI. Split by aspect: GUI.cpp (object, modes,
// per-frame update, drawing, viewport), GUI_screens.cpp (screen stack and
// layouts), GUI_selection.cpp (selection and the mouse), GUI_events.cpp
// (event routing and binding capture), GUI_progress.cpp (save slots and
// level progress), GUI_devices.cpp (device map), GUI_highscores.cpp
// (high-score tables), GUI_newgame.cpp (the new-game screen),
// GUI_controls.cpp (the controls screen and the binding editors),
// GUI_settings.cpp (the settings data file and its widgets), GUI_slots.cpp
// (saved-game slot files and descriptions).
#include <istream>
#include <map>
#include <string>
#include <vector>

#include <SDL_events.h>
#include <osg/Group>
#include <osg/Matrixd>
#include <osg/MatrixTransform>
#include <osg/Uniform>
#include <osg/ref_ptr>
#include <osgText/Text>

#include "gui/WidgetFlare.h"

class Board;
class Button;
class Choice;
class ControlInput;
class GeneralView;
class Score;
class ShadeBox;
class Slider;
class Stick;
class TextInput;
class TextWidget;
class Widget;

class GUI
{
public:
    // The menu screens; 0 and 12 have no content.
    enum screen_t
    {
        SCREEN_NONE = 0,
        SCREEN_TITLE = 1,
        SCREEN_GOODBYE = 2,
        SCREEN_STATISTICS = 3,
        SCREEN_MAIN_MENU = 4,
        SCREEN_SLOTS = 5,
        SCREEN_NEW_GAME = 6,
        SCREEN_SETTINGS = 7,
        SCREEN_WIDESCREEN = 8,
        SCREEN_CONTROLS = 9,
        SCREEN_KEYBOARD = 10,
        SCREEN_CONTROLLER = 11,
        SCREEN_PLAY = 13,
        SCREEN_PAUSE = 14,
        SCREEN_END_OF_GAME = 15,
        SCREEN_END_OF_TUTORIAL = 16,
    };

    // One entry of the screen stack: the screen and the widget that was
    // selected on it when another screen was pushed over it.
    struct ScreenEntry
    {
        screen_t screen;
        Widget* remembered;
    };

    // One row of a high-score table.
    struct score_t
    {
        int score;
        std::string name;
        score_t() : score(0) {}
        score_t(int s, std::string n) : score(s), name(n) {}
    };

    // No high-score entry pending.
    static constexpr int kNoHighScore = -100000000;
    // Names of the difficulties 0..3.
    static const char* const difficulty_name[4];
    // Settings-file key of high-score table t = 4 * mode + difficulty.
    static const char* const high_score_id[8];
    static constexpr int kNumControlInputs = 28;

    GUI();
    // The game never destroys its GUI; tests do.
    ~GUI();
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    // ---- modes, frame and drawing (GUI.cpp)
    // Switches the application state 0..5 (loading, exiting, menu, playing,
    // paused, level end) with the cursor, pause and screen that go with it;
    // a value above 5 is only stored.
    void setMode(int mode);
    int getMode() const { return mMode; }
    void update();
    void draw();
    void setViewport(int x, int y, int width, int height);
    // Deletes the menu layer's objects of the current OpenGL context ID (the
    // resize moves drawing to a new one, which builds them afresh).
    void releaseGLObjects();
    void showFPS(bool on);
    void setFPS(float fps);
    // Clocks of the running game, shown in the top right corner; negative hides.
    void setLevelAndGameTime(double levelSeconds, double gameSeconds);
    // Shows the text on the in-game message line for 5000 ms; an empty text clears it.
    void message(std::string text);
    std::string getMessage() const;
    // Opens every level of the level list for the new-game screen.
    void unlockAllLevels();
    // Shows the cursor and releases grab and relative mouse mode (true), or
    // hides it and captures the mouse (false).
    void showCursor(bool show);
    void startTextInput();
    void stopTextInput();
    // Whether anything of the current screen asks for the glow pass.
    bool wantsGlow() const;

    // The anti-aliasing the player views use: 0 off, 1 "2X", 2 "4X". The
    // settings screen's choice reaches it on OK and from the settings file.
    int getAntiAliasing() const { return mAntiAliasing; }
    void setAntiAliasing(int choice) { mAntiAliasing = choice; }

    // ---- screen stack (GUI_screens.cpp)
    void pushScreen(screen_t screen);
    void popScreen();
    screen_t getTopScreen() const;
    // Empties the widget groups and lays out one screen; `pushed` is false
    // when the screen is returned to.
    void initScreen(screen_t screen, bool pushed);
    // The OK and Cancel buttons of the setting screens.
    void OK();
    void Cancel();

    // ---- selection and the mouse (GUI_selection.cpp)
    void selectWidget(int index, bool playSound);
    void selectWidget(Widget* widget, bool playSound);
    Widget* getSelectedWidget() const;
    int indexOfSelectable(Widget* widget) const;
    // Moves the selection to the best widget in a direction of the menu plane.
    void move(float dx, float dz);
    // Tab: the next enabled widget, wrapping round.
    void next(bool playSound);
    bool up();
    bool down();
    bool left();
    bool right();
    bool home();
    bool end();
    void click();
    // Window pixel to menu-plane point; false when the viewport has no size.
    bool mouseToGUI(int x, int y, float& gx, float& gz) const;
    void grab(int x, int y);
    void intersect(int x, int y, bool click);
    void moveGrabbed(int x, int y);

    // ---- events (GUI_events.cpp)
    // Handles an event of the menus; true when it was used.
    bool processEvent(SDL_Event& event);
    void waitForControlEvent(ControlInput* input);
    void stopWaitingForControlInput();

    // ---- saved-game slots and level progress (GUI_progress.cpp)
    // The slot's saved-game file; a negative slot means the current one.
    std::string getSaveFileName(int slot);
    void selectSlot(int slot);
    int getSaveSlot() const { return mSaveSlot; }
    // The pilot name of a slot, written into its saved game.
    std::string getSlotName(int slot) const;
    void setSlotName(int slot, const std::string& name);
    bool isLevelCompleted(std::string file);
    // Unlocks a level of the level list; false when it already was or the
    // list has no such index.
    bool unlockLevel(int index);
    // Records a completed level and unlocks it and the next; true when the
    // file was new to the completed list and is a level of the list.
    bool completeLevel(std::string file, bool& nextUnlocked);
    // Selects an unlocked level as the starting level; false (logged) otherwise.
    bool setSelectedLevel(std::string file);
    int getSelectedLevelIndex();
    std::string getSelectedLevelFilename();
    const std::vector<std::string>& getCompletedLevels() const { return mCompletedLevels; }
    const std::map<int, std::string>& getUnlockedLevels() const { return mUnlockedLevels; }

    // ---- settings data file and the settings it keeps (GUI_settings.cpp)
    // Builds the sliders and choices the settings file fills; the settings
    // screens lay them out.
    void buildSettingsWidgets();
    // SFX volume 100, SFX pan 100, music 80 on the sliders and in the sound
    // manager; the fullscreen choice from gFullscreen; anti-aliasing off.
    void setAVDefaults();
    // Sets the settings screen's fullscreen choice from gFullscreen.
    void updateFullscreenChoice();
    // Replaces the settings data file (gDataFileName) with the current
    // values; a failed write is logged and keeps the old file.
    void writeData();
    // The text writeData writes.
    std::string getSettingsText();
    // Reads the settings data file; lines that cannot be read keep the
    // values the GUI had. Runs once, while the GUI is built.
    void readData();
    void readData(std::istream& in);

    // ---- saved-game slots (GUI_slots.cpp)
    // Default pilot names, the move of an old single saved game to slot 0,
    // slot 0 selected, and the pilot names of the saved games.
    void initSlots();
    void moveOldSavedGame();
    void readSlotNames();
    // Writes the slot's pilot name into its saved game, through
    // "tempsavegame.dat"; a failure keeps the saved game as it was.
    void renameSlotName(int slot);
    // The saved game of a slot in words: on three lines (oneLine 0, with
    // the pilot name) or one; empty when there is none. Negative slot =
    // the current one.
    std::string getSavedGameDescription(int oneLine, int slot);

    // ---- device map (GUI_devices.cpp)
    // Fills the players without a device with the lowest free devices.
    void mapDevices();
    // Moves players off devices an earlier player already holds.
    void fixDeviceMapConflicts();
    // Gives player 1 the device and repairs the others around it.
    void set0thDevice(int device);
    // The device number of player 0..3; -1 for none and other players.
    int getDeviceMapValue(int player) const;

    // ---- high scores (GUI_highscores.cpp)
    void insertHighScore(int score, std::string name, int cooperative, int difficulty);
    // The default rows and the stored table merged, best first, at most 10.
    void getHighScores(std::vector<score_t>& out, int cooperative, int difficulty) const;
    int getLowestHighScore(int cooperative, int difficulty) const;
    // Fills the main menu's rows with the table its choices name.
    void populateHighScores();
    // Turns the rows to the current table one after another.
    void flipHighScores(bool direction);

    // ---- the new-game screen (GUI_newgame.cpp)
    // Rebuilds the level choice from the unlocked levels, first entry selected.
    void populateLevelChoice();
    // Offers 1 to the number of devices (at most 4) players and sets the
    // advice on connecting controllers.
    void findNumPlayersPossible();
    // Shows the current slot's pilot name on the new-game screen.
    void populateSelectedSlotButton();

    // ---- the controls screen and the binding editors (GUI_controls.cpp)
    void populateDeviceChoice();
    // Opens the keyboard or controller screen for the player's device.
    void pushDeviceScreen(long player);
    // The bindings of the device being configured into the editor, and back.
    void readBoardInputs();
    void readBoardInputs(Board* board);
    void writeBoardInputs();
    void readDefaultBoardInputs(bool leftHanded);
    void readStickInputs();
    void readStickInputs(Stick* stick);
    void writeStickInputs();
    void readDefaultStickInputs();
    // The defaults buttons of the top screen (first or second button).
    void setDefaults(bool second);

    // ---- slots, settings, widescreen and statistics screens (GUI_screens_settings.cpp)
    // Marks the current slot's select button "Active slot ->".
    void relabelSlotButtons();
    // HUD position 0 (one monitor) or 200 (three), applied to the game.
    void setHUDDefaults(bool threeMonitors);

    // ---- state (mMode first: the frame loop reads it)
    int mMode = 0;
    int mEndScreenDelay_ms = 0;  // countdown before the end screen in mode 5
    std::vector<ScreenEntry> mScreenStack;
    osg::Matrixd mViewMatrix;
    unsigned int mClearMask = 0x4100;  // what the menu camera clears
    GeneralView* mView = nullptr;      // draws the menu layer; owned
    int mViewport[4] = {0, 0, 0, 0};    // the menu's window rectangle
    double mViewBounds[4] = {-1.0, 1.0, -1.0, 1.0};  // left, right, bottom, top

    // ---- the menu scene
    osg::ref_ptr<osg::Group> mRoot;
    osg::ref_ptr<osg::Group> mWidgets;
    osg::ref_ptr<osg::Group> mSelectables;
    osg::ref_ptr<osg::Group> mDecorations;
    WidgetFlare mFlares[5];
    osg::ref_ptr<osg::Group> mFlareGroup;
    osg::ref_ptr<osg::Geode> mFPSNode;
    osg::ref_ptr<osg::Geode> mTimeNode;
    osg::ref_ptr<osgText::Text> mFPSText;
    osg::ref_ptr<osgText::Text> mLevelTimeText;
    osg::ref_ptr<osgText::Text> mGameTimeText;
    osg::ref_ptr<osg::Group> mBackdrop;
    osg::ref_ptr<osg::MatrixTransform> mGalaxy;
    float mGalaxyDistance = 150.0f;
    float mGalaxyTargetDistance = 50.0f;
    float mGalaxySpin = 0.0f;
    float mGalaxyTilt = 0.0f;
    float mGalaxyYaw = 0.0f;
    osg::ref_ptr<osg::Uniform> mInvGalaxyMatrix;
    osg::ref_ptr<ShadeBox> mOverlayBox;
    osg::ref_ptr<ShadeBox> mFadeBox;
    float mFadeLevel = 1.1f;

    // ---- title card, goodbye, messages
    osg::ref_ptr<TextWidget> mTitleText;
    osg::ref_ptr<TextWidget> mLaunchingText;
    int mLaunchingDots = 0;
    float mLaunchingTimer = 0.0f;
    osg::ref_ptr<TextWidget> mGoodbyeText;
    osg::ref_ptr<TextWidget> mVersionText;
    osg::ref_ptr<TextWidget> mMessageText;
    int mMessageGrow_ms = 0;
    int mMessageTime_ms = 0;
    // The message line's full character size, and the share of it that lets
    // the current message fit the view (negative: to be measured).
    static constexpr float kMessageSize = 0.08f;
    float mMessageFit = -1.0f;

    // ---- selection and events
    int mSelected = -1;
    int mGrabbed = -1;
    float mGrabPoint[2] = {0.0f, 0.0f};
    int mWaitingInput = -1;
    int mCurrentDevice = -1;
    bool mEnteringName = false;
    osg::ref_ptr<TextInput> mNameInput;
    osg::ref_ptr<ControlInput> mControlInputs[kNumControlInputs];

    // ---- shared buttons
    osg::ref_ptr<Button> mBackButton;
    osg::ref_ptr<Button> mCancelButton;
    osg::ref_ptr<Button> mOKButton;
    osg::ref_ptr<Button> mDefaultsButton1;
    osg::ref_ptr<Button> mDefaultsButton2;
    osg::ref_ptr<Button> mSettingsButton;
    osg::ref_ptr<Button> mControlsButton;
    osg::ref_ptr<Button> mChangeSlotButton;

    // ---- main menu
    osg::ref_ptr<osg::MatrixTransform> mTitleModel;
    osg::ref_ptr<Button> mResumeButton;
    osg::ref_ptr<TextWidget> mResumeText;
    osg::ref_ptr<Button> mNewGameButton;
    osg::ref_ptr<Button> mTutorialButton;
    osg::ref_ptr<Button> mExitButton;
    osg::ref_ptr<Choice> mHighScoreModeChoice;
    osg::ref_ptr<Choice> mHighScoreDifficultyChoice;
    osg::ref_ptr<Score> mScores[10];
    int mHighScoreReveal = -1;  // next row to turn, -1 when idle
    float mHighScoreRevealTime = 0.0f;
    bool mHighScoreRevealRight = true;

    // ---- pause and end screens
    osg::ref_ptr<TextWidget> mPausedText;
    osg::ref_ptr<Button> mPauseResumeButton;
    osg::ref_ptr<Button> mAbortButton;
    osg::ref_ptr<TextWidget> mHighScoreText;
    osg::ref_ptr<Button> mAgainButton;
    osg::ref_ptr<Button> mMenuButton;
    osg::ref_ptr<Button> mTutorialAgainButton;
    int mHighScoreCandidate = kNoHighScore;

    // The new-game choices: players - 1, multiplayer mode (0 cooperative,
    // 1 deathmatch), difficulty 0..3 and the starting level (a position in
    // mUnlockedLevels). A restored game sets them back to what it was
    // saved with.
    osg::ref_ptr<Choice> mPlayersChoice;
    osg::ref_ptr<Choice> mMultiplayerChoice;
    osg::ref_ptr<Choice> mDifficultyChoice;
    osg::ref_ptr<Choice> mLevelChoice;

    int mAntiAliasing = 0;

    // ---- slots and level progress
    int mSaveSlot = 0;
    std::string mSlotName[6];
    std::vector<std::string> mCompletedLevels;  // in the order of completion
    std::map<int, std::string> mUnlockedLevels; // level index -> file

    // ---- settings the data file keeps besides the ones above
    osg::ref_ptr<Slider> mSFXVolumeSlider;    // 0..100 %
    osg::ref_ptr<Slider> mSFXPanSlider;       // 0..100 %
    osg::ref_ptr<Slider> mMusicVolumeSlider;  // 0..100 %
    osg::ref_ptr<Slider> mHUDSlider;          // HUD horizontal position 0..300
    osg::ref_ptr<Choice> mFullscreenChoice;   // "off", "on"
    osg::ref_ptr<Choice> mAntialiasingChoice; // "off", "2X", "4X"
    osg::ref_ptr<Choice> mStatisticsChoice;   // "off", "on"
    bool mStatisticsScreenShown = false;

    // ---- device map and high scores
    int mDeviceMap[4] = {-1, -1, -1, -1};
    std::vector<score_t> mDefaultHighScores;
    std::vector<score_t> mHighScores[2][4];

    // ---- new-game screen
    osg::ref_ptr<TextWidget> mNewGameLabels[5];
    osg::ref_ptr<TextWidget> mSlotNameText;
    osg::ref_ptr<TextWidget> mOverwriteWarning;
    osg::ref_ptr<TextWidget> mPlayersWarning;
    osg::ref_ptr<Button> mStartGameButton;

    // ---- controls screen
    osg::ref_ptr<TextWidget> mPlayerLabels[4];
    osg::ref_ptr<Choice> mDeviceChoices[4];
    osg::ref_ptr<Button> mConfigureButtons[4];
    osg::ref_ptr<TextWidget> mConflictText;

    // ---- keyboard and controller screens
    osg::ref_ptr<TextWidget> mDeviceHeader;
    osg::ref_ptr<TextWidget> mMouseSensitivityLabel;
    osg::ref_ptr<Slider> mMouseSensitivitySlider;
    osg::ref_ptr<TextWidget> mInputLabels[14];
    osg::ref_ptr<TextWidget> mOrTexts[14];
    // Per axis block (thrust, rotation): label, axis choice, the three
    // shaping sliders (only the dead zone is laid out) and its label.
    osg::ref_ptr<TextWidget> mAxisLabels[2];
    osg::ref_ptr<Choice> mAxisChoices[2];
    osg::ref_ptr<Slider> mRampSliders[2];
    osg::ref_ptr<Slider> mDeadZoneSliders[2];
    osg::ref_ptr<Slider> mSaturationSliders[2];
    osg::ref_ptr<TextWidget> mDeadZoneLabels[2];
    osg::ref_ptr<TextWidget> mRumbleLabel;
    osg::ref_ptr<Choice> mRumbleChoice;

    // ---- slots, settings, widescreen and statistics screens, and what
    // they showed on entry for Cancel
    osg::ref_ptr<TextWidget> mStatisticsText;
    osg::ref_ptr<TextWidget> mSettingsLabels[5];
    osg::ref_ptr<Button> mWidescreenButton;
    osg::ref_ptr<TextWidget> mWidescreenText;
    osg::ref_ptr<TextWidget> mHUDLabel;
    osg::ref_ptr<TextWidget> mSlotsText;
    osg::ref_ptr<Button> mSlotButtons[6];
    osg::ref_ptr<TextInput> mSlotInputs[6];
    osg::ref_ptr<TextWidget> mSlotDescriptions[6];
    // Slider percentages, kept whole: 0.53f times 100 truncates to 52.
    int mSavedSFXVolume = 100;
    int mSavedSFXPan = 100;
    int mSavedMusicVolume = 80;
    int mSavedFullscreen = 0;
    int mSavedAntialiasing = 0;
    int mSavedStatistics = 0;
    int mSavedHUD = 0;
    int mSavedSlot = 0;
    std::string mSavedSlotNames[6];

private:
    void buildScene();
    void buildBackdrop();
    void buildTexts();
    void buildScreens();
    void updateBackdrop();
    void updateFadeBox();
    void updateEndScreenDelay();
    void updateTitleCard();
    void updateMessage();
    float messageFit();
    void updateHighScoreReveal();
    void setCornerPositions();

    // Layouts of the screens this file set lays out.
    void addSelectable(Widget* widget, const osg::Vec3f& position);
    void addDecoration(Widget* widget, const osg::Vec3f& position);
    void layoutTitleCard();
    void layoutMainMenu();
    void layoutPause();
    void layoutEndOfGame();
    void layoutEndOfTutorial();
    void buildNewGameScreen();
    void layoutNewGame();
    void updateNewGame();
    void buildControlsScreens();
    void layoutControls();
    void layoutKeyboard();
    void layoutController();
    void updateControls();
    void updateController();
    void buildSettingsScreens();
    void layoutStatistics();
    void layoutSlots();
    void layoutSettings(bool pushed);
    void layoutWidescreen();
    void okSettings();
    void okSlots();
    void cancelSettings();
    void cancelWidescreen();
    void cancelSlots();
    // Rows of binding editors for inputs first..last from z down; the
    // step after a row is `wide` for the first `wideRows` rows.
    float layoutBindingRows(int first, int last, float z, int wideRows);
    // An arrow key: the selected widget's own operation, else its link or
    // the geometric move in (dx, dz).
    bool directionKey(bool (Widget::*key)(Widget*&), float dx, float dz);
    // Binds the waiting ControlInput and stops waiting.
    void bindControl(int type, int code, int extra);
    bool processControlCapture(SDL_Event& event);
    bool processStickEvent(SDL_Event& event);
};

extern GUI* gGUI;

// Menu callbacks that only push a screen.
void slotMenuCb(Widget*, void*);
void newGameCb(Widget*, void*);
void settingsCb(Widget*, void*);
void widescreenSettingsCb(Widget*, void*);
void controlsCb(Widget*, void*);
void OKCb(Widget*, void*);
void cancelCb(Widget*, void*);
// Starts the high-score row reveal; the user data is the turn direction.
void highScoreCb(Widget*, void*);
// Starts waiting for the next control of the clicked binding.
void controlInputCb(Widget*, void*);
// The two defaults buttons of the setting screens.
void defaultsCb(Widget*, void*);
void defaults2Cb(Widget*, void*);
// "configure" on the controls screen; the user data is the player 0..3.
void configureDeviceCb(Widget*, void*);
// A slot's select button; the user data is the slot 0..5.
void selectSlotCb(Widget*, void*);
// The settings sliders: sound levels (value / 100) and the HUD position.
void sfxVolumeCb(Widget*, void*);
void sfxPanCb(Widget*, void*);
void musicVolumeCb(Widget*, void*);
void hudPositionCb(Widget*, void*);
