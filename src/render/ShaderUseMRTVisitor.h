#pragma once
// Makes every shader program found on a model compile with the two-output
// path, so that the model also writes its glow colour into a player view's
// second render target.
#include <osg/NodeVisitor>
#include <osg/StateSet>

#include <string>

class ShaderUseMRTVisitor : public osg::NodeVisitor
{
public:
    ShaderUseMRTVisitor();

    void apply(osg::Node& node) override;
    void apply(osg::Geode& geode) override;

    // Prefixes "#define USE_MRT" to each shader of the state set's program.
    void modifyStateSet(osg::StateSet* stateSet);
    // The source with the define inserted: first, or right after a leading
    // "#version" line, which the compiler requires to come first.
    static std::string addDefine(const std::string& source);
};
