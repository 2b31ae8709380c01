// Message boxes shown as windows: the icon of their kind, the text, the
// buttons; Enter answers the default button, Esc the cancel one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Resources.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"

namespace {
class MessageFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterFormsClasses();
    ResetWindowSystem();
    UseVirtualClock();
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    App = std::make_unique<TApplication>(nullptr);
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    App.reset();
    SetResourceDir("");
    ResetWindowSystem();
    UseRealClock();
  }
  // Runs Show with the box's window up: Look sees it once painted, then
  // Key goes to it.
  Integer Drive(const std::function<Integer()>& Show, const std::function<void(TForm*)>& Look, WORD Key) {
    int Idle = 0;
    HeadlessDisplay().SetIdleHandler([&] {
      auto* F = dynamic_cast<TForm*>(FindControl(GetActiveWindow()));
      if (!F) return false;
      if (++Idle == 1) return true;   // let it paint
      if (Idle == 2) {
        Look(F);
        HeadlessDisplay().KeyPress(Key);
        return true;
      }
      ADD_FAILURE() << "the box is still open";
      return false;
    });
    const Integer R = Show();
    HeadlessDisplay().SetIdleHandler(nullptr);
    return R;
  }
  COLORREF ClientPixel(TForm* F, int X, int Y) {
    const TPoint P = F->ClientToScreen({X, Y});
    return HeadlessDisplay().ScreenPixel(P.X, P.Y);
  }
  std::unique_ptr<TApplication> App;
};
}  // namespace

TEST_F(MessageFormTest, BoxShowsItsIconTextAndButtonsAndAnswersByKey) {
  struct TCase {
    const char* Why;
    UINT Style;
    WORD Key;
    int Want;
    TPoint At;          // in the icon
    COLORREF IconInk;
    std::vector<const char*> Buttons;
  };
  const TCase Cases[] = {
      {"error, Enter answers OK", MB_OK | MB_ICONSTOP, VK_RETURN, IDOK, {4, 16}, RGB(200, 0, 0), {"OK"}},
      {"question, second button default", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, VK_RETURN, IDNO,
       {5, 16}, RGB(0, 80, 200), {"Yes", "No"}},
      {"warning, Esc answers Cancel", MB_OKCANCEL | MB_ICONEXCLAMATION, VK_ESCAPE, IDCANCEL, {9, 26}, RGB(250, 210, 0),
       {"OK", "Cancel"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TDialogScript S;
    S.ThenShowForm();
    const Integer R = Drive([&] { return Integer(MessageBox(nullptr, "Are you sure ?", "Question", C.Style)); },
                            [&](TForm* F) {
                              EXPECT_EQ(F->GetCaption(), "Question");
                              auto* Label = dynamic_cast<TControl*>(F->FindComponent("Message"));
                              ASSERT_TRUE(Label);
                              EXPECT_EQ(Label->GetCaption(), "Are you sure ?");
                              for (const char* B : C.Buttons) EXPECT_TRUE(F->FindComponent(B)) << B;
                              const COLORREF P = ClientPixel(F, 12 + C.At.X, 12 + C.At.Y);
                              EXPECT_EQ(P, C.IconInk) << "the icon of the box's kind";
                              if (const char* Dir = std::getenv("SX_SHOT_DIR")) {
                                TRect Rc = F->BoundsRect();
                                HeadlessDisplay().SaveScreenshot(std::string(Dir) + "/messagebox.png", &Rc);
                              }
                            },
                            C.Key);
    EXPECT_EQ(R, C.Want);
  }
}

// Without an answerer a headless run still refuses to block.
TEST_F(MessageFormTest, HeadlessRunWithoutAnswererStillRefuses) {
  EXPECT_THROW(MessageBox(nullptr, "Text", "Caption", MB_OK), EDialogNotAnswered);
}

// A file name in an error is one long word: the box widens for it rather
// than cutting it at the wrap width.
TEST_F(MessageFormTest, LongFileNameInTheTextShowsWhole) {
  const AnsiString Path = "/usr/local/lib/sourcelux/data/a-folder-with-a-rather-long-name/and-another-one/tdy.html";
  const AnsiString Text = "Cannot create file \"" + Path + "\". Permission denied";
  std::unique_ptr<TForm> Alone(CreateMessageForm("Error", "\"" + Path + "\".", nullptr, {mrOk}, 0));
  auto* Word = dynamic_cast<TControl*>(Alone->FindComponent("Message"));
  ASSERT_TRUE(Word);
  ASSERT_GT(Word->GetWidth(), 400) << "the name is wider than the usual wrap width";
  std::unique_ptr<TForm> F(CreateMessageForm("Error", Text, IDI_HAND, {mrOk}, 0));
  auto* Label = dynamic_cast<TControl*>(F->FindComponent("Message"));
  ASSERT_TRUE(Label);
  EXPECT_GE(Label->GetWidth(), Word->GetWidth()) << "the wrap width holds the name";
  EXPECT_LE(Label->GetLeft() + Label->GetWidth(), F->ClientWidth()) << "and the box holds the label";
  EXPECT_GT(Label->GetHeight(), 20) << "the rest still wraps onto more lines";
}

// A name wider than the screen (a file deep in folders) is broken where its
// line is full: the box stays on the screen and shows every character, a
// character of two UTF-16 units, or of a lead and a trail byte of the ANSI
// code page, never parted between two lines.
TEST_F(MessageFormTest, ANameWiderThanTheScreenIsBrokenNotCut) {
  WideString Deep = u"/home/user";
  while (Deep.size() < 400) Deep += u"/a-folder-deep-down";
  auto Repeat = [](const WideString& Piece, int Times) {
    WideString R;
    for (int I = 0; I < Times; ++I) R += Piece;
    return R;
  };
  struct TCase {
    const char* Why;
    WideString Text;
    bool Wide;
    UINT CodePage;   // the ANSI code page the box runs under
  } const Cases[] = {
      {"ANSI", u"Cannot create file \"" + Deep + u"/report.pdf\". Permission denied", false, 1252},
      {"wide, pairs of units", u"Cannot open \"/tmp/" + WideString(100, u'x') + Repeat(u"\U0001F4C1", 150) + u"\".",
       true, 1252},
      // Letters of one and of two bytes mixed, so that a line's end falls
      // on either byte of a double-byte letter.
      {"ANSI, double-byte letters", u"Cannot open \"/tmp/" + Repeat(u"東京x", 120) + u"\".", false, 932},
      {"wide, pairs mixed with single units", u"Cannot open \"/tmp/" + Repeat(u"a\U00020B9F", 150) + u"\".", true,
       1252},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TAnsiCodePageOverride Acp(C.CodePage);
    std::unique_ptr<TForm> F(C.Wide ? CreateMessageForm("Error", C.Text, IDI_HAND, {mrOk}, 0)
                                    : CreateMessageForm("Error", WideToAnsi(C.Text), IDI_HAND, {mrOk}, 0));
    auto* Label = dynamic_cast<TControl*>(F->FindComponent("Message"));
    ASSERT_TRUE(Label);
    EXPECT_LE(Label->GetLeft() + Label->GetWidth(), F->ClientWidth()) << "the box holds the label";
    EXPECT_LE(F->GetWidth(), GetSystemMetrics(SM_CXSCREEN)) << "the screen holds the box";
    EXPECT_GT(Label->GetHeight(), 3 * -F->GetFont()->GetHeight()) << "the name takes lines of its own";
    // Each line on its own holds whole characters.
    WideString Joined;
    if (C.Wide) {
      const WideString Shown = Label->GetWideText();
      for (std::size_t Start = 0; Start <= Shown.size();) {
        const std::size_t End = std::min(Shown.find(u'\n', Start), Shown.size());
        const WideString Line = Shown.substr(Start, End - Start);
        SCOPED_TRACE(::testing::Message() << "line at " << Start);
        if (!Line.empty()) {
          EXPECT_FALSE(IsLowSurrogate(Line.front())) << "the line starts with the second half of a pair";
          EXPECT_FALSE(IsHighSurrogate(Line.back())) << "the line ends with the first half of a pair";
        }
        Joined += Line;
        Start = End + 1;
      }
    } else {
      const AnsiString Shown = Label->GetCaption();
      for (std::size_t Start = 0; Start <= Shown.size();) {
        const std::size_t End = std::min(Shown.find('\n', Start), Shown.size());
        const AnsiString Line = Shown.substr(Start, End - Start);
        std::size_t At = 0;
        while (At < Line.size()) At += IsDBCSLeadByte(BYTE(Line[At])) ? 2 : 1;
        EXPECT_EQ(At, Line.size()) << "the line at " << Start << " ends with a lead byte";
        Joined += AnsiToWide(Line);
        Start = End + 1;
      }
    }
    EXPECT_EQ(Joined, C.Text) << "every character is shown";
    F->Show();
    App->ProcessMessages();
    TRect Rc = F->BoundsRect();
    const std::string Shot = std::string("messagebox-deep-name-") + (C.Wide ? "wide" : "ansi") + "-" +
                             std::to_string(C.CodePage) + "-" + std::to_string(&C - Cases) + ".png";
    HeadlessDisplay().SaveScreenshot(sxtest::TmpPath(Shot), &Rc);
  }
}

// A file's name the ANSI code page lacks shows whole: the box gets the
// characters, its label holds them and is as wide as they draw, both where
// the text fits on one line and where a long path sets the wrap width.
TEST_F(MessageFormTest, NameTheCodePageLacksShowsWhole) {
  TAnsiCodePageOverride Acp(1252);
  const WideString Name = u"Отчёт 東京.rtf";
  const WideString Path = u"\"/home/пользователь/Документы/東京と大阪と名古屋と札幌と福岡の年次報告書-"
                          u"четвёртый-квартал-двадцать-шестого/Отчёт";
  struct TCase {
    const char* Why;
    WideString Text;
    WideString Widest;  // what the label must be wide enough for
    const char* Shot;
  };
  const TCase Cases[] = {
      {"one line", Name + u" was not found.", Name + u" was not found.", "messagebox-wide-name.png"},
      {"a long path", u"Sourcelux cannot open " + Path + u" 東京.rtf\". It is not an RTF document or a text file: its "
                      u"bytes are not text in UTF-8, UTF-16 or your system's character set.",
       Path, "messagebox-wide-path.png"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TDialogScript S;
    S.ThenShowForm();
    Drive([&] { return Integer(MessageBox(nullptr, C.Text, "File not found", MB_OK | MB_ICONWARNING)); },
          [&](TForm* F) {
            auto* Label = dynamic_cast<TControl*>(F->FindComponent("Message"));
            ASSERT_TRUE(Label);
            EXPECT_EQ(Label->GetWideText(), C.Text);
            EXPECT_EQ(Label->GetCaption(), WideToAnsi(C.Text));
            TMemoryDc Dc(F->GetFont()->GetHandle());
            TSize Ink{};
            ASSERT_TRUE(GetTextExtentPoint32W(Dc.Dc(), C.Widest.data(), int(C.Widest.size()), &Ink));
            EXPECT_GE(Label->GetWidth(), Ink.cx) << "the label holds the characters as they draw";
            EXPECT_LE(Label->GetLeft() + Label->GetWidth(), F->ClientWidth()) << "and the box holds the label";
            TRect Rc = F->BoundsRect();
            HeadlessDisplay().SaveScreenshot(sxtest::TmpPath(C.Shot), &Rc);
          },
          VK_RETURN);
    ASSERT_EQ(S.Asked().size(), 1u);
    EXPECT_EQ(S.Asked()[0].WideText, C.Text);
    EXPECT_EQ(S.Asked()[0].Text, WideToAnsi(C.Text)) << "answerers read the ANSI form";
  }
}

// A message's "&" is a character, not an access key: the label draws all
// of the text, "&" included, in ANSI and in wide text.
TEST_F(MessageFormTest, AnAmpersandInTheTextIsDrawn) {
  const AnsiString Text = "Tom & Jerry && Co.rtf was not found";
  for (bool Wide : {false, true}) {
    SCOPED_TRACE(Wide);
    std::unique_ptr<TForm> F(Wide ? CreateMessageForm("File not found", AnsiToWide(Text), nullptr, {mrOk}, 0)
                                  : CreateMessageForm("File not found", Text, nullptr, {mrOk}, 0));
    auto* Label = dynamic_cast<TControl*>(F->FindComponent("Message"));
    ASSERT_TRUE(Label);
    TMemoryDc Dc(F->GetFont()->GetHandle());
    TSize Ink{};
    ASSERT_TRUE(GetTextExtentPoint32A(Dc.Dc(), Text.data(), int(Text.size()), &Ink));
    EXPECT_EQ(Label->GetWidth(), Ink.cx);
  }
}

// An error that names a file carries the name's UTF-8 bytes: its box shows
// the characters, not each byte as a letter of the code page; an error in
// the code page's own text stays as it was.
TEST_F(MessageFormTest, AnErrorNamingAFileShowsTheNamesCharacters) {
  TAnsiCodePageOverride Acp(1252);
  struct TCase {
    AnsiString Message;
    WideString Shown;  // empty: the ANSI text alone
  };
  const TCase Cases[] = {
      {"Cannot create file \"/tmp/\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1.pdf\". Permission denied",
       u"Cannot create file \"/tmp/\u041E\u0442\u0447\u0451\u0442 \u6771.pdf\". Permission denied."},
      {"Caf\xE9 is closed", u""},
      {"Plain", u""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Message);
    TDialogScript S;
    S.Then(IDOK);
    App->ShowException(Exception(C.Message));
    ASSERT_EQ(S.Asked().size(), 1u);
    EXPECT_EQ(S.Asked()[0].WideText, C.Shown);
    if (C.Shown.empty()) {
      EXPECT_EQ(S.Asked()[0].Text, C.Message + ".");
    }
  }
}
