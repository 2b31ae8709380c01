// DocumentCheck.h — whether a file may be loaded as a document: RTF (the
// importer takes a file that starts as RTF) or text (TextBytes.h). Word
// documents, pictures and other binary files are refused before they
// reach an editor, where they would show and convert as garbage.
#pragma once
#include <vector>
#include "platform/rtl/Types.h"

// NotAFile: a folder, a named pipe, a device or a socket, told without
// opening it (a named pipe without a writer would hold the open).
enum class TDocumentVerdict { Rtf, Text, Binary, NotText, NotAFile };

// Raises the class library's file error when the file cannot be read.
TDocumentVerdict JudgeDocument(const AnsiString& FileName);
inline bool IsDocument(TDocumentVerdict V) { return V == TDocumentVerdict::Rtf || V == TDocumentVerdict::Text; }

// The refusal of a file that is no document: the message names the file
// (its name's characters, as the title shows it) and says why.
AnsiString NotADocumentCaption();
WideString NotADocumentText(const AnsiString& FileName, TDocumentVerdict Verdict);

// For the batch list: the verdict on a file, or Text for one that cannot be
// read (left to the conversion, which says why).
TDocumentVerdict JudgeListedDocument(const AnsiString& FileName);
// Tells which files of the batch list were refused, a name a line: when
// they were offered to the list (Converting false) or converted; the names'
// characters, as the title shows them.
void ShowRefusedFiles(const std::vector<AnsiString>& FileNames, bool Converting);

// The files the batch left out, by reason: one box ("Files not added" or
// "Files not converted"), a paragraph per reason that has files. Nothing
// when none was left out.
struct TLeftOutFiles {
  std::vector<AnsiString> NoDocuments;  // binary, or text in no encoding read
  std::vector<AnsiString> OtherNames;   // offered to the list: not named *.rtf or *.doc
  std::vector<AnsiString> WithoutText;  // converted: the document holds no text
  std::vector<AnsiString> NotFiles;     // folders, named pipes, devices, sockets
  bool Empty() const { return NoDocuments.empty() && OtherNames.empty() && WithoutText.empty() && NotFiles.empty(); }
};
void ShowLeftOutFiles(const TLeftOutFiles& Files, bool Converting);
