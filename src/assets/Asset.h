#pragma once
// The registry of everything the game takes from its data path: object kinds
// and their type names, shader programs, textures, materials, models, icons,
// the font, sounds, music lists and levels, plus file access that reads plain
// files or entries of zip archives whole into memory.
//
// Built in two stages: the constructor on the main thread with the OpenGL
// context current, `init` on the loading thread. The main thread reads the
// tables `init` fills only after loading has finished (gLoadingFinished).
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <osg/Node>
#include <osg/ref_ptr>
#include <osgText/Font>

#include "assets/bimap.h"

struct SDL_RWops;
class SoundData;
namespace osg { class State; }

class Asset
{
public:
    // The fixed numbering of object kinds; level files name them in words.
    enum Id
    {
        NONE = 0,
        ASTEROID = 8,
        CANNON = 9,
        CIRCLE = 10,
        CONVEYORBEAM = 11,
        DEATHFIELD = 12,
        DEBRIS = 13,
        DEFENDER = 14,
        DIODE = 15,
        EXTRA = 16,
        EYE = 17,
        FIREBUG = 18,
        FIRESPIT = 19,
        FLIPDOOR = 20,
        FLYBOT = 21,
        FORCEFIELD = 22,
        FORTRESS = 23,
        GENCORE = 24,
        GENFEEDER = 25,
        GRAPPLER = 26,
        HUMAN = 27,
        IONBOLT = 28,
        LEECH = 30,
        MISSILE = 31,
        NIBBLER = 32,
        OBSTACLE = 33,
        OWNSHIP = 34,
        PARTICLEEMITTER = 35,
        RAVAGER = 36,
        SCATTERBOT = 37,
        SCENETEXT = 38,
        SEEKER = 39,
        SEGMENT = 40,
        SHOCKER = 41,
        SIGNALFLARE = 42,
        SNIPER = 44,
        SPIDER = 45,
        STOMPER = 47,
        TOGGLEALIEN = 48,
        TOGGLEHUMAN = 49,
        TELEPORTER = 50,
        TEMPEST = 51,
        THERMITEROUND = 53,
        THUMPER = 54,
        TOKEN = 55,
        VACUCANNON = 57,
        WANDERINGEYE = 58,
        XENOBLAST = 60,
    };

    Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // Second stage, on the loading thread: materials, textures, models,
    // icons, sounds and music. Issues no OpenGL call.
    void init();
    // Advances the shader clock; once per frame.
    void update();

    // --- type names
    // Fills the 39 named kinds of a type-name table.
    static void fillTypeNames(bimap<Id, std::string>& table);
    // The kind of a level-file type name; 0 for an unknown name (which is
    // then entered in the reverse map with 0).
    Id getTypeId(const std::string& name);

    // --- data file access (plain files or "archive.zip/entry")
    static bool openFileForLoading(const std::string& path, std::stringstream& out);
    static SDL_RWops* loadFileIntoRWops(const std::string& path);
    static void destroyRWops(SDL_RWops* rw);
    static int fileSize(std::ifstream& f);
    static void concatenateStrings(std::string& out, const std::string& a, const std::string& b);

    // --- tables (filled by the constructor and by init; see the class comment)
    bimap<Id, std::string> mTypeNames;
    std::map<std::string, osg::ref_ptr<osg::Node>> mModels;
    osg::ref_ptr<osgText::Font> mFont;
    std::map<std::string, SoundData*> mSounds;                 // owned for the life of the process
    std::map<std::string, std::vector<std::string>> mMusic;    // key -> items (full paths, "none", "repeat")
    std::vector<std::string> mLevels;                          // level file names in list order
    int mMaxLightsPerNode = 4;
};

extern Asset* gAsset;
// The graphics state the shader programs are compiled with.
extern osg::ref_ptr<osg::State> gState;
