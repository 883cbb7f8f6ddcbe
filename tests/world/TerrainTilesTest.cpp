// The generated terrain tiles have the shape the warp needs: a top edge
// along local x -20..20 at z = 0, a thin band, one apex below z = -19, and
// every drawable under a geode named for the state it gets.
#include <set>

#include <osg/TriangleIndexFunctor>

#include "support/TestPaths.h"
#include "world/LevelTestSupport.h"

namespace
{
struct Corners
{
    const osg::Vec3Array* v = nullptr;
    std::vector<osg::Vec3f>* out = nullptr;
    void operator()(unsigned a, unsigned b, unsigned c)
    {
        for (unsigned i : {a, b, c})
            out->push_back((*v)[i]);
    }
};

// The triangles of each geode, by geode name.
class TilePieces : public osg::NodeVisitor
{
public:
    TilePieces() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Geode& geode) override
    {
        for (unsigned int i = 0; i < geode.getNumDrawables(); ++i)
        {
            osg::Geometry* g = geode.getDrawable(i)->asGeometry();
            ASSERT_TRUE(g);
            osg::TriangleIndexFunctor<Corners> f;
            f.v = dynamic_cast<const osg::Vec3Array*>(g->getVertexArray());
            ASSERT_TRUE(f.v);
            f.out = &mTriangles[geode.getName()];
            g->accept(f);
        }
    }
    std::map<std::string, std::vector<osg::Vec3f>> mTriangles;
};

osg::Vec3f faceNormal(const std::vector<osg::Vec3f>& t, size_t i)
{
    return (t[i + 1] - t[i]) ^ (t[i + 2] - t[i]);
}
} // namespace

TEST(TerrainTiles, EveryTileIsABandWithOneApexUnderNamedGeodes)
{
    DataPath path(buildDataDir());
    CaptureLog log;
    Asset asset(Asset::NO_GL);
    asset.init();
    for (const char* name : {"tile_rock", "tile_ice", "tile_metal"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(asset.doesModelExist(name));
        TilePieces pieces;
        asset.getModel(name)->accept(pieces);
        ASSERT_EQ(2u, pieces.mTriangles.size()) << "only the two named geodes";
        const std::vector<osg::Vec3f>& top = pieces.mTriangles["tangent_space_top"];
        const std::vector<osg::Vec3f>& front = pieces.mTriangles["cross_section_front"];
        ASSERT_FALSE(top.empty());
        ASSERT_FALSE(front.empty());

        float minX = 1e9f, maxX = -1e9f;
        for (size_t i = 0; i < top.size(); i += 3)
        {
            EXPECT_GT(faceNormal(top, i).z(), 0.0f) << "the top faces up";
            for (size_t k = i; k < i + 3; ++k)
            {
                EXPECT_GT(top[k].z(), -5.0f);
                minX = std::min(minX, top[k].x());
                maxX = std::max(maxX, top[k].x());
            }
        }
        EXPECT_FLOAT_EQ(-20.0f, minX);
        EXPECT_FLOAT_EQ(20.0f, maxX);

        std::set<std::pair<float, float>> apexes;
        for (size_t i = 0; i < front.size(); i += 3)
        {
            EXPECT_LT(faceNormal(front, i).y(), 0.0f) << "the front faces the camera";
            for (size_t k = i; k < i + 3; ++k)
            {
                EXPECT_FLOAT_EQ(-20.0f, front[k].y());
                if (front[k].z() < -19.0f)
                    apexes.insert({front[k].x(), front[k].z()});
                else
                    EXPECT_GT(front[k].z(), -6.0f) << "a thin band above the apex";
            }
        }
        EXPECT_EQ(1u, apexes.size());
        EXPECT_FLOAT_EQ(0.0f, apexes.begin()->first);

        // The ends of the top edge lie on z = 0, where neighbouring tiles
        // meet; the front lip closes there too, so that a tile's side is the
        // one line from its end to the apex that the next tile shares (a lip
        // vertex on it opens a crack once the two tiles are warped).
        for (const std::vector<osg::Vec3f>* piece : {&top, &front})
        {
            for (const osg::Vec3f& p : *piece)
            {
                if (std::fabs(std::fabs(p.x()) - 20.0f) < 1e-4f)
                {
                    EXPECT_NEAR(0.0f, p.z(), 1e-4f);
                }
            }
        }
    }
}
