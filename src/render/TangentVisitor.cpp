/*
 * Visits every geode and runs one reused tangent-space generator over each geometry that has
 * vertices and unit-0 texture coordinates. It then stores the xyz of the generated tangents as
 * that geometry's unit-7 texture coordinates.
 */
#include "render/TangentVisitor.h"

#include <osg/Geode>
#include <osg/Geometry>

TangentVisitor::TangentVisitor()
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN), mGenerator(new osgUtil::TangentSpaceGenerator)
{
}

void TangentVisitor::apply(osg::Geode& geode)
{
    for (unsigned int i = 0; i < geode.getNumDrawables(); ++i)
    {
        osg::Geometry* geometry = geode.getDrawable(i)->asGeometry();
        if (!geometry)
            continue;
        // The generator needs vertices and unit-0 coordinates; without them
        // it leaves its arrays empty and the geometry keeps no unit 7.
        if (!geometry->getVertexArray() || !geometry->getTexCoordArray(0))
            continue;
        // Unit 0 supplies the coordinates that the tangents follow; each call overwrites the
        // generator's arrays from the previous geometry.
        mGenerator->generate(geometry, 0);
        const osg::Vec4Array* generated = mGenerator->getTangentArray();
        if (!generated || generated->empty())
            continue;
        // The fourth component of each generated tangent is dropped, and the new array is bound
        // per vertex.
        osg::ref_ptr<osg::Vec3Array> tangents = new osg::Vec3Array(osg::Array::BIND_PER_VERTEX);
        tangents->reserve(generated->size());
        for (const osg::Vec4& t : *generated)
            tangents->push_back(osg::Vec3(t.x(), t.y(), t.z()));
        // Replaces any unit-7 array that the geometry already had.
        geometry->setTexCoordArray(7, tangents.get());
    }
}
