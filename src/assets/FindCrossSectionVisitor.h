#pragma once
// Collects the state sets below a node (of nodes, geodes and drawables)
// whose unit-0 texture comes from an image file named "...cross_section...".
#include <osg/NodeVisitor>
#include <osg/StateSet>

#include <vector>

class FindCrossSectionVisitor : public osg::NodeVisitor
{
public:
    FindCrossSectionVisitor();

    void apply(osg::Node& node) override;
    void apply(osg::Drawable& drawable) override;

    std::vector<osg::StateSet*> mStateSets;

private:
    void check(osg::StateSet* stateSet);
};
