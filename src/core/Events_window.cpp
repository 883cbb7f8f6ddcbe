// The size the window really has. SDL reports the size it asked for; under X
// without a window manager a fullscreen request is never carried out, so the
// window keeps its old size while SDL speaks of the display's. The X server
// answers for its own windows; elsewhere SDL's drawable size is taken.
#include "core/Events.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

bool getDrawnWindowSize(SDL_Window* window, int& w, int& h)
{
    if (!window)
        return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) && attributes.width > 0 &&
            attributes.height > 0)
        {
            w = attributes.width;
            h = attributes.height;
            return true;
        }
    }
#endif
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w > 0 && h > 0;
}
