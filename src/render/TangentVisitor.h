#pragma once
// Computes per-vertex tangents for normal mapping: every geometry with
// unit-0 texture coordinates gets their xyz as texture coordinates of unit 7.
#include <osg/NodeVisitor>
#include <osg/ref_ptr>
#include <osgUtil/TangentSpaceGenerator>

class TangentVisitor : public osg::NodeVisitor
{
public:
    TangentVisitor();

    void apply(osg::Geode& geode) override;

private:
    osg::ref_ptr<osgUtil::TangentSpaceGenerator> mGenerator;
};
