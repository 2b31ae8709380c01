// cxMemo.h — the memo: the multi-line text editor of the family, a text
// editor whose inner EDIT window is multi-line. It adds word wrap, the
// Enter and Tab keys as text, and a visible line count.
//
// Pasted text is entered as the EDIT control takes it, with every line
// feed that a carriage return follows (a reversed line break) made into
// two line breaks, and cut to MaxLength.
//
// Scroll bars: the EDIT window keeps its scroll state (its own bars are
// never painted); the memo shows the look-and-feel bars of the control
// base over them and keeps them in step. A VisibleLineCount above 0 makes
// a stand-alone memo exactly that many rows high.
#pragma once
#include <memory>
#include <vector>
#include "fields/text/cxTextEdit.h"
#include "fields/text/cxTextEditView.h"
#include "platform/forms/StdCtrls.h"

class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
  SX_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMemoProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle V) { Set(FScrollBars, V); }
  int GetVisibleLineCount() const { return FVisibleLineCount; }
  // Negative counts become 0.
  void SetVisibleLineCount(int V) { Set(FVisibleLineCount, V < 0 ? 0 : V); }
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool V) { Set(FWantReturns, V); }
  bool GetWantTabs() const { return FWantTabs; }
  void SetWantTabs(bool V) { Set(FWantTabs, V); }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V) { Set(FWordWrap, V); }
  bool WantsTab() const override { return FWantTabs; }
  bool IsMultiLine() const override { return true; }
  // The first line of a value, at most 250 characters, unless the whole
  // text is asked for: one line where a host or a filter shows one text.
  AnsiString GetDisplayTextW(const Variant& AEditValue, bool AFullText = false) override;
  // A BLOB field's provider formats nothing a memo shows.
  bool UsesProviderFormat(bool AFocused) const override;
  // Measured and painted as rows (a host's cell, the editor unfocused).
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

private:
  template <class T>
  void Set(T& AField, T AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  TScrollStyle FScrollBars = ssNone;
  int FVisibleLineCount = 0;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

// A memo's text drawn as rows: wrapped at the text rectangle's width with
// WordWrap and no horizontal bar, else only at its line breaks; always in
// the view info's text colour.
class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
public:
  void DrawText(TcxCanvas* ACanvas) override;
  DWORD MemoTextFlags = 0;
};

class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  DWORD GetDrawTextFlags() const override;
  // VisibleLineCount when above 0.
  int GetMaxLineCount() const override;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  // The text as rows: exactly VisibleLineCount rows high when it is set.
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) override;

private:
  TcxCustomMemoProperties* Memo() const { return static_cast<TcxCustomMemoProperties*>(Properties); }
};

class TcxMemoProperties : public TcxCustomMemoProperties {
  SX_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
public:
  static void Published(TPublished<TcxMemoProperties>& P);
  using TcxCustomMemoProperties::TcxCustomMemoProperties;
  // A memo's rows have no vertical alignment to store: its description
  // carries only the horizontal part, as an alignment of its own.
  TAlignment GetHorzAlignment() const { return GetAlignment()->GetHorz(); }
  void SetHorzAlignment(TAlignment Value) { GetAlignment()->SetHorz(Value); }
  bool IsHorzAlignmentStored() const { return GetAlignment()->IsHorzAssigned(); }
};

// The inner memo as its editor and the BLOB popup reach it: the caret as
// (column, line), the lines and the multi-line settings of the window.
class IcxInnerMemo {
public:
  virtual ~IcxInnerMemo() = default;
  virtual TPoint GetCaretPos() = 0;
  virtual TStrings* GetLines() = 0;
  virtual TScrollStyle GetScrollBars() const = 0;
  virtual bool GetWantReturns() const = 0;
  virtual bool GetWantTabs() const = 0;
  virtual bool GetWordWrap() const = 0;
  virtual void SetCaretPos(const TPoint& Value) = 0;
  virtual void SetScrollBars(TScrollStyle Value) = 0;
  virtual void SetWantReturns(bool Value) = 0;
  virtual void SetWantTabs(bool Value) = 0;
  virtual void SetWordWrap(bool Value) = 0;
};

// Every line feed directly followed by a carriage return becomes two
// carriage-return-line-feed pairs; CR LF pairs stay as they are.
AnsiString NormalizeReplacedLineBreaks(const AnsiString& AText);
WideString NormalizeReplacedLineBreaks(const WideString& AText);

class TcxCustomMemo;

// The hard lines of a memo's text (CR LF, CR or LF end one); a change sets
// the text as a value from code. Between BeginUpdate and EndUpdate the
// lines are kept aside and the text is set once at the end, so that lines
// added one by one (a description's Lines) keep their empty lines.
class TcxMemoLines : public TStrings {
  SX_CLASS(TcxMemoLines, TStrings)
public:
  explicit TcxMemoLines(TcxCustomMemo* AMemo = nullptr) : FMemo(AMemo) {}
  Integer GetCount() const override { return Integer(Current().size()); }
  AnsiString Get(Integer Index) const override;
  void Put(Integer Index, const AnsiString& S) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  AnsiString GetTextStr() const override;
  void SetTextStr(const AnsiString& Value) override;

protected:
  void SetUpdateState(bool Updating) override;
  void DefineProperties(TFiler* Filer) override;

private:
  std::vector<AnsiString> Current() const;
  void Commit(std::vector<AnsiString> ALines);
  static std::vector<AnsiString> Split(const AnsiString& AText);
  static AnsiString Join(const std::vector<AnsiString>& ALines);
  TcxCustomMemo* FMemo;
  bool FUpdating = false;
  std::vector<AnsiString> FPending;
};

// The multi-line EDIT window of a memo. The memo hands it its scroll bars,
// Enter, Tab and wrap settings; the window's style holds all but Tab, so a
// change of those makes the window anew.
class TcxCustomInnerMemo : public TcxCustomInnerTextEdit, public IcxInnerMemo {
  SX_CLASS(TcxCustomInnerMemo, TcxCustomInnerTextEdit)
public:
  explicit TcxCustomInnerMemo(TComponent* AOwner);

  // IcxInnerMemo
  TPoint GetCaretPos() override;
  // The caret to a column of a line, nothing selected.
  void SetCaretPos(const TPoint& Value) override;
  TStrings* GetLines() override;
  TScrollStyle GetScrollBars() const override;
  bool GetWantReturns() const override;
  bool GetWantTabs() const override;
  bool GetWordWrap() const override;
  void SetScrollBars(TScrollStyle Value) override;
  void SetWantReturns(bool Value) override;
  void SetWantTabs(bool Value) override;
  void SetWordWrap(bool Value) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;

private:
  void SetStyleSetting(bool& AField, bool AValue);
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TcxCustomMemo : public TcxCustomTextEdit {
  SX_CLASS(TcxCustomMemo, TcxCustomTextEdit)
public:
  explicit TcxCustomMemo(TComponent* AOwner) : TcxCustomMemo(AOwner, false) {}
  TcxCustomMemo(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxMemoProperties::StaticClass(); }
  TcxCustomMemoProperties* MemoProperties() const {
    return static_cast<TcxCustomMemoProperties*>(ActiveProperties());
  }
  bool NeedsInnerEditWindow() const override { return true; }
  IcxInnerMemo* InnerMemo() const { return dynamic_cast<IcxInnerMemo*>(InnerTextEdit()); }
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomTextEdit::PropertiesChanged;
  // Enter (with WantReturns, or Ctrl) and Tab (with WantTabs) are text.
  virtual bool IsMemoEditKey(Word Key, TShiftState Shift) const;
  TStrings* GetLines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  // The look-and-feel bars take the EDIT window's scroll state again (laid
  // out by the memo itself, not mirrored as the container would).
  void SyncScrollBars();
  using TcxCustomTextEdit::SyncScrollBars;
  // The height of VisibleLineCount rows (0 without a count).
  int GetVisibleLinesHeight();
  // A bar moved: lines go by EM_LINESCROLL, the rest to the EDIT window.
  void ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;

protected:
  TClass GetInnerEditClass() const override { return TcxCustomInnerMemo::StaticClass(); }
  void PositionInnerEdit() override;
  // In place, the Enter that makes a line break is the memo's own: it
  // goes past the container (and OnKeyDown) to the editor's handling.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  bool IsValueChangingKey(Word Key, TShiftState Shift) const override;
  bool CanReplayKey(char AKey) const override { return AKey != '\r'; }
  void EnterTextWithLookup(const AnsiString& AText) override;
  void EnterWideTextWithLookup(const WideString& AText) override;
  bool HandleInnerControlMessage(TMessage& Message) override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override {
    return std::make_unique<TcxCustomMemoViewInfo>();
  }
  bool UsesScrollBars() const override { return true; }
  void ComputeScrollBarParams() override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void Resize() override;

private:
  std::unique_ptr<TcxMemoLines> FLines;
  bool FPositioning = false;
};

class TcxMemo : public TcxCustomMemo {
  SX_CLASS(TcxMemo, TcxCustomMemo)
public:
  static void Published(TPublished<TcxMemo>& P);
  explicit TcxMemo(TComponent* AOwner) : TcxMemo(AOwner, false) {}
  TcxMemo(TComponent* AOwner, bool AIsInplace);
  TcxMemoProperties* GetProperties() const {
    return static_cast<TcxMemoProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxMemoProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
  bool IsLinesStored() const { return !GetText().empty(); }

protected:
  // An older description's Text still reads; it is written as Lines.
  void DefineProperties(TFiler* Filer) override;
};

void cxMemoInitialization();
void cxMemoFinalization();
