#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Files.h"
#include "platform/core/Prefs.h"

namespace hh::test {

// An empty data directory of the running test's own (preferences, records), made current, with
// the preferences store reloaded from it. Returns its path for the test's clean-up.
inline std::string UseFreshDataDir(std::string_view prefix) {
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("hh-" + std::string(prefix) + "-" + std::to_string(getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                          .string();
    std::filesystem::remove_all(dir);
    Files::SetPersistentDataPath(dir);
    Prefs::Reload();
    return dir;
}

}  // namespace hh::test
