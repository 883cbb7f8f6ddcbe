// High-score tables merged with their default rows, name entry, and level
// progress kept from one game (and one start of the program) to the next.
#include "GuiTestSupport.h"

#include "gui/TextInput.h"

namespace
{
class HighScoresTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        gDataFileName = mDir.file("quellvane.dat");
        mOldLevels = gAsset->mLevels;
        gAsset->mLevels = {"first.qvl", "second.qvl", "third.qvl"};
        startGUI();
    }

    void TearDown() override
    {
        gAsset->mLevels = mOldLevels;
        gDataFileName.clear();
        MenuTest::TearDown();
    }

    std::vector<GUI::score_t> shown(int mode, int difficulty)
    {
        std::vector<GUI::score_t> rows;
        mGUI->getHighScores(rows, mode, difficulty);
        return rows;
    }

    std::vector<std::string> unlocked() const
    {
        std::vector<std::string> files;
        for (const auto& entry : mGUI->getUnlockedLevels())
            files.push_back(entry.second);
        return files;
    }

    std::vector<std::string> mOldLevels;
};
} // namespace

TEST_F(HighScoresTest, EveryTableShowsTheDefaultRows)
{
    const char* names[10] = {"wild goose", "stomper", "firebug", "nibbler", "spider",
                             "eyeball",    "shocker", "grappler", "flybot", "thumper"};
    for (int mode = 0; mode < 2; ++mode)
    {
        for (int difficulty = 0; difficulty < 4; ++difficulty)
        {
            const std::vector<GUI::score_t> rows = shown(mode, difficulty);
            ASSERT_EQ(10u, rows.size());
            for (int i = 0; i < 10; ++i)
            {
                EXPECT_EQ(names[i], rows[i].name);
                EXPECT_EQ(1000000 - 50000 * i, rows[i].score);
            }
            EXPECT_EQ(550000, mGUI->getLowestHighScore(mode, difficulty));
        }
    }
}

TEST_F(HighScoresTest, StoredRowsAreSortedAndMergedIntoTheirOwnTable)
{
    mGUI->insertHighScore(500000, "low", 0, 1);
    mGUI->insertHighScore(600000, "Ann", 0, 1);
    mGUI->insertHighScore(600000, "Bob", 0, 1);  // a tie goes after the older row
    mGUI->insertHighScore(2000000, "Top", 0, 1);
    ASSERT_EQ(4u, mGUI->mHighScores[0][1].size());
    EXPECT_EQ("Top", mGUI->mHighScores[0][1][0].name);
    EXPECT_EQ("Ann", mGUI->mHighScores[0][1][1].name);
    EXPECT_EQ("Bob", mGUI->mHighScores[0][1][2].name);
    EXPECT_EQ("low", mGUI->mHighScores[0][1][3].name);

    // "Top" and "Ann" push "thumper" and "flybot" out; equal to "flybot",
    // "Ann" comes after it, and "Bob" and "low" stay stored but unseen.
    const std::vector<GUI::score_t> rows = shown(0, 1);
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("Top", rows[0].name);
    EXPECT_EQ("wild goose", rows[1].name);
    EXPECT_EQ("grappler", rows[8].name);
    EXPECT_EQ("flybot", rows[9].name);
    EXPECT_EQ(600000, mGUI->getLowestHighScore(0, 1));

    // The other tables are untouched; a table that does not exist takes nothing.
    EXPECT_EQ(550000, mGUI->getLowestHighScore(1, 1));
    EXPECT_EQ(550000, mGUI->getLowestHighScore(0, 2));
    mGUI->insertHighScore(900000, "nowhere", 2, 0);
    mGUI->insertHighScore(900000, "nowhere", 0, 4);
    mGUI->insertHighScore(900000, "nowhere", -1, 0);
    for (int mode = 0; mode < 2; ++mode)
        for (int difficulty = 0; difficulty < 4; ++difficulty)
            for (const GUI::score_t& row : mGUI->mHighScores[mode][difficulty])
                EXPECT_NE("nowhere", row.name);
}

TEST_F(HighScoresTest, AnEnteredNameIsStoredAndWritten)
{
    // Without a running game the entry goes to the solo table of difficulty 0.
    mGUI->mHighScoreCandidate = 560000;
    mGUI->mEnteringName = true;
    mGUI->mNameInput->setText("Eve");
    SDL_Event enter = keyEvent(SDLK_RETURN);
    EXPECT_TRUE(mGUI->processEvent(enter));
    EXPECT_EQ(GUI::kNoHighScore, mGUI->mHighScoreCandidate);
    EXPECT_EQ("Eve", shown(0, 0)[9].name);
    EXPECT_NE(std::string::npos, readWholeFile(gDataFileName).find("high_score_solo_0\n560000 {Eve}\n"));
}

TEST_F(HighScoresTest, CompletingLevelsUnlocksTheNextOnce)
{
    EXPECT_EQ(std::vector<std::string>{"first.qvl"}, unlocked());
    EXPECT_FALSE(mGUI->unlockLevel(0));
    EXPECT_FALSE(mGUI->unlockLevel(3));
    EXPECT_FALSE(mGUI->unlockLevel(-1));
    EXPECT_EQ(1u, mGUI->getUnlockedLevels().size());

    bool next = false;
    EXPECT_TRUE(mGUI->completeLevel("first.qvl", next));
    EXPECT_TRUE(next);
    EXPECT_TRUE(mGUI->isLevelCompleted("first.qvl"));
    next = true;
    EXPECT_FALSE(mGUI->completeLevel("first.qvl", next));
    EXPECT_TRUE(next);  // not touched the second time

    // Levels may be finished out of order (a level's exit can name any level).
    EXPECT_TRUE(mGUI->completeLevel("third.qvl", next));
    EXPECT_FALSE(next);  // the last level has no next one
    EXPECT_EQ((std::vector<std::string>{"first.qvl", "second.qvl", "third.qvl"}), unlocked());

    // A file that is not a level of the list is remembered, and unlocks nothing.
    next = true;
    EXPECT_FALSE(mGUI->completeLevel("retired.qvl", next));
    EXPECT_TRUE(mGUI->isLevelCompleted("retired.qvl"));
    EXPECT_EQ(3u, mGUI->getUnlockedLevels().size());
}

TEST_F(HighScoresTest, ProgressAndScoresCarryOverToTheNextStart)
{
    mGUI->insertHighScore(800001, "Kim", 1, 2);
    bool next = false;
    // The asset registry records a completion and writes the settings file,
    // scores included: nothing else saves before the restart.
    ASSERT_TRUE(gAsset->completeLevel("first.qvl", next));

    gGUI = nullptr;
    mGUI.reset(new GUI);
    gGUI = mGUI.get();
    EXPECT_EQ((std::vector<std::string>{"first.qvl", "second.qvl"}), unlocked());
    EXPECT_TRUE(mGUI->isLevelCompleted("first.qvl"));
    EXPECT_FALSE(mGUI->isLevelCompleted("second.qvl"));
    EXPECT_EQ("Kim", shown(1, 2)[4].name);
    // A completion already recorded is not new after the restart either.
    EXPECT_FALSE(gAsset->completeLevel("first.qvl", next));
}
