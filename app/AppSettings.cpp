/*
 * Keeps the program's settings in ini files and one plain list file. Readers take their path from
 * SettingsFileToRead and check that the file exists before opening it, while writers take theirs
 * from SettingsFileToWrite, so the two paths can differ. No values are cached between calls: each
 * call works on the file anew. PDF page sizes may be stored as any text, so reading them passes
 * through ParsePdfPageSize, which decides whether the text counts.
 */
#include "app/AppSettings.h"

#include <charconv>
#include "app/public_unit.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"

namespace {
const char* const General = "General";

// Reads the key as text, not as an integer, because WritePdfPageSizeTexts may have stored
// anything. A missing key gives "", which the parser refuses, so it ends in Default just like a
// malformed or out-of-range value.
Integer ReadPageSize(const TIniFile& Ini, const char* Key, Integer Default) {
  Integer Value = 0;
  return ParsePdfPageSize(Ini.ReadString(General, Key, ""), Value) ? Value : Default;
}
}  // namespace

namespace {
AnsiString ConfigListName() { return AnsiString("config") + PathDelim + "rtf" + PathDelim + "config-files.txt"; }
}  // namespace

AnsiString OptionsFileName() { return SettingsFileToRead("Options.ini"); }
AnsiString HotKeysFileName() { return SettingsFileToRead("HotKeys.ini"); }
AnsiString ConfigListFileName() { return SettingsFileToRead(ConfigListName()); }

// Value is assigned only on success, so a caller's variable survives a refusal. " 600 " gives 600;
// "25" parses but lies below MinPdfPageSize and is refused.
bool ParsePdfPageSize(const AnsiString& Text, Integer& Value) {
  const AnsiString T = Trim(Text);
  Integer V = 0;
  const auto [End, Ec] = std::from_chars(T.data(), T.data() + T.size(), V);
  // from_chars stops at the first character it cannot use, so "600px" parses as 600 with End at
  // the "p"; comparing End with the text's end refuses it. A number too large for Integer is
  // reported through Ec.
  if (T.empty() || Ec != std::errc() || End != T.data() + T.size()) return false;
  if (V < MinPdfPageSize || V > MaxPdfPageSize) return false;
  Value = V;
  return true;
}

TGeneralOptions ReadGeneralOptions() {
  // Starts with the struct's defaults; the reads below pass the current field as the fallback, so
  // a missing key leaves it unchanged.
  TGeneralOptions O;
  if (!FileExists(OptionsFileName())) return O;
  TIniFile Ini(OptionsFileName());
  O.StartMinimized = Ini.ReadBool(General, "Start Minimized", O.StartMinimized);
  O.ActivationHotKey = Ini.ReadString(General, "Activation HotKey", O.ActivationHotKey);
  O.IndentHotKey = Ini.ReadString(General, "Indent HotKey", O.IndentHotKey);
  O.ConvertHotKey = Ini.ReadString(General, "Convert HotKey", O.ConvertHotKey);
  O.PdfPageWidth = ReadPageSize(Ini, "PDF Page Width", O.PdfPageWidth);
  O.PdfPageHeight = ReadPageSize(Ini, "PDF Page Height", O.PdfPageHeight);
  O.ShowSetupDialog = Ini.ReadBool(General, "Show Setup Dialog", O.ShowSetupDialog);
  O.OpenAfterExport = Ini.ReadBool(General, "Open After Export", O.OpenAfterExport);
  O.DefaultExportFormat = Ini.ReadInteger(General, "Default Export Format", O.DefaultExportFormat);
  O.DefaultConfig = Ini.ReadString(General, "Default Config", "");
  return O;
}

void WriteGeneralOptions(const TGeneralOptions& O) {
  TIniFile Ini(SettingsFileToWrite("Options.ini"));
  Ini.WriteBool(General, "Start Minimized", O.StartMinimized);
  Ini.WriteString(General, "Indent HotKey", O.IndentHotKey);
  Ini.WriteString(General, "Convert HotKey", O.ConvertHotKey);
  Ini.WriteString(General, "Activation HotKey", O.ActivationHotKey);
  Ini.WriteInteger(General, "PDF Page Width", O.PdfPageWidth);
  Ini.WriteInteger(General, "PDF Page Height", O.PdfPageHeight);
  Ini.WriteInteger(General, "Default Export Format", O.DefaultExportFormat);
  Ini.WriteBool(General, "Show Setup Dialog", O.ShowSetupDialog);
  Ini.WriteBool(General, "Open After Export", O.OpenAfterExport);
  // An empty name is skipped, so a name already in the file stays. WriteDefaultConfig writes even
  // an empty one.
  if (!O.DefaultConfig.empty()) Ini.WriteString(General, "Default Config", O.DefaultConfig);
}

void WriteDefaultConfig(const AnsiString& Name) {
  TIniFile Ini(SettingsFileToWrite("Options.ini"));
  Ini.WriteString(General, "Default Config", Name);
}

void WritePdfPageSizeTexts(const AnsiString& Width, const AnsiString& Height) {
  TIniFile Ini(SettingsFileToWrite("Options.ini"));
  Ini.WriteString(General, "PDF Page Width", Width);
  Ini.WriteString(General, "PDF Page Height", Height);
}

AnsiString ReadConvertShortCutText(const AnsiString& ItemName) {
  if (ItemName.empty() || !FileExists(HotKeysFileName())) return "";
  TIniFile Ini(HotKeysFileName());
  return Ini.ReadString("HotKeys", ItemName, "");
}

void WriteConvertShortCutTexts(const TStrings& NamesAndTexts) {
  TIniFile Ini(SettingsFileToWrite("HotKeys.ini"));
  // Writes only the listed names; keys of items no longer in the list are not erased here.
  for (Integer I = 0; I < NamesAndTexts.GetCount(); ++I)
    Ini.WriteString("HotKeys", NamesAndTexts.GetNames(I), NamesAndTexts.GetValueFromIndex(I));
}

void ReadConfigList(TStrings& List) {
  // Cleared first, so a missing file does not leave the caller's old lines in place.
  List.Clear();
  if (FileExists(ConfigListFileName())) List.LoadFromFile(ConfigListFileName());
}

void WriteConfigList(const TStrings& List) {
  List.SaveToFile(SettingsFileToWrite(ConfigListName()));
}
