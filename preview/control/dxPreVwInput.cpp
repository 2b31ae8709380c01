// The preview control's interaction: selection and its veto, the hit test,
// keys, mouse buttons and margin dragging, the wheel, the middle-button
// anchor scroll, the margin and page-number hints, and the cursors.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/forms/Application.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Forms.h"
#include "platform/forms/HintWindow.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Cursors.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Resources.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "preview/control/dxPreVw.h"
#include "preview/control/dxPreVwMargins.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

// ---------------------------------------------------------------------------
// Cursors

namespace {
// Turns window messages into selection, zoom, scrolling, margin drags and hints. WndProc receives
// them; the page-selecting keys, clicks and hot tracking go through SetSelPageIndex, the one place
// here that asks for the veto and writes FSelPageIndex. A margin drag lives in FDraggingMargin
// together with the mouse capture: MouseDown starts it, MouseMove moves the line, MouseUp stores
// the value, and CancelDragMargin clears the state however the drag ends. The middle button
// instead runs AnchorScroll, a nested message loop that lasts as long as the capture does. Margin
// hints are driven by a show timer and a hide timer, and RegisterCursors must have run before the
// cursor getters give anything but the default.
const char* const CursorNames[15] = {
    "IDC_DXPSPREVIEW_MARGINSMOVEHORZ",       "IDC_DXPSPREVIEW_MARGINSMOVEVERT",
    "IDC_DXPSPREVIEW_ZOOMIN",                "IDC_DXPSPREVIEW_ZOOMOUT",
    "IDC_DXPSPREVIEW_SCROLLFULL",            "IDC_DXPSPREVIEW_SCROLLHORZ",
    "IDC_DXPSPREVIEW_SCROLLVERT",            "IDC_DXPSPREVIEW_WHEELSCROLLUP",
    "IDC_DXPSPREVIEW_WHEELSCROLLRIGHT",      "IDC_DXPSPREVIEW_WHEELSCROLLDOWN",
    "IDC_DXPSPREVIEW_WHEELSCROLLLEFT",       "IDC_DXPSPREVIEW_WHEELSCROLLTOPLEFT",
    "IDC_DXPSPREVIEW_WHEELSCROLLBOTTOMLEFT", "IDC_DXPSPREVIEW_WHEELSCROLLTOPRIGHT",
    "IDC_DXPSPREVIEW_WHEELSCROLLBOTTOMRIGHT"};
// Indexes into both CursorNames and GCursors, so the order here must match the order of the names
// exactly. A new cursor needs an entry at the same place in each, and the array sizes and the loop
// bound of 15 must grow with it.
enum {
  cMarginsHorz,
  cMarginsVert,
  cZoomIn,
  cZoomOut,
  cScrollFull,
  cScrollHorz,
  cScrollVert,
  cUp,
  cRight,
  cDown,
  cLeft,
  cTopLeft,
  cBottomLeft,
  cTopRight,
  cBottomRight
};
// The slot number in the screen's cursor table for each entry, or crDefault where the resource
// could not be loaded, so a missing picture falls back to the ordinary arrow.
TCursor GCursors[15] = {};
// The screen whose table holds them: a new screen (a new application
// object) starts with an empty table.
TScreen* GCursorsScreen = nullptr;
}  // namespace

// Safe to call repeatedly: it returns early when the same screen still holds the first cursor. If
// that slot has gone back to the default cursor, or the screen object is a new one, the whole set
// is loaded again.
void TCustomdxPreview::RegisterCursors() {
  if (!Screen) return;
  const bool Held = GCursors[cMarginsHorz] == crDefault ||
                    Screen->Cursors(GCursors[cMarginsHorz]) != Screen->Cursors(crDefault);
  if (GCursorsScreen == Screen && Held) return;
  GCursorsScreen = Screen;
  HCURSOR Default = Screen->Cursors(crDefault);
  for (int I = 0; I < 15; ++I) {
    HCURSOR C = LoadCursorA(ProgramInstance(), CursorNames[I]);
    if (!C) {
      GCursors[I] = crDefault;
      continue;
    }
    // A slot counts as free when it answers with the default cursor. The search restarts at 100
    // for each cursor, yet slots filled on earlier turns no longer answer the default, so with an
    // empty table the first cursor gets 100, the next 101, and so on.
    Integer Slot = 100;
    while (Slot < 32768 && Screen->Cursors(Slot) != Default) ++Slot;
    if (Slot >= 32768) {
      DestroyCursor(C);
      throw EOutOfResources(dxPSLoadStr(64161));
    }
    Screen->SetCursors(Slot, C);
    GCursors[I] = TCursor(Slot);
  }
}

TCursor TCustomdxPreview::CursorMarginsMoveHorz() { return GCursors[cMarginsHorz]; }
TCursor TCustomdxPreview::CursorMarginsMoveVert() { return GCursors[cMarginsVert]; }
TCursor TCustomdxPreview::CursorZoomIn() { return GCursors[cZoomIn]; }
TCursor TCustomdxPreview::CursorZoomOut() { return GCursors[cZoomOut]; }

// Maps the direction codes of CalcAnchorDirection to cursors; the enum has another order, so the
// code cannot serve as an index. Code 0, the resting state, shows which axes can scroll.
TCursor TCustomdxPreview::AnchorCursor(Integer ADirection, bool H, bool V) {
  switch (ADirection) {
    case 1: return GCursors[cLeft];
    case 2: return GCursors[cUp];
    case 3: return GCursors[cRight];
    case 4: return GCursors[cDown];
    case 5: return GCursors[cTopLeft];
    case 6: return GCursors[cTopRight];
    case 7: return GCursors[cBottomRight];
    case 8: return GCursors[cBottomLeft];
    default: return H && V ? GCursors[cScrollFull] : H ? GCursors[cScrollHorz] : GCursors[cScrollVert];
  }
}

// ---------------------------------------------------------------------------
// Selection

bool TCustomdxPreview::DoSelectingPage(Integer APageIndex) {
  // The page may be selected unless a handler clears the flag, so a control without a handler
  // accepts every page.
  bool Can = true;
  if (OnSelectingPage) OnSelectingPage(this, APageIndex, Can);
  return Can;
}

TRect TCustomdxPreview::SelectedFrameRing(Integer Index) const { return Pages(Index)->SiteBounds(); }

// Clamps the index, asks for the veto, then moves the selection. With no pages the upper bound is
// -1, so any value ends as no selection. Choosing the current page again fires no events, and a
// vetoed call leaves FSelPageIndex as it was, which is how the Select methods notice a refusal.
void TCustomdxPreview::SetSelPageIndex(Integer Value) {
  if (Value < -1) Value = -1;
  if (Value > PageCount() - 1) Value = PageCount() - 1;
  if (Value == FSelPageIndex) return;
  if (Value != -1 && !DoSelectingPage(Value)) return;
  // This handler receives the old index, and OnSelectedPageChanged below receives the new one.
  if (OnSelectedPageChanging) OnSelectedPageChanging(this, FSelPageIndex);
  // The old page is invalidated while FSelPageIndex still names it. The range test matters because
  // Pages does no bounds check and the stored index may lie beyond the present page count.
  if (HandleAllocated() && FSelPageIndex >= 0 && FSelPageIndex < PageCount()) {
    // The whole site: the frame ring and the margin lines lie inside it.
    const TRect R = SelectedFrameRing(FSelPageIndex);
    InvalidateRect(Handle(), &R, FALSE);
  }
  // The index is written before MakeVisible and the changed event, so code reached from either
  // already sees the new selection.
  FSelPageIndex = Value;
  if (Value != -1) {
    if (HandleAllocated()) {
      const TRect R = SelectedFrameRing(Value);
      InvalidateRect(Handle(), &R, FALSE);
    }
    MakeVisible(Value);
  }
  if (OnSelectedPageChanged) OnSelectedPageChanged(this, FSelPageIndex);
}

// Tries pages from the front until one is accepted. If page 0 is vetoed and page 1 is not, page 1
// is selected. Reaching the page already selected also ends the loop, as it needs no new consent.
void TCustomdxPreview::SelectFirstPage() {
  for (Integer I = 0; I < PageCount(); ++I) {
    SetSelPageIndex(I);
    if (FSelPageIndex == I) return;
  }
}

// Walks back from the end past vetoed pages. The loop runs down to -1, for which no veto is asked,
// so it ends with no selection when no page accepts.
void TCustomdxPreview::SelectLastPage() {
  for (Integer I = PageCount() - 1; I >= -1; --I) {
    SetSelPageIndex(I);
    if (FSelPageIndex == I) return;
  }
}

// With nothing selected the search starts at page 0, since FSelPageIndex is -1. When every later
// page is vetoed, the selection stays where it is.
void TCustomdxPreview::SelectNextPage() {
  for (Integer I = FSelPageIndex + 1; I < PageCount(); ++I) {
    SetSelPageIndex(I);
    if (FSelPageIndex == I) return;
  }
}

void TCustomdxPreview::SelectPrevPage() {
  if (FSelPageIndex <= 0) return;
  const Integer Old = FSelPageIndex;
  for (Integer I = Old - 1; I >= -1; --I) {
    SetSelPageIndex(I);
    // Compares with the old index instead of I, so any change ends the search, including one to -1
    // or one made by an event handler.
    if (FSelPageIndex != Old) return;
  }
}

// Builds a bit mask from the hit-test codes. Outside the client area it is 0, beside the pages it
// is 1. On a left margin line it is (1 << 1) | (1 << 2) = 6, so masking with phtMargins leaves 4,
// which is how callers test for a margin.
TdxPreviewHitTests TCustomdxPreview::GetHitInfoAt(TPoint P) const {
  if (!GetClientRect().Contains(P)) return 0;
  if (PageIndexFromPoint(P) == -1) return 1 << phtNoWhere;
  TdxPreviewPageMargin* M = MarginFromPoint(P);
  if (!M) return 1 << phtPage;
  return Byte((1 << phtPage) | (1 << M->GetHitTest()));
}

// ---------------------------------------------------------------------------
// Keys

void TCustomdxPreview::KeyDown(Word& Key, TShiftState Shift) {
  // LineScroll and CanScrollInDirection take 0 for left, 1 for up, 2 for right and 3 for down.
  // With Ctrl, or with a single column, the arrows scroll; otherwise they move the selection
  // through the grid.
  const bool Ctrl = Shift.Contains(ssCtrl), Alt = Shift.Contains(ssAlt);
  const bool Dragging = IsMarginDragging();
  const bool OneColumn = ColumnCount() == 1;
  switch (Key) {
    case VK_RETURN:
      if (FSelPageIndex >= 0 && !Dragging) {
        HideAllHints();
        SetZoomed(!FZoomed);
      }
      break;
    case VK_MENU:
      if (!Dragging) HideAllHints();
      break;
    case VK_ESCAPE:
      // Only acts while this control holds the capture. The drag is dropped without SetValue, so
      // the margin keeps its old value. Key is zeroed so that the inherited handler does not see
      // the Escape again.
      if (HandleAllocated() && GetCapture() == Handle()) {
        ReleaseCapture();
        CancelDragMargin();
        Key = 0;
      }
      break;
    case VK_PRIOR:
      if (!Ctrl)
        SelectPrevPage();
      else if (CanScrollInDirection(1)) {
        LineScroll(1);
        LineScroll(1);
      }
      break;
    case VK_NEXT:
      if (Ctrl) {
        if (CanScrollInDirection(3)) {
          LineScroll(3);
          LineScroll(3);
        }
      } else
        SelectNextPage();
      break;
    case VK_END: SelectLastPage(); break;
    case VK_HOME: SelectFirstPage(); break;
    case VK_LEFT:
      if (Ctrl || OneColumn) {
        // SelectedColumn is -1 without a selection, so in a grid Left then does nothing, while
        // Right below goes on to the first page that accepts.
        if (CanScrollInDirection(0)) LineScroll(0);
      } else if (SelectedColumn() > 0)
        SelectPrevPage();
      break;
    case VK_UP:
      if (Alt)
        ZoomIn();
      else if (Ctrl || OneColumn) {
        if (CanScrollInDirection(1)) LineScroll(1);
      } else if (SelectedRow() > 0)
        SetSelPageIndex(FSelPageIndex - ColumnCount());
      break;
    case VK_RIGHT:
      if (Ctrl || OneColumn) {
        if (CanScrollInDirection(2)) LineScroll(2);
      } else if (SelectedColumn() < ColumnCount() - 1)
        SelectNextPage();
      break;
    case VK_DOWN:
      if (Alt)
        ZoomOut();
      else if (Ctrl || OneColumn) {
        // The row count is rounded up, and a step into a short last row lands on the last page.
        // With 7 pages in 3 columns there are (7 + 2) / 3 = 3 rows; from page index 4 in row 1 the
        // target 7 is cut to 6.
        if (CanScrollInDirection(3)) LineScroll(3);
      } else if (FSelPageIndex >= 0 && SelectedRow() < (PageCount() + ColumnCount() - 1) / ColumnCount() - 1)
        SetSelPageIndex(std::min(FSelPageIndex + ColumnCount(), PageCount() - 1));
      break;
    case VK_APPS:
      if (GetPopupMenu() || ComponentState().Contains(csDesigning)) HideAllHints();
      break;
    case VK_ADD:
    case VK_SUBTRACT:
      if (FSelPageIndex >= 0 && !Dragging) {
        HideAllHints();
        const bool CtrlDown = GetKeyState(VK_CONTROL) < 0;
        if (Key == VK_ADD) {
          if (CtrlDown)
            ZoomIn();
          else if (!FZoomed)
            SetZoomed(true);
        } else {
          if (CtrlDown)
            ZoomOut();
          else if (FZoomed)
            SetZoomed(false);
        }
      }
      break;
    default: break;
  }
  TCustomControl::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// Mouse

void TCustomdxPreview::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The first click on a page only selects it; a click on the page already selected grabs a margin
  // or toggles the zoom. A margin line under the pointer takes precedence over zooming, even when
  // it cannot be dragged.
  if (Button == mbLeft) {
    const Integer P = PageIndexFromPoint(X, Y);
    if (P != -1) {
      if (P == FSelPageIndex) {
        TdxPreviewPageMargin* M = MarginFromPoint({X, Y});
        if (M) {
          if (FOptionsBehavior.Contains(pobAllowDragMargins) && M->GetEnabled() && !Shift.Contains(ssDouble)) {
            M->BeginDrag();
            FDraggingMargin = M;
            FDragPressPos = M->IsVertical() ? X : Y;
            // Remembers how far from the line the press landed, so the line does not jump to the
            // pointer. A press at 103 on a line at 100 gives an offset of 3, and moving to 150
            // puts the line at 147.
            FDragOffset = FDragPressPos - M->ValueToPixels(M->GetValue());
            M->SetDraggingPos(FDragPressPos - FDragOffset);
            SetCapture(Handle());
          }
        } else if (FOptionsZoom.Contains(pozZoomOnClick))
          SetZoomed(!FZoomed);
      } else {
        const Integer Old = FSelPageIndex;
        SetSelPageIndex(P);
        // The pointer may now rest on a margin line of the newly selected page although the mouse
        // has not moved, so the hint timer is started here. A vetoed selection changes nothing and
        // skips this.
        if (FSelPageIndex != Old) UpdateMarginHintTimer({X, Y});
      }
    }
  } else if (IsMarginDragging()) {
    // Pressing another button during a drag abandons it, leaving the margin's value unchanged.
    ReleaseCapture();
    CancelDragMargin();
  } else if (Button == mbMiddle && (CanScrollHorz() || CanScrollVert()))
    AnchorScroll();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomdxPreview::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Windows also sends mouse moves when a window appears or vanishes under a still pointer.
  // Without this test such a message would reach UpdateMarginHintTimer, which destroys the hint
  // that has just been shown.
  if (TPoint{X, Y} == FLastMousePos) return;
  FLastMousePos = {X, Y};
  if (FDraggingMargin) {
    FDraggingMargin->SetDraggingPos((FDraggingMargin->IsVertical() ? X : Y) - FDragOffset);
    return;
  }
  UpdateMarginHintTimer({X, Y});
  if (FOptionsBehavior.Contains(pobHotTrack) && ParentFormActive()) {
    const Integer P = PageIndexFromPoint(X, Y);
    if (P != -1) SetSelPageIndex(P);
  }
}

void TCustomdxPreview::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FDraggingMargin) return;
  TdxPreviewPageMargin* M = FDraggingMargin;
  const Integer Pos = M->IsVertical() ? X : Y;
  // A press and release at the same coordinate leaves the value alone; converting to pixels and
  // back could otherwise round it to a slightly different one. The bounds are sorted because
  // std::clamp needs the lower one first.
  if (Pos != FDragPressPos) {
    // The value is the release's, not the clamped drag line's: both meet
    // at the bounds, where PixelsToValue answers the bound exactly.
    const Integer V = M->PixelsToValue(std::clamp(Pos - FDragOffset, std::min(M->MinPos(), M->MaxPos()),
                                                  std::max(M->MinPos(), M->MaxPos())));
    M->SetValue(V);
  }
  // ReleaseCapture sends WM_CAPTURECHANGED at once, and that handler calls CancelDragMargin
  // itself. The value therefore has to be stored before this line, and the call below finds
  // nothing left to do if the drag has already been cleared.
  ReleaseCapture();
  CancelDragMargin();
}

// May be called repeatedly, as it returns when no drag is running. The margin's line position is
// reset and EndDrag called before the pointer is cleared, so IsMarginDragging still answers true
// during both.
void TCustomdxPreview::CancelDragMargin() {
  if (!FDraggingMargin) return;
  TdxPreviewPageMargin* M = FDraggingMargin;
  M->SetDraggingPos(TdxPreviewPageMargin::NullDraggingPos);
  M->EndDrag();
  FDraggingMargin = nullptr;
  // An impossible position, so the next mouse move is handled even if it reports the same point as
  // the last one.
  FLastMousePos = {2147483647, 2147483647};
}

void TCustomdxPreview::DoBeforeDragMargin(TdxPreviewPageMargin* M) {
  if (OnBeforeDragMargin) OnBeforeDragMargin(this, M);
}
void TCustomdxPreview::DoDragMargin(TdxPreviewPageMargin* M) {
  if (OnDragMargin) OnDragMargin(this, M);
}
void TCustomdxPreview::DoAfterDragMargin(TdxPreviewPageMargin* M) {
  if (OnAfterDragMargin) OnAfterDragMargin(this, M);
}
void TCustomdxPreview::DoMarginChanged(TdxPreviewPageMargin* M) {
  if (OnMarginChanged) OnMarginChanged(this, M);
  // The handler of OnMarginChanged runs first, and the page count is recalculated afterwards only
  // for margins that influence it.
  if (M->AffectsPageCount()) DoCalcPageCount();
}

void TCustomdxPreview::HandleWheel(TMessage& Message) {
  const short Delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
  if (IsMarginDragging()) {
    // The drag ends as a release at the wheel's point.
    TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    // The wheel message carries screen coordinates while a button message carries client ones, so
    // the point is converted before the release is sent.
    P = ScreenToClient(P);
    Perform(WM_LBUTTONUP, LOWORD(Message.WParam), MAKELPARAM(P.X, P.Y));
  }
  HideAllHints();
  if (PageCount() == 0) return;
  if (FOptionsZoom.Contains(pozZoomOnMouseRoll) || GetKeyState(VK_CONTROL) < 0) {
    if (Delta > 0)
      ZoomIn();
    else
      ZoomOut();
  } else if (CanScrollVert())
    Perform(WM_VSCROLL, MAKEWPARAM(Delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
  Message.Result = 1;
}

// Margin cursors come first, then the zoom cursor over the selected page, and anything else goes
// to the inherited handler. During a drag the inherited handler decides too, since this block is
// skipped.
void TCustomdxPreview::HandleSetCursor(TMessage& Message) {
  const bool Client = LOWORD(Message.LParam) == HTCLIENT;
  if (Client && !IsMarginDragging() && ParentFormActive()) {
    TPoint P;
    GetCursorPos(&P);
    P = ScreenToClient(P);
    if (TdxPreviewPageMargin* M = MarginFromPoint(P); M && M->GetEnabled()) {
      ::SetCursor(Screen->Cursors(M->GetCursor()));
      Message.Result = 1;
      return;
    }
    const Integer Page = PageIndexFromPoint(P);
    if (Page >= 0 && Page == FSelPageIndex && !ComponentState().Contains(csDesigning) &&
        FOptionsZoom.Contains(pozZoomOnClick)) {
      ::SetCursor(Screen->Cursors(Pages(Page)->GetCursor()));
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::WndProc(Message);
}

void TCustomdxPreview::WndProc(TMessage& Message) {
  // The messages handled here must come before, or replace, the inherited handling. The second
  // switch runs after it and so can adjust Message.Result or act on the finished state.
  switch (Message.Msg) {
    // Reports the background as erased without drawing, so there is no flash of plain colour
    // before WM_PAINT.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_SETCURSOR: HandleSetCursor(Message); return;
    case WM_NCCALCSIZE:
      TCustomControl::WndProc(Message);
      if (FLookAndFeel != plfStandard && FBorderStyle == bsSingle) {
        // For either value of WParam the memory at LParam starts with the window rectangle, so the
        // cast holds in both cases. Taking one pixel from each side leaves room for the border
        // drawn on WM_NCPAINT.
        auto* R = reinterpret_cast<TRect*>(Message.LParam);
        if (R) *R = {R->Left + 1, R->Top + 1, R->Right - 1, R->Bottom - 1};
      }
      return;
    case WM_NCPAINT:
      TCustomControl::WndProc(Message);
      if (FLookAndFeel != plfStandard && FBorderStyle == bsSingle) NCPaint();
      return;
    case CM_HINTSHOW:
      if (IsMarginDragging()) {
        TPoint P;
        GetCursorPos(&P);
        if (PageIndexFromPoint(ScreenToClient(P)) != -1) {
          // A non-zero result stops the application's own hint from appearing over a page while a
          // margin is being dragged.
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_DESTROY:
      HideAllHints();
      DestroyPageNumberHint();
      if (FDC) {
        // The private device context has to be given back while the window still exists, hence
        // here and not after the inherited handler. Clearing the field prevents a second release.
        ReleaseDC(FHandle, FDC);
        FDC = nullptr;
      }
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
  switch (Message.Msg) {
    case WM_SIZE: UpdateLayout(); break;
    case WM_HSCROLL: ScrollMessage(Message, false); break;
    case WM_VSCROLL: ScrollMessage(Message, true); break;
    case WM_GETDLGCODE:
      // Without these flags a dialog would use the arrows to move the focus. During a drag every
      // key is claimed, so Escape reaches KeyDown instead of closing the dialog.
      if (FOptionsBehavior.Contains(pobKeyNavigation)) Message.Result |= DLGC_WANTARROWS;
      if (IsMarginDragging()) Message.Result |= DLGC_WANTALLKEYS;
      break;
    case WM_MOUSEWHEEL: HandleWheel(Message); break;
    case WM_CAPTURECHANGED:
      // Reached whenever the capture goes, be it through ReleaseCapture or because another window
      // took it, so no drag outlives its capture.
      CancelDragMargin();
      DestroyPageNumberHint();
      break;
    case WM_KILLFOCUS:
      FLastMousePos = {2147483647, 2147483647};
      HideAllHints();
      break;
    case CM_CANCELMODE:
    case WM_NCDESTROY: HideAllHints(); break;
    case WM_RBUTTONUP:
      if (GetPopupMenu() || ComponentState().Contains(csDesigning)) HideAllHints();
      break;
    case CM_COLORCHANGED: NotifyControls(CM_PARENTCOLORCHANGED); break;
    case CM_CTL3DCHANGED:
    case CM_PARENTCTL3DCHANGED:
      // Only the standard single border draws itself through the 3-D style.
      if (Message.Msg == CM_PARENTCTL3DCHANGED && !GetParentCtl3D()) break;
      if (FBorderStyle == bsSingle && FLookAndFeel == plfStandard && HandleAllocated()) RecreateWnd();
      break;
    case CM_SYSCOLORCHANGE:
      // A system colour's pen holds the colour it resolved to when made.
      if (std::uint32_t(FMarginColor) & 0xFF000000u) {
        RecreatePen();
        // A hidden control paints whole when it shows again.
        if (HandleAllocated() && IsWindowVisible(Handle())) InvalidateMarginLines();
      }
      break;
    case CM_DESIGNHITTEST: {
      // At design time the margins take the mouse.
      const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      Message.Result = IsMarginDragging() || (GetHitInfoAt(P) & phtMargins) ? 1 : 0;
      break;
    }
    case WM_MOUSEACTIVATE:
      if (!ComponentState().Contains(csDesigning)) {
        // The click that activates the form from elsewhere neither selects
        // nor zooms.
        TWinControl* Focused = FindControl(GetFocus());
        // Worked out before SetFocus below, which would make the focus look local. A focused
        // control on the same form does not count as elsewhere, so its click still selects or
        // zooms.
        const bool FromElsewhere = !Focused || GetParentForm(Focused) != GetParentForm(this);
        TPoint Pt;
        GetCursorPos(&Pt);
        if (FromElsewhere && PageIndexFromPoint(ScreenToClient(Pt)) != -1) Message.Result = MA_ACTIVATEANDEAT;
        if (CanFocus()) SetFocus();
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Margin and page-number hints

void TCustomdxPreview::HideAllHints() {
  if (FHintShowTimer) FHintShowTimer->SetEnabled(false);
  if (FHintHideTimer) FHintHideTimer->SetEnabled(false);
  FHintWindow.reset();
}

void TCustomdxPreview::UpdateMarginHintTimer(TPoint P) {
  FHintWindow.reset();
  // Switching the timer off and on again restarts its interval, so the hint appears only after the
  // pointer has rested on a margin line for the full delay.
  FHintShowTimer->SetEnabled(false);
  if (ComponentState().Contains(csDesigning) || !ParentFormActive() || !FOptionsHint.Contains(pohShowForMargins))
    return;
  if (!(GetHitInfoAt(P) & phtMargins)) return;
  bool Can = true;
  if (OnCanShowMarginHint) OnCanShowMarginHint(this, Can);
  if (Can) FHintShowTimer->SetEnabled(true);
}

void TCustomdxPreview::HintShowTimer(TObject*) {
  // Makes the timer fire once per rest. The pointer is then read afresh, because it may have left
  // the margin since the timer started.
  FHintShowTimer->SetEnabled(false);
  if (!HandleAllocated()) return;
  TPoint P;
  GetCursorPos(&P);
  TdxPreviewPageMargin* M = MarginFromPoint(ScreenToClient(P));
  if (!M || (M->IsDragging() && !FOptionsHint.Contains(pohShowOnDrag))) return;
  if (!FHintWindow) FHintWindow = std::make_unique<TdxPreviewHintWindow>(nullptr);
  UpdateMarginHint(M);
  FHintShowTick = GetTickCount();
  FHintHideTimer->SetEnabled(true);
}

void TCustomdxPreview::HintHideTimer(TObject*) {
  // The timer keeps firing until the hint has been up for 10000 ms or the form loses activation.
  // The unsigned subtraction survives the wrap of the tick counter: from 0xFFFFF000 to 0x00001F40
  // it gives 4096 + 8000 = 12096.
  if (!ParentFormActive() || GetTickCount() - FHintShowTick >= 10000) {
    FHintWindow.reset();
    FHintHideTimer->SetEnabled(false);
  }
}

void TCustomdxPreview::BeginMarginDragHint() {
  if (!FOptionsHint.Contains(pohShowOnDrag)) {
    FHintWindow.reset();
    return;
  }
  if (!FHintWindow) FHintWindow = std::make_unique<TdxPreviewHintWindow>(nullptr);
}

void TCustomdxPreview::UpdateMarginHint(TdxPreviewPageMargin* M) {
  // Does nothing unless HintShowTimer or BeginMarginDragHint has made the window, so callers need
  // not check whether hints are on.
  if (!FHintWindow || !M) return;
  TPoint P;
  GetCursorPos(&P);
  P = ScreenToClient(P);
  // One coordinate comes from the line and the other from the pointer. For a vertical line at 120
  // and a pointer at (124, 300) the hint is anchored to (120, 300).
  const Integer Line = M->IsDragging() ? M->GetDraggingPos() : (M->IsVertical() ? M->LineBounds().Left
                                                                                : M->LineBounds().Top);
  if (M->IsVertical())
    P.X = Line;
  else
    P.Y = Line;
  FHintWindow->ActivateHint(ClientToScreen(P), M->HintText(), M);
}

void TCustomdxPreview::ShowPageNumberHint(std::int64_t AThumbPos) {
  if (!FOptionsHint.Contains(pohShowOnScroll) || RowCount() < 2) return;
  // Places the pages as if scrolled to the thumb, without touching FTopPos, before the text is
  // made from the range of partly visible pages. With fewer than two rows there is nothing worth
  // announcing.
  CalcPagesBounds(AThumbPos, TotalWidth(), TotalHeight());
  if (!FHintWindowPageNumber) FHintWindowPageNumber = std::make_unique<TdxPreviewHintWindow>(nullptr);
  TPoint P;
  GetCursorPos(&P);
  FHintWindowPageNumber->ActivateHint(P, DoGetPageNumberHint(), nullptr);
}

void TCustomdxPreview::DestroyPageNumberHint() { FHintWindowPageNumber.reset(); }

AnsiString TCustomdxPreview::DoGetPageNumberHint() const {
  AnsiString S = dxPSLoadStr(64239);
  // Drops the ampersands that mark an accelerator key in the loaded caption, since they would show
  // in the hint.
  S.erase(std::remove(S.begin(), S.end(), '&'), S.end());
  Integer First = -1, Last = -1;
  GetPartVisiblePageRanges(First, Last);
  // Indexes count from 0 and the text from 1: First = 2 and Last = 4 give "3 - 5", and a single
  // page gives one number. A handler may then replace the whole string.
  S += ":  " + IntToStr(First + 1);
  if (Last != First) S += " - " + IntToStr(Last + 1);
  if (OnGetPageNumberHint) OnGetPageNumberHint(const_cast<TCustomdxPreview*>(this), First, Last, S);
  return S;
}

// ---------------------------------------------------------------------------
// Anchor scroll

void TCustomdxPreview::CalcAnchorDirection(Integer Dx, Integer Dy, Integer D, bool H, bool V, TSize Screen,
                                           Integer& ADirection, Integer& ASpeed, bool& AMoved) {
  // Half the bitmap's width is the radius of the dead zone. Within it the direction and speed
  // become 0 but AMoved is left alone, so it stays true once the pointer has been outside.
  const Integer R = D / 2;
  // The dead zone, stretched across an axis that cannot scroll (the whole
  // screen's width or height holds every offset on it).
  (void)Screen;
  if ((!H || std::abs(Dx) <= R) && (!V || std::abs(Dy) <= R)) {
    ADirection = 0;
    ASpeed = 0;
    return;
  }
  AMoved = true;
  // The speed grows by one for every 5 pixels beyond the radius, from 1 up to 12. With D = 32, an
  // offset of 20 gives (20 - 16) / 5 + 1 = 1, and an offset of 100 gives 17, cut to 12.
  ASpeed = std::min((std::max(std::abs(Dx), std::abs(Dy)) - R) / 5 + 1, 12);
  const double Pi = std::numbers::pi;
  // The angle runs counter-clockwise from the right, with up at a quarter turn, although screen y
  // grows downwards; the four cases below put T into its quadrant.
  const double T = std::atan2(double(std::abs(Dy)), double(std::abs(Dx)));
  double A;
  if (Dx > 0 && Dy <= 0)
    A = T;
  else if (Dx <= 0 && Dy <= 0)
    A = Pi - T;
  else if (Dx <= 0 && Dy > 0)
    A = Pi + T;
  else
    A = 2 * Pi - T;
  // Cannot be zero: past the dead zone at least one offset is larger than R.
  const double Dist = std::sqrt(double(Dx) * Dx + double(Dy) * Dy);
  const double Ratio = (D / 2.0) / Dist;
  // Half the angle under which the disc is seen from the pointer, so a straight direction covers a
  // band about as wide as the disc. At (20, -3) with D = 32, W is about 0.91 and the angle 0.15,
  // giving right; at (100, -100), W is 0.11 and the angle 0.79, giving up-right.
  const double W = Ratio > 1 ? 0 : std::asin(Ratio);
  Integer Dir;
  if (A <= W || A >= 2 * Pi - W)
    Dir = 3;
  else if (A < Pi / 2 - W)
    Dir = 6;
  else if (A <= Pi / 2 + W)
    Dir = 2;
  else if (A < Pi - W)
    Dir = 5;
  else if (A <= Pi + W)
    Dir = 1;
  else if (A < 3 * Pi / 2 - W)
    Dir = 8;
  else if (A <= 3 * Pi / 2 + W)
    Dir = 4;
  else
    Dir = 7;
  // A diagonal keeps only the axis that can scroll.
  if (!(H && V) && Dir >= 5) {
    // With only horizontal scrolling, up-right (6) becomes right (3); with only vertical
    // scrolling, down-left (8) becomes down (4).
    const bool Up = Dir == 5 || Dir == 6, Left = Dir == 5 || Dir == 8;
    Dir = H ? (Left ? 1 : 3) : (Up ? 2 : 4);
  }
  ADirection = Dir;
}

void TCustomdxPreview::AnchorScroll() {
  const bool H = CanScrollHorz(), V = CanScrollVert();
  TPoint Anchor;
  GetCursorPos(&Anchor);
  TBitmap Bmp;
  LoadPSBitmap(&Bmp, H && V ? "IDB_DXPSPREVIEW_ANCHORSCROLLFULL"
                     : H    ? "IDB_DXPSPREVIEW_ANCHORSCROLLHORZ"
                            : "IDB_DXPSPREVIEW_ANCHORSCROLLVERT");
  Integer D = Bmp.GetWidth();
  Integer BH = Bmp.GetHeight();
  if (D <= 0 || BH <= 0) D = BH = 32;  // no picture: a plain disc of the usual size
  HWND Wnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, Anchor.X - D / 2, Anchor.Y - BH / 2 - 2, D, BH, Handle(),
                             nullptr, nullptr, nullptr);
  if (Wnd) {
    // Windows owns the region after SetWindowRgn, so it must not be deleted or used again. The
    // outline below needs a region of its own, which is deleted here.
    SetWindowRgn(Wnd, CreateEllipticRgn(0, 0, D + 1, BH + 1), FALSE);
    ShowWindow(Wnd, SW_SHOWNOACTIVATE);
    HDC DC = GetDC(Wnd);
    if (Bmp.GetWidth() > 0) BitBlt(DC, 0, 0, D, BH, Bmp.Canvas()->GetHandle(), 0, 0, SRCCOPY);
    HRGN E = CreateEllipticRgn(0, 0, D + 1, BH + 1);
    FrameRgn(DC, E, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
    DeleteObject(E);
    ReleaseDC(Wnd, DC);
  }
  Integer Direction = 0, Speed = 1, Ticks = 0;
  bool Moved = false;
  ::SetCursor(Screen->Cursors(AnchorCursor(0, H, V)));
  // A timer without a window posts WM_TIMER with a null hwnd, which is how the loop tells it from
  // the timers of other windows; those are dispatched as usual.
  const UINT_PTR Timer = SetTimer(nullptr, 0, 20, nullptr);
  SetCapture(Handle());
  bool PostClose = false;
  TPoint Last = Anchor;
  const TSize ScreenSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Translates the direction codes, which start at 1, to those of LineScroll, which start at 0. A
  // diagonal is two scrolls, one for each axis.
  auto Step = [&] {
    switch (Direction) {
      case 1: LineScroll(0); break;
      case 2: LineScroll(1); break;
      case 3: LineScroll(2); break;
      case 4: LineScroll(3); break;
      case 5: LineScroll(0); LineScroll(1); break;
      case 6: LineScroll(2); LineScroll(1); break;
      case 7: LineScroll(2); LineScroll(3); break;
      case 8: LineScroll(0); LineScroll(3); break;
      default: break;
    }
  };
  // Checked again for every message, because a dispatched one can destroy the window or take the
  // capture away.
  while (HandleAllocated() && GetCapture() == Handle()) {
    MSG Msg{};
    const BOOL R = GetMessageA(&Msg, nullptr, 0, 0);
    if (R == -1) break;
    if (R == 0) {
      // The quit message has been consumed here, so it is posted again for the application's main
      // loop to find.
      PostQuitMessage(int(Msg.wParam));
      break;
    }
    bool End = false;
    switch (Msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP: {
        TPoint C;
        GetCursorPos(&C);
        switch (Msg.wParam) {
          case VK_MENU:
          case VK_ESCAPE:
          case VK_APPS: End = true; break;
          // The keys only push the pointer. The mouse move that follows sets direction and speed,
          // so keyboard and mouse share one path.
          case VK_HOME: SetCursorPos(C.X - 10, C.Y - 10); break;
          case VK_PRIOR: SetCursorPos(C.X + 10, C.Y - 10); break;
          case VK_END: SetCursorPos(C.X - 10, C.Y + 10); break;
          case VK_NEXT: SetCursorPos(C.X + 10, C.Y + 10); break;
          case VK_LEFT: SetCursorPos(C.X - 10, C.Y); break;
          case VK_RIGHT: SetCursorPos(C.X + 10, C.Y); break;
          case VK_UP: SetCursorPos(C.X, C.Y - 10); break;
          case VK_DOWN: SetCursorPos(C.X, C.Y + 10); break;
          default: break;
        }
        break;
      }
      case WM_SYSCOMMAND:
        if ((Msg.wParam & 0xFFF0) == SC_CLOSE) {
          // Closing is put off until the loop has ended and the capture, timer and anchor window
          // are gone; only then is the command posted to the form.
          PostClose = true;
          End = true;
        }
        break;
      case WM_TIMER:
        if (Msg.hwnd == nullptr && Msg.wParam == Timer) {
          ++Ticks;
          // Ticks come about every 20 ms. Speed 1 scrolls on every 12th tick, roughly 240 ms
          // apart, and speed 12 on each tick.
          if (Speed > 0 && Ticks % (13 - Speed) == 0) Step();
        } else
          DispatchMessageA(&Msg);
        break;
      case WM_MOUSEMOVE: {
        TPoint P{GET_X_LPARAM(Msg.lParam), GET_Y_LPARAM(Msg.lParam)};
        ::ClientToScreen(Msg.hwnd, &P);
        if (P != Last) {
          Last = P;
          CalcAnchorDirection(P.X - Anchor.X, P.Y - Anchor.Y, D, H, V, ScreenSize, Direction, Speed, Moved);
          ::SetCursor(Screen->Cursors(AnchorCursor(Direction, H, V)));
        }
        break;
      }
      case WM_MBUTTONUP:
        // Releasing the button after moving away ends the mode, as in a drag. A plain click
        // without leaving the dead zone keeps it running until another button, the wheel or an
        // ending key.
        if (Moved) End = true;
        break;
      case WM_PAINT:
        // The anchor picture was drawn once, directly. Validating without dispatching keeps the
        // static control from painting over it and stops Windows from asking again.
        if (Msg.hwnd == Wnd)
          ValidateRect(Wnd, nullptr);
        else
          DispatchMessageA(&Msg);
        break;
      default:
        if (Msg.message >= WM_LBUTTONDOWN && Msg.message <= WM_MOUSEWHEEL)
          End = true;
        else {
          TranslateMessage(&Msg);
          DispatchMessageA(&Msg);
        }
        break;
    }
    if (End) break;
  }
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  KillTimer(nullptr, Timer);
  if (Wnd) DestroyWindow(Wnd);
  if (PostClose)
    if (TCustomForm* F = GetParentForm(this)) PostMessageA(F->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

// ---------------------------------------------------------------------------
// Hint window

TdxPreviewHintWindow::TdxPreviewHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  NONCLIENTMETRICSA M;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof M, &M, 0))
    GetFont()->SetHandle(CreateFontIndirectA(&M.lfStatusFont));
  else
    GetFont()->SetSize(8);
  SetVisible(false);
}

void TdxPreviewHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A disabled pop-up takes no mouse or keyboard input, and the tool window style keeps it off the
  // taskbar.
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WndParent = Application ? Application->Handle() : nullptr;
  Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

void TdxPreviewHintWindow::WndProc(TMessage& Message) {
  // Paint fills the area inside the edge together with the text through ETO_OPAQUE, so erasing
  // first would only add flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::WndProc(Message);
}

bool TdxPreviewHintWindow::IsShown() const {
  return HandleAllocated() && IsWindowVisible(const_cast<TdxPreviewHintWindow*>(this)->Handle());
}

void TdxPreviewHintWindow::Paint() {
  HDC DC = Canvas()->GetHandle();
  TRect R = GetClientRect();
  DrawEdge(DC, &R, BDR_RAISEDOUTER, BF_RECT);
  R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  Canvas()->SetFont(GetFont());
  Canvas()->GetHandle();
  SetTextColor(DC, ColorToRGB(clInfoText));
  SetBkColor(DC, ColorToRGB(clInfoBk));
  const AnsiString T = GetText();
  ExtTextOutA(DC, R.Left + 2, R.Top + 2, ETO_OPAQUE, &R, T.data(), UINT(T.size()), nullptr);
}

void TdxPreviewHintWindow::ActivateHint(TPoint P, const AnsiString& AText, TdxPreviewPageMargin* AMargin) {
  // Removes the application's own hint, so that two pop-ups do not compete.
  if (Application) Application->CancelHint();
  SetText(AText);
  const Integer SW = GetSystemMetrics(SM_CXSCREEN), SH = GetSystemMetrics(SM_CYSCREEN);
  TRect M{0, 0, SW, 0};
  Canvas()->SetFont(GetFont());
  AnsiString T = AText;
  DrawTextA(Canvas()->GetHandle(), T.data(), Integer(T.size()), &M, DT_CALCRECT | DT_NOPREFIX);
  // The 6 pixels are a one-pixel edge and a two-pixel gap on either side, matching the offsets in
  // Paint.
  const Integer W0 = M.Width() + 6, H0 = M.Height() + 6;
  Integer W = W0, H = H0;
  const bool Shown = IsShown();
  // While the window is up it only grows and keeps its first anchor, so changing digits do not
  // make it jitter. A new anchor is taken only when it was hidden.
  if (Shown) {
    W = std::max(W, GetWidth());
    H = std::max(H, GetHeight());
  } else
    FAnchor = P;
  TPoint O = FAnchor;
  // No margin means the page-number hint, which goes left of the pointer by its own width plus
  // that of a scroll bar.
  if (!AMargin)
    O.X -= W + GetSystemMetrics(SM_CXVSCROLL);
  else if (!AMargin->IsForward())
    O = {O.X + 5, O.Y + 5};
  else if (AMargin->IsVertical())
    O = {O.X - W - 5, O.Y + 5};
  else
    O = {O.X + 5, O.Y - H - 5};
  // The right and bottom edges are corrected first, then the left and top, so a hint larger than
  // the screen still shows its start. At 1900 with a width of 100 on a 1920 screen, the left
  // becomes 1820.
  if (O.X + W0 > SW) O.X -= O.X + W0 - SW;
  if (O.Y + H0 > SH) O.Y -= O.Y + H0 - SH;
  if (O.X < 0) O.X = 0;
  if (O.Y < 0) O.Y = 0;
  // With an unchanged size only the text is repainted, at once and without moving the window.
  if (Shown && W == GetWidth() && H == GetHeight()) {
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
    return;
  }
  if (Shown) ShowWindow(Handle(), SW_HIDE);
  FLeft = O.X;
  FTop = O.Y;
  FWidth = W;
  FHeight = H;
  SetWindowPos(Handle(), HWND_TOPMOST, O.X, O.Y, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}
