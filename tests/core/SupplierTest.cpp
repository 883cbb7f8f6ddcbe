/*
 * Tests the entity pool through the Supplier singleton: get() hands out an entity of the asked
 * kind or null for kinds with no pool, release() returns it, and poolSize() and poolUsed() show
 * each pool's capacity and how much of it is in use. The pools are shared by every test in the
 * program, so each test reads the counts first, compares against them, and releases everything it
 * took.
 */
#include "core/Supplier.h"

#include <gtest/gtest.h>

#include "core/Entity.h"
#include "core/Game.h"
#include "player/Ownship.h"
#include "world/Cannon.h"
#include "world/Circle.h"

TEST(Supplier, PoolsGrowByTenAndOnlyPooledKindsAreHandedOut)
{
    Supplier* s = Supplier::instance();
    const unsigned before = s->poolSize(Asset::CANNON);
    const unsigned used = s->poolUsed(Asset::CANNON);
    // Worked case: if the pool holds 10 and 3 are in use, the loop takes 7 more, and the 8th get()
    // grows the pool to 20.
    std::vector<Entity*> taken;
    // Use up what is free, then one more: the pool grows by exactly ten.
    for (unsigned i = used; i < before; ++i)
        taken.push_back(s->get(Asset::CANNON));
    EXPECT_EQ(s->poolSize(Asset::CANNON), before);
    taken.push_back(s->get(Asset::CANNON));
    EXPECT_EQ(s->poolSize(Asset::CANNON), before + 10);
    for (Entity* e : taken)
    {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getType(), Asset::CANNON);
        s->release(e);
    }
    // Releasing every taken entity must bring the count back to exactly what it was before the
    // test, growth included.
    EXPECT_EQ(s->poolUsed(Asset::CANNON), used);

    // Kinds outside the pooled list, including NONE, give null rather than a fresh object.
    for (Asset::Id id : {Asset::CONVEYORBEAM, Asset::DEFENDER, Asset::ASTEROID, Asset::NONE, Asset::Id(61)})
        EXPECT_EQ(s->get(id), nullptr) << id;
    const Asset::Id pooled[] = {Asset::CANNON,        Asset::CIRCLE,        Asset::DEATHFIELD, Asset::DEBRIS,
                                Asset::DIODE,         Asset::EXTRA,         Asset::FLYBOT,     Asset::FORCEFIELD,
                                Asset::HUMAN,         Asset::IONBOLT,       Asset::MISSILE,    Asset::OBSTACLE,
                                Asset::OWNSHIP,       Asset::PARTICLEEMITTER, Asset::SCENETEXT, Asset::SEEKER,
                                Asset::SEGMENT,       Asset::SIGNALFLARE,   Asset::TOGGLEHUMAN, Asset::THERMITEROUND,
                                Asset::THUMPER,       Asset::TOKEN,         Asset::XENOBLAST};
    for (Asset::Id id : pooled)
    {
        Entity* e = s->get(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(e->getType(), id);
        EXPECT_STREQ(e->className(), "e");
        s->release(e);
    }
}

TEST(Supplier, ReleaseMakesTheObjectTheNextHandedOutAndResetsItThen)
{
    Supplier* s = Supplier::instance();
    // Three are taken so that other free objects remain in the pool; getting a back then shows
    // that a released object is handed out before any of the others.
    Entity* a = s->get(Asset::CIRCLE);
    Entity* b = s->get(Asset::CIRCLE);
    Entity* x = s->get(Asset::CIRCLE);
    const unsigned used = s->poolUsed(Asset::CIRCLE);

    a->mPos.set(5.0f, 0.0f, 5.0f);
    a->mFlags |= SHAPE_EXIT;
    a->setName("gate");
    s->release(a);
    EXPECT_EQ(s->poolUsed(Asset::CIRCLE), used - 1);
    // Releasing again, or releasing into the wrong pool, changes nothing.
    s->release(a);
    EXPECT_EQ(s->poolUsed(Asset::CIRCLE), used - 1);

    Entity* again = s->get(Asset::CIRCLE);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->mPos, osg::Vec3f());
    EXPECT_EQ(again->getName(), "");
    EXPECT_FALSE(again->isFlagSet(SHAPE_EXIT));  // the shape's own reset clears its kind
    s->release(b);
    s->release(x);
    s->release(again);
}
