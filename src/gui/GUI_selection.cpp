// Which widget of the current screen is selected, how the keys move the
// selection by position, and how the mouse points at, clicks and drags
// widgets.
#include "gui/GUI.h"

#include "gui/GUILocal.h"
#include "gui/Widget.h"

namespace
{
// A scale the smallest-flare search treats as full.
const float kFullFlare = 100.0f;
} // namespace

Widget* GUI::getSelectedWidget() const
{
    // Out-of-range indices, including -1 for no selection, give null.
    if (mSelected < 0 || mSelected >= static_cast<int>(mSelectables->getNumChildren()))
        return nullptr;
    return dynamic_cast<Widget*>(mSelectables->getChild(mSelected));
}

int GUI::indexOfSelectable(Widget* widget) const
{
    if (!widget)
        return -1;
    // getChildIndex returns the child count for a widget not in the group, which maps to -1.
    const unsigned int i = mSelectables->getChildIndex(widget);
    return i < mSelectables->getNumChildren() ? static_cast<int>(i) : -1;
}

void GUI::selectWidget(int index, bool playSound)
{
    // An index from outside the current screen selects nothing.
    if (index < 0 || index >= static_cast<int>(mSelectables->getNumChildren()))
        return;
    // The selection is frozen while a widget is grabbed, so a drag keeps its widget.
    if (index == mSelected || mGrabbed >= 0)
        return;
    Widget* widget = dynamic_cast<Widget*>(mSelectables->getChild(index));
    if (!widget)
        return;
    if (Widget* old = getSelectedWidget())
        old->setHighlight(false);
    mSelected = index;
    widget->setHighlight(true);
    if (playSound)
        playMenuSound("widget_select", 0.12f);

    // The old flares shrink away; the smallest one grows in at the widget.
    for (WidgetFlare& flare : mFlares)
        flare.setTargetScale(0.0f);
    // The flare with the smallest scale, capped at kFullFlare, is reused. Ties keep the lower
    // index because the test is strict. Example: scales 0.4, 0.1, 0.1, 1.0 and 0.0 pick flare 4.
    int smallest = 0;
    for (int i = 1; i < 5; ++i)
    {
        const float a = mFlares[i].mScale < kFullFlare ? mFlares[i].mScale : kFullFlare;
        const float b = mFlares[smallest].mScale < kFullFlare ? mFlares[smallest].mScale : kFullFlare;
        if (a < b)
            smallest = i;
    }
    WidgetFlare& flare = mFlares[smallest];
    flare.setPosition(widget->getCenter());
    flare.setTargetScale(1.0f);
}

void GUI::selectWidget(Widget* widget, bool playSound)
{
    const int index = indexOfSelectable(widget);
    if (index >= 0)
        selectWidget(index, playSound);
}

void GUI::move(float dx, float dz)
{
    const unsigned int n = mSelectables->getNumChildren();
    if (mSelected < 0 || mSelected >= static_cast<int>(n))
        return;
    // Each candidate gets its widget's position. A child that is not a widget sits at the origin
    // and is never selectable.
    std::vector<SelectionCandidate> candidates(n);
    for (unsigned int i = 0; i < n; ++i)
    {
        const Widget* w = dynamic_cast<const Widget*>(mSelectables->getChild(i));
        candidates[i].position = w ? w->mPosition : osg::Vec3f();
        candidates[i].selectable = w && w->mEnabled;
    }
    const int target = findInDirection(candidates, mSelected, dx, dz);
    // A negative result leaves the selection as it is.
    if (target >= 0)
        selectWidget(target, true);
}

void GUI::next(bool playSound)
{
    const int n = static_cast<int>(mSelectables->getNumChildren());
    auto enabledAt = [this](int i) {
        const Widget* w = dynamic_cast<const Widget*>(mSelectables->getChild(i));
        return w && w->mEnabled;
    };
    // With no valid selection, all highlights are cleared and the first enabled widget is selected
    // without a sound.
    if (mSelected < 0 || mSelected >= n)
    {
        for (int i = 0; i < n; ++i)
            if (Widget* w = dynamic_cast<Widget*>(mSelectables->getChild(i)))
                w->setHighlight(false);
        for (int i = 0; i < n; ++i)
        {
            if (enabledAt(i))
            {
                selectWidget(i, false);
                return;
            }
        }
        return;
    }
    // Steps forward with wrap-around. With four widgets and 2 selected, it checks 3, 0 and 1; if
    // none is enabled, the selection stays.
    for (int step = 1; step < n; ++step)
    {
        const int i = (mSelected + step) % n;
        if (enabledAt(i))
        {
            selectWidget(i, playSound);
            return;
        }
    }
}

bool GUI::directionKey(bool (Widget::*key)(Widget*&), float dx, float dz)
{
    // Returns false only when nothing is selected; a key the widget used, or a move, counts as
    // handled.
    Widget* selected = getSelectedWidget();
    if (!selected)
        return false;
    // The widget may use the key itself (a choice or slider changes value);
    // otherwise its link, when on this screen, or the widget that way.
    Widget* link = nullptr;
    // The member call returns true when the widget used the key; otherwise it may set link to a
    // widget to go to.
    if ((selected->*key)(link))
        return true;
    const int index = indexOfSelectable(link);
    if (index >= 0)
        selectWidget(index, true);
    else
        move(dx, dz);
    return true;
}

bool GUI::up()
{
    // The menu plane's z grows upward, so Up moves toward positive z.
    return directionKey(&Widget::up, 0.0f, 1.0f);
}

bool GUI::down()
{
    return directionKey(&Widget::down, 0.0f, -1.0f);
}

bool GUI::left()
{
    return directionKey(&Widget::left, -1.0f, 0.0f);
}

bool GUI::right()
{
    return directionKey(&Widget::right, 1.0f, 0.0f);
}

bool GUI::home()
{
    Widget* selected = getSelectedWidget();
    return selected ? selected->home() : false;
}

bool GUI::end()
{
    Widget* selected = getSelectedWidget();
    return selected ? selected->end() : false;
}

void GUI::click()
{
    if (Widget* selected = getSelectedWidget())
        selected->doCallback();
}

bool GUI::mouseToGUI(int x, int y, float& gx, float& gz) const
{
    // The viewport is read as x, y, width and height, and the view bounds as left, right, bottom
    // and top in menu units.
    const int vx = mViewport[0], vy = mViewport[1], vw = mViewport[2], vh = mViewport[3];
    if (vw < 1 || vh < 1)
        return false;
    const double l = mViewBounds[0], r = mViewBounds[1], b = mViewBounds[2], t = mViewBounds[3];
    // Window rows grow downward, the menu plane's z upward.
    gx = static_cast<float>(l + (r - l) * (x - vx) / vw);
    // Example: viewport 0, 0, 800, 600 and bounds -1, 1, -0.75, 0.75. The point 400, 150 maps to
    // gx 0 and gz 0.75 - 1.5 * 150 / 600 = 0.375.
    gz = static_cast<float>(t + (b - t) * (y - vy) / vh);
    return true;
}

void GUI::intersect(int x, int y, bool clicked)
{
    float gx, gz;
    if (!mouseToGUI(x, y, gx, gz))
        return;
    // The first enabled widget in child order that contains the point wins; later overlapping
    // widgets are not tested.
    for (unsigned int i = 0; i < mSelectables->getNumChildren(); ++i)
    {
        Widget* w = dynamic_cast<Widget*>(mSelectables->getChild(i));
        if (!w || !w->mEnabled || !w->intersect(gx, gz))
            continue;
        // Keep the widget: its click may lay out another screen.
        osg::ref_ptr<Widget> hit = w;
        selectWidget(static_cast<int>(i), true);
        if (clicked)
            hit->click(gx, gz);
        return;
    }
}

void GUI::grab(int x, int y)
{
    float gx, gz;
    if (!mouseToGUI(x, y, gx, gz))
        return;
    for (unsigned int i = 0; i < mSelectables->getNumChildren(); ++i)
    {
        Widget* w = dynamic_cast<Widget*>(mSelectables->getChild(i));
        if (!w || !w->grab(gx, gz))
            continue;
        // The widget is selected before mGrabbed is set, because selectWidget ignores calls while
        // a grab is held.
        selectWidget(static_cast<int>(i), true);
        mGrabbed = static_cast<int>(i);
        // The grab point is kept so that moveGrabbed offsets by the total movement since the grab,
        // not by each step.
        mGrabPoint[0] = gx;
        mGrabPoint[1] = gz;
        w->setOriginPosition(gx, gz);
        return;
    }
}

void GUI::moveGrabbed(int x, int y)
{
    if (mGrabbed < 0 || mGrabbed >= static_cast<int>(mSelectables->getNumChildren()))
        return;
    float gx, gz;
    if (!mouseToGUI(x, y, gx, gz))
        return;
    if (Widget* w = dynamic_cast<Widget*>(mSelectables->getChild(mGrabbed)))
        w->offset(gx - mGrabPoint[0], gz - mGrabPoint[1]);
}
