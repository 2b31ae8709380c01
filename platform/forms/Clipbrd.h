// Clipbrd.h — TClipboard, the class library's view of the clipboard: text,
// any registered format as bytes or as a handle, and pictures. Each call
// opens and closes the clipboard unless the caller holds it open (Open and
// Close nest); a clipboard that cannot be opened raises EClipboardException.
//
// Data handed to the clipboard belongs to it; data read is copied out.
#pragma once
#include "platform/rtl/Strings.h"
#include "platform/win/Clipboard.h"

class TBitmap;
class TPersistent;

class EClipboardException : public Exception {
public:
  using Exception::Exception;
};

class TClipboard : public TPersistent {
  SX_CLASS(TClipboard, TPersistent)
public:
  TClipboard() = default;
  ~TClipboard() override;
  void Open();
  void Close();
  void Clear();
  bool HasFormat(UINT Format) const;
  Integer FormatCount() const;
  UINT Formats(Integer Index) const;

  // CF_TEXT; setting it empties the clipboard first.
  AnsiString GetAsText();
  void SetAsText(const AnsiString& Value);
  // Adds Data under Format without emptying what is there (a second format
  // of the same content).
  void SetBuffer(UINT Format, const void* Data, size_t Size);
  // The bytes held under Format (the whole global block); empty when none.
  AnsiString GetBuffer(UINT Format);
  HANDLE GetAsHandle(UINT Format);
  void SetAsHandle(UINT Format, HANDLE Value);

  // Pictures. A bitmap goes on the clipboard as CF_BITMAP. A picture (or
  // any graphic) goes as CF_PICTURE, its class name and saved bytes, and
  // also as CF_BITMAP when it is a bitmap, as CF_ENHMETAFILE and
  // CF_METAFILEPICT when it is a metafile. CF_METAFILEPICT's block is the
  // picture's mapping mode and extents (three 32-bit values, .01 mm) and
  // then the metafile's bits in place of a handle.
  // Assigning the clipboard to a bitmap, a metafile or a picture takes one
  // back (a picture from CF_PICTURE first, then a bitmap, then a metafile);
  // raises EClipboardException when the clipboard holds none.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // The window that opens the clipboard (the application's by default).
  static HWND OwnerWindow();

private:
  void Adding();
  Integer FOpenRefCount = 0;
  bool FEmptied = false;
};

// The class library's own picture format ("Sourcelux Picture"),
// registered on first use.
UINT CF_PICTURE();

// The process's clipboard object.
TClipboard* Clipboard();
