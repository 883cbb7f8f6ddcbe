/*
 * Builds keyboard, text, mouse, wheel and window events by hand, stamps them with the tick count
 * and the game window, and pushes them into SDL's queue. Held keys sit in mHeld with a frame count
 * that update lowers once a frame, releasing each at zero; releaseAll lets them all go at once.
 */
#include "SoakInput.h"

#include <cstring>

#include "core/Globals.h"

namespace
{
// Events carry window ID 0 until the game has created its window.
Uint32 windowId()
{
    return gWindow ? SDL_GetWindowID(gWindow) : 0;
}
} // namespace

void SoakInput::push(SDL_Event& e)
{
    // SDL_PushEvent returns 1 only when the event was queued, so a filtered or failed push is not
    // counted.
    if (SDL_PushEvent(&e) == 1)
        ++mPushed;
}

void SoakInput::pushKey(Uint32 type, SDL_Keycode key, Uint16 mod)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.timestamp = SDL_GetTicks();
    e.key.windowID = windowId();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    // A pushed event bypasses SDL's keyboard state, which the game reads for
    // held controls; set it as a key press from the window system would.
    int n = 0;
    Uint8* state = const_cast<Uint8*>(SDL_GetKeyboardState(&n));
    const int scancode = e.key.keysym.scancode;
    // A key with no scancode maps to 0 and is left out of the state array, as is any scancode past
    // its length.
    if (state && scancode > 0 && scancode < n)
        state[scancode] = type == SDL_KEYDOWN ? 1 : 0;
    push(e);
}

void SoakInput::holdKey(SDL_Keycode key, int frames, Uint16 mod)
{
    // A key already down is let go first, so that every call is a press.
    auto held = mHeld.find(key);
    if (held != mHeld.end())
    {
        pushKey(SDL_KEYUP, key, KMOD_NONE);
        mHeld.erase(held);
    }
    pushKey(SDL_KEYDOWN, key, mod);
    // A count below 1 becomes 1. With frames 3 the count goes to 2, then 1, and the third update
    // pushes the release.
    mHeld[key] = frames < 1 ? 1 : frames;
}

void SoakInput::text(const char* utf8)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    e.text.windowID = windowId();
    // The event was zeroed, so copying one byte short of the buffer leaves a terminating zero;
    // longer text is cut.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    push(e);
}

void SoakInput::mouseMotion(int x, int y, int xrel, int yrel)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = SDL_GetTicks();
    e.motion.windowID = windowId();
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    push(e);
}

void SoakInput::mouseButton(bool down, Uint8 button, int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = windowId();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void SoakInput::wheel(int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.timestamp = SDL_GetTicks();
    e.wheel.windowID = windowId();
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
}

void SoakInput::windowEvent(Uint8 event, int data1, int data2)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = SDL_GetTicks();
    e.window.windowID = windowId();
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    push(e);
}

void SoakInput::update()
{
    for (auto it = mHeld.begin(); it != mHeld.end();)
    {
        // Each call takes one frame off every held key and releases those that reach zero; erase
        // hands back the next entry, so the loop never steps from an erased one.
        if (--it->second > 0)
        {
            ++it;
            continue;
        }
        pushKey(SDL_KEYUP, it->first, KMOD_NONE);
        it = mHeld.erase(it);
    }
}

void SoakInput::releaseAll()
{
    for (const auto& held : mHeld)
        pushKey(SDL_KEYUP, held.first, KMOD_NONE);
    mHeld.clear();
}
