// The memo source's search and replace engine over its lines (plain,
// whole-word or TRegExpr patterns), the commands around it, and the global
// search settings.
#include "editor/text/Search.h"

#include <algorithm>

#include "editor/base/DCRegExpr.h"
#include "editor/exchange/UnicodeRuns.h"
#include "editor/text/CharLines.h"
#include "editor/base/EdConsts.h"
#include "editor/base/ObjectParams.h"
#include "editor/text/MemoSource.h"
#include "editor/text/SearchUi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Guards.h"

namespace {
// SearchSourceDestroyed clears this when the source dies during the modal loop, which is how
// RunSearchDialog learns that it may no longer touch the source.
TCustomMemoSource* GDialogSource = nullptr;  // the source whose modal dialog is shown
TCustomMemoSource* GCurrentSource = nullptr;  // the source of the editor that last had the focus

// Raised for the duration of a search so that its caret moves keep the
// selection.
class TSkipClear {
public:
  // A count and not a flag, because the guards nest: ReplaceRun holds one for the whole run while
  // each SearchText inside it takes and drops its own.
  explicit TSkipClear(TCustomMemoSource& S) : FSource(S) { ++FSource.SkipClearSelection; }
  ~TSkipClear() { --FSource.SkipClearSelection; }

private:
  TCustomMemoSource& FSource;
};

void ShowInformation(const AnsiString& Text) { ShowInformationBox(Text); }

// Dialog texts show "&" as written.
AnsiString ShownText(const AnsiString& S) { return MultiplyChar(S, '&', 1); }

}  // namespace

// Format works on ANSI text, so it only places the marker \x01, and the characters go in after
// widening; otherwise those the code page lacks would be lost. The pattern "Find '%s'" with a&b
// gives "Find 'a&&b'".
WideString WithShownChars(const AnsiString& Pattern, const WideString& Chars) {
  WideString Shown;
  for (char16_t C : Chars) {
    Shown += C;
    if (C == u'&') Shown += C;
  }
  const WideString W = AnsiToWide(Format(Pattern, {AnsiString("\x01")}));
  const size_t At = W.find(u'\x01');
  return At == WideString::npos ? W : W.substr(0, At) + Shown + W.substr(At + 1);
}

void TSearchOptions::SetDefaults() {
  CaseSensitive = WholeWordsOnly = RegularExpr = false;
  Direction = sdForward;
  Scope = ssGlobal;
  Origin = soEntireScope;
  PromptOnReplace = false;
  TextToFind.clear();
  ReplaceWith.clear();
  FFindChars.clear();
  FReplaceChars.clear();
  FirstSearch = InReplace = ReplaceAll = ShowNotFound = false;
  Where = swDirectories;
  FileMask.clear();
  IncludeSubDirs = false;
}

// The characters count while the ANSI form is still theirs: a text put
// into TextToFind or ReplaceWith directly is read in the ANSI code page.
WideString TSearchOptions::CharsOf(const AnsiString& Ansi, const WideString& Chars) {
  // The round trip detects stale characters. If FFindChars still holds xyz while TextToFind was
  // assigned abc, xyz converts to xyz, differs from abc, and the ANSI text wins.
  if (!Chars.empty() && WideToAnsi(Chars) == Ansi) return Chars;
  return AnsiToWide(Ansi);
}

AnsiString TSearchOptions::Utf8Of(const AnsiString& Ansi, const WideString& Chars) {
  const WideString W = CharsOf(Ansi, Chars);
  // Empty means the ANSI form alone reproduces the characters. Read back, an empty value leaves
  // the character copy empty, and CharsOf then falls back to the ANSI form.
  return AnsiToWide(Ansi) == W ? AnsiString() : UTF8Encode(W);
}

void TSearchOptions::SetFindChars(const WideString& Value) {
  FFindChars = Value;
  TextToFind = WideToAnsi(Value);
}

void TSearchOptions::SetReplaceChars(const WideString& Value) {
  FReplaceChars = Value;
  ReplaceWith = WideToAnsi(Value);
}

// Read after the ANSI form (the order of the properties): it stands only
// while it agrees with that form.
void TSearchOptions::SetTextToFindUtf8(const AnsiString& Value) { FFindChars = UTF8Decode(Value); }
void TSearchOptions::SetReplaceWithUtf8(const AnsiString& Value) { FReplaceChars = UTF8Decode(Value); }

TSearchOptions* GetSearchOptions() {
  // The static initializer registers the class once, on the first call and ahead of the first
  // lookup below.
  static const bool Registered = [] {
    RegisterEnvironmentOptions(TSearchOptions::StaticClass());
    return true;
  }();
  (void)Registered;
  return GetGlobalOptions<TSearchOptions>();
}

TCustomMemoSource* CurrentSearchSource() { return GCurrentSource; }
void SetCurrentSearchSource(TCustomMemoSource* Source) { GCurrentSource = Source; }

namespace {
TSearchSourceGoneHandler GSourceGone = nullptr;
}

void SetSearchSourceGoneHandler(TSearchSourceGoneHandler Handler) { GSourceGone = Handler; }

namespace {
TSearchCaretMovedHandler GCaretMoved = nullptr;
}

void SetSearchCaretMovedHandler(TSearchCaretMovedHandler Handler) { GCaretMoved = Handler; }

bool SearchCaretMoveWanted(TCustomMemoSource* Source) {
  return GCaretMoved && Source && Source == GCurrentSource;
}

void SearchSourceCaretMoved(TCustomMemoSource* Source, const TRect& ScreenLine) {
  if (SearchCaretMoveWanted(Source)) GCaretMoved(ScreenLine);
}

void SearchSourceDestroyed(TCustomMemoSource* Source) {
  if (GDialogSource == Source) GDialogSource = nullptr;
  if (GCurrentSource == Source) {
    // The pointer is cleared before the handler runs, so a handler that asks CurrentSearchSource
    // gets null and not the source being destroyed.
    GCurrentSource = nullptr;
    if (GSourceGone) GSourceGone();
  }
}

// ---------------------------------------------------------------------------
// Dialogs

Integer& TCustomMemoSource::SearchDialogMode() {
  // One value for the whole process, changed through the returned reference. With 1,
  // ShowSearchReplaceForm declines and the modal dialogs are used; other values use the combined
  // window, and 0 also makes DoSearchException start out as handled.
  static Integer Mode = 1;
  return Mode;
}

TSearchOptions* TCustomMemoSource::GetSearchOptions() const { return ::GetSearchOptions(); }

static TForm* MakeSearchDialog(TCustomMemoSource* Source, const char* ClassName) {
  TForm* Dialog = CreateEditorDialog(ClassName);
  if (Dialog && Source->OnCreateDialog.Assigned()) Source->OnCreateDialog(Source, Dialog);
  return Dialog;
}

TForm* TCustomMemoSource::CreateReplaceDialog() {
  if (GetReadOnly()) return nullptr;
  return MakeSearchDialog(this, "TReplDialog");
}

TForm* TCustomMemoSource::CreateFindDialog() { return MakeSearchDialog(this, "TSrchDialog"); }

TForm* TCustomMemoSource::CreateSearchReplaceDialog() { return MakeSearchDialog(this, "TFrmSearRepl"); }

// True means the combined window has taken over and the caller must not open its modal dialog. The
// caret line is passed counted from 1.
bool TCustomMemoSource::ShowSearchReplaceForm(bool Replace) {
  if (SearchDialogMode() == 1) return false;
  TForm* Window = SearchReplaceWindow([this] { return CreateSearchReplaceDialog(); });
  PrepareSearchOptions();
  ShowSearchReplaceWindow(Window, GetCaretLine() + 1, Replace);
  return true;
}

// What the dialog ended with; Other also when the source went meanwhile.
static TDialogOutcome RunSearchDialog(TCustomMemoSource* Source, TForm* Dialog) {
  GDialogSource = Source;
  TDialogOutcome R = TDialogOutcome::Other;
  try {
    R = ShowAndFreeDialog(Dialog);
  } catch (...) {
    GDialogSource = nullptr;
    throw;
  }
  // FindText and ReplaceText run only for Ok or All, so turning the result into Other keeps the
  // callers from using a source destroyed while the dialog was open.
  const bool Alive = GDialogSource == Source;
  GDialogSource = nullptr;
  return Alive ? R : TDialogOutcome::Other;
}

void TCustomMemoSource::ShowFindDialog() {
  if (ShowSearchReplaceForm(false)) return;
  PrepareSearchOptions();
  TForm* Dialog = CreateFindDialog();
  if (!Dialog) return;
  if (RunSearchDialog(this, Dialog) == TDialogOutcome::Ok) FindText();
}

void TCustomMemoSource::ShowReplaceDialog() {
  if (ShowSearchReplaceForm(true)) return;
  PrepareSearchOptions();
  TForm* Dialog = CreateReplaceDialog();
  if (!Dialog) return;
  const TDialogOutcome R = RunSearchDialog(this, Dialog);
  // Ok and All take the same path here; whether one match or all are replaced is decided in
  // ReplaceRun from the ReplaceAll option.
  if (R == TDialogOutcome::Ok || R == TDialogOutcome::All) ReplaceText();
}

// True tells the caller to stay silent: SearchText then shows no message box and RefuseSearch does
// not throw.
bool TCustomMemoSource::DoSearchException(Exception& Error) {
  bool Handled = SearchDialogMode() == 0;
  if (OnSearchException.Assigned()) OnSearchException(this, Error, Handled);
  return Handled;
}

void TCustomMemoSource::DoBeforeFindReplace(bool Replace) {
  if (OnBeforeFindReplace.Assigned()) OnBeforeFindReplace(this, Replace);
}

void TCustomMemoSource::PrepareSearchOptions() {
  TSearchOptions* O = GetSearchOptions();
  if (FOptions.Contains(soFindTextAtCursor)) O->SetFindChars(WordCharsAt(GetCaretChar(), GetCaretLine()));
  const Integer C = GetCaretChar(), L = GetCaretLine();
  // A selection limits the search only when the caret is in it or at one of its corners; a
  // selection elsewhere leaves the scope global.
  O->Scope = HasSelection() && (IsInSelection(C, L) || IsCaretAtCorner(C, L)) ? ssSelectedText : ssGlobal;
}

void TCustomMemoSource::ToggleCaseSensitive() {
  TSearchOptions* O = GetSearchOptions();
  O->CaseSensitive = !O->CaseSensitive;
}

void TCustomMemoSource::ToggleRegularExpr() {
  TSearchOptions* O = GetSearchOptions();
  O->RegularExpr = !O->RegularExpr;
}

// ---------------------------------------------------------------------------
// Commands

void TCustomMemoSource::FindText() {
  TSearchOptions* O = GetSearchOptions();
  // Makes SearchText honour Origin for this one search. SearchText clears the flag again, so a
  // later FindNext goes on from the caret.
  O->FirstSearch = true;
  O->InReplace = false;
  O->ShowNotFound = true;
  Integer Len = 0;
  SearchText(Len);
}

void TCustomMemoSource::ReplaceText() {
  TSearchOptions* O = GetSearchOptions();
  O->FirstSearch = true;
  O->InReplace = true;
  O->ShowNotFound = true;
  ReplaceRun();
}

void TCustomMemoSource::FindNext() {
  TSearchOptions* O = GetSearchOptions();
  O->ShowNotFound = true;
  // The selection may have gone since the last search, and SearchText returns False at once for
  // selection scope without a selection.
  if (!HasSelection()) O->Scope = ssGlobal;
  if (O->FirstSearch) return;  // no search has run yet
  if (O->InReplace) {
    ReplaceRun();
  } else {
    Integer Len = 0;
    SearchText(Len);
  }
}

// ---------------------------------------------------------------------------
// The search

WideString TCustomMemoSource::WordCharsAt(Integer Column, Integer Line) {
  Integer Stop = 0, Start = 0;
  GetWordBounds(Column, Line, wsWordOnly, Stop, Start);
  // The bounds count columns from 1, both inclusive, and Stop is passed before Start. Inverted
  // bounds, or both 0, mean there is no word.
  if (Stop < Start || (Stop == 0 && Start == 0)) return WideString();
  AnsiString Styles;
  if (ParserKeepsAttributes()) GetExpandedColorData(Line, Styles);
  std::vector<Integer> Starts;
  const WideString W =
      LineCharacters(GetExpandedLine(Line), Styles, [this](Byte Style) { return StyleCharset(Style); }, &Starts);
  // Starts turns display columns into character indexes. Where each column is one character, Start
  // 3 and Stop 5 give From 2 and To 5, so three characters are copied. The clamps keep bounds past
  // the line's end inside the table.
  const Integer From = Starts[size_t(std::clamp<Integer>(Start - 1, 0, Integer(Starts.size()) - 1))];
  const Integer To = Starts[size_t(std::clamp<Integer>(Stop, 0, Integer(Starts.size()) - 1))];
  return W.substr(size_t(From), size_t(std::max(To - From, 0)));
}

bool TCustomMemoSource::IsDelimiter(char16_t C) const {
  if (C < 0x80) return IsDelimChar(char(C));
  bool Missing = false;
  // A character past ASCII is a delimiter only if the ANSI code page has it as a single byte that
  // is one. Characters the page lacks, or writes with two bytes, count as parts of words.
  const AnsiString A = WideToAnsi(std::u16string_view(&C, 1), CP_ACP, &Missing);
  return !Missing && A.size() == 1 && IsDelimChar(A[0]);
}

Byte TCustomMemoSource::StyleCharset(Byte Style) const {
  if (!ParserKeepsAttributes()) return DEFAULT_CHARSET;
  const TFont* F = FSyntaxParser->GetFont(Style);
  return F ? Byte(F->GetCharset()) : DEFAULT_CHARSET;
}

// Looks at all 256 possible styles, not at those the text uses, so a single style font with
// another code page is enough to have the lines searched as characters.
bool TCustomMemoSource::HoldsOtherCodePages() const {
  if (!ParserKeepsAttributes()) return false;
  const UINT Acp = GetACP();
  for (Integer Style = 0; Style < 256; ++Style)
    if (RunCodePage(StyleCharset(Byte(Style))) != Acp) return true;
  return false;
}

// Reports a refused search: an exception unless a handler takes it.
static void RefuseSearch(TCustomMemoSource& Src, const AnsiString& Message) {
  Exception E(Message);
  if (!Src.DoSearchException(E)) throw E;
}

// On success Len is the match's width in display columns, and the caret stands behind the match
// going forward or before it going backward. ReplaceStep relies on both to find the text it must
// delete.
bool TCustomMemoSource::SearchText(Integer& Len) {
  Len = 0;
  TSearchOptions* O = GetSearchOptions();
  TSkipClear Skip(*this);
  DoBeforeFindReplace(false);
  const bool InSelection = O->Scope == ssSelectedText;
  if (InSelection && !HasSelection()) {
    // Only a first search reports the missing selection; a repeated one ends quietly.
    if (O->FirstSearch) RefuseSearch(*this, "Tried to search marked block but it is invalid");
    return false;
  }
  BeginUpdate(MemoCode::Search);
  bool Found = false;
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const AnsiString& What = O->TextToFind;
    const WideString Chars = O->FindChars();
    // Text with a delimiter in it is not one word, so whole-word matching is dropped, for example
    // for "foo bar" where the space is a delimiter. The shared option itself changes, so this
    // outlasts the search.
    if (O->WholeWordsOnly && !O->RegularExpr) {
      for (char16_t C : Chars)
        if (IsDelimiter(C)) {
          O->WholeWordsOnly = false;
          break;
        }
    }
    // Text the ANSI code page lacks, or lines with runs of other code pages,
    // are searched as characters; so is a pattern without case that has
    // letters past ASCII, whose case only the characters' folding knows.
    const bool AsChars = !FitsAnsiCodePage(Chars) || HoldsOtherCodePages() ||
                         (O->RegularExpr && !O->CaseSensitive &&
                          std::any_of(Chars.begin(), Chars.end(), [](char16_t C) { return C >= 0x80; }));
    const TRect Sel = GetSelectionRect();
    const bool StreamSel = FSelectionType == stStreamSel;
    TStrings* Lines = FLines.get();
    TPoint Pos = GetCaretPoint();
    if (InSelection) {
      const Integer C = GetCaretChar(), L = GetCaretLine();
      if (O->FirstSearch && O->Origin == soFromCursor && !IsInSelection(C, L) && !IsCaretAtCorner(C, L)) {
        RefuseSearch(*this, "Tried to search marked block from cursor but cursor is outside block");
        EndUpdate();
        return false;
      }
      Lines = FSelStrings.get();
      Pos.Y -= Sel.Top;
      // The selection's lines start at its left column: on its first line
      // for a stream, on every line for a block.
      if (!StreamSel || Pos.Y == 0) Pos.X = std::max(Pos.X - Sel.Left, 0);
    }
    const bool Forward = O->Direction == sdForward;
    // Pos.X counts characters from 1 and names the first one to look at. With the caret at column
    // 5, forward starts at 6, the character right of it, and backward at 5, the one left of it.
    if (Forward) ++Pos.X;
    if (O->FirstSearch && O->Origin == soEntireScope) {
      if (Forward) {
        Pos = {1, 0};
      } else {
        const Integer Last = std::max(Lines->GetCount() - 1, 0);
        Pos = {Integer(Lines->GetStrings(Last).size()), Last};
      }
    }
    // Cleared before the engine runs, so a search that finds nothing or throws still counts as run
    // and FindNext can repeat it. The refusals above return with the flag still set.
    O->FirstSearch = false;
    const TPoint StartPos = Pos;
    bool Failed = false;
    {
      // The inner block ends this guard before the not-found message below, so that box appears
      // with the former cursor back.
      THourGlass Cursor;
      try {
        // As characters: the lines' UTF-8, folded here for a plain search
        // without case; positions go there and back.
        std::unique_ptr<TCharLines> CharLines;
        AnsiString Pattern = What;
        // A copy, since the character search removes entries from it and the source's own set must
        // keep them.
        TCharSet Delims = FDelimSet;
        if (AsChars) {
          const bool Fold = !O->CaseSensitive && !O->RegularExpr;
          // Hides the rectangle Sel of the outer scope: inside this block Sel is the list of
          // selection lines.
          TSelectionStrings* Sel = FSelStrings.get();
          CharLines = std::make_unique<TCharLines>(
              Lines,
              [this, InSelection, Sel](Integer Line) {
                AnsiString Styles;
                if (!ParserKeepsAttributes()) return Styles;
                if (InSelection) {
                  // While this is set, GetStrings yields the line's styles. It must be reset at
                  // once, because in a selection search Lines is this same list and is read for
                  // its text.
                  Sel->WithAttributes = true;
                  Styles = Sel->GetStrings(Line);
                  Sel->WithAttributes = false;
                } else {
                  GetExpandedColorData(Line, Styles);
                }
                return Styles;
              },
              [this](Byte Style) { return StyleCharset(Style); }, Fold);
          Pattern = UTF8Encode(Fold ? WideUpperCase(Chars) : Chars);
          // Letters of any script are word characters; a UTF-8 byte is never
          // a delimiter of its own.
          for (size_t C = 0x80; C < Delims.size(); ++C) Delims.reset(C);
          if (Pos.Y >= 0 && Pos.Y < Lines->GetCount()) {
            // Columns become UTF-8 byte positions, both counted from 1. In a line starting with é,
            // one column but two bytes, a forward start at column 2 becomes byte 3. Backward, 0
            // means nothing lies left of the caret and stays 0.
            if (Forward) Pos.X = CharLines->ToUtf8(Pos.Y, Pos.X - 1) + 1;
            else Pos.X = Pos.X <= 0 ? 0 : CharLines->ToUtf8Holding(Pos.Y, Pos.X - 1) + 1;
          }
        }
        TStrings* Searched = CharLines ? static_cast<TStrings*>(CharLines.get()) : Lines;
        std::unique_ptr<TRegExpr> Compiled;
        TLineMatcher Matcher;
        if (O->RegularExpr) {
          Compiled = std::make_unique<TRegExpr>(Pattern, O->CaseSensitive,
                                                AsChars ? TRegExprText::Utf8 : TRegExprText::Bytes);
          if (IsAnchorOnlyPattern(Pattern)) Pos.X += Forward ? 1 : -1;
          // Matcher holds this bare pointer, so Compiled must live until SearchInLines has
          // returned.
          TRegExpr* R = Compiled.get();
          Matcher = [R](const AnsiString& Line, Integer& P, Integer& N, bool Fwd) { return R->Search(Line, P, N, Fwd); };
        }
        Byte Flags = 0;
        // A plain search as characters without case has already folded both the pattern and the
        // lines to upper case, so the engine can compare exactly.
        if (O->CaseSensitive || (AsChars && !O->RegularExpr)) Flags |= sfCaseSensitive;
        if (O->WholeWordsOnly) Flags |= sfWholeWords;
        if (!Forward) Flags |= sfBackward;
        Found = SearchInLines(Pattern, Searched, Flags, Matcher, Len, Pos, Delims);
        if (Found && CharLines) {
          // Both ends are converted and subtracted, because bytes and columns differ in number. A
          // match on é at the line's start has Len 2 in bytes, becomes columns 0 to 1, and so gets
          // Len 1.
          const Integer From = CharLines->ToColumn(Pos.Y, Pos.X - 1);
          Len = Len == 0 ? 0 : CharLines->ToColumnAfter(Pos.Y, Pos.X - 1 + Len) - From;
          Pos.X = From + 1;
        }
      } catch (Exception& E) {
        // Keeps the not-found message from following the error.
        Failed = true;
        Found = false;
        if (!DoSearchException(E)) {
          // Searching as characters, the message names the pattern in UTF-8.
          if (AsChars) ShowInformationBox(UTF8Decode(E.Message()));
          else ShowInformation(E.Message());
        }
      }
    }
    if (Found) {
      // An empty match right where the search began would leave the caret in place, and FindNext
      // would return it forever. For x* on abc, a start at column 1 moves to 2; past the line's
      // end it goes to the next line's first column.
      if (Forward && O->RegularExpr && Len == 0 && Pos == StartPos) {
        if (Pos.X > Integer(Lines->GetStrings(Pos.Y).size()))
          Pos = {1, Pos.Y + 1};
        else
          ++Pos.X;
      }
      if (InSelection) {
        // Undoes the shift made before the search. The first-line test needs the relative Pos.Y,
        // so Sel.Top is added last.
        if (!StreamSel || Pos.Y == 0) Pos.X += Sel.Left;
        Pos.Y += Sel.Top;
      }
      const Integer Col = Pos.X - 1;
      // The rectangle's bottom is exclusive, hence the added 1, while the stream selection below
      // names the same line twice.
      FFoundRect = {Col, Pos.Y, Col + Len, Pos.Y + 1};
      // A search inside a selection leaves it alone, since selecting the match would replace the
      // scope that the next search needs.
      if (FOptions.Contains(soSelectFoundText) && (!HasSelection() || !InSelection)) {
        FSelectionType = stStreamSel;
        DoSetSelectionRect({Col, Pos.Y, Col + Len, Pos.Y});
      }
      SetCaret(Forward ? Col + Len : Col, Pos.Y);
    } else if (!Failed && O->ShowNotFound) {
      const AnsiString Message = Format(LoadResText(EdConsts::SSearchNotFound), {ShownText(What)});
      // The handler gets the message in ANSI; the box shown when it declines is built from the
      // characters.
      Exception E(Message);
      if (!DoSearchException(E)) ShowInformationBox(WithShownChars(LoadResText(EdConsts::SSearchNotFound), Chars));
    }
  }
  return Found;
}

// ---------------------------------------------------------------------------
// Replace

bool TCustomMemoSource::ReplaceStep() {
  // The result says whether to go on, not whether text changed: a No answer returns True, while no
  // match or Cancel returns False. FReplacedCount counts the real replacements.
  TSearchOptions* O = GetSearchOptions();
  Integer Len = 0;
  if (!SearchText(Len)) return false;
  if (O->PromptOnReplace) {
    const TReplaceAnswer Answer =
        AskReplaceConfirmation(WithShownChars("Replace this occurence of '%s'?", O->FindChars()));
    if (Answer == TReplaceAnswer::Cancel) return false;
    if (Answer == TReplaceAnswer::No) return true;
    if (Answer == TReplaceAnswer::All) {
      O->PromptOnReplace = false;
      O->ReplaceAll = true;
      // Puts the remaining replacements in one update group that outlives this step.
      // FReplaceAllGroups counts the EndUpdate calls still owed, which ReplaceAllLoop or
      // ReplaceRun makes.
      BeginUpdate(MemoCode::Replace);
      ++FReplaceAllGroups;
    }
  }
  const AnsiString With = O->ReplaceWith;
  const WideString WithChars = O->ReplaceChars();
  // The replacement as characters where the ANSI code page lacks some or
  // the text it lands in is of another code page; the display columns
  // added.
  auto InsertWith = [&]() -> Integer {
    if (InsertCharsHook.Assigned() && ParserKeepsAttributes() &&
        (!FitsAnsiCodePage(WithChars) ||
         RunCodePage(StyleCharset(Byte(GetAttributeAt(GetCaretChar(), GetCaretLine())))) != GetACP())) {
      Integer Added = 0;
      InsertCharsHook(this, WithChars, Added);
      return Added;
    }
    InsertText(With);
    return InsertedLength();
  };
  // The replacement wears the look of the text it replaces: the first
  // matched character's (the one before the match for an empty match), read
  // from the text afresh for every match, never the previous match's.
  auto TakeMatchedLook = [&] {
    if (!ParserKeepsAttributes()) return;
    const Integer C = GetCaretChar();
    // Columns count from 1 here. With the caret at 4 before a match, column 5 is its first
    // character; for an empty match column 4 is the one before it. This has to run before
    // DeleteChars removes the text.
    DefaultAttribute = AttributeInText(Len > 0 ? C + 1 : C, GetCaretLine());
  };
  BeginUpdate(MemoCode::Replace);
  const bool OldManual = FManualPosition;
  FManualPosition = true;
  try {
    if (O->Direction == sdBackward) {
      TakeMatchedLook();
      // The caret already stands at the match's start and is left before the new text, so the next
      // backward search does not meet the replacement.
      DeleteChars(Len);
      if (!WithChars.empty()) InsertWith();
    } else {
      MoveCaret(0, -Len);
      TakeMatchedLook();
      DeleteChars(Len);
      // Stepping over the new text keeps it out of the next search. Without this, replacing a with
      // aa would find its own output and a replace-all would not end.
      if (!WithChars.empty()) MoveCaret(0, InsertWith());
    }
  } catch (...) {
    FManualPosition = OldManual;
    EndUpdate();
    throw;
  }
  FManualPosition = OldManual;
  EndUpdate();
  ++FReplacedCount;
  return true;
}

void TCustomMemoSource::ReplaceAllLoop() {
  TSearchOptions* O = GetSearchOptions();
  // Saved because an All answer inside the loop clears the option. CloseGroups must go by the
  // state at the start; the group opened by such an answer is left to ReplaceRun.
  const bool Prompting = O->PromptOnReplace;
  std::unique_ptr<THourGlass> Cursor;
  if (!Prompting) {
    BeginUpdate(MemoCode::Replace);
    ++FReplaceAllGroups;
    Cursor = std::make_unique<THourGlass>();
  }
  auto CloseGroups = [&] {
    if (Prompting) return;
    FFoundRect = TRect();
    // After an All answer to the first prompt the count is 2, that answer's group and this loop's,
    // and both are closed here.
    while (FReplaceAllGroups > 0) {
      --FReplaceAllGroups;
      EndUpdate();
    }
  };
  // ShowNotFound still holds for the first step, so a run without any match says so, while the
  // miss that ends a successful run stays silent.
  try {
    while (ReplaceStep()) O->ShowNotFound = false;
    O->ShowNotFound = false;
  } catch (...) {
    CloseGroups();
    throw;
  }
  CloseGroups();
}

bool TCustomMemoSource::ReplaceRun() {
  FReplacedCount = 0;
  if (GetReadOnly()) return false;
  TSearchOptions* O = GetSearchOptions();
  TSkipClear Skip(*this);
  DoBeforeFindReplace(true);
  bool Result = false;
  // An All answer at a prompt is for this run only: the stored choices
  // ("Prompt on replace") are the user's again for the next Replace.
  const bool WasPrompting = O->PromptOnReplace, WasReplaceAll = O->ReplaceAll;
  auto CloseAllGroups = [&] {
    // An All answer in a prompted loop leaves its group open to here.
    while (FReplaceAllGroups > 0) {
      --FReplaceAllGroups;
      EndUpdate();
    }
    O->PromptOnReplace = WasPrompting;
    O->ReplaceAll = WasReplaceAll;
  };
  try {
    if (O->ReplaceAll) {
      ReplaceAllLoop();
      Result = FReplacedCount > 0;
    } else {
      Result = ReplaceStep();
      O->ShowNotFound = false;
      // ReplaceAll was off before the step, so finding it on means that the prompt was answered
      // with All and the rest follows unprompted.
      if (Result && O->ReplaceAll) ReplaceAllLoop();
    }
  } catch (...) {
    CloseAllGroups();
    throw;
  }
  CloseAllGroups();
  // Drops the look that TakeMatchedLook set for the last match, so it does not carry over to text
  // inserted later.
  if (ParserKeepsAttributes()) DefaultAttribute = -1;
  return Result;
}
