// The sound and music data: every name the game plays is listed, every
// listed file was generated, decodes, does not clip, ends cleanly (one-shots)
// or loops without a click (loops), and every music key resolves to tracks
// of the right length.
#include "audio/SoundData.h"

#include "support/TestPaths.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace
{
using Lists = std::map<std::string, std::vector<std::string>>;

// The "sounds" list: '#' in the first column comments a line; a name, then
// its variant files.
Lists readSoundsList(const std::string& path)
{
    Lists lists;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line))
    {
        // Blank lines and lines whose very first character is '#' are skipped; a '#' after leading
        // spaces would be read as a name.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, file;
        // A line holding only whitespace has no name and is dropped.
        if (!(words >> name))
            continue;
        // Each further word is a variant file. A name repeated on two lines collects the files of
        // both, and a name with no files never gets an entry, so the count checks below report it
        // as missing.
        while (words >> file)
            lists[name].push_back(file);
    }
    return lists;
}

// The "music" list: a key, then items; an item may be quoted after blanks.
Lists readMusicList(const std::string& path)
{
    Lists lists;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line))
    {
        std::istringstream in(line);
        std::string key;
        if (!(in >> key))
            continue;
        // The key gets an entry even when no items follow, so a bare key line shows up as an empty
        // list that the music test rejects.
        std::vector<std::string>& items = lists[key];
        in >> std::ws;
        // Blanks are skipped before each peek, so trailing spaces do not add an empty item.
        while (in.peek() != EOF)
        {
            std::string item;
            if (in.peek() == '"')
            {
                // A quoted item runs to the next double quote and may hold spaces, e.g. "a b.ogg"
                // gives a b.ogg; an unclosed quote takes the rest of the line.
                in.get();
                std::getline(in, item, '"');
            }
            else
            {
                in >> item;
            }
            items.push_back(item);
            in >> std::ws;
        }
    }
    return lists;
}

// Every name the game's code and the level sounds use.
const char* const kGameSounds[] = {
    "ownship_thrust_stereo", "ownship_shield_stereo", "ownship_shield_hit", "ownship_damage", "ownship_hit",
    "ownship_landing_gear", "spark", "ionbolt_shoot", "thermite_shoot", "missile_shoot", "missile_thrust", "hit",
    "weapon_empty", "change_weapon", "deathray", "earn_weapon", "earn_powerup", "earn_shield", "earn_repair",
    "earn_ship", "give_ship", "token_appear", "token_vanish", "score_multiplier_up_2", "score_multiplier_up_3",
    "score_multiplier_up_4", "score_multiplier_down_3", "score_multiplier_down_2", "score_multiplier_down_1",
    "info_ionbolt", "info_thermite", "info_lightning", "info_slug", "info_deathray", "info_missile",
    "info_defender", "info_ionstorm", "info_wmd", "info_teslarazer", "level_end", "tutorial_info", "boom",
    "boom_ambient", "spark_alien", "burn_plasma", "burn_human", "burn_wreckage", "burn_bug", "burn_wood",
    "spit_hit", "xenoblast_shoot", "xenoblast_hit", "seeker_shoot", "thumper_step", "firebug_step", "force_field",
    "force_field_activate", "force_field_deactivate", "force_field_activate_slow", "human_splat", "ignite_human",
    "human_scream", "human_fall", "human_step", "rescue", "flare_shoot", "burn_flare", "togglehuman",
    "conveyor_beam_streamer", "screen_push", "screen_pop", "widget_select", "widget_click", "widget_flip_left",
    "widget_flip_right", "tutorial_bad", "door_move", "door_stop", "alarm",
};

// Sounds played with playAndConnect and a loop count of -1.
const std::set<std::string> kLoops = {
    "ownship_thrust_stereo", "ownship_shield_stereo", "missile_thrust", "deathray", "burn_plasma", "burn_human",
    "burn_wreckage", "burn_bug", "burn_wood", "force_field", "human_fall", "burn_flare", "conveyor_beam_streamer",
};

// Recursively collects the paths whose file name ends in one of the suffixes. An unreadable or
// missing directory yields nothing, and the order follows readdir, which is unspecified.
std::vector<std::string> filesUnder(const std::string& dir, const std::vector<std::string>& suffixes)
{
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return out;
    while (dirent* e = readdir(d))
    {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "/" + name;
        // Only entries that readdir reports as DT_DIR are descended into.
        if (e->d_type == DT_DIR)
        {
            const std::vector<std::string> sub = filesUnder(path, suffixes);
            out.insert(out.end(), sub.begin(), sub.end());
        }
        // The name must be longer than the suffix, so a file named just ".cpp" is not taken.
        for (const std::string& s : suffixes)
            if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
                out.push_back(path);
    }
    closedir(d);
    return out;
}

std::string readText(const std::string& path)
{
    // Reads the whole file as raw bytes. A missing file gives an empty string, which yields no
    // names in the scanners and fails the RIFF check in readWav.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The sound names passed as literals to the play calls in a source text.
std::set<std::string> namesInPlayCalls(const std::string& text)
{
    std::set<std::string> names;
    // The \b keeps words such as replay( or display( from matching, and the optional group covers
    // the three call forms play, playWithNoSpatialization and playAndConnect.
    static const std::regex call(R"(\bplay(WithNoSpatialization|AndConnect)?\s*\()");
    // A literal is a double-quoted run with no quote or backslash inside, so strings with escapes
    // are not picked up.
    static const std::regex literal("\"([^\"\\\\]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
    {
        // The arguments: up to the matching parenthesis.
        size_t pos = static_cast<size_t>(it->position() + it->length());
        // The call pattern already consumed the opening parenthesis, so depth starts at 1;
        // parentheses inside string literals are counted as well.
        int depth = 1;
        size_t end = pos;
        while (end < text.size() && depth > 0)
        {
            if (text[end] == '(')
                ++depth;
            else if (text[end] == ')')
                --depth;
            ++end;
        }
        // If the text ends before the call closes, the arguments run to the end of the text. Every
        // string literal among them is taken as a name, not only the one in the sound position.
        const std::string args = text.substr(pos, end - pos);
        for (auto l = std::sregex_iterator(args.begin(), args.end(), literal); l != std::sregex_iterator(); ++l)
            names.insert((*l)[1].str());
    }
    return names;
}

// The sound names a level file plays: event "play {name}" and obstacle
// "startsound {name vol}", "endsound {...}", "snd {...}".
std::set<std::string> namesInLevel(const std::string& text)
{
    std::set<std::string> names;
    // Group 2 is the first token after the brace, ended by whitespace or '}'; for "startsound
    // {door_move 0.6}" it is door_move, and the volume is left out.
    static const std::regex word(R"(\b(play|startsound|endsound|snd)\s*\{\s*([^\s}]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        names.insert((*it)[2].str());
    return names;
}

// Holds a decoded WAV: the fmt fields as read, and one float vector per channel.
struct Pcm
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int format = 0;
    std::vector<std::vector<float>> samples;  // per channel, -1..1
};

// Reads an unsigned little-endian value of 1 to 4 bytes starting at an offset, e.g. bytes 0x10
// 0x27 give 10000; the caller keeps the bytes inside s.
uint32_t le(const std::string& s, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

// Walks the RIFF chunks after the 12-byte header, taking the format fields from the "fmt " chunk
// and the samples from the "data" chunk. Only uncompressed 16-bit data with at least one channel
// and a non-empty data chunk is accepted.
bool readWav(const std::string& path, Pcm& pcm)
{
    const std::string s = readText(path);
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
        return false;
    size_t at = 12;
    std::string data;
    while (at + 8 <= s.size())
    {
        const std::string id = s.substr(at, 4);
        const size_t size = le(s, at + 4, 4);
        // A chunk claiming more bytes than the file holds rejects the whole file instead of
        // reading past its end.
        if (at + 8 + size > s.size())
            return false;
        if (id == "fmt ")
        {
            // Offsets follow the WAV fmt layout: format tag, channel count and sample rate at the
            // start of the body, bits per sample 14 bytes into it.
            pcm.format = static_cast<int>(le(s, at + 8, 2));
            pcm.channels = static_cast<int>(le(s, at + 10, 2));
            pcm.rate = static_cast<int>(le(s, at + 12, 4));
            pcm.bits = static_cast<int>(le(s, at + 22, 2));
        }
        else if (id == "data")
        {
            data = s.substr(at + 8, size);
        }
        // Chunk bodies are padded to an even length, so an odd size skips one extra byte.
        at += 8 + size + (size & 1);
    }
    if (pcm.format != 1 || pcm.bits != 16 || pcm.channels < 1 || data.empty())
        return false;
    // Samples are interleaved across channels, one frame holding one sample per channel; a
    // trailing partial frame is ignored.
    const size_t frames = data.size() / (2 * static_cast<size_t>(pcm.channels));
    pcm.samples.assign(static_cast<size_t>(pcm.channels), std::vector<float>(frames));
    // Signed 16-bit values scaled by 1/32768 land in [-1, 1), e.g. -32768 gives -1.0 and 16384
    // gives 0.5.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < pcm.channels; ++c)
            pcm.samples[static_cast<size_t>(c)][i] =
                static_cast<int16_t>(le(data, (i * static_cast<size_t>(pcm.channels) + static_cast<size_t>(c)) * 2, 2)) /
                32768.0f;
    return true;
}

// Root mean square over the half-open range [from, to), summed in double; an empty range gives 0.
float rms(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// A click is a jump in the slope: compare the second difference across the
// loop seam with the loudest second differences inside the loop.
void expectSeamless(const std::vector<float>& x, const std::string& what)
{
    const size_t n = x.size();
    // The file must hold more than 1000 samples before the statistics below are taken.
    ASSERT_GT(n, 1000u) << what;
    std::vector<float> d2;
    d2.reserve(n);
    // Each entry is the size of the discrete second difference at an interior sample, the change
    // in slope there.
    for (size_t i = 1; i + 1 < n; ++i)
        d2.push_back(std::fabs(x[i + 1] - 2.0f * x[i] + x[i - 1]));
    // nth_element puts the 99.9th-percentile value at that index without a full sort; with 100000
    // differences that is index 99900, so a few extreme peaks inside the loop do not set the bar.
    std::nth_element(d2.begin(), d2.begin() + static_cast<long>(d2.size() * 999 / 1000), d2.end());
    const float typical = d2[d2.size() * 999 / 1000];
    // The seam is measured from both sides as the loop wraps: the last two samples followed by the
    // first, and the last sample followed by the first two.
    const float seam = std::max(std::fabs(x[0] - 2.0f * x[n - 1] + x[n - 2]), std::fabs(x[1] - 2.0f * x[0] + x[n - 1]));
    // The seam may exceed the typical loud slope change by half, plus a small floor, e.g. a
    // typical value of 0.02 allows up to 0.0301.
    EXPECT_LE(seam, typical * 1.5f + 1e-4f) << what << ": the loop clicks at its seam";
    // A loop does not fade in or out at its ends either.
    const size_t edge = 2205;  // 50 ms
    const float whole = rms(x, 0, n);
    // Each 50 ms end must keep more than 30% of the whole loop's RMS level.
    EXPECT_GT(rms(x, 0, edge), 0.3f * whole) << what << " fades in";
    EXPECT_GT(rms(x, n - edge, n), 0.3f * whole) << what << " fades out";
}

// Opens the (dummy) audio device so SDL_mixer can decode.
class SoundFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The final 0 keeps a driver that the environment already sets; otherwise SDL uses its
        // dummy backend and needs no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // SDL_mixer needs an open device with a known output format before it can load and convert
        // chunks.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override
    {
        // Closing the mixer and quitting SDL after each test lets the next SetUp start again from
        // scratch.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_Quit();
    }
};
} // namespace

TEST_F(SoundFiles, EveryNameTheGamePlaysIsListed)
{
    // The list is read from the source tree, while the variant files themselves are read from
    // buildDataDir() in the next test.
    const Lists sounds = readSoundsList(sourceDir() + "/data/sounds");
    for (const char* name : kGameSounds)
        EXPECT_EQ(sounds.count(name), 1u) << name << " is missing from the \"sounds\" list";

    // Whatever the code passes to the play calls by name, and whatever the
    // level files play, must be listed too: an unknown name is silently mute.
    std::set<std::string> used;
    // All C++ sources and headers under src are scanned, apart from those in src/audio.
    for (const std::string& file : filesUnder(sourceDir() + "/src", {".cpp", ".h"}))
    {
        if (file.find("/src/audio/") != std::string::npos)
            continue;
        const std::set<std::string> names = namesInPlayCalls(readText(file));
        used.insert(names.begin(), names.end());
    }
    for (const std::string& file : filesUnder(sourceDir() + "/data", {".qvl"}))
    {
        const std::set<std::string> names = namesInLevel(readText(file));
        used.insert(names.begin(), names.end());
    }
    // Every name found in any source or level file must be a key of the list.
    for (const std::string& name : used)
        EXPECT_EQ(sounds.count(name), 1u) << "\"" << name << "\" is played but not in the \"sounds\" list";

    // The scanners themselves find what they should.
    EXPECT_EQ(namesInPlayCalls("gSoundManager->playAndConnect(&mLink, \"burn_flare\", 0.1f, p, v, 87.5f, 1.0f, -1);"),
              std::set<std::string>{"burn_flare"});
    // Checks the level scanner on an event play and an obstacle startsound, whose trailing volume
    // must not be taken as a name.
    EXPECT_EQ(namesInLevel("on_touch {a} play {alarm} 0\nobstacle 0 {d} 0 0 0 0 0 {pau startsound {door_move 0.6}}"),
              (std::set<std::string>{"alarm", "door_move"}));
}

TEST_F(SoundFiles, EveryVariantIsACleanSoundThatDecodes)
{
    const Lists sounds = readSoundsList(sourceDir() + "/data/sounds");
    // A floor on the entry count catches a list that failed to open or parse, which would
    // otherwise pass the loop below with nothing checked.
    ASSERT_GE(sounds.size(), 79u);
    for (const auto& entry : sounds)
    {
        const std::string& name = entry.first;
        // Names ending in _stereo must be two-channel files, all others mono.
        const bool stereo = name.size() > 7 && name.compare(name.size() - 7, 7, "_stereo") == 0;
        EXPECT_FALSE(entry.second.empty()) << name;
        EXPECT_LE(entry.second.size(), 3u) << name;
        for (const std::string& file : entry.second)
        {
            const std::string path = buildDataDir() + "/" + file;
            const std::string what = name + " (" + file + ")";
            Pcm pcm;
            ASSERT_TRUE(readWav(path, pcm)) << what << " is missing or not 16-bit PCM";
            EXPECT_EQ(pcm.rate, 44100) << what;
            EXPECT_EQ(pcm.channels, stereo ? 2 : 1) << what;
            // Each channel is checked on its own, so a stereo file fails if either side clips or
            // is nearly silent.
            for (const std::vector<float>& x : pcm.samples)
            {
                float peak = 0.0f;
                for (float v : x)
                    peak = std::max(peak, std::fabs(v));
                EXPECT_LT(peak, 0.95f) << what << " clips";
                EXPECT_GT(peak, 0.2f) << what << " is nearly silent";
                // Loops must wrap without a click; one-shots must instead start and end within
                // 0.01 of zero.
                if (kLoops.count(name))
                {
                    expectSeamless(x, what);
                }
                else
                {
                    EXPECT_LT(std::fabs(x.front()), 0.01f) << what << " starts with a click";
                    EXPECT_LT(std::fabs(x.back()), 0.01f) << what << " ends with a click";
                }
            }

            SoundData data;
            // Loading one path through SoundData must give exactly one chunk, and a null chunk
            // means SDL_mixer could not decode it, with Mix_GetError saying why.
            ASSERT_TRUE(data.load(path.c_str())) << what;
            ASSERT_EQ(data.mChunks.size(), 1u);
            EXPECT_NE(data.mChunks[0], nullptr) << what << ": " << Mix_GetError();
        }
    }
}

TEST_F(SoundFiles, EveryMusicKeyResolvesToPlayableTracks)
{
    const Lists music = readMusicList(sourceDir() + "/data/music");
    // Each of these five keys must be present in the music list.
    for (const char* key : {"menu", "default", "levelend", "tutorialend", "gameover"})
        EXPECT_EQ(music.count(key), 1u) << "music key \"" << key << "\" is missing";

    std::set<std::string> tracks;
    for (const auto& entry : music)
    {
        // Of two tracks only one would ever play: the first choice is skipped.
        EXPECT_NE(entry.second.size(), 2u) << "music key \"" << entry.first << "\" has exactly two items";
        EXPECT_FALSE(entry.second.empty()) << entry.first;
        for (const std::string& item : entry.second)
            if (item != "none" && item != "repeat")
                tracks.insert(item);
    }
    // At least four distinct files must remain once the set has merged tracks shared by several
    // keys.
    EXPECT_GE(tracks.size(), 4u);

    for (const std::string& track : tracks)
    {
        const std::string path = buildDataDir() + "/" + track;
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        ASSERT_NE(m, nullptr) << track << ": " << Mix_GetError();
        // Each track must be Ogg and, by SDL_mixer's own duration, last between one and two
        // minutes; a failed duration query returns a negative value and fails the lower bound.
        EXPECT_EQ(Mix_GetMusicType(m), MUS_OGG) << track;
        const double seconds = Mix_MusicDuration(m);
        EXPECT_GE(seconds, 60.0) << track;
        EXPECT_LE(seconds, 120.0) << track;
        Mix_FreeMusic(m);
    }
}
