/*
 * Draws two kinds of push button, a focusable window control and a lighter graphic control without
 * a window, and turns mouse and key input into clicks. Both Paint methods work out the state, draw
 * the frame, select the font and leave glyph and caption to the shared DrawButtonFace. Input
 * handlers change the pressed or down state and call Invalidate, so the look follows at the next
 * Paint. In both, a click comes from the button's own release handling, after the pressed state
 * has been settled. Speed buttons with the same nonzero group index under one parent also keep
 * each other's down state exclusive.
 */
#include "platform/forms/Buttons.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/forms/ControlProps_p.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Resources.h"
#include "platform/win/SysBitmaps.h"

// Lays glyph and caption out along one axis, centres each across the other, then draws them. The
// caller must already have selected the font into the canvas's DC, because the caption is measured
// and drawn there with plain GDI calls.
void DrawButtonFace(TCanvas* Canvas, const TRect& Client, TBitmap* Glyph, TNumGlyphs NumGlyphs,
                    TButtonState State, const AnsiString& Caption, TButtonLayout Layout, Integer Margin,
                    Integer Spacing, TPoint Offset) {
  HDC Dc = Canvas->GetHandle();
  TSize GlyphSize{0, 0};
  NumGlyphs = std::clamp<TNumGlyphs>(NumGlyphs, 1, 4);
  // The bitmap must be at least one pixel wide per image, or the division below would give cells
  // of width zero.
  const bool HasGlyph = Glyph && !Glyph->Empty() && Glyph->GetWidth() >= NumGlyphs;
  if (HasGlyph) GlyphSize = {Glyph->GetWidth() / NumGlyphs, Glyph->GetHeight()};
  AnsiString Text = Caption;
  TRect TextSize{0, 0, 0, 0};
  // An empty caption keeps a zero size. Without DT_NOPREFIX the "&" of "&Help" underlines the next
  // letter and takes no width, so measuring and drawing must agree on this flag.
  if (!Text.empty()) DrawTextA(Dc, Text.data(), int(Text.size()), &TextSize, DT_CALCRECT | DT_SINGLELINE);
  const TSize TS{TextSize.Width(), TextSize.Height()};
  const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  const Integer Avail = Horizontal ? Client.Width() : Client.Height();
  const Integer GlyphLen = Horizontal ? GlyphSize.cx : GlyphSize.cy;
  const Integer TextLen = Horizontal ? TS.cx : TS.cy;
  // The gap counts just between two parts. With one part missing it becomes zero, which also rules
  // out the negative-spacing cases below.
  if (!HasGlyph || Text.empty()) Spacing = 0;
  Integer TotalLen = GlyphLen + TextLen + std::max<Integer>(Spacing, 0);
  // A negative Margin asks for centring. With 71 pixels available, a 16 pixel glyph, a 25 pixel
  // text and spacing 4, TotalLen is 45 and Margin becomes (71 - 45 + 1) / 2 = 13.
  if (Margin < 0) {
    // With both negative, the free space is split into three equal gaps: (71 - 41) / 3 = 10
    // before, between and after.
    if (Spacing < 0) {
      TotalLen = GlyphLen + TextLen;
      Spacing = (Avail - TotalLen) / 3;
      Margin = Spacing;
    } else {
      Margin = (Avail - TotalLen + 1) / 2;
    }
  } else if (Spacing < 0) {
    // With a fixed Margin, the text is centred in what the glyph leaves free. Margin 5 in the same
    // example gives (71 - 5 - 16 - 25) / 2 = 12 between glyph and text.
    Spacing = (Avail - Margin - GlyphLen - TextLen) / 2;
  }
  // The glyph's and the text's top-left corners.
  TPoint G, T;
  // Each layout uses just the cross-axis half of these two points. A 16 pixel high glyph in a
  // client area 21 high and starting at 2 gets Y = 2 + 5 / 2 = 4.
  const TPoint Mid{Client.Left + (Client.Width() - GlyphSize.cx) / 2, Client.Top + (Client.Height() - GlyphSize.cy) / 2};
  const TPoint TMid{Client.Left + (Client.Width() - TS.cx) / 2, Client.Top + (Client.Height() - TS.cy) / 2};
  switch (Layout) {
    case blGlyphLeft:
      G = {Client.Left + Margin, Mid.Y};
      T = {G.X + GlyphSize.cx + Spacing, TMid.Y};
      break;
    // Right and bottom layouts measure Margin from the far edge and place the text back from the
    // glyph, so the glyph stays next to its own side.
    case blGlyphRight:
      G = {Client.Right - Margin - GlyphSize.cx, Mid.Y};
      T = {G.X - Spacing - TS.cx, TMid.Y};
      break;
    case blGlyphTop:
      G = {Mid.X, Client.Top + Margin};
      T = {TMid.X, G.Y + GlyphSize.cy + Spacing};
      break;
    case blGlyphBottom:
      G = {Mid.X, Client.Bottom - Margin - GlyphSize.cy};
      T = {TMid.X, G.Y - Spacing - TS.cy};
      break;
  }
  // Both parts move together, which gives the pressed look without changing the layout.
  G.X += Offset.X;
  G.Y += Offset.Y;
  T.X += Offset.X;
  T.Y += Offset.Y;
  if (HasGlyph) {
    // The image for the state, or the first when the bitmap has fewer.
    Integer Index = 0;
    // The images lie side by side in the order up, disabled, down, exclusive. In a 64x16 bitmap
    // with four images, bsExclusive takes index 3 and copies from X = 48; with two images it falls
    // back to index 0.
    if (State == bsDisabled && NumGlyphs > 1) Index = 1;
    else if (State == bsDown && NumGlyphs > 2) Index = 2;
    else if (State == bsExclusive && NumGlyphs > 3) Index = 3;
    // The image is cut into a bitmap of its own so that it can be drawn transparently. It takes
    // the transparent colour of the whole glyph, so the images of one bitmap share the same
    // colour.
    TBitmap Cell;
    Cell.SetSize(GlyphSize.cx, GlyphSize.cy);
    Cell.Canvas()->CopyRect({0, 0, GlyphSize.cx, GlyphSize.cy}, Glyph->Canvas(),
                            Bounds(Index * GlyphSize.cx, 0, GlyphSize.cx, GlyphSize.cy));
    Cell.SetTransparentColor(Glyph->GetTransparentColor());
    Cell.SetTransparent(true);
    Canvas->Draw(G.X, G.Y, &Cell);
  }
  if (!Text.empty()) {
    SetBkMode(Dc, TRANSPARENT);
    TRect R = Bounds(T.X, T.Y, TS.cx, TS.cy);
    if (State == bsDisabled) {
      // The classic engraved look: a light copy under a shadow copy.
      SetTextColor(Dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      TRect R1 = R;
      OffsetRect(&R1, 1, 1);
      DrawTextA(Dc, Text.data(), int(Text.size()), &R1, DT_SINGLELINE);
      SetTextColor(Dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
      SetTextColor(Dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextA(Dc, Text.data(), int(Text.size()), &R, DT_SINGLELINE);
  }
}

// ===========================================================================
// TBitBtn

namespace {
// The row is found by the kind's ordinal. A result of mrNone, as for Help and Close, makes Click
// leave the form's modal result alone.
struct TKindInfo {
  const char* Caption;
  TModalResult Result;
};
// Captions of the standard kinds, in TBitBtnKind order.
const TKindInfo KindInfo[] = {{"", mrNone},         {"OK", mrOk},         {"Cancel", mrCancel},
                              {"&Help", mrNone},    {"&Yes", mrYes},      {"&No", mrNo},
                              {"&Close", mrNone},   {"Abort", mrAbort},   {"&Retry", mrRetry},
                              {"&Ignore", mrIgnore}, {"&All", mrAll}};

// The stock glyph of a kind (the program's resources, drawn for it), made
// once; nil when the resource cannot be read, and the button shows its
// caption alone.
TBitmap* KindGlyph(TBitBtnKind Kind) {
  static const char* const Names[] = {nullptr,   "BBOK",    "BBCANCEL", "BBHELP",   "BBYES", "BBNO",
                                      "BBCLOSE", "BBABORT", "BBRETRY",  "BBIGNORE", "BBALL"};
  static std::unique_ptr<TBitmap> Glyphs[std::size(Names)];
  static AnsiString LoadedFrom;
  // bkCustom has no stock glyph, and the upper bound keeps the index inside Names and Glyphs,
  // which have the same length.
  if (Kind <= bkCustom || std::size_t(Kind) >= std::size(Names)) return nullptr;
  if (LoadedFrom != ResourceDir()) {   // a test may point at another folder
    // The whole cache goes at once, so a pointer returned earlier does not outlive a change of
    // folder. Paint asks again each time instead of keeping one.
    for (auto& G : Glyphs) G.reset();
    LoadedFrom = ResourceDir();
  }
  auto& G = Glyphs[Kind];
  if (!G) {
    HBITMAP H = LoadBitmapA(ProgramInstance(), Names[Kind]);
    // The slot stays empty after a failed load, so the next call tries again.
    if (!H) return nullptr;
    G = std::make_unique<TBitmap>();
    G->SetHandle(H);
  }
  // The cache keeps ownership; callers must not free the bitmap.
  return G.get();
}
}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TCustomControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // MouseUp makes the click (pressed and released over the button); the
  // control's own click on release would make it twice.
  FControlStyle = {csSetCaption, csDoubleClicks};
  FTabStop = true;
  FColor = clBtnFace;
  // The button keeps the face colour set above instead of following its parent's.
  FParentColor = false;
  // Changes made to the bitmap object itself, not through SetGlyph, reach the button by this
  // event.
  FGlyph->OnChange = TNotifyEvent(this, &TBitBtn::GlyphChanged);
  SetBounds(FLeft, FTop, 75, 25);
}

TBitBtn::~TBitBtn() = default;

// The Default values have to agree with what a new button starts with; TabStop, for instance, is
// published as true because the constructor sets FTabStop.
void TBitBtn::Published(TPublished<TBitBtn>& P) {
  SX_PUBLISH_WINCONTROL_BASICS(TBitBtn);
  P.Property("Cancel", &TBitBtn::GetCancel, &TBitBtn::SetCancel).Default(false);
  P.Property("Caption", &TBitBtn::GetCaption, &TBitBtn::SetCaption);
  P.Property("Default", &TBitBtn::GetDefault, &TBitBtn::SetDefault).Default(false);
  P.Property("Glyph", &TBitBtn::GetGlyph, &TBitBtn::SetGlyph);
  P.Property("Kind", &TBitBtn::GetKind, &TBitBtn::SetKind).Default(bkCustom);
  P.Property("Layout", &TBitBtn::GetLayout, &TBitBtn::SetLayout).Default(blGlyphLeft);
  P.Property("Margin", &TBitBtn::GetMargin, &TBitBtn::SetMargin).Default(-1);
  P.Property("ModalResult", &TBitBtn::GetModalResult, &TBitBtn::SetModalResult).Default(0);
  P.Property("NumGlyphs", &TBitBtn::GetNumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
  P.Property("Spacing", &TBitBtn::GetSpacing, &TBitBtn::SetSpacing).Default(4);
  P.Property("TabStop", &TBitBtn::GetTabStop, &TBitBtn::SetTabStop).Default(true);
}

// Picking a standard kind fills in caption and result from its table row: bkYes gives "&Yes" and
// mrYes and makes the button the default one, while bkNo gives mrNo and makes it answer Escape.
void TBitBtn::SetKind(TBitBtnKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  if (Value == bkCustom) return;
  // Reading a form applies the stored Caption and ModalResult afterwards.
  SetCaption(KindInfo[Value].Caption);
  FModalResult = KindInfo[Value].Result;
  if (Value == bkOK || Value == bkYes) FDefault = true;
  if (Value == bkCancel || Value == bkNo) FCancel = true;
  Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  // Guesses the image count from square cells: 32x16 means 2 images. 80x16 would mean 5, which is
  // out of range, so the count stays as it was, as it does for a width that is no multiple of the
  // height. The height test also prevents a division by zero.
  if (Value && Value->GetHeight() > 0 && Value->GetWidth() % Value->GetHeight() == 0) {
    const Integer N = Value->GetWidth() / Value->GetHeight();
    if (N >= 1 && N <= 4) FNumGlyphs = N;
  }
  Invalidate();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::clamp<TNumGlyphs>(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}
void TBitBtn::SetMargin(Integer Value) {
  // -1 is the one negative value accepted and means centred; lower values are ignored.
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}
// Any negative value makes DrawButtonFace work out the gap itself, so no lower limit is applied
// here.
void TBitBtn::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}
void TBitBtn::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  Invalidate();
}

void TBitBtn::Click() {
  TCustomForm* Form = GetParentForm(this);
  // A Close button closes its form (after its handler); the others give
  // the form their modal result.
  if (Form && FKind == bkClose) {
    inherited::Click();
    Form->Close();
    return;
  }
  // The result is set before the handler runs, so OnClick can still replace it, for example with
  // mrNone to keep a dialog open.
  if (Form && FModalResult != mrNone) Form->SetModalResult(FModalResult);
  inherited::Click();
}

void TBitBtn::Paint() {
  TCanvas* C = Canvas();
  HDC Dc = C->GetHandle();
  TRect R{0, 0, FWidth, FHeight};
  const bool Focus = Focused();
  if (FDefault || Focus) {
    // The default button's extra black ring.
    FrameRect(Dc, &R, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&R, -1, -1);
  }
  const bool Down = FPressed;
  TRect Face = R;
  if (Down) {
    FrameRect(Dc, &Face, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&Face, -1, -1);
    FillRect(Dc, &Face, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    DrawFrameControl(Dc, &Face, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  C->Font()->Assign(GetFont());
  // DrawButtonFace uses the DC directly, so the font has to be selected before the call.
  SelectObject(Dc, C->Font()->GetHandle());
  TRect Client = R;
  // Leaves room for the frame. A plain 75x25 button gets a 71x21 area, and one with the ring
  // 69x19.
  InflateRect(&Client, -2, -2);
  TBitmap* Glyph = FGlyph.get();
  TNumGlyphs Count = FNumGlyphs;
  // A glyph of the button's own wins over the stock one. The stock bitmap holds a single image, so
  // FNumGlyphs does not apply to it.
  if (Glyph->Empty() && FKind != bkCustom) {
    if (TBitmap* Stock = KindGlyph(FKind)) {
      Glyph = Stock;
      Count = 1;
    }
  }
  // Disabled outranks pressed when the state is chosen, while the offset follows FPressed alone.
  DrawButtonFace(C, Client, Glyph, Count, !GetEnabled() ? bsDisabled : Down ? bsDown : bsUp, GetCaption(),
                 FLayout, FMargin, FSpacing, Down ? TPoint{1, 1} : TPoint{0, 0});
  if (Focus) {
    TRect F = R;
    InflateRect(&F, -3, -3);
    DrawFocusRect(Dc, &F);
  }
}

void TBitBtn::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && GetEnabled()) {
    if (CanFocus()) SetFocus();
    // FTracking marks a press begun by the mouse and lasts until release; FPressed tells whether
    // the button looks down now. The capture keeps moves and the release coming when the mouse
    // leaves the button.
    FTracking = true;
    FPressed = true;
    SetMouseCapture(true);
    Invalidate();
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TBitBtn::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FTracking) {
    const bool Over = TRect{0, 0, FWidth, FHeight}.Contains({X, Y});
    // Dragging off lifts the button and dragging back presses it again; it repaints just when the
    // edge is crossed.
    if (Over != FPressed) {
      FPressed = Over;
      Invalidate();
    }
  }
  inherited::MouseMove(Shift, X, Y);
}

void TBitBtn::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FTracking) {
    // Tracking, capture and pressed state are cleared before Click, so a handler that opens a
    // dialog does not run with the mouse still captured or the button drawn down.
    FTracking = false;
    SetMouseCapture(false);
    const bool Hit = FPressed && TRect{0, 0, FWidth, FHeight}.Contains({X, Y});
    FPressed = false;
    Invalidate();
    if (Hit) Click();
  }
  inherited::MouseUp(Button, Shift, X, Y);
}

void TBitBtn::KeyDown(Word& Key, TShiftState Shift) {
  // A held space bar repeats KeyDown; the FPressed test lets just the first one through.
  if (Key == VK_SPACE && !FPressed) {
    FPressed = true;
    Invalidate();
  }
  inherited::KeyDown(Key, Shift);
}

void TBitBtn::KeyUp(Word& Key, TShiftState Shift) {
  // While the mouse holds the button, releasing the space bar neither lifts it nor clicks; MouseUp
  // decides then.
  if (Key == VK_SPACE && FPressed && !FTracking) {
    FPressed = false;
    Invalidate();
    Click();
  }
  inherited::KeyUp(Key, Shift);
}

void TBitBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY:
      // Enter reaches the default button and Escape the cancel button from wherever the focus is,
      // but just without shift keys and when this button could take the focus. Result 1 reports
      // the key as used, and the message goes no further.
      if (((Message.WParam == VK_RETURN && FDefault) || (Message.WParam == VK_ESCAPE && FCancel)) &&
          (KeyDataToShiftState(Message.LParam) == TShiftState{}) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE: Message.Result = FDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED: Invalidate(); break;
    // Paint covers the whole client area, so erasing first would just cause flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// ===========================================================================
// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // csCaptureMouse keeps mouse messages coming during a drag, which MouseMove and MouseUp rely on.
  // csOpaque is absent, as SetTransparent leaves it for a transparent button.
  FControlStyle = {csCaptureMouse, csDoubleClicks};
  FGlyph->OnChange = TNotifyEvent(this, &TSpeedButton::GlyphChanged);
  SetBounds(FLeft, FTop, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::Published(TPublished<TSpeedButton>& P) {
  P.Property("Align", &TSpeedButton::GetAlign, &TSpeedButton::SetAlign).Default(alNone);
  P.Property("AllowAllUp", &TSpeedButton::GetAllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
  P.Property("Anchors", &TSpeedButton::GetAnchors, &TSpeedButton::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TSpeedButton);
  P.Property("Caption", &TSpeedButton::GetCaption, &TSpeedButton::SetCaption);
  P.Property("Constraints", &TSpeedButton::GetConstraints, &TSpeedButton::SetConstraints);
  P.Property("Down", &TSpeedButton::GetDown, &TSpeedButton::SetDown).Default(false);
  P.Property("Enabled", &TSpeedButton::GetEnabled, &TSpeedButton::SetEnabled).Default(true);
  P.Property("Flat", &TSpeedButton::GetFlat, &TSpeedButton::SetFlat).Default(false);
  P.Property("Font", &TSpeedButton::GetFont, &TSpeedButton::SetFont).Stored(&TSpeedButton::IsFontStored);
  P.Property("Glyph", &TSpeedButton::GetGlyph, &TSpeedButton::SetGlyph);
  P.Property("GroupIndex", &TSpeedButton::GetGroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  P.Property("Layout", &TSpeedButton::GetLayout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
  P.Property("Margin", &TSpeedButton::GetMargin, &TSpeedButton::SetMargin).Default(-1);
  P.Property("NumGlyphs", &TSpeedButton::GetNumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
  SX_PUBLISH_PARENT_BIDI(TSpeedButton);
  P.Property("ParentFont", &TSpeedButton::GetParentFont, &TSpeedButton::SetParentFont).Default(true);
  P.Property("ParentShowHint", &TSpeedButton::GetParentShowHint, &TSpeedButton::SetParentShowHint).Default(true);
  P.Property("ShowHint", &TSpeedButton::GetShowHint, &TSpeedButton::SetShowHint).Stored(&TSpeedButton::IsShowHintStored);
  P.Property("Spacing", &TSpeedButton::GetSpacing, &TSpeedButton::SetSpacing).Default(4);
  P.Property("Transparent", &TSpeedButton::GetTransparent, &TSpeedButton::SetTransparent).Default(true);
  P.Property("Visible", &TSpeedButton::GetVisible, &TSpeedButton::SetVisible).Default(true);
  P.Property("OnClick", &TSpeedButton::OnClick, &TSpeedButton::OnClick);
  P.Property("OnDblClick", &TSpeedButton::OnDblClick, &TSpeedButton::OnDblClick);
  SX_PUBLISH_MOUSE_EVENTS(TSpeedButton);
}

// A button that is down when it joins a group lifts the member that was down there, and its
// AllowAllUp spreads to the others.
void TSpeedButton::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  // Without a group a button cannot stay down, so a request for true turns into false.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // The last button down of a group stays down unless all may be up.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  // FDown must already be set here, since UpdateExclusive lifts the others just when this button
  // is down.
  if (Value) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !FParent) return;
  // The others of the group: up when this one went down; each takes the
  // group's AllowAllUp.
  for (Integer i = 0; i < FParent->ControlCount(); ++i) {
    auto* S = dynamic_cast<TSpeedButton*>(FParent->Controls(i));
    if (!S || S == this || S->FGroupIndex != FGroupIndex) continue;
    if (FDown && S->FDown) {
      // The fields are written directly because SetDown would refuse to lift a down button while
      // AllowAllUp is false. When B of a group goes down while A is down, B's SetDown ends here
      // and A goes up. It also keeps the siblings from calling back into this loop.
      S->FDown = false;
      S->FState = bsUp;
      S->Invalidate();
    }
    S->FAllowAllUp = FAllowAllUp;
  }
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}
void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  if (Value && Value->GetHeight() > 0 && Value->GetWidth() % Value->GetHeight() == 0) {
    const Integer N = Value->GetWidth() / Value->GetHeight();
    if (N >= 1 && N <= 4) FNumGlyphs = N;
  }
  Invalidate();
}
void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::clamp<TNumGlyphs>(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}
void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}
void TSpeedButton::SetMargin(Integer Value) {
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}
void TSpeedButton::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}
void TSpeedButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // csOpaque must remain the opposite of FTransparent, as Paint fills the background of a flat
  // button just when it is not transparent.
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}

void TSpeedButton::Click() { inherited::Click(); }

void TSpeedButton::Paint() {
  TCanvas* C = Canvas();
  HDC Dc = C->GetHandle();
  // The enabled state is taken over into FState at paint time. Disabling also ends a drag, so a
  // later release does not click; once enabled again, the look is rebuilt from FDown.
  if (!GetEnabled()) {
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  TRect R{0, 0, FWidth, FHeight};
  const bool Pushed = FState == bsDown || FState == bsExclusive;
  if (!FFlat) {
    if (Pushed) {
      FrameRect(Dc, &R, GetSysColorBrush(COLOR_BTNSHADOW));
      TRect In = R;
      InflateRect(&In, -1, -1);
      DrawEdge(Dc, &In, BDR_SUNKENINNER, BF_TOPLEFT);
      FillRect(Dc, &In, GetSysColorBrush(FState == bsExclusive ? COLOR_3DLIGHT : COLOR_BTNFACE));
    } else {
      DrawFrameControl(Dc, &R, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
  } else {
    if (!FTransparent) FillRect(Dc, &R, GetSysColorBrush(COLOR_BTNFACE));
    // A flat button shows an edge just while pushed, or raised while the mouse is over it and it
    // is enabled.
    if (Pushed || (FMouseInControl && FState != bsDisabled)) {
      TRect E = R;
      DrawEdge(Dc, &E, Pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
  }
  C->Font()->Assign(GetFont());
  SelectObject(Dc, C->Font()->GetHandle());
  TRect Client = R;
  InflateRect(&Client, -1, -1);
  DrawButtonFace(C, Client, FGlyph.get(), FNumGlyphs, FState, GetCaption(), FLayout, FMargin, FSpacing,
                 Pushed ? TPoint{1, 1} : TPoint{0, 0});
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && GetEnabled()) {
    // A group button that is already down keeps its bsExclusive look, but the drag starts all the
    // same so that the release can toggle it.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  const bool Over = TRect{0, 0, FWidth, FHeight}.Contains({X, Y});
  // An up button shows bsDown inside and bsUp outside; a down one stays bsExclusive in both
  // places.
  TButtonState New = FDown ? bsExclusive : bsUp;
  if (Over && !FDown) New = bsDown;
  if (New != FState) {
    FState = New;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  FDragging = false;
  const bool Over = TRect{0, 0, FWidth, FHeight}.Contains({X, Y});
  if (FGroupIndex == 0) {
    FState = bsUp;
    Invalidate();
    // A click in this control's own mouse handling: csClickEvents is off,
    // so the click comes from here and only when released over it.
    if (Over) Click();
    return;
  }
  if (Over) {
    // With AllowAllUp false, SetDown refuses to lift the button that is down, so it stays down and
    // Click still runs. The state is settled before Click, so the handler reads the new Down.
    SetDown(!FDown);
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
    Click();
  } else {
    // Released outside, the button returns to its look from before the press, without toggling or
    // clicking.
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  }
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      FMouseInControl = true;
      // Just the flat look depends on the mouse being over the button, so others skip the repaint.
      if (FFlat) Invalidate();
      break;
    case CM_MOUSELEAVE:
      FMouseInControl = false;
      if (FFlat) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED: Invalidate(); break;
    case CM_BUTTONPRESSED:
      // Another of the group went down.
      break;
    default: break;
  }
  inherited::Dispatch(Message);
}
