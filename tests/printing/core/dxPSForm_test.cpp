/*
 * Checks the base form of the printing dialogs: saving and restoring its layout, the size grip in
 * its corner, and the binding of its help button. A form is constructed, completed by
 * AfterConstruction, shown, and freed; the layout is read on the way up and written when the form
 * goes. Both need a RegistryPath in the engine, so the layout tests set it before they make a
 * form. The grip tests ask the window for its hit test, system menu and pixels on the headless
 * display.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PrintingTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/Registry.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Menus.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSForm.h"
#include "support/FormInput.h"
#include "support/TestFiles.h"
#include "support/GoldenPictures.h"

namespace {

// A dialog of 320 x 200 with a fixed border; its size can be changed by the user just when
// WithGrip adds the grip.
class TdxfmTestDialog : public TCustomdxPSForm {
  SX_CLASS(TdxfmTestDialog, TCustomdxPSForm)
public:
  explicit TdxfmTestDialog(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
    SetBorderStyle(bsDialog);
    SetBounds(100, 80, 320, 200);
  }
  // Must be set before AfterConstruction, as Make does.
  bool WithGrip = false;
  std::vector<std::string>* Log = nullptr;  // the layout saves and OnDestroy, in order
  void FormDestroy(TObject*) {
    if (Log) Log->push_back("OnDestroy");
  }

protected:
  void AssignHelpFile() override {
    TCustomdxPSForm::AssignHelpFile();
    if (WithGrip) Options.Include(psfoSizeGrip);
  }
  // Logs before it saves. The entry also proves that the derived override was called, which
  // requires the form's derived part to be still alive at that moment.
  void SaveToRegistry(const AnsiString& AKey) override {
    if (Log) Log->push_back("layout saved");
    TCustomdxPSForm::SaveToRegistry(AKey);
  }
};

class BaseFormTest : public pstest::PrintingFormTest {
protected:
  const AnsiString Root = "Software\\SourceluxTests\\PrintingForms";
  void TearDown() override {
    TRegistry Reg;
    Reg.DeleteKey(Root);
    pstest::PrintingFormTest::TearDown();
  }
  // Construction in two steps, which leaves room to set the grip flag in between. The form has no
  // owner, so the test has to free it.
  TdxfmTestDialog* Make(bool Grip) {
    auto* F = new TdxfmTestDialog(nullptr);
    F->WithGrip = Grip;
    F->AfterConstruction();
    return F;
  }
};

TEST_F(BaseFormTest, WithoutARootNothingIsReadOrWritten) {
  TdxfmTestDialog* F = Make(true);
  F->Show();
  EXPECT_FALSE(F->LayoutLoaded);
  // The key is the root, then "\FormLayouts\", then the class name without its T. With an empty
  // root it begins with a backslash, so both spellings are checked below.
  EXPECT_EQ(F->GetFormLayoutKey(), "\\FormLayouts\\dxfmTestDialog");
  dxPSFreeForm(F);
  TRegistry Reg;
  EXPECT_FALSE(Reg.KeyExists("\\FormLayouts"));
  EXPECT_FALSE(Reg.KeyExists("FormLayouts"));
}

TEST_F(BaseFormTest, LayoutRoundTripsThroughTheStore) {
  PSEngine()->RegistryPath = Root;
  TdxfmTestDialog* F = Make(true);
  F->Show();
  F->SetBounds(140, 90, 400, 260);
  // Freeing the form is what writes the layout.
  dxPSFreeForm(F);
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKeyReadOnly(Root + "\\FormLayouts\\dxfmTestDialog"));
    EXPECT_EQ(Reg.ReadInteger("Left"), 140);
    EXPECT_EQ(Reg.ReadInteger("Width"), 400);
    EXPECT_EQ(Reg.ReadInteger("WindowState"), 0);
  }
  TdxfmTestDialog* G = Make(true);
  G->Show();
  EXPECT_TRUE(G->LayoutLoaded);
  // Left 140 plus width 400 gives 540, and top 90 plus height 260 gives 350.
  EXPECT_EQ(G->BoundsRect(), (TRect{140, 90, 540, 350}));
  dxPSFreeForm(G);
}

// However the form goes, its layout is saved once, through the derived
// form's own saving, and then its OnDestroy runs.
TEST_F(BaseFormTest, AFormFreedAnyWaySavesItsLayoutOnceThenHearsOnDestroy) {
  PSEngine()->RegistryPath = Root;
  // Each way gets both the form and its owner and uses the one it needs.
  const std::pair<const char*, void (*)(TdxfmTestDialog*, TComponent*)> Ways[] = {
      {"dxPSFreeForm", [](TdxfmTestDialog* F, TComponent*) { dxPSFreeForm(F); }},
      {"delete", [](TdxfmTestDialog* F, TComponent*) { delete F; }},
      {"its owner is freed", [](TdxfmTestDialog*, TComponent* Owner) { delete Owner; }},
  };
  for (const auto& [Way, Free] : Ways) {
    SCOPED_TRACE(Way);
    auto* Owner = new TComponent(nullptr);
    auto* F = dxPSCreateForm<TdxfmTestDialog>(Owner);
    std::vector<std::string> Log;
    F->Log = &Log;
    // The handler is a method of the form itself, so OnDestroy has to run before the derived part
    // is destroyed.
    F->OnDestroy = TNotifyEvent(F, &TdxfmTestDialog::FormDestroy);
    F->Show();
    Free(F, Owner);
    EXPECT_EQ(Log, (std::vector<std::string>{"layout saved", "OnDestroy"}));
    // The third way has already deleted the owner. In the other two the form has left its owner's
    // list, so deleting the owner does not free it twice.
    if (std::string(Way) != "its owner is freed") delete Owner;
  }
}

// A layout saved on a larger screen keeps left and top and is cut at the
// screen; odd values in the store are ignored or clamped.
TEST_F(BaseFormTest, StoredValuesAreCheckedAgainstTheScreen) {
  PSEngine()->RegistryPath = Root;
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Root + "\\FormLayouts\\dxfmTestDialog", true));
    Reg.WriteInteger("ScreenWidth", 1280);
    Reg.WriteInteger("ScreenHeight", 1024);
    Reg.WriteInteger("WindowState", 7);
    Reg.WriteInteger("Left", 600);
    Reg.WriteInteger("Top", 500);
    Reg.WriteInteger("Width", 900);
    Reg.WriteString("Height", "tall");
  }
  // The smaller screen must be in place before Make, because the form reads and checks its layout
  // there, before it is shown.
  HeadlessDisplay().SetScreenSize({1024, 768});
  TdxfmTestDialog* F = Make(true);
  EXPECT_TRUE(F->LayoutLoaded);
  EXPECT_EQ(F->GetWindowState(), wsNormal);
  EXPECT_EQ(F->BoundsRect().Left, 600);
  EXPECT_EQ(F->BoundsRect().Top, 500);
  // Left 600 plus the stored width 900 would end at 1500, so the right edge is cut at the screen's
  // 1024.
  EXPECT_EQ(F->BoundsRect().Right, 1024);
  // The text in Height is no number and is passed over: top 500 plus the form's own 200 gives 700,
  // within the 768 of the screen.
  EXPECT_EQ(F->BoundsRect().Bottom, 700) << "the height stays the form's own";
  dxPSFreeForm(F);
}

// The position is still stored; just the size is left out for a form that the user cannot resize.
TEST_F(BaseFormTest, ANonSizeableDialogIgnoresAndNeverWritesItsSize) {
  PSEngine()->RegistryPath = Root;
  TdxfmTestDialog* F = Make(false);
  F->Show();
  dxPSFreeForm(F);
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly(Root + "\\FormLayouts\\dxfmTestDialog"));
  EXPECT_TRUE(Reg.ValueExists("Left"));
  EXPECT_FALSE(Reg.ValueExists("Width"));
}

TEST_F(BaseFormTest, SizeGripAnswersTheHitTestAndGivesTheSizeCommand) {
  TdxfmTestDialog* F = Make(true);
  F->Show();
  const TRect G = F->GetSizeGripRect();
  EXPECT_EQ(G.Right - G.Left, 12) << "the scroll-bar width less 4 without visual styles";
  EXPECT_EQ(G.Right, F->ClientWidth());
  // One point two pixels inside the grip's far corner and one three pixels outside its near
  // corner, in screen coordinates as WM_NCHITTEST expects.
  const TPoint In = F->ClientToScreen({G.Right - 2, G.Bottom - 2});
  const TPoint Out = F->ClientToScreen({G.Left - 3, G.Top - 3});
  EXPECT_EQ(SendMessageA(F->Handle(), WM_NCHITTEST, 0, MAKELPARAM(In.X, In.Y)), HTBOTTOMRIGHT);
  EXPECT_EQ(SendMessageA(F->Handle(), WM_NCHITTEST, 0, MAKELPARAM(Out.X, Out.Y)), HTCLIENT);
  HMENU M = GetSystemMenu(F->Handle(), FALSE);
  // GetMenuState answers -1 for a command that the menu does not hold.
  EXPECT_NE(GetMenuState(M, SC_SIZE, MF_BYCOMMAND), UINT(-1));
  EXPECT_TRUE(GetWindowLongPtrA(F->Handle(), GWL_STYLE) & WS_THICKFRAME);

  // Without the grip the rectangle is empty and the system menu has no size command.
  TdxfmTestDialog* Plain = Make(false);
  Plain->Show();
  EXPECT_EQ(Plain->GetSizeGripRect(), (TRect{}));
  EXPECT_EQ(GetMenuState(GetSystemMenu(Plain->Handle(), FALSE), SC_SIZE, MF_BYCOMMAND), UINT(-1));
  dxPSFreeForm(Plain);
  dxPSFreeForm(F);
}

// The grip as drawn: the classic size-grip lines in the bottom-right
// corner, the form's face elsewhere (build/printing_base_form.png).
TEST_F(BaseFormTest, GripIsDrawnInTheCorner) {
  TdxfmTestDialog* F = Make(true);
  F->SetCaption("Page Setup");
  F->Show();
  // Paints at once; otherwise the picture could be taken before the form has handled its paint
  // message.
  UpdateWindow(F->Handle());
  sxtest::SaveShot(F, "printing_base_form");
  const TRect G = F->GetSizeGripRect();
  const COLORREF Face = ColorToRGB(clBtnFace);
  EXPECT_EQ(sxtest::PixelAt(F, 10, 10), Face);
  EXPECT_EQ(sxtest::PixelAt(F, G.Left - 2, G.Bottom - 2), Face);
  int Lines = 0;
  // For each column of the grip, looks at a point on a shallow slope rising from the left and at
  // one on the bottom row. Any colour other than the face counts, so the test does not depend on
  // the exact place of a line.
  for (int I = 0; I < G.Right - G.Left; ++I)
    if (sxtest::PixelAt(F, G.Left + I, G.Bottom - 1 - I / 2) != Face ||
        sxtest::PixelAt(F, G.Right - 1 - I, G.Bottom - 1) != Face)
      ++Lines;
  EXPECT_GT(Lines, 0) << "grip lines in the corner";

  // The corner against its reviewed golden (40 x 40, the window's
  // bottom-right), at chosen pixels: face, the grip's lines and gaps.
  TRect W;
  GetWindowRect(F->Handle(), &W);
  const TRect Corner{W.Right - 40, W.Bottom - 40, W.Right, W.Bottom};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("printing_base_form_grip.png"), &Corner);
  std::vector<sxtest::TGoldenPoint> Points;
  for (int I = 0; I < 40; I += 3)
    for (const TPoint P : {TPoint{39 - I, 39 - I / 3}, TPoint{I, 39 - I}, TPoint{39 - I / 4, 30 + I / 4}})
      Points.emplace_back(P);
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("printing/base_form_grip.png"), Corner, Points);
  dxPSFreeForm(F);
}

TEST_F(BaseFormTest, HelpButtonIsBoundOnlyWhenItIsAPushButton) {
  // Not built with Make: the button has to exist under its name before AfterConstruction looks for
  // it.
  TdxfmTestDialog* F = new TdxfmTestDialog(nullptr);
  auto* Help = new TButton(F);
  Help->SetName("btnHelp");
  Help->SetParent(F);
  F->AfterConstruction();
  EXPECT_TRUE(Help->OnClick.Assigned());
  dxPSFreeForm(F);

  TdxfmTestDialog* G = new TdxfmTestDialog(nullptr);
  // Same name, other class: the lookup must check the type as well, and the edit's OnClick stays
  // empty.
  auto* NotAButton = new TEdit(G);
  NotAButton->SetName("btnHelp");
  NotAButton->SetParent(G);
  G->AfterConstruction();
  EXPECT_FALSE(NotAButton->OnClick.Assigned());
  dxPSFreeForm(G);
}
}  // namespace
