#pragma once
// Bends a terrain tile model onto a triangle of level vertices: the tile's
// top edge (local x -20..20 at z = 0) goes onto the edge from (x0, z0) to
// (x2, z2), curved by angle a at its first end and b at its second; the
// bottom point (local z < -19) goes onto (x1, z1). Local y is the depth and
// stays as it is.
#include <osg/Array>
#include <osg/Matrixf>
#include <osg/NodeVisitor>

class WarpTileVisitor : public osg::NodeVisitor
{
public:
    // The angles are in degrees.
    WarpTileVisitor(float x0, float z0, float x1, float z1, float x2, float z2, float a, float b);

    void apply(osg::Geode& geode) override;
    // Warps the vertices in place; the normals too when there is one per vertex.
    void warpVertices(osg::Vec3Array* vertices, osg::Vec3Array* normals);

private:
    float mX0, mZ0, mX1, mZ1, mX2, mZ2;
    float mA, mB;  // radians
};

// Writes the rotation and uniform scale in the x-z plane that takes local
// (-20, y, 0) to (x0, y, z0) and (20, y, 0) to (x2, y, z2) into m, which the
// caller has set to identity (points are row vectors: p * m).
void makeTerrainTileMatrix(const float& x0, const float& z0, const float& x1, const float& z1, const float& x2,
                           const float& z2, osg::Matrixf& m);
