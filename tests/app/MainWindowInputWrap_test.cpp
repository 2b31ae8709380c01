// The input editor's word wrap of documents in scripts that shape into
// clusters: every row ends before the editor's right edge, so each cluster
// shows whole and none is cut there (a row whose last cluster's cells
// reached the edge once showed only the vowel sign of a Sinhala word, the
// rest of its glyphs past the edge).
#include "MainWindowFixture.h"

#include <string>

#include "controls/navpanels/JzNavBar.h"
#include "editor/controls/DCMemo.h"
#include "editor/text/MemoSource.h"
#include "editor/view/GlyphCells.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace {
using sxtest::MainWindowTest;

class InputWrapTest : public MainWindowTest {
protected:
  TDCMemo* Memo() const { return Main->DCMemo; }
  // Whether a pixel of the editor's client area differs from its background.
  bool Inked(Integer X, Integer Y) {
    TPoint P{X, Y};
    ClientToScreen(Memo()->Handle(), &P);
    return HeadlessDisplay().ScreenPixel(P.X, P.Y) != ColorToRGB(Memo()->GetColor());
  }
  // The first column of a character that begins past Right on the line's
  // rows, or -1: its cell would stand outside the editor.
  Integer ColumnPast(Integer Line, Integer Right) {
    TDCMemo* M = Memo();
    const AnsiString& Text = M->GetSource()->GetLineText(Line);
    AnsiString Styles;
    M->GetSource()->GetColorData(Line, Styles);
    for (Integer C = 0; C < Integer(Text.size()); ++C) {
      const Byte Style = Styles.size() > size_t(C) ? Byte(Styles[size_t(C)]) : 0;
      const bool Trail = FontCodePage(M->GetStyleFont(Style)->GetHandle()) == CP_UTF8 &&
                         (Byte(Text[size_t(C)]) & 0xC0) == 0x80;
      if (!Trail && Text[size_t(C)] != ' ' && M->TextToPoint(C, Line).X >= Right) return C;
    }
    return -1;
  }
};

}  // namespace

// pandoc's documents of the system's PackageKit messages (one a paragraph,
// in a face without their letters) loaded as the user opens them, the
// input panel at its default width and at widths a user drags it to: on
// the editor's first page no row has ink in the editor's last pixel column,
// and every character's cell begins inside the editor.
TEST_F(InputWrapTest, EveryRowOfClustersEndsBeforeTheInputEditorsRightEdge) {
  struct TScript {
    const char* Name;
    const char* Fixture;
  } const Scripts[] = {
      {"Sinhala", "ltr_sinhala_messages_pandoc.rtf"},
      {"Hindi", "ltr_hindi_messages_pandoc.rtf"},
      {"Thai", "ltr_thai_messages_pandoc.rtf"},
      {"Tamil", "ltr_tamil_messages_pandoc.rtf"},
  };
  CreateMainWindow();
  const Integer Default = Main->JzInput->GetWidth();
  std::vector<Integer> Widths{Default};
  for (Integer W = 200; W <= 480; W += 8) Widths.push_back(W);
  for (const TScript& S : Scripts) {
    SCOPED_TRACE(S.Name);
    ASSERT_TRUE(Main->LoadDocument(std::string(SX_SOURCE_DIR) + "/tests/fixtures/rtf/" + S.Fixture));
    TDCMemo* M = Memo();
    ASSERT_TRUE(M->GetWordWrap());
    M->SetHideCaret(true);
    Integer Wrapped = 0;
    for (const Integer W : Widths) {
      SCOPED_TRACE("the input panel " + std::to_string(W) + " pixels wide");
      Main->JzInput->SetWidth(W);
      HeadlessDisplay().ProcessMessages();
      M->SetTopLine(0);
      HeadlessDisplay().ProcessMessages();
      const Integer Right = M->ClientWidth(), Lh = M->LineHeight();
      ASSERT_GT(Right - M->TextLeftEdge(), 8 * M->CharWidth());
      for (Integer Row = 0; Row < M->VisibleRows(); ++Row) {
        for (Integer Y = Row * Lh; Y < (Row + 1) * Lh; ++Y) {
          if (!Inked(Right - 1, Y)) continue;
          ADD_FAILURE() << "ink at the right edge on row " << Row;
          break;
        }
      }
      for (Integer Line = 0; Line < M->GetSource()->GetLineCount(); ++Line) {
        EXPECT_EQ(ColumnPast(Line, Right), -1) << "line " << Line;
        Wrapped += M->TextToRow(0, Line + 1).Y - M->TextToRow(0, Line).Y > 1;
      }
    }
    EXPECT_GT(Wrapped, 0) << "lines wrap";
  }
}
