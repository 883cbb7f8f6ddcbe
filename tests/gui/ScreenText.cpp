/*
 * Turns what the GUI's two child groups show into strings, so a test can compare a screen's
 * content as plain lists. shownText tries each widget type in turn with dynamic_cast and reads
 * that type's text member. selectableTexts and decorationTexts walk mSelectables and mDecorations
 * in child order through shownText, and showsDecoration searches the decorations' list.
 */
#include "ScreenText.h"

#include <algorithm>

#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/ControlInput.h"
#include "gui/GUI.h"
#include "gui/Score.h"
#include "gui/Slider.h"
#include "gui/TextInput.h"
#include "gui/TextWidget.h"

namespace
{
std::string utf8(const osgText::Text* t)
{
    // Converting to UTF-8 lets text that is not ASCII compare as an ordinary std::string.
    return t->getText().createUTF8EncodedString();
}
} // namespace

std::string shownText(osg::Node* node)
{
    // The first cast that succeeds decides the text, so a type derived from a later one in this
    // chain must be tested before it.
    if (auto* input = dynamic_cast<TextInput*>(node))
        return input->getText();
    if (auto* choice = dynamic_cast<Choice*>(node))
    {
        const int v = choice->getValue();
        // A value outside 0..getNumStrings()-1 gives an empty string instead of indexing past
        // mStrings.
        return v >= 0 && v < choice->getNumStrings() ? choice->mStrings[v] : std::string();
    }
    if (auto* slider = dynamic_cast<Slider*>(node))
        return utf8(slider->mText.get());
    if (auto* control = dynamic_cast<ControlInput*>(node))
        return utf8(control->mText.get());
    if (auto* button = dynamic_cast<Button*>(node))
        return utf8(button->mText.get());
    if (auto* label = dynamic_cast<TextWidget*>(node))
        return utf8(label->mText.get());
    // Name and score are joined by one space, giving entries such as "wild goose 1,000,000".
    if (auto* score = dynamic_cast<Score*>(node))
        return utf8(score->mNameText.get()) + " " + utf8(score->mScoreText.get());
    return "<model>";
}

std::vector<std::string> selectableTexts(GUI* gui)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < gui->mSelectables->getNumChildren(); ++i)
    {
        osg::Node* node = gui->mSelectables->getChild(i);
        const Widget* w = dynamic_cast<Widget*>(node);
        // A node that is not a Widget never gets the "(off)" suffix.
        out.push_back(shownText(node) + (w && !w->mEnabled ? " (off)" : ""));
    }
    return out;
}

std::vector<std::string> decorationTexts(GUI* gui)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < gui->mDecorations->getNumChildren(); ++i)
        out.push_back(shownText(gui->mDecorations->getChild(i)));
    return out;
}

bool showsDecoration(GUI* gui, const std::string& text)
{
    const std::vector<std::string> all = decorationTexts(gui);
    // Only a whole-text match counts; a decoration that merely contains the text does not.
    return std::find(all.begin(), all.end(), text) != all.end();
}
