// DocumentEngine_RichEdit.cpp — a rich edit rendered page by page onto the page
// canvases through the control's range formatting.
#include <cmath>
#include "export/engine/DocumentEngine.h"

LRESULT TgtRichDocumentTarget::FormatRange(WPARAM Render, FORMATRANGE* Range) {
  if (!Range) {
    FFormatter.Release();
    return 0;
  }
  return FFormatter.Format(FDoc, FFace, Render != 0, Range);
}

Integer TgtRichDocumentTarget::GetTextLen() { return FDoc.TextLength(); }

WideString TgtRichDocumentTarget::GetTextRange(Integer CpMin, Integer CpMax) { return FDoc.GetText(CpMin, CpMax); }

namespace {
// The position from which nothing is left to put on a page of its own: the
// text's end, or its last character when that shows nothing alone (an
// empty last paragraph, a last line or page break). The document's own
// end mark is not counted in the text length, so a last character that is
// text (a page after the last page break, without a closing paragraph
// mark) must still open its page.
Integer LastToPage(IgtRichEditTarget& RichEdit) {
  const Integer Len = RichEdit.GetTextLen();
  if (Len <= 0) return Len - 1;
  const WideString Final = RichEdit.GetTextRange(Len - 1, Len);
  return !Final.empty() && RichShowsAlone(Final[0]) ? Len : Len - 1;
}

// Pixels to twips against the screen resolution; the width and height go
// through as differences so that the far edges round like the near ones.
Int64 Twips(double Px, Integer Ppi) { return RoundHalfEven(Px) * 1440 / Ppi; }
}  // namespace

TRect gtRectToTwips(double L, double T, double R, double B, Integer Ppi) {
  const Int64 Left = Twips(L, Ppi), Top = Twips(T, Ppi);
  return TRect(Integer(Left), Integer(Top), Integer(Twips(R - L, Ppi) + Left), Integer(Twips(B - T, Ppi) + Top));
}

AnsiString TgtCustomDocumentEngine::GetPictureWarning() const {
  // A cancelled or failed document wrote nothing to warn about.
  if (GetDocumentState() != dsFinished || FUndrawnPictures.empty()) return "";
  const std::size_t Count = FUndrawnPictures.size();
  // The first few are named: a message box of thousands helps no one.
  constexpr std::size_t Named = 5;
  AnsiString Said = Count == 1 ? AnsiString("1 picture could not be drawn and was left empty: ")
                               : std::to_string(Count) + " pictures could not be drawn and were left empty: ";
  std::size_t I = 0;
  for (const auto& [Picture, U] : FUndrawnPictures) {
    if (I == Named) break;
    Said += (I++ ? "; " : "") + (Picture >= 0 ? "picture " + std::to_string(Picture + 1) : AnsiString("a picture")) +
            " on page " + std::to_string(U.Page) + " (" + U.Reason + ")";
  }
  if (Count > Named) Said += "; and " + std::to_string(Count - Named) + " more";
  return Said + ".";
}

void TgtCustomDocumentEngine::NoteUndrawnPicture(Integer Picture, const AnsiString& Reason) {
  FUndrawnPictures.try_emplace(Picture >= 0 ? Picture : -1 - FCurrentPage, TUndrawnPicture{FCurrentPage, Reason});
}

void TgtCustomDocumentEngine::RenderRichEdit(IgtRichEditTarget& RichEdit, Integer StartChar, double Left,
                                             double Top, double Right, double Bottom, Integer EndChar,
                                             TColor BackColor) {
  if (!FDocOpen || !FCanvas) return;
  const double L = UnitToPixelsX(Left), R = UnitToPixelsX(Right), T = UnitToPixelsY(Top),
               B = UnitToPixelsY(Bottom);
  const TRect Twip = gtRectToTwips(L, T, R, B, gtScreenPPI());
  FORMATRANGE Range;
  Range.hdc = Range.hdcTarget = FCanvas->GetHandle();
  Range.rc = Range.rcPage = Twip;
  Range.chrg.cpMin = StartChar;
  Range.chrg.cpMax = EndChar;
  const Integer Last = LastToPage(RichEdit);
  Integer Start = StartChar;
  for (;;) {
    if (BackColor != TColor(0xFFFFFF)) {
      FCanvas->Brush()->SetColor(BackColor);
      auto Px = [](Integer V) { return RoundInt(V * 96.0 / 1440.0); };
      FCanvas->FillRect(TRect(Px(Range.rc.Left), Px(Range.rc.Top), Px(Range.rc.Right), Px(Range.rc.Bottom)));
    }
    Range.rc = Twip;
    Range.chrg.cpMin = Start;
    const LRESULT Next = RichEdit.FormatRange(1, &Range);
    for (const TRichUndrawnPicture& P : RichEdit.UndrawnPictures())
      NoteUndrawnPicture(P.Picture, P.Reason);
    // A control that makes no progress would open pages for ever.
    if (Next < Last && Next != -1 && Next > Start) {
      NewPage();
      // NewPage may have ended the document (an abort): nothing to draw on.
      if (!FDocOpen || !FCanvas) break;
      Range.hdc = Range.hdcTarget = FCanvas->GetHandle();
      Start = Integer(Next);
    } else {
      break;
    }
  }
  RichEdit.FormatRange(0, nullptr);
}
