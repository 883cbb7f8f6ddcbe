#include "core/Events.h"

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "gui/Choice.h"
#include "gui/GUI.h"
#include "input/InputManager.h"

#include <SDL.h>
#include <osg/State>

#include <iostream>

std::map<cheat_t, std::string> mCheatCode;
std::vector<int> mCheatCount;

void registerCheatCodes()
{
    mCheatCode.clear();
    mCheatCode[CHEAT_HEALTH] = "vexplumb";
    mCheatCode[CHEAT_FULL_AMMO] = "torqwidge";
    mCheatCode[CHEAT_COLLIDE] = "jaspirk";
    mCheatCount.assign(mCheatCode.size(), 0);
}

namespace
{
// The running game's targets: the global GUI, input manager and game.
class GameEventTargets : public EventTargets
{
public:
    int guiMode() override { return gGUI ? gGUI->mMode : -1; }
    void setGUIMode(int mode) override
    {
        if (gGUI)
            gGUI->setMode(mode);
    }
    void guiProcessEvent(SDL_Event& e) override
    {
        if (gGUI)
            gGUI->processEvent(e);
    }
    void inputProcessEvent(SDL_Event& e) override
    {
        if (gInputManager)
            gInputManager->processEvent(e);
    }
    void inputProcessDeviceEvent(SDL_Event& e) override
    {
        if (gInputManager)
            gInputManager->processDeviceEvent(e);
    }
    void inputProcessState() override
    {
        if (gInputManager)
            gInputManager->processState();
    }
    void resize(int w, int h) override { ::resize(w, h); }
    void toggleFPS() override { ::toggleFPS(); }
    void toggleFullscreen() override
    {
        ::toggleFullscreen();
        if (gGUI)
            gGUI->updateFullscreenChoice();
    }
    void unlockAllLevels() override
    {
        if (gGUI)
            gGUI->unlockAllLevels();
    }
    void cheat(cheat_t id) override
    {
        // The game belongs to the loading thread until it has finished.
        if (!gLoadingFinished || !gGame)
            return;
        switch (id)
        {
        case CHEAT_HEALTH: gGame->cheatHealth(); break;
        case CHEAT_FULL_AMMO: gGame->cheatFullAmmo(); break;
        case CHEAT_COLLIDE: gGame->cheatCollide(); break;
        default: break;
        }
    }
};

GameEventTargets gGameEventTargets;
EventTargets* gEventTargets = &gGameEventTargets;

bool isKeyDown(const SDL_Event& e, SDL_Keycode key)
{
    return e.type == SDL_KEYDOWN && e.key.keysym.sym == key;
}

bool altHeld(const SDL_Event& e)
{
    return (e.key.keysym.mod & (KMOD_LALT | KMOD_RALT)) != 0;
}

// F1, Alt+F4 and Alt+Return in every mode that takes input; true when used.
bool handleHotKey(SDL_Event& e)
{
    if (isKeyDown(e, SDLK_F1))
    {
        gEventTargets->toggleFPS();
        return true;
    }
    if (isKeyDown(e, SDLK_F4) && altHeld(e))
    {
        gQuit = true;
        return true;
    }
    if (isKeyDown(e, SDLK_RETURN) && altHeld(e))
    {
        gEventTargets->toggleFullscreen();
        return true;
    }
    return false;
}

void fireCheat(cheat_t id)
{
    if (id == CHEAT_UNLOCK_ALL_LEVELS)
    {
        gEventTargets->unlockAllLevels();
        return;
    }
    // Typed outside play, a code is used up without effect.
    if (gEventTargets->guiMode() == 3)
        gEventTargets->cheat(id);
}
} // namespace

void setEventTargets(EventTargets* targets)
{
    gEventTargets = targets ? targets : &gGameEventTargets;
}

void processCheat(SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN)
        return;
    // SDL gives the lower-case key code whether Shift is held or not.
    const SDL_Keycode key = event.key.keysym.sym;
    if (key < SDLK_a || key > SDLK_z)
        return;
    const char letter = static_cast<char>(key);

    size_t i = 0;
    for (const auto& entry : mCheatCode)
    {
        if (i >= mCheatCount.size())
            break;
        int& c = mCheatCount[i++];
        const std::string& code = entry.second;
        const int n = static_cast<int>(code.size());
        // The letter that breaks a sequence is not tried as a new start.
        if (c >= n)
            c = 0;
        else if (code[c] == letter)
            ++c;
        else
            c = 0;
        if (n > 0 && c == n)
        {
            c = 0;
            fireCheat(entry.first);
        }
    }
}

void dispatchEvent(SDL_Event& e)
{
    processCheat(e);

    if (e.type == SDL_QUIT)
        gQuit = true;

    if (e.type == SDL_WINDOWEVENT)
    {
        switch (e.window.event)
        {
        case SDL_WINDOWEVENT_HIDDEN:
            gVisible = false;
            std::cout << "Window hidden" << std::endl;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            gVisible = true;
            std::cout << "Window shown" << std::endl;
            break;
        case SDL_WINDOWEVENT_RESIZED:
            gEventTargets->resize(e.window.data1, e.window.data2);
            break;
        default:
            break;
        }
    }

    // Controllers come and go in any mode, the menus' included.
    if (e.type == SDL_JOYDEVICEADDED || e.type == SDL_JOYDEVICEREMOVED)
        gEventTargets->inputProcessDeviceEvent(e);

    switch (gEventTargets->guiMode())
    {
    case 3:
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            gEventTargets->setGUIMode(4);
            // The input manager still sees it, so held inputs can be let go.
            gEventTargets->inputProcessEvent(e);
        }
        else if (isKeyDown(e, SDLK_ESCAPE))
            gEventTargets->setGUIMode(4);
        else if (!handleHotKey(e))
            gEventTargets->inputProcessEvent(e);
        break;
    case 2:
    case 4:
    case 5:
        if (!handleHotKey(e))
            gEventTargets->guiProcessEvent(e);
        break;
    default: // loading, exiting: events go nowhere
        break;
    }
}

void processEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        dispatchEvent(e);
    if (gEventTargets->guiMode() == 3)
        gEventTargets->inputProcessState();
}

void resize(int w, int h)
{
    // Some window managers report 0 for a minimised window; a view of no
    // size would build a projection of infinities.
    if (w < 1 || h < 1)
    {
        std::cout << "resize - ignoring window size " << w << "x" << h << std::endl;
        return;
    }
    if (!gFullscreen)
    {
        if (gWindow)
        {
            SDL_SetWindowFullscreen(gWindow, 0);
            SDL_SetWindowSize(gWindow, w, h);
        }
        gWinW = w;
        gWinH = h;
    }
    else if (gWindow)
    {
        // The stored size is kept for the return to windowed mode.
        SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // The game's views are built by the loading thread; touch them only once
    // it has finished.
    // Everything the asset tables hold, in the scene or not (the loading
    // thread fills them until it has finished).
    if (gLoadingFinished && gAsset)
        gAsset->releaseGLObjects(gState.get());
    if (gLoadingFinished && gGame)
        gGame->releaseGLObjects();
    // The menus' textures, buffers and render targets too: nothing draws
    // with the old context ID again, so whatever is left there stays for
    // good, several megabytes at every resize.
    if (gGUI)
        gGUI->releaseGLObjects();
    if (gState.valid())
    {
        gState->setContextID(gState->getContextID() + 1);
        std::cout << "OSG context ID = " << gState->getContextID() << std::endl;
    }
    setViewports();
    if (gGUI)
        gGUI->writeData();
}

void toggleFullscreen()
{
    gFullscreen = !gFullscreen;
    resize(gWinW, gWinH);
}

void toggleFPS()
{
    gShowFPS = !gShowFPS;
    if (gGUI)
        gGUI->showFPS(gShowFPS);
}

void setViewports()
{
    int w = gWinW, h = gWinH;
    if (gWindow && !getDrawnWindowSize(gWindow, w, h))
        SDL_GetWindowSize(gWindow, &w, &h);
    if (w < 1 || h < 1)
        return;
    std::cout << "Viewport = " << w << "x" << h << std::endl;
    if (gLoadingFinished && gGame)
        gGame->setViewport(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    if (gGUI)
        gGUI->setViewport(0, 0, w, h);
}

namespace
{
// The kind of game the menus' choices describe.
void applyMenuChoices()
{
    const int players = gGUI->mPlayersChoice->getValue();
    if (gSoundManager)
        gSoundManager->setNumListeners(players + 1);
    gGame->mNumPlayers = players < 0 ? 1 : (players > 3 ? 4 : static_cast<unsigned int>(players + 1));
    const int difficulty = gGUI->mDifficultyChoice->getValue();
    gGame->mDifficulty = difficulty < 0 ? 0 : (difficulty > 3 ? 3 : difficulty);
    gGame->mDeathmatch = gGUI->mMultiplayerChoice->getValue() != 0;
    const int level = gGUI->getSelectedLevelIndex();
    gGame->setLevelIndex(level < 0 ? 0 : static_cast<unsigned int>(level));
}

// The menus start games only once the loading thread has handed the game over.
bool gameReady()
{
    return gLoadingFinished && gGame && gGUI;
}
} // namespace

void startCb(Widget*, void*)
{
    if (!gameReady())
        return;
    applyMenuChoices();
    gGUI->setMode(gGame->startGame(false, false) ? 3 : 2);
}

void restoreSavedGameCb(Widget*, void*)
{
    if (!gameReady())
        return;
    applyMenuChoices();
    gGUI->setMode(gGame->startGame(true, false) ? 3 : 2);
}

void startTutorialCb(Widget*, void*)
{
    if (!gameReady())
        return;
    if (gSoundManager)
        gSoundManager->setNumListeners(1);
    gGame->mNumPlayers = 1;
    gGame->mDifficulty = 0;
    gGame->mDeathmatch = false;
    // A missing or broken tutorial level keeps the player in the menus.
    gGUI->setMode(gGame->startTutorial() ? 3 : 2);
}

void restartTutorialCb(Widget*, void*)
{
    if (!gameReady())
        return;
    gGUI->setMode(gGame->startTutorial() ? 3 : 2);
}

void resumeCb(Widget*, void*)
{
    if (gGUI)
        gGUI->setMode(3);
}

void abortCb(Widget*, void*)
{
    if (!gameReady())
        return;
    if (gSoundManager)
        gSoundManager->stopSounds();
    gGame->endGame(true);
    gGUI->setMode(2);
}

void mainMenuCb(Widget*, void*)
{
    if (gGUI)
        gGUI->setMode(2);
}

void exitCb(Widget*, void*)
{
    if (gGUI)
    {
        // The goodbye screen is drawn once; the frame's swap shows it.
        gGUI->setMode(1);
        gGUI->draw();
    }
    gQuit = true;
}

void fullscreenCb(Widget* widget, void*)
{
    const Choice* choice = dynamic_cast<const Choice*>(widget);
    if (!choice || gFullscreen == (choice->getValue() != 0))
        return;
    gFullscreen = !gFullscreen;
    resize(gWinW, gWinH);
}
