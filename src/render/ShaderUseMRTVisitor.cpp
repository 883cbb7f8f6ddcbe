#include "render/ShaderUseMRTVisitor.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Program>

ShaderUseMRTVisitor::ShaderUseMRTVisitor() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
{
}

void ShaderUseMRTVisitor::apply(osg::Node& node)
{
    modifyStateSet(node.getStateSet());
    traverse(node);
}

void ShaderUseMRTVisitor::apply(osg::Geode& geode)
{
    // A program on the geode itself must write both outputs as much as one
    // on its drawables. The drawables are handled here and not traversed
    // again, so one run adds the define once.
    modifyStateSet(geode.getStateSet());
    for (unsigned int i = 0; i < geode.getNumDrawables(); ++i)
    {
        osg::Geometry* geometry = geode.getDrawable(i)->asGeometry();
        if (geometry)
            modifyStateSet(geometry->getStateSet());
    }
}

void ShaderUseMRTVisitor::modifyStateSet(osg::StateSet* stateSet)
{
    if (!stateSet)
        return;
    osg::Program* program = dynamic_cast<osg::Program*>(stateSet->getAttribute(osg::StateAttribute::PROGRAM));
    if (!program)
        return;
    for (unsigned int i = 0; i < program->getNumShaders(); ++i)
    {
        osg::Shader* shader = program->getShader(i);
        if (shader)
            shader->setShaderSource(addDefine(shader->getShaderSource()));
    }
}

std::string ShaderUseMRTVisitor::addDefine(const std::string& source)
{
    static const std::string kDefine = "#define USE_MRT\n";
    const size_t start = source.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || source.compare(start, 8, "#version") != 0)
        return kDefine + source;
    const size_t end = source.find('\n', start);
    if (end == std::string::npos)
        return source + "\n" + kDefine;
    return source.substr(0, end + 1) + kDefine + source.substr(end + 1);
}
