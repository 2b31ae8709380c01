// CommCtrl.h — the common controls: the tree view ("SysTreeView32"), the
// list view ("SysListView32"), up-down and progress-bar window classes, their messages, styles,
// item records and notifications (WM_NOTIFY to the parent, whose lParam
// points at a record that starts with an NMHDR).
//
// InitCommonControls registers the classes; it is cheap to call again and
// must be called again after ResetWindowSystem (which forgets classes).
// Item texts are ANSI code-page bytes. A window procedure of these classes
// lets an exception thrown by a notification handler or a sort callback
// pass through unchanged, and leaves its items as they were before the call.
#pragma once
#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

// Also registers the scroll-bar control class (ScrollBars.h).
void InitCommonControls();

// A constexpr pointer at namespace scope has internal linkage, so each source file that includes
// this gets its own copy. Match class names by their text, not by pointer value.
constexpr const char* WC_TREEVIEW = "SysTreeView32";
constexpr const char* WC_LISTVIEW = "SysListView32";

// The shared head of the notification records below. It must stay their first member: the parent
// gets one lParam, reads it as an NMHDR, and casts to the fuller record only after looking at code
// and hwndFrom.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

// Common notification codes (negative numbers as unsigned).
constexpr UINT NM_FIRST = 0U;
// The subtraction wraps in unsigned arithmetic: 0U - 2 is 0xFFFFFFFE. Keep such codes in a UINT; a
// test like code < 0 cannot succeed.
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;

// Custom drawing: NM_CUSTOMDRAW asks the parent before the control paints
// (CDDS_PREPAINT) and, when that answered CDRF_NOTIFYITEMDRAW, before and
// after each item.
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
// CDDS_ITEM is a modifier bit, so this is 0x00010001. Compare the whole stage with ==: testing
// only the CDDS_PREPAINT bit would also match the item stage and confuse one row with the whole
// control.
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
// The font the parent selected into the device context is used.
constexpr LRESULT CDRF_NEWFONT = 0x02;
// The tree view leaves the item's label (its text and text background) to
// the parent; lines, buttons and images are still drawn.
constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
// The nonzero answers are separate bits and can be joined, for instance 0x10 | 0x20 = 0x30.
// CDRF_DODEFAULT is zero and can only be recognised by equality.
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
// These bits are for uItemState only. Their values differ from the item states: 0x0001 means
// selected here but is LVIS_FOCUSED in a list view, where selected is 0x0002.
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_FOCUS = 0x0010;

// dwItemSpec is pointer-sized because it has to carry a tree item handle as well as a plain index.
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  HDC hdc = nullptr;
  TRect rc;
  DWORD_PTR dwItemSpec = 0;
  UINT uItemState = 0;
  LPARAM lItemlParam = 0;
};

// ---------------------------------------------------------------------------
// Tree view

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
// An integer-to-pointer cast is not allowed in a constant expression, hence an inline function
// with macros over it. The TVI_ values therefore cannot serve as case labels or constexpr
// initialisers.
inline HTREEITEM TreeItemConst(std::intptr_t V) { return reinterpret_cast<HTREEITEM>(V); }
// Marker values in place of real handles: the argument is sign-extended, so on a 64-bit build this
// is 0xFFFFFFFFFFFF0000. Compare against the markers before following a handle, as none of them
// points at an item. TVI_ROOT stands for a parent; the next three are positions for hInsertAfter.
#define TVI_ROOT TreeItemConst(-0x10000)
#define TVI_FIRST TreeItemConst(-0x0FFFF)
#define TVI_LAST TreeItemConst(-0x0FFFE)
#define TVI_SORT TreeItemConst(-0x0FFFD)

// Class styles live in the low 16 bits of the window style, whose meaning depends on the window
// class. The same 0x0004 is TVS_LINESATROOT here and LVS_SINGLESEL in a list view.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr DWORD TVS_INFOTIP = 0x0800;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;

// Bits for TVITEMA::mask, naming the fields that take part in a call. A field whose bit is missing
// is not part of the request, even if it holds a value.
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
// Bits 12-15: the item's image in the state image list (0: none).
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
// Index 1 gives 0x1000 and 15 gives 0xF000. An index of 16 gives 0x10000, which lies outside
// TVIS_STATEIMAGEMASK, so 15 is the highest usable image. To read it back, mask the state and
// shift right by 12.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT Index) { return Index << 12; }

// A text, image or child count the parent supplies through TVN_GETDISPINFO.
inline char* const LPSTR_TEXTCALLBACKA = reinterpret_cast<char*>(-1);
// Both callback numbers are -1, a value that no zero-based image index or child count uses. Test
// for it before indexing an image list; likewise, LPSTR_TEXTCALLBACKA is to be compared, not read
// through.
constexpr int I_IMAGECALLBACK = -1;
constexpr int I_CHILDRENCALLBACK = -1;

// Used both to set and to query an item. stateMask limits which bits of state count: with old
// state 0x0022, stateMask 0x0030 and state 0x0010, the result is (0x0022 & ~0x0030) | 0x0010 =
// 0x0012, so bold is set, expanded is cleared and selected stays.
struct TVITEMA {
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  UINT stateMask = 0;
  char* pszText = nullptr;
  // For a query, the size of the caller's buffer at pszText, counting the terminating zero.
  int cchTextMax = 0;
  int iImage = 0;
  int iSelectedImage = 0;
  int cChildren = 0;
  LPARAM lParam = 0;
};
using TVITEM = TVITEMA;

// hInsertAfter takes a sibling's handle or one of TVI_FIRST, TVI_LAST and TVI_SORT. Its default of
// null is none of these, so set it explicitly.
struct TVINSERTSTRUCTA {
  HTREEITEM hParent = nullptr;
  HTREEITEM hInsertAfter = nullptr;
  TVITEMA item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTA;

// One record serves several notifications, and the code decides what is meaningful: action holds a
// TVC_ cause for selection changes but a TVE_ value for expansion, and ptDrag belongs to the drag
// notifications.
struct NMTREEVIEWA {
  NMHDR hdr;
  UINT action = 0;
  TVITEMA itemOld;
  TVITEMA itemNew;
  TPoint ptDrag;
};
using NMTREEVIEW = NMTREEVIEWA;

// For TVN_GETDISPINFO data flows back: item.mask tells the parent which fields are wanted, and the
// parent writes them into this same record before it returns.
struct NMTVDISPINFOA {
  NMHDR hdr;
  TVITEMA item;
};

// The caller fills in pt, in client coordinates; flags and hItem are the answer.
struct TVHITTESTINFO {
  TPoint pt;
  UINT flags = 0;
  HTREEITEM hItem = nullptr;
};

using PFNTVCOMPARE = int (*)(LPARAM Item1, LPARAM Item2, LPARAM Sort);
// The comparison gets the lParam values of two items, not their handles, followed by the lParam
// given here. Items to be sorted this way therefore need a useful lParam. A negative result puts
// the first item ahead.
struct TVSORTCB {
  HTREEITEM hParent = nullptr;
  PFNTVCOMPARE lpfnCompare = nullptr;
  LPARAM lParam = 0;
};

// Tree messages start at 0x1100, above the highest list view message here (0x1000 + 179 = 0x10B3),
// so the two sets do not collide.
constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
constexpr UINT TVM_EDITLABELA = TV_FIRST + 14;
constexpr UINT TVM_GETEDITCONTROL = TV_FIRST + 15;
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_SORTCHILDREN = TV_FIRST + 19;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_SORTCHILDRENCB = TV_FIRST + 21;
// wParam TRUE cancels the edit, FALSE keeps the text.
constexpr UINT TVM_ENDEDITLABELNOW = TV_FIRST + 22;
constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
// The names without a suffix equal the ANSI ones, so a switch may list only one of each pair; both
// would be duplicate case labels.
constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMA;
constexpr UINT TVM_GETITEM = TVM_GETITEMA;
constexpr UINT TVM_SETITEM = TVM_SETITEMA;
constexpr UINT TVM_EDITLABEL = TVM_EDITLABELA;

// TVE_TOGGLE is 3, the same as TVE_COLLAPSE | TVE_EXPAND, so compare the action by value: a bit
// test for expand also matches toggle. TVE_COLLAPSERESET is a real flag, to be joined with
// TVE_COLLAPSE as 0x8001.
constexpr WPARAM TVE_COLLAPSE = 0x0001;
constexpr WPARAM TVE_EXPAND = 0x0002;
constexpr WPARAM TVE_TOGGLE = 0x0003;
constexpr WPARAM TVE_COLLAPSERESET = 0x8000;

// Consecutive numbers, not bits. TVM_GETNEXTITEM takes them as the relation to follow;
// TVM_SELECTITEM uses TVGN_CARET, TVGN_DROPHILITE or TVGN_FIRSTVISIBLE to say what kind of
// selection is meant.
constexpr WPARAM TVGN_ROOT = 0x0000;
constexpr WPARAM TVGN_NEXT = 0x0001;
constexpr WPARAM TVGN_PREVIOUS = 0x0002;
constexpr WPARAM TVGN_PARENT = 0x0003;
constexpr WPARAM TVGN_CHILD = 0x0004;
constexpr WPARAM TVGN_FIRSTVISIBLE = 0x0005;
constexpr WPARAM TVGN_NEXTVISIBLE = 0x0006;
constexpr WPARAM TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr WPARAM TVGN_DROPHILITE = 0x0008;
constexpr WPARAM TVGN_CARET = 0x0009;
constexpr WPARAM TVGN_LASTVISIBLE = 0x000A;

constexpr WPARAM TVSIL_NORMAL = 0;
constexpr WPARAM TVSIL_STATE = 2;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// The value is 0x0046. A hit on the button, the indent or the space right of the label gives zero
// against it, so a handler that should react to the full row must test those bits too.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

constexpr UINT TVC_UNKNOWN = 0;
constexpr UINT TVC_BYMOUSE = 1;
constexpr UINT TVC_BYKEYBOARD = 2;

// Wraps to 0xFFFFFE70, which is -400 as a signed number. Later codes count downwards from it, away
// from the NM_ codes near zero and the LVN_ codes that start at -100.
constexpr UINT TVN_FIRST = 0U - 400U;
// The "changing" and "expanding" notifications come before the event, and a nonzero answer refuses
// it. The "changed" and "expanded" ones report what has already happened.
constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
constexpr UINT TVN_GETDISPINFOA = TVN_FIRST - 3;
constexpr UINT TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDEDA = TVN_FIRST - 6;
constexpr UINT TVN_BEGINDRAGA = TVN_FIRST - 7;
constexpr UINT TVN_BEGINRDRAGA = TVN_FIRST - 8;
// The item's lParam arrives in itemOld, which makes this the place to release data the parent
// attached to the item.
constexpr UINT TVN_DELETEITEMA = TVN_FIRST - 9;
// NMTVDISPINFOA: nonzero from the begin notification refuses the edit; the
// end notification's pszText is null when the edit was cancelled, and its
// nonzero answer takes the text as the item's label.
constexpr UINT TVN_BEGINLABELEDITA = TVN_FIRST - 10;
constexpr UINT TVN_ENDLABELEDITA = TVN_FIRST - 11;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGA;
constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;
constexpr UINT TVN_GETDISPINFO = TVN_GETDISPINFOA;
constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGA;
constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDA;
constexpr UINT TVN_BEGINDRAG = TVN_BEGINDRAGA;
constexpr UINT TVN_BEGINRDRAG = TVN_BEGINRDRAGA;
constexpr UINT TVN_DELETEITEM = TVN_DELETEITEMA;
constexpr UINT TVN_BEGINLABELEDIT = TVN_BEGINLABELEDITA;
constexpr UINT TVN_ENDLABELEDIT = TVN_ENDLABELEDITA;

// The tree view's item stages: dwItemSpec is the item, lItemlParam its
// lParam, rc its row; clrText and clrTextBk the label's colours, which the
// parent may change.
struct NMTVCUSTOMDRAW {
  // Being the first member, nmcd lets the same lParam be read as NMHDR, then NMCUSTOMDRAW, then
  // this record. Colour changes must be written through that pointer, not to a copy.
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = 0;
  COLORREF clrTextBk = 0;
  int iLevel = 0;
};

struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};

// ---------------------------------------------------------------------------
// List view

constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The four views are numbers in the low two bits, not flags. Use (style & LVS_TYPEMASK) ==
// LVS_REPORT: testing the LVS_REPORT bit alone also matches LVS_LIST, which is 3.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
// By the Win32 contract the control destroys its image lists along with itself unless this style
// is set. Set it when the lists are shared or owned elsewhere.
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles travel through LVM_SETEXTENDEDLISTVIEWSTYLE, not the window style. There 0x0020
// would mean LVS_SORTDESCENDING instead of full-row selection.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;

// Unlike tree items, list items are addressed by position, so an index kept across an insertion,
// deletion or sort may name another item. iSubItem 0 is the item itself; higher numbers are its
// further columns.
struct LVITEMA {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  char* pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
  int iIndent = 0;
};
using LVITEM = LVITEMA;

constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

// As with items, mask says which fields count. iSubItem links the column to the item text it
// shows.
struct LVCOLUMNA {
  UINT mask = 0;
  int fmt = 0;
  int cx = 0;
  char* pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
};
using LVCOLUMN = LVCOLUMNA;

// To detect a selection change, compare both states: old 0x0001 and new 0x0003 differ by 0x0002,
// LVIS_SELECTED. uChanged holds LVIF_ bits. For LVN_COLUMNCLICK the column is in iSubItem and
// iItem is -1.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  TPoint ptAction;
  LPARAM lParam = 0;
};

struct NMLVDISPINFOA {
  NMHDR hdr;
  LVITEMA item;
};

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};

constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVFI_WRAP = 0x0020;

// flags chooses what is compared: lParam with LVFI_PARAM, psz with LVFI_STRING. LVFI_PARTIAL
// accepts a matching beginning, and LVFI_WRAP continues from the top when the end is reached.
struct LVFINDINFOA {
  UINT flags = 0;
  const char* psz = nullptr;
  LPARAM lParam = 0;
  TPoint pt;
  UINT vkDirection = 0;
};

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// This is 0x000E, and its 0x0008 bit has the same value as LVHT_ABOVE. The flags alone cannot
// separate a state icon from a point above the control, so check iItem for -1 as well.
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;

struct LVHITTESTINFO {
  TPoint pt;
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};

using PFNLVCOMPARE = int (*)(LPARAM Item1, LPARAM Item2, LPARAM Sort);

// State and direction bits for LVM_GETNEXTITEM. To walk the selected items, start at -1 with
// LVNI_SELECTED and pass each result back in until -1 returns.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;

constexpr WPARAM LVSIL_NORMAL = 0;
constexpr WPARAM LVSIL_SMALL = 1;
constexpr WPARAM LVSIL_STATE = 2;

// LVM_GETITEMRECT has no spare parameter for this choice: the caller stores it in the rectangle's
// left field before sending, and the answer overwrites it.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
// wParam: the item; -1 cancels a running edit.
constexpr UINT LVM_EDITLABELA = LVM_FIRST + 23;
constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
// wParam is the item, with -1 meaning all items; only state and stateMask of the LVITEMA matter.
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
// Here wParam is the value handed to the comparison and lParam the PFNLVCOMPARE itself, whereas
// the tree view passes both in a TVSORTCB.
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_CANCELEDITLABEL = LVM_FIRST + 179;
constexpr UINT LVM_GETITEM = LVM_GETITEMA;
constexpr UINT LVM_SETITEM = LVM_SETITEMA;
constexpr UINT LVM_INSERTITEM = LVM_INSERTITEMA;
constexpr UINT LVM_FINDITEM = LVM_FINDITEMA;
constexpr UINT LVM_GETCOLUMN = LVM_GETCOLUMNA;
constexpr UINT LVM_SETCOLUMN = LVM_SETCOLUMNA;
constexpr UINT LVM_INSERTCOLUMN = LVM_INSERTCOLUMNA;
constexpr UINT LVM_GETITEMTEXT = LVM_GETITEMTEXTA;
constexpr UINT LVM_SETITEMTEXT = LVM_SETITEMTEXTA;
constexpr UINT LVM_EDITLABEL = LVM_EDITLABELA;

constexpr UINT LVN_FIRST = 0U - 100U;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
// NMLVDISPINFOA, with the same answers as the tree view's label edits.
constexpr UINT LVN_BEGINLABELEDITA = LVN_FIRST - 5;
constexpr UINT LVN_ENDLABELEDITA = LVN_FIRST - 6;
constexpr UINT LVN_BEGINRDRAG = LVN_FIRST - 11;
constexpr UINT LVN_GETDISPINFOA = LVN_FIRST - 50;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr UINT LVN_GETDISPINFO = LVN_GETDISPINFOA;
constexpr UINT LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITA;
constexpr UINT LVN_ENDLABELEDIT = LVN_ENDLABELEDITA;

// ---------------------------------------------------------------------------
// Up-down control

constexpr const char* UPDOWN_CLASS = "msctls_updown32";

// The hot-key control: a key with its modifiers, typed by the user.
constexpr const char* HOTKEY_CLASS = "msctls_hotkey32";
// Control+Shift+A, for example, is key 0x41 with modifiers 0x01 | 0x02, giving 0x0341.
constexpr UINT HKM_SETHOTKEY = WM_USER + 1;   // wParam: LOBYTE key, HIBYTE HOTKEYF_ modifiers
constexpr UINT HKM_GETHOTKEY = WM_USER + 2;
constexpr UINT HKM_SETRULES = WM_USER + 3;    // wParam: HKCOMB_ refused; LOWORD(lParam): their stand-in
constexpr BYTE HOTKEYF_SHIFT = 0x01;
constexpr BYTE HOTKEYF_CONTROL = 0x02;
constexpr BYTE HOTKEYF_ALT = 0x04;
constexpr BYTE HOTKEYF_EXT = 0x08;
// Each bit names one exact combination, unlike the HOTKEYF_ bits. Refusing Shift+Control takes
// HKCOMB_SC; HKCOMB_S | HKCOMB_C refuses Shift alone and Control alone.
constexpr WORD HKCOMB_NONE = 0x0001;
constexpr WORD HKCOMB_S = 0x0002;
constexpr WORD HKCOMB_C = 0x0004;
constexpr WORD HKCOMB_A = 0x0008;
constexpr WORD HKCOMB_SC = 0x0010;
constexpr WORD HKCOMB_SA = 0x0020;
constexpr WORD HKCOMB_CA = 0x0040;
constexpr WORD HKCOMB_SCA = 0x0080;
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

// Packs two 16-bit limits into lParam with the upper one in the low word, so 0 to 100 is
// 0x00000064. Limits beyond 16 bits need UDM_SETRANGE32, which takes the lower in wParam and the
// upper in lParam.
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

constexpr UINT UDN_FIRST = 0U - 721U;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

// Sent before the position moves: iPos is the current value and iDelta the proposed step, so 5 and
// 1 would lead to 6. The parent may alter iDelta, or refuse the step with a nonzero answer.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};

// ---------------------------------------------------------------------------
// Progress bar

constexpr const char* PROGRESS_CLASS = "msctls_progress32";
constexpr DWORD PBS_SMOOTH = 0x0001;
constexpr DWORD PBS_VERTICAL = 0x0004;

// WM_USER numbers belong to the window class: this one equals HKM_SETHOTKEY, so a message sent to
// the wrong control is misread. The packing is the reverse of UDM_SETRANGE, with the minimum in
// the low word: 0 to 100 is 0x00640000.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
// wParam chooses the limit returned, TRUE for the low one and FALSE for the high one. lParam may
// point at a PBRANGE that receives both, or be null.
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;

struct PBRANGE {
  int iLow = 0;
  int iHigh = 0;
};
