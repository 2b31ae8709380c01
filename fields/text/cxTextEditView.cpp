/*
 * Turns an edit value into display text, measures that text, and paints it when no inner edit
 * window does so. The view data side converts and measures, then copies its results into a view
 * info, which draws from its own fields. Geometry, alignment and text must therefore be filled in
 * before anything is drawn or a hint is requested. Painting and hint detection take their wrapping
 * decision from the same flag computation, so they agree on the rows. Laid-out rows are cached in
 * the view info: recomputing the geometry drops them, moving shifts them, and painting rebuilds
 * them when they no longer match.
 */
#include "fields/text/cxTextEditView.h"

#include <algorithm>
#include "controls/base/cxGraphics.h"
#include "fields/base/cxEdit.h"
#include "fields/text/cxEditTextUtils.h"
#include "fields/text/cxTextEdit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"

namespace {
// Properties of a non-text kind count as style 0, so they never get the list-like extra pixel.
int EditingStyleOf(TcxCustomEditProperties* P) {
  auto* TP = dynamic_cast<TcxCustomTextEditProperties*>(P);
  return TP ? TP->GetEditingStyle() : 0;
}
}  // namespace

// A width of 0 or more wraps the text into it, while a negative width measures the text unwrapped.
// AAddMargins governs the horizontal margin only; the vertical one is added to any height above
// zero.
void MeasureEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const AnsiString& AText,
                     TSize& ASize, const TcxEditSizeProperties& ASizeProperties, int ARowCount, DWORD AFlags,
                     bool AAddMargins) {
  ACanvas->AssignFont(AViewData->Style->GetVisibleFont());
  TPoint M;
  AViewData->GetTextMargins(M);
  const int Style = EditingStyleOf(AViewData->Properties);
  // A list-like text outside a grid keeps one pixel more, as it is drawn;
  // a native combo box draws it without.
  const bool Extra = !AViewData->IsInplace && (Style == 2 || Style == 3) &&
                     !(AViewData->GetTextAlignmentOverride() && AViewData->IsNativeStyle());
  const int RowHeight = ACanvas->TextHeight("Zg");
  const int MaxLines = ASizeProperties.MaxLineCount;
  int W = 0, H = 0;
  if (ASizeProperties.Width >= 0) {
    if (ARowCount > 0) {
      W = ASizeProperties.Width;
      H = ARowCount * RowHeight;
    } else {
      // For a width of 100, a standalone editor wraps at 100 - 3 + 2 + 1 = 100, the same editor
      // with the extra pixel at 99, and an in-place one at 98.
      const int Usable = ASizeProperties.Width - 3 + (AViewData->IsInplace ? 0 : 2) + (Extra ? 0 : 1);
      // Nothing can be wrapped into such a narrow editor, so the text counts as one row high and W
      // stays 0.
      if (Usable <= 0) {
        H = RowHeight;
      } else {
        W = ASizeProperties.Width;
        if (!AText.empty()) {
          TRect R{0, 0, Usable, 0x3FFFFFFF};
          // The single-line flag has to go or the text would never wrap. tlfCalcRect makes this a
          // measurement and tlfReturnRowCount makes the result a number of rows.
          const DWORD F = (AFlags & ~DWORD(tlfSingleLine | tlfVertMask)) | tlfWordWrap | tlfWholeRows |
                          tlfReturnRowCount | tlfCalcRect;
          Integer Rows = DrawCanvasLayoutText(ACanvas->Canvas(), AText, R, F);
          // A limit of 0 means no cap. With a limit of 3, a text wrapping into 5 rows of 16 pixels
          // is 48 high instead of 80.
          if (MaxLines > 0) Rows = std::min<Integer>(Rows, MaxLines);
          H = int(Rows) * RowHeight;
        } else {
          // With bit 1 of the paint options an empty text takes no height at all, and the test of
          // H below then leaves out the vertical margin too.
          H = (AViewData->PaintOptions & 1) ? 0 : RowHeight;
        }
      }
    }
  } else if (AFlags & tlfSingleLine) {
    W = AText.empty() ? 0 : ACanvas->TextWidth(AText);
    H = RowHeight;
  } else {
    TcxTextLayoutParams Params;
    MakeCanvasTextLayoutParams(ACanvas->Canvas(), AFlags | tlfCalcRect, Params);
    TcxTextRows Rows;
    Integer Count = 0;
    // An explicit row count wins over the maximum from the size properties; 0 is passed when
    // neither is set.
    const int Limit = ARowCount > 0 ? ARowCount : (MaxLines > 0 ? MaxLines : 0);
    BuildCanvasTextRows(ACanvas->Canvas(), AText, TRect{0, 0, 0x3FFFFFFF, 0x3FFFFFFF}, Params, Rows, Count, Limit);
    W = int(GetWidestTextRowWidth(Rows, Count));
    H = RowHeight * (ARowCount > 0 ? ARowCount : 1);
  }
  if (Extra) ++W;
  if (AAddMargins) W += M.X;
  if (H > 0) H += M.Y;
  ASize = {W, H};
}

void TcxCustomTextEditViewData::GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                               const TcxEditSizeProperties& ASizeProperties, TSize& ASize) {
  AnsiString Text;
  try {
    // Text is usable even after a conversion error, because EditValueToDisplayText fills it before
    // raising again. Exceptions of other types go on to the caller.
    EditValueToDisplayText(AEditValue, Text);
  } catch (EConvertError&) {
    // A value the kind cannot show is measured as its plain text.
  }
  const DWORD Flags = GetDrawTextFlags();
  // A single-line editor measures its text in one row whatever its width.
  TcxEditSizeProperties SP = ASizeProperties;
  // A negative width is what sends MeasureEditText to its one-row branch. With any other
  // MaxLineCount the width stays, and the text is wrapped despite its single-line flag.
  if ((Flags & tlfSingleLine) && SP.MaxLineCount == 1) SP.Width = -1;
  MeasureEditText(ACanvas, this, Text, ASize, SP, 0, Flags, true);
}

// Without an editor, as for a cell painted on its own, the cast yields null and the answer is
// false, so the view info paints the text itself.
bool TcxCustomTextEditViewData::IsInnerEditShown() const {
  auto* E = dynamic_cast<TcxCustomTextEdit*>(Edit);
  return E && E->InnerTextEdit() && E->NeedsInnerEditWindow();
}

// Left and top have no flag of their own; they are what remains when no other alignment is set.
// ComputeTextFlags builds the same base set from the copied alignment, so a change here belongs
// there too.
DWORD TcxCustomTextEditViewData::GetDrawTextFlags() const {
  DWORD F = tlfClampLeft | tlfClampTop | tlfSingleLine;
  const TcxEditAlignment* A = Properties->GetAlignment();
  const TAlignment H = A->GetHorz();
  F |= H == taRightJustify ? DWORD(tlfRight) : H == taCenter ? DWORD(tlfHCenter) : DWORD(0);
  const int V = A->GetVert();
  F |= V == 1 ? DWORD(tlfBottom) : V == 2 ? DWORD(tlfVCenter) : DWORD(0);
  return F;
}

void TcxCustomTextEditViewData::EditValueToDisplayText(const Variant& AEditValue, AnsiString& AText) const {
  auto* TP = dynamic_cast<TcxCustomTextEditProperties*>(Properties);
  // Null and empty variants become an empty string here and never reach VarToStr.
  auto Text = [](const Variant& V) {
    return VarIsNull(V) || VarIsEmpty(V) ? AnsiString() : VarToStr(V);
  };
  // The provider has already formatted the value, so PrepareDisplayValue is skipped, but the
  // password and case transform still applies.
  if (FormatsByProvider || !TP) {
    AText = Text(AEditValue);
    if (TP) TP->DisplayTextTransform(AText);
    return;
  }
  Variant D;
  try {
    TP->PrepareDisplayValue(AEditValue, D, Focused);
  } catch (...) {
    // The fallback text is assigned and transformed before the exception goes on, since a caller
    // that catches it keeps using AText. Without the transform a password value would come out
    // readable.
    AText = Text(AEditValue);
    TP->DisplayTextTransform(AText);
    throw;
  }
  AText = Text(D);
  TP->DisplayTextTransform(AText);
}

WideString TcxCustomTextEditViewData::DisplayWideText(const Variant& AEditValue, const AnsiString& AText) const {
  auto* TP = dynamic_cast<TcxCustomTextEditProperties*>(Properties);
  // Password text must leave here empty: DrawText prefers WideText over Text, so returning the
  // characters would show them in place of the mask.
  if (!TP || !VarHoldsWideChars(AEditValue) || TP->GetEchoMode() == eemPassword) return WideString();
  Variant D = AEditValue;
  if (!FormatsByProvider) {
    try {
      // A failed preparation falls back to the raw value, as EditValueToDisplayText does, so both
      // texts still come from the same source.
      TP->PrepareDisplayValue(AEditValue, D, Focused);
    } catch (const Exception&) {
      D = AEditValue;
    }
  }
  if (!VarHoldsWideChars(D)) return WideString();
  WideString W = D.AsWideString();
  // The case change has to match the one applied to AText, or the comparison below would reject
  // the text: "ab" against a shown "AB" gives an empty result.
  if (TP->GetCharCase() == ecUpperCase) W = WideUpperCase(W);
  else if (TP->GetCharCase() == ecLowerCase) W = WideLowerCase(W);
  // Only characters the shown text really stands for.
  return WideToAnsi(W) == AText ? W : WideString();
}

void TcxCustomTextEditViewData::DisplayValueToViewInfo(TcxCanvas*, const Variant& AEditValue,
                                                       TcxCustomEditViewInfo* AViewInfo) {
  auto* V = dynamic_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  if (!V) return;
  if (EmptyDisplay)
    V->Text.clear();
  else
    EditValueToDisplayText(AEditValue, V->Text);
  // This must come after Text is filled, because the wide form is accepted only if it narrows to
  // exactly that text.
  V->WideText = EmptyDisplay ? WideString() : DisplayWideText(AEditValue, V->Text);
  V->SetSelectionColors(SelStart, SelLength, SelTextColor, SelBkColor, Style->GetColor());
}

void TcxCustomTextEditViewData::GetEditConstantPartSize(TcxCustomEditViewInfo* AViewInfo, TRect& ARect) const {
  TcxCustomEditViewData::GetEditConstantPartSize(AViewInfo, ARect);
  // MeasureEditText holds back its own extra pixel under this same native condition, so the two
  // are not added together.
  if (!IsInplace && GetTextAlignmentOverride() && IsNativeStyle()) ARect.Right += 1;
}

void TcxCustomTextEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                                TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                bool AIsMouseEvent) {
  // The base call comes first, as the text rectangle below is cut out of ClientRect.
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  if (!V) return;
  TRect E;
  GetButtonsExtent(E);
  V->TextRect = V->ClientRect;
  V->TextRect.Left += E.Left;
  V->TextRect.Top += E.Top;
  V->TextRect.Right -= E.Right;
  V->TextRect.Bottom -= E.Bottom;
  auto* TP = dynamic_cast<TcxCustomTextEditProperties*>(Properties);
  const int EditingStyle = TP ? TP->GetEditingStyle() : 0;
  const TAlignment Horz = TP ? TP->GetAlignment()->GetHorz() : taLeftJustify;
  // Styles 2 and 3 draw a list-like text: one pixel down when top-aligned
  // and one more on the side the text keeps to.
  if (!IsInplace && (EditingStyle == 2 || EditingStyle == 3)) {
    if (!TP || TP->GetAlignment()->GetVert() == 0) V->TextRect.Top += 1;
    // Centred text takes the left branch as well, so its rectangle loses a pixel on the left.
    if (Horz == taRightJustify) V->TextRect.Right -= 1; else V->TextRect.Left += 1;
  }
  if (!IsInplace) {
    // Measured on the screen: the editor's own canvas may have no window yet.
    TcxScreenCanvas Screen;
    Screen.AssignFont(Style->GetVisibleFont());
    const int H = Screen.TextHeight("Zg");
    // A rectangle lower than one row grows downwards, but not past the client area. With top 4,
    // bottom 14, a row of 16 and a client bottom of 18, the new bottom is min(20, 18) = 18.
    if (V->TextRect.Bottom - V->TextRect.Top < H)
      V->TextRect.Bottom = std::min(V->TextRect.Top + H, V->ClientRect.Bottom);
  }
  V->Highlighted = false;
  V->EditingStyle = EditingStyle;
  V->InnerEditShown = IsInnerEditShown();
  auto* TE = dynamic_cast<TcxCustomTextEdit*>(Edit);
  V->PopupOpen = TE && TE->IsPopupOpen();
  V->Alignment = Horz;
  V->VertAlignment = Byte(TP ? TP->GetAlignment()->GetVert() : 0);
  V->NativeComboLook = GetTextAlignmentOverride();
  // Drops the cached rows. DrawText compares only text, rectangle and flags, so a changed
  // MaxLineCount, for one, would otherwise go unnoticed.
  V->TextOut.IsLaidOut = false;
  V->MaxLineCount = GetMaxLineCount();
  // Wrapping needs both the host's paint option and the support of the editor kind.
  V->WrapAllowed = (PaintOptions & 2) && (Properties->GetSupportedOperations() & 2);
  TPoint M;
  GetTextMargins(M);
  // Gives back the button extents already taken from TextRect, then takes off the text margin and
  // in-place extents. With a client width of 100, 17 for buttons on the right and a margin of 4,
  // TextRect is 83 wide, the extra is 13 and left-aligned text is tried at 96.
  V->WrapWidthExtra = E.Left + E.Right - M.X - InplaceExtents.Left - InplaceExtents.Right +
                      (Horz == taRightJustify ? 1 : 0);
  V->SetSelectionColors(SelStart, SelLength, SelTextColor, SelBkColor, Style->GetColor());
}

// A single assigned colour determines the other by inversion; the style's colour matters only when
// neither is assigned.
void TcxCustomTextEditViewInfo::SetSelectionColors(int ASelStart, int ASelLength, TColor ATextColor, TColor ABkColor,
                                                   TColor AStyleColor) {
  SelStart = ASelStart;
  SelLength = ASelLength;
  // ColorToRGB resolves system colours first, since their constants are not RGB values that could
  // be inverted. For example, 0x0000FF becomes 0xFFFF00.
  const auto Inverted = [](TColor C) { return TColor(ColorToRGB(C) ^ 0xFFFFFF); };
  if (ABkColor != clDefault) {
    SelBkColor = ABkColor;
    SelTextColor = ATextColor != clDefault ? ATextColor : Inverted(ABkColor);
  } else if (ATextColor != clDefault) {
    SelTextColor = ATextColor;
    SelBkColor = Inverted(ATextColor);
  } else if (AStyleColor == clHighlight) {
    // Highlight on highlight would hide the selection.
    SelBkColor = TColor(0x000000);
    SelTextColor = TColor(0xFFFFFF);
  } else {
    SelBkColor = clHighlight;
    SelTextColor = clHighlightText;
  }
}

// Decides between one row and wrapping by a trial layout that paints nothing. It may change the
// canvas font, so callers assign theirs again afterwards.
DWORD TcxCustomTextEditViewInfo::ComputeTextFlags(TcxCanvas* ACanvas) {
  DWORD F = tlfClampLeft | tlfClampTop | tlfSingleLine;
  F |= Alignment == taRightJustify ? DWORD(tlfRight) : Alignment == taCenter ? DWORD(tlfHCenter) : DWORD(0);
  F |= VertAlignment == 1 ? DWORD(tlfBottom) : VertAlignment == 2 ? DWORD(tlfVCenter) : DWORD(0);
  if (!WrapAllowed || Text.empty()) return F;
  if (Font) ACanvas->AssignFont(Font);
  const int W = TextRect.Right - TextRect.Left + WrapWidthExtra;
  if (W <= 0) return F;
  TRect R{0, 0, W, 0x3FFFFFFF};
  const DWORD Trial = (F & ~DWORD(tlfSingleLine)) | tlfWordWrap | tlfWholeRows | tlfReturnRowCount | tlfCalcRect;
  const Integer Rows = DrawCanvasLayoutText(ACanvas->Canvas(), Text, R, Trial);
  // Text that fits one row keeps the single-line flag, which leaves DrawText free to take its
  // simple path.
  if (Rows <= 1) return F;
  F = (F & ~DWORD(tlfSingleLine)) | tlfWordWrap | tlfWholeRows;
  // Rows higher than the editor start at the top.
  if (Rows * ACanvas->TextHeight("Zg") > TextRect.Bottom - TextRect.Top) F &= ~DWORD(tlfVertMask);
  return F;
}

void TcxCustomTextEditViewInfo::MoveBy(int DX, int DY) {
  TcxCustomEditViewInfo::MoveBy(DX, DY);
  TextRect.Left += DX;
  TextRect.Right += DX;
  TextRect.Top += DY;
  TextRect.Bottom += DY;
  // The rows move with it instead of being laid out again.
  if (TextOut.IsLaidOut) {
    // The cached rectangle must move by the same amount as TextRect, otherwise DrawText would see
    // a difference and lay the rows out again.
    TextOut.TextRect.Left += DX;
    TextOut.TextRect.Right += DX;
    TextOut.TextRect.Top += DY;
    TextOut.TextRect.Bottom += DY;
    for (TcxTextRowRec& Row : TextOut.Rows) {
      Row.Left += DX;
      Row.Top += DY;
    }
  }
}

void TcxCustomTextEditViewInfo::DrawContents(TcxCanvas* ACanvas) {
  const TcxEditBackgroundKind K = GetBackgroundKind();
  if (K == TcxEditBackgroundKind::bkParentBackground || K == TcxEditBackgroundKind::bkThemedParentBackground)
    DrawBackground(ACanvas, Bounds, TRect{}, true);
  // A native combo-box look frames the text part as the theme's combo box
  // does: the bounds less 3 in the free-text styles, the client otherwise.
  const int NativeMode = !NativeComboLook ? 0 : (EditingStyle < 2 ? 1 : 2);
  DrawEditBackgroundAndButtons(ACanvas, !Highlighted && !Transparent, NativeMode);
  TRect R = ClientRect;
  if (!IsInplace) {
    if (!((NativeStyle && !Highlighted) || Transparent || EditingStyle == 3)) {
      ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
      ACanvas->Canvas()->Brush()->SetColor(BackgroundColor);
      ACanvas->Canvas()->FrameRect(R);
    }
    // From here on R lies inside the one-pixel frame, so neither the highlight fill nor the focus
    // rectangle touches the frame.
    R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  }
  // The flag alone is not enough: calling an empty std::function would throw.
  if (UseCustomDrawText && CustomDrawText) {
    CustomDrawText(ACanvas, this);
  } else {
    if (Highlighted) ACanvas->FillRect(R, clHighlight);
    const bool ByBinding = Edit && Edit->IsPaintedByDataBinding();
    const bool InnerVisible = Edit && Edit->InnerControl() && Edit->InnerControl()->GetVisible();
    // The text is painted here unless a visible inner control already shows it; painting by the
    // data binding always needs it.
    if (ByBinding || !InnerVisible || !InnerEditShown) DrawText(ACanvas);
  }
  // An in-place editor gets no focus rectangle, nor does one whose popup is open or whose inner
  // edit has the text.
  if (!InnerEditShown && Focused && !IsInplace && !PopupOpen && R.Right > R.Left && R.Bottom > R.Top) {
    TCanvas* C = ACanvas->Canvas();
    C->Font()->SetColor(Highlighted ? clHighlightText : clBtnText);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Highlighted ? clHighlight : BackgroundColor);
    C->DrawFocusRect(R);
  }
}

namespace {
// The canvas counterpart of the tlf alignment flags in ComputeTextFlags, used for the simple path
// of DrawText. The two mappings must agree, or text would jump when it switches paths.
int TextFlags(TAlignment A, Byte V) {
  int F = cxSingleLine;
  F |= A == taRightJustify ? cxAlignRight : A == taCenter ? cxAlignHCenter : cxAlignLeft;
  F |= V == 1 ? cxAlignBottom : V == 2 ? cxAlignVCenter : cxAlignTop;
  return F;
}
}  // namespace

// Takes one of three routes: wide text in a single row, plain text straight through the canvas, or
// the cached row layout for wrapping, selection, highlighting or a row limit.
void TcxCustomTextEditViewInfo::DrawText(TcxCanvas* ACanvas) {
  if (Text.empty()) return;
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->GetFont()->SetColor(TextColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  TRect R = TextRect;
  // The inner EDIT keeps a pixel on the right; the painted text matches it.
  if (Alignment == taRightJustify) R.Right -= 1;
  const DWORD F = ComputeTextFlags(ACanvas);
  // The trial layout ran on this same canvas, so the font is set again before its final colour is
  // chosen.
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->GetFont()->SetColor(Highlighted ? clHighlightText : TextColor);
  PrepareCanvasFont(ACanvas);
  if (!WideText.empty()) {
    // One row in the text's own characters.
    UINT Flags = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    // Text too wide for R ends in an ellipsis, and DT_NOPREFIX keeps an ampersand as a plain
    // character.
    Flags |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
    Flags |= VertAlignment == 1 ? DT_BOTTOM : VertAlignment == 2 ? DT_VCENTER : DT_TOP;
    WideString Shown = WideText;
    HDC DC = ACanvas->GetDC();
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, ColorToRGB(Highlighted ? clHighlightText : Enabled ? TextColor : clGrayText));
    DrawTextW(DC, Shown.data(), int(Shown.size()), &R, Flags);
    return;
  }
  const int Size = int(Text.size());
  // A selection starting outside the text is ignored, and one running past its end is shortened:
  // in a text of 5, start 3 and length 10 leave min(10, 2) = 2 characters.
  const bool HasSelection = SelLength > 0 && SelStart >= 0 && SelStart < Size;
  if (!(F & tlfWordWrap) && !HasSelection && !Highlighted && MaxLineCount == 0) {
    ACanvas->DrawTextWithFlags(Text, R, TextFlags(Alignment, VertAlignment), Enabled);
    return;
  }
  // Wrapped rows and a highlighted selection go through the row layout,
  // laid out once until the text, its place or the flags change.
  const int Start = HasSelection ? SelStart : 0, Length = HasSelection ? std::min(SelLength, Size - SelStart) : 0;
  HDC DC = ACanvas->GetDC();
  if (!TextOut.IsLaidOut || TextOut.Text != Text || TextOut.TextRect != R || TextOutFlags != F) {
    // Starting from a fresh record leaves no rows of the old layout behind. Rows are built first
    // and placed afterwards, since placing needs their final count.
    TextOut = TcxTextOutData();
    TextOut.Text = Text;
    TextOut.TextRect = R;
    TextOutFlags = F;
    MakeCanvasTextLayoutParams(ACanvas->Canvas(), F, TextOut.Params);
    TextOut.IsCut = !BuildTextRows(DC, TextOut.Text, R, TextOut.Params, TextOut.Rows, TextOut.RowCount,
                                   MaxLineCount);
    PlaceTextRows(DC, R, TextOut.Params, TextOut.RowCount, TextOut.Rows);
    TextOut.IsLaidOut = true;
  }
  // The selection is not part of the cache test, so changing it repaints the same rows without a
  // new layout.
  TextOut.SelStart = Start;
  TextOut.SelLength = Length;
  TextOut.SelBkColor = SelBkColor;
  TextOut.SelTextColor = SelTextColor;
  // The clip region belongs to the device context, so it must be restored below or later drawing
  // would stay confined to R.
  HRGN Saved = SaveAndIntersectClip(DC, R);
  DrawTextRows(DC, TextOut.Text, R, TextOut.Params, TextOut.IsCut, TextOut.Rows, TextOut.RowCount, Start, Length,
               SelBkColor, SelTextColor);
  RestoreSavedClip(DC, Saved);
}

// Lays the text out as DrawText would, but without a lower bound, and reports a cut as soon as one
// row leaves the visible part. The output parameters are written only when the result is true.
bool TcxCustomTextEditViewInfo::NeedsHint(TcxCanvas* ACanvas, TPoint P, const TRect& AVisibleArea, TRect& AHintRect,
                                          bool& AMultiRow, AnsiString& AText) {
  TRect Visible = TextRect;
  if (AVisibleArea.Right > AVisibleArea.Left && AVisibleArea.Bottom > AVisibleArea.Top) {
    TRect A = AVisibleArea;
    // Shifts the area so that it is relative to the top left of Bounds, then intersects it with
    // TextRect. If they do not overlap, no point lies inside and there is no hint.
    A.Left -= Bounds.Left;
    A.Right -= Bounds.Left;
    A.Top -= Bounds.Top;
    A.Bottom -= Bounds.Top;
    Visible = {std::max(A.Left, TextRect.Left), std::max(A.Top, TextRect.Top), std::min(A.Right, TextRect.Right),
               std::min(A.Bottom, TextRect.Bottom)};
  }
  if (Text.empty() || !PtInRect(&Visible, P)) return false;
  if (Font) ACanvas->AssignFont(Font);
  // Vertical alignment is removed so that the rows are counted down from the top of the rectangle.
  const DWORD F = (ComputeTextFlags(ACanvas) & ~DWORD(tlfVertMask)) | tlfReturnRowCount;
  if (Font) ACanvas->AssignFont(Font);
  const bool Wraps = (F & tlfWordWrap) && !(F & tlfSingleLine);
  TRect R = TextRect;
  DWORD LayoutFlags = F;
  // One row in a rectangle without a right edge: laid from the left, it
  // shows how far the text really reaches.
  if (!Wraps) {
    R.Right = R.Left + 0x3FFFFFF;
    LayoutFlags &= ~DWORD(tlfHorzMask);
  }
  R.Bottom = R.Top + 0x3FFFFFF;
  TcxTextLayoutParams Params;
  MakeCanvasTextLayoutParams(ACanvas->Canvas(), LayoutFlags, Params);
  TcxTextRows Rows;
  Integer Count = 0;
  HDC DC = ACanvas->GetDC();
  // A false result means that not all of the text got into rows, which DrawText likewise treats as
  // cut.
  const bool Whole = BuildTextRows(DC, Text, R, Params, Rows, Count, MaxLineCount);
  PlaceTextRows(DC, R, Params, Count, Rows);
  bool Cut = !Whole;
  const int RowHeight = ACanvas->TextHeight("Zg");
  for (Integer I = 0; I < Count && !Cut; ++I) {
    const TcxTextRowRec& Row = Rows[size_t(I)];
    // Trailing blanks do not count.
    Integer Len = Row.Length;
    while (Len > 0 && Text[size_t(Row.StartOffset + Len - 1)] == ' ') --Len;
    TSize Ext{0, 0};
    if (Len > 0) MeasureTextPart(DC, Text.c_str() + Row.StartOffset, Len, Ext, Params.ExpandTabs);
    // A row that is empty or all blanks has no width but still takes a full row height, so it can
    // be cut at the bottom.
    const int H = Len > 0 ? int(Row.Height) : RowHeight;
    const int RowLeft = Row.Left, RowTop = Row.Top;
    // Width alone does not settle it. With a visible part from 10 to 60, a row 45 wide fits the 50
    // available, but starting at 20 it ends at 65 and is cut.
    Cut = Ext.cx > Visible.Right - Visible.Left || RowLeft + Ext.cx > Visible.Right || RowTop + H > Visible.Bottom;
  }
  if (!Cut) return false;
  AMultiRow = Wraps;
  AText = Text;
  AHintRect = TextRect;
  return true;
}
