// Models nobody here wrote: the scene-graph library's sample models go
// through the registry's model path and its preparation visitors.
#include "assets/Asset.h"
#include "render/ShaderUseMRTVisitor.h"

#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osgDB/Registry>

#include <iostream>
#include <sstream>

namespace
{
// Counts geometries, those with unit-0 coordinates, and checks that each
// of those got a tangent per vertex.
struct GeometryCensus : public osg::NodeVisitor
{
    int geometries = 0;
    int textured = 0;
    int withTangents = 0;
    int tangentCountMismatches = 0;
    GeometryCensus() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Geometry& geometry) override
    {
        ++geometries;
        if (!geometry.getTexCoordArray(0))
            return;
        ++textured;
        const osg::Array* tangents = geometry.getTexCoordArray(7);
        if (!tangents)
            return;
        ++withTangents;
        if (tangents->getNumElements() != geometry.getVertexArray()->getNumElements())
            ++tangentCountMismatches;
    }
};
} // namespace

TEST(OsgSampleModels, LoadAndPrepareThroughTheRegistry)
{
    const std::string shared = sharedTestDataDir();
    if (shared.empty())
        GTEST_SKIP() << "no shared test data beside the project";
    const std::string dir = shared + "/osg-models";

    const osgDB::FilePathList saved = osgDB::Registry::instance()->getDataFilePathList();
    osgDB::Registry::instance()->setDataFilePathList(dir);
    std::ostringstream log;
    std::streambuf* old = std::cout.rdbuf(log.rdbuf());
    {
        Asset asset(Asset::NO_GL);
        for (const char* file : {"glider.osg", "cow.osgt", "spaceship.osgt"})
        {
            SCOPED_TRACE(file);
            asset.loadNode(file, file);
            osg::Node* model = asset.getModel(file);
            ASSERT_NE(model, asset.getModel("dummy"));

            GeometryCensus census;
            model->accept(census);
            EXPECT_GT(census.geometries, 0);
            EXPECT_EQ(census.withTangents, census.textured);
            EXPECT_EQ(census.tangentCountMismatches, 0);

            // A program put on a model nobody wrote gets the define like ours.
            osg::ref_ptr<osg::Program> program = new osg::Program;
            program->addShader(new osg::Shader(osg::Shader::FRAGMENT, "void main(){}"));
            model->getOrCreateStateSet()->setAttribute(program.get());
            ShaderUseMRTVisitor mrt;
            model->accept(mrt);
            EXPECT_EQ(program->getShader(0)->getShaderSource(), "#define USE_MRT\nvoid main(){}");
        }
        // The cow is textured: it must have had tangents made.
        GeometryCensus cow;
        asset.getModel("cow.osgt")->accept(cow);
        EXPECT_GT(cow.withTangents, 0);
    }
    std::cout.rdbuf(old);
    osgDB::Registry::instance()->setDataFilePathList(saved);
}
