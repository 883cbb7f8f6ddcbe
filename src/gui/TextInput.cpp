/*
 * Edits a short name held one byte per text cell. setText, append and backspace keep mLength cells
 * filled from the left. The cell just after them is the cursor that update blinks while the widget
 * is highlighted. init makes one cell more than the capacity, so the cursor still has a place when
 * the name is full. processEvent turns SDL key and text events into these edits and runs the
 * widget callback after each one.
 */
#include "gui/TextInput.h"

#include "assets/Asset.h"
#include "core/Globals.h"
#include "render/TextLayers.h"

namespace
{
// Spacing of the cells along x: with 16 characters, the 17 cells span 16 × 0.056 = 0.896 from the
// first centre to the last.
const float kCellWidth = 0.056f;
// One full blink cycle in seconds: the empty mark for the first half, an underscore for the
// second.
const float kBlinkPeriod = 0.6f;

// Characters a name may hold: printable ASCII except the braces that
// delimit names in saved games and the settings file.
bool isNameCharacter(unsigned char c)
{
    return c >= 32 && c <= 126 && c != '{' && c != '}';
}
} // namespace

TextInput::TextInput(int n) : mGeode(new osg::Geode)
{
    addChild(mGeode.get());
    // Because n ≤ 0 becomes 16 here, init never refuses the constructor's count.
    init(n > 0 ? n : 16);
}

const char* TextInput::emptyMark(int cell) const
{
    return cell == mCellCount - 1 ? " " : ".";
}

void TextInput::init(int n)
{
    if (n < 1)
        return;
    // Drops any earlier cells, so init can be called again to resize; the text held before is
    // lost.
    mGeode->removeDrawables(0, mGeode->getNumDrawables());
    mCells.clear();
    mCellCount = n + 1;
    mLength = 0;
    for (int i = 0; i < mCellCount; ++i)
    {
        osgText::Text* t = new osgText::Text;
        if (gAsset && gAsset->mFont.valid())
            t->setFont(gAsset->mFont.get());
        t->setAlignment(osgText::Text::CENTER_BASE_LINE);
        t->setAxisAlignment(osgText::Text::XZ_PLANE);
        t->setFontResolution(40, 40);
        t->setCharacterSize(0.08f);
        t->setColor(getCurrentColor());
        t->setBackdropType(osgText::Text::OUTLINE);
        t->setBackdropColor(gWidgetBackdropColor);
        t->setBackdropOffset(0.13f);
        TextLayers::attach(t);
        t->setText(emptyMark(i));
        mCells.push_back(t);
        mGeode->addDrawable(t);
    }
    placeCells();
}

void TextInput::placeCells()
{
    for (int i = 0; i < mCellCount; ++i)
        mCells[i]->setPosition(mPosition + osg::Vec3f(kCellWidth * i, 0.0f, 0.0f));
}

void TextInput::setPosition(const osg::Vec3f& position)
{
    mPosition = position;
    placeCells();
}

void TextInput::setText(std::string s)
{
    const int capacity = mCellCount - 1;
    mLength = static_cast<int>(s.size()) < capacity ? static_cast<int>(s.size()) : capacity;
    // Bytes past the capacity are dropped, e.g. 20 bytes into 16 cells keeps the first 16; no
    // character filter applies here, unlike typed input.
    for (int i = 0; i < mCellCount; ++i)
        mCells[i]->setText(i < mLength ? std::string(1, s[i]) : std::string(emptyMark(i)));
}

std::string TextInput::getText() const
{
    std::string s;
    for (int i = 0; i < mLength; ++i)
        s += mCells[i]->getText().createUTF8EncodedString();
    return s;
}

void TextInput::append(const char* c)
{
    if (mLength >= mCellCount - 1)
        return;
    mCells[mLength]->setText(c);
    ++mLength;
}

void TextInput::backspace()
{
    if (mLength <= 0)
        return;
    // The cell after the text may be showing the cursor.
    mCells[mLength]->setText(emptyMark(mLength));
    mCells[mLength - 1]->setText(".");
    --mLength;
}

bool TextInput::processEvent(SDL_Event& event)
{
    if (event.type == SDL_KEYDOWN)
    {
        if (event.key.keysym.sym != SDLK_BACKSPACE && event.key.keysym.sym != SDLK_DELETE)
            return false;
        backspace();
        doCallback();
        return true;
    }
    if (event.type == SDL_TEXTINPUT)
    {
        // One cell holds one byte: multi-byte characters are refused whole.
        const unsigned char c = static_cast<unsigned char>(event.text.text[0]);
        if (!isNameCharacter(c))
            return false;
        const char one[2] = {static_cast<char>(c), 0};
        // When every cell is full, append does nothing, yet the event still counts as used and the
        // callback still runs.
        append(one);
        doCallback();
        return true;
    }
    return false;
}

void TextInput::update()
{
    if (!mHighlighted)
        return;
    mBlinkTime += gFrameTime;
    // Wraps the phase, e.g. 0.55 + 0.1 = 0.65 becomes 0.05, which shows the empty mark again.
    if (mBlinkTime >= kBlinkPeriod)
        mBlinkTime -= kBlinkPeriod;
    if (mLength < mCellCount)
    {
        osgText::Text* cursor = mCells[mLength].get();
        cursor->setText(mBlinkTime < 0.5f * kBlinkPeriod ? emptyMark(mLength) : "_");
        cursor->setColor(getCurrentColor());
    }
}

void TextInput::updateAppearance()
{
    const osg::Vec4f c = getCurrentColor();
    for (auto& cell : mCells)
        cell->setColor(c);
    if (!mHighlighted)
    {
        // Resetting the phase makes the next highlight start with the blank half, and the cursor
        // cell is cleared so no underscore stays behind.
        mBlinkTime = 0.0f;
        if (mLength < mCellCount)
            mCells[mLength]->setText(emptyMark(mLength));
    }
}
