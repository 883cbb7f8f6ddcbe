#pragma once
// Everything that belongs to one player rather than to the ship: kind of
// game, spare ships, life and shield, score and multiplier, ammunition and
// chosen weapons, power-ups, frags, level counters and token countdowns. It
// is also the player's HUD camera, created and updated by the player's view.
#include <fstream>
#include <string>
#include <vector>

#include <osg/Camera>
#include <osg/Group>
#include <osg/Vec3f>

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

    // --- game and level
    void initGame(Mode mode);
    void initLevel(int humans, std::string levelFile, bool alreadyCompleted);
    bool launchShip();
    void addShip();
    void setNumShips(int n);
    int getNumShips() const { return mNumShips; }
    void shipDestroyed(int, const osg::Vec3f& position);
    void frag(int n);
    void setLife(float life);
    void setShield(float shield);
    void levelComplete(bool hasNext, int& bonus);
    void levelCompleteByAllPlayers(bool hasNext, bool nextUnlocked);
    void gameOver(bool secondLine);
    void waitToLaunchShip();
    void clearText();
    void setIndex(int i) { mIndex = i; }

    // --- score
    int score(int points, bool doubled, int& factor);
    void increaseScoreMultiplier(const int& points);
    void decreaseTokenSpawnCountdown(const int& points);

    // --- tokens
    void setOptionalTokens(std::vector<int>& kinds);
    int maybeSpawnToken(std::vector<int>& waiting);
    void increaseTokenSpawnCountdown();
    void resetTokenSpawnCountdown();
    void resetExtraShipCountdown();
    void resetGiveShipCountdown();

    // --- weapons
    int getNumWeapon(Weapon w);
    bool isWeaponFull(Weapon w);
    void addWeapon(Weapon w, int amount);
    void addWeapon(Weapon w);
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
    void updatePowerUps();

    // --- HUD (called by the player's view and by Game)
    void update();
    void setDimensions(int left, int right, int bottom, int top);
    void setControlsOverlay(bool show, bool flag, osg::Group* overlay);
    void setControlsOverlay(osg::Group* overlay);
    void positionControlsOverlay();
    void setupPositions();

    // --- saved games
    // Writes the player's block of a saved game; always true.
    bool write(std::ostream& out);
    // Reads a block back; false on a value that cannot be read or a block
    // that ends before "playerstateend". Values read before stay.
    bool read(std::ifstream& in);

    // Rounds a weapon holds at most (-1: unlimited) and the drop weight of
    // each optional token kind.
    static const int weapon_limit[10];
    static const int token_probability[13];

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

protected:
    ~PlayerState() override;
};
