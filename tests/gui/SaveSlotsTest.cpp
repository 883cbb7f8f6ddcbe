// The saved-game slots: descriptions, pilot names read from and written
// into the saved games, and the move of an old single saved game.
#include "GuiTestSupport.h"

#include <sys/stat.h>

#include "support/FileSizeLimit.h"

namespace
{
class SaveSlotsTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The level's display name comes from the level file in the data path.
        mDir.write("canyon.qvl", "level_name {Canyon}\n");
        gAsset->mLevelNames.clear();
    }

    void TearDown() override
    {
        gAsset->mLevelNames.clear();
        MenuTest::TearDown();
    }

    std::string slotFile(int slot) const { return mDir.file("savegame" + std::to_string(slot) + ".dat"); }
    bool exists(const std::string& path) const
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
};

const char* const kSave = "name {Ann}\n"
                          "date 2014 3 5 15 7\n"
                          "level 2 {canyon.qvl}\n"
                          "numplayers 2\n"
                          "difficulty 2\n"
                          "playerstate\n"
                          "playerstatestart\n"
                          "\n"
                          "ships 3\n"
                          "playerstateend\n";
} // namespace

TEST_F(SaveSlotsTest, DescriptionsInThreeLinesAndInOne)
{
    mDir.write("savegame1.dat", kSave);
    startGUI();
    EXPECT_EQ("Ann   5 Mar 2014 3:07pm\nCanyon\n2-player   Foolhardy", mGUI->getSavedGameDescription(0, 1));
    EXPECT_EQ("5 Mar 2014 3:07pm   Canyon   2-player   Foolhardy", mGUI->getSavedGameDescription(1, 1));
    // A negative slot is the current one.
    mGUI->selectSlot(1);
    EXPECT_EQ(mGUI->getSavedGameDescription(1, 1), mGUI->getSavedGameDescription(1, -1));
    // No saved game, or no such slot: nothing to describe.
    EXPECT_EQ("", mGUI->getSavedGameDescription(1, 0));
    EXPECT_EQ("", mGUI->getSavedGameDescription(1, 6));
}

TEST_F(SaveSlotsTest, DescriptionsOfClocksMonthsAndMissingKeys)
{
    startGUI();
    auto describe = [&](const std::string& save, int oneLine = 1) {
        mDir.write("savegame0.dat", save);
        return mGUI->getSavedGameDescription(oneLine, 0);
    };
    EXPECT_EQ("1 Jan 2014 12:00am   1-player   Only Human", describe("playerstate\n"));
    EXPECT_EQ("9 June 2015 12:00am   1-player   Only Human", describe("date 2015 6 9 0 0\n"));
    EXPECT_EQ("9 July 2015 12:30pm   1-player   Only Human", describe("date 2015 7 9 12 30\n"));
    EXPECT_EQ("9 Dec 2015 11:05pm   1-player   Only Human", describe("date 2015 12 9 23 5\n"));
    EXPECT_EQ("9  2015 1:05am   1-player   Only Human", describe("date 2015 13 9 1 5\n"));
    // Without a level line there is no empty part, on one line or three;
    // a difficulty out of range is left out.
    EXPECT_EQ("1 Jan 2014 12:00am\n4-player", describe("numplayers 4\ndifficulty 7\n", 0));
    EXPECT_EQ("Bo   1 Jan 2014 12:00am\n1-player   Galaxy of Blood",
              describe("name {Bo}\ndifficulty 3\nlevel 1 {nowhere.qvl}\n", 0));
    // A damaged line keeps the defaults rather than half its values.
    EXPECT_EQ("1 Jan 2014 12:00am   1-player   Rocketeer", describe("date 2015 x 9 1 5\nnumplayers two\ndifficulty 1\n"));
}

TEST_F(SaveSlotsTest, SlotNamesComeFromTheFirstNameLine)
{
    mDir.write("savegame0.dat", "date 2014 1 1 0 0\nname {Carla}\nname {Second}\n");
    mDir.write("savegame2.dat", "date 2014 1 1 0 0\n");
    mDir.write("savegame4.dat", "name {A very long pilot name indeed}\n");
    startGUI();
    EXPECT_EQ("Carla", mGUI->getSlotName(0));
    EXPECT_EQ("Pilot 2", mGUI->getSlotName(1));
    EXPECT_EQ("Pilot 3", mGUI->getSlotName(2));
    EXPECT_EQ("A very long pilo", mGUI->getSlotName(4));
    EXPECT_EQ("Pilot 6", mGUI->getSlotName(5));
}

TEST_F(SaveSlotsTest, RenamingRewritesOnlyTheNameLine)
{
    mDir.write("savegame3.dat", kSave);
    startGUI();
    mGUI->setSlotName(3, "Zed");
    mGUI->renameSlotName(3);
    EXPECT_EQ("name {Zed}\n"
              "date 2014 3 5 15 7\n"
              "level 2 {canyon.qvl}\n"
              "numplayers 2\n"
              "difficulty 2\n"
              "playerstate\n"
              "playerstatestart\n"
              "ships 3\n"
              "playerstateend\n",
              readWholeFile(slotFile(3)));
    EXPECT_FALSE(exists(mDir.file("tempsavegame.dat")));

    // A slot without a saved game has nothing to rename; no such slot is ignored.
    mGUI->renameSlotName(2);
    mGUI->renameSlotName(6);
    mGUI->renameSlotName(-1);
    EXPECT_FALSE(exists(slotFile(2)));
    EXPECT_FALSE(exists(slotFile(6)));
    EXPECT_FALSE(exists(mDir.file("tempsavegame.dat")));
}

TEST_F(SaveSlotsTest, AFailedRenameKeepsTheSavedGame)
{
    mDir.write("savegame0.dat", kSave);
    startGUI();
    mGUI->setSlotName(0, "Zed");
    LogCapture log;
    {
        // The disk fills up part-way through the scratch file.
        FileSizeLimit limit(40);
        mGUI->renameSlotName(0);
    }
    EXPECT_EQ(kSave, readWholeFile(slotFile(0)));
    EXPECT_FALSE(exists(mDir.file("tempsavegame.dat")));
    EXPECT_TRUE(log.contains("GUI::renameSlotName() - could not write")) << log.text();

    // The scratch file cannot be made at all.
    ASSERT_EQ(0, mkdir(mDir.file("tempsavegame.dat").c_str(), 0755));
    mGUI->renameSlotName(0);
    EXPECT_EQ(kSave, readWholeFile(slotFile(0)));

}

TEST_F(SaveSlotsTest, AnOldSavedGameMovesToSlotZeroWhenThatIsFree)
{
    mDir.write("savegame.dat", "name {Old}\n");
    startGUI();
    EXPECT_FALSE(exists(mDir.file("savegame.dat")));
    EXPECT_EQ("name {Old}\n", readWholeFile(slotFile(0)));
    EXPECT_EQ("Old", mGUI->getSlotName(0));
}

TEST_F(SaveSlotsTest, AnOldSavedGameNeverReplacesSlotZero)
{
    mDir.write("savegame.dat", "name {Old}\n");
    mDir.write("savegame0.dat", "name {New}\n");
    startGUI();
    EXPECT_EQ("name {Old}\n", readWholeFile(mDir.file("savegame.dat")));
    EXPECT_EQ("name {New}\n", readWholeFile(slotFile(0)));
    EXPECT_EQ("New", mGUI->getSlotName(0));
}

TEST_F(SaveSlotsTest, OnlySlotsZeroToFiveCanBeSelected)
{
    startGUI();
    mGUI->selectSlot(4);
    mGUI->selectSlot(6);
    mGUI->selectSlot(-1);
    EXPECT_EQ(4, mGUI->getSaveSlot());
    EXPECT_EQ(slotFile(4), mGUI->getSaveFileName(-1));
}
