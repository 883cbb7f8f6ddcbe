// The data lists: the same bytes read as the "levels", "materials",
// "models", "sounds" and "music" lists, each the way the registry loads it.
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include <map>
#include <sstream>

#include "assets/Asset.h"
#include "audio/SoundData.h"

int fuzzLists(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    // The models the registry starts with; each input begins from them.
    static const std::map<std::string, osg::ref_ptr<osg::Node>> startModels = gAsset->mModels;

    const std::string path = world.write("list", data, size);
    void (Asset::*readers[])(std::istream&) = {&Asset::readLevelsList, &Asset::readMaterialsList,
                                                &Asset::readModelsList, &Asset::readSoundsList,
                                                &Asset::readMusicList};
    for (auto reader : readers)
    {
        std::stringstream text;
        if (Asset::openFileForLoading(path, text))
            (gAsset->*reader)(text);
    }

    gAsset->mLevels.clear();
    gAsset->mMaterials.clear();
    gAsset->mModels = startModels;
    for (auto& entry : gAsset->mSounds)
        delete entry.second;
    gAsset->mSounds.clear();
    gAsset->mMusic.clear();
    return 0;
}

QV_FUZZ_ENTRY(fuzzLists)
