// dxBarComboStrings.h — the strings of a list combo, each with the
// characters it was added with (a wide-lines string list; see
// platform/rtl/WideLines.h).
#pragma once
#include "platform/rtl/WideLines.h"

class TdxBarComboStrings : public TWideLinesStringList {
  SX_CLASS(TdxBarComboStrings, TWideLinesStringList)
public:
  TdxBarComboStrings() = default;
};
