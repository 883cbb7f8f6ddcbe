#pragma once
// Helpers shared by the render passes of this folder.
#include <osg/FrameStamp>
#include <osg/Geode>
#include <osg/Program>
#include <osg/Vec2f>
#include <osg/Vec4f>
#include <osgUtil/SceneView>

#include "assets/Asset.h"

// The one frame stamp every pass's scene view runs on.
osg::FrameStamp* renderFrameStamp();

// A scene view that draws one pass by hand: no display settings, no light of
// its own, the shared graphics state and frame stamp, and a camera of its
// own that clears nothing.
osgUtil::SceneView* createPassSceneView();

// A program of the asset table, or null when the registry or the program is
// missing (a missing key is entered empty, as every user of the table does).
osg::Program* passProgram(Asset::OsgProgram key);

// The quad that covers a pass's whole viewport under identity matrices:
// unit 0 normalised coordinates, unit 1 `pixelCoords` (the view size in
// pixels), one colour. Unlit.
osg::Geode* createScreenQuad(osg::Vec2Array* pixelCoords, const osg::Vec4f& color);

// Deletes what a release left for deletion, for the view's context.
void flushPassObjects(osgUtil::SceneView* view);

// A size for render targets: at least one pixel, whole pixels.
int targetSize(float pixels);
