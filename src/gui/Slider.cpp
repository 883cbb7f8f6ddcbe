/*
 * Draws a slider: a track outline, a knob quad moved by its own transform, and a value label to
 * the right, all laid out from the position, length and knob size. setValue clamps the value,
 * moves the knob and rewrites the label. reshape rebuilds the geometry and ends in setValue, and
 * setCharacterSize, setWidth and setPosition each end in reshape. Steps and drags change the value
 * and then run the callback, which setValue alone never does.
 */
#include "gui/Slider.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <osg/Geometry>
#include <osg/LineWidth>
#include <osg/Point>

#include "assets/Asset.h"

Slider::Slider()
    : mTrackGeode(new osg::Geode),
      mTextGeode(new osg::Geode),
      mText(createText("")),
      mTrackVertices(new osg::Vec3Array(4)),
      mKnobVertices(new osg::Vec3Array(4)),
      mMaterial(new osg::Material),
      mKnobTransform(new osg::MatrixTransform)
{
    // With colour mode off, the diffuse colour that updateAppearance sets colours both the track
    // and the knob.
    mMaterial->setColorMode(osg::Material::OFF);
    mMaterial->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    mMaterial->setAmbient(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    mMaterial->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    osg::StateSet* ss = getOrCreateStateSet();
    ss->setAttributeAndModes(new osg::LineWidth(2.0f), osg::StateAttribute::ON);
    ss->setAttributeAndModes(new osg::Point(2.0f), osg::StateAttribute::ON);
    ss->setAttributeAndModes(mMaterial.get(), osg::StateAttribute::ON);

    // The track: a thin rectangle drawn as outline and corner points.
    osg::Geometry* track = new osg::Geometry;
    // Display lists are off because reshape edits these vertex arrays in place.
    track->setUseDisplayList(false);
    track->setVertexArray(mTrackVertices.get());
    track->addPrimitiveSet(new osg::DrawArrays(GL_LINE_LOOP, 0, 4));
    track->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 4));
    mTrackGeode->addDrawable(track);

    osg::Geometry* knob = new osg::Geometry;
    knob->setUseDisplayList(false);
    knob->setVertexArray(mKnobVertices.get());
    // The order matches the knob corners in strip order: bottom left, bottom right, top left, top
    // right.
    osg::Vec2Array* texCoords = new osg::Vec2Array;
    texCoords->push_back(osg::Vec2f(0.0f, 0.0f));
    texCoords->push_back(osg::Vec2f(1.0f, 0.0f));
    texCoords->push_back(osg::Vec2f(0.0f, 1.0f));
    texCoords->push_back(osg::Vec2f(1.0f, 1.0f));
    knob->setTexCoordArray(0, texCoords);
    knob->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));
    osg::Geode* knobGeode = new osg::Geode;
    knobGeode->addDrawable(knob);
    mKnobTransform->addChild(knobGeode);

    if (gAsset)
    {
        osg::Program* simple = gAsset->mPrograms[Asset::PRG_SIMPLE].get();
        osg::StateSet* trackState = mTrackGeode->getOrCreateStateSet();
        trackState->setAttributeAndModes(simple, osg::StateAttribute::ON);
        // The simple program multiplies by a texture; the track is plain.
        trackState->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_WHITE].get(), osg::StateAttribute::ON);
        osg::StateSet* knobState = knobGeode->getOrCreateStateSet();
        knobState->setAttributeAndModes(simple, osg::StateAttribute::ON);
        knobState->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_SLIDER_HANDLE].get(),
                                               osg::StateAttribute::ON);
    }

    mTextGeode->addDrawable(mText.get());
    addChild(mTrackGeode.get());
    addChild(mKnobTransform.get());
    addChild(mTextGeode.get());

    // The text exists by now, so reshape can place it. The knob size comes before the colour and
    // the first value.
    setCharacterSize(0.08);
    updateAppearance();
    setValue(0);
}

float Slider::getKnobFraction() const
{
    // A range of one value has nowhere to move the knob to.
    if (mMax <= mMin)
        return 0.0f;
    // Example: a range of 0 to 100 at a value of 25 gives 0.25.
    return static_cast<float>(mValue - mMin) / static_cast<float>(mMax - mMin);
}

void Slider::setValue(int v)
{
    // Clamp to the minimum last, so a reversed range still gives one value.
    if (v > mMax)
        v = mMax;
    if (v < mMin)
        v = mMin;
    mValue = v;

    // The knob's left edge travels from the position to the length less one knob width, 0.6 k.
    // With length 1 and k 0.064, half range puts it 0.4808 in.
    const float k = mKnobSize;
    mKnobTransform->setMatrix(osg::Matrix::translate(
        mPosition + osg::Vec3f(getKnobFraction() * (mLength - 0.6f * k), 0.0f, 0.0f)));

    std::string text;
    switch (mDisplayMode)
    {
    case DISPLAY_INTEGER:
        text = std::to_string(mValue);
        break;
    case DISPLAY_SCALED:
    {
        char buffer[64];
        // The value times mDisplayFactor with one decimal: 25 with a factor of 0.1 shows 2.5.
        std::snprintf(buffer, sizeof(buffer), "%.1f", static_cast<double>(mValue * mDisplayFactor));
        text = buffer;
        break;
    }
    case DISPLAY_PERCENT:
        text = std::to_string(mValue) + "%";
        break;
    // Any other mode clears the label.
    default:
        break;
    }
    mText->setText(text);
}

void Slider::reshape()
{
    // The track is inset 0.3 k at each end, so its ends meet the knob's centre at the extremes,
    // and it spans the middle third of the knob's height.
    const osg::Vec3f p = mPosition;
    const float k = mKnobSize, L = mLength;
    (*mTrackVertices)[0] = p + osg::Vec3f(0.3f * k, 0.0f, k / 3.0f);
    (*mTrackVertices)[1] = p + osg::Vec3f(L - 0.3f * k, 0.0f, k / 3.0f);
    (*mTrackVertices)[2] = p + osg::Vec3f(L - 0.3f * k, 0.0f, 2.0f * k / 3.0f);
    (*mTrackVertices)[3] = p + osg::Vec3f(0.3f * k, 0.0f, 2.0f * k / 3.0f);
    mTrackVertices->dirty();
    mTrackGeode->getDrawable(0)->dirtyBound();

    (*mKnobVertices)[0] = osg::Vec3f(0.0f, 0.0f, 0.0f);
    (*mKnobVertices)[1] = osg::Vec3f(0.6f * k, 0.0f, 0.0f);
    (*mKnobVertices)[2] = osg::Vec3f(0.0f, 0.0f, k);
    (*mKnobVertices)[3] = osg::Vec3f(0.6f * k, 0.0f, k);
    mKnobVertices->dirty();
    mKnobTransform->getChild(0)->asGeode()->getDrawable(0)->dirtyBound();

    // The label starts half a knob past the track's end.
    mText->setPosition(p + osg::Vec3f(L + 0.5f * k, 0.0f, 0.0f));
    setValue(mValue);
}

void Slider::setCharacterSize(double size)
{
    mText->setCharacterSize(static_cast<float>(size));
    // The knob is 0.8 of the character size, so the default 0.08 gives 0.064.
    mKnobSize = 0.8f * static_cast<float>(size);
    reshape();
}

void Slider::setWidth(double length)
{
    mLength = static_cast<float>(length);
    reshape();
}

void Slider::setRange(int min, int max)
{
    mMin = min;
    mMax = max;
    // Re-clamps the present value into the new range without running the callback.
    setValue(mValue);
}

void Slider::setPosition(const osg::Vec3f& position)
{
    mPosition = position;
    reshape();
}

void Slider::updateAppearance()
{
    const osg::Vec4f c = getCurrentColor();
    mText->setColor(c);
    mMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, c);
}

bool Slider::intersect(float x, float z)
{
    return boxContains(mTrackGeode->getBoundingBox(), x, z);
}

bool Slider::grab(float x, float z)
{
    return boxContains(computeNodeBox(mKnobTransform.get()), x, z);
}

void Slider::setOriginPosition(float, float)
{
    // The value at the start of a drag, so each offset is measured from it rather than added up
    // event by event.
    mOriginValue = mValue;
}

void Slider::offset(float dx, float)
{
    if (!mEnabled)
        return;
    const double travel = mLength - 0.6 * mKnobSize;
    const double range = static_cast<double>(mMax) - mMin;
    // A track no longer than its knob cannot be dragged along.
    if (travel <= 0.0 || !std::isfinite(dx))
        return;
    // Far drags are limited before the conversion to int; setValue clamps.
    double delta = std::trunc(range * dx / travel);
    if (delta > range)
        delta = range;
    if (delta < -range)
        delta = -range;
    setValue(mOriginValue + static_cast<int>(delta));
    doCallback();
}

bool Slider::left(Widget*&)
{
    // At either end setValue holds the value, and the callback still runs.
    setValue(mValue - 1);
    doCallback();
    return true;
}

bool Slider::right(Widget*&)
{
    setValue(mValue + 1);
    doCallback();
    return true;
}

bool Slider::home()
{
    // Jumps to the minimum, and end jumps to the maximum; both then run the callback.
    setValue(mMin);
    doCallback();
    return true;
}

bool Slider::end()
{
    setValue(mMax);
    doCallback();
    return true;
}
