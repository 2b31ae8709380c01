// FieldsX11Fixture.h — what the editor family's X11 tests share: the X11
// display, the resources, the application and the editors' library, and
// one form that a test fills (Populate) before it is shown and mapped.
#pragma once
#include "X11Fixture.h"

#include <memory>

#include "fields/cxFieldsLibrary.h"
#include "platform/forms/Forms.h"
#include "platform/win/Resources.h"

class TFieldsX11Fixture : public TX11Fixture {
protected:
  // Puts the editors on Form, which has its bounds and is not shown yet.
  virtual void Populate() = 0;
  virtual TRect FormBounds() const { return Bounds(100, 100, 400, 300); }

  void SetUp() override {
    if (!OpenDisplay()) GTEST_SKIP() << "no X server";
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    App = std::make_unique<TApplication>(nullptr);
    Library = std::make_unique<TFieldsLibrary>();
    Form = std::make_unique<TForm>(nullptr);
    const TRect B = FormBounds();
    Form->SetBounds(B.Left, B.Top, B.Width(), B.Height());
    Populate();
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(Form->Handle())); }));
    Settle();
  }
  void TearDown() override {
    if (!X) return;
    Form.reset();
    Library.reset();
    SetResourceDir("");
    CloseDisplay();
  }
  std::unique_ptr<TFieldsLibrary> Library;
  std::unique_ptr<TForm> Form;
};
