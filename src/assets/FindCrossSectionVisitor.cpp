/*
 * Walks a scene graph and collects the state sets whose texture unit 0 holds an image from a file
 * whose name contains "cross_section". Both apply overloads hand their state set to check, which
 * filters it and appends it to mStateSets; only the node overload recurses.
 */
#include "assets/FindCrossSectionVisitor.h"

#include <osg/Drawable>
#include <osg/Image>
#include <osg/Texture>

#include <algorithm>

FindCrossSectionVisitor::FindCrossSectionVisitor() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
{
}

void FindCrossSectionVisitor::apply(osg::Node& node)
{
    check(node.getStateSet());
    traverse(node);
}

void FindCrossSectionVisitor::apply(osg::Drawable& drawable)
{
    check(drawable.getStateSet());
}

void FindCrossSectionVisitor::check(osg::StateSet* stateSet)
{
    if (!stateSet)
        return;
    const osg::Texture* texture =
        dynamic_cast<const osg::Texture*>(stateSet->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    if (!texture || texture->getNumImages() == 0 || !texture->getImage(0))
        return;
    // The test is a case-sensitive substring match on the whole stored name, path included.
    if (texture->getImage(0)->getFileName().find("cross_section") == std::string::npos)
        return;
    // A state set shared by several nodes is listed once.
    if (std::find(mStateSets.begin(), mStateSets.end(), stateSet) == mStateSets.end())
        mStateSets.push_back(stateSet);
}
