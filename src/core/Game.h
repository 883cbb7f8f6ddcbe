#pragma once
// The game world: players and their views, the level flow, the entity lists
// and the spatial grid, gravity, level lighting, scoring and saved games.
// Created by the loading thread; used by the main thread only after loading
// has finished.
class Game
{
public:
    static Game* instance();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // On the loading thread: builds the world and the player views.
    void init();
    // On the main thread once loading has ended.
    void postInit();

    void update();
    void draw();
    void setViewport(float x, float y, float w, float h);
    // Drops OpenGL objects before the context identifier changes.
    void releaseGLObjects();
    void pauseGame(bool paused);

    // Cheat effects (each costs every player points).
    void cheatHealth();
    void cheatFullAmmo();
    void cheatCollide();

private:
    Game();
};

extern Game* gGame;
