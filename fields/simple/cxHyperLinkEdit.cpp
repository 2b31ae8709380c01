/*
 * Edits a text as a link and opens it through the desktop shell on a key, a click or a double
 * click. MakeLink and MakeWideLink complete a text with the prefix, both when a typed value is
 * validated and again when the link is started. The mouse and key handlers all end in StartLink,
 * which gives OnStartClick handlers precedence and otherwise passes on just what IsOpenableLink
 * accepts. Handlers may destroy the control, so code that runs after them first asks a
 * TcxObjectLinkGuard. The link look comes from the style class for a control and from the view
 * info when painting without one.
 */
#include "fields/simple/cxHyperLinkEdit.h"

#include <cctype>
#include "controls/base/cxControlHelpers.h"
#include "fields/base/cxEditConsts.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/WideTrim.h"
#include "platform/shell/ShellApi.h"

namespace {
// Count of open initializations; registration happens on the step from 0 to 1 and removal on the
// step back to 0.
int GHyperLinkStart = 0;

// The scheme of a link ("http" of "http://x"), empty when it has none: a
// letter, then letters, digits, "+", "-" or ".", then ":".
AnsiString SchemeOf(const AnsiString& S) {
  // The cast matters: passing a negative char to the ctype functions is undefined, and characters
  // above 127 are negative where char is signed.
  if (S.empty() || !std::isalpha(static_cast<unsigned char>(S[0]))) return AnsiString();
  for (size_t I = 1; I < S.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    if (C == ':') return S.substr(0, I);
    // Any other character ends the search, so a colon further on is not taken for a scheme's:
    // "a/b:c" stops at the slash and has none.
    if (!std::isalnum(C) && C != '+' && C != '-' && C != '.') return AnsiString();
  }
  return AnsiString();
}

// "host:port/..." reads as a scheme "host" followed by a port: that is
// still a text to prefix.
bool HasOwnScheme(const AnsiString& S) {
  const AnsiString Scheme = SchemeOf(S);
  if (Scheme.empty()) return false;
  // For "host:80/a" the scheme is 4 long, so After is 5, the digits end at 7 and the slash there
  // marks a port: no scheme. For "mailto:5a" the digits end at the "a", so the scheme stands.
  const size_t After = Scheme.size() + 1;
  if (After < S.size() && std::isdigit(static_cast<unsigned char>(S[After]))) {
    size_t I = After;
    while (I < S.size() && std::isdigit(static_cast<unsigned char>(S[I]))) ++I;
    if (I == S.size() || S[I] == '/') return false;
  }
  return true;
}

}  // namespace

bool IsOpenableLink(const AnsiString& ALink) {
  for (char C : ALink)
    if (static_cast<unsigned char>(C) < 32 || C == 127 || C == ' ') return false;
  const AnsiString Scheme = LowerCase(SchemeOf(ALink));
  // "mailto:" itself is 7 characters, so at least one must follow.
  if (Scheme == "mailto") return ALink.size() > 7;
  if (Scheme != "http" && Scheme != "https") return false;
  const size_t Rest = Scheme.size() + 1;
  // "http://" and a host at least: "http:///path" names none.
  return ALink.size() > Rest + 2 && ALink.compare(Rest, 2, "//") == 0 && ALink[Rest + 2] != '/';
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner), FPrefix(cxGetResourceString(cxSHyperLinkPrefix)) {
  // Has to agree with the default of false published for AutoSelect below.
  AutoSelect = false;
}

// Sources of other classes go to the base. The fields are written without their setters, so the
// single Changed before EndUpdate reports the whole copy.
void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
  if (!S) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomTextEditProperties::Assign(Source);
  FAutoComplete = S->FAutoComplete;
  FSingleClick = S->FSingleClick;
  FLinkColor = S->FLinkColor;
  // The handler is copied too, so the same OnStartClick then serves both properties objects.
  OnStartClick = S->OnStartClick;
  FPrefix = S->FPrefix;
  FStartKey = S->FStartKey;
  Changed();
  EndUpdate();
}

void TcxCustomHyperLinkEditProperties::SetSingleClick(bool V) {
  if (V == FSingleClick) return;
  FSingleClick = V;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor V) {
  if (V == FLinkColor) return;
  FLinkColor = V;
  Changed();
}

// The default prefix is a resource string, so it is compared at run time instead of being declared
// as a constant default.
bool TcxCustomHyperLinkEditProperties::IsPrefixStored() const {
  return FPrefix != cxGetResourceString(cxSHyperLinkPrefix);
}

void TcxCustomHyperLinkEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomTextEditProperties::DefineProperties(Filer);
  // The published Prefix leaves an empty text out; written here, an empty
  // Prefix reads back empty instead of the default.
  Filer->DefineProperty(
      "Prefix", [this](TReader* R) { FPrefix = R->ReadString(); }, [this](TWriter* W) { W->WriteString(FPrefix); },
      FPrefix.empty() && IsPrefixStored());
}

AnsiString TcxCustomHyperLinkEditProperties::MakeLink(const AnsiString& AText) const {
  const AnsiString T = Trim(AText);
  if (!FAutoComplete || FPrefix.empty() || T.empty() || T.compare(0, FPrefix.size(), FPrefix) == 0) return AText;
  // A text with a scheme of its own ("https://", "mailto:") is a link
  // already: another prefix would only break it.
  if (HasOwnScheme(T)) return AText;
  return FPrefix + T;
}

// The decision is made on the ANSI form, but the result is built from the wide text, so characters
// that the code page lacks are kept.
WideString TcxCustomHyperLinkEditProperties::MakeWideLink(const WideString& AText) const {
  const AnsiString Ansi = WideToAnsi(AText);
  if (MakeLink(Ansi) == Ansi) return AText;
  return AnsiToWide(FPrefix) + WideTrim(AText);
}

// Completes the link before the base validates, so the base sees the text with its prefix. Wide
// values take their own path to avoid a lossy trip through ANSI.
void TcxCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText,
                                                            bool& AError, TcxCustomEdit* AEdit) {
  if (!VarHoldsWideChars(ADisplayValue))
    ADisplayValue = Variant(MakeLink(VarToStr(ADisplayValue)));
  else
    ADisplayValue = Variant(MakeWideLink(ADisplayValue.AsWideString()));
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomHyperLinkEditProperties::CreateViewInfo() const {
  auto V = std::make_unique<TcxHyperLinkEditViewInfo>();
  // The colour is copied into the view info, which can then paint without going back to the
  // properties.
  V->LinkColor = FLinkColor;
  return V;
}

void TcxHyperLinkEditProperties::Published(TPublished<TcxHyperLinkEditProperties>& P) {
  using C = TcxHyperLinkEditProperties;
  KeepBaseEditSettings(P, {"Alignment", "AssignedValues", "AutoSelect", "ClearKey", "ReadOnly",
                           "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged",
                           "OnValidate"});
  P.Property("AutoComplete", &C::GetAutoComplete, &C::SetAutoComplete).Default(true);
  P.Property("AutoSelect", &C::AutoSelect, &C::AutoSelect).Default(false);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("IncrementalSearch", &C::GetIncrementalSearch, &C::SetIncrementalSearch).Default(true);
  P.Property("LinkColor", &C::GetLinkColor, &C::SetLinkColor).Default(clBlue);
  P.Property("LookupItems", &C::GetLookupItems, &C::SetLookupItems);
  P.Property("LookupItemsSorted", &C::GetLookupItemsSorted, &C::SetLookupItemsSorted).Default(false);
  P.Property("Prefix", &C::GetPrefix, &C::SetPrefix).Stored(&C::IsPrefixStored);
  P.Property("SingleClick", &C::GetSingleClick, &C::SetSingleClick).Default(false);
  P.Property("StartKey", &C::GetStartKey, &C::SetStartKey).Default(TShortCut(16397));
  P.Property("OnStartClick", &C::OnStartClick, &C::OnStartClick);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
}

// ---------------------------------------------------------------------------
// Style and view info

TColor TcxHyperLinkStyle::GetTextColor() const {
  // In direct access mode the base's colour is used. Otherwise the owning edit's LinkColor
  // applies, and blue, also the default of LinkColor, stands in when the owner is another object
  // or null.
  if (DirectAccessMode()) return TcxEditStyle::GetTextColor();
  if (auto* E = dynamic_cast<TcxCustomHyperLinkEdit*>(Owner())) return E->LinkProperties()->GetLinkColor();
  return clBlue;
}

TFontStyles TcxHyperLinkStyle::GetTextStyle() const {
  TFontStyles S = TcxEditStyle::GetTextStyle();
  S.Include(fsUnderline);
  return S;
}

// Hands back a newly allocated style that the caller must take over.
TcxContainerStyle* NewHyperLinkStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                     TcxContainerStateItem AState) {
  return new TcxHyperLinkStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

void TcxHyperLinkEditViewInfo::PrepareCanvasFont(TcxCanvas* ACanvas) {
  // With an edit control attached the canvas font is left alone; colour and underline are then the
  // business of TcxHyperLinkStyle.
  if (Edit) return;
  TFontStyles S = ACanvas->Canvas()->Font()->GetStyle();
  S.Include(fsUnderline);
  ACanvas->Canvas()->Font()->SetStyle(S);
  ACanvas->Canvas()->Font()->SetColor(LinkColor);
}

// ---------------------------------------------------------------------------
// The control

TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace) {
  // Virtual calls from the base constructor cannot reach this class, so the styles are made anew
  // here, before InitializeEdit.
  RecreateStyles();
  InitializeEdit();
}

// The control's own properties are asked first, then the active ones if they are a different
// object. Both handlers may run, and one assigned handler is enough to suppress the opening. Each
// call is followed by an Alive test because a handler may free this control.
void TcxCustomHyperLinkEdit::StartLink() {
  TcxObjectLinkGuard Alive(this);
  auto* Own = static_cast<TcxCustomHyperLinkEditProperties*>(TcxCustomEdit::GetProperties());
  TcxCustomHyperLinkEditProperties* Active = LinkProperties();
  bool Handled = false;
  if (Own->OnStartClick.Assigned()) {
    Handled = true;
    Own->OnStartClick(this);
    if (!Alive.Alive()) return;
  }
  if (Active != Own && Active->OnStartClick.Assigned()) {
    Handled = true;
    Active->OnStartClick(this);
    if (!Alive.Alive()) return;
  }
  if (Handled) return;
  AnsiString Text;
  GetCurrentDisplayText(Text);
  if (Trim(Text).empty()) return;
  // The link in the characters shown: its ANSI form would open their
  // question marks.
  const WideString Shown = GetWideText();
  // The wide text is used when its ANSI form equals the display text; if the two differ, the
  // display text wins and is widened. The prefix is added here again because the text may not have
  // been validated yet.
  const WideString Link = WideTrim(Active->MakeWideLink(WideToAnsi(Shown) == Text ? Shown : AnsiToWide(Text)));
  // Anything else (a path, "file:", a program's own scheme) would be
  // opened or run by the desktop as it stands.
  if (!IsOpenableLink(WideToAnsi(Link))) return;
  ShellExecuteW(nullptr, u"OPEN", Link.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TcxCustomHyperLinkEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const TShortCut S = ShortCut(Key, Shift);
  // The zero tests keep a StartKey of 0 from matching, so 0 means that no key starts the link.
  if (Key != 0 && S != 0 && S == LinkProperties()->GetStartKey()) {
    TcxObjectLinkGuard Alive(this);
    StartLink();
    // Clearing Key marks the keystroke as used; it is skipped when the handler has destroyed the
    // control.
    if (Alive.Alive()) Key = 0;
    return;
  }
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomHyperLinkEdit::DblClick() {
  TcxObjectLinkGuard Alive(this);
  TcxCustomTextEdit::DblClick();
  // With SingleClick on, MouseUp does the opening, so a double click must not add another start.
  if (Alive.Alive() && !LinkProperties()->GetSingleClick()) StartLink();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  if (!Alive.Alive()) return;
  const TRect C = GetClientRect();
  const TPoint P{X, Y};
  // A drag that selected text does not open the link.
  if (Button == mbLeft && LinkProperties()->GetSingleClick() && PtInRect(&C, P) && GetSelLength() == 0) StartLink();
}

void TcxCustomHyperLinkEdit::NotifyMouseEnter(TControl* AControl) {
  TcxCustomTextEdit::NotifyMouseEnter(AControl);
  // Only a default cursor is replaced, which leaves one chosen by the program in place. The flag
  // stops a repeated enter from saving the hand itself as the cursor to restore.
  if (LinkProperties()->GetSingleClick() && GetCursor() == crDefault && !FHandCursor) {
    FSavedCursor = GetCursor();
    FHandCursor = true;
    SetCursor(TCursor(crcxHandPoint));
    if (FInnerEdit) FInnerEdit->SetCursor(TCursor(crcxHandPoint));
  }
}

void TcxCustomHyperLinkEdit::NotifyMouseLeave(TControl* AControl) {
  TcxCustomTextEdit::NotifyMouseLeave(AControl);
  // Tests the flag and not SingleClick, so the cursor is restored even if that property was
  // switched off while the mouse was inside.
  if (FHandCursor) {
    FHandCursor = false;
    SetCursor(FSavedCursor);
    if (FInnerEdit) FInnerEdit->SetCursor(FSavedCursor);
  }
}

void TcxCustomHyperLinkEdit::SelectAll() {
  // MouseUp opens a link only when nothing is selected; selecting the whole text of an in-place
  // edit would make a single click do nothing.
  if (IsInplace() && LinkProperties()->GetSingleClick()) return;
  TcxCustomTextEdit::SelectAll();
}

void TcxCustomHyperLinkEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomTextEdit::PropertiesChanged(Sender);
  // A new link colour shows at once.
  if (!IsBeingDestroyed()) ApplyStyleToControl(nullptr);
}

TcxHyperLinkEdit::TcxHyperLinkEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomHyperLinkEdit(AOwner, AIsInplace) {
  // Second run after the one in the base constructor, now with this class's overrides in effect.
  InitializeEdit();
}

void TcxHyperLinkEdit::Published(TPublished<TcxHyperLinkEdit>& P) {
  PublishTextEditProperties(P);
  PublishControlProperties(P);
}

void cxHyperLinkEditInitialization() {
  if (GHyperLinkStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxHyperLinkEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryHyperLinkItem));
}

void cxHyperLinkEditFinalization() {
  // Surplus calls are ignored before the decrement, so they cannot unbalance a later
  // initialization.
  if (GHyperLinkStart == 0 || --GHyperLinkStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxHyperLinkEditProperties::StaticClass());
}
