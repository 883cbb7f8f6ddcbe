/*
 * Animates a level obstacle along a keyframe script kept as text with the level. readSpecific
 * restores angle, scale, model and script, then parseScript turns the script words into
 * ObstacleKey entries. Each key holds a target scale, rotation and translation reached over its
 * time in milliseconds, with optional easing, sounds, jumps and receivers switched off on arrival.
 * update() adds the frame's milliseconds, finishes every key whose time is used up, and blends
 * from mStart toward the current key through updateMatrixWithKeys. on, off and toggle pause and
 * resume that walk.
 */
#include "world/Obstacle.h"

#include <iostream>

#include <osg/Math>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/utility.h"

namespace
{
const float kSoundRange = 175.0f;

// Whether `word` begins with the first `n` characters of `name`.
bool startsWith(const std::string& word, const char* name, size_t n)
{
    // Prefix match: "keyframe" matches "key", but a shorter word such as "ke" never matches.
    return word.compare(0, n, name, n) == 0;
}

// The rotation of a pose alone: about x, then z, then y (stored order).
osg::Matrixf rotationMatrix(const osg::Vec3f& r)
{
    // Applies x, then z, then y: r.y() is the z angle and r.z() the y angle, so scripts' x, y, z
    // rotations are swapped into this order.
    return osg::Matrixf::rotate(osg::DegreesToRadians(r.x()), osg::X_AXIS) *
           osg::Matrixf::rotate(osg::DegreesToRadians(r.y()), osg::Z_AXIS) *
           osg::Matrixf::rotate(osg::DegreesToRadians(r.z()), osg::Y_AXIS);
}

// One channel component eased between a and b by the channel's two flags.
float ease(float a, float b, float u, bool in, bool out)
{
    // Both flags give smoothstep; in alone starts slowly, out alone ends slowly, neither is
    // linear; at u = 0.5 these give 0.5, 0.25, 0.75 and 0.5 of the way.
    if (in && out)
        return a + (b - a) * (3.0f * u * u - 2.0f * u * u * u);
    if (in)
        return a + (b - a) * u * u;
    if (out)
        return a + (b - a) * (2.0f * u - u * u);
    return a + (b - a) * u;
}

osg::Vec3f ease(const osg::Vec3f& a, const osg::Vec3f& b, float u, int flags, int inFlag, int outFlag)
{
    const bool in = (flags & inFlag) != 0;
    const bool out = (flags & outFlag) != 0;
    return osg::Vec3f(ease(a.x(), b.x(), u, in, out), ease(a.y(), b.y(), u, in, out),
                      ease(a.z(), b.z(), u, in, out));
}

// Resets the key under construction to the defaults with the given pose.
void startKey(ObstacleKey& k, const osg::Vec3f& s, const osg::Vec3f& r, const osg::Vec3f& t)
{
    // Defaults first, so the flags, time, jump, sounds and receivers of the previous key don't
    // carry over.
    k = ObstacleKey();
    k.scale = s;
    k.rotation = r;
    k.translation = t;
}
} // namespace

Obstacle::Obstacle()
    : mScale(1.0f, 1.0f, 1.0f), mAngle(0.0f), mModelName("block_01"), mBaseMatrixFlag(false), mMoved(false),
      mPaused(false), mResuming(false), mRelative(false), mIndex(0), mTime(0), mFraction(0.0f)
{
    reset();
}

Obstacle::~Obstacle() = default;

bool Obstacle::writeSpecific(std::ofstream& out)
{
    // Written in the order readSpecific reads: angle, three scale values, model name, then the
    // script in braces.
    out << " " << mAngle << " " << mScale.x() << " " << mScale.y() << " " << mScale.z() << " " << mModelName
        << " {" << mScript << "}";
    return out.good();
}

bool Obstacle::readSpecific(std::stringstream& in)
{
    // Reads into locals and changes nothing on the obstacle until the stream reports success.
    float angle = 0.0f, sx = 1.0f, sy = 1.0f, sz = 1.0f;
    std::string model, script;
    in >> angle >> sx >> sy >> sz >> model;
    readBetween(in, script, '{', '}');
    if (in.fail())
        return false;
    mAngle = angle;
    mScale.set(sx, sy, sz);
    mScript = script;
    setModel(model);
    // parseScript runs after the setters, because it reads the mScale and mAngle set just above.
    return parseScript();
}

void Obstacle::reset()
{
    mBaseMatrix.makeIdentity();
    mScale.set(1.0f, 1.0f, 1.0f);
    mAngle = 0.0f;
    mModelName = "block_01";
    mScript.clear();
    mBaseMatrixFlag = mMoved = mPaused = mResuming = false;
    mKeys.clear();
    mCurrent = ObstacleKey();
    mStart = ObstacleKey();
    mIndex = 0;
    mTime = 0;
    mFraction = 0.0f;
    setNodeMask(0x10800000);
}

void Obstacle::on()
{
    // Marks the next update as resuming, which skips end sounds for keys finished on that frame
    // and lets a pause key be passed.
    if (mPaused)
        mResuming = true;
    mPaused = false;
}

void Obstacle::off()
{
    // mIndex and mTime stay as they are, so on() continues mid-key.
    mPaused = true;
}

void Obstacle::toggle()
{
    if (mPaused)
        mResuming = true;
    mPaused = !mPaused;
}

void Obstacle::setModel(const std::string& name)
{
    mModelName = name;
    // The emitter group stays: only the model is replaced.
    for (unsigned int i = getNumChildren(); i > 0; --i)
        if (getChild(i - 1) != getEmitters())
            removeChild(i - 1);
    if (gAsset)
        addChild(gAsset->getModel(name));
}

void Obstacle::changeAsset(int forward)
{
    if (!gAsset)
        return;
    setModel(forward ? gAsset->getModelNameAfter(mModelName) : gAsset->getModelNameBefore(mModelName));
}

osg::Matrixf Obstacle::poseMatrix(const osg::Vec3f& scale, const osg::Vec3f& rotation,
                                  const osg::Vec3f& translation) const
{
    // Scale, then rotation, then translation; with a base matrix the keyed pose is taken inside
    // the obstacle's level placement.
    osg::Matrixf m = osg::Matrixf::scale(scale) * rotationMatrix(rotation) * osg::Matrixf::translate(translation);
    if (mBaseMatrixFlag)
        m = m * mBaseMatrix;
    return m;
}

void Obstacle::updateMatrix()
{
    // Stored order (mAngle, mRoll, mYaw) turns about x by mAngle, about z by mRoll and about y by
    // mYaw.
    setMatrix(osg::Matrixf::scale(mScale) * rotationMatrix(osg::Vec3f(mAngle, mRoll, mYaw)) *
              osg::Matrixf::translate(mPos));
}

void Obstacle::updateMatrixWithKeys()
{
    // Blends from mStart, the pose the current key began at, toward the key by mFraction, with
    // separate ease flags for scale, rotation and translation.
    const ObstacleKey& key = mKeys[mIndex];
    const float u = mFraction;
    mCurrent.scale = ease(mStart.scale, key.scale, u, key.flags, ObstacleKey::EASE_IN_SCALE,
                          ObstacleKey::EASE_OUT_SCALE);
    mCurrent.rotation = ease(mStart.rotation, key.rotation, u, key.flags, ObstacleKey::EASE_IN_ROTATION,
                             ObstacleKey::EASE_OUT_ROTATION);
    mCurrent.translation = ease(mStart.translation, key.translation, u, key.flags,
                                ObstacleKey::EASE_IN_TRANSLATION, ObstacleKey::EASE_OUT_TRANSLATION);
    const osg::Matrixf m = poseMatrix(mCurrent.scale, mCurrent.rotation, mCurrent.translation);
    setMatrix(m);
    // mPos follows the keyed translation, so sounds played at mPos come from the moved position.
    mPos = m.getTrans();
    dirtyBound();
}

void Obstacle::playSound(SoundData* sound, float volume)
{
    if (sound && gSoundManager)
        gSoundManager->play(sound, volume, mPos, osg::Vec3f(), kSoundRange, 1.0f, 0.0f);
}

// Wraps to 1, not 0, so key 0, the starting pose, is left only once. A jump stored on the key
// reached redirects to that index when it lies within range. With 4 keys, 3 goes to 1; if key 1
// holds jump 0, 3 goes to 0.
unsigned int Obstacle::nextIndex(unsigned int index) const
{
    const unsigned int n = getNumKeys();
    unsigned int next = index + 1;
    if (next >= n)
        next = 1;
    const int jump = mKeys[next].jump;
    if (jump >= 0 && static_cast<unsigned int>(jump) < n)
        next = static_cast<unsigned int>(jump);
    return next;
}

void Obstacle::update()
{
    mPrevMatrix = getMatrix();
    mMotionState = 2;
    // Cleared first, so a paused or single-key obstacle reports no movement.
    mMoved = false;
    if (mPaused || mKeys.size() < 2)
        return;

    if (mResuming && mTime == 0)
        playSound(mKeys[mIndex].startSound, mKeys[mIndex].startVolume);

    // Key times are in milliseconds.
    mTime += gFrameTime_ms;
    const unsigned int firstIndex = mIndex;
    // Keys of zero duration pass without using time; a cycle made only of
    // them would never let the frame end, so it is cut after one round.
    unsigned int zeroSteps = 0;
    // Each key whose time fits into mTime is finished: it snaps to its end pose, its receivers are
    // switched off, and its time is subtracted. With 250 ms over keys of 100 and 200, the first
    // finishes and the second is at 150, a fraction of 0.75.
    while (mKeys[mIndex].time <= mTime)
    {
        const ObstacleKey& key = mKeys[mIndex];
        if (!mResuming)
            playSound(key.endSound, key.endVolume);
        mFraction = 1.0f;
        updateMatrixWithKeys();
        if (!key.receivers.empty() && gEventManager)
        {
            std::vector<std::string> names = key.receivers;
            gEventManager->doAction(EventManager::OFF, names);
        }
        mTime -= key.time;
        // A finished key that neither jumps nor pauses becomes the start of the next blend.
        if (key.jump < 0 && !key.isPause())
            mStart = key;
        zeroSteps = key.time == 0 ? zeroSteps + 1 : 0;

        mIndex = nextIndex(mIndex);
        const ObstacleKey& next = mKeys[mIndex];
        playSound(next.startSound, next.startVolume);
        // Arriving at a pause key stops here with mTime at its time; after on(), the next update
        // finishes it at once and moves on.
        if (next.isPause() && !mResuming)
        {
            mPaused = true;
            mTime = next.time;
            return;
        }
        // The frame ends after coming back round to the key it began at, or after more zero-time
        // keys in a row than there are keys.
        if (mIndex == firstIndex || zeroSteps > mKeys.size())
            return;
    }

    const int keyTime = mKeys[mIndex].time;
    // Fraction of the current key elapsed; a zero-time key counts as complete.
    mFraction = keyTime > 0 ? static_cast<float>(mTime) / static_cast<float>(keyTime) : 1.0f;
    updateMatrixWithKeys();
    // True when this frame's matrix differs from last frame's.
    mMoved = getMatrix() != osg::Matrixd(mPrevMatrix);
    mResuming = false;
}

void Obstacle::goToKey(unsigned int n)
{
    // An index past the last key is ignored; otherwise the blend to key n starts from the current
    // pose with its time at zero.
    if (n >= mKeys.size())
        return;
    mStart = mCurrent;
    mIndex = n;
    mTime = 0;
    mFraction = 0.0f;
}

// ---- the script

bool Obstacle::readTime(std::stringstream& in, int& time)
{
    // Tries a plain integer first; on failure it rewinds and reads a braced list instead.
    const std::streampos at = in.tellg();
    if (in >> time)
        return true;
    in.clear();
    in.seekg(at);
    std::string group;
    if (!readBetween(in, group, '{', '}'))
    {
        std::cout << "Obstacle::parseScript - tim read failure." << std::endl;
        time = 100;
        return false;
    }
    std::stringstream values(group);
    int v[4] = {0, 0, 0, 0};
    int count = 0;
    // Four values give one per difficulty level, e.g. "{400 300 200 100}" at difficulty 2 gives
    // 200; one value applies to all levels; two or three use the first.
    while (count < 4 && values >> v[count])
        ++count;
    switch (count)
    {
    case 0:
        std::cout << "Obstacle::parseScript - tim readBetween data is bad." << std::endl;
        time = 100;
        return false;
    case 1:
        time = v[0];
        break;
    case 2:
    case 3:
        std::cout << "Obstacle::parseScript - tim readBetween data is bad.  It has only " << count << " values."
                  << std::endl;
        time = v[0];
        break;
    default:
    {
        const int d = gGame ? gGame->mDifficulty : 0;
        time = v[d >= 0 && d < 4 ? d : 0];
        break;
    }
    }
    return true;
}

bool Obstacle::readTriple(std::stringstream& in, const std::string& name, const osg::Vec3f& original,
                          osg::Vec3f& v, bool& absolute)
{
    std::string group;
    if (!readBetween(in, group, '{', '}'))
    {
        std::cout << "Obstacle::parseScript - " << name << " readBetween failure." << std::endl;
        return false;
    }
    // A group that begins with "ori" stands for the level's own value and makes the step absolute.
    const size_t first = group.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && group.compare(first, 3, "ori") == 0)
    {
        v = original;
        absolute = true;
        return true;
    }
    std::stringstream values(group);
    float x, y, z;
    if (!(values >> x >> y >> z))
    {
        std::cout << "Obstacle::parseScript - " << name << " data is bad." << std::endl;
        return false;
    }
    v.set(x, y, z);
    return true;
}

void Obstacle::readSound(std::stringstream& in, SoundData*& sound, float& volume)
{
    std::string group;
    if (!readBetween(in, group, '{', '}'))
    {
        std::cout << "Obstacle::readSound - sound readBetween failure" << std::endl;
        return;
    }
    std::stringstream values(group);
    std::string name;
    if (!(values >> name))
    {
        std::cout << "Obstacle::readSound - sound readBetween data is bad." << std::endl;
        return;
    }
    // Volume defaults to 1 when only a name is given; an unknown name leaves the sound null, which
    // playSound skips.
    float v = 1.0f;
    if (!(values >> v))
        v = 1.0f;
    volume = v;
    sound = nullptr;
    if (gAsset)
    {
        auto it = gAsset->mSounds.find(name);
        if (it != gAsset->mSounds.end())
            sound = it->second;
    }
}

bool Obstacle::parseScript()
{
    bool ok = true;
    mKeys.clear();
    std::stringstream in(mScript);
    std::string word;

    // The level pose: scale, turns (x, z, y in stored order), position.
    const osg::Vec3f levelRotation(mAngle, mRoll, mYaw);
    ObstacleKey k;
    in >> word;
    // The first word picks the frame: with "basematrix", keys are relative to the level placement
    // captured here and key 0 is the identity pose; otherwise key 0 is the level pose in world
    // terms.
    mBaseMatrixFlag = startsWith(word, "basematrix", 10);
    if (mBaseMatrixFlag)
    {
        updateMatrix();
        mBaseMatrix = getMatrix();
        startKey(k, osg::Vec3f(1.0f, 1.0f, 1.0f), osg::Vec3f(), osg::Vec3f());
    }
    else
        startKey(k, mScale, levelRotation, mPos);
    // Rewinds, so the loop reads the first word again; "basematrix" matches no keyword there.
    in.clear();
    in.seekg(0);

    // S, R and T are the running pose that each new key starts from, so changes build up across
    // keys.
    osg::Vec3f S = k.scale, R = k.rotation, T = k.translation;
    // M is the frame of the last closed key; relative translations are taken in it.
    osg::Matrixf M = rotationMatrix(R) * osg::Matrixf::translate(T);
    // Relative is the default, and each transform word returns to it, so "abs" affects only the
    // next transform.
    mRelative = true;
    int advance = 0;

    while (in >> word)
    {
        if (startsWith(word, "key", 3))
        {
            // Each "key", "tim" or "pau" closes the key being built and starts another.
            mKeys.push_back(k);
            M = rotationMatrix(R) * osg::Matrixf::translate(T);
            // "key" starts a default key carrying only a jump index, not the running pose; a
            // missing number ends parsing.
            k = ObstacleKey();
            int jump = -1;
            if (!(in >> jump))
                break;
            k.jump = jump < 0 ? 0 : jump;
        }
        else if (startsWith(word, "tim", 3))
        {
            mKeys.push_back(k);
            M = rotationMatrix(R) * osg::Matrixf::translate(T);
            startKey(k, S, R, T);
            if (!readTime(in, k.time))
                ok = false;
            // A negative time becomes 100 ms.
            if (k.time < 0)
                k.time = 100;
        }
        else if (startsWith(word, "abs", 3))
            mRelative = false;
        else if (startsWith(word, "rel", 3))
            mRelative = true;
        else if (startsWith(word, "sca", 3))
        {
            osg::Vec3f v;
            bool absolute = !mRelative;
            if (readTriple(in, "scale", mScale, v, absolute))
            {
                S = absolute ? v : S + v;
                k.scale = S;
            }
            else
                ok = false;
            mRelative = true;
        }
        else if (startsWith(word, "rot", 3))
        {
            osg::Vec3f v;  // degrees about x, y, z
            bool absolute = !mRelative;
            if (readTriple(in, "rotate", osg::Vec3f(mAngle, mYaw, mRoll), v, absolute))
            {
                // Script order x, y, z is stored as x, z, y to match rotationMatrix: "rot {0 90
                // 0}" is stored as (0, 0, 90).
                const osg::Vec3f stored(v.x(), v.z(), v.y());
                R = absolute ? stored : R + stored;
                k.rotation = R;
            }
            else
                ok = false;
            mRelative = true;
        }
        else if (startsWith(word, "tra", 3) || startsWith(word, "pos", 3))
        {
            osg::Vec3f v;
            bool absolute = !mRelative;
            if (readTriple(in, "translate", mPos, v, absolute))
            {
                // A relative move is taken in the previous key's frame, since v * M rotates v and
                // adds T: after a 90-degree turn about y at the origin, "tra {1 0 0}" lands on the
                // z axis.
                T = absolute ? v : v * M;
                k.translation = T;
            }
            else
                ok = false;
            mRelative = true;
        }
        else if (startsWith(word, "ori", 3))
        {
            if (mBaseMatrixFlag)
            {
                S.set(1.0f, 1.0f, 1.0f);
                R.set(0.0f, 0.0f, 0.0f);
                T.set(0.0f, 0.0f, 0.0f);
            }
            else
            {
                S = mScale;
                R = levelRotation;
                T = mPos;
            }
            k.scale = S;
            k.rotation = R;
            k.translation = T;
        }
        else if (word == "smooth")
            k.flags |= 63;
        else if (startsWith(word, "smoothstart", 11))
            k.flags |= 21;
        else if (startsWith(word, "smoothend", 9))
            k.flags |= 42;
        else if (startsWith(word, "pau", 3))
        {
            mKeys.push_back(k);
            M = rotationMatrix(R) * osg::Matrixf::translate(T);
            startKey(k, S, R, T);
            // A pause key keeps the running pose and only waits.
            k.flags = ObstacleKey::PAUSE;
        }
        else if (startsWith(word, "adv", 3))
        {
            if (!(in >> advance))
            {
                std::cout << "Obstacle::parseScript - advance data is bad." << std::endl;
                advance = 0;
                ok = false;
                // A bad advance value stops parsing; the keys read so far are kept.
                break;
            }
        }
        else if (startsWith(word, "startsound", 10))
            readSound(in, k.startSound, k.startVolume);
        else if (startsWith(word, "endsound", 8) || startsWith(word, "snd", 3))
            readSound(in, k.endSound, k.endVolume);
        else if (startsWith(word, "off", 3))
        {
            std::string group;
            if (readBetween(in, group, '{', '}'))
            {
                std::stringstream names(group);
                std::string name;
                while (names >> name)
                    k.receivers.push_back(name);
            }
        }
    }
    // The key under construction is always kept, so n closing words give n + 1 keys, with key 0 as
    // the starting pose.
    mKeys.push_back(k);

    mCurrent = mStart = mKeys[0];
    mIndex = 0;
    mTime = 0;
    mFraction = 0.0f;
    // A head start: walk the keys without sounds, actions or pauses. Keys of
    // zero duration use no time, so a round of them ends the walk.
    if (advance > 0 && mKeys.size() >= 2)
    {
        unsigned int zeroSteps = 0;
        // Walks keys while the head start covers them: advance 250 over key times 0, 100 and 200
        // passes keys 0 and 1 and leaves mTime at 150 into key 2.
        while (advance >= 1 && advance >= mKeys[mIndex].time && zeroSteps <= mKeys.size())
        {
            zeroSteps = mKeys[mIndex].time == 0 ? zeroSteps + 1 : 0;
            advance -= mKeys[mIndex].time;
            mIndex = nextIndex(mIndex);
        }
        mTime = advance;
    }
    return ok;
}
