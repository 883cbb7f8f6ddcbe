#include "Outline.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace
{
const double kDegToRad = geometry::kPi / 180.0;
// Rock corners sharper than this get a short cut across their tip: the
// band under a tile's edge would otherwise stick out of the next edge.
const double kSharpestRock = 95.0 * kDegToRad;
// How much of the clear distance to the nearest other wall the noise of
// an edge may use.
const double kClearanceShare = 0.15;
const int kAttempts = 8;

std::string where(const Vec2& p)
{
    std::ostringstream text;
    text << "(" << std::round(p.x) << ", " << std::round(p.z) << ")";
    return text.str();
}

// A seed for one input edge from its end points, so that moving a point of
// the description changes only the noise of the two edges that meet there.
uint64_t edgeSeed(uint32_t seed, const Vec2& a, const Vec2& b, int attempt)
{
    uint64_t h = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(attempt) * 0xD6E8FEB86659FD93ull;
    for (double v : {a.x, a.z, b.x, b.z})
    {
        h ^= static_cast<uint64_t>(static_cast<int64_t>(std::llround(v * 10.0))) + 0x632BE59BD9B4E019ull + (h << 6) +
             (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    return h;
}
} // namespace

bool Outline::fail(const std::string& what)
{
    mError = what;
    return false;
}

bool Outline::build(const CaveDescription& cave)
{
    mError.clear();
    // The input rings, turned the way their kind wants them; each point
    // keeps the settings of the edge that starts at it.
    std::vector<std::vector<Source>> input;
    std::vector<CaveDescription::Kind> kinds;
    std::vector<double> amplitude;
    for (const CaveDescription::Polygon& polygon : cave.polygons())
    {
        std::vector<Source> ring;
        for (const CaveDescription::Point& p : polygon.points)
            ring.push_back(Source{p.p, p.noise, p.line});
        if ((ring.front().p - ring.back().p).length() < 1.0)
            return fail("line " + std::to_string(ring.back().line) + ": the last point repeats the first");
        std::vector<Vec2> points;
        for (const Source& s : ring)
            points.push_back(s.p);
        const double area = geometry::signedArea(points);
        if (std::fabs(area) < 1.0)
            return fail("line " + std::to_string(polygon.line) + ": the polygon has no area");
        const bool wantCounterClockwise = polygon.kind == CaveDescription::OPEN;
        if ((area > 0.0) != wantCounterClockwise)
        {
            // Walking the other way, edge i runs from point i + 1 to i.
            std::vector<Source> reversed(ring.size());
            const size_t n = ring.size();
            for (size_t j = 0; j < n; ++j)
            {
                reversed[j].p = ring[n - 1 - j].p;
                reversed[j].line = ring[n - 1 - j].line;
                reversed[j].noise = ring[(2 * n - 2 - j) % n].noise;
            }
            ring = reversed;
        }
        input.push_back(ring);
        kinds.push_back(polygon.kind);
        amplitude.push_back(polygon.noise >= 0.0 ? polygon.noise : cave.noise());
    }
    if (!checkInput(input, cave))
        return false;

    // Room for noise: the distance from each input edge to the nearest input
    // edge that does not share a point with it.
    std::vector<std::vector<double>> clearance(input.size());
    for (size_t r = 0; r < input.size(); ++r)
    {
        const size_t n = input[r].size();
        clearance[r].assign(n, 1e9);
        for (size_t i = 0; i < n; ++i)
        {
            const Vec2& a = input[r][i].p;
            const Vec2& b = input[r][(i + 1) % n].p;
            for (size_t s = 0; s < input.size(); ++s)
            {
                const size_t m = input[s].size();
                for (size_t j = 0; j < m; ++j)
                {
                    if (s == r && (j == i || (j + 1) % m == i || (i + 1) % n == j))
                        continue;
                    const double d = geometry::segmentDistance(a, b, input[s][j].p, input[s][(j + 1) % m].p);
                    clearance[r][i] = std::min(clearance[r][i], d);
                }
            }
        }
    }

    std::vector<std::vector<int>> attempts(input.size());
    for (size_t r = 0; r < input.size(); ++r)
        attempts[r].assign(input[r].size(), 0);
    for (int round = 0;; ++round)
    {
        mRings.clear();
        mSource.clear();
        for (size_t r = 0; r < input.size(); ++r)
        {
            Ring ring;
            ring.kind = kinds[r];
            ring.depth = cave.polygons()[r].depth >= 0.0 ? cave.polygons()[r].depth : cave.depth();
            std::vector<int> source;
            const size_t n = input[r].size();
            for (size_t i = 0; i < n; ++i)
            {
                const Vec2& a = input[r][i].p;
                const Vec2& b = input[r][(i + 1) % n].p;
                const int attempt = attempts[r][i];
                Random random(edgeSeed(cave.seed(), a, b, attempt));
                // Every retry calms the edge a little more.
                const double amp = amplitude[r] * input[r][i].noise * std::pow(0.7, attempt);
                std::vector<Vec2> piece;
                subdivide(a, b, amp, cave.edgeLength(), random, piece);
                // Keep the wiggle within a share of the clear distance.
                const Vec2 d = (b - a).unit();
                double worst = 0.0;
                for (const Vec2& p : piece)
                    worst = std::max(worst, std::fabs(cross(d, p - a)));
                const double limit = kClearanceShare * clearance[r][i];
                if (worst > limit)
                {
                    for (Vec2& p : piece)
                    {
                        const double off = cross(d, p - a);
                        p = p - d.left() * (off * (1.0 - limit / worst));
                    }
                }
                const bool straight = input[r][i].noise == 0.0;
                for (const Vec2& p : piece)
                {
                    ring.points.push_back(p);
                    ring.straight.push_back(straight);
                    source.push_back(static_cast<int>(i));
                }
            }
            bluntSharpRock(ring, source);
            mRings.push_back(ring);
            mSource.push_back(source);
        }
        collectEdges();
        int r0 = 0, i0 = 0, r1 = 0, i1 = 0;
        if (!findCrossing(r0, i0, r1, i1))
            break;
        const int s0 = mSource[r0][i0], s1 = mSource[r1][i1];
        if (round >= kAttempts)
        {
            const Source& a = input[r0][s0];
            const Source& b = input[r1][s1];
            return fail("the outline crosses itself near " + where(mRings[r0].points[i0]) +
                        " (the edges starting on lines " + std::to_string(a.line) + " and " +
                        std::to_string(b.line) + "): widen the gap or calm the noise there");
        }
        ++attempts[r0][s0];
        ++attempts[r1][s1];
    }

    Vec2 narrow;
    const double width = narrowestPassage(narrow);
    if (width < cave.passage())
    {
        std::ostringstream text;
        text << "a passage near " << where(narrow) << " is only " << std::round(width * 10.0) / 10.0
             << " units wide; the description asks for " << cave.passage();
        return fail(text.str());
    }
    return true;
}

bool Outline::checkInput(const std::vector<std::vector<Source>>& input, const CaveDescription& cave)
{
    const std::vector<CaveDescription::Polygon>& polygons = cave.polygons();
    // No two input edges may meet except at their shared point.
    for (size_t r = 0; r < input.size(); ++r)
    {
        const size_t n = input[r].size();
        for (size_t i = 0; i < n; ++i)
        {
            const Vec2& a = input[r][i].p;
            const Vec2& b = input[r][(i + 1) % n].p;
            for (size_t s = r; s < input.size(); ++s)
            {
                const size_t m = input[s].size();
                for (size_t j = (s == r ? i + 1 : 0); j < m; ++j)
                {
                    if (s == r && (j == i || (j + 1) % m == i || (i + 1) % n == j))
                        continue;
                    if (geometry::segmentsTouch(a, b, input[s][j].p, input[s][(j + 1) % m].p))
                        return fail("line " + std::to_string(input[r][i].line) + ": the edge to the next point meets " +
                                    "the edge starting on line " + std::to_string(input[s][j].line));
                }
            }
        }
    }
    // Each polygon sits where its kind belongs: an island in open space,
    // an open outline in rock, counting all the other polygons.
    for (size_t r = 0; r < input.size(); ++r)
    {
        int w = 0;
        for (size_t s = 0; s < input.size(); ++s)
        {
            if (s == r)
                continue;
            std::vector<Vec2> other;
            for (const Source& p : input[s])
                other.push_back(p.p);
            w += geometry::winding(other, input[r][0].p);
        }
        const bool inOpen = w >= 1;
        if (polygons[r].kind == CaveDescription::ISLAND && !inOpen)
            return fail("line " + std::to_string(polygons[r].line) + ": the island is not inside open space");
        if (polygons[r].kind == CaveDescription::OPEN && inOpen)
            return fail("line " + std::to_string(polygons[r].line) + ": the open outline lies inside open space");
    }
    return true;
}

void Outline::subdivide(const Vec2& a, const Vec2& b, double amplitude, double edge, Random& random,
                        std::vector<Vec2>& out) const
{
    // Midpoint displacement: each split moves the middle across the edge by
    // up to the amplitude times the piece's length, and a little along it,
    // so the wiggles grow finer with the pieces. Writes a and the inner
    // points; b belongs to the next edge.
    const Vec2 d = b - a;
    const double length = d.length();
    if (length <= edge)
    {
        out.push_back(a);
        return;
    }
    const double along = amplitude > 0.0 ? 0.5 + 0.15 * random.symmetric() : 0.5;
    const double across = amplitude * length * random.symmetric();
    const Vec2 middle = a + d * along + d.unit().left() * across;
    subdivide(a, middle, amplitude, edge, random, out);
    subdivide(middle, b, amplitude, edge, random, out);
}

void Outline::bluntSharpRock(Ring& ring, std::vector<int>& source) const
{
    for (size_t pass = 0; pass < 3; ++pass)
    {
        Ring out;
        out.kind = ring.kind;
        out.depth = ring.depth;
        std::vector<int> outSource;
        const size_t n = ring.points.size();
        bool changed = false;
        for (size_t i = 0; i < n; ++i)
        {
            const Vec2& prev = ring.points[(i + n - 1) % n];
            const Vec2& p = ring.points[i];
            const Vec2& next = ring.points[(i + 1) % n];
            // Open space on the left: the rock's angle at p is half a turn
            // plus the turn the outline makes there.
            const double rock = geometry::kPi + geometry::turnAngle(p - prev, next - p);
            if (rock >= kSharpestRock || ring.straight[i] || ring.straight[(i + n - 1) % n])
            {
                out.points.push_back(p);
                out.straight.push_back(ring.straight[i]);
                outSource.push_back(source[i]);
                continue;
            }
            // Cut the tip: two corners of about half the remaining angle.
            const double cut = std::min(0.3 * std::min((prev - p).length(), (next - p).length()), 12.0);
            out.points.push_back(p + (prev - p).unit() * cut);
            out.straight.push_back(false);
            outSource.push_back(source[(i + n - 1) % n]);
            out.points.push_back(p + (next - p).unit() * cut);
            out.straight.push_back(ring.straight[i]);
            outSource.push_back(source[i]);
            changed = true;
        }
        ring = out;
        source = outSource;
        if (!changed)
            break;
    }
    // The level file keeps a tenth of a unit; everything after works on
    // the rounded points. Points that round together merge.
    Ring rounded;
    rounded.kind = ring.kind;
    rounded.depth = ring.depth;
    std::vector<int> roundedSource;
    for (size_t i = 0; i < ring.points.size(); ++i)
    {
        const Vec2 p = geometry::roundToTenth(ring.points[i]);
        if (!rounded.points.empty() && (rounded.points.back() - p).length() < 0.5)
            continue;
        rounded.points.push_back(p);
        rounded.straight.push_back(ring.straight[i]);
        roundedSource.push_back(source[i]);
    }
    while (rounded.points.size() > 3 && (rounded.points.back() - rounded.points.front()).length() < 0.5)
    {
        rounded.points.pop_back();
        rounded.straight.pop_back();
        roundedSource.pop_back();
    }
    ring = rounded;
    source = roundedSource;
}

void Outline::collectEdges()
{
    mEdges.clear();
    for (size_t r = 0; r < mRings.size(); ++r)
    {
        const std::vector<Vec2>& pts = mRings[r].points;
        for (size_t i = 0; i < pts.size(); ++i)
        {
            Edge e;
            e.ring = static_cast<int>(r);
            e.index = static_cast<int>(i);
            e.a = pts[i];
            e.b = pts[(i + 1) % pts.size()];
            e.minX = std::min(e.a.x, e.b.x);
            e.maxX = std::max(e.a.x, e.b.x);
            e.minZ = std::min(e.a.z, e.b.z);
            e.maxZ = std::max(e.a.z, e.b.z);
            mEdges.push_back(e);
        }
    }
}

bool Outline::findCrossing(int& ring, int& index, int& otherRing, int& otherIndex) const
{
    // Edges sorted by their left end, swept along x.
    std::vector<size_t> order(mEdges.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t l, size_t r) { return mEdges[l].minX < mEdges[r].minX; });
    for (size_t k = 0; k < order.size(); ++k)
    {
        const Edge& e = mEdges[order[k]];
        for (size_t q = k + 1; q < order.size(); ++q)
        {
            const Edge& f = mEdges[order[q]];
            if (f.minX > e.maxX + 0.5)
                break;
            if (f.minZ > e.maxZ + 0.5 || f.maxZ < e.minZ - 0.5)
                continue;
            if (e.ring == f.ring)
            {
                const int n = static_cast<int>(mRings[e.ring].points.size());
                if ((e.index + 1) % n == f.index || (f.index + 1) % n == e.index)
                {
                    // Neighbours meet at their shared point only: no folding back.
                    const Vec2& shared = (e.index + 1) % n == f.index ? e.b : e.a;
                    const Vec2 u = (e.a == shared ? e.b : e.a) - shared;
                    const Vec2 v = (f.a == shared ? f.b : f.a) - shared;
                    if (std::fabs(geometry::turnAngle(u, v)) > 1e-3)
                        continue;
                }
            }
            // Closer than half a unit counts as touching.
            if (geometry::segmentDistance(e.a, e.b, f.a, f.b) < 0.5)
            {
                ring = e.ring;
                index = e.index;
                otherRing = f.ring;
                otherIndex = f.index;
                return true;
            }
        }
    }
    return false;
}

bool Outline::isOpen(const Vec2& p) const
{
    int w = 0;
    for (const Ring& ring : mRings)
        w += geometry::winding(ring.points, p);
    return w >= 1;
}

double Outline::narrowestPassage(Vec2& where) const
{
    // Per ring, the distance walked along it to each point, so that a wall
    // and its own nearby stretch do not count as a passage.
    std::vector<std::vector<double>> walked(mRings.size());
    std::vector<double> perimeter(mRings.size(), 0.0);
    for (size_t r = 0; r < mRings.size(); ++r)
    {
        const std::vector<Vec2>& pts = mRings[r].points;
        double s = 0.0;
        for (size_t i = 0; i < pts.size(); ++i)
        {
            walked[r].push_back(s);
            s += (pts[(i + 1) % pts.size()] - pts[i]).length();
        }
        perimeter[r] = s;
    }
    double best = 1e9;
    for (size_t r = 0; r < mRings.size(); ++r)
    {
        const std::vector<Vec2>& pts = mRings[r].points;
        for (size_t i = 0; i < pts.size(); ++i)
        {
            const Vec2& p = pts[i];
            for (const Edge& e : mEdges)
            {
                if (e.minX > p.x + best || e.maxX < p.x - best || e.minZ > p.z + best || e.maxZ < p.z - best)
                    continue;
                const Vec2 q = geometry::nearestOnSegment(p, e.a, e.b);
                const double d = (q - p).length();
                if (d >= best || d < 1e-6)
                    continue;
                if (e.ring == static_cast<int>(r))
                {
                    const double sq = walked[r][e.index] + (q - e.a).length();
                    double path = std::fabs(sq - walked[r][i]);
                    path = std::min(path, perimeter[r] - path);
                    if (path < 2.5 * d)
                        continue;
                }
                const Vec2 middle = (p + q) * 0.5;
                if (!isOpen(middle))
                    continue;
                best = d;
                where = middle;
            }
        }
    }
    return best;
}

bool Outline::castRay(const Vec2& p, const Vec2& d, Vec2& hit, Vec2& normal) const
{
    const Vec2 dir = d.unit();
    double best = 1e18;
    bool found = false;
    for (const Edge& e : mEdges)
    {
        const Vec2 s = e.b - e.a;
        const double denom = cross(dir, s);
        if (std::fabs(denom) < 1e-12)
            continue;
        const double t = cross(e.a - p, s) / denom;
        const double u = cross(e.a - p, dir) / denom;
        if (t > 1e-9 && u >= 0.0 && u <= 1.0 && t < best)
        {
            best = t;
            hit = p + dir * t;
            normal = s.unit().left();
            found = true;
        }
    }
    return found;
}
