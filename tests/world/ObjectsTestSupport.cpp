/*
 * Prepares each level-object test with a registry that needs no OpenGL, a sound manager whose
 * mixer only records what starts, an emptied event manager and a fresh one-player game, and undoes
 * the registry changes in TearDown. Each known sound name gets a SoundData whose single chunk
 * pointer encodes the sound's index, and playChannel turns that pointer back into the index to
 * record the name and channel. The SoundData objects are built on the first SetUp and reused by
 * every later test. The helpers read the mixer's record, feed single event lines to the event
 * manager and advance the game frame by frame.
 */
#include "world/ObjectsTestSupport.h"

#include <cstdint>

namespace
{
// Every sound the level objects play.
const char* const kObjectSounds[] = {
    "togglehuman", "hit", "force_field", "force_field_activate", "force_field_deactivate",
    "force_field_activate_slow", "human_scream", "human_fall", "human_splat", "ignite_human", "human_step",
    "rescue", "flare_shoot", "burn_flare", "door_start", "door_end", "door_pause",
};

// Made once and kept for the whole run: their fake chunks must never reach
// SDL_mixer's free.
std::vector<SoundData*>& objectSoundData()
{
    // Allocated with new and never deleted, so the vector and its entries outlive every test and
    // static destruction.
    static std::vector<SoundData*>* data = new std::vector<SoundData*>;
    return *data;
}

Mix_Chunk* chunkFor(size_t i)
{
    // Index i becomes the pointer value 0x1000 + 16 * i; for example, i = 2 gives 0x1020.
    return reinterpret_cast<Mix_Chunk*>(static_cast<uintptr_t>(0x1000 + 16 * i));
}
} // namespace

bool NameRecordingMixer::playChannel(int c, Mix_Chunk* chunk, int)
{
    // Reverses chunkFor: 0x1020 - 0x1000 = 32, and 32 / 16 = 2, so names[2] is recorded; an index
    // past the end of names records "?".
    const size_t i = (reinterpret_cast<uintptr_t>(chunk) - 0x1000) / 16;
    started.push_back({i < names.size() ? names[i] : std::string("?"), c});
    // The channel stays busy until haltChannel, so isPlaying keeps reporting it.
    busy[c] = true;
    return true;
}

void ObjectsTest::SetUp()
{
    if (!gAsset)
        gAsset = new Asset(Asset::NO_GL);
    mMixer = new NameRecordingMixer;
    std::vector<SoundData*>& data = objectSoundData();
    // The chunks are built only on the first run; later tests reuse the same SoundData objects.
    if (data.empty())
        for (size_t i = 0; i < sizeof(kObjectSounds) / sizeof(kObjectSounds[0]); ++i)
        {
            data.push_back(new SoundData);
            data.back()->mChunks.push_back(chunkFor(i));
        }
    // Names are pushed in the same order as the chunks, so a decoded index finds the right name.
    for (size_t i = 0; i < data.size(); ++i)
    {
        mMixer->names.push_back(kObjectSounds[i]);
        gAsset->mSounds[kObjectSounds[i]] = data[i];
    }
    // The SoundManager owns the mixer from here on; mMixer stays usable only while mSound lives.
    mSound.reset(new SoundManager(std::unique_ptr<Mixer>(mMixer)));
    gSoundManager = mSound.get();
    gEventManager = EventManager::instance();
    gEventManager->clear();
    freshGame(1);
    gGame->mDeathmatch = false;
}

void ObjectsTest::TearDown()
{
    gGame->clearLevel();
    gEventManager->clear();
    // The registry outlives the test; its sounds must not point at ours.
    for (const char* name : kObjectSounds)
        gAsset->mSounds.erase(name);
    gSoundManager = nullptr;
    mSound.reset();
}

std::vector<std::string> ObjectsTest::takeSounds()
{
    std::vector<std::string> names;
    for (const StartedSound& s : mMixer->started)
        names.push_back(s.name);
    // Clearing the record makes the next call, and lastSound, see only later sounds.
    mMixer->started.clear();
    return names;
}

Sound* ObjectsTest::lastSound(const std::string& name)
{
    for (auto it = mMixer->started.rbegin(); it != mMixer->started.rend(); ++it)
        if (it->name == name)
            return &mSound->mSounds[it->channel];
    return nullptr;
}

void ObjectsTest::addEvent(const std::string& line)
{
    std::stringstream in(line);
    // A failed ASSERT leaves only this helper; the calling test goes on but is marked failed.
    ASSERT_TRUE(gEventManager->readEvent(in)) << line;
}

osg::ref_ptr<CountingEntity> ObjectsTest::addCounter(const std::string& name)
{
    osg::ref_ptr<CountingEntity> e = new CountingEntity;
    e->setName(name);
    gGame->addEntity(e.get());
    return e;
}

void ObjectsTest::frames(int n)
{
    for (int i = 0; i < n; ++i)
        gGame->update();
}
