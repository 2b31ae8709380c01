/*
 * Implements an edit box whose drop-down button and border are painted in its own non-client area,
 * together with a borderless-looking popup list that floats as a separate window. The string list
 * keeps one popup entry (enabled flag, image index) beside each text, and both classes address
 * entries by that shared index. Keys and button clicks reach the combo's window procedure, which
 * opens or closes the list; the list sends mouse browsing back through ListSelChanged and ends
 * with CloseUp. Text set in the edit is matched against the entries, so text and item index follow
 * each other. The keyboard focus stays in the edit throughout.
 */
#include "preview/windows/dxPSZoomCombo.h"

#include "platform/forms/ControlMessages.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Window.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

namespace {
// The theme parts the frame and button use.
constexpr int EP_EDITTEXT = 1, ETS_NORMAL = 1;
constexpr int CP_DROPDOWNBUTTON = 1, CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4;

bool SameText(const AnsiString& A, const AnsiString& B) { return AnsiCompareText(A, B) == 0; }

// Compares without regard to case and returns the first match, so of two equal entries the later
// one is not found by its text; -1 when none matches.
Integer IndexOfText(TStrings* Items, const AnsiString& S) {
  for (Integer I = 0; I < Items->GetCount(); ++I)
    if (SameText(Items->GetStrings(I), S)) return I;
  return -1;
}
}  // namespace

// ---------------------------------------------------------------------------
// Items

TdxComboEditStrings::~TdxComboEditStrings() { Clear(); }

Integer TdxComboEditStrings::Add(const AnsiString& S) {
  TStringList::Add(S);
  FCombo->FPopupItems.push_back(std::make_unique<TdxPopupBoxItem>());
  FCombo->PopupBoxChanged();
  return Integer(FCombo->FPopupItems.size()) - 1;
}

// The string goes in first, so a base call that throws on a bad index leaves the popup entries
// untouched.
void TdxComboEditStrings::Insert(Integer Index, const AnsiString& S) {
  TStringList::Insert(Index, S);
  FCombo->FPopupItems.insert(FCombo->FPopupItems.begin() + Index, std::make_unique<TdxPopupBoxItem>());
  FCombo->PopupBoxChanged();
}

// The popup entry is erased only when the index is in range; a bad index still goes on to the base
// class, with the popup entries unchanged.
void TdxComboEditStrings::Delete(Integer Index) {
  if (Index >= 0 && Index < Integer(FCombo->FPopupItems.size()))
    FCombo->FPopupItems.erase(FCombo->FPopupItems.begin() + Index);
  TStringList::Delete(Index);
  FCombo->PopupBoxChanged();
}

void TdxComboEditStrings::Clear() {
  // Runs from the last entry down, so the indexes still to be deleted do not shift; an empty list
  // starts at -1 and skips the loop.
  for (Integer I = GetCount() - 1; I >= 0; --I) Delete(I);
  TStringList::Clear();
  FCombo->FPopupItems.clear();
}

// Stops the edit's painting during a batch of changes. What changed in between was not drawn,
// hence the Refresh at the end; without a window there is nothing to hold back.
void TdxComboEditStrings::SetUpdateState(bool Updating) {
  TStringList::SetUpdateState(Updating);
  if (!FCombo->HandleAllocated()) return;
  SendMessageA(FCombo->Handle(), WM_SETREDRAW, Updating ? 0 : 1, 0);
  if (!Updating) FCombo->Refresh();
}

// ---------------------------------------------------------------------------
// The list

TdxPopupBox::TdxPopupBox(TdxZoomFactorComboEdit* ACombo) : TCustomListBox(ACombo), FCombo(ACombo) {
  SetStyle(lbOwnerDrawVariable);
  // Otherwise Windows would trim the list's height to whole entries and the size worked out in
  // DropDown would not hold.
  SetIntegralHeight(false);
  SetVisible(false);
  SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse});
}

void TdxPopupBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // A window of its own above the form, owned by the combo: the combo hears
  // its drawing and selection notifications, and it never takes activation
  // (WM_MOUSEACTIVATE below), so the edit keeps the keyboard.
  Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP | WS_BORDER | LBS_OWNERDRAWFIXED;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // Lets Windows keep the pixels beneath the list and restore them when it hides, instead of
  // having the windows below repaint.
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = FCombo->Handle();
}

void TdxPopupBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // Drawn as focused, so the selection shows in the highlight colour.
  DefWindowProcA(Handle(), WM_SETFOCUS, 0, 0);
  // Gives a newly created window the combo's current entries. DropDown copies them again at each
  // opening, so changes made while the window exists reach the list too.
  GetItems()->Assign(FCombo->GetItems());
}

bool TdxPopupBox::IsEntryEnabled(Integer Index) const { return FCombo->GetItemEnabled(Index); }

// Gives -1 for a point below the last entry, which is why the callers test for I >= 0.
Integer TdxPopupBox::EntryAt(TPoint P) { return ItemAtPos(P, true); }

// Replaces most of the list box's mouse handling so that hovering selects, releasing the button
// decides, and disabled entries cannot be picked by the mouse.
void TdxPopupBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case LB_SETCURSEL: {
      const Integer I = Integer(Message.WParam);
      // A swallowed message leaves the selection as it is. This also covers the -1 that DropDown
      // sends when the edit's text matches no entry.
      if (I < 0 || !IsEntryEnabled(I)) return;
      break;
    }
    case WM_MOUSEMOVE: {
      const Integer I = EntryAt({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      // The comparison with the current index keeps moves within one entry from writing the same
      // text again. Windows sends no LBN_SELCHANGE for a selection set by code, so the combo is
      // told directly.
      if (I >= 0 && IsEntryEnabled(I) && I != GetItemIndex()) {
        SetItemIndex(I);
        FCombo->ListSelChanged();
      }
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The list's own handling would take the keyboard focus from the
      // edit (and so close the list): select the entry here instead.
      const Integer I = EntryAt({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      if (I >= 0 && IsEntryEnabled(I) && I != GetItemIndex()) {
        SetItemIndex(I);
        FCombo->ListSelChanged();
      }
      return;
    }
    case WM_LBUTTONUP: {
      const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      const TRect Client = GetClientRect();
      const Integer I = EntryAt(P);
      const bool Accept = Client.Contains(P) && I >= 0 && IsEntryEnabled(I);
      // CloseUp(true) reads its text from the item index, so the index has to move before the
      // call.
      if (Accept && I != GetItemIndex()) {
        SetItemIndex(I);
        FCombo->ListSelChanged();
      }
      FCombo->CloseUp(Accept);
      return;
    }
    // The default procedure answers this with WM_CONTEXTMENU, which the next case swallows, so no
    // menu opens over the list.
    case WM_RBUTTONUP: Message.Result = DefWindowProcA(Handle(), Message.Msg, Message.WParam, Message.LParam); return;
    case WM_CONTEXTMENU: return;
    // A nonzero result refuses the hint.
    case CM_HINTSHOW: Message.Result = 1; return;
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == LBN_SELCHANGE) {
        const Integer I = GetItemIndex();
        if (I >= 0 && IsEntryEnabled(I)) FCombo->ListSelChanged();
      }
      break;
    case WM_NCCALCSIZE:
      // Reserves two pixels on each side for the raised edge drawn in WM_NCPAINT. DropDown adds 4
      // to the height for the same border, so the two must change together. In both forms of the
      // message LParam points at the window rectangle first.
      if (Message.WParam || Message.LParam) {
        auto* R = reinterpret_cast<TRect*>(Message.LParam);
        *R = {R->Left + 2, R->Top + 2, R->Right - 2, R->Bottom - 2};
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCPAINT: {
      HDC DC = GetWindowDC(Handle());
      TRect R;
      GetWindowRect(Handle(), &R);
      // A window DC has its origin at the window's corner, so the screen rectangle is moved to
      // 0,0.
      R = {0, 0, R.Width(), R.Height()};
      DrawEdge(DC, &R, EDGE_RAISED, BF_RECT | BF_ADJUST);
      ReleaseDC(Handle(), DC);
      return;
    }
    default: break;
  }
  TCustomListBox::WndProc(Message);
}

// The index is ignored because all entries share one height, which ImagesChanged adapts to the
// image list.
void TdxPopupBox::MeasureItem(Integer, Integer& Height) { Height = GetItemHeight(); }

void TdxPopupBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* C = Canvas();
  C->FillRect(Rect);
  TCustomImageList* Images = FCombo->GetImages();
  const bool Enabled = IsEntryEnabled(Index);
  Integer TextLeft = Rect.Left + 2;
  if (Images) {
    const Integer Image = FCombo->GetItemImageIndex(Index);
    if (Image >= 0) Images->Draw(C, Rect.Left + 1, Rect.Top + 1, Image, Enabled);
    // With images 16 wide the text starts 21 pixels in: 1 before the image, 16 for it and 4 after.
    // An entry without an image is indented as well, so the texts line up.
    TextLeft = Rect.Left + Images->GetWidth() + 5;
  }
  C->Font()->SetColor(!Enabled ? clGrayText : State.Contains(odSelected) ? clHighlightText : clWindowText);
  // The text is drawn without a background of its own; the solid style is put back afterwards for
  // the next entry's FillRect.
  C->Brush()->SetStyle(bsClear);
  TRect T{TextLeft, Rect.Top, Rect.Right, Rect.Bottom};
  AnsiString S = GetItems()->GetStrings(Index);
  DrawTextA(C->GetHandle(), S.data(), Integer(S.size()), &T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  C->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// The combo

void TdxZoomFactorComboEdit::Published(TPublished<TdxZoomFactorComboEdit>& P) {
  P.Property("DropDownCount", &TdxZoomFactorComboEdit::GetDropDownCount, &TdxZoomFactorComboEdit::SetDropDownCount)
      .Default(8);
  P.Property("Flat", &TdxZoomFactorComboEdit::GetFlat, &TdxZoomFactorComboEdit::SetFlat).Default(true);
  P.Property("Images", &TdxZoomFactorComboEdit::GetImages, &TdxZoomFactorComboEdit::SetImages);
  P.Property("ItemIndex", &TdxZoomFactorComboEdit::GetItemIndex, &TdxZoomFactorComboEdit::SetItemIndex).Default(-1);
  P.Property("Items", &TdxZoomFactorComboEdit::GetItems, &TdxZoomFactorComboEdit::SetItems);
  P.Property("OnClick", &TdxZoomFactorComboEdit::OnClick, &TdxZoomFactorComboEdit::OnClick);
  P.Property("OnCloseUp", &TdxZoomFactorComboEdit::OnCloseUp, &TdxZoomFactorComboEdit::OnCloseUp);
  P.Property("OnDropDown", &TdxZoomFactorComboEdit::OnDropDown, &TdxZoomFactorComboEdit::OnDropDown);
}

TdxZoomFactorComboEdit::TdxZoomFactorComboEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FChangeLink = std::make_unique<TChangeLink>();
  FChangeLink->OnChange = TNotifyEvent(this, &TdxZoomFactorComboEdit::ImagesChanged);
  FItems = std::make_unique<TdxComboEditStrings>(this);
  // The entries are filled before the popup box is created, so PopupBoxChanged has to cope with a
  // null box.
  FillZoomEntries();
  // Without csSetCaption, naming the component does not put its name into the edit's text.
  SetControlStyle(ControlStyle() - TControlStyle{csFramed, csSetCaption});
  SetCtl3D(false);
  SetBorderStyle(bsNone);
  if (auto* Parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(Parent);
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
  FPopupBox = new TdxPopupBox(this);
  FPopupBox->SetParent(this);
}

TdxZoomFactorComboEdit::~TdxZoomFactorComboEdit() {
  // Detaches the change link from the image list while the popup box still exists, since
  // ImagesChanged looks at both.
  SetImages(nullptr);
  delete FPopupBox;
  // Must be null before the strings go: their destructor deletes entry by entry and each deletion
  // calls PopupBoxChanged, which would otherwise touch the freed box.
  FPopupBox = nullptr;
  FItems.reset();
}

// Entries 0 to 7 are the percentages and 8 to 12 the page modes, so "100%" is index 3 and the page
// width entry index 8. Inserting an entry shifts the ones after it.
void TdxZoomFactorComboEdit::FillZoomEntries() {
  FItems->Clear();
  static const Integer Percents[] = {500, 200, 150, 100, 75, 50, 25, 10};
  for (Integer P : Percents) FItems->Add(IntToStr(P) + "%");
  for (unsigned Id : {prvw::sdxPageWidth, prvw::sdxWholePage, prvw::sdxTwoPages, prvw::sdxFourPages,
                      prvw::sdxWidenToSourceWidth})
    FItems->Add(dxPSLoadStr(Id));
}

void TdxZoomFactorComboEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TdxZoomFactorComboEdit::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  SetBorderStyle(Value ? bsNone : bsSingle);
  SetCtl3D(!Value);
  RedrawFrame();
}

// The old list is released before the new one is joined. The free notification is what brings a
// destroyed image list to Notification, so FImages does not dangle.
void TdxZoomFactorComboEdit::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FChangeLink.get());
    FImages->FreeNotification(this);
  }
  ImagesChanged(nullptr);
}

void TdxZoomFactorComboEdit::ImagesChanged(TObject*) {
  // One pixel above and one below the image: 16-pixel images give entries 18 high. Without images
  // the height stays as it was.
  if (FPopupBox && FImages) FPopupBox->SetItemHeight(FImages->GetHeight() + 2);
  if (FPopupBox && FPopupBox->HandleAllocated()) InvalidateRect(FPopupBox->Handle(), nullptr, TRUE);
}

void TdxZoomFactorComboEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    ImagesChanged(nullptr);
  }
}

// Clamps instead of failing: with 13 entries, 20 becomes 12 and -5 becomes -1, which empties the
// text.
void TdxZoomFactorComboEdit::SetItemIndex(Integer Value) {
  if (Value < -1) Value = -1;
  if (Value > FItems->GetCount() - 1) Value = FItems->GetCount() - 1;
  if (Value == FItemIndex) return;
  // Stored before SetText, because the WM_SETTEXT handler finds the entry and calls back here; the
  // equality test above then ends the recursion.
  FItemIndex = Value;
  SetText(Value == -1 ? AnsiString() : FItems->GetStrings(Value));
}

// An index out of range counts as disabled, so callers may pass -1 from a failed lookup.
bool TdxZoomFactorComboEdit::GetItemEnabled(Integer Index) const {
  return Index >= 0 && Index < Integer(FPopupItems.size()) && FPopupItems[size_t(Index)]->Enabled;
}

void TdxZoomFactorComboEdit::SetItemEnabled(Integer Index, bool Value) {
  if (Index < 0 || Index >= Integer(FPopupItems.size())) return;
  FPopupItems[size_t(Index)]->Enabled = Value;
  PopupBoxChanged();
}

// -1 stands for no image, both for an index out of range and for an entry that has none; DrawItem
// then draws only the text.
Integer TdxZoomFactorComboEdit::GetItemImageIndex(Integer Index) const {
  return Index >= 0 && Index < Integer(FPopupItems.size()) ? FPopupItems[size_t(Index)]->ImageIndex : -1;
}

void TdxZoomFactorComboEdit::SetItemImageIndex(Integer Index, Integer Value) {
  if (Index < 0 || Index >= Integer(FPopupItems.size())) return;
  FPopupItems[size_t(Index)]->ImageIndex = Value;
  PopupBoxChanged();
}

void TdxZoomFactorComboEdit::PopupBoxChanged() {
  // The handle is tested first, since asking for Handle() would create the window just to repaint
  // it.
  if (FPopupBox && FPopupBox->HandleAllocated()) InvalidateRect(FPopupBox->Handle(), nullptr, TRUE);
}

// Closing through here does not accept the selected entry; only CloseUp(true) does.
void TdxZoomFactorComboEdit::SetDroppedDown(bool Value) {
  if (FDroppedDown == Value) return;
  if (Value) DropDown();
  else CloseUp(false);
}

void TdxZoomFactorComboEdit::DropDown() {
  TRect Wr;
  GetWindowRect(Handle(), &Wr);
  const TPoint P{Wr.Left, Wr.Top};
  const TRect Work = GetMonitorWorkArea(P);
  if (FPopupBox->GetVisible()) return;
  FDroppedDown = true;
  SelectAll();
  const Integer W = GetWidth();
  // Room for FDropDownCount entries plus the two-pixel border at top and bottom: 8 entries of 13
  // pixels give 108. The height does not shrink when there are fewer entries.
  const Integer H = FPopupBox->GetItemHeight() * FDropDownCount + 4;
  FPopupBox->SetColor(GetColor());
  FPopupBox->GetFont()->Assign(GetFont());
  // The window must exist before the entries are copied and the selection message is sent.
  FPopupBox->HandleNeeded();
  FPopupBox->GetItems()->Assign(FItems.get());
  SendMessageA(FPopupBox->Handle(), LB_SETCURSEL, WPARAM(IndexOfText(FItems.get(), GetText())), 0);
  Integer X = P.X;
  // Shifts a list that sticks out on the right: at X 1850, 100 wide, in an area ending at 1920, it
  // moves to 1820. The left edge is checked last, so a list wider than the area starts at its
  // left.
  if (X + W > Work.Right) X = Work.Right - W;
  if (X < Work.Left) X = Work.Left;
  Integer Y = P.Y + GetHeight();
  if (Y + H > GetSystemMetrics(SM_CYSCREEN)) {
    // Flips the list above the edit. With the edit at 1000, 21 high, and a list of 108 on a screen
    // of 1080, Y is 1021, then 1021 - 108 - 21 = 892, so the list ends where the edit begins.
    Y = Y - H - GetHeight();
    if (Y < 1) Y = 0;
  }
  // Shown without activation, so the form stays the active window while the list is open.
  SetWindowPos(FPopupBox->Handle(), HWND_TOP, X, Y, W, H, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FPopupBox->SetVisible(true);
  Invalidate();
  ::SetFocus(Handle());
  RedrawFrame();
  if (OnDropDown) OnDropDown(this);
}

void TdxZoomFactorComboEdit::CloseUp(bool Accept) {
  // Makes repeated calls harmless: losing the focus calls this with the list closed too, and the
  // events below run once per opening.
  if (!FPopupBox || !FPopupBox->GetVisible()) return;
  FDroppedDown = false;
  // Makes whichever window of this thread holds the mouse capture let go of it before the list
  // disappears.
  if (HWND Capture = GetCapture()) SendMessageA(Capture, WM_CANCELMODE, 0, 0);
  SetWindowPos(FPopupBox->Handle(), nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  // When not accepted, the edit keeps the text that browsing left in it; OnCloseUp receives
  // Accept, so a handler can tell the cases apart.
  if (Accept) {
    const Integer I = FPopupBox->GetItemIndex();
    if (I >= 0 && I < FItems->GetCount()) SetText(FItems->GetStrings(I));
  }
  // Hidden before the events run, so a handler sees a closed list and a nested CloseUp returns at
  // once. OnCloseUp comes first, OnClick only after an accepted choice.
  FPopupBox->SetVisible(false);
  if (OnCloseUp) OnCloseUp(this, Accept);
  if (Accept && OnClick) OnClick(this);
  Invalidate();
  RedrawFrame();
}

void TdxZoomFactorComboEdit::ListSelChanged() {
  const Integer I = FPopupBox->GetItemIndex();
  if (I < 0 || !GetItemEnabled(I)) return;
  // Mutes Change while an entry is merely browsed, so moving over the list does not report an edit
  // for each entry. The flag is cleared on an exception too, or Change would stay mute.
  FSettingText = true;
  try {
    SetText(FItems->GetStrings(I));
  } catch (...) {
    FSettingText = false;
    throw;
  }
  FSettingText = false;
}

void TdxZoomFactorComboEdit::Change() {
  if (FSettingText) return;
  TCustomEdit::Change();
}

void TdxZoomFactorComboEdit::DoEnter() {
  // The text that Escape brings back while the list is closed.
  FSavedText = GetText();
  TCustomEdit::DoEnter();
}

// In window coordinates, not client ones, since the button lies outside the client area. A window
// of 100 by 21 with a frame of 3 and a button of 17 gives 80,3 to 97,18.
TRect TdxZoomFactorComboEdit::ButtonRect() {
  TRect R{0, 0, GetWidth(), GetHeight()};
  if (HandleAllocated()) {
    TRect Wr;
    GetWindowRect(Handle(), &Wr);
    R = {0, 0, Wr.Right - Wr.Left, Wr.Bottom - Wr.Top};
  }
  R = {R.Left + FFrameWidth, R.Top + FFrameWidth, R.Right - FFrameWidth, R.Bottom - FFrameWidth};
  R.Left = R.Right - FButtonWidth;
  return R;
}

// Applies to the flat look only: hot while the edit has the focus, or while the mouse is over it
// and its form is the active window.
bool TdxZoomFactorComboEdit::IsHot() {
  if (!FFlat || !HandleAllocated()) return false;
  if (GetFocus() == Handle()) return true;
  TPoint P;
  GetCursorPos(&P);
  TRect Wr;
  GetWindowRect(Handle(), &Wr);
  const bool Inside = P.X >= Wr.Left && P.X < Wr.Right && P.Y >= Wr.Top && P.Y < Wr.Bottom;
  TCustomForm* Form = GetParentForm(this);
  return Inside && Form && Form->HandleAllocated() && GetActiveWindow() == Form->Handle();
}

void TdxZoomFactorComboEdit::SetButtonPressed(bool Value) {
  // Mouse moves call this constantly; only a real change may cause a repaint.
  if (FButtonPressed == Value) return;
  FButtonPressed = Value;
  RedrawFrame();
}

void TdxZoomFactorComboEdit::RedrawFrame() {
  if (!HandleAllocated()) return;
  // Moves and resizes nothing; SWP_FRAMECHANGED makes Windows recompute the client area and send
  // WM_NCPAINT, which leads to PaintFrame.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void TdxZoomFactorComboEdit::PaintFrame() {
  HDC DC = GetWindowDC(Handle());
  TRect Wr;
  GetWindowRect(Handle(), &Wr);
  TRect R{0, 0, Wr.Right - Wr.Left, Wr.Bottom - Wr.Top};
  // Draws a one-pixel ring and shrinks R by it, so successive calls work inwards. Each flat state
  // adds up to three pixels, as does the classic edge of two plus one ring.
  auto Ring = [&](int SysColor) {
    FrameRect(DC, &R, GetSysColorBrush(SysColor));
    R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  };
  const bool Themed = !FFlat && IsThemeActive();
  HTHEME EditTheme = Themed ? OpenThemeData(Handle(), u"EDIT") : nullptr;
  if (FFlat) {
    if (!GetEnabled()) {
      Ring(COLOR_BTNFACE);
      Ring(COLOR_WINDOW);
      Ring(COLOR_WINDOW);
    } else if (IsHot()) {
      DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
      R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
      Ring(COLOR_BTNFACE);
      Ring(COLOR_WINDOW);
    } else {
      Ring(COLOR_BTNFACE);
      Ring(COLOR_BTNFACE);
      Ring(COLOR_WINDOW);
    }
  } else if (EditTheme) {
    // The themed border fills the three rings; the client is left alone.
    HRGN Clip = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    ExcludeClipRect(DC, R.Left + FFrameWidth, R.Top + FFrameWidth, R.Right - FFrameWidth, R.Bottom - FFrameWidth);
    DrawThemeBackground(EditTheme, DC, EP_EDITTEXT, ETS_NORMAL, &R, nullptr);
    // Lifts the exclusion again; the button is drawn next with the same DC.
    SelectClipRgn(DC, nullptr);
    DeleteObject(Clip);
  } else {
    DrawEdge(DC, &R, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    Ring(COLOR_WINDOW);
  }
  if (EditTheme) CloseThemeData(EditTheme);

  TRect B = ButtonRect();
  TPoint P;
  GetCursorPos(&P);
  const TPoint Local{P.X - Wr.Left, P.Y - Wr.Top};
  const bool OverButton = B.Contains(Local);
  // The button looks pressed for as long as the list is open, wherever the mouse is; otherwise
  // only while it is held down with the mouse over it.
  const bool Pressed = FDroppedDown || (FButtonPressed && OverButton);
  // Asked for separately from the border's theme, so the button is themed in the flat look as
  // well.
  HTHEME ComboTheme = IsThemeActive() ? OpenThemeData(Handle(), u"COMBOBOX") : nullptr;
  if (ComboTheme) {
    const int State = !GetEnabled() ? CBXS_DISABLED : Pressed ? CBXS_PRESSED : OverButton ? CBXS_HOT : CBXS_NORMAL;
    DrawThemeBackground(ComboTheme, DC, CP_DROPDOWNBUTTON, State, &B, nullptr);
    CloseThemeData(ComboTheme);
  } else {
    UINT Flags = DFCS_SCROLLCOMBOBOX | DFCS_FLAT;
    if (Pressed) Flags |= DFCS_PUSHED;
    if (!GetEnabled()) Flags |= DFCS_INACTIVE;
    DrawFrameControl(DC, &B, DFC_SCROLL, Flags);
    DrawEdge(DC, &B, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  ReleaseDC(Handle(), DC);
}

// Sees key and character messages before the edit does; true means the key is used up and WndProc
// drops the message.
bool TdxZoomFactorComboEdit::FilterKey(UINT Msg, Word Key) {
  const bool KeyDownMsg = Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN;
  const bool Alt = GetKeyState(VK_MENU) < 0;
  // The message test matters because WM_CHAR brings characters with the same codes: 's' equals
  // VK_F4, and '(' equals VK_DOWN.
  if (KeyDownMsg && (Key == VK_F4 || (Alt && Key == VK_DOWN))) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if (Alt) return false;
  if (Key == VK_RETURN && FDroppedDown) {
    CloseUp(true);
    return true;
  }
  // Closes an open list, or restores the text saved on entry. The character message that follows
  // the key press arrives here as well and then finds the list closed.
  if (Key == VK_ESCAPE) {
    if (FDroppedDown) CloseUp(false);
    else SetText(FSavedText);
    return true;
  }
  if (KeyDownMsg && FDroppedDown && (Key == VK_UP || Key == VK_DOWN)) {
    // The list never has the focus, so the arrow key is handed to it and the new selection is then
    // copied into the edit.
    SendMessageA(FPopupBox->Handle(), WM_KEYDOWN, Key, 0);
    ListSelChanged();
    return true;
  }
  return false;
}

// With the list open, FilterKey has already taken plain arrows, so these steps apply to a closed
// list. From index -1, Down goes to entry 0 and Up does nothing.
void TdxZoomFactorComboEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Shift.Empty()) {
    if (Key == VK_UP && FItemIndex > 0) SetItemIndex(FItemIndex - 1);
    else if (Key == VK_DOWN && FItemIndex < FItems->GetCount() - 1) SetItemIndex(FItemIndex + 1);
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TdxZoomFactorComboEdit::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  // Cleared after the base class, so a key handler still sees them; a single-line edit would beep
  // at these characters.
  if (Key == '\r' || Key == '\x1b') Key = 0;
}

void TdxZoomFactorComboEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      if (FilterKey(Message.Msg, Word(Message.WParam))) return;
      break;
    case WM_NCCALCSIZE: {
      TCustomEdit::WndProc(Message);
      // Leaves the frame on all sides and the button on the right outside the client area, so its
      // right edge meets ButtonRect's left. The checks below keep a very small control from
      // getting an inverted rectangle.
      if (auto* R = reinterpret_cast<TRect*>(Message.LParam)) {
        *R = {R->Left + FFrameWidth, R->Top + FFrameWidth, R->Right - FFrameWidth - FButtonWidth,
              R->Bottom - FFrameWidth};
        if (R->Right < R->Left) R->Right = R->Left;
        if (R->Bottom < R->Top) R->Bottom = R->Top;
      }
      return;
    }
    case WM_NCPAINT: PaintFrame(); return;
    case WM_NCHITTEST: {
      TRect Wr;
      GetWindowRect(Handle(), &Wr);
      const TPoint Local{GET_X_LPARAM(Message.LParam) - Wr.Left, GET_Y_LPARAM(Message.LParam) - Wr.Top};
      if (ButtonRect().Contains(Local)) {
        // Reporting a border makes clicks on the button arrive as WM_NCLBUTTONDOWN, handled below,
        // instead of as clicks into the text. Anywhere else the pressed look is dropped.
        Message.Result = HTBORDER;
        return;
      }
      TCustomEdit::WndProc(Message);
      SetButtonPressed(false);
      return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      TRect Wr;
      GetWindowRect(Handle(), &Wr);
      const TPoint Local{GET_X_LPARAM(Message.LParam) - Wr.Left, GET_Y_LPARAM(Message.LParam) - Wr.Top};
      if (ButtonRect().Contains(Local)) {
        SetButtonPressed(true);
        SetDroppedDown(!FPopupBox->GetVisible());
        return;
      }
      break;
    }
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED: SetButtonPressed(false); break;
    case WM_KILLFOCUS:
      SetButtonPressed(false);
      // Leaving the edit cancels the list; this works because the list itself does not take the
      // focus when clicked.
      CloseUp(false);
      break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
      if (FDroppedDown) {
        // Goes straight to the default procedure, past the edit's own handling, so its context
        // menu does not open over the list.
        Message.Result = DefWindowProcA(Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case CM_HINTSHOW:
      if (FDroppedDown) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_SETTEXT: {
      // The base class stores the text first. A text that matches no entry, such as "33%", leaves
      // the item index as it was.
      TCustomEdit::WndProc(Message);
      const char* S = reinterpret_cast<const char*>(Message.LParam);
      const Integer I = IndexOfText(FItems.get(), S ? AnsiString(S) : AnsiString());
      // A matching text selects its entry (and takes the entry's spelling
      // when that changes the entry).
      if (I >= 0) SetItemIndex(I);
      return;
    }
    default: break;
  }
  // Reached by messages the first switch let through, WM_KILLFOCUS among them. Focus, enabling and
  // hovering change how the frame looks, so it is redrawn here.
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: RedrawFrame(); break;
    default: break;
  }
  TCustomEdit::WndProc(Message);
}
