/*
 * Attaches SDL virtual joysticks, keeps an open handle and the instance ID of each in mPlugged,
 * and sets their state through those handles so that SDL raises the events itself. Devices are
 * pulled out by position, oldest first, and found again by instance ID, since device indices shift
 * as others come and go.
 */
#include "SoakJoysticks.h"

SoakJoysticks::~SoakJoysticks()
{
    // SDL_Quit has closed and detached them by the time the soak ends; only
    // what is still open while SDL runs is closed here.
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        while (!mPlugged.empty())
            unplug(0);
}

bool SoakJoysticks::plug(bool controller)
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    // A controller gets SDL's full set of controller axes and buttons and no hat; a plain joystick
    // gets 4 axes, 10 buttons and one hat.
    desc.naxes = controller ? SDL_CONTROLLER_AXIS_MAX : 4;
    desc.nbuttons = controller ? SDL_CONTROLLER_BUTTON_MAX : 10;
    desc.nhats = controller ? 0 : 1;
    desc.name = controller ? "Soak virtual controller" : "Soak virtual joystick";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        return false;
    // The game opens its own handle from the device-added event; this one
    // only sets the state, which SDL shares between handles.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick)
    {
        // Without a handle its state could not be set, so the device just attached is taken out
        // again.
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    mPlugged.push_back({SDL_JoystickInstanceID(joystick), joystick, desc.naxes, desc.nbuttons, desc.nhats});
    ++mPlugs;
    return true;
}

void SoakJoysticks::unplug(int i)
{
    if (i < 0 || i >= count())
        return;
    const Plugged p = mPlugged[i];
    mPlugged.erase(mPlugged.begin() + i);
    SDL_JoystickClose(p.joystick);
    for (int d = 0; d < SDL_NumJoysticks(); ++d)
    {
        if (SDL_JoystickGetDeviceInstanceID(d) == p.id)
        {
            SDL_JoystickDetachVirtual(d);
            // Only a detach found by instance ID is counted.
            ++mUnplugs;
            return;
        }
    }
}

void SoakJoysticks::randomInput(std::mt19937& rng)
{
    if (mPlugged.empty())
        return;
    Plugged& p = mPlugged[std::uniform_int_distribution<int>(0, count() - 1)(rng)];
    // Draws 0 to 3 change a button, 4 to 7 an axis, 8 and 9 the hat; a controller, having no hat,
    // changes nothing on 8 or 9 and is not counted.
    const int what = std::uniform_int_distribution<int>(0, 9)(rng);
    if (what < 4 && p.buttons > 0)
    {
        const int button = std::uniform_int_distribution<int>(0, p.buttons - 1)(rng);
        // The button is flipped from its current state, so repeated draws press and release it.
        SDL_JoystickSetVirtualButton(p.joystick, button, SDL_JoystickGetButton(p.joystick, button) ? 0 : 1);
    }
    else if (what < 8 && p.axes > 0)
    {
        const int axis = std::uniform_int_distribution<int>(0, p.axes - 1)(rng);
        // Full throws, the centre and anything between, the extremes included.
        static const Sint16 kValues[] = {-32768, -20000, -8000, 0, 0, 3000, 16000, 32767};
        Sint16 value = kValues[std::uniform_int_distribution<int>(0, 7)(rng)];
        // One time in four the listed value is replaced by any value in the full range.
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
            value = static_cast<Sint16>(std::uniform_int_distribution<int>(-32768, 32767)(rng));
        SDL_JoystickSetVirtualAxis(p.joystick, axis, value);
    }
    else if (p.hats > 0)
    {
        static const Uint8 kHats[] = {SDL_HAT_CENTERED, SDL_HAT_UP,   SDL_HAT_RIGHT,     SDL_HAT_DOWN,
                                      SDL_HAT_LEFT,     SDL_HAT_LEFTUP, SDL_HAT_RIGHTDOWN, SDL_HAT_CENTERED};
        SDL_JoystickSetVirtualHat(p.joystick, 0, kHats[std::uniform_int_distribution<int>(0, 7)(rng)]);
    }
    else
    {
        return;
    }
    ++mInputs;
}

void SoakJoysticks::centreAll()
{
    for (Plugged& p : mPlugged)
    {
        for (int a = 0; a < p.axes; ++a)
            SDL_JoystickSetVirtualAxis(p.joystick, a, 0);
        for (int b = 0; b < p.buttons; ++b)
            SDL_JoystickSetVirtualButton(p.joystick, b, 0);
        for (int h = 0; h < p.hats; ++h)
            SDL_JoystickSetVirtualHat(p.joystick, h, SDL_HAT_CENTERED);
    }
}
