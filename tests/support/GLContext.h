#pragma once
// A hidden SDL window with a current OpenGL context, for tests that compile
// shader programs or draw. It asks for what the game asks for (a 1.5
// context, 8-bit RGB, 16-bit depth, double buffering). ./test runs every
// test under Xvfb with Mesa's software renderer, so no real display or GPU
// is needed.
//
//     GLContext gl;
//     QV_REQUIRE_GL(gl);   // skips without an X display, fails otherwise
//     ... OpenGL calls, osg::State compiles ...
//
// One context at a time; the destructor deletes it and closes the window.
#include <string>

struct SDL_Window;

class GLContext
{
public:
    explicit GLContext(int width = 64, int height = 64);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Whether the context exists and is current.
    bool ok() const { return mContext != nullptr; }
    // Why it could not be made (SDL's error text).
    const std::string& error() const { return mError; }
    // True when no X display is set, which is the one reason to skip.
    static bool noDisplay();
    SDL_Window* window() const { return mWindow; }
    void makeCurrent();

private:
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    std::string mError;
};

// Use at the top of a test body.
#define QV_REQUIRE_GL(context)                                              \
    do                                                                      \
    {                                                                       \
        if (!(context).ok())                                                \
        {                                                                   \
            if (GLContext::noDisplay())                                     \
                GTEST_SKIP() << "no X display for an OpenGL context";     \
            FAIL() << "no OpenGL context: " << (context).error();          \
        }                                                                   \
    } while (0)
