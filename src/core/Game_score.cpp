// Scoring for the players: points credited to the ship that made them (or
// whose shot did), the co-operative shared score, the floating multiplier
// texts, token drops beside destroyed enemies, ships given and earned, and
// what the cheat codes do.
#include "core/Game.h"

#include <algorithm>
#include <iostream>

#include "core/Supplier.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "player/Token.h"
#include "render/UberView.h"
#include "world/SceneText.h"

namespace
{
const int kScoreFloor = -10000000;
const int kCheatCost = 100000;

// The pop-up of a scoring factor of 2 to 8, top colours in factor order.
const osg::Vec4f kFactorTop[7] = {
    osg::Vec4f(0.3f, 1.0f, 0.3f, 0.8f), osg::Vec4f(0.3f, 0.6f, 1.0f, 0.8f), osg::Vec4f(0.6f, 0.3f, 1.0f, 0.8f),
    osg::Vec4f(1.0f, 0.3f, 1.0f, 0.8f), osg::Vec4f(1.0f, 0.3f, 0.6f, 0.8f), osg::Vec4f(1.0f, 0.6f, 0.3f, 0.8f),
    osg::Vec4f(1.0f, 1.0f, 0.3f, 0.8f)};
const char* const kFactorText[7] = {"2X", "3X", "4X", "5X", "6X", "7X", "8X"};
const osg::Vec4f kTextBottom(1.0f, 1.0f, 1.0f, 0.4f);

void addFloored(int& score, int points)
{
    const long long sum = static_cast<long long>(score) + points;
    score = static_cast<int>(std::max<long long>(sum, kScoreFloor));
}

// The cheats and the co-operative share change scores from outside the
// player's own rules; both counts stay above the floor.
void addToScores(PlayerState* ps, int points)
{
    addFloored(ps->mLevelScore, points);
    addFloored(ps->mTotalScore, points);
}

void popUpText(const char* text, const osg::Vec3f& position, const osg::Vec4f& top, float size, float speed)
{
    SceneText* st = static_cast<SceneText*>(Supplier::instance()->get(Asset::SCENETEXT));
    if (!st)
        return;
    st->init(text, position, top, kTextBottom, size, speed);
    gGame->addEntity(st);
}
// The player slot whose ship is the scorer, or -1.
int playerOf(const Game& game, const Entity* scorer)
{
    if (!scorer)
        return -1;
    for (unsigned int k = 0; k < game.mNumPlayers && k < 4; ++k)
    {
        if (game.mOwnship[k].get() == scorer)
            return static_cast<int>(k);
    }
    return -1;
}
} // namespace

int Game::score(int points, Entity* scorer, const osg::Vec3f& position, bool bruteForce)
{
    if (!scorer)
        return 0;
    const int k = playerOf(*this, scorer);
    if (k < 0)
        return 1;

    int factor = 1;
    PlayerState* ps = mUberView[k]->getPlayerState();
    const int p = ps->score(points, bruteForce, factor);
    // A big loss never takes a score below the floor.
    addToScores(ps, 0);
    // In a co-operative game player 1's score is the team's.
    if (k != 0 && !mDeathmatch)
        addToScores(mUberView[0]->getPlayerState(), p);

    if (factor >= 2 && factor <= 8)
        popUpText(kFactorText[factor - 2], position, kFactorTop[factor - 2], 5.0f, 9.0f);
    if (bruteForce)
        popUpText("Brute force", position, kFactorTop[0], 4.0f, 6.0f);
    return factor;
}

void Game::increaseScoreMultiplier(const int& points, Entity* scorer)
{
    const int k = playerOf(*this, scorer);
    if (k >= 0)
        mUberView[k]->getPlayerState()->increaseScoreMultiplier(points);
}

void Game::decreaseTokenSpawnCountdown(const int& points, Entity* scorer)
{
    const int k = playerOf(*this, scorer);
    if (k >= 0)
        mUberView[k]->getPlayerState()->decreaseTokenSpawnCountdown(points);
}

int Game::getScore(unsigned int player)
{
    if (player > 3)
        return -100000000;
    return mUberView[player]->getPlayerState()->mTotalScore;
}

void Game::earnShip(unsigned int player)
{
    if (player > 3)
    {
        std::cout << "Game::earnShip() - invalid player " << player << std::endl;
        return;
    }
    mUberView[player]->getPlayerState()->addShip();
    mShipWaitList.erase(std::remove(mShipWaitList.begin(), mShipWaitList.end(), static_cast<int>(player)),
                        mShipWaitList.end());
}

bool Game::giveShip(unsigned int from, unsigned int to)
{
    if (from > 3 || to > 3)
    {
        std::cout << "Game::giveShip() - invalid player " << (from > 3 ? from : to) << std::endl;
        return false;
    }
    PlayerState* giver = mUberView[from]->getPlayerState();
    if (giver->mNumShips < 1)
        return false;
    giver->setNumShips(giver->mNumShips - 1);
    giver->mBonus[PlayerState::RESURRECTION] += 5000;
    earnShip(to);
    // The receiver's launch prompt comes at the next update.
    mRespawnCountdown[to] = 1;
    return true;
}

void Game::maybeSpawnToken(Entity* scorer, osg::Vec3f position, osg::Vec3f velocity)
{
    if (!scorer || scorer->getType() != Asset::OWNSHIP)
        return;
    PlayerState* ps = static_cast<Ownship*>(scorer)->getPlayerState();
    if (!ps)
        return;
    const int type = ps->maybeSpawnToken(mShipWaitList);
    if (type < 0)
        return;

    // Dropped beside a wall, the token flies away from it.
    if (intersectRange(position, 10.0f, 0x1800000))
    {
        osg::Vec3f sum;
        for (const osg::ref_ptr<osgUtil::LineSegmentIntersector>& lsi : mRangeLSI)
        {
            if (!lsi->containsIntersections())
                continue;
            osg::Vec3f n = lsi->getFirstIntersection().getWorldIntersectNormal();
            n.normalize();
            sum += n;
        }
        sum.y() = 0.0f;
        sum.normalize();
        velocity = sum * 20.0f;
    }

    Token* token = static_cast<Token*>(Supplier::instance()->get(Asset::TOKEN));
    if (!token)
        return;
    token->setLife(7.0f);
    token->setType(type);
    token->mPos = position;
    token->mVel = velocity;
    token->mFlags |= ENTITY_MOVABLE;
    token->updateMatrix();
    addEntity(token);
}

void Game::cheatHealth()
{
    for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
    {
        if (mOwnship[k].valid())
        {
            mOwnship[k]->repair(100.0f);
            mOwnship[k]->rechargeShield(100.0f);
        }
        addToScores(mUberView[k]->getPlayerState(), -kCheatCost);
    }
}

void Game::cheatFullAmmo()
{
    for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
    {
        PlayerState* ps = mUberView[k]->getPlayerState();
        ps->fullAmmo();
        addToScores(ps, -kCheatCost);
    }
}

void Game::cheatCollide()
{
    for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
    {
        Ownship* ship = mOwnship[k].get();
        if (!ship)
            continue;
        ship->mCollideWithScenery = !ship->mCollideWithScenery;
        // Switching collisions back on is free.
        if (!ship->mCollideWithScenery)
            addToScores(mUberView[k]->getPlayerState(), -kCheatCost);
    }
}
