// The pictures, objects and equations of a document, which the input
// editor does not keep, are told on each of the program's roads that
// leaves them out, once the file is written: Convert To from the main
// window, the command line's Convert (the default format) and the batch,
// in the notice that tells what a format could not carry, the document
// named. A document without them converts without a word.
#include "MainWindowFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ExportSteps.h"
#include "app/Wait.h"
#include "editor/controls/DCMemo.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/rtl/CodePages.h"

namespace {
namespace fs = std::filesystem;
using sxtest::MainWindowTest;

// An 8 x 8 PNG of one colour, as a picture's hex data.
const char* const Png =
    "89504e470d0a1a0a0000000d49484452000000080000000808020000004b6d29dc000000114944415478da635048388015310c2d09001a"
    "99500143d8c8860000000049454e44ae426082";
const std::string Picture = std::string("{\\pict\\pngblip\\picw8\\pich8\\picwgoal960\\pichgoal960 ") + Png + "}";
const char* const Reason = " left out: the input editor does not keep pictures, objects or equations.";

std::string Object(const char* Class) {
  return std::string("{\\object\\objemb{\\*\\objclass ") + Class + "}{\\*\\objdata 0105}{\\result " + Picture + "}}";
}

class FiguresLeftOutTest : public MainWindowTest {
protected:
  std::string Write(const std::string& Name, const std::string& Body) {
    const std::string Path = Out / Name;
    std::ofstream(Path, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Text before. " << Body
                                          << "\\par Text after.\\par}";
    return Path;
  }
  // The batch of one file, as the batch page's Convert runs it.
  std::unique_ptr<TWaitDlg> RunBatch(const std::string& Doc, TBatchKind Kind) {
    Main->ListBox->GetItems()->Clear();
    TStringList List;
    List.Add(AnsiString(Doc));
    Main->AddFilesFromList(&List);
    auto D = std::make_unique<TWaitDlg>(Main);
    D->Timer->SetEnabled(false);
    D->Kind = Kind;
    D->ExportFiles();
    return D;
  }
};

// Each road says it once for each document that lost figures: the notice's
// only line is the document's, with how many of each.
TEST_F(FiguresLeftOutTest, EveryRoadOfTheProgramTellsWhatTheEditorLeftOut) {
  CreateMainWindow();  // the default format is HTML: the command line takes that road
  const struct {
    const char* Name;
    std::string Body;
    std::string Said;
  } Documents[] = {
      {"picture.rtf", Picture, std::string("1 picture was") + Reason},
      {"object.rtf", Object("Excel.Chart.8"), std::string("1 object was") + Reason},
      {"equation.rtf", Object("Equation.3") + "{\\mmath{\\*\\moMath{\\mr x}}}", std::string("2 equations were") + Reason},
      {"words.rtf", "Only words.", ""},
  };
  for (const auto& D : Documents) {
    SCOPED_TRACE(D.Name);
    const std::string Doc = Write(D.Name, D.Body);
    const std::vector<std::string> Told = D.Said.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{Doc + ": " + D.Said};
    auto Notices = [&](const TDialogScript& Script, std::size_t From) {
      std::vector<std::string> Texts;
      for (std::size_t I = From; I < Script.Asked().size(); ++I) {
        Texts.push_back(Script.Asked()[I].Text);
        EXPECT_EQ(Script.Asked()[I].Caption, "Figures left out");
        EXPECT_EQ(Script.Asked()[I].Style, UINT(MB_OK | MB_ICONWARNING));
      }
      return Texts;
    };
    Main->LoadDocument(Doc);
    for (const auto& [Command, Ext] : {std::pair{"ConvertToPDF", ".pdf"}, std::pair{"ConvertToRTF", ".rtf"}}) {
      SCOPED_TRACE(Command);
      TDialogScript Script;
      const std::string File = Out / (std::string(D.Name) + "-out" + Ext);
      Script.ThenFile(File).Then(IDOK);
      Click(Command);
      EXPECT_TRUE(fs::exists(File));
      EXPECT_EQ(Notices(Script, 1), Told);
    }
    {
      SCOPED_TRACE("the command line");
      Main->CloseThisFile();
      TDialogScript Script;
      Script.Then(IDOK);
      Main->HandleCommandLine("x", "Convert", Doc);
      EXPECT_NE(Main->DCMemo1->GetText().find("after."), AnsiString::npos) << Main->DCMemo1->GetText();
      EXPECT_EQ(Notices(Script, 0), Told);
    }
    for (const TBatchKind Kind : {bkSVG, bkHTML}) {
      SCOPED_TRACE(Kind == bkSVG ? "the batch to SVG" : "the batch to HTML");
      TDialogScript Script;
      Script.Then(IDOK);
      auto Batch = RunBatch(Doc, Kind);
      EXPECT_FALSE(Batch->Written().empty());
      EXPECT_EQ(Notices(Script, 0), Told);
      EXPECT_EQ(Batch->Warnings().size(), Told.size());
    }
  }
}

// A sheet that lost characters as well tells both in the document's line,
// and the caption names both.
TEST_F(FiguresLeftOutTest, ASheetTellsTheFiguresAndTheCharactersTogether) {
  CreateMainWindow();
  const std::string Doc = Write("both.rtf", "Caf\\'e9 \\'80 " + Picture);
  const std::string Said = Doc + ": 1 picture was" + Reason +
                           " 1 character could not be carried into WB1 and was replaced with \"?\".";
  {
    Main->LoadDocument(Doc);
    TDialogScript Script;
    Script.ThenFile(Out / "both.wb1").Then(IDOK);
    Click("ConvertToQuattroPro");
    ASSERT_EQ(Script.Asked().size(), 2u);
    EXPECT_EQ(Script.Asked()[1].Text, Said);
    EXPECT_EQ(Script.Asked()[1].Caption, "Characters replaced, figures left out");
  }
  TDialogScript Script;
  Script.Then(IDOK);
  RunBatch(Doc, bkQuattroPro);
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Text, Said);
  EXPECT_EQ(Script.Asked()[0].Caption, "Characters replaced, figures left out");
}

}  // namespace
