// HtmlPageText.h — the text a browser shows of a page the HTML export
// wrote (cp1252), as Python's HTML parser reads it: title, style and
// script left out, a line break for each <br>, no-break spaces as blanks.
#pragma once
#include <string>
#include "support/TestFiles.h"

namespace sxtest {

// Encoding is how the text comes back: "utf-8", or "cp1252" to compare it
// with the code page's own bytes.
inline std::string HtmlPageText(const std::string& Page, const std::string& Encoding = "utf-8",
                                int Seconds = DefaultCommandSeconds) {
  static const char* const Script = R"PY(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.skip = 0
        self.out = []
    def handle_starttag(self, tag, attrs):
        if tag in ('title', 'style', 'script'): self.skip += 1
        if tag == 'br': self.out.append('\n')
    def handle_endtag(self, tag):
        if tag in ('title', 'style', 'script'): self.skip -= 1
    def handle_data(self, data):
        if not self.skip: self.out.append(data)
p = P()
p.feed(open(sys.argv[1], 'rb').read().decode('cp1252'))
sys.stdout.buffer.write(''.join(p.out).replace('\xa0', ' ').encode(sys.argv[2]))
)PY";
  return RunCommand("/usr/bin/python3 -c " + ShellQuote(Script) + " " + ShellQuote(Page) + " " + ShellQuote(Encoding),
                    nullptr, Seconds);
}

}  // namespace sxtest
