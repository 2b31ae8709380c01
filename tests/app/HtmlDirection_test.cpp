// F5's page of right-to-left documents: each right-to-left paragraph stands
// in a block that says so (a browser then puts it at the right and orders
// its mixed Arabic or Hebrew and Latin from the right), the left-to-right
// paragraphs beside it do not, and the tidier and an outside HTML parser
// keep it so. Read back with python3's html.parser after the program's own
// road: Open File, Convert To HTML (the tidier runs), Save Output.
#include "MainWindowFixture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include "support/TestFiles.h"

namespace {
namespace fs = std::filesystem;
using sxtest::MainWindowTest;

// One line per piece of text in the body (the tidier may part a line's
// words): the direction the nearest
// element with a dir attribute gives it ("-" for none), "|", the text.
const char* const DirectionReader = R"PY(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.body = False
    def handle_starttag(self, tag, attrs):
        if tag == 'body': self.body = True
        if tag in ('br', 'meta', 'img', 'hr', 'link'): return
        self.stack.append((tag, dict(attrs)))
    def handle_endtag(self, tag):
        for i in range(len(self.stack) - 1, -1, -1):
            if self.stack[i][0] == tag:
                del self.stack[i:]
                return
    def handle_data(self, data):
        text = ' '.join(data.replace('\xa0', ' ').split())
        if not self.body or not text or any(t == 'title' for t, _ in self.stack): return
        d = '-'
        for t, a in self.stack:
            if 'dir' in a: d = a['dir']
        sys.stdout.write(d + '|' + text + '\n')
p = P()
p.feed(open(sys.argv[1], 'rb').read().decode('cp1252'))
)PY";

class HtmlDirectionTest : public MainWindowTest {
protected:
  // F5's page of the fixture Name, as the user saves it.
  std::string PageOf(const std::string& Name) {
    {
      TDialogScript Script;
      Script.ThenFile(SX_SOURCE_DIR "/tests/fixtures/rtf/" + Name);
      Click("OpenFile");
    }
    Click("ConvertToHTML");
    const std::string Stem = Out / fs::path(Name).stem();
    {
      TDialogScript Script;
      Script.ThenFile(Stem);
      Click("SaveOutput");
    }
    return Stem + ".html";
  }
  // The pieces of text of Page with their directions.
  std::string Directions(const std::string& Page) {
    const fs::path Reader = Out / "direction.py";
    std::ofstream(Reader) << DirectionReader;
    int Status = 0;
    const std::string Got =
        sxtest::RunCommand("/usr/bin/python3 " + sxtest::ShellQuote(Reader.string()) + " " + sxtest::ShellQuote(Page),
                           &Status);
    EXPECT_EQ(Status, 0) << Got;
    return Got;
  }
  // The direction of the piece holding Text.
  static std::string DirectionOf(const std::string& Pieces, const std::string& Text) {
    std::istringstream In(Pieces);
    for (std::string Line; std::getline(In, Line);)
      if (Line.find(Text) != std::string::npos) return Line.substr(0, Line.find('|'));
    return "(" + Text + " is not on the page)";
  }
};

}  // namespace

TEST_F(HtmlDirectionTest, RightToLeftParagraphsStandInRightToLeftBlocksOnF5sPage) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "tidy is not installed";
  CreateMainWindow();
  struct TCase {
    const char* Doc;
    std::vector<std::string> Rtl, Ltr;
  } const Cases[] = {
      // Arabic paragraphs, one mixing in "Paris" and "1948", bullet items,
      // and an English paragraph last.
      {"rtl_arabic_libreoffice.rtf",
       {"المادة", "يولد", "Paris", "1948", "الحياة", "التعليم"},
       {"Universal Declaration of Human Rights"}},
      {"rtl_hebrew_libreoffice.rtf", {"Paris", "1948"}, {"Universal Declaration of Human Rights"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Doc);
    const std::string Page = PageOf(C.Doc);
    ASSERT_TRUE(fs::exists(Page));
    const std::string Pieces = Directions(Page);
    for (const std::string& Text : C.Rtl) EXPECT_EQ(DirectionOf(Pieces, Text), "rtl") << Text << "\n" << Pieces;
    for (const std::string& Text : C.Ltr) EXPECT_EQ(DirectionOf(Pieces, Text), "-") << Text << "\n" << Pieces;
    // Every line stays a line of its own: the English paragraph is not
    // drawn into the block before it.
    EXPECT_EQ(sxtest::ReadFile(Page).find("<div dir=\"rtl\">"), sxtest::ReadFile(Page).rfind("<div dir=\"rtl\">"))
        << "one block for the run of right-to-left paragraphs";
  }
}
