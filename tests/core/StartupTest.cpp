/*
 * Covers start-up from finding the configuration directory to sizing the window. The base
 * directory comes from the two environment values, with each fallback logged; the nested
 * directories are then created under it and checked by trying to make files there. A settings
 * stream may override the window defaults, and a known display size then bounds them. TempDir
 * gives each filesystem test a directory of its own.
 */
#include "core/Startup.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

TEST(ConfigDirectory, ResolvedFromTheEnvironment)
{
    std::ostringstream log;
    // A set XDG value wins and nothing is logged.
    EXPECT_EQ(configBase("/x/cfg", "/home/u", log), "/x/cfg");
    EXPECT_EQ(log.str(), "");

    log.str("");
    EXPECT_EQ(configBase(nullptr, "/home/u", log), "/home/u/.config");
    // The message is compared exactly, newline included.
    EXPECT_EQ(log.str(), "Couldn't find envvar XDG_CONFIG_HOME.\n");

    log.str("");
    EXPECT_EQ(configBase(nullptr, nullptr, log), "./.config");
    EXPECT_NE(log.str().find("Couldn't find evnvar HOME.  Falling back to ."), std::string::npos);

    // Empty values count as unset, so nothing lands at the filesystem root.
    log.str("");
    // Empty strings count as unset, so the result falls back to ./.config or to HOME.
    EXPECT_EQ(configBase("", "", log), "./.config");
    EXPECT_EQ(configBase("", "/home/u", log), "/home/u/.config");
}

TEST(ConfigDirectory, CreatesAllLevelsWithMode0755)
{
    TempDir dir;
    // A fixed umask makes 0755 the expected mode on any machine; the old one is put back right
    // after.
    const mode_t old = umask(022);
    const std::string base = dir.file("base");
    const std::string config = makeConfigDir(base);
    umask(old);
    EXPECT_EQ(config, base + "/marrowgate/quellvane/");
    for (const std::string& p : {base, base + "/marrowgate", base + "/marrowgate/quellvane"})
    {
        struct stat st;
        ASSERT_EQ(stat(p.c_str(), &st), 0) << p;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Every level, the given base included, is created with mode 0755.
        EXPECT_EQ(st.st_mode & 0777, 0755u) << p;
    }
    // A second run finds everything in place.
    EXPECT_EQ(makeConfigDir(base), config);
}

TEST(ConfigDirectory, WritableOnlyWhenFilesCanBeMadeInIt)
{
    TempDir dir;
    EXPECT_TRUE(isConfigDirWritable(dir.path() + "/"));
    // A file where the directory should be, or nothing at all.
    const std::string file = dir.write("quellvane", "not a directory\n");
    // A path through a regular file is not writable.
    EXPECT_FALSE(isConfigDirWritable(file + "/"));
    // Creating directories under a file fails, and whatever path comes back is not writable.
    EXPECT_FALSE(isConfigDirWritable(makeConfigDir(file)));
    EXPECT_FALSE(isConfigDirWritable(dir.file("missing/")));
    // An empty path is refused.
    EXPECT_FALSE(isConfigDirWritable(""));
    // Permissions do not stop root, so only others see this one refused.
    const std::string locked = dir.file("locked");
    ASSERT_EQ(0, mkdir(locked.c_str(), 0555));
    // Root can write despite 0555, so only other users expect a refusal.
    EXPECT_EQ(geteuid() != 0, !isConfigDirWritable(locked));
}

TEST(WindowSettings, ReadsKnownKeysAndKeepsDefaultsOtherwise)
{
    bool fullscreen = true;
    int w = 1024, h = 768;
    // Unknown keys are skipped, a value that is not a number or is missing leaves the default, and
    // a valid value is taken.
    std::istringstream in("volume 0.5\nfullscreen 0\nwindow_width 800\nwindow_height abc\nwindow_height");
    readWindowSettings(in, fullscreen, w, h);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 768);

    // Any nonzero fullscreen value means true, while zero or negative sizes are ignored.
    std::istringstream two("fullscreen 2\nwindow_width 0\nwindow_height -5\n");
    fullscreen = false;
    readWindowSettings(two, fullscreen, w, h);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 768);

    // A non-numeric fullscreen value keeps the previous setting.
    std::istringstream bad("fullscreen yes\n");
    readWindowSettings(bad, fullscreen, w, h);
    EXPECT_TRUE(fullscreen);

    // The last line counts even without a line break.
    std::istringstream last("window_width 640");
    readWindowSettings(last, fullscreen, w, h);
    EXPECT_EQ(w, 640);
}

TEST(WindowSettings, ClampToTheDisplayOnlyWhenItIsKnown)
{
    int w = 5000, h = 700;
    // Only a dimension larger than the display is cut down.
    clampWindowToDisplay(1920, 1080, w, h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 700);
    w = 5000;
    // A display size of 0 means unknown, so nothing is clamped.
    clampWindowToDisplay(0, 0, w, h);
    EXPECT_EQ(w, 5000);
}

TEST(LogRedirect, RefusesAnUnopenablePathAndKeepsTheTerminal)
{
    TempDir dir;
    // Parent directories that do not exist make the redirect fail.
    EXPECT_FALSE(redirectOutputToFile(dir.file("missing/dir/logfile.txt")));
}
