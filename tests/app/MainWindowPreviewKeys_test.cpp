// The main window's Print Preview by its shortcut, with the program's own
// preview window, driven as a user drove it: Convert To PDF from the output
// editor, Ctrl+Alt+P there, Esc, a click in the preview, Esc, the close box;
// a click into the input editor, Ctrl+Alt+P again; and so on. The preview
// comes up every time, its modal loop runs after the keyboard hook that
// read the shortcut has returned, and its build never waits for a key.
#include <algorithm>
#include <filesystem>
#include <string>

#include "MainWindowFixture.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Hooks.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "preview/windows/dxPSPrVwAdv.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkReg.h"

namespace {

THeadlessDisplay& D() { return HeadlessDisplay(); }

class MainWindowPreviewKeysTest : public sxtest::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The modal preview waits on the virtual clock: the user's steps run
    // when it is idle.
    UseVirtualClock();
    CreateMainWindow();
  }
  void TearDown() override {
    D().SetIdleHandler(nullptr);
    MainWindowTest::TearDown();
    UseRealClock();
  }
  TWinControl* Editor(const char* Name) const { return dynamic_cast<TWinControl*>(Main->FindComponent(Name)); }
  TForm* ShownPreview() const {
    TdxComponentPrinter* P = Main->PrinterComponent();
    auto* W = P ? dynamic_cast<TForm*>(P->GetPreviewWindow()) : nullptr;
    return W && W->GetVisible() ? W : nullptr;
  }
  static void ClickInto(TWinControl* C) {
    const TPoint P = C->ClientToScreen({C->ClientWidth() / 2, C->ClientHeight() / 2});
    D().Click(P.X, P.Y);
  }
  // A press on the window's close box, found by asking the window.
  static void ClickCloseBox(TForm* W) {
    TRect R{};
    GetWindowRect(W->Handle(), &R);
    for (int Y = std::max<int>(R.Top, 0); Y < R.Top + 40; ++Y)
      for (int X = R.Right - 1; X > R.Right - 80; --X)
        if (SendMessageA(W->Handle(), WM_NCHITTEST, 0, MAKELPARAM(X, Y)) == HTCLOSE) {
          D().Click(X, Y);
          return;
        }
    ADD_FAILURE() << "no close box";
    W->Close();
  }
  // Ctrl+Alt+P as a hand lets go of it: the modifiers first, P last.
  static void CtrlAltP() {
    D().KeyDown(VK_CONTROL);
    D().KeyDown(VK_MENU);
    D().KeyDown('P');
    D().KeyUp(VK_CONTROL);
    D().KeyUp(VK_MENU);
    D().KeyUp('P');
  }
};

TEST_F(MainWindowPreviewKeysTest, CtrlAltPShowsThePreviewEveryTime) {
  Main->HandleCommandLine("x", "Indent", SX_SOURCE_DIR "/data/sample.rtf");
  TWinControl* Input = Editor("DCMemo");
  TWinControl* Output = Editor("DCMemo1");
  ASSERT_NE(Input, nullptr);
  ASSERT_NE(Output, nullptr);
  Output->SetFocus();
  {
    TDialogScript Script;
    Script.ThenFile(Out / "sample.pdf");
    Click("ConvertToPDF");
  }
  ASSERT_TRUE(std::filesystem::exists(Out / "sample.pdf"));
  for (int Round = 0; Round < 4; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    ClickInto(Round == 0 ? Output : Input);
    D().ProcessMessages();
    ASSERT_TRUE((Round == 0 ? Output : Input)->Focused());
    int Step = 0, Shown = 0, WaitsWithoutPreview = 0;
    bool ModalInKeyboardHook = false;
    D().SetIdleHandler([&] {
      TForm* W = ShownPreview();
      if (!W) {
        // Something waits for input with no preview up: a build held by
        // a key a hook ate. A key of no meaning lets it go on.
        ++WaitsWithoutPreview;
        D().KeyPress(VK_SHIFT);
        return true;
      }
      if (Step == 0) {
        ++Shown;
        ModalInKeyboardHook = HookRunning(WH_KEYBOARD);
      }
      switch (Step++) {
        case 0: D().KeyPress(VK_ESCAPE); break;
        case 1: ClickInto(W); break;
        case 2: D().KeyPress(VK_ESCAPE); break;
        case 3: ClickCloseBox(W); break;
        default:
          ADD_FAILURE() << "the preview stayed after its close box";
          W->Close();
      }
      return true;
    });
    CtrlAltP();
    D().ProcessMessages();
    D().SetIdleHandler(nullptr);
    EXPECT_EQ(Shown, 1) << "the preview came up";
    EXPECT_FALSE(ModalInKeyboardHook) << "the preview's loop ran inside the keyboard hook";
    EXPECT_EQ(WaitsWithoutPreview, 0) << "the build waited for a key";
    EXPECT_EQ(ShownPreview(), nullptr) << "the preview closed";
    EXPECT_EQ(CurrentPreviewWindowClass(), TdxfmPreviewWdxBar::StaticClass()) << "the program's own window";
  }
}

}  // namespace
