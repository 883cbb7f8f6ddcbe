#pragma once
// A scripted moving block: its key-frame script moves, turns and scales the
// model through a list of poses, with pauses, jumps, sounds and level
// actions at the keys. Level events switch it on and off or send it to a key.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Matrixf>
#include <osg/Vec3f>

#include "core/Entity.h"

class SoundData;

// One key frame of an obstacle's script.
struct ObstacleKey
{
    enum Flag
    {
        EASE_IN_SCALE = 1,
        EASE_OUT_SCALE = 2,
        EASE_IN_ROTATION = 4,
        EASE_OUT_ROTATION = 8,
        EASE_IN_TRANSLATION = 16,
        EASE_OUT_TRANSLATION = 32,
        PAUSE = 64,
    };

    int flags = 0;
    int jump = -1;
    int time = 0;
    osg::Vec3f scale = osg::Vec3f(1.0f, 1.0f, 1.0f);
    // Degrees about x, about z and about y, in this stored order.
    osg::Vec3f rotation;
    osg::Vec3f translation;
    SoundData* startSound = nullptr;
    SoundData* endSound = nullptr;
    float startVolume = 1.0f;
    float endVolume = 1.0f;
    std::vector<std::string> receivers;

    bool isPause() const { return (flags & PAUSE) != 0; }
};

class Obstacle : public Entity
{
public:
    Obstacle();

    // --- Entity slots
    Asset::Id getType() override { return Asset::OBSTACLE; }
    bool writeSpecific(std::ofstream& out) override;
    bool readSpecific(std::stringstream& in) override;
    void reset() override;
    void on() override;
    void off() override;
    void toggle() override;
    void update() override;
    void updateMatrix() override;

    void setModel(const std::string& name);
    void changeAsset(int forward);
    // Builds the keys from mScript; false when a part of it was bad (the
    // rest is still used, and every error is logged).
    bool parseScript();
    // Starts a move from the current pose to key n; ignored unless n is a key.
    void goToKey(unsigned int n);
    // Whether the obstacle's matrix changed in its last update.
    bool hasMoved() const { return mMoved; }
    unsigned int getNumKeys() const { return static_cast<unsigned int>(mKeys.size()); }

    // The matrix of a pose: scale, turns about x, z and y, translation, then
    // the base matrix when the script asked for one.
    osg::Matrixf poseMatrix(const osg::Vec3f& scale, const osg::Vec3f& rotation,
                            const osg::Vec3f& translation) const;
    // The eased pose between mStart and the key at mIndex at mFraction,
    // written into mCurrent and onto the node.
    void updateMatrixWithKeys();

    osg::Matrixf mBaseMatrix;
    osg::Vec3f mScale;
    float mAngle;
    std::string mModelName;
    std::string mScript;
    bool mBaseMatrixFlag;
    bool mMoved;
    bool mPaused;
    bool mResuming;
    bool mRelative;
    std::vector<ObstacleKey> mKeys;
    ObstacleKey mCurrent;
    ObstacleKey mStart;
    unsigned int mIndex;
    int mTime;
    float mFraction;

protected:
    ~Obstacle() override;

private:
    // Script reading helpers; each logs its own errors.
    bool readTime(std::stringstream& in, int& time);
    bool readTriple(std::stringstream& in, const std::string& name, const osg::Vec3f& original, osg::Vec3f& v,
                    bool& absolute);
    void readSound(std::stringstream& in, SoundData*& sound, float& volume);
    void playSound(SoundData* sound, float volume);
    // The next key after `index`: one past it, wrapping to 1 (key 0 plays
    // once), then following that key's jump when it names a key.
    unsigned int nextIndex(unsigned int index) const;
};
