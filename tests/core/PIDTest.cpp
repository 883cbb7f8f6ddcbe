#include "core/PID.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PID, FirstStepHasNoDerivativeKick)
{
    PID pid(1.0, 1.0, 0.5, -10.0, 10.0, 1.0, 1.0, 10.0);
    EXPECT_NEAR(pid.update(0.0, 1.0, 0.1), 1.1, 1e-12);
}

TEST(PID, ConstantErrorRampsToTheLimitWithoutWindUp)
{
    PID pid(2.0, 1.0, 0.0, -1.0, 1.0, 1.0, 0.0, 10.0);
    double u = 0.0;
    for (int i = 0; i < 100; ++i)
        u = pid.update(0.0, 1.0, 0.1);
    EXPECT_DOUBLE_EQ(u, 1.0);
    // The stored output is the clamped one, so reversing the error leaves the
    // limit at once instead of unwinding a huge integral.
    const double after = pid.update(0.0, -1.0, 0.1);
    EXPECT_LT(after, 1.0);
}

TEST(PID, LowerLimitIsTheNextStartingPoint)
{
    PID pid(1.0, 1.0, 0.0, 5.0, 10.0, 1.0, 0.0, 10.0);
    EXPECT_DOUBLE_EQ(pid.update(0.0, 0.0, 0.1), 5.0);
    // P stays 0 and I is 0: the output stays at the limit it was clamped to.
    EXPECT_DOUBLE_EQ(pid.update(0.0, 0.0, 0.1), 5.0);
}

TEST(PID, DegenerateParametersGiveNoNaN)
{
    PID noDerivative(1.0, 1.0, 0.0, -100.0, 100.0, 1.0, 1.0, 10.0);
    PID noIntegral(1.0, 0.0, 1.0, -100.0, 100.0, 1.0, 1.0, 10.0);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE(std::isfinite(noDerivative.update(i * 0.1, 1.0, 0.1)));
        EXPECT_TRUE(std::isfinite(noIntegral.update(i * 0.1, 1.0, 0.1)));
    }
    const double last = noIntegral.update(0.5, 1.0, 0.1);
    EXPECT_DOUBLE_EQ(noIntegral.update(0.0, 1.0, 0.0), last);
}
