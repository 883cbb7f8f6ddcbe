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

    // Starts a pop-up; the caller adds it to the game. The last value sets
    // both how fast it rises along the camera's up direction (units per
    // second; negative sinks) and its life, |lifetime| / 10 + 2 seconds, so
    // livelier texts rise faster and stay longer.
    void init(std::string text, osg::Vec3f position, osg::Vec4f top, osg::Vec4f bottom, float size,
              float lifetime);
    void init(std::string text, osg::Vec3f position, osg::Vec4f colour, float size, float lifetime);

    // The drawn form of a level text: backslash-n a line break, backslash-t
    // four blanks, two backslashes one; any other escape is dropped whole.
    static std::string applyEscapes(const std::string& raw);
    void processAndSetText();

    std::string mText;
    osg::ref_ptr<osgText::Text> mTextDrawable;
    osg::ref_ptr<osg::Geode> mGeode;
    float mMaxWidth;

protected:
    ~SceneText() override;

private:
    void startPopUp(const std::string& text, const osg::Vec3f& position, float size, float speed);
};

// The vertical gradient of level texts.
extern const osg::Vec4f gSTTopColor;
extern const osg::Vec4f gSTBottomColor;
