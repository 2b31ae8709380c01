// The hyperlink edit: the link a text stands for, what is handed to the
// desktop's opener (a fake one first on PATH logs its arguments) and what
// is not, OnStartClick taking over, SingleClick with a selection, and an
// empty Prefix kept through a form round trip.
#include "fields/simple/SimpleEditTest.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "platform/rtl/CodePages.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {
// Puts a fake xdg-open in front of the real one for the length of a test. StartLink, a key or a
// click runs it, it writes its arguments to the log, and TakeLog hands that log to the test.
class HyperLinkEditTest : public SimpleEditTest {
protected:
  void SetUp() override {
    SimpleEditTest::SetUp();
    const char* Old = std::getenv("PATH");
    // The old value is copied before setenv runs, since the pointer from getenv may not outlive
    // the change. An unset PATH is kept as an empty string.
    FOldPath = Old ? Old : "";
    std::filesystem::create_directories(FDir.Path() / "bin");
    const std::string Opener = FDir / "bin/xdg-open";
    // Each argument gets a line of its own in angle brackets, so a link split at a blank would
    // show as two lines. The script writes to a .part file and renames it at the end, so the log
    // is never seen half written.
    std::ofstream(Opener) << "#!/bin/sh\nfor a; do printf '<%s>\\n' \"$a\"; done > '" << Log() << ".part'\n"
                          << "mv '" << Log() << ".part' '" << Log() << "'\n";
    ::chmod(Opener.c_str(), 0755);
    // The scratch directory goes first so that its opener is the one found. The old entries have
    // to stay behind it, because the script itself still needs mv.
    setenv("PATH", ((FDir.Path() / "bin").string() + ":" + FOldPath).c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so without this later tests would find the
    // fake opener too.
    setenv("PATH", FOldPath.c_str(), 1);
    SimpleEditTest::TearDown();
  }
  std::string Log() const { return FDir / "opener.log"; }
  // Reading also removes the log, so each call reports what was opened since the last one. A link
  // that was not opened gives an empty string.
  std::string TakeLog() {
    std::string S = sxtest::ReadFile(Log());
    std::filesystem::remove(Log());
    return S;
  }
  TcxHyperLinkEdit* Link() { return Ed<TcxHyperLinkEdit>("HyperLink"); }
  sxtest::TScratchDir FDir{"hyperlink"};
  std::string FOldPath;
};
}  // namespace

// A colon alone does not make a scheme: in example.org:8080/x it starts a port, so the prefix is
// added. Blanks around a link are trimmed, but a text of nothing but blanks comes back unchanged.
TEST_F(HyperLinkEditTest, MakeLinkPrefixesOnlyTextsWithoutAScheme) {
  TcxHyperLinkEditProperties P(nullptr);
  struct TCase {
    const char* Text;
    const char* Want;
  };
  const TCase Cases[] = {
      {"www.example.org", "http://www.example.org"}, {"  www.example.org ", "http://www.example.org"},
      {"http://example.org", "http://example.org"},  {"https://example.org", "https://example.org"},
      {"mailto:a@example.org", "mailto:a@example.org"}, {"ftp://example.org", "ftp://example.org"},
      {"example.org:8080/x", "http://example.org:8080/x"}, {"   ", "   "},
  };
  for (const TCase& T : Cases) EXPECT_EQ(P.MakeLink(T.Text), T.Want) << T.Text;
  P.SetAutoComplete(false);
  EXPECT_EQ(P.MakeLink("www.example.org"), "www.example.org");
}

TEST_F(HyperLinkEditTest, TheOpenerGetsExactlyTheLinkAndNothingButWebAndMailLinks) {
  TcxHyperLinkEdit* E = Link();
  struct TCase {
    const char* Text;
    const char* Opened;
    const char* Why;
  };
  const TCase Cases[] = {
      {"www.example.org", "<http://www.example.org>\n", "prefixed"},
      {"https://example.org/a?b=c", "<https://example.org/a?b=c>\n", "as it is"},
      {"mailto:a@example.org", "<mailto:a@example.org>\n", "a mail link"},
      {"/etc/passwd", "", "a path is no link (prefixed, it has no host)"},
      {"file:///etc/passwd", "", "a file address"},
      {"javascript:alert(1)", "", "another scheme"},
      {"ftp://example.org", "", "another scheme"},
      {"http://a b", "", "a blank inside"},
      {"   ", "", "blanks only"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Why);
    E->InnerTextEdit()->SetText(T.Text);
    E->StartLink();
    EXPECT_EQ(TakeLog(), T.Opened) << T.Text;
  }
}

// A link in another script (or with a letter outside ASCII) reaches the
// opener as its characters in UTF-8, not as its ANSI form.
TEST_F(HyperLinkEditTest, TheOpenerGetsTheLinksCharacters) {
  // Code page 1252 has é but no Cyrillic letters, so a link that passed through its ANSI form
  // would lose the letters of пример.рф. The é would arrive as the single byte E9 instead of C3
  // A9.
  TAnsiCodePageOverride Acp(1252);
  TcxHyperLinkEdit* E = Link();
  struct TCase {
    const char16_t* Text;
    const char* Opened;
  };
  const TCase Cases[] = {
      {u"http://пример.рф/", "<http://пример.рф/>\n"},
      {u" пример.рф ", "<http://пример.рф>\n"},
      {u"http://café.fr/", "<http://café.fr/>\n"},
      {u"mailto:иван@пример.рф", "<mailto:иван@пример.рф>\n"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Opened);
    E->InnerTextEdit()->SetWideText(T.Text);
    E->StartLink();
    EXPECT_EQ(TakeLog(), T.Opened);
  }
}

// This needs no form, as the check works on the link text alone. The scheme is compared without
// regard to case, http needs a host and mailto an address, and control characters such as 01 and
// 7F rule a link out.
TEST(HyperLink, OnlyWebAndMailLinksWithAHostOrAddressAreOpenable) {
  struct TCase {
    const char* Link;
    bool Openable;
  };
  const TCase Cases[] = {
      {"http://example.org", true},  {"HTTPS://EXAMPLE.ORG/x", true}, {"mailto:a@b.org", true},
      {"http://", false},            {"http:///etc/passwd", false},   {"https://x.org/\x01", false},
      {"http://x.org/\x7f", false},  {"mailto:", false},              {"file:///etc/passwd", false},
      {"/etc/passwd", false},        {"javascript:alert(1)", false},  {"", false},
  };
  for (const TCase& T : Cases) EXPECT_EQ(IsOpenableLink(T.Link), T.Openable) << T.Link;
}

TEST_F(HyperLinkEditTest, StartKeyDoubleClickAndOnStartClick) {
  TcxHyperLinkEdit* E = Link();
  Focus(E);
  Keys({VK_RETURN}, /*Ctrl=*/true);
  EXPECT_EQ(TakeLog(), "<http://www.example.org>\n") << "Ctrl+Enter";
  AdvanceClock(1000);
  sxtest::DoubleClickAt(E, 20, 8);
  Pump();
  EXPECT_EQ(TakeLog(), "<http://www.example.org>\n") << "a double click";
  TEventCount Started;
  // Once a handler is assigned, the same Ctrl+Enter raises the event once and the log stays empty.
  E->GetProperties()->OnStartClick = Started.Handler();
  Keys({VK_RETURN}, /*Ctrl=*/true);
  EXPECT_EQ(Started.N, 1);
  EXPECT_EQ(TakeLog(), "") << "the handler replaces the opening";
}

TEST_F(HyperLinkEditTest, ASingleClickOpensButADragThatSelectsDoesNot) {
  TcxHyperLinkEdit* E = Link();
  E->GetProperties()->SetSingleClick(true);
  Focus(E);
  ClickAt(E, {20, 8});
  EXPECT_EQ(TakeLog(), "<http://www.example.org>\n");
  // Without the gap, the press that begins the drag could follow the click closely enough to count
  // as a double click, which opens the link too.
  AdvanceClock(1000);
  sxtest::DragFromTo(E, {10, 8}, {80, 8});
  Pump();
  // This makes sure the drag really selected text; otherwise the empty log below would prove
  // nothing.
  EXPECT_GT(E->GetSelLength(), 0);
  EXPECT_EQ(TakeLog(), "");
}

TEST_F(HyperLinkEditTest, AnEmptyPrefixSurvivesAFormRoundTrip) {
  TcxHyperLinkEdit* E = Link();
  E->GetProperties()->SetPrefix("");
  const AnsiString Text = ComponentToText(E);
  auto* Copy = new TcxHyperLinkEdit(Form.get());
  TextToComponent(Text, Copy);
  EXPECT_EQ(Copy->GetProperties()->GetPrefix(), "") << Text;
  EXPECT_EQ(Copy->GetProperties()->MakeLink("www.example.org"), "www.example.org");
  delete Copy;
  auto* Default = new TcxHyperLinkEdit(Form.get());
  EXPECT_EQ(Default->GetProperties()->GetPrefix(), "http://");
  EXPECT_EQ(ComponentToText(Default).find("Prefix"), AnsiString::npos) << "the default is not written";
  delete Default;
}

TEST_F(HyperLinkEditTest, TheLinkIsDrawnUnderlinedInItsColour) {
  TcxHyperLinkEdit* E = Link();
  E->GetProperties()->SetLinkColor(clRed);
  // Mouse and focus are moved elsewhere so that the edit is drawn in its resting state, with no
  // hot or focused look over the link colour.
  MouseAway();
  Focus(Ed<TcxCurrencyEdit>("CurrencyEdit"));
  EXPECT_EQ(E->GetStyle()->GetTextColor(), clRed);
  EXPECT_TRUE(E->GetStyle()->GetTextStyle().Contains(fsUnderline));
  sxtest::SaveShot(Form.get(), "fields_hyperlink");
  int Red = 0;
  // Looks at 98 by 16 pixels and counts exact matches, so blended edges of smoothed letters do not
  // count. The low limit of 20 leaves room for different fonts.
  for (int X = 2; X < 100; ++X)
    for (int Y = 2; Y < 18; ++Y)
      if (ScreenPixel(E, X, Y) == COLORREF(ColorToRGB(clRed))) ++Red;
  EXPECT_GT(Red, 20) << "the text and its underline in the link colour";
}
