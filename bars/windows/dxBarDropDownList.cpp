#include "bars/windows/dxBarDropDownList.h"

#include "bars/drawing/dxBarPainters.h"
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/windows/dxBarItemControls.h"
#include "bars/windows/dxBarWindows.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "controls/base/cxClasses.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Rects.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace {
HWND GOpenDropDown = nullptr;
TPoint PointOf(const TMessage& M) { return {short(M.LParamLo()), short(M.LParamHi())}; }
}  // namespace

HWND dxBarOpenDropDownWindow() { return GOpenDropDown && IsWindow(GOpenDropDown) ? GOpenDropDown : nullptr; }
void dxBarSetOpenDropDownWindow(HWND Wnd) { GOpenDropDown = Wnd; }

TdxBarDropDownListBox::TdxBarDropDownListBox(TdxBarCustomCombo* ACombo) : TCustomListBox(nullptr), FCombo(ACombo) {
  SetVisible(false);
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
}

TdxBarDropDownListBox::~TdxBarDropDownListBox() {
  if (HandleAllocated() && GOpenDropDown == Handle()) GOpenDropDown = nullptr;
}

void TdxBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // A top-level popup owned by the bar window that shows the combo: its
  // rows are drawn through that window, and it never takes the focus. The
  // frame is the look's (see WndProc), not the system's.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_VISIBLE | WS_BORDER)) | WS_POPUP | WS_VSCROLL;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TdxBarDropDownListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  Canvas()->SetFont(GetFont());
  Canvas()->Font()->SetColor(clWindowText);
}

void TdxBarDropDownListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  Canvas()->SetFont(GetFont());
  FCombo->DrawItem(Index, Rect, State);
}

void TdxBarDropDownListBox::MeasureItem(Integer Index, Integer& Height) { FCombo->MeasureItem(Index, Height); }

void TdxBarDropDownListBox::Pick() {
  const Integer Index = GetItemIndex();
  TdxBarCustomCombo* C = FCombo;
  TcxObjectLinkGuard Alive(C);
  if (TdxBarItemLink* L = C->DropLink()) {
    TdxBarItemLink* Root = L->OwnerLink() ? L->OwnerLink() : L;
    Root->MarkRecentlyUsed(true);
  }
  // Choosing ends the menus the combo sits in, as a command does.
  if (TCustomdxBarControl* Active = GetActiveBarControl()) Active->HideAll();
  if (Alive.Alive()) C->CloseDropDown();
  if (Alive.Alive() && Index >= 0) C->ChooseItem(Index);
}

TdxBarItemControlPainterClass TdxBarDropDownListBox::Painter() const { return dxBarPainterOf(FCombo->BarManager()); }

void TdxBarDropDownListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      TCustomListBox::WndProc(Message);
      auto* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : reinterpret_cast<TRect*>(Message.LParam);
      const Integer B = Painter()->GetDropDownListBorderWidth();
      InflateRect(R, -B, -B);
      return;
    }
    case WM_NCPAINT:
      TCustomListBox::WndProc(Message);
      if (HandleAllocated())
        if (HDC DC = GetWindowDC(Handle())) {
          TRect W;
          GetWindowRect(Handle(), &W);
          Painter()->DrawDropDownListBorder(DC, {0, 0, W.Width(), W.Height()});
          ReleaseDC(Handle(), DC);
        }
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_MOUSEMOVE: {
      const TPoint P = PointOf(Message);
      const TRect R = GetClientRect();
      const bool Inside = PtInRect(&R, P);
      if (FTrackingPress && Inside) FTrackingPress = false;
      // The row under the pointer is the one the edit shows.
      if (Inside) {
        const Integer Row = ItemAtPos(P, true);
        if (Row >= 0 && Row != GetItemIndex()) {
          SetItemIndex(Row);
          if (TdxBarItemLink* L = FCombo->DropLink())
            if (auto* Ctl = dynamic_cast<TdxBarComboControl*>(L->Control())) Ctl->SetCurrentIndex(Row);
        }
      }
      Message.Result = 0;
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The row follows the mouse; the choice is made on release.
      if (HandleAllocated()) SetCapture(Handle());
      Message.Result = 0;
      return;
    case WM_LBUTTONUP: {
      const TPoint P = PointOf(Message);
      const TRect R = GetClientRect();
      const bool Tracking = FTrackingPress;
      if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
      // The release of the press that opened the list keeps it open.
      if (Tracking || !PtInRect(&R, P)) {
        Message.Result = 0;
        return;
      }
      Pick();
      return;
    }
    case WM_CAPTURECHANGED:
      FTrackingPress = false;
      break;
    case WM_KEYDOWN:
      // Without a highlighted row the keys move from the top one in view.
      if (GetItemIndex() < 0 && GetItems()->GetCount() > 0) SetItemIndex(GetTopIndex());
      break;
    default:
      break;
  }
  TCustomListBox::WndProc(Message);
}
