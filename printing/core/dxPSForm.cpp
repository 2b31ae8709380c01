#include "printing/core/dxPSForm.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Drawing.h"
#include "platform/rtl/Registry.h"
#include "platform/win/Menus.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSUtl.h"

namespace {
// The gripper of the status-bar theme class.
constexpr int SP_GRIPPER = 3;
// Stored bounds are clamped into what a window can have.
constexpr Integer MaxCoordinate = 32767;

// A value of the layout, when present and of the integer type.
bool ReadLayoutInt(TRegistry& Reg, const char* Name, Integer& Value) {
  if (!Reg.ValueExists(Name) || Reg.GetDataType(Name) != rdInteger) return false;
  Value = Reg.ReadInteger(Name);
  return true;
}
}  // namespace

TCustomdxPSForm::TCustomdxPSForm(TComponent* AOwner) : TForm(AOwner) {
  // PaintWindow runs even without child controls: the size grip is drawn there.
  FControlState.Include(csCustomPaint);
}

void TCustomdxPSForm::AfterConstruction() {
  if (HasRegistryPath()) LoadFromRegistry(GetFormLayoutKey());
  BindHelpButton();
}

void TCustomdxPSForm::BeforeDestruction() {
  // Saved first: the layout is the form's as the user left it, before any
  // OnDestroy handler changes it.
  if (HasRegistryPath()) SaveToRegistry(GetFormLayoutKey());
  inherited::BeforeDestruction();
}

void dxPSFreeForm(TCustomdxPSForm* AForm) { delete AForm; }

AnsiString TCustomdxPSForm::GetFormLayoutKey() const {
  return PSEngine()->GetRegistryPath() + "\\FormLayouts\\" + DropClassPrefix(ClassName());
}

void TCustomdxPSForm::AssignHelpFile() { FHelpFile = PSEngine()->HelpFile; }

bool TCustomdxPSForm::HasRegistryPath() { return !PSEngine()->GetRegistryPath().empty(); }

void TCustomdxPSForm::ShowHelp() {
  if (GetHelpContext() != 0 && Application) Application->HelpContext(GetHelpContext());
}

bool TCustomdxPSForm::IsSizeable() {
  if (HandleAllocated()) return (GetWindowLongPtrA(Handle(), GWL_STYLE) & WS_THICKFRAME) != 0;
  // Before the window exists (the layout is read right after construction):
  // the frame the window will be made with.
  TCreateParams Params;
  CreateParams(Params);
  return (Params.Style & WS_THICKFRAME) != 0;
}

void TCustomdxPSForm::LoadFromRegistry(const AnsiString& AKey) {
  if (PSEngine()->SaveFormsLayout) LoadLayout(AKey);
}

void TCustomdxPSForm::SaveToRegistry(const AnsiString& AKey) {
  if (PSEngine()->SaveFormsLayout) SaveLayout(AKey);
}

void TCustomdxPSForm::LoadLayout(const AnsiString& AKey) {
  TRegistry Reg;
  try {
    if (!Reg.OpenKeyReadOnly(AKey)) return;
    Integer V;
    TWindowState State = GetWindowState();
    // A state outside the three the form knows is not applied.
    if (ReadLayoutInt(Reg, "WindowState", V) && V >= wsNormal && V <= wsMaximized) {
      State = TWindowState(V);
      SetWindowState(State);
    }
    TRect R = BoundsRect();
    if (ReadLayoutInt(Reg, "Left", V)) R.Left = std::clamp(V, -MaxCoordinate, MaxCoordinate);
    if (ReadLayoutInt(Reg, "Top", V)) R.Top = std::clamp(V, -MaxCoordinate, MaxCoordinate);
    Integer W = GetWidth(), H = GetHeight();
    if (IsSizeable()) {
      if (ReadLayoutInt(Reg, "Width", V) && V > 0) W = std::min(V, MaxCoordinate);
      if (ReadLayoutInt(Reg, "Height", V) && V > 0) H = std::min(V, MaxCoordinate);
    }
    R.Right = R.Left + W;
    R.Bottom = R.Top + H;
    if (State != wsMaximized) {
      SetPosition(poDesigned);
      Integer SW = Screen->Width(), SH = Screen->Height();
      if (ReadLayoutInt(Reg, "ScreenWidth", V)) SW = V;
      if (ReadLayoutInt(Reg, "ScreenHeight", V)) SH = V;
      if (SW != Screen->Width() || SH != Screen->Height()) {
        R.Right = std::min(R.Right, Screen->Width());
        R.Bottom = std::min(R.Bottom, Screen->Height());
      }
      SetBoundsRect(R);
    }
    LayoutLoaded = true;
  } catch (const ERegistryException&) {
    // The form stays as its description made it.
  }
}

void TCustomdxPSForm::SaveLayout(const AnsiString& AKey) {
  TRegistry Reg;
  try {
    if (!Reg.OpenKey(AKey, true)) return;
    Reg.WriteInteger("ScreenWidth", Screen->Width());
    Reg.WriteInteger("ScreenHeight", Screen->Height());
    Reg.WriteInteger("WindowState", Integer(GetWindowState()));
    WINDOWPLACEMENT P;
    if (HandleAllocated() && GetWindowPlacement(Handle(), &P)) {
      Reg.WriteInteger("Left", P.rcNormalPosition.Left);
      Reg.WriteInteger("Top", P.rcNormalPosition.Top);
      if (IsSizeable()) {
        Reg.WriteInteger("Width", P.rcNormalPosition.Width());
        Reg.WriteInteger("Height", P.rcNormalPosition.Height());
      }
    }
  } catch (const ERegistryException&) {
    // Only this save is lost.
  }
}

void TCustomdxPSForm::BindHelpButton() {
  if (auto* B = dynamic_cast<TButton*>(FindComponent("btnHelp"))) B->OnClick = TNotifyEvent(this, &TCustomdxPSForm::HelpButtonClick);
}

void TCustomdxPSForm::HelpButtonClick(TObject*) { ShowHelp(); }

void TCustomdxPSForm::CreateParams(TCreateParams& Params) {
  AssignHelpFile();
  TForm::CreateParams(Params);
  if (Options.Contains(psfoSizeGrip)) Params.Style |= WS_THICKFRAME;
}

TRect TCustomdxPSForm::GetSizeGripRect() {
  if (!Options.Contains(psfoSizeGrip)) return {};
  Integer Side = GetSystemMetrics(SM_CXVSCROLL);
  if (!IsThemeActive()) Side -= 4;
  const TRect C = GetClientRect();
  return {C.Right - Side, C.Bottom - Side, C.Right, C.Bottom};
}

void TCustomdxPSForm::PaintWindow(HDC DC) {
  TForm::PaintWindow(DC);
  if (!Options.Contains(psfoSizeGrip)) return;
  TRect R = GetSizeGripRect();
  if (IsThemeActive()) {
    if (HTHEME T = OpenThemeData(Handle(), u"STATUS")) {
      DrawThemeBackground(T, DC, SP_GRIPPER, 0, &R, nullptr);
      CloseThemeData(T);
      return;
    }
  }
  DrawFrameControl(DC, &R, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void TCustomdxPSForm::Resize() {
  TForm::Resize();
  // The grip follows the corner.
  if (Options.Contains(psfoSizeGrip) && HandleAllocated()) Invalidate();
}

void TCustomdxPSForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      TForm::WndProc(Message);
      if (!Options.Contains(psfoSizeGrip)) return;
      const TPoint P = ScreenToClient({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      const TRect G = GetSizeGripRect();
      if (P.X >= G.Left && P.X < G.Right && P.Y >= G.Top && P.Y < G.Bottom) Message.Result = HTBOTTOMRIGHT;
      return;
    }
    case WM_NCCREATE: {
      if (!Options.Contains(psfoSizeGrip)) break;
      // The Size command as the system menu has it before the frame is
      // made, put back first afterwards: a dialog border would lack it.
      HWND H = Handle();
      UINT Id = SC_SIZE;
      char Text[33] = "&Size";
      if (HMENU M = GetSystemMenu(H, FALSE); M && GetMenuState(M, SC_SIZE, MF_BYCOMMAND) != UINT(-1))
        GetMenuStringA(M, SC_SIZE, Text, sizeof(Text), MF_BYCOMMAND);
      TForm::WndProc(Message);
      if (HMENU M = GetSystemMenu(H, FALSE); M && GetMenuState(M, Id, MF_BYCOMMAND) == UINT(-1))
        InsertMenuA(M, 0, MF_BYPOSITION | MF_STRING, Id, Text);
      return;
    }
    case WM_NCDESTROY:
      if (HandleAllocated()) GetSystemMenu(Handle(), TRUE);
      break;
    default: break;
  }
  TForm::WndProc(Message);
}
