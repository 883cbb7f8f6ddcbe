// Each writer of the game under a full disk: the disk fills part-way through
// the data, fills when the data is synced, or the scratch file is /dev/full.
// The old file stays whole and the game's reader still takes it, one log
// line says what failed, and the next write after the fault succeeds.
#include "WritersTestSupport.h"

#include <cerrno>
#include <unistd.h>

namespace
{
// Writes half of the first request, then finds the disk full.
int gWritesBeforeFull = 0;
ssize_t writeUntilFull(int fd, const void* data, size_t size)
{
    if (gWritesBeforeFull-- > 0)
        return write(fd, data, size / 2);
    errno = ENOSPC;
    return -1;
}

// Delayed allocation: the data was taken, the blocks for it are not there.
int syncWithoutSpace(int)
{
    errno = ENOSPC;
    return -1;
}

enum Fault
{
    FULL_PART_WAY,
    FULL_ON_SYNC,
    DEV_FULL,
};
const char* const kFaultNames[] = {"full part-way", "full on sync", "/dev/full"};

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}
} // namespace

TEST_F(WritersTest, AFullDiskKeepsEveryOldFile)
{
    for (const GameWriter& writer : writers())
    {
        for (Fault fault : {FULL_PART_WAY, FULL_ON_SYNC, DEV_FULL})
        {
            SCOPED_TRACE(std::string(writer.reporter) + ", " + kFaultNames[fault]);
            writer.write(0);
            const std::string before = readWholeFile(writer.path());
            ASSERT_EQ(0, writer.read());

            CaptureLog log;
            if (fault == FULL_PART_WAY)
            {
                gWritesBeforeFull = 1;
                gWriteFileOps.write = writeUntilFull;
            }
            else if (fault == FULL_ON_SYNC)
                gWriteFileOps.fsync = syncWithoutSpace;
            else
                ASSERT_EQ(0, symlink("/dev/full", writer.scratch().c_str()));
            writer.write(1);
            gWriteFileOps = systemWriteFileOps();

            EXPECT_EQ(before, readWholeFile(writer.path()));
            EXPECT_EQ(0, writer.read());
            EXPECT_FALSE(exists(writer.scratch())) << "the scratch file is left behind";
            const std::string line = std::string(writer.reporter) + " - could not write \"" + writer.path() + "\"";
            EXPECT_EQ(1, log.count(" - could not write ")) << log.text.str();
            EXPECT_EQ(1, log.count(line)) << log.text.str();
            EXPECT_EQ(1, log.count("No space left on device)\n")) << log.text.str();

            // The disk has room again: the game goes on saving.
            writer.write(1);
            EXPECT_EQ(1, writer.read());
        }
    }
}
