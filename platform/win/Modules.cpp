/*
 * Keeps a table of named modules and their functions in the shared window state and answers the
 * dynamic-linking calls from it. A load finds an entry by its normalised name and counts it; the
 * handle it gives back encodes the entry's position, and calls that take a handle turn it back
 * into the entry and refuse one with no loads left. Entries must keep their position for as long
 * as the table lives, since a move would redirect handles already given out. The version queries
 * and the error mode stand apart from the table.
 */
#include "platform/win/Modules.h"
#include "platform/win/Spooler.h"

#include <cstring>
#include <map>
#include <vector>

#include "platform/rtl/AnsiStrings.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UxTheme.h"
#include "platform/win/WinState_p.h"
#include "platform/win/Window.h"

namespace {
// The layer's modules: one table, handles are 1-based indices into it
// (shifted so that a handle is never a small integer a caller may take for
// an error code below 32).
using TModuleTable = std::vector<TLibraryModule>;

// Makes the form in which names are stored and compared: "C:\sys\User32.dll" becomes "USER32", the
// same key as "user32". Other extensions stay, so "winspool.drv" becomes "WINSPOOL.DRV" and must
// be asked for with its extension. Null gives an empty key.
AnsiString ModuleKey(const char* Name) {
  AnsiString K = UpperCase(AnsiString(Name ? Name : ""));
  // A path names the file: only its last part counts.
  const size_t Slash = K.find_last_of("\\/");
  if (Slash != AnsiString::npos) K = K.substr(Slash + 1);
  if (K.size() > 4 && K.compare(K.size() - 4, 4, ".DLL") == 0) K.resize(K.size() - 4);
  return K;
}

// A known name keeps its slot and its load count, so handles already given out stay valid and now
// reach the new entries. The old entries are dropped, not merged with the new ones.
void AddModule(TModuleTable& T, const char* Name, std::initializer_list<TModuleEntry> Entries) {
  const AnsiString Key = ModuleKey(Name);
  TLibraryModule* M = nullptr;
  for (auto& Existing : T)
    if (Existing.Name == Key) M = &Existing;
  if (!M) {
    T.push_back({Key, {}, {}, 0});
    // Taken after the push, which may move the vector's storage.
    M = &T.back();
  }
  M->Entries.clear();
  M->Ordinals.clear();
  for (const auto& E : Entries) {
    M->Entries[E.Name] = E.Proc;
    // Numbers lead to names rather than to functions, so both ways of binding end in the same
    // Entries lookup.
    if (E.Ordinal) M->Ordinals[E.Ordinal] = E.Name;
  }
}

void AddOwnModules(TModuleTable& R) {
  AddModule(R, "user32.dll",
            {ModuleEntry("MonitorFromPoint", &MonitorFromPoint), ModuleEntry("MonitorFromRect", &MonitorFromRect),
             ModuleEntry("MonitorFromWindow", &MonitorFromWindow), ModuleEntry("GetMonitorInfoA", &GetMonitorInfoA),
             ModuleEntry("TrackMouseEvent", &TrackMouseEvent),
             ModuleEntry("GetScrollBarInfo", &GetScrollBarInfo)});
  AddModule(R, "kernel32.dll", {ModuleEntry("GetVersionExA", &GetVersionExA)});
  // The spooler; it has no ConnectToPrinterDlg (no network printer browsing).
  AddModule(R, "winspool.drv",
            {ModuleEntry("GetDefaultPrinterA", &GetDefaultPrinterA), ModuleEntry("EnumPrintersA", &EnumPrintersA),
             ModuleEntry("OpenPrinterA", &OpenPrinterA), ModuleEntry("ClosePrinter", &ClosePrinter),
             ModuleEntry("GetPrinterA", &GetPrinterA), ModuleEntry("DocumentPropertiesA", &DocumentPropertiesA),
             ModuleEntry("DeviceCapabilitiesA", &DeviceCapabilitiesA)});
  AddModule(R, "comctl32.dll",
            {ModuleEntry("InitCommonControls", &InitCommonControls),
             ModuleEntry("InitCommonControlsEx", &InitCommonControlsEx)});
  AddModule(R, "uxtheme.dll",
            {ModuleEntry("OpenThemeData", &OpenThemeData), ModuleEntry("CloseThemeData", &CloseThemeData),
             ModuleEntry("DrawThemeBackground", &DrawThemeBackground),
             ModuleEntry("DrawThemeText", &DrawThemeText), ModuleEntry("DrawThemeEdge", &DrawThemeEdge),
             ModuleEntry("DrawThemeIcon", &DrawThemeIcon),
             ModuleEntry("DrawThemeParentBackground", &DrawThemeParentBackground),
             ModuleEntry("GetThemeBackgroundContentRect", &GetThemeBackgroundContentRect),
             ModuleEntry("GetThemeBackgroundExtent", &GetThemeBackgroundExtent),
             ModuleEntry("GetThemeBackgroundRegion", &GetThemeBackgroundRegion),
             ModuleEntry("GetThemePartSize", &GetThemePartSize), ModuleEntry("GetThemeColor", &GetThemeColor),
             ModuleEntry("GetThemeInt", &GetThemeInt), ModuleEntry("GetThemeMargins", &GetThemeMargins),
             ModuleEntry("IsThemeBackgroundPartiallyTransparent", &IsThemeBackgroundPartiallyTransparent),
             ModuleEntry("IsThemePartDefined", &IsThemePartDefined),
             ModuleEntry("GetThemeSysColor", &GetThemeSysColor), ModuleEntry("IsThemeActive", &IsThemeActive),
             ModuleEntry("IsAppThemed", &IsAppThemed), ModuleEntry("GetCurrentThemeName", &GetCurrentThemeName),
             ModuleEntry("SetWindowTheme", &SetWindowTheme),
             ModuleEntry("IsThemeDialogTextureEnabled", &IsThemeDialogTextureEnabled),
             ModuleEntry("GetThemeAppProperties", &GetThemeAppProperties)});
}

// Fills the table whenever the state holds an empty one. AddOwnModules gets the table as an
// argument: fetching it through Table() there would recurse, as it is still empty.
TModuleTable& Table() {
  TModuleTable& T = WinState().LibraryModules;
  if (T.empty()) AddOwnModules(T);
  return T;
}

// The first module's handle is 0x10001, the third's 0x10003.
constexpr std::uintptr_t HandleBase = 0x10000;

// The range test turns away null as well as foreign values. A module whose loads have run out
// counts as not loaded, though its slot remains.
TLibraryModule* FromHandle(HMODULE H) {
  const auto V = reinterpret_cast<std::uintptr_t>(H);
  auto& T = Table();
  if (V <= HandleBase || V > HandleBase + T.size()) return nullptr;
  TLibraryModule* M = &T[V - HandleBase - 1];
  return M->Loads > 0 ? M : nullptr;
}
}  // namespace

// Going through Table() puts the built-in modules in first, so a registration under one of their
// names replaces theirs instead of being overwritten later.
void RegisterLibraryModule(const char* Name, std::initializer_list<TModuleEntry> Entries) {
  AddModule(Table(), Name, Entries);
}

void ResetLibraryModules() {
  for (auto& M : Table()) M.Loads = 0;
}

HMODULE LoadLibraryA(const char* Name) {
  const AnsiString Key = ModuleKey(Name);
  auto& T = Table();
  for (size_t i = 0; i < T.size(); ++i)
    if (T[i].Name == Key) {
      // A repeated load gives the same handle and one more count, so each load needs its own
      // FreeLibrary.
      ++T[i].Loads;
      return reinterpret_cast<HMODULE>(HandleBase + i + 1);
    }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE Module) {
  TLibraryModule* M = FromHandle(Module);
  if (!M) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // FromHandle answers only modules with at least one load, so the count cannot fall below zero.
  --M->Loads;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE Module, const char* ProcName) {
  TLibraryModule* M = FromHandle(Module);
  if (!M) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A "name" below 0x10000 is an export number: it leads to the name.
  const auto Number = reinterpret_cast<std::uintptr_t>(ProcName);
  // Null would also pass as a number below 0x10000, so it is tested apart. A null name and an
  // unknown number both end in ERROR_PROC_NOT_FOUND.
  if (ProcName && Number < 0x10000) {
    auto O = M->Ordinals.find(WORD(Number));
    ProcName = O == M->Ordinals.end() ? nullptr : O->second.c_str();
  }
  auto It = ProcName ? M->Entries.find(ProcName) : M->Entries.end();
  if (It == M->Entries.end()) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return It->second;
}

BOOL GetVersionExA(OSVERSIONINFOA* Info) {
  // A larger size is accepted, and fields beyond this structure are left untouched.
  if (!Info || Info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Info->dwMajorVersion = 5;
  Info->dwMinorVersion = 1;
  Info->dwBuildNumber = 2600;
  Info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::strcpy(Info->szCSDVersion, "Service Pack 3");
  return TRUE;
}

// Gives 0x0A280105: 5 in the lowest byte, 1 in the next, and 2600 (0x0A28) in the high word.
DWORD GetVersion() { return 5u | (1u << 8) | (2600u << 16); }

// InitCommonControls itself lives with the classes (CommonControls.cpp).
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* Init) {
  // The size must match exactly, and a failure sets no last error. dwICC is not consulted.
  if (!Init || Init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  InitCommonControls();
  return TRUE;
}

namespace {
UINT GErrorMode = 0;
}
UINT SetErrorMode(UINT Mode) {
  const UINT Old = GErrorMode;
  GErrorMode = Mode;
  return Old;
}
