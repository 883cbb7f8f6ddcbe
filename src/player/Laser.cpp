/*
 * Draws and aims the ship's sight beam: one twelve-vertex triangle mesh under a transform, its
 * arrays rewritten in place. The constructor sets up the mesh, blending and shader and fills the
 * arrays once. Each update eases the angle toward the requested offset, casts a ray from the given
 * origin and passes the hit length and fade factor to rebuild. rebuild works only in the beam's
 * own frame along +z, while the node matrix carries the turn and the offset.
 */
#include "player/Laser.h"

#include <cmath>

#include <osg/Geode>

#include "assets/Asset.h"
#include "core/Entity.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "player/PlayerLocal.h"

namespace
{
// What the beam stops at: ships, shots, humans, enemies, barriers,
// scenery, obstacles and terrain.
const int kAimMask = 0x1E5600F;
const float kTurnRate = 7.0f;
const float kPi = 3.14159265f;

// Wraps into [-pi, pi) so the beam turns the short way toward its aim; NaN or infinity gives 0.
// Example: 4.0 becomes fmod(7.14, 6.28) = 0.86, minus pi, about -2.28.
float wrapPi(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    a = std::fmod(a + kPi, 2.0f * kPi);
    if (a < 0.0f)
        a += 2.0f * kPi;
    return a - kPi;
}
} // namespace

Laser::Laser(osg::Vec3f offset, float width, float length)
    : mOffset(offset), mWidth(width), mLength(length), mAngle(0.0f), mDrawnLength(length),
      mVertices(new osg::Vec3Array(12)), mColors(new osg::Vec3Array(12)), mGeometry(new osg::Geometry)
{
    mGeometry->setUseDisplayList(false);
    mGeometry->setUseVertexBufferObjects(false);
    mGeometry->setDataVariance(osg::Object::DYNAMIC);
    mGeometry->setVertexArray(mVertices.get());
    mGeometry->setColorArray(mColors.get(), osg::Array::BIND_PER_VERTEX);
    mGeometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 12));
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(mGeometry.get());
    addChild(geode);

    osg::StateSet* ss = getOrCreateStateSet();
    ss->setMode(GL_ALPHA_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderBinDetails(15, "RenderBin");
    if (gAsset)
    {
        auto program = gAsset->mPrograms.find(Asset::PRG_LASER);
        if (program != gAsset->mPrograms.end())
            ss->setAttributeAndModes(program->second.get(), osg::StateAttribute::ON);
        if (gAsset->mDepthNoWrite.valid())
            ss->setAttribute(gAsset->mDepthNoWrite.get());
    }
    rebuild(mLength, osg::Vec3f(), 0.0f);
    setMatrix(osg::Matrix::translate(mOffset));
}

Laser::~Laser() = default;

void Laser::update(Entity* owner, Entity** target, float aimOffset, osg::Vec3f origin, osg::Vec3f colour)
{
    if (target)
        *target = nullptr;
    // Turns at most 7 rad/s: at 1/60 s a frame the step is about 0.117 rad, so a 1 rad swing takes
    // 9 frames; a gap within one step snaps straight to the aim.
    const float step = kTurnRate * gFrameTime;
    const float aim = wrapPi(aimOffset);
    const float diff = aim - mAngle;
    if (diff > step)
        mAngle += step;
    else if (diff < -step)
        mAngle -= step;
    else
        mAngle = aim;

    // Past 1.5 rad, about 86 degrees, or with no owner, the node is hidden and no ray is cast,
    // while mAngle keeps easing.
    if (std::fabs(mAngle) > 1.5f || !owner)
    {
        setNodeMask(0);
        return;
    }
    setNodeMask(0x10000000);
    const float b = mAngle + owner->mYaw * 0.017453292519943295f;
    const osg::Vec3f d(std::sin(b), 0.0f, std::cos(b));
    const osg::Vec3f end = origin + d * mLength;

    // A miss keeps the full length and a fade factor of 0, so the tip goes fully black and the end
    // light is not refreshed.
    float length = mLength;
    float k = 0.0f;
    osgUtil::LineSegmentIntersector::Intersection hit;
    if (owner->intersect(kAimMask, origin, end, hit))
    {
        if (target)
            *target = getHitEntity(hit.nodePath);
        const osg::Vec3f p = hit.getWorldIntersectPoint();
        length = (p - origin).length();
        // Nearer hits leave a brighter tip: with mLength 200 and a hit 50 away, k = 0.75, which
        // also scales the end light's colour.
        k = 1.0f - length / mLength;
        mEndLight = p - d * 0.3f;
        // A small spot where the beam meets something, dimmer the farther away.
        player::refreshLight(mLightLink, osg::Vec4f(mEndLight, 4.0f), colour * k, 0.2f, 5.0f);
    }
    setMatrix(osg::Matrix::rotate(mAngle, osg::Vec3f(0.0f, 1.0f, 0.0f)) * osg::Matrix::translate(mOffset));
    rebuild(length, colour, k);
}

// Lays out two quads from x = -w to 0 and from 0 to w, each spanning z = 0 to the length as two
// triangles. Only the centre vertices get colour, full at the base and scaled by endFactor at the
// tip, so interpolation fades the stripe sideways and along the beam.
void Laser::rebuild(float length, const osg::Vec3f& colour, float endFactor)
{
    const float w = mWidth, L = length;
    mDrawnLength = length;
    osg::Vec3Array& v = *mVertices;
    v[0].set(-w, 0.0f, L);
    v[1].set(-w, 0.0f, 0.0f);
    v[2].set(0.0f, 0.0f, 0.0f);
    v[3].set(0.0f, 0.0f, 0.0f);
    v[4].set(0.0f, 0.0f, L);
    v[5].set(-w, 0.0f, L);
    v[6].set(0.0f, 0.0f, L);
    v[7].set(0.0f, 0.0f, 0.0f);
    v[8].set(w, 0.0f, 0.0f);
    v[9].set(w, 0.0f, 0.0f);
    v[10].set(w, 0.0f, L);
    v[11].set(0.0f, 0.0f, L);
    // A bright centre line fading to black at its edges and, with distance, at its end.
    osg::Vec3Array& c = *mColors;
    for (osg::Vec3f& x : c)
        x.set(0.0f, 0.0f, 0.0f);
    c[2] = c[3] = c[7] = colour;
    c[4] = c[6] = c[11] = colour * endFactor;
    // The arrays are edited in place, so they are marked dirty and the bound is recomputed as the
    // length changes.
    mVertices->dirty();
    mColors->dirty();
    mGeometry->dirtyBound();
}
