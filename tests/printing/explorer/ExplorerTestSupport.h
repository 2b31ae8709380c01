// ExplorerTestSupport.h — what the explorer tests share: a link whose
// report is a column of cells (so its stored reports are real ones), an
// explorer over a scratch folder, and a notifier that writes down what it
// is told.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "printing/explorer/dxPSExplorer.h"
#include "tests/printing/links/LinksTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace exptest {

// Every notification as a line: "added New Folder", "update 0", ...
class TRecordingNotifier : public TdxPSExplorerChangeNotifierAdapter {
public:
  using TdxPSExplorerChangeNotifierAdapter::TdxPSExplorerChangeNotifierAdapter;
  void ExplorerUpdateChanged(bool AEnded) override { Log.push_back(AEnded ? "update end" : "update begin"); }
  void FolderPopulated(TdxPSExplorerFolder* F) override { Log.push_back("populated " + F->GetName()); }
  void ItemAdded(TCustomdxPSExplorerItem* I) override { Log.push_back("added " + I->GetName()); }
  void ItemDataLoaded(TdxPSExplorerItem* I) override { Log.push_back("loaded " + I->GetName()); }
  void ItemDataUnloaded(TdxPSExplorerItem* I) override { Log.push_back("unloaded " + I->GetName()); }
  void ItemDeleting(TCustomdxPSExplorerItem* I) override { Log.push_back("deleting " + I->GetName()); }
  void ItemMoved(TCustomdxPSExplorerItem* I) override { Log.push_back("moved " + I->GetName()); }
  void ItemDocumentChanged(TdxPSExplorerItem* I) override { Log.push_back("document " + I->GetName()); }
  void ItemRenamed(TCustomdxPSExplorerItem* I) override { Log.push_back("renamed " + I->GetName()); }
  std::vector<std::string> Log;
};

class ExplorerTest : public linktest::LinksTest {
protected:
  void SetUp() override {
    linktest::LinksTest::SetUp();
    RegisterReportLink(linktest::TRowsLink::StaticClass(), linktest::TRowsSource::StaticClass(), nullptr);
    Source = new linktest::TRowsSource(Form.get());
    Source->Rows = 30;
    Source->OddColor = clTeal;
    Source->SetName("Rows");
    Link = dynamic_cast<linktest::TRowsLink*>(Printer->CreateLink(linktest::TRowsLink::StaticClass(), Source, Form.get()));
    Printer->SetCurrentLink(Link);
    Printer->RebuildReport(Link);
    Dir = std::make_unique<sxtest::TScratchDir>("explorer");
    Explorer = new TdxPSFolderExplorer(Form.get());
    Explorer->SetRootPath(Dir->Path().string());
  }
  void TearDown() override {
    Form.reset();
    Dir.reset();
    UnregisterReportLink(linktest::TRowsLink::StaticClass(), linktest::TRowsSource::StaticClass(), nullptr);
    linktest::LinksTest::TearDown();
  }
  // A stored report of the link as a file below the root.
  std::string SaveReport(const std::string& ARelative) {
    const std::string Path = *Dir / ARelative;
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    Link->SaveDataToFile(Path);
    return Path;
  }
  static void WriteFile(const std::string& APath, const std::string& ABytes) {
    std::filesystem::create_directories(std::filesystem::path(APath).parent_path());
    std::ofstream(APath, std::ios::binary) << ABytes;
  }
  static std::string ReadFile(const std::string& APath) {
    std::ifstream F(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  // The names of a folder's children in order, folders first.
  static std::vector<std::string> Names(TdxPSExplorerFolder* F) {
    std::vector<std::string> R;
    for (Integer I = 0; I < F->FolderCount(); ++I) R.push_back(F->Folders(I)->GetName());
    for (Integer I = 0; I < F->ItemCount(); ++I) R.push_back(F->Items(I)->GetName());
    return R;
  }
  // Runs the posted messages (deleted nodes are freed by one).
  static void Pump() {
    if (Application) Application->ProcessMessages();
  }

  linktest::TRowsSource* Source = nullptr;     // owned by Form
  linktest::TRowsLink* Link = nullptr;         // owned by Form
  TdxPSFolderExplorer* Explorer = nullptr;  // owned by Form
  std::unique_ptr<sxtest::TScratchDir> Dir;
};

}  // namespace exptest
