// ComCtrlsExtra.cpp — TDateTimePicker and TComboBoxEx.
#include "platform/forms/ComCtrlsExtra.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/ComboBoxControl.h"
#include "platform/win/Window.h"

namespace {
// Side of the check box in pixels. CheckRect serves both Paint and MouseDown, so the drawn box and
// the clickable area agree.
constexpr Integer CheckSize = 13;

// The order of day, month and year in a date format: each letter's first
// appearance counts.
std::vector<char> DateOrder(const AnsiString& Format) {
  std::vector<char> Order;
  for (char C : Format) {
    const char L = C == 'm' ? 'M' : C == 'Y' ? 'y' : C == 'D' ? 'd' : C;
    if ((L == 'd' || L == 'M' || L == 'y') && std::find(Order.begin(), Order.end(), L) == Order.end())
      Order.push_back(L);
  }
  // Letters the format lacks are appended, so the result has exactly three entries and PartKind
  // may index 0 to 2. "MMMM yyyy" yields M, y, d.
  for (char L : {'M', 'd', 'y'})
    if (std::find(Order.begin(), Order.end(), L) == Order.end()) Order.push_back(L);
  return Order;
}

Word DaysIn(Word Year, Word Month) {
  static const Word Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month == 2 && IsLeapYear(Year)) return 29;
  // The clamp keeps a bad month from reading outside the table; month 0 answers as January, 31.
  return Days[std::clamp<Word>(Month, 1, 12) - 1];
}
}  // namespace

// --- the date and time picker ---

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Exclude(csAcceptsControls);
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  FDateTime = Now();
  SetBounds(FLeft, FTop, 186, 21);
}

TDateTimePicker::~TDateTimePicker() = default;

// Repaints but doesn't raise OnChange; user edits do that through UserSetDateTime.
void TDateTimePicker::SetDateTime(TDateTime Value) {
  // NaN has to be refused here: it would pass through the clamp and compare unequal to everything.
  if (!std::isfinite(Value)) return;
  Value = std::clamp(Value, MinDateTime, MaxDateTime);
  if (Value == FDateTime) return;
  FDateTime = Value;
  Invalidate();
}

TDateTime TDateTimePicker::GetDate() const { return std::trunc(FDateTime); }
// The time is a magnitude even for negative values: -1.25 is day -1 at 06:00, so this gives 0.25,
// not -0.25.
TDateTime TDateTimePicker::GetTime() const { return std::fabs(FDateTime - std::trunc(FDateTime)); }

void TDateTimePicker::SetDate(TDateTime Value) {
  if (!std::isfinite(Value)) return;
  const TDateTime Day = std::trunc(Value);
  // Below day 0 the time counts away from zero, so it is subtracted: day -2 with time 0.25 is
  // -2.25, whereas adding would give -1.75, which lies in another day.
  SetDateTime(Day < 0 ? Day - GetTime() : Day + GetTime());
}

void TDateTimePicker::SetTime(TDateTime Value) {
  if (!std::isfinite(Value)) return;
  // Keeps just the time of day, so 5.5 means noon and its day is ignored.
  const TDateTime Frac = std::fabs(Value - std::trunc(Value));
  const TDateTime Day = GetDate();
  SetDateTime(Day < 0 ? Day - Frac : Day + Frac);
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // The same index means another part under the other kind, so the focus returns to the first.
  FPart = 0;
  Invalidate();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  if (FDateFormat == Value) return;
  FDateFormat = Value;
  Invalidate();
}

void TDateTimePicker::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  if (FShowCheckbox == Value) return;
  FShowCheckbox = Value;
  Invalidate();
}

AnsiString TDateTimePicker::GetTextInternal() const {
  // tt is the long time format, ddddd the short date and dddddd the long date. PartKind has to
  // read the same date format, or the arrow keys would change a part other than the expected one.
  if (FKind == dtkTime) return FormatDateTime("tt", FDateTime);
  return FormatDateTime(FDateFormat == dfLong ? "dddddd" : "ddddd", FDateTime);
}

Integer TDateTimePicker::PartCount() const { return 3; }

TDateTimePicker::TPartKind TDateTimePicker::PartKind(Integer Index) const {
  // Relies on pkHour, pkMinute and pkSecond being consecutive in TPartKind: index 1 gives
  // pkMinute.
  if (FKind == dtkTime) return TPartKind(pkHour + std::clamp<Integer>(Index, 0, 2));
  const TFormatSettings& F = FormatSettings();
  const std::vector<char> Order = DateOrder(FDateFormat == dfLong ? F.LongDateFormat : F.ShortDateFormat);
  switch (Order[std::size_t(std::clamp<Integer>(Index, 0, 2))]) {
    case 'd': return pkDay;
    case 'M': return pkMonth;
    default: return pkYear;
  }
}

// Takes the value apart, changes the focused part and puts it together again. Nothing carries
// over: minute 59 plus 1 becomes 0 within the same hour. A month or year step may also shorten the
// day.
void TDateTimePicker::StepPart(Integer Delta) {
  Word Y, M, D, H, N, S, MS;
  DecodeDate(FDateTime, Y, M, D);
  DecodeTime(FDateTime, H, N, S, MS);
  // Wraps V into Lo..Hi in both directions. The extra Span is needed because % keeps a negative
  // sign: month 0 in 1..12 gives (-1 + 12) % 12 = 11, so the result is 12, December.
  auto Wrap = [](Integer V, Integer Lo, Integer Hi) {
    const Integer Span = Hi - Lo + 1;
    return Lo + ((V - Lo) % Span + Span) % Span;
  };
  switch (PartKind(FPart)) {
    case pkDay: D = Word(Wrap(D + Delta, 1, DaysIn(Y, M))); break;
    case pkMonth:
      M = Word(Wrap(M + Delta, 1, 12));
      // January 31 stepped to February becomes 28 or 29, since day 31 could not be encoded below.
      D = std::min(D, DaysIn(Y, M));
      break;
    case pkYear:
      // The year stops at 1 and 9999 instead of wrapping. February 29 stepped to a common year
      // becomes February 28.
      Y = Word(std::clamp<Integer>(Y + Delta, 1, 9999));
      D = std::min(D, DaysIn(Y, M));
      break;
    case pkHour: H = Word(Wrap(H + Delta, 0, 23)); break;
    case pkMinute: N = Word(Wrap(N + Delta, 0, 59)); break;
    case pkSecond: S = Word(Wrap(S + Delta, 0, 59)); break;
  }
  TDateTime Day = 0;
  if (!TryEncodeDate(Y, M, D, Day)) return;
  const TDateTime Frac = EncodeTime(H, N, S, MS);
  // Rejoins day and time with the sign rule of SetDate, and takes the user path so that OnChange
  // fires.
  UserSetDateTime(Day < 0 ? Day - Frac : Day + Frac);
}

void TDateTimePicker::UserSetDateTime(TDateTime Value) {
  if (Value == FDateTime) return;
  // The value is stored before Change runs, so an OnChange handler reads the new one.
  SetDateTime(Value);
  Change();
}

void TDateTimePicker::Change() {
  if (OnChange.Assigned()) OnChange(this);
}

TRect TDateTimePicker::CheckRect() const {
  const TRect C = GetClientRect();
  // Centres the box vertically: a client height of 21 gives a top of 4 and a bottom of 17.
  const Integer Top = (C.Height() - CheckSize) / 2;
  return {C.Left + 4, Top, C.Left + 4 + CheckSize, Top + CheckSize};
}

TRect TDateTimePicker::ButtonRect() const {
  TRect C = GetClientRect();
  // The inset leaves room for the sunken edge that Paint draws. On a very narrow control the
  // button's left side stops at this inset instead of running past it.
  InflateRect(&C, -2, -2);
  const Integer W = GetSystemMetrics(SM_CXVSCROLL);
  return {std::max(C.Left, C.Right - W), C.Top, C.Right, C.Bottom};
}

void TDateTimePicker::Paint() {
  TCanvas* C = Canvas();
  const HDC Dc = C->GetHandle();
  TRect R = GetClientRect();
  C->Brush()->SetColor(GetEnabled() ? GetColor() : clBtnFace);
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(R);
  TRect Edge = R;
  DrawEdge(Dc, &Edge, EDGE_SUNKEN, BF_RECT);

  Integer TextLeft = R.Left + 4;
  if (FShowCheckbox) {
    TRect Box = CheckRect();
    DrawFrameControl(Dc, &Box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (FChecked ? UINT(DFCS_CHECKED) : 0u) | (GetEnabled() ? 0u : UINT(DFCS_INACTIVE)));
    TextLeft = Box.Right + 4;
  }

  const TRect Button = ButtonRect();
  if (FKind == dtkDate) {
    TRect B = Button;
    DrawFrameControl(Dc, &B, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (GetEnabled() ? 0u : UINT(DFCS_INACTIVE)));
  } else {
    // Spin arrows: the upper half raises the focused part, the lower lowers it.
    const Integer Mid = (Button.Top + Button.Bottom) / 2;
    // The split at Mid has to match the test in MouseDown, or a click near the middle would step
    // against the arrow drawn there.
    TRect Up{Button.Left, Button.Top, Button.Right, Mid};
    TRect Down{Button.Left, Mid, Button.Right, Button.Bottom};
    DrawFrameControl(Dc, &Up, DFC_SCROLL, DFCS_SCROLLUP | (GetEnabled() ? 0u : UINT(DFCS_INACTIVE)));
    DrawFrameControl(Dc, &Down, DFC_SCROLL, DFCS_SCROLLDOWN | (GetEnabled() ? 0u : UINT(DFCS_INACTIVE)));
  }

  AnsiString Text = GetTextInternal();
  TRect T{TextLeft, R.Top + 2, Button.Left - 2, R.Bottom - 2};
  SelectObject(Dc, GetFont()->GetHandle());
  SetBkMode(Dc, TRANSPARENT);
  // An unticked check box greys the text just as disabling does, yet the keys and spin arrows
  // still change the value.
  const bool Live = GetEnabled() && (!FShowCheckbox || FChecked);
  SetTextColor(Dc, Live ? ColorToRGB(GetFont()->GetColor()) : GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(Dc, Text.data(), int(Text.size()), &T, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (Focused()) {
    TRect F = T;
    // DT_CALCRECT draws nothing and shrinks F to the text's size. Top and bottom are then
    // restored, so the focus frame follows the text's width but keeps the full height of T.
    DrawTextA(Dc, Text.data(), int(Text.size()), &F, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    F.Top = T.Top;
    F.Bottom = T.Bottom;
    InflateRect(&F, 1, 0);
    DrawFocusRect(Dc, &F);
  }
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference and read again after this call, so a change made there decides what
  // happens below.
  inherited::KeyDown(Key, Shift);
  switch (Key) {
    // Adding PartCount() - 1 steps back without going negative: from part 0, (0 + 2) % 3 = 2, the
    // last part.
    case VK_LEFT: FPart = (FPart + PartCount() - 1) % PartCount(); break;
    case VK_RIGHT: FPart = (FPart + 1) % PartCount(); break;
    case VK_UP: StepPart(1); break;
    case VK_DOWN: StepPart(-1); break;
    case VK_SPACE:
      if (!FShowCheckbox) return;
      SetChecked(!FChecked);
      Change();
      break;
    default: return;
  }
  // Zero marks the key as used; keys that returned early above keep their value.
  Key = 0;
  Invalidate();
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (GetTabStop() && CanFocus()) SetFocus();
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint P{X, Y};
  const TRect Check = CheckRect(), Button_ = ButtonRect();
  if (FShowCheckbox && PtInRect(&Check, P)) {
    SetChecked(!FChecked);
    Change();
  } else if (FKind == dtkTime && PtInRect(&Button_, P)) {
    const TRect B = ButtonRect();
    // Steps the part in FPart, wherever in the text the user last moved it; the click itself picks
    // no part. With a top of 2 and a bottom of 19 the middle is 10, so Y 9 raises and Y 10 lowers.
    StepPart(Y < (B.Top + B.Bottom) / 2 ? 1 : -1);
  }
}

void TDateTimePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Claims the arrow keys, which dialog navigation would otherwise use to move between controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    // The window's text is the shown value, for whoever asks the window.
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(GetTextInternal().size()); return;
    case WM_GETTEXT: {
      const AnsiString S = GetTextInternal();
      auto* Buffer = reinterpret_cast<char*>(Message.LParam);
      const std::size_t Room = std::size_t(Message.WParam);
      // Must return before Room - 1 is computed, which would wrap around to a huge size when Room
      // is 0.
      if (!Buffer || Room == 0) {
        Message.Result = 0;
        return;
      }
      // WParam counts the terminating zero: with room for 5, "12:30:00" is cut to "12:3" and the
      // result is 4.
      const std::size_t N = std::min(S.size(), Room - 1);
      std::copy_n(S.data(), N, Buffer);
      Buffer[N] = '\0';
      Message.Result = LRESULT(N);
      return;
    }
    // Paint draws the focus frame according to Focused(), so gaining and losing the focus both
    // need a repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      inherited::Dispatch(Message);
      Invalidate();
      return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// The defaults equal what the constructor and the field initialisers set, and the two must be
// changed together. DateTime has none, as it starts at the current moment.
void TDateTimePicker::Published(TPublished<TDateTimePicker>& P) {
  SX_PUBLISH_WINCONTROL_BASICS(TDateTimePicker);
  P.Property("Kind", &TDateTimePicker::GetKind, &TDateTimePicker::SetKind).Default(dtkDate);
  P.Property("DateFormat", &TDateTimePicker::GetDateFormat, &TDateTimePicker::SetDateFormat).Default(dfShort);
  P.Property("DateTime", &TDateTimePicker::GetDateTime, &TDateTimePicker::SetDateTime);
  P.Property("ShowCheckbox", &TDateTimePicker::GetShowCheckbox, &TDateTimePicker::SetShowCheckbox).Default(false);
  P.Property("Checked", &TDateTimePicker::GetChecked, &TDateTimePicker::SetChecked).Default(true);
  SX_PUBLISH_COLOR(TDateTimePicker).Default(clWindow);
  P.Property("TabStop", &TDateTimePicker::GetTabStop, &TDateTimePicker::SetTabStop).Default(true);
  P.Property("OnChange", &TDateTimePicker::OnChange, &TDateTimePicker::OnChange);
}

// --- the extended combo box ---

void TComboExItem::Published(TPublished<TComboExItem>& P) {
  P.Property("Caption", &TComboExItem::GetCaption, &TComboExItem::SetCaption);
  P.Property("ImageIndex", &TComboExItem::GetImageIndex, &TComboExItem::SetImageIndex).Default(-1);
}

void TComboExItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void TComboExItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

TComboExItems::TComboExItems(TCustomComboBoxEx* AOwner)
    : TOwnedCollection(AOwner, TComboExItem::StaticClass()), FOwner(AOwner) {}

TComboExItem* TComboExItems::AddItem(const AnsiString& Caption, Integer ImageIndex) {
  // The bracket groups the add and both setters, so the combo need not rebuild its list from a
  // half-filled item.
  BeginUpdate();
  TComboExItem* I = Add();
  I->SetCaption(Caption);
  I->SetImageIndex(ImageIndex);
  EndUpdate();
  return I;
}

// The item passed in is ignored: the whole string list is rebuilt whichever item changed.
void TComboExItems::Update(TCollectionItem*) { FOwner->ItemsExChanged(); }

TCustomComboBoxEx::TCustomComboBoxEx(TComponent* AOwner)
    : TCustomComboBox(AOwner), FItemsEx(std::make_unique<TComboExItems>(this)) {
  FStyle = csDropDown;
}

TCustomComboBoxEx::~TCustomComboBoxEx() = default;

void TCustomComboBoxEx::ItemsExChanged() {
  // Saved before Clear, which empties the list, and restored by position rather than caption. With
  // row 2 of five selected, removing item 0 leaves row 2 selected, now a different item; if two
  // rows remain, the index is not restored.
  const Integer Index = GetItemIndex();
  TStrings* S = GetItems();
  S->BeginUpdate();
  S->Clear();
  // Row N holds the caption of item N. DrawItem depends on this when it looks up an image by row
  // number.
  for (Integer I = 0; I < FItemsEx->Count(); ++I) S->Add(FItemsEx->Items(I)->GetCaption());
  S->EndUpdate();
  if (Index >= 0 && Index < S->GetCount()) SetItemIndex(Index);
  Invalidate();
}

Integer TCustomComboBoxEx::ImageIndexOf(Integer Index) const {
  if (Index < 0 || Index >= FItemsEx->Count()) return -1;
  return FItemsEx->Items(Index)->GetImageIndex();
}

void TCustomComboBoxEx::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The old list no longer needs to report to this combo, while the new one must announce its
  // destruction so that Notification can drop the borrowed pointer.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  UpdateItemHeight();
  Invalidate();
}

void TCustomComboBoxEx::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Keeping the pointer past this moment would let DrawItem use a destroyed image list.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
}

void TCustomComboBoxEx::UpdateItemHeight() {
  // Rows as high as an image, and never lower than the font's line.
  const Integer Want = std::max<Integer>(16, FImages ? FImages->GetHeight() + 2 : 0);
  SetItemHeight(Want);
}

void TCustomComboBoxEx::SetStyleEx(TComboBoxExStyle Value) {
  // The range check guards the table lookup below, and Kinds must stay in the order of
  // TComboBoxExStyle.
  if (FStyleEx == Value || Value < csExDropDown || Value > csExDropDownList) return;
  FStyleEx = Value;
  static const TComboBoxStyle Kinds[] = {csDropDown, csSimple, csDropDownList};
  SetStyle(Kinds[Value]);
}

void TCustomComboBoxEx::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Every row draws its image, so every style is owner-drawn.
  Params.Style |= CBS_OWNERDRAWFIXED;
}

void TCustomComboBoxEx::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  // A handler replaces the built-in drawing completely, background and image included.
  if (OnDrawItem.Assigned()) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* C = Canvas();
  C->FillRect(Rect);
  Integer X = Rect.Left + 2;
  if (FImages) {
    const Integer Image = ImageIndexOf(Index);
    // An index of -1 or one beyond the image list skips the image. With images 16 wide the text
    // starts 22 pixels from the left in either case.
    if (Image >= 0 && Image < FImages->Count())
      FImages->Draw(C, X, Rect.Top + (Rect.Height() - FImages->GetHeight()) / 2, Image, GetEnabled());
    // Rows without an image keep their text in line with the others.
    X += FImages->GetWidth() + 4;
  }
  // An index without a row still gets its background, but no text.
  if (Index < 0 || Index >= GetItems()->GetCount()) return;
  AnsiString S = GetItems()->GetStrings(Index);
  TRect T{X, Rect.Top, Rect.Right, Rect.Bottom};
  C->Brush()->SetStyle(bsClear);
  DrawTextA(C->GetHandle(), S.data(), int(S.size()), &T, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The next row's FillRect needs a filling brush again.
  C->Brush()->SetStyle(bsSolid);
}

void TComboBoxEx::Published(TPublished<TComboBoxEx>& P) {
  P.Property("ItemsEx", &TComboBoxEx::GetItemsEx, &TComboBoxEx::SetItemsEx);
  // Publishes the extended style under the plain name; its setter passes the matching plain style
  // on to SetStyle.
  P.Property("Style", &TComboBoxEx::GetStyleEx, &TComboBoxEx::SetStyleEx).Default(csExDropDown);
  P.Property("Anchors", &TComboBoxEx::GetAnchors, &TComboBoxEx::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_COLOR(TComboBoxEx).Default(clWindow);
  P.Property("DropDownCount", &TComboBoxEx::GetDropDownCount, &TComboBoxEx::SetDropDownCount).Default(8);
  P.Property("Enabled", &TComboBoxEx::GetEnabled, &TComboBoxEx::SetEnabled).Default(true);
  P.Property("Font", &TComboBoxEx::GetFont, &TComboBoxEx::SetFont).Stored(&TComboBoxEx::IsFontStored);
  P.Property("Images", &TComboBoxEx::GetImages, &TComboBoxEx::SetImages);
  P.Property("ParentColor", &TComboBoxEx::GetParentColor, &TComboBoxEx::SetParentColor).Default(false);
  P.Property("ParentFont", &TComboBoxEx::GetParentFont, &TComboBoxEx::SetParentFont).Default(true);
  SX_PUBLISH_TAB(TComboBoxEx, true);
  P.Property("Text", &TComboBoxEx::GetText, &TComboBoxEx::SetText);
  P.Property("Visible", &TComboBoxEx::GetVisible, &TComboBoxEx::SetVisible).Default(true);
  P.Property("OnChange", &TComboBoxEx::OnChange, &TComboBoxEx::OnChange);
  P.Property("OnClick", &TComboBoxEx::OnClick, &TComboBoxEx::OnClick);
  P.Property("OnSelect", &TComboBoxEx::OnSelect, &TComboBoxEx::OnSelect);
  P.Property("ItemIndex", &TComboBoxEx::GetItemIndex, &TComboBoxEx::SetItemIndex).Default(-1);
}

void RegisterComCtrlsExtraClasses() {
  RegisterClasses({TDateTimePicker::StaticClass(), TComboBoxEx::StaticClass()});
}
