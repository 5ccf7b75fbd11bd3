/*
 * Checks ParseNetSim from both sides: accepted texts with the settings they give, and rejected
 * ones with their messages. Both tests walk a table, so a new form is one more row. Loss is
 * written in percent but kept as a fraction, so 5% reads as 0.05, while delay and jitter are whole
 * milliseconds.
 */
#include <gtest/gtest.h>

#include "platform/net/NetSim.h"

namespace hh::test {
namespace {

TEST(NetSimSettingsTest, ReadsTheForms) {
    struct Case {
        const char* text;
        NetSimSettings want;
    } cases[] = {
        {"loss=5%,delay=60ms,jitter=20ms", {0.05, 60, 20}},
        {"jitter=20,delay=60", {0.0, 60, 20}},
        {"loss=0.5%", {0.005, 0, 0}},
        {"loss=100", {1.0, 0, 0}},
        {"delay=5000ms", {0.0, 5000, 0}},
        {"delay=0ms,loss=0%", {0.0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto got = ParseNetSim(c.text, error);
        ASSERT_TRUE(got) << c.text << ": " << error;
        EXPECT_NEAR(got->loss, c.want.loss, 1e-12) << c.text;
        EXPECT_EQ(got->delayMs, c.want.delayMs) << c.text;
        EXPECT_EQ(got->jitterMs, c.want.jitterMs) << c.text;
        std::string again;
        // Writing the settings out and reading them back must give the same delay, and the same
        // loss within a small tolerance.
        auto reread = ParseNetSim(got->ToString(), again);
        ASSERT_TRUE(reread) << got->ToString() << ": " << again;
        EXPECT_EQ(reread->delayMs, got->delayMs);
        EXPECT_NEAR(reread->loss, got->loss, 1e-9);
    }
}

// Each row holds a fragment that the message must contain besides the expected form. Limits are
// tight: a jitter of 5001 fails, while a delay of 5000 passes above. A trailing comma leaves an
// empty piece, which has no '='.
TEST(NetSimSettingsTest, OneLineNamesTheFault) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "empty"},
        {"loss", "no '='"},
        {"loss=5%,", "no '='"},
        {"loss=101%", "0 to 100"},
        {"loss=-1%", "0 to 100"},
        {"loss=five", "0 to 100"},
        {"loss=1e2", "0 to 100"},
        {"delay=60s", "whole milliseconds"},
        {"delay=1.5ms", "whole milliseconds"},
        {"jitter=5001", "whole milliseconds"},
        {"delay=1,delay=2", "given twice"},
        {"speed=3", "unknown setting \"speed\""},
        {"Loss=5%", "unknown setting"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseNetSim(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
        EXPECT_NE(error.find("expected loss=N%,delay=Nms,jitter=Nms"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace hh::test
