/*
 * Checks the small helpers that the editor's controls build on: telling links from plain text,
 * measuring fonts, setting scroll bars, choosing a window's border and finding or making forms.
 * Rules with many cases run through a table whose rows hold the input and the wanted answer, while
 * the others work on real fonts, windows and forms. Each test makes its own objects, but the form
 * lookup also depends on the global Screen, which its test creates if there is none. There the
 * order of construction and destruction matters, because the answers depend on which forms are
 * alive at that moment.
 */
#include <gtest/gtest.h>

#include "editor/view/DCControl.h"

TEST(LinkHelpers, UrlAndEmailRecognition) {
  struct TCase {
    const char* Text;
    bool Url, Email;
  };
  // Upper and mixed case count as well. A "mailto:" prefix is enough by itself, with no "@" after
  // it, whereas a bare address needs a single "@" with a "." somewhere behind it.
  const TCase Cases[] = {
      {"www.example.com", true, false},
      {"WWW.EXAMPLE.COM", true, false},
      {"http://x.org", true, false},
      {"https://x.org", false, false},  // only the four listed prefixes count
      {"ftp://host", true, false},
      {"gopher://host", true, false},
      {"a@b.c", false, true},
      {"a@b", false, false},           // no "." after the "@"
      {"a.b@c", false, false},         // the last "." before the "@"
      {"a@@b.c", false, false},        // two "@"
      {"a@-b.c", false, false},        // a hyphen after the "@"
      {"a@_b.c", false, true},
      {"MaIlTo:anything", false, true},
      {"", false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(IsUrl(C.Text), C.Url);
    EXPECT_EQ(IsEmailAddress(C.Text), C.Email);
    EXPECT_EQ(IsUrlText(C.Text), C.Url || C.Email);
  }
}

// The library's small helpers: font measures, scroll-bar helpers, the
// border a window gets, and the form helpers.
#include "editor/view/DCControlHelpers.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/win/ScrollBars.h"

TEST(ControlHelpers, FontMeasuresGrowWithTheFont) {
  // The same face in both fonts, so that the size alone accounts for the differences compared at
  // the end.
  TFont Small, Large;
  Small.SetName("Tahoma");
  Small.SetSize(8);
  Large.SetName("Tahoma");
  Large.SetSize(20);
  for (TFont* F : {&Small, &Large}) {
    EXPECT_GT(GetFontXHeight(F), 0);
    EXPECT_GE(GetFontHeight(F), GetFontXHeight(F)) << "\"Wg\" is at least as tall as \"x\"";
    EXPECT_GT(GetFontAveCharWidth(F), 0);
  }
  EXPECT_GT(GetFontHeight(&Large), GetFontHeight(&Small));
  EXPECT_GT(GetFontAveCharWidth(&Large), GetFontAveCharWidth(&Small));
}

// The pitch comes from the font's own metrics: the metrics' bit is set
// for a variable pitch, so reading it the wrong way round flips every case.
TEST(ControlHelpers, FontMetricsTellFixedFromVariablePitch) {
  struct TCase { const char* Name; bool Fixed; };
  const TCase Cases[] = {{"Courier New", true}, {"Arial", false}, {"Tahoma", false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFont F;
    F.SetName(C.Name);
    F.SetSize(10);
    const TEXTMETRICA Tm = GetFontMetrics(&F);
    EXPECT_GT(Tm.tmHeight, 0);
    EXPECT_EQ(Tm.tmAveCharWidth, GetFontAveCharWidth(&F));
    EXPECT_EQ(IsFixedPitchFont(&F), C.Fixed);
  }
  // Two sizes of one face: metrics read from a device context without the font selected would come
  // out equal for both.
  TFont Big;
  Big.SetName("Courier New");
  Big.SetSize(30);
  TFont Small;
  Small.SetName("Courier New");
  Small.SetSize(10);
  EXPECT_GT(GetFontMetrics(&Big).tmHeight, GetFontMetrics(&Small).tmHeight) << "the font's own size";
}

TEST(ControlHelpers, ScrollHelpersSetRangePageAndPosition) {
  TForm Form(nullptr);
  // Asking for the handle creates the window that the scroll-bar calls need; the form is not
  // shown.
  const HWND W = Form.Handle();
  // With a page of 10 in the range 0 to 99 the highest position is 99 - 10 + 1 = 90, so the 40 set
  // below is not clamped.
  SetScrollRangePage(W, SB_VERT, 0, 99, 10);
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(W, SB_VERT, &Info));
  EXPECT_EQ(Info.nMin, 0);
  EXPECT_EQ(Info.nMax, 99);
  EXPECT_EQ(Info.nPage, 10u);
  SetScrollPosIfChanged(W, SB_VERT, 40);
  EXPECT_EQ(GetScrollPos(W, SB_VERT), 40);
  // Setting the position it already has must leave it at 40.
  SetScrollPosIfChanged(W, SB_VERT, 40);
  EXPECT_EQ(GetScrollPos(W, SB_VERT), 40);
  // The track position is a value of its own: it is 0 here although the bar stands at 40.
  EXPECT_EQ(GetScrollTrackPos(W, SB_VERT), 0) << "no thumb is being dragged";
}

TEST(ControlHelpers, UpdateBorderStyleGivesTheBorderOfTheLook) {
  struct TCase { TBorderStyle Style; bool Ctl3D; DWORD Style0, ExStyle0, WantStyle, WantEx; const char* Why; };
  // The starting styles make each change visible: the 3-D row begins with WS_BORDER, which has to
  // go, and the flat row begins without it. The last row keeps its border even though Ctl3D is
  // set.
  const TCase Cases[] = {
      {bsSingle, true, WS_BORDER, 0, 0, WS_EX_CLIENTEDGE, "3-D: the client edge instead of a border"},
      {bsSingle, false, 0, 0, WS_BORDER, 0, "flat: a plain border"},
      {bsNone, true, WS_BORDER, 0, WS_BORDER, 0, "other styles change nothing"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TWinControl::TCreateParams P;
    P.Style = C.Style0;
    P.ExStyle = C.ExStyle0;
    UpdateBorderStyle(P, C.Style, C.Ctl3D);
    EXPECT_EQ(P.Style, C.WantStyle);
    EXPECT_EQ(P.ExStyle, C.WantEx);
  }
}

namespace {
// Two form classes of the test's own, one derived from the other, so that a lookup can be tried
// both down the hierarchy and up it, with no other form matching by chance.
class THelperTestForm : public TForm {
  SX_CLASS(THelperTestForm, TForm)
public:
  using TForm::TForm;
};
class THelperTestSubForm : public THelperTestForm {
  SX_CLASS(THelperTestSubForm, THelperTestForm)
public:
  using THelperTestForm::THelperTestForm;
};
}  // namespace

// FindScreenForm takes the first of the screen's forms of a class or a
// descendant of it, and answers nil for a class no form on the screen has.
TEST(ControlHelpers, FindScreenFormFindsAFormOfTheClassOrADescendant) {
  // Forms join the screen only while there is one; none: no form is found.
  std::unique_ptr<TScreen> OwnScreen;
  // Declared before the forms, the screen made here is destroyed after them. If a Screen exists
  // already, it is used as it is and the check without one is skipped.
  if (!Screen) {
    EXPECT_EQ(FindScreenForm(TForm::StaticClass()), nullptr);
    OwnScreen = std::make_unique<TScreen>(nullptr);
  }
  EXPECT_EQ(FindScreenForm(THelperTestForm::StaticClass()), nullptr);
  {
    // Sub is the sole match at first, so the answer is exact. The inner scope destroys both forms
    // before the last check looks for them again.
    THelperTestSubForm Sub(nullptr);
    EXPECT_EQ(FindScreenForm(THelperTestForm::StaticClass()), &Sub) << "a descendant counts";
    EXPECT_EQ(FindScreenForm(THelperTestSubForm::StaticClass()), &Sub);
    THelperTestForm Plain(nullptr);
    TCustomForm* Found = FindScreenForm(THelperTestForm::StaticClass());
    // Both forms match now, and the test does not depend on which of them the screen lists first.
    EXPECT_TRUE(Found == &Plain || Found == &Sub);
    EXPECT_EQ(FindScreenForm(THelperTestSubForm::StaticClass()), &Sub) << "the base class is no descendant";
    EXPECT_EQ(FindScreenForm(TButton::StaticClass()), nullptr);
    EXPECT_EQ(FindScreenForm(nullptr), nullptr);
  }
  EXPECT_EQ(FindScreenForm(THelperTestForm::StaticClass()), nullptr) << "freed forms leave the screen";
}

TEST(ControlHelpers, FormHelpersFindAndMakeForms) {
  // The form made here has no owner to free it, so the caller must; the unique_ptr does that.
  std::unique_ptr<TCustomForm> Made(CreateFormOfClass(TButton::StaticClass()));
  ASSERT_NE(Made, nullptr) << "no form class: a plain form";
  EXPECT_EQ(Made->ClassType(), TForm::StaticClass());
  EXPECT_EQ(Made->Owner(), nullptr);

  TForm Form(nullptr);
  // The form passed to the constructor owns the button and frees it, so there is no delete here.
  auto* Placed = new TButton(&Form);
  Placed->SetParent(&Form);
  TForm Other(nullptr);
  auto* Owned = new TButton(&Other);  // owned by Other, placed nowhere
  EXPECT_EQ(GetOwnerForm(Placed), &Form);
  EXPECT_EQ(GetOwnerForm(Owned), &Other) << "no parent: the owner chain";
  EXPECT_EQ(GetOwnerForm(nullptr), nullptr);
  // With neither a parent nor an owner, both ways to a form end at once and the answer is nil.
  TButton Alone(nullptr);
  EXPECT_EQ(GetOwnerForm(&Alone), nullptr);
}
