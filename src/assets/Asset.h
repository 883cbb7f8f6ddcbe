#pragma once
// The registry of everything the game takes from its data path: object kinds
// and their type names, shader programs, textures, materials, models, icons,
// the font, sounds, music lists and levels, plus file access that reads plain
// files or entries of zip archives whole into memory.
//
// Built in two stages: the constructor on the main thread with the OpenGL
// context current, `init` on the loading thread. The main thread reads the
// tables `init` fills only after loading has finished (gLoadingFinished).
#include <atomic>
#include <istream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <osg/AlphaFunc>
#include <osg/BlendFunc>
#include <osg/ColorMask>
#include <osg/Depth>
#include <osg/Geode>
#include <osg/Material>
#include <osg/Node>
#include <osg/Program>
#include <osg/StateSet>
#include <osg/Texture2D>
#include <osg/Uniform>
#include <osg/Vec4f>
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

    // Keys of the shader-program table. The lit families are laid out as
    // base - 1 (no lighting), base (directional lights), base + n (also n
    // point lights): terrain 8..13, entities 14..19, particles 20..25.
    enum OsgProgram
    {
        PRG_NONE = 0,  // no shaders: the fixed pipeline draws
        PRG_GALAXY = 1,
        PRG_SHADEBOX = 2,
        PRG_TEXT = 3,
        PRG_SIMPLE = 4,
        PRG_GUI_FLARE = 5,
        PRG_DEPTH = 6,
        PRG_COMPOSITE = 7,
        PRG_TERRAIN_UNLIT = 8,
        PRG_TERRAIN = 9,
        PRG_TERRAIN_LIGHTS1 = 10,
        PRG_TERRAIN_LIGHTS2 = 11,
        PRG_TERRAIN_LIGHTS3 = 12,
        PRG_TERRAIN_LIGHTS4 = 13,
        PRG_ENTITY_UNLIT = 14,
        PRG_ENTITY = 15,
        PRG_ENTITY_LIGHTS1 = 16,
        PRG_ENTITY_LIGHTS2 = 17,
        PRG_ENTITY_LIGHTS3 = 18,
        PRG_ENTITY_LIGHTS4 = 19,
        PRG_PARTICLE_UNLIT = 20,
        PRG_PARTICLE = 21,
        PRG_PARTICLE_LIGHTS1 = 22,
        PRG_PARTICLE_LIGHTS2 = 23,
        PRG_PARTICLE_LIGHTS3 = 24,
        PRG_PARTICLE_LIGHTS4 = 25,
        PRG_CROSS_SECTION_FLAT = 26,
        PRG_CROSS_SECTION_RADIAL = 27,
        PRG_CONVEYOR_BEAM_RING = 28,
        PRG_CONVEYOR_BEAM_STREAMER = 29,
        PRG_INTERFACE_SPARKLE = 30,
        PRG_OBJECT_GLOW = 31,
        PRG_SIMPLE_MRT = 32,
        PRG_SHIELD = 33,
        PRG_LASER = 34,
        PRG_LIGHTNING = 35,
        PRG_SLUG_BEAM = 36,
        PRG_DEATHRAY = 37,
        PRG_FOSSIL = 38,
        PRG_FORCE_FIELD = 39,
        PRG_TELEPORTER = 40,
        PRG_HOLE = 41,
        PRG_TEXT_MRT = 42,
        PRG_TOKEN = 43,
        PRG_LIGHT = 44,
        PRG_FLASHLIGHT = 45,
        PRG_LENS_FLARE = 46,
        PRG_GLOW = 47,
        PRG_DOWNSAMPLE = 48,
        PRG_DOWNSAMPLE_RECT = 49,
        PRG_BLUR_HORIZONTAL = 50,
        PRG_BLUR_VERTICAL = 51,
        NUM_PROGRAMS = 52,
    };

    // Keys of the texture table; 0..6 exist after the constructor, 7..22
    // after init.
    enum OsgTexture
    {
        TEX_WHITE = 0,        // 1x1 white: stands in for every missing image
        TEX_FLAT_NORMAL = 1,  // 1x1 (127, 127, 0, 0): a flat normal map
        TEX_AIR = 2,
        TEX_DUSTSTARS = 3,
        TEX_GALAXY_PARTICLE = 4,
        TEX_SLIDER_HANDLE = 5,
        TEX_LENS_FLARE = 6,
        TEX_CONVEYOR_BEAM_STREAMER = 7,
        TEX_JETFIRE = 8,
        TEX_LIGHTNING = 9,
        TEX_LIGHTNING_GLOW = 10,
        TEX_OWNSHIP1 = 11,  // player i uses TEX_OWNSHIP1 + i
        TEX_OWNSHIP2 = 12,
        TEX_OWNSHIP3 = 13,
        TEX_OWNSHIP4 = 14,
        TEX_SLUG_BEAM = 15,
        TEX_DEATHRAY = 16,
        TEX_PARTICLE = 17,
        TEX_LIGHT = 18,
        TEX_FLASHLIGHT_BEAM = 19,
        TEX_FLASHLIGHT_DISK = 20,
        TEX_TOKENS = 21,
        TEX_FINISH_LINE = 22,
        NUM_TEXTURES = 23,
    };

    // A terrain material of the "materials" list; its textures are loaded
    // by the first level that uses it and then shared.
    struct GameMaterial
    {
        std::string mFirstFile;
        std::string mSecondFile;
        osg::ref_ptr<osg::Texture2D> mFirstTexture;
        osg::ref_ptr<osg::Texture2D> mSecondTexture;
    };

    static const int NUM_ICONS = 23;

    // Whether the constructor compiles and links the shader programs. The
    // game always does; tests without an OpenGL context use NO_GL and get
    // programs that hold their sources but were never compiled.
    enum GLMode
    {
        WITH_GL,
        NO_GL,
    };

    explicit Asset(GLMode mode = WITH_GL);
    // Whether an OpenGL renderer string names a software rasterizer.
    static bool isSoftwareRenderer(const std::string& renderer);
    // Caps the anisotropic filtering of a font's glyph textures, those made
    // so far and those to come.
    static void limitAnisotropy(osgText::Font* font, float limit);
    // The game never destroys the registry; tests do, and get the sounds freed.
    ~Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // Second stage, on the loading thread: materials, textures, models,
    // icons, sounds and music. Issues no OpenGL call.
    void init();
    // Advances the shader clock; once per frame.
    void update();
    // Releases the OpenGL objects of everything the tables hold (programs,
    // textures, models, icons, font) for `state`'s current context ID;
    // the resize calls it before it moves drawing to a new ID.
    void releaseGLObjects(osg::State* state);

    // --- type names
    // Fills the 39 named kinds of a type-name table.
    static void fillTypeNames(bimap<Id, std::string>& table);
    // The kind of a level-file type name; 0 for an unknown name (which is
    // then entered in the reverse map with 0).
    Id getTypeId(const std::string& name);

    // --- models
    // The model of that name, or the "dummy" cube for an unknown name.
    osg::Node* getModel(const std::string& name);
    bool doesModelExist(const std::string& name);
    // The neighbours of a name in the sorted model table, wrapping around;
    // an unknown name comes back unchanged.
    std::string getModelNameBefore(const std::string& name);
    std::string getModelNameAfter(const std::string& name);
    // Reads a model file, prepares it (flattened transforms, tangents, MRT
    // shaders) and registers it; an unreadable file registers "dummy".
    void loadNode(const std::string& name, const std::string& file);

    // --- levels and music
    int getLevelFileIndex(const std::string& file) const;
    // The level file at that position of the list; "" out of range.
    std::string getLevelFileName(unsigned int index) const;
    // The braced text of a level file's "level_name" line, read once and cached.
    std::string getLevelName(const std::string& file);
    // The music list of a key, else the "default" list, else an empty one.
    std::vector<std::string> getMusic(const std::string& key);
    // The name of the material at that position of the sorted table; "" out of range.
    std::string getMaterialName(int index) const;
    // Marks a level completed in the menus' records and saves them when that
    // was news; returns whether it was (nextUnlocked: the next level opened).
    bool completeLevel(const std::string& file, bool& nextUnlocked);

    // --- list readers (the constructor and init feed them the list files)
    void readLevelsList(std::istream& in);
    void readMaterialsList(std::istream& in);
    void readModelsList(std::istream& in);
    void readSoundsList(std::istream& in);
    void readMusicList(std::istream& in);

    // --- shader programs
    // Builds, stores, compiles and links one program from two source files
    // (a missing file gives an empty source); true when it linked.
    bool setupShader(OsgProgram key, const char* vertexFile, const char* fragmentFile,
                     std::string vertexDefines, std::string fragmentDefines);
    bool setupShader(OsgProgram key, const std::string& vertexSource, const std::string& fragmentSource,
                     std::string vertexDefines, std::string fragmentDefines);
    // Replaces `source` with the text of a shader file on the data path.
    bool loadShaderSource(const char* name, std::string& source);
    // The text handed to the compiler: the define lines, an empty line, the file.
    static std::string composeShaderSource(const std::string& defines, const std::string& source);
    // Builds programs 0..51 and sets mMaxLightsPerNode from the point-light variants.
    void buildPrograms();
    // Lets the font library use the text shaders of the data directory only
    // when they are there and link, and makes the program of text layers.
    void checkTextShaders();

    // --- textures, materials and shared state
    // The image as a new texture, or the shared white texture when no image
    // could be read (never change settings on what this returns).
    osg::ref_ptr<osg::Texture2D> loadTexture(const std::string& file, osg::Texture::WrapMode wrapS,
                                             osg::Texture::WrapMode wrapT, float maxAnisotropy);
    osg::ref_ptr<osg::Texture2D> loadTexture(const std::string& file, osg::Texture::WrapMode wrapS,
                                             osg::Texture::WrapMode wrapT);
    // Puts a terrain material's textures on units 0 and 1 of a state set.
    void setupMaterial(const std::string& name, osg::StateSet* stateSet);
    osg::Texture2D* loadCrossSectionTexture(const std::string& file);
    // Leaves exactly one "glowIntensity" uniform on the state set: on or off.
    void glow(osg::StateSet* stateSet, bool on);
    // Puts the flat cross-section program on every state set below `node`
    // whose unit-0 image is a "cross_section" file.
    void applyCrossSectionPrg(osg::Node* node);

    // --- data file access (plain files or "archive.zip/entry")
    static bool openFileForLoading(const std::string& path, std::stringstream& out);
    static SDL_RWops* loadFileIntoRWops(const std::string& path);
    static void destroyRWops(SDL_RWops* rw);
    static int fileSize(std::ifstream& f);
    static void concatenateStrings(std::string& out, const std::string& a, const std::string& b);

    // --- tables. The constructor fills the programs, textures 0..6, the
    // shared state, the font, the level list and the models "dummy",
    // "background_menu" and "title"; init fills the rest. While init runs on
    // the loading thread the main thread may use only what the constructor made.
    bimap<Id, std::string> mTypeNames;
    std::map<std::string, GameMaterial> mMaterials;
    std::map<OsgTexture, osg::ref_ptr<osg::Texture2D>> mTextures;
    osg::ref_ptr<osg::Texture2D> mCrossSectionTexture;
    std::map<OsgProgram, osg::ref_ptr<osg::Program>> mPrograms;
    // Our text shaders, for the two layers of outlined texts; null when the
    // font library uses its own.
    osg::ref_ptr<osg::Program> mTextLayersProgram;
    osg::ref_ptr<osg::Uniform> mGlowOnUniform;
    osg::ref_ptr<osg::Uniform> mGlowOffUniform;
    osg::Vec4f mTimer;
    osg::ref_ptr<osg::Uniform> mTimerUniform;
    std::map<std::string, osg::ref_ptr<osg::Node>> mModels;
    osg::ref_ptr<osg::Geode> mIcons[NUM_ICONS];
    osg::ref_ptr<osgText::Font> mFont;
    osg::ref_ptr<osg::Material> mMaterial;
    osg::ref_ptr<osg::BlendFunc> mBlendFunc;
    osg::ref_ptr<osg::BlendFunc> mAdditiveBlendFunc;
    osg::ref_ptr<osg::BlendFunc> mPremultipliedBlendFunc;
    osg::ref_ptr<osg::AlphaFunc> mAlphaFunc;
    osg::ref_ptr<osg::ColorMask> mColorMaskOff;
    osg::ref_ptr<osg::Depth> mDepthNoWrite;
    std::map<std::string, SoundData*> mSounds;                 // owned for the life of the process
    std::map<std::string, std::vector<std::string>> mMusic;    // key -> items (full paths, "none", "repeat")
    std::vector<std::string> mLevels;                          // level file names in list order
    std::map<std::string, std::string> mLevelNames;            // level file -> display name
    int mMaxLightsPerNode = 4;
    // The most anisotropy any texture gets. Mesa's software rasterizers
    // filter anisotropically by walking every texel under a pixel's
    // footprint; a textured surface seen edge-on then takes up to a minute
    // to draw, so under them textures keep plain mipmapping.
    float mAnisotropyLimit = 16.0f;

    // The icon names in icon order; icon i uses atlas cell (i mod 5, i div 5).
    static const char* const kIconNames[NUM_ICONS];

private:
    // Finds a list file on the data path and hands its text to a reader;
    // a missing list leaves its table empty (the file access logged why).
    void readList(const char* name, void (Asset::*reader)(std::istream&));
    void makeSharedState();
    void makeGeneratedTextures();
    void loadTextures(int first, int last);
    void makeDummyModel();
    void makeIcons();
    // Debug builds check that the main thread stays off the tables while
    // init fills them on another thread.
    void checkTableAccess() const;

    bool mCompilePrograms;
    bool mCanCompile = false;  // a context with shader support is current
    void readRenderer();
    std::atomic<bool> mInitRunning{false};
    std::thread::id mInitThread;
};

extern Asset* gAsset;
// The graphics state the shader programs are compiled with.
extern osg::ref_ptr<osg::State> gState;
