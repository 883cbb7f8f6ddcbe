#pragma once
// The running game: the settings of the game, the four player slots with
// their ship and view, the scene groups handed to the views, the level's
// ambient and directional lights, the world of entities with its activation
// queues and spatial grid, gravity, the level flow, scoring and saved games.
// Created by the loading thread; used by the main thread only after loading
// has finished. Split by aspect: Game.cpp (object, views, lights),
// Game_world.cpp (entities and the frame), Game_grid.cpp (grid and queries),
// Game_gravity.cpp, Game_flow.cpp (level flow), Game_score.cpp (scoring,
// ships, token drops, cheats), Game_save.cpp.
#include <fstream>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/LightModel>
#include <osg/Uniform>
#include <osg/Vec2f>
#include <osg/Vec3f>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "assets/Asset.h"

class Entity;
class Ownship;
class UberView;

class Game
{
public:
    // One of the level's two directional lights, with its fade and flicker.
    struct DirLight
    {
        osg::Vec3f color;
        osg::Vec3f fadeStart;
        osg::Vec3f fadeTarget;
        int fadeDuration = 0;    // ms
        int fadeRemaining = 0;   // ms
        float flickerFactor = 1.0f;
        float flickerAmount = 0.0f;
        float flickerRate = 1.0f;
        osg::ref_ptr<osg::Uniform> colorUniform;
        osg::ref_ptr<osg::Uniform> directionUniform;
    };

    // One player view's rectangle, origin at the bottom left.
    struct Viewport
    {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    };

    // Counters of the last frame and queries, read by tests and benchmarks.
    struct Stats
    {
        unsigned entitiesUpdated = 0;   // entity updates in the last Game::update
        unsigned cellsVisited = 0;      // grid cells scanned by queries since the last reset
        unsigned eventsRaised[16] = {}; // level events raised, by bit of the cause
    };

    static Game* instance();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- object, players and views (Game.cpp)
    // On the loading thread: builds the scene groups, state and light defaults.
    void init();
    // On the main thread once loading has ended: particles and the four ships.
    void postInit();
    Ownship* getOwnship(unsigned int i);
    UberView* getUberView(unsigned int i) const { return i < 4 ? mUberView[i] : nullptr; }
    void setViewport(float x, float y, float w, float h);
    // The split-screen layout of `numPlayers` views in the given area; views
    // beyond the player count are left untouched in `out`.
    static void computeLayout(unsigned int numPlayers, float x, float y, float w, float h, Viewport out[4]);
    void applyAntiAliasing();
    // Drops OpenGL objects before the context identifier changes.
    void releaseGLObjects();
    void pauseGame(bool pause);
    void updateDeviceMap();
    void positionControlsOverlays();
    void setupHUDPositions();
    // Hands the HUD position setting from the menus to the players' HUDs.
    void syncHUDPosition();
    // The last level of the game has been finished (the end screen reads it).
    bool isGameCompleted() const { return mGameOver; }

    // ---- level lighting (Game.cpp)
    void setAmbientLight(const osg::Vec3f& color);
    osg::Vec3f getAmbientLight();
    void setDirectionalLight(const int& i, const osg::Vec3f& direction, const osg::Vec3f& color,
                             const float& flickerAmount, const float& flickerRate);
    void setDirectionalLightColor(const int& i, const osg::Vec3f& color, const int& ms);
    void setDirectionalLightFlicker(const int& i, const float& amount, const float& rate);
    void getDirectionalLight(const int& i, osg::Vec3f& direction, osg::Vec3f& color);
    void computeShadowColor();
    // Ambient and both directional lights back to the level defaults.
    void resetLights();

    // ---- entities and the frame (Game_world.cpp)
    void addEntity(Entity* e);
    void removeEntity(Entity* e);
    bool activateEntity(Entity* e);
    bool deactivateEntity(Entity* e);
    void update();
    void removeExpiredEntities();
    void resetEntities();
    void draw();
    bool isThereAnEntityWithName(const std::string& name);
    Entity* getEntity(const std::string& name);
    std::vector<Entity*> getEntities(const std::string& name);
    osg::Group* getActiveGroup() const { return mActiveGroup.get(); }
    osg::Group* getInactiveGroup() const { return mInactiveGroup.get(); }
    osg::Group* getSceneRoot() const { return mSceneRoot.get(); }
    osg::Group* getGridRoot() const { return mGridRoot.get(); }
    osg::Group* getRoot() const { return mRoot.get(); }

    // ---- grid and spatial queries (Game_grid.cpp)
    // Sizes and builds the grid over the level's x-z bounds, then regrids
    // every active entity. Empty or non-finite bounds give a single cell.
    void buildGrid(float minX, float minZ, float maxX, float maxZ);
    // Empties and drops the grid; queries and regridding do nothing until
    // the next buildGrid.
    void releaseGrid();
    bool hasGrid() const { return !mGrid.empty(); }
    void regridEntity(Entity* e);
    void getGridCellsWithinRange(const float& x, const float& z, const float& range, int& colMin, int& colMax,
                                 int& rowMin, int& rowMax);
    Entity* getNearestEntityWithinRange(const osg::Vec3f& pos, const float& range, const int& mask,
                                        Asset::Id skipType, Entity* exclude);
    void getNearestEntitiesWithinRange(std::vector<Entity*>& out, osg::Vec3f& pos, const float& range,
                                       const int& mask, Entity* exclude);
    Entity* getRandomEntityWithinRange(osg::Vec3f& pos, float range, const int& mask, Asset::Id skipType,
                                       Entity* exclude);
    Entity* getNearestEntityWithinRangeWithoutObstruction(const osg::Vec3f& pos, const osg::Vec3f& eye,
                                                          const float& range, const int& mask, Asset::Id skipType,
                                                          Entity* exclude);
    Entity* getNearestEntityWithinRangeWithoutObstruction(const osg::Vec3f& pos, const float& range, const int& mask,
                                                          Asset::Id skipType, Entity* exclude);
    Entity* getNearestEntityWithinRangeOutsideRadiusWithoutObstruction(const osg::Vec3f& pos, const float& range,
                                                                       const osg::Vec3f& dir, float radius,
                                                                       const int& mask, Asset::Id skipType,
                                                                       Entity* exclude);
    void getNearestEntitiesWithinRangeWithoutObstruction(std::vector<Entity*>& out, osg::Vec3f& pos,
                                                         const float& range, const int& mask, Entity* exclude);
    Entity* getRandomEntityWithinRangeWithoutObstruction(osg::Vec3f& pos, float range, const int& mask,
                                                         Asset::Id skipType, Entity* exclude);
    bool getUnobstructedVectorToNearestEntityWithinRange(const osg::Vec3f& pos, osg::Vec3f& vec, const float& range,
                                                         const int& mask);
    bool getPredictiveUnobstructedVectorToNearestEntityWithinRange(const osg::Vec3f& pos, osg::Vec3f& vec,
                                                                   const float& speed, const float& range,
                                                                   const int& mask);
    // True when the sight segment (set by the calling query) is blocked.
    bool checkForObstruction();
    // Sets the sight segment and tests it.
    bool isObstructed(const osg::Vec3f& from, const osg::Vec3f& to);
    float distanceToTerrainAbove(const osg::Vec3f& pos, const float& maxDistance);
    bool intersectRange(const osg::Vec3f& pos, const float& range, const int& mask);
    bool isEntityWithinRange(Entity* e, const osg::Vec3f& pos, float range);
    Ownship* getNearestOwnship(const osg::Vec3f& pos);
    bool isOnScreen(const osg::Vec3f& pos, const float& radius);

    // ---- gravity (Game_gravity.cpp)
    osg::Vec3f getGravityAccel(const osg::Vec3f& p) const;
    osg::Vec3f getGravityUpVector(const osg::Vec3f& p) const;
    osg::Vec3f getCameraUpVector(const osg::Vec3f& p) const;
    float getGravityUpAngle(const osg::Vec3f& p) const;
    float getCameraUpAngle(const osg::Vec3f& p) const;
    void teleport(Entity*, osg::Vec3f& position, osg::Vec3f& velocity, float& angle, float);
    void pushFlipDoor(Entity*, osg::Vec2f&, osg::Vec2f&);

    // ---- level flow, scoring and saved games (Game_flow.cpp)
    bool startGame(bool restore, bool tutorial);
    bool startTutorial();
    void setLevelIndex(unsigned int i);
    void enableLevelBonuses(bool on);
    // Loads mNextLevelFile; false (logged, nothing to play) when there is no
    // next level or its file cannot be read.
    bool initLevel();
    // Takes every entity out of the world and back to the pools, drops the
    // grid and resets the managers, gravity and lights for the next level.
    void clearLevel();
    void setupInitialSpawnPositions();
    void exitLevel(unsigned int player, std::string nextLevel);
    void iDied(Ownship* ship, Entity* killer);
    void endGame(bool aborted);
    void pressFire(unsigned int player);
    // ---- saved games (Game_save.cpp)
    // Writes the current slot through a temporary file; the old save stays
    // whole when writing fails.
    void writeSavedGame();
    bool doesSavedGameExist(int& numPlayers);
    // Reads the current slot into the game; nothing changes when it fails.
    bool restoreSavedGame();
    static void deleteSavedGame();
    // The kind of game: one player; two or more with deathmatch rules.
    bool isSinglePlayer() const;
    bool isDeathmatchGame() const;
    int score(int points, Entity* scorer, const osg::Vec3f& position, bool bruteForce);
    void increaseScoreMultiplier(const int& points, Entity* scorer);
    void decreaseTokenSpawnCountdown(const int& points, Entity* scorer);
    int getScore(unsigned int player);
    void earnShip(unsigned int player);
    bool giveShip(unsigned int from, unsigned int to);
    void maybeSpawnToken(Entity* scorer, osg::Vec3f position, osg::Vec3f velocity);
    void cheatHealth();
    void cheatFullAmmo();
    void cheatCollide();

    Stats mStats;

    // ---- settings of the game and the player slots
    unsigned int mNumPlayers;
    unsigned int mLastNumPlayers;
    int mDifficulty;
    bool mDeathmatch;
    float mViewportX, mViewportY, mViewportW, mViewportH;
    osg::ref_ptr<Ownship> mOwnship[4];
    UberView* mUberView[4];
    int mRespawnCountdown[4];

    // ---- scene groups
    osg::ref_ptr<osg::Group> mRoot;
    osg::ref_ptr<osg::Group> mSceneRoot;
    osg::ref_ptr<osg::Group> mGridRoot;
    std::vector<osg::ref_ptr<osg::Group>> mGrid;
    osg::ref_ptr<osg::Group> mEffectsRoot;
    osg::ref_ptr<osg::Group> mParticleGroup;
    float mGridCellSize;
    float mGridOriginX, mGridOriginZ;
    float mGridWidth, mGridHeight;
    unsigned int mGridCols, mGridRows;

    // ---- level lighting
    osg::ref_ptr<osg::LightModel> mLightModel;
    DirLight mDirLight[2];
    osg::Vec3f mShadowColor;

    // ---- the world
    osg::ref_ptr<osg::Group> mActiveGroup;
    osg::ref_ptr<osg::Group> mInactiveGroup;
    std::vector<Entity*> mActivateQueue;
    std::vector<Entity*> mDeactivateQueue;
    std::vector<Entity*> mRemoveQueue;
    std::vector<osg::ref_ptr<Entity>> mConveyorBeams;
    std::vector<osg::ref_ptr<Entity>> mObstacles;
    std::vector<osg::ref_ptr<Entity>> mShapes;
    std::vector<int> mSpawnShapeIndices;
    int mGravityMode;
    std::vector<Entity*> mResetList;
    int mHumanCount;

    // ---- the level flow
    std::string mNextLevelFile;
    std::string mLevelFile;
    std::string mLevelName;
    unsigned int mLevelIndex;
    bool mNextLevelResolved;
    bool mLevelEnded;
    bool mGameEnded;
    bool mGameOver;
    bool mTutorial;
    bool mFirstLaunch;
    std::vector<int> mShipWaitList;
    std::vector<int> mOptionalTokens;

    // ---- intersection
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mSightLSI;
    osg::ref_ptr<osgUtil::IntersectorGroup> mRangeIntersectors;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mRangeLSI[8];
    float mGravityAccel;

private:
    Game();
    ~Game();

    void updateLights();
    void processActivationQueues();
    void keepEntitiesNearMovingObstaclesAwake();
    void updatePlayers();
    void updateManagers();
    void raiseEvent(int cause, Entity* source);
    // A deathmatch respawn at a random spawn shape; no shape, no move.
    void moveSpawnPointToRandomShape(Ownship* ship);

    // The last restore failed only because its level is not in the data path.
    bool mRestoreLevelMissing = false;

    // A candidate of a sorted query: its squared distance and scan order.
    struct Candidate
    {
        float d2;
        unsigned order;
        Entity* e;
    };
    // Scans the cells of the query square and appends every candidate
    // within range to mCandidates, in scan order.
    void collectCandidates(const osg::Vec3f& pos, float range, int mask, Asset::Id skipType, Entity* exclude);
    // mCandidates nearest first; of equal distances only the last scanned.
    void sortCandidates();

    osg::ref_ptr<osgUtil::IntersectionVisitor> mIntersectionVisitor;
    // Scratch space reused by every frame and query, so that play allocates nothing.
    std::vector<Candidate> mCandidates;
    std::vector<Entity*> mNearby;
    std::vector<osg::Node*> mParentsCopy;
};

extern Game* gGame;
