/*
 * The constructor builds one dynamic triangle geometry that holds 12 vertices per ray, and one
 * line intersector per ray gathered in a group. Each frame, update ramps mIntensity up or down and
 * casts the fan from the ship's yaw. It finds each ray's first stopping hit, adds up burn damage
 * and sparks, and rewrites that ray's vertices through buildRay. It also keeps the hum sound
 * playing. update clears mFiring on every pass, so the caller must set it before each frame the
 * beam should shine; reset hides the beam at once.
 */
#include "player/DeathRay.h"

#include <algorithm>
#include <cmath>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Entity.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "player/PlayerLocal.h"
#include "render/ParticleSystem.h"

namespace
{
const float kLength = 60.0f;
const float kSpread = 0.4f;
const float kHalfSpread = 0.2f;
// Angle between neighbouring rays is 0.4 / 19 ≈ 0.0211 rad, so ray 0 sits 0.2 rad left of the
// heading and ray 19 sits 0.2 rad right of it.
const float kStep = kSpread / (DeathRay::kNumRays - 1);
// Half of a ray's width, in the same units as kLength; buildRay places each ray's edges this far
// either side of its axis.
const float kHalfWidth = 2.0f;
const std::string kHumSound("deathray");
const std::string kSparkSound("spark");
} // namespace

// Each ray owns a slice of 12 entries in the shared vertex, texture-coordinate and colour arrays,
// drawn as four triangles.
DeathRay::DeathRay(const osg::Vec3f& offset)
    : mFiring(false), mIntensity(0.0f), mSparkSystem(nullptr), mDamage{}, mSparkTimer{}, mGeode(new osg::Geode),
      mGeometry(new osg::Geometry), mVertices(new osg::Vec3Array(kNumRays * kVerticesPerRay)),
      mTexCoords(new osg::Vec2Array(kNumRays * kVerticesPerRay)),
      mColors(new osg::Vec4Array(kNumRays * kVerticesPerRay)), mIntersectors(new osgUtil::IntersectorGroup)
{
    setMatrix(osg::Matrix::translate(offset));

    osg::Vec3Array* normals = new osg::Vec3Array(1);
    (*normals)[0].set(0.0f, -1.0f, 0.0f);
    // The arrays are rewritten every frame, so the geometry is marked dynamic and drawn straight
    // from them rather than cached.
    mGeometry->setUseDisplayList(false);
    mGeometry->setUseVertexBufferObjects(false);
    mGeometry->setDataVariance(osg::Object::DYNAMIC);
    mGeometry->setVertexArray(mVertices.get());
    mGeometry->setTexCoordArray(0, mTexCoords.get());
    mGeometry->setColorArray(mColors.get(), osg::Array::BIND_PER_VERTEX);
    mGeometry->setNormalArray(normals, osg::Array::BIND_OVERALL);
    mGeometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, kNumRays * kVerticesPerRay));
    mGeode->addDrawable(mGeometry.get());
    addChild(mGeode.get());

    osg::StateSet* ss = getOrCreateStateSet();
    // With depth testing off, the beam draws over whatever lies in front of it.
    ss->setRenderBinDetails(14, "RenderBin");
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    ss->setMode(GL_ALPHA_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    // Every asset is optional: without the asset store or one of its entries, the beam still
    // builds, with fewer state settings.
    if (gAsset)
    {
        auto texture = gAsset->mTextures.find(Asset::TEX_DEATHRAY);
        if (texture != gAsset->mTextures.end())
            ss->setTextureAttributeAndModes(0, texture->second.get(), osg::StateAttribute::ON);
        auto program = gAsset->mPrograms.find(Asset::PRG_DEATHRAY);
        if (program != gAsset->mPrograms.end())
            ss->setAttributeAndModes(program->second.get(), osg::StateAttribute::ON);
        if (gAsset->mDepthNoWrite.valid())
            ss->setAttribute(gAsset->mDepthNoWrite.get());
        // The beam's program writes no alpha: added light under this blend.
        if (gAsset->mPremultipliedBlendFunc.valid())
            ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(), osg::StateAttribute::ON);
    }

    for (int i = 0; i < kNumRays; ++i)
    {
        // Endpoints are set each frame in update.
        mRays[i] = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mIntersectors->addIntersector(mRays[i].get());
    }
    // Hidden until an update runs with mFiring set.
    setNodeMask(0);
}

DeathRay::~DeathRay() = default;

// Drops the beam at once and skips the fade-out that update would otherwise run.
void DeathRay::reset()
{
    mFiring = false;
    mIntensity = 0.0f;
    setNodeMask(0);
}

void DeathRay::update(Entity* ship, osg::Vec3f origin, int mask, bool triple)
{
    const float dt = gFrameTime;
    // Intensity rises by dt per call: at 60 frames a second the beam reaches full strength after
    // about one second and starts burning after half a second.
    if (mFiring)
    {
        setNodeMask(MASK_SCENE_PASS);
        mIntensity = std::min(mIntensity + dt, 1.0f);
    }
    else
    {
        // Fades out at the same rate. Below zero the beam hides, forgets its spark system and
        // stops the hum, and the ray work below is skipped.
        mIntensity -= dt;
        if (mIntensity < 0.0f)
        {
            mIntensity = 0.0f;
            setNodeMask(0);
            mSparkSystem = nullptr;
            mSoundLink.disconnectAll();
            return;
        }
    }

    // Degrees to radians.
    const float yaw = ship->mYaw / 57.29578f;
    resetLSIsAndSetStart(kNumRays, mRays, origin);
    for (int i = 0; i < kNumRays; ++i)
    {
        const float a = yaw - kHalfSpread + i * kStep;
        mRays[i]->setEnd(origin + osg::Vec3f(std::sin(a), 0.0f, std::cos(a)) * kLength);
    }
    // One traversal fills all twenty intersectors through the group.
    ship->intersect(mask, mIntersectors.get());

    // Triple shot makes the beam half again as bright; both cases scale with the current
    // intensity.
    const float alphaScale = mIntensity * (triple ? 0.6f : 0.4f);
    const bool burning = mIntensity >= 0.5f;
    for (int i = 0; i < kNumRays; ++i)
    {
        const osgUtil::LineSegmentIntersector::Intersection* stop = nullptr;
        Entity* hitEntity = nullptr;
        // Hits arrive sorted from the muzzle outward, so the first hit that is not let through
        // stops the ray.
        for (const auto& hit : mRays[i]->getIntersections())
        {
            Entity* e = getHitEntity(hit.nodePath);
            if (e && e->getType() == Asset::DIODE)
            {
                // A diode lets the ray through in its open direction.
                const osg::Vec3f h = osg::Vec3f(hit.getWorldIntersectPoint()) - origin;
                const float yd = e->mYaw / 57.29578f;
                // This is the hit offset's component along (cos, 0, -sin) of the diode's yaw. A
                // non-negative value lets the ray pass, and the next hit is tried.
                if (h.x() * std::cos(yd) - h.z() * std::sin(yd) >= 0.0f)
                    continue;
            }
            stop = &hit;
            hitEntity = e;
            break;
        }

        // Without a stopping hit the ray runs its full length: d = 60, f = 1.
        float d = kLength, f = 1.0f;
        if (stop)
        {
            const osg::Vec3f p = stop->getWorldIntersectPoint();
            osg::Vec3f n = stop->getWorldIntersectNormal();
            n.normalize();
            d = (p - origin).length();
            f = d / kLength;
            // Damage and sparks start only once intensity reaches 0.5.
            if (burning)
            {
                // Portions of at least 1, so a far target burns in rarer, equal steps.
                mDamage[i] += (1.0f - f) * 100.0f * (triple ? 3.0f : 1.0f) * dt / kNumRays;
                // Example: a hit at f = 0.5 with dt = 0.02 adds 0.5·100·0.02/20 = 0.05 per frame,
                // so after 20 frames about one unit is dealt in one call. The sum is cleared even
                // when the hit belongs to no entity.
                if (mDamage[i] >= 1.0f)
                {
                    if (hitEntity)
                        hitEntity->damageIfExtant(mDamage[i], p, n, ship);
                    mDamage[i] = 0.0f;
                }

                if (!mSparkSystem)
                    mSparkSystem = player::particleSystem(-1);
                mSparkTimer[i] -= dt;
                if (mSparkTimer[i] <= 0.0f)
                {
                    const float k = triple ? 0.333f : 1.0f;
                    // The next spark delay grows with distance: at f = 0.5 it is 0.7 to 1.7 s, or
                    // a third of that with triple shot.
                    mSparkTimer[i] = (f + 0.2f + 2.0f * f * player::random01()) * k;
                    const float jz = 2.0f * player::random01() - 1.0f;
                    const float jy = 2.0f * player::random01() - 1.0f;
                    const float jx = 2.0f * player::random01() - 1.0f;
                    // Sparks leave along the surface normal plus a random jitter of up to 1 per
                    // axis, scaled by 40.
                    const osg::Vec3f velocity = (n + osg::Vec3f(jx, jy, jz)) * 40.0f;
                    const float green = player::random01();
                    const float red = player::random01();
                    const float size = 0.2f + 0.2f * player::random01();
                    const float life = 0.2f + 0.2f * player::random01();
                    if (mSparkSystem)
                        mSparkSystem->sparkParticle(life, size, p, velocity, osg::Vec4f(red, green, 1.0f, 1.0f));
                    if (gSoundManager)
                        gSoundManager->play(kSparkSound, 0.35f + 0.175f * player::random01(), p, velocity, 175.0f,
                                            1.0f, 0.0f);
                }
            }
        }
        // Every ray is rebuilt each frame, hit or not, so its length and colours follow the
        // current distance.
        buildRay(i, d, f, alphaScale);
    }
    // The arrays were written in place, so they and the bound are marked dirty for the new frame
    // to reach the renderer.
    mVertices->dirty();
    mTexCoords->dirty();
    mColors->dirty();
    mGeometry->dirtyBound();

    const float volume = 0.35f * mIntensity;
    // The hum is started once and connected to mSoundLink. Later frames only move it and set its
    // volume, which reaches 0.35 at full intensity.
    if (Sound* sound = static_cast<Sound*>(mSoundLink.getFirstPeer()))
    {
        sound->mVolume = volume;
        sound->mPosition = origin;
        sound->mVelocity.set(0.0f, 0.0f, 0.0f);
    }
    else if (gSoundManager)
    {
        gSoundManager->playAndConnect(&mSoundLink, kHumSound, volume, origin, osg::Vec3f(), 175.0f, 1.0f, -1);
    }
    // Cleared so that the beam fades unless the caller fires again before the next update.
    mFiring = false;
}

// Works in the beam's own frame, so the angle here leaves out the ship yaw that update adds to the
// intersection rays.
void DeathRay::buildRay(int i, float d, float f, float b)
{
    const float g = -kHalfSpread + i * kStep;
    const float s = std::sin(g), c = std::cos(g);
    const osg::Vec3f dir(s, 0.0f, c);
    // w is perpendicular to the ray in the play plane and kHalfWidth long, giving the ray's two
    // edges.
    const osg::Vec3f w(kHalfWidth * c, 0.0f, -kHalfWidth * s);
    const osg::Vec3f A = dir * d;
    // The tail runs 2 units past the hit, which matches tip: 2 / 60 = 1/30 beyond f in texture
    // length.
    const osg::Vec3f B = dir * (d + 2.0f);
    const float q = 1.0f - f;
    // P is 0 on the two edge rays and about 1 on the middle ones; for example sin(9π/19) ≈ 0.997.
    const float P = std::sin(i * osg::PIf / (kNumRays - 1));
    const float tip = f + 1.0f / 30.0f;

    // White along the middle rays, bluer at the edges, fading with distance.
    const osg::Vec4f muzzle(P, P, 1.0f, b);
    // Example: P = 1 and f = 0.5 give (1, 0.5, 0.5) at half the alpha. A free ray has f = 1 and q
    // = 0, so its far end has alpha 0 and it fades out along its length.
    const osg::Vec4f hit(f + q * P, q * P, (1.0f - P) * f + q, b * q);
    const osg::Vec4f end(hit.r(), hit.g(), hit.b(), 0.0f);

    // Two quads, each made of two triangles: from the muzzle edge to the hit point, then from the
    // hit point to the tail B, whose colour ends fully transparent.
    const osg::Vec3f v[kVerticesPerRay] = {-w, w, A + w, A + w, A - w, -w, A - w, A + w, B + w, B + w, B - w, A - w};
    const osg::Vec2f t[kVerticesPerRay] = {{0, 0}, {1, 0}, {1, f},   {1, f},   {0, f},   {0, 0},
                                           {0, f}, {1, f}, {1, tip}, {1, tip}, {0, tip}, {0, f}};
    const osg::Vec4f col[kVerticesPerRay] = {muzzle, muzzle, hit, hit, hit, muzzle, hit, hit, end, end, end, hit};
    const int base = i * kVerticesPerRay;
    for (int k = 0; k < kVerticesPerRay; ++k)
    {
        (*mVertices)[base + k] = v[k];
        (*mTexCoords)[base + k] = t[k];
        (*mColors)[base + k] = col[k];
    }
}
