#include <gtest/gtest.h>

#include "editor/view/DCControl.h"

TEST(LinkHelpers, UrlAndEmailRecognition) {
  struct TCase {
    const char* Text;
    bool Url, Email;
  };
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
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/win/ScrollBars.h"

TEST(ControlHelpers, FontMeasuresGrowWithTheFont) {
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

TEST(ControlHelpers, ScrollHelpersSetRangePageAndPosition) {
  TForm Form(nullptr);
  const HWND W = Form.Handle();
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
  SetScrollPosIfChanged(W, SB_VERT, 40);
  EXPECT_EQ(GetScrollPos(W, SB_VERT), 40);
  EXPECT_EQ(GetScrollTrackPos(W, SB_VERT), 0) << "no thumb is being dragged";
}

TEST(ControlHelpers, UpdateBorderStyleGivesTheBorderOfTheLook) {
  struct TCase { TBorderStyle Style; bool Ctl3D; DWORD Style0, ExStyle0, WantStyle, WantEx; const char* Why; };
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

TEST(ControlHelpers, FormHelpersFindAndMakeForms) {
  std::unique_ptr<TCustomForm> Made(CreateFormOfClass(TButton::StaticClass()));
  ASSERT_NE(Made, nullptr) << "no form class: a plain form";
  EXPECT_EQ(Made->ClassType(), TForm::StaticClass());
  EXPECT_EQ(Made->Owner(), nullptr);

  TForm Form(nullptr);
  auto* Placed = new TButton(&Form);
  Placed->SetParent(&Form);
  TForm Other(nullptr);
  auto* Owned = new TButton(&Other);  // owned by Other, placed nowhere
  EXPECT_EQ(GetOwnerForm(Placed), &Form);
  EXPECT_EQ(GetOwnerForm(Owned), &Other) << "no parent: the owner chain";
  EXPECT_EQ(GetOwnerForm(nullptr), nullptr);
  TButton Alone(nullptr);
  EXPECT_EQ(GetOwnerForm(&Alone), nullptr);
}
