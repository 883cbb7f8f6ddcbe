// Scene texts: level texts with their escapes and fixed place, and pop-ups
// that rise or sink and remove themselves after their life.
#include "world/ObjectsTestSupport.h"
#include "world/SceneText.h"

namespace
{
// Returns the text the drawable shows, as UTF-8, after escapes have been applied.
std::string drawn(SceneText* t)
{
    return t->mTextDrawable->getText().createUTF8EncodedString();
}

// Takes a pooled SceneText from the Supplier and reads one level line into it: a braced name, six
// numbers, then optional braced text. The first three numbers are the position and the sixth is
// the maximum width. ok reports whether the stream is still good.
osg::ref_ptr<SceneText> readText(const std::string& line, bool* ok = nullptr)
{
    osg::ref_ptr<SceneText> t = static_cast<SceneText*>(Supplier::instance()->get(Asset::SCENETEXT));
    std::stringstream in(line);
    t->read(in);
    if (ok)
        *ok = !in.fail();
    return t;
}
} // namespace

TEST_F(ObjectsTest, SceneTextEscapesBecomeBreaksTabsAndBackslashes)
{
    EXPECT_EQ("one\ntwo", SceneText::applyEscapes("one\\ntwo"));
    EXPECT_EQ("a    b", SceneText::applyEscapes("a\\tb"));
    EXPECT_EQ("a\\b", SceneText::applyEscapes("a\\\\b"));
    // An unknown escape drops both the backslash and the letter after it, while a lone trailing
    // backslash is kept as it is.
    EXPECT_EQ("ab", SceneText::applyEscapes("a\\qb"));
    EXPECT_EQ("ab\\", SceneText::applyEscapes("ab\\"));

    osg::ref_ptr<SceneText> t = readText(" {sign} 10 0 5 0 0 0 {Fly\\nsafe}");
    EXPECT_EQ("Fly\nsafe", drawn(t.get()));
    EXPECT_EQ("Fly\\nsafe", t->mText);  // the raw text is what a level file keeps
    EXPECT_FLOAT_EQ(0.0f, t->mTextDrawable->getMaximumWidth());
    EXPECT_FLOAT_EQ(3.5f, t->mTextDrawable->getCharacterHeight());
    EXPECT_EQ(osgText::TextBase::LEFT_BASE_LINE, t->mTextDrawable->getAlignment());
    EXPECT_EQ(osgText::Text::OUTLINE, t->mTextDrawable->getBackdropType());
    EXPECT_EQ(10, t->mGeode->getStateSet()->getBinNumber());
}

TEST_F(ObjectsTest, SceneTextLevelLinesWithoutWidthOrText)
{
    bool ok = false;
    osg::ref_ptr<SceneText> t = readText(" {sign} 0 0 0 0 0 25 {A long line}", &ok);
    EXPECT_FLOAT_EQ(25.0f, t->mTextDrawable->getMaximumWidth());
    EXPECT_EQ("A long line", drawn(t.get()));

    // A width that cannot be read leaves the pooled text as it was.
    std::stringstream bad(" {sign} 0 0 0 0 0 wide {Other}");
    // A non-numeric width makes readSpecific fail, and the pooled object keeps the text from its
    // previous read.
    EXPECT_FALSE(t->readSpecific(bad));
    EXPECT_EQ("A long line", drawn(t.get()));

    // No braced text: an empty text.
    t = readText(" {sign} 0 0 0 0 0 0");
    EXPECT_EQ("", drawn(t.get()));
}

TEST_F(ObjectsTest, SceneTextLevelTextsStayForever)
{
    osg::ref_ptr<SceneText> t = readText(" {sign} 3 0 4 0 0 0 {Here}");
    gGame->addEntity(t.get());
    // After 600 frames a level text is still in play, with health -1, and has not moved from its
    // read position.
    frames(600);
    EXPECT_TRUE(t->isInPlay());
    EXPECT_FLOAT_EQ(-1.0f, t->mHealth);
    EXPECT_EQ(osg::Vec3f(3, 0, 4), t->mPos);
}

TEST_F(ObjectsTest, SceneTextPopUpsRiseAndLiveByTheirLifetimeValue)
{
    const struct
    {
        float value;
        float life;
    } cases[] = {{6.0f, 2.6f}, {9.0f, 2.9f}, {-6.0f, 2.6f}};
    for (const auto& c : cases)
    {
        osg::ref_ptr<SceneText> t = static_cast<SceneText*>(Supplier::instance()->get(Asset::SCENETEXT));
        t->init("2X", osg::Vec3f(10, 0, 20), osg::Vec4f(1, 1, 1, 0.8f), osg::Vec4f(1, 1, 1, 0.4f), 5.0f, c.value);
        EXPECT_FLOAT_EQ(c.life, t->mHealth);
        EXPECT_EQ("2X", drawn(t.get()));
        EXPECT_FLOAT_EQ(5.0f, t->mTextDrawable->getCharacterHeight());
        EXPECT_EQ(osgText::TextBase::CENTER_BASE_LINE, t->mTextDrawable->getAlignment());
        EXPECT_EQ(35, t->mGeode->getStateSet()->getBinNumber());
        gGame->addEntity(t.get());
        setFrameRate(10.0f);
        // At 10 frames per second, a life of 2.6 gives 25 frames, one short of its end. Two more
        // frames pass it, and the pop-up leaves play.
        const int before = static_cast<int>(c.life * 10.0f) - 1;
        frames(before);
        EXPECT_TRUE(t->isInPlay()) << c.value;
        // Up the camera's up direction, which is +z in planar gravity.
        EXPECT_NEAR(20.0f + c.value * before * 0.1f, t->mPos.z(), 1e-3f);
        EXPECT_FLOAT_EQ(10.0f, t->mPos.x());
        frames(2);
        EXPECT_FALSE(t->isInPlay()) << c.value;
        frames(1);
    }
}

TEST_F(ObjectsTest, SceneTextTakenAgainForALevelGetsTheLevelLook)
{
    osg::ref_ptr<SceneText> t = static_cast<SceneText*>(Supplier::instance()->get(Asset::SCENETEXT));
    // The five-argument init, with a single colour, gives a solid colour mode. Reset followed by a
    // level read must restore the level gradient, bin 10 and health -1.
    t->init("Ridiculous", osg::Vec3f(), osg::Vec4f(1, 0, 0, 1), 4.0f, 3.0f);
    EXPECT_EQ(osgText::Text::SOLID, t->mTextDrawable->getColorGradientMode());
    std::stringstream in(" {s} 0 0 0 0 0 0 {Sign}");
    t->reset();
    ASSERT_TRUE(t->read(in));
    EXPECT_EQ(osgText::Text::OVERALL, t->mTextDrawable->getColorGradientMode());
    EXPECT_EQ(gSTTopColor, t->mTextDrawable->getColorGradientTopLeft());
    EXPECT_EQ(gSTBottomColor, t->mTextDrawable->getColorGradientBottomRight());
    EXPECT_EQ(10, t->mGeode->getStateSet()->getBinNumber());
    EXPECT_FLOAT_EQ(-1.0f, t->mHealth);
}
