/*
 * Keeps the printing system's global settings and its shared colour and font dialogs. The engine
 * picks the registry path; the colour dialog loads its custom colours from below it when created
 * and writes them back when destroyed. The dialogs are made on first request and live until
 * FreePSDialogs, which needs the engine to be still usable for that last save.
 */
#include "printing/core/dxPSEngn.h"

#include <cctype>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "platform/win/UxTheme.h"

// Read at each path lookup, but for the flat dialogs only when the engine is initialised, so set
// it before that.
bool IsDesignTime = false;
TdxCheckOptionalHook CheckOptionalHookProc = nullptr;

namespace {
std::unique_ptr<TdxPSColorDialog> GColorDialog;
std::unique_ptr<TdxPSFontDialog> GFontDialog;

// A custom colour line as the colour dialog writes it: "ColorA".."ColorP"
// with up to six hexadecimal digits. Anything else in the store is skipped.
bool IsCustomColorLine(const AnsiString& Name, const AnsiString& Data) {
  // ColorB with FF00 passes, in upper or lower case; ColorQ or seven digits do not.
  if (Name.size() != 6 || CompareText(Name.substr(0, 5), "Color") != 0) return false;
  const char Letter = char(std::toupper(static_cast<unsigned char>(Name[5])));
  if (Letter < 'A' || Letter > 'P') return false;
  if (Data.empty() || Data.size() > 6) return false;
  for (char C : Data)
    if (!std::isxdigit(static_cast<unsigned char>(C))) return false;
  return true;
}
}  // namespace

TdxPSEngine* PSEngine() { return TdxPSEngine::Instance(); }

void TdxPSEngine::InitializeInstance() {
  TBasedxPSSingleton::InitializeInstance();
  DesignTimeRegistryPath = "Software\\Sourcelux\\PrintingSystem\\DesignTime";
  SaveFormsLayout = true;
  UseNativeLookAndFeel = true;
  if (IsDesignTime) DialogsLookAndFeel = pslfFlat;
}

// An empty path switches the storing of custom colours off.
AnsiString TdxPSEngine::GetRegistryPath() const { return IsDesignTime ? DesignTimeRegistryPath : RegistryPath; }

bool TdxPSEngine::IsThemesEnabled() const { return IsThemeActive() && IsAppThemed(); }

// --- colour dialog ---

TdxPSColorDialog::TdxPSColorDialog(TComponent* AOwner) : TColorDialog(AOwner) {
  auto O = GetOptions();
  O.Include(cdFullOpen);
  SetOptions(O);
  LoadCustomColors();
}

TdxPSColorDialog::~TdxPSColorDialog() {
  // An exception leaving a destructor would end the program.
  try {
    SaveCustomColors();
  } catch (const ERegistryException&) {
    // A failed save loses only this save.
  }
}

AnsiString TdxPSColorDialog::CustomColorsKey() {
  const AnsiString Root = PSEngine()->GetRegistryPath();
  return Root.empty() ? AnsiString() : Root + "\\CustomColors";
}

void TdxPSColorDialog::LoadCustomColors() {
  const AnsiString Key = CustomColorsKey();
  if (Key.empty()) return;
  TRegistry Reg;
  // Without a stored key the dialog's list stays untouched, as Clear comes later.
  if (!Reg.OpenKeyReadOnly(Key)) return;
  TStringList Names;
  Reg.GetValueNames(&Names);
  TStrings* Colors = GetCustomColors();
  Colors->Clear();
  for (Integer I = 0; I < Names.GetCount(); ++I) {
    try {
      const AnsiString Name = Names[I];
      const AnsiString Data = Reg.ReadString(Name);
      // The first entry of a name wins.
      if (IsCustomColorLine(Name, Data) && Colors->IndexOfName(Name) < 0) Colors->Add(Name + "=" + Data);
    } catch (const ERegistryException&) {
      // That value is skipped.
    }
  }
}

void TdxPSColorDialog::SaveCustomColors() {
  const AnsiString Key = CustomColorsKey();
  if (Key.empty()) return;
  TRegistry Reg;
  // Deleting the key first drops stored colours that are no longer in the list.
  if (Reg.KeyExists(Key)) Reg.DeleteKey(Key);
  if (!Reg.OpenKey(Key, true)) return;
  TStrings* Colors = GetCustomColors();
  for (Integer I = 0; I < Colors->GetCount(); ++I) {
    const AnsiString Name = Colors->GetNames(I);
    if (!Name.empty()) Reg.WriteString(Name, Colors->GetValueFromIndex(I));
  }
}

// --- font dialog ---

TdxPSFontDialog::TdxPSFontDialog(TComponent* AOwner) : TFontDialog(AOwner) {
  SetOptions(TFontDialogOptions{fdTrueTypeOnly, fdEffects, fdScalableOnly});
}

bool TdxPSFontDialog::Execute() {
  // Set on each run, so a device chosen earlier does not last.
  SetDevice(fdScreen);
  return TFontDialog::Execute();
}

TdxPSColorDialog* PSColorDialog() {
  // No owner is passed, since the global pointer frees the dialog.
  if (!GColorDialog) GColorDialog = std::make_unique<TdxPSColorDialog>(nullptr);
  return GColorDialog.get();
}

TdxPSFontDialog* PSFontDialog() {
  if (!GFontDialog) GFontDialog = std::make_unique<TdxPSFontDialog>(nullptr);
  return GFontDialog.get();
}

// A later request makes new dialogs, and the colour dialog then reads back whatever was saved.
void FreePSDialogs() {
  GColorDialog.reset();
  GFontDialog.reset();
}

// Without a hook the answer is true.
bool CheckOptionalHook() { return CheckOptionalHookProc ? CheckOptionalHookProc() : true; }
