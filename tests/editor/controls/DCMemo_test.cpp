/*
 * Exercises the memo editor control through its public methods, checking text handling, file input
 * and output, property rules, key bindings, form descriptions and docking. Tests that need files
 * run on a fixture that gives them a folder of their own, while the others work in memory. Many
 * cases sit in tables run in a loop, usually with a fresh editor for each row, so one row cannot
 * affect the next. The editor passes its text on to a memo source, either its own or an outside
 * one, so many checks look at the source behind the editor. The column-copy flag is static and
 * shared by all sources, so the tests that set it also put it back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/rtl/CodePages.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "editor/controls/DCMemo.h"
#include "editor/base/KeyList.h"
#include "editor/exchange/DCRtfImporter.h"
#include "editor/exchange/PlainText.h"
#include "editor/text/MemoSource.h"
#include "platform/forms/Panels.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/PipeWatchdog.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Files go in and out as raw bytes, so the tests can compare line ends, NULs and byte-order marks
// exactly. Nothing outlives a test, because the whole folder is removed after it.
class TMemoFiles : public ::testing::Test {
protected:
  // The process id keeps apart test programs running at the same time, and the test name keeps
  // apart the tests within one program. A run with id 4711 would use a folder such as
  // sx_memo_4711_MissingFileLeavesTheTextAlone.
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("sx_memo_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  // Binary mode stops any translation of line ends, and writing a std::string sends its full
  // length, NULs included. The stream is a temporary that ends with its statement, so the file is
  // flushed and closed before the caller gets the path. A second write under the same name
  // replaces the first.
  std::string Write(const std::string& Name, const std::string& Bytes) {
    const fs::path P = Dir / Name;
    std::ofstream(P, std::ios::binary) << Bytes;
    return P.string();
  }
  static std::string Read(const std::string& Path) { return sxtest::ReadFile(Path); }
  fs::path Dir;
};

}  // namespace

TEST(TCustomDCMemo, NewEditorHasItsDefaults) {
  TDCMemo M(nullptr);
  EXPECT_EQ(M.GetOptions(), (TMemoOptions{moThumbTracking, moColorSyntax}));
  EXPECT_EQ(M.GetWidth(), 185);
  EXPECT_EQ(M.GetHeight(), 89);
  EXPECT_EQ(M.GetFont()->GetName(), "Courier New");
  EXPECT_EQ(M.GetFont()->GetSize(), 10);
  EXPECT_EQ(M.GetColor(), clWindow);
  EXPECT_EQ(M.GetTextStyles()->Count(), TTextStyles::DefaultStyleCount);
}

TEST(TCustomDCMemo, SetTextSplitsAtEveryLineEndAndGetTextJoinsWithCrLf) {
  TDCMemo M(nullptr);
  // One break is a lone CR and the other a lone LF. Both come back as CR LF, so the kind of break
  // the text came in with is not kept, and no break is added after the last line.
  M.SetText("a\rb\nc");
  EXPECT_EQ(M.GetLines()->GetCount(), 3);
  EXPECT_EQ(M.GetText(), "a\r\nb\r\nc");
  EXPECT_EQ(M.GetSource()->GetCaretPoint(), (TPoint{0, 0}));
}

TEST(TCustomDCMemo, FreedMemoSourceReturnsTheEditorToItsOwnText) {
  TDCMemo M(nullptr);
  M.SetText("own");
  {
    // The source lives in an inner scope so that it is destroyed while the editor still exists.
    // The editor has to drop its pointer at that moment, and the text it held before attaching
    // must have stayed untouched by the write to the shared source.
    TMemoSource External(nullptr);
    M.SetMemoSource(&External);
    M.SetText("shared");
    EXPECT_EQ(External.GetLines()->GetText(), "shared");
  }
  EXPECT_EQ(M.GetMemoSource(), nullptr);
  EXPECT_EQ(M.GetText(), "own");
}

// The file's final line end comes back with it.
TEST_F(TMemoFiles, LoadThenSaveKeepsTheFinalLineEndAndRecordsTheName) {
  TDCMemo M(nullptr);
  const std::string In = Write("in.txt", "x\r\ny\r\n");
  M.LoadFromFile(In);
  // The final line end is not part of the text, so two lines are seen here. The editor must
  // remember it separately, since the save below writes it again.
  EXPECT_EQ(M.GetText(), "x\r\ny");
  EXPECT_EQ(M.GetSource()->GetObjectName(), In);
  EXPECT_FALSE(M.GetModified());
  const std::string Out = (Dir / "out.txt").string();
  M.SaveToFile(Out);
  EXPECT_EQ(Read(Out), "x\r\ny\r\n");
  // Saving under another name renames the source, so the recorded name follows the last file
  // written and not the one loaded.
  EXPECT_EQ(M.GetSource()->GetObjectName(), Out);
  // The output format takes effect at the save. The same two lines are written over the same file,
  // now with LF alone, and the final line end is kept in the new format too.
  M.SetOutFormat(ofUnix);
  M.SaveToFile(Out);
  EXPECT_EQ(Read(Out), "x\ny\n");
}

// The editor's save leaves out the lines the user may not change when the
// source is told to, in every line-end format, and then ends every line it
// writes; without the option they go.
TEST_F(TMemoFiles, SaveLeavesOutReadOnlyLinesWhenTheSourceSaysSo) {
  struct TCase { bool Exclude; TOutFormatType Format; const char* Want; };
  // The first row ends without a break because the text set below has none. The other two drop the
  // middle line and gain a final break, as the excluding save ends each line it writes.
  const TCase Cases[] = {
      {false, ofWindows, "one\r\nlocked\r\nthree"},
      {true, ofWindows, "one\r\nthree\r\n"},
      {true, ofUnix, "one\nthree\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Want);
    TDCMemo M(nullptr);
    // The option is added to the present set, so the other string options keep their defaults.
    if (C.Exclude) M.SetStringsOptions(M.GetStringsOptions() + TStringsOptions{soExcludeReadOnlyLines});
    M.SetText("one\r\nlocked\r\nthree");
    M.GetSource()->GetLineItem(1)->Flags |= lfReadOnlyLine;
    M.SetOutFormat(C.Format);
    const std::string Out = (Dir / "out.txt").string();
    M.SaveToFile(Out);
    EXPECT_EQ(Read(Out), C.Want);
  }
}

TEST_F(TMemoFiles, ImportChoosesRtfOnlyForTheExactSignature) {
  struct TCase { const char* Bytes; const char* Want; const char* Why; };
  // Every row is written to a file with the same .rtf name, so only the leading bytes can decide
  // which reader is used.
  const TCase Cases[] = {
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par World\\tab!}", "Hello\r\nWorld\t!", "RTF document"},
      {"{\\rtf", "", "the five signature bytes alone are RTF"},
      {"{\\rt", "{\\rt", "four bytes are plain text"},
      {"{\\RTF1 x}", "{\\RTF1 x}", "the signature is case-sensitive"},
      {"one\r\ntwo\r\n", "one\r\ntwo", "plain lines"},
      {"", "", "an empty file empties the editor"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TDCMemo M(nullptr);
    // The first row expects a real TAB character from the RTF tab word, so the editor is told to
    // use tab characters.
    M.SetStringsOptions(M.GetStringsOptions() + TStringsOptions{soUseTabCharacter});
    // The editor starts with text and a set modified flag, so the checks below show that the
    // import replaces and resets them. On a fresh editor the empty-file row would pass even if the
    // import did nothing.
    M.SetText("old text");
    M.SetModified(true);
    M.ImportFromFile(Write("doc.rtf", C.Bytes));
    EXPECT_EQ(M.GetText(), C.Want);
    EXPECT_FALSE(M.GetModified());
    EXPECT_FALSE(M.GetSource()->CanUndo());
    EXPECT_EQ(M.GetSource()->GetCaretPoint(), (TPoint{0, 0}));
  }
}

// An imported document's lines hold no room for lines to come (growth
// leaves up to half as much again), and the editor takes new lines after.
TEST_F(TMemoFiles, ImportLeavesNoSpareLineRoom) {
  std::string Rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 ";
  // Each of the 300 paragraph marks ends a line, which leaves an empty line after the last one and
  // gives 301 in all. The CR LF behind each mark only lays out the RTF source and adds no lines.
  for (int I = 0; I < 300; ++I) Rtf += "paragraph " + std::to_string(I) + "\\par\r\n";
  TDCMemo M(nullptr);
  M.ImportFromFile(Write("doc.rtf", Rtf + "}"));
  TCustomMemoSource* S = M.GetSource();
  ASSERT_EQ(S->GetLineCount(), 301);
  EXPECT_EQ(S->GetStrings()->GetCapacity(), S->GetLineCount());
  // The caret takes the column first and the line second. Breaking "paragraph 150" at column 3
  // gives "par" and "agraph 150", and the lines below move down by one, so the empty last line
  // goes from index 300 to 301.
  S->SetCaret(3, 150);
  S->InsertLineBreak();
  EXPECT_EQ(S->GetLineCount(), 302);
  EXPECT_EQ(S->GetLineText(150), "par");
  EXPECT_EQ(S->GetLineText(151), "agraph 150");
  EXPECT_EQ(S->GetLineText(301), "");
}

TEST_F(TMemoFiles, MissingFileLeavesTheTextAlone) {
  TDCMemo M(nullptr);
  M.SetText("keep");
  // Both ways of reading a file must fail at the open, before the present text is cleared.
  EXPECT_THROW(M.ImportFromFile((Dir / "none.rtf").string()), EFOpenError);
  EXPECT_THROW(M.LoadFromFile((Dir / "none.txt").string()), EFOpenError);
  EXPECT_EQ(M.GetText(), "keep");
}

// ImportFromFile tells a named pipe or a folder from a document before it
// opens the name (the open of a pipe without a writer would wait for one
// for ever): it refuses it, saying what it is, and the text stays.
TEST_F(TMemoFiles, ImportRefusesANamedPipeOrAFolderWithoutOpeningIt) {
  const std::string Pipe = (Dir / "pipe.rtf").string(), Folder = (Dir / "folder.rtf").string();
  // The pipe has to exist for the test to mean anything, because a missing name would also raise
  // the open error, though for another reason.
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  fs::create_directories(Folder);
  // Should the open be tried, the guard frees it and the test fails.
  sxtest::TPipeWatchdog Watchdog({Pipe}, -1, std::chrono::seconds(20));
  const std::pair<std::string, const char*> Cases[] = {{Pipe, "a named pipe"}, {Folder, "a folder"}};
  for (const auto& [Name, Said] : Cases) {
    SCOPED_TRACE(Name);
    // The guard is armed anew for each name, before the import that might block.
    Watchdog.Arm();
    TDCMemo M(nullptr);
    M.SetText("keep");
    try {
      M.ImportFromFile(Name);
      // Reached only if the import returns without throwing, which counts as a failure even when
      // the text is unchanged.
      ADD_FAILURE() << "imported";
    } catch (const EFOpenError& E) {
      EXPECT_EQ(E.Message(), "Cannot open file \"" + Name + "\". It is " + Said + ", not a regular file");
    }
    EXPECT_EQ(M.GetText(), "keep");
  }
  EXPECT_FALSE(Watchdog.Fired) << "the pipe was opened";
}

TEST_F(TMemoFiles, ImportedDocumentExportsToHtmlAndRtfFiles) {
  TDCMemo M(nullptr);
  M.ImportFromFile(Write("doc.rtf", "{\\rtf1 Fish & chips\\par <b>}"));
  const std::string Html = (Dir / "doc.htm").string(), Rtf = (Dir / "doc.rtf2").string();
  M.ExportToHtmlFile(Html);
  M.ExportToRtfFile(Rtf);
  // The HTML export writes spaces as non-breaking ones and escapes the ampersand. The next check
  // does the same for angle brackets, so text that looks like a tag stays text.
  EXPECT_NE(Read(Html).find("Fish&nbsp;&amp;&nbsp;chips"), std::string::npos) << Read(Html);
  EXPECT_NE(Read(Html).find("&lt;b&gt;"), std::string::npos) << Read(Html);
  const std::string R = Read(Rtf);
  // A reverse search limited to position 0 can match only at the start of the string, so this is a
  // prefix test. It covers the same five bytes by which the importer recognises RTF.
  EXPECT_EQ(R.rfind("{\\rtf", 0), 0u) << R;
  // The written RTF imports back to the same text.
  TDCMemo Back(nullptr);
  Back.ImportFromFile(Rtf);
  EXPECT_EQ(Back.GetText(), M.GetText());
}

TEST(TCustomDCMemo, NewEditorPublishesItsDocumentedDefaults) {
  TDCMemo M(nullptr);
  EXPECT_EQ(M.GetKeyMapping(), "Default");
  EXPECT_EQ(M.GetMarginPos(), 80);
  EXPECT_EQ(M.GetGutterWidth(), 32);
  EXPECT_EQ(M.GetHorzMaxPos(), 512);
  EXPECT_EQ(M.GetBlockOption(), bkBoth);
  EXPECT_EQ(M.GetClipboardType(), cbNormal);
  EXPECT_TRUE(M.GetPlainText());
  EXPECT_TRUE(M.GetUseMonoFont());
  EXPECT_TRUE(M.GetWantReturns());
  EXPECT_FALSE(M.GetWantTabs());
  EXPECT_EQ(M.GetLineNumColor(), clBlack) << "the Font colour at creation";
  EXPECT_EQ(M.GetGutterBackColor(), clWindow);
  EXPECT_EQ(M.GetPrintOptions(), TDCPrintOptions{poShowProgress});
  EXPECT_EQ(M.GetTemplateFont()->GetName(), "MS Sans Serif");
  EXPECT_EQ(M.GetTemplateFont()->GetSize(), 8);
  EXPECT_EQ(M.GetPrinterFont()->GetName(), "Courier New");
  EXPECT_EQ(M.GetMarginPen()->GetColor(), clGrayText);
  EXPECT_EQ(M.GetGutterBrush()->GetColor(), clBtnFace);
  EXPECT_EQ(M.GetSyntaxParser(), nullptr);
}

TEST(TCustomDCMemo, RangeLimitedPropertiesIgnoreOrClampBadValues) {
  struct TCase { Integer Set, Want; const char* Why; };
  // The rows share one editor and depend on their order. 39 leaves the default of 512 in place, 40
  // and 9999 are taken as the two ends of the range, and 10000 leaves the 9999 set just before it.
  const TCase Horz[] = {{39, 512, "below 40 ignored"}, {40, 40, "40 taken"}, {9999, 9999, "9999 taken"},
                        {10000, 9999, "above 9999 ignored"}};
  TDCMemo M(nullptr);
  for (const auto& C : Horz) {
    SCOPED_TRACE(C.Why);
    M.SetHorzMaxPos(C.Set);
    EXPECT_EQ(M.GetHorzMaxPos(), C.Want);
  }
  // Here a negative value reads back as 0, unlike the maximum position above, where a value out of
  // range leaves the earlier one standing.
  M.SetLeftIndent(-5);
  EXPECT_EQ(M.GetLeftIndent(), 0);
}

TEST(TCustomDCMemo, WordWrapAndProportionalLayoutReduceTheBlockOptionWhileOn) {
  struct TCase { TBlockOption Before, While; };
  // Either mode takes away column selection and leaves stream selection as it was. So both kinds
  // become stream only, column only becomes none, and the last two rows do not change.
  const TCase Cases[] = {{bkBoth, bkStreamSel}, {bkBlockSel, bkNone}, {bkStreamSel, bkStreamSel}, {bkNone, bkNone}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Before));
    TDCMemo M(nullptr);
    M.SetBlockOption(C.Before);
    M.SetWordWrap(true);
    EXPECT_EQ(M.GetBlockOption(), C.While);
    // Proportional layout goes on before word wrap goes off, so at least one of the two is in
    // force all the time. The chosen option may return only when both are off.
    M.SetUseMonoFont(false);
    M.SetWordWrap(false);
    EXPECT_EQ(M.GetBlockOption(), C.While) << "proportional layout still reduces it";
    M.SetUseMonoFont(true);
    EXPECT_EQ(M.GetBlockOption(), C.Before);
  }
  TDCMemo M(nullptr);
  M.SetWordWrap(true);
  // This is set while wrap is on, so it replaces the value remembered for later. Turning wrap off
  // must give the new choice and not the default of both kinds.
  M.SetBlockOption(bkBlockSel);
  M.SetWordWrap(false);
  EXPECT_EQ(M.GetBlockOption(), bkBlockSel) << "an assignment in between wins";
}

TEST(TCustomDCMemo, RtfClipboardInstallsAnAttributeParserOnlyWithoutAParser) {
  TDCMemo M(nullptr);
  // Turning plain text off also changes the clipboard type to RTF. With no parser set, the editor
  // then supplies an attribute parser itself.
  M.SetPlainText(false);
  EXPECT_EQ(M.GetClipboardType(), cbRtf);
  EXPECT_NE(dynamic_cast<TAttributeParser*>(M.GetSyntaxParser()), nullptr);
  TDCMemo Other(nullptr);
  // A minimal parser that hands back the state it was given and leaves the attribute string alone.
  // It only has to be a parser other than the one the editor would install.
  struct TPlainParser : TSimpleParser {
    TPlainParser() : TSimpleParser(nullptr) {}
    Integer ParseLine(const AnsiString&, Integer State, AnsiString&) override { return State; }
  } Own;
  Other.SetSyntaxParser(&Own);
  Other.SetClipboardType(cbRtf);
  EXPECT_EQ(Other.GetSyntaxParser(), &Own);
  // The parser was declared after the editor and so is destroyed first. Detaching it here keeps
  // the editor from holding a pointer to a dead object.
  Other.SetSyntaxParser(nullptr);
}

TEST(TCustomDCMemo, FormDescriptionRoundTripsThePublishedProperties) {
  TDCMemo M(nullptr);
  M.SetName("DCMemo");
  M.SetKeyMapping("Visual Studio");
  M.SetWordWrap(true);
  M.SetWantTabs(true);
  M.SetBlockIndent(4);
  M.SetScrollBars(ssVertical);
  M.SetSelBackColor(clNavy);
  M.SetOptions(TMemoOptions{moDrawGutter, moLineNumbers});
  M.GetFont()->SetName("Tahoma");
  const AnsiString Text = ComponentToText(&M);
  // The second editor starts unnamed and with defaults, so whatever it matches afterwards came
  // from the description.
  TDCMemo Back(nullptr);
  TextToComponent(Text, &Back);
  EXPECT_EQ(Back.GetKeyMapping(), "Visual Studio");
  EXPECT_TRUE(Back.GetWordWrap());
  EXPECT_TRUE(Back.GetWantTabs());
  EXPECT_EQ(Back.GetBlockIndent(), 4);
  EXPECT_EQ(Back.GetScrollBars(), ssVertical);
  EXPECT_EQ(Back.GetSelBackColor(), clNavy);
  EXPECT_EQ(Back.GetOptions(), (TMemoOptions{moDrawGutter, moLineNumbers}));
  EXPECT_EQ(Back.GetFont()->GetName(), "Tahoma");
  EXPECT_EQ(Back.GetBlockOption(), bkStreamSel) << "word wrap reduced it again";
  // Writing the second editor out again must give the identical text. This also covers the name
  // and anything else in the description that has no check of its own above.
  EXPECT_EQ(ComponentToText(&Back), Text);
}

namespace {
// Returns the names sorted and without repeats, so that two lists can be compared as sets. The
// sort must come first, because std::unique removes only equal neighbours.
std::vector<std::string> PublishedNames(TClass C) {
  std::vector<std::string> Out;
  for (const TPropInfo* P : GetPropList(C)) Out.push_back(P->Name);
  std::sort(Out.begin(), Out.end());
  Out.erase(std::unique(Out.begin(), Out.end()), Out.end());
  return Out;
}
}  // namespace

// The editor publishes its own properties and events, the control
// properties it lists, and what every control publishes.
TEST(TCustomDCMemo, PublishesItsListedPropertiesAndEvents) {
  const char* const Listed[] = {
      "AllowUndo", "Background", "BkgndOption", "BlockIndent", "BlockOption", "BorderStyle", "ClipboardType",
      "CodeTemplates", "Delimeters", "DisabledColor", "Font", "GutterBackColor", "GutterBackground", "GutterBrush",
      "GutterImgs", "GutterImgsAlign", "GutterLineColor", "GutterLineIndent", "GutterWidth", "HideCaret",
      "HideScrollBars", "HideSelection", "HighlightUrls", "HorzMaxPos", "KeyMapping", "LeftIndent",
      "LineBookmarkColor", "LineHighlight", "LineNumAlign", "LineNumBackColor", "LineNumColor", "LineSeparator",
      "Lines", "MarginPen", "MarginPos", "MatchBackColor", "MatchColor", "MemoBackground", "MemoSource",
      "OemConvert", "Options", "OutFormat", "PlainText", "PrintIndent", "PrintOptions", "PrinterFont", "ReadOnly",
      "ReadOnlyColor", "ScrollBars", "SelBackColor", "SelColor", "SpacesInTab", "SpecialSymbols", "StringsOptions",
      "SyntaxParser", "TabStops", "TemplateFont", "TemplatesType", "TextStyles", "UndoLimit", "UseDefaultMenu",
      "UseGlobalOptions", "UseMonoFont", "UsePrinterFont", "Version", "WantReturns", "WantTabs",
      "WordSelectionType", "WordWrap",
      // inherited control properties
      "Align", "Anchors", "BiDiMode", "Color", "Constraints", "Ctl3D", "DockSite", "DragCursor", "DragKind",
      "DragMode", "Enabled", "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentShowHint", "PopupMenu",
      "ShowHint", "TabOrder", "TabStop", "UseDockManager", "Visible",
      // events
      "OnChange", "OnStateChange", "OnSelectionChange", "OnJumpToUrl", "OnClickGutter", "OnHintPopup",
      "OnTemplateInsert", "OnHintInsert", "OnCreateDialog", "OnMemoScroll", "OnVerticalScroll", "OnCustomString",
      "OnCustomDraw", "OnDrawGutter", "OnGetColorStyle", "OnCollapseStateChanging", "OnCollapseStateChanged",
      "OnExportString", "OnFindStringInPopup", "OnGetLineNumber", "OnBeforePrint", "OnClick", "OnDblClick",
      "OnContextPopup", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag", "OnEnter", "OnExit", "OnKeyDown",
      "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnCanResize", "OnConstrainedResize",
      "OnDockDrop", "OnDockOver", "OnEndDock", "OnGetSiteInfo", "OnStartDock", "OnUnDock"};
  // The expected list is what the base control publishes plus the names above. A name found in
  // both is merged by the same sort and unique steps that the actual list goes through.
  std::vector<std::string> Want = PublishedNames(TCustomControl::StaticClass());
  Want.insert(Want.end(), std::begin(Listed), std::end(Listed));
  std::sort(Want.begin(), Want.end());
  Want.erase(std::unique(Want.begin(), Want.end()), Want.end());
  // Equality works in both directions, so a newly published property fails here until it is
  // listed, just as a lost one does.
  EXPECT_EQ(PublishedNames(TDCMemo::StaticClass()), Want);
}

// Code templates and their set are the memo source's, written and read
// through the editor's description: a custom list, a built-in set, and an
// editor on an outside source, whose templates are that source's.
TEST(TCustomDCMemo, CodeTemplatesAndTheirSetRoundTripThroughTheDescription) {
  const AnsiString Custom =
      "object DCMemo: TDCMemo\r\n"
      "  CodeTemplates = <\r\n"
      "    item\r\n"
      "      Name = 'greet'\r\n"
      "      Description = 'a greeting'\r\n"
      "      Code.Strings = (\r\n"
      "        'Hello |'\r\n"
      "        '  world')\r\n"
      "    end>\r\n"
      "  TemplatesType = 'Custom'\r\n"
      "end\r\n";
  TDCMemo M(nullptr);
  TextToComponent(Custom, &M);
  EXPECT_EQ(M.GetTemplatesType(), "Custom");
  ASSERT_EQ(M.GetSource()->GetCodeTemplates()->Count(), 1);
  TMemoCodeTemplate* T = M.GetSource()->GetCodeTemplates()->GetItem(0);
  EXPECT_EQ(T->GetName(), "greet");
  EXPECT_EQ(T->GetDescription(), "a greeting");
  // The template's code is a string list, whose text ends each line with CR LF, the last one
  // included. The two leading spaces of the second line must survive the reading.
  EXPECT_EQ(T->GetCode()->GetText(), "Hello |\r\n  world\r\n");
  const AnsiString Written = ComponentToText(&M);
  EXPECT_NE(Written.find("TemplatesType = 'Custom'"), AnsiString::npos) << Written;
  TDCMemo Back(nullptr);
  TextToComponent(Written, &Back);
  // The comparison is between two written descriptions and not with the hand-made one, which names
  // only the properties this test cares about.
  EXPECT_EQ(ComponentToText(&Back), Written);

  TDCMemo Delphi(nullptr);
  Delphi.SetName("DCMemo");
  Delphi.SetTemplatesType("Delphi");
  const AnsiString Set = ComponentToText(&Delphi);
  TDCMemo FromSet(nullptr);
  TextToComponent(Set, &FromSet);
  EXPECT_EQ(FromSet.GetTemplatesType(), "Delphi");
  // The set is known by its name and its templates come with it, so the counts must agree after
  // reading.
  EXPECT_EQ(FromSet.GetCodeTemplates()->Count(), Delphi.GetCodeTemplates()->Count());
  EXPECT_EQ(ComponentToText(&FromSet), Set);

  TDCMemo Plain(nullptr);
  Plain.SetName("DCMemo");
  const AnsiString None = ComponentToText(&Plain);
  EXPECT_EQ(None.find("CodeTemplates"), AnsiString::npos) << "an editor without templates writes none";
  EXPECT_EQ(None.find("TemplatesType"), AnsiString::npos);

  TMemoSource Outside(nullptr);
  TDCMemo OnSource(nullptr);
  OnSource.SetMemoSource(&Outside);
  OnSource.SetTemplatesType("Clipper");
  EXPECT_EQ(Outside.GetTemplatesType(), "Clipper");
  // The two pointers are equal, so the editor hands out the outside source's own collection and
  // not a copy.
  EXPECT_EQ(OnSource.GetCodeTemplates(), Outside.GetCodeTemplates());
  OnSource.SetMemoSource(nullptr);
}

// A plain-text file is text, whatever bytes it starts with or carries.
TEST_F(TMemoFiles, PlainTextReadsItsByteOrderMarkAndKeepsWhatFollowsANul) {
  using namespace std::string_literals;
  // The bytes are held as std::string, and the rows with NULs use the s suffix. A plain literal
  // would be cut at its first NUL, which in the UTF-16 rows comes right after the first letter.
  struct TCase { std::string Bytes; const char* Want; const char* Why; };
  const TCase Cases[] = {
      {"\xEF\xBB\xBFH\xC3\xA9\r\nx"s, "H\xe9\r\nx", "UTF-8 with a byte-order mark"},
      {"\xFF\xFEH\0\xE9\0\r\0\n\0x\0"s, "H\xe9\r\nx", "UTF-16 little-endian"},
      {"\xFE\xFF\0H\0\xE9\0\r\0\n\0x"s, "H\xe9\r\nx", "UTF-16 big-endian"},
      // Loaded, as the output editor does, the bytes are the code page's;
      // imported, as documents are, the character keeps a charset of its own.
      {"\xFF\xFE\x23\x04"s, "?", "a character the editor's code page lacks"},
      {"a\0b\r\n\0c"s, "ab\r\nc", "NUL bytes are dropped, the rest arrives"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::string File = Write("doc.txt", C.Bytes);
    TDCMemo Loaded(nullptr);
    Loaded.LoadFromFile(File);
    EXPECT_EQ(Loaded.GetText(), C.Want);
    TDCMemo Imported(nullptr);
    Imported.ImportFromFile(File);
    WideString Chars;
    // The lines are joined by hand from their Unicode form, as the editor's text gives code page
    // bytes and would not show a character outside that page.
    for (Integer I = 0; I < Imported.GetSource()->GetStrings()->GetCount(); ++I)
      Chars += (I ? u"\r\n" : u"") + Imported.LineUnicode(I);
    // The rows expect the wanted bytes widened from code page 1252, except for the "?" row. There
    // the bytes 23 04, read low byte first, are U+0423, which loading turns into a question mark
    // and importing keeps.
    EXPECT_EQ(Chars, std::string(C.Want) == "?" ? WideString(u"\u0423") : AnsiToWide(C.Want, 1252));
  }
}

// Plain text is imported a block at a time, into the lines, caret and
// selection that inserting its whole decoded text gives: breaks and NULs
// across the blocks' edges, lines longer than a block, the code page's
// bytes, and texts with a byte-order mark (converted whole).
TEST(TCustomDCMemo, PlainImportReadInBlocksGivesTheLinesOfTheWholeText) {
  using namespace std::string_literals;
  // With 65535 letters in front, a CR is byte 65536 and closes the first block, so the LF after it
  // opens the second. The reader must carry the pending CR across that edge to see one break and
  // not two. The row of 200000 letters has a line that reaches into a fourth block.
  const std::string Edge(64 * 1024 - 1, 'a');  // the next byte ends the first block
  struct TCase { std::string Bytes; const char* Why; };
  const TCase Cases[] = {
      {"", "nothing"},
      {"one", "a line without a break"},
      {"a\r\nb\rc\nd", "CR LF, CR and LF breaks"},
      {"a\r\n", "a last break adds no line"},
      {"\r\n\r\n", "empty lines"},
      {"a\r\r\nb\n\rc", "CR then CR LF, LF then CR"},
      {"a\0b\r\0\nc\0"s, "NUL bytes, also between CR and LF"},
      {"\0\0"s, "only NULs"},
      {"caf\xE9 \x80\xFF\ttab", "the code page's bytes and a TAB"},
      {Edge + "\r\nnext", "CR at a block's end, LF at the next one's start"},
      {Edge + "\r\0\0\nnext"s, "NULs between a CR and its LF across blocks"},
      {Edge + "\rnext", "a CR alone at a block's end"},
      {std::string(200000, 'x') + "\nshort\r\n" + std::string(70000, 'y'), "lines longer than a block"},
      {"\xEF\xBB\xBFH\xC3\xA9\r\nx", "UTF-8 with a byte-order mark"},
      {"\xFF\xFEH\0\xE9\0\r\0\n\0x\0"s, "UTF-16 with a byte-order mark"},
  };
  for (const TCase& C : Cases) {
    for (const char* Before : {"", "abc\r\ndef"}) {
      for (bool Block : {false, true}) {
        SCOPED_TRACE(std::string(C.Why) + (*Before ? ", into text" : ", into nothing") +
                     (Block ? ", after a column copy" : ""));
        TDCMemo Imported(nullptr), Whole(nullptr);
        // Both editors get the same options, text and caret, so any difference at the end comes
        // from the way the text was put in.
        for (TDCMemo* M : {&Imported, &Whole}) {
          M->SetBlockOption(bkBlockSel);
          M->SetText(Before);
          M->GetSource()->SetCaret(1, 0);
        }
        // The flag is static and outlives the editors, so the old value is kept and restored
        // below. Otherwise a column copy set here would carry over into later tests.
        const bool OldBlockCopy = TCustomMemoSource::GetBlockCopy();
        TCustomMemoSource::SetBlockCopy(Block);
        TStringStream S(C.Bytes);
        Imported.ImportWith(&S, TDCRtfImporter::StaticClass());
        // What the import did before it read in blocks.
        Whole.GetSource()->InsertTextLines(DecodePlainText(C.Bytes), Block);
        // An import ends with nothing selected, so the reference editor is brought to that state
        // as well before the two are compared.
        Whole.GetSource()->SetSelectionType(stNotSelected);
        TCustomMemoSource::SetBlockCopy(OldBlockCopy);
        EXPECT_EQ(Imported.GetText(), Whole.GetText());
        EXPECT_EQ(Imported.GetSource()->GetLineCount(), Whole.GetSource()->GetLineCount());
        EXPECT_EQ(Imported.GetSource()->GetCaretChar(), Whole.GetSource()->GetCaretChar());
        EXPECT_EQ(Imported.GetSource()->GetCaretLine(), Whole.GetSource()->GetCaretLine());
      }
    }
  }
  // A few of them spelled out.
  struct TLines { std::string Bytes; std::vector<std::string> Want; };
  // The comparison above would miss a mistake that both ways of inserting share, so these results
  // are given outright. In the second row a lone CR ends "a", CR LF ends an empty line, LF ends
  // "b" and the last CR ends another empty line. In the third the NUL is dropped, so the CR and LF
  // around it are still one break.
  const TLines Spelled[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
      {"a\0b\r\0\nc\0"s, {"ab", "c"}},
      {Edge + "\r\0\0\nnext"s, {Edge, "next"}},
  };
  for (const TLines& C : Spelled) {
    TDCMemo M(nullptr);
    TStringStream S(C.Bytes);
    M.ImportWith(&S, TDCRtfImporter::StaticClass());
    std::vector<std::string> Got;
    for (Integer I = 0; I < M.GetSource()->GetLineCount(); ++I) Got.push_back(M.GetSource()->GetLineText(I));
    EXPECT_EQ(Got, C.Want);
  }
}

// After a column copy, plain text goes in as a column block, as a paste of
// lines does, in one change of the line insert.
TEST(TCustomDCMemo, PlainImportAfterAColumnCopyInsertsAColumnBlock) {
  TDCMemo M(nullptr);
  M.SetBlockOption(bkBlockSel);
  M.SetText("abc\r\ndef");
  // The caret stands at column 1 of the first line, so the block puts X there and Y at the same
  // column of the line below. Inserted as a stream, the same text would have split the first line
  // and left three lines.
  M.GetSource()->SetCaret(1, 0);
  const bool OldBlockCopy = TCustomMemoSource::GetBlockCopy();
  TCustomMemoSource::SetBlockCopy(true);
  TStringStream S("X\r\nY");
  M.ImportWith(&S, TDCRtfImporter::StaticClass());
  TCustomMemoSource::SetBlockCopy(OldBlockCopy);
  EXPECT_EQ(M.GetText(), "aXbc\r\ndYef");
  EXPECT_EQ(M.GetSource()->GetSelectionType(), stNotSelected);
}

namespace {
// The handler a key runs in a chord state of the editor's key list.
TKeyHandler Bound(TCustomDCMemo& M, Word Key, Byte Shift, Byte State = 0) {
  // A key without a binding gives an empty handler, so a missing entry shows up as a failed
  // comparison and not as a null pointer being followed.
  TKeyData* D = M.GetKeyList()->FindKey(Key, Shift, State);
  return D ? D->Handler : TKeyHandler();
}
}  // namespace

// The "Default" mapping's own table, where a mistyped key or command would
// otherwise go unseen: every binding of its builders, and the keys whose
// command only this mapping gives.
TEST(TCustomDCMemo, DefaultKeyMappingBindsItsTable) {
  TDCMemo M(nullptr);
  M.SetKeyMapping("Default");
  // The total guards the entries that no row below names. Adding or removing a binding changes it,
  // and the message gives the share of each group, which add up to 201.
  EXPECT_EQ(M.GetKeyList()->Count(), 201) << "44 own, 22 editing, 17 cursor, 28 selecting, 27 block, 52 bookmark, "
                                             "11 quick";
  using S = TCustomMemoSource;
  using E = TCustomDCMemo;
  TCustomMemoSource* Src = M.GetSource();
  const Byte Ct = ksCtrl, Sh = ksShift;
  struct TCase { Word Key; Byte Shift; Byte State; TKeyHandler Want; const char* Why; };
  // Each expected handler pairs an object with a method, so a command bound to the editor where
  // the source should run it also fails. Ctrl+Home and Ctrl+End are looked up in chord states 2
  // and 1 to show that they work in the middle of a chord.
  const TCase Cases[] = {
      {'X', Ct, 0, TKeyHandler(&M, &E::CutToClipboard), "Ctrl+X"},
      {'V', Ct, 0, TKeyHandler(&M, &E::PasteFromClipboard), "Ctrl+V"},
      {'C', Ct, 0, TKeyHandler(&M, &E::CopyToClipboard), "Ctrl+C"},
      {VK_F3, 0, 0, TKeyHandler(Src, &S::FindNext), "F3"},
      {'E', Ct, 0, TKeyHandler(Src, &S::FindNext), "Ctrl+E"},
      {'F', Ct, 0, TKeyHandler(Src, &S::ShowFindDialog), "Ctrl+F"},
      {'R', Ct, 0, TKeyHandler(Src, &S::ShowReplaceDialog), "Ctrl+R"},
      {VK_HOME, Ct, 2, TKeyHandler(Src, &S::CaretToFileStart), "Ctrl+Home in any state"},
      {VK_END, Ct, 1, TKeyHandler(Src, &S::CaretToFileEnd), "Ctrl+End in any state"},
      {VK_PRIOR, Ct, 0, TKeyHandler(&M, &E::CaretToWindowTop), "Ctrl+PgUp"},
      {VK_NEXT, Ct, 0, TKeyHandler(&M, &E::CaretToWindowBottom), "Ctrl+PgDn"},
      {VK_DOWN, Ct, 0, TKeyHandler(&M, &E::ScrollLineDown), "Ctrl+Down"},
      {VK_UP, Ct, 0, TKeyHandler(&M, &E::ScrollLineUp), "Ctrl+Up"},
      {'Z', Ct, 0, TKeyHandler(Src, &S::Undo), "Ctrl+Z"},
      {'Z', Ct | Sh, 0, TKeyHandler(Src, &S::Redo), "Ctrl+Shift+Z"},
      {'Y', Ct, 0, TKeyHandler(Src, &S::DeleteLine), "Ctrl+Y"},
      {'Y', Ct | Sh, 0, TKeyHandler(Src, &S::DeleteToLineEnd), "Ctrl+Shift+Y"},
      {'L', Ct, 0, TKeyHandler(Src, &S::FindNext), "Ctrl+L"},
      {'I', Ct, 0, TKeyHandler(Src, &S::TabKey), "Ctrl+I"},
      {'N', Ct, 0, TKeyHandler(Src, &S::OpenLine), "Ctrl+N"},
      {'T', Ct, 0, TKeyHandler(Src, &S::DeleteWordRight), "Ctrl+T"},
      {'I', Ct | Sh, 0, TKeyHandler(Src, &S::BlockIndent), "Ctrl+Shift+I"},
      {'U', Ct | Sh, 0, TKeyHandler(Src, &S::BlockUnindent), "Ctrl+Shift+U"},
      {'A', Ct, 0, TKeyHandler(Src, &S::SelectAll), "Ctrl+A"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_TRUE(Bound(M, C.Key, C.Shift, C.State) == C.Want);
  }
  // The bookmark digits of state 0: Ctrl+d goes to bookmark d (10 for 0),
  // Ctrl+Shift+d toggles it, as the chords Ctrl+Q d and Ctrl+K d do.
  for (Word D = '0'; D <= '9'; ++D) {
    SCOPED_TRACE(char(D));
    const TKeyHandler Go = Bound(M, D, Ct), Toggle = Bound(M, D, Ct | Sh);
    // The handler must exist before it is compared, so that two missing bindings cannot pass as a
    // match.
    EXPECT_TRUE(Go.Assigned());
    // State 2 is the one after Ctrl+Q and state 1 the one after Ctrl+K, where the digit is pressed
    // without a modifier.
    EXPECT_TRUE(Go == Bound(M, D, 0, 2));
    EXPECT_TRUE(Toggle == Bound(M, D, 0, 1));
    EXPECT_FALSE(Go == Toggle);
    // The digit 0 has no digit before it to compare with. Each of the others must differ from its
    // neighbour, which catches a table that binds one bookmark to two keys in a row.
    if (D > '0') {
      EXPECT_FALSE(Go == Bound(M, Word(D - 1), Ct)) << "each digit its own bookmark";
    }
  }
}

// The text direction is published: a memo following its parent writes
// neither property; one given its own mode writes both.
TEST(TCustomDCMemo, BiDiModeIsPublishedAndWrittenOnlyWhenItsOwn) {
  TDCMemo M(nullptr);
  M.SetName("Memo");
  EXPECT_EQ(ComponentToText(&M).find("BiDiMode"), AnsiString::npos);
  // Giving the memo a mode of its own also ends its following of the parent, so one call makes
  // both properties differ from their defaults.
  M.SetBiDiMode(bdRightToLeft);
  const AnsiString Text = ComponentToText(&M);
  EXPECT_NE(Text.find("BiDiMode = bdRightToLeft"), AnsiString::npos) << Text;
  EXPECT_NE(Text.find("ParentBiDiMode = False"), AnsiString::npos) << Text;
}

// The editor is a dock site and a dockable control: the dock properties
// are written and read back, and a control docked into it fills it through
// the dock manager.
TEST(TCustomDCMemo, DockPropertiesRoundTripAndADockedControlFillsTheEditor) {
  TDCMemo M(nullptr);
  M.SetName("Memo");
  M.SetBoundsRect({0, 0, 300, 200});
  EXPECT_EQ(ComponentToText(&M).find("UseDockManager"), AnsiString::npos) << "off by default";
  M.SetDockSite(true);
  M.SetUseDockManager(true);
  M.SetDragKind(dkDock);
  const AnsiString Text = ComponentToText(&M);
  TDCMemo Back(nullptr);
  TextToComponent(Text, &Back);
  EXPECT_TRUE(Back.GetDockSite());
  EXPECT_TRUE(Back.GetUseDockManager());
  EXPECT_EQ(Back.GetDragKind(), dkDock);

  // The panel is declared after the editors and so is destroyed before the one it is docked in.
  TPanel Tool(nullptr);
  Tool.SetBounds(0, 0, 50, 40);
  // The checks after this one describe a docked panel, so the test stops here if the docking is
  // refused.
  ASSERT_TRUE(Tool.ManualDock(&M));
  EXPECT_EQ(Tool.HostDockSite(), &M);
  EXPECT_EQ(Tool.GetParent(), &M);
  // The panel had bounds of 50 by 40, but once docked it is aligned to the whole client area, with
  // the editor as both its dock site and its parent.
  EXPECT_EQ(Tool.GetAlign(), alClient);
  EXPECT_EQ(M.DockClientCount(), 1);
}
