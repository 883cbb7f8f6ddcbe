/*
 * Parses the level description text line by line into settings and outline polygons, checking each
 * value's range as it reads. read drives the parsing: outside a polygon each line is a setting or
 * an "open"/"island" header, and inside one each line is a point, a circle or "end", with
 * readPoint and readCircle appending to the polygon being built. Every error goes through fail,
 * which stores a message with the line number and returns false, so parsing stops at the first bad
 * line. After the last line the whole description is checked and the bends setting is resolved.
 */
#include "CaveDescription.h"

#include <sstream>

namespace
{
// The text of a line without its comment.
std::string stripComment(const std::string& line)
{
    // A '#' anywhere starts a comment, so a line holding only a comment reads as empty.
    const size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

bool readNumber(std::istream& in, double& value)
{
    // Infinite and NaN values are refused, so every number that is range-checked later is finite.
    return static_cast<bool>(in >> value) && std::isfinite(value);
}

// True when no word is left; it reads the next word, so it must be the last use of the stream.
bool nothingLeft(std::istream& in)
{
    std::string rest;
    return !(in >> rest);
}
} // namespace

// Always returns false, so callers can return fail(...) directly.
bool CaveDescription::fail(int line, const std::string& what)
{
    std::ostringstream text;
    text << "line " << line << ": " << what;
    mError = text.str();
    return false;
}

bool CaveDescription::read(std::istream& in)
{
    // Only the polygons and the error are reset; settings the text does not name keep the values
    // they had before.
    mPolygons.clear();
    mError.clear();
    // Points at the polygon still being read; it stays valid because a new polygon is only pushed
    // while none is open.
    Polygon* open = nullptr;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw))
    {
        ++line;
        std::istringstream words(stripComment(raw));
        std::string key;
        // Blank and comment-only lines are skipped but still counted, so error line numbers match
        // the file.
        if (!(words >> key))
            continue;
        if (open)
        {
            if (key == "end")
            {
                if (open->points.size() < 3)
                    return fail(line, "a polygon needs three points or more");
                open = nullptr;
            }
            else if (key == "circle")
            {
                if (!readCircle(words, line, *open))
                    return false;
            }
            else
            {
                // A point line has no keyword, so its first number was already taken as key; the
                // line is parsed again from its start. Example: for "12.5 -40 wild" the key is
                // "12.5".
                std::istringstream point(stripComment(raw));
                if (!readPoint(point, line, *open))
                    return false;
            }
            continue;
        }
        double value = 0.0;
        if (key == "seed")
        {
            long long s = 0;
            // Read as a long long so that negative values and values above 32 bits are seen and
            // refused instead of wrapping.
            if (!(words >> s) || s < 0 || s > 0xFFFFFFFFll)
                return fail(line, "seed needs a whole number from 0 to 4294967295");
            mSeed = static_cast<uint32_t>(s);
        }
        else if (key == "edge")
        {
            if (!readNumber(words, value) || value < 10.0 || value > 100.0)
                return fail(line, "edge needs a length from 10 to 100");
            mEdge = value;
        }
        else if (key == "noise")
        {
            if (!readNumber(words, value) || value < 0.0 || value > 0.3)
                return fail(line, "noise needs a share from 0 to 0.3");
            mNoise = value;
        }
        else if (key == "depth")
        {
            if (!readNumber(words, value) || value < 10.0 || value > 1000.0)
                return fail(line, "depth needs a distance from 10 to 1000");
            mDepth = value;
        }
        else if (key == "passage")
        {
            if (!readNumber(words, value) || value < 0.0)
                return fail(line, "passage needs a width of 0 or more");
            mPassage = value;
        }
        else if (key == "tile")
        {
            // The model name is a single word; a second word is refused by the trailing-words
            // check after the chain.
            if (!(words >> mTile))
                return fail(line, "tile needs a model name");
        }
        else if (key == "format")
        {
            std::string word;
            if (!(words >> word) || (word != "flat" && word != "radial"))
                return fail(line, "format is flat or radial");
            mRadial = word == "radial";
        }
        else if (key == "bends")
        {
            std::string word;
            if (!(words >> word) || (word != "on" && word != "off"))
                return fail(line, "bends is on or off");
            // mBendsSet stays -1 until a bends line is read, then holds 1 or 0.
            mBendsSet = word == "on" ? 1 : 0;
        }
        else if (key == "open" || key == "island")
        {
            Polygon polygon;
            polygon.kind = key == "open" ? OPEN : ISLAND;
            polygon.line = line;
            std::string option;
            // Options come as word-value pairs in any order, with the same ranges as the file-wide
            // noise and depth; a repeated option keeps the later value.
            while (words >> option)
            {
                if (option == "noise" && readNumber(words, value) && value >= 0.0 && value <= 0.3)
                    polygon.noise = value;
                else if (option == "depth" && readNumber(words, value) && value >= 10.0 && value <= 1000.0)
                    polygon.depth = value;
                else
                    return fail(line, "a polygon takes \"noise\" with a share from 0 to 0.3 and \"depth\" with a "
                                      "distance from 10 to 1000");
            }
            mPolygons.push_back(polygon);
            open = &mPolygons.back();
            // Skips the trailing-words check, since the option loop has already read every word.
            continue;
        }
        else
        {
            return fail(line, "unknown word \"" + key + "\"");
        }
        if (!nothingLeft(words))
            return fail(line, "too many words after \"" + key + "\"");
    }
    // Here line holds the number of the last line, so errors found after the text name it.
    if (open)
        return fail(line, "the polygon begun on line " + std::to_string(open->line) + " has no \"end\"");
    if (mPolygons.empty())
        return fail(line, "no polygon: the level needs an \"open\" outline");
    bool anyOpen = false;
    for (const Polygon& p : mPolygons)
        anyOpen = anyOpen || p.kind == OPEN;
    if (!anyOpen)
        return fail(line, "no \"open\" outline: islands need open space around them");
    // An unset bends follows the format: "format radial" with no bends line gives bends on, a flat
    // level gives off.
    mBends = mBendsSet < 0 ? mRadial : mBendsSet == 1;
    return true;
}

bool CaveDescription::readPoint(std::istream& words, int line, Polygon& polygon)
{
    Point point;
    point.line = line;
    // x then z, the play plane's coordinates; both must be finite.
    if (!readNumber(words, point.p.x) || !readNumber(words, point.p.z))
        return fail(line, "a point is two numbers, x and z");
    std::string flag;
    if (words >> flag)
    {
        // The word sets the share of the polygon's noise for the edge starting here: 0, 0.4 or
        // 1.6; with no word the share stays 1.0.
        if (flag == "straight")
            point.noise = 0.0;
        else if (flag == "calm")
            point.noise = 0.4;
        else if (flag == "wild")
            point.noise = 1.6;
        else
            return fail(line, "a point's edge is \"straight\", \"calm\" or \"wild\", not \"" + flag + "\"");
        if (!nothingLeft(words))
            return fail(line, "too many words after the point");
    }
    // Only the point just before is compared; a point closer than 1 unit to it is refused.
    if (!polygon.points.empty() && (polygon.points.back().p - point.p).length() < 1.0)
        return fail(line, "the point repeats the one before it");
    polygon.points.push_back(point);
    return true;
}

bool CaveDescription::readCircle(std::istream& words, int line, Polygon& polygon)
{
    double cx = 0.0, cz = 0.0, r = 0.0, n = 0.0;
    // n is read as a double, so it must also be whole, which comparing it with its floor checks.
    if (!readNumber(words, cx) || !readNumber(words, cz) || !readNumber(words, r) || !readNumber(words, n) ||
        r <= 0.0 || n < 3.0 || n > 720.0 || n != std::floor(n) || !nothingLeft(words))
        return fail(line, "circle needs a centre x z, a radius and a number of points from 3 to 720");
    const int count = static_cast<int>(n);
    for (int i = 0; i < count; ++i)
    {
        // Counter-clockwise from the top; the polygon is turned round later
        // if its kind wants the other way.
        const double a = geometry::kPi / 2.0 + 2.0 * geometry::kPi * i / count;
        // Example: centre (0, 0), r 10 and n 4 give (0, 10), (-10, 0), (0, -10), (10, 0). Circle
        // points keep the default noise share of 1.0.
        Point point;
        point.p = Vec2(cx + r * std::cos(a), cz + r * std::sin(a));
        point.line = line;
        polygon.points.push_back(point);
    }
    return true;
}
