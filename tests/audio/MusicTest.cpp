// The music playlist on the fake mixer with the real loader thread reading
// files from a temporary directory.
#include "AudioTestSupport.h"

#include "assets/Asset.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <set>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

struct MusicRig : FakeRig
{
    TempDir dir;
    std::deque<int> draws;  // scripted random draws, then a fixed sequence
    unsigned seed = 1;

    explicit MusicRig(bool openSucceeds = true) : FakeRig(openSucceeds)
    {
        sound->mRandom = [this] {
            if (!draws.empty())
            {
                const int r = draws.front();
                draws.pop_front();
                return r;
            }
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) & 0x7fffff);
        };
    }
    std::string track(const std::string& name) { return dir.write(name, "MUSIC " + name); }
    std::string undecodable(const std::string& name) { return dir.write(name, "not music at all"); }

    // Runs frames until done() holds; false after the time limit.
    template <class Pred> bool runUntil(Pred done, int limitMs = 5000)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limitMs);
        while (!done())
        {
            if (Clock::now() > end)
                return false;
            sound->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool playCount(size_t n) { return runUntil([&] { return mixer->mMusicPlayed.size() >= n; }); }
    // Runs frames for a while (lets a loader finish) without expecting anything.
    void idle(int ms)
    {
        runUntil([] { return false; }, ms);
    }
};

std::string content(const std::string& name)
{
    return "MUSIC " + name;
}
} // namespace

TEST(MusicPlaylist, ChoosingAvoidsTheCurrentTrackAndFadesOnlyForANewOne)
{
    MusicRig rig;
    const std::vector<std::string> abc = {"A", "B", "C"};
    rig.draws = {1};
    rig.sound->startMusic(abc);
    EXPECT_EQ(rig.sound->mTrackIndex, 1);
    EXPECT_EQ(rig.sound->mCurrentTrack, "B");

    // Drawing the current track draws again among the other positions; a
    // second draw equal to the first stands for the last position.
    rig.mixer->mMusicPlaying = reinterpret_cast<Mix_Music*>(&rig);
    rig.draws = {1, 1};
    rig.sound->startMusic(abc);
    EXPECT_EQ(rig.sound->mCurrentTrack, "C");
    rig.draws = {2, 0};
    rig.sound->startMusic(abc);
    EXPECT_EQ(rig.sound->mCurrentTrack, "A");
    EXPECT_EQ(rig.mixer->mFades, (std::vector<int>{1000, 1000}));

    // A single item is kept even when current; the playing music goes on.
    rig.draws = {7};
    rig.sound->startMusic({"A"});
    EXPECT_EQ(rig.sound->mTrackIndex, 0);
    EXPECT_EQ(rig.draws.size(), 1u);
    EXPECT_EQ(rig.mixer->mFades.size(), 2u);

    // "repeat" keeps the music and the current track; "none" fades it out.
    rig.sound->startMusic({"repeat"});
    EXPECT_EQ(rig.sound->mCurrentTrack, "A");
    EXPECT_EQ(rig.mixer->mFades.size(), 2u);
    rig.sound->startMusic({"none"});
    EXPECT_EQ(rig.sound->mCurrentTrack, "A");
    EXPECT_EQ(rig.mixer->mFades.size(), 3u);

    CaptureLog log;
    rig.sound->startMusic({});
    EXPECT_EQ(log.count("SoundManager::startMusic() - no tracks specified\n"), 1);
    EXPECT_EQ(rig.sound->mTrackIndex, -1);
    rig.mixer->mMusicPlaying = nullptr;
}

TEST(MusicPlaylist, OneTrackPlaysAgainEachTimeItEnds)
{
    MusicRig rig;
    const std::string a = rig.track("a.ogg");
    CaptureLog log;
    rig.sound->startMusic({a});
    for (size_t n = 1; n <= 3; ++n)
    {
        ASSERT_TRUE(rig.playCount(n));
        EXPECT_EQ(rig.mixer->mMusicPlayed.back(), content("a.ogg"));
        rig.mixer->finishMusic();
    }
    EXPECT_EQ(log.count("MusicLoaderThread::run - Loaded:  " + a + "\n"), 3);
    EXPECT_EQ(log.count("SoundManager::update - Now playing:  " + a + "\n"), 3);
    // Each finished track was freed before the next was loaded.
    EXPECT_EQ(rig.mixer->mMusicLoads, 3);
    EXPECT_EQ(rig.mixer->mMusicFrees, 2);
}

TEST(MusicPlaylist, TheTrackChosenAtTheStartIsNeverLoaded)
{
    MusicRig rig;
    const std::string a = rig.track("a.ogg"), b = rig.track("b.ogg");
    rig.draws = {0};
    rig.sound->startMusic({a, b});
    for (size_t n = 1; n <= 5; ++n)
    {
        ASSERT_TRUE(rig.playCount(n));
        rig.mixer->finishMusic();
    }
    for (const std::string& played : rig.mixer->mMusicPlayed)
        EXPECT_EQ(played, content("b.ogg"));

    // Longer lists: random order among the others, never the current one.
    MusicRig four;
    std::vector<std::string> items;
    for (const char* name : {"1.ogg", "2.ogg", "3.ogg", "4.ogg"})
        items.push_back(four.track(name));
    four.draws = {2};
    four.sound->startMusic(items);
    ASSERT_EQ(four.sound->mCurrentTrack, items[2]);
    for (size_t n = 1; n <= 24; ++n)
    {
        ASSERT_TRUE(four.playCount(n));
        four.mixer->finishMusic();
    }
    const std::set<std::string> played(four.mixer->mMusicPlayed.begin(), four.mixer->mMusicPlayed.end());
    EXPECT_EQ(played, (std::set<std::string>{content("1.ogg"), content("2.ogg"), content("4.ogg")}));
}

TEST(MusicPlaylist, RepeatReplaysTheMusicAndNoneFadesToSilence)
{
    MusicRig rig;
    const std::string a = rig.track("a.ogg");
    rig.sound->startMusic({a});
    ASSERT_TRUE(rig.playCount(1));

    rig.sound->startMusic({"repeat"});
    EXPECT_TRUE(rig.mixer->mFades.empty());
    for (size_t n = 2; n <= 4; ++n)
    {
        rig.mixer->finishMusic();
        ASSERT_TRUE(rig.playCount(n));
    }
    EXPECT_EQ(rig.mixer->mMusicLoads, 1); // replayed from memory, not reloaded

    rig.sound->startMusic({"none"});
    EXPECT_EQ(rig.mixer->mFades, (std::vector<int>{1000}));
    rig.mixer->finishMusic();
    rig.idle(200);
    EXPECT_EQ(rig.mixer->mMusicPlayed.size(), 4u);
    EXPECT_EQ(rig.mixer->mMusicLoads, 1);
    EXPECT_FALSE(rig.mixer->isMusicPlaying());
}

TEST(MusicPlaylist, FailingTracksAreDroppedAndTheChoiceMadeAgain)
{
    MusicRig rig;
    const std::string missing = rig.dir.file("missing.ogg");
    const std::string bad = rig.undecodable("bad.ogg");
    const std::string good = rig.track("good.ogg");
    CaptureLog log;
    rig.draws = {2};
    rig.sound->startMusic({missing, bad, good});
    ASSERT_TRUE(rig.playCount(1));
    EXPECT_EQ(rig.mixer->mMusicPlayed[0], content("good.ogg"));
    EXPECT_EQ(rig.sound->mTracks, std::vector<std::string>{good});
    EXPECT_EQ(log.count("MusicLoaderThread::run - Failed to load:  " + missing + "\n"), 1);
    EXPECT_EQ(log.count("SoundManager::update - Failed to play:  " + missing + "\n"), 1);
    EXPECT_EQ(log.count("MusicLoaderThread::run - Loaded:  " + bad + "\n"), 1);
    EXPECT_EQ(log.count("SoundManager::update - Failed to play:  " + bad + "\n"), 1);

    // A removal can leave the index past the end of the list: [G, U] with G
    // current loads U from position 1, then only G is left.
    MusicRig tail;
    const std::string g = tail.track("g.ogg");
    const std::string u = tail.dir.file("u.ogg");
    tail.draws = {0, 0, 0};
    tail.sound->startMusic({g, u});
    ASSERT_TRUE(tail.playCount(1));
    EXPECT_EQ(tail.mixer->mMusicPlayed[0], content("g.ogg"));
}

TEST(MusicPlaylist, RepeatIsNeverLoadedAndNeverLeavesTheListStuck)
{
    // A "repeat" drawn with nothing to replay is drawn again next frame.
    MusicRig rig;
    const std::string g = rig.track("g.ogg"), h = rig.track("h.ogg");
    CaptureLog log;
    rig.draws = {0, 1, 2};
    rig.sound->startMusic({g, "repeat", h});
    ASSERT_TRUE(rig.playCount(1));
    EXPECT_EQ(rig.mixer->mMusicPlayed[0], content("h.ogg"));
    EXPECT_EQ(log.count("repeat"), 0);
    EXPECT_EQ(rig.sound->mTracks.size(), 3u);

    // After a removal the old index may point at "repeat" while nothing is
    // loaded: [G, U, repeat, H] with G current, U fails at position 1 and
    // "repeat" moves there.
    MusicRig shifted;
    const std::string g2 = shifted.track("g.ogg"), h2 = shifted.track("h.ogg");
    const std::string u = shifted.dir.file("u.ogg");
    shifted.draws = {0, 1};
    shifted.sound->startMusic({g2, u, "repeat", h2});
    ASSERT_TRUE(shifted.runUntil([&] { return shifted.sound->mTracks.size() == 3; }));
    ASSERT_TRUE(shifted.playCount(1));
    EXPECT_EQ(shifted.mixer->mMusicPlayed[0], content("h.ogg"));
}

TEST(MusicPlaylist, TheLoaderIsJoinedBeforeItsResultIsTaken)
{
    TempDir dir;
    const std::string file = dir.write("slow.ogg", "MUSIC slow");
    std::atomic<bool> loaded(false);
    MusicLoaderThread loader;
    loader.mLoadFile = [&](const std::string& path) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        SDL_RWops* rw = Asset::loadFileIntoRWops(path);
        loaded = true;
        return rw;
    };
    {
        CaptureLog log;
        for (int round = 0; round < 2; ++round) // the thread can be started again
        {
            loaded = false;
            loader.init(file);
            ASSERT_TRUE(loader.startLoading());
            // Taken at once, the result still waits for the thread.
            SDL_RWops* rw = loader.takeResult();
            EXPECT_TRUE(loaded);
            ASSERT_NE(rw, nullptr);
            EXPECT_EQ(SDL_RWsize(rw), 10);
            Asset::destroyRWops(rw);
        }
    }

    // The manager polls without taking anything until the thread has ended,
    // and a list installed meanwhile does not disturb the load.
    MusicRig rig;
    const std::string other = rig.track("other.ogg");
    rig.sound->mLoader.mLoadFile = loader.mLoadFile;
    loaded = false;
    rig.sound->startMusic({file});
    rig.sound->update();
    EXPECT_TRUE(rig.sound->mLoading);
    rig.sound->startMusic({other});
    ASSERT_TRUE(rig.runUntil([&] {
        if (!loaded)
        {
            EXPECT_TRUE(rig.mixer->mMusicPlayed.empty());
        }
        return !rig.mixer->mMusicPlayed.empty();
    }));
    EXPECT_EQ(rig.mixer->mMusicPlayed[0], "MUSIC slow");
    rig.mixer->finishMusic();
    ASSERT_TRUE(rig.playCount(2));
    EXPECT_EQ(rig.mixer->mMusicPlayed[1], content("other.ogg"));
}

TEST(MusicPlaylist, CloseStopsALoadInProgress)
{
    // A load of ten seconds in short sleeps: a cancelled one never gets past
    // its loop, one that close() waited out does.
    std::atomic<bool> readToTheEnd(false);
    MusicRig rig;
    const std::string a = rig.track("a.ogg");
    rig.sound->mLoader.mLoadFile = [&readToTheEnd](const std::string& path) {
        for (int i = 0; i < 1000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        readToTheEnd = true;
        return Asset::loadFileIntoRWops(path);
    };
    rig.sound->startMusic({a});
    rig.sound->update();
    ASSERT_TRUE(rig.sound->mLoading);
    rig.sound->close();
    EXPECT_FALSE(readToTheEnd) << "close() waited for the load instead of stopping it";
    EXPECT_FALSE(rig.sound->mLoader.isRunning());
    EXPECT_EQ(rig.mixer->mCloses, 1);
}

TEST(MusicPlaylist, AClosedDeviceDropsEveryTrackInTurn)
{
    MusicRig rig(false);
    const std::string a = rig.track("a.ogg"), b = rig.track("b.ogg"), c = rig.track("c.ogg");
    CaptureLog log;
    rig.sound->startMusic({a, b, c});
    ASSERT_TRUE(rig.runUntil([&] { return rig.sound->mTracks.empty(); }));
    for (const std::string& t : {a, b, c})
    {
        EXPECT_EQ(log.count("MusicLoaderThread::run - Loaded:  " + t + "\n"), 1);
        EXPECT_EQ(log.count("SoundManager::update - Failed to play:  " + t + "\n"), 1);
    }
    rig.idle(50);
    EXPECT_EQ(log.count("Loaded"), 3);
    EXPECT_TRUE(rig.mixer->mMusicPlayed.empty());
}
