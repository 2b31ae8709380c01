// Replays the stored-report value seeds (what the writer makes of every
// value kind, fonts, masked images, image lists and both pools) and seeded
// mutations of them through the fuzz entry. SX_WRITE_SEEDS=dir writes the
// seeds anew from the writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/ImageList.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSPools.h"
#include "Mutations.h"
#include "support/TestFiles.h"

int ReportValuesFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

int Feed(const std::string& S) { return ReportValuesFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

std::string Written(const std::function<void(TdxPSDataWriter&)>& Write) {
  TMemoryStream S;
  {
    TdxPSDataWriter W(&S);
    Write(W);
  }
  return std::string(static_cast<const char*>(S.Memory()), std::size_t(S.GetSize()));
}

// The seeds as the writer makes them: name and bytes.
std::vector<std::pair<std::string, std::string>> MadeSeeds() {
  auto Sel = [](TdxPSDataWriter& W, Byte B) { W.Write(&B, 1); };
  std::vector<std::pair<std::string, std::string>> Out;
  Out.emplace_back("values", Written([&](auto& W) {
    Sel(W, 0), W.WriteInteger(-129);
    Sel(W, 1), W.WriteLargeInt(Int64(1) << 40);
    Sel(W, 2), W.WriteString("caf\xE9");
    Sel(W, 2), W.WriteString(AnsiString(300, 'x'));
    Sel(W, 3), W.WriteBoolean(true);
    Sel(W, 4), W.WriteDateTime(45000.25);
    Sel(W, 10), dxWriteIntegers(&W, {1, 2, 3});
    Sel(W, 11), W.WriteRect(TRect{1, 2, 3, 4});
    Sel(W, 12), W.WritePSVersion(TdxPSVersion{3, 5, 5});
    Sel(W, 13), W.WriteInteger(2), W.WriteInteger(7);
    Sel(W, 15), W.WriteListBegin(), W.WriteInteger(1), W.WriteListEnd();
  }));
  Out.emplace_back("fonts", Written([&](auto& W) {
    TFont F;
    F.SetName("Arial");
    F.SetStyle(TFontStyles{fsBold});
    Sel(W, 5), W.WriteFont(&F);
    TdxPSReportFontPool P;
    P.Add(&F);
    F.SetColor(clRed);
    P.Add(&F);
    Sel(W, 8), P.WriteData(&W);
  }));
  Out.emplace_back("images", Written([&](auto& W) {
    TBitmap B;
    B.SetSize(5, 3);
    B.Canvas()->Brush()->SetColor(clBlue);
    B.Canvas()->FillRect(TRect{1, 1, 3, 2});
    Sel(W, 6), W.WriteImage(&B);
    TdxPSBackgroundBitmapPool P;
    P.AddCopy(&B);
    Sel(W, 9), P.WriteData(&W);
    TImageList L(nullptr);
    L.SetSize(4, 4);
    L.Add(&B, nullptr);
    Sel(W, 7), W.WriteImageList(&L);
  }));
  return Out;
}

std::vector<std::string> Seeds() {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_report_values_fuzzer";
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}

}  // namespace

TEST(ReportValuesFuzz, SeedsAreReadWhole) {
  if (const char* D = std::getenv("SX_WRITE_SEEDS"); D && *D)
    for (const auto& [Name, Bytes] : MadeSeeds()) std::ofstream(std::filesystem::path(D) / Name, std::ios::binary) << Bytes;
  const auto Files = Seeds();
  ASSERT_GE(Files.size(), 3u);
  // The checked-in seeds are what the writer makes now.
  for (const auto& [Name, Bytes] : MadeSeeds()) {
    EXPECT_NE(std::find(Files.begin(), Files.end(), Bytes), Files.end()) << Name;
    EXPECT_GE(Feed(Bytes), 2) << Name << ": every value read";
  }
  EXPECT_EQ(Feed(""), 0);
}

TEST(ReportValuesFuzz, SeededMutationsEndCleanly) {
  FeedBinaryMutations(Seeds(), 20261212, 300, 21, [](const std::string& S) { Feed(S); });
}

// The input the fuzzer stopped on, kept beside the seeds: an image stored
// as a 32-bit BMP with masks other than 8-8-8, which ended the process.
// It reads as the picture its masks describe.
TEST(ReportValuesFuzz, FindingsAreReadOrRefused) {
  const auto Findings = sxtest::ReadFindings("sx_report_values_fuzzer");
  ASSERT_EQ(Findings.size(), 1u);
  for (const auto& [Name, B] : Findings) {
    SCOPED_TRACE(Name);
    Feed(B);
  }
}
