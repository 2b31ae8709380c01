// dxPSForm.h — TCustomdxPSForm, the base of every printing-system form
// (preview windows, print and page setup dialogs, the design windows):
// the form's position, size and state survive under the printing system's
// registry root (nothing is stored while the root is empty, this program's
// case); a push button named "btnHelp" opens the form's help context; the
// help file is the engine's; and with psfoSizeGrip a dialog-bordered form
// gets a sizing frame, a size grip in its bottom-right corner and the Size
// command in its system menu.
//
// Create one through dxPSCreateForm<T>(Owner) and free it through
// dxPSFreeForm, which run AfterConstruction and BeforeDestruction (the
// layout load and save) around the C++ constructor and destructor.
#pragma once
#include "platform/forms/Forms.h"
#include "platform/rtl/Sets.h"

SX_ENUM(TdxPSFormOption, psfoSizeGrip)
using TdxPSFormOptions = TSet<TdxPSFormOption>;

class TCustomdxPSForm : public TForm {
  SX_CLASS(TCustomdxPSForm, TForm)
public:
  explicit TCustomdxPSForm(TComponent* AOwner);

  // After the form is built: loads the layout (when a root is set) and
  // binds the help button.
  virtual void AfterConstruction();
  // Before the teardown: saves the layout (when a root is set).
  void BeforeDestruction() override;

  // The root + "\FormLayouts\" + the class name without its "T".
  AnsiString GetFormLayoutKey() const;
  const AnsiString& GetHelpFile() const { return FHelpFile; }
  // The size grip's square in client coordinates (empty without the grip).
  TRect GetSizeGripRect();

  bool LayoutLoaded = false;
  TdxPSFormOptions Options;

protected:
  virtual void AssignHelpFile();
  virtual bool HasRegistryPath();
  virtual void ShowHelp();
  virtual bool IsSizeable();
  virtual void LoadFromRegistry(const AnsiString& AKey);
  virtual void SaveToRegistry(const AnsiString& AKey);

  void CreateParams(TCreateParams& Params) override;
  void PaintWindow(HDC DC) override;
  void Resize() override;
  void WndProc(TMessage& Message) override;

private:
  void BindHelpButton();
  void HelpButtonClick(TObject* Sender);
  void LoadLayout(const AnsiString& AKey);
  void SaveLayout(const AnsiString& AKey);
  AnsiString FHelpFile;
};

template <class T>
T* dxPSCreateForm(TComponent* AOwner) {
  T* F = new T(AOwner);
  try {
    F->AfterConstruction();
  } catch (...) {
    delete F;
    throw;
  }
  return F;
}

// Saves the layout, then frees the form. Accepts nil.
void dxPSFreeForm(TCustomdxPSForm* AForm);
