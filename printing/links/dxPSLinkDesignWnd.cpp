/*
 * These windows run a report link's designer as a modal dialog. Execute on the base class prepares
 * the caption, help context and data through the virtual Initialize, then shows the form and
 * reports whether it closed with mrOk. The standard window adds a row of buttons, a themed frame
 * around the preview panel, and the apply and restore commands. FReportLink may be null, so the
 * code tests it before use. FModified and FApplied together decide whether Apply is enabled, and
 * FUpdateCount holds back preview updates until the outermost update ends.
 */
#include "printing/links/dxPSLinkDesignWnd.h"

#include "platform/forms/Application.h"
#include "platform/forms/Panels.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/Help.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Win.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSCore.h"

namespace {
// The buttons' texts in the string table.
constexpr unsigned sdxRestoreDefaults = 64778;
constexpr unsigned sdxTitleProperties = 64780;

// Button sizes at 96 pixels per inch.
constexpr Integer kButtonWidth = 75;
// Restore Original, Restore Defaults and Title Properties use the wide size; OK, Cancel, Apply and
// Help use the normal one.
constexpr Integer kWideButtonWidth = 115;
constexpr Integer kButtonHeight = 23;
constexpr Integer kGap = 4;
constexpr Integer kBottomMargin = 6;
constexpr Integer kRightMargin = 4;
// Used instead of kRightMargin when the form has psfoSizeGrip, so the rightmost button stays clear
// of the grip.
constexpr Integer kGripRightMargin = 10;

// The window is both owner and parent: as owner it frees the button, as parent it shows it.
// Without AName the button stays unnamed.
TButton* MakeButton(TStandarddxReportLinkDesignWindow* AOwner, const char* AName = nullptr) {
  auto* B = new TButton(AOwner);
  if (AName) B->SetName(AName);
  B->SetParent(AOwner);
  return B;
}
}  // namespace

// --- TAbstractdxReportLinkDesignWindow ---

TAbstractdxReportLinkDesignWindow::TAbstractdxReportLinkDesignWindow(TComponent* AOwner)
    : TCustomdxPSForm(AOwner) {
  // A default that stays in place when there is no report link; Initialize replaces it otherwise.
  SetCaption(dxPSLoadStr(sdxFormatReport));
}

TAbstractdxReportLinkDesignWindow::~TAbstractdxReportLinkDesignWindow() = default;

void TAbstractdxReportLinkDesignWindow::Published(TPublished<TAbstractdxReportLinkDesignWindow>& P) {
  using T = TAbstractdxReportLinkDesignWindow;
  P.Property("Caption", &T::GetDesignCaption, &T::SetDesignCaption).Stored(&T::IsCaptionStored);
}

// The caption is stored only when it differs from the localized default, so an untouched one
// follows the language of the string table.
bool TAbstractdxReportLinkDesignWindow::IsCaptionStored() const {
  return GetCaption() != dxPSLoadStr(sdxFormatReport);
}

// With key preview on, the form sees keys before the focused control does, which lets KeyDown
// catch Esc. There is one saved value, so pair each call with RestoreKeyPreview: a second save in
// a row would record true and lose the original setting.
void TAbstractdxReportLinkDesignWindow::SaveKeyPreview() {
  FSavedKeyPreview = GetKeyPreview();
  SetKeyPreview(true);
}

void TAbstractdxReportLinkDesignWindow::RestoreKeyPreview() { SetKeyPreview(FSavedKeyPreview); }

void TAbstractdxReportLinkDesignWindow::Initialize() {
  LoadStrings();
  // The strings are loaded even without a link; the caption and help context come from the link
  // and are left alone.
  if (!FReportLink) return;
  AnsiString Caption = FReportLink->GetDesignerCaption();
  // At design time the linked component's name follows the designer's caption, separated by " : ".
  if (IsDesigning() && FReportLink->GetComponent()) Caption += " : " + FReportLink->GetComponent()->GetName();
  SetCaption(Caption);
  if (FReportLink->GetDesignerHelpContext() != 0) SetHelpContext(FReportLink->GetDesignerHelpContext());
}

// Without a link the window is not shown and the result is false. FInitializing covers just the
// Initialize call: it is cleared before ShowModal, and also when Initialize throws.
bool TAbstractdxReportLinkDesignWindow::Execute() {
  FInitializing = true;
  try {
    Initialize();
  } catch (...) {
    FInitializing = false;
    throw;
  }
  FInitializing = false;
  return FReportLink && ShowModal() == mrOk;
}

void TAbstractdxReportLinkDesignWindow::SetModified(bool Value) {
  FModified = Value;
  // A new change makes an earlier Apply out of date, so CanApply can enable the button again.
  // Passing false leaves FApplied as it was.
  if (Value) FApplied = false;
  UpdateControlsState();
}

// Design mode is read from the link's component state, not from this window's own.
bool TAbstractdxReportLinkDesignWindow::IsDesigning() const {
  return FReportLink && FReportLink->ComponentState().Contains(csDesigning);
}

// A form's handle can be recreated, which runs this again. The icon is loaded once, but it must be
// sent to every new handle. FIcon keeps ownership, as WM_SETICON does not take it over.
void TAbstractdxReportLinkDesignWindow::CreateWnd() {
  TCustomdxPSForm::CreateWnd();
  // Every designer wears the designer's icon.
  if (!FIcon) {
    FIcon = std::make_unique<TIcon>();
    LoadPSIcon(FIcon.get(), "IDB_DXPSREPORTDESIGNER");
  }
  if (!FIcon->Empty()) SendMessageA(Handle(), WM_SETICON, ICON_BIG, LPARAM(FIcon->GetHandle()));
}

// Esc stops a build that runs while the window is open instead of closing
// the window.
void TAbstractdxReportLinkDesignWindow::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && FReportLink && FReportLink->IsPreviewing() && FReportLink->GetComponentPrinter() &&
      FReportLink->GetComponentPrinter()->IsBuilding()) {
    FReportLink->GetComponentPrinter()->AbortBuilding = true;
    // Zeroing the key marks it as used, so the same Esc does not go on to the focused control.
    Key = 0;
    return;
  }
  TCustomdxPSForm::KeyDown(Key, Shift);
}

void TAbstractdxReportLinkDesignWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_HELP && !IsDesigning()) {
    WMHelp(Message);
    return;
  }
  TCustomdxPSForm::WndProc(Message);
}

// Help on a control opens its form's help context; other requests are
// not ours.
void TAbstractdxReportLinkDesignWindow::WMHelp(TMessage& Message) {
  // Set before the checks, so a request that opens no help is still answered as processed.
  Message.Result = 1;
  const auto* Info = reinterpret_cast<const HELPINFO*>(Message.LParam);
  if (!Info || Info->iContextType != HELPINFO_WINDOW) return;
  TControl* C = FindControl(HWND(Info->hItemHandle));
  TCustomForm* F = C ? GetParentForm(C) : nullptr;
  if (F && F->GetHelpContext() != 0 && Application) Application->HelpContext(F->GetHelpContext());
}

// --- TStandarddxReportLinkDesignWindow ---

TStandarddxReportLinkDesignWindow::TStandarddxReportLinkDesignWindow(TComponent* AOwner)
    : TAbstractdxReportLinkDesignWindow(AOwner) {
  btnOK = MakeButton(this);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = MakeButton(this);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnApply = MakeButton(this);
  btnApply->OnClick = TNotifyEvent(this, &TStandarddxReportLinkDesignWindow::ApplyClick);
  // The base form binds a button of this name to the help context.
  btnHelp = MakeButton(this, "btnHelp");
  btnRestoreOriginal = MakeButton(this);
  btnRestoreOriginal->OnClick = TNotifyEvent(this, &TStandarddxReportLinkDesignWindow::RestoreOriginalClick);
  btnRestoreDefaults = MakeButton(this);
  btnRestoreDefaults->OnClick = TNotifyEvent(this, &TStandarddxReportLinkDesignWindow::RestoreDefaultsClick);
  btnTitleProperties = MakeButton(this);
  btnTitleProperties->OnClick = TNotifyEvent(this, &TStandarddxReportLinkDesignWindow::TitlePropertiesClick);
}

// The panel's WindowProc points at a method of this object, so it must be put back before the
// object goes away.
TStandarddxReportLinkDesignWindow::~TStandarddxReportLinkDesignWindow() { UnhookPreviewHost(); }

void TStandarddxReportLinkDesignWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TAbstractdxReportLinkDesignWindow::Notification(AComponent, Operation);
  // FreeNotification in HookPreviewHost brings this call when the panel is destroyed first.
  // Dropping the pointer keeps UnhookPreviewHost from touching a freed panel.
  if (Operation == opRemove && AComponent == FPreviewHost) FPreviewHost = nullptr;
}

// --- the themed preview host ---

namespace {
// The edit's theme parts.
constexpr int EP_EDITTEXT = 1, ETS_NORMAL = 1;
}  // namespace

// Does nothing when a panel is already hooked; hooking twice would save our own handler as the
// previous one and make it call itself without end.
void TStandarddxReportLinkDesignWindow::HookPreviewHost() {
  if (FPreviewHost || !IsThemeActive()) return;
  TPanel* Host = GetPreviewHost();
  if (!Host) return;
  FPreviewHost = Host;
  FPreviewHost->FreeNotification(this);
  // The bevels go because PaintThemedPreviewHost draws its own frame.
  FPreviewHost->SetBevelInner(bvNone);
  FPreviewHost->SetBevelOuter(bvNone);
  FPrevPreviewHostWndProc = FPreviewHost->WindowProc;
  FPreviewHost->WindowProc = TWndMethod(this, &TStandarddxReportLinkDesignWindow::PreviewHostWndProc);
  FPreviewHost->Invalidate();
}

void TStandarddxReportLinkDesignWindow::UnhookPreviewHost() {
  if (!FPreviewHost) return;
  FPreviewHost->WindowProc = FPrevPreviewHostWndProc;
  FPreviewHost->RemoveFreeNotification(this);
  FPreviewHost = nullptr;
}

// Themes may be switched off while the window is open: the panel then
// paints as it always did.
void TStandarddxReportLinkDesignWindow::PreviewHostWndProc(TMessage& Message) {
  if (Message.Msg == WM_PAINT && FPreviewHost && FPreviewHost->HandleAllocated() && IsThemeActive()) {
    const HWND Wnd = FPreviewHost->Handle();
    // A device context in WParam belongs to the sender, so it is painted on directly. Otherwise
    // BeginPaint supplies one and also validates the update region; without that Windows would
    // keep sending WM_PAINT.
    if (Message.WParam) {
      PaintThemedPreviewHost(HDC(Message.WParam));
    } else {
      PAINTSTRUCT PS;
      const HDC DC = BeginPaint(Wnd, &PS);
      PaintThemedPreviewHost(DC);
      EndPaint(Wnd, &PS);
    }
    Message.Result = 0;
    return;
  }
  if (FPrevPreviewHostWndProc.Assigned()) FPrevPreviewHostWndProc(Message);
}

// The edit's themed background, framed flat: an outer sunken edge, and one
// pixel inside it an inner raised one.
void TStandarddxReportLinkDesignWindow::PaintThemedPreviewHost(HDC DC) {
  const HWND Wnd = FPreviewHost->Handle();
  TRect R;
  ::GetClientRect(Wnd, &R);
  const HTHEME Theme = OpenThemeData(Wnd, u"EDIT");
  // If the theme data cannot be opened or drawn, the panel is filled with the plain window colour,
  // so the background is painted either way.
  if (!Theme || DrawThemeBackground(Theme, DC, EP_EDITTEXT, ETS_NORMAL, &R, nullptr) != S_OK) {
    HBRUSH B = CreateSolidBrush(ColorToRGB(clWindow));
    FillRect(DC, &R, B);
    DeleteObject(B);
  }
  // R is captured by reference, so the second call sees the shrunken rectangle. For a 200 by 100
  // client area the outer edge follows (0, 0, 200, 100) and the inner one (1, 1, 199, 99). Each
  // edge falls back to the classic DrawEdge on its own.
  auto Edge = [&](UINT Kind) {
    if (!Theme || DrawThemeEdge(Theme, DC, EP_EDITTEXT, ETS_NORMAL, &R, Kind, BF_RECT, nullptr) != S_OK)
      DrawEdge(DC, &R, Kind, BF_RECT);
  };
  Edge(BDR_SUNKENOUTER);
  InflateRect(&R, -1, -1);
  Edge(BDR_RAISEDINNER);
  if (Theme) CloseThemeData(Theme);
}

// Apply needs a link with data that is being previewed and is not aggregated, plus a change made
// since the last successful Apply.
bool TStandarddxReportLinkDesignWindow::CanApply() {
  TBasedxReportLink* L = FReportLink;
  return L && L->DataProviderPresent() && L->IsPreviewing() && GetModified() && !FApplied && !L->IsAggregated();
}

bool TStandarddxReportLinkDesignWindow::BuildAborted() const {
  return FReportLink && FReportLink->GetComponentPrinter() && FReportLink->GetComponentPrinter()->AbortBuilding;
}

// Only the caption changes: the button still returns mrCancel, so Execute gives false after Apply
// followed by Close. LoadStrings reads FCloseMode to keep this caption when the strings are
// reloaded.
void TStandarddxReportLinkDesignWindow::SetCloseMode() {
  FCloseMode = true;
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnClose));
}

// FinishApply runs only if the link's handler returns normally. On an exception the modal result
// becomes mrCancel and the error goes on to the caller.
void TStandarddxReportLinkDesignWindow::DoApply() {
  try {
    if (FReportLink) FReportLink->DoDesignerApplied(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
    SetModalResult(mrCancel);
    throw;
  }
  FinishApply(true);
}

void TStandarddxReportLinkDesignWindow::ApplyClick(TObject*) { DoApply(); }

void TStandarddxReportLinkDesignWindow::FinishApply(bool AApplied) {
  // An aborted build does not count as applied: FApplied stays unchanged, so Apply can remain
  // available for another try.
  if (AApplied && !BuildAborted()) {
    SetCloseMode();
    FApplied = true;
  }
  UpdateControlsState();
}

// Takes the link method to run, so both restore buttons share one path. The update bracket delays
// the preview until LoadData has refreshed the window, and the catch keeps the count balanced. The
// restored settings then count as a new change.
void TStandarddxReportLinkDesignWindow::RestoreAndReload(void (TBasedxReportLink::*ARestore)()) {
  BeginUpdate();
  try {
    if (FReportLink) (FReportLink->*ARestore)();
    LoadData();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  SetModified(true);
}

void TStandarddxReportLinkDesignWindow::RestoreDefaultsClick(TObject*) {
  RestoreAndReload(&TBasedxReportLink::DoRestoreDefaults);
}

void TStandarddxReportLinkDesignWindow::RestoreOriginalClick(TObject*) {
  RestoreAndReload(&TBasedxReportLink::DoRestoreFromOriginal);
}

void TStandarddxReportLinkDesignWindow::TitlePropertiesClick(TObject*) {
  // A true result from the title dialog is treated like a completed Apply; false, or no link, just
  // refreshes the buttons.
  FinishApply(FReportLink && FReportLink->ShowTitlePropertiesDlg());
}

void TStandarddxReportLinkDesignWindow::UpdateControlsState() {
  TBasedxReportLink* L = FReportLink;
  btnTitleProperties->SetEnabled(!(L && L->IsAggregated()));
  btnApply->SetEnabled(CanApply());
  btnRestoreOriginal->SetEnabled(L && L->DataProviderPresent());
}

void TStandarddxReportLinkDesignWindow::LoadStrings() {
  TAbstractdxReportLinkDesignWindow::LoadStrings();
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(FCloseMode ? sdxBtnClose : sdxBtnCancel));
  btnApply->SetCaption(dxPSLoadStr(sdxBtnApply));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  btnRestoreOriginal->SetCaption(dxPSLoadStr(sdxBtnRestoreOriginal));
  btnRestoreDefaults->SetCaption(dxPSLoadStr(sdxRestoreDefaults));
  btnTitleProperties->SetCaption(dxPSLoadStr(sdxTitleProperties));
}

void TStandarddxReportLinkDesignWindow::Initialize() {
  BeginUpdate();
  try {
    // Must come before ArrangeButtons, which uses the help context set here to decide whether Help
    // is shown.
    TAbstractdxReportLinkDesignWindow::Initialize();
    ArrangeButtons();
    HookPreviewHost();
  } catch (...) {
    // The controls are still filled as far as possible. A second failure is swallowed so that the
    // throw below passes on the first one.
    try {
      LoadData();
      UpdateControlsState();
    } catch (...) {
    }
    EndUpdate();
    throw;
  }
  // Loading inside the update bracket means the preview is refreshed by EndUpdate, after the data
  // is in place.
  LoadData();
  UpdateControlsState();
  EndUpdate();
}

// With nested updates, going from 2 to 1 does nothing and going from 1 to 0 refreshes the preview.
// A surplus call is ignored, so the count cannot become negative.
void TStandarddxReportLinkDesignWindow::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) UpdatePreview();
}

void TStandarddxReportLinkDesignWindow::PaintPreviewBackground(TCanvas* ACanvas, const TRect& R) {
  TPanel* Host = GetPreviewHost();
  // The theme draws what lies behind the panel; if it is inactive or fails, the plain window
  // colour is used.
  if (Host && Host->HandleAllocated() && IsThemeActive() &&
      DrawThemeParentBackground(Host->Handle(), ACanvas->GetHandle(), &R) == S_OK)
    return;
  ACanvas->Brush()->SetColor(clWindow);
  ACanvas->FillRect(R);
}

Integer TStandarddxReportLinkDesignWindow::GetPixelsPerInchForLayout() {
  return ScreenPixelsPerInch();
}

void TStandarddxReportLinkDesignWindow::Resize() {
  LayoutButtons();
  TAbstractdxReportLinkDesignWindow::Resize();
}

// Places the right-hand group from the right edge inwards. At 96 pixels per inch, in a 500 by 300
// client area without a grip, Top is 300 - 6 - 23 = 271 and the first Left is 500 - 4 - 75 = 421;
// each further button sits 79 to the left. At 120 the width 75 becomes 94, since MulDiv rounds.
void TStandarddxReportLinkDesignWindow::LayoutButtons() {
  if (!btnOK) return;
  const Integer Ppi = GetPixelsPerInchForLayout();
  auto S = [Ppi](Integer V) { return MulDiv(V, Ppi, 96); };
  const Integer W = S(kButtonWidth), WW = S(kWideButtonWidth), H = S(kButtonHeight), G = S(kGap);
  const Integer R = S(Options.Contains(psfoSizeGrip) ? kGripRightMargin : kRightMargin);
  const TRect C = GetClientRect();
  const Integer Top = C.Bottom - S(kBottomMargin) - H;
  Integer Left = C.Right - R - W;
  if (btnHelp->GetVisible()) {
    btnHelp->SetBounds(Left, Top, W, H);
    Left -= G + W;
  }
  btnApply->SetBounds(Left, Top, W, H);
  Left -= G + W;
  btnCancel->SetBounds(Left, Top, W, H);
  Left -= G + W;
  btnOK->SetBounds(Left, Top, W, H);
  btnRestoreOriginal->SetBounds(G, Top, WW, H);
  btnRestoreDefaults->SetBounds(G + WW + G, Top, WW, H);
  // Shares its place with Restore Original. ArrangeButtons shows the restore buttons only at
  // design time and this one only outside it, so they do not overlap.
  btnTitleProperties->SetBounds(G, Top, WW, H);
}

void TStandarddxReportLinkDesignWindow::ArrangeButtons() {
  LayoutButtons();
  if (GetHelpContext() != 0) {
    TBorderIcons Icons = GetBorderIcons();
    Icons.Include(biHelp);
    SetBorderIcons(Icons);
  } else {
    // Each button moves one place to the right, into the place Help leaves.
    btnOK->SetBoundsRect(btnCancel->BoundsRect());
    btnCancel->SetBoundsRect(btnApply->BoundsRect());
    btnApply->SetBoundsRect(btnHelp->BoundsRect());
    btnHelp->SetVisible(false);
  }
  const bool Designing = IsDesigning();
  btnRestoreOriginal->SetVisible(Designing);
  btnRestoreDefaults->SetVisible(Designing);
  // A title button that was already hidden stays hidden, even if the link allows title changes.
  if (btnTitleProperties->GetVisible())
    btnTitleProperties->SetVisible(FReportLink && FReportLink->CanChangeTitle() && !Designing);
  if (Designing) {
    btnRestoreOriginal->SetTabOrder(0);
    btnRestoreDefaults->SetTabOrder(1);
  } else if (FReportLink && FReportLink->CanChangeTitle()) {
    btnTitleProperties->SetTabOrder(0);
  }
  // Two restore buttons come first at design time, so OK to Help get 2 to 5; otherwise at most the
  // title button precedes them and they get 1 to 4.
  const Integer D = Designing ? 1 : 0;
  btnOK->SetTabOrder(D + 1);
  btnCancel->SetTabOrder(D + 2);
  btnApply->SetTabOrder(D + 3);
  btnHelp->SetTabOrder(D + 4);
}
