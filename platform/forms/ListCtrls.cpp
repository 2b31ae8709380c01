/*
 * Implements the list box and the combo box over one shared base that talks to a system control
 * through a table of message numbers, Msgs(). The items have two homes: the window while there is
 * one, and FSaveItems while there is none; TListControlStrings picks the right one on each call.
 * DestroyWnd copies items, objects and selection out of the window, and CreateWnd puts them back,
 * so a style change can simply recreate the window. Notifications and owner-draw requests from the
 * system arrive through Dispatch and end in the virtual methods and events.
 */
#include "platform/forms/ListCtrls.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/ComboBoxControl.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/OwnerDraw.h"
#include "platform/win/Window.h"

namespace {
// The ids that let a parent find the control a WM_MEASUREITEM is for.
int NextControlId() {
  // The first id handed out is 0x4001. On reaching 0x7FFF0000 the count starts again there, so ids
  // stay positive and never fall to 0x4000 or below.
  static int Id = 0x4000;
  if (++Id >= 0x7FFF0000) Id = 0x4001;
  return Id;
}
}  // namespace

// The state bits are independent, so one row can yield several members: ODS_SELECTED | ODS_FOCUS
// gives {odSelected, odFocused}.
TOwnerDrawState OwnerDrawStateOf(UINT S) {
  TOwnerDrawState R;
  if (S & ODS_SELECTED) R.Include(odSelected);
  if (S & ODS_GRAYED) R.Include(odGrayed);
  if (S & ODS_DISABLED) R.Include(odDisabled);
  if (S & ODS_CHECKED) R.Include(odChecked);
  if (S & ODS_FOCUS) R.Include(odFocused);
  if (S & ODS_DEFAULT) R.Include(odDefault);
  if (S & ODS_NOACCEL) R.Include(odNoAccel);
  if (S & ODS_NOFOCUSRECT) R.Include(odNoFocusRect);
  if (S & ODS_COMBOBOXEDIT) R.Include(odComboBoxEdit);
  return R;
}

// ---------------------------------------------------------------------------
// Items: in the window when there is one, in the control's list otherwise.

class TListControlStrings : public TStrings {
  // Holds no strings itself. Because Live() is asked on each call, a pointer from GetItems stays
  // usable while the window is destroyed and made again.
  SX_CLASS(TListControlStrings, TStrings)
public:
  explicit TListControlStrings(TCustomListControlBase* AControl = nullptr) : FControl(AControl) {}

  Integer GetCount() const override {
    if (!Live()) return Saved()->GetCount();
    // An error answer is negative and counts as an empty list, so loops and range checks built on
    // the count still work.
    return Integer(std::max<LRESULT>(Send(M().Count), 0));
  }
  Integer Add(const AnsiString& S) override {
    if (!Live()) return Saved()->Add(S);
    // The index returned is the one the control chose, which in a sorted control need not be the
    // last.
    return Checked(Send(M().Add, 0, LPARAM(S.c_str())));
  }
  void Insert(Integer Index, const AnsiString& S) override {
    // Index equal to the count is allowed and appends; Delete, by contrast, needs an existing
    // item.
    if (Index < 0 || Index > GetCount()) IndexError(Index);
    if (!Live()) {
      // A sorted list chooses the place itself, so here Index is only checked for range and then
      // ignored.
      if (Saved()->GetSorted()) Saved()->Add(S);
      else Saved()->Insert(Index, S);
      return;
    }
    Checked(Send(M().Insert, WPARAM(Index), LPARAM(S.c_str())));
  }
  void Delete(Integer Index) override {
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
    if (!Live()) Saved()->Delete(Index);
    else Send(M().Delete, WPARAM(Index));
  }
  void Clear() override {
    if (Live()) {
      Send(M().Reset);
      return;
    }
    Saved()->Clear();
    // FSaveChars describes lines of the saved items, so it goes when they go. With a live window
    // it is already empty, since CreateWnd clears it after use.
    FControl->FSaveChars.clear();
  }
  Integer IndexOf(const AnsiString& S) const override {
    if (!Live()) return Saved()->IndexOf(S);
    // A start of -1 makes the search cover the whole list from its first item.
    const LRESULT R = Send(M().FindExact, WPARAM(-1), LPARAM(S.c_str()));
    return R < 0 ? -1 : Integer(R);
  }

protected:
  AnsiString Get(Integer Index) const override {
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
    if (!Live()) return Saved()->GetStrings(Index);
    const LRESULT N = Send(M().GetTextLen, WPARAM(Index));
    if (N < 0) IndexError(Index);
    // The buffer is the length the list gave, plus its terminator.
    AnsiString S(std::size_t(N) + 1, '\0');
    const LRESULT Got = Send(M().GetText, WPARAM(Index), LPARAM(S.data()));
    // Cuts off the terminator and anything not filled. For "abc", N is 3, the buffer has 4 bytes
    // and Got is 3, so 3 remain; an error answer of -1 leaves an empty string.
    S.resize(std::size_t(std::clamp<LRESULT>(Got, 0, N)));
    return S;
  }
  // Replaces a line by deleting and reinserting it, as the message table has no call to change a
  // text in place. The object and the selection are read first because the deletion loses both;
  // the selection is put back only if it was on this line.
  void Put(Integer Index, const AnsiString& S) override {
    TObject* Obj = GetObject(Index);
    const Integer Sel = FControl->GetItemIndex();
    Delete(Index);
    InsertObject(Index, S, Obj);
    if (Sel == Index) FControl->SetItemIndex(Index);
  }
  TObject* GetObject(Integer Index) const override {
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
    if (!Live()) return Saved()->GetObjects(Index);
    // The object pointer is kept as the item's data value in the window. The list does not own the
    // object.
    return reinterpret_cast<TObject*>(Send(M().GetData, WPARAM(Index)));
  }
  void PutObject(Integer Index, TObject* AObject) override {
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
    if (!Live()) Saved()->SetObjects(Index, AObject);
    else Send(M().SetData, WPARAM(Index), LPARAM(AObject));
  }
  void SetUpdateState(bool Updating) override {
    if (!Live()) return;
    // Painting is switched off during an update and the whole control invalidated afterwards,
    // since changes made meanwhile were not drawn. Without a window there is nothing to hold back.
    Send(WM_SETREDRAW, !Updating);
    if (!Updating) FControl->Invalidate();
  }

private:
  bool Live() const { return FControl->HandleAllocated(); }
  // The control owns both this adapter and the saved list, so neither pointer here is freed by the
  // adapter.
  TStringList* Saved() const { return FControl->FSaveItems.get(); }
  const TCustomListControlBase::TItemMessages& M() const { return FControl->Msgs(); }
  LRESULT Send(UINT Msg, WPARAM W = 0, LPARAM L = 0) const { return FControl->Perform(Msg, W, L); }
  Integer Checked(LRESULT R) const {
    // Tested before the general case because ErrSpace is negative too: LB_ERRSPACE is -2 and
    // LB_ERR is -1. Reversed, running out of memory would be reported as a bad index.
    if (R == M().ErrSpace) throw EOutOfResources("Insufficient memory for this operation");
    if (R < 0) throw EStringListError("List index out of bounds");
    return Integer(R);
  }

  TCustomListControlBase* FControl;
};

// ---------------------------------------------------------------------------
// The shared base

TCustomListControlBase::TCustomListControlBase(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TListControlStrings>(this)),
      FSaveItems(std::make_unique<TStringList>()),
      FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  // The system control holds the mouse itself; clicks come as notifications.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
}

TCustomListControlBase::~TCustomListControlBase() {
  // The background brush made in CNCtlColor belongs to the control and is released with it.
  if (FBrush) DeleteObject(FBrush);
}

TStrings* TCustomListControlBase::GetItems() const { return FItems.get(); }

void TCustomListControlBase::SetItems(TStrings* Value) { FItems->Assign(Value); }

Integer TCustomListControlBase::GetItemIndex() {
  // Without a window this is the remembered index, which CreateWnd hands to the next window.
  if (!HandleAllocated()) return FSaveItemIndex;
  return Integer(Perform(Msgs().GetCurSel));
}

void TCustomListControlBase::SetItemIndex(Integer Value) {
  if (!HandleAllocated() || ComponentState().Contains(csLoading)) {
    FSaveItemIndex = Value;
    return;
  }
  if (GetItemIndex() != Value) Perform(Msgs().SetCurSel, WPARAM(Value));
}

Integer TCustomListControlBase::GetItemHeight() {
  // With owner draw the field is the height CNMeasureItem hands out. Otherwise the system control
  // sets its rows from the font, so it is asked.
  if (!HandleAllocated() || IsOwnerDraw()) return FItemHeight;
  return Integer(Perform(Msgs().GetItemHeight, 0));
}

void TCustomListControlBase::SetItemHeight(Integer Value) {
  // Zero and negative heights are ignored rather than raised as errors.
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  // The owner-draw styles measure when the window is made.
  if (IsOwnerDraw()) RecreateWnd();
}

void TCustomListControlBase::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Both FSorted and the saved list are set before the window is recreated: CreateParams reads the
  // flag for the new window's style, and DestroyWnd saves the items into a list that sorts them if
  // it must.
  FSaveItems->SetSorted(Value);
  RecreateWnd();
}

void TCustomListControlBase::Clear() { FItems->Clear(); }

void TCustomListControlBase::AddItem(const AnsiString& Item, TObject* AObject) { FItems->AddObject(Item, AObject); }

// Makes the window and moves the saved state into it: first the font, then the items with their
// objects, and last the selected index, which needs the items to be there. The saved copies are
// emptied afterwards, because from here on the window is the only store.
void TCustomListControlBase::CreateWnd() {
  inherited::CreateWnd();
  // What reaches TWinControl's default handler goes to the system control
  // too: a window destroyed by ~TWinControl, where this class's overrides
  // no longer run, still frees the list's state at WM_NCDESTROY.
  FDefWndProc = SystemProc();
  // Rows and the field take their height from the control's font.
  Perform(WM_SETFONT, WPARAM(GetFont()->GetHandle()), 0);
  if (FSaveItems->GetCount() > 0) {
    Perform(WM_SETREDRAW, FALSE);
    // Marks the wide texts already used, so that two lines with the same ANSI form do not both
    // take the same record.
    std::vector<bool> Taken(FSaveChars.size(), false);
    for (Integer I = 0; I < FSaveItems->GetCount(); ++I) {
      const AnsiString Ansi = FSaveItems->GetStrings(I);
      TObject* Obj = FSaveItems->GetObjects(I);
      // The same text with the same object first: sorting may have moved
      // items whose ANSI forms are alike.
      auto Free = [&](std::size_t K, bool SameObject) {
        return !Taken[K] && FSaveChars[K].Ansi == Ansi && (!SameObject || FSaveChars[K].Object == Obj);
      };
      // The second search drops the demand for the same object, which finds the record of a line
      // whose object was replaced while there was no window. A record that no longer matches a
      // line is simply left unused.
      std::size_t K = 0;
      while (K < FSaveChars.size() && !Free(K, true)) ++K;
      if (K == FSaveChars.size()) {
        K = 0;
        while (K < FSaveChars.size() && !Free(K, false)) ++K;
      }
      LRESULT Index;
      if (K < FSaveChars.size()) {
        Taken[K] = true;
        // Sent as wide text, so characters outside the code page survive the trip through the
        // saved list.
        Index = ListBoxSendStringW(FHandle, Msgs().Add, 0, FSaveChars[K].Chars);
      } else {
        Index = Perform(Msgs().Add, 0, LPARAM(Ansi.c_str()));
      }
      // The object goes to the index the control returned, not to I, because a sorting control may
      // have placed the line elsewhere. A line that could not be added has no index and is
      // skipped.
      if (Index >= 0) Perform(Msgs().SetData, WPARAM(Index), LPARAM(Obj));
    }
    Perform(WM_SETREDRAW, TRUE);
    FSaveItems->Clear();
  }
  FSaveChars.clear();
  // Applied only after the items are in, then reset so that a stale index cannot come back with a
  // later window.
  if (FSaveItemIndex >= 0) SetItemIndex(FSaveItemIndex);
  FSaveItemIndex = -1;
}

void TCustomListControlBase::DestroyWnd() {
  // Everything is read before the inherited call takes the window away. A control being destroyed
  // gets no new window, so it skips the copying.
  if (FHandle && !ComponentState().Contains(csDestroying)) {
    FSaveItemIndex = GetItemIndex();
    FSaveItems->Clear();
    const Integer N = FItems->GetCount();
    std::vector<std::pair<AnsiString, TObject*>> Lines;
    Lines.reserve(std::size_t(N));
    // FItems still reads from the window here. The lines are held aside because the wide texts
    // below are matched to them by position.
    for (Integer I = 0; I < N; ++I) Lines.emplace_back(FItems->GetStrings(I), FItems->GetObjects(I));
    FSaveChars.clear();
    for (Integer I = 0; I < N; ++I) {
      WideString Chars = ListBoxItemTextW(ListWindow(), int(I));
      // Only texts that the ANSI form cannot reproduce are recorded. A character missing from the
      // code page comes back changed, so the two differ; plain "abc" converts back to itself and
      // needs no record.
      if (!Chars.empty() && Chars != AnsiToWide(Lines[std::size_t(I)].first))
        FSaveChars.push_back({Lines[std::size_t(I)].first, Lines[std::size_t(I)].second, std::move(Chars)});
    }
    // Kept in the window's order (already sorted when Sorted).
    const bool Sorted = FSaveItems->GetSorted();
    // Sorting is off while the lines go in, so they are appended in the order read. Switching it
    // back on restores the flag the next window will rely on.
    FSaveItems->SetSorted(false);
    FSaveItems->SetCapacity(N);
    for (auto& L : Lines) FSaveItems->AddObject(L.first, L.second);
    FSaveItems->SetSorted(Sorted);
  }
  inherited::DestroyWnd();
}

// Passes what no override handled to the system control's own window procedure, which does the
// real work of the list. Without a window there is no such procedure to call, so the inherited
// handler takes the message.
void TCustomListControlBase::DefaultHandler(TMessage& Message) {
  if (!FHandle) {
    inherited::DefaultHandler(Message);
    return;
  }
  // A colour request from a child control goes back to it; from the
  // system control's own parts, to the system control.
  if (Message.Msg >= WM_CTLCOLORMSGBOX && Message.Msg <= WM_CTLCOLORSTATIC) {
    // For the colour messages LParam holds the window that asks. The inherited handler is used
    // only when that window belongs to another control of this library.
    TWinControl* Child = FindControl(reinterpret_cast<HWND>(Message.LParam));
    if (Child && Child != this) {
      inherited::DefaultHandler(Message);
      return;
    }
  }
  Message.Result = CallWindowProcA(SystemProc(), FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TCustomListControlBase::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCREATE:
      // An id of its own, before the system control measures its items.
      // Only a child window has one: a top-level window's id field holds
      // its menu, and an id there would give it a menu-bar strip.
      if (FHandle && (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD))
        SetWindowLongPtrA(FHandle, GWLP_ID, NextControlId());
      inherited::Dispatch(Message);
      break;
    case CN_DRAWITEM: CNDrawItem(Message); break;
    case CN_MEASUREITEM: CNMeasureItem(Message); break;
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLOREDIT:
    // All three requests get the same colours: a list, an edit and a static part, the last being
    // also what a read-only or disabled edit asks for.
    case CN_CTLCOLORSTATIC: CNCtlColor(Message); break;
    default: inherited::Dispatch(Message);
  }
}

// Answers the system's request for colours: text and background go into the given DC, and the
// returned brush paints the area behind the text. The system keeps using the brush after this
// returns, so it is held in FBrush instead of being freed here.
void TCustomListControlBase::CNCtlColor(TMessage& Message) {
  HDC Dc = reinterpret_cast<HDC>(Message.WParam);
  SetTextColor(Dc, ColorToRGB(GetFont()->GetColor()));
  SetBkColor(Dc, ColorToRGB(FColor));
  const COLORREF Want = ColorToRGB(FColor);
  LOGBRUSH Lb{};
  // The brush's colour is read back from the brush itself and compared with the resolved RGB
  // value. A changed FColor, or a changed system colour behind it, therefore gets a new brush at
  // the next request without any setter having to know about it.
  if (!FBrush || !GetObjectA(FBrush, sizeof Lb, &Lb) || Lb.lbColor != Want) {
    if (FBrush) DeleteObject(FBrush);
    FBrush = CreateSolidBrush(Want);
  }
  Message.Result = LRESULT(FBrush);
}

// Prepares the canvas for one row and lets DrawItem paint it. Font and brush are set afresh each
// time, so the highlight colours of a selected row do not carry over to the next one.
void TCustomListControlBase::CNDrawItem(TMessage& Message) {
  auto* D = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  if (!D) return;
  const TOwnerDrawState State = OwnerDrawStateOf(D->itemState);
  // The canvas lends the system's DC for this row only, whatever happens.
  struct TLend {
    TCanvas* C;
    // Runs also when an OnDrawItem handler throws, so the canvas is not left holding a DC that is
    // no longer its own.
    ~TLend() { C->SetHandle(nullptr); }
  } Lend{FCanvas.get()};
  FCanvas->SetHandle(D->hDC);
  FCanvas->SetFont(GetFont());
  FCanvas->Brush()->SetColor(FColor);
  // Set before DrawItem, so that a handler which just fills and writes already gets the selection
  // colours.
  if (State.Contains(odSelected)) {
    FCanvas->Brush()->SetColor(clHighlight);
    FCanvas->Font()->SetColor(clHighlightText);
  }
  const TRect R = D->rcItem;
  // An itemID of 0xFFFFFFFF reads as -1 and means there is no item, as in an empty list with
  // focus. Then only the background is painted, and handlers are not given a negative index.
  if (int(D->itemID) >= 0) DrawItem(Integer(D->itemID), R, State);
  else FCanvas->FillRect(R);
  // Drawn last, because filling the row would cover it.
  if (State.Contains(odFocused) && !State.Contains(odNoFocusRect)) DrawFocusRect(D->hDC, &R);
  Message.Result = TRUE;
}

void TCustomListControlBase::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem.Assigned()) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  // An index past the end leaves just the filled background instead of raising an index error
  // while painting.
  if (Index < FItems->GetCount()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->GetStrings(Index));
}

void TCustomListControlBase::CNMeasureItem(TMessage& Message) {
  auto* M = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  if (!M) return;
  // The fixed height is the starting value, so a handler that leaves Height alone gets ItemHeight.
  Integer Height = FItemHeight;
  // Only the variable style asks per item. A negative itemID stands for the combo box's own field,
  // not for a row, and keeps the fixed height.
  if (IsVariable() && int(M->itemID) >= 0) MeasureItem(Integer(M->itemID), Height);
  // A handler may set zero or less; the row still gets at least one pixel, and the cast to
  // unsigned cannot produce a huge height.
  M->itemHeight = UINT(std::max<Integer>(Height, 1));
  Message.Result = TRUE;
}

void TCustomListControlBase::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem.Assigned()) OnMeasureItem(this, Index, Height);
}

// ---------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListControlBase(AOwner) {
  SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() = default;

WNDPROC TCustomListBox::SystemProc() const { return &ListBoxWndProc; }

const TCustomListControlBase::TItemMessages& TCustomListBox::Msgs() const {
  // Filled by position, so the order must match the fields of TItemMessages and the table in
  // TCustomComboBox::Msgs.
  static const TItemMessages M{LB_ADDSTRING,     LB_INSERTSTRING,   LB_DELETESTRING,    LB_RESETCONTENT,
                               LB_GETCOUNT,      LB_GETTEXT,        LB_GETTEXTLEN,      LB_GETITEMDATA,
                               LB_SETITEMDATA,   LB_FINDSTRINGEXACT, LB_GETCURSEL,      LB_SETCURSEL,
                               LB_GETITEMHEIGHT, LB_SETITEMHEIGHT,  LB_ERR,             LB_ERRSPACE};
  return M;
}

// Translates the properties into window styles. They are read only when a window is made, which is
// why each setter that feeds this method ends in RecreateWnd.
void TCustomListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS;
  if (FSorted) Params.Style |= LBS_SORT;
  // ExtendedSelect has no effect by itself; it only chooses which kind of multiple selection
  // MultiSelect gives.
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (!FIntegralHeight) Params.Style |= LBS_NOINTEGRALHEIGHT;
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The inherited call refills the items, so selection and scroll position can only follow it. The
// top index comes last because selecting an item can scroll the list to it.
void TCustomListBox::CreateWnd() {
  inherited::CreateWnd();
  if (FMultiSelect)
    for (Integer I : FSaveSelection) Perform(LB_SETSEL, TRUE, LPARAM(I));
  FSaveSelection.clear();
  if (FSaveTopIndex > 0) Perform(LB_SETTOPINDEX, WPARAM(FSaveTopIndex));
  FSaveTopIndex = 0;
}

void TCustomListBox::DestroyWnd() {
  if (FHandle && !ComponentState().Contains(csDestroying)) {
    FSaveTopIndex = GetTopIndex();
    FSaveSelection.clear();
    if (FMultiSelect) {
      const Integer N = SelCount();
      // SelCount can be negative, for instance when MultiSelect was just switched on and the old
      // window still has single selection. The saved selection is then empty.
      FSaveSelection.resize(std::size_t(std::max<Integer>(N, 0)));
      // Writes up to N indices straight into the vector, which must therefore already have its
      // full size.
      if (N > 0) Perform(LB_GETSELITEMS, WPARAM(N), LPARAM(FSaveSelection.data()));
    }
  }
  inherited::DestroyWnd();
}

void TCustomListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    // The codes are signed 16-bit values and some are negative, hence the cast. Every command
    // notification ends here, handled or not.
    switch (SHORT(HIWORD(Message.WParam))) {
      case LBN_SELCHANGE: Click(); break;
      case LBN_DBLCLK: DblClick(); break;
      default: break;
    }
    return;
  }
  inherited::Dispatch(Message);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // A selection remembered under the old mode is dropped. The flag is changed before the window is
  // recreated, so DestroyWnd and CreateParams both work with the new mode.
  FSaveSelection.clear();
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

bool TCustomListBox::GetSelected(Integer Index) {
  if (Index < 0 || Index >= FItems->GetCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  if (!HandleAllocated()) {
    if (FMultiSelect) return std::find(FSaveSelection.begin(), FSaveSelection.end(), Index) != FSaveSelection.end();
    return FSaveItemIndex == Index;
  }
  // The answer is positive for selected, 0 for not selected and negative for an error, so the test
  // is for more than 0 and not for non-zero.
  return Perform(LB_GETSEL, WPARAM(Index)) > 0;
}

void TCustomListBox::SetSelected(Integer Index, bool Value) {
  if (Index < 0 || Index >= FItems->GetCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  if (!FMultiSelect) {
    if (Value) SetItemIndex(Index);
    else if (GetItemIndex() == Index) SetItemIndex(-1);
    return;
  }
  if (!HandleAllocated()) {
    auto It = std::find(FSaveSelection.begin(), FSaveSelection.end(), Index);
    // An index is stored at most once, because SelCount reports the size of this vector.
    if (Value && It == FSaveSelection.end()) FSaveSelection.push_back(Index);
    if (!Value && It != FSaveSelection.end()) FSaveSelection.erase(It);
    return;
  }
  Perform(LB_SETSEL, Value, LPARAM(Index));
}

Integer TCustomListBox::SelCount() {
  // With single selection there is no count to give, and -1 says so; callers have to allow for it.
  if (!FMultiSelect) return -1;
  if (!HandleAllocated()) return Integer(FSaveSelection.size());
  return Integer(Perform(LB_GETSELCOUNT));
}

Integer TCustomListBox::GetTopIndex() {
  if (!HandleAllocated()) return FSaveTopIndex;
  return Integer(Perform(LB_GETTOPINDEX));
}

void TCustomListBox::SetTopIndex(Integer Value) {
  if (!HandleAllocated()) FSaveTopIndex = Value;
  else if (GetTopIndex() != Value) Perform(LB_SETTOPINDEX, WPARAM(Value));
}

// Finds the row at a client position. With Existing set, a point on no row gives -1. Without it
// the result suits an insertion: a point below the last row gives the item count, and an empty
// list gives 0.
Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  const Integer Count = FItems->GetCount();
  if (!HandleAllocated() || Count == 0) return Existing ? -1 : 0;
  const LRESULT R = Perform(LB_ITEMFROMPOINT, 0, MAKELPARAM(Pos.X, Pos.Y));
  // The answer holds the index's low 16 bits; the rows shown start at the top.
  const Integer Top = GetTopIndex();
  // Rebuilds the full index from its distance to the top row, taken modulo 65536. With Top = 70000
  // (low bits 4464) and an answer of 4469 the distance is 5, so Index is 70005. This holds while
  // the row found is less than 65536 rows below the top.
  Integer Index = Top + WORD(LOWORD(std::uintptr_t(R)) - WORD(Top));
  TRect Rect = ItemRect(Index);
  // The high word is non-zero when the point lies outside the client area. The rectangle test is
  // needed too, because the control names the nearest row even for a point in the empty space
  // below the rows.
  const bool Inside = !HIWORD(std::uintptr_t(R)) && Rect.Contains(Pos);
  if (Inside) return Index;
  if (Existing) return -1;
  return Pos.Y >= Rect.Bottom ? Count : Index;
}

// Without a window or for an index out of range the rectangle stays as its constructor made it; no
// error is raised.
TRect TCustomListBox::ItemRect(Integer Index) {
  TRect R;
  if (HandleAllocated() && Index >= 0 && Index < FItems->GetCount()) Perform(LB_GETITEMRECT, WPARAM(Index), LPARAM(&R));
  return R;
}

void TCustomListBox::ClearSelection() {
  if (FMultiSelect) {
    // An index of -1 addresses all items at once; SelectAll uses the same form.
    if (HandleAllocated()) Perform(LB_SETSEL, FALSE, -1);
    else FSaveSelection.clear();
  } else {
    SetItemIndex(-1);
  }
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  if (HandleAllocated()) {
    Perform(LB_SETSEL, TRUE, -1);
    return;
  }
  FSaveSelection.clear();
  for (Integer I = 0; I < FItems->GetCount(); ++I) FSaveSelection.push_back(I);
}

void TCustomListBox::DeleteSelected() {
  if (!FMultiSelect) {
    const Integer I = GetItemIndex();
    if (I >= 0) FItems->Delete(I);
    return;
  }
  FItems->BeginUpdate();
  // Runs from the end, since a deletion moves up only the rows behind it. With rows 1 and 3
  // selected, 3 goes first and 1 keeps its number; counting upwards would make the second one slip
  // to 2.
  for (Integer I = FItems->GetCount() - 1; I >= 0; --I)
    if (GetSelected(I)) FItems->Delete(I);
  FItems->EndUpdate();
}

void TListBox::Published(TPublished<TListBox>& P) {
  P.Property("Style", &TListBox::GetStyle, &TListBox::SetStyle).Default(lbStandard);
  P.Property("Align", &TListBox::GetAlign, &TListBox::SetAlign).Default(alNone);
  P.Property("Anchors", &TListBox::GetAnchors, &TListBox::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TListBox);
  P.Property("BorderStyle", &TListBox::GetBorderStyle, &TListBox::SetBorderStyle).Default(bsSingle);
  // The colour default and the false default of ParentColor repeat what the shared constructor
  // sets; keep them in step.
  SX_PUBLISH_COLOR(TListBox).Default(clWindow);
  P.Property("Constraints", &TListBox::GetConstraints, &TListBox::SetConstraints);
  P.Property("DragMode", &TListBox::GetDragMode, &TListBox::SetDragMode).Default(dmManual);
  P.Property("Enabled", &TListBox::GetEnabled, &TListBox::SetEnabled).Default(true);
  P.Property("ExtendedSelect", &TListBox::GetExtendedSelect, &TListBox::SetExtendedSelect).Default(true);
  P.Property("Font", &TListBox::GetFont, &TListBox::SetFont).Stored(&TListBox::IsFontStored);
  SX_PUBLISH_IME(TListBox);
  P.Property("IntegralHeight", &TListBox::GetIntegralHeight, &TListBox::SetIntegralHeight).Default(false);
  P.Property("ItemHeight", &TListBox::GetItemHeight, &TListBox::SetItemHeight).Stored(&TListBox::IsItemHeightStored);
  P.Property("Items", &TListBox::GetItems, &TListBox::SetItems);
  P.Property("MultiSelect", &TListBox::GetMultiSelect, &TListBox::SetMultiSelect).Default(false);
  SX_PUBLISH_PARENT_BIDI(TListBox);
  P.Property("ParentColor", &TListBox::GetParentColor, &TListBox::SetParentColor).Default(false);
  P.Property("ParentFont", &TListBox::GetParentFont, &TListBox::SetParentFont).Default(true);
  P.Property("ParentShowHint", &TListBox::GetParentShowHint, &TListBox::SetParentShowHint).Default(true);
  SX_PUBLISH_POPUP_HINT(TListBox);
  P.Property("Sorted", &TListBox::GetSorted, &TListBox::SetSorted).Default(false);
  SX_PUBLISH_TAB(TListBox, true);
  P.Property("Visible", &TListBox::GetVisible, &TListBox::SetVisible).Default(true);
  P.Property("OnClick", &TListBox::OnClick, &TListBox::OnClick);
  P.Property("OnDblClick", &TListBox::OnDblClick, &TListBox::OnDblClick);
  P.Property("OnDragDrop", &TListBox::OnDragDrop, &TListBox::OnDragDrop);
  P.Property("OnDragOver", &TListBox::OnDragOver, &TListBox::OnDragOver);
  P.Property("OnDrawItem", &TListBox::OnDrawItem, &TListBox::OnDrawItem);
  P.Property("OnEndDrag", &TListBox::OnEndDrag, &TListBox::OnEndDrag);
  SX_PUBLISH_KEY_EVENTS(TListBox);
  P.Property("OnMeasureItem", &TListBox::OnMeasureItem, &TListBox::OnMeasureItem);
  SX_PUBLISH_MOUSE_EVENTS(TListBox);
  P.Property("OnStartDrag", &TListBox::OnStartDrag, &TListBox::OnStartDrag);
}

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomListControlBase(AOwner) {
  SetBounds(0, 0, 145, 21);
  // No selection yet: CreateWnd restores an index only when it is 0 or more.
  FSaveItemIndex = -1;
}

TCustomComboBox::~TCustomComboBox() = default;

WNDPROC TCustomComboBox::SystemProc() const { return &ComboBoxWndProc; }

const TCustomListControlBase::TItemMessages& TCustomComboBox::Msgs() const {
  // Same positions as the list box's table, so the shared base and TListControlStrings work on a
  // combo box without knowing it is one.
  static const TItemMessages M{CB_ADDSTRING,     CB_INSERTSTRING,    CB_DELETESTRING, CB_RESETCONTENT,
                               CB_GETCOUNT,      CB_GETLBTEXT,       CB_GETLBTEXTLEN, CB_GETITEMDATA,
                               CB_SETITEMDATA,   CB_FINDSTRINGEXACT, CB_GETCURSEL,    CB_SETCURSEL,
                               CB_GETITEMHEIGHT, CB_SETITEMHEIGHT,   CB_ERR,          CB_ERRSPACE};
  return M;
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Indexed directly by FStyle, so the entries must follow the order of TComboBoxStyle. Both
  // owner-draw kinds are drop-down lists and so have no edit part.
  static const DWORD Kinds[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  Params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | Kinds[FStyle];
  if (FSorted) Params.Style |= CBS_SORT;
}

// Restores the combo box's own settings after the base has put items and selection back. The kept
// text is copied before the inherited call, which makes the new window and its contents.
void TCustomComboBox::CreateWnd() {
  // The text as the last window held it, characters its code page lacks included.
  const WideString Text = TControl::GetWideTextInternal();
  inherited::CreateWnd();
  // At least one row is asked for, whatever DropDownCount holds; SetDropDownCount applies the same
  // floor.
  Perform(CB_SETMINVISIBLE, WPARAM(std::max<Integer>(FDropDownCount, 1)));
  if (FMaxLength > 0) Perform(CB_LIMITTEXT, WPARAM(FMaxLength));
  if (FStyle == csDropDown || FStyle == csSimple) {
    // Only a style with an edit can show free text, and only when no item is selected, since a
    // selected item already supplies the text. The wide call keeps characters outside the code
    // page.
    if (!Text.empty() && GetItemIndex() < 0) SetWindowTextW(FHandle, Text.c_str());
  }
}

// The texts are read while the window can still answer and stored after the inherited call, so
// they are the values left for CreateWnd to pick up.
void TCustomComboBox::DestroyWnd() {
  const AnsiString Text = GetTextInternal();
  const WideString Wide = GetWideTextInternal();
  inherited::DestroyWnd();
  FText = Text;
  FWideText = Wide;
}

AnsiString TCustomComboBox::GetTextInternal() const {
  if (!FHandle) return FText;
  const LRESULT N = SendMessageA(FHandle, WM_GETTEXTLENGTH, 0, 0);
  if (N <= 0) return {};
  AnsiString S(std::size_t(N) + 1, '\0');
  // The size passed counts the terminator, the length N does not. The result is clamped to N
  // before the buffer is cut, so an error answer gives an empty string.
  const LRESULT Got = SendMessageA(FHandle, WM_GETTEXT, WPARAM(N + 1), LPARAM(S.data()));
  S.resize(std::size_t(std::clamp<LRESULT>(Got, 0, N)));
  return S;
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT:
      // The text is the edit's or the selected item's, never the combo window's own.
      if (FHandle) DefaultHandler(Message);
      else inherited::Dispatch(Message);
      break;
    default: inherited::Dispatch(Message);
  }
}

void TCustomComboBox::CNCommand(TMessage& Message) {
  switch (SHORT(HIWORD(Message.WParam))) {
    case CBN_DBLCLK: DblClick(); break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    case CBN_SELCHANGE:
      // Picking an item raises the click first, then the selection event.
      Click();
      Select();
      break;
    case CBN_SETFOCUS:
      // With an edit part the combo box's window does not see the focus come.
      if (TCustomForm* Form = GetParentForm(this)) Form->SetFocusedControl(this);
      break;
    default: break;
  }
}

void TCustomComboBox::Change() {
  if (OnChange.Assigned()) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect.Assigned()) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown.Assigned()) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp.Assigned()) OnCloseUp(this);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
  // The value is kept as given; only what is sent to the window is raised to at least 1.
  FDropDownCount = Value;
  if (HandleAllocated()) Perform(CB_SETMINVISIBLE, WPARAM(std::max<Integer>(Value, 1)));
}

void TCustomComboBox::SetMaxLength(Integer Value) {
  FMaxLength = std::max<Integer>(Value, 0);
  // Zero is sent as well, which lifts a limit set earlier. CreateWnd can leave it out because a
  // new window has no such limit.
  if (HandleAllocated()) Perform(CB_LIMITTEXT, WPARAM(FMaxLength));
}

bool TCustomComboBox::GetDroppedDown() { return HandleAllocated() && Perform(CB_GETDROPPEDSTATE) != 0; }

void TCustomComboBox::SetDroppedDown(bool Value) { Perform(CB_SHOWDROPDOWN, Value); }

HWND TCustomComboBox::EditHandle() { return ComboBoxEditWindow(Handle()); }

// The items of a combo box live in its drop-down list window. DestroyWnd of the shared base reads
// the wide texts through this window.
HWND TCustomComboBox::ListWindow() const { return ComboBoxListWindow(FHandle); }

Integer TCustomComboBox::AddWideItem(const WideString& S) {
  // Goes past FItems and its ANSI strings, so the full text reaches the control. A failure comes
  // back as a negative index and is not turned into an exception as in TListControlStrings.
  return Integer(ListBoxSendStringW(Handle(), CB_ADDSTRING, 0, S));
}

void TCustomComboBox::InsertWideItem(Integer Index, const WideString& S) {
  ListBoxSendStringW(Handle(), CB_INSERTSTRING, WPARAM(Index), S);
}

WideString TCustomComboBox::GetWideItem(Integer Index) {
  return ListBoxItemTextW(ComboBoxListWindow(Handle()), Index);
}

void TCustomComboBox::SelectAll() {
  // Start 0 and end -1 select the whole text of the edit.
  if (HandleAllocated()) Perform(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void TComboBox::Published(TPublished<TComboBox>& P) {
  P.Property("Style", &TComboBox::GetStyle, &TComboBox::SetStyle).Default(csDropDown);
  P.Property("Anchors", &TComboBox::GetAnchors, &TComboBox::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TComboBox);
  SX_PUBLISH_COLOR(TComboBox).Default(clWindow);
  P.Property("Constraints", &TComboBox::GetConstraints, &TComboBox::SetConstraints);
  P.Property("DropDownCount", &TComboBox::GetDropDownCount, &TComboBox::SetDropDownCount).Default(8);
  P.Property("Enabled", &TComboBox::GetEnabled, &TComboBox::SetEnabled).Default(true);
  P.Property("Font", &TComboBox::GetFont, &TComboBox::SetFont).Stored(&TComboBox::IsFontStored);
  SX_PUBLISH_IME(TComboBox);
  P.Property("ItemHeight", &TComboBox::GetItemHeight, &TComboBox::SetItemHeight)
      .Stored(&TComboBox::IsItemHeightStored);
  P.Property("MaxLength", &TComboBox::GetMaxLength, &TComboBox::SetMaxLength).Default(0);
  SX_PUBLISH_PARENT_BIDI(TComboBox);
  P.Property("ParentColor", &TComboBox::GetParentColor, &TComboBox::SetParentColor).Default(false);
  P.Property("ParentFont", &TComboBox::GetParentFont, &TComboBox::SetParentFont).Default(true);
  P.Property("ParentShowHint", &TComboBox::GetParentShowHint, &TComboBox::SetParentShowHint).Default(true);
  SX_PUBLISH_POPUP_HINT(TComboBox);
  P.Property("Sorted", &TComboBox::GetSorted, &TComboBox::SetSorted).Default(false);
  SX_PUBLISH_TAB(TComboBox, true);
  P.Property("Text", &TComboBox::GetText, &TComboBox::SetText);
  P.Property("Visible", &TComboBox::GetVisible, &TComboBox::SetVisible).Default(true);
  P.Property("OnChange", &TComboBox::OnChange, &TComboBox::OnChange);
  P.Property("OnClick", &TComboBox::OnClick, &TComboBox::OnClick);
  P.Property("OnCloseUp", &TComboBox::OnCloseUp, &TComboBox::OnCloseUp);
  P.Property("OnDblClick", &TComboBox::OnDblClick, &TComboBox::OnDblClick);
  P.Property("OnDrawItem", &TComboBox::OnDrawItem, &TComboBox::OnDrawItem);
  P.Property("OnDropDown", &TComboBox::OnDropDown, &TComboBox::OnDropDown);
  SX_PUBLISH_KEY_EVENTS(TComboBox);
  P.Property("OnMeasureItem", &TComboBox::OnMeasureItem, &TComboBox::OnMeasureItem);
  P.Property("OnSelect", &TComboBox::OnSelect, &TComboBox::OnSelect);
  // Items before ItemIndex: the index names one of them.
  P.Property("Items", &TComboBox::GetItems, &TComboBox::SetItems);
  // The default of -1 is the value the constructor gives the saved index: nothing selected.
  P.Property("ItemIndex", &TComboBox::GetItemIndex, &TComboBox::SetItemIndex).Default(-1);
}

// Only the two classes that publish properties are registered; the custom bases they derive from
// are not.
void RegisterListControlClasses() { RegisterClasses({TListBox::StaticClass(), TComboBox::StaticClass()}); }
