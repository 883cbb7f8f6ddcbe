#pragma once
// Shared pieces of the menu tests: a registry built without OpenGL whose
// menu sounds are recorded by name and volume, SDL with a hidden window for
// the cursor and grab, virtual controllers, the input manager, a GUI of its
// own per test and a fixed frame clock.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "assets/Asset.h"
#include "audio/Mixer.h"
#include "audio/SoundData.h"
#include "audio/SoundManager.h"
#include "core/Globals.h"
#include "gui/GUI.h"
#include "gui/Widget.h"
#include "input/InputManager.h"
#include "input/InputTestSupport.h"

// One effect the sound manager started: its name and mixer volume (0..128).
struct PlayedSound
{
    std::string name;
    int volume;
};

// A mixer that only records which sounds start, by name.
class RecordingMixer : public Mixer
{
public:
    std::map<Mix_Chunk*, std::string> names;
    std::vector<PlayedSound> played;
    std::vector<bool> busy;

    bool openAudio() override { return true; }
    void closeAudio() override {}
    int allocateChannels(int count) override
    {
        busy.assign(count, false);
        return count;
    }
    bool isPlaying(int) override { return false; }
    bool isPaused(int) override { return false; }
    bool playChannel(int c, Mix_Chunk* chunk, int) override
    {
        played.push_back({names[chunk], -1});
        mLastChannel = c;
        return true;
    }
    void haltChannel(int) override {}
    void pauseChannel(int) override {}
    void resumeChannel(int) override {}
    void setVolume(int c, int volume) override
    {
        if (c == mLastChannel && !played.empty() && played.back().volume < 0)
            played.back().volume = volume;
    }
    void setPanning(int, int, int) override {}
    void setMusicVolume(int) override {}
    bool isMusicPlaying() override { return false; }
    void fadeOutMusic(int) override {}
    Mix_Music* loadMusic(SDL_RWops*) override { return nullptr; }
    bool playMusic(Mix_Music*, int) override { return false; }
    void freeMusic(Mix_Music*) override {}
    const char* getError() override { return "recording mixer"; }

private:
    int mLastChannel = -1;
};

// Mixer volumes of the two menu loudness levels.
const int kMenuVolume = static_cast<int>(0.3f * 127.99f);
const int kSelectVolume = static_cast<int>(0.12f * 127.99f);

SDL_Event keyEvent(SDL_Keycode key);
SDL_Event textEvent(const char* text);
SDL_Event mouseButtonEvent(Uint32 type, int button, int x, int y);
SDL_Event mouseMotionEvent(int x, int y);
SDL_Event wheelEvent(int x, int y);
SDL_Event hatEvent(int which, int hat, int value);
SDL_Event joyButtonEvent(int which, int button);
SDL_Event axisEvent(int which, int axis, int value);

// Records the sounds of the menus; every test that constructs widgets or a
// GUI uses it (the registry and sound manager are the widgets' services).
class MenuTest : public InputFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Names of the sounds played since the last call, in order.
    std::vector<std::string> takeSounds();
    // The last sound played; empty when none.
    PlayedSound lastSound() const;
    // Builds the input manager (after any virtual devices) and the GUI.
    void startGUI();
    // One frame of the given length through GUI::update.
    void frame(int ms = 16);
    void frames(int n, int ms = 16);
    // Sends a joystick device event from the SDL queue to the input manager.
    void deliverDeviceEvents();

    RecordingMixer* mMixer = nullptr;
    std::unique_ptr<SoundManager> mSound;
    std::unique_ptr<InputManager> mInput;
    std::unique_ptr<GUI> mGUI;
    SDL_Window* mWindow = nullptr;
    std::vector<std::unique_ptr<SoundData>> mSoundData;
};

// A widget that counts its callbacks and checks the sound came first.
struct CallbackLog
{
    int calls = 0;
    std::vector<void*> data;
    std::vector<int> valuesSeen;
    size_t soundsBefore = 0;
};
void countingCallback(Widget* widget, void* data);
extern CallbackLog* gCallbackLog;
extern RecordingMixer* gRecordingMixer;
