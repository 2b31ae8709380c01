/*
 * Runs a timer on a hidden window of its own and registers the component classes of the forms
 * layer. Each property setter goes through UpdateTimer, which alone decides whether the system
 * timer runs; WndProc turns its ticks into OnTimer.
 */
#include "platform/forms/ExtCtrls.h"

#include "platform/forms/Application.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/HotKey.h"
#include "platform/forms/TabNotebooks.h"
#include "platform/forms/ComCtrlsExtra.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/ColorDialog.h"
#include "platform/forms/FontDialog.h"
#include "platform/forms/PrinterDialogs.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  FWindowHandle = AllocateHWnd(TWndMethod(this, &TTimer::WndProc));
}

TTimer::~TTimer() {
  FEnabled = false;
  if (FWindowHandle) {
    KillTimer(FWindowHandle, 1);
    DeallocateHWnd(FWindowHandle);
  }
}

void TTimer::UpdateTimer() {
  // Always stops first, so any real change starts a full new period: going from 1000 to 250 makes
  // the next tick due 250 ms from now.
  KillTimer(FWindowHandle, 1);
  if (FInterval != 0 && FEnabled && FOnTimer.Assigned())
    if (SetTimer(FWindowHandle, 1, FInterval, nullptr) == 0) {
      // Cleared before the throw, so Enabled does not claim a timer that isn't running.
      FEnabled = false;
      throw EOutOfResources("Not enough timers available");
    }
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::Timer() {
  if (FOnTimer.Assigned()) FOnTimer(this);
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    try {
      Timer();
    } catch (const Exception&) {
      // With an Application the error is reported there and the timer goes on ticking; without one
      // it passes to the caller.
      if (!Application) throw;
      Application->HandleException(this);
    }
    return;
  }
  Message.Result = DefWindowProcA(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

// Call this before reading form descriptions that name these classes.
void RegisterFormsClasses() {
  RegisterClasses({TForm::StaticClass(), TTimer::StaticClass()});
  RegisterStdCtrlsClasses();
  RegisterListControlClasses();
  RegisterComCtrlsClasses();
  RegisterHotKeyClasses();
  RegisterTabNotebookClasses();
  RegisterComCtrlsExtraClasses();
  RegisterMaskClasses();
  RegisterRadioGroupClasses();
  RegisterFileDialogClasses();
  RegisterColorDialogClasses();
  RegisterFontDialogClasses();
  RegisterPrinterDialogClasses();
  RegisterMenusClasses();
}
