// PreviewExplorerTestSupport.h — what the preview windows' explorer tests
// share: a link whose report is a column of cells (its stored reports are
// real ones), a folder explorer over a scratch folder given to the
// printer, and stored reports of that link saved below the folder.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "printing/explorer/dxPSExplorer.h"
#include "printing/links/dxPSLinkReg.h"
#include "tests/printing/links/LinksTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace pvtest {

class TExplorerScene {
public:
  // Rows of the link's component: the stored reports are saved with more,
  // so a loaded report and the component have different page counts.
  TExplorerScene(TComponent* AOwner, TCustomdxComponentPrinter* APrinter) : FPrinter(APrinter) {
    RegisterReportLink(linktest::TRowsLink::StaticClass(), linktest::TRowsSource::StaticClass(), nullptr);
    Source = new linktest::TRowsSource(AOwner);
    Source->Rows = 30;
    Source->OddColor = clTeal;
    Source->SetName("Rows");
    Link = dynamic_cast<linktest::TRowsLink*>(
        APrinter->CreateLink(linktest::TRowsLink::StaticClass(), Source, AOwner));
    APrinter->SetCurrentLink(Link);
    Dir = std::make_unique<sxtest::TScratchDir>("preview-explorer");
    Explorer = new TdxPSFolderExplorer(AOwner);
    Explorer->SetRootPath(Dir->Path().string());
    APrinter->SetExplorer(Explorer);
  }
  ~TExplorerScene() {
    UnregisterReportLink(linktest::TRowsLink::StaticClass(), linktest::TRowsSource::StaticClass(), nullptr);
  }
  // A stored report of the link with ARows rows, as a file below the root;
  // the link is built again from its component afterwards.
  std::string SaveReport(const std::string& ARelative, Integer ARows = 200) {
    const std::string Path = *Dir / ARelative;
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    const Integer Kept = Source->Rows;
    Source->Rows = ARows;
    FPrinter->RebuildReport(Link);
    Link->SaveDataToFile(Path);
    Source->Rows = Kept;
    FPrinter->RebuildReport(Link);
    return Path;
  }
  // The stored reports and folders in a folder of the disk, sorted.
  std::vector<std::string> OnDisk(const std::string& ARelative = "") const {
    std::vector<std::string> R;
    for (const auto& E : std::filesystem::directory_iterator(Dir->Path() / ARelative))
      R.push_back(E.path().filename().string());
    std::sort(R.begin(), R.end());
    return R;
  }

  linktest::TRowsSource* Source = nullptr;  // owned by the owner given
  linktest::TRowsLink* Link = nullptr;      // owned by the owner given
  TdxPSFolderExplorer* Explorer = nullptr;  // owned by the owner given
  std::unique_ptr<sxtest::TScratchDir> Dir;

private:
  TCustomdxComponentPrinter* FPrinter;
};

// The tree's texts, depth first, children of collapsed nodes left out,
// each indented by its level.
inline std::vector<std::string> TreeTexts(TCustomdxPSExplorerTreeContainer* AContainer) {
  std::vector<std::string> R;
  auto* TV = AContainer ? dynamic_cast<TCustomTreeView*>(AContainer->GetTreeControl()) : nullptr;
  if (!TV) return R;
  for (TTreeNode* N = TV->GetItems()->GetFirstNode(); N; N = N->GetNext())
    if (N->IsVisible() || N->Level() == 0) R.push_back(std::string(size_t(N->Level()) * 2, ' ') + N->GetText());
  return R;
}

}  // namespace pvtest
