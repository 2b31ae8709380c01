// EditorLetters.h — the text an editor holds, as Unicode: its export walk
// hands each run's bytes with the run's font charset, and they are read in
// that charset's code page (a symbol font's bytes in the symbol area, as
// the rich edit reads them).
#pragma once
#include <vector>

#include "editor/controls/DCMemo.h"
#include "editor/exchange/DCHTMLExporter.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

class TLetterRecorder : public TDCHTMLExporter {
public:
  using TDCHTMLExporter::TDCHTMLExporter;
  WideString Text;

  bool KeepsTabs() override { return true; }
  void StartFontCharset(const AnsiString& Face, Byte Charset) override {
    FCharsets.push_back(Charset);
    TDCHTMLExporter::StartFontCharset(Face, Charset);
  }
  void EndFont() override {
    if (!FCharsets.empty()) FCharsets.pop_back();
    TDCHTMLExporter::EndFont();
  }
  void LineBreak() override { Text += u"\n"; }
  AnsiString ConvertText(const AnsiString& S) override {
    const Byte Charset = FCharsets.empty() ? DEFAULT_CHARSET : FCharsets.back();
    if (Charset == SYMBOL_CHARSET) {
      for (const char C : S) Text += Byte(C) > 0x20 ? char16_t(0xF000 + Byte(C)) : char16_t(Byte(C));
    } else {
      const UINT Cp = CodePageFromCharset(Charset);
      Text += AnsiToWide(S, IsValidCodePage(Cp) ? Cp : GetACP());
    }
    return "";
  }
  // Nothing of the markup is wanted.
  void WriteString(const AnsiString&) override {}

  static WideString Of(TCustomDCMemo& Memo) {
    TStringStream S;
    TLetterRecorder R(&S);
    Memo.WriteToExporter(&R, false);
    return R.Text;
  }

private:
  std::vector<Byte> FCharsets;
};
