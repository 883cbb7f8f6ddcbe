// Replacing a file through a temporary one: the old file survives every
// failure, nothing is left behind, and each failure is one log line.
#include "core/utility.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace
{
// Sends std::cout into text for as long as the object lives, so a test can count what the writer
// logged; old is set up after text because the member initialisers run in declaration order, and
// the destructor puts the original buffer back.
struct LogLines
{
    std::stringstream text;
    std::streambuf* old = std::cout.rdbuf(text.rdbuf());
    ~LogLines() { std::cout.rdbuf(old); }
    // Counts newline characters, so each complete log line counts once.
    int count() const
    {
        const std::string s = text.str();
        int n = 0;
        for (char c : s)
            n += c == '\n';
        return n;
    }
};

// True when stat() finds anything at the path, file or directory.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
} // namespace

TEST(WriteFileAtomically, CreatesAndReplacesWithoutLeavingTheTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.file("settings.dat");
    EXPECT_TRUE(writeFileAtomically(path, "first\n", "Test"));
    EXPECT_EQ("first\n", readWholeFile(path));
    EXPECT_TRUE(writeFileAtomically(path, "second\nline\n", "Test"));
    EXPECT_EQ("second\nline\n", readWholeFile(path));
    // The default scratch file is the target path with ".tmp" added, and it must be gone after a
    // successful replace.
    EXPECT_FALSE(exists(path + ".tmp"));

    // An empty text is a valid file, not a failure.
    EXPECT_TRUE(writeFileAtomically(path, "", "Test"));
    EXPECT_TRUE(exists(path));
    EXPECT_EQ("", readWholeFile(path));
}

TEST(WriteFileAtomically, AWriteThatFailsPartWayKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.write("save.dat", "the good save\n");
    const std::string big(64 * 1024, 'x');
    LogLines log;
    {
        // The limit is tied to this block, so the reads and checks below run without it.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(writeFileAtomically(path, big, "Game::writeSavedGame()"));
    }
    EXPECT_EQ("the good save\n", readWholeFile(path));
    EXPECT_FALSE(exists(path + ".tmp"));
    EXPECT_EQ(1, log.count());
    // find() returning 0 means the one log line begins with the reporter's name, then the failure
    // and the quoted path.
    EXPECT_EQ(0u, log.text.str().find("Game::writeSavedGame() - could not write \"" + path + "\""))
        << log.text.str();
}

TEST(WriteFileAtomically, OpenAndRenameFailuresAreLoggedOnce)
{
    TempDir dir;
    {
        LogLines log;
        // The parent directory does not exist, so the scratch file cannot be opened.
        EXPECT_FALSE(writeFileAtomically(dir.file("missing/file.dat"), "x", "Test"));
        EXPECT_EQ(1, log.count());
        EXPECT_NE(std::string::npos, log.text.str().find("can't open")) << log.text.str();
    }
    {
        // A directory where the file should be cannot be renamed over.
        const std::string path = dir.file("taken");
        // Opening and writing the scratch file succeed here; only the rename fails, so this also
        // checks that the scratch file is removed after a late failure.
        ASSERT_EQ(0, mkdir(path.c_str(), 0755));
        LogLines log;
        EXPECT_FALSE(writeFileAtomically(path, "x", "Test"));
        EXPECT_EQ(1, log.count());
        EXPECT_FALSE(exists(path + ".tmp"));
    }
    {
        LogLines log;
        // An empty path must fail with one log line rather than write anything.
        EXPECT_FALSE(writeFileAtomically("", "x", "Test"));
        EXPECT_EQ(1, log.count());
    }
}

TEST(WriteFileAtomically, UsesTheNamedScratchFile)
{
    TempDir dir;
    // The fourth argument names the scratch file in place of the default path plus ".tmp".
    const std::string path = dir.write("savegame0.dat", "old\n");
    // The scratch file is taken by a directory: nothing can be written, and
    // the save stays.
    const std::string scratch = dir.file("tempsavegame.dat");
    ASSERT_EQ(0, mkdir(scratch.c_str(), 0755));
    LogLines log;
    EXPECT_FALSE(writeFileAtomically(path, "new\n", "Test", scratch));
    EXPECT_EQ("old\n", readWholeFile(path));
    // The message names the scratch file, because that is the one that could not be opened.
    EXPECT_NE(std::string::npos, log.text.str().find("tempsavegame.dat")) << log.text.str();

    ASSERT_EQ(0, rmdir(scratch.c_str()));
    EXPECT_TRUE(writeFileAtomically(path, "new\n", "Test", scratch));
    EXPECT_EQ("new\n", readWholeFile(path));
    // The named scratch file is renamed onto the target, so it no longer exists afterwards.
    EXPECT_FALSE(exists(scratch));
    EXPECT_FALSE(exists(path + ".tmp"));
}

namespace
{
// The calls the helper makes, in order, with the directory's descriptor
// told apart from the file's.
std::vector<std::string> gCalls;
// Descriptor of the directory open in progress, or -1; the lambdas use it to tell directory calls
// from file calls.
int gDirFd = -1;
// When nonzero, the directory's fsync fails with this errno.
int gDirSyncError = 0;

// Starts from the system operations and replaces open, fsync, close and rename with versions that
// record each call in gCalls and then do the real call; the lambdas capture nothing and reach
// their state only through the globals above.
WriteFileOps recordingOps()
{
    WriteFileOps ops = systemWriteFileOps();
    ops.open = [](const char* path, int flags, mode_t mode) {
        const int fd = open(path, flags, mode);
        const bool dir = (flags & O_DIRECTORY) != 0;
        gCalls.push_back(dir ? std::string("open dir ") + path : "open");
        if (dir)
            gDirFd = fd;
        return fd;
    };
    ops.fsync = [](int fd) {
        gCalls.push_back(fd == gDirFd ? "sync dir" : "sync");
        // Only the directory's sync can be made to fail; the file's sync always does the real
        // call.
        if (fd == gDirFd && gDirSyncError)
        {
            errno = gDirSyncError;
            return -1;
        }
        return fsync(fd);
    };
    ops.close = [](int fd) {
        gCalls.push_back(fd == gDirFd ? "close dir" : "close");
        if (fd == gDirFd)
            gDirFd = -1;  // the number may come back for a file
        return close(fd);
    };
    ops.rename = [](const char* from, const char* to) {
        gCalls.push_back("rename");
        return std::rename(from, to);
    };
    return ops;
}
} // namespace

TEST(WriteFileAtomically, SyncsTheDirectoryAfterTheRename)
{
    TempDir dir;
    const std::string path = dir.file("quellvane.dat");
    gCalls.clear();
    gDirSyncError = 0;
    // The operations are global, so every writeFileAtomically() call uses the recording set until
    // systemWriteFileOps() is put back below.
    gWriteFileOps = recordingOps();
    EXPECT_TRUE(writeFileAtomically(path, "new\n", "Test"));
    // The file is synced and closed before the rename, so the new name never points at data that
    // is not yet on disk; the directory is opened and synced only after the rename, so that the
    // rename itself is made lasting.
    const std::vector<std::string> expected = {"open", "sync", "close", "rename", "open dir " + dir.path(),
                                               "sync dir", "close dir"};
    EXPECT_EQ(expected, gCalls);

    // The new file is in place whatever the directory says: a failed sync
    // is told, the write still counts.
    gDirSyncError = EIO;
    LogLines log;
    EXPECT_TRUE(writeFileAtomically(path, "newer\n", "Test"));
    gWriteFileOps = systemWriteFileOps();
    EXPECT_EQ("newer\n", readWholeFile(path));
    EXPECT_EQ(1, log.count());
    // The text in parentheses is strerror() for EIO on this platform.
    EXPECT_EQ("Test - wrote \"" + path + "\" but could not sync \"" + dir.path() + "\" (Input/output error)\n",
              log.text.str());
}

TEST(WriteFileAtomically, WritesNothingWhileSavingIsOff)
{
    TempDir dir;
    const std::string path = dir.write("quellvane.dat", "old\n");
    LogLines log;
    // Saving is a global switch, so it is turned back on right after the call, before any check
    // that could stop the test.
    setSavingEnabled(false);
    EXPECT_FALSE(writeFileAtomically(path, "new\n", "Test"));
    setSavingEnabled(true);
    EXPECT_EQ("old\n", readWholeFile(path));
    EXPECT_FALSE(exists(path + ".tmp"));
    // With saving off the call is silent: it fails without a log line and leaves no scratch file.
    EXPECT_EQ(0, log.count());
}
