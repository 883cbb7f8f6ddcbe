#pragma once
// Plane geometry of the level tool: points in the play plane (x right, z
// up), segments, triangles and polygons. Everything works in doubles; the
// level file gets the coordinates rounded to a tenth.
#include <cmath>
#include <vector>

struct Vec2
{
    double x = 0.0, z = 0.0;

    Vec2() = default;
    Vec2(double px, double pz) : x(px), z(pz) {}
    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, z + o.z); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, z - o.z); }
    Vec2 operator*(double s) const { return Vec2(x * s, z * s); }
    bool operator==(const Vec2& o) const { return x == o.x && z == o.z; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    double length() const { return std::sqrt(x * x + z * z); }
    // The unit vector, or zero for a zero vector.
    Vec2 unit() const;
    // Turned a quarter to the left (counter-clockwise, z up) and to the right.
    Vec2 left() const { return Vec2(-z, x); }
    Vec2 right() const { return Vec2(z, -x); }
};

inline double dot(const Vec2& a, const Vec2& b)
{
    return a.x * b.x + a.z * b.z;
}

// Positive when b lies counter-clockwise of a.
inline double cross(const Vec2& a, const Vec2& b)
{
    return a.x * b.z - a.z * b.x;
}

namespace geometry
{
const double kPi = 3.14159265358979323846;

// The angle of a direction in radians, counter-clockwise from +x.
double angleOf(const Vec2& d);
// The signed angle from a to b in (-pi, pi], counter-clockwise positive.
double turnAngle(const Vec2& a, const Vec2& b);
// The angle turned clockwise from direction a to direction b, in [0, 2 pi).
double clockwiseAngle(const Vec2& a, const Vec2& b);
// The direction d turned clockwise by the angle.
Vec2 rotateClockwise(const Vec2& d, double angle);

// The rounding the level file keeps: a tenth of a unit.
Vec2 roundToTenth(const Vec2& p);

double distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b);
// The point of segment a-b nearest to p.
Vec2 nearestOnSegment(const Vec2& p, const Vec2& a, const Vec2& b);
// The distance from p to the infinite line through a and b.
double distanceToLine(const Vec2& p, const Vec2& a, const Vec2& b);
double segmentDistance(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
// Whether the closed segments a-b and c-d share a point.
bool segmentsTouch(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);

// Signed area, positive for a counter-clockwise polygon.
double signedArea(const std::vector<Vec2>& polygon);
// The winding number of the closed polygon around p (p not on it).
int winding(const std::vector<Vec2>& polygon, const Vec2& p);

// Whether the segment a-b reaches into the inside of the triangle t0 t1 t2
// (touching its corners or edges from outside does not count).
bool segmentEntersTriangle(const Vec2& a, const Vec2& b, const Vec2& t0, const Vec2& t1, const Vec2& t2);
bool pointInTriangle(const Vec2& p, const Vec2& t0, const Vec2& t1, const Vec2& t2);
} // namespace geometry
