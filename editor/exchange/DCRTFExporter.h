// DCRTFExporter.h — TDCRTFExporter, the RTF writer of the exporter
// interface, and TRTFWriterList, the buffer it writes into.
//
// Unlike the HTML writer it holds the whole document until EndDocument: the
// font and colour tables sit near the start of the file but are complete
// only at the end. Past its first megabyte the plain text waits in an
// unnamed temporary file instead of memory, so a long document is not held
// a second time beside the editor's text. Group-opening words pass a stack of writer objects that
// may take them over (a table collects its rows and cells and writes them
// as one block). Nothing reaches the stream before EndDocument; the buffer
// is not cleared, so a second EndDocument writes everything again.
//
// Ownership: the exporter owns its writer list; the list owns the font and
// colour objects and every writer object it holds as an item; the stack
// only points at items.
#pragma once
#include <memory>
#include <variant>
#include <vector>
#include "editor/exchange/DCExporter.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SymbolFaces.h"

// The value the next opened group takes: a face name, a colour or a width.
using TWriterValue = std::variant<AnsiString, Integer>;
AnsiString WriterValueText(const TWriterValue& V);
Integer WriterValueInt(const TWriterValue& V);

// A handler for group words. The base class accepts no word, adds no text
// and writes nothing.
class TWriterObject : public TObject {
public:
  virtual void OpenWord(const AnsiString& Word);
  virtual void CloseWord(const AnsiString& Word);
  virtual bool AcceptsWord(const AnsiString& Word);
  virtual void WriteText(TStream* Stream, const AnsiString& S);
  virtual void WriteObject(TStream* Stream);
  // True when the object took S, so the list does not append it.
  virtual bool AddText(const AnsiString& S);
  // S, then CR LF.
  void WriteLine(TStream* Stream, const AnsiString& S);

  TWriterValue Value;  // a copy of the list's pending value at OpenWord
};

// The font table. Accepts "f".
class TWriterFontObject : public TWriterObject {
public:
  bool AcceptsWord(const AnsiString& Word) override;
  void WriteObject(TStream* Stream) override;
  // The index of Name with Charset, appending it when new.
  Integer AddFont(const AnsiString& Name, Byte Charset);
  // An entry written as it stands: its name carries control words.
  Integer AddRawFont(const AnsiString& Text, Byte Charset);
  Integer FontCount() const { return Integer(FFonts.size()); }

  bool IgnoreCharset = false;

private:
  struct TFontEntry {
    AnsiString Name;
    Byte Charset;
    bool Raw;
  };
  std::vector<TFontEntry> FFonts;
};

// The colour table. Accepts "cf" and "highlight". Index 0 is the first
// colour used: there is no automatic entry.
class TWriterColorObject : public TWriterObject {
public:
  bool AcceptsWord(const AnsiString& Word) override;
  void WriteObject(TStream* Stream) override;
  Integer AddColor(TColor Color);
  Integer ColorCount() const { return Integer(FColors.size()); }

private:
  std::vector<AnsiString> FColors;  // RtfColor texts
};

// A table: collects rows and cells, writes them as one block. Accepts
// "\trowd\" (a new row) and "cell" (a new cell of the pending width).
class TWriterTableObject : public TWriterObject {
public:
  explicit TWriterTableObject(const TExportTableInfo& AInfo) : FInfo(AInfo) {}
  void OpenWord(const AnsiString& Word) override;
  bool AcceptsWord(const AnsiString& Word) override;
  void WriteObject(TStream* Stream) override;
  // Into the last cell; text outside any cell is dropped. Always True.
  bool AddText(const AnsiString& S) override;
  void NewRow();
  void NewCell();

private:
  struct TCell {
    Integer Width;
    AnsiString Content;
  };
  struct TRow {
    AnsiString Text;
    std::vector<TCell> Cells;
  };
  TExportTableInfo FInfo;
  std::vector<TRow> FRows;
};

class TRTFWriterList : public TObject {
public:
  TRTFWriterList();
  ~TRTFWriterList() override;

  // Appends S (ignored when empty) unless the top writer object takes it.
  void AddText(const AnsiString& S);
  // Appends a table object as an item and pushes it on the stack.
  void AddTable(const TExportTableInfo& Info);
  // Pops the top writer object (it stays in the list as an item).
  void PopObject();
  void OpenGroup(const AnsiString& Word);
  void CloseGroup(const AnsiString& Word);
  void WriteTo(TStream* Stream);

  void SetPending(TWriterValue Value, Byte Charset = 0) {
    FPendingValue = std::move(Value);
    FPendingCharset = Charset;
  }
  TWriterFontObject& FontObject() { return *FFontObject; }
  TWriterColorObject& ColorObject() { return *FColorObject; }
  Integer Count() const { return Integer(FItems.size()); }

protected:
  void WriteTopicFootnotes(TStream* Stream, const AnsiString& Topic);
  void WriteFootnote(TStream* Stream, const AnsiString& Mark, const AnsiString& Text);

private:
  struct TItem {
    AnsiString Text;
    std::unique_ptr<TWriterObject> Object;
    // Where the text went when it was moved to the spill file (-1: held).
    Int64 SpillAt = -1;
    Int64 SpillSize = 0;
  };
  TWriterObject* FindAccepting(const AnsiString& Word);
  // Moves the item's text to the spill file once enough text is held; keeps
  // it when no temporary file can be made.
  void Spill(TItem& Item);
  void WriteSpilled(TStream* Stream, const TItem& Item);
  std::vector<TItem> FItems;
  std::size_t FHeldBytes = 0;  // plain text held in items
  std::unique_ptr<TStream> FSpill;
  bool FSpillFailed = false;
  // The room of the text spilled last, empty, for the next plain item; and
  // the buffer spilled text is read back through. Chunks of a large body
  // come and go by the hundred: made anew each time, every one would be a
  // mapping of its own, made and given back.
  AnsiString FSpareText;
  AnsiString FReadBuffer;
  std::vector<TWriterObject*> FStack;  // top last
  std::unique_ptr<TWriterFontObject> FFontObject;
  std::unique_ptr<TWriterColorObject> FColorObject;
  TWriterValue FPendingValue;
  Byte FPendingCharset = 0;
};

// A class reference to a writer list.
using TRTFWriterListClass = std::unique_ptr<TRTFWriterList> (*)();

class TDCRTFExporter : public TDCExporter {
public:
  explicit TDCRTFExporter(TStream* AStream);
  ~TDCRTFExporter() override;

  void WriteString(const AnsiString& S) override;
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
  bool KeepsTabs() override { return true; }
  void HorizontalRule() override;
  void WriteHyperlink(const AnsiString& Text, const AnsiString& Target) override;
  void ParagraphDirection(bool RightToLeft) override;
  void NewParagraph(bool RightToLeft) override;
  void EndLastParagraph() override;

  // The class of the writer list; a descendant returns its own. Asked when
  // the list is first needed, so an override takes effect.
  virtual TRTFWriterListClass GetWriterListClass();
  TRTFWriterList& WriterList();
  // The size in half-points that StartBigger and StartSmaller step from.
  Integer GetSize() const { return FSize; }

protected:
  // "{\" Text "}" and then CR LF.
  void WriteGroup(const AnsiString& Text);

private:
  AnsiString SymbolText(const AnsiString& S, TSymbolFace Face);
  Integer FSize = 24;
  // The charsets of the open font groups: text is written in the innermost.
  std::vector<Byte> FCharsets;
  // Beside each, the table of a symbol font's face (None for other fonts).
  std::vector<TSymbolFace> FSymbolFaces;
  // The text face opened last, in which a symbol font's characters are
  // written; none yet: the file's default font.
  AnsiString FTextFace;
  Byte FTextCharset = DEFAULT_CHARSET;
  AnsiString FLinkTarget;
  Byte FLinkStyle = 0;
  bool FRightToLeft = false;   // the paragraph being written runs right to left
  std::unique_ptr<TRTFWriterList> FWriterList;
};

// The control words of a document's page: its paper size, margins and
// turn as far as they are given; "" when none is.
AnsiString RtfPageGeometry(const TRtfPageGeometry& Page);
// Cell boundaries: the running width sum × 56.7 / 2, halves to even.
Integer WidthToTwips(Integer Width);
// Text in CodePage as RTF any reader takes in that code page: bytes above
// 127 and both bytes of a double-byte character as \'hh, backslash and
// braces escaped, TAB as \tab; for a font name (Name) ';', which ends the
// entry, as \'3b.
AnsiString RtfText(const AnsiString& S, UINT CodePage, bool Name);
// Hebrew or Arabic code-page text as RTF, its right-to-left stretches
// marked \rtlch: each from a right-to-left letter to the last one (and its
// marks) before a left-to-right letter, a number or the end. What stands
// between them (Latin words, numbers, the blanks and punctuation at a
// stretch's edges) is left to the bidirectional algorithm and the
// paragraph's direction, as readers order unmarked text.
AnsiString RtfRightToLeftText(const AnsiString& S, UINT CodePage);
// UTF-8 text (a run of UTF8_CHARSET, characters no code page has) as RTF:
// each character above 127 as \uN with the fallback "?", a character beyond
// the basic plane as its two surrogates.
AnsiString RtfUnicodeText(const AnsiString& Utf8);
// A font name as written in the font table of a font of Charset.
AnsiString RtfFontName(const AnsiString& Name, Byte Charset);
// The charset the file declares for an editor font's: DEFAULT_CHARSET,
// whose text is in the active code page, becomes that code page's.
Byte RtfCharset(Byte Charset);
// The code page of a declared charset's text (CP_SYMBOL for a symbol font).
UINT RtfCodePage(Byte Charset);
