#pragma once
// Shared pieces of the input tests: SDL with virtual joysticks and game
// controllers, a private configuration and data directory, a fake game for
// the input manager to drive, and a capture of the log.
#include "core/Globals.h"
#include "input/InputManager.h"
#include "input/InputTarget.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <osgDB/Registry>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Redirects std::cout into a string while alive.
class LogCapture
{
public:
    LogCapture() : mOld(std::cout.rdbuf(mText.rdbuf())) {}
    ~LogCapture() { std::cout.rdbuf(mOld); }
    std::string text() const { return mText.str(); }
    bool contains(const std::string& s) const { return text().find(s) != std::string::npos; }

private:
    std::stringstream mText;
    std::streambuf* mOld;
};

// Every rumble a virtual device received.
struct RumbleLog
{
    std::vector<std::pair<Uint16, Uint16>> calls;
};

// SDL's joystick subsystems, a fresh configuration directory that is also
// the only data directory, and helpers to plug virtual devices in.
class InputFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC), 0) << SDL_GetError();
        gConfigDir = mDir.path() + "/";
        mOldDataPath = osgDB::Registry::instance()->getDataFilePathList();
        osgDB::Registry::instance()->setDataFilePathList(mDir.path());
    }
    void TearDown() override
    {
        osgDB::Registry::instance()->setDataFilePathList(mOldDataPath);
        SDL_Quit();
    }

    static int rumbleCallback(void* userdata, Uint16 low, Uint16 high)
    {
        static_cast<RumbleLog*>(userdata)->calls.emplace_back(low, high);
        return 0;
    }

    // Plugs in a virtual device; returns its SDL device index.
    int attach(const char* name, bool controller, int axes = 6, int buttons = 15, int hats = 0,
               RumbleLog* rumble = nullptr)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.nhats = static_cast<Uint16>(hats);
        desc.name = name;
        if (rumble)
        {
            desc.Rumble = &InputFixture::rumbleCallback;
            desc.userdata = rumble;
        }
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }

    // Delivers the queued SDL events of the virtual devices to `handle`.
    template <class F> void pump(F handle)
    {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
    }

    TempDir mDir;
    osgDB::FilePathList mOldDataPath;
};

// A ship that records what input asked of it.
struct FakeShip : ShipControls
{
    bool mInPlay = true;
    int shields = 0, fireHeld = 0, shots = 0, secondaryShots = 0;
    int next[2] = {0, 0}, previous[2] = {0, 0};
    int specific = -1;
    std::vector<float> thrusts;
    std::vector<std::pair<float, float>> rotations;

    bool inPlay() override { return mInPlay; }
    void thrust(float input) override { thrusts.push_back(input); }
    void rotate(float rate, float factor) override { rotations.emplace_back(rate, factor); }
    void shield() override { ++shields; }
    void holdFire() override { ++fireHeld; }
    void shoot() override { ++shots; }
    void shootSecondary() override { ++secondaryShots; }
    void nextWeapon(int slot) override { ++next[slot]; }
    void previousWeapon(int slot) override { ++previous[slot]; }
    void specificWeapon(int weapon) override { specific = weapon; }
};

// A game of one to four players whose launches go back to the manager.
struct FakeGame : InputTarget
{
    unsigned players = 1;
    FakeShip ships[4];
    bool hasShip[4] = {true, true, true, true};
    int map[4] = {0, -1, -1, -1};
    std::vector<unsigned> launches;
    std::vector<int> zerothDevices;
    int pauses = 0;
    InputManager* manager = nullptr;

    unsigned numPlayers() override { return players; }
    ShipControls* ship(unsigned slot) override { return slot < players && hasShip[slot] ? &ships[slot] : nullptr; }
    void pressFire(unsigned slot) override
    {
        launches.push_back(slot);
        if (manager)
            manager->setLaunched(slot, true);
    }
    void pause() override { ++pauses; }
    void set0thDevice(int device) override { zerothDevices.push_back(device); }
    int deviceMapValue(unsigned slot) override { return slot < 4 ? map[slot] : -1; }
};
