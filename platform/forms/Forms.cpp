/*
 * Runs a form from its description to its destruction: creation, sizing, showing, focus, modal
 * loop, closing, menu and layered window attributes. InitializeForm reads the description through
 * InitInheritedComponent, which leads into ReadState and Loaded, and then fires OnCreate. Window
 * and control messages enter through Dispatch, which hands them to the CM and WM handlers here or
 * to the inherited class. Focus rests on three fields: FActiveControl is the control chosen,
 * FFocusedControl is how far the enter and exit messages have got, and FActive says whether the
 * form is active. Properties set before the window exists are kept in fields and applied by
 * CreateParams, CreateWnd or CMShowingChanged.
 */
#include "platform/forms/Forms.h"

#include <functional>

#include "platform/forms/ActnList.h"
#include "platform/forms/Application.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

// The names registered here are the ones a form description can use. ClientWidth and ClientHeight
// go through the form's own setters, because during reading their values have to wait until the
// frame is known.
void TForm::Published(TPublished<TForm>& P) {
  P.Property("ClientWidth", &TForm::ClientWidth, &TForm::SetFormClientWidth).Stored(false);
  P.Property("ClientHeight", &TForm::ClientHeight, &TForm::SetFormClientHeight).Stored(false);
  P.Property("ActiveControl", &TForm::GetActiveControl, &TForm::SetActiveControl);
  P.Property("Align", &TForm::GetAlign, &TForm::SetAlign).Default(alNone);
  P.Property("AlphaBlend", &TForm::GetAlphaBlend, &TForm::SetAlphaBlend).Default(false);
  P.Property("AlphaBlendValue", &TForm::GetAlphaBlendValue, &TForm::SetAlphaBlendValue).Default(Byte(255));
  SX_PUBLISH_BIDI(TForm);
  P.Property("BorderIcons", &TForm::GetBorderIcons, &TForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  P.Property("BorderStyle", &TForm::GetBorderStyle, &TForm::SetBorderStyle).Default(bsSizeable);
  P.Property("Caption", &TForm::GetCaption, &TForm::SetCaption);
  P.Property("Color", &TForm::GetColor, &TForm::SetColor).Default(clBtnFace);
  P.Property("Enabled", &TForm::GetEnabled, &TForm::SetEnabled).Default(true);
  P.Property("Font", &TForm::GetFont, &TForm::SetFont);
  P.Property("FormStyle", &TForm::GetFormStyle, &TForm::SetFormStyle).Default(fsNormal);
  P.Property("KeyPreview", &TForm::GetKeyPreview, &TForm::SetKeyPreview).Default(false);
  P.Property("Menu", &TForm::GetMenu, &TForm::SetMenu);
  P.Property("OldCreateOrder", &TForm::FOldCreateOrder, &TForm::FOldCreateOrder);
  P.Property("ParentColor", &TForm::GetParentColor, &TForm::SetParentColor).Stored(false);
  SX_PUBLISH_PARENT_BIDI(TForm);
  P.Property("PixelsPerInch", &TForm::GetPixelsPerInch, &TForm::SetPixelsPerInch);
  P.Property("Position", &TForm::GetPosition, &TForm::SetPosition).Default(poDesigned);
  P.Property("Scaled", &TForm::GetScaled, &TForm::SetScaled).Default(true);
  P.Property("ShowHint", &TForm::GetShowHint, &TForm::SetShowHint).Stored(&TForm::IsShowHintStored);
  P.Property("TransparentColor", &TForm::GetTransparentColor, &TForm::SetTransparentColor).Default(false);
  P.Property("TransparentColorValue", &TForm::GetTransparentColorValue, &TForm::SetTransparentColorValue)
      .Default(clBlack);
  P.Property("Visible", &TForm::GetVisible, &TForm::SetVisible).Default(false);
  P.Property("WindowState", &TForm::GetWindowState, &TForm::SetWindowState).Default(wsNormal);
  P.Property("OnActivate", &TForm::OnActivate, &TForm::OnActivate);
  P.Property("OnClick", &TForm::OnClick, &TForm::OnClick);
  P.Property("OnClose", &TForm::OnClose, &TForm::OnClose);
  P.Property("OnCloseQuery", &TForm::OnCloseQuery, &TForm::OnCloseQuery);
  P.Property("OnCreate", &TForm::OnCreate, &TForm::OnCreate);
  P.Property("OnDblClick", &TForm::OnDblClick, &TForm::OnDblClick);
  P.Property("OnDeactivate", &TForm::OnDeactivate, &TForm::OnDeactivate);
  P.Property("OnDestroy", &TForm::OnDestroy, &TForm::OnDestroy);
  P.Property("OnHide", &TForm::OnHide, &TForm::OnHide);
  P.Property("OnShortCut", &TForm::OnShortCut, &TForm::OnShortCut);
  P.Property("OnKeyDown", &TForm::OnKeyDown, &TForm::OnKeyDown);
  P.Property("OnKeyPress", &TForm::OnKeyPress, &TForm::OnKeyPress);
  P.Property("OnKeyUp", &TForm::OnKeyUp, &TForm::OnKeyUp);
  P.Property("OnResize", &TForm::OnResize, &TForm::OnResize);
  P.Property("OnShow", &TForm::OnShow, &TForm::OnShow);
}

// A new form starts hidden at 320 by 240 and enters the Screen's list if there is a Screen. The
// destructor takes it out again.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 320, 240);
  if (Screen) Screen->AddForm(this);
}

// OnDestroy comes before the window goes (TWinControl's step), so the
// handler still sees it.
void TCustomForm::BeforeDestruction() {
  // The flag keeps OnDestroy to one call even if this method runs again.
  if (!FDestroyDone) {
    FDestroyDone = true;
    if (!ComponentState().Contains(csDestroying)) Destroying();
    // An exception from the OnDestroy handler is dropped here so that the destruction carries on
    // to the inherited step.
    try {
      DoDestroy();
    } catch (...) {
    }
  }
  inherited::BeforeDestruction();
}

TCustomForm::~TCustomForm() {
  Destroying();
  // Only a form that was not deleted (one on the stack) gets here without
  // BeforeDestruction; its derived parts are gone, so only the form's own
  // handlers could still run safely, and it gets no OnDestroy.
  // The menu bar forgets the form now: it may outlive it, or go with the
  // form's components (its items changing as they go) once no TWinControl
  // is left of the form to ask for a window.
  if (FMenu) {
    // The menu is detached by hand rather than through SetMenu, which would also ask for the
    // window's handle when there is one.
    FMenu->SetForm(nullptr);
    FMenu->RemoveFreeNotification(this);
    FMenu = nullptr;
  }
  if (Screen) Screen->RemoveForm(this);
  DestroyHandle();
}

// The search for descriptions stops before TForm, so a class derived from TForm needs a text for
// itself or for an ancestor below TForm; a plain TForm finds none and raises EResNotFound.
// OnCreate runs only after a successful load, with fsCreating already cleared, so its handler sees
// every component in place.
void TCustomForm::InitializeForm() {
  FFormState.Include(fsCreating);
  try {
    if (!InitInheritedComponent(this, TForm::StaticClass()))
      throw EResNotFound("Resource " + ClassName() + " not found");
  } catch (...) {
    FFormState.Exclude(fsCreating);
    throw;
  }
  FFormState.Exclude(fsCreating);
  DoCreate();
}

// During reading the width is only noted. Properties read later, such as the border style or the
// menu, can still change the frame, so ReadState applies the size at the end.
void TCustomForm::SetFormClientWidth(Integer Value) {
  if (FControlState.Contains(csReadingState)) FClientWidth = Value;
  else SetClientWidth(Value);
}

void TCustomForm::SetFormClientHeight(Integer Value) {
  if (FControlState.Contains(csReadingState)) FClientHeight = Value;
  else SetClientHeight(Value);
}

void TCustomForm::ReadState(TReader* Reader) {
  // Zero stands for "not given in the description", so both fields are cleared before reading and
  // again once they are used.
  FClientWidth = FClientHeight = 0;
  inherited::ReadState(Reader);
  // Measured after the inherited read, so it reflects the final frame. If the description gives
  // only ClientWidth = 400 and the client area is now 304 by 201, the result is 400 by 201.
  const TRect Client = GetClientRect();
  if (FClientWidth > 0 || FClientHeight > 0)
    SetClientSize({FClientWidth > 0 ? FClientWidth : Client.Width(), FClientHeight > 0 ? FClientHeight : Client.Height()});
  FClientWidth = FClientHeight = 0;
}

void TCustomForm::DoCreate() {
  if (OnCreate.Assigned()) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy.Assigned()) OnDestroy(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose.Assigned()) OnClose(this, Action);
}

void TCustomForm::DoShow() {
  if (OnShow.Assigned()) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide.Assigned()) OnHide(this);
}

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  // Components without a parent, such as menus or timers, are listed only when this form is the
  // root; otherwise they belong to another root's listing.
  if (Root != this) return;
  for (Integer I = 0; I < ComponentCount(); ++I)
    // An unnamed one is the form's own helper, made again on every creation.
    if (TComponent* C = Components(I); !C->HasParent() && !C->GetName().empty()) Proc(C);
}

void TCustomForm::Loaded() {
  inherited::Loaded();
  if (FScaled && FPixelsPerInch > 0 && FPixelsPerInch != 96) {
    // Descriptions written at another resolution scale to the screen's.
    const TSize Client{ClientWidth(), ClientHeight()};
    // The client size is taken before scaling and set again afterwards, because the window frame
    // does not scale with the contents. For a description written at 120, a client width of 500
    // becomes 500 * 96 / 120 = 400.
    ChangeScale(96, FPixelsPerInch);
    SetClientSize({MulDiv(Client.cx, 96, FPixelsPerInch), MulDiv(Client.cy, 96, FPixelsPerInch)});
    // From here on the form counts as a 96 one, so another call of Loaded does not scale it a
    // second time.
    FPixelsPerInch = 96;
  }
  // SetActiveControl skips the CanFocus check during loading, so it is made up for here; a control
  // that cannot take the focus is dropped without an error.
  if (FActiveControl && !FActiveControl->CanFocus()) FActiveControl = nullptr;
}

// Accepts null or a control that lies on this form. During loading a control need not be focusable
// yet, since its Visible or Enabled may still be read.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control && (Control == this || GetParentForm(Control) != this ||
                  (!ComponentState().Contains(csLoading) && !Control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  // On an inactive form the choice is only remembered; SetActive moves the focus to it when the
  // form is activated.
  if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // Read before SetActiveControl, which moves the window focus itself on an active form. An
  // inactive form needs SetFocus as well, and that raises an error if the form is hidden or
  // disabled.
  const bool WasActive = FActive;
  SetActiveControl(Control);
  if (!WasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // A control about to be removed must not stay in FFocusedControl, so the record moves up to its
  // parent, from where the next focus change goes on.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->GetParent();
  if (Control->ContainsControl(FActiveControl)) {
    // With no active control left, SetWindowFocus gives the focus to the form's own window. A form
    // being destroyed skips that.
    FActiveControl = nullptr;
    if (FActive && !ComponentState().Contains(csDestroying)) SetWindowFocus();
  }
}

bool TCustomForm::IsFocusedForm() const { return FActive; }

// Brings the form's records and the enter and exit messages in line with a new focused control.
// Returns false when that control is already in the middle of such a change, or when a handler
// moved the focus elsewhere and so made this round out of date.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  ++FFocusCount;
  // Focus on the form itself is recorded as having no active control.
  FActiveControl = Control != this ? Control : nullptr;
  if (Screen) {
    Screen->SetActiveControl(Control);
    Screen->BringFormToFront(this);
  }
  // csFocusing marks a control whose change is under way, so a nested call for the same control
  // stops here instead of sending the messages again.
  if (Control->ControlState().Contains(csFocusing)) return false;
  TControlState Saved = Control->ControlState();
  Control->SetControlState(Saved + TControlState{csFocusing});
  // A handler that moves the focus again ends this round.
  const Integer Count = FFocusCount;
  // Each message may run user code. If that code leads to another SetFocusedControl, FFocusCount
  // has moved on and the outer call sends nothing more.
  auto Send = [&](TWinControl* C, UINT Msg) {
    C->Perform(Msg);
    return FFocusCount == Count;
  };
  bool Ok = true;
  try {
    if (Screen && Screen->FocusedForm() != this) {
      if (TCustomForm* Old = Screen->FocusedForm()) {
        // Cleared before the old form hears CM_DEACTIVATE, so a focus change made by its handler
        // does not deactivate it twice.
        Screen->SetFocusedForm(nullptr);
        Ok = Send(Old, CM_DEACTIVATE);
      }
      if (Ok) {
        Screen->SetFocusedForm(this);
        Ok = Send(this, CM_ACTIVATE);
      }
    }
    if (Ok) {
      if (!FFocusedControl) FFocusedControl = this;
      if (FFocusedControl != Control) {
        // Exits run from the innermost control outwards until a container of the new control is
        // reached. From Edit1 in Panel1 to Edit2 in Panel2, Edit1 and then Panel1 get CM_EXIT.
        // FFocusedControl moves before each message, so a nested call starts from the right place.
        while (Ok && FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
          TWinControl* Leaving = FFocusedControl;
          FFocusedControl = FFocusedControl->GetParent();
          Ok = Send(Leaving, CM_EXIT);
        }
        while (Ok && FFocusedControl != Control) {
          // Enters run from the outside in: the inner loop climbs from the target to the direct
          // child of FFocusedControl. In the same example Panel2 gets CM_ENTER first, then Edit2.
          TWinControl* Entering = Control;
          while (Entering->GetParent() != FFocusedControl) Entering = Entering->GetParent();
          FFocusedControl = Entering;
          Ok = Send(Entering, CM_ENTER);
        }
        if (Ok) Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
      }
    }
  } catch (...) {
    // Only csFocusing is taken out of the current state. Putting Saved back would undo state
    // changes the handlers made meanwhile.
    Control->SetControlState(Control->ControlState() - TControlState{csFocusing});
    throw;
  }
  Control->SetControlState(Control->ControlState() - TControlState{csFocusing});
  return Ok;
}

void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!(FVisible && FEnabled)) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  // A form without a window cannot hold the focus; the active control stays recorded for later.
  if (!HandleAllocated()) return;
  // An active control that has since become hidden or disabled is passed over in favour of the
  // form's own window.
  HWND Target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl->Handle() : Handle();
  ::SetFocus(Target);
}

// Deactivation changes only the flag. FActiveControl is kept, so the next activation returns the
// focus to the same control; if there is none, FindNextControl picks one.
void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    if (Screen) Screen->SetActiveForm(this);
    SetWindowFocus();
  }
}

// The form's own OnCloseQuery comes last and is not called once a visible owned form has refused.
// Without a handler the answer is yes.
bool TCustomForm::CloseQuery() {
  // Forms this one owns are asked too (MDI children in the library; here
  // any owned form), and any of them can refuse.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (auto* F = dynamic_cast<TCustomForm*>(Components(i)))
      if (F->FVisible && !F->CloseQuery()) return false;
  bool CanClose = true;
  if (OnCloseQuery.Assigned()) OnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::Close() {
  // A modal form is not closed here: setting the result makes ShowModal's loop call CloseModal,
  // which asks CloseQuery and OnClose there.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) return;
  // Closing the main form ends the application whatever action OnClose chose, except caNone, which
  // has already returned above.
  if (Application && Application->MainForm() == this) Application->Terminate();
  else if (Action == caHide) Hide();
  else if (Action == caMinimize) SetWindowState(wsMinimized);
  else Release();
}

// The posted message lets the handler that is running now finish before the form is deleted by
// Dispatch. Without a window there is nothing to post to and the form is deleted at once, so a
// caller must not use it after this call.
void TCustomForm::Release() {
  if (HandleAllocated()) PostMessageA(Handle(), CM_RELEASE, 0, 0);
  else delete this;
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

namespace {
// The windows a modal form has disabled, so that exactly these are enabled again afterwards.
struct TDisabledWindows {
  // The modal form's own window, which has to stay usable.
  HWND Keep;
  std::vector<HWND> List;
};
BOOL DisableOne(HWND Wnd, LPARAM Param) {
  auto* D = reinterpret_cast<TDisabledWindows*>(Param);
  // Windows already disabled are not recorded. With one modal form opened from another, the inner
  // one therefore does not enable what the outer one disabled.
  if (Wnd != D->Keep && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) {
    D->List.push_back(Wnd);
    EnableWindow(Wnd, FALSE);
  }
  return TRUE;
}
}  // namespace

// Runs a message loop of its own until FModalResult is set and accepted, with the thread's other
// visible windows disabled. The form must be hidden, enabled and not yet modal on entry, and is
// hidden again on return.
TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  if (!Application) throw EInvalidOperation("Cannot show a modal form without an application");
  // A control holding the mouse, for example during a drag, is told to give up first; it would
  // otherwise wait for a button release that goes to another window.
  if (HWND Cap = GetCapture()) SendMessageA(Cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FFormState.Include(fsModal);
  HWND ActiveWindow = GetActiveWindow();
  TCustomForm* SavedFocusedForm = Screen ? Screen->FocusedForm() : nullptr;
  const TCursor SavedCursor = Screen ? Screen->GetCursor() : crDefault;
  if (Screen) Screen->SetCursor(crDefault);
  TDisabledWindows Disabled{Handle(), {}};
  EnumThreadWindows(GetCurrentThreadId(), &DisableOne, LPARAM(&Disabled));
  // Shared by the normal and the failing way out. The windows are enabled before the earlier one
  // is activated, and each handle is checked because a window may have been destroyed while the
  // loop ran.
  auto Restore = [&] {
    for (HWND W : Disabled.List)
      if (IsWindow(W)) EnableWindow(W, TRUE);
    if (Screen) {
      // A cursor set to something else during the modal run is left as it is.
      if (Screen->GetCursor() == crDefault) Screen->SetCursor(SavedCursor);
      Screen->SetFocusedForm(SavedFocusedForm);
    }
    if (ActiveWindow && IsWindow(ActiveWindow)) SetActiveWindow(ActiveWindow);
    FFormState.Exclude(fsModal);
  };
  TModalResult Result = mrNone;
  try {
    Show();
    try {
      SendMessageA(Handle(), CM_ACTIVATE, 0, 0);
      // Reset after the form is shown and activated, so a result set in OnShow or OnActivate does
      // not end the loop.
      FModalResult = mrNone;
      do {
        Application->HandleMessage();
        // When the application is ending, the loop stops without asking CloseModal, so
        // OnCloseQuery cannot hold it up. Otherwise CloseModal may put the result back to mrNone,
        // and the loop goes on.
        if (Application->Terminated()) FModalResult = mrCancel;
        else if (FModalResult != mrNone) CloseModal();
      } while (FModalResult == mrNone);
      // Copied before the deactivation and the hiding, whose handlers could change the field.
      Result = FModalResult;
      SendMessageA(Handle(), CM_DEACTIVATE, 0, 0);
    } catch (...) {
      Hide();
      throw;
    }
    Hide();
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  return Result;
}

// Decides whether a modal result stands. A refusal from CloseQuery or caNone from OnClose resets
// it to mrNone and the form stays open; caHide leaves the hiding to ShowModal, and caFree posts
// the deletion for later.
void TCustomForm::CloseModal() {
  try {
    TCloseAction Action = caNone;
    if (CloseQuery()) {
      Action = caHide;
      DoClose(Action);
    }
    if (Action == caNone) FModalResult = mrNone;
    else if (Action == caFree) Release();
  } catch (const Exception&) {
    // A failing handler counts as a refusal: the error is reported and the form stays open.
    FModalResult = mrNone;
    Application->HandleException(this);
  }
}

// Used both for creating the window and by GetClientRect to work out the client area without one,
// so both see the same frame.
void TCustomForm::FormStyleBits(DWORD& Style, DWORD& ExStyle) const {
  Style = WS_CLIPCHILDREN;
  ExStyle = 0;
  switch (FBorderStyle) {
    case bsNone: Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Style |= WS_POPUP | WS_CAPTION;
      ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) ExStyle |= WS_EX_TOOLWINDOW;
  if (FBorderStyle != bsNone) {
    if (FBorderIcons.Contains(biSystemMenu)) Style |= WS_SYSMENU;
    // Tool windows and dialogs get no minimize or maximize box even if BorderIcons asks for them.
    // With the default icons, bsDialog ends up with a caption and a system menu only.
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Style |= WS_MAXIMIZEBOX;
    }
    if (FBorderStyle == bsDialog && FBorderIcons.Contains(biHelp)) ExStyle |= WS_EX_CONTEXTHELP;
  }
  if (FFormStyle == fsStayOnTop) ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  DWORD Style = 0, ExStyle = 0;
  FormStyleBits(Style, ExStyle);
  // A form without a parent is a top-level window, so the child styles go. For such a window
  // WndParent means the owner, here the application's window.
  if (!FParent && !FParentWindow) {
    Params.Style &= ~DWORD(WS_CHILD | WS_GROUP | WS_TABSTOP);
    Params.WndParent = Application ? Application->Handle() : nullptr;
  }
  Params.Style |= Style;
  Params.ExStyle |= ExStyle;
  Params.ExStyle &= ~DWORD(WS_EX_CONTROLPARENT);
  // A layered window stays unseen until its attributes are set, which CreateWnd does right after
  // creation.
  if (IsLayered() && !FParent && !FParentWindow) Params.ExStyle |= WS_EX_LAYERED;
  // Replaces the inherited class style; CS_DBLCLKS is needed for the window to receive
  // double-click messages.
  Params.WindowClass.style = CS_DBLCLKS;
}

TRect TCustomForm::GetClientRect() const {
  if (HandleAllocated()) return inherited::GetClientRect();
  // Without a window: what the frame of this border style leaves.
  DWORD Style = 0, ExStyle = 0;
  FormStyleBits(Style, ExStyle);
  // Growing an empty rectangle gives the thickness of the frame alone. If that is 16 by 39, a form
  // of 320 by 240 leaves a client area of 304 by 201; a form smaller than its frame gives 0.
  TRect Frame{0, 0, 0, 0};
  AdjustWindowRectEx(&Frame, Style, FMenu != nullptr, ExStyle);
  return {0, 0, std::max(0, FWidth - Frame.Width()), std::max(0, FHeight - Frame.Height())};
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // fsShowing is set while OnShow or OnHide runs, so a handler that shows or hides the same form
  // gets an error instead of a nested change.
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  FFormState.Include(fsShowing);
  try {
    if (FShowing) {
      // OnShow comes before the placing, so a size the handler sets is the one that gets centred.
      DoShow();
      if (FPosition == poScreenCenter || FPosition == poDesktopCenter ||
          (FPosition == poMainFormCenter && (!Application || !Application->MainForm() ||
                                             Application->MainForm() == this))) {
        // On a screen 1920 wide, a form 320 wide is placed at (1920 - 320) / 2 = 800. A form wider
        // than the screen starts at 0, so its left edge stays in view.
        const Integer X = std::max(0, (Screen ? Screen->Width() : 0) - FWidth) / 2;
        const Integer Y = std::max(0, (Screen ? Screen->Height() : 0) - FHeight) / 2;
        SetBounds(X, Y, FWidth, FHeight);
      } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
        // poOwnerFormCenter falls back to the main form when the owner is not a form. With no form
        // to centre on, or only itself, the form keeps its position.
        TCustomForm* Center = Application ? Application->MainForm() : nullptr;
        if (FPosition == poOwnerFormCenter)
          if (auto* O = dynamic_cast<TCustomForm*>(Owner())) Center = O;
        if (Center && Center != this)
          SetBounds(Center->FLeft + (Center->FWidth - FWidth) / 2, Center->FTop + (Center->FHeight - FHeight) / 2,
                    FWidth, FHeight);
      }
      // Indexed by TWindowState, so the order must follow normal, minimized, maximized.
      static const int ShowCommands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
      ShowWindow(FHandle, ShowCommands[FWindowState]);
      if (FFormStyle == fsStayOnTop)
        SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
      DoHide();
      ShowWindow(FHandle, SW_HIDE);
    }
  } catch (...) {
    FFormState.Exclude(fsShowing);
    throw;
  }
  FFormState.Exclude(fsShowing);
}

void TCustomForm::WMActivate(TMessage& Message) {
  // The high word tells whether the window is minimized, so only the low word is compared.
  const bool Activating = LOWORD(Message.WParam) != WA_INACTIVE;
  // The window's default activation focuses the form's own window, which
  // would forget the control chosen while the form showed; SetActive
  // focuses that control, or the form when there is none.
  if (!Activating) DefaultHandler(Message);
  SetActive(Activating);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSize(TMessage& Message) {
  // The user can change the state through the frame too. The field is written directly, because
  // SetWindowState would call ShowWindow for a change that has already happened.
  switch (Message.WParam) {
    case SIZE_MINIMIZED: FWindowState = wsMinimized; break;
    case SIZE_MAXIMIZED: FWindowState = wsMaximized; break;
    case SIZE_RESTORED: FWindowState = wsNormal; break;
    default: break;
  }
  inherited::WMSize(Message);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  // The window keeps its bounds; the client area is what the new frame leaves.
  FBorderStyle = Value;
  // The frame is part of the window's creation styles, so the window is made again. Without one,
  // the controls are only laid out for the new client area.
  if (HandleAllocated()) RecreateWnd();
  else Realign();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  // The program has no MDI window, and this layer has no MDI client: a form
  // (or form description) that asks for one is refused in words, and the
  // form keeps its style.
  if (Value == fsMDIChild || Value == fsMDIForm)
    throw EInvalidOperation("Form '" + GetName() + "': MDI form styles are not supported");
  // Reached only by supported styles. Without a window, FormStyleBits adds the topmost style at
  // creation.
  FFormStyle = Value;
  if (HandleAllocated())
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  static const int Commands[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
  // While the form is hidden the state is only stored; CMShowingChanged uses it when the form is
  // shown.
  if (HandleAllocated() && FShowing) ShowWindow(FHandle, Commands[Value]);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE: CMActionDispatch(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_ACTIVATE:
      if (OnActivate.Assigned()) OnActivate(this);
      break;
    case CM_DEACTIVATE:
      if (OnDeactivate.Assigned()) OnDeactivate(this);
      break;
    // Returns at once, because the form no longer exists after the delete.
    case CM_RELEASE: delete this; return;
    case WM_ACTIVATE: WMActivate(Message); break;
    case WM_CLOSE: WMClose(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case CM_ISSHORTCUT: Message.Result = IsShortCut(Message) ? 1 : 0; break;
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      // The main menu's messages are its own; the rest go to the controls.
      if (FMenu && FMenu->HandleMenuMessage(Message)) break;
      inherited::Dispatch(Message);
      break;
    default: inherited::Dispatch(Message);
  }
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu) {
    FMenu->SetForm(nullptr);
    FMenu->RemoveFreeNotification(this);
  }
  FMenu = Value;
  if (FMenu) {
    // A menu serves one form at a time. The other form lets go first, since its SetMenu clears the
    // menu's form and would otherwise undo the SetForm below.
    if (FMenu->Form() && FMenu->Form() != this)
      if (auto* Other = dynamic_cast<TCustomForm*>(FMenu->Form())) Other->SetMenu(nullptr);
    // Asks to be told when the menu is freed, so that Notification can clear FMenu.
    FMenu->FreeNotification(this);
    FMenu->SetForm(this);
  }
  if (HandleAllocated()) ::SetMenu(Handle(), FMenu ? FMenu->Handle() : nullptr);
}

// The menu bar and the layered attributes belong to the window itself, so they are applied again
// each time it is created, for example after a change of border style.
void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
  if (FMenu) ::SetMenu(Handle(), FMenu->Handle());
  UpdateLayeredAttributes();
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (FTransparentColorValue == Value) return;
  FTransparentColorValue = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::UpdateLayeredAttributes() {
  // Only a top-level window can be layered.
  if (!HandleAllocated() || FParent || FParentWindow) return;
  const LONG_PTR Ex = GetWindowLongPtrA(Handle(), GWL_EXSTYLE);
  if (IsLayered()) {
    // The window must have the layered style before its attributes can be set.
    if (!(Ex & WS_EX_LAYERED)) SetWindowLongPtrA(Handle(), GWL_EXSTYLE, Ex | WS_EX_LAYERED);
    // Both values are passed each time; the flags say which of them count.
    const DWORD Flags = (FAlphaBlend ? LWA_ALPHA : 0) | (FTransparentColor ? LWA_COLORKEY : 0);
    SetLayeredWindowAttributes(Handle(), ColorToRGB(FTransparentColorValue), FAlphaBlendValue, Flags);
  } else if (Ex & WS_EX_LAYERED) {
    SetWindowLongPtrA(Handle(), GWL_EXSTYLE, Ex & ~LONG_PTR(WS_EX_LAYERED));
    // Without the layered style the window has to paint itself again, so the frame and all
    // children are redrawn.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMenu) {
    // The menu is already being freed, so it is only forgotten here and not called.
    FMenu = nullptr;
    if (HandleAllocated()) ::SetMenu(Handle(), nullptr);
  }
}

// The first taker wins: the OnShortCut handler, then the main menu, then the action lists the form
// owns.
bool TCustomForm::IsShortCut(TMessage& Message) {
  bool Handled = false;
  if (OnShortCut.Assigned()) OnShortCut(Message, Handled);
  if (Handled) return true;
  if (FMenu && FMenu->WindowHandle() && FMenu->IsShortCut(Message)) return true;
  Word Key = Word(Message.WParam);
  // A modifier key pressed alone is not looked up in the action lists.
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) return false;
  TShortCut Sc = ShortCut(Key, KeyDataToShiftState(Message.LParam));
  for (Integer I = 0; I < ComponentCount(); ++I)
    if (auto* List = dynamic_cast<TActionList*>(Components(I)); List && List->IsShortCut(Sc)) return true;
  return false;
}

// Offers an action to one target after another until one takes it, which Result 1 reports to the
// sender. A form that is not showing takes none.
void TCustomForm::CMActionDispatch(TMessage& Message) {
  if (!FShowing) return;
  auto* Action = reinterpret_cast<TBasicAction*>(Message.LParam);
  const bool Update = Message.Msg == CM_ACTIONUPDATE;
  auto Offer = [&](TControl* C) { return C && (Update ? C->UpdateAction(Action) : C->ExecuteAction(Action)); };
  // The active control first, then the form, then every visible control.
  std::function<bool(TWinControl*)> Traverse = [&](TWinControl* Container) {
    // A container that is not showing is skipped with everything in it.
    if (!Container->GetShowing()) return false;
    for (Integer i = 0; i < Container->ControlCount(); ++i) {
      TControl* C = Container->Controls(i);
      if (C->GetVisible() && Offer(C)) return true;
      if (auto* W = dynamic_cast<TWinControl*>(C); W && Traverse(W)) return true;
    }
    return false;
  };
  if (Offer(FActiveControl) || Offer(this) || Traverse(this)) Message.Result = 1;
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  const Word Key = Word(Message.WParam);
  // GetKeyState is negative while a key is down, so this holds when Alt is up. With Alt held, Tab
  // and the arrows are not navigation and go on to the broadcast.
  if (GetKeyState(VK_MENU) >= 0) {
    if (Key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
      // Ctrl+Tab is left to page controls.
      SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
      Message.Result = 1;
      return;
    }
    // Arrow keys move among the controls of the active control's parent, with Right and Down going
    // forward. They end here even when there is no active control, so the buttons do not see them.
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
      if (FActiveControl && FActiveControl->GetParent()) {
        FActiveControl->GetParent()->SelectNext(FActiveControl, Key == VK_RIGHT || Key == VK_DOWN, false);
        Message.Result = 1;
      }
      return;
    }
  }
  // Enter and Esc reach the default and cancel buttons.
  Broadcast(Message);
}
