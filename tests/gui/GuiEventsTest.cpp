// Selection and event routing: moves by position, Tab, the mouse, the
// keys, controllers in the menus and the capture of new bindings.
#include "GuiTestSupport.h"

#include "core/Events.h"
#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/ControlInput.h"
#include "gui/GUILocal.h"
#include "gui/Slider.h"
#include "input/Board.h"
#include "input/Stick.h"

namespace
{
class GuiEventsTest : public MenuTest
{
protected:
    // The main menu without a saved game: "Resume game" disabled, "New game" selected.
    void openMainMenu()
    {
        startGUI();
        mGUI->setMode(2);
        takeSounds();
    }
    bool send(SDL_Event e) { return mGUI->processEvent(e); }
    Widget* selected() const { return mGUI->getSelectedWidget(); }
    // The window pixel over a point of the menu plane (800 by 600 window).
    void pixelOf(const osg::Vec3f& p, int& x, int& y) const
    {
        const double* b = mGUI->mViewBounds;
        x = static_cast<int>((p.x() - b[0]) / (b[1] - b[0]) * 800.0);
        y = static_cast<int>((b[3] - p.z()) / (b[3] - b[2]) * 600.0);
    }
    // Screen 12 has no content of its own.
    static GUI::screen_t emptyScreen() { return static_cast<GUI::screen_t>(12); }
    // A screen of nothing but the given widgets.
    void screenOf(std::initializer_list<Widget*> widgets)
    {
        mGUI->pushScreen(emptyScreen());
        for (Widget* w : widgets)
            mGUI->mSelectables->addChild(w);
        takeSounds();
    }
    // Waits on ControlInput i of device n.
    void waitOn(int device, int i)
    {
        mGUI->mCurrentDevice = device;
        mGUI->mControlInputs[i]->mDevice = mInput->getDevice(device);
        mGUI->waitForControlEvent(mGUI->mControlInputs[i].get());
        takeSounds();
    }
    ControlInput& input(int i) { return *mGUI->mControlInputs[i]; }
};

std::vector<SelectionCandidate> column(std::initializer_list<osg::Vec3f> positions)
{
    std::vector<SelectionCandidate> c;
    for (const osg::Vec3f& p : positions)
        c.push_back({p, true});
    return c;
}
} // namespace

TEST(SelectionByPosition, StraightAheadWinsThenNearestAheadThenFarthestBehind)
{
    // A lone column: down from the bottom wraps to the top.
    auto c = column({{0, 0, 0.4f}, {0, 0, 0.2f}, {0, 0, 0}, {0, 0, -0.2f}});
    EXPECT_EQ(2, findInDirection(c, 1, 0, -1));
    EXPECT_EQ(0, findInDirection(c, 3, 0, -1));
    EXPECT_EQ(3, findInDirection(c, 0, 0, 1));

    // Straight ahead beats a nearer widget off the line.
    c = column({{0, 0, 0}, {0.3f, 0, -0.1f}, {0, 0, -0.5f}});
    EXPECT_EQ(2, findInDirection(c, 0, 0, -1));
    // Without one, the nearest ahead.
    c = column({{0, 0, 0}, {0.3f, 0, -0.5f}, {-0.2f, 0, -0.2f}});
    EXPECT_EQ(2, findInDirection(c, 0, 0, -1));

    // Beside the current one is never reached by up or down.
    c = column({{0, 0, 0}, {0.5f, 0, 0.005f}});
    EXPECT_EQ(-1, findInDirection(c, 0, 0, 1));
    EXPECT_EQ(-1, findInDirection(c, 0, 0, -1));
    EXPECT_EQ(1, findInDirection(c, 0, 1, 0));

    // Equal distances: the earlier widget stays, straight ahead or not.
    c = column({{0, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}});
    EXPECT_EQ(1, findInDirection(c, 0, 1, 0));
    c = column({{0, 0, 0}, {0.3f, 0, -0.4f}, {-0.3f, 0, -0.4f}});
    EXPECT_EQ(1, findInDirection(c, 0, 0, -1));

    // Disabled widgets are skipped; out-of-range starts find nothing.
    c = column({{0, 0, 0}, {0, 0, -0.1f}, {0, 0, -0.2f}});
    c[1].selectable = false;
    EXPECT_EQ(2, findInDirection(c, 0, 0, -1));
    EXPECT_EQ(-1, findInDirection(c, 7, 0, -1));
    EXPECT_EQ(-1, findInDirection(c, -1, 0, -1));
}

TEST_F(GuiEventsTest, ArrowKeysFollowLinksPositionsAndTheWidgetsOwnKeys)
{
    openMainMenu();
    EXPECT_EQ(mGUI->mNewGameButton.get(), selected());
    EXPECT_TRUE(send(keyEvent(SDLK_DOWN)));
    EXPECT_EQ(mGUI->mTutorialButton.get(), selected());
    EXPECT_EQ("widget_select", lastSound().name);
    EXPECT_EQ(kSelectVolume, lastSound().volume);
    send(keyEvent(SDLK_KP_2));
    send(keyEvent(SDLK_DOWN));
    send(keyEvent(SDLK_DOWN));
    EXPECT_EQ(mGUI->mExitButton.get(), selected());
    // The disabled "Resume game" is passed over both ways.
    send(keyEvent(SDLK_DOWN));
    EXPECT_EQ(mGUI->mChangeSlotButton.get(), selected());
    send(keyEvent(SDLK_UP));
    EXPECT_EQ(mGUI->mExitButton.get(), selected());
    send(keyEvent(SDLK_KP_8));
    EXPECT_EQ(mGUI->mControlsButton.get(), selected());

    // Across to the high-score choices, which use left and right themselves.
    send(keyEvent(SDLK_RIGHT));
    Choice* mode = mGUI->mHighScoreModeChoice.get();
    ASSERT_EQ(mode, selected());
    EXPECT_TRUE(send(keyEvent(SDLK_LEFT)));
    EXPECT_EQ(mode, selected());
    EXPECT_EQ(1, mode->getValue());
    EXPECT_EQ("widget_flip_left", lastSound().name);
    EXPECT_FALSE(send(keyEvent(SDLK_HOME)));
    EXPECT_FALSE(send(keyEvent(SDLK_a)));

    // Nothing selected: the keys are not used.
    mGUI->pushScreen(emptyScreen());
    EXPECT_FALSE(send(keyEvent(SDLK_UP)));
    EXPECT_FALSE(send(keyEvent(SDLK_END)));
    EXPECT_TRUE(send(keyEvent(SDLK_ESCAPE)));
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_EQ(mode, selected());
}

TEST_F(GuiEventsTest, ReturnActivatesAndTabWrapsOverDisabledWidgets)
{
    openMainMenu();
    mGUI->selectWidget(mGUI->mSettingsButton.get(), false);
    EXPECT_TRUE(send(keyEvent(SDLK_RETURN)));
    EXPECT_EQ(GUI::SCREEN_SETTINGS, mGUI->getTopScreen());
    EXPECT_EQ((std::vector<std::string>{"widget_click", "screen_push"}), takeSounds());
    send(keyEvent(SDLK_ESCAPE));

    // Tab from the last widget wraps round past the disabled first one.
    mGUI->selectWidget(mGUI->mHighScoreDifficultyChoice.get(), false);
    EXPECT_TRUE(send(keyEvent(SDLK_TAB)));
    EXPECT_EQ(mGUI->mChangeSlotButton.get(), selected());

    osg::ref_ptr<Button> a = new Button("a"), b = new Button("b");
    a->mEnabled = b->mEnabled = false;
    screenOf({a.get(), b.get()});
    mGUI->next(true);
    EXPECT_EQ(nullptr, selected());
    EXPECT_TRUE(takeSounds().empty());
    b->mEnabled = true;
    mGUI->next(true);
    EXPECT_EQ(b.get(), selected());
    EXPECT_TRUE(takeSounds().empty());  // a first selection is silent
    mGUI->next(true);
    EXPECT_EQ(b.get(), selected());

    // Selections from outside the screen are ignored.
    mGUI->selectWidget(7, true);
    mGUI->selectWidget(-2, true);
    mGUI->selectWidget(mGUI->mExitButton.get(), true);
    EXPECT_EQ(b.get(), selected());
}

TEST_F(GuiEventsTest, TheSelectedWidgetGlowsWithOneFlareAtItsCentre)
{
    openMainMenu();
    send(keyEvent(SDLK_DOWN));
    Widget* w = selected();
    EXPECT_EQ(0x30000000u, w->getNodeMask());
    EXPECT_EQ(0x10000000u, mGUI->mNewGameButton->getNodeMask());
    EXPECT_TRUE(mGUI->wantsGlow());
    int growing = 0;
    for (const WidgetFlare& f : mGUI->mFlares)
    {
        if (f.mTargetScale <= 0.0f)
            continue;
        ++growing;
        EXPECT_TRUE((f.mPosition - w->getCenter()).length() < 1e-5f);
    }
    EXPECT_EQ(1, growing);
    frames(60);
    int shown = 0;
    for (const WidgetFlare& f : mGUI->mFlares)
        shown += f.mXform->getNodeMask() ? 1 : 0;
    EXPECT_EQ(1, shown);
}

TEST_F(GuiEventsTest, TheMouseHoversClicksAndDrags)
{
    openMainMenu();
    float gx, gz;
    ASSERT_TRUE(mGUI->mouseToGUI(0, 0, gx, gz));
    EXPECT_NEAR(-4.0f / 3.0f, gx, 1e-5f);
    EXPECT_NEAR(1.0f, gz, 1e-5f);
    ASSERT_TRUE(mGUI->mouseToGUI(800, 600, gx, gz));
    EXPECT_NEAR(4.0f / 3.0f, gx, 1e-5f);
    EXPECT_NEAR(-1.0f, gz, 1e-5f);

    int x, y;
    pixelOf(mGUI->mTutorialButton->getCenter(), x, y);
    EXPECT_TRUE(send(mouseMotionEvent(x, y)));
    EXPECT_EQ(mGUI->mTutorialButton.get(), selected());
    // Other buttons are taken and ignored; a left press alone is left unused.
    pixelOf(mGUI->mSettingsButton->getCenter(), x, y);
    EXPECT_TRUE(send(mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x, y)));
    EXPECT_EQ(mGUI->mTutorialButton.get(), selected());
    EXPECT_FALSE(send(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y)));
    EXPECT_EQ(-1, mGUI->mGrabbed);
    EXPECT_TRUE(send(mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y)));
    EXPECT_EQ(GUI::SCREEN_SETTINGS, mGUI->getTopScreen());

    // Dragging a slider's knob changes its value; letting go clicks nothing.
    osg::ref_ptr<Slider> slider = new Slider;
    slider->setPosition(osg::Vec3f(-0.25f, 0.0f, 0.0f));
    slider->setValue(50);
    osg::ref_ptr<Button> under = new Button("under");
    under->mCallback = settingsCb;
    screenOf({under.get(), slider.get()});
    const float k = slider->mKnobSize;
    const osg::Vec3f knob =
        osg::Vec3f(slider->mKnobTransform->getMatrix().getTrans()) + osg::Vec3f(0.3f * k, 0.0f, 0.5f * k);
    pixelOf(knob, x, y);
    EXPECT_FALSE(send(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y)));
    EXPECT_EQ(1, mGUI->mGrabbed);
    EXPECT_EQ(slider.get(), selected());
    const float travel = slider->mLength - 0.6f * k;
    int x2, y2;
    pixelOf(knob + osg::Vec3f(0.2f * travel, 0.0f, 0.3f), x2, y2);
    send(mouseMotionEvent(x2, y2));
    EXPECT_NEAR(70, slider->getValue(), 1);
    EXPECT_EQ(slider.get(), selected());  // held: hovering selects nothing else
    const size_t depth = mGUI->mScreenStack.size();
    send(mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x2, y2));
    EXPECT_EQ(-1, mGUI->mGrabbed);
    EXPECT_EQ(depth, mGUI->mScreenStack.size());

    // A window of no size maps nothing.
    mGUI->mViewport[2] = 0;
    EXPECT_FALSE(mGUI->mouseToGUI(10, 10, gx, gz));
    EXPECT_TRUE(send(mouseMotionEvent(10, 10)));
}

TEST_F(GuiEventsTest, KeyboardBindingsSkipReservedKeysAndEscapeClears)
{
    startGUI();
    mGUI->setMode(2);
    Board* board = mInput->getBoardByDeviceNum(0);
    ASSERT_NE(nullptr, board);
    waitOn(0, 0);
    EXPECT_TRUE(input(0).mWaiting);

    // Digits and function keys keep waiting; any event is taken meanwhile.
    for (SDL_Keycode key : {SDLK_5, SDLK_F5, SDLK_F14})
        EXPECT_TRUE(send(keyEvent(key)));
    EXPECT_TRUE(send(joyButtonEvent(0, 1)));
    EXPECT_TRUE(send(wheelEvent(0, 1)));  // the wheel cannot steer
    EXPECT_EQ(0, mGUI->mWaitingInput);
    EXPECT_TRUE(takeSounds().empty());

    send(keyEvent(SDLK_w));
    EXPECT_EQ(-1, mGUI->mWaitingInput);
    EXPECT_FALSE(input(0).mWaiting);
    EXPECT_EQ(Board::KEY, input(0).mType);
    EXPECT_EQ(SDLK_w, input(0).mCode);
    EXPECT_EQ(-1, input(0).mExtra);
    EXPECT_EQ("tutorial_info", lastSound().name);
    EXPECT_EQ(kMenuVolume, lastSound().volume);

    waitOn(0, 1);
    send(mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 3));
    EXPECT_EQ(Board::MBUTTON, input(1).mType);
    EXPECT_EQ(SDL_BUTTON_RIGHT, input(1).mCode);

    // Inputs 7 and up take the wheel, each way its own code.
    const int wheelCodes[4][3] = {{0, 1, 0}, {0, -1, 1}, {-1, 0, 2}, {1, 0, 3}};
    for (const auto& w : wheelCodes)
    {
        waitOn(0, 14);
        send(wheelEvent(w[0], w[1]));
        EXPECT_EQ(Board::MWHEEL, input(14).mType);
        EXPECT_EQ(w[2], input(14).mCode);
    }

    waitOn(0, 15);
    EXPECT_TRUE(send(keyEvent(SDLK_ESCAPE)));
    EXPECT_EQ(0, input(15).mType);
    EXPECT_EQ(-1, input(15).mCode);
    EXPECT_EQ(-1, input(15).mExtra);
    EXPECT_EQ("___", input(15).mText->getText().createUTF8EncodedString());
    EXPECT_EQ((std::vector<std::string>{"tutorial_bad"}), takeSounds());
    EXPECT_EQ(-1, mGUI->mWaitingInput);
    // The menu itself did not see the Escape.
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());

    // Clicking a binding starts waiting on it and on it alone.
    waitOn(0, 3);
    input(4).doCallback();
    EXPECT_EQ(4, mGUI->mWaitingInput);
    EXPECT_FALSE(input(3).mWaiting);
    EXPECT_TRUE(input(4).mWaiting);
    EXPECT_EQ("widget_click", lastSound().name);
}

TEST_F(GuiEventsTest, ControllerBindingsComeOnlyFromTheConfiguredController)
{
    attach("Pad A", false, 4, 8, 2);
    attach("Pad B", false, 4, 8, 1);
    startGUI();
    mGUI->setMode(2);
    ASSERT_EQ(3u, mInput->getNumDevices());
    const int a = mInput->getBoardOrStickSDLWhich(1);
    const int b = mInput->getBoardOrStickSDLWhich(2);

    waitOn(1, 10);
    send(joyButtonEvent(b, 3));     // another controller
    send(keyEvent(SDLK_q));         // the keyboard
    send(hatEvent(a, 0, SDL_HAT_RIGHTUP));
    send(axisEvent(a, 1, 20000));   // the first report of an axis crosses nothing
    send(axisEvent(a, 1, 0));
    EXPECT_EQ(10, mGUI->mWaitingInput);
    send(axisEvent(a, 1, -20000));
    EXPECT_EQ(-1, mGUI->mWaitingInput);
    EXPECT_EQ(Stick::AXIS, input(10).mType);
    EXPECT_EQ(1, input(10).mCode);
    EXPECT_EQ(-1, input(10).mExtra);
    EXPECT_EQ(-20000, mInput->getStickByDeviceNum(1)->mLastAxisValue[1]);

    waitOn(1, 11);
    send(hatEvent(a, 1, SDL_HAT_LEFT));
    EXPECT_EQ(Stick::HAT, input(11).mType);
    EXPECT_EQ(1, input(11).mCode);
    EXPECT_EQ(SDL_HAT_LEFT, input(11).mExtra);

    waitOn(1, 12);
    send(joyButtonEvent(a, 6));
    EXPECT_EQ(Stick::BUTTON, input(12).mType);
    EXPECT_EQ(6, input(12).mCode);
    EXPECT_EQ("tutorial_info", lastSound().name);
}

TEST_F(GuiEventsTest, AControllerThatVanishesWhileBindingLeavesTheWaitHarmless)
{
    const int index = attach("Short Lived", true);
    startGUI();
    mGUI->setMode(2);
    deliverDeviceEvents();
    ASSERT_EQ(2u, mInput->getNumDevices());
    const int which = mInput->getBoardOrStickSDLWhich(1);
    waitOn(1, 20);
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(index));
    deliverDeviceEvents();
    EXPECT_TRUE(send(joyButtonEvent(which, 2)));
    EXPECT_TRUE(send(axisEvent(which, 0, 30000)));
    EXPECT_TRUE(send(hatEvent(which, 0, SDL_HAT_UP)));
    // A device number outside the list binds nothing either.
    mGUI->mCurrentDevice = 9;
    EXPECT_TRUE(send(joyButtonEvent(which, 2)));
    EXPECT_TRUE(send(keyEvent(SDLK_k)));
    EXPECT_EQ(20, mGUI->mWaitingInput);
    EXPECT_TRUE(send(keyEvent(SDLK_ESCAPE)));
    EXPECT_EQ(-1, mGUI->mWaitingInput);
}

TEST_F(GuiEventsTest, ControllersMoveTheSelectionAndResumeFromThePauseScreen)
{
    attach("Menu Pad", false, 4, 8, 1);
    startGUI();
    mGUI->setMode(2);
    const int pad = mInput->getBoardOrStickSDLWhich(1);
    Stick* stick = mInput->getStickByDeviceNum(1);
    for (int i : {InputDevice::PAUSE, InputDevice::ACCEPT, InputDevice::BACK})
    {
        stick->mInputs[i].primary.clear();
        stick->mInputs[i].secondary.clear();
    }
    stick->mInputs[InputDevice::PAUSE].primary.set(Stick::BUTTON, 7, -1);
    stick->mInputs[InputDevice::ACCEPT].secondary.set(Stick::HAT, 0, SDL_HAT_RIGHT);
    stick->mInputs[InputDevice::BACK].primary.set(Stick::AXIS, 3, 1);
    takeSounds();

    EXPECT_TRUE(send(hatEvent(pad, 0, SDL_HAT_DOWN)));
    EXPECT_EQ(mGUI->mTutorialButton.get(), selected());
    EXPECT_TRUE(send(hatEvent(pad, 0, SDL_HAT_LEFTDOWN)));  // diagonals do nothing
    EXPECT_EQ(mGUI->mTutorialButton.get(), selected());
    send(axisEvent(pad, 1, 0));
    send(axisEvent(pad, 1, -32000));  // odd axes run up and down
    EXPECT_EQ(mGUI->mNewGameButton.get(), selected());
    // Off the pause screen a button does nothing in the menus.
    EXPECT_FALSE(send(joyButtonEvent(pad, 7)));
    EXPECT_FALSE(send(hatEvent(12345, 0, SDL_HAT_UP)));

    mGUI->setMode(4);
    EXPECT_EQ(GUI::SCREEN_PAUSE, mGUI->getTopScreen());
    EXPECT_TRUE(send(joyButtonEvent(pad, 7)));
    EXPECT_EQ(3, mGUI->mMode);
    EXPECT_EQ(GUI::SCREEN_PLAY, mGUI->getTopScreen());

    // Accept on the pause screen clicks the selected entry ("Resume game").
    mGUI->setMode(4);
    EXPECT_TRUE(send(hatEvent(pad, 0, SDL_HAT_RIGHT)));
    EXPECT_EQ(3, mGUI->mMode);
    // Back on an axis crossing resumes as well.
    mGUI->setMode(4);
    send(axisEvent(pad, 3, 0));
    EXPECT_TRUE(send(axisEvent(pad, 3, 20000)));
    EXPECT_EQ(3, mGUI->mMode);
}

TEST_F(GuiEventsTest, AVirtualControllerNavigatesThroughTheGamesEventDispatch)
{
    // The test's hidden window never has the focus the game's window has.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    attach("Dispatch Pad", false, 2, 4, 1);
    startGUI();
    mGUI->setMode(2);
    SDL_Joystick* joystick = mInput->getStickByDeviceNum(1)->mJoystick;
    ASSERT_NE(nullptr, joystick);
    processEvents();  // the device announcements
    ASSERT_EQ(mGUI->mNewGameButton.get(), selected());

    // The hat goes down, comes back to the centre, goes down again.
    for (Uint8 value : {SDL_HAT_DOWN, SDL_HAT_CENTERED, SDL_HAT_DOWN})
    {
        SDL_JoystickSetVirtualHat(joystick, 0, value);
        SDL_JoystickUpdate();
        processEvents();
    }
    EXPECT_EQ(mGUI->mSettingsButton.get(), selected());

    // The vertical axis, once reported, pushed up.
    SDL_JoystickSetVirtualAxis(joystick, 1, 5000);
    SDL_JoystickUpdate();
    processEvents();
    SDL_JoystickSetVirtualAxis(joystick, 1, -30000);
    SDL_JoystickUpdate();
    processEvents();
    EXPECT_EQ(mGUI->mTutorialButton.get(), selected());
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
}
