/*
 * Builds reports, lays them out, and previews, prints and exports their pages. A link turns a
 * component or a stored stream into report cells, and its render info cuts these into pages; the
 * printer keeps the ordered links, one of them current. Activating a link passes through the
 * printer, which wraps the link's rebuild in events, dating and a preview refresh. Many setters
 * only mark the link modified or repeat the layout of a report already built. Header and footer
 * texts read one shared global format object, which the current link keeps filled.
 */
#include "printing/links/dxPSCore.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/Registry.h"
#include "platform/forms/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Win.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/win/Messages.h"
#include "printing/device/dxPrnDev.h"
#include "printing/explorer/dxPSExplorer.h"
#include "platform/win/Spooler.h"
#include "printing/links/dxPSCompositionLnk.h"
#include "printing/links/dxPSLinkDesignWnd.h"
#include "printing/links/dxPSPrVw.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/styles/dxPSHFFunctions.h"
#include "printing/styles/dxPSStyles.h"

namespace {


// The caption a report has until one is given (no resource text holds it).
constexpr const char* kNewReport = "NewReport";

// Pending key presses reach their windows, so that Esc can stop a build or
// a job from inside it. Each key is taken as it is found: a keyboard hook may
// eat on removal the key a look without removal showed (the release of a
// shortcut's key), and a wait for the next key then would hold the build
// until the user pressed one.
void DrainKeyboardMessages() {
  MSG Msg{};
  // The range takes key messages alone, so painting and mouse input stay queued and cannot
  // re-enter the build from here. The null window accepts keys for any window of this thread.
  while (PeekMessageA(&Msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    // PeekMessage hands out WM_QUIT whatever the message range is. It is posted again with its
    // exit code, so that the program's main loop still sees it, and the loop stops, because
    // otherwise it would fetch the same message again.
    if (Msg.message == WM_QUIT) {
      PostQuitMessage(Integer(Msg.wParam));
      break;
    }
    // Dispatched without translation: windows get the raw key messages, which is enough for Esc,
    // and no character messages are produced.
    DispatchMessageA(&Msg);
  }
}

}  // namespace


// --- TdxReportTitle ---

TdxReportTitle::TdxReportTitle(TBasedxReportLink* AReportLink)
    : FReportLink(AReportLink), FFont(std::make_unique<TFont>()) {
  // The defaults go in before OnChange is connected, so making a title reports no change. The link
  // may be null, as it is for the backup title of a link; Changed then does nothing.
  InitializeDefaultFont(FFont.get());
  FFont->OnChange = TNotifyEvent(this, &TdxReportTitle::FontChanged);
}

// Disconnected first, because the font outlives this body for a moment and must not call back into
// a title being destroyed.
TdxReportTitle::~TdxReportTitle() { FFont->OnChange = nullptr; }

// The one place that knows the default font. The constructor, RestoreDefaults and IsFontStored all
// use it, so what counts as a default cannot drift apart between them.
void TdxReportTitle::InitializeDefaultFont(TFont* AFont) {
  AFont->SetName("Times New Roman");
  AFont->SetSize(14);
  AFont->SetColor(clBlack);
  AFont->SetStyle(TFontStyles{fsBold});
}

void TdxReportTitle::Published(TPublished<TdxReportTitle>& P) {
  using T = TdxReportTitle;
  P.Property("AdjustOnReportScale", &T::GetAdjustOnReportScale, &T::SetAdjustOnReportScale).Default(false);
  P.Property("Color", &T::GetColor, &T::SetColor).Default(clWhite);
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("Mode", &T::GetMode, &T::SetMode).Default(tmOnEveryTopPage);
  P.Property("Text", &T::GetText, &T::SetText);
  P.Property("TextAlignX", &T::GetTextAlignX, &T::SetTextAlignX).Default(taCenterX);
  P.Property("TextAlignY", &T::GetTextAlignY, &T::SetTextAlignY).Default(taCenterY);
  P.Property("Transparent", &T::GetTransparent, &T::SetTransparent).Default(true);
}

// Compares with a fresh default font by name, size, colour, style and charset. The charset is not
// set by InitializeDefaultFont, so it is measured against that of a new TFont.
bool TdxReportTitle::IsFontStored() const {
  TFont D;
  InitializeDefaultFont(&D);
  return !(FFont->GetName() == D.GetName() && FFont->GetSize() == D.GetSize() &&
           FFont->GetColor() == D.GetColor() && FFont->GetStyle() == D.GetStyle() &&
           FFont->GetCharset() == D.GetCharset());
}

void TdxReportTitle::Changed() {
  // A title affects the pages but not the cells, so a new layout is enough and the report is not
  // built again. Inside an update block the change waits for EndUpdate.
  if (FUpdateCount == 0 && FReportLink) FReportLink->RecalculatePageLayout();
}

void TdxReportTitle::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, which keeps the count from going below
  // zero. With blocks nested two deep only the outer end reports, and it does so even if nothing
  // was changed in between.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TdxReportTitle::FontChanged(TObject*) {
  // RestoreDefaults raises the flag while it resets the font; without it each font property set
  // there could start a layout of its own.
  if (!FSilentFont) Changed();
}

void TdxReportTitle::SetAdjustOnReportScale(bool Value) {
  if (FAdjustOnReportScale == Value) return;
  FAdjustOnReportScale = Value;
  Changed();
}

void TdxReportTitle::SetMode(TdxReportTitleMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  Changed();
}

void TdxReportTitle::SetText(const AnsiString& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TdxReportTitle::Assign(TPersistent* Source) {
  auto* T = dynamic_cast<TdxReportTitle*>(Source);
  if (!T) {
    TPersistent::Assign(Source);
    return;
  }
  // Each setter would otherwise lay out the pages by itself. The block reduces them to one
  // recalculation at the end.
  BeginUpdate();
  SetAdjustOnReportScale(T->FAdjustOnReportScale);
  SetColor(T->FColor);
  SetFont(T->FFont.get());
  SetMode(T->FMode);
  SetText(T->FText);
  SetTextAlignX(T->FTextAlignX);
  SetTextAlignY(T->FTextAlignY);
  SetTransparent(T->FTransparent);
  EndUpdate();
}

// Writes the fields directly and calls no Changed, so the caller decides when the layout follows.
// The title's text is kept.
void TdxReportTitle::RestoreDefaults() {
  FAdjustOnReportScale = false;
  FColor = clWhite;
  FSilentFont = true;
  InitializeDefaultFont(FFont.get());
  FSilentFont = false;
  FMode = tmOnEveryTopPage;
  FTextAlignX = taCenterX;
  FTextAlignY = taCenterY;
  FTransparent = true;
}

// The form to call on a live title: the silent reset inside an update block gives exactly one
// layout, or none yet if an outer block is still open.
void TdxReportTitle::RestoreDefaultsLocked() {
  BeginUpdate();
  RestoreDefaults();
  EndUpdate();
}

// --- TdxPSReportDocument ---

TdxPSReportDocument::TdxPSReportDocument(TBasedxReportLink* AReportLink)
    : FReportLink(AReportLink), FPreview(std::make_unique<TMetafile>()) {}

TdxPSReportDocument::~TdxPSReportDocument() = default;

void TdxPSReportDocument::Published(TPublished<TdxPSReportDocument>& P) {
  using T = TdxPSReportDocument;
  P.Property("Caption", &T::GetCaption, &T::SetCaption).Stored(&T::IsCaptionStored);
  P.Property("CreationDate", &T::GetCreationDate, &T::SetCreationDate);
  P.Property("Creator", &T::GetCreator, &T::SetCreator).Stored(&T::IsCreatorStored);
  P.Property("Description", &T::GetDescription, &T::SetDescription).Stored(&T::IsDescriptionStored);
}

// These flags are written only for a text that was deliberately assigned as empty. For example, an
// assigned empty caption would otherwise come back as unassigned and be shown as "NewReport".
void TdxPSReportDocument::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsCaptionAssigned", [this](TReader* R) { FIsCaptionAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsCaptionAssigned); }, FIsCaptionAssigned && FCaption.empty());
  Filer->DefineProperty(
      "IsCreatorAssigned", [this](TReader* R) { FIsCreatorAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsCreatorAssigned); }, FIsCreatorAssigned && FCreator.empty());
  Filer->DefineProperty(
      "IsDescriptionAssigned", [this](TReader* R) { FIsDescriptionAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsDescriptionAssigned); },
      FIsDescriptionAssigned && FDescription.empty());
}

void TdxPSReportDocument::UpdatePreview() {
  // Cleared before the printer is looked up, so a document without a printer ends with an empty
  // preview and not an old one.
  FPreview->Clear();
  TCustomdxComponentPrinter* P = FReportLink ? FReportLink->GetComponentPrinter() : nullptr;
  if (!P) return;
  TMetafile* Target = FPreview.get();
  // Page index 0 is drawn with its background into a metafile. The picture passed to the callback
  // lives only during the call, hence the copy through Assign.
  P->ExportPagesToGraphics(
      {0}, TMetafile::StaticClass(), true,
      [Target](TObject*, TBasedxReportLink*, Integer, Integer, TGraphic* APicture, void*, bool&) {
        Target->Assign(APicture);
      },
      nullptr, nullptr, nullptr, FReportLink);
}

AnsiString TdxPSReportDocument::GetDefaultCaption() const { return AnsiString(kNewReport); }
AnsiString TdxPSReportDocument::GetDefaultCreator() const { return GetCurrentUserName(); }

// The flag decides, not the text: an assigned empty caption stays empty, and an unassigned one
// shows the default. The same holds for creator and description.
AnsiString TdxPSReportDocument::GetCaption() const { return FIsCaptionAssigned ? FCaption : GetDefaultCaption(); }
// The default creator is asked for on each read, so an unassigned creator names whoever runs the
// program now.
AnsiString TdxPSReportDocument::GetCreator() const { return FIsCreatorAssigned ? FCreator : GetDefaultCreator(); }
AnsiString TdxPSReportDocument::GetDescription() const {
  return FIsDescriptionAssigned ? FDescription : GetDefaultDescription();
}

void TdxPSReportDocument::Changed() {
  if (FUpdateCount == 0 && OnChanged.Assigned()) OnChanged(this);
}

void TdxPSReportDocument::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TdxPSReportDocument::SetCaption(const AnsiString& Value) {
  // Compared with the caption as shown, default included. Giving "NewReport" to an unassigned
  // caption therefore changes nothing and leaves it unassigned.
  if (Value == GetCaption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  Changed();
}

void TdxPSReportDocument::SetCreator(const AnsiString& Value) {
  // Compared with the stored text, not the shown one, so giving the current user's name explicitly
  // marks the creator as assigned and it no longer follows the user.
  if (Value == FCreator) return;
  FIsCreatorAssigned = true;
  FCreator = Value;
  Changed();
}

void TdxPSReportDocument::SetDescription(const AnsiString& Value) {
  if (Value == FDescription) return;
  FIsDescriptionAssigned = true;
  FDescription = Value;
  Changed();
}

void TdxPSReportDocument::SetCreationDate(TDateTime Value) {
  if (Value == FCreationDate) return;
  FCreationDate = Value;
  Changed();
}

// The texts stay in their fields, but the getters return the defaults again until something is
// assigned. No change is reported.
void TdxPSReportDocument::ResetAssignedFlags() {
  FIsCaptionAssigned = FIsCreatorAssigned = FIsDescriptionAssigned = false;
}

void TdxPSReportDocument::Assign(TPersistent* Source) {
  auto* D = dynamic_cast<TdxPSReportDocument*>(Source);
  if (!D) {
    TPersistent::Assign(Source);
    return;
  }
  if (D == this) return;
  BeginUpdate();
  // The setters receive the source's visible texts, defaults included, and may raise the assigned
  // flags here as a result.
  SetCaption(D->GetCaption());
  SetCreationDate(D->FCreationDate);
  SetCreator(D->GetCreator());
  SetDescription(D->GetDescription());
  FPreview->Assign(D->FPreview.get());
  // Must come after the setters: it overwrites what they did to the flags, so a caption that was
  // only a default in the source remains a default here.
  FIsCaptionAssigned = D->FIsCaptionAssigned;
  FIsCreatorAssigned = D->FIsCreatorAssigned;
  FIsDescriptionAssigned = D->FIsDescriptionAssigned;
  EndUpdate();
}

AnsiString TdxPSReportDocument::GetInfoText() const {
  auto Label = [](unsigned Id) {
    // The labels are dialog texts, and the ampersands that mark their access keys would show up as
    // plain characters in this text.
    AnsiString S = dxPSLoadStr(Id);
    S.erase(std::remove(S.begin(), S.end(), '&'), S.end());
    return S;
  };
  AnsiString R;
  auto Line = [&R](const AnsiString& L) {
    // The break goes before each line except the first, so the text neither starts nor ends with
    // an empty line. Empty fields are left out, while the creation date is always there.
    if (!R.empty()) R += "\r\n";
    R += L;
  };
  if (!GetCaption().empty()) Line(Label(sdxCaptionLabel) + " " + GetCaption());
  if (!GetCreator().empty()) Line(Label(sdxCreatorLabel) + " " + GetCreator());
  Line(Label(sdxCreationDateLabel) + " " + DateToStr(FCreationDate));
  if (!GetDescription().empty()) Line(Label(sdxDescriptionLabel) + " " + GetDescription());
  return R;
}

// --- TdxReportLinkPrinterPage ---

void TdxReportLinkPrinterPage::PageParamsChanged(Byte AKinds) {
  TdxPrinterPage::PageParamsChanged(AKinds);
  // Changes made inside an update block of the page are not passed on while it is locked. The
  // link's own page belongs to no style, hence the null.
  if (FLink && !IsLocked()) FLink->PageParamsChanged(this, nullptr, AKinds);
}

// --- TBasedxReportLink ---

TBasedxReportLink::TBasedxReportLink(TComponent* AOwner)
    : TComponent(AOwner),
      FFontPool(std::make_unique<TdxPSReportFontPool>()),
      FBackgroundBitmapPool(std::make_unique<TdxPSBackgroundBitmapPool>()),
      FFont(std::make_unique<TFont>()) {
  // Calls the static version: a virtual call from a constructor would not reach the override of a
  // derived link. GetDefaultFont asks the virtual one later.
  InitializeDefaultFontOf(FFont.get());
  // Remembers whether the link was made at design time, judged by its own state or its owner's. A
  // stored value replaces this when the link is read.
  FBuiltInReportLink = ComponentState().Contains(csDesigning) ||
                       (AOwner && AOwner->ComponentState().Contains(csDesigning));
  // Connected after the default font is set, so a new link does not start out modified by its own
  // constructor.
  FFont->OnChange = TNotifyEvent(this, &TBasedxReportLink::LinkModified);
  FOwnPrinterPage = std::make_unique<TdxReportLinkPrinterPage>(this);
  // FPrinterPage is what the rest of the class uses; the owning pointer only keeps the page alive.
  FPrinterPage = FOwnPrinterPage.get();
  FReportTitle = std::make_unique<TdxReportTitle>(this);
  FReportDocument = std::make_unique<TdxPSReportDocument>(this);
  FReportDocument->OnChanged = TNotifyEvent(this, &TBasedxReportLink::DocumentChanged);
  // The backups have no link, so filling them while a stored report is shown starts no page
  // layout.
  FBackupTitle = std::make_unique<TdxReportTitle>(nullptr);
  FBackupDocument = std::make_unique<TdxPSReportDocument>(nullptr);
  // Listens for page changes published by print styles, which belong to a style manager and so do
  // not report through the link's own page.
  FPageParamsSubscriber = std::make_unique<TdxPageParamsChangedSubscriber>(
      std::initializer_list<TClass>{TdxSMPageParamsChangedEvent::StaticClass()});
  FPageParamsSubscriber->OnPageParamsChanged =
      TdxPageParamsChangedEvent(this, &TBasedxReportLink::StylePageParamsChanged);
}

TBasedxReportLink::~TBasedxReportLink() {
  FDestroying = true;
  // First to go, so that a page change published during the rest of the destruction no longer
  // arrives here.
  FPageParamsSubscriber.reset();
  // Leads to the printer's RemoveLink, which closes a preview of this link and picks another
  // current link while this object can still answer.
  SetComponentPrinter(nullptr);
  // Those holding this link were told in BeforeDestruction and have let go
  // of it; a style manager or component under the same destroying owner
  // may already be gone without a word, so neither is touched here.
  FComponent = nullptr;
  FActive = false;
  // The cells borrow the font and bitmap pools, which are members destroyed after this body.
  // Releasing the cells here keeps them from outliving what they index.
  FReportCells.reset();
  FRenderer.reset();
  FRenderInfo.reset();
  FStyleManager = nullptr;
  FFont->OnChange = nullptr;
}

void TBasedxReportLink::Published(TPublished<TBasedxReportLink>& P) {
  using T = TBasedxReportLink;
  // The texts, date and title settings that live in the report document
  // and the report title are read from a description that names them, but
  // written only with those objects, which keep their assigned flags; the
  // position and current state travel as the printer's child order and its
  // CurrentLink.
  P.Property("Active", &T::GetActive, &T::SetActive).Default(false);
  P.Property("AssignedFormatValues", &T::GetAssignedFormatValues, &T::SetAssignedFormatValues)
      .Default(TdxAssignedFormatValues{});
  P.Property("Caption", &T::GetCaption, &T::SetCaption).Stored(false);
  P.Property("Color", &T::GetColor, &T::SetColor).Default(clWhite);
  P.Property("Component", &T::GetComponent, &T::SetComponent);
  P.Property("DateFormat", &T::GetDateFormat, &T::SetDateFormat).Stored(&T::IsDateFormatStored);
  P.Property("DateTime", &T::GetDateTime, &T::SetDateTime).Stored(false);
  P.Property("Description", &T::GetDescription, &T::SetDescription).Stored(false);
  P.Property("DesignerCaption", &T::GetDesignerCaption, &T::SetDesignerCaption).Stored(&T::IsDesignerCaptionStored);
  P.Property("DesignerHelpContext", &T::GetDesignerHelpContext, &T::SetDesignerHelpContext).Default(0);
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStoredConst);
  P.Property("HideEmptyPages", &T::GetHideEmptyPages, &T::SetHideEmptyPages).Default(false);
  P.Property("Index", &T::GetIndex, &T::SetIndex).Stored(false);
  P.Property("IsCurrentLink", &T::GetIsCurrentLink, &T::SetIsCurrentLink).Stored(false);
  P.Property("PageNumberFormat", &T::GetPageNumberFormat, &T::SetPageNumberFormat)
      .Stored(&T::IsPageNumberFormatStored);
  P.Property("PrinterPage", &T::GetPrinterPage, &T::SetPrinterPage);
  P.Property("ReportDocument", &T::GetReportDocument, &T::SetReportDocument);
  P.Property("ReportTitle", &T::GetReportTitle, &T::SetReportTitle);
  P.Property("ReportTitleMode", &T::GetReportTitleMode, &T::SetReportTitleMode).Stored(false);
  P.Property("ReportTitleText", &T::GetReportTitleText, &T::SetReportTitleText).Stored(false);
  P.Property("ShowDesigner", &T::GetShowDesigner, &T::SetShowDesigner).Default(false);
  P.Property("ShowPageFooter", &T::GetShowPageFooter, &T::SetShowPageFooter).Default(true);
  P.Property("ShowPageHeader", &T::GetShowPageHeader, &T::SetShowPageHeader).Default(true);
  P.Property("ShrinkToPageWidth", &T::GetShrinkToPageWidth, &T::SetShrinkToPageWidth).Default(false);
  P.Property("StartPageIndex", &T::GetStartPageIndex, &T::SetStartPageIndex).Default(1);
  P.Property("StorageName", &T::GetStorageName, &T::SetStorageName);
  P.Property("StyleManager", &T::GetStyleManager, &T::SetStyleManager);
  P.Property("TimeFormat", &T::GetTimeFormat, &T::SetTimeFormat).Stored(&T::IsTimeFormatStored);
  P.Property("OnChangeComponent", &T::OnChangeComponent, &T::OnChangeComponent);
  P.Property("OnDataSourceChanged", &T::OnDataSourceChanged, &T::OnDataSourceChanged);
  P.Property("OnDestroy", &T::OnDestroy, &T::OnDestroy);
  P.Property("OnCustomDrawPageHeader", &T::OnCustomDrawPageHeader, &T::OnCustomDrawPageHeader);
  P.Property("OnCustomDrawPageFooter", &T::OnCustomDrawPageFooter, &T::OnCustomDrawPageFooter);
  P.Property("OnCustomDrawReportLinkTitle", &T::OnCustomDrawReportLinkTitle, &T::OnCustomDrawReportLinkTitle);
  P.Property("OnFilterStyle", &T::OnFilterStyle, &T::OnFilterStyle);
  P.Property("OnMeasureReportLinkTitle", &T::OnMeasureReportLinkTitle, &T::OnMeasureReportLinkTitle);
}

void TBasedxReportLink::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Written every time, since the constructor's answer depends on where the link is created and
  // would differ when the program runs.
  Filer->DefineProperty(
      "BuiltInReportLink", [this](TReader* R) { FBuiltInReportLink = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FBuiltInReportLink); }, true);
  Filer->DefineProperty(
      "IsDesignerCaptionAssigned", [this](TReader* R) { FIsDesignerCaptionAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsDesignerCaptionAssigned); },
      FIsDesignerCaptionAssigned && FDesignerCaption.empty());
}

void TBasedxReportLink::Assign(TPersistent* Source) {
  if (auto* Style = dynamic_cast<TBasedxPrintStyle*>(Source)) {
    // A print style supplies nothing but its page, and that goes to the link's own page, not to
    // the one in force.
    if (Style->GetPrinterPage()) FPrinterPage->Assign(Style->GetPrinterPage());
    return;
  }
  auto* L = dynamic_cast<TBasedxReportLink*>(Source);
  if (!L) {
    TComponent::Assign(Source);
    return;
  }
  if (L == this) return;
  SetColor(L->FColor);
  SetFont(L->FFont.get());
  SetUseFooterBand(L->FUseFooterBand);
  SetUseHeaderBand(L->FUseHeaderBand);
  // A format is taken over only if it was the source's own. One that the source merely inherits
  // from its printer is left out, so this link goes on following its own printer.
  if (L->FAssignedFormatValues.Contains(fvPageNumber)) SetPageNumberFormat(L->FPageNumberFormat);
  // The page in force is both source and target. For a link with a current style, or inside the
  // current composition, the assignment changes that shared page.
  TdxPrinterPage* Page = GetRealPrinterPage();
  Page->BeginUpdate();
  try {
    Page->Assign(L->GetRealPrinterPage());
  } catch (...) {
    // On a failure the block is closed without reporting, so nobody lays out pages from
    // half-copied settings, and the error goes on.
    Page->CancelUpdate();
    throw;
  }
  Page->EndUpdate();
  FReportDocument->Assign(L->FReportDocument.get());
  FReportTitle->Assign(L->FReportTitle.get());
  SetHideEmptyPages(L->FHideEmptyPages);
  SetShowPageFooter(L->FShowPageFooter);
  SetShowPageHeader(L->FShowPageHeader);
  SetShrinkToPageWidth(L->FShrinkToPageWidth);
  if (L->FAssignedFormatValues.Contains(fvTime)) SetTimeFormat(L->FTimeFormat);
  if (L->FAssignedFormatValues.Contains(fvDate)) SetDateFormat(L->FDateFormat);
  SetChangedFlag(L->FChangedFlag);
  // Copied field by field, because SetDesignerCaption would mark the caption as assigned even when
  // the source only has the default.
  FDesignerCaption = L->FDesignerCaption;
  FIsDesignerCaptionAssigned = L->FIsDesignerCaptionAssigned;
}

TComponent* TBasedxReportLink::GetParentComponent() { return FComponentPrinter; }

void TBasedxReportLink::SetParentComponent(TComponent* Value) {
  // While a description is read, the parent is taken in ReadState instead, so the link is not
  // joined to a printer along two ways.
  if (ComponentState().Contains(csLoading)) return;
  if (auto* P = dynamic_cast<TCustomdxComponentPrinter*>(Value)) SetComponentPrinter(P);
}

void TBasedxReportLink::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  // The reader's parent is the printer whose children are being read. InsertLink appends, so the
  // links come back in the order in which they were written.
  if (auto* P = dynamic_cast<TCustomdxComponentPrinter*>(Reader->Parent())) SetComponentPrinter(P);
}

void TBasedxReportLink::AssignTo(TPersistent* Dest) {
  if (auto* Style = dynamic_cast<TBasedxPrintStyle*>(Dest)) {
    if (Style->GetPrinterPage()) Style->GetPrinterPage()->Assign(FPrinterPage);
    return;
  }
  TComponent::AssignTo(Dest);
}

void TBasedxReportLink::InitializeDefaultFontOf(TFont* AFont) {
  AFont->SetCharset(1);
  AFont->SetColor(clBlack);
  AFont->SetName("Times New Roman");
  AFont->SetSize(8);
  AFont->SetStyle(TFontStyles{});
}

void TBasedxReportLink::BeforeDestruction() {
  // Set before the handler runs, so anything the handler sets off already sees a link on its way
  // out and raises no further change events.
  FDestroying = true;
  if (OnDestroy.Assigned()) OnDestroy(this);
  TComponent::BeforeDestruction();
}

void TBasedxReportLink::Loaded() {
  TComponent::Loaded();
  FPrinterPage->Loaded();
  // The place among the links is settled before activation, because building depends on whether
  // the link is the current one.
  ApplyPendingPlace();
  // Activation was put off in SetActive while the description was read. A link stored as active
  // but left without a component stays inactive.
  if (FPendingActive) {
    FPendingActive = false;
    if (FComponent) SetActive(true);
  }
}

// Any change of the document may be a change of its date, which the header and footer functions
// print.
void TBasedxReportLink::DocumentChanged(TObject*) { UpdateHFDateTime(); }

void TBasedxReportLink::SetComponent(TComponent* Value) {
  // While loading, only the pointer and its notification change: no class check, build or event,
  // since the component may itself not be fully read yet.
  if (ComponentState().Contains(csLoading)) {
    if (FComponent) FComponent->RemoveFreeNotification(this);
    FComponent = Value;
    if (FComponent) FComponent->FreeNotification(this);
    return;
  }
  if (FComponent == Value) return;
  // The open preview shows the old component's report, so it is closed before the component is
  // swapped.
  if (IsPreviewing() && FComponentPrinter) FComponentPrinter->DestroyPreviewWindow();
  if (Value) {
    // Checked before anything is changed, so a refused component leaves the link with the one it
    // had.
    if (!SupportsComponentClass(ClassType(), Value->ClassType()))
      throw EdxReportLink(Format(dxPSLoadStr(sdxComponentNotSupported), {Value->ClassName()}));
    TComponent* Old = FComponent;
    if (Old) Old->RemoveFreeNotification(this);
    FComponent = Value;
    // A link that was showing a report builds the new component's at once; an inactive one just
    // keeps the pointer until it is asked for a report.
    if (FActive || FPendingActive) {
      FPendingActive = false;
      try {
        RebuildReportWithPreview();
        // With automatic dating the printer has already dated the report while activating the
        // link; otherwise a new component still deserves a new date.
        if (FComponentPrinter && !FComponentPrinter->AutoUpdateDateTime) SetDateTime(Now());
        FModified = false;
      } catch (...) {
        // The failed component is given up and the old one put back with its notification. The new
        // one was not yet asked to notify this link, so there is nothing to withdraw.
        FComponent = Old;
        if (Old) Old->FreeNotification(this);
        throw;
      }
    }
    FComponent->FreeNotification(this);
  } else {
    // The report is dropped while the component is still set, and only then is the component
    // released.
    Deactivate();
    if (FComponent) FComponent->RemoveFreeNotification(this);
    FComponent = nullptr;
  }
  if (!FDestroying) {
    if (OnChangeComponent.Assigned()) OnChangeComponent(this);
    if (FComponentPrinter) FComponentPrinter->DoChangeComponent(this);
  }
}

void TBasedxReportLink::SetComponentPrinter(TCustomdxComponentPrinter* Value) {
  if (FComponentPrinter == Value) return;
  // The printer's own methods keep both sides in step: RemoveLink clears this link's printer
  // pointer and InsertLink sets it, so it is not assigned here.
  if (FComponentPrinter) FComponentPrinter->RemoveLink(this);
  if (Value) Value->InsertLink(this);
}

void TBasedxReportLink::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FAggregatingLink) FAggregatingLink = nullptr;
  if (AComponent == FComponent) {
    // The component is going: the report it built goes with it.
    FComponent = nullptr;
    // During destruction the destructor clears the report itself.
    if (!FDestroying) Deactivate();
  }
  if (AComponent == FStyleManager) FStyleManager = nullptr;
}

bool TBasedxReportLink::SupportsComponentClass(TClass ALinkClass, TClass AClass) {
  // The class must be exactly the one registered for the component. A link class merely derived
  // from it, or its base, is refused.
  return AClass && FindReportLinkClass(AClass) == ALinkClass;
}

bool TBasedxReportLink::SupportsComponent(TClass ALinkClass, TComponent* AComponent) {
  return AComponent && SupportsComponentClass(ALinkClass, AComponent->ClassType());
}

TdxPSReportRenderInfo* TBasedxReportLink::GetRenderInfo() {
  // Made on first use and through a virtual method, so a derived link can supply its own kind.
  // Whoever overrides it returns a new object that this link then owns.
  if (!FRenderInfo) FRenderInfo.reset(CreateRenderInfo());
  return FRenderInfo.get();
}

TdxPSReportRenderer* TBasedxReportLink::GetRenderer() {
  if (!FRenderer) FRenderer.reset(CreateRenderer());
  return FRenderer.get();
}

TdxPSReportRenderInfo* TBasedxReportLink::CreateRenderInfo() { return new TdxPSReportRenderInfo(this); }
TClass TBasedxReportLink::GetRenderInfoClass() { return TdxPSReportRenderInfo::StaticClass(); }
TdxPSReportRenderer* TBasedxReportLink::CreateRenderer() { return new TdxPSReportRenderer(this); }
TClass TBasedxReportLink::GetRendererClass() { return TdxPSReportRenderer::StaticClass(); }
void TBasedxReportLink::InitializeDefaultFont(TFont* AFont) { InitializeDefaultFontOf(AFont); }

// A report never dated (never built) prints today's date.
TDateTime TBasedxReportLink::GetHFDateTime() const { return GetDateTime() != 0 ? GetDateTime() : Now(); }

// The header and footer functions print the current link's date.
void TBasedxReportLink::UpdateHFDateTime() {
  if (HFFunctionFormatObject && GetIsCurrentLink()) HFFunctionFormatObject->DateTime = GetHFDateTime();
}

TClass TBasedxReportLink::GetReportDocumentClass() { return TdxPSReportDocument::StaticClass(); }

TdxReportCells* TBasedxReportLink::CreateReportCells() {
  // Ownership passes to the caller, which keeps the cells in FReportCells.
  auto* Cells = new TdxReportCells(this);
  // The cells borrow the link's pools: the fonts and bitmaps they index live here.
  Cells->SetFontPool(FFontPool.get());
  Cells->SetBackgroundBitmapPool(FBackgroundBitmapPool.get());
  return Cells;
}
TClass TBasedxReportLink::GetReportCellsClass() { return TdxReportCells::StaticClass(); }

// Decides whose page settings apply: the current composition holding the link comes first, then
// the current style, then the link's own page. Code that reads margins, scale or orientation for
// output should ask here rather than read FPrinterPage.
TdxPrinterPage* TBasedxReportLink::GetRealPrinterPage() {
  if (TdxCompositionReportLink* C = GetCurrentComposition()) return C->GetRealPrinterPage();
  if (FStyleManager && FStyleManager->GetCurrentStyle() && FStyleManager->GetCurrentStyle()->GetPrinterPage())
    return FStyleManager->GetCurrentStyle()->GetPrinterPage();
  return FPrinterPage;
}

Integer TBasedxReportLink::GetRealScaleFactor() {
  TdxPrinterPage* P = GetRealPrinterPage();
  // In fit mode the scale is worked out from the report's width each time, and the typed factor is
  // ignored.
  return P->ScaleMode == smFit ? GetFitToPageWidthScale() : P->GetScaleFactor();
}

Integer TBasedxReportLink::GetReportHeight() {
  // Sizes are zero until a report is built, so callers cannot tell an unbuilt report from an empty
  // one by this value.
  if (!FReportCells || !FReportCells->GetCells()) return 0;
  const TRect R = FReportCells->GetCells()->BoundsRect;
  return R.Bottom - R.Top;
}

Integer TBasedxReportLink::GetReportWidth() {
  if (!FReportCells || !FReportCells->GetCells()) return 0;
  const TRect R = FReportCells->GetCells()->BoundsRect;
  return R.Right - R.Left;
}

bool TBasedxReportLink::IsFontStored() {
  // Measured against the virtual default font, so a derived link with another default does not
  // store that font needlessly.
  TFont* D = GetDefaultFont();
  return !(FFont->GetName() == D->GetName() && FFont->GetSize() == D->GetSize() &&
           FFont->GetColor() == D->GetColor() && FFont->GetStyle() == D->GetStyle() &&
           FFont->GetCharset() == D->GetCharset());
}

void TBasedxReportLink::SetActive(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    // The component and printer may not be read yet. Loaded carries out the wish when they are.
    FPendingActive = Value;
    return;
  }
  // Only switching off twice is ignored. Setting an active link to true passes through and builds
  // its report again.
  if (FActive == Value && !Value) return;
  if (!FComponentPrinter) {
    // Without a printer nothing can be built, so the link can become inactive here but not active.
    FActive = Value && FActive;
    return;
  }
  if (Value)
    FComponentPrinter->ActivateLink(this);
  else
    FComponentPrinter->DeactivateLink(this);
}

void TBasedxReportLink::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  LinkModified(this);
}

// The assignment fires the font's OnChange, which marks the link modified; no separate call is
// needed.
void TBasedxReportLink::SetFont(TFont* Value) { FFont->Assign(Value); }
// A link taken into another report ignores changes of its bands while it is aggregated.
void TBasedxReportLink::SetUseFooterBand(bool Value) { if (!IsAggregated()) FUseFooterBand = Value; }
void TBasedxReportLink::SetUseHeaderBand(bool Value) { if (!IsAggregated()) FUseHeaderBand = Value; }

void TBasedxReportLink::SetChangedFlag(bool Value) {
  if (FChangedFlag == Value) return;
  FChangedFlag = Value;
  LinkModified(this);
}

void TBasedxReportLink::LinkModified(TObject*) { SetModified(true); }
// The compositions holding the link are out of date with it.
void TBasedxReportLink::SetModified(bool AValue) {
  FModified = AValue;
  if (!FComponentPrinter) return;
  for (Integer I = 0; I < FComponentPrinter->LinkCount(); ++I)
    if (auto* C = dynamic_cast<TdxCompositionReportLink*>(FComponentPrinter->Links(I)))
      if (C != this && C->GetItems() && C->GetItems()->HasLink(this)) C->SetModified(AValue);
}

void TBasedxReportLink::StyleAfterPrinting() {
  if (FStyleManager && FStyleManager->GetCurrentStyle()) FStyleManager->GetCurrentStyle()->AfterPrinting();
}
void TBasedxReportLink::StyleBeforePrinting() {
  if (FStyleManager && FStyleManager->GetCurrentStyle()) FStyleManager->GetCurrentStyle()->BeforePrinting();
}

// One percent less than the exact fit, so that rounding never pushes the
// last column over the edge. The fit is not held to the range a typed scale
// keeps: a narrow report fills the width and a very wide one shrinks to it,
// which is what fitting asks for; the render info draws at 1 % at least.
Integer TBasedxReportLink::GetFitToPageWidthScale() {
  const TRect R = GetRealPrinterPage()->GetPrintableRectLoMetric();
  // LoMetric units are tenths of a millimetre, 254 to the inch. A printable width of 1900 at 96
  // units per inch becomes 718 units.
  const Integer W = MulDiv(R.Right - R.Left, dxPSGetUnitsPerInch(), 254);
  // For a width of 718 and a report 1000 wide, the exact 71.8 rounds to 72, which would need 720
  // units. Taking one off gives 71 percent, or 710 units, which fits.
  return MulDiv(W, 100, GetReportWidth()) - 1;
}

AnsiString TBasedxReportLink::GetNoDataSourceText() {
  return dxPSLoadStr(IsDataSourceStorage() ? sdxInvalidExternalStorage : sdxMissingComponent);
}

void TBasedxReportLink::ConstructReport(TdxReportCells*) {
  // The pools start empty for each build, since cells of an earlier report no longer index them.
  // Fonts and bitmaps must be added again during the build, with the link's own font going in
  // first.
  FFontPool->Clear();
  FBackgroundBitmapPool->Clear();
  AddFontToPool(FFont.get());
}

Integer TBasedxReportLink::AddFontToPool(TFont* AFont) { return FFontPool->Add(AFont); }

void TBasedxReportLink::ConvertCoords() {
  // Takes the cells from screen pixels to the report's units per inch. RebuildReport runs it once,
  // on cells just constructed from a component.
  if (FReportCells) FReportCells->ConvertCoords(dxPSGetUnitsPerInch(), ScreenPixelsPerInch());
}

void TBasedxReportLink::CustomDrawItem(TAbstractdxReportCellData*, TCanvas*, const TRect&, const TRect&, bool&) {}

namespace {
// A report just built is held to the range a stored report is read in, so
// that every report built (an aggregated one too) can be saved and shown
// again: one beyond it is dropped and the build says so.
void KeepOnlyStorableReport(std::unique_ptr<TdxReportCells>& ACells, TdxPSReportRenderInfo* ARenderInfo) {
  // The caller's pointer itself is reset below, so after a failure the link holds no cells and no
  // page can be drawn from the rejected ones.
  if (ACells->BoundsFit()) return;
  ACells.reset();
  // The render info still describes pages of the dropped cells and has to forget them before the
  // error leaves.
  ARenderInfo->Refresh();
  throw EdxPSPaginationError("The report is too large to cut into pages.");
}
}  // namespace

void TBasedxReportLink::RebuildReport() {
  // The switch back from a stored report that failed rebuilds here, not
  // in a nested build.
  if (FFallingBack) return;
  // Switching the link off drops the cells, so a rebuild usually starts with new ones.
  if (!FReportCells) FReportCells.reset(CreateReportCells());
  // Data source 0 is the component and 1 is a stored report. The flag turns true again below if
  // the stored one cannot be read.
  bool FromComponent = FDataSource == 0;
  if (!FromComponent) {
    try {
      LoadStoredReport();
    } catch (const Exception&) {
      // The report of the component comes back; the file's fault is told.
      // With an explorer the explorer tells of its report's fault.
      const bool ExplorerTells = FComponentPrinter && FComponentPrinter->GetExplorer();
      if (!ExplorerTells)
        MessageError(Format(dxPSLoadStr(sdxCannotLoadReportFile), {FStorageName}) + "\r\n" +
                     dxPSLoadStr(sdxReportFileCorrupted) + "\r\n\r\n" + dxPSLoadStr(sdxOriginalReportRestored));
      // Raised before the switch, because SetDataSource may rebuild with the preview and come back
      // into this method. The nested call then returns at once and this one finishes the work.
      FFallingBack = true;
      try {
        SetDataSource(0);
      } catch (...) {
        FFallingBack = false;
        throw;
      }
      FFallingBack = false;
      // The component's title and document are back by now. The error goes on to
      // RebuildForExplorer, which marks the explorer's item as invalid and reports it.
      if (ExplorerTells) throw;
      if (!FComponent) return;
      // The switch back may have deactivated the link and dropped the cells made above.
      if (!FReportCells) FReportCells.reset(CreateReportCells());
      FromComponent = true;
    }
    if (!FromComponent) {
      // Read and cut into pages already.
      if (FStorageStream) FStorageStream->SetPosition(0);
      return;
    }
  }
  if (FromComponent) ConstructReport(FReportCells.get());
  // A stopped build leaves incomplete cells. They are not laid out, and the cleanup in Rebuild
  // clears them.
  if (FComponentPrinter && FComponentPrinter->AbortBuilding) return;
  // Taken into another link's report: only where its pages may break is
  // wanted; the aggregating link lays out the pages.
  if (IsAggregated()) {
    if (FromComponent) {
      // An aggregated link stops before the conversion of units and the layout; the size limit
      // still applies to it.
      KeepOnlyStorableReport(FReportCells, GetRenderInfo());
      GetRenderInfo()->PrepareBreakCandidates();
    }
    return;
  }
  // The units are a global setting read by ConvertCoords and the drawing code, so this link's
  // value must be in place before either runs.
  dxPSSetUnitsPerInch(GetRenderInfo()->GetUnitsPerInch());
  if (FromComponent) {
    // The look and feels are prepared against the screen's device context, which is released on
    // the failing path as well.
    const HDC DC = ::GetDC(nullptr);
    try {
      FReportCells->PrepareGroupLookAndFeels(DC);
    } catch (...) {
      ::ReleaseDC(nullptr, DC);
      throw;
    }
    ::ReleaseDC(nullptr, DC);
    // Conversion comes before the size check and the break candidates, since both have to see the
    // cells in the units in which the pages are cut.
    ConvertCoords();
    KeepOnlyStorableReport(FReportCells, GetRenderInfo());
    GetRenderInfo()->PrepareBreakCandidates();
  }
  RecalculatePageLayout();
}

void TBasedxReportLink::SetAggregatingLink(TBasedxReportLink* Value) {
  if (Value == FAggregatingLink) return;
  // Walks up the chain of aggregating links and refuses a value that would close a ring. If A is
  // already held by B, then making A the aggregating link of B finds B on the way up and changes
  // nothing.
  for (TBasedxReportLink* L = Value; L; L = L->FAggregatingLink)
    if (L == this) return;
  if (FAggregatingLink) FAggregatingLink->RemoveFreeNotification(this);
  FAggregatingLink = Value;
  if (FAggregatingLink) FAggregatingLink->FreeNotification(this);
}

void TBasedxReportLink::ClearReport() {
  // Inactive from the start, so nothing that runs while the cells are released takes the report as
  // present.
  FActive = false;
  TdxPSLongOperation Long(FComponentPrinter);
  FReportCells.reset();
  // The render info object is kept for the next build and only emptied of its old pages.
  if (FRenderInfo) FRenderInfo->Refresh();
}

void TBasedxReportLink::NotifyPrinterChanged() {
  // Only the current link with an open preview has a window to refresh; the preview window exists
  // whenever IsPreviewing is true.
  if (FComponentPrinter && IsPreviewing()) {
    TBasedxPreviewWindow* W = FComponentPrinter->GetPreviewWindow();
    W->UpdatePageSize();
    W->InvalidatePages();
  }
}

void TBasedxReportLink::FreeExternalStream() { FStorageStream.reset(); }

Integer TBasedxReportLink::GetCellRowHeight(TdxReportCell* ACell) {
  if (!ACell) return 0;
  const TRect R = ACell->BoundsRect;
  return R.Bottom - R.Top;
}

// The pages the link shows: its empty pages are left out only while it
// hides them (the render info counts none where it cannot), so that a
// report that shows them previews and prints every page.
Integer TBasedxReportLink::GetPageCount() {
  if (!FRenderInfo) return 0;
  const Integer N = FRenderInfo->IsHidingEmptyPages() ? FRenderInfo->GetNonEmptyPageCount() : FRenderInfo->PageCount();
  // A side effect worth knowing: asking the current link for its count also updates the total
  // printed by the header and footer functions.
  if (GetIsCurrentLink() && HFFunctionFormatObject) HFFunctionFormatObject->TotalPages = N;
  return N;
}

void TBasedxReportLink::SetHideEmptyPages(bool Value) {
  if (FHideEmptyPages == Value) return;
  FHideEmptyPages = Value;
  HideEmptyPagesChanged();
}

Integer TBasedxReportLink::GetVisiblePageCount() { return GetPageCount(); }

void TBasedxReportLink::Rebuild() {
  if (!DataProviderPresent()) {
    // The current composition holding the link reports for it.
    if (GetCurrentComposition()) return;
    RaiseNoDataSource();
  }
  TCustomdxComponentPrinter* P = FComponentPrinter;
  // A stop left over from an earlier build would make RebuildReport give up at once.
  if (P) P->AbortBuilding = false;
  try {
    // The guard runs at the end of the build whether it succeeded or threw. After an exception the
    // handler below clears the report afterwards, so the link ends up inactive in that case.
    struct TAfter {
      TBasedxReportLink* L;
      ~TAfter() {
        L->FModified = false;
        L->FActive = true;
        if (L->FComponentPrinter && L->FComponentPrinter->AbortBuilding) {
          // A stopped build leaves no report, but the link stays active and modified. The modified
          // flag makes the next print or preview build it again.
          L->FModified = true;
          L->ClearReport();
          L->FActive = true;
        }
      }
    } After{this};
    RebuildReport();
  } catch (...) {
    ClearReport();
    throw;
  }
}

void TBasedxReportLink::RestoreDefaults() {
  SetChangedFlag(true);
  SetColor(clWhite);
  // Assigned from the virtual default font, so a derived link returns to its own default.
  FFont->Assign(GetDefaultFont());
  FUseFooterBand = FUseHeaderBand = false;
  // With no format marked as its own, the link follows its printer's formats again.
  FAssignedFormatValues.Clear();
  FIsDesignerCaptionAssigned = false;
  FormatsChanged();
}

void TBasedxReportLink::RestoreFromOriginal() {
  // Colour and font can only be taken from a visual component; for any other the link keeps what
  // it has.
  if (auto* C = dynamic_cast<TControl*>(FComponent)) {
    SetColor(C->GetColor());
    FFont->Assign(C->GetFont());
  }
}

void TBasedxReportLink::GetBreakCandidates(TdxReportCells*, TIntegers&, TIntegers&) {}

void TBasedxReportLink::PageParamsChanged(TdxPrinterPage* APage, TBasedxPrintStyle*, Byte AKinds) {
  // Changes count only for the page in force and the current link, and only for certain kinds.
  // Other links are brought up to date when they are activated.
  if (APage != GetRealPrinterPage() || !GetIsCurrentLink() || !(AKinds & 0x4F)) return;
  if (FActive) {
    // Some page changes alter the cells and need a new build; the rest only move the page borders,
    // for which the layout is enough.
    if (IsPageParamsChangeRelevant(AKinds))
      RebuildReportWithPreview();
    else
      RecalculatePageLayout();
  }
  // The preview refreshes its page size even if the link has no report at the moment.
  NotifyPrinterChanged();
}

void TBasedxReportLink::RebuildReportWithPreview() {
  // An open designer hears Esc during the build.
  TAbstractdxReportLinkDesignWindow* W = FDesignWindow;
  // The window is read once, so the same one is restored later. Restoring happens on failure too,
  // or the designer would go on taking keys meant for its controls.
  if (W) W->SaveKeyPreview();
  try {
    // Switching off first drops the old report and makes the printer remember the preview's page,
    // to which switching on returns.
    SetActive(false);
    SetActive(true);
  } catch (...) {
    if (W) W->RestoreKeyPreview();
    throw;
  }
  if (W) W->RestoreKeyPreview();
}

bool TBasedxReportLink::IsCustomDrawnItem(TAbstractdxReportCellData* AItem) {
  // A stored report holds finished cells and has no component whose drawing events could apply, so
  // custom drawing is off for it.
  return !IsDataSourceStorage() && IsSupportedCustomDraw(AItem);
}

// A link inside the current composition follows the composition's switches.
void TBasedxReportLink::HideEmptyPagesChanged() {
  if (CanHideEmptyPages() && !GetCurrentComposition()) RecalculatePageLayout();
}
void TBasedxReportLink::ShowPageFooterChanged() {
  if (!GetCurrentComposition()) RecalculatePageLayout();
}
void TBasedxReportLink::ShowPageHeaderChanged() {
  if (!GetCurrentComposition()) RecalculatePageLayout();
}

void TBasedxReportLink::RaiseNoDataSource() { throw EdxReportLink(GetNoDataSourceText()); }

void TBasedxReportLink::ConvertWin9xCoords(TdxReportCells* ACells) {
  if (!ACells) return;
  const Integer H = GetCellRowHeight(ACells->GetCells());
  const Integer Ppi = ScreenPixelsPerInch();
  // Acts only if the tallest extent would pass 32767 in report units, the limit of 16-bit
  // coordinates.
  if (H <= 0 || MulDiv(H, GetRenderInfo()->GetUnitsPerInch(), Ppi) <= 0x7FFF) return;
  // Picks the largest whole multiple of the screen resolution that still fits. At 96 pixels per
  // inch a height of 1000 gives 3146, cut to 3072, and 1000 * 3072 / 96 = 32000 stays below the
  // limit.
  Integer Units = MulDiv(Ppi, 32767, H);
  Units -= Units % Ppi;
  // The units do not go below twice the screen resolution, however tall the cell is.
  if (Units < 2 * Ppi) Units = 2 * Ppi;
  GetRenderInfo()->SetUnitsPerInch(Units);
}

void TBasedxReportLink::CustomDrawPage(TCanvas* ACanvas, const TRect& ARect, Integer APageIndex) {
  if (!FComponentPrinter) return;
  // The zoom is passed as a fraction over 100, so a page drawn without an open preview reports 100
  // / 100.
  TBasedxPreviewWindow* W = FComponentPrinter->IsPreviewShown() ? FComponentPrinter->GetPreviewWindow() : nullptr;
  FComponentPrinter->CustomDrawPage(this, ACanvas, APageIndex, ARect, W ? W->GetZoomFactor() : 100, 100);
}

void TBasedxReportLink::DrawPageHeaderFooter(TCustomdxPageObject* APageObject, TCanvas* ACanvas, Integer APageIndex,
                                             TRect& ARect, bool& ADefaultDrawText, bool& ADefaultDrawBackground) {
  DrawPageHeaderFooterAt(APageObject, ACanvas, APageIndex, ARect, dxPSGetUnitsPerInch(), ADefaultDrawText,
                         ADefaultDrawBackground);
}

void TBasedxReportLink::DrawPageHeaderFooterAt(TCustomdxPageObject* APageObject, TCanvas* ACanvas,
                                               Integer APageIndex, TRect& ARect, Integer ANom,
                                               bool& ADefaultDrawText, bool& ADefaultDrawBackground) {
  // The printer's handler goes first and may change the rectangle and the two switches, which the
  // link's own handler then receives as they were left.
  CustomDrawPageHeaderFooter(APageObject, ACanvas, APageIndex, ARect, ANom, ADefaultDrawText,
                             ADefaultDrawBackground);
  // When the first handler has turned off both text and background, the band is done and the
  // link's handler is not called.
  if (!ADefaultDrawText && !ADefaultDrawBackground) return;
  const TdxCustomDrawReportLinkHFEvent& E =
      dynamic_cast<TdxPageHeader*>(APageObject) ? OnCustomDrawPageHeader : OnCustomDrawPageFooter;
  if (E.Assigned())
    E(this, ACanvas, APageIndex, ARect, ANom, ScreenPixelsPerInch(), ADefaultDrawText, ADefaultDrawBackground);
}

void TBasedxReportLink::CustomDrawPageHeaderFooter(TCustomdxPageObject* APageObject, TCanvas* ACanvas,
                                                   Integer APageIndex, TRect& ARect, Integer ANom,
                                                   bool& ADefaultDrawText, bool& ADefaultDrawBackground) {
  if (FComponentPrinter)
    FComponentPrinter->CustomDrawPageHeaderOrFooter(this, APageObject, ACanvas, APageIndex, ARect, ANom,
                                                    ScreenPixelsPerInch(), ADefaultDrawText,
                                                    ADefaultDrawBackground);
}

void TBasedxReportLink::CustomDrawReportTitle(TCanvas* ACanvas, TRect& ARect, Integer ANom,
                                              TdxTextAlignX& ATextAlignX, TdxTextAlignY& ATextAlignY,
                                              TColor& AColor, TFont* AFont, bool& ADone) {
  if (FComponentPrinter)
    FComponentPrinter->CustomDrawReportTitle(this, ACanvas, ARect, ANom, ScreenPixelsPerInch(), ATextAlignX,
                                             ATextAlignY, AColor, AFont, ADone);
}

void TBasedxReportLink::DrawReportTitle(TCanvas* ACanvas, TRect& ARect, Integer ANom, TdxTextAlignX& ATextAlignX,
                                        TdxTextAlignY& ATextAlignY, TColor& AColor, TFont* AFont, bool& ADone) {
  CustomDrawReportTitle(ACanvas, ARect, ANom, ATextAlignX, ATextAlignY, AColor, AFont, ADone);
  // The link's handler gets its turn only if the printer's did not finish the title. Alignment,
  // colour and rectangle arrive as the first handler left them.
  if (!ADone && OnCustomDrawReportLinkTitle.Assigned())
    OnCustomDrawReportLinkTitle(this, ACanvas, ARect, ANom, ScreenPixelsPerInch(), ATextAlignX, ATextAlignY, AColor,
                                AFont, ADone);
}

void TBasedxReportLink::MeasureReportTitle(Integer& AHeight) {
  // Both handlers get the same height in turn, so the link's own has the last word.
  if (FComponentPrinter) FComponentPrinter->MeasureReportTitle(this, AHeight);
  if (OnMeasureReportLinkTitle.Assigned()) OnMeasureReportLinkTitle(this, AHeight);
}

bool TBasedxReportLink::FilterStyle(TBasedxPrintStyle* AStyle) {
  bool Supported = true;
  const bool IsCurrent = FStyleManager && FStyleManager->GetCurrentStyle() == AStyle;
  // The current style is not put to the handler and always passes, so a filter cannot hide the
  // style in use.
  if (!IsCurrent && OnFilterStyle.Assigned()) OnFilterStyle(this, AStyle, Supported);
  return Supported;
}

Integer TBasedxReportLink::GetDefaultDateFormat() {
  return FComponentPrinter && !FAssignedFormatValues.Contains(fvDate) ? FComponentPrinter->GetDateFormat() : 0;
}
TdxPageNumberFormat TBasedxReportLink::GetDefaultPageNumberFormat() {
  return FComponentPrinter && !FAssignedFormatValues.Contains(fvPageNumber) ? FComponentPrinter->PageNumberFormat
                                                                            : pnfNumeral;
}
Integer TBasedxReportLink::GetDefaultTimeFormat() {
  return FComponentPrinter && !FAssignedFormatValues.Contains(fvTime) ? FComponentPrinter->GetTimeFormat() : 0;
}

Integer TBasedxReportLink::GetDateFormat() {
  // An unassigned format is read live from the printer. Changing the printer's format therefore
  // reaches those links that have none of their own.
  return FAssignedFormatValues.Contains(fvDate) || !FComponentPrinter ? FDateFormat
                                                                      : FComponentPrinter->GetDateFormat();
}
Integer TBasedxReportLink::GetTimeFormat() {
  return FAssignedFormatValues.Contains(fvTime) || !FComponentPrinter ? FTimeFormat
                                                                      : FComponentPrinter->GetTimeFormat();
}
TdxPageNumberFormat TBasedxReportLink::GetPageNumberFormat() {
  return FAssignedFormatValues.Contains(fvPageNumber) || !FComponentPrinter ? FPageNumberFormat
                                                                            : FComponentPrinter->PageNumberFormat;
}

// While a description is read the link has no printer to compare with: a
// format written there was the link's own, and AssignedFormatValues (read
// before it) is kept as written.
void TBasedxReportLink::SetAssignedFormatValues(TdxAssignedFormatValues Value) {
  if (!ComponentState().Contains(csLoading)) {
    const Integer DateDefault = FComponentPrinter ? FComponentPrinter->GetDateFormat() : 0;
    const Integer TimeDefault = FComponentPrinter ? FComponentPrinter->GetTimeFormat() : 0;
    const TdxPageNumberFormat NumberDefault = FComponentPrinter ? FComponentPrinter->PageNumberFormat : pnfNumeral;
    // A format equal to the printer's is not counted as the link's own, even if the caller asked
    // for it to be.
    if (FDateFormat == DateDefault) Value.Exclude(fvDate);
    if (FTimeFormat == TimeDefault) Value.Exclude(fvTime);
    if (FPageNumberFormat == NumberDefault) Value.Exclude(fvPageNumber);
  }
  if (Value == FAssignedFormatValues) return;
  FAssignedFormatValues = Value;
  FormatsChanged();
  NotifyPrinterChanged();
}

namespace {
// An index into a format list: within the list, 0 for an empty one.
Integer ClampFormatIndex(Integer Value, TStrings* AList) {
  // An empty list gives -1 here, which the maximum below turns into 0. In a list of five, 9
  // becomes 4 and -3 becomes 0.
  const Integer Last = AList ? AList->GetCount() - 1 : 0;
  return std::max<Integer>(0, std::min(Value, Last));
}

// The one shape of the link's three format setters: a value read from a
// description counts as the link's own; otherwise it is the link's own
// exactly when it differs from the printer's.
template <class T>
void StoreFormat(T& AField, T AValue, T APrinterValue, bool ALoading, TdxAssignedFormatValue AKind,
                 TdxAssignedFormatValues& AAssigned) {
  // The field takes the value in either case; only the mark differs. If the printer uses format 2
  // and the link is set to 2, the mark is dropped and the link follows the printer's later
  // changes.
  AField = AValue;
  if (ALoading || AValue != APrinterValue)
    AAssigned.Include(AKind);
  else
    AAssigned.Exclude(AKind);
}
}  // namespace

void TBasedxReportLink::SetDateFormat(Integer Value) {
  // Clamped before it is compared, so an index beyond the list is judged by the entry it really
  // selects.
  Value = ClampFormatIndex(Value, GetDateFormatList());
  StoreFormat(FDateFormat, Value, FComponentPrinter ? FComponentPrinter->GetDateFormat() : 0,
              ComponentState().Contains(csLoading), fvDate, FAssignedFormatValues);
  FormatsChanged();
}

void TBasedxReportLink::SetTimeFormat(Integer Value) {
  Value = ClampFormatIndex(Value, GetTimeFormatList());
  StoreFormat(FTimeFormat, Value, FComponentPrinter ? FComponentPrinter->GetTimeFormat() : 0,
              ComponentState().Contains(csLoading), fvTime, FAssignedFormatValues);
  FormatsChanged();
}

void TBasedxReportLink::SetPageNumberFormat(TdxPageNumberFormat Value) {
  StoreFormat(FPageNumberFormat, Value, FComponentPrinter ? FComponentPrinter->PageNumberFormat : pnfNumeral,
              ComponentState().Contains(csLoading), fvPageNumber, FAssignedFormatValues);
  FormatsChanged();
}

// The current link's formats, first page number and date are the ones the
// header and footer functions print.
void TBasedxReportLink::FormatsChanged() {
  TdxHFFunctionFormatObject* F = HFFunctionFormatObject;
  // The format object is shared, so a link that is not current must not overwrite the values of
  // the one that is.
  if (!F || !GetIsCurrentLink() || ComponentState().Contains(csLoading)) return;
  F->DateTime = GetHFDateTime();
  F->StartPageIndex = FStartPageIndex;
  F->PageNumberFormat = GetPageNumberFormat();
  TStrings* Dates = GetDateFormatList();
  // An index outside the list leaves the text that was there, instead of reading past the end.
  if (GetDateFormat() < Dates->GetCount()) F->DateFormat = Dates->GetStrings(GetDateFormat());
  TStrings* Times = GetTimeFormatList();
  if (GetTimeFormat() < Times->GetCount()) F->TimeFormat = Times->GetStrings(GetTimeFormat());
}

AnsiString TBasedxReportLink::GetDefaultDesignerCaption() { return dxPSLoadStr(sdxFormatReport); }

TFont* TBasedxReportLink::GetDefaultFont() {
  // Made on first use, when the object is complete, so the virtual InitializeDefaultFont reaches
  // the derived link's version.
  if (!FDefaultFont) {
    FDefaultFont = std::make_unique<TFont>();
    InitializeDefaultFont(FDefaultFont.get());
  }
  return FDefaultFont.get();
}

void TBasedxReportLink::DoRestoreDefaults() { RestoreDefaults(); }
void TBasedxReportLink::DoRestoreFromOriginal() { if (FComponent) RestoreFromOriginal(); }

bool TBasedxReportLink::DataProviderPresent() {
  // A stored report needs a valid stream, a component report needs its component. Preview,
  // printing and layout ask this before they do any work.
  return IsDataSourceStorage() ? IsValidStoredReport(FStorageStream.get()) : FComponent != nullptr;
}

void TBasedxReportLink::GetPageCounts(Integer& AAcross, Integer& ADown) {
  AAcross = FRenderInfo ? FRenderInfo->GetPageColCount() : 0;
  ADown = FRenderInfo ? FRenderInfo->GetPageRowCount() : 0;
}

bool TBasedxReportLink::IsEmptyPage(Integer APageIndex) {
  // An index outside the visible pages counts as an empty page, so callers need no range check of
  // their own.
  if (APageIndex < 0 || APageIndex >= GetPageCount()) return true;
  return FRenderInfo->Pages(APageIndex)->IsEmpty();
}

bool TBasedxReportLink::IsReportEmpty() { return !FRenderInfo || FRenderInfo->PageCount() == 0; }

bool TBasedxReportLink::CanSaveReportData() {
  // A report shown from storage is not offered for saving again, and neither is one without pages.
  return CanStoreReportData() && !IsReportEmpty() && !IsDataSourceStorage();
}

AnsiString TBasedxReportLink::GetDefaultStorageName() {
  // The title is tried first, then the document's caption, then the fixed name, and only the first
  // line counts. A title "Q1/Q2" followed by a second line gives "Q1_Q2".
  AnsiString S = FReportTitle->GetText();
  if (S.empty()) S = FReportDocument->GetCaption();
  const auto Eol = S.find("\r\n");
  if (Eol != AnsiString::npos) S = S.substr(0, Eol);
  if (S.empty()) S = AnsiString(kNewReport);
  // These characters are not allowed in file names. The extra test of C is needed because strchr
  // also finds the terminating zero of its list, so a zero character would count as a match.
  for (char& C : S)
    if (std::strchr("<>:\"|/\\", C) && C) C = '_';
  return S;
}

Integer TBasedxReportLink::PageIndexToRenderPage(Integer APageIndex) {
  // With empty pages hidden, a page's visible index and its index in the render info differ; this
  // pair of methods converts between them. Without a render info the index is returned unchanged.
  return FRenderInfo ? FRenderInfo->VirtualToRealPageIndex(APageIndex) : APageIndex;
}
Integer TBasedxReportLink::RenderPageToPageIndex(Integer ARenderPage) {
  return FRenderInfo ? FRenderInfo->RealToVirtualPageIndex(ARenderPage) : ARenderPage;
}

void TBasedxReportLink::PaintPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex,
                                  Integer AContinuousPageIndex, Integer AZoomFactor) {
  // Opens the drawing services below, which do nothing while the flag is off. It must drop again
  // on an exception, or cells could draw later on a canvas without a page mapping.
  FPainting = true;
  try {
    GetRenderer()->RenderPage(ACanvas, APageBounds, APageIndex, AContinuousPageIndex, AZoomFactor);
  } catch (...) {
    FPainting = false;
    throw;
  }
  FPainting = false;
}

AnsiString TBasedxReportLink::GetCaption() const { return FReportDocument->GetCaption(); }
void TBasedxReportLink::SetCaption(const AnsiString& Value) { FReportDocument->SetCaption(Value); }
TDateTime TBasedxReportLink::GetDateTime() const { return FReportDocument->GetCreationDate(); }
void TBasedxReportLink::SetDateTime(TDateTime Value) { FReportDocument->SetCreationDate(Value); }
AnsiString TBasedxReportLink::GetDescription() const { return FReportDocument->GetDescription(); }
void TBasedxReportLink::SetDescription(const AnsiString& Value) { FReportDocument->SetDescription(Value); }
TdxReportTitleMode TBasedxReportLink::GetReportTitleMode() const { return FReportTitle->GetMode(); }
void TBasedxReportLink::SetReportTitleMode(TdxReportTitleMode Value) { FReportTitle->SetMode(Value); }
AnsiString TBasedxReportLink::GetReportTitleText() const { return FReportTitle->GetText(); }
void TBasedxReportLink::SetReportTitleText(const AnsiString& Value) { FReportTitle->SetText(Value); }

Integer TBasedxReportLink::GetIndex() const {
  // A link in a printer has its real position; one still being read returns the position
  // remembered for later, with a negative value meaning none.
  if (FComponentPrinter) return FComponentPrinter->IndexOfLink(const_cast<TBasedxReportLink*>(this));
  return FPendingIndex;
}

void TBasedxReportLink::SetIndex(Integer Value) {
  if (!FComponentPrinter) {
    // A position given before the printer is known is kept only while loading; at other times it
    // is dropped.
    if (ComponentState().Contains(csLoading)) FPendingIndex = std::max<Integer>(Value, 0);
    return;
  }
  FComponentPrinter->MoveLink(this, Value);
}

void TBasedxReportLink::ApplyPendingPlace() {
  if (!FComponentPrinter) return;
  // The exchange clears the remembered value as it is used, so a second call does not move the
  // link again.
  if (FPendingIndex >= 0) FComponentPrinter->MoveLink(this, std::exchange(FPendingIndex, -1));
  if (std::exchange(FPendingCurrent, false)) FComponentPrinter->SetCurrentLink(this);
}

void TBasedxReportLink::SetShowPageHeader(bool Value) {
  if (FShowPageHeader == Value) return;
  FShowPageHeader = Value;
  ShowPageHeaderChanged();
}

void TBasedxReportLink::SetShowPageFooter(bool Value) {
  if (FShowPageFooter == Value) return;
  FShowPageFooter = Value;
  ShowPageFooterChanged();
}

void TBasedxReportLink::SetShrinkToPageWidth(bool Value) {
  if (FShrinkToPageWidth == Value) return;
  FShrinkToPageWidth = Value;
  // The setting is carried out on the page in force, so for a link with a current style it changes
  // that style's page.
  TdxPrinterPage* P = GetRealPrinterPage();
  TdxPSLongOperation Long(FComponentPrinter);
  // The block turns the changes of fit and mode into one report from the page; without it the
  // layout could be repeated for each of them.
  P->BeginUpdate();
  if (Value) {
    P->SetFitToPagesByTall(1);
    P->SetFitToPagesByWide(1);
  }
  P->ScaleMode = Value ? smFit : smAdjust;
  P->EndUpdate();
}

void TBasedxReportLink::SetStartPageIndex(Integer Value) {
  // Numbering starts at 1 at the lowest; smaller values are raised without an error.
  FStartPageIndex = std::max<Integer>(Value, 1);
  FormatsChanged();
}

void TBasedxReportLink::SetCurrentPage(Integer Value) {
  // Pages count from 1 here, not from 0. The lower limit of one also holds without any pages, so
  // the clamp's bounds stay in order.
  FCurrentPage = std::clamp<Integer>(Value, 1, std::max<Integer>(GetPageCount(), 1));
}

void TBasedxReportLink::SetStyleManager(TdxPrintStyleManager* Value) {
  if (FStyleManager == Value) return;
  if (FStyleManager) FStyleManager->RemoveFreeNotification(this);
  FStyleManager = Value;
  if (FStyleManager) FStyleManager->FreeNotification(this);
  // A different manager may bring a different page into force, so everything about the page is
  // reported as changed.
  if (!FDestroying)
    PageParamsChanged(GetRealPrinterPage(), FStyleManager ? FStyleManager->GetCurrentStyle() : nullptr, ucAll);
}

bool TBasedxReportLink::GetIsCurrentLink() const {
  return FComponentPrinter && FComponentPrinter->GetCurrentLink() == this;
}

void TBasedxReportLink::SetIsCurrentLink(bool Value) {
  // Remembered for ApplyPendingPlace, since the link may be read before it has a printer. Outside
  // loading a link without a printer ignores the wish.
  if (!FComponentPrinter && ComponentState().Contains(csLoading)) FPendingCurrent = Value;
  if (Value && FComponentPrinter) FComponentPrinter->SetCurrentLink(this);
}

// The printer pointer needs no test of its own: the first condition is true only if there is a
// printer.
bool TBasedxReportLink::IsPreviewing() const { return GetIsCurrentLink() && FComponentPrinter->IsPreviewShown(); }

bool TBasedxReportLink::CanRebuild(bool AWithPreview) {
  // An aggregated link is built by the link that holds it, so it does not rebuild on its own
  // account.
  return GetIsCurrentLink() && DataProviderPresent() && !IsAggregated() && (!AWithPreview || IsPreviewing());
}

void TBasedxReportLink::RecalculatePageLayout() {
  // Only a built (or building) report has a layout to recalculate.
  if (!DataProviderPresent() || !FReportCells) return;
  // Counts as a long operation, which gives the user the hourglass and, after a long wait, the
  // beep.
  TdxPSLongOperation Long(FComponentPrinter);
  GetRenderInfo()->Calculate();
}

void TBasedxReportLink::SetDataSource(Integer Value) {
  if (Value != 0 && Value != 1) return;
  if (FDataSource == Value) return;
  FDataSource = Value;
  if (OnDataSourceChanged.Assigned()) OnDataSourceChanged(this);
  // The component's title and document wait aside while a stored report
  // shows its own, also when the switch does not rebuild at once (the
  // stored report's build would overwrite them).
  if (Value == 1) {
    // Saved at the moment of the switch, when both objects still hold the component's values.
    FBackupDocument->Assign(FReportDocument.get());
    FBackupTitle->Assign(FReportTitle.get());
  } else {
    FReportDocument->Assign(FBackupDocument.get());
    // The title is restored without a layout: the cells present now still belong to the stored
    // report, and the rebuild or deactivation below deals with them.
    FReportTitle->BeginUpdate();
    FReportTitle->Assign(FBackupTitle.get());
    FReportTitle->CancelUpdate();
  }
  if (!CanRebuild(true)) {
    // Going back to the component without an open preview drops the stored report. Going to
    // storage needs nothing here, since IsRebuildNeeded answers true for a link in that mode.
    if (Value == 0) Deactivate();
    return;
  }
  RebuildReportWithPreview();
}

bool TBasedxReportLink::HasCustomDrawPageHandler() const {
  return FComponentPrinter && FComponentPrinter->OnCustomDrawPage.Assigned();
}

bool TBasedxReportLink::IsHeaderFooterCustomDrawn(TCustomdxPageObject* APageObject) const {
  if (dynamic_cast<TdxPageHeader*>(APageObject))
    return (FComponentPrinter && FComponentPrinter->OnCustomDrawPageHeader.Assigned()) ||
           OnCustomDrawPageHeader.Assigned();
  return (FComponentPrinter && FComponentPrinter->OnCustomDrawPageFooter.Assigned()) ||
         OnCustomDrawPageFooter.Assigned();
}

bool TBasedxReportLink::HasCustomDrawTitleHandler() const {
  return (FComponentPrinter && FComponentPrinter->OnCustomDrawReportTitle.Assigned()) ||
         OnCustomDrawReportLinkTitle.Assigned();
}

TdxPSReportTitleInfo TBasedxReportLink::GetReportTitleInfo() {
  TdxPSReportTitleInfo I;
  TdxReportTitle* T = FReportTitle.get();
  I.Mode = T->GetMode();
  I.Text = T->GetText();
  // The font is borrowed from the title, not copied, so the info must not be kept longer than the
  // title.
  I.Font = T->GetFont();
  I.AdjustOnReportScale = T->GetAdjustOnReportScale();
  I.Transparent = T->GetTransparent();
  I.Color = T->GetColor();
  I.TextAlignX = T->GetTextAlignX();
  I.TextAlignY = T->GetTextAlignY();
  return I;
}

bool TBasedxReportLink::HasCustomDrawPageHeaderFooter(bool AHeader) {
  if (AHeader)
    return (FComponentPrinter && FComponentPrinter->OnCustomDrawPageHeader.Assigned()) ||
           OnCustomDrawPageHeader.Assigned();
  return (FComponentPrinter && FComponentPrinter->OnCustomDrawPageFooter.Assigned()) ||
         OnCustomDrawPageFooter.Assigned();
}

AnsiString TBasedxReportLink::ProcessHeaderFooterText(const AnsiString& AText, Integer APageNumber) {
  TdxHFFunctionFormatObject* F = HFFunctionFormatObject;
  // Without the function object no placeholder can be resolved, and the text is printed as it
  // stands.
  if (!F) return AText;
  // The shared values are filled in for each text, because the links of a composition take turns
  // and another link may have left its own there.
  F->CurrentPage = APageNumber;
  F->StartPageIndex = FStartPageIndex;
  // Page numbers that run through a composition count all its pages.
  TdxCompositionReportLink* C = GetCompositionNumbersContinuously() ? GetCurrentComposition() : nullptr;
  F->TotalPages = C ? C->GetPageCount() : GetPageCount();
  F->PageNumberFormat = GetPageNumberFormat();
  F->DateTime = GetHFDateTime();
  TStrings* Dates = GetDateFormatList();
  if (GetDateFormat() < Dates->GetCount()) F->DateFormat = Dates->GetStrings(GetDateFormat());
  TStrings* Times = GetTimeFormatList();
  if (GetTimeFormat() < Times->GetCount()) F->TimeFormat = Times->GetStrings(GetTimeFormat());
  return ProcessHFString(AText);
}

bool TBasedxReportLink::Print(bool AShowDialog, void* APrintDlgData) {
  if (!FComponentPrinter) return false;
  // Makes the link current first, which closes the preview of another link if one is open.
  SetIsCurrentLink(true);
  return FComponentPrinter->Print(AShowDialog, APrintDlgData, this);
}

void TBasedxReportLink::Preview(bool AModal) {
  if (!FComponentPrinter) return;
  SetIsCurrentLink(true);
  FComponentPrinter->Preview(AModal, this);
}


TClass TBasedxReportLink::GetDesignerClass() {
  // A designer registered for the component's class wins over the one registered for the link's
  // class.
  TClass C = FComponent ? FindDesignerClassOfComponentClass(FComponent->ClassType()) : nullptr;
  return C ? C : FindDesignerClass(ClassType());
}

void TBasedxReportLink::DoDesignerApplied(TObject*) { RebuildReportWithPreview(); }

// --- drawing services ---
// The cells draw while a page is painted; outside of it there is no page
// mapping on the canvas, so a service called then draws nothing.

TdxPSReportRenderer* TBasedxReportLink::PaintingRenderer(TCanvas* ACanvas) {
  return FPainting && ACanvas ? GetRenderer() : nullptr;
}

void TBasedxReportLink::DrawCheckBox(TCanvas* ACanvas, const TRect& ARect, bool AFlatBorder, bool ABoldBorder,
                                     bool AEnabled, bool AChecked) {
  // Bold is tested before flat, so a box that is both gets the bold edge.
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawCheckBox(ACanvas->GetHandle(), ARect, clWindowText, ABoldBorder ? 4 : AFlatBorder ? 3 : 1, 0, AEnabled,
                    AChecked);
}

void TBasedxReportLink::DrawCheckBoxEx(TCanvas* ACanvas, const TRect& ARect, TColor AColor, Integer AEdgeStyle,
                                       Integer AKind, bool AEnabled, bool AChecked) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawCheckBox(ACanvas->GetHandle(), ARect, AColor, AEdgeStyle, AKind, AEnabled, AChecked);
}

void TBasedxReportLink::DrawEdge(TCanvas* ACanvas, const TRect& ARect, TdxCellSides ASides, Integer AEdgeMode,
                                 Integer A3DStyle) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawEdge(ACanvas->GetHandle(), ARect, TColor(-1), ASides, AEdgeMode, A3DStyle);
}

void TBasedxReportLink::DrawEllipse(TCanvas* ACanvas, const TRect& ARect, Integer AThickness, TColor AFrameColor,
                                    TClass APattern, TColor ABkColor, TColor AForeColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawEllipse(ACanvas->GetHandle(), ARect, AThickness, AFrameColor, APattern, ABkColor, AForeColor);
}

void TBasedxReportLink::DrawExpandButton(TCanvas* ACanvas, const TRect& ARect, TColor AFillColor,
                                         TColor AFrameColor, bool AFilled, bool AShadowed, Integer AColorIndex,
                                         bool A3D, bool AWithFrame, bool AExpanded) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawExpandButton(ACanvas->GetHandle(), ARect, AFillColor, AFrameColor, AFilled, AShadowed, AColorIndex, A3D,
                        AWithFrame, AExpanded);
}

void TBasedxReportLink::DrawGraphic(TCanvas* ACanvas, const TRect& ARect, const TRect& AClipRect,
                                    TGraphic* AGraphic, bool ATransparent) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawGraphic(ACanvas->GetHandle(), ARect, AClipRect, AGraphic, ATransparent);
}

void TBasedxReportLink::DrawGraphicEx(TCanvas* ACanvas, const TRect& ARect, const TRect& AClipRect, Integer AMode,
                                      TClass ABkPattern, TColor ABkColor, TColor AForeColor, bool ANoFill,
                                      bool ATransparent, TGraphic* AGraphic, Integer AImageIndex,
                                      TCustomImageList* AImageList) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawGraphicEx(ACanvas->GetHandle(), ARect, AClipRect, AMode, ABkPattern, ABkColor, AForeColor, ANoFill,
                     ATransparent, AGraphic, AImageIndex, AImageList);
}

void TBasedxReportLink::DrawRectangle(TCanvas* ACanvas, const TRect& ARect, Integer AThickness, TColor AFrameColor,
                                      TClass APattern, TColor ABkColor, TColor AForeColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawRectangle(ACanvas->GetHandle(), ARect, AThickness, AFrameColor, APattern, ABkColor, AForeColor);
}

void TBasedxReportLink::DrawRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AThickness, TColor AFrameColor,
                                      TClass APattern, TColor ABkColor, TColor AForeColor, Integer AEllipseWidth,
                                      Integer AEllipseHeight) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawRoundRect(ACanvas->GetHandle(), ARect, AThickness, AFrameColor, APattern, ABkColor, AForeColor,
                     AEllipseWidth, AEllipseHeight);
}

void TBasedxReportLink::DrawSortMark(TCanvas* ACanvas, const TRect& ARect, bool, Integer ASortOrder) {
  // Zero stands for an unsorted column, which has no mark.
  if (ASortOrder == 0) return;
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas)) {
    // The caller's rectangle is constant; the renderer gets a copy to work on.
    TRect Box = ARect;
    R->DrawSortMark(ACanvas->GetHandle(), Box, ASortOrder);
  }
}

void TBasedxReportLink::DrawText(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText, TFont* AFont,
                                 TdxTextAlignX AAlignX, TdxTextAlignY AAlignY, TColor AFillColor) {
  // A null font falls back to the one selected on the canvas. This short form draws single-line
  // text without ellipsis, access keys or indents; DrawTextEx exposes those choices.
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawReportText(ACanvas->GetHandle(), ARect, AText, AFont ? AFont : ACanvas->Font(), clDefault, AAlignX,
                      AAlignY, false, false, false, 0, 0, AFillColor);
}

void TBasedxReportLink::DrawTextEx(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText, TFont* AFont,
                                   TColor ATextColor, TdxTextAlignX AAlignX, TdxTextAlignY AAlignY,
                                   bool AEndEllipsis, bool AProcessAccel, bool AMultiLine, Integer ALeftIndent,
                                   Integer ARightIndent, TColor AFillColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->DrawReportText(ACanvas->GetHandle(), ARect, AText, AFont ? AFont : ACanvas->Font(), ATextColor, AAlignX,
                      AAlignY, AEndEllipsis, AProcessAccel, AMultiLine, ALeftIndent, ARightIndent, AFillColor);
}

void TBasedxReportLink::FillEllipse(TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas)) R->FillEllipse(ACanvas->GetHandle(), ARect, AColor);
}

void TBasedxReportLink::FillEllipseEx(TCanvas* ACanvas, const TRect& ARect, TClass APattern, TColor ABkColor,
                                      TColor AForeColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->FillEllipseEx(ACanvas->GetHandle(), ARect, APattern, ABkColor, AForeColor);
}

void TBasedxReportLink::FillRectEx(TCanvas* ACanvas, const TRect& ARect, TClass APattern, TColor ABkColor,
                                   TColor AForeColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->FillRectEx(ACanvas->GetHandle(), ARect, APattern, ABkColor, AForeColor);
}

void TBasedxReportLink::FillRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AEllipseWidth,
                                      Integer AEllipseHeight, TColor AColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->FillRoundRect(ACanvas->GetHandle(), ARect, AEllipseWidth, AEllipseHeight, AColor);
}

void TBasedxReportLink::FillRoundRectEx(TCanvas* ACanvas, const TRect& ARect, Integer AEllipseWidth,
                                        Integer AEllipseHeight, TClass APattern, TColor ABkColor,
                                        TColor AForeColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->FillRoundRectEx(ACanvas->GetHandle(), ARect, AEllipseWidth, AEllipseHeight, APattern, ABkColor, AForeColor);
}

void TBasedxReportLink::FillRgnEx(TCanvas* ACanvas, HRGN ARegion, TClass APattern, TColor ABkColor,
                                  TColor AForeColor) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->FillRgnEx(ACanvas->GetHandle(), ARegion, APattern, ABkColor, AForeColor);
}

void TBasedxReportLink::FrameRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AThickness, TColor AColor,
                                       Integer AEllipseWidth, Integer AEllipseHeight) {
  if (TdxPSReportRenderer* R = PaintingRenderer(ACanvas))
    R->FrameRoundRect(ACanvas->GetHandle(), ARect, AThickness, AColor, AEllipseHeight, AEllipseWidth);
}


// --- TCustomdxComponentPrinter ---

TCustomdxComponentPrinter::TCustomdxComponentPrinter(TComponent* AOwner)
    : TComponent(AOwner),
      FPreviewOptions(std::make_unique<TdxPreviewOptions>(this)),
      FPrintDialogFiles(std::make_unique<TStringList>()) {
  // A hidden window of the printer's own, through which it hears of changed system settings. The
  // destructor gives it back.
  FUtilityWindow = AllocateHWnd(TWndMethod(this, &TCustomdxComponentPrinter::UtilityWndProc));
  FAutoTextSubscriber = std::make_unique<TdxHFTextEntryChooseSubscriber>(
      std::initializer_list<TClass>{TdxHFTextEntryChooseEvent::StaticClass()});
  FAutoTextSubscriber->OnHFTextEntryChoose =
      TdxHFTextEntryChooseNotify(this, &TCustomdxComponentPrinter::AutoTextEntryChosen);
}

// Only the current link's own style manager puts AutoText into its page.
void TCustomdxComponentPrinter::AutoTextEntryChosen(TObject* Sender, const AnsiString& AEntry) {
  if (FCurrentLink && Sender && Sender == FCurrentLink->GetStyleManager()) InsertAutoTextEntry(AEntry);
}

TCustomdxComponentPrinter::~TCustomdxComponentPrinter() {
  // Set first: from here on no change events are raised and no long operation is started.
  FDestroying = true;
  FAutoTextSubscriber.reset();
  if (FUtilityWindow) DeallocateHWnd(std::exchange(FUtilityWindow, nullptr));
  // The window draws from the links, so it has to close before they are deleted.
  DestroyPreviewWindow();
  // A link lives only with its printer; freeing it also takes it off its
  // owner's component list.
  DeleteAllLinks();
}

void TCustomdxComponentPrinter::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TBasedxReportLink* L : FLinks)
    if (L->Owner() == Root) Proc(L);
}

void TCustomdxComponentPrinter::SetChildOrder(TComponent* Child, Integer Order) {
  auto It = std::find(FLinks.begin(), FLinks.end(), Child);
  // Streaming order outside the list is ignored here, while MoveLink itself would pull it to the
  // nearest end.
  if (It == FLinks.end() || Order < 0 || Order >= LinkCount()) return;
  MoveLink(*It, Order);
}

void TCustomdxComponentPrinter::MoveLink(TBasedxReportLink* ALink, Integer ANewIndex) {
  auto It = std::find(FLinks.begin(), FLinks.end(), ALink);
  if (It == FLinks.end()) return;
  // The index is meant as the place after the move. With A, B, C, moving A to 2 first leaves B, C
  // and then inserts at 2, giving B, C, A.
  ANewIndex = std::clamp<Integer>(ANewIndex, 0, LinkCount() - 1);
  FLinks.erase(It);
  FLinks.insert(FLinks.begin() + ANewIndex, ALink);
}

void TCustomdxComponentPrinter::InsertLink(TBasedxReportLink* ALink) {
  // A link already in the list is not added again, so the call can be repeated.
  if (!ALink || IndexOfLink(ALink) >= 0) return;
  FLinks.push_back(ALink);
  ALink->FComponentPrinter = this;
  FreeNotification(ALink);
  // The first link becomes current by itself, so a printer with links has a current one.
  if (!FCurrentLink) {
    FCurrentLink = ALink;
    CurrentLinkChanged();
  }
}

void TCustomdxComponentPrinter::RemoveLink(TBasedxReportLink* ALink) {
  auto It = std::find(FLinks.begin(), FLinks.end(), ALink);
  if (It == FLinks.end()) return;
  const Integer Index = Integer(It - FLinks.begin());
  const bool WasCurrent = FCurrentLink == ALink;
  // Closed while the link is still in the list and has its printer, since the window shows this
  // link's pages.
  if (WasCurrent) DestroyPreviewWindow();
  FLinks.erase(It);
  ALink->FComponentPrinter = nullptr;
  RemoveFreeNotification(ALink);
  // While the printer goes, alone or with its owner, the handlers' object
  // may be half gone already: no events then.
  const bool Quiet = FDestroying || ComponentState().Contains(csDestroying);
  if (WasCurrent) {
    // The next link takes over, or the new last one. Of A, B, C, removing B at 1 makes C current;
    // removing C at 2 makes B current.
    FCurrentLink = FLinks.empty() ? nullptr : FLinks[size_t(std::min<Integer>(Index, LinkCount() - 1))];
    if (!Quiet) CurrentLinkChanged();
  }
  if (!Quiet) DoDeleteReportLink(ALink);
}

void TCustomdxComponentPrinter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  for (TBasedxReportLink* L : FLinks)
    if (L == AComponent) {
      RemoveLink(L);
      // Needed because RemoveLink has just changed the list being walked; going on would use an
      // iterator that is no longer valid.
      break;
    }
  if (AComponent == FExplorer) FExplorer = nullptr;
  if (AComponent == FExplorerStubLink) FExplorerStubLink = nullptr;
}

Integer TCustomdxComponentPrinter::IndexOfLink(TBasedxReportLink* ALink) const {
  auto It = std::find(FLinks.begin(), FLinks.end(), ALink);
  return It == FLinks.end() ? -1 : Integer(It - FLinks.begin());
}

TBasedxReportLink* TCustomdxComponentPrinter::Links(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= LinkCount()) throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
  return FLinks[size_t(AIndex)];
}

TBasedxReportLink* TCustomdxComponentPrinter::FindLinkByComponent(TComponent* AComponent, bool ACreateIfNotFound) {
  for (TBasedxReportLink* L : FLinks)
    if (L->GetComponent() == AComponent) return L;
  return ACreateIfNotFound ? AddLink(AComponent) : nullptr;
}

TBasedxReportLink* TCustomdxComponentPrinter::FindLinkByName(const AnsiString& AName) {
  for (TBasedxReportLink* L : FLinks)
    if (L->GetName() == AName) return L;
  return nullptr;
}

bool TCustomdxComponentPrinter::DoGetSupportedComponents(TStrings* AComponents) {
  // False tells the caller that nobody answered, which is different from a handler that added no
  // components.
  if (!OnGetSupportedComponents.Assigned()) return false;
  OnGetSupportedComponents(this, AComponents);
  return true;
}

bool TCustomdxComponentPrinter::DoFilterComponent(TComponent*& AComponent, AnsiString& ACaption,
                                                  AnsiString& ADescription) {
  bool Accept = true;
  if (OnFilterComponent.Assigned()) OnFilterComponent(this, AComponent, ACaption, ADescription, Accept);
  return Accept;
}

void TCustomdxComponentPrinter::DoAddReportLink(TBasedxReportLink* ALink) {
  if (OnAddReportLink.Assigned()) OnAddReportLink(this, ALink);
}

void TCustomdxComponentPrinter::DoDeleteReportLink(TBasedxReportLink* ALink) {
  if (OnDeleteReportLink.Assigned()) OnDeleteReportLink(this, ALink);
}

void TCustomdxComponentPrinter::DoChangeCurrentLink() {
  if (OnChangeCurrentLink.Assigned()) OnChangeCurrentLink(this);
}

// The header and footer functions follow the new current link.
void TCustomdxComponentPrinter::CurrentLinkChanged() {
  DoChangeCurrentLink();
  if (FCurrentLink) FCurrentLink->FormatsChanged();
}

void TCustomdxComponentPrinter::DoChangeComponent(TBasedxReportLink* ALink) {
  if (OnChangeComponent.Assigned()) OnChangeComponent(this, ALink);
}

TBasedxReportLink* TCustomdxComponentPrinter::AddLink(TComponent* AComponent) { return AddLinkEx(AComponent, Owner()); }

TBasedxReportLink* TCustomdxComponentPrinter::AddLinkEx(TComponent* AComponent, TComponent* AOwner) {
  return CreateLink(nullptr, AComponent, AOwner);
}

TBasedxReportLink* TCustomdxComponentPrinter::CreateLink(TClass ALinkClass, TComponent* AComponent,
                                                         TComponent* AOwner) {
  // With a component given, its registered link class replaces the class passed in. Without a
  // registration no link is made and the result is null.
  if (AComponent) ALinkClass = FindReportLinkClass(AComponent->ClassType());
  if (!ALinkClass) return nullptr;
  auto* Link = dynamic_cast<TBasedxReportLink*>(CreateComponent(ALinkClass, AOwner));
  if (!Link) return nullptr;
  try {
    // Set before the link joins the printer. If the component is refused, the link is deleted and
    // the printer never had it in its list.
    if (AComponent) Link->SetComponent(AComponent);
  } catch (...) {
    delete Link;
    throw;
  }
  InsertLink(Link);
  if (!ComponentState().Contains(csLoading)) DoAddReportLink(Link);
  return Link;
}

void TCustomdxComponentPrinter::DeleteLink(Integer AIndex) {
  if (AIndex < 0 || AIndex >= LinkCount()) return;
  // Deleting is enough: the link's destructor takes it out of FLinks through RemoveLink.
  delete FLinks[size_t(AIndex)];
}

// The loop ends because each link removes itself from the list as it is destroyed. The last one is
// taken each time, since a running index would be upset by that.
void TCustomdxComponentPrinter::DeleteAllLinks() {
  while (!FLinks.empty()) delete FLinks.back();
}

void TCustomdxComponentPrinter::SetCurrentLink(TBasedxReportLink* Value) {
  // Null and links of another printer are refused, as neither is found in the list.
  if (Value == FCurrentLink || IndexOfLink(Value) < 0) return;
  // The open preview belongs to the old current link and is not carried over.
  DestroyPreviewWindow();
  FCurrentLink = Value;
  CurrentLinkChanged();
}

void TCustomdxComponentPrinter::RebuildReport(TBasedxReportLink* ALink) {
  if (!ALink) ALink = FCurrentLink;
  if (ALink) ALink->RebuildReportWithPreview();
}

TBasedxReportLink* TCustomdxComponentPrinter::GetLinkOrCurrent(TBasedxReportLink* ALink) {
  // Not a mere lookup: the link passed in becomes the current one. A link that is not in this
  // printer is ignored and the current one is used.
  if (ALink && IndexOfLink(ALink) >= 0) SetCurrentLink(ALink);
  return FCurrentLink;
}

void TCustomdxComponentPrinter::SetDateFormat(Integer Value) {
  FDateFormat = ClampFormatIndex(Value, GetDateFormatList());
}
void TCustomdxComponentPrinter::SetTimeFormat(Integer Value) {
  FTimeFormat = ClampFormatIndex(Value, GetTimeFormatList());
}

void TCustomdxComponentPrinter::BeginLongOperation() {
  if (FDestroying) return;
  // Operations nest, and only the outermost sets the start time and the hourglass.
  if (FLongOperationDepth++ == 0) {
    FLongOperationStart = GetTickCount();
    if (Options.Contains(cpoShowHourGlass)) ShowHourglass();
  }
}

void TCustomdxComponentPrinter::EndLongOperation() {
  if (FLongOperationDepth == 0) return;
  if (--FLongOperationDepth > 0) return;
  if (Options.Contains(cpoShowHourGlass)) HideHourglass();
  // The tick counts are unsigned, so the difference stays right when the counter wraps around to
  // zero. The limit is in milliseconds.
  if (BeepAfterLongOperations && GetTickCount() - FLongOperationStart > DWORD(FLongOperationTime)) MessageBeep(0);
}

void TCustomdxComponentPrinter::DoStartGenerateReport(TBasedxReportLink* ALink) {
  // The option and loading hold back only the user's handler; the published event is sent in any
  // case.
  if (Options.Contains(cpoGenerateReportProgressEvent) && OnStartGenerateReport.Assigned() &&
      !ComponentState().Contains(csLoading))
    OnStartGenerateReport(this, ALink);
  {
    TdxEvent* Event = dxMakeEvent<TdxPSBuildEvent>(this, ALink, 0.0, Byte(0));
    PublishPSEvent(Event);
  }
}

void TCustomdxComponentPrinter::DoEndGenerateReport(TBasedxReportLink* ALink) {
  if (Options.Contains(cpoGenerateReportProgressEvent) && OnEndGenerateReport.Assigned() &&
      !ComponentState().Contains(csLoading))
    OnEndGenerateReport(this, ALink);
  {
    TdxEvent* Event = dxMakeEvent<TdxPSBuildEvent>(this, ALink, 100.0, Byte(2));
    PublishPSEvent(Event);
  }
}

void TCustomdxComponentPrinter::DoGenerateReportProgress(TBasedxReportLink* ALink, double APercentDone) {
  // With the option off this returns before the keys are drained, so pressing Esc is not delivered
  // from here during a build.
  if (!Options.Contains(cpoGenerateReportProgressEvent) || ComponentState().Contains(csLoading)) return;
  if (OnGenerateReportProgress.Assigned()) OnGenerateReportProgress(this, ALink, APercentDone);
  DrainKeyboardMessages();
  // A link built as part of the current composition reports through it.
  if (TdxCompositionReportLink* C = ALink ? ALink->GetCurrentComposition() : nullptr; C && C->IsBuilding()) return;
  {
    TdxEvent* Event = dxMakeEvent<TdxPSBuildEvent>(this, ALink, APercentDone, Byte(1));
    PublishPSEvent(Event);
  }
}

void TCustomdxComponentPrinter::ActivateLink(TBasedxReportLink* ALink) {
  // The current composition holding the link: while it builds, the link is
  // one of its steps; otherwise it is built again for this link.
  TdxCompositionReportLink* Owner = ALink->GetCurrentComposition();
  // A step of a composition is only rebuilt and dated; events, hourglass and preview belong to the
  // composition that is being built.
  if (Owner && Owner->IsBuilding()) {
    ALink->Rebuild();
    if (AutoUpdateDateTime && ALink->GetDataSource() == 0) ALink->SetDateTime(Now());
    return;
  }
  // A stop asked for during an earlier build is no stop of this one.
  AbortBuilding = false;
  FBuilding = true;
  DoStartGenerateReport(ALink);
  // Remembered because BeginLongOperation does not count while the printer is being destroyed, and
  // the matching end must then be left out too.
  const bool Long = !FDestroying;
  if (Long) BeginLongOperation();
  TdxPrintStyleManager* M = ALink->GetStyleManager();
  // Only this kind of style has the events around generating; for others the pointer stays null
  // and they are skipped.
  auto* Style = M ? dynamic_cast<TdxPSPrintStyle*>(M->GetCurrentStyle()) : nullptr;
  if (Style) Style->BeforeGenerating();
  // Ends the steps opened above in every case, also when the build throws. Errors from the final
  // event are swallowed, because an exception leaving a destructor would end the program.
  struct TEnd {
    TCustomdxComponentPrinter* P;
    TBasedxReportLink* L;
    TdxPSPrintStyle* S;
    bool Long;
    ~TEnd() {
      if (S) S->AfterGenerating();
      if (Long) P->EndLongOperation();
      P->FBuilding = false;
      try {
        P->DoEndGenerateReport(L);
      } catch (...) {
      }
    }
  };
  {
    TEnd End{this, ALink, Style, Long};
    if (Owner)
      Owner->RebuildReportForLink(ALink);
    else
      ALink->Rebuild();
    // The date goes to what was really built: the composition if one holds the link and is not
    // shown from storage, otherwise the link. A stored report keeps the date it was saved with.
    TBasedxReportLink* Dated = Owner && Owner->GetDataSource() == 0 ? Owner : ALink;
    if (AutoUpdateDateTime && Dated->GetDataSource() == 0) Dated->SetDateTime(Now());
  }
  if (TBasedxPreviewWindow* W = IsPreviewShown() && ALink == FCurrentLink ? FPreviewWindow : nullptr) {
    const Integer N = ALink->GetPageCount();
    // With an unchanged page count the window keeps its selection and just repaints. Otherwise the
    // count is set anew and the page remembered by DeactivateLink is selected if it still exists.
    if (W->GetPageCount() == N) {
      W->InvalidatePages();
    } else {
      W->SetPageCount(N);
      if (FRememberedPreviewPage >= 0 && FRememberedPreviewPage < N) W->SetSelPageIndex(FRememberedPreviewPage);
      if (N > 0 && W->GetSelPageIndex() < 0) W->SetSelPageIndex(0);
    }
  }
}

void TCustomdxComponentPrinter::DeactivateLink(TBasedxReportLink* ALink) {
  ALink->ClearReport();
  if (IsPreviewShown() && ALink == FCurrentLink) {
    // Read before the count is set to zero, which would lose the selection. A value of -1 means
    // there is no page to return to.
    FRememberedPreviewPage = FPreviewWindow->GetSelPageIndex();
    FPreviewWindow->SetPageCount(0);
  } else {
    FRememberedPreviewPage = -1;
  }
}

bool TCustomdxComponentPrinter::IsRebuildNeeded(bool ABeforePrint) {
  // The option forces a build each time. Without it one is needed for a link that is modified,
  // inactive or shown from storage.
  if (Options.Contains(ABeforePrint ? cpoAutoRebuildBeforePrint : cpoAutoRebuildBeforePreview)) return true;
  return FCurrentLink && (FCurrentLink->GetModified() || FCurrentLink->IsDataSourceStorage() ||
                          !FCurrentLink->GetActive());
}

bool TCustomdxComponentPrinter::IsPreviewShown() const { return FPreviewWindow && FPreviewShown; }

TBasedxPreviewWindow* TCustomdxComponentPrinter::CreatePreviewWindow() {
  TClass C = CurrentPreviewWindowClass();
  if (!C) throw EdxComponentPrinter(dxPSLoadStr(sdxNoRegisteredPreviewForm));
  auto* W = dynamic_cast<TBasedxPreviewWindow*>(CreateComponent(C, nullptr));
  if (!W) throw EdxComponentPrinter(dxPSLoadStr(sdxNoRegisteredPreviewForm));
  try {
    W->BeginUpdate();
    // Lets the window report its destruction to this printer; the failing path below clears it so
    // that a window never shown is not reported.
    W->FPrinterToTell = this;
    W->SetComponentPrinter(this);
    // The window takes the printer's preview options.
    // A window that restored its own saved layout keeps its place.
    TdxPreviewOptions* O = FPreviewOptions.get();
    if (!W->LayoutLoaded) {
      const TRect B = O->GetBoundsRect();
      W->SetBounds(B.Left, B.Top, B.Width(), B.Height());
    }
    W->SetEnableOptions(O->GetEnableOptions());
    W->SetHelpContext(O->HelpContext);
    W->SetVisibleOptions(O->GetVisibleOptions());
    W->SetCaption(FExplorerMode ? dxPSLoadStr(sdxReportExplorer) : O->GetCaption());
    // The options keep the icon for as long as the window lives.
    if (TIcon* Icon = O->GetIcon(); Icon && !Icon->Empty())
      SendMessageA(W->Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon->GetHandle()));
    W->SetSaveZoomPosition(O->SaveZoomPosition);
    W->SetShowExplorer(O->GetShowExplorer());
    if (!W->LayoutLoaded && O->WindowState != wsNormal) W->SetWindowState(O->WindowState);
    // The content is made after the options are set, and the update block keeps the window from
    // repainting in between.
    W->InitContent();
    W->EndUpdate();
  } catch (...) {
    // The window is not yet known as the preview, so it is deleted here without any after-preview
    // event.
    W->FPrinterToTell = nullptr;
    delete W;
    throw;
  }
  return W;
}

void TCustomdxComponentPrinter::Preview(bool AModal, TBasedxReportLink* ALink) {
  TBasedxReportLink* Link = GetLinkOrCurrent(ALink);
  if (!Link) return;
  // A second call does not open another window: the existing one is restored if minimised and
  // brought to the front.
  if (IsPreviewShown()) {
    WINDOWPLACEMENT Wp{};
    Wp.length = sizeof(Wp);
    const HWND H = FPreviewWindow->Handle();
    GetWindowPlacement(H, &Wp);
    ShowWindow(H, Wp.showCmd == SW_SHOWMINIMIZED ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(H);
    return;
  }
  if (Link->DataProviderPresent() && IsRebuildNeeded(false)) {
    // A build that fails opens no preview: the error goes to the caller
    // (the application's error display) instead of an empty window.
    if (!FExplorer)
      RebuildReport(Link);
    else if (!RebuildForExplorer(Link))
      return;
    // If the user stopped the build there is nothing to show, and no window opens.
    if (AbortBuilding) return;
  } else if (AutoUpdateDateTime) {
    Link->SetDateTime(Now());
  }
  if (PrintDeviceExists() || IsPrinterAvailable(false))
    if (DEVMODEA* Dm = PrintDevice()->GetDeviceMode())
      Dm->dmOrientation = short(Link->GetRealPrinterPage()->GetOrientation() + 1);
  if (FExplorer) FExplorer->Refresh();
  FPreviewWindow = CreatePreviewWindow();
  // Set before the event, so a handler that asks already finds the preview shown.
  FPreviewShown = true;
  DoBeforePreview(Link);
  FModalPreview = AModal;
  if (AModal) {
    // A modal window's end is heard here, after ShowModal, not from its
    // destruction.
    try {
      FPreviewWindow->ShowModal();
    } catch (...) {
      DestroyPreviewWindow();
      DoAfterPreview(Link);
      throw;
    }
    // The window is destroyed before the event. PreviewWindowDestroying stays silent for a modal
    // preview, so the event is raised once.
    DestroyPreviewWindow();
    DoAfterPreview(Link);
  } else {
    FPreviewWindow->Show();
  }
}

void TCustomdxComponentPrinter::DestroyPreviewWindow() {
  if (!FPreviewWindow) return;
  // Closing the preview during a job stops the job.
  if (FPrinting) AbortPrinting = true;
  TBasedxPreviewWindow* W = FPreviewWindow;
  delete W;  // its BeforeDestruction tells PreviewWindowDestroying
  // The window's own message normally clears these already; repeating it leaves no pointer to a
  // deleted window in any case.
  FPreviewWindow = nullptr;
  FPreviewShown = false;
}

void TCustomdxComponentPrinter::PreviewWindowDestroying(TBasedxPreviewWindow* AWindow) {
  // A window that is not the current preview must not clear the pointer to the one that is.
  if (AWindow != FPreviewWindow) return;
  FPreviewWindow = nullptr;
  FPreviewShown = false;
  // For a modal preview the event comes from Preview, after ShowModal has returned.
  if (!FDestroying && !FModalPreview) DoAfterPreview(FCurrentLink);
}

void TCustomdxComponentPrinter::DoBeforePreview(TBasedxReportLink* ALink) {
  if (OnBeforePreview.Assigned()) OnBeforePreview(this, ALink);
}

void TCustomdxComponentPrinter::DoAfterPreview(TBasedxReportLink* ALink) {
  // The component's own report comes back once a stored one has been looked at. This happens
  // before the handler, which sees the link already switched.
  if (ALink && Options.Contains(cpoDropStorageModeAfterPreview)) ALink->SetDataSource(0);
  if (OnAfterPreview.Assigned()) OnAfterPreview(this, ALink);
}

bool TCustomdxComponentPrinter::PageSetup(TBasedxReportLink* ALink) {
  TBasedxReportLink* Link = GetLinkOrCurrent(ALink);
  return Link ? Link->PageSetup() : false;
}

void TCustomdxComponentPrinter::PaintPage(TCanvas* ACanvas, Integer APageIndex, const TRect&,
                                          const TRect& AContentBounds, TBasedxReportLink* ALink) {
  TBasedxReportLink* Link = ALink ? ALink : FCurrentLink;
  if (!Link) return;
  Integer Zoom = 100;
  // On a printer the scale is 100 percent even with a preview open; only drawing on the screen
  // follows the preview's zoom.
  if (!IsPrinterDC(ACanvas->GetHandle()) && IsPreviewShown()) Zoom = FPreviewWindow->GetZoomFactor();
  Link->PaintPage(ACanvas, AContentBounds, APageIndex, APageIndex, Zoom);
}

void TCustomdxComponentPrinter::PaintThumbnailPage(TCanvas* ACanvas, Integer APageIndex, const TRect& APageBounds,
                                                   const TRect& AContentBounds, TBasedxReportLink* ALink) {
  TBasedxReportLink* Link = ALink ? ALink : FCurrentLink;
  if (!Link) return;
  const bool Small = FPreviewWindow && FPreviewWindow->GetThumbnailsSize() == 0;
  // Thumbnails are drawn as ordinary pages at 5 or 10 percent zoom.
  Link->PaintPage(ACanvas, AContentBounds, APageIndex, APageIndex, Small ? 5 : 10);
  TdxComponentPrinterThumbnailsOptions* T = FPreviewOptions->GetThumbnailsOptions();
  if (!T->GetShowPageNumbers()) return;
  // The page's number, centred, in the thumbnails' font (half its size on
  // small thumbnails).
  TFont Font;
  Font.Assign(T->GetFont());
  if (Small) Font.SetSize(std::max<Integer>(1, Font.GetSize() / 2));
  ACanvas->SetFont(&Font);
  ACanvas->Brush()->SetStyle(bsClear);
  // The visible index is counted from 1, so hidden empty pages leave no gaps in the numbers.
  AnsiString Text = IntToStr(Link->RenderPageToPageIndex(APageIndex) + 1);
  TRect R = APageBounds;
  ::DrawTextA(ACanvas->GetHandle(), Text.data(), Integer(Text.size()), &R,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TCustomdxComponentPrinter::PaintPageOnPrinter(TBasedxReportLink* ALink, Integer APageIndex) {
  // Checked for each page, so a stop takes effect before the next one is drawn.
  if (AbortPrinting) return;
  TdxPrintDevice* D = PrintDevice();
  // Starts with the printable area and widens it by the margins the device cannot reach. A width
  // of 4800 with an offset of 100 runs from -100 to 4900, so positions count from the edge of the
  // paper.
  TRect R{0, 0, D->GetPageWidth(), D->GetPageHeight()};
  R.Left -= D->GetPhysicalOffset(0);
  R.Right += D->GetPhysicalOffset(0);
  R.Top -= D->GetPhysicalOffset(1);
  R.Bottom += D->GetPhysicalOffset(1);
  PaintPage(D->GetCanvas(), APageIndex, R, R, ALink);
}

void TCustomdxComponentPrinter::CustomDrawPage(TBasedxReportLink* ALink, TCanvas* ACanvas, Integer APageIndex,
                                               const TRect& ARect, Integer ANom, Integer ADenom) {
  if (OnCustomDrawPage.Assigned()) OnCustomDrawPage(this, ALink, ACanvas, APageIndex, ARect, ANom, ADenom);
}

void TCustomdxComponentPrinter::CustomDrawPageHeaderOrFooter(TBasedxReportLink* ALink,
                                                             TCustomdxPageObject* APageObject, TCanvas* ACanvas,
                                                             Integer APageIndex, TRect& ARect, Integer ANom,
                                                             Integer ADenom, bool& ADefaultDrawText,
                                                             bool& ADefaultDrawBackground) {
  const TdxCustomDrawPageHFEvent& E =
      dynamic_cast<TdxPageHeader*>(APageObject) ? OnCustomDrawPageHeader : OnCustomDrawPageFooter;
  if (E.Assigned())
    E(this, ALink, ACanvas, APageIndex, ARect, ANom, ADenom, ADefaultDrawText, ADefaultDrawBackground);
}

void TCustomdxComponentPrinter::CustomDrawReportTitle(TBasedxReportLink* ALink, TCanvas* ACanvas,
                                                      const TRect& ARect, Integer ANom, Integer ADenom,
                                                      TdxTextAlignX& ATextAlignX, TdxTextAlignY& ATextAlignY,
                                                      TColor& AColor, TFont* AFont, bool& ADone) {
  if (OnCustomDrawReportTitle.Assigned())
    OnCustomDrawReportTitle(this, ALink, ACanvas, ARect, ANom, ADenom, ATextAlignX, ATextAlignY, AColor, AFont,
                            ADone);
}

void TCustomdxComponentPrinter::MeasureReportTitle(TBasedxReportLink* ALink, Integer& AHeight) {
  if (OnMeasureReportTitle.Assigned()) OnMeasureReportTitle(this, ALink, AHeight);
}

// A single-part entry goes to the title the preview names; with no preview
// open, to the left title of the page header.
void TCustomdxComponentPrinter::InsertAutoTextEntry(const AnsiString& AEntry) {
  TBasedxReportLink* Link = FCurrentLink;
  if (!Link) return;
  TdxPrinterPage* Page = Link->GetRealPrinterPage();
  TCustomdxPageObject* Target = nullptr;
  Integer Mode = 1;
  if (IsPreviewShown()) {
    Mode = FPreviewWindow->GetHFEditMode();
    if (Mode == 1) Target = Page->GetPageHeader();
    if (Mode == 2) Target = Page->GetPageFooter();
  } else {
    Target = Page->GetPageHeader();
  }
  // An open preview that is editing neither header nor footer gives the entry no place to go.
  if (!Target) return;
  // The first two commas separate left, centre and right; later ones belong to the text. "a,b,c,d"
  // gives "a", "b" and "c,d".
  AnsiString Parts[3];
  Integer N = 0;
  for (char C : AEntry) {
    if (C == ',' && N < 2) ++N;
    else Parts[N] += C;
  }
  auto Append = [Target](Integer Part, const AnsiString& Text) {
    TStrings* T = Part == 0 ? Target->GetLeftTitle() : Part == 1 ? Target->GetCenterTitle() : Target->GetRightTitle();
    T->Add(Text);
  };
  if (!Parts[1].empty() || !Parts[2].empty()) {
    for (Integer I = 0; I < 3; ++I)
      if (!Parts[I].empty()) Append(I, Parts[I]);
  } else {
    // An entry without further parts is added whole, at the part that the preview is editing. The
    // index is clamped because it selects one of three titles.
    Append(IsPreviewShown() ? std::clamp<Integer>(FPreviewWindow->GetHFTextPartIndex(), 0, 2) : 0, AEntry);
  }
  if (IsPreviewShown()) {
    if (Mode == 1) FPreviewWindow->InvalidatePagesHeaderContent();
    if (Mode == 2) FPreviewWindow->InvalidatePagesFooterContent();
  }
}

// --- printing ---

void TCustomdxComponentPrinter::PrepareLink(TBasedxReportLink* ALink) {
  // Print, PrintAll and PrintPagesEx call one another and each of them prepares the link. The flag
  // keeps an inner call from building the report a second time.
  if (FLinkPrepared) return;
  if (!ALink->DataProviderPresent()) {
    FLinkPrepared = false;
    return;
  }
  // An open preview shows the report as it stands, and printing draws that
  // one; a build that was stopped left none to draw, so it is made again
  // (which also clears the stop).
  if ((!IsPreviewShown() || AbortBuilding) && IsRebuildNeeded(true))
    RebuildReport(ALink);
  else if (AutoUpdateDateTime)
    ALink->SetDateTime(Now());
  // Done after the build, when the pages to be adjusted exist.
  ALink->AdjustToPrintDevice();
  FLinkPrepared = true;
}

bool TCustomdxComponentPrinter::Print(bool AShowDialog, void* APrintDlgData, TBasedxReportLink* ALink) {
  TBasedxReportLink* Link = GetLinkOrCurrent(ALink);
  if (!Link) return false;
  auto* Data = static_cast<TdxPrintDlgData*>(APrintDlgData);
  // Remembers whether the data is made here; only then are the defaults filled in and the events
  // raised.
  const bool Built = !Data;
  // Works on a copy, so the caller's data keeps its values whatever the dialog or a handler
  // changes.
  TdxPrintDlgData Work = Data ? *Data : TdxPrintDlgData{};
  bool Result = false;
  try {
    if (AShowDialog) {
      if (Built) InitializePrintDlgData(Link, Work);
      Result = PrintDialog(Link, Work);
    } else {
      TLinkPreparation Prepared(this, Link);
      // Defaults made before the first build would name no pages: they
      // are made once the link is prepared.
      if (Built) InitializePrintDlgData(Link, Work);
      // Neither a stopped build nor an empty report sends anything to the printer.
      if (!AbortBuilding && Link->GetPageCount() > 0)
        Result = PrintPages(Work.DialogData.Pages, Work.DialogData.PageNums, Work.DialogData.Copies,
                            Work.DialogData.Collate, Link);
    }
  } catch (...) {
    // The file list belongs to the data made here, so it is released on the failing path too.
    if (Built) FinalizePrintDlgData(Link, Work);
    throw;
  }
  if (Built) FinalizePrintDlgData(Link, Work);
  return Result;
}

void TCustomdxComponentPrinter::InitializePrintDlgData(TBasedxReportLink* ALink, TdxPrintDlgData& AData) {
  AData = TdxPrintDlgData{};
  const Integer N = ALink ? ALink->GetPageCount() : 0;
  TdxPrintDialogData& D = AData.DialogData;
  D.Copies = 1;
  D.Collate = false;
  // With no pages the range runs from 0 to -1, which contains nothing. With 12 pages it runs from
  // 1 to 12 and the text is "1-12".
  D.MaxRange = N == 0 ? -1 : N;
  D.MinRange = N == 0 ? 0 : 1;
  D.PageCount = N;
  D.PageNums = 0;
  D.PageRanges = 0;
  D.Pages = N > 0 ? "1-" + std::to_string(N) : AnsiString();
  D.PrintToFile = FPrintToFile;
  D.FileName = PrintDevice()->FileName;
  auto Files = std::make_unique<TStringList>();
  Files->Assign(FPrintDialogFiles.get());
  // Handed over as a plain pointer; FinalizePrintDlgData deletes it.
  AData.FileList = Files.release();
  // The report explorer lists styles only when its preview offers them. A
  // manager without styles has nothing to list, and would take the place
  // of the dialog's Page Setup button with an empty list.
  const bool StylesHidden = FExplorerMode && !FPreviewOptions->GetVisibleOptions().Contains(pvoPrintStyles);
  TdxPrintStyleManager* Styles = ALink ? ALink->GetStyleManager() : nullptr;
  if (Styles && Styles->Count() > 0 && !ComponentState().Contains(csDesigning) && !StylesHidden)
    AData.StyleManager = Styles;
  AData.Title = dxPSLoadStr(sdxPrintDialogTitle);
  AData.ButtonsEnabled = 0x7F;
  AData.ButtonsVisible = FExplorerMode ? 0x7F & ~0x04 : 0x7F;
  AData.OptionsEnabled = 0x17;
  AData.OptionsVisible = 0x17;
  AData.OnPageSetup = decltype(AData.OnPageSetup)(this, &TCustomdxComponentPrinter::PrintDialogPageSetup);
  AData.CheckUserInput = true;
  // Last, so the handler sees the finished defaults and its changes are not overwritten.
  DoInitializePrintDlgData(ALink, AData);
}

void TCustomdxComponentPrinter::FinalizePrintDlgData(TBasedxReportLink* ALink, TdxPrintDlgData& AData) {
  delete AData.FileList;
  // Cleared before the handler is called, so nobody uses or deletes the list again.
  AData.FileList = nullptr;
  DoFinalizePrintDlgData(ALink, AData);
}

void TCustomdxComponentPrinter::DoInitializePrintDlgData(TBasedxReportLink* ALink, TdxPrintDlgData& AData) {
  if (OnInitializePrintDlgData.Assigned()) OnInitializePrintDlgData(this, ALink, AData);
}

void TCustomdxComponentPrinter::DoFinalizePrintDlgData(TBasedxReportLink* ALink, TdxPrintDlgData& AData) {
  if (OnFinalizePrintDlgData.Assigned()) OnFinalizePrintDlgData(this, ALink, AData);
}

namespace {
// The link's own page and the print device agree on orientation and gray
// shading: ToDevice puts the page's into the device, else the page takes
// the device's (which the print dialog's Properties may have changed).
void SyncPageWithDevice(TBasedxReportLink* ALink, bool AToDevice) {
  // Without a printer there are no device settings, and both sides stay as they are.
  if (!PrintDeviceExists() && !IsPrinterAvailable(false)) return;
  DEVMODEA* Dm = PrintDevice()->GetDeviceMode();
  if (!Dm) return;
  TdxPrinterPage* Page = ALink->GetPrinterPage();
  if (AToDevice) {
    // The device counts orientation from 1 (portrait) and the page from 0. In the colour field 1
    // is monochrome and 2 is colour.
    Dm->dmOrientation = short(Page->GetOrientation() + 1);
    Dm->dmColor = short(Page->GrayShading ? 1 : 2);
  } else {
    // A driver's value outside the two orientations is pulled to the nearest one before the cast.
    Page->SetOrientation(TdxPrinterOrientation(std::clamp<Integer>(Dm->dmOrientation - 1, 0, 1)));
    Page->GrayShading = Dm->dmColor == 1;
  }
}
}  // namespace

// The dialog itself is the printing dialogs' (registered through
// dxPSSetPrintDialog); without it there is nothing to ask and nothing prints.
bool TCustomdxComponentPrinter::PrintDialog(TBasedxReportLink* ALink, TdxPrintDlgData& AData) {
  TdxPSShowPrintDialog Show = dxPSGetPrintDialog();
  if (!Show) return false;
  FPrintDialogShown = true;
  // Clears both flags however the dialog ends, so an error does not leave the printer believing
  // that the dialog is still open.
  struct TClear {
    TCustomdxComponentPrinter* P;
    ~TClear() {
      P->FPrintDialogShown = false;
      P->FWholeReport = false;
    }
  } Clear{this};
  // The page takes the device's orientation when the dialog closes; the
  // device starts from the page's, so that a page nobody changed in the
  // dialog keeps what it had.
  SyncPageWithDevice(ALink, true);
  bool Result = Show(AData);
  if (Result) {
    TdxPrintDialogData& D = AData.DialogData;
    FPrintToFile = D.PrintToFile;
    // The names entered are kept for the next dialog. The comparison avoids assigning the list to
    // itself.
    if (AData.FileList && AData.FileList != FPrintDialogFiles.get()) FPrintDialogFiles->Assign(AData.FileList);
    SyncPageWithDevice(ALink, false);
    // The preview button closes the dialog without printing, so the range is not looked at; the
    // preview opens below.
    if (!AData.PreviewBtnClicked) {
      PrintDevice()->FileName = D.PrintToFile ? D.FileName : AnsiString();
      FWholeReport = D.PageRanges == 0;
      switch (D.PageRanges) {
        case 1:
          // The current page becomes a list of one page and takes the same way as a typed range.
          D.Pages = std::to_string(ALink->GetCurrentPage());
          Result = PrintPages(D.Pages, D.PageNums, D.Copies, D.Collate, ALink);
          break;
        case 2: Result = PrintPages(D.Pages, D.PageNums, D.Copies, D.Collate, ALink); break;
        default: Result = PrintAll(D.PageNums, D.Copies, D.Collate, ALink);
      }
    }
  }
  if (AData.PreviewBtnClicked) Preview(true, ALink);
  return Result;
}

bool TCustomdxComponentPrinter::PrintAll(Byte APageNums, Integer ACopies, bool ACollate, TBasedxReportLink* ALink) {
  TBasedxReportLink* Link = GetLinkOrCurrent(ALink);
  if (!Link) return false;
  TLinkPreparation Prepared(this, Link);
  // Restores the old value on return, since PrintDialog may have set the flag already and still
  // relies on it.
  struct TRestoreWhole {
    bool& Flag;
    bool Was;
    ~TRestoreWhole() { Flag = Was; }
  } RestoreWhole{FWholeReport, FWholeReport};
  const Integer N = Link->GetPageCount();
  if (AbortBuilding || N <= 0) return false;
  // Tells BuildPrintPageList that the full grid of pages is wanted, so it may follow the page
  // order chosen on the page.
  FWholeReport = true;
  return PrintPages("1-" + std::to_string(N), APageNums, ACopies, ACollate, Link);
}

void TCustomdxComponentPrinter::PrintDialogPageSetup(TObject* /*Sender*/, bool& ADone, bool* APreviewRequested,
                                                     bool* APrintRequested) {
  bool PreviewClicked = false, PrintClicked = false;
  TBasedxReportLink* Link = FCurrentLink;
  // A null pointer for an answer means that the caller has no use for that button, so it is not
  // offered.
  ADone = Link && Link->PageSetupEx(0, APreviewRequested != nullptr, APrintRequested != nullptr, PreviewClicked,
                                    PrintClicked);
  // The preview behind the dialog is refreshed if the settings were accepted or a preview was
  // asked for.
  if (Link && (ADone || PreviewClicked) && IsPreviewShown()) {
    Link->RecalculatePageLayout();
    FPreviewWindow->UpdatePageSize();
    FPreviewWindow->InvalidatePages();
    FPreviewWindow->UpdateControls();
  }
  if (APreviewRequested) *APreviewRequested = PreviewClicked;
  if (APrintRequested) *APrintRequested = PrintClicked;
}

bool TCustomdxComponentPrinter::PrintPages(const AnsiString& APages, Byte APageNums, Integer ACopies, bool ACollate,
                                           TBasedxReportLink* ALink) {
  TIntegers Pages;
  // A range that cannot be read prints nothing, rather than the part that was understood.
  if (!ParsePageRanges(APages, Pages)) return false;
  return PrintPagesEx(Pages, APageNums, ACopies, ACollate, ALink);
}

TIntegers TCustomdxComponentPrinter::BuildPrintPageList(TBasedxReportLink* ALink, const TIntegers& APageIndexes) {
  Integer Across = 0, Down = 0;
  ALink->GetPageCounts(Across, Down);
  bool Whole = FWholeReport;
  // A typed list that names 1 to N in order counts as the whole report too.
  if (!Whole && Integer(APageIndexes.size()) == ALink->GetPageCount()) {
    Whole = true;
    for (size_t I = 0; I < APageIndexes.size(); ++I)
      if (APageIndexes[I] != Integer(I) + 1) Whole = false;
  }
  // Reordering needs a full grid. A single row or column is the same in both orders, and a partial
  // selection or one with hidden pages keeps the order given.
  if (ALink->GetRealPrinterPage()->PageOrder != poDownThenOver || Across <= 1 || Down <= 1 || !Whole ||
      Integer(APageIndexes.size()) != Across * Down)
    return APageIndexes;
  TIntegers R;
  R.reserve(APageIndexes.size());
  // The list runs row by row; this reads it column by column. Three pages across and two down turn
  // 1, 2, 3, 4, 5, 6 into 1, 4, 2, 5, 3, 6.
  for (Integer J = 0; J < Across; ++J)
    for (Integer K = 0; K < Down; ++K) R.push_back(APageIndexes[size_t(K * Across + J)]);
  return R;
}

void TCustomdxComponentPrinter::PrintOneSheet(TBasedxReportLink* ALink, Integer APageIndex, Integer& ASheet) {
  // The first sheet is opened by the start of the document, so a new page is asked for only from
  // the second on.
  if (ASheet > 0) {
    DoNewPage(ALink, ASheet);
    PrintDevice()->NewPage();
  }
  // A program that is shutting down stops the job at the next sheet.
  if (Application && Application->Terminated()) AbortPrinting = true;
  if (!AbortPrinting) PaintPageOnPrinter(ALink, APageIndex);
  ++ASheet;
}

bool TCustomdxComponentPrinter::PrintPagesEx(const TIntegers& APageIndexes, Byte APageNums, Integer ACopies,
                                             bool ACollate, TBasedxReportLink* ALink) {
  TBasedxReportLink* Link = GetLinkOrCurrent(ALink);
  if (!Link || !Link->DataProviderPresent()) return false;
  TLinkPreparation Prepared(this, Link);
  Integer PageCount = Link->GetPageCount();
  if (AbortBuilding || PageCount == 0) return false;
  IsPrinterAvailable(true);
  TdxPrintDevice* Device = PrintDevice();
  // One device serves one job at a time; a second one is reported as busy before anything is
  // changed.
  if (Device->GetPrinting()) {
    DoPrintDeviceBusy();
    return false;
  }
  TdxPrinterPage* Page = Link->GetRealPrinterPage();
  // Settled before the job starts: either the user declines and nothing prints, or the margins are
  // moved into the printable area.
  if (!Page->AreMarginsInPrintableArea()) {
    if (!MessageQuestion(dxPSLoadStr(sdxOutsideMargins) + "\r\n" + dxPSLoadStr(sdxContinuePrinting)))
      return false;
    Page->FixMarginsToPrinter();
  }
  if (ACopies < 1) ACopies = 1;
  TIntegers List = BuildPrintPageList(Link, APageIndexes);
  // Filter by page number: even pages (1) or odd pages (2).
  auto Passes = [&](Integer P) {
    // P counts from 0, page numbers from 1. Numbers beyond the report are skipped quietly, so a
    // range of 1-99 on a short report prints what there is.
    if (P < 0 || P >= PageCount) return false;
    if (APageNums == 1) return (P + 1) % 2 == 0;
    if (APageNums == 2) return (P + 1) % 2 == 1;
    return true;
  };
  bool Printed = false, Failed = false;
  std::exception_ptr Unanswered;
  Link->StyleBeforePrinting();
  FPrinting = true;
  Integer SavedCopies = 1;
  bool SavedCollate = false;
  try {
    // The copies are made by the loops below. If the device kept its own count or collation as
    // well, it would multiply them; both are put back at the end.
    if (Device->GetCopies() > 1) {
      SavedCopies = Device->GetCopies();
      Device->SetCopies(1);
    }
    if (Device->GetCollate()) {
      SavedCollate = true;
      Device->SetCollate(false);
    }
    Page->ApplyToPrintDevice();
    // Pattern brushes scaled for the last job's printer follow this one.
    dxPSFillPatternFactory()->ResetPrintItems();
    dxPSEdgePatternFactory()->ResetPrintItems();
    // The pages as the device takes them, before the job says how many
    // sheets it prints. A link may add pages behind its last one (the rich
    // edit's last page spills onto a new one when the printer needs more room
    // than was measured): they print right after that page wherever the list
    // prints it, so that the document's end is not lost.
    Link->FitPagesToPrintDevice();
    if (const Integer Now = Link->GetPageCount(); Now > PageCount) {
      // Counting down inserts the extra pages in ascending order. With 5 pages grown to 7, the
      // list 3, 5 becomes 3, 5, 6, 7.
      for (std::size_t I = 0; I < List.size(); ++I)
        if (List[I] == PageCount)
          for (Integer N = Now; N > PageCount; --N) List.insert(List.begin() + std::ptrdiff_t(I) + 1, N);
      PageCount = Now;
    }
    // Counted with the same filter as the loops use, so the total given to the start event matches
    // the sheets that will be printed.
    Integer PerCopy = 0;
    for (Integer N : List)
      if (Passes(N - 1)) ++PerCopy;
    Device->Title = DoGetPrintTitle(Link);
    // No page passes (the even pages of a one-page report): a job would
    // only put a blank sheet out, or write a file holding one.
    const Integer Job = PerCopy > 0 ? Device->BeginDoc() : 0;
    if (Job <= 0) {
      // Only a cancelled output file name is silent; the File Printer lives
      // on the "FILE:" port, so its other failures are reported.
      if (PerCopy > 0 && GetLastError() != ERROR_CANCELLED) DoPrintDeviceError();
    } else {
      DoStartPrint(Link, ACopies * PerCopy);
      Integer Sheet = 0;
      // Collated copies repeat the whole list, as in 1, 2, 1, 2. Otherwise each page is repeated
      // in place, as in 1, 1, 2, 2. A single copy takes the first way.
      if (ACollate || ACopies < 2) {
        for (Integer C = 0; C < ACopies && !AbortPrinting; ++C)
          for (std::size_t I = 0; I < List.size() && !AbortPrinting; ++I) {
            if (!Passes(List[I] - 1)) continue;
            PrintOneSheet(Link, List[I] - 1, Sheet);
          }
      } else {
        for (std::size_t I = 0; I < List.size() && !AbortPrinting; ++I) {
          if (!Passes(List[I] - 1)) continue;
          for (Integer C = 0; C < ACopies && !AbortPrinting; ++C) PrintOneSheet(Link, List[I] - 1, Sheet);
        }
      }
      // The job may have ended in the meantime; closing or aborting applies only to one that is
      // still open.
      if (Device->GetPrinting()) {
        if (AbortPrinting)
          Device->Abort();
        else {
          Device->EndDoc();
          Printed = Sheet > 0;
        }
      }
      // Also clears the stop flag, so this job's abort does not carry over to the next.
      DoEndPrint(Link);
    }
  } catch (const EDialogNotAnswered&) {
    // A dialog of a run without a display that nobody answered (the File
    // Printer's question for a name, say) is no fault of the printer: the
    // job ends, and the dialog goes on to whoever runs the program.
    Unanswered = std::current_exception();
  } catch (...) {
    Failed = true;
  }
  if (Unanswered || Failed) {
    Printed = false;
    if (Device->GetPrinting()) {
      try {
        // A second error while aborting is shown by the application and not thrown, so the cleanup
        // below still runs and the first fault is reported.
        Device->Abort();
      } catch (...) {
        if (Application) Application->HandleException(this);
      }
    }
    // The end event was not reached on this path, so its reset of the flag is done here.
    AbortPrinting = false;
  }
  if (SavedCopies > 1) Device->SetCopies(SavedCopies);
  if (SavedCollate) Device->SetCollate(true);
  FPrinting = false;
  Link->StyleAfterPrinting();
  // Passed on only after the copies, the printing flag and the style have been restored.
  if (Unanswered) std::rethrow_exception(Unanswered);
  if (Failed) DoPrintDeviceError();
  return Printed;
}

AnsiString TCustomdxComponentPrinter::DoGetPrintTitle(TBasedxReportLink* ALink) {
  AnsiString Title = PrintTitle;
  // The handler receives the fixed title and may replace it for this job.
  if (OnGetPrintTitle.Assigned()) OnGetPrintTitle(this, ALink, Title);
  return Title;
}

void TCustomdxComponentPrinter::DoStartPrint(TBasedxReportLink* ALink, Integer APageCount) {
  // The user's handler comes first, then the published event for other listeners. The same pattern
  // holds for new pages and the end of the job.
  if (OnStartPrint.Assigned()) OnStartPrint(this, ALink, APageCount);
  {
    TdxEvent* Event = dxMakeEvent<TdxPSPrintEvent>(this, ALink, Integer(0), APageCount, Byte(0));
    PublishPSEvent(Event);
  }
}

void TCustomdxComponentPrinter::DoNewPage(TBasedxReportLink* ALink, Integer APageIndex) {
  if (OnNewPage.Assigned()) OnNewPage(this, ALink, APageIndex);
  {
    TdxEvent* Event = dxMakeEvent<TdxPSPrintEvent>(this, ALink, APageIndex, Integer(0), Byte(1));
    PublishPSEvent(Event);
  }
}

void TCustomdxComponentPrinter::DoEndPrint(TBasedxReportLink* ALink) {
  if (OnEndPrint.Assigned()) OnEndPrint(this, ALink);
  {
    TdxEvent* Event = dxMakeEvent<TdxPSPrintEvent>(this, ALink, Integer(0), Integer(0), Byte(2));
    PublishPSEvent(Event);
  }
  // The next job must not start with a stop asked for during this one.
  AbortPrinting = false;
}

void TCustomdxComponentPrinter::DoPrintDeviceBusy() {
  bool Done = false;
  if (OnPrintDeviceBusy.Assigned()) OnPrintDeviceBusy(this, Done);
  // The built-in message appears only if the handler did not declare the matter settled.
  if (!Done) ShowPrintDeviceBusy();
}

void TCustomdxComponentPrinter::DoPrintDeviceError() {
  bool Done = false;
  if (OnPrintDeviceError.Assigned()) OnPrintDeviceError(this, Done);
  if (!Done) ShowPrintDeviceError();
}

void TCustomdxComponentPrinter::ShowPrintDeviceBusy() { MessageError(dxPSLoadStr(sdxPrinterBusy)); }
void TCustomdxComponentPrinter::ShowPrintDeviceError() { MessageError(dxPSLoadStr(sdxPrintError)); }

namespace {
// Null until the dialogs register themselves. This keeps the core free of a dependency on them;
// PrintDialog returns false while it is null.
TdxPSShowPrintDialog GShowPrintDialog = nullptr;
}
TdxPSShowPrintDialog dxPSSetPrintDialog(TdxPSShowPrintDialog AShow) {
  // The former function is returned, so whoever installs another can put it back.
  TdxPSShowPrintDialog Old = GShowPrintDialog;
  GShowPrintDialog = AShow;
  return Old;
}
TdxPSShowPrintDialog dxPSGetPrintDialog() { return GShowPrintDialog; }

namespace {
TdxPSShowDateTimeFormatsDialog GShowDateTimeFormats = nullptr;
TdxPSShowPageNumberFormatDialog GShowPageNumberFormat = nullptr;
TdxPSShowReportTitleDialog GShowReportTitle = nullptr;
}  // namespace
TdxPSShowDateTimeFormatsDialog dxPSSetDateTimeFormatsDialog(TdxPSShowDateTimeFormatsDialog AShow) {
  return std::exchange(GShowDateTimeFormats, AShow);
}
TdxPSShowPageNumberFormatDialog dxPSSetPageNumberFormatDialog(TdxPSShowPageNumberFormatDialog AShow) {
  return std::exchange(GShowPageNumberFormat, AShow);
}
TdxPSShowReportTitleDialog dxPSSetReportTitleDialog(TdxPSShowReportTitleDialog AShow) {
  return std::exchange(GShowReportTitle, AShow);
}

// --- page setup, print styles and the format dialogs of a link ---

bool TBasedxReportLink::PageSetup() {
  if (!FComponentPrinter) return false;
  bool PreviewClicked = false, PrintClicked = false;
  const bool Result = PageSetupEx(0, true, true, PreviewClicked, PrintClicked);
  // Preview is tested before print. With print, the result is that of printing and no longer that
  // of the setup dialog.
  if (PreviewClicked) {
    Preview(true);
  } else if (PrintClicked) {
    return Print(true, nullptr);
  }
  return Result;
}

bool TBasedxReportLink::PageSetupEx(Integer AActivePageIndex, bool AShowPreviewButton, bool AShowPrintButton,
                                    bool& APreviewClicked, bool& APrintClicked) {
  // Cleared before any return, so the caller can read both answers even when no dialog was shown.
  APreviewClicked = APrintClicked = false;
  TCustomdxComponentPrinter* P = FComponentPrinter;
  if (!P) return false;
  TBasedxPrintStyle* Style = FStyleManager ? FStyleManager->GetCurrentStyle() : nullptr;
  std::unique_ptr<TdxPSPrintStyle> Temporary;
  // The pointer stays null without a printer, and the exchange with the device is then skipped in
  // both directions.
  DEVMODEA* Dm = PrintDeviceExists() || IsPrinterAvailable(false) ? PrintDevice()->GetDeviceMode() : nullptr;
  if (Dm) {
    FPrinterPage->SetOrientation(TdxPrinterOrientation(std::clamp<Integer>(Dm->dmOrientation - 1, 0, 1)));
    FPrinterPage->GrayShading = Dm->dmColor == 1;
  }
  if (!Style) {
    // Without a style the dialog edits a temporary one that holds a copy of the link's page.
    // Cancelling simply lets the copy go.
    Temporary = std::make_unique<TdxPSPrintStyle>(nullptr);
    Temporary->GetPrinterPage()->Assign(FPrinterPage);
    Style = Temporary.get();
  }
  const bool HasData = DataProviderPresent();
  bool Result = false;
  P->FPageSetupShown = true;
  try {
    // The preview and print buttons are offered only if there is something to show.
    Result = ExecutePageSetupDialog(Style, AActivePageIndex, AShowPreviewButton && HasData,
                                    AShowPrintButton && HasData, APreviewClicked, APrintClicked);
  } catch (...) {
    P->FPageSetupShown = false;
    throw;
  }
  P->FPageSetupShown = false;
  if (Result && Temporary) {
    // The accepted copy returns to the link's page, and the device takes the same orientation and
    // shading, so the two agree afterwards.
    FPrinterPage->Assign(Temporary->GetPrinterPage());
    if (Dm) {
      Dm->dmOrientation = short(FPrinterPage->GetOrientation() + 1);
      Dm->dmColor = short(FPrinterPage->GrayShading ? 1 : 2);
    }
  }
  // Raised for a cancelled dialog as well; the result tells the handler which it was.
  P->DoPageSetup(this, Result);
  return Result;
}

void TBasedxReportLink::DefinePrintStyles() {
  if (!FStyleManager || !FComponentPrinter) return;
  bool PreviewClicked = false, PrintClicked = false;
  FComponentPrinter->FDefineStylesShown = true;
  try {
    FStyleManager->ShowDefinePrintStylesDialog(PreviewClicked, PrintClicked);
  } catch (...) {
    FComponentPrinter->FDefineStylesShown = false;
    throw;
  }
  FComponentPrinter->FDefineStylesShown = false;
  // Print is tested before preview here, so it wins if both were set.
  if (PrintClicked)
    Print(true, nullptr);
  else if (PreviewClicked)
    Preview(true);
}

void TBasedxReportLink::BuildPageSetupMenu(TComponent* ARootItem, void* AData, bool AIncludeDefineItem) {
  if (!FStyleManager) return;
  try {
    std::unique_ptr<TAbstractdxPSPageSetupMenuBuilder> Builder = PSPageSetupMenuBuilderFactory()->CreateBuilder();
    TStringList Styles;
    for (Integer I = 0; I < FStyleManager->Count(); ++I) {
      TBasedxPrintStyle* S = FStyleManager->Styles(I);
      // The style travels with its caption as the attached object, so the list can be filtered
      // without losing which style an entry stands for.
      if (FilterStyle(S)) Styles.AddObject(S->GetStyleCaption(), S);
    }
    Builder->BuildPageSetupMenu(ARootItem, AData, TNotifyEvent(this, &TBasedxReportLink::DefinePrintStylesClick),
                                TNotifyEvent(this, &TBasedxReportLink::PrintStyleClick),
                                FStyleManager->GetCurrentStyle(), &Styles, AIncludeDefineItem);
    // Kept: it tells which style a clicked item stands for.
    FPageSetupMenuBuilder = std::move(Builder);
  } catch (...) {
    // A menu that cannot be built is reported here. The earlier builder is then still in place,
    // since the new one is stored only at the end.
    if (Application) Application->HandleException(this);
  }
}

void TBasedxReportLink::PrintStyleClick(TObject* Sender) {
  TBasedxPrintStyle* Style = FPageSetupMenuBuilder ? FPageSetupMenuBuilder->ExtractPrintStyle(Sender) : nullptr;
  if (!Style || !FStyleManager) return;
  TBasedxPrintStyle* Previous = FStyleManager->GetCurrentStyle();
  // Made current before the dialog, which edits the current style. Cancelling puts the previous
  // one back.
  FStyleManager->SetCurrentStyle(Style);
  TCustomdxComponentPrinter* P = FComponentPrinter;
  // With the preview in front, the click only switches the style and the user sees the effect
  // there; no dialog opens.
  if (P && P->IsPreviewShown() && P->GetPreviewWindow()->HandleAllocated() &&
      GetForegroundWindow() == P->GetPreviewWindow()->Handle())
    return;
  bool PreviewClicked = false, PrintClicked = false;
  if (!PageSetupEx(0, true, true, PreviewClicked, PrintClicked)) {
    FStyleManager->SetCurrentStyle(Previous);
    return;
  }
  if (PrintClicked)
    Print(true, nullptr);
  else if (PreviewClicked)
    Preview(true);
}

bool TBasedxReportLink::ShowDateTimeFormatsDlg() {
  if (!GShowDateTimeFormats) return false;
  TdxPSDateTimeFormatsRequest D;
  D.DateFormats = GetDateFormatList();
  D.TimeFormats = GetTimeFormatList();
  D.DateFormatIndex = GetDateFormat();
  D.TimeFormatIndex = GetTimeFormat();
  D.AutoUpdate = FComponentPrinter ? FComponentPrinter->AutoUpdateDateTime : false;
  D.DefaultButtonVisible = true;
  if (!GShowDateTimeFormats(D)) return false;
  if (FComponentPrinter) {
    FComponentPrinter->AutoUpdateDateTime = D.AutoUpdate;
    // The printer takes the formats first. The link's setters below then find them equal to the
    // printer's and drop the link's own mark, so it goes on following the default.
    if (D.SetAsDefault) {
      FComponentPrinter->SetDateFormat(D.DateFormatIndex);
      FComponentPrinter->SetTimeFormat(D.TimeFormatIndex);
    }
  }
  SetDateFormat(D.DateFormatIndex);
  SetTimeFormat(D.TimeFormatIndex);
  return true;
}

bool TBasedxReportLink::ShowPageNumberFormatDlg() {
  if (!GShowPageNumberFormat) return false;
  TdxPSPageNumberFormatRequest D;
  D.PageNumberFormats = GetPageNumberFormatList();
  D.PageNumberFormat = GetPageNumberFormat();
  D.ContinuousAllowed = SupportsContinuousPageIndexes();
  // Continuing from the previous link is offered and read only where the link supports it.
  D.ContinueFromPrevious = D.ContinuousAllowed && GetContinuousPageIndexes();
  D.StartIndex = FStartPageIndex;
  D.DefaultButtonVisible = true;
  if (!GShowPageNumberFormat(D)) return false;
  // Before the link's own setter, for the same reason as with dates: a number format equal to the
  // printer's is not marked as the link's.
  if (FComponentPrinter && D.SetAsDefault) FComponentPrinter->PageNumberFormat = D.PageNumberFormat;
  SetPageNumberFormat(D.PageNumberFormat);
  SetStartPageIndex(D.StartIndex);
  if (SupportsContinuousPageIndexes()) SetContinuousPageIndexes(D.ContinueFromPrevious);
  return true;
}

bool TBasedxReportLink::CanChangeTitle() {
  // An aggregated link, a stored report and a printer in explorer mode each rule out editing the
  // title.
  return SupportsTitle() && !IsAggregated() && !IsDataSourceStorage() &&
         !(FComponentPrinter && FComponentPrinter->IsExplorerMode());
}

bool TBasedxReportLink::ShowTitlePropertiesDlg() {
  if (!CanChangeTitle() || !GShowReportTitle) return false;
  const bool Result = GShowReportTitle(FReportTitle.get());
  // Only an open preview is rebuilt at once. Elsewhere the title's own changes have already been
  // passed to the layout.
  if (Result && IsPreviewing() && DataProviderPresent()) RebuildReportWithPreview();
  return Result;
}

AnsiString TCustomdxComponentPrinter::GetPreviewCaption() {
  AnsiString Result = FExplorerMode ? dxPSLoadStr(sdxReportExplorer) : FPreviewOptions->GetCaption();
  // An item loaded in the explorer names the report; failing that, the storage name does, if the
  // current link is shown from storage.
  if (FExplorer && FExplorer->GetLoadedItem())
    Result += " - " + FExplorer->GetLoadedItem()->GetName();
  else if (FCurrentLink && FCurrentLink->IsDataSourceStorage() && !FCurrentLink->GetStorageName().empty())
    Result += " - " + FCurrentLink->GetStorageName();
  return Result;
}

// --- the report explorer ---

namespace {
// Hears the printer's explorer: an unloaded item gives the current link
// back its component.
class TdxPSComponentPrinterExplorerChangeNotifier : public TdxPSExplorerChangeNotifierAdapter {
public:
  // Starts without an explorer; SetExplorer attaches the right one afterwards and can change it
  // later.
  explicit TdxPSComponentPrinterExplorerChangeNotifier(TCustomdxComponentPrinter* APrinter)
      : TdxPSExplorerChangeNotifierAdapter(nullptr), FPrinter(APrinter) {}
  void ItemDataUnloaded(TdxPSExplorerItem*) override { FPrinter->ExplorerItemDataUnloaded(GetExplorer()); }

private:
  TCustomdxComponentPrinter* FPrinter;
};
}  // namespace

void TCustomdxComponentPrinter::SetExplorer(TCustomdxPSExplorer* Value) {
  if (FExplorer == Value) return;
  if (FExplorer) FExplorer->RemoveFreeNotification(this);
  FExplorer = Value;
  if (FExplorer) FExplorer->FreeNotification(this);
  // Made once, when an explorer is first set, and reused. It is also told of a null explorer, so
  // that it lets go of the old one.
  if (!FExplorerNotifier) FExplorerNotifier = std::make_unique<TdxPSComponentPrinterExplorerChangeNotifier>(this);
  static_cast<TdxPSExplorerChangeNotifier*>(FExplorerNotifier.get())->SetExplorer(Value);
}

void TCustomdxComponentPrinter::SetExplorerStubLink(TBasedxReportLink* Value) {
  // Null is accepted, to take the stub away; any other link must agree to serve as one.
  if (Value && !Value->CanBeExplorerStubLink()) return;
  if (FExplorerStubLink == Value) return;
  if (FExplorerStubLink) FExplorerStubLink->RemoveFreeNotification(this);
  FExplorerStubLink = Value;
  if (FExplorerStubLink) FExplorerStubLink->FreeNotification(this);
}

void TCustomdxComponentPrinter::ExplorerItemDataUnloaded(TCustomdxPSExplorer* ASender) {
  // Messages from an explorer that is no longer this printer's are ignored.
  if (ASender != FExplorer || !FCurrentLink || FDestroying) return;
  // The link goes back to its component before the stream is freed, so no build reads from a
  // stream that is gone.
  FCurrentLink->SetDataSource(0);
  FCurrentLink->FreeExternalStream();
}

bool TCustomdxComponentPrinter::RebuildForExplorer(TBasedxReportLink* ALink) {
  try {
    RebuildReport(ALink);
    return true;
  } catch (const Exception&) {
    if (TdxPSExplorerItem* Item = FExplorer->GetLoadedItem()) {
      // The item is taken before the explorer forgets it, then marked, and reported last, so the
      // message already finds the explorer without a loaded item.
      Item->SetHasInvalidData(true);
      FExplorer->ForgetLoadedItem();
      FExplorer->ReportItemDataLoadError(Item);
    }
    // True lets Preview go on. In explorer mode the window still opens, so that another report can
    // be chosen; otherwise it does not.
    return FExplorerMode;
  }
}

// --- system settings ---

// A change of the locale's settings: the default page is made again from
// the locale and each link's page follows a change of measurement system.
void TCustomdxComponentPrinter::UtilityWndProc(TMessage& Message) {
  if (Message.Msg == WM_WININICHANGE) {
    // The shared default page comes first, then each link's page. The message goes on to the
    // default window procedure like any other.
    ResetDefaultPrinterPage();
    for (TBasedxReportLink* L : FLinks)
      if (TdxPrinterPage* P = L->GetPrinterPage()) P->UpdateDefaultMeasurementUnits();
  }
  Message.Result = DefWindowProcA(FUtilityWindow, Message.Msg, Message.WParam, Message.LParam);
}

// --- TdxComponentPrinter: published state and registry settings ---

void TdxComponentPrinter::Published(TPublished<TdxComponentPrinter>& P) {
  using T = TdxComponentPrinter;
  P.Property("AutoUpdateDateTime", &T::AutoUpdateDateTime, &T::AutoUpdateDateTime).Default(true);
  P.Property("BeepAfterLongOperations", &T::BeepAfterLongOperations, &T::BeepAfterLongOperations).Default(true);
  P.Property("CurrentLink", &T::GetCurrentLink, &T::SetCurrentLink);
  P.Property("CustomizeDlgOptions", &T::CustomizeDlgOptions, &T::CustomizeDlgOptions)
      .Default(TdxCPCustomizeDlgOptions{cdoShowDescription});
  P.Property("DateFormat", &T::GetDateFormat, &T::SetDateFormat).Default(0);
  P.Property("Explorer", &T::GetExplorer, &T::SetExplorer);
  P.Property("ExplorerStubLink", &T::GetExplorerStubLink, &T::SetExplorerStubLink);
  P.Property("LongOperationTime", &T::GetLongOperationTime, &T::SetLongOperationTime).Default(5000);
  P.Property("Options", &T::Options, &T::Options)
      .Default(TdxCPOptions{cpoAutoRebuildBeforePreview, cpoAutoRebuildBeforePrint, cpoGenerateReportProgressEvent,
                            cpoShowHourGlass, cpoDropStorageModeAfterPreview});
  P.Property("OverWriteExistingFiles", &T::OverWriteExistingFiles, &T::OverWriteExistingFiles).Default(false);
  P.Property("PageNumberFormat", &T::PageNumberFormat, &T::PageNumberFormat).Default(pnfNumeral);
  P.Property("PreviewOptions", &T::GetPreviewOptions, &T::SetPreviewOptions);
  P.Property("PrintTitle", &T::PrintTitle, &T::PrintTitle);
  P.Property("TimeFormat", &T::GetTimeFormat, &T::SetTimeFormat).Default(0);
  P.Property("Version", &T::Version, &T::Version).Default(0);
  P.Property("OnAddReportLink", &T::OnAddReportLink, &T::OnAddReportLink);
  P.Property("OnAfterPreview", &T::OnAfterPreview, &T::OnAfterPreview);
  P.Property("OnBeforeDesignReport", &T::OnBeforeDesignReport, &T::OnBeforeDesignReport);
  P.Property("OnBeforePreview", &T::OnBeforePreview, &T::OnBeforePreview);
  P.Property("OnChangeComponent", &T::OnChangeComponent, &T::OnChangeComponent);
  P.Property("OnChangeCurrentLink", &T::OnChangeCurrentLink, &T::OnChangeCurrentLink);
  P.Property("OnCustomDrawPage", &T::OnCustomDrawPage, &T::OnCustomDrawPage);
  P.Property("OnCustomDrawPageHeader", &T::OnCustomDrawPageHeader, &T::OnCustomDrawPageHeader);
  P.Property("OnCustomDrawPageFooter", &T::OnCustomDrawPageFooter, &T::OnCustomDrawPageFooter);
  P.Property("OnCustomDrawReportTitle", &T::OnCustomDrawReportTitle, &T::OnCustomDrawReportTitle);
  P.Property("OnDeleteReportLink", &T::OnDeleteReportLink, &T::OnDeleteReportLink);
  P.Property("OnDesignReport", &T::OnDesignReport, &T::OnDesignReport);
  P.Property("OnEndGenerateReport", &T::OnEndGenerateReport, &T::OnEndGenerateReport);
  P.Property("OnStartGenerateReport", &T::OnStartGenerateReport, &T::OnStartGenerateReport);
  P.Property("OnEndPrint", &T::OnEndPrint, &T::OnEndPrint);
  P.Property("OnFinalizePrintDlgData", &T::OnFinalizePrintDlgData, &T::OnFinalizePrintDlgData);
  P.Property("OnInitializePrintDlgData", &T::OnInitializePrintDlgData, &T::OnInitializePrintDlgData);
  P.Property("OnGenerateReportProgress", &T::OnGenerateReportProgress, &T::OnGenerateReportProgress);
  P.Property("OnGetPrintTitle", &T::OnGetPrintTitle, &T::OnGetPrintTitle);
  P.Property("OnMeasureReportTitle", &T::OnMeasureReportTitle, &T::OnMeasureReportTitle);
  P.Property("OnNewPage", &T::OnNewPage, &T::OnNewPage);
  P.Property("OnPageSetup", &T::OnPageSetup, &T::OnPageSetup);
  P.Property("OnPrintDeviceBusy", &T::OnPrintDeviceBusy, &T::OnPrintDeviceBusy);
  P.Property("OnPrintDeviceError", &T::OnPrintDeviceError, &T::OnPrintDeviceError);
  P.Property("OnStartPrint", &T::OnStartPrint, &T::OnStartPrint);
  P.Property("OnExportGetPageFileName", &T::OnExportGetPageFileName, &T::OnExportGetPageFileName);
  P.Property("OnExportPrepareGraphic", &T::OnExportPrepareGraphic, &T::OnExportPrepareGraphic);
  P.Property("OnExportProgress", &T::OnExportProgress, &T::OnExportProgress);
  P.Property("OnFilterComponent", &T::OnFilterComponent, &T::OnFilterComponent);
  P.Property("OnGetSupportedComponents", &T::OnGetSupportedComponents, &T::OnGetSupportedComponents);
}

TdxComponentPrinter::~TdxComponentPrinter() {
  // The form designer must not write the settings of a component that is merely being edited.
  if (ComponentState().Contains(csDesigning)) return;
  // Settings that cannot be written are not worth a failed shut-down.
  try {
    SaveToRegistry(PSEngine()->GetRegistryPath());
  } catch (...) {
  }
}

void TdxComponentPrinter::Loaded() {
  TCustomdxComponentPrinter::Loaded();
  // A description that names no current link gets its first one.
  if (!GetCurrentLink() && LinkCount() > 0) SetCurrentLink(Links(0));
  if (ComponentState().Contains(csDesigning)) return;
  // Read last, so the user's saved choices replace those stored with the form. At design time this
  // is skipped, as saving is.
  LoadFromRegistry(PSEngine()->GetRegistryPath());
}

void TdxComponentPrinter::SaveToRegistry(const AnsiString& APath) {
  // An empty path switches saving off altogether.
  if (APath.empty()) return;
  try {
    TRegistry R;
    if (R.OpenKey(APath, true)) {
      R.WriteBool("AutoUpdateDateTime", AutoUpdateDateTime);
      R.WriteInteger("DateFormat", GetDateFormat());
      R.WriteInteger("TimeFormat", GetTimeFormat());
      R.WriteInteger("PageNumberFormat", Integer(PageNumberFormat));
      R.CloseKey();
    }
  } catch (const ERegistryException&) {
  }
  // The file names live under a key ending in the component's name, so several printers in one
  // program keep separate lists. The other settings above share the path itself.
  SaveStringsToRegistry(APath + "\\PrintDialogFiles\\" + GetName(), GetPrintDialogFiles());
}

void TdxComponentPrinter::LoadFromRegistry(const AnsiString& APath) {
  if (APath.empty()) return;
  try {
    TRegistry R;
    // Opened without creating the key. Each value is tested for itself, so one that was never
    // saved leaves the form's setting alone.
    if (R.OpenKey(APath, false)) {
      if (R.ValueExists("AutoUpdateDateTime")) AutoUpdateDateTime = R.ReadBool("AutoUpdateDateTime");
      // The setters clamp the index, so a number saved against a longer list still selects an
      // existing format.
      if (R.ValueExists("DateFormat")) SetDateFormat(R.ReadInteger("DateFormat"));
      if (R.ValueExists("TimeFormat")) SetTimeFormat(R.ReadInteger("TimeFormat"));
      if (R.ValueExists("PageNumberFormat")) {
        const Integer F = R.ReadInteger("PageNumberFormat");
        // A number outside the formats is not one of them.
        if (F >= Integer(pnfNumeral) && F <= Integer(pnfUpperRoman)) PageNumberFormat = TdxPageNumberFormat(F);
      }
      R.CloseKey();
    }
  } catch (const ERegistryException&) {
  }
  LoadStringsFromRegistry(APath + "\\PrintDialogFiles\\" + GetName(), GetPrintDialogFiles());
}

// --- pages as pictures ---

void TCustomdxComponentPrinter::ExportPagesToGraphics(const TIntegers& APageIndexes, TClass AGraphicClass,
                                                      bool ADrawBackground, const TdxExportPageCallback& ACallback,
                                                      void* AData, void* AProgressData, void* APrepareData,
                                                      TBasedxReportLink* ALink) {
  TBasedxReportLink* Link = ALink ? ALink : FCurrentLink;
  if (!Link || !ACallback) return;
  if (!AGraphicClass) AGraphicClass = TMetafile::StaticClass();
  const Integer PageCount = Link->GetPageCount();
  TIntegers Pages = APageIndexes;
  // A list holding just -1 stands for the whole report.
  if (Pages.size() == 1 && Pages[0] == -1) {
    Pages.clear();
    for (Integer I = 0; I < PageCount; ++I) Pages.push_back(I);
  }
  TdxPrinterPage* Page = Link->GetRealPrinterPage();
  const TPoint Lo = Page->GetRealPageSizeLoMetric();
  const Integer Ppi = ScreenPixelsPerInch();
  // The page size in tenths of a millimetre becomes pixels. At 96 pixels per inch a page of 2100
  // by 2970 gives 794 by 1123. The minimum of 1 keeps the picture from being empty.
  const Integer W = std::max<Integer>(MulDiv(Lo.X, Ppi, 254), 1), H = std::max<Integer>(MulDiv(Lo.Y, Ppi, 254), 1);
  const bool WantsMetafile = AGraphicClass->InheritsFrom(TMetafile::StaticClass());
  const bool WantsBitmap = AGraphicClass->InheritsFrom(TBitmap::StaticClass());
  for (size_t I = 0; I < Pages.size(); ++I) {
    const Integer PageIndex = Pages[I];
    TMetafile Meta;
    Meta.SetWidth(W);
    Meta.SetHeight(H);
    {
      // The canvas records into the metafile until it is destroyed, which is why it has a block of
      // its own: the picture is complete only after the closing brace.
      TMetafileCanvas C(&Meta, nullptr);
      if (WantsMetafile) DoExportPrepareGraphic(Link, &Meta, APrepareData);
      const TRect R{0, 0, W, H};
      TdxPageBackground* B = Page->GetBackground();
      // Without a background the page is filled white, since a metafile would otherwise be
      // see-through.
      if (ADrawBackground && B && !B->IsEmpty()) {
        B->Paint(&C, R);
      } else {
        C.Brush()->SetColor(clWhite);
        C.FillRect(R);
      }
      // An index outside the report gives a picture of the bare page, and the callback still
      // receives it.
      if (PageIndex >= 0 && PageIndex < PageCount) PaintPage(&C, PageIndex, R, R, Link);
    }
    TGraphic* Picture = &Meta;
    std::unique_ptr<TBitmap> Bitmap;
    std::unique_ptr<TGraphic> Other;
    // Every other format goes through a bitmap into which the metafile is played. A class that is
    // neither metafile nor bitmap then takes its content from the bitmap by Assign.
    if (!WantsMetafile) {
      Bitmap = std::make_unique<TBitmap>();
      Bitmap->SetSize(Meta.GetWidth(), Meta.GetHeight());
      if (WantsBitmap) DoExportPrepareGraphic(Link, Bitmap.get(), APrepareData);
      Bitmap->Canvas()->Draw(0, 0, &Meta);
      Picture = Bitmap.get();
      if (!WantsBitmap) {
        // The new object is held by Made until the cast has proved it a picture; then ownership
        // moves to Other.
        std::unique_ptr<TObject> Made(AGraphicClass->Create());
        Other.reset(dynamic_cast<TGraphic*>(Made.get()));
        if (!Other) return;  // not a picture class: nothing to export into
        Made.release();
        DoExportPrepareGraphic(Link, Other.get(), APrepareData);
        Other->Assign(Bitmap.get());
        Picture = Other.get();
      }
    }
    bool Continue = true;
    // The picture is destroyed with this turn of the loop, so the callback must copy what it wants
    // to keep.
    ACallback(this, Link, Integer(I), PageIndex, Picture, AData, Continue);
    // Stopping here leaves out the progress report for the page just delivered.
    if (!Continue) break;
    DoExportProgress(Link, Integer(Pages.size()), Integer(I), PageIndex, AProgressData);
  }
}

void TdxComponentPrinter::DoExportPrepareGraphic(TBasedxReportLink* ALink, TGraphic* AGraphic, void* AData) {
  if (OnExportPrepareGraphic.Assigned()) OnExportPrepareGraphic(this, ALink, AGraphic, AData);
}

void TdxComponentPrinter::DoExportProgress(TBasedxReportLink* ALink, Integer APageCount, Integer AIndex,
                                           Integer APageIndex, void* AData) {
  if (OnExportProgress.Assigned()) OnExportProgress(this, ALink, APageCount, AIndex, APageIndex, AData);
}

AnsiString TdxComponentPrinter::DoExportGetPageFileName(const AnsiString& APattern, Integer AIndex,
                                                        Integer APageIndex) {
  // The page index fills the pattern, and the handler may then replace the name entirely.
  AnsiString Name = Format(APattern, {APageIndex});
  if (OnExportGetPageFileName.Assigned()) OnExportGetPageFileName(this, AIndex, APageIndex, Name);
  return Name;
}

void TCustomdxComponentPrinter::DoPageSetup(TBasedxReportLink* ALink, bool ADone) {
  if (OnPageSetup.Assigned()) OnPageSetup(this, ALink, ADone);
}

bool TCustomdxComponentPrinter::PageSetupEx(Integer AActivePageIndex, bool AShowPreviewButton,
                                            bool AShowPrintButton, bool& APreviewClicked, bool& APrintClicked,
                                            TBasedxReportLink* ALink) {
  // Cleared first, so the answers are defined even without a link.
  APreviewClicked = APrintClicked = false;
  TBasedxReportLink* Link = GetLinkOrCurrent(ALink);
  return Link ? Link->PageSetupEx(AActivePageIndex, AShowPreviewButton, AShowPrintButton, APreviewClicked,
                                  APrintClicked)
              : false;
}

// --- TdxPSPrintStyle ---

namespace {
// The template of the library's function of class C followed by a line end;
// empty without the library or that function.
AnsiString FunctionTemplateLine(TClass C) {
  if (!HFFunctionLibrary) return AnsiString();
  TdxHFCustomFunction* F = HFFunctionLibrary->FunctionByClass(C);
  return F ? F->GetTemplateString() + "\r\n" : AnsiString();
}
}  // namespace

// The footer is filled while the style is created, so a stored or edited footer can replace it
// later.
TdxPSPrintStyle::TdxPSPrintStyle(TComponent* AOwner) : TBasedxPrintStyle(AOwner) { InitializePageFooter(); }

void TdxPSPrintStyle::Published(TPublished<TdxPSPrintStyle>& P) {
  using T = TdxPSPrintStyle;
  P.Property("OnAfterGenerating", &T::OnAfterGenerating, &T::OnAfterGenerating);
  P.Property("OnAfterPrinting", &T::OnAfterPrinting, &T::OnAfterPrinting);
  P.Property("OnBeforeGenerating", &T::OnBeforeGenerating, &T::OnBeforeGenerating);
  P.Property("OnBeforePrinting", &T::OnBeforePrinting, &T::OnBeforePrinting);
}

void TdxPSPrintStyle::LoadDefaultStyleGlyph(TBitmap* ABitmap) { LoadPSBitmap(ABitmap, "IDB_DXPSPRINTSTYLE_STANDARD"); }

AnsiString TdxPSPrintStyle::GetDefaultPageFooterText(Integer ATitlePart) {
  // The centre part prints the page number and the right part the date; the left part is left to
  // the base class.
  if (ATitlePart == 1) return FunctionTemplateLine(TdxHFPageNumberFunction::StaticClass());
  if (ATitlePart == 2) return FunctionTemplateLine(TdxHFDateFunction::StaticClass());
  return TBasedxPrintStyle::GetDefaultPageFooterText(ATitlePart);
}

AnsiString TdxPSPrintStyle::GetDefaultStyleCaption() { return dxPSLoadStr(sdxStandardStyle); }

void TdxPSPrintStyle::InitializePageFooter() {
  TdxPrinterPage* P = GetPrinterPage();
  // Without the function library there are no templates, and the footer stays as the page made it.
  if (!P || !HFFunctionLibrary) return;
  TdxPageFooter* F = P->GetPageFooter();
  const AnsiString Centre = GetDefaultPageFooterText(1), Right = GetDefaultPageFooterText(2);
  // An empty template means that the function is not registered; the title is then left alone and
  // not blanked.
  if (!Centre.empty()) F->GetCenterTitle()->SetText(Centre);
  if (!Right.empty()) F->GetRightTitle()->SetText(Right);
}

void TdxPSPrintStyle::AfterGenerating() {
  if (OnAfterGenerating.Assigned()) OnAfterGenerating(this);
}
void TdxPSPrintStyle::BeforeGenerating() {
  if (OnBeforeGenerating.Assigned()) OnBeforeGenerating(this);
}
void TdxPSPrintStyle::DoAfterPrinting() {
  if (OnAfterPrinting.Assigned()) OnAfterPrinting(this);
}
void TdxPSPrintStyle::DoBeforePrinting() {
  if (OnBeforePrinting.Assigned()) OnBeforePrinting(this);
}

// The component printer is also known by name, for form descriptions.
void dxPSStdStyleInitialize() {
  RegisterPrintStyleClass(TdxPSPrintStyle::StaticClass(), true);
  // Registered only if the name is still free. The counterpart below removes the entry only if it
  // is this class, so a registration made by someone else survives.
  if (!GetClass("TdxComponentPrinter")) RegisterClass(TdxComponentPrinter::StaticClass());
}
void dxPSStdStyleFinalize() {
  UnregisterPrintStyleClass(TdxPSPrintStyle::StaticClass());
  if (GetClass("TdxComponentPrinter") == TdxComponentPrinter::StaticClass())
    UnRegisterClass(TdxComponentPrinter::StaticClass());
}

// --- the link's designer ---


bool TBasedxReportLink::CanDesignReport() { return !IsDataSourceStorage() && GetDesignerClass() != nullptr; }

AnsiString TBasedxReportLink::GetDesignerCaption() {
  // The flag and not the text decides, so a caption set to empty stays empty and does not turn
  // into the default.
  return FIsDesignerCaptionAssigned ? FDesignerCaption : GetDefaultDesignerCaption();
}

void TBasedxReportLink::SetDesignerCaption(const AnsiString& Value) {
  FDesignerCaption = Value;
  FIsDesignerCaptionAssigned = true;
}


// The window edits the link itself; a copy of the link made before keeps
// what a cancelled design puts back.
bool TBasedxReportLink::RunDesigner() {
  TClass C = GetDesignerClass();
  if (!C) return false;
  auto* W = dynamic_cast<TAbstractdxReportLinkDesignWindow*>(CreateComponent(C, nullptr));
  if (!W) return false;
  // Clears the link's pointer before the form is freed, so the link does not refer to a window
  // that is gone. It runs on every way out below.
  struct TFree {
    TBasedxReportLink* L;
    TAbstractdxReportLinkDesignWindow* W;
    ~TFree() {
      L->FDesignWindow = nullptr;
      dxPSFreeForm(W);
    }
  } Free{this, W};
  W->AfterConstruction();
  W->SetReportLink(this);
  FDesignWindow = W;
  // An unowned link of the same class with no printer. It only stores the settings, and assigning
  // it back undoes the edits made on the live link.
  std::unique_ptr<TBasedxReportLink> Backup(dynamic_cast<TBasedxReportLink*>(CreateComponent(ClassType(), nullptr)));
  if (Backup) Backup->Assign(this);
  NotifyPrinterBeforeDesign();
  bool Result = false;
  try {
    Result = W->Execute();
  } catch (...) {
    // The printer is told of the end after an error too, so each before-design event has its
    // counterpart.
    NotifyPrinterDesignReport(false);
    if (Backup && !W->GetApplied()) Assign(Backup.get());
    throw;
  }
  NotifyPrinterDesignReport(Result);
  // Once the user has applied changes, cancelling does not take them back; the copy is used only
  // if nothing was applied.
  if (!Result && !W->GetApplied() && Backup) Assign(Backup.get());
  return Result;
}

void TBasedxReportLink::NotifyPrinterDesignReport(bool ADone) {
  if (FComponentPrinter) FComponentPrinter->DoDesignReport(this, ADone);
}

void TBasedxReportLink::NotifyPrinterBeforeDesign() {
  if (FComponentPrinter) FComponentPrinter->DoBeforeDesignReport(this, FDesignWindow);
}

// --- the link inside a composition ---

TdxCompositionReportLink* TBasedxReportLink::GetCurrentComposition() const {
  if (!FComponentPrinter) return nullptr;
  auto* C = dynamic_cast<TdxCompositionReportLink*>(FComponentPrinter->GetCurrentLink());
  // The composition itself is not one of its own parts, so it gets null and uses its own settings.
  if (!C || C == this || !C->GetItems()) return nullptr;
  return C->GetItems()->HasLink(const_cast<TBasedxReportLink*>(this)) ? C : nullptr;
}

bool TBasedxReportLink::GetCompositionNumbersContinuously() {
  TdxCompositionReportLink* C = GetCurrentComposition();
  return C && C->GetContinuousPageIndexes();
}

bool TBasedxReportLink::GetShowPageHeader() {
  TdxCompositionReportLink* C = GetCurrentComposition();
  // Inside the current composition the composition's switch is returned. The link's own value
  // stays in its field and counts again once another link is current.
  return C ? C->GetShowPageHeader() : FShowPageHeader;
}

bool TBasedxReportLink::GetShowPageFooter() {
  TdxCompositionReportLink* C = GetCurrentComposition();
  return C ? C->GetShowPageFooter() : FShowPageFooter;
}

bool TBasedxReportLink::GetHideEmptyPages() {
  TdxCompositionReportLink* C = GetCurrentComposition();
  return C ? C->GetHideEmptyPages() : FHideEmptyPages;
}

void TBasedxReportLink::SetName(const AnsiString& NewName) {
  // A caption nobody gave (or an empty one) follows the name.
  const bool Follow = !FReportDocument->IsCaptionAssigned() || FReportDocument->GetCaption().empty();
  TComponent::SetName(NewName);
  if (Follow && !ComponentState().Contains(csLoading)) FReportDocument->SetCaption(NewName);
}

// --- the printer's side of designers and compositions ---

void TCustomdxComponentPrinter::DoBeforeDesignReport(TBasedxReportLink* ALink,
                                                     TAbstractdxReportLinkDesignWindow* AWindow) {
  if (OnBeforeDesignReport.Assigned()) OnBeforeDesignReport(this, ALink, AWindow);
}

// A design closed with OK and changes not applied yet is built now, unless
// the handler took care of it.
void TCustomdxComponentPrinter::DoDesignReport(TBasedxReportLink* ALink, bool ADone) {
  bool Done = ADone;
  if (OnDesignReport.Assigned()) OnDesignReport(this, ALink, Done);
  TAbstractdxReportLinkDesignWindow* W = ALink ? ALink->GetDesignWindow() : nullptr;
  // The window's pointer is still set at this point, because RunDesigner releases it only after
  // this call. Changes already applied were built then and are not built twice.
  if (Done && W && W->GetModified() && !W->GetApplied() && ALink->CanRebuild(false))
    ALink->RebuildReportWithPreview();
}

void TCustomdxComponentPrinter::GetPrinterLinkCaptions(TdxCompositionReportLink* AComposition, TStrings* AStrings,
                                                       bool AExcludeAggregated) {
  // Only a composition of this printer can take these links, so for any other the list is left
  // untouched.
  if (!AComposition || !AStrings || AComposition->GetComponentPrinter() != this) return;
  AStrings->BeginUpdate();
  try {
    for (TBasedxReportLink* L : FLinks) {
      // Compositions are not offered as parts of a composition. Each caption carries its link as
      // the attached object, since captions need not be unique.
      if (dynamic_cast<TdxCompositionReportLink*>(L)) continue;
      if (AExcludeAggregated && AComposition->GetItems()->HasLink(L)) continue;
      AStrings->AddObject(L->GetCaption(), L);
    }
  } catch (...) {
    // The update block is closed on the failing path as well, or the list would stay locked.
    AStrings->EndUpdate();
    throw;
  }
  AStrings->EndUpdate();
}
