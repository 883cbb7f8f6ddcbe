#pragma once
// A level file as lines of text: the level tool replaces its `vertices`
// and `tiles` sections and leaves every other line as it was written. It
// also measures how much of a level's terrain runs straight along the axes.
#include <string>
#include <vector>

#include "Geometry.h"

class LevelFile
{
public:
    struct Measure
    {
        int tiles = 0;
        // Tiles whose edge (vertex a to vertex b) lies within 5 degrees of
        // horizontal or vertical.
        int straight = 0;
        bool flat = true;
        double share() const { return tiles > 0 ? static_cast<double>(straight) / tiles : 0.0; }
    };

    bool read(const std::string& path, std::string& error);
    bool write(const std::string& path, std::string& error) const;
    void setText(const std::string& text);
    std::string text() const;

    // Puts new vertices and tiles sections where the first of the old ones
    // stood (before the first other section when there was none).
    void replaceTerrain(const std::vector<Vec2>& vertices, const std::vector<std::string>& tiles);
    Measure measure() const;

    static bool isAxisAligned(const Vec2& a, const Vec2& b);
    // A coordinate as the level files write it: at most one decimal.
    static std::string number(double v);

private:
    std::vector<std::string> mLines;
};
