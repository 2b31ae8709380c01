// The program's forms as laid out fit the faces their fonts map to here:
// every registered form (and each engine's setup dialog) is made, and no
// control's caption is wider than the control, nor does a label that
// sizes itself to its caption run into a control beside it.
#include "MainWindowFixture.h"

#include <sstream>

#include "export/dialogs/EngineDlgs.h"
#include "export/dialogs/SheetDlgs.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/RegisteredClasses.h"
#include "platform/win/HeadlessDisplay.h"

namespace {
using sxtest::MainWindowTest;

// The caption's width in the control's font, as the control draws it.
int CaptionWidth(TControl* C, const AnsiString& Caption) {
  HDC Dc = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(Dc, C->GetFont()->GetHandle());
  const AnsiString Text = StripHotkey(Caption);
  TSize S{};
  GetTextExtentPoint32A(Dc, Text.c_str(), int(Text.size()), &S);
  SelectObject(Dc, Old);
  DeleteDC(Dc);
  return S.cx;
}

// Room beside the caption a kind of control keeps for itself; -1 for
// controls whose caption is not checked against their width.
int Chrome(TControl* C) {
  if (dynamic_cast<TButton*>(C) || dynamic_cast<TBitBtn*>(C)) return 8;  // the face's bevel and focus margin
  if (dynamic_cast<TCustomCheckBox*>(C) || dynamic_cast<TRadioButton*>(C)) return 17;  // the box and its gap
  if (dynamic_cast<TCustomGroupBox*>(C)) return 16;                                  // the frame's ends
  if (auto* L = dynamic_cast<TCustomLabel*>(C); L && !L->GetWordWrap()) return 0;
  return -1;
}

// One line per control whose caption does not fit, named by form.
void CheckControls(const AnsiString& Form, TWinControl* Parent, std::ostringstream& Wrong, int& Checked) {
  for (Integer I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    if (auto* W = dynamic_cast<TWinControl*>(C)) CheckControls(Form, W, Wrong, Checked);
    // A list's lines within its client area, after the list's own margin;
    // lines longer than any list could show are not captions.
    if (auto* L = dynamic_cast<TCustomListBox*>(C); L && C->GetVisible()) {
      TStrings* Lines = L->GetItems();
      for (Integer K = 0; K < Lines->GetCount(); ++K) {
        ++Checked;
        const int Need = CaptionWidth(C, Lines->GetStrings(K)) + 2;
        if (Need > C->ClientWidth() && Need < 400)
          Wrong << Form << "." << C->GetName() << " line \"" << Lines->GetStrings(K) << "\": needs " << Need
                << ", has " << C->ClientWidth() << "\n";
      }
    }
    const AnsiString Caption = C->GetCaption();
    const int Room = Chrome(C);
    if (!C->GetVisible() || Caption.empty() || Room < 0) continue;
    ++Checked;
    const int Need = CaptionWidth(C, Caption) + Room;
    if (Need > C->GetWidth())
      Wrong << Form << "." << C->GetName() << " \"" << Caption << "\": needs " << Need << ", has " << C->GetWidth()
            << "\n";
    // A label sized to its caption must stop before the controls beside it.
    auto* L = dynamic_cast<TCustomLabel*>(C);
    if (!L || !L->GetAutoSize()) continue;
    const TRect Mine = C->BoundsRect();
    for (Integer K = 0; K < Parent->ControlCount(); ++K) {
      TControl* O = Parent->Controls(K);
      if (O == C || !O->GetVisible()) continue;
      const TRect Other = O->BoundsRect();
      const bool Meet = Mine.Left < Other.Right && Other.Left < Mine.Right && Mine.Top < Other.Bottom &&
                        Other.Top < Mine.Bottom;
      if (Meet)
        Wrong << Form << "." << C->GetName() << " \"" << Caption << "\" (" << Mine.Left << ".." << Mine.Right
              << ") runs into " << O->GetName() << " (" << Other.Left << ".." << Other.Right << ")\n";
    }
  }
}

class FormsFitTest : public MainWindowTest {};
}  // namespace

TEST_F(FormsFitTest, EveryFormsCaptionsFitTheirControls) {
  CreateMainWindow();
  std::ostringstream Wrong;
  int Forms = 0, Checked = 0;
  auto Check = [&](TCustomForm* F) {
    ++Forms;
    HeadlessDisplay().ProcessMessages();
    CheckControls(F->ClassName(), F, Wrong, Checked);
  };
  Check(Main);
  for (TClass K : RegisteredClasses()) {
    if (!K->InheritsFrom(TCustomForm::StaticClass()) || K == TMainForm::StaticClass()) continue;
    std::unique_ptr<TObject> F(K->Create(Main));
    Check(dynamic_cast<TCustomForm*>(F.get()));
  }
  // The engines' setup dialogs are made by their engines, not by name.
  std::vector<std::unique_ptr<TgtDocumentDlg>> Setup;
  Setup.emplace_back(new TgtPDFEngineDlg(Main));
  Setup.emplace_back(new TgtSVGEngineDlg(Main));
  Setup.emplace_back(new TgtPlainSheetDlg(Main));
  Setup.emplace_back(new TgtBMPEngineDlg(Main));
  Setup.emplace_back(new TgtJPEGEngineDlg(Main));
  Setup.emplace_back(new TgtPNGEngineDlg(Main));
  Setup.emplace_back(new TgtExcelEngineDlg(Main));
  Setup.emplace_back(new TgtQuattroProEngineDlg(Main));
  Setup.emplace_back(new TgtLotusEngineDlg(Main));
  for (auto& F : Setup) {
    static_cast<TgtDocumentDlg*>(F.get())->Initialize();
    Check(F.get());
  }
  EXPECT_GE(Forms, 12);
  EXPECT_GE(Checked, 300) << "the captions looked at";
  EXPECT_EQ(Wrong.str(), "");
}
