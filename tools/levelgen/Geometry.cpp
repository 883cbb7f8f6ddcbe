/*
 * Implements the level tool's plane helpers. Every intersection and containment test goes through
 * orientation, which gives the sign of a turn with a tolerance scaled by the side lengths, so
 * nearly collinear points count as collinear; segment crossing, touching and triangle tests
 * combine its signs. The distance helpers reduce to nearestOnSegment, and signedArea and winding
 * treat a point list as a closed polygon whose last point joins the first.
 */
#include "Geometry.h"

#include <algorithm>

Vec2 Vec2::unit() const
{
    const double l = length();
    // A zero vector gives zero instead of a division by zero.
    return l > 0.0 ? Vec2(x / l, z / l) : Vec2();
}

namespace geometry
{
namespace
{
// Sign of the turn a -> b -> c with a dead band for rounding noise.
int orientation(const Vec2& a, const Vec2& b, const Vec2& c)
{
    const double v = cross(b - a, c - a);
    // The dead band scales with the product of the two side lengths and is never below 1e-12: for
    // two sides of length 100 any value up to 1e-8 counts as collinear.
    const double scale = std::max(1.0, (b - a).length() * (c - a).length());
    if (std::fabs(v) <= 1e-12 * scale)
        return 0;
    return v > 0.0 ? 1 : -1;
}

bool onSegment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    // A box test with 1e-9 slack; it means "on the segment" only where p is already known to be
    // collinear with a-b.
    return std::min(a.x, b.x) - 1e-9 <= p.x && p.x <= std::max(a.x, b.x) + 1e-9 && std::min(a.z, b.z) - 1e-9 <= p.z &&
           p.z <= std::max(a.z, b.z) + 1e-9;
}

// The two segments cross at a point inside both (not at an end).
bool segmentsCrossProperly(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d)
{
    const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
    const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
    // Both pairs must lie strictly on opposite sides; a touching end or a collinear overlap gives
    // a zero product and counts as no crossing.
    return o1 * o2 < 0 && o3 * o4 < 0;
}
} // namespace

double angleOf(const Vec2& d)
{
    return std::atan2(d.z, d.x);
}

double turnAngle(const Vec2& a, const Vec2& b)
{
    return std::atan2(cross(a, b), dot(a, b));
}

double clockwiseAngle(const Vec2& a, const Vec2& b)
{
    // Example: a = (0, 1) at pi/2 and b = (1, 0) at 0 give pi/2, a quarter turn clockwise; the
    // loops bring any difference into [0, 2 pi).
    double t = angleOf(a) - angleOf(b);
    while (t < 0.0)
        t += 2.0 * kPi;
    while (t >= 2.0 * kPi)
        t -= 2.0 * kPi;
    return t;
}

Vec2 rotateClockwise(const Vec2& d, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Example: (1, 0) turned by pi/2 gives (0, -1).
    return Vec2(d.x * c + d.z * s, -d.x * s + d.z * c);
}

Vec2 roundToTenth(const Vec2& p)
{
    // std::round takes halves away from zero: 0.25 becomes 0.3 and -0.25 becomes -0.3.
    return Vec2(std::round(p.x * 10.0) / 10.0, std::round(p.z * 10.0) / 10.0);
}

Vec2 nearestOnSegment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const Vec2 d = b - a;
    const double l2 = dot(d, d);
    if (l2 <= 0.0)
        return a;
    // t is p's projection onto the line as a share of a-b, clamped so the point stays between the
    // ends; a zero-length segment returns a above.
    const double t = std::clamp(dot(p - a, d) / l2, 0.0, 1.0);
    return a + d * t;
}

double distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    return (p - nearestOnSegment(p, a, b)).length();
}

double distanceToLine(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const double l = (b - a).length();
    // A zero-length segment gives the distance to a.
    return l > 0.0 ? std::fabs(cross(b - a, p - a)) / l : (p - a).length();
}

bool segmentsTouch(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d)
{
    const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
    const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    // Without a proper crossing the segments still touch where an end is collinear with the other
    // segment and lies within its box.
    return (o1 == 0 && onSegment(c, a, b)) || (o2 == 0 && onSegment(d, a, b)) || (o3 == 0 && onSegment(a, c, d)) ||
           (o4 == 0 && onSegment(b, c, d));
}

double segmentDistance(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d)
{
    if (segmentsTouch(a, b, c, d))
        return 0.0;
    // For segments that do not touch, the nearest pair of points includes an end of one of them,
    // so the four end-to-segment distances suffice.
    return std::min(std::min(distanceToSegment(a, c, d), distanceToSegment(b, c, d)),
                    std::min(distanceToSegment(c, a, b), distanceToSegment(d, a, b)));
}

double signedArea(const std::vector<Vec2>& polygon)
{
    double area = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i)
        area += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return 0.5 * area;
}

int winding(const std::vector<Vec2>& polygon, const Vec2& p)
{
    int w = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        // Each edge counts once where it crosses p's height: upward with p on its left adds 1,
        // downward with p on its right subtracts 1. The half-open test a.z <= p.z < b.z stops a
        // vertex at p's height being counted twice; a counter-clockwise polygon round p gives 1, a
        // clockwise one -1.
        if (a.z <= p.z)
        {
            if (b.z > p.z && cross(b - a, p - a) > 0.0)
                ++w;
        }
        else if (b.z <= p.z && cross(b - a, p - a) < 0.0)
        {
            --w;
        }
    }
    return w;
}

bool pointInTriangle(const Vec2& p, const Vec2& t0, const Vec2& t1, const Vec2& t2)
{
    const int o0 = orientation(t0, t1, p), o1 = orientation(t1, t2, p), o2 = orientation(t2, t0, p);
    // All three turns must share a strict sign, for either winding of the triangle; a point on an
    // edge or corner is outside.
    return (o0 > 0 && o1 > 0 && o2 > 0) || (o0 < 0 && o1 < 0 && o2 < 0);
}

bool segmentEntersTriangle(const Vec2& a, const Vec2& b, const Vec2& t0, const Vec2& t1, const Vec2& t2)
{
    // Shrunk a little about its centre, so that a segment that only meets a
    // corner or runs along an edge from outside stays out.
    const Vec2 centre = (t0 + t1 + t2) * (1.0 / 3.0);
    auto shrink = [&](const Vec2& t) {
        const Vec2 d = centre - t;
        const double l = d.length();
        // Each corner moves 0.05 toward the centre; a corner within 0.1 of the centre collapses
        // onto it.
        return l > 0.1 ? t + d * (0.05 / l) : centre;
    };
    const Vec2 s0 = shrink(t0), s1 = shrink(t1), s2 = shrink(t2);
    if (pointInTriangle(a, s0, s1, s2) || pointInTriangle(b, s0, s1, s2))
        return true;
    return segmentsCrossProperly(a, b, s0, s1) || segmentsCrossProperly(a, b, s1, s2) ||
           segmentsCrossProperly(a, b, s2, s0);
}
} // namespace geometry
