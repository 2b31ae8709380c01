// dxBarLayout.cpp — the user's bar layout in an ini file ("Layout.ini") or
// in the registry: which bars exist and show, where they dock or float,
// their links with the user's overrides, and the usage counts.
//
// Everything read back is a value from a file the user (or a crash) may
// have changed: enumerations are range-checked, counts and positions are
// bounded, and a layout that would hide the main menu keeps it visible.
#include "bars/model/dxBarManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextChecks.h"

namespace {
// Bounds for counts and positions read from a stored layout: far above any
// real layout, low enough that a corrupt value cannot make us allocate or
// loop for long.
constexpr Integer MaxStoredBars = 256;
// A larger stored count is cut to this, so links stored past the first 1024 of one owner are not
// read.
constexpr Integer MaxStoredLinks = 1024;
constexpr Integer MaxStoredRow = 255;
// Stored widths are clamped into MinUserWidth..MaxUserWidth: 5 comes back as 20 and 9000 as 4096.
constexpr Integer MaxUserWidth = 4096;
constexpr Integer MinUserWidth = 20;
// A stored glyph larger than this is not a toolbar glyph; it is skipped.
constexpr Integer MaxStoredGlyphBytes = 1 << 20;

// The bit of an override is its enumerator's ordinal, so reordering TdxBarUserDefine would change
// the meaning of layouts already stored. The registry keeps the result in one byte, so the
// ordinals must also stay below 8.
Integer UserDefineBits(TdxBarUserDefines D) {
  Integer Bits = 0;
  for (TdxBarUserDefine U : {udCaption, udGlyph, udPaintStyle, udWidth})
    if (D.Contains(U)) Bits |= 1 << U;
  return Bits;
}

// The reverse of UserDefineBits. Bits outside the four known overrides are ignored, so a corrupt
// value can at worst turn on all four.
TdxBarUserDefines UserDefineFromBits(Integer Bits) {
  TdxBarUserDefines D;
  for (TdxBarUserDefine U : {udCaption, udGlyph, udPaintStyle, udWidth})
    if (Bits & (1 << U)) D.Include(U);
  return D;
}

// Relies on dsNone being the lowest and dsBottom the highest enumerator; a new style outside that
// range would be refused on loading.
bool ValidDockingStyle(Integer V) { return V >= dsNone && V <= dsBottom; }

// A stored site wins over the stored style, which is only the site's own
// style: setting the style after the site would take the bar off it. A bar
// stored without a site leaves the one its description gave it.
void RestoreDockSite(TdxBar* B, TdxBarDockControl* Site, Integer Style) {
  if (Site) {
    B->SetDockControl(Site);
    return;
  }
  // Also reached when the stored path names a dock control that can no longer be found. The bar
  // leaves its site before the style is set, and a style out of range is simply not applied.
  if (B->GetDockControl()) B->SetDockControl(nullptr);
  if (ValidDockingStyle(Style)) B->SetDockingStyle(TdxBarDockingStyle(Style));
}

// Bars are shown once all are placed, top rows first: a site numbers its
// rows by the bars it shows, so a bar shown before the bars of the rows
// above it would move up into their row.
struct TBarToShow {
  TdxBar* Bar;
  // The stored state, kept aside: the bar itself stays hidden until ShowLoadedBars applies it.
  bool Visible;
};
void ShowLoadedBars(std::vector<TBarToShow>& Bars, TdxBars& All) {
  // The sort is stable so that bars of one row keep their stored order: bars A, B, C with rows 1,
  // 0, 1 are shown as B, A, C.
  std::stable_sort(Bars.begin(), Bars.end(),
                   [](const TBarToShow& A, const TBarToShow& B) { return A.Bar->GetRow() < B.Bar->GetRow(); });
  All.SetLoading(true);
  for (const TBarToShow& S : Bars) S.Bar->SetVisible(S.Visible);
  All.SetLoading(false);
}

// Writes two upper-case digits per byte, high half first: the byte 0x4D becomes "4D". The data is
// read as unsigned char because a signed byte of 0x80 or more would give a negative index into
// Digits.
AnsiString HexOf(const void* Data, std::size_t Size) {
  static const char Digits[] = "0123456789ABCDEF";
  AnsiString S;
  S.reserve(Size * 2);
  auto* P = static_cast<const unsigned char*>(Data);
  for (std::size_t I = 0; I < Size; ++I) {
    S += Digits[P[I] >> 4];
    S += Digits[P[I] & 15];
  }
  return S;
}

// The reverse of HexOf. It fails on an odd length, on too much data and on a pair that is not hex;
// after a failure Out may hold the bytes decoded so far and must not be used. An empty string
// succeeds with an empty Out, so the caller tests for that separately.
bool BytesOfHex(const AnsiString& S, std::string& Out) {
  // The length is checked before anything is decoded, which keeps a corrupt entry from growing Out
  // beyond 1 MiB, that is 2097152 digits.
  if (S.size() % 2 || S.size() / 2 > std::size_t(MaxStoredGlyphBytes)) return false;
  Out.clear();
  for (std::size_t I = 0; I < S.size(); I += 2) {
    const int Value = HexByteValue(S[I], S[I + 1]);
    if (Value < 0) return false;
    Out += char(Value);
  }
  return true;
}

std::string GlyphBytes(TBitmap* Glyph) {
  TMemoryStream S;
  Glyph->SaveToStream(&S);
  // Copies with an explicit length, since bitmap data contains zero bytes, and into a string of
  // its own, since the stream's memory goes when the stream does.
  return std::string(static_cast<const char*>(S.Memory()), std::size_t(S.GetSize()));
}

void LoadGlyph(TBitmap* Glyph, const std::string& Bytes) {
  TMemoryStream S;
  S.Write(Bytes.data(), Integer(Bytes.size()));
  // Writing leaves the position at the end of the stream; without going back to the start the
  // bitmap would find nothing to read. An exception for damaged data is left to the caller, which
  // drops the glyph.
  S.Seek(0, soBeginning);
  Glyph->LoadFromStream(&S);
}

// A name the code page lacks characters for is stored twice: "Caption" as
// ever (with '?' for those characters, what an older reader finds) and
// "CaptionW" with its characters as UTF-8, which an ini file and the
// registry carry as plain bytes. A name the code page holds has no
// "CaptionW", so its layout stays byte for byte what it always was.
constexpr const char* CaptionCharsKey = "CaptionW";

UTF8String CaptionCharsToStore(const TdxBar* B) {
  const WideString Chars = B->GetWideCaption();
  // Takes the code page caption back to wide characters and compares: equal means nothing was
  // lost, and the empty result tells the savers to write no second key.
  return Chars == AnsiToWide(B->GetCaption()) ? UTF8String() : UTF8Encode(Chars);
}

// The stored characters count only where they are UTF-8 and are the stored
// name's own: a name renamed by hand in the file keeps the new name.
void RestoreCaption(TdxBar* B, const AnsiString& Caption, const UTF8String& Chars) {
  if (!Chars.empty() && IsValidUtf8(Chars)) {
    const WideString W = UTF8Decode(Chars);
    // Repeats the conversion made on saving. If a character became '?' then, it does so again here
    // and the names agree; if the file's Caption was changed to "Tools", they differ and the plain
    // caption below is used.
    if (WideToAnsi(W) == Caption) {
      B->SetWideCaption(W);
      return;
    }
  }
  B->SetCaption(Caption);
}

// The main menu is how the user gets everything back: a stored layout never
// leaves it hidden.
void KeepMainMenuVisible(TdxBarManager* M) {
  if (TdxBar* Main = M->MainMenuBar(); Main && !Main->GetVisible()) Main->SetVisible(true);
}
}  // namespace

// Every section of this manager starts with this prefix, for example "MainForm.Bars.". The closing
// dot matters: without it, saving the manager "Bars" would also erase the sections of a manager
// "Bars2" on the same form.
AnsiString TdxBarManager::IniPrefix() const {
  AnsiString FormName = FOwnerForm ? FOwnerForm->GetName() : AnsiString();
  return FormName + "." + GetName() + ".";
}

AnsiString TdxBarManager::GetComponentPath(TComponent* ADockControl) const {
  if (!ADockControl) return {};
  AnsiString Path = ADockControl->GetName();
  // Puts the names of the owners in front, going outwards and stopping at the first owner without
  // a name: "Dock1" owned by "MainForm" gives "MainForm.Dock1".
  for (TComponent* C = ADockControl->Owner(); C && !C->GetName().empty(); C = C->Owner())
    Path = C->GetName() + "." + Path;
  return Path;
}

// Finds a control by building the path of each candidate and comparing, so the two functions must
// change together. Renaming the control or one of the named owners makes a stored path find
// nothing, and the bar is then restored as one without that site.
TdxBarDockControl* TdxBarManager::FindDockControlByPath(const AnsiString& APath) const {
  if (APath.empty()) return nullptr;
  for (TdxDockControl* D : FDockControls)
    if (auto* Placed = dynamic_cast<TdxBarDockControl*>(D))
      if (GetComponentPath(Placed) == APath) return Placed;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Ini file

void TdxBarManager::SaveToIniFile(const AnsiString& AFileName) {
  if (AFileName.empty()) return;
  // The file is held in memory while SaveToIni changes it; nothing reaches the disk before
  // UpdateFile.
  TMemIniFile Ini(AFileName);
  SaveToIni(Ini);
  Ini.UpdateFile();  // written to a temporary file and renamed over the old one
}

// A file without sections for this manager changes no bar: BarCount then reads as -1, and the
// options fall back to their current values.
void TdxBarManager::LoadFromIniFile(const AnsiString& AFileName) {
  if (AFileName.empty()) return;
  TMemIniFile Ini(AFileName);
  LoadFromIni(Ini);
}

void TdxBarManager::SaveToIni(TCustomIniFile& AIni) {
  const AnsiString P = IniPrefix();
  // Only this manager's sections are replaced; other sections survive.
  TStringList Sections;
  AIni.ReadSections(&Sections);
  // Walks a copy of the names, so erasing does not disturb the loop. It also clears away sections
  // that the new layout will not write again, such as those of bars or links deleted since the
  // last save.
  for (Integer I = 0; I < Sections.GetCount(); ++I)
    if (Sections[I].starts_with(P)) AIni.EraseSection(Sections[I]);

  const AnsiString Main = P + "Main";
  // LoadFromIni tests the same condition before it reads these two options.
  if (IsNonStandardStyle()) {
    AIni.WriteBool(Main, "MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst);
    AIni.WriteBool(Main, "ShowFullMenusAfterDelay", FShowFullMenusAfterDelay);
  }
  AIni.WriteBool(Main, "LargeIcons", FLargeIcons);
  AIni.WriteInteger(Main, "MenuAnimations", Integer(FMenuAnimations));
  AIni.WriteBool(Main, "ShowHint", FShowHint);
  AIni.WriteBool(Main, "ShowShortCutInHint", FShowShortCutInHint);
  // Bars are stored by their index in the collection, and loading pairs them by that index, not by
  // caption.
  AIni.WriteInteger(Main, "BarCount", FBars->Count());
  for (Integer I = 0; I < FBars->Count(); ++I) {
    TdxBar* B = FBars->GetItem(I);
    const AnsiString S = P + "Bar" + std::to_string(I);
    AIni.WriteString(S, "Caption", B->GetCaption());
    if (const UTF8String Chars = CaptionCharsToStore(B); !Chars.empty()) AIni.WriteString(S, CaptionCharsKey, Chars);
    // Without a docked site the key is left out; the reader then gets an empty path, which finds
    // no control.
    if (B->GetDockedDockControl())
      AIni.WriteString(S, "DockedDockControl", GetComponentPath(reinterpret_cast<TComponent*>(B->GetDockedDockControl())));
    AIni.WriteInteger(S, "DockedDockingStyle", Integer(B->GetDockedDockingStyle()));
    AIni.WriteInteger(S, "DockedLeft", B->GetDockedLeft());
    AIni.WriteInteger(S, "DockedTop", B->GetDockedTop());
    AIni.WriteBool(S, "OneOnRow", B->GetOneOnRow());
    AIni.WriteInteger(S, "Row", B->GetRow());
    AIni.WriteInteger(S, "FloatLeft", B->GetFloatLeft());
    AIni.WriteInteger(S, "FloatTop", B->GetFloatTop());
    AIni.WriteInteger(S, "FloatClientWidth", B->GetFloatClientWidth());
    AIni.WriteInteger(S, "FloatClientHeight", B->GetFloatClientHeight());
    if (B->GetDockControl())
      AIni.WriteString(S, "DockControl", GetComponentPath(reinterpret_cast<TComponent*>(B->GetDockControl())));
    AIni.WriteInteger(S, "DockingStyle", Integer(B->GetDockingStyle()));
    AIni.WriteBool(S, "Visible", B->GetVisible());
    SaveItemLinksToIni(AIni, S, B->ItemLinks());
  }
  // Sub-items are stored by name rather than by index, so one without a name cannot be stored and
  // is skipped.
  for (TdxBarItem* It : FItems)
    if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(It); Sub && !Sub->GetName().empty())
      SaveItemLinksToIni(AIni, P + "SubItem_" + Sub->GetName(), Sub->ItemLinks());
}

void TdxBarManager::SaveItemLinksToIni(TCustomIniFile& AIni, const AnsiString& ASection, TdxBarItemLinks* ALinks) {
  // The full count, including the links skipped below, because the sections keep the link's own
  // index. With three links, the second on an unnamed item, the count is 3 and the sections are
  // ItemLink0 and ItemLink2; the reader passes over the gap. RecentIndex also counts all links and
  // so stays below this number.
  AIni.WriteInteger(ASection, "ItemLinkCount", ALinks->Count());
  bool Usage = IsNonStandardStyle() && ALinks->KeepsUsage();
  for (Integer J = 0; J < ALinks->Count(); ++J) {
    TdxBarItemLink* L = ALinks->GetItem(J);
    if (!L->GetItem() || L->GetItem()->GetName().empty()) continue;
    const AnsiString S = ASection + ".ItemLink" + std::to_string(J);
    AIni.WriteString(S, "ItemName", L->GetItem()->GetName());
    // The link's own flag, not GetBeginGroup: the effective value may come from a hidden
    // neighbour, and storing it would make that separator permanent.
    AIni.WriteBool(S, "BeginGroup", L->GetStoredBeginGroup());
    TdxBarUserDefines D = L->GetUserDefine();
    AIni.WriteInteger(S, "UserDefine", UserDefineBits(D));
    if (D.Contains(udCaption)) AIni.WriteString(S, "UserCaption", L->GetUserCaption());
    // The glyph as the hex of its bitmap stream, so that it survives the
    // round trip through the ini file as it does through the registry: the
    // link comes back marked as having a glyph of its own, which hides the
    // item's, so without it the button would show no picture at all.
    if (D.Contains(udGlyph) && !L->GetUserGlyph()->Empty()) {
      std::string Bytes = GlyphBytes(L->GetUserGlyph());
      AIni.WriteString(S, "UserGlyph", HexOf(Bytes.data(), Bytes.size()));
    }
    if (D.Contains(udPaintStyle)) AIni.WriteInteger(S, "UserPaintStyle", Integer(L->GetUserPaintStyle()));
    if (D.Contains(udWidth)) AIni.WriteInteger(S, "UserWidth", L->GetUserWidth());
    // Visibility is stored for links on a bar but not for those of a sub-item; the loaders test
    // the same condition.
    if (ALinks->OwnerBar()) AIni.WriteBool(S, "Visible", L->GetVisible());
    if (Usage) {
      AIni.WriteInteger(S, "UseCount", L->UseCount());
      AIni.WriteInteger(S, "RecentIndex", L->RecentIndex());
    }
  }
}

void TdxBarManager::LoadFromIni(const TCustomIniFile& AIni) {
  // Held until the function returns, also when an exception leaves it, so the whole load runs
  // under one lock.
  TdxBarLockUpdateGuard Lock(this);
  const AnsiString P = IniPrefix();
  const AnsiString Main = P + "Main";
  if (IsNonStandardStyle()) {
    // The current value serves as the default here and below, so a missing key leaves its option
    // unchanged.
    SetMenusShowRecentItemsFirst(AIni.ReadBool(Main, "MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst));
    SetShowFullMenusAfterDelay(AIni.ReadBool(Main, "ShowFullMenusAfterDelay", FShowFullMenusAfterDelay));
  }
  SetLargeIcons(AIni.ReadBool(Main, "LargeIcons", FLargeIcons));
  Integer Anim = AIni.ReadInteger(Main, "MenuAnimations", Integer(FMenuAnimations));
  if (Anim >= maNone && Anim <= maFade) SetMenuAnimations(TdxBarMenuAnimations(Anim));
  SetShowHint(AIni.ReadBool(Main, "ShowHint", FShowHint));
  SetShowShortCutInHint(AIni.ReadBool(Main, "ShowShortCutInHint", FShowShortCutInHint));

  // The default -1 tells a layout without bars data from one with no bars: -1 leaves the bars
  // alone, while 0 hides them all apart from the main menu.
  Integer BarCount = AIni.ReadInteger(Main, "BarCount", -1);
  if (BarCount > -1) {
    BarCount = std::min(BarCount, MaxStoredBars);
    // Bars the layout does not mention stay hidden: with six bars and a BarCount of 4, the last
    // two are not shown again unless one is the main menu.
    for (Integer I = 0; I < FBars->Count(); ++I) FBars->GetItem(I)->SetVisible(false);
    std::vector<TBarToShow> ToShow;
    for (Integer I = 0; I < BarCount; ++I) {
      const AnsiString S = P + "Bar" + std::to_string(I);
      // SaveToIni writes Row for each bar, so a missing Row means that the section is missing. The
      // default of -1000 marks this case, and the bar then stays hidden.
      if (AIni.ReadInteger(S, "Row", -1000) < -999) continue;
      while (FBars->Count() <= I) FBars->Add();
      TdxBar* B = FBars->GetItem(I);
      // The lock may have been set before the load, so its former value is put back at the end,
      // after a failure too.
      bool WasLocked = B->GetItemLinksLocked();
      B->SetItemLinksLocked(true);
      try {
        LoadItemLinksFromIni(AIni, S, B->ItemLinks());
        RestoreCaption(B, AIni.ReadString(S, "Caption", B->GetCaption()), AIni.ReadString(S, CaptionCharsKey, ""));
        B->SetDockedDockControl(FindDockControlByPath(AIni.ReadString(S, "DockedDockControl", "")));
        Integer Docked = AIni.ReadInteger(S, "DockedDockingStyle", Integer(B->GetDockedDockingStyle()));
        if (ValidDockingStyle(Docked)) B->FStoredDockedDockingStyle = TdxBarDockingStyle(Docked);
        // From here on the bar's current value is the default, so a missing key keeps that part of
        // the placement.
        B->SetDockedLeft(AIni.ReadInteger(S, "DockedLeft", B->GetDockedLeft()));
        B->SetDockedTop(AIni.ReadInteger(S, "DockedTop", B->GetDockedTop()));
        B->SetOneOnRow(AIni.ReadBool(S, "OneOnRow", B->GetOneOnRow()));
        B->SetRow(std::min(AIni.ReadInteger(S, "Row", B->GetRow()), MaxStoredRow));
        B->SetFloatLeft(AIni.ReadInteger(S, "FloatLeft", B->GetFloatLeft()));
        B->SetFloatTop(AIni.ReadInteger(S, "FloatTop", B->GetFloatTop()));
        B->SetFloatClientWidth(AIni.ReadInteger(S, "FloatClientWidth", B->GetFloatClientWidth()));
        B->SetFloatClientHeight(AIni.ReadInteger(S, "FloatClientHeight", B->GetFloatClientHeight()));
        // Both arguments are worked out before the call, so the default style is the one the bar
        // has before RestoreDockSite can take it off its site.
        RestoreDockSite(B, FindDockControlByPath(AIni.ReadString(S, "DockControl", "")),
                        AIni.ReadInteger(S, "DockingStyle", Integer(B->GetDockingStyle())));
        // The last step of the try block: a bar that fails earlier is not queued and is shown by
        // the handler instead. A missing Visible counts as hidden.
        ToShow.push_back({B, AIni.ReadBool(S, "Visible", false)});
      } catch (const Exception&) {
        FBars->SetLoading(false);
        // A damaged entry may cost the bar its placement but not its presence: it is shown at once
        // with what was read so far.
        B->SetVisible(true);
      }
      B->SetItemLinksLocked(WasLocked);
    }
    ShowLoadedBars(ToShow, *FBars);
    // Must follow ShowLoadedBars, which may just have applied a stored hidden state to the main
    // menu.
    KeepMainMenuVisible(this);
  }
  for (TdxBarItem* It : FItems)
    if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(It); Sub && !Sub->GetName().empty()) {
      const AnsiString S = P + "SubItem_" + Sub->GetName();
      // The loader clears the links first, so a sub-item the layout does not know must not reach
      // it. The default -1 separates that case from a menu stored as empty, whose count is 0.
      if (AIni.ReadInteger(S, "ItemLinkCount", -1) >= 0) LoadItemLinksFromIni(AIni, S, Sub->ItemLinks());
    }
}

void TdxBarManager::LoadItemLinksFromIni(const TCustomIniFile& AIni, const AnsiString& ASection,
                                         TdxBarItemLinks* ALinks) {
  ALinks->Clear();
  // From here to EndLoading the links' Visible values are only pending. Each way out must call
  // EndLoading, or the collection would stay in its loading state.
  ALinks->BeginLoading();
  try {
    // The count is forced into range: -5 becomes 0 and 5000 becomes 1024.
    Integer Count = std::clamp<Integer>(AIni.ReadInteger(ASection, "ItemLinkCount", 0), 0, MaxStoredLinks);
    bool Usage = IsNonStandardStyle() && ALinks->KeepsUsage();
    for (Integer J = 0; J < Count; ++J) {
      const AnsiString S = ASection + ".ItemLink" + std::to_string(J);
      AnsiString Name = AIni.ReadString(S, "ItemName", "");
      // The saver leaves such gaps for links whose item has no name.
      if (Name.empty()) continue;
      TdxBarItem* Item = FindItemByName(Name);
      if (!Item) continue;  // the item no longer exists: the link is dropped
      // The link joins the collection before it is filled in, so a failure further down keeps it
      // with the values read so far.
      TdxBarItemLink* L = ALinks->Add();
      try {
        // Raises when the item would make a sub-menu contain itself. The link then stays without
        // an item, and the loop goes on with the next one.
        L->SetItem(Item);
        L->SetBeginGroup(AIni.ReadBool(S, "BeginGroup", false));
        TdxBarUserDefines D = UserDefineFromBits(AIni.ReadInteger(S, "UserDefine", 0));
        // Sets the flags alone; the values they stand for follow one by one, each read only if its
        // flag is set.
        L->SetUserDefineRaw(D);
        if (D.Contains(udCaption)) L->SetUserDefineCaption(AIni.ReadString(S, "UserCaption", ""));
        if (D.Contains(udGlyph)) {
          std::string Bytes;
          // A missing glyph reads as an empty string, which decodes without error to no bytes; the
          // second test keeps the bitmap from being loaded from an empty stream.
          if (BytesOfHex(AIni.ReadString(S, "UserGlyph", ""), Bytes) && !Bytes.empty()) {
            try {
              LoadGlyph(L->GetUserGlyph(), Bytes);
            } catch (const Exception&) {
              L->GetUserGlyph()->Assign(nullptr);  // a damaged glyph is dropped, the link stays
            }
          }
        }
        if (D.Contains(udPaintStyle)) {
          Integer PS = AIni.ReadInteger(S, "UserPaintStyle", 0);
          // An unknown style falls back to psStandard while the override flag stays set, so the
          // link still counts as having a style of its own.
          L->SetUserDefinePaintStyle(PS >= psStandard && PS <= psCaptionGlyph ? TdxBarPaintStyle(PS) : psStandard);
        }
        if (D.Contains(udWidth))
          L->SetUserDefineWidth(std::clamp<Integer>(AIni.ReadInteger(S, "UserWidth", 100), MinUserWidth, MaxUserWidth));
        // Handed over as pending, since the collection is loading; EndLoading applies it. A
        // missing value means visible.
        if (ALinks->OwnerBar()) L->SetPendingVisible(AIni.ReadBool(S, "Visible", true));
        if (Usage) {
          Integer Recent = AIni.ReadInteger(S, "RecentIndex", -1);
          // A position must lie within the count read above: with five links, 4 is accepted and 7
          // becomes -1, the value for no stored position.
          L->SetLoadedUsage(Recent >= 0 && Recent < Count ? Recent : -1, AIni.ReadInteger(S, "UseCount", 0));
        }
      } catch (const Exception&) {
        // One unreadable link does not cost the others.
      }
    }
  } catch (...) {
    // Reached when something outside the handling of a single link fails, such as reading the
    // count. The loading state is ended before the exception goes on to the caller.
    ALinks->EndLoading();
    throw;
  }
  ALinks->EndLoading();
}

// ---------------------------------------------------------------------------
// Registry

namespace {
// Gives a path from the root key without a closing backslash, so that "\Bar0" can be appended:
// "Software\App\" becomes "\Software\App". TRegistry takes a path with a leading backslash from
// the root, not from the key currently open.
AnsiString RegistryKeyOf(AnsiString Path) {
  if (Path.empty()) return Path;
  if (Path.front() != '\\') Path.insert(Path.begin(), '\\');
  if (Path.size() > 1 && Path.back() == '\\') Path.pop_back();
  return Path;
}

// The sub-keys a layout writes: "Bar<n>" and "SubItem_<name>".
bool IsLayoutKey(const AnsiString& Name) {
  // Accepts sub-items that no longer exist as well, so their old keys are removed on saving.
  if (Name.starts_with("SubItem_")) return true;
  if (!Name.starts_with("Bar") || Name.size() == 3) return false;
  // The rest must be digits: "Bar12" is a layout key, while "Bars" and "Bar2Colors" belong to
  // someone else and are left alone.
  return std::all_of(Name.begin() + 3, Name.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// Removes the sub-keys before the key itself, because the Windows RegDeleteKey function refuses a
// key that still has some.
void DeleteKeyTree(TRegistry& Reg, const AnsiString& Key) {
  if (Reg.OpenKey(Key, false)) {
    TStringList Names;
    Reg.GetKeyNames(&Names);
    // The names are already copied, and the key is closed before the recursion, which opens other
    // keys with the same TRegistry object.
    Reg.CloseKey();
    for (Integer I = 0; I < Names.GetCount(); ++I) DeleteKeyTree(Reg, Key + "\\" + Names[I]);
  }
  Reg.DeleteKey(Key);
}
}  // namespace

void TdxBarManager::SaveToRegistry(const AnsiString& ARegistryPath) {
  const AnsiString K = RegistryKeyOf(ARegistryPath);
  if (K.empty()) return;
  TRegistry Reg;
  if (!Reg.OpenKey(K, true)) return;
  // Only the keys a layout writes are replaced: other values and keys that
  // the program keeps beside the layout survive.
  TStringList Names;
  Reg.GetKeyNames(&Names);
  // Closed because DeleteKeyTree uses the same object for its own keys; the path is opened again
  // below to write the options.
  Reg.CloseKey();
  for (Integer I = 0; I < Names.GetCount(); ++I)
    if (IsLayoutKey(Names[I])) DeleteKeyTree(Reg, K + "\\" + Names[I]);
  if (!Reg.OpenKey(K, true)) return;
  if (IsNonStandardStyle()) {
    Reg.WriteBool("MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst);
    Reg.WriteBool("ShowFullMenusAfterDelay", FShowFullMenusAfterDelay);
  }
  Reg.WriteBool("LargeIcons", FLargeIcons);
  Reg.WriteInteger("MenuAnimations", Integer(FMenuAnimations));
  Reg.WriteBool("ShowHint", FShowHint);
  Reg.WriteBool("ShowShortCutInHint", FShowShortCutInHint);
  Reg.WriteInteger("BarCount", FBars->Count());
  // The options are values of the layout's own key; each bar now gets a sub-key, opened by its
  // full path.
  Reg.CloseKey();
  for (Integer I = 0; I < FBars->Count(); ++I) {
    TdxBar* B = FBars->GetItem(I);
    const AnsiString BK = K + "\\Bar" + std::to_string(I);
    if (!Reg.OpenKey(BK, true)) continue;
    Reg.WriteString("Caption", B->GetCaption());
    if (const UTF8String Chars = CaptionCharsToStore(B); !Chars.empty()) Reg.WriteString(CaptionCharsKey, Chars);
    if (B->GetDockedDockControl())
      Reg.WriteString("DockedDockControl", GetComponentPath(reinterpret_cast<TComponent*>(B->GetDockedDockControl())));
    Reg.WriteInteger("DockedDockingStyle", Integer(B->GetDockedDockingStyle()));
    Reg.WriteInteger("DockedLeft", B->GetDockedLeft());
    Reg.WriteInteger("DockedTop", B->GetDockedTop());
    Reg.WriteBool("OneOnRow", B->GetOneOnRow());
    Reg.WriteInteger("Row", B->GetRow());
    Reg.WriteInteger("FloatLeft", B->GetFloatLeft());
    Reg.WriteInteger("FloatTop", B->GetFloatTop());
    Reg.WriteInteger("FloatClientWidth", B->GetFloatClientWidth());
    Reg.WriteInteger("FloatClientHeight", B->GetFloatClientHeight());
    if (B->GetDockControl())
      Reg.WriteString("DockControl", GetComponentPath(reinterpret_cast<TComponent*>(B->GetDockControl())));
    Reg.WriteInteger("DockingStyle", Integer(B->GetDockingStyle()));
    Reg.WriteBool("Visible", B->GetVisible());
    // Closed first because SaveItemLinksToRegistry opens this same key again by its path.
    Reg.CloseKey();
    SaveItemLinksToRegistry(Reg, BK, B->ItemLinks());
  }
  for (TdxBarItem* It : FItems)
    if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(It); Sub && !Sub->GetName().empty())
      SaveItemLinksToRegistry(Reg, K + "\\SubItem_" + Sub->GetName(), Sub->ItemLinks());
}

void TdxBarManager::SaveItemLinksToRegistry(TRegistry& AReg, const AnsiString& AKey, TdxBarItemLinks* ALinks) {
  if (!AReg.OpenKey(AKey, true)) return;
  AReg.WriteInteger("ItemLinkCount", ALinks->Count());
  AReg.CloseKey();
  bool Usage = IsNonStandardStyle() && ALinks->KeepsUsage();
  for (Integer J = 0; J < ALinks->Count(); ++J) {
    TdxBarItemLink* L = ALinks->GetItem(J);
    if (!AReg.OpenKey(AKey + "\\ItemLink" + std::to_string(J), true)) continue;
    // Unlike in the ini file, a link without a named item still gets its key; just the name is
    // left out.
    if (L->GetItem() && !L->GetItem()->GetName().empty()) AReg.WriteString("ItemName", L->GetItem()->GetName());
    AReg.WriteBool("BeginGroup", L->GetStoredBeginGroup());
    TdxBarUserDefines D = L->GetUserDefine();
    unsigned char Bits = static_cast<unsigned char>(UserDefineBits(D));
    // Stored as a single byte of binary data; the loader accepts the value only with exactly that
    // size.
    AReg.WriteBinaryData("UserDefine", &Bits, 1);
    if (D.Contains(udCaption)) AReg.WriteString("UserCaption", L->GetUserCaption());
    if (D.Contains(udGlyph)) {
      // The registry holds binary data, so the bitmap stream is stored as it is, without the hex
      // form the ini file needs.
      std::string Bytes = GlyphBytes(L->GetUserGlyph());
      AReg.WriteBinaryData("UserGlyph", Bytes.data(), Integer(Bytes.size()));
    }
    if (D.Contains(udPaintStyle)) AReg.WriteInteger("UserPaintStyle", Integer(L->GetUserPaintStyle()));
    if (D.Contains(udWidth)) AReg.WriteInteger("UserWidth", L->GetUserWidth());
    if (ALinks->OwnerBar()) AReg.WriteBool("Visible", L->GetVisible());
    if (Usage) {
      AReg.WriteInteger("UseCount", L->UseCount());
      AReg.WriteInteger("RecentIndex", L->RecentIndex());
    }
    AReg.CloseKey();
  }
}

void TdxBarManager::LoadFromRegistry(const AnsiString& ARegistryPath) {
  const AnsiString K = RegistryKeyOf(ARegistryPath);
  if (K.empty()) return;
  TRegistry Reg;
  // Nothing has been changed yet, so a path that cannot be opened leaves the current layout as it
  // is.
  if (!Reg.OpenKey(K, false)) return;
  TdxBarLockUpdateGuard Lock(this);
  // The options share one handler: the first value that cannot be read also leaves the options
  // after it unchanged, and loading goes on with the bars.
  try {
    if (IsNonStandardStyle()) {
      if (Reg.ValueExists("MenusShowRecentItemsFirst"))
        SetMenusShowRecentItemsFirst(Reg.ReadBool("MenusShowRecentItemsFirst"));
      if (Reg.ValueExists("ShowFullMenusAfterDelay")) SetShowFullMenusAfterDelay(Reg.ReadBool("ShowFullMenusAfterDelay"));
    }
    if (Reg.ValueExists("LargeIcons")) SetLargeIcons(Reg.ReadBool("LargeIcons"));
    if (Reg.ValueExists("MenuAnimations")) {
      Integer A = Reg.ReadInteger("MenuAnimations");
      if (A >= maNone && A <= maFade) SetMenuAnimations(TdxBarMenuAnimations(A));
    }
    if (Reg.ValueExists("ShowHint")) SetShowHint(Reg.ReadBool("ShowHint"));
    if (Reg.ValueExists("ShowShortCutInHint")) SetShowShortCutInHint(Reg.ReadBool("ShowShortCutInHint"));
  } catch (const Exception&) {
    // A value of the wrong type keeps the current option.
  }
  bool HasBars = Reg.ValueExists("BarCount");
  Integer BarCount = 0;
  if (HasBars) {
    try {
      // A negative count becomes 0 and still hides the bars, whereas a count that cannot be read
      // leaves them untouched.
      BarCount = std::clamp<Integer>(Reg.ReadInteger("BarCount"), 0, MaxStoredBars);
    } catch (const Exception&) {
      HasBars = false;
    }
  }
  Reg.CloseKey();
  if (HasBars) {
    for (Integer I = 0; I < FBars->Count(); ++I) FBars->GetItem(I)->SetVisible(false);
    std::vector<TBarToShow> ToShow;
    for (Integer I = 0; I < BarCount; ++I) {
      const AnsiString BK = K + "\\Bar" + std::to_string(I);
      // Just a test that the bar was stored; if not, it stays hidden. The key is closed again
      // because the link loader needs the same object.
      if (!Reg.OpenKey(BK, false)) continue;
      Reg.CloseKey();
      while (FBars->Count() <= I) FBars->Add();
      TdxBar* B = FBars->GetItem(I);
      bool WasLocked = B->GetItemLinksLocked();
      B->SetItemLinksLocked(true);
      try {
        // Comes before the bar's own values, since it opens and closes keys on Reg and would close
        // the bar's key under the reads below.
        LoadItemLinksFromRegistry(Reg, BK, B->ItemLinks());
        if (Reg.OpenKey(BK, false)) {
          // CaptionW is absent for most names, so its type is checked first; a missing value or
          // one of another type then counts as no stored characters.
          RestoreCaption(B, Reg.ReadString("Caption"),
                         Reg.GetDataType(CaptionCharsKey) == rdString ? Reg.ReadString(CaptionCharsKey) : "");
          // The value is absent for a bar saved without this site; TRegistry reads a missing
          // string as empty, which finds no control.
          B->SetDockedDockControl(FindDockControlByPath(Reg.ReadString("DockedDockControl")));
          Integer Docked = Reg.ReadInteger("DockedDockingStyle");
          if (ValidDockingStyle(Docked)) B->FStoredDockedDockingStyle = TdxBarDockingStyle(Docked);
          B->SetDockedLeft(Reg.ReadInteger("DockedLeft"));
          B->SetDockedTop(Reg.ReadInteger("DockedTop"));
          B->SetOneOnRow(Reg.ReadBool("OneOnRow"));
          B->SetRow(std::min(Reg.ReadInteger("Row"), MaxStoredRow));
          B->SetFloatLeft(Reg.ReadInteger("FloatLeft"));
          B->SetFloatTop(Reg.ReadInteger("FloatTop"));
          B->SetFloatClientWidth(Reg.ReadInteger("FloatClientWidth"));
          B->SetFloatClientHeight(Reg.ReadInteger("FloatClientHeight"));
          RestoreDockSite(B, FindDockControlByPath(Reg.ReadString("DockControl")), Reg.ReadInteger("DockingStyle"));
          // Queued after the last read, so a bar that fails on the way is shown by the handler
          // below and not a second time by ShowLoadedBars.
          ToShow.push_back({B, Reg.ReadBool("Visible")});
        }
      } catch (const Exception&) {
        // A missing value shows the bar with what was read before it.
        FBars->SetLoading(false);
        B->SetVisible(true);
      }
      // Also closes the key that an exception left open.
      Reg.CloseKey();
      B->SetItemLinksLocked(WasLocked);
    }
    ShowLoadedBars(ToShow, *FBars);
    KeepMainMenuVisible(this);
  }
  for (TdxBarItem* It : FItems)
    if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(It); Sub && !Sub->GetName().empty()) {
      const AnsiString SK = K + "\\SubItem_" + Sub->GetName();
      // Tested first because the loader clears the links: a sub-item without a stored key keeps
      // the ones it has.
      if (Reg.OpenKey(SK, false)) {
        Reg.CloseKey();
        LoadItemLinksFromRegistry(Reg, SK, Sub->ItemLinks());
      }
    }
}

void TdxBarManager::LoadItemLinksFromRegistry(TRegistry& AReg, const AnsiString& AKey, TdxBarItemLinks* ALinks) {
  ALinks->Clear();
  ALinks->BeginLoading();
  Integer Count = 0;
  if (AReg.OpenKey(AKey, false)) {
    try {
      if (AReg.ValueExists("ItemLinkCount"))
        Count = std::clamp<Integer>(AReg.ReadInteger("ItemLinkCount"), 0, MaxStoredLinks);
    } catch (const Exception&) {
      // A count that cannot be read is taken as 0, and the owner ends up without links, as they
      // were cleared above.
      Count = 0;
    }
    AReg.CloseKey();
  }
  bool Usage = IsNonStandardStyle() && ALinks->KeepsUsage();
  for (Integer J = 0; J < Count; ++J) {
    // A missing link key is passed over and does not end the loop, so the links after it are still
    // read.
    if (!AReg.OpenKey(AKey + "\\ItemLink" + std::to_string(J), false)) continue;
    TdxBarItemLink* L = nullptr;
    try {
      TdxBarItem* Item = FindItemByName(AReg.ReadString("ItemName"));
      if (Item) {
        L = ALinks->Add();
        L->SetItem(Item);
        L->SetBeginGroup(AReg.ReadBool("BeginGroup"));
        unsigned char Bits = 0;
        // The size is checked before reading into the one-byte variable. With a missing value or
        // another size Bits stays 0, and the link has no overrides.
        if (AReg.GetDataSize("UserDefine") == 1) AReg.ReadBinaryData("UserDefine", &Bits, 1);
        TdxBarUserDefines D = UserDefineFromBits(Bits);
        L->SetUserDefineRaw(D);
        if (D.Contains(udCaption)) L->SetUserDefineCaption(AReg.ReadString("UserCaption"));
        if (D.Contains(udGlyph)) {
          Integer Size = AReg.GetDataSize("UserGlyph");
          // The size comes from the registry, so it is checked before a buffer is allocated for
          // it.
          if (Size > 0 && Size <= MaxStoredGlyphBytes) {
            std::string Bytes(std::size_t(Size), '\0');
            AReg.ReadBinaryData("UserGlyph", Bytes.data(), Size);
            try {
              LoadGlyph(L->GetUserGlyph(), Bytes);
            } catch (const Exception&) {
              L->GetUserGlyph()->Assign(nullptr);
            }
          }
        }
        if (D.Contains(udPaintStyle)) {
          Integer PS = AReg.ReadInteger("UserPaintStyle");
          L->SetUserDefinePaintStyle(PS >= psStandard && PS <= psCaptionGlyph ? TdxBarPaintStyle(PS) : psStandard);
        }
        if (D.Contains(udWidth))
          L->SetUserDefineWidth(std::clamp<Integer>(AReg.ReadInteger("UserWidth"), MinUserWidth, MaxUserWidth));
        // When the value is absent the link keeps its initial pending state, which is visible, as
        // in the ini loader.
        if (ALinks->OwnerBar() && AReg.ValueExists("Visible")) L->SetPendingVisible(AReg.ReadBool("Visible"));
        // Usage is taken over only when both values exist; otherwise the link keeps its initial
        // position of -1 and count of 0.
        if (Usage && AReg.ValueExists("UseCount") && AReg.ValueExists("RecentIndex")) {
          Integer Recent = AReg.ReadInteger("RecentIndex");
          L->SetLoadedUsage(Recent >= 0 && Recent < Count ? Recent : -1, AReg.ReadInteger("UseCount"));
        }
      }
    } catch (const Exception&) {
      // The link stays as far as it got.
    }
    // Reached after a failure too, so each pass of the loop starts with no key left open.
    AReg.CloseKey();
  }
  // Applies the visibility collected above, once all links are in place.
  ALinks->EndLoading();
}
