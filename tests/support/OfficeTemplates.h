// OfficeTemplates.h — LibreOffice's own business letter and fax templates,
// saved by the office suite as RTF (what our roads read) and as its own
// plain text (what it shows of them), and the check that a road's text has
// every word of the latter. The templates keep their placeholders in
// MACROBUTTON fields without a result and their frames in text boxes.
// Converted once per test program, into a folder removed when it ends.
#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace sxtest {

struct TOfficeTemplate {
  std::string Name;  // the template's file stem
  std::string Rtf;   // the office suite's RTF of it
  std::string Text;  // its plain text of it, UTF-8
};

// The templates on this machine whose conversion worked; empty without the
// office suite's word processor (the templates come with it, in Debian's
// libreoffice-common).
inline const std::vector<TOfficeTemplate>& OfficeTemplates() {
  static const std::vector<TOfficeTemplate> Templates = [] {
    std::vector<TOfficeTemplate> T;
    const std::filesystem::path Share = "/usr/lib/libreoffice/share/template/common";
    const std::filesystem::path Files[] = {Share / "officorr/Modern_business_letter_serif.ott",
                                           Share / "wizard/fax/bus-classic_f.ott"};
    if (!HaveOfficeModule("libswlo.so")) return T;
    std::string Args;
    for (const auto& F : Files)
      if (std::filesystem::exists(F)) Args += " " + ShellQuote(F.string());
    if (Args.empty()) return T;
    const std::filesystem::path& Dir = ProgramScratchDir("office-templates");
    const std::string Office = "cd " + ShellQuote(Dir.string()) + " && HOME=" + ShellQuote(Dir.string()) +
                               " /usr/bin/soffice -env:UserInstallation=file://" + (Dir / "profile").string() +
                               " --headless --norestore --convert-to ";
    const std::string Rest = " --outdir " + ShellQuote(Dir.string()) + Args + " >/dev/null 2>&1";
    RunCommand(Office + "rtf" + Rest, nullptr, 300);
    RunCommand(Office + "'txt:Text (encoded):UTF8'" + Rest, nullptr, 300);
    for (const auto& F : Files) {
      const std::string Stem = F.stem().string();
      TOfficeTemplate One{Stem, (Dir / (Stem + ".rtf")).string(), ReadFile(Dir / (Stem + ".txt"))};
      if (One.Text.rfind("\xEF\xBB\xBF", 0) == 0) One.Text.erase(0, 3);
      if (std::filesystem::exists(One.Rtf) && !One.Text.empty()) T.push_back(std::move(One));
    }
    return T;
  }();
  return Templates;
}

// LibreOffice's page text of a document (its PDF read by pdftotext): what it
// shows of text boxes, which its plain text leaves out. Empty without its
// word processor or pdftotext.
inline std::string OfficePageText(const std::filesystem::path& Document) {
  if (!std::filesystem::exists("/usr/bin/pdftotext") || !HaveOfficeModule("libswlo.so")) return {};
  const std::filesystem::path& Dir = ProgramScratchDir("office-templates");
  const std::filesystem::path Pdf = Dir / (Document.stem().string() + ".pdf");
  if (!std::filesystem::exists(Pdf))
    RunCommand("cd " + ShellQuote(Dir.string()) + " && HOME=" + ShellQuote(Dir.string()) +
                   " /usr/bin/soffice -env:UserInstallation=file://" + (Dir / "profile").string() +
                   " --headless --norestore --convert-to pdf --outdir " + ShellQuote(Dir.string()) + " " +
                   ShellQuote(Document.string()) + " >/dev/null 2>&1",
               nullptr, 300);
  if (!std::filesystem::exists(Pdf)) return {};
  return RunCommand("pdftotext -enc UTF-8 " + ShellQuote(Pdf.string()) + " - 2>/dev/null");
}

// The words of a text and how often each comes: letters, digits and the
// apostrophe inside a word. The office suite's text puts a placeholder
// between angle brackets ("<Title><Recipient's name>"), which it draws as
// the field's frame, not as text: they join what they stand between, as
// the field's own text does on a page ("TitleRecipient's name").
inline std::map<std::u16string, int> OfficeWords(const std::string& Utf8) {
  std::map<std::u16string, int> Words;
  std::u16string Word;
  const auto End = [&] {
    while (!Word.empty() && (Word.back() == u'\'' || Word.back() == u'\u2019')) Word.pop_back();
    while (!Word.empty() && (Word.front() == u'\'' || Word.front() == u'\u2019')) Word.erase(0, 1);
    if (!Word.empty()) ++Words[Word];
    Word.clear();
  };
  for (const char16_t C : UTF8Decode(Utf8)) {
    if (C == u'<' || C == u'>') continue;
    const bool Letter = (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') ||
                        (C >= 0xC0 && C != 0xD7 && C != 0xF7 && (C < 0x2000 || C > 0x206F));
    if (Letter || C == u'\'' || C == u'\u2019') Word += C == u'\u2019' ? u'\'' : C;
    else End();
  }
  End();
  return Words;
}

// The words Want has more often than Got, as "word×n" with blanks between;
// empty when Got has them all.
inline std::string MissingOfficeWords(const std::string& Want, const std::string& Got) {
  const auto W = OfficeWords(Want), G = OfficeWords(Got);
  std::string Missing;
  for (const auto& [Word, N] : W) {
    const auto It = G.find(Word);
    const int Has = It == G.end() ? 0 : It->second;
    if (Has < N) Missing += UTF8Encode(Word) + "x" + std::to_string(N - Has) + " ";
  }
  return Missing;
}

}  // namespace sxtest
