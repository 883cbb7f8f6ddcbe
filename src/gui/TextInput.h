#pragma once
// A short text typed into a row of character cells with a blinking cursor
// (pilot names, high-score names). Accepts printable ASCII only, and never
// '{' or '}', which would break the braced names in the game's files.
#include <string>
#include <vector>

#include <SDL_events.h>
#include <osg/Geode>
#include <osg/ref_ptr>
#include <osgText/Text>

#include "gui/Widget.h"

class TextInput : public Widget
{
public:
    // Room for n characters; 16 when n is 0 or less.
    explicit TextInput(int n = 16);

    // Makes n character cells and one cursor cell, all empty; n < 1 is ignored.
    void init(int n);
    // Keeps as many leading bytes of s as there are character cells.
    void setText(std::string s);
    std::string getText() const;
    void append(const char* c);
    void backspace();
    // Backspace, Delete and typed text; true when the event was used.
    bool processEvent(SDL_Event& event);
    int getCapacity() const { return mCellCount - 1; }

    void setPosition(const osg::Vec3f& position) override;
    void updateAppearance() override;
    // Blinks the cursor while highlighted.
    void update() override;

    osg::ref_ptr<osg::Geode> mGeode;
    std::vector<osg::ref_ptr<osgText::Text>> mCells;
    int mCellCount = 0;
    int mLength = 0;
    float mBlinkTime = 0.0f;

private:
    // What an empty cell shows: a dot, or a blank for the cursor cell.
    const char* emptyMark(int cell) const;
    void placeCells();
};
