#pragma once
// Scenery placed by a level that can be shot to pieces: a model that
// flashes when hit and explodes, pushing and hurting what is near.
#include <string>

#include "core/Entity.h"

class Extra : public Entity
{
public:
    Extra();

    // --- Entity slots
    Asset::Id getType() override { return Asset::EXTRA; }
    bool writeSpecific(std::ofstream& out) override;
    bool readSpecific(std::stringstream& in) override;
    void reset() override;
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 2.0f; }

    void setModel(const std::string& name);
    void changeAsset(int step);

    std::string mModelName;

protected:
    ~Extra() override;
};
