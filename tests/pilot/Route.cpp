// The route format, one statement a line, '#' starts a comment:
//
//   limit SECONDS          game time allowed from the level start to "Level
//                          Complete" (required, before the first step)
//   speed UNITS            cruise speed of the points that follow (default 30)
//   point X Z [RADIUS]     fly there in a straight line; reached within RADIUS
//                          (default 8). Points in a row are flown through;
//                          the pilot slows down only before the last of a run.
//   wait SECONDS           hold the position of the last point
//   fire_at X Z [SECONDS]  hold the position, aim at (X, Z) and fire the main
//                          weapon. An enemy or button standing there (or a
//                          walker or flybot that has wandered up to 80 away)
//                          is followed and must be destroyed or pressed
//                          within SECONDS (default 8); with nothing there
//                          the pilot just fires for SECONDS.
//   land [SECONDS]         settle on the landing gear straight below and stay
//                          SECONDS (default 2)
//   rescue X Z [SECONDS]   pick up the stranded pilot nearest to (X, Z):
//                          hover beside him, land and wait until he has
//                          walked aboard, landing again nearer if he does
//                          not come; fails after SECONDS (default 30)
//   shield on|off          on: hold the shield from here on; off: raise it
//                          only against close threats (the default)
//
// Coordinates are the level file's (x right, z up). After the last step the
// pilot holds its position; the flight passes only when the level ends.
#include "pilot/Route.h"

#include <fstream>
#include <sstream>

namespace
{
// Reads the optional trailing number of a step; false when something else
// stands there.
bool optionalNumber(std::istringstream& words, float& value)
{
    std::string word;
    if (!(words >> word))
        return true;
    std::istringstream number(word);
    float v;
    if (!(number >> v) || !number.eof())
        return false;
    value = v;
    std::string extra;
    return !(words >> extra);
}
} // namespace

bool Route::read(std::istream& in, std::string& error)
{
    mLimit = 0.0f;
    mSteps.clear();
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw))
    {
        ++lineNumber;
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + " \"" + raw + "\": " + why;
            return false;
        };

        Step step;
        step.line = lineNumber;
        step.text = line.substr(0, line.find_last_not_of(" \t") + 1);
        if (key == "limit")
        {
            if (!(words >> mLimit) || !(mLimit > 0.0f) || !mSteps.empty())
                return fail("expected one positive limit before the steps");
            continue;
        }
        if (mLimit <= 0.0f)
            return fail("the route must start with its limit");
        if (key == "point")
        {
            step.kind = Step::POINT;
            step.radius = 8.0f;
            if (!(words >> step.x >> step.z) || !optionalNumber(words, step.radius) || !(step.radius > 0.0f))
                return fail("expected: point X Z [RADIUS]");
        }
        else if (key == "wait")
        {
            step.kind = Step::WAIT;
            std::string extra;
            if (!(words >> step.seconds) || !(step.seconds > 0.0f) || (words >> extra))
                return fail("expected: wait SECONDS");
        }
        else if (key == "fire_at")
        {
            step.kind = Step::FIRE_AT;
            step.seconds = 8.0f;
            if (!(words >> step.x >> step.z) || !optionalNumber(words, step.seconds) || !(step.seconds > 0.0f))
                return fail("expected: fire_at X Z [SECONDS]");
        }
        else if (key == "land")
        {
            step.kind = Step::LAND;
            step.seconds = 2.0f;
            if (!optionalNumber(words, step.seconds) || !(step.seconds > 0.0f))
                return fail("expected: land [SECONDS]");
        }
        else if (key == "rescue")
        {
            step.kind = Step::RESCUE;
            step.seconds = 30.0f;
            if (!(words >> step.x >> step.z) || !optionalNumber(words, step.seconds) || !(step.seconds > 0.0f))
                return fail("expected: rescue X Z [SECONDS]");
        }
        else if (key == "shield")
        {
            step.kind = Step::SHIELD;
            std::string state, extra;
            if (!(words >> state) || (state != "on" && state != "off") || (words >> extra))
                return fail("expected: shield on|off");
            step.on = state == "on";
        }
        else if (key == "speed")
        {
            step.kind = Step::SPEED;
            std::string extra;
            if (!(words >> step.value) || !(step.value > 0.0f) || (words >> extra))
                return fail("expected: speed UNITS");
        }
        else
        {
            return fail("unknown step \"" + key + "\"");
        }
        mSteps.push_back(step);
    }
    if (mLimit <= 0.0f)
    {
        error = "no limit";
        return false;
    }
    return true;
}

bool Route::readFile(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    if (read(in, error))
        return true;
    error = path + ": " + error;
    return false;
}
