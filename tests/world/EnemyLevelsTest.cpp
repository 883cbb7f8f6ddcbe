// The enemies and pilots of the shipped levels: every cannon, flybot and
// thumper loads at its place and behaves there: cannons fire at a ship that
// comes near, flybots keep flying, thumpers stand and walk on the level's
// ground, and every pilot finds ground to stand on.
#include <cmath>
#include <fstream>

#include <osgDB/FileUtils>

#include "core/Supplier.h"
#include "core/utility.h"
#include "support/TestPaths.h"
#include "world/Cannon.h"
#include "world/EnemyTestSupport.h"
#include "world/Flybot.h"
#include "world/Human.h"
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

    // Every shipped level and the tutorial.
    static std::vector<std::string> levels()
    {
        std::vector<std::string> all = gAsset->mLevels;
        all.push_back("tutorial.qvl");
        return all;
    }

    TempDir mConfig;
    std::unique_ptr<DataPath> mPath;
};

// An entity line of a level file: its type, flags, position and yaw.
struct Placed
{
    std::string type;
    unsigned flags = 0;
    osg::Vec3f pos;
    float yaw = 0.0f;
};

std::vector<Placed> placedIn(const std::string& level)
{
    std::ifstream in(osgDB::findDataFile(level).c_str());
    std::vector<Placed> out;
    std::string line;
    bool entities = false;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "vertices" || first == "tiles" || first == "decorations" || first == "events")
            entities = false;
        else if (first == "entities")
            entities = true;
        else if (entities)
        {
            Placed p;
            p.type = first;
            std::string name;
            words >> p.flags;
            readBetween(words, name, '{', '}');
            words >> p.pos.x() >> p.pos.y() >> p.pos.z() >> p.yaw;
            out.push_back(p);
        }
    }
    return out;
}

bool finite(const osg::Vec3f& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
} // namespace

TEST_F(EnemyLevels, EveryLevelHasItsEnemiesWhereItsFileSays)
{
    for (const std::string& level : levels())
    {
        SCOPED_TRACE(level);
        unsigned cannons = 0, flybots = 0, thumpers = 0;
        std::vector<Placed> placedCannons;
        for (const Placed& p : placedIn(level))
        {
            if (!(p.flags & ENTITY_SINGLE))
                continue;
            cannons += p.type == "cannon" ? 1 : 0;
            flybots += p.type == "flybot" ? 1 : 0;
            thumpers += p.type == "thumper" ? 1 : 0;
            if (p.type == "cannon")
                placedCannons.push_back(p);
        }
        load(level);
        EXPECT_EQ(find<Cannon>().size(), cannons);
        EXPECT_EQ(find<Flybot>().size(), flybots);
        EXPECT_EQ(find<Thumper>().size(), thumpers);
        // Cannons never move: each stands where its line puts it, turned as it says.
        for (const Placed& p : placedCannons)
        {
            bool found = false;
            for (Cannon* c : find<Cannon>())
                found = found || ((c->mPos - p.pos).length() < 1e-3f && std::fabs(c->mYaw - p.yaw) < 1e-3f &&
                                  c->mHealth == 25.0f);
            EXPECT_TRUE(found) << p.pos.x() << " " << p.pos.z();
        }
    }
}

TEST_F(EnemyLevels, CannonsFireAtAShipThatComesNear)
{
    for (const std::string& level : levels())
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
    for (const std::string& level : levels())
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

TEST_F(EnemyLevels, EveryPilotStandsOnGround)
{
    for (const std::string& level : levels())
    {
        SCOPED_TRACE(level);
        load(level);
        QV_ASSERT_COLLISIONS();
        for (Human* h : find<Human>())
        {
            SCOPED_TRACE(h->getName());
            const osg::Vec3f start = h->mPos;
            step(h, 60 * 3);
            ASSERT_TRUE(h->isInPlay()) << "a pilot came to harm on its own";
            EXPECT_TRUE(finite(h->mPos));
            // On ground the fall clock keeps restarting; a pilot placed in
            // the air or in the rock would be falling by now.
            EXPECT_GT(h->mFallTimer, 0.0f) << start.x() << " " << start.z();
            EXPECT_LT((h->mPos - start).length(), 40.0f);
        }
    }
}
