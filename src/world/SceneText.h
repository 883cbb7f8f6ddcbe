#pragma once
// A text in the play plane: level texts that stay, and pop-ups (scores,
// pickups) that rise at their speed and fade away.
#include <string>

#include <osg/Geode>
#include <osg/Vec4f>
#include <osgText/Text>

#include "core/Entity.h"

class SceneText : public Entity
{
public:
    SceneText();

    // --- Entity slots
    Asset::Id getType() override { return Asset::SCENETEXT; }
    bool writeSpecific(std::ofstream& out) override;
    bool readSpecific(std::stringstream& in) override;
    void reset() override;
    void update() override;

    // Starts a pop-up that rises at `speed` and lives |speed * 0.1| + 2 seconds.
    void init(std::string text, osg::Vec3f position, osg::Vec4f top, osg::Vec4f bottom, float size, float speed);
    void init(std::string text, osg::Vec3f position, osg::Vec4f colour, float size, float speed);

    std::string mText;
    osg::ref_ptr<osgText::Text> mTextDrawable;
    osg::ref_ptr<osg::Geode> mGeode;
    float mMaxWidth;

protected:
    ~SceneText() override;
};

// The vertical gradient of level texts.
extern const osg::Vec4f gSTTopColor;
extern const osg::Vec4f gSTBottomColor;
