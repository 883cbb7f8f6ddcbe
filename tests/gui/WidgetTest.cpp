// The widget base, buttons, labels, the turning widgets and the shade box.
#include "GuiTestSupport.h"

#include <osg/Geometry>

#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/Score.h"
#include "gui/ShadeBox.h"
#include "gui/TextWidget.h"

namespace
{
// Fixture that points the global callback log at its own log, so the counting callback can record
// its calls, data, values and sounds.
class WidgetTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        gCallbackLog = &mLog;
    }
    void TearDown() override
    {
        // Cleared before the log itself is destroyed.
        gCallbackLog = nullptr;
        MenuTest::TearDown();
    }
    CallbackLog mLog;
};

// A geode holding one flat quad of the menu plane.
osg::Geode* quad(float left, float right, float bottom, float top)
{
    // Corners run bottom-left, bottom-right, top-right, top-left in x and z, with y at 0. The
    // geode is returned with no reference held; adding it to a group keeps it alive.
    osg::Geometry* g = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    v->push_back(osg::Vec3f(left, 0.0f, bottom));
    v->push_back(osg::Vec3f(right, 0.0f, bottom));
    v->push_back(osg::Vec3f(right, 0.0f, top));
    v->push_back(osg::Vec3f(left, 0.0f, top));
    g->setVertexArray(v);
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(g);
    return geode;
}

std::string textOf(osgText::Text* t)
{
    // The text as UTF-8, for comparing with plain strings.
    return t->getText().createUTF8EncodedString();
}

osg::Vec3f translationOf(osg::MatrixTransform* t)
{
    return t->getMatrix().getTrans();
}
} // namespace

TEST_F(WidgetTest, ACallbackRunsOnlyWhenEnabledAndSetAndAfterItsSound)
{
    osg::ref_ptr<Button> button = new Button("Go");
    // No callback is set, so nothing plays.
    button->doCallback();
    EXPECT_TRUE(takeSounds().empty());

    button->mCallback = countingCallback;
    button->mCallbackData = &mLog;
    button->mEnabled = false;
    // A disabled button neither calls back nor plays a sound.
    button->click(0.0f, 0.0f);
    EXPECT_EQ(0, mLog.calls);
    EXPECT_TRUE(takeSounds().empty());

    button->mEnabled = true;
    button->click(0.0f, 0.0f);
    ASSERT_EQ(1, mLog.calls);
    // One sound had already been taken when the callback ran, so the click plays before the
    // callback.
    EXPECT_EQ(1u, mLog.soundsBefore);
    // The callback receives mCallbackData unchanged.
    EXPECT_EQ(&mLog, mLog.data[0]);
    EXPECT_EQ("widget_click", lastSound().name);
    EXPECT_EQ(kMenuVolume, lastSound().volume);

    // A plain widget has no sound of its own.
    takeSounds();
    // A plain widget still runs its callback, but plays no sound.
    osg::ref_ptr<Widget> plain = new Widget;
    plain->mCallback = countingCallback;
    plain->doCallback();
    EXPECT_EQ(2, mLog.calls);
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(WidgetTest, HighlightAddsTheGlowBitAndButtonsFollowTheirState)
{
    osg::ref_ptr<Button> button = new Button("Go");
    // Highlight adds 0x20000000 to the mask: 0x10000000 becomes 0x30000000, and removing the
    // highlight takes it back.
    EXPECT_EQ(0x10000000u, button->getNodeMask());
    EXPECT_EQ(gWidgetColor, button->mText->getColor());

    button->setHighlight(true);
    EXPECT_EQ(0x30000000u, button->getNodeMask());
    EXPECT_EQ(gWidgetHighlightColor, button->mText->getColor());
    button->setHighlight(false);
    EXPECT_EQ(0x10000000u, button->getNodeMask());
    EXPECT_EQ(gWidgetColor, button->mText->getColor());

    // Disabled wins over highlighted.
    button->mEnabled = false;
    // A disabled button still gains the mask bit, but its text takes the inactive colour.
    button->setHighlight(true);
    EXPECT_EQ(0x30000000u, button->getNodeMask());
    EXPECT_EQ(gWidgetInactiveColor, button->mText->getColor());
    button->setHighlight(false);
    EXPECT_EQ(gWidgetInactiveColor, button->mText->getColor());

    // Labels keep their gradient whatever the state.
    osg::ref_ptr<TextWidget> label = new TextWidget("Label");
    // Neither highlight nor disabling changes a label's gradient; only setColor turns it into one
    // solid colour.
    label->setHighlight(true);
    label->mEnabled = false;
    label->updateAppearance();
    EXPECT_EQ(osgText::Text::OVERALL, label->mText->getColorGradientMode());
    EXPECT_EQ(gWidgetTopColor, label->mText->getColorGradientTopLeft());
    EXPECT_EQ(gWidgetBottomColor, label->mText->getColorGradientBottomRight());
    label->setColor(osg::Vec4f(1, 0, 0, 1));
    EXPECT_EQ(osgText::Text::SOLID, label->mText->getColorGradientMode());
}

TEST_F(WidgetTest, BoundsIncludeTheirEdgesAndLeaveHiddenChildrenOut)
{
    osg::ref_ptr<Widget> w = new Widget;
    w->addChild(quad(-0.5f, 0.5f, -0.25f, 0.25f));
    osg::Geode* hidden = quad(2.0f, 3.0f, 2.0f, 3.0f);
    hidden->setNodeMask(0);
    w->addChild(hidden);

    // Both edges count as inside, while 0.5001 lies outside. The hidden child at 2 to 3 is left
    // out of the bounds.
    EXPECT_TRUE(w->intersect(0.5f, 0.25f));
    EXPECT_TRUE(w->intersect(-0.5f, -0.25f));
    EXPECT_FALSE(w->intersect(0.5001f, 0.0f));
    EXPECT_FALSE(w->intersect(2.5f, 2.5f));
    // Height is 0.25 - (-0.25) = 0.5, and the centre sits at x 0.
    EXPECT_NEAR(0.5f, w->getHeight(), 1e-6f);
    EXPECT_NEAR(0.0f, w->getCenter().x(), 1e-6f);
    // Hiding the widget itself does not hide it from its own questions.
    w->setNodeMask(0);
    EXPECT_TRUE(w->intersect(0.0f, 0.0f));

    osg::ref_ptr<Button> button = new Button("Press");
    button->setPosition(osg::Vec3f(0.3f, 0.0f, -0.2f));
    const osg::Vec3f c = button->getCenter();
    // The text runs right from the given position, so the centre lies right of x 0.3, and the
    // height must exceed 0.03.
    EXPECT_TRUE(button->intersect(c.x(), c.z()));
    EXPECT_GT(c.x(), 0.3f);
    EXPECT_GT(button->getHeight(), 0.03f);
}

TEST_F(WidgetTest, DirectionKeysHandBackTheLinks)
{
    osg::ref_ptr<Widget> w = new Widget, other = new Widget;
    Widget* next = other.get();
    // Each direction returns false and hands back its link, or nullptr where no link is set. The
    // value that next held before does not survive.
    EXPECT_FALSE(w->up(next));
    EXPECT_EQ(nullptr, next);
    w->mUp = other.get();
    w->mRight = other.get();
    EXPECT_FALSE(w->up(next));
    EXPECT_EQ(other.get(), next);
    EXPECT_FALSE(w->down(next));
    EXPECT_EQ(nullptr, next);
    EXPECT_FALSE(w->right(next));
    EXPECT_EQ(other.get(), next);
    EXPECT_FALSE(w->home());
    EXPECT_FALSE(w->end());
    EXPECT_FALSE(w->grab(0.0f, 0.0f));
}

TEST_F(WidgetTest, ShadeBoxCoversItsContentsOrHides)
{
    osg::ref_ptr<ShadeBox> box = new ShadeBox;
    // The corners follow the same order as quad(): bottom-left first, top-left last.
    box->set(-1.0f, 1.0f, -0.5f, 0.5f);
    const osg::Vec3Array& v = *box->mVertices;
    EXPECT_EQ(osg::Vec3f(-1, 0, -0.5f), v[0]);
    EXPECT_EQ(osg::Vec3f(1, 0, -0.5f), v[1]);
    EXPECT_EQ(osg::Vec3f(1, 0, 0.5f), v[2]);
    EXPECT_EQ(osg::Vec3f(-1, 0, 0.5f), v[3]);
    EXPECT_NEAR(2.0f, box->getBoundingBox().xMax() - box->getBoundingBox().xMin(), 1e-6f);

    // Nothing to cover: hidden, the corners kept.
    osg::ref_ptr<osg::Group> group = new osg::Group;
    // An empty group hides the box and keeps the old corners; a group holding only hidden children
    // is treated the same way.
    box->set(group.get());
    EXPECT_EQ(0u, box->getNodeMask());
    EXPECT_EQ(osg::Vec3f(-1, 0, -0.5f), v[0]);
    osg::Geode* hidden = quad(0, 1, 0, 1);
    hidden->setNodeMask(0);
    group->addChild(hidden);
    box->setNodeMask(1);
    box->set(group.get());
    EXPECT_EQ(0u, box->getNodeMask());

    // Covering leaves the mask alone: the GUI shows it.
    group->addChild(quad(0.2f, 0.4f, -0.3f, 0.1f));
    // The box is expected to extend 0.1 past each side of the visible quad, 0.2 to 0.4 by -0.3 to
    // 0.1, giving 0.1 to 0.5 by -0.4 to 0.2. The mask stays at 0.
    box->set(group.get());
    EXPECT_EQ(0u, box->getNodeMask());
    EXPECT_NEAR(0.1f, v[0].x(), 1e-6f);
    EXPECT_NEAR(-0.4f, v[0].z(), 1e-6f);
    EXPECT_NEAR(0.5f, v[2].x(), 1e-6f);
    EXPECT_NEAR(0.2f, v[2].z(), 1e-6f);
}

TEST_F(WidgetTest, ChoiceStepsWrapAndTellTheDirection)
{
    osg::ref_ptr<Choice> c = new Choice;
    c->mCallback = countingCallback;
    for (const char* s : {"a", "b", "c"})
        c->addString(s);
    Widget* next = nullptr;

    // The value starts at -1, so four right steps give 0, 1, 2 and then wrap to 0.
    EXPECT_TRUE(c->right(next));  // from no value to the first
    EXPECT_TRUE(c->right(next));
    EXPECT_TRUE(c->right(next));
    EXPECT_TRUE(c->right(next));  // past the last to the first
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), mLog.valuesSeen);
    EXPECT_TRUE(c->left(next));   // before the first to the last
    EXPECT_EQ(2, c->getValue());
    EXPECT_EQ("c", textOf(c->mText.get()));
    // mPreviousText holds the option shown before the last step.
    EXPECT_EQ("a", textOf(c->mPreviousText.get()));
    ASSERT_EQ(5u, mLog.data.size());
    // The callback data gives the direction: 1 for the right step and 0 for the left one.
    EXPECT_EQ(reinterpret_cast<void*>(1), mLog.data[3]);
    EXPECT_EQ(reinterpret_cast<void*>(0), mLog.data[4]);
    // The turn has a sound of its own; the callback adds none.
    EXPECT_EQ((std::vector<std::string>{"widget_flip_right", "widget_flip_right", "widget_flip_right",
                                        "widget_flip_right", "widget_flip_left"}),
              takeSounds());

    // Left from no value goes to the last option as well.
    c->clear();
    for (const char* s : {"x", "y"})
        c->addString(s);
    // With two options, left from -1 lands on 1 and leaves next untouched.
    c->left(next);
    EXPECT_EQ(1, c->getValue());
    EXPECT_EQ(nullptr, next);
}

TEST_F(WidgetTest, AnEmptyOrDisabledChoiceRefusesItsStep)
{
    osg::ref_ptr<Choice> c = new Choice;
    c->mCallback = countingCallback;
    Widget* next = nullptr;
    // An empty choice still takes the step but only plays the empty sound; it does not call back
    // and does not change its value.
    EXPECT_TRUE(c->right(next));
    EXPECT_TRUE(c->left(next));
    EXPECT_EQ((std::vector<std::string>{"weapon_empty", "weapon_empty"}), takeSounds());
    EXPECT_EQ(0, mLog.calls);
    EXPECT_EQ(-1, c->getValue());

    c->addString("only");
    c->setValue(0);
    c->mEnabled = false;
    c->updateAppearance();
    // A disabled choice takes the step without sound or callback, and a click on it does nothing
    // either.
    EXPECT_TRUE(c->right(next));
    c->click(c->mPosition.x() - 0.1f, c->mPosition.z() + 0.04f);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(0, mLog.calls);
    EXPECT_EQ(gWidgetInactiveColor, c->mText->getColor());

    // Out-of-range values change nothing and do not turn.
    c->mEnabled = true;
    // With one option, 1 is out of range and -1 is refused too, so the value stays 0 with no turn
    // and no sound.
    c->setValue(1);
    c->setValue(-1);
    EXPECT_EQ(0, c->getValue());
    EXPECT_EQ(0.0f, c->mAngle);
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(WidgetTest, ChoiceArrowsStepAndItsTextDoesNot)
{
    osg::ref_ptr<Choice> c = new Choice;
    for (const char* s : {"a", "b", "c"})
        c->addString(s);
    c->setValue(1);
    // Both arrows lie left of the position: the outer one at 1.2 s (x 0.104) and the inner one at
    // 0.4 s (x 0.168). The text lies to the right.
    const float s = 0.08f;
    const osg::Vec3f p(0.2f, 0.0f, 0.1f);
    c->setPosition(p);
    c->click(p.x() - 1.2f * s, p.z() + 0.5f * s);  // the outer, left-pointing arrow
    EXPECT_EQ(0, c->getValue());
    c->click(p.x() - 0.4f * s, p.z() + 0.5f * s);  // the inner, right-pointing one
    EXPECT_EQ(1, c->getValue());
    c->click(p.x() + 0.05f, p.z() + 0.5f * s);     // the option text
    EXPECT_EQ(1, c->getValue());
}

TEST_F(WidgetTest, AFlipComesToRestInThreeTenthSecondFrames)
{
    osg::ref_ptr<Choice> c = new Choice;
    for (const char* s : {"a", "b"})
        c->addString(s);
    const osg::Vec3f p(0.3f, 0.0f, -0.1f);
    c->setPosition(p);
    Widget* next = nullptr;
    // Stepping from -1 to 0 starts a turn and shows the outgoing face.
    c->right(next);
    EXPECT_NE(0u, c->mOutgoingTransform->getNodeMask());
    // Each update advances by 0.1 seconds: two updates still leave an angle, and the third ends at
    // rest.
    gFrameTime = 0.1f;
    for (int i = 0; i < 2; ++i)
    {
        c->update();
        EXPECT_NE(0.0f, c->mAngle);
        // The faces turn about the prism's axis, which stays put.
        const float r = 0.5f * c->mWidth, sAxis = 0.25f * c->mWidth;
        // The point (r, sAxis, 0) must map to the position plus (r, sAxis) in every frame, which
        // keeps the turning axis fixed.
        const osg::Vec3f axis = osg::Vec3f(r, sAxis, 0.0f) * c->mCurrentTransform->getMatrix();
        EXPECT_NEAR(p.x() + r, axis.x(), 1e-5f);
        EXPECT_NEAR(p.y() + sAxis, axis.y(), 1e-5f);
    }
    c->update();
    // At rest the outgoing face is hidden, and the current face is back at the position with no
    // rotation.
    EXPECT_EQ(0.0f, c->mAngle);
    EXPECT_EQ(0u, c->mOutgoingTransform->getNodeMask());
    EXPECT_TRUE((translationOf(c->mCurrentTransform.get()) - p).length() < 1e-5f);
    EXPECT_TRUE(c->mCurrentTransform->getMatrix().getRotate().zeroRotation());
}

TEST_F(WidgetTest, ScoreRowsCutLongNamesAndGroupDigits)
{
    osg::ref_ptr<Score> row = new Score;
    // Width is 0 until init.
    EXPECT_EQ(0.0f, row->mWidth);
    row->init(1234567, "abcdefghijklmnopqrst");
    // A 20-character name is cut to its first 16.
    EXPECT_EQ("abcdefghijklmnop", textOf(row->mNameText.get()));
    EXPECT_EQ("1,234,567", textOf(row->mScoreText.get()));
    Widget* next = nullptr;
    // The left step plays its flip sound. The following init then keeps the earlier texts on the
    // old face, and a negative score is grouped as -5,000.
    row->left(next);
    row->init(-5000, "Ann");
    EXPECT_EQ("-5,000", textOf(row->mScoreText.get()));
    EXPECT_EQ("1,234,567", textOf(row->mOldScoreText.get()));
    EXPECT_EQ("abcdefghijklmnop", textOf(row->mOldNameText.get()));
    EXPECT_EQ("widget_flip_left", lastSound().name);
}
