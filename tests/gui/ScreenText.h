#pragma once
// What a menu screen shows, as text: one entry per widget in the order the
// GUI holds them, so a screen's content reads as a list in a test.
#include <string>
#include <vector>

#include <osg/Node>

class GUI;

// The text a widget shows: a button's or label's text, a choice's current
// option, a slider's value text, a binding's name, a typed name; "<model>"
// for anything else.
std::string shownText(osg::Node* node);
// The selectable widgets in selection order, "(off)" after a disabled one.
std::vector<std::string> selectableTexts(GUI* gui);
// The decorations in order.
std::vector<std::string> decorationTexts(GUI* gui);
// Whether a decoration shows exactly this text.
bool showsDecoration(GUI* gui, const std::string& text);
