// Particle drawing: the depth sort and the fill of the interleaved vertex
// array at the end of each update, and the one draw call per system.
//
// Vertex layout, 16 floats: texture s, t and the cos and sin that turn the
// quad's own frame back upright (for lit kinds); colour; the normal triple
// carries per-kind shader parameters (lit weight, goo parameter, glow
// weight); position x, y, z with w = 1 marking fireballs.
#include <cmath>

#include <osg/GL>
#include <osg/PrimitiveSet>
#include <osg/State>

#include "render/ParticleSystem.h"

namespace
{
struct KindLook
{
    float s0, t0;  // atlas cell; a negative value means "phase column/row"
    bool rotated;  // writes the upright-rotation terms
    float a, b, c; // the normal triple (b is the goo parameter where -1)
    float lit;     // lit factor
    bool glows;    // drawn in glow mode
};

const float kPhase = -1.0f;

const KindLook kLooks[8] = {
    {0.25f, kPhase, true, 0.5f, 0.0f, 0.25f, 0.5f, true},      // fireball
    {0.0f, kPhase, false, 0.0f, 0.0f, 0.6f, 0.0f, true},       // fire
    {0.75f, kPhase, true, 1.0f, -1.0f, 1.0f, 1.0f, true},      // glowgoo
    {0.75f, kPhase, true, 1.0f, -1.0f, 0.0f, 1.0f, false},     // goo
    {0.5f, kPhase, false, 0.0f, 0.6666667f, 0.5f, 0.0f, true}, // plasma
    {kPhase, 0.75f, true, 0.0f, 0.0f, 0.0f, 0.0f, false},      // smoke (lit by its alpha)
    {0.75f, 0.75f, false, 0.0f, 0.0f, 1.0f, 0.0f, false},      // spark
    {0.75f, 0.75f, false, 0.0f, 0.0f, 1.0f, 0.0f, false},      // twinkle
};

// The corners' offsets in the play plane (x, z).
struct Corners
{
    float x[4], z[4];
};

void setQuad(Corners& c, float ax, float az, float bx, float bz)
{
    c.x[0] = ax, c.z[0] = az;
    c.x[1] = bx, c.z[1] = bz;
    c.x[2] = -ax, c.z[2] = -az;
    c.x[3] = -bx, c.z[3] = -bz;
}

// The rotated square, stretched along the motion w (a flame or puff drawn
// out by its speed) when w is long enough.
void stretchedQuad(Corners& c, float h, float ca, float sa, float wx, float wz)
{
    const float w2 = wx * wx + wz * wz;
    if (w2 <= 0.1f)
    {
        setQuad(c, h * ca, h * sa, -h * sa, h * ca);
        return;
    }
    const float wl = std::sqrt(w2);
    const float ux = wx / wl, uz = wz / wl;
    const float k1 = ca * ux + sa * uz;   // (r / h) . unit(w)
    const float k2 = -sa * ux + ca * uz;  // (r' / h) . unit(w)
    setQuad(c, h * ca + k1 * wx, h * sa + k1 * wz, -h * sa + k2 * wx, h * ca + k2 * wz);
}

inline bool carriesGooTrail(const Particle& p)
{
    return (p.flags & (Particle::EMIT_GLOWGOO_PATH | Particle::EMIT_GOO_PATH)) != 0;
}
} // namespace

bool ParticleSystem::isGlowingKind(int kind)
{
    return kind >= 0 && kind < 8 && kLooks[kind].glows;
}

void ParticleSystem::sortBackToFront()
{
    // Insertion sort, largest y first: stable (equal depths keep their order
    // from frame to frame, so overlapping puffs do not flicker), allocates
    // nothing, and is linear on the nearly sorted pool of the last frame.
    for (int i = 1; i <= mLast; ++i)
    {
        if (mParticles[i].position.y() <= mParticles[i - 1].position.y())
            continue;
        const Particle moving = mParticles[i];
        int j = i;
        while (j > 0 && mParticles[j - 1].position.y() < moving.position.y())
        {
            mParticles[j] = mParticles[j - 1];
            --j;
        }
        mParticles[j] = moving;
    }
}

void ParticleSystem::fillVertices(float dt)
{
    mNumRuns = 0;
    int prevKind = -1;
    for (int q = 0; q <= mLast; ++q)
    {
        const Particle& p = mParticles[q];
        const unsigned kind = p.kind < 8 ? p.kind : static_cast<unsigned>(Particle::SPARK);
        const KindLook& look = kLooks[kind];

        if (static_cast<int>(kind) != prevKind)
        {
            mRuns[2 * mNumRuns] = static_cast<int>(kind);
            mRuns[2 * mNumRuns + 1] = 1;
            ++mNumRuns;
            prevKind = static_cast<int>(kind);
        }
        else
        {
            ++mRuns[2 * mNumRuns - 1];
        }

        const float h = 0.70710677f * p.size;
        const float ca = std::cos(p.angle), sa = std::sin(p.angle);
        const float A = p.color.a();
        Corners c;
        switch (kind)
        {
        case Particle::FIRE:
            stretchedQuad(c, h, ca, sa, 0.1f * p.velocity.x(), 0.1f * p.velocity.z());
            break;
        case Particle::SMOKE:
        {
            float wx = 0.1f * p.velocity.x(), wz = 0.1f * p.velocity.z();
            const float wl = std::sqrt(wx * wx + wz * wz);
            if (wl > h)
            {
                wx *= h / wl;
                wz *= h / wl;
            }
            stretchedQuad(c, h, ca, sa, wx, wz);
            break;
        }
        case Particle::SPARK:
        case Particle::TWINKLE:
        {
            // A fast spark is drawn as a streak along its motion of this frame.
            float sx = 0.0f, sz = 0.0f;
            if (dt > 0.0f)
            {
                sx = 0.07f * (p.position.x() - p.prevPosition.x()) / dt;
                sz = 0.07f * (p.position.z() - p.prevPosition.z()) / dt;
            }
            const float sl = std::sqrt(sx * sx + sz * sz);
            if (sl > h)
                setQuad(c, sx, sz, -sz / sl * h, sx / sl * h);
            else
                setQuad(c, h, 0.0f, 0.0f, h);
            break;
        }
        default:
            setQuad(c, h * ca, h * sa, -h * sa, h * ca);
            break;
        }

        const float s0 = look.s0 < 0.0f ? p.phase * 0.25f : look.s0;
        const float t0 = look.t0 < 0.0f ? p.phase * 0.25f : look.t0;
        const float s[4] = {s0, s0 + 0.25f, s0 + 0.25f, s0};
        const float t[4] = {t0, t0, t0 + 0.25f, t0 + 0.25f};
        // Rotation terms only matter to lit kinds; the others get none rather
        // than whatever an earlier particle left in the slot.
        float rc = 1.0f, rs = 0.0f;
        if (look.rotated)
        {
            const float theta = -(2.356194f + p.angle);
            rc = std::cos(theta);
            rs = std::sin(theta);
        }
        const float na = kind == Particle::SMOKE ? 0.2f * A + 0.4f : look.a;
        const float nb = look.b < 0.0f ? p.param : look.b;
        const float lit = kind == Particle::SMOKE ? 0.2f * A + 0.4f : look.lit;

        osg::Vec4f color = p.color;
        if (kind == Particle::FIRE)
            color.a() = std::min(A, 3.0f * (p.totalLife - p.life));
        else if ((kind == Particle::SPARK || kind == Particle::TWINKLE) && carriesGooTrail(p))
            color.set(0.0f, 0.0f, 0.0f, 0.0f);  // only its trail shows

        float* v = &mVertices[static_cast<size_t>(q) * 4 * kFloatsPerVertex];
        for (int k = 0; k < 4; ++k, v += kFloatsPerVertex)
        {
            v[0] = s[k];
            v[1] = t[k];
            v[2] = rc;
            v[3] = rs;
            v[4] = color.r();
            v[5] = color.g();
            v[6] = color.b();
            v[7] = color.a();
            if (kind == Particle::FIREBALL)
            {
                // The leading side of a moving fireball burns brighter.
                const float len = std::sqrt(c.x[k] * c.x[k] + c.z[k] * c.z[k]);
                const float e = len > 0.0f
                                    ? 1.4142135f * (c.x[k] * p.velocity.x() + c.z[k] * p.velocity.z()) / len
                                    : 0.0f;
                v[7] = A * (1.0f + 0.1f * e);
            }
            v[8] = na;
            v[9] = nb;
            v[10] = look.c;
            v[12] = p.position.x() + c.x[k];
            v[13] = p.position.y();
            v[14] = p.position.z() + c.z[k];
            v[15] = kind == Particle::FIREBALL ? 1.0f : 0.0f;
        }
        mLitWeight += lit;
    }
}

void ParticleSystem::drawImplementation(osg::RenderInfo& renderInfo) const
{
    if (!mOnScreen || mLast < 0)
        return;
    osg::State& state = *renderInfo.getState();
    // Client arrays straight from memory: no buffer object may be bound.
    state.unbindVertexBufferObject();
    state.disableAllVertexArrays();
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const float* base = mVertices.data();
    state.setTexCoordPointer(0, 4, GL_FLOAT, stride, base);
    state.setColorPointer(4, GL_FLOAT, stride, base + 4);
    state.setNormalPointer(GL_FLOAT, stride, base + 8);
    state.setVertexPointer(4, GL_FLOAT, stride, base + 12);

    if (!mGlow)
    {
        glDrawArrays(GL_QUADS, 0, 4 * (mLast + 1));
        return;
    }
    int first = 0;
    for (unsigned r = 0; r < mNumRuns && first <= mLast; ++r)
    {
        const int kind = mRuns[2 * r], count = mRuns[2 * r + 1];
        if (isGlowingKind(kind))
            glDrawArrays(GL_QUADS, 4 * first, 4 * count);
        first += count;
    }
}
