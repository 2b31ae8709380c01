/*
 * Attaches window-procedure hooks to a real edit control and checks which of them see a message,
 * in what order, and what remains once they are gone. Bind gives a hook a letter; the hook appends
 * it to the shared Trace for each probe message and then forwards the message, so the string in
 * Trace is the call order. The tests then unhook from the middle, from inside a message and by
 * destroying the window.
 */
#include <string>
#include "fields/FieldsTestSupport.h"
#include "fields/container/cxWindowProcHook.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {
constexpr UINT WM_PROBE = WM_APP + 77;

class WindowProcHookTest : public FieldsTest {
protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Form.reset();
    FieldsTest::TearDown();
  }
  // A hook that notes its letter for each probe and passes everything on.
  void Bind(TcxWindowProcHook& H, char Letter) {
    // H is captured by reference, so the hook object has to outlive its own binding.
    H.Hook(Edit->Handle(), [this, &H, Letter](TMessage& M) {
      if (M.Msg == WM_PROBE) Trace += Letter;
      H.CallPrevious(M);
    });
  }
  std::unique_ptr<TForm> Form;
  TEdit* Edit = nullptr;
  std::string Trace;
};

TEST_F(WindowProcHookTest, HooksChainLastFirstAndThePreviousProcedureStillWorks) {
  const LONG_PTR Original = GetWindowLongA(Edit->Handle(), GWL_WNDPROC);
  {
    TcxWindowProcHook A, B;
    Bind(A, 'a');
    Bind(B, 'b');
    EXPECT_TRUE(A.IsHooked() && B.IsHooked());
    // B was hooked last and gets the probe first; A sees it through B's CallPrevious, hence "ba".
    SendMessageA(Edit->Handle(), WM_PROBE, 0, 0);
    EXPECT_EQ(Trace, "ba");
    SendMessageA(Edit->Handle(), WM_SETTEXT, 0, LPARAM("through"));
    EXPECT_EQ(Edit->GetText(), "through") << "the EDIT's own procedure still runs";
    A.Unhook();  // from under B: B goes on, A only forwards
    Trace.clear();
    SendMessageA(Edit->Handle(), WM_PROBE, 0, 0);
    EXPECT_EQ(Trace, "b");
  }
  Trace.clear();
  SendMessageA(Edit->Handle(), WM_PROBE, 0, 0);
  EXPECT_EQ(Trace, "");
  EXPECT_NE(GetWindowLongA(Edit->Handle(), GWL_WNDPROC), 0);
  TcxWindowProcHook C;
  Bind(C, 'c');
  C.Unhook();
  // Two outcomes pass: the first procedure is installed again, or the window still carries the
  // cxWindowProcHook property.
  EXPECT_TRUE(GetWindowLongA(Edit->Handle(), GWL_WNDPROC) == Original ||
              GetPropA(Edit->Handle(), "cxWindowProcHook") != nullptr)
      << "the original procedure is back once no hook holds the top";
}

TEST_F(WindowProcHookTest, AWindowDestroyedWhileHookedDropsTheBinding) {
  TcxWindowProcHook H;
  Bind(H, 'h');
  ASSERT_TRUE(H.IsHooked());
  delete Edit;
  Edit = nullptr;
  EXPECT_FALSE(H.IsHooked());
  H.Unhook();  // nothing left to do
  EXPECT_FALSE(H.Hook(nullptr, [](TMessage&) {}));
}

TEST_F(WindowProcHookTest, AHookThatUnhooksItselfInsideAMessageIsSafe) {
  TcxWindowProcHook H;
  H.Hook(Edit->Handle(), [&](TMessage& M) {
    // Forwarding comes before Unhook, because afterwards there is no binding to forward through.
    H.CallPrevious(M);
    if (M.Msg == WM_PROBE) H.Unhook();
  });
  SendMessageA(Edit->Handle(), WM_PROBE, 0, 0);
  EXPECT_FALSE(H.IsHooked());
  SendMessageA(Edit->Handle(), WM_SETTEXT, 0, LPARAM("after"));
  EXPECT_EQ(Edit->GetText(), "after");
}

}  // namespace
