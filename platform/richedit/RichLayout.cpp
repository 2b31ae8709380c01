// RichLayout.cpp — font measuring, wrapping of paragraphs and rows, and
// pagination. All widths and heights are target device pixels.
#include "platform/richedit/RichLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <tuple>

#include "platform/gdi/DcObject.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/TextShaping.h"
#include "platform/richedit/RichBidi.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

namespace {

constexpr char16_t chTab = u'\t';
constexpr char16_t chLine = u'\v';
constexpr char16_t chPage = u'\f';
constexpr char16_t chPara = u'\r';
constexpr char16_t chCell = u'\a';
constexpr char16_t chObject = u'\uFFFC';
constexpr int DefaultTabTwips = 720;

int MulDivRound(long long A, long long B, long long C) {
  if (C == 0) return 0;
  const long long P = A * B;
  const long long Q = (P >= 0 ? P + C / 2 : P - C / 2) / C;
  return int(std::clamp<long long>(Q, -(1LL << 30), 1LL << 30));
}

// Ideographic and kana text breaks between any two characters.
bool BreaksAnywhere(char32_t C) {
  return (C >= 0x2E80 && C <= 0x9FFF) || (C >= 0xAC00 && C <= 0xD7AF) ||
         (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFF00 && C <= 0xFFEF) || C >= 0x20000;
}

bool IsSpace(char16_t C) { return C == u' ' || C == 0x3000; }


// Where a line ends and why.
enum class TBreak { Wrap, Paragraph, Forced, Page };

// Walks a paragraph's runs forward, reading a run once as the walk enters
// it rather than at every character.
class TRunCursor {
public:
  TRunCursor(const TRichRuns& Runs, std::size_t Index) : FRuns(Runs), FIndex(Index) {
    if (Index < Runs.size()) FRun = Runs[Index];
  }
  // The run that holds Offset, which never goes back.
  const TRichRun& At(Integer Offset) {
    if (Offset < FRun.Start + FRun.Length || FIndex >= FRuns.size()) return FRun;
    while (FIndex + 1 < FRuns.size() && FRuns.StartAt(FIndex + 1) <= Offset) ++FIndex;
    FRun = FRuns[FIndex];
    return FRun;
  }

private:
  const TRichRuns& FRuns;
  std::size_t FIndex;
  TRichRun FRun;   // empty until the walk enters a run
};

// The run that holds Offset (runs cover the text in order).
std::size_t RunAt(const TRichParagraph& P, Integer Offset) {
  std::size_t Lo = 0, Hi = P.Runs.size();   // the first run starting after Offset lies in [Lo, Hi]
  while (Lo < Hi) {
    const std::size_t Mid = Lo + (Hi - Lo) / 2;
    if (Offset < P.Runs.StartAt(Mid)) Hi = Mid;
    else Lo = Mid + 1;
  }
  return Lo == 0 ? 0 : Lo - 1;
}

// Positions after a tab: left tabs jump at once; centre, right and decimal
// tabs pull the text that follows them back against their stop, so the
// tab's width is known only when that text is.
struct TPendingTab {
  bool Active = false;
  TRichTabKind Kind = TRichTabKind::Left;
  int Start = 0;     // where the tab begins
  int Stop = 0;
  int Segment = 0;   // width of the text after the tab so far
  int BeforeDecimal = 0;
  bool DecimalSeen = false;
  int TabWidth() const {
    if (!Active) return 0;
    int Aligned = Segment;
    if (Kind == TRichTabKind::Center) Aligned = Segment / 2;
    else if (Kind == TRichTabKind::Decimal) Aligned = DecimalSeen ? BeforeDecimal : Segment;
    return std::max(0, Stop - Start - Aligned);
  }
  int End() const { return Start + TabWidth() + Segment; }
};

}  // namespace

bool RichShapesWithNeighbours(char16_t C) {
  if (C < 0x0300) return false;
  return C <= 0x036F || (C >= 0x0483 && C <= 0x0489) || (C >= 0x0590 && C <= 0x1CFF) ||
         (C >= 0x1DC0 && C <= 0x1DFF) || (C >= 0x200B && C <= 0x200F) || (C >= 0x202A && C <= 0x202E) ||
         (C >= 0x2066 && C <= 0x2069) || (C >= 0x20D0 && C <= 0x20FF) || (C >= 0xFB1D && C <= 0xFDFF) ||
         (C >= 0xFE20 && C <= 0xFE2F) || (C >= 0xFE70 && C <= 0xFEFF) || IsSurrogate(C);
}

// ---- fonts --------------------------------------------------------------------

TRichMeasureFonts::TRichMeasureFonts(int DpiX, int DpiY, WideString DefaultFace)
    : FDpiX(DpiX > 0 ? DpiX : 96), FDpiY(DpiY > 0 ? DpiY : 96), FDefaultFace(std::move(DefaultFace)) {}

TRichMeasureFonts::~TRichMeasureFonts() {
  // Our fonts out of the DC before they are deleted; FDc deletes the DC.
  if (FDc) SelectObject(FDc.Dc(), GetStockObject(SYSTEM_FONT));
  for (auto& [Key, Entry] : FByMeasure)
    if (Entry.first->Handle) DeleteObject(Entry.first->Handle);
}

int TRichMeasureFonts::EffectiveHalfPoints(const TRichCharFormat& F) {
  const int Size = std::clamp<int>(F.Size, 1, 3276);
  if (F.VerticalPosition != TRichVerticalPosition::Normal) return std::max(1, Size * 2 / 3);
  return Size;
}

int TRichMeasureFonts::ShiftTwips(const TRichCharFormat& F) {
  const int Size = std::clamp<int>(F.Size, 1, 3276);
  int Shift = std::clamp<int>(F.Offset, -3276, 3276) * 10;
  // Superscripts sit a third of the em above the baseline, subscripts a
  // fifth below it.
  if (F.VerticalPosition == TRichVerticalPosition::Superscript) Shift += Size * 10 / 3;
  if (F.VerticalPosition == TRichVerticalPosition::Subscript) Shift -= Size * 10 / 5;
  return Shift;
}

LOGFONTW TRichMeasureFonts::FontFor(const TRichCharFormat& F, const WideString& DefaultFace, int Height) {
  LOGFONTW Lf;
  Lf.lfHeight = -std::max(1, Height);
  Lf.lfWeight = F.Bold ? FW_BOLD : FW_NORMAL;
  Lf.lfItalic = F.Italic;
  Lf.lfUnderline = F.Underline != TRichUnderline::None;
  Lf.lfStrikeOut = F.StrikeOut;
  Lf.lfCharSet = F.Charset;
  Lf.lfPitchAndFamily = F.PitchAndFamily;
  const WideString& Face = F.Face.empty() ? DefaultFace : F.Face;
  const std::size_t N = std::min<std::size_t>(Face.size(), LF_FACESIZE - 1);
  std::copy_n(Face.begin(), N, Lf.lfFaceName);
  Lf.lfFaceName[N] = 0;
  return Lf;
}

std::string TRichMeasureFonts::MeasureKey(const LOGFONTW& Lf, const TFontInstance& Realized, int Shift) {
  // Everything before the face name, byte for byte (the record's fields
  // leave no holes), then the resolution.
  std::string Key(reinterpret_cast<const char*>(&Lf), offsetof(LOGFONTW, lfFaceName));
  const TResolvedFace& Face = Realized.Face();
  const auto File = reinterpret_cast<std::uintptr_t>(Face.File.get());
  Key.append(reinterpret_cast<const char*>(&File), sizeof File);
  Key.append(reinterpret_cast<const char*>(&Shift), sizeof Shift);
  Key += char(int(Face.Kind));
  Key += char((Face.SynthBold ? 1 : 0) | (Face.SynthItalic ? 2 : 0));
  // Symbol faces drawn from one text face differ by their tables.
  Key += char(int(Face.SymbolMap));
  // A face drawn by the built-in procedure has no file to tell it apart.
  if (!Face.File)
    Key.append(reinterpret_cast<const char*>(Face.FaceName.data()), Face.FaceName.size() * sizeof(char16_t));
  return Key;
}

const TRichMeasureFonts::TFont& TRichMeasureFonts::Get(Integer FormatIndex, const TRichCharFormat& F) {
  const std::size_t I = std::size_t(std::max<Integer>(FormatIndex, 0));
  if (I >= FByFormat.size()) FByFormat.resize(I + 1, nullptr);
  if (FByFormat[I]) return *FByFormat[I];
  const int Height = MulDivRound(EffectiveHalfPoints(F) * 10, FDpiY, 1440);
  const LOGFONTW Lf = FontFor(F, FDefaultFace, Height);
  const int Shift = MulDivRound(ShiftTwips(F), FDpiY, 1440);
  HFONT Handle = CreateFontIndirectW(&Lf);
  SelectObject(FDc.Dc(), Handle);
  const TDC* Dc = GdiLookupDC(FDc.Dc());
  const std::shared_ptr<TFontInstance> Realized = Dc ? GdiRealizeFont(*Dc) : nullptr;
  std::string Key;
  if (Realized) {
    Key = MeasureKey(Lf, *Realized, Shift);
    if (auto It = FByMeasure.find(Key); It != FByMeasure.end()) {
      // Another name measures alike: its font serves, this handle goes.
      SelectObject(FDc.Dc(), It->second.first->Handle);
      DeleteObject(Handle);
      return *(FByFormat[I] = It->second.first.get());
    }
  } else {
    // Not realized: a font of its own, under a key no other name has.
    Key = "\x01" + std::to_string(I);
  }
  auto Font = std::make_unique<TFont>();
  Font->Owner = this;
  Font->Handle = Handle;
  TEXTMETRICW Tm;
  if (GetTextMetricsW(FDc.Dc(), &Tm)) {
    Font->Ascent = Tm.tmAscent;
    Font->Descent = Tm.tmDescent;
  } else {
    Font->Ascent = Height * 4 / 5;
    Font->Descent = Height - Font->Ascent;
  }
  Font->Shift = Shift;
  Font->ByUnit = Realized && Realized->Face().SymbolMap != TSymbolFace::None;
  FByFormat[I] = Font.get();
  std::shared_ptr<TFontFile> File = Realized ? Realized->Face().File : nullptr;
  FByMeasure.emplace(std::move(Key), std::make_pair(std::move(Font), std::move(File)));
  return *FByFormat[I];
}

const int* TRichMeasureFonts::FillPage(const TFont& F, int Page) const {
  auto Widths = std::make_shared<int[]>(256);
  if (F.ByUnit || Page != 0) {
    // Its own page, filled as its units are met: never shared.
    std::fill_n(Widths.get(), 256, -1);
    return F.Pages.Put(Page, std::move(Widths));
  }
  SelectObject(FDc.Dc(), F.Handle);
  if (!GetCharWidth32W(FDc.Dc(), UINT(Page) * 256, UINT(Page) * 256 + 255, Widths.get()))
    std::fill_n(Widths.get(), 256, 0);
  return F.Pages.Put(Page, SharedPage(std::move(Widths)));
}

int TRichMeasureFonts::FillUnit(const TFont& F, char16_t Ch) const {
  int Width = 0;
  SelectObject(FDc.Dc(), F.Handle);
  if (!GetCharWidth32W(FDc.Dc(), Ch, Ch, &Width)) Width = 0;
  return F.Pages.Find(Ch >> 8)[Ch & 0xFF] = std::max(Width, 0);
}

std::shared_ptr<int[]> TRichMeasureFonts::SharedPage(std::shared_ptr<int[]> Widths) const {
  std::size_t Hash = 0;
  for (int I = 0; I < 256; ++I) Hash = Hash * 31 + std::size_t(Widths[I]);
  const auto [From, To] = FWidthPages.equal_range(Hash);
  for (auto It = From; It != To; ++It)
    if (std::equal(Widths.get(), Widths.get() + 256, It->second.get())) return It->second;
  FWidthPages.emplace(Hash, Widths);
  return Widths;
}

std::vector<int> TRichMeasureFonts::TFont::Advances(std::u16string_view Text) const {
  std::vector<int> Out(Text.size(), 0);
  if (Text.empty()) return Out;
  std::vector<int> Ends(Text.size(), 0);
  HDC Dc = Owner->FDc.Dc();
  SelectObject(Dc, Handle);
  int Fit = 0;
  TSize Size{};
  if (!GetTextExtentExPointW(Dc, Text.data(), int(Text.size()), 0x7FFFFFFF, &Fit, Ends.data(), &Size)) {
    for (std::size_t I = 0; I < Text.size(); ++I) Out[I] = Advance(Text[I]);
    return Out;
  }
  // Cumulative extents per unit; a unit inside a cluster adds nothing.
  int Prev = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    Out[I] = std::max(0, Ends[I] - Prev);
    Prev = std::max(Prev, Ends[I]);
  }
  return Out;
}

std::pair<int, int> TRichMeasureFonts::FallbackExtent(const TFont& F, char32_t Ch) const {
  SelectObject(FDc.Dc(), F.Handle);
  const TDC* Dc = GdiLookupDC(FDc.Dc());
  const std::shared_ptr<TFontInstance> Own = Dc ? GdiRealizeFont(*Dc) : nullptr;
  if (!Own) return {0, 0};
  // The face the text layer draws the character's words with, which may
  // not be the one a lone character of it falls back to.
  const TFontInstance* Drawer = DrawingFace(*Own, Ch);
  if (!Drawer || Drawer == Own.get()) return {0, 0};
  // The same mapping from device to target pixels as this font's metrics.
  const TEXTMETRICW& Tm = Drawer->Metrics();
  const TEXTMETRICW& Base = Own->Metrics();
  const int BaseHeight = std::max<int>(1, Base.tmAscent + Base.tmDescent);
  const int Height = std::max(1, F.Ascent + F.Descent);
  return {MulDivRound(Tm.tmAscent, Height, BaseHeight), MulDivRound(Tm.tmDescent, Height, BaseHeight)};
}

std::pair<int, int> TRichMeasureFonts::TFont::Extent(char32_t Ch) const {
  if (Ch < 0x80) return {Ascent, Descent};
  std::pair<int, int> Other;
  if (Ch > 0xFFFF) {
    auto It = FallbackAstral.find(Ch);
    if (It == FallbackAstral.end()) It = FallbackAstral.emplace(Ch, Owner->FallbackExtent(*this, Ch)).first;
    Other = It->second;
  } else {
    std::pair<short, short>* Page = FallbackPages.Find(int(Ch >> 8));
    if (!Page) {
      auto Made = std::make_shared<std::pair<short, short>[]>(256);
      std::fill_n(Made.get(), 256, std::pair<short, short>{-1, -1});
      Page = FallbackPages.Put(int(Ch >> 8), std::move(Made));
    }
    auto& Slot = Page[Ch & 0xFF];
    if (Slot.first < 0) {
      // Surrogate halves draw nothing of their own.
      const auto [A, D] = IsSurrogate(Ch) ? std::pair<int, int>{0, 0} : Owner->FallbackExtent(*this, Ch);
      Slot = {short(std::clamp(A, 0, 0x7FFF)), short(std::clamp(D, 0, 0x7FFF))};
    }
    Other = Slot;
  }
  return {std::max(Ascent, Other.first), std::max(Descent, Other.second)};
}

int TRichMeasureFonts::TFont::Advance(char16_t Ch) const {
  const int Page = Ch >> 8;
  const int* Widths = Pages.Find(Page);
  if (!Widths) Widths = Owner->FillPage(*this, Page);
  return Widths[Ch & 0xFF] < 0 ? Owner->FillUnit(*this, Ch) : Widths[Ch & 0xFF];
}

bool RichDrawAlike(const TRichCharFormat& A, const TRichCharFormat& B) {
  if (A.Charset == SYMBOL_CHARSET || B.Charset == SYMBOL_CHARSET) return A == B;
  TRichCharFormat Same = B;
  Same.Charset = A.Charset;
  Same.RightToLeft = A.RightToLeft;
  return Same == A;
}

// ---- wrapping -------------------------------------------------------------------

TRichLayout::TRichLayout(const TRichDocument& Doc, TRichLayoutParams Params)
    : FDoc(Doc),
      FParams(std::move(Params)),
      FFonts(FParams.DpiX, FParams.DpiY, FParams.DefaultFace),
      FWidthPx(0) {
  FWidthPx = std::max(0, TwipsToPxX(FParams.WidthTwips));
  FParas.resize(FDoc.Paragraphs().size());
  FRows.resize(FDoc.Paragraphs().size());
}

TRichLayout::~TRichLayout() = default;

const std::vector<Byte>* TRichLayout::BidiLevels(Integer Index) {
  if (Index != FBidiParagraph) {
    const TRichParagraph& P = FDoc.Paragraphs().at(std::size_t(Index));
    const bool Rtl = P.Format->RightToLeft;
    FBidiParagraph = Index;
    FBidiLevels.clear();
    // Text kept a byte a unit holds nothing past U+00FF: no right-to-left letters.
    FBidiNeeded = Rtl || P.Text.Wide();
    std::u16string Text;
    if (FBidiNeeded) {
      Text = P.Text.str();
      FBidiNeeded = RichNeedsBidi(Text, Rtl);
    }
    // Runs marked right to left (\rtlch) order as their letters do: the
    // mark names the run's script for its fonts, and a neutral at its edge
    // between it and left-to-right text takes the paragraph's direction, as
    // the bidirectional algorithm puts it and other word processors show it.
    if (FBidiNeeded) FBidiLevels = RichBidiLevels(Text, Rtl);
  }
  return FBidiNeeded ? &FBidiLevels : nullptr;
}

int TRichLayout::TwipsToPxX(long long Twips) const { return MulDivRound(Twips, FFonts.DpiX(), 1440); }
int TRichLayout::TwipsToPxY(long long Twips) const { return MulDivRound(Twips, FFonts.DpiY(), 1440); }

namespace {

// Wraps one paragraph; a small object so the two passes share their setup.
class TWrapper {
public:
  TWrapper(TRichLayout& L, TRichMeasureFonts& Fonts, const TRichDocument& Doc, Integer Index, int Width,
           TRichShapedWord& Word)
      : FL(L), FFonts(Fonts), FDoc(Doc), FP(Doc.Paragraphs()[std::size_t(Index)]), FPF(*FP.Format),
        FWidth(Width), FWord(Word) {
    if (Word.Paragraph != Index) Word = {Index, 0, 0, {}};
    FLeftIndent = L.TwipsToPxX(FPF.LeftIndent);
    FRightIndent = L.TwipsToPxX(FPF.RightIndent);
    FFirstIndent = L.TwipsToPxX(FPF.FirstIndent);
    FDefaultTab = std::max(1, L.TwipsToPxX(DefaultTabTwips));
    FRightToLeft = FPF.RightToLeft;
    FLevels = L.BidiLevels(Index);
  }

  void Run(TRichParaLayout& Out, Integer StartOffset, int StopBelow) {
    const Integer Len = Integer(FP.Text.size());
    int Y = Out.SpaceBefore;
    Integer Offset = std::clamp<Integer>(StartOffset, 0, Len);
    bool First = StartOffset == 0;
    int TextStart = -1;   // where line one's text starts after a numbering mark
    if (First && !Out.Marker.empty()) {
      // The mark sits at the first-line indent; the text follows at the
      // hanging indent (or the numbering indent past the mark), and at the
      // next default tab stop when the mark reaches that far.
      const Integer Look = FPF.NumberingFormat;
      Out.MarkerFormat = Look >= 0 && std::size_t(Look) < FDoc.CharFormats().size() ? Look : FP.Runs.front().Format;
      Out.MarkerX = std::max(0, FLeftIndent + FFirstIndent);
      TRichRun MarkRun;
      MarkRun.Format = Out.MarkerFormat;
      const auto& Font = FontOf(MarkRun);
      int W = 0;
      for (char16_t C : Out.Marker) W += Font.Advance(C);
      // A mark past the line's end (a label of hundreds of characters)
      // would push its paragraph's text off the page: it keeps the first
      // half of the line, where it is cut as the margin would cut it, and
      // the text follows it there.
      if (Out.MarkerX + W > LineRight()) {
        const int Room = std::max(0, (LineRight() - Out.MarkerX) / 2);
        while (!Out.Marker.empty() && W > Room) {
          W -= Font.Advance(Out.Marker.back());
          Out.Marker.pop_back();
        }
        if (!Out.Marker.empty() && IsHighSurrogate(Out.Marker.back())) {
          W -= Font.Advance(Out.Marker.back());
          Out.Marker.pop_back();
        }
      }
      FMarkAscent = Font.Ascent + Font.Shift;
      FMarkDescent = Font.Descent - Font.Shift;
      const int MarkEnd = Out.MarkerX + W;
      const int Gap = FFirstIndent < 0 ? FLeftIndent : Out.MarkerX + FL.TwipsToPxX(FPF.NumberingIndent);
      TextStart = MarkEnd < Gap ? Gap : (MarkEnd / FDefaultTab + 1) * FDefaultTab;
      // A right-to-left paragraph's mark stands at its start: on the right.
      if (FRightToLeft) Out.MarkerX = FWidth - MarkEnd;
    }
    while (Offset < Len) {
      TRichLine Line;
      int Indent = std::max(0, FLeftIndent + (First ? FFirstIndent : 0));
      if (First && TextStart >= 0) Indent = TextStart;
      TBreak Why = TBreak::Wrap;
      Integer End = FindBreak(Offset, Indent, First, Why);
      // The break was found word by word; the line is measured as it is
      // drawn, shaped whole. Where that comes out wider than the column,
      // the line gives up its last word, so that no word passes the margin.
      for (;;) {
        Line = {};
        Line.Start = Offset;
        if (Build(Line, Offset, End, Indent, First, Why) <= LineRight() || Why != TBreak::Wrap) break;
        TBreak Earlier = TBreak::Wrap;
        const Integer Shorter = FindBreak(Offset, Indent, First, Earlier, End - 1);
        if (Shorter <= Offset) break;
        End = Shorter;
        Why = Earlier;
      }
      Line.Top = Y;
      Y += Line.Height;
      const bool PageBreak = Line.PageBreak;
      Out.Lines.push_back(std::move(Line));
      Offset = End;
      First = false;
      if (StopBelow >= 0 && Offset < Len && (Y > StopBelow || PageBreak)) {
        Out.Partial = true;
        Out.Height = Y;
        return;
      }
    }
    Out.Height = Y + FL.TwipsToPxY(std::max<Integer>(0, FPF.SpaceAfter));
  }

private:
  const TRichCharFormat& FormatOf(const TRichRun& R) const {
    const auto& Formats = FDoc.CharFormats();
    if (R.Format >= 0 && std::size_t(R.Format) < Formats.size()) return Formats[std::size_t(R.Format)];
    static const TRichCharFormat Default;
    return Default;
  }
  const TRichMeasureFonts::TFont& FontOf(const TRichRun& R) {
    return FFonts.Get(R.Format >= 0 && std::size_t(R.Format) < FDoc.CharFormats().size() ? R.Format : 0,
                      FormatOf(R));
  }
  // The end of R's text together with the runs after it drawn alike: a
  // word goes on across them (see OneShaping).
  // Runs drawn alike form chains (drawing alike is an equivalence), and a
  // run's shaping ends where its chain ends: the last chain walked answers
  // for each of its runs, so a paragraph of many alike runs (words that
  // switch charset one by one) is walked once, not once a word.
  Integer ShapingRunEnd(const TRichRun& R) {
    Integer End = R.Start + R.Length;
    const auto& Formats = FDoc.CharFormats();
    if (R.Format < 0 || std::size_t(R.Format) >= Formats.size()) return End;
    const std::size_t First = std::size_t(RunAt(FP, R.Start));
    if (First >= FChainFrom && First < FChainTo) return FChainEnd;
    std::size_t K = First + 1;
    for (; K < FP.Runs.size(); ++K) {
      const TRichRun& Next = FP.Runs[K];
      if (Next.Start != End || Next.Picture >= 0 || Next.Format < 0 || std::size_t(Next.Format) >= Formats.size() ||
          !RichDrawAlike(Formats[std::size_t(R.Format)], Formats[std::size_t(Next.Format)]))
        break;
      End += Next.Length;
    }
    FChainFrom = First;
    FChainTo = K;
    FChainEnd = End;
    return End;
  }
  // Whether the character Ch of format Format goes on in Item's piece: of
  // the same format, or, inside text that shapes with its neighbours, of a
  // format drawn alike (an importer's runs split by charset, as a letter
  // its code page lacks, must not break a word's joining).
  bool OneShaping(const TRichLineItem& Item, Integer Format, char16_t Ch) const {
    if (Item.Format == Format) return true;
    const auto& Formats = FDoc.CharFormats();
    if (Item.Length == 0 || !RichShapesWithNeighbours(Ch) ||
        !RichShapesWithNeighbours(FP.Text[std::size_t(Item.Start + Item.Length - 1)]) || Item.Format < 0 ||
        Format < 0 || std::size_t(std::max(Item.Format, Format)) >= Formats.size())
      return false;
    return RichDrawAlike(Formats[std::size_t(Item.Format)], Formats[std::size_t(Format)]);
  }
  const TRichPicture* PictureOf(const TRichRun& R) const {
    if (R.Picture < 0 || std::size_t(R.Picture) >= FDoc.Pictures().size()) return nullptr;
    return &FDoc.Pictures()[std::size_t(R.Picture)];
  }
  TSize PictureSize(const TRichPicture& Pic) const {
    const TSize S = Pic.DisplaySize();
    return {std::max(0, FL.TwipsToPxX(S.cx)), std::max(0, FL.TwipsToPxY(S.cy))};
  }

  int LineRight() const { return FWidth - std::max(0, FRightIndent); }

  // The next tab stop after Pos: the paragraph's stops, the hanging
  // indent's implicit stop on the first line, then the default grid.
  std::pair<int, TRichTabKind> NextTab(int Pos, bool First) const {
    int Best = -1;
    TRichTabKind Kind = TRichTabKind::Left;
    for (const auto& T : FPF.Tabs) {
      if (T.Kind == TRichTabKind::Bar) continue;
      const int X = FL.TwipsToPxX(T.Position);
      if (X > Pos) {
        Best = X;
        Kind = T.Kind;
        break;
      }
    }
    if (First && FFirstIndent < 0 && FLeftIndent > Pos && (Best < 0 || FLeftIndent < Best)) {
      Best = FLeftIndent;
      Kind = TRichTabKind::Left;
    }
    if (Best < 0) Best = (Pos / FDefaultTab + 1) * FDefaultTab;
    return {Best, Kind};
  }

  // The advance of unit I of a word that shapes with its neighbours, as the
  // word measures whole (up to a control or the run's end, with the blanks
  // after it, which the text layer draws in the word's face): joined
  // letters are narrower than each alone. Words are measured once.
  int ShapedAdvance(const TRichRun& R, Integer I) {
    if (I < FWord.From || I >= FWord.To) {
      const TRichText& T = FP.Text;
      Integer J = I;
      const Integer End = std::min<Integer>(ShapingRunEnd(R), Integer(T.size()));
      while (J < End && T[std::size_t(J)] > u' ' && !IsSpace(T[std::size_t(J)])) ++J;
      while (J < End && IsSpace(T[std::size_t(J)])) ++J;
      FWord.From = I;
      FWord.To = std::max(J, I + 1);
      FWord.Advances = FontOf(R).Advances(T.substr(std::size_t(I), std::size_t(FWord.To - I)));
    }
    return FWord.Advances[std::size_t(I - FWord.From)];
  }

  // The advance of the character at I, of run R, as a line measures it;
  // Code is its code point and Units its length (2 for a surrogate pair).
  int CharAdvance(const TRichRun& R, Integer I, char32_t& Code, Integer& Units) {
    const TRichText& T = FP.Text;
    const char16_t Ch = T[std::size_t(I)];
    Code = Ch;
    Units = 1;
    if (Ch == chObject && R.Picture >= 0) {
      const TRichPicture* Pic = PictureOf(R);
      return Pic ? PictureSize(*Pic).cx : 0;
    }
    if (IsHighSurrogate(Ch) && std::size_t(I + 1) < T.size() && IsLowSurrogate(T[std::size_t(I + 1)])) {
      Code = CodePointOfPair(Ch, T[std::size_t(I + 1)]);
      Units = 2;
      return ShapedAdvance(R, I);
    }
    return RichShapesWithNeighbours(Ch) ? ShapedAdvance(R, I) : FontOf(R).Advance(Ch);
  }
  // Whether a line may break after the character Ch (code point Code).
  static bool BreaksAfter(char16_t Ch, char32_t Code) {
    return Ch == u'-' || Ch == 0x2010 || Ch == 0x2013 || Ch == 0x2014 || BreaksAnywhere(Code) || Ch == chObject;
  }

public:
  // The widest stretch of the paragraph that no line may break, with its
  // indents: in a narrower column one of its words is cut.
  int WidestPiece() {
    const TRichText& T = FP.Text;
    const Integer Len = Integer(T.size());
    TRunCursor Runs(FP.Runs, 0);
    int Piece = 0, Widest = 0;
    for (Integer I = 0; I < Len; ++I) {
      const char16_t Ch = T[std::size_t(I)];
      const TRichRun& R = Runs.At(I);
      if (Ch == chPara || Ch == chCell || Ch == chLine || Ch == chPage || Ch == chTab || IsSpace(Ch)) {
        Piece = 0;
        continue;
      }
      if (FormatOf(R).Hidden && R.Picture < 0) continue;
      char32_t Code = Ch;
      Integer Units = 1;
      const int W = CharAdvance(R, I, Code, Units);
      if (BreaksAnywhere(Code) || Ch == chObject) Piece = 0;
      Piece += W;
      Widest = std::max(Widest, Piece);
      I += Units - 1;
      if (BreaksAfter(Ch, Code)) Piece = 0;
    }
    if (Widest == 0) return 0;
    return Widest + std::max({0, FLeftIndent, FLeftIndent + FFirstIndent}) + std::max(0, FRightIndent);
  }

private:
  // Pass 1: the offset after the last character of the line that starts at
  // Offset. With a Limit, the line ends at its last break opportunity
  // before Limit; Offset when it has none there.
  Integer FindBreak(Integer Offset, int Indent, bool First, TBreak& Why,
                    Integer Limit = std::numeric_limits<Integer>::max()) {
    const TRichText& T = FP.Text;
    const Integer Len = Integer(T.size());
    const int Right = LineRight();
    TRunCursor Runs(FP.Runs, RunAt(FP, Offset));
    int Pos = Indent;
    TPendingTab Tab;
    Integer LastOpportunity = -1;
    auto CurrentEnd = [&] { return Tab.Active ? Tab.End() : Pos; };
    auto Add = [&](int W) {
      if (Tab.Active) {
        Tab.Segment += W;
        if (!Tab.DecimalSeen) Tab.BeforeDecimal += W;
      } else {
        Pos += W;
      }
    };
    const Integer Stop = std::min(Len, Limit);
    for (Integer I = Offset; I < Stop; ++I) {
      const TRichRun& R = Runs.At(I);
      const char16_t Ch = T[std::size_t(I)];
      if (Ch == chPara || Ch == chCell) {
        Why = TBreak::Paragraph;
        return I + 1;
      }
      if (Ch == chLine) {
        Why = TBreak::Forced;
        return I + 1;
      }
      // A page break cannot split a cell: there it breaks nothing.
      if (Ch == chPage && FP.Row < 0) {
        Why = TBreak::Page;
        return I + 1;
      }
      if (Ch == chPage) continue;
      if (FormatOf(R).Hidden && R.Picture < 0) continue;
      if (Ch == chTab) {
        Pos = CurrentEnd();
        const auto [Stop, Kind] = NextTab(Pos, First);
        Tab = {};
        if (Kind == TRichTabKind::Left) {
          Pos = std::max(Pos, std::min(Stop, std::max(Pos, Right)));
        } else {
          Tab.Active = true;
          Tab.Kind = Kind;
          Tab.Start = Pos;
          Tab.Stop = Stop;
        }
        LastOpportunity = I + 1;
        continue;
      }
      if (IsSpace(Ch)) {
        // A blank after a shaped word is drawn in that word's face, and
        // stays inside the column with it (see Build).
        const bool Shaped = I >= FWord.From && I < FWord.To;
        const int W = Shaped ? FWord.Advances[std::size_t(I - FWord.From)] : FontOf(R).Advance(Ch);
        if (Shaped && CurrentEnd() + W > Right && LastOpportunity > Offset) {
          Why = TBreak::Wrap;
          return LastOpportunity;
        }
        Add(W);
        LastOpportunity = I + 1;
        continue;
      }
      char32_t Code = Ch;
      Integer Units = 1;
      const int W = CharAdvance(R, I, Code, Units);
      if (Ch == chObject && R.Picture >= 0 && I > Offset) LastOpportunity = std::max(LastOpportunity, I);
      if (BreaksAnywhere(Code) && I > Offset) LastOpportunity = std::max(LastOpportunity, I);
      if (I > Offset && CurrentEnd() + W > Right) {
        Why = TBreak::Wrap;
        return LastOpportunity > Offset ? LastOpportunity : I;
      }
      if (Tab.Active && Tab.Kind == TRichTabKind::Decimal && Ch == u'.') Tab.DecimalSeen = true;
      Add(W);
      I += Units - 1;
      if (BreaksAfter(Ch, Code)) LastOpportunity = I + 1;
    }
    if (Stop < Len) {
      Why = TBreak::Wrap;
      return std::max(LastOpportunity, Offset);
    }
    Why = TBreak::Paragraph;
    return Len;
  }

  // Pass 2: the items, height and alignment of the line [Start, End).
  // Answers where what it draws ends before alignment: its content (the
  // blanks after it hang), or the blanks after shaped words.
  int Build(TRichLine& Line, Integer Start, Integer End, int Indent, bool First, TBreak Why) {
    const TRichText& T = FP.Text;
    const int Right = LineRight();
    Line.End = End;
    Line.PageBreak = Why == TBreak::Page;
    TRunCursor Runs(FP.Runs, RunAt(FP, Start));
    int Pos = Indent;
    int Ascent = 0, Descent = 0, TextAscent = 0;
    bool Visible = false;
    int ContentEnd = Indent;        // after the last non-space
    // After the last glyph drawn of shaped text: the blanks after its words
    // are glyphs of the words' face, carried into the page's text and the
    // printer's clip, so they too stay inside the column.
    int DrawnEnd = Indent;
    std::size_t PendingItem = 0;    // the item of an aligned tab
    TPendingTab Tab;
    std::size_t AfterLastTab = 0;   // justification spreads spaces after the last tab
    // Items are placed as if pending tabs were empty; CloseTab shifts them.
    int Cursor = Indent;
    if (FLevels) {
      // The line's own levels: its end and tabs reset its blanks (rule L1).
      FLineLevels.assign(FLevels->begin() + std::ptrdiff_t(Start), FLevels->begin() + std::ptrdiff_t(End));
      RichResetLineEnds(T.substr(std::size_t(Start), std::size_t(End - Start)), FRightToLeft, FLineLevels.data());
    }

    auto CloseTab = [&] {
      if (!Tab.Active) return;
      const int Width = Tab.TabWidth();
      Line.Items[PendingItem].Width = Width;
      for (std::size_t K = PendingItem + 1; K < Line.Items.size(); ++K) Line.Items[K].X += Width;
      Cursor += Width;
      Pos = Cursor;
      if (ContentEnd > Tab.Start) ContentEnd += Width;
      if (DrawnEnd > Tab.Start) DrawnEnd += Width;
      Tab = {};
    };
    auto Advance = [&](int W) {
      if (Tab.Active) {
        Tab.Segment += W;
        if (!Tab.DecimalSeen) Tab.BeforeDecimal += W;
      }
    };

    // A text item whose units shape with their neighbours is measured whole
    // once it is complete; what it gains or loses moves what follows.
    std::size_t OpenText = Line.Items.size();
    bool OpenComplex = false;
    auto FinishText = [&] {
      if (OpenText >= Line.Items.size()) return;
      TRichLineItem& It = Line.Items[OpenText];
      OpenText = Line.Items.size();
      if (!OpenComplex) return;
      OpenComplex = false;
      const auto& Font = FontOf(FP.Runs[RunAt(FP, It.Start)]);
      // Its content ends after its last non-blank, as shaped: the blanks
      // after it hang, whatever face draws them.
      int Width = 0, Inked = 0;
      const std::vector<int> Units = Font.Advances(T.substr(std::size_t(It.Start), std::size_t(It.Length)));
      for (std::size_t K = 0; K < Units.size(); ++K) {
        Width += Units[K];
        if (!IsSpace(T[std::size_t(It.Start) + K])) Inked = Width;
      }
      if (ContentEnd > It.X) {
        ContentEnd = It.X + Inked;
        DrawnEnd = std::max(DrawnEnd, It.X + Width);
      }
      const int Delta = Width - It.Width;
      if (Delta == 0) return;
      It.Width = Width;
      Cursor += Delta;
      Advance(Delta);
      if (!Tab.Active) Pos = Cursor;
    };

    for (Integer I = Start; I < End; ++I) {
      const TRichRun& R = Runs.At(I);
      const char16_t Ch = T[std::size_t(I)];
      if (Ch == chPara || Ch == chCell || Ch == chLine || Ch == chPage) continue;
      const TRichCharFormat& F = FormatOf(R);
      if (F.Hidden && R.Picture < 0) continue;
      const Byte Level = FLevels ? FLineLevels[std::size_t(I - Start)] : 0;
      if (Ch == chTab) {
        FinishText();
        CloseTab();
        const auto [Stop, Kind] = NextTab(Pos, First);
        TRichLineItem Item;
        Item.Kind = TRichLineItem::TKind::Tab;
        Item.Start = I;
        Item.Length = 1;
        Item.Format = R.Format;
        Item.X = Pos;
        Item.Level = FRightToLeft ? 1 : 0;   // a tab takes the paragraph's direction
        if (Kind == TRichTabKind::Left) {
          const int To = std::max(Pos, std::min(Stop, std::max(Pos, Right)));
          Item.Width = To - Pos;
          Pos = To;
        } else {
          Tab.Active = true;
          Tab.Kind = Kind;
          Tab.Start = Pos;
          Tab.Stop = Stop;
          PendingItem = Line.Items.size();
        }
        Cursor = Pos;
        Line.Items.push_back(Item);
        AfterLastTab = Line.Items.size();
        ContentEnd = std::max(ContentEnd, Pos);
        continue;
      }
      if (Ch == chObject && R.Picture >= 0) {
        FinishText();
        TRichLineItem Item;
        Item.Kind = TRichLineItem::TKind::Picture;
        Item.Start = I;
        Item.Length = 1;
        Item.Format = R.Format;
        Item.Picture = R.Picture;
        Item.Level = Level;
        Item.X = Cursor;
        if (const TRichPicture* Pic = PictureOf(R)) {
          const TSize S = PictureSize(*Pic);
          Item.Width = S.cx;
          Ascent = std::max(Ascent, S.cy);
        }
        Cursor += Item.Width;
        Advance(Item.Width);
        if (!Tab.Active) Pos = Cursor;
        Line.Items.push_back(Item);
        ContentEnd = Tab.Active ? Cursor : Pos;
        Visible = true;
        continue;
      }
      const auto& Font = FontOf(R);
      Integer Units = 1;
      char32_t Code = Ch;
      if (IsHighSurrogate(Ch) && I + 1 < End && IsLowSurrogate(T[std::size_t(I + 1)])) {
        Units = 2;
        Code = CodePointOfPair(Ch, T[std::size_t(I + 1)]);
      }
      const auto [CharAscent, CharDescent] = Font.Extent(Code);
      TextAscent = std::max(TextAscent, CharAscent + Font.Shift);
      Ascent = std::max(Ascent, TextAscent);
      Descent = std::max(Descent, CharDescent - Font.Shift);
      Visible = true;
      int W = Font.Advance(Ch);
      TRichLineItem* Item = Line.Items.empty() ? nullptr : &Line.Items.back();
      if (!Item || Item->Kind != TRichLineItem::TKind::Text || !OneShaping(*Item, R.Format, Ch) ||
          Item->Start + Item->Length != I || Item->Level != Level) {
        FinishText();
        TRichLineItem New;
        New.Start = I;
        New.Format = R.Format;
        New.X = Cursor;
        New.Level = Level;
        Line.Items.push_back(New);
        Item = &Line.Items.back();
        OpenText = Line.Items.size() - 1;
      }
      if (RichShapesWithNeighbours(Ch)) OpenComplex = true;
      Item->Length += Units;
      Item->Width += W;
      Cursor += W;
      if (Tab.Active && Tab.Kind == TRichTabKind::Decimal && Ch == u'.') Tab.DecimalSeen = true;
      Advance(W);
      if (!Tab.Active) Pos = Cursor;
      if (!IsSpace(Ch)) ContentEnd = Cursor;
      I += Units - 1;
    }
    FinishText();
    CloseTab();

    // Height: the tallest run; an empty line takes its end mark's font.
    if (!Visible) {
      const std::size_t K = RunAt(FP, std::max<Integer>(Start, End - 1));
      const auto& Font = FontOf(FP.Runs[K]);
      Ascent = TextAscent = Font.Ascent;
      Descent = Font.Descent;
    }
    if (First) {
      // The numbering mark stands on line one: its font counts too.
      Ascent = std::max(Ascent, FMarkAscent);
      TextAscent = std::max(TextAscent, FMarkAscent);
      Descent = std::max(Descent, FMarkDescent);
    }
    const int Natural = Ascent + Descent;
    int Height = Natural;
    int Baseline = Ascent;
    const Integer Sl = FPF.LineSpacing;
    if (FPF.LineSpacingMultiple && Sl > 0) {
      Height = std::max(1, int((long long)Natural * std::min<Integer>(Sl, 240 * 100) / 240));
    } else if (Sl > 0) {
      Height = std::max(Natural, FL.TwipsToPxY(Sl));
      Baseline = Height - Descent;
    } else if (Sl < 0) {
      Height = std::max(1, FL.TwipsToPxY(-(long long)Sl));
      Baseline = Height - Descent;
    }
    Line.Height = Height;
    Line.Baseline = Baseline;
    Line.Ascent = Ascent;
    Line.TextAscent = TextAscent;
    Line.Descent = Descent;

    // Alignment of the content between the indents (trailing spaces hang).
    TRichAlignment Align = FPF.Alignment;
    if (FPF.RightToLeft) {
      if (Align == TRichAlignment::Left) Align = TRichAlignment::Right;
      else if (Align == TRichAlignment::Right) Align = TRichAlignment::Left;
    }
    const int Slack = Right - ContentEnd;
    int Shift = 0;
    if (Align == TRichAlignment::Center) Shift = std::max(0, Slack / 2);
    else if (Align == TRichAlignment::Right) Shift = std::max(0, Slack);
    else if (Align == TRichAlignment::Justify && Why == TBreak::Wrap && Slack > 0) {
      // Spaces after the last tab and before the content's end share the slack.
      int Spaces = 0;
      for (std::size_t K = AfterLastTab; K < Line.Items.size(); ++K) {
        TRichLineItem& It = Line.Items[K];
        if (It.Kind != TRichLineItem::TKind::Text) continue;
        int Count = 0;
        for (Integer C = It.Start; C < It.Start + It.Length; ++C)
          if (IsSpace(T[std::size_t(C)])) ++Count;
        It.Spaces = Count;
        Spaces += Count;
      }
      // Trailing spaces take nothing: remove them from the count.
      for (std::size_t K = Line.Items.size(); K-- > AfterLastTab && Spaces > 0;) {
        TRichLineItem& It = Line.Items[K];
        if (It.Kind != TRichLineItem::TKind::Text) break;
        Integer C = It.Start + It.Length;
        while (C > It.Start && IsSpace(T[std::size_t(C - 1)])) {
          --C;
          --It.Spaces;
          --Spaces;
        }
        if (C > It.Start) break;
      }
      if (Spaces > 0) {
        Line.JustifyExtra = Slack;
        Line.JustifySpaces = Spaces;
        int Before = 0;
        for (std::size_t K = 0; K < Line.Items.size(); ++K) {
          TRichLineItem& It = Line.Items[K];
          const int Start0 = int((long long)Slack * Before / Spaces);
          const int End0 = int((long long)Slack * (Before + It.Spaces) / Spaces);
          It.X += Start0;
          It.Width += End0 - Start0;
          Before += It.Spaces;
        }
      }
    }
    if (Shift)
      for (auto& It : Line.Items) It.X += Shift;
    if (FLevels) PlaceVisually(Line);
    return std::max(ContentEnd, DrawnEnd);
  }

  // The items stand side by side from their start in logical order; a
  // right-to-left paragraph's line is that picture mirrored in the column,
  // and the pieces go in the visual order their levels give.
  void PlaceVisually(TRichLine& Line) const {
    if (Line.Items.empty()) return;
    const int From = Line.Items.front().X;
    const int To = Line.Items.back().X + Line.Items.back().Width;
    std::vector<Byte> Levels;
    Levels.reserve(Line.Items.size());
    for (const auto& It : Line.Items) Levels.push_back(It.Level);
    int X = FRightToLeft ? FWidth - To : From;
    for (std::size_t K : RichVisualOrder(Levels)) {
      Line.Items[K].X = X;
      X += Line.Items[K].Width;
    }
  }

  TRichLayout& FL;
  TRichMeasureFonts& FFonts;
  const TRichDocument& FDoc;
  const TRichParagraph& FP;
  const TRichParaFormat& FPF;
  int FWidth;
  int FLeftIndent = 0, FRightIndent = 0, FFirstIndent = 0, FDefaultTab = 1;
  int FMarkAscent = 0, FMarkDescent = 0;   // the numbering mark's font, when there is a mark
  bool FRightToLeft = false;
  const std::vector<Byte>* FLevels = nullptr;   // nil: left to right as the text comes
  std::vector<Byte> FLineLevels;                 // Build's line, from its start
  // ShapingRunEnd's last chain: runs [FChainFrom, FChainTo), ending at FChainEnd.
  std::size_t FChainFrom = 0, FChainTo = 0;
  Integer FChainEnd = 0;
  TRichShapedWord& FWord;   // ShapedAdvance's last word, kept by the layout
};

}  // namespace

TRichParaLayout TRichLayout::Wrap(Integer Index, Integer StartOffset, int Left, int Width, int StopBelow) {
  TRichParaLayout Out;
  Out.Paragraph = Index;
  Out.Left = Left;
  Out.Width = Width;
  const TRichParagraph& P = FDoc.Paragraphs()[std::size_t(Index)];
  if (FDoc.ParagraphHidden(Index)) return Out;  // no lines, no spacing, no mark
  if (StartOffset == 0 && P.Format->Numbering != TRichNumbering::None && !P.Runs.empty())
    Out.Marker = NumberingText(Index);
  Out.SpaceBefore = StartOffset == 0 ? std::max(0, TwipsToPxY(P.Format->SpaceBefore)) : 0;
  if (P.Runs.empty() || P.Text.empty()) {
    Out.Height = Out.SpaceBefore;
    return Out;
  }
  TWrapper(*this, FFonts, FDoc, Index, Width, FShapedWord).Run(Out, StartOffset, StopBelow);
  return Out;
}

int TRichLayout::WidestPiece(Integer Index) {
  const TRichParagraph& P = FDoc.Paragraphs()[std::size_t(Index)];
  if (FDoc.ParagraphHidden(Index) || P.Runs.empty() || P.Text.empty()) return 0;
  return TWrapper(*this, FFonts, FDoc, Index, FWidthPx, FShapedWord).WidestPiece();
}

const TRichParaLayout& TRichLayout::Paragraph(Integer Index) {
  auto& Slot = FParas.at(std::size_t(Index));
  if (!Slot) Slot = std::make_unique<TRichParaLayout>(Wrap(Index, 0, 0, FWidthPx));
  return *Slot;
}

const TRichParaLayout& TRichLayout::Continuation(Integer Index, Integer Offset) {
  return WindowFrom(Index, Offset, -1);
}

const TRichParaLayout& TRichLayout::Window(Integer Index, Integer Offset, int Room) {
  return WindowFrom(Index, Offset, std::max(0, Room));
}

const TRichParaLayout& TRichLayout::WindowFrom(Integer Index, Integer Offset, int Room) {
  // A window wrapped to the end serves any room; one cut short serves as
  // much room as it was wrapped for.
  auto Serves = [&](const TWindow& W) {
    return W.Layout->Paragraph == Index && W.Offset == Offset &&
           (!W.Layout->Partial || (Room >= 0 && W.Room >= Room));
  };
  for (const TWindow& W : FWindows)
    if (Serves(W)) return *W.Layout;
  for (TWindow& W : FEarlierWindows)
    if (W.Layout && Serves(W)) {
      FWindows.push_back(std::move(W));
      return *FWindows.back().Layout;
    }
  TWindow W;
  W.Layout = std::make_unique<TRichParaLayout>(Wrap(Index, Offset, 0, FWidthPx, Room));
  W.Offset = Offset;
  W.Room = Room;
  FWindows.push_back(std::move(W));
  return *FWindows.back().Layout;
}

namespace {

// The visible cells of a row in twips from the row's origin: a merged cell
// widens the one before it. Without \cellx the row is one cell as wide as
// Avail. Shift moves the row for its alignment within Avail.
struct TCellEdges {
  std::vector<std::pair<long long, long long>> Edges;
  std::vector<const TRichTableCell*> Specs;
  std::vector<int> CellOfSpec;   // visible cell of each \cellx
  long long Shift = 0;
};

TCellEdges CellEdges(const TRichTableRow& R, long long Avail) {
  TCellEdges E;
  long long Prev = R.Left;
  int Visible = -1;
  for (const auto& C : R.Cells) {
    const long long Right = std::max<long long>(C.Right, Prev);
    if (C.MergedWithPrevious && !E.Edges.empty()) {
      E.Edges.back().second = Right;
    } else {
      E.Edges.push_back({Prev, Right});
      E.Specs.push_back(&C);
      ++Visible;
    }
    E.CellOfSpec.push_back(Visible);
    Prev = Right;
  }
  if (E.Edges.empty()) {
    E.Edges.push_back({0, Avail});
    E.Specs.push_back(nullptr);
  }
  const long long RowRight = E.Edges.back().second;
  if (R.Alignment == TRichAlignment::Center) E.Shift = std::max<long long>(0, (Avail - RowRight - R.Left) / 2);
  else if (R.Alignment == TRichAlignment::Right) E.Shift = std::max<long long>(0, Avail - RowRight);
  return E;
}

// The widths of cells of natural widths Natural narrowed to fill Room, each
// kept at least at its Floor (no wider than its natural width) and the
// others narrowed alike; empty when the floors do not fit in Room or no
// cell needs its floor (the row then narrows in one proportion).
std::vector<double> KeepFloors(const std::vector<double>& Natural, const std::vector<double>& Floor, double Room) {
  const std::size_t N = Natural.size();
  double Floors = 0, Free = 0;
  for (std::size_t C = 0; C < N; ++C) {
    Floors += Floor[C];
    Free += Natural[C];
  }
  if (Floors > Room) return {};
  std::vector<bool> Held(N, false);
  double Left = Room;
  bool Any = false;
  for (bool Changed = true; Changed && Free > 0;) {
    Changed = false;
    const double Ratio = Left / Free;
    for (std::size_t C = 0; C < N; ++C)
      if (!Held[C] && Natural[C] * Ratio < Floor[C]) {
        Held[C] = Changed = Any = true;
        Left -= Floor[C];
        Free -= Natural[C];
      }
  }
  if (!Any) return {};
  std::vector<double> Width(N);
  for (std::size_t C = 0; C < N; ++C) Width[C] = Held[C] ? Floor[C] : Free > 0 ? Natural[C] * Left / Free : 0;
  return Width;
}

// Fits a row that would reach past Reach: every edge moves towards the
// row's start in one proportion, so its cells stay side by side and its
// right edge lands at Reach; a row starting at or past Avail starts at 0
// first, as it would unscaled. Needs, when given, answers the twips each
// cell needs so that no word of it is cut: such a cell keeps that width
// where the other cells can give it, as a word processor keeps a table's
// words whole. Answers the row's proportion (1 when the row fits). A row
// of more cells than can stand side by side at MinCell twips each is left
// as it is: cells that narrow hold no letter, and such rows are made up
// (a reader's guess at missing boundaries), not written.
double FitRow(TCellEdges& E, long long Avail, long long Reach,
              const std::function<std::vector<long long>()>& Needs = {}) {
  constexpr long long MinCell = 144;
  const long long RowStart = E.Edges.front().first + E.Shift, RowRight = E.Edges.back().second + E.Shift;
  const long long Start = RowStart >= Avail ? 0 : RowStart;
  const long long Natural = RowRight - RowStart, Room = Reach - Start;
  if (Start + Natural <= Reach || Room < MinCell * (long long)E.Edges.size()) return 1;
  // In floating point: edges and room may each be near 2^31 twips.
  const double Ratio = double(Room) / double(Natural);
  std::vector<double> Widths;
  if (Needs) {
    const std::vector<long long> Need = Needs();
    std::vector<double> Own, Floor;
    for (std::size_t C = 0; C < E.Edges.size(); ++C) {
      Own.push_back(double(E.Edges[C].second - E.Edges[C].first));
      Floor.push_back(std::min(Own.back(), double(std::max(MinCell, C < Need.size() ? Need[C] : 0))));
    }
    Widths = KeepFloors(Own, Floor, double(Room));
  }
  if (!Widths.empty()) {
    double X = double(Start);
    for (std::size_t C = 0; C < E.Edges.size(); ++C) {
      E.Edges[C].first = std::min(Start + Room, std::llround(X));
      X += Widths[C];
      E.Edges[C].second = std::min(Start + Room, std::llround(X));
    }
  } else {
    auto Fit = [&](long long X) {
      return Start + std::min(Room, (long long)(double(X + E.Shift - RowStart) * Ratio));
    };
    for (auto& [L, R] : E.Edges) {
      L = Fit(L);
      R = Fit(R);
    }
  }
  E.Shift = 0;
  return Ratio;
}

// Whether two rows have the same cells: rows of one table, whose columns
// line up.
bool SameCells(const TRichTableRow& A, const TRichTableRow& B) {
  if (A.Left != B.Left || A.Gap != B.Gap || A.Alignment != B.Alignment || A.RightToLeft != B.RightToLeft ||
      A.Cells.size() != B.Cells.size())
    return false;
  for (std::size_t C = 0; C < A.Cells.size(); ++C)
    if (A.Cells[C].Right != B.Cells[C].Right || A.Cells[C].MergedWithPrevious != B.Cells[C].MergedWithPrevious ||
        A.Cells[C].TextFlow != B.Cells[C].TextFlow)
      return false;
  return true;
}

// The visible cell that holds a paragraph naming cell Index: a cell past the
// last lands in the last one.
std::size_t CellFor(const TCellEdges& E, Integer Index) {
  if (Index >= 0 && std::size_t(Index) < E.CellOfSpec.size()) return std::size_t(E.CellOfSpec[std::size_t(Index)]);
  return E.Edges.size() - 1;
}

int RowHeight(const std::vector<int>& CellHeights, Integer Rule, int RulePx) {
  int Height = 0;
  for (int H : CellHeights) Height = std::max(Height, H);
  if (Rule > 0) Height = std::max(Height, RulePx);
  else if (Rule < 0) Height = std::max(1, RulePx);
  return Height;
}

}  // namespace

const TRichRowLayout& TRichLayout::RowOf(Integer Paragraph) {
  const auto& Paras = FDoc.Paragraphs();
  const Integer RowIndex = Paras.at(std::size_t(Paragraph)).Row;
  // Pages of one row ask for it again and again: the last one answers
  // without a walk back to its first paragraph.
  if (FLastRow < FRows.size() && FRows[FLastRow] && FRows[FLastRow]->FirstParagraph <= Paragraph &&
      Paragraph <= FRows[FLastRow]->LastParagraph)
    return *FRows[FLastRow];
  Integer First = Paragraph;
  while (First > 0 && Paras[std::size_t(First - 1)].Row == RowIndex) --First;
  FLastRow = std::size_t(First);
  auto& Slot = FRows[std::size_t(First)];
  if (Slot) return *Slot;
  Integer Last = Paragraph;
  while (std::size_t(Last + 1) < Paras.size() && Paras[std::size_t(Last + 1)].Row == RowIndex) ++Last;

  auto Row = std::make_unique<TRichRowLayout>();
  Row->Row = RowIndex;
  Row->FirstParagraph = First;
  Row->LastParagraph = Last;
  Row->FirstCp = Paras[std::size_t(First)].FirstCp;
  Row->EndCp = Paras[std::size_t(Last)].FirstCp + Integer(Paras[std::size_t(Last)].Text.size());
  TRichTableRow Def;
  const TRichTableRow& R =
      RowIndex >= 0 && std::size_t(RowIndex) < FDoc.Rows().size() ? FDoc.Rows()[std::size_t(RowIndex)] : Def;
  // Tables may reach half an inch into the margin, as word processors let
  // them; a row wider than that is narrowed to it, its cells side by side
  // and its gaps in proportion (a right-to-left row, whose margin is on
  // the left beside the page's edge, to the rectangle). Only a row of more
  // cells than a page can hold side by side goes into bands: a cell that
  // would pass the right edge starts a new band, its left edge where the
  // row's first band starts (never left of the rectangle), and a cell
  // wider than the rectangle is narrowed to it.
  const long long Avail = std::max(FParams.WidthTwips, 1);
  const long long Reach = Avail + 720;
  TCellEdges E = CellEdges(R, FParams.WidthTwips);
  // What each cell's widest word needs, measured only for a row too wide,
  // over the run of rows of the same cells about it: a table's columns
  // keep one width down the table. A run is rows whose paragraphs follow
  // one another: a paragraph between two tables of the same cells parts
  // them, and each is measured on its own.
  auto Needs = [&]() -> std::vector<long long> {
    const auto& Rows = FDoc.Rows();
    if (RowIndex < 0 || std::size_t(RowIndex) >= Rows.size()) return {};
    FRunStart.resize(Rows.size(), -1);
    if (const Integer Known = FRunStart[std::size_t(RowIndex)]; Known >= 0) return FRunNeeds.at(Known);
    auto InRun = [&](Integer P) {
      const Integer Of = Paras[std::size_t(P)].Row;
      return Of >= 0 && std::size_t(Of) < Rows.size() && (Of == RowIndex || SameCells(Rows[std::size_t(Of)], R));
    };
    Integer RunFirst = First, RunLast = Last;
    while (RunFirst > 0 && InRun(RunFirst - 1)) --RunFirst;
    while (std::size_t(RunLast + 1) < Paras.size() && InRun(RunLast + 1)) ++RunLast;
    const Integer From = Paras[std::size_t(RunFirst)].Row;
    std::vector<long long> Need(E.Edges.size(), 0);
    const long long Slack = 1440 / std::max(1, FFonts.DpiX()) + 1;
    for (Integer P = RunFirst; P <= RunLast; ++P) {
      const TRichParagraph& Para = Paras[std::size_t(P)];
      FRunStart[std::size_t(Para.Row)] = From;
      const std::size_t C = CellFor(E, Para.Cell);
      if (Para.NestRow >= 0 || (E.Specs[C] && E.Specs[C]->TextFlow != TRichTextFlow::Horizontal)) continue;
      const long long Piece = (long long)WidestPiece(P) * 1440 / std::max(1, FFonts.DpiX());
      if (Piece > 0) Need[C] = std::max(Need[C], Piece + 2 * std::max(0, R.Gap) + Slack);
    }
    return FRunNeeds[From] = std::move(Need);
  };
  const double Ratio = FitRow(E, Avail, R.RightToLeft ? Avail : Reach, Needs);
  const int Gap = std::max(0, TwipsToPxX((long long)(R.Gap * Ratio)));
  const long long RowStart = E.Edges.front().first + E.Shift;
  const long long BandStart = RowStart < 0 || RowStart >= Avail ? 0 : RowStart;
  std::vector<int> BandOf(E.Edges.size(), 0);
  long long Move = RowStart >= Avail ? RowStart : 0;   // twips the current band is moved left
  int Band = 0;
  for (std::size_t C = 0; C < E.Edges.size(); ++C) {
    long long L = E.Edges[C].first + E.Shift - Move, Rt = E.Edges[C].second + E.Shift - Move;
    if (C > 0 && Rt > Reach && L > BandStart) {
      ++Band;
      Move = E.Edges[C].first + E.Shift - BandStart;
      L = BandStart;
      Rt = E.Edges[C].second + E.Shift - Move;
    }
    if (Rt > Reach) Rt = std::max(Reach, L + 1);
    BandOf[C] = Band;
    TRichCellLayout Cell;
    Cell.Left = TwipsToPxX(L);
    Cell.Right = TwipsToPxX(Rt);
    if (E.Specs[C]) {
      Cell.HasShading = E.Specs[C]->HasShading;
      Cell.Shading = E.Specs[C]->Shading;
      Cell.Borders = E.Specs[C]->Borders;
      Cell.Flow = E.Specs[C]->TextFlow;
    }
    Row->Cells.push_back(std::move(Cell));
  }
  // A right-to-left row is the same row seen in a mirror.
  if (R.RightToLeft)
    for (TRichCellLayout& Cell : Row->Cells) {
      const int L = Cell.Left;
      Cell.Left = FWidthPx - Cell.Right;
      Cell.Right = FWidthPx - L;
      std::swap(Cell.Borders.Left, Cell.Borders.Right);
    }
  // A cell that holds a nested table is not turned.
  std::vector<std::vector<Integer>> CellParagraphs(Row->Cells.size());
  for (Integer P = First; P <= Last; ++P) {
    const std::size_t C = CellFor(E, Paras[std::size_t(P)].Cell);
    CellParagraphs[C].push_back(P);
    if (Paras[std::size_t(P)].NestRow >= 0) Row->Cells[C].Flow = TRichTextFlow::Horizontal;
  }
  // Paragraphs go to their cells; a merged cell's paragraphs join the cell
  // it extends. The paragraphs of a nested row (and of the rows nested in
  // it) go in as one block.
  std::vector<int> CellHeights(Row->Cells.size(), 0);
  for (Integer P = First; P <= Last;) {
    const TRichParagraph& Para = Paras[std::size_t(P)];
    const std::size_t C = CellFor(E, Para.Cell);
    TRichCellLayout& Cell = Row->Cells[C];
    const int Left = Cell.Left + Gap;
    const int Width = std::max(0, Cell.Right - Gap - Left);
    if (Cell.Flow != TRichTextFlow::Horizontal && Para.NestRow < 0) {
      ++P;   // laid out once the band's height is known
      continue;
    }
    if (const Integer Nested = FDoc.RowInside(Para, RowIndex); Nested >= 0) {
      Integer Q = P;
      while (Q < Last && Paras[std::size_t(Q + 1)].Cell == Para.Cell &&
             FDoc.RowInside(Paras[std::size_t(Q + 1)], RowIndex) == Nested)
        ++Q;
      CellHeights[C] += NestedRow(Cell, Nested, P, Q, {Left, Width, Cell.Right, CellHeights[C]});
      P = Q + 1;
      continue;
    }
    TRichParaLayout L = Wrap(P, 0, Left, Width);
    for (auto& Line : L.Lines) Line.Top += CellHeights[C];
    CellHeights[C] += L.Height;
    Cell.Paragraphs.push_back(std::move(L));
    ++P;
  }
  // Bands stack; each is as tall as its tallest cell and the row's rule.
  const int RulePx = TwipsToPxY(R.Height < 0 ? -(long long)R.Height : R.Height);
  Row->Exact = R.Height < 0;
  // Cells stand in band order: each band is a run of them.
  int Top = 0;
  for (std::size_t From = 0, To = 0; From < Row->Cells.size(); From = To) {
    while (To < Row->Cells.size() && BandOf[To] == BandOf[From]) ++To;
    std::vector<int> Heights;
    std::size_t Driver = Row->Cells.size();
    for (std::size_t C = From; C < To; ++C)
      if (Row->Cells[C].Flow == TRichTextFlow::Horizontal) {
        Heights.push_back(CellHeights[C]);
        if (Driver == Row->Cells.size() || CellHeights[C] > CellHeights[Driver]) Driver = C;
      }
    // Turned cells: their lines run along the band's height, which they
    // stretch up to their text's length (at most the rectangle's width).
    const int Upright = RowHeight(Heights, R.Height, RulePx);
    for (std::size_t C = From; C < To; ++C)
      if (Row->Cells[C].Flow != TRichTextFlow::Horizontal)
        Heights.push_back(TurnedCell(Row->Cells[C], CellParagraphs[C], Gap, Upright));
    const int Height = RowHeight(Heights, R.Height, RulePx);
    for (std::size_t C = From; C < To; ++C) {
      TRichCellLayout& Cell = Row->Cells[C];
      Cell.Top = Top;
      Cell.Bottom = Top + Height;
      if (Top == 0) continue;
      for (auto& L : Cell.Paragraphs)
        for (auto& Line : L.Lines) Line.Top += Top;
      for (auto& F : Cell.NestedCells) {
        F.Top += Top;
        F.Bottom += Top;
      }
    }
    if (Driver < Row->Cells.size()) AddBreaks(*Row, Row->Cells[Driver]);
    Top += Height;
  }
  Row->Height = Top;
  IndexCells(*Row);
  Slot = std::move(Row);
  return *Slot;
}

void TRichLayout::IndexCells(TRichRowLayout& Row) {
  Row.Reach.assign(Row.Cells.size(), 0);
  Row.Places.assign(std::size_t(Row.LastParagraph - Row.FirstParagraph + 1), {TRichRowLayout::NoPlace, 0});
  int Low = 0;
  for (std::size_t C = 0; C < Row.Cells.size(); ++C) {
    TRichCellLayout& Cell = Row.Cells[C];
    Low = std::max(Low, Cell.Bottom);
    if (Cell.Flow == TRichTextFlow::Horizontal) {
      const std::size_t N = Cell.Paragraphs.size();
      Cell.ParaReach.assign(N, 0);
      Cell.ParaTop.assign(N, std::numeric_limits<int>::max());
      int ParaLow = 0;
      for (std::size_t K = 0; K < N; ++K) {
        const TRichParaLayout& L = Cell.Paragraphs[K];
        for (const TRichLine& Line : L.Lines) ParaLow = std::max(ParaLow, Line.Top + std::max(1, Line.Height));
        Cell.ParaReach[K] = ParaLow;
        if (!L.Lines.empty()) Cell.ParaTop[K] = L.Lines.front().Top;
        const Integer At = L.Paragraph - Row.FirstParagraph;
        if (At >= 0 && std::size_t(At) < Row.Places.size()) Row.Places[std::size_t(At)] = {C, K};
      }
      for (std::size_t K = N; K-- > 1;) Cell.ParaTop[K - 1] = std::min(Cell.ParaTop[K - 1], Cell.ParaTop[K]);
      Low = std::max(Low, ParaLow);
    }
    Row.Reach[C] = Low;
  }
}

std::pair<std::size_t, std::size_t> TRichCellLayout::ParagraphsAcross(int From, int To) const {
  if (ParaReach.size() != Paragraphs.size() || ParaTop.size() != Paragraphs.size()) return {0, Paragraphs.size()};
  const std::size_t Lo = std::size_t(std::upper_bound(ParaReach.begin(), ParaReach.end(), From) - ParaReach.begin());
  const auto Below =
      std::partition_point(ParaTop.begin() + std::ptrdiff_t(Lo), ParaTop.end(), [&](int T) { return T < To; });
  return {Lo, std::size_t(Below - ParaTop.begin())};
}

std::vector<TRichLine>::const_iterator RichFirstLineFrom(const std::vector<TRichLine>& Lines, int Top) {
  return std::partition_point(Lines.begin(), Lines.end(), [&](const TRichLine& L) { return L.Top < Top; });
}

std::pair<std::size_t, std::size_t> TRichRowLayout::CellsAcross(int From, int To) const {
  if (Reach.size() != Cells.size()) return {0, Cells.size()};
  const std::size_t Lo = std::size_t(std::upper_bound(Reach.begin(), Reach.end(), From) - Reach.begin());
  const auto Below = std::partition_point(Cells.begin() + std::ptrdiff_t(Lo), Cells.end(),
                                          [&](const TRichCellLayout& C) { return C.Top < To; });
  return {Lo, std::size_t(Below - Cells.begin())};
}

int TRichLayout::TurnedCell(TRichCellLayout& Cell, const std::vector<Integer>& Paragraphs, int Gap, int Upright) {
  // The text's length unwrapped, then the length its lines get.
  int Natural = 0;
  for (Integer P : Paragraphs)
    for (const TRichLine& Line : Wrap(P, 0, 0, 1 << 24).Lines) {
      int W = 0;
      for (const TRichLineItem& It : Line.Items) W += It.Width;
      Natural = std::max(Natural, W);
    }
  Cell.Along = std::max({1, Upright - 2 * Gap, std::min(Natural, FWidthPx)});
  Cell.Gap = Gap;
  int Across = 0;
  for (Integer P : Paragraphs) {
    TRichParaLayout L = Wrap(P, 0, 0, Cell.Along);
    for (auto& Line : L.Lines) Line.Top += Across;
    Across += L.Height;
    Cell.Paragraphs.push_back(std::move(L));
  }
  return Cell.Along + 2 * Gap;
}

// The lines of a band's tallest cell are where its row may be cut; inside a
// nested row, the lines of that row's tallest cell.
void TRichLayout::AddBreaks(TRichRowLayout& Row, const TRichCellLayout& Cell) const {
  std::vector<std::size_t> All(Cell.Paragraphs.size());
  std::iota(All.begin(), All.end(), std::size_t(0));
  AddBreaks(Row, Cell, All, Row.Row);
}

void TRichLayout::AddBreaks(TRichRowLayout& Row, const TRichCellLayout& Cell, const std::vector<std::size_t>& Seq,
                            Integer Within) const {
  const auto& Paras = FDoc.Paragraphs();
  auto Add = [&](const TRichParaLayout& L) {
    const Integer FirstCp = Paras[std::size_t(L.Paragraph)].FirstCp;
    for (const TRichLine& Line : L.Lines) {
      const Integer Cp = FirstCp + Line.Start;
      if (!Row.Breaks.empty() && (Line.Top <= Row.Breaks.back().first || Cp <= Row.Breaks.back().second)) continue;
      Row.Breaks.push_back({Line.Top, Cp});
    }
  };
  auto Bottom = [](const TRichParaLayout& L) {
    return L.Lines.empty() ? 0 : L.Lines.back().Top + L.Lines.back().Height;
  };
  const auto& Ps = Cell.Paragraphs;
  auto Para = [&](std::size_t K) -> const TRichParagraph& { return Paras[std::size_t(Ps[Seq[K]].Paragraph)]; };
  for (std::size_t I = 0; I < Seq.size();) {
    const Integer Nested = FDoc.RowInside(Para(I), Within);
    if (Nested < 0) {
      Add(Ps[Seq[I++]]);
      continue;
    }
    // A nested row: its paragraphs, cell by cell; follow its tallest cell.
    std::size_t J = I;
    while (J < Seq.size() && FDoc.RowInside(Para(J), Within) == Nested) ++J;
    auto CellOf = [&](std::size_t K) { return FDoc.CellInside(Para(K), Nested); };
    Integer Tallest = -1;
    int Deepest = -1;
    for (std::size_t K = I; K < J; ++K)
      if (Bottom(Ps[Seq[K]]) > Deepest) {
        Deepest = Bottom(Ps[Seq[K]]);
        Tallest = CellOf(K);
      }
    std::vector<std::size_t> Tall;
    for (std::size_t K = I; K < J; ++K)
      if (CellOf(K) == Tallest) Tall.push_back(Seq[K]);
    AddBreaks(Row, Cell, Tall, Nested);
    I = J;
  }
}

namespace {

// The line of the row's horizontal cells that holds Cp, and the first cp of
// its paragraph; null when no line holds it.
const TRichLine* RowLineAt(const TRichDocument& Doc, const TRichRowLayout& Row, Integer Cp, Integer& FirstCp) {
  if (Cp < Row.FirstCp || Cp >= Row.EndCp) return nullptr;
  const Integer At = Doc.ParagraphAt(Cp) - Row.FirstParagraph;
  if (At < 0 || std::size_t(At) >= Row.Places.size()) return nullptr;
  const auto [C, K] = Row.Places[std::size_t(At)];
  if (C == TRichRowLayout::NoPlace) return nullptr;
  const TRichParaLayout& L = Row.Cells[C].Paragraphs[K];
  FirstCp = Doc.Paragraphs()[std::size_t(L.Paragraph)].FirstCp;
  const auto Line = std::upper_bound(L.Lines.begin(), L.Lines.end(), Cp - FirstCp,
                                     [](Integer Offset, const TRichLine& Ln) { return Offset < Ln.End; });
  return Line == L.Lines.end() ? nullptr : &*Line;
}

}  // namespace

int TRichLayout::RowTopAt(const TRichRowLayout& Row, Integer Cp) const {
  Integer FirstCp = 0;
  const TRichLine* Line = RowLineAt(FDoc, Row, Cp, FirstCp);
  return Line ? Line->Top : 0;
}

int TRichLayout::RowLineStartingAt(const TRichRowLayout& Row, Integer Cp) const {
  Integer FirstCp = 0;
  const TRichLine* Line = RowLineAt(FDoc, Row, Cp, FirstCp);
  return Line && FirstCp + Line->Start == Cp ? Line->Top : -1;
}

std::pair<int, Integer> TRichLayout::CutBelowOversize(const TRichPagePiece& Piece, int Bottom, Integer Cp,
                                                      Integer EndCp) const {
  const auto& Paras = FDoc.Paragraphs();
  const TRichRowLayout& Row = *Piece.Row;
  const int RowFrom = Piece.RowFrom;
  // Cells stand in band order and a line never stands above its cell: the
  // walk ends at the first cell that starts at or below Below.
  const std::size_t FromCell = Row.CellsAcross(RowFrom, Piece.RowTo).first;
  auto EachLine = [&](const int& Below, auto&& F) {
    for (std::size_t C = FromCell; C < Row.Cells.size() && Row.Cells[C].Top < std::min(Below, Piece.RowTo); ++C) {
      const TRichCellLayout& Cell = Row.Cells[C];
      if (Cell.Flow != TRichTextFlow::Horizontal) continue;
      const auto [FromPara, ToPara] = Cell.ParagraphsAcross(RowFrom + 1, std::min(Below, Piece.RowTo));
      // Below rises as the walk finds lines that do not fit.
      auto Above = [&](int Top) { return Top < std::min(Below, Piece.RowTo); };
      for (std::size_t K = FromPara; K < ToPara; ++K) {
        if (K < Cell.ParaTop.size() && !Above(Cell.ParaTop[K])) break;
        const TRichParaLayout& L = Cell.Paragraphs[K];
        for (auto Line = RichFirstLineFrom(L.Lines, RowFrom + 1); Line != L.Lines.end() && Above(Line->Top); ++Line)
          F(*Line, Paras[std::size_t(L.Paragraph)].FirstCp + Line->Start);
      }
    }
  };
  // The lines below the top must all fit above the cut.
  int FirstOut = std::numeric_limits<int>::max();
  EachLine(FirstOut, [&](const TRichLine& Line, Integer) {
    if (Line.Top + Line.Height > Bottom) FirstOut = std::min(FirstOut, Line.Top);
  });
  std::pair<int, Integer> Cut{-1, 0};
  const int Through = FirstOut == std::numeric_limits<int>::max() ? FirstOut : FirstOut + 1;
  EachLine(Through, [&](const TRichLine& Line, Integer Start) {
    if (Line.Top <= FirstOut && Start > Cp && Start < EndCp && Line.Top > Cut.first)
      Cut = {Line.Top, Start};
  });
  return Cut;
}

int TRichLayout::NestedRow(TRichCellLayout& Cell, Integer RowIndex, Integer First, Integer Last,
                           const TNestPlace& At) {
  const auto& Paras = FDoc.Paragraphs();
  TRichTableRow Def;
  const TRichTableRow& R =
      RowIndex >= 0 && std::size_t(RowIndex) < FDoc.Rows().size() ? FDoc.Rows()[std::size_t(RowIndex)] : Def;
  const long long AvailTwips = (long long)At.Width * 1440 / FFonts.DpiX();
  TCellEdges E = CellEdges(R, AvailTwips);
  // A nested row may fill its cell up to the cell's edge, no further: past
  // it lies the next cell's text.
  const long long ReachTwips = std::max<long long>(AvailTwips, (long long)(At.Edge - At.Left) * 1440 / FFonts.DpiX());
  const double Ratio = FitRow(E, std::max<long long>(AvailTwips, 1), std::max<long long>(ReachTwips, 1));
  const int Gap = std::max(0, TwipsToPxX((long long)(R.Gap * Ratio)));
  const std::size_t FirstFrame = Cell.NestedCells.size();
  for (std::size_t C = 0; C < E.Edges.size(); ++C) {
    TRichCellFrame F;
    F.Left = At.Left + TwipsToPxX(E.Edges[C].first + E.Shift);
    F.Right = At.Left + TwipsToPxX(E.Edges[C].second + E.Shift);
    F.Top = At.Top;
    if (E.Specs[C]) {
      F.HasShading = E.Specs[C]->HasShading;
      F.Shading = E.Specs[C]->Shading;
      F.Borders = E.Specs[C]->Borders;
    }
    Cell.NestedCells.push_back(F);
  }
  // A paragraph goes to its cell of this row, a row nested in this one's
  // cell (with the rows nested in that) as one block.
  std::vector<int> Heights(E.Edges.size(), 0);
  for (Integer P = First; P <= Last; ++P) {
    const TRichParagraph& Para = Paras[std::size_t(P)];
    const Integer Inner = FDoc.RowInside(Para, RowIndex);
    const std::size_t C = CellFor(E, FDoc.CellInside(Para, RowIndex));
    // A copy: the rows nested here add frames.
    const TRichCellFrame F = Cell.NestedCells[FirstFrame + C];
    const int TextLeft = F.Left + Gap;
    const int TextWidth = std::max(0, F.Right - Gap - TextLeft);
    if (Inner >= 0) {
      Integer Q = P;
      while (Q < Last && FDoc.RowInside(Paras[std::size_t(Q + 1)], RowIndex) == Inner) ++Q;
      Heights[C] += NestedRow(Cell, Inner, P, Q, {TextLeft, TextWidth, F.Right, At.Top + Heights[C]});
      P = Q;
      continue;
    }
    TRichParaLayout L = Wrap(P, 0, TextLeft, TextWidth);
    for (auto& Line : L.Lines) Line.Top += At.Top + Heights[C];
    Heights[C] += L.Height;
    Cell.Paragraphs.push_back(std::move(L));
  }
  const int Height = RowHeight(Heights, R.Height, TwipsToPxY(R.Height < 0 ? -(long long)R.Height : R.Height));
  for (std::size_t C = FirstFrame; C < FirstFrame + E.Edges.size(); ++C) Cell.NestedCells[C].Bottom = At.Top + Height;
  return Height;
}

// ---- pagination -------------------------------------------------------------------

namespace {
// Characters from which a paragraph is paged as it goes rather than wrapped
// whole (far beyond any paragraph a person writes).
constexpr std::size_t LongParagraph = 16384;
}  // namespace

void TRichLayout::ReleaseBefore(std::size_t Paragraph) {
  // Paging back: what lies from here on may fill again.
  if (Paragraph <= FReleasedTo) {
    FReleasedTo = Paragraph;
  } else {
    for (std::size_t I = FReleasedTo; I < Paragraph; ++I) FParas[I].reset();
    FReleasedTo = Paragraph;
  }
  if (Paragraph <= FRowsReleasedTo) {
    FRowsReleasedTo = Paragraph;
    return;
  }
  // A row is kept under its first paragraph; one that reaches Paragraph
  // stays, and the next release starts at it.
  std::size_t I = FRowsReleasedTo;
  for (; I < Paragraph; ++I) {
    if (!FRows[I]) continue;
    if (std::size_t(FRows[I]->LastParagraph) >= Paragraph) break;
    FRows[I].reset();
  }
  FRowsReleasedTo = I;
}

TRichPage TRichLayout::Paginate(Integer CpMin, Integer CpMax, int HeightTwips) {
  TRichPage Page;
  const Integer Len = FDoc.TextLength();
  CpMin = std::clamp<Integer>(CpMin, 0, Len);
  Integer Limit = CpMax < 0 || CpMax > Len ? Len : CpMax;
  if (Limit < CpMin) Limit = CpMin;
  Page.CpMin = CpMin;
  Page.CpLimit = Limit;
  Page.CpEnd = CpMin;
  const int Avail = std::max(0, TwipsToPxY(HeightTwips));
  const auto& Paras = FDoc.Paragraphs();

  Integer Cp = CpMin;
  int Y = 0;
  std::size_t P = std::size_t(FDoc.ParagraphAt(Cp));
  ReleaseBefore(P);
  // The last page's windows may serve this one; those that do not go once
  // it is laid out.
  FEarlierWindows = std::move(FWindows);
  FWindows.clear();
  bool Full = false;
  while (Cp < Limit && P < Paras.size() && !Full) {
    const TRichParagraph& Para = Paras[P];
    if (Para.Row >= 0) {
      const TRichRowLayout& Row = RowOf(Integer(P));
      if (Cp == Row.FirstCp && Para.Format->PageBreakBefore && !Page.Pieces.empty()) break;
      TRichPagePiece Piece;
      Piece.Row = &Row;
      Piece.Top = Y;
      Piece.RowFrom = Cp == Row.FirstCp ? 0 : RowTopAt(Row, Cp);
      // A page asked to end inside the row where a line starts (the end a
      // measuring pass gave it) ends the row's slice at that line's top, and
      // the lines above it are the page's in every cell, whatever their cps:
      // cells right of the one that names the end are not cut short.
      int End = Row.Height;
      Integer EndCp = Row.EndCp;
      Piece.ByTop = true;
      if (Limit > Row.FirstCp && Limit < Row.EndCp) {
        const int At = RowLineStartingAt(Row, Limit);
        if (At > Piece.RowFrom) {
          End = At;
          EndCp = Limit;
        } else {
          Piece.ByTop = false;
        }
      }
      Piece.RowTo = End;
      const int Rest = End - Piece.RowFrom;
      const int Room = Avail - Y;
      if (Rest > Room) {
        // A row that fits on a page of its own goes there whole.
        if (!Page.Pieces.empty() && Rest <= Avail) break;
        // Taller than a page: cut at the lowest break above the first line
        // that does not fit, so that the page ends at a cp that names the
        // cut and the next page starts there.
        const int Bottom = Piece.RowFrom + Room;
        // Cells stand in band order and a line never stands above its
        // cell: none from the first cell that starts at FirstOut or below
        // can lower it.
        int FirstOut = End;
        for (std::size_t C = Row.CellsAcross(Piece.RowFrom, End).first;
             C < Row.Cells.size() && Row.Cells[C].Top < FirstOut; ++C) {
          const TRichCellLayout& Cell = Row.Cells[C];
          if (Cell.Flow != TRichTextFlow::Horizontal) continue;
          const auto [FromPara, ToPara] = Cell.ParagraphsAcross(Piece.RowFrom, FirstOut);
          for (std::size_t K = FromPara; K < ToPara; ++K) {
            // Neither this paragraph nor one after it has a line above FirstOut.
            if (K < Cell.ParaTop.size() && Cell.ParaTop[K] >= FirstOut) break;
            // A paragraph's line bottoms rise with its tops: the lines
            // from RowFrom that pass Bottom are the last ones.
            const std::vector<TRichLine>& Lines = Cell.Paragraphs[K].Lines;
            const auto Out = std::max(RichFirstLineFrom(Lines, Piece.RowFrom),
                                      std::partition_point(Lines.begin(), Lines.end(), [&](const TRichLine& L) {
                                        return L.Top + L.Height <= Bottom;
                                      }));
            if (Out != Lines.end() && Out->Top < End) FirstOut = std::min(FirstOut, Out->Top);
          }
        }
        // Breaks rise in both top and cp: those that may cut the page are
        // one stretch of them, found by halving.
        const auto& Breaks = Row.Breaks;
        auto TopBelow = [&](int Top) {   // the first break lower than Top
          return std::upper_bound(Breaks.begin(), Breaks.end(), Top, [](int T, const auto& B) { return T < B.first; });
        };
        auto CpAfter = [&](Integer At) {   // the first break after At
          return std::upper_bound(Breaks.begin(), Breaks.end(), At,
                                  [](Integer C, const auto& B) { return C < B.second; });
        };
        Integer CutCp = EndCp;
        if (FirstOut < End) {
          int Cut = -1;
          // The last break at or above FirstOut, before EndCp.
          const auto Past = std::min(TopBelow(FirstOut), CpAfter(EndCp - 1));
          if (Past != Breaks.begin()) {
            const auto& [Top, BreakCp] = *(Past - 1);
            if (Top > Piece.RowFrom && BreakCp > Cp) {
              Cut = Top;
              CutCp = BreakCp;
            }
          }
          if (Cut < 0) {
            // Not even one line fits: on a page of its own what starts at
            // the top is drawn clipped, and the page ends where the lines
            // below it (beside a tall picture, say) stop fitting, or else
            // at the next break.
            if (!Page.Pieces.empty()) break;
            Piece.Oversize = true;
            std::tie(Cut, CutCp) = CutBelowOversize(Piece, Bottom, Cp, EndCp);
            if (Cut < 0) {
              CutCp = EndCp;
              // The first break below RowFrom after Cp.
              if (const auto Next = std::max(TopBelow(Piece.RowFrom), CpAfter(Cp));
                  Next != Breaks.end() && Next->second < EndCp) {
                Cut = Next->first;
                CutCp = Next->second;
              }
            }
          }
          if (Cut >= 0) Piece.RowTo = Cut;
        }
        Piece.Height = Room;
        Page.Pieces.push_back(Piece);
        Y = Avail;
        Cp = CutCp;
        if (CutCp < Row.EndCp) break;
        P = std::size_t(Row.LastParagraph) + 1;
        continue;
      }
      Piece.Height = Rest;
      Page.Pieces.push_back(Piece);
      Y += Rest;
      Cp = EndCp;
      if (EndCp < Row.EndCp) break;
      P = std::size_t(Row.LastParagraph) + 1;
      continue;
    }
    const Integer Offset = Cp - Para.FirstCp;
    const bool Long = Para.Text.size() > LongParagraph && !FParas[P];
    const TRichParaLayout* L = Long ? &Window(Integer(P), Offset, std::max(0, Avail - Y)) : &Paragraph(Integer(P));
    if (Offset == 0 && Para.Format->PageBreakBefore && !Page.Pieces.empty() && !L->Lines.empty()) break;
    std::size_t First = 0;
    if (Offset > 0 && !Long) {
      auto LineAt = [&] {
        auto It = std::lower_bound(L->Lines.begin(), L->Lines.end(), Offset,
                                   [](const TRichLine& Ln, Integer O) { return Ln.Start < O; });
        return It != L->Lines.end() && It->Start == Offset ? std::optional(std::size_t(It - L->Lines.begin()))
                                                           : std::nullopt;
      };
      if (const std::optional<std::size_t> At = LineAt()) First = *At;
      else L = &Continuation(Integer(P), Offset);
    }
    if (L->Lines.empty()) {
      ++P;
      Cp = P < Paras.size() ? Paras[P].FirstCp : Len;
      continue;
    }
    TRichPagePiece Piece;
    Piece.Para = L;
    Piece.FirstLine = First;
    Piece.Top = Y;
    Piece.LineOffset = First == 0 ? 0 : L->Lines[First].Top;
    std::size_t K = First;
    for (; K < L->Lines.size(); ++K) {
      const TRichLine& Line = L->Lines[K];
      if (Para.FirstCp + Line.Start >= Limit) break;
      const int Bottom = Y + Line.Top - Piece.LineOffset + Line.Height;
      if (Bottom > Avail) {
        if (!Page.Pieces.empty() || K > First) {
          Full = true;
          break;
        }
        Piece.Oversize = true;
      }
      Cp = Para.FirstCp + Line.End;
      if (Line.PageBreak || Piece.Oversize) {
        ++K;
        Full = true;
        break;
      }
    }
    Piece.LastLine = K;
    if (K > First) {
      const bool Whole = K == L->Lines.size() && !L->Partial;
      const int PieceBottom = Whole ? L->Height : L->Lines[K - 1].Top + L->Lines[K - 1].Height;
      Y = Piece.Top + PieceBottom - Piece.LineOffset;
      Page.Pieces.push_back(Piece);
    }
    if (K < L->Lines.size() || L->Partial) break;
    ++P;
  }
  // Hidden paragraphs right after the page have nothing to show: they end
  // this page, so that no page holds only them.
  while (Cp < Limit) {
    const std::size_t Q = std::size_t(FDoc.ParagraphAt(Cp));
    if (Paras[Q].FirstCp != Cp || Paras[Q].Row >= 0 || !FDoc.ParagraphHidden(Integer(Q))) break;
    Cp = Q + 1 < Paras.size() ? Paras[Q + 1].FirstCp : Len;
  }
  FEarlierWindows.clear();
  Page.CpEnd = std::min(std::max(Cp, CpMin), Limit);
  Page.Height = std::min(Y, Avail);
  Page.Avail = Avail;
  return Page;
}

// ---- numbering ----------------------------------------------------------------------

WideString TRichLayout::NumberingText(Integer Index) const {
  const auto& Paras = FDoc.Paragraphs();
  const TRichParaFormat& F = *Paras.at(std::size_t(Index)).Format;
  WideString Body;
  if (F.Numbering == TRichNumbering::Label) return F.NumberingTextBefore;
  if (F.Numbering == TRichNumbering::Bullet) {
    // A bullet is one mark: the text the list gives before it is the bullet
    // itself (Word writes the Symbol bullet there), else the standard one.
    Body = F.NumberingTextBefore.empty() ? WideString(u"\u2022") : F.NumberingTextBefore;
    return Body + F.NumberingTextAfter;
  }
  int N = int(std::clamp<Integer>(F.NumberingStart, 0, 32767));
  for (Integer I = Index; I > 0; --I) {
    const TRichParaFormat& Prev = *Paras[std::size_t(I - 1)].Format;
    if (Prev.Numbering != F.Numbering || Prev.NumberingStart != F.NumberingStart) break;
    ++N;
  }
  return F.NumberingTextBefore + RichNumberText(F.Numbering, N) + F.NumberingTextAfter;
}
