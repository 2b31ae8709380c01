// ColorsPage.cpp — the options dialog's "Colors" page and the built-in
// colour schemes: each style's colours and font style, whether it follows
// the editor's own colours, a scheme applied at once, and style sets loaded
// from and saved to colour-scheme files.
#include <cstdint>

#include "editor/base/EdConsts.h"
#include "editor/base/ObjectParams.h"
#include "editor/controls/DCMemo.h"
#include "editor/dialogs/DialogSetup.h"
#include "editor/dialogs/EnvOptions.h"
#include "editor/dialogs/OptionPages.h"
#include "editor/options/MemoEnvOptions.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Colors.h"

using namespace EdConsts;

namespace {

// The loader ties this text to the class by name: each object needs a field and each event handler
// a method under the same name in Published. The five TDCPropCheck boxes have no handlers here, as
// ElementsClick binds them to properties of the selected style. FormCreate replaces the captions
// of the labels, groups, checks and the Open and Save buttons.
const char* const ColorsPageText = R"(object ColorsOptForm: TColorsOptForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'Colors'
  ClientHeight = 204
  ClientWidth = 465
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Scaled = False
  PixelsPerInch = 96
  OnCreate = FormCreate
  object CSSLbl: TLabel
    Left = 8
    Top = 8
    Width = 97
    Height = 13
    Caption = 'Color S&peedSetting:'
    FocusControl = ComboBox1
  end
  object ElementLbl: TLabel
    Left = 8
    Top = 52
    Width = 41
    Height = 13
    Caption = '&Element:'
    FocusControl = Elements
  end
  object ForeColorLbl: TLabel
    Left = 184
    Top = 8
    Width = 84
    Height = 13
    Caption = '&Foreground color:'
    FocusControl = ForeColor
  end
  object BackColorLbl: TLabel
    Left = 184
    Top = 52
    Width = 88
    Height = 13
    Caption = 'Ba&ckground color:'
    FocusControl = BackColor
  end
  object ComboBox1: TComboBox
    Left = 8
    Top = 24
    Width = 161
    Height = 21
    Style = csDropDownList
    TabOrder = 0
    OnChange = ComboBox1Change
  end
  object Elements: TListBox
    Left = 8
    Top = 68
    Width = 161
    Height = 129
    TabOrder = 1
    OnClick = ElementsClick
  end
  object ForeColor: TDCColorCombo
    Left = 184
    Top = 24
    Width = 137
    Height = 22
    TabOrder = 2
    OnChange = ForeColorChange
  end
  object ForeColorBtn: TButton
    Left = 323
    Top = 24
    Width = 22
    Height = 22
    Caption = '...'
    TabOrder = 3
    OnClick = ForeColorBtnClick
  end
  object BackColor: TDCColorCombo
    Left = 184
    Top = 68
    Width = 137
    Height = 22
    TabOrder = 4
    OnChange = BackColorChange
  end
  object BackColorBtn: TButton
    Left = 323
    Top = 68
    Width = 22
    Height = 22
    Caption = '...'
    TabOrder = 5
    OnClick = BackColorBtnClick
  end
  object GroupBox2: TGroupBox
    Left = 184
    Top = 104
    Width = 129
    Height = 93
    Caption = ' Text attributes: '
    TabOrder = 6
    object BoldChk: TDCPropCheck
      Left = 8
      Top = 18
      Width = 113
      Height = 17
      Caption = '&Bold'
      TabOrder = 0
    end
    object ItalicChk: TDCPropCheck
      Left = 8
      Top = 42
      Width = 113
      Height = 17
      Caption = '&Italic'
      TabOrder = 1
    end
    object UnderLineChk: TDCPropCheck
      Left = 8
      Top = 66
      Width = 113
      Height = 17
      Caption = '&Underline'
      TabOrder = 2
    end
  end
  object GroupBox1: TGroupBox
    Left = 320
    Top = 104
    Width = 137
    Height = 93
    Caption = ' Use defaults for: '
    TabOrder = 7
    object chkDefFore: TDCPropCheck
      Left = 8
      Top = 18
      Width = 121
      Height = 17
      Caption = 'F&oreground'
      TabOrder = 0
    end
    object chkDefBack: TDCPropCheck
      Left = 8
      Top = 42
      Width = 121
      Height = 17
      Caption = 'Back&ground'
      TabOrder = 1
    end
  end
  object OpenButton: TButton
    Left = 360
    Top = 22
    Width = 97
    Height = 25
    Caption = '&Open'
    TabOrder = 8
    OnClick = OpenButtonClick
  end
  object SaveButton: TButton
    Left = 360
    Top = 66
    Width = 97
    Height = 25
    Caption = '&Save'
    TabOrder = 9
    OnClick = SaveButtonClick
  end
  object ColorDialog1: TColorDialog
  end
end
)";

// A row gives the style's name, text colour, background, font style bits, the value for
// UpdateMemoColors, and whether the style takes the editor's background instead of its own. The
// bits are 1 for bold, 2 for italic and 4 for underline, so Comment is italic and Url underlined.
// The four rows ending in false keep their own background: BreakPoint, Error line, Marked Block
// and Search Match.
const std::vector<TTextStyleRecord>& DefaultsTable() {
  static const std::vector<TTextStyleRecord> T = {
      {"Whitespace", clBlack, clWindow, 0, mcNone, true},
      {"String", clMaroon, clWindow, 0, mcNone, true},
      {"Comment", clGray, clWindow, 2, mcNone, true},
      {"Identifier", clBlack, clWindow, 0, mcNone, true},
      {"Integer", clGreen, clWindow, 0, mcNone, true},
      {"Float", clGreen, clWindow, 0, mcNone, true},
      {"Reserved words", clBlue, clWindow, 1, mcNone, true},
      {"Delimiters", clBlack, clWindow, 0, mcNone, true},
      {"Defines", clGreen, clWindow, 0, mcNone, true},
      {"Assembler", clGreen, clWindow, 0, mcNone, true},
      {"Html tags", clBlue, clWindow, 0, mcNone, true},
      {"Html params", clBlue, clWindow, 0, mcNone, true},
      {"Url", clBlue, clWindow, 4, mcNone, true},
      {"BreakPoint", clWindow, clRed, 0, mcNone, false},
      {"Error line", clWindow, clMaroon, 0, mcNone, false},
      {"Marked Block", clWindow, clNavy, 0, mcSelection, false},
      {"Search Match", clLime, clBlack, 0, mcSearchMatch, false},
      {"Emphasis", clBlack, clWindow, 1, mcNone, true},
      {"System Variable", clBlue, clWindow, 0, mcNone, true},
      {"Script Whitespace", clTeal, clWindow, 0, mcNone, true},
      {"Script Delimiters", clBlack, clWindow, 0, mcNone, true},
      {"Script Comment", clGray, clWindow, 2, mcNone, true},
      {"Script String", clMaroon, clWindow, 0, mcNone, true},
      {"Script Number", clBlue, clWindow, 0, mcNone, true},
      {"Script ResWord", clBlack, clWindow, 1, mcNone, true},
  };
  return T;
}

// The rows that end in true all carry clNavy, the same background as Whitespace. That is the
// colour SyncEditorColor hands to the editor after a scheme is chosen, so the stored background
// and the editor's agree. A row added here with true should keep to it.
const std::vector<TTextStyleRecord>& ClassicTable() {
  static const std::vector<TTextStyleRecord> T = {
      {"Whitespace", clYellow, clNavy, 0, mcNone, true},
      {"String", clYellow, clNavy, 0, mcNone, true},
      {"Comment", clSilver, clNavy, 0, mcNone, true},
      {"Identifier", clYellow, clNavy, 0, mcNone, true},
      {"Integer", clYellow, clNavy, 0, mcNone, true},
      {"Float", clYellow, clNavy, 0, mcNone, true},
      {"Reserved words", clWhite, clNavy, 1, mcNone, true},
      {"Delimiters", clYellow, clNavy, 0, mcNone, true},
      {"Defines", clLime, clNavy, 0, mcNone, true},
      {"Assembler", clLime, clNavy, 0, mcNone, true},
      {"Html tags", clAqua, clNavy, 0, mcNone, true},
      {"Html params", clAqua, clNavy, 0, mcNone, true},
      {"Url", clAqua, clNavy, 4, mcNone, true},
      {"BreakPoint", clWindow, clRed, 0, mcNone, false},
      {"Error line", clWindow, clMaroon, 0, mcNone, false},
      {"Marked Block", clNavy, clSilver, 0, mcSelection, false},
      {"Search Match", clAqua, clBlack, 0, mcSearchMatch, false},
      {"Emphasis", clYellow, clNavy, 1, mcNone, true},
      {"System Variable", clWhite, clNavy, 0, mcNone, true},
      {"Script Whitespace", clLime, clNavy, 0, mcNone, true},
      {"Script Delimiters", clWhite, clNavy, 0, mcNone, true},
      {"Script Comment", clSilver, clNavy, 2, mcNone, true},
      {"Script String", clAqua, clNavy, 0, mcNone, true},
      {"Script Number", clFuchsia, clNavy, 0, mcNone, true},
      {"Script ResWord", clYellow, clNavy, 1, mcNone, true},
  };
  return T;
}

// The style names are the same in all four tables. ApplySchemeTable touches only the styles a
// table names, so a name left out here would keep the colours of the scheme chosen before.
const std::vector<TTextStyleRecord>& OceanTable() {
  static const std::vector<TTextStyleRecord> T = {
      {"Whitespace", clBlack, clAqua, 0, mcNone, true},
      {"String", clPurple, clAqua, 0, mcNone, true},
      {"Comment", clTeal, clAqua, 0, mcNone, true},
      {"Identifier", clBlue, clAqua, 0, mcNone, true},
      {"Integer", clOlive, clAqua, 0, mcNone, true},
      {"Float", clOlive, clAqua, 0, mcNone, true},
      {"Reserved words", clBlack, clAqua, 1, mcNone, true},
      {"Delimiters", clBlack, clAqua, 0, mcNone, true},
      {"Defines", clTeal, clAqua, 0, mcNone, true},
      {"Assembler", clBlue, clAqua, 0, mcNone, true},
      {"Html tags", clBlue, clAqua, 0, mcNone, true},
      {"Html params", clBlue, clAqua, 0, mcNone, true},
      {"Url", clBlue, clAqua, 4, mcNone, true},
      {"BreakPoint", clWindow, clRed, 0, mcNone, false},
      {"Error line", clWindow, clMaroon, 0, mcNone, false},
      {"Marked Block", clAqua, clBlue, 0, mcSelection, false},
      {"Search Match", clAqua, clGray, 0, mcSearchMatch, false},
      {"Emphasis", clBlue, clAqua, 1, mcNone, true},
      {"System Variable", clBlack, clAqua, 0, mcNone, true},
      {"Script Whitespace", clBlack, clAqua, 0, mcNone, true},
      {"Script Delimiters", clBlack, clAqua, 0, mcNone, true},
      {"Script Comment", clGray, clAqua, 2, mcNone, true},
      {"Script String", clPurple, clAqua, 0, mcNone, true},
      {"Script Number", clOlive, clAqua, 0, mcNone, true},
      {"Script ResWord", clBlue, clAqua, 1, mcNone, true},
  };
  return T;
}

// Plain text here is clWindow, a system colour, on a fixed black ground: its shade follows the
// Windows settings, while clWhite in Emphasis and Script ResWord does not.
const std::vector<TTextStyleRecord>& TwilightTable() {
  static const std::vector<TTextStyleRecord> T = {
      {"Whitespace", clWindow, clBlack, 0, mcNone, true},
      {"String", clYellow, clBlack, 0, mcNone, true},
      {"Comment", clSilver, clBlack, 0, mcNone, true},
      {"Identifier", clWindow, clBlack, 0, mcNone, true},
      {"Integer", clFuchsia, clBlack, 0, mcNone, true},
      {"Float", clFuchsia, clBlack, 0, mcNone, true},
      {"Reserved words", clAqua, clBlack, 1, mcNone, true},
      {"Delimiters", clWindow, clBlack, 0, mcNone, true},
      {"Defines", clSilver, clBlack, 0, mcNone, true},
      {"Assembler", clLime, clBlack, 0, mcNone, true},
      {"Html tags", clLime, clBlack, 0, mcNone, true},
      {"Html params", clLime, clBlack, 0, mcNone, true},
      {"Url", clLime, clBlack, 4, mcNone, true},
      {"BreakPoint", clWindow, clRed, 0, mcNone, false},
      {"Error line", clWindow, clMaroon, 0, mcNone, false},
      {"Marked Block", clBlack, clWindow, 0, mcSelection, false},
      {"Search Match", clBlue, clTeal, 0, mcSearchMatch, false},
      {"Emphasis", clWhite, clBlack, 1, mcNone, true},
      {"System Variable", clAqua, clBlack, 0, mcNone, true},
      {"Script Whitespace", clLime, clBlack, 0, mcNone, true},
      {"Script Delimiters", clAqua, clBlack, 0, mcNone, true},
      {"Script Comment", clSilver, clBlack, 2, mcNone, true},
      {"Script String", clYellow, clBlack, 0, mcNone, true},
      {"Script Number", clFuchsia, clBlack, 0, mcNone, true},
      {"Script ResWord", clWhite, clBlack, 1, mcNone, true},
  };
  return T;
}

// The page's handlers edit the options object this returns, and Dispatch applies it when
// DCM_OPTIONSOK arrives.
TMemoEnvOptions* Env() { return EnvWorkingOptions(); }

// The registry keeps a scheme's procedure as an integer.
Variant ProcValue(TColorSchemeProc Proc) { return Variant(Int64(reinterpret_cast<std::intptr_t>(Proc))); }
// The reverse of ProcValue. The integer is a code address, so it means something only within the
// running process and must not be stored beyond it.
TColorSchemeProc ProcFrom(const Variant& V) {
  return reinterpret_cast<TColorSchemeProc>(static_cast<std::intptr_t>(V.AsInt64()));
}

}  // namespace

// --- colour schemes -------------------------------------------------------------

void RegisterColorScheme(TClass ControlClass, const AnsiString& Name, TColorSchemeProc Proc) {
  // The ID parameter has its own name as its value. It marks the entry as a colour scheme among
  // the other entries of the shared parameter list, and both the search and the listing below
  // select by it.
  RegisterClassParams(ControlClass, {"TextStylesClass.ID", "TextStylesClass.InitName", "TextStylesClass.InitProc"},
                      {Variant("TextStylesClass.ID"), Variant(Name), ProcValue(Proc)});
}

// Looks a scheme up by control class and name, without regard to case. The result is nullptr both
// when no entry matches and when the entry has no procedure, so callers need a single test.
TColorSchemeProc FindColorSchemeProc(TClass ControlClass, const AnsiString& Name) {
  TObjectParamListItem* Item =
      FindParamItemForClass(ControlClass, {"TextStylesClass.ID", "TextStylesClass.InitName"},
                            {Variant("TextStylesClass.ID"), Variant(Name)}, pfIgnoreCase);
  if (!Item) return nullptr;
  const Variant P = GetItemParam(Item, "TextStylesClass.InitProc");
  return VarIsNull(P) ? nullptr : ProcFrom(P);
}

std::vector<AnsiString> ListColorSchemes() {
  std::vector<AnsiString> Names;
  TObjectParamList* All = GetObjectParamList();
  // Names come out in the order of the parameter list, and FormCreate falls back on the first of
  // them. Entries that are not active or lack the scheme mark are passed over.
  for (Integer I = 0; I < All->Count(); ++I) {
    auto* Item = static_cast<TObjectParamListItem*>(All->Items(I));
    if (Item->Active && ParamValuesEqual(GetItemParam(Item, "TextStylesClass.ID"), Variant("TextStylesClass.ID"), 0))
      Names.push_back(GetItemParam(Item, "TextStylesClass.InitName").AsString());
  }
  return Names;
}

// Writes a table's rows into the styles of the same names. The styles are changed in place, none
// is added or removed, and styles the table does not name stay as they are.
void ApplySchemeTable(TTextStyles* Styles, const std::vector<TTextStyleRecord>& Table) {
  Styles->BeginUpdate();
  // The flag stays set for the whole run of changes and is cleared before EndUpdate. The exception
  // path undoes both in the same order, or the styles would be left inside an update that nothing
  // ends.
  Styles->ApplyingScheme = true;
  try {
    for (const TTextStyleRecord& R : Table) {
      const Integer I = Styles->IndexOfName(R.Name);
      // A table may name styles this collection does not have; such rows are skipped.
      if (I < 0) continue;
      TTextStyle* S = Styles->GetItem(I);
      S->GetFont()->SetColor(R.FontColor);
      TFontStyles FS;
      // Each set bit becomes the TFontStyle member of that number. For Url the value is 4: bits 0
      // and 1 are clear, bit 2 is set, and the set ends up with underline alone. A value of 0
      // gives an empty set, which also clears styles left by the former scheme.
      for (Integer Bit = 0; Bit < 4; ++Bit)
        if (R.FontStyle & (1 << Bit)) FS.Include(TFontStyle(Bit));
      S->GetFont()->SetStyle(FS);
      S->SetColor(R.BackColor);
      S->SetUpdateMemoColors(R.UpdateMemoColors);
      // The tables have no column for this: a scheme's text colours and font styles are to show,
      // so no style may go on taking the editor's font.
      S->SetUseMemoFont(false);
      S->SetUseMemoColor(R.UseMemoColor);
    }
  } catch (...) {
    Styles->ApplyingScheme = false;
    Styles->EndUpdate();
    throw;
  }
  Styles->ApplyingScheme = false;
  Styles->EndUpdate();
}

// A scheme procedure takes nothing but the styles, so each of these four binds one table to that
// signature for RegisterColorScheme.
void ApplyDefaultsScheme(TTextStyles* Styles) { ApplySchemeTable(Styles, DefaultsTable()); }
void ApplyClassicScheme(TTextStyles* Styles) { ApplySchemeTable(Styles, ClassicTable()); }
void ApplyOceanScheme(TTextStyles* Styles) { ApplySchemeTable(Styles, OceanTable()); }
void ApplyTwilightScheme(TTextStyles* Styles) { ApplySchemeTable(Styles, TwilightTable()); }

// --- the page ----------------------------------------------------------------------

TColorsOptForm::TColorsOptForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }

void TColorsOptForm::Published(TPublished<TColorsOptForm>& P) {
  using F = TColorsOptForm;
// The macro makes the published name out of the field's own name, so renaming a field means
// renaming its object in ColorsPageText as well. Stored(false) keeps these references out of what
// is written when the form is streamed.
#define SX_FIELD(N) P.Property(#N, &F::N, &F::N).Stored(false)
  SX_FIELD(CSSLbl);
  SX_FIELD(ElementLbl);
  SX_FIELD(ForeColorLbl);
  SX_FIELD(BackColorLbl);
  SX_FIELD(ComboBox1);
  SX_FIELD(Elements);
  SX_FIELD(ForeColor);
  SX_FIELD(BackColor);
  SX_FIELD(ForeColorBtn);
  SX_FIELD(BackColorBtn);
  SX_FIELD(OpenButton);
  SX_FIELD(SaveButton);
  SX_FIELD(GroupBox1);
  SX_FIELD(GroupBox2);
  SX_FIELD(BoldChk);
  SX_FIELD(ItalicChk);
  SX_FIELD(UnderLineChk);
  SX_FIELD(chkDefFore);
  SX_FIELD(chkDefBack);
  SX_FIELD(ColorDialog1);
#undef SX_FIELD
  // The names on the right of the OnCreate, OnClick and OnChange lines in ColorsPageText are
  // looked up among these, so a new handler has to be added in both places.
  P.Method("FormCreate", &F::FormCreate);
  P.Method("ElementsClick", &F::ElementsClick);
  P.Method("ForeColorChange", &F::ForeColorChange);
  P.Method("BackColorChange", &F::BackColorChange);
  P.Method("OpenButtonClick", &F::OpenButtonClick);
  P.Method("SaveButtonClick", &F::SaveButtonClick);
  P.Method("ComboBox1Change", &F::ComboBox1Change);
  P.Method("ForeColorBtnClick", &F::ForeColorBtnClick);
  P.Method("BackColorBtnClick", &F::BackColorBtnClick);
}

void TColorsOptForm::AddSchemeName(const AnsiString& Name) { ComboBox1->GetItems()->Add(Name); }

// Fills the scheme list, then the style list, and last puts the texts in the current language over
// the captions from the form description.
void TColorsOptForm::FormCreate(TObject*) {
  ApplyMainFormFont(this);
  // This comes after the font is applied, since a new font can change the height of the combos the
  // buttons stand beside.
  ForeColorBtn->SetHeight(ForeColor->GetHeight());
  BackColorBtn->SetHeight(BackColor->GetHeight());
  ComboBox1->GetItems()->Clear();
  for (const AnsiString& N : ListColorSchemes()) AddSchemeName(N);
  // The first scheme is the fallback when the stored name is not in the list, and -1 selects
  // nothing when there are no schemes. SameText ignores case, as FindColorSchemeProc does.
  Integer At = ComboBox1->GetItems()->GetCount() > 0 ? 0 : -1;
  for (Integer I = 0; I < ComboBox1->GetItems()->GetCount(); ++I)
    if (SameText(ComboBox1->GetItems()->GetStrings(I), Env()->GetColorSchema())) {
      At = I;
      break;
    }
  ComboBox1->SetItemIndex(At);
  FillElements();
  SetCaption(LoadResText(SColorsPage));
  const std::pair<TControl*, TResTextId> Texts[] = {
      {CSSLbl, SColorSpeedSetting},  {ElementLbl, SElement},     {ForeColorLbl, SForegroundColor},
      {BackColorLbl, SBackgroundColor}, {GroupBox2, STextAttributes}, {BoldChk, SBold},
      {ItalicChk, SItalic},          {UnderLineChk, SUnderline}, {GroupBox1, SUseDefaultsFor},
      {chkDefFore, SDefaultForeground}, {chkDefBack, SDefaultBackground}, {SaveButton, SSaveSchemeButton}};
  for (const auto& T : Texts) T.first->SetCaption(LoadResText(T.second));
  // Trailing dots are cut from the button's text, so "Open..." becomes "Open". The test for empty
  // comes first because back() on an empty string is undefined.
  AnsiString Open = LoadResText(SOpenSchemeButton);
  while (!Open.empty() && Open.back() == '.') Open.pop_back();
  OpenButton->SetCaption(Open);
}

namespace {
// The style checks hold the selected style, which is no component and sends
// no free notification: before the list's styles are replaced, they let go,
// or they would keep a freed style.
void ReleaseSelectedStyle(TColorsOptForm& F) {
  // The checks stay unbound until ElementsClick binds them again, so whoever calls this has to go
  // on to FillElements once the styles are in place.
  for (TDCPropCheck* C : {F.BoldChk, F.ItalicChk, F.UnderLineChk, F.chkDefFore, F.chkDefBack})
    if (C) C->SetComponent(nullptr);
}
}  // namespace

// Rebuilds the element list from the current styles and selects the first. It has to run after
// anything that may replace the styles, because the items point at them.
void TColorsOptForm::FillElements() {
  TStrings* Items = Elements->GetItems();
  Items->BeginUpdate();
  Items->Clear();
  TTextStyles* Styles = Env()->GetTextStyles();
  // Each item carries a plain pointer to its style, which SelectedStyle casts back. The list does
  // not own the styles and does not learn when one is freed.
  for (Integer I = 0; I < Styles->Count(); ++I) Items->AddObject(Styles->GetItem(I)->GetName(), Styles->GetItem(I));
  Items->EndUpdate();
  Elements->SetItemIndex(Items->GetCount() > 0 ? 0 : -1);
  // Called directly, so that the colour combos and the checks show the newly selected style
  // whether or not setting the index raises a click.
  ElementsClick(Elements);
}

// Gives nullptr when no element is selected, as with an empty list, so each handler tests the
// result before using it.
TTextStyle* TColorsOptForm::SelectedStyle() {
  const Integer I = Elements->GetItemIndex();
  if (I < 0) return nullptr;
  return static_cast<TTextStyle*>(Elements->GetItems()->GetObjects(I));
}

void TColorsOptForm::ElementsClick(TObject*) {
  TTextStyle* S = SelectedStyle();
  if (!S) return;
  // Showing the style's colours is no change of them.
  const TNotifyEvent Fore = ForeColor->OnChange, Back = BackColor->OnChange;
  // With the handlers left in place, merely selecting Whitespace could run BackColorChange and,
  // through SyncEditorColor, set the editor's colour. They are put back as soon as both combos are
  // set.
  ForeColor->OnChange = TNotifyEvent();
  BackColor->OnChange = TNotifyEvent();
  ForeColor->SetSelectedColor(S->GetFont()->GetColor());
  BackColor->SetSelectedColor(S->GetColor());
  ForeColor->OnChange = Fore;
  BackColor->OnChange = Back;
  // The paths start at the style: "Font.Style.fsBold" goes through its font to one member of the
  // style set, while "UseMemoFont" names a property of the style itself. They are plain strings,
  // so the compiler will not notice when a property is renamed.
  const std::pair<TDCPropCheck*, const char*> Paths[] = {{BoldChk, "Font.Style.fsBold"},
                                                         {ItalicChk, "Font.Style.fsItalic"},
                                                         {UnderLineChk, "Font.Style.fsUnderLine"},
                                                         {chkDefFore, "UseMemoFont"},
                                                         {chkDefBack, "UseMemoColor"}};
  for (const auto& B : Paths) {
    B.first->SetComponent(S);
    B.first->SetPropName(B.second);
    // The state is refreshed last, when both the style and the path are set; before that a check
    // would pair the new style with its former path, or have none.
    B.first->UpdateState();
  }
}

void TColorsOptForm::ForeColorChange(TObject*) {
  if (TTextStyle* S = SelectedStyle()) S->GetFont()->SetColor(ForeColor->GetSelectedColor());
}

void TColorsOptForm::BackColorChange(TObject*) {
  TTextStyle* S = SelectedStyle();
  if (!S) return;
  S->SetColor(BackColor->GetSelectedColor());
  // The background of Whitespace doubles as the editor's own colour. SyncEditorColor reads it from
  // the style at index 0, so this relies on Whitespace being the first style.
  if (SameText(S->GetName(), "Whitespace")) SyncEditorColor();
}

// The order matters. The checks let go first, as the styles may be replaced; then the scheme is
// applied and its name kept for the next time the page opens; then the list takes up the current
// styles; and last the editor's colour follows the new background.
void TColorsOptForm::ComboBox1Change(TObject*) {
  const AnsiString Name = ComboBox1->GetText();
  TTextStyles* Styles = Env()->GetTextStyles();
  ReleaseSelectedStyle(*this);
  // A name without a registered procedure resets the styles to their defaults instead of leaving
  // the former scheme in force.
  if (TColorSchemeProc Proc = FindColorSchemeProc(TCustomDCMemo::StaticClass(), Name)) Proc(Styles);
  else Styles->SetDefaultStyles();
  Env()->SetColorSchema(Name);
  FillElements();
  SyncEditorColor();
}

// Copies the background of the first style to the editor's colour, then to the Display page if
// that form exists, so its colour box does not go on showing the former value. The search stops at
// the first such form.
void TColorsOptForm::SyncEditorColor() {
  TTextStyles* Styles = Env()->GetTextStyles();
  if (Styles->Count() > 0) Env()->SetColor(Styles->GetItem(0)->GetColor());
  if (!Screen) return;
  for (Integer I = 0; I < Screen->FormCount(); ++I)
    if (auto* D = dynamic_cast<TDisplayOptForm*>(Screen->Forms(I))) {
      D->EditorColorEd->SetSelectedColor(Env()->GetColor());
      break;
    }
}

void TColorsOptForm::OpenButtonClick(TObject*) {
  ReleaseSelectedStyle(*this);
  Env()->GetTextStyles()->LoadWithDialog();
  // Runs whether or not the dialog loaded anything, since the checks were released above and need
  // a style again. The selection goes back to the first element.
  FillElements();
}

void TColorsOptForm::SaveButtonClick(TObject*) { Env()->GetTextStyles()->SaveWithDialog(); }

void TColorsOptForm::PickColor(TDCColorCombo* Combo) {
  // The combo may hold a system colour such as clWindow, which is an index and not an RGB value.
  // ColorToRGB resolves it, so the dialog opens on the shade seen on screen. If the dialog is
  // cancelled, the combo keeps its colour, system index included.
  ColorDialog1->SetColor(TColor(ColorToRGB(Combo->GetSelectedColor())));
  if (ColorDialog1->Execute()) Combo->SetCustomColor(ColorDialog1->GetColor());
}

void TColorsOptForm::ForeColorBtnClick(TObject*) { PickColor(ForeColor); }
void TColorsOptForm::BackColorBtnClick(TObject*) { PickColor(BackColor); }

void TColorsOptForm::Dispatch(TMessage& Message) {
  // The message ends here and is not passed to the base class; all others are.
  if (Message.Msg == DCM_OPTIONSOK) {
    Env()->Apply();
    return;
  }
  TForm::Dispatch(Message);
}

void RegisterColorsPage() {
  RegisterClass(TColorsOptForm::StaticClass());
  RegisterFormDescription("TColorsOptForm", ColorsPageText);
  // The page is created without an owner, so no component frees it on its own account; that falls
  // to the code that asked for it.
  RegisterOptionForm(TColorsOptForm::StaticClass(), 4, LoadResText(SColorsPage),
                     [] { return new TColorsOptForm(nullptr); });
  // The four schemes are registered together, so finding the first means all are there. Without
  // this test a second call would add them again, and ListColorSchemes would give each name twice.
  if (FindColorSchemeProc(TCustomDCMemo::StaticClass(), LoadResText(SSchemeDefaults))) return;
  RegisterColorScheme(TCustomDCMemo::StaticClass(), LoadResText(SSchemeDefaults), &ApplyDefaultsScheme);
  RegisterColorScheme(TCustomDCMemo::StaticClass(), LoadResText(SSchemeClassic), &ApplyClassicScheme);
  RegisterColorScheme(TCustomDCMemo::StaticClass(), LoadResText(SSchemeOcean), &ApplyOceanScheme);
  RegisterColorScheme(TCustomDCMemo::StaticClass(), LoadResText(SSchemeTwilight), &ApplyTwilightScheme);
}
