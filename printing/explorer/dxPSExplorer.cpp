#include "printing/explorer/dxPSExplorer.h"

// FIXME: built by the report explorer issue.
void TCustomdxPSExplorer::Refresh() { SX_NOT_IMPLEMENTED("TCustomdxPSExplorer::Refresh"); }
void TCustomdxPSExplorer::LoadItemData(TObject*, TBasedxReportLink*) {
  SX_NOT_IMPLEMENTED("TCustomdxPSExplorer::LoadItemData");
}
void TCustomdxPSExplorer::UnloadItemData(TObject*) { SX_NOT_IMPLEMENTED("TCustomdxPSExplorer::UnloadItemData"); }
