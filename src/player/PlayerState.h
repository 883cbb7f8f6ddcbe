#pragma once
// Everything that belongs to one player rather than to the ship: kind of
// game, spare ships, life and shield, score and multiplier, ammunition and
// chosen weapons, power-ups, frags, level counters and token countdowns. It
// is also the player's HUD camera, created and updated by the player's view.
// Split by aspect: PlayerState.cpp (HUD construction and layout),
// PlayerState_hud.cpp (per-frame HUD), PlayerState_rules.cpp (score,
// multiplier, tokens, weapons, power-ups), PlayerState_game.cpp (game and
// level flow, level end), PlayerState_save.cpp (saved-game block).
#include <fstream>
#include <string>
#include <vector>

#include <osg/Camera>
#include <osg/Geode>
#include <osg/Group>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Vec3f>
#include <osg/Vec4f>
#include <osgText/Text>

class EnergyBar;

class PlayerState : public osg::Camera
{
public:
    enum Mode
    {
        SINGLE_PLAYER = 0,
        COOPERATIVE = 1,
        DEATHMATCH = 2,
        TUTORIAL = 3,
    };
    enum Weapon
    {
        ION_BOLT = 0,
        THERMITE = 1,
        LIGHTNING = 2,
        EXOTIC_MATTER = 3,
        DEATH_RAY = 4,
        GUIDED_MISSILE = 5,
        DEFENDER_DRONE = 6,
        ION_STORM = 7,
        WIDOW_MAKER_DRONES = 8,
        TESLA_RAZER = 9,
    };
    enum WeaponSlot
    {
        PRIMARY = 0,
        SECONDARY = 1,
    };
    enum PowerUp
    {
        TRIPLE_SHOT = 0,
        BOUNCE_SHOT = 1,
        GUIDED_SHOT = 2,
        SHIELD_POWERUP = 3,
    };

    // The seven level-end bonuses, in display order.
    enum Bonus
    {
        HUMANITARIAN = 0,
        ULTIMATE_SAVIOR = 1,
        NAVIGATOR = 2,
        MOVING_TARGET = 3,
        SPEED_DEMON = 4,
        RESURRECTION = 5,
        PITY = 6,
    };

    PlayerState();

    // --- game and level (PlayerState_game.cpp)
    void initGame(Mode mode);
    void initLevel(int humans, std::string levelFile, bool alreadyCompleted);
    // Whether a ship may fly; uses up a spare ship except in deathmatch and
    // the tutorial.
    bool launchShip();
    void addShip();
    void setNumShips(int n);
    int getNumShips() const { return mNumShips; }
    void shipDestroyed(int, const osg::Vec3f& position);
    void frag(int n);
    void setLife(float life);
    void setShield(float shield);
    // The player left the level: headline, statistics and bonuses.
    void levelComplete(bool hasNext, int& bonus);
    // The level is over for every player: the prompt comes 2 s later.
    void levelCompleteByAllPlayers(bool hasNext, bool nextUnlocked);
    void gameOver(bool secondLine);
    void waitToLaunchShip();
    void clearText();
    // Leaves only the headline ("GAME OVER", "TO BE CONTINUED") of the
    // level-end texts, for the end-of-game menu that is laid over them.
    void hideLevelEndDetails();
    void setIndex(int i);

    // --- score (PlayerState_rules.cpp)
    // Adds points x factor to the level and game scores and returns them;
    // the multiplier counts only for positive points.
    int score(int points, bool doubled, int& factor);
    void increaseScoreMultiplier(const int& points);
    void decreaseTokenSpawnCountdown(const int& points);

    // --- tokens
    void setOptionalTokens(std::vector<int>& kinds);
    // The kind of token a kill by this player drops, or -1.
    int maybeSpawnToken(std::vector<int>& waiting);
    void increaseTokenSpawnCountdown();
    void resetTokenSpawnCountdown();
    void resetExtraShipCountdown();
    void resetGiveShipCountdown();

    // --- weapons
    int getNumWeapon(Weapon w);
    bool isWeaponFull(Weapon w);
    void addWeapon(Weapon w, int amount);
    // A weapon token's effect.
    void addWeapon(Weapon w);
    // Uses one round; false (with the empty sound) when there is none.
    bool subtractWeapon(Weapon w);
    void fullAmmo();
    void previousWeapon(int slot);
    void nextWeapon(int slot);
    void specificWeapon(int weapon);
    void switchWeaponSound(int slot);
    const osg::Vec3f* getLaserColor();

    // --- power-ups
    void gainPowerUp(PowerUp p);
    bool isPowerUpOn(PowerUp p);
    float getPowerUpTime(PowerUp p);
    // Counts the timers down while a ship flies in the level, and shows them.
    void updatePowerUps();

    // --- HUD (PlayerState.cpp, PlayerState_hud.cpp; called by the view and by Game)
    // Once per frame: the level clock, the rules that run with time and the HUD.
    void update();
    void setDimensions(int left, int right, int bottom, int top);
    void setControlsOverlay(bool show, bool shrink, osg::Group* overlay);
    void setControlsOverlay(osg::Group* overlay);
    void positionControlsOverlay();
    void setupPositions();
    void updateShips();
    void updateFrags();
    void updateAmmoText(int slot);
    void updateWeaponIcon(int slot, bool showName, bool flash);
    // The horizontal HUD setting of one-player games (0..300), shared by all
    // players' HUDs; the widescreen settings screen changes it.
    static void setHUDPosition(int position);
    static int getHUDPosition();

    // --- saved games (PlayerState_save.cpp)
    // Writes the player's block of a saved game; always true.
    bool write(std::ostream& out);
    // Reads a block back; false on a value that cannot be read or a block
    // that ends before "playerstateend". Values read before stay.
    bool read(std::ifstream& in);

    // Rounds a weapon holds at most (-1: unlimited), rounds a weapon token
    // gives, and the drop weight of each optional token kind.
    static const int weapon_limit[10];
    static const int weapon_add[10];
    static const int token_probability[13];
    // The multiplier reaches 4X at this many points and holds no more.
    static constexpr int kMaxMultiplierPoints = 15000;
    static const char* const weapon_name[10];
    static const char* const weapon_icon[10];
    static const char* const weapon_sound[10];
    static const char* const bonus_name[7];

    // --- game state
    int mIndex;
    Mode mMode;
    int mLevelFrags, mTotalFrags;
    int mLevelScore, mTotalScore;
    int mShownScore;
    int mNumShips;
    bool mInGame;
    bool mShipLaunched;
    bool mInLevel;
    bool mLevelTimerOn;
    int mPressFireDelay;
    float mLife, mShield;
    double mLevelTime, mGameTime;
    int mWeapon[2];
    int mAmmo[10];
    float mPowerUp[4];
    std::vector<int> mOptionalTokens;
    bool mBonusesOn;
    int mBonus[7];
    int mNumHumans, mNumRescued;
    bool mSavior;
    int mSpeedSamples;
    float mSpeedSum;
    float mScoreWindow;
    int mDeaths;
    int mBonusLineDelay, mBonusLine;
    int mMultiplier;
    int mMultiplierPoints;
    float mMultiplierDelay;
    int mTokenCountdown;
    int mExtraShipCountdown;
    int mGiveShipCountdown;
    // The ship's current speed, written by the ship every frame.
    float mSpeed;
    // "New level unlocked" is shown at the level end.
    bool mLevelUnlockedShown;

    // --- HUD
    float mExtents[4];
    float mAspect;
    osg::ref_ptr<osg::Group> mHUDRoot;
    osg::ref_ptr<osg::Geode> mFragsGeode;
    osg::ref_ptr<osgText::Text> mFragsText;
    osg::ref_ptr<osgText::Text> mScoreText;
    osg::ref_ptr<osg::MatrixTransform> mShipRow;
    osg::ref_ptr<osg::MatrixTransform> mLifeBar, mShieldBar;
    osg::ref_ptr<EnergyBar> mLifeEnergy, mShieldEnergy;
    osg::ref_ptr<osgText::Text> mLifeText, mShieldText;
    osg::ref_ptr<osg::MatrixTransform> mSlotIcon[2];
    osg::ref_ptr<osgText::Text> mSlotName[2];
    osg::ref_ptr<osgText::Text> mSlotAmmo[2];
    osg::ref_ptr<osg::MatrixTransform> mWeaponIcon[10];
    osg::ref_ptr<osg::MatrixTransform> mAmmoGauge[10];
    osg::ref_ptr<osg::Material> mHaveMaterial, mEmptyMaterial, mGaugeMaterial;
    float mIconFlash[2];
    float mNameTime[2];
    osg::ref_ptr<osg::MatrixTransform> mPowerUpIcon[4];
    osg::ref_ptr<osgText::Text> mPowerUpText[4];
    osg::ref_ptr<osg::MatrixTransform> mMultiplierNode;
    osg::ref_ptr<osgText::Text> mMultiplierText;
    osg::ref_ptr<osg::MatrixTransform> mNextNode;
    osg::ref_ptr<osgText::Text> mNextText;
    osg::ref_ptr<osg::MatrixTransform> mChangeNode;
    osg::ref_ptr<osgText::Text> mChangeText;
    bool mChangeRising;
    float mChangeTime;
    float mChangeSpin;
    int mChangeMultiplier;
    osg::Vec3f mMultiplierPos;
    float mScoreRollTime;
    osg::ref_ptr<osg::MatrixTransform> mOverlay;
    osg::ref_ptr<osg::MatrixTransform> mOverlayScaleNode;
    float mOverlayScale;
    // Centre texts of the level end and game over.
    osg::ref_ptr<osgText::Text> mLevelCompleteText;
    osg::ref_ptr<osgText::Text> mNewLevelText;
    osg::ref_ptr<osgText::Text> mTutorialCompleteText;
    osg::ref_ptr<osgText::Text> mGameOverText;
    osg::ref_ptr<osgText::Text> mCoopHintText;
    osg::ref_ptr<osg::Geode> mStatisticsGeode;
    osg::ref_ptr<osgText::Text> mFragsLine, mScoreLine, mLevelTimeLine, mGameTimeLine;
    osg::ref_ptr<osg::Geode> mBonusGeode;
    osg::ref_ptr<osgText::Text> mBonusNames, mBonusValues;
    osg::ref_ptr<osgText::Text> mPressFireText;
    // What the texts show now, so that they are rebuilt only on a change.
    int mShownLife, mShownShield;
    int mPowerUpSeconds[4];
    int mMultiplierShown;
    int mNextShown;
    osg::Vec3f mSlotIconPos[2];

protected:
    ~PlayerState() override;

private:
    // Moves a slot's weapon `step` places round its ring of five (1 forward,
    // 4 back) to the next one with ammunition.
    void cycleWeapon(int slot, int step);
    // HUD pieces of the per-frame update (PlayerState_hud.cpp).
    void rollScore();
    void updateBars();
    void updateSlots();
    void updateWeaponList();
    void updateMultiplierTexts();
    void updateChangeAnimation();
    void updateLevelEndTexts();
    // Starts the HUD's rise or fall animation of the multiplier.
    void showMultiplierChange(bool rising, int multiplier);
    // The rules that run with the frame clock (PlayerState_rules.cpp).
    void drainMultiplier();
    void sampleSpeed();
    void playSound(const char* name);
    void hideCentreTexts();
};
