/*
 * Draws a choice as two texts and two arrow buttons. The current option hangs under the rotating
 * base's current transform and the option being left under its outgoing one. Each arrow is a
 * coloured triangle over a slightly larger dark one. The constructor makes the arrow triangles
 * with zeroed vertices, and setCharacterSize gives them their shape, so arrows and texts always
 * change size together. left and right step the index with wrap-around, let RotateWidget run the
 * turn, and set the direction in mCallbackData before doCallback; setValue and clear change the
 * value without a turn, sound or callback.
 */
#include "gui/Choice.h"

#include <osg/Geometry>

#include "assets/Asset.h"

namespace
{
// With colour mode OFF, vertex colours cannot override the material, so setting the diffuse alone
// recolours an arrow, as updateAppearance does.
osg::Material* makeArrowMaterial(const osg::Vec4f& diffuse)
{
    osg::Material* m = new osg::Material;
    m->setColorMode(osg::Material::OFF);
    m->setDiffuse(osg::Material::FRONT_AND_BACK, diffuse);
    m->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    m->setAmbient(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    m->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    return m;
}

// One triangle in a geode of its own; back triangles sit in an earlier bin
// and leave the depth buffer alone.
osg::Geode* makeTriangle(osg::Vec3Array* vertices, osg::Material* material, bool back)
{
    osg::Geometry* g = new osg::Geometry;
    // Display lists are off because setCharacterSize rewrites the vertex array in place after
    // creation, and a compiled list would keep drawing the old shape.
    g->setUseDisplayList(false);
    g->setVertexArray(vertices);
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(g);
    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->setAttributeAndModes(material, osg::StateAttribute::ON);
    // Bin 49 draws before the widgets' bin 50, so each dark back triangle lies under its coloured
    // front one.
    ss->setRenderBinDetails(back ? 49 : 50, "RenderBin");
    // When gAsset is null, the back triangle keeps the default depth state.
    if (back && gAsset)
        ss->setAttributeAndModes(gAsset->mDepthNoWrite.get(), osg::StateAttribute::ON);
    return geode;
}

osg::MatrixTransform* makeArrow(osg::Geode* back, osg::Geode* front)
{
    osg::MatrixTransform* t = new osg::MatrixTransform;
    t->addChild(back);
    t->addChild(front);
    if (gAsset)
    {
        osg::StateSet* ss = t->getOrCreateStateSet();
        ss->setAttributeAndModes(gAsset->mPrograms[Asset::PRG_SIMPLE].get(), osg::StateAttribute::ON);
        // The simple program multiplies by a texture; the arrows are plain.
        ss->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_WHITE].get(), osg::StateAttribute::ON);
    }
    return t;
}

void setTriangle(osg::Vec3Array* v, const osg::Vec3f& a, const osg::Vec3f& b, const osg::Vec3f& c)
{
    (*v)[0] = a;
    (*v)[1] = b;
    (*v)[2] = c;
    // Marks the array as changed so its new contents reach the renderer; bounds are refreshed
    // separately in setCharacterSize.
    v->dirty();
}
} // namespace

Choice::Choice()
    : mText(createText("")),
      mPreviousText(createText("")),
      mLeftArrowBackVertices(new osg::Vec3Array(3)),
      mRightArrowBackVertices(new osg::Vec3Array(3)),
      mLeftArrowVertices(new osg::Vec3Array(3)),
      mRightArrowVertices(new osg::Vec3Array(3)),
      mArrowMaterial(makeArrowMaterial(gWidgetColor)),
      mArrowBackMaterial(makeArrowMaterial(gWidgetBackdropColor))
{
    // The current and previous texts hang under separate transforms of the rotating base, so a
    // turn can show one option replacing the other.
    osg::Geode* current = new osg::Geode;
    current->addDrawable(mText.get());
    mCurrentTransform->addChild(current);
    osg::Geode* outgoing = new osg::Geode;
    outgoing->addDrawable(mPreviousText.get());
    mOutgoingTransform->addChild(outgoing);

    mLeftArrowTransform = makeArrow(makeTriangle(mLeftArrowBackVertices.get(), mArrowBackMaterial.get(), true),
                                    makeTriangle(mLeftArrowVertices.get(), mArrowMaterial.get(), false));
    mRightArrowTransform = makeArrow(makeTriangle(mRightArrowBackVertices.get(), mArrowBackMaterial.get(), true),
                                     makeTriangle(mRightArrowVertices.get(), mArrowMaterial.get(), false));
    addChild(mLeftArrowTransform.get());
    addChild(mRightArrowTransform.get());

    // Sizes the texts and shapes the arrows; without this call the arrow triangles would keep the
    // zero vertices their arrays start with.
    setCharacterSize(0.08);
    updateAppearance();
    clear();
}

void Choice::addString(std::string option)
{
    mStrings.push_back(option);
}

void Choice::clear()
{
    mStrings.clear();
    mValue = -1;
    mAngle = 0.0f;
    mText->setText("");
}

void Choice::showValue(int index)
{
    // Only a valid old value is copied to the previous text, so after clear (value -1) the
    // previous text keeps whatever it showed last.
    if (mValue >= 0 && mValue < getNumStrings())
        mPreviousText->setText(mStrings[mValue]);
    mValue = index;
    // index is not checked here; setValue and right only pass values from 0 to getNumStrings()-1.
    mText->setText(mStrings[index]);
}

void Choice::setValue(int i)
{
    if (i >= 0 && i < getNumStrings())
        showValue(i);
}

void Choice::setCharacterSize(double size)
{
    const float s = static_cast<float>(size);
    mText->setCharacterSize(s);
    mPreviousText->setCharacterSize(s);
    // Both arrows stand left of the anchor, the left-pointing one outermost,
    // each a coloured triangle on a slightly larger dark one.
    setTriangle(mLeftArrowBackVertices.get(), osg::Vec3f(-1.63f * s, 0.001f, 0.5f * s),
                osg::Vec3f(-0.859f * s, 0.001f, 0.109f * s), osg::Vec3f(-0.859f * s, 0.001f, 0.891f * s));
    // With s = 0.08, the front left arrow's tip is at x = -0.12, and its base is at x = -0.076,
    // running from z = 0.016 to 0.064; the back triangles sit 0.001 further along y.
    setTriangle(mLeftArrowVertices.get(), osg::Vec3f(-1.5f * s, 0.0f, 0.5f * s), osg::Vec3f(-0.95f * s, 0.0f, 0.2f * s),
                osg::Vec3f(-0.95f * s, 0.0f, 0.8f * s));
    // The right-pointing arrow is the mirror image, with its tip nearer the anchor and its
    // vertices in the opposite order to the left arrow's.
    setTriangle(mRightArrowBackVertices.get(), osg::Vec3f(-0.07f * s, 0.001f, 0.5f * s),
                osg::Vec3f(-0.841f * s, 0.001f, 0.891f * s), osg::Vec3f(-0.841f * s, 0.001f, 0.109f * s));
    setTriangle(mRightArrowVertices.get(), osg::Vec3f(-0.2f * s, 0.0f, 0.5f * s), osg::Vec3f(-0.75f * s, 0.0f, 0.8f * s),
                osg::Vec3f(-0.75f * s, 0.0f, 0.2f * s));
    // The geometries keep their bounds until told.
    for (osg::MatrixTransform* arrow : {mLeftArrowTransform.get(), mRightArrowTransform.get()})
        for (unsigned int i = 0; i < arrow->getNumChildren(); ++i)
            if (osg::Geode* geode = arrow->getChild(i)->asGeode())
                geode->getDrawable(0)->dirtyBound();
}

void Choice::setPosition(const osg::Vec3f& position)
{
    RotateWidget::setPosition(position);
    // The arrow vertices are fixed relative to the anchor, so only their transforms move; the base
    // call places the rest.
    mLeftArrowTransform->setMatrix(osg::Matrix::translate(position));
    mRightArrowTransform->setMatrix(osg::Matrix::translate(position));
}

void Choice::click(float x, float z)
{
    // This is a throwaway target for the step's out argument, which the click ignores.
    Widget* next = nullptr;
    // The left arrow is tested first, and a point on neither arrow does nothing.
    if (boxContains(computeNodeBox(mLeftArrowTransform.get()), x, z))
        left(next);
    else if (boxContains(computeNodeBox(mRightArrowTransform.get()), x, z))
        right(next);
}

void Choice::updateAppearance()
{
    const osg::Vec4f c = getCurrentColor();
    mText->setColor(c);
    mPreviousText->setColor(c);
    // Only the front arrows take the state colour; the back ones keep the backdrop colour they
    // were made with.
    mArrowMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, c);
}

bool Choice::right(Widget*& next)
{
    // A disabled choice still consumes the key by returning true, but does not change.
    if (!mEnabled)
        return true;
    if (mStrings.empty())
    {
        // With no options there is nothing to step to, so it plays the empty sound and still
        // consumes the input.
        playMenuSound("weapon_empty");
        return true;
    }
    RotateWidget::right(next);
    // Wraps past the end: with 3 options, value 2 steps to 0, and value -1 (nothing chosen) also
    // steps to 0.
    const int index = mValue + 1 < getNumStrings() ? mValue + 1 : 0;
    showValue(index);
    // Set before doCallback so that the callback sees the direction of this step.
    mCallbackData = reinterpret_cast<void*>(1);
    doCallback();
    return true;
}

bool Choice::left(Widget*& next)
{
    if (!mEnabled)
        return true;
    if (mStrings.empty())
    {
        playMenuSound("weapon_empty");
        return true;
    }
    RotateWidget::left(next);
    // Wraps before the start: with 3 options, value 0 or -1 both step to 2.
    const int index = mValue - 1 >= 0 && mValue - 1 < getNumStrings() ? mValue - 1 : getNumStrings() - 1;
    // This goes through setValue, which repeats the range check before showing the option.
    setValue(index);
    mCallbackData = reinterpret_cast<void*>(0);
    doCallback();
    return true;
}
