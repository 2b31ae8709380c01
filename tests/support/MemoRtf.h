// MemoRtf.h — an editor's document saved as RTF and opened again in a
// fresh editor, as a user's saved file is.
#pragma once
#include <memory>
#include <string>
#include "editor/controls/DCMemo.h"
#include "platform/rtl/Streams.h"

namespace sxtest {

// The editor that reads M's saved RTF; Rtf, when given, gets that RTF
// for failure messages.
inline std::unique_ptr<TDCMemo> ReopenedFromRtf(TCustomDCMemo& M, std::string* Rtf = nullptr) {
  TStringStream Saved;
  M.ExportRtfToStream(&Saved, false);
  auto Back = std::make_unique<TDCMemo>(nullptr);
  Back->SetClipboardType(cbRtf);
  TStringStream In(Saved.DataString());
  Back->ImportFromStream(&In);
  if (Rtf) *Rtf = Saved.DataString();
  return Back;
}

}  // namespace sxtest
