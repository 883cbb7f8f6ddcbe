// The route reader: every kind of step with its defaults, and a broken line
// named in the error.
#include <gtest/gtest.h>

#include <sstream>

#include "pilot/Route.h"

namespace
{
bool readRoute(const std::string& text, Route& route, std::string& error)
{
    std::istringstream in(text);
    return route.read(in, error);
}
} // namespace

TEST(PilotRoute, ReadsEveryStepWithItsDefaults)
{
    Route route;
    std::string error;
    ASSERT_TRUE(readRoute("# a level\n"
                          "limit 90   # seconds\n"
                          "\n"
                          "speed 20\n"
                          "point 10 -20\n"
                          "point 30 40 5\n"
                          "wait 1.5\n"
                          "fire_at -7 8\n"
                          "fire_at -7 8 20\n"
                          "land\n"
                          "rescue 1 2\n"
                          "rescue 1 2 9\n"
                          "shield on\n",
                          route, error))
        << error;
    EXPECT_FLOAT_EQ(route.mLimit, 90.0f);
    ASSERT_EQ(route.mSteps.size(), 10u);
    const std::vector<Route::Step>& s = route.mSteps;
    EXPECT_EQ(s[0].kind, Route::Step::SPEED);
    EXPECT_FLOAT_EQ(s[0].value, 20.0f);
    EXPECT_EQ(s[1].kind, Route::Step::POINT);
    EXPECT_FLOAT_EQ(s[1].z, -20.0f);
    EXPECT_FLOAT_EQ(s[1].radius, 8.0f);
    EXPECT_FLOAT_EQ(s[2].radius, 5.0f);
    EXPECT_EQ(s[3].kind, Route::Step::WAIT);
    EXPECT_FLOAT_EQ(s[3].seconds, 1.5f);
    EXPECT_FLOAT_EQ(s[4].seconds, 8.0f);
    EXPECT_FLOAT_EQ(s[5].seconds, 20.0f);
    EXPECT_EQ(s[6].kind, Route::Step::LAND);
    EXPECT_FLOAT_EQ(s[6].seconds, 2.0f);
    EXPECT_EQ(s[7].kind, Route::Step::RESCUE);
    EXPECT_FLOAT_EQ(s[7].seconds, 30.0f);
    EXPECT_FLOAT_EQ(s[8].seconds, 9.0f);
    EXPECT_EQ(s[9].kind, Route::Step::SHIELD);
    EXPECT_TRUE(s[9].on);
    // Messages quote the step as written, without its comment.
    EXPECT_EQ(s[1].line, 5);
    EXPECT_EQ(s[1].text, "point 10 -20");
}

TEST(PilotRoute, NamesTheBrokenLine)
{
    const struct
    {
        const char* text;
        const char* line;
    } broken[] = {
        {"point 1 2\n", "line 1"},                   // no limit first
        {"limit 10\npoint 1\n", "line 2"},          // a coordinate missing
        {"limit 10\npoint 1 2 3 4\n", "line 2"},    // a word too many
        {"limit 10\npoint 1 2 x\n", "line 2"},      // not a number
        {"limit 10\nwait 0\n", "line 2"},           // no time
        {"limit 10\nshield maybe\n", "line 2"},     // neither on nor off
        {"limit 10\nfly 1 2\n", "line 2"},          // no such step
        {"limit 10\npoint 1 2\nlimit 20\n", "line 3"}, // limit after the steps
    };
    for (const auto& b : broken)
    {
        Route route;
        std::string error;
        EXPECT_FALSE(readRoute(b.text, route, error)) << b.text;
        EXPECT_NE(error.find(b.line), std::string::npos) << b.text << " gave: " << error;
    }
    Route empty;
    std::string error;
    EXPECT_FALSE(readRoute("# nothing\n", empty, error));
}
