#pragma once
// Sets up terrain by node name once a level is read: nodes named
// "cross_section..." get the level's cross-section texture and program,
// nodes named "tangent_space..." get tangents for normal mapping; kd-trees
// of cloned models are dropped so that fresh ones can be built.
#include <osg/NodeVisitor>
#include <osg/Texture>

#include "assets/Asset.h"

class ModifyByNameVisitor : public osg::NodeVisitor
{
public:
    ModifyByNameVisitor(osg::Texture* texture, Asset::OsgProgram program);

    void apply(osg::Node& node) override;
    void apply(osg::Geode& geode) override;

    osg::Texture* mCrossSectionTexture;
    Asset::OsgProgram mCrossSectionProgram;

private:
    void modify(osg::Node& node);
};
