// Outlined texts keep their glyphs whole: each text is drawn with its
// outline and again without, and no pixel of a glyph's body may be darker
// with the outline. A glyph's outline that covered the letter beside it
// turned parts of that letter near-black.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "assets/Asset.h"
#include "core/Game.h"
#include "gui/TextWidget.h"
#include "render/GeneralView.h"
#include "render/RenderTestSupport.h"
#include "render/UberView.h"
#include "world/SceneText.h"

namespace
{
// The text's pixels are those that differ from the frame drawn without it;
// its glyph bodies those at least 75% as bright as its brightest, drawn
// without the outline. Each body pixel must keep 90% of its brightness
// with the outline.
void expectBodiesKept(const Image& empty, const Image& plain, const Image& outlined, const std::string& what)
{
    float brightest = 0.0f;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (std::abs(plain.luminance(x, y) - empty.luminance(x, y)) > 8.0f)
                brightest = std::max(brightest, plain.luminance(x, y));
    int body = 0, worstX = 0, worstY = 0;
    float worst = 1.0f;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
        {
            const float l = plain.luminance(x, y);
            if (l < 0.75f * brightest || std::abs(l - empty.luminance(x, y)) <= 8.0f)
                continue;
            ++body;
            const float kept = outlined.luminance(x, y) / l;
            if (kept < worst)
            {
                worst = kept;
                worstX = x;
                worstY = y;
            }
        }
    EXPECT_GT(brightest, 100.0f) << what << ": the text was not drawn";
    EXPECT_GT(body, 200) << what << ": too few body pixels";
    if (worst < 0.9f)
        ADD_FAILURE() << what << ": a body pixel at " << worstX << ", " << worstY << " keeps " << worst
                      << " of its brightness with the outline";
}

// Draws the frame three times: without the text, with it plain, with its
// outline; `show` adds (true) or removes (false) the text. A plain text is
// blended by its alpha: blended as premultiplied colour, as the scene and
// the HUD blend, it would show every pixel it touches at full colour.
void checkBodies(const std::function<void(bool)>& show, osgText::Text* text, const std::function<Image()>& draw,
                 const std::string& what)
{
    const osgText::Text::BackdropType outline = text->getBackdropType();
    ASSERT_EQ(outline, osgText::Text::OUTLINE);
    show(false);
    const Image empty = draw();
    show(true);
    text->setBackdropType(osgText::Text::NONE);
    text->getOrCreateStateSet()->setAttribute(gAsset->mBlendFunc.get());
    const Image plain = draw();
    text->getOrCreateStateSet()->removeAttribute(gAsset->mBlendFunc.get());
    text->setBackdropType(outline);
    const Image outlined = draw();
    saveScreenshot(plain, what + "-plain");
    saveScreenshot(outlined, what + "-outlined");
    expectBodiesKept(empty, plain, outlined, what);
}
} // namespace

TEST(TextLayers, LevelTextGlyphsStayWholeUnderTheirNeighboursOutlines)
{
    QV_REQUIRE_RENDER();
    prepareGame(1, osg::Vec3f(0, 0, 0));
    // A level text as the level file sets it up, seen from the play camera.
    osg::ref_ptr<SceneText> text = new SceneText;
    std::stringstream line(" {sign} -30 0 4 0 0 0 {Land gently beside a pilot\\nto take him aboard.}");
    ASSERT_TRUE(text->read(line));
    osg::Group* root = gGame->getSceneRoot();
    auto show = [&](bool on) { on ? (void)root->addChild(text.get()) : (void)root->removeChild(text.get()); };
    // The camera half a second into a level, as where the fault was seen;
    // the same for each of the three pictures.
    auto draw = [] {
        gGame->mUberView[0]->resetViewDepth();
        for (int i = 0; i < 28; ++i)
            gGame->mUberView[0]->update(osg::Vec3f(0, 0, 0));
        for (int i = 0; i < 2; ++i)
            drawGameFrame(osg::Vec3f(0, 0, 0));
        return grabWindow();
    };
    checkBodies(show, text->mTextDrawable.get(), draw, "level-text");
    root->removeChild(text.get());
}

TEST(TextLayers, MenuTextGlyphsStayWholeUnderTheirNeighboursOutlines)
{
    QV_REQUIRE_RENDER();
    // A label drawn as the menus draw it: the menu plane 2 units before the
    // eye, without lighting or depth.
    GeneralView view;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::StateSet* ss = root->getOrCreateStateSet();
    ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setAttributeAndModes(gAsset->mPrograms[Asset::PRG_NONE].get(), osg::StateAttribute::ON);
    ss->setAttributeAndModes(gAsset->mMaterial.get(), osg::StateAttribute::ON);
    view.setSceneData(root.get());
    view.setViewport(0, 0, RenderEnv::kWidth, RenderEnv::kHeight);
    const double aspect = double(RenderEnv::kWidth) / RenderEnv::kHeight;
    view.setProjectionMatrix(osg::Matrixf::frustum(-0.05 * aspect, 0.05 * aspect, -0.05, 0.05, 0.1, 503));
    view.setViewMatrix(osg::Matrixf::translate(0, 2, 0) * osg::Matrixf::rotate(-osg::PI_2, osg::Vec3f(1, 0, 0)));

    osg::ref_ptr<TextWidget> label = new TextWidget("Land gently beside a pilot");
    label->setPosition(osg::Vec3f(-0.6f, 0.0f, 0.0f));
    auto show = [&](bool on) { on ? (void)root->addChild(label.get()) : (void)root->removeChild(label.get()); };
    auto draw = [&] {
        view.cullAndDraw(false);
        return grabWindow();
    };
    checkBodies(show, label->mText.get(), draw, "menu-text");
}
