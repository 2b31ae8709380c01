// The pictures, objects and equations the input editor does not keep: every
// harness road that goes through the editor (the batch's and the main
// window's, to an engine format, HTML or RTF) writes the document without
// them, succeeds, and says on stderr how many of each it left out; the rich
// edit's road keeps them and says nothing of them. A sheet that also lost
// characters says both in one line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include "export/HarnessRun.h"
#include "support/TestFiles.h"

namespace {

// An 8 x 8 PNG of one colour, as a picture's hex data.
const char* const Png =
    "89504e470d0a1a0a0000000d49484452000000080000000808020000004b6d29dc000000114944415478da635048388015310c2d09001a"
    "99500143d8c8860000000049454e44ae426082";

std::string Picture() { return std::string("{\\pict\\pngblip\\picw8\\pich8\\picwgoal960\\pichgoal960 ") + Png + "}"; }

// An embedded object of Class whose result shows a picture, as Word writes it.
std::string Object(const char* Class) {
  return std::string("{\\object\\objemb\\objw960\\objh960{\\*\\objclass ") + Class +
         "}{\\*\\objdata 0105000002000000}{\\result {\\*\\shppict" + Picture() + "}{\\nonshppict" + Picture() + "}}}";
}

std::string Document(const std::string& Body) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Before.\\par " + Body + "\\par After.\\par}";
}

std::string WriteDocument(const std::string& Name, const std::string& Rtf) {
  const std::string File = sxtest::TmpPath("leftout_" + Name + ".rtf");
  std::FILE* F = std::fopen(File.c_str(), "wb");
  std::fwrite(Rtf.data(), 1, Rtf.size(), F);
  std::fclose(F);
  return File;
}

const char* const Reason = " left out: the input editor does not keep pictures, objects or equations.";

TEST(HarnessLeftOutFigures, EveryRoadThroughTheEditorSaysWhatItLeftOut) {
  const struct {
    const char* Name;
    std::string Body;
    std::string Said;  // after "convert-harness: "; "" for nothing
  } Documents[] = {
      {"picture", Picture(), std::string("1 picture was") + Reason},
      {"object", Object("Excel.Chart.8"), std::string("1 object was") + Reason},
      {"equation", Object("Equation.3"), std::string("1 equation was") + Reason},
      {"mathzone", "{\\mmath{\\*\\moMathPara{\\*\\moMath{\\mr x}}{\\*\\moMath{\\mr y}}}}", std::string("2 equations were") + Reason},
      {"all", Picture() + Picture() + Object("Word.Picture.8") + Object("Equation.DSMT4"),
       std::string("2 pictures, 1 object and 1 equation were") + Reason},
      {"text", "Only words.", ""},
  };
  const struct {
    sxtest::THarnessInput Road;
    const char* Format;
    bool Tells;
  } Roads[] = {
      {sxtest::THarnessInput::Editor, "pdf", true},     {sxtest::THarnessInput::Editor, "png", true},
      {sxtest::THarnessInput::Editor, "html", true},    {sxtest::THarnessInput::Editor, "rtf", true},
      {sxtest::THarnessInput::MainWindow, "svg", true}, {sxtest::THarnessInput::InputRtf, "pdf", false},
  };
  for (const auto& D : Documents) {
    const std::string In = WriteDocument(D.Name, Document(D.Body));
    for (const auto& R : Roads) {
      SCOPED_TRACE(std::string(D.Name) + " " + sxtest::HarnessInputFlag(R.Road) + R.Format);
      const std::string Out = sxtest::TmpPath(std::string("leftout_") + D.Name + "_out." + R.Format);
      const sxtest::THarnessResult H = sxtest::RunConvertHarness(In, R.Format, Out, R.Road);
      EXPECT_EQ(H.Status, 0) << H.Error;
      EXPECT_FALSE(H.Files.empty());
      // One line, once per document, whatever the pages.
      EXPECT_EQ(H.Error, R.Tells && !D.Said.empty() ? "convert-harness: " + D.Said + "\n" : "");
      for (const std::string& F : H.Files) std::remove(F.c_str());
    }
    std::remove(In.c_str());
  }
}

// A picture and characters a notebook lacks: the one line tells both.
TEST(HarnessLeftOutFigures, ASheetTellsTheFiguresAndTheCharactersTogether) {
  const std::string In = WriteDocument("both", Document("Caf\\'e9 \\'80 " + Picture()));
  for (const auto& Road : sxtest::HarnessRoads) {
    SCOPED_TRACE(Road.Name);
    const sxtest::THarnessResult H =
        sxtest::RunConvertHarness(In, "wb1", sxtest::TmpPath("leftout_both_out.wb1"), Road.Input);
    EXPECT_EQ(H.Status, 0) << H.Error;
    const std::string Chars = "1 character could not be carried into WB1 and was replaced with \"?\".";
    EXPECT_EQ(H.Error, Road.Input == sxtest::THarnessInput::InputRtf
                           ? "convert-harness: " + Chars + "\n"
                           : "convert-harness: 1 picture was" + std::string(Reason) + " " + Chars + "\n");
    for (const std::string& F : H.Files) std::remove(F.c_str());
  }
  std::remove(In.c_str());
}

}  // namespace
