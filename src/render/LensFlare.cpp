/*
 * Builds and draws a lens flare from eight textured quads in the flare's local x-z plane. The
 * static layout places them from the light's eye-space offset and its colour, and rollDegrees
 * turns the plane with the camera's up vector. drawImplementation first transforms the stored
 * position by the current camera's view matrix, then lays out the quads and issues each as a
 * four-vertex strip with its texture band. Because the quads depend on the camera, nothing is
 * cached between frames.
 */
#include "render/LensFlare.h"

#include <cmath>

#include <osg/Camera>
#include <osg/GL>
#include <osg/RenderInfo>

// Each row is (u, v) and rows step v by 0.25, so four rows from 2k cover the whole width of band
// k.
const float LensFlare::kTexPairs[10][2] = {{0.0f, 0.0f},  {1.0f, 0.0f},  {0.0f, 0.25f}, {1.0f, 0.25f},
                                           {0.0f, 0.5f},  {1.0f, 0.5f},  {0.0f, 0.75f}, {1.0f, 0.75f},
                                           {0.0f, 1.0f},  {1.0f, 1.0f}};

// The fixed box spans five units each way around the origin, and w = 0 stays until setPosition is
// called.
LensFlare::LensFlare() : mBound(-5.0f, -5.0f, -5.0f, 5.0f, 5.0f, 5.0f), mPosition(0.0f, 0.0f, 0.0f, 0.0f)
{
    // The quads change with every camera, so a recorded display list would replay stale geometry.
    setSupportsDisplayList(false);
    setUseDisplayList(false);
    dirtyBound();
}

void LensFlare::layout(float ex, float ey, const osg::Vec3f& c, Quad out[kNumQuads])
{
    const float r = c.x(), g = c.y(), b = c.z();
    // The streak widens with the blue of the flare, the glow grows with its red.
    out[0] = {0.0f, 0.0f, 400.0f * b + 50.0f, 1.0f, osg::Vec4f(0.5f * r, 0.5f * g, 3.0f * b, 1.0f), 0};
    // With r = 1 the glow's half extents are 26 by 10, and texture pair 4 selects the third band.
    out[1] = {0.0f, 0.0f, 13.0f + 13.0f * r, 5.0f * r + 5.0f, osg::Vec4f(r, 0.7f * g, b, 0.6f), 4};
    // Ghosts sit at (1 - k) times the light's offset from the view axis.
    struct Ghost
    {
        float k, half, cr, cg, cb, pair;
    };
    static const Ghost ghosts[6] = {{0.3f, 5.0f, 0.8f, 0.8f, 0.8f, 2},  {0.6f, 3.0f, 0.6f, 0.6f, 0.6f, 2},
                                    {1.45f, 7.0f, 0.3f, 0.3f, 0.5f, 2}, {1.6f, 5.5f, 0.4f, 0.4f, 0.6f, 2},
                                    {1.75f, 4.0f, 0.5f, 0.5f, 0.7f, 2}, {2.3f, 20.0f, 0.4f, 0.4f, 0.4f, 6}};
    for (int i = 0; i < 6; ++i)
    {
        const Ghost& gh = ghosts[i];
        // Ghosts go opposite the offset: k = 0.3 with ex = 10 gives x = -3, and ey becomes z.
        out[2 + i] = {-gh.k * ex, -gh.k * ey, gh.half, gh.half,
                      osg::Vec4f(gh.cr * r, gh.cg * g, gh.cb * b, 1.0f), static_cast<int>(gh.pair)};
    }
}

float LensFlare::rollDegrees(const osg::Vec3f& up)
{
    // Up (0,0,1) gives 0 degrees and up (1,0,0) gives 90.
    return static_cast<float>(std::atan2(up.x(), up.z()) * 180.0 / M_PI);
}

void LensFlare::drawImplementation(osg::RenderInfo& renderInfo) const
{
    const osg::Camera* camera = renderInfo.getCurrentCamera();
    if (!camera)
        return;
    const osg::Matrixd& view = camera->getViewMatrix();
    osg::Vec3d eye, centre, up;
    // Only the up vector is used here; the look distance is irrelevant to it.
    view.getLookAt(eye, centre, up, 1.0);

    // The light's offset from the view axis, in eye coordinates.
    const osg::Vec4f& p = mPosition;
    // With OSG's row-vector convention these are the eye-space x and y of the position; w is
    // included so the view translation counts.
    const float ex = static_cast<float>(p.x() * view(0, 0) + p.y() * view(1, 0) + p.z() * view(2, 0) +
                                        p.w() * view(3, 0));
    const float ey = static_cast<float>(p.x() * view(0, 1) + p.y() * view(1, 1) + p.z() * view(2, 1) +
                                        p.w() * view(3, 1));

    Quad quads[kNumQuads];
    layout(ex, ey, mColor, quads);

    // Push and pop keep the library's record of the model-view matrix true.
    glPushMatrix();
    glRotatef(rollDegrees(osg::Vec3f(up)), 0.0f, 1.0f, 0.0f);
    for (const Quad& q : quads)
    {
        const float(*t)[2] = &kTexPairs[q.firstTexPair];
        const float left = q.x - q.halfW, right = q.x + q.halfW;
        const float bottom = q.z - q.halfH, top = q.z + q.halfH;
        glColor4f(q.color.r(), q.color.g(), q.color.b(), q.color.a());
        // The vertex order bottom-left, bottom-right, top-left, top-right makes one quad from two
        // triangles.
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2fv(t[0]);
        glVertex3f(left, 0.0f, bottom);
        glTexCoord2fv(t[1]);
        glVertex3f(right, 0.0f, bottom);
        glTexCoord2fv(t[2]);
        glVertex3f(left, 0.0f, top);
        glTexCoord2fv(t[3]);
        glVertex3f(right, 0.0f, top);
        glEnd();
    }
    glPopMatrix();
}
