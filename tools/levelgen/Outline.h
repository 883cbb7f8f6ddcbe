#pragma once
// The outlines of a level's open space after the noisy subdivision: closed
// rings of points, open space counter-clockwise and rock islands clockwise,
// so that open space always lies on the left of an edge. Building checks
// that no ring crosses itself or another and that passages stay wide enough.
#include <string>
#include <vector>

#include "CaveDescription.h"
#include "Geometry.h"
#include "Random.h"

class Outline
{
public:
    struct Ring
    {
        CaveDescription::Kind kind = CaveDescription::OPEN;
        std::vector<Vec2> points;
        // Per edge (from point i to i + 1): laid straight, as something built.
        std::vector<bool> straight;
        // How deep the fans behind this ring may reach.
        double depth = 0.0;
    };

    struct Edge
    {
        int ring = 0;
        int index = 0;
        Vec2 a, b;
        // The bounding box, for quick rejection.
        double minX = 0.0, maxX = 0.0, minZ = 0.0, maxZ = 0.0;
    };

    // Subdivides and checks; false with error() set on bad input.
    bool build(const CaveDescription& cave);
    const std::string& error() const { return mError; }

    const std::vector<Ring>& rings() const { return mRings; }
    const std::vector<Edge>& edges() const { return mEdges; }

    // Whether p lies in open space (off the outline).
    bool isOpen(const Vec2& p) const;
    // The narrowest passage through open space, and a point in it.
    double narrowestPassage(Vec2& where) const;
    // The first wall met from p along d: the point and the wall's normal
    // into open space. False when nothing is met.
    bool castRay(const Vec2& p, const Vec2& d, Vec2& hit, Vec2& normal) const;

private:
    struct Source
    {
        Vec2 p;
        double noise = 1.0;
        int line = 0;
    };

    bool fail(const std::string& what);
    bool checkInput(const std::vector<std::vector<Source>>& input, const CaveDescription& cave);
    void subdivide(const Vec2& a, const Vec2& b, double amplitude, double edge, Random& random,
                   std::vector<Vec2>& out) const;
    void bluntSharpRock(Ring& ring, std::vector<int>& source) const;
    // An edge of the result that crosses another, as (ring, index), or -1.
    bool findCrossing(int& ring, int& index, int& otherRing, int& otherIndex) const;
    void collectEdges();

    std::vector<Ring> mRings;
    // Per ring and edge: the input edge it came from.
    std::vector<std::vector<int>> mSource;
    std::vector<Edge> mEdges;
    std::string mError;
};
