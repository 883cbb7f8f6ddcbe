#include "core/Events.h"

#include "assets/Asset.h"
#include "core/Game.h"
#include "core/Globals.h"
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
        toggleFPS();
        return true;
    }
    if (isKeyDown(e, SDLK_F4) && altHeld(e))
    {
        gQuit = true;
        return true;
    }
    if (isKeyDown(e, SDLK_RETURN) && altHeld(e))
    {
        toggleFullscreen();
        gGUI->updateFullscreenChoice();
        return true;
    }
    return false;
}

void fireCheat(cheat_t id)
{
    if (id == CHEAT_UNLOCK_ALL_LEVELS)
    {
        gGUI->unlockAllLevels();
        return;
    }
    if (gGUI->mMode != 3 || !gLoadingFinished || !gGame)
        return;
    switch (id)
    {
    case CHEAT_HEALTH: gGame->cheatHealth(); break;
    case CHEAT_FULL_AMMO: gGame->cheatFullAmmo(); break;
    case CHEAT_COLLIDE: gGame->cheatCollide(); break;
    default: break;
    }
}
} // namespace

void processCheat(SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN)
        return;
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
            resize(e.window.data1, e.window.data2);
            break;
        default:
            break;
        }
    }

    if (!gGUI)
        return;
    switch (gGUI->mMode)
    {
    case 3:
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            gGUI->setMode(4);
            gInputManager->processEvent(e);
        }
        else if (isKeyDown(e, SDLK_ESCAPE))
            gGUI->setMode(4);
        else if (!handleHotKey(e))
            gInputManager->processEvent(e);
        break;
    case 2:
    case 4:
    case 5:
        if (!handleHotKey(e))
            gGUI->processEvent(e);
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
    if (gGUI && gGUI->mMode == 3 && gInputManager)
        gInputManager->processState();
}

void resize(int w, int h)
{
    if (gWindow)
    {
        if (!gFullscreen)
        {
            SDL_SetWindowFullscreen(gWindow, 0);
            SDL_SetWindowSize(gWindow, w, h);
            gWinW = w;
            gWinH = h;
        }
        else
        {
            SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }
    // The game's views are built by the loading thread; touch them only once
    // it has finished.
    if (gLoadingFinished && gGame)
        gGame->releaseGLObjects();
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
    if (gWindow)
        SDL_GetWindowSize(gWindow, &w, &h);
    if (gLoadingFinished && gGame)
        gGame->setViewport(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    if (gGUI)
        gGUI->setViewport(0, 0, w, h);
}
