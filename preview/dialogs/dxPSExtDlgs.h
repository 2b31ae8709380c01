// dxPSExtDlgs.h — the open and save dialogs of stored report files
// ("*.rps") with a preview panel: selecting a file reads its document
// section and shows the report's stored preview picture, or says that the
// file is no report ("(File is not a ReportDocument or Corrupted)") or that
// there is none ("(None)").
//
// Only regular files are read, through the stored-report reader and
// within its bounds: a folder, a FIFO, a device, a locked or unreadable
// file gives the "Corrupted" hint and the dialog stays usable.
//
// Ownership: the dialog owns its panel and controls (they are put on the
// dialog's form while it shows) and the document it read.
#pragma once
#include <memory>

#include "platform/forms/Buttons.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "preview/controls/dxExtCtrls.h"
#include "printing/links/dxPSCore.h"

class TdxPSOpenReportDialog : public TOpenDialog {
  SX_CLASS(TdxPSOpenReportDialog, TOpenDialog)
public:
  explicit TdxPSOpenReportDialog(TComponent* AOwner);
  ~TdxPSOpenReportDialog() override;

  bool Execute() override;
  void DoSelectionChange() override;

  // Virtual operations introduced, in slot order.
  virtual void CreateControls();
  virtual void UpdateLayout();
  // The name is of something that exists and whose attributes read.
  virtual bool IsFileValid(const AnsiString& AFileName);
  virtual void LoadStrings();
  virtual void UpdateControls();

  // The document of the file last selected (nil when it is no report).
  TdxPSReportDocument* GetReportDocument() const { return FReportDocument.get(); }
  // The name the selection gave last (empty when none).
  const AnsiString& GetLastFileName() const { return FLastFileName; }
  // The file name the selection in the shown form stands for.
  AnsiString GetSelectedFileName() const;

  TPanel* pnlPicture = nullptr;
  TPanel* pnlToolBar = nullptr;
  TLabel* lblPreview = nullptr;
  TSpeedButton* btnPreview = nullptr;
  TdxPSImageScrollBox* sbxPreview = nullptr;

protected:
  TForm* CreateForm() override;
  void DoShow() override;
  void DoClose() override;
  void LoadDocument(const AnsiString& AFileName);

private:
  void PreviewClick(TObject* Sender);
  AnsiString FLastFileName;
  std::unique_ptr<TdxPSReportDocument> FReportDocument;
};

class TdxPSSaveReportDialog : public TdxPSOpenReportDialog {
  SX_CLASS(TdxPSSaveReportDialog, TdxPSOpenReportDialog)
public:
  explicit TdxPSSaveReportDialog(TComponent* AOwner);

protected:
  bool IsSaveDialog() const override { return true; }
};
