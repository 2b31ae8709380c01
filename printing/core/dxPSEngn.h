// dxPSEngn.h — the printing system's process-wide settings (TdxPSEngine,
// reached through PSEngine): the registry root every printing window and
// dialog stores under, the help file, the dialogs' look, the native-look
// switch and whether forms keep their layout; and the shared colour and
// font dialogs.
//
// The root is empty unless a caller sets one, and this program sets none:
// then nothing of the printing system is read from or written to the
// registry. Every reader tests GetRegistryPath for emptiness first.
#pragma once
#include <memory>
#include "platform/forms/ColorDialog.h"
#include "platform/forms/FontDialog.h"
#include "printing/core/dxPSSngltn.h"

SX_ENUM(TdxPSLookAndFeel, pslfStandard, pslfFlat, pslfWinXP, pslfOffice11)

// Only a design environment hosting the library switches it on.
extern bool IsDesignTime;

class TdxPSEngine : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TdxPSEngine, TBasedxPSSingleton)
public:
  explicit TdxPSEngine(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}

  // DesignTimeRegistryPath while IsDesignTime is on, else RegistryPath.
  AnsiString GetRegistryPath() const;
  bool IsThemesEnabled() const;

  AnsiString DesignTimeRegistryPath;
  AnsiString HelpFile;
  TdxPSLookAndFeel DialogsLookAndFeel = pslfStandard;
  AnsiString RegistryPath;
  bool SaveFormsLayout = true;
  bool UseNativeLookAndFeel = true;

protected:
  void InitializeInstance() override;
};

TdxPSEngine* PSEngine();

// Opens fully; keeps its custom colours under the root's "\CustomColors"
// key (none when the root is empty): loaded at creation, saved when freed.
class TdxPSColorDialog : public TColorDialog {
  SX_CLASS(TdxPSColorDialog, TColorDialog)
public:
  explicit TdxPSColorDialog(TComponent* AOwner);
  ~TdxPSColorDialog() override;
  static AnsiString CustomColorsKey();

private:
  void LoadCustomColors();
  void SaveCustomColors();
};

// TrueType only, effects, scalable only, screen fonts.
class TdxPSFontDialog : public TFontDialog {
  SX_CLASS(TdxPSFontDialog, TFontDialog)
public:
  explicit TdxPSFontDialog(TComponent* AOwner);
  bool Execute() override;
};

TdxPSColorDialog* PSColorDialog();
TdxPSFontDialog* PSFontDialog();
// Frees both (the colour dialog saves its custom colours then).
void FreePSDialogs();

// An optional callback of the application; unset it answers True.
using TdxCheckOptionalHook = bool (*)();
extern TdxCheckOptionalHook CheckOptionalHookProc;
bool CheckOptionalHook();
