#include "world/SceneText.h"

#include <cmath>

#include "core/utility.h"

const osg::Vec4f gSTTopColor(0.9f, 0.9f, 0.9f, 1.0f);
const osg::Vec4f gSTBottomColor(0.6f, 0.6f, 0.9f, 1.0f);

SceneText::SceneText() : mTextDrawable(new osgText::Text), mGeode(new osg::Geode), mMaxWidth(0.0f)
{
    mGeode->addDrawable(mTextDrawable.get());
    addChild(mGeode.get());
    reset();
}

SceneText::~SceneText() = default;

bool SceneText::writeSpecific(std::ofstream& out)
{
    out << " " << mMaxWidth << " {" << mText << "}";
    return out.good();
}

bool SceneText::readSpecific(std::stringstream& in)
{
    float width = 0.0f;
    std::string text;
    in >> width;
    readBetween(in, text, '{', '}');
    if (in.fail())
        return false;
    mText = text;
    mMaxWidth = width;
    return true;
}

void SceneText::reset()
{
    mPos.set(0.0f, 0.0f, 0.0f);
    mVel.set(0.0f, 0.0f, 0.0f);
    mHealth = -1.0f;
    setNodeMask(MASK_SCENE_PASS);
    mText.clear();
    mMaxWidth = 0.0f;
}

void SceneText::update()
{
}

void SceneText::init(std::string text, osg::Vec3f position, osg::Vec4f, osg::Vec4f, float, float speed)
{
    mText = text;
    mPos = position;
    mVel.set(0.0f, 0.0f, speed);
    mHealth = std::fabs(speed * 0.1f) + 2.0f;
    updateMatrix();
}

void SceneText::init(std::string text, osg::Vec3f position, osg::Vec4f colour, float size, float speed)
{
    init(text, position, colour, colour, size, speed);
}
