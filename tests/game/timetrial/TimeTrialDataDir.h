#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {

// The time-trial store over a data directory of the test's own, made empty, with the record
// table read from it and the log captured; afterwards no fault hook is left behind and the
// directory goes.
class TimeTrialDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hh-timetrial-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        Files::SetPersistentDataPath(dir);
        Log::BeginCapture();
        TimeTrialStore::LoadRecords();
    }
    void TearDown() override {
        Files::SetFaultHook({});
        Log::EndCapture();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string dir;
};

}  // namespace hh
