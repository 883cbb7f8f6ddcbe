/*
 * Checks that Asset::fillTypeNames fills both directions of a bimap consistently, and that looking
 * up an unknown name gives Asset::NONE while leaving the known entries as they were.
 */
#include "assets/Asset.h"

#include <gtest/gtest.h>

TEST(TypeNames, NamesAndKindsBothWays)
{
    bimap<Asset::Id, std::string> table;
    Asset::fillTypeNames(table);
    EXPECT_EQ(table.mForward.size(), 39u);
    EXPECT_EQ(table.mReverse["cannon"], Asset::CANNON);
    EXPECT_EQ(table.mReverse["wanderingeye"], 58);
    EXPECT_EQ(table.mForward[Asset::CANNON], "cannon");
    for (const auto& entry : table.mForward)
        EXPECT_EQ(table.mReverse.at(entry.second), entry.first);
}

TEST(TypeNames, UnknownNamesGiveZeroAndLeaveTheTableIntact)
{
    bimap<Asset::Id, std::string> table;
    Asset::fillTypeNames(table);
    for (int round = 0; round < 2; ++round)
    {
        // Lookup is case-sensitive, so "Cannon" does not match "cannon"; the lookups run twice so
        // that a lookup which adds an entry must still give NONE the second time.
        EXPECT_EQ(table.mReverse["Cannon"], Asset::NONE);
        EXPECT_EQ(table.mReverse["xenoblast"], Asset::NONE);
        EXPECT_EQ(table.mReverse[""], Asset::NONE);
    }
    EXPECT_EQ(table.mReverse["cannon"], Asset::CANNON);
    EXPECT_EQ(table.mForward.size(), 39u);
}
