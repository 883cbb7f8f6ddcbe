#include "world/Extra.h"

Extra::Extra() : mModelName("dome1")
{
    setModel("dome1");
    reset();
}

Extra::~Extra() = default;

bool Extra::writeSpecific(std::ofstream& out)
{
    out << " " << mModelName;
    return out.good();
}

bool Extra::readSpecific(std::stringstream& in)
{
    std::string name;
    if (in >> name)
        setModel(name);
    return in.good();
}

void Extra::reset()
{
    mHealth = 1.0f;
    setNodeMask(0x10400000);
}

void Extra::update()
{
}

void Extra::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void Extra::setModel(const std::string& name)
{
    mModelName = name;
}

void Extra::changeAsset(int)
{
}
