// MetafileProcessor_Text.cpp — text records: one text item per run, moved
// from the record's reference point (top, baseline or bottom; left, centre
// or right; possibly rotated) to the top-left corner the writers expect;
// for the engines that ask, the runs a line draws side by side in one look
// joined into one item.
#include <cmath>
#include <numbers>
#include "export/engine/MetafileProcessor.h"
#include "export/engine/EngineBasics.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

Byte TextAlignFromMode(DWORD M) {
  Byte Set = taTop | taLeft | taNoUpdateCP;
  if ((M & TA_BASELINE) == TA_BASELINE) {
    Set = taBaseline | taLeft | taNoUpdateCP;
    M &= ~DWORD(TA_BASELINE);
  } else if (M & TA_BOTTOM) {
    Set = taBottom | taLeft | taNoUpdateCP;
    M &= ~DWORD(TA_BOTTOM);
  }
  if ((M & TA_CENTER) == TA_CENTER) {
    Set = Byte((Set & ~taLeft) | taCenter);
    M &= ~DWORD(TA_CENTER);
  } else if (M & TA_RIGHT) {
    Set = Byte((Set & ~taLeft) | taRight);
    M &= ~DWORD(TA_RIGHT);
  }
  if (M & TA_UPDATECP) Set = Byte((Set & ~taNoUpdateCP) | taUpdateCP);
  return Set;
}

void TgtMetafileProcessor::GetFontInfo(TFont& Font, TgtFontInfo& Info) const {
  Info = TgtFontInfo();
  TFont Temp;
  Temp.SetCharset(Font.GetCharset());
  Temp.SetName(Font.GetName());
  Temp.SetSize(Font.GetSize());
  Temp.SetPitch(Font.GetPitch());
  Temp.SetStyle(Font.GetStyle());
  TUniqueDc Dc(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
  if (!Dc) return;
  const int OldMode = FMapMode ? SetMapMode(Dc.Get(), FMapMode) : 0;
  {
    TSelectObjectGuard Select(Dc.Get(), Temp.GetHandle());
    TEXTMETRICA Tm{};
    GetTextMetricsA(Dc.Get(), &Tm);
    const Integer P = gtScreenPPI();
    // Whole inches of descent only: the division comes first.
    Info.Descent = (-std::abs(Tm.tmDescent) / P) * 72;
    Info.Ascent = Tm.tmAscent;
    const Integer Size = Temp.GetSize();
    Info.UnderscoreSize = Size / 10;
    Info.UnderscorePosition = -1;
    Info.StrikeoutPosition = std::abs(Temp.GetHeight()) / 5;
    // The outline metrics are read at 1000 points, so that size x metric /
    // 1000 gives points at the font's own size; read at that size they
    // would shrink by the size once more and come out 0.
    TFont Big;
    Big.Assign(&Temp);
    Big.SetSize(1000);
    TSelectObjectGuard SelectBig(Dc.Get(), Big.GetHandle());
    OUTLINETEXTMETRICA Otm{};
    if ((Tm.tmPitchAndFamily & TMPF_TRUETYPE) && GetOutlineTextMetricsA(Dc.Get(), sizeof(Otm), &Otm)) {
      auto Scale = [&](double V) { return Integer(std::lround(Size * (V / P * 72.0) / 1000.0)); };
      Info.UnderscorePosition = Scale(Otm.otmsUnderscorePosition) - 1;
      Info.UnderscoreSize = Scale(Otm.otmsUnderscoreSize);
      Info.StrikeoutPosition = Scale(Otm.otmsStrikeoutPosition);
    }
  }
  if (OldMode) SetMapMode(Dc.Get(), OldMode);
}

void TgtMetafileProcessor::AnchorText(const AnsiString& Text, TFont& Font, Integer Angle, double& X, double& Y) {
  const Byte A = FTextAlign;
  if (A & taTop && A & taLeft) return;
  AnchorBox(GetTextSizeA(Text, &Font), Font, Angle, X, Y);
}

void TgtMetafileProcessor::AnchorText(const WideString& Text, TFont& Font, Integer Angle, double& X, double& Y) {
  const Byte A = FTextAlign;
  if (A & taTop && A & taLeft) return;
  AnchorBox(GetTextSize(Text, &Font), Font, Angle, X, Y);
}

void TgtMetafileProcessor::AnchorBox(TSize Ext, TFont& Font, Integer Angle, double& X, double& Y) {
  const Byte A = FTextAlign;
  const double Th = Angle * std::numbers::pi / 180.0;
  const double W = Ext.cx, H = Ext.cy;
  TgtFontInfo Info;
  if (A & taBaseline) GetFontInfo(Font, Info);
  // The baseline lies the ascent below the top; a descent counted in whole
  // inches would put it at the point size, wrong for every ordinary font.
  const double D = (A & taBaseline) ? Info.Ascent : 0;
  auto Corner = [&](double Across, double Down) {
    // The top-left corner lies Across to the left and Down above the
    // reference point, in the text's own rotated axes.
    const double R = std::hypot(Across, Down);
    const double Phi = Th - (Across != 0 ? std::atan(Down / Across) : std::numbers::pi / 2);
    Y += R * std::sin(Phi);
    X -= R * std::cos(Phi);
  };
  if (A & taLeft) {
    const double V = (A & taBaseline) ? D : (A & taBottom) ? H : 0;
    if (!(A & (taBaseline | taBottom))) return;
    Y -= V * std::cos(Th);
    X -= V * std::sin(Th);
  } else if (A & (taCenter | taRight)) {
    const double Across = (A & taCenter) ? W / 2 : W;
    if (A & taTop) {
      Y += Across * std::sin(Th);
      X -= Across * std::cos(Th);
    } else if (A & taBaseline) {
      Corner(Across, D);
    } else if (A & taBottom) {
      Corner(Across, H);
    }
  }
}

void TgtMetafileProcessor::PlayText(const TEmfRecord& Rec) {
  if (!FTextOn) return;
  auto R = TEmrExtTextOut::Read(Rec);
  const std::size_t N = R.CharCount();
  if (N == 0) return;
  const bool Pdy = (R.Options & ETO_PDY) != 0;
  const double AdvanceScale = FXForm.eM11 * (IsoMode() ? FScaleX : 1.0);
  // Every text record of every page may be held until the document ends, so
  // its text and advances take exactly what the record needs rather than the
  // doubling slack of growing one character at a time.
  WideString Text;
  Text.reserve(N);
  std::vector<double> Advances;
  Advances.reserve(N);
  // A symbol face's codes as the characters they stand for, in the face
  // that draws them, for the engines that ask.
  TFont TextFace;
  const TSymbolFace Map =
      FEngine.GetSymbolCodesAsText() && SymbolFaceOf(std::string_view(FFont.GetName())) != TSymbolFace::None
          ? (TextFace.Assign(&FFont), SymbolFaceDrawnAsText(TextFace, /*WithSymbol=*/true))
          : TSymbolFace::None;
  for (std::size_t I = 0; I < N; ++I) {
    const std::size_t DxIndex = Pdy ? 2 * I : I;
    const double Advance = DxIndex < R.Dx.size() ? R.Dx[DxIndex] * AdvanceScale : 0.0;
    if (Map != TSymbolFace::None) {
      const char32_t Code = R.Type == EMR_EXTTEXTOUTA ? char32_t(Byte(R.AnsiText[I])) : char32_t(R.Text[I]);
      if (const char32_t U = SymbolFaceCharacter(Map, Code)) {
        // A character beyond the basic plane: its second unit advances by nothing.
        const std::u16string Units = CodePointToUtf16(U);
        Text += Units;
        Advances.push_back(Advance);
        Advances.resize(Advances.size() + Units.size() - 1, 0.0);
        continue;
      }
    }
    char16_t C;
    if (R.Type == EMR_EXTTEXTOUTA) {
      char B = R.AnsiText[I];
      if (B == 0) continue;
      WideString W = AnsiToWide(std::string_view(&B, 1));
      if (W.empty()) continue;
      C = W[0];
    } else if (FSymbolFont == 1) {
      C = R.Text[I];
      if (C == 0) continue;
    } else {
      char B = char(R.Text[I] & 0xFF);
      if (B == 0) continue;
      WideString W = AnsiToWide(std::string_view(&B, 1));
      if (W.empty()) continue;
      C = W[0];
    }
    Text += C;
    Advances.push_back(Advance);
  }
  if (Text.empty()) return;
  if (Advances.size() < Advances.capacity()) Advances.shrink_to_fit();
  auto Item = std::make_shared<TgtTextItem>();
  Item->FromMetafile = true;
  Item->CharAdvances = std::move(Advances);
  const bool FromCP = (FTextAlign & taUpdateCP) && FCurrentPositionText;
  TgtDoublePoint P = FromCP ? TransformPoint(FCurPos.X, FCurPos.Y)
                            : TransformPoint(R.Reference.X, R.Reference.Y);
  double X = P.X + (FromCP ? FCurPosAdvance : 0) + FOriginX;
  double Y = P.Y + FOriginY;
  if (R.Options & ETO_CLIPPED) {
    TgtDoubleRect C = TransformRect({double(R.Rect.Left), double(R.Rect.Top), double(R.Rect.Right),
                                     double(R.Rect.Bottom)});
    Item->SetClipped(true);
    Item->ClipRect = {C.Left + FOriginX, C.Top + FOriginY, C.Right + FOriginX, C.Bottom + FOriginY};
  }
  Item->Font.Assign(Map != TSymbolFace::None ? &TextFace : &FFont);
  Item->Angle = RoundInt(FFont.Escapement / 10.0);
  // A picture drawn y up (as charts draw theirs) counts its text angles in
  // its own axes: turned over with its y axis, an axis title that reads
  // upwards in the picture reads upwards on the page.
  if (TurnsYOver()) Item->Angle = (360 - Item->Angle % 360) % 360;
  Item->RightToLeft = (R.Options & ETO_RTLREADING) || FTextRtlReading;
  // Text the code page carries is measured as it always was; other text
  // (Arabic, Hebrew, marks) by its own characters, shaped as it was drawn:
  // its code-page form is question marks of another width.
  bool Lossy = false;
  const AnsiString Ansi = WideToAnsi(Text, CP_ACP, &Lossy);
  if (FromCP) {
    const double W = Lossy ? GetTextSize(Text, &Item->Font).cx : GetTextSizeA(Ansi, &Item->Font).cx;
    FCurPosAdvance += (FTextAlign & taRight) ? -W : W;
  }
  if (Lossy) AnchorText(Text, Item->Font, Item->Angle, X, Y);
  else AnchorText(Ansi, Item->Font, Item->Angle, X, Y);
  Item->X = X;
  Item->Y = Y;
  Item->Font.SetColor(TColor(FTextColor & 0xFFFFFF));
  Item->Brush.SetColor(TColor(FBkColor & 0xFFFFFF));
  if (FBkMode == TRANSPARENT) Item->Brush.SetStyle(bsClear);
  Item->Lines.Add(Text);
  FCountdown = 3;
  TextList().push_back(Item);
  NoteLinePiece(Item, Lossy);
}

namespace {

// How far a piece's advances carry the pen; 0 when its record gave none.
double AdvanceWidth(const TgtTextItem& Item) {
  double W = 0;
  for (double A : Item.CharAdvances) W += A;
  return W;
}

// What a cell's font or an SVG element's style holds. The character set is
// not part of it: a letter its run's code page lacks is drawn in another
// character set of the same face.
bool SameLook(const TgtTextItem& A, const TgtTextItem& B) {
  const TFont &F = A.Font, &G = B.Font;
  return F.GetName() == G.GetName() && F.GetHeight() == G.GetHeight() && F.GetStyle() == G.GetStyle() &&
         F.GetColor() == G.GetColor() && A.Brush.GetColor() == B.Brush.GetColor() &&
         A.Brush.GetStyle() == B.Brush.GetStyle();
}

// Positions come from logical units rounded one by one: one piece's end and
// the next one's start may differ by that rounding, never by a blank.
constexpr double JoinSlack = 1.0;
constexpr double BaselineSlack = 0.5;

}  // namespace

void TgtMetafileProcessor::NoteLinePiece(const std::shared_ptr<TgtTextItem>& Item, bool Lossy) {
  if (!FEngine.GetJoinTextRuns()) return;
  const double Width = AdvanceWidth(*Item);
  const bool Joinable = Item->Angle == 0 && !Item->GetClipped() && Width > 0;
  if (!FLine.empty()) {
    const std::shared_ptr<TgtTextItem> First = FLine.front().Item.lock();
    if (!Joinable || !First || !SameLook(*First, *Item) || std::abs(First->Y - Item->Y) > BaselineSlack) JoinLine();
  }
  if (Joinable) FLine.push_back({Item, Item->X, Item->X + Width, Lossy});
}

void TgtMetafileProcessor::JoinLine() {
  std::vector<TLinePiece> Pieces = std::move(FLine);
  FLine.clear();
  if (Pieces.size() < 2) return;
  // Side by side, pieces touching one another make one stretch of the line;
  // a gap (a tab, a column) parts two stretches.
  std::vector<std::size_t> ByX(Pieces.size());
  for (std::size_t I = 0; I < ByX.size(); ++I) ByX[I] = I;
  std::stable_sort(ByX.begin(), ByX.end(), [&](std::size_t A, std::size_t B) { return Pieces[A].Left < Pieces[B].Left; });
  std::vector<std::size_t> Stretch{ByX[0]};
  double Right = Pieces[ByX[0]].Right;
  for (std::size_t K = 1; K <= ByX.size(); ++K) {
    if (K < ByX.size() && Pieces[ByX[K]].Left <= Right + JoinSlack) {
      Stretch.push_back(ByX[K]);
      Right = std::max(Right, Pieces[ByX[K]].Right);
      continue;
    }
    JoinStretch(Pieces, Stretch);
    if (K == ByX.size()) break;
    Stretch = {ByX[K]};
    Right = Pieces[ByX[K]].Right;
  }
}

void TgtMetafileProcessor::JoinStretch(const std::vector<TLinePiece>& Pieces, std::vector<std::size_t> Stretch) {
  if (Stretch.size() < 2) return;
  // The line draws its pieces in logical order: that is their reading
  // order, whatever side each direction puts them on.
  std::sort(Stretch.begin(), Stretch.end());
  std::vector<std::shared_ptr<TgtTextItem>> Items;
  bool Lossy = false, Charsets = false;
  for (std::size_t I : Stretch) {
    Items.push_back(Pieces[I].Item.lock());
    if (!Items.back()) return;
    Lossy = Lossy || Pieces[I].Lossy;
    Charsets = Charsets || Items.back()->Font.GetCharset() != Items.front()->Font.GetCharset();
  }
  // Only a border between character sets is mended: runs of the system's
  // code page in one character set stay the items they always were.
  if (!Lossy && !Charsets) return;
  TgtTextItem& Into = *Items.front();
  // The joined text reads in the direction of its line, not of its first
  // piece: a left-to-right line may open with a Hebrew word. The line's
  // direction shows in where its pieces stand: its first piece in reading
  // order stands at its left in a left-to-right line, at its right in a
  // right-to-left one.
  const TLinePiece &Opening = Pieces[Stretch.front()], &Closing = Pieces[Stretch.back()];
  Into.RightToLeft = Opening.Left + Opening.Right > Closing.Left + Closing.Right;
  WideString Text = Into.Lines.Get(0);
  for (std::size_t K = 1; K < Items.size(); ++K) {
    const TgtTextItem& Piece = *Items[K];
    Text += Piece.Lines.Get(0);
    Into.CharAdvances.insert(Into.CharAdvances.end(), Piece.CharAdvances.begin(), Piece.CharAdvances.end());
    Into.X = std::min(Into.X, Piece.X);
    // The sheets choose their code page hinted by the fonts' character
    // sets: the one a piece needed beyond the system's is kept.
    const Byte Charset = Byte(Into.Font.GetCharset());
    if (Charset == ANSI_CHARSET || Charset == DEFAULT_CHARSET) Into.Font.SetCharset(Piece.Font.GetCharset());
  }
  Into.Lines.Put(0, Text);
  TgtItemList& List = TextList();
  List.erase(std::remove_if(List.begin(), List.end(),
                            [&](const TgtItemRef& R) {
                              return std::find(Items.begin() + 1, Items.end(), R) != Items.end();
                            }),
             List.end());
}
