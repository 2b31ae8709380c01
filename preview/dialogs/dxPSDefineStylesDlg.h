// dxPSDefineStylesDlg.h — "Define Print Styles": the styles of a style
// manager, with page setup of a style, a copy or a new style, deleting a
// style or resetting a built-in one, and deleting every style that is not
// built in. The print styles' ShowDefinePrintStylesDialog reaches it.
#pragma once
#include <memory>

#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSForm.h"
#include "printing/styles/dxPSStyles.h"

// The help context every Define Print Styles dialog starts with.
extern Integer DefinePrintStylesDialogHelpContext;

struct TdxDefinePrintStylesDlgData {
  TdxPrintStyleManager* StyleManager = nullptr;
  AnsiString Title;
  bool PreviewBtnClicked = false;
  bool PrintBtnClicked = false;
};

class TdxfmDefinePrintStyles : public TCustomdxPSForm {
  SX_CLASS(TdxfmDefinePrintStyles, TCustomdxPSForm)
public:
  explicit TdxfmDefinePrintStyles(TComponent* AOwner);
  ~TdxfmDefinePrintStyles() override;

  void SetStyleManager(TdxPrintStyleManager* AManager);
  bool Execute();
  bool PreviewBtnClicked() const { return FPreviewBtnClicked; }
  bool PrintBtnClicked() const { return FPrintBtnClicked; }
  TBasedxPrintStyle* SelectedStyle() const;
  void RefreshList();

  TLabel* lblPrintStyles = nullptr;
  TListBox* lbxPrintStyles = nullptr;
  TButton *btnEdit = nullptr, *btnCopy = nullptr, *btnReset = nullptr, *btnClose = nullptr, *btnHelp = nullptr;
  TPopupMenu* pmPrintStyles = nullptr;
  TMenuItem *miEdit = nullptr, *miCopy = nullptr, *miReset = nullptr, *miLine = nullptr, *miClear = nullptr;

  void EditClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void ResetClick(TObject* Sender);
  void ClearClick(TObject* Sender);

protected:
  void Resize() override;

private:
  void SelectionChanged(TObject* Sender);
  void RefreshButtons();
  void PopupShowing(TObject* Sender);
  void StyleDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void StyleListChanged(TObject* Sender);
  bool Ask(const AnsiString& AText);
  // The list erases only below its last item: the items paint the rest
  // themselves, so erasing them first would only make them flicker.
  void ListWndProc(TMessage& Message);
  void FillBelowItems(HDC DC);

  TdxPrintStyleManager* FManager = nullptr;
  bool FPreviewBtnClicked = false, FPrintBtnClicked = false;
  AnsiString FDeleteCaption, FResetCaption, FNewCaption, FCopyCaption;
  std::unique_ptr<TdxStyleListChangedSubscriber> FSubscriber;
  TWndMethod FListProc;
  ULONG_PTR FListClassStyle = 0;
  bool FListClassStyleSet = false;
};

bool ShowDefinePrintStylesDialog(TdxDefinePrintStylesDlgData& AData);
// The print styles' Define Print Styles entry point, as registered.
bool dxShowDefinePrintStylesDialog(TdxPrintStyleManager* AManager, const AnsiString& ATitle,
                                   bool& APreviewBtnClicked, bool& APrintBtnClicked);
