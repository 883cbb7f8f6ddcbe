#pragma once
// The compact description of a level's terrain that the level tool reads:
// outline polygons of open space and of rock islands, with the settings of
// their noisy subdivision and of the tile fans (the format is described in
// data/README.md). Parsing never throws: a bad line gives an error text.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "Geometry.h"

class CaveDescription
{
public:
    enum Kind
    {
        OPEN,   // open space: a cave, walked round counter-clockwise
        ISLAND, // rock inside open space, walked round clockwise
    };

    // One outline point; the settings belong to the edge that starts here.
    struct Point
    {
        Vec2 p;
        // Share of the polygon's noise this edge gets: 0 keeps it straight.
        double noise = 1.0;
        int line = 0;
    };

    struct Polygon
    {
        Kind kind = OPEN;
        double noise = -1.0; // below 0: the file's noise
        double depth = -1.0; // below 0: the file's depth
        std::vector<Point> points;
        int line = 0;
    };

    // Reads a description; false with error() set when the text is bad.
    bool read(std::istream& in);
    const std::string& error() const { return mError; }

    uint32_t seed() const { return mSeed; }
    // Subdivided edges are at most this long.
    double edgeLength() const { return mEdge; }
    // Midpoint displacement as a share of a segment's length.
    double noise() const { return mNoise; }
    // How far behind an edge the fan's apex goes where the rock allows.
    double depth() const { return mDepth; }
    // Open space narrower than this is refused.
    double passage() const { return mPassage; }
    const std::string& tileModel() const { return mTile; }
    bool radial() const { return mRadial; }
    // Whether the tiles are bent into curves (on by default on radial levels).
    bool bends() const { return mBends; }
    const std::vector<Polygon>& polygons() const { return mPolygons; }

private:
    bool fail(int line, const std::string& what);
    bool readPoint(std::istream& words, int line, Polygon& polygon);
    bool readCircle(std::istream& words, int line, Polygon& polygon);

    uint32_t mSeed = 1;
    double mEdge = 60.0;
    double mNoise = 0.15;
    double mDepth = 120.0;
    double mPassage = 25.0;
    std::string mTile = "tile_rock";
    bool mRadial = false;
    bool mBends = false;
    int mBendsSet = -1;
    std::vector<Polygon> mPolygons;
    std::string mError;
};
