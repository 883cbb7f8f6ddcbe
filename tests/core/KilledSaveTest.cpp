// A game killed while it saves: a child process runs the four writers in a
// loop, each switching its file between two versions, and is sent SIGKILL
// at a random moment, 200 times. After every kill each file holds one of
// the two versions whole and the game's reader takes it; a scratch file
// left behind by the kill is never read.
#include "WritersTestSupport.h"

#include <chrono>
#include <csignal>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A fork of the sanitized test process, with every page it then copies,
// costs tens of milliseconds of kernel time: there the kills that check
// the writers' memory use are fewer; the plain build makes all 200.
#if defined(__SANITIZE_ADDRESS__)
const int kKills = 50;
#else
const int kKills = 200;
#endif

// The saved game's date line follows the clock; the rest of the file is
// fixed by the game's state.
std::string withoutDate(const std::string& text)
{
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        out += (line.compare(0, 5, "date ") == 0 ? "date" : line) + "\n";
    return out;
}

// Writes every file in turn from writer `from` on, switching versions each
// round, version `first` first.
[[noreturn]] void saveForever(const std::vector<GameWriter>& writers, size_t from, int first, int ready)
{
    // The kill's moment counts from here, not from the fork: a new process
    // may wait a while for a processor.
    if (write(ready, "!", 1) != 1)
        _exit(1);
    for (int version = first;; version ^= 1)
        for (size_t i = 0; i < writers.size(); ++i)
            writers[(from + i) % writers.size()].write(version);
}

// How long a new process takes for its first round of the writers, in
// microseconds: longer than the test's own, as it copies the memory it
// shares with the test as it goes.
long firstRound(const std::vector<GameWriter>& writers)
{
    int out[2];
    if (pipe(out) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0)
    {
        const auto start = std::chrono::steady_clock::now();
        for (const GameWriter& writer : writers)
            writer.write(1);
        const long us = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
        _exit(write(out[1], &us, sizeof(us)) == sizeof(us) ? 0 : 1);
    }
    close(out[1]);
    long us = 0;
    if (read(out[0], &us, sizeof(us)) != sizeof(us))
        us = 0;
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return us;
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}
} // namespace

TEST_F(WritersTest, AKilledSaveLeavesOneWholeVersion)
{
    // A killed process loses nothing the page cache holds, so a real sync
    // would only slow the loop down. A short pause stands in for it, so
    // that kills still find scratch files half made.
    gWriteFileOps.fsync = [](int) { return usleep(300); };
    const std::vector<GameWriter> ws = writers();

    // Readers set the game state the other files are made from: the files
    // are recorded once writing and reading have settled.
    for (int pass = 0; pass < 2; ++pass)
        for (int version : {0, 1})
            for (const GameWriter& writer : ws)
            {
                writer.write(version);
                ASSERT_EQ(version, writer.read()) << writer.reporter;
            }
    std::vector<std::string> versions[2];
    for (int version : {0, 1})
        for (const GameWriter& writer : ws)
        {
            writer.write(version);
            versions[version].push_back(withoutDate(readWholeFile(writer.path())));
        }
    // A kill anywhere in a child's first round. The children take turns at
    // which writer and which version they start with, so that every writer
    // is caught at work whatever the pace of the machine.
    std::mt19937 random(18);
    std::uniform_int_distribution<long> delay(0, firstRound(ws));

    std::vector<std::string> last(ws.size());
    std::vector<int> seen[2] = {std::vector<int>(ws.size()), std::vector<int>(ws.size())};
    int leftScratch = 0;
    for (int kill = 0; kill < kKills; ++kill)
    {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int ready[2];
        ASSERT_EQ(0, pipe(ready));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveForever(ws, static_cast<size_t>(kill / 2) % ws.size(), kill % 2, ready[1]);
        // Nothing may stop the test before the kill: the child never ends.
        close(ready[1]);
        char byte;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saving process died by itself";

        for (size_t i = 0; i < ws.size(); ++i)
        {
            const std::string bytes = readWholeFile(ws[i].path());
            const std::string text = withoutDate(bytes);
            const int version = text == versions[0][i] ? 0 : (text == versions[1][i] ? 1 : -1);
            ASSERT_NE(-1, version) << ws[i].reporter << " left a torn file:\n" << text;
            // The reader has already taken a file the kill left as it was.
            if (bytes != last[i])
            {
                ASSERT_EQ(version, ws[i].read()) << ws[i].reporter;
            }
            last[i] = bytes;
            ++seen[version][i];
            leftScratch += exists(ws[i].scratch());
        }
    }
    // The kills really fell between the versions and inside the writes.
    for (size_t i = 0; i < ws.size(); ++i)
    {
        EXPECT_GT(seen[0][i], 0) << ws[i].reporter;
        EXPECT_GT(seen[1][i], 0) << ws[i].reporter;
    }
    EXPECT_GT(leftScratch, 0);
}
