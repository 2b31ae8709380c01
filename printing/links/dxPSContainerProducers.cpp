// dxPSContainerProducers.cpp — the producers of the container report link,
// one per control kind, and their registration.
#include "printing/links/dxPSContainerProducers.h"

#include <algorithm>
#include <map>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/HotKey.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/PaintBox.h"
#include "platform/forms/Panels.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/ShortCuts.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSReportButtons.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSReportLookAndFeels.h"
#include "printing/report/dxPSShapes.h"

namespace {
// Turns live controls into report cells: a producer reads a control's bounds, colours, font, text
// and state and writes them to a host cell, an item cell or both. InitializeItem overrides call
// their base first and then replace what differs, so later settings win and the order of
// statements matters. Windowed controls get items placed at the origin of their host, while
// graphic controls are placed in their parent's host. The unchecked casts of Control() depend on
// the pairs of producer and control class made by the registration function at the end.
TdxTextAlignX AlignX(TAlignment A) {
  switch (A) {
    case taRightJustify: return taRight;
    case taCenter: return taCenterX;
    default: return taLeft;
  }
}

// Layouts other than centre and bottom, top included, fall to the default and align to the top.
TdxTextAlignY AlignY(TTextLayout L) {
  switch (L) {
    case tlCenter: return taCenterY;
    case tlBottom: return taBottom;
    default: return taTop;
  }
}

// The item's rectangle moved so that its top-left is (X, Y).
void MoveTo(TdxReportVisualItem* AItem, Integer X, Integer Y) {
  const TRect R = AItem->BoundsRect;
  AItem->BoundsRect = {X, Y, X + R.Width(), Y + R.Height()};
}

// Does nothing for an item that is not a text cell, so callers may pass whatever item class was
// created.
void SetText(TdxReportVisualItem* AItem, const AnsiString& S) {
  if (auto* T = dynamic_cast<TdxReportCellText*>(AItem)) T->SetText(S);
}

void SetHidePrefix(TdxReportVisualItem* AItem) { AItem->SetFormatBit(dxFormatHidePrefix, true); }
}  // namespace

// Shortens a line for use as a caption and flattens its line breaks. The cut comes first and
// counts raw characters: a line of 70 keeps its first 63 and gains three dots, 66 in all, while
// one of 64 stays whole. Then a carriage return becomes a space and a line feed is dropped, so a
// CR LF pair leaves a single space.
AnsiString dxFirstLineCaption(const AnsiString& ALine) {
  AnsiString S = ALine;
  if (S.size() > 64) S = S.substr(0, 63) + "...";
  AnsiString Result;
  for (char C : S) {
    if (C == '\n') continue;
    Result += C == '\r' ? ' ' : C;
  }
  return Result;
}

// Tells whether the report link registered for a control class can print inside another report. A
// class with no registered link gives false before the cache is touched.
bool dxHasAggregatableLinkClass(TClass AClass) {
  TClass K = FindReportLinkClass(AClass);
  if (!K) return false;
  // Asked of an instance: the answer is the class's, so one probe per link
  // class (every control of a container class would make a link otherwise).
  static std::map<TClass, bool> Answers;
  if (auto It = Answers.find(K); It != Answers.end()) return It->second;
  // The probe is made without an owner, so the smart pointer alone frees it on return.
  std::unique_ptr<TComponent> Probe(CreateComponent(K, nullptr));
  auto* L = dynamic_cast<TBasedxReportLink*>(Probe.get());
  // A component that is not a TBasedxReportLink counts as unable, and that answer is cached like
  // the others.
  const bool Result = L && L->CanBeAggregated();
  Answers[K] = Result;
  return Result;
}

// --- the base ---

void TdxPSCustomProducer::Create(TdxCustomContainerReportLink* ALink, TComponent* AProducingObject) {
  // Stored before Initialize runs, so that code called from there already finds the link.
  FReportLink = ALink;
  Initialize(AProducingObject);
}

TdxCustomContainerReportLinkOptionsTransparent* TdxPSCustomProducer::OptionsTransparent() {
  return FReportLink->GetOptionsTransparent();
}

// Looks the definition up through the link by the producing object. The result can be null, either
// without a link or when the lookup finds none, so callers must test it.
TdxPSCustomContainerItemDefinition* TdxPSCustomProducer::Definition() {
  return FReportLink ? FReportLink->FindDefinition(FProducingObject) : nullptr;
}

AnsiString TdxPSCustomProducer::GetCaption() { return FProducingObject ? FProducingObject->GetName() : ""; }

TWinControl* TdxPSCustomProducer::Container() const { return FReportLink->GetContainer(); }
TWinControl* TdxPSCustomProducer::RootContainer() const { return FReportLink->RootContainer(); }

// Fills the four sizing options from the producer's own defaults; ApplyOptionsPlace later reads
// the same four from the definition.
void TdxPSCustomProducer::InitializeOptionsPlace(TdxCustomContainerReportLinkOptionsItemPlace* AOptions) {
  AOptions->SetExpandHeight(DefaultExpandHeight());
  AOptions->SetExpandWidth(DefaultExpandWidth());
  AOptions->SetShrinkHeight(DefaultShrinkHeight());
  AOptions->SetShrinkWidth(DefaultShrinkWidth());
}

// Measures against the link's screen DC; a null item counts as height 0.
Integer TdxPSCustomProducer::MeasureItemHeight(TdxReportVisualItem* AItem) {
  return AItem ? AItem->MeasureHeight(FReportLink->GetScreenDC()) : 0;
}

Integer TdxPSCustomProducer::MeasureItemWidth(TdxReportVisualItem* AItem) {
  return AItem ? AItem->MeasureWidth(FReportLink->GetScreenDC()) : 0;
}

// Fits a control's item to its content, as far as its options allow. The definition names two
// items that may differ: one is measured and the other is resized. Missing definition, options or
// either item leaves everything as it was. The top-left corner stays fixed and only the right and
// bottom edges move.
void TdxPSCustomProducer::ApplyOptionsPlace() {
  TdxPSCustomContainerItemDefinition* D = Definition();
  if (!D || !D->OptionsPlace) return;
  TdxCustomContainerReportLinkOptionsItemPlace* O = D->OptionsPlace.get();
  TdxReportVisualItem* Resized = D->SizeChangeReportItem();
  TdxReportVisualItem* Measured = D->SizeMeasureReportItem();
  if (!Resized || !Measured) return;
  TRect R = Resized->BoundsRect;
  if (O->HasVertResizing()) {
    const Integer H = MeasureItemHeight(Measured);
    // With a height of 20 and a measured 35, expanding moves the bottom to top + 35, while
    // shrinking alone leaves 20. A measured height of 0 is taken as no result and does not
    // collapse the item.
    if ((O->GetExpandHeight() && H > R.Height()) || (O->GetShrinkHeight() && H < R.Height() && H != 0))
      R.Bottom = R.Top + H;
  }
  if (O->HasHorzResizing()) {
    const Integer W = MeasureItemWidth(Measured);
    if ((O->GetExpandWidth() && W > R.Width()) || (O->GetShrinkWidth() && W < R.Width())) R.Right = R.Left + W;
  }
  // SetBounds is called only on a real change, so an item that already fits is not touched.
  if (R != Resized->BoundsRect) Resized->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

// --- item producers ---

bool TdxPSCustomContainerItemProducer::IsRootContainer() const {
  return FReportLink && FProducingObject == FReportLink->GetContainer();
}

// A disabled control is printed on the button face colour instead of its own.
TColor TdxPSCustomContainerItemProducer::ItemColor() {
  return Control()->GetEnabled() ? Control()->GetColor() : clBtnFace;
}

// Builds the rectangle in the parent's coordinates but with the size of the client area, not of
// the whole window. A control at left 8, top 5 with a client area of 100 by 20 gives {8, 5, 108,
// 25}. It is virtual, so an override changes both hosts and items.
TRect TdxPSCustomContainerItemProducer::GetControlBounds() {
  TRect R = Control()->GetClientRect();
  const Integer L = Control()->GetLeft(), T = Control()->GetTop();
  return {R.Left + L, R.Top + T, R.Right + L, R.Bottom + T};
}

TColor TdxPSCustomContainerItemProducer::FontColor() {
  return Control()->GetEnabled() ? Font()->GetColor() : clGrayText;
}

// Adds the control's font to the link and returns its index. The colour is passed separately,
// through FontColor, so that a disabled control gets gray text without its font being altered.
Integer TdxPSCustomContainerItemProducer::FontIndex() {
  return FReportLink->AddItemFont(Font(), TrueTypeFontsOnly(), FontColor(), FontStyle());
}

// Decides whether a child gets its own item. A form takes them all, since the controls placed on
// it are normally owned by it. Other controls must accept children, and a child they own
// themselves is refused as an inner part of the control.
bool TdxPSCustomContainerItemProducer::CanProcessChild(TControl* AChild) {
  TControl* C = Control();
  if (dynamic_cast<TCustomForm*>(C)) return true;
  return C->ControlStyle().Contains(csAcceptsControls) && AChild && AChild->Owner() != C;
}

// At design time the component name is used, even if the control has text. Otherwise the text
// comes first and the name stands in when the text is empty.
AnsiString TdxPSCustomContainerItemProducer::GetCaption() {
  if (!FReportLink->IsDesigning()) {
    const AnsiString S = Control()->GetText();
    if (!S.empty()) return S;
  }
  return TdxPSCustomProducer::GetCaption();
}

namespace {
// How far the children of AParent are scrolled (their unscrolled place is
// their place plus this).
TPoint ParentScroll(TdxCustomContainerReportLink* ALink, TControl* AControl) {
  TWinControl* P = AControl->GetParent();
  // The root container is not shifted, since its own parent lies outside the report.
  if (!P || AControl == ALink->GetContainer()) return {};
  // Scrolling is known to the parent's producer, so one is made just for this question and freed
  // on return. The last argument tells the factory whether the parent is the root container.
  TClass K = PSContainerItemProducerFactory()->ProducerClass(ALink, P, P == ALink->GetContainer());
  TObject* O = K ? K->Create() : nullptr;
  std::unique_ptr<TdxPSCustomProducer> Producer(dynamic_cast<TdxPSCustomProducer*>(O));
  if (!Producer) {
    // When the cast fails the smart pointer is empty, so the object must be deleted here or it
    // would leak.
    delete O;
    return {};
  }
  Producer->Create(ALink, P);
  return {Producer->ScrollPositionX(), Producer->ScrollPositionY()};
}
}  // namespace

// Places the host where the control would be if its parent were not scrolled. A child at top -40
// in a box scrolled down by 50 gets a host at top 10. The host has no sides and is transparent,
// which leaves the visible frame and background to the item.
void TdxPSCustomContainerItemProducer::InitializeHost(TdxReportCell* AHost) {
  TRect R = GetControlBounds();
  const TPoint S = ParentScroll(FReportLink, Control());
  OffsetRect(&R, S.X, S.Y);
  AHost->BoundsRect = R;
  AHost->SetColor(ItemColor());
  AHost->CellSides = 0;
  AHost->SetExcludeFromClipRgn(true);
  AHost->Transparent = true;
}

// Sets the basics shared by the item producers: bounds, colour, font and transparency. Containers
// replace the transparency afterwards with an option of their own.
void TdxPSCustomContainerItemProducer::InitializeItem(TdxReportVisualItem* AItem) {
  AItem->BoundsRect = GetControlBounds();
  AItem->SetColor(ItemColor());
  AItem->SetFontIndex(FontIndex());
  AItem->Transparent = OptionsTransparent()->GetControls();
}

// Adds a frame on all four sides to the basic item. Descendants that draw no frame set CellSides
// back after calling this.
void TdxPSContainerControlProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSCustomContainerItemProducer::InitializeItem(AItem);
  TRect R = GetControlBounds();
  // A graphic control lies in its parent's host: at its unscrolled place.
  if (!dynamic_cast<TWinControl*>(Control())) {
    const TPoint S = ParentScroll(FReportLink, Control());
    OffsetRect(&R, S.X, S.Y);
  }
  AItem->BoundsRect = R;
  AItem->CellSides = 15;
}

// --- pictures of a control's own painting ---

TClass TdxPSControlAsMetafileProducer::ItemClass() { return TdxReportCellGraphic::StaticClass(); }

// The base call must come first, because CreateImage takes the picture's size from the bounds it
// sets. If no picture can be made the cell keeps none.
void TdxPSControlAsMetafileProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerControlProducer::InitializeItem(AItem);
  AItem->CellSides = 0;
  auto* G = dynamic_cast<TdxReportCellGraphic*>(AItem);
  if (!G) return;
  G->SetImageTransparent(false);
  if (std::unique_ptr<TGraphic> Image = CreateImage(AItem)) G->SetImage(Image.get());
}

namespace {
std::unique_ptr<TGraphic> PaintIntoMetafile(TdxCustomContainerReportLink* ALink, TControl* AControl, Integer W,
                                            Integer H) {
  // An empty control gives no metafile; callers test for null before setting an image.
  if (W <= 0 || H <= 0) return nullptr;
  auto M = std::make_unique<TMetafile>();
  M->SetWidth(W);
  M->SetHeight(H);
  {
    // The canvas records into the metafile and hands the recording over when it is destroyed. The
    // inner block makes that happen before the metafile is returned; without it the picture would
    // still be unfinished.
    TMetafileCanvas Canvas(M.get(), ALink->GetScreenDC());
    const HDC DC = Canvas.GetHandle();
    if (auto* Win = dynamic_cast<TWinControl*>(AControl))
      Win->PaintTo(DC, 0, 0);
    else {
      // A graphic control has no window to paint, so it is sent WM_PAINT with the DC as its
      // parameter. The clip keeps its drawing within W by H, and saving the DC state undoes the
      // clip and whatever else the control selected.
      const int Saved = SaveDC(DC);
      IntersectClipRect(DC, 0, 0, W, H);
      AControl->Perform(WM_PAINT, WPARAM(DC), 0);
      RestoreDC(DC, Saved);
    }
  }
  return M;
}
}  // namespace

std::unique_ptr<TGraphic> TdxPSControlAsMetafileProducer::CreateImage(TdxReportVisualItem* AItem) {
  return PaintIntoMetafile(FReportLink, Control(), AItem->BoundsRect.Width(), AItem->BoundsRect.Height());
}

TClass TdxPSWinControlAsMetafileProducer::ItemClass() { return TdxReportCellGraphic::StaticClass(); }

void TdxPSWinControlAsMetafileProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerCustomWinControlProducer::InitializeItem(AItem);
  AItem->CellSides = 0;
  auto* G = dynamic_cast<TdxReportCellGraphic*>(AItem);
  if (!G) return;
  G->SetImageTransparent(false);
  if (std::unique_ptr<TGraphic> Image = CreateImage(AItem)) G->SetImage(Image.get());
}

std::unique_ptr<TGraphic> TdxPSWinControlAsMetafileProducer::CreateImage(TdxReportVisualItem* AItem) {
  // The whole window with its frame: the item is the host's size, which is
  // the client area; the picture keeps the control's own size.
  (void)AItem;
  return PaintIntoMetafile(FReportLink, Control(), Control()->GetWidth(), Control()->GetHeight());
}

// --- graphic controls ---

TClass TdxPSBevelProducer::ItemClass() { return TdxReportCellBox::StaticClass(); }

void TdxPSBevelProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerControlProducer::InitializeItem(AItem);
  auto* B = static_cast<TBevel*>(Control());
  // Indexed by the bevel's shape, so the entries must stay in the order of that enumeration. The
  // values are bit sets of sides: 15 draws all four, 0 none, and the single-line shapes have one
  // bit each.
  static const Integer Sides[] = {15, 15, 2, 8, 1, 4, 0};
  AItem->CellSides = Sides[B->GetShape()];
  const bool Raised = B->GetStyle() == bsRaised;
  switch (B->GetShape()) {
    case bsBox:
      AItem->BorderClass = Raised ? TdxPSCellRaisedSoftBorder::StaticClass() : TdxPSCellSunkenSoftBorder::StaticClass();
      break;
    case bsFrame:
      AItem->BorderClass = Raised ? TdxPSCellBumpedBorder::StaticClass() : TdxPSCellEtchedBorder::StaticClass();
      break;
    case bsSpacer: AItem->BorderClass = TdxPSCellNullBorder::StaticClass(); break;
    default:
      AItem->BorderClass = Raised ? TdxPSCellRaisedBorder::StaticClass() : TdxPSCellRaisedSoftBorder::StaticClass();
  }
  // Replaces the transparency option set by the base, so whatever lies under the bevel shows
  // through regardless of that option.
  AItem->Transparent = true;
}

TClass TdxPSPaintBoxProducer::ItemClass() { return TdxReportCellBox::StaticClass(); }

// Gives an empty, borderless, transparent box that only keeps the control's place. What the paint
// box draws at run time is not captured here.
void TdxPSPaintBoxProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerControlProducer::InitializeItem(AItem);
  AItem->CellSides = 0;
  AItem->BorderClass = TdxPSCellNullBorder::StaticClass();
  AItem->Transparent = true;
}

// Picks the cell class by shape; a plain rectangle and any shape not listed share the default.
TClass TdxPSShapeProducer::ItemClass() {
  switch (static_cast<TShape*>(Control())->GetShape()) {
    case stSquare: return TdxReportCellSquare::StaticClass();
    case stRoundRect: return TdxReportCellRoundRect::StaticClass();
    case stRoundSquare: return TdxReportCellRoundSquare::StaticClass();
    case stEllipse: return TdxReportCellEllipse::StaticClass();
    case stCircle: return TdxReportCellCircle::StaticClass();
    default: return TdxReportCellRectangle::StaticClass();
  }
}

void TdxPSShapeProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerControlProducer::InitializeItem(AItem);
  auto* S = static_cast<TShape*>(Control());
  auto* Cell = dynamic_cast<TCustomdxReportCellShape*>(AItem);
  AItem->CellSides = 0;
  AItem->Transparent = true;
  if (!Cell) return;
  // Uses the parent's colour behind the shape, or white without a parent. ColorToRGB turns system
  // colour constants into actual RGB values here and below.
  Cell->SetContentBkColor(S->GetParent() ? TColor(ColorToRGB(S->GetParent()->GetColor())) : clWhite);
  TClass Pattern = nullptr;
  switch (S->GetBrush()->GetStyle()) {
    case bsSolid: Pattern = TdxPSSolidFillPattern::StaticClass(); break;
    case bsHorizontal: Pattern = TdxPSHorizontalFillPattern::StaticClass(); break;
    case bsVertical: Pattern = TdxPSVerticalFillPattern::StaticClass(); break;
    case bsFDiagonal: Pattern = TdxPSFDiagonalFillPattern::StaticClass(); break;
    case bsBDiagonal: Pattern = TdxPSBDiagonalFillPattern::StaticClass(); break;
    case bsCross: Pattern = TdxPSCrossFillPattern::StaticClass(); break;
    case bsDiagCross: Pattern = TdxPSDiagCrossFillPattern::StaticClass(); break;
    default: break;
  }
  // The pattern stays null for brush styles not listed above, bsClear among them; that one is
  // handled through SetShapeTransparent.
  Cell->SetContentPattern(Pattern);
  TPen* Pen = S->GetPen();
  Cell->ShapeBorderColor = TColor(ColorToRGB(Pen->GetColor()));
  Integer Width = Pen->GetWidth();
  // Dashed and other non-solid pens are held to a width of 1: a dotted pen of 3 gives 1, a solid
  // one keeps 3.
  if (Pen->GetStyle() != psSolid && Width > 1) Width = 1;
  Cell->SetShapeBorderThickness(Width);
  Cell->ShapeColor = TColor(ColorToRGB(S->GetBrush()->GetColor()));
  // A clear pen hides its outline by taking the fill colour, so this must follow the assignment of
  // ShapeColor.
  if (Pen->GetStyle() == psClear) Cell->ShapeBorderColor = Cell->ShapeColor;
  Cell->SetShapeTransparent(S->GetBrush()->GetStyle() == bsClear);
  if (auto* R = dynamic_cast<TdxReportCellRoundRect*>(Cell)) {
    // Rounds the corners by a quarter of the shorter side, in whole units: an item of 80 by 50
    // gets 50 / 4 = 12.
    const Integer E = std::min(AItem->BoundsRect.Width(), AItem->BoundsRect.Height()) / 4;
    R->SetEllipseWidth(E);
    R->SetEllipseHeight(E);
  }
}

TClass TdxPSCustomLabelProducer::ItemClass() { return TdxReportCellString::StaticClass(); }

// Makes the label two units taller than its client area, so bounds of {8, 5, 108, 18} end at 20.
// The inherited InitializeItem calls this virtually, so the item gets the extra height without
// further code.
TRect TdxPSCustomLabelProducer::GetControlBounds() {
  TRect R = TdxPSContainerControlProducer::GetControlBounds();
  R.Bottom += 2;
  return R;
}

void TdxPSCustomLabelProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerControlProducer::InitializeItem(AItem);
  auto* L = static_cast<TCustomLabel*>(Control());
  auto* S = dynamic_cast<TdxReportCellString*>(AItem);
  // Cleared before the cast is tested, so the label has no frame even when its item is of another
  // class.
  AItem->CellSides = 0;
  if (!S) return;
  S->SetMultiline(L->GetWordWrap());
  SetHidePrefix(S);
  S->SetText(L->GetCaption());
  S->SetTextAlignX(AlignX(L->GetAlignment()));
  S->SetTextAlignY(AlignY(L->GetLayout()));
  S->ShrinkFont = L->GetAutoSize();
}

// --- windowed controls ---

std::unique_ptr<TdxPSWinControlIterator> TdxPSContainerCustomWinControlProducer::CreateIterator() {
  TObject* O = IteratorClass()->Create();
  std::unique_ptr<TdxPSWinControlIterator> It(dynamic_cast<TdxPSWinControlIterator*>(O));
  if (!It) {
    // The failed cast left the object without an owner.
    delete O;
    It = std::make_unique<TdxPSWinControlIterator>();
  }
  It->SetContainer(WinControl());
  return It;
}

// Gives a windowed control's item its place and border style. The host already carries the
// position, so an item of {8, 5, 108, 25} moves to {0, 0, 100, 20}; left alone, the offset would
// count twice.
void TdxPSContainerCustomWinControlProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerControlProducer::InitializeItem(AItem);
  MoveTo(AItem, 0, 0);
  AItem->BorderClass = WinControl()->GetCtl3D() ? TdxPSCellSunkenBorder::StaticClass()
                                                : TdxPSCellUltraFlatBorder::StaticClass();
}

TClass TdxPSContainerWinControlProducer::ItemClass() { return TdxReportCellString::StaticClass(); }

void TdxPSContainerWinControlProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerCustomWinControlProducer::InitializeItem(AItem);
  SetText(AItem, Control()->GetText());
}

// Replaces the inherited text with the readable form of the shortcut held by the control.
void TdxPSCustomHotKeyProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerWinControlProducer::InitializeItem(AItem);
  SetText(AItem, ShortCutToText(static_cast<THotKey*>(Control())->GetHotKey()));
}

void TdxPSCustomEditProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerWinControlProducer::InitializeItem(AItem);
  // Framed only where the edit draws its own frame.
  AItem->CellSides = static_cast<TCustomEdit*>(Control())->GetBorderStyle() == bsSingle ? 15 : 0;
}

// Builds on the edit's item, so the frame rule and the text come from there; only alignment and
// line wrapping are added.
void TdxPSCustomMemoProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSCustomEditProducer::InitializeItem(AItem);
  auto* M = static_cast<TCustomMemo*>(Control());
  if (auto* S = dynamic_cast<TdxReportCellString*>(AItem)) {
    S->SetTextAlignX(AlignX(M->GetAlignment()));
    S->SetTextAlignY(taTop);
    S->SetMultiline(true);
  }
}

// Captions the memo by its first line, since the whole text would be too long. At design time,
// with no lines or with an empty first line, the inherited caption is used.
AnsiString TdxPSCustomMemoProducer::GetCaption() {
  auto* M = static_cast<TCustomMemo*>(Control());
  if (!FReportLink->IsDesigning() && M->GetLines()->GetCount() > 0) {
    const AnsiString S = dxFirstLineCaption(M->GetLines()->GetStrings(0));
    if (!S.empty()) return S;
  }
  return TdxPSCustomEditProducer::GetCaption();
}

void TdxPSCustomComboBoxProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerWinControlProducer::InitializeItem(AItem);
  auto* C = static_cast<TCustomComboBox*>(Control());
  // This style lets the user type, so the inherited control text is kept. Other styles take the
  // text of the selected row, or empty text when the index is out of range.
  if (C->GetStyle() == csDropDown) return;
  const Integer I = C->GetItemIndex();
  SetText(AItem, I >= 0 && I < C->GetItems()->GetCount() ? C->GetItems()->GetStrings(I) : AnsiString());
}

TClass TdxPSCustomCheckBoxProducer::ItemClass() { return TdxReportCellCheck::StaticClass(); }

void TdxPSCustomCheckBoxProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerWinControlProducer::InitializeItem(AItem);
  auto* C = static_cast<TCustomCheckBox*>(Control());
  auto* Check = dynamic_cast<TdxReportCellCheck*>(AItem);
  AItem->CellSides = 0;
  if (!Check) return;
  Check->SetButtonEdgeStyle(1);
  // Both the checked and the grayed state print as checked; the grayed one is told apart by being
  // disabled two lines on.
  Check->SetChecked(C->GetState() != cbUnchecked);
  Check->SetCheckPos(C->GetAlignment() == taLeftJustify ? 2 : 0);
  Check->SetEnabled(C->GetState() != cbGrayed);
  SetHidePrefix(Check);
  Check->SetTextAlignX(taLeft);
}

TClass TdxPSRadioButtonProducer::ItemClass() { return TdxReportCellRadio::StaticClass(); }

void TdxPSRadioButtonProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerWinControlProducer::InitializeItem(AItem);
  auto* R = static_cast<TRadioButton*>(Control());
  // The cast is to the check cell, not the radio cell, as the properties set below are reached
  // through that class.
  auto* Check = dynamic_cast<TdxReportCellCheck*>(AItem);
  AItem->CellSides = 0;
  if (!Check) return;
  Check->SetButtonEdgeStyle(1);
  Check->SetChecked(R->GetChecked());
  Check->SetCheckPos(R->GetAlignment() == taLeftJustify ? 2 : 0);
  Check->SetEnabled(R->GetEnabled());
  SetHidePrefix(Check);
  Check->SetTextAlignX(taLeft);
}

// --- containers ---

void TdxPSCustomContainerProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerCustomWinControlProducer::InitializeItem(AItem);
  if (IsRootContainer()) {
    AItem->CellSides = FReportLink->GetOptionsRefinements()->GetRootBorders() ? 15 : 0;
    AItem->Transparent = OptionsTransparent()->GetRoot();
  } else
    AItem->Transparent = OptionsTransparent()->GetContainers();
}

TClass TdxPSCustomPanelProducer::ItemClass() { return TdxReportCellString::StaticClass(); }

void TdxPSCustomPanelProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSCustomContainerProducer::InitializeItem(AItem);
  auto* P = static_cast<TPanel*>(Control());
  // A single border takes precedence over the bevels, and a panel with neither loses its frame.
  if (P->GetBorderStyle() == bsSingle)
    AItem->BorderClass =
        P->GetCtl3D() ? TdxPSCellEtchedBorder::StaticClass() : TdxPSCellRaisedBorder::StaticClass();
  else if (P->GetBevelInner() != bvNone || P->GetBevelOuter() != bvNone) {
    // Rows the inner bevel, columns the outer: none, lowered, raised, space.
    static TClass (*const Table[4][4])() = {
        {&TdxPSCellNullBorder::StaticClass, &TdxPSCellSunkenSoftBorder::StaticClass,
         &TdxPSCellRaisedSoftBorder::StaticClass, &TdxPSCellRaisedSoftBorder::StaticClass},
        {&TdxPSCellSunkenSoftBorder::StaticClass, &TdxPSCellSunkenBorder::StaticClass,
         &TdxPSCellBumpedBorder::StaticClass, &TdxPSCellBumpedBorder::StaticClass},
        {&TdxPSCellRaisedSoftBorder::StaticClass, &TdxPSCellEtchedBorder::StaticClass,
         &TdxPSCellRaisedBorder::StaticClass, &TdxPSCellRaisedBorder::StaticClass},
        {&TdxPSCellRaisedSoftBorder::StaticClass, &TdxPSCellEtchedBorder::StaticClass,
         &TdxPSCellRaisedBorder::StaticClass, &TdxPSCellRaisedBorder::StaticClass}};
    // An inner lowered and an outer raised bevel read row 1, column 2 and give the bumped border;
    // the reverse pair gives the etched one. Both bevel enumerations must keep the order the table
    // assumes.
    AItem->BorderClass = Table[P->GetBevelInner()][P->GetBevelOuter()]();
  } else
    AItem->CellSides = 0;
  if (auto* S = dynamic_cast<TdxReportCellString*>(AItem)) {
    S->SetText(P->GetCaption());
    S->SetTextAlignX(AlignX(P->GetAlignment()));
    S->SetTextAlignY(taCenterY);
  }
}

TClass TdxPSCustomGroupBoxProducer::ItemClass() { return TdxReportGroup::StaticClass(); }
TClass TdxPSCustomGroupBoxProducer::LookAndFeelClass() {
  return TdxPSReportGroupStandardLookAndFeel::StaticClass();
}

// Sets up a group with its caption and then its look-and-feel. The base call must precede this,
// since the transparency and the font index it sets are reused for the caption and the
// look-and-feel.
void TdxPSCustomGroupBoxProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSCustomContainerProducer::InitializeItem(AItem);
  auto* G = dynamic_cast<TdxReportGroup*>(AItem);
  if (!G) return;
  auto* W = static_cast<TWinControl*>(Control());
  G->BorderClass = W->GetCtl3D() ? TdxPSCellEtchedBorder::StaticClass() : TdxPSCellUltraFlatBorder::StaticClass();
  G->BorderColor = TColor(0);
  G->SetCaptionAlignment(0);
  G->Caption = W->GetCaption();
  G->SetCaptionTransparent(G->Transparent);
  G->CellSides = 15;
  G->SetShowCaption(true);
  G->SetUseOwnBorderClass(true);
  // Look-and-feels belong to the report cells being built; when there are none the group is left
  // without a new one and the rest still runs.
  if (TdxReportCells* Cells = FReportLink->GetBuildingCells()) {
    if (TdxPSReportGroupLookAndFeel* LF = Cells->CreateGroupLookAndFeel(LookAndFeelClass(), false)) {
      G->LookAndFeel = LF;
      LF->SetFontIndex(G->FontIndex);
      LF->SetCaptionFontIndex(G->FontIndex);
      LF->SetColor(TColor(ColorToRGB(ItemColor())));
      // Runs after the fonts and colour are set, so that the preparation sees their final values.
      LF->Prepare(FReportLink->GetScreenDC());
    }
  }
  // Depends on the caption and font chosen above, so it comes last.
  G->CaptionTextWidth = G->CalculateCaptionTextWidth(FReportLink->GetScreenDC());
}

TClass TdxPSCustomRadioGroupProducer::ItemClass() { return TdxReportRadioGroup::StaticClass(); }

// Refuses the group's own buttons, both by identity and by class name, since printing them as
// children too would draw them twice. Other children follow the group box rule, and a null child
// is refused.
bool TdxPSCustomRadioGroupProducer::CanProcessChild(TControl* AChild) {
  // The group's own buttons are drawn by the group item.
  auto* G = static_cast<TCustomRadioGroup*>(Control());
  for (Integer I = 0; I < G->ButtonCount(); ++I)
    if (G->Buttons(I) == AChild) return false;
  return AChild && AChild->ClassName() != "TGroupButton" && TdxPSCustomGroupBoxProducer::CanProcessChild(AChild);
}

// Copies the enabled state of the matching button. If the group has fewer buttons than items, the
// extra items follow the group itself.
void TdxPSCustomRadioGroupProducer::InitializeButton(TdxReportVisualItem* AButton, Integer AIndex) {
  auto* G = static_cast<TCustomRadioGroup*>(Control());
  if (auto* B = dynamic_cast<TdxCustomReportCellCheck*>(AButton))
    B->SetEnabled(AIndex < G->ButtonCount() ? G->Buttons(AIndex)->GetEnabled() : G->GetEnabled());
}

void TdxPSCustomRadioGroupProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSCustomGroupBoxProducer::InitializeItem(AItem);
  auto* R = dynamic_cast<TdxReportRadioGroup*>(AItem);
  if (!R) return;
  auto* G = static_cast<TCustomRadioGroup*>(Control());
  R->SetButtonEdgeStyle(1);
  R->SetCheckPos(0);
  // A column count below 1 is raised to 1, so the layout has at least one column.
  R->SetColumnCount(std::max<Integer>(G->GetColumns(), 1));
  for (Integer I = 0; I < G->GetItems()->GetCount(); ++I) {
    // Add can give no button; that entry is then skipped and the loop goes on with the next.
    TdxCustomReportCellCheck* B = R->Add(G->GetItems()->GetStrings(I));
    if (!B) continue;
    B->SetButtonEdgeStyle(1);
    B->SetCheckPos(0);
    InitializeButton(B, I);
  }
  // Set once the items exist, as the index refers to them. The layout follows last because it
  // needs the buttons and the column count.
  R->SetItemIndex(G->GetItemIndex());
  R->CalculateLayout(FReportLink->GetScreenDC());
}

void TdxPSRootContainerProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSCustomContainerProducer::InitializeItem(AItem);
  MoveTo(AItem, 0, 0);
}

// Prints the active page alone. The null test matters when there is no active page: a null child
// would otherwise compare equal to it.
bool TdxPSPageControlProducer::CanProcessChild(TControl* AChild) {
  return AChild && AChild == static_cast<TPageControl*>(Control())->GetActivePage();
}

// Only a scroll box reports a position; other controls using this producer count as unscrolled.
// Any bar other than SB_HORZ is answered with the vertical position.
Integer TdxPSScrollingWinControlProducer::ScrollBarPosition(int ABar) {
  if (auto* S = dynamic_cast<TScrollBox*>(Control())) return ABar == SB_HORZ ? S->ScrollPos().X : S->ScrollPos().Y;
  return 0;
}

// Finds the far right and bottom edges of the visible children, in unscrolled coordinates. With a
// vertical scroll of 50, a child at top 200 and 30 high reaches 200 + 50 + 30 = 280. Hidden
// children add nothing, and without visible ones the range is 0 by 0.
TPoint TdxPSScrollingWinControlProducer::ScrollRange() {
  auto* W = static_cast<TWinControl*>(Control());
  TPoint R{};
  const Integer SX = ScrollPositionX(), SY = ScrollPositionY();
  for (Integer I = 0; I < W->ControlCount(); ++I) {
    TControl* C = W->Controls(I);
    if (!C->GetVisible()) continue;
    R.X = std::max(R.X, C->GetLeft() + SX + C->GetWidth());
    R.Y = std::max(R.Y, C->GetTop() + SY + C->GetHeight());
  }
  return R;
}

// Enlarges the host so that children scrolled out of view fit too. A range of 400 by 280 in a host
// of 300 by 300 gives 400 by 300: each direction takes the larger value, so the host does not
// shrink below its own size.
void TdxPSScrollingWinControlProducer::InitializeHost(TdxReportCell* AHost) {
  TdxPSRootContainerProducer::InitializeHost(AHost);
  const TPoint Range = ScrollRange();
  const TRect R = AHost->BoundsRect;
  AHost->BoundsRect = {R.Left, R.Top, R.Left + std::max(Range.X, R.Width()), R.Top + std::max(Range.Y, R.Height())};
}

// --- registration ---

void dxRegisterContainerProducers() {
  TdxPSContainerItemProducerFactory* F = PSContainerItemProducerFactory();
  F->Register(TdxPSContainerControlProducer::StaticClass(), TControl::StaticClass());
  F->Register(TdxPSBevelProducer::StaticClass(), TBevel::StaticClass());
  F->Register(TdxPSPaintBoxProducer::StaticClass(), TPaintBox::StaticClass());
  F->Register(TdxPSShapeProducer::StaticClass(), TShape::StaticClass());
  F->Register(TdxPSCustomLabelProducer::StaticClass(), TCustomLabel::StaticClass());
  F->Register(TdxPSContainerWinControlProducer::StaticClass(), TWinControl::StaticClass());
  F->Register(TdxPSCustomHotKeyProducer::StaticClass(), THotKey::StaticClass());
  F->Register(TdxPSCustomEditProducer::StaticClass(), TCustomEdit::StaticClass());
  F->Register(TdxPSCustomMemoProducer::StaticClass(), TCustomMemo::StaticClass());
  F->Register(TdxPSCustomComboBoxProducer::StaticClass(), TCustomComboBox::StaticClass());
  F->Register(TdxPSCustomCheckBoxProducer::StaticClass(), TCustomCheckBox::StaticClass());
  F->Register(TdxPSRadioButtonProducer::StaticClass(), TRadioButton::StaticClass());
  F->Register(TdxPSCustomPanelProducer::StaticClass(), TPanel::StaticClass());
  F->Register(TdxPSCustomGroupBoxProducer::StaticClass(), TCustomGroupBox::StaticClass());
  F->Register(TdxPSCustomRadioGroupProducer::StaticClass(), TCustomRadioGroup::StaticClass());
  F->Register(TdxPSTabSheetProducer::StaticClass(), TTabSheet::StaticClass());
  F->Register(TdxPSPageControlProducer::StaticClass(), TPageControl::StaticClass());
  F->Register(TdxPSScrollingWinControlProducer::StaticClass(), TScrollBox::StaticClass());
  F->Register(TdxPSCustomFormProducer::StaticClass(), TCustomForm::StaticClass());
  TdxPSProducerHelperFactory* H = PSProducerHelperFactory();
  H->Register(TdxPSControlAsMetafileProducer::StaticClass(), TdxPSControlAsMetafileProducer::HelpedProducer());
  H->Register(TdxPSWinControlAsMetafileProducer::StaticClass(),
              TdxPSWinControlAsMetafileProducer::HelpedProducer());
}

// Undoes the registration in exactly the reverse order, helpers first. A producer added to the
// function above must be added here as well, at the mirrored place.
void dxUnregisterContainerProducers() {
  TdxPSProducerHelperFactory* H = PSProducerHelperFactory();
  H->Unregister(TdxPSWinControlAsMetafileProducer::StaticClass());
  H->Unregister(TdxPSControlAsMetafileProducer::StaticClass());
  TdxPSContainerItemProducerFactory* F = PSContainerItemProducerFactory();
  for (TClass K : {TdxPSCustomFormProducer::StaticClass(), TdxPSScrollingWinControlProducer::StaticClass(),
                   TdxPSPageControlProducer::StaticClass(), TdxPSTabSheetProducer::StaticClass(),
                   TdxPSCustomRadioGroupProducer::StaticClass(), TdxPSCustomGroupBoxProducer::StaticClass(),
                   TdxPSCustomPanelProducer::StaticClass(), TdxPSRadioButtonProducer::StaticClass(),
                   TdxPSCustomCheckBoxProducer::StaticClass(), TdxPSCustomComboBoxProducer::StaticClass(),
                   TdxPSCustomMemoProducer::StaticClass(), TdxPSCustomEditProducer::StaticClass(),
                   TdxPSCustomHotKeyProducer::StaticClass(), TdxPSContainerWinControlProducer::StaticClass(),
                   TdxPSCustomLabelProducer::StaticClass(), TdxPSShapeProducer::StaticClass(),
                   TdxPSPaintBoxProducer::StaticClass(), TdxPSBevelProducer::StaticClass(),
                   TdxPSContainerControlProducer::StaticClass()})
    F->Unregister(K);
}
