/*
 * Turns a list of level points, each with a position, direction and speed, into a chain of cubic
 * Hermite pieces, one between each pair of consecutive points, plus one from the last point back
 * to the first when the beam is closed. Each piece is sampled once into kNumSamples points;
 * position, direction and speed queries interpolate between neighbouring samples. buildGeometry
 * places rings about every 10 units and one streamer per piece. update moves them along their
 * pieces and fades them in or out. influenceEntities carries movable entities within 30 units
 * along the beam. Switching off only sets a flag; update takes the beam out of the active set once
 * the fade reaches zero.
 */
#include "world/ConveyorBeam.h"

#include <algorithm>
#include <cmath>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/StateSet>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "world/EffectLinks.h"

namespace
{
const float kReach2 = 900.0f;        // squared distance within which the beam carries
const float kRingSpacing = 10.0f;    // units between rings
const float kRingSpeed = 0.5f;       // ring phase per second, in pieces
const float kPull = 15.0f;           // units per second squared toward the beam
const float kFadeRate = 1.0f;        // of rings and streamers once switched off

// Cubic Hermite basis: t = 0 gives p0, t = 1 gives p1, and m0 and m1 are the end slopes.
float hermite(float p0, float m0, float p1, float m1, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 + (t3 - t2) * m1;
}

// Derivative of hermite with respect to t, used as the tangent of the curve.
float hermiteSlope(float p0, float m0, float p1, float m1, float t)
{
    const float t2 = t * t;
    return (6 * t2 - 6 * t) * p0 + (3 * t2 - 4 * t + 1) * m0 + (-6 * t2 + 6 * t) * p1 + (3 * t2 - 2 * t) * m1;
}
} // namespace

// ---- curve pieces

void ConveyorBeam::ConveyorBeamCurve::computeCurve(const Point& a, const Point& b)
{
    // Tangents as long as the chord give a curve that bends without loops.
    const float chord = (b.position - a.position).length();
    const osg::Vec3f m0 = a.direction * chord, m1 = b.direction * chord;
    mSamples.resize(kNumSamples);
    mLength = 0.0f;
    for (int i = 0; i < kNumSamples; ++i)
    {
        // t runs from 0 to 1 inclusive, so kNumSamples must be at least 2.
        const float t = static_cast<float>(i) / (kNumSamples - 1);
        Sample& s = mSamples[i];
        for (int c = 0; c < 3; ++c)
        {
            s.position[c] = hermite(a.position[c], m0[c], b.position[c], m1[c], t);
            s.direction[c] = hermiteSlope(a.position[c], m0[c], b.position[c], m1[c], t);
        }
        // Where the slope vanishes, the direction of the start point is used instead.
        if (s.direction.length2() > 0.0f)
            s.direction.normalize();
        else
            s.direction = a.direction;
        // Speed changes linearly with t rather than with distance along the curve.
        s.speed = a.speed + (b.speed - a.speed) * t;
        s.velocity = s.direction * s.speed;
        // The length is the sum of the straight steps between samples.
        if (i > 0)
            mLength += (s.position - mSamples[i - 1].position).length();
    }
}

void ConveyorBeam::ConveyorBeamCurve::locate(float t, int& i, float& f) const
{
    // t is clamped to 0..1, and i is capped at kNumSamples-2 so that i + 1 is always a sample. For
    // example, t = 1 gives i = kNumSamples-2 and f = 1, which is exactly the last sample.
    const float x = std::max(0.0f, std::min(1.0f, t)) * (kNumSamples - 1);
    i = std::min(kNumSamples - 2, static_cast<int>(x));
    f = x - i;
}

osg::Vec3f ConveyorBeam::ConveyorBeamCurve::getPosition(float t) const
{
    int i;
    float f;
    locate(t, i, f);
    return mSamples[i].position * (1.0f - f) + mSamples[i + 1].position * f;
}

osg::Vec3f ConveyorBeam::ConveyorBeamCurve::getDirection(float t) const
{
    int i;
    float f;
    locate(t, i, f);
    // The blended direction is normalized again; if the two samples cancel out, a zero vector is
    // returned.
    osg::Vec3f d = mSamples[i].direction * (1.0f - f) + mSamples[i + 1].direction * f;
    if (d.length2() > 0.0f)
        d.normalize();
    return d;
}

osg::Vec3f ConveyorBeam::ConveyorBeamCurve::getVelocityOnCurve(float t) const
{
    return getDirection(t) * getSpeed(t);
}

float ConveyorBeam::ConveyorBeamCurve::getSpeed(float t) const
{
    const float u = std::max(0.0f, std::min(1.0f, t));
    // Uses only the two end samples, matching the linear speed that computeCurve stored.
    return mSamples.front().speed + (mSamples.back().speed - mSamples.front().speed) * u;
}

void ConveyorBeam::ConveyorBeamCurve::findNearestT(const osg::Vec3f& p, float& t, float& distance2) const
{
    distance2 = 1e30f;
    t = 0.0f;
    // Projects p onto each straight step between samples and keeps the closest one. The step index
    // plus the fraction along it, divided by kNumSamples-1, gives t for the whole piece.
    for (int i = 0; i + 1 < kNumSamples; ++i)
    {
        // The nearest point of the straight piece between two samples.
        const osg::Vec3f a = mSamples[i].position, ab = mSamples[i + 1].position - a;
        const float len2 = ab.length2();
        float f = len2 > 0.0f ? ((p - a) * ab) / len2 : 0.0f;
        f = std::max(0.0f, std::min(1.0f, f));
        const float d2 = (a + ab * f - p).length2();
        if (d2 < distance2)
        {
            distance2 = d2;
            t = (i + f) / (kNumSamples - 1);
        }
    }
}

void ConveyorBeam::ConveyorBeamCurve::getNearestPositionDirectionAndSpeed(const osg::Vec3f& p, osg::Vec3f& position,
                                                                         osg::Vec3f& direction, float& speed,
                                                                         float& distance2) const
{
    float t;
    findNearestT(p, t, distance2);
    position = getPosition(t);
    direction = getDirection(t);
    speed = getSpeed(t);
}

// ---- rings and streamers

ConveyorBeam::ConveyorBeamRing::ConveyorBeamRing() : mBrightness(new osg::Uniform("brightness", 1.0f))
{
    if (gAsset)
        addChild(gAsset->getModel("conveyor_beam_ring"));
    osg::StateSet* ss = getOrCreateStateSet();
    ss->addUniform(mBrightness.get());
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderBinDetails(10, "DepthSortedBin");
    if (gAsset)
    {
        auto it = gAsset->mPrograms.find(Asset::PRG_CONVEYOR_BEAM_RING);
        if (it != gAsset->mPrograms.end() && it->second.valid())
            ss->setAttributeAndModes(it->second.get(), osg::StateAttribute::ON);
    }
}

void ConveyorBeam::ConveyorBeamRing::setDirection(const osg::Vec3f& direction)
{
    osg::Quat q;
    // The ring model's axis is local −y; the rotation turns it onto the beam direction.
    q.makeRotate(osg::Vec3f(0.0f, -1.0f, 0.0f), direction);
    mRotation.makeRotate(q);
}

void ConveyorBeam::ConveyorBeamRing::orient(const osg::Vec3f& position, const osg::Vec3f& direction)
{
    setDirection(direction);
    // With row vectors, the ring is rotated first and then moved to its place.
    setMatrix(mRotation * osg::Matrixf::translate(position));
}

ConveyorBeam::ConveyorBeamStreamer::ConveyorBeamStreamer()
{
    osg::Geode* geode = new osg::Geode;
    osg::Geometry* g = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    // The streamer is a quad 1 unit wide and 8 long along local y, in the local x-y plane.
    v->push_back(osg::Vec3f(-0.5f, -4.0f, 0.0f));
    v->push_back(osg::Vec3f(0.5f, -4.0f, 0.0f));
    v->push_back(osg::Vec3f(0.5f, 4.0f, 0.0f));
    v->push_back(osg::Vec3f(-0.5f, 4.0f, 0.0f));
    g->setVertexArray(v);
    osg::Vec2Array* tc = new osg::Vec2Array;
    tc->push_back(osg::Vec2f(0, 0));
    tc->push_back(osg::Vec2f(1, 0));
    tc->push_back(osg::Vec2f(1, 1));
    tc->push_back(osg::Vec2f(0, 1));
    g->setTexCoordArray(0, tc);
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    geode->addDrawable(g);
    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderBinDetails(10, "DepthSortedBin");
    if (gAsset)
    {
        auto t = gAsset->mTextures.find(Asset::TEX_CONVEYOR_BEAM_STREAMER);
        if (t != gAsset->mTextures.end() && t->second.valid())
            ss->setTextureAttributeAndModes(0, t->second.get(), osg::StateAttribute::ON);
        auto p = gAsset->mPrograms.find(Asset::PRG_CONVEYOR_BEAM_STREAMER);
        if (p != gAsset->mPrograms.end() && p->second.valid())
            ss->setAttributeAndModes(p->second.get(), osg::StateAttribute::ON);
    }
    addChild(geode);
}

void ConveyorBeam::ConveyorBeamStreamer::updateEffects(const osg::Vec3f& position, const osg::Vec3f& velocity,
                                                       float strength)
{
    mStrength = strength;
    // Light and hum scale with strength. No new hum is started at strength 0, though the existing
    // one is still refreshed.
    effects::refreshLight(mLightLink, osg::Vec4f(position, 30.0f * strength), osg::Vec3f(0.4f, 0.8f, 1.6f) * strength,
                          osg::Vec3f(), 2.0f, 0.5f);
    if (!effects::refreshSound(mSoundLink, 0.2f * strength, position, velocity) && gSoundManager && strength > 0.0f)
        gSoundManager->playAndConnect(&mSoundLink, "conveyor_beam_streamer", 0.2f * strength, position, velocity,
                                      175.0f, 1.0f, -1);
}

void ConveyorBeam::ConveyorBeamStreamer::removeEffects()
{
    mLightLink.disconnectAll();
    mSoundLink.disconnectAll();
}

// ---- the beam

ConveyorBeam::ConveyorBeam()
    : mClosed(false), mRings(new osg::Group), mStreamers(new osg::Group), mSwitchedOff(false), mFade(1.0f)
{
    addChild(mRings.get());
    addChild(mStreamers.get());
    reset();
}

ConveyorBeam::~ConveyorBeam()
{
    // The light and sound links are detached before the streamers go away with the group.
    for (unsigned int i = 0; i < mStreamers->getNumChildren(); ++i)
        static_cast<ConveyorBeamStreamer*>(mStreamers->getChild(i))->removeEffects();
}

bool ConveyorBeam::writeSpecific(std::ofstream& out)
{
    // Every level point, so that an open beam keeps its last one too.
    out << " " << (mClosed ? 1 : 0);
    for (const Point& p : mPoints)
    {
        const osg::Vec3f v = p.direction * p.speed;
        out << " " << p.position.x() << " " << p.position.y() << " " << p.position.z() << " " << v.x() << " "
            << v.y() << " " << v.z();
    }
    return out.good();
}

bool ConveyorBeam::readSpecific(std::stringstream& in)
{
    int closed = 0;
    if (!(in >> closed))
        return false;
    mClosed = closed != 0;
    mPoints.clear();
    for (;;)
    {
        float f[6];
        int n = 0;
        // Reads up to six numbers and stops at the first one that fails.
        while (n < 6 && in >> f[n])
            ++n;
        // A read with no number at all ends the list of points.
        if (n == 0)
            break;
        if (n < 6)
            return false;
        Point p;
        p.position.set(f[0], f[1], f[2]);
        p.direction.set(f[3], f[4], f[5]);
        p.speed = p.direction.length();
        if (p.speed > 0.0f)
            p.direction /= p.speed;
        mPoints.push_back(p);
    }
    // The read that ended the list set failbit. Clearing only that bit keeps the stream usable and
    // leaves eof as it was.
    in.clear(in.rdstate() & ~std::ios::failbit);
    buildGeometry();
    return true;
}

void ConveyorBeam::reset()
{
    mPoints.clear();
    mCurves.clear();
    for (unsigned int i = 0; i < mStreamers->getNumChildren(); ++i)
        static_cast<ConveyorBeamStreamer*>(mStreamers->getChild(i))->removeEffects();
    // Effects are removed before the streamers are dropped, so no light or sound link stays
    // connected.
    mRings->removeChildren(0, mRings->getNumChildren());
    mStreamers->removeChildren(0, mStreamers->getNumChildren());
    mClosed = false;
    mSwitchedOff = false;
    mFade = 1.0f;
}

bool ConveyorBeam::activate()
{
    mSwitchedOff = false;
    // Also clears the switched-off flag, so a beam that is fading out comes back without leaving
    // the active set.
    return gGame && gGame->activateEntity(this);
}

bool ConveyorBeam::deactivate()
{
    // The beam stays in the active set until its effects have faded.
    mSwitchedOff = true;
    // Reports success at once; the real removal happens in update.
    return true;
}

void ConveyorBeam::on()
{
    activate();
}

void ConveyorBeam::off()
{
    deactivate();
}

void ConveyorBeam::toggle()
{
    if (isFlagSet(ENTITY_ACTIVE))
        deactivate();
    else
        activate();
}

void ConveyorBeam::buildGeometry()
{
    // Everything is rebuilt from the points; the streamers' effects are removed before the
    // streamers are dropped.
    mCurves.clear();
    mRings->removeChildren(0, mRings->getNumChildren());
    for (unsigned int i = 0; i < mStreamers->getNumChildren(); ++i)
        static_cast<ConveyorBeamStreamer*>(mStreamers->getChild(i))->removeEffects();
    mStreamers->removeChildren(0, mStreamers->getNumChildren());
    const size_t n = mPoints.size();
    // With fewer than two points there are no pieces, rings or streamers.
    if (n < 2)
        return;
    // For a closed beam the modulo adds the last piece. For example, 3 points give the pieces 0→1,
    // 1→2 and 2→0.
    const size_t pieces = mClosed ? n : n - 1;
    for (size_t i = 0; i < pieces; ++i)
    {
        ConveyorBeamCurve curve;
        curve.computeCurve(mPoints[i], mPoints[(i + 1) % n]);
        mCurves.push_back(curve);
    }
    for (unsigned int c = 0; c < mCurves.size(); ++c)
    {
        // A piece 35 long gets 3 rings at phases 0, 1/3 and 2/3; any piece shorter than 10 gets
        // one ring.
        const int rings = std::max(1, static_cast<int>(mCurves[c].getLength() / kRingSpacing));
        for (int r = 0; r < rings; ++r)
        {
            ConveyorBeamRing* ring = new ConveyorBeamRing;
            ring->mCurve = c;
            ring->mPhase = static_cast<float>(r) / rings;
            ring->orient(mCurves[c].getPosition(ring->mPhase), mCurves[c].getDirection(ring->mPhase));
            mRings->addChild(ring);
        }
        ConveyorBeamStreamer* streamer = new ConveyorBeamStreamer;
        streamer->mCurve = c;
        mStreamers->addChild(streamer);
    }
    // The pieces are in world coordinates, so the node carries no transform.
    setMatrix(osg::Matrix::identity());
}

bool ConveyorBeam::findNearest(const osg::Vec3f& p, unsigned int& curve, float& t, float& distance2) const
{
    // With no pieces, the outputs are left untouched and the caller must not use them.
    if (mCurves.empty())
        return false;
    distance2 = 1e30f;
    for (unsigned int c = 0; c < mCurves.size(); ++c)
    {
        float ct, d2;
        mCurves[c].findNearestT(p, ct, d2);
        if (d2 < distance2)
        {
            distance2 = d2;
            t = ct;
            curve = c;
        }
    }
    return true;
}

void ConveyorBeam::influenceEntities()
{
    if (mSwitchedOff || !isFlagSet(ENTITY_ACTIVE) || mCurves.empty() || !gGame)
        return;
    osg::Group* active = gGame->getActiveGroup();
    for (unsigned int i = 0; i < active->getNumChildren(); ++i)
    {
        Entity* e = dynamic_cast<Entity*>(active->getChild(i));
        // Children that are not entities, the beam itself and entities that cannot move are
        // skipped.
        if (!e || e == this || !e->isMovable())
            continue;
        unsigned int c = 0;
        float t = 0.0f, d2 = 0.0f;
        findNearest(e->mPos, c, t, d2);
        // kReach2 of 900 means entities within 30 units of the nearest point of the beam are
        // carried.
        if (d2 >= kReach2)
            continue;
        // Carried entities keep updating off screen.
        e->mOffScreenTimer = std::max(e->mOffScreenTimer, 2.0f);
        const ConveyorBeamCurve& curve = mCurves[c];
        const osg::Vec3f centre = curve.getPosition(t);
        const osg::Vec3f d = curve.getDirection(t);
        const float s = curve.getSpeed(t);
        // The reference velocity is the horizontal part of the beam's velocity at the nearest
        // point.
        osg::Vec3f ref = d * s;
        ref.y() = 0.0f;
        e->mRefVel = ref;
        // Up to the beam's speed along it.
        const float along = e->mVel * d;
        // Only an entity slower than the beam is sped up. For example, s = 20, a speed along the
        // beam of 5 and a 0.1 s frame add 1.5 along d.
        if (along < s)
            e->mVel += d * ((s - along) * gFrameTime);
        // Follow the bend: the along-beam part turns to the direction at the
        // place reached after this frame.
        unsigned int c2 = c;
        float t2 = t, d22 = 0.0f;
        // Looks ahead to where the entity will be after this frame, which may be on the next
        // piece.
        findNearest(e->mPos + e->mVel * gFrameTime, c2, t2, d22);
        const osg::Vec3f dNext = mCurves[c2].getDirection(t2);
        const float part = e->mVel * d;
        // On a straight stretch dNext equals d and nothing changes; on a bend, the along-beam part
        // of the motion is swung toward the new direction.
        e->mVel += (dNext - d) * part;
        // Drawn back toward the beam unless already heading there.
        osg::Vec3f toCentre = centre - e->mPos;
        // The pull acts only when the entity is moving away from the centre or across it. It adds
        // 15 units per second squared, about 0.25 in a 1/60 s frame.
        if (e->mVel * toCentre <= 0.0f && toCentre.length2() > 0.0f)
        {
            toCentre.normalize();
            e->mVel += toCentre * (kPull * gFrameTime);
        }
    }
}

void ConveyorBeam::update()
{
    // At a rate of 1 per second, a full fade in or out takes one second.
    if (mSwitchedOff)
        mFade = std::max(0.0f, mFade - kFadeRate * gFrameTime);
    else
        mFade = std::min(1.0f, mFade + kFadeRate * gFrameTime);
    // Rings run along their pieces and pulse; streamers run at the beam's speed.
    for (unsigned int i = 0; i < mRings->getNumChildren(); ++i)
    {
        ConveyorBeamRing* ring = static_cast<ConveyorBeamRing*>(mRings->getChild(i));
        const ConveyorBeamCurve& curve = mCurves[ring->mCurve];
        // Phase grows by speed over length, times 0.5, per second. For example, speed 20 on a
        // piece 40 long gives 0.25 a second, so a ring takes 4 s to run the piece. A piece of zero
        // length falls back to a fixed step.
        const float step = curve.getLength() > 0.0f ? curve.getSpeed(ring->mPhase) / curve.getLength() : kRingSpeed;
        ring->mPhase += step * kRingSpeed * gFrameTime;
        if (ring->mPhase >= 1.0f)
            ring->mPhase -= 1.0f;
        ring->orient(curve.getPosition(ring->mPhase), curve.getDirection(ring->mPhase));
        // Brightness pulses between 0.2 and 1.0 with the phase, scaled by the fade.
        ring->mBrightness->set(mFade * (0.6f + 0.4f * std::sin(6.2832f * ring->mPhase)));
    }
    for (unsigned int i = 0; i < mStreamers->getNumChildren(); ++i)
    {
        ConveyorBeamStreamer* st = static_cast<ConveyorBeamStreamer*>(mStreamers->getChild(i));
        const ConveyorBeamCurve& curve = mCurves[st->mCurve];
        // Streamers move at the full beam speed: speed 20 on a piece 40 long gives 0.5 a second.
        const float step = curve.getLength() > 0.0f ? curve.getSpeed(st->mT) / curve.getLength() : 1.0f;
        st->mT += step * gFrameTime;
        if (st->mT >= 1.0f)
            st->mT -= 1.0f;
        const osg::Vec3f p = curve.getPosition(st->mT);
        osg::Matrixf m;
        // Turns the quad's long local y axis onto the beam direction.
        m.makeRotate(osg::Vec3f(0.0f, 1.0f, 0.0f), curve.getDirection(st->mT));
        st->setMatrix(m * osg::Matrixf::translate(p));
        // Light and hum exist only while the beam has not faded out and the streamer is within 40
        // units of the screen.
        if (mFade > 0.0f && gGame && gGame->isOnScreen(p, 40.0f))
            st->updateEffects(p, curve.getVelocityOnCurve(st->mT), mFade);
        else
            st->removeEffects();
    }
    // Switched off and faded: out of the active set.
    if (mSwitchedOff && mFade <= 0.0f && gGame)
    {
        for (unsigned int i = 0; i < mStreamers->getNumChildren(); ++i)
            static_cast<ConveyorBeamStreamer*>(mStreamers->getChild(i))->removeEffects();
        // Reached only once the beam is switched off and fully faded.
        gGame->deactivateEntity(this);
    }
}
