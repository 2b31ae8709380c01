// The picture scroll box and the picture preview window.
#include "preview/control/PreviewTestSupport.h"

#include <filesystem>

#include "platform/forms/Clipbrd.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/Clipboard.h"
#include "preview/controls/dxfmPicPrv.h"
#include "printing/core/dxPSUtl.h"
#include "platform/gdi/Regions.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSPopupMan.h"

namespace {
// A picture from a damaged file: it knows its size but cannot draw.
class TBrokenGraphic : public TGraphic {
  // Nothing here holds state, which is why the setters and stream methods can be empty.
  SX_CLASS(TBrokenGraphic, TGraphic)
public:
  TBrokenGraphic() = default;
  // Not empty and with a real size of 60 x 40, so the picture passes as valid until Draw is
  // reached.
  bool Empty() const override { return false; }
  Integer GetWidth() const override { return 60; }
  Integer GetHeight() const override { return 40; }
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  void LoadFromStream(TStream*) override {}
  void SaveToStream(TStream*) override {}
  // There are no fields to copy, so a source of the same class is accepted and nothing is done.
  // Another class, or null (the cast then gives null too), goes on to TGraphic::Assign.
  void Assign(TPersistent* Source) override {
    if (!dynamic_cast<TBrokenGraphic*>(Source)) TGraphic::Assign(Source);
  }

protected:
  void Draw(TCanvas*, const TRect&) override { throw EInvalidGraphic("Bitmap image is not valid"); }
};

// A huge picture that only notes how much of itself it is asked to draw.
class THugeGraphic : public TGraphic {
  SX_CLASS(THugeGraphic, TGraphic)
public:
  THugeGraphic() = default;
  // Static, so the test reads the record through the class, whichever instance was asked to draw.
  // LastClip holds the latest draw only, while Draws adds up over the whole run.
  static inline TRect LastClip;
  static inline int Draws = 0;
  bool Empty() const override { return false; }
  Integer GetWidth() const override { return 20000; }
  Integer GetHeight() const override { return 20000; }
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  void LoadFromStream(TStream*) override {}
  void SaveToStream(TStream*) override {}
  void Assign(TPersistent* Source) override {
    if (!dynamic_cast<THugeGraphic*>(Source)) TGraphic::Assign(Source);
  }

protected:
  // The target rectangle is ignored. What counts is the clip box of the canvas handle, because
  // that bounds the pixels which could really be painted.
  void Draw(TCanvas* C, const TRect&) override {
    ++Draws;
    GetClipBox(C->GetHandle(), &LastClip);
  }
};

// Makes a W x H bitmap of one colour, so that a single pixel read from the screen tells whether
// the picture is there. The right and bottom edges of a TRect are exclusive, so {0, 0, W, H}
// covers all of it. The caller owns the bitmap.
std::unique_ptr<TBitmap> Solid(Integer W, Integer H, TColor C) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(C);
  const TRect R{0, 0, W, H};
  B->Canvas()->FillRect(R);
  return B;
}

// Gives each test a fresh scroll box of known size on the form of PreviewTest. The box belongs to
// the form, so S is a plain pointer and the tests don't free it, except the one that checks what
// its deletion does.
class PictureTest : public PreviewTest {
protected:
  void SetUp() override {
    // The base must run first: P and Form are used right after it.
    PreviewTest::SetUp();
    P->SetVisible(false);
    S = new TdxPSImageScrollBox(Form.get());
    S->SetParent(Form.get());
    S->SetBounds(10, 10, 200, 150);
    S->SetHintText("(None)");
    Pump();
  }
  TdxPSImageScrollBox* S = nullptr;
};
}  // namespace

TEST_F(PictureTest, ASmallPictureStandsCentredOrAtTheTopLeft) {
  auto B = Solid(40, 30, clRed);
  S->GetPicture()->SetGraphic(B.get());
  S->Repaint();
  Pump();
  const TPoint O = S->PictureOrigin();
  // With a client area of 196 x 146 the origin is ((196 - 40) / 2, (146 - 30) / 2) = (78, 58), so
  // the pixel read next is (83, 63).
  EXPECT_EQ(O, (TPoint{(S->ClientWidth() - 40) / 2, (S->ClientHeight() - 30) / 2}));
  EXPECT_EQ(ScreenPixel(S, O.X + 5, O.Y + 5), COLORREF(RGB(255, 0, 0)));
  S->SetCenter(false);
  S->Repaint();
  Pump();
  EXPECT_EQ(S->PictureOrigin(), (TPoint{0, 0}));
  // Centred, the picture began at (78, 58) and left this point as background. Red here shows that
  // it was repainted in the corner.
  EXPECT_EQ(ScreenPixel(S, 2, 2), COLORREF(RGB(255, 0, 0)));
  EXPECT_NE(ScreenPixel(S, 60, 60), COLORREF(RGB(255, 0, 0))) << "the rest is background";
}

TEST_F(PictureTest, AHugePictureIsAskedToDrawOnlyTheVisibleArea) {
  THugeGraphic G;
  S->GetPicture()->SetGraphic(&G);
  S->ScrollTo({10000, 15000});
  S->Repaint();
  Pump();
  EXPECT_GT(THugeGraphic::Draws, 0);
  // The origin is the negated scroll position: scrolling right and down moves the picture's corner
  // left and up, out of the view.
  EXPECT_EQ(S->PictureOrigin(), (TPoint{-10000, -15000}));
  EXPECT_LE(THugeGraphic::LastClip.Width(), S->ClientWidth());
  EXPECT_LE(THugeGraphic::LastClip.Height(), S->ClientHeight());
}

TEST_F(PictureTest, APictureThatFailsToDrawShowsTheHintText) {
  TBrokenGraphic G;
  S->GetPicture()->SetGraphic(&G);
  S->Repaint();
  Pump();
  EXPECT_TRUE(S->PaintFailed());
  // Counts the pixels in the button text colour within 16 rows around the middle. At a client
  // height of 146 these are rows 65 to 80.
  int Ink = 0;
  for (Integer X = 0; X < S->ClientWidth(); ++X)
    for (Integer Y = S->ClientHeight() / 2 - 8; Y < S->ClientHeight() / 2 + 8; ++Y)
      Ink += ScreenPixel(S, X, Y) == COLORREF(ColorToRGB(clBtnText));
  EXPECT_GT(Ink, 5) << "the hint's letters in the middle";
}

TEST_F(PictureTest, CopyPutsThePictureOnTheClipboardAndSaveWritesIt) {
  auto B = Solid(20, 10, clBlue);
  S->GetPicture()->SetGraphic(B.get());
  S->CopyToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  const std::string Path = (std::filesystem::temp_directory_path() / "sx_scrollbox_save.bmp").string();
  S->SaveToFile(Path);
  // The file is read back into a new bitmap, so the sizes below come from the disk and not from B.
  TBitmap Back;
  Back.LoadFromFile(Path);
  EXPECT_EQ(Back.GetWidth(), 20);
  EXPECT_EQ(Back.GetHeight(), 10);
  std::filesystem::remove(Path);
}

TEST_F(PictureTest, ThePreviewWindowFitsThePictureInsideTheWorkArea) {
  // The work area belongs to the display and not to this test, so it is kept here and put back
  // after the loop.
  const TRect Original = D().WorkArea();
  struct TCase {
    TRect Work;
    Integer W, H;
    const char* Why;
  };
  const TCase Cases[] = {
      {{0, 0, 1024, 738}, 300, 250, "a small bitmap"},
      {{120, 40, 1024, 738}, 300, 250, "a panel at the left and top"},
      {{0, 0, 1024, 738}, 3000, 2000, "larger than the work area"},
      {{200, 100, 1024, 738}, 3000, 2000, "larger, in a work area not at (0, 0)"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    D().SetWorkArea(C.Work);
    const TRect Work = GetDesktopWorkArea();
    // The numbers below are all worked out from Work, so a case means nothing unless the display
    // took the new area.
    ASSERT_EQ(Work, C.Work);
    auto B = Solid(C.W, C.H, clGreen);
    TdxfmPicturePreview F(nullptr);
    F.Prepare(B.get());
    // Only the width is compared, which is enough for these cases: 300 + 10 is below 904 - 40 even
    // in the narrower area, and 3000 + 10 is above 1024 - 40.
    const bool Fits = C.W + 10 < Work.Width() - 40;
    if (Fits) {
      // When the picture fits, it is the client area that follows its size, with 10 extra pixels
      // each way and the status bar below. Otherwise the outer window takes the whole work area,
      // hence GetWidth instead of ClientWidth.
      EXPECT_EQ(F.ClientWidth(), C.W + 10);
      EXPECT_EQ(F.ClientHeight(), C.H + F.StatusBar()->GetHeight() + 10);
    } else {
      EXPECT_EQ(F.GetWidth(), Work.Width());
      EXPECT_EQ(F.GetHeight(), Work.Height());
    }
    // Work.Left and Work.Top must be added, or the window would be centred as if the area began at
    // (0, 0). In the last case the window is as wide as the area, 824, so its left edge must be
    // 200 + 0 = 200.
    EXPECT_EQ(F.GetLeft(), Work.Left + (Work.Width() - F.GetWidth()) / 2) << "inside the work area";
    EXPECT_EQ(F.GetTop(), Work.Top + (Work.Height() - F.GetHeight()) / 2);
    EXPECT_EQ(F.StatusBar()->Panels()->Items(0)->GetText(),
              "Width: " + IntToStr(C.W) + "   Height: " + IntToStr(C.H));
  }
  D().SetWorkArea(Original);
}

TEST_F(PictureTest, AnEmptyPictureGivesTheDefaultWindowAndTheNoneHint) {
  TBitmap Empty;
  TdxfmPicturePreview F(nullptr);
  F.Prepare(&Empty);
  // With no picture to measure, the outer size is fixed at 400 x 400, the size panel stays blank
  // and the menu set lacks the preview item.
  EXPECT_EQ(F.GetWidth(), 400);
  EXPECT_EQ(F.GetHeight(), 400);
  EXPECT_EQ(F.ScrollBox()->GetHintText(), "(None)");
  EXPECT_EQ(F.StatusBar()->Panels()->Items(0)->GetText(), "");
  EXPECT_FALSE(F.ScrollBox()->GetMenuItems().Contains(psmiPreview));
}

TEST_F(PictureTest, EscClosesThePreviewWindow) {
  auto B = Solid(50, 40, clYellow);
  TdxfmPicturePreview F(nullptr);
  F.Prepare(B.get());
  // ShowModal doesn't return until the window closes, so the key has to come from inside its
  // message loop, and the handler must be set beforehand. Done lives in the mutable lambda and
  // lets the key be pressed once only.
  D().SetIdleHandler([&, Done = false]() mutable {
    if (Done) return false;
    Done = true;
    // The screenshot is optional and is taken before Esc, while the window is still on the screen.
    if (const char* Dir = std::getenv("SX_SHOTS_DIR")) {
      const TRect A = F.BoundsRect();
      D().SaveScreenshot(std::string(Dir) + "/picture_preview.png", &A);
    }
    D().KeyPress(VK_ESCAPE);
    return true;
  });
  F.ShowModal();
  EXPECT_FALSE(F.GetVisible());
}

TEST_F(PictureTest, TheStatusBarLaysOutFixedAndRemainingPanelsAndOwnerDrawnOnes) {
  S->SetVisible(false);
  auto* Bar = new TStatusBar(Form.get());
  Bar->SetParent(Form.get());
  Bar->Panels()->Add()->SetWidth(250);
  TStatusPanel* Rest = Bar->Panels()->Add();
  // A width of -1 asks for the space that is left: the panel is expected to run from 250 to the
  // right edge of the bar.
  Rest->SetWidth(-1);
  Rest->SetStyle(psOwnerDraw);
  // Counts the owner-draw calls and fills the given rectangle with lime, so both the call and its
  // area can be checked.
  struct TDraw : TObject {
    int N = 0;
    TRect Last;
    void Panel(TStatusBar* B, TStatusPanel*, const TRect& R) {
      ++N;
      Last = R;
      B->Canvas()->Brush()->SetColor(clLime);
      B->Canvas()->FillRect(R);
    }
  } Owner;
  Bar->OnDrawPanel = TDrawPanelEvent(&Owner, &TDraw::Panel);
  Bar->Panels()->Items(0)->SetText("Width: 3   Height: 4");
  Pump();
  EXPECT_EQ(Bar->GetTop() + Bar->GetHeight(), Form->ClientHeight()) << "at the bottom";
  EXPECT_EQ(Bar->PanelRect(0), (TRect{0, 0, 250, Bar->ClientHeight()}));
  EXPECT_EQ(Bar->PanelRect(1), (TRect{250, 0, Bar->ClientWidth(), Bar->ClientHeight()}));
  EXPECT_GT(Owner.N, 0);
  // x = 400 lies beyond the first panel's 250 pixels, so the lime must come from the owner-drawn
  // panel.
  EXPECT_EQ(ScreenPixel(Bar, 400, Bar->ClientHeight() / 2), COLORREF(RGB(0, 255, 0)));
  Bar->SetSimplePanel(true);
  Bar->SetSimpleText("Ready");
  // Taken after the switch to simple mode, so that any panel drawn during the next Pump would
  // raise the count.
  const int Before = Owner.N;
  Pump();
  EXPECT_EQ(Owner.N, Before) << "a simple bar draws no panels";
  const TPoint O = Bar->ClientToScreen({0, 0});
  ExpectGoldenAt({O.X, O.Y, O.X + 300, O.Y + Bar->ClientHeight()}, "status_bar_simple.png", {{1, 5}, {290, 5}});
}

TEST_F(PictureTest, TheContextMenuShowsItsItemsByTheSetAndEnablesThemWithAPicture) {
  TPopupMenu* M = S->Menu();
  ASSERT_EQ(M->Items()->Count(), 5);
  EXPECT_EQ(M->Items()->Items(0)->GetCaption(), "Previe&w...");
  EXPECT_EQ(M->Items()->Items(2)->GetCaption(), "&Copy");
  EXPECT_EQ(M->Items()->Items(4)->GetCaption(), "&Save...");
  S->SetMenuItems({psmiCopy, psmiSave});
  // Calls the popup handler directly, without showing the menu. It brings the items' visible and
  // enabled states up to date, so it is called again once the picture is set.
  M->OnPopup(M);
  EXPECT_FALSE(M->Items()->Items(0)->GetVisible());
  EXPECT_FALSE(M->Items()->Items(1)->GetVisible()) << "the separator follows the item above";
  EXPECT_FALSE(M->Items()->Items(2)->GetEnabled()) << "no picture";
  auto B = Solid(8, 8, clRed);
  S->GetPicture()->SetGraphic(B.get());
  M->OnPopup(M);
  EXPECT_TRUE(M->Items()->Items(2)->GetEnabled());
  // Ctrl+C runs Copy through the item.
  OpenClipboard(nullptr);
  // Emptied first, so that a bitmap found afterwards can only come from the click on the item.
  EmptyClipboard();
  CloseClipboard();
  M->Items()->Items(2)->Click();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
}

namespace {
// Records the menus the printing system's controller is asked to show.
struct TShownMenu {
  TPopupMenu* Menu;
  TControl* Control;
};
// The controller is given the builder's class and not an instance, so the records are kept outside
// the builder, where the test can reach them.
std::vector<TShownMenu> ShownMenus;

class TRecordingMenuBuilder : public TAbstractdxPSPopupMenuBuilder {
  SX_CLASS(TRecordingMenuBuilder, TAbstractdxPSPopupMenuBuilder)
public:
  TRecordingMenuBuilder() = default;
  // Hands back the menu itself as the built object. That is why InvokePopup can cast AMenu to
  // TPopupMenu, and why FreePopup must leave it alone: the menu belongs to the scroll box.
  TObject* BuildPopup(TControl*, TPopupMenu* APopupMenu) override { return APopupMenu; }
  void FreePopup(TObject*&) override {}
  void InvokePopup(Integer, Integer, TObject* AMenu, TControl* AControl) override {
    ShownMenus.push_back({static_cast<TPopupMenu*>(AMenu), AControl});
  }
};
}  // namespace

TEST_F(PictureTest, TheScrollBoxShowsItsMenuThroughThePrintingSystemsController) {
  TdxPSPopupMenuController* C = PSPopupMenuController();
  ASSERT_TRUE(C->IsControlRegistered(S)) << "registered when it was made";
  ShownMenus.clear();
  C->RegisterBuilder(TRecordingMenuBuilder::StaticClass());
  auto B = Solid(30, 20, clRed);
  S->GetPicture()->SetGraphic(B.get());
  // The click is given in screen coordinates, so the point inside the box is converted first.
  const TPoint At = S->ClientToScreen({40, 40});
  D().Click(At.X, At.Y, TInputButton::Right);
  Pump();
  // An assertion and not an expectation, because the next lines index the first record.
  ASSERT_EQ(ShownMenus.size(), 1u) << "the right button reached the controller";
  EXPECT_EQ(ShownMenus[0].Menu, S->Menu());
  EXPECT_EQ(ShownMenus[0].Control, S);
  C->UnregisterBuilder(TRecordingMenuBuilder::StaticClass());

  // Its items carry the three pictures.
  ASSERT_EQ(S->MenuImages()->Count(), 3);
  EXPECT_EQ(S->Menu()->GetImages(), S->MenuImages());
  // Items 1 and 3 are the separators and carry no image, hence -1. Preview, Copy and Save take
  // images 0, 1 and 2.
  const Integer Images[5] = {0, -1, 1, -1, 2};
  for (Integer I = 0; I < 5; ++I) EXPECT_EQ(S->Menu()->Items()->Items(I)->GetImageIndex(), Images[I]) << I;

  const int Before = C->ControlCount();
  delete S;
  EXPECT_EQ(C->ControlCount(), Before - 1) << "unregistered when it goes";
  // The box was deleted by hand, so the fixture's pointer is cleared and doesn't dangle.
  S = nullptr;
}

TEST_F(PictureTest, ThePreviewWindowShowsThePreviewGlyphAsItsIcon) {
  auto B = Solid(220, 200, clAqua);
  TdxfmPicturePreview F(nullptr);
  // Checked before Prepare: the icon comes with the construction of the window, not with the
  // picture.
  ASSERT_FALSE(F.Icon()->Empty());
  EXPECT_EQ(F.Icon()->GetWidth(), 16);
  F.Prepare(B.get());
  F.Show();
  Pump();
  EXPECT_EQ(HICON(SendMessageA(F.Handle(), WM_GETICON, ICON_BIG, 0)), F.Icon()->GetHandle());
  EXPECT_EQ(HICON(SendMessageA(F.Handle(), WM_GETICON, ICON_SMALL, 0)), F.Icon()->GetHandle());
  // 220 + 10 across and 200 + 10 down, with the status bar's height added.
  EXPECT_EQ(F.ClientWidth(), 230);
  EXPECT_EQ(F.ClientHeight(), 210 + F.StatusBar()->GetHeight());
  // The picture centred in its viewer, the sizes in the status bar.
  const TPoint O = F.ClientToScreen({0, 0});
  const TPoint Pic = F.ScrollBox()->PictureOrigin();
  const TPoint InBox = F.ScrollBox()->ClientToScreen(Pic);
  // (110, 100) from the picture's corner is the middle of the 220 x 200 bitmap, and clAqua is
  // RGB(0, 255, 255).
  EXPECT_EQ(D().ScreenPixel(InBox.X + 110, InBox.Y + 100), COLORREF(RGB(0, 255, 255)));
  ExpectGoldenAt({O.X, O.Y, O.X + F.ClientWidth(), O.Y + F.ClientHeight()}, "picture_preview.png",
                 {{InBox.X - O.X + 110, InBox.Y - O.Y + 100}, {2, 2}, {3, F.ClientHeight() - 3}});
  F.Hide();
}

TEST_F(PictureTest, ScrollBarsComeOnlyForAPictureLargerThanTheView) {
  // The box is 200 x 150 with a two-pixel edge: 196 x 146 without bars.
  const Integer BarW = GetSystemMetrics(SM_CXVSCROLL), BarH = GetSystemMetrics(SM_CYHSCROLL);
  struct TCase {
    Integer W, H;
    bool Horz, Vert;
    const char* Why;
  };
  // One box goes through all the cases in turn, so bars must also disappear: the horizontal one
  // has to go between the fifth case and the "taller only" one. A bar takes room from the other
  // direction. If bars were 17 pixels, 300 x 140 would need the horizontal one, leaving 146 - 17 =
  // 129 rows, too few for 140. Likewise a width of 196 - 17 + 1 = 180 fits in 196 but not in the
  // 179 left beside a vertical bar.
  const TCase Cases[] = {
      {196, 146, false, false, "exactly the view"},
      {150, 100, false, false, "smaller"},
      {300, 100, true, false, "wider only"},
      {300, 140, true, true, "wider, and the horizontal bar leaves too little height"},
      {100, 400, false, true, "taller only"},
      {196 - BarW + 1, 400, true, true, "taller, and the vertical bar leaves too little width"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    auto B = Solid(C.W, C.H, clRed);
    S->GetPicture()->SetGraphic(B.get());
    Pump();
    // The style bits of the window itself tell which bars are present, and the client size below
    // must agree with them.
    const DWORD Style = DWORD(GetWindowLongA(S->Handle(), GWL_STYLE));
    EXPECT_EQ((Style & WS_HSCROLL) != 0, C.Horz);
    EXPECT_EQ((Style & WS_VSCROLL) != 0, C.Vert);
    EXPECT_EQ(S->ClientWidth(), 196 - (C.Vert ? BarW : 0));
    EXPECT_EQ(S->ClientHeight(), 146 - (C.Horz ? BarH : 0));
  }
  // The last case left both bars showing, so this checks that removing the picture removes them.
  S->GetPicture()->SetGraphic(nullptr);
  Pump();
  EXPECT_EQ(DWORD(GetWindowLongA(S->Handle(), GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL), 0u) << "no picture";
}
