#pragma once
// The lit torch a human may carry: a soft beam 15 units long that turns
// about its own length to face the viewer, and ten glowing disks along it
// that widen away from the lamp. The geometry is made once and shared by
// every flashlight.
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>

class Flashlight : public osg::MatrixTransform
{
public:
    Flashlight();

    static const unsigned int kLitMask = 0x10000000;
    static const int kNumDisks = 10;

    static osg::ref_ptr<osg::Geometry> mBeamGeom;
    static osg::ref_ptr<osg::Group> mBeamGroup;
    static osg::ref_ptr<osg::Geode> mDiskGeode[kNumDisks];

protected:
    ~Flashlight() override;

private:
    static void buildSharedGeometry();
};
