// The reader acts on words by its own names for them; what each word is
// comes from the grammar's table, which must know every one of them.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/richedit/RtfReader_p.h"

using namespace RtfInternal;

TEST(RtfWords, EveryWordTheReaderActsOnIsTheGrammars) {
  // Two names stand for words RTF spells otherwise: a border style's
  // many words, and "\do", a C++ keyword.
#define SX_RTF_CHECK(N)                                                            \
  if (std::string_view(#N) != "brdrstyle" && std::string_view(#N) != "drawobject") { \
    EXPECT_EQ(LookupRtfWord(#N), TRtfWord::N) << #N;                                 \
  }
  SX_RTF_WORDS(SX_RTF_CHECK)
#undef SX_RTF_CHECK
  EXPECT_EQ(LookupRtfWord("brdrdb"), TRtfWord::brdrstyle);
  EXPECT_EQ(LookupRtfWord("do"), TRtfWord::drawobject);
  EXPECT_EQ(LookupRtfWord("company"), TRtfWord::Unknown);
  EXPECT_TRUE(FindRtfWord("company").Info.Destination()) << "the grammar knows it: the reader skips its group";
}
