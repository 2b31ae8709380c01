/*
 * Supplies ready-made header and footer texts and turns them into menu items. The default entries
 * are composed from the templates of the functions held by HFFunctionLibrary, so that library has
 * to be filled before the cached list is first asked for. A menu is made by a builder that the
 * factory creates from the last registered class, and the tag on an entry's item leads from a
 * click back to the entry. dxPSAutoTextFinalize takes back the registration and frees the cached
 * objects.
 */
#include "printing/styles/dxPSAutoText.h"

#include "platform/rtl/AnsiStrings.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/styles/dxPSHFFunctions.h"

namespace {
std::unique_ptr<TStringList> GDefaultEntries;
std::unique_ptr<TBitmap> GArrowGlyph;

// Empty without a library or without the function. The lookup wants the exact class, so a function
// of a derived class does not count.
AnsiString TemplateOf(TClass AClass) {
  TdxHFCustomFunction* F = HFFunctionLibrary ? HFFunctionLibrary->FunctionByClass(AClass) : nullptr;
  return F ? F->GetTemplateString() : AnsiString();
}

bool HasFunction(TClass AClass) { return HFFunctionLibrary && HFFunctionLibrary->FunctionByClass(AClass); }
}  // namespace

// "a, b" gives "a", "b" and an empty right part; ", -x- ," gives only the centre "-x-". After a
// trailing comma Pos equals the size, where substr is still valid and yields an empty part.
void SplitAutoTextEntry(const AnsiString& AEntry, AnsiString& ALeft, AnsiString& ACentre, AnsiString& ARight) {
  ALeft.clear();
  ACentre.clear();
  ARight.clear();
  AnsiString* Parts[] = {&ALeft, &ACentre, &ARight};
  size_t Pos = 0;
  for (AnsiString* Part : Parts) {
    if (Pos > AEntry.size()) break;
    const size_t Comma = AEntry.find(',', Pos);
    *Part = Trim(AEntry.substr(Pos, Comma == AnsiString::npos ? AnsiString::npos : Comma - Pos));
    if (Comma == AnsiString::npos) break;
    Pos = Comma + 1;
  }
}

void FillDefaultAutoTextEntries(TStrings* AList) {
  if (!AList) return;
  const AnsiString Page = RemoveAccelChars(dxPSLoadStr(sdxPage));
  const bool HasPageNumber = HasFunction(TdxHFPageNumberFunction::StaticClass());
  const bool HasDate = HasFunction(TdxHFDateFunction::StaticClass());
  const AnsiString PageNumber = TemplateOf(TdxHFPageNumberFunction::StaticClass());
  const AnsiString UserName = TemplateOf(TdxHFUserNameFunction::StaticClass());
  const AnsiString DateTime = TemplateOf(TdxHFDateTimeFunction::StaticClass());
  // Shared ending of two entries: its leading commas put the page number into the centre part and
  // the date into the right one, behind whatever text comes first.
  AnsiString Tail;
  if (HasPageNumber) Tail += ", " + Page + " " + PageNumber;
  if (HasDate) Tail += ", " + TemplateOf(TdxHFDateFunction::StaticClass());
  AList->BeginUpdate();
  if (HasPageNumber) AList->Add(", -" + PageNumber + "- ,");
  AList->Add(UserName + Tail);
  AList->Add(dxPSLoadStr(sdxConfidential) + Tail);
  // The label and the template are joined directly, so a gap between them has to come from the
  // resource text.
  if (HasFunction(TdxHFUserNameFunction::StaticClass())) AList->Add(dxPSLoadStr(sdxCreatedBy) + UserName);
  const bool HasDateTime = HasFunction(TdxHFDateTimeFunction::StaticClass());
  if (HasDateTime) AList->Add(dxPSLoadStr(sdxCreatedOn) + DateTime);
  if (HasFunction(TdxHFUserNameFunction::StaticClass())) AList->Add(dxPSLoadStr(sdxPrintedBy) + UserName);
  if (HasDateTime) AList->Add(dxPSLoadStr(sdxPrintedOn) + DateTime);
  if (HasDateTime) AList->Add(dxPSLoadStr(sdxLastPrinted) + DateTime);
  if (HasFunction(TdxHFPageOfPagesFunction::StaticClass()))
    AList->Add(Page + " " + TemplateOf(TdxHFPageOfPagesFunction::StaticClass()));
  AList->EndUpdate();
}

// Filled once: functions added to the library later do not show up until dxPSAutoTextFinalize has
// dropped the list. The caller gets a borrowed pointer.
TStrings* GetDefaultAutoTextEntries() {
  if (!GDefaultEntries) {
    GDefaultEntries = std::make_unique<TStringList>();
    FillDefaultAutoTextEntries(GDefaultEntries.get());
  }
  return GDefaultEntries.get();
}

TBitmap* AutoTextArrowGlyph() {
  if (!GArrowGlyph) GArrowGlyph.reset(CreateGlyphBitmapByIndex(1, 12, 16, 12));
  return GArrowGlyph.get();
}

void dxPSAutoTextInitialize() {
  PSAutoHFTextMenuBuilderFactory()->RegisterBuilder(TdxStandardPSAutoHFTextMenuBuilder::StaticClass());
}

// Pointers handed out earlier by GetDefaultAutoTextEntries and AutoTextArrowGlyph are dead after
// this.
void dxPSAutoTextFinalize() {
  if (auto* F = TdxPSAutoHFTextMenuBuilderFactory::AccessInstance(dxPSAccessRead))
    F->UnregisterBuilder(TdxStandardPSAutoHFTextMenuBuilder::StaticClass());
  GDefaultEntries.reset();
  GArrowGlyph.reset();
}

// --- builders ---

void TdxStandardPSAutoHFTextMenuBuilder::BuildAutoHFTextMenu(TComponent* ARootItem, TObject*, bool AIncludeEditItem,
                                                             TStrings* AEntries, TNotifyEvent AOnEntryClick,
                                                             TNotifyEvent AOnEditClick) {
  auto* Root = dynamic_cast<TMenuItem*>(ARootItem);
  if (!Root) return;
  // Runs from the end because a deleted item leaves its parent, which would shift the indexes
  // still to come.
  for (Integer I = Root->Count() - 1; I >= 0; --I) delete Root->Items(I);
  const Integer Count = AEntries ? AEntries->GetCount() : 0;
  for (Integer I = 0; I < Count; ++I) {
    auto* Item = new TMenuItem(Root);
    Item->SetCaption(AEntries->GetStrings(I));
    Item->SetTag(I);
    Item->OnClick = AOnEntryClick;
    Root->Add(Item);
  }
  if (AIncludeEditItem) {
    // The separator is needed only when there are entries above it.
    if (Count > 0) {
      auto* Line = new TMenuItem(Root);
      Line->SetCaption("-");
      Root->Add(Line);
    }
    auto* Edit = new TMenuItem(Root);
    Edit->SetCaption(dxPSLoadStr(sdxAutoTextEditItem));
    Edit->OnClick = AOnEditClick;
    Root->Add(Edit);
  }
}

// A sender that is no component gives 0, which is also the index of the first entry.
Integer TdxStandardPSAutoHFTextMenuBuilder::ExtractEntryIndex(TObject* ASender) {
  auto* C = dynamic_cast<TComponent*>(ASender);
  return C ? C->GetTag() : 0;
}

void TdxPSAutoHFTextMenuBuilderFactory::InitializeInstance() {
  inherited::InitializeInstance();
  FBuilders = std::make_unique<TdxClassList>();
}

void TdxPSAutoHFTextMenuBuilderFactory::FinalizeInstance() {
  FBuilders.reset();
  inherited::FinalizeInstance();
}

// A null class or one not derived from the abstract builder is ignored. FBuilders exists only
// between InitializeInstance and FinalizeInstance, so registering is valid only in that span.
void TdxPSAutoHFTextMenuBuilderFactory::RegisterBuilder(TClass ABuilderClass) {
  if (ABuilderClass && ABuilderClass->InheritsFrom(TAbstractdxPSAutoHFTextMenuBuilder::StaticClass()))
    FBuilders->AddClass(ABuilderClass, true);
}

void TdxPSAutoHFTextMenuBuilderFactory::UnregisterBuilder(TClass ABuilderClass) { FBuilders->RemoveClass(ABuilderClass); }

TClass TdxPSAutoHFTextMenuBuilderFactory::GetActualBuilderClass() const {
  TClass C = FBuilders ? FBuilders->LastClass() : nullptr;
  return C ? C : TdxStandardPSAutoHFTextMenuBuilder::StaticClass();
}

std::unique_ptr<TAbstractdxPSAutoHFTextMenuBuilder> TdxPSAutoHFTextMenuBuilderFactory::CreateBuilder() const {
  TObject* O = GetActualBuilderClass()->Create();
  auto* B = dynamic_cast<TAbstractdxPSAutoHFTextMenuBuilder*>(O);
  // Covers both a null object and one of another type; the caller gets a builder either way and
  // owns it.
  if (!B) {
    delete O;
    B = new TdxStandardPSAutoHFTextMenuBuilder();
  }
  return std::unique_ptr<TAbstractdxPSAutoHFTextMenuBuilder>(B);
}

TdxPSAutoHFTextMenuBuilderFactory* PSAutoHFTextMenuBuilderFactory() {
  return TdxPSAutoHFTextMenuBuilderFactory::Instance();
}
