/*
 * Runs the loader's cycle. init sets the file and clears the result, and startLoading joins any
 * earlier thread before starting a new one. run fills mResult on the worker, and takeResult, stop
 * and the destructor join before touching mResult. joinIfStarted joins each started thread once.
 */
#include "audio/MusicLoaderThread.h"

#include "assets/Asset.h"

#include <iostream>

MusicLoaderThread::MusicLoaderThread() : mLoadFile(&Asset::loadFileIntoRWops)
{
}

MusicLoaderThread::~MusicLoaderThread()
{
    joinIfStarted();
    Asset::destroyRWops(mResult);
}

void MusicLoaderThread::init(std::string file)
{
    mFile = std::move(file);
    mResult = nullptr;
}

void MusicLoaderThread::run()
{
    // With no load function the result is null and the file is logged as failed.
    mResult = mLoadFile ? mLoadFile(mFile) : nullptr;
    if (mResult)
        std::cout << "MusicLoaderThread::run - Loaded:  " << mFile << std::endl;
    else
        std::cout << "MusicLoaderThread::run - Failed to load:  " << mFile << std::endl;
}

bool MusicLoaderThread::startLoading()
{
    joinIfStarted();
    if (start() != 0)
        return false;
    mStarted = true;
    return true;
}

SDL_RWops* MusicLoaderThread::takeResult()
{
    joinIfStarted();
    SDL_RWops* result = mResult;
    mResult = nullptr;
    return result;
}

void MusicLoaderThread::stop()
{
    if (mStarted && isRunning())
        cancel();
    joinIfStarted();
    Asset::destroyRWops(mResult);
    mResult = nullptr;
}

void MusicLoaderThread::joinIfStarted()
{
    // A thread that was never started, or was joined already, must not be
    // joined (again).
    if (mStarted)
    {
        join();
        mStarted = false;
    }
}
