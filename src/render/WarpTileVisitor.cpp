/*
 * Bends flat tile geometry, built in local coordinates with x from -20 to 20, along two arcs of
 * angles a and b given in degrees. It blends the two arcs by x and places the result in the world
 * with the matrix that makeTerrainTileMatrix builds from the tile's corners; normals are turned by
 * the matching angle. apply warps each geometry's arrays in place and marks them, the display list
 * and the bounds dirty, so the new shape is uploaded and culled correctly. A second run warps the
 * already-warped vertices again.
 */
#include "render/WarpTileVisitor.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <cmath>

WarpTileVisitor::WarpTileVisitor(float x0, float z0, float x1, float z1, float x2, float z2, float a, float b)
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN),
      mX0(x0), mZ0(z0), mX1(x1), mZ1(z1), mX2(x2), mZ2(z2),
      mA(a * 0.017453292519943295f), mB(b * 0.017453292519943295f)
{
}

void WarpTileVisitor::apply(osg::Geode& geode)
{
    for (unsigned int i = 0; i < geode.getNumDrawables(); ++i)
    {
        osg::Geometry* geometry = geode.getDrawable(i)->asGeometry();
        if (!geometry)
            continue;
        osg::Vec3Array* vertices = dynamic_cast<osg::Vec3Array*>(geometry->getVertexArray());
        if (!vertices)
            continue;
        // Only Vec3Array normals are passed; normals of any other type are left as they are.
        warpVertices(vertices, dynamic_cast<osg::Vec3Array*>(geometry->getNormalArray()));
        vertices->dirty();
        if (geometry->getNormalArray())
            geometry->getNormalArray()->dirty();
        geometry->dirtyDisplayList();
        geometry->dirtyBound();
    }
    geode.dirtyBound();
}

void WarpTileVisitor::warpVertices(osg::Vec3Array* vertices, osg::Vec3Array* normals)
{
    if (!vertices)
        return;
    const float A = mA;
    const float B = mB;
    // Angles this close to zero count as straight, which also avoids dividing by a sine near zero.
    const bool bendA = std::fabs(A) > 0.00001f;
    const bool bendB = std::fabs(B) > 0.00001f;

    // Both arcs pass through local (-20, 0) and (20, 0); q is the height of
    // the arc's centre, w its radius (signed so that z offsets stay radial).
    float qA = 0.0f, wA = 0.0f, qB = 0.0f, wB = 0.0f;
    if (bendA)
    {
        // The centre lies at q = -20·cot A and the radius is sqrt(q²+400). For example, A = 90°
        // gives q = 0 and radius 20, and A = 45° gives q = -20 and radius 28.28.
        qA = -20.0f * std::cos(A) / std::sin(A);
        wA = std::sqrt(qA * qA + 400.0f);
        if (!(A > 0.0f))
            wA = -wA;
    }
    if (bendB)
    {
        qB = 20.0f * std::cos(B) / std::sin(B);
        wB = std::sqrt(qB * qB + 400.0f);
        if (!(B < 0.0f))
            wB = -wB;
    }

    osg::Matrixf m;
    // makeTerrainTileMatrix writes only the x and z entries and the translation, so the rest must
    // already be identity.
    m.makeIdentity();
    makeTerrainTileMatrix(mX0, mZ0, mX1, mZ1, mX2, mZ2, m);
    const float edgeAngle = std::atan2(mZ2 - mZ0, mX2 - mX0);
    const bool rotateNormals = normals && normals->size() == vertices->size();

    for (size_t i = 0; i < vertices->size(); ++i)
    {
        osg::Vec3& v = (*vertices)[i];
        const float x = v.x(), y = v.y(), z = v.z();
        // Vertices below z -19 go straight to corner (x1, z1), with y kept and their normals
        // unchanged.
        if (z < -19.0f)
        {
            v.set(mX1, y, mZ1);
            continue;
        }
        const float t = (20.0f + x) / 40.0f;
        const float u = 1.0f - t;

        float xa = x, za = z, alpha = 0.0f;
        if (bendA)
        {
            // alpha sweeps from -A at t = 0 to A at t = 1. For example, A = 90° with z = 0 maps x
            // = -20 to local (-20, 0).
            alpha = 2.0f * A * t - A;
            xa = (wA + z) * std::sin(alpha);
            za = (wA + z) * std::cos(alpha) + qA;
        }
        float xb = x, zb = z, beta = 0.0f;
        if (bendB)
        {
            beta = 2.0f * B * u - B;
            xb = (z + wB) * std::sin(beta);
            zb = (z + wB) * std::cos(beta) + qB;
        }
        // At x = -20 only arc A counts, and at x = 20 only arc B.
        const osg::Vec3f local(u * xa + t * xb, y, u * za + t * zb);
        v = local * m;

        if (rotateNormals)
        {
            osg::Vec3& n = (*normals)[i];
            // The normal turns in the xz plane by the tile edge's direction, less the blended bend
            // at this vertex.
            const float theta = edgeAngle - (u * alpha + t * beta);
            const float c = std::cos(theta), s = std::sin(theta);
            n.set(n.x() * c - n.z() * s, n.y(), n.x() * s + n.z() * c);
        }
    }
}

// Maps local (-20,0,0) to corner 0 and (20,0,0) to corner 2 with a uniform scale and a turn about
// y. For example, corners (0,0) and (40,0) give a scale of 1 and a translation of 20. Corner 1 is
// not read.
void makeTerrainTileMatrix(const float& x0, const float& z0, const float&, const float&, const float& x2,
                           const float& z2, osg::Matrixf& m)
{
    const float cx = (x0 + x2) / 2.0f;
    const float cz = (z0 + z2) / 2.0f;
    m(3, 0) = cx;
    m(3, 2) = cz;
    m(0, 0) = m(2, 2) = (x0 - cx) / -20.0f;
    m(0, 2) = (z0 - cz) / -20.0f;
    m(2, 0) = -m(0, 2);
}
