#include "gui/GUI.h"

#include "core/Globals.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <iostream>

GUI* gGUI = nullptr;

GUI::GUI()
{
    // Level 0 is always open, whatever the settings file says.
    unlockLevel(0);
    mMode = 0;
}

void GUI::setMode(int mode)
{
    mMode = mode;
    std::cout << "GUI mode = " << mode << std::endl;
    switch (mode)
    {
    case 2:
        showCursor(true);
        break;
    case 3:
        showCursor(false);
        break;
    case 4:
        showCursor(true);
        break;
    case 5:
        mEndScreenDelay_ms = 2000;
        break;
    default:
        break;
    }
}

void GUI::update()
{
}

void GUI::draw()
{
    // The menu scene is not built yet: clear to the backdrop colour.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GUI::processEvent(SDL_Event&)
{
    return false;
}

void GUI::setViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

void GUI::showFPS(bool on)
{
    mFPSShown = on;
}

void GUI::setFPS(float fps)
{
    mFPS = fps;
}

void GUI::showCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    if (gWindow)
        SDL_SetWindowGrab(gWindow, show ? SDL_FALSE : SDL_TRUE);
    SDL_SetRelativeMouseMode(show ? SDL_FALSE : SDL_TRUE);
}

void GUI::updateFullscreenChoice()
{
}

void GUI::unlockAllLevels()
{
}

void GUI::writeData()
{
}
