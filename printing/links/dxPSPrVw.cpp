/*
 * Connects a preview window to its component printer and holds the settings such a window opens
 * with. The window passes painting and rebuilding on to the printer and its current link. Its drop
 * target checks a dragged file on entry and leaves the accepted name in the window, where the
 * later drag calls find it. The options object keeps its own values, hands several kinds of change
 * on to a preview that is already open, and uses "assigned" flags to tell a chosen caption, icon
 * or position from a default one.
 */
#include "printing/links/dxPSPrVw.h"

#include <cstring>

#include "platform/forms/Application.h"
#include "platform/rtl/Filer.h"
#include "platform/shell/ShellApi.h"
#include "platform/win/Clipboard.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSCore.h"

// --- the drop target ---

// Takes the first file of a CF_HDROP drop and offers a copy when the
// window's link can load it as a stored report; anything else shows the
// no-drop cursor and loads nothing.
class TdxPreviewWindowDropTarget : public TInterfacedObject, public IDropTarget {
  SX_CLASS(TdxPreviewWindowDropTarget, TInterfacedObject)
public:
  explicit TdxPreviewWindowDropTarget(TBasedxPreviewWindow* AWindow) : FWindow(AWindow) {}
  // The target is reference counted and may outlive the window. After this call drags are answered
  // with no effect and a drop loads nothing.
  void Detach() { FWindow = nullptr; }

  HRESULT DragEnter(IDataObject* Data, DWORD, TPoint, DWORD* Effect) override {
    if (!FWindow) return SetEffect(Effect, DROPEFFECT_NONE);
    // Clearing first drops a name left by an earlier drag, since DragLeave does not clear it.
    FWindow->FDroppedFileName.clear();
    if (Data) FWindow->FDroppedFileName = FirstDroppedFile(Data);
    // The file is checked once, here. DragOver and Drop only ask whether a name is left, so a
    // refused file must have its name cleared.
    const bool Can = FWindow->HasDroppedFileName() && FWindow->CanLoadDroppedFile();
    if (!Can) FWindow->FDroppedFileName.clear();
    return SetEffect(Effect, Can ? DROPEFFECT_COPY : DROPEFFECT_NONE);
  }
  HRESULT DragOver(DWORD, TPoint, DWORD* Effect) override {
    return SetEffect(Effect, FWindow && FWindow->HasDroppedFileName() ? DROPEFFECT_COPY : DROPEFFECT_NONE);
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD, TPoint, DWORD* Effect) override {
    const bool Copy = FWindow && FWindow->HasDroppedFileName();
    SetEffect(Effect, Copy ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    if (Copy) FWindow->LoadDroppedFile();
    return S_OK;
  }

protected:
  bool GetInterface(const TGUID& IID, void** Obj) override {
    return OfferInterface<IDropTarget>(this, IID, Obj) || TInterfacedObject::GetInterface(IID, Obj);
  }

private:
  static HRESULT SetEffect(DWORD* Effect, DWORD Value) {
    if (Effect) *Effect = Value;
    return S_OK;
  }
  // The first name of the drop, read whole or not at all.
  static AnsiString FirstDroppedFile(IDataObject* Data) {
    FORMATETC F;
    F.cfFormat = CF_HDROP;
    F.ptd = nullptr;
    F.dwAspect = DVASPECT_CONTENT;
    F.lindex = -1;
    F.tymed = TYMED_HGLOBAL;
    STGMEDIUM M;
    // On failure no medium was handed over, so there is nothing to release.
    if (Data->GetData(&F, &M) != S_OK) return AnsiString();
    AnsiString Result;
    const HDROP Drop = M.tymed == TYMED_HGLOBAL ? HDROP(M.hGlobal) : nullptr;
    // Index 0xFFFFFFFF asks for the number of files in the drop.
    if (Drop && DragQueryFileA(Drop, 0xFFFFFFFFu, nullptr, 0) > 0) {
      // The length comes back without the terminator, while the buffer size passed next must
      // include it. For "C:\a.rpt" that is 8 and then 9, the ninth byte falling on the string's
      // own terminator. If the second call reports another length, the result stays empty.
      const UINT Length = DragQueryFileA(Drop, 0, nullptr, 0);
      AnsiString Name(Length, '\0');
      if (Length > 0 && DragQueryFileA(Drop, 0, Name.data(), Length + 1) == Length) Result = Name;
    }
    // The medium goes back to whoever owns it (its releasing object when
    // one came with it).
    ReleaseStgMedium(&M);
    return Result;
  }
  TBasedxPreviewWindow* FWindow;
};

IDropTarget* TBasedxPreviewWindow::GetDropTarget() {
  // Created on first request and then shared; the window keeps one reference until
  // BeforeDestruction.
  if (!FDropTarget) FDropTarget = TIntfPtr<IDropTarget>(new TdxPreviewWindowDropTarget(this));
  return FDropTarget.Get();
}

void TBasedxPreviewWindow::BeforeDestruction() {
  if (FDropTarget) {
    // The cast holds because GetDropTarget creates no other type. Detaching comes before the
    // reference is dropped, as someone else may still hold the target and call it.
    static_cast<TdxPreviewWindowDropTarget*>(FDropTarget.Get())->Detach();
    FDropTarget.Reset();
  }
  if (TCustomdxComponentPrinter* P = FPrinterToTell) {
    // Cleared before the call, so that the printer cannot be told twice if the call leads back
    // here.
    FPrinterToTell = nullptr;
    P->PreviewWindowDestroying(this);
  }
  TCustomdxPSForm::BeforeDestruction();
}

TBasedxReportLink* TBasedxPreviewWindow::GetReportLink() {
  TCustomdxComponentPrinter* P = GetComponentPrinter();
  return P ? P->GetCurrentLink() : nullptr;
}

void TBasedxPreviewWindow::PaintPage(TObject*, TCanvas* ACanvas, const TRect& ARect, Integer APageIndex) {
  if (TCustomdxComponentPrinter* P = GetComponentPrinter()) P->PaintPage(ACanvas, APageIndex, ARect, ARect);
}

void TBasedxPreviewWindow::PaintThumbnailPage(TObject*, TCanvas* ACanvas, const TRect& ARect, Integer APageIndex) {
  if (TCustomdxComponentPrinter* P = GetComponentPrinter()) P->PaintThumbnailPage(ACanvas, APageIndex, ARect, ARect);
}

// Only a link that keeps stored reports takes a dropped file, and only a
// file that is a stored report.
bool TBasedxPreviewWindow::CanLoadDroppedFile() {
  TBasedxReportLink* L = GetReportLink();
  if (!L || !L->SupportsStorage() || !HasDroppedFileName()) return false;
  // An exception while the file is examined counts as a refusal. It must not escape, because
  // DragEnter calls this from within a COM call.
  try {
    return TBasedxReportLink::IsValidStoredReportFile(FDroppedFileName);
  } catch (...) {
    return false;
  }
}

void TBasedxPreviewWindow::LoadDroppedFile() {
  TBasedxReportLink* L = GetReportLink();
  if (!L) return;
  // Source and name must both be set before the rebuild, or it would work from the link's previous
  // settings. The caption is refreshed after it.
  L->SetDataSource(1);
  L->SetStorageName(FDroppedFileName);
  RebuildReport();
  UpdateControls();
  if (Application) Application->BringToFront();
}

void TBasedxPreviewWindow::RebuildReport() {
  if (TBasedxReportLink* L = GetReportLink()) L->RebuildReportWithPreview();
}

void TBasedxPreviewWindow::UpdateControls() {
  if (TCustomdxComponentPrinter* P = GetComponentPrinter()) SetCaption(P->GetPreviewCaption());
  UpdateExplorerContextCommands();
}

// --- TdxComponentPrinterThumbnailsOptions ---

TdxComponentPrinterThumbnailsOptions::TdxComponentPrinterThumbnailsOptions() : FFont(std::make_unique<TFont>()) {
  InitializeDefaultFont(FFont.get());
}
TdxComponentPrinterThumbnailsOptions::~TdxComponentPrinterThumbnailsOptions() = default;

// The one definition of the default font: the constructor, RestoreDefaults and IsFontStored all
// use it, so a change here also changes which fonts are written. TColor holds blue in its third
// byte, so 0xFF0000 is blue.
void TdxComponentPrinterThumbnailsOptions::InitializeDefaultFont(TFont* AFont) {
  AFont->SetColor(TColor(0xFF0000));
  AFont->SetName("Tahoma");
  AFont->SetSize(48);
  AFont->SetStyle(TFontStyles{});
}

void TdxComponentPrinterThumbnailsOptions::Published(TPublished<TdxComponentPrinterThumbnailsOptions>& P) {
  using T = TdxComponentPrinterThumbnailsOptions;
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("ShowPageNumbers", &T::GetShowPageNumbers, &T::SetShowPageNumbers).Default(true);
}

bool TdxComponentPrinterThumbnailsOptions::IsFontStored() const {
  TFont D;
  InitializeDefaultFont(&D);
  // Name, size, colour and style decide; a difference in another font attribute alone does not get
  // the font stored.
  return !(FFont->GetName() == D.GetName() && FFont->GetSize() == D.GetSize() &&
           FFont->GetColor() == D.GetColor() && FFont->GetStyle() == D.GetStyle());
}

void TdxComponentPrinterThumbnailsOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxComponentPrinterThumbnailsOptions*>(Source)) {
    FFont->Assign(S->FFont.get());
    FShowPageNumbers = S->FShowPageNumbers;
    return;
  }
  TPersistent::Assign(Source);
}

void TdxComponentPrinterThumbnailsOptions::RestoreDefaults() {
  InitializeDefaultFont(FFont.get());
  FShowPageNumbers = true;
}

// --- TdxPreviewOptions ---

TdxPreviewOptions::TdxPreviewOptions(TCustomdxComponentPrinter* APrinter)
    : FPrinter(APrinter),
      FIcon(std::make_unique<TIcon>()),
      FThumbnailsOptions(std::make_unique<TdxComponentPrinterThumbnailsOptions>()) {
  // Lets a change made directly on the icon, without SetIcon, count as an assignment.
  FIcon->OnChange = TNotifyEvent(this, &TdxPreviewOptions::IconChanged);
}

// Unhooked first, so the icon cannot call back into an object whose members are being destroyed.
TdxPreviewOptions::~TdxPreviewOptions() { FIcon->OnChange = nullptr; }

void TdxPreviewOptions::Published(TPublished<TdxPreviewOptions>& P) {
  using T = TdxPreviewOptions;
  // A value equal to its Default is not written, so the defaults listed here must agree with the
  // values a new object starts with. Otherwise a setting would change between saving and loading.
  P.Property("EnableOptions", &T::GetEnableOptions, &T::SetEnableOptions)
      .Default(TdxPreviewEnableOptions{peoCanChangeMargins, peoPageBackground, peoPageSetup, peoPreferences,
                                       peoPrint, peoReportDesign});
  P.Property("Caption", &T::GetCaption, &T::SetCaption).Stored(&T::IsCaptionStored);
  // The bounds travel as one block ("PreviewBoundsRect"), not as four values.
  P.Property("Height", &T::GetHeight, &T::SetHeight).Stored(false);
  P.Property("HelpContext", &T::GetHelpContext, &T::SetHelpContext).Default(0);
  P.Property("HelpFile", &T::GetHelpFile, &T::SetHelpFile);
  P.Property("Icon", &T::GetIcon, &T::SetIcon).Stored(&T::IsIconStored);
  P.Property("Left", &T::GetLeft, &T::SetLeft).Stored(false);
  P.Property("RegistryPath", &T::GetRegistryPath, &T::SetRegistryPath);
  P.Property("SavePosition", &T::GetSavePosition, &T::SetSavePosition).Default(true);
  P.Property("SaveZoomPosition", &T::GetSaveZoomPosition, &T::SetSaveZoomPosition).Default(true);
  P.Property("ShowExplorer", &T::GetShowExplorer, &T::SetShowExplorer).Default(false);
  P.Property("ThumbnailsOptions", &T::GetThumbnailsOptions, &T::SetThumbnailsOptions);
  P.Property("Top", &T::GetTop, &T::SetTop).Stored(false);
  P.Property("VisibleOptions", &T::GetVisibleOptions, &T::SetVisibleOptions)
      .Default(TdxPreviewVisibleOptions{pvoPageBackground, pvoPageSetup, pvoPreferences, pvoPrint, pvoReportDesign,
                                        pvoPrintStyles, pvoReportFileOperations, pvoPageMargins});
  P.Property("Width", &T::GetWidth, &T::SetWidth).Stored(false);
  P.Property("WindowState", &T::GetWindowState, &T::SetWindowState).Default(wsNormal);
}

namespace {
// Writes the lowest byte first whatever the machine's byte order: 300 is 0x12C and becomes 2C 01
// 00 00. The unsigned copy keeps the shifts well defined for negative values, and GetInt32
// reverses the steps.
void PutInt32(Byte* P, Integer V) {
  const std::uint32_t U = std::uint32_t(V);
  for (int I = 0; I < 4; ++I) P[I] = Byte(U >> (8 * I));
}
Integer GetInt32(const Byte* P) {
  std::uint32_t U = 0;
  for (int I = 0; I < 4; ++I) U |= std::uint32_t(P[I]) << (8 * I);
  return Integer(U);
}
}  // namespace

void TdxPreviewOptions::DefineProperties(TFiler* Filer) {
  TdxBaseObject::DefineProperties(Filer);
  // Bounds equal to the work area are not written, so after loading the preview follows the work
  // area of the screen in use then.
  const bool BoundsStored = FIsBoundsAssigned && FBounds != GetDesktopWorkArea();
  Filer->DefineBinaryProperty(
      "PreviewBoundsRect",
      [this](TStream* S) {
        // A block of another size is not a rectangle: the bounds stay as they are.
        if (S->GetSize() - S->GetPosition() != 16) return;
        Byte B[16];
        S->ReadBuffer(B, 16);
        // SetBoundsRect also marks the bounds as assigned and straightens an inverted rectangle.
        SetBoundsRect({GetInt32(B), GetInt32(B + 4), GetInt32(B + 8), GetInt32(B + 12)});
      },
      [this](TStream* S) {
        Byte B[16];
        PutInt32(B, FBounds.Left);
        PutInt32(B + 4, FBounds.Top);
        PutInt32(B + 8, FBounds.Right);
        PutInt32(B + 12, FBounds.Bottom);
        S->WriteBuffer(B, 16);
      },
      BoundsStored);
  // Written only for a caption deliberately set to nothing. Without the flag GetCaption would
  // return the default text after loading.
  Filer->DefineProperty(
      "IsCaptionAssigned", [this](TReader* R) { FIsCaptionAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsCaptionAssigned); }, FIsCaptionAssigned && FCaption.empty());
  // IsIconStored skips an empty icon, so this flag is the one trace that an empty icon was
  // assigned.
  Filer->DefineProperty(
      "IsIconAssigned", [this](TReader* R) { FIsIconAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsIconAssigned); }, FIsIconAssigned && FIcon->Empty());
}

// Null without a printer, at design time or while no preview is shown; the setters then just keep
// the value for the next opening.
TBasedxPreviewWindow* TdxPreviewOptions::OpenPreview() const {
  return FPrinter && !FPrinter->ComponentState().Contains(csDesigning) && FPrinter->IsPreviewShown()
             ? FPrinter->GetPreviewWindow()
             : nullptr;
}

void TdxPreviewOptions::SetEnableOptions(TdxPreviewEnableOptions Value) {
  if (FEnableOptions == Value) return;
  FEnableOptions = Value;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetEnableOptions(Value);
}

void TdxPreviewOptions::SetVisibleOptions(TdxPreviewVisibleOptions Value) {
  if (FVisibleOptions == Value) return;
  FVisibleOptions = Value;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetVisibleOptions(Value);
}

AnsiString TdxPreviewOptions::GetCaption() const {
  return FIsCaptionAssigned ? FCaption : dxPSLoadStr(sdxPrintPreview);
}

void TdxPreviewOptions::SetCaption(const AnsiString& Value) {
  // The comparison is with the visible caption, so setting the default text on an unassigned
  // caption leaves it unassigned.
  if (Value == GetCaption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetCaption(Value);
}

bool TdxPreviewOptions::IsCaptionStored() const {
  return FIsCaptionAssigned && FCaption != dxPSLoadStr(sdxPrintPreview);
}

TIcon* TdxPreviewOptions::GetIcon() {
  // While the printer is loading, the own icon is returned even if unassigned, so that streaming
  // works on it and not on the default image.
  if (FIsIconAssigned || (FPrinter && FPrinter->ComponentState().Contains(csLoading))) return FIcon.get();
  if (!FDefaultIcon) {
    FDefaultIcon = std::make_unique<TIcon>();
    LoadPSIcon(FDefaultIcon.get(), "IDB_DXPSPREVIEW");
  }
  return FDefaultIcon.get();
}

void TdxPreviewOptions::SetIcon(TIcon* Value) {
  if (Value == FIcon.get()) return;
  FIcon->Assign(Value);
  // Set here as well as in IconChanged, so the flag does not depend on Assign reporting a change.
  FIsIconAssigned = true;
}

void TdxPreviewOptions::IconChanged(TObject*) { FIsIconAssigned = true; }

bool TdxPreviewOptions::IsIconStored() const { return FIsIconAssigned && !FIcon->Empty(); }

TRect TdxPreviewOptions::GetBoundsRect() const { return FIsBoundsAssigned ? FBounds : GetDesktopWorkArea(); }

void TdxPreviewOptions::SetBoundsRect(const TRect& Value) {
  TRect R = Value;
  // An inverted rectangle shrinks to zero size with Left and Top kept: Left 300 and Right 100 give
  // Right 300.
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  // The flag is tested too, so a first assignment is recorded even when it equals the value
  // already in FBounds.
  if (FIsBoundsAssigned && R == FBounds) return;
  FBounds = R;
  FIsBoundsAssigned = true;
}

// Moves one edge and leaves Right alone, so the width changes: from 0 to 1000, Left 200 leaves a
// width of 800. SetWidth(600) after that puts Right at 800. Unassigned bounds start from the work
// area.
void TdxPreviewOptions::SetLeft(Integer Value) {
  TRect R = GetBoundsRect();
  R.Left = Value;
  SetBoundsRect(R);
}
void TdxPreviewOptions::SetTop(Integer Value) {
  TRect R = GetBoundsRect();
  R.Top = Value;
  SetBoundsRect(R);
}
void TdxPreviewOptions::SetWidth(Integer Value) {
  TRect R = GetBoundsRect();
  R.Right = R.Left + Value;
  SetBoundsRect(R);
}
void TdxPreviewOptions::SetHeight(Integer Value) {
  TRect R = GetBoundsRect();
  R.Bottom = R.Top + Value;
  SetBoundsRect(R);
}

void TdxPreviewOptions::SetShowExplorer(bool Value) {
  if (FShowExplorer == Value) return;
  FShowExplorer = Value;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetShowExplorer(Value);
}

void TdxPreviewOptions::SetHelpContext(Integer Value) {
  HelpContext = Value;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetHelpContext(Value);
}

// The help file and the registry path live in the engine, so all options objects read and change
// the same values.
AnsiString TdxPreviewOptions::GetHelpFile() const { return PSEngine()->HelpFile; }

void TdxPreviewOptions::SetHelpFile(const AnsiString& Value) {
  // The window reads its help file from the settings when it asks for help.
  PSEngine()->HelpFile = Value;
}

AnsiString TdxPreviewOptions::GetRegistryPath() const { return PSEngine()->RegistryPath; }
void TdxPreviewOptions::SetRegistryPath(const AnsiString& Value) { PSEngine()->RegistryPath = Value; }

void TdxPreviewOptions::SetWindowState(TWindowState Value) {
  WindowState = Value;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetWindowState(Value);
}

void TdxPreviewOptions::RestoreOptionDefaults() {
  // A fresh object without a printer supplies the default option sets, so they are not repeated
  // here.
  const TdxPreviewOptions D;
  FEnableOptions = D.FEnableOptions;
  FVisibleOptions = D.FVisibleOptions;
  SavePosition = SaveZoomPosition = true;
  FThumbnailsOptions->RestoreDefaults();
  WindowState = wsNormal;
  // The old caption, icon and bounds stay in their fields, but with the flags off the getters pass
  // over them and give the defaults.
  FIsCaptionAssigned = FIsIconAssigned = FIsBoundsAssigned = false;
}

void TdxPreviewOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxPreviewOptions*>(Source);
  if (!S) {
    TdxBaseObject::Assign(Source);
    return;
  }
  if (S == this) return;
  // Going through the setters lets an open preview follow the new values.
  SetCaption(S->GetCaption());
  SetEnableOptions(S->FEnableOptions);
  SetHelpContext(S->HelpContext);
  SetHelpFile(S->GetHelpFile());
  SetIcon(S->GetIcon());
  SetBoundsRect(S->GetBoundsRect());
  SavePosition = S->SavePosition;
  SaveZoomPosition = S->SaveZoomPosition;
  FThumbnailsOptions->Assign(S->FThumbnailsOptions.get());
  SetWindowState(S->WindowState);
  SetVisibleOptions(S->FVisibleOptions);
  // The flags must be copied last, because the setters above turn them on. From a source with
  // unassigned bounds, for example, SetBoundsRect receives the work area and marks it as assigned;
  // this copy makes it a default again.
  FIsCaptionAssigned = S->FIsCaptionAssigned;
  FIsIconAssigned = S->FIsIconAssigned;
  FIsBoundsAssigned = S->FIsBoundsAssigned;
}
