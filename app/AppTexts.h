// AppTexts.h — the numbers of the program's own messages in the string
// table (resources/strings.txt), read with LoadResString.
#pragma once

enum : unsigned {
  // A file that is neither RTF nor text: the caption, and the text for a
  // file with binary data or one whose bytes are text in no encoding the
  // editor reads (%s: the file's name).
  sxNotADocumentCaption = 65200,
  sxNotADocumentBinary = 65201,
  sxNotADocumentEncoding = 65202,
  // The batch list's files that were refused (%s: their names, a line each):
  // when they were offered to the list, and when the list was converted.
  sxFilesNotAddedCaption = 65203,
  sxFilesNotAdded = 65204,
  sxFilesNotConvertedCaption = 65205,
  sxFilesNotConverted = 65206,
  // The save question's Yes over an RTF document whose pictures, tables …
  // the editor does not keep (%s: the file's name, then what it holds).
  sxContentWouldBeLostCaption = 65207,
  sxContentWouldBeLost = 65208,
  // More reasons of the two boxes above (%s: the names, a line each): a
  // name the batch list does not take, and a document without text.
  sxFilesNotAddedByName = 65209,
  sxFilesWithoutText = 65210,
  // A name that is no regular file (a folder, a named pipe, a device, a
  // socket): the single document's refusal (%s: the name, then its kind),
  // the batch's paragraphs (%s: the names with their kinds, a line each,
  // each line "name (kind)") and the kinds.
  sxNotARegularFile = 65211,
  sxNotFilesNotAdded = 65212,
  sxNotFilesNotConverted = 65213,
  sxNameAndKind = 65214,
  sxKindFolder = 65215,
  sxKindNamedPipe = 65216,
  sxKindDevice = 65217,
  sxKindSocket = 65218,
};
