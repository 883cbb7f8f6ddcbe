/*
 * Drives FrameTimer with a fake clock whose sleep callback records each requested pause and moves
 * time forward by it, so results are exact. As the tests show, beginFrame measures the raw time
 * since the previous frame, caps it at 0.1 s, checks it against a running average of configurable
 * length and tolerance, sleeps toward a 0.008 s target (0.1 s while hidden), and returns whole
 * milliseconds that carry their remainder, plus a rate once a second has passed. configure or
 * configureFromEnvironment come first, then start() sets the reference time for the first frame.
 */
#include "core/FrameTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
// A fake clock that frames advance by hand; sleeping advances it too.
struct FakeTime
{
    // Starting well above zero keeps the clock positive when a test steps it back by a second.
    double now = 100.0;
    std::vector<long> sleeps;

    // Both callbacks capture this, so the FakeTime must outlive the timer it makes.
    FrameTimer make()
    {
        return FrameTimer([this]() { return now; },
                          [this](long usec) {
                              sleeps.push_back(usec);
                              now += usec * 1e-6;
                          });
    }
};
} // namespace

TEST(FrameTimer, LongFrameIsCappedThenReplacedByTheAverage)
{
    FakeTime t;
    FrameTimer timer = t.make();
    timer.configure(7, 1.2);
    timer.start();
    t.now += 0.5;
    FrameTimer::Timing f = timer.beginFrame(true);
    // The history starts as 1/60 s; the 0.5 s frame capped to 0.1 lies outside 1/60 times or over
    // 1.2, so the average, 1/60, comes back.
    EXPECT_NEAR(f.frameTime, 1.0 / 60.0, 1e-6);
    // 0.1 entered the history, so the next average is higher.
    t.now += 1.0 / 60.0;
    f = timer.beginFrame(true);
    // Six entries of 1/60 plus the capped 0.1 over seven: (0.1 + 0.1) / 7 is about 0.0286.
    const double avg = (6.0 / 60.0 + 0.1) / 7.0;
    // 1/60 lies within avg/1.2 .. avg*1.2? avg is ~0.0286 so 1/60 is below avg/1.2.
    EXPECT_NEAR(f.frameTime, avg, 1e-6);
}

TEST(FrameTimer, NoSmoothingWhenHistoryIsOff)
{
    // Zero and negative history sizes both turn smoothing off, so the raw time comes back, still
    // capped.
    for (int n : {0, -3})
    {
        FakeTime t;
        FrameTimer timer = t.make();
        timer.configure(n, 1.2);
        timer.start();
        t.now += 0.05;
        EXPECT_NEAR(timer.beginFrame(true).frameTime, 0.05, 1e-6);
        t.now += 0.5;
        // The 0.5 s frame is cut to 0.1 s.
        EXPECT_NEAR(timer.beginFrame(true).frameTime, 0.1, 1e-6);
    }
}

TEST(FrameTimer, ToleranceBelowOneAlwaysGivesTheAverage)
{
    FakeTime t;
    FrameTimer timer = t.make();
    // With tolerance 0 no frame can fall inside the accepted band.
    timer.configure(4, 0.0);
    timer.start();
    t.now += 1.0 / 60.0;
    // A history of four 1/60 entries averages to 1/60 whatever this frame took.
    EXPECT_NEAR(timer.beginFrame(true).frameTime, 1.0 / 60.0, 1e-6);
    t.now += 0.02;
    // History is four times 1/60 before this frame; its mean is returned.
    EXPECT_NEAR(timer.beginFrame(true).frameTime, 1.0 / 60.0, 1e-6);
}

TEST(FrameTimer, MillisecondsCarryTheRemainder)
{
    FakeTime t;
    FrameTimer timer = t.make();
    timer.configure(7, 1.2);
    timer.start();
    std::vector<int> ms;
    long long total = 0;
    for (int i = 0; i < 1000; ++i)
    {
        // At 1/60 s, which is longer than the 0.008 s target, no frame sleeps.
        t.now += 1.0 / 60.0;
        const int m = timer.beginFrame(true).frameTime_ms;
        if (i < 6)
            ms.push_back(m);
        total += m;
    }
    // 16.667 ms gives 16 and keeps 0.667; 17.333 gives 17 and keeps 0.333; 17.0 gives 17 and keeps
    // 0, and the cycle repeats.
    EXPECT_EQ(ms, (std::vector<int>{16, 17, 17, 16, 17, 17}));
    // Because the remainder is carried, a thousand frames total within 1 ms of the true 16666.7
    // ms.
    EXPECT_NEAR(static_cast<double>(total), 1000.0 * 1000.0 / 60.0, 1.0);
}

TEST(FrameTimer, PacingSleepsTheRestAndClampsTheDebt)
{
    FakeTime t;
    FrameTimer timer = t.make();
    timer.configure(7, 1.2);
    timer.start();
    // A short frame sleeps to the target.
    t.now += 0.002;
    // 0.002 s of work against a 0.008 s target leaves a 6000 µs sleep.
    timer.beginFrame(true);
    ASSERT_EQ(t.sleeps.size(), 1u);
    EXPECT_NEAR(t.sleeps[0], 6000, 1);
    // An overrun of 0.05 s is carried only as one target (0.008 s) of debt:
    // a following 0.001 s frame is not slept at all, the next one is.
    t.sleeps.clear();
    // Measured from the end of the previous sleep, so this frame overruns the target by 0.05 s.
    t.now += 0.058;
    timer.beginFrame(true);
    EXPECT_TRUE(t.sleeps.empty());
    t.now += 0.001;
    timer.beginFrame(true);
    EXPECT_TRUE(t.sleeps.empty()); // debt 0.008 + 0.001 >= target
    t.now += 0.001;
    // The carried time no longer reaches the target, so one pause is requested.
    timer.beginFrame(true);
    EXPECT_EQ(t.sleeps.size(), 1u);
}

TEST(FrameTimer, HiddenWindowTargetsTenFramesPerSecond)
{
    FakeTime t;
    FrameTimer timer = t.make();
    timer.configure(7, 1.2);
    timer.start();
    t.now += 0.01;
    timer.beginFrame(false);
    ASSERT_EQ(t.sleeps.size(), 1u);
    // 0.01 s of work against the 0.1 s hidden target leaves 90000 µs.
    EXPECT_NEAR(t.sleeps[0], 90000, 1);
}

TEST(FrameTimer, BackwardClockNeverEntersTheHistoryOrGoesNegative)
{
    FakeTime t;
    FrameTimer timer = t.make();
    timer.configure(0, 1.2);
    timer.start();
    t.now -= 1.0; // a stepping clock; sleeping brings it forward a little
    const FrameTimer::Timing f = timer.beginFrame(true);
    // The frame time stays positive even though the clock went back.
    EXPECT_GT(f.frameTime, 0.0f);
    EXPECT_GE(f.frameTime_ms, 0);
}

TEST(FrameTimer, RateIsReportedAfterOneSecondFromRawTimes)
{
    FakeTime t;
    FrameTimer timer = t.make();
    timer.configure(7, 1.2);
    timer.start();
    int reports = 0;
    float fps = 0.0f;
    for (int i = 0; i < 10; ++i)
    {
        t.now += 0.25; // each raw time is 0.25 s, capped to 0.1 for gFrameTime
        const FrameTimer::Timing f = timer.beginFrame(true);
        if (f.fpsReport)
        {
            ++reports;
            fps = f.fps;
            // Four raw 0.25 s frames make one second, so reports fall at i = 3 and 7, and the rate
            // of 4 comes from raw times, not the capped 0.1 s, which would give 10.
            EXPECT_EQ(i % 4, 3);
        }
    }
    EXPECT_EQ(reports, 2);
    EXPECT_NEAR(fps, 4.0f, 1e-3);
}

TEST(FrameTimer, EnvironmentValuesAreParsedAndBounded)
{
    // A null string gives the default, text that is not a number gives 0, any negative value gives
    // -1, and values that are too large or overflow give kMaxHistory.
    EXPECT_EQ(FrameTimer::parseHistorySize(nullptr, 7), 7);
    EXPECT_EQ(FrameTimer::parseHistorySize("12", 7), 12);
    EXPECT_EQ(FrameTimer::parseHistorySize("abc", 7), 0);
    EXPECT_EQ(FrameTimer::parseHistorySize("-4", 7), -1);
    EXPECT_EQ(FrameTimer::parseHistorySize("1000000000", 7), FrameTimer::kMaxHistory);
    EXPECT_EQ(FrameTimer::parseHistorySize("99999999999999999999999", 7), FrameTimer::kMaxHistory);
    // A null string gives the default, and an unparsable tolerance gives 0.
    EXPECT_DOUBLE_EQ(FrameTimer::parseTolerance(nullptr, 1.2), 1.2);
    EXPECT_DOUBLE_EQ(FrameTimer::parseTolerance("1.5", 1.2), 1.5);
    EXPECT_DOUBLE_EQ(FrameTimer::parseTolerance("x", 1.2), 0.0);

    setenv("QV_TIMER_CORRECTION_FRAMES", "3", 1);
    setenv("QV_TIMER_CORRECTION_SCALE", "2", 1);
    FakeTime t;
    FrameTimer timer = t.make();
    // Reads both variables set just above.
    timer.configureFromEnvironment();
    EXPECT_EQ(timer.historySize(), 3);
    EXPECT_DOUBLE_EQ(timer.tolerance(), 2.0);
    // Unset so later tests in the process see no such variables.
    unsetenv("QV_TIMER_CORRECTION_FRAMES");
    unsetenv("QV_TIMER_CORRECTION_SCALE");
}
