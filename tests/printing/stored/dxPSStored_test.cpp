// Stored reports: a link's report saved as an "rps" stream or file and
// shown again without its component, damaged streams refused with the
// link's report kept, saves that are whole or report their error, and the
// preview taking only stored reports dropped on it.
#include "tests/printing/links/LinksTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ole/DataObject.h"
#include "platform/ole/DropFormats.h"
#include "platform/rtl/Streams.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSReportDataItems.h"
#include "tests/support/ScratchDir.h"

namespace linktest {
namespace {

using linktest::TRowsLink;
using linktest::TRowsSource;

class StoredTest : public LinksTest {
protected:
  void SetUp() override {
    LinksTest::SetUp();
    UseTestPreview();
    RegisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
    Source = new TRowsSource(Form.get());
    Source->Rows = 40;
    Source->SetName("Source");
  }
  void TearDown() override {
    UnregisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
    LinksTest::TearDown();
  }
  TRowsLink* NewLink(TComponent* AComponent) {
    auto* L = dynamic_cast<TRowsLink*>(Printer->CreateLink(TRowsLink::StaticClass(), AComponent, Form.get()));
    return L;
  }
  static std::string Bytes(TMemoryStream& M) {
    return std::string(static_cast<const char*>(M.Memory()), size_t(M.GetSize()));
  }
  static void PutInt(std::string& S, size_t At, Integer V) {
    for (int I = 0; I < 4; ++I) S[At + I] = char(std::uint32_t(V) >> (8 * I));
  }
  static Integer GetInt(const std::string& S, size_t At) {
    std::uint32_t V = 0;
    for (int I = 0; I < 4; ++I) V |= std::uint32_t(Byte(S[At + I])) << (8 * I);
    return Integer(V);
  }
  // The build says the report is too large and keeps nothing a save could
  // write.
  void ExpectNotBuilt(TRowsLink* T) {
    try {
      Printer->RebuildReport(T);
      ADD_FAILURE() << "built";
    } catch (const EdxPSPaginationError& E) {
      EXPECT_EQ(std::string(E.Message()), "The report is too large to cut into pages.");
    }
    EXPECT_EQ(T->GetPageCount(), 0);
    EXPECT_EQ(T->GetReportCells(), nullptr);
    TMemoryStream Saved;
    EXPECT_THROW(T->SaveDataToStream(&Saved), EdxPSPaginationError);
    EXPECT_EQ(Saved.GetSize(), 0);
  }
  TRowsSource* Source = nullptr;
  static inline std::vector<DWORD> Results;
  static inline std::vector<std::string> Dropped;
  static inline AnsiString Caption;
};

TEST_F(StoredTest, ASavedReportLoadsWithoutItsSourceAndPaintsTheSame) {
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  const Integer Pages = L->GetPageCount();
  ASSERT_GT(Pages, 1);
  TMemoryStream M;
  L->SaveDataToStream(&M);
  const std::string S = Bytes(M);
  ASSERT_GT(S.size(), 36u);
  EXPECT_EQ(GetInt(S, 0), 32);
  EXPECT_EQ(GetInt(S, 4), 36);
  for (size_t I = 20; I < 36; I += 4) EXPECT_EQ(GetInt(S, I), 0);
  EXPECT_TRUE(TBasedxReportLink::IsValidStoredReport(&M));
  EXPECT_EQ(TBasedxReportLink::ExtractStorageInfo(&M)->ComponentClassName, "TRowsSource");

  TRowsLink* Stored = NewLink(nullptr);
  Stored->GetReportTitle()->SetText("own title");
  Stored->LoadDataFromStream(&M);
  EXPECT_EQ(Stored->GetDataSource(), 1);
  EXPECT_TRUE(Stored->DataProviderPresent());
  Printer->RebuildReport(Stored);
  EXPECT_EQ(Stored->GetPageCount(), Pages);
  for (Integer P = 0; P < Pages; ++P) {
    SCOPED_TRACE(P);
    TBitmap A, B;
    A.SetSize(200, 260);
    B.SetSize(200, 260);
    Printer->PaintPage(A.Canvas(), P, {0, 0, 200, 260}, {0, 0, 200, 260}, L);
    Printer->PaintPage(B.Canvas(), P, {0, 0, 200, 260}, {0, 0, 200, 260}, Stored);
    for (Integer Y = 0; Y < 260; Y += 13)
      for (Integer X = 0; X < 200; X += 11) ASSERT_EQ(A.Canvas()->GetPixel(X, Y), B.Canvas()->GetPixel(X, Y));
  }
  // Back to its own (absent) component: its own title comes back.
  Stored->SetDataSource(0);
  EXPECT_EQ(Stored->GetReportTitle()->GetText(), "own title");
}

TEST_F(StoredTest, DamagedReportsAreRefusedAndTheLinkKeepsItsReport) {
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  TMemoryStream M;
  L->SaveDataToStream(&M);
  const std::string Good = Bytes(M);

  struct Case {
    const char* Name;
    std::function<void(std::string&)> Damage;
    Integer Version;  // ExtractStorageVersion
  } Cases[] = {
      {"version 2", [](std::string& S) { S[36 + 1] = 2; }, 2},
      {"table size below 32", [](std::string& S) { PutInt(S, 0, 16); }, -1},
      {"table size past the end", [](std::string& S) { PutInt(S, 0, 0x7FFFFFF0); }, -1},
      {"info offset past the end", [](std::string& S) { PutInt(S, 4, Integer(S.size()) + 10); }, -1},
      {"info offset inside the table", [](std::string& S) { PutInt(S, 4, 8); }, -1},
      {"truncated in the info", [](std::string& S) { S.resize(40); }, -1},
      {"empty", [](std::string& S) { S.clear(); }, -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string S = Good;
    C.Damage(S);
    TMemoryStream D;
    if (!S.empty()) D.WriteBuffer(S.data(), Integer(S.size()));
    D.SetPosition(3);
    EXPECT_EQ(TBasedxReportLink::ExtractStorageVersion(&D), C.Version);
    EXPECT_FALSE(TBasedxReportLink::IsValidStoredReport(&D));
    EXPECT_EQ(D.GetPosition(), 3);
    TRowsLink* Target = NewLink(Source);
    Printer->RebuildReport(Target);
    const Integer Pages = Target->GetPageCount();
    if (C.Version == -1)
      EXPECT_ANY_THROW(Target->LoadDataFromStream(&D));
    else
      Target->LoadDataFromStream(&D);
    EXPECT_EQ(Target->GetDataSource(), 0);
    EXPECT_EQ(Target->GetPageCount(), Pages);
  }

  // A table larger than 32 bytes is skipped past its offsets.
  std::string Larger = Good.substr(0, 36) + std::string(8, '\0') + Good.substr(36);
  PutInt(Larger, 0, 40);
  for (size_t I = 4; I < 20; I += 4) PutInt(Larger, I, GetInt(Larger, I) + 8);
  TMemoryStream Big;
  Big.WriteBuffer(Larger.data(), Integer(Larger.size()));
  EXPECT_TRUE(TBasedxReportLink::IsValidStoredReport(&Big));

  // A report whose cells are damaged: the build says so and the link goes
  // back to its component.
  std::string Cut = Good;
  Cut.resize(size_t(GetInt(Good, 16)) + 6);
  TMemoryStream Bad;
  Bad.WriteBuffer(Cut.data(), Integer(Cut.size()));
  TRowsLink* Target = NewLink(Source);
  Target->GetReportTitle()->SetText("kept");
  Target->LoadDataFromStream(&Bad);
  ASSERT_EQ(Target->GetDataSource(), 1);
  TDialogScript Script;
  Script.Then(IDOK);
  Printer->RebuildReport(Target);
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_NE(Script.Asked()[0].Text.find("File is corrupted"), AnsiString::npos);
  EXPECT_EQ(Target->GetDataSource(), 0);
  EXPECT_EQ(Target->GetReportTitle()->GetText(), "kept");
}

// A report smaller than the writer's buffer is saved whole and loads.
TEST_F(StoredTest, ASmallReportIsSavedWhole) {
  Source->Rows = 2;
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  TMemoryStream M;
  L->SaveDataToStream(&M);
  ASSERT_LT(M.GetSize(), 4096);
  const std::string S = Bytes(M);
  EXPECT_GT(GetInt(S, 16), 36);
  EXPECT_LT(GetInt(S, 16), Integer(S.size()));
  TRowsLink* Stored = NewLink(nullptr);
  Stored->LoadDataFromStream(&M);
  TDialogScript Script;  // a damaged report would say so
  Printer->RebuildReport(Stored);
  EXPECT_EQ(Stored->GetDataSource(), 1);
  EXPECT_EQ(Stored->GetPageCount(), L->GetPageCount());
  EXPECT_EQ(Stored->GetReportCells()->GetCells()->CellCount(), 2);
}

// A stored report cut inside a data item's class name: the part of the
// name that was there is shown first, then the build's own report of the
// damaged file, and the link goes back to its component. Cut before any
// byte of the name, only the build's report comes.
TEST_F(StoredTest, ANameCutShortIsShownBeforeTheDamagedFileIsReported) {
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  new TdxReportCellString(L->GetReportCells()->GetCells()->Cells(0));
  TMemoryStream M;
  L->SaveDataToStream(&M);
  const std::string Good = Bytes(M);
  const size_t At = Good.find("TdxReportCellString", size_t(GetInt(Good, 16)));
  ASSERT_NE(At, std::string::npos);

  const struct {
    size_t Cut;
    const char* Shown;  // null: no box of its own
  } Cases[] = {{At + 9, "TdxReport"}, {At, nullptr}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "cut " << C.Cut - At << " bytes into the name");
    TMemoryStream Bad;
    Bad.WriteBuffer(Good.data(), Integer(C.Cut));
    TRowsLink* Target = NewLink(Source);
    Printer->RebuildReport(Target);
    const Integer Pages = Target->GetPageCount();
    Target->GetReportTitle()->SetText("kept");
    Target->LoadDataFromStream(&Bad);
    ASSERT_EQ(Target->GetDataSource(), 1);
    TDialogScript Script;
    if (C.Shown) Script.Then(IDOK);
    Script.Then(IDOK);
    Printer->RebuildReport(Target);
    ASSERT_EQ(Script.Asked().size(), C.Shown ? 2u : 1u);
    if (C.Shown) {
      EXPECT_EQ(Script.Asked()[0].Text, C.Shown);
    }
    EXPECT_NE(Script.Asked().back().Text.find("File is corrupted"), AnsiString::npos);
    EXPECT_EQ(Target->GetDataSource(), 0);
    EXPECT_EQ(Target->GetReportTitle()->GetText(), "kept");
    EXPECT_EQ(Target->GetPageCount(), Pages);
  }
}

TEST_F(StoredTest, SavingToAFileIsWholeOrReportsItsError) {
  sxtest::TScratchDir Dir("links-stored");
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  const std::string Name = (std::filesystem::path(Dir.Path()) / "report.rps").string();
  L->SaveDataToFile(Name);
  EXPECT_TRUE(TBasedxReportLink::IsValidStoredReportFile(Name));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), std::filesystem::directory_iterator()), 1);
  // Under a regular file nothing can be written: the caller hears of it.
  const std::string Plain = (std::filesystem::path(Dir.Path()) / "plain").string();
  std::ofstream(Plain) << "x";
  EXPECT_ANY_THROW(L->SaveDataToFile(Plain + "/report.rps"));
  EXPECT_FALSE(std::filesystem::exists(Plain + "/report.rps"));
  EXPECT_FALSE(TBasedxReportLink::IsValidStoredReportFile(Plain));
  EXPECT_FALSE(TBasedxReportLink::IsValidStoredReportFile(Name + ".missing"));
  // The document of a stored report reads alone, and a link without a
  // component writes "nil" and still loads.
  {
    TFileStream F(Name, fmOpenRead);
    F.SetPosition(F.GetSize());
    auto Doc = TBasedxReportLink::ReadReportDocumentFromStream(&F);
    ASSERT_NE(Doc, nullptr);
    EXPECT_EQ(F.GetPosition(), F.GetSize());
  }
  TRowsLink* Stored = NewLink(nullptr);
  Stored->LoadDataFromFile(Name);
  Printer->RebuildReport(Stored);
  TMemoryStream Again;
  Stored->SaveDataToStream(&Again);
  EXPECT_EQ(TBasedxReportLink::ExtractStorageInfo(&Again)->ComponentClassName, "nil");
  EXPECT_TRUE(TBasedxReportLink::IsValidStoredReport(&Again));
}

// A name that is one of a file's names, through a symbolic link or as a
// hard link: the save writes the file, and every name shows the new report.
TEST_F(StoredTest, SavingThroughALinkWritesTheFileItNames) {
  namespace fs = std::filesystem;
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  const struct {
    const char* Name;
    void (*Make)(const fs::path& Target, const fs::path& Name);
  } Cases[] = {
      {"a symbolic link", [](const fs::path& T, const fs::path& N) { fs::create_symlink(T.filename(), N); }},
      {"a link to a link",
       [](const fs::path& T, const fs::path& N) {
         fs::create_symlink(T.filename(), N.string() + ".via");
         fs::create_symlink(N.filename().string() + ".via", N);
       }},
      {"a hard link", [](const fs::path& T, const fs::path& N) { fs::create_hard_link(T, N); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    sxtest::TScratchDir Dir("links-stored-link");
    const fs::path Target = fs::path(Dir.Path()) / "target.rps", Name = fs::path(Dir.Path()) / "report.rps";
    std::ofstream(Target) << "old";
    C.Make(Target, Name);
    const bool WasLink = fs::is_symlink(Name);
    L->SaveDataToFile(Name.string());
    EXPECT_EQ(fs::is_symlink(Name), WasLink);
    EXPECT_TRUE(TBasedxReportLink::IsValidStoredReportFile(Target.string()));
    EXPECT_TRUE(TBasedxReportLink::IsValidStoredReportFile(Name.string()));
    EXPECT_TRUE(fs::equivalent(Target, Name));
  }
}

// A long report (200 000 rows, 12 000 000 pixels, 600 000 000 units) is
// saved and read back page for page. A report beyond what is read back is
// not built: the build says so and keeps nothing a save could write; at
// the range's limit it builds, saves and loads.
TEST_F(StoredTest, EveryReportBuiltIsSavedAndReadBackWithItsPages) {
  Source->Rows = 200000;
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  ASSERT_EQ(L->GetPageCount(), 12500);
  TMemoryStream M;
  L->SaveDataToStream(&M);
  TRowsLink* Stored = NewLink(nullptr);
  Stored->LoadDataFromStream(&M);
  Printer->RebuildReport(Stored);
  ASSERT_EQ(Stored->GetPageCount(), 12500);
  for (Integer P : {0, 6249, 12499}) {
    SCOPED_TRACE(P);
    TdxPSPageRenderInfo *A = L->GetRenderInfo()->Pages(P), *B = Stored->GetRenderInfo()->Pages(P);
    EXPECT_EQ(B->PageRect, A->PageRect);
    EXPECT_EQ(B->CellRuns(), A->CellRuns());
  }

  // Rows of 10 000 000 pixels: 500 000 000 units each at 4800 per inch.
  const struct {
    const char* Name;
    Integer Rows, RowHeight;
    bool Builds;
  } Cases[] = {
      {"at the limit", 2, 10000000, true},
      {"beyond it", 3, 10000000, false},
      {"beyond the int range in units", 9, 10000000, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Tall = new TRowsSource(Form.get());
    Tall->Rows = C.Rows;
    Tall->RowHeight = C.RowHeight;
    TRowsLink* T = NewLink(Tall);
    TMemoryStream Saved;
    if (C.Builds) {
      Printer->RebuildReport(T);
      EXPECT_GT(T->GetPageCount(), 0);
      T->SaveDataToStream(&Saved);
      TRowsLink* Back = NewLink(nullptr);
      Back->LoadDataFromStream(&Saved);
      Printer->RebuildReport(Back);
      EXPECT_EQ(Back->GetPageCount(), T->GetPageCount());
      continue;
    }
    ExpectNotBuilt(T);
  }
}

// A link taken into another link's report keeps its cells as built, and is
// held to the same range when built: one beyond it is refused as any
// other, instead of building and then failing to save.
TEST_F(StoredTest, AnAggregatedReportIsHeldToTheSameRangeWhenBuilt) {
  TRowsLink* Host = NewLink(Source);
  const struct {
    const char* Name;
    Integer Rows;
    bool Builds;
  } Cases[] = {{"at the limit", 2, true}, {"beyond it", 3, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Tall = new TRowsSource(Form.get());
    Tall->Rows = C.Rows;
    Tall->RowHeight = 500000000;
    TRowsLink* T = NewLink(Tall);
    T->SetAggregatingLink(Host);
    ASSERT_TRUE(T->IsAggregated());
    if (!C.Builds) {
      ExpectNotBuilt(T);
      continue;
    }
    Printer->RebuildReport(T);
    ASSERT_NE(T->GetReportCells(), nullptr);
    TMemoryStream Saved;
    T->SaveDataToStream(&Saved);
    EXPECT_GT(Saved.GetSize(), 0);
  }
}

// One row of 5 000 000 pixels, 250 000 000 units: taller than the 2^27
// units a device context keeps logical coordinates in, well inside the
// report's range. Its colour shows on its first, middle and last pages,
// built and loaded back.
TEST_F(StoredTest, ARowTallerThanADeviceContextsRangeShowsOnEveryPageItSpans) {
  Source->Rows = 1;
  Source->RowHeight = 5000000;
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  TMemoryStream M;
  L->SaveDataToStream(&M);
  TRowsLink* Stored = NewLink(nullptr);
  Stored->LoadDataFromStream(&M);
  Printer->RebuildReport(Stored);
  const Integer Pages = L->GetPageCount();
  ASSERT_GT(Pages, 1000);
  ASSERT_EQ(Stored->GetPageCount(), Pages);
  // The row's column below the top margin; on the last page it ends above
  // the page's middle.
  const TPoint InRow{60, 50}, BelowLastPart{60, 200};
  for (TRowsLink* Link : {L, Stored})
    for (Integer P : {0, Pages / 2, Pages - 1}) {
      SCOPED_TRACE(std::string(Link == L ? "built" : "loaded") + ", page " + std::to_string(P));
      TBitmap B;
      B.SetSize(200, 260);
      Printer->PaintPage(B.Canvas(), P, {0, 0, 200, 260}, {0, 0, 200, 260}, Link);
      EXPECT_EQ(B.Canvas()->GetPixel(InRow.X, InRow.Y), ColorToRGB(clNavy));
      EXPECT_EQ(B.Canvas()->GetPixel(BelowLastPart.X, BelowLastPart.Y),
                ColorToRGB(P == Pages - 1 ? clWhite : clNavy));
    }
}

// A file dropped on the preview: only a stored report is offered a copy,
// and only to a link that keeps stored reports.
TEST_F(StoredTest, ThePreviewTakesOnlyStoredReportsDroppedOnIt) {
  sxtest::TScratchDir Dir("links-drop");
  TRowsLink* L = NewLink(Source);
  Printer->RebuildReport(L);
  const std::string Report = (std::filesystem::path(Dir.Path()) / "dropped.rps").string();
  L->SaveDataToFile(Report);
  const std::string Text = (std::filesystem::path(Dir.Path()) / "note.txt").string();
  std::ofstream(Text) << "not a report";

  TTestPreviewWindow::OnModal = [](TTestPreviewWindow* W) {
    IDropTarget* T = W->GetDropTarget();
    auto Drop = [T](const std::string& Name) {
      TIntfPtr<TDataObject> Data(new TDataObject);
      Data->SetBytes(CF_HDROP, MakeDropFiles({Name}));
      DWORD Effect = DROPEFFECT_COPY;
      T->DragEnter(Data.Get(), 0, {}, &Effect);
      return Effect;
    };
    Results.push_back(Drop(Dropped[0]));
    Results.push_back(Drop(Dropped[1]));
    DWORD Effect = 0;
    T->Drop(nullptr, 0, {}, &Effect);
    Results.push_back(Effect);
    // While the preview is open the link shows the stored report.
    TBasedxReportLink* L = W->GetReportLink();
    Results.push_back(DWORD(L->GetDataSource()));
    Caption = W->GetComponentPrinter()->GetPreviewCaption();
  };
  Dropped = {Text, Report};
  Results.clear();
  Printer->Preview(true, L);
  EXPECT_EQ(Results, (std::vector<DWORD>{DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_COPY, 1}));
  EXPECT_EQ(L->GetStorageName(), Report);
  EXPECT_NE(Caption.find("dropped.rps"), AnsiString::npos);
  // The preview closed: the link is back on its component.
  EXPECT_EQ(L->GetDataSource(), 0);
}

}  // namespace
}  // namespace linktest
