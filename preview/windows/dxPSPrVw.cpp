/*
 * Implements the print preview window: it builds the panes, bars and two page views, and keeps
 * them in step with the report link and the printer page. SetComponentPrinter binds the views to a
 * printer, applies the stored pane layout and creates the explorer tree if the printer has an
 * explorer. Changes then flow through UpdatePageSize, which pushes the page's measures into the
 * views, and UpdateControls, which refreshes options and bar texts. FUpdateCount and flags such as
 * FInUpdateControls and FDestroyingWindow hold back nested or late refreshes. Layout values must
 * be read by LoadFromRegistry before the printer is set to take effect.
 */
#include "preview/windows/dxPSPrVw.h"

#include <algorithm>

#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/forms/Application.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UxTheme.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/ole/DataObject.h"
#include "platform/ole/DragDrop.h"
#include "platform/ole/DropFormats.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/AnsiStrings.h"
#include "preview/control/dxPreVwMargins.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSCore.h"
#include "printing/styles/dxPSHFFunctions.h"

// Remembers whether the pointer was last seen over the paper size panel, so that
// StatusBarMouseMove acts on a crossing and not on each move. It is one variable for the whole
// program, shared by the preview windows.
bool dxPSPreviewPaperPanelTracked = false;

namespace {
// The explorer's close glyph, made once for every window.
TBitmap* CloseGlyph() {
  // The static pointer keeps ownership, so callers must not free the bitmap they get.
  static std::unique_ptr<TBitmap> G;
  if (!G) G.reset(CreateGlyphBitmap('r', 16, 16, 7));
  return G.get();
}

Integer TextHeightOf(TFont* AFont, const AnsiString& AText) {
  // Measuring on a throwaway bitmap needs no window handle, so the bars can be sized while they
  // are still being created.
  TBitmap B;
  B.Canvas()->Font()->Assign(AFont);
  return B.Canvas()->TextHeight(AText);
}

Integer TextWidthOf(TFont* AFont, const AnsiString& AText) {
  TBitmap B;
  B.Canvas()->Font()->Assign(AFont);
  return B.Canvas()->TextWidth(AText);
}

Byte Channel(Integer F, Integer H, Integer W, Integer A, Integer B, Integer C) {
  // The weights are percentages and may be negative or add up to something other than 100, so the
  // sum can leave the byte range and is clamped before the cast.
  return Byte(std::clamp(MulDiv(F, A, 100) + MulDiv(H, B, 100) + MulDiv(W, C, 100), 0, 255));
}

TColor NearestScreenColor(TColor C) {
  HDC DC = GetDC(nullptr);
  // On a palette display this gives the colour the screen can really show. The screen DC is
  // borrowed and must be released again.
  const COLORREF R = GetNearestColor(DC, ColorToRGB(C));
  ReleaseDC(nullptr, DC);
  return TColor(R);
}
}  // namespace

TColor dxPSBlendFaceColor(Integer A, Integer B, Integer C) {
  const COLORREF F = ColorToRGB(clBtnFace), H = ColorToRGB(clHighlight), W = ColorToRGB(clWindow);
  // A pure black or white button face would give a poor blend, so the highlight colour is returned
  // as it is. Otherwise A, B and C weigh face, highlight and window: with weights -2, 30 and 72, a
  // channel of 240, 0 and 255 gives -5 + 0 + 184 = 179.
  if ((F & 0xFFFFFF) == 0 || (F & 0xFFFFFF) == 0xFFFFFF) return TColor(H);
  const COLORREF R = RGB(Channel(GetRValue(F), GetRValue(H), GetRValue(W), A, B, C),
                         Channel(GetGValue(F), GetGValue(H), GetGValue(W), A, B, C),
                         Channel(GetBValue(F), GetBValue(H), GetBValue(W), A, B, C));
  return NearestScreenColor(TColor(R));
}

// --- TdxPSStatusBar ---

void TdxPSStatusBar::CreateParams(TCreateParams& Params) {
  TStatusBar::CreateParams(Params);
  // Without these styles Windows repaints just the newly uncovered strip after a resize, while the
  // panels' contents depend on the bar's full width.
  Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

void TdxPSStatusBar::Resize() {
  TStatusBar::Resize();
  Invalidate();
  // Painting at once, rather than when the queue is empty, keeps the bar current while the window
  // is being dragged larger or smaller.
  if (HandleAllocated()) UpdateWindow(Handle());
}

void TdxPSStatusBar::WndProc(TMessage& Message) { TStatusBar::WndProc(Message); }

// --- TdxPSExplorerToolBar ---

void TdxPSExplorerToolBar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  // An existing window is recreated to take on the new look; without a handle the flag is enough,
  // since Paint reads it.
  if (HandleAllocated()) RecreateWnd();
}

void TdxPSExplorerToolBar::Paint() {
  TCanvas* C = Canvas();
  TRect R = GetClientRect();
  // With themes the strip is the header's item, and its caption is the
  // theme's text.
  const HTHEME Theme = IsThemeActive() && HandleAllocated() ? OpenThemeData(Handle(), u"HEADER") : nullptr;
  constexpr int HP_HEADERITEM = 1, HIS_NORMAL = 1;
  // The theme draws one pixel inside the client area, which leaves room for the frame or edge
  // drawn below. If there is no theme, or its drawing fails, the strip is filled with the plain
  // face colour instead.
  const TRect Inner{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  if (!Theme || DrawThemeBackground(Theme, C->GetHandle(), HP_HEADERITEM, HIS_NORMAL, &Inner, nullptr) != S_OK) {
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(R);
  }
  if (FFlat) {
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(R);
  } else {
    DrawEdge(C->GetHandle(), &R, BDR_RAISEDINNER, BF_RECT);
  }
  C->Font()->Assign(GetFont());
  C->Brush()->SetStyle(bsClear);
  if (Theme) {
    const WideString W = AnsiToWide(GetCaption());
    // DrawThemeText works on the raw device context, so the canvas is first made to select its
    // font there; otherwise the text could appear in another font.
    C->RequiredState({csHandleValid, csFontValid});
    TRect T{R.Left + 2, R.Top, R.Right - 1, R.Bottom};
    const bool Drawn = DrawThemeText(Theme, C->GetHandle(), HP_HEADERITEM, HIS_NORMAL, W.c_str(), int(W.size()),
                                     DT_SINGLELINE | DT_VCENTER | DT_LEFT, 0, &T) == S_OK;
    // The theme handle was opened for this one paint and is closed here whether or not the text
    // was drawn. When it was not, the plain text output below takes over.
    CloseThemeData(Theme);
    if (Drawn) return;
  }
  // Centres the caption by the height of a fixed sample, so the baseline does not depend on the
  // caption's letters. In a strip 20 pixels high, a text height of 13 starts 3 pixels down.
  const Integer H = C->TextHeight("Wg");
  C->TextOut(R.Left + 2, R.Top + (R.Height() - H) / 2, GetCaption());
}

// --- TdxPSExplorerCloseButton ---

void TdxPSExplorerCloseButton::Paint() {
  // Outside the flat look the speed button's own painting is used, and none of the colours below
  // apply.
  if (!FlatLook) {
    TSpeedButton::Paint();
    return;
  }
  TCanvas* C = Canvas();
  TRect R = GetClientRect();
  const bool Hot = MouseInControl();
  const bool Pressed = GetDown() || State() == bsDown;
  C->Brush()->SetColor(Hot ? dxPSBlendFaceColor(-2, 30, 20) : clBtnFace);
  C->FrameRect(R);
  InflateRect(&R, -1, -1);
  // Pressed wins over hot, because a pressed button normally has the pointer over it as well.
  C->Brush()->SetColor(Pressed ? dxPSBlendFaceColor(14, 44, 40) : Hot ? dxPSBlendFaceColor(-2, 30, 72) : clBtnFace);
  C->FillRect(R);
  if (TBitmap* G = GetGlyph(); G && !G->Empty()) {
    // Glyph pixels in the button face colour become transparent, so the hot or pressed fill shows
    // through around the mark.
    G->SetTransparent(true);
    G->SetTransparentColor(clBtnFace);
    C->Draw(R.Left + (R.Width() - G->GetWidth()) / 2, R.Top + (R.Height() - G->GetHeight()) / 2, G);
  }
}

// --- the drop target ---

// Files dropped on the page preview: taken only when the window can load
// the one file dropped (a link that keeps stored reports and a valid
// report file); anything else is refused and changes nothing.
class TdxPreviewDropTarget : public TInterfacedObject, public IDropTarget {
  SX_CLASS(TdxPreviewDropTarget, TInterfacedObject)
public:
  explicit TdxPreviewDropTarget(TCustomdxPSPreviewWindow* AWindow) : FWindow(AWindow) {}
  // OLE can still hold a reference to this object when the window goes away. Clearing the pointer
  // turns later calls into refusals instead of uses of a destroyed window.
  void Detach() { FWindow = nullptr; }
  HRESULT DragEnter(IDataObject* Data, DWORD, TPoint, DWORD* Effect) override {
    // The verdict is kept in FAccept for the whole drag, so DragOver, which is called repeatedly,
    // need not read the data again.
    FAccept = Accepts(Data);
    if (Effect) *Effect = FAccept ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD, TPoint, DWORD* Effect) override {
    if (Effect) *Effect = FAccept && FWindow ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override {
    FAccept = false;
    if (FWindow) FWindow->SetDroppedFileName("");
    return S_OK;
  }
  HRESULT Drop(IDataObject* Data, DWORD, TPoint, DWORD* Effect) override {
    // The data is examined again at the drop rather than relying on FAccept. Whatever the outcome,
    // the file name and the verdict are cleared afterwards, so the next drag starts fresh.
    const bool Ok = FWindow && Accepts(Data);
    if (Effect) *Effect = Ok ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (Ok) FWindow->LoadDroppedFile();
    if (FWindow) FWindow->SetDroppedFileName("");
    FAccept = false;
    return S_OK;
  }

protected:
  bool GetInterface(const TGUID& IID, void** Obj) override {
    // IDropTarget is offered first, and other interface ids go on to the base class.
    return OfferInterface<IDropTarget>(this, IID, Obj) || TInterfacedObject::GetInterface(IID, Obj);
  }

private:
  bool Accepts(IDataObject* Data) {
    if (!FWindow || !Data) return false;
    std::string B;
    if (!GetDataBytes(Data, CF_HDROP, B)) return false;
    const std::vector<std::string> Names = ReadDropFiles(B.data(), B.size());
    // The window judges the name it has been given, so the name must be set before the two
    // questions below. Two dropped files give an empty name and are refused. Because this leaves a
    // name in the window, DragLeave and Drop clear it.
    FWindow->SetDroppedFileName(Names.size() == 1 ? AnsiString(Names[0]) : AnsiString());
    return FWindow->HasDroppedFileName() && FWindow->CanLoadDroppedFile();
  }
  TCustomdxPSPreviewWindow* FWindow;
  bool FAccept = false;
};

// Hands the explorer's context commands to the window's menus.
class TdxPSPreviewCommandBuilder final : public IdxPSExplorerContextCommandBuilder {
public:
  explicit TdxPSPreviewCommandBuilder(TBasedxPreviewWindow* AWindow) : FWindow(AWindow) {}
  ~TdxPSPreviewCommandBuilder() = default;
  void AddExplorerContextCommand(TCustomdxPSExplorerContextCommand* ACommand) override {
    if (ACommand) FWindow->AddExplorerContextCommand(ACommand);
  }

private:
  TBasedxPreviewWindow* FWindow;
};

// --- construction ---

TCustomdxPSPreviewWindow::TCustomdxPSPreviewWindow(TComponent* AOwner) : TBasedxPreviewWindow(AOwner) {
  SetCaption(dxPSLoadStr(sdxPrintPreview));
  FSaveZoomPosition = FStatusBarVisible = FMarginBarVisible = true;
  // Both lists are filled before the controls are created, so that they are ready for whatever the
  // creation of the controls triggers.
  FZoomList = std::make_unique<TStringList>();
  FillZoomList();
  FHFFunctionList = std::make_unique<TStringList>();
  TdxStandardHFFunctionLibrary Lib;
  // The list keeps the templates; the library's functions are looked up by
  // template when a text is put in.
  Lib.GetTemplates(FHFFunctionList.get());
  // Must come before the drop target is registered: registration needs the page preview, and
  // asking for its Handle creates its window.
  CreateControls();
  // The drop target lives as long as the page preview's window: the
  // registration and the external lock hold it.
  FDropTarget = new TdxPreviewDropTarget(this);
  TIntfPtr<IDropTarget> Target(static_cast<IDropTarget*>(FDropTarget));
  if (RegisterDragDrop(FPreviewControl->Handle(), Target.Get()) == S_OK) {
    FDropTargetRegistered = true;
    CoLockObjectExternal(Target.Get(), TRUE, FALSE);
  } else {
    // Nothing was registered, so the local interface pointer is the last holder of the object. The
    // raw pointer is dropped here and must not be used again.
    FDropTarget = nullptr;
  }
  LoadStrings();
}

TCustomdxPSPreviewWindow::~TCustomdxPSPreviewWindow() {
  // Set first, because freeing the controls can still raise events; UpdateControls and UpdateState
  // return at once when they see it.
  FDestroyingWindow = true;
  if (FThumbnailsPreview)
    if (TdxPSPopupMenuController* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead))
      C->UnregisterControl(FThumbnailsPreview);
  // The tree's control lives in the explorer pane: it goes before the pane.
  if (FTreeExplorer) FTreeExplorer->RemoveFreeNotification(this);
  // The notifier holds a plain pointer to this window and the tree's container frees its control,
  // so both go while the window and its panes still exist. The panes themselves are freed later,
  // by the base class, as owned components.
  FExplorerNotifier.reset();
  FExplorerTree.reset();
  FCommandBuilder.reset();
  FSubscribers.clear();
}

void TCustomdxPSPreviewWindow::AfterConstruction() {
  // A second call does nothing, so the base class's work is done once per window.
  if (FConstructed) return;
  FConstructed = true;
  TBasedxPreviewWindow::AfterConstruction();
}

void TCustomdxPSPreviewWindow::BeforeDestruction() {
  // A stored report loaded here is unloaded while the window is still
  // whole: the link goes back to its component.
  if (!FDestroyingWindow && FExplorerTree && !IsBuilding() && !IsPrinting()) {
    // An exception must not escape from here, or the destruction would stop halfway with the drop
    // target still registered.
    try {
      if (CanUnloadReport()) UnloadReport();
    } catch (const Exception&) {
      // The window closes anyway; the link keeps the stored report.
    }
  }
  FDestroyingWindow = true;
  if (FDropTargetRegistered) {
    FDropTargetRegistered = false;
    // The target loses its window before it is unregistered, so a drag in progress can no longer
    // reach the closing window. The raw member is cleared too, and T serves for the last unlock
    // alone.
    FDropTarget->Detach();
    IDropTarget* T = static_cast<IDropTarget*>(FDropTarget);
    FDropTarget = nullptr;
    // The registration holds its own reference until it is revoked.
    CoLockObjectExternal(T, FALSE, TRUE);
    if (FPreviewControl->HandleAllocated()) RevokeDragDrop(FPreviewControl->Handle());
  }
  TBasedxPreviewWindow::BeforeDestruction();
}

void TCustomdxPSPreviewWindow::FillZoomList() {
  FZoomList->Clear();
  static const Integer Percents[] = {500, 200, 150, 100, 75, 50, 25, 10};
  // The list's object slot carries the number itself, not an object: "75%" holds 75. The fitting
  // modes that follow, from index 8 on, hold -1, which marks an entry without a percentage. Code
  // that reads the list must not treat the slots as pointers.
  for (Integer P : Percents) FZoomList->AddObject(IntToStr(P) + "%", reinterpret_cast<TObject*>(intptr_t(P)));
  for (unsigned Id : {prvw::sdxPageWidth, prvw::sdxWholePage, prvw::sdxTwoPages, prvw::sdxFourPages,
                      prvw::sdxWidenToSourceWidth})
    FZoomList->AddObject(dxPSLoadStr(Id), reinterpret_cast<TObject*>(intptr_t(-1)));
}

bool TCustomdxPSPreviewWindow::IsFlat() const {
  TdxPSEngine* E = PSEngine();
  // Native look with themes available overrules the dialog style, even when that style is one of
  // the flat ones.
  if (E->UseNativeLookAndFeel && AreThemesAvailable()) return false;
  return E->DialogsLookAndFeel == pslfFlat || E->DialogsLookAndFeel == pslfOffice11;
}

// The order matters. A pane must exist before the controls parented to it, and the explorer
// splitter reads the width of its pane to place itself. The thumbnails pane likewise comes before
// its preview, and the event subscribers come last, when the controls are there.
void TCustomdxPSPreviewWindow::CreateControls() {
  CreateProgressBar();
  CreateStatusBar();
  CreateExplorerPane();
  CreateExplorerSplitter();
  CreatePreviewPane();
  CreatePreviewControl();
  CreateMarginBar();
  CreateThumbnailsPane();
  CreateThumbnailsSplitter();
  CreateThumbnailsPreview();
  CreateEventSubscribers();
}

void TCustomdxPSPreviewWindow::CreateProgressBar() {
  // The bar gets no parent here, so it has no window and stays invisible until it is given one.
  FProgressBar = new TProgressBar(this);
  FProgressBar->SetName("ProgressBar");
}

static Integer BarHeight(TStatusBar* B, bool AFlat) {
  // Two borders, two more pixels in the flat look, the text height and a margin of 6. With a
  // border of 1 and text 13 pixels high this gives 23 when flat and 21 otherwise.
  return 2 * GetSystemMetrics(SM_CXBORDER) + (AFlat ? 2 : 0) + TextHeightOf(B->GetFont(), "Wq") + 6;
}

void TCustomdxPSPreviewWindow::CreateStatusBar() {
  FStatusBar = new TdxPSStatusBar(this);
  FStatusBar->SetName("StatusBar");
  FStatusBar->SetParent(this);
  FStatusBar->SetAlign(alBottom);
  FStatusBar->SetShowHint(true);
  FStatusBar->SetHeight(BarHeight(FStatusBar, IsFlat()));
  RefreshStatusBar(0);
}

void TCustomdxPSPreviewWindow::CreateExplorerPane() {
  FExplorerPane = new TPanel(this);
  FExplorerPane->SetName("ExplorerPane");
  FExplorerPane->SetParent(this);
  FExplorerPane->SetAlign(alLeft);
  FExplorerPane->SetCaption("");
  FExplorerPane->SetBevelOuter(IsFlat() ? bvNone : bvLowered);
  // The pane starts closed and hidden; SetComponentPrinter shows it when the printer has an
  // explorer.
  FExplorerPane->SetWidth(0);
  FExplorerPane->SetVisible(false);
  CreateExplorerToolBar();
  CreateExplorerTreeHost();
}

void TCustomdxPSPreviewWindow::CreateExplorerToolBar() {
  FExplorerToolBar = new TdxPSExplorerToolBar(this);
  FExplorerToolBar->SetName("ExplorerToolBar");
  FExplorerToolBar->SetParent(FExplorerPane);
  FExplorerToolBar->SetAlign(alTop);
  FExplorerToolBar->SetCaption(" " + dxPSLoadStr(prvw::sdxExplorerCaption));
  FExplorerToolBar->SetAlignment(taLeftJustify);
  FExplorerToolBar->SetBevelOuter(bvNone);
  FExplorerToolBar->SetBevelInner(bvNone);
  FExplorerToolBar->SetFlat(IsFlat());
  // One and a half text heights: 13 pixels of text give 20 after rounding. If the client area is
  // 20 pixels high as well, the close button below becomes 16 high and 18 wide, one pixel from the
  // right edge. The lower bound of 4 keeps the button from vanishing with a tiny font.
  FExplorerToolBar->SetHeight(MulDiv(TextHeightOf(FExplorerToolBar->GetFont(), "Wg"), 3, 2));
  FExplorerCloseButton = new TdxPSExplorerCloseButton(this);
  FExplorerCloseButton->SetName("ExplorerCloseButton");
  FExplorerCloseButton->SetParent(FExplorerToolBar);
  const Integer H = std::max<Integer>(FExplorerToolBar->ClientHeight() - 4, 4);
  FExplorerCloseButton->SetBounds(FExplorerToolBar->ClientWidth() - (H + 2) - 1, 1, H + 2, H);
  FExplorerCloseButton->SetFlat(true);
  FExplorerCloseButton->FlatLook = IsFlat();
  FExplorerCloseButton->SetGlyph(CloseGlyph());
  FExplorerCloseButton->SetHint(dxPSLoadStr(prvw::sdxCloseExplorerHint));
  FExplorerCloseButton->SetShowHint(true);
  FExplorerCloseButton->OnClick = TNotifyEvent(this, &TCustomdxPSPreviewWindow::ExplorerCloseClick);
  FExplorerToolBar->OnResize = TNotifyEvent(this, &TCustomdxPSPreviewWindow::ExplorerToolBarResize);
}

void TCustomdxPSPreviewWindow::ExplorerToolBarResize(TObject*) {
  // Keeps the button one pixel from the right edge as the pane changes width.
  if (!FExplorerCloseButton) return;
  FExplorerCloseButton->SetLeft(FExplorerToolBar->ClientWidth() - FExplorerCloseButton->GetWidth() - 1);
}

void TCustomdxPSPreviewWindow::CreateExplorerTreeHost() {
  FExplorerTreeHost = new TPanel(this);
  FExplorerTreeHost->SetName("ExplorerTreeHost");
  FExplorerTreeHost->SetParent(FExplorerPane);
  FExplorerTreeHost->SetAlign(alClient);
  FExplorerTreeHost->SetBevelInner(bvNone);
  FExplorerTreeHost->SetBevelOuter(bvNone);
  FExplorerTreeHost->SetCaption("");
}

void TCustomdxPSPreviewWindow::CreateExplorerSplitter() {
  FExplorerSplitter = new TSplitter(this);
  FExplorerSplitter->SetName("ExplorerSplitter");
  FExplorerSplitter->SetParent(this);
  FExplorerSplitter->SetAlign(alLeft);
  FExplorerSplitter->SetWidth(5);
  // Controls aligned to the same side are ordered by their Left value, so the splitter has to
  // start to the right of the pane to end up beside it.
  FExplorerSplitter->SetLeft(FExplorerPane->GetWidth() + 1);
  FExplorerSplitter->SetResizeStyle(rsUpdate);
  FExplorerSplitter->SetMinSize(1);
  FExplorerSplitter->SetVisible(false);
  FExplorerSplitter->OnCanResize = TSplitterCanResizeEvent(this, &TCustomdxPSPreviewWindow::ExplorerSplitterCanResize);
  FExplorerSplitter->OnMoved = TNotifyEvent(this, &TCustomdxPSPreviewWindow::ExplorerSplitterMoved);
}

void TCustomdxPSPreviewWindow::CreatePreviewPane() {
  FPreviewPane = new TPanel(this);
  FPreviewPane->SetName("PreviewPane");
  FPreviewPane->SetParent(this);
  FPreviewPane->SetAlign(alClient);
  FPreviewPane->SetBevelInner(bvNone);
  FPreviewPane->SetBevelOuter(bvNone);
  FPreviewPane->SetCaption("");
  FPreviewPane->OnResize = TNotifyEvent(this, &TCustomdxPSPreviewWindow::PreviewPaneResize);
}

void TCustomdxPSPreviewWindow::CreatePreviewControl() {
  FPreviewControl = new TdxPreview(this);
  FPreviewControl->SetName("PreviewControl");
  FPreviewControl->SetParent(FPreviewPane);
  FPreviewControl->SetAlign(alClient);
  FPreviewControl->SetLookAndFeel(IsFlat() ? plfUltraFlat : plfStandard);
  FPreviewControl->OnCanShowMarginHint =
      TdxPreviewCanShowMarginHintEvent(this, &TCustomdxPSPreviewWindow::PreviewCanShowMarginHint);
  FPreviewControl->OnDblClick = TNotifyEvent(this, &TCustomdxPSPreviewWindow::PreviewDblClick);
  FPreviewControl->OnSelectingPage = TdxSelectingPageEvent(this, &TCustomdxPSPreviewWindow::PreviewSelectingPage);
}

void TCustomdxPSPreviewWindow::CreateMarginBar() {
  FMarginBar = new TdxPSStatusBar(this);
  FMarginBar->SetName("MarginBar");
  FMarginBar->SetParent(FPreviewPane);
  FMarginBar->SetAlign(alTop);
  FMarginBar->SizeGrip = false;
  FMarginBar->SetHeight(BarHeight(FMarginBar, IsFlat()));
  TStatusPanels* Ps = FMarginBar->Panels();
  Ps->Clear();
  // The panels have fixed places: 0 is the title, the odd numbers 1 to 11 are labels, the even
  // numbers 2 to 12 are the values after them, and 13 takes the remaining width. MarginValuePanel
  // and the drawing code rely on this. The label strings are loaded by counting up from
  // sdxLeftLabel, so those ids must stay consecutive.
  AddStatusPanel(FMarginBar, taLeftJustify, false, RemoveAccelChars(dxPSLoadStr(prvw::sdxMarginsLabel)), 55, true);
  static const Integer LabelMin[] = {40, 40, 50, 60, 50, 50};
  for (Integer I = 0; I < 6; ++I) {
    AddStatusPanel(FMarginBar, taRightJustify, false, RemoveAccelChars(dxPSLoadStr(prvw::sdxLeftLabel + I)),
                   LabelMin[I], true);
    AddStatusPanel(FMarginBar, taRightJustify, true, "", 70, true);
  }
  AddStatusPanel(FMarginBar, taRightJustify, false, "", -1, true);
  FMarginBar->OnDrawPanel = TDrawPanelEvent(this, &TCustomdxPSPreviewWindow::MarginBarDrawPanel);
  FMarginBar->OnDblClick = TNotifyEvent(this, &TCustomdxPSPreviewWindow::MarginBarDblClick);
}

void TCustomdxPSPreviewWindow::CreateThumbnailsPane() {
  FThumbnailsPane = new TPanel(this);
  FThumbnailsPane->SetName("ThumbnailsPane");
  FThumbnailsPane->SetParent(FPreviewPane);
  FThumbnailsPane->SetAlign(alRight);
  FThumbnailsPane->SetBevelInner(bvNone);
  FThumbnailsPane->SetBevelOuter(bvNone);
  FThumbnailsPane->SetCaption("");
  // A width of 0 means the thumbnails are hidden; LayoutThumbnailsPane and the resize handler read
  // and write the state this way.
  FThumbnailsPane->SetWidth(0);
  FThumbnailsPane->OnResize = TNotifyEvent(this, &TCustomdxPSPreviewWindow::ThumbnailsPaneResize);
}

void TCustomdxPSPreviewWindow::CreateThumbnailsSplitter() {
  FThumbnailsSplitter = new TSplitter(this);
  FThumbnailsSplitter->SetName("ThumbnailsSplitter");
  FThumbnailsSplitter->SetParent(FPreviewPane);
  FThumbnailsSplitter->SetAlign(alRight);
  FThumbnailsSplitter->SetWidth(5);
  FThumbnailsSplitter->SetResizeStyle(rsUpdate);
  FThumbnailsSplitter->SetMinSize(1);
  FThumbnailsSplitter->OnCanResize = TSplitterCanResizeEvent(this, &TCustomdxPSPreviewWindow::ThumbnailsSplitterCanResize);
  FThumbnailsSplitter->OnMoved = TNotifyEvent(this, &TCustomdxPSPreviewWindow::ThumbnailsSplitterMoved);
}

void TCustomdxPSPreviewWindow::CreateThumbnailsPreview() {
  FThumbnailsPreview = new TdxPreview(this);
  FThumbnailsPreview->SetName("ThumbnailsPreview");
  FThumbnailsPreview->SetParent(FThumbnailsPane);
  FThumbnailsPreview->SetAlign(alClient);
  FThumbnailsPreview->SetLookAndFeel(IsFlat() ? plfUltraFlat : plfStandard);
  // The limit matches the small thumbnail size, 5 percent; the zoom set further down is either
  // that or 10.
  FThumbnailsPreview->SetMinZoomFactor(5);
  // The option sets are fetched, changed and stored back, since changing the local copy alone has
  // no effect on the control.
  TdxPreviewOptionsBehavior B = FThumbnailsPreview->GetOptionsBehavior();
  B.Include(pobNonCenterizePages);
  FThumbnailsPreview->SetOptionsBehavior(B);
  TdxPreviewOptionsView V = FThumbnailsPreview->GetOptionsView();
  V.Exclude(povMargins);
  FThumbnailsPreview->SetOptionsView(V);
  TdxPreviewOptionsZoom Z = FThumbnailsPreview->GetOptionsZoom();
  Z.Exclude(pozZoomOnClick);
  FThumbnailsPreview->SetOptionsZoom(Z);
  FThumbnailsPreview->SetSelectionFrameThickness(4);
  FThumbnailsPreview->SetZoomFactor(FThumbnailsSize == 0 ? 5 : 10);
  FThumbnailsPreview->OnSelectedPageChanged =
      TdxSelectedPageEvent(this, &TCustomdxPSPreviewWindow::ThumbnailsSelectedPageChanged);
  FThumbnailsPreview->OnSelectingPage =
      TdxSelectingPageEvent(this, &TCustomdxPSPreviewWindow::PreviewSelectingPage);
  // The printing system's menu form (the bar-based window's builder) serves
  // the thumbnails' context menu too.
  PSPopupMenuController()->RegisterControl(FThumbnailsPreview);
}

// --- the interface ---

Integer TCustomdxPSPreviewWindow::GetSelPageIndex() {
  return FPreviewControl ? FPreviewControl->GetSelPageIndex() : 0;
}

TdxBackground* TCustomdxPSPreviewWindow::GetPageBackground() {
  return FPreviewControl ? FPreviewControl->GetPageBackground() : nullptr;
}

Integer TCustomdxPSPreviewWindow::GetPageCount() { return FPreviewControl ? FPreviewControl->PageCount() : 0; }

TPoint TCustomdxPSPreviewWindow::GetZoomedPageSize() {
  // Without pages there is no size to report, and the result is 0 by 0. Otherwise the first page
  // stands for the rest.
  if (!FPreviewControl || FPreviewControl->PageCount() == 0) return {0, 0};
  const TRect R = FPreviewControl->Pages(0)->Bounds();
  return {R.Width(), R.Height()};
}

Integer TCustomdxPSPreviewWindow::GetZoomFactor() {
  return FPreviewControl ? FPreviewControl->GetZoomFactor() : 100;
}

void TCustomdxPSPreviewWindow::SetSelPageIndex(Integer Value) {
  if (FPreviewControl) FPreviewControl->SetSelPageIndex(Value);
}

void TCustomdxPSPreviewWindow::SetPageBackground(TdxBackground* Value) {
  if (!FPreviewControl) return;
  // The contents are copied and the caller keeps its object. A null value leaves the background as
  // it was but still refreshes the controls.
  if (Value) FPreviewControl->GetPageBackground()->Assign(Value);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetPageCount(Integer Value) {
  if (FPreviewControl) FPreviewControl->SetPageCount(Value);
  if (FThumbnailsPreview) FThumbnailsPreview->SetPageCount(Value);
}

void TCustomdxPSPreviewWindow::SetEnableOptions(TdxPreviewEnableOptions Value) {
  FEnableOptions = Value;
  // A link that cannot design its report never offers the designer.
  if (TBasedxReportLink* L = GetReportLink(); L && !LinkCanDesignReport()) FEnableOptions.Exclude(peoReportDesign);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetVisibleOptions(TdxPreviewVisibleOptions Value) {
  FVisibleOptions = Value;
  if (!FPreviewControl) return;
  // The window's margin option is mirrored into the page view, which has its own option set. The
  // two would drift apart if FVisibleOptions were changed without this step.
  TdxPreviewOptionsView V = FPreviewControl->GetOptionsView();
  if (Value.Contains(pvoPageMargins)) V.Include(povMargins);
  else V.Exclude(povMargins);
  FPreviewControl->SetOptionsView(V);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetSaveZoomPosition(bool Value) {
  FSaveZoomPosition = Value;
  if (!FPreviewControl) return;
  TdxPreviewOptionsStore S = FPreviewControl->GetOptionsStore();
  if (Value) S.Include(posZoom);
  else S.Exclude(posZoom);
  FPreviewControl->SetOptionsStore(S);
}

void TCustomdxPSPreviewWindow::SetShowExplorer(bool Value) {
  // Without an explorer the request is dropped and the state forced to hidden, with no new layout.
  // An unchanged value also returns early, which ends the loop in which a layout resizes the pane
  // and the resize calls back here.
  if (!FComponentPrinter || !FComponentPrinter->GetExplorer()) {
    FShowExplorer = false;
    return;
  }
  if (FShowExplorer == Value) return;
  FShowExplorer = Value;
  LayoutExplorerPane();
}

void TCustomdxPSPreviewWindow::SetShowThumbnails(bool Value) {
  if (FShowThumbnails == Value) return;
  FShowThumbnails = Value;
  LayoutThumbnailsPane();
}

void TCustomdxPSPreviewWindow::SetThumbnailsSize(Integer Value) {
  if (FThumbnailsSize == Value) return;
  FThumbnailsSize = Value;
  if (FThumbnailsPreview) FThumbnailsPreview->SetZoomFactor(Value == 0 ? 5 : 10);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetZoomFactor(Integer Value) {
  if (FPreviewControl) FPreviewControl->SetZoomFactor(Value);
}

void TCustomdxPSPreviewWindow::BeginUpdate() {
  // The page view's own update count is raised together with the window's, so the two stay
  // balanced as long as each begin has one end or cancel.
  if (FPreviewControl) FPreviewControl->BeginUpdate();
  ++FUpdateCount;
}

void TCustomdxPSPreviewWindow::CancelUpdate() {
  // Leaves the block without refreshing the controls. UpdatePageSize and UpdateControls use it for
  // that reason. A call without a matching BeginUpdate is ignored here and in EndUpdate.
  if (FUpdateCount <= 0) return;
  if (FPreviewControl) FPreviewControl->CancelUpdate();
  --FUpdateCount;
}

void TCustomdxPSPreviewWindow::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (FPreviewControl) FPreviewControl->EndUpdate();
  // The refresh waits for the outermost block: with two nested blocks the first EndUpdate lowers
  // the count to 1 and does nothing more.
  if (--FUpdateCount == 0) UpdateControls();
}

TBasedxPreviewWindow* TCustomdxPSPreviewWindow::InitContent() {
  TBasedxPreviewWindow::InitContent();
  // 0 means that no setting was read, and the visible options stay as they are; 1 hides the
  // margins and 2 shows them. LoadFromRegistry records the value.
  if (FStoredMarginsVisibility != 0) {
    TdxPreviewVisibleOptions V = FVisibleOptions;
    if (FStoredMarginsVisibility == 2) V.Include(pvoPageMargins);
    else V.Exclude(pvoPageMargins);
    SetVisibleOptions(V);
  }
  return this;
}

bool TCustomdxPSPreviewWindow::CanLoadDroppedFile() {
  return TBasedxPreviewWindow::CanLoadDroppedFile() && FVisibleOptions.Contains(pvoReportFileOperations);
}

void TCustomdxPSPreviewWindow::GoToFirstPage() {
  if (FPreviewControl) FPreviewControl->SelectFirstPage();
}
void TCustomdxPSPreviewWindow::GoToLastPage() {
  if (FPreviewControl) FPreviewControl->SelectLastPage();
}
void TCustomdxPSPreviewWindow::GoToNextPage() {
  if (FPreviewControl) FPreviewControl->SelectNextPage();
}
void TCustomdxPSPreviewWindow::GoToPrevPage() {
  if (FPreviewControl) FPreviewControl->SelectPrevPage();
}

void TCustomdxPSPreviewWindow::InvalidatePages() {
  for (TdxPreview* P : {FPreviewControl, FThumbnailsPreview})
    if (P) P->Invalidate();
}

void TCustomdxPSPreviewWindow::InvalidatePage(Integer APageIndex) {
  // The index is checked against each view's own page count, since the two are set one after the
  // other and can differ for a moment.
  for (TdxPreview* P : {FPreviewControl, FThumbnailsPreview})
    if (P && APageIndex >= 0 && APageIndex < P->PageCount()) P->InvalidatePage(APageIndex);
}

void TCustomdxPSPreviewWindow::InvalidateAllPages() {
  for (TdxPreview* P : {FPreviewControl, FThumbnailsPreview})
    if (P) P->InvalidatePages();
}

void TCustomdxPSPreviewWindow::InvalidatePagesContent() {
  for (TdxPreview* P : {FPreviewControl, FThumbnailsPreview})
    if (P) P->InvalidatePagesContent();
}

void TCustomdxPSPreviewWindow::InvalidatePagesHeaderContent() {
  for (TdxPreview* P : {FPreviewControl, FThumbnailsPreview})
    if (P) P->InvalidatePagesHeader();
}

void TCustomdxPSPreviewWindow::InvalidatePagesFooterContent() {
  for (TdxPreview* P : {FPreviewControl, FThumbnailsPreview})
    if (P) P->InvalidatePagesFooter();
}

// --- binding to the printer ---

void TCustomdxPSPreviewWindow::PaintPageHandler(TObject* Sender, TCanvas* ACanvas, TRect ARect, Integer AIndex) {
  PaintPage(Sender, ACanvas, ARect, AIndex);
}

void TCustomdxPSPreviewWindow::PaintThumbnailHandler(TObject* Sender, TCanvas* ACanvas, TRect ARect, Integer AIndex) {
  PaintThumbnailPage(Sender, ACanvas, ARect, AIndex);
}

void TCustomdxPSPreviewWindow::PageCountHandler(TObject*) {
  TBasedxReportLink* L = GetReportLink();
  // Both page views call this handler. The count is taken from the link for the main view, and the
  // thumbnails then copy the main view's count. The general refresh is left out while a margin
  // line is being dragged.
  if (!L || !FPreviewControl) return;
  FPreviewControl->SetPageCount(L->GetVisiblePageCount());
  if (!FPreviewControl->IsMarginDragging()) UpdateControls();
  if (FThumbnailsPreview) FThumbnailsPreview->SetPageCount(FPreviewControl->PageCount());
}

void TCustomdxPSPreviewWindow::SetComponentPrinter(TCustomdxComponentPrinter* Value) {
  FComponentPrinter = Value;
  // A null printer is merely recorded; the handlers and panes keep their present state.
  if (!Value) return;
  SetSaveZoomPosition(Value->GetPreviewOptions()->SaveZoomPosition);
  if (FPreviewControl) {
    FPreviewControl->OnDrawPageContent =
        TdxDrawPageContentEvent(this, &TCustomdxPSPreviewWindow::PaintPageHandler);
    FPreviewControl->SetOnCalcPageCount(TNotifyEvent(this, &TCustomdxPSPreviewWindow::PageCountHandler));
    FPreviewControl->OnSelectedPageChanged =
        TdxSelectedPageEvent(this, &TCustomdxPSPreviewWindow::PreviewSelectedPageChanged);
    FPreviewControl->OnAfterDragMargin =
        TdxPreviewMarginEvent(this, &TCustomdxPSPreviewWindow::PreviewAfterDragMargin);
    FPreviewControl->OnBeforeDragMargin =
        TdxPreviewMarginEvent(this, &TCustomdxPSPreviewWindow::PreviewBeforeDragMargin);
    FPreviewControl->OnDragMargin = TdxPreviewMarginEvent(this, &TCustomdxPSPreviewWindow::PreviewDragMargin);
    FPreviewControl->OnMarginChanged = TdxPreviewMarginEvent(this, &TCustomdxPSPreviewWindow::PreviewMarginChanged);
    FPreviewControl->OnZoomFactorChanged = TNotifyEvent(this, &TCustomdxPSPreviewWindow::PreviewZoomFactorChanged);
    FPreviewControl->OnZoomModeChanged = TNotifyEvent(this, &TCustomdxPSPreviewWindow::PreviewZoomModeChanged);
  }
  if (FThumbnailsPreview) {
    FThumbnailsPreview->OnDrawPageContent =
        TdxDrawPageContentEvent(this, &TCustomdxPSPreviewWindow::PaintThumbnailHandler);
    FThumbnailsPreview->SetOnCalcPageCount(TNotifyEvent(this, &TCustomdxPSPreviewWindow::PageCountHandler));
  }
  if (FThumbnailsPaneWidth != -1 && FShowThumbnails) FThumbnailsPane->SetWidth(FThumbnailsPaneWidth);
  // A stored value of 2 means shown; 0 and 1 both mean hidden. The setter does a layout just when
  // the state changes, so the layout is called explicitly after it to cover the unchanged case.
  // The explorer pane is treated the same way below.
  SetShowThumbnails(FThumbnailsVisibility == 2);
  LayoutThumbnailsPane();
  const bool HasExplorer = Value->GetExplorer() != nullptr;
  FExplorerPane->SetVisible(HasExplorer);
  FExplorerSplitter->SetVisible(HasExplorer);
  // The tree must exist before the pane is opened, because the layout may give it the focus.
  if (HasExplorer) CreateExplorerTree();
  SetShowExplorer(HasExplorer && FExplorerVisibility == 2);
  if (HasExplorer) LayoutExplorerPane();
  UpdatePageSize();
  UpdateControls();
  FMarginsValid = AreMarginsValid();
  if (TBasedxReportLink* L = GetReportLink()) StyleListChanged(reinterpret_cast<TObject*>(L->GetStyleManager()));
}

// --- the explorer ---

namespace {

// Both the loaded and the unloaded report change which commands may run.
class TdxPSPreviewExplorerChangeNotifier : public TdxPSExplorerChangeNotifierAdapter {
  SX_CLASS(TdxPSPreviewExplorerChangeNotifier, TdxPSExplorerChangeNotifierAdapter)
public:
  TdxPSPreviewExplorerChangeNotifier(TCustomdxPSExplorer* AExplorer, TCustomdxPSPreviewWindow* AWindow)
      : TdxPSExplorerChangeNotifierAdapter(AExplorer), FWindow(AWindow) {}
  void ItemDataLoaded(TdxPSExplorerItem*) override { FWindow->UpdateControls(); }
  void ItemDataUnloaded(TdxPSExplorerItem*) override { FWindow->UpdateControls(); }

private:
  TCustomdxPSPreviewWindow* FWindow;
};

}  // namespace

TCustomdxPSExplorer* TCustomdxPSPreviewWindow::Explorer() const {
  return FComponentPrinter ? FComponentPrinter->GetExplorer() : nullptr;
}

void TCustomdxPSPreviewWindow::CreateExplorerTree() {
  TCustomdxPSExplorer* E = Explorer();
  // A second call with a tree already in place does nothing, so setting the printer again neither
  // rebuilds the tree nor chains the mouse handler twice.
  if (!E || FExplorerTree) return;
  FExplorerTree.reset(TCustomdxPSExplorer::CreateExplorerTreeContainer(E, this));
  if (!FExplorerTree) return;
  FTreeExplorer = E;
  // Asks to be told when the explorer is destroyed, so that Notification can release the tree
  // before its pointers go stale.
  E->FreeNotification(this);
  E->BuildTree(FExplorerTree.get());
  FExplorerNotifier = std::make_unique<TdxPSPreviewExplorerChangeNotifier>(E, this);
  if (TWinControl* C = FExplorerTree->GetTreeControl()) {
    // The container may already use this event, so its handler is kept and ExplorerTreeMouseUp
    // calls it first.
    FTreeMouseUp = C->OnMouseUp;
    C->OnMouseUp = TMouseEvent(this, &TCustomdxPSPreviewWindow::ExplorerTreeMouseUp);
  }
  FCommandBuilder = std::make_unique<TdxPSPreviewCommandBuilder>(this);
  E->BuildCommandSet(FCommandBuilder.get());
}

void TCustomdxPSPreviewWindow::ExplorerTreeMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                                   Integer Y) {
  if (FTreeMouseUp.Assigned()) FTreeMouseUp(Sender, Button, Shift, X, Y);
  // The tree is tested after the earlier handler has run, and just the right button opens the
  // menu. The menu wants screen coordinates, while the event gives them relative to the tree.
  if (Button != mbRight || !FExplorerTree || !FExplorerTree->GetTreeControl()) return;
  PopupExplorerMenu(FExplorerTree->GetTreeControl()->ClientToScreen({X, Y}));
}

void TCustomdxPSPreviewWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TBasedxPreviewWindow::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FTreeExplorer) ReleaseExplorerTree();
}

void TCustomdxPSPreviewWindow::ReleaseExplorerTree() {
  // While this flag is set UpdateState returns at once, so selection changes caused by the tree's
  // destruction cannot reach the explorer that is going away. The commands are forgotten first,
  // then the notifier, tree and builder go, and the pane is closed last.
  FReleasingExplorer = true;
  ForgetExplorerContextCommands();
  FExplorerNotifier.reset();
  FExplorerTree.reset();
  FCommandBuilder.reset();
  FTreeExplorer = nullptr;
  FReleasingExplorer = false;
  FShowExplorer = false;
  if (FExplorerPane) {
    FExplorerPane->SetWidth(0);
    FExplorerPane->SetVisible(false);
    FExplorerSplitter->SetVisible(false);
  }
  if (!FDestroyingWindow) UpdateControls();
}

void TCustomdxPSPreviewWindow::UpdateState() {
  if (FDestroyingWindow || FReleasingExplorer) return;
  // The explorer's active folder follows the tree's selection; a selected report, or no selection,
  // sets it to null.
  if (TCustomdxPSExplorer* E = Explorer())
    E->ActiveFolder = FExplorerTree ? dynamic_cast<TdxPSExplorerFolder*>(FExplorerTree->GetSelectedItem()) : nullptr;
  UpdateControls();
}

void TCustomdxPSPreviewWindow::RunExplorerContextCommand(TCustomdxPSExplorerContextCommand* ACommand) {
  TCustomdxPSExplorer* E = ACommand ? ACommand->GetExplorer() : nullptr;
  if (!E) return;
  // Begin and end must be paired, so a command that throws is ended before the exception goes on.
  // Whether the command is enabled is asked after it has begun, and a disabled one is begun and
  // ended without being executed.
  E->BeginCommand(ACommand);
  try {
    if (ACommand->Enabled()) ACommand->Execute();
  } catch (...) {
    E->EndCommand(ACommand);
    throw;
  }
  E->EndCommand(ACommand);
}

// --- panes ---

void TCustomdxPSPreviewWindow::LayoutExplorerPane() {
  if (!FExplorerPane) return;
  if (FShowExplorer) {
    // -1 means that no width is known, and 220 is used. The splitter is then moved to the right of
    // the pane, or the alignment could place it on the wrong side.
    FExplorerPane->SetWidth(FExplorerPaneWidth == -1 ? 220 : FExplorerPaneWidth);
    FExplorerSplitter->SetLeft(FExplorerPane->GetWidth() + 1);
  } else {
    FExplorerPane->SetWidth(0);
    FExplorerPane->SetLeft(0);
  }
  // Focus can move only in a visible, enabled window. A closing pane hands it to the page view, so
  // that it does not stay in a pane of no width.
  if (GetVisible() && GetEnabled()) {
    if (!FShowExplorer && FPreviewControl->CanFocus()) FPreviewControl->SetFocus();
    else if (FShowExplorer && FExplorerTree) FExplorerTree->SetFocus();
  }
  UpdateControls();
}

void TCustomdxPSPreviewWindow::LayoutThumbnailsPane() {
  if (!FThumbnailsPane) return;
  const Integer SW = FThumbnailsSplitter->GetWidth();
  if (FShowThumbnails) {
    // -1 again stands for no known width, here replaced by 400. The page view should keep 200
    // pixels: with 500 available and a splitter of 5, a pane of 400 would leave 95, so the pane is
    // cut to 295. A window too narrow even for that gives a pane of 0 rather than a negative
    // width.
    FThumbnailsPane->SetWidth(FThumbnailsPaneWidth == -1 ? 400 : FThumbnailsPaneWidth);
    FThumbnailsSplitter->SetLeft(FThumbnailsPane->GetLeft() - SW);
    if (FPreviewControl->GetWidth() < 200) {
      const Integer W = std::max<Integer>(0, FPreviewPane->ClientWidth() - 200 - SW);
      if (W < FThumbnailsPane->GetWidth()) FThumbnailsPane->SetWidth(W);
    }
  } else {
    FThumbnailsPane->SetWidth(0);
    FThumbnailsPane->SetLeft(FPreviewPane->GetWidth());
  }
  if (GetVisible() && GetEnabled()) {
    if (FShowThumbnails && FThumbnailsPreview->CanFocus()) FThumbnailsPreview->SetFocus();
    else if (!FShowThumbnails && FPreviewControl->CanFocus()) FPreviewControl->SetFocus();
  }
  UpdateControls();
}

void TCustomdxPSPreviewWindow::ExplorerSplitterCanResize(TObject*, Integer& NewSize, bool& Accept) {
  // When the preview side is already under 200 pixels, widening the explorer is refused, but
  // narrowing it is still allowed. Otherwise the new size is capped: a client width of 800 and a
  // splitter of 5 permit at most 595.
  if (FPreviewPane->GetWidth() < 200 && NewSize > FExplorerPane->GetWidth()) {
    Accept = false;
    return;
  }
  NewSize = std::min<Integer>(NewSize, ClientWidth() - 200 - FExplorerSplitter->GetWidth());
}

void TCustomdxPSPreviewWindow::ExplorerSplitterMoved(TObject*) {
  // A pane dragged shut has width 0, which is not recorded, so opening it again restores the last
  // usable width.
  if (FExplorerPane->GetWidth() != 0) FExplorerPaneWidth = FExplorerPane->GetWidth();
}

void TCustomdxPSPreviewWindow::ThumbnailsSplitterCanResize(TObject*, Integer& NewSize, bool& Accept) {
  // The same rule as for the explorer splitter, measured on the page view and inside the preview
  // pane.
  if (FPreviewControl->GetWidth() < 200 && NewSize > FThumbnailsPane->GetWidth()) {
    Accept = false;
    return;
  }
  NewSize = std::min<Integer>(NewSize, FPreviewPane->ClientWidth() - 200 - FThumbnailsSplitter->GetWidth());
}

void TCustomdxPSPreviewWindow::ThumbnailsSplitterMoved(TObject*) {
  if (FThumbnailsPane->GetWidth() != 0) FThumbnailsPaneWidth = FThumbnailsPane->GetWidth();
}

void TCustomdxPSPreviewWindow::PreviewPaneResize(TObject*) {
  if (!FPreviewControl || !FThumbnailsPane) return;
  // A narrower window takes space from the thumbnails first, so that the page view gets back to
  // 200 pixels where possible.
  if (FShowThumbnails && FPreviewControl->GetWidth() < 200) {
    FThumbnailsPane->SetWidth(
        std::max<Integer>(0, FPreviewPane->ClientWidth() - 200 - FThumbnailsSplitter->GetWidth()));
  }
  // The width decides the state: dragging the explorer shut counts as hiding it. SetShowExplorer
  // ignores an unchanged state, so the resize that its own layout causes does not start another
  // round.
  if (FExplorerPane && FExplorerPane->GetVisible()) SetShowExplorer(FExplorerPane->GetWidth() != 0);
}

void TCustomdxPSPreviewWindow::ThumbnailsPaneResize(TObject*) {
  // Resizes inside an update block or before a printer is set come from building the window and
  // say nothing about the user's wish. Later the flag just follows the width, and no new layout is
  // needed because the pane already has its size.
  if (!FThumbnailsPane || FUpdateCount > 0 || !FComponentPrinter) return;
  const bool Shown = FThumbnailsPane->GetWidth() != 0;
  if (Shown != FShowThumbnails) {
    FShowThumbnails = Shown;
    UpdateControls();
  }
}

void TCustomdxPSPreviewWindow::ExplorerCloseClick(TObject*) { SetShowExplorer(false); }

// --- the status and margin bars ---

void TCustomdxPSPreviewWindow::AddStatusPanel(TStatusBar* ABar, TAlignment, bool, const AnsiString& AText,
                                              Integer AMinWidth, bool AOwnerDraw) {
  TStatusPanel* P = ABar->Panels()->Add();
  P->SetText(AText);
  // A width of -1 lets the last panel run to the bar's right edge. A panel with text gets the
  // text's width plus 6, but not less than the minimum: with a minimum of 40, text of 30 pixels
  // gives 40 and text of 60 gives 66.
  if (AMinWidth == -1) P->SetWidth(-1);
  else if (!AText.empty()) P->SetWidth(std::max<Integer>(TextWidthOf(ABar->GetFont(), AText) + 6, AMinWidth));
  else P->SetWidth(AMinWidth);
  P->SetStyle(AOwnerDraw ? psOwnerDraw : psText);
}

void TCustomdxPSPreviewWindow::RefreshStatusBar(Integer AMode) {
  if (!FStatusBar) return;
  TStatusPanels* Ps = FStatusBar->Panels();
  Ps->Clear();
  // Mode 0 has ten panels whose positions other methods rely on: 1 is the current page, 3 the page
  // count, 7 the paper size and 9 the status text. In other modes those positions do not exist, so
  // this flag, together with a count of at least 10, guards the methods that use them.
  FStatusBarNormal = AMode == 0;
  if (AMode == 0) {
    AddStatusPanel(FStatusBar, taRightJustify, false, RemoveAccelChars(dxPSLoadStr(prvw::sdxPageLabel)) + ":", 40,
                   true);
    AddStatusPanel(FStatusBar, taRightJustify, true, "", 45, true);
    AddStatusPanel(FStatusBar, taCenter, false, dxPSLoadStr(prvw::sdxOf), 30, true);
    AddStatusPanel(FStatusBar, taRightJustify, true, "", 45, true);
    AddStatusPanel(FStatusBar, taLeftJustify, false, dxPSLoadStr(prvw::sdxPagesLabel), 50, true);
    AddStatusPanel(FStatusBar, taLeftJustify, true, "", 4, true);
    AddStatusPanel(FStatusBar, taRightJustify, false, dxPSLoadStr(prvw::sdxPaperSize), 80, true);
    AddStatusPanel(FStatusBar, taLeftJustify, true, "", 150, true);
    AddStatusPanel(FStatusBar, taRightJustify, false, dxPSLoadStr(prvw::sdxStatus), 60, true);
    AddStatusPanel(FStatusBar, taLeftJustify, true, dxPSLoadStr(prvw::sdxStatusReady), -1, true);
    FStatusBar->OnDblClick = TNotifyEvent(this, &TCustomdxPSPreviewWindow::StatusBarDblClick);
    FStatusBar->OnDrawPanel = TDrawPanelEvent(this, &TCustomdxPSPreviewWindow::StatusBarDrawPanel);
    FStatusBar->OnMouseMove = TMouseMoveEvent(this, &TCustomdxPSPreviewWindow::StatusBarMouseMove);
  } else {
    AddStatusPanel(FStatusBar, taLeftJustify, false, "", 300, false);
    AnsiString T;
    if (IsBuilding()) T = dxPSLoadStr(prvw::sdxBuildingReport);
    else if (IsPrinting()) T = dxPSLoadStr(prvw::sdxPrintingReport);
    AddStatusPanel(FStatusBar, taLeftJustify, false, T, -1, false);
    FStatusBar->Panels()->Items(0)->SetWidth(300);
    // The handlers are cleared because they work with the ten-panel layout, and the two panels
    // here are drawn by the bar itself.
    FStatusBar->OnDblClick = TNotifyEvent();
    FStatusBar->OnDrawPanel = TDrawPanelEvent();
    FStatusBar->OnMouseMove = TMouseMoveEvent();
  }
  FStatusBar->Invalidate();
}

void TCustomdxPSPreviewWindow::UpdateStatusPanels(Byte AFlags) {
  // The flags are bits: 1 refreshes the current page, 2 the page count, 4 the paper size and 8
  // repaints the last panel; 15 asks for the lot. Without a report link the two page numbers
  // become empty. Nothing happens while the window is busy, when the bar shows progress instead.
  if (!FStatusBar || !FStatusBarNormal || IsBusy()) return;
  TStatusPanels* Ps = FStatusBar->Panels();
  if (Ps->Count() < 10) return;
  TBasedxReportLink* L = GetReportLink();
  if (AFlags & 1) Ps->Items(1)->SetText(L ? IntToStr(L->GetCurrentPage()) : AnsiString());
  if (AFlags & 2) Ps->Items(3)->SetText(L ? IntToStr(L->GetPageCount()) : AnsiString());
  if ((AFlags & 4) && FPreviewControl) Ps->Items(7)->SetText(FPreviewControl->GetPageSizeString());
  if (AFlags & 8) {
    const TRect R = FStatusBar->PanelRect(Ps->Count() - 1);
    if (FStatusBar->HandleAllocated()) {
      InvalidateRect(FStatusBar->Handle(), &R, TRUE);
      UpdateWindow(FStatusBar->Handle());
    }
  }
  // Panels with text grow to fit and are not narrowed again, which keeps the bar from jumping as
  // page numbers change. An empty panel is reduced to 4 pixels. The last panel is left out because
  // it fills the remaining width.
  for (Integer I = 0; I < Ps->Count() - 1; ++I) {
    TStatusPanel* P = Ps->Items(I);
    if (P->GetText().empty()) {
      P->SetWidth(4);
      continue;
    }
    const Integer W = TextWidthOf(FStatusBar->GetFont(), P->GetText()) + 6;
    if (W > P->GetWidth()) P->SetWidth(W);
  }
}

void TCustomdxPSPreviewWindow::UpdateStatusText() {
  if (!FStatusBar || !FStatusBarNormal) return;
  TStatusPanels* Ps = FStatusBar->Panels();
  if (Ps->Count() < 10) return;
  Ps->Items(9)->SetText(AreMarginsValid() ? dxPSLoadStr(prvw::sdxStatusReady)
                                          : dxPSLoadStr(prvw::sdxMarginsOutOfPrintable));
  FStatusBar->Invalidate();
  if (FStatusBar->HandleAllocated()) UpdateWindow(FStatusBar->Handle());
}

Integer TCustomdxPSPreviewWindow::MarginValuePanel(TdxPreviewPageMargin* AMargin) const {
  // These numbers must match the order in which CreateMarginBar adds the panels. A margin that is
  // none of the five tested types is taken as the header, in panel 10.
  if (dynamic_cast<TdxPreviewPageMarginLeft*>(AMargin)) return 2;
  if (dynamic_cast<TdxPreviewPageMarginTop*>(AMargin)) return 4;
  if (dynamic_cast<TdxPreviewPageMarginRight*>(AMargin)) return 6;
  if (dynamic_cast<TdxPreviewPageMarginBottom*>(AMargin)) return 8;
  if (dynamic_cast<TdxPreviewPageMarginFooter*>(AMargin)) return 12;
  return 10;
}

void TCustomdxPSPreviewWindow::UpdateMarginBar(TdxPreviewPageMargin* AMargin) {
  if (!FMarginBar || !FPreviewControl) return;
  TStatusPanels* Ps = FMarginBar->Panels();
  if (Ps->Count() < 14) return;
  TdxPreviewPageMargins* Ms = FPreviewControl->GetMargins();
  auto Set = [&](TdxPreviewPageMargin* M) {
    // While the line moves, the value it would take; once it is let go
    // (or before it moved) the margin's own.
    const Integer D = M->IsDragging() ? M->DraggingValue() : -1;
    const Integer V = D >= 0 ? D : M->GetValue();
    Ps->Items(MarginValuePanel(M))->SetText(FPreviewControl->MarginValueToString(V));
  };
  // With a margin given, just its panel is rewritten, which suits a drag in progress; null
  // rewrites the whole set.
  if (AMargin) Set(AMargin);
  else
    for (Integer I = 0; I < Ms->Count(); ++I) Set(Ms->Items(I));
  FMarginBar->Invalidate();
}

void TCustomdxPSPreviewWindow::DrawPanelFrame(TCanvas* C, TStatusBar* ABar, TStatusPanel* APanel, TRect& R) {
  // The last panel gives up the width of a scroll bar to the size grip, but only in a window of
  // normal state, since a maximized one cannot be sized. R is changed for the caller, who goes on
  // to draw in the rectangle that is left.
  TdxPSStatusBar* B = dynamic_cast<TdxPSStatusBar*>(ABar);
  if (B && B->SizeGrip && GetWindowState() == wsNormal && APanel->Index() == ABar->Panels()->Count() - 1)
    R.Right -= GetSystemMetrics(SM_CXVSCROLL);
  TRect Bottom = R;
  Bottom.Top = Bottom.Bottom - 1;
  C->Brush()->SetColor(ABar->GetColor());
  C->FillRect(Bottom);
  TRect Frame = R;
  Frame.Bottom -= 1;
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(Frame);
  InflateRect(&R, -1, -1);
}

void TCustomdxPSPreviewWindow::DrawPanelText(TCanvas* C, TStatusBar* ABar, const TRect& R, const AnsiString& AText,
                                             TColor ATextColor, TColor ABackColor, bool ASolid) {
  C->Font()->Assign(ABar->GetFont());
  C->Font()->SetColor(ATextColor);
  if (ASolid) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(ABackColor);
    C->FillRect(R);
  }
  C->Brush()->SetStyle(bsClear);
  // Text is set against the right edge and starts at the left edge when it does not fit. In a
  // panel from 0 to 70, text 30 pixels wide starts at 39; text 100 pixels wide is limited to 68,
  // starts at 1 and is clipped by TextRect.
  const Integer W = std::min<Integer>(C->TextWidth(AText), R.Width() - 2);
  const Integer X = std::max<Integer>(R.Left + 1, R.Right - W - 1);
  const Integer Y = R.Top + 1 + (IsFlat() ? 0 : 1);
  C->TextRect(R, X, Y, AText);
}

void TCustomdxPSPreviewWindow::StatusBarDrawPanel(TStatusBar* ABar, TStatusPanel* APanel, const TRect& ARect) {
  TCanvas* C = ABar->Canvas();
  TRect R = ARect;
  const Integer I = APanel->Index();
  // The odd panels hold values and the even ones labels, so in the flat look just the odd ones get
  // a frame.
  const bool Value = I == 1 || I == 3 || I == 5 || I == 7 || I == 9;
  if (IsFlat() && Value) DrawPanelFrame(C, ABar, APanel, R);
  if (I == ABar->Panels()->Count() - 1) {
    C->Brush()->SetStyle(bsSolid);
    // The status panel turns to the tooltip colour when the margins leave the printable area,
    // matching the text that UpdateStatusText puts there.
    C->Brush()->SetColor(AreMarginsValid() ? clBtnFace : clInfoBk);
    C->FillRect(R);
    C->Font()->Assign(ABar->GetFont());
    C->Brush()->SetStyle(bsClear);
    const Integer H = C->TextHeight("Wg");
    C->TextRect(R, R.Left + 2, R.Top + (R.Height() - H) / 2, APanel->GetText());
    return;
  }
  DrawPanelText(C, ABar, R, APanel->GetText(), ABar->GetFont()->GetColor(), ABar->GetColor(), IsFlat());
}

void TCustomdxPSPreviewWindow::MarginBarDrawPanel(TStatusBar* ABar, TStatusPanel* APanel, const TRect& ARect) {
  TCanvas* C = ABar->Canvas();
  TRect R = ARect;
  const Integer I = APanel->Index();
  const bool Value = I >= 2 && I <= 12 && I % 2 == 0;
  const bool Flat = IsFlat();
  if (Flat && Value) DrawPanelFrame(C, ABar, APanel, R);
  bool Active = false;
  // The panel of the margin line being dragged is highlighted, so the user sees which value is
  // changing.
  if (Value && FPreviewControl && FPreviewControl->DraggingMargin())
    Active = MarginValuePanel(FPreviewControl->DraggingMargin()) == I;
  TColor Text = ABar->GetFont()->GetColor(), Back = ABar->GetColor();
  if (Active) {
    Text = Flat ? ABar->GetFont()->GetColor() : clHighlightText;
    Back = Flat ? dxPSBlendFaceColor(-22, 30, 72) : clHighlight;
  } else if (Value && Flat) {
    const COLORREF F = ColorToRGB(clBtnFace);
    // Lightens the face by a quarter of the distance from its green channel to white: for 192 that
    // is 63 / 4 = 15, giving 207. The same amount is added to the three channels, and a channel
    // brighter than green could pass 255, hence the limits.
    const Integer Add = (255 - GetGValue(F)) / 4;
    Back = NearestScreenColor(TColor(RGB(std::min(255, GetRValue(F) + Add), std::min(255, GetGValue(F) + Add),
                                         std::min(255, GetBValue(F) + Add))));
  }
  DrawPanelText(C, ABar, R, APanel->GetText(), Text, Back, Active || Flat);
}

void TCustomdxPSPreviewWindow::StatusBarDblClick(TObject*) {
  if (!FStatusBarNormal || !CanPageSetup() || FStatusBar->Panels()->Count() < 10) return;
  TPoint P;
  // The event brings no coordinates, so the pointer's screen position is read and converted to the
  // bar's own.
  GetCursorPos(&P);
  const TPoint Q = FStatusBar->ScreenToClient(P);
  const TRect R = FStatusBar->PanelRect(7);
  if (PtInRect(&R, Q)) PageSetup(0);
}

void TCustomdxPSPreviewWindow::StatusBarMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
  if (!FStatusBarNormal || !CanPageSetup() || FStatusBar->Panels()->Count() < 10) return;
  const TRect R = FStatusBar->PanelRect(7);
  const TPoint Q{X, Y};
  const bool Inside = PtInRect(&R, Q) != 0;
  // Nothing changes until the pointer enters or leaves the panel. On a crossing, the hint on
  // screen is cancelled before the new text is set, since it belongs to the old place.
  if (Inside == dxPSPreviewPaperPanelTracked) return;
  dxPSPreviewPaperPanelTracked = Inside;
  if (Application) Application->CancelHint();
  FStatusBar->SetHint(Inside ? dxPSLoadStr(prvw::sdxHintDoubleClickForChangePaperSize) : AnsiString());
}

void TCustomdxPSPreviewWindow::MarginBarDblClick(TObject*) {
  if (CanPageSetup()) PageSetup(1);
}

// --- page size and controls ---

TdxPrinterPage* TCustomdxPSPreviewWindow::PrinterPage() {
  TBasedxReportLink* L = GetReportLink();
  return L ? L->GetRealPrinterPage() : nullptr;
}

bool TCustomdxPSPreviewWindow::AreMarginsValid() {
  TdxPrinterPage* P = PrinterPage();
  // Without a printer page there is nothing to violate, so the margins count as valid.
  return !P || P->AreMarginsInPrintableArea();
}

void TCustomdxPSPreviewWindow::UpdatePageSize() {
  TdxPrinterPage* Pg = PrinterPage();
  TBasedxReportLink* L = GetReportLink();
  if (!Pg || !L || !FPreviewControl) return;
  // The many changes below are grouped, so the page view does not lay itself out after each of
  // them.
  BeginUpdate();
  try {
    const TPoint Size = Pg->GetPageSizeLoMetric();
    FPreviewControl->GetOriginalPageSize()->SetPoint(Size);
    if (!Pg->AutoSwapMargins) {
      TdxPreviewOptionsBehavior B = FPreviewControl->GetOptionsBehavior();
      B.Exclude(pobAutoSwapMargins);
      FPreviewControl->SetOptionsBehavior(B);
    }
    const auto O = Pg->GetOrientation() == poLandscape ? ppoLandscape : ppoPortrait;
    FPreviewControl->SetOrientation(O);
    const Integer MinExt = TdxPrinterPage::GetMinPrintableExtentLoMetric();
    FPreviewControl->SetMinUsefulSize({MinExt, MinExt});
    FPreviewControl->SetPageCount(L->GetVisiblePageCount());
    FThumbnailsPreview->GetOriginalPageSize()->SetPoint(Size);
    FThumbnailsPreview->SetOrientation(O);
    FThumbnailsPreview->SetPageCount(L->GetVisiblePageCount());
    // These limits match the ends of the zoom list, 500% and 10%.
    FPreviewControl->SetMaxZoomFactor(500);
    FPreviewControl->SetMinZoomFactor(10);
    FPreviewControl->SetMinHeaderSize(0);
    FPreviewControl->SetMinFooterSize(0);
    // The cast holds only while both unit enumerations give the same values to the same units.
    FPreviewControl->SetMeasurementUnits(TdxPreviewMeasurementUnits(Pg->GetMeasurementUnits()));
    TdxPreviewPageMargins* Ms = FPreviewControl->GetMargins();
    const TRect Min = Pg->GetMinMarginsLoMetric();
    // The smallest allowed margins are set before the margins themselves, so that the new values
    // are measured against this page's limits and not the previous page's.
    Ms->Left()->SetMinValue(Min.Left);
    Ms->Top()->SetMinValue(Min.Top);
    Ms->Right()->SetMinValue(Min.Right);
    Ms->Bottom()->SetMinValue(Min.Bottom);
    Ms->Header()->SetValue(Pg->GetHeaderLoMetric());
    Ms->Footer()->SetValue(Pg->GetFooterLoMetric());
    const TRect M = Pg->GetMarginsLoMetric();
    Ms->Left()->SetValue(M.Left);
    Ms->Top()->SetValue(M.Top);
    Ms->Right()->SetValue(M.Right);
    Ms->Bottom()->SetValue(M.Bottom);
    FPreviewControl->SetMinFooterSize(0);
    FPreviewControl->SetMinHeaderSize(0);
    if (TdxPageBackground* Bk = Pg->GetBackground()) FPreviewControl->GetPageBackground()->Assign(Bk);
    if (!FSaveZoomPosition) FPreviewControl->SetZoomFactor(100);
  } catch (...) {
    CancelUpdate();
    throw;
  }
  // Cancelling avoids the refresh that EndUpdate would start; the layout is then updated
  // explicitly, once, with the new measures in place.
  CancelUpdate();
  FPreviewControl->UpdateLayout();
  HFTextEntriesChanged();
  UpdateStatusText();
}

void TCustomdxPSPreviewWindow::UpdateControls() {
  // The refresh is skipped inside an update block, during destruction and when it is already
  // running. The last case matters because showing or hiding a bar resizes the panes, and their
  // handlers call back here.
  if (FUpdateCount > 0 || FDestroyingWindow || FInUpdateControls) return;
  FInUpdateControls = true;
  try {
    TBasedxPreviewWindow::UpdateControls();
    BeginUpdate();
    if (FPreviewControl) {
      TdxPreviewOptionsBehavior B = FPreviewControl->GetOptionsBehavior();
      if (CanChangeMargins()) B.Include(pobAllowDragMargins);
      else B.Exclude(pobAllowDragMargins);
      FPreviewControl->SetOptionsBehavior(B);
    }
    UpdateStatusPanels(15);
    UpdateMarginBar(nullptr);
    if (FMarginBar) {
      FMarginBar->SetVisible(FMarginBarVisible);
      FMarginBar->SetShowHint(CanChangeMargins());
    }
    if (FStatusBar) FStatusBar->SetVisible(FStatusBarVisible);
    // Cancelled rather than ended, because EndUpdate would ask for the very refresh that is just
    // finishing.
    CancelUpdate();
  } catch (...) {
    FInUpdateControls = false;
    // If the failure came before BeginUpdate the count is still 0 and this call does nothing, so
    // the counts stay balanced either way.
    CancelUpdate();
    throw;
  }
  FInUpdateControls = false;
}

// --- layout persistence ---

void TCustomdxPSPreviewWindow::SaveToRegistry(const AnsiString& AKey) {
  TBasedxPreviewWindow::SaveToRegistry(AKey);
  try {
    if (FPreviewControl) FPreviewControl->SaveToRegistry(AKey + "\\PreviewControl");
    auto Write = [&](TRegistry& Reg) {
      Reg.WriteBool("MarginBar", FMarginBarVisible);
      Reg.WriteBool("StatusBar", FStatusBarVisible);
      // Stored as 1 for hidden and 2 for shown, which leaves 0 to mean that nothing was stored.
      Reg.WriteInteger("ExplorerVisibility", Integer(FShowExplorer) + 1);
      // The width of a closed pane is not written, so an earlier stored width survives for the
      // next opening.
      if (FExplorerPane && FExplorerPane->GetWidth() != 0)
        Reg.WriteInteger("ExplorerPaneWidth", FExplorerPane->GetWidth());
      Reg.WriteInteger("ThumbnailsVisibility", Integer(FShowThumbnails) + 1);
      if (FThumbnailsPane && FThumbnailsPane->GetWidth() != 0)
        Reg.WriteInteger("ThumbnailsPaneWidth", FThumbnailsPane->GetWidth());
    };
    TRegistry Reg;
    if (Reg.OpenKey(AKey, true)) Write(Reg);
    // At design time the same values also go under the engine's registry path, when it has one.
    if (IsDesignTime && !PSEngine()->RegistryPath.empty()) {
      TRegistry R2;
      if (R2.OpenKey(PSEngine()->RegistryPath, true)) Write(R2);
    }
  } catch (const ERegistryException&) {
  }
}

void TCustomdxPSPreviewWindow::LoadFromRegistry(const AnsiString& AKey) {
  TBasedxPreviewWindow::LoadFromRegistry(AKey);
  try {
    if (FPreviewControl) {
      FPreviewControl->LoadFromRegistry(AKey + "\\PreviewControl");
      // Recorded from the page view after it has read its own settings; InitContent applies it to
      // the window's options.
      FStoredMarginsVisibility = FPreviewControl->GetOptionsView().Contains(povMargins) ? 2 : 1;
    }
    TRegistry Reg;
    if (!Reg.OpenKeyReadOnly(AKey)) return;
    auto Int = [&](const char* N, Integer& V) {
      // A missing value or one of another type leaves the variable as it was, so the defaults set
      // beforehand hold.
      if (Reg.ValueExists(N) && Reg.GetDataType(N) == rdInteger) V = Reg.ReadInteger(N);
    };
    if (Reg.ValueExists("MarginBar")) FMarginBarVisible = Reg.ReadBool("MarginBar");
    if (Reg.ValueExists("StatusBar")) FStatusBarVisible = Reg.ReadBool("StatusBar");
    Integer V = 0;
    Int("ExplorerVisibility", V);
    // Kept in the range 0 to 2 before it is narrowed to a byte; a stored 300 would otherwise wrap
    // to 44. SetComponentPrinter acts on the value later.
    FExplorerVisibility = Byte(std::clamp<Integer>(V, 0, 2));
    Int("ExplorerPaneWidth", FExplorerPaneWidth);
    V = 0;
    Int("ThumbnailsVisibility", V);
    FThumbnailsVisibility = Byte(std::clamp<Integer>(V, 0, 2));
    Int("ThumbnailsPaneWidth", FThumbnailsPaneWidth);
    // A stored width the window could not hold reads as none.
    if (FExplorerPaneWidth < 0 || FExplorerPaneWidth > 100000) FExplorerPaneWidth = -1;
    if (FThumbnailsPaneWidth < 0 || FThumbnailsPaneWidth > 100000) FThumbnailsPaneWidth = -1;
  } catch (const ERegistryException&) {
  }
}

// --- form messages ---

bool TCustomdxPSPreviewWindow::CloseQuery() { return CanClose() && TBasedxPreviewWindow::CloseQuery(); }

void TCustomdxPSPreviewWindow::DoClose(TCloseAction& Action) {
  // The base class may change the action first. A close it refuses with caNone is respected, and a
  // window that is not modal then frees itself.
  TBasedxPreviewWindow::DoClose(Action);
  // A modal window is freed by the printer once its loop ends.
  if (Action != caNone && !FormState().Contains(fsModal)) Action = caFree;
}

void TCustomdxPSPreviewWindow::DoShow() {
  TBasedxPreviewWindow::DoShow();
  // Posted rather than sent, so the margin bar is refreshed once the messages of showing the
  // window have been dealt with.
  if (HandleAllocated()) PostMessageA(Handle(), WMPS_PREVIEWSHOWN, 0, 0);
}

void TCustomdxPSPreviewWindow::Resize() {
  TBasedxPreviewWindow::Resize();
  if (FStatusBar) FStatusBar->Invalidate();
}

void TCustomdxPSPreviewWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WMPS_PREVIEWSHOWN:
      if (FMarginBar) {
        FMarginBar->Invalidate();
        UpdateMarginBar(nullptr);
      }
      return;
    case WMPS_UPDATESTATUSTEXT: UpdateStatusText(); return;
    case WM_GETMINMAXINFO: {
      // The inherited handling runs first, so the smallest window size of 360 by 300 set below
      // replaces whatever it put there.
      TBasedxPreviewWindow::WndProc(Message);
      auto* Mm = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      if (Mm) {
        Mm->ptMinTrackSize.X = 360;
        Mm->ptMinTrackSize.Y = 300;
      }
      return;
    }
    case WM_SETTINGCHANGE:
      TBasedxPreviewWindow::WndProc(Message);
      // Windows sends the text "intl" when the regional settings change. The margin values and the
      // paper size, flag 4, are then written again, since their number format can depend on those
      // settings.
      if (Message.WParam == 0 && Message.LParam &&
          AnsiString(reinterpret_cast<const char*>(Message.LParam)) == "intl") {
        UpdateMarginBar(nullptr);
        UpdateStatusPanels(4);
      }
      return;
    case WM_APPCOMMAND: HandleAppCommand(Message); return;
    case WM_ACTIVATE:
      TBasedxPreviewWindow::WndProc(Message);
      // When the window becomes active, by mouse or keyboard, the page view is made the active
      // control, so that keys go to the pages.
      if (LOWORD(Message.WParam) != WA_INACTIVE && FPreviewControl && FPreviewControl->CanFocus())
        SetActiveControl(FPreviewControl);
      return;
    default: break;
  }
  TBasedxPreviewWindow::WndProc(Message);
}
