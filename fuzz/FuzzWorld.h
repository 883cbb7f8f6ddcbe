#pragma once
// What the fuzz targets need of the game, built once per process: a scratch
// directory that is both the only data directory and the configuration
// directory, the registry without OpenGL, the game with its level events,
// and the menus. Each target resets what its reader touches before every
// input, so that one input never changes how the next is read.
#include <cstddef>
#include <cstdint>
#include <string>

class FuzzWorld
{
public:
    // The world, built on the first call.
    static FuzzWorld& get();

    // Writes the bytes to a file of the scratch directory; returns its path.
    std::string write(const std::string& name, const uint8_t* data, size_t size) const;
    std::string file(const std::string& name) const { return mDir + name; }

    // A fresh menu object, as the game builds it at start-up (it reads the
    // settings file and the slot names).
    void freshGUI();
    // SDL's joystick and controller subsystems, for the input readers.
    void startInput();

    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

private:
    FuzzWorld();
    ~FuzzWorld();

    std::string mDir; // ends in '/'
};
