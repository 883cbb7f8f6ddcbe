#pragma once
// Runs once at start-up: reads the bulky assets and builds the game while the
// main thread shows the title card. Issues no OpenGL call.
#include <OpenThreads/Thread>

class LoadingThread : public OpenThreads::Thread
{
public:
    void run() override;
};
