#pragma once
// Helpers shared by the input subsystem's own files.
#include <osg/Vec4f>

// Overlay colours: binding texts bright, labels and headers dull.
const osg::Vec4f kControlsOverlayColor(0.5f, 1.0f, 1.0f, 1.0f);
const osg::Vec4f kDullControlsOverlayColor(0.0f, 0.75f, 0.75f, 1.0f);

// Relative mouse rotation: smoothed x motion times sensitivity times this,
// divided by the frame time.
const float kMouseRotationScale = 0.00005f;
