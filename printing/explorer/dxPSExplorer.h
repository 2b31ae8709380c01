// dxPSExplorer.h — the report explorer: stored reports organised as items in
// folders, loaded into a link and unloaded, with listeners told of changes.
// The component printer refers to one (free-notified).
//
// State: declared; the explorer issue builds the nodes, the component and
// the tree container. FIXME bodies raise ENotImplemented.
#pragma once
#include "platform/rtl/Component.h"

class TBasedxReportLink;

class TCustomdxPSExplorer : public TComponent {
  SX_CLASS(TCustomdxPSExplorer, TComponent)
public:
  explicit TCustomdxPSExplorer(TComponent* AOwner) : TComponent(AOwner) {}
  virtual void Refresh();
  virtual void LoadItemData(TObject* AItem, TBasedxReportLink* ALink);
  virtual void UnloadItemData(TObject* AItem);
};
