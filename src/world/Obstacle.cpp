#include "world/Obstacle.h"

#include "core/utility.h"

Obstacle::Obstacle()
    : mScale(1.0f, 1.0f, 1.0f), mAngle(0.0f), mModelName("block_01"), mBaseMatrixFlag(false), mMoved(false),
      mPaused(false), mResuming(false), mRelative(false), mIndex(0), mTime(0), mFraction(0.0f)
{
    reset();
}

Obstacle::~Obstacle() = default;

bool Obstacle::writeSpecific(std::ofstream& out)
{
    out << " " << mAngle << " " << mScale.x() << " " << mScale.y() << " " << mScale.z() << " " << mModelName
        << " {" << mScript << "}";
    return out.good();
}

bool Obstacle::readSpecific(std::stringstream& in)
{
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
    return parseScript();
}

void Obstacle::reset()
{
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
    if (mPaused)
        mResuming = true;
    mPaused = false;
}

void Obstacle::off()
{
    mPaused = true;
}

void Obstacle::toggle()
{
    if (mPaused)
        mResuming = true;
    mPaused = !mPaused;
}

void Obstacle::update()
{
    mMoved = false;
}

void Obstacle::updateMatrix()
{
    Entity::updateMatrix();
}

void Obstacle::setModel(const std::string& name)
{
    mModelName = name;
}

void Obstacle::changeAsset(int)
{
}

bool Obstacle::parseScript()
{
    return true;
}

void Obstacle::goToKey(unsigned int n)
{
    if (n >= mKeys.size())
        return;
    mStart = mCurrent;
    mIndex = n;
    mTime = 0;
    mFraction = 0.0f;
}
