// The button group half of the group box unit: items, properties, the
// grid layout of one button per item, and the editor that keeps a child
// button control per item.
#include <algorithm>
#include <utility>
#include "fields/groups/cxGroupBox.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

// ---------------------------------------------------------------------------
// Items

void TcxButtonGroupItem::Published(TPublished<TcxButtonGroupItem>& P) {
  using C = TcxButtonGroupItem;
  P.Property("Caption", &C::GetCaption, &C::SetCaption);
  P.Property("Tag", &C::GetTag, &C::SetTag).Default(0);
}

// Joins its collection inside a lock, so that the addition is heard once,
// as an addition of this index.
TcxButtonGroupItem::TcxButtonGroupItem(TCollection* ACollection) : TCollectionItem(nullptr) {
  // An item made without a collection stands alone: it joins nothing and reports nothing.
  if (!ACollection) return;
  ACollection->BeginUpdate();
  try {
    SetCollection(ACollection);
    ReportChange(bgcAdded);
  } catch (...) {
    ACollection->EndUpdate();
    throw;
  }
  ACollection->EndUpdate();
}

// The index is read while the item still belongs to the collection, because it is gone once the
// item leaves. The deletion is then reported under that old index, when the collection's count is
// already one lower. The lock adds one to the update count, which
// TcxCustomButtonGroup::PropertiesChanged allows for. A throwing listener is silenced, since an
// exception may not leave a destructor.
TcxButtonGroupItem::~TcxButtonGroupItem() {
  TCollection* C = Collection();
  if (!C) return;
  const int Old = Index();
  C->BeginUpdate();
  SetCollection(nullptr);
  if (auto* Items = dynamic_cast<TcxButtonGroupItems*>(C)) {
    try {
      Items->ItemChanged(Old, bgcDeleted);
    } catch (...) {
    }
  }
  C->EndUpdate();
}

// Tells the owning collection which index changed and how. An item in no collection, or in one of
// another class, reports nothing.
void TcxButtonGroupItem::ReportChange(int AKind) {
  if (auto* Items = dynamic_cast<TcxButtonGroupItems*>(Collection())) Items->ItemChanged(Index(), Byte(AKind));
}

void TcxButtonGroupItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxButtonGroupItem*>(Source)) {
    SetCaption(S->FCaption);
    SetEnabled(S->FEnabled);
    SetTag(S->FTag);
    return;
  }
  TCollectionItem::Assign(Source);
}

// An equal caption is dropped early, so setting the same text again causes no rebuild of the
// group.
void TcxButtonGroupItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  ReportChange(bgcChanged);
}

void TcxButtonGroupItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  ReportChange(bgcChanged);
}

// ChangedIndex and ChangeKind describe one item's change and count only while IsItemChanging is
// set, that is during the Changed call. The group reads them there to add or free a single button.
// The flag is cleared on a throw too; left set, a later change of the whole collection would be
// taken for one of a single item.
void TcxButtonGroupItems::ItemChanged(int AIndex, Byte AKind) {
  ChangedIndex = AIndex;
  ChangeKind = AKind;
  IsItemChanging = true;
  try {
    if (auto* P = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) P->Changed();
  } catch (...) {
    IsItemChanging = false;
    throw;
  }
  IsItemChanging = false;
}

// A change of the collection as a whole. It names no item and leaves IsItemChanging alone, so
// outside ItemChanged the group matches all its buttons to the items.
void TcxButtonGroupItems::Update(TCollectionItem*) {
  if (auto* P = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) P->Changed();
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner)
    : TcxCustomGroupBoxProperties(AOwner) {
  FItems = CreateItems();
}

// Each item freed reports its own deletion through Changed, so changes are locked until the items
// are gone and listeners are not led to half-destroyed properties.
TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() {
  SetChangedLocked(true);
  FItems.reset();
  SetChangedLocked(false);
}

std::unique_ptr<TcxButtonGroupItems> TcxCustomButtonGroupProperties::CreateItems() {
  return std::make_unique<TcxButtonGroupItems>(this, TcxButtonGroupItem::StaticClass());
}

void TcxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
  if (!S) {
    TcxCustomGroupBoxProperties::Assign(Source);
    return;
  }
  // The setters below each report a change; the bracket joins them, and it is closed on a throw as
  // well so that the properties do not stay locked.
  BeginUpdate();
  try {
    TcxCustomGroupBoxProperties::Assign(Source);
    SetColumns(S->FColumns);
    FItems->Assign(S->FItems.get());
    SetWordWrap(S->FWordWrap);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomButtonGroupProperties::SetColumns(int Value) {
  // At least one column is kept, which lets GetColumnCount divide by the column count whenever
  // there are items.
  if (Value < 1) Value = 1;
  if (FColumns == Value) return;
  FColumns = Value;
  Changed();
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

// The columns really filled, which can be fewer than FColumns because items run down each column
// first. With 5 items and FColumns 4, C is 4 and Rows is (5+3)/4 = 2, so (5+1)/2 = 3 columns are
// used, holding 2, 2 and 1 items. No items give 0, before any division.
int TcxCustomButtonGroupProperties::GetColumnCount() const {
  const int N = FItems->Count();
  const int C = std::min(FColumns, N);
  if (N == 0) return C;
  const int Rows = (N + C - 1) / C;
  return (N + Rows - 1) / Rows;
}

// Rounds up, so the last column may be short: 5 items in 3 columns make (5+2)/3 = 2 rows. An empty
// group has 0 rows, so callers that divide by the result raise it to 1 first.
int TcxCustomButtonGroupProperties::GetRowCount() const {
  const int C = std::max(1, GetColumnCount());
  return (FItems->Count() + C - 1) / C;
}

// ---------------------------------------------------------------------------
// View data and view info

int TcxButtonGroupViewData::GetDrawTextFlags() const {
  // Captions break into lines only when word wrap is on and GetContentSize has set
  // MeasuringFixedWidth, which it does when measuring for a given width. Otherwise each caption
  // stays on one line.
  if (GroupProperties()->GetWordWrap() && MeasuringFixedWidth)
    return cxAlignLeft | cxAlignVCenter | cxWordBreak | cxDontClip | cxShowPrefix;
  return cxAlignLeft | cxAlignVCenter | cxSingleLine | cxShowPrefix;
}

TcxEditButtonStyle TcxButtonGroupViewData::GetButtonStyle(TcxCustomEditViewInfo* AViewInfo) const {
  using B = TcxEditButtonStyle;
  // In place, the look and feel decides the style. A kind not listed here falls through to the
  // border style below, which also serves the standalone editor.
  if (IsInplace) {
    switch (Style->GetLookAndFeel()->GetKind()) {
      case lfFlat: return B::btsFlat;
      case lfStandard: return B::bts3D;
      case lfUltraFlat: return B::btsUltraFlat;
      case lfOffice11: return B::btsOffice11;
    }
  }
  switch (AViewInfo->EditBorderStyle) {
    case TcxEditBorderStyle::ebsUltraFlat: return B::btsUltraFlat;
    case TcxEditBorderStyle::ebsOffice11: return B::btsOffice11;
    case TcxEditBorderStyle::ebsNone: return B::bts3D;
    case TcxEditBorderStyle::ebs3D: return B::bts3D;
    default: return B::btsFlat;
  }
}

// Turns each button's Column and Row into bounds, so ComputeButtons must have set both beforehand.
void TcxButtonGroupViewData::CalculateButtonPositions(TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  const int Count = V->ButtonCount();
  if (Count == 0) return;
  const int Columns = std::max(1, GroupProperties()->GetColumnCount());
  const int Rows = std::max(1, (Count + Columns - 1) / Columns);
  TRect E;
  GetEditConstantPartSize(V, E);
  TcxButtonMetrics M;
  GetButtonMetrics(false, nullptr, M);
  const TRect& B = V->Bounds;
  // The width left after the edges and the gaps between columns is shared evenly. With 200 pixels
  // inside the edges, 3 columns and a spacing of 4, each column gets (200-8)/3 = 64 and they start
  // 68 apart.
  const int Cw = (B.Right + M.RightAdjust - B.Left - E.Left - E.Right - (Columns - 1) * M.ColumnSpacing) / Columns;
  const int Area = B.Bottom - B.Top - E.Top - E.Bottom;
  const int Rh = Area / Rows;
  // Whole-pixel rows can leave a remainder, half of which goes above the first row. An area of 50
  // with 4 rows gives rows of 12 and 2 pixels over, so the first row starts 1 pixel down.
  const int FirstTop = B.Top + E.Top + (Area - Rh * Rows) / 2;
  for (int I = 0; I < Count; ++I) {
    auto& Btn = V->GroupButton(I);
    const int L = B.Left + E.Left + (Cw + M.ColumnSpacing) * Btn.Column + M.ColumnIndent;
    const int T = FirstTop + Rh * Btn.Row;
    Btn.Bounds = {L, T, L + Cw, T + Rh};
    Btn.VisibleBounds = Btn.Bounds;
  }
}

void TcxButtonGroupViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                             TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                             bool AIsMouseEvent) {
  TcxGroupBoxViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  // Set after the base has filled the view info, so that the group's own text flags and empty
  // caption margins are the ones that stay.
  V->DrawTextFlags = GetDrawTextFlags();
  V->CaptionMargins = TRect{};
}

// Rebuilds every button's view info on each refresh. Only the former states, matched by index, and
// for mouse events the pressed button carry over; a button's new state comes from these, the
// pointer and the shift state.
void TcxButtonGroupViewData::ComputeButtons(TRect, TPoint P, int AButton, TShiftState AShift,
                                            TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* V = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  TcxButtonGroupItems* Items = GroupProperties()->GetItems();
  const int Count = Items->Count();
  std::vector<TcxEditButtonViewState> Previous;
  // Saved before the list is cleared, because a press in progress can be recognised only from the
  // state a button had before.
  for (auto& B : V->Buttons) Previous.push_back(B->State);
  const int KeptPressed = AIsMouseEvent ? V->PressedButton : -1;
  V->Buttons.clear();
  for (int I = 0; I < Count; ++I) V->Buttons.push_back(NewButtonViewInfo());
  V->PressedButton = V->HotButton = -1;
  V->ButtonPressed = false;
  if (Count == 0) return;
  const int Rows = std::max(1, GroupProperties()->GetRowCount());
  const TcxEditButtonStyle BStyle = GetButtonStyle(V);
  for (int I = 0; I < Count; ++I) {
    auto& B = V->GroupButton(I);
    B.Caption = Items->Item(I)->GetCaption();
    // Items fill a column from top to bottom before the next one starts. With 2 rows, item 3 lands
    // in column 1, row 1 and item 4 in column 2, row 0. DoEditKeyDown relies on the same order.
    B.Column = I / Rows;
    B.Row = I % Rows;
    B.Style = BStyle;
  }
  CalculateButtonPositions(V);
  const TcxEditButtonTransparency Tr = Style->GetButtonTransparency();
  // The set must match exactly: left alone or left with a double click. A further key or mouse
  // button held down rules it out.
  const bool LeftOnly = AShift == TShiftState{ssLeft} || AShift == TShiftState{ssLeft, ssDouble};
  for (int I = 0; I < Count; ++I) {
    auto& B = V->GroupButton(I);
    B.ButtonIndex = I;
    B.NativeStyle = IsButtonNativeStyle();
    B.Transparent = Tr == TcxEditButtonTransparency::ebtAlways ||
                    (Tr == TcxEditButtonTransparency::ebtInactive && !Focused);
    B.BackgroundColor = V->BackgroundColor;
    // A button with no counterpart in the former list counts as neither normal nor pressed.
    const bool WasNormal = I < int(Previous.size()) && Previous[size_t(I)] == ebvsNormal;
    const bool WasPressed = I < int(Previous.size()) && Previous[size_t(I)] == ebvsPressed;
    if (!Enabled) {
      B.State = ebvsDisabled;
      continue;
    }
    const bool ByEditor = IsButtonPressedByEditor(V, I);
    // A button the editor itself holds pressed skips this test and stays pressed wherever the
    // pointer is. Any other is normal at design time or when the pointer is outside it.
    if (!ByEditor && (IsDesigning || !B.Bounds.Contains(P))) {
      B.State = ebvsNormal;
      continue;
    }
    // Three ways to be pressed under the pointer. A: the left button is held, and the pointer is
    // back over the normal button that has the capture. Bb: a left press lands on a button that
    // may be pressed, or this is the button kept from before. C: it was pressed and the left
    // button is still down.
    const bool A = AButton == 0 && AShift.Contains(ssLeft) && WasNormal && CaptureButton == I;
    const bool Bb = LeftOnly && ((AButton == 1 && CanPressButton(V, I)) || I == KeptPressed);
    const bool C = WasPressed && AShift.Contains(ssLeft);
    if (ByEditor) {
      B.State = ebvsPressed;
    } else if (AShift.Empty()) {
      B.State = ebvsHot;
    } else if ((A && CanPressButton(V, I)) || Bb || C) {
      B.State = ebvsPressed;
    } else {
      B.State = ebvsNormal;
    }
    // This can be set while the state stays normal: a left press on a button that CanPressButton
    // refuses still counts here, but PressedButton is not set for it.
    if (ByEditor || (AButton == 1 && LeftOnly) || C || A) V->ButtonPressed = true;
    if (B.State == ebvsPressed) V->PressedButton = I;
    if (B.State == ebvsHot) V->HotButton = I;
  }
  // A loop of its own, because the one above leaves early for disabled and normal buttons, which
  // need their native info too.
  for (int I = 0; I < Count; ++I) PrepareButtonNativeInfo(V, I);
}

// Measures in two ways. A negative Width asks for the natural size; any other Width is kept and
// only the height is worked out. An empty group is one text line high.
void TcxButtonGroupViewData::GetContentSize(TcxCanvas* ACanvas, const Variant&,
                                            const TcxEditSizeProperties& ASizeProperties, TSize& ASize) {
  ACanvas->AssignFont(Style->GetVisibleFont());
  TPoint Margins;
  GetTextMargins(Margins);
  const int Th = ACanvas->TextHeight("Zg");
  TcxCustomButtonGroupProperties* P = GroupProperties();
  const int Count = P->GetItems()->Count();
  TcxButtonMetrics M;
  GetButtonMetrics(ASizeProperties.Width >= 0, ACanvas, M);
  if (Count == 0) {
    ASize = {ASizeProperties.Width >= 0 ? ASizeProperties.Width : 0, Th + Margins.Y};
    return;
  }
  const int Columns = std::max(1, P->GetColumnCount());
  const int Rows = std::max(1, P->GetRowCount());
  if (ASizeProperties.Width < 0) {
    int Widest = 0;
    for (int I = 0; I < Count; ++I) Widest = std::max(Widest, ACanvas->TextWidth(P->GetItems()->Item(I)->GetCaption()));
    // Every column is as wide as the widest caption needs. With a widest caption of 50, a text
    // offset of 5, a glyph of 13, 3 columns, a spacing of 4 and no extra width, the result is 68*3
    // + 8 = 212.
    ASize = {(Widest + M.TextOffsetAutoWidth + M.GlyphWidth) * Columns + (Columns - 1) * M.ColumnSpacing + M.ExtraWidth,
             std::max(M.GlyphHeight, Th + Margins.Y) * Rows};
    return;
  }
  // The reverse of the natural width: what one column leaves for text beside its glyph. It is held
  // at 1 or more so that a very narrow group still gives a usable measuring rectangle.
  const int TextWidth = std::max(1, (ASizeProperties.Width + M.WidthAdjust - (Columns - 1) * M.ColumnSpacing) / Columns -
                                        M.GlyphWidth - M.TextOffset);
  // Must be set before GetDrawTextFlags is called below, or wrapped captions would be measured as
  // single lines.
  MeasuringFixedWidth = true;
  int RowH = Th + Margins.Y;
  if (P->GetWordWrap())
    for (int I = 0; I < Count; ++I) {
      const AnsiString& Cap = P->GetItems()->Item(I)->GetCaption();
      if (Cap.empty()) continue;
      TRect R{0, 0, TextWidth, 0};
      ACanvas->MeasureTextRect(Cap, R, (GetDrawTextFlags() & ~cxAlignVCenter) | cxAlignTop);
      // All rows share one height, so the tallest wrapped caption sets it for the whole group.
      // With rows of 17, 30 and 17, the height is 3*30 = 90.
      RowH = std::max(RowH, R.Bottom - R.Top + Margins.Y);
    }
  ASize = {ASizeProperties.Width, RowH * Rows};
}

void TcxButtonGroupViewInfo::DrawButton(TcxCanvas* ACanvas, int AIndex) {
  auto& B = GroupButton(AIndex);
  const TRect Glyph = B.GetGlyphRect(GetGlyphSize(ACanvas), ButtonGlyphAlignment);
  // The background is filled first, as glyph and caption are drawn over it. The fill is left out
  // when data binding paints the editor or the glyph is transparent, so that what lies behind
  // stays visible.
  if (!(Edit && Edit->IsPaintedByDataBinding()) && !IsButtonGlyphTransparent(AIndex))
    ACanvas->FillRect(B.Bounds, BackgroundColor);
  DrawButtonGlyph(ACanvas, AIndex, Glyph);
  DrawButtonCaption(ACanvas, AIndex, Glyph);
}

// ---------------------------------------------------------------------------
// The control

TcxCustomButtonGroup::TcxCustomButtonGroup(TComponent* AOwner, bool AIsInplace)
    : TcxCustomGroupBox(AOwner, AIsInplace) {
  SetAutoSize(false);
  SetTabStop(true);
}

TcxCustomButtonGroup::~TcxCustomButtonGroup() {
  FAlignHeld = false;
  // The buttons go while FButtons and this class's handlers still exist, since each button's
  // events point to this object.
  SyncButtonCount(0);
}

// PropertiesChanged makes no buttons while the group is being read, so they are brought in line
// here. The value is shown afterwards because it needs the buttons to be there.
void TcxCustomButtonGroup::ReadState(TReader* Reader) {
  TcxCustomGroupBox::ReadState(Reader);
  UpdateButtons();
  RefreshDisplayFromEditValue();
}

void TcxCustomButtonGroup::CreateWnd() {
  TcxCustomGroupBox::CreateWnd();
  UpdateButtons();
  RefreshDisplayFromEditValue();
}

void TcxCustomButtonGroup::ApplyStyleToControl(TObject* Sender) {
  TcxCustomGroupBox::ApplyStyleToControl(Sender);
  // Making a button can bring a style change back here. Updating then would enter SyncButtonCount
  // again with a half-built list.
  if (!FCreatingButtons) UpdateButtons();
}

bool TcxCustomButtonGroup::RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  const bool Result = TcxCustomGroupBox::RefreshState(P, AButton, AShift, AIsMouseEvent);
  if (IsBeingDestroyed()) return Result;
  // Runs after the base call because it places the controls by the bounds in the refreshed view
  // info.
  ArrangeButtons();
  UpdateButtonsStyle();
  return Result;
}

// Focus on a child button counts as focus on the group, so moving between its buttons does not
// look like leaving the editor.
bool TcxCustomButtonGroup::Focused() const {
  if (TcxCustomGroupBox::Focused()) return true;
  return FocusedButtonIndex() >= 0;
}

// The index of the button whose window has the focus, or -1. HandleAllocated is asked first
// because reading Handle would create a missing window.
int TcxCustomButtonGroup::FocusedButtonIndex() const {
  const HWND F = GetFocus();
  if (!F) return -1;
  for (size_t I = 0; I < FButtons.size(); ++I)
    if (FButtons[I]->HandleAllocated() && FButtons[I]->Handle() == F) return int(I);
  return -1;
}

bool TcxCustomButtonGroup::PaintsOwnButtons(HDC DC) const {
  for (int I = 0; I < ButtonCount(); ++I)
    if (GetButtonDC(I) == DC) return true;
  return false;
}

void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  const bool Reading = ComponentState().Contains(csReading);
  auto* P = dynamic_cast<TcxCustomButtonGroupProperties*>(ActiveProperties());
  TcxButtonGroupItems* Items = P ? P->GetItems() : nullptr;
  // An item's addition or deletion holds the items' lock itself; one more
  // means a bracket around many (Clear, Assign, a caller's BeginUpdate),
  // whose end reports the whole collection changed. Until then only the
  // item's own button follows it: relaying out, restyling and repainting
  // every button for each of thousands of items is what made clearing a
  // large group take minutes.
  if (Items && Items->IsItemChanging && !Reading &&
      Items->UpdateCount() > (Items->ChangeKind == bgcChanged ? 0 : 1)) {
    // Alignment is turned off once for the whole bracket, however many items report. The next full
    // pass through this method turns it on again.
    if (!FAlignHeld) {
      DisableAlign();
      FAlignHeld = true;
    }
    SyncButtonCount(Items->Count());
    return;
  }
  // The flag is moved to a local before the work, so the held alignment is released once, on
  // success or on a throw, even if the calls below come back here.
  const bool Held = FAlignHeld;
  FAlignHeld = false;
  try {
    if (!Reading) UpdateButtons();
    TcxCustomGroupBox::PropertiesChanged(Sender);
  } catch (...) {
    if (Held) EnableAlign();
    throw;
  }
  if (Held) EnableAlign();
}

void TcxCustomButtonGroup::ArrangeButtons() {
  TcxCustomEditViewInfo* V = EditViewInfo();
  // Controls and view infos are paired by index and can briefly differ in number, so only the
  // pairs present on both sides are placed.
  const int N = std::min(ButtonCount(), V->ButtonCount());
  // The buttons that have windows move in one batch, so their parent is
  // repainted once rather than once per button; the controls learn their
  // places from the windows' position messages.
  HDWP Batch = HandleAllocated() ? BeginDeferWindowPos(N) : nullptr;
  // One alignment for all the buttons moved, not one per button.
  DisableAlign();
  try {
    for (int I = 0; I < N; ++I) {
      const TRect& B = V->Button(I).Bounds;
      TWinControl* C = FButtons[size_t(I)];
      // Buttons already in place are skipped, which keeps a plain state refresh from moving any
      // window.
      if (C->GetLeft() == B.Left && C->GetTop() == B.Top && C->GetWidth() == B.Right - B.Left &&
          C->GetHeight() == B.Bottom - B.Top)
        continue;
      // All windows in one deferred batch must share a parent, so a button without a window or
      // under another parent is moved directly.
      if (Batch && C->HandleAllocated() && ::GetParent(C->Handle()) == Handle()) {
        Batch = DeferWindowPos(Batch, C->Handle(), nullptr, B.Left, B.Top, B.Right - B.Left, B.Bottom - B.Top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
        // A null result means the batch is lost; this button and those after it then go through
        // SetBounds.
        if (Batch) continue;
      }
      C->SetBounds(B.Left, B.Top, B.Right - B.Left, B.Bottom - B.Top);
    }
    // Batch is emptied before the call, so that the handler below cannot end the same batch twice.
    if (Batch) EndDeferWindowPos(std::exchange(Batch, nullptr));
  } catch (...) {
    if (Batch) EndDeferWindowPos(Batch);
    EnableAlign();
    throw;
  }
  EnableAlign();
}

// Parents the button and sends its mouse, key and drag events to the group, so that a host hears
// them from the group as if it were a single control.
void TcxCustomButtonGroup::InitializeButton(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetParent(this);
  AButton->OnMouseDown = TMouseEvent(this, &TcxCustomButtonGroup::ButtonMouseDown);
  AButton->OnMouseMove = TMouseMoveEvent(this, &TcxCustomButtonGroup::ButtonMouseMove);
  AButton->OnMouseUp = TMouseEvent(this, &TcxCustomButtonGroup::ButtonMouseUp);
  AButton->OnKeyDown = TKeyEvent(this, &TcxCustomButtonGroup::ButtonKeyDown);
  AButton->OnKeyPress = TKeyPressEvent(this, &TcxCustomButtonGroup::ButtonKeyPress);
  AButton->OnKeyUp = TKeyEvent(this, &TcxCustomButtonGroup::ButtonKeyUp);
  AButton->OnDragOver = TDragOverEvent(this, &TcxCustomButtonGroup::ButtonDragOver);
  AButton->OnDragDrop = TDragDropEvent(this, &TcxCustomButtonGroup::ButtonDragDrop);
}

// Brings the number of buttons to ACount. While a single item's change is being reported, the
// matching button is freed or one is added first; the two loops then settle any difference left.
// If item 1 of 5 goes, button 1 is freed and the loops find 4 of 4. If the last item goes, ACount
// is 0 and the first loop does the work.
void TcxCustomButtonGroup::SyncButtonCount(int ACount) {
  auto Free = [&](size_t I) {
    TWinControl* B = FButtons[I];
    // Taken off the list before it is deleted, so that nothing called from its destructor finds a
    // dying button there.
    FButtons.erase(FButtons.begin() + std::ptrdiff_t(I));
    delete B;
  };
  auto Make = [&] {
    TWinControl* B = CreateButton();
    // CreateButton may already have put the button on the list; a second entry would be deleted
    // twice.
    if (std::find(FButtons.begin(), FButtons.end(), B) == FButtons.end()) FButtons.push_back(B);
    InitializeButton(B);
  };
  FCreatingButtons = true;
  // Each button placed or taken away would realign every other one: with
  // thousands of items that is the whole cost, so the group aligns once.
  DisableAlign();
  try {
    auto* P = dynamic_cast<TcxCustomButtonGroupProperties*>(ActiveProperties());
    // During destruction with a count of 0 the properties' items are not touched.
    TcxButtonGroupItems* Items = P && (ACount > 0 || !IsBeingDestroyed()) ? P->GetItems() : nullptr;
    if (Items && Items->IsItemChanging && ACount > 0) {
      // The new button goes to the end even if the item was inserted earlier. Captions and enabled
      // states are matched by index, so they do not depend on which control sits there.
      if (Items->ChangeKind == bgcAdded)
        Make();
      else if (Items->ChangeKind == bgcDeleted && Items->ChangedIndex >= 0 && Items->ChangedIndex < ButtonCount())
        Free(size_t(Items->ChangedIndex));
    }
    while (ButtonCount() > ACount) Free(FButtons.size() - 1);
    while (ButtonCount() < ACount) Make();
  } catch (...) {
    FCreatingButtons = false;
    EnableAlign();
    throw;
  }
  FCreatingButtons = false;
  EnableAlign();
}

namespace {
bool SameFont(const TFont& A, const TFont& B) {
  return A.GetName() == B.GetName() && A.GetHeight() == B.GetHeight() && A.GetStyle() == B.GetStyle() &&
         A.GetCharset() == B.GetCharset() && A.GetPitch() == B.GetPitch() && A.GetColor() == B.GetColor() &&
         A.PixelsPerInch == B.PixelsPerInch;
}
}  // namespace

void TcxCustomButtonGroup::UpdateButtonsStyle() {
  TcxContainerStyle* S = ActiveStyle();
  TFont F;
  F.Assign(GetStyle()->GetVisibleFont());
  F.SetColor(S->GetTextColor());
  for (TWinControl* B : FButtons) {
    B->SetColor(S->GetColor());
    // Every state refresh (a mouse move) comes here: a button whose own
    // font is already this one is left alone instead of being repainted.
    if (!B->GetParentFont() && SameFont(*B->GetFont(), F)) continue;
    B->GetFont()->Assign(&F);
  }
}

void TcxCustomButtonGroup::UpdateButtons() {
  // A kind's properties arrive after the base's construction.
  auto* P = dynamic_cast<TcxCustomButtonGroupProperties*>(ActiveProperties());
  if (!P) return;
  TcxButtonGroupItems* Items = P->GetItems();
  // The count is settled first, because the enabled states below are handed out by index. A button
  // is enabled only if both the group and its item are.
  SyncButtonCount(Items->Count());
  for (int I = 0; I < ButtonCount() && I < Items->Count(); ++I)
    FButtons[size_t(I)]->SetEnabled(GetEnabled() && Items->Item(I)->GetEnabled());
  RefreshStateAtCursor(false);
  for (TWinControl* B : FButtons) B->SetCursor(GetCursor());
}

void TcxCustomButtonGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      // A disabled group's buttons are disabled too, and look it.
      TcxCustomGroupBox::Dispatch(Message);
      if (!IsBeingDestroyed()) UpdateButtons();
      return;
    case WM_WINDOWPOSCHANGED:
      TcxCustomGroupBox::Dispatch(Message);
      // See-through, the group and its buttons show what lies behind their
      // new place.
      if (!IsBeingDestroyed() && HandleAllocated() && HasTransparentBackground())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      return;
    default: break;
  }
  TcxCustomGroupBox::Dispatch(Message);
}

void TcxCustomButtonGroup::GetTabOrderList(TWinControlList& List) const {
  // Outside the standard child layout the base is not asked, so nothing is added to the list here.
  if (UsesStandardChildLayout()) {
    TcxCustomGroupBox::GetTabOrderList(List);
    return;
  }
  // A visible in-place group takes its host's place in the tab order.
  if (IsInplace() && GetVisible() && GetParent()) std::erase(List, GetParent());
}

// Activates the editor and passes the click on to the button under the pointer, so that one click
// both opens the editor and acts on the button.
void TcxCustomButtonGroup::ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) {
  TcxObjectLinkGuard Alive(this);
  Activate(AEditData);
  // Activating can run code that destroys the group or its window, so both are checked before
  // anything else is used.
  if (!Alive.Alive() || !HandleAllocated()) return;
  TPoint P{X, Y};
  // X and Y are in the parent's coordinates and are converted by way of the screen.
  if (GetParent()) P = ScreenToClient(GetParent()->ClientToScreen(P));
  const int I = GetButtonIndexAt(this, P);
  if (I < 0 || I >= ButtonCount()) return;
  TWinControl* B = FButtons[size_t(I)];
  // The button gets its own middle rather than the real point, so the click surely falls inside
  // it: a button of 80 by 20 receives (40, 10).
  const LPARAM Middle = MAKELPARAM(WORD(B->GetWidth() / 2), WORD(B->GetHeight() / 2));
  SendMessageA(B->Handle(), AShift.Contains(ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP, ShiftStateToMouseKeys(AShift),
               Middle);
}

void TcxCustomButtonGroup::CursorModified() {
  TcxCustomGroupBox::CursorModified();
  UpdateButtons();
}

// Arrow keys move the focus over the grid without wrapping round. With no button focused it
// returns without calling the base.
void TcxCustomButtonGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const int B = FocusedButtonIndex();
  if (B < 0 || !dynamic_cast<TcxCustomButtonGroupProperties*>(ActiveProperties())) return;
  const int Count = ButtonCount();
  const int Rows = std::max(1, GroupProperties()->GetRowCount());
  const int Col = B / Rows, Row = B % Rows;
  // The last column can be short. With 5 items in 2 rows, button 4 is in column 2, row 0 and
  // InColumn is min(2, 5-4) = 1, so Down has nowhere to go.
  const int InColumn = std::min(Rows, Count - (B - Row));
  int To = -1;
  switch (Key) {
    case VK_LEFT: To = Col > 0 ? B - Rows : -1; break;
    case VK_UP: To = Row > 0 ? B - 1 : -1; break;
    case VK_RIGHT: To = B + Rows < Count ? B + Rows : -1; break;
    case VK_DOWN: To = Row < InColumn - 1 ? B + 1 : -1; break;
    default: break;
  }
  if (To >= 0) {
    FButtons[size_t(To)]->SetFocus();
    // A zero key tells the base call below, and the caller, that the key has been used.
    Key = 0;
  }
  TcxCustomGroupBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomButtonGroup::ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                           Integer Y) {
  auto* C = static_cast<TControl*>(Sender);
  // Marks the press as coming from a child button for as long as MouseDown runs, and is cleared
  // even if a handler throws.
  FInnerControlMouseDown = true;
  try {
    // Handlers expect the group's coordinates, so the button's position is added: X 5 in a button
    // at left 68 becomes 73. The other mouse and drag handlers do the same.
    MouseDown(Button, Shift, X + C->GetLeft(), Y + C->GetTop());
  } catch (...) {
    FInnerControlMouseDown = false;
    throw;
  }
  FInnerControlMouseDown = false;
}

void TcxCustomButtonGroup::ButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  auto* C = static_cast<TControl*>(Sender);
  MouseMove(Shift, X + C->GetLeft(), Y + C->GetTop());
}

void TcxCustomButtonGroup::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y) {
  auto* C = static_cast<TControl*>(Sender);
  MouseUp(Button, Shift, X + C->GetLeft(), Y + C->GetTop());
}

void TcxCustomButtonGroup::ButtonDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                          bool& Accept) {
  auto* C = static_cast<TControl*>(Sender);
  // The group answers for its buttons: without a handler of its own it
  // refuses the drop, as it would over itself.
  Accept = OnDragOver.Assigned();
  DragOver(Source, X + C->GetLeft(), Y + C->GetTop(), State, Accept);
}

void TcxCustomButtonGroup::ButtonDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y) {
  auto* C = static_cast<TControl*>(Sender);
  DragDrop(Source, X + C->GetLeft(), Y + C->GetTop());
}

// Key goes on by reference, so a group handler that sets it to zero also stops the button from
// acting on it.
void TcxCustomButtonGroup::ButtonKeyDown(TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
void TcxCustomButtonGroup::ButtonKeyPress(TObject*, char& Key) { KeyPress(Key); }
void TcxCustomButtonGroup::ButtonKeyUp(TObject*, Word& Key, TShiftState Shift) { KeyUp(Key, Shift); }
