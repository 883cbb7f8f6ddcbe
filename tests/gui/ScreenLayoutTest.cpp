// The menu screens as the player sees them, measured with the game's own
// font: no two widgets of a screen cover each other, and everything stands
// inside the view of windows of 4:3, 5:4 and 16:9.
#include "ScreensTestSupport.h"

#include <fstream>
#include <sstream>

#include <osg/ComputeBoundsVisitor>
#include <osgText/Font>

#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/Slider.h"
#include "support/TestPaths.h"

namespace
{
struct Placed
{
    std::string text;
    osg::BoundingBox box;
};

class ScreenLayoutTest : public ScreensTest
{
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        mOldFont = gAsset->mFont;
        gAsset->mFont = osgText::readRefFontFile(buildDataDir() + "/Quellvane.ttf");
        ASSERT_TRUE(gAsset->mFont.valid()) << "no font in " << buildDataDir();
    }
    void TearDown() override
    {
        gAsset->mFont = mOldFont;
        ScreensTest::TearDown();
    }

    // The menu plane's box of a node as drawn. A choice is measured over
    // every option it can turn to, since any of them may be shown.
    osg::BoundingBox drawnBox(osg::Node* node)
    {
        auto measure = [node]() {
            osg::ComputeBoundsVisitor visitor;
            node->accept(visitor);
            return visitor.getBoundingBox();
        };
        Choice* choice = dynamic_cast<Choice*>(node);
        if (!choice || choice->getNumStrings() < 2)
            return measure();
        const int shown = choice->getValue();
        osg::BoundingBox all;
        for (int i = 0; i < choice->getNumStrings(); ++i)
        {
            choice->setValue(i);
            all.expandBy(measure());
        }
        choice->setValue(shown);
        return all;
    }

    // Boxes in the menu plane of everything the top screen shows.
    std::vector<Placed> placed()
    {
        std::vector<Placed> all;
        for (osg::Group* group : {mGUI->mSelectables.get(), mGUI->mDecorations.get()})
            for (unsigned int i = 0; i < group->getNumChildren(); ++i)
            {
                osg::Node* node = group->getChild(i);
                const osg::BoundingBox box = drawnBox(node);
                // The title model stands above the menus in its own depth;
                // the tests' stand-in box would only get in the way.
                const std::string text = shownText(node);
                if (box.valid() && text != "<model>")
                    all.push_back({text, box});
            }
        return all;
    }

    // Checks the top screen in windows of 4:3, 5:4 and 16:9. Fails for every
    // pair of widgets whose boxes overlap by more than a sliver and for
    // anything outside the view. Lines set one text size apart, as the
    // widescreen screen's two defaults buttons are, touch with their
    // outlines: about 0.005 of overlap that no player sees.
    void expectClearLayout(const std::string& screen)
    {
        const int sizes[3][2] = {{1024, 768}, {1280, 1024}, {1920, 1080}};
        for (const auto& size : sizes)
        {
            mGUI->setViewport(0, 0, size[0], size[1]);
            expectClearLayoutInView(screen + " at " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
        }
        mGUI->setViewport(0, 0, 1024, 768);
    }

    void expectClearLayoutInView(const std::string& screen)
    {
        const float kSliver = 0.006f;
        const std::vector<Placed> all = placed();
        ASSERT_FALSE(all.empty()) << screen;
        for (size_t a = 0; a < all.size(); ++a)
        {
            const osg::BoundingBox& p = all[a].box;
            // The corner texts' outlines may graze the edge by a hair.
            const float left = mGUI->mViewBounds[0] - 0.001f, right = mGUI->mViewBounds[1] + 0.001f;
            const float bottom = mGUI->mViewBounds[2] - 0.001f, top = mGUI->mViewBounds[3] + 0.001f;
            EXPECT_TRUE(p.xMin() >= left && p.xMax() <= right && p.zMin() >= bottom && p.zMax() <= top)
                << screen << ": \"" << all[a].text << "\" leaves the view (x " << p.xMin() << ".." << p.xMax()
                << ", z " << p.zMin() << ".." << p.zMax() << ")";
            for (size_t b = a + 1; b < all.size(); ++b)
            {
                const osg::BoundingBox& q = all[b].box;
                const bool overlap = p.xMin() < q.xMax() - kSliver && q.xMin() < p.xMax() - kSliver &&
                                     p.zMin() < q.zMax() - kSliver && q.zMin() < p.zMax() - kSliver;
                EXPECT_FALSE(overlap) << screen << ": \"" << all[a].text << "\" covers \"" << all[b].text << "\" (x "
                                      << p.xMin() << ".." << p.xMax() << ", z " << p.zMin() << ".." << p.zMax()
                                      << " against x " << q.xMin() << ".." << q.xMax() << ", z " << q.zMin()
                                      << ".." << q.zMax() << ")";
            }
        }
    }

    osg::ref_ptr<osgText::Font> mOldFont;
};

const char* kSave = "name {Bartholomew Kn}\ndate 2015 12 24 0 5\nlevel 0 {l1.qvl}\nnumplayers 2\ndifficulty 3\n";
} // namespace

// The menu buttons' column and the high-score rows sit close together; the
// default table's names must clear "Change saved game slot".
TEST_F(ScreenLayoutTest, MainMenuStandsApartFromTheHighScores)
{
    startGUI();
    open(GUI::SCREEN_MAIN_MENU);
    expectClearLayout("main menu");
    mDir.write("savegame0.dat", kSave);
    open(GUI::SCREEN_MAIN_MENU);
    expectClearLayout("main menu with a saved game");
}

TEST_F(ScreenLayoutTest, SlotsAndNewGameStandApart)
{
    mDir.write("savegame3.dat", kSave);
    startGUI();
    mGUI->selectSlot(3);
    open(GUI::SCREEN_SLOTS);
    expectClearLayout("slots");
    open(GUI::SCREEN_NEW_GAME);
    expectClearLayout("new game");
}

TEST_F(ScreenLayoutTest, SettingScreensStandApart)
{
    startGUI();
    open(GUI::SCREEN_SETTINGS);
    expectClearLayout("settings");
    mGUI->pushScreen(GUI::SCREEN_WIDESCREEN);
    expectClearLayout("widescreen");
    mGUI->mHUDSlider->setValue(300);
    expectClearLayout("widescreen at 300");
    open(GUI::SCREEN_STATISTICS);
    expectClearLayout("statistics");
}

TEST_F(ScreenLayoutTest, ControlsAndBindingEditorsStandApart)
{
    attach("Pad A", true);
    startGUI();
    open(GUI::SCREEN_CONTROLS);
    expectClearLayout("controls");
    mGUI->mConfigureButtons[0]->doCallback();
    ASSERT_EQ(GUI::SCREEN_KEYBOARD, mGUI->getTopScreen());
    expectClearLayout("keyboard");
    open(GUI::SCREEN_CONTROLS);
    mGUI->mConfigureButtons[1]->doCallback();
    ASSERT_EQ(GUI::SCREEN_CONTROLLER, mGUI->getTopScreen());
    expectClearLayout("controller");
    // Back on the settings screen the shared defaults button is full size again.
    open(GUI::SCREEN_SETTINGS);
    EXPECT_FLOAT_EQ(0.08f, mGUI->mDefaultsButton1->mText->getCharacterHeight());
}
