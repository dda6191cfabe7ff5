/*
 * Checks that deadlines keep to the 100 ms grid from 1000 ms: at 4321 ms the next one is 4400 ms.
 */
#include "Timer.h"

#include <gtest/gtest.h>

namespace kelvara::test {
namespace {

using namespace std::chrono_literals;

TEST(Timer, LatenessDoesNotAddUpAndMissedTicksAreSkipped)
{
    EXPECT_EQ(Timer::NextDeadline(1000ms, 100ms, 1000ms), 1100ms);
    EXPECT_EQ(Timer::NextDeadline(1000ms, 100ms, 1099ms), 1100ms);
    EXPECT_EQ(Timer::NextDeadline(1000ms, 100ms, 4321ms), 4400ms);
}

} // namespace
} // namespace kelvara::test
