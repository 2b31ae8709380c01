/*
 * Holds the page settings of a print job: the table of known papers, header and footer objects,
 * and the page with its units, size, margins and scaling. Lengths are thousandths of an inch or of
 * a millimetre, as FLastRealUnits says, and convert to tenths of a millimetre for the paper table
 * and the printer. Edits arrive through wrapper objects whose Changing events bound a proposed
 * value and whose Changed events then adjust the dependent lengths. Corrections go through Put
 * inside BeginUpdate and EndUpdate. A shared default page supplies a new page's starting values.
 * Streaming reads raw values first and settles units and bounds at the end, in Loaded.
 */
#include "printing/device/dxPrnPg.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/PaperKinds.h"
#include "printing/core/dxPSUtl.h"

namespace {

TdxPapers* GPaperTable = nullptr;
TdxPrinterPage* GDefaultPage = nullptr;

// The least width and height a page may have, and the space its margins must leave free. On a page
// in inches GetMinPrintableExtent turns it into 2000, two inches.
constexpr Integer MinExtentMM = 50000;   // thousandths of a millimetre
// Doubles as the kind given to a size the table does not know and as the lowest kind
// ApplyToPrintDevice treats as custom.
constexpr Integer CustomKind = 256;

// V / D rounded to the nearest, halves to even.
Integer RoundHalfEven(Integer V, Integer D) {
  // C++ division truncates toward zero, so the remainder carries the sign of V and is compared by
  // magnitude. 250 / 100 gives Q 2 with an exact half and stays 2; 350 / 100 gives an odd 3 and
  // becomes 4. D must be positive.
  const long long Q = V / D, R = V % D;
  const long long Twice = 2 * (R < 0 ? -R : R);
  long long Result = Q;
  // The step takes its sign from V, not Q, because Q is already 0 for a value such as -60 / 100,
  // which must become -1.
  if (Twice > D || (Twice == D && (Q % 2) != 0)) Result += V < 0 ? -1 : 1;
  return Integer(Result);
}

AnsiString InchText(Integer TenthsMM) {
  // The nearest eighth of an inch, as a whole number and a reduced fraction.
  const Integer Eighths = (TenthsMM * 8 + 127) / 254;
  // 2159 tenths of a millimetre give 68 eighths: 8 whole and 4/8, which the loop halves to 1/2, so
  // the text is "8 1/2". A remainder of 0 leaves the fraction out.
  Integer Whole = Eighths / 8, Num = Eighths % 8, Den = 8;
  while (Num && Num % 2 == 0) {
    Num /= 2;
    Den /= 2;
  }
  AnsiString S = std::to_string(Whole);
  if (Num) S += " " + std::to_string(Num) + "/" + std::to_string(Den);
  return S;
}

// The kind's display name: its dimensions in millimetres when they are
// whole millimetres, else in inches.
AnsiString LongNameOf(const TPaperKind& K) {
  const AnsiString Short = K.Name;
  // These kinds get a fixed text made of dimensions alone, without the kind's short name in front.
  switch (K.Number) {
    case 16: return "10x14 in";
    case 17: return "11x17 in";
    case 44: return "9 x 11 in";
    case 45: return "10 x 11 in";
    case 46: return "15 x 11 in";
    default: break;
  }
  // Both sides must be whole millimetres: 2100 by 2970 gives "210 x 297 mm", while one side of
  // 2159 sends both to inches.
  if (K.Width % 10 == 0 && K.Height % 10 == 0)
    return Short + " " + std::to_string(K.Width / 10) + " x " + std::to_string(K.Height / 10) + " mm";
  return Short + " " + InchText(K.Width) + " x " + InchText(K.Height) + " in";
}

Integer PointCoord(const TdxPointWrapper& W, int Index) { return Index == 0 ? W.GetX() : W.GetY(); }

}  // namespace

// An empty range leaves V as it is, where std::clamp would be undefined. Callers subtract margins
// from the available space, so Hi can drop below Lo: dxBound(500, 600, 400) returns 500. A result
// is therefore within the bounds only when Lo <= Hi.
Integer dxBound(Integer V, Integer Lo, Integer Hi) {
  if (Hi < Lo) return V;
  return V < Lo ? Lo : V > Hi ? Hi : V;
}

TdxMeasurementUnits GetLocaleMeasurementUnits() {
  // Windows answers "0" for metric and "1" for the U.S. system. The buffer starts zeroed, so one
  // left empty counts as inches.
  char Value[4] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, Value, sizeof(Value));
  return Value[0] == '0' && Value[1] == 0 ? muMillimeters : muInches;
}

// --- the paper table ----------------------------------------------------------------

void TdxPaper::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxPaper*>(Source)) {
    DMPaper = S->DMPaper;
    Name = S->Name;
    ShortName = S->ShortName;
    Size = S->Size;
    return;
  }
  // A source of another class, or null, is left to the base class.
  TPersistent::Assign(Source);
}

TdxPapers::TdxPapers() { Refresh(); }

TdxPapers::~TdxPapers() { Clear(); }

void TdxPapers::Assign(TPersistent* Source) {
  // A null source empties the table. Otherwise the entries are copied one by one, since a table
  // owns its papers and shares none with the source.
  if (!Source || dynamic_cast<TdxPapers*>(Source)) {
    Clear();
    if (auto* S = static_cast<TdxPapers*>(Source))
      for (const auto& P : S->FItems) {
        auto Copy = std::make_unique<TdxPaper>();
        Copy->Assign(P.get());
        Add(std::move(Copy));
      }
    return;
  }
  TPersistent::Assign(Source);
}

void TdxPapers::LoadPapers() {
  // The kinds from 69 on came with Windows 2000.
  const bool Newer = IsWin2KOrLater;
  for (const TPaperKind& K : PaperKinds()) {
    // Stopping here, rather than skipping, relies on PaperKinds() being in ascending order of
    // number.
    if (K.Number >= 69 && !Newer) break;
    Add(std::make_unique<TdxPaper>(K.Number, LongNameOf(K), K.Name, TPoint{K.Width, K.Height}));
  }
  // The zero size marks "no size of its own": ApplyPaperSize ignores it, so choosing the custom
  // kind keeps the page's current size.
  Add(std::make_unique<TdxPaper>(CustomKind, "Custom", "Custom", TPoint{0, 0}));
}

Integer TdxPapers::IndexOfDMPaper(Integer ADMPaper) const {
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->DMPaper == ADMPaper) return Integer(I);
  return -1;
}

Integer TdxPapers::IndexOfSize(Integer AWidth, Integer AHeight) const {
  // Sides may differ by one tenth of a millimetre, which absorbs rounding from unit conversion.
  // Width and height are not swapped, and among kinds of equal size the earliest in the table
  // wins.
  for (std::size_t I = 0; I < FItems.size(); ++I) {
    const TPoint S = FItems[I]->Size;
    if (std::abs(S.X - AWidth) < 2 && std::abs(S.Y - AHeight) < 2) return Integer(I);
  }
  return -1;
}

void TdxPapers::Refresh() {
  Clear();
  LoadPapers();
}

void TdxPapers::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

// Pointers to its entries hold until the table is refreshed, assigned to or freed. A call after
// FreePaperTable builds a new one.
TdxPapers* PaperTable() {
  if (!GPaperTable) GPaperTable = new TdxPapers();
  return GPaperTable;
}

void FreePaperTable() {
  delete GPaperTable;
  GPaperTable = nullptr;
}

// --- page objects ------------------------------------------------------------------------

void TdxPageBackground::Changed(TdxBackgroundParams AChangeWhat) {
  inherited::Changed(AChangeWhat);
  // While the background is locked the page object hears nothing, and FPageObject is null once the
  // owner has detached itself.
  if (!IsLocked() && FPageObject) FPageObject->BackgroundChanged();
}

TdxPrinterPageObject::TdxPrinterPageObject() { CreateBackground(); }

TdxPrinterPageObject::~TdxPrinterPageObject() {
  // Members are destroyed after this body has run. Detaching first keeps a late change of the
  // background from calling into a page object that is already going away.
  if (FBackground) FBackground->SetPageObject(nullptr);
}

// Runs from the constructor, where C++ dispatches to this class's own versions, so overrides in
// derived classes take no part. The cast is unchecked: GetBackgroundClass must name
// TdxPageBackground or a descendant.
void TdxPrinterPageObject::CreateBackground() {
  FBackground.reset(static_cast<TdxPageBackground*>(GetBackgroundClass()->Create()));
  InitializeBackground();
}
TClass TdxPrinterPageObject::GetBackgroundClass() { return TdxPageBackground::StaticClass(); }
void TdxPrinterPageObject::InitializeBackground() { FBackground->SetPageObject(this); }

// Copies the contents into the background already owned, so the caller keeps its object and the
// link to this page object survives. Null is ignored.
void TdxPrinterPageObject::SetBackground(TdxPageBackground* Value) {
  if (Value) FBackground->Assign(Value);
}

void TdxPrinterPageObject::DoAssign(TdxBaseObject* Source) {
  inherited::DoAssign(Source);
  if (auto* S = dynamic_cast<TdxPrinterPageObject*>(Source)) FBackground->Assign(S->FBackground.get());
}

bool TdxPrinterPageObject::IsEqual(TdxBaseObject* Other) {
  auto* O = dynamic_cast<TdxPrinterPageObject*>(Other);
  return inherited::IsEqual(Other) && O && FBackground->IsEqual(O->FBackground.get());
}

TCustomdxPageObject::TCustomdxPageObject() {
  for (auto& T : FTitles) {
    T = std::make_unique<TStringList>();
    // The hook lets edits made directly on a title list be noticed, not just those made through
    // the setters.
    T->OnChange = TNotifyEvent(this, &TCustomdxPageObject::TitleChanged);
  }
}

TCustomdxPageObject::~TCustomdxPageObject() = default;

// Alignments are left out of the stream when centred, while the titles and the font decide through
// their own Stored functions. Default() describes what the writer may omit and sets nothing, so it
// has to agree with the initial field values.
void TCustomdxPageObject::Published(TPublished<TCustomdxPageObject>& P) {
  using T = TCustomdxPageObject;
  P.Property("CenterTextAlignY", &T::GetCenterTextAlignY, &T::SetCenterTextAlignY).Default(taCenterY);
  P.Property("CenterTitle", &T::GetCenterTitle, &T::SetCenterTitle).Stored(&T::IsCenterTitleStored);
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("LeftTextAlignY", &T::GetLeftTextAlignY, &T::SetLeftTextAlignY).Default(taCenterY);
  P.Property("LeftTitle", &T::GetLeftTitle, &T::SetLeftTitle).Stored(&T::IsLeftTitleStored);
  P.Property("RightTextAlignY", &T::GetRightTextAlignY, &T::SetRightTextAlignY).Default(taCenterY);
  P.Property("RightTitle", &T::GetRightTitle, &T::SetRightTitle).Stored(&T::IsRightTitleStored);
}

// Sets up both the live font and the reference font of IsFontStored, so a change here also changes
// which fonts count as stored.
void TCustomdxPageObject::InitializeDefaultFont(TFont* AFont) {
  AFont->SetColor(clBlack);
  AFont->SetName("Tahoma");
  AFont->SetSize(8);
  AFont->SetStyle({});
}

TFont* TCustomdxPageObject::GetFont() {
  if (!FFont) {
    FFont = std::make_unique<TFont>();
    InitializeDefaultFont(FFont.get());
    // Attached after the defaults are in place, so creating the font on first use does not report
    // a change.
    FFont->OnChange = TNotifyEvent(this, &TCustomdxPageObject::FontChanged);
  }
  return FFont.get();
}

void TCustomdxPageObject::SetFont(TFont* Value) { GetFont()->Assign(Value); }

namespace {
// Compares the five attributes that matter here; a difference in another font attribute neither
// makes pages unequal nor gets a font stored.
bool SameFont(TFont* A, TFont* B) {
  return A->GetName() == B->GetName() && A->GetSize() == B->GetSize() && A->GetStyle() == B->GetStyle() &&
         A->GetColor() == B->GetColor() && A->GetCharset() == B->GetCharset();
}
}  // namespace

// Stores the font only when it differs from the defaults. The reference font is built once and
// kept. The const_cast is needed because GetFont may create the live font on this first request.
bool TCustomdxPageObject::IsFontStored() const {
  auto* Self = const_cast<TCustomdxPageObject*>(this);
  if (!FDefaultFont) {
    FDefaultFont = std::make_unique<TFont>();
    Self->InitializeDefaultFont(FDefaultFont.get());
  }
  return !SameFont(Self->GetFont(), FDefaultFont.get());
}

bool TCustomdxPageObject::IsTitleStored(Integer APart) const {
  // Without a page to ask, the title is stored; otherwise the page decides for the given part.
  return !FPage || FPage->IsTitleStored(const_cast<TCustomdxPageObject*>(this), APart);
}

// Index must be 0 to 2; it is not checked. An equal value returns early and so raises no change.
void TCustomdxPageObject::SetTextAlignY(Integer Index, TdxTextAlignY Value) {
  if (FAlignY[Index] == Value) return;
  FAlignY[Index] = Value;
  Changed();
}

void TCustomdxPageObject::Changed() {
  if (FPage) FPage->PartChanged();
}

void TCustomdxPageObject::DoAssign(TdxBaseObject* Source) {
  TdxPrinterPageObject::DoAssign(Source);
  auto* S = dynamic_cast<TCustomdxPageObject*>(Source);
  if (!S) return;
  for (int I = 0; I < 3; ++I) {
    // Assign copies the strings into the existing list, which keeps this object's own OnChange
    // handler.
    FTitles[I]->Assign(S->FTitles[I].get());
    SetTextAlignY(I, S->FAlignY[I]);
  }
  GetFont()->Assign(S->GetFont());
}

bool TCustomdxPageObject::IsEqual(TdxBaseObject* Other) {
  auto* O = dynamic_cast<TCustomdxPageObject*>(Other);
  if (!TdxPrinterPageObject::IsEqual(Other) || !O) return false;
  for (int I = 0; I < 3; ++I)
    if (FAlignY[I] != O->FAlignY[I] || FTitles[I]->GetText() != O->FTitles[I]->GetText()) return false;
  return SameFont(GetFont(), O->GetFont());
}

bool TdxPageHeader::IsSupported() { return !FPage || FPage->SupportsHeader(); }
bool TdxPageFooter::IsSupported() { return !FPage || FPage->SupportsFooter(); }

// --- the page -------------------------------------------------------------------------------

TdxPrinterPage::TdxPrinterPage(TComponent* AOwner) : FOwner(AOwner) {
  // The order matters. Construct creates the parts that the copy writes into, and handlers come
  // last so that DoChanged, which tests FHandlersAttached, stays quiet while the default page is
  // copied in.
  Construct(false);
  AssignDefaultPage();
  AttachHandlers();
}

// Used for the default page itself. Copying the defaults here would call DefaultPrinterPage while
// GDefaultPage is still null and recurse without end. No handlers are attached either, so its
// values are set as given.
TdxPrinterPage::TdxPrinterPage(TNoOwner) { Construct(false); }

TdxPrinterPage::~TdxPrinterPage() = default;

void TdxPrinterPage::Construct(bool) {
  CreatePageHeader();
  CreatePageFooter();
  // With the units still at their default this resolves to the locale's. The bounds and
  // conversions read FLastRealUnits, so it has to be set before lengths are used.
  FLastRealUnits = GetRealMeasurementUnits();
  FDMPaper = GetDefaultPaperKind();
}

void TdxPrinterPage::AttachHandlers() {
  FMargins.OnChanging = TdxRectWrapperChangingEvent(this, &TdxPrinterPage::MarginsChanging);
  FMargins.OnChanged = TdxRectWrapperChangedEvent(this, &TdxPrinterPage::MarginsChanged);
  FMinMargins.OnChanging = TdxRectWrapperChangingEvent(this, &TdxPrinterPage::MinMarginsChanging);
  FMinMargins.OnChanged = TdxRectWrapperChangedEvent(this, &TdxPrinterPage::MinMarginsChanged);
  FHeaderFooter.OnChanging = TdxRectWrapperChangingEvent(this, &TdxPrinterPage::HeaderFooterChanging);
  FHeaderFooter.OnChanged = TdxRectWrapperChangedEvent(this, &TdxPrinterPage::HeaderFooterChanged);
  FPageSize.OnChanging = TdxPointWrapperChangingEvent(this, &TdxPrinterPage::PageSizeChanging);
  FPageSize.OnChanged = TdxPointWrapperChangedEvent(this, &TdxPrinterPage::PageSizeChanged);
  FHandlersAttached = true;
}

void TdxPrinterPage::CreatePageFooter() {
  FPageFooter.reset(static_cast<TdxPageFooter*>(GetPageFooterClass()->Create()));
  InitializePageFooter();
}
TClass TdxPrinterPage::GetPageFooterClass() { return TdxPageFooter::StaticClass(); }
void TdxPrinterPage::InitializePageFooter() { FPageFooter->SetPage(this); }
void TdxPrinterPage::CreatePageHeader() {
  FPageHeader.reset(static_cast<TdxPageHeader*>(GetPageHeaderClass()->Create()));
  InitializePageHeader();
}
TClass TdxPrinterPage::GetPageHeaderClass() { return TdxPageHeader::StaticClass(); }
void TdxPrinterPage::InitializePageHeader() { FPageHeader->SetPage(this); }

// True while LoadFromStream is reading or while the owning component is being loaded. Setters use
// it to skip side effects that would alter stored values.
bool TdxPrinterPage::IsLoading() const {
  return FReading > 0 || (FOwner && FOwner->ComponentState().Contains(csLoading));
}

// Writes one side with FSilent raised, marking it as the page's own write. A counter rather than a
// flag lets such writes nest. Callers bound the value themselves.
void TdxPrinterPage::Put(TdxRectWrapper& W, Integer Side, Integer Value) {
  ++FSilent;
  W.SetSide(Side, Value);
  --FSilent;
}

void TdxPrinterPage::Put(TdxPointWrapper& W, Integer Coord, Integer Value) {
  ++FSilent;
  Coord == 0 ? W.SetX(Value) : W.SetY(Value);
  --FSilent;
}

void TdxPrinterPage::PartChanged() {
  if (!IsLocked() && OnChange.Assigned()) OnChange(this);
}

void TdxPrinterPage::PageParamsChanged(Byte AKinds) {
  // The low six bits are the kinds worth reporting; a value with none of them raises nothing.
  // MarginsChanged passes its side bits 1, 2, 4 and 8 straight through as kinds.
  if (!IsLocked() && (AKinds & 0x3F) && OnPageParamsChanged.Assigned()) OnPageParamsChanged(this, AKinds);
}

void TdxPrinterPage::DoChanged(bool Locking) {
  // At the end of an update the individual changes are no longer known, so listeners are told that
  // everything may have changed. A page without handlers, such as the default page, raises neither
  // event.
  if (!Locking && FHandlersAttached) {
    PageParamsChanged(ucAll);
    if (OnChange.Assigned()) OnChange(this);
  }
  TdxPrinterPageObject::DoChanged(Locking);
}

// --- units ----------------------------------------------------------------------------------------

TdxMeasurementUnits TdxPrinterPage::GetRealMeasurementUnits() const {
  return FMeasurementUnits == muDefault ? GetLocaleMeasurementUnits() : FMeasurementUnits;
}

// Takes thousandths of a millimetre and gives thousandths of an inch, rounded to a tenth of an
// inch. 12700 becomes 500; 6350 becomes 250, an exact half, which goes to the even 200.
Integer TdxPrinterPage::ToInches(Integer Value) { return RoundHalfEven(MulDiv(Value, 10, 254), 100) * 100; }

// Takes thousandths of an inch and gives thousandths of a millimetre, rounded to a hundredth of a
// millimetre: 8500 becomes 215900.
Integer TdxPrinterPage::ToMillimeters(Integer Value) { return RoundHalfEven(MulDiv(Value, 254, 10), 10) * 10; }

// Gives tenths of a millimetre, the unit of the paper table. An inch length goes through
// millimetres first: 8500 becomes 215900 and then 2159.
Integer TdxPrinterPage::ToLoMetric(Integer Value) const {
  if (FLastRealUnits == muInches) Value = ToMillimeters(Value);
  return MulDiv(Value, 1, 100);
}

Integer TdxPrinterPage::GetMinPrintableExtent() const {
  return FLastRealUnits == muInches ? ToInches(MinExtentMM) : MinExtentMM;
}

// Because of the rounding, a round trip need not return the old value: 210000 becomes 8300 and
// comes back as 210820. Convert just once per real change of units. Under the lock PageSizeChanged
// returns early, so the paper kind stays as it was although the size is rounded.
void TdxPrinterPage::ConvertLengths(TdxMeasurementUnits AFrom, TdxMeasurementUnits ATo) {
  if (AFrom == ATo) return;
  auto Convert = [ATo](Integer V) { return ATo == muInches ? ToInches(V) : ToMillimeters(V); };
  BeginUpdate();
  for (int I = 0; I < 2; ++I) Put(FPageSize, I, Convert(PointCoord(FPageSize, I)));
  for (int I = 0; I < 4; ++I) {
    Put(FMinMargins, I, Convert(FMinMargins.GetSide(I)));
    Put(FHeaderFooter, I, Convert(FHeaderFooter.GetSide(I)));
    Put(FMargins, I, Convert(FMargins.GetSide(I)));
  }
  EndUpdate();
}

void TdxPrinterPage::SetMeasurementUnits(TdxMeasurementUnits Value) {
  // Compares real units, not settings: going from millimetres to the default on a metric system
  // records the new setting but converts nothing.
  const TdxMeasurementUnits Old = FLastRealUnits;
  FMeasurementUnits = Value;
  const TdxMeasurementUnits New = GetRealMeasurementUnits();
  if (New == Old) return;
  FLastRealUnits = New;
  // A stored page's lengths are in its own units, whichever of them the
  // stream brings before this value: nothing read so far is converted.
  if (!IsLoading()) ConvertLengths(Old, New);
}

// A page set to the default units follows the locale of the machine it is used on. FLastRealUnits
// says what its lengths are in now, so a page saved as 8500 by 11000 in inches becomes 215900 by
// 279400 on a metric system.
void TdxPrinterPage::UpdateDefaultMeasurementUnits() {
  if (FMeasurementUnits != muDefault) return;
  const TdxMeasurementUnits Locale = GetLocaleMeasurementUnits();
  if (Locale == FLastRealUnits) return;
  const TdxMeasurementUnits Old = FLastRealUnits;
  FLastRealUnits = Locale;
  ConvertLengths(Old, Locale);
}

// --- the bounds -------------------------------------------------------------------------------------

TPoint TdxPrinterPage::GetRealPageSize() const {
  // The stored size is that of the upright paper; orientation is applied on reading. 8500 by 11000
  // in landscape reads as 11000 by 8500, and SetRealPageSize swaps back.
  const TPoint S = GetPageSize();
  return FOrientation == poLandscape ? TPoint{S.Y, S.X} : S;
}

void TdxPrinterPage::SetRealPageSize(const TPoint& Value) {
  SetPageSize(FOrientation == poLandscape ? TPoint{Value.Y, Value.X} : Value);
}

// The most that the left and right margins may take together. A page 8500 thousandths of an inch
// wide leaves 6500.
Integer TdxPrinterPage::AvailableWidth() const { return GetRealPageSize().X - GetMinPrintableExtent(); }
Integer TdxPrinterPage::AvailableHeight() const { return GetRealPageSize().Y - GetMinPrintableExtent(); }

// Restores the nesting of minimum margin, header or footer distance, and margin. Header and footer
// come first because the top and bottom margins are bounded by them. Where two opposite sides do
// not fit, the second one gives way: with 6500 available and no minimum margins, left 4000 and
// right 3000 become 4000 and 2500.
void TdxPrinterPage::ValidateAll() {
  const Integer Wa = AvailableWidth(), Ha = AvailableHeight();
  auto& M = FMargins;
  auto& MM = FMinMargins;
  auto& HF = FHeaderFooter;
  Put(HF, 1, dxBound(HF.GetSide(1), MM.GetSide(1), Ha - MM.GetSide(3)));
  Put(HF, 3, dxBound(HF.GetSide(3), MM.GetSide(3), Ha - HF.GetSide(1)));
  Put(M, 0, dxBound(M.GetSide(0), MM.GetSide(0), Wa - MM.GetSide(2)));
  Put(M, 2, dxBound(M.GetSide(2), MM.GetSide(2), Wa - M.GetSide(0)));
  Put(M, 1, dxBound(M.GetSide(1), HF.GetSide(1), Ha - HF.GetSide(3)));
  Put(M, 3, dxBound(M.GetSide(3), HF.GetSide(3), Ha - HF.GetSide(1)));
}

// V holds the proposed values and Parts has a bit for each coordinate being set. Raising them to
// the minimum keeps the available width and height from going negative. Unlike the margin bounds,
// this also applies during an update.
void TdxPrinterPage::PageSizeChanging(TObject*, TdxPointCoords Parts, Integer (&V)[2]) {
  if (!Handling()) return;
  const Integer Min = GetMinPrintableExtent();
  for (int I = 0; I < 2; ++I)
    if (Parts & (1 << I)) V[I] = std::max(V[I], Min);
}

void TdxPrinterPage::PageSizeChanged(TObject*, TdxPointCoords) {
  if (!Handling() || IsLocked()) return;
  BeginUpdate();
  const Integer Wa = AvailableWidth(), Ha = AvailableHeight();
  // Minimum margins are brought into the new size first, since ValidateAll uses them as lower
  // bounds for the rest.
  auto& MM = FMinMargins;
  Put(MM, 0, dxBound(MM.GetSide(0), 0, Wa));
  Put(MM, 2, Wa == 0 ? 0 : dxBound(MM.GetSide(2), 0, Wa - MM.GetSide(0)));
  Put(MM, 1, dxBound(MM.GetSide(1), 0, Ha));
  Put(MM, 3, Ha == 0 ? 0 : dxBound(MM.GetSide(3), 0, Ha - MM.GetSide(1)));
  ValidateAll();
  // A size the user typed decides the kind, so 8500 by 11000 thousandths of an inch is looked up
  // as 2159 by 2794. When the size comes from a chosen kind, the lookup is skipped, because
  // rounding could turn that kind into the custom one.
  if (!FApplyingPaper) {
    const TPoint Lo = GetPageSizeLoMetric();
    const Integer Index = PaperTable()->IndexOfSize(Lo.X, Lo.Y);
    FDMPaper = Index >= 0 ? PaperTable()->Items(Index)->DMPaper : CustomKind;
  }
  EndUpdate();
}

// Sides 0 to 3 are left, top, right and bottom, with bits 1, 2, 4 and 8. The side being set gives
// way to the opposite one: with 6500 available and a right margin of 500, the left stops at 6000.
// Top and bottom cannot go below the header and footer distances.
void TdxPrinterPage::MarginsChanging(TObject*, TdxRectSides Parts, Integer (&V)[4]) {
  if (!Handling() || IsLocked()) return;
  const Integer Wa = AvailableWidth(), Ha = AvailableHeight();
  if (Parts & 1) V[0] = dxBound(V[0], FMinMargins.GetSide(0), Wa - FMargins.GetSide(2));
  if (Parts & 2) V[1] = dxBound(V[1], GetHeader(), Ha - FMargins.GetSide(3));
  if (Parts & 4) V[2] = dxBound(V[2], FMinMargins.GetSide(2), Wa - FMargins.GetSide(0));
  if (Parts & 8) V[3] = dxBound(V[3], GetFooter(), Ha - FMargins.GetSide(1));
}

void TdxPrinterPage::MarginsChanged(TObject*, TdxRectSides Parts) {
  if (!Handling() || IsLocked()) return;
  PageParamsChanged(Byte(Parts));
}

void TdxPrinterPage::MinMarginsChanging(TObject*, TdxRectSides Parts, Integer (&V)[4]) {
  if (!Handling()) return;
  const Integer Wa = AvailableWidth(), Ha = AvailableHeight();
  const auto& MM = FMinMargins;
  if (Parts & 1) V[0] = dxBound(V[0], 0, Wa - MM.GetSide(2));
  if (Parts & 2) V[1] = dxBound(V[1], 0, Ha - MM.GetSide(3));
  if (Parts & 4) V[2] = dxBound(V[2], 0, Wa - MM.GetSide(0));
  if (Parts & 8) V[3] = dxBound(V[3], 0, Ha - MM.GetSide(1));
}

// The side that was raised takes its space first and the opposite one shrinks to what remains,
// hence the mirrored order in the paired branches. With 6500 available, both margins 500 and no
// minimum on the right, a left minimum of 6300 gives left 6300 and right 200.
void TdxPrinterPage::MinMarginsChanged(TObject*, TdxRectSides Parts) {
  if (!Handling() || IsLocked()) return;
  const Integer Wa = AvailableWidth(), Ha = AvailableHeight();
  auto& M = FMargins;
  auto& MM = FMinMargins;
  auto& HF = FHeaderFooter;
  BeginUpdate();
  if (Parts & 1) {
    Put(M, 0, dxBound(M.GetSide(0), MM.GetSide(0), Wa));
    Put(M, 2, dxBound(M.GetSide(2), MM.GetSide(2), Wa - M.GetSide(0)));
  }
  if (Parts & 4) {
    Put(M, 2, dxBound(M.GetSide(2), MM.GetSide(2), Wa));
    Put(M, 0, dxBound(M.GetSide(0), MM.GetSide(0), Wa - M.GetSide(2)));
  }
  // Top and bottom go through the header and footer: a larger minimum pushes the distance out,
  // which in turn pushes the margin.
  if (Parts & 2) {
    Put(HF, 1, dxBound(HF.GetSide(1), MM.GetSide(1), Ha));
    Put(HF, 3, dxBound(HF.GetSide(3), MM.GetSide(3), Ha - HF.GetSide(1)));
    Put(M, 1, dxBound(M.GetSide(1), HF.GetSide(1), Ha - HF.GetSide(3)));
    Put(M, 3, dxBound(M.GetSide(3), HF.GetSide(3), Ha - HF.GetSide(1)));
  }
  if (Parts & 8) {
    Put(HF, 3, dxBound(HF.GetSide(3), MM.GetSide(3), Ha));
    Put(HF, 1, dxBound(HF.GetSide(1), MM.GetSide(1), Ha - HF.GetSide(3)));
    Put(M, 3, dxBound(M.GetSide(3), HF.GetSide(3), Ha - HF.GetSide(1)));
    Put(M, 1, dxBound(M.GetSide(1), HF.GetSide(1), Ha - HF.GetSide(3)));
  }
  EndUpdate();
}

void TdxPrinterPage::HeaderFooterChanging(TObject*, TdxRectSides Parts, Integer (&V)[4]) {
  if (!Handling() || IsLocked()) return;
  const Integer Ha = AvailableHeight();
  if (Parts & 2) V[1] = dxBound(V[1], FMinMargins.GetSide(1), Ha - FMargins.GetSide(3));
  if (Parts & 8) V[3] = dxBound(V[3], FMinMargins.GetSide(3), Ha - FMargins.GetSide(1));
}

void TdxPrinterPage::HeaderFooterChanged(TObject*, TdxRectSides) {
  if (!Handling() || IsLocked()) return;
  BeginUpdate();
  // Pushes the margins along: with a top margin of 500, a header distance of 700 raises that
  // margin to 700.
  ValidateAll();
  EndUpdate();
}

// Puts the raw values from the stream in order. Units come first, because the minimum extent and
// the bounds are expressed in them; then the page size, then negative distances, then the minimum
// margins that ValidateAll relies on.
void TdxPrinterPage::Loaded() {
  BeginUpdate();
  UpdateDefaultMeasurementUnits();
  const Integer Min = GetMinPrintableExtent();
  for (int I = 0; I < 2; ++I) Put(FPageSize, I, std::max(PointCoord(FPageSize, I), Min));
  for (int I = 0; I < 4; ++I) Put(FHeaderFooter, I, std::max(FHeaderFooter.GetSide(I), 0));
  const Integer Wa = AvailableWidth(), Ha = AvailableHeight();
  auto& MM = FMinMargins;
  Put(MM, 0, dxBound(MM.GetSide(0), 0, Wa));
  Put(MM, 2, dxBound(MM.GetSide(2), 0, Wa - MM.GetSide(0)));
  Put(MM, 1, dxBound(MM.GetSide(1), 0, Ha));
  Put(MM, 3, dxBound(MM.GetSide(3), 0, Ha - MM.GetSide(1)));
  ValidateAll();
  EndUpdate();
}

// --- settings --------------------------------------------------------------------------------------

void TdxPrinterPage::RotateMargins(TdxPrinterOrientation ATo) {
  // Turns the margins with the sheet. Left, top, right, bottom of 1, 2, 3, 4 become 4, 1, 2, 3 in
  // landscape, and the other branch is the exact inverse. Header and footer distances are not
  // turned. FOrientation must already hold the new value, since ValidateAll measures the turned
  // page.
  BeginUpdate();
  for (TdxRectWrapper* L : {static_cast<TdxRectWrapper*>(&FMinMargins), static_cast<TdxRectWrapper*>(&FMargins)}) {
    const Integer Left = L->GetSide(0), Top = L->GetSide(1), Right = L->GetSide(2), Bottom = L->GetSide(3);
    if (ATo == poLandscape) {
      Put(*L, 0, Bottom);
      Put(*L, 1, Left);
      Put(*L, 2, Top);
      Put(*L, 3, Right);
    } else {
      Put(*L, 3, Left);
      Put(*L, 2, Bottom);
      Put(*L, 1, Right);
      Put(*L, 0, Top);
    }
  }
  ValidateAll();
  EndUpdate();
}

void TdxPrinterPage::SetOrientation(TdxPrinterOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Margins that come from a stream or another page already fit their orientation, and turning
  // them again would misplace them.
  if (AutoSwapMargins && !IsLoading() && !FAssigning) RotateMargins(Value);
}

void TdxPrinterPage::ApplyPaperSize(TPoint ALoMetric) {
  // A paper without a size leaves the page's size alone, as the custom entry does.
  if (ALoMetric.X == 0 || ALoMetric.Y == 0) return;
  Integer W = ALoMetric.X * 100, H = ALoMetric.Y * 100;
  if (FLastRealUnits == muInches) {
    W = ToInches(W);
    H = ToInches(H);
  }
  // Keeps PageSizeChanged from deriving the kind again. In inches an A4 width of 210000 is rounded
  // to 8300, which reads back as 2108 tenths of a millimetre, too far from 2100 to be recognised.
  // The flag is cleared on an exception too.
  FApplyingPaper = true;
  try {
    SetPageSize({W, H});
  } catch (...) {
    FApplyingPaper = false;
    throw;
  }
  FApplyingPaper = false;
}

void TdxPrinterPage::SetDMPaper(Integer Value) {
  if (FDMPaper == Value) return;
  FDMPaper = Value;
  // The built-in table answers first; the printer's own papers are consulted for kinds it lacks.
  // The new kind is kept even when no size is found for it, and the page size then stays as it
  // was.
  const Integer Index = PaperTable()->IndexOfDMPaper(Value);
  if (Index >= 0) {
    ApplyPaperSize(PaperTable()->Items(Index)->Size);
    return;
  }
  if (!PrintDeviceExists() && !IsPrinterAvailable(false)) return;
  TdxPrintDevice* D = PrintDevice();
  if (D->GetPrinters()->GetCount() == 0) return;
  const Integer Paper = D->FindPaperIndex(Value);
  if (TdxPaperInfo* P = D->GetPaperInfo(Paper)) ApplyPaperSize(P->Size);
}

void TdxPrinterPage::SetPaperSource(Integer Value) {
  // Values of 256 and up are kept, as that is where drivers number their own bins. So 0 becomes 1,
  // 200 becomes 15 and 260 stays.
  if (Value <= 0) Value = 1;
  else if (Value >= 16 && Value <= 255) Value = 15;
  FPaperSource = Value;
}

void TdxPrinterPage::SetScaleFactor(Integer Value) {
  // Setting a factor also selects the matching scale mode, even when the number is unchanged,
  // whereas the event is tied to a changed number.
  Value = std::clamp(Value, 10, 500);
  const bool Changed = Value != FScaleFactor;
  FScaleFactor = Value;
  // A stored page brings its own scale mode (or keeps the default one).
  if (!IsLoading()) ScaleMode = smAdjust;
  if (Changed) PageParamsChanged(ucScale);
}

void TdxPrinterPage::SetFitToPagesByWide(Integer Value) {
  // Pagination divides by it: at least one page.
  Value = std::max(Value, 1);
  const bool Changed = Value != FFitToPagesByWide;
  FFitToPagesByWide = Value;
  // Asking for a number of pages selects fitting, just as setting a scale factor selects smAdjust.
  if (!IsLoading()) ScaleMode = smFit;
  if (Changed) PageParamsChanged(ucScale);
}

void TdxPrinterPage::SetFitToPagesByTall(Integer Value) {
  Value = std::max(Value, 1);
  const bool Changed = Value != FFitToPagesByTall;
  FFitToPagesByTall = Value;
  if (!IsLoading()) ScaleMode = smFit;
  if (Changed) PageParamsChanged(ucScale);
}

// The default page has zero minimum margins, so a page with four zeros can leave them out of the
// stream.
bool TdxPrinterPage::IsMinMarginsStored() const {
  for (int I = 0; I < 4; ++I)
    if (FMinMargins.GetSide(I) != 0) return true;
  return false;
}

// --- readers -------------------------------------------------------------------------------------------

TPoint TdxPrinterPage::GetPageSizeLoMetric() const {
  return {ToLoMetric(PointCoord(FPageSize, 0)), ToLoMetric(PointCoord(FPageSize, 1))};
}

TPoint TdxPrinterPage::GetRealPageSizeLoMetric() const {
  const TPoint S = GetRealPageSize();
  return {ToLoMetric(S.X), ToLoMetric(S.Y)};
}

TPoint TdxPrinterPage::GetRealPageSizePixels() const {
  const TPoint S = GetRealPageSizeLoMetric();
  const Integer Ppi = ScreenPixelsPerInch();
  // Converts from tenths of a millimetre, 254 to the inch: 2159 at 96 pixels per inch is 816.
  return {MulDiv(S.X, Ppi, 254), MulDiv(S.Y, Ppi, 254)};
}

TRect TdxPrinterPage::GetMarginsLoMetric() const {
  const TRect M = GetMargins();
  return {ToLoMetric(M.Left), ToLoMetric(M.Top), ToLoMetric(M.Right), ToLoMetric(M.Bottom)};
}

TRect TdxPrinterPage::GetMinMarginsLoMetric() const {
  const TRect M = GetMinMargins();
  return {ToLoMetric(M.Left), ToLoMetric(M.Top), ToLoMetric(M.Right), ToLoMetric(M.Bottom)};
}

Integer TdxPrinterPage::GetHeaderLoMetric() const { return ToLoMetric(GetHeader()); }
Integer TdxPrinterPage::GetFooterLoMetric() const { return ToLoMetric(GetFooter()); }

TRect TdxPrinterPage::GetHeaderRect() const {
  const TPoint S = GetRealPageSize();
  const TRect M = GetMargins();
  // The band between the header distance and the top margin; it is empty when the two are equal.
  // The footer band mirrors it from the bottom edge.
  return {M.Left, GetHeader(), S.X - M.Right, M.Top};
}

TRect TdxPrinterPage::GetHeaderRectLoMetric() const {
  const TPoint S = GetRealPageSizeLoMetric();
  const TRect M = GetMarginsLoMetric();
  return {M.Left, GetHeaderLoMetric(), S.X - M.Right, M.Top};
}

TRect TdxPrinterPage::GetFooterRect() const {
  const TPoint S = GetRealPageSize();
  const TRect M = GetMargins();
  return {M.Left, S.Y - M.Bottom, S.X - M.Right, S.Y - GetFooter()};
}

TRect TdxPrinterPage::GetFooterRectLoMetric() const {
  const TPoint S = GetRealPageSizeLoMetric();
  const TRect M = GetMarginsLoMetric();
  return {M.Left, S.Y - M.Bottom, S.X - M.Right, S.Y - GetFooterLoMetric()};
}

TRect TdxPrinterPage::GetPrintableRectLoMetric() const {
  const TPoint S = GetRealPageSizeLoMetric();
  const TRect M = GetMarginsLoMetric();
  return {M.Left, M.Top, S.X - M.Right, S.Y - M.Bottom};
}

TRect TdxPrinterPage::GetPrintableRectPixels() const {
  const TRect R = GetPrintableRectLoMetric();
  const Integer Ppi = ScreenPixelsPerInch();
  return {MulDiv(R.Left, Ppi, 254), MulDiv(R.Top, Ppi, 254), MulDiv(R.Right, Ppi, 254), MulDiv(R.Bottom, Ppi, 254)};
}

TRect TdxPrinterPage::GetPrinterMinMargins() {
  Integer X = 0, Y = 0;
  if (IsPrinterAvailable(false)) {
    TdxPrintDevice* D = PrintDevice();
    const HDC Dc = D->GetHandle();
    // Turns the unprintable edge from device pixels into thousandths of an inch, then into the
    // page's units: 150 pixels at 600 per inch are 250, or 6350 in millimetres. Without a printer
    // it stays 0 and the page's own minimum margins decide. The left and top offsets also stand
    // for right and bottom.
    X = MulDiv(D->GetPhysicalOffset(0), 1000, GetDeviceCaps(Dc, LOGPIXELSX));
    Y = MulDiv(D->GetPhysicalOffset(1), 1000, GetDeviceCaps(Dc, LOGPIXELSY));
    if (FLastRealUnits == muMillimeters) {
      X = MulDiv(X, 254, 10);
      Y = MulDiv(Y, 254, 10);
    }
  }
  const TRect Min = GetMinMargins();
  return {std::max(X, Min.Left), std::max(Y, Min.Top), std::max(X, Min.Right), std::max(Y, Min.Bottom)};
}

bool TdxPrinterPage::AreMarginsInPrintableArea() {
  // The fallback of 6.3 mm applies when no printer can be asked. PrintDeviceExists is tested
  // first, so this check does not create the device just to look at margins.
  Integer X = 63, Y = 63;
  if (PrintDeviceExists() && PrintDevice()->GetPrinterCount() > 0 && IsPrinterAvailable(false)) {
    TdxPrintDevice* D = PrintDevice();
    const HDC Dc = D->GetHandle();
    X = MulDiv(D->GetPhysicalOffset(0), 254, GetDeviceCaps(Dc, LOGPIXELSX));
    Y = MulDiv(D->GetPhysicalOffset(1), 254, GetDeviceCaps(Dc, LOGPIXELSY));
  }
  const TRect M = GetMarginsLoMetric();
  // Header and footer distances are tested in place of the top and bottom margins because they lie
  // nearer the paper's edge.
  return !(M.Left < X || M.Right < X || GetHeaderLoMetric() < Y || GetFooterLoMetric() < Y);
}

void TdxPrinterPage::FixMarginsToPrinter() {
  const TRect P = GetPrinterMinMargins();
  BeginUpdate();
  Put(FHeaderFooter, 1, std::max(GetHeader(), P.Top));
  Put(FHeaderFooter, 3, std::max(GetFooter(), P.Bottom));
  Put(FMargins, 0, std::max(FMargins.GetSide(0), P.Left));
  Put(FMargins, 2, std::max(FMargins.GetSide(2), P.Right));
  // Top and bottom margins are not raised above; they follow here, being bounded below by the
  // header and footer distances.
  ValidateAll();
  EndUpdate();
}

void TdxPrinterPage::ApplyToPrintDevice() {
  if (!IsPrinterAvailable(false)) return;
  TdxPrintDevice* D = PrintDevice();
  D->SetColor(!GrayShading);
  D->SetOrientation(FOrientation);
  D->SelectPaperByDMPaper(FDMPaper);
  // The custom size goes to the paper now selected, so the selection above must come first. The
  // upright size is passed, because the orientation is set separately.
  if (FDMPaper >= CustomKind) {
    const TPoint S = GetPageSizeLoMetric();
    if (TdxPaperInfo* P = D->GetPaperInfo(D->GetPaperIndex())) {
      P->SetExtent(0, S.X);
      P->SetExtent(1, S.Y);
    }
  }
  D->SelectBinByNumber(FPaperSource);
}

// --- streaming -----------------------------------------------------------------------------------------

void TdxPageMarginsWrapper::Published(TPublished<TdxPageMarginsWrapper>& P) {
  // Zero is not treated as a default here: a new page starts with the default page's margins, so
  // an omitted zero would be read back as one of those.
  P.Property("Left", &TdxRectWrapper::GetLeft, &TdxRectWrapper::SetLeft).NoDefault();
  P.Property("Top", &TdxRectWrapper::GetTop, &TdxRectWrapper::SetTop).NoDefault();
  P.Property("Right", &TdxRectWrapper::GetRight, &TdxRectWrapper::SetRight).NoDefault();
  P.Property("Bottom", &TdxRectWrapper::GetBottom, &TdxRectWrapper::SetBottom).NoDefault();
}

void TdxPageMarginsWrapper::Assign(TPersistent* Source) {
  // Accepts any rectangle wrapper, not just this class, and sets the four sides in one step.
  if (auto* R = dynamic_cast<TdxRectWrapper*>(Source)) SetRect(R->GetRect());
  else inherited::Assign(Source);
}

void TdxPrinterPage::Published(TPublished<TdxPrinterPage>& P) {
  using T = TdxPrinterPage;
  // DMPaper comes before PageSize: reading a kind applies its size, which
  // the stored size then replaces.
  P.Property("AutoSwapMargins", &T::AutoSwapMargins, &T::AutoSwapMargins).Default(true);
  P.Property("Background", &T::GetBackground, &T::SetBackground);
  P.Property("CenterOnPageH", &T::CenterOnPageH, &T::CenterOnPageH).Default(false);
  P.Property("CenterOnPageV", &T::CenterOnPageV, &T::CenterOnPageV).Default(false);
  // The kind of a new page depends on the printer or locale, so there is no fixed value that could
  // be left out; the same goes for the header and footer distances.
  P.Property("DMPaper", &T::GetDMPaper, &T::SetDMPaper).NoDefault();
  P.Property("FitToPagesByTall", &T::GetFitToPagesByTall, &T::SetFitToPagesByTall).Default(1);
  P.Property("FitToPagesByWide", &T::GetFitToPagesByWide, &T::SetFitToPagesByWide).Default(1);
  P.Property("Footer", &T::GetFooter, &T::SetFooter).NoDefault();
  P.Property("GrayShading", &T::GrayShading, &T::GrayShading).Default(false);
  P.Property("Header", &T::GetHeader, &T::SetHeader).NoDefault();
  P.Property("Margins", &T::Margins, &T::AssignMargins);
  P.Property("MeasurementUnits", &T::GetMeasurementUnits, &T::SetMeasurementUnits).Default(muDefault);
  P.Property("MinMargins", &T::MinMargins, &T::AssignMinMargins).Stored(&T::IsMinMarginsStored);
  P.Property("Orientation", &T::GetOrientation, &T::SetOrientation).Default(poPortrait);
  P.Property("PageFooter", &T::GetPageFooter, &T::SetPageFooter);
  P.Property("PageHeader", &T::GetPageHeader, &T::SetPageHeader);
  P.Property("PageOrder", &T::PageOrder, &T::PageOrder).Default(poOverThenDown);
  P.Property("PageSize", &T::PageSize, &T::AssignPageSize);
  P.Property("PaperSource", &T::GetPaperSource, &T::SetPaperSource).Default(7);
  P.Property("ReverseTitlesOnEvenPages", &T::ReverseTitlesOnEvenPages, &T::ReverseTitlesOnEvenPages).Default(false);
  P.Property("ScaleFactor", &T::GetScaleFactor, &T::SetScaleFactor).Default(100);
  P.Property("ScaleMode", &T::ScaleMode, &T::ScaleMode).Default(smAdjust);
}

void TdxPrinterPage::ReadUnits(TReader* Reader, bool ALast) {
  // The range test relies on the order of the enumeration: default, inches, millimetres. An error
  // here leaves both unit fields unchanged.
  const Integer V = Reader->ReadInteger();
  // The last real units are inches or millimetres, never the default.
  if (V < (ALast ? Integer(muInches) : Integer(muDefault)) || V > Integer(muMillimeters))
    throw EReadError("Invalid property value " + std::to_string(V) + " for measurement units");
  if (ALast) FLastRealUnits = TdxMeasurementUnits(V);
  else FMeasurementUnits = TdxMeasurementUnits(V);
}

void TdxPrinterPage::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The values are written when there is no ancestor to inherit them from. The property names are
  // part of the stored format, so changing them would lose the units of existing pages.
  const bool Own = !Filer->Ancestor();
  Filer->DefineProperty(
      "_dxMeasurementUnits_", [this](TReader* R) { ReadUnits(R, false); },
      [this](TWriter* W) { W->WriteInteger(Integer(FMeasurementUnits)); }, Own);
  Filer->DefineProperty(
      "_dxLastMU_", [this](TReader* R) { ReadUnits(R, true); },
      [this](TWriter* W) { W->WriteInteger(Integer(FLastRealUnits)); }, Own);
  // While loading the units are settled once, when loading ends: the two
  // values come one after the other and only both together say what the
  // lengths read are in.
  if (dynamic_cast<TReader*>(Filer) && !IsLoading()) UpdateDefaultMeasurementUnits();
}

void TdxPrinterPage::LoadFromStream(TStream* Stream) {
  ++FReading;
  try {
    inherited::LoadFromStream(Stream);
  } catch (...) {
    --FReading;
    throw;
  }
  // Lowered before Loaded, so the page no longer counts as loading when its units and bounds are
  // settled. If reading fails, the counter is restored and Loaded is skipped.
  --FReading;
  Loaded();
}

// --- copying and comparing --------------------------------------------------------------------------------

void TdxPrinterPage::AssignDefaultPage() {
  // The default page cannot be copied onto itself.
  if (this == GDefaultPage) return;
  Assign(DefaultPrinterPage());
}

void TdxPrinterPage::DoAssign(TdxBaseObject* Source) {
  TdxPrinterPageObject::DoAssign(Source);
  auto* S = dynamic_cast<TdxPrinterPage*>(Source);
  if (!S) return;
  FAssigning = true;
  try {
    AutoSwapMargins = S->AutoSwapMargins;
    CenterOnPageH = S->CenterOnPageH;
    CenterOnPageV = S->CenterOnPageV;
    // The kind applies its own size, which SetPageSize below replaces with the source's. Units are
    // set before the lengths are copied: the source's numbers are in its units, and converting
    // after the copy would change them.
    SetDMPaper(S->FDMPaper);
    GrayShading = S->GrayShading;
    SetMeasurementUnits(S->FMeasurementUnits);
    for (int I = 0; I < 4; ++I) Put(FMinMargins, I, S->FMinMargins.GetSide(I));
    SetMargins(S->GetMargins());
    SetHeader(S->GetHeader());
    SetFooter(S->GetFooter());
    SetPageSize(S->GetPageSize());
    SetOrientation(S->FOrientation);
    FPageHeader->Assign(S->FPageHeader.get());
    FPageFooter->Assign(S->FPageFooter.get());
    PageOrder = S->PageOrder;
    SetPaperSource(S->FPaperSource);
    ReverseTitlesOnEvenPages = S->ReverseTitlesOnEvenPages;
    ScaleMode = S->ScaleMode;
    // The scale setters change ScaleMode as a side effect, so the one belonging to the source's
    // mode runs last. In the other order a page fitted to 2 by 3 pages would end up in smAdjust.
    if (S->ScaleMode == smFit) {
      SetScaleFactor(S->FScaleFactor);
      SetFitToPagesByWide(S->FFitToPagesByWide);
      SetFitToPagesByTall(S->FFitToPagesByTall);
    } else {
      SetFitToPagesByWide(S->FFitToPagesByWide);
      SetFitToPagesByTall(S->FFitToPagesByTall);
      SetScaleFactor(S->FScaleFactor);
    }
  } catch (...) {
    FAssigning = false;
    throw;
  }
  FAssigning = false;
}

bool TdxPrinterPage::IsEqual(TdxBaseObject* Other) {
  auto* O = dynamic_cast<TdxPrinterPage*>(Other);
  // Both pages must be of exactly the same class, so a derived page does not equal a plain one
  // with the same settings.
  if (!O || O->ClassType() != ClassType() || !TdxPrinterPageObject::IsEqual(Other)) return false;
  return CenterOnPageH == O->CenterOnPageH && CenterOnPageV == O->CenterOnPageV && PageOrder == O->PageOrder &&
         GrayShading == O->GrayShading && FScaleFactor == O->FScaleFactor &&
         ReverseTitlesOnEvenPages == O->ReverseTitlesOnEvenPages && GetMargins() == O->GetMargins() &&
         GetMinMargins() == O->GetMinMargins() && GetPageSize() == O->GetPageSize() &&
         FMeasurementUnits == O->FMeasurementUnits && FOrientation == O->FOrientation && FDMPaper == O->FDMPaper &&
         FPaperSource == O->FPaperSource && FPageHeader->IsEqual(O->FPageHeader.get()) &&
         FPageFooter->IsEqual(O->FPageFooter.get()) && GetHeader() == O->GetHeader() && GetFooter() == O->GetFooter();
}

// --- the default page --------------------------------------------------------------------------------------

void TdxPrinterPage::LoadLocaleDefaults() {
  const TdxMeasurementUnits Units = GetLocaleMeasurementUnits();
  FLastRealUnits = Units;
  Integer Kind = GetDefaultPaperKind();
  Integer Index = PaperTable()->IndexOfDMPaper(Kind);
  // A default printer may report a kind of its own that the table lacks. Kind 1, Letter, stands in
  // then and has to be in the table.
  if (Index < 0) {
    Kind = 1;
    Index = PaperTable()->IndexOfDMPaper(Kind);
  }
  FDMPaper = Kind;
  FOrientation = poPortrait;
  const TPoint Size = PaperTable()->Items(Index)->Size;
  Integer W = Size.X * 100, H = Size.Y * 100, Margin = 12700, Distance = 6350;
  // The paper size keeps full precision here, so a width of 210000 becomes 8268, not the 8300 that
  // ToInches would give. The margin and the distance do use ToInches and become 500 and 200.
  if (Units == muInches) {
    W = MulDiv(W, 10, 254);
    H = MulDiv(H, 10, 254);
    Margin = ToInches(Margin);
    Distance = ToInches(Distance);
  }
  // Put writes the values as they are, with no bounding against whatever the page held before a
  // reset.
  Put(FPageSize, 0, W);
  Put(FPageSize, 1, H);
  for (int I = 0; I < 4; ++I) {
    Put(FMargins, I, Margin);
    Put(FMinMargins, I, 0);
  }
  Put(FHeaderFooter, 1, Distance);
  Put(FHeaderFooter, 3, Distance);
}

// Creates the page on first use and hands out the shared object. New pages copy from it, so a
// later change to it does not reach existing pages.
TdxPrinterPage* DefaultPrinterPage() {
  if (!GDefaultPage) {
    GDefaultPage = new TdxPrinterPage(TdxPrinterPage::TNoOwner{});
    GDefaultPage->LoadLocaleDefaults();
  }
  return GDefaultPage;
}

// Refills the existing object, so pointers to the default page remain valid, unlike after
// FreeDefaultPrinterPage.
void ResetDefaultPrinterPage() { DefaultPrinterPage()->LoadLocaleDefaults(); }

void FreeDefaultPrinterPage() {
  delete GDefaultPage;
  GDefaultPage = nullptr;
}
