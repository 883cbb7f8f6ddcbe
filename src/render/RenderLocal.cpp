/*
 * Helpers that the render passes share: one process-wide frame stamp, scene views set up to draw a
 * single pass by hand, lookup of asset programs, a quad that fills the viewport, a clamp for
 * render-target sizes, and a guarded flush of deleted GL objects. createPassSceneView attaches the
 * stamp from renderFrameStamp, so every pass reads the same frame number and time.
 */
#include "render/RenderLocal.h"

#include <cmath>

#include <osg/ContextData>
#include <osg/Geometry>

osg::FrameStamp* renderFrameStamp()
{
    // A function-local static: it is made on the first call and held by the ref_ptr for the rest
    // of the program.
    static osg::ref_ptr<osg::FrameStamp> stamp = new osg::FrameStamp;
    return stamp.get();
}

osgUtil::SceneView* createPassSceneView()
{
    osgUtil::SceneView* view = new osgUtil::SceneView(nullptr);
    // Options 0 turn off the headlight, the sky light and the standard settings, so only the
    // pass's own state sets lighting.
    view->setDefaults(0);
    if (gState.valid())
        view->setState(gState.get());
    // A clear mask of 0 lets each pass draw over what earlier passes left.
    view->getCamera()->setClearMask(0);
    view->setFrameStamp(renderFrameStamp());
    return view;
}

osg::Program* passProgram(Asset::OsgProgram key)
{
    if (!gAsset)
        return nullptr;
    return gAsset->mPrograms[key].get();
}

osg::Geode* createScreenQuad(osg::Vec2Array* pixelCoords, const osg::Vec4f& color)
{
    osg::Geometry* quad = new osg::Geometry;
    quad->setUseDisplayList(false);
    quad->setUseVertexBufferObjects(true);
    osg::Vec3Array* vertices = new osg::Vec3Array;
    // Clip-space corners in triangle-strip order: (-1,-1), (1,-1), (-1,1) and then (1,1) form two
    // triangles that cover the square.
    vertices->push_back(osg::Vec3(-1.0f, -1.0f, 0.0f));
    vertices->push_back(osg::Vec3(1.0f, -1.0f, 0.0f));
    vertices->push_back(osg::Vec3(-1.0f, 1.0f, 0.0f));
    vertices->push_back(osg::Vec3(1.0f, 1.0f, 0.0f));
    quad->setVertexArray(vertices);
    osg::Vec2Array* unit = new osg::Vec2Array;
    unit->push_back(osg::Vec2(0.0f, 0.0f));
    unit->push_back(osg::Vec2(1.0f, 0.0f));
    unit->push_back(osg::Vec2(0.0f, 1.0f));
    unit->push_back(osg::Vec2(1.0f, 1.0f));
    quad->setTexCoordArray(0, unit);
    // The caller's array is attached as it is and should hold one entry per corner, in the same
    // order as the vertices.
    quad->setTexCoordArray(1, pixelCoords);
    osg::Vec4Array* colors = new osg::Vec4Array;
    colors->push_back(color);
    quad->setColorArray(colors, osg::Array::BIND_OVERALL);
    quad->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));

    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(quad);
    // OVERRIDE keeps states below the geode from turning lighting back on.
    geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    return geode;
}

// For example, NaN and 0.5 give 1, 799.7 gives 799 (truncated), and 20000 gives 16384.
int targetSize(float pixels)
{
    // A minimised window or a degenerate layout must not make an empty
    // (incomplete) framebuffer.
    if (!(pixels >= 1.0f))
        return 1;
    if (pixels > 16384.0f)
        return 16384;
    return static_cast<int>(pixels);
}

void flushPassObjects(osgUtil::SceneView* view)
{
    // A context that nothing has drawn in has no object lists to flush (the
    // library would follow a null pointer).
    osg::State* state = view->getState();
    if (state && osg::getContextData(state->getContextID()))
        view->flushAllDeletedGLObjects();
}
