// dxStatusBar.cpp — the status bar, its panels, panel styles and painters.
#include "bars/statusbar/dxStatusBar.h"

#include <algorithm>
#include "bars/drawing/dxBarDrawing.h"
#include "controls/base/cxClasses.h"
#include "controls/base/cxGraphics.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/win/Input.h"
#include "platform/win/Resources.h"
#include "platform/win/SysBitmaps.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Guards.h"

namespace {

// Takes DX off the left and right and DY off the top and bottom: {0, 0, 100, 20} by 1, 1 gives {1,
// 1, 99, 19}.
TRect Deflated(const TRect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY}; }

struct TStyleEntry {
  TClass Class;
  const char* Caption;
};

// Built on the first call, so the StaticClass() calls don't depend on the order of static
// initialization. A class listed here also needs its branch in MakeStyle: found by name but not
// made, it would leave the panel without a style.
const std::vector<TStyleEntry>& StyleRegistry() {
  static const std::vector<TStyleEntry> R = {
      {TdxStatusBarTextPanelStyle::StaticClass(), "Text Panel"},
      {TdxStatusBarContainerPanelStyle::StaticClass(), "Container Panel"},
      {TdxStatusBarKeyboardStatePanelStyle::StaticClass(), "Keyboard State Panel"},
      {TdxStatusBarStateIndicatorPanelStyle::StaticClass(), "State Indicator Panel"}};
  return R;
}

// Compares class references exactly, so a class derived from one of these four is not matched and
// yields null, as a null AClass does. The panel then has no style, and code that uses PanelStyle()
// has to cope with that.
std::unique_ptr<TdxStatusBarPanelStyle> MakeStyle(TClass AClass, TdxStatusBarPanel* AOwner) {
  if (AClass == TdxStatusBarTextPanelStyle::StaticClass())
    return std::make_unique<TdxStatusBarTextPanelStyle>(AOwner);
  if (AClass == TdxStatusBarContainerPanelStyle::StaticClass())
    return std::make_unique<TdxStatusBarContainerPanelStyle>(AOwner);
  if (AClass == TdxStatusBarKeyboardStatePanelStyle::StaticClass())
    return std::make_unique<TdxStatusBarKeyboardStatePanelStyle>(AOwner);
  if (AClass == TdxStatusBarStateIndicatorPanelStyle::StaticClass())
    return std::make_unique<TdxStatusBarStateIndicatorPanelStyle>(AOwner);
  return nullptr;
}

const char* const CannotDeleteText =
    "Selection contains a component introduced in an ancestor form which cannot be deleted";

}  // namespace

// SameText ignores case, so a name matches however its letters are cased. An unknown name gives
// null, which SetPanelStyleClassName passes on, and the panel ends up without a style.
TClass FindStatusBarPanelStyleClass(const AnsiString& AClassName) {
  for (const TStyleEntry& E : StyleRegistry())
    if (SameText(E.Class->ClassName(), AClassName)) return E.Class;
  return nullptr;
}

// -- panel styles -----------------------------------------------------------

TdxStatusBarPanelStyle::TdxStatusBarPanelStyle(TdxStatusBarPanel* AOwner)
    : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
  // The handler is hooked before the bar's font is copied in; FTakingParentFont keeps that copy
  // from counting as the style's own font.
  FFont->OnChange = TNotifyEvent(this, &TdxStatusBarPanelStyle::FontChanged);
  ParentFontChanged();
}

// Unhooked first, so that nothing the font does while it goes away calls into a style being
// destroyed.
TdxStatusBarPanelStyle::~TdxStatusBarPanelStyle() { FFont->OnChange = nullptr; }

// Follows the panel to its collection and on to the bar. Null when a link is absent, so the result
// has to be tested before it is used.
TdxCustomStatusBar* TdxStatusBarPanelStyle::StatusBar() const { return FOwner ? FOwner->StatusBar() : nullptr; }

// When Assign fires the font's OnChange, FontChanged runs and turns ParentFont off: giving a style
// a font makes it independent of the bar. Null is ignored.
void TdxStatusBarPanelStyle::SetFont(TFont* Value) {
  if (Value) FFont->Assign(Value);
}

// Switching it on takes the bar's font at once; switching it off keeps the font copied so far as
// the starting point for the style's own.
void TdxStatusBarPanelStyle::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  ParentFontChanged();
  Changed();
}

// Run by the bar when its font changes as well as by the setters here. The flag is up during
// Assign so that FontChanged doesn't take the copy for a user's change and clear FParentFont,
// after which the style would no longer follow the bar.
void TdxStatusBarPanelStyle::ParentFontChanged() {
  if (!FParentFont) return;
  const TdxCustomStatusBar* Bar = StatusBar();
  if (!Bar) return;
  FTakingParentFont = true;
  FFont->Assign(Bar->GetFont());
  FTakingParentFont = false;
}

// A change that doesn't come from ParentFontChanged, even of a single font attribute, makes the
// font the style's own.
void TdxStatusBarPanelStyle::FontChanged(TObject*) {
  if (FTakingParentFont) return;
  FParentFont = false;
  Changed();
}

// Copies only what Source has set for itself: an inherited color or font isn't turned into a fixed
// one, so the target goes on following its own bar and not Source's.
void TdxStatusBarPanelStyle::AssignStyle(const TdxStatusBarPanelStyle* Source) {
  if (Source->FColorAssigned) SetColor(Source->FColor);
  if (Source->IsFontStored()) {
    // No flag is set here, because FontChanged clears FParentFont as the copy arrives.
    FFont->Assign(Source->FFont.get());
  } else {
    FParentFont = true;
    ParentFontChanged();
  }
}

void TdxStatusBarPanelStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxStatusBarPanelStyle*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // Has to come before AssignStyle, which skips what the source hasn't set and would leave an
  // earlier color of this style in place.
  RestoreDefaults();
  AssignStyle(S);
  Changed();
}

void TdxStatusBarPanelStyle::RestoreDefaults() {
  FColor = clBtnFace;
  // With the flag down, the value in FColor doesn't count and GetColor reads the bar's color.
  FColorAssigned = false;
  FParentFont = true;
  ParentFontChanged();
  Changed();
}

// The bar's color is looked up on each call rather than copied, so recoloring the bar reaches the
// panels that have no color of their own.
TColor TdxStatusBarPanelStyle::GetColor() const {
  if (FColorAssigned) return FColor;
  const TdxCustomStatusBar* Bar = StatusBar();
  return Bar ? Bar->GetColor() : clBtnFace;
}

// The flag goes up even when Value equals the inherited color, so from here on the panel no longer
// follows the bar until RestoreDefaults.
void TdxStatusBarPanelStyle::SetColor(TColor Value) {
  FColor = Value;
  FColorAssigned = true;
  if (TdxCustomStatusBar* Bar = StatusBar()) Bar->Changed();
}

// Repaints the whole bar and not just the panel, since panel widths are computed on painting and a
// change in one panel can move the others.
void TdxStatusBarPanelStyle::Changed() {
  if (TdxCustomStatusBar* Bar = StatusBar()) Bar->Changed();
}

namespace {

// The panel's rectangle less the size grip's width for the last panel
// while the grip shows.
TRect AdjustContentRect(const TdxStatusBarPanelStyle* S, TRect R) {
  const TdxCustomStatusBar* Bar = S->StatusBar();
  const TdxStatusBarPanel* P = S->Owner();
  // Gives back the grip width that AdjustLayoutWidth added to the last panel, so that a container
  // ends where the grip begins.
  if (Bar && P && P->Index() == Bar->Panels()->Count() - 1 && Bar->IsSizeGripVisible() && Bar->Painter())
    R.Right -= Bar->Painter()->GetSizeGripSize().cx;
  return R;
}

bool Designing(const TComponent* C) { return C && C->ComponentState().Contains(csDesigning); }

// A canvas to measure texts on when the status bar has no window yet.
TCanvas* MeasureCanvas() {
  // One bitmap shared by all callers and kept for the life of the program. Its font is whatever
  // the last caller left, so assign a font before measuring, as the keyboard style's GetMinWidth
  // does.
  static TBitmap B;
  if (B.Empty()) B.SetSize(1, 1);
  return B.Canvas();
}

}  // namespace

// Draws the background only; the derived styles here call it first and draw their contents on top.
void TdxStatusBarPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  APainter->DrawPanelBackground(StatusBar(), FOwner, R, ACanvas);
}

// Switching it on clears the flag in the bar's other text panels, writing the field directly so
// that their setters don't run in turn. Nothing is repainted, because the flag only decides which
// panel ExecuteAction gives a hint to.
void TdxStatusBarTextPanelStyle::SetAutoHint(bool Value) {
  if (FAutoHint == Value) return;
  FAutoHint = Value;
  TdxCustomStatusBar* Bar = StatusBar();
  if (!Value || !Bar) return;
  for (int i = 0; i < Bar->Panels()->Count(); ++i) {
    auto* Other = dynamic_cast<TdxStatusBarTextPanelStyle*>(Bar->Panels()->Item(i)->PanelStyle());
    if (Other && Other != this) Other->FAutoHint = false;
  }
}

// Translates between the style's own enum and TAlignment, the type the published property uses.
// What is neither right nor center counts as left, in both directions.
TAlignment TdxStatusBarTextPanelStyle::GetAlignment() const {
  return Alignment == dxtaRight ? taRightJustify : Alignment == dxtaCenter ? taCenter : taLeftJustify;
}

void TdxStatusBarTextPanelStyle::SetAlignment(TAlignment Value) {
  Alignment = Value == taRightJustify ? dxtaRight : Value == taCenter ? dxtaCenter : dxtaLeft;
  Changed();
}

void TdxStatusBarTextPanelStyle::Published(TPublished<TdxStatusBarTextPanelStyle>& P) {
  using T = TdxStatusBarTextPanelStyle;
  P.Property("Alignment", &T::GetAlignment, &T::SetAlignment).Default(taLeftJustify);
  P.Property("AutoHint", &T::GetAutoHint, &T::SetAutoHint).Default(false);
  // Color and Font get a Stored test and not a default, because what they return while unset
  // depends on the bar.
  P.Property("Color", &T::GetColor, &T::SetColor).Stored(&T::ColorAssigned);
  P.Property("ImageIndex", &T::ImageIndex, &T::ImageIndex).Default(-1);
  P.Property("EllipsisType", &T::EllipsisType, &T::EllipsisType).Default(dxetNone);
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("ParentFont", &T::GetParentFont, &T::SetParentFont).Default(true);
  P.Property("OnGetText", &T::OnGetText, &T::OnGetText);
}

// A source that is another kind of panel style goes to the base method, which still takes over the
// color and font the two have in common.
void TdxStatusBarTextPanelStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxStatusBarTextPanelStyle*>(Source);
  if (!S) {
    TdxStatusBarPanelStyle::Assign(Source);
    return;
  }
  RestoreDefaults();
  Alignment = S->Alignment;
  EllipsisType = S->EllipsisType;
  ImageIndex = S->ImageIndex;
  OnGetText = S->OnGetText;
  // Set through the setter so that copying a flagged style moves the hint role here: the other
  // text panels of this bar lose it, the source among them when it sits on the same bar.
  SetAutoHint(S->FAutoHint);
  AssignStyle(S);
  Changed();
}

void TdxStatusBarTextPanelStyle::RestoreDefaults() {
  Alignment = dxtaLeft;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

void TdxStatusBarTextPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  TdxCustomStatusBar* Bar = StatusBar();
  const bool Enabled = !Bar || Bar->GetEnabled();
  // An index the list doesn't hold draws no image and takes no room, so the text starts at the
  // left margin.
  if (Bar && Bar->GetImages() && ImageIndex >= 0 && ImageIndex < Bar->GetImages()->Count()) {
    TCustomImageList* Images = Bar->GetImages();
    Images->Draw(ACanvas->Canvas(), R.Left + 1, (R.Top + R.Bottom) / 2 - Images->GetHeight() / 2, ImageIndex,
                 Enabled);
    R.Left += Images->GetWidth() + 2;
  }
  ACanvas->Canvas()->Font()->Assign(GetFont());
  R = Deflated(R, 2, 0);
  AnsiString Text = FOwner ? FOwner->GetText() : AnsiString();
  // Text is a local copy: what a handler makes of it serves this paint and leaves the panel's
  // stored text alone.
  if (OnGetText) OnGetText(this, R, Text);
  int Flags = cxSingleLine | cxAlignVCenter;
  Flags |= Alignment == dxtaRight ? cxAlignRight : Alignment == dxtaCenter ? cxAlignHCenter : cxAlignLeft;
  if (EllipsisType == dxetTruncate) Flags |= cxShowEndEllipsis;
  if (EllipsisType == dxetSmartPath) Flags |= cxShowPathEllipsis;
  // The text must not fill its own background, or it would cover what the painter has drawn under
  // it. The brush goes back to solid afterwards for whatever draws next on this canvas.
  ACanvas->Canvas()->Brush()->SetStyle(bsClear);
  ACanvas->DrawTextWithFlags(Text, R, Flags, Enabled);
  ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
}

TdxStatusBarStateIndicatorItem::TdxStatusBarStateIndicatorItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FBitmap(std::make_unique<TBitmap>()) {
  // Needed here because SetIndicatorType returns early for the type already set, so the lamp of
  // the initial type would otherwise not be loaded.
  LoadLamp();
}

TdxStatusBarStateIndicatorItem::~TdxStatusBarStateIndicatorItem() = default;

// FIndicatorType indexes the names, so their order has to follow the enum and a new type needs an
// entry here. If the resource isn't found, the bitmap stays empty, and measuring and drawing pass
// over the lamp.
void TdxStatusBarStateIndicatorItem::LoadLamp() {
  static const char* const Names[] = {"DXSTATUSBAR_GRAY",  "DXSTATUSBAR_YELLOW", "DXSTATUSBAR_BLUE",
                                      "DXSTATUSBAR_GREEN", "DXSTATUSBAR_RED",    "DXSTATUSBAR_TEAL",
                                      "DXSTATUSBAR_PURPLE"};
  auto Lamp = std::make_unique<TBitmap>();
  if (HBITMAP H = LoadBitmapA(ProgramInstance(), Names[FIndicatorType])) Lamp->SetHandle(H);
  FBitmap = std::move(Lamp);
}

void TdxStatusBarStateIndicatorItem::SetIndicatorType(TdxStatusBarStateIndicatorType Value) {
  if (FIndicatorType == Value) return;
  FIndicatorType = Value;
  LoadLamp();
  Changed(false);
}

void TdxStatusBarStateIndicatorItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

// Goes through the setters so that the lamp is loaded afresh for the copied type; the source's
// bitmap is neither shared nor copied.
void TdxStatusBarStateIndicatorItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxStatusBarStateIndicatorItem*>(Source)) {
    SetIndicatorType(S->FIndicatorType);
    SetVisible(S->FVisible);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TdxStatusBarStateIndicatorItem::Published(TPublished<TdxStatusBarStateIndicatorItem>& P) {
  using T = TdxStatusBarStateIndicatorItem;
  P.Property("IndicatorType", &T::GetIndicatorType, &T::SetIndicatorType).Default(sitOff);
  P.Property("Visible", &T::GetVisible, &T::SetVisible).Default(true);
}

TdxStatusBarStateIndicatorPanelStyle::TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner), FIndicators(std::make_unique<TdxStatusBarStateIndicators>()) {
  // The callback holds this style, so the destructor clears it before the collection and its items
  // go away.
  FIndicators->OnChange = [this] { Changed(); };
}

TdxStatusBarStateIndicatorPanelStyle::~TdxStatusBarStateIndicatorPanelStyle() { FIndicators->OnChange = nullptr; }

// Copies the items into the collection this style owns, so the caller keeps Value. Assigning the
// collection to itself is left out, as emptying the target first would lose the items.
void TdxStatusBarStateIndicatorPanelStyle::SetIndicators(TdxStatusBarStateIndicators* Value) {
  if (Value && Value != FIndicators.get()) FIndicators->Assign(Value);
}

// Takes the indicators and the spacing here and leaves color and font to the base method, which
// also deals with a source of another kind.
void TdxStatusBarStateIndicatorPanelStyle::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(Source)) {
    FIndicators->Assign(S->FIndicators.get());
    Spacing = S->Spacing;
  }
  TdxStatusBarPanelStyle::Assign(Source);
}

// Adds up the lamps just as DrawContent places them, with Spacing before, between and after. With
// a spacing of 4 and two visible lamps 12 wide, the result is 4 + 16 + 16 = 36. No indicators at
// all gives 20; hidden ones alone give just Spacing.
int TdxStatusBarStateIndicatorPanelStyle::GetMinWidth() const {
  if (FIndicators->Count() == 0) return 20;
  int W = Spacing;
  for (int i = 0; i < FIndicators->Count(); ++i) {
    const TdxStatusBarStateIndicatorItem* I = FIndicators->Item(i);
    if (I->GetVisible() && !I->Bitmap()->Empty()) W += I->Bitmap()->GetWidth() + Spacing;
  }
  return W;
}

void TdxStatusBarStateIndicatorPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R,
                                                       TdxStatusBarPainterClass APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  int X = R.Left + Spacing;
  for (int i = 0; i < FIndicators->Count(); ++i) {
    TBitmap* B = FIndicators->Item(i)->Bitmap();
    // A hidden or empty lamp doesn't move X, so the lamps after it close up.
    if (!FIndicators->Item(i)->GetVisible() || B->Empty()) continue;
    ACanvas->Draw(X, (R.Top + R.Bottom - B->GetHeight()) / 2, B);
    X += B->GetWidth() + Spacing;
  }
}

// -- panels -----------------------------------------------------------------

TdxStatusBarPanel::TdxStatusBarPanel(TCollection* ACollection) : TCollectionItem(ACollection) {
  if (const TdxCustomStatusBar* Bar = StatusBar()) FBiDiMode = Bar->GetBiDiMode();
  // Has to be set before CreatePanelStyle, which reads it. A new panel starts as a text panel
  // until another class is set.
  FPanelStyleClass = TdxStatusBarTextPanelStyle::StaticClass();
  CreatePanelStyle();
}

// A panel going away never refuses: the check of a style that may not be
// deleted belongs to the deletion that the user asked for
// (TdxStatusBarPanels::DeletePanel), which runs before the destructor, so no
// exception can leave a destructor half way.
TdxStatusBarPanel::~TdxStatusBarPanel() { DestroyPanelStyle(false); }

// Null when the panel isn't in a TdxStatusBarPanels collection or that collection has no bar.
TdxCustomStatusBar* TdxStatusBarPanel::StatusBar() const {
  auto* Panels = dynamic_cast<TdxStatusBarPanels*>(Collection());
  return Panels ? Panels->StatusBar() : nullptr;
}

void TdxStatusBarPanel::CreatePanelStyle() {
  FPanelStyle = MakeStyle(FPanelStyleClass, this);
  if (TdxCustomStatusBar* Bar = StatusBar()) Bar->Changed();
}

// With ACheck, a style whose CanDelete says no is kept and an exception is thrown before anything
// has changed. The refusal is waived while the bar is being destroyed, loaded, read or updated:
// styles are then replaced as part of the process, and an exception would break it off halfway.
void TdxStatusBarPanel::DestroyPanelStyle(bool ACheck) {
  if (ACheck && FPanelStyle && !FPanelStyle->CanDelete()) {
    const TdxCustomStatusBar* Bar = StatusBar();
    const bool Quiet = Bar && (Bar->IsBeingDestroyed() || Bar->ComponentState().Contains(csLoading) ||
                               Bar->ComponentState().Contains(csReading) ||
                               Bar->ComponentState().Contains(csUpdating));
    if (!Quiet) throw Exception(CannotDeleteText);
  }
  FPanelStyle.reset();
}

void TdxStatusBarPanel::SetPanelStyleClass(TClass Value) {
  // The class alone isn't enough to return early: when it is set but its style is absent, the
  // style is still made. Null with no style has nothing to do.
  if (Value == FPanelStyleClass && (FPanelStyle || !Value)) return;
  // Runs before the class is changed, so that a refusal leaves both the panel's class and its
  // style as they were.
  DestroyPanelStyle(true);
  FPanelStyleClass = Value;
  CreatePanelStyle();
}

AnsiString TdxStatusBarPanel::GetPanelStyleClassName() const {
  return FPanelStyleClass ? FPanelStyleClass->ClassName() : AnsiString();
}

void TdxStatusBarPanel::SetPanelStyleClassName(const AnsiString& Value) {
  SetPanelStyleClass(FindStatusBarPanelStyleClass(Value));
}

void TdxStatusBarPanel::SetBevel(TdxStatusBarPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Changed(false);
}

// A style that can't be sized fixes the panel whatever FFixed says. FFixed keeps its value and
// counts again when another style takes over.
bool TdxStatusBarPanel::GetFixed() const { return FFixed || (FPanelStyle && !FPanelStyle->CanSizing()); }

void TdxStatusBarPanel::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  Changed(false);
}

int TdxStatusBarPanel::GetDefaultMinWidth() const { return FPanelStyle ? FPanelStyle->GetMinWidth() : 20; }

// A panel that can be sized, or has no style, starts at 50; one that can't is as wide as its
// contents need.
int TdxStatusBarPanel::GetDefaultWidth() const {
  return !FPanelStyle || FPanelStyle->CanSizing() ? 50 : GetDefaultMinWidth();
}

// The assigned minimum counts only where the style allows sizing; elsewhere the need of the style
// wins, and the assigned value just stays stored. GetWidth follows the same pattern.
int TdxStatusBarPanel::GetMinWidth() const {
  return FMinWidthAssigned && (!FPanelStyle || FPanelStyle->CanSizing()) ? FMinWidth : GetDefaultMinWidth();
}

// Negative values become 0. The stored width is raised along with the minimum and doesn't come
// back down: with a width of 50, a minimum of 80 makes it 80, and a later minimum of 20 leaves it
// there.
void TdxStatusBarPanel::SetMinWidth(int Value) {
  FMinWidth = std::max(Value, 0);
  FMinWidthAssigned = true;
  if (FWidth < FMinWidth) FWidth = FMinWidth;
  Changed(false);
}

int TdxStatusBarPanel::GetWidth() const {
  return FWidthAssigned && (!FPanelStyle || FPanelStyle->CanSizing()) ? FWidth : GetDefaultWidth();
}

// A value below the stored minimum is raised to it, so the order in which the two are set can
// matter; see Assign.
void TdxStatusBarPanel::SetWidth(int Value) {
  FWidth = std::max(Value, FMinWidth);
  FWidthAssigned = true;
  Changed(false);
}

void TdxStatusBarPanel::SetText(const AnsiString& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TdxStatusBarPanel::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // A container is a window of its own and would stay on screen over the hidden panel, so the
  // style is told to hide or show it.
  if (FPanelStyle) FPanelStyle->VisibleChanged();
  Changed(false);
}

// The parent flag falls even when the mode doesn't change: setting a mode explicitly pins it
// against later changes of the bar.
void TdxStatusBarPanel::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Changed(false);
}

void TdxStatusBarPanel::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  ParentBiDiModeChanged();
}

// Called by the bar when its own mode changes and by SetParentBiDiMode. Writes the field directly,
// since SetBiDiMode would clear the flag that makes the panel follow the bar.
void TdxStatusBarPanel::ParentBiDiModeChanged() {
  const TdxCustomStatusBar* Bar = StatusBar();
  if (!FParentBiDiMode || !Bar || FBiDiMode == Bar->GetBiDiMode()) return;
  FBiDiMode = Bar->GetBiDiMode();
  Changed(false);
}

// Resets the panel's own settings but not its text or its style; Assign, which starts with this,
// copies those two itself.
void TdxStatusBarPanel::RestoreDefaults() {
  FVisible = true;
  FMinWidth = 20;
  FWidth = 50;
  FFixed = true;
  FParentBiDiMode = true;
  if (const TdxCustomStatusBar* Bar = StatusBar()) FBiDiMode = Bar->GetBiDiMode();
  FBevel = dxpbLowered;
  FMinWidthAssigned = FWidthAssigned = false;
  Changed(true);
}

void TdxStatusBarPanel::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxStatusBarPanel*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Without this, RestoreDefaults would wipe the very values that are about to be copied.
  if (S == this) return;
  auto Copy = [&] {
    RestoreDefaults();
    // The class goes first, as it gives this panel its own style of the source's kind;
    // SetPanelStyle then copies the properties into that style, and no style object is shared.
    SetPanelStyleClass(S->FPanelStyleClass);
    SetPanelStyle(S->PanelStyle());
    SetVisible(S->FVisible);
    SetBevel(S->FBevel);
    SetBiDiMode(S->FBiDiMode);
    SetFixed(S->FFixed);
    // The minimum goes before the width. The other way round, a source with minimum 5 and width 10
    // would end up at width 20, because SetWidth would still see the minimum of 20 from
    // RestoreDefaults.
    if (S->FMinWidthAssigned) SetMinWidth(S->FMinWidth);
    // Comes after SetBiDiMode, which switches this flag off. When the source follows its bar, this
    // panel then takes the mode of its own bar.
    SetParentBiDiMode(S->FParentBiDiMode);
    SetText(S->FText);
    if (S->FWidthAssigned) SetWidth(S->FWidth);
  };
  // Each setter reports a change; the guard brackets them so that the collection can pass them on
  // as one.
  if (TCollection* C = Collection()) {
    TUpdateGuard<TCollection> Update(*C);
    Copy();
  } else {
    Copy();
  }
}

// Adds to a content width what lies around the content: 2 for a one-pixel edge on either side,
// unless the style draws its own bevels, and the grip's width on the last panel while it shows. A
// last panel of 50 beside a 15-pixel grip comes to 67. Without a style W is returned unchanged.
int TdxStatusBarPanel::AdjustLayoutWidth(int W) const {
  if (!FPanelStyle) return W;
  if (!FPanelStyle->DrawsOwnBevels()) W += 2;
  const TdxCustomStatusBar* Bar = StatusBar();
  if (Bar && Index() == Bar->Panels()->Count() - 1 && Bar->IsSizeGripVisible() && Bar->Painter())
    W += Bar->Painter()->GetSizeGripSize().cx;
  return W;
}

TdxStatusBarPanels::TdxStatusBarPanels(TdxCustomStatusBar* AStatusBar)
    : TCollection(TdxStatusBarPanel::StaticClass()), FStatusBar(AStatusBar) {}

// Use this and not Delete for a deletion the user asks for: the check is made here, before the
// collection is touched, and is dropped only when there is no bar or the bar is being destroyed.
void TdxStatusBarPanels::DeletePanel(int Index) {
  TdxStatusBarPanel* P = Item(Index);
  if (P->PanelStyle() && !P->PanelStyle()->CanDelete() && FStatusBar && !FStatusBar->IsBeingDestroyed())
    throw Exception(CannotDeleteText);
  Delete(Index);
}

// Called by the collection when its items change; this is how a Changed(false) in a panel setter
// becomes a repaint of the bar.
void TdxStatusBarPanels::Update(TCollectionItem*) {
  if (FStatusBar) FStatusBar->Changed();
}

TPersistent* TdxStatusBarPanels::GetOwner() { return FStatusBar; }

// -- the status bar ---------------------------------------------------------

TdxCustomStatusBar::TdxCustomStatusBar(TComponent* AOwner) : TcxControl(AOwner) {
  SetColor(clBtnFace);
  SetHeight(20);
  SetAlign(alBottom);
  // The setters above run while FPanels is still null, so message handling has to test it, as
  // Dispatch does. It must exist before the first paint or hit test.
  FPanels = std::make_unique<TdxStatusBarPanels>(this);
  // A switched visual style may change the painter (the XP look needs it).
  auto Listener = std::make_unique<TdxThemeChangedNotificator>();
  Listener->OnThemeChanged = TEvent<void()>(this, &TdxCustomStatusBar::ThemeChanged);
  FThemeListener = std::move(Listener);
  PainterChanged();
  // Held for the life of the bar whatever its painter, so a later change of paint style needs no
  // locking of its own. The destructor undoes it.
  LockOffice11Scheme();
}

// The flag goes up first: it waives the refusals to delete and makes container styles let go of
// their containers instead of deleting them. The theme listener goes before the panels, so that no
// theme change reaches a bar half taken down. The panels go while the bar is still whole, as they
// call back into it.
TdxCustomStatusBar::~TdxCustomStatusBar() {
  FDestroying = true;
  FThemeListener.reset();
  UnlockOffice11Scheme();
  FPanels.reset();
}

void TdxCustomStatusBar::SetPaintStyle(TdxStatusBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  PainterChanged();
}

void TdxCustomStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  Changed();
}

void TdxCustomStatusBar::SetStatusBorderWidth(int Value) {
  Value = std::max(Value, 0);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Changed();
}

// The list belongs to someone else. The free notification lets Notification drop the pointer when
// the list is destroyed first; without it the next paint would use a dead list.
void TdxCustomStatusBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Changed();
}

void TdxCustomStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

// True means that a handler has dealt with the hint, and ExecuteAction then leaves the panel's
// text alone.
bool TdxCustomStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

// Shows a hint in the text panel flagged with AutoHint; if several are flagged, the last one gets
// it. OnHint is asked only when such a panel exists. True tells the caller that the action is
// done; in the other cases the inherited method decides.
bool TdxCustomStatusBar::ExecuteAction(TBasicAction* Action) {
  auto* Hint = dynamic_cast<THintAction*>(Action);
  if (Hint && !Designing(this)) {
    TdxStatusBarPanel* Target = nullptr;
    for (int i = 0; i < FPanels->Count(); ++i)
      if (auto* S = dynamic_cast<TdxStatusBarTextPanelStyle*>(FPanels->Item(i)->PanelStyle()))
        if (S->GetAutoHint()) Target = FPanels->Item(i);
    if (Target && !DoHint()) {
      Target->SetText(Hint->Hint);
      return true;
    }
  }
  return TcxControl::ExecuteAction(Action);
}

// Resolves only stpsUseLookAndFeel. A style that was set explicitly comes back unchanged, even
// stpsXP where themes are off, which is why GetPainterClass tests the theme again. The native look
// goes before the kind, as long as the status theme is available.
TdxStatusBarPaintStyle TdxCustomStatusBar::GetEffectivePaintStyle() const {
  if (FPaintStyle != stpsUseLookAndFeel) return FPaintStyle;
  if (GetLookAndFeel()->GetNativeStyle() && IsThemeClassAvailable(totStatus)) return stpsXP;
  switch (GetLookAndFeel()->GetKind()) {
    case lfUltraFlat: return stpsFlat;
    case lfOffice11: return stpsOffice11;
    default: return stpsStandard;
  }
}

TdxStatusBarPainterClass TdxCustomStatusBar::GetPainterClass() const {
  switch (GetEffectivePaintStyle()) {
    case stpsFlat: return TdxStatusBarFlatPainter::Instance();
    case stpsOffice11: return TdxStatusBarOffice11Painter::Instance();
    // Without the status theme class's visual styles the XP look falls back
    // to the standard one.
    case stpsXP:
      return IsThemeClassAvailable(totStatus) ? TdxStatusBarXPPainter::Instance()
                                              : TdxStatusBarStandardPainter::Instance();
    default: return TdxStatusBarStandardPainter::Instance();
  }
}

// Has to run when something GetEffectivePaintStyle depends on has changed, because FPainter is a
// stored choice that painting, layout and hit testing use without asking again. The painters are
// shared instances, so the old one isn't freed.
void TdxCustomStatusBar::PainterChanged() {
  FPainter = GetPainterClass();
  Changed();
}

// A repaint is enough: no layout is stored, and CalcPanelRects works the widths out anew for each
// paint and each hit test.
void TdxCustomStatusBar::Changed() { Invalidate(); }

// The grip shows only where dragging it can size the form: the form is neither maximized nor
// minimized and has a sizing border, and the bar is its direct child reaching the bottom right
// corner. A bar inside another control, or one pixel short of the client edge, has none.
bool TdxCustomStatusBar::IsSizeGripVisible() const {
  if (!FSizeGrip) return false;
  const TCustomForm* Form = GetParentForm(this);
  if (!Form || Form->GetWindowState() != wsNormal) return false;
  if (Form->GetBorderStyle() != bsSizeable && Form->GetBorderStyle() != bsSizeToolWin) return false;
  const TRect B = BoundsRect();
  return GetParent() == Form && B.Right == Form->ClientWidth() && B.Bottom == Form->ClientHeight();
}

// Lays panels and separators out as one alternating row, so three panels make five items: 0, 2 and
// 4 are panels, 1 and 3 separators. Returns one rectangle for each panel in panel order; callers
// use the position in the result as the panel index. No panels gives an empty result.
std::vector<TRect> TdxCustomStatusBar::CalcPanelRects(const TRect& R) const {
  std::vector<TRect> Rects;
  const int N = FPanels->Count();
  if (N == 0) return Rects;
  TcxAutoWidthObject Layout(2 * N - 1);
  bool Stretching = false;
  for (int i = 0; i < N; ++i) {
    const TdxStatusBarPanel* P = FPanels->Item(i);
    TcxAutoWidthItem* Item = Layout.AppendItem();
    Item->MinWidth = P->GetLayoutMinWidth();
    Item->Width = P->GetLayoutWidth();
    Item->Fixed = P->GetFixed();
    // Remembers whether a panel so far can stretch. With three fixed panels the third is released
    // below; if the first isn't fixed, the third keeps its own setting.
    Stretching = Stretching || !Item->Fixed;
    // At least one panel always takes the remaining width.
    if (i == N - 1 && !Stretching) Item->Fixed = false;
    if (i < N - 1) {
      TcxAutoWidthItem* Sep = Layout.AppendItem();
      // Equal minimum and width, together with Fixed, hold the separator at the painter's width
      // while the panels take up the difference.
      Sep->MinWidth = Sep->Width = FPainter->GetSeparatorWidth();
      Sep->Fixed = true;
    }
  }
  Layout.AvailableWidth = R.Width();
  Layout.DistributeWidth();
  int X = R.Left;
  for (int i = 0; i < Layout.ItemCount(); ++i) {
    const int W = Layout.GetItem(i)->AutoWidth;
    // A separator moves X on but adds no rectangle; PaintTo finds it again as the gap between two
    // neighbors.
    if (i % 2 == 0) Rects.push_back({X, R.Top, X + W, R.Bottom});
    X += W;
  }
  return Rects;
}

// Rebuilds the area that PaintTo is left with after DrawBorder. The GetBorderWidths of a painter
// must therefore agree with what its DrawBorder takes off, or clicks would land beside the panels
// drawn. Null over a border or a separator.
TdxStatusBarPanel* TdxCustomStatusBar::GetPanelAt(int X, int Y) const {
  const TRect B = GetContentBounds();
  const TRect W = FPainter->GetBorderWidths(this);
  const TRect R{B.Left + W.Left, B.Top + W.Top, B.Right - W.Right, B.Bottom - W.Bottom};
  const std::vector<TRect> Rects = CalcPanelRects(R);
  for (size_t i = 0; i < Rects.size(); ++i)
    if (Rects[i].Contains({X, Y})) return FPanels->Item(int(i));
  return nullptr;
}

// Works from the outside in: DrawBorder shrinks R to the area for the panels, then come the grip,
// the panels and the separators. The grip is drawn before the panels and then cut out of the clip
// region, so the panels can't paint over it.
void TdxCustomStatusBar::PaintTo(TcxCanvas* ACanvas, TRect R) {
  const TdxStatusBarPainterClass P = FPainter;
  P->DrawBorder(this, ACanvas, R);
  HRGN Saved;
  bool Existed;
  const HDC DC = ACanvas->GetDC();
  // The clip region is saved here and put back at the end, so the cut-outs made for the grip don't
  // outlive this call.
  PushClipRegion(DC, Saved, Existed);
  ACanvas->IntersectClipRect(R);
  const bool Grip = IsSizeGripVisible();
  if (FPanels->Count() == 0) {
    if (Grip) P->DrawSizeGrip(this, ACanvas, false, R);
    P->DrawEmptyPanel(this, ACanvas, R);
  } else {
    const std::vector<TRect> Rects = CalcPanelRects(R);
    if (Grip) {
      // Adds up the widths the panels ask for, not those they got, to tell the painter whether the
      // row reaches the grip. Two panels of 52 and a separator of 2 make 106: overlapping in a bar
      // 100 wide, not in one of 200.
      int Total = 0;
      for (int i = 0; i < FPanels->Count(); ++i) Total += FPanels->Item(i)->GetLayoutWidth();
      Total += (FPanels->Count() - 1) * P->GetSeparatorWidth();
      P->DrawSizeGrip(this, ACanvas, Total >= R.Width(), R);
    }
    for (size_t i = 0; i < Rects.size(); ++i) {
      P->DrawPanel(this, FPanels->Item(int(i)), Rects[i], ACanvas);
      if (i + 1 < Rects.size())
        P->DrawPanelSeparator(this, ACanvas, {Rects[i].Right, R.Top, Rects[i + 1].Left, R.Bottom});
    }
  }
  PopClipRegion(DC, Saved, Existed);
}

void TdxCustomStatusBar::Paint() {
  TcxControl::Paint();
  PaintTo(GetCxCanvas(), GetContentBounds());
}

// -- painters ---------------------------------------------------------------

TdxStatusBarPainterClass TdxStatusBarPainter::Instance() {
  // One const instance for each painter class, made on first use. A bar keeps just the pointer and
  // doesn't free it.
  static const TdxStatusBarPainter P;
  return &P;
}
TdxStatusBarPainterClass TdxStatusBarStandardPainter::Instance() {
  static const TdxStatusBarStandardPainter P;
  return &P;
}
TdxStatusBarPainterClass TdxStatusBarFlatPainter::Instance() {
  static const TdxStatusBarFlatPainter P;
  return &P;
}
TdxStatusBarPainterClass TdxStatusBarOffice11Painter::Instance() {
  static const TdxStatusBarOffice11Painter P;
  return &P;
}
TdxStatusBarPainterClass TdxStatusBarXPPainter::Instance() {
  static const TdxStatusBarXPPainter P;
  return &P;
}

TRect TdxStatusBarPainter::GetBorderWidths(const TdxCustomStatusBar* ABar) const {
  const int B = ABar->GetStatusBorderWidth();
  return {B, GetTopBorderHeight() + B, B, B};
}

// Draws the top strip and the frame and leaves in R the area for the panels. For a bar of 200 by
// 20 with a top strip of 2 and a border of 2, R goes from {0, 0, 200, 20} to {2, 4, 198, 18}, the
// same as GetBorderWidths tells GetPanelAt.
void TdxStatusBarPainter::DrawBorder(const TdxCustomStatusBar* ABar, TcxCanvas* ACanvas, TRect& R) const {
  FillBackground(ABar, ACanvas, {R.Left, R.Top, R.Right, R.Top + GetTopBorderHeight()});
  R.Top += GetTopBorderHeight();
  const int B = ABar->GetStatusBorderWidth();
  if (B >= 1) {
    const TColor C = ABar->GetColor();
    ACanvas->FillRect({R.Left, R.Top, R.Right, R.Top + B}, C);
    ACanvas->FillRect({R.Left, R.Bottom - B, R.Right, R.Bottom}, C);
    ACanvas->FillRect({R.Left, R.Top, R.Left + B, R.Bottom}, C);
    ACanvas->FillRect({R.Right - B, R.Top, R.Right, R.Bottom}, C);
    R = Deflated(R, B, B);
  }
}

// A bar without panels looks like a single lowered panel. The border comes first, because it
// shrinks R to the inside that the background then fills.
void TdxStatusBarPainter::DrawEmptyPanel(const TdxCustomStatusBar* ABar, TcxCanvas* ACanvas, TRect R) const {
  DrawPanelBorder(ABar, dxpbLowered, R, ACanvas);
  DrawPanelBackground(ABar, nullptr, R, ACanvas);
}

void TdxStatusBarPainter::DrawPanel(const TdxCustomStatusBar* ABar, TdxStatusBarPanel* APanel, TRect R,
                                    TcxCanvas* ACanvas) const {
  if (!APanel) {
    DrawPanelBorder(ABar, dxpbLowered, R, ACanvas);
    DrawPanelBackground(ABar, nullptr, R, ACanvas);
    return;
  }
  // A hidden panel gets its background but no border, contents or OnDrawPanel call, so no old
  // pixels stay in its place.
  if (!APanel->GetVisible()) {
    DrawPanelBackground(ABar, APanel, R, ACanvas);
    return;
  }
  DrawPanelBorder(ABar, GetPanelBevel(APanel), R, ACanvas);
  bool Done = false;
  // R already lies inside the border here. A handler that draws the whole panel has to set Done;
  // otherwise the style draws next and its background covers what the handler painted.
  if (APanel->OnDrawPanel) APanel->OnDrawPanel(APanel, ACanvas, R, Done);
  if (Done) return;
  if (APanel->PanelStyle())
    APanel->PanelStyle()->DrawContent(ACanvas, R, this);
  else
    DrawPanelBackground(ABar, APanel, R, ACanvas);
}

// With R {0, 0, 200, 20} and a grip of 15 by 15, the deflation gives {1, 1, 199, 19} and Cell
// becomes {184, 4, 199, 19}. Row and Column are the one-pixel lines below and to the right of it,
// where the edge of the last panel would otherwise run through the corner.
void TdxStatusBarPainter::DrawSizeGrip(const TdxCustomStatusBar* ABar, TcxCanvas* ACanvas, bool AOverlapped,
                                       TRect R) const {
  R = Deflated(R, 1, 1);
  const TSize S = GetSizeGripSize(), E = GetSizeGripEdgeSize();
  const TRect Cell{R.Right - S.cx, R.Bottom - S.cy, R.Right, R.Bottom};
  TRect Cleared = Cell;
  if (AOverlapped) Cleared.Right += 1;
  const TColor C = ABar->GetColor();
  ACanvas->FillRect(Cleared, C);
  DrawTransparentSizeGrip(ACanvas->GetDC(), Cell);
  const TRect Row{R.Right - E.cx, R.Bottom, R.Right + 1, R.Bottom + 1};
  const TRect Column{R.Right, R.Bottom - E.cy, R.Right + 1, R.Bottom};
  ACanvas->FillRect(Row, C);
  ACanvas->FillRect(Column, C);
  // The exclusions come last, since nothing more can be drawn in these areas once they are out of
  // the clip region.
  ACanvas->ExcludeClipRect(Cleared);
  ACanvas->ExcludeClipRect(Row);
  ACanvas->ExcludeClipRect(Column);
}

void TdxStatusBarPainter::FillBackground(const TdxCustomStatusBar* ABar, TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->FillRect(R, ABar->GetColor());
}

// A style that draws its own bevels gets no edge around the panel as a whole; AdjustLayoutWidth
// leaves out the 2 pixels for it in the same case.
TdxStatusBarPanelBevel TdxStatusBarPainter::GetPanelBevel(const TdxStatusBarPanel* APanel) const {
  if (!APanel) return dxpbLowered;
  if (APanel->PanelStyle() && APanel->PanelStyle()->DrawsOwnBevels()) return dxpbNone;
  return APanel->GetBevel();
}

// A style without a color of its own answers with the bar's, so the two returns differ only once a
// color has been assigned.
TColor TdxStatusBarPainter::GetPanelColor(const TdxCustomStatusBar* ABar, const TdxStatusBarPanel* APanel) const {
  if (APanel && APanel->PanelStyle()) return APanel->PanelStyle()->GetColor();
  return ABar->GetColor();
}

// Shrinks R only when an edge is drawn, so a panel without a bevel can use its whole cell. The
// other painters' versions keep to this too, and callers rely on R being the inside afterwards.
void TdxStatusBarStandardPainter::DrawPanelBorder(const TdxCustomStatusBar*, TdxStatusBarPanelBevel ABevel, TRect& R,
                                                  TcxCanvas* ACanvas) const {
  if (ABevel == dxpbNone) return;
  dxDrawEdge(ACanvas->GetDC(), R, ABevel == dxpbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  R = Deflated(R, 1, 1);
}

void TdxStatusBarStandardPainter::DrawPanelSeparator(const TdxCustomStatusBar* ABar, TcxCanvas* ACanvas,
                                                     const TRect& R) const {
  ACanvas->FillRect(R, ABar->GetColor());
}

void TdxStatusBarStandardPainter::DrawPanelBackground(const TdxCustomStatusBar* ABar, const TdxStatusBarPanel* APanel,
                                                      const TRect& R, TcxCanvas* ACanvas) const {
  ACanvas->FillRect(R, GetPanelColor(ABar, APanel));
}

// Lowered and raised panels look alike here: either gets a plain one-pixel frame in the shadow
// color.
void TdxStatusBarFlatPainter::DrawPanelBorder(const TdxCustomStatusBar*, TdxStatusBarPanelBevel ABevel, TRect& R,
                                              TcxCanvas* ACanvas) const {
  if (ABevel == dxpbNone) return;
  FrameRectWithColor(ACanvas->GetDC(), R, clBtnShadow);
  R = Deflated(R, 1, 1);
}

// Fixed at 1 whatever the bar's BorderWidth is, to match the deflation in this painter's
// DrawBorder.
TRect TdxStatusBarOffice11Painter::GetBorderWidths(const TdxCustomStatusBar*) const { return {1, 1, 1, 1}; }

void TdxStatusBarOffice11Painter::DrawBorder(const TdxCustomStatusBar*, TcxCanvas* ACanvas, TRect& R) const {
  // Covers the whole bar and not just its frame, and so forms the ground on which the panels and
  // the grip are drawn.
  FillTwoStageGradientRect(ACanvas->GetDC(), R, Office11SchemeEntry(0), Office11SchemeEntry(1), false);
  R = Deflated(R, 1, 1);
}

void TdxStatusBarOffice11Painter::DrawPanelBorder(const TdxCustomStatusBar*, TdxStatusBarPanelBevel ABevel, TRect& R,
                                                  TcxCanvas* ACanvas) const {
  if (ABevel == dxpbNone) return;
  FrameRectWithColor(ACanvas->GetDC(), R, MixColors(Office11SchemeEntry(1), clBlack, 90));
  R = Deflated(R, 1, 1);
}

// The dots go straight onto the gradient, with no filling beforehand as in the base painter.
// Unless the row overlaps the grip, the first column of the cell stays open to the panels: a cell
// starting at 185 is then cut out from 186 on.
void TdxStatusBarOffice11Painter::DrawSizeGrip(const TdxCustomStatusBar*, TcxCanvas* ACanvas, bool AOverlapped,
                                               TRect R) const {
  R = Deflated(R, 0, 1);
  const TSize S = GetSizeGripSize();
  const TRect Cell{R.Right - S.cx, R.Bottom - S.cy, R.Right, R.Bottom};
  DrawOffice11SizeGripDots(ACanvas->GetDC(), Cell);
  TRect Excluded = Cell;
  if (!AOverlapped) Excluded.Left += 1;
  ACanvas->ExcludeClipRect(Excluded);
}

// -- keyboard state --------------------------------------------------------

TdxStatusBarKeyStateAppearance::TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState AKey, int AVirtualKey,
                                                               const AnsiString& AActiveCaption,
                                                               const AnsiString& AInactiveCaption,
                                                               TColor AActiveFontColor,
                                                               std::function<void()> AOnChange)
    : FKey(AKey),
      FVirtualKey(AVirtualKey),
      FActiveFontColor(AActiveFontColor),
      FActiveCaption(AActiveCaption),
      FInactiveCaption(AInactiveCaption),
      FOnChange(std::move(AOnChange)) {}

void TdxStatusBarKeyStateAppearance::Published(TPublished<TdxStatusBarKeyStateAppearance>& P) {
  using T = TdxStatusBarKeyStateAppearance;
  P.Property("ActiveFontColor", &T::GetActiveFontColor, &T::SetActiveFontColor).Default(clWindowText);
  P.Property("InactiveFontColor", &T::GetInactiveFontColor, &T::SetInactiveFontColor).Default(clBtnShadow);
  P.Property("ActiveCaption", &T::GetActiveCaption, &T::SetActiveCaption);
  P.Property("InactiveCaption", &T::GetInactiveCaption, &T::SetInactiveCaption);
}

void TdxStatusBarKeyStateAppearance::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxStatusBarKeyStateAppearance*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // The key and its virtual key code stay as constructed, since they belong to the slot and not to
  // its look. Writing the fields directly gives one change notice instead of four.
  FActiveFontColor = S->FActiveFontColor;
  FInactiveFontColor = S->FInactiveFontColor;
  FActiveCaption = S->FActiveCaption;
  FInactiveCaption = S->FInactiveCaption;
  Changed();
}

void TdxStatusBarKeyStateAppearance::SetActiveFontColor(TColor Value) {
  FActiveFontColor = Value;
  Changed();
}
void TdxStatusBarKeyStateAppearance::SetInactiveFontColor(TColor Value) {
  FInactiveFontColor = Value;
  Changed();
}
void TdxStatusBarKeyStateAppearance::SetActiveCaption(const AnsiString& Value) {
  FActiveCaption = Value;
  Changed();
}
void TdxStatusBarKeyStateAppearance::SetInactiveCaption(const AnsiString& Value) {
  FInactiveCaption = Value;
  Changed();
}

// Takes the wider caption so that the cell, and with it the whole panel, doesn't change width when
// the key toggles. Captions of 20 and 24 pixels give 28. The canvas must already have the font of
// the style.
int TdxStatusBarKeyStateAppearance::GetCellWidth(TCanvas* ACanvas) const {
  return std::max(ACanvas->TextWidth(FActiveCaption), ACanvas->TextWidth(FInactiveCaption)) + 4;
}

TdxStatusBarKeyboardStateNotifier::TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* AStatusBar)
    : FStatusBar(AStatusBar) {
  FTimer = std::make_unique<TTimer>(nullptr);
  // Key messages go to the window with the focus and not to the bar, so the states are polled, ten
  // times a second.
  FTimer->SetInterval(100);
  FTimer->SetOnTimer(TNotifyEvent(this, &TdxStatusBarKeyboardStateNotifier::TimerTick));
}

TdxStatusBarKeyboardStateNotifier::~TdxStatusBarKeyboardStateNotifier() = default;

// Removing the key first keeps a single entry for it. The present state is recorded at once, so
// the next poll reports only a change made since then.
void TdxStatusBarKeyboardStateNotifier::AddKey(int AVirtualKey) {
  RemoveKey(AVirtualKey);
  FKeys.push_back({AVirtualKey, static_cast<unsigned char>(GetKeyState(AVirtualKey) & 0xFF)});
}

void TdxStatusBarKeyboardStateNotifier::RemoveKey(int AVirtualKey) {
  FKeys.erase(std::remove_if(FKeys.begin(), FKeys.end(),
                             [&](const TWatchedKey& K) { return K.VirtualKey == AVirtualKey; }),
              FKeys.end());
}

// Compares the whole low byte, so a press and a release count as changes as well as the toggle
// itself. The bar is told once after the loop, however many keys changed. Without a bar the result
// is still returned.
bool TdxStatusBarKeyboardStateNotifier::Poll() {
  bool Changed = false;
  for (TWatchedKey& K : FKeys) {
    const auto State = static_cast<unsigned char>(GetKeyState(K.VirtualKey) & 0xFF);
    if (State != K.State) {
      K.State = State;
      Changed = true;
    }
  }
  if (Changed && FStatusBar) FStatusBar->Changed();
  return Changed;
}

void TdxStatusBarKeyboardStateNotifier::TimerTick(TObject*) { Poll(); }

namespace {

struct TKeyDefault {
  TdxStatusBarKeyboardState Key;
  int VirtualKey;
  const char* Inactive;
  const char* Active;
};
// The order here is the order of the cells from left to right, for measuring and drawing alike.
// The numbers are the Windows virtual key codes of the keys. The inactive caption comes before the
// active one, the reverse of the appearance constructor's arguments.
constexpr TKeyDefault KeyDefaults[4] = {{dxksCapsLock, 20, "CAPS", "CAPS"},
                                        {dxksNumLock, 144, "NUM", "NUM"},
                                        {dxksScrollLock, 145, "SCRL", "SCRL"},
                                        {dxksInsert, 45, "INS", "OVR"}};

}  // namespace

TdxStatusBarKeyboardStatePanelStyle::TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  TdxCustomStatusBar* Bar = StatusBar();
  const TColor FontColor = Bar && Bar->GetFont() ? Bar->GetFont()->GetColor() : clWindowText;
  // The slots are indexed by the key's enum value. Each callback holds this style, which is sound
  // because the style owns the appearances.
  for (const TKeyDefault& D : KeyDefaults)
    FAppearances[D.Key] = std::make_unique<TdxStatusBarKeyStateAppearance>(D.Key, D.VirtualKey, D.Active, D.Inactive,
                                                                           FontColor, [this] { Changed(); });
  FNotifier = std::make_unique<TdxStatusBarKeyboardStateNotifier>(Bar);
  for (const TKeyDefault& D : KeyDefaults) FNotifier->AddKey(D.VirtualKey);
}

TdxStatusBarKeyboardStatePanelStyle::~TdxStatusBarKeyboardStatePanelStyle() {
  // Ends the watching together with the style, as the notifier's timer would otherwise go on
  // polling for a panel that no longer shows the keys.
  for (int i = 3; i >= 0; --i) FNotifier->RemoveKey(KeyDefaults[i].VirtualKey);
  FNotifier.reset();
}

void TdxStatusBarKeyboardStatePanelStyle::Published(TPublished<TdxStatusBarKeyboardStatePanelStyle>& P) {
  using T = TdxStatusBarKeyboardStatePanelStyle;
  P.Property("Color", &T::GetColor, &T::SetColor).Stored(&T::ColorAssigned);
  P.Property("KeyboardStates", &T::GetKeyboardStates, &T::SetKeyboardStates)
      .Default(TdxStatusBarKeyboardStates{dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert});
  P.Property("FullRect", &T::GetFullRect, &T::SetFullRect).Default(false);
  P.Property("CapsLockKeyAppearance", &T::GetCapsLockKeyAppearance, &T::SetCapsLockKeyAppearance);
  P.Property("NumLockKeyAppearance", &T::GetNumLockKeyAppearance, &T::SetNumLockKeyAppearance);
  P.Property("ScrollLockKeyAppearance", &T::GetScrollLockKeyAppearance, &T::SetScrollLockKeyAppearance);
  P.Property("InsertKeyAppearance", &T::GetInsertKeyAppearance, &T::SetInsertKeyAppearance);
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("ParentFont", &T::GetParentFont, &T::SetParentFont).Default(true);
}

// Another kind of panel style as source is left to the base method, which copies color and font
// and keeps the captions and key set of this style.
void TdxStatusBarKeyboardStatePanelStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(Source);
  if (!S) {
    TdxStatusBarPanelStyle::Assign(Source);
    return;
  }
  RestoreDefaults();
  FKeyboardStates = S->FKeyboardStates;
  FullRect = S->FullRect;
  // Copied slot by slot, so the captions and colors of a key land on the same key here.
  for (int i = 0; i < 4; ++i) FAppearances[i]->Assign(S->FAppearances[i].get());
  AssignStyle(S);
  Changed();
}

void TdxStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
  FKeyboardStates = {dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert};
  TdxStatusBarPanelStyle::RestoreDefaults();
}

void TdxStatusBarKeyboardStatePanelStyle::SetFullRect(bool Value) {
  if (FullRect == Value) return;
  FullRect = Value;
  // The panels' widths follow: the layout is computed afresh on painting.
  Changed();
}

void TdxStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TdxStatusBarKeyboardStates Value) {
  if (FKeyboardStates == Value) return;
  FKeyboardStates = Value;
  Changed();
}

bool TdxStatusBarKeyboardStatePanelStyle::IsKeyActive(TdxStatusBarKeyboardState Key) const {
  // In the designer the keys show as inactive whatever the keyboard says.
  if (Designing(StatusBar())) return false;
  // Only the toggle: a key held down reads 0x80 in the high bit.
  return (GetKeyState(FAppearances[Key]->VirtualKey()) & 0xFF) == 1;
}

// Has to add up the cells as DrawContent places them: caption cell, 2 more for its edge unless
// FullRect is set, and a separator between shown keys. Three cells of 30 with a separator of 2
// come to 3 * 32 + 2 * 2 = 100. With no key shown the result is 50.
int TdxStatusBarKeyboardStatePanelStyle::GetMinWidth() const {
  TCanvas* C = MeasureCanvas();
  C->Font()->Assign(GetFont());
  // The 2 stands in while there is no bar, or none with a painter yet.
  const int Separator = StatusBar() && StatusBar()->Painter() ? StatusBar()->Painter()->GetSeparatorWidth() : 2;
  int W = 0, Shown = 0;
  for (const TKeyDefault& D : KeyDefaults) {
    if (!FKeyboardStates.Contains(D.Key)) continue;
    W += FAppearances[D.Key]->GetCellWidth(C) + (FullRect ? 0 : 2);
    ++Shown;
  }
  if (Shown == 0) return 50;
  return W + (Shown - 1) * Separator;
}

// Gives each shown key a cell of its own, from left to right in the order of KeyDefaults. Hidden
// keys take no room. The font is assigned before the loop because GetCellWidth measures with it.
void TdxStatusBarKeyboardStatePanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  TdxCustomStatusBar* Bar = StatusBar();
  ACanvas->Canvas()->Font()->Assign(GetFont());
  const bool Enabled = !Bar || Bar->GetEnabled();
  int X = R.Left;
  for (const TKeyDefault& D : KeyDefaults) {
    if (!FKeyboardStates.Contains(D.Key)) continue;
    const TdxStatusBarKeyStateAppearance* A = FAppearances[D.Key].get();
    const int W = A->GetCellWidth(ACanvas->Canvas()) + (FullRect ? 0 : 2);
    TRect Cell{X, R.Top, X + W, R.Bottom};
    TRect Text = Cell;
    // DrawPanelBorder shrinks Text to the inside of the edge, while Cell keeps the full width from
    // which X moves on to the next key.
    if (!FullRect && FOwner) APainter->DrawPanelBorder(Bar, FOwner->GetBevel(), Text, ACanvas);
    const bool Active = IsKeyActive(D.Key);
    // Set for each key in turn, since the keys share the canvas font and the one before may have
    // left another color.
    ACanvas->Canvas()->Font()->SetColor(Active ? A->GetActiveFontColor() : A->GetInactiveFontColor());
    ACanvas->Canvas()->Brush()->SetStyle(bsClear);
    ACanvas->DrawTextWithFlags(Active ? A->GetActiveCaption() : A->GetInactiveCaption(), Text,
                               cxSingleLine | cxAlignVCenter | cxAlignHCenter, Enabled);
    ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
    X = Cell.Right + APainter->GetSeparatorWidth();
  }
}

// -- container panel -------------------------------------------------------

TdxStatusBarContainerPanelStyle::TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  TdxCustomStatusBar* Bar = StatusBar();
  if (!Bar) return;
  const auto& State = Bar->ComponentState();
  // During loading no container is made, because the Container property brings the streamed one
  // through SetContainer; making another here would leave the bar with two.
  if (State.Contains(csLoading) || State.Contains(csReading) || State.Contains(csUpdating)) return;
  // Owned by the bar's owner but parented in the bar: the container is a component beside the bar
  // that merely sits inside it, so the style has to delete it itself when it goes away earlier.
  FContainer = new TdxStatusBarContainerControl(Bar->Owner());
  FContainer->SetPanelStyle(this);
  FContainer->SetParent(Bar);
  if (Designing(Bar)) {
    // Named after the status bar, from the panel's ID up while taken.
    for (int N = FOwner ? FOwner->ID() : 0;; ++N) {
      // For a bar named Bar1 and a panel ID of 0 this tries Bar1Container0, then Bar1Container1
      // and so on. Without an owner there is nothing to clash with, and the first name is taken.
      const AnsiString Name = Bar->GetName() + "Container" + IntToStr(N);
      if (!Bar->Owner() || !Bar->Owner()->FindComponent(Name)) {
        FContainer->SetName(Name);
        break;
      }
    }
  }
}

// The links are cut on both sides before the delete; otherwise the container's destructor would
// still find this style and reset the panel's style class in the middle of its destruction. When
// the bar is gone, being destroyed or loading, the container is only let go and left to its owner.
TdxStatusBarContainerPanelStyle::~TdxStatusBarContainerPanelStyle() {
  TdxStatusBarContainerControl* C = FContainer;
  FContainer = nullptr;
  if (!C) return;
  C->SetPanelStyle(nullptr);
  const TdxCustomStatusBar* Bar = StatusBar();
  const bool Detach = !Bar || Bar->IsBeingDestroyed() || Bar->ComponentState().Contains(csLoading) ||
                      Bar->ComponentState().Contains(csReading) || Bar->ComponentState().Contains(csUpdating);
  if (!Detach) delete C;
}

void TdxStatusBarContainerPanelStyle::Published(TPublished<TdxStatusBarContainerPanelStyle>& P) {
  using T = TdxStatusBarContainerPanelStyle;
  P.Property("AlignControl", &T::GetAlignControl, &T::SetAlignControl).Default(true);
  P.Property("Container", &T::GetContainer, &T::SetContainer);
}

void TdxStatusBarContainerPanelStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxStatusBarContainerPanelStyle*>(Source);
  if (!S) {
    TdxStatusBarPanelStyle::Assign(Source);
    return;
  }
  FAlignControl = S->FAlignControl;
  // The source's container sits in the source's bar, so the match is sought by name among the
  // children of this bar. If there is none, the present container stays.
  if (S->FContainer && StatusBar())
    for (int i = 0; i < StatusBar()->ControlCount(); ++i)
      if (auto* C = dynamic_cast<TdxStatusBarContainerControl*>(StatusBar()->Controls(i)))
        if (SameText(C->GetName(), S->FContainer->GetName())) SetContainer(C);
  AssignStyle(S);
  Changed();
}

void TdxStatusBarContainerPanelStyle::SetAlignControl(bool Value) {
  if (FAlignControl == Value) return;
  FAlignControl = Value;
  Changed();
}

// Unlinks the old container, without deleting it, before linking the new one, so that each side's
// pointer names the other. The new one is moved into this bar because DrawContent gives it bounds
// in the bar's coordinates.
void TdxStatusBarContainerPanelStyle::SetContainer(TdxStatusBarContainerControl* Value) {
  if (FContainer == Value) return;
  if (FContainer) FContainer->SetPanelStyle(nullptr);
  FContainer = Value;
  if (FContainer) {
    FContainer->SetPanelStyle(this);
    if (StatusBar() && FContainer->GetParent() != StatusBar()) FContainer->SetParent(StatusBar());
  }
  Changed();
}

// Lays out as well as paints: the place of a panel is known only while the bar is painting, so the
// container is moved to it here.
void TdxStatusBarContainerPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  if (!FContainer) return;
  const TRect B = AdjustContentRect(this, R);
  // The test matters: setting the bounds on each paint could ask for another paint and so keep the
  // bar repainting.
  if (FContainer->BoundsRect() != B) FContainer->SetBoundsRect(B);
  // At design time the children stay where the designer has put them.
  if (!FAlignControl || Designing(StatusBar())) return;
  for (int i = 0; i < FContainer->ControlCount(); ++i) {
    TControl* Child = FContainer->Controls(i);
    // Children are placed relative to the container, so the area starts at 0, 0. Each child is
    // given all of it.
    const TRect Full{0, 0, B.Width(), B.Height()};
    if (Child->BoundsRect() != Full) Child->SetBoundsRect(Full);
  }
}

void TdxStatusBarContainerPanelStyle::VisibleChanged() {
  if (FContainer && FOwner) FContainer->SetVisible(FOwner->GetVisible());
}

TdxStatusBarContainerControl::TdxStatusBarContainerControl(TComponent* AOwner) : TcxControl(AOwner) {
  // Lets the designer put other controls inside.
  ControlStyle() << csAcceptsControls;
}

TdxStatusBarContainerControl::~TdxStatusBarContainerControl() {
  // The panel loses its style with its container.
  if (TdxStatusBarContainerPanelStyle* S = FPanelStyle) {
    FPanelStyle = nullptr;
    // S has to forget this container before SetPanelStyleClass destroys it, because its destructor
    // deletes the container it still holds, and this object would be deleted a second time.
    S->ContainerDestroyed();
    if (TdxStatusBarPanel* P = S->Owner()) P->SetPanelStyleClass(nullptr);
  }
}

void TdxStatusBarContainerControl::Paint() {
  TcxCanvas* C = GetCxCanvas();
  const TRect Client = GetClientRect();
  TdxCustomStatusBar* Bar = FPanelStyle ? FPanelStyle->StatusBar() : nullptr;
  if (!Bar || !Bar->Painter()) {
    C->FillRect(Client, clBtnFace);
    return;
  }
  // The bar's own background, lined up with the bar, then the panel's.
  TRect B = Bar->GetContentBounds();
  // Moves the bar's area into the container's coordinates: for a container at 60, 3 it starts at
  // -60, -3, so a gradient or theme runs on without a seam at the container's edge.
  OffsetRect(&B, -GetLeft(), -GetTop());
  Bar->Painter()->DrawBorder(Bar, C, B);
  Bar->Painter()->DrawPanelBackground(Bar, FPanelStyle->Owner(), Client, C);
}

// -- published properties and input ----------------------------------------

void TdxStatusBarPanel::Published(TPublished<TdxStatusBarPanel>& P) {
  using T = TdxStatusBarPanel;
  // The class name comes before PanelStyle, since setting it creates a style of the right kind for
  // the PanelStyle properties to go into.
  P.Property("PanelStyleClassName", &T::GetPanelStyleClassName, &T::SetPanelStyleClassName);
  P.Property("PanelStyle", &T::PanelStyle, &T::SetPanelStyle);
  P.Property("PanelStyleEvents", &T::PanelStyleEvents, &T::PanelStyleEvents);
  P.Property("Bevel", &T::GetBevel, &T::SetBevel).Default(dxpbLowered);
  P.Property("BiDiMode", &T::GetBiDiMode, &T::SetBiDiMode).Stored(&T::IsBiDiModeStored);
  P.Property("Fixed", &T::GetFixed, &T::SetFixed).Default(true);
  // MinWidth and Width have no fixed default, as their unassigned values depend on the style; a
  // Stored test takes its place.
  P.Property("MinWidth", &T::GetMinWidth, &T::SetMinWidth).Stored(&T::IsMinWidthStored);
  P.Property("ParentBiDiMode", &T::GetParentBiDiMode, &T::SetParentBiDiMode).Default(true);
  P.Property("Text", &T::GetText, &T::SetText);
  P.Property("Visible", &T::GetVisible, &T::SetVisible).Default(true);
  P.Property("Width", &T::GetWidth, &T::SetWidth).Stored(&T::IsWidthStored);
  P.Property("OnClick", &T::OnClick, &T::OnClick);
  P.Property("OnDblClick", &T::OnDblClick, &T::OnDblClick);
  P.Property("OnDrawPanel", &T::OnDrawPanel, &T::OnDrawPanel);
}

void TdxStatusBarStateIndicatorPanelStyle::Published(TPublished<TdxStatusBarStateIndicatorPanelStyle>& P) {
  using T = TdxStatusBarStateIndicatorPanelStyle;
  P.Property("Color", &T::GetColor, &T::SetColor).Stored(&T::ColorAssigned);
  P.Property("Indicators", &T::GetIndicators, &T::SetIndicators);
  P.Property("Spacing", &T::Spacing, &T::Spacing).Default(4);
}

// Copies properties into the style the panel already has; the caller keeps Value, and the kind of
// style doesn't change. Does nothing when the panel has no style, so set the class first.
void TdxStatusBarPanel::SetPanelStyle(TdxStatusBarPanelStyle* Value) {
  if (Value && FPanelStyle && Value != FPanelStyle.get()) FPanelStyle->Assign(Value);
}

void TdxCustomStatusBar::Published(TPublished<TdxCustomStatusBar>& P) {
  using T = TdxCustomStatusBar;
  P.Property("Images", &T::GetImages, &T::SetImages);
  P.Property("Panels", &T::Panels, &T::SetPanels);
  P.Property("PaintStyle", &T::GetPaintStyle, &T::SetPaintStyle).Default(stpsStandard);
  P.Property("SizeGrip", &T::GetSizeGrip, &T::SetSizeGrip).Default(true);
  P.Property("LookAndFeel", &T::GetLookAndFeel, &T::SetLookAndFeel);
  P.Property("OnHint", &T::OnHint, &T::OnHint);
  P.Property("BorderWidth", &T::GetStatusBorderWidth, &T::SetStatusBorderWidth).Default(0);
  P.Property("Color", &T::GetColor, &T::SetColor).Default(clBtnFace);
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("ParentFont", &T::GetParentFont, &T::SetParentFont).Default(false);
  P.Property("ShowHint", &T::GetShowHint, &T::SetShowHint).Stored(&T::IsShowHintStored);
  P.Property("ParentShowHint", &T::GetParentShowHint, &T::SetParentShowHint).Default(true);
  P.Property("Visible", &T::GetVisible, &T::SetVisible).Default(true);
  P.Property("Anchors", &T::GetAnchors, &T::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("BiDiMode", &T::GetBiDiMode, &T::SetBiDiMode).Stored(&T::IsBiDiModeStored);
  P.Property("ParentBiDiMode", &T::GetParentBiDiMode, &T::SetParentBiDiMode).Default(true);
  P.Property("Constraints", &T::GetConstraints, &T::SetConstraints);
  P.Property("DragCursor", &T::GetDragCursor, &T::SetDragCursor).Default(crDrag);
  P.Property("DragKind", &T::GetDragKind, &T::SetDragKind).Default(dkDrag);
  P.Property("DragMode", &T::GetDragMode, &T::SetDragMode).Default(dmManual);
  P.Property("Enabled", &T::GetEnabled, &T::SetEnabled).Default(true);
  P.Property("PopupMenu", &T::GetPopupMenu, &T::SetPopupMenu);
  P.Property("OnClick", &T::OnClick, &T::OnClick);
  P.Property("OnDblClick", &T::OnDblClick, &T::OnDblClick);
  P.Property("OnContextPopup", &T::OnContextPopup, &T::OnContextPopup);
  P.Property("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop);
  P.Property("OnDragOver", &T::OnDragOver, &T::OnDragOver);
  P.Property("OnEndDock", &T::OnEndDock, &T::OnEndDock);
  P.Property("OnEndDrag", &T::OnEndDrag, &T::OnEndDrag);
  P.Property("OnMouseDown", &T::OnMouseDown, &T::OnMouseDown);
  P.Property("OnMouseMove", &T::OnMouseMove, &T::OnMouseMove);
  P.Property("OnMouseUp", &T::OnMouseUp, &T::OnMouseUp);
  P.Property("OnResize", &T::OnResize, &T::OnResize);
  P.Property("OnStartDock", &T::OnStartDock, &T::OnStartDock);
  P.Property("OnStartDrag", &T::OnStartDrag, &T::OnStartDrag);
}

// Copies the panels into the bar's own collection, which keeps its identity and its link to the
// bar.
void TdxCustomStatusBar::SetPanels(TdxStatusBarPanels* Value) {
  if (Value && Value != FPanels.get()) FPanels->Assign(Value);
}

// The area reaches 2 pixels further left and up than the grip is large, which covers the edge kept
// around it: for bounds of 200 by 20 and a grip of 15 by 15 it is {183, 3, 200, 20}. At design
// time the grip isn't active.
int TdxCustomStatusBar::HitTestSizeGrip(TPoint P) const {
  if (Designing(this) || !IsSizeGripVisible() || !FPainter) return HTNOWHERE;
  const TRect B = GetContentBounds();
  const TSize S = FPainter->GetSizeGripSize();
  const TRect Grip{B.Right - S.cx - 2, B.Bottom - S.cy - 2, B.Right, B.Bottom};
  return Grip.Contains(P) ? HTBOTTOMRIGHT : HTNOWHERE;
}

void TdxCustomStatusBar::Dispatch(TMessage& Message) {
  // Comes before the inherited handling and the repaint, so that neither works with the old scheme
  // colors.
  if (Message.Msg == CM_SYSCOLORCHANGE) ReloadOffice11Scheme();
  TcxControl::Dispatch(Message);
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      // Panel styles that follow the bar's font take it again.
      if (FPanels)
        for (int i = 0; i < FPanels->Count(); ++i)
          if (TdxStatusBarPanelStyle* S = FPanels->Item(i)->PanelStyle()) S->ParentFontChanged();
      Changed();
      break;
    case CM_BIDIMODECHANGED:
      if (FPanels)
        for (int i = 0; i < FPanels->Count(); ++i) FPanels->Item(i)->ParentBiDiModeChanged();
      Changed();
      break;
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_PARENTFONTCHANGED:
    case CM_SYSCOLORCHANGE:
    case CM_WININICHANGE:
      Changed();
      break;
    default: break;
  }
  // Runs after the inherited dispatch so that it can overrule the result for points on the grip;
  // elsewhere the inherited answer stands.
  if (Message.Msg == WM_NCHITTEST) {
    // Screen coordinates can be negative on a monitor left of or above the main one. The cast to
    // short keeps the sign: 0xFFF6 means -10 and not 65526.
    const TPoint Screen{short(Message.LParamLo()), short(Message.LParamHi())};
    if (HitTestSizeGrip(ScreenToClient(Screen)) == HTBOTTOMRIGHT) Message.Result = HTBOTTOMRIGHT;
  }
}

// The inherited call goes first, so the bar's own mouse events come before those of the panel. A
// double click on a border or separator finds no panel and raises nothing here.
void TdxCustomStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Shift.Contains(ssDouble))
    if (TdxStatusBarPanel* P = GetPanelAt(X, Y))
      if (P->OnDblClick) P->OnDblClick(P);
}

// The click goes to the panel under the pointer at the release, wherever the button went down.
void TdxCustomStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft)
    if (TdxStatusBarPanel* P = GetPanelAt(X, Y))
      if (P->OnClick) P->OnClick(P);
}

// -- XP painter ---------------------------------------------------------------

namespace {

// The methods below test this handle: without one they leave the themed drawing out or take their
// sizes from the base painter.
HTHEME StatusTheme() { return GetThemeHandle(totStatus); }
// Part numbers of the STATUS class of Windows visual styles.
constexpr int SP_PANE = 1, SP_GRIPPER = 3;

}  // namespace

// The bar's BorderWidth plays no part in the themed look, just as this painter's DrawBorder takes
// off the top strip alone.
TRect TdxStatusBarXPPainter::GetBorderWidths(const TdxCustomStatusBar*) const {
  return {0, GetTopBorderHeight(), 0, 0};
}

// A theme may fail the query or report a zero width; the base size then keeps the grip visible and
// within reach of the mouse.
TSize TdxStatusBarXPPainter::GetSizeGripSize() const {
  TSize S{0, 0};
  if (HTHEME T = StatusTheme())
    if (GetThemePartSize(T, nullptr, SP_GRIPPER, 0, nullptr, TS_TRUE, &S) == S_OK && S.cx > 0) return S;
  return TdxStatusBarPainter::GetSizeGripSize();
}

// The separator is drawn with the theme's pane part, so the true size of that part sets its width.
int TdxStatusBarXPPainter::GetSeparatorWidth() const {
  TSize S{0, 0};
  if (HTHEME T = StatusTheme())
    if (GetThemePartSize(T, nullptr, SP_PANE, 0, nullptr, TS_TRUE, &S) == S_OK && S.cx > 0) return S.cx;
  return TdxStatusBarPainter::GetSeparatorWidth();
}

void TdxStatusBarXPPainter::DrawBorder(const TdxCustomStatusBar*, TcxCanvas* ACanvas, TRect& R) const {
  // Part 0 is the background of the bar as a whole. It is drawn with the full R, before the top
  // strip is taken off, so it also lies under the panels.
  if (HTHEME T = StatusTheme()) DrawThemeBackground(T, ACanvas->GetDC(), 0, 0, &R, nullptr);
  R.Top += GetTopBorderHeight();
}

void TdxStatusBarXPPainter::DrawPanelSeparator(const TdxCustomStatusBar*, TcxCanvas* ACanvas, const TRect& R) const {
  if (HTHEME T = StatusTheme()) DrawThemeBackground(T, ACanvas->GetDC(), SP_PANE, 0, &R, nullptr);
}

// No color fill is needed, as the themed background is already there. When the row overlaps the
// grip, one more column is cut out on its left: a cell starting at 185 is then excluded from 184
// on.
void TdxStatusBarXPPainter::DrawSizeGrip(const TdxCustomStatusBar*, TcxCanvas* ACanvas, bool AOverlapped,
                                         TRect R) const {
  R = Deflated(R, 1, 0);
  const TSize S = GetSizeGripSize();
  const TRect Cell{R.Right - S.cx, R.Bottom - S.cy, R.Right, R.Bottom};
  if (HTHEME T = StatusTheme()) DrawThemeBackground(T, ACanvas->GetDC(), SP_GRIPPER, 0, &Cell, nullptr);
  TRect Excluded = Cell;
  if (AOverlapped) Excluded.Left -= 1;
  ACanvas->ExcludeClipRect(Excluded);
}

// Registers the control classes a form stream creates by name. The panel styles aren't among them,
// since FindStatusBarPanelStyleClass looks those up in a list of its own.
void RegisterStatusBarClasses() {
  RegisterClasses({TdxStatusBar::StaticClass(), TdxStatusBarContainerControl::StaticClass()});
}
