// PrintPdf.h — the PDF of a print job: each page's metafile is played
// through a DC that draws with cairo onto a cairo PDF surface, a page size
// per page. Text stays text: every glyph at the place GDI gives it (the
// caller's dx included), its face subset-embedded from the same font file
// the screen uses; Marlett (drawn by this layer, no file) goes as outlines.
// What PDF cannot say (ternary raster operations that read the page, R2
// modes other than copy, masked and alpha blits) is rasterized over the area
// it touches: the page's records up to it are played on a raster DC there,
// and that picture is placed over the page.
//
// The writer owns its file handle only; the caller owns the file's name
// (writes to a temporary one and renames it when Close succeeds, removes it
// otherwise).
#pragma once
#include <memory>
#include <span>
#include <string>
#include "platform/gdi/DcObject.h"

class TPdfPrintWriter {
public:
  // Creates (truncates) Path; Ok() tells whether that worked.
  explicit TPdfPrintWriter(const std::string& Path);
  ~TPdfPrintWriter();
  TPdfPrintWriter(const TPdfPrintWriter&) = delete;
  TPdfPrintWriter& operator=(const TPdfPrintWriter&) = delete;

  bool Ok() const;
  // One page: Emf drawn in device pixels of Caps' printable area; the PDF
  // page is Caps' physical size (else the printable one) at its resolution.
  // False once anything failed (the file cannot be whole).
  bool AddPage(std::span<const Byte> Emf, const TDeviceCaps& Caps);
  // Ends the document: true only when every byte reached the file and it
  // was closed. Afterwards the writer adds nothing.
  bool Close();
  // The system's error number of the first failed write (0 when none).
  int Error() const;
  int PageCount() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};
