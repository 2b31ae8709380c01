// cxMaskEdit.h — the masked editor: the text editor with an input mask of
// one of three kinds (fixed positions, a regular expression, a regular
// expression with automatic literals). The editing itself lives in a mask
// mode, one class per kind, that the editor hands every editing key, typed
// character, paste and caret move; the properties compile a new mask with
// a short-lived mode of their own and format display values with another.
#pragma once
#include <memory>
#include "fields/masks/cxRegExpr.h"
#include "fields/masks/cxStandardMask.h"
#include "fields/text/cxTextEdit.h"

SX_ENUM(TcxEditMaskKind, emkStandard, emkRegExpr, emkRegExprEx)

class EcxMaskEditError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const override { return "EcxMaskEditError"; }
};

class TcxCustomMaskEdit;
class TcxCustomMaskEditProperties;

// Where a time part of a masked time text lies: Part 0 hours, 1 minutes,
// 2 seconds, 3 the AM/PM marker; Start is 1-based.
struct TcxTimeEditTimePartInfo {
  int Part = 0;
  int Start = 1;  // 1-based
  int Length = 2;
  bool Use24HourFormat = true;
};

// The editing strategy of one mask kind. Each key operation answers True
// when the inner edit should still perform the key's standard effect.
class TcxMaskEditCustomMode {
public:
  TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  virtual ~TcxMaskEditCustomMode() = default;
  virtual TcxEditMaskKind GetModeKind() const { return emkStandard; }
  virtual void ProcessPastedText() = 0;
  virtual void CompileMask(const AnsiString& AMask) = 0;
  virtual AnsiString GetEmptyText() = 0;
  virtual AnsiString FormatText(const AnsiString& AText, bool ATextHasLiterals = true) = 0;
  virtual void SelectAll() = 0;
  virtual bool IsCaretAtStart() = 0;
  virtual bool IsCaretAtEnd() = 0;
  virtual bool IsTextValid(const AnsiString& AText) = 0;
  virtual void CorrectCaret() = 0;
  virtual void PrepareForPaste() = 0;
  virtual bool PressBackspace() = 0;
  virtual bool PressDelete() = 0;
  virtual bool PressEnd() = 0;
  virtual bool PressHome() = 0;
  virtual bool PressLeft() = 0;
  virtual bool PressRight() = 0;
  virtual bool PressSymbol(char& ACh) = 0;
  virtual void ApplyText(const AnsiString& AText) = 0;
  virtual void SyncEditValueWithText();
  virtual void FlushEditValue() = 0;
  virtual AnsiString GetDisplayText(const AnsiString& AText, bool ATextHasLiterals = true) = 0;
  // A typed character the ANSI code page lacks (AChar: one code point):
  // whether the mode judges such characters itself, and then taking it (a
  // refused one is dropped); the answer, as PressSymbol's, is true when the
  // inner edit is to insert it. A mode that does not judge them is typed
  // their ANSI form.
  virtual bool TakesWideChars() const { return false; }
  virtual bool PressWideSymbol(const WideString& /*AChar*/) { return false; }

  TcxCustomMaskEditProperties* GetProperties() const;
  bool HasInnerEdit() const;
  void Beep() const;
  const AnsiString& Mask() const { return FMask; }
  TEditCharCase CharCase = ecNormal;
  TcxEditEchoMode EchoMode = eemNormal;
  int EnteredLength = 0;

protected:
  // The editor's inner edit, through the editor.
  AnsiString Text() const;
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int V);   // reported to the editor (its caret correction runs)
  void SetSelLength(int V);
  void SetSelStartInternal(int V);  // not reported
  void SetSelLengthInternal(int V);
  void SetText(const AnsiString& AText);
  // AText, whose SUB at AAt stands for ATyped.
  void SetTextTyped(const AnsiString& AText, const WideString& ATyped, int AAt);
  int CaretPosition() const;
  void SendKey(Word AKey);
  void SendCharacter(char ACh);
  bool ShiftFlag() const;
  void ClearShiftFlag();
  // While a character the code page lacks is being typed: the character
  // that SetText's SUB in the changed part stands for.
  WideString FTypedChar;

  AnsiString FMask;
  TcxCustomMaskEdit* FEdit;
  TcxCustomMaskEditProperties* FProperties;  // only without an editor
  bool FPendingValue = false;
};

class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
public:
  using TcxMaskEditCustomMode::TcxMaskEditCustomMode;
  void ProcessPastedText() override;
  void CompileMask(const AnsiString& AMask) override;
  AnsiString GetEmptyText() override { return FStandardMask.GetEmptyValue(); }
  AnsiString FormatText(const AnsiString& AText, bool ATextHasLiterals = true) override;
  void SelectAll() override {}
  bool IsCaretAtStart() override;
  bool IsCaretAtEnd() override { return SelStart() == int(Text().size()); }
  bool IsTextValid(const AnsiString& AText) override;
  void CorrectCaret() override;
  void PrepareForPaste() override;
  bool PressBackspace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(char& ACh) override;
  bool TakesWideChars() const override { return true; }
  bool PressWideSymbol(const WideString& AChar) override;
  void ApplyText(const AnsiString& AText) override;
  void SyncEditValueWithText() override;
  void FlushEditValue() override;
  AnsiString GetDisplayText(const AnsiString& AText, bool ATextHasLiterals = true) override;
  // The character that blanks a 1-based position; 0 keeps its character.
  virtual char GetBlankChar(int) const { return FStandardMask.Blank(); }
  const TcxStandardMask& StandardMask() const { return FStandardMask; }

private:
  bool IsLiteral(int P) const { return P >= 0 && P < FStandardMask.Count() && FStandardMask.IsLiteral(P); }
  TcxStandardMask FStandardMask;
  int FSavedSelStart = 0;
};

class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
public:
  TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  TcxEditMaskKind GetModeKind() const override { return emkRegExpr; }
  void ProcessPastedText() override {}
  void CompileMask(const AnsiString& AMask) override;
  AnsiString GetEmptyText() override { return AnsiString(); }
  AnsiString FormatText(const AnsiString& AText, bool ATextHasLiterals = true) override;
  void SelectAll() override;
  bool IsCaretAtStart() override { return SelStart() == 0; }
  bool IsCaretAtEnd() override { return SelStart() == int(Text().size()); }
  bool IsTextValid(const AnsiString& AText) override;
  void CorrectCaret() override { FResync = true; }
  void PrepareForPaste() override {}
  bool PressBackspace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(char& ACh) override;
  // The pattern sees a character the code page lacks as SUB, which "." and
  // negated classes take and nothing else does.
  bool TakesWideChars() const override { return true; }
  bool PressWideSymbol(const WideString& AChar) override;
  void ApplyText(const AnsiString& AText) override;
  void SyncEditValueWithText() override;
  void FlushEditValue() override {}
  AnsiString GetDisplayText(const AnsiString& AText, bool = true) override { return AText; }
  TcxRegExpr& RegExpr() { return *FRegExpr; }
  const AnsiString& Head() const { return FHead; }
  const AnsiString& Tail() const { return FTail; }
  // The head and tail wait to be split again at the caret.
  bool NeedsResync() const { return FResync || (FHead.empty() && FTail.empty()); }

protected:
  // Whether the whole text runs through a freshly compiled mask to an end
  // state (or the blank check is off); the modes add their own shortcuts.
  bool WholeTextMatches(const AnsiString& AText) const;
  virtual void ExtractSelection();
  virtual void RestoreExtractedSelection();
  void SyncHeadAndTail();
  bool TailFits();
  void CutTail();
  void StepBack(int ACount);
  std::unique_ptr<TcxRegExpr> FRegExpr;
  AnsiString FHead, FTail, FSelection;
  bool FSelectionAfterCaret = false;
  bool FResync = false;
};

class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
public:
  TcxMaskEditRegExprExMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  TcxEditMaskKind GetModeKind() const override { return emkRegExprEx; }
  void CompileMask(const AnsiString& AMask) override;
  AnsiString GetEmptyText() override;
  AnsiString FormatText(const AnsiString& AText, bool ATextHasLiterals = true) override;
  bool IsTextValid(const AnsiString& AText) override;
  void SelectAll() override;
  void PrepareForPaste() override { SyncWithCaret(); }
  void CorrectCaret() override { FResync = true; }
  bool PressBackspace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(char& ACh) override;
  void ApplyText(const AnsiString& AText) override;
  void FlushEditValue() override;
  // The literals the pattern forces at its start.
  const AnsiString& LeadingLiterals() const { return FLead; }

private:
  void Clear() {
    FAdded.clear();
    FRemoved = 0;
  }
  void TcxRegExprMode_CompileMask(const AnsiString& AMask) { TcxMaskEditRegExprMode::CompileMask(AMask); }
  // The literals forced where the expression stands; it moves past them.
  AnsiString Forced();
  // The expression stands after AHead; false when AHead cannot be typed.
  bool Rebuild(const AnsiString& AHead);
  void SyncWithCaret();
  // The text shown with the caret at ACaret, the model split there.
  void Place(const AnsiString& AText, int ACaret);
  // The tail kept while it can follow, then the text shown.
  void FinishEdit();
  bool DeleteSelection();
  // Characters one step back from the end of AHead, or forward into ATail.
  int BackCount(const AnsiString& AHead);
  int ForwardCount(const AnsiString& AHead, const AnsiString& ATail);
  AnsiString FAdded;
  AnsiString FLead;
  int FRemoved = 0;
};

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
  SX_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMaskEditProperties(TPersistent* AOwner);
  ~TcxCustomMaskEditProperties() override;
  void Assign(TPersistent* Source) override;
  bool DefaultValidateOnEnter() const override { return true; }
  bool GetAlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool Value);
  bool GetCaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool Value);
  // The effective mask: a blank standard mask takes the binding's default.
  AnsiString GetEditMask() const;
  void SetEditMask(const AnsiString& Value);
  const AnsiString& OwnEditMask() const { return FEditMask; }
  void SetOwnEditMask(const AnsiString& Value) { FEditMask = Value; }
  bool GetIgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value) { FIgnoreMaskBlank = Value; }
  TcxEditMaskKind GetMaskKind() const { return FMaskKind; }
  void SetMaskKind(TcxEditMaskKind Value);
  bool IsMasked() const;
  const AnsiString& GetEmptyString() const { return FEmptyString; }
  void SetEmptyString(const AnsiString& Value) { FEmptyString = Value; }
  virtual std::unique_ptr<TcxMaskEditCustomMode> CreateMode(TcxEditMaskKind AKind, TcxCustomMaskEdit* AEdit);

  void Changed() override;
  void MaskChanged() override;
  void SetCharCase(TEditCharCase Value) override;
  bool UsesLookupItems() const override { return !IsMasked() && TcxCustomTextEditProperties::UsesLookupItems(); }
  int GetEditValueFormatFlags() const override { return IsMasked() ? 0 : 1; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;

private:
  bool FAlwaysShowBlanksAndLiterals = false;
  bool FCaseInsensitive = true;
  AnsiString FEditMask;
  AnsiString FEmptyString;
  bool FIgnoreMaskBlank = false;
  TcxEditMaskKind FMaskKind = emkStandard;
  bool FMaskChanging = false;
  std::unique_ptr<TcxMaskEditCustomMode> FDisplayMode;
};

class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
  SX_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
public:
  static void Published(TPublished<TcxMaskEditProperties>& P);
  explicit TcxMaskEditProperties(TPersistent* AOwner) : TcxCustomMaskEditProperties(AOwner) {}
};

class TcxCustomMaskEdit : public TcxCustomTextEdit {
  SX_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomMaskEdit(TComponent* AOwner) : TcxCustomMaskEdit(AOwner, false) {}
  TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCustomMaskEditProperties::StaticClass(); }
  ~TcxCustomMaskEdit() override;
  TcxCustomMaskEditProperties* ActiveMaskProperties() const {
    return static_cast<TcxCustomMaskEditProperties*>(ActiveProperties());
  }
  TcxMaskEditCustomMode* Mode() const { return FMode.get(); }
  bool IsMasked() const { return ActiveMaskProperties()->IsMasked(); }
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomTextEdit::PropertiesChanged;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void DoTextChangedHook(TObject*) override;

  // --- What the modes use.
  virtual bool AcceptTypedChar(char& ACh, int APosition1) {
    (void)ACh;
    (void)APosition1;
    return true;
  }
  void InternalSetSelStart(int V);
  void InternalSetSelLength(int V);
  // Writes AText over the text from AStart (1-based) as the user's change,
  // the caret left at ACaret.
  void ReplaceTextPart(int AStart, const AnsiString& AText, int ACaret);
  // A character typed into the time part I: an hour or minute digit that
  // would leave its part out of range starts the part afresh instead of
  // being refused, and the first letter that tells AM from PM writes the
  // whole marker (AMarkerWidth wide, the caret then at AMarkerCaret).
  // Whether the mode is to take ACh as typed.
  bool AcceptTypedTimePartChar(const TcxTimeEditTimePartInfo& I, int AMarkerWidth, int AMarkerCaret, char& ACh,
                               int APosition1);
  void SendOwnKey(Word AKey);
  void SendOwnChar(char ACh);
  // The text as the modes read it: SUB stands for each character the ANSI
  // code page lacks.
  AnsiString MaskText() const;
  // The mode's text: shown as the user's change. Its SUBs keep the
  // characters they stood for; the one at ATypedAt stands for ATyped.
  void SetTextFromMode(const AnsiString& AText, const WideString& ATyped = WideString(), int ATypedAt = -1);
  void SetUserEditValue(const Variant& V);
  void DisplayFromValue() { RefreshDisplayFromEditValue(); }
  bool ShiftFlag = false;
  bool IsOwnMessage() const { return FOwnMessage; }

protected:
  // A kind's constructor makes the mode again for its own properties.
  void NewModeForProperties() { NewMode(emkStandard); }
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  bool HandleInnerControlMessage(TMessage& Message) override;
  bool TakesTypedWideChars() const override;
  bool TakeTypedWideChar(const WideString& AChar) override;
  void InternalApplyDisplayValue(const Variant& ADisplayValue) override;
  void RefreshDisplayFromEditValue() override;
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void GetTextForWindowMessages(AnsiString& AText) const override;
  bool IsTextAcceptable(const AnsiString& AText) override;
  void EnterTextWithLookup(const AnsiString& AText) override;
  void EnterWideTextWithLookup(const WideString& AText) override;
  void TextContentChanged() override;
  void DoEnter() override;
  void DblClick() override;
  void Loaded() override;
  // The inner edit's text, once loaded, becomes the display value.
  virtual void ApplyTextAsDisplayValue();

private:
  void NewMode(TcxEditMaskKind AKind);
  std::unique_ptr<TcxMaskEditCustomMode> FMode;
  bool FInternalSelection = false;
  bool FOwnMessage = false;
  AnsiString FTextForWindowMessages;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
  SX_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
public:
  static void Published(TPublished<TcxMaskEdit>& P);
  explicit TcxMaskEdit(TComponent* AOwner) : TcxMaskEdit(AOwner, false) {}
  TcxMaskEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxMaskEditProperties::StaticClass(); }
  TcxMaskEditProperties* GetProperties() const {
    return static_cast<TcxMaskEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxMaskEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

// The button edit: a masked editor that starts with one ellipsis button.
class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  SX_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner);
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  SX_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
  static void Published(TPublished<TcxButtonEditProperties>& P);
  explicit TcxButtonEditProperties(TPersistent* AOwner) : TcxCustomButtonEditProperties(AOwner) {}
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  SX_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomButtonEdit(TComponent* AOwner) : TcxCustomButtonEdit(AOwner, false) {}
  TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCustomButtonEditProperties::StaticClass(); }

protected:
  // Only the popup border of its styles is left unwritten.
  TcxContainerStyleValues GetUnstoredStyleValues() const override { return 4096; }
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  SX_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
public:
  static void Published(TPublished<TcxButtonEdit>& P);
  explicit TcxButtonEdit(TComponent* AOwner) : TcxButtonEdit(AOwner, false) {}
  TcxButtonEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxButtonEditProperties::StaticClass(); }
  TcxButtonEditProperties* GetProperties() const {
    return static_cast<TcxButtonEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxButtonEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
  // The first reading clears the buttons (the own properties' and the
  // active ones'): the editor has the stored buttons and no others.
  void ReadState(TReader* Reader) override;
  bool ButtonsLoaded() const { return FButtonsLoaded; }

private:
  bool FButtonsLoaded = false;
};

void cxMaskEditInitialization();
void cxMaskEditFinalization();
