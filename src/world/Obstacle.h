#pragma once
// A scripted moving block: its key-frame script moves, turns and scales the
// model through a list of poses, with pauses, jumps, sounds and level
// actions at the keys. Level events switch it on and off or send it to a key.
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
    bool parseScript();
    // Starts a move from the current pose to key n; ignored unless n is a key.
    void goToKey(unsigned int n);
    // Whether the obstacle's matrix changed in its last update.
    bool hasMoved() const { return mMoved; }
    unsigned int getNumKeys() const { return static_cast<unsigned int>(mKeys.size()); }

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
};
