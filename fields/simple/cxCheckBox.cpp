/*
 * Implements a check box editor whose three states stand for configurable edit values. The
 * properties translate between value and state, the view data turns style, pointer and key state
 * into rectangles and flags, and the view info paints from those through PaintEditCheck. The
 * control keeps the edit value: Toggle and SetState change it, and ShowState then compares the
 * resulting state with the last one shown and fires Click on a difference. Event handlers may
 * destroy the control, so several methods test a link guard before touching members again.
 * Initialization has to run before the flat styles can show a check mark.
 */
#include "fields/simple/cxCheckBox.h"

#include <algorithm>
#include "controls/base/cxClasses.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "controls/painters/cxLookAndFeelPainters.h"
#include "fields/base/cxEditConsts.h"
#include "fields/base/cxEditUtils.h"
#include "fields/container/cxControlPublishing.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/DcApi.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/VirtualKeys.h"
#include "fields/values/cxVariants.h"
#include "platform/win/Paint.h"
#include "platform/win/SysBitmaps.h"
#include "platform/win/UxTheme.h"

using EBS = TcxEditBorderStyle;

namespace {
// Counts nested initializations; the first one registers and the matching last finalization undoes
// it.
int GCheckBoxStart = 0;
// Black where the system's checked cell differs from its unchecked one:
// the check mark. Made at start-up, freed at the end.
std::unique_ptr<TBitmap> GCheckMarkMask;

// Compares the first two cells of the system's check box strip pixel by pixel. If the strip cannot
// be loaded the mask stays white, so BlendCheckMark finds no pixel to paint.
void BuildCheckMarkMask() {
  const TSize Cell = LoadCheckBoxCellSize();
  GCheckMarkMask = std::make_unique<TBitmap>();
  GCheckMarkMask->SetMonochrome(true);
  GCheckMarkMask->SetSize(int(Cell.cx), int(Cell.cy));
  TCanvas* M = GCheckMarkMask->Canvas();
  M->Brush()->SetColor(clWhite);
  M->FillRect({0, 0, int(Cell.cx), int(Cell.cy)});
  HBITMAP B = LoadBitmapA(nullptr, OBM_CHECKBOXES);
  if (!B) return;
  TBitmap Boxes;
  Boxes.SetHandle(B);
  TCanvas* S = Boxes.Canvas();
  for (int Y = 0; Y < Cell.cy; ++Y)
    for (int X = 0; X < Cell.cx; ++X)
      if (S->GetPixel(X + int(Cell.cx), Y) != S->GetPixel(X, Y)) M->SetPixel(X, Y, clBlack);
}

// PaintEditCheck and ComputeViewInfo both subtract this from 2 to get the ring outside the frame,
// so a result above 2 would push the frame beyond the check's rectangle.
int BorderWidthOf(EBS S) {
  switch (S) {
    case EBS::ebsNone: return 0;
    case EBS::ebsSingle:
    case EBS::ebsUltraFlat:
    case EBS::ebsOffice11: return 1;
    default: return 2;
  }
}

// The border under the pointer is one step heavier; styles without a heavier partner stay as they
// are.
EBS HotBorderStyle(EBS S) {
  switch (S) {
    case EBS::ebsNone: return EBS::ebsFlat;
    case EBS::ebsSingle: return EBS::ebsThick;
    case EBS::ebsFlat: return EBS::ebs3D;
    default: return S;
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// Properties

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(cxGetResourceString(cxSEditTrue)),
      FDisplayUnchecked(cxGetResourceString(cxSEditFalse)),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false) {}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

// A source of another kind is left to the base class. The update lock holds the separate changes
// together until the copy is complete.
void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  if (!S) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomEditProperties::Assign(Source);
  FAllowGrayed = S->FAllowGrayed;
  FCaption = S->FCaption;
  FCaptionAssigned = S->FCaptionAssigned;
  FDisplayChecked = S->FDisplayChecked;
  FDisplayGrayed = S->FDisplayGrayed;
  FDisplayUnchecked = S->FDisplayUnchecked;
  FFullFocusRect = S->FFullFocusRect;
  // Reads the source's field rather than its GetGlyph, which would create an empty glyph in the
  // source. A null here drops this object's glyph.
  SetGlyph(S->FGlyph.get());
  FGlyphCount = S->FGlyphCount;
  FMultiLine = S->FMultiLine;
  FNullStyle = S->FNullStyle;
  FUseAlignmentWhenInplace = S->FUseAlignmentWhenInplace;
  // Set as one: one by one, an exchange of two values would refuse itself.
  FValueChecked = S->FValueChecked;
  FValueGrayed = S->FValueGrayed;
  FValueUnchecked = S->FValueUnchecked;
  Changed();
  EndUpdate();
}

// The flag tells the control's PropertiesChanged to move the caption into its Text. It is raised
// before the value is set, so a change notice sent from there already finds it.
void TcxCustomCheckBoxProperties::SetCaption(const AnsiString& V) {
  FCaptionAssigned = true;
  Set(FCaption, V);
}

void TcxCustomCheckBoxProperties::ReadCaption(TReader* Reader) { SetCaption(Reader->ReadString()); }

void TcxCustomCheckBoxProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // Read from older descriptions; the editor's Text is written instead.
  Filer->DefineProperty("Caption", [this](TReader* R) { ReadCaption(R); }, nullptr, false);
}

// Compared with the resource text as it is now, so a display text equal to the current default is
// not written.
bool TcxCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != cxGetResourceString(cxSEditTrue);
}

bool TcxCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != cxGetResourceString(cxSEditFalse);
}

// Creates the bitmap on first request, so asking for it is not a test of whether a glyph exists;
// code in this class that must not create one looks at FGlyph.
TBitmap* TcxCustomCheckBoxProperties::GetGlyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = TNotifyEvent(this, &TcxCustomCheckBoxProperties::GlyphChanged);
  }
  return FGlyph.get();
}

// Copies the image into the object's own bitmap and does not keep the pointer. Passing its own
// glyph back reports a change without copying, and null when there is no glyph does nothing.
void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* AValue) {
  if (AValue) {
    if (AValue != FGlyph.get()) GetGlyph()->Assign(AValue);
  } else {
    if (!FGlyph) return;
    FGlyph.reset();
  }
  Changed();
}

void TcxCustomCheckBoxProperties::SetGlyphCount(int V) {
  if (V == FGlyphCount) return;
  FGlyphCount = V;
  // The count has no visible effect without a glyph, so no change is reported then.
  if (FGlyph) Changed();
}

// AOwn is compared by address to leave out the field being set. The setters use this to keep the
// three state values distinct; two equal ones would make GetState ambiguous.
bool TcxCustomCheckBoxProperties::IsOtherStateValue(const Variant& V, const Variant* AOwn) const {
  for (const Variant* S : {&FValueChecked, &FValueGrayed, &FValueUnchecked})
    if (S != AOwn && VariantsEqualExact(*S, V)) return true;
  return false;
}

// Null, the present value and a value used by another state are ignored without an error.
// Exchanging true and false through the setters therefore needs a third value in between: setting
// checked to false is ignored while unchecked is still false.
void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& V) {
  if (VarIsNull(V) || VariantsEqualExact(V, FValueChecked) || IsOtherStateValue(V, &FValueChecked)) return;
  FValueChecked = V;
  Changed();
}

// Unlike the other two setters this one takes null, which is also the initial grayed value.
void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& V) {
  if (VariantsEqualExact(V, FValueGrayed) || IsOtherStateValue(V, &FValueGrayed)) return;
  FValueGrayed = V;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& V) {
  if (VarIsNull(V) || VariantsEqualExact(V, FValueUnchecked) || IsOtherStateValue(V, &FValueUnchecked)) return;
  FValueUnchecked = V;
  Changed();
}

bool TcxCustomCheckBoxProperties::IsValueCheckedStored() const {
  return !VariantsEqualExact(FValueChecked, Variant(true));
}

bool TcxCustomCheckBoxProperties::IsValueUncheckedStored() const {
  return !VariantsEqualExact(FValueUnchecked, Variant(false));
}

TcxCheckBoxState TcxCustomCheckBoxProperties::GetState(const Variant& AEditValue) const {
  // A value that does not compare (an array against a string, say) is
  // neither state.
  auto Equal = [&](const Variant& A) {
    try {
      return VariantsEqual(AEditValue, A);
    } catch (const Exception&) {
      return false;
    }
  };
  // Checked is tested first, and what matches neither value is grayed; FValueGrayed is not
  // consulted. With 1 for checked and 0 for unchecked, a value of 7 is grayed.
  if (Equal(FValueChecked)) return cbsChecked;
  if (Equal(FValueUnchecked)) return cbsUnchecked;
  return cbsGrayed;
}

// The way back from GetState, but not an exact inverse: an unknown value reads as grayed, and
// writing that state back gives FValueGrayed instead of the old value.
Variant TcxCustomCheckBoxProperties::StateValue(TcxCheckBoxState AState) const {
  switch (AState) {
    case cbsChecked: return FValueChecked;
    case cbsGrayed: return FValueGrayed;
    default: return FValueUnchecked;
  }
}

AnsiString TcxCustomCheckBoxProperties::GetDisplayText(const Variant& AEditValue) const {
  switch (GetState(AEditValue)) {
    case cbsChecked: return FDisplayChecked;
    case cbsGrayed: return FDisplayGrayed;
    default: return FDisplayUnchecked;
  }
}

// The display value is the state's number. DisplayValueToViewInfo and ConvertDisplayValue read it
// in the same form, so the three have to change together.
void TcxCustomCheckBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  ADisplayValue = Variant(Integer(GetState(AEditValue)));
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomCheckBoxProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                   bool AIsInplace,
                                                                                   bool AEmptyDisplay) {
  auto D = std::make_unique<TcxCustomCheckBoxViewData>(this, AStyle, AIsInplace);
  // Makes DisplayValueToViewInfo show a checked box whatever the value is.
  D->EmptyDisplay = AEmptyDisplay;
  return D;
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomCheckBoxProperties::CreateViewInfo() const {
  return std::make_unique<TcxCustomCheckBoxViewInfo>();
}

// A default given here must match the value a new object starts with, because a value left out of
// a description is not set when it is read back.
void TcxCheckBoxProperties::Published(TPublished<TcxCheckBoxProperties>& P) {
  using C = TcxCheckBoxProperties;
  KeepBaseEditSettings(P, {"Alignment", "AssignedValues", "ClearKey", "ImmediatePost", "ReadOnly", "OnChange",
                           "OnEditValueChanged"});
  P.Property("Alignment", &C::GetCheckAlignment, &C::SetCheckAlignment).Stored(&C::IsCheckAlignmentStored);
  P.Property("AllowGrayed", &C::GetAllowGrayed, &C::SetAllowGrayed).Default(false);
  // Moves into the editor's Text, which is what a description keeps.
  P.Property("Caption", &C::GetCaption, &C::SetCaption).Stored(false);
  P.Property("DisplayChecked", &C::GetDisplayChecked, &C::SetDisplayChecked).Stored(&C::IsDisplayCheckedStored);
  P.Property("DisplayGrayed", &C::GetDisplayGrayed, &C::SetDisplayGrayed).Stored(&C::IsDisplayGrayedStored);
  P.Property("DisplayUnchecked", &C::GetDisplayUnchecked, &C::SetDisplayUnchecked)
      .Stored(&C::IsDisplayUncheckedStored);
  P.Property("FullFocusRect", &C::GetFullFocusRect, &C::SetFullFocusRect).Default(false);
  P.Property("Glyph", &C::GetGlyph, &C::SetGlyph).Stored(&C::HasGlyph);
  P.Property("GlyphCount", &C::GetGlyphCount, &C::SetGlyphCount).Default(6);
  P.Property("ImmediatePost", &C::ImmediatePost, &C::ImmediatePost).Default(false);
  P.Property("MultiLine", &C::GetMultiLine, &C::SetMultiLine).Default(false);
  P.Property("NullStyle", &C::GetNullStyle, &C::SetNullStyle).Default(nssGrayedChecked);
  P.Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).Stored(&C::IsReadOnlyAssigned);
  P.Property("UseAlignmentWhenInplace", &C::GetUseAlignmentWhenInplace, &C::SetUseAlignmentWhenInplace)
      .Default(false);
  P.Property("ValueChecked", &C::GetValueChecked, &C::SetValueChecked).Stored(&C::IsValueCheckedStored);
  P.Property("ValueGrayed", &C::GetValueGrayed, &C::SetValueGrayed).Stored(&C::IsValueGrayedStored);
  P.Property("ValueUnchecked", &C::GetValueUnchecked, &C::SetValueUnchecked).Stored(&C::IsValueUncheckedStored);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
}

TcxContainerStyle* NewCheckBoxStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                    TcxContainerStateItem AState) {
  return new TcxCheckBoxStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

// ---------------------------------------------------------------------------
// Painting the check

int CheckGlyphIndex(TcxCheckBoxState AState, bool APressed, int AGlyphCount) {
  // Without images there is no index; PaintGlyphCheck divides by the count, so its caller tests
  // for a positive one first.
  if (AGlyphCount <= 0) return -1;
  // The strip holds the three states in normal look, then the same three pressed.
  int I = int(AState) + (APressed ? 3 : 0);
  // A strip without the pressed column falls back to the normal one. With three images, pressed
  // state 1 gives 4 and then 1; with two, state 2 ends at the last image, 1.
  if (I >= AGlyphCount && I >= 3) I %= 3;
  // A strip of one or two images has no column for every state: its last
  // image stands in rather than a column beyond the strip's end.
  if (I >= AGlyphCount) I = AGlyphCount - 1;
  return I;
}

namespace {
void PaintGlyphCheck(TcxCanvas* ACanvas, const TRect& R, TcxCheckBoxState AState,
                     TcxCheckBoxButtonState AButtonState, TBitmap* AGlyph, int AGlyphCount, TColor ABackground) {
  const int W = R.Right - R.Left, H = R.Bottom - R.Top;
  if (W <= 0 || H <= 0) return;
  const int Index = CheckGlyphIndex(AState, AButtonState == cbbsPressed, AGlyphCount);
  const int CellW = AGlyph->GetWidth() / AGlyphCount;
  TBitmap Cell;
  Cell.SetSize(W, H);
  TCanvas* C = Cell.Canvas();
  // A cell cannot be filled with no colour, so clNone is replaced by the window colour.
  C->Brush()->SetColor(ABackground == clNone ? clWindow : ABackground);
  C->FillRect({0, 0, W, H});
  // Takes the middle rows when the image is taller than the check: a height of 20 shown in 16
  // starts at row 2.
  const int Y = (AGlyph->GetHeight() - H) / 2;
  C->CopyRect({0, 0, W, H}, AGlyph->Canvas(), {Index * CellW, Y, Index * CellW + W, Y + H});
  Cell.SetTransparent(AGlyph->GetTransparent());
  DrawGlyph(ACanvas, R.Left, R.Top, &Cell, AButtonState != cbbsDisabled, ABackground);
}

void BlendCheckMark(TcxCanvas* ACanvas, const TRect& AArea, TColor AColor) {
  if (!GCheckMarkMask) return;
  HDC DC = ACanvas->GetDC();
  const int Saved = SaveDC(DC);
  // The mask covers a whole cell with its border, while the area is the face alone. The clip keeps
  // the mark on the face, and RestoreDC removes the clip again.
  ACanvas->IntersectClipRect(AArea);
  TCanvas* M = GCheckMarkMask->Canvas();
  // The face lies two pixels inside the check's rectangle, so two pixels back is where the mask's
  // cell begins.
  const int X0 = AArea.Left - 2, Y0 = AArea.Top - 2;
  for (int Y = 0; Y < GCheckMarkMask->GetHeight(); ++Y)
    for (int X = 0; X < GCheckMarkMask->GetWidth(); ++X)
      if (M->GetPixel(X, Y) == COLORREF(0)) ACanvas->FillRect({X0 + X, Y0 + Y, X0 + X + 1, Y0 + Y + 1}, AColor);
  RestoreDC(DC, Saved);
}
}  // namespace

// Tries three ways in order: a glyph, the system theme, and drawing by hand. A native check whose
// theme cannot be opened falls through to the last.
void PaintEditCheck(TcxCanvas* ACanvas, TRect R, TcxCheckBoxState AState, TcxCheckBoxButtonState AButtonState,
                    TBitmap* AGlyph, int AGlyphCount, EBS ABorderStyle, bool ANative, TColor ABorderColor,
                    TColor ABackgroundColor, bool AOpaque, bool ADesigning, bool AFocused,
                    TcxCheckBoxNullValueShowingStyle ANullStyle) {
  if (!AOpaque) ABackgroundColor = clNone;
  // Replaced before the paths part, so glyph, theme and hand-drawn checks agree that such a grayed
  // box looks unchecked.
  if (AState == cbsGrayed && ANullStyle == nssUnchecked) AState = cbsUnchecked;
  if (AGlyphCount > 0 && AGlyph && !AGlyph->Empty()) {
    PaintGlyphCheck(ACanvas, R, AState, AButtonState, AGlyph, AGlyphCount, ABackgroundColor);
    return;
  }
  if (ANative) {
    if (HTHEME T = GetThemeHandle(totButton)) {
      // The theme's states come in groups of four, one group for a check state and one entry for a
      // button state, counted from 1. Check state 1 with button state 2 gives 4 + 2 + 1 = 7.
      DrawThemeBackground(T, ACanvas->GetDC(), 3, 4 * int(AState) + int(AButtonState) + 1, &R, nullptr);
      return;
    }
  }
  // The offset and the frame take the outer two rings whatever the border
  // style, so the face starts two pixels in from the check's own rectangle;
  // measured from the frame instead, a ring between them stays unpainted.
  TRect Area = R;
  InflateRect(&Area, -2, -2);
  // Ring and frame together take two pixels: a single border of 1 leaves a ring of 1, and no
  // border leaves a ring of 2. The ring is filled only on an opaque check.
  const int Offset = 2 - BorderWidthOf(ABorderStyle);
  if (AOpaque && Offset > 0) ACanvas->FrameSides(R, ABackgroundColor, Offset);
  InflateRect(&R, -Offset, -Offset);
  const bool Disabled = AButtonState == cbbsDisabled;
  const bool HotOrPressed = AButtonState == cbbsHot || AButtonState == cbbsPressed;
  switch (ABorderStyle) {
    case EBS::ebsSingle: ACanvas->FrameSides(R, ABorderColor, 1); break;
    case EBS::ebsThick: ACanvas->FrameSides(R, ABorderColor, 2); break;
    case EBS::ebsFlat:
      ACanvas->Draw3DEdgeRing(R, true, true);
      InflateRect(&R, -1, -1);
      ACanvas->FrameSides(R, clBtnFace, 1);
      break;
    case EBS::ebs3D:
      ACanvas->Draw3DEdgeRing(R, true, true);
      InflateRect(&R, -1, -1);
      ACanvas->DrawTwoColorFrame(R, cl3DDkShadow, cl3DLight);
      break;
    case EBS::ebsUltraFlat:
    case EBS::ebsOffice11: {
      // The first match decides. A disabled check meets neither condition and gets the shadow
      // colour, even in the designer.
      TColor C;
      if (ABorderStyle == EBS::ebsOffice11 && AButtonState == cbbsNormal && !ADesigning && !AFocused)
        C = clBtnText;
      else if (HotOrPressed || (ADesigning && !Disabled) || (AButtonState == cbbsNormal && AFocused))
        C = GetHighlightBorderColor(ABorderStyle == EBS::ebsOffice11);
      else
        C = clBtnShadow;
      ACanvas->FrameSides(R, C, 1);
      break;
    }
    default: break;
  }
  // These two styles paint the face and mark themselves, because the system's frame control offers
  // no way to give it their hot and pressed face colours.
  if (ABorderStyle == EBS::ebsUltraFlat || ABorderStyle == EBS::ebsOffice11) {
    TColor Face = clWindow;
    if (Disabled)
      Face = clBtnFace;
    else if (HotOrPressed) {
      const TcxLookAndFeelKind K = ABorderStyle == EBS::ebsOffice11 ? lfOffice11 : lfUltraFlat;
      Face = GetEditLookAndFeelPainter(false, K)->ButtonFaceColor(AButtonState == cbbsHot ? cxbsHot : cxbsPressed);
    } else if (AState == cbsGrayed && ANullStyle == nssInactive)
      Face = clBtnFace;
    ACanvas->FillRect(Area, Face);
    if (AState == cbsChecked || (AState == cbsGrayed && ANullStyle == nssGrayedChecked))
      BlendCheckMark(ACanvas, Area, AState == cbsChecked && !Disabled ? clBtnText : clBtnShadow);
    return;
  }
  UINT Flags = 0;
  if (Disabled) {
    // A disabled check keeps its mark by using the grayed three-state look, so checked and
    // grayed-checked look alike here.
    if (AState == cbsChecked || (AState == cbsGrayed && ANullStyle == nssGrayedChecked))
      Flags = DFCS_BUTTON3STATE | DFCS_PUSHED | DFCS_CHECKED;
    else
      Flags = DFCS_INACTIVE;
  } else {
    if (AState == cbsChecked)
      Flags = DFCS_CHECKED;
    else if (AState == cbsGrayed)
      Flags = DFCS_BUTTON3STATE |
              (ANullStyle == nssInactive ? UINT(DFCS_INACTIVE) : ANullStyle == nssGrayedChecked ? UINT(DFCS_CHECKED) : 0u);
    if (AButtonState == cbbsPressed) Flags |= DFCS_PUSHED;
  }
  if (ABorderStyle != EBS::ebs3D) Flags |= DFCS_FLAT;
  HDC DC = ACanvas->GetDC();
  const int Saved = SaveDC(DC);
  ACanvas->IntersectClipRect(Area);
  // DrawFrameControl draws a border of its own. Enlarging its rectangle by two pixels puts that
  // border outside the clip, which leaves the face and mark inside the frame drawn above.
  TRect Whole = Area;
  InflateRect(&Whole, 2, 2);
  DrawFrameControl(DC, &Whole, DFC_BUTTON, Flags);
  RestoreDC(DC, Saved);
}

// ---------------------------------------------------------------------------
// View info

void TcxCustomCheckBoxViewInfo::DrawContents(TcxCanvas* ACanvas) {
  TRect Cut = CheckBoxRect;
  InflateRect(&Cut, -CheckBorderOffset, -CheckBorderOffset);
  const bool Clear = IsBackgroundTransparent();
  // The area the check fills itself is left out of the background. A glyph on a transparent
  // background does not cover its whole area, so nothing is left out for it.
  DrawBackground(ACanvas, Bounds, Clear && HasGlyph ? TRect{} : Cut, false);
  PaintEditCheck(ACanvas, CheckBoxRect, CheckBoxState, CheckBoxButtonState, Glyph, GlyphCount, CheckBorderStyle,
                 NativeStyle, CheckBorderColor, Clear ? clNone : BackgroundColor, !Clear, false, Focused, NullStyle);
  if (Alignment != taCenter && !Text.empty()) {
    if (Font) ACanvas->AssignFont(Font);
    ACanvas->Canvas()->Font()->SetColor(TextColor);
    ACanvas->Canvas()->Brush()->SetStyle(bsClear);
    // A disabled caption gets the disabled look unless the theme is in use or the style names a
    // text colour, which is then kept.
    const bool Normal = Enabled || NativeStyle || IsTextColorAssigned;
    ACanvas->DrawTextWithFlags(Text, TextRect, TextFlags, Normal);
    // Back to solid, so later fills on this canvas are not drawn with a clear brush.
    ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
  }
  if (!IsRectEmpty(&FocusRect)) ACanvas->DrawFocusFrame(FocusRect);
}

// The states are carried over because CreateViewData reads the previous button state from the view
// info; without it a press in progress would be forgotten.
void TcxCustomCheckBoxViewInfo::AssignFrom(TcxContainerViewInfo* AViewInfo) {
  TcxCustomEditViewInfo::AssignFrom(AViewInfo);
  if (auto* S = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo)) {
    CheckBoxButtonState = S->CheckBoxButtonState;
    CheckBoxState = S->CheckBoxState;
  }
}

// Rectangles added by this class have to be moved here, or the check, its focus frame and its text
// would stay behind when the editor moves.
void TcxCustomCheckBoxViewInfo::MoveBy(int DX, int DY) {
  TcxCustomEditViewInfo::MoveBy(DX, DY);
  for (TRect* R : {&CheckBoxRect, &FocusRect, &TextRect}) OffsetRect(R, DX, DY);
}

// ---------------------------------------------------------------------------
// View data

int TcxCustomCheckBoxViewData::GetCaptionTextFlags(TAlignment AAlignment) const {
  int F = AAlignment == taRightJustify ? cxAlignRight : AAlignment == taCenter ? cxAlignHCenter : cxAlignLeft;
  F |= cxShowPrefix;
  if (Check()->GetMultiLine())
    F |= cxWordBreak | cxDontClip;
  else
    F |= cxSingleLine;
  // Only a multi-line caption outside a cell starts at the top; the others are centred in height.
  F |= IsInplace || !Check()->GetMultiLine() ? cxAlignVCenter : cxAlignTop;
  return F;
}

void TcxCustomCheckBoxViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                                TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                bool AIsMouseEvent) {
  // The base fills in the client rectangle, native style and hot state that the rest of this
  // method reads, so it has to come first.
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  TcxCustomCheckBoxProperties* Props = Check();
  // The style's border is the check's, not the editor's.
  V->BorderStyle = TcxContainerBorderStyle::cbsNone;
  V->BorderWidth = 0;
  if (!V->Font) V->Font = Style->GetVisibleFont();
  V->Text = Caption;
  const bool TextShown = !IsInplace || Props->IsInplaceTextShown();
  // A cell check that shows no text and has no caption is centred, unless the properties ask for
  // their own alignment.
  if (IsInplace && !Props->IsInplaceTextShown() && !Props->GetUseAlignmentWhenInplace() && Caption.empty())
    V->Alignment = taCenter;
  else
    V->Alignment = Props->GetAlignment()->GetHorz();
  V->TextFlags = GetCaptionTextFlags(V->Alignment);

  const EBS StyleBorder = Style->GetEditBorderStyle();
  V->CheckBorderStyle = V->HotState == 2 && Hot ? HotBorderStyle(StyleBorder) : StyleBorder;
  V->Glyph = Props->HasGlyph() ? Props->GetGlyph() : nullptr;
  V->GlyphCount = Props->GetGlyphCount();
  V->NullStyle = Props->GetNullStyle();
  V->HasGlyph = V->GlyphCount > 0 && V->Glyph && !V->Glyph->Empty();
  const bool ThemedCheck = V->NativeStyle && IsNativeThemeAvailable(true, totButton);
  // Narrowed to whether a theme really exists for the check, so later tests of NativeStyle do not
  // assume themed painting that cannot happen.
  V->NativeStyle = ThemedCheck;
  // The same ring width that PaintEditCheck works out. DrawContents lets the background cover this
  // ring, so the two must agree.
  V->CheckBorderOffset = ThemedCheck || V->HasGlyph ? 0 : 2 - BorderWidthOf(V->CheckBorderStyle);

  TSize Size = LoadCheckBoxCellSize();
  // A strip wider than its image count still gives images at least a pixel wide.
  if (V->HasGlyph) Size = {std::max(1, V->Glyph->GetWidth() / V->GlyphCount), V->Glyph->GetHeight()};

  // T becomes the text's rectangle and C the check's. For a standalone, left-aligned, unthemed
  // check with a client area of 121 by 21 and a 13-pixel cell, C ends as 2 to 15 across and 4 to
  // 17 down, and T runs from 18 to 119 across and 2 to 19 down.
  TRect T = V->ClientRect, C = V->ClientRect;
  if (IsInplace) {
    if (V->Alignment == taLeftJustify) {
      T.Right -= 2;
      if (!TextShown) C.Left += 2;
    } else if (V->Alignment == taRightJustify) {
      T.Left += 2;
      if (!TextShown) C.Right -= 2;
    }
  } else {
    InflateRect(&T, -2, -2);
    if (!TextShown) T.Top -= 1;
    if (!ThemedCheck) InflateRect(&C, -2, -2);
  }
  if (C.Bottom - C.Top > Size.cy) {
    C.Top += (C.Bottom - C.Top - int(Size.cy)) / 2;
    C.Bottom = C.Top + int(Size.cy);
  }
  if (C.Right - C.Left > Size.cx) {
    if (V->Alignment == taCenter) {
      C.Left += (C.Right - C.Left - int(Size.cx)) / 2;
      C.Right = C.Left + int(Size.cx);
    } else if (V->Alignment == taRightJustify) {
      C.Left = C.Right - int(Size.cx);
      T.Right = C.Left - 3 - (IsInplace && TextShown ? 1 : 0);
    } else {
      C.Right = C.Left + int(Size.cx);
      T.Left = C.Right + 3;
    }
  } else {
    // No room beyond the check itself, so the text rectangle is made empty.
    T.Right = T.Left;
  }
  if (!Enabled && !ThemedCheck) {
    T.Right += 1;
    T.Bottom += 1;
  }
  V->CheckBoxRect = C;
  V->TextRect = T;

  // The check's own state.
  if (!Enabled)
    V->CheckBoxButtonState = cbbsDisabled;
  else if (CheckPressedByKey)
    V->CheckBoxButtonState = cbbsPressed;
  else if (!IsDesigning && PtInRect(&V->Bounds, P)) {
    // With no button held the check is hot. It is pressed only if the left press began here or the
    // last state was already pressed, so entering with the button held does nothing. Leaving
    // during a press cancels it: the state becomes normal, and coming back does not restore it.
    if (!AShift.Contains(ssLeft) && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle))
      V->CheckBoxButtonState = cbbsHot;
    else if (AShift.Contains(ssLeft) && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle) &&
             ((AIsMouseEvent && AButton == 1) || PrevButtonState == cbbsPressed))
      V->CheckBoxButtonState = cbbsPressed;
    else
      V->CheckBoxButtonState = cbbsNormal;
  } else {
    V->CheckBoxButtonState = cbbsNormal;
  }
  // Needs the final text rectangle, font and flags, so it follows the layout.
  ComputeFocusRect(ACanvas, V);
  if (IsInplace && V->CheckBorderStyle == EBS::ebsSingle)
    V->CheckBorderColor = V->CheckBoxButtonState == cbbsHot || (IsDesigning && Enabled) ? clHighlight : clBtnShadow;
  else
    V->CheckBorderColor = Style->GetBorderColor();
  V->IsTextColorAssigned = Style->IsValueAssigned(cxsv::TextColor);
}

// Runs after the layout and again from DisplayValueToViewInfo, where the text may have been
// cleared. It starts from an empty rectangle, so an old frame does not survive the loss of focus.
void TcxCustomCheckBoxViewData::ComputeFocusRect(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* V) {
  V->BackgroundColor = Style->GetColor();
  V->FocusRect = TRect{};
  const bool TextShown = !IsInplace || Check()->IsInplaceTextShown();
  const bool Has = Focused && ((TextShown && V->Alignment != taCenter) ||
                               (IsInplace && V->Alignment == taCenter && (V->PaintOptions & 16)));
  if (!Has) return;
  TRect F;
  if (V->Alignment == taCenter) {
    F = V->ClientRect;
    InflateRect(&F, -1, -1);
  } else if (!V->Text.empty()) {
    F = V->TextRect;
    // Narrows the frame to the measured caption. With a text rectangle from 18 to 119 and a
    // caption 40 wide, it runs from 18 to 58 and, once widened, from 17 to 59. Without a canvas
    // nothing can be measured and the full rectangle stays.
    if (!Check()->GetFullFocusRect() && ACanvas) {
      ACanvas->AssignFont(V->Font);
      TRect M = V->TextRect;
      ACanvas->MeasureTextRect(V->Text, M, V->TextFlags);
      const int W = M.Right - M.Left, H = M.Bottom - M.Top;
      if (V->Alignment == taRightJustify)
        F.Left = F.Right - W;
      else
        F.Right = F.Left + W;
      if (H < F.Bottom - F.Top && !(V->TextFlags & cxAlignTop)) {
        F.Top += (F.Bottom - F.Top - H) / 2;
        F.Bottom = F.Top + H;
      } else if (H < F.Bottom - F.Top) {
        F.Bottom = F.Top + H;
      }
    }
    InflateRect(&F, 1, 1);
  } else {
    return;
  }
  if (V->Alignment == taCenter) {
    F.Top = std::max(F.Top, V->ClientRect.Top);
    F.Bottom = std::min(F.Bottom, V->ClientRect.Bottom);
  } else {
    // Keeps the frame within one pixel of the text rectangle. In a cell it is pulled in by one
    // pixel at top and bottom instead.
    TRect Clip = V->TextRect;
    InflateRect(&Clip, 1, IsInplace ? -1 : 1);
    IntersectRect(&F, &F, &Clip);
    F.Right = std::min(F.Right, V->BorderRect.Right - 1);
  }
  V->FocusRect = F;
}

void TcxCustomCheckBoxViewData::DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AValue,
                                                       TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  if (EmptyDisplay)
    V->CheckBoxState = cbsChecked;
  else {
    // Display values outside 0..2 show grayed rather than a state that is none.
    const int S = VarIsNumeric(AValue) ? AValue.AsInteger() : 2;
    V->CheckBoxState = S >= 0 && S <= 2 ? TcxCheckBoxState(S) : cbsGrayed;
  }
  // The text has to go before the focus rectangle is computed again, as an empty caption gets no
  // frame beside the check.
  if (IsInplace && !Check()->IsInplaceTextShown()) V->Text = AnsiString();
  ComputeFocusRect(ACanvas, V);
}

void TcxCustomCheckBoxViewData::GetEditSize(TcxCanvas* ACanvas, bool AIsInplace,
                                            const TcxEditSizeProperties& ASizeProperties, TSize& AMinContentSize,
                                            TcxCustomEditViewInfo* AViewInfo, TSize& AConstantSize) {
  TcxCustomEditViewData::GetEditSize(ACanvas, AIsInplace, ASizeProperties, AMinContentSize, AViewInfo, AConstantSize);
  auto* V = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  // Reads the check and text rectangles from the view info, so the layout must already have been
  // computed for this style and caption.
  const int CheckW = V->CheckBoxRect.Right - V->CheckBoxRect.Left;
  const int CheckH = V->CheckBoxRect.Bottom - V->CheckBoxRect.Top;
  const AnsiString Stripped = StripHotkey(Caption);
  ACanvas->AssignFont(Style->GetVisibleFont());
  // With a caption the width is the caption's and the text rectangle's
  // distances to the edges as the layout makes them, so that the laid-out
  // text rectangle holds the caption exactly (a disabled flat check's text
  // rectangle reaches one pixel further, which makes it one pixel narrower).
  const TRect& B = V->Bounds;
  const TRect& T = V->TextRect;
  // For bounds of 0 to 121 and a text rectangle of 18 to 119 this is 18 + 2 = 20, so a caption 40
  // wide asks for 60.
  const int Around = (T.Left - B.Left) + (B.Right - T.Right);
  const bool Multi = Check()->GetMultiLine();
  TRect Measured{0, 0, 0, 0};
  // An in-place check that hides its caption is measured without it.
  const bool ByCaption =
      V->Alignment != taCenter && !Stripped.empty() && (!AIsInplace || Check()->IsInplaceTextShown());
  if (ByCaption) {
    // A multi-line caption wraps in the width left beside the check, at least one pixel. Otherwise
    // the limit is large enough that a normal caption does not wrap.
    Measured.Right = Multi && ASizeProperties.Width > 0 ? std::max(1, ASizeProperties.Width - Around) : 100000;
    ACanvas->MeasureTextRect(Stripped, Measured, V->TextFlags | (Multi ? cxWordBreak : 0));
    AConstantSize.cx = (Measured.Right - Measured.Left) + Around;
  } else {
    AConstantSize.cx += CheckW + 4;
  }
  const int TextH = V->Alignment == taCenter || AIsInplace || !ByCaption ? ACanvas->TextHeight(AnsiString("Gg"))
                                                                         : Measured.Bottom - Measured.Top;
  int H = std::max(CheckH, TextH);
  // In a cell the height follows the ring outside the frame: a ring of 0 adds 2, a ring of 1 adds
  // nothing and a ring of 2 takes 2 away. A standalone unthemed check adds the two pixels that the
  // layout insets at top and bottom.
  if (AIsInplace)
    H += 2 * (1 - V->CheckBorderOffset);
  else if (!V->NativeStyle)
    H += 4;
  AConstantSize.cy += H;
}

// ---------------------------------------------------------------------------
// The control

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {
  // The view info and styles first: replacing the properties already
  // reports a change.
  RecreateStyles();
  RecreateViewInfo();
  InitializeEdit();
  TControlStyle S = ControlStyle();
  S.Exclude(csDoubleClicks);
  SetControlStyle(S);
  SetParentColor(true);
  // Without a value that matches the unchecked one the new box could read as grayed. FShownState
  // is set to the same state, so the next ShowState sees no change and fires no Click.
  SetEditValue(CheckProperties()->StateValue(cbsUnchecked));
  FShownState = cbsUnchecked;
  SetBounds(GetLeft(), GetTop(), 121, 21);
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomCheckBox::CreateViewInfo() const {
  return std::make_unique<TcxCustomCheckBoxViewInfo>();
}

// Hands the control's own state to the view data: a press by the space key, the caption, and the
// button state of the last layout, which tells a continuing press from a new one.
std::unique_ptr<TcxCustomEditViewData> TcxCustomCheckBox::CreateViewData() {
  std::unique_ptr<TcxCustomEditViewData> D = TcxCustomEdit::CreateViewData();
  if (auto* C = dynamic_cast<TcxCustomCheckBoxViewData*>(D.get())) {
    C->CheckPressedByKey = FCheckPressedByKey;
    C->PrevButtonState = CheckViewInfo()->CheckBoxButtonState;
    C->Caption = GetText();
  }
  return D;
}

TcxContainerStyleValues TcxCustomCheckBox::GetUnstoredStyleValues() const {
  return TcxCustomEdit::GetUnstoredStyleValues() | (1u << cxsv::Edges);
}

TcxCheckBoxState TcxCustomCheckBox::GetState() const { return CheckProperties()->GetState(GetEditValue()); }

void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  // While loading, the value mapping may still change, so the state is set aside and Loaded
  // applies it.
  if (ComponentState().Contains(csLoading)) {
    FLoadingState = Value;
    FLoadingStateAssigned = true;
    return;
  }
  if (Value == GetState()) return;
  Variant V;
  ConvertDisplayValue(Variant(Integer(Value)), V, false);
  SetEditValueFromUser(V);
  // Reads the state again from the edit value, so a value that was not taken over causes no Click.
  ShowState();
}

// A display value that is not a number from 0 to 2 leaves AEditValue as the caller had it.
void TcxCustomCheckBox::ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  if (!VarIsNumeric(ADisplayValue)) return;
  const int S = ADisplayValue.AsInteger();
  if (S >= 0 && S <= 2) AEditValue = CheckProperties()->StateValue(TcxCheckBoxState(S));
}

// With grayed allowed the cycle is unchecked, grayed, checked and back to unchecked; otherwise
// unchecked goes straight to checked. A grayed box moves to checked in both cases.
void TcxCustomCheckBox::Toggle() {
  TcxObjectLinkGuard Alive(this);
  LockChangeEvents(true);
  FUserAction = true;
  TcxCheckBoxState Next = cbsChecked;
  switch (GetState()) {
    case cbsChecked: Next = cbsUnchecked; break;
    case cbsGrayed: Next = cbsChecked; break;
    case cbsUnchecked: Next = CheckProperties()->GetAllowGrayed() ? cbsGrayed : cbsChecked; break;
  }
  try {
    SetState(Next);
  } catch (...) {
    // The lock and the flag are undone on failure too, but only while the control still exists.
    if (Alive.Alive()) {
      FUserAction = false;
      LockChangeEvents(false);
    }
    throw;
  }
  if (!Alive.Alive()) return;
  FUserAction = false;
  LockChangeEvents(false);
  // Releasing the lock can run held-back handlers, so the control is tested once more before
  // posting.
  if (!Alive.Alive()) return;
  if (ActiveProperties()->ImmediatePost && IsInEditMode() && ValidateEdit(true)) PostEditValue(false);
}

void TcxCustomCheckBox::ShowState() {
  const TcxCheckBoxState S = GetState();
  if (S == FShownState) return;
  // Stored before Click, so a handler that leads back here finds no difference and does not fire a
  // second one.
  FShownState = S;
  CheckViewInfo()->CheckBoxState = S;
  TcxObjectLinkGuard Alive(this);
  Click();
  if (!Alive.Alive()) return;
  RefreshStateAtCursor(false);
  Invalidate();
}

void TcxCustomCheckBox::RefreshDisplayFromEditValue() {
  // ShowState leaves the view info alone when the state is the one last shown, so it is brought up
  // to date here first.
  CheckViewInfo()->CheckBoxState = GetState();
  ShowState();
  Invalidate();
}

void TcxCustomCheckBox::GetCurrentDisplayText(AnsiString& AText) const {
  AText = CheckProperties()->GetDisplayText(GetEditValue());
}

bool TcxCustomCheckBox::IsClickAllowed() const { return DataBinding()->GetDefaultValuesProvider()->IsDataStored(); }

void TcxCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TcxCustomCheckBoxProperties* P = static_cast<TcxCustomCheckBoxProperties*>(GetProperties());
  if (P->IsCaptionAssigned()) {
    // Cleared before SetText, so a change notice caused by the new text does not move the caption
    // a second time.
    P->ClearCaptionAssigned();
    SetText(P->GetCaption());
  }
  TcxCustomEdit::PropertiesChanged(Sender);
  if (!IsBeingDestroyed()) {
    // The mapping may have changed while the value did not: a value of 1 becomes checked once
    // ValueChecked is 1. The state is therefore worked out again, and a difference fires Click.
    CheckViewInfo()->CheckBoxState = GetState();
    ShowState();
    Invalidate();
  }
}

// Recognizes a click by comparing the button state before and after the base recomputes it:
// pressed to hot means the button was released over the check. The state before must be read
// first, since the base call overwrites it.
bool TcxCustomCheckBox::RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  const TcxCheckBoxButtonState Before = CheckViewInfo()->CheckBoxButtonState;
  TcxObjectLinkGuard Alive(this);
  const bool Result = TcxCustomEdit::RefreshState(P, AButton, AShift, AIsMouseEvent);
  if (!Alive.Alive()) return Result;
  const TcxCheckBoxButtonState After = CheckViewInfo()->CheckBoxButtonState;
  if (Before != After && HandleAllocated()) {
    TRect R = CheckViewInfo()->CheckBoxRect;
    // Repaints the check alone and without erasing, as the caption does not depend on the button
    // state.
    InvalidateRect(Handle(), &R, FALSE);
  }
  // The left button was released over the check.
  if (Before == cbbsPressed && After == cbbsHot && !FCheckPressedByKey && !FKeyRelease) Toggle();
  return Result;
}

void TcxCustomCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    const TcxCheckBoxButtonState S = CheckViewInfo()->CheckBoxButtonState;
    // A repeated key-down finds the check already pressed and a disabled one is neither normal nor
    // hot, so both are passed over. The key is consumed all the same.
    if (S == cbbsNormal || S == cbbsHot) {
      FCheckPressedByKey = true;
      RefreshStateAtCursor(false);
      Invalidate();
    }
    Key = 0;
  }
}

void TcxCustomCheckBox::KeyPress(char& Key) {
  TcxCustomEdit::KeyPress(Key);
  if (Key == ' ') {
    // A key-down handled here would have left the check pressed. A cell check still in normal
    // state got the character without one, so it toggles now, as no key release will do it.
    if (IsInplace() && CheckViewInfo()->CheckBoxButtonState == cbbsNormal) Toggle();
    Key = 0;
  }
}

void TcxCustomCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyUp(Key, Shift);
  if (Key == VK_SPACE && FCheckPressedByKey) {
    FCheckPressedByKey = false;
    TcxObjectLinkGuard Alive(this);
    // With the pointer over the check, the refresh below turns pressed into hot, which
    // RefreshState would take for a mouse click. The flag holds that back, so the explicit Toggle
    // is the only one.
    FKeyRelease = true;
    RefreshStateAtCursor(false);
    if (!Alive.Alive()) return;
    FKeyRelease = false;
    Invalidate();
    Toggle();
  }
}

void TcxCustomCheckBox::DoExit() {
  // Losing focus during a press by key drops the press without toggling; the flag again keeps the
  // refresh from counting as a click.
  if (FCheckPressedByKey) {
    FCheckPressedByKey = false;
    FKeyRelease = true;
    RefreshStateAtCursor(false);
    FKeyRelease = false;
    Invalidate();
  }
  TcxCustomEdit::DoExit();
}

void TcxCustomCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) {
    // The toggle is the click here; the control fires no click of its own.
    TControlState S = ControlState();
    S.Exclude(csClicked);
    SetControlState(S);
  } else if (Message.Msg == CM_DIALOGCHAR) {
    if (IsAccel(Word(Message.WParam), GetText()) && CanFocus()) {
      SetFocus();
      // Toggles only if the focus really arrived, since a handler may have sent it elsewhere. The
      // result of 1 marks the accelerator as handled.
      if (Focused()) Toggle();
      Message.Result = 1;
      return;
    }
  } else if (Message.Msg == CM_TEXTCHANGED) {
    TcxCustomEdit::Dispatch(Message);
    // The caption is part of the layout, so new text means new rectangles and not just a repaint.
    RefreshStateAtCursor(false);
    Invalidate();
    return;
  }
  TcxCustomEdit::Dispatch(Message);
}

// Clicks and change events are locked so that setting the loaded state does not look like a user's
// action.
void TcxCustomCheckBox::Loaded() {
  LockClick(true);
  LockChangeEvents(true);
  TcxObjectLinkGuard Alive(this);
  try {
    TcxCustomEdit::Loaded();
    // Applied after the base call, which ends the loading state; before it, SetState would only
    // set the value aside again.
    if (FLoadingStateAssigned) {
      FLoadingStateAssigned = false;
      SetState(FLoadingState);
    } else if (!DataBinding()->GetDefaultValuesProvider()->IsDataStored()) {
      SetState(cbsUnchecked);
    }
  } catch (...) {
    if (Alive.Alive()) {
      LockChangeEvents(false, false);
      LockClick(false);
    }
    throw;
  }
  if (!Alive.Alive()) return;
  LockChangeEvents(false, false);
  LockClick(false);
}

// A state that the linked action will supply is left out, as is plain unchecked. A checked box
// whose action is unchecked is still written, because the action would not restore it.
bool TcxCustomCheckBox::IsStateStored() const {
  const TcxCheckBoxState S = GetState();
  if (auto* A = dynamic_cast<TCustomAction*>(GetAction()))
    if ((A->GetChecked() && S == cbsChecked) || (!A->GetChecked() && S == cbsUnchecked)) return false;
  return S != cbsUnchecked;
}

// Takes over the action's state with clicks and events locked, so the change does not come back as
// a click. The locks are released in reverse order with the guard tested between them, because
// releasing events can run handlers.
void TcxCustomCheckBox::SetCheckedFromAction(bool Value) {
  TcxObjectLinkGuard Alive(this);
  LockClick(true);
  LockChangeEvents(true);
  try {
    SetChecked(Value);
  } catch (...) {
    if (Alive.Alive()) {
      LockChangeEvents(false);
      LockClick(false);
    }
    throw;
  }
  if (!Alive.Alive()) return;
  LockChangeEvents(false);
  if (Alive.Alive()) LockClick(false);
}

void TcxCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TcxObjectLinkGuard Alive(this);
  TcxCustomEdit::ActionChange(Sender, CheckDefaults);
  if (!Alive.Alive()) return;
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  // A state read from the description has priority over the action's while loading.
  if (ComponentState().Contains(csLoading) && FLoadingStateAssigned) return;
  // When only defaults are to be filled in, a box that is already checked keeps its state.
  if (!CheckDefaults || !GetChecked()) SetCheckedFromAction(A->GetChecked());
}

// An action knows only checked and unchecked, so a grayed box counts as unlinked and SetChecked
// does not overwrite it.
bool TcxCheckBoxActionLink::IsCheckedLinked() {
  return TControlActionLink::IsCheckedLinked() && CheckBox()->GetState() != cbsGrayed;
}

void TcxCheckBoxActionLink::SetChecked(bool Value) {
  if (!IsAttaching() && IsCheckedLinked()) CheckBox()->SetCheckedFromAction(Value);
}

namespace {
std::unique_ptr<TControlActionLink> NewCheckBoxActionLink(TControl* AClient) {
  // The cast relies on this function being registered for TcxCustomCheckBox, as
  // cxCheckBoxInitialization does.
  return std::make_unique<TcxCheckBoxActionLink>(static_cast<TcxCustomCheckBox*>(AClient));
}
}  // namespace

void TcxCheckBox::Published(TPublished<TcxCheckBox>& P) {
  using C = TcxCheckBox;
  P.Property("Anchors", &C::GetAnchors, &C::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("AutoSize", &C::GetAutoSize, &C::SetAutoSize).Default(true);
  P.Property("Caption", &C::GetText, &C::SetText);
  // State carries the value into a description; Checked only reads it.
  P.Property("Checked", &C::GetChecked, &C::SetChecked).Stored(false);
  P.Property("Constraints", &C::GetConstraints, &C::SetConstraints);
  PublishDragProperties(P);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("ParentBackground", &C::GetParentBackground, &C::SetParentBackground).Default(false);
  P.Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(true);
  P.Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
  P.Property("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint).Default(true);
  P.Property("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
  P.Property("Properties", &C::GetCheckBoxProperties, &C::SetCheckBoxProperties);
  P.Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Stored(&C::IsShowHintStored);
  P.Property("State", &C::GetState, &C::SetState).Stored(&C::IsStateStored);
  P.Property("Style", &C::GetCheckBoxStyle, &C::SetCheckBoxStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop);
  P.Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false);
  P.Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
  // No double click: the box takes a second click as another toggle.
  PublishControlEventRuns(P, {cerClick, cerDragDock, cerEnterExit, cerKeys, cerMouse, cerMouseEnterLeave});
}

void cxCheckBoxInitialization() {
  if (GCheckBoxStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxCheckBoxProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryCheckBoxItem));
  BuildCheckMarkMask();
  RegisterControlActionLinkClass(TcxCustomCheckBox::StaticClass(), &NewCheckBoxActionLink);
}

void cxCheckBoxFinalization() {
  // A surplus call returns at zero instead of driving the count negative, and earlier ones of a
  // nested set only count down.
  if (GCheckBoxStart == 0 || --GCheckBoxStart != 0) return;
  GCheckMarkMask.reset();
  UnregisterControlActionLinkClass(TcxCustomCheckBox::StaticClass());
  EditPropertiesRegistry().RemoveClass(TcxCheckBoxProperties::StaticClass());
}
