// RtfWords.cpp — the reader's words: each word of the grammar's table the
// reader acts on, by its place in that table.
#include <vector>

#include "platform/richedit/RtfReader_p.h"

namespace RtfInternal {

namespace {

struct TWordTable {
  std::vector<TRtfWord> ByIndex;  // by the grammar's index

  TWordTable() {
    ByIndex.assign(RtfWordCount(), TRtfWord::Unknown);
    const auto Add = [&](std::string_view Name, TRtfWord W) {
      const TRtfWordInfo Info = RtfWordInfo(Name);
      if (Info.Kind != TRtfWordKind::Unknown) ByIndex[Info.Index] = W;
    };
#define SX_RTF_ADD(N) Add(#N, TRtfWord::N);
    SX_RTF_WORDS(SX_RTF_ADD)
#undef SX_RTF_ADD
    // Words that act as another: every border style draws a border, and
    // the doubled strike-out is a strike-out.
    for (const char* Style :
         {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrhair", "brdrinset",
          "brdroutset", "brdrtriple", "brdrwavy", "brdrwavydb", "brdrdashsm", "brdrdashd",
          "brdrdashdd", "brdrdashdotstr", "brdrengrave", "brdremboss", "brdrframe",
          "brdrtnthsg", "brdrthtnsg", "brdrtnthtnsg", "brdrtnthmg", "brdrthtnmg", "brdrtnthtnmg",
          "brdrtnthlg", "brdrthtnlg", "brdrtnthtnlg"})
      Add(Style, TRtfWord::brdrstyle);
    for (const char* None : {"brdrnil", "brdrtbl"}) Add(None, TRtfWord::brdrnone);
    // A drawing object's word is a C++ keyword.
    Add("do", TRtfWord::drawobject);
  }
};

const TWordTable& Table() {
  static const TWordTable T;
  return T;
}

}  // namespace

TRtfWordFound FindRtfWord(std::string_view Name) {
  const TRtfWordInfo Info = RtfWordInfo(Name);
  if (Info.Kind == TRtfWordKind::Unknown) return {};
  return {Info, Table().ByIndex[Info.Index]};
}

}  // namespace RtfInternal
