#pragma once
// Reads one music file into memory off the main thread, so the frame loop
// never waits for the disk. The main thread sets the file, starts the thread,
// polls isRunning() and then takes the stream with takeResult().
#include <functional>
#include <string>

#include <OpenThreads/Thread>

struct SDL_RWops;

class MusicLoaderThread : public OpenThreads::Thread
{
public:
    MusicLoaderThread();
    ~MusicLoaderThread() override;
    MusicLoaderThread(const MusicLoaderThread&) = delete;
    MusicLoaderThread& operator=(const MusicLoaderThread&) = delete;

    void init(std::string file);
    void run() override;

    // Starts loading mFile; false when the thread could not be started.
    bool startLoading();
    // Waits for the thread (normally already ended) and hands over the loaded
    // stream, null when the file could not be read. Joining first is what
    // makes mResult safe to read and frees the thread's resources.
    SDL_RWops* takeResult();
    // Shutdown: cancels a running load and waits for it; drops any result.
    void stop();

    std::string mFile;
    SDL_RWops* mResult = nullptr;
    // How the file is read; the tests slow it down or make it fail.
    std::function<SDL_RWops*(const std::string&)> mLoadFile;

private:
    void joinIfStarted();

    bool mStarted = false;  // started and not yet joined
};
