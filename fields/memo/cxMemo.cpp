/*
 * Builds a multi-line text editor on the base text editor: line-by-line access to the text, the
 * settings, row layout and painting, the inner EDIT window and the control that joins them. A
 * settings change arrives in PropertiesChanged, which passes the values to the inner window before
 * the base reacts and the bars are refreshed. Scrolling runs both ways: the window's Dispatch
 * reports scrolls, edits and size changes so that the drawn bars follow, and a moved bar goes
 * through ScrollContent to the window and back. The list of lines holds text of its own only
 * during an update; otherwise it splits the memo's text on reading and sets it whole on a change.
 * Start-up and shutdown calls are counted and must be paired.
 */
#include "fields/memo/cxMemo.h"

#include <algorithm>
#include "fields/base/cxEditConsts.h"
#include "controls/base/cxGraphics.h"
#include "platform/forms/ScrollBar.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Guards.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

namespace {
// Start-up calls not yet matched by a shutdown call; the registry entry is added on the step from
// 0 to 1 and removed on the step back to 0.
int GMemoStart = 0;
}  // namespace

namespace {
// One pass, looking one character ahead. "a\n\rb" becomes "a\r\n\r\nb", while a CR or LF that
// belongs to no pair is copied unchanged. The CR LF test must come first: in "a\r\n\r\nb" the
// middle LF and CR would otherwise match as a reversed pair and tear both real breaks apart.
template <class S>
S NormalizeLineBreaks(const S& AText) {
  using C = typename S::value_type;
  const S Break{C('\r'), C('\n')};
  S R;
  // A starting size only: each reversed pair grows from two characters to four, so the result can
  // be longer than the source.
  R.reserve(AText.size());
  for (size_t I = 0; I < AText.size(); ++I) {
    // A CR LF pair is a line break already, even when a CR follows it (an
    // empty line): its LF starts no reversed pair.
    if (AText[I] == C('\r') && I + 1 < AText.size() && AText[I + 1] == C('\n')) {
      R += Break;
      ++I;
      continue;
    }
    if (AText[I] == C('\n') && I + 1 < AText.size() && AText[I + 1] == C('\r')) {
      R += Break + Break;
      ++I;
      continue;
    }
    R += AText[I];
  }
  return R;
}
}  // namespace

AnsiString NormalizeReplacedLineBreaks(const AnsiString& AText) { return NormalizeLineBreaks(AText); }
WideString NormalizeReplacedLineBreaks(const WideString& AText) { return NormalizeLineBreaks(AText); }

// ---------------------------------------------------------------------------
// Lines

namespace {
// The hard lines of a text: CR LF, CR or LF end one.
template <class S>
std::vector<S> SplitLines(const S& T) {
  using C = typename S::value_type;
  const C Cr = C('\r'), Lf = C('\n');
  // A break at the very end opens no further line: "a\r\nb\r\n" gives two lines, "\r\n" gives one
  // empty line and an empty text gives none.
  std::vector<S> L;
  size_t Pos = 0;
  while (Pos < T.size()) {
    size_t End = Pos;
    while (End < T.size() && T[End] != Cr && T[End] != Lf) ++End;
    if (End == T.size()) {
      L.push_back(T.substr(Pos));
      break;
    }
    L.push_back(T.substr(Pos, End - Pos));
    // CR LF is stepped over as one break, all else one character at a time. LF CR therefore counts
    // as two breaks, and "a\n\rb" splits into "a", "" and "b".
    Pos = End + ((T[End] == Cr && End + 1 < T.size() && T[End + 1] == Lf) ? 2 : 1);
  }
  return L;
}
}  // namespace

std::vector<AnsiString> TcxMemoLines::Split(const AnsiString& T) { return SplitLines(T); }

// Breaks go between lines, not after the last one, so a trailing empty line does not survive a
// round trip: {"a", ""} joins to "a\r\n", which Split reads as the single line "a". A list of one
// empty line joins to an empty text, which has no lines. This is why lines added one by one need
// the pending list of an update.
AnsiString TcxMemoLines::Join(const std::vector<AnsiString>& ALines) {
  AnsiString T;
  for (size_t I = 0; I < ALines.size(); ++I) {
    if (I) T += "\r\n";
    T += ALines[I];
  }
  return T;
}

// Returns a copy, so the editing methods can change it freely; nothing reaches the memo or the
// pending list until Commit.
std::vector<AnsiString> TcxMemoLines::Current() const {
  return FUpdating ? FPending : Split(FMemo->GetText());
}

void TcxMemoLines::Commit(std::vector<AnsiString> ALines) {
  if (FUpdating) FPending = std::move(ALines);
  else FMemo->SetText(Join(ALines));
}

// Start takes the memo's lines into the pending list; the end writes them back in one SetText,
// even if no line changed. FUpdating is cleared before SetText so that code reading the lines
// while the text is being set gets the memo's text and not the pending list.
void TcxMemoLines::SetUpdateState(bool Updating) {
  if (Updating) {
    FPending = Split(FMemo->GetText());
    FUpdating = true;
    return;
  }
  FUpdating = false;
  FMemo->SetText(Join(FPending));
  FPending.clear();
}

AnsiString TcxMemoLines::Get(Integer Index) const {
  const auto L = Current();
  // IndexError must not return, since the access below it is unchecked. The same holds for the
  // other methods that take an index.
  if (Index < 0 || Index >= Integer(L.size())) IndexError(Index);
  return L[size_t(Index)];
}

void TcxMemoLines::Put(Integer Index, const AnsiString& S) {
  auto L = Current();
  if (Index < 0 || Index >= Integer(L.size())) IndexError(Index);
  L[size_t(Index)] = S;
  Commit(std::move(L));
}

void TcxMemoLines::Insert(Integer Index, const AnsiString& S) {
  auto L = Current();
  // An index equal to the count is allowed here, unlike in Get, Put and Delete, and appends the
  // line.
  if (Index < 0 || Index > Integer(L.size())) IndexError(Index);
  L.insert(L.begin() + Index, S);
  Commit(std::move(L));
}

void TcxMemoLines::Delete(Integer Index) {
  auto L = Current();
  if (Index < 0 || Index >= Integer(L.size())) IndexError(Index);
  L.erase(L.begin() + Index);
  Commit(std::move(L));
}

void TcxMemoLines::Clear() { Commit({}); }

void TcxMemoLines::DefineProperties(TFiler* Filer) {
  // The lines in place of the string list's own "Strings": a line in a
  // script the code page lacks keeps its characters.
  TPersistent::DefineProperties(Filer);
  // The reader gathers all lines first and then chooses how to set them; the writer offers each
  // line in both narrow and wide form. The last argument leaves the property out when there are no
  // lines.
  Filer->DefineProperty(
      "Strings",
      [this](TReader* Reader) {
        std::vector<AnsiString> Ansi;
        WideString Text;
        bool Wide = false;
        ReadWideLines(Reader, [&](AnsiString A, WideString Chars) {
          // A single line that comes with wide characters makes the whole text go in as wide text.
          // Lines without them are converted, so Text is complete in either case.
          Wide = Wide || !Chars.empty();
          // Tests the number of lines read, not whether Text is empty: after a first line that is
          // empty, Text is still empty but the break is needed.
          if (!Ansi.empty()) Text += u"\r\n";
          Text += Chars.empty() ? AnsiToWide(A) : Chars;
          Ansi.push_back(std::move(A));
        });
        if (Wide) {
          FMemo->SetWideText(Text);
          return;
        }
        // Adding has to happen inside an update. Outside one, an empty line added to an empty memo
        // would join to an empty text and be gone before the next Add.
        BeginUpdate();
        TUpdateGuard Update(*this, UpdateBegun);
        Clear();
        for (const AnsiString& A : Ansi) Add(A);
      },
      [this](TWriter* Writer) {
        const std::vector<AnsiString> Ansi = Current();
        std::vector<WideString> Chars;
        // During an update the pending lines exist only in narrow form, so Chars stays empty and
        // the writer falls back to converting each line. The same fallback covers a wide split
        // with fewer lines than the narrow one.
        if (!FUpdating) Chars = SplitLines(FMemo->GetWideText());
        WriteWideLines(
            Writer, Integer(Ansi.size()), [&](Integer I) { return Ansi[size_t(I)]; },
            [&](Integer I) { return size_t(I) < Chars.size() ? Chars[size_t(I)] : AnsiToWide(Ansi[size_t(I)]); });
      },
      GetCount() > 0);
}

// Outside an update the memo's text is returned as it stands, with whatever breaks it holds;
// during one the lines are joined with CR LF.
AnsiString TcxMemoLines::GetTextStr() const { return FUpdating ? Join(FPending) : FMemo->GetText(); }

void TcxMemoLines::SetTextStr(const AnsiString& Value) {
  // Adjusting the breaks first lets the test below see a lone LF at the end as well: "a\n" becomes
  // "a\r\n" and then "a". One break at most is dropped, so "a\r\n\r\n" keeps its first.
  AnsiString T = AdjustLineBreaks(Value);
  // The list's text ends every line; the memo's last line has no break.
  if (T.size() >= 2 && T.compare(T.size() - 2, 2, "\r\n") == 0) T.resize(T.size() - 2);
  if (FUpdating) FPending = Split(T);
  else FMemo->SetText(T);
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  // Has to agree with the default that TcxMemoProperties publishes for AutoSelect.
  AutoSelect = false;
  GetAlignment()->SetVert(taTopJustify);
}

// A source that is not a memo's settings gives only what the base can take from it. From another
// memo the fields are written directly, not through their setters, so that there is one Changed
// for the whole copy and not one for each field.
void TcxCustomMemoProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomMemoProperties*>(Source);
  if (!S) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomTextEditProperties::Assign(Source);
  FScrollBars = S->FScrollBars;
  FVisibleLineCount = S->FVisibleLineCount;
  FWantReturns = S->FWantReturns;
  FWantTabs = S->FWantTabs;
  FWordWrap = S->FWordWrap;
  Changed();
  EndUpdate();
}

AnsiString TcxCustomMemoProperties::GetDisplayTextW(const Variant& AEditValue, bool AFullText) {
  const AnsiString T = TcxCustomTextEditProperties::GetDisplayTextW(AEditValue, false);
  if (AFullText) return T;
  // Without a break find_first_of returns npos, the largest size_t, so 250 wins and the line below
  // cuts it to the real length. "ab\r\ncd" gives "ab", 300 characters without a break give the
  // first 250, and a text that starts with a break gives an empty string.
  const size_t End = std::min(T.find_first_of("\r\n"), size_t(250));
  return T.substr(0, std::min(End, T.size()));
}

bool TcxCustomMemoProperties::UsesProviderFormat(bool) const {
  // Without a provider the answer is true; only a provider that reports a BLOB turns it off.
  IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
  return !(P && P->IsBlob());
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomMemoProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                               bool AIsInplace, bool AEmptyDisplay) {
  auto D = std::make_unique<TcxCustomMemoViewData>(this, AStyle, AIsInplace);
  D->FormatsByProvider = UsesProviderDisplayFormat();
  D->EmptyDisplay = AEmptyDisplay;
  return D;
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomMemoProperties::CreateViewInfo() const {
  return std::make_unique<TcxCustomMemoViewInfo>();
}

// ---------------------------------------------------------------------------
// View data and view info

DWORD TcxCustomMemoViewData::GetDrawTextFlags() const {
  // Wrapping needs both WordWrap and no horizontal bar, the same test as in
  // TcxCustomInnerMemo::CreateParams. Keep the two alike, or the painted rows would break at other
  // places than the rows in the EDIT window.
  TcxCustomMemoProperties* P = Memo();
  const bool HorzBar = P->GetScrollBars() == ssHorizontal || P->GetScrollBars() == ssBoth;
  DWORD F = P->GetWordWrap() && !HorzBar ? DWORD(tlfWordWrap | tlfWholeRows | tlfBreakLongWords) : DWORD(tlfWholeRows);
  const TAlignment H = P->GetAlignment()->GetHorz();
  // Left alignment adds no flag, as it is the case where neither right nor centre is asked for.
  F |= H == taRightJustify ? DWORD(tlfRight) : H == taCenter ? DWORD(tlfHCenter) : DWORD(0);
  return F | tlfExpandTabs | tlfClampLeft;
}

int TcxCustomMemoViewData::GetMaxLineCount() const {
  const int N = Memo()->GetVisibleLineCount();
  return N > 0 ? N : TcxCustomTextEditViewData::GetMaxLineCount();
}

void TcxCustomMemoViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                            TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                            bool AIsMouseEvent) {
  // The base runs first because the text rectangle below is cut from the client rectangle it fills
  // in.
  TcxCustomTextEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxCustomMemoViewInfo*>(AViewInfo);
  if (!V) return;
  V->MemoTextFlags = GetDrawTextFlags();
  // Text margins: one pixel, three below outside a host.
  V->TextRect = V->ClientRect;
  // A client area of (0, 0, 100, 50) gives (1, 1, 99, 49), and outside a host the bottom then
  // moves up to 47. GetVisibleLinesHeight allows for these margins and must change with them.
  InflateRect(&V->TextRect, -1, -1);
  if (!IsInplace) V->TextRect.Bottom -= 2;
}

void TcxCustomMemoViewData::GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                           const TcxEditSizeProperties& ASizeProperties, TSize& ASize) {
  AnsiString Text;
  // A value that cannot be converted must not stop the host's measuring, so EConvertError ends
  // here and the text as it then stands is measured. Other exceptions pass through.
  try {
    EditValueToDisplayText(AEditValue, Text);
  } catch (EConvertError&) {
  }
  MeasureEditText(ACanvas, this, Text, ASize, ASizeProperties, Memo()->GetVisibleLineCount(), GetDrawTextFlags(),
                  true);
}

void TcxCustomMemoViewInfo::DrawText(TcxCanvas* ACanvas) {
  if (Text.empty()) return;
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->GetFont()->SetColor(TextColor);
  // A clear brush keeps the letters from painting a background over what is already drawn; it is
  // set back to solid at the end for whoever uses the canvas next.
  ACanvas->GetBrush()->SetStyle(bsClear);
  // A copy, so that the layout call cannot alter the rectangle kept in the view info.
  TRect R = TextRect;
  HDC DC = ACanvas->GetDC();
  // The clip to the text rectangle must not outlast this call, and restoring the saved DC state
  // takes it away again.
  const int Saved = SaveDC(DC);
  ACanvas->IntersectClipRect(TextRect);
  DrawCanvasLayoutText(ACanvas->Canvas(), Text, R, MemoTextFlags);
  RestoreDC(DC, Saved);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

// A default only decides when a value is left out of a stored description; it sets nothing. Each
// one must therefore equal what a new object starts with, such as ssNone for ScrollBars and true
// for WordWrap, or a value left out on saving would come back different on loading.
void TcxMemoProperties::Published(TPublished<TcxMemoProperties>& P) {
  using C = TcxMemoProperties;
  KeepBaseEditSettings(P, {"Alignment", "AssignedValues", "AutoSelect", "ClearKey", "ReadOnly", "OnChange",
                           "OnEditValueChanged", "OnValidate"});
  // Stored by whether an alignment was assigned, not by comparing with a default, so one assigned
  // explicitly is written even if it equals the usual value.
  P.Property("Alignment", &C::GetHorzAlignment, &C::SetHorzAlignment).Stored(&C::IsHorzAlignmentStored);
  P.Property("AutoSelect", &C::AutoSelect, &C::AutoSelect).Default(false);
  P.Property("CharCase", &C::GetCharCase, &C::SetCharCase).Default(ecNormal);
  P.Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Stored(&C::IsMaxLengthStored);
  P.Property("OEMConvert", &C::GetOEMConvert, &C::SetOEMConvert).Default(false);
  P.Property("ScrollBars", &C::GetScrollBars, &C::SetScrollBars).Default(ssNone);
  P.Property("VisibleLineCount", &C::GetVisibleLineCount, &C::SetVisibleLineCount).Default(0);
  P.Property("WantReturns", &C::GetWantReturns, &C::SetWantReturns).Default(true);
  P.Property("WantTabs", &C::GetWantTabs, &C::SetWantTabs).Default(false);
  P.Property("WordWrap", &C::GetWordWrap, &C::SetWordWrap).Default(true);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
}

// ---------------------------------------------------------------------------
// The inner memo

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TcxCustomInnerTextEdit(AOwner) {}

TPoint TcxCustomInnerMemo::GetCaretPos() {
  if (!HandleAllocated()) return {0, 0};
  DWORD Start = 0, End = 0;
  // The positions come back through the two pointers because the message's return value packs each
  // into 16 bits, too few for a long text.
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  const Integer Line = Integer(SendMessageA(Handle(), EM_LINEFROMCHAR, End, 0));
  const Integer Index = Integer(SendMessageA(Handle(), EM_LINEINDEX, WPARAM(Line), 0));
  return {Integer(End) - Index, Line};
}

// The way back from GetCaretPos, with Y again a row of the window: column 1 of a row that starts
// at 4 becomes position 5. Giving the same position for both ends leaves an empty selection there.
void TcxCustomInnerMemo::SetCaretPos(const TPoint& Value) {
  const LRESULT Index = SendMessageA(Handle(), EM_LINEINDEX, WPARAM(Value.Y), 0);
  SendMessageA(Handle(), EM_SETSEL, WPARAM(Index + Value.X), LPARAM(Index + Value.X));
}

TStrings* TcxCustomInnerMemo::GetLines() {
  auto* M = dynamic_cast<TcxCustomMemo*>(OwnerEdit());
  // Null when the window is owned by an editor that is not a memo.
  return M ? M->GetLines() : nullptr;
}

void TcxCustomInnerMemo::SetStyleSetting(bool& AField, bool AValue) {
  if (AField == AValue) return;
  // The field is stored before the window is made anew because CreateParams reads it. Without a
  // window yet, storing is enough: the first creation picks it up. An unchanged value returns
  // early and spares the window.
  AField = AValue;
  if (HandleAllocated()) RecreateWnd();
}

TScrollStyle TcxCustomInnerMemo::GetScrollBars() const { return FScrollBars; }
bool TcxCustomInnerMemo::GetWantReturns() const { return FWantReturns; }
bool TcxCustomInnerMemo::GetWantTabs() const { return FWantTabs; }
bool TcxCustomInnerMemo::GetWordWrap() const { return FWordWrap; }
// Follows the same steps as SetStyleSetting, which takes only bool fields.
void TcxCustomInnerMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TcxCustomInnerMemo::SetWantReturns(bool Value) { SetStyleSetting(FWantReturns, Value); }
void TcxCustomInnerMemo::SetWantTabs(bool Value) { FWantTabs = Value; }
void TcxCustomInnerMemo::SetWordWrap(bool Value) { SetStyleSetting(FWordWrap, Value); }

void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TcxCustomInnerTextEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  // The window keeps the scroll state; the memo draws the bars.
  const bool HorzBar = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (HorzBar) Params.Style |= WS_HSCROLL;
  // A multi-line EDIT window wraps its text when ES_AUTOHSCROLL is absent, so wrapping is turned
  // on by removing the style. Otherwise the style stays as the base set it.
  if (FWordWrap && !HorzBar) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  if (FWantReturns) Params.Style |= ES_WANTRETURN;
}

void TcxCustomInnerMemo::Dispatch(TMessage& Message) {
  auto* Owner = dynamic_cast<TcxCustomMemo*>(OwnerEdit());
  switch (Message.Msg) {
    case WM_NCPAINT: {
      // The window's own bars stay unpainted: the memo's lie over them.
      const LONG Style = GetWindowLongA(Handle(), GWL_STYLE);
      if (Style & (WS_HSCROLL | WS_VSCROLL)) {
        // The bar styles are off only while the base paints the frame. No frame change is
        // announced, so the client area keeps its size, and putting the style back leaves the
        // scroll state available to ComputeScrollBarParams.
        SetWindowLongA(Handle(), GWL_STYLE, Style & ~LONG(WS_HSCROLL | WS_VSCROLL));
        TcxCustomInnerTextEdit::Dispatch(Message);
        SetWindowLongA(Handle(), GWL_STYLE, Style);
        return;
      }
      break;
    }
    case CN_COMMAND: {
      const WORD Code = HIWORD(Message.WParam);
      // The window handles the notification first, so that the bars are read from its new state.
      // An edit counts as well as a scroll, since it can change the number of rows and with it the
      // range.
      TcxCustomInnerTextEdit::Dispatch(Message);
      if (Owner && (Code == EN_VSCROLL || Code == EN_HSCROLL || Code == EN_CHANGE)) Owner->SyncScrollBars();
      return;
    }
    case WM_SIZE:
    case WM_SETFONT:
      // A new size or font changes how many rows fit, and the scroll state shows that only after
      // the base has handled the message.
      TcxCustomInnerTextEdit::Dispatch(Message);
      if (Owner) Owner->SyncScrollBars();
      return;
    case EM_REPLACESEL:
      if (Message.LParam) {
        // The base gets a copy of the message that points to the corrected text, which has to live
        // until Dispatch returns. The caller's own message keeps its pointer and receives only the
        // result.
        const AnsiString Text = NormalizeReplacedLineBreaks(reinterpret_cast<const char*>(Message.LParam));
        TMessage Copy = Message;
        Copy.LParam = LPARAM(Text.c_str());
        TcxCustomInnerTextEdit::Dispatch(Copy);
        Message.Result = Copy.Result;
        return;
      }
      break;
    default: break;
  }
  TcxCustomInnerTextEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// The memo

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace), FLines(std::make_unique<TcxMemoLines>(this)) {
  InitializeEdit();
  // The memo keeps the height it is given (no sizing to a line count yet).
  SetAutoSize(false);
  // Comes after automatic sizing is off, so that the height of 89 is kept.
  SetBounds(GetLeft(), GetTop(), 185, 89);
}

bool TcxCustomMemo::IsMemoEditKey(Word Key, TShiftState Shift) const {
  TcxCustomMemoProperties* P = MemoProperties();
  if (Key == VK_RETURN) return P->GetWantReturns() || Shift.Contains(ssCtrl);
  if (Key == VK_TAB) return P->GetWantTabs();
  return false;
}

bool TcxCustomMemo::IsValueChangingKey(Word Key, TShiftState Shift) const {
  return TcxCustomTextEdit::IsValueChangingKey(Key, Shift) || IsMemoEditKey(Key, Shift);
}

void TcxCustomMemo::PositionInnerEdit() {
  // Setting the bounds can lead back here, and FPositioning ends such a nested call at once.
  if (FPositioning || !InnerTextEdit() || IsBeingDestroyed() || !HandleAllocated()) return;
  FPositioning = true;
  // The inner window has no edge of its own: it takes the client area.
  const TRect R = ViewInfo()->ClientRect;
  // Compared first, so that a window already in place is not moved and does not report a new size.
  if (InnerTextEdit()->BoundsRect() != R) InnerTextEdit()->SetBoundsRect(R);
  AlignControls(InnerTextEdit(), ViewInfo()->ClientRect);
  FPositioning = false;
}

void TcxCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl);
  // True for exactly one of the two keys: plain Enter with WantReturns, Ctrl+Enter without it. The
  // other one takes the base's path, where the container can act on it.
  if (IsInplace() && Key == VK_RETURN && MemoProperties()->GetWantReturns() != Ctrl) {
    DoEditKeyDown(Key, Shift);
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  // The base goes first and may have used up the key by clearing it. Shift must be Ctrl alone, so
  // Ctrl+Shift+A does not match, and with an empty text the key is left as it is. A handled key is
  // still reported through DoOnKeyDown before it is cleared.
  if (Key == 'A' && Shift == TShiftState{ssCtrl} && !GetText().empty()) {
    SelectAll();
    DoOnKeyDown(Key, Shift);
    Key = 0;
  }
}

bool TcxCustomMemo::HandleInnerControlMessage(TMessage& Message) {
  if (Message.Msg == WM_CHAR) {
    TcxCustomMemoProperties* P = MemoProperties();
    // Tab is text only with WantTabs (else the editor moved the focus on
    // its key-down); Enter only with WantReturns or Ctrl held.
    if (Message.WParam == VK_TAB && P->GetWantTabs()) return false;
    // True keeps the character from the EDIT window. GetKeyState is negative while a key is down,
    // so a result of 0 or more means that Ctrl is up.
    if (Message.WParam == '\r' && !P->GetWantReturns() && GetKeyState(VK_CONTROL) >= 0) return true;
  }
  return TcxCustomTextEdit::HandleInnerControlMessage(Message);
}

void TcxCustomMemo::EnterTextWithLookup(const AnsiString& AText) {
  // Corrected before the base sees it, so that any length it works with includes the added breaks:
  // "a\n\rb" arrives as six characters, not four.
  TcxCustomTextEdit::EnterTextWithLookup(NormalizeReplacedLineBreaks(AText));
}

void TcxCustomMemo::EnterWideTextWithLookup(const WideString& AText) {
  TcxCustomTextEdit::EnterWideTextWithLookup(NormalizeReplacedLineBreaks(AText));
}

void TcxCustomMemo::PropertiesChanged(TObject* Sender) {
  TcxCustomMemoProperties* P = MemoProperties();
  SetScrollBars(P->GetScrollBars());
  // The inner window's setters for bars, Enter and wrapping do nothing when the value is
  // unchanged, so a change to some other property does not make the window anew.
  if (IcxInnerMemo* M = InnerMemo()) {
    M->SetScrollBars(P->GetScrollBars());
    M->SetWantReturns(P->GetWantReturns());
    M->SetWantTabs(P->GetWantTabs());
    M->SetWordWrap(P->GetWordWrap());
  }
  TcxCustomTextEdit::PropertiesChanged(Sender);
  if (IsBeingDestroyed()) return;
  // A visible line count sizes the memo.
  if (P->GetVisibleLineCount() > 0 && !IsInplace()) SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
  SyncScrollBars();
}

int TcxCustomMemo::GetVisibleLinesHeight() {
  TcxCustomMemoProperties* P = MemoProperties();
  if (!P || P->GetVisibleLineCount() <= 0) return 0;
  TcxCanvas* C = GetContainerScreenCanvas();
  if (!C) return 0;
  C->AssignFont(ActiveStyle()->GetVisibleFont());
  const int Row = C->TextHeight("Wg");
  TRect Border;
  GetBorderExtent(Border);
  // The 4 covers the text margins outside a host, one pixel above and three below. Three rows of
  // 13 pixels with a border of 2 at top and bottom give 39 + 4 + 4 = 47, and a horizontal bar adds
  // its own height to that.
  int H = P->GetVisibleLineCount() * Row + Border.Top + Border.Bottom + 4;
  if (P->GetScrollBars() == ssHorizontal || P->GetScrollBars() == ssBoth) H += GetSystemMetrics(SM_CYHSCROLL);
  return H;
}

// With a visible line count the requested height is replaced, whatever it was; PropertiesChanged
// relies on this when it sets the bounds to their present values. During loading, in a host or
// without a count, the requested height stands.
bool TcxCustomMemo::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool Result = TcxCustomTextEdit::CanResize(NewWidth, NewHeight);
  if (Result && !IsInplace() && !ComponentState().Contains(csLoading))
    if (const int H = GetVisibleLinesHeight()) NewHeight = H;
  return Result;
}

void TcxCustomMemo::Resize() {
  TcxCustomTextEdit::Resize();
  SyncScrollBars();
}

void TcxCustomMemo::SyncScrollBars() {
  // Messages, resizing and settings can all lead here before the window exists or while the memo
  // is going away, so those callers need no check of their own.
  if (IsBeingDestroyed() || !HandleAllocated()) return;
  RefreshScrollBars();
}

void TcxCustomMemo::ComputeScrollBarParams() {
  // Reads the handle only if it is already allocated, so that refreshing the bars does not itself
  // create the inner window.
  HWND W = InnerTextEdit() && InnerTextEdit()->HandleAllocated() ? InnerTextEdit()->Handle() : nullptr;
  const TScrollStyle Bars = MemoProperties()->GetScrollBars();
  for (TScrollBarKind Kind : {sbHorizontal, sbVertical}) {
    const bool Wanted = Bars == ssBoth || (Kind == sbHorizontal ? Bars == ssHorizontal : Bars == ssVertical);
    SCROLLINFO Si{};
    // GetScrollInfo fails unless the size is filled in beforehand.
    Si.cbSize = sizeof(Si);
    Si.fMask = SIF_ALL;
    if (!Wanted || !W || !GetScrollInfo(W, Kind == sbHorizontal ? SB_HORZ : SB_VERT, &Si)) {
      // A range from 0 to -1 is empty. It serves a bar that is not wanted, a window not yet
      // created and a window that has no such bar; Wanted still tells the first case from the
      // others.
      SetScrollBarParams(Kind, 0, -1, 1, 0, 0, Wanted, true);
      continue;
    }
    // Shown always, disabled while there is nothing to scroll, as the
    // window's own bars would be.
    SetScrollBarParams(Kind, Si.nMin, Si.nMax, 1, Integer(Si.nPage), Si.nPos, true, false);
  }
}

void TcxCustomMemo::ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  if (!InnerTextEdit() || !InnerTextEdit()->HandleAllocated()) return;
  HWND W = InnerTextEdit()->Handle();
  const int Bar = AKind == sbHorizontal ? SB_HORZ : SB_VERT;
  const bool Thumb = ACode == scTrack || ACode == scPosition;
  if (AKind == sbVertical && (ACode == scLineUp || ACode == scLineDown)) {
    SendMessageA(W, EM_LINESCROLL, 0, ACode == scLineUp ? -1 : 1);
  } else if (AKind == sbVertical && Thumb) {
    // EM_LINESCROLL moves by a number of rows, not to a position, so the distance is sent: a thumb
    // at 12 with the window at 5 scrolls 7 rows down.
    SendMessageA(W, EM_LINESCROLL, 0, APosition - GetScrollPos(W, SB_VERT));
  } else if (Thumb) {
    // The window reads a thumb position from its own bar: step there.
    const int Target = APosition;
    // Sends single steps until the window's position meets the target, stops moving or crosses to
    // the other side. With steps of 8 and a target of 20 it goes 8, 16, 24 and ends there, because
    // going back would only swing around the target. The limit bounds the loop in any case.
    for (int Guard = 0; Guard < 100000; ++Guard) {
      const int Now = GetScrollPos(W, SB_HORZ);
      if (Now == Target) break;
      InnerEdit()->CallDefWndProc(WM_HSCROLL, Now < Target ? SB_LINERIGHT : SB_LINELEFT, 0);
      if (GetScrollPos(W, SB_HORZ) == Now) break;
      if ((Now < Target) != (GetScrollPos(W, SB_HORZ) < Target)) break;
    }
  } else {
    // Page, top, bottom and end codes, and horizontal line steps, go on as they are. The cast
    // relies on TScrollCode having the same numeric values as the SB_ codes.
    InnerEdit()->CallDefWndProc(AKind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL,
                                MAKEWPARAM(WORD(ACode), WORD(APosition)), 0);
  }
  // Hands back where the window really stopped, which can differ from the request at either end of
  // the range or after a horizontal step past the target.
  APosition = GetScrollPos(W, Bar);
  SyncScrollBars();
}

TcxMemo::TcxMemo(TComponent* AOwner, bool AIsInplace) : TcxCustomMemo(AOwner, AIsInplace) { InitializeEdit(); }

void TcxMemo::DefineProperties(TFiler* Filer) {
  TcxCustomMemo::DefineProperties(Filer);
  // Only the reader does anything: the empty writer and the false at the end keep this property
  // out of what is saved.
  Filer->DefineProperty(
      "Text", [this](TReader* R) { SetText(R->ReadString()); }, [](TWriter*) {}, false);
}

void TcxMemo::Published(TPublished<TcxMemo>& P) {
  using C = TcxMemo;
  // The text is stored once, as Lines.
  P.Property("Lines", &C::GetLines, &C::SetLines).Stored(&C::IsLinesStored);
  // Setting Properties, like setting Lines, copies the contents into the memo's own object; the
  // object passed in stays with the caller.
  P.Property("Properties", &C::GetProperties, &C::SetProperties);
  P.Property("Align", &C::GetAlign, &C::SetAlign).Default(alNone);
  P.Property("Anchors", &C::GetAnchors, &C::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("Constraints", &C::GetConstraints, &C::SetConstraints);
  P.Property("DragCursor", &C::GetDragCursor, &C::SetDragCursor).Default(crDrag);
  P.Property("DragKind", &C::GetDragKind, &C::SetDragKind).Default(dkDrag);
  P.Property("DragMode", &C::GetDragMode, &C::SetDragMode).Default(dmManual);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(false);
  P.Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
  P.Property("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint).Default(true);
  P.Property("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
  P.Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Stored(&C::IsShowHintStored);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
  P.Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false);
  P.Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
  PublishControlEventRuns(P, cxAllControlEventRuns);
}

void cxMemoInitialization() {
  // The count goes up on every call, but only the call that finds it at 0 registers the class.
  if (GMemoStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxMemoProperties::StaticClass(), cxGetResourceString(scxSEditRepositoryMemoItem));
}

void cxMemoFinalization() {
  // A call without a matching start-up leaves the count at 0. After two start-ups, the first
  // shutdown lowers the count to 1 and keeps the entry, and the second removes it.
  if (GMemoStart == 0 || --GMemoStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxMemoProperties::StaticClass());
}
