#pragma once
// Lays the terrain tiles over an outline: one fan per outline edge, with
// its apex in the rock behind the edge (shared by neighbouring edges where
// it fits), and wedges that fill the rock between two fans at a corner.
// The layout checks itself against the rules of the level format.
#include <string>
#include <vector>

#include "CaveDescription.h"
#include "Geometry.h"
#include "Outline.h"

class TileLayout
{
public:
    // One tile line: `model a apex b bendA bendB`.
    struct Tile
    {
        int a = 0, apex = 0, b = 0;
        double bendA = 0.0, bendB = 0.0; // degrees
        bool wedge = false;
    };

    bool build(const Outline& outline, const CaveDescription& cave);
    const std::string& error() const { return mError; }

    const std::vector<Vec2>& vertices() const { return mVertices; }
    const std::vector<Tile>& tiles() const { return mTiles; }

    // Checks tiles against the outline: every edge has its fan, no apex
    // lies in open space, no tile reaches into open space, every apex lies
    // farther from its edge than a tenth of the edge's length. False with
    // the first fault in `fault`.
    static bool verify(const Outline& outline, const std::vector<Vec2>& vertices, const std::vector<Tile>& tiles,
                       std::string& fault);

private:
    struct Wedge
    {
        std::vector<Vec2> chain; // from the next fan's apex clockwise to the previous one's
    };

    bool fail(const std::string& what);
    // Whether the triangle a, p, b keeps out of open space (the outline
    // edge a-b itself excepted).
    bool fits(const Outline& outline, const Vec2& a, const Vec2& p, const Vec2& b) const;
    // Fills the rock at corner c between the fan of the edge prev-c (apex
    // p1) and the fan of c-next (apex p2); false when no wedge fits.
    bool wedgeBetween(const Outline& outline, const Vec2& prev, const Vec2& c, const Vec2& next, const Vec2& p1,
                      const Vec2& p2, Wedge& wedge) const;
    int vertex(const Vec2& p);
    void addBends(const Outline& outline, const std::vector<std::vector<size_t>>& fanOfEdge);

    std::vector<Vec2> mVertices;
    std::vector<Tile> mTiles;
    std::string mError;
};
