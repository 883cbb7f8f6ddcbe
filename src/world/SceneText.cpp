/*
 * One text entity with two uses: a level text, read from the level file and drawn fixed and
 * outlined among the scenery, and a pop-up started by init that rises, turns with the camera's up
 * angle and removes itself when its life runs out. The constructor sets up what both share (font,
 * blending, text program) and ends with reset, which gives a life of -1; that life is what keeps
 * update from moving level texts. readSpecific applies the level-text look and its text. init
 * picks the colours and hands over to startPopUp, which overrides depth, draw order, alignment and
 * backdrop and gives a positive life.
 */
#include "world/SceneText.h"

#include <cmath>

#include <osg/StateSet>

#include "assets/Asset.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "render/TextLayers.h"

const osg::Vec4f gSTTopColor(0.9f, 0.9f, 0.9f, 1.0f);
const osg::Vec4f gSTBottomColor(0.6f, 0.6f, 0.9f, 1.0f);

// mMaxWidth starts at 0, which osgText takes as no wrapping limit; reset, called at the end,
// clears it again together with the text.
SceneText::SceneText() : mTextDrawable(new osgText::Text), mGeode(new osg::Geode), mMaxWidth(0.0f)
{
    if (gAsset && gAsset->mFont.valid())
        mTextDrawable->setFont(gAsset->mFont.get());
    mTextDrawable->setAxisAlignment(osgText::TextBase::XZ_PLANE);
    mTextDrawable->setLineSpacing(0.2f);
    mTextDrawable->setMaximumWidth(0.0f);
    // Level texts have an outline; pop-ups, drawn by the same object, not.
    TextLayers::attach(mTextDrawable.get());
    mGeode->addDrawable(mTextDrawable.get());
    osg::StateSet* ss = mGeode->getOrCreateStateSet();
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    // The glyphs are drawn by the font library's text program, not by the
    // one below: the define makes it write the glow target as ours would.
    ss->setDefine("USE_MRT");
    if (gAsset)
    {
        auto it = gAsset->mPrograms.find(Asset::PRG_TEXT_MRT);
        if (it != gAsset->mPrograms.end() && it->second.valid())
            ss->setAttributeAndModes(it->second.get(), osg::StateAttribute::ON);
    }
    addChild(mGeode.get());
    // Texts are not lit by the pooled lights.
    setCullCallback(nullptr);
    reset();
}

SceneText::~SceneText() = default;

bool SceneText::writeSpecific(std::ofstream& out)
{
    // The form readSpecific reads back: the wrap width, then the raw text, with its escapes
    // unexpanded, between braces.
    out << " " << mMaxWidth << " {" << mText << "}";
    return out.good();
}

bool SceneText::readSpecific(std::stringstream& in)
{
    // A level text: fixed in place, drawn with depth among the scenery.
    osg::StateSet* ss = mGeode->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    // Bin 10 sorts before the pop-ups' bin 35, so pop-ups are drawn after level texts.
    ss->setRenderBinDetails(10, "DepthSortedBin");
    mTextDrawable->setColorGradientMode(osgText::Text::OVERALL);
    // osgText orders the corners top-left, bottom-left, bottom-right, top-right, so the top colour
    // fills the upper edge and the bottom colour the lower one.
    mTextDrawable->setColorGradientCorners(gSTTopColor, gSTBottomColor, gSTBottomColor, gSTTopColor);
    mTextDrawable->setCharacterSize(3.5f);
    mTextDrawable->setAlignment(osgText::TextBase::LEFT_BASE_LINE);
    mTextDrawable->setBackdropType(osgText::Text::OUTLINE);
    mTextDrawable->setBackdropColor(osg::Vec4f(0.0f, 0.0f, 0.0f, 0.25f));
    mTextDrawable->setBackdropOffset(0.18f);

    float width = 0.0f;
    std::string text;
    in >> width;
    readBetween(in, text, '{', '}');
    // The look above is applied before the values are read, so a failed read leaves a styled text
    // with the empty text that reset left.
    if (in.fail())
        return false;
    mText = text;
    mMaxWidth = width;
    mTextDrawable->setMaximumWidth(width);
    processAndSetText();
    return true;
}

std::string SceneText::applyEscapes(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
    {
        const char c = raw[i];
        if (c != '\\' || i + 1 == raw.size())
        {
            out += c;
            continue;
        }
        const char next = raw[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += "    ";
        else if (next == '\\')
            out += '\\';
        // Any other escape drops both characters.
    }
    return out;
}

void SceneText::processAndSetText()
{
    // mText keeps the raw form, so writeSpecific saves the escapes as typed rather than their
    // expansion.
    mTextDrawable->setText(applyEscapes(mText));
}

void SceneText::reset()
{
    mPos.set(0.0f, 0.0f, 0.0f);
    mVel.set(0.0f, 0.0f, 0.0f);
    // A life of -1 marks a level text, which update leaves in place; startPopUp replaces it with a
    // positive life.
    mHealth = -1.0f;
    setNodeMask(MASK_SCENE_PASS);
    mText.clear();
    mMaxWidth = 0.0f;
    mTextDrawable->setMaximumWidth(0.0f);
    mTextDrawable->setText("");
}

void SceneText::update()
{
    // A life of 0 or less is a level text, which stays put.
    if (mHealth <= 0.0f)
        return;
    mPos += mVel * gFrameTime;
    mYaw = gGame ? gGame->getCameraUpAngle(mPos) : 0.0f;
    updateMatrix();
    // The life counts down in seconds; once it is 0.001 or less the game removes the text. Without
    // a game it stays, and stops moving as soon as the life is no longer above zero.
    mHealth -= gFrameTime;
    if (mHealth <= 0.001f && gGame)
        gGame->removeEntity(this);
}

void SceneText::startPopUp(const std::string& text, const osg::Vec3f& position, float size, float speed)
{
    // A pop-up floats above everything else in the view.
    osg::StateSet* ss = mGeode->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setRenderBinDetails(35, "DepthSortedBin");
    mText = text;
    // Unlike a level text, pop-up text is drawn as given, without applyEscapes.
    mTextDrawable->setText(text);
    mTextDrawable->setCharacterSize(size);
    mTextDrawable->setAlignment(osgText::TextBase::CENTER_BASE_LINE);
    mTextDrawable->setBackdropType(osgText::Text::NONE);

    mPos = position;
    mVel = getCameraUpVector() * speed;
    mYaw = gGame ? gGame->getCameraUpAngle(mPos) : 0.0f;
    // Example: a speed of 30 gives 30 * 0.1 + 2 = 5 seconds of life, rising 150 units in all.
    mHealth = std::fabs(speed * 0.1f) + 2.0f;
    updateMatrix();
}

void SceneText::init(std::string text, osg::Vec3f position, osg::Vec4f top, osg::Vec4f bottom, float size,
                     float lifetime)
{
    mTextDrawable->setColorGradientMode(osgText::Text::OVERALL);
    mTextDrawable->setColorGradientCorners(top, bottom, bottom, top);
    startPopUp(text, position, size, lifetime);
}

void SceneText::init(std::string text, osg::Vec3f position, osg::Vec4f colour, float size, float lifetime)
{
    // SOLID mode takes the single colour from setColor and ignores any gradient corners a previous
    // use left.
    mTextDrawable->setColorGradientMode(osgText::Text::SOLID);
    mTextDrawable->setColor(colour);
    startPopUp(text, position, size, lifetime);
}
