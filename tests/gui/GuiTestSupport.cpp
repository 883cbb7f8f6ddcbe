#include "GuiTestSupport.h"

#include "gui/Choice.h"
#include "gui/Slider.h"

// A test points this at its log to collect countingCallback's calls. While it is null the callback
// does nothing.
CallbackLog* gCallbackLog = nullptr;
// Lets callbacks count the sounds played so far. It is set in SetUp and cleared in TearDown.
RecordingMixer* gRecordingMixer = nullptr;

namespace
{
// The sounds registered for every test. A name's index also picks its chunk pointer.
const char* const kMenuSounds[] = {"screen_push", "screen_pop",    "widget_click",  "widget_flip_left",
                                   "widget_flip_right", "widget_select", "tutorial_info", "tutorial_bad",
                                   "weapon_empty"};

// Gives each index a distinct, stable pointer into a static buffer. The pointers serve only as
// keys that the mixer maps to names, so the index must stay below 32.
Mix_Chunk* chunkAddress(int i)
{
    static char cells[32];
    return reinterpret_cast<Mix_Chunk*>(&cells[i]);
}
} // namespace

void countingCallback(Widget* widget, void* data)
{
    if (!gCallbackLog)
        return;
    // soundsBefore stores how many sounds had played when the callback ran, so a test can check
    // that the sound came first.
    ++gCallbackLog->calls;
    gCallbackLog->data.push_back(data);
    if (gRecordingMixer)
        gCallbackLog->soundsBefore = gRecordingMixer->played.size();
    // Choice and Slider values are logged so a test sees the value as it was at callback time.
    if (Choice* c = dynamic_cast<Choice*>(widget))
        gCallbackLog->valuesSeen.push_back(c->getValue());
    else if (Slider* s = dynamic_cast<Slider*>(widget))
        gCallbackLog->valuesSeen.push_back(s->getValue());
}

SDL_Event keyEvent(SDL_Keycode key)
{
    SDL_Event e;
    // Zeroing first leaves the modifiers and every other field at 0.
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event textEvent(const char* text)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    // SDL_strlcpy truncates to the event's buffer and keeps the text terminated.
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    return e;
}

SDL_Event mouseButtonEvent(Uint32 type, int button, int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = static_cast<Uint8>(button);
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotionEvent(int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event wheelEvent(int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    return e;
}

SDL_Event hatEvent(int which, int hat, int value)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_JOYHATMOTION;
    e.jhat.which = which;
    e.jhat.hat = static_cast<Uint8>(hat);
    e.jhat.value = static_cast<Uint8>(value);
    return e;
}

SDL_Event joyButtonEvent(int which, int button)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = which;
    e.jbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event axisEvent(int which, int axis, int value)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.which = which;
    e.jaxis.axis = static_cast<Uint8>(axis);
    e.jaxis.value = static_cast<Sint16>(value);
    return e;
}

void MenuTest::SetUp()
{
    InputFixture::SetUp();
    // Without an X display the cursor and grab calls still need a driver.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        // If the default video driver fails, the dummy driver is tried once and must succeed.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    mWindow = SDL_CreateWindow("menu test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    gWindow = mWindow;
    // The registry is created once and reused by later tests.
    if (!gAsset)
        gAsset = new Asset(Asset::NO_GL);
    gAsset->mSounds.clear();
    for (int i = 0; i < static_cast<int>(sizeof(kMenuSounds) / sizeof(kMenuSounds[0])); ++i)
    {
        // Each sound gets one chunk pointer, and mSoundData owns its SoundData.
        mSoundData.emplace_back(new SoundData);
        mSoundData.back()->mChunks.push_back(chunkAddress(i));
        gAsset->mSounds[kMenuSounds[i]] = mSoundData.back().get();
    }
    mMixer = new RecordingMixer;
    for (int i = 0; i < static_cast<int>(sizeof(kMenuSounds) / sizeof(kMenuSounds[0])); ++i)
        mMixer->names[chunkAddress(i)] = kMenuSounds[i];
    // The sound manager takes ownership of the mixer. mMixer stays a non-owning pointer for
    // reading the log.
    mSound.reset(new SoundManager(std::unique_ptr<Mixer>(mMixer)));
    gSoundManager = mSound.get();
    gRecordingMixer = mMixer;
    // The frame is 16 ms until frame() sets another length.
    gFrameTime = 0.016f;
    gFrameTime_ms = 16;
    gLoadingFinished = false;
}

void MenuTest::TearDown()
{
    // Globals are nulled before their objects are released: the GUI goes before the input manager,
    // which goes before the sound manager.
    gGUI = nullptr;
    mGUI.reset();
    gInputManager = nullptr;
    mInput.reset();
    gRecordingMixer = nullptr;
    gSoundManager = nullptr;
    mSound.reset();
    gAsset->mSounds.clear();
    // The fake chunks were never decoded; nothing to free.
    for (auto& data : mSoundData)
        data->mChunks.clear();
    mSoundData.clear();
    gWindow = nullptr;
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    InputFixture::TearDown();
}

std::vector<std::string> MenuTest::takeSounds()
{
    std::vector<std::string> names;
    for (const PlayedSound& s : mMixer->played)
        names.push_back(s.name);
    mMixer->played.clear();
    return names;
}

PlayedSound MenuTest::lastSound() const
{
    // A volume of -1 marks either no sound at all or one whose volume was never set.
    return mMixer->played.empty() ? PlayedSound{"", -1} : mMixer->played.back();
}

void MenuTest::startGUI()
{
    // The input manager is built first, then the GUI, which gets an 800×600 viewport.
    mInput.reset(new InputManager);
    gInputManager = mInput.get();
    mGUI.reset(new GUI);
    gGUI = mGUI.get();
    mGUI->setViewport(0, 0, 800, 600);
}

void MenuTest::frame(int ms)
{
    // Both the seconds and the milliseconds globals are set, so code reading either sees the same
    // frame.
    gFrameTime = ms / 1000.0f;
    gFrameTime_ms = ms;
    mGUI->update();
}

void MenuTest::frames(int n, int ms)
{
    for (int i = 0; i < n; ++i)
        frame(ms);
}

void MenuTest::deliverDeviceEvents()
{
    // Only joystick add and remove events reach the input manager; any other event is ignored.
    pump([this](SDL_Event& e) {
        if (e.type == SDL_JOYDEVICEADDED || e.type == SDL_JOYDEVICEREMOVED)
            mInput->processDeviceEvent(e);
    });
}
