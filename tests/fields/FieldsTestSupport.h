// FieldsTestSupport.h — what the editor family's tests share: the headless
// display, a virtual clock and an application object (ControlsWindowTest),
// with the family's start-up made before each test and its finalization
// run after, so that no test sees another's registries or controllers; and
// the demonstration form, loaded from its description and shown, driven by
// the input of tests/support/FormInput.h.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include "controls/ControlsWindowTest.h"
#include "fields/FieldsDemoForm.h"
#include "fields/cxFieldsLibrary.h"
#include "platform/win/Resources.h"
#include "support/FormInput.h"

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

// The demonstration form, shown, with the focus on its first control.
class FieldsDemoTest : public FieldsTest {
protected:
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_TRUE(RegisterFieldsDemoForm(SX_SOURCE_DIR));
    Form = std::make_unique<TFieldsDemoForm>(nullptr);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Form.reset();
    FieldsTest::TearDown();
  }
  TcxDemoContainer* Box(const char* Name) { return sxtest::Named<TcxDemoContainer>(Form.get(), Name); }
  // Moves the mouse well away from every control of the form.
  void MouseAway() {
    D().MouseMove(2, 2);
    Wait(30);
  }
  std::unique_ptr<TFieldsDemoForm> Form;
};
