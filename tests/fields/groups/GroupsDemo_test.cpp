// The group, radio and progress editors on the demonstration form: read
// from its description, painted, and driven by clicks and keys.
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "fields/blob/cxBlobEdit.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/progress/cxProgressBar.h"
#include "fields/FieldsTestSupport.h"
#include "platform/forms/Clipbrd.h"
#include "platform/win/ListBoxControl.h"
#include "support/NotifyCounter.h"

namespace {
class GroupsDemoTest : public FieldsDemoTest {
protected:
  void SetUp() override {
    FieldsDemoTest::SetUp();
    // The family's later editors sit below the first rows.
    Form->SetClientHeight(506);
    Pump();
  }
  template <class C>
  C* Get(const char* Name) {
    return sxtest::Named<C>(Form.get(), Name);
  }
};

TEST_F(GroupsDemoTest, TheDescriptionPlacesTheGroupAndProgressEditors) {
  TcxRadioGroup* R = Get<TcxRadioGroup>("RadioGroup");
  ASSERT_EQ(R->ButtonCount(), 5);
  EXPECT_EQ(R->GetItemIndex(), 1) << "the stored ItemIndex is applied once the form is read";
  EXPECT_EQ(R->GetEditValue().AsDouble(), 2);
  EXPECT_EQ(R->GetCaption(), "&Radio group");
  EXPECT_EQ(Get<TcxRadioGroup>("RadioSide")->GetAlignment(), alLeftCenter);
  EXPECT_EQ(Get<TcxProgressBar>("ProgressSolid")->GetPosition(), 50);
  EXPECT_EQ(Get<TcxProgressBar>("ProgressLEDs")->BarProperties()->GetBarStyle(), cxbsLEDs);
  EXPECT_EQ(Get<TcxProgressBar>("ProgressVertical")->BarProperties()->GetOrientation(), cxorVertical);
  Form->Repaint();
  Pump();
  TcxProgressBar* Solid = Get<TcxProgressBar>("ProgressSolid");
  const TRect& P = Solid->BarViewInfo()->ProgressRect;
  EXPECT_EQ(sxtest::PixelAt(Solid, P.Left + 3, P.Top + 2), ColorToRGB(clNavy));
  sxtest::SaveShot(Form.get(), "fields-demo-groups");
}

TEST_F(GroupsDemoTest, ClicksAndKeysReachEveryGroupEditor) {
  TcxRadioGroup* R = Get<TcxRadioGroup>("RadioGroup");
  TcxRadioGroup* Side = Get<TcxRadioGroup>("RadioSide");
  TcxRadioButton* Alone = Get<TcxRadioButton>("RadioAlone");
  const struct {
    const char* Why;
    void (*Act)(TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton*);
    bool (*Check)(TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton*);
  } Cases[] = {
      {"a click on an item checks it",
       [](TcxRadioGroup* R, TcxRadioGroup*, TcxRadioButton*) { sxtest::ClickAt(R->RadioButton(4), 20, 8); },
       [](TcxRadioGroup* R, TcxRadioGroup*, TcxRadioButton*) { return R->GetItemIndex() == 4; }},
      {"an arrow key moves to the item before",
       [](TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton*) { sxtest::Key(VK_LEFT); },
       [](TcxRadioGroup* R, TcxRadioGroup*, TcxRadioButton*) { return R->GetItemIndex() == 1; }},
      {"the side group's second item",
       [](TcxRadioGroup*, TcxRadioGroup* S, TcxRadioButton*) { sxtest::ClickAt(S->RadioButton(1), 20, 8); },
       [](TcxRadioGroup*, TcxRadioGroup* S, TcxRadioButton*) { return VarToStr(S->GetEditValue()) == "No"; }},
      {"the standalone button",
       [](TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton* A) { sxtest::ClickAt(A, 30, 8); },
       [](TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton* A) { return A->GetChecked(); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    AdvanceClock(1000);
    C.Act(R, Side, Alone);
    Pump();
    EXPECT_TRUE(C.Check(R, Side, Alone));
  }
}
}  // namespace

namespace {
TEST_F(GroupsDemoTest, EachLookAndFeelKindGivesItsFrameAndButtons) {
  TcxRadioGroup* R = sxtest::Named<TcxRadioGroup>(Form.get(), "RadioGroup");
  const struct {
    TcxLookAndFeelKind Kind;
    TColor Frame;  // at the left edge, half way down
    const char* Why;
  } Cases[] = {
      {lfFlat, clBtnShadow, "flat: shadow outside"},
      {lfStandard, clBtnShadow, "standard: an etched line"},
      {lfUltraFlat, clBtnFace, "ultra-flat: no line"},
      {lfOffice11, clBtnFace, "Office 2003: no line"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    R->GetStyle()->GetLookAndFeel()->SetKind(C.Kind);
    Pump();
    Form->Repaint();
    Pump();
    EXPECT_EQ(sxtest::PixelAt(R, 0, 60), ColorToRGB(C.Frame));
    for (int I = 0; I < R->ButtonCount(); ++I)
      EXPECT_EQ(R->RadioButton(I)->GetLookAndFeel()->GetKind(), C.Kind) << "the buttons follow the group";
    // The checked item's glyph shows its dot where an unchecked one has none.
    TcxRadioButton* Checked = R->RadioButton(1);
    TcxRadioButton* Other = R->RadioButton(0);
    const TRect G = Checked->ButtonRect();
    const int Cx = (G.Left + G.Right) / 2, Cy = (G.Top + G.Bottom) / 2;
    EXPECT_NE(sxtest::PixelAt(Checked, Cx, Cy), sxtest::PixelAt(Other, Cx, Cy));
    sxtest::SaveShot(Form.get(), "fields-demo-groups-kind" + std::to_string(int(C.Kind)));
  }
}
}  // namespace

namespace {
// Every editor of the form takes what a user gives it. The table has one
// row per editor, and the test fails for an editor of the form that has no
// row (a new editor needs one) and for a row whose editor is gone. A row
// gives the input and the sign that it arrived: the editor's value unless
// the row reads another (an event's log, the calculator's display); a row
// with a reason is an editor that takes no input, and its sign must stay.
bool IsEditor(TComponent* C) {
  return dynamic_cast<TcxCustomEdit*>(C) || dynamic_cast<TcxCustomCalculator*>(C) ||
         dynamic_cast<TcxCustomButton*>(C) || dynamic_cast<TcxRadioButton*>(C);
}

TEST_F(GroupsDemoTest, EveryEditorOnTheFormTakesTypingOrAClick) {
  Form->SetClientHeight(700);
  Pump();
  using TAct = std::function<void(TComponent*)>;
  using TSign = std::function<std::string(TComponent*)>;
  auto Focus = [this](TComponent* C) {
    static_cast<TWinControl*>(C)->SetFocus();
    Pump();
  };
  auto TypeIn = [=](const char* Text) -> TAct {
    return [=](TComponent* C) {
      Focus(C);
      sxtest::Type(Text);
    };
  };
  auto KeyIn = [=](WORD Vk) -> TAct {
    return [=](TComponent* C) {
      Focus(C);
      sxtest::Key(Vk);
    };
  };
  auto ClickIn = [](int X, int Y) -> TAct {
    return [=](TComponent* C) { sxtest::ClickAt(static_cast<TControl*>(C), X, Y); };
  };
  auto ClickThenType = [](int X, int Y, const char* Text) -> TAct {
    return [=](TComponent* C) {
      sxtest::ClickAt(static_cast<TControl*>(C), X, Y);
      sxtest::Type(Text);
    };
  };
  auto AltDown = [this] {
    D().KeyDown(VK_MENU);
    sxtest::Key(VK_DOWN);
    D().KeyUp(VK_MENU);
  };
  auto ClickMiddle = [](TComponent* C) {
    auto* W = static_cast<TControl*>(C);
    sxtest::ClickAt(W, W->GetWidth() / 2, W->GetHeight() / 2);
  };
  // A click on an editor button of the editor.
  auto ClickButton = [](int Index) -> TAct {
    return [=](TComponent* C) {
      auto* E = static_cast<TcxCustomEdit*>(C);
      const TRect B = E->EditViewInfo()->Buttons.at(Index)->Bounds;
      sxtest::ClickAt(E, (B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2);
    };
  };
  // A popup that runs its own loop: Open opens it, then each step runs
  // once, one idle turn apart, while it is open; one still open after them
  // is cancelled, so that the table goes on.
  auto InPopup = [this](TAct Open, std::vector<std::function<void()>> Steps) -> TAct {
    return [this, Open, Steps](TComponent* C) {
      auto* E = static_cast<TcxCustomDropDownEdit*>(C);
      size_t Step = 0;
      D().SetIdleHandler([&] {
        if (!E->GetDroppedDown()) return true;
        if (Step < Steps.size()) Steps[Step]();
        else if (Step > Steps.size() + 20) E->PopupWindow()->SetModalResult(mrCancel);
        ++Step;
        return true;
      });
      Open(C);
      Pump();
      D().SetIdleHandler(nullptr);
      EXPECT_GT(Step, 0u) << "the popup opened";
      EXPECT_LE(Step, Steps.size() + 1) << "its own steps closed it";
    };
  };
  auto Value = [](TComponent* C) { return std::string(VarToStr(static_cast<TcxCustomEdit*>(C)->GetEditValue())); };
  auto ButtonLog = [](TComponent* C) { return std::to_string(static_cast<TcxDemoEdit*>(C)->ButtonLog.size()); };
  auto Clicks = [this](TComponent*) { return std::to_string(Form->Clicks.size()); };
  sxtest::TNotifyCounter PanelPopups;
  Get<TcxPopupEdit>("PopupEdit")->GetProperties()->OnPopup = PanelPopups.Event();
  TFieldsDemoPopupForm* PopupForm = Form->PopupForm();
  ASSERT_NE(PopupForm, nullptr);
  TcxCustomCalculator* Calc = Get<TcxCustomCalculator>("Calculator");
  ASSERT_NE(Calc, nullptr);
  auto CalcButton = [Calc](TcxCalcButtonKind K) {
    const TRect& R = Calc->Button(K).BoundsRect;
    sxtest::ClickAt(Calc, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  };
  TBitmap Picture;
  Picture.SetSize(8, 8);
  Picture.Canvas()->Brush()->SetColor(clRed);
  Picture.Canvas()->FillRect(TRect{0, 0, 8, 8});

  struct TCase {
    const char* Name;
    TAct Act;
    TSign Sign = nullptr;           // nullptr: the editor's value
    const char* NoInput = nullptr;  // why the input leaves the sign as it was
    const char* Unposted = nullptr;  // why the sign is read before leaving
  };
  const TCase Cases[] = {
      // The demonstration kind: its buttons report to its log.
      {"Buttons", ClickButton(0), ButtonLog},
      {"ButtonsStandard", ClickButton(0), ButtonLog},
      {"ButtonsOffice11", ClickButton(0), ButtonLog},
      {"ButtonsHotFlat", ClickButton(0), ButtonLog},
      {"ButtonsDisabled", ClickButton(0), ButtonLog, "disabled: its button does not answer"},
      {"SeeThrough", ClickButton(0), ButtonLog},
      {"FromRepository", ClickButton(0), ButtonLog},
      {"AutoSized", ClickThenType(10, 10, "x"),
       [](TComponent* C) { return std::string(static_cast<TcxDemoEdit*>(C)->Edit()->GetText()); }, nullptr,
       "the demonstration kind takes no value from its EDIT: leaving shows its value again"},
      // Text and masked editors.
      {"TextLeft", TypeIn("ab")},
      {"TextRight", TypeIn("ab")},
      {"TextCenter", TypeIn("ab")},
      {"TextPassword", TypeIn("x")},
      {"TextLookup", TypeIn("b")},
      {"MaskStandard", TypeIn("12345")},
      {"MaskRegExpr", TypeIn("12")},
      {"MaskRegExprEx", TypeIn("1234")},
      {"MaskDate", TypeIn("01022026")},
      {"MaskRegExprDate", TypeIn("1/2/2026")},
      {"ButtonEdit", TypeIn("xy")},
      // Groups, radio buttons and progress bars.
      {"RadioGroup", [](TComponent* C) { sxtest::ClickAt(static_cast<TcxRadioGroup*>(C)->RadioButton(3), 20, 8); }},
      {"RadioSide", [](TComponent* C) { sxtest::ClickAt(static_cast<TcxRadioGroup*>(C)->RadioButton(1), 20, 8); }},
      {"RadioAlone", ClickIn(30, 8),
       [](TComponent* C) { return std::to_string(static_cast<TcxRadioButton*>(C)->GetChecked()); }},
      {"ProgressSolid", ClickMiddle, nullptr, "a progress bar takes no input"},
      {"ProgressLEDs", ClickMiddle, nullptr, "a progress bar takes no input"},
      {"ProgressGradient", ClickMiddle, nullptr, "a progress bar takes no input"},
      {"ProgressVertical", ClickMiddle, nullptr, "a progress bar takes no input"},
      // Check boxes: a click on the glyph.
      {"CheckBox", ClickIn(8, 10)},
      {"CheckFlat", ClickIn(8, 10)},
      {"CheckUltraFlat", ClickIn(8, 10)},
      {"CheckOffice11", ClickIn(8, 10)},
      {"CheckGrayed", ClickIn(8, 10)},
      {"CheckInactive", ClickIn(8, 10)},
      // Spin, time, currency, hyperlink and memo.
      {"SpinEdit", KeyIn(VK_UP)},
      {"SpinFast", KeyIn(VK_UP)},
      {"TimeEdit", KeyIn(VK_UP)},
      {"Time12", KeyIn(VK_UP)},
      {"CurrencyEdit", TypeIn("12")},
      {"HyperLink", TypeIn("example.org")},
      {"Memo", TypeIn("line")},
      // Drop-down editors.
      {"ComboBox", TypeIn("zz")},
      {"ComboFixed", TypeIn("t")},
      // The list opened with Alt+Down, and a click on its third item.
      {"ImageCombo",
       [&](TComponent* C) {
         auto* E = static_cast<TcxImageComboBox*>(C);
         Focus(E);
         AltDown();
         Pump();
         TcxCustomEditListBox* List = E->LookupData()->GetListControl();
         TRect R{};
         SendMessageA(List->Handle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&R));
         sxtest::ClickAt(List, R.Left + 30, (R.Top + R.Bottom) / 2);
       }},
      {"MRUEdit", TypeIn("x")},
      {"CalcEdit", TypeIn("12")},
      {"DateEdit", TypeIn("1/2/2026")},
      {"DateEditMask", TypeIn("01022026")},
      {"DateEditText", TypeIn("1/2/2026")},
      {"DateTimeEdit", TypeIn("010220261030")},
      // A typed character opens the panel's popup, which takes it.
      {"PopupEdit", InPopup(TypeIn("p"), {[] { sxtest::Key(VK_ESCAPE); }}),
       [&](TComponent*) { return std::to_string(PanelPopups.Count); }},
      // The popup form: a note typed into it, then its OK button.
      {"PopupFormEdit", InPopup(ClickButton(0), {[] { sxtest::Type("note"); },
                                                 [&] { sxtest::ClickAt(PopupForm->OkButton, 20, 12); }})},
      // The BLOB memos: F4 opens the memo; Ctrl+Enter keeps the line.
      {"BlobMemo", InPopup(KeyIn(VK_F4), {[] { sxtest::Type("blob"); }, [] { sxtest::Key(VK_RETURN, true); }})},
      {"BlobText", InPopup(KeyIn(VK_F4), {[] { sxtest::Type("text"); }, [] { sxtest::Key(VK_RETURN, true); }})},
      // The image editor takes a picture pasted with Ctrl+V.
      {"Image",
       [&](TComponent* C) {
         Clipboard()->Assign(&Picture);
         Focus(C);
         sxtest::Key('V', true);
       }},
      // The calculator, its display and the push buttons.
      {"Calculator", [&](TComponent*) { CalcButton(cbkNum7); },
       [](TComponent* C) { return std::string(static_cast<TcxDemoCalculator*>(C)->DisplayText()); }},
      {"CalcDisplay", TypeIn("5"), nullptr, "read-only: it shows the calculator's number"},
      {"ButtonStandard", ClickIn(20, 12), Clicks},
      {"ButtonDropDown", ClickIn(20, 12), Clicks},
  };

  std::set<std::string> Editors, Rows;
  for (int I = 0; I < Form->ComponentCount(); ++I)
    if (IsEditor(Form->Components(I))) Editors.insert(Form->Components(I)->GetName());
  for (const TCase& C : Cases) {
    EXPECT_TRUE(Rows.insert(C.Name).second) << C.Name << " has two rows";
    EXPECT_TRUE(Editors.count(C.Name)) << C.Name << " is no editor of the form";
  }
  for (const std::string& Name : Editors) EXPECT_TRUE(Rows.count(Name)) << Name << " has no row";

  TWinControl* Away = Box("EditHost")->Edit();  // no editor: leaving for it posts
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TComponent* E = Form->FindComponent(C.Name);
    if (!E) continue;  // reported above
    const TSign Sign = C.Sign ? C.Sign : TSign(Value);
    AdvanceClock(1000);
    const std::string Before = Sign(E);
    C.Act(E);
    Pump();
    std::string After = Sign(E);
    // Leaving the editor posts what was typed.
    Away->SetFocus();
    Pump();
    if (!C.Unposted) After = Sign(E);
    if (C.NoInput)
      EXPECT_EQ(After, Before) << C.NoInput;
    else
      EXPECT_NE(After, Before);
  }
  EXPECT_EQ(Get<TcxPopupEdit>("PopupFormEdit")->GetText(), "note");
  EXPECT_EQ(Get<TcxTextEdit>("CalcDisplay")->GetText(), "7");
  EXPECT_EQ(Form->Clicks, (std::vector<std::string>{"ButtonStandard", "ButtonDropDown"}));
  sxtest::SaveShot(Form.get(), "fields-demo-all");
}
}  // namespace

namespace {
// The whole form in each look-and-feel kind: every editor and push button
// follows the kind it is given, and the buttons of the combo, BLOB and
// spin editors and the push button show the kind. The standalone
// calculator draws with the standard painter whatever the kind.
TEST_F(GroupsDemoTest, TheWholeFormTakesEachLookAndFeelKind) {
  Form->SetClientHeight(700);
  Pump();
  const char* Probes[] = {"ComboBox", "BlobMemo", "SpinEdit", "CheckBox", "ButtonStandard"};
  TcxCustomCalculator* Calc = Get<TcxCustomCalculator>("Calculator");
  ASSERT_NE(Calc, nullptr);
  std::vector<std::vector<COLORREF>> Seen, CalcSeen;
  for (TcxLookAndFeelKind Kind : {lfFlat, lfStandard, lfUltraFlat, lfOffice11}) {
    SCOPED_TRACE(int(Kind));
    for (int I = 0; I < Form->ComponentCount(); ++I) {
      if (auto* E = dynamic_cast<TcxCustomEdit*>(Form->Components(I))) E->GetStyle()->GetLookAndFeel()->SetKind(Kind);
      if (auto* B = dynamic_cast<TcxCustomButton*>(Form->Components(I))) B->LookAndFeel()->SetKind(Kind);
    }
    Calc->GetLookAndFeel()->SetKind(Kind);
    Pump();
    Form->Repaint();
    Pump();
    std::vector<COLORREF> Pixels;
    for (const char* Name : Probes) {
      TControl* C = Get<TControl>(Name);
      ASSERT_NE(C, nullptr);
      TRect B = C->GetClientRect();
      if (auto* E = dynamic_cast<TcxCustomEdit*>(C)) {
        EXPECT_EQ(E->GetStyle()->GetLookAndFeel()->GetKind(), Kind);
        if (!E->EditViewInfo()->Buttons.empty()) B = E->EditViewInfo()->Buttons.at(0)->Bounds;
      } else {
        EXPECT_EQ(static_cast<TcxCustomButton*>(C)->LookAndFeel()->GetKind(), Kind);
      }
      // The button's outer corner and a point just inside it.
      Pixels.push_back(sxtest::PixelAt(C, B.Left, B.Top));
      Pixels.push_back(sxtest::PixelAt(C, B.Left + 1, B.Top + 1));
      Pixels.push_back(sxtest::PixelAt(C, B.Right - 1, B.Bottom - 1));
    }
    Seen.push_back(Pixels);
    const TRect& Seven = Calc->Button(cbkNum7).BoundsRect;
    CalcSeen.push_back({sxtest::PixelAt(Calc, Seven.Left, Seven.Top), sxtest::PixelAt(Calc, Seven.Left + 1, Seven.Top + 1),
                        sxtest::PixelAt(Calc, Seven.Right - 1, Seven.Bottom - 1)});
    sxtest::SaveShot(Form.get(), "fields-demo-kind" + std::to_string(int(Kind)));
  }
  // The raised buttons of the standard kind against the flat ones of the
  // others (ultra-flat and Office 2003 may share their plain look).
  ASSERT_EQ(Seen.size(), 4u);
  EXPECT_NE(Seen[1], Seen[0]) << "standard against flat";
  EXPECT_NE(Seen[1], Seen[2]) << "standard against ultra-flat";
  EXPECT_NE(Seen[1], Seen[3]) << "standard against Office 2003";
  EXPECT_NE(Seen[0], Seen[2]) << "flat against ultra-flat";
  for (size_t I = 1; I < CalcSeen.size(); ++I) EXPECT_EQ(CalcSeen[I], CalcSeen[0]) << "the calculator keeps its look";
  // The push button alone: the standard kind's dark outer shadow, the flat
  // kind's grey one, the ultra-flat kind's one-colour frame; Office 2003
  // falls back to the standard look without a visual style.
  auto Button = [&Seen](int Kind) { return std::vector<COLORREF>(Seen[Kind].end() - 3, Seen[Kind].end()); };
  EXPECT_NE(Button(1), Button(0)) << "push button: standard against flat";
  EXPECT_NE(Button(1), Button(2)) << "push button: standard against ultra-flat";
  EXPECT_NE(Button(0), Button(2)) << "push button: flat against ultra-flat";
  EXPECT_EQ(Button(3), Button(1)) << "push button: Office 2003 looks standard without themes";
}
}  // namespace
