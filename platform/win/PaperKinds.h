// PaperKinds.h — the standard paper kinds (DMPAPER numbers) the spooler
// names papers by: a printer's paper of one of these sizes gets its number,
// the File Printer offers them all, and the printing system's paper table
// is made of them.
#pragma once
#include <vector>

struct TPaperKind {
  short Number;
  const char* Name;
  int Width, Height;   // tenths of a millimetre
};
const std::vector<TPaperKind>& PaperKinds();
