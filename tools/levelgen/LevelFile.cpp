/*
 * Keeps a level file as a list of text lines: read loads the whole file, setText splits it into
 * lines, and text joins them back with a newline after each line, which write saves.
 * replaceTerrain rebuilds the lines so that one new `vertices` section and one new `tiles` section
 * stand where the first old terrain section stood, with coordinates written by number. measure
 * parses the same two sections and counts the tiles whose edge lies along an axis, and reads the
 * `format` key to set the flat flag.
 */
#include "LevelFile.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
// A line whose first word is one of these starts a section, which lasts until the next such line.
const std::set<std::string> kSections = {"vertices", "tiles", "decorations", "entities", "events"};
// Header keys take effect wherever they stand, even inside a section.
const std::set<std::string> kKeys = {"level_name",        "bonus",         "format",       "terrain_material",
                                     "cross_section_texture", "gravity_accel", "ambient_light", "directional_light",
                                     "optional_tokens"};

// Returns the first whitespace-separated word, or an empty string for a blank line.
std::string firstWord(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    return word;
}
} // namespace

bool LevelFile::read(const std::string& path, std::string& error)
{
    std::ifstream in(path.c_str());
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    setText(text.str());
    return true;
}

bool LevelFile::write(const std::string& path, std::string& error) const
{
    // Written beside and renamed over, so a failed write leaves the old file.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary.c_str());
        out << text();
        if (!out.flush())
        {
            error = "cannot write " + temporary;
            return false;
        }
    }
    // The temporary name is only ever used for this one write and is renamed over the target path.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot replace " + path;
        // Removing the temporary file keeps a stray `.new` file from staying beside the level.
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void LevelFile::setText(const std::string& text)
{
    mLines.clear();
    std::istringstream in(text);
    std::string line;
    // getline drops each newline, and a last line without one is still read, so text() always ends
    // the output with a newline.
    while (std::getline(in, line))
        mLines.push_back(line);
}

std::string LevelFile::text() const
{
    std::string out;
    for (const std::string& line : mLines)
        out += line + "\n";
    return out;
}

void LevelFile::replaceTerrain(const std::vector<Vec2>& vertices, const std::vector<std::string>& tiles)
{
    std::vector<std::string> kept;
    // insertAt is the position in kept where the first old terrain header stood; firstOther is the
    // position of the first other section header.
    size_t insertAt = std::string::npos, firstOther = std::string::npos;
    std::string section;
    for (const std::string& line : mLines)
    {
        const std::string word = firstWord(line);
        if (kSections.count(word))
        {
            section = word;
            if (word == "vertices" || word == "tiles")
            {
                if (insertAt == std::string::npos)
                    insertAt = kept.size();
                // The old terrain header is dropped, and so is every terrain line after it, below.
                continue;
            }
            if (firstOther == std::string::npos)
                firstOther = kept.size();
        }
        else if ((section == "vertices" || section == "tiles") && !kKeys.count(word))
        {
            continue;
        }
        kept.push_back(line);
    }
    // With no old terrain, the new sections go in before the first other section, or at the end
    // when there is none.
    if (insertAt == std::string::npos)
        insertAt = firstOther == std::string::npos ? kept.size() : firstOther;
    std::vector<std::string> terrain;
    terrain.push_back("vertices");
    for (const Vec2& v : vertices)
        terrain.push_back(number(v.x) + " " + number(v.z));
    terrain.push_back("tiles");
    terrain.insert(terrain.end(), tiles.begin(), tiles.end());
    kept.insert(kept.begin() + static_cast<long>(insertAt), terrain.begin(), terrain.end());
    mLines = kept;
}

LevelFile::Measure LevelFile::measure() const
{
    Measure m;
    std::vector<Vec2> vertices;
    std::vector<std::vector<long long>> tiles;
    std::string section;
    for (const std::string& line : mLines)
    {
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        if (kSections.count(word))
        {
            section = word;
            continue;
        }
        if (word == "format")
        {
            std::string kind;
            m.flat = (in >> kind) && kind[0] == 'f';
            continue;
        }
        // A fresh stream from the start of the line is needed, because the first word is data here
        // (a vertex's x, or a tile's model).
        std::istringstream whole(line);
        if (section == "vertices")
        {
            Vec2 v;
            if (whole >> v.x >> v.z)
                vertices.push_back(v);
        }
        else if (section == "tiles")
        {
            std::string model;
            long long a = 0, apex = 0, b = 0;
            // A tile line holds a model and then three indices; only the edge ends a and b are
            // kept for the measure.
            if (whole >> model >> a >> apex >> b)
                tiles.push_back({a, b});
        }
    }
    for (const std::vector<long long>& t : tiles)
    {
        const long long count = static_cast<long long>(vertices.size());
        // A tile naming a vertex out of range counts neither as a tile nor as straight.
        if (t[0] < 0 || t[1] < 0 || t[0] >= count || t[1] >= count)
            continue;
        ++m.tiles;
        if (isAxisAligned(vertices[t[0]], vertices[t[1]]))
            ++m.straight;
    }
    return m;
}

bool LevelFile::isAxisAligned(const Vec2& a, const Vec2& b)
{
    // The edge's angle is folded into [0, 90) degrees. For example, 178 degrees folds to 88, which
    // is 85 or more and so counts as aligned; -45 degrees folds to 45, which does not.
    const double degrees = std::fmod(std::fabs(geometry::angleOf(b - a)) * 180.0 / geometry::kPi, 90.0);
    return degrees <= 5.0 || degrees >= 85.0;
}

std::string LevelFile::number(double v)
{
    char text[32];
    // The value is rounded to a tenth before printing. 3.04 prints "3.0", which becomes "3"; -0.04
    // prints "-0.0", which becomes "-0" and then "0".
    std::snprintf(text, sizeof(text), "%.1f", std::round(v * 10.0) / 10.0);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.erase(s.size() - 2);
    if (s == "-0")
        s = "0";
    return s;
}
