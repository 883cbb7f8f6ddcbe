#pragma once
// Triangle meshes for the models: closed primitives wound counter-clockwise
// as seen from outside, with per-vertex normals and texture coordinates,
// combined under transforms and checked for closure and orientation.
#include <functional>
#include <vector>

#include <osg/Geometry>
#include <osg/Matrix>
#include <osg/Vec2f>
#include <osg/Vec3f>
#include <osg/ref_ptr>

class Mesh
{
public:
    struct Vertex
    {
        osg::Vec3f position;
        osg::Vec3f normal;
        osg::Vec2f uv;
    };

    // A point of a lathe profile: radius from the z axis and height. A sharp
    // point gets one normal per adjacent segment (a crease).
    struct ProfilePoint
    {
        float r, z;
        bool sharp;
    };

    unsigned addVertex(const osg::Vec3f& position, const osg::Vec3f& normal, const osg::Vec2f& uv);
    void addTriangle(unsigned a, unsigned b, unsigned c);
    // Appends another mesh moved by `m` (normals by its inverse transpose).
    void append(const Mesh& other, const osg::Matrix& m = osg::Matrix::identity());
    // Maps the texture coordinates (0..1) into the rectangle at `offset` of size `scale`.
    Mesh& mapUV(const osg::Vec2f& offset, const osg::Vec2f& scale);

    // A box centred at the origin; each face maps the whole 0..1 square.
    static Mesh box(const osg::Vec3f& half);
    // A surface of revolution about z from a profile running upwards; open
    // ends with a radius get flat caps. u runs around, v along the profile.
    static Mesh lathe(const std::vector<ProfilePoint>& profile, int slices);
    static Mesh ellipsoid(const osg::Vec3f& radii, int slices, int stacks);
    // A cylinder along z from z0 to z1, capped.
    static Mesh cylinder(float radius, float z0, float z1, int slices);
    // A ring about the z axis.
    static Mesh torus(float major, float minor, int majorSegments, int minorSegments);
    // A subdivided icosahedron whose surface point in direction d lies at
    // radius(d); flat shaded, for rough chunks.
    static Mesh rock(int subdivisions, const std::function<float(const osg::Vec3f&)>& radius);
    // A convex polygon in the x-z plane extruded along y from y0 to y1.
    static Mesh prism(const std::vector<osg::Vec2f>& xz, float y0, float y1);
    // One quad a, b, c, d (counter-clockwise as seen from the front).
    static Mesh quad(const osg::Vec3f& a, const osg::Vec3f& b, const osg::Vec3f& c, const osg::Vec3f& d);

    // Six times the enclosed volume's sign says the winding: positive when
    // the triangles face outwards.
    double signedVolume() const;
    // Every edge (by position) is used once in each direction.
    bool isClosed() const;
    size_t triangleCount() const { return mIndices.size() / 3; }
    osg::ref_ptr<osg::Geometry> toGeometry() const;

    const std::vector<Vertex>& vertices() const { return mVertices; }
    const std::vector<unsigned>& indices() const { return mIndices; }

private:
    std::vector<Vertex> mVertices;
    std::vector<unsigned> mIndices;
};
