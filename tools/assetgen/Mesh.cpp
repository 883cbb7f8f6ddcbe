/*
 * Builds indexed triangle meshes for generated assets: each generator fills vertices and index
 * triples through addVertex and addTriangle. append copies another mesh through a matrix, fixing
 * normals and mirrored winding, so a shape can be built at unit size and then placed or stretched,
 * as ellipsoid does. signedVolume and isClosed check a result's orientation and watertightness,
 * and toGeometry copies it into an osg::Geometry.
 */
#include "Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace
{
const float kPi = 3.14159265358979f;

osg::Vec3f normalized(osg::Vec3f v)
{
    v.normalize();
    return v;
}
} // namespace

// The returned index is the vertex's place in mVertices, which addTriangle refers to.
unsigned Mesh::addVertex(const osg::Vec3f& position, const osg::Vec3f& normal, const osg::Vec2f& uv)
{
    mVertices.push_back({position, normal, uv});
    return static_cast<unsigned>(mVertices.size() - 1);
}

void Mesh::addTriangle(unsigned a, unsigned b, unsigned c)
{
    // Collapsed triangles (at poles) add nothing but open edges.
    const osg::Vec3f& pa = mVertices[a].position;
    const osg::Vec3f& pb = mVertices[b].position;
    const osg::Vec3f& pc = mVertices[c].position;
    // A squared cross-product length under 1e-14 counts as zero area, so coincident or collinear
    // corners are dropped and their indices never stored.
    if (((pb - pa) ^ (pc - pa)).length2() < 1e-14f)
        return;
    mIndices.push_back(a);
    mIndices.push_back(b);
    mIndices.push_back(c);
}

void Mesh::append(const Mesh& other, const osg::Matrix& m)
{
    // Copied triangle indices are offset by the vertex count before the copy.
    const unsigned base = static_cast<unsigned>(mVertices.size());
    osg::Matrix inverse;
    // osg multiplies row vectors as v·M, so the upper 3×3 rows are the images of the axes; their
    // triple product is the determinant, negative for a mirror such as scale(-1, 1, 1).
    inverse.invert(m);
    // A mirroring transform turns the winding inside out; flip it back.
    const bool mirrored = (osg::Vec3d(m(0, 0), m(0, 1), m(0, 2)) ^ osg::Vec3d(m(1, 0), m(1, 1), m(1, 2))) *
                              osg::Vec3d(m(2, 0), m(2, 1), m(2, 2)) < 0.0;
    for (const Vertex& v : other.mVertices)
    {
        const osg::Vec3f p = v.position * m;
        // Normals transform with the inverse transpose: n' = M^-T n, which is
        // the row vector n times the transpose of the inverse.
        const osg::Vec3f n(inverse(0, 0) * v.normal.x() + inverse(0, 1) * v.normal.y() + inverse(0, 2) * v.normal.z(),
                           inverse(1, 0) * v.normal.x() + inverse(1, 1) * v.normal.y() + inverse(1, 2) * v.normal.z(),
                           inverse(2, 0) * v.normal.x() + inverse(2, 1) * v.normal.y() + inverse(2, 2) * v.normal.z());
        // Normals are normalized again because a non-uniform scale changes their length.
        mVertices.push_back({p, normalized(n), v.uv});
    }
    for (size_t i = 0; i < other.mIndices.size(); i += 3)
    {
        const unsigned a = base + other.mIndices[i];
        const unsigned b = base + other.mIndices[i + 1];
        const unsigned c = base + other.mIndices[i + 2];
        mIndices.push_back(a);
        // Swapping the second and third index reverses the winding.
        mIndices.push_back(mirrored ? c : b);
        mIndices.push_back(mirrored ? b : c);
    }
}

// Returns the mesh so calls can be chained; offset (0.5, 0) with scale (0.5, 1) moves the UVs into
// the right half of the texture.
Mesh& Mesh::mapUV(const osg::Vec2f& offset, const osg::Vec2f& scale)
{
    for (Vertex& v : mVertices)
        v.uv = osg::Vec2f(offset.x() + v.uv.x() * scale.x(), offset.y() + v.uv.y() * scale.y());
    return *this;
}

// Each face gets its own four vertices with its own normal so the edges stay sharp: 24 vertices
// and 12 triangles.
Mesh Mesh::box(const osg::Vec3f& half)
{
    Mesh mesh;
    const osg::Vec3f axes[3] = {osg::Vec3f(1, 0, 0), osg::Vec3f(0, 1, 0), osg::Vec3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2)
        {
            const osg::Vec3f n = axes[axis] * static_cast<float>(sign);
            // u and v span the face with u x v = n.
            const osg::Vec3f u = axes[(axis + 1) % 3] * static_cast<float>(sign);
            const osg::Vec3f v = axes[(axis + 2) % 3];
            const osg::Vec3f c(n.x() * half.x(), n.y() * half.y(), n.z() * half.z());
            const osg::Vec3f du(u.x() * half.x(), u.y() * half.y(), u.z() * half.z());
            const osg::Vec3f dv(v.x() * half.x(), v.y() * half.y(), v.z() * half.z());
            const unsigned a = mesh.addVertex(c - du - dv, n, osg::Vec2f(0, 0));
            const unsigned b = mesh.addVertex(c + du - dv, n, osg::Vec2f(1, 0));
            const unsigned d = mesh.addVertex(c + du + dv, n, osg::Vec2f(1, 1));
            const unsigned e = mesh.addVertex(c - du + dv, n, osg::Vec2f(0, 1));
            // With u × v = n, corners a, b, d, e run counter-clockwise seen from outside, so both
            // triangles face outward.
            mesh.addTriangle(a, b, d);
            mesh.addTriangle(a, d, e);
        }
    return mesh;
}

Mesh Mesh::lathe(const std::vector<ProfilePoint>& profile, int slices)
{
    Mesh mesh;
    const size_t n = profile.size();
    if (n < 2)
        return mesh;

    // Outward normal of each segment in the (r, z) plane.
    std::vector<osg::Vec2f> segmentNormal(n - 1);
    std::vector<float> along(n, 0.0f);
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const osg::Vec2f t(profile[i + 1].r - profile[i].r, profile[i + 1].z - profile[i].z);
        // The normal is the segment direction turned clockwise in (r, z): an upward segment, t =
        // (0, 1), gets (1, 0), away from the axis, while a profile listed downward gets normals
        // pointing toward it.
        osg::Vec2f normal(t.y(), -t.x());
        normal.normalize();
        segmentNormal[i] = normal;
        along[i + 1] = along[i] + t.length();
    }

    // Rings: a sharp point gives two rings at one place, one per segment.
    struct Ring
    {
        float r, z, v;
        osg::Vec2f normal;
        size_t point;
    };
    std::vector<Ring> rings;
    for (size_t i = 0; i < n; ++i)
    {
        const ProfilePoint& p = profile[i];
        // Example: segments of length 1 and 3 give v = 0, 0.25 and 1.
        const float v = along[i] / along[n - 1];
        // A point with r ≤ 0 is on the axis, so its whole ring is one point; in each quad touching
        // it, one triangle is dropped as degenerate and the other kept. The first point is treated
        // as the bottom pole, any other as a top pole.
        if (p.r <= 0.0f)
        {
            // A pole: the normal lies along the axis.
            rings.push_back({0.0f, p.z, v, osg::Vec2f(0.0f, i == 0 ? -1.0f : 1.0f), i});
            continue;
        }
        const bool hasBefore = i > 0, hasAfter = i + 1 < n;
        // sharp only matters for inner points; an end point has one segment and uses its normal as
        // is.
        if (p.sharp && hasBefore && hasAfter)
        {
            rings.push_back({p.r, p.z, v, segmentNormal[i - 1], i});
            rings.push_back({p.r, p.z, v, segmentNormal[i], i});
            continue;
        }
        osg::Vec2f normal = (hasBefore ? segmentNormal[i - 1] : osg::Vec2f()) + (hasAfter ? segmentNormal[i] : osg::Vec2f());
        normal.normalize();
        rings.push_back({p.r, p.z, v, normal, i});
    }

    std::vector<unsigned> first(rings.size());
    for (size_t k = 0; k < rings.size(); ++k)
    {
        first[k] = static_cast<unsigned>(mesh.mVertices.size());
        // Each ring has slices + 1 vertices; the last repeats the first position with u = 1 so the
        // texture does not wrap back to 0 at the seam.
        for (int j = 0; j <= slices; ++j)
        {
            const float angle = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const float c = std::cos(angle), s = std::sin(angle);
            const Ring& ring = rings[k];
            mesh.addVertex(osg::Vec3f(ring.r * c, ring.r * s, ring.z),
                           normalized(osg::Vec3f(ring.normal.x() * c, ring.normal.x() * s, ring.normal.y())),
                           osg::Vec2f(static_cast<float>(j) / static_cast<float>(slices), ring.v));
        }
    }
    for (size_t k = 0; k + 1 < rings.size(); ++k)
    {
        if (rings[k].point == rings[k + 1].point)
            continue;  // the two rings of a crease
        for (int j = 0; j < slices; ++j)
        {
            // a, b lie on ring k and d, c on ring k + 1, at angle steps j and j + 1; for an upward
            // profile the triangles run counter-clockwise seen from outside.
            const unsigned a = first[k] + j, b = a + 1;
            const unsigned d = first[k + 1] + j, c = d + 1;
            mesh.addTriangle(a, b, c);
            mesh.addTriangle(a, c, d);
        }
    }

    // Flat caps on open ends.
    auto cap = [&](const Ring& ring, bool top) {
        // A pole already closes that end, so it gets no cap.
        if (ring.r <= 0.0f)
            return;
        // A cap takes the texture of the rim it closes.
        const osg::Vec3f normal(0.0f, 0.0f, top ? 1.0f : -1.0f);
        // The cap has its own rim copies with the flat axial normal, so the rim edge stays sharp.
        const unsigned centre = mesh.addVertex(osg::Vec3f(0.0f, 0.0f, ring.z), normal, osg::Vec2f(0.5f, ring.v));
        const unsigned start = static_cast<unsigned>(mesh.mVertices.size());
        for (int j = 0; j <= slices; ++j)
        {
            const float angle = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            mesh.addVertex(osg::Vec3f(ring.r * std::cos(angle), ring.r * std::sin(angle), ring.z), normal,
                           osg::Vec2f(static_cast<float>(j) / static_cast<float>(slices), ring.v));
        }
        for (int j = 0; j < slices; ++j)
        {
            if (top)
                mesh.addTriangle(centre, start + j, start + j + 1);
            else
                mesh.addTriangle(centre, start + j + 1, start + j);
        }
    };
    // The first ring is capped facing -z and the last facing +z, which matches a profile that
    // rises in z.
    cap(rings.front(), false);
    cap(rings.back(), true);
    return mesh;
}

Mesh Mesh::ellipsoid(const osg::Vec3f& radii, int slices, int stacks)
{
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= stacks; ++i)
    {
        // Example: stacks = 4 gives (r, z) points (0, -1), (0.71, -0.71), (1, 0), (0.71, 0.71),
        // (0, 1).
        const float phi = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(stacks);
        // The end radii are forced to exactly 0 so both ends become poles, not tiny capped rings.
        profile.push_back({i == 0 || i == stacks ? 0.0f : std::cos(phi), std::sin(phi), false});
    }
    Mesh unit = lathe(profile, slices);
    Mesh mesh;
    // Scaling through append gives the stretched sphere correct normals through the inverse
    // transpose.
    mesh.append(unit, osg::Matrix::scale(radii));
    return mesh;
}

Mesh Mesh::cylinder(float radius, float z0, float z1, int slices)
{
    // Both points are ends, so the sharp flags have no effect; the side gets normal (1, 0) and
    // both ends get caps.
    return lathe({{radius, z0, true}, {radius, z1, true}}, slices);
}

Mesh Mesh::torus(float major, float minor, int majorSegments, int minorSegments)
{
    Mesh mesh;
    // The grid has (minorSegments + 1) × (majorSegments + 1) vertices; the extra row and column
    // repeat the seam with texture coordinate 1.
    for (int i = 0; i <= minorSegments; ++i)
    {
        const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(minorSegments);
        for (int j = 0; j <= majorSegments; ++j)
        {
            const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(majorSegments);
            const osg::Vec3f normal(std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta), std::sin(phi));
            const float r = major + minor * std::cos(phi);
            mesh.addVertex(osg::Vec3f(r * std::cos(theta), r * std::sin(theta), minor * std::sin(phi)), normal,
                           osg::Vec2f(static_cast<float>(j) / majorSegments, static_cast<float>(i) / minorSegments));
        }
    }
    const int row = majorSegments + 1;
    for (int i = 0; i < minorSegments; ++i)
        for (int j = 0; j < majorSegments; ++j)
        {
            // row is the vertex count of one ring; a, b lie on ring i and d, c on ring i + 1.
            const unsigned a = i * row + j, b = a + 1, d = (i + 1) * row + j, c = d + 1;
            mesh.addTriangle(a, b, c);
            mesh.addTriangle(a, c, d);
        }
    return mesh;
}

Mesh Mesh::rock(int subdivisions, const std::function<float(const osg::Vec3f&)>& radius)
{
    // t is the golden ratio; the 12 points are an icosahedron's corners, put on the unit sphere
    // before subdividing.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<osg::Vec3f> points = {
        {-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1},
    };
    for (osg::Vec3f& p : points)
        p.normalize();
    std::vector<std::array<unsigned, 3>> faces = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
        {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1},
    };
    // Each level splits every face into four at its edge midpoints: after k levels there are
    // 20·4^k faces, so subdivisions = 2 gives 320.
    for (int level = 0; level < subdivisions; ++level)
    {
        std::map<std::pair<unsigned, unsigned>, unsigned> middle;
        // Midpoints are keyed by the sorted vertex pair, so the two faces sharing an edge reuse
        // one point and leave no crack; each midpoint is pushed out to the unit sphere.
        auto mid = [&](unsigned a, unsigned b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = middle.find(key);
            if (it != middle.end())
                return it->second;
            points.push_back(normalized(points[a] + points[b]));
            const unsigned index = static_cast<unsigned>(points.size() - 1);
            middle[key] = index;
            return index;
        };
        std::vector<std::array<unsigned, 3>> finer;
        for (const auto& f : faces)
        {
            const unsigned ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces.swap(finer);
    }
    // radius receives each unit direction and returns how far out that point goes.
    for (osg::Vec3f& p : points)
        p *= radius(p);

    Mesh mesh;
    for (const auto& f : faces)
    {
        // Each face gets its own three vertices and one face normal, so the rock is flat shaded.
        osg::Vec3f a = points[f[0]], b = points[f[1]], c = points[f[2]];
        osg::Vec3f normal = (b - a) ^ (c - a);
        // A normal pointing toward the origin is flipped together with the winding; this relies on
        // the rock being star-shaped around the origin.
        if (normal * (a + b + c) < 0.0f)
        {
            std::swap(b, c);
            normal = -normal;
        }
        normal.normalize();
        // UVs are a planar projection of the placed position's x and z.
        const unsigned ia = mesh.addVertex(a, normal, osg::Vec2f(0.5f + 0.5f * a.x(), 0.5f + 0.5f * a.z()));
        const unsigned ib = mesh.addVertex(b, normal, osg::Vec2f(0.5f + 0.5f * b.x(), 0.5f + 0.5f * b.z()));
        const unsigned ic = mesh.addVertex(c, normal, osg::Vec2f(0.5f + 0.5f * c.x(), 0.5f + 0.5f * c.z()));
        mesh.addTriangle(ia, ib, ic);
    }
    return mesh;
}

Mesh Mesh::prism(const std::vector<osg::Vec2f>& xz, float y0, float y1)
{
    Mesh mesh;
    const size_t n = xz.size();
    osg::Vec3f centre;
    for (const osg::Vec2f& p : xz)
        centre += osg::Vec3f(p.x(), 0.5f * (y0 + y1), p.y());
    // centre is the outline's average at mid height and needs a non-empty outline.
    centre /= static_cast<float>(n);

    // Faces are oriented by the centre, which works for convex outlines.
    auto face = [&](std::vector<osg::Vec3f> corners) {
        osg::Vec3f normal = (corners[1] - corners[0]) ^ (corners[2] - corners[0]);
        osg::Vec3f faceCentre;
        for (const osg::Vec3f& c : corners)
            faceCentre += c;
        faceCentre /= static_cast<float>(corners.size());
        // A face whose normal points toward the centre is reversed to face outward.
        if (normal * (faceCentre - centre) < 0.0f)
        {
            std::reverse(corners.begin(), corners.end());
            normal = -normal;
        }
        normal.normalize();
        std::vector<unsigned> ids;
        for (const osg::Vec3f& c : corners)
            ids.push_back(mesh.addVertex(c, normal, osg::Vec2f(0.5f + 0.1f * c.x(), 0.5f + 0.1f * c.z())));
        // Fan triangulation from the first corner, correct for convex faces.
        for (size_t i = 1; i + 1 < ids.size(); ++i)
            mesh.addTriangle(ids[0], ids[i], ids[i + 1]);
    };
    std::vector<osg::Vec3f> front, back;
    for (const osg::Vec2f& p : xz)
    {
        front.push_back(osg::Vec3f(p.x(), y0, p.y()));
        back.push_back(osg::Vec3f(p.x(), y1, p.y()));
    }
    face(front);
    face(back);
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        // Side quad joining edge i→j of both end outlines; j wraps to 0 to close the loop.
        face({front[i], front[j], back[j], back[i]});
    }
    return mesh;
}

Mesh Mesh::quad(const osg::Vec3f& a, const osg::Vec3f& b, const osg::Vec3f& c, const osg::Vec3f& d)
{
    Mesh mesh;
    // The normal comes from a, b, c, so the quad faces the side from which they run
    // counter-clockwise; d is taken to lie in the same plane.
    const osg::Vec3f normal = normalized((b - a) ^ (c - a));
    const unsigned ia = mesh.addVertex(a, normal, osg::Vec2f(0, 0));
    const unsigned ib = mesh.addVertex(b, normal, osg::Vec2f(1, 0));
    const unsigned ic = mesh.addVertex(c, normal, osg::Vec2f(1, 1));
    const unsigned id = mesh.addVertex(d, normal, osg::Vec2f(0, 1));
    mesh.addTriangle(ia, ib, ic);
    mesh.addTriangle(ia, ic, id);
    return mesh;
}

double Mesh::signedVolume() const
{
    double sum = 0.0;
    for (size_t i = 0; i < mIndices.size(); i += 3)
    {
        const osg::Vec3d a = mVertices[mIndices[i]].position;
        const osg::Vec3d b = mVertices[mIndices[i + 1]].position;
        const osg::Vec3d c = mVertices[mIndices[i + 2]].position;
        // Each triangle adds a·(b × c), six times the signed volume of its tetrahedron with the
        // origin; an outward-wound closed mesh sums to a positive volume, an inward one to a
        // negative volume.
        sum += a * (b ^ c);
    }
    return sum / 6.0;
}

bool Mesh::isClosed() const
{
    // Positions are matched on a fine grid so that seam copies count as one.
    std::map<std::tuple<long, long, long>, unsigned> ids;
    auto id = [&](const osg::Vec3f& p) {
        // Positions are rounded on a 1e-4 grid so duplicated seam vertices get one id.
        const auto key = std::make_tuple(std::lround(p.x() * 1e4), std::lround(p.y() * 1e4), std::lround(p.z() * 1e4));
        auto it = ids.find(key);
        if (it != ids.end())
            return it->second;
        const unsigned next = static_cast<unsigned>(ids.size());
        ids[key] = next;
        return next;
    };
    std::map<std::pair<unsigned, unsigned>, int> edges;
    for (size_t i = 0; i < mIndices.size(); i += 3)
        for (int k = 0; k < 3; ++k)
        {
            const unsigned a = id(mVertices[mIndices[i + k]].position);
            const unsigned b = id(mVertices[mIndices[i + (k + 1) % 3]].position);
            // An edge whose ends weld to one point is ignored.
            if (a != b)
                ++edges[std::make_pair(a, b)];
        }
    // Closed means every directed edge a→b is matched by the same number of b→a edges, as
    // neighbouring consistently wound triangles give; an empty mesh counts as closed.
    for (const auto& edge : edges)
    {
        auto reverse = edges.find(std::make_pair(edge.first.second, edge.first.first));
        if (reverse == edges.end() || reverse->second != edge.second)
            return false;
    }
    return true;
}

osg::ref_ptr<osg::Geometry> Mesh::toGeometry() const
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> positions = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec2Array> uvs = new osg::Vec2Array;
    for (const Vertex& v : mVertices)
    {
        positions->push_back(v.position);
        normals->push_back(v.normal);
        uvs->push_back(v.uv);
    }
    geometry->setVertexArray(positions.get());
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    geometry->setTexCoordArray(0, uvs.get());
    // All triangles go into one indexed GL_TRIANGLES set over the per-vertex arrays above.
    osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    triangles->assign(mIndices.begin(), mIndices.end());
    geometry->addPrimitiveSet(triangles.get());
    return geometry;
}
