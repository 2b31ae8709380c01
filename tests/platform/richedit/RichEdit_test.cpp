// TRichEdit: loading through Lines, the Lines view, selection, the
// messages its callers send (lengths, selection, streaming, EM_FORMATRANGE)
// and its frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Layout_TestSupport.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "platform/win/Window.h"
#include "support/FormInput.h"

using namespace richtest;

namespace {

// Writing leaves the stream at its end, so it is wound back to 0 before the load; otherwise there
// would be nothing left to read.
void Load(TRichEdit& E, const std::string& Bytes) {
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  S.SetPosition(0);
  E.GetLines()->LoadFromStream(&S);
}

// Serves both stream callbacks, which get its address through the cookie: ReadChunks moves Pos
// through Data, while WriteChunks appends to Data and leaves Pos alone. It must outlive the
// message that streams.
struct TBuffer {
  std::string Data;
  std::size_t Pos = 0;
};
DWORD ReadChunks(DWORD_PTR Cookie, BYTE* Buf, LONG Count, LONG* Done) {
  auto* B = reinterpret_cast<TBuffer*>(Cookie);
  // The last chunk is cut to what is left. With 5 bytes remaining and room for 4, the calls yield
  // 4, then 1, then 0, and a count of 0 is what tells the control that the input has ended.
  const std::size_t N = std::min<std::size_t>(std::size_t(Count), B->Data.size() - B->Pos);
  std::memcpy(Buf, B->Data.data() + B->Pos, N);
  B->Pos += N;
  *Done = LONG(N);
  // Zero means no error; the end of the data is told through Done alone.
  return 0;
}
// Takes each chunk whole and reports all of it as written, since a smaller count would tell the
// control that the output fell short.
DWORD WriteChunks(DWORD_PTR Cookie, BYTE* Buf, LONG Count, LONG* Done) {
  reinterpret_cast<TBuffer*>(Cookie)->Data.append(reinterpret_cast<const char*>(Buf), std::size_t(Count));
  *Done = Count;
  return 0;
}

}  // namespace

TEST(TRichEdit, LoadsRtfOrPlainTextAsTheBytesAndPlainTextSay) {
  struct TCase {
    std::string Bytes;
    bool PlainText;
    std::vector<std::string> Lines;
    bool Bold;   // first run bold
    const char* Why;
  };
  const TCase Cases[] = {
      {"{\\rtf1\\ansi {\\b Bold} text\\par second}", false, {"Bold text", "second"}, true, "RTF is read"},
      {"{\\rtf1\\ansi {\\b Bold} text\\par second}", true, {"{\\rtf1\\ansi {\\b Bold} text\\par second}"}, false,
       "PlainText keeps RTF as text"},
      {"plain\r\nlines\r\n", false, {"plain", "lines"}, false, "text without the RTF prefix"},
      {"", false, {}, false, "nothing"},
  };
  // Each case gets a new control, so no text, format or PlainText setting carries over from the
  // one before.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TRichEdit E(nullptr);
    // Must come before the load, because the setting decides whether the same bytes are parsed as
    // RTF or kept as text.
    E.SetPlainText(C.PlainText);
    Load(E, C.Bytes);
    TStrings* L = E.GetLines();
    // A wrong count ends the test here, before the loop asks for lines that do not exist.
    ASSERT_EQ(L->GetCount(), Integer(C.Lines.size()));
    for (std::size_t I = 0; I < C.Lines.size(); ++I) EXPECT_EQ(L->GetStrings(Integer(I)), C.Lines[I]);
    const auto& D = E.Document();
    // The empty input gets here too, so even a document with no lines must have a first paragraph
    // holding one run.
    EXPECT_EQ(D.CharFormat(D.Paragraphs()[0].Runs[0].Format).Bold, C.Bold);
  }
}

TEST(TRichEdit, LinesEditsKeepTheOtherParagraphsFormats) {
  TRichEdit E(nullptr);
  Load(E, "{\\rtf1\\ansi {\\b one}\\par {\\i two}\\par three}");
  TStrings* L = E.GetLines();
  // The indexes follow each edit: one, new, two, three; then new, two, three; then "THREE"
  // replaces index 2 and "four" goes to the end.
  L->Insert(1, "new");
  L->Delete(0);
  L->SetStrings(2, "THREE");
  L->Add("four");
  ASSERT_EQ(L->GetCount(), 4);
  EXPECT_EQ(L->GetText(), "new\r\ntwo\r\nTHREE\r\nfour\r\n");
  const auto& D = E.Document();
  // "two" was moved down by the insert and back up by the delete, and must still have its italic
  // run at index 1.
  EXPECT_TRUE(D.CharFormat(D.Paragraphs()[1].Runs[0].Format).Italic);
  L->Clear();
  EXPECT_EQ(L->GetCount(), 0);
  EXPECT_EQ(E.GetTextLen(), 0);
}

TEST(TRichEdit, AnswersLengthsAndSelectionMessages) {
  TRichEdit E(nullptr);
  Load(E, "ab\r\ncd\r\nef");   // a, b, CR, c, d, CR, e, f
  EXPECT_EQ(E.Perform(WM_GETTEXTLENGTH), 8);
  GETTEXTLENGTHEX G;
  EXPECT_EQ(E.Perform(EM_GETTEXTLENGTHEX, WPARAM(&G)), 8);
  G.flags = GTL_USECRLF;
  // Six letters plus two breaks of two characters each make 10; without the flag a break counts as
  // one.
  EXPECT_EQ(E.Perform(EM_GETTEXTLENGTHEX, WPARAM(&G)), 10);
  G.flags = GTL_USECRLF | GTL_NUMBYTES;
  // Code page 1200 is UTF-16, so the 10 characters take 20 bytes.
  G.codepage = 1200;
  EXPECT_EQ(E.Perform(EM_GETTEXTLENGTHEX, WPARAM(&G)), 20);

  struct TCase {
    CHARRANGE Set;
    CHARRANGE Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {{2, 5}, {2, 5}, "a range"},
      {{5, 2}, {2, 5}, "reversed"},
      {{0, -1}, {0, 8}, "-1 selects to the end"},
      {{3, 99}, {3, 8}, "clamped to the text"},
      {{-1, 0}, {8, 8}, "cpMin -1 deselects at the end"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    CHARRANGE R = C.Set;
    // The message answers with the end of the selection actually made: asking for 3 to 99 gives 8,
    // not 99.
    EXPECT_EQ(E.Perform(EM_EXSETSEL, 0, LPARAM(&R)), C.Want.cpMax);
    // Starts with values no selection can have, so a message that fills in nothing is noticed.
    CHARRANGE Got{-5, -5};
    E.Perform(EM_EXGETSEL, 0, LPARAM(&Got));
    EXPECT_EQ(Got.cpMin, C.Want.cpMin);
    EXPECT_EQ(Got.cpMax, C.Want.cpMax);
    EXPECT_EQ(E.GetSelStart(), C.Want.cpMin);
    EXPECT_EQ(E.GetSelLength(), C.Want.cpMax - C.Want.cpMin);
  }
}

TEST(TRichEdit, StreamsTextInAndOutThroughTheCallback) {
  TRichEdit E(nullptr);
  TBuffer In{"{\\rtf1 first\\par second}"};
  EDITSTREAM S;
  S.dwCookie = DWORD_PTR(&In);
  S.pfnCallback = ReadChunks;
  // The result is the number of bytes taken from the callback, RTF markup included, not the length
  // of the text.
  EXPECT_EQ(E.Perform(EM_STREAMIN, SF_RTF, LPARAM(&S)), LRESULT(In.Data.size()));
  EXPECT_EQ(E.GetLines()->GetCount(), 2);

  TBuffer Out;
  S.dwCookie = DWORD_PTR(&Out);
  S.pfnCallback = WriteChunks;
  E.Perform(EM_STREAMOUT, SF_TEXT, LPARAM(&S));
  // Breaks are written between paragraphs only, so there is none after "second"; GetText on the
  // lines ends the last one as well.
  EXPECT_EQ(Out.Data, "first\r\nsecond");

  TBuffer Plain{"x\ny"};
  S.dwCookie = DWORD_PTR(&Plain);
  S.pfnCallback = ReadChunks;
  E.Perform(EM_STREAMIN, SF_TEXT, LPARAM(&S));
  // Streaming in replaces the earlier two paragraphs, and a lone line feed is enough to separate
  // lines.
  EXPECT_EQ(E.GetLines()->GetText(), "x\r\ny\r\n");
}

TEST(TRichEdit, FormatRangePagesTheLoadedDocumentAndReleasesOnNull) {
  TRichEdit E(nullptr);
  std::string Text;
  for (int I = 0; I < 200; ++I) Text += "Line of text number " + std::to_string(I) + "\r\n";
  Load(E, Text);
  const LONG Last = LONG(E.GetTextLen()) - 1;
  FORMATRANGE R;
  // The rectangles are in twips, 1440 to the inch, so the page is 8625 wide and 11625 high, about
  // 6 by 8 inches.
  R.rc = R.rcPage = {375, 375, 9000, 12000};
  R.chrg = {0, -1};
  std::vector<LONG> Starts;
  for (LONG Start = 0;;) {
    Starts.push_back(Start);
    // The rectangle is set afresh for each page, so a change made to it by the previous call
    // cannot alter the next page's size.
    R.rc = R.rcPage;
    R.chrg.cpMin = Start;
    // With a wParam of 0 the page is only measured, not drawn. The result is the position where
    // the next page starts.
    const LONG Next = LONG(E.Perform(EM_FORMATRANGE, 0, LPARAM(&R)));
    // Each page must move forward; without this stop, a page that holds nothing would keep the
    // loop running for ever.
    ASSERT_GT(Next, Start);
    if (Next >= Last) break;
    Start = Next;
  }
  EXPECT_GT(Starts.size(), 1u);
  // Pages start at line starts.
  for (LONG S : Starts) EXPECT_TRUE(S == 0 || E.Document().GetText(S - 1, S) == u"\r");
  // A null range asks the control to drop what it kept for formatting, as callers do after the
  // last page.
  EXPECT_EQ(E.Perform(EM_FORMATRANGE, 0, 0), 0);
}

TEST(TRichEdit, AnswersMessagesSentToItsWindowWhileHidden) {
  TForm Form(nullptr);
  auto* E = new TRichEdit(&Form);
  E->SetParent(&Form);
  E->SetVisible(false);
  std::string Text;
  for (int I = 0; I < 100; ++I) Text += "Line of text number " + std::to_string(I) + "\r\n";
  Load(*E, Text);
  const HWND Wnd = E->Handle();
  ASSERT_NE(Wnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(Wnd));
  EXPECT_EQ(SendMessage(Wnd, WM_GETTEXTLENGTH, 0, 0), E->GetTextLen());
  // The lines come to about 2290 characters: ten of 22 and ninety of 23, breaks included. That is
  // more than the 5625 twips of page height below can hold.
  EXPECT_GT(E->GetTextLen(), 2000);
  FORMATRANGE R;
  R.rc = R.rcPage = {375, 375, 9000, 6000};
  R.chrg = {0, -1};
  const LRESULT Next = SendMessage(Wnd, EM_FORMATRANGE, 0, LPARAM(&R));
  EXPECT_GT(Next, 0);
  EXPECT_LT(Next, E->GetTextLen()) << "a short page holds part of the text";
  // The character before the next page's start is a paragraph break, so the page ended with a
  // whole line.
  EXPECT_EQ(E->Document().GetText(LONG(Next) - 1, LONG(Next)), u"\r");
  EXPECT_EQ(SendMessage(Wnd, EM_FORMATRANGE, 0, 0), 0);
}

TEST(TRichEdit, FontIsTheFormatOfTextWithoutOne) {
  TRichEdit E(nullptr);
  EXPECT_EQ(E.GetDefaultFormat().Face, u"MS Sans Serif");
  // Sizes here are in half points: 16 is 8 points, and the 12 points set below become 24.
  EXPECT_EQ(E.GetDefaultFormat().Size, 16);
  E.GetFont()->SetName("Arial");
  E.GetFont()->SetSize(12);
  E.GetFont()->SetStyle(TFontStyles{fsBold});
  E.GetFont()->SetColor(clRed);
  const TRichCharFormat& D = E.GetDefaultFormat();
  EXPECT_EQ(D.Face, u"Arial");
  EXPECT_EQ(D.Size, 24);
  EXPECT_TRUE(D.Bold);
  // Choosing a colour ends the automatic one; clWindowText, as the form description test shows,
  // keeps it.
  EXPECT_FALSE(D.AutoColor);
  EXPECT_EQ(D.Color, RGB(255, 0, 0));
  Load(E, "plain\r\n");
  const TRichDocument& Doc = E.Document();
  ASSERT_FALSE(Doc.Paragraphs().empty());
  ASSERT_FALSE(Doc.Paragraphs()[0].Runs.empty());
  EXPECT_EQ(Doc.CharFormats()[std::size_t(Doc.Paragraphs()[0].Runs[0].Format)].Face, u"Arial");
}

TEST(TRichEdit, ReadsFromAFormDescription) {
  // The reader creates objects from the class names in the text, so both classes are registered
  // before it runs.
  RegisterRichEditClasses();
  RegisterClasses({TForm::StaticClass()});
  TForm Form(nullptr);
  TextToComponent("object Form1: TForm\r\n"
                  "  object RichEdit: TRichEdit\r\n"
                  "    Left = 8\r\n"
                  "    Top = 12\r\n"
                  "    Width = 185\r\n"
                  "    Height = 89\r\n"
                  "    Font.Color = clWindowText\r\n"
                  "    Font.Height = -16\r\n"
                  "    Font.Name = 'Times New Roman'\r\n"
                  "    Font.Style = []\r\n"
                  "    Lines.Strings = (\r\n"
                  "      'RichEdit')\r\n"
                  "    ParentFont = False\r\n"
                  "    PlainText = True\r\n"
                  "    TabOrder = 0\r\n"
                  "    Visible = False\r\n"
                  "  end\r\n"
                  "end\r\n",
                  &Form);
  auto* E = dynamic_cast<TRichEdit*>(Form.FindComponent("RichEdit"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetParent(), &Form);
  // The description gives width and height, the rectangle its far edges: 8 + 185 = 193 and 12 + 89
  // = 101.
  EXPECT_EQ(E->BoundsRect(), TRect(8, 12, 193, 101));
  EXPECT_FALSE(E->GetVisible());
  EXPECT_TRUE(E->GetPlainText());
  EXPECT_FALSE(E->GetParentFont());
  EXPECT_EQ(E->GetLines()->GetText(), "RichEdit\r\n");
  EXPECT_EQ(E->GetDefaultFormat().Face, u"Times New Roman");
  // A height of -16 pixels at 96 per inch is 12 points, hence 24 half points.
  EXPECT_EQ(E->GetDefaultFormat().Size, 24);
  EXPECT_TRUE(E->GetDefaultFormat().AutoColor);
}

// ---- the frame -----------------------------------------------------------------------

TEST(TRichEdit, BorderStyleFramesTheWindowAndAChangeMakesItAnew) {
  TForm Form(nullptr);
  auto* E = new TRichEdit(&Form);
  E->SetParent(&Form);
  E->SetBounds(0, 0, 120, 60);
  E->SetVisible(false);
  Load(*E, "{\\rtf1 {\\b bold} plain\\par second\\par}");
  const AnsiString Text = E->GetLines()->GetText();
  EXPECT_EQ(E->GetBorderStyle(), bsSingle);
  const Integer Edge = GetSystemMetrics(SM_CXEDGE), Line = GetSystemMetrics(SM_CXBORDER);
  // The order of the cases matters: each starts from the state the last one left, and from the
  // second on just one of the two properties changes.
  struct TCase {
    const char* Why;
    bool Ctl3D;
    TBorderStyle Style;
    bool ClientEdge, Border;
    Integer Frame;
  } const Cases[] = {
      {"the sunken edge by default", true, bsSingle, true, false, Edge},
      {"a plain line without 3-D (the Ctl3D change alone)", false, bsSingle, false, true, Line},
      {"bare", false, bsNone, false, false, 0},
      {"bare whatever the 3-D look", true, bsNone, false, false, 0},
      {"framed again", true, bsSingle, true, false, Edge},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    E->SetCtl3D(C.Ctl3D);
    E->SetBorderStyle(C.Style);
    // Fetched again for each case, since a change of frame may replace the window and leave an
    // older handle stale.
    const HWND W = E->Handle();
    EXPECT_EQ((GetWindowLongA(W, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0, C.ClientEdge);
    EXPECT_EQ((GetWindowLongA(W, GWL_STYLE) & WS_BORDER) != 0, C.Border);
    TRect Client;
    GetClientRect(W, &Client);
    // The frame is taken from both sides: an edge 2 pixels wide would leave 116 of the 120.
    EXPECT_EQ(Client.Right, 120 - 2 * C.Frame);
    EXPECT_EQ(Client.Bottom, 60 - 2 * C.Frame);
    EXPECT_EQ(E->GetLines()->GetText(), Text) << "a new window keeps the document";
    EXPECT_TRUE(E->Document().CharFormat(E->Document().Paragraphs()[0].Runs[0].Format).Bold);
  }
  const HWND Before = E->Handle();
  // The last case left bsSingle in place, so this sets the value it already has.
  E->SetBorderStyle(bsSingle);
  EXPECT_EQ(E->Handle(), Before) << "the same style keeps the window";
}

TEST(TRichEdit, FormDescriptionsWriteBorderStyleOnlyWhenItIsNone) {
  RegisterRichEditClasses();
  RegisterClasses({TForm::StaticClass()});
  for (TBorderStyle Style : {bsNone, bsSingle}) {
    SCOPED_TRACE(Style == bsNone ? "bsNone" : "bsSingle");
    TForm Form(nullptr);
    Form.SetName("Form1");
    auto* E = new TRichEdit(&Form);
    E->SetName("Rich");
    E->SetParent(&Form);
    E->SetBorderStyle(Style);
    const AnsiString Text = ComponentToText(&Form);
    const std::size_t At = Text.find("object Rich: TRichEdit");
    ASSERT_NE(At, AnsiString::npos) << Text;
    // The search starts at the rich edit's own entry, so a BorderStyle written for the form above
    // it cannot match.
    EXPECT_EQ(Text.find("BorderStyle = bsNone", At) != AnsiString::npos, Style == bsNone) << Text;
    EXPECT_EQ(Text.find("BorderStyle = bsSingle", At), AnsiString::npos) << "the default is not written";

    TForm Copy(nullptr);
    TextToComponent(Text, &Copy);
    auto* R = dynamic_cast<TRichEdit*>(Copy.FindComponent("Rich"));
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->GetBorderStyle(), Style);
    // Writing the copy must give the same text again, which also covers names and properties not
    // checked singly.
    EXPECT_EQ(ComponentToText(&Copy), Text);
  }
}

// Two rich edits on a shown form, framed and bare: the framed one's outer
// pixels are its sunken edge, the bare one's are its own background.
TEST(TRichEdit, OnScreenOnlyTheSingleBorderHasAFrame) {
  ResetWindowSystem();
  UseVirtualClock();
  {
    // The inner scope destroys the application, and the form it owns, before the window system is
    // reset below.
    TApplication App(nullptr);
    auto* Form = new TForm(&App);
    Form->SetBounds(0, 0, 300, 120);
    Form->SetColor(clBtnFace);
    TRichEdit* Edits[2];
    for (int I = 0; I < 2; ++I) {
      Edits[I] = new TRichEdit(Form);
      Edits[I]->SetParent(Form);
      Edits[I]->SetBounds(10 + 140 * I, 10, 120, 60);
      Edits[I]->SetColor(clWindow);
      Edits[I]->GetLines()->Add(I == 0 ? "Framed" : "Bare");
    }
    Edits[1]->SetBorderStyle(bsNone);
    Form->Show();
    // Painting waits for messages, so they are handled before the picture is saved and pixels are
    // read.
    App.ProcessMessages();
    sxtest::SaveShot(Form, "richedit_border_styles");
    const auto Outer = [](TRichEdit* E) {
      // GetLeft and GetTop are relative to the parent, so the parent converts them. The point lies
      // on the outermost left column, halfway down the 60 pixels and clear of the corners.
      const TPoint P = E->GetParent()->ClientToScreen({E->GetLeft(), E->GetTop() + 30});
      return HeadlessDisplay().ScreenPixel(P.X, P.Y);
    };
    EXPECT_EQ(Outer(Edits[0]), COLORREF(ColorToRGB(clBtnShadow))) << "the sunken edge";
    EXPECT_EQ(Outer(Edits[1]), COLORREF(ColorToRGB(clWindow))) << "no frame";
  }
  ResetWindowSystem();
  UseRealClock();
}
