// Replace All repaints every row it changed in the input editor, with word
// wrap on: a paragraph that re-wraps into fewer rows clears the rows it
// gave up, and the paragraphs below, moved up, show in their new places.
// What the editor shows after Replace All is what a fresh paint of the same
// text shows. Driven as a user does: the Replace dialog's boxes typed into,
// Replace All clicked, on a Russian document LibreOffice wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogsTestSupport.h"
#include "editor/controls/DCMemo.h"
#include "editor/text/Search.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ObjectText.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"

namespace {

// The first paragraph says "измерения" four times and wraps; its last row
// is "далее.". Two short paragraphs follow it.
constexpr const char* Document = SX_SOURCE_DIR "/tests/fixtures/rtf/replace_all_russian_libreoffice.rtf";

struct TReplaceCase {
  const char* What;
  std::u16string With;
};
const TReplaceCase Cases[] = {
    {"a shorter Russian word", u"мера"},
    {"a Greek word", u"μονάδα"},
};

class ReplaceAllRepaint : public TEditorDialogsTest {
protected:
  // The main window's input editor (word wrap on) with the document, in a
  // window the first paragraph fills five rows of.
  void Open() {
    ShowMemoForm(420, 300);
    TextToComponent(sxtest::ReadFile(SX_SOURCE_DIR "/tests/fixtures/editor/InputEditor.dfm"), Memo);
    Memo->ImportFromFile(Document);
    Memo->SetFocus();
    Pump();
    GetSearchOptions()->SetDefaults();
  }
  Integer RowsOfFirstParagraph() { return Memo->TextToRow(0, 1).Y - Memo->TextToRow(0, 0).Y; }
  // The editor's client area as the screen shows it, without the caret.
  std::vector<COLORREF> Picture() {
    const TPoint O = Memo->ClientToScreen({0, 0});
    std::vector<COLORREF> Px;
    for (Integer Y = 0; Y < Memo->ClientHeight(); ++Y)
      for (Integer X = 0; X < Memo->ClientWidth(); ++X) Px.push_back(HeadlessDisplay().ScreenPixel(O.X + X, O.Y + Y));
    return Px;
  }
  // The rows (client y) where the two pictures differ.
  std::string RowsThatDiffer(const std::vector<COLORREF>& A, const std::vector<COLORREF>& B) {
    std::string Out;
    const Integer W = Memo->ClientWidth();
    for (Integer Y = 0; Y * W < Integer(A.size()); ++Y)
      for (Integer X = 0; X < W; ++X)
        if (A[size_t(Y * W + X)] != B[size_t(Y * W + X)]) {
          Out += " " + std::to_string(Y);
          break;
        }
    return Out;
  }
};

}  // namespace

TEST_F(ReplaceAllRepaint, TheEditorShowsWhatAFreshPaintOfTheReplacedTextShows) {
  for (const TReplaceCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Open();
    const Integer Before = RowsOfFirstParagraph();
    ReplaceAll(u"ИЗМЕРЕНИЯ", C.With);
    Pump();
    ASSERT_EQ(Memo->GetSource()->GetReplacedCount(), 4);
    ASSERT_LT(RowsOfFirstParagraph(), Before) << "the paragraph wraps into fewer rows";
    const std::string Shot = std::string("replace-all-repaint-") + (C.With == Cases[0].With ? "russian" : "greek");
    SaveShot(Form, Shot);
    HideCaret(Memo->Handle());
    const std::vector<COLORREF> Shown = Picture();
    Memo->Invalidate();
    Pump();
    SaveShot(Form, Shot + "-fresh");
    EXPECT_EQ(RowsThatDiffer(Shown, Picture()), "") << "rows of pixels left as they were before Replace All";
    delete Form;
    Form = nullptr;
  }
}
