// EditorLetters.h — the text an editor holds, as Unicode: its export walk
// hands each run's bytes with the run's font charset, and they are read in
// that charset's code page (a symbol font's bytes as the characters its
// face's codes stand for, as the RTF writer writes them, or else in the
// symbol area, as the rich edit reads them).
#pragma once
#include <vector>

#include "editor/controls/DCMemo.h"
#include "editor/exchange/DCHTMLExporter.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SymbolFaces.h"
#include "platform/rtl/Utf16.h"

class TLetterRecorder : public TDCHTMLExporter {
public:
  using TDCHTMLExporter::TDCHTMLExporter;
  WideString Text;

  bool KeepsTabs() override { return true; }
  void StartFontCharset(const AnsiString& Face, Byte Charset) override {
    FCharsets.push_back(Charset);
    FFaces.push_back(SymbolFaceOf(std::string_view(Face)));
    TDCHTMLExporter::StartFontCharset(Face, Charset);
  }
  void EndFont() override {
    if (!FCharsets.empty()) FCharsets.pop_back();
    if (!FFaces.empty()) FFaces.pop_back();
    TDCHTMLExporter::EndFont();
  }
  void LineBreak() override { Text += u"\n"; }
  AnsiString ConvertText(const AnsiString& S) override {
    const Byte Charset = FCharsets.empty() ? DEFAULT_CHARSET : FCharsets.back();
    if (Charset == SYMBOL_CHARSET) {
      const TSymbolFace Face = FFaces.empty() ? TSymbolFace::None : FFaces.back();
      for (const char C : S) {
        if (const char32_t U = Byte(C) > 0x20 ? SymbolFaceCharacter(Face, Byte(C)) : 0) AppendCodePoint(Text, U);
        else Text += Byte(C) > 0x20 ? char16_t(0xF000 + Byte(C)) : char16_t(Byte(C));
      }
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
  std::vector<TSymbolFace> FFaces;
};
