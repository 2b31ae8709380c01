// UnicodeRuns.h — Unicode text as the editor's runs and back.
//
// The editor holds bytes: each run's bytes are text of the code page its
// font's charset names. Unicode text goes in as runs of the ANSI code page
// where it holds the characters, else of the first Windows code page that
// does (Cyrillic as 1251 under RUSSIAN_CHARSET, Chinese as 936 under
// GB2312_CHARSET …), else as UTF-8 under UTF8_CHARSET (emoji and the
// scripts no ANSI code page has). A run's bytes read back through its
// charset give the same characters.
#pragma once
#include <functional>
#include <string_view>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Types.h"

// The code page a run of this charset is text of: the ANSI code page for
// DEFAULT_CHARSET and for charsets this layer does not know, CP_UTF8 for
// UTF8_CHARSET, CP_SYMBOL for SYMBOL_CHARSET (its bytes read as U+F0xx).
UINT RunCodePage(Byte Charset);

// The charset a run of the ANSI code page carries: DEFAULT_CHARSET.
constexpr Byte AnsiRunCharset = DEFAULT_CHARSET;

// Whether two charsets read their bytes in the same code page.
bool SameRunCodePage(Byte A, Byte B);

// One character (a code point) as bytes: in Preferred's code page when it
// holds it, else in the ANSI code page, else in the first Windows code page
// that does, else in UTF-8. Returns the charset of the bytes written into
// Bytes (replaced). Pass DEFAULT_CHARSET as Preferred for no preference.
Byte EncodeCharInRun(char32_t Ch, Byte Preferred, AnsiString& Bytes);

// Calls Fn(Bytes, Charset) for each run of Text, in order: a run holds the
// characters that went into one charset, a character staying in the run
// before it when that run's code page holds it. Text should hold no line
// break (a run would carry it as any other character). An unpaired
// surrogate goes in as U+FFFD.
using TCharsetRunSink = std::function<void(std::string_view Bytes, Byte Charset)>;
void UnicodeToRuns(std::u16string_view Text, const TCharsetRunSink& Fn, Byte Preferred = AnsiRunCharset);

// Whether the whole text fits the ANSI code page (no run of another charset
// is needed).
bool FitsAnsiCodePage(std::u16string_view Text);

// The characters of a run's bytes, appended to Out.
void AppendRunAsUnicode(WideString& Out, std::string_view Bytes, Byte Charset);
WideString RunToUnicode(std::string_view Bytes, Byte Charset);

// The characters of an editor line: Text's bytes with one style byte each
// in Styles (missing bytes count as style 0), each style's charset given by
// CharsetOf. Appended to Out.
void AppendLineAsUnicode(WideString& Out, std::string_view Text, std::string_view Styles,
                         const std::function<Byte(Byte Style)>& CharsetOf);
