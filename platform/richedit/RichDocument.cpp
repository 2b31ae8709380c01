// RichDocument.cpp — building and querying the document model.
#include "platform/richedit/RichDocument.h"
#include "platform/rtl/Utf16.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

constexpr char16_t CharCr = u'\r';
constexpr char16_t CharCellEnd = 0x0007;
constexpr char16_t CharObject = 0xFFFC;
constexpr size_t FormatBucketCount = 256;

size_t HashFormat(const TRichCharFormat& F) {
  size_t H = std::hash<std::u16string>()(F.Face);
  auto Mix = [&H](size_t V) { H = (H ^ V) * 1099511628211ull; };
  Mix(F.Charset);
  Mix(F.PitchAndFamily);
  Mix(size_t(F.Size));
  Mix(size_t(F.Bold) | size_t(F.Italic) << 1 | size_t(F.StrikeOut) << 2 | size_t(F.Hidden) << 3 |
      size_t(F.Protected) << 4 | size_t(F.AutoColor) << 5 | size_t(F.HasBackground) << 6);
  Mix(size_t(F.Underline) | size_t(F.VerticalPosition) << 8);
  Mix(F.Color);
  Mix(F.Background);
  Mix(size_t(F.Offset));
  return H;
}

size_t HashParaFormat(const TRichParaFormat& F) {
  size_t H = 14695981039346656037ull;
  auto Mix = [&H](size_t V) { H = (H ^ V) * 1099511628211ull; };
  Mix(size_t(F.Alignment));
  Mix(size_t(F.LeftIndent));
  Mix(size_t(F.RightIndent));
  Mix(size_t(F.FirstIndent));
  Mix(size_t(F.SpaceBefore));
  Mix(size_t(F.SpaceAfter));
  Mix(size_t(F.LineSpacing));
  Mix(size_t(F.Numbering));
  Mix(F.Tabs.size());
  Mix(size_t(F.Borders.Top.Width) ^ size_t(F.Borders.Bottom.Width) << 16);
  // List paragraphs differ in their labels alone, each from the one before.
  Mix(size_t(F.NumberingStart));
  Mix(std::hash<std::u16string>()(F.NumberingTextBefore));
  Mix(std::hash<std::u16string>()(F.NumberingTextAfter));
  return H;
}

// Pixels at 96 dpi or 0.01 mm, to twips.
Integer PixelsToTwips(Integer Px) { return Integer(Int64(Px) * 15); }
Integer HundredthsMmToTwips(Integer V) { return Integer((Int64(V) * 1440 + 1270) / 2540); }

Integer Scale(Integer V, Integer Percent) {
  if (Percent <= 0) Percent = 100;
  Int64 R = Int64(V) * Percent / 100;
  return Integer(std::clamp<Int64>(R, 0, 0x7FFFFFF));
}

}  // namespace

TSize TRichPicture::DisplaySize() const {
  const bool Metafile = Kind == TRichPictureKind::Emf;
  auto Natural = [&](Integer Goal, Integer Raw) {
    if (Goal > 0) return Goal;
    if (Raw <= 0) return 0;
    return Metafile ? HundredthsMmToTwips(Raw) : PixelsToTwips(Raw);
  };
  return {Scale(Natural(GoalWidth, Width), ScaleX), Scale(Natural(GoalHeight, Height), ScaleY)};
}

TRichParagraphEnd TRichParagraph::End() const {
  return !Text.empty() && Text.back() == CharCellEnd ? TRichParagraphEnd::Cell
                                                     : TRichParagraphEnd::Paragraph;
}

const std::shared_ptr<const TRichParaFormat>& DefaultRichParaFormat() {
  static const std::shared_ptr<const TRichParaFormat> Default = std::make_shared<const TRichParaFormat>();
  return Default;
}

TRichDocument::TRichDocument() : FFormatBuckets(FormatBucketCount) {
  FParagraphs.emplace_back();
  FFinished = false;
  Finish(TRichParaFormat(), TRichCharFormat());
}

Integer TRichDocument::InternFormat(const TRichCharFormat& F) {
  if (FLastFormat >= 0 && FCharFormats[size_t(FLastFormat)] == F) return FLastFormat;
  auto& Bucket = FFormatBuckets[HashFormat(F) % FormatBucketCount];
  for (Integer I : Bucket)
    if (FCharFormats[size_t(I)] == F) return FLastFormat = I;
  FCharFormats.push_back(F);
  FLastFormat = Integer(FCharFormats.size() - 1);
  Bucket.push_back(FLastFormat);
  return FLastFormat;
}

std::shared_ptr<const TRichParaFormat> TRichDocument::InternParaFormat(const TRichParaFormat& F) {
  if (FLastParaFormat && *FLastParaFormat == F) return FLastParaFormat;
  if (*DefaultRichParaFormat() == F) return FLastParaFormat = DefaultRichParaFormat();
  auto& Bucket = FParaFormats[HashParaFormat(F)];
  for (const auto& Known : Bucket)
    if (*Known == F) return FLastParaFormat = Known;
  Bucket.push_back(std::make_shared<const TRichParaFormat>(F));
  return FLastParaFormat = Bucket.back();
}

void TRichDocument::Reopen() {
  if (!FFinished) return;
  FFinished = false;
  TRichParagraph& P = FParagraphs.back();
  P.Text.pop_back();
  P.Runs.TrimLast();
}

bool TRichDocument::OpenParagraphEmpty() const {
  return FFinished ? FParagraphs.back().Text.size() == 1 : FParagraphs.back().Text.empty();
}

void TRichDocument::AppendRun(std::u16string_view Text, Integer Format, Integer Picture) {
  TRichParagraph& P = FParagraphs.back();
  if (Text.empty()) return;
  if (Picture < 0 && !P.Runs.empty()) {
    const TRichRun Last = P.Runs.back();
    if (Last.Picture < 0 && Last.Format == Format) {
      P.Text.append(Text);
      P.Runs.Extend(Integer(Text.size()));
      return;
    }
  }
  P.Runs.push_back({Integer(P.Text.size()), Integer(Text.size()), Format, Picture});
  P.Text.append(Text);
}

void TRichDocument::AppendText(std::u16string_view Text, const TRichCharFormat& Format) {
  Reopen();
  const Integer F = InternFormat(Format);
  // Copy in spans of accepted characters so that ordinary text is one append.
  size_t Start = 0;
  for (size_t I = 0; I <= Text.size(); ++I) {
    const bool Drop = I < Text.size() && Text[I] < 0x20 && Text[I] != u'\t' &&
                      Text[I] != 0x000B && Text[I] != 0x000C;
    if (I == Text.size() || Drop) {
      AppendRun(Text.substr(Start, I - Start), F, -1);
      Start = I + 1;
    }
  }
}

void TRichDocument::AppendPicture(TRichPicture Picture, const TRichCharFormat& Format) {
  Reopen();
  FPictures.push_back(std::move(Picture));
  const char16_t Obj = CharObject;
  AppendRun(std::u16string_view(&Obj, 1), InternFormat(Format), Integer(FPictures.size() - 1));
}

void TRichDocument::EndParagraph(const TRichParaFormat& Format, const TRichCharFormat& MarkFormat,
                                 TRichParagraphEnd End, Integer Row, Integer Cell, Integer NestRow,
                                 Integer NestCell) {
  Reopen();
  TRichParagraph& P = FParagraphs.back();
  const char16_t Ch = End == TRichParagraphEnd::Cell ? CharCellEnd : CharCr;
  // The end character gets its own run unless the mark's format is the last run's.
  P.Format = InternParaFormat(Format);
  P.Row = Row;
  P.Cell = Row >= 0 ? Cell : -1;
  P.NestRow = Row >= 0 && NestRow >= 0 ? NestRow : -1;
  P.NestCell = P.NestRow >= 0 ? std::max<Integer>(NestCell, 0) : -1;
  AppendRun(std::u16string_view(&Ch, 1), InternFormat(MarkFormat), -1);
  // A closed paragraph keeps its text for the document's life: drop the slack
  // its text and runs gathered while growing, which for short lines is about
  // as much again as the text itself.
  P.Text.shrink_to_fit();
  P.Runs.shrink_to_fit();
  FParagraphs.emplace_back();
}

Integer TRichDocument::AddRow(TRichTableRow Row) {
  FRows.push_back(std::move(Row));
  return Integer(FRows.size() - 1);
}

Integer TRichDocument::RowInside(const TRichParagraph& P, Integer Within) const {
  Integer Below = -1;
  for (Integer R = P.NestRow; R >= 0 && R != P.Row;) {
    if (R == Within) return Below;
    Below = R;
    const Integer Up = size_t(R) < FRows.size() ? FRows[size_t(R)].ParentRow : -1;
    if (Up >= R) break;
    R = Up;
  }
  // Past the nested rows without meeting Within: the outermost of them
  // stands in P's outer cell.
  return Within == P.Row ? Below : -1;
}

Integer TRichDocument::CellInside(const TRichParagraph& P, Integer Within) const {
  const Integer Inner = RowInside(P, Within);
  return Inner < 0 ? P.NestCell : FRows.at(size_t(Inner)).ParentCell;
}

void TRichDocument::Finish(const TRichParaFormat& LastFormat,
                           const TRichCharFormat& LastMarkFormat) {
  if (FFinished) return;
  // A closing paragraph break leaves an empty open paragraph: the break
  // before it becomes the end mark, unless it closed a table cell.
  if (FParagraphs.size() > 1 && FParagraphs.back().Text.empty() &&
      FParagraphs[FParagraphs.size() - 2].End() == TRichParagraphEnd::Paragraph) {
    FParagraphs.pop_back();
  } else {
    TRichParagraph& P = FParagraphs.back();
    P.Format = InternParaFormat(LastFormat);
    const char16_t Ch = CharCr;
    AppendRun(std::u16string_view(&Ch, 1), InternFormat(LastMarkFormat), -1);
    // As EndParagraph does: the last paragraph, often the whole of an
    // editor's text, keeps no growing slack for the document's life.
    P.Text.shrink_to_fit();
    P.Runs.shrink_to_fit();
  }
  // A document of thousands of fonts has as many formats: their table
  // keeps no slack from its doubling while the document is drawn.
  FCharFormats.shrink_to_fit();
  Integer Cp = 0;
  for (TRichParagraph& P : FParagraphs) {
    // A surrogate half without its other half (a \u of one half) is no
    // character: the text holds the replacement character, as the editor's
    // import reads it, and every page draws that from a face that has it.
    if (P.Text.Wide())
      if (std::u16string Text = P.Text.str(); ReplaceUnpairedSurrogates(Text)) {
        P.Text = TRichText(Text);
        P.Text.shrink_to_fit();
      }
    P.FirstCp = Cp;
    Cp += Integer(P.Text.size());
  }
  FFinished = true;
}

Integer TRichDocument::TextLength() const {
  const TRichParagraph& Last = FParagraphs.back();
  return Last.FirstCp + Integer(Last.Text.size()) - 1;
}

Integer TRichDocument::ParagraphAt(Integer Cp) const {
  Cp = std::clamp(Cp, 0, TextLength());
  auto It = std::upper_bound(FParagraphs.begin(), FParagraphs.end(), Cp,
                             [](Integer C, const TRichParagraph& P) { return C < P.FirstCp; });
  return Integer(It - FParagraphs.begin()) - 1;
}

WideString TRichDocument::GetText(Integer CpMin, Integer CpMax) const {
  const Integer Total = TextLength() + 1;
  if (CpMax < 0 || CpMax > Total) CpMax = Total;
  CpMin = std::clamp(CpMin, 0, Total);
  WideString R;
  if (CpMin >= CpMax) return R;
  for (size_t I = size_t(ParagraphAt(CpMin)); I < FParagraphs.size(); ++I) {
    const TRichParagraph& P = FParagraphs[I];
    if (P.FirstCp >= CpMax) break;
    const Integer From = std::max(CpMin - P.FirstCp, 0);
    const Integer To = std::min(CpMax - P.FirstCp, Integer(P.Text.size()));
    P.Text.AppendTo(R, size_t(From), size_t(To - From));
  }
  return R;
}

bool TRichDocument::ParagraphHidden(Integer Index) const {
  const TRichParagraph& P = FParagraphs.at(size_t(Index));
  if (P.Runs.empty()) return false;
  for (const TRichRun& R : P.Runs)
    if (R.Picture >= 0 || !CharFormat(R.Format).Hidden) return false;
  return true;
}

WideString TRichDocument::PlainText() const {
  WideString R;
  const TRichParagraph* Prev = nullptr;
  for (size_t I = 0; I < FParagraphs.size(); ++I) {
    const TRichParagraph& P = FParagraphs[I];
    // A hidden paragraph outside tables leaves no line; in a table its cell
    // end still separates the cells.
    if (P.Row < 0 && ParagraphHidden(Integer(I))) continue;
    if (Prev) {
      // A cell end is a TAB while its row goes on: an outer cell's while the
      // outer row does, a nested cell's while its nested row does.
      const bool RowGoesOn = P.Row == Prev->Row && (Prev->NestRow < 0 || P.NestRow == Prev->NestRow);
      R += Prev->End() == TRichParagraphEnd::Cell && RowGoesOn ? u"\t" : u"\r\n";
    }
    Prev = &P;
    for (const TRichRun& Run : P.Runs) {
      const Integer End = std::min<Integer>(Run.Start + Run.Length, Integer(P.Text.size()) - 1);
      if (Run.Start >= End || (Run.Picture < 0 && CharFormat(Run.Format).Hidden)) continue;
      P.Text.AppendTo(R, size_t(Run.Start), size_t(End - Run.Start));
    }
  }
  return R;
}

namespace {

WideString Letters(int N, char16_t A) {
  // 1 -> a ... 26 -> z, 27 -> aa, as word processors count list items.
  WideString S;
  const int Repeat = (N - 1) / 26 + 1;
  S.assign(std::size_t(std::min(Repeat, 64)), char16_t(A + (N - 1) % 26));
  return S;
}

WideString Roman(int N, bool Upper) {
  static const std::pair<int, const char*> Parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                       {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                       {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                       {1, "i"}};
  WideString S;
  for (const auto& [V, T] : Parts)
    while (N >= V) {
      for (const char* C = T; *C; ++C) S += char16_t(Upper ? *C - 'a' + 'A' : *C);
      N -= V;
    }
  return S;
}

}  // namespace

WideString RichNumberText(TRichNumbering Kind, int N) {
  switch (Kind) {
    case TRichNumbering::Arabic: {
      const std::string D = std::to_string(N);
      return WideString(D.begin(), D.end());
    }
    case TRichNumbering::LowerLetter: return Letters(std::max(N, 1), u'a');
    case TRichNumbering::UpperLetter: return Letters(std::max(N, 1), u'A');
    case TRichNumbering::LowerRoman: return Roman(N, false);
    case TRichNumbering::UpperRoman: return Roman(N, true);
    default: return {};
  }
}
