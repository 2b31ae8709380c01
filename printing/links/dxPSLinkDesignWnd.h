// dxPSLinkDesignWnd.h — the windows in which a user changes one report
// link's own settings: TAbstractdxReportLinkDesignWindow binds a window to
// a link and runs it modally; TStandarddxReportLinkDesignWindow adds the
// standard row of buttons (OK, Cancel or Close, Apply, Help, Restore
// Original, Restore Defaults, Title Properties), the modified and applied
// logic and an update count. Concrete designers derive from the standard
// window and fill LoadData and UpdatePreview.
//
// Ownership: the link's RunDesigner makes the window with no owner, runs it
// on the link and frees it (dxPSFreeForm); the window borrows the link. The
// buttons are the window's components.
#pragma once
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/IconGraphic.h"
#include "printing/core/dxPSForm.h"

class TBasedxReportLink;
class TPanel;

class TAbstractdxReportLinkDesignWindow : public TCustomdxPSForm {
  SX_CLASS(TAbstractdxReportLinkDesignWindow, TCustomdxPSForm)
public:
  explicit TAbstractdxReportLinkDesignWindow(TComponent* AOwner);
  ~TAbstractdxReportLinkDesignWindow() override;
  static void Published(TPublished<TAbstractdxReportLinkDesignWindow>& P);

  // Virtual operations in slot order.
  virtual void RestoreKeyPreview();
  virtual void SaveKeyPreview();
  virtual void Initialize();
  virtual void LoadStrings() {}
  virtual void UpdateControlsState() {}
  // Initializes the window, then shows it modally when it has a link;
  // whether it closed with OK.
  virtual bool Execute();
  virtual bool CanApply() = 0;

  TBasedxReportLink* GetReportLink() const { return FReportLink; }
  void SetReportLink(TBasedxReportLink* Value) { FReportLink = Value; }
  bool GetModified() const { return FModified; }
  // A change clears Applied; the controls follow.
  void SetModified(bool Value);
  bool GetApplied() const { return FApplied; }
  bool IsInitializing() const { return FInitializing; }
  // The link is being edited in a form designer.
  bool IsDesigning() const;
  // The caption is stored only when it differs from "Format Report".
  AnsiString GetDesignCaption() const { return GetCaption(); }
  void SetDesignCaption(const AnsiString& Value) { SetCaption(Value); }

protected:
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  bool IsCaptionStored() const;

  TBasedxReportLink* FReportLink = nullptr;  // borrowed
  bool FApplied = false;

private:
  void WMHelp(TMessage& Message);
  std::unique_ptr<TIcon> FIcon;  // the designer icon, when the form has none
  bool FInitializing = false;
  bool FModified = false;
  bool FSavedKeyPreview = false;
};

class TStandarddxReportLinkDesignWindow : public TAbstractdxReportLinkDesignWindow {
  SX_CLASS(TStandarddxReportLinkDesignWindow, TAbstractdxReportLinkDesignWindow)
public:
  explicit TStandarddxReportLinkDesignWindow(TComponent* AOwner);
  ~TStandarddxReportLinkDesignWindow() override;

  bool CanApply() override;
  void UpdateControlsState() override;
  void Initialize() override;
  void LoadStrings() override;

  // Virtual operations added here, in slot order.
  virtual void DoApply();
  virtual void ApplyClick(TObject* Sender);
  virtual void RestoreDefaultsClick(TObject* Sender);
  virtual void RestoreOriginalClick(TObject* Sender);
  virtual void TitlePropertiesClick(TObject* Sender);
  // Fills the controls from the link (nothing here).
  virtual void LoadData() {}
  // The panel the concrete window shows its preview in (none here). With
  // visual themes on, Initialize takes the panel's painting over: it loses
  // its bevels and paints a themed background and a flat frame.
  virtual TPanel* GetPreviewHost() { return nullptr; }
  virtual void PreviewHostWndProc(TMessage& Message);
  // The host's parent's themed background with themes on and a host; the
  // window colour otherwise.
  virtual void PaintPreviewBackground(TCanvas* ACanvas, const TRect& R);
  virtual void UpdatePreview() {}
  virtual void BeginUpdate() { ++FUpdateCount; }
  // At 0 the preview is brought up to date.
  virtual void EndUpdate();

  bool IsUpdateLocked() const { return FUpdateCount > 0; }
  // Cancel reads "Close" from the first successful Apply on.
  bool IsCloseMode() const { return FCloseMode; }
  // Places the buttons for the window's client size (every resize does).
  void LayoutButtons();

  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnApply = nullptr;
  TButton* btnHelp = nullptr;
  TButton* btnRestoreOriginal = nullptr;
  TButton* btnRestoreDefaults = nullptr;
  TButton* btnTitleProperties = nullptr;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  // Hooks the preview host's window procedure when themes are on.
  void HookPreviewHost();
  // The screen's resolution the buttons are sized for.
  virtual Integer GetPixelsPerInchForLayout();
  // Arranges the buttons for the link once, in Initialize.
  void ArrangeButtons();
  void SetCloseMode();

private:
  bool BuildAborted() const;
  // What an apply or a changed title leaves: Cancel reads "Close" and the
  // window counts as applied, unless the rebuild was aborted.
  void FinishApply(bool AApplied);
  // The link restored one way or the other and the controls filled again;
  // the window counts as changed.
  void RestoreAndReload(void (TBasedxReportLink::*ARestore)());
  void UnhookPreviewHost();
  void PaintThemedPreviewHost(HDC DC);
  TPanel* FPreviewHost = nullptr;  // hooked; one of the window's components
  TWndMethod FPrevPreviewHostWndProc;
  Integer FUpdateCount = 0;
  bool FCloseMode = false;
};
