/*
 * Builds a bolt in fixed arrays: makeStrand sets a strand's two ends, split fills the points
 * between them with jittered positions and velocities, and two ribbon vertices per point go into
 * the interleaved mVertices; branches are added through makeStrand itself. A strand's points
 * follow straight after the previous strand's, so the stored segment counts alone locate each
 * strand. update moves points and vertices by the same step, computeBoundingBox reads the
 * vertices, and drawImplementation draws one triangle strip per strand from those consecutive
 * ranges.
 */
#include "render/LightningDrawable.h"

#include <algorithm>
#include <cstdlib>

#include <osg/CullFace>
#include <osg/GL>
#include <osg/Program>
#include <osg/State>
#include <osg/Uniform>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "render/ParticleLocal.h"

using particles::rnd;

namespace
{
// Per component (0.4 r - 0.2) * scale; the first draw gives z.
osg::Vec3f jitter(float scale)
{
    const float z = (0.4f * rnd() - 0.2f) * scale;
    const float y = (0.4f * rnd() - 0.2f) * scale;
    const float x = (0.4f * rnd() - 0.2f) * scale;
    return osg::Vec3f(x, y, z);
}
} // namespace

LightningDrawable::LightningDrawable()
    : mPoints(), mPointVelocities(), mWidths(), mStrandLengths(), mNumStrands(0), mNumPoints(0), mVertices()
{
    // The vertices change every frame and are drawn from client memory, so a compiled display list
    // would freeze them.
    setSupportsDisplayList(false);
    setUseDisplayList(false);
    osg::StateSet* ss = getOrCreateStateSet();
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    ss->setRenderBinDetails(16, "RenderBin");
    // The bolt's glow image sits on unit 1 (set by its Lightning group).
    ss->addUniform(new osg::Uniform("glowtex", 1));
    // Without assets the drawable keeps only its blending, culling, bin and uniform settings.
    if (!gAsset)
        return;
    ss->setAttributeAndModes(gAsset->mDepthNoWrite.get(), osg::StateAttribute::ON);
    ss->setAttributeAndModes(gAsset->mAdditiveBlendFunc.get(), osg::StateAttribute::ON);
    auto tex = gAsset->mTextures.find(Asset::TEX_LIGHTNING);
    if (tex != gAsset->mTextures.end() && tex->second.valid())
        ss->setTextureAttributeAndModes(0, tex->second.get(), osg::StateAttribute::ON);
    auto prg = gAsset->mPrograms.find(Asset::PRG_LIGHTNING);
    if (prg != gAsset->mPrograms.end() && prg->second.valid())
        ss->setAttributeAndModes(prg->second.get(), osg::StateAttribute::ON);
}

void LightningDrawable::init(osg::Vec3f start, osg::Vec3f startVelocity, float startWidth, osg::Vec3f end,
                             osg::Vec3f endVelocity, float endWidth, osg::Vec3f side)
{
    mSide = side;
    mNumStrands = mNumPoints = 0;
    makeStrand(start, startVelocity, startWidth, end, endVelocity, endWidth);
}

void LightningDrawable::makeStrand(const osg::Vec3f& start, const osg::Vec3f& startVelocity,
                                   const float& startWidth, const osg::Vec3f& end, const osg::Vec3f& endVelocity,
                                   const float& endWidth)
{
    // Branches pass references into our own arrays; take copies first.
    const osg::Vec3f s = start, vs = startVelocity, e = end, ve = endVelocity;
    const float ws = startWidth, we = endWidth;
    const float L = (e - s).length();
    // One segment per 4 units, at least one: a length of 30 gives 7 segments and 8 points.
    const unsigned n = std::max(1u, static_cast<unsigned>(L * 0.25f));
    const unsigned i0 = mNumPoints;
    // The strand needs n + 1 points from i0: with i0 = 20 and n = 12 it would need 33 of 32, so it
    // is dropped; the strand count is checked too.
    if (i0 + n + 1 > kMaxPoints || mNumStrands >= kMaxPoints)
        return;

    mPoints[i0] = s;
    mPointVelocities[i0] = vs;
    mWidths[i0] = ws;
    mPoints[i0 + n] = e;
    mPointVelocities[i0 + n] = ve;
    mWidths[i0 + n] = we;
    // A single segment has no points in between.
    if (n > 1)
        split(i0, n, s, vs, e, ve, (ws + we) * 0.5f);

    // Ribbon vertices: two per point, across the tangent and the side vector.
    float t = 0.0f;
    for (unsigned k = 0; k <= n; ++k)
    {
        const unsigned i = i0 + k;
        // End points use a one-sided difference; inner points use their two neighbours.
        const unsigned prev = k == 0 ? i0 : i - 1;
        const unsigned next = k == n ? i0 + n : i + 1;
        osg::Vec3f across = (mPoints[next] - mPoints[prev]) ^ mSide;
        // A tangent parallel to mSide leaves a zero vector, so that ribbon collapses instead of
        // dividing by zero.
        if (across.length() > 0.0f)
            across.normalize();
        const float h = mWidths[i] * 0.5f;
        const osg::Vec3f a = mPoints[i] - across * h, b = mPoints[i] + across * h;
        // Ten floats per point: two vertices of s, t, x, y, z; s is 0 on one edge and 1 on the
        // other.
        float* v = mVertices + 10 * i;
        v[0] = 0.0f, v[1] = t, v[2] = a.x(), v[3] = a.y(), v[4] = a.z();
        v[5] = 1.0f, v[6] = t, v[7] = b.x(), v[8] = b.y(), v[9] = b.z();
        // The image repeats every four widths along the bolt; a zero width
        // draws nothing and must not turn the coordinates infinite.
        if (mWidths[i] > 0.0f)
            t += (L / n) * 0.25f / mWidths[i];
    }

    // Recorded before the branches, which are appended later, so strand order matches point order.
    mStrandLengths[mNumStrands] = static_cast<uint16_t>(n);
    ++mNumStrands;
    mNumPoints = i0 + n + 1;

    for (unsigned k = 0; k < n; ++k)
    {
        // Each segment start has one chance in four to branch.
        if (rand() % 4 != 0)
            continue;
        // The branch scale shrinks towards the end: n = 4 and k = 2 give f = 2 * 0.75 / 4 = 0.375.
        const float f = static_cast<float>(n - k) * 0.75f / static_cast<float>(n);
        const osg::Vec3f from = mPoints[i0 + k], fromVelocity = mPointVelocities[i0 + k];
        const float oz = (rnd() - 0.5f) * L * f;
        const float oy = (rnd() - 0.5f) * L * f;
        const float ox = (rnd() - 0.5f) * L * f;
        // The branch heads in the strand's direction, scaled by f, plus a random offset of up to
        // half of L * f on each axis.
        const osg::Vec3f to = from + (e - s) * f + osg::Vec3f(ox, oy, oz);
        // Branch widths are 0.6 of the parent's; the point check at the top ends the recursion
        // when the arrays fill.
        makeStrand(from, fromVelocity, ws * 0.6f, to, fromVelocity + (ve - vs) * f, we * 0.6f);
    }
    dirtyBound();
}

void LightningDrawable::split(unsigned first, unsigned count, const osg::Vec3f& a, const osg::Vec3f& va,
                              const osg::Vec3f& b, const osg::Vec3f& vb, const float& width)
{
    const osg::Vec3f d = b - a;
    const float l = d.length();
    // The middle index is count / 2, placed that fraction along the segment: count 7 gives h = 3
    // at 3/7, jittered by up to 0.2 of the length per axis.
    const unsigned h = count / 2;
    const float t = static_cast<float>(h) / static_cast<float>(count);
    const osg::Vec3f m = a + d * t + jitter(l);
    const osg::Vec3f mv = va + (vb - va) * t + jitter(l);
    const unsigned mid = first + h;
    mPoints[mid] = m;
    mPointVelocities[mid] = mv;
    mWidths[mid] = width;
    // Both halves recurse until a span has no inner points; each midpoint width is the mean of its
    // span's end widths, both of which are set before the call.
    if (h > 1)
        split(first, h, a, va, m, mv, (mWidths[first] + width) * 0.5f);
    if (count - h > 1)
        split(mid, count - h, m, mv, b, vb, (width + mWidths[first + count]) * 0.5f);
}

void LightningDrawable::update()
{
    const float dt = gFrameTime;
    for (unsigned i = 0; i < mNumPoints; ++i)
    {
        const osg::Vec3f step = mPointVelocities[i] * dt;
        // Vertices move by the same step instead of being rebuilt, so the ribbons keep the across
        // direction they were made with.
        mPoints[i] += step;
        float* v = mVertices + 10 * i;
        for (int c = 0; c < 3; ++c)
        {
            v[2 + c] += step[c];
            v[7 + c] += step[c];
        }
    }
    dirtyBound();
}

osg::BoundingBox LightningDrawable::computeBoundingBox() const
{
    // Every point and ribbon edge, not only the two ends: the displaced
    // midpoints and the branches reach well beyond them.
    osg::BoundingBox box;
    // Vertex i's position starts at float 5i + 2; there are two vertices per point.
    for (unsigned i = 0; i < 2 * mNumPoints; ++i)
        box.expandBy(osg::Vec3f(mVertices[5 * i + 2], mVertices[5 * i + 3], mVertices[5 * i + 4]));
    return box;
}

void LightningDrawable::drawImplementation(osg::RenderInfo& renderInfo) const
{
    if (mNumStrands == 0)
        return;
    osg::State& state = *renderInfo.getState();
    // The arrays are client memory, so any bound buffer object is released first, otherwise the
    // pointers would be read as buffer offsets.
    state.unbindVertexBufferObject();
    state.disableAllVertexArrays();
    const GLsizei stride = 5 * sizeof(float);
    state.setTexCoordPointer(0, 2, GL_FLOAT, stride, mVertices);
    state.setVertexPointer(3, GL_FLOAT, stride, mVertices + 2);
    GLint first = 0;
    for (unsigned s = 0; s < mNumStrands; ++s)
    {
        // n segments give n + 1 points and 2(n + 1) vertices: strands of 7 and 3 segments draw 16
        // vertices from 0, then 8 from 16.
        const GLsizei count = (mStrandLengths[s] + 1) * 2;
        glDrawArrays(GL_TRIANGLE_STRIP, first, count);
        first += count;
    }
}
