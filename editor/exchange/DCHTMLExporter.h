// DCHTMLExporter.h — TDCHTMLExporter, the HTML writer of the exporter
// interface.
//
// Writes every call straight to the stream as it comes: raw markup whose
// tidying is left to the outside tidier. It keeps no document model, checks
// no nesting and closes nothing on its own. Its state is the name of the
// last tracked tag (a tracked tag with another name starts a new output
// line, so a run of font, size and colour tags stays on one line) and
// whether a block of right-to-left paragraphs is open.
#pragma once
#include <string_view>
#include <utility>
#include <vector>
#include "editor/exchange/DCExporter.h"
#include "platform/rtl/Markup.h"
#include "platform/rtl/SymbolFaces.h"

// Document text for HTML: blank → &nbsp;, " & < > → entities; every other
// byte (TAB and bytes above 127 included) unchanged.
AnsiString HtmlEscape(const AnsiString& S);
// An attribute value or title: " & < > → entities, blanks kept, so a file
// name or face with one of those characters cannot break the markup.
AnsiString HtmlEscapeAttr(const AnsiString& S);
// Points → the SIZE value 1..7 of a font tag.
Integer HtmlFontSize(Integer Points);
// "#RRGGBB" of the colour, system colours resolved.
AnsiString HtmlColor(TColor Color);
AnsiString HtmlFrameName(Byte Frame);
AnsiString HtmlRulesName(Byte Rules);

class TDCHTMLExporter : public TDCExporter {
public:
  using TAttrs = std::vector<std::pair<AnsiString, AnsiString>>;

  explicit TDCHTMLExporter(TStream* AStream);

  AnsiString ConvertText(const AnsiString& S) override;
  void StartParagraph(Integer Align) override;
  void EndParagraph() override;
  void StartNonScrollRegion() override;
  void EndNonScrollRegion() override;
  void LineBreak() override;
  void StartFont(const AnsiString& Face) override;
  void StartFontCharset(const AnsiString& Face, Byte Charset) override;
  void EndFont() override;
  void StartBigger() override;
  void EndBigger() override;
  void StartSmaller() override;
  void EndSmaller() override;
  void StartFontSize(Integer Points) override;
  void EndFontSize() override;
  void StartItalic() override;
  void EndItalic() override;
  void StartBold() override;
  void EndBold() override;
  void StartUnderline() override;
  void EndUnderline() override;
  void StartStrikeOut() override;
  void EndStrikeOut() override;
  void StartNumberedList() override;
  void EndNumberedList() override;
  void StartBulletList() override;
  void EndBulletList() override;
  void StartBulletItem() override;
  void EndBulletItem() override;
  void StartNumberedItem() override;
  void EndNumberedItem() override;
  void StartBlockQuote() override;
  void EndBlockQuote() override;
  void StartSubscript() override;
  void EndSubscript() override;
  void StartSuperscript() override;
  void EndSuperscript() override;
  void StartColor(TColor Color) override;
  void EndColor() override;
  void StartPageColor(TColor Color) override;
  void EndPageColor() override;
  void StartBackColor(TColor Color) override;
  void EndBackColor() override;
  void StartLink(const AnsiString& Target, Byte Style) override;
  void EndLink() override;
  void StartTable(const TExportTableInfo& Info) override;
  void EndTable() override;
  void StartRow() override;
  void EndRow() override;
  void StartCell(Integer Width) override;
  void EndCell() override;
  void StartDocument(const AnsiString& Title) override;
  void EndDocument() override;
  void StartTopic(const AnsiString& Topic) override;
  void EndTopic() override;
  void WriteSpaces(Integer Count) override;
  void WriteImage(const AnsiString& FileName, Integer Width, Integer Height) override;
  bool KeepsTabs() override { return false; }
  void HorizontalRule() override;
  void WriteHyperlink(const AnsiString& Text, const AnsiString& Target) override;
  // Right-to-left lines go into a block that says so, so that a browser
  // puts them at the right and orders their mixed text from the right;
  // left-to-right lines are written as they always were.
  void ParagraphDirection(bool RightToLeft) override;
  void NewParagraph(bool RightToLeft) override;
  void EndLastParagraph() override;

protected:
  // "<Name>", not tracked.
  void WriteOpenTag(std::string_view Name);
  // "</Name>", never tracked.
  void WriteCloseTag(std::string_view Name);
  // A tracked tag: CR LF first when the last tracked name differs.
  void WriteTag(std::string_view Name, std::string_view TagText);
  void WriteSimpleTag(std::string_view Name);
  // Attributes with an empty value are left out; values are escaped.
  void WriteTagAttr(std::string_view Name, std::string_view AttrName, std::string_view Value);
  void WriteTagAttrs(std::string_view Name, const TAttrs& Attrs);
  // S, bytes of CodePage, as text of the page (windows-1252, with character
  // references for the rest), escaped as Kind wants.
  static AnsiString PageText(const AnsiString& S, UINT CodePage, TMarkupEscape Kind);
  // The same for characters.
  static AnsiString PageCharacters(const WideString& W, TMarkupEscape Kind);
  // The code page of the page's bytes.
  static constexpr UINT PageCodePage = 1252;

private:
  AnsiString FLastTag;
  // The code page of each open font group, innermost last: text in a font
  // of another charset is read in that charset's code page.
  std::vector<UINT> FCodePages;
  // Per open font group: the symbol face whose codes its text is (None for
  // a text face); those codes are written as the characters they stand for.
  std::vector<TSymbolFace> FSymbolFaces;
  // The tag and its inner text being composed, kept to spare allocations.
  AnsiString FTag, FTagText;
  bool FInRightToLeft = false;  // a right-to-left block is open
};
