// Tilt steering from a phone's reported orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/platform/PlatformInput.h"

namespace {

TEST(SteeringTilt, TheDipOfTheLongSideSteersWhicheverWayTheScreenTurned) {
    struct Case {
        double beta;
        int screen;
        float tilt;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {15, 90, 0.5f},   {-15, 90, -0.5f},  // the top edge is the left end
        {15, 270, -0.5f}, {15, -90, -0.5f},  // the top edge is the right end
        {30, 90, 1},      {80, 90, 1},       {-170, 270, 1},  // past full lock
        {0, 90, 0},
        {15, 0, 0},       {15, 180, 0},      // upright: tilting does not steer
        {15, 450, 0.5f},  {nan, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "beta " << c.beta << ", screen " << c.screen);
        EXPECT_FLOAT_EQ(eng::steeringTilt(c.beta, c.screen), c.tilt);
    }
}

}  // namespace
