/*
 * Keeps print styles, each with its own printer page, caption, description and glyph, in a manager
 * that holds them in order, marks one as current and streams the whole set to and from a file. A
 * style joins or leaves by SetStyleManager, which ends in the manager's InsertStyle or
 * RemoveStyle; these two keep the list, the style's back pointer and the current style in step. A
 * page change runs from the page to its style and on to the manager, which publishes it as an
 * event. Notices about the list and the current style are held back while the update count is
 * above zero and during loading and destruction. Loading leaves the existing styles alone until
 * the file has been read and checked, then merges by style name or puts the saved settings back.
 * The registry at the top supplies the default class for new styles and the dialog procedures.
 */
#include "printing/styles/dxPSStyles.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/Application.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"
#include "printing/styles/dxPSAutoText.h"
#include "printing/styles/dxPSHFFunctions.h"

namespace {
// Freed only by the printing system's finalization: freed at exit it would
// unregister its classes from a class registry that may be gone already.
TdxPersistentClassList* GStyleClasses = nullptr;
// The class CloneStyle(-1) creates; while it is null, that call returns null.
TClass GDefaultStyleClass = nullptr;
// Both dialog procedures stay null until a dialog registers itself; the functions that would run
// them then return false.
TdxExecutePageSetupDialogProc GPageSetupDialogProc = nullptr;
TdxDefinePrintStylesDialogProc GDefineStylesDialogProc = nullptr;

// Captions are compared case-sensitively and cut to this length.
constexpr size_t MaxCaptionLength = 31;
// The manager's window: the list-changed and current-changed notices once
// a dialog has gone.
constexpr UINT WM_DX_STYLES_CHANGED = WM_USER + 1;

// Shows the message once through the application's error display (its
// OnException when set); nothing escapes.
void ReportError(const AnsiString& AMessage) {
  // Thrown just to be caught here, so that HandleException runs while an exception is in flight.
  // The inner catch stops whatever the application's own handler throws.
  try {
    throw Exception(AMessage);
  } catch (...) {
    if (Application) {
      try {
        Application->HandleException(nullptr);
      } catch (...) {
      }
    }
  }
}

// A caption of 31 characters passes unchanged; one of 40 keeps its first 31.
AnsiString Cut(const AnsiString& S) { return S.size() > MaxCaptionLength ? S.substr(0, MaxCaptionLength) : S; }

// The text is split into lines by a string list first, so two line lists are compared and not two
// raw texts.
bool SameLines(TStrings* A, const AnsiString& AText) {
  TStringList B;
  B.SetText(AText);
  return A->Equals(&B);
}
}  // namespace

// --- registry ---

void RegisterPrintStyleClass(TClass AClass, bool MakeDefault) {
  // A null class is ignored. Registering a class twice is harmless: the second call adds nothing
  // but can still make the class the default.
  if (!AClass) return;
  // The list is created by the first registration, so a class can be registered before
  // dxPSStylesInitialize has run.
  if (!GStyleClasses) GStyleClasses = new TdxPersistentClassList();
  if (!GStyleClasses->Exists(AClass)) GStyleClasses->Register(AClass);
  if (MakeDefault) GDefaultStyleClass = AClass;
}

void UnregisterPrintStyleClass(TClass AClass) {
  // Unregistering the default class leaves no default at all; no other registered class moves up
  // in its place.
  if (!GStyleClasses || !AClass) return;
  GStyleClasses->Unregister(AClass);
  if (GDefaultStyleClass == AClass) GDefaultStyleClass = nullptr;
}

// Null before the first registration and again after dxPSStylesFinalize, so callers have to check.
TdxClassList* RegisteredPrintStyleClasses() { return GStyleClasses; }
TClass DefaultPrintStyleClass() { return GDefaultStyleClass; }
// Sets the default without registering the class or checking it; AddStyle later refuses a class
// that does not descend from the base style.
void SetDefaultPrintStyleClass(TClass AClass) { GDefaultStyleClass = AClass; }

void dxPSStylesInitialize() {
  // The header and footer functions come first and the auto texts second; dxPSStylesFinalize takes
  // them down in the opposite order.
  dxPSHFFunctionsInitialize();
  dxPSAutoTextInitialize();
  RegisterPrintStyleClass(TBasedxPrintStyle::StaticClass(), false);
  // A default chosen by an earlier registration is kept; the base class just fills the gap.
  if (!GDefaultStyleClass) GDefaultStyleClass = TBasedxPrintStyle::StaticClass();
}

void dxPSStylesFinalize() {
  UnregisterPrintStyleClass(TBasedxPrintStyle::StaticClass());
  // Classes that other code registered and left behind go here, before the list itself is freed.
  if (GStyleClasses) GStyleClasses->UnregisterAll();
  delete GStyleClasses;
  GStyleClasses = nullptr;
  GDefaultStyleClass = nullptr;
  dxPSAutoTextFinalize();
  dxPSHFFunctionsFinalize();
}

void RegisterPageSetupDialogProc(TdxExecutePageSetupDialogProc AProc) { GPageSetupDialogProc = AProc; }
void RegisterDefinePrintStylesDialogProc(TdxDefinePrintStylesDialogProc AProc) { GDefineStylesDialogProc = AProc; }

bool ExecutePageSetupDialog(TBasedxPrintStyle* AStyle, Integer AActivePageIndex, bool AShowPreviewBtn,
                            bool AShowPrintBtn, bool& APreviewBtnClicked, bool& APrintBtnClicked) {
  // Cleared before the early return, so a caller reads false for both buttons when no dialog is
  // registered or the style is null.
  APreviewBtnClicked = APrintBtnClicked = false;
  if (!GPageSetupDialogProc || !AStyle) return false;
  bool Preview = false, Print = false;
  const bool Result =
      GPageSetupDialogProc(AStyle, AActivePageIndex, AShowPreviewBtn, AShowPrintBtn, Preview, Print);
  // A click counts just for a button that was offered: if the dialog reports Preview while
  // AShowPreviewBtn is false, the caller still gets false.
  APreviewBtnClicked = AShowPreviewBtn && Preview;
  APrintBtnClicked = AShowPrintBtn && Print;
  return Result;
}

// --- the style's page ---

namespace {
// Part 0 is left, 1 is center and any other value is right, so a caller with an unchecked part
// number has to test the range first, as IsTitleStored does.
TStrings* TitlePart(TCustomdxPageObject* AObject, Integer APart) {
  return APart == 0 ? AObject->GetLeftTitle() : APart == 1 ? AObject->GetCenterTitle() : AObject->GetRightTitle();
}
}  // namespace

// Null when the page's owner is not a print style; the callers here then fall back to the
// behaviour of a plain page.
TBasedxPrintStyle* TdxPrintStylePrinterPage::GetStyle() const {
  return dynamic_cast<TBasedxPrintStyle*>(GetOwnerComponent());
}

void TdxPrintStylePrinterPage::PageParamsChanged(Byte AKinds) {
  inherited::PageParamsChanged(AKinds);
  TBasedxPrintStyle* Style = GetStyle();
  // Changes to the page of a style that is not current go no further. Nothing is lost by that,
  // because SetCurrentStyle reports all parameters as changed when the style becomes current.
  if (!IsLocked() && Style && Style->GetIsCurrentStyle()) Style->DoPageParamsChanged(AKinds);
}

// Tells whether a title has to be written: not when its lines equal the style's default text for
// that part. Where no comparison is possible (no style, an unknown object, a part outside 0..2)
// the answer is true, so that no text is dropped.
bool TdxPrintStylePrinterPage::IsTitleStored(TCustomdxPageObject* AObject, Integer APart) {
  TBasedxPrintStyle* Style = GetStyle();
  if (!Style || !AObject || APart < 0 || APart > 2) return true;
  TStrings* Title = TitlePart(AObject, APart);
  if (AObject == GetPageFooter()) return !SameLines(Title, Style->GetDefaultPageFooterText(APart));
  if (AObject == GetPageHeader()) return !SameLines(Title, Style->GetDefaultPageHeaderText(APart));
  return true;
}

// Collects the titles that are empty and still count as stored, for instance where the user
// cleared a title with a default text. Bits 0 to 2 are the header's left, center and right titles,
// bits 3 to 5 the footer's: an emptied center footer gives 1 << (1 * 3 + 1) = 16.
Integer TdxPrintStylePrinterPage::EmptyStoredTitles() {
  Integer Mask = 0;
  TCustomdxPageObject* Objects[] = {GetPageHeader(), GetPageFooter()};
  for (Integer O = 0; O < 2; ++O)
    for (Integer Part = 0; Part < 3; ++Part)
      if (TitlePart(Objects[O], Part)->GetCount() == 0 && IsTitleStored(Objects[O], Part)) Mask |= 1 << (O * 3 + Part);
  return Mask;
}

void TdxPrintStylePrinterPage::ClearTitles(Integer AMask) {
  // Six titles use bits 0 to 5, so 63 is the largest valid mask. Any other value means a damaged
  // file and ends the reading.
  if (AMask < 0 || AMask > 63) throw EReadError("Invalid property value " + std::to_string(AMask) + " for EmptyTitles");
  TCustomdxPageObject* Objects[] = {GetPageHeader(), GetPageFooter()};
  // The reverse of EmptyStoredTitles: bit 4 gives object 4 / 3 = 1, the footer, and part 4 % 3 =
  // 1, the center title.
  for (Integer Bit = 0; Bit < 6; ++Bit)
    if (AMask & (1 << Bit)) TitlePart(Objects[Bit / 3], Bit % 3)->Clear();
}

void TdxPrintStylePrinterPage::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The mask matters to a writer alone, so it is not computed for a reader. The read handler is
  // passed in both cases, and a zero mask writes no entry.
  const bool Writing = dynamic_cast<TWriter*>(Filer) != nullptr;
  const Integer Mask = Writing ? EmptyStoredTitles() : 0;
  Filer->DefineProperty(
      "EmptyTitles", [this](TReader* R) { ClearTitles(R->ReadInteger()); },
      [Mask](TWriter* W) { W->WriteInteger(Mask); }, Mask != 0);
}

AnsiString TdxPrintStylePrinterPage::GetNamePath() {
  TBasedxPrintStyle* Style = GetStyle();
  // The page has its path below the style, in the form "Style1.PrinterPage" for a style whose path
  // is Style1.
  return Style ? Style->GetNamePath() + ".PrinterPage" : inherited::GetNamePath();
}

// --- styles ---

TBasedxPrintStyle::TBasedxPrintStyle(TComponent* AOwner)
    : TComponent(AOwner), FStyleGlyph(std::make_unique<TBitmap>()) {
  FStyleGlyph->OnChange = TNotifyEvent(this, &TBasedxPrintStyle::GlyphChanged);
  CreatePrinterPage();
}

TBasedxPrintStyle::~TBasedxPrintStyle() {
  // Normally gone in BeforeDestruction; a style freed while its manager
  // was half-built still leaves the list.
  if (FStyleManager) FStyleManager->RemoveStyle(this);
}

// The order matters: OnDestroy runs while the style is still in its manager, then the manager may
// save, and last the style leaves the list. An exception from the handler is shown and does not
// stop the other steps.
void TBasedxPrintStyle::BeforeDestruction() {
  try {
    DoDestroy();
  } catch (...) {
    if (Application) {
      try {
        Application->HandleException(this);
      } catch (...) {
      }
    }
  }
  if (FStyleManager) {
    // When an owner frees the styles before their manager, this is the last moment at which the
    // list is complete; once the style has left, the file would lack it. The call does nothing
    // unless the manager itself is being destroyed, and a successful save is not repeated for the
    // next style.
    FStyleManager->SaveOnDestruction();
    // Leaving the list can run the manager's event handlers; what they throw must not break off
    // the destruction.
    try {
      SetStyleManager(nullptr);
    } catch (...) {
    }
  }
  inherited::BeforeDestruction();
}

void TBasedxPrintStyle::Published(TPublished<TBasedxPrintStyle>& P) {
  using T = TBasedxPrintStyle;
  P.Property("AllowChangeHFText", &T::GetAllowChangeHFText, &T::SetAllowChangeHFText).Default(true);
  P.Property("AllowChangeMargins", &T::GetAllowChangeMargins, &T::SetAllowChangeMargins).Default(true);
  P.Property("AllowChangeOrientation", &T::GetAllowChangeOrientation, &T::SetAllowChangeOrientation).Default(true);
  P.Property("AllowChangePaper", &T::GetAllowChangePaper, &T::SetAllowChangePaper).Default(true);
  P.Property("AllowChangeScale", &T::GetAllowChangeScale, &T::SetAllowChangeScale).Default(true);
  P.Property("AllowCustomPaperSizes", &T::GetAllowCustomPaperSizes, &T::SetAllowCustomPaperSizes).Default(true);
  P.Property("Description", &T::GetDescription, &T::SetDescription).Stored(&T::IsDescriptionStored);
  P.Property("ImageIndex", &T::GetImageIndex, &T::SetImageIndex).Default(-1);
  // Position and current state are not properties of the file: the order of the styles and the
  // index in the file's header carry them.
  P.Property("Index", &T::GetIndex, &T::SetIndex).Stored(false);
  P.Property("IsCurrentStyle", &T::GetIsCurrentStyle, &T::SetIsCurrentStyle).Stored(false);
  P.Property("PrinterPage", &T::GetPrinterPage, &T::SetPrinterPage);
  P.Property("StyleCaption", &T::GetStyleCaption, &T::SetStyleCaption).Stored(&T::IsStyleCaptionStored);
  P.Property("StyleGlyph", &T::GetStyleGlyph, &T::SetStyleGlyph).Stored(&T::IsStyleGlyphStored);
  P.Property("OnDestroy", &T::OnDestroy, &T::OnDestroy).Stored(&T::IsEventStored);
  P.Property("OnFilterPaper", &T::OnFilterPaper, &T::OnFilterPaper).Stored(&T::IsEventStored);
}

// Copies settings, page, texts and glyph. Name, place in the list, built-in flag and event
// handlers stay those of the target, which is what lets LoadFromStream pour a file's style into an
// existing one.
void TBasedxPrintStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TBasedxPrintStyle*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  if (S == this) return;
  SetAllowChangeHFText(S->GetAllowChangeHFText());
  SetAllowChangeMargins(S->GetAllowChangeMargins());
  SetAllowChangeOrientation(S->GetAllowChangeOrientation());
  SetAllowChangePaper(S->GetAllowChangePaper());
  SetAllowChangeScale(S->GetAllowChangeScale());
  SetAllowCustomPaperSizes(S->GetAllowCustomPaperSizes());
  // The fields are copied directly because SetDescription and SetStyleCaption skip a value equal
  // to the present one and mark others as assigned; here the flags have to come from the source.
  FDescription = S->FDescription;
  FImageIndex = S->FImageIndex;
  GetPrinterPage()->Assign(S->GetPrinterPage());
  FStyleGlyph->Assign(S->FStyleGlyph.get());
  FStyleCaption = S->FStyleCaption;
  FIsDescriptionAssigned = S->FIsDescriptionAssigned;
  FIsStyleCaptionAssigned = S->FIsStyleCaptionAssigned;
  // The glyph has a change handler, so its flag is copied after the glyph's Assign and ends up as
  // the source's, whatever the handler did to it.
  FIsStyleGlyphAssigned = S->FIsStyleGlyphAssigned;
}

// Creates the page with the style as owner, which is how TdxPrintStylePrinterPage::GetStyle finds
// the style again. A null class, or one that is not a printer page, is replaced by the standard
// page class, which keeps the cast below valid.
void TBasedxPrintStyle::CreatePrinterPage() {
  TClass C = GetPrinterPageClass();
  if (!C || !C->InheritsFrom(TdxPrinterPage::StaticClass())) C = TdxPrintStylePrinterPage::StaticClass();
  FPrinterPage.reset(static_cast<TdxPrinterPage*>(C->Create(static_cast<TComponent*>(this))));
  InitializePrinterPage();
}

TClass TBasedxPrintStyle::GetPrinterPageClass() { return TdxPrintStylePrinterPage::StaticClass(); }
// The page knows the style as its owner from its construction.
void TBasedxPrintStyle::InitializePrinterPage() {}

// Copies the settings into the style's own page; the caller keeps its object. Null and the page
// itself are ignored.
void TBasedxPrintStyle::SetPrinterPage(TdxPrinterPage* Value) {
  if (Value && Value != FPrinterPage.get()) FPrinterPage->Assign(Value);
}

void TBasedxPrintStyle::StyleGlyphChanged() { FIsStyleGlyphAssigned = true; }

AnsiString TBasedxPrintStyle::GetDefaultStyleCaption() { return dxPSLoadStr(sdxBaseStyle); }

// Loaded on the first request and kept by the style, which owns the returned bitmap.
TBitmap* TBasedxPrintStyle::GetDefaultStyleGlyph() {
  if (!FDefaultStyleGlyph) {
    FDefaultStyleGlyph = std::make_unique<TBitmap>();
    LoadDefaultStyleGlyph(FDefaultStyleGlyph.get());
  }
  return FDefaultStyleGlyph.get();
}

// The assigned bitmap keeps its contents; with the flag down GetStyleGlyph returns the default one
// instead.
void TBasedxPrintStyle::RestoreDefaultGlyph() { FIsStyleGlyphAssigned = false; }

void TBasedxPrintStyle::RestoreDefaults() {
  SetAllowChangeHFText(true);
  SetAllowChangeMargins(true);
  SetAllowChangeOrientation(true);
  SetAllowChangePaper(true);
  SetAllowChangeScale(true);
  SetAllowCustomPaperSizes(true);
  FPrinterPage->AssignDefaultPage();
  // Clearing the flags is enough to bring back the default texts and glyph, since the getters look
  // at the flags first. The old values stay in their fields unseen.
  FIsDescriptionAssigned = FIsStyleCaptionAssigned = FIsStyleGlyphAssigned = false;
}

// Appends to the list without clearing it. The objects attached are the print device's own paper
// entries, not copies, so the caller must not free them.
void TBasedxPrintStyle::GetPaperList(TStrings* AStrings) {
  if (!AStrings) return;
  TStrings* Papers = PrintDevice()->GetPapers();
  if (!Papers) return;
  AStrings->BeginUpdate();
  for (Integer I = 0; I < Papers->GetCount(); ++I) {
    auto* Paper = static_cast<TdxPaperInfo*>(Papers->GetObjects(I));
    if (!Paper || !DoFilterPaper(Paper)) continue;
    AStrings->AddObject(Paper->Name, Paper);
    // The user-defined paper has no size of its own here, so it takes the size of this style's
    // page. The entry is shared with the device: after two styles have asked for their lists, it
    // holds the size of the second.
    if (Paper->DMPaper == DMPAPER_USER) {
      const TPoint Size = FPrinterPage->GetPageSizeLoMetric();
      Paper->SetExtent(0, Size.X);
      Paper->SetExtent(1, Size.Y);
    }
  }
  AStrings->EndUpdate();
}

// Without a handler each paper is offered. With one, Supported starts as true, so a handler that
// leaves it alone accepts the paper.
bool TBasedxPrintStyle::DoFilterPaper(TdxPaperInfo* APaper) {
  if (!OnFilterPaper.Assigned()) return true;
  bool Supported = true;
  OnFilterPaper(this, APaper, Supported);
  // The page's own paper stays offered whatever the handler says.
  return Supported || (APaper && APaper->DMPaper == FPrinterPage->GetDMPaper());
}

AnsiString TBasedxPrintStyle::GetStyleCaption() {
  return FIsStyleCaptionAssigned ? FStyleCaption : GetDefaultStyleCaption();
}

// Compared with the caption in effect, default included: setting the default text on an unassigned
// caption changes nothing, and the caption goes on following the default. SetDescription works in
// the same way.
void TBasedxPrintStyle::SetStyleCaption(const AnsiString& Value) {
  if (Value == GetStyleCaption()) return;
  FStyleCaption = Value;
  FIsStyleCaptionAssigned = true;
}

AnsiString TBasedxPrintStyle::GetDescription() {
  return FIsDescriptionAssigned ? FDescription : GetDefaultDescription();
}

void TBasedxPrintStyle::SetDescription(const AnsiString& Value) {
  if (Value == GetDescription()) return;
  FDescription = Value;
  FIsDescriptionAssigned = true;
}

TBitmap* TBasedxPrintStyle::GetStyleGlyph() {
  // During loading the style's own bitmap is returned even before it counts as assigned, so that a
  // reader filling the returned object does not write into the cached default.
  if (FIsStyleGlyphAssigned || ComponentState().Contains(csLoading)) return FStyleGlyph.get();
  return GetDefaultStyleGlyph();
}

void TBasedxPrintStyle::SetStyleGlyph(TBitmap* Value) {
  // Handing back the style's own bitmap is no change. The default bitmap is a different object, so
  // passing that one copies it and marks the glyph as assigned.
  if (Value == FStyleGlyph.get()) return;
  FStyleGlyph->Assign(Value);
  StyleGlyphChanged();
}

// Event handlers are written with a form but left out of a style file, whose internal streaming
// flag the manager sets.
bool TBasedxPrintStyle::IsEventStored() const { return !(FStyleManager && FStyleManager->FInternalStreaming); }

// An assigned description that equals the default is not written, so after reading it follows the
// default again.
bool TBasedxPrintStyle::IsDescriptionStored() const {
  auto* Self = const_cast<TBasedxPrintStyle*>(this);
  return FIsDescriptionAssigned && FDescription != Self->GetDefaultDescription();
}

bool TBasedxPrintStyle::IsStyleCaptionStored() const {
  auto* Self = const_cast<TBasedxPrintStyle*>(this);
  return FIsStyleCaptionAssigned && FStyleCaption != Self->GetDefaultStyleCaption();
}

bool TBasedxPrintStyle::IsStyleGlyphStored() const {
  auto* Self = const_cast<TBasedxPrintStyle*>(this);
  // An assigned but empty glyph is not written as a bitmap; DefineProperties stores its flag
  // instead.
  if (!FIsStyleGlyphAssigned || FStyleGlyph->Empty()) return false;
  return !AreBitmapsEqual(FStyleGlyph.get(), Self->GetDefaultStyleGlyph());
}

void TBasedxPrintStyle::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The built-in mark is written in both states, since DeleteNonBuiltInStyles depends on it after
  // a load. The three flags below are written just when the value is assigned and empty, the case
  // in which the value alone would not show that it was set on purpose.
  Filer->DefineProperty(
      "BuiltInStyle", [this](TReader* R) { FBuiltIn = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FBuiltIn); }, true);
  // The first name is spelled as stored files have it.
  Filer->DefineProperty(
      "IsDescriptonAssigned", [this](TReader* R) { FIsDescriptionAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsDescriptionAssigned); },
      FIsDescriptionAssigned && FDescription.empty());
  Filer->DefineProperty(
      "IsStyleCaptionAssigned", [this](TReader* R) { FIsStyleCaptionAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsStyleCaptionAssigned); },
      FIsStyleCaptionAssigned && FStyleCaption.empty());
  Filer->DefineProperty(
      "IsStyleGlyphAssigned", [this](TReader* R) { FIsStyleGlyphAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsStyleGlyphAssigned); },
      FIsStyleGlyphAssigned && FStyleGlyph->Empty());
}

// A style without a manager has index -1.
Integer TBasedxPrintStyle::GetIndex() const { return FStyleManager ? FStyleManager->IndexOfStyle(this) : -1; }

void TBasedxPrintStyle::SetIndex(Integer Value) {
  // An empty list has to be ruled out here, because std::clamp needs a lower bound that is not
  // above the upper one and the upper would be -1.
  if (!FStyleManager || FStyleManager->Count() == 0) return;
  // With three styles, 7 becomes 2 and -4 becomes 0.
  Value = std::clamp(Value, 0, FStyleManager->Count() - 1);
  const Integer Cur = GetIndex();
  if (Cur != Value) FStyleManager->MoveStyle(Cur, Value);
}

bool TBasedxPrintStyle::GetIsCurrentStyle() const {
  return FStyleManager && FStyleManager->GetCurrentStyle() == this;
}

void TBasedxPrintStyle::SetIsCurrentStyle(bool Value) {
  // Setting false does nothing: a style stops being current when another takes over or when it
  // leaves the list. During reading the value is ignored too, as the selection comes with the
  // manager.
  if (Value && FStyleManager && !ComponentState().Contains(csReading)) FStyleManager->SetCurrentStyle(this);
}

// The field is not written here: RemoveStyle sets it to null and InsertStyle to the new manager. A
// null Value just takes the style out of its list and does not free it.
void TBasedxPrintStyle::SetStyleManager(TdxPrintStyleManager* Value) {
  if (FStyleManager == Value) return;
  if (FStyleManager) FStyleManager->RemoveStyle(this);
  if (Value) Value->InsertStyle(this);
}

TComponent* TBasedxPrintStyle::GetParentComponent() { return FStyleManager; }

void TBasedxPrintStyle::SetParentComponent(TComponent* Value) {
  // While loading, ReadState has already decided whether the style joins a manager; joining here
  // would also bring in a style that was put aside for a name collision.
  if (ComponentState().Contains(csLoading)) return;
  if (auto* M = dynamic_cast<TdxPrintStyleManager*>(Value)) SetStyleManager(M);
}

void TBasedxPrintStyle::ReadState(TReader* Reader) {
  if (auto* M = dynamic_cast<TdxPrintStyleManager*>(Reader->Parent())) {
    if (M->FInternalStreaming) {
      // A file naming more styles than any user keeps is refused before
      // it costs memory and time.
      if (++M->FReadStyles > MaxStylesInFile)
        throw EReadError("The print styles file holds more than " + std::to_string(MaxStylesInFile) + " styles");
      // A style of the file whose name an existing style has: put aside,
      // nameless, for the existing style to take its settings.
      const AnsiString Name = GetName();
      // The empty name is excluded because FindStyleByName("") would match any nameless style, and
      // unrelated styles would then be taken for the same one.
      if (TBasedxPrintStyle* Existing = M->FindStyleByName(Name); Existing && !Name.empty() && Existing != this) {
        // A name can be put aside once. With a second style of that name it would be unclear which
        // settings count, so the whole load fails.
        for (const auto& C : M->FCollisions)
          if (SameText(C.first, Name)) throw EReadError("The print styles file names two styles " + Name);
        SetName("");
        M->FCollisions.emplace_back(Name, this);
        // The style is read completely but stays out of the manager's list; LoadFromStream later
        // copies its settings and deletes it.
        inherited::ReadState(Reader);
        return;
      }
    }
    // Joining comes before the properties are read, so new styles enter the list in the order of
    // the stream.
    SetStyleManager(M);
  }
  inherited::ReadState(Reader);
}

void TBasedxPrintStyle::Loaded() {
  inherited::Loaded();
  FPrinterPage->Loaded();
}

void TBasedxPrintStyle::DoDestroy() {
  if (OnDestroy.Assigned()) OnDestroy(this);
}

void TBasedxPrintStyle::DoPageParamsChanged(Byte AKinds) {
  if (FStyleManager) FStyleManager->DoPageParamsChanged(this, AKinds);
}

// --- the manager ---

TdxPrintStyleManager::TdxPrintStyleManager(TComponent* AOwner) : TComponent(AOwner) {
  CreateAutoHFTextEntries();
  // WndProc handles this window's messages; posting to it delays a notice until the message loop
  // runs again.
  FWindow = CreateUtilityWindow(TWndMethod(this, &TdxPrintStyleManager::WndProc));
}

void TdxPrintStyleManager::BeforeDestruction() {
  // The inherited call comes first because CanAutoSave asks for the destroying state. The save
  // belongs here and not in the destructor, while the manager and its styles are still whole.
  inherited::BeforeDestruction();
  SaveOnDestruction();
}

TdxPrintStyleManager::~TdxPrintStyleManager() {
  // The window goes first, so that no message can reach a manager that is being taken apart.
  DestroyUtilityWindow(FWindow);
  // Raised and not lowered again, which keeps the list and current-style notices silent from here
  // on. The loop below ends because each deleted style takes itself out of FStyles on its way.
  ++FUpdateCount;
  while (!FStyles.empty()) delete FStyles.back();
  // The entries go to the registry key that Loaded reads them from. A failure is swallowed, as a
  // destructor must not throw.
  if (const AnsiString Path = GetAutoHFTextEntriesRegistryPath(); !Path.empty()) {
    try {
      SaveStringsToRegistry(Path, FAutoHFTextEntries.get());
    } catch (...) {
    }
  }
}

// Called by the manager and by its styles as they go, whichever comes first. FSaved and
// FAutoSaveFailed limit this to one attempt and one message.
void TdxPrintStyleManager::SaveOnDestruction() {
  if (!CanAutoSave()) return;
  try {
    SaveToFile(FStorageName);
    FSaved = true;
  } catch (const Exception& E) {
    // Left unsaved; said once, with the file and the reason.
    FAutoSaveFailed = true;
    ReportError("The print styles could not be saved to \"" + FStorageName + "\": " + E.Message());
  } catch (...) {
    FAutoSaveFailed = true;
    ReportError("The print styles could not be saved to \"" + FStorageName + "\".");
  }
}

bool TdxPrintStyleManager::CanAutoSave() const {
  // The last condition protects a file that exists but could not be read: writing the present
  // styles over it would destroy what it holds. If StorageName is changed to another file after
  // the failed load, saving is possible again.
  return FAutoSave && !ComponentState().Contains(csDesigning) && ComponentState().Contains(csDestroying) &&
         !FSaved && !FAutoSaveFailed && !(!FUnreadFile.empty() && FUnreadFile == FStorageName);
}

void TdxPrintStyleManager::Published(TPublished<TdxPrintStyleManager>& P) {
  using T = TdxPrintStyleManager;
  P.Property("AutoHFTextEntries", &T::GetAutoHFTextEntries, &T::SetAutoHFTextEntries)
      .Stored(&T::IsAutoHFTextEntriesStored);
  P.Property("AutoSave", &T::GetAutoSave, &T::SetAutoSave).Default(false);
  P.Property("CloneStyleCaptionPrefix", &T::GetCloneStyleCaptionPrefix, &T::SetCloneStyleCaptionPrefix)
      .Stored(&T::IsCloneStyleCaptionPrefixStored);
  // References to components outside the file are not part of it: a
  // style file is read into whatever manager a caller names.
  P.Property("CurrentStyle", &T::GetCurrentStyle, &T::SetCurrentStyle).Stored(&T::IsReferenceStored);
  P.Property("HelpContext", &T::GetHelpContext, &T::SetHelpContext).Default(0);
  P.Property("Images", &T::GetImages, &T::SetImages).Stored(&T::IsReferenceStored);
  P.Property("PageSetupDialog", &T::GetPageSetupDialog, &T::SetPageSetupDialog).Stored(&T::IsReferenceStored);
  P.Property("StorageName", &T::GetStorageName, &T::SetStorageName);
  P.Property("Title", &T::GetTitle, &T::SetTitle).Stored(&T::IsTitleStored);
  // Without a default the version is written whatever its value, which lets LoadFromStream compare
  // it with the number in the header.
  P.Property("Version", &T::GetVersion, &T::SetVersion).NoDefault();
  P.Property("OnChangeCurrentStyle", &T::OnChangeCurrentStyle, &T::OnChangeCurrentStyle)
      .Stored(&T::IsReferenceStored);
  P.Property("OnStyleListChanged", &T::OnStyleListChanged, &T::OnStyleListChanged).Stored(&T::IsReferenceStored);
}

void TdxPrintStyleManager::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsTitleAssigned", [this](TReader* R) { FIsTitleAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsTitleAssigned); }, FIsTitleAssigned && FTitle.empty());
  Filer->DefineProperty(
      "IsCloneStyleCaptionPrefixAssigned",
      [this](TReader* R) { FIsCloneStyleCaptionPrefixAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsCloneStyleCaptionPrefixAssigned); },
      FIsCloneStyleCaptionPrefixAssigned && FCloneStyleCaptionPrefix.empty());
}

// Replaces the styles by new ones of the source's classes, in the source's order, and copies
// entries, images, title and clone prefix. AutoSave, StorageName, style names and event handlers
// are not copied.
void TdxPrintStyleManager::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxPrintStyleManager*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  if (S == this) return;
  BeginUpdate();
  try {
    FAutoHFTextEntries->Assign(S->FAutoHFTextEntries.get());
    // With the list emptied, the first style added below becomes the current one through
    // InsertStyle.
    Clear();
    SetImages(S->FImages);
    for (TBasedxPrintStyle* Src : S->FStyles)
      if (TBasedxPrintStyle* New = AddStyle(Src->ClassType())) New->Assign(Src);
    FTitle = S->FTitle;
    FIsTitleAssigned = S->FIsTitleAssigned;
    FCloneStyleCaptionPrefix = S->FCloneStyleCaptionPrefix;
    FIsCloneStyleCaptionPrefixAssigned = S->FIsCloneStyleCaptionPrefixAssigned;
  } catch (...) {
    // The count has to come down on failure as well, or the manager would stay silent from then
    // on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

Integer TdxPrintStyleManager::IndexOfStyle(const TBasedxPrintStyle* AStyle) const {
  auto It = std::find(FStyles.begin(), FStyles.end(), AStyle);
  return It == FStyles.end() ? -1 : Integer(It - FStyles.begin());
}

// Ignores case and returns the first match. An empty name matches the first nameless style, so
// callers that mean a real name have to exclude it.
TBasedxPrintStyle* TdxPrintStyleManager::FindStyleByName(const AnsiString& AName) const {
  for (TBasedxPrintStyle* S : FStyles)
    if (SameText(S->GetName(), AName)) return S;
  return nullptr;
}

Integer TdxPrintStyleManager::GetCurrentStyleIndex() const { return FCurrentStyle ? IndexOfStyle(FCurrentStyle) : -1; }

void TdxPrintStyleManager::SetCurrentStyleIndex(Integer Index) {
  if (FStyles.empty()) return;
  // Out-of-range values are moved to the nearest end: with three styles, 9 selects the last and -1
  // the first.
  Index = std::clamp(Index, 0, Count() - 1);
  if (Index != GetCurrentStyleIndex()) SetCurrentStyle(FStyles[size_t(Index)]);
}

void TdxPrintStyleManager::SetCurrentStyle(TBasedxPrintStyle* Value) {
  // Null and styles of other managers have no index here and are ignored, so the selection cannot
  // be cleared by this method.
  if (Value == FCurrentStyle || IndexOfStyle(Value) < 0) return;
  FCurrentStyle = Value;
  // A different style means a different page, so all page parameters are reported as changed. This
  // event goes out even inside BeginUpdate; the notice after it does not.
  DoPageParamsChanged(Value, ucAll);
  DoCurrentStyleChanged();
}

// Returns null for a null class or one that is not a print style. The new style belongs to the
// manager's owner, as styles placed on a form do, while the manager's destructor still deletes
// whatever is left in its list.
TBasedxPrintStyle* TdxPrintStyleManager::AddStyle(TClass AStyleClass) {
  if (!AStyleClass || !AStyleClass->InheritsFrom(TBasedxPrintStyle::StaticClass())) return nullptr;
  auto* Style = static_cast<TBasedxPrintStyle*>(CreateComponent(AStyleClass, Owner()));
  Style->SetStyleManager(this);
  return Style;
}

// The style must not be in a manager already; SetStyleManager sees to that by removing it from the
// old one first. The first style in an empty list becomes current by itself.
void TdxPrintStyleManager::InsertStyle(TBasedxPrintStyle* AStyle) {
  FStyles.push_back(AStyle);
  AStyle->FStyleManager = this;
  if (FStyles.size() == 1) {
    FCurrentStyle = AStyle;
    DoCurrentStyleChanged();
  }
  DoStyleListChanged();
}

void TdxPrintStyleManager::RemoveStyle(TBasedxPrintStyle* AStyle) {
  const Integer Index = IndexOfStyle(AStyle);
  // Cleared before any notice goes out, so handlers see a detached style and its destructor does
  // not remove it a second time.
  AStyle->FStyleManager = nullptr;
  if (Index < 0) return;
  const bool WasCurrent = AStyle == FCurrentStyle;
  FStyles.erase(FStyles.begin() + Index);
  if (WasCurrent) {
    if (FStyles.empty()) {
      FCurrentStyle = nullptr;
      DoCurrentStyleChanged();
    } else {
      FCurrentStyle = nullptr;
      // The style that moves into the gap becomes current, or the last one if there is none: of
      // three styles, removing a current style at index 1 selects the former third, and removing
      // one at index 2 selects the one at index 1.
      SetCurrentStyle(FStyles[size_t(std::min(Index, Count() - 1))]);
    }
  }
  DoStyleListChanged();
}

// The new index is the style's position after the move: taking index 0 of A B C D to 2 gives B C A
// D. The current style is held by pointer and so stays current. Invalid or equal indexes change
// nothing.
void TdxPrintStyleManager::MoveStyle(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count() || ANewIndex < 0 || ANewIndex >= Count() || ACurIndex == ANewIndex) return;
  TBasedxPrintStyle* S = FStyles[size_t(ACurIndex)];
  FStyles.erase(FStyles.begin() + ACurIndex);
  FStyles.insert(FStyles.begin() + ANewIndex, S);
  DoStyleListChanged();
}

// Index -1 creates a plain style of the default class, other indexes a copy of that style. After a
// non-null result the caller has to call EndCloneStyle; when null is returned or an exception
// leaves, the update is already closed.
TBasedxPrintStyle* TdxPrintStyleManager::CloneStyle(Integer Index) {
  if (Index < -1 || Index >= Count()) return nullptr;
  TClass C = Index == -1 ? DefaultPrintStyleClass() : FStyles[size_t(Index)]->ClassType();
  if (!C) return nullptr;
  BeginUpdate();  // ended by EndCloneStyle
  TBasedxPrintStyle* Style = nullptr;
  try {
    Style = AddStyle(C);
    if (!Style) {
      EndUpdate();
      return nullptr;
    }
    // A copy is placed right behind its source: cloning index 1 of three styles adds the clone at
    // 3 and moves it to 2, so Index still names the source below. For -1 the new style goes to the
    // front.
    MoveStyle(IndexOfStyle(Style), Index + 1);
    Style->FBeingCloned = true;
    if (Index >= 0) {
      Style->Assign(FStyles[size_t(Index)]);
      MakeCloneCaption(Style, Index);
    }
  } catch (...) {
    // Deleting also takes a half-made clone out of the list, through its BeforeDestruction.
    delete Style;
    EndUpdate();
    throw;
  }
  return Style;
}

// Null is accepted, for a caller that has deleted the clone and just needs the update closed.
void TdxPrintStyleManager::EndCloneStyle(TBasedxPrintStyle* AStyle) {
  if (AStyle) AStyle->FBeingCloned = false;
  EndUpdate();
}

// Tries the numbers from 1 up: a manager named Mgr offers MgrStyle1, then MgrStyle2. A name has to
// be free among the manager's styles and among the components of its owner. After 99999 attempts
// it gives up with an exception.
AnsiString TdxPrintStyleManager::MakeUniqueStyleName(TBasedxPrintStyle* AStyle) {
  const AnsiString Base = GetName() + "Style";
  for (Integer N = 1; N < 100000; ++N) {
    const AnsiString Name = Base + std::to_string(N);
    bool Taken = FindStyleByName(Name) != nullptr;
    if (!Taken && Owner()) {
      TComponent* C = Owner()->FindComponent(Name);
      Taken = C && C != AStyle;
    }
    if (!Taken) return Name;
  }
  throw EComponentError(Format(dxPSLoadStr(sdxCannotCreateUniqueName), {AStyle ? AStyle->ClassName() : "?"}));
}

bool TdxPrintStyleManager::CaptionUsed(const AnsiString& ACaption, TBasedxPrintStyle* AExcept) const {
  for (TBasedxPrintStyle* S : FStyles)
    if (S != AExcept && S->GetStyleCaption() == ACaption) return true;
  return false;
}

// The first copy gets a caption without a number, later ones count from 2. With a prefix "Copy
// (%d) of " and a source "Base", the captions are "Copy of Base", "Copy (2) of Base" and "Copy (3)
// of Base".
void TdxPrintStyleManager::MakeCloneCaption(TBasedxPrintStyle* AStyle, Integer ASourceIndex) {
  const AnsiString Prefix = GetCloneStyleCaptionPrefix();
  const AnsiString Source = FStyles[size_t(ASourceIndex)]->GetStyleCaption();
  AnsiString Text = Prefix + Source;
  // The longest marks come first so that brackets and the following space go along with the
  // number; looking for "%d" first would leave "()" in the caption. One mark is removed and the
  // search ends.
  for (const char* Mark : {"(%d) ", "(%d)", "%d ", "%d"})
    if (size_t At = Text.find(Mark); At != AnsiString::npos) {
      Text.erase(At, std::strlen(Mark));
      break;
    }
  Text = Cut(Text);
  if (!CaptionUsed(Text, AStyle)) {
    AStyle->SetStyleCaption(Text);
    return;
  }
  const AnsiString Pattern = Cut(Prefix + Source);
  for (Integer N = 2; N < 100000; ++N) {
    AnsiString Candidate;
    // The source's caption is part of the pattern and may hold percent signs of its own that
    // Format rejects; the pattern is then used as it stands.
    try {
      Candidate = Format(Pattern, {N});
    } catch (...) {
      Candidate = Pattern;
    }
    Candidate = Cut(Candidate);
    // A candidate equal to the pattern means the number does not show in the text, so further
    // numbers would give the same caption. It is accepted even if another style already has it.
    if (Candidate == Pattern || !CaptionUsed(Candidate, AStyle)) {
      AStyle->SetStyleCaption(Candidate);
      return;
    }
  }
}

void TdxPrintStyleManager::Delete(Integer Index) {
  // Deleting is enough, as the style leaves the list itself. An index out of range is ignored.
  if (Index >= 0 && Index < Count()) delete FStyles[size_t(Index)];
}

void TdxPrintStyleManager::Clear() {
  BeginUpdate();
  while (!FStyles.empty()) delete FStyles.back();
  EndUpdate();
}

void TdxPrintStyleManager::DeleteNonBuiltInStyles() {
  BeginUpdate();
  // Runs backwards, because each deletion shortens the list and would shift the styles still to be
  // visited.
  for (Integer I = Count() - 1; I >= 0; --I)
    if (!FStyles[size_t(I)]->GetBuiltIn()) delete FStyles[size_t(I)];
  EndUpdate();
}

bool TdxPrintStyleManager::HasNonBuiltInStyles() const {
  return std::any_of(FStyles.begin(), FStyles.end(), [](TBasedxPrintStyle* S) { return !S->GetBuiltIn(); });
}

void TdxPrintStyleManager::EndUpdate() {
  // A surplus call is ignored, so the count cannot fall below zero. The call that ends the
  // outermost update sends both notices, whether or not anything changed meanwhile.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) {
    DoStyleListChanged();
    DoCurrentStyleChanged();
  }
}

bool TdxPrintStyleManager::IsNotifying() const {
  return FUpdateCount == 0 && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying);
}

void TdxPrintStyleManager::DoCurrentStyleChanged() {
  if (IsNotifying() && OnChangeCurrentStyle.Assigned()) OnChangeCurrentStyle(this);
}

// The manager's own handler runs first, then the event goes to the printing system's subscribers.
void TdxPrintStyleManager::DoStyleListChanged() {
  if (!IsNotifying()) return;
  if (OnStyleListChanged.Assigned()) OnStyleListChanged(this);
  TdxEvent* E = dxMakeEvent<TdxSMStyleListChangedEvent>(this);
  PublishPSEvent(E);
}

// Not held back by BeginUpdate, unlike the two notices above.
void TdxPrintStyleManager::DoPageParamsChanged(TBasedxPrintStyle* AStyle, Byte AChanges) {
  TdxEvent* E = dxMakeEvent<TdxSMPageParamsChangedEvent>(this, AStyle, AChanges);
  PublishPSEvent(E);
}

// --- the print-style file ---

void TdxPrintStyleManager::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // A file holds every style; a form only those it owns.
  const std::vector<TBasedxPrintStyle*> Styles = FStyles;
  for (TBasedxPrintStyle* S : Styles)
    if (FInternalStreaming || S->Owner() == Root) Proc(S);
}

// The layout is four bytes of version, four bytes of current style index, then the manager as a
// component with its styles. LoadFromStream reads the version and ReadFile the rest, so all three
// have to change together.
void TdxPrintStyleManager::WriteFile(TStream* AStream) {
  const Integer Version = FVersion, Current = GetCurrentStyleIndex();
  AStream->WriteBuffer(&Version, 4);
  AStream->WriteBuffer(&Current, 4);
  TWriter W(AStream);
  W.WriteRootComponent(this);
}

// The flag makes GetChildren hand out all styles and keeps event handlers and outside references
// out of the stream. It is set back on failure as well, since a form saved later would otherwise
// be written by the file's rules.
void TdxPrintStyleManager::SaveToStream(TStream* AStream) {
  const bool Was = FInternalStreaming;
  FInternalStreaming = true;
  try {
    WriteFile(AStream);
  } catch (...) {
    FInternalStreaming = Was;
    throw;
  }
  FInternalStreaming = Was;
}

void TdxPrintStyleManager::SaveToFile(const AnsiString& AFileName) {
  if (!IsValidFileName(AFileName))
    throw EFCreateError("Cannot create file \"" + AFileName + "\". The file name is not valid");
  // The whole file first: a failure leaves the old file as it was.
  TMemoryStream M;
  SaveToStream(&M);
  TFileStream F(AFileName, fmCreate);
  F.WriteBuffer(M.Memory(), M.GetSize());
}

void TdxPrintStyleManager::LoadFromFile(const AnsiString& AFileName) {
  // A missing file is normal before the first save and is passed over without a message.
  if (AFileName.empty() || !FileExists(AFileName)) return;
  std::unique_ptr<TFileStream> F;
  try {
    F = std::make_unique<TFileStream>(AFileName, fmOpenRead | fmShareDenyWrite);
  } catch (const Exception& E) {
    // The file exists but cannot be opened, so it is marked as unread and CanAutoSave will not
    // write over it.
    FUnreadFile = AFileName;
    ReportError(E.Message());
    return;
  }
  // Marked before reading, so that the mark also stays if an exception leaves LoadFromStream. Only
  // a successful load removes it.
  FUnreadFile = AFileName;
  LoadFromStream(F.get());
  if (FUnreadFile == AFileName && !FLastLoadFailed) FUnreadFile.clear();
}

// Expects the stream to stand behind the version number. Returns the index of the current style as
// stored, which the caller has to check against the number of styles.
Integer TdxPrintStyleManager::ReadFile(TStream* AStream) {
  Integer Current = -1;
  AStream->ReadBuffer(&Current, 4);
  const AnsiString OwnName = GetName();
  TReader R(AStream);
  try {
    R.ReadRootComponent(this);
  } catch (...) {
    if (GetName() != OwnName) SetName(OwnName);
    throw;
  }
  // The root takes the file's name while it is read; it keeps its own.
  if (GetName() != OwnName) SetName(OwnName);
  return Current;
}

namespace {
// What a failed load puts back: the manager's own settings as they were.
struct TManagerSettings {
  TStringList Entries;
  bool AutoSave = false, PrefixAssigned = false, TitleAssigned = false;
  AnsiString Prefix, Title, StorageName;
  Integer HelpContext = 0, Version = 0;
};
}  // namespace

void TdxPrintStyleManager::LoadFromStream(TStream* AStream) {
  // Taken as failed from the start, so each early return counts as a failure for LoadFromFile; the
  // flag is cleared as the last step of a complete load.
  FLastLoadFailed = true;
  Integer Version = 0;
  if (!AStream || AStream->Read(&Version, 4) != 4) {
    ReportError("The print styles file is empty or cut short; the print styles are left as they were.");
    return;
  }
  // The version has to match exactly; there is no conversion from older or newer files.
  if (Version != FVersion) {
    ReportError("The print styles file was saved with version " + std::to_string(Version) + ", not version " +
                std::to_string(FVersion) + " that this program reads; it is not loaded.");
    return;
  }
  BeginUpdate();
  const bool WasInternal = FInternalStreaming;
  FInternalStreaming = true;
  FCollisions.clear();
  FReadStyles = 0;
  // Nothing that exists is touched until the whole file has been read, so
  // a bad file gives back the same style objects with the same settings.
  const std::vector<TBasedxPrintStyle*> Old = FStyles;
  TBasedxPrintStyle* OldCurrent = FCurrentStyle;
  // Lists what the manager owns before the read, which is how the code below tells the file's
  // objects from those that were there before.
  std::vector<TComponent*> OwnedBefore;
  for (Integer I = 0; I < ComponentCount(); ++I) OwnedBefore.push_back(Components(I));
  TManagerSettings Saved;
  const TNotifyEvent SavedOnChange = OnChangeCurrentStyle, SavedOnList = OnStyleListChanged;
  Saved.Entries.Assign(FAutoHFTextEntries.get());
  Saved.AutoSave = FAutoSave;
  Saved.PrefixAssigned = FIsCloneStyleCaptionPrefixAssigned;
  Saved.TitleAssigned = FIsTitleAssigned;
  Saved.Prefix = FCloneStyleCaptionPrefix;
  Saved.Title = FTitle;
  Saved.StorageName = FStorageName;
  Saved.HelpContext = FHelpContext;
  Saved.Version = FVersion;
  AnsiString Failure;
  try {
    const Integer Current = ReadFile(AStream);
    // Whatever else the file made below the manager is no style of it.
    for (Integer I = 0; I < ComponentCount(); ++I) {
      TComponent* C = Components(I);
      if (std::find(OwnedBefore.begin(), OwnedBefore.end(), C) == OwnedBefore.end() &&
          !dynamic_cast<TBasedxPrintStyle*>(C))
        throw EReadError(C->ClassName() + " is not a print style");
    }
    // Counts the file's styles: new ones are in the list beside the old, colliding ones were put
    // aside. With three old styles and a file of four, two of them known by name, the list holds
    // 5, and 5 - 3 + 2 = 4.
    const Integer Total = Count() - Integer(Old.size()) + Integer(FCollisions.size());
    // -1 is valid and stands for no current style.
    if (Current < -1 || Current >= Total)
      throw EReadError("The current style " + std::to_string(Current) + " is not one of the file's " +
                       std::to_string(Total) + " styles");
    // Reading the root may have set FVersion from the file's own Version property, so it is
    // compared with the value saved before.
    if (FVersion != Saved.Version) throw EReadError("The version inside the file differs from its header");
    // Old styles take the settings of the file's style of the same name;
    // those the file does not hold go.
    for (auto It = Old.rbegin(); It != Old.rend(); ++It) {
      TBasedxPrintStyle* S = *It;
      auto C = std::find_if(FCollisions.begin(), FCollisions.end(),
                            [&](const auto& P) { return SameText(P.first, S->GetName()); });
      if (C != FCollisions.end()) {
        // The existing object stays and just takes the settings, so pointers that the program
        // holds to it remain valid.
        S->Assign(C->second);
        TBasedxPrintStyle* Dup = C->second;
        // The entry leaves the list before its style is deleted, so that FCollisions holds no
        // pointer to a freed object.
        FCollisions.erase(C);
        delete Dup;
      } else {
        delete S;
      }
    }
    // A name the file gives twice: its first style counts.
    for (auto& C : FCollisions) delete C.second;
    FCollisions.clear();
    if (Current >= 0) SetCurrentStyleIndex(Current);
    FLastLoadFailed = false;
  } catch (const Exception& E) {
    Failure = E.Message();
  } catch (const std::exception& E) {
    Failure = E.what();
  }
  if (FLastLoadFailed) {
    // Everything the read made goes (the reader has already freed what it
    // made when it failed itself).
    FCollisions.clear();
    // Goes backwards because deleting a component shortens the list. Styles that were put aside
    // are found here too, so dropping their entries above loses nothing.
    for (Integer I = ComponentCount() - 1; I >= 0; --I) {
      TComponent* C = Components(I);
      if (std::find(OwnedBefore.begin(), OwnedBefore.end(), C) == OwnedBefore.end()) delete C;
    }
    FAutoHFTextEntries->Assign(&Saved.Entries);
    FAutoSave = Saved.AutoSave;
    FIsCloneStyleCaptionPrefixAssigned = Saved.PrefixAssigned;
    FIsTitleAssigned = Saved.TitleAssigned;
    FCloneStyleCaptionPrefix = Saved.Prefix;
    FTitle = Saved.Title;
    FStorageName = Saved.StorageName;
    FHelpContext = Saved.HelpContext;
    FVersion = Saved.Version;
    OnChangeCurrentStyle = SavedOnChange;
    OnStyleListChanged = SavedOnList;
    // Removing the file's styles may have moved the selection, so the former current style is put
    // back if it is still in the list.
    if (OldCurrent && IndexOfStyle(OldCurrent) >= 0) FCurrentStyle = OldCurrent;
  } else if (Owner()) {
    // The file's new styles belong with the others, to the manager's owner.
    for (TBasedxPrintStyle* S : std::vector<TBasedxPrintStyle*>(FStyles)) {
      // Styles that were there before have another owner as a rule and stay as they are; those the
      // reader made belong to the manager.
      if (S->Owner() != this) continue;
      // An owner cannot hold two components of one name, so a new style whose name is taken there
      // goes over nameless.
      if (!S->GetName().empty() && Owner()->FindComponent(S->GetName())) S->SetName("");
      Owner()->InsertComponent(S);
    }
  }
  FInternalStreaming = WasInternal;
  EndUpdate();
  // Reported last, after the settings are back and the update is closed, so that code run by the
  // error display finds the manager in its usual state.
  if (FLastLoadFailed)
    ReportError("The print styles file could not be read (" + Failure + "); the print styles are left as they were.");
}

void TdxPrintStyleManager::Loaded() {
  inherited::Loaded();
  if (!ComponentState().Contains(csDesigning)) {
    // At run time the entries kept in the registry replace those from the form; the designer shows
    // the form's own.
    if (const AnsiString Path = GetAutoHFTextEntriesRegistryPath(); !Path.empty())
      LoadStringsFromRegistry(Path, FAutoHFTextEntries.get());
  }
  // A load that is under way can itself end in Loaded; the streaming flag stops that from starting
  // another load of the storage file.
  if (!FInternalStreaming && !ComponentState().Contains(csDesigning) && FAutoSave) LoadFromFile(FStorageName);
}

// Resets the settings of the styles and the manager but keeps the styles themselves, their order
// and the current one. Title and prefix return to their defaults by their flags.
void TdxPrintStyleManager::RestoreDefaults() {
  FAutoHFTextEntries->Assign(GetDefaultAutoTextEntries());
  for (TBasedxPrintStyle* S : FStyles) S->RestoreDefaults();
  FAutoSave = false;
  FIsCloneStyleCaptionPrefixAssigned = false;
  FIsTitleAssigned = false;
}

// --- properties ---

void TdxPrintStyleManager::CreateAutoHFTextEntries() {
  FAutoHFTextEntries = std::make_unique<TStringList>();
  FAutoHFTextEntries->Assign(GetDefaultAutoTextEntries());
  // Connected after the first fill, so creating a manager publishes no change event.
  FAutoHFTextEntries->OnChange = TNotifyEvent(this, &TdxPrintStyleManager::AutoHFTextEntriesChanged);
}

void TdxPrintStyleManager::SetAutoHFTextEntries(TStrings* Value) {
  if (Value && Value != FAutoHFTextEntries.get()) FAutoHFTextEntries->Assign(Value);
}

bool TdxPrintStyleManager::IsAutoHFTextEntriesStored() const {
  return !FAutoHFTextEntries->Equals(GetDefaultAutoTextEntries());
}

// Published for each change of the list, also while an update is open.
void TdxPrintStyleManager::AutoHFTextEntriesChanged(TObject*) {
  TdxEvent* E = dxMakeEvent<TdxHFTextEntriesChangedEvent>(this);
  PublishPSEvent(E);
}

AnsiString TdxPrintStyleManager::GetDefaultCloneStyleCaptionPrefix() const {
  return dxPSLoadStr(sdxCloneStyleCaptionPrefix);
}
AnsiString TdxPrintStyleManager::GetDefaultTitle() const { return dxPSLoadStr(sdxDefinePrintStylesTitle); }

AnsiString TdxPrintStyleManager::GetCloneStyleCaptionPrefix() const {
  return FIsCloneStyleCaptionPrefixAssigned ? FCloneStyleCaptionPrefix : GetDefaultCloneStyleCaptionPrefix();
}

void TdxPrintStyleManager::SetCloneStyleCaptionPrefix(const AnsiString& Value) {
  if (Value == GetCloneStyleCaptionPrefix()) return;
  FCloneStyleCaptionPrefix = Value;
  FIsCloneStyleCaptionPrefixAssigned = true;
}

bool TdxPrintStyleManager::IsCloneStyleCaptionPrefixStored() const {
  return FIsCloneStyleCaptionPrefixAssigned && FCloneStyleCaptionPrefix != GetDefaultCloneStyleCaptionPrefix();
}

AnsiString TdxPrintStyleManager::GetTitle() const { return FIsTitleAssigned ? FTitle : GetDefaultTitle(); }

void TdxPrintStyleManager::SetTitle(const AnsiString& Value) {
  if (Value == GetTitle()) return;
  FTitle = Value;
  FIsTitleAssigned = true;
}

bool TdxPrintStyleManager::IsTitleStored() const { return FIsTitleAssigned && FTitle != GetDefaultTitle(); }

void TdxPrintStyleManager::SetImages(TImageList* Value) {
  if (FImages == Value) return;
  // The free notification is moved from the old list to the new one. It lets Notification clear
  // the pointer when the image list is destroyed first; the page setup dialog below is handled in
  // the same way.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TdxPrintStyleManager::SetPageSetupDialog(TComponent* Value) {
  if (FPageSetupDialog == Value) return;
  if (FPageSetupDialog) FPageSetupDialog->RemoveFreeNotification(this);
  FPageSetupDialog = Value;
  if (FPageSetupDialog) FPageSetupDialog->FreeNotification(this);
}

void TdxPrintStyleManager::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FPageSetupDialog) FPageSetupDialog = nullptr;
}

// Empty when the print engine has no registry path, which turns loading and saving of the entries
// off. The manager's name is the last part of the key, so renaming the manager makes it use other
// entries.
AnsiString TdxPrintStyleManager::GetAutoHFTextEntriesRegistryPath() const {
  const AnsiString Root = PSEngine()->GetRegistryPath();
  return Root.empty() ? AnsiString() : Root + "\\AutoHFTextEntries\\" + GetName();
}

// --- dialogs and menus ---

bool TdxPrintStyleManager::ShowDefinePrintStylesDialog(bool& APreviewBtnClicked, bool& APrintBtnClicked) {
  APreviewBtnClicked = APrintBtnClicked = false;
  if (!GDefineStylesDialogProc) return false;
  const bool Result = GDefineStylesDialogProc(this, GetTitle(), APreviewBtnClicked, APrintBtnClicked);
  // Posted and not called directly, so the notices arrive after this method has returned. They are
  // sent whatever the result is, since styles may have been edited before the dialog was
  // cancelled.
  if (FWindow) PostMessageA(FWindow, WM_DX_STYLES_CHANGED, 0, 0);
  return Result;
}

void TdxPrintStyleManager::BuildAutoHFTextEntriesMenu(TComponent* ARootItem, TObject* AEditItem,
                                                      bool AIncludeEditItem) {
  try {
    auto Builder = PSAutoHFTextMenuBuilderFactory()->CreateBuilder();
    Builder->BuildAutoHFTextMenu(ARootItem, AEditItem, AIncludeEditItem, FAutoHFTextEntries.get(),
                                 TNotifyEvent(this, &TdxPrintStyleManager::AutoHFTextEntryClick),
                                 TNotifyEvent(this, &TdxPrintStyleManager::AutoHFTextEditClick));
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

void TdxPrintStyleManager::AutoHFTextEntryClick(TObject* Sender) {
  try {
    // A new builder is made just to turn the clicked item back into an entry index, so its
    // numbering has to agree with that of the builder that made the menu.
    auto Builder = PSAutoHFTextMenuBuilderFactory()->CreateBuilder();
    const Integer Index = Builder->ExtractEntryIndex(Sender);
    // The entries may have changed since the menu was built, so an old item can carry an index
    // that no longer exists.
    if (Index < 0 || Index >= FAutoHFTextEntries->GetCount()) return;
    TdxEvent* E = dxMakeEvent<TdxHFTextEntryChooseEvent>(this, FAutoHFTextEntries->GetStrings(Index));
    PublishPSEvent(E);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

// The dialog gets the manager's own list, not a copy, so changes made there reach
// AutoHFTextEntriesChanged at once.
void TdxPrintStyleManager::AutoHFTextEditClick(TObject*) { ShowAutoHFTextEntriesDlg(FAutoHFTextEntries.get()); }

void TdxPrintStyleManager::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SETTINGCHANGE) {
    // The shared default page is reset first, so that the styles' pages take their units from the
    // new system settings and not from the old ones.
    ResetDefaultPrinterPage();
    for (TBasedxPrintStyle* S : FStyles) S->GetPrinterPage()->UpdateDefaultMeasurementUnits();
  } else if (Message.Msg == WM_DX_STYLES_CHANGED) {
    DoStyleListChanged();
    DoCurrentStyleChanged();
  }
  // Handled messages are passed on to the default procedure as well, which supplies the result.
  Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
}
