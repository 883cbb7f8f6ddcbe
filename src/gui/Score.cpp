/*
 * Builds a high-score row from four texts. The name and points of the row on show sit on the
 * current face, and a copy of the previous row sits on the outgoing face, so a turn shows the old
 * row leaving as the new one arrives. init copies the texts across before it replaces them.
 */
#include "gui/Score.h"

#include <osg/Geode>

#include "assets/Asset.h"
#include "core/utility.h"
#include "render/TextLayers.h"

namespace
{
// Names longer than this are cut so the rows stay in their column.
const size_t kMaxNameLength = 16;

osgText::Text* makeScoreText(bool name)
{
    osgText::Text* t = new osgText::Text;
    if (gAsset && gAsset->mFont.valid())
        t->setFont(gAsset->mFont.get());
    t->setFontResolution(40, 40);
    t->setCharacterSize(0.048f);
    t->setAxisAlignment(osgText::Text::XZ_PLANE);
    t->setColorGradientMode(osgText::Text::OVERALL);
    t->setColorGradientCorners(gWidgetTopColor, gWidgetBottomColor, gWidgetBottomColor, gWidgetTopColor);
    t->setBackdropType(osgText::Text::OUTLINE);
    t->setBackdropColor(gWidgetBackdropColor);
    TextLayers::attach(t);
    t->setAlignment(name ? osgText::Text::RIGHT_BASE_LINE : osgText::Text::LEFT_BASE_LINE);
    // Names end 0.016 left of the anchor and points start 0.016 right of it, leaving a gap between
    // the columns.
    t->setPosition(osg::Vec3f(name ? -0.016f : 0.016f, 0.0f, 0.0f));
    return t;
}
} // namespace

Score::Score()
    : mNameText(makeScoreText(true)),
      mScoreText(makeScoreText(false)),
      mOldNameText(makeScoreText(true)),
      mOldScoreText(makeScoreText(false))
{
    // A width of 0 puts the turning axis through the anchor itself, since faceMatrix offsets the
    // axis by half and a quarter of the width.
    mWidth = 0.0f;
    osg::Geode* current = new osg::Geode;
    current->addDrawable(mNameText.get());
    current->addDrawable(mScoreText.get());
    mCurrentTransform->addChild(current);
    osg::Geode* outgoing = new osg::Geode;
    outgoing->addDrawable(mOldNameText.get());
    outgoing->addDrawable(mOldScoreText.get());
    mOutgoingTransform->addChild(outgoing);
}

void Score::init(int score, std::string name)
{
    mOldNameText->setText(mNameText->getText());
    mOldScoreText->setText(mScoreText->getText());
    // A 20-character name keeps its first 16.
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
    mNameText->setText(name);
    mScoreText->setText(printScoreWithCommas(score));
}
