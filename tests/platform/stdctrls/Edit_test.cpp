// The EDIT class on its own: keys, mouse, clipboard, undo, limits and
// line messages, driven through the headless display's input.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "../win/WinTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"
#include "support/TextInk.h"

namespace {
// A word key (or a double click) in a text under a code page, and what the
// text is after "z" is typed there.
struct TWordCase {
  UINT CodePage;
  const char16_t* Text;
  bool FromEnd;  // the caret starts at the end, else at the start
  std::initializer_list<WORD> Held;
  WORD Vk;  // pressed Times times; 0: a double click on character Click
  int Times;
  int Click;
  const char16_t* Want;
  const char* What;
};
const std::initializer_list<WORD> Ctrl{VK_CONTROL}, CtrlShift{VK_CONTROL, VK_SHIFT};

class EditTest : public TWinTest {
protected:
  // A shown top-level window holding one edit with the focus.
  HWND MakeEdit(DWORD Style, const char* Text = "", TRect R = {10, 10, 210, 34}) {
    Top = Make(WS_OVERLAPPED | WS_VISIBLE, {100, 100, 500, 400});
    Edit = CreateWindowExA(0, "EDIT", Text, WS_CHILD | WS_VISIBLE | Style, R.Left, R.Top, R.Width(), R.Height(), Top,
                           HMENU(7), nullptr, nullptr);
    EXPECT_NE(Edit, nullptr);
    SendMessageA(Edit, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), 0);
    SetFocus(Edit);
    Pump();
    ClearLog();
    return Edit;
  }
  std::string Text() const { return WindowTextOf(Edit); }
  std::pair<DWORD, DWORD> Sel() const {
    DWORD A = 0, B = 0;
    SendMessageA(Edit, EM_GETSEL, WPARAM(&A), LPARAM(&B));
    return {A, B};
  }
  void Keys(std::initializer_list<WORD> Held, WORD Vk) {
    for (WORD H : Held) Screen().KeyDown(H);
    Screen().KeyPress(Vk);
    for (WORD H : Held) Screen().KeyUp(H);
    Pump();
  }
  void Type(const char* S) {
    Screen().TypeText(S);
    Pump();
  }
  // Notification codes the parent heard, in order.
  std::vector<WORD> Codes() const {
    std::vector<WORD> Out;
    for (const TLogged& L : Logged(Top, WM_COMMAND))
      if (HWND(L.L) == Edit) Out.push_back(HIWORD(L.W));
    return Out;
  }
  int Count(WORD Code) const {
    int N = 0;
    for (WORD C : Codes()) N += C == Code;
    return N;
  }
  void SetClipboardText(const char* Data, std::size_t Size) {
    ASSERT_TRUE(OpenClipboard(Top));
    EmptyClipboard();
    HGLOBAL M = GlobalAlloc(GMEM_MOVEABLE, Size);
    std::memcpy(GlobalLock(M), Data, Size);
    GlobalUnlock(M);
    SetClipboardData(CF_TEXT, M);
    CloseClipboard();
  }
  std::string ClipboardText() {
    std::string S;
    if (!OpenClipboard(Top)) return S;
    if (HANDLE H = GetClipboardData(CF_TEXT)) {
      S = static_cast<const char*>(GlobalLock(HGLOBAL(H)));
      GlobalUnlock(HGLOBAL(H));
    }
    CloseClipboard();
    return S;
  }
  TPoint CharPos(std::size_t I) const {
    const LRESULT R = SendMessageA(Edit, EM_POSFROMCHAR, I, 0);
    return {SHORT(LOWORD(R)), SHORT(HIWORD(R))};
  }
  TPoint Screenpt(TPoint Client) const {
    ClientToScreen(Edit, &Client);
    return Client;
  }

  // Each word case in the single-line edit, the memo and the Unicode edit:
  // the key (or the double click), then "z" typed, and the text compared.
  void CheckWordCases(const std::vector<TWordCase>& Cases);

  HWND Top = nullptr, Edit = nullptr;
};
}  // namespace

TEST_F(EditTest, TypingInsertsAtTheCaretAndNotifiesEachChange) {
  MakeEdit(ES_AUTOHSCROLL);
  Type("hello");
  EXPECT_EQ(Text(), "hello");
  EXPECT_EQ(Sel(), std::make_pair(DWORD(5), DWORD(5)));
  EXPECT_EQ(Count(EN_CHANGE), 5);
  EXPECT_EQ(Count(EN_UPDATE), 5);
  EXPECT_EQ(SendMessageA(Edit, EM_GETMODIFY, 0, 0), TRUE);
  Keys({}, VK_LEFT);
  Keys({}, VK_LEFT);
  Keys({}, VK_BACK);
  Type("X");
  EXPECT_EQ(Text(), "heXlo");
  Keys({}, VK_DELETE);
  EXPECT_EQ(Text(), "heXo");
}

TEST_F(EditTest, SelectionKeysMoveAndExtend) {
  struct TCase {
    std::initializer_list<WORD> Held;
    WORD Vk;
    DWORD From, To;  // EM_GETSEL after the key, caret starting at 6
    const char* Why;
  };
  const TCase Cases[] = {
      {{VK_SHIFT}, VK_HOME, 0, 6, "Shift+Home selects to the start"},
      {{VK_SHIFT}, VK_END, 6, 15, "Shift+End selects to the end"},
      {{VK_CONTROL}, VK_LEFT, 0, 0, "Ctrl+Left goes to the word's start"},
      {{VK_CONTROL}, VK_RIGHT, 11, 11, "Ctrl+Right goes past the next word and its blank"},
      {{VK_SHIFT, VK_CONTROL}, VK_RIGHT, 6, 11, "Ctrl+Shift+Right selects the word"},
      {{VK_SHIFT}, VK_LEFT, 5, 6, "Shift+Left selects one character"},
      {{}, VK_HOME, 0, 0, "Home"},
      {{VK_CONTROL}, 'A', 0, 15, "Ctrl+A selects everything"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    MakeEdit(ES_AUTOHSCROLL, "alpha beta gama");
    SendMessageA(Edit, EM_SETSEL, 6, 6);
    Keys(C.Held, C.Vk);
    EXPECT_EQ(Sel(), std::make_pair(C.From, C.To));
    DestroyWindow(Top);
  }
}

TEST_F(EditTest, ClipboardKeysAndUndoRoundTrip) {
  MakeEdit(ES_AUTOHSCROLL, "one two three");
  SendMessageA(Edit, EM_SETSEL, 4, 7);
  Keys({VK_CONTROL}, 'C');
  EXPECT_EQ(ClipboardText(), "two");
  Keys({VK_CONTROL}, 'X');
  EXPECT_EQ(Text(), "one  three");
  Keys({VK_CONTROL}, VK_END);
  Keys({VK_CONTROL}, 'V');
  EXPECT_EQ(Text(), "one  threetwo");
  EXPECT_TRUE(SendMessageA(Edit, EM_CANUNDO, 0, 0));
  Keys({VK_CONTROL}, 'Z');
  EXPECT_EQ(Text(), "one  three") << "undo takes back the paste";
  Keys({VK_CONTROL}, 'Z');
  EXPECT_EQ(Text(), "one  threetwo") << "undo of an undo redoes";

  // A run of typing is one step.
  SetWindowTextA(Edit, "");
  EXPECT_FALSE(SendMessageA(Edit, EM_CANUNDO, 0, 0)) << "new text forgets the undo";
  Type("abc");
  SendMessageA(Edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(), "");
  SendMessageA(Edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageA(Edit, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, TextBeyondTheLimitIsCutAndReported) {
  MakeEdit(ES_AUTOHSCROLL);
  SendMessageA(Edit, EM_LIMITTEXT, 5, 0);
  Type("abcdefg");
  EXPECT_EQ(Text(), "abcde");
  EXPECT_EQ(Count(EN_MAXTEXT), 2) << "each refused key says so";
  SendMessageA(Edit, EM_SETSEL, 1, 2);
  SetClipboardText("XYZ", 4);
  SendMessageA(Edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), "aXcde") << "a paste keeps what fits";
  EXPECT_EQ(Count(EN_MAXTEXT), 3);
  // WM_SETTEXT is the program's, not the user's: not cut.
  SetWindowTextA(Edit, "0123456789");
  EXPECT_EQ(Text(), "0123456789");
  EXPECT_EQ(SendMessageA(Edit, EM_GETLIMITTEXT, 0, 0), 5);
}

// A paste cut at the limit under a double-byte code page ends before a
// character that does not fit whole, never after its lead byte.
TEST_F(EditTest, APasteCutAtTheLimitKeepsWholeDoubleByteCharacters) {
  TAnsiCodePageOverride Acp(936);
  MakeEdit(ES_AUTOHSCROLL, "a");
  SendMessageA(Edit, EM_LIMITTEXT, 4, 0);
  SendMessageA(Edit, EM_SETSEL, 1, 1);
  const std::string Clip = WideToAnsi(u"\u4E2D\u6587");  // two characters of two bytes
  ASSERT_EQ(Clip.size(), 4u);
  SetClipboardText(Clip.c_str(), Clip.size() + 1);
  SendMessageA(Edit, WM_PASTE, 0, 0);
  EXPECT_EQ(UTF8Encode(WindowWideTextOf(Edit)), UTF8Encode(u"a\u4E2D"));
  EXPECT_EQ(Count(EN_MAXTEXT), 1);
}

TEST_F(EditTest, PastedTextStopsAtNulAndGetsCrLfLineEnds) {
  struct TCase {
    DWORD Style;
    std::string Clip;
    const char* Want;
  };
  const TCase Cases[] = {
      {ES_MULTILINE, std::string("a\rb\nc\r\nd", 8), "a\r\nb\r\nc\r\nd"},
      {ES_MULTILINE, std::string("ab\0cd", 5), "ab"},
      {ES_AUTOHSCROLL, std::string("first\rsecond", 12), "first"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Want);
    MakeEdit(C.Style, "", {10, 10, 210, 110});
    SetClipboardText(C.Clip.data(), C.Clip.size() + 1);
    Keys({VK_SHIFT}, VK_INSERT);
    EXPECT_EQ(Text(), C.Want);
    DestroyWindow(Top);
  }
}

TEST_F(EditTest, StylesFilterWhatIsTyped) {
  struct TCase {
    DWORD Style;
    const char* Typed;
    const char* Want;
  };
  const TCase Cases[] = {
      {ES_NUMBER, "a1b2", "12"},
      {ES_UPPERCASE, "MiXed", "MIXED"},
      {ES_LOWERCASE, "MiXed", "mixed"},
      {ES_READONLY, "abc", "keep"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Want);
    MakeEdit(ES_AUTOHSCROLL | C.Style, C.Style == ES_READONLY ? "keep" : "");
    Type(C.Typed);
    EXPECT_EQ(Text(), C.Want);
    DestroyWindow(Top);
  }
  // An OEM-converting edit keeps of a typed character what the OEM code
  // page has: an accented letter stays, the euro sign (on no OEM page)
  // does not; without the style both stay.
  for (DWORD Style : {DWORD(ES_OEMCONVERT), DWORD(0)}) {
    SCOPED_TRACE(Style);
    MakeEdit(ES_AUTOHSCROLL | Style, "");
    for (char C : {'\xE9', '\x80'}) SendMessageA(Edit, WM_CHAR, WPARAM(Byte(C)), 0);
    EXPECT_EQ(Text(), Style ? "\xE9?" : "\xE9\x80");
    DestroyWindow(Top);
  }
  MakeEdit(ES_AUTOHSCROLL, "x");
  SendMessageA(Edit, EM_SETREADONLY, TRUE, 0);
  Type("y");
  EXPECT_EQ(Text(), "x");
  SendMessageA(Edit, EM_SETREADONLY, FALSE, 0);
  SendMessageA(Edit, EM_SETSEL, 1, 1);
  Type("y");
  EXPECT_EQ(Text(), "xy");
}

TEST_F(EditTest, LineMessagesOfAMultiLineEdit) {
  MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, "first\r\nsecond\r\n\r\nlast", {10, 10, 210, 110});
  EXPECT_EQ(SendMessageA(Edit, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(Edit, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessageA(Edit, EM_LINEINDEX, 3, 0), 17);
  EXPECT_EQ(SendMessageA(Edit, EM_LINEINDEX, 9, 0), -1);
  EXPECT_EQ(SendMessageA(Edit, EM_LINEFROMCHAR, 9, 0), 1);
  EXPECT_EQ(SendMessageA(Edit, EM_LINELENGTH, 9, 0), 6);
  char Buf[16] = {};
  *reinterpret_cast<WORD*>(Buf) = 3;
  EXPECT_EQ(SendMessageA(Edit, EM_GETLINE, 1, LPARAM(Buf)), 3);
  EXPECT_EQ(std::string(Buf, 3), "sec") << "copies at most the buffer's size, no NUL";
  // Down keeps the column; End goes to the line's end, before its break.
  SendMessageA(Edit, EM_SETSEL, 2, 2);
  Keys({}, VK_DOWN);
  EXPECT_GE(Sel().first, 7u);
  EXPECT_LE(Sel().first, 13u);
  EXPECT_NEAR(CharPos(Sel().first).X, CharPos(2).X, 5) << "the column is kept";
  Keys({}, VK_END);
  EXPECT_EQ(Sel().first, 13u);
  Keys({}, VK_RIGHT);
  EXPECT_EQ(Sel().first, 15u) << "one step over CR LF";
  Keys({}, VK_RETURN);
  EXPECT_EQ(Text(), "first\r\nsecond\r\n\r\n\r\nlast");
}

TEST_F(EditTest, WordWrapBreaksAtBlanksAndScrollsByLines) {
  // No ES_AUTOHSCROLL: the text wraps at the edit's width.
  MakeEdit(ES_MULTILINE | WS_VSCROLL, "", {10, 10, 110, 60});
  std::string Long;
  for (int i = 0; i < 40; ++i) Long += "word ";
  SetWindowTextA(Edit, Long.c_str());
  const LRESULT Lines = SendMessageA(Edit, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(Lines, 5);
  // Every wrapped line starts with a whole word.
  for (LRESULT L = 1; L < Lines; ++L) {
    const LRESULT I = SendMessageA(Edit, EM_LINEINDEX, WPARAM(L), 0);
    EXPECT_EQ(Long.compare(std::size_t(I), 4, "word"), 0) << "line " << L;
  }
  EXPECT_EQ(SendMessageA(Edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessageA(Edit, EM_LINESCROLL, 0, 3);
  EXPECT_EQ(SendMessageA(Edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  EXPECT_EQ(GetScrollPos(Edit, SB_VERT), 3);
  SendMessageA(Edit, WM_VSCROLL, SB_BOTTOM, 0);
  Keys({VK_CONTROL}, VK_END);
  const LRESULT Top = SendMessageA(Edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(Top, 3);
  EXPECT_LE(Top, Lines - 1);
}

TEST_F(EditTest, PositionsAndCharactersAnswerEachOther) {
  MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL, "abc def\r\nxyz", {10, 10, 210, 110});
  for (std::size_t I : {0u, 2u, 5u, 9u, 11u}) {
    const TPoint P = CharPos(I);
    const LRESULT R = SendMessageA(Edit, EM_CHARFROMPOS, 0, MAKELPARAM(P.X + 1, P.Y + 1));
    EXPECT_EQ(LOWORD(R), I);
    EXPECT_EQ(HIWORD(R), I >= 9 ? 1 : 0);
  }
  EXPECT_GT(CharPos(9).Y, CharPos(0).Y);
  EXPECT_EQ(CharPos(9).X, CharPos(0).X);
  // A left margin moves the text right by its width.
  const int Before = CharPos(0).X;
  SendMessageA(Edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(10, 0));
  EXPECT_EQ(CharPos(0).X, Before + 10);
}

TEST_F(EditTest, MouseClickPlacesTheCaretDragSelectsDoubleClickTakesAWord) {
  MakeEdit(ES_AUTOHSCROLL, "alpha beta gamma");
  const TPoint Beta = CharPos(7), Gamma = CharPos(13);
  const TPoint A = Screenpt({Beta.X + 1, Beta.Y + 3});
  Screen().Click(A.X, A.Y);
  Pump();
  EXPECT_EQ(Sel(), std::make_pair(DWORD(7), DWORD(7)));
  AdvanceClock(2000);  // not a double click
  const TPoint B = Screenpt({Gamma.X + 1, Gamma.Y + 3});
  Screen().MouseDown(A.X, A.Y);
  Screen().MouseMove(B.X, B.Y);
  Screen().MouseUp(B.X, B.Y);
  Pump();
  EXPECT_EQ(Sel(), std::make_pair(DWORD(7), DWORD(13)));
  AdvanceClock(2000);
  Screen().Click(A.X, A.Y);
  Screen().Click(A.X, A.Y);
  Pump();
  EXPECT_EQ(Sel(), std::make_pair(DWORD(6), DWORD(11))) << "the word and its blank";
}

TEST_F(EditTest, PasswordEditShowsTheCharacterAndKeepsTheTextOffTheClipboard) {
  MakeEdit(ES_AUTOHSCROLL | ES_PASSWORD, "secret");
  EXPECT_EQ(SendMessageA(Edit, EM_GETPASSWORDCHAR, 0, 0), '*');
  SendMessageA(Edit, EM_SETPASSWORDCHAR, '#', 0);
  SetClipboardText("before", 7);
  SendMessageA(Edit, EM_SETSEL, 0, -1);
  SendMessageA(Edit, WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(), "before");
  // Every character is as wide as the password character.
  EXPECT_EQ(CharPos(2).X - CharPos(1).X, CharPos(5).X - CharPos(4).X);
}

TEST_F(EditTest, FocusNotificationsAndTheCaret) {
  MakeEdit(ES_AUTOHSCROLL, "abc");
  SetFocus(Top);
  SetFocus(Edit);
  Pump();
  EXPECT_EQ(Codes(), (std::vector<WORD>{EN_KILLFOCUS, EN_SETFOCUS}));
  SendMessageA(Edit, EM_SETSEL, 2, 2);
  TPoint Caret;
  GetCaretPos(&Caret);
  EXPECT_EQ(Caret.X, CharPos(2).X);
}

TEST_F(EditTest, PaintsTextAndTheSelectionInTheSystemColours) {
  MakeEdit(ES_AUTOHSCROLL, "MMMM");
  UpdateWindow(Top);
  Pump();
  TRect W;
  GetWindowRect(Edit, &W);
  auto At = [&](TPoint Client) {
    ClientToScreen(Edit, &Client);
    return Screen().ScreenPixel(Client.X, Client.Y);
  };
  const TPoint P0 = CharPos(0), P2 = CharPos(2);
  TRect Client;
  GetClientRect(Edit, &Client);
  EXPECT_EQ(At({Client.Right - 3, 2}), GetSysColor(COLOR_WINDOW)) << "the background";
  SendMessageA(Edit, EM_SETSEL, 0, 2);
  UpdateWindow(Top);
  // Between the rows of glyph ink the selection shows its colour.
  int Highlight = 0;
  for (int Y = P0.Y; Y < P0.Y + 12; ++Y)
    for (int X = P0.X; X < P2.X; ++X) Highlight += At({X, Y}) == GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_GT(Highlight, 20);
  int Outside = 0;
  for (int Y = P0.Y; Y < P0.Y + 12; ++Y)
    for (int X = P2.X + 1; X < P2.X + 10; ++X) Outside += At({X, Y}) == GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(Outside, 0);
  // The sunken frame of a 3-D edit, the plain line of a flat one.
  HWND Sunken = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 50, 100, 22, Top, nullptr,
                                nullptr, nullptr);
  HWND Flat = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 80, 100, 22, Top, nullptr,
                              nullptr, nullptr);
  UpdateWindow(Top);
  GetWindowRect(Sunken, &W);
  EXPECT_EQ(Screen().ScreenPixel(W.Left, W.Top), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(Screen().ScreenPixel(W.Right - 1, W.Bottom - 1), GetSysColor(COLOR_3DHILIGHT));
  GetWindowRect(Flat, &W);
  EXPECT_EQ(Screen().ScreenPixel(W.Left, W.Top), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(Screen().ScreenPixel(W.Left + 1, W.Top + 1), GetSysColor(COLOR_WINDOW));
}

TEST_F(EditTest, LinesAfterEditsMatchAFreshLayout) {
  // Edits re-lay out only the lines they touch; the result must equal
  // laying the whole text out again (a font change does that).
  for (DWORD Style : {DWORD(ES_MULTILINE | ES_AUTOVSCROLL), DWORD(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL)}) {
    SCOPED_TRACE(Style);
    MakeEdit(Style, "", {10, 10, 130, 200});
    std::string Para;
    for (int i = 0; i < 12; ++i) Para += "word" + std::to_string(i) + " ";
    SetWindowTextA(Edit, (Para + "\r\n" + Para + "\r\n\r\n" + Para).c_str());
    auto Starts = [&] {
      std::vector<LRESULT> S;
      const LRESULT N = SendMessageA(Edit, EM_GETLINECOUNT, 0, 0);
      for (LRESULT L = 0; L < N; ++L) S.push_back(SendMessageA(Edit, EM_LINEINDEX, WPARAM(L), 0));
      return S;
    };
    struct TEdit {
      DWORD From, To;
      const char* Insert;
    };
    const TEdit Edits[] = {
        {5, 5, "inserted words here "}, {0, 3, ""},     {70, 70, "\r\n"}, {20, 90, "x"},
        {3, 3, "\r\n\r\n"},             {200, 200, "longwordwithoutanyblankinsideatall "},
        {1, 2, ""},                     {0, 0, "tail\r\n"},
    };
    for (const TEdit& Ed : Edits) {
      SendMessageA(Edit, EM_SETSEL, Ed.From, Ed.To);
      SendMessageA(Edit, EM_REPLACESEL, TRUE, LPARAM(Ed.Insert));
      const auto Incremental = Starts();
      SendMessageA(Edit, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), 0);
      EXPECT_EQ(Incremental, Starts()) << "after inserting \"" << Ed.Insert << "\" at " << Ed.From;
    }
    // Backspace over a line end joins the lines.
    const std::string Before = Text();
    const auto Pos = Before.find("\r\n");
    SendMessageA(Edit, EM_SETSEL, Pos + 2, Pos + 2);
    Keys({}, VK_BACK);
    EXPECT_EQ(Text(), Before.substr(0, Pos) + Before.substr(Pos + 2));
    const auto Incremental = Starts();
    SendMessageA(Edit, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), 0);
    EXPECT_EQ(Incremental, Starts());
    DestroyWindow(Top);
  }
}

TEST_F(EditTest, EditsWithoutAutoScrollRefuseWhatTheyCannotShow) {
  const std::string Wide(40, 'M');
  // Single line: typing and pasting stop at the edit's width.
  MakeEdit(0, "", {10, 10, 70, 34});
  Type(Wide.c_str());
  const std::string Typed = Text();
  EXPECT_FALSE(Typed.empty());
  EXPECT_LT(Typed.size(), Wide.size());
  EXPECT_GE(Count(EN_MAXTEXT), 1);
  TRect Client;
  GetClientRect(Edit, &Client);
  EXPECT_LE(CharPos(Typed.size() - 1).X, Client.Right) << "the last character taken still shows";
  Keys({}, VK_BACK);
  Type("i");
  EXPECT_EQ(Text(), Typed.substr(0, Typed.size() - 1) + "i") << "a narrower character still fits";
  SendMessageA(Edit, EM_SETSEL, 0, -1);
  SetClipboardText(Wide.c_str(), Wide.size() + 1);
  Keys({VK_SHIFT}, VK_INSERT);
  EXPECT_EQ(Text(), Typed) << "a paste is cut the same way";
  DestroyWindow(Top);
  MakeEdit(ES_AUTOHSCROLL, "", {10, 10, 70, 34});
  Type(Wide.c_str());
  EXPECT_EQ(Text(), Wide) << "with ES_AUTOHSCROLL the text scrolls";
  DestroyWindow(Top);

  // Multi-line: no line beyond the last one shown, whatever the line ends
  // of the pasted text, and never half a CR LF.
  for (const std::string& Clip : {std::string("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"),
                                 std::string("1\r2\r3\r4\r5\r6\r7\r8")}) {
    MakeEdit(ES_MULTILINE, "", {10, 10, 110, 50});
    SetClipboardText(Clip.data(), Clip.size() + 1);
    Keys({VK_SHIFT}, VK_INSERT);
    const std::string Got = Text();
    EXPECT_LT(Got.size(), 15u) << "cut to the lines that show";
    EXPECT_EQ(Got.substr(0, 3), "1\r\n");
    ASSERT_FALSE(Got.empty());
    EXPECT_NE(Got.back(), '\r') << "no half line end";
    const LRESULT Lines = SendMessageA(Edit, EM_GETLINECOUNT, 0, 0);
    ASSERT_GE(Lines, 2);
    const int LineH = CharPos(3).Y - CharPos(0).Y;
    TRect C;
    GetClientRect(Edit, &C);
    EXPECT_LE(int(Lines) * LineH, C.Height()) << "every line shows";
    EXPECT_GT(int(Lines + 1) * LineH, C.Height()) << "and no further line would";
    EXPECT_EQ(SendMessageA(Edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_GE(Count(EN_MAXTEXT), 1);
    Keys({}, VK_RETURN);
    EXPECT_EQ(Text(), Got) << "Enter on the last line shown is refused";
    DestroyWindow(Top);
  }
}

// A Unicode edit (a file name box) under a code page that lacks most of its
// characters: typed characters, the caret keys, Backspace and Delete, a
// click, the limit, the clipboard and the window's text all take whole
// characters; WM_GETTEXT answers the ANSI form.
TEST_F(EditTest, AUnicodeEditKeepsAndStepsOverWholeCharacters) {
  TAnsiCodePageOverride Acp(1252);
  MakeEdit(ES_AUTOHSCROLL | ES_UNICODE);
  EXPECT_TRUE(IsWindowUnicode(Edit));
  auto TypeChars = [&](const WideString& S) {
    for (char16_t C : S) {
      const WideString One(1, C);
      QueueKeyEvent(VK_PACKET, true, 0, &One);
      QueueKeyEvent(VK_PACKET, false, 0, nullptr);
    }
    Pump();
  };
  auto Chars = [&] { return UTF8Encode(WindowWideTextOf(Edit)); };
  // Отчёт 東京 é and an emoji (a surrogate pair).
  TypeChars(u"\u041E\u0442\u0447\u0451\u0442 \u6771\u4EAC \u00E9\U0001F600");
  EXPECT_EQ(Chars(), "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1\xE4\xBA\xAC \xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(Text(), "????? ?? \xE9?") << "the ANSI form";
  char Buf[64] = {};
  EXPECT_EQ(GetWindowTextA(Edit, Buf, sizeof Buf), 11);
  EXPECT_STREQ(Buf, "????? ?? \xE9?");
  // Backspace takes the emoji whole, Left steps over é, Delete takes it.
  Keys({}, VK_BACK);
  Keys({}, VK_LEFT);
  Keys({}, VK_DELETE);
  EXPECT_EQ(Chars(), "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1\xE4\xBA\xAC ");
  // Shift+Home from after 東 selects whole characters; a copy is Unicode
  // text, and a paste over the selection brings it back.
  Keys({}, VK_LEFT);
  Keys({}, VK_LEFT);
  Keys({VK_SHIFT}, VK_HOME);
  const auto [A, B] = Sel();
  EXPECT_EQ(A, 0u);
  EXPECT_EQ(B, 14u) << "the bytes of \"Отчёт 東\"";
  Keys({VK_CONTROL}, 'C');
  ASSERT_TRUE(OpenClipboard(Top));
  HANDLE H = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(UTF8Encode(static_cast<const char16_t*>(GlobalLock(HGLOBAL(H)))),
            "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1");
  GlobalUnlock(HGLOBAL(H));
  CloseClipboard();
  Keys({VK_CONTROL}, 'X');
  EXPECT_EQ(Chars(), "\xE4\xBA\xAC ");
  Keys({VK_CONTROL}, 'V');
  EXPECT_EQ(Chars(), "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1\xE4\xBA\xAC ");
  // A click in the middle of a character puts the caret beside it.
  const TPoint Jing = CharPos(14), After = CharPos(17);
  const TPoint P = Screenpt({(Jing.X + After.X) / 2 - 1, Jing.Y + 3});
  Screen().Click(P.X, P.Y);
  Pump();
  const DWORD At = Sel().first;
  EXPECT_TRUE(At == 14u || At == 17u) << At;
  // SetWindowTextW gives the characters; SetWindowTextA the ANSI text's.
  SetWindowTextW(Edit, u"\u0416\u0443\u043A");  // Жук
  EXPECT_EQ(Chars(), "\xD0\x96\xD1\x83\xD0\xBA");
  SetWindowTextA(Edit, "caf\xE9");
  EXPECT_EQ(Chars(), "caf\xC3\xA9");
  // The limit never cuts a character in two.
  SetWindowTextA(Edit, "");
  SendMessageA(Edit, EM_LIMITTEXT, 4, 0);
  TypeChars(u"\u6771\u4EAC");
  EXPECT_EQ(Chars(), "\xE6\x9D\xB1");
  SetWindowTextW(Edit, u"\u041E\u0442\u0447\u0451\u0442 \u6771\u4EAC Gr\u00FC\u00DFe.rtf");
  Pump();
  TRect R;
  GetWindowRect(Edit, &R);
  Screen().SaveScreenshot(sxtest::ShotPath("edit-unicode.png"), &R);
}

// A plain (ANSI) edit, as the Find box is, under a code page that lacks
// most of what is typed: it keeps each character whole beside the page's
// '?', so the wide text answers the characters while the ANSI text and its
// positions stay what they always were (one byte per character here).
TEST_F(EditTest, AnAnsiEditKeepsTypedAndPastedCharactersItsCodePageLacks) {
  TAnsiCodePageOverride Acp(1252);
  MakeEdit(ES_AUTOHSCROLL);
  EXPECT_FALSE(IsWindowUnicode(Edit));
  auto Chars = [&] { return UTF8Encode(WindowWideTextOf(Edit)); };
  auto WideText = [&] {
    char16_t Buf[64] = {};
    GetWindowTextW(Edit, Buf, 64);
    return UTF8Encode(WideString(Buf));
  };
  // мир, Καλη, 日本語 and é: typed whole, as a layout or an input method types.
  Screen().TypeUnicode(u"\u043C\u0438\u0440 \u039A\u03B1\u03BB\u03B7 \u65E5\u672C\u8A9E \u00E9");
  Pump();
  EXPECT_EQ(WideText(), "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xC3\xA9");
  EXPECT_EQ(Text(), "??? ???? ??? \xE9") << "the ANSI form";
  EXPECT_EQ(Sel(), (std::pair<DWORD, DWORD>{14, 14})) << "positions count the ANSI form";
  // Backspace and the caret keys take one character; undo brings it back.
  Keys({}, VK_BACK);
  Keys({}, VK_BACK);
  EXPECT_EQ(Chars(), "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  EXPECT_EQ(Text(), "??? ???? ???");
  Keys({}, VK_LEFT);
  Keys({}, VK_BACK);
  EXPECT_EQ(Chars(), "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xE6\x97\xA5\xE8\xAA\x9E");
  Keys({VK_CONTROL}, 'Z');
  EXPECT_EQ(Chars(), "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  // Copy gives Unicode text, paste brings in any character whole.
  SendMessageA(Edit, EM_SETSEL, 0, 3);
  Keys({VK_CONTROL}, 'C');
  ASSERT_TRUE(OpenClipboard(Top));
  HANDLE H = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(UTF8Encode(static_cast<const char16_t*>(GlobalLock(HGLOBAL(H)))), "\xD0\xBC\xD0\xB8\xD1\x80");
  GlobalUnlock(HGLOBAL(H));
  CloseClipboard();
  SendMessageA(Edit, EM_SETSEL, 12, 12);
  Keys({VK_CONTROL}, 'V');
  EXPECT_EQ(Chars(), "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xD0\xBC\xD0\xB8\xD1\x80");
  Keys({VK_CONTROL}, 'Z');
  EXPECT_EQ(Chars(), "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  // SetWindowTextW keeps the characters; SetWindowTextA is ANSI text.
  SetWindowTextW(Edit, u"\u0416\u0443\u043A caf\u00E9");
  EXPECT_EQ(Chars(), "\xD0\x96\xD1\x83\xD0\xBA caf\xC3\xA9");
  EXPECT_EQ(Text(), "??? caf\xE9");
  SetWindowTextA(Edit, "caf\xE9");
  EXPECT_EQ(Chars(), "caf\xC3\xA9");
  // What the user sees: the characters, not question marks.
  SetWindowTextW(Edit, u"\u043C\u0438\u0440 \u039A\u03B1\u03BB\u03B7 \u65E5\u672C\u8A9E");
  Pump();
  TRect R;
  GetWindowRect(Edit, &R);
  Screen().SaveScreenshot(sxtest::ShotPath("edit-ansi-typed.png"), &R);
}

// The kinds of edit that keep whole characters: the single-line edit, the
// memo and the Unicode edit.
const struct {
  DWORD Style;
  const char* What;
} EditKinds[] = {{ES_AUTOHSCROLL, "edit"}, {ES_MULTILINE | ES_AUTOVSCROLL, "memo"}, {ES_AUTOHSCROLL | ES_UNICODE, "Unicode edit"}};

// Backspace, Delete and a one-character step take a whole character, never
// half of one: a character beyond the basic plane (two UTF-16 units; one
// '?' in an ANSI edit, four bytes in a Unicode one) and a character of a
// double-byte code page (a lead and a trail byte in an ANSI edit), in the
// single-line edit, the memo and the Unicode edit.
TEST_F(EditTest, EditingKeysTakeWholeCharacters) {
  struct TText {
    UINT CodePage;
    std::u16string Middle;  // the character between "a" and "b"
    const char* What;
  };
  const TText Texts[] = {{1252, u"\U00020BB7", "a character beyond the basic plane"},
                         {1252, u"\U0001F600", "an emoji"},
                         {936, u"\u4E2D", "a double-byte character of 936"},
                         {932, u"\u65E5", "a double-byte character of 932"}};
  struct TStep {
    bool FromAfter;  // the caret starts after the middle character, else before it
    std::initializer_list<WORD> Held;
    WORD Vk;
    bool TypeX;  // "x" is typed after the key
    const char16_t* Want;  // with M for the middle character
    const char* What;
  };
  const TStep Steps[] = {
      {true, {}, VK_BACK, false, u"ab", "Backspace"},
      {false, {}, VK_DELETE, false, u"ab", "Delete"},
      {true, {}, VK_LEFT, true, u"axMb", "Left"},
      {false, {}, VK_RIGHT, true, u"aMxb", "Right"},
      {true, {VK_SHIFT}, VK_LEFT, true, u"axb", "Shift+Left selects the character"},
  };
  for (const TText& T : Texts) {
    TAnsiCodePageOverride Acp(T.CodePage);
    for (const auto& K : EditKinds) {
      for (const TStep& S : Steps) {
        SCOPED_TRACE(std::string(K.What) + ", " + T.What + ": " + S.What);
        MakeEdit(K.Style);
        SetWindowTextW(Edit, (u"a" + T.Middle + u"b").c_str());
        SendMessageA(Edit, EM_SETSEL, 1, 1);
        if (S.FromAfter) {
          Keys({VK_CONTROL}, VK_END);
          Keys({}, VK_LEFT);
        }
        Keys(S.Held, S.Vk);
        if (S.TypeX) Type("x");
        std::u16string Want;
        for (const char16_t* C = S.Want; *C; ++C) Want += *C == u'M' ? T.Middle : std::u16string(1, *C);
        EXPECT_EQ(UTF8Encode(WindowWideTextOf(Edit)), UTF8Encode(Want));
        DestroyWindow(Top);
      }
    }
  }
}

void EditTest::CheckWordCases(const std::vector<TWordCase>& Cases) {
  for (const TWordCase& C : Cases) {
    TAnsiCodePageOverride Acp(C.CodePage);
    for (const auto& K : EditKinds) {
      SCOPED_TRACE(std::string(K.What) + " under " + std::to_string(C.CodePage) + ", " + UTF8Encode(C.Text) +
                   ": " + C.What);
      MakeEdit(K.Style, "", {10, 10, 310, 34});
      SetWindowTextW(Edit, C.Text);
      Keys({VK_CONTROL}, C.FromEnd ? VK_END : VK_HOME);
      if (C.Vk) {
        for (int I = 0; I < C.Times; ++I) Keys(C.Held, C.Vk);
      } else {
        // The character's place: its bytes before it in the edit's text.
        const WideString Before(C.Text, std::size_t(C.Click));
        const std::size_t At = K.Style & ES_UNICODE ? UTF8Encode(Before).size() : WideToAnsi(Before).size();
        const TPoint P = Screenpt({CharPos(At).X + 2, CharPos(At).Y + 3});
        Screen().Click(P.X, P.Y);
        Screen().Click(P.X, P.Y);
        Pump();
      }
      Type("z");
      EXPECT_EQ(UTF8Encode(WindowWideTextOf(Edit)), UTF8Encode(C.Want));
      DestroyWindow(Top);
      AdvanceClock(2000);  // the next edit's first click is no double click
    }
  }
}

// The word keys and a double click take whole words made of whole
// characters, under every code page: a step never stops between the lead
// and the trail byte of a double-byte character (a trail byte may read as
// an ASCII letter or '{'), and a letter outside ASCII (ё in 1251, œ in
// 1252) belongs to its word. "z" typed after the key shows where the caret
// or the selection went.
TEST_F(EditTest, WordKeysTakeWholeCharactersUnderEveryCodePage) {
  std::vector<TWordCase> Cases;
  for (UINT Cp : {932u, 936u}) {
    const char16_t* Jp = u"\u65E5\u672C\u8A9E abc";  // 日本語 abc
    Cases.insert(Cases.end(), {
        {Cp, Jp, false, Ctrl, VK_RIGHT, 1, 0, u"\u65E5\u672C\u8A9E zabc", "Ctrl+Right"},
        {Cp, Jp, false, Ctrl, VK_DELETE, 1, 0, u"zabc", "Ctrl+Delete"},
        {Cp, Jp, true, Ctrl, VK_BACK, 1, 0, u"\u65E5\u672C\u8A9E z", "Ctrl+Backspace"},
        {Cp, Jp, true, Ctrl, VK_LEFT, 2, 0, u"z\u65E5\u672C\u8A9E abc", "Ctrl+Left twice"},
        {Cp, Jp, false, CtrlShift, VK_RIGHT, 1, 0, u"zabc", "Ctrl+Shift+Right"},
        {Cp, Jp, true, CtrlShift, VK_LEFT, 2, 0, u"z", "Ctrl+Shift+Left twice"},
        {Cp, Jp, false, {}, 0, 0, 1, u"zabc", "a double click on the middle character"},
    });
  }
  const char16_t* Cn = u"x \u4E04";  // x 丄: its trail byte is 'A' in 936
  const char16_t* Ru = u"\u0401\u043B\u043A\u0430 \u0438 \u0451\u0436";  // Ёлка и ёж
  const char16_t* Fr = u"na\u00EFve c\u0153ur";  // naïve cœur
  Cases.insert(Cases.end(), {
      {936, Cn, false, Ctrl, VK_RIGHT, 1, 0, u"x z\u4E04", "Ctrl+Right"},
      {936, Cn, true, Ctrl, VK_LEFT, 1, 0, u"x z\u4E04", "Ctrl+Left"},
      {936, Cn, true, Ctrl, VK_BACK, 1, 0, u"x z", "Ctrl+Backspace"},
      {936, Cn, false, {}, 0, 0, 2, u"x z", "a double click on the character"},
      {1251, Ru, false, Ctrl, VK_RIGHT, 1, 0, u"\u0401\u043B\u043A\u0430 z\u0438 \u0451\u0436", "Ctrl+Right"},
      {1251, Ru, true, Ctrl, VK_LEFT, 1, 0, u"\u0401\u043B\u043A\u0430 \u0438 z\u0451\u0436", "Ctrl+Left"},
      {1251, Ru, true, Ctrl, VK_BACK, 1, 0, u"\u0401\u043B\u043A\u0430 \u0438 z", "Ctrl+Backspace"},
      {1251, Ru, false, Ctrl, VK_DELETE, 1, 0, u"z\u0438 \u0451\u0436", "Ctrl+Delete"},
      {1251, Ru, false, {}, 0, 0, 1, u"z\u0438 \u0451\u0436", "a double click"},
      {1252, Fr, false, Ctrl, VK_RIGHT, 1, 0, u"na\u00EFve zc\u0153ur", "Ctrl+Right"},
      {1252, Fr, true, Ctrl, VK_LEFT, 1, 0, u"na\u00EFve zc\u0153ur", "Ctrl+Left"},
      {1252, Fr, true, Ctrl, VK_BACK, 1, 0, u"na\u00EFve z", "Ctrl+Backspace"},
      {1252, Fr, false, Ctrl, VK_DELETE, 1, 0, u"zc\u0153ur", "Ctrl+Delete"},
      {1252, Fr, false, CtrlShift, VK_RIGHT, 2, 0, u"z", "Ctrl+Shift+Right twice"},
      {1252, Fr, false, {}, 0, 0, 3, u"zc\u0153ur", "a double click"},
      {1252, u"alpha beta_2 gamma", true, Ctrl, VK_LEFT, 2, 0, u"alpha zbeta_2 gamma", "plain Latin words"},
  });
  CheckWordCases(Cases);
}

// A combining mark belongs to the word of its letter: Thai's vowel and tone
// marks under code page 874 and Hebrew points under 1255 (one byte each in
// an ANSI edit, beside their letter's byte). A step that took a mark for a
// word's end would stop inside the word, and a deletion would leave marks
// on the letter before.
TEST_F(EditTest, WordKeysKeepACombiningMarkWithItsWord) {
  struct TWords {
    UINT CodePage;
    std::u16string First, Second;
  } const Words[] = {
      {874, u"\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48", u"\u0E01\u0E47\u0E44\u0E14\u0E49"},  // ที่นี่ ก็ได้
      {1255, u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", u"\u05E2\u05D5\u05B9\u05DC\u05B8\u05DD"},  // שָׁלוֹם עוֹלָם
  };
  std::deque<std::u16string> Texts;  // what the cases point into
  auto Put = [&](std::u16string S) { return Texts.emplace_back(std::move(S)).c_str(); };
  std::vector<TWordCase> Cases;
  for (const TWords& W : Words) {
    const char16_t* Text = Put(W.First + u" " + W.Second);
    const char16_t* BeforeSecond = Put(W.First + u" z" + W.Second);
    const char16_t* SecondAlone = Put(u"z" + W.Second);
    Cases.insert(Cases.end(), {
        {W.CodePage, Text, false, Ctrl, VK_RIGHT, 1, 0, BeforeSecond, "Ctrl+Right"},
        {W.CodePage, Text, true, Ctrl, VK_LEFT, 1, 0, BeforeSecond, "Ctrl+Left"},
        {W.CodePage, Text, true, Ctrl, VK_BACK, 1, 0, Put(W.First + u" z"), "Ctrl+Backspace"},
        {W.CodePage, Text, false, Ctrl, VK_DELETE, 1, 0, SecondAlone, "Ctrl+Delete"},
        {W.CodePage, Text, false, CtrlShift, VK_RIGHT, 1, 0, SecondAlone, "Ctrl+Shift+Right"},
        {W.CodePage, Text, false, {}, 0, 0, 3, SecondAlone, "a double click on a letter of the first word"},
    });
  }
  CheckWordCases(Cases);
}

// Japanese puts no blank between words: a double click and the word keys
// take a run of one kind (kanji, katakana with its prolonged sound mark,
// hiragana, digits), and its punctuation parts words; Thai by its letters.
TEST_F(EditTest, WordsOfTextWithoutBlanksAreRunsOfOneKind) {
  const char16_t* Jp = u"\u6771\u4EAC\u30BF\u30EF\u30FC\u306F2024\u5E74\u3002\u6B21";  // 東京タワーは2024年。次
  const char16_t* Mixed = u"\u0E20\u0E32\u0E29\u0E32Thai";  // ภาษาThai
  const std::vector<TWordCase> Cases = {
      {932, Jp, false, {}, 0, 0, 3, u"\u6771\u4EACz\u306F2024\u5E74\u3002\u6B21", "a double click in the katakana"},
      {932, Jp, false, {}, 0, 0, 8, u"\u6771\u4EAC\u30BF\u30EF\u30FC\u306Fz\u5E74\u3002\u6B21", "a double click on a digit"},
      {932, Jp, false, {}, 0, 0, 11, u"\u6771\u4EAC\u30BF\u30EF\u30FC\u306F2024\u5E74z\u6B21", "a double click on the full stop"},
      {932, Jp, false, Ctrl, VK_RIGHT, 3, 0, u"\u6771\u4EAC\u30BF\u30EF\u30FC\u306Fz2024\u5E74\u3002\u6B21", "Ctrl+Right three times"},
      {932, Jp, true, Ctrl, VK_LEFT, 2, 0, u"\u6771\u4EAC\u30BF\u30EF\u30FC\u306F2024z\u5E74\u3002\u6B21", "Ctrl+Left twice"},
      {874, Mixed, false, {}, 0, 0, 1, u"zThai", "Thai letters are a run apart from Latin ones"},
  };
  CheckWordCases(Cases);
}

// A keyboard that types BS for Ctrl+Backspace (as X's layouts do) deletes
// a word too; Backspace alone and Ctrl+H still take one character.
TEST_F(EditTest, CtrlBackspaceTypingBackspaceDeletesAWord) {
  TAnsiCodePageOverride Acp(932);
  MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(Edit, u"abc \u65E5\u672C\u8A9E");
  Keys({VK_CONTROL}, VK_END);
  const WideString Bs(u"\b");
  auto Back = [&](bool Ctrl) {
    if (Ctrl) QueueKeyEvent(VK_CONTROL, true, 0, nullptr);
    QueueKeyEvent(VK_BACK, true, 0, &Bs);
    QueueKeyEvent(VK_BACK, false, 0, nullptr);
    if (Ctrl) QueueKeyEvent(VK_CONTROL, false, 0, nullptr);
    Pump();
  };
  Back(false);
  EXPECT_EQ(UTF8Encode(WindowWideTextOf(Edit)), UTF8Encode(u"abc \u65E5\u672C"));
  Back(true);
  EXPECT_EQ(UTF8Encode(WindowWideTextOf(Edit)), UTF8Encode(u"abc "));
  Keys({VK_CONTROL}, 'H');
  EXPECT_EQ(Text(), "abc");
}

// EM_SETSEL asked for a place between the lead and the trail byte of a
// character puts the caret before the character: what is typed then never
// splits it.
TEST_F(EditTest, ASelectionFromCodeNeverSplitsADoubleByteCharacter) {
  TAnsiCodePageOverride Acp(932);
  MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(Edit, u"\u65E5\u672C\u8A9E");
  SendMessageA(Edit, EM_SETSEL, 3, 3);
  EXPECT_EQ(Sel(), std::make_pair(DWORD(2), DWORD(2)));
  Type("z");
  EXPECT_EQ(UTF8Encode(WindowWideTextOf(Edit)), UTF8Encode(u"\u65E5z\u672C\u8A9E"));
  SendMessageA(Edit, EM_SETSEL, 1, 6);
  EXPECT_EQ(Sel(), std::make_pair(DWORD(0), DWORD(5))) << "each end at a character's start";
  // What the user sees: the highlight over whole characters.
  Pump();
  TRect R;
  GetWindowRect(Edit, &R);
  Screen().SaveScreenshot(sxtest::ShotPath("edit-dbcs-selection.png"), &R);
}

// The caret after text of each script stands where the text's ink ends:
// at its right end, or at its left end for text read right to left (what
// was typed last is drawn leftmost there). Clicks land on the character
// drawn under them. Both the Unicode edit (a file name box) and an ANSI
// edit holding characters its code page lacks (the Find box) are checked,
// and the selection's highlight covers the text drawn for it.
TEST_F(EditTest, TheCaretStandsWhereTextOfEveryScriptIsDrawn) {
  TAnsiCodePageOverride Acp(1252);
  std::vector<sxtest::TScriptWord> Cases(std::begin(sxtest::ScriptWords), std::end(sxtest::ScriptWords));
  Cases.push_back({"a file name mixing four scripts", u"тест-Ελ-عربي-שלום", true});
  for (const DWORD Kind : {DWORD(ES_UNICODE), DWORD(0)}) {
    for (const sxtest::TScriptWord& C : Cases) {
      SCOPED_TRACE(std::string(Kind ? "Unicode edit, " : "ANSI edit, ") + C.What);
      MakeEdit(ES_AUTOHSCROLL | Kind, "", {10, 10, 310, 34});
      Screen().TypeUnicode(C.Text);
      Pump();
      UpdateWindow(Top);
      // The text's ink, from the screen.
      const TPoint Line = CharPos(0);
      const auto [InkLeft, InkRight] = sxtest::InkColumns(Edit, Line.Y, 14, GetSysColor(COLOR_WINDOW));
      ASSERT_GT(InkRight, InkLeft) << "no text drawn";
      TPoint Caret;
      GetCaretPos(&Caret);
      if (!C.RightToLeft) {
        EXPECT_NEAR(Caret.X, InkRight + 1, 2) << "the caret after the text's right end";
      } else if (C.Text.find(u'т') == std::u16string::npos) {
        EXPECT_NEAR(Caret.X, InkLeft, 2) << "the caret at the right-to-left text's left end";
      } else {
        // The Hebrew typed last is drawn right after "тест-Ελ-", before
        // the Arabic: the caret stands inside the ink, never past it.
        EXPECT_GT(Caret.X, InkLeft + 10);
        EXPECT_LT(Caret.X, InkRight - 10);
      }
      // A click on the ink's first and last few pixels: the caret goes to
      // the text's start or end (in reading order). A line mixing both
      // directions has no such ends.
      const DWORD End = Sel().second;
      auto ClickAtX = [&](int X) {
        const TPoint P = Screenpt({X, Line.Y + 6});
        Screen().Click(P.X, P.Y);
        Pump();
        return Sel().first;
      };
      const bool Mixed = C.Text.find(u'т') != std::u16string::npos;
      if (!Mixed) {
        EXPECT_EQ(ClickAtX(InkLeft + 1), C.RightToLeft ? End : 0u);
        EXPECT_EQ(ClickAtX(InkRight - 1), C.RightToLeft ? 0u : End);
      }
      if (!C.RightToLeft) {
        // The middle of the ink: the caret in the middle of the text, give
        // or take one character.
        const DWORD Middle = ClickAtX((InkLeft + InkRight) / 2);
        EXPECT_EQ(CharPos(Middle).X > (InkLeft + InkRight) / 2 - 20 && CharPos(Middle).X < (InkLeft + InkRight) / 2 + 20,
                  true)
            << CharPos(Middle).X;
        // Select All: the highlight spans the whole text and no further.
        SendMessageA(Edit, EM_SETSEL, 0, -1);
        UpdateWindow(Top);
        TPoint Past{InkRight + 6, Line.Y + 2}, Inside{(InkLeft + InkRight) / 2, Line.Y + 1};
        ClientToScreen(Edit, &Past);
        ClientToScreen(Edit, &Inside);
        EXPECT_EQ(Screen().ScreenPixel(Inside.X, Inside.Y), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_NE(Screen().ScreenPixel(Past.X, Past.Y), GetSysColor(COLOR_HIGHLIGHT));
      }
      TRect R;
      GetWindowRect(Edit, &R);
      Screen().SaveScreenshot(
          sxtest::ShotPath(std::string("edit-caret-") + (Kind ? "unicode-" : "ansi-") +
                           std::to_string(&C - Cases.data()) + ".png"),
          &R);
      DestroyWindow(Top);
    }
  }
}
