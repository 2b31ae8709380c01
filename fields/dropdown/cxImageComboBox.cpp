/*
 * Lets a value be picked from a list of items that pair it with a description and an image index.
 * The settings object owns the items and watches two image lists, and edits to either end in its
 * Changed call. Lookup by value goes through IndexOfValue, on which painting, display text and the
 * lookup data rely. The lookup data keeps a key, which is the item's position, and the editor
 * turns a picked key back into that item's value without parsing text. The drop-down list measures
 * its own rows, so GetItemsHeight must set the wrapping width before rows are measured for several
 * lines.
 */
#include "fields/dropdown/cxImageComboBox.h"

#include <algorithm>
#include "fields/base/cxEditConsts.h"
#include "controls/base/cxControlHelpers.h"
#include "fields/values/cxVariants.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/SysMetrics.h"

// --- Items.

// The item joins its collection only once it is whole: joining tells the
// editor, which reads the item.
TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* ACollection) : TCollectionItem(nullptr) {
  // The cast gives null for a null collection or one of another class; the image index then keeps
  // its initial value.
  auto* Own = dynamic_cast<TcxImageComboBoxItems*>(ACollection);
  if (Own && Own->Properties()) {
    TCustomImageList* Images = Own->Properties()->GetImages();
    // The count does not include this item yet, so it is the position the item will take. With 3
    // items present and 4 images the new item gets image 3; with only 3 images there is none left
    // for it and the index stays as it was.
    if (Images && Images->Count() >= Own->Count() + 1) FImageIndex = Own->Count();
  }
  SetCollection(ACollection);
}

void TcxImageComboBoxItem::Published(TPublished<TcxImageComboBoxItem>& P) {
  using C = TcxImageComboBoxItem;
  P.Property("Description", &C::GetDescription, &C::SetDescription);
  P.Property("ImageIndex", &C::GetImageIndex, &C::SetImageIndex).Default(-1);
  P.Property("Tag", &C::GetTag, &C::SetTag).Default(0);
  P.Property("Value", &C::GetValue, &C::SetValue).Stored(&C::IsValueStored);
}

// Writes the fields directly instead of through the setters, so the collection hears of one change
// and not one per field. A source of another class is left to the base.
void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxImageComboBoxItem*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  FDescription = S->FDescription;
  FImageIndex = S->FImageIndex;
  FTag = S->FTag;
  FValue = S->FValue;
  Changed(false);
}

// Equal text returns early and causes no refresh. Otherwise Changed reaches
// TcxImageComboBoxItems::Update, which passes it on to the settings.
void TcxImageComboBoxItem::SetDescription(const AnsiString& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  // Exactly: 1 and "1" are different values here.
  if (VarType(FValue) == VarType(Value) && VariantsEqual(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

TcxImageComboBoxItems::TcxImageComboBoxItems(TcxCustomImageComboBoxProperties* AOwner)
    : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()), FProperties(AOwner) {}

// The argument is ignored: a change to one item and a change to the whole collection are announced
// alike.
void TcxImageComboBoxItems::Update(TCollectionItem*) {
  if (FProperties) FProperties->Changed();
}

// --- Settings.

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner),
      FImagesLink(std::make_unique<TChangeLink>()),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)),
      FLargeImagesLink(std::make_unique<TChangeLink>()),
      FNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // Both links share one handler, so a change inside either list has the same effect.
  FImagesLink->OnChange = TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImagesChanged);
  FLargeImagesLink->OnChange = TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImagesChanged);
  FNotificator->OnComponentFreed =
      TEvent<void(TComponent*)>(this, &TcxCustomImageComboBoxProperties::ComponentFreed);
  SetDropDownListStyle(lsFixedList);
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  // The lists must drop the links while the links still exist, since the link objects are owned
  // here and die with this object.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
  FNotificator->UnwatchComponent(FImages);
  FNotificator->UnwatchComponent(FLargeImages);
  // With the notificator gone, it can no longer call ComponentFreed on an object that is being
  // destroyed.
  FNotificator.reset();
  // The items tell nobody of their going.
  auto Items = std::move(FItems);
  // FItems is already null at this point, so code that runs during the destruction does not find a
  // half-destroyed collection through it.
  Items.reset();
}

void TcxCustomImageComboBoxProperties::ComponentFreed(TComponent* AComponent) {
  if (AComponent != FImages && AComponent != FLargeImages) return;
  // One list may fill both slots, so the two tests are independent; an else would leave the second
  // pointer dangling.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  // Editors laid out with the list still hold it in their view info.
  Changed();
}

// AField is a reference to FImages or FLargeImages, so assigning to it changes the slot itself.
// The old list is released before the new one is stored, and setting the list already held does
// nothing.
void TcxCustomImageComboBoxProperties::SetImageList(TCustomImageList*& AField, TChangeLink* ALink,
                                                    TCustomImageList* Value) {
  if (AField == Value) return;
  if (AField) {
    AField->UnRegisterChanges(ALink);
    // The other slot may hold the same list: keep watching it then.
    if (FImages != FLargeImages) FNotificator->UnwatchComponent(AField);
  }
  AField = Value;
  if (AField) {
    AField->RegisterChanges(ALink);
    // Watching is what brings the list's destruction to ComponentFreed, which clears the slot.
    FNotificator->WatchComponent(AField);
  }
  Changed();
}

void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) {
  SetImageList(FImages, FImagesLink.get(), Value);
}

void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  SetImageList(FLargeImages, FLargeImagesLink.get(), Value);
}

// Copies the content; the collection passed in stays with its owner, and FItems remains the same
// object.
void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* Value) {
  FItems->Assign(Value);
  Changed();
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const AnsiString& Value) {
  SetAndChange(FDefaultDescription, Value);
}

void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(Integer Value) { SetAndChange(FDefaultImageIndex, Value); }

void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign Value) { SetAndChange(FImageAlign, Value); }

void TcxCustomImageComboBoxProperties::SetMultiLineText(bool Value) { SetAndChange(FMultiLineText, Value); }

void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool Value) { SetAndChange(FShowDescriptions, Value); }

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  AssignKind<TcxCustomComboBoxProperties>(this, Source, [this](TcxCustomImageComboBoxProperties& S) {
    SetDefaultDescription(S.FDefaultDescription);
    SetDefaultImageIndex(S.FDefaultImageIndex);
    SetImageAlign(S.FImageAlign);
    // The image lists are shared with the source by pointer, whereas the items are copied into
    // this object's own collection.
    SetImages(S.FImages);
    SetItems(S.FItems.get());
    SetLargeImages(S.FLargeImages);
    SetMultiLineText(S.FMultiLineText);
    SetShowDescriptions(S.FShowDescriptions);
  });
}

// Searches from the start, so the first of several items with equal values wins, and -1 means no
// match. Null and Empty match each other and nothing else: with items Null and 0, searching for
// Empty gives 0, while searching for 0 skips the first item and gives 1.
Integer TcxCustomImageComboBoxProperties::IndexOfValue(const Variant& AValue) const {
  for (Integer I = 0; I < FItems->Count(); ++I) {
    const Variant& V = FItems->Item(I)->GetValue();
    const bool NullA = VarIsNull(V) || VarIsEmpty(V), NullB = VarIsNull(AValue) || VarIsEmpty(AValue);
    if (NullA || NullB) {
      if (NullA && NullB) return I;
      continue;
    }
    if (VariantsEqual(V, AValue)) return I;
  }
  return -1;
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) const {
  const Integer I = IndexOfValue(AValue);
  return I < 0 ? nullptr : FItems->Item(I);
}

// Sets both outputs on either path, taking the defaults when no item has the value. The image
// index is not checked against a list here; the drawing code does that.
void TcxCustomImageComboBoxProperties::GetDescriptionAndImage(const Variant& AValue, AnsiString& ADescription,
                                                              Integer& AImageIndex) const {
  if (TcxImageComboBoxItem* Item = FindItemByValue(AValue)) {
    ADescription = FShowDescriptions ? Item->GetDescription() : AnsiString();
    AImageIndex = Item->GetImageIndex();
  } else {
    ADescription = FShowDescriptions ? FDefaultDescription : AnsiString();
    AImageIndex = FDefaultImageIndex;
  }
}

bool TcxCustomImageComboBoxProperties::FindLookupItemChars(const AnsiString& AText,
                                                           const WideString& AChars) const {
  // With descriptions hidden there is no text to match, so every typed text is refused.
  if (!FShowDescriptions) return false;
  // A description is ANSI text: a text of characters the code page lacks
  // is none of them, whatever its '?' read.
  const bool AnsiText = AChars == AnsiToWide(AText);
  for (Integer I = 0; I < FItems->Count(); ++I) {
    const AnsiString& Description = FItems->Item(I)->GetDescription();
    if (AnsiText && EqualStrings(Description, AText, false)) return true;
  }
  return false;
}

int TcxCustomImageComboBoxProperties::GetSupportedOperations() const {
  // The two masks differ only in bit 0x20, which is present when there are buttons. Bit 0x40 joins
  // them when descriptions show, so with both the result is 0x37C.
  int R = GetButtons()->Count() > 0 ? 0x33C : 0x31C;
  if (FShowDescriptions) R |= 0x40;
  return R;
}

// Unlike GetDescriptionAndImage, this ignores FShowDescriptions: the display value carries the
// description even when the editor shows only an image.
void TcxCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                           bool) {
  TcxImageComboBoxItem* Item = FindItemByValue(AEditValue);
  ADisplayValue = Variant(Item ? Item->GetDescription() : FDefaultDescription);
}

// Two values count as equal when they would look the same, even if the values differ. Two values
// without an item both take the defaults and so compare equal; image indexes matter only while
// FImages is set.
bool TcxCustomImageComboBoxProperties::CompareDisplayValues(const Variant& A, const Variant& B) {
  AnsiString DescriptionA, DescriptionB;
  Integer ImageA = -1, ImageB = -1;
  GetDescriptionAndImage(A, DescriptionA, ImageA);
  GetDescriptionAndImage(B, DescriptionB, ImageB);
  return DescriptionA == DescriptionB && (!FImages || ImageA == ImageB);
}

namespace {
std::unique_ptr<TcxCustomTextEditLookupData> NewImageLookupData(TcxCustomTextEdit* AEdit) {
  return std::make_unique<TcxImageComboBoxLookupData>(AEdit);
}
}  // namespace

TcxTextEditLookupDataClass TcxCustomImageComboBoxProperties::GetLookupDataClass() const {
  return &NewImageLookupData;
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomImageComboBoxProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                        bool AIsInplace,
                                                                                        bool AEmptyDisplay) {
  // Its items are never formatted by a provider (UsesProviderFormat), so
  // the base's provider flag is False here too.
  return CreateTextViewDataLike<TcxImageComboBoxViewData>(
      *TcxCustomDropDownEditProperties::CreateViewData(AStyle, AIsInplace, AEmptyDisplay), this, AStyle, AIsInplace);
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomImageComboBoxProperties::CreateViewInfo() const {
  return std::make_unique<TcxImageComboBoxViewInfo>();
}

void TcxImageComboBoxProperties::Published(TPublished<TcxImageComboBoxProperties>& P) {
  using C = TcxImageComboBoxProperties;
  KeepBaseEditSettings(P, {"Alignment", "AssignedValues", "ClearKey", "ImmediatePost", "ReadOnly", "ValidateOnEnter",
                           "OnButtonClick", "OnChange", "OnEditValueChanged", "OnValidate"});
  P.Property("ButtonGlyph", &C::GetButtonGlyph, &C::SetButtonGlyph).Stored(&C::IsButtonGlyphStored);
  P.Property("DefaultDescription", &C::GetDefaultDescription, &C::SetDefaultDescription);
  // A property equal to its Default is left out when a form is stored, so these defaults have to
  // agree with what a new object holds, or loading would bring back a different setting.
  P.Property("DefaultImageIndex", &C::GetDefaultImageIndex, &C::SetDefaultImageIndex).Default(-1);
  P.Property("DropDownRows", &C::GetDropDownRowsValue, &C::SetDropDownRows).Default(8);
  P.Property("ImageAlign", &C::GetImageAlign, &C::SetImageAlign).Default(iaLeft);
  P.Property("Images", &C::GetImages, &C::SetImages);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("ImmediateDropDown", &C::GetImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ImmediateUpdateText", &C::GetImmediateUpdateText, &C::SetImmediateUpdateText).Default(false);
  P.Property("Items", &C::GetItems, &C::SetItems).Stored(&C::HasItems);
  P.Property("LargeImages", &C::GetLargeImages, &C::SetLargeImages);
  P.Property("MultiLineText", &C::GetMultiLineText, &C::SetMultiLineText).Default(false);
  P.Property("PopupAlignment", &C::GetPopupAlignment, &C::SetPopupAlignment).Default(taLeftJustify);
  P.Property("PostPopupValueOnTab", &C::GetPostPopupValueOnTab, &C::SetPostPopupValueOnTab).Default(false);
  P.Property("Revertable", &C::GetRevertable, &C::SetRevertable).Default(false);
  P.Property("ShowDescriptions", &C::GetShowDescriptions, &C::SetShowDescriptions).Default(true);
  P.Property("OnCloseQuery", &C::OnCloseQuery, &C::OnCloseQuery);
  P.Property("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  P.Property("OnInitPopup", &C::OnInitPopup, &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup, &C::OnPopup);
}

// --- The list.

TcxImageComboBoxListBox::TcxImageComboBoxListBox(TComponent* AOwner) : TcxComboBoxListBox(AOwner) {
  SetBorderStyle(bsNone);
  // Variable owner drawing lets rows differ in height, which wrapped descriptions need.
  SetStyle(lbOwnerDrawVariable);
}

// Null when there is no editor or its active settings are of another class; the callers in this
// class test for that.
TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::Props() const {
  TcxCustomComboBox* E = Edit();
  return E ? dynamic_cast<TcxCustomImageComboBoxProperties*>(E->ActiveProperties()) : nullptr;
}

void TcxImageComboBoxListBox::ItemsChanged() {
  if (GetStyle() != lbOwnerDrawVariable) SetStyle(lbOwnerDrawVariable);
  // Rows are measured when the window takes them: the wrapping width first.
  if (TcxCustomImageComboBoxProperties* P = Props())
    GetItemsHeight(std::min(P->GetDropDownRows(), int(P->GetItems()->Count())));
  // The system asks for the height of a variable row when the row is added, so rows already in the
  // window would keep their old heights. Recreating the window has them measured again, with the
  // width that the GetItemsHeight call above left in FClientWidth.
  if (HandleAllocated()) RecreateWnd();
}

// Gives the larger of the text height and the image height, each with 2 pixels added. With a 16 by
// 16 image and a client width of 120 the text gets 120 - 2 - 20 = 98 pixels; if it wraps into 26
// pixels of height the row is 28, since the image needs only 18.
int TcxImageComboBoxListBox::MeasureRow(int AIndex) {
  TcxCustomImageComboBoxProperties* P = Props();
  TCustomImageList* Images = P ? P->ListImages() : nullptr;
  // Measured on the screen: the list's own canvas has a device only while it paints.
  TcxScreenCanvas Screen;
  Screen.AssignFont(GetFont());
  int TextWidth = FClientWidth - 2;
  if (Images) TextWidth -= Images->GetWidth() + 4;
  const int Min = Images ? Images->GetHeight() + 2 : 0;
  // FClientWidth is 0 when lines do not wrap, which makes TextWidth negative and leads to the
  // single-line height below. An index outside the items ends there too.
  if (P && P->GetMultiLineText() && TextWidth > 0 && AIndex >= 0 && AIndex < P->GetItems()->Count()) {
    AnsiString T = P->GetItems()->Item(AIndex)->GetDescription();
    TRect R{0, 0, TextWidth, 0};
    ::DrawTextA(Screen.GetDC(), T.data(), int(T.size()), &R, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return std::max(Min, int(R.Bottom - R.Top) + 2);
  }
  return std::max(Screen.TextHeight("Wg") + 2, Min);
}

int TcxImageComboBoxListBox::GetItemHeight(int AIndex) { return MeasureRow(AIndex); }

void TcxImageComboBoxListBox::MeasureItem(Integer Index, Integer& Height) { Height = MeasureRow(Index); }

// Besides returning the total height of the first ACount rows, this leaves the wrapping width in
// FClientWidth, and later MeasureRow calls depend on it.
int TcxImageComboBoxListBox::GetItemsHeight(int ACount) {
  TcxCustomImageComboBoxProperties* P = Props();
  TcxCustomComboBox* E = Edit();
  const bool Multi = P && P->GetMultiLineText();
  FClientWidth = 0;
  if (Multi && E && E->PopupWindow()) {
    TRect Ext;
    E->PopupWindow()->PopupViewInfo()->GetClientExtents(Ext);
    // Wrapped rows follow the width of the popup's owner, less the popup's own borders.
    FClientWidth = E->GetPopupOwnerRect().Width() - Ext.Left - Ext.Right;
  }
  const auto Sum = [&] {
    int S = 0;
    for (int I = 0; I < ACount; ++I) S += MeasureRow(I);
    return S;
  };
  int Total = Sum();
  const int Count = P ? P->GetItems()->Count() : 0;
  // The sum is taken twice because the scroll bar depends on the height and the height on the bar.
  // With 8 of 20 rows shown, a width of 150 and a bar of 17, rows are measured again at 133, where
  // more of them may wrap. An AvailableHeight of 0 sets no limit.
  if (Multi && ((AvailableHeight > 0 && Total > AvailableHeight) || ACount < Count)) {
    // A bar will show: the rows wrap in what it leaves.
    FClientWidth -= GetSystemMetrics(SM_CXVSCROLL);
    Total = Sum();
  }
  return Total;
}

// The width that shows the longest description on one line. With 16-pixel images the text starts
// at 24, so a 90-pixel description needs 114, plus the scroll bar if there are more items than
// visible rows. An empty list gives just the start offset.
int TcxImageComboBoxListBox::GetPreferredWidth() {
  TcxCustomImageComboBoxProperties* P = Props();
  if (!P) return 0;
  TCustomImageList* Images = P->ListImages();
  const int Start = Images ? Images->GetWidth() + 8 : 4;
  // The canvas measures with its own font, so it must be given the list's font before the loop.
  Canvas()->Font()->Assign(GetFont());
  int W = Start;
  for (Integer I = 0; I < P->GetItems()->Count(); ++I)
    W = std::max(W, Start + Canvas()->TextWidth(P->GetItems()->Item(I)->GetDescription()));
  if (P->GetItems()->Count() > P->GetDropDownRows()) W += GetSystemMetrics(SM_CXVSCROLL);
  return W;
}

// The image cell is the image width plus 4, the same amount MeasureRow takes from the text. In a
// row from 0 to 150 a 16-pixel image gets 0 to 20 on the left or 130 to 150 on the right. Without
// images the result is empty.
TRect TcxImageComboBoxListBox::GetImageRect(const TRect& AItemRect) {
  TcxCustomImageComboBoxProperties* P = Props();
  TCustomImageList* Images = P ? P->ListImages() : nullptr;
  if (!Images) return TRect{};
  TRect R = AItemRect;
  if (P->GetImageAlign() == iaRight) R.Left = R.Right - (Images->GetWidth() + 4);
  else R.Right = R.Left + Images->GetWidth() + 4;
  return R;
}

bool TcxImageComboBoxListBox::DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState) {
  // An assigned OnDrawItem handler takes precedence: nothing is painted here, and False reports
  // that.
  if (OnDrawItem.Assigned()) return false;
  TCanvas* C = Canvas();
  C->FillRect(ARect);
  TcxCustomImageComboBoxProperties* P = Props();
  // The background is already filled, so a row without an item stays blank and counts as drawn.
  if (!P || AIndex < 0 || AIndex >= P->GetItems()->Count()) return true;
  TcxImageComboBoxItem* Item = P->GetItems()->Item(AIndex);
  const bool Multi = P->GetMultiLineText();
  // The wrapping flags must match those in MeasureRow, or the text would not fit the measured
  // height. Vertical centring works only together with DT_SINGLELINE, and DT_NOPREFIX shows an
  // ampersand as it is.
  const UINT Flags = Multi ? DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS : DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  TRect TextR = ARect;
  TextR.Left += 2;
  if (TCustomImageList* Images = P->ListImages()) {
    const TRect IR = GetImageRect(ARect);
    const int Idx = Item->GetImageIndex();
    // An index outside the list draws no image, but the cell stays reserved below so that
    // descriptions line up.
    if (Idx >= 0 && Idx < Images->Count()) {
      const int X = P->GetImageAlign() == iaRight ? IR.Right - 1 - Images->GetWidth() : IR.Left + 1;
      const int Y = IR.Top + (IR.Height() - Images->GetHeight()) / 2;
      Images->Draw(C, X, Y, Idx, GetEnabled());
    }
    if (P->GetImageAlign() == iaRight) TextR.Right = IR.Left;
    else TextR.Left = IR.Right;
  }
  if (TextR.Right > TextR.Left && TextR.Bottom > TextR.Top) {
    AnsiString T = Item->GetDescription();
    // A clear brush keeps the text from painting its own background over the filled row. It is set
    // back to solid afterwards because the next row's FillRect uses the same canvas.
    C->Brush()->SetStyle(bsClear);
    ::DrawTextA(C->GetHandle(), T.data(), int(T.size()), &TextR, Flags);
    C->Brush()->SetStyle(bsSolid);
  }
  return true;
}

// --- The lookup data.

AnsiString TcxImageComboBoxLookupData::GetItemText(int AIndex) const {
  // The unchecked cast relies on this lookup data being used with image combo box settings, whose
  // GetLookupDataClass creates it.
  auto* P = static_cast<TcxCustomImageComboBoxProperties*>(EditOwner()->ActiveProperties());
  return AIndex >= 0 && AIndex < P->GetItems()->Count() ? P->GetItems()->Item(AIndex)->GetDescription()
                                                         : AnsiString();
}

int TcxImageComboBoxLookupData::GetItemCount() const {
  return static_cast<TcxCustomImageComboBoxProperties*>(EditOwner()->ActiveProperties())->GetItems()->Count();
}

// The key is found from the edit value and not from the text, so items that share a description
// stay distinct. A value without an item sets the key to -1.
void TcxImageComboBoxLookupData::SyncWithEditText() {
  auto* P = static_cast<TcxCustomImageComboBoxProperties*>(EditOwner()->ActiveProperties());
  SetKeyIndex(P->IndexOfValue(EditOwner()->GetEditValue()));
}

// --- The view.

void TcxImageComboBoxViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                               TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                               bool AIsMouseEvent) {
  // The base runs first because ClientRect, which is divided below, is read from the view info it
  // has filled.
  TcxCustomDropDownEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  auto* IP = dynamic_cast<TcxCustomImageComboBoxProperties*>(Properties);
  if (!V || !IP) return;
  V->ImageAlign = IP->GetImageAlign();
  V->Images = IP->GetImages();
  V->ShowDescriptions = IP->GetShowDescriptions();
  // The image combo box never shows its text in selection colours.
  V->Highlighted = false;
  TRect Area = V->ClientRect;
  V->ImageRect = TRect{};
  if (TCustomImageList* Images = IP->GetImages()) {
    // Splits the client area between image and text. For an area from 0 to 100 and a 16-pixel
    // image, left alignment gives the image 2 to 18 and the text 22 to 98; right alignment gives
    // 82 to 98 and 2 to 78. Without descriptions the image is centred at 42 to 58.
    TRect IR{Area.Left + 2, Area.Top, Area.Right - 2, Area.Bottom};
    const int W = Images->GetWidth();
    // An image at least as wide as the space takes all of it, and no room is left for text.
    if (W >= IR.Width()) {
      Area = TRect{Area.Left, Area.Top, Area.Left, Area.Bottom};
    } else if (!IP->GetShowDescriptions()) {
      IR.Left += (IR.Width() - W) / 2;
      IR.Right = IR.Left + W;
    } else if (IP->GetImageAlign() == iaRight) {
      IR.Left = IR.Right - W;
      Area.Right = IR.Left - 2;
    } else {
      IR.Right = IR.Left + W;
      Area.Left = IR.Right + 2;
    }
    // Only a smaller image is centred; a taller one keeps the area's height and is clipped to it
    // when painted.
    if (IR.Height() > Images->GetHeight()) {
      IR.Top += (IR.Height() - Images->GetHeight()) / 2;
      IR.Bottom = IR.Top + Images->GetHeight();
    }
    V->ImageRect = IR;
  }
  V->TextRect = TRect{Area.Left + 2, Area.Top + 1, Area.Right - 2, Area.Bottom - 1};
  // The shown item: the list's current one, else the value's.
  if (auto* E = dynamic_cast<TcxCustomImageComboBox*>(Edit)) {
    // A key of -1 stands for no lookup data or no current item, and the edit value decides then.
    const int Key = E->LookupData() ? E->LookupData()->KeyIndex() : -1;
    const Variant Value = Key >= 0 ? E->LookupKeyToEditValue(Key) : E->GetEditValue();
    AnsiString D;
    // The key is turned into a value and looked up again, so among items with equal values the
    // first one's description and image are shown.
    IP->GetDescriptionAndImage(Value, D, V->ImageIndex);
    V->Text = D;
  }
  if (!IP->GetShowDescriptions()) V->Text.clear();
  V->InnerEditShown = false;
}

void TcxImageComboBoxViewData::DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                      TcxCustomEditViewInfo* AViewInfo) {
  // The base must come first, as the text it leaves is replaced here by the description.
  TcxCustomDropDownEditViewData::DisplayValueToViewInfo(ACanvas, AEditValue, AViewInfo);
  auto* V = dynamic_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  auto* IP = dynamic_cast<TcxCustomImageComboBoxProperties*>(Properties);
  if (!V || !IP) return;
  AnsiString D;
  IP->GetDescriptionAndImage(AEditValue, D, V->ImageIndex);
  V->Text = D;
}

void TcxImageComboBoxViewData::EditValueToDisplayText(const Variant& AEditValue, AnsiString& AText) const {
  Integer Image = -1;
  if (auto* IP = dynamic_cast<TcxCustomImageComboBoxProperties*>(Properties))
    IP->GetDescriptionAndImage(AEditValue, AText, Image);
  else
    AText.clear();
}

// Adds room for the image to the base's size: 80 by 17 with a 16 by 24 image becomes 101 by 24.
// The height grows only if the image is taller than the text.
void TcxImageComboBoxViewData::GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                              const TcxEditSizeProperties& ASizeProperties, TSize& ASize) {
  TcxCustomDropDownEditViewData::GetContentSize(ACanvas, AEditValue, ASizeProperties, ASize);
  auto* IP = dynamic_cast<TcxCustomImageComboBoxProperties*>(Properties);
  TCustomImageList* Images = IP ? IP->GetImages() : nullptr;
  if (!Images) {
    ASize.cx += 1;
    return;
  }
  ASize.cx += Images->GetWidth() + 5;
  ASize.cy = std::max<int>(int(ASize.cy), Images->GetHeight());
}

void TcxImageComboBoxViewInfo::MoveBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  // ImageRect belongs to this class, so the base does not move it; without this the image would
  // stay behind when the view is shifted.
  ImageRect = TRect{ImageRect.Left + DX, ImageRect.Top + DY, ImageRect.Right + DX, ImageRect.Bottom + DY};
}

void TcxImageComboBoxViewInfo::DrawContents(TcxCanvas* ACanvas) {
  // The editor hands over its text as it paints: without descriptions
  // only the image shows.
  if (!ShowDescriptions) Text.clear();
  TcxCustomTextEditViewInfo::DrawContents(ACanvas);
  if (!Images || ImageIndex < 0 || ImageIndex >= Images->Count() || ImageRect.Width() <= 0) return;
  TRect Clip = ImageRect;
  // An empty BorderRect would clip everything away, so Bounds takes its place.
  const TRect Border = BorderRect.Width() > 0 ? BorderRect : Bounds;
  Clip.Left = std::max(Clip.Left, Border.Left);
  Clip.Top = std::max(Clip.Top, Border.Top);
  Clip.Right = std::min(Clip.Right, Border.Right);
  Clip.Bottom = std::min(Clip.Bottom, Border.Bottom);
  if (Clip.Right <= Clip.Left || Clip.Bottom <= Clip.Top) return;
  // The clip set next must not outlast the image. The early returns all come before this point, so
  // the saved state is restored on each normal path.
  const int Saved = SaveDC(ACanvas->GetDC());
  ACanvas->IntersectClipRect(Clip);
  // A view painted without an editor draws its image as enabled.
  const bool Enabled = !Edit || Edit->GetEnabled();
  Images->Draw(ACanvas->Canvas(), ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
  RestoreDC(ACanvas->GetDC(), Saved);
}

// --- The editor.

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomComboBox(AOwner, AIsInplace) {
  // While a base constructor runs, virtual calls stop at the base's versions, so set-up that
  // depends on overrides has to be run again here. TcxImageComboBox repeats the three calls.
  InitializeEdit();
  NewModeForProperties();
  RecreateViewInfo();
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomImageComboBox::CreateViewInfo() const {
  return std::make_unique<TcxImageComboBoxViewInfo>();
}

Variant TcxCustomImageComboBox::LookupKeyToEditValue(int AKey) const {
  TcxImageComboBoxItems* Items = ActiveImageProperties()->GetItems();
  // No current item, key -1, gives Null, the value that clears the editor.
  if (AKey < 0 || AKey >= Items->Count()) return Null();
  return Items->Item(AKey)->GetValue();
}

void TcxCustomImageComboBox::GetPopupClientSize(TSize& ASize) {
  if (auto* L = dynamic_cast<TcxImageComboBoxListBox*>(LookupData() ? LookupData()->GetListControl() : nullptr)) {
    TRect Work;
    GetMonitorWorkArea({GetPopupOwnerRect().Left, GetPopupOwnerRect().Bottom}, Work);
    // Has to be set before the base computes the size, since GetItemsHeight compares its total
    // with it. The monitor is the one under the owner's lower left corner, where the popup opens
    // downwards.
    L->AvailableHeight = Work.Height();
  }
  TcxCustomComboBox::GetPopupClientSize(ASize);
  // Wrapped rows fit themselves to the owner's width, so no width is asked for; single-line rows
  // widen the popup to the longest description.
  if (ActiveImageProperties()->GetMultiLineText()) {
    ASize.cx = 0;
    return;
  }
  if (auto* L = dynamic_cast<TcxImageComboBoxListBox*>(LookupData() ? LookupData()->GetListControl() : nullptr))
    ASize.cx = std::max<int>(ASize.cx, L->GetPreferredWidth());
}

void TcxCustomImageComboBox::LookupKeyChanged(TObject*) {
  TcxCustomTextEditLookupData* L = LookupData();
  if (!L) return;
  const Variant V = LookupKeyToEditValue(L->KeyIndex());
  // DoEditing is asked only when the value would really change; if it refuses, the edit value
  // stays as it was.
  if (!VariantsEqual(V, GetEditValue()) && !DoEditing()) return;
  SaveModified();
  SetEditValueFromUser(V);
  RestoreModified();
}

void TcxCustomImageComboBox::ConvertDisplayValue(const Variant&, Variant& AEditValue, bool) {
  // The text is not parsed: the current item is the value.
  AEditValue = LookupKeyToEditValue(LookupData() ? LookupData()->KeyIndex() : -1);
}

// ConvertDisplayValue ignores the display value it is given, so Null serves as a filler and the
// current key decides.
void TcxCustomImageComboBox::GetDisplayValueAsEditValue(Variant& AValue) {
  ConvertDisplayValue(Null(), AValue, true);
}

void TcxCustomImageComboBox::UpdateEditValueFromDisplay() {
  Variant E;
  ConvertDisplayValue(Null(), E, true);
  InternalSetEditValue(E, false);
}

// Brings the list's key in line with the edit value, clicks if the key moved, and then lets the
// base refresh the display. Clicks are locked during the sync, so a move from key 2 to 5 is
// reported once, after the key has settled.
void TcxCustomImageComboBox::RefreshDisplayFromEditValue() {
  TcxCustomTextEditLookupData* L = LookupData();
  SaveModified();
  if (L) {
    const int Before = L->KeyIndex();
    LockClick(true);
    try {
      L->SyncWithEditText();
    } catch (...) {
      // The lock and the saved flags must be undone here as well, or an exception would leave
      // clicks locked for good.
      LockClick(false);
      RestoreModified();
      throw;
    }
    LockClick(false);
    // Any change of the chosen item clicks, whoever set the value; the
    // modified flags it sets on the way are given back below.
    if (L->KeyIndex() != Before) {
      // The click can run handlers that destroy this editor. The token is held by a local shared
      // pointer and outlives it, so it can be read afterwards; if the editor is gone, no member
      // may be touched, not even to restore the flags.
      const std::shared_ptr<bool> Alive = AliveToken();
      ModifiedAfterEnterAndClick();
      if (!*Alive) return;
    }
  }
  RestoreModified();
  TcxCustomComboBox::RefreshDisplayFromEditValue();
}

TcxImageComboBox::TcxImageComboBox(TComponent* AOwner, bool AIsInplace) : TcxCustomImageComboBox(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
  RecreateViewInfo();
}

void TcxImageComboBox::Published(TPublished<TcxImageComboBox>& P) {
  // The value, not the text, is what an image combo box keeps.
  PublishEditorProperties(P);
}

// --- Start-up.

namespace {
TcxUnitStartCount GImageComboStart;
}

// First decides whether this call registers the class, and Finish whether the finalization removes
// it, so the two functions belong in pairs.
void cxImageComboBoxInitialization() {
  if (!GImageComboStart.First()) return;
  EditPropertiesRegistry().AddClass(TcxImageComboBoxProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryImageComboBoxItem));
}

void cxImageComboBoxFinalization() {
  if (GImageComboStart.Finish()) EditPropertiesRegistry().RemoveClass(TcxImageComboBoxProperties::StaticClass());
}
