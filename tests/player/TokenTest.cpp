// Pickup tokens: level keys, the life of a dropped token, collection by a
// ship with its refusals and effects, ship gifts, respawning level tokens
// and drifting away from walls.
#include <gtest/gtest.h>

#include <sstream>

#include "core/Supplier.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "player/Token.h"
#include "player/WeaponsTestSupport.h"
#include "world/SceneText.h"

namespace
{
// Takes a token from the pool as a level token. Unlike droppedToken it gets no life and no
// ENTITY_MOVABLE flag, and the tests below rely on both differences.
Token* levelToken(int kind, const osg::Vec3f& pos = osg::Vec3f(100, 0, 100))
{
    Token* token = static_cast<Token*>(Supplier::instance()->get(Asset::TOKEN));
    token->setType(kind);
    token->mPos = pos;
    gGame->addEntity(token);
    return token;
}

// As Game::maybeSpawnToken drops one.
Token* droppedToken(int kind, const osg::Vec3f& pos = osg::Vec3f(100, 0, 100))
{
    Token* token = static_cast<Token*>(Supplier::instance()->get(Asset::TOKEN));
    // The seven seconds of life set here are the span the vanish test counts down to.
    token->setLife(7.0f);
    token->setType(kind);
    token->mPos = pos;
    // Only a movable token drifts. The last test shows a level token without this flag keeping its
    // place even when given a velocity.
    token->mFlags |= ENTITY_MOVABLE;
    token->updateMatrix();
    gGame->addEntity(token);
    return token;
}

Ownship* readyShip(unsigned player = 0)
{
    Ownship* ship = gGame->mOwnship[player].get();
    // initGame puts the player's ammo, ships and power-ups at their single-player start values
    // before each test changes them. The ship itself is neither reset nor spawned here.
    ship->getPlayerState()->initGame(PlayerState::SINGLE_PLAYER);
    return ship;
}

// The floating text the last collection started.
SceneText* lastText()
{
    osg::Group* group = gGame->getActiveGroup();
    // Walks the children from the last one back, so the most recently added scene text is found
    // first. Returns nullptr when no text has been added.
    for (unsigned i = group->getNumChildren(); i > 0; --i)
    {
        Entity* e = dynamic_cast<Entity*>(group->getChild(i - 1));
        if (e && e->getType() == Asset::SCENETEXT)
            return static_cast<SceneText*>(e);
    }
    return nullptr;
}

void touch(Token* token, Entity* by)
{
    // Collection goes through the damage entry: a hit of 1 at the token's own position along +x,
    // with by as the source. The tests show that only an Ownship source collects.
    token->damageIfExtant(1.0f, token->mPos, osg::Vec3f(1, 0, 0), by);
}
} // namespace

TEST(Token, LevelKeysSetKindIconAndSize)
{
    weaponsGame();
    Token* token = static_cast<Token*>(Supplier::instance()->get(Asset::TOKEN));
    // A name read from the stream sets kind and size together: "repairmini" gives kind 16 and size
    // 6, "Repair" gives kind 4 and size 10.
    std::stringstream mini("repairmini");
    EXPECT_TRUE(token->readSpecific(mini));
    EXPECT_EQ(token->mType, 16);
    EXPECT_FLOAT_EQ(token->mSize, 6.0f);
    std::stringstream unknown("Repair");
    EXPECT_TRUE(token->readSpecific(unknown));
    EXPECT_EQ(token->mType, 4);
    EXPECT_FLOAT_EQ(token->mSize, 10.0f);
    token->setType(13);
    std::stringstream empty("");
    // An empty stream fails and leaves the kind unchanged.
    EXPECT_FALSE(token->readSpecific(empty));
    EXPECT_EQ(token->mType, 13);
    // Kind 22 is not taken, so the token keeps 13.
    token->setType(22);
    EXPECT_EQ(token->mType, 13);
    token->changeAsset(-14);
    EXPECT_EQ(token->mType, 21);
    // The collision tube and the icon; the tube is never drawn.
    EXPECT_TRUE(token->containsNode(Token::mCollideXform.get()));
    EXPECT_EQ(Token::mCollideXform->getNodeMask(), 0x6000000u);
}

TEST(Token, ADroppedTokenShowsAtOnceBlinksAndVanishesAfterSevenSeconds)
{
    weaponsGame();
    SoundLog sounds;
    sounds.know({"token_appear", "token_vanish"});
    Token* token = droppedToken(0);
    // A dropped token starts Appearing, and after a single step it is Timed at its full scale of
    // 10.
    EXPECT_EQ(token->mState, Token::Appearing);
    step(token);
    EXPECT_EQ(token->mState, Token::Timed);
    EXPECT_FLOAT_EQ(token->mScale, 10.0f);
    EXPECT_EQ(token->getNodeMask() & 0x16000000u, 0x16000000u);
    // A dropped token makes no appear sound. The respawn test hears token_appear only when a kept
    // token returns.
    EXPECT_TRUE(sounds.played().empty());

    // Blinks from 3 s before its end, four changes a second.
    while (token->mHealth > 2.9f)
        step(token);
    // k counts the quarter seconds of life left. Odd counts show alpha 1 and even counts 0.4. For
    // example, health 2.88 gives 11.52, so k is 11 and alpha is 1.
    const float k = static_cast<float>(static_cast<int>(token->mHealth * 4.0f));
    EXPECT_FLOAT_EQ(token->mMaterial->getDiffuse(osg::Material::FRONT).a(),
                    static_cast<int>(k) % 2 != 0 ? 1.0f : 0.4f);
    int frames = 0;
    // The frame cap keeps the test from hanging if the token never leaves Timed.
    while (token->mState == Token::Timed && frames < 1000)
    {
        step(token);
        ++frames;
    }
    EXPECT_EQ(token->mState, Token::Vanishing);
    // The end of its life plays token_vanish exactly once and clears the mask bits checked above.
    EXPECT_EQ(sounds.played(), std::vector<std::string>{"token_vanish"});
    EXPECT_EQ(token->getNodeMask() & 0x6000000u, 0u);
    // Shrinks away in 0.1 s.
    frames = 0;
    while (token->isInPlay() && frames < 100)
    {
        step(token);
        ++frames;
    }
    // At 60 frames a second, 0.1 s is about 6 frames. The tolerance of one allows for the frame on
    // which it leaves play.
    EXPECT_NEAR(frames, 6, 1);
}

TEST(Token, OnlyAShipCollectsAndAFullWeaponIsRefusedSilently)
{
    weaponsGame();
    SoundLog sounds;
    sounds.know({"earn_weapon", "info_thermite", "earn_repair", "earn_shield", "earn_powerup"});
    Ownship* ship = readyShip();
    PlayerState* state = ship->getPlayerState();

    Token* token = levelToken(0);
    osg::ref_ptr<TestEntity> other = new TestEntity(Asset::FLYBOT);
    // A flybot touching the token collects nothing.
    touch(token, other.get());
    EXPECT_TRUE(token->isInPlay());

    // With thermite at 600 the token is refused: it stays Permanent and in play, and no sound is
    // heard.
    state->mAmmo[PlayerState::THERMITE] = 600;
    touch(token, ship);
    EXPECT_TRUE(token->isInPlay());
    EXPECT_EQ(token->mState, Token::Permanent);
    EXPECT_TRUE(sounds.played().empty());

    // At 550 it is taken. It leaves play at once as Collected, the magazine ends at 600, and the
    // text names the weapon.
    state->mAmmo[PlayerState::THERMITE] = 550;
    touch(token, ship);
    EXPECT_FALSE(token->isInPlay());
    EXPECT_EQ(token->mState, Token::Collected);
    EXPECT_EQ(state->mAmmo[PlayerState::THERMITE], 600);
    ASSERT_NE(lastText(), nullptr);
    EXPECT_EQ(lastText()->mText, "Thermite rounds");
    // Cannot be taken twice; gone for good after 0.1 s.
    touch(token, ship);
    for (int i = 0; i < 10; ++i)
        step(token);
    EXPECT_TRUE(gGame->getActiveGroup()->containsNode(token));
    gGame->removeExpiredEntities();
    EXPECT_FALSE(gGame->getActiveGroup()->containsNode(token));
}

TEST(Token, RepairAndShieldAreRefusedWhenAlmostFull)
{
    weaponsGame();
    Ownship* ship = readyShip();
    PlayerState* state = ship->getPlayerState();
    Token* repair = levelToken(16);
    // The player state's life and the ship's health are set together so they agree. Repair is
    // refused at 99.9 but taken at 99.8.
    state->setLife(99.9f);
    ship->mHealth = 99.9f;
    touch(repair, ship);
    EXPECT_TRUE(repair->isInPlay());
    state->setLife(99.8f);
    ship->mHealth = 99.8f;
    touch(repair, ship);
    EXPECT_FALSE(repair->isInPlay());

    Token* shield = levelToken(13);
    // The shield token is refused in the same way at 99.9.
    state->setShield(99.9f);
    touch(shield, ship);
    EXPECT_TRUE(shield->isInPlay());

    Token* powerUp = levelToken(10);
    // Kind 10 gives a bounce-shot power-up of 30.
    touch(powerUp, ship);
    EXPECT_FLOAT_EQ(state->mPowerUp[PlayerState::BOUNCE_SHOT], 30.0f);
}

TEST(Token, AShipGiftNeedsAnotherPlayerWithASpareShip)
{
    weaponsGame(2);
    SoundLog sounds;
    sounds.know({"weapon_empty", "give_ship", "earn_ship"});
    Ownship* ship = readyShip(0);
    readyShip(1);
    PlayerState* giver = ship->getPlayerState();
    PlayerState* receiver = gGame->mOwnship[1]->getPlayerState();

    // Kind 18 names the collecting player. The token is still used up, but the refusal text shows
    // and weapon_empty plays.
    Token* self = levelToken(18);
    touch(self, ship);
    EXPECT_FALSE(self->isInPlay());
    EXPECT_EQ(lastText()->mText, "Give to yourself?\nRidiculous.");
    EXPECT_EQ(sounds.played(), std::vector<std::string>{"weapon_empty"});

    sounds.clear();
    const int ships = receiver->mNumShips;
    // Kind 19 names player 2 (index 1). The receiver gains a ship and the giver earns a
    // resurrection bonus of 5000.
    touch(levelToken(19), ship);
    EXPECT_EQ(receiver->mNumShips, ships + 1);
    EXPECT_EQ(giver->mBonus[PlayerState::RESURRECTION], 5000);
    EXPECT_EQ(lastText()->mText, "Gave ship\nto Player 2");

    sounds.clear();
    // With no ships of its own the giver is refused with weapon_empty.
    giver->setNumShips(0);
    touch(levelToken(19), ship);
    EXPECT_EQ(lastText()->mText, "No ships to give.");
    EXPECT_EQ(sounds.played(), std::vector<std::string>{"weapon_empty"});

    // Player 4 is not in this game: nothing is moved.
    giver->setNumShips(2);
    touch(levelToken(21), ship);
    EXPECT_EQ(giver->mNumShips, 2);
    EXPECT_EQ(lastText()->mText, "No ships to give.");
}

TEST(Token, AKeptLevelTokenComesBackAfterThirtySecondsWithASound)
{
    weaponsGame(2);
    SoundLog sounds;
    sounds.know({"token_appear", "earn_powerup"});
    Ownship* ship = readyShip();
    Token* token = levelToken(9);
    // A respawning level token waits after collection instead of leaving play for good.
    token->setRespawns(true);
    touch(token, ship);
    // The seven steps cover the 0.1 s collection shrink, after which the token is Waiting and
    // hidden with mask 0.
    for (int i = 0; i < 7; ++i)
        step(token);
    EXPECT_EQ(token->mState, Token::Waiting);
    EXPECT_EQ(token->getNodeMask(), 0u);
    int frames = 0;
    while (token->mState == Token::Waiting && frames < 3000)
    {
        step(token);
        ++frames;
    }
    // 30 s at 60 frames a second is 1800 frames, and the token_appear sound marks the return.
    EXPECT_NEAR(frames, 1800, 2);
    EXPECT_EQ(sounds.played().back(), "token_appear");
    while (token->mState == Token::Appearing)
        step(token);
    // Once its appearance ends, the token is Permanent again, in play and visible.
    EXPECT_EQ(token->mState, Token::Permanent);
    EXPECT_TRUE(token->isInPlay());
    EXPECT_EQ(token->getNodeMask() & 0x16000000u, 0x16000000u);
}

TEST(Token, ADroppedTokenDriftsAwayFromAWallAndALevelTokenNeverMoves)
{
    weaponsGame();
    // The box stands at x 110, just on the +x side of a token dropped at x 100.
    addTerrainBox(osg::Vec3f(110, 0, 100), osg::Vec3f(4, 20, 40));
    Token* dropped = droppedToken(4);
    step(dropped);
    // After one step the x velocity is about −30/60 = −0.5, pointing away from the wall. y stays
    // 0, so the drift keeps to the x–z plane.
    EXPECT_LT(dropped->mVel.x(), 0.0f);
    EXPECT_NEAR(dropped->mVel.x(), -30.0f / 60.0f, 0.05f);
    EXPECT_FLOAT_EQ(dropped->mPos.y(), 0.0f);

    Token* fixed = levelToken(4, osg::Vec3f(300, 0, 100));
    // Even with a velocity of 5, a level token stays exactly where it was placed.
    fixed->mVel.set(5, 0, 0);
    step(fixed);
    EXPECT_EQ(fixed->mPos, osg::Vec3f(300, 0, 100));
}
