#pragma once
// One row of a high-score table: the pilot's name right-aligned and the
// points left-aligned about the anchor, flipped to the next table's row
// like a RotateWidget turning about its anchor.
#include <string>

#include <osg/ref_ptr>
#include <osgText/Text>

#include "gui/RotateWidget.h"

class Score : public RotateWidget
{
public:
    Score();

    // Shows a new row; the row shown so far moves to the outgoing face. To
    // flip, call left or right first.
    void init(int score, std::string name);

    osg::ref_ptr<osgText::Text> mNameText;
    osg::ref_ptr<osgText::Text> mScoreText;
    osg::ref_ptr<osgText::Text> mOldNameText;
    osg::ref_ptr<osgText::Text> mOldScoreText;
};
