#pragma once
// The soak's keyboard, mouse, text and window events, pushed into SDL's own
// queue for the game's event dispatch to drain. Keys held down also show in
// SDL's keyboard state, which the game reads for held controls.
#include <SDL.h>

#include <map>


class SoakInput
{
public:
    SoakInput() = default;

    // A press and, `frames` frames later, its release.
    void holdKey(SDL_Keycode key, int frames, Uint16 mod = KMOD_NONE);
    // A press released on the next frame.
    void tapKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) { holdKey(key, 1, mod); }
    void text(const char* utf8);
    void mouseMotion(int x, int y, int xrel, int yrel);
    void mouseButton(bool down, Uint8 button, int x, int y);
    void wheel(int x, int y);
    void windowEvent(Uint8 event, int data1 = 0, int data2 = 0);
    // Releases what is due; call once a frame before the frame runs.
    void update();
    void releaseAll();
    int heldKeys() const { return static_cast<int>(mHeld.size()); }
    long eventsPushed() const { return mPushed; }

private:
    void pushKey(Uint32 type, SDL_Keycode key, Uint16 mod);
    void push(SDL_Event& e);

    std::map<SDL_Keycode, int> mHeld; // key -> frames left
    long mPushed = 0;
};
