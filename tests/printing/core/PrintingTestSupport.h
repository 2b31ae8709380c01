// PrintingTestSupport.h — what the printing-core tests share: a private
// registry store, the source tree's resources, a headless application, and
// the printing system stopped after each test so none leaks into the next.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/forms/Application.h"
#include "platform/win/Display.h"
#include "platform/win/Resources.h"
#include "platform/win/Win.h"
#include "preview/dxPSStartup.h"
#include "printing/core/dxPSSngltn.h"

namespace pstest {

// One registry store for the whole program, apart from the user's.
inline const bool StoreIsolated = [] {
  const auto Dir = std::filesystem::temp_directory_path() / ("sx_printing_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  ::setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
  return true;
}();

class PrintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources/");
  }
  void TearDown() override {
    dxPSShutdown();
    TdxPSSingletonFactory::ReleaseInstance();
  }
};

// With windows: a headless display and an application object.
class PrintingFormTest : public PrintingTest {
protected:
  void SetUp() override {
    PrintingTest::SetUp();
    SetDisplay(nullptr);
    ResetWindowSystem();
    App = std::make_unique<TApplication>(nullptr);
  }
  void TearDown() override {
    PrintingTest::TearDown();
    App.reset();
    ResetWindowSystem();
  }
  std::unique_ptr<TApplication> App;
};

}  // namespace pstest
