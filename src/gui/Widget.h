#pragma once
// Base of every menu element: a group in the menu plane (x right, z up)
// with an anchor position, an enabled and a highlighted state, one action
// callback with its user data and four neighbour links for keyboard
// navigation. Owns only its children; neighbours and user data are borrowed.
#include <string>

#include <osg/BoundingBox>
#include <osg/Group>
#include <osg/Vec3f>
#include <osg/Vec4f>

namespace osgText { class Text; }

// Colours shared by the menus, the HUD and the controls overlays.
extern const osg::Vec4f gWidgetColor;
extern const osg::Vec4f gWidgetInactiveColor;
extern const osg::Vec4f gWidgetHighlightColor;
extern const osg::Vec4f gWidgetTopColor;
extern const osg::Vec4f gWidgetBottomColor;
extern const osg::Vec4f gWidgetBackdropColor;

// Node masks of the menu scene: drawn, and drawn into the glow pass too.
const unsigned int kWidgetDrawnMask = 0x10000000;
const unsigned int kWidgetGlowMask = 0x20000000;

class Widget : public osg::Group
{
public:
    typedef void (*Callback)(Widget*, void*);

    Widget();

    // The sound doCallback plays before the callback; empty for none.
    virtual std::string getCallbackSound();
    virtual void setPosition(const osg::Vec3f& position);
    // Centre and height of the bounding box of everything drawn.
    virtual osg::Vec3f getCenter();
    virtual float getHeight();
    // Whether a menu-plane point (x, z) lies on the widget, edges included.
    virtual bool intersect(float x, float z);
    virtual void click(float x, float z);
    // Whether the point starts a drag; the GUI then calls setOriginPosition
    // and offset with the motion since the grab.
    virtual bool grab(float x, float z);
    virtual void setOriginPosition(float x, float z);
    virtual void offset(float dx, float dz);
    // Brings colours in line with the enabled and highlighted state.
    virtual void updateAppearance();
    // Per-frame animation.
    virtual void update();
    // Navigation keys: true when the widget used the key itself; otherwise
    // `next` names the neighbour the GUI should select (may be null).
    virtual bool up(Widget*& next);
    virtual bool down(Widget*& next);
    virtual bool left(Widget*& next);
    virtual bool right(Widget*& next);
    virtual bool home();
    virtual bool end();

    // Plays the callback sound and runs the callback, only when enabled and set.
    void doCallback();
    void setHighlight(bool on);
    osg::Vec4f getCurrentColor() const;
    // A new text in the menus' style; the caller owns it.
    osgText::Text* createText(std::string text);

    Callback mCallback = nullptr;
    void* mCallbackData = nullptr;
    Widget* mUp = nullptr;
    Widget* mDown = nullptr;
    Widget* mLeft = nullptr;
    Widget* mRight = nullptr;
    osg::Vec3f mPosition;
    bool mEnabled = true;
    bool mHighlighted = false;

protected:
    // Box of the children drawn (hidden ones left out), in menu coordinates.
    osg::BoundingBox computeBox();
};

// The box of a node and everything below it, its own transform included;
// nodes with mask 0 do not count.
osg::BoundingBox computeNodeBox(osg::Node* node);
// Whether (x, z) lies in the box's x and z extents, edges included.
bool boxContains(const osg::BoundingBox& box, float x, float z);
// Plays a menu sound without position at the given volume.
void playMenuSound(const std::string& name, float volume = 0.3f);
