// Saved games: written at a level end and restored in every slot, the
// player blocks, and broken files refused without changing anything.
#include <cstdio>
#include <ctime>
#include <sstream>
#include <unistd.h>

#include "gui/Choice.h"
#include "world/LevelTestSupport.h"

namespace
{
// Fixture on top of the level test base. Each test gets three level files on disk, but the level
// list names only l1.qvl and l2.qvl, so "my level.qvl" can be played without being in the list.
class SavedGameTest : public LevelTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, before any level file or list is written.
        LevelTest::SetUp();
        writeLevel("l1.qvl", smallLevel());
        writeLevel("l2.qvl", smallLevel());
        // A file name with a space checks that names survive inside braces in the save file; the
        // first test expects "{my level.qvl}".
        writeLevel("my level.qvl", smallLevel());
        setLevels("l1.qvl\nl2.qvl\n");
    }

    // Path of the save file for a slot number, as the GUI reports it; tests pass 0 for the default
    // slot and -1 once.
    std::string save(int slot) { return gGUI->getSaveFileName(slot); }

    // The game's settings that a refused restore must leave alone.
    struct Settings
    {
        unsigned int players;
        bool deathmatch;
        int difficulty;
        unsigned int levelIndex;
        std::string next;
        int playersChoice, difficultyChoice;
        // Field-by-field equality, so one expectation can compare a snapshot taken before a
        // refused restore with one taken after.
        bool operator==(const Settings& o) const
        {
            return players == o.players && deathmatch == o.deathmatch && difficulty == o.difficulty &&
                   levelIndex == o.levelIndex && next == o.next && playersChoice == o.playersChoice &&
                   difficultyChoice == o.difficultyChoice;
        }
    };
    // Snapshot of the game fields and the two menu choice values that a restore would set.
    Settings settings()
    {
        return {gGame->mNumPlayers, gGame->mDeathmatch, gGame->mDifficulty, gGame->mLevelIndex,
                gGame->mNextLevelFile, gGUI->mPlayersChoice->getValue(), gGUI->mDifficultyChoice->getValue()};
    }
};

// One complete player block in the exact written form. Ammo has nine values and powerup four, each
// followed by a space. A block with eight ammo values is refused, and write reproduces this text
// byte for byte.
const char* kGoodBlock = "playerstatestart\n"
                         "ships 3\n"
                         "life 87.5\n"
                         "shield 100\n"
                         "time 512.25\n"
                         "score 45000\n"
                         "multiplier 2 6200\n"
                         "ammo 250 0 0 0 3 0 0 0 0 \n"
                         "powerup 12.5 0 0 0 \n"
                         "playerstateend\n";

// Builds a save text from a name line, a date line, the given level line, the player count,
// difficulty 2 and the playerstate marker, then appends copies of kGoodBlock. A negative `blocks`
// (the default) means one block per player, so saveText(2) has two blocks while saveText(2, level,
// 1) is one block short.
std::string saveText(int players, const std::string& level = "level 1 {l2.qvl}\n", int blocks = -1)
{
    std::string text = "name {Ann}\ndate 2026 3 5 14 7\n" + level + "numplayers " + std::to_string(players) +
                       "\ndifficulty 2\nplayerstate\n";
    for (int i = 0; i < (blocks < 0 ? players : blocks); ++i)
        text += kGoodBlock;
    return text;
}
} // namespace

TEST_F(SavedGameTest, ALevelEndWritesTheSlotAndEverySlotRestores)
{
    for (int slot = 0; slot < 6; ++slot)
    {
        SCOPED_TRACE(slot);
        gGUI->selectSlot(slot);
        gGUI->setSlotName(slot, "Pilot " + std::to_string(slot));
        // Across the six slots the player count runs 1,2,3,4,1,2 and the difficulty 0,1,2,3,0,1;
        // for example, slot 5 has 2 players at difficulty 1.
        gGame->mNumPlayers = slot % 4 + 1;
        gGame->mDifficulty = slot % 4;
        gGame->mLevelIndex = 1;
        gGame->mNextLevelFile = "my level.qvl";
        for (unsigned int i = 0; i < gGame->mNumPlayers; ++i)
        {
            ps(i)->initGame(PlayerState::COOPERATIVE);
            // Scores differ per slot and per player: slot 2, player 1 gets 3001. A restore that
            // reads the wrong slot or the wrong block therefore shows up.
            ps(i)->mTotalScore = 1000 * (slot + 1) + static_cast<int>(i);
            // Two ships here come back as three after the restore, as checked further down.
            ps(i)->mNumShips = 2;
            ps(i)->mAmmo[PlayerState::THERMITE] = 250;
            ps(i)->mPowerUp[PlayerState::TRIPLE_SHOT] = 12.5f;
        }
        gGame->writeSavedGame();
        const std::string text = readWholeFile(save(slot));
        EXPECT_EQ(0u, text.find("name {Pilot " + std::to_string(slot) + "}\ndate "));
        EXPECT_NE(std::string::npos, text.find("\nlevel 1 {my level.qvl}\n"));
        // The write goes through a scratch file named after the save plus ".tmp", and that file
        // must be gone once the write succeeds.
        EXPECT_FALSE(std::ifstream(save(slot) + ".tmp").good()) << "no scratch file left";

        // Another game in between, then the restore.
        const unsigned int players = gGame->mNumPlayers;
        // These fields are overwritten, so only the restore can bring back the saved values.
        gGame->mNumPlayers = 1;
        gGame->mDeathmatch = true;
        gGame->mDifficulty = 0;
        gGame->mNextLevelFile.clear();
        // All four player states are reset, including those beyond the saved player count.
        for (unsigned int i = 0; i < 4; ++i)
            ps(i)->initGame(PlayerState::SINGLE_PLAYER);
        int n = 0;
        // The check reports the saved player count through n. Here, as in the other tests,
        // mNumPlayers is set to that count before restoreSavedGame is called.
        ASSERT_TRUE(gGame->doesSavedGameExist(n));
        EXPECT_EQ(static_cast<int>(players), n);
        gGame->mNumPlayers = static_cast<unsigned int>(n);
        ASSERT_TRUE(gGame->restoreSavedGame());
        EXPECT_EQ(players, gGame->mNumPlayers);
        EXPECT_FALSE(gGame->mDeathmatch);
        EXPECT_EQ(slot % 4, gGame->mDifficulty);
        EXPECT_EQ("my level.qvl", gGame->mNextLevelFile);
        // The players choice is zero-based (players - 1), and a multiplayer choice of 0 goes with
        // deathmatch being off.
        EXPECT_EQ(static_cast<int>(players) - 1, gGUI->mPlayersChoice->getValue());
        EXPECT_EQ(0, gGUI->mMultiplayerChoice->getValue());
        for (unsigned int i = 0; i < players; ++i)
        {
            EXPECT_EQ(1000 * (slot + 1) + static_cast<int>(i), ps(i)->mTotalScore);
            // The ship that was out counts: it comes back as a spare.
            EXPECT_EQ(3, ps(i)->mNumShips);
            EXPECT_EQ(250, ps(i)->mAmmo[PlayerState::THERMITE]);
            EXPECT_FLOAT_EQ(12.5f, ps(i)->mPowerUp[PlayerState::TRIPLE_SHOT]);
        }
    }
}

// setSlotName drops braces and line breaks and keeps 16 characters, so "A{n}n\nof the {deep}
// caves" becomes "Annof the deep c". The name can therefore never break its "name {...}" line.
TEST_F(SavedGameTest, ThePilotNameStaysOnItsLine)
{
    gGUI->setSlotName(0, "A{n}n\nof the {deep} caves");
    EXPECT_EQ("Annof the deep c", gGUI->getSlotName(0));
}

TEST_F(SavedGameTest, TheDateLineHasNoLeadingZeros)
{
    gGame->mNextLevelFile = "l2.qvl";
    gGame->writeSavedGame();
    std::istringstream text(readWholeFile(save(-1)));
    std::string line;
    // The first read skips the name line; the date is on the second line.
    std::getline(text, line);
    std::getline(text, line);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream expected;
    // Only the prefix up to the day and its trailing space is compared, so the hour and minute
    // fields cannot make the comparison fail.
    expected << "date " << local.tm_year + 1900 << " " << local.tm_mon + 1 << " " << local.tm_mday << " ";
    EXPECT_EQ(0u, line.find(expected.str())) << line;
}

TEST_F(SavedGameTest, APlayerBlockReadsItsKeysAndClampsItsValues)
{
    // Each value is clamped: ships -2 becomes 0, life 100.9 becomes 100, shield -3 becomes 0,
    // thermite ammo 999 becomes 600, lightning ammo -5 becomes 0 and the first powerup -1 becomes
    // 0. The unknown key and the blank line are skipped.
    mDir.write("block.txt", "playerstatestart\n"
                            "ships -2\n"
                            "life 100.9\n"
                            "shield -3\n"
                            "unknown 1 2 3\n"
                            "\n"
                            "ammo 999 -5 0 0 0 0 0 0 0\n"
                            "powerup -1 2 0 0\n"
                            "playerstateend\n"
                            "after\n");
    std::ifstream in(mDir.file("block.txt"));
    ASSERT_TRUE(ps(0)->read(in));
    EXPECT_EQ(0, ps(0)->mNumShips);
    EXPECT_FLOAT_EQ(100.0f, ps(0)->mLife);
    EXPECT_FLOAT_EQ(0.0f, ps(0)->mShield);
    EXPECT_EQ(600, ps(0)->mAmmo[PlayerState::THERMITE]);
    EXPECT_EQ(0, ps(0)->mAmmo[PlayerState::LIGHTNING]);
    EXPECT_FLOAT_EQ(0.0f, ps(0)->mPowerUp[0]);
    EXPECT_FLOAT_EQ(2.0f, ps(0)->mPowerUp[1]);
    std::string next;
    std::getline(in, next);
    EXPECT_EQ("after", next) << "reading stops right after the block";

    // Numbers the rules never produce: kills must not subtract points, and
    // the next write must not overflow.
    mDir.write("damaged.txt", "playerstatestart\nships 2147483647\ntime -5\nmultiplier -3 99999999\n"
                              "playerstateend\n");
    std::ifstream damaged(mDir.file("damaged.txt"));
    ASSERT_TRUE(ps(0)->read(damaged));
    // The extreme values are capped: ships 2147483647 becomes 9999, time -5 becomes 0, multiplier
    // -3 becomes 1, and 99999999 multiplier points become 15000.
    EXPECT_EQ(9999, ps(0)->mNumShips);
    EXPECT_EQ(0.0, ps(0)->mGameTime);
    EXPECT_EQ(1, ps(0)->mMultiplier);
    EXPECT_EQ(15000, ps(0)->mMultiplierPoints);
    mDir.write("huge.txt", "playerstatestart\nmultiplier 2000000000 0\nplayerstateend\n");
    std::ifstream huge(mDir.file("huge.txt"));
    ASSERT_TRUE(ps(0)->read(huge));
    // An over-large multiplier is capped at 4, while a negative one becomes 1.
    EXPECT_EQ(4, ps(0)->mMultiplier);

    mDir.write("short.txt", "playerstatestart\nammo 1 2 3 4 5 6 7 8\nplayerstateend\n");
    std::ifstream shortAmmo(mDir.file("short.txt"));
    // Eight ammo values where nine are expected make the whole block fail.
    EXPECT_FALSE(ps(1)->read(shortAmmo));
    mDir.write("open.txt", "playerstatestart\nships 2\npowerup 0 0 0 0\n");
    std::ifstream unended(mDir.file("open.txt"));
    // Without playerstateend the block fails, even though every line in it was read.
    EXPECT_FALSE(ps(1)->read(unended));
}

TEST_F(SavedGameTest, APlayerBlockIsWrittenAsItIsRead)
{
    mDir.write("block.txt", kGoodBlock);
    std::ifstream in(mDir.file("block.txt"));
    ASSERT_TRUE(ps(0)->read(in));
    // The flying ship counts as a spare one in the file; life keeps its whole part.
    ps(0)->mNumShips -= 1;
    std::ostringstream out;
    // Write produces the read format exactly, trailing spaces after the ammo and powerup values
    // included.
    ASSERT_TRUE(ps(0)->write(out));
    std::string expected = kGoodBlock;
    expected.replace(expected.find("87.5"), 4, "87");
    EXPECT_EQ(expected, out.str());
}

TEST_F(SavedGameTest, KeysMayComeInAnyOrderAndUnknownOnesAreSkipped)
{
    // The name and date lines are absent and the keys are out of order; "extra key" is skipped.
    // Level index 0 with {l1.qvl} makes l1.qvl the next level.
    mDir.write("savegame0.dat", "difficulty 3\nextra key\nnumplayers 2\nlevel 0 {l1.qvl}\nplayerstate\n" +
                                    std::string(kGoodBlock) + kGoodBlock);
    gGame->mNumPlayers = 2;
    ASSERT_TRUE(gGame->restoreSavedGame());
    EXPECT_EQ(3, gGame->mDifficulty);
    EXPECT_EQ("l1.qvl", gGame->mNextLevelFile);
}

TEST_F(SavedGameTest, BrokenSavesAreRefusedWithOneLogLineAndChangeNothing)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"no players", saveText(0), "Game::restoreSaveGame() - 0 = invalid number of players"},
        {"five players", saveText(5, "level 1 {l2.qvl}\n", 4), "Game::restoreSaveGame() - 5 = invalid number of players"},
        {"garbage players", "numplayers x\n", "Game::restoreSaveGame() - could not read number of players"},
        {"negative difficulty", "difficulty -1\n", "Game::restoreSaveGame() - -1 = invalid difficulty"},
        {"garbage difficulty", "difficulty hard\n", "Game::restoreSaveGame() - could not read difficulty"},
        {"negative level", saveText(1, "level -1 {l1.qvl}\n"), "Game::restoreSaveGame() - could not read level name"},
        {"level without name", saveText(1, "level 1\n"), "Game::restoreSaveGame() - could not read level name"},
        {"missing level", saveText(1, "level 1 {gone.qvl}\n"),
         "Game::restoreSaveGame() - level \"gone.qvl\" does not exist"},
        {"a block short", saveText(2, "level 1 {l2.qvl}\n", 1),
         "Game::restoreSaveGame() - invalid PlayerState data for player 2"},
        {"truncated block", saveText(1).substr(0, saveText(1).size() - 20),
         "Game::restoreSaveGame() - invalid PlayerState data for player 1"},
    };
    // Values that differ from the restore's own give the unchanged check something to detect.
    gGame->mNumPlayers = 3;
    gGame->mDifficulty = 1;
    gGame->mNextLevelFile = "l1.qvl";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mDir.write("savegame0.dat", c.text);
        const Settings before = settings();
        // The restore runs with mNumPlayers at 2. The field is then put back before comparing, so
        // the comparison covers only what the restore itself could change.
        gGame->mNumPlayers = 2;
        CaptureLog log;
        EXPECT_FALSE(gGame->restoreSavedGame());
        gGame->mNumPlayers = before.players;
        EXPECT_TRUE(before == settings());
        const std::string lines = log.text.str();
        // Exactly one newline in the captured log means exactly one log line per refusal.
        EXPECT_EQ(1, std::count(lines.begin(), lines.end(), '\n')) << lines;
        EXPECT_TRUE(log.has(c.message)) << lines;
    }

    CaptureLog log;
    // With the file gone, the refusal names the path it could not open.
    std::remove(save(0).c_str());
    EXPECT_FALSE(gGame->restoreSavedGame());
    EXPECT_TRUE(log.has("Game::restoreSaveGame() - could not open file \"" + save(0) + "\""));
}

TEST_F(SavedGameTest, TheCheckNeedsOnlyAValidPlayerCount)
{
    int n = 7;
    mDir.write("savegame0.dat", "numplayers 2\ndifficulty banana\n");
    // A valid numplayers line is enough for the check, while the same file still fails the full
    // restore because of the difficulty value.
    EXPECT_TRUE(gGame->doesSavedGameExist(n));
    EXPECT_EQ(2, n);
    EXPECT_FALSE(gGame->restoreSavedGame());

    // The explicit length keeps the embedded NUL byte and everything after it in the string.
    const std::string garbage("\x01\x02numplayers\xff\x00zz\n\x7f", 17);
    for (const std::string& bad : {std::string("numplayers 0\n"), std::string("numplayers 5\n"),
                                   std::string("numplayers two\n"), std::string("name {x}\n"), garbage})
    {
        SCOPED_TRACE(bad);
        mDir.write("savegame0.dat", bad);
        EXPECT_FALSE(gGame->doesSavedGameExist(n));
        // Each failing check sets n to 0, overwriting the value it had before.
        EXPECT_EQ(0, n);
    }
    std::remove(save(0).c_str());
    CaptureLog log;
    EXPECT_FALSE(gGame->doesSavedGameExist(n));
    EXPECT_TRUE(log.has("Game::doesSavedGameExist() - could not open file"));
}

TEST_F(SavedGameTest, AFailedWriteKeepsThePreviousSave)
{
    mDir.write("savegame0.dat", "previous\n");
    // The scratch file is the full device: every write to it fails.
    ASSERT_EQ(0, symlink("/dev/full", (save(0) + ".tmp").c_str()));
    gGame->mNextLevelFile = "l2.qvl";
    CaptureLog log;
    gGame->writeSavedGame();
    // One log line is written, and the previous save is left untouched because it is only replaced
    // after a successful write.
    EXPECT_EQ(1, log.count("Game::writeSavedGame() - "));
    EXPECT_EQ("previous\n", readWholeFile(save(0)));

    // A scratch name that cannot be opened at all.
    std::remove((save(0) + ".tmp").c_str());
    // Writing a file inside "savegame0.dat.tmp" makes the scratch name a directory, so it cannot
    // be opened as a file.
    mDir.write("savegame0.dat.tmp/blocker", "");
    gGame->writeSavedGame();
    // The count is cumulative within the same captured log, so the second failure brings it to 2.
    EXPECT_EQ(2, log.count("Game::writeSavedGame() - "));
    EXPECT_EQ("previous\n", readWholeFile(save(0)));
}

TEST_F(SavedGameTest, RestoringThroughStartGame)
{
    gGame->mNumPlayers = 1;
    gGame->mDeathmatch = true;
    gGUI->mMultiplayerChoice->setValue(1);

    // An empty slot: a new game with the current settings; the slot stays empty.
    gGame->setLevelIndex(0);
    // With no save file, a new game starts at level index 0 with the current settings, and no save
    // file is created.
    ASSERT_TRUE(gGame->startGame(true, false));
    EXPECT_EQ("l1.qvl", gGame->mLevelFile);
    EXPECT_FALSE(std::ifstream(save(0)).good());

    // A good two-player save, resumed from a menu that says deathmatch.
    mDir.write("savegame0.dat", saveText(2));
    gGame->mDeathmatch = true;
    // Resuming takes the player count, level and scores from the file, turns deathmatch off and
    // sets cooperative mode, whatever the menu said.
    ASSERT_TRUE(gGame->startGame(true, false));
    EXPECT_EQ(2u, gGame->mNumPlayers);
    EXPECT_FALSE(gGame->mDeathmatch);
    EXPECT_EQ(PlayerState::COOPERATIVE, ps(0)->mMode) << "a resumed game never keeps deathmatch rules";
    EXPECT_EQ("l2.qvl", gGame->mLevelFile);
    EXPECT_EQ(45000, ps(1)->mTotalScore);
    EXPECT_TRUE(std::ifstream(save(0)).good()) << "resuming keeps the save";

    // A save whose level is missing here stays for a data path that has it.
    mDir.write("savegame0.dat", saveText(1, "level 1 {gone.qvl}\n"));
    // A save whose level file is absent is refused but left on disk.
    EXPECT_FALSE(gGame->startGame(true, false));
    EXPECT_TRUE(std::ifstream(save(0)).good());
    // A broken one goes.
    mDir.write("savegame0.dat", saveText(1, "level 1 {l2.qvl}\n", 0));
    // A save with too few player blocks is refused and deleted.
    EXPECT_FALSE(gGame->startGame(true, false));
    EXPECT_FALSE(std::ifstream(save(0)).good());
}
