// TFont, TPen, TBrush and TCanvas: the tools' descriptions and handles, and
// canvas drawing compared pixel for pixel with the same GDI calls made by
// hand on a twin bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjectTable.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/ObjectText.h"

namespace {

// Target for a TNotifyEvent. It ignores the sender, so a test that watches two events needs one
// counter for each.
struct TChangeCounter : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

// A white 24-bit bitmap of W x H.
std::unique_ptr<TBitmap> WhiteBitmap(int W, int H) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  // No fill follows: the drawing tests rely on a newly sized bitmap being white.
  B->SetSize(W, H);
  return B;
}

// Number of pixels that differ between two bitmaps of one size.
int DiffPixels(TBitmap& A, TBitmap& B) {
  // The bounds come from A alone, so B must be at least as large.
  int N = 0;
  for (int Y = 0; Y < A.GetHeight(); ++Y)
    for (int X = 0; X < A.GetWidth(); ++X)
      if (A.Canvas()->GetPixel(X, Y) != B.Canvas()->GetPixel(X, Y)) ++N;
  return N;
}

// C has to be a plain RGB colour, because GetPixel gives back resolved values; pass a system
// colour through ColorToRGB first.
int CountColor(TBitmap& A, TColor C) {
  int N = 0;
  for (int Y = 0; Y < A.GetHeight(); ++Y)
    for (int X = 0; X < A.GetWidth(); ++X)
      if (A.Canvas()->GetPixel(X, Y) == C) ++N;
  return N;
}

}  // namespace

// --- TFont --------------------------------------------------------------------------

TEST(TFont, SizeAndHeightConvertAtTheFontsResolution) {
  // Height is -Size * Ppi / 72 rounded to the nearest pixel: 8 points at 96 dpi give 10.67, so
  // -11. The way back rounds too: 11 * 72 / 96 = 8.25, so 8 again.
  struct TCase { int Ppi, Size, Height; };
  const TCase Cases[] = {
      {96, 8, -11}, {96, 10, -13}, {96, 12, -16}, {96, 9, -12}, {96, 72, -96}, {120, 8, -13}, {300, 10, -42},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Size << "pt at " << C.Ppi);
    TFont F;
    // The resolution goes first because SetSize uses it to work out the height.
    F.PixelsPerInch = C.Ppi;
    F.SetSize(C.Size);
    EXPECT_EQ(F.GetHeight(), C.Height);
    EXPECT_EQ(F.GetSize(), C.Size);
  }
  TFont Cell;
  Cell.SetHeight(16);  // a positive height is the cell height: size comes out negative
  // 16 * 72 / 96 = 12, with the sign turned round.
  EXPECT_EQ(Cell.GetSize(), -12);
}

// Other tests lean on these values: the text form test expects DEFAULT_CHARSET after a failed
// read, and the notification test needs each value it sets to differ from the default.
TEST(TFont, DefaultsAreTheGuiFont) {
  TFont F;
  EXPECT_EQ(F.GetName(), "MS Sans Serif");
  EXPECT_EQ(F.GetSize(), 8);
  EXPECT_EQ(F.GetHeight(), -11);
  EXPECT_EQ(F.GetColor(), clWindowText);
  EXPECT_EQ(F.GetCharset(), DEFAULT_CHARSET);
  EXPECT_TRUE(F.GetStyle().Empty());
}

TEST(TFont, AssignCopiesEverythingAndNotifiesOnce) {
  TFont A, B;
  A.SetName("Arial");
  A.SetSize(14);
  A.SetStyle({fsBold, fsUnderline});
  A.SetColor(clRed);
  A.SetCharset(238);
  A.SetPitch(fpVariable);
  TChangeCounter Counter;
  // Bound only after A is filled, and to B alone, so the count covers nothing but the Assign.
  B.OnChange = TNotifyEvent(&Counter, &TChangeCounter::Changed);
  B.Assign(&A);
  // The six properties must all be copied before a single notification goes out; passing them
  // through the public setters one by one would raise the count.
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(B.GetName(), "Arial");
  EXPECT_EQ(B.GetHeight(), A.GetHeight());
  EXPECT_EQ(B.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(B.GetColor(), clRed);
  EXPECT_EQ(B.GetCharset(), 238);
  EXPECT_EQ(B.GetPitch(), fpVariable);

  // A printer font copied from a screen font keeps the point size.
  TFont Printer;
  // At 600 dpi 14 points are 116.67 pixels, hence -117. Copying A's height of -19 unchanged would
  // leave a font of about 2 points.
  Printer.PixelsPerInch = 600;
  Printer.Assign(&A);
  EXPECT_EQ(Printer.GetSize(), 14);
  EXPECT_EQ(Printer.GetHeight(), -117);
}

TEST(TFont, EachPropertyChangeNotifiesAndSameValueDoesNot) {
  TFont F;
  TChangeCounter Counter;
  F.OnChange = TNotifyEvent(&Counter, &TChangeCounter::Changed);
  const std::vector<std::pair<const char*, std::function<void()>>> Steps = {
      {"name", [&] { F.SetName("Courier New"); }}, {"size", [&] { F.SetSize(20); }},
      {"style", [&] { F.SetStyle({fsItalic}); }},  {"color", [&] { F.SetColor(clBlue); }},
      {"charset", [&] { F.SetCharset(0); }},       {"pitch", [&] { F.SetPitch(fpFixed); }},
  };
  // Each step runs twice: the first call changes the value and must notify, the second sets the
  // same value again and must stay silent. Before is read anew for each step, so one failure does
  // not spoil the following ones.
  for (const auto& [Why, Step] : Steps) {
    SCOPED_TRACE(Why);
    const int Before = Counter.Count;
    Step();
    EXPECT_EQ(Counter.Count, Before + 1);
    Step();
    EXPECT_EQ(Counter.Count, Before + 1);
  }
}

namespace {
// A component whose only published property is a TFont, for the text form.
class TFontHolder : public TComponent {
  SX_CLASS(TFontHolder, TComponent)
public:
  explicit TFontHolder(TComponent* AOwner) : TComponent(AOwner) {}
  // Registers the getter and setter under the name that the text form uses as the first part of
  // Font.Charset.
  static void Published(TPublished<TFontHolder>& P) {
    P.Property("Font", &TFontHolder::GetFont, &TFontHolder::SetFont);
  }
  // The pointer is to a member, so it is valid only as long as the holder and must not be deleted.
  TFont* GetFont() { return &FFont; }
  // Copies the description into the holder's own font; Value stays with the caller.
  void SetFont(TFont* Value) { FFont.Assign(Value); }

private:
  TFont FFont;
};
}  // namespace

TEST(TFont, CharsetReadsAndWritesItsNamesInTheTextForm) {
  // Charset is the value after reading Text, and Written is what must come out again. The two
  // texts differ where several spellings stand for one number.
  struct TCase { const char* Text; int Charset; const char* Written; };
  const TCase Cases[] = {
      {"ANSI_CHARSET", 0, "ANSI_CHARSET"},
      {"DEFAULT_CHARSET", 1, "DEFAULT_CHARSET"},
      {"RUSSIAN_CHARSET", 204, "RUSSIAN_CHARSET"},
      {"oem_charset", 255, "OEM_CHARSET"},           // names compare without case
      {"HANGUL_CHARSET", 129, "HANGEUL_CHARSET"},    // the alias reads, the first name writes
      {"238", 238, "EASTEUROPE_CHARSET"},            // a number with a name writes the name
      {"100", 100, "100"},                           // a number without one stays a number
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    // A new holder for each case, so that a charset left by the previous one cannot pass for a
    // successful read.
    TFontHolder H(nullptr);
    TextToComponent(AnsiString("object H: TFontHolder\r\n  Font.Charset = ") + C.Text + "\r\nend\r\n", &H);
    EXPECT_EQ(H.GetFont()->GetCharset(), C.Charset);
    // The line end is part of the search, so 100 cannot match the start of a longer number. The
    // DEFAULT_CHARSET case also shows that the property is written when it holds its default.
    EXPECT_NE(ComponentToText(&H).find(AnsiString("Font.Charset = ") + C.Written + "\r\n"), AnsiString::npos)
        << ComponentToText(&H);
  }
  TFontHolder H(nullptr);
  // An unknown name must raise before the property is touched, so the font keeps the charset it
  // was created with.
  EXPECT_THROW(TextToComponent("object H: TFontHolder\r\n  Font.Charset = KLINGON_CHARSET\r\nend\r\n", &H),
               EReadError);
  EXPECT_EQ(H.GetFont()->GetCharset(), DEFAULT_CHARSET);
}


TEST(TFont, HandleDescribesTheFontAndEqualFontsShareIt) {
  TFont A, B;
  A.SetName("Arial");
  A.SetSize(12);
  A.SetStyle({fsBold, fsItalic, fsStrikeOut});
  B.Assign(&A);
  HFONT H = A.GetHandle();
  ASSERT_NE(H, nullptr);
  // Two TFont objects with equal descriptions get the same HFONT, each with a claim of its own on
  // it.
  EXPECT_EQ(B.GetHandle(), H);
  LOGFONTA Lf;
  ASSERT_EQ(GetObjectA(H, sizeof Lf, &Lf), int(sizeof Lf));
  // 12 points at 96 dpi: 12 * 96 / 72 = 16, negative for a character height.
  EXPECT_EQ(Lf.lfHeight, -16);
  EXPECT_EQ(Lf.lfWeight, FW_BOLD);
  EXPECT_EQ(Lf.lfItalic, 1);
  EXPECT_EQ(Lf.lfUnderline, 0);
  EXPECT_EQ(Lf.lfStrikeOut, 1);
  EXPECT_STREQ(Lf.lfFaceName, "Arial");

  // The colour is no part of the handle; the height is.
  A.SetColor(clGreen);
  EXPECT_EQ(A.GetHandle(), H);
  // 13 points give a height of -17, so A must let go of H and take another handle.
  A.SetSize(13);
  EXPECT_NE(A.GetHandle(), H);
  EXPECT_EQ(B.GetHandle(), H);  // B's claim keeps the shared handle alive
  // A dead handle would give type 0 here.
  EXPECT_EQ(GetObjectType(H), DWORD(OBJ_FONT));
}

TEST(TFont, SettingAHandleReadsTheDescriptionBack) {
  LOGFONTA Lf;
  Lf.lfHeight = -20;
  Lf.lfWeight = FW_BOLD;
  Lf.lfUnderline = 1;
  Lf.lfPitchAndFamily = FIXED_PITCH;
  std::strcpy(Lf.lfFaceName, "Courier New");
  TFont F;
  // The reverse of GetHandle: name, height and pitch are read from the GDI object, while the
  // weight and the underline flag are folded into the style set.
  F.SetHandle(CreateFontIndirectA(&Lf));
  EXPECT_EQ(F.GetName(), "Courier New");
  EXPECT_EQ(F.GetHeight(), -20);
  EXPECT_EQ(F.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(F.GetPitch(), fpFixed);
  // A number that names no GDI font must raise instead of leaving the TFont with a description it
  // could not read.
  EXPECT_THROW(F.SetHandle(reinterpret_cast<HFONT>(std::intptr_t(0x1234))), EInvalidGraphicOperation);
}

// --- TPen and TBrush -----------------------------------------------------------------------

TEST(TPen, HandleFollowsStyleWidthAndColor) {
  struct TCase { TPenStyle Style; UINT Gdi; };
  const TCase Cases[] = {{psSolid, PS_SOLID}, {psDash, PS_DASH}, {psDot, PS_DOT}, {psDashDot, PS_DASHDOT},
                         {psDashDotDot, PS_DASHDOTDOT}, {psClear, PS_NULL}, {psInsideFrame, PS_INSIDEFRAME}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Gdi);
    TPen P;
    P.SetStyle(C.Style);
    // On Windows the dashed and dotted styles take effect only at a width of 1, and inside-frame
    // differs from solid only on a wider pen.
    P.SetWidth(C.Style == psInsideFrame ? 3 : 1);
    P.SetColor(clBtnFace);  // system colours resolve when the handle is made
    LOGPEN Lp;
    ASSERT_EQ(GetObjectA(P.GetHandle(), sizeof Lp, &Lp), int(sizeof Lp));
    EXPECT_EQ(Lp.lopnStyle, C.Gdi);
    // lopnWidth is a point, of which only x holds the width.
    EXPECT_EQ(Lp.lopnWidth.x, C.Style == psInsideFrame ? 3 : 1);
    EXPECT_EQ(Lp.lopnColor, ColorToRGB(clBtnFace));
  }
}

// Merge stands for or and mask for and; Not applies to the operand named after it. So MergePenNot
// is pen or inverted screen, and MaskNotPen is inverted pen and screen. The two are easily swapped
// in a table.
TEST(TPen, ModesMapToRop2) {
  EXPECT_EQ(PenModeToRop2(pmBlack), R2_BLACK);
  EXPECT_EQ(PenModeToRop2(pmCopy), R2_COPYPEN);
  EXPECT_EQ(PenModeToRop2(pmNot), R2_NOT);
  EXPECT_EQ(PenModeToRop2(pmXor), R2_XORPEN);
  EXPECT_EQ(PenModeToRop2(pmNotXor), R2_NOTXORPEN);
  EXPECT_EQ(PenModeToRop2(pmMergePenNot), R2_MERGEPENNOT);
  EXPECT_EQ(PenModeToRop2(pmMaskNotPen), R2_MASKNOTPEN);
}

TEST(TBrush, StylesMakeSolidHollowAndHatchedBrushes) {
  struct TCase { TBrushStyle Style; UINT Gdi; std::uintptr_t Hatch; };
  const TCase Cases[] = {{bsSolid, BS_SOLID, 0}, {bsClear, BS_HOLLOW, 0},
                         {bsHorizontal, BS_HATCHED, HS_HORIZONTAL}, {bsVertical, BS_HATCHED, HS_VERTICAL},
                         {bsFDiagonal, BS_HATCHED, HS_FDIAGONAL}, {bsBDiagonal, BS_HATCHED, HS_BDIAGONAL},
                         {bsCross, BS_HATCHED, HS_CROSS}, {bsDiagCross, BS_HATCHED, HS_DIAGCROSS}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Style));
    TBrush B;
    // Colour before style: giving a clear brush a colour makes it solid, so the other order would
    // lose bsClear.
    B.SetColor(clRed);
    B.SetStyle(C.Style);
    LOGBRUSH Lb;
    ASSERT_EQ(GetObjectA(B.GetHandle(), sizeof Lb, &Lb), int(sizeof Lb));
    EXPECT_EQ(Lb.lbStyle, C.Gdi);
    // lbHatch has a meaning only for hatched brushes.
    if (C.Gdi == BS_HATCHED) {
      EXPECT_EQ(Lb.lbHatch, C.Hatch);
    }
    // A hollow brush paints nothing, so its colour is left unchecked.
    if (C.Gdi != BS_HOLLOW) {
      EXPECT_EQ(Lb.lbColor, RGB(255, 0, 0));
    }
  }
}

TEST(TBrush, GivingAClearBrushAColourMakesItSolid) {
  TBrush B;
  // Code that wants a clear brush must therefore set the style last. A setter that returns early
  // when the colour is unchanged would leave the brush clear here.
  B.SetStyle(bsClear);
  B.SetColor(clWhite);  // the same colour still changes the style
  EXPECT_EQ(B.GetStyle(), bsSolid);
}

// --- TCanvas ------------------------------------------------------------------------------------

// Each case draws once through the canvas and once with the GDI calls the
// canvas is meant to make, on twin bitmaps.
struct TDrawCase {
  const char* Name;
  // Gets a canvas with default tools: a black pen one pixel wide and a white brush. A case sets
  // only what differs from these.
  std::function<void(TCanvas*)> ViaCanvas;
  // Gets the DC of the twin's canvas, already carrying that canvas's default tools, and must put
  // back what it selects.
  std::function<void(HDC)> ViaGdi;
};

TEST(TCanvas, DrawingEqualsTheGdiCalls) {
  // Runs F with a temporary pen and brush selected, for the cases whose shapes use both.
  auto WithPenBrush = [](HDC Dc, COLORREF PenColor, int Width, COLORREF BrushColor, const std::function<void()>& F) {
    HPEN P = CreatePen(PS_SOLID, Width, PenColor);
    HBRUSH B = CreateSolidBrush(BrushColor);
    HGDIOBJ OP = SelectObject(Dc, P), OB = SelectObject(Dc, B);
    F();
    // The old tools go back in before the delete, since a pen or brush deleted while selected
    // lives on until the DC lets go of it.
    SelectObject(Dc, OP);
    SelectObject(Dc, OB);
    DeleteObject(P);
    DeleteObject(B);
  };
  const TDrawCase Cases[] = {
      {"rectangle",
       [](TCanvas* C) { C->Pen()->SetColor(clRed); C->Brush()->SetColor(clBlue); C->Rectangle(3, 4, 30, 25); },
       [&](HDC Dc) { WithPenBrush(Dc, RGB(255, 0, 0), 1, RGB(0, 0, 255), [&] { Rectangle(Dc, 3, 4, 30, 25); }); }},
      {"wide ellipse",
       [](TCanvas* C) { C->Pen()->SetWidth(3); C->Brush()->SetColor(clYellow); C->Ellipse(2, 2, 36, 28); },
       [&](HDC Dc) { WithPenBrush(Dc, 0, 3, RGB(255, 255, 0), [&] { Ellipse(Dc, 2, 2, 36, 28); }); }},
      {"lines",
       [](TCanvas* C) { C->Pen()->SetColor(clGreen); C->MoveTo(1, 1); C->LineTo(35, 20); C->LineTo(5, 29); },
       [&](HDC Dc) {
         WithPenBrush(Dc, RGB(0, 128, 0), 1, RGB(255, 255, 255), [&] {
           MoveToEx(Dc, 1, 1, nullptr); LineTo(Dc, 35, 20); LineTo(Dc, 5, 29);
         });
       }},
      {"polygon",
       [](TCanvas* C) { C->Brush()->SetColor(clTeal); C->Polygon({{2, 2}, {38, 5}, {20, 28}}); },
       [&](HDC Dc) {
         // Polygon closes the figure itself, so three points are enough for the triangle.
         const TPoint P[] = {{2, 2}, {38, 5}, {20, 28}};
         WithPenBrush(Dc, 0, 1, RGB(0, 128, 128), [&] { Polygon(Dc, P, 3); });
       }},
      {"pie and round rect",
       [](TCanvas* C) { C->Pie(0, 0, 30, 30, 30, 15, 15, 0); C->RoundRect(10, 10, 39, 29, 8, 8); },
       [&](HDC Dc) {
         // The canvas side sets no tools, so these are its defaults spelled out. The pie runs
         // counterclockwise from (30, 15) to (15, 0), the upper right quarter of the circle.
         WithPenBrush(Dc, 0, 1, RGB(255, 255, 255), [&] {
           Pie(Dc, 0, 0, 30, 30, 30, 15, 15, 0); RoundRect(Dc, 10, 10, 39, 29, 8, 8);
         });
       }},
      {"fill and frame",
       [](TCanvas* C) { C->Brush()->SetColor(clMaroon); C->FillRect(Rect(4, 4, 20, 20)); C->FrameRect(Rect(22, 2, 38, 28)); },
       [](HDC Dc) {
         // FillRect and FrameRect take the brush as an argument, so nothing is selected and the
         // pen plays no part. The frame is drawn in the brush colour.
         HBRUSH B = CreateSolidBrush(RGB(128, 0, 0));
         TRect R1{4, 4, 20, 20}, R2{22, 2, 38, 28};
         FillRect(Dc, &R1, B); FrameRect(Dc, &R2, B);
         DeleteObject(B);
       }},
      {"xor pen",
       [](TCanvas* C) {
         // The line at y = 10 lies inside the red area, so white xor red shows as cyan; on
         // untouched white it would turn black.
         C->Brush()->SetColor(clRed); C->FillRect(Rect(0, 0, 40, 15));
         C->Pen()->SetMode(pmXor); C->Pen()->SetColor(clWhite); C->MoveTo(0, 10); C->LineTo(40, 10);
       },
       [](HDC Dc) {
         HBRUSH B = CreateSolidBrush(RGB(255, 0, 0));
         TRect R{0, 0, 40, 15};
         FillRect(Dc, &R, B); DeleteObject(B);
         HPEN P = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
         HGDIOBJ O = SelectObject(Dc, P);
         // The mode stays set on the DC, which does no harm as it is the last step and each case
         // has its own bitmap.
         SetROP2(Dc, R2_XORPEN); MoveToEx(Dc, 0, 10, nullptr); LineTo(Dc, 40, 10);
         SelectObject(Dc, O); DeleteObject(P);
       }},
      {"hatched brush over transparent background",
       [](TCanvas* C) { C->Brush()->SetStyle(bsCross); C->Brush()->SetColor(clNavy); C->Rectangle(0, 0, 40, 30); },
       [](HDC Dc) {
         HBRUSH B = CreateHatchBrush(HS_CROSS, RGB(0, 0, 128));
         HGDIOBJ O = SelectObject(Dc, B);
         // In opaque mode GDI also paints the gaps between the hatch lines, in the background
         // colour. The outline comes from the black pen already in the DC.
         SetBkMode(Dc, TRANSPARENT);
         Rectangle(Dc, 0, 0, 40, 30);
         SelectObject(Dc, O); DeleteObject(B);
       }},
      {"text",
       [](TCanvas* C) { C->Font()->SetName("Arial"); C->Font()->SetSize(12); C->Font()->SetColor(clRed); C->TextOut(2, 3, "Hg"); },
       [](HDC Dc) {
         // -16 is what 12 points come to at 96 dpi, the canvas font's resolution.
         LOGFONTA Lf; Lf.lfHeight = -16; Lf.lfWeight = FW_NORMAL; std::strcpy(Lf.lfFaceName, "Arial");
         Lf.lfCharSet = DEFAULT_CHARSET;
         HFONT F = CreateFontIndirectA(&Lf);
         HGDIOBJ O = SelectObject(Dc, F);
         SetTextColor(Dc, RGB(255, 0, 0));
         TextOutA(Dc, 2, 3, "Hg", 2);
         SelectObject(Dc, O); DeleteObject(F);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // New twins for each case, so that pen, brush and mode changes cannot leak from one case to
    // the next.
    auto A = WhiteBitmap(40, 30), B = WhiteBitmap(40, 30);
    C.ViaCanvas(A->Canvas());
    C.ViaGdi(B->Canvas()->GetHandle());
    EXPECT_EQ(DiffPixels(*A, *B), 0);
    // Two blank bitmaps would also be equal, so at least one pixel must have left white.
    EXPECT_GT(40 * 30 - CountColor(*A, clWhite), 0) << "the case drew nothing";
  }
}

TEST(TCanvas, ChangedToolIsReselectedOnNextUse) {
  auto B = WhiteBitmap(10, 3);
  TCanvas* C = B->Canvas();
  C->Pen()->SetColor(clRed);
  C->MoveTo(0, 0);
  C->LineTo(10, 0);
  // The first line has already selected the red pen. The change has to invalidate that selection,
  // or the second line would come out red as well.
  C->Pen()->SetColor(clBlue);
  C->MoveTo(0, 2);
  C->LineTo(10, 2);
  EXPECT_EQ(C->GetPixel(5, 0), clRed);
  EXPECT_EQ(C->GetPixel(5, 2), clBlue);
  // Changing a tool drops only that tool's selection.
  C->Brush()->SetColor(clGreen);
  // The brush is only marked as out of date here and is selected again when next needed. The pen
  // was selected by the last LineTo and stays valid.
  EXPECT_FALSE(C->State().Contains(csBrushValid));
  EXPECT_TRUE(C->State().Contains(csPenValid));
}

// Code that draws straight on the handle (DrawText, Polygon by hand) must
// get the tools the canvas was last given, not the stock ones a change left
// selected: a greyed day drawn after a black one stayed black and in the
// system font.
TEST(TCanvas, TheHandleCarriesTheToolsChangedSinceTheLastDrawing) {
  auto B = WhiteBitmap(10, 3);
  TCanvas* C = B->Canvas();
  C->Font()->SetName("Arial");
  C->Font()->SetColor(clBlack);
  C->Pen()->SetColor(clRed);
  // Makes the canvas select its tools once, so that the changes below leave the DC out of date.
  C->TextOut(0, 0, "a");
  C->Font()->SetColor(clGray);
  C->Font()->SetSize(20);
  C->Pen()->SetColor(clBlue);
  C->Brush()->SetColor(clGreen);
  // Taking the handle has to bring the tools up to date, because GDI calls made on it later bypass
  // the canvas.
  HDC Dc = C->GetHandle();
  // Text colour is a setting of the DC and not part of the font, so a matching font handle would
  // not prove it.
  EXPECT_EQ(GetTextColor(Dc), ColorToRGB(clGray));
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_FONT), C->Font()->GetHandle());
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_PEN), C->Pen()->GetHandle());
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_BRUSH), C->Brush()->GetHandle());
}

TEST(TCanvas, TextOutMovesThePenPastTheText) {
  auto B = WhiteBitmap(100, 30);
  TCanvas* C = B->Canvas();
  C->TextOut(5, 7, "Width");
  // Only x advances, by the measured width; y stays at the top of the text.
  EXPECT_EQ(C->GetPenPos(), Point(5 + C->TextWidth("Width"), 7));
  const TSize Ext = C->TextExtent("Width");
  EXPECT_GT(Ext.cx, 0);
  EXPECT_EQ(C->TextHeight("Width"), Ext.cy);
}

TEST(TCanvas, TextRectClipsAndFillsWithTheBrush) {
  auto B = WhiteBitmap(80, 30);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clYellow);
  C->Font()->SetColor(clBlack);
  // Right and bottom are exclusive: (29, 24) is the last pixel inside and (30, 25) is already
  // outside.
  const TRect R{10, 5, 30, 25};
  // Eight W are meant to run well past the 18 pixels left between x = 12 and the right edge.
  C->TextRect(R, 12, 6, "WWWWWWWW");
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 80; ++X) {
      if (!R.Contains({X, Y})) {
        ASSERT_EQ(C->GetPixel(X, Y), clWhite) << X << "," << Y;
      }
    }
  EXPECT_EQ(C->GetPixel(10, 24), clYellow);  // opaque fill reaches the corner
  // What is neither white nor yellow must be text, so clipping has not swallowed it all.
  EXPECT_GT(80 * 30 - CountColor(*B, clWhite) - CountColor(*B, clYellow), 0);

  // A clear brush leaves the background.
  auto T = WhiteBitmap(80, 30);
  T->Canvas()->Brush()->SetStyle(bsClear);
  T->Canvas()->TextRect(R, 12, 6, "W");
  EXPECT_EQ(CountColor(*T, clYellow), 0);
  // (29, 24) lies inside R, so with an opaque brush it would have been filled.
  EXPECT_EQ(T->Canvas()->GetPixel(29, 24), clWhite);
}

TEST(TCanvas, PixelsReadAndWrite) {
  auto B = WhiteBitmap(4, 4);
  // A TColor holds red in its low byte, here 0x56, and blue in 0x12. Three different bytes expose
  // swapped channels, and the check at (2, 1) exposes swapped coordinates.
  B->Canvas()->SetPixel(1, 2, TColor(0x123456));
  EXPECT_EQ(B->Canvas()->GetPixel(1, 2), TColor(0x123456));
  EXPECT_EQ(B->Canvas()->GetPixel(2, 1), clWhite);
  // A system colour is resolved on writing, so the pixel reads back as plain RGB.
  B->Canvas()->SetPixel(0, 0, clBtnFace);
  EXPECT_EQ(B->Canvas()->GetPixel(0, 0), TColor(ColorToRGB(clBtnFace)));
}

TEST(TCanvas, CopyRectStretchesWithTheCopyMode) {
  auto Src = WhiteBitmap(4, 4);
  Src->Canvas()->Brush()->SetColor(clRed);
  // Columns 0 and 1 of 4 are red. Stretched to twice the size they cover columns 0 to 3, so the
  // edge falls between the pixels tested at x = 3 and x = 4.
  Src->Canvas()->FillRect(Rect(0, 0, 2, 4));
  auto Dst = WhiteBitmap(8, 8);
  Dst->Canvas()->CopyRect(Rect(0, 0, 8, 8), Src->Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(Dst->Canvas()->GetPixel(3, 7), clRed);
  EXPECT_EQ(Dst->Canvas()->GetPixel(4, 0), clWhite);
  // Inverting copy: white source turns black, red turns cyan.
  Dst->Canvas()->CopyMode = cmNotSrcCopy;
  Dst->Canvas()->CopyRect(Rect(0, 0, 4, 4), Src->Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(Dst->Canvas()->GetPixel(0, 0), clAqua);
  EXPECT_EQ(Dst->Canvas()->GetPixel(3, 0), clBlack);
}

TEST(TCanvas, ClipRectIsTheDrawableArea) {
  auto B = WhiteBitmap(20, 10);
  EXPECT_EQ(B->Canvas()->ClipRect(), Rect(0, 0, 20, 10));
  // The clip is narrowed on the DC behind the canvas's back: ClipRect has to ask the DC and not
  // remember the bitmap's size.
  IntersectClipRect(B->Canvas()->GetHandle(), 2, 3, 8, 9);
  EXPECT_EQ(B->Canvas()->ClipRect(), Rect(2, 3, 8, 9));
}

TEST(TCanvas, WithoutADeviceContextDrawingRaises) {
  // A bare TCanvas has no DC until SetHandle gives it one. Measuring text needs a DC just as
  // drawing does, so both must raise.
  TCanvas C;
  EXPECT_FALSE(C.HandleAllocated());
  EXPECT_THROW(C.Rectangle(0, 0, 1, 1), EInvalidOperation);
  EXPECT_THROW(C.TextWidth("x"), EInvalidOperation);
}

TEST(TCanvas, ChangeEventsBracketEachDrawing) {
  auto B = WhiteBitmap(5, 5);
  TChangeCounter Changing, Changed;
  B->Canvas()->OnChanging = TNotifyEvent(&Changing, &TChangeCounter::Changed);
  B->Canvas()->OnChange = TNotifyEvent(&Changed, &TChangeCounter::Changed);
  // One drawing call raises one event of each kind. The two counts show that the events pair up,
  // not which came first.
  B->Canvas()->FillRect(Rect(0, 0, 2, 2));
  B->Canvas()->LineTo(3, 3);
  B->Canvas()->MoveTo(0, 0);  // moving draws nothing
  EXPECT_EQ(Changing.Count, 2);
  EXPECT_EQ(Changed.Count, 2);
}

TEST(TCanvas, ExternalHandleIsLeftWithStockToolsAndNothingLeaks) {
  HDC Dc = CreateCompatibleDC(nullptr);
  HBITMAP Bm = CreateBitmap(10, 10, 1, 32, nullptr);
  SelectObject(Dc, Bm);
  // The canvas lives only inside the lambda, so its destruction is part of what the counts and the
  // stock tool checks below cover.
  auto Draw = [Dc] {
    TCanvas C;
    C.SetHandle(Dc);
    C.Font()->SetName("Arial");
    C.Pen()->SetColor(clRed);
    C.Brush()->SetColor(clBlue);
    C.Rectangle(0, 0, 5, 5);
    C.TextOut(0, 0, "a");
    EXPECT_EQ(GetCurrentObject(Dc, OBJ_PEN), C.Pen()->GetHandle());
  };
  Draw();  // the layer makes its stock objects on first use
  // Counted after one complete run, so that objects made once and kept are not taken for leaks.
  const std::size_t Before = GdiObjectCount();
  Draw();
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  // The canvas leaves the hollow brush behind, not the white one that a new DC starts with.
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_BRUSH), GetStockObject(HOLLOW_BRUSH));
  EXPECT_EQ(GdiObjectCount(), Before);
  // The DC survived both canvases and is still the test's to delete. It goes first because a
  // bitmap cannot be deleted while it is selected.
  DeleteDC(Dc);
  DeleteObject(Bm);
}
