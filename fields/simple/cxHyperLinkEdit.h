// cxHyperLinkEdit.h — the hyperlink edit: a text editor whose text is a
// link, drawn underlined in the link colour and opened by the desktop on a
// double click, a single click (SingleClick) or the start key, unless an
// OnStartClick handler takes over.
//
// Only web and mail links are handed to the desktop (http, https, mailto):
// the desktop's opener would open any file, folder or program a text
// names, and the editor's text is typed by the user or comes from data.
#pragma once
#include "fields/text/cxTextEdit.h"
#include "fields/text/cxTextEditView.h"

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
  SX_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomHyperLinkEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  bool GetAutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool V) { FAutoComplete = V; }
  bool GetSingleClick() const { return FSingleClick; }
  void SetSingleClick(bool V);
  TColor GetLinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor V);
  const AnsiString& GetPrefix() const { return FPrefix; }
  void SetPrefix(const AnsiString& V) { FPrefix = V; }
  bool IsPrefixStored() const;
  TShortCut GetStartKey() const { return FStartKey; }
  void SetStartKey(TShortCut V) { FStartKey = V; }
  TNotifyEvent OnStartClick;

  // The link a text stands for: the trimmed text after Prefix when it
  // has no scheme of its own (and AutoComplete is on), else the text.
  virtual AnsiString MakeLink(const AnsiString& AText) const;
  // The same for a text in characters: the ANSI form tells whether the
  // prefix goes before them.
  WideString MakeWideLink(const WideString& AText) const;
  int GetSupportedOperations() const override {
    return TcxCustomTextEditProperties::GetSupportedOperations() | (FSingleClick ? 1 : 0);
  }
  void ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  bool FAutoComplete = true;
  bool FSingleClick = false;
  TColor FLinkColor = clBlue;
  AnsiString FPrefix;
  TShortCut FStartKey = 16397;  // Ctrl+Enter
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  SX_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
public:
  static void Published(TPublished<TcxHyperLinkEditProperties>& P);
  using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
};

// The text colour is the link colour of the editor's properties (blue
// without them), and the text is always underlined.
class TcxHyperLinkStyle : public TcxEditStyle {
  SX_CLASS(TcxHyperLinkStyle, TcxEditStyle)
public:
  using TcxEditStyle::TcxEditStyle;
  TColor GetTextColor() const override;
  TFontStyles GetTextStyle() const override;
};
TcxContainerStyle* NewHyperLinkStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                     TcxContainerStateItem AState);

class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
public:
  // Painting for a host without a control: the link's colour and underline.
  void PrepareCanvasFont(TcxCanvas* ACanvas) override;
  TColor LinkColor = clBlue;
};

// Whether a link may be handed to the desktop's opener: an http, https or
// mailto address with something after the scheme and no control characters.
bool IsOpenableLink(const AnsiString& ALink);

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
  SX_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomHyperLinkEdit(TComponent* AOwner) : TcxCustomHyperLinkEdit(AOwner, false) {}
  TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxHyperLinkEditProperties::StaticClass(); }
  TcxCustomHyperLinkEditProperties* LinkProperties() const {
    return static_cast<TcxCustomHyperLinkEditProperties*>(ActiveProperties());
  }
  // The start event, or the desktop opening the link of the shown text.
  virtual void StartLink();
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomTextEdit::PropertiesChanged;

protected:
  TcxContainerStyleClass GetStyleClass() const override { return &NewHyperLinkStyle; }
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void NotifyMouseEnter(TControl* AControl) override;
  void NotifyMouseLeave(TControl* AControl) override;
  void SelectAll() override;

private:
  TCursor FSavedCursor = crDefault;
  bool FHandCursor = false;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  SX_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
public:
  static void Published(TPublished<TcxHyperLinkEdit>& P);
  explicit TcxHyperLinkEdit(TComponent* AOwner) : TcxHyperLinkEdit(AOwner, false) {}
  TcxHyperLinkEdit(TComponent* AOwner, bool AIsInplace);
  TcxHyperLinkEditProperties* GetProperties() const {
    return static_cast<TcxHyperLinkEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxHyperLinkEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxHyperLinkEditInitialization();
void cxHyperLinkEditFinalization();
