#include "player/Token.h"

std::vector<std::string> Token::mName;
std::vector<std::string> Token::mSimpleName;
osg::ref_ptr<osg::MatrixTransform> Token::mCollideXform;

Token::Token()
    : mType(0), mSize(10.0f), mScale(10.0f), mState(Permanent), mPermanent(true), mRespawns(false),
      mMaterial(new osg::Material), mFeelers(new osgUtil::IntersectorGroup)
{
    if (mSimpleName.empty())
    {
        mSimpleName = {"thermite", "lightning", "slug", "deathray", "missile", "defender", "ionstorm", "wmd",
                       "teslarazer", "tripleshot", "bounceshot", "guidedshot", "shieldpowerup", "shield",
                       "repair", "shieldmini", "repairmini", "extraship", "givep1", "givep2", "givep3", "givep4"};
        mName = {"Thermite rounds", "Lightning charge", "Exotic matter slugs", "Death ray photons",
                 "Guided missiles", "Defender Drone", "Ion Storm", "Widow Maker Drones", "Tesla Razer",
                 "Triple shot", "Bounce shot", "Guided shot", "Shield-o-matic", "Shield recharge",
                 "Ship overhaul", "Shield energy", "Ship repairs", "Extra ship", "Gave ship\nto Player 1",
                 "Gave ship\nto Player 2", "Gave ship\nto Player 3", "Gave ship\nto Player 4"};
    }
    reset();
}

Token::~Token() = default;

bool Token::writeSpecific(std::ofstream& out)
{
    out << " " << mSimpleName[mType];
    return out.good();
}

bool Token::readSpecific(std::stringstream& in)
{
    std::string word;
    if (!(in >> word))
        return false;
    int kind = 4;
    for (size_t i = 0; i < mSimpleName.size(); ++i)
        if (mSimpleName[i] == word)
            kind = static_cast<int>(i);
    setType(kind);
    return true;
}

void Token::reset()
{
    mState = Permanent;
    mPermanent = true;
    mRespawns = false;
}

void Token::update()
{
}

void Token::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void Token::updateMatrix()
{
    Entity::updateMatrix();
}

void Token::setType(int kind)
{
    if (kind < 0 || kind > 21)
        return;
    mType = kind;
    mSize = (kind == 15 || kind == 16) ? 6.0f : 10.0f;
    mScale = mSize;
}

void Token::setLife(float seconds)
{
    mHealth = seconds;
    mPermanent = false;
}

void Token::setSize(float size)
{
    mSize = mScale = size;
}

void Token::changeAsset(int step)
{
    if (step != 0)
        setType(((mType + step) % 22 + 22) % 22);
}
