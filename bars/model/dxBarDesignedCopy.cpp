// dxBarDesignedCopy.cpp — a copy of the bar manager as its form was
// designed, read again from the owner form's description; bar reset and
// the usage-data reset take their models from it.
#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "platform/forms/Application.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ObjectText.h"

namespace {
bool GDesignedCopyLoading = false;

std::vector<AnsiString> SplitLines(const AnsiString& Text) {
  std::vector<AnsiString> Lines;
  AnsiString Line;
  for (char C : Text) {
    if (C == '\n') {
      Lines.push_back(Line);
      Line.clear();
    } else if (C != '\r') {
      Line += C;
    }
  }
  if (!Line.empty()) Lines.push_back(Line);
  return Lines;
}

std::size_t Indent(const AnsiString& S) {
  std::size_t I = 0;
  while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
  return I;
}

AnsiString Trimmed(const AnsiString& S) {
  std::size_t B = Indent(S), E = S.size();
  while (E > B && std::isspace(static_cast<unsigned char>(S[E - 1]))) --E;
  return S.substr(B, E - B);
}

bool StartsWith(const AnsiString& S, const char* Prefix) { return S.rfind(Prefix, 0) == 0; }

// An event binding ("OnClick = Handler"): the copy has no handlers to bind
// it to. A property that merely starts with those letters ("OneOnRow",
// "Only…") is data and stays.
bool IsEventBinding(const AnsiString& Line) {
  const AnsiString T = Trimmed(Line);
  if (T.size() < 3 || !StartsWith(T, "On") || !std::isupper(static_cast<unsigned char>(T[2]))) return false;
  std::size_t I = 2;
  while (I < T.size() && (std::isalnum(static_cast<unsigned char>(T[I])) || T[I] == '_')) ++I;
  return T.compare(I, 3, " = ") == 0;
}

class TDesignedCopyLoadingGuard {
public:
  TDesignedCopyLoadingGuard() { GDesignedCopyLoading = true; }
  ~TDesignedCopyLoadingGuard() { GDesignedCopyLoading = false; }
};
}  // namespace

bool dxBarDesignedCopyLoading() { return GDesignedCopyLoading; }

std::unique_ptr<TForm> TdxBarManager::CreateDesignedCopy() const {
  if (!FOwnerForm) return nullptr;
  AnsiString Text;
  if (!FindFormDescription(FOwnerForm->ClassName(), Text)) return nullptr;
  const std::vector<AnsiString> Lines = SplitLines(Text);
  AnsiString Copy = "object TempForm: TForm\r\n";
  // The form's size, so that docked bars lay out as designed.
  int SizeLines = 0;
  for (std::size_t I = 1; I < Lines.size() && SizeLines < 2; ++I)
    for (const char* Key : {"  Width =", "  Height =", "  ClientWidth =", "  ClientHeight ="})
      if (StartsWith(Lines[I], Key)) {
        Copy += Lines[I] + "\r\n";
        ++SizeLines;
        break;
      }
  // The manager's block, wherever it stands among the form's objects.
  const AnsiString Header = "object " + GetName() + ": " + ClassName();
  std::size_t First = Lines.size();
  for (std::size_t I = 1; I < Lines.size(); ++I)
    if (Trimmed(Lines[I]) == Header) {
      First = I;
      break;
    }
  if (First == Lines.size()) return nullptr;
  const AnsiString End = Lines[First].substr(0, Indent(Lines[First])) + "end";
  std::size_t Last = First + 1;
  while (Last < Lines.size() && Lines[Last] != End) ++Last;
  if (Last == Lines.size()) return nullptr;
  for (std::size_t I = First; I <= Last; ++I)
    if (!IsEventBinding(Lines[I])) Copy += Lines[I] + "\r\n";
  // The placed dock sites the bars name, so that the copy reads; a reset
  // takes the form's own site of the same name.
  for (std::size_t I = 1; I < Lines.size(); ++I) {
    const AnsiString T = Trimmed(Lines[I]);
    if (Indent(Lines[I]) != Indent(Lines[First]) || !StartsWith(T, "object ") ||
        T.size() < 19 || T.compare(T.size() - 19, 19, ": TdxBarDockControl") != 0)
      continue;
    const AnsiString SiteEnd = Lines[I].substr(0, Indent(Lines[I])) + "end";
    std::size_t J = I;
    for (; J < Lines.size() && Lines[J] != SiteEnd; ++J)
      if (!IsEventBinding(Lines[J])) Copy += Lines[J] + "\r\n";
    if (J < Lines.size()) Copy += Lines[J] + "\r\n";
    I = J;
  }
  Copy += "end\r\n";

  auto Form = std::make_unique<TForm>(nullptr);
  {
    const TDesignedCopyLoadingGuard Loading;
    TextToComponent(Copy, Form.get());
  }
  if (TdxBarManager* M = GetBarManagerOfForm(Form.get())) {
    M->SetStoreInIniFile(false);
    M->SetStoreInRegistry(false);
  }
  return Form;
}

namespace {
TdxBarItem* FindItemByNameNoCase(TdxBarManager* M, const AnsiString& Name) {
  auto Lower = [](AnsiString S) {
    for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
    return S;
  };
  const AnsiString Want = Lower(Name);
  for (Integer I = 0; I < M->GetItemCount(); ++I)
    if (TdxBarItem* Item = M->GetItem(I); Item && Lower(Item->GetName()) == Want) return Item;
  return nullptr;
}
}  // namespace

void TdxBar::Reset() {
  TdxBarManager* M = GetBarManager();
  if (!M) return;
  std::unique_ptr<TForm> Copy = M->CreateDesignedCopy();
  TdxBarManager* CM = Copy ? GetBarManagerOfForm(Copy.get()) : nullptr;
  TdxBar* Model = CM && Index() < CM->Bars()->Count() ? CM->Bars()->GetItem(Index()) : nullptr;
  if (!Model) return;
  if (M->OnBarBeforeReset) M->OnBarBeforeReset(M, this);
  // While the manager is updating, links copied from the model find their
  // items by name among this form's items, not the copy's.
  struct TUpdating {
    TdxBarManager* M;
    explicit TUpdating(TdxBarManager* A) : M(A) { M->SetState(csUpdating, true); }
    ~TUpdating() { M->SetState(csUpdating, false); }
  };
  {
    const TUpdating Updating(M);
    if (M->GetUseFullReset()) {
      const TdxBarLockUpdateGuard Lock(M);
      const bool WasVisible = GetVisible();
      SetVisible(false);
      Assign(Model);
      SetVisible(WasVisible);
    } else {
      const bool WasLocked = FItemLinksLocked;
      SetItemLinksLocked(true);
      try {
        ItemLinks()->Assign(Model->ItemLinks());
      } catch (...) {
        SetItemLinksLocked(WasLocked);
        throw;
      }
      SetItemLinksLocked(WasLocked);
    }
    // The recent-use data follows the model's, and so does that of the
    // sub-items the bar shows, down through their nested sub-items.
    std::vector<TCustomdxBarSubItem*> Done;
    std::function<void(TdxBarItemLinks*, TdxBarItemLinks*)> Follow = [&](TdxBarItemLinks* Own,
                                                                          TdxBarItemLinks* Of) {
      Own->CopyUsageFrom(Of);
      for (Integer I = 0; I < Own->Count(); ++I) {
        auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(Own->GetItem(I)->GetItem());
        // Each sub-item once: a menu reached along two paths (or its own
        // chain) is not walked again.
        if (!Sub || std::find(Done.begin(), Done.end(), Sub) != Done.end()) continue;
        Done.push_back(Sub);
        auto* ModelSub = dynamic_cast<TCustomdxBarSubItem*>(FindItemByNameNoCase(CM, Sub->GetName()));
        if (ModelSub) Follow(Sub->ItemLinks(), ModelSub->ItemLinks());
      }
    };
    Follow(ItemLinks(), Model->ItemLinks());
  }
  if (M->OnBarAfterReset) M->OnBarAfterReset(M, this);
}

namespace {
// The question's text with the bar's name for its "%s".
template <class S>
S NamingQuestion(S Text, const S& Name) {
  const S Mark{'%', 's'};
  if (const std::size_t P = Text.find(Mark); P != S::npos) Text.replace(P, 2, Name);
  return Text;
}
}  // namespace

void TdxBar::ResetWithConfirmation() {
  if (!Application) return;
  const AnsiString Question = dxBarStr(dxSBAR_WANTTORESETTOOLBAR);
  const UINT Flags = MB_OKCANCEL | MB_ICONEXCLAMATION;
  // The name in its characters where its ANSI form lost some.
  const WideString Chars = GetWideCaption();
  const int Answer =
      Chars == AnsiToWide(GetCaption())
          ? Application->MessageBox(NamingQuestion(Question, GetCaption()), Application->GetTitle(), Flags)
          : Application->MessageBox(NamingQuestion(AnsiToWide(Question), Chars), Application->GetTitle(), Flags);
  if (Answer == IDOK) Reset();
}
