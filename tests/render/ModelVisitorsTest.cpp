// Tangents and the MRT define on models built here.
#include "render/ShaderUseMRTVisitor.h"
#include "render/TangentVisitor.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Program>

namespace
{
// A quad in the x-z plane; u runs along x and v along z.
osg::ref_ptr<osg::Geometry> makeQuad(bool withTexCoords)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    v->push_back(osg::Vec3(0, 0, 0));
    v->push_back(osg::Vec3(2, 0, 0));
    v->push_back(osg::Vec3(2, 0, 2));
    v->push_back(osg::Vec3(0, 0, 2));
    geometry->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    n->assign(4, osg::Vec3(0, -1, 0));
    geometry->setNormalArray(n.get(), osg::Array::BIND_PER_VERTEX);
    if (withTexCoords)
    {
        osg::ref_ptr<osg::Vec2Array> t = new osg::Vec2Array;
        t->push_back(osg::Vec2(0, 0));
        t->push_back(osg::Vec2(1, 0));
        t->push_back(osg::Vec2(1, 1));
        t->push_back(osg::Vec2(0, 1));
        geometry->setTexCoordArray(0, t.get());
    }
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    return geometry;
}

osg::ref_ptr<osg::Program> makeProgram(const std::string& vertex, const std::string& fragment)
{
    osg::ref_ptr<osg::Program> program = new osg::Program;
    program->addShader(new osg::Shader(osg::Shader::VERTEX, vertex));
    program->addShader(new osg::Shader(osg::Shader::FRAGMENT, fragment));
    return program;
}
} // namespace

TEST(TangentVisitor, TangentsGoToUnitSevenOnlyWhereThereAreTexCoords)
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    osg::ref_ptr<osg::Geometry> textured = makeQuad(true);
    osg::ref_ptr<osg::Geometry> plain = makeQuad(false);
    geode->addDrawable(textured.get());
    geode->addDrawable(plain.get());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode.get());

    TangentVisitor visitor;
    root->accept(visitor);

    const osg::Vec3Array* tangents = dynamic_cast<const osg::Vec3Array*>(textured->getTexCoordArray(7));
    ASSERT_NE(tangents, nullptr);
    ASSERT_EQ(tangents->size(), 4u);
    for (const osg::Vec3& t : *tangents)
    {
        EXPECT_NEAR(t.x(), 1.0f, 1e-4f);  // the direction in which u grows
        EXPECT_NEAR(t.z(), 0.0f, 1e-4f);
    }
    EXPECT_EQ(plain->getTexCoordArray(7), nullptr);
}

TEST(ShaderUseMRTVisitor, EveryProgramOnTheModelGetsTheDefineOncePerRun)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    osg::ref_ptr<osg::Geometry> geometry = makeQuad(true);
    geode->addDrawable(geometry.get());
    root->addChild(geode.get());
    osg::ref_ptr<osg::Program> onRoot = makeProgram("void main(){}", "void main(){}");
    osg::ref_ptr<osg::Program> onGeode = makeProgram("a", "b");
    osg::ref_ptr<osg::Program> onGeometry = makeProgram("#version 120\nvoid main(){}", "  #version 110\r\nx");
    root->getOrCreateStateSet()->setAttribute(onRoot.get());
    geode->getOrCreateStateSet()->setAttribute(onGeode.get());
    geometry->getOrCreateStateSet()->setAttribute(onGeometry.get());

    ShaderUseMRTVisitor visitor;
    root->accept(visitor);
    EXPECT_EQ(onRoot->getShader(0)->getShaderSource(), "#define USE_MRT\nvoid main(){}");
    EXPECT_EQ(onRoot->getShader(1)->getShaderSource(), "#define USE_MRT\nvoid main(){}");
    EXPECT_EQ(onGeode->getShader(1)->getShaderSource(), "#define USE_MRT\nb");
    // The version directive has to stay first.
    EXPECT_EQ(onGeometry->getShader(0)->getShaderSource(), "#version 120\n#define USE_MRT\nvoid main(){}");
    EXPECT_EQ(onGeometry->getShader(1)->getShaderSource(), "  #version 110\r\n#define USE_MRT\nx");

    ShaderUseMRTVisitor again;
    root->accept(again);
    EXPECT_EQ(onGeode->getShader(0)->getShaderSource(), "#define USE_MRT\n#define USE_MRT\na");
}

TEST(ShaderUseMRTVisitor, StateSetsWithoutProgramsAreLeftAlone)
{
    osg::ref_ptr<osg::StateSet> empty = new osg::StateSet;
    ShaderUseMRTVisitor visitor;
    visitor.modifyStateSet(nullptr);
    visitor.modifyStateSet(empty.get());
    EXPECT_TRUE(empty->getAttributeList().empty());
    EXPECT_EQ(ShaderUseMRTVisitor::addDefine(""), "#define USE_MRT\n");
    EXPECT_EQ(ShaderUseMRTVisitor::addDefine("#version 120"), "#version 120\n#define USE_MRT\n");
}
