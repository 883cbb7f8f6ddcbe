#include "core/Game.h"

Game* gGame = nullptr;

Game* Game::instance()
{
    static Game* game = new Game;
    return game;
}

Game::Game()
{
}

void Game::init()
{
}

void Game::postInit()
{
}

void Game::update()
{
}

void Game::draw()
{
}

void Game::setViewport(float, float, float, float)
{
}

void Game::releaseGLObjects()
{
}

void Game::pauseGame(bool)
{
}

void Game::cheatHealth()
{
}

void Game::cheatFullAmmo()
{
}

void Game::cheatCollide()
{
}
