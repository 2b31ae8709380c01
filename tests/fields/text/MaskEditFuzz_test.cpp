// Replays seeds and seeded mutations of them through the masked editor's
// fuzz driver, for each mask kind.
#include <cstdio>
#include <filesystem>
#include <string>
#include "fields/text/MaskEditFuzz.h"
#include "fields/text/TextEditTest.h"
#include "fuzz/Mutations.h"
#include "support/TestFiles.h"

namespace {

// Kind byte (3 standard, 1 expression, 2 with automatic literals), the
// mask, a line feed, then step pairs: 4 key (8 Left, 1 Right, 2 Home,
// 3 End, 4 Delete, 5 Backspace; +0x80 with Shift), 1 character, 2 click,
// 3 paste of the next bytes.
const char* const Seeds[] = {
    "\x03" "000-00\n" "\x01" "1\x01" "2\x01" "x\x04\x05\x04\x08\x01" "9\x03\x04" "1234",
    "\x03" "!(999) 000-0000;1;_\n" "\x01" "5\x02\x10\x01" "7\x04\x04\x03\x03" "abc",
    "\x03" ">LL<ll\n" "\x01" "a\x01" "B\x04\x88\x01" "c\x04\x02\x04\x84",
    "\x01" "\\d+\n" "\x01" "1\x01" "a\x01" "2\x04\x08\x01" "x\x04\x02\x03\x05" "99a99",
    "\x01" "\\d+|\\dx\n" "\x01" "1\x01" "2\x01" "3\x04\x03\x04\x08\x04\x08\x01" "x",
    "\x01" "a\\d*b\n" "\x01" "a\x01" "1\x01" "2\x01" "b\x04\x02\x04\x01\x04\x04",
    "\x02" "\\d\\d':'\\d\\d\n" "\x01" "1\x01" "2\x01" "3\x04\x05\x04\x08\x04\x08\x01" "4",
    "\x02" "'('\\d+')'\n" "\x04\x02\x04\x04\x01" "5\x04\x05\x01" "6\x03\x02" "78\x04\x88",
    "\x01" "([012]?[1-9]|[123]0|31)/(0?[1-9]|1[012])/\\d\\d\\d\\d\n" "\x03\x08" "1/2/2024\x04\x05",
    "\x02" "'AB'\\d\n" "\x01" "a\x01" "b\x01" "1\x04\x08\x04\x05\x02\x30",
};
}  // namespace

TEST_F(TextEditTest, MaskedEditorFuzzSeedsAndMutationsKeepTheTextInItsMask) {
  auto* E = new TcxMaskEdit(Form.get());
  E->SetParent(Form.get());
  E->SetBounds(8, 392, 160, 21);
  E->GetProperties()->BeepOnError = true;
  Pump();
  auto Feed = [&](const std::string& S) {
    const std::string Failed = MaskEditFuzzRun(E, reinterpret_cast<const std::uint8_t*>(S.data()), S.size());
    std::string Hex;
    for (unsigned char C : S) {
      char B[5];
      snprintf(B, sizeof B, C >= 32 && C < 127 && C != '\\' ? "%c" : "\\x%02X", C);
      Hex += B;
    }
    EXPECT_EQ(Failed, "") << "input " << Hex;
  };
  for (const char* S : Seeds) Feed(S);
  // The libFuzzer target's seed files.
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_mask_edit_fuzzer";
  int Files = 0;
  for (const auto& F : std::filesystem::directory_iterator(Dir)) {
    Feed(sxtest::ReadFile(F.path()));
    ++Files;
  }
  EXPECT_GE(Files, 8);
  // A long paste into each kind.
  for (const char* Kind : {"\x03" "000-00\n", "\x01" "\\d+\n", "\x02" "\\d\\d':'\\d\\d\n"})
    Feed(std::string(Kind) + "\x03\x17" + std::string(23, '7') + "\x04\x05");
  FeedMutations(Seeds, 68u, 100, std::string("\\d+()|'0123456789:-/ax\n\x01\x02\x03\x04\x05\x85\x88"), Feed);
  delete E;
}
