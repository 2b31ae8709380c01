// RichFormatRange.cpp — EM_FORMATRANGE and the drawing of a laid-out page.
#include "platform/richedit/RichFormatRange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/gdi/Dib.h"
#include "platform/gdi/DibBitmaps.h"
#include "platform/gdi/DibToFit.h"
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/PictureMark.h"
#include "platform/gdi/PngCodec.h"
#include "platform/richedit/RichBidi.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Utf16.h"

namespace {

int DpiOf(HDC Dc, int Index) {
  const int V = Dc ? GetDeviceCaps(Dc, Index) : 0;
  return V > 0 ? V : 96;
}

bool IsSpace(char16_t C) { return C == u' ' || C == 0x3000; }

// Target pixels of the layout -> logical units of the drawing DC.
struct TMapping {
  double OriginX = 0, OriginY = 0;   // the text rectangle's corner, twips
  double TwipsPerPxX = 15, TwipsPerPxY = 15;
  double Kx = 1, Ky = 1;             // logical units per twip, signed
  double X(double Px) const { return (OriginX + Px * TwipsPerPxX) * Kx; }
  double Y(double Px) const { return (OriginY + Px * TwipsPerPxY) * Ky; }
  int LX(double Px) const { return int(std::lround(X(Px))); }
  int LY(double Px) const { return int(std::lround(Y(Px))); }
  int LXTwips(double T) const { return int(std::lround(T * Kx)); }
  int LYTwips(double T) const { return int(std::lround(T * Ky)); }
};

TMapping MappingFor(HDC Dc, const TRichLayout& Layout, const TRect& Rect) {
  TMapping M;
  M.OriginX = Rect.Left;
  M.OriginY = Rect.Top;
  M.TwipsPerPxX = 1440.0 / Layout.Params().DpiX;
  M.TwipsPerPxY = 1440.0 / Layout.Params().DpiY;
  // Device pixels per logical unit, with sign (y grows upwards in the
  // metric map modes).
  TPoint P[2] = {{0, 0}, {1000, 1000}};
  double Sx = 1, Sy = 1;
  if (LPtoDP(Dc, P, 2)) {
    Sx = (P[1].X - P[0].X) / 1000.0;
    Sy = (P[1].Y - P[0].Y) / 1000.0;
  }
  if (Sx == 0) Sx = 1;
  if (Sy == 0) Sy = 1;
  M.Kx = DpiOf(Dc, LOGPIXELSX) / 1440.0 / Sx;
  M.Ky = DpiOf(Dc, LOGPIXELSY) / 1440.0 / Sy;
  return M;
}

TRect Normalized(int L, int T, int R, int B) {
  return {std::min(L, R), std::min(T, B), std::max(L, R), std::max(T, B)};
}

// The most pixels a picture is decoded to, whatever its box and page
// (2^24: 48 MiB at 24 bits, a page at about 600 dpi).
constexpr double MaxPicturePixels = double(1 << 24);
// A metafile is played later at a resolution it does not know (a PDF is
// zoomed and printed): the pictures it records keep the pixels a printed
// page has, or their own when fewer.
constexpr int MetafilePictureDpi = 300;

// What a page's JPEG pictures may hold of themselves whole while each is
// decoded (one at a time): a progressive or multi-scan JPEG keeps all its
// coefficients at its own size, however small its box, and its decoding
// time goes with them. A few bytes can claim 8192 x 8192 pixels at 200 to
// 400 MB and seconds each; a page pays at most what one picture may use
// (a 108-megapixel progressive photo, about 330 MB, still fits), and the
// pictures past it are left empty and named, so that a document costs
// what its pages show.
constexpr Int64 PageJpegBufferedBytes = MaxJpegWorkingBytes;
// What a page's JPEG pictures' scans may read together: each scan is a
// pass over every block of its picture, so a file of hundreds of scans
// over a large claim costs seconds however small its box. Two pictures at
// the most one may read; those past it are left empty and named before
// anything of them is decoded.
constexpr Int64 PageJpegScanBlocks = 2 * MaxJpegScanBlocks;

// What a page's JPEG pictures have left of the two budgets above.
struct TJpegPageBudget {
  Int64 BufferedLeft = PageJpegBufferedBytes;
  Int64 ScanBlocksLeft = PageJpegScanBlocks;
  // Takes a picture's share of both, or raises naming what it would cost
  // (the picture is then left out, the budgets untouched).
  void Charge(const std::vector<Byte>& Jpeg) {
    const Int64 Buffered = JpegBufferedBytes(Jpeg);
    if (Buffered > BufferedLeft)
      throw EInvalidGraphic(JpegNeedsText(Buffered) + ", more than its page's pictures have left (" +
                            std::to_string(BufferedLeft >> 20) + " MiB)");
    const Int64 ScanBlocks = JpegScanBlocks(Jpeg);
    // Past what one picture may read, the decoder refuses it at once.
    if (ScanBlocks > MaxJpegScanBlocks) return;
    if (ScanBlocks > ScanBlocksLeft)
      throw EInvalidGraphic(JpegScanBlocksText(ScanBlocks) + ", more than its page's pictures have left (" +
                            std::to_string(ScanBlocksLeft) + ")");
    BufferedLeft -= Buffered;
    ScanBlocksLeft -= ScanBlocks;
  }
};

// A raster picture's pixels: a JPEG or a bitmap decoded to at most Fit
// (the output's pixels for its box; a few bytes of run-length bitmap can
// claim a million pixels a row), a JPEG charged to its page's Budget; a
// PNG at its own size, which its data holds in full.
TDib RasterPixels(const TRichPicture& Pic, TSize Fit, TJpegPageBudget& Budget) {
  switch (Pic.Kind) {
    case TRichPictureKind::Dib: return DibFromPackedToFit(Pic.Data.data(), Pic.Data.size(), Fit.cx, Fit.cy);
    case TRichPictureKind::Jpeg:
      Budget.Charge(Pic.Data);
      return JpegDecompressToFit(Pic.Data, Fit.cx, Fit.cy);
    case TRichPictureKind::Png: return ReadPng(Pic.Data.data(), Pic.Data.size(), TPngAlpha::OverWhite);
    case TRichPictureKind::Emf: break;
  }
  return {};
}

class TRenderer {
public:
  TRenderer(HDC Dc, TRichLayout& Layout, const TRichPage& Page, const TRect& Rect,
            std::vector<TRichUndrawnPicture>* Undrawn)
      : FDc(Dc), FLayout(Layout), FDoc(Layout.Document()), FPage(Page), FRect(Rect),
        FMap(MappingFor(Dc, Layout, Rect)), FUndrawn(Undrawn) {}

  ~TRenderer() {
    for (auto& [Index, F] : FFonts) DeleteObject(F.Handle);
  }

  void Run() {
    const int Saved = SaveDC(FDc);
    SetBkMode(FDc, TRANSPARENT);
    SetTextAlign(FDc, TA_TOP | TA_LEFT);
    for (const TRichPagePiece& Piece : FPage.Pieces) {
      int Clip = 0;
      if (Piece.Oversize) {
        // A line or row taller than the rectangle: drawn, but kept inside it.
        Clip = SaveDC(FDc);
        FSelected = -1;
        const TRect R = Normalized(FMap.LXTwips(FRect.Left), FMap.LYTwips(FRect.Top),
                                   FMap.LXTwips(FRect.Right), FMap.LYTwips(FRect.Bottom));
        IntersectClipRect(FDc, R.Left, R.Top, R.Right, R.Bottom);
      }
      FOversize = Piece.Oversize;
      FLimit = Piece.Row && Piece.ByTop ? std::numeric_limits<Integer>::max() : FPage.CpLimit;
      if (Piece.Para) DrawLines(*Piece.Para, Piece.FirstLine, Piece.LastLine, Piece.Top - Piece.LineOffset);
      if (Piece.Row) DrawRow(Piece);
      if (Clip) {
        RestoreDC(FDc, Clip);
        FSelected = -1;
      }
    }
    RestoreDC(FDc, Saved);
  }

private:
  struct TDcFont {
    HFONT Handle = nullptr;
    int Ascent = 0;   // logical units
  };

  const TRichCharFormat& FormatOf(Integer Index) const {
    const auto& Formats = FDoc.CharFormats();
    if (Index >= 0 && std::size_t(Index) < Formats.size()) return Formats[std::size_t(Index)];
    static const TRichCharFormat Default;
    return Default;
  }
  Integer SafeFormat(Integer Index) const {
    return Index >= 0 && std::size_t(Index) < FDoc.CharFormats().size() ? Index : 0;
  }

  // The drawing DC's font of a format, turned by Escapement (tenths of a
  // degree: 0, 900 or 2700).
  const TDcFont& Select(Integer Format, int Escapement = 0) {
    Format = SafeFormat(Format);
    const Integer Key = Format * 4 + Escapement / 900;
    auto It = FFonts.find(Key);
    if (It == FFonts.end()) {
      const TRichCharFormat& F = FormatOf(Format);
      const double Twips = TRichMeasureFonts::EffectiveHalfPoints(F) * 10.0;
      const int Height = std::max(1, int(std::lround(std::abs(Twips * FMap.Ky))));
      LOGFONTW Lf = TRichMeasureFonts::FontFor(F, FLayout.Params().DefaultFace, Height);
      Lf.lfEscapement = Lf.lfOrientation = Escapement;
      TDcFont D;
      D.Handle = CreateFontIndirectW(&Lf);
      It = FFonts.emplace(Key, D).first;
      SelectObject(FDc, D.Handle);
      FSelected = Key;
      TEXTMETRICW Tm;
      if (GetTextMetricsW(FDc, &Tm)) It->second.Ascent = Tm.tmAscent;
    }
    if (FSelected != Key) {
      SelectObject(FDc, It->second.Handle);
      FSelected = Key;
    }
    return It->second;
  }

  void Fill(const TRect& R, COLORREF Color) {
    HBRUSH B = CreateSolidBrush(Color);
    FillRect(FDc, &R, B);
    DeleteObject(B);
  }
  TRect PxRect(double L, double T, double R, double B) const {
    return Normalized(FMap.LX(L), FMap.LY(T), FMap.LX(R), FMap.LY(B));
  }

  // A row, or the slice of it that a page holds: the lines whose tops lie
  // in [RowFrom, RowTo), and the frames kept to the slice's room. A row of
  // exact height is cut at its bottom too: a line that starts in it but
  // passes it would lie over what follows. Its text is cut by the text
  // calls themselves (ETO_CLIPPED), which a metafile's reader keeps with
  // each piece of text, where a clip region may reach pictures only.
  void DrawRow(const TRichPagePiece& Piece) {
    const TRichRowLayout& Row = *Piece.Row;
    const bool Slice = Piece.RowFrom > 0 || Piece.RowTo < Row.Height;
    int Clip = 0;
    const double Wide = 1440.0 * 100;
    const TRect Room = Normalized(FMap.LXTwips(FRect.Left - Wide), FMap.LY(Piece.Top),
                                  FMap.LXTwips(FRect.Right + Wide), FMap.LY(Piece.Top + Piece.Height));
    if ((Slice || Row.Exact) && !Piece.Oversize) {
      Clip = SaveDC(FDc);
      FSelected = -1;
      IntersectClipRect(FDc, Room.Left, Room.Top, Room.Right, Room.Bottom);
    }
    // Row coordinates below which an exact row's lines are cut.
    const int CutBelow =
        Row.Exact && !Piece.Oversize ? Piece.RowFrom + Piece.Height : std::numeric_limits<int>::max();
    const int Top = Piece.Top - Piece.RowFrom;
    auto Within = [&](int LineTop) { return LineTop >= Piece.RowFrom && LineTop < Piece.RowTo; };
    const auto [FromCell, ToCell] = Row.CellsAcross(Piece.RowFrom, Piece.RowTo);
    for (std::size_t C = FromCell; C < ToCell; ++C) {
      const TRichCellLayout& Cell = Row.Cells[C];
      if (Cell.Bottom <= Piece.RowFrom || Cell.Top >= Piece.RowTo) continue;
      if (Cell.Flow != TRichTextFlow::Horizontal) {
        // A turned cell goes on the page where its band starts.
        if (Cell.Top < Piece.RowFrom) continue;
        if (Cell.HasShading) Fill(PxRect(Cell.Left, Top + Cell.Top, Cell.Right, Top + Cell.Bottom), Cell.Shading);
        DrawBorders(Cell.Borders, Cell.Left, Top + Cell.Top, Cell.Right, Top + Cell.Bottom);
        DrawTurned(Cell, Top);
        continue;
      }
      if (Cell.HasShading) Fill(PxRect(Cell.Left, Top + Cell.Top, Cell.Right, Top + Cell.Bottom), Cell.Shading);
      DrawBorders(Cell.Borders, Cell.Left, Top + Cell.Top, Cell.Right, Top + Cell.Bottom);
      for (const TRichCellFrame& F : Cell.NestedCells) DrawNestedFrame(F, Slice ? &Piece : nullptr, Top);
      const auto [FromPara, ToPara] = Cell.ParagraphsAcross(Piece.RowFrom, Piece.RowTo);
      for (std::size_t K = FromPara; K < ToPara; ++K) {
        const TRichParaLayout& P = Cell.Paragraphs[K];
        const std::size_t First = std::size_t(RichFirstLineFrom(P.Lines, Piece.RowFrom) - P.Lines.begin());
        std::size_t Last = First;
        while (Last < P.Lines.size() && Within(P.Lines[Last].Top)) ++Last;
        // The lines that pass the cut come last.
        std::size_t Whole = First;
        while (Whole < Last && P.Lines[Whole].Top + P.Lines[Whole].Height <= CutBelow) ++Whole;
        if (First < Whole) DrawLines(P, First, Whole, Top);
        if (Whole < Last) {
          FTextClip = Room;
          DrawLines(P, Whole, Last, Top);
          FTextClip.reset();
        }
      }
    }
    if (Clip) {
      RestoreDC(FDc, Clip);
      FSelected = -1;
    }
  }

  // A nested cell's frame, on a page that holds a Slice of its row only as
  // far as the slice's lines reach: a nested row below the cut waits for
  // the next page, and one the cut passes through ends there, open, and
  // goes on open at the next page's top. The row's clip cannot do this:
  // the cut lies above the page's end, and a metafile's reader does not
  // keep the clip for fills.
  void DrawNestedFrame(const TRichCellFrame& F, const TRichPagePiece* Slice, int Top) {
    int From = F.Top, To = F.Bottom;
    TRichBorders Borders = F.Borders;
    if (Slice) {
      if (To <= Slice->RowFrom || From >= Slice->RowTo) return;
      if (From < Slice->RowFrom) {
        From = Slice->RowFrom;
        Borders.Top = {};
      }
      if (To > Slice->RowTo) {
        To = Slice->RowTo;
        Borders.Bottom = {};
      }
    }
    if (F.HasShading) Fill(PxRect(F.Left, Top + From, F.Right, Top + To), F.Shading);
    DrawBorders(Borders, F.Left, Top + From, F.Right, Top + To);
  }

  void DrawBorders(const TRichBorders& B, int L, int T, int R, int Bottom) {
    auto Side = [&](const TRichBorder& S, double X0, double Y0, double X1, double Y1) {
      if (S.Width <= 0) return;
      const COLORREF C = S.AutoColor ? GetSysColor(COLOR_WINDOWTEXT) : S.Color;
      // A border is a thin filled rectangle: its width in twips, at least
      // one logical unit.
      const double Wx = std::max(1.0 / std::abs(FMap.Kx), double(S.Width)) / FMap.TwipsPerPxX;
      const double Wy = std::max(1.0 / std::abs(FMap.Ky), double(S.Width)) / FMap.TwipsPerPxY;
      Fill(PxRect(X0, Y0, X1 == X0 ? X0 + Wx : X1, Y1 == Y0 ? Y0 + Wy : Y1), C);
    };
    Side(B.Top, L, T, R, T);
    Side(B.Left, L, T, L, Bottom);
    Side(B.Bottom, L, Bottom, R, Bottom);
    Side(B.Right, R, T, R, Bottom);
  }

  void DrawLines(const TRichParaLayout& P, std::size_t First, std::size_t Last, int Top) {
    const TRichParagraph& Para = FDoc.Paragraphs()[std::size_t(P.Paragraph)];
    Last = std::min(Last, P.Lines.size());
    const TRichParaFormat& PF = *Para.Format;
    if ((PF.HasShading || PF.Borders.Left.Width > 0 || PF.Borders.Top.Width > 0 || PF.Borders.Right.Width > 0 ||
         PF.Borders.Bottom.Width > 0) &&
        First < Last) {
      // Shading and borders frame the paragraph's lines on this page,
      // between its indents.
      // A right-to-left paragraph's indents count from the other edge.
      const int Start = std::max(0, FLayout.TwipsToPxX(PF.LeftIndent + std::min<Integer>(PF.FirstIndent, 0)));
      const int End = std::max(0, FLayout.TwipsToPxX(PF.RightIndent));
      const int L = P.Left + (PF.RightToLeft ? End : Start);
      const int R = P.Left + P.Width - (PF.RightToLeft ? Start : End);
      const int T = Top + P.Lines[First].Top;
      const int B = Top + P.Lines[Last - 1].Top + P.Lines[Last - 1].Height;
      if (PF.HasShading) Fill(PxRect(L, T, R, B), PF.Shading);
      TRichBorders Borders = PF.Borders;
      if (First > 0) Borders.Top = {};          // the paragraph began on an earlier page
      if (Last < P.Lines.size()) Borders.Bottom = {};
      DrawBorders(Borders, L, T, R, B);
    }
    for (std::size_t K = First; K < Last; ++K) {
      const TRichLine& Line = P.Lines[K];
      if (Para.FirstCp + Line.Start >= FLimit) return;
      // Bar tabs are rules through every line, one pixel of the target wide.
      for (const TRichTabStop& T : PF.Tabs)
        if (T.Kind == TRichTabKind::Bar) {
          const int Stop = FLayout.TwipsToPxX(T.Position);
          const int X = P.Left + (PF.RightToLeft ? P.Width - Stop - 1 : Stop);
          Fill(PxRect(X, Top + Line.Top, X + 1, Top + Line.Top + Line.Height), GetSysColor(COLOR_WINDOWTEXT));
        }
      // A line taller than the page (an exact line height beyond it, or a
      // picture taller than the room) keeps its text on the page: the text
      // moves up into the room above it, beside the pictures, as far as it
      // must to end on the page; the pictures move up only into the room
      // above them, and what of them passes the page's end is clipped.
      int Lift = 0, PictureLift = 0;
      if (FOversize && Top + Line.Top + Line.Height > FPage.Avail) {
        const int Over = Top + Line.Top + Line.Baseline + Line.Descent - FPage.Avail;
        Lift = std::clamp(Over, 0, std::max(0, Line.Baseline - Line.TextAscent));
        PictureLift = std::clamp(Over, 0, std::max(0, Line.Baseline - Line.Ascent));
      }
      if (K == 0 && !P.Marker.empty())
        DrawText(P.Marker, P.MarkerFormat, P.Left + P.MarkerX, Top + Line.Top + Line.Baseline - Lift, {},
                 PF.RightToLeft);
      DrawLine(Para, P.Left, Top + Line.Top - Lift, Line, Lift - PictureLift);
    }
  }

  // PictureDrop: how much lower than the text the line's pictures stand.
  void DrawLine(const TRichParagraph& Para, int Left, int Top, const TRichLine& Line, int PictureDrop) {
    const int Baseline = Top + Line.Baseline;
    const bool ParaRtl = Para.Format && Para.Format->RightToLeft;
    int Space = 0;   // justified spaces met so far on the line
    for (std::size_t K = 0; K < Line.Items.size(); ++K) {
      const TRichLineItem& It = Line.Items[K];
      const Integer Cp = Para.FirstCp + It.Start;
      if (Cp >= FLimit) break;
      const TRichCharFormat& F = FormatOf(It.Format);
      if (F.HasBackground && It.Width > 0)
        Fill(PxRect(Left + It.X, Top, Left + It.X + It.Width, Top + Line.Height), F.Background);
      if (It.Kind == TRichLineItem::TKind::Picture) {
        DrawPicture(It, Left + It.X, Baseline + PictureDrop);
        continue;
      }
      if (It.Kind != TRichLineItem::TKind::Text) continue;
      TJustify J;
      J.Extra = Line.JustifyExtra;
      J.Spaces = Line.JustifySpaces;
      J.Before = Space;
      if (const std::size_t End = OneStringEnd(Para, Line, K, ParaRtl); End > K + 1) {
        // Pieces of one format that the text layer orders by itself: one
        // call, so that the line reaches a recording target as one text.
        const TRichLineItem& Last = Line.Items[End - 1];
        int X = It.X;
        std::vector<int> Units;
        for (std::size_t M = K; M < End; ++M) {
          const TRichLineItem& Piece = Line.Items[M];
          if (M > K && F.HasBackground && Piece.Width > 0)
            Fill(PxRect(Left + Piece.X, Top, Left + Piece.X + Piece.Width, Top + Line.Height), F.Background);
          X = std::min(X, Piece.X);
          const std::vector<int> A =
              UnitAdvances(Para.Text.substr(std::size_t(Piece.Start), std::size_t(Piece.Length)), Piece.Format);
          Units.insert(Units.end(), A.begin(), A.end());
          J.Mine += Piece.Spaces;
        }
        DrawText(Para.Text.substr(std::size_t(It.Start), std::size_t(Last.Start + Last.Length - It.Start)),
                 It.Format, Left + X, Baseline, J, ParaRtl, &Units);
        Space += J.Mine;
        K = End - 1;
        continue;
      }
      const Integer Count = std::min<Integer>(It.Length, FLimit - Cp);
      J.Mine = It.Spaces;
      DrawText(Para.Text.substr(std::size_t(It.Start), std::size_t(Count)), It.Format, Left + It.X, Baseline, J,
               It.RightToLeft());
      Space += It.Spaces;
    }
  }

  // The layout splits a line at every change of direction; a single call
  // orders one string the same way when the pieces share a format, follow
  // one another in the text, stand side by side, and the string's own
  // levels (in the paragraph's direction) are the layout's. The end of such
  // a stretch from item K, or K + 1 when there is none.
  std::size_t OneStringEnd(const TRichParagraph& Para, const TRichLine& Line, std::size_t K, bool ParaRtl) {
    const TRichLineItem& First = Line.Items[K];
    std::size_t End = K + 1;
    int From = First.X, To = First.X + First.Width, Width = First.Width;
    while (End < Line.Items.size()) {
      const TRichLineItem& Next = Line.Items[End];
      const TRichLineItem& Prev = Line.Items[End - 1];
      if (Next.Kind != TRichLineItem::TKind::Text || Next.Format != First.Format ||
          Next.Start != Prev.Start + Prev.Length || Para.FirstCp + Next.Start + Next.Length > FLimit)
        break;
      From = std::min(From, Next.X);
      To = std::max(To, Next.X + Next.Width);
      Width += Next.Width;
      ++End;
    }
    if (End == K + 1 || Para.FirstCp + First.Start + First.Length > FLimit) return K + 1;
    if (To - From != Width) return K + 1;   // another piece stands between them
    const TRichLineItem& Last = Line.Items[End - 1];
    const std::u16string Text =
        Para.Text.substr(std::size_t(First.Start), std::size_t(Last.Start + Last.Length - First.Start));
    const std::vector<Byte> Levels = RichBidiLevels(Text, ParaRtl);
    std::size_t U = 0;
    for (std::size_t M = K; M < End; ++M)
      for (Integer I = 0; I < Line.Items[M].Length; ++I, ++U)
        if (Levels[U] != Line.Items[M].Level) return K + 1;
    return End;
  }

  // A turned cell: upwards, lines from the left (the text's start at the
  // band's bottom), or downwards, lines from the right (start at its top),
  // the line length centred in the band.
  void DrawTurned(const TRichCellLayout& Cell, int RowTop) {
    const bool Up = Cell.Flow == TRichTextFlow::BottomToTop;
    const int Inset = std::max(0, (Cell.Bottom - Cell.Top - Cell.Along) / 2);
    const double Start = Up ? RowTop + Cell.Bottom - Inset : RowTop + Cell.Top + Inset;
    const double Across = Up ? Cell.Left + Cell.Gap : Cell.Right - Cell.Gap;
    const double Dir = Up ? -1 : 1;   // along the text, in page y
    const double Side = Up ? 1 : -1;  // across the lines, in page x
    for (const TRichParaLayout& P : Cell.Paragraphs) {
      const TRichParagraph& Para = FDoc.Paragraphs()[std::size_t(P.Paragraph)];
      for (const TRichLine& Line : P.Lines) {
        for (const TRichLineItem& It : Line.Items) {
          const Integer Cp = Para.FirstCp + It.Start;
          if (Cp >= FLimit) return;
          if (It.Kind == TRichLineItem::TKind::Picture) {
            // Its bottom edge on the line's baseline, its left edge where
            // the text along the line would stand, turned as the text is.
            const double From = Start + Dir * It.X, To = Start + Dir * (It.X + It.Width);
            const double Base = Across + Side * (Line.Top + Line.Baseline);
            DrawTurnedPicture(It, Up, Base, From, To);
            continue;
          }
          if (It.Kind != TRichLineItem::TKind::Text) continue;
          const Integer Count = std::min<Integer>(It.Length, FLimit - Cp);
          const std::u16string Text = Para.Text.substr(std::size_t(It.Start), std::size_t(Count));
          const TRichCharFormat& F = FormatOf(It.Format);
          const auto& Measure = FLayout.Fonts().Get(SafeFormat(It.Format), F);
          const TDcFont& Font = Select(It.Format, Up ? 900 : 2700);
          SetTextColor(FDc, F.AutoColor ? GetSysColor(COLOR_WINDOWTEXT) : F.Color);
          std::vector<int> Dx(Text.size());
          double Pos = Start + Dir * It.X;
          int Prev = FMap.LY(Pos);
          const int Y0 = Prev;
          for (std::size_t I = 0; I < Text.size(); ++I) {
            Pos += Dir * (IsLowSurrogate(Text[I]) ? 0 : Measure.Advance(Text[I]));
            const int Next = FMap.LY(Pos);
            Dx[I] = std::abs(Next - Prev);
            Prev = Next;
          }
          const int Baseline = FMap.LX(Across + Side * (Line.Top + Line.Baseline - Measure.Shift));
          const int X = Baseline - int(Side) * Font.Ascent;
          ExtTextOutW(FDc, X, Y0, 0, nullptr, Text.data(), UINT(Text.size()), Dx.data());
        }
      }
    }
  }

  // How a justified line spreads its slack: space number Before + k of the
  // line gets its share, for the first Mine spaces of the text.
  struct TJustify {
    long long Extra = 0, Spaces = 0;
    int Before = 0, Mine = 0;
  };

  // One ExtTextOutW at the layout's positions: the dx array carries the
  // target's advances converted to logical units, rounded at each position
  // so the errors never add up along the line.
  // A right-to-left piece is drawn with a right-to-left reading order, so
  // the text layer runs its characters from the right inside the piece;
  // the dx array stays in the text's own order.
  // Units, when given, are the advances of Text's units in target pixels
  // (UnitAdvances of each piece it joins).
  void DrawText(const std::u16string& Text, Integer Format, int X, int Baseline, const TJustify& J,
                bool RightToLeft = false, const std::vector<int>* Units = nullptr) {
    if (Text.empty()) return;
    const TRichCharFormat& F = FormatOf(Format);
    const auto& Measure = FLayout.Fonts().Get(SafeFormat(Format), F);
    const TDcFont& Font = Select(Format);
    SetTextColor(FDc, F.AutoColor ? GetSysColor(COLOR_WINDOWTEXT) : F.Color);
    const std::vector<int> Advances = Units && Units->size() == Text.size() ? *Units : UnitAdvances(Text, Format);
    std::vector<int> Dx(Text.size());
    double Pos = X;
    int Prev = FMap.LX(Pos);
    const int X0 = Prev;
    int Space = J.Before, Left = J.Mine;
    for (std::size_t I = 0; I < Text.size(); ++I) {
      int Adv = Advances[I];
      if (Left > 0 && J.Spaces > 0 && IsSpace(Text[I])) {
        Adv += int(J.Extra * (Space + 1) / J.Spaces - J.Extra * Space / J.Spaces);
        ++Space;
        --Left;
      }
      Pos += Adv;
      const int Next = FMap.LX(Pos);
      Dx[I] = Next - Prev;
      Prev = Next;
    }
    const double Sign = FMap.Ky < 0 ? -1 : 1;
    const int Y = int(std::lround(FMap.Y(Baseline - Measure.Shift) - Sign * Font.Ascent));
    const UINT Options = (RightToLeft ? ETO_RTLREADING : 0) | (FTextClip ? ETO_CLIPPED : 0);
    ExtTextOutW(FDc, X0, Y, Options, FTextClip ? &*FTextClip : nullptr, Text.data(), UINT(Text.size()), Dx.data());
  }

  // The advances, target pixels, the layout gave a piece's units: text
  // that shapes with its neighbours measures as a string, not each unit
  // alone.
  std::vector<int> UnitAdvances(const std::u16string& Text, Integer Format) {
    const auto& Measure = FLayout.Fonts().Get(SafeFormat(Format), FormatOf(Format));
    if (std::any_of(Text.begin(), Text.end(), RichShapesWithNeighbours)) return Measure.Advances(Text);
    std::vector<int> Out(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) Out[I] = IsLowSurrogate(Text[I]) ? 0 : Measure.Advance(Text[I]);
    return Out;
  }

  // The item's picture, or null when it has none to draw: an unreadable
  // one is named instead.
  const TRichPicture* PictureToDraw(const TRichLineItem& It) {
    if (It.Picture < 0 || std::size_t(It.Picture) >= FDoc.Pictures().size()) return nullptr;
    const TRichPicture& Pic = FDoc.Pictures()[std::size_t(It.Picture)];
    if (Pic.Unreadable.empty()) return &Pic;
    Undrawn(It.Picture, Pic.Unreadable);
    return nullptr;
  }

  void DrawPicture(const TRichLineItem& It, int Left, int Baseline) {
    const TRichPicture* Found = PictureToDraw(It);
    if (!Found) return;
    const TRichPicture& Pic = *Found;
    const TSize S = Pic.DisplaySize();
    const int H = FLayout.TwipsToPxY(S.cy);
    if (It.Width <= 0 || H <= 0 || Pic.Data.empty()) return;
    const int X0 = FMap.LX(Left), Y0 = FMap.LY(Baseline - H);
    const int W = FMap.LX(Left + It.Width) - X0, Hl = FMap.LY(Baseline) - Y0;
    if (Pic.Kind == TRichPictureKind::Emf) {
      // The player maps the picture's frame onto the box; a metafile that
      // does not validate gives no handle and stays empty.
      HENHMETAFILE Mf = SetEnhMetaFileBits(UINT(Pic.Data.size()), Pic.Data.data());
      if (!Mf) return Undrawn(It.Picture, NothingToDraw);
      const TRect Box{X0, Y0, X0 + W, Y0 + Hl};
      const int Saved = SaveDC(FDc);
      // A picture never draws outside its frame, whatever its records say.
      IntersectClipRect(FDc, std::min(Box.Left, Box.Right), std::min(Box.Top, Box.Bottom),
                        std::max(Box.Left, Box.Right), std::max(Box.Top, Box.Bottom));
      // A page recorded for a player is told which picture the records
      // are, so that a bitmap it leaves out of them can be named.
      const bool Recorded = GetObjectType(FDc) == OBJ_ENHMETADC;
      if (Recorded) Mark(It.Picture);
      PlayEnhMetaFile(FDc, Mf, &Box);
      if (Recorded) Mark(-1);
      RestoreDC(FDc, Saved);
      FSelected = -1;
      DeleteEnhMetaFile(Mf);
      return;
    }
    TDib Dib;
    try {
      Dib = RasterPixels(Pic, PixelsFor(W, Hl), FJpegBudget);
    } catch (const Exception& E) {
      return Undrawn(It.Picture, E.Message());  // undecodable picture data: the picture stays empty
    }
    if (Dib.Empty()) return Undrawn(It.Picture, NothingToDraw);
    const std::vector<Byte> Info = DibInfoBytes(Dib);
    StretchDIBits(FDc, X0, Y0, W, Hl, 0, 0, Dib.Width(), Dib.Height(), Dib.Bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(Info.data()), DIB_RGB_COLORS, SRCCOPY);
  }

  // A picture in a turned cell: upwards it is turned a quarter left (its
  // top towards the page's left), downwards a quarter right. Base is the
  // line's baseline across the cell; From and To its ends along the cell
  // (page y, layout pixels). The target cannot be trusted to turn a
  // bitmap or a metafile, so the picture's pixels are turned here and
  // drawn upright onto the turned box.
  void DrawTurnedPicture(const TRichLineItem& It, bool Up, double Base, double From, double To) {
    const TRichPicture* Found = PictureToDraw(It);
    if (!Found) return;
    const TRichPicture& Pic = *Found;
    const int H = FLayout.TwipsToPxY(Pic.DisplaySize().cy);
    if (It.Width <= 0 || H <= 0 || Pic.Data.empty()) return;
    // Upwards the picture's top lies left of the baseline, downwards right.
    const double Top = Up ? Base - H : Base + H;
    const TRect Box = Normalized(FMap.LX(std::min(Base, Top)), FMap.LY(std::min(From, To)),
                                 FMap.LX(std::max(Base, Top)), FMap.LY(std::max(From, To)));
    if (Box.Right <= Box.Left || Box.Bottom <= Box.Top) return;
    // Upright the picture is as wide as the box is tall.
    int W = 0, Hu = 0;
    const TSize Across = PixelsFor(Box.Right - Box.Left, Box.Bottom - Box.Top);
    AnsiString Why = NothingToDraw;
    std::vector<std::uint32_t> Px =
        UprightPixels(Pic, Box.Bottom - Box.Top, Box.Right - Box.Left, TSize(Across.cy, Across.cx), W, Hu, Why,
                      FJpegBudget);
    if (Px.empty()) return Undrawn(It.Picture, Why);
    // Upwards, upright pixel (x, y) lands at column y, row W-1-x of the
    // turned picture; downwards at column Hu-1-y, row x.
    std::vector<std::uint32_t> Turned(Px.size());
    for (int Y = 0; Y < Hu; ++Y)
      for (int X = 0; X < W; ++X) {
        const int Col = Up ? Y : Hu - 1 - Y, Row = Up ? W - 1 - X : X;
        Turned[std::size_t(Row) * Hu + std::size_t(Col)] = Px[std::size_t(Y) * W + std::size_t(X)];
      }
    const TDib Dib = DibFromBgra32(Turned.data(), Hu, W, 32);
    const std::vector<Byte> Info = DibInfoBytes(Dib);
    StretchDIBits(FDc, Box.Left, Box.Top, Box.Right - Box.Left, Box.Bottom - Box.Top, 0, 0, Dib.Width(),
                  Dib.Height(), Dib.Bits.data(), reinterpret_cast<const BITMAPINFO*>(Info.data()), DIB_RGB_COLORS,
                  SRCCOPY);
  }

  // A picture's pixels upright, top row first, as 0xAARRGGBB: raster
  // pictures as RasterPixels gives them for Fit, metafiles played onto a
  // white bitmap of W x H (cut to a size a page can show). Empty when the
  // data does not decode, with the decoder's reason in Why.
  static std::vector<std::uint32_t> UprightPixels(const TRichPicture& Pic, int W, int H, TSize Fit, int& OutW,
                                                  int& OutH, AnsiString& Why, TJpegPageBudget& Budget) {
    try {
      if (Pic.Kind == TRichPictureKind::Emf) {
        OutW = std::clamp(W, 1, 4096);
        OutH = std::clamp(H, 1, 4096);
        HENHMETAFILE Mf = SetEnhMetaFileBits(UINT(Pic.Data.size()), Pic.Data.data());
        if (!Mf) return {};
        HDC Dc = CreateCompatibleDC(nullptr);
        HBITMAP Bm = CreateBitmap(OutW, OutH, 1, 32, nullptr);
        HGDIOBJ Old = SelectObject(Dc, Bm);
        const TRect All{0, 0, OutW, OutH};
        HBRUSH White = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(Dc, &All, White);
        DeleteObject(White);
        IntersectClipRect(Dc, 0, 0, OutW, OutH);
        PlayEnhMetaFile(Dc, Mf, &All);
        DeleteEnhMetaFile(Mf);
        SelectObject(Dc, Old);
        std::vector<std::uint32_t> Px(std::size_t(OutW) * std::size_t(OutH));
        BITMAPINFO Bi{};
        Bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        Bi.bmiHeader.biWidth = OutW;
        Bi.bmiHeader.biHeight = -OutH;
        Bi.bmiHeader.biPlanes = 1;
        Bi.bmiHeader.biBitCount = 32;
        const int Lines = GetDIBits(Dc, Bm, 0, UINT(OutH), Px.data(), &Bi, DIB_RGB_COLORS);
        DeleteObject(Bm);
        DeleteDC(Dc);
        if (Lines != OutH) return {};
        return Px;
      }
      const TDib Dib = RasterPixels(Pic, Fit, Budget);
      if (Dib.Empty()) return {};
      OutW = Dib.Width();
      OutH = Dib.Height();
      return DibToBgra32(Dib);
    } catch (const Exception& E) {
      Why = E.Message();
      return {};  // undecodable picture data: the picture stays empty
    }
  }

  // The output's pixels for a box of W x H logical units (W along x): the
  // drawing DC's, at MetafilePictureDpi at least when it records a
  // metafile. Cut, in proportion, to the pixels of the page's own rectangle
  // and to MaxPicturePixels: a picture far larger than its page costs what
  // a page can show.
  TSize PixelsFor(double W, double H) const {
    const bool Metafile = GetObjectType(FDc) == OBJ_ENHMETADC;
    auto PerTwip = [&](int Index) {
      const int Dpi = DpiOf(FDc, Index);
      return (Metafile ? std::max(Dpi, MetafilePictureDpi) : Dpi) / 1440.0;
    };
    const double Dx = PerTwip(LOGPIXELSX), Dy = PerTwip(LOGPIXELSY);
    double Pw = std::abs(W / FMap.Kx) * Dx, Ph = std::abs(H / FMap.Ky) * Dy;
    const double Page = std::abs(double(FRect.Right) - FRect.Left) * Dx * std::abs(double(FRect.Bottom) - FRect.Top) * Dy;
    const double Most = std::clamp(Page, 1.0, MaxPicturePixels);
    if (Pw * Ph > Most) {
      const double K = std::sqrt(Most / (Pw * Ph));
      Pw *= K;
      Ph *= K;
    }
    auto Side = [](double V) { return Integer(std::clamp(std::ceil(V), 1.0, 65535.0)); };
    return {Side(Pw), Side(Ph)};
  }

  void Mark(Integer Picture) {
    const std::vector<Byte> Data = PictureMarkData(Picture);
    GdiComment(FDc, UINT(Data.size()), Data.data());
  }

  // A picture that stays empty is told to the caller, each once.
  static constexpr const char* NothingToDraw = "it holds nothing that can be drawn";
  void Undrawn(Integer Picture, const AnsiString& Reason) {
    if (FUndrawn && FTold.insert(Picture).second) FUndrawn->push_back({Picture, Reason});
  }

  HDC FDc;
  TRichLayout& FLayout;
  const TRichDocument& FDoc;
  const TRichPage& FPage;
  TRect FRect;
  TMapping FMap;
  std::unordered_map<Integer, TDcFont> FFonts;
  Integer FSelected = -1;
  bool FOversize = false;   // the piece being drawn is taller than the page
  std::optional<TRect> FTextClip;   // logical units; text is cut to it while set
  Integer FLimit = 0;       // characters at or after this are not drawn in the piece being drawn
  std::vector<TRichUndrawnPicture>* FUndrawn;  // where pictures left empty are told; may be null
  TJpegPageBudget FJpegBudget;
  std::unordered_set<Integer> FTold;           // the pictures told there
};

}  // namespace

bool RichShowsAlone(char16_t C) {
  return !(C == u'\r' || C == u'\a' || C == u'\v' || C == u'\f' || C == u'\t' || IsSpace(C));
}

void RichRenderPage(HDC Dc, TRichLayout& Layout, const TRichPage& Page, const TRect& Rect,
                    std::vector<TRichUndrawnPicture>* Undrawn) {
  if (Page.Pieces.empty()) return;
  TRenderer(Dc, Layout, Page, Rect, Undrawn).Run();
}

TRichFormatRange::TRichFormatRange() = default;
TRichFormatRange::~TRichFormatRange() = default;

void TRichFormatRange::Release() {
  FLayout.reset();
  FDoc = nullptr;
  FUndrawn.clear();
}

TRichLayout& TRichFormatRange::LayoutFor(const TRichDocument& Doc, const TRichLayoutParams& Params) {
  if (!FLayout || FDoc != &Doc || !(FLayout->Params() == Params)) {
    FLayout.reset();
    FLayout = std::make_unique<TRichLayout>(Doc, Params);
    FDoc = &Doc;
  }
  return *FLayout;
}

LRESULT TRichFormatRange::Format(const TRichDocument& Doc, const WideString& DefaultFace, bool Render,
                                 FORMATRANGE* Range) {
  if (!Range) {
    Release();
    return 0;
  }
  const HDC Target = Range->hdcTarget ? Range->hdcTarget : Range->hdc;
  TRichLayoutParams Params;
  Params.DpiX = DpiOf(Target, LOGPIXELSX);
  Params.DpiY = DpiOf(Target, LOGPIXELSY);
  Params.WidthTwips = Range->rc.Right - Range->rc.Left;
  Params.DefaultFace = DefaultFace;
  TRichLayout& Layout = LayoutFor(Doc, Params);
  const TRichPage Page = Layout.Paginate(Range->chrg.cpMin, Range->chrg.cpMax, Range->rc.Bottom - Range->rc.Top);
  FUndrawn.clear();
  if (Render && Range->hdc) RichRenderPage(Range->hdc, Layout, Page, Range->rc, &FUndrawn);
  const long long Used = ((long long)Page.Height * 1440 + Params.DpiY - 1) / Params.DpiY;
  Range->rc.Bottom = int(std::min<long long>(Range->rc.Top + Used, std::max(Range->rc.Top, Range->rc.Bottom)));
  return Page.CpEnd;
}
