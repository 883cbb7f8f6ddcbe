/*
 * A drawable that draws itself in immediate-mode GL from mValue, mColor and three red highlight
 * columns that update slides leftward. update must run each frame for the sweep to move; drawing
 * only reads this state.
 */
#include "player/EnergyBar.h"

#include <algorithm>

#include <osg/GL>

#include "core/Globals.h"

EnergyBar::EnergyBar() : mValue(1.0f), mSweep(0.0f), mHighlight{0.0f, 0.0f, 0.0f}, mColor(0.35f, 0.6f, 0.35f, 1.0f)
{
    setUseDisplayList(false);
    setUseVertexBufferObjects(false);
    setDataVariance(osg::Object::DYNAMIC);
    setInitialBound(osg::BoundingBox(0.0f, -0.01f, 0.0f, 1.0f, 0.01f, 1.0f));
}

EnergyBar::~EnergyBar() = default;

// The bound stays the fixed unit square, which the drawing never leaves.
osg::BoundingBox EnergyBar::computeBoundingBox() const
{
    return getInitialBound();
}

void EnergyBar::update()
{
    mSweep -= gFrameTime;
    // The sweep falls by 1 per second and restarts at 1.4 once it drops more than 0.25 below the
    // value; at a value of 0.1 each pass lasts 1.55 s.
    if (mValue - kLowMark > mSweep)
    {
        // The band starts again beyond the right end.
        mSweep = 1.4f;
        mHighlight[0] = 1.15f;
        mHighlight[1] = 1.4f;
        mHighlight[2] = 1.65f;
    }
    else
    {
        mHighlight[0] = mSweep - 0.25f;
        mHighlight[1] = mSweep;
        mHighlight[2] = mSweep + 0.25f;
    }
    // Columns are pinned between the fill and the right end, so the band never covers the filled
    // part.
    for (float& h : mHighlight)
        h = std::min(std::max(h, mValue), 1.0f);
}

void EnergyBar::drawImplementation(osg::RenderInfo&) const
{
    const float v = std::min(std::max(mValue, 0.0f), 1.0f);
    glBegin(GL_TRIANGLE_STRIP);
    // The left end's alpha is 1 - v, so a full bar fades to nothing at x = 0.
    glColor4f(mColor.r(), mColor.g(), mColor.b(), 1.0f - v);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 1.0f);
    glColor4f(mColor.r(), mColor.g(), mColor.b(), mColor.a());
    glVertex3f(v, 0.0f, 0.0f);
    glVertex3f(v, 0.0f, 1.0f);
    glEnd();

    if (v >= kLowMark)
        return;
    glBegin(GL_TRIANGLE_STRIP);
    const float alpha[3] = {0.0f, 0.6f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        glColor4f(1.0f, 0.0f, 0.0f, alpha[i]);
        glVertex3f(mHighlight[i], 0.0f, 0.0f);
        glVertex3f(mHighlight[i], 0.0f, 1.0f);
    }
    glEnd();
}
