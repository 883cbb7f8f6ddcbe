// The editing widgets: slider ranges, keys and drags; text input limits;
// binding labels and their blink.
#include "GuiTestSupport.h"

#include <cmath>

#include "gui/ControlInput.h"
#include "gui/Slider.h"
#include "gui/TextInput.h"
#include "input/Board.h"

namespace
{
// Fixture that points the global gCallbackLog at this test's own mLog, so the tests can read call
// counts and values from mLog.
class EditWidgetsTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // Installed only after the base set-up, and removed in TearDown before the base tear-down,
        // so the pointer never outlives mLog.
        gCallbackLog = &mLog;
    }
    void TearDown() override
    {
        gCallbackLog = nullptr;
        MenuTest::TearDown();
    }
    CallbackLog mLog;
};

std::string textOf(osgText::Text* t)
{
    return t->getText().createUTF8EncodedString();
}

// Joins every cell's text in order; the expectations show one extra space cell after the character
// cells, e.g. sixteen dots and a space when empty.
std::string cells(const TextInput& input)
{
    std::string s;
    for (const auto& cell : input.mCells)
        s += cell->getText().createUTF8EncodedString();
    return s;
}

// The knob's translation along x, which the tests treat as the knob's left edge.
float knobX(const Slider& s)
{
    return static_cast<float>(s.mKnobTransform->getMatrix().getTrans().x());
}
} // namespace

TEST_F(EditWidgetsTest, SliderValuesStayInRangeAndShowByMode)
{
    osg::ref_ptr<Slider> s = new Slider;
    const osg::Vec3f p(-0.2f, 0.0f, 0.3f);
    s->setPosition(p);
    s->setValue(150);
    EXPECT_EQ(100, s->getValue());
    // 150 is clamped to 100, and the knob then sits mLength minus 0.6 knob sizes past the start;
    // that distance is the knob's travel.
    EXPECT_NEAR(p.x() + s->mLength - 0.6f * s->mKnobSize, knobX(*s), 1e-6f);
    s->setValue(-3);
    // -3 is clamped to 0, which puts the knob back at the slider's start.
    EXPECT_EQ(0, s->getValue());
    EXPECT_NEAR(p.x(), knobX(*s), 1e-6f);

    s->setValue(80);
    // The default mode shows a percentage.
    EXPECT_EQ("80%", textOf(s->mText.get()));
    s->mDisplayMode = Slider::DISPLAY_SCALED;
    s->mDisplayFactor = 0.1f;
    s->setValue(25);
    // The scaled mode multiplies by mDisplayFactor: 25 times 0.1 shows "2.5".
    EXPECT_EQ("2.5", textOf(s->mText.get()));
    s->mDisplayMode = Slider::DISPLAY_INTEGER;
    s->setValue(25);
    EXPECT_EQ("25", textOf(s->mText.get()));
    s->mDisplayMode = 9;
    s->setValue(25);
    // An unknown mode shows no text at all.
    EXPECT_EQ("", textOf(s->mText.get()));

    // A range of one value: the knob rests at the start, nothing divides by zero.
    s->setRange(7, 7);
    EXPECT_EQ(7, s->getValue());
    EXPECT_TRUE(std::isfinite(knobX(*s)));
    EXPECT_NEAR(p.x(), knobX(*s), 1e-6f);
    // A drag on a one-value range still yields 7.
    s->setOriginPosition(0.0f, 0.0f);
    s->offset(0.3f, 0.0f);
    EXPECT_EQ(7, s->getValue());
}

TEST_F(EditWidgetsTest, SliderKeysCallBackEvenAtTheEndsButNotWhenDisabled)
{
    osg::ref_ptr<Slider> s = new Slider;
    s->mCallback = countingCallback;
    s->setRange(5, 100);
    Widget* next = nullptr;
    // Left at the minimum leaves 5 unchanged but still calls back, which gives the first of the
    // four values 5, 100, 100, 5.
    EXPECT_TRUE(s->left(next));
    EXPECT_EQ(5, s->getValue());
    EXPECT_EQ(1, mLog.calls);
    EXPECT_TRUE(s->end());
    EXPECT_TRUE(s->right(next));
    EXPECT_EQ(100, s->getValue());
    EXPECT_TRUE(s->home());
    EXPECT_EQ((std::vector<int>{5, 100, 100, 5}), mLog.valuesSeen);

    // Disabled: the value still moves, but nobody is told.
    s->mEnabled = false;
    EXPECT_TRUE(s->right(next));
    // The value moves from 5 to 6, but the call count stays at 4.
    EXPECT_EQ(6, s->getValue());
    EXPECT_EQ(4, mLog.calls);
}

TEST_F(EditWidgetsTest, SliderDragsFromTheKnobAndTruncatesTowardZero)
{
    osg::ref_ptr<Slider> s = new Slider;
    s->mCallback = countingCallback;
    s->setPosition(osg::Vec3f(0.0f, 0.0f, 0.0f));
    s->setValue(50);
    const float travel = s->mLength - 0.6f * s->mKnobSize;
    // The grab point is 0.3 knob sizes right of the knob's left edge, at half the knob's height.
    const float knob = knobX(*s) + 0.3f * s->mKnobSize;
    const float mid = 0.5f * s->mKnobSize;
    EXPECT_TRUE(s->grab(knob, mid));
    // One knob width further right is off the knob, so grab fails.
    EXPECT_FALSE(s->grab(knob + s->mKnobSize, mid));
    EXPECT_TRUE(s->intersect(0.01f + 0.3f * s->mKnobSize, mid));
    EXPECT_FALSE(s->intersect(-0.05f, mid));

    s->setOriginPosition(knob, mid);
    // Offsets are measured from the origin, not added up: 0.105 of the travel is 10.5 of 100
    // steps, truncated to 10, so 50 becomes 60.
    s->offset(travel * 0.105f, 0.0f);  // 10.5 steps
    EXPECT_EQ(60, s->getValue());
    // -10.5 steps truncate to -10, so the value is 40; the vertical offset of 0.3 is ignored.
    s->offset(-travel * 0.105f, 0.3f);
    EXPECT_EQ(40, s->getValue());
    s->offset(travel * 3.0f, 0.0f);    // far past the end
    EXPECT_EQ(100, s->getValue());
    s->offset(-1e30f, 0.0f);
    EXPECT_EQ(0, s->getValue());
    // Each of the four drags changed the value and called back once.
    EXPECT_EQ(4, mLog.calls);

    s->mEnabled = false;
    // A disabled slider ignores drags entirely, unlike its keys.
    s->offset(travel * 0.5f, 0.0f);
    EXPECT_EQ(0, s->getValue());
    EXPECT_EQ(4, mLog.calls);
}

TEST_F(EditWidgetsTest, TextInputTakesPrintableCharactersUpToItsCapacity)
{
    osg::ref_ptr<TextInput> input = new TextInput(0);
    input->mCallback = countingCallback;
    // A capacity argument of 0 still gives 16 cells.
    EXPECT_EQ(16, input->getCapacity());
    EXPECT_EQ("................ ", cells(*input));

    for (const char* c : {"P", "i", "l", "o", "t"})
    {
        SDL_Event e = textEvent(c);
        // Each accepted character calls back once: five letters, five calls.
        EXPECT_TRUE(input->processEvent(e));
    }
    EXPECT_EQ("Pilot", input->getText());
    EXPECT_EQ(5, mLog.calls);

    // Braces would break the braced names of the saved files; accented and
    // other multi-byte text cannot sit in one cell.
    for (const char* refused : {"{", "}", "\xc3\xa9", "\t"})
    {
        SDL_Event e = textEvent(refused);
        EXPECT_FALSE(input->processEvent(e));
    }
    SDL_Event other = keyEvent(SDLK_a);
    // A key that is not text is not taken.
    EXPECT_FALSE(input->processEvent(other));
    EXPECT_EQ("Pilot", input->getText());

    // Only 11 of these 12 fit: 5 plus 11 fills all 16 cells.
    for (int i = 0; i < 12; ++i)
    {
        SDL_Event e = textEvent("x");
        input->processEvent(e);
    }
    EXPECT_EQ("Pilotxxxxxxxxxxx", input->getText());
    EXPECT_EQ(16u, input->getText().size());

    SDL_Event back = keyEvent(SDLK_BACKSPACE);
    SDL_Event del = keyEvent(SDLK_DELETE);
    // Backspace and Delete each remove the last character, 16 to 14, and the freed cells show dots
    // again.
    EXPECT_TRUE(input->processEvent(back));
    EXPECT_TRUE(input->processEvent(del));
    EXPECT_EQ("Pilotxxxxxxxxx", input->getText());
    EXPECT_EQ("Pilotxxxxxxxxx.. ", cells(*input));

    input->setText("");
    // Backspace on empty text is still taken and changes nothing.
    EXPECT_TRUE(input->processEvent(back));
    EXPECT_EQ("", input->getText());
    EXPECT_EQ("................ ", cells(*input));
}

TEST_F(EditWidgetsTest, TextInputKeepsItsCursorCellFreeAndBlinksOnlyWhenSelected)
{
    osg::ref_ptr<TextInput> input = new TextInput(16);
    // Twenty letters are cut to the 16-cell capacity.
    input->setText("abcdefghijklmnopqrst");
    EXPECT_EQ("abcdefghijklmnop", input->getText());
    EXPECT_EQ("abcdefghijklmnop ", cells(*input));
    input->setText("Ann");

    gFrameTime = 0.2f;
    // Without the highlight, time passing leaves the free cells as plain dots.
    input->update();
    input->update();
    EXPECT_EQ("Ann............. ", cells(*input));

    input->setHighlight(true);
    gFrameTime = 0.25f;
    std::string seen;
    // Cell 3 is the first free cell. At 0.25 s steps the times are 0.25, 0.5, 0.75 and 1.0, which
    // fall 0.25, 0.5, 0.15 and 0.4 into a 0.6 s cycle.
    for (int i = 0; i < 4; ++i)
    {
        input->update();
        seen += textOf(input->mCells[3].get());
    }
    // 0.3 s the empty mark, 0.3 s the cursor.
    EXPECT_EQ("._._", seen);
    input->setHighlight(false);
    // Dropping the highlight restores the dot and resets the blink time to zero.
    EXPECT_EQ(".", textOf(input->mCells[3].get()));
    EXPECT_EQ(0.0f, input->mBlinkTime);
}

TEST_F(EditWidgetsTest, BindingLabelsBlinkWhileWaitingAndComeBack)
{
    Board board;
    osg::ref_ptr<ControlInput> input = new ControlInput;
    // An unbound label shows "___".
    EXPECT_EQ("___", textOf(input->mText.get()));
    input->mDevice = &board;
    input->mType = Board::KEY;
    input->setValue(SDLK_SPACE, -1);
    // With a Board device set, the key code is shown by its name.
    EXPECT_EQ("Space", textOf(input->mText.get()));
    input->setValue(-1, -1);
    EXPECT_EQ("___", textOf(input->mText.get()));
    input->setValue(SDLK_SPACE, -1);

    input->waitForInput();
    gFrameTime = 0.125f;
    std::string seen;
    // At 0.125 s steps, phases within the 0.6 s cycle of 0.125, 0.25, 0.375, 0.5, 0.025, 0.15,
    // 0.275 and 0.4 give "--##---#".
    for (int i = 0; i < 8; ++i)
    {
        input->update();
        seen += textOf(input->mText.get()).empty() ? '-' : '#';
    }
    // 0.3 s empty, 0.3 s "___", again and again.
    EXPECT_EQ("--##---#", seen);
    // While waiting the label uses the highlight colour; stopping restores both the bound name and
    // the normal colour.
    EXPECT_EQ(gWidgetHighlightColor, input->mText->getColor());
    input->stopWaitingForInput();
    EXPECT_EQ("Space", textOf(input->mText.get()));
    EXPECT_EQ(gWidgetColor, input->mText->getColor());
    EXPECT_EQ("widget_click", input->getCallbackSound());

    // A short label is still one and a half characters wide and one tall.
    input->setCharacterSize(0.1);
    // Clearing the binding first, then setting a one-character label, checks the minimum label
    // box: at least 1.5 sizes wide and one size tall.
    input->setValue(-1, -1);
    input->mText->setText(".");
    const osg::BoundingBox box = input->mText->getBoundingBox();
    EXPECT_GE(box.xMax() - box.xMin(), 0.15f - 1e-6f);
    EXPECT_GE(box.zMax() - box.zMin(), 0.1f - 1e-6f);
}
