// The committed fuzz corpora, every file fed once to its target: the inputs
// that once crashed, hung or leaked stay fixed, and the sanitizer build
// checks each of them again.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzTargets.h"

namespace
{
typedef int (*FuzzEntry)(const uint8_t*, size_t);

// A guard against inputs that hang rather than a measure of speed: the
// slowest committed input takes a few tens of milliseconds on an idle
// machine, and a replay beside the other test programs on a busy one may
// take many times that; the sanitizer build is several times slower again.
#ifdef __SANITIZE_ADDRESS__
const double kSlowInputSeconds = 10.0;
#else
const double kSlowInputSeconds = 2.0;
#endif

void replay(const std::string& target, FuzzEntry entry)
{
    const std::filesystem::path dir = std::filesystem::path(QV_FUZZ_CORPUS_DIR) / target;
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(dir))
        if (item.is_regular_file())
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no corpus in " << dir;

    // The readers log every damaged line; thousands of them say nothing here.
    std::ostringstream log;
    std::streambuf* old = std::cout.rdbuf(log.rdbuf());
    // The first call builds the target's world; that is not the input's time.
    entry(nullptr, 0);
    for (const auto& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Twice: the second read must not differ for what the first left
        // behind, and only it is timed (the first may load a model reader or
        // build the first object of a kind).
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        entry(data, bytes.size());
        const auto start = std::chrono::steady_clock::now();
        entry(data, bytes.size());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        log.str(std::string());
        EXPECT_LT(took.count(), kSlowInputSeconds) << file;
    }
    std::cout.rdbuf(old);
}
} // namespace

TEST(FuzzReplay, Level) { replay("level", fuzzLevel); }
TEST(FuzzReplay, SavedGame) { replay("savegame", fuzzSavedGame); }
TEST(FuzzReplay, Settings) { replay("settings", fuzzSettings); }
TEST(FuzzReplay, Device) { replay("device", fuzzDevice); }
TEST(FuzzReplay, Mapping) { replay("mapping", fuzzMapping); }
TEST(FuzzReplay, Lists) { replay("lists", fuzzLists); }
TEST(FuzzReplay, Zip) { replay("zip", fuzzZip); }
TEST(FuzzReplay, Slots) { replay("slots", fuzzSlots); }
