// FieldsTestSupport.h — what the editor family's tests share: the headless
// display, a virtual clock and an application object (ControlsWindowTest),
// with the family's start-up made before each test and its finalization
// run after, so that no test sees another's registries or controllers.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include "controls/ControlsWindowTest.h"
#include "fields/cxFieldsLibrary.h"
#include "platform/win/Resources.h"

class FieldsTest : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    FLibrary = std::make_unique<TFieldsLibrary>();
  }
  void TearDown() override {
    FLibrary.reset();
    ControlsWindowTest::TearDown();
    SetResourceDir("");
  }

private:
  std::unique_ptr<TFieldsLibrary> FLibrary;
};
