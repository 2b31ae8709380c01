// The Fill Effects dialog, opened through a background's ShowFillEffects
// and driven by keyboard and mouse: the sheets, what a background opens
// with, what OK and Apply write, the files it loads and refuses, and its
// three pages against their goldens.
#include <filesystem>
#include <functional>

#include "FillEffectsTestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Timers.h"
#include "preview/dialogs/dxfmFillEffects.h"
#include "printing/core/dxPSUtl.h"
#include "printing/styles/StylesTestSupport.h"

namespace {

using stylestest::Drive;
using stylestest::ShownModalForm;

// Puts the dialog under a virtual clock and a headless display. A test hands its steps to Drive,
// which runs them while the modal call is still on the stack, so locals captured by reference stay
// alive for the steps.
class FillEffectsTest : public stylestest::StylesTest {
protected:
  void SetUp() override {
    StylesTest::SetUp();
    // Comes after the base SetUp, and TearDown undoes the two in the reverse order.
    UseVirtualClock();
  }
  void TearDown() override {
    // The idle handler goes first: it may hold references into a test body that has already
    // returned, and it must not run during the rest of the teardown.
    HeadlessDisplay().SetIdleHandler(nullptr);
    UseRealClock();
    StylesTest::TearDown();
  }
  // Gives null, with a recorded failure, when the form is of another type. EXPECT_NE does not stop
  // the caller, so a step that needs the pointer has to check it itself.
  static TdxFEFDialog* Dialog(TForm* F) {
    auto* D = dynamic_cast<TdxFEFDialog*>(F);
    EXPECT_NE(D, nullptr);
    return D;
  }
};

// The eight rows of a few patterns, as the sheet must hold them.
struct TPatternRows {
  // Counts down the columns, six patterns to a column: the column is Index / 6 and the row Index %
  // 6. Wave, 31, is therefore at column 5, row 1.
  Integer Index;
  const char* Name;
  // Top row first, with the high bit as the leftmost pixel: 0x80 sets x = 0 and 0x08 sets x = 4.
  Byte Rows[8];
};
// Other tests take Wave as SomePatterns[2] and click it at column 5, row 1, so a new entry belongs
// after it.
const TPatternRows SomePatterns[] = {
    {0, "5%", {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x08}},
    {13, "Light upward diagonal", {0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88, 0x11}},
    {31, "Wave", {0x18, 0x00, 0x03, 0xA4, 0x18, 0x00, 0x03, 0xA4}},
    {47, "Solid diamond", {0x00, 0x00, 0x04, 0x0E, 0x1F, 0x3F, 0x1F, 0x0E}},
};

// Each pixel of an 8 x 8 cell is the foreground where the pattern's bit is set.
void ExpectPatternCell(TBitmap* Cell, const TPatternRows& P, TColor Fore, TColor Back) {
  // A failed ASSERT leaves this helper but not the test that called it. It keeps the pixel loop
  // from using a null cell.
  ASSERT_NE(Cell, nullptr);
  ASSERT_EQ(Cell->GetWidth(), 8);
  ASSERT_EQ(Cell->GetHeight(), 8);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) {
      // The mask moves right with X. Wave's row 3 is 0xA4, binary 10100100, so the pixels at x =
      // 0, 2 and 5 take the foreground colour.
      const bool Set = (P.Rows[Y] & (0x80 >> X)) != 0;
      EXPECT_EQ(Cell->Canvas()->GetPixel(X, Y), Set ? Fore : Back) << P.Name << " at " << X << ", " << Y;
    }
}

// The point is in the grid's own coordinates, as ClickAt and the golden points take it. Steps ask
// for it when they need it, since the cell rectangle depends on the grid's state at that moment.
TPoint CellCentre(TDrawGrid* G, Integer C, Integer R) {
  const TRect Cell = G->CellRect(C, R);
  return TPoint{(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2};
}

// Tab 0 is the texture page, 1 the pattern page and 2 the picture page. The page change is looked
// at in the following step, once the click has reached the dialog.
void ClickTab(TdxFEFDialog* D, Integer Index) {
  const TRect T = D->PageControl1->TabRect(Index);
  sxtest::ClickAt(D->PageControl1, (T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2);
}

}  // namespace

TEST_F(FillEffectsTest, TheSheetsHoldTheirCellsAndNames) {
  auto* D = dxPSCreateForm<TdxFEFDialog>(nullptr);
  for (const TPatternRows& P : SomePatterns) {
    // The same column-first order as the sheet: 13 gives column 2, row 1, and 47 gives column 7,
    // row 5.
    const Integer C = P.Index / 6, R = P.Index % 6;
    auto Cell = CutSheetCell(D->PatternSheet(), C, R, 8, 8);
    ExpectPatternCell(Cell.get(), P, clBlack, clWhite);
    EXPECT_EQ(D->PatternName(C, R), P.Name);
  }
  EXPECT_EQ(D->TextureName(0, 0), "Newsprint");
  EXPECT_EQ(D->TextureName(2, 4), "Fish fossil");
  EXPECT_EQ(D->TextureName(3, 5), "Medium wood");
  // Four columns and six rows of 64 x 64 tiles, which makes (3, 5) the last built-in texture.
  EXPECT_EQ(D->TextureSheet()->GetWidth(), 256);
  EXPECT_EQ(D->TextureSheet()->GetHeight(), 384);
  // Recolouring: white becomes the background colour, black the foreground.
  auto Red = ReplaceBitmapColors(D->PatternSheet(), {clWhite, clBlack}, {clYellow, clRed});
  // The cut cell is a temporary that lives to the end of this statement, long enough for the
  // helper to read it through the raw pointer.
  ExpectPatternCell(CutSheetCell(Red.get(), 5, 1, 8, 8).get(), SomePatterns[2], clRed, clYellow);
  // The form was created with a null owner, so the test frees it.
  dxPSFreeForm(D);
}

TEST_F(FillEffectsTest, ANilBackgroundOpensNothing) {
  // The handler would run if a modal loop started. It then records the failure and cancels the
  // form, so that a wrongly opened dialog fails the test instead of hanging it.
  HeadlessDisplay().SetIdleHandler([] {
    ADD_FAILURE() << "a dialog opened";
    if (TForm* F = ShownModalForm()) F->SetModalResult(mrCancel);
    return false;
  });
  EXPECT_FALSE(ShowFillEffectsDialog(nullptr));
  HeadlessDisplay().SetIdleHandler(nullptr);
}

TEST_F(FillEffectsTest, ABackgroundOpensWithWhatItHolds) {
  // Prepare fills a background, Check looks at a second dialog initialised from it. Nothing is
  // clicked: the cases cover what Initialize alone works out.
  struct TCase {
    const char* What;
    // The dialog passed here is a probe that lends its sheets, so that a case can cut a genuine
    // cell. It is freed before the dialog under test is made.
    std::function<void(TdxBackground&, TdxFEFDialog&)> Prepare;
    std::function<void(TdxFEFDialog&)> Check;
  };
  const TCase Cases[] = {
      {"white on white starts in black",
       [](TdxBackground& B, TdxFEFDialog&) {
         B.SetBkColor(clWhite);
         B.GetBrush()->SetColor(clWhite);
       },
       [](TdxFEFDialog& D) {
         // White on white would make a pattern invisible, so the foreground falls back to black
         // while the background stays white.
         EXPECT_EQ(D.ForeColor(), clBlack);
         EXPECT_EQ(D.BackColor(), clWhite);
         EXPECT_FALSE(D.PatternChosen());
         // Nothing is chosen and no page has been switched, so the kind is 0. The later cases show
         // 1 for a texture, 2 for a pattern and 3 for a picture.
         EXPECT_EQ(D.Kind(), 0);
       }},
      {"the Wave cell in its colours is that pattern",
       [](TdxBackground& B, TdxFEFDialog& D) {
         B.SetBkColor(clYellow);
         B.GetBrush()->SetColor(clRed);
         // The sheet is recoloured with the same pair of colours the background holds. The dialog
         // can then recognise the cell as Wave drawn in those colours.
         auto Sheet = ReplaceBitmapColors(D.PatternSheet(), {clWhite, clBlack}, {clYellow, clRed});
         B.SetPicture(CutSheetCell(Sheet.get(), 5, 1, 8, 8).get());
         B.SetMode(bmBrushBitmap);
       },
       [](TdxFEFDialog& D) {
         EXPECT_TRUE(D.PatternChosen());
         EXPECT_EQ(D.dgPattern->GetCol(), 5);
         EXPECT_EQ(D.dgPattern->GetRow(), 1);
         EXPECT_EQ(D.pnlPatternName->GetCaption(), "Wave");
         EXPECT_EQ(D.Kind(), 2);
         EXPECT_FALSE(D.TextureChosen());
       }},
      {"a texture cell is that texture, scrolled to",
       [](TdxBackground& B, TdxFEFDialog& D) {
         B.SetPicture(CutSheetCell(D.TextureSheet(), 2, 4, 64, 64).get());
         B.SetMode(bmBrushBitmap);
       },
       [](TdxFEFDialog& D) {
         EXPECT_TRUE(D.TextureChosen());
         EXPECT_EQ(D.dgTexture->GetCol(), 2);
         EXPECT_EQ(D.dgTexture->GetRow(), 4);
         // Row 4 is selected and the grid starts at row 2, so the chosen cell has been brought
         // into view rather than left below the edge.
         EXPECT_EQ(D.dgTexture->GetTopRow(), 2);
         EXPECT_EQ(D.pnlTextureName->GetCaption(), "Fish fossil");
         EXPECT_EQ(D.Kind(), 1);
       }},
      {"a picture is the page's picture",
       [](TdxBackground& B, TdxFEFDialog&) {
         TBitmap P;
         // The bitmap stays blank; its unusual size is what identifies it in the check.
         P.SetSize(30, 20);
         B.SetPicture(&P);
         B.SetPictureMode(ppmTile);
         B.SetMode(bmPicture);
       },
       [](TdxFEFDialog& D) {
         EXPECT_TRUE(D.PictureChosen());
         ASSERT_NE(D.PagePicture(), nullptr);
         EXPECT_EQ(D.PagePicture()->GetWidth(), 30);
         // The list's item index is compared with the enum's ordinal, so the items must keep the
         // order of the picture modes.
         EXPECT_EQ(D.cbxPaintMode->GetItemIndex(), Integer(ppmTile));
         EXPECT_TRUE(D.cbxPaintMode->GetEnabled());
         EXPECT_FALSE(D.pnlNoPicture->GetVisible());
         EXPECT_EQ(D.Kind(), 3);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // A fresh background for each case, so no mode or picture carries over from the one before.
    TdxBackground B;
    {
      auto* Probe = dxPSCreateForm<TdxFEFDialog>(nullptr);
      C.Prepare(B, *Probe);
      dxPSFreeForm(Probe);
    }
    auto* D = dxPSCreateForm<TdxFEFDialog>(nullptr);
    // Initialize has to follow Prepare, because the checks expect the dialog to show what the
    // background holds at this point.
    D->Initialize(&B);
    // An ASSERT that fails inside Check returns from that lambda alone, so the form below is still
    // freed.
    C.Check(*D);
    dxPSFreeForm(D);
  }
}

TEST_F(FillEffectsTest, OkOnThePatternPageWritesTheCellInTheFinalColours) {
  // The pattern is clicked before the colours change: OK still writes the
  // cell as the colours are at the end. (Input reaches the dialog between
  // steps: each step acts once and the next one looks.)
  TdxBackground B;
  B.SetBkColor(clWhite);
  B.GetBrush()->SetColor(clBlack);
  // The first step stores the dialog here and the later steps use it. It must not be used after
  // Drive returns, when the modal call has ended.
  TdxFEFDialog* D = nullptr;
  bool Result = false;
  // ShowFillEffects returns when the last step has closed the dialog, so Result and the background
  // are checked after Drive.
  Drive([&] { Result = B.ShowFillEffects(); },
        {[&](TForm* F) {
           D = Dialog(F);
           ASSERT_NE(D, nullptr);
           EXPECT_EQ(D->GetCaption(), "Fill Effects");
           EXPECT_EQ(D->PageControl1->GetActivePage(), D->tshTexture);
           EXPECT_FALSE(D->btnApply->GetVisible()) << "no change event: no Apply";
           EXPECT_FALSE(D->btnHelp->GetVisible());
           ClickTab(D, 1);
         },
         [&](TForm*) {
           EXPECT_EQ(D->PageControl1->GetActivePage(), D->tshPattern);
           const TPoint P = CellCentre(D->dgPattern, 5, 1);
           sxtest::ClickAt(D->dgPattern, P.X, P.Y);
         },
         [&](TForm*) {
           EXPECT_EQ(D->pnlPatternName->GetCaption(), "Wave");
           EXPECT_TRUE(D->Modified());
           // The colour lists by keyboard: one down from black, one up from white.
           D->cbxForeColor->SetFocus();
           sxtest::Key(VK_DOWN);
         },
         [&](TForm*) {
           D->cbxBackColor->SetFocus();
           sxtest::Key(VK_UP);
         },
         [&](TForm*) {
           // Just the change is checked, not which colour the key reached, so the test does not
           // depend on the order of the colour lists.
           EXPECT_NE(D->ForeColor(), clBlack);
           EXPECT_NE(D->BackColor(), clWhite);
           sxtest::ClickAt(D->btnOK, 10, 10);
         }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(B.GetMode(), bmBrushBitmap);
  // The expected colours are read back from the background, so the cell must match whatever was
  // finally written. The two checks below make sure these are no longer the starting colours.
  ExpectPatternCell(B.GetPicture(), SomePatterns[2], B.GetBrush()->GetColor(), B.GetBkColor());
  EXPECT_NE(B.GetBrush()->GetColor(), clBlack);
  EXPECT_NE(B.GetBkColor(), clWhite);
}

TEST_F(FillEffectsTest, WhatOkWritesWithoutAChoiceOnItsPage) {
  // Only switching pages: nothing changed, nothing written.
  {
    TdxBackground B;
    B.SetBkColor(clYellow);
    TdxFEFDialog* D = nullptr;
    // Starts as true, so that the false expected below has to come from the dialog.
    bool Result = true;
    Drive([&] { Result = ShowFillEffectsDialog(&B); },
          {[&](TForm* F) {
             D = Dialog(F);
             ClickTab(D, 1);
           },
           [&](TForm*) { ClickTab(D, 2); },
           [&](TForm*) {
             // The kind follows the active page here: it is 3 although no picture has been chosen.
             // That alone does not count as a change, so OK reports false.
             EXPECT_EQ(D->Kind(), 3);
             sxtest::Key(VK_RETURN);
           }});
    EXPECT_FALSE(Result);
    EXPECT_EQ(B.GetBkColor(), clYellow);
    EXPECT_EQ(B.GetMode(), bmNone);
    EXPECT_TRUE(B.GetPicture()->Empty());
  }
  // A pattern chosen, then OK on the picture page without a picture: the
  // colours and the selection are written, the mode stays.
  {
    TdxBackground B;
    // A mode other than the default bmNone, so that keeping it can be told from resetting it.
    B.SetMode(bmBrush);
    TdxFEFDialog* D = nullptr;
    bool Result = false;
    Drive([&] { Result = ShowFillEffectsDialog(&B); },
          {[&](TForm* F) {
             D = Dialog(F);
             ClickTab(D, 1);
           },
           [&](TForm*) {
             const TPoint P = CellCentre(D->dgPattern, 0, 0);
             sxtest::ClickAt(D->dgPattern, P.X, P.Y);
           },
           [&](TForm*) { ClickTab(D, 2); },
           [&](TForm*) { sxtest::Key(VK_RETURN); }});
    EXPECT_TRUE(Result);
    EXPECT_EQ(B.GetMode(), bmBrush);
    // Eight pixels wide is the pattern cell: the selection made on the pattern page is written
    // even though OK came from the picture page.
    EXPECT_EQ(B.GetPicture()->GetWidth(), 8);
  }
}

TEST_F(FillEffectsTest, ApplyThenCloseKeepsTheAppliedState) {
  // Records who raised the change event. It is declared before the background and so outlives it,
  // which keeps the event's target valid for as long as the background exists.
  struct TListener : TObject {
    std::vector<TObject*> Senders;
    void Changed(TObject* Sender, TdxBackgroundParams) { Senders.push_back(Sender); }
  } L;
  TdxBackground B;
  // Having a handler is what makes the Apply button appear; without one the button stays hidden.
  B.OnChange = TdxBackgroundChangeEvent(&L, &TListener::Changed);
  TdxFEFDialog* D = nullptr;
  bool Result = false;
  Drive([&] { Result = ShowFillEffectsDialog(&B); },
        {[&](TForm* F) {
           D = Dialog(F);
           EXPECT_TRUE(D->btnApply->GetVisible());
           EXPECT_FALSE(D->btnApply->GetEnabled());
           const TPoint P = CellCentre(D->dgTexture, 1, 0);
           sxtest::ClickAt(D->dgTexture, P.X, P.Y);
         },
         [&](TForm*) {
           EXPECT_EQ(D->pnlTextureName->GetCaption(), "Recycled paper");
           EXPECT_TRUE(D->btnApply->GetEnabled());
           // Forgets the events recorded so far, so that what the next step finds comes from the
           // Apply click.
           L.Senders.clear();
           sxtest::ClickAt(D->btnApply, 10, 10);
         },
         [&](TForm*) {
           EXPECT_TRUE(D->Applied());
           EXPECT_FALSE(D->btnApply->GetEnabled());
           EXPECT_EQ(D->btnCancel->GetCaption(), "Close");
           EXPECT_FALSE(L.Senders.empty());
           // EXPECT_FALSE lets the step go on, and back() on an empty vector is undefined, hence
           // the guard.
           if (!L.Senders.empty()) {
             EXPECT_NE(L.Senders.back(), &B) << "the change event hears the working copy";
           }
           EXPECT_EQ(B.GetMode(), bmBrushBitmap) << "applied at once";
           // Escape after Apply closes the dialog without taking anything back, and the call still
           // returns true.
           sxtest::Key(VK_ESCAPE);
         }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(B.GetMode(), bmBrushBitmap);
  EXPECT_EQ(B.GetPicture()->GetWidth(), 64);
}

TEST_F(FillEffectsTest, OtherTextureTakesTheTopLeftTileAndReplacesTheLastOne) {
  const std::string Wide = File("wide.bmp"), Second = File("second.bmp");
  // Larger than a 64 x 64 tile both ways. The tile is cut from the red half, clear of the white
  // half and of the black bottom row.
  feftest::WriteBmp(Wide, 200, 100, clRed);
  // Smaller than the tile, so this one has to be enlarged.
  feftest::WriteBmp(Second, 20, 20, clBlue);
  TdxBackground B;
  TDialogScript Files;
  // Answers the file dialogs in order: the first click on the button gets the wide picture, the
  // second click gets the other.
  Files.ThenFile(Wide).ThenFile(Second);
  TdxFEFDialog* D = nullptr;
  bool Result = false;
  Drive([&] { Result = ShowFillEffectsDialog(&B); },
        {[&](TForm* F) {
           D = Dialog(F);
           sxtest::ClickAt(D->btnOtherTexture, 10, 10);
         },
         [&](TForm*) {
           ASSERT_NE(D->CustomTexture(), nullptr);
           EXPECT_EQ(D->CustomTexture()->GetWidth(), 64);
           EXPECT_EQ(D->CustomTexture()->GetHeight(), 64);
           // The top-left part: the picture is red up to x = 100.
           EXPECT_EQ(D->CustomTexture()->Canvas()->GetPixel(63, 63), clRed);
           // The six built-in rows plus one for the user's own texture, which sits at column 0,
           // row 6.
           EXPECT_EQ(D->dgTexture->GetRowCount(), 7);
           EXPECT_EQ(D->dgTexture->GetRow(), 6);
           EXPECT_EQ(D->pnlTextureName->GetCaption(), "wide");
           EXPECT_EQ(D->InitialDir(), Dir.string());
           sxtest::ClickAt(D->btnOtherTexture, 10, 10);
         },
         [&](TForm*) {
           EXPECT_EQ(D->dgTexture->GetRowCount(), 7) << "still one row of the user's own";
           EXPECT_EQ(D->pnlTextureName->GetCaption(), "second");
           // An empty cell beside it chooses nothing.
           const TPoint P = CellCentre(D->dgTexture, 2, 6);
           sxtest::ClickAt(D->dgTexture, P.X, P.Y);
         },
         [&](TForm*) {
           // The click beside the user's texture cleared the selection. The step therefore clicks
           // the texture again, or OK would have no texture to write.
           EXPECT_EQ(D->Selection(), nullptr);
           const TPoint Q = CellCentre(D->dgTexture, 0, 6);
           sxtest::ClickAt(D->dgTexture, Q.X, Q.Y);
         },
         [&](TForm*) { sxtest::Key(VK_RETURN); }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(B.GetMode(), bmBrushBitmap);
  ASSERT_EQ(B.GetPicture()->GetWidth(), 64);
  // The file is blue for x below 10 of 20. Scaled to 64 that is x below 32, so (5, 5) lies well
  // inside the blue half.
  EXPECT_EQ(B.GetPicture()->Canvas()->GetPixel(5, 5), clBlue) << "the second picture, grown to the tile";
}

TEST_F(FillEffectsTest, PictureFilesItCannotTakeLeaveTheDialogAsItWas) {
  // Broken files, and files declaring 50 000 x 50 000 pixels, are refused
  // before their pixels are made; a file of no registered format too.
  std::string Jpeg = "\xFF\xD8\xFF\xC0";
  // C3 50 is 50000, given for both sides. The length is passed explicitly because the data starts
  // with a zero byte, where a plain literal would end.
  Jpeg += std::string("\x00\x11\x08\xC3\x50\xC3\x50\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 17);
  Jpeg += "\xFF\xD9";
  // A PNG's header chunk declaring as much (its checksum is not looked at).
  std::string Png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0DIHDR\x00\x00\xC3\x50\x00\x00\xC3\x50\x08\x02\x00\x00\x00", 29);
  Png += std::string(4, '\0');
  std::string Truncated = feftest::BmpDeclaring(40, 40);
  // Thirty bytes end inside the bitmap's headers, which take 54 bytes, so this file fails before
  // any pixel data.
  Truncated.resize(30);
  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  // One case has a huge area on both sides, another is a single pixel wide and very tall, so a
  // check on one side alone would not do.
  const TCase Cases[] = {
      {"huge.bmp", feftest::BmpDeclaring(50000, 50000)},
      {"tall.bmp", feftest::BmpDeclaring(1, 50000000)},
      {"truncated.bmp", Truncated},
      {"huge.jpg", Jpeg},
      {"huge.png", Png},
      {"huge.ico", feftest::IconDeclaring(50000, 50000)},
      {"noise.wmf", std::string(64, '\x5A')},
      {"noise.emf", std::string("\x01\x00\x00\x00\xFF\xFF\xFF\x7F", 8) + std::string(80, '\x11')},
      {"picture.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0')},
      {"empty.bmp", ""},
  };
  // One dialog serves all the cases, so a trace left by a refused file would also show up in those
  // that follow.
  auto* D = dxPSCreateForm<TdxFEFDialog>(nullptr);
  TdxBackground B;
  D->Initialize(&B);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const AnsiString Path = File(C.Name);
    feftest::WriteBytes(Path, C.Bytes);
    // Both values of the flag are tried, because a file must be refused either way.
    EXPECT_EQ(dxFEFLoadPictureFile(Path, false), nullptr);
    EXPECT_EQ(dxFEFLoadPictureFile(Path, true), nullptr);
    D->LoadTexture(Path);
    D->LoadPicture(Path);
    EXPECT_EQ(D->CustomTexture(), nullptr);
    EXPECT_EQ(D->PagePicture(), nullptr);
    EXPECT_EQ(D->Selection(), nullptr);
    // Still the built-in rows: a refused texture must not add the row for the user's own.
    EXPECT_EQ(D->dgTexture->GetRowCount(), 6);
    EXPECT_FALSE(D->Modified());
    // A refused file does not set the starting folder; a texture that loads does.
    EXPECT_TRUE(D->InitialDir().empty());
  }
  // A path that does not exist gives null as well, with no exception reaching the caller.
  EXPECT_EQ(dxFEFLoadPictureFile(File("missing.bmp"), false), nullptr);
  // A JPEG within the budget passes the same check.
  feftest::WriteBytes(File("small.jpg"), sxtest::SmallJpegFile());
  const auto Small = dxFEFLoadPictureFile(File("small.jpg"), false);
  ASSERT_NE(Small, nullptr);
  EXPECT_EQ(Small->GetWidth(), 16);
  // A good one is taken, on the picture page.
  feftest::WriteBmp(File("good.bmp"), 40, 30, clGreen);
  // The same dialog must still work after all the refusals. The caption becomes the file name
  // without its extension.
  D->LoadPicture(File("good.bmp"));
  ASSERT_NE(D->PagePicture(), nullptr);
  EXPECT_EQ(D->PagePicture()->GetWidth(), 40);
  EXPECT_EQ(D->pnlPictureName->GetCaption(), "good");
  EXPECT_EQ(D->Kind(), 3);
  EXPECT_TRUE(D->Modified());
  dxPSFreeForm(D);
}

TEST_F(FillEffectsTest, ThePicturePageWritesThePictureAndItsMode) {
  // Bigger than the page's picture area, which is what enables the Preview button checked below.
  feftest::WriteBmp(File("scene.bmp"), 400, 300, clNavy);
  TdxBackground B;
  TDialogScript Files;
  Files.ThenFile(File("scene.bmp"));
  TdxFEFDialog* D = nullptr;
  bool Result = false;
  Drive([&] { Result = ShowFillEffectsDialog(&B); },
        {[&](TForm* F) {
           D = Dialog(F);
           ClickTab(D, 2);
         },
         [&](TForm*) {
           EXPECT_FALSE(D->cbxPaintMode->GetEnabled());
           EXPECT_TRUE(D->pnlNoPicture->GetVisible());
           sxtest::ClickAt(D->btnSelectPicture, 10, 10);
         },
         [&](TForm*) {
           EXPECT_TRUE(D->cbxPaintMode->GetEnabled());
           EXPECT_TRUE(D->btnPreview->GetEnabled()) << "larger than the picture area";
           EXPECT_EQ(D->pnlPicture->GetWidth(), 400);
           // The list needs the focus for the arrow keys to reach it.
           D->cbxPaintMode->SetFocus();
           sxtest::Key(VK_DOWN);
         },
         [&](TForm*) { sxtest::Key(VK_DOWN); },
         [&](TForm*) {
           // Two presses of Down, sent in separate steps, lead from the opening mode to ppmTile.
           EXPECT_EQ(D->cbxPaintMode->GetItemIndex(), Integer(ppmTile));
           sxtest::Key(VK_RETURN);
         }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(B.GetMode(), bmPicture);
  EXPECT_EQ(B.GetPictureMode(), ppmTile);
  EXPECT_EQ(B.GetPicture()->GetWidth(), 400);
  EXPECT_EQ(B.GetPicture()->Canvas()->GetPixel(10, 10), clNavy);
}

TEST_F(FillEffectsTest, ThreePagesMatchTheirGoldens) {
  // Teal up to x = 60 and white beyond it, so the golden points at x = 10 and x = 100 on the
  // picture page sample both halves.
  feftest::WriteBmp(File("scene.bmp"), 120, 90, clTeal);
  TdxBackground B;
  TDialogScript Files;
  Files.ThenFile(File("scene.bmp"));
  TdxFEFDialog* D = nullptr;
  Drive([&] { ShowFillEffectsDialog(&B); },
        {[&](TForm* F) {
           D = Dialog(F);
           const TPoint P = CellCentre(D->dgTexture, 1, 1);
           sxtest::ClickAt(D->dgTexture, P.X, P.Y);
         },
         [&](TForm* F) {
           // The comparison comes a step after the click, when the selection has been handled. The
           // points are relative to the control they are paired with.
           feftest::CompareWithGolden(F, "fill_effects_texture.png",
                                      {{D->dgTexture, CellCentre(D->dgTexture, 1, 1)},
                                       {D->dgTexture, CellCentre(D->dgTexture, 3, 2)},
                                       {D->pnlTextureName, TPoint{5, 10}},
                                       {D->pbxPreview, TPoint{20, 20}},
                                       {D->btnOK, TPoint{40, 11}}});
           ClickTab(D, 1);
         },
         [&](TForm*) {
           const TPoint P = CellCentre(D->dgPattern, 5, 1);
           sxtest::ClickAt(D->dgPattern, P.X, P.Y);
         },
         [&](TForm* F) {
           // Samples the chosen cell, a cell that is not chosen and a spot near the grid's corner,
           // so a misplaced selection shows as well as a wrong pattern.
           feftest::CompareWithGolden(F, "fill_effects_pattern.png",
                                      {{D->dgPattern, CellCentre(D->dgPattern, 5, 1)},
                                       {D->dgPattern, CellCentre(D->dgPattern, 0, 0)},
                                       {D->dgPattern, TPoint{2, 2}},
                                       {D->pbxPreview, TPoint{10, 10}},
                                       {D->btnInvert, TPoint{5, 5}}});
           ClickTab(D, 2);
         },
         [&](TForm*) { sxtest::ClickAt(D->btnSelectPicture, 10, 10); },
         [&](TForm* F) {
           feftest::CompareWithGolden(F, "fill_effects_picture.png",
                                      {{D->pbxPicture, TPoint{10, 10}},
                                       {D->pbxPicture, TPoint{100, 10}},
                                       {D->pbxPreview, TPoint{30, 30}},
                                       {D->cbxPaintMode, TPoint{5, 5}}});
           // Closes the dialog without writing; this test is about the pictures, not the
           // background.
           sxtest::Key(VK_ESCAPE);
         }});
}

TEST_F(FillEffectsTest, APagesAcceleratorOpensThatPage) {
  TdxBackground B;
  TdxFEFDialog* D = nullptr;
  // Alt stays down while the character arrives and is released after it, which is what makes the
  // key an accelerator instead of plain typing.
  auto AltKey = [](char C) {
    HeadlessDisplay().KeyDown(VK_MENU);
    HeadlessDisplay().KeyPress(Word(C));
    HeadlessDisplay().KeyUp(VK_MENU);
  };
  Drive([&] { ShowFillEffectsDialog(&B); },
        {[&](TForm* F) {
           D = Dialog(F);
           AltKey('P');
         },
         [&](TForm*) {
           EXPECT_EQ(D->PageControl1->GetActivePage(), D->tshPattern);
           // Switching by accelerator sets the kind just as a click on the tab does, again with
           // nothing chosen on the page.
           EXPECT_EQ(D->Kind(), 2);
           AltKey('I');
         },
         [&](TForm*) {
           EXPECT_EQ(D->PageControl1->GetActivePage(), D->tshPicture);
           EXPECT_EQ(D->Kind(), 3);
           sxtest::Key(VK_ESCAPE);
         }});
}
