/*
 * Lays triangular tiles into the rock behind every outline edge. Each edge gets one fan tile whose
 * apex lies in rock: the previous edge's apex is reused when it is still deep and narrow enough,
 * and otherwise candidates are tried. Wherever two neighbouring fans use different apexes, wedge
 * tiles centred on the corner point fill the angle left between them. For the last edge of a ring,
 * the wedge at point 0 towards the first fan is also chosen. Tile corners are shared through
 * vertex(), which merges near points. After layout, addBends optionally sets end angles on the
 * fans, and verify rechecks every tile against the rules.
 */
#include "TileLayout.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace
{
const double kDegToRad = geometry::kPi / 180.0;
// The band under a tile's edge is up to an eighth of the edge deep: apexes
// and wedge corners keep well behind it. The format's own rule is a tenth.
const double kLeastDepth = 0.2;
// This depth, which the corner must keep behind each wedge piece, is a share of that piece's
// length.
const double kLeastWedgeDepth = 0.15;
// kRuleDepth is used only by verify, as the rule the finished layout must keep.
const double kRuleDepth = 0.1;
// A shared apex serves edges within this angle of each other, seen from it.
const double kWidestFan = 80.0 * kDegToRad;
// A wedge spans at most this angle at its corner before it is split.
const double kWidestWedge = 100.0 * kDegToRad;
// Bends beyond this would curl the tile's band over its neighbours.
const double kMostBend = 20.0;

std::string where(const Vec2& p)
{
    std::ostringstream text;
    text << "(" << std::round(p.x * 10.0) / 10.0 << ", " << std::round(p.z * 10.0) / 10.0 << ")";
    return text.str();
}

// How deep p lies behind the edge a-b (on its right, the rock side).
double depthBehind(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const double l = (b - a).length();
    // A zero-length edge gives depth 0, which no depth check accepts.
    return l > 0.0 ? -cross(b - a, p - a) / l : 0.0;
}

// Whether the triangle keeps out of open space: no outline edge enters it
// (the fan's own edge a-b may be skipped) and its middle is rock.
bool trianglesKeepOut(const Outline& outline, const Vec2& a, const Vec2& p, const Vec2& b, bool skipEdgeAB)
{
    const double minX = std::min({a.x, p.x, b.x}), maxX = std::max({a.x, p.x, b.x});
    const double minZ = std::min({a.z, p.z, b.z}), maxZ = std::max({a.z, p.z, b.z});
    for (const Outline::Edge& e : outline.edges())
    {
        // A bounding-box test skips outline edges that cannot reach the triangle.
        if (e.maxX < minX || e.minX > maxX || e.maxZ < minZ || e.minZ > maxZ)
            continue;
        // Only the fan's own edge, in the same direction and at the exact same points, is skipped.
        if (skipEdgeAB && e.a == a && e.b == b)
            continue;
        if (geometry::segmentEntersTriangle(e.a, e.b, a, p, b))
            return false;
    }
    // No edge entering the triangle still leaves the whole triangle open or rock; testing the
    // centroid tells which.
    return !outline.isOpen((a + p + b) * (1.0 / 3.0));
}

// Wraps an angle in degrees into (-180, 180]; for example, 200 becomes -160.
double wrapDegrees(double a)
{
    while (a > 180.0)
        a -= 360.0;
    while (a <= -180.0)
        a += 360.0;
    return a;
}
} // namespace

bool TileLayout::fail(const std::string& what)
{
    mError = what;
    return false;
}

// A linear search returns the first stored vertex within 0.05 of p, so rounded points that match
// reuse one index; otherwise p is appended.
int TileLayout::vertex(const Vec2& p)
{
    for (size_t i = 0; i < mVertices.size(); ++i)
    {
        if ((mVertices[i] - p).length() < 0.05)
            return static_cast<int>(i);
    }
    mVertices.push_back(p);
    return static_cast<int>(mVertices.size() - 1);
}

bool TileLayout::fits(const Outline& outline, const Vec2& a, const Vec2& p, const Vec2& b) const
{
    if (outline.isOpen(p))
        return false;
    return trianglesKeepOut(outline, a, p, b, true);
}

bool TileLayout::wedgeBetween(const Outline& outline, const Vec2& prev, const Vec2& c, const Vec2& next,
                              const Vec2& p1, const Vec2& p2, Wedge& wedge) const
{
    // An empty chain means no wedge tiles, which the tile loop emits as nothing.
    wedge.chain.clear();
    // When both fans use the same apex, there is no gap between them.
    if ((p1 - p2).length() < 0.05)
        return true;
    // Angles at c, clockwise from the next edge through the rock to the
    // previous one: the next fan covers the first part, the previous fan
    // the last, and the wedge what lies between.
    const Vec2 toNext = next - c, toPrev = prev - c;
    const double rock = geometry::clockwiseAngle(toNext, toPrev);
    const double nextFan = geometry::clockwiseAngle(toNext, p2 - c);
    const double prevFan = geometry::clockwiseAngle(p1 - c, toPrev);
    const double gap = rock - nextFan - prevFan;
    if (gap <= 1e-4)
        return true;
    const double r2 = (p2 - c).length(), r1 = (p1 - c).length();
    const Vec2 start = (p2 - c).unit();
    // For example, a gap of 150 degrees needs at least ceil(150 / 100) = 2 pieces.
    const int least = std::max(1, static_cast<int>(std::ceil(gap / kWidestWedge)));
    for (int attempt = 0; attempt < 6; ++attempt)
    {
        // The piece count doubles with each attempt, up to 16 times least and no more than 32;
        // with least 2 it runs 2, 4, 8, 16, 32, 32. The last two attempts also pull the chain in
        // to 0.6 and then 0.35 of its radius.
        const int pieces = std::min(32, least << std::min(attempt, 4));
        const double scale = attempt < 4 ? 1.0 : (attempt == 4 ? 0.6 : 0.35);
        std::vector<Vec2> chain;
        chain.push_back(p2);
        for (int j = 1; j < pieces; ++j)
        {
            const double t = static_cast<double>(j) / pieces;
            // The radius blends from p2's distance at the start of the chain to p1's distance at
            // its end.
            const double radius = (r2 + (r1 - r2) * t) * scale;
            // Inner points turn clockwise from p2's direction by a share of the gap, and are
            // rounded to a tenth as the file stores them.
            chain.push_back(geometry::roundToTenth(c + geometry::rotateClockwise(start, gap * t) * radius));
        }
        chain.push_back(p1);
        bool ok = true;
        for (size_t j = 0; ok && j + 1 < chain.size(); ++j)
        {
            const Vec2& u = chain[j];
            const Vec2& w = chain[j + 1];
            const double length = (w - u).length();
            // Each piece needs length, its corner c deep enough behind it, both ends in rock, and
            // a triangle that keeps out of open space; no edge is skipped, because chain pieces
            // are not outline edges.
            ok = length > 0.05 && depthBehind(c, u, w) >= kLeastWedgeDepth * length && !outline.isOpen(u) &&
                 !outline.isOpen(w) && trianglesKeepOut(outline, u, c, w, false);
        }
        if (ok)
        {
            wedge.chain = chain;
            return true;
        }
    }
    return false;
}

bool TileLayout::build(const Outline& outline, const CaveDescription& cave)
{
    mVertices.clear();
    mTiles.clear();
    mError.clear();
    // For each ring and edge, the index in mTiles of that edge's fan, which addBends needs.
    std::vector<std::vector<size_t>> fanOfEdge(outline.rings().size());

    for (size_t r = 0; r < outline.rings().size(); ++r)
    {
        const std::vector<Vec2>& pts = outline.rings()[r].points;
        const size_t n = pts.size();
        // apexDepth is the depth the apex had when it was first chosen; runStart is the edge where
        // the run sharing that apex began; wedges[i] is the chain at point i towards the previous
        // fan.
        std::vector<Vec2> apex(n);
        std::vector<double> apexDepth(n, 0.0);
        std::vector<size_t> runStart(n, 0);
        std::vector<Wedge> wedges(n);

        for (size_t i = 0; i < n; ++i)
        {
            const Vec2& a = pts[i];
            const Vec2& b = pts[(i + 1) % n];
            const Vec2& prev = pts[(i + n - 1) % n];
            const double length = (b - a).length();
            const bool last = i + 1 == n && n > 1;

            // The wedge the last fan needs towards the first one.
            auto closes = [&](const Vec2& p, Wedge& w) {
                // This check applies only to the last edge: the wedge sits at pts[0], between this
                // fan's apex p and the first edge's apex. For every other edge it passes and
                // leaves w untouched.
                return !last || wedgeBetween(outline, a, b, pts[1 % n], p, apex[0], w);
            };

            bool chosen = false;
            Wedge closing;
            if (i > 0)
            {
                const Vec2& p = apex[i - 1];
                const double d = depthBehind(p, a, b);
                const double angle = geometry::clockwiseAngle(pts[runStart[i - 1]] - p, b - p);
                // Reuse needs the apex to be at least 0.3 of this edge's length deep, and at least
                // 0.6 of its original depth. For example, with apexDepth 10 and an edge of length
                // 8, it needs a depth of at least max(2.4, 6) = 6. The run must also span at most
                // 80 degrees, seen from the apex.
                if (d >= std::max(0.3 * length, 0.6 * apexDepth[i - 1]) && angle <= kWidestFan &&
                    fits(outline, a, p, b) && closes(p, closing))
                {
                    apex[i] = p;
                    apexDepth[i] = apexDepth[i - 1];
                    runStart[i] = runStart[i - 1];
                    chosen = true;
                }
            }
            if (!chosen)
            {
                // Candidates: deep behind the middle of the edge first, then
                // shallower and to the sides, then along the previous fan's
                // side, where no wedge is needed.
                const Vec2 along = (b - a).unit();
                const Vec2 into = along.right();
                const Vec2 middle = (a + b) * 0.5;
                std::vector<Vec2> candidates;
                std::vector<double> depths;
                // For example, with a ring depth of 8 and an edge of length 10, the depths are 8,
                // 6, 4.5, 3.375 and 2.53; then the fallback of max(2, 1) + 0.2 = 2.2 is added.
                for (double d = outline.rings()[r].depth; d >= kLeastDepth * length; d *= 0.75)
                    depths.push_back(d);
                depths.push_back(std::max(kLeastDepth * length, 1.0) + 0.2);
                for (double d : depths)
                {
                    const double side = std::min(length, d);
                    for (double s : {0.0, -0.35, 0.35, -0.7, 0.7})
                        candidates.push_back(geometry::roundToTenth(middle + into * d + along * (s * side)));
                }
                if (i > 0)
                {
                    const Vec2 ray = apex[i - 1] - a;
                    // Apexes on the ray from a to the previous apex make the two fans share a
                    // side, so the gap wedgeBetween sees is zero.
                    for (double t : {1.0, 0.7, 0.5, 0.35})
                        candidates.push_back(geometry::roundToTenth(a + ray * t));
                }
                // The first candidate whose wedges are simple, else the one
                // with the fewest wedge pieces.
                int bestPieces = 1 << 30;
                for (const Vec2& q : candidates)
                {
                    const double d = depthBehind(q, a, b);
                    // Depth is checked again because rounding may have moved the candidate.
                    if (d < kLeastDepth * length || !fits(outline, a, q, b))
                        continue;
                    Wedge before, after;
                    if (i > 0 && !wedgeBetween(outline, prev, a, b, apex[i - 1], q, before))
                        continue;
                    if (!closes(q, after))
                        continue;
                    // Chains are counted in points and an empty chain counts 0; the strict
                    // comparison keeps the earliest candidate among equal counts.
                    const int pieces = static_cast<int>(before.chain.size() + after.chain.size());
                    if (pieces < bestPieces)
                    {
                        bestPieces = pieces;
                        apex[i] = q;
                        apexDepth[i] = d;
                        runStart[i] = i;
                        if (i > 0)
                            wedges[i] = before;
                        closing = after;
                        chosen = true;
                    }
                    if (pieces <= 4)
                        break;
                }
            }
            if (!chosen)
                return fail("no room in the rock behind the edge from " + where(a) + " to " + where(b) +
                            " for its fan: the rock is too thin there");
            // The closing chain belongs to point 0, so the tile loop emits it before the first
            // edge's fan.
            if (last)
                wedges[0] = closing;
        }

        // The tiles: at each point the wedge towards the previous fan, then
        // the fan of the edge that starts there.
        fanOfEdge[r].assign(n, 0);
        for (size_t i = 0; i < n; ++i)
        {
            const int c = vertex(pts[i]);
            const std::vector<Vec2>& chain = wedges[i].chain;
            // Wedge tiles have the corner point as their apex and each chain piece as their edge.
            for (size_t j = 0; j + 1 < chain.size(); ++j)
            {
                Tile t;
                t.a = vertex(chain[j]);
                t.apex = c;
                t.b = vertex(chain[j + 1]);
                t.wedge = true;
                mTiles.push_back(t);
            }
            Tile fan;
            fan.a = c;
            fan.apex = vertex(apex[i]);
            fan.b = vertex(pts[(i + 1) % n]);
            fanOfEdge[r][i] = mTiles.size();
            mTiles.push_back(fan);
        }
    }
    if (cave.bends())
        addBends(outline, fanOfEdge);

    std::string fault;
    // verify rechecks the finished layout, so a failure here reports the tool's own fault rather
    // than the input's.
    if (!verify(outline, mVertices, mTiles, fault))
        return fail("the layout breaks a rule (a fault of the tool): " + fault);
    return true;
}

void TileLayout::addBends(const Outline& outline, const std::vector<std::vector<size_t>>& fanOfEdge)
{
    // Each point gets one tangent, the bisector of its two edges (or the
    // straight edge's own direction), and both tiles meeting there bend to
    // it, so the surface runs on without a kink.
    for (size_t r = 0; r < outline.rings().size(); ++r)
    {
        const Outline::Ring& ring = outline.rings()[r];
        const size_t n = ring.points.size();
        std::vector<double> tangent(n);
        for (size_t i = 0; i < n; ++i)
        {
            const Vec2 in = ring.points[i] - ring.points[(i + n - 1) % n];
            const Vec2 out = ring.points[(i + 1) % n] - ring.points[i];
            // Next to a straight edge, the tangent follows that edge, so the straight edge meets
            // it without a bend.
            if (ring.straight[(i + n - 1) % n])
                tangent[i] = geometry::angleOf(in);
            else if (ring.straight[i])
                tangent[i] = geometry::angleOf(out);
            else
                tangent[i] = geometry::angleOf(in) + 0.5 * geometry::turnAngle(in, out);
        }
        for (size_t i = 0; i < n; ++i)
        {
            // Fans of straight edges are left without bends.
            if (ring.straight[i])
                continue;
            const double chord = geometry::angleOf(ring.points[(i + 1) % n] - ring.points[i]);
            Tile& t = mTiles[fanOfEdge[r][i]];
            // Tangent and chord are in radians. Their difference is turned into degrees, wrapped
            // and clamped to plus or minus 20; for example, a 25-degree difference becomes 20. It
            // is then rounded to a tenth.
            t.bendA = std::clamp(wrapDegrees((tangent[i] - chord) / kDegToRad), -kMostBend, kMostBend);
            t.bendB = std::clamp(wrapDegrees((tangent[(i + 1) % n] - chord) / kDegToRad), -kMostBend, kMostBend);
            t.bendA = std::round(t.bendA * 10.0) / 10.0;
            t.bendB = std::round(t.bendB * 10.0) / 10.0;
        }
    }
}

bool TileLayout::verify(const Outline& outline, const std::vector<Vec2>& vertices, const std::vector<Tile>& tiles,
                        std::string& fault)
{
    std::map<std::pair<long long, long long>, std::vector<int>> edgeIndex;
    // The key packs tenths of x and z into one number: for example, (1.2, 3.4) gives 12 *
    // 100000000 + 34 = 1200000034.
    auto key = [](const Vec2& p) { return std::llround(p.x * 10.0) * 100000000LL + std::llround(p.z * 10.0); };
    for (size_t e = 0; e < outline.edges().size(); ++e)
        edgeIndex[{key(outline.edges()[e].a), key(outline.edges()[e].b)}].push_back(static_cast<int>(e));
    // fans counts, for each outline edge, the fan tiles found on it.
    std::vector<int> fans(outline.edges().size(), 0);

    for (const Tile& t : tiles)
    {
        for (int i : {t.a, t.apex, t.b})
        {
            if (i < 0 || i >= static_cast<int>(vertices.size()))
            {
                fault = "a tile names vertex " + std::to_string(i) + ", which does not exist";
                return false;
            }
        }
        const Vec2& a = vertices[t.a];
        const Vec2& p = vertices[t.apex];
        const Vec2& b = vertices[t.b];
        const std::string tile = "the tile over " + where(a) + " - " + where(b) + " with its apex at " + where(p);
        const double length = (b - a).length();
        if (length < 0.05)
        {
            fault = tile + " has no edge";
            return false;
        }
        if (depthBehind(p, a, b) <= kRuleDepth * length)
        {
            fault = tile + ": the apex is not farther from the edge than a tenth of its length";
            return false;
        }
        if (!t.wedge)
        {
            // A fan must lie on an outline edge, in the same direction, with open space on its
            // left.
            auto found = edgeIndex.find({key(a), key(b)});
            if (found == edgeIndex.end())
            {
                fault = tile + " does not lie on an edge of the outline (open space on its left)";
                return false;
            }
            for (int e : found->second)
                ++fans[e];
            if (outline.isOpen(p))
            {
                fault = tile + ": the apex lies in open space";
                return false;
            }
        }
        else if (outline.isOpen(a) || outline.isOpen(b))
        {
            fault = tile + ": a corner of the wedge lies in open space";
            return false;
        }
        // Only a fan may skip its own edge, because only a fan's edge lies on the outline.
        if (!trianglesKeepOut(outline, a, p, b, !t.wedge))
        {
            fault = tile + " reaches into open space";
            return false;
        }
    }
    for (size_t e = 0; e < fans.size(); ++e)
    {
        // Each outline edge needs exactly one fan: a count of 0 or of 2 both fail.
        if (fans[e] != 1)
        {
            const Outline::Edge& edge = outline.edges()[e];
            fault = "the outline edge " + where(edge.a) + " - " + where(edge.b) + " has " + std::to_string(fans[e]) +
                    " fans instead of one";
            return false;
        }
    }
    return true;
}
