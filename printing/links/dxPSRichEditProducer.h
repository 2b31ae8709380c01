// dxPSRichEditProducer.h — how the container report link prints a rich
// edit among the controls of a form: one graphic item holding a picture of
// the control's formatted text, measured and drawn with EM_FORMATRANGE as
// the rich-edit link does.
#pragma once
#include <memory>

#include "printing/links/dxPSContainerProducers.h"

class TdxPSCustomRichEditProducer : public TdxPSContainerCustomWinControlProducer {
  SX_CLASS(TdxPSCustomRichEditProducer, TdxPSContainerCustomWinControlProducer)
public:
  TClass ItemClass() override;
  AnsiString GetCaption() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  // A picture of the text at the control's width: as high as the whole text
  // when the item expands in height, else at most the control's height.
  // Nil when the control has no text or no width.
  virtual std::unique_ptr<TGraphic> CreateImage();
};

// Start-up: the producer registered for rich edits; undone at shutdown.
void dxPSRichEditProducerInitialize();
void dxPSRichEditProducerFinalize();
