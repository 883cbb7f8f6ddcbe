// The two menu models, in the old text format the menus load them in. Both
// are drawn unlit, without depth test and without our shaders, so they
// carry their own texture and a white colour array.
#include "Models.h"

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>

namespace
{
// A quad in the x-z plane facing -y (towards the eye), with texture
// coordinates repeated `repeats` times.
osg::ref_ptr<osg::Geometry> menuQuad(float halfWidth, float halfHeight, float repeats)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    v->push_back(osg::Vec3(-halfWidth, 0.0f, -halfHeight));
    v->push_back(osg::Vec3(halfWidth, 0.0f, -halfHeight));
    v->push_back(osg::Vec3(halfWidth, 0.0f, halfHeight));
    v->push_back(osg::Vec3(-halfWidth, 0.0f, halfHeight));
    geometry->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    n->assign(4, osg::Vec3(0.0f, -1.0f, 0.0f));
    geometry->setNormalArray(n.get(), osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array;
    colors->assign(4, osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    geometry->setColorArray(colors.get(), osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::Vec2Array> t = new osg::Vec2Array;
    t->push_back(osg::Vec2(0.0f, 0.0f));
    t->push_back(osg::Vec2(repeats, 0.0f));
    t->push_back(osg::Vec2(repeats, repeats));
    t->push_back(osg::Vec2(0.0f, repeats));
    geometry->setTexCoordArray(0, t.get());
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    return geometry;
}
} // namespace

void makeMenuModels(Output& out)
{
    // The logo, 1.3 wide in the menu plane, centred on its origin.
    {
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->setName("title");
        osg::ref_ptr<osg::Geometry> quad = menuQuad(0.65f, 0.1625f, 1.0f);
        geode->addDrawable(quad.get());
        osg::StateSet* ss = geode->getOrCreateStateSet();
        osg::ref_ptr<osg::Texture2D> texture = out.texture("tex/title.png");
        texture->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_EDGE);
        texture->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE);
        ss->setTextureAttributeAndModes(0, texture.get());
        ss->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        out.model("title.osg", *geode);
    }
    // The backdrop, placed 500 deep behind the menus: flat, and wide enough
    // to fill the view wherever the menus put it.
    {
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->setName("background_menu");
        geode->addDrawable(menuQuad(1000.0f, 1000.0f, 3.0f).get());
        osg::StateSet* ss = geode->getOrCreateStateSet();
        ss->setTextureAttributeAndModes(0, out.texture("tex/backdrop.png").get());
        ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        ss->setMode(GL_BLEND, osg::StateAttribute::OFF);
        out.model("background_menu.osg", *geode);
    }
}
