#include "assets/Asset.h"

#include "assets/ImageReadCallback.h"
#include "assets/MyFindFileCallback.h"
#include "audio/SoundData.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "gui/GUI.h"

#include <osg/State>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/Registry>
#include <osgText/Font>

#include <cassert>
#include <iostream>
#include <iterator>

Asset* gAsset = nullptr;
osg::ref_ptr<osg::State> gState;

Asset::Asset(GLMode mode) : mTimer(0.0f, 0.0f, 0.0f, 0.0f), mCompilePrograms(mode == WITH_GL)
{
    gState = new osg::State;
    osgDB::Registry::instance()->setFindFileCallback(new MyFindFileCallback);
    osgDB::Registry::instance()->setReadFileCallback(new ImageReadCallback);
    fillTypeNames(mTypeNames);
    makeSharedState();

    // A missing font leaves texts on the library's default font, or on a
    // system font the font library stands in for it. A damaged file opens
    // but draws every letter empty: then the default font is better.
    mFont = osgText::readRefFontFile("Quellvane.ttf");
    if (mFont && osgDB::getSimpleFileName(mFont->getFileName()) == "Quellvane.ttf")
    {
        const osgText::Glyph* glyph = mFont->getGlyph(osgText::FontResolution(40, 40), 'Q');
        if (!glyph || glyph->s() < 1)
        {
            std::cout << "Asset() - the font \"Quellvane.ttf\" has no letters, texts use the default font"
                      << std::endl;
            mFont = nullptr;
        }
    }
    else
    {
        std::cout << "Asset() - can't read the font \"Quellvane.ttf\", texts use "
                  << (mFont ? "\"" + mFont->getFileName() + "\"" : std::string("the default font")) << std::endl;
    }

    readList("levels", &Asset::readLevelsList);
    buildPrograms();
    readRenderer();

    mGlowOnUniform = new osg::Uniform("glowIntensity", 1.0f);
    mGlowOffUniform = new osg::Uniform("glowIntensity", 0.0f);
    mTimerUniform = new osg::Uniform("timer", mTimer);

    makeGeneratedTextures();
    loadTextures(TEX_AIR, TEX_LENS_FLARE);
    // Every later key exists from here on (standing in white until init
    // loads it), so init only assigns values and never rebalances the map
    // that the title card reads on the main thread meanwhile.
    for (int key = TEX_CONVEYOR_BEAM_STREAMER; key < NUM_TEXTURES; ++key)
        mTextures[static_cast<OsgTexture>(key)] = mTextures[TEX_WHITE];

    makeDummyModel();
    loadNode("background_menu", "background_menu.osg");
    loadNode("title", "title.osg");
}

Asset::~Asset()
{
    for (auto& entry : mSounds)
        delete entry.second;
}

void Asset::init()
{
    mInitThread = std::this_thread::get_id();
    mInitRunning = true;

    readList("materials", &Asset::readMaterialsList);
    loadTextures(TEX_CONVEYOR_BEAM_STREAMER, TEX_FINISH_LINE);
    readList("models", &Asset::readModelsList);
    makeIcons();
    readList("sounds", &Asset::readSoundsList);
    readList("music", &Asset::readMusicList);

    mInitRunning = false;
}

void Asset::update()
{
    const float dt = gFrameTime;
    const float rates[4] = {1.0f, 0.1f, 0.01f, 0.001f};
    for (int i = 0; i < 4; ++i)
    {
        mTimer[i] += dt * rates[i];
        if (mTimer[i] >= 1.0f)
            mTimer[i] -= 1.0f;
    }
    mTimerUniform->set(mTimer);
}

void Asset::checkTableAccess() const
{
    // The loading thread inserts into the models and the other lists while
    // the main thread draws the title card: a lookup then would race with a
    // map rebalance. The frame loop keeps away until gLoadingFinished.
    assert(!mInitRunning || std::this_thread::get_id() == mInitThread);
}

void Asset::readList(const char* name, void (Asset::*reader)(std::istream&))
{
    // A list that is not on the data path is still tried under its bare
    // name, so the log line names the file that is missing.
    std::string path = osgDB::findDataFile(name);
    if (path.empty())
        path = name;
    std::stringstream text;
    if (!openFileForLoading(path, text))
        return;
    (this->*reader)(text);
}

osg::Node* Asset::getModel(const std::string& name)
{
    checkTableAccess();
    auto it = mModels.find(name);
    if (it != mModels.end())
        return it->second.get();
    return mModels["dummy"].get();
}

bool Asset::doesModelExist(const std::string& name)
{
    checkTableAccess();
    return mModels.find(name) != mModels.end();
}

std::string Asset::getModelNameBefore(const std::string& name)
{
    checkTableAccess();
    auto it = mModels.find(name);
    if (it == mModels.end())
        return name;
    if (it == mModels.begin())
        return mModels.rbegin()->first;
    return std::prev(it)->first;
}

std::string Asset::getModelNameAfter(const std::string& name)
{
    checkTableAccess();
    auto it = mModels.find(name);
    if (it == mModels.end())
        return name;
    ++it;
    if (it == mModels.end())
        return mModels.begin()->first;
    return it->first;
}

int Asset::getLevelFileIndex(const std::string& file) const
{
    for (size_t i = 0; i < mLevels.size(); ++i)
        if (mLevels[i] == file)
            return static_cast<int>(i);
    return -1;
}

std::string Asset::getLevelFileName(unsigned int index) const
{
    if (index < mLevels.size())
        return mLevels[index];
    return std::string();
}

std::string Asset::getLevelName(const std::string& file)
{
    if (file.empty())
        return std::string();
    auto cached = mLevelNames.find(file);
    if (cached != mLevelNames.end())
        return cached->second;

    const std::string path = osgDB::findDataFile(file);
    if (path.empty())
    {
        std::cout << "Asset::getLevelNameFromLevelFile() - Cannot find file \"" << file << "\"" << std::endl;
        return std::string();
    }
    std::stringstream text;
    if (!openFileForLoading(path, text))
        return std::string();

    // The shared line reader also examines a last line without a line break.
    std::string line;
    while (readDataLine(text, line))
    {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key != "level_name")
            continue;
        std::string name;
        readBetween(words, name, '{', '}');
        mLevelNames[file] = name;
        return name;
    }
    mLevelNames[file] = std::string();
    return std::string();
}

std::vector<std::string> Asset::getMusic(const std::string& key)
{
    checkTableAccess();
    auto it = mMusic.find(key);
    if (it != mMusic.end())
        return it->second;
    it = mMusic.find("default");
    if (it != mMusic.end())
        return it->second;
    std::cout << "There is no music associated with this key." << std::endl;
    return std::vector<std::string>();
}

std::string Asset::getMaterialName(int index) const
{
    checkTableAccess();
    if (index < 0 || index >= static_cast<int>(mMaterials.size()))
        return std::string();
    auto it = mMaterials.begin();
    std::advance(it, index);
    return it->first;
}

bool Asset::completeLevel(const std::string& file, bool& nextUnlocked)
{
    if (!gGUI)
        return false;
    const bool completed = gGUI->completeLevel(file, nextUnlocked);
    if (completed)
        gGUI->writeData();
    return completed;
}

void Asset::fillTypeNames(bimap<Id, std::string>& table)
{
    static const std::pair<Id, const char*> kNames[] = {
        {ASTEROID, "asteroid"},     {CANNON, "cannon"},
        {CIRCLE, "circle"},         {CONVEYORBEAM, "conveyorbeam"},
        {DEATHFIELD, "deathfield"}, {DIODE, "diode"},
        {EXTRA, "extra"},           {EYE, "eye"},
        {FIREBUG, "firebug"},       {FIRESPIT, "firespit"},
        {FLIPDOOR, "flipdoor"},     {FLYBOT, "flybot"},
        {FORCEFIELD, "forcefield"}, {FORTRESS, "fortress"},
        {GENCORE, "gencore"},       {GENFEEDER, "genfeeder"},
        {GRAPPLER, "grappler"},     {HUMAN, "human"},
        {LEECH, "leech"},           {NIBBLER, "nibbler"},
        {OBSTACLE, "obstacle"},     {OWNSHIP, "ownship"},
        {PARTICLEEMITTER, "particleemitter"}, {RAVAGER, "ravager"},
        {SCATTERBOT, "scatterbot"}, {SCENETEXT, "scenetext"},
        {SEGMENT, "segment"},       {SHOCKER, "shocker"},
        {SNIPER, "sniper"},         {SPIDER, "spider"},
        {STOMPER, "stomper"},       {TOGGLEALIEN, "togglealien"},
        {TOGGLEHUMAN, "togglehuman"}, {TELEPORTER, "teleporter"},
        {TEMPEST, "tempest"},       {THUMPER, "thumper"},
        {TOKEN, "token"},           {VACUCANNON, "vacucannon"},
        {WANDERINGEYE, "wanderingeye"},
    };
    for (const auto& entry : kNames)
        table.forward_set(entry.first, entry.second);
}

Asset::Id Asset::getTypeId(const std::string& name)
{
    // Indexing inserts an unknown name with kind 0, as the level reader expects.
    return mTypeNames.mReverse[name];
}
