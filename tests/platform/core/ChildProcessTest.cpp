#include "platform/core/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace hh {
namespace {

// Polls until the child has ended, for at most a few seconds.
bool WaitForEnd(ChildProcess& child) {
    for (int i = 0; i < 500; ++i) {
        if (!child.Poll()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The arguments reach the program as they are, one each, with no shell between: spaces, quotes
// and what a shell would expand arrive untouched.
TEST(ChildProcessTest, ArgumentsArriveWholeAndStandardErrorComesAsLines) {
    ChildProcess child;
    const std::string tricky = "a b; $(echo no) 'q' \"d\" *";
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "printf '%s\\n' \"$1\" >&2; printf 'half' >&2; exit 3", "sh", tricky}, {}));
    ASSERT_TRUE(WaitForEnd(child));
    ASSERT_EQ(child.Lines().size(), 2u);
    EXPECT_EQ(child.Lines()[0], tricky);
    // A last line without its line break is still read once the child has ended.
    EXPECT_EQ(child.LastLine(), "half");
    EXPECT_EQ(child.ExitCode(), 3);
}

TEST(ChildProcessTest, EnvironmentIsAddedToAndALineRedrawnInPlaceArrivesAsItsLastState) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "printf '10%%\\r50%%\\r%s\\n' \"$HH_CHILD_TEST\" >&2", "sh"},
                            {{"HH_CHILD_TEST", "done"}}));
    ASSERT_TRUE(WaitForEnd(child));
    ASSERT_EQ(child.Lines().size(), 1u);
    EXPECT_EQ(child.Lines()[0], "done");
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST(ChildProcessTest, StopEndsARunningChildAndAMissingProgramIsRefused) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, {}));
    EXPECT_TRUE(child.Poll());
    child.Stop();
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(child.ExitCode(), 128 + 15);

    ChildProcess missing;
    std::string error;
    EXPECT_FALSE(missing.Start({"/nonexistent/hopheist"}, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(missing.Start({}, {}, &error));
}

}  // namespace
}  // namespace hh
