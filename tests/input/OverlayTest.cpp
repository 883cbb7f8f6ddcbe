/*
 * Checks the controls overlay that Board and Stick build. rowsOf rebuilds the overlay and reads
 * each text drawable of its geode back as a Row. The tests compare the text, the depth on z, the x
 * position, the colour and the alignment of those rows. They show which header a controller gets
 * for its bound axes, how labels and key names are coloured, and how an unbound action drops its
 * row while the gaps between groups stay.
 */
#include "input/Board.h"
#include "input/Stick.h"

#include <gtest/gtest.h>
#include <osgText/Text>

#include <string>
#include <vector>

namespace
{
// One text drawable as it was read back, so tests can compare it with plain values.
struct Row
{
    std::string text;
    osg::Vec3f position;
    osg::Vec4f colour;
    osgText::Text::AlignmentType alignment;
};

// Rebuilds the overlay on every call, so binding changes made between calls show up. Drawables
// that are not osgText::Text are skipped.
std::vector<Row> rowsOf(InputDevice& device)
{
    device.buildControlsOverlay();
    std::vector<Row> rows;
    osg::Geode* geode = device.getControlsOverlayGeode();
    for (unsigned i = 0; i < geode->getNumDrawables(); ++i)
    {
        const osgText::Text* t = dynamic_cast<osgText::Text*>(geode->getDrawable(i));
        if (t)
            rows.push_back({t->getText().createUTF8EncodedString(), t->getPosition(), t->getColor(),
                            t->getAlignment()});
    }
    return rows;
}

// Returns the first row with exactly this text, or nullptr. The pointer is only valid while the
// vector lives.
const Row* find(const std::vector<Row>& rows, const std::string& text)
{
    for (const Row& r : rows)
        if (r.text == text)
            return &r;
    return nullptr;
}

// Bound key names are drawn in the bright colour; labels and the joining "or" are drawn in the
// dull one.
const osg::Vec4f kBright(0.5f, 1.0f, 1.0f, 1.0f);
const osg::Vec4f kDull(0.0f, 0.75f, 0.75f, 1.0f);
} // namespace

TEST(ControlsOverlay, KeyboardRowsWithSecondBindings)
{
    Board b;
    const std::vector<Row> rows = rowsOf(b);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].text, "Move mouse left and right to rotate");
    // The header sits at z 0, and the first action row is one step lower at -0.064.
    EXPECT_FLOAT_EQ(rows[0].position.z(), 0.0f);
    // Thrust forward: label, Up, "or", left mouse button on one row.
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[1].text, "Thrust forward");
    EXPECT_EQ(rows[1].alignment, osgText::Text::RIGHT_BASE_LINE);
    EXPECT_EQ(rows[1].colour, kDull);
    EXPECT_EQ(rows[2].text, "Up");
    EXPECT_EQ(rows[2].colour, kBright);
    EXPECT_EQ(rows[3].text, "or");
    EXPECT_EQ(rows[3].colour, kDull);
    EXPECT_EQ(rows[4].text, "left mbutton");
    for (int i = 1; i <= 4; ++i)
        EXPECT_FLOAT_EQ(rows[i].position.z(), -0.064f);
    // The second binding continues the row further to the right, at x 0.42.
    EXPECT_FLOAT_EQ(rows[4].position.x(), 0.42f);
    // The digit row and the footer.
    const Row* digits = find(rows, "1 2 3 4 5 6 7 8 9 0");
    ASSERT_NE(digits, nullptr);
    EXPECT_FLOAT_EQ(digits->position.x(), 0.28f);
    ASSERT_NE(find(rows, "Customize controls in the Controls Menu"), nullptr);
    // Rebuilding replaces the drawables instead of adding to them.
    EXPECT_EQ(rowsOf(b).size(), rows.size());
}

TEST(ControlsOverlay, ControllerHeaderFollowsTheAxes)
{
    Stick s("pad", nullptr, nullptr, 2, 0, 1, 12);
    // An axis of -1 counts as unbound. With both axes unbound there is no header, but the first
    // row still starts at -0.064.
    s.mAxis[Stick::THRUST].axis = -1;
    s.mAxis[Stick::ROTATION].axis = -1;
    std::vector<Row> rows = rowsOf(s);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].text, "Thrust forward");
    EXPECT_FLOAT_EQ(rows[0].position.z(), -0.064f);

    // The header wording depends on which axes are bound: rotation alone, both, or thrust alone.
    s.mAxis[Stick::ROTATION].axis = 0;
    EXPECT_EQ(rowsOf(s)[0].text, "Move stick to rotate");
    s.mAxis[Stick::THRUST].axis = 1;
    EXPECT_EQ(rowsOf(s)[0].text, "Move stick to thrust and rotate");
    s.mAxis[Stick::ROTATION].axis = -1;
    EXPECT_EQ(rowsOf(s)[0].text, "Move stick to thrust");
}

TEST(ControlsOverlay, UnboundPrimaryDropsTheRowButKeepsTheGaps)
{
    Stick s("pad", nullptr, nullptr, 2, 0, 1, 12);
    const std::vector<Row> before = rowsOf(s);
    const float fireZ = find(before, "Fire main weapon")->position.z();
    // Shield is the last row before a group gap.
    s.mInputs[InputDevice::SHIELD].primary.clear();
    s.mInputs[InputDevice::SHIELD].secondary.set(Stick::BUTTON, 11, -1); // a secondary alone shows nothing
    const std::vector<Row> after = rowsOf(s);
    EXPECT_EQ(find(after, "Shield"), nullptr);
    EXPECT_EQ(find(after, "button 12"), nullptr);
    // The rows below move up by exactly one row height, 0.04, so z grows by that amount.
    EXPECT_FLOAT_EQ(find(after, "Fire main weapon")->position.z(), fireZ + 0.04f);
    // Plain joysticks have no bindings for rotate left and right; the gap
    // after them stays: thrust backward to shield is one row plus one gap.
    const float down = find(before, "Thrust backward")->position.z();
    const float shield = find(before, "Shield")->position.z();
    // The two rows between them are gone but the group gap stays, so the distance is 0.04 + 0.024
    // = 0.064.
    EXPECT_NEAR(down - shield, 0.04f + 0.024f, 1e-6);
}
