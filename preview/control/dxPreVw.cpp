/*
 * Lays out, scrolls and paints a grid of zoomable pages, and keeps its settings in the form stream
 * and the registry. Page size and orientation give the pixel size at 100 %; the zoom factor and
 * zoom mode turn that into columns, gaps and 64-bit page rectangles, which painting, hit tests and
 * scrolling then share. UpdateLayout is the centre: changes to zoom, page count or page size end
 * there, and it does nothing until the window exists, so CreateWnd calls it again. Between
 * BeginUpdate and EndUpdate repainting and the page count request are held back, while layout
 * still runs.
 */
#include "preview/control/dxPreVw.h"

#include <algorithm>
#include <limits>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "preview/control/dxPreVwMargins.h"
#include "printing/core/dxPSRes.h"

namespace {
// Page positions are kept in 64 bits because many pages at a high zoom pass the 32-bit range. This
// bound is half of that range, so small offsets added to a clamped edge (frames, shadows) still
// fit an Integer.
constexpr std::int64_t RectLimit = std::int64_t(1) << 30;

// Dots per inch of the screen along one axis. A device that answers 0 counts as 96, so page sizes
// never collapse to nothing.
Integer ScreenLogPixels(int Index) {
  HDC DC = GetDC(nullptr);
  const Integer R = GetDeviceCaps(DC, Index);
  ReleaseDC(nullptr, DC);
  return R > 0 ? R : 96;
}

// The divisor grows with the page: counted in 64 bits. A divisor past 32
// bits gives 0, as the client's extent times 100 is far smaller.
Integer Fit(Integer N, Integer A, Integer P) {
  // Solves for the zoom Z at which N pages of P pixels and their N + 1 gaps fill A. A gap is 9 * Z
  // / 100 + 4 (see FIndent), so A - 4 * (N + 1) = Z / 100 * (N * (P + 9) + 9). With A = 800, P =
  // 794 and N = 2 this is 788 * 100 / 1615, rounded to 49. If the gap term is larger than A the
  // result is negative, and the caller raises it to the minimum zoom.
  const std::int64_t D = std::int64_t(N) * (std::int64_t(P) + 9) + 9;
  if (D > std::numeric_limits<Integer>::max()) return 0;
  return MulDiv(A - 4 * (N + 1), 100, Integer(D));
}

// V * Num / Den rounded half away from zero, in 64 bits.
std::int64_t Scale(std::int64_t V, std::int64_t Num, std::int64_t Den) {
  // Den must be positive. 5 * 50 / 100 gives quotient 2 and remainder 50, and since twice 50
  // reaches 100 the result is 3; -5 gives -3 in the same way.
  const std::int64_t P = V * Num;
  std::int64_t Q = P / Den;
  const std::int64_t R = P % Den;
  if (2 * (R < 0 ? -R : R) >= Den) Q += P < 0 ? -1 : 1;
  return Q;
}

// Color may be a system colour; it is resolved to RGB for a brush that lives for this one fill.
// Empty rectangles are skipped because the strips around a page can have no extent.
void FillWith(HDC DC, const TRect& R, TColor Color) {
  if (R.IsEmpty()) return;
  HBRUSH B = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &R, B);
  DeleteObject(B);
}

TdxRect64 SiteOf(const TdxRect64& B, Integer Indent) {
  return {B.Left - 2, B.Top - 2, B.Right + Indent - 2, B.Bottom + Indent - 2};
}
}  // namespace

// Clamps the edges one by one, so a far-off page keeps its order of edges but may lose its true
// size. Use the 64-bit bounds for arithmetic and this form for drawing calls.
TRect TdxRect64::ToRect() const {
  auto C = [](std::int64_t V) { return Integer(std::clamp(V, -RectLimit, RectLimit)); };
  return {C(Left), C(Top), C(Right), C(Bottom)};
}

// ---------------------------------------------------------------------------
// Pages

TCursor TdxPreviewPage::GetCursor() const {
  return Selected() && FPreview->ZoomedIn() ? TCustomdxPreview::CursorZoomOut() : TCustomdxPreview::CursorZoomIn();
}
// A linear search through the preview's list, repeated at each call; Selected and Zoomed go
// through it too, so avoid them in loops over many pages.
Integer TdxPreviewPage::Index() const { return FPreview->IndexOfPage(this); }
bool TdxPreviewPage::Selected() const { return Index() == FPreview->GetSelPageIndex(); }
bool TdxPreviewPage::Zoomed() const { return Selected() && FPreview->ZoomedIn(); }
// Reads the bounds that CalcPagesBounds stored last, so the answer is as fresh as the last layout
// or scroll.
bool TdxPreviewPage::PartVisible() const { return FBounds.Meets(FPreview->GetClientRect()); }
// The whole page lies in the client area; edges that coincide count as inside. A page larger than
// the window is therefore never Visible, just PartVisible.
bool TdxPreviewPage::Visible() const {
  const TRect C = FPreview->GetClientRect();
  return FBounds.Left >= C.Left && FBounds.Top >= C.Top && FBounds.Right <= C.Right && FBounds.Bottom <= C.Bottom;
}
TRect TdxPreviewPage::SiteBounds() const { return SiteOf(FBounds, FPreview->Indent()).ToRect(); }
// The frame, the shadow and the gap after the page count as part of it, so clicks there still hit
// a page. The cell is cut to the client area first, so points outside the window hit nothing.
bool TdxPreviewPage::HasPoint(TPoint P) const {
  TRect S = SiteBounds();
  const TRect C = FPreview->GetClientRect();
  S = {std::max(S.Left, C.Left), std::max(S.Top, C.Top), std::min(S.Right, C.Right), std::min(S.Bottom, C.Bottom)};
  return S.Contains(P);
}

// ---------------------------------------------------------------------------
// Construction

TCustomdxPreview::TCustomdxPreview(TComponent* AOwner) : TCustomControl(AOwner) {
  // Start-up registers them; a preview made before that (or after a new
  // screen came) registers them itself.
  RegisterCursors();
  TControlStyle S = ControlStyle();
  S.Exclude(csAcceptsControls);
  S.Exclude(csCaptureMouse);
  SetControlStyle(S);
  SetParentColor(false);
  // The timers have no owner component: the unique_ptr members alone delete them.
  FHintShowTimer = std::make_unique<TTimer>(nullptr);
  FHintShowTimer->SetInterval(500);
  FHintShowTimer->SetOnTimer(TNotifyEvent(this, &TCustomdxPreview::HintShowTimer));
  FHintHideTimer = std::make_unique<TTimer>(nullptr);
  FHintHideTimer->SetInterval(500);
  FHintHideTimer->SetOnTimer(TNotifyEvent(this, &TCustomdxPreview::HintHideTimer));
  // Nothing to show or hide yet; the mouse starts them.
  FHintShowTimer->SetEnabled(false);
  FHintHideTimer->SetEnabled(false);
  FPageBackground = std::make_unique<TdxPreviewPageBackground>(this);
  FPageBackground->OnChange = TdxBackgroundChangeEvent(this, &TCustomdxPreview::PageBackgroundChanged);
  RecreatePen();
  FMargins = std::make_unique<TdxPreviewPageMargins>(this);
  // Sizes are in tenths of a millimetre, as the 254 to the inch in PageSizeChanged shows; 2100 x
  // 2970 is A4 portrait.
  FOriginalPageSize = std::make_unique<TdxPointWrapper>(2100, 2970);
  FOriginalPageSize->OnChanging = TdxPointWrapperChangingEvent(this, &TCustomdxPreview::OriginalPageSizeChanging);
  FOriginalPageSize->OnChanged = TdxPointWrapperChangedEvent(this, &TCustomdxPreview::OriginalPageSizeChanged);
  // The first computation of the derived sizes. The margins must exist by now, because it applies
  // their values again.
  PageSizeChanged();
  // Sets the window colour directly. SetPreviewColor would be the place that marks a colour as
  // assigned, and the default has to stay unassigned so that it follows the look.
  SetColor(GetPreviewColor());
  SetBounds(GetLeft(), GetTop(), 320, 460);
}

TCustomdxPreview::~TCustomdxPreview() {
  // Set before the members go, so that a SetPageCount reached during the teardown skips selection
  // and layout.
  FDestroying = true;
  FHintWindow.reset();
  FHintWindowPageNumber.reset();
  if (FMarginPen) DeleteObject(FMarginPen);
  FPages.clear();
}

// Saving happens here, before any destructor has run, while the properties are still whole.
// FDestroying then keeps a second call from saving again.
void TCustomdxPreview::BeforeDestruction() {
  if (!FDestroying && !ComponentState().Contains(csDesigning) && FOptionsBehavior.Contains(pobStoreInRegistry) &&
      !FRegistryPath.empty())
    SaveToRegistry(FRegistryPath);
  FDestroying = true;
  TCustomControl::BeforeDestruction();
}

// Loading counts as a lock as well: half-read properties cause no repaints, and Loaded asks for
// the page count afterwards.
bool TCustomdxPreview::IsUpdateLocked() const {
  return FUpdateCount > 0 || ComponentState().Contains(csLoading);
}

// An unmatched call is ignored. With nested locks the outermost EndUpdate does the work, and the
// counter must drop first because DoCalcPageCount does nothing while it is above zero.
void TCustomdxPreview::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (!IsUpdateLocked()) {
    DoCalcPageCount();
    Invalidate();
  }
}

// The registry is read last, so the user's saved settings win over the values streamed with the
// form.
void TCustomdxPreview::Loaded() {
  TCustomControl::Loaded();
  DoCalcPageCount();
  if (!ComponentState().Contains(csDesigning) && FOptionsBehavior.Contains(pobStoreInRegistry) &&
      !FRegistryPath.empty())
    LoadFromRegistry(FRegistryPath);
}

// ---------------------------------------------------------------------------
// Streaming

void TdxPreview::Published(TPublished<TdxPreview>& P) {
  using T = TdxPreview;
  // Default names the value the stream leaves out; it sets nothing. Properties whose fallback is
  // computed at run time, such as Color and NoPagesText, decide through a Stored function instead.
  P.Property("Align", &T::GetAlign, &T::SetAlign).Default(alNone);
  P.Property("Anchors", &T::GetAnchors, &T::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("BorderStyle", &T::GetBorderStyle, &T::SetBorderStyle).Default(bsSingle);
  P.Property("Color", &T::GetPreviewColor, &T::SetPreviewColor).Stored(&T::IsColorStored);
  P.Property("Constraints", &T::GetConstraints, &T::SetConstraints);
  P.Property("Ctl3D", &T::GetCtl3D, &T::SetCtl3D).Stored(&T::IsCtl3DStored);
  P.Property("DragMode", &T::GetDragMode, &T::SetDragMode).Default(dmManual);
  P.Property("Enabled", &T::GetEnabled, &T::SetEnabled).Default(true);
  P.Property("LookAndFeel", &T::GetLookAndFeel, &T::SetLookAndFeel).Default(plfStandard);
  P.Property("MarginColor", &T::GetMarginColor, &T::SetMarginColor).Default(clWindowText);
  P.Property("Margins", &T::GetMargins, &T::SetMargins);
  P.Property("MaxZoomFactor", &T::GetMaxZoomFactor, &T::SetMaxZoomFactor).Default(500);
  P.Property("MeasurementUnits", &T::GetMeasurementUnits, &T::SetMeasurementUnits).Default(pmuDefault);
  P.Property("MinFooterSize", &T::GetMinFooterSize, &T::SetMinFooterSize).Default(127);
  P.Property("MinHeaderSize", &T::GetMinHeaderSize, &T::SetMinHeaderSize).Default(127);
  // The streamed default differs from the control's 5 on purpose: a stored
  // 10 is not written and a reloaded control keeps 5.
  P.Property("MinZoomFactor", &T::GetMinZoomFactor, &T::SetMinZoomFactor).Default(10);
  P.Property("NoPagesText", &T::GetNoPagesText, &T::SetNoPagesText).Stored(&T::IsNoPagesTextStored);
  P.Property("OptionsBehavior", &T::GetOptionsBehavior, &T::SetOptionsBehavior)
      .Default(TdxPreviewOptionsBehavior{pobAllowDragMargins, pobKeyNavigation, pobThumbTracking, pobAutoSwapMargins});
  P.Property("OptionsHint", &T::GetOptionsHint, &T::SetOptionsHint)
      .Default(TdxPreviewOptionsHint{pohShowForMargins, pohShowOnDrag, pohShowOnScroll});
  P.Property("OptionsStore", &T::GetOptionsStore, &T::SetOptionsStore).Default(TdxPreviewOptionsStore{posZoom});
  P.Property("OptionsView", &T::GetOptionsView, &T::SetOptionsView)
      .Default(TdxPreviewOptionsView{povAutoHideScrollBars, povDefaultDrawPageBackground, povMargins,
                                     povPageSelection});
  P.Property("OptionsZoom", &T::GetOptionsZoom, &T::SetOptionsZoom).Default(TdxPreviewOptionsZoom{pozZoomOnClick});
  P.Property("Orientation", &T::GetOrientation, &T::SetOrientation).Default(ppoPortrait);
  P.Property("OriginalPageSize", &T::GetOriginalPageSize, &T::SetOriginalPageSize);
  P.Property("PageBackground", &T::GetPageBackground, &T::SetPageBackground);
  P.Property("PageXCount", &T::GetPageXCount, &T::SetPageXCount).Default(1);
  P.Property("PageYCount", &T::GetPageYCount, &T::SetPageYCount).Default(1);
  P.Property("ParentBackground", &T::GetParentBackground, &T::SetParentBackground);
  P.Property("ParentColor", &T::GetParentColor, &T::SetParentColor).Default(false);
  P.Property("ParentCtl3D", &T::GetParentCtl3D, &T::SetParentCtl3D).Default(true);
  P.Property("ParentShowHint", &T::GetParentShowHint, &T::SetParentShowHint).Default(true);
  SX_PUBLISH_POPUP_HINT(T);
  P.Property("ScrollBars", &T::GetScrollBars, &T::SetScrollBars).Default(ssBoth);
  P.Property("TabOrder", &T::GetTabOrder, &T::SetTabOrder).Default(-1);
  P.Property("TabStop", &T::GetTabStop, &T::SetTabStop).Default(false);
  P.Property("Visible", &T::GetVisible, &T::SetVisible).Default(true);
  P.Property("ZoomFactor", &T::GetZoomFactor, &T::SetZoomFactor).Default(100);
  P.Property("ZoomMode", &T::GetZoomMode, &T::SetZoomMode).Default(pzmNone);
  P.Property("ZoomStep", &T::GetZoomStep, &T::SetZoomStep).Default(10);
  P.Property("OnAfterDragMargin", &T::OnAfterDragMargin, &T::OnAfterDragMargin);
  P.Property("OnBeforeDragMargin", &T::OnBeforeDragMargin, &T::OnBeforeDragMargin);
  P.Property("OnCalcPageCount", &T::OnCalcPageCount, &T::SetOnCalcPageCount);
  P.Property("OnCanShowMarginHint", &T::OnCanShowMarginHint, &T::OnCanShowMarginHint);
  P.Property("OnClick", &T::OnClick, &T::OnClick);
  P.Property("OnDblClick", &T::OnDblClick, &T::OnDblClick);
  P.Property("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop);
  P.Property("OnDragMargin", &T::OnDragMargin, &T::OnDragMargin);
  P.Property("OnDragOver", &T::OnDragOver, &T::OnDragOver);
  P.Property("OnDrawPageBackground", &T::OnDrawPageBackground, &T::OnDrawPageBackground);
  P.Property("OnDrawPageContent", &T::OnDrawPageContent, &T::OnDrawPageContent);
  P.Property("OnEndDrag", &T::OnEndDrag, &T::OnEndDrag);
  P.Property("OnGetPageNumberHint", &T::OnGetPageNumberHint, &T::OnGetPageNumberHint);
  P.Property("OnMarginChanged", &T::OnMarginChanged, &T::OnMarginChanged);
  P.Property("OnResize", &T::OnResize, &T::OnResize);
  P.Property("OnSelectedPageChanged", &T::OnSelectedPageChanged, &T::OnSelectedPageChanged);
  P.Property("OnSelectedPageChanging", &T::OnSelectedPageChanging, &T::OnSelectedPageChanging);
  P.Property("OnSelectingPage", &T::OnSelectingPage, &T::OnSelectingPage);
  P.Property("OnStartDrag", &T::OnStartDrag, &T::OnStartDrag);
  P.Property("OnZoomFactorChanged", &T::OnZoomFactorChanged, &T::OnZoomFactorChanged);
  P.Property("OnZoomModeChanged", &T::OnZoomModeChanged, &T::OnZoomModeChanged);
  SX_PUBLISH_KEY_EVENTS(T);
  SX_PUBLISH_MOUSE_EVENTS(T);
}

// An assigned colour that equals the derived border colour is not written, so after loading it
// counts as unassigned and follows the look again.
bool TCustomdxPreview::IsColorStored() const { return FIsColorAssigned && FAssignedColor != GetPageBorderColor(); }

bool TCustomdxPreview::IsNoPagesTextStored() const {
  return FIsNoPagesTextAssigned && FNoPagesText != GetDefaultNoPagesText();
}

void TCustomdxPreview::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // An assigned empty text is not written as a string: this says it was.
  Filer->DefineProperty(
      "IsNoPagesTextAssigned",
      [this](TReader* R) {
        // Reached after an empty text was saved. Without the flag, the loaded control could not
        // tell an empty text from no text and would show the default message.
        if (R->ReadBoolean()) {
          FIsNoPagesTextAssigned = true;
          FNoPagesText = "";
        }
      },
      [](TWriter* W) { W->WriteBoolean(true); }, FIsNoPagesTextAssigned && FNoPagesText.empty());
}

// The control keeps its own margins object and takes over the values. Null and the object itself
// are ignored; the two setters below follow the same rule.
void TCustomdxPreview::SetMargins(TdxPreviewPageMargins* Value) {
  if (Value && Value != FMargins.get()) FMargins->Assign(Value);
}

void TCustomdxPreview::SetOriginalPageSize(TdxPointWrapper* Value) {
  if (Value && Value != FOriginalPageSize.get()) FOriginalPageSize->SetPoint(Value->GetPoint());
}

void TCustomdxPreview::SetPageBackground(TdxBackground* Value) {
  if (Value && Value != FPageBackground.get()) FPageBackground->Assign(Value);
}

// Repeated calls are harmless to the class registry, since a name already present is left alone.
void dxPreVwInitialize() {
  TCustomdxPreview::RegisterCursors();
  if (!GetClass("TdxPreview")) RegisterClass(TdxPreview::StaticClass());
}

// Unregisters the name only while it still stands for this class, so another class registered
// under it stays.
void dxPreVwFinalize() {
  if (GetClass("TdxPreview") == TdxPreview::StaticClass()) UnRegisterClass(TdxPreview::StaticClass());
}

void TdxPreviewPageBackground::Paint(TCanvas* ACanvas, const TRect& R) {
  // The picture drawn straight at the page's zoom: a stretched copy of it
  // at 500 % would cost far more memory than the visible part it shows.
  const Integer Zoom = FPreview ? FPreview->GetZoomFactor() : 100;
  // A centred picture is the one case that needs its own scaling here. Other modes, and a zoom of
  // 100, take the inherited path.
  if (GetMode() == bmPicture && GetPictureMode() == ppmCenter && Zoom != 100)
    PaintEx(ACanvas, R, Zoom, 100);
  else
    TdxBackground::Paint(ACanvas, R);
}

// The control never works out the number of pages itself; it asks the handler, and stays silent
// while updates are locked.
void TCustomdxPreview::DoCalcPageCount() {
  if (FUpdateCount == 0 && OnCalcPageCount) OnCalcPageCount(this);
}

// A new handler is called at once so the pages match it. While the form is being read the call is
// left to Loaded, when the other properties have their values.
void TCustomdxPreview::SetOnCalcPageCount(TNotifyEvent Value) {
  OnCalcPageCount = Value;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  DoCalcPageCount();
  if (HandleAllocated()) Invalidate();
}

// ---------------------------------------------------------------------------
// Pages

TdxPreviewPage* TCustomdxPreview::AddPage() {
  // The list owns the page. The returned pointer stays valid as the list grows, because the vector
  // moves the unique_ptr and not the page, and ends when SetPageCount shrinks past it. Neither
  // selection nor layout is touched here; SetPageCount does both.
  FPages.push_back(std::make_unique<TdxPreviewPage>(this));
  return FPages.back().get();
}

// Negative counts become 0. Shrinking destroys pages from the end, growing appends, and the
// selection is checked before the layout because UpdateLayout tries to keep the selected page in
// view.
void TCustomdxPreview::SetPageCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (Value == PageCount()) return;
  if (Value < PageCount())
    FPages.resize(size_t(Value));
  else
    while (PageCount() < Value) AddPage();
  if (FDestroying) return;
  ValidateSelection();
  UpdateLayout();
}

// Finds the nearest page that may be selected, first from the current index downwards, then from
// the start upwards, and -1 if none is allowed. With page 7 selected and the count cut to 5,
// indexes 7 to 5 are passed over without asking and page 4 is asked first.
void TCustomdxPreview::ValidateSelection() {
  Integer Sel = -1;
  for (Integer I = FSelPageIndex; I >= 0; --I)
    if (I < PageCount() && DoSelectingPage(I)) {
      Sel = I;
      break;
    }
  if (Sel < 0)
    for (Integer I = 0; I < PageCount(); ++I)
      if (DoSelectingPage(I)) {
        Sel = I;
        break;
      }
  // A selection past the new end is out of the list already: the setter
  // must see it change even when the same index comes back.
  if (FSelPageIndex >= PageCount()) FSelPageIndex = -1;
  SetSelPageIndex(Sel);
}

Integer TCustomdxPreview::IndexOfPage(const TdxPreviewPage* Page) const {
  for (size_t I = 0; I < FPages.size(); ++I)
    if (FPages[I].get() == Page) return Integer(I);
  return -1;
}

Integer TCustomdxPreview::PageIndexFromPoint(TPoint P) const {
  for (Integer I = 0; I < PageCount(); ++I)
    if (Pages(I)->HasPoint(P)) return I;
  return -1;
}

// Gives the first unbroken run of partly visible pages in index order. Without pages both ends are
// -1. With pages but none in view the range is empty instead: 5 pages give 5..4, so a loop from
// first to last does not run.
void TCustomdxPreview::GetPartVisiblePageRanges(Integer& AFirst, Integer& ALast) const {
  AFirst = ALast = -1;
  if (PageCount() == 0) return;
  AFirst = PageCount();
  for (Integer I = 0; I < PageCount(); ++I)
    if (Pages(I)->PartVisible()) {
      AFirst = I;
      break;
    }
  ALast = AFirst == PageCount() ? PageCount() - 1 : AFirst;
  if (AFirst == PageCount()) return;
  while (ALast + 1 < PageCount() && Pages(ALast + 1)->PartVisible()) ++ALast;
}

// The same run for fully visible pages, except that "none" is -1 for both ends. UpdateLayout
// depends on that: MakeVisible ignores a negative index.
void TCustomdxPreview::GetVisiblePageRanges(Integer& AFirst, Integer& ALast) const {
  AFirst = ALast = -1;
  for (Integer I = 0; I < PageCount(); ++I)
    if (Pages(I)->Visible()) {
      AFirst = ALast = I;
      break;
    }
  if (AFirst < 0) return;
  while (ALast + 1 < PageCount() && Pages(ALast + 1)->Visible()) ++ALast;
}

// Safe to call with the "no selection" index -1 or before the window exists; both return without
// effect. The background is not erased, since Paint fills the whole clip itself.
void TCustomdxPreview::InvalidatePage(Integer Index) {
  if (!HandleAllocated() || Index < 0 || Index >= PageCount() || !Pages(Index)->PartVisible()) return;
  const TRect R = Pages(Index)->Bounds();
  InvalidateRect(Handle(), &R, FALSE);
}

void TCustomdxPreview::InvalidatePages() {
  for (Integer I = 0; I < PageCount(); ++I) InvalidatePage(I);
}

namespace {
// The intersection of two rectangles. If they do not meet, the edges come out equal or crossed,
// which means empty.
TRect ClipTo(TRect R, const TRect& C) {
  return {std::max(R.Left, C.Left), std::max(R.Top, C.Top), std::min(R.Right, C.Right), std::min(R.Bottom, C.Bottom)};
}
}  // namespace

// Repaints the area inside the four margins of the pages in view. The margins' pixel values are
// offsets from the page's edges, so right and bottom are subtracted.
void TCustomdxPreview::InvalidatePagesContent() {
  if (!HandleAllocated()) return;
  auto* M = FMargins.get();
  for (Integer I = 0; I < PageCount(); ++I) {
    if (!Pages(I)->PartVisible()) continue;
    const TRect P = Pages(I)->Bounds();
    const TRect R{P.Left + M->Left()->PixelValue(), P.Top + M->Top()->PixelValue(),
                  P.Right - M->Right()->PixelValue(), P.Bottom - M->Bottom()->PixelValue()};
    InvalidateRect(Handle(), &R, FALSE);
  }
}

// The header band runs from the header margin down to the top margin, both measured from the
// page's top edge. It is cut to the client area.
void TCustomdxPreview::InvalidatePagesHeader() {
  if (!HandleAllocated()) return;
  auto* M = FMargins.get();
  for (Integer I = 0; I < PageCount(); ++I) {
    if (!Pages(I)->PartVisible()) continue;
    const TRect P = Pages(I)->Bounds();
    const TRect R = ClipTo({P.Left + M->Left()->PixelValue(), P.Top + M->Header()->PixelValue(),
                            P.Right - M->Right()->PixelValue(), P.Top + M->Top()->PixelValue()},
                           GetClientRect());
    InvalidateRect(Handle(), &R, FALSE);
  }
}

// Mirrors the header: both margins are measured upwards from the page's bottom edge, so the larger
// bottom margin gives the upper side of the band.
void TCustomdxPreview::InvalidatePagesFooter() {
  if (!HandleAllocated()) return;
  auto* M = FMargins.get();
  for (Integer I = 0; I < PageCount(); ++I) {
    if (!Pages(I)->PartVisible()) continue;
    const TRect P = Pages(I)->Bounds();
    const TRect R = ClipTo({P.Left + M->Left()->PixelValue(), P.Bottom - M->Bottom()->PixelValue(),
                            P.Right - M->Right()->PixelValue(), P.Bottom - M->Footer()->PixelValue()},
                           GetClientRect());
    InvalidateRect(Handle(), &R, FALSE);
  }
}

// ---------------------------------------------------------------------------
// Page size, orientation, useful size

void TCustomdxPreview::PageSizeChanged() {
  // Everything derived starts again from the unturned original size, so turning the page twice
  // cannot add up errors. At 96 dots per inch, A4 becomes 2100 * 96 / 254 = 794 by 1123 pixels at
  // 100 %.
  FPageSize = FOriginalPageSize->GetPoint();
  if (FOrientation == ppoLandscape) std::swap(FPageSize.X, FPageSize.Y);
  FPageSize100 = {MulDiv(FPageSize.X, ScreenLogPixels(LOGPIXELSX), 254),
                  MulDiv(FPageSize.Y, ScreenLogPixels(LOGPIXELSY), 254)};
  if (FMargins)
    for (Integer I = 0; I < FMargins->Count(); ++I) {
      // Re-applying the value clamps it to the new page.
      TdxPreviewPageMargin* M = FMargins->Items(I);
      M->SetValue(M->GetValue());
    }
  UpdateLayout();
}

// Runs before a new size is stored and corrects it in place; element 0 is the width and 1 the
// height. The upper limit is applied last, so it wins if the two bounds conflict.
void TCustomdxPreview::OriginalPageSizeChanging(TObject*, TdxPointCoords, Integer (&AValues)[2]) {
  AValues[0] = std::min(std::max(AValues[0], FMinUsefulSize.X), MaxPageLength);
  AValues[1] = std::min(std::max(AValues[1], FMinUsefulSize.Y), MaxPageLength);
}

void TCustomdxPreview::OriginalPageSizeChanged(TObject*, TdxPointCoords) { PageSizeChanged(); }

void TCustomdxPreview::SetOrientation(TdxPreviewPaperOrientation Value) {
  if (Value == FOrientation) return;
  BeginUpdate();
  try {
    // Margins read from a stream already stand for the stored orientation:
    // turning them again would misplace every one of them.
    const bool Reading = ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
    // The margins turn with the paper, and the four old values are read first because each
    // assignment overwrites one that is still needed. Left 10, top 20, right 30, bottom 40 become
    // 40, 10, 20, 30 in landscape; the portrait branch is the exact inverse and gives 10, 20, 30,
    // 40 back.
    if (FOptionsBehavior.Contains(pobAutoSwapMargins) && !Reading) {
      auto* M = FMargins.get();
      const Integer L = M->Left()->GetValue(), T = M->Top()->GetValue(), R = M->Right()->GetValue(),
                    B = M->Bottom()->GetValue();
      if (Value == ppoLandscape) {
        M->Left()->SetValue(B);
        M->Top()->SetValue(L);
        M->Right()->SetValue(T);
        M->Bottom()->SetValue(R);
      } else {
        M->Bottom()->SetValue(L);
        M->Right()->SetValue(B);
        M->Top()->SetValue(R);
        M->Left()->SetValue(T);
      }
    }
    FOrientation = Value;
    PageSizeChanged();
  } catch (...) {
    // The lock must be released on failure too, or the control would never repaint again.
    EndUpdate();
    throw;
  }
  EndUpdate();
  // EndUpdate may have called the page count handler, so the layout is brought up to date once
  // more after it.
  UpdateLayout();
}

// The limit is what the current margins leave of the turned page. For a page 2100 wide with side
// margins of 200 the width cannot exceed 1700.
void TCustomdxPreview::SetMinUsefulSize(TPoint Value) {
  auto* M = FMargins.get();
  const Integer MaxW = FPageSize.X - M->Left()->GetValue() - M->Right()->GetValue();
  const Integer MaxH = FPageSize.Y - M->Top()->GetValue() - M->Bottom()->GetValue();
  // A negative upper bound wins over the zero floor.
  FMinUsefulSize = {std::min(std::max(Value.X, 0), MaxW), std::min(std::max(Value.Y, 0), MaxH)};
}

void TCustomdxPreview::SetMinFooterSize(Integer Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinFooterSize) return;
  auto* M = FMargins.get();
  // The largest footer that still leaves room for the useful height, the minimum header and the
  // header and footer margins on the current page.
  Value = std::min(Value, FPageSize.Y - FMinUsefulSize.Y - FMinHeaderSize - M->Footer()->GetValue() -
                              M->Header()->GetValue());
  FMinFooterSize = Value;
  // The footer band lies between the footer margin and the bottom margin, so the bottom margin
  // moves out when the band would be too thin. A footer margin of 100 and a minimum of 127 need a
  // bottom margin of at least 227; a larger one is kept.
  M->Bottom()->SetValue(std::max(M->Bottom()->GetValue(), Value + M->Footer()->GetValue()));
}

void TCustomdxPreview::SetMinHeaderSize(Integer Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinHeaderSize) return;
  auto* M = FMargins.get();
  Value = std::min(Value, FPageSize.Y - FMinUsefulSize.Y - FMinFooterSize - M->Footer()->GetValue() -
                              M->Header()->GetValue());
  FMinHeaderSize = Value;
  // As for the footer: the top margin grows until the band under the header margin has the minimum
  // height, and never shrinks here.
  M->Top()->SetValue(std::max(M->Top()->GetValue(), Value + M->Header()->GetValue()));
}

TdxPreviewMeasurementUnits TCustomdxPreview::ActualMeasurementUnits() const {
  if (FMeasurementUnits != pmuDefault) return FMeasurementUnits;
  char Buf[4] = {};
  // LOCALE_IMEASURE is "0" for metric and "1" for US measures. If the call fails the buffer stays
  // zeroed and the answer is inches.
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, Buf, sizeof Buf);
  return Buf[0] == '0' ? pmuMillimeters : pmuInches;
}

// Value is in tenths of a millimetre. The length 254 reads as 1 inch, 2.54 centimetres, 72 points,
// 6 picas or 25.4 millimetres. The format shows one optional decimal; units that append "#" show
// up to two.
AnsiString TCustomdxPreview::MarginValueToString(Integer Value) const {
  const TdxPreviewMeasurementUnits U = ActualMeasurementUnits();
  double V = 0;
  AnsiString Name;
  AnsiString Fmt = "########0.#";
  switch (U) {
    case pmuInches:
      V = Value / 254.0;
      // The inch mark has no entry of its own in the string table.
      Name = "\"";
      Fmt += "#";
      break;
    case pmuCentimeters:
      V = Value / 100.0;
      Name = dxPSLoadStr(64236);
      Fmt += "#";
      break;
    case pmuPoints:
      V = Value * 72.0 / 254.0;
      Name = dxPSLoadStr(64237);
      break;
    case pmuPicas:
      V = Value * 6.0 / 254.0;
      Name = dxPSLoadStr(64238);
      Fmt += "#";
      break;
    default:
      V = Value / 10.0;
      Name = dxPSLoadStr(64235);
      break;
  }
  return FormatFloat(Fmt, V) + " " + Name;
}

// Uses the original size, so the text does not change when the page is turned to landscape.
AnsiString TCustomdxPreview::GetPageSizeString() const {
  const TPoint S = FOriginalPageSize->GetPoint();
  return MarginValueToString(S.X) + " x " + MarginValueToString(S.Y);
}

// Without a selected page there is no margin to hit, as the lines are drawn on that page alone.
// Where lines overlap the last one in the list wins, which is also the one Paint draws on top.
TdxPreviewPageMargin* TCustomdxPreview::MarginFromPoint(TPoint P) const {
  if (FSelPageIndex < 0) return nullptr;
  TdxPreviewPageMargin* Result = nullptr;
  for (Integer I = 0; I < FMargins->Count(); ++I)
    if (FMargins->Items(I)->HasPoint(P)) Result = FMargins->Items(I);
  return Result;
}

// ---------------------------------------------------------------------------
// Zoom and layout

std::int64_t TCustomdxPreview::ZoomedPageWidth() const { return Scale(FPageSize100.X, FZoomFactor, 100); }
std::int64_t TCustomdxPreview::ZoomedPageHeight() const { return Scale(FPageSize100.Y, FZoomFactor, 100); }

void TCustomdxPreview::ZoomIn() {
  // The sum is formed in 64 bits, so a very large step cannot overflow before the limit is
  // applied. Going through SetZoomFactor also ends a fitting zoom mode.
  SetZoomFactor(Integer(std::min<std::int64_t>(std::int64_t(FZoomFactor) + FZoomStep, FMaxZoomFactor)));
}

void TCustomdxPreview::ZoomOut() {
  SetZoomFactor(Integer(std::max<std::int64_t>(std::int64_t(FZoomFactor) - FZoomStep, FMinZoomFactor)));
}

// Without a fitting mode this is the number of whole pages plus gaps that fit: at 50 % a page of
// 794 is 397 wide with gaps of 8, so 1700 pixels hold (1700 - 8) / 405 = 4. For pzmPages the
// client is converted to 100 % units instead, where a gap is 13. The result is at least 1 even
// without pages, so RowCount can divide by it.
Integer TCustomdxPreview::ColumnCount() const {
  Integer N = 1;
  const Integer CW = ClientWidth();
  switch (FZoomMode) {
    case pzmPageWidth: N = 1; break;
    case pzmNone: N = Integer((CW - FIndent) / (ZoomedPageWidth() + FIndent)); break;
    case pzmPages: N = (MulDiv(CW, 100, FZoomFactor) - 13) / (FPageSize100.X + 13); break;
  }
  N = std::max(std::min(N, PageCount()), 1);
  if (FZoomMode == pzmPages) N = std::min(N, FPageXCount);
  return N;
}

// Rounds up, so a last row that is not full still counts: 7 pages in 3 columns make 3 rows. No
// pages make 0 rows.
Integer TCustomdxPreview::RowCount() const {
  const Integer C = ColumnCount();
  return (PageCount() + C - 1) / C;
}

// How many rows the window has room for, not how many exist; it can exceed RowCount.
Integer TCustomdxPreview::VisibleRowCount() const {
  if (FZoomMode == pzmPageWidth) return 1;
  Integer N = (MulDiv(ClientHeight(), 100, FZoomFactor) - 13) / (FPageSize100.Y + 13);
  N = std::max(N, 1);
  if (FZoomMode == pzmPages) N = std::min(N, FPageYCount);
  return N;
}

// One gap before each column and one after the last. Returning the client width for an empty
// preview or page-width mode makes the horizontal scroll range zero.
std::int64_t TCustomdxPreview::TotalWidth() const {
  if (PageCount() == 0 || FZoomMode == pzmPageWidth) return ClientWidth();
  return (ZoomedPageWidth() + FIndent) * ColumnCount() + FIndent;
}

std::int64_t TCustomdxPreview::TotalHeight() const {
  return (ZoomedPageHeight() + FIndent) * RowCount() + FIndent;
}

// The fitted zoom is rounded, so in pzmPages the gap after the last page may stick out a little.
// Leaving it out keeps that from counting as something to scroll; UpdateScrollBars subtracts the
// same gap and the two must agree.
bool TCustomdxPreview::CanScrollHorz() const {
  if (FZoomMode == pzmPageWidth) return false;
  return ClientWidth() < TotalWidth() - (FZoomMode == pzmPages ? FIndent : 0);
}

bool TCustomdxPreview::CanScrollVert() const {
  return ClientHeight() < TotalHeight() - (FZoomMode == pzmPages ? FIndent : 0);
}

void TCustomdxPreview::CalcPagesBounds(std::int64_t ATopPos, std::int64_t ATotalWidth, std::int64_t ATotalHeight) {
  const std::int64_t W = ZoomedPageWidth(), H = ZoomedPageHeight();
  const std::int64_t CW = ClientWidth(), CH = ClientHeight();
  const bool NonCenter = FOptionsBehavior.Contains(pobNonCenterizePages);
  // The totals already hold a gap on both sides, hence the 2 * FIndent when centring. A client of
  // 1000 with one page of 794 has a total of 820, so the page starts at (1000 + 26 - 820) / 2 =
  // 103 and leaves 103 on the right. The totals are parameters because Paint passes larger ones.
  const std::int64_t LeftOffset = CW < ATotalWidth || NonCenter ? FIndent : (CW + 2 * FIndent - ATotalWidth) / 2;
  const std::int64_t TopOffset = CH < ATotalHeight || NonCenter ? FIndent : (CH + 2 * FIndent - ATotalHeight) / 2;
  const Integer Cols = ColumnCount();
  for (Integer I = 0; I < PageCount(); ++I) {
    // Pages fill the rows from left to right. The scroll positions are subtracted here, so the
    // stored bounds are client coordinates and go stale whenever a position changes.
    const std::int64_t C = I % Cols, R = I / Cols;
    TdxRect64 B;
    B.Left = LeftOffset + C * (W + FIndent) - FLeftPos;
    B.Top = TopOffset + R * (H + FIndent) - ATopPos;
    B.Right = B.Left + W;
    B.Bottom = B.Top + H;
    FPages[size_t(I)]->SetBounds64(B);
  }
}

void TCustomdxPreview::UpdateLayout() {
  if (!HandleAllocated()) return;
  Integer Anchor = -1, Dummy = -1;
  // Taken from the bounds of the old layout, before anything moves: the first wholly visible page,
  // and the selected page if some of it shows. They are scrolled back into view under the new
  // layout.
  GetVisiblePageRanges(Anchor, Dummy);
  const Integer Keep = FSelPageIndex >= 0 && FSelPageIndex < PageCount() && Pages(FSelPageIndex)->PartVisible()
                           ? FSelPageIndex
                           : Anchor;
  // Runs on success and on failure. The positions are set to themselves because the setters clamp
  // them to the new document size. The selected page is made visible last, so it wins when it and
  // the anchor do not both fit.
  auto Finally = [&] {
    FInLayout = false;
    UpdateScrollBars();
    SetLeftPos(FLeftPos);
    SetTopPos(FTopPos);
    CalcPagesBounds(FTopPos, TotalWidth(), TotalHeight());
    MakeVisible(Anchor);
    if (Keep != Anchor) MakeVisible(Keep);
    if (!IsUpdateLocked()) Invalidate();
  };
  // Tells SetZoomFactor that the new factor comes from the mode itself; otherwise it would switch
  // the mode to pzmNone.
  FInLayout = true;
  try {
    switch (FZoomMode) {
      case pzmNone: break;
      // The page and a gap of 13 on either side, at 100 %, have to fill the client width: 820
      // pixels and a page of 794 give exactly 100.
      case pzmPageWidth: SetZoomFactor(MulDiv(ClientWidth(), 100, FPageSize100.X + 26)); break;
      case pzmPages: {
        // More than a quarter of the extent in pages leaves no room at all
        // (each gap takes at least 4 pixels): counts from a stored file or
        // the registry may be huge, and are not tried one by one.
        Integer ZX = FMinZoomFactor, ZY = FMinZoomFactor;
        // Starts with the wanted number of columns and drops one at a time until the pages are no
        // smaller than the minimum zoom. If even one column is too small, the minimum is used and
        // the page has to be scrolled.
        for (Integer N = std::min(FPageXCount, std::max(ClientWidth() / 4, 1)); N >= 1; --N) {
          ZX = Fit(N, ClientWidth(), FPageSize100.X);
          if (ZX >= FMinZoomFactor) break;
        }
        ZX = std::max(ZX, FMinZoomFactor);
        for (Integer N = std::min(FPageYCount, std::max(ClientHeight() / 4, 1)); N >= 1; --N) {
          ZY = Fit(N, ClientHeight(), FPageSize100.Y);
          if (ZY >= FMinZoomFactor) break;
        }
        ZY = std::max(ZY, FMinZoomFactor);
        // The smaller factor is the one at which the pages fit both across and down.
        SetZoomFactor(std::min(ZX, ZY));
        break;
      }
    }
  } catch (...) {
    Finally();
    throw;
  }
  Finally();
}

// The value is clamped first, and an unchanged factor returns before the mode is touched, so
// setting the factor already shown does not end a fitting mode.
void TCustomdxPreview::SetZoomFactor(Integer Value) {
  Value = std::clamp(Value, FMinZoomFactor, FMaxZoomFactor);
  if (Value == FZoomFactor) return;
  FZoomFactor = Value;
  if (!FInLayout) FZoomMode = pzmNone;
  if (!FZoomToggling) FZoomed = FZoomFactor >= 100;
  // The gap grows with the zoom and has to be renewed before the layout that uses it: 8 at 50 %,
  // 13 at 100 %, 49 at 500 %.
  FIndent = FZoomFactor * 9 / 100 + 4;
  if (FZoomMode == pzmNone) {
    // The pixels on screen belong to the old zoom, so shifting them with ScrollWindowEx would be
    // useless. UpdateLayout repaints the window afterwards.
    FScrollSuppressed = true;
    try {
      UpdateLayout();
    } catch (...) {
      FScrollSuppressed = false;
      throw;
    }
    FScrollSuppressed = false;
  } else if (!IsUpdateLocked())
    Invalidate();
  if (OnZoomFactorChanged) OnZoomFactorChanged(this);
}

void TCustomdxPreview::SetZoomMode(TdxPreviewZoomMode Value) {
  if (Value == FZoomMode) return;
  FZoomMode = Value;
  UpdateLayout();
  if (OnZoomModeChanged) OnZoomModeChanged(this);
}

// Never below 5 nor above the maximum, so the clamp in SetZoomFactor has a valid range. A factor
// that falls outside the new limit is moved onto it.
void TCustomdxPreview::SetMinZoomFactor(Integer Value) {
  Value = std::min(std::max(Value, 5), FMaxZoomFactor);
  if (Value == FMinZoomFactor) return;
  FMinZoomFactor = Value;
  if (FZoomFactor < Value) SetZoomFactor(Value);
}

void TCustomdxPreview::SetMaxZoomFactor(Integer Value) {
  Value = std::min(std::max(Value, FMinZoomFactor), MaxZoomLimit);
  if (Value == FMaxZoomFactor) return;
  FMaxZoomFactor = Value;
  if (FZoomFactor > Value) SetZoomFactor(Value);
}

void TCustomdxPreview::SetPageXCount(Integer Value) {
  if (Value < 1) Value = 1;
  if (Value == FPageXCount) return;
  FPageXCount = Value;
  SetZoomMode(pzmPages);
  // Needed when the mode was pzmPages already: SetZoomMode then returns at once and the new count
  // would have no effect.
  UpdateLayout();
}

void TCustomdxPreview::SetPageYCount(Integer Value) {
  if (Value < 1) Value = 1;
  if (Value == FPageYCount) return;
  FPageYCount = Value;
  SetZoomMode(pzmPages);
  UpdateLayout();
}

// The lock joins the repaints of the two setters into one. The layout still runs for each of them.
void TCustomdxPreview::SetPageXYCount(Integer X, Integer Y) {
  BeginUpdate();
  try {
    SetPageXCount(X);
    SetPageYCount(Y);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Works as a toggle. From the unzoomed state it saves factor and mode and goes to 100 %. From the
// zoomed state, whatever Value says, a factor other than 100 goes to 100 first, and a call at
// exactly 100 restores what was saved. FZoomToggling keeps SetZoomFactor from deciding FZoomed by
// itself meanwhile.
void TCustomdxPreview::SetZoomed(bool Value) {
  FZoomToggling = true;
  try {
    if (Value && !FZoomed) {
      FZoomed = true;
      FSavedZoomFactor = FZoomFactor;
      FSavedZoomMode = FZoomMode;
      SetZoomFactor(100);
    } else if (FZoomed) {
      if (FZoomFactor == 100) {
        FZoomed = false;
        // The mode comes first. A fitting mode computes its factor in the layout, and if that
        // equals the saved one the next call returns early and the mode survives.
        SetZoomMode(FSavedZoomMode);
        SetZoomFactor(FSavedZoomFactor);
      } else
        SetZoomFactor(100);
    }
  } catch (...) {
    FZoomToggling = false;
    throw;
  }
  FZoomToggling = false;
  if (HandleAllocated()) UpdateWindow(Handle());
}

void TCustomdxPreview::MakeVisible(Integer Index) {
  if (!HandleAllocated() || Index < 0 || Index >= PageCount()) return;
  CalcPagesBounds(FTopPos, TotalWidth(), TotalHeight());
  TdxRect64 S = SiteOf(Pages(Index)->Bounds64(), FIndent);
  std::int64_t Over = std::max<std::int64_t>(S.Right - ClientWidth(), 0);
  // Moves by the overhang on the right, but not so far that the left edge leaves the window. In a
  // client of 800 a cell at 700..1100 moves by 300 to 400..800, while one at 100..1100 moves by
  // 100 so that its start shows. A cell left of the window has a negative S.Left, which scrolls
  // back.
  SetLeftPos(FLeftPos + std::min(S.Left, Over));
  // SetLeftPos has recomputed the page bounds, so the cell is read again before the vertical step.
  S = SiteOf(Pages(Index)->Bounds64(), FIndent);
  Over = std::max<std::int64_t>(S.Bottom - ClientHeight(), 0);
  SetTopPos(FTopPos + std::min(S.Top, Over));
  CalcPagesBounds(FTopPos, TotalWidth(), TotalHeight());
}

// ---------------------------------------------------------------------------
// Scrolling

std::int64_t TCustomdxPreview::MaxLeftPos() const { return std::max<std::int64_t>(TotalWidth() - ClientWidth(), 0); }
// Zero when the document fits, which pins the position to the start.
std::int64_t TCustomdxPreview::MaxTopPos() const { return std::max<std::int64_t>(TotalHeight() - ClientHeight(), 0); }

// A positive D moves the picture to the right, as the position went down. ScrollWindowEx takes a
// 32-bit distance, so larger jumps repaint the window instead. FScrollSuppressed skips the pixel
// shift but still stores the position.
void TCustomdxPreview::SetLeftPos(std::int64_t Value) {
  Value = std::max<std::int64_t>(std::min(Value, MaxLeftPos()), 0);
  if (Value == FLeftPos) return;
  const std::int64_t D = FLeftPos - Value;
  if (HandleAllocated() && !FScrollSuppressed) {
    if (D > -RectLimit && D < RectLimit)
      ScrollWindowEx(Handle(), Integer(D), 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    else
      InvalidateRect(Handle(), nullptr, FALSE);
  }
  FLeftPos = Value;
  if (HandleAllocated()) {
    UpdateScrollBars();
    // Hit tests between paints see the pages where they are now.
    CalcPagesBounds(FTopPos, TotalWidth(), TotalHeight());
  }
}

void TCustomdxPreview::SetTopPos(std::int64_t Value) {
  Value = std::max<std::int64_t>(std::min(Value, MaxTopPos()), 0);
  if (Value == FTopPos) return;
  const std::int64_t D = FTopPos - Value;
  if (HandleAllocated() && !FScrollSuppressed) {
    if (D > -RectLimit && D < RectLimit)
      ScrollWindowEx(Handle(), 0, Integer(D), nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    else
      InvalidateRect(Handle(), nullptr, FALSE);
  }
  FTopPos = Value;
  if (HandleAllocated()) {
    UpdateScrollBars();
    CalcPagesBounds(FTopPos, TotalWidth(), TotalHeight());
  }
}

// Document pixels per scroll bar unit. Below 2^30 pixels it is 1; a document of 3 * 2^30 pixels
// gives 4, which keeps the bar's values under 2^30. Writing the bar and reading its thumb must use
// the same scale.
std::int64_t TCustomdxPreview::ScrollScale(int Bar) const {
  const std::int64_t Total = Bar == SB_HORZ ? TotalWidth() : TotalHeight();
  constexpr std::int64_t Room = std::int64_t(1) << 30;
  return Total < Room ? 1 : Total / Room + 1;
}

void TCustomdxPreview::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  const bool Horz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const bool Vert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  auto Set = [&](int Bar) {
    SCROLLINFO SI{};
    // The size of SCROLLINFO: seven fields of four bytes.
    SI.cbSize = 28;
    SI.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    if (!FOptionsView.Contains(povAutoHideScrollBars)) SI.fMask |= SIF_DISABLENOSCROLL;
    const std::int64_t K = ScrollScale(Bar);
    std::int64_t Total = Bar == SB_HORZ ? TotalWidth() : TotalHeight();
    if (FZoomMode == pzmPages) Total -= FIndent;
    SI.nMin = 0;
    // nMax is the last unit and not the count, hence Total - 1. The page size is at least 1, so
    // that scaling a small window does not make it 0.
    SI.nMax = int((Total - 1) / K);
    SI.nPage = UINT(std::max<std::int64_t>((Bar == SB_HORZ ? ClientWidth() : ClientHeight()) / K, 1));
    SI.nPos = int((Bar == SB_HORZ ? FLeftPos : FTopPos) / K);
    FlatSB_SetScrollInfo(Handle(), Bar, &SI, TRUE);
  };
  // A bar that appears takes room from the client area and may make the other one necessary. The
  // second pass sets both again with the sizes the first one left.
  const int Passes = FOptionsView.Contains(povAutoHideScrollBars) && Horz && Vert ? 2 : 1;
  for (int P = 0; P < Passes; ++P) {
    if (Horz) Set(SB_HORZ);
    if (Vert) Set(SB_VERT);
  }
}

void TCustomdxPreview::ScrollMessage(TMessage& Message, bool Vert) {
  const int Code = LOWORD(Message.WParam);
  const int Bar = Vert ? SB_VERT : SB_HORZ;
  const std::int64_t Pos = Vert ? FTopPos : FLeftPos;
  auto Move = [&](std::int64_t P) {
    if (Vert)
      SetTopPos(P);
    else
      SetLeftPos(P);
  };
  // The thumb in pixels: the bar's units times its scale, the end of the
  // bar exactly the end of the document.
  auto Thumb = [&]() -> std::int64_t {
    SCROLLINFO SI{};
    SI.cbSize = 28;
    SI.fMask = SIF_ALL;
    // The thumb is read from the bar because the message itself carries 16 bits of position.
    FlatSB_GetScrollInfo(Handle(), Bar, &SI);
    const std::int64_t K = ScrollScale(Bar);
    // With a scale above 1, whole units could stop short of the document's end by up to K - 1
    // pixels. The last thumb position is nMax - nPage + 1, and it is mapped to the exact end.
    if (K > 1 && SI.nTrackPos >= SI.nMax - int(SI.nPage) + 1) return Vert ? MaxTopPos() : MaxLeftPos();
    return std::int64_t(SI.nTrackPos) * K;
  };
  const std::int64_t Page = Vert ? ClientHeight() : ClientWidth();
  switch (Code) {
    case SB_LINEUP: Move(Pos - 30); break;
    case SB_LINEDOWN: Move(Pos + 30); break;
    case SB_PAGEUP: Move(Pos - Page); break;
    case SB_PAGEDOWN: Move(Pos + Page); break;
    case SB_THUMBPOSITION:
      // With thumb tracking on, the SB_THUMBTRACK messages have moved the document already.
      if (!FOptionsBehavior.Contains(pobThumbTracking)) {
        Move(Thumb());
        UpdateWindow(Handle());
      }
      break;
    case SB_THUMBTRACK: {
      const std::int64_t T = Thumb();
      if (Vert) {
        // Dragging the vertical thumb shows the page number, with or without tracking, so a mouse
        // hint still waiting for its timer is cancelled. SB_ENDSCROLL takes the number away.
        FHintShowTimer->SetEnabled(false);
        if (FOptionsBehavior.Contains(pobThumbTracking)) Move(T);
        ShowPageNumberHint(T);
      } else if (FOptionsBehavior.Contains(pobThumbTracking))
        Move(T);
      break;
    }
    case SB_ENDSCROLL:
      if (Vert) DestroyPageNumberHint();
      break;
    default: break;
  }
}

// Directions are 0 left, 1 up, 2 right and 3 down: odd ones are vertical, and 0 and 1 go back. The
// step is sent as a scroll message, so it takes the same path as a click on the bar's arrow.
void TCustomdxPreview::LineScroll(Integer ADirection) {
  const bool Vert = ADirection == 1 || ADirection == 3;
  const int Code = ADirection <= 1 ? SB_LINEUP : SB_LINEDOWN;
  const int Bar = Vert ? SB_VERT : SB_HORZ;
  Perform(Vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(Code, FlatSB_GetScrollPos(Handle(), Bar)), 0);
}

bool TCustomdxPreview::CanScrollInDirection(Integer ADirection) const {
  // A single page in pzmPages is fitted to the window, so sideways scrolling is refused for it.
  if (ADirection == 0 || ADirection == 2) return CanScrollHorz() && !(FZoomMode == pzmPages && PageCount() == 1);
  return CanScrollVert();
}

// ---------------------------------------------------------------------------
// Look

TColor TCustomdxPreview::GetPageBorderColor() const {
  // The ultra-flat look lightens the shadow colour by a third of the way to white: a channel of
  // 128 becomes 128 + 127 / 3 = 170.
  if (FLookAndFeel != plfUltraFlat) return clBtnShadow;
  const COLORREF C = ColorToRGB(clBtnShadow);
  auto Up = [](int V) { return V + (255 - V) / 3; };
  return TColor(RGB(Up(GetRValue(C)), Up(GetGValue(C)), Up(GetBValue(C))));
}

TColor TCustomdxPreview::GetPreviewColor() const { return FIsColorAssigned ? FAssignedColor : GetPageBorderColor(); }

// Setting the colour already in effect does not mark it as assigned, so a default colour stays
// tied to the look.
void TCustomdxPreview::SetPreviewColor(TColor Value) {
  if (Value == GetPreviewColor()) return;
  FIsColorAssigned = true;
  FAssignedColor = Value;
  SetColor(Value);
}

AnsiString TCustomdxPreview::GetDefaultNoPagesText() const { return dxPSLoadStr(64227); }
// An empty text that was assigned stays empty, and PaintNoPages then draws just the background.
AnsiString TCustomdxPreview::GetNoPagesText() const {
  return FIsNoPagesTextAssigned ? FNoPagesText : GetDefaultNoPagesText();
}
void TCustomdxPreview::SetNoPagesText(const AnsiString& Value) {
  FNoPagesText = Value;
  FIsNoPagesTextAssigned = true;
  if (PageCount() == 0) Invalidate();
}

// The default colour depends on the look and is renewed first. Border style and scroll bar mode
// are given to the window at creation, so an existing window has to be made again.
void TCustomdxPreview::SetLookAndFeel(TdxPreviewLookAndFeel Value) {
  if (Value == FLookAndFeel) return;
  FLookAndFeel = Value;
  SetColor(GetPreviewColor());
  if (HandleAllocated()) RecreateWnd();
}

void TCustomdxPreview::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomdxPreview::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  if (HandleAllocated()) RecreateWnd();
}

// The control owns the pen and frees the old one. A system colour is resolved to RGB here, so the
// pen does not follow later changes of that colour.
void TCustomdxPreview::RecreatePen() {
  if (FMarginPen) DeleteObject(FMarginPen);
  FMarginPen = CreatePen(PS_DOT, 1, ColorToRGB(FMarginColor));
}

void TCustomdxPreview::SetMarginColor(TColor Value) {
  if (Value == FMarginColor) return;
  FMarginColor = Value;
  RecreatePen();
  if (HandleAllocated()) InvalidateMarginLines();
}

void TCustomdxPreview::InvalidateMarginLines() {
  for (Integer I = 0; I < FMargins->Count(); ++I) FMargins->Items(I)->Invalidate();
}

void TCustomdxPreview::SetOptionsBehavior(TdxPreviewOptionsBehavior Value) {
  const bool DragChanged = Value.Contains(pobAllowDragMargins) != FOptionsBehavior.Contains(pobAllowDragMargins);
  FOptionsBehavior = Value;
  if (DragChanged)
    for (Integer I = 0; I < FMargins->Count(); ++I)
      FMargins->Items(I)->SetEnabled(Value.Contains(pobAllowDragMargins));
}

// The new set is stored before anything reacts to it, since recreating the window reads it. The
// margins get their visibility even without a window.
void TCustomdxPreview::SetOptionsView(TdxPreviewOptionsView Value) {
  const TdxPreviewOptionsView Old = FOptionsView;
  FOptionsView = Value;
  auto Changed = [&](TdxPreviewOptionView O) { return Old.Contains(O) != Value.Contains(O); };
  if (HandleAllocated()) {
    if (Changed(povDefaultDrawPageBackground) || Changed(povPageSelection))
      InvalidatePages();
    else if (Changed(povAutoHideScrollBars))
      RecreateWnd();
  }
  if (Changed(povMargins))
    for (Integer I = 0; I < FMargins->Count(); ++I) FMargins->Items(I)->SetVisible(Value.Contains(povMargins));
}

void TCustomdxPreview::SetSelectionFrameThickness(Integer Value) {
  Value = std::max(Value, 2);
  if (Value == FSelectionFrameThickness) return;
  FSelectionFrameThickness = Value;
  InvalidatePage(FSelPageIndex);
}

void TCustomdxPreview::PageBackgroundChanged(TObject*, TdxBackgroundParams) {
  if (!IsUpdateLocked()) InvalidatePages();
}

// ---------------------------------------------------------------------------
// Window

void TCustomdxPreview::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  // CS_OWNDC gives the window a private device context. Without the two redraw styles, resizing
  // does not invalidate the whole client area.
  Params.WindowClass.style = (Params.WindowClass.style | CS_OWNDC) & ~(CS_HREDRAW | CS_VREDRAW);
  if (FBorderStyle == bsSingle && FLookAndFeel == plfStandard) {
    if (GetCtl3D()) {
      Params.Style &= ~WS_BORDER;
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else
      Params.Style |= WS_BORDER;
  }
}

void TCustomdxPreview::CreateWindowHandle(const TCreateParams& Params) {
  TCustomControl::CreateWindowHandle(Params);
  // With CS_OWNDC this is the window's own context, which stays valid as long as the window does.
  if (FHandle) FDC = GetDC(FHandle);
}

void TCustomdxPreview::CreateWnd() {
  TCustomControl::CreateWnd();
  // The flat scroll bar calls need this first. The mode is set without redrawing, and the layout
  // follows because earlier calls returned for want of a window.
  InitializeFlatSB(Handle());
  const INT_PTR Mode = FLookAndFeel == plfStandard ? FSB_REGULAR_MODE
                       : FLookAndFeel == plfFlat   ? FSB_ENCARTA_MODE
                                                   : FSB_FLAT_MODE;
  FlatSB_SetScrollProp(Handle(), WSB_PROP_HSTYLE, Mode, FALSE);
  FlatSB_SetScrollProp(Handle(), WSB_PROP_VSTYLE, Mode, FALSE);
  UpdateLayout();
}

bool TCustomdxPreview::ParentFormActive() const {
  TCustomForm* F = GetParentForm(this);
  return F && F->HandleAllocated() && GetActiveWindow() == const_cast<TCustomForm*>(F)->Handle();
}

void TCustomdxPreview::NCPaint() {
  HDC DC = GetWindowDC(Handle());
  TRect R;
  GetWindowRect(Handle(), &R);
  // A window DC has its origin at the window's corner, so the screen rectangle is reduced to its
  // size.
  R = {0, 0, R.Width(), R.Height()};
  DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT | (FLookAndFeel == plfUltraFlat ? UINT(BF_FLAT) : 0u));
  const DWORD Style = DWORD(GetWindowLongA(Handle(), GWL_STYLE));
  // Where both bars show, the square between them belongs to neither and is filled here. The bar
  // rectangles are in screen coordinates, so the window's corner is subtracted.
  if ((Style & WS_HSCROLL) && (Style & WS_VSCROLL)) {
    SCROLLBARINFO H{}, V{};
    H.cbSize = V.cbSize = sizeof(SCROLLBARINFO);
    if (GetScrollBarInfo(Handle(), OBJID_HSCROLL, &H) && GetScrollBarInfo(Handle(), OBJID_VSCROLL, &V) &&
        !(H.rgstate[0] & STATE_SYSTEM_INVISIBLE) && !(V.rgstate[0] & STATE_SYSTEM_INVISIBLE)) {
      TRect W;
      GetWindowRect(Handle(), &W);
      const TRect Corner{V.rcScrollBar.Left - W.Left, H.rcScrollBar.Top - W.Top, V.rcScrollBar.Right - W.Left,
                         H.rcScrollBar.Bottom - W.Top};
      FillRect(DC, &Corner, GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  ReleaseDC(Handle(), DC);
}

// ---------------------------------------------------------------------------
// Painting

void TCustomdxPreview::FillBackground(HDC DC, const TRect& R) { FillWith(DC, R, GetPreviewColor()); }

void TCustomdxPreview::PaintNoPages(HDC DC) {
  const TRect C = GetClientRect();
  FillBackground(DC, C);
  AnsiString Text = GetNoPagesText();
  if (Text.empty()) return;
  Canvas()->SetFont(GetFont());
  Canvas()->GetHandle();
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(clWindow));
  TRect M = C;
  // Measures the wrapped text first, as DrawText centres several lines horizontally but not
  // vertically. In a client 460 high, text of 26 starts at 217.
  DrawTextA(DC, Text.data(), Integer(Text.size()), &M, DT_CALCRECT | DT_WORDBREAK);
  TRect R{C.Left, C.Top + (C.Height() - M.Height()) / 2, C.Right, 0};
  R.Bottom = R.Top + M.Height();
  DrawTextA(DC, Text.data(), Integer(Text.size()), &R, DT_WORDBREAK | DT_CENTER);
}

void TCustomdxPreview::Paint() {
  FPaintedPages.clear();
  HDC DC = Canvas()->GetHandle();
  if (PageCount() == 0) {
    PaintNoPages(DC);
    return;
  }
  bool Done = false;
  if (FOptionsView.Contains(povAutoHideScrollBars)) {
    // Pages keep their places when the bars come and go.
    CalcPagesBounds(FTopPos, TotalWidth() + GetSystemMetrics(SM_CXVSCROLL),
                    TotalHeight() + GetSystemMetrics(SM_CXHSCROLL));
    // If all pages fit, the bounds just computed with the bars' room added are kept; otherwise
    // they are computed again with the real totals.
    Done = ClientWidth() >= TotalWidth() && ClientHeight() >= TotalHeight();
  }
  if (!Done) CalcPagesBounds(FTopPos, TotalWidth(), TotalHeight());

  TRect Clip;
  GetClipBox(DC, &Clip);
  // Starts as the area to repaint and loses the cell of each page drawn. What is left is filled in
  // one go at the end, so no pixel of a page is first painted with the background, which would
  // flicker.
  HRGN Background = CreateRectRgnIndirect(&Clip);
  const Integer CH = ClientHeight();
  for (Integer I = 0; I < PageCount(); ++I) {
    const TdxRect64& B = Pages(I)->Bounds64();
    const TdxRect64 S64 = SiteOf(B, FIndent);
    // Rows above or below the window are dropped by their 64-bit edges, before clamping could
    // place them wrongly.
    if (S64.Bottom <= 0 || S64.Top >= CH) continue;
    const TRect S = S64.ToRect();
    if (!RectVisible(DC, &S)) continue;
    HRGN SR = CreateRectRgnIndirect(&S);
    CombineRgn(Background, Background, SR, RGN_DIFF);
    DeleteObject(SR);
    const TRect P = B.ToRect();
    if (RectVisible(DC, &P)) {
      FPaintedPages.push_back(I);
      DrawPageBackground(P, I);
    }
    // Has to fill the rest of the cell, gap included, because the cell has been taken out of the
    // background region.
    DrawPageFrame(DC, I);
  }
  HBRUSH Brush = CreateSolidBrush(ColorToRGB(GetPreviewColor()));
  FillRgn(DC, Background, Brush);
  DeleteObject(Brush);
  DeleteObject(Background);

  // A second pass, after the page surfaces and the background. The margin lines come after the
  // content of the selected page so that the content does not hide them.
  for (Integer I : FPaintedPages) {
    if (OnDrawPageContent) OnDrawPageContent(this, Canvas(), Pages(I)->Bounds(), I);
    if (I == FSelPageIndex && FOptionsView.Contains(povMargins))
      for (Integer M = 0; M < FMargins->Count(); ++M)
        if (FMargins->Items(M)->GetVisible()) FMargins->Items(M)->Draw(DC);
  }
}

void TCustomdxPreview::DrawPageBackground(const TRect& R, Integer APageIndex) {
  // A handler replaces the default drawing entirely, the white surface and the background picture
  // included.
  if (OnDrawPageBackground) {
    OnDrawPageBackground(this, Canvas(), R, APageIndex);
    return;
  }
  if (!FOptionsView.Contains(povDefaultDrawPageBackground)) return;
  HDC DC = Canvas()->GetHandle();
  FillRect(DC, &R, GetSysColorBrush(COLOR_WINDOW));
  if (!FPageBackground->IsEmpty()) FPageBackground->Paint(Canvas(), R);
}

void TCustomdxPreview::DrawPageFrame(HDC DC, Integer APageIndex) {
  TRect F = Pages(APageIndex)->Bounds();
  // The frame goes one pixel outside the page, so it does not cover the page's own edge.
  F = {F.Left - 1, F.Top - 1, F.Right + 1, F.Bottom + 1};
  const bool Highlighted = APageIndex == FSelPageIndex && FOptionsView.Contains(povPageSelection);
  HBRUSH Frame = GetSysColorBrush(Highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOWTEXT);
  FrameRect(DC, &F, Frame);
  if (Highlighted) {
    F = {F.Left - 1, F.Top - 1, F.Right + 1, F.Bottom + 1};
    FrameRect(DC, &F, Frame);
    const Integer T = FSelectionFrameThickness;
    if (T > 2) {
      F = {F.Left + 2, F.Top + 2, F.Right - 2, F.Bottom - 2};
      for (Integer I = 0; I < T - 1; ++I) {
        FrameRect(DC, &F, Frame);
        F = {F.Left + 1, F.Top + 1, F.Right - 1, F.Bottom - 1};
      }
      F = {F.Left + T, F.Top + T, F.Right - T, F.Bottom - T};
      F = {F.Left - 2 * T + 1, F.Top - 2 * T + 1, F.Right + 2 * T - 1, F.Bottom + 2 * T - 1};
    }
  }
  const TRect S = Pages(APageIndex)->SiteBounds();
  // These strips and the ones after the shadow fill what the frame leaves of the cell. Any change
  // to the frame or shadow size has to keep them together covering the cell.
  FillBackground(DC, {S.Left, S.Top, S.Right, F.Top});
  FillBackground(DC, {S.Left, F.Top, F.Left, S.Bottom});
  HBRUSH Shadow = GetSysColorBrush(COLOR_WINDOWTEXT);
  // The shadow is 2 pixels thick and shifted by 2 right and down. The two small corners this
  // leaves, at the lower left and upper right, are filled with the background below.
  const TRect Sh1{F.Left + 2, F.Bottom, F.Right + 2, F.Bottom + 2};
  const TRect Sh2{F.Right, F.Top + 2, F.Right + 2, F.Bottom};
  FillRect(DC, &Sh1, Shadow);
  FillRect(DC, &Sh2, Shadow);
  FillBackground(DC, {F.Left, F.Bottom, F.Left + 2, F.Bottom + 2});
  FillBackground(DC, {F.Right, F.Top, F.Right + 2, F.Top + 2});
  FillBackground(DC, {F.Left, F.Bottom + 2, S.Right, S.Bottom});
  FillBackground(DC, {F.Right + 2, F.Top, S.Right, F.Bottom + 2});
}

// ---------------------------------------------------------------------------
// Registry

void TCustomdxPreview::SaveToRegistry(const AnsiString& APath) {
  // Sets and enumerations are stored as their ordinals, so reordering their members would change
  // the meaning of saved values. The page counts are written in pzmPages alone, the mode that uses
  // them. A registry error ends the saving quietly.
  TRegistry R;
  try {
    if (!R.OpenKey(APath, true)) return;
    R.WriteInteger("OptionHint", Integer(FOptionsHint.Ordinal()));
    R.WriteInteger("OptionView", Integer(FOptionsView.Ordinal()));
    R.WriteInteger("OptionZoom", Integer(FOptionsZoom.Ordinal()));
    R.WriteInteger("ZoomStep", FZoomStep);
    R.WriteInteger("MarginColor", Integer(FMarginColor));
    R.WriteInteger("MeasurementUnits", Integer(FMeasurementUnits));
    R.WriteInteger("Orientation", Integer(FOrientation));
    if (FOptionsStore.Contains(posZoom)) {
      R.WriteInteger("ZoomFactor", FZoomFactor);
      R.WriteInteger("ZoomMode", Integer(FZoomMode));
      if (FZoomMode == pzmPages) {
        R.WriteInteger("PageXCount", FPageXCount);
        R.WriteInteger("PageYCount", FPageYCount);
      }
    }
  } catch (const ERegistryException&) {
  }
}

void TCustomdxPreview::LoadFromRegistry(const AnsiString& APath) {
  TRegistry R;
  try {
    if (!R.OpenKeyReadOnly(APath)) return;
    // A value that is not there leaves its property unchanged, so a partly filled key works. A
    // registry error ends the reading, and what was applied before it stays.
    auto Read = [&](const char* Name, auto Apply) {
      if (R.ValueExists(Name)) Apply(R.ReadInteger(Name));
    };
    // The step through unsigned keeps a negative stored number from setting the upper 32 bits of
    // the set.
    Read("OptionHint", [&](Integer V) { SetOptionsHint(TdxPreviewOptionsHint::FromOrdinal(std::uint64_t(unsigned(V)))); });
    Read("OptionView", [&](Integer V) { SetOptionsView(TdxPreviewOptionsView::FromOrdinal(std::uint64_t(unsigned(V)))); });
    Read("OptionZoom", [&](Integer V) { SetOptionsZoom(TdxPreviewOptionsZoom::FromOrdinal(std::uint64_t(unsigned(V)))); });
    Read("ZoomStep", [&](Integer V) { SetZoomStep(V); });
    Read("MarginColor", [&](Integer V) { SetMarginColor(TColor(V)); });
    Read("MeasurementUnits", [&](Integer V) {
      // Assigned without a setter, so the range is checked here before the cast.
      if (V >= pmuDefault && V <= pmuPicas) FMeasurementUnits = TdxPreviewMeasurementUnits(V);
    });
    Read("Orientation", [&](Integer V) { SetOrientation(V == 1 ? ppoLandscape : ppoPortrait); });
    if (FOptionsStore.Contains(posZoom)) {
      // The factor comes before the mode because setting it switches the mode to pzmNone. The page
      // counts come last and only in pzmPages, since their setters switch to that mode.
      Read("ZoomFactor", [&](Integer V) { SetZoomFactor(V); });
      Read("ZoomMode", [&](Integer V) {
        if (V >= pzmNone && V <= pzmPages) SetZoomMode(TdxPreviewZoomMode(V));
      });
      if (FZoomMode == pzmPages) {
        Read("PageXCount", [&](Integer V) { SetPageXCount(V); });
        Read("PageYCount", [&](Integer V) { SetPageYCount(V); });
      }
    }
  } catch (const ERegistryException&) {
  }
}
