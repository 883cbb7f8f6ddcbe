/*
 * Holds the shared menu colours, the box and sound helpers, and Widget's default behaviour. Hit
 * tests use the bounding box of what the widget draws, navigation keys only report the neighbour
 * links, and doCallback gates the action on the enabled flag. setHighlight and getCurrentColor tie
 * the highlighted state to the glow node mask and to the colour that subclasses read in
 * updateAppearance.
 */
#include "gui/Widget.h"

#include <osg/BlendFunc>
#include <osgText/Text>
#include <osg/ComputeBoundsVisitor>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "render/TextLayers.h"

const osg::Vec4f gWidgetColor(0.0f, 1.0f, 0.5f, 1.0f);
const osg::Vec4f gWidgetInactiveColor(0.0f, 0.4f, 0.2f, 1.0f);
const osg::Vec4f gWidgetHighlightColor(1.0f, 1.0f, 1.0f, 1.0f);
const osg::Vec4f gWidgetTopColor(0.9f, 0.9f, 0.9f, 1.0f);
const osg::Vec4f gWidgetBottomColor(0.6f, 0.6f, 1.0f, 1.0f);
const osg::Vec4f gWidgetBackdropColor(0.0f, 0.0f, 0.0f, 0.4f);

osg::BoundingBox computeNodeBox(osg::Node* node)
{
    osg::ComputeBoundsVisitor visitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN);
    // A null node leaves the box invalid, which boxContains then treats as no hit.
    if (node)
        node->accept(visitor);
    return visitor.getBoundingBox();
}

bool boxContains(const osg::BoundingBox& box, float x, float z)
{
    return box.valid() && x >= box.xMin() && x <= box.xMax() && z >= box.zMin() && z <= box.zMax();
}

void playMenuSound(const std::string& name, float volume)
{
    // Without a sound manager, or with an empty name, nothing plays.
    if (gSoundManager && !name.empty())
        gSoundManager->playWithNoSpatialization(name, volume, 0.0f);
}

Widget::Widget()
{
    osg::StateSet* ss = getOrCreateStateSet();
    // With depth testing off, widgets are never hidden by depth; blending is on for the
    // translucent outlines.
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    if (gAsset)
        ss->setAttributeAndModes(gAsset->mBlendFunc.get(), osg::StateAttribute::ON);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    setNodeMask(kWidgetDrawnMask);
    // Called during base construction, this runs Widget's own empty version, not a subclass
    // override.
    updateAppearance();
}

std::string Widget::getCallbackSound()
{
    return std::string();
}

void Widget::setPosition(const osg::Vec3f& position)
{
    mPosition = position;
}

osg::BoundingBox Widget::computeBox()
{
    // The widget's own mask must not hide its children from the visitor.
    osg::ComputeBoundsVisitor visitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN);
    traverse(visitor);
    return visitor.getBoundingBox();
}

osg::Vec3f Widget::getCenter()
{
    const osg::BoundingBox box = computeBox();
    // With nothing drawn the anchor stands in, and getHeight below reports 0.
    return box.valid() ? osg::Vec3f(box.center()) : mPosition;
}

float Widget::getHeight()
{
    const osg::BoundingBox box = computeBox();
    return box.valid() ? box.zMax() - box.zMin() : 0.0f;
}

bool Widget::intersect(float x, float z)
{
    return boxContains(computeBox(), x, z);
}

void Widget::click(float, float)
{
    doCallback();
}

bool Widget::grab(float, float)
{
    return false;
}

void Widget::setOriginPosition(float, float)
{
}

void Widget::offset(float, float)
{
}

void Widget::updateAppearance()
{
}

void Widget::update()
{
}

bool Widget::up(Widget*& next)
{
    next = mUp;
    return false;
}

bool Widget::down(Widget*& next)
{
    next = mDown;
    return false;
}

bool Widget::left(Widget*& next)
{
    next = mLeft;
    return false;
}

bool Widget::right(Widget*& next)
{
    next = mRight;
    return false;
}

bool Widget::home()
{
    return false;
}

bool Widget::end()
{
    return false;
}

void Widget::doCallback()
{
    // A disabled widget stays silent too, since the sound plays only when the callback will run.
    if (!mEnabled || !mCallback)
        return;
    playMenuSound(getCallbackSound());
    mCallback(this, mCallbackData);
}

void Widget::setHighlight(bool on)
{
    mHighlighted = on;
    // A highlighted widget gets both bits, 0x30000000, so the glow pass also draws it.
    setNodeMask(on ? kWidgetDrawnMask | kWidgetGlowMask : kWidgetDrawnMask);
    updateAppearance();
}

osg::Vec4f Widget::getCurrentColor() const
{
    // Disabled wins over highlighted, so a highlighted disabled widget still looks inactive.
    if (!mEnabled)
        return gWidgetInactiveColor;
    return mHighlighted ? gWidgetHighlightColor : gWidgetColor;
}

osgText::Text* Widget::createText(std::string text)
{
    osgText::Text* t = new osgText::Text;
    if (gAsset && gAsset->mFont.valid())
        t->setFont(gAsset->mFont.get());
    t->setFontResolution(40, 40);
    t->setAxisAlignment(osgText::Text::XZ_PLANE);
    t->setCharacterSize(0.08f);
    t->setColor(gWidgetColor);
    t->setBackdropType(osgText::Text::OUTLINE);
    t->setBackdropColor(gWidgetBackdropColor);
    t->setBackdropOffset(0.13f);
    TextLayers::attach(t);
    t->setText(text);
    return t;
}
