/*
 * Paces and measures frames with an injected clock and sleep. beginFrame sleeps off what remains
 * of the target and carries the error into the next frame. It turns the measured time into a
 * capped, smoothed, never-zero frame time and a whole-millisecond count with carry. Smoothing
 * compares each frame with the mean of a ring of recent times that configure fills.
 */
#include "core/FrameTimer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <unistd.h>

FrameTimer::FrameTimer(Clock clock, Sleep sleep)
    : mClock(std::move(clock)), mSleep(std::move(sleep))
{
    configure(mHistorySize, mTolerance);
}

int FrameTimer::parseHistorySize(const char* text, int fallback)
{
    if (!text)
        return fallback;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text)
        return 0; // a set variable that is not a number reads as 0
    if (errno == ERANGE || value > kMaxHistory)
    {
        std::cout << "FrameTimer - QV_TIMER_CORRECTION_FRAMES " << text << " is too large, using "
                  << kMaxHistory << std::endl;
        return kMaxHistory;
    }
    // Any negative count becomes -1, which configure treats as smoothing off, the same as 0.
    if (value < 0)
        return -1;
    return static_cast<int>(value);
}

double FrameTimer::parseTolerance(const char* text, double fallback)
{
    if (!text)
        return fallback;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text)
        return 0.0;
    return value;
}

void FrameTimer::configure(int historySize, double tolerance)
{
    mHistorySize = std::min(historySize, kMaxHistory);
    mTolerance = tolerance;
    // Every slot starts at 1/60 s, so the first frames are judged against a 60 Hz mean and not
    // against zeros.
    mHistory.assign(mHistorySize > 0 ? mHistorySize : 0, 1.0 / 60.0);
    mHistoryIndex = 0;
}

void FrameTimer::configureFromEnvironment()
{
    configure(parseHistorySize(std::getenv("QV_TIMER_CORRECTION_FRAMES"), 7),
              parseTolerance(std::getenv("QV_TIMER_CORRECTION_SCALE"), 1.2));
}

void FrameTimer::start()
{
    mPrevious = mClock();
    mError = 0.0;
}

FrameTimer::Timing FrameTimer::beginFrame(bool visible)
{
    const double target = visible ? kVisibleTarget : kHiddenTarget;
    // The carried error stays within one target either way (±8 ms when visible), so a long stall
    // shortens later sleeps by at most one target.
    mError = std::clamp(mError, -target, target);

    double now = mClock();
    double dt = now - mPrevious;
    mPrevious = now;
    if (mError + dt < target)
    {
        // Sleeps the rest of the target in microseconds: with target 0.008, error 0 and dt 0.003
        // it sleeps 5000 µs, and the time slept is then added to dt.
        mSleep(static_cast<long>((target - mError - dt) * 1000000.0));
        now = mClock();
        dt += now - mPrevious;
        mPrevious = now;
    }
    mError += dt - target;

    Timing timing;
    ++mFrameCount;
    float frameTime = static_cast<float>(dt);
    // The rate report uses raw frame times, before capping and smoothing.
    mRateAccumulator += frameTime;
    if (mRateAccumulator >= 1.0f)
    {
        timing.fpsReport = true;
        timing.fps = mFrameCount / mRateAccumulator;
        mFrameCount = 0;
        mRateAccumulator = 0.0f;
    }

    if (frameTime > kMaxFrameTime)
        frameTime = static_cast<float>(kMaxFrameTime);
    frameTime = smooth(frameTime);
    // Divisions by the frame time happen all over the game; never publish 0.
    frameTime = std::max(frameTime, 1e-6f);

    // Whole milliseconds are published and the fraction is carried: 0.0167 s gives 16 ms and
    // carries 0.0007 s, so a following 0.0167 s frame gives 17 ms.
    const float t = frameTime + mMsCarry;
    timing.frameTime_ms = static_cast<int>(t * 1000.0f);
    mMsCarry = t - timing.frameTime_ms * 0.001f;
    timing.frameTime = frameTime;
    return timing;
}

float FrameTimer::smooth(float capped)
{
    if (mHistorySize <= 0)
        return capped;

    double sum = 0.0;
    for (double h : mHistory)
        sum += h;
    const double avg = sum / mHistorySize;

    // A frame within a factor of mTolerance of the mean passes unchanged; otherwise the mean is
    // published. With a mean of 1/60 s and a tolerance of 1.2, frames from about 0.0139 s to 0.02
    // s pass.
    const float result = (avg / mTolerance <= capped && capped <= avg * mTolerance)
                             ? capped
                             : static_cast<float>(avg);
    // Only positive times enter the history, which advances as a ring and overwrites its oldest
    // entry.
    if (capped > 0.0f)
    {
        mHistoryIndex = (mHistoryIndex + 1) % mHistorySize;
        mHistory[mHistoryIndex] = capped;
    }
    return result;
}

FrameTimer::Clock FrameTimer::monotonicClock()
{
    return []() {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return ts.tv_sec + ts.tv_nsec * 1e-9;
    };
}

FrameTimer::Sleep FrameTimer::realSleep()
{
    return [](long usec) {
        if (usec > 0)
            usleep(static_cast<useconds_t>(usec));
    };
}
