/*
 * Gives the drop-down editors their popups: a combo box opens a list of its lookup items, and a
 * popup edit opens a control that the application supplies. The properties hold the settings and
 * make the lookup data, popup window, view data and view info that the editor works with. The list
 * in the combo's popup keeps no link to its editor but finds it through its parents, then asks it
 * for texts, row heights and custom drawing. A chosen item travels back through the lookup data,
 * and the change of key raises the editor's click. The popup edit borrows its control: it saves
 * the control's parent, bounds and look before moving it into the popup window, and gives them
 * back on closing or destruction.
 */
#include "fields/dropdown/cxComboBox.h"

#include <algorithm>
#include "controls/base/cxControlHelpers.h"
#include "fields/base/cxEditConsts.h"
#include "platform/forms/Mouse.h"
#include "platform/win/Input.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

// --- Combo box properties.

void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  // The fields are copied directly, not through their setters, so copying these settings does not
  // announce a change for each one.
  AssignKind<TcxCustomDropDownEditProperties>(this, Source, [this](TcxCustomComboBoxProperties& S) {
    FDropDownListStyle = S.FDropDownListStyle;
    FDropDownRows = S.FDropDownRows;
    FItemHeight = S.FItemHeight;
    FRevertable = S.FRevertable;
    OnDrawItem = S.OnDrawItem;
    OnMeasureItem = S.OnMeasureItem;
  });
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value) {
  SetAndChange(FDropDownListStyle, Value);
}

void TcxCustomComboBoxProperties::SetDropDownRows(Integer Value) {
  // A count of zero or less is ignored without an error and the old count stays, so the list
  // height is not worked out from a negative number of rows.
  if (Value <= 0 || Value == FDropDownRows) return;
  FDropDownRows = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetItemHeight(Integer Value) { SetAndChange(FItemHeight, Value); }

// The numbers are tested elsewhere by value: TextContentChanged keeps the list in step with the
// text for 1 and 2, and the view data allows a custom drawn item only for 2. Change them together.
int TcxCustomComboBoxProperties::GetEditingStyle() const {
  switch (FDropDownListStyle) {
    case lsEditFixedList: return 1;
    case lsFixedList: return 2;
    default: return 0;
  }
}

namespace {
std::unique_ptr<TcxCustomTextEditLookupData> NewComboLookupData(TcxCustomTextEdit* AEdit) {
  return std::make_unique<TcxComboBoxLookupData>(AEdit);
}
}  // namespace

// Hands out a factory function rather than a class, so the lookup data can be made later for
// whichever editor needs it.
TcxTextEditLookupDataClass TcxCustomComboBoxProperties::GetLookupDataClass() const { return &NewComboLookupData; }

TcxCustomEditPopupWindow* TcxCustomComboBoxProperties::CreatePopupWindow(TControl* AOwner) const {
  return new TcxComboBoxPopupWindow(AOwner);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomComboBoxProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                   bool AIsInplace,
                                                                                   bool AEmptyDisplay) {
  // The base's view data is a temporary that dies at the end of this statement. It only serves as
  // the pattern for the combo's own, which must not keep a reference to it.
  return CreateTextViewDataLike<TcxCustomComboBoxViewData>(
      *TcxCustomDropDownEditProperties::CreateViewData(AStyle, AIsInplace, AEmptyDisplay), this, AStyle, AIsInplace);
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomComboBoxProperties::CreateViewInfo() const {
  return std::make_unique<TcxCustomComboBoxViewInfo>();
}

void TcxComboBoxProperties::Published(TPublished<TcxComboBoxProperties>& P) {
  using C = TcxComboBoxProperties;
  KeepBaseEditSettings(P, TextKindEditSettings({"ImmediatePost"}));
  PublishDropDownTextSettings(P);
  P.Property("ImmediateUpdateText", &C::GetImmediateUpdateText, &C::SetImmediateUpdateText).Default(false);
  P.Property("IncrementalSearch", &C::GetIncrementalSearch, &C::SetIncrementalSearch).Default(true);
  // Whether the glyph is saved is decided by its own test, because an object has no simple default
  // value to compare with.
  P.Property("ButtonGlyph", &C::GetButtonGlyph, &C::SetButtonGlyph).Stored(&C::IsButtonGlyphStored);
  P.Property("DropDownAutoWidth", &C::GetDropDownAutoWidth, &C::SetDropDownAutoWidth).Default(true);
  P.Property("DropDownListStyle", &C::GetDropDownListStyle, &C::SetDropDownListStyle).Default(lsEditList);
  P.Property("DropDownRows", &C::GetDropDownRowsValue, &C::SetDropDownRows).Default(8);
  P.Property("DropDownSizeable", &C::GetDropDownSizeable, &C::SetDropDownSizeable).Default(false);
  P.Property("DropDownWidth", &C::GetDropDownWidth, &C::SetDropDownWidth).Default(0);
  P.Property("ImmediateDropDown", &C::GetImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ItemHeight", &C::GetItemHeight, &C::SetItemHeight).Default(0);
  P.Property("Items", &C::GetItems, &C::SetItems);
  P.Property("PopupAlignment", &C::GetPopupAlignment, &C::SetPopupAlignment).Default(taLeftJustify);
  P.Property("PostPopupValueOnTab", &C::GetPostPopupValueOnTab, &C::SetPostPopupValueOnTab).Default(false);
  P.Property("Revertable", &C::GetRevertable, &C::SetRevertable).Default(false);
  P.Property("Sorted", &C::GetSorted, &C::SetSorted).Default(false);
  P.Property("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  P.Property("OnDrawItem", &C::OnDrawItem, &C::OnDrawItem);
  P.Property("OnInitPopup", &C::OnInitPopup, &C::OnInitPopup);
  P.Property("OnMeasureItem", &C::OnMeasureItem, &C::OnMeasureItem);
  P.Property("OnNewLookupDisplayText", &C::OnNewLookupDisplayText, &C::OnNewLookupDisplayText);
  P.Property("OnPopup", &C::OnPopup, &C::OnPopup);
}

// --- The list.

TcxComboBoxListBox::TcxComboBoxListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner) {}

// The list holds one entry per item; the texts are the lookup items'.
AnsiString TcxComboBoxListBox::GetItemText(int AIndex) {
  // A list that is not inside a combo's popup has no editor to ask, so the base list answers
  // instead.
  if (TcxCustomComboBox* E = Edit(); E && E->LookupData()) return E->LookupData()->GetItemText(AIndex);
  return TcxCustomEditListBox::GetItemText(AIndex);
}

WideString TcxComboBoxListBox::GetItemWideText(int AIndex) {
  if (TcxCustomComboBox* E = Edit(); E && E->LookupData()) return E->LookupData()->GetItemWideText(AIndex);
  return TcxCustomEditListBox::GetItemWideText(AIndex);
}

// Climbs the parents to the popup window and takes the control that owns it. The result is null
// while the list has no such window above it or the owner is not a combo box, so callers must test
// it.
TcxCustomComboBox* TcxComboBoxListBox::Edit() const {
  for (TControl* C = GetParent(); C; C = C->GetParent())
    if (auto* W = dynamic_cast<TcxCustomEditPopupWindow*>(C))
      return dynamic_cast<TcxCustomComboBox*>(W->OwnerControl());
  return nullptr;
}

// Index -1 asks for the common height and skips the measure handler. With ItemHeight 20 and a
// handler that sets 30 for item 2, index 2 gives 30 and index -1 gives 20.
int TcxComboBoxListBox::GetItemHeight(int AIndex) {
  TcxCustomComboBox* E = Edit();
  int H = 0;
  // An ItemHeight of 0 means the height follows the list's font.
  if (E && E->ActiveComboProperties()->GetItemHeight() > 0) {
    H = E->ActiveComboProperties()->GetItemHeight();
  } else {
    // On the screen: the list's canvas has no device while its window is made anew.
    TcxScreenCanvas Screen;
    Screen.AssignFont(GetFont());
    H = Screen.TextHeight("Wg");
  }
  // The handler receives the common height as its starting value, so a handler that leaves it
  // alone keeps that height for the row.
  if (E && AIndex >= 0 && E->HasMeasureHandler()) {
    TcxCanvas C(Canvas());
    E->DoMeasureItem(AIndex, &C, H);
  }
  return H;
}

// Without a measure handler all rows are equal and one multiplication is enough: 8 rows of 16 give
// 128. With one, the first ACount rows are measured singly, so the handler runs once for each of
// them.
int TcxComboBoxListBox::GetItemsHeight(int ACount) {
  TcxCustomComboBox* E = Edit();
  if (!E || !E->HasMeasureHandler()) return ACount * GetItemHeight(-1);
  int Sum = 0;
  for (int I = 0; I < ACount; ++I) Sum += GetItemHeight(I);
  return Sum;
}

void TcxComboBoxListBox::ItemsChanged() {
  TcxCustomComboBox* E = Edit();
  // Only the variable style makes Windows ask for a height per row, which arrives in MeasureItem.
  // The fixed style uses the single height set below, which is kept at 1 or more.
  const TListBoxStyle S = E && E->HasMeasureHandler() ? lbOwnerDrawVariable : lbOwnerDrawFixed;
  if (GetStyle() != S) SetStyle(S);
  SetItemHeight(std::max(1, GetItemHeight(-1)));
}

void TcxComboBoxListBox::MeasureItem(Integer Index, Integer& Height) { Height = GetItemHeight(Index); }

// The result tells the caller whether the row was painted here; false leaves the painting to it.
bool TcxComboBoxListBox::DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  TcxCustomComboBox* E = Edit();
  if (!E || !E->HasItemDrawHandler()) return false;
  TcxCanvas C(Canvas());
  E->DoDrawItem(&C, AIndex, ARect, AState);
  return true;
}

void TcxComboBoxListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Windows can send a mouse move although the pointer is at rest, for instance when a window
  // appears beneath it. The lock swallows one such move, so that it does not reach the base list's
  // mouse handling after a selection made by code or after the popup opens.
  if (TcxCustomComboBox* E = Edit(); E && E->ListMouseMoveLock) {
    E->ListMouseMoveLock = false;
    return;
  }
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
}

void TcxComboBoxListBox::SetItemIndex(Integer Value) {
  // Set before the index changes, so it already holds for a mouse move that the change itself
  // brings about. It stays set until the next move over the list takes it.
  if (TcxCustomComboBox* E = Edit()) E->ListMouseMoveLock = true;
  TcxCustomEditListBox::SetItemIndex(Value);
}

void TcxComboBoxListBox::Resize() {
  TcxCustomEditListBox::Resize();
  TcxCustomComboBox* E = Edit();
  if (!E || !E->IsPopupOpen() || !HandleAllocated()) return;
  // The corner between the scroll bars exists only while both of them are visible; otherwise there
  // is nothing to repaint.
  if (!HScrollBar() || !VScrollBar() || !HScrollBar()->GetVisible() || !VScrollBar()->GetVisible()) return;
  TRect R = GetScrollBarCornerRect();
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  TRect W;
  GetWindowRect(Handle(), &W);
  // WM_NCPAINT expects its region in screen coordinates, so the corner is shifted by the window's
  // origin. A window at (100, 200) with its corner at (80, 60) to (97, 77) gives a region from
  // (180, 260) to (197, 277).
  HRGN Rgn = CreateRectRgn(W.Left + R.Left, W.Top + R.Top, W.Left + R.Right, W.Top + R.Bottom);
  SendMessageA(Handle(), WM_NCPAINT, WPARAM(Rgn), 0);
  // SendMessage returns only after the message has been handled, so the region can be deleted
  // here.
  DeleteObject(Rgn);
}

void TcxComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // With true as the second argument, a point below the last item gives -1 instead of an index
  // past the end, and releasing the button there leaves the popup open.
  const Integer I = ItemAtPos({X, Y}, true);
  if (I < 0) return;
  // The order matters: the capture is released before the popup goes away, and the item is
  // selected before CloseUp accepts, because accepting takes the selection as it stands.
  SetMouseCapture(false);
  SelectItem(I);
  if (TcxCustomComboBox* E = Edit()) E->CloseUp(pcrAccept);
}

// --- The lookup data.

void TcxComboBoxLookupData::PrepareList(TWinControl* AParent) {
  // The base runs first because the list control is fetched only afterwards. The list then follows
  // the look the editor gives to its popup controls, not a look of its own.
  TcxCustomTextEditLookupData::PrepareList(AParent);
  auto* E = dynamic_cast<TcxCustomDropDownEdit*>(EditOwner());
  if (TcxCustomEditListBox* L = GetListControl(); L && E) L->LookAndFeel()->SetMaster(E->PopupControlsLookAndFeel());
}

// --- The combo's text box.

void TcxCustomComboBoxInnerEdit::Dispatch(TMessage& Message) {
  // The VCL turns a button release into a Click when csClicked is set. Clearing the flag before
  // the base sees the message stops that, since the combo raises Click itself when the chosen item
  // changes.
  if (Message.Msg == WM_LBUTTONUP) {
    TControlState S = ControlState();
    S.Exclude(csClicked);
    SetControlState(S);
  }
  TcxCustomDropDownInnerEdit::Dispatch(Message);
}

// The height comes from the row limit and the width from the widest text. Take 12 items, a limit
// of 8, rows of 16, a widest text of 100 and 17-pixel scroll bars: the height is 128 and the width
// 100 + 4 + 17 = 121. If only 110 is available, a horizontal bar is needed and the height becomes
// 145.
void TcxComboBoxLookupData::GetListPreferredSize(int, int AAvailableWidth, TSize& ASize) {
  auto* Edit = static_cast<TcxCustomComboBox*>(EditOwner());
  TcxCustomEditListBox* L = GetListControl();
  const int Count = GetItemCount();
  const int Rows = std::min(Edit->ActiveComboProperties()->GetDropDownRows(), Count);
  ASize.cy = L ? L->GetItemsHeight(Rows) : 0;
  int W = 0;
  if (L) {
    // One canvas and one font for every item: a long list is measured in
    // one pass without setting the font anew for each row.
    TcxScreenCanvas Screen;
    Screen.AssignFont(L->GetFont());
    // The font assigned above reaches the device context only when the canvas is asked to make it
    // valid. The direct GDI calls below bypass the canvas, so without this they could measure with
    // another font.
    Screen.Canvas()->RequiredState({csHandleValid, csFontValid});
    const HDC Dc = Screen.Canvas()->GetHandle();
    for (int I = 0; I < Count; ++I) {
      const WideString T = GetItemWideText(I);
      TSize Size{0, 0};
      GetTextExtentPoint32W(Dc, T.data(), int(T.size()), &Size);
      W = std::max(W, int(Size.cx));
    }
  }
  W += 4;
  // The scrollable width is set from the texts alone, before the vertical scroll bar's width is
  // added to W, because the bar covers no part of the text.
  if (L && L->HandleAllocated()) {
    SendMessageA(L->Handle(), LB_SETHORIZONTALEXTENT, 0, 0);
    SendMessageA(L->Handle(), LB_SETHORIZONTALEXTENT, WPARAM(W), 0);
  }
  // The vertical bar is counted only when some items stay hidden, the same condition that limits
  // the number of rows above.
  if (Count > Edit->ActiveComboProperties()->GetDropDownRows()) W += GetSystemMetrics(SM_CXVSCROLL);
  if (AAvailableWidth > 0 && AAvailableWidth < W) ASize.cy += GetSystemMetrics(SM_CYHSCROLL);
  ASize.cx = W;
}

// Changes a proposed size in place so that the list shows whole rows. It adds rows one at a time
// until the height is met or passed. With no items the height becomes 0, and with fewer rows than
// would fill the space it shrinks to the rows there are.
void TcxComboBoxLookupData::SnapListSize(TSize& ASize, int AAvailableHeight) {
  TcxCustomEditListBox* L = GetListControl();
  if (!L) return;
  if (ASize.cx == L->GetWidth() && ASize.cy == L->GetHeight()) return;
  auto* CL = dynamic_cast<TcxComboBoxListBox*>(L);
  // At least 1 for each row, so the sum grows with every step even when a measure handler gives 0.
  const auto RowHeight = [&](int I) { return std::max(1, CL ? CL->GetItemHeight(I) : L->GetItemHeight()); };
  const int Count = GetItemCount();
  int ItemWidth = 0;
  for (int I = 0; I < Count; ++I) ItemWidth = std::max(ItemWidth, L->GetItemWidth(I) + 4);
  const int VBar = GetSystemMetrics(SM_CXVSCROLL), HBar = GetSystemMetrics(SM_CYHSCROLL);
  // The direction of the change decides the rounding below; an unchanged height counts as growing.
  const bool Growing = ASize.cy >= L->GetHeight();
  int Total = 0, Sum = 0, Shown = 0;
  bool Done = false;
  for (int N = 1; N <= Count && !Done; ++N) {
    const int Row = RowHeight(N - 1);
    Sum += Row;
    const bool VShown = N < Count;
    // While items remain hidden, the vertical bar narrows the room for text. With items 100 wide,
    // a width of 110 and a 17-pixel bar, only 93 is left and a horizontal bar is added; on the
    // last item the full 110 is free and it is not.
    const int T = Sum + (ItemWidth > ASize.cx - (VShown ? VBar : 0) ? HBar : 0);
    const bool OverAvailable = AAvailableHeight > 0 && T > AAvailableHeight;
    if (T == ASize.cy && !OverAvailable) {
      Total = T;
      Shown = N;
      Done = true;
    } else if (T > ASize.cy || OverAvailable) {
      // Growing rounds down and shrinking rounds up. With rows of 16, no horizontal bar and a
      // proposed height of 70, the fifth row makes 80: a list growing from 48 gets 64, and one
      // shrinking from 96 gets 80. Passing the available height also steps back, but the first row
      // is kept in every case.
      const bool StepBack = (OverAvailable || Growing) && N > 1;
      Total = StepBack ? T - Row : T;
      Shown = StepBack ? N - 1 : N;
      Done = true;
    } else {
      Total = T;
      Shown = N;
    }
  }
  ASize.cy = Total;
  const bool VShown = Shown < Count;
  // While rows are hidden the list needs its vertical bar, so it is not made narrower than that
  // bar.
  ASize.cx = std::max<int>(ASize.cx, VShown ? VBar : 0);
}

// --- The combo's view.

namespace {
// Null in gives null out, so callers can pass the editor of a view that has none.
TcxCustomComboBox* ComboOf(TcxCustomEdit* AEdit) { return dynamic_cast<TcxCustomComboBox*>(AEdit); }
}  // namespace

// Index -1 switches custom drawing off and the text is painted in the ordinary way. The three
// fields are set together on each call, so that a view info used again does not keep the item of
// an earlier value.
void TcxCustomComboBoxViewData::SetItemIndex(TcxCustomEditViewInfo* AViewInfo, int AIndex) const {
  auto* V = dynamic_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  if (!V) return;
  V->ItemIndex = AIndex;
  V->ComboProperties = dynamic_cast<TcxCustomComboBoxProperties*>(Properties);
  V->UseCustomDrawText = AIndex != -1;
}

void TcxCustomComboBoxViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                                TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* CP = dynamic_cast<TcxCustomComboBoxProperties*>(Properties);
  TcxCustomComboBox* E = ComboOf(Edit);
  // Here a live editor is at hand, so its own item index is used. DisplayValueToViewInfo has only
  // a value and must search for the item.
  const bool Drawn = CP && CP->GetEditingStyle() == 2 && E && E->HasItemDrawHandler();
  SetItemIndex(AViewInfo, Drawn ? E->GetItemIndex() : -1);
}

void TcxCustomComboBoxViewData::DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                       TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::DisplayValueToViewInfo(ACanvas, AEditValue, AViewInfo);
  auto* CP = dynamic_cast<TcxCustomComboBoxProperties*>(Properties);
  int Index = -1;
  if (CP && CP->GetEditingStyle() == 2 && CP->OnDrawItem.Assigned()) {
    const AnsiString Text = VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? AnsiString() : VarToStr(AEditValue);
    const WideString Chars = VarType(AEditValue) == varOleStr ? VarToWideStr(AEditValue) : AnsiToWide(Text);
    // Compares the characters with their trip through the ANSI code page. If they are equal
    // nothing was lost and the ANSI search is good enough; a Cyrillic letter under a Western code
    // page comes back as "?" and differs, which leads to the wide search.
    if (Chars == AnsiToWide(Text)) {
      Index = CP->GetLookupItems()->IndexOf(Text);
    } else {
      // Characters the code page lacks: the item of those characters, not
      // the first whose ANSI form is the same question marks.
      TWideLinesStringList* Items = CP->GetWideLookupItems();
      for (Integer I = 0; I < Items->GetCount() && Index < 0; ++I)
        if (cxSameCharsIgnoringCase(Items->GetWide(I), Chars)) Index = int(I);
    }
  }
  SetItemIndex(AViewInfo, Index);
}

TcxCustomComboBoxViewInfo::TcxCustomComboBoxViewInfo() {
  // Through the view info it is called for: a copied handler stays right.
  CustomDrawText = [](TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
    if (auto* V = dynamic_cast<TcxCustomComboBoxViewInfo*>(AViewInfo)) V->DrawItem(ACanvas, AViewInfo);
  };
}

void TcxCustomComboBoxViewInfo::DrawItem(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo*) {
  TRect R = ClientRect;
  // A standalone editor leaves a margin of one pixel on each side: (0, 0) to (100, 20) becomes (1,
  // 1) to (99, 19). Inside a container the whole area is used.
  if (!IsInplace) R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  // odComboBoxEdit lets a handler tell the text area of the combo from a row of its list, as both
  // go to the same handler.
  TOwnerDrawState State{odComboBoxEdit};
  if (Focused) State = State + TOwnerDrawState{odSelected, odFocused};
  // A focused fixed list shows its item in the selection colours.
  const bool Selected = Highlighted;
  // Font and colours are prepared before the handler runs, so one that only writes text gets the
  // right look.
  TCanvas* C = ACanvas->Canvas();
  if (Font) C->Font()->Assign(Font);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Selected ? clHighlight : BackgroundColor);
  C->Font()->SetColor(Selected ? clHighlightText : TextColor);
  // With an editor the call goes through DoDrawItem, which also serves a repository item's
  // handler. Without one the properties' handler is called directly and receives null where the
  // editor would pass itself, so handlers must allow for that.
  if (TcxCustomComboBox* E = ComboOf(Edit)) {
    E->DoDrawItem(ACanvas, ItemIndex, R, State);
  } else if (ComboProperties && ComboProperties->OnDrawItem.Assigned()) {
    ComboProperties->OnDrawItem(nullptr, ACanvas, ItemIndex, R, State);
  }
}

// --- The combo box.

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner, bool AIsInplace) : TcxCustomDropDownEdit(AOwner, AIsInplace) {
  // A virtual call made while a base constructor runs cannot reach an override of a class still to
  // be built. Each level of constructor therefore repeats these steps, so that they run with its
  // own overrides.
  InitializeEdit();
  NewModeForProperties();
  // For the same reason, a view info made by a base constructor cannot have come from this class's
  // CreateViewInfo.
  RecreateViewInfo();
  // Click does not come from the mouse here; TextContentChanged raises it when the chosen item
  // changes.
  SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
}

void TcxCustomComboBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) {
    TControlState S = ControlState();
    S.Exclude(csClicked);
    SetControlState(S);
  }
  TcxCustomDropDownEdit::Dispatch(Message);
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomComboBox::CreateViewInfo() const {
  return std::make_unique<TcxCustomComboBoxViewInfo>();
}

// With a repository item both handlers run, the editor's own first, so what the repository item's
// handler paints lies on top.
void TcxCustomComboBox::DoDrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  auto* Own = static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::GetProperties());
  if (Own->OnDrawItem.Assigned()) Own->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
  if (GetRepositoryItem())
    if (auto* R = dynamic_cast<TcxCustomComboBoxProperties*>(GetRepositoryItem()->GetProperties());
        R && R->OnDrawItem.Assigned())
      R->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
}

// Both handlers work on the same height: the repository item's handler starts from what the
// editor's own one left and has the last word.
void TcxCustomComboBox::DoMeasureItem(int AIndex, TcxCanvas* ACanvas, int& AHeight) {
  auto* Own = static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::GetProperties());
  if (Own->OnMeasureItem.Assigned()) Own->OnMeasureItem(this, AIndex, ACanvas, AHeight);
  if (GetRepositoryItem())
    if (auto* R = dynamic_cast<TcxCustomComboBoxProperties*>(GetRepositoryItem()->GetProperties());
        R && R->OnMeasureItem.Assigned())
      R->OnMeasureItem(this, AIndex, ACanvas, AHeight);
}

bool TcxCustomComboBox::HasItemDrawHandler() const {
  // The editor's own properties are tested beside the active ones because DoDrawItem calls the own
  // handler even when a repository item is in use.
  auto* Own = static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::GetProperties());
  return Own->OnDrawItem.Assigned() || ActiveComboProperties()->OnDrawItem.Assigned();
}

bool TcxCustomComboBox::HasMeasureHandler() const {
  auto* Own = static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::GetProperties());
  return Own->OnMeasureItem.Assigned() || ActiveComboProperties()->OnMeasureItem.Assigned();
}

void TcxCustomComboBox::TextContentChanged() {
  TcxCustomTextEditLookupData* L = LookupData();
  // The key is remembered so that Click is raised at most once per text change, and only if the
  // item is a different one at the end. Typing that stays on the same item raises none.
  const int Before = L ? L->KeyIndex() : -1;
  LockClick(true);
  const auto Finish = [&] {
    // Unlocked before Click is called, as the lock is there to hold back clicks during the change.
    LockClick(false);
    if (L && L->KeyIndex() != Before) {
      SetModifiedAfterEnter(true);
      Click();
    }
  };
  try {
    TcxCustomDropDownEdit::TextContentChanged();
    if (L && UsesLookup() && !IsLookupTextLocked()) {
      const int Style = ActiveTextProperties()->GetEditingStyle();
      // An open list must highlight what is typed, and the two fixed-list styles tie the text to
      // an item even while the list is closed.
      bool Follow = IsPopupOpen() || Style == 1 || Style == 2;
      if (!Follow && !ActiveTextProperties()->GetIncrementalSearch() && PopupWindow() &&
          PopupWindow()->HandleAllocated()) {
        MSG M;
        // The popup may be about to open, with its show message still waiting in the queue.
        // PM_NOREMOVE only looks, so the message stays there and the popup still opens.
        Follow = PeekMessageA(&M, PopupWindow()->Handle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_NOREMOVE) != 0;
      }
      if (Follow) L->SyncWithEditText();
    }
  } catch (...) {
    // The click lock must be released on this path too, and an item that had already changed is
    // still announced before the exception goes on.
    Finish();
    throw;
  }
  Finish();
}

void TcxCustomComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  // Dragging from the editor into the open list selects there.
  if (!GetMouseCapture() || !IsPopupOpen() || !HandleAllocated()) return;
  TcxCustomEditListBox* List = LookupData() ? LookupData()->GetListControl() : nullptr;
  if (!List || !List->HandleAllocated()) return;
  const TPoint Screen = ClientToScreen({X, Y});
  const TPoint InPopup = PopupWindow()->ScreenToClient(Screen);
  // Checks the popup's client area before asking the list, so a drag over the popup's frame does
  // not start a selection.
  if (!PopupWindow()->PopupViewInfo()->ClientRect.Contains(InPopup)) return;
  if (!LookupData()->IsMouseOverList(Screen)) return;
  const TPoint P = List->ScreenToClient(Screen);
  // Hands the drag to the list as if the button had been pressed there. The list then tracks the
  // mouse itself, and the release ends in its MouseUp, which accepts the item.
  SendMessageA(List->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
}

void TcxCustomComboBox::PopupWindowShowed(TObject* Sender) {
  TcxCustomDropDownEdit::PopupWindowShowed(Sender);
  // When the popup opens right under the pointer, the move Windows sends for it must not count as
  // the user pointing at an item.
  if (LookupData() && LookupData()->IsMouseOverList(Mouse->GetCursorPos())) ListMouseMoveLock = true;
}

// An empty list does not open.
bool TcxCustomComboBox::CanDropDown() const { return !LookupData() || !LookupData()->IsEmpty(); }

void TcxCustomComboBox::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomDropDownEdit::Activate(AEditData);
  // Comes after the base has taken over the edit data, so the list's current item is matched to
  // the text now shown.
  if (LookupData()) LookupData()->SyncWithEditText();
}

void TcxCustomComboBox::GetPopupClientSize(TSize& ASize) {
  ASize = {0, 0};
  auto* L = dynamic_cast<TcxComboBoxLookupData*>(LookupData());
  if (!L || !PopupWindow()) return;
  TRect E;
  PopupWindow()->PopupViewInfo()->GetClientExtents(E);
  TRect R = GetPopupOwnerRect();
  // The owner rectangle is in the parent's coordinates, while monitor work areas are in screen
  // coordinates.
  if (TWinControl* P = GetParent()) {
    const TPoint A = P->ClientToScreen(R.TopLeft()), B = P->ClientToScreen(R.BottomRight());
    R = {A, B};
  }
  TRect WorkTop, WorkBottom;
  GetMonitorWorkArea({R.Left, R.Top}, WorkTop);
  GetMonitorWorkArea({R.Left, R.Bottom}, WorkBottom);
  int Above = R.Top - WorkTop.Top - E.Top - E.Bottom;
  if (PopupWindow()->GetShadow()) Above += 3;
  const int Below = WorkBottom.Bottom - R.Bottom - E.Top - E.Bottom;
  const int Height = std::max(Above, Below);
  TcxCustomComboBoxProperties* P = ActiveComboProperties();
  int Width;
  // A popup that can be resized or sizes itself may take the width of the monitor's work area,
  // otherwise the set width or the editor's width applies. The frame is taken off in each case: an
  // editor 150 wide with a frame of 2 on both sides leaves 146 for the list.
  if (P->GetPopupSizeable() || P->GetPopupAutoSize()) Width = WorkTop.Width() - E.Left - E.Right;
  else if (P->GetPopupWidth() > 0) Width = P->GetPopupWidth() - E.Left - E.Right;
  else Width = R.Width() - E.Left - E.Right;
  L->GetListPreferredSize(Height, Width, ASize);
}

bool TcxCustomComboBox::CanResizePopupContent(TSize& ASize, int AAvailableHeight) {
  // The size is changed in place, which makes a dragged popup move by whole rows.
  if (auto* L = dynamic_cast<TcxComboBoxLookupData*>(LookupData())) L->SnapListSize(ASize, AAvailableHeight);
  return true;
}

void TcxCustomComboBox::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  // Set after the base's own set-up so that this choice stands: for a combo the panel style
  // follows the sizeable setting.
  PopupWindow()->SetSysPanelStyle(ActiveComboProperties()->GetPopupSizeable());
}

void TcxCustomComboBox::DblClick() {
  TcxCustomDropDownEdit::DblClick();
  TcxCustomTextEditLookupData* L = LookupData();
  // Stepping by double click applies only to a closed, revertable combo that has items.
  if (IsPopupOpen() || !ActiveComboProperties()->GetRevertable() || !L || L->IsEmpty()) return;
  LockChangeEvents(true);
  // The earlier value is saved and put back, not simply cleared, so a caller that had already set
  // the flag finds it unchanged.
  const bool SavedScrolling = FLookupItemsScrolling;
  FLookupItemsScrolling = true;
  try {
    const int Before = L->KeyIndex();
    // The list is closed: the key itself steps (stepping through the list
    // would only move its highlight).
    L->SetCurrentKey(Variant(Integer(Before >= L->GetItemCount() - 1 ? 0 : Before + 1)));
    // Posts at once only if the item really changed and passes validation. A list of one item
    // steps onto itself and posts nothing.
    if (L->KeyIndex() != Before && IsInEditMode() && ActiveProperties()->ImmediatePost && ValidateEdit(true))
      PostEditValue(false);
  } catch (...) {
    FLookupItemsScrolling = SavedScrolling;
    LockChangeEvents(false);
    throw;
  }
  FLookupItemsScrolling = SavedScrolling;
  LockChangeEvents(false);
}

TcxComboBox::TcxComboBox(TComponent* AOwner, bool AIsInplace) : TcxCustomComboBox(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
}

void TcxComboBox::Published(TPublished<TcxComboBox>& P) {
  PublishTextEditProperties(P);
  // Stored(false) keeps the index out of saved forms.
  P.Property("ItemIndex", &TcxComboBox::GetItemIndex, &TcxComboBox::SetItemIndex).Default(-1).Stored(false);
}

// --- Popup edit.

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner), FNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // The popup control belongs to the application and can be freed at any time, so these properties
  // ask to be told when that happens.
  FNotificator->OnComponentFreed = TEvent<void(TComponent*)>(this, &TcxCustomPopupEditProperties::ComponentFreed);
  // These values must match the defaults declared in TcxPopupEditProperties::Published. A default
  // that differs would make saving leave out a value that loading then does not restore.
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  SetPopupSizeable(true);
}

TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  // The watch ends first, so a control freed later does not call back into destroyed properties.
  FNotificator->UnwatchComponent(FPopupControl);
  FNotificator.reset();
}

void TcxCustomPopupEditProperties::ComponentFreed(TComponent* AComponent) {
  // This null is also what tells an editor that the control it is showing is gone:
  // PositionPopupContent and RestorePopupControl compare against it before touching their pointer.
  if (AComponent == FPopupControl) FPopupControl = nullptr;
}

void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (FPopupControl == Value) return;
  FNotificator->UnwatchComponent(FPopupControl);
  FPopupControl = Value;
  FNotificator->WatchComponent(FPopupControl);
}

void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  AssignKind<TcxCustomDropDownEditProperties>(this, Source, [this](TcxCustomPopupEditProperties& S) {
    // Goes through the setter, not the field, so that the watch for freeing moves along with the
    // pointer.
    SetPopupControl(S.FPopupControl);
  });
}

TcxCustomEditPopupWindow* TcxCustomPopupEditProperties::CreatePopupWindow(TControl* AOwner) const {
  return new TcxPopupEditPopupWindow(AOwner);
}

TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

void TcxPopupEditProperties::Published(TPublished<TcxPopupEditProperties>& P) {
  using C = TcxPopupEditProperties;
  KeepBaseEditSettings(P, TextKindEditSettings());
  PublishDropDownTextSettings(P);
  P.Property("EchoMode", &C::GetEchoMode, &C::SetEchoMode).Default(eemNormal);
  P.Property("IncrementalSearch", &C::GetIncrementalSearch, &C::SetIncrementalSearch).Default(true);
  P.Property("LookupItems", &C::GetLookupItems, &C::SetLookupItems);
  P.Property("LookupItemsSorted", &C::GetLookupItemsSorted, &C::SetLookupItemsSorted).Default(false);
  P.Property("PasswordChar", &C::GetPasswordChar, &C::SetPasswordChar).Default('\0');
  P.Property("ButtonGlyph", &C::GetButtonGlyph, &C::SetButtonGlyph).Stored(&C::IsButtonGlyphStored);
  P.Property("ImmediateDropDown", &C::GetImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePopup", &C::GetImmediatePopup, &C::SetImmediatePopup).Default(true);
  P.Property("PopupAlignment", &C::GetPopupAlignment, &C::SetPopupAlignment).Default(taLeftJustify);
  P.Property("PopupAutoSize", &C::GetPopupAutoSize, &C::SetPopupAutoSize).Default(true);
  P.Property("PopupClientEdge", &C::GetPopupClientEdge, &C::SetPopupClientEdge).Default(false);
  P.Property("PopupControl", &C::GetPopupControl, &C::SetPopupControl);
  P.Property("PopupMinHeight", &C::GetPopupMinHeight, &C::SetPopupMinHeight).Default(100);
  P.Property("PopupMinWidth", &C::GetPopupMinWidth, &C::SetPopupMinWidth).Default(100);
  P.Property("PopupHeight", &C::GetPopupHeight, &C::SetPopupHeight).Default(200);
  P.Property("PopupWidth", &C::GetPopupWidth, &C::SetPopupWidth).Default(250);
  P.Property("PopupSizeable", &C::GetPopupSizeable, &C::SetPopupSizeable).Default(true);
  P.Property("PopupSysPanelStyle", &C::GetPopupSysPanelStyle, &C::SetPopupSysPanelStyle).Default(false);
  P.Property("OnCloseQuery", &C::OnCloseQuery, &C::OnCloseQuery);
  P.Property("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  P.Property("OnInitPopup", &C::OnInitPopup, &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup, &C::OnPopup);
}

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomDropDownEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
}

TcxCustomPopupEdit::~TcxCustomPopupEdit() {
  // A control still inside the popup window must go home first, because a VCL window destroys its
  // child controls along with itself.
  if (FShownControl) RestorePopupControl();
}

bool TcxCustomPopupEdit::CanDropDown() const { return ActivePopupProperties()->GetPopupControl() != nullptr; }

void TcxCustomPopupEdit::DoInitPopup() {
  TControl* C = ActivePopupProperties()->GetPopupControl();
  // A control cannot be placed inside itself. If the editor sits on a panel and that panel is its
  // popup control, showing it would make the panel its own ancestor, so the whole chain of parents
  // is checked and an exception is raised before anything moves.
  bool Circular = C && (C == PopupWindow() || C == this);
  for (TControl* P = GetParent(); C && P && !Circular; P = P->GetParent())
    if (P == C) Circular = true;
  if (Circular) throw Exception(cxGetResourceString(cxSEditCircularReference));
  TcxCustomDropDownEdit::DoInitPopup();
}

TWinControl* TcxCustomPopupEdit::GetPopupFocusedControl() {
  // Null for a control without a window of its own, which cannot take the focus.
  return dynamic_cast<TWinControl*>(ActivePopupProperties()->GetPopupControl());
}

void TcxCustomPopupEdit::GetPopupClientSize(TSize& ASize) {
  TControl* C = ActivePopupProperties()->GetPopupControl();
  ASize = C ? TSize{C->GetWidth(), C->GetHeight()} : TSize{0, 0};
}

void TcxCustomPopupEdit::PositionPopupContent(const TRect& AClientRect) {
  // A control freed while shown has left the properties: it is not touched.
  TControl* C = FShownControl;
  if (C && C == ActivePopupProperties()->GetPopupControl())
    C->SetBounds(AClientRect.Left, AClientRect.Top, AClientRect.Width(), AClientRect.Height());
}

void TcxCustomPopupEdit::SavePopupControlState() {
  TControl* C = ActivePopupProperties()->GetPopupControl();
  if (!C) return;
  FSavedAlign = C->GetAlign();
  FSavedBounds = C->BoundsRect();
  FSavedParent = C->GetParent();
  FSavedVisible = C->GetVisible();
  // A form shown inside the popup loses its border, which only forms have, so this is saved for
  // them alone.
  if (auto* F = dynamic_cast<TCustomForm*>(C)) {
    FSavedBorderStyle = F->GetBorderStyle();
    F->SetBorderStyle(bsNone);
  }
}

void TcxCustomPopupEdit::InitializePopupWindow() {
  TControl* C = ActivePopupProperties()->GetPopupControl();
  // Setting up the window again with the same control must not save its state a second time: the
  // saved parent and bounds would then be those of the popup, and the way home would be lost.
  if (C && FShownControl != C) {
    if (FShownControl) RestorePopupControl();
    // Must come before the align, parent and visible changes below, which overwrite exactly what
    // is saved.
    SavePopupControlState();
    FShownControl = C;
    C->SetAlign(alNone);
    C->SetParent(PopupWindow());
    C->SetVisible(true);
  }
  TcxCustomDropDownEdit::InitializePopupWindow();
  // Fills the window only after the base has set it up. GetPopupClientSize reads the control's own
  // width and height, and aligning it earlier would stretch it to whatever size the window had.
  if (FShownControl && FShownControl == ActivePopupProperties()->GetPopupControl()) FShownControl->SetAlign(alClient);
}

void TcxCustomPopupEdit::RestorePopupControl() {
  TControl* C = FShownControl;
  // Cleared before anything else, so a nested call finds nothing left to restore.
  FShownControl = nullptr;
  // A control that has left the properties may already be freed, so the pointer is only compared
  // here and not followed.
  if (!C || C != ActivePopupProperties()->GetPopupControl()) return;
  // Hidden first and shown last, so the move between parents is not seen. Without an alignment
  // during the change neither parent lays the control out, and the saved bounds are set after the
  // saved alignment.
  C->SetVisible(false);
  C->SetAlign(alNone);
  C->SetParent(FSavedParent);
  C->SetAlign(FSavedAlign);
  C->SetBounds(FSavedBounds.Left, FSavedBounds.Top, FSavedBounds.Width(), FSavedBounds.Height());
  if (auto* F = dynamic_cast<TCustomForm*>(C)) F->SetBorderStyle(FSavedBorderStyle);
  C->SetVisible(FSavedVisible);
}

void TcxCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  // The control is back with its own parent before the base handles the closing.
  RestorePopupControl();
  TcxCustomDropDownEdit::PopupWindowClosed(Sender);
}

void TcxCustomPopupEdit::ClosePopupDeferred(Byte AReason) {
  // The reason is recorded now and the closing is left to a message, so code running inside the
  // popup's control can return before the window closes around it.
  SetCloseUpReason(AReason);
  if (PopupWindow()) PopupWindow()->PostCloseMessage();
}

TcxPopupEdit::TcxPopupEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomPopupEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
}

void TcxPopupEdit::Published(TPublished<TcxPopupEdit>& P) { PublishTextEditProperties(P); }

// --- Start-up.

namespace {
TcxUnitStartCount GComboStart;
}

void cxComboBoxInitialization() {
  // Only the call that the counter reports as first registers the classes. Each initialization
  // needs its matching finalization, or the count will not come out even.
  if (!GComboStart.First()) return;
  EditPropertiesRegistry().AddClass(TcxComboBoxProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryComboBoxItem));
  EditPropertiesRegistry().AddClass(TcxPopupEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryPopupItem));
}

void cxComboBoxFinalization() {
  if (!GComboStart.Finish()) return;
  // Removed in the reverse order of registration.
  EditPropertiesRegistry().RemoveClass(TcxPopupEditProperties::StaticClass());
  EditPropertiesRegistry().RemoveClass(TcxComboBoxProperties::StaticClass());
}
