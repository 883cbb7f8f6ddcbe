#pragma once
// A test pilot's route through one level: the game-time limit and the steps
// flown in order. Read from tests/pilot/routes/<level>.route; the format is
// described at the top of Route.cpp.
#include <istream>
#include <string>
#include <vector>

class Route
{
public:
    struct Step
    {
        enum Kind
        {
            POINT,   // fly to (x, z) and pass within radius
            WAIT,    // hold the position for seconds
            FIRE_AT, // aim at (x, z) and fire, at most seconds
            LAND,    // settle on the gear and stay seconds
            RESCUE,  // land beside the pilot near (x, z) until he is aboard, at most seconds
            SHIELD,  // on: hold the shield from now on; off: only against threats
            SPEED,   // cruise speed of the following points
        };
        Kind kind = POINT;
        float x = 0.0f, z = 0.0f;
        float radius = 0.0f;
        float seconds = 0.0f;
        float value = 0.0f; // SPEED: units per second
        bool on = false;    // SHIELD
        int line = 0;       // where it stands in the route file
        std::string text;   // the line itself, for messages
    };

    // Reads a route; false with `error` naming the line when it is broken.
    bool read(std::istream& in, std::string& error);
    bool readFile(const std::string& path, std::string& error);

    float mLimit = 0.0f; // game seconds from the level start to "Level Complete"
    std::vector<Step> mSteps;
};
