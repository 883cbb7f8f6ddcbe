#pragma once
// The translucent panel behind a menu screen's widgets, so they stand out
// from the moving backdrop: one quad in the menu plane drawn with the
// "shadebox" program. Shown and hidden by the GUI through its node mask.
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/ref_ptr>

class ShadeBox : public osg::Geode
{
public:
    ShadeBox();

    void set(const float& left, const float& right, const float& bottom, const float& top);
    // Covers the node's contents with 0.1 to spare on every side; hides the
    // panel (mask 0) when there is nothing to cover.
    void set(osg::Node* node);

    osg::ref_ptr<osg::Geometry> mGeometry;
    osg::ref_ptr<osg::Vec3Array> mVertices;
    osg::ref_ptr<osg::Vec4Array> mColors;
};
