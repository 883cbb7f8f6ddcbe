// Readers of the data list files: levels, materials, models, sounds, music.
// Every reader uses the shared line reader, so a last line without a line
// break counts like any other.
#include "assets/Asset.h"

#include "audio/SoundData.h"
#include "core/utility.h"

#include <osgDB/FileUtils>

#include <algorithm>
#include <iostream>

namespace
{
bool isComment(const std::string& line)
{
    // Only a '#' in the very first column comments a line out.
    return !line.empty() && line[0] == '#';
}
} // namespace

void Asset::readLevelsList(std::istream& in)
{
    std::string line;
    while (readDataLine(in, line))
    {
        std::istringstream words(line);
        std::string file;
        if (words >> file)
            mLevels.push_back(file);
    }
}

void Asset::readMaterialsList(std::istream& in)
{
    std::string line;
    while (readDataLine(in, line))
    {
        if (isComment(line))
            continue;
        std::istringstream words(line);
        std::string name, first, second;
        words >> name >> first >> second;
        if (name.empty() || first.empty())
            continue;
        GameMaterial& material = mMaterials[name];
        material.mFirstFile = first;
        material.mSecondFile = second;
        material.mFirstTexture = nullptr;
        material.mSecondTexture = nullptr;
    }
}

void Asset::readModelsList(std::istream& in)
{
    std::string line;
    while (readDataLine(in, line))
    {
        if (isComment(line))
            continue;
        std::istringstream words(line);
        std::string name, file;
        if (!(words >> name >> file))
        {
            std::cout << "Cannot parse models file line:  " << line << std::endl;
            continue;
        }
        // A control character (a NUL above all) names no file the list can
        // mean; the model readers would look the name up cut short at the
        // NUL, open the data directory itself, and leak when reading it fails.
        if (std::any_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        {
            std::cout << "Models file line names no file:  " << line << std::endl;
            mModels[name] = mModels["dummy"];
            continue;
        }
        loadNode(name, file);
    }
}

void Asset::readSoundsList(std::istream& in)
{
    std::string line;
    while (readDataLine(in, line))
    {
        if (isComment(line))
            continue;
        std::istringstream words(line);
        std::string name;
        if (!(words >> name))
            continue;
        // Only the loading thread has seen the earlier entry, so it can go.
        SoundData*& slot = mSounds[name];
        delete slot;
        slot = new SoundData;
        std::string file;
        while (words >> file)
        {
            const std::string path = osgDB::findDataFile(file);
            if (!slot->load(path.c_str()))
                std::cout << "Error loading sound \"" << file << "\"" << std::endl;
        }
    }
}

void Asset::readMusicList(std::istream& in)
{
    std::string line;
    while (readDataLine(in, line))
    {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        while (true)
        {
            // A quoted item may hold blanks; it must follow blanks, not a tab,
            // because a tab is only skipped by the plain word read.
            while (words.peek() == ' ')
                words.get();
            std::string item;
            if (words.peek() == '"')
            {
                if (!readBetween(words, item, '"', '"'))
                    break;
            }
            else if (!(words >> item))
                break;

            if (item == "none" || item == "repeat")
            {
                mMusic[key].push_back(item);
                continue;
            }
            const std::string path = osgDB::findDataFile(item);
            if (path.empty())
                std::cout << "Can't find music file \"" << item << "\"" << std::endl;
            else
                mMusic[key].push_back(path);
        }
    }
}
