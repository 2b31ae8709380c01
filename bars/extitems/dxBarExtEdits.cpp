// dxBarExtEdits.cpp — the edit-like extra kinds: spin edit and image combo.
#include <cmath>
#include <cstdint>
#include <limits>
#include "bars/extitems/dxBarExtItemControls.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarItemControls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Text.h"
#include "controls/base/cxClasses.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/gdi/Bitmap.h"
#include <algorithm>
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Resources.h"

// Truncates towards zero and saturates: 2.9 gives 2, -2.9 gives -2, anything past the range gives
// the nearest end, and NaN gives 0. The checks come before the cast because converting an
// out-of-range value to an integer is undefined in C++.
Int64 dxBarTruncToInt64(long double X) {
  if (std::isnan(X)) return 0;
  // The ends of the range, as long doubles, are exact powers of two.
  constexpr long double Lo = -9223372036854775808.0L;
  // This is 2^63, one more than the largest Int64, so the test below has to be >= and not >.
  constexpr long double Hi = 9223372036854775808.0L;
  if (X <= Lo) return std::numeric_limits<Int64>::min();
  if (X >= Hi) return std::numeric_limits<Int64>::max();
  return Int64(std::trunc(X));
}

// ---------------------------------------------------------------------------
// Spin edit

void TdxBarSpinEdit::Published(TPublished<TdxBarSpinEdit>& P) {
  P.Property("Increment", &TdxBarSpinEdit::GetIncrementD, &TdxBarSpinEdit::SetIncrementD)
      .Stored(&TdxBarSpinEdit::IsIncrementStored);
  P.Property("MaxValue", &TdxBarSpinEdit::GetMaxValueD, &TdxBarSpinEdit::SetMaxValueD)
      .Stored(&TdxBarSpinEdit::IsMaxValueStored);
  P.Property("MinValue", &TdxBarSpinEdit::GetMinValueD, &TdxBarSpinEdit::SetMinValueD)
      .Stored(&TdxBarSpinEdit::IsMinValueStored);
  P.Property("Prefix", &TdxBarSpinEdit::GetPrefix, &TdxBarSpinEdit::SetPrefix);
  P.Property("PrefixPlace", &TdxBarSpinEdit::GetPrefixPlace, &TdxBarSpinEdit::SetPrefixPlace).Default(ppEnd);
  P.Property("ValueType", &TdxBarSpinEdit::GetValueType, &TdxBarSpinEdit::SetValueType).Default(svtInteger);
  P.Property("Value", &TdxBarSpinEdit::GetValueD, &TdxBarSpinEdit::SetValueD).Stored(&TdxBarSpinEdit::IsValueStored);
  P.Property("OnButtonClick", &TdxBarSpinEdit::OnButtonClick, &TdxBarSpinEdit::OnButtonClick);
}

// The base setter is called directly, so the starting text goes in without being parsed or range
// checked.
TdxBarSpinEdit::TdxBarSpinEdit(TComponent* AOwner) : TdxBarEdit(AOwner) { TdxBarWindowItem::SetText("0"); }

// Cuts the first occurrence wherever it stands, so text reads the same with either PrefixPlace:
// with the prefix "$", both "$5" and "5$" give "5".
AnsiString TdxBarSpinEdit::RemovePrefix(const AnsiString& S) const {
  if (FPrefix.empty()) return S;
  AnsiString R = S;
  if (std::size_t P = R.find(FPrefix); P != AnsiString::npos) R.erase(P, FPrefix.size());
  return R;
}

TdxBarSpinEdit::Extended TdxBarSpinEdit::NormalizeValue(Extended X) const {
  return FValueType == svtInteger ? Extended(dxBarTruncToInt64(X)) : X;
}

// Text that does not parse counts as FMinValue. A caller that must tell bad text from a real
// minimum has to parse it first, as SetText does.
TdxBarSpinEdit::Extended TdxBarSpinEdit::TextToValue(const AnsiString& S) const {
  const AnsiString T = RemovePrefix(S);
  if (FValueType == svtFloat) {
    double D = 0;
    return TryStrToFloat(T, D) ? Extended(D) : FMinValue;
  }
  Int64 I = 0;
  return TryStrToInt64(T, I) ? Extended(I) : FMinValue;
}

// The counterpart of TextToValue: 5 with the prefix "$" becomes "5$" for ppEnd and "$5" otherwise.
AnsiString TdxBarSpinEdit::ValueToText(Extended X) const {
  AnsiString S = FValueType == svtFloat ? FloatToStr(double(X)) : IntToStr(dxBarTruncToInt64(X));
  return FPrefixPlace == ppEnd ? S + FPrefix : FPrefix + S;
}

TdxBarSpinEdit::Extended TdxBarSpinEdit::CheckValue(Extended X) const {
  X = NormalizeValue(X);
  if (IsRangeActive()) {
    if (X < FMinValue) X = FMinValue;
    if (X > FMaxValue) X = FMaxValue;
  }
  return X;
}

// Values are compared, not texts, so an equal value leaves the text as it is. The base setter is
// used because the value is already checked and formatted.
void TdxBarSpinEdit::SetValue(Extended Value) {
  const Extended V = CheckValue(Value);
  if (V != GetValue()) TdxBarWindowItem::SetText(ValueToText(V));
}

// The Cur methods work on what the user sees: the text of the control being edited if there is
// one, else the item's stored text.
AnsiString TdxBarSpinEdit::GetCurText() const {
  if (TdxBarWinControl* C = dxBarEditingControl(this)) return C->GetText();
  return GetText();
}

void TdxBarSpinEdit::SetCurText(const AnsiString& Value) {
  if (TdxBarWinControl* C = dxBarEditingControl(this)) {
    // Only the edit window changes here; the item's own text is not written while editing goes on.
    C->EditWindow()->SetText(Value);
    return;
  }
  SetText(Value);
}

// Clamped to the ends of Integer instead of wrapping: 5000000000 comes back as 2147483647.
Integer TdxBarSpinEdit::GetCurIntValue() const {
  const Int64 V = dxBarTruncToInt64(GetCurValue());
  return Integer(std::clamp<Int64>(V, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

void TdxBarSpinEdit::SetCurValue(Extended Value) {
  const Extended V = CheckValue(Value);
  if (V != GetCurValue()) SetCurText(ValueToText(V));
}

void TdxBarSpinEdit::SetText(const AnsiString& Value) {
  const AnsiString T = RemovePrefix(Value);
  double D = 0;
  Int64 I = 0;
  // Text that is not a number is dropped and the old value stays. Without this test TextToValue
  // would quietly turn it into FMinValue.
  if (FValueType == svtFloat ? !TryStrToFloat(T, D) : !TryStrToInt64(T, I)) return;
  // The text is rebuilt from the checked value, so with an active range of 0..10 and the prefix
  // "$" at the end, typing 25 stores "10$".
  TdxBarWindowItem::SetText(ValueToText(CheckValue(TextToValue(Value))));
}

void TdxBarSpinEdit::SetIncrement(Extended Value) {
  Value = NormalizeValue(Value);
  // A step of zero or less would make the buttons do nothing or run backwards, so it becomes 1.
  // For an integer edit 0.5 is first truncated to 0 and so ends up as 1 too.
  if ((FValueType == svtInteger && Value < 1) || (FValueType == svtFloat && Value <= 0)) Value = 1;
  FIncrement = Value;
}

void TdxBarSpinEdit::SetMaxValue(Extended Value) {
  Value = NormalizeValue(Value);
  if (FMaxValue == Value) return;
  FMaxValue = Value;
  // The bound set last wins and drags the other along: 0..10 with a maximum of -5 becomes -5..-5.
  // SetMinValue does the same the other way.
  if (FMaxValue < FMinValue) FMinValue = FMaxValue;
  // Both the stored value and the one being edited are brought into the new range; a value already
  // inside keeps its text.
  SetValue(CheckValue(GetValue()));
  SetCurValue(CheckValue(GetCurValue()));
}

void TdxBarSpinEdit::SetMinValue(Extended Value) {
  Value = NormalizeValue(Value);
  if (FMinValue == Value) return;
  FMinValue = Value;
  if (FMinValue > FMaxValue) FMaxValue = FMinValue;
  SetValue(CheckValue(GetValue()));
  SetCurValue(CheckValue(GetCurValue()));
}

void TdxBarSpinEdit::SetPrefix(const AnsiString& Value) {
  // The value is read while the old prefix is still known. Read later, "5kg" with a new prefix
  // "lb" would not parse and would count as FMinValue.
  const Extended V = GetValue();
  if (FPrefix == Value) return;
  FPrefix = Value;
  TdxBarWindowItem::SetText(ValueToText(V));
}

void TdxBarSpinEdit::SetPrefixPlace(TdxBarSpinEditPrefixPlace Value) {
  const Extended V = GetValue();
  if (FPrefixPlace == Value) return;
  FPrefixPlace = Value;
  TdxBarWindowItem::SetText(ValueToText(V));
}

void TdxBarSpinEdit::SetValueType(TdxBarSpinEditValueType Value) {
  if (FValueType == Value) return;
  // Both values are read under the old type, since "2.5" does not parse as an integer and would
  // count as FMinValue afterwards.
  const Extended V = GetValue(), C = GetCurValue();
  FValueType = Value;
  // A whole number is also a valid float, so nothing needs converting in this direction.
  if (Value == svtFloat) return;
  // Passing the step through its setter truncates it and restores the minimum of 1, so 0.5 becomes
  // 1.
  SetIncrement(FIncrement);
  // Each bound truncates itself; the setters skip an unchanged value, so
  // the stored one is truncated here first.
  const Extended Min = FMinValue, Max = FMaxValue;
  FMinValue = NormalizeValue(Min);
  FMaxValue = NormalizeValue(Max);
  SetValue(V);
  SetCurValue(C);
}

void TdxBarSpinEdit::ButtonClick(TdxBarSpinEditButton Button) {
  // Changing the value can run code that frees this item, so the guard is asked before the event
  // field is touched.
  TcxObjectLinkGuard Alive(this);
  // The step starts from the text being edited, and SetCurValue holds the result in range: 95 plus
  // 10 in an active 0..100 gives 100. The event fires even if the value did not move.
  if (Button == sbUp) SetCurValue(GetCurValue() + FIncrement);
  else if (Button == sbDown) SetCurValue(GetCurValue() - FIncrement);
  if (Alive.Alive() && OnButtonClick) OnButtonClick(this, Button);
}

// Filters single characters without looking at their position, so a misplaced minus gets through;
// SetText rejects the text as a whole. A minus needs a negative minimum, and a decimal separator
// needs the float type.
bool TdxBarSpinEdit::AcceptsChar(char Key) const {
  if (Key == 3 || Key == 8 || Key == 22 || Key == 24) return true;
  if (Key >= '0' && Key <= '9') return true;
  if (Key == '-' && FMinValue < 0) return true;
  return FValueType == svtFloat && Key == FormatSettings().DecimalSeparator;
}

// ---------------------------------------------------------------------------
// Image combo

void TdxBarImageCombo::Published(TPublished<TdxBarImageCombo>& P) {
  P.Property("DropDownCount", &TdxBarImageCombo::GetDropDownCount, &TdxBarImageCombo::SetDropDownCount).Default(8);
  P.Property("Images", &TdxBarImageCombo::GetImages, &TdxBarImageCombo::SetImages);
  P.Property("Items", &TdxBarImageCombo::GetItemsProp, &TdxBarImageCombo::SetItemsProp);
  P.Property("ItemIndex", &TdxBarImageCombo::GetItemIndex, &TdxBarImageCombo::SetItemIndex).Default(-1);
  P.Property("ShowEditor", &TdxBarImageCombo::GetShowEditor, &TdxBarImageCombo::SetShowEditor).Default(false);
  P.Property("ShowText", &TdxBarImageCombo::GetShowText, &TdxBarImageCombo::SetShowText).Default(true);
  P.Property("Sorted", &TdxBarImageCombo::GetSorted, &TdxBarImageCombo::SetSorted).Default(false);
}

TdxBarImageCombo::TdxBarImageCombo(TComponent* AOwner)
    : TdxBarCustomCombo(AOwner), FImagesChangeLink(std::make_unique<TChangeLink>()) {
  FImagesChangeLink->OnChange = TNotifyEvent(this, &TdxBarImageCombo::ImageListChange);
  // If the program holds no such bitmap the glyph is left as it is.
  if (HBITMAP H = LoadProgramBitmap("DXBARIMAGECOMBO")) GetGlyph()->SetHandle(H);
  SetShowEditor(false);
}

TdxBarImageCombo::~TdxBarImageCombo() {
  // The image list can outlive the combo and must not keep a pointer to the change link, which is
  // freed with it.
  if (FImages) FImages->UnRegisterChanges(FImagesChangeLink.get());
}

void TdxBarImageCombo::SetItemsProp(TStrings* Value) { Items()->Assign(Value); }

Integer TdxBarImageCombo::GetImageIndex(Integer Index) const {
  if (Index < 0 || Index >= Items()->GetCount()) return -1;
  // The image number is kept in the entry's object pointer, one higher than it is. A new entry
  // with a null object thus reads as -1, no image, while image 0 is stored as 1.
  return Integer(reinterpret_cast<std::intptr_t>(Items()->GetObjects(Index))) - 1;
}

void TdxBarImageCombo::SetImageIndex(Integer Index, Integer Value) {
  if (Index < 0 || Index >= Items()->GetCount()) return;
  Items()->SetObjects(Index, reinterpret_cast<TObject*>(std::intptr_t(Value) + 1));
  // Only the chosen entry shows on the bars, so other entries need no repaint.
  if (Index == GetItemIndex()) RepaintControls();
}

void TdxBarImageCombo::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->UnRegisterChanges(FImagesChangeLink.get());
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImagesChangeLink.get());
    // Asks to be told when the list is freed, so that Notification can drop the pointer.
    FImages->FreeNotification(this);
  }
  if (!ItemLoading()) ImagesChanged();
}

void TdxBarImageCombo::SetShowText(bool Value) {
  if (FShowText == Value) return;
  FShowText = Value;
  RepaintControls();
}

void TdxBarImageCombo::ImageListChange(TObject*) {
  if (!ItemLoading()) ImagesChanged();
}

void TdxBarImageCombo::ImagesChanged() { RelayoutBars(); }

void TdxBarImageCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarCustomCombo::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // Cleared before the layout, so that measuring and drawing no longer use the list that is
    // going away.
    FImages = nullptr;
    if (!ItemLoading()) ImagesChanged();
  }
}

void TdxBarImageCombo::DefineProperties(TFiler* Filer) {
  TdxBarCustomCombo::DefineProperties(Filer);
  // The image numbers need an entry of their own because streaming a string list saves its strings
  // but not their objects. Reading relies on Items being filled already, as published properties
  // precede defined ones in the stream.
  Filer->DefineProperty(
      "ImageIndexes", [this](TReader* R) { ReadImageIndexes(R); }, [this](TWriter* W) { WriteImageIndexes(W); },
      true);
}

// Values are matched to entries by position. If there are fewer values than entries, the remaining
// entries keep what they had.
void TdxBarImageCombo::ReadImageIndexes(TReader* Reader) {
  Reader->ReadListBegin();
  for (Integer I = 0; I < Items()->GetCount() && !Reader->EndOfList(); ++I) SetImageIndex(I, Reader->ReadInteger());
  // More values than entries (a list edited elsewhere): the rest is read
  // and dropped, so that the list ends where the reader expects it.
  while (!Reader->EndOfList()) Reader->ReadInteger();
  Reader->ReadListEnd();
}

void TdxBarImageCombo::WriteImageIndexes(TWriter* Writer) {
  Writer->WriteListBegin();
  // An entry without an image is written as -1, so later values keep their positions.
  for (Integer I = 0; I < Items()->GetCount(); ++I) Writer->WriteInteger(GetImageIndex(I));
  Writer->WriteListEnd();
}

namespace {
// The canvas's text calls for an entry's characters, which may be of any
// script.
TSize WideTextExtent(TCanvas* C, const WideString& Text) {
  // The GDI call below bypasses the canvas, so the handle must exist and the font must be selected
  // into it beforehand.
  C->RequiredState({csHandleValid, csFontValid});
  TSize Size;
  GetTextExtentPoint32W(C->GetHandle(), Text.c_str(), int(Text.size()), &Size);
  return Size;
}

void WideTextOut(TCanvas* C, Integer X, Integer Y, const WideString& Text) {
  C->RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOutW(C->GetHandle(), X, Y, UINT(C->TextFlags), nullptr, Text.c_str(), UINT(Text.size()), nullptr);
}
}  // namespace

// Shared by the edit area and the list. An Index below 0 draws the combo's own text, which need
// not match any entry. ListOpen decides whether an entry without an image still leaves room for
// one.
void TdxBarImageCombo::DrawItem(TCanvas* C, Integer Index, const TRect& R, bool Focused, bool ListOpen) const {
  C->FillRect(R);
  const WideString Text = Index < 0 ? GetWideText() : GetWideItem(Index);
  // Starts with no width, so without an image list the text begins 3 pixels from the left edge.
  TRect Box{R.Left + 1, R.Top, R.Left + 1, R.Bottom};
  if (FImages) {
    const Integer W = FImages->GetWidth(), H = FImages->GetHeight();
    // Without text the image is centred: a 16 pixel image in a row from 0 to 100 starts at 42.
    Box.Left = FShowText ? R.Left + 1 : (R.Left + R.Right - W) / 2;
    Box.Top = (R.Top + R.Bottom - H) / 2;
    Box.Right = Box.Left + W;
    Box.Bottom = Box.Top + H;
    const Integer Image = GetImageIndex(Index);
    // A missing or out-of-range image leaves its column blank in an open list; elsewhere the
    // column closes up. In a row starting at 0 with 16 pixel images, the text starts at 19 in the
    // first case and at 3 in the second.
    if (Image >= 0 && Image < FImages->Count()) FImages->Draw(C, Box.Left, Box.Top, Image, true);
    else if (!ListOpen) Box.Right = Box.Left;
  }
  if (FShowText) {
    // A clear brush keeps the text from painting a background box; it is set back to solid so that
    // the next FillRect fills again.
    C->Brush()->SetStyle(bsClear);
    WideTextOut(C, Box.Right + 2, (R.Top + R.Bottom - WideTextExtent(C, Text).cy) / 2, Text);
    C->Brush()->SetStyle(bsSolid);
  }
  if (Focused) C->DrawFocusRect(R);
}

// The row fits both the font and the image with 2 pixels to spare: text 13 high beside a 16 pixel
// image gives 18.
Integer TdxBarImageCombo::MeasureItem(TCanvas* C) const {
  Integer H = C->TextHeight("Qq");
  if (FImages) H = std::max(H, FImages->GetHeight() + 2);
  return H;
}

Integer TdxBarImageCombo::MeasureItemWidth(TCanvas* C, Integer Index) const {
  const WideString Text = Index < 0 ? GetWideText() : GetWideItem(Index);
  Integer W = WideTextExtent(C, Text).cx + 2;
  // Text 40 wide beside 16 pixel images gives 42 plus 18, so 60; with the text hidden only the 18
  // remain.
  if (FImages) W = (FShowText ? W : 0) + FImages->GetWidth() + 2;
  return W;
}

namespace {
// The row colours of an open list.
void SetRowColours(TCanvas* C, TOwnerDrawState State) {
  const bool Selected = State.Contains(odSelected);
  C->Brush()->SetColor(Selected ? clHighlight : clWindow);
  C->Font()->SetColor(Selected ? clHighlightText : clWindowText);
}
}  // namespace

void TdxBarImageCombo::DrawItem(Integer Index, const TRect& R, TOwnerDrawState State) {
  // A handler of the application's own, or a combo without images, leaves the row to the base
  // class.
  if (OnDrawItem || !FImages) {
    TdxBarCustomCombo::DrawItem(Index, R, State);
    return;
  }
  TCanvas* C = GetItemCanvas();
  // In the edit area the look has set the value's colours already.
  if (!DrawingInEdit()) SetRowColours(C, State);
  // While the list is open (or a link edits) entries without an image keep
  // their text in line with the others.
  const bool ListOpen = DropLink() || dxBarEditingControl(this);
  DrawItem(C, Index, R, State.Contains(odFocused), ListOpen);
}

void TdxBarImageCombo::MeasureItem(Integer Index, Integer& Height) {
  // A fixed ItemHeight takes precedence over measuring, and the event that follows can still
  // change either result.
  Height = GetItemHeight() > 0 ? GetItemHeight() : MeasureItem(GetItemCanvas());
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TdxBarImageCombo::MeasureItemWidth(Integer Index, Integer& Width) {
  Width = MeasureItemWidth(GetItemCanvas(), Index);
}

namespace {

// Rows drawn or measured while this lives go onto the lent canvas.
class TLentItemCanvas {
public:
  // The loan ends by setting the canvas to null, not to the one before, so two loans on the same
  // combo must not overlap: the end of the inner one would take the canvas from the outer.
  TLentItemCanvas(TdxBarCustomCombo* ACombo, TCanvas* ACanvas) : FCombo(ACombo) { FCombo->SetItemCanvas(ACanvas); }
  ~TLentItemCanvas() { FCombo->SetItemCanvas(nullptr); }
  // A copy would end the loan a second time, so copying is ruled out.
  TLentItemCanvas(const TLentItemCanvas&) = delete;
  TLentItemCanvas& operator=(const TLentItemCanvas&) = delete;

private:
  TdxBarCustomCombo* FCombo;
};

// The dialog's list: the combo's rows on the list's own canvas; a double
// click chooses.
class TImageComboSelectList : public TListBox {
public:
  TImageComboSelectList(TForm* AForm, TdxBarImageCombo* ACombo) : TListBox(AForm), FForm(AForm), FCombo(ACombo) {
    // The variable style makes the list ask for each row's height through MeasureItem.
    SetStyle(lbOwnerDrawVariable);
  }

protected:
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override {
    TLentItemCanvas Lent(FCombo, Canvas());
    FCombo->DrawItem(Index, Rect, State);
  }
  void MeasureItem(Integer Index, Integer& Height) override {
    TLentItemCanvas Lent(FCombo, Canvas());
    // The font has to be set before measuring, because the height may come from the canvas's text
    // height.
    Canvas()->SetFont(GetFont());
    FCombo->MeasureItem(Index, Height);
  }
  void DblClick() override {
    TListBox::DblClick();
    // Setting the modal result ends ShowModal in RunSelectDialog just as the OK button would.
    FForm->SetModalResult(mrOk);
  }

private:
  TForm* FForm;
  TdxBarImageCombo* FCombo;
};

}  // namespace

// Lets the user pick an entry in a modal window. The choice is written back, and true returned,
// only when it closes with mrOk.
bool TdxBarImageCombo::RunSelectDialog() {
  TdxBarSelectDialog D(BarManager(), dxSBAR_IMAGEDIALOGCAPTION);
  TForm* F = D.Form.get();
  F->SetBorderStyle(bsDialog);
  // The form owns the list and frees it, so there is no delete here.
  auto* List = new TImageComboSelectList(F, this);
  List->SetParent(F);
  List->GetItems()->Assign(Items());
  // The window is created before the canvas is lent below: rows measured during creation take a
  // loan of their own, whose end would cut this one short.
  List->HandleNeeded();
  {
    TLentItemCanvas Lent(this, List->Canvas());
    List->Canvas()->SetFont(List->GetFont());
    Integer RowHeight = 0;
    MeasureItem(0, RowHeight);
    // The height of the first row stands for all of them, and at most DropDownCount rows are
    // shown: 20 entries with a count of 8 give room for 8.
    List->SetClientHeight(RowHeight * std::min(Items()->GetCount(), GetDropDownCount()));
    if (List->GetHeight() < D.G + 2 * D.BH) List->SetHeight(D.G + 2 * D.BH);
    List->SetClientWidth(CalcDropDownWidth() - 4);
  }
  List->SetLeft(D.G);
  List->SetTop(D.G);
  D.AddButtons();
  F->SetClientWidth(List->GetWidth() + D.BW + 3 * D.G);
  F->SetClientHeight(List->GetHeight() + 2 * D.G);
  D.PlaceButtons();
  List->SetItemIndex(GetItemIndex());
  F->SetActiveControl(List);
  if (F->ShowModal() != mrOk) return false;
  SetItemIndex(List->GetItemIndex());
  return true;
}

void TdxBarImageCombo::DoClick() {
  TdxBarCustomCombo::DoClick();
  // The dialog is the default action only; an OnClick handler replaces it and a read-only combo
  // does not open it.
  if (!OnClick && !GetReadOnly()) RunSelectDialog();
}

// ---------------------------------------------------------------------------
// Date combo

void TdxBarDateCombo::Published(TPublished<TdxBarDateCombo>& P) {
  P.Property("DateOnStart", &TdxBarDateCombo::GetDateOnStart, &TdxBarDateCombo::SetDateOnStart).Default(bdsToday);
  P.Property("MaxDate", &TdxBarDateCombo::GetMaxDate, &TdxBarDateCombo::SetMaxDate);
  P.Property("MinDate", &TdxBarDateCombo::GetMinDate, &TdxBarDateCombo::SetMinDate);
  P.Property("ShowClearButton", &TdxBarDateCombo::GetShowClearButton, &TdxBarDateCombo::SetShowClearButton)
      .Default(true);
  P.Property("ShowDayText", &TdxBarDateCombo::GetShowDayText, &TdxBarDateCombo::SetShowDayText).Default(true);
  P.Property("ShowTodayButton", &TdxBarDateCombo::GetShowTodayButton, &TdxBarDateCombo::SetShowTodayButton)
      .Default(true);
  P.Property("Text", &TdxBarDateCombo::GetText, &TdxBarDateCombo::SetText).Stored(&TdxBarDateCombo::IsTextStored);
}

TdxBarDateCombo::TdxBarDateCombo(TComponent* AOwner) : TCustomdxBarCombo(AOwner) {
  if (HBITMAP H = LoadProgramBitmap("DXBARDATECOMBO")) GetGlyph()->SetHandle(H);
  // Set as an internal change, so that DateOnStart is not switched to bdsCustom.
  SetTextInternal(DateToDisplayText(Date()));
}

// Returns a whole day, or dxBarNullDate for empty or unreadable text. Removing the day name undoes
// what DateToDisplayText puts in front: where the short name is "Fri", "Fri 11.12.2026" is parsed
// as "11.12.2026".
double TdxBarDateCombo::ParseText(const AnsiString& S) const {
  AnsiString T = S;
  // Only a real day name goes: a date whose own format holds blanks
  // ("11 Dec 2026") keeps its first part.
  if (std::size_t Sp = T.find(' '); Sp != AnsiString::npos) {
    const AnsiString Head = T.substr(0, Sp);
    for (const AnsiString& Day : FormatSettings().ShortDayNames)
      if (!Day.empty() && AnsiCompareText(Head, Day) == 0) {
        T = T.substr(Sp + 1);
        break;
      }
  }
  while (!T.empty() && T.front() == ' ') T.erase(0, 1);
  while (!T.empty() && T.back() == ' ') T.pop_back();
  if (T.empty()) return dxBarNullDate;
  TDateTime D = 0;
  // Drops the time of day. The small addition keeps a value just under a whole day, through
  // rounding, from falling back a day: about 7e-12 below 46000 still gives 46000.
  if (TryStrToDate(T, D)) return std::trunc(D + 1e-11);
  // Dots as the variant conversion reads them: as blanks.
  std::replace(T.begin(), T.end(), '.', ' ');
  if (TryStrToDate(T, D)) return std::trunc(D + 1e-11);
  return dxBarNullDate;
}

AnsiString TdxBarDateCombo::DateToDisplayText(double D) const {
  if (D == dxBarNullDate) return {};
  return (FShowDayText ? FormatDateTime("ddd ", D) : AnsiString()) + DateToStr(D);
}

double TdxBarDateCombo::CheckRange(double D) const {
  // Two zero limits mean no range at all, and the null date passes through so that an empty combo
  // stays empty.
  if ((FMinDate == 0 && FMaxDate == 0) || D == dxBarNullDate) return D;
  return std::clamp(D, FMinDate, FMaxDate);
}

// Changes made by the class itself go through here. The flag stops SetText from recording them as
// the user's choice, and it is cleared on an exception too, or later outside changes would be
// mistaken for internal ones.
void TdxBarDateCombo::SetTextInternal(const AnsiString& Value) {
  FInternalSet = true;
  try {
    SetText(Value);
  } catch (...) {
    FInternalSet = false;
    throw;
  }
  FInternalSet = false;
}

void TdxBarDateCombo::SetText(const AnsiString& Value) {
  // The text is rebuilt from the parsed date, so unreadable input empties the combo; the spin edit
  // keeps its old value instead.
  const AnsiString S = DateToDisplayText(CheckRange(ParseText(Value)));
  // A text set from outside makes the date custom, so that ApplyDateOnStart will not replace it
  // with today or an empty date.
  if (!FInternalSet) FDateOnStart = bdsCustom;
  TdxBarWindowItem::SetText(S);
}

// Goes through the text, so a time of day is lost and the date counts as set from outside.
void TdxBarDateCombo::SetDate(double Value) { SetText(DateToDisplayText(CheckRange(Value))); }

void TdxBarDateCombo::SetMinDate(double Value) {
  // The new limit gives way to the existing one, unlike in the spin edit, where the other bound
  // moves. A maximum of 0 does not hold it back.
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  if (FMinDate == Value) return;
  FMinDate = Value;
  // The text is rewritten only if its date is now out of range, and as an internal change, so
  // DateOnStart stays as it was.
  if (const double D = GetDate(); CheckRange(D) != D) SetTextInternal(DateToDisplayText(CheckRange(D)));
}

void TdxBarDateCombo::SetMaxDate(double Value) {
  if (Value < FMinDate) Value = FMinDate;
  if (FMaxDate == Value) return;
  FMaxDate = Value;
  if (const double D = GetDate(); CheckRange(D) != D) SetTextInternal(DateToDisplayText(CheckRange(D)));
}

void TdxBarDateCombo::SetShowDayText(bool Value) {
  if (FShowDayText == Value) return;
  const double D = GetDate();
  FShowDayText = Value;
  // The same date is written again with or without its day name, leaving DateOnStart alone.
  SetTextInternal(DateToDisplayText(D));
}

void TdxBarDateCombo::SetDateOnStart(TdxBarDateOnStart Value) {
  if (FDateOnStart == Value) return;
  FDateOnStart = Value;
  ApplyDateOnStart();
}

void TdxBarDateCombo::ApplyDateOnStart() {
  switch (FDateOnStart) {
    case bdsToday: SetTextInternal(DateToDisplayText(Date())); break;
    case bdsNullDate: SetTextInternal(""); break;
    // The text is kept but passes through SetText once more, which formats it anew and holds it
    // within the limits.
    case bdsCustom: SetTextInternal(GetText()); break;
  }
}

void TdxBarDateCombo::Loaded() {
  // Runs at the end of loading, so bdsToday means the day the combo is loaded, whatever date it
  // held when it was saved.
  ApplyDateOnStart();
  TCustomdxBarCombo::Loaded();
}
