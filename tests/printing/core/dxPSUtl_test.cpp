/*
 * Checks the printing system's utility functions through their results: page-range and numbering
 * text, string, word, colour and rectangle helpers, names, registry storage, bitmaps and the
 * access to protected control members. Each test runs on a form fixture whose App owns the forms
 * it creates, and deleting such a form frees the controls made on it. Expected values are mostly
 * literal tables, with inverse functions checked against the same rows. Tests that touch state
 * outside themselves, such as the registry or the USER variable, work under their own key or
 * inside a small scope.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>

#include <string>
#include <vector>

#include "PrintingTestSupport.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/richedit/RichEdit.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/Registry.h"
#include "platform/win/MessageQueue.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/win/ComputerName.h"
#include "platform/win/Display.h"
#include "platform/win/HeadlessDisplay.h"
#include "printing/core/dxPSUtl.h"
#include "support/ScopedEnv.h"

namespace {

class UtilitiesTest : public pstest::PrintingFormTest {};

TEST_F(UtilitiesTest, PageRanges) {
  struct Case {
    const char* Text;
    // An empty list doubles as the expected failure, so no separate flag is kept per row.
    TIntegers Pages;
  };
  // Pages come out in the order written and duplicates stay: "5,1-3,3" gives 5, 1, 2, 3, 3. Empty
  // pieces between commas are skipped, but one malformed or reversed piece rejects the whole text.
  const Case Cases[] = {
      {"1-3, 5", {1, 2, 3, 5}},
      {"5,1-3,3", {5, 1, 2, 3, 3}},
      {"0", {0}},
      {"1,,2", {1, 2}},
      {" 7 ", {7}},
      {"   ", {}},
      {"", {}},
      {"3-1", {}},
      {"1,5-3", {}},  // a good piece does not save a reversed range
      {"a", {}},
      {"1-", {}},
      {"-5", {}},
      {"1,,x", {}},
      {"2-2", {2}},
      {"99999999999", {}},
  };
  for (const Case& C : Cases) {
    // The list starts with a page in it, so a refused text passes only if the parser clears what
    // the caller had.
    TIntegers P{42};
    // Blank text names no page and so returns false, just like malformed text.
    EXPECT_EQ(ParsePageRanges(C.Text, P), !C.Pages.empty()) << C.Text;
    EXPECT_EQ(P, C.Pages) << C.Text;
  }
}

// A text naming more pages than the bound is refused at once, whatever it
// would expand to.
TEST_F(UtilitiesTest, PageRangesAreBounded) {
  TIntegers P;
  EXPECT_FALSE(ParsePageRanges("1-2000000000", P));
  EXPECT_TRUE(P.empty());
  // Exactly the bound is accepted; two lines below, one further page in a second piece tips the
  // same text over it, so the limit counts the total over all pieces.
  EXPECT_TRUE(ParsePageRanges("1-" + std::to_string(MaxParsedPages), P));
  EXPECT_EQ(Integer(P.size()), MaxParsedPages);
  EXPECT_FALSE(ParsePageRanges("1-" + std::to_string(MaxParsedPages) + ",1", P));
  // The span between these two ends does not fit in 32 bits, so a size computed as last minus
  // first in plain integers would overflow.
  EXPECT_FALSE(ParsePageRanges("-2147483647-2147483647", P));
  std::string Many;
  // Each piece is a tenth of the bound and fits by itself, but twenty of them add up to about
  // twice the bound.
  for (int I = 0; I < 20; ++I) Many += "1-" + std::to_string(MaxParsedPages / 10) + ",";
  EXPECT_FALSE(ParsePageRanges(Many, P));
  EXPECT_TRUE(P.empty());
}

TEST_F(UtilitiesTest, RomanNumeralsRoundTrip) {
  // The subtractive pairs are covered one by one. From 4000 on, M is simply repeated, since there
  // is no larger numeral to subtract from.
  const std::pair<Integer, const char*> Cases[] = {
      {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {90, "XC"}, {400, "CD"},
      {1994, "MCMXCIV"}, {2020, "MMXX"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"},
  };
  for (const auto& [N, Text] : Cases) {
    EXPECT_EQ(IntToRoman(N, true), Text);
    EXPECT_EQ(RomanToInt(Text, true), N) << Text;
    const std::string Lower = LowerCase(Text);
    EXPECT_EQ(IntToRoman(N, false), Lower);
    EXPECT_EQ(RomanToInt(Lower, false), N) << Lower;
  }
  // Zero and negative numbers have no Roman form and give empty text, not digits.
  EXPECT_EQ(IntToRoman(0, true), "");
  EXPECT_EQ(IntToRoman(-3, true), "");
  // Parsing accepts only the canonical spelling, so IIII is refused although its letters add up to
  // 4. Failure is -1, which keeps it apart from the 0 that empty text gives.
  EXPECT_EQ(RomanToInt("IIII", true), -1);
  EXPECT_EQ(RomanToInt("mcm", true), -1) << "case-sensitive in the chosen case";
  EXPECT_EQ(RomanToInt("", true), 0);
}

// Past their limits the numberings write digits, so a page number from a
// stored file cannot make megabytes of text.
TEST_F(UtilitiesTest, NumberingIsBounded) {
  // Comparing only the first 39 letters leaves the exact limit free, as long as it is at least
  // 39000.
  EXPECT_EQ(IntToRoman(MaxRomanValue, true).substr(0, 39), std::string(39, 'M'));
  EXPECT_EQ(IntToRoman(MaxRomanValue + 1, true), std::to_string(MaxRomanValue + 1));
  EXPECT_EQ(IntToRoman(2147483647, false), "2147483647");
  // With 26 numbers for each text length, a hundred z's stand for 100 * 26 = 2600, the last value
  // still written in letters.
  EXPECT_EQ(IntToLetters(MaxLettersValue, false), std::string(100, 'z'));
  EXPECT_EQ(IntToLetters(MaxLettersValue + 1, false), std::to_string(MaxLettersValue + 1));
  EXPECT_EQ(IntToLetters(2147483647, true), "2147483647");
}

TEST_F(UtilitiesTest, LettersRoundTrip) {
  // The letter is repeated, not counted in base 26: 30 is 26 + 4, so the fourth letter is written
  // twice, "dd". In the same way 53 is 2 * 26 + 1 and gives "aaa".
  const std::pair<Integer, const char*> Cases[] = {{1, "a"}, {26, "z"}, {27, "aa"}, {52, "zz"}, {53, "aaa"}, {30, "dd"}};
  for (const auto& [N, Text] : Cases) {
    EXPECT_EQ(IntToLetters(N, false), Text);
    EXPECT_EQ(LettersToInt(Text, false), N) << Text;
    EXPECT_EQ(IntToLetters(N, true), UpperCase(Text));
    EXPECT_EQ(LettersToInt(UpperCase(Text), true), N);
  }
  EXPECT_EQ(IntToLetters(0, false), "");
}

TEST_F(UtilitiesTest, FontInfoText) {
  TFont F;
  F.SetName("Arial");
  F.SetSize(10);
  // The space after the name is there even without styles, which is why two spaces precede the
  // bracket below.
  EXPECT_EQ(FontInfoText(&F), "10 pt. Arial ");
  F.SetStyle(TFontStyles{fsBold, fsItalic});
  EXPECT_EQ(FontInfoText(&F), "10 pt. Arial  [Bold, Italic]");
  // The styles are given in another order than the text lists them, so the order comes from the
  // function and not from the caller.
  F.SetStyle(TFontStyles{fsStrikeOut, fsUnderline, fsBold});
  EXPECT_EQ(FontInfoText(&F), "10 pt. Arial  [Bold, Underline, StrikeOut]");
}

TEST_F(UtilitiesTest, TextHelpers) {
  EXPECT_EQ(AddEndEllipsis("A4"), "A4...");
  EXPECT_EQ(AddEndEllipsis("Open..."), "Open...");
  // Every ampersand goes, also the doubled one that would show as a literal character, and the
  // spaces on both sides of it remain.
  EXPECT_EQ(RemoveAccelChars("&Print && Preview"), "Print  Preview");
  EXPECT_EQ(DropEndColon("&Caption:"), "&Caption");
  // One colon is removed per call, not the whole run.
  EXPECT_EQ(DropEndColon("a::"), "a:");
  EXPECT_EQ(DropEndEllipsis("Print Pre&view..."), "Print Pre&view");
  EXPECT_EQ(DropClassPrefix("TdxfmPrintDialog"), "dxfmPrintDialog");
  EXPECT_EQ(DropClassPrefix("dxfm"), "dxfm");
  EXPECT_EQ(ReplaceAllSubStr("1/2/2000", "/", "-"), "1-2-2000");
  EXPECT_EQ(ReplaceAllSubStr("a.b", ".", ""), "ab");
  // The search has to go on after the inserted text; starting again from the front would find the
  // new x each time.
  EXPECT_EQ(ReplaceAllSubStr("x", "x", "xx"), "xx") << "a replacement holding the text ends";
  EXPECT_EQ(RepeatString("ab", 3), "ababab");
  EXPECT_EQ(RepeatString("ab", 0), "");
  TStringList L;
  // Empty pieces are dropped wherever they stand: at the front, in the middle and at the end.
  SplitString(",a,,b,", ',', &L);
  ASSERT_EQ(L.GetCount(), 2);
  EXPECT_EQ(L[0], "a");
  EXPECT_EQ(L[1], "b");
  EXPECT_EQ(ConstrainValue(5, 0, 3), 3);
  EXPECT_EQ(ConstrainValue(-1, 0, 3), 0);
  // With the limits reversed there is no range to clamp to, and the value comes back unchanged.
  EXPECT_EQ(ConstrainValue(5, 3, 0), 5);
  EXPECT_EQ(MakeDWord(0x1234, 0x5678), 0x12345678u);
  EXPECT_EQ(ReplaceHighWord(0x12345678, 0xABCD), 0xABCD5678u);
  EXPECT_EQ(ReplaceLowWord(0x12345678, 0xABCD), 0x1234ABCDu);
  // Horizontal values are scaled by 1/2 and vertical ones by 3/2: 10 and 30 become 5 and 15, 20
  // and 40 become 30 and 60.
  EXPECT_EQ(ScaleRect({10, 20, 30, 40}, 1, 3, 2, 2), (TRect{5, 30, 15, 60}));
  // The low byte of a TColor is red. Red F0 + 14 hex would pass 255 and stops at FF, green 10
  // becomes 24 and blue 00 becomes 14, with no carry between the channels.
  EXPECT_EQ(AddColorDeltas(TColor(0x0010F0), 20, 20, 20), TColor(0x1424FF));
}

TEST_F(UtilitiesTest, FileNames) {
  const std::pair<const char*, bool> Cases[] = {
      {"report.rps", true}, {"  ", false}, {"", false}, {"a<b", false}, {"a>b", false}, {"a\"b", false},
      {"a[b", false}, {"a]b", false}, {"a|b", false}, {"a b", true},
  };
  for (const auto& [Name, Valid] : Cases) EXPECT_EQ(IsValidFileName(Name), Valid) << Name;
}

TEST_F(UtilitiesTest, WorkAreas) {
  HeadlessDisplay().SetWorkArea({0, 0, 1024, 740});
  EXPECT_EQ(GetMonitorWorkArea({10, 10}), (TRect{0, 0, 1024, 740}));
  EXPECT_EQ(GetDesktopWorkArea(), (TRect{0, 0, 1024, 740}));
}

TEST_F(UtilitiesTest, MachineAndUserNames) {
  char Host[256] = {};
  // A name cut to fit may arrive without a terminator; the zeroed last byte, kept out of the size
  // passed, supplies it.
  gethostname(Host, sizeof(Host) - 1);
  std::string Short(Host);
  // The expected name is the host name up to its first dot, then at most 15 characters, the length
  // limit of a NetBIOS computer name.
  Short = Short.substr(0, Short.find('.')).substr(0, 15);
  EXPECT_EQ(GetMachineName(), Short);
  {
    sxtest::TEnvVar User("USER", "jdoe");
    EXPECT_EQ(GetCurrentUserName(), "jdoe");
    char Small[3];
    // Size goes in as the buffer's capacity and comes back as the length needed: four letters and
    // the terminator make 5, which 3 bytes cannot hold.
    DWORD Size = sizeof(Small);
    EXPECT_FALSE(GetUserNameA(Small, &Size));
    EXPECT_EQ(Size, 5u) << "the length needed, with the terminator";
  }
  {
    // An empty USER still counts as set, so the variable is then removed altogether to reach the
    // other source.
    sxtest::TEnvVar User("USER", "");
    ::unsetenv("USER");
    EXPECT_FALSE(GetCurrentUserName().empty()) << "from the password database";
  }
  char Tiny[2];
  DWORD Size = sizeof(Tiny);
  // A one-letter host name and its terminator would fit into two bytes, so the failure can be
  // expected only from longer names.
  if (Short.size() >= 2) {
    EXPECT_FALSE(GetComputerNameA(Tiny, &Size));
    EXPECT_EQ(Size, DWORD(Short.size() + 1));
  }
}

TEST_F(UtilitiesTest, TagsHoldObjectReferences) {
  TStringList A, B;
  // A tag is an Integer, narrower than a pointer on 64-bit systems, so the tests ask only for a
  // stable, distinct number per object that leads back to it. Zero stands for null in both
  // directions, and an unknown tag yields null.
  const Integer TA = ObjectToTag(&A), TB = ObjectToTag(&B);
  EXPECT_NE(TA, TB);
  EXPECT_EQ(ObjectToTag(&A), TA);
  EXPECT_EQ(TagToObject(TA), &A);
  EXPECT_EQ(TagToObject(TB), &B);
  EXPECT_EQ(ObjectToTag(nullptr), 0);
  EXPECT_EQ(TagToObject(0), nullptr);
  EXPECT_EQ(TagToObject(-1), nullptr);
}
}  // namespace

namespace {
// The bitmaps the printing system loads by name are in the program's table.
TEST_F(UtilitiesTest, BitmapsLoadByName) {
  for (const char* Name : {"IDB_DXPSPREVIEW", "IDB_DXPSREPORTDESIGNER", "IDB_DXPSPRINTSTYLE_STANDARD",
                           "IDB_DXPSEXPLORERITEM_SMALL", "IDB_DXPSEXPLORERITEM_INVALID", "IDB_DXPSREFRESH"}) {
    TBitmap B;
    EXPECT_TRUE(LoadPSBitmap(&B, Name)) << Name;
    EXPECT_GE(B.GetWidth(), 16) << Name;
  }
  TBitmap None;
  // An unknown name is reported by the result, not by an exception.
  EXPECT_FALSE(LoadPSBitmap(&None, "IDB_DXPS_NO_SUCH_BITMAP"));
  TIcon Icon;
  ASSERT_TRUE(LoadPSIcon(&Icon, "IDB_DXPSPREVIEW"));
  EXPECT_NE(Icon.GetHandle(), nullptr);
}
}  // namespace

namespace {
// Page numbers over thumbnails: the text's pixels alternate between the
// font colour and the page (a checkerboard), everything else is untouched.
TEST_F(UtilitiesTest, HalftonedTextIsACheckerboardOfTheTextsShape) {
  TBitmap Page;
  Page.SetSize(120, 80);
  Page.Canvas()->Brush()->SetColor(clWhite);
  Page.Canvas()->FillRect({0, 0, 120, 80});
  TFont F;
  F.SetName("Arial");
  F.SetSize(36);
  F.SetStyle(TFontStyles{fsBold});
  F.SetColor(clBlue);
  DrawTextHalftoned(Page.Canvas(), {0, 0, 120, 80}, "8", &F);
  // The four counts carry the whole check: enough blue proves that text was drawn, no other colour
  // rules out blended edges, and no neighbours proves the gaps.
  int Blue = 0, White = 0, Other = 0, Neighbours = 0;
  for (int Y = 0; Y < 80; ++Y)
    for (int X = 0; X < 120; ++X) {
      const TColor C = Page.Canvas()->GetPixel(X, Y);
      if (C == clBlue) {
        ++Blue;
        // Looking only to the right counts each horizontal pair once; the bound on X keeps the
        // read inside the bitmap.
        if (X + 1 < 120 && Page.Canvas()->GetPixel(X + 1, Y) == clBlue) ++Neighbours;
      } else if (C == clWhite) {
        ++White;
      } else {
        ++Other;
      }
    }
  EXPECT_GT(Blue, 50);
  EXPECT_EQ(Other, 0);
  EXPECT_EQ(Neighbours, 0) << "no two blue pixels side by side: a halftone";
  EXPECT_EQ(Page.Canvas()->GetPixel(2, 2), clWhite);
}
}  // namespace

namespace {
TEST_F(UtilitiesTest, RegistryListsAndColumnWidthsRoundTrip) {
  const AnsiString Key = "Software\\SourceluxTests\\PrintingUtl";
  TStringList In, Out;
  In.Add("first");
  // An empty string in the middle must keep its place, otherwise "third" would move up to index 1.
  In.Add("");
  In.Add("third");
  SaveStringsToRegistry(Key + "\\Files", &In);
  // The old entry must go when the key opens, so the count is 3 and not 4.
  Out.Add("stale");
  LoadStringsFromRegistry(Key + "\\Files", &Out);
  EXPECT_EQ(Out.GetCount(), 3);
  EXPECT_EQ(Out[2], "third");
  TStringList Untouched;
  Untouched.Add("kept");
  LoadStringsFromRegistry(Key + "\\Missing", &Untouched);
  EXPECT_EQ(Untouched.GetCount(), 1) << "a key that does not open leaves the list";

  auto* Form = new TForm(App.get());
  auto* View = new TListView(Form);
  // The view's name becomes part of the registry path, so it has to be set before the widths are
  // saved.
  View->SetName("lvFiles");
  View->SetParent(Form);
  View->GetColumns()->Add()->SetWidth(120);
  View->GetColumns()->Add()->SetWidth(60);
  SaveListViewColumnWidths(View, Key);
  // The width is changed after saving, so the 120 expected below can come only from the registry.
  View->GetColumns()->Items(0)->SetWidth(10);
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Key + "\\lvFiles\\ColumnWidths", false));
    Reg.WriteInteger("Column1", -5);  // clamped on reading
  }
  LoadListViewColumnWidths(View, Key);
  EXPECT_EQ(View->GetColumns()->Items(0)->GetWidth(), 120);
  EXPECT_EQ(View->GetColumns()->Items(1)->GetWidth(), 0);
  delete Form;
  TRegistry Reg;
  Reg.DeleteKey(Key);
}

TEST_F(UtilitiesTest, SmallHelpers) {
  EXPECT_TRUE(IsWinVersionOrLater(4, 0));
  EXPECT_FALSE(IsWinVersionOrLater(99, 0));
  EXPECT_EQ(CopyGlobalMemory(nullptr), nullptr);
  // Eight bytes are the seven letters and the terminator, which lets the copy be compared as a C
  // string.
  HGLOBAL M = GlobalAlloc(GMEM_MOVEABLE, 8);
  std::memcpy(GlobalLock(M), "DEVMODE", 8);
  GlobalUnlock(M);
  HGLOBAL C = CopyGlobalMemory(M);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(GlobalSize(C), 8u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(C)), "DEVMODE");
  GlobalUnlock(C);
  // The copy is a block of its own, so both handles are freed.
  GlobalFree(C);
  GlobalFree(M);
  struct TTarget : TObject {
    int Heard = 0;
    void Message(TMessage&) { ++Heard; }
  } T;
  HWND W = CreateUtilityWindow(TWndMethod(&T, &TTarget::Message));
  ASSERT_TRUE(IsWindow(W));
  SendMessageA(W, WM_USER + 1, 0, 0);
  // Creating the window may already deliver messages to the method, so the count is a lower bound.
  EXPECT_GE(T.Heard, 1);
  DestroyUtilityWindow(W);
  // The helper clears the caller's variable as well, which is what makes the second call below
  // harmless.
  EXPECT_EQ(W, nullptr);
  DestroyUtilityWindow(W);  // twice is harmless
  TImageList L(nullptr, 16, 16);
  FillCheckStateImages(&L);
  EXPECT_EQ(L.Count(), 4);
  EXPECT_EQ(CheckStateImageIndex(cbsGrayed), 3);
  // The caller owns the bitmap that is returned.
  std::unique_ptr<TBitmap> Arrow(CreateDoubleGlyphBitmap(0, 12, 12, 8));
  EXPECT_EQ(Arrow->GetWidth(), 12);
}
TEST_F(UtilitiesTest, GraphicsCompareByTheirOwnTest) {
  TBitmap A, B, C;
  for (TBitmap* Bm : {&A, &B, &C}) {
    Bm->SetWidth(4);
    Bm->SetHeight(4);
    Bm->Canvas()->Brush()->SetColor(clRed);
    Bm->Canvas()->FillRect({0, 0, 4, 4});
  }
  // One pixel in sixteen differs while size and all else match, so equality has to look at the
  // content.
  C.Canvas()->SetPixel(1, 1, clBlue);
  EXPECT_TRUE(AreGraphicsEqual(nullptr, nullptr));
  EXPECT_TRUE(AreGraphicsEqual(&A, &A));
  EXPECT_TRUE(AreBitmapsEqual(&A, &B));
  EXPECT_FALSE(AreBitmapsEqual(&A, &C));
  EXPECT_FALSE(AreGraphicsEqual(&A, nullptr));
  EXPECT_FALSE(AreGraphicsEqual(nullptr, &A));

  std::unique_ptr<TGraphic> G(CreateGraphicOfClass(TBitmap::StaticClass()));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->ClassType(), TBitmap::StaticClass());
  // A class that is not a graphic gives null instead of an object of the wrong type.
  EXPECT_EQ(CreateGraphicOfClass(TStringList::StaticClass()), nullptr);
  EXPECT_EQ(CreateGraphicOfClass(nullptr), nullptr);
}

// The edit shows the font's facts in the font's colour, unless that colour
// would vanish into the edit's background.
TEST_F(UtilitiesTest, FontInfoInAnEdit) {
  auto* Form = new TForm(App.get());
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);
  Edit->SetColor(clWindow);
  TFont F;
  F.SetName("Arial");
  F.SetSize(10);
  F.SetStyle({fsBold});
  F.SetColor(clMaroon);
  FontInfoToEdit(&F, Edit);
  EXPECT_EQ(Edit->GetText(), FontInfoText(&F));
  EXPECT_EQ(Edit->GetFont()->GetColor(), clMaroon);
  // The font now has the edit's own background colour, so the edit falls back to the standard
  // window text colour.
  F.SetColor(clWindow);
  FontInfoToEdit(&F, Edit);
  EXPECT_EQ(Edit->GetFont()->GetColor(), clWindowText);
  delete Form;
}

// The class library's protected members, reached for the printing system.
TEST_F(UtilitiesTest, ControlPropertiesAndHooks) {
  struct TPopupForm : TForm {
    using TForm::TForm;
    bool Handle = false;
    int Asked = 0;
    // The override counts the calls and answers with the flag the test sets, so both results of
    // the helper can be seen to come from the control.
    void DoContextPopup(TPoint, bool& Handled) override {
      ++Asked;
      Handled = Handle;
    }
  };
  auto* Form = new TPopupForm(App.get());
  Form->SetColor(clTeal);
  Form->SetCaption("Styles");
  auto* Menu = new TPopupMenu(Form);
  Form->SetPopupMenu(Menu);
  EXPECT_EQ(GetControlColor(Form), clTeal);
  EXPECT_EQ(GetControlFont(Form), Form->GetFont());
  EXPECT_EQ(GetControlText(Form), "Styles");
  EXPECT_EQ(GetControlPopupMenu(Form), Menu);
  EXPECT_EQ(GetControlStyle(Form), Form->ControlStyle());
  EXPECT_EQ(GetControlCtl3D(Form), Form->GetCtl3D());
  SetEditParentBackground(Form, true);
  EXPECT_TRUE(Form->GetParentBackground());

  EXPECT_FALSE(DoControlContextPopup(Form, {1, 1}));
  Form->Handle = true;
  EXPECT_TRUE(DoControlContextPopup(Form, {1, 1}));
  EXPECT_EQ(Form->Asked, 2);

  int Popped = 0;
  struct TCounter : TObject {
    // A local struct cannot reach the test's variables, so the counter is handed over as a
    // pointer.
    int* N;
    void Popup(TObject*) { ++*N; }
  } Counter;
  Counter.N = &Popped;
  Menu->OnPopup = TNotifyEvent(&Counter, &TCounter::Popup);
  DoPopupMenuPopup(Menu);
  // A null menu is ignored, which leaves the count at 1.
  DoPopupMenuPopup(nullptr);
  EXPECT_EQ(Popped, 1);

  auto* Rich = new TRichEdit(Form);
  Rich->SetParent(Form);
  Rich->GetLines()->Add("one");
  EXPECT_EQ(GetRichEditLines(Rich), Rich->GetLines());
  EXPECT_EQ(GetRichEditBorderStyle(Rich), bsSingle);
  Rich->HandleNeeded();
  EXPECT_EQ(GetRichEditBorderStyle(Rich), bsSingle) << "the control's setting, not its window's";
  Rich->SetBorderStyle(bsNone);
  EXPECT_EQ(GetRichEditBorderStyle(Rich), bsNone);
  // Nothing is compared after these two calls; they only have to return without failing.
  UpdateControlBounds(Rich);
  SendControlCancelMode(Rich, Form);
  delete Form;
}

TEST_F(UtilitiesTest, ShellImageListsAreShared) {
  ASSERT_NE(ShellSmallImages(), nullptr);
  // Both calls give the same list, so a caller must not free it.
  EXPECT_EQ(ShellSmallImages(), ShellSmallImages());
  EXPECT_EQ(ShellSmallImages()->GetWidth(), 16);
  EXPECT_EQ(ShellLargeImages()->GetWidth(), 32);
}
}  // namespace
