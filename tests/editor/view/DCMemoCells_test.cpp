// The input editor's glyph cells with documents whose fonts are not the
// editor's own: imported headings, bold, small and large text, Chinese in
// a GB2312 font, a Find highlight and typed text, all on the monospaced grid.
#include <gtest/gtest.h>

#include "MemoOnScreen.h"
#include "editor/base/OptionExt.h"
#include "editor/text/MemoSource.h"
#include "editor/text/Search.h"

namespace {

namespace fs = std::filesystem;

const AnsiString Corpus = AnsiString(SX_CORPUS_DIR) + "/rtf/";

class GlyphCells : public MemoOnScreen {
protected:
  // The input editor, a little larger than the main window's default.
  void Open(const char* Doc) {
    Form->SetBounds(20, 20, 640, 420);
    LoadInputEditor();
    Memo->ImportFromFile(Corpus + Doc);
    Show();
  }
  void TearDown() override {
    MemoOnScreen::TearDown();
    DoneGlobalOptions();
  }
};

}  // namespace

TEST_F(GlyphCells, Shots) {
  struct TShot {
    const char* Doc;
    const char* Name;
    const char* Find;
  };
  const TShot Shots[] = {
      {"aft_aft2rtf_doc.rtf", "headings_small_large.png", nullptr},
      {"word_pandoc_formatting.rtf", "bold_italic.png", nullptr},
      {"textedit_sc3_gendy5_help.rtf", "sample.png", nullptr},
      {"gen_rtfpipe_issue23_cjk.rtf", "gb2312.png", nullptr},
      {"gen_rtfpipe_issue34_cp1251.rtf", "cyrillic.png", nullptr},
      {"textedit_lynkeos_en_license.rtf", "find_merchantability.png", "MERCHANTABILITY"},
  };
  for (const TShot& S : Shots) {
    SCOPED_TRACE(S.Doc);
    if (!fs::exists(Corpus + S.Doc)) GTEST_SKIP() << "corpus absent";
    TearDown();
    SetUp();
    Open(S.Doc);
    if (S.Find) {
      TSearchOptions* O = GetSearchOptions();
      O->TextToFind = S.Find;
      O->Origin = soEntireScope;
      Src()->FindText();
      HeadlessDisplay().ProcessMessages();
    }
    SaveShot(S.Name);
  }
}

TEST_F(GlyphCells, TypedTextShot) {
  if (!fs::exists(Corpus + "aft_aft2rtf_doc.rtf")) GTEST_SKIP() << "corpus absent";
  Open("aft_aft2rtf_doc.rtf");
  Src()->SetCaret(12, 0);
  Type("typed here ");
  Src()->SetCaret(10, 9);
  Type("typed here ");
  HeadlessDisplay().ProcessMessages();
  SaveShot("typed.png");
}
