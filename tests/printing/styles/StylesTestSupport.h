// StylesTestSupport.h — what the print-style tests share: the printing
// system started on a headless application, a catcher for what reaches the
// error display, and a temporary folder for style files.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "printing/core/PrintingTestSupport.h"
#include "printing/core/dxPSSngltn.h"
#include "printing/styles/dxPSStyles.h"

namespace stylestest {

struct TErrorCatcher : TObject {
  std::vector<std::string> Messages;
  void OnError(TObject*, const Exception& E) { Messages.push_back(E.Message()); }
};

class StylesTest : public pstest::PrintingFormTest {
protected:
  void SetUp() override {
    PrintingFormTest::SetUp();
    dxPSStartup();
    App->OnException = TExceptionEvent(&Errors, &TErrorCatcher::OnError);
    Dir = std::filesystem::temp_directory_path() / ("styles_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(Dir);
    PrintingFormTest::TearDown();
  }
  AnsiString File(const char* Name) const { return (Dir / Name).string(); }

  TErrorCatcher Errors;
  std::filesystem::path Dir;
};

}  // namespace stylestest
