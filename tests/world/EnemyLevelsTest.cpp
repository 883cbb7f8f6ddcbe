// The enemies of the shipped levels: every cannon, flybot and thumper loads
// at its place and behaves there: cannons fire at a ship that comes near,
// flybots keep flying, thumpers stand and walk on the level's ground.
#include <cmath>

#include <osgDB/FileUtils>

#include "core/Supplier.h"
#include "support/TestPaths.h"
#include "world/Cannon.h"
#include "world/EnemyTestSupport.h"
#include "world/Flybot.h"
#include "world/LevelTestSupport.h"
#include "world/Thumper.h"

namespace
{
class EnemyLevels : public ::testing::Test
{
public:
    void SetUp() override
    {
        mPath.reset(new DataPath(buildDataDir()));
        gConfigDir = mConfig.path() + "/";
        gAsset = new Asset(Asset::NO_GL);
        gAsset->init();
        gGUI = new GUI;
        gEventManager = EventManager::instance();
        freshGame(1);
    }

    // Loads a level as Game::initLevel does it for a one-player game.
    void load(const std::string& level)
    {
        freshGame(1);
        Loader loader;
        ASSERT_TRUE(loader.load(osgDB::findDataFile(level)));
        gGame->buildGrid(loader.mMinX, loader.mMinZ, loader.mMaxX, loader.mMaxZ);
    }

    // The enemies of the level, active or waiting for an event.
    template <class T>
    std::vector<T*> find()
    {
        std::vector<T*> out;
        for (osg::Group* g : {gGame->getActiveGroup(), gGame->getInactiveGroup()})
        {
            for (unsigned i = 0; i < g->getNumChildren(); ++i)
            {
                if (T* t = dynamic_cast<T*>(g->getChild(i)))
                    out.push_back(t);
            }
        }
        return out;
    }

    static void step(Entity* e, int frames)
    {
        for (int i = 0; i < frames && e->isInPlay(); ++i)
        {
            gGame->mUberView[0]->mCameraTarget = e->mPos;
            e->mPrevPos = e->mPos;
            e->update();
            gGame->regridEntity(e);
        }
    }

    TempDir mConfig;
    std::unique_ptr<DataPath> mPath;
};

bool finite(const osg::Vec3f& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
} // namespace

TEST_F(EnemyLevels, EveryLevelHasItsEnemiesWhereItsFileSays)
{
    struct Count
    {
        const char* level;
        unsigned cannons, flybots, thumpers;
    } counts[] = {{"level01.qvl", 3, 0, 0}, {"level02.qvl", 0, 3, 0}, {"level03.qvl", 3, 0, 2},
                  {"level04.qvl", 5, 3, 2}, {"level05.qvl", 3, 3, 2}, {"tutorial.qvl", 1, 0, 0}};
    for (const Count& c : counts)
    {
        SCOPED_TRACE(c.level);
        load(c.level);
        EXPECT_EQ(find<Cannon>().size(), c.cannons);
        EXPECT_EQ(find<Flybot>().size(), c.flybots);
        EXPECT_EQ(find<Thumper>().size(), c.thumpers);
    }
    load("level01.qvl");
    std::vector<Cannon*> cannons = find<Cannon>();
    ASSERT_EQ(cannons.size(), 3u);
    EXPECT_EQ(cannons[1]->mPos, osg::Vec3f(0, 0, 340));
    EXPECT_FLOAT_EQ(cannons[1]->mYaw, 180.0f);
    EXPECT_FLOAT_EQ(cannons[1]->mHealth, 25.0f);
}

TEST_F(EnemyLevels, CannonsFireAtAShipThatComesNear)
{
    for (const char* level : {"level01.qvl", "level03.qvl", "level04.qvl", "level05.qvl"})
    {
        SCOPED_TRACE(level);
        load(level);
        for (Cannon* c : find<Cannon>())
        {
            if (!c->isInPlay() || !c->isFlagSet(ENTITY_ACTIVE))
                continue;
            // A ship 30 units in front of the muzzle, where the cannon points.
            const osg::Vec3f muzzle = osg::Vec3f(0, 0, 3) * c->getMatrix();
            const osg::Vec3f out = muzzle - c->mPos;
            osg::ref_ptr<TestEntity> ship = new TestEntity(Asset::NONE, 0x10000001);
            ship->mPos = muzzle + out * 10.0f;
            gGame->addEntity(ship.get());
            const unsigned before = Supplier::instance()->poolUsed(Asset::XENOBLAST);
            step(c, 60 * 6);
            EXPECT_GT(Supplier::instance()->poolUsed(Asset::XENOBLAST), before) << c->mPos.x() << " " << c->mPos.z();
            gGame->removeEntity(ship.get());
        }
    }
}

TEST_F(EnemyLevels, FlybotsAndThumpersMoveSanelyInTheirLevels)
{
    for (const char* level : {"level02.qvl", "level03.qvl", "level04.qvl", "level05.qvl"})
    {
        SCOPED_TRACE(level);
        load(level);
        QV_ASSERT_COLLISIONS();
        for (Flybot* f : find<Flybot>())
        {
            const osg::Vec3f start = f->mPos;
            step(f, 60 * 5);
            EXPECT_TRUE(finite(f->mPos));
            EXPECT_FLOAT_EQ(f->mPos.y(), 0.0f);
            EXPECT_LT((f->mPos - start).length(), 5 * 25.0f);
            EXPECT_LE(f->mVel.length(), 40.0f);
        }
        for (Thumper* t : find<Thumper>())
        {
            SCOPED_TRACE(t->getName());
            const osg::Vec3f start = t->mPos;
            step(t, 60 * 4);
            EXPECT_TRUE(finite(t->mPos));
            // It found its ground and stands on it at about its ride height.
            EXPECT_FLOAT_EQ(t->mSupport, 1.0f);
            EXPECT_GT((t->mPos - start).length(), 10.0f);
            float height = 0.0f;
            int n = 0;
            for (const WalkEntity::Contact& c : t->mContacts)
            {
                if (c.valid)
                {
                    height += (t->mPos - c.point) * c.normal;
                    ++n;
                }
            }
            ASSERT_GT(n, 0);
            EXPECT_NEAR(height / n, 2.5f, 1.0f);
        }
    }
}
