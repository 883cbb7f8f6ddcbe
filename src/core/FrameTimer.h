#pragma once
// Paces the frame loop and measures the frame time that every update reads:
// one sleep per frame toward the target, a cap at 0.1 s, smoothing against
// the mean of the last N frames, and a millisecond count with carry.
#include <functional>
#include <vector>

class FrameTimer
{
public:
    using Clock = std::function<double()>;        // monotonic seconds
    using Sleep = std::function<void(long usec)>;

    struct Timing
    {
        float frameTime = 0.0f; // seconds, capped and smoothed
        int frameTime_ms = 0;   // whole milliseconds, remainder carried
        bool fpsReport = false; // a rate report is due this frame
        float fps = 0.0f;
    };

    static constexpr double kVisibleTarget = 0.008;
    static constexpr double kHiddenTarget = 0.1;
    static constexpr double kMaxFrameTime = 0.1;
    static constexpr int kMaxHistory = 1000;

    FrameTimer(Clock clock, Sleep sleep);

    // History size N (<= 0 switches smoothing off; clamped to kMaxHistory)
    // and tolerance factor; fills the history with 1/60 s.
    void configure(int historySize, double tolerance);
    // Reads QV_TIMER_CORRECTION_FRAMES / QV_TIMER_CORRECTION_SCALE.
    void configureFromEnvironment();
    static int parseHistorySize(const char* text, int fallback);
    static double parseTolerance(const char* text, double fallback);

    // Takes the start time of the first frame.
    void start();
    // Sleeps to the pacing target and measures the frame that just began.
    Timing beginFrame(bool visible);

    int historySize() const { return mHistorySize; }
    double tolerance() const { return mTolerance; }

    static Clock monotonicClock();
    static Sleep realSleep();

private:
    float smooth(float capped);

    Clock mClock;
    Sleep mSleep;
    double mError = 0.0;
    double mPrevious = 0.0;
    int mHistorySize = 7;
    double mTolerance = 1.2;
    std::vector<double> mHistory;
    int mHistoryIndex = 0;
    int mFrameCount = 0;
    float mRateAccumulator = 0.0f;
    float mMsCarry = 0.0f;
};
