/*
 * Keeps a tree of report folders and stored reports, matches it to the store behind it and shows
 * it in tree controls. A move, rename or delete asked for by a node or tree container passes the
 * explorer's checks, changes the store, then the nodes, and ends as notifications that update the
 * display. Folders are read when their children are first needed. The explorer's counters mark
 * reading, locked notifications and nested updates; a refresh notes the loaded item's identifier,
 * drops the tree and looks the item up again. The directory explorer at the end maps folders to
 * directories and items to .rps files.
 */
#include "printing/explorer/dxPSExplorer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/forms/Menus.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/report/dxPSDataRW.h"

namespace {

// The explorer's texts in the printing system's string table.
constexpr unsigned sdxNewFolder = 64211;
constexpr unsigned sdxCannotRenameFolder = 64213;
constexpr unsigned sdxFolderWithName = 64214;
constexpr unsigned sdxAlreadyExists = 64215;
constexpr unsigned sdxFolderLabel = 64216;
constexpr unsigned sdxFolderNotEmpty = 64217;
constexpr unsigned sdxDeleteFolder = 64218;
constexpr unsigned sdxThisFolder = 64219;
constexpr unsigned sdxFolderConflictTail = 64220;
constexpr unsigned sdxCannotRenameItem = 64221;
constexpr unsigned sdxItemWithName = 64222;
constexpr unsigned sdxDeleteItem = 64223;
constexpr unsigned sdxThisFolderCapital = 64224;
constexpr unsigned sdxItemConflictTail = 64225;
constexpr unsigned sdxCannotLoadReportData = 64226;
constexpr unsigned sdxRoot = 64750;
constexpr unsigned sdxRefresh = 64751;
constexpr const char* kStoredReportExt = ".rps";

AnsiString Quoted(const AnsiString& S) { return "\"" + S + "\""; }

// base, then base (2), base (3), ... until Taken answers False.
template <class TTaken>
AnsiString UniqueName(const AnsiString& ABase, TTaken Taken) {
  if (!Taken(ABase)) return ABase;
  for (Integer N = 2;; ++N) {
    const AnsiString Name = ABase + " (" + IntToStr(N) + ")";
    if (!Taken(Name)) return Name;
  }
}

// Writes the value as four bytes, lowest first, whatever the byte order of the machine: 258
// becomes 2, 1, 0, 0. ReadInt32 is the exact counterpart, so the two have to change together.
void WriteInt32(TStream* AStream, Integer AValue) {
  Byte Raw[4];
  for (Integer I = 0; I < 4; ++I) Raw[I] = Byte(std::uint32_t(AValue) >> (8 * I));
  AStream->WriteBuffer(Raw, 4);
}

Integer ReadInt32(TStream* AStream) {
  Byte Raw[4];
  AStream->ReadBuffer(Raw, 4);
  // Each byte is widened to an unsigned 32-bit value before it is shifted. As a plain int, a top
  // byte of 128 or more shifted by 24 would run into the sign bit. Four bytes of 255 come back as
  // -1.
  return Integer(std::uint32_t(Raw[0]) | std::uint32_t(Raw[1]) << 8 | std::uint32_t(Raw[2]) << 16 |
                 std::uint32_t(Raw[3]) << 24);
}

// One node's record of a state stream: child count and identifier. The
// identifier's length is checked against what the stream still holds.
TdxPSExplorerUniqueID ReadIDRecord(TStream* AStream, Integer& AChildCount) {
  AChildCount = ReadInt32(AStream);
  const Integer Length = ReadInt32(AStream);
  // The length is tested before the buffer is made, so a damaged stream cannot ask for a huge
  // allocation. With 10 bytes left, a length of 10 passes and 11 raises EReadError. A negative
  // child count is refused as well, since SkipTreeRecords uses it as its loop limit.
  if (Length < 0 || Int64(Length) > AStream->GetSize() - AStream->GetPosition() || AChildCount < 0)
    throw EReadError("Invalid explorer state");
  TdxPSExplorerUniqueID ID(size_t(Length), 0);
  if (Length > 0) AStream->ReadBuffer(ID.data(), Length);
  return ID;
}

// Moves the stream past one node and its whole subtree by following the child counts, parent
// first, in the order in which TdxPSExplorerFolder::WriteUniqueID wrote them. The identifiers are
// dropped; what counts is that the position ends right behind the tree.
void SkipTreeRecords(TCustomdxPSExplorer* AExplorer, TStream* AStream) {
  Integer Children = 0;
  ReadIDRecord(AStream, Children);
  for (Integer I = 0; I < Children; ++I) SkipTreeRecords(AExplorer, AStream);
}

// The list sits inside the function so that it is built on first use and is ready even for a class
// registered during program start-up. CreateExplorerTreeContainer takes the front entry, so the
// order of the list decides which container is made.
std::vector<TClass>& TreeContainerClasses() {
  static std::vector<TClass> Classes;  // newest first
  return Classes;
}

// Holds one class reference, returned by reference so that the setter and getter at the end share
// it. It is null until a class is set, and ShowItemPropertySheets answers false for a null class.
TClass& ReportPropertiesSheetsClass() {
  static TClass Class = nullptr;
  return Class;
}

}  // namespace

// --- nodes ---

TCustomdxPSExplorerItem::TCustomdxPSExplorerItem(TCustomdxPSExplorer* AExplorer, TdxPSExplorerFolder*)
    : FExplorer(AExplorer) {}

// Takes the node out of its parent's lists, which is what lets a folder delete its children in a
// loop until the lists are empty. ActiveFolder is cleared too, or the explorer would keep a
// pointer to freed memory.
TCustomdxPSExplorerItem::~TCustomdxPSExplorerItem() {
  if (FParent) FParent->RemoveChild(this);
  if (FExplorer && FExplorer->ActiveFolder == this) FExplorer->ActiveFolder = nullptr;
}

// Called from the constructors of the concrete classes, not from the base constructor: GetNewName
// is virtual, and during base construction the override would not be reached yet. The parent is
// set first because the new name is sought among that parent's children.
void TCustomdxPSExplorerItem::Place(TdxPSExplorerFolder* AParent) {
  // A new node is put in its place, not moved there: nobody has seen it yet.
  SetParent(AParent);
  FName = GetNewName(nullptr);
}

// With an explorer the node is detached now and freed later, so a method of the node that is still
// running can finish. Without one it is freed at once, and the caller must not touch it
// afterwards.
void TCustomdxPSExplorerItem::Delete() {
  if (FExplorer)
    FExplorer->ScheduleFree(this);
  else
    delete this;
}

// Changes the tree in memory only: the store is not touched and no notifier is told, which is the
// job of MoveItemTo. FParent itself is written by AddChild and RemoveChild, so the pointer and the
// lists change together. A null value just detaches the node.
void TCustomdxPSExplorerItem::SetParent(TdxPSExplorerFolder* Value) {
  if (FParent == Value) return;
  if (FParent) FParent->RemoveChild(this);
  if (Value) Value->AddChild(this);
}

// An unchanged name counts as success without any work. RenameItem returns nothing and may refuse,
// so the answer comes from comparing the name afterwards. An error from the store comes out as an
// exception, with the old name still in place.
bool TCustomdxPSExplorerItem::TryRename(const AnsiString& AName) {
  if (AName == FName) return true;
  if (!IsNameValid(AName)) return false;
  if (FExplorer) FExplorer->RenameItem(this, AName);
  return FName == AName;
}

// Writes the record that ReadIDRecord reads: child count, identifier length, identifier bytes. The
// count is 0 here because a plain node has no children; the folder's override writes its real
// count and then the children.
void TCustomdxPSExplorerItem::WriteUniqueID(TStream* AStream) {
  const TdxPSExplorerUniqueID ID = GetUniqueIDBytes();
  WriteInt32(AStream, 0);
  WriteInt32(AStream, Integer(ID.size()));
  if (!ID.empty()) AStream->WriteBuffer(ID.data(), Integer(ID.size()));
}

TdxPSExplorerUniqueID TCustomdxPSExplorerItem::GetUniqueIDBytes() {
  return FExplorer ? FExplorer->GetNodeUniqueID(this) : TdxPSExplorerUniqueID();
}

bool TCustomdxPSExplorerItem::CanDeleteChecked() { return !FExplorer || FExplorer->CanDeleteItem(this); }

// Two sides have to agree: the explorer, which knows the store and the loaded item, and the target
// folder, which guards the shape of the tree. A null target is refused.
bool TCustomdxPSExplorerItem::CanMoveChecked(TdxPSExplorerFolder* AFolder) {
  if (FExplorer && !FExplorer->CanMoveItem(this, AFolder)) return false;
  return AFolder && AFolder->CanAccept(this);
}

bool TCustomdxPSExplorerItem::CanRenameChecked() { return !FExplorer || FExplorer->CanRenameFolder(this); }

bool TCustomdxPSExplorerItem::IsNameValid(const AnsiString& AName) {
  return !FExplorer || FExplorer->CanRenameItem(this, AName);
}

void TCustomdxPSExplorerItem::DeleteChecked() {
  if (IsDeletable() && FExplorer) FExplorer->DeleteItem(this);
}

void TCustomdxPSExplorerItem::MoveTo(TdxPSExplorerFolder* AFolder) {
  if (AFolder != FParent && CanMoveChecked(AFolder) && FExplorer) FExplorer->MoveItemTo(this, AFolder);
}

// The search starts at the parent, so a node is not its own ancestor. CanAccept therefore tests
// for the folder itself separately.
bool TCustomdxPSExplorerItem::HasAncestor(TdxPSExplorerFolder* AFolder) const {
  for (TdxPSExplorerFolder* P = FParent; P; P = P->GetParent())
    if (P == AFolder) return true;
  return false;
}

// HasRoot is asked before GetRoot because GetRoot builds and reads the tree when there is none,
// which a mere question must not cause.
bool TCustomdxPSExplorerItem::IsExplorerRoot() const {
  return FExplorer && FExplorer->HasRoot() && FExplorer->GetRoot() == this;
}

// --- folders ---

TdxPSExplorerFolder::TdxPSExplorerFolder(TCustomdxPSExplorer* AExplorer, TdxPSExplorerFolder* AParent)
    : TCustomdxPSExplorerItem(AExplorer, AParent) {
  Place(AParent);
}

// Each deleted child removes itself from the list through its base destructor, so back() is a new
// node on every round and the loops end. Subfolders do the same with their own children, which
// frees the whole subtree.
TdxPSExplorerFolder::~TdxPSExplorerFolder() {
  while (!FFolders.empty()) delete FFolders.back();
  while (!FItems.empty()) delete FItems.back();
}

// Folders sort before anything else: a folder answers -1 against an item, and an item answers 1
// against a folder. Two folders are compared by display name.
Integer TdxPSExplorerFolder::CompareTo(TCustomdxPSExplorerItem* AItem) {
  if (!dynamic_cast<TdxPSExplorerFolder*>(AItem)) return -1;
  return AnsiCompareText(GetDisplayName(), AItem->GetDisplayName());
}

AnsiString TdxPSExplorerFolder::GetNewName(TBasedxReportLink*) {
  // Nodes the explorer reads from its store get their stored names.
  if (!FParent || (FExplorer && FExplorer->IsPopulating())) return AnsiString();
  TdxPSExplorerFolder* Parent = FParent;
  // The folder is already in its parent's list when the name is sought, so it must not count
  // itself as the holder of a name. If another folder has the base name and its (2) form, this one
  // ends in (3).
  return UniqueName(dxPSLoadStr(sdxNewFolder), [this, Parent](const AnsiString& S) {
    TdxPSExplorerFolder* F = Parent->FindFolderByName(S);
    return F && F != this;
  });
}

Integer TdxPSExplorerFolder::GetImageIndex() { return PSExplorerImageIndexes().Folder; }
Integer TdxPSExplorerFolder::GetSelectedIndex() { return PSExplorerImageIndexes().OpenFolder; }

// Writes the folder before its children, subfolders before items. With the directory explorer, a
// folder Shop holding only the item Sales gives two records: count 1, length 4, "Shop", then count
// 0, length 14, "Shop/Sales.rps". The count has to match the number of child records, or
// SkipTreeRecords would lose its place.
void TdxPSExplorerFolder::WriteUniqueID(TStream* AStream) {
  const TdxPSExplorerUniqueID ID = GetUniqueIDBytes();
  WriteInt32(AStream, FolderCount() + ItemCount());
  WriteInt32(AStream, Integer(ID.size()));
  if (!ID.empty()) AStream->WriteBuffer(ID.data(), Integer(ID.size()));
  for (TdxPSExplorerFolder* F : FFolders) F->WriteUniqueID(AStream);
  for (TdxPSExplorerItem* I : FItems) I->WriteUniqueID(AStream);
}

// Refuses null, the folder itself and a node that is already its child. A folder that is an
// ancestor of this one is refused too, since taking it in would close a loop and cut both off from
// the root.
bool TdxPSExplorerFolder::CanAccept(TCustomdxPSExplorerItem* AItem) {
  if (!AItem || AItem == this || AItem->GetParent() == this) return false;
  auto* Folder = dynamic_cast<TdxPSExplorerFolder*>(AItem);
  return !(Folder && HasAncestor(Folder));
}

// On top of the explorer's rules the name must be free among the sibling folders. Names are
// compared exactly, so a difference in case makes another name. Finding the folder itself is no
// conflict, and items are not looked at.
bool TdxPSExplorerFolder::IsNameValid(const AnsiString& AName) {
  if (!TCustomdxPSExplorerItem::IsNameValid(AName)) return false;
  TdxPSExplorerFolder* Other = FParent ? FParent->FindFolderByName(AName) : nullptr;
  return !Other || Other == this;
}

// Works from the leaves upwards: subfolders, then items, then the folder. The order matters to a
// store of directories, because RemoveNodeData can remove a directory only once it is empty.
void TdxPSExplorerFolder::DeleteChecked() {
  if (!IsDeletable()) return;
  DeleteFolders();
  DeleteItems();
  TCustomdxPSExplorerItem::DeleteChecked();
}

// The pieces are joined as they are, with nothing put between them, so blanks around the quoted
// names have to come from the string table's texts.
AnsiString TdxPSExplorerFolder::GetCannotRenameMessage(const AnsiString& ACurrent, const AnsiString& ANew) {
  return dxPSLoadStr(sdxCannotRenameFolder) + Quoted(ACurrent) + dxPSLoadStr(sdxFolderWithName) + Quoted(ANew) +
         dxPSLoadStr(sdxAlreadyExists);
}

AnsiString TdxPSExplorerFolder::GetDeleteConfirmationMessage() {
  if (HasFolders() || HasItems())
    return dxPSLoadStr(sdxFolderLabel) + Quoted(GetDisplayName()) + dxPSLoadStr(sdxFolderNotEmpty);
  return dxPSLoadStr(sdxDeleteFolder) + Quoted(GetDisplayName()) + " ?";
}

AnsiString TdxPSExplorerFolder::GetNameConflictMessage(TdxPSExplorerFolder* ATarget) {
  return dxPSLoadStr(sdxThisFolder) + Quoted(ATarget ? ATarget->GetDisplayName() : AnsiString()) +
         " already contains folder named " + Quoted(GetDisplayName()) + dxPSLoadStr(sdxFolderConflictTail);
}

void TdxPSExplorerFolder::Refresh() {
  // Forgets the children read from the store and reads them again.
  while (!FFolders.empty()) delete FFolders.back();
  while (!FItems.empty()) delete FItems.back();
  // Deleting the children has cleared this flag through RemoveChild, and PopulateFolder does not
  // read a folder whose flag is off. Without setting it again the folder would stay empty.
  FHasChildren = true;
  EnsurePopulated();
}

TdxPSExplorerFolder* TdxPSExplorerFolder::CreateFolder() {
  return FExplorer ? FExplorer->CreateNewFolder(this) : nullptr;
}

TdxPSExplorerItem* TdxPSExplorerFolder::CreateItem(TBasedxReportLink* ALink) {
  return FExplorer && ALink ? FExplorer->CreateNewItem(this, ALink) : nullptr;
}

// A deleted child leaves the list at once, although its memory is freed later, so the loop counts
// down to keep the lower indexes valid. The second test covers a list that shrank by more than one
// during a single deletion. A child that refuses to go is passed over.
void TdxPSExplorerFolder::DeleteFolders() {
  for (Integer I = FolderCount() - 1; I >= 0; --I)
    if (I < FolderCount()) Folders(I)->DeleteChecked();
}

void TdxPSExplorerFolder::DeleteItems() {
  for (Integer I = ItemCount() - 1; I >= 0; --I)
    if (I < ItemCount()) Items(I)->DeleteChecked();
}

// Looks through the nodes already in memory and reads nothing from the store. That is enough,
// because the loaded item is itself a node and so cannot lie in a folder that is still unread.
bool TdxPSExplorerFolder::HasLoadedItem() {
  for (TdxPSExplorerItem* I : FItems)
    if (I->IsCurrentlyLoaded()) return true;
  for (TdxPSExplorerFolder* F : FFolders)
    if (F->HasLoadedItem()) return true;
  return false;
}

// Reads the folder first if that has not been done, so a search can reach the store and notify the
// views. While the explorer is reading, EnsurePopulated does nothing and the search covers the
// children added so far.
TdxPSExplorerFolder* TdxPSExplorerFolder::FindFolderByName(const AnsiString& AName) {
  EnsurePopulated();
  for (TdxPSExplorerFolder* F : FFolders)
    if (F->GetName() == AName) return F;
  return nullptr;
}

TdxPSExplorerItem* TdxPSExplorerFolder::FindItemByName(const AnsiString& AName) {
  EnsurePopulated();
  for (TdxPSExplorerItem* I : FItems)
    if (I->GetName() == AName) return I;
  return nullptr;
}

// The node's class decides which list it joins, and a node that is neither item nor folder is
// ignored with its parent unchanged. The folder does not check for an older parent: SetParent has
// taken the node out of there before.
void TdxPSExplorerFolder::AddChild(TCustomdxPSExplorerItem* AItem) {
  if (auto* Item = dynamic_cast<TdxPSExplorerItem*>(AItem))
    FItems.push_back(Item);
  else if (auto* Folder = dynamic_cast<TdxPSExplorerFolder*>(AItem))
    FFolders.push_back(Folder);
  else
    return;
  AItem->FParent = this;
  SetHasChildren(true);
}

// Both lists are searched by address instead of asking for the node's class, because this also
// runs from the base destructor, when the derived part is gone and a dynamic_cast would fail. The
// flag goes off so that a folder emptied by deletion or teardown is not read from the store again.
void TdxPSExplorerFolder::RemoveChild(TCustomdxPSExplorerItem* AItem) {
  if (AItem->FParent != this) return;
  AItem->FParent = nullptr;
  std::erase(FItems, AItem);
  std::erase(FFolders, AItem);
  SetHasChildren(false);
}

void TdxPSExplorerFolder::EnsurePopulated() {
  if (FExplorer) FExplorer->PopulateFolder(this);
}

// The sort is stable, so children whose display names compare as equal keep the order in which
// they were read.
void TdxPSExplorerFolder::SortChildren() {
  auto Less = [](TCustomdxPSExplorerItem* A, TCustomdxPSExplorerItem* B) { return CompareExplorerItems(A, B) < 0; };
  std::stable_sort(FFolders.begin(), FFolders.end(), Less);
  std::stable_sort(FItems.begin(), FItems.end(), Less);
}

// --- items ---

TdxPSExplorerItem::TdxPSExplorerItem(TCustomdxPSExplorer* AExplorer, TdxPSExplorerFolder* AParent)
    : TCustomdxPSExplorerItem(AExplorer, AParent), FReportDocument(std::make_unique<TdxPSReportDocument>(nullptr)) {
  FReportDocument->OnChanged = TNotifyEvent(this, &TdxPSExplorerItem::DocumentChanged);
  Place(AParent);
}

TdxPSExplorerItem::~TdxPSExplorerItem() {
  // The handler is taken off first, so the document cannot call DocumentChanged on an item that is
  // being destroyed.
  FReportDocument->OnChanged = TNotifyEvent();
  if (FExplorer && FExplorer->GetLoadedItem() == this) FExplorer->ForgetLoadedItem();
}

// This question also acts: a loaded item is unloaded, which clears the explorer's loaded item and
// tells the notifiers. DeleteItem calls it before it touches the store.
bool TdxPSExplorerItem::CanDelete() {
  if (IsCurrentlyLoaded()) Unload();
  return true;
}

Integer TdxPSExplorerItem::CompareTo(TCustomdxPSExplorerItem* AItem) {
  if (!dynamic_cast<TdxPSExplorerItem*>(AItem)) return 1;
  return AnsiCompareText(GetDisplayName(), AItem->GetDisplayName());
}

AnsiString TdxPSExplorerItem::GetInfoTip() { return FReportDocument->GetInfoText(); }

// With a link the base is the link's own default storage name, otherwise the general text for a
// new report. As with folders, the item skips itself in the search because it is already among its
// parent's children.
AnsiString TdxPSExplorerItem::GetNewName(TBasedxReportLink* ALink) {
  if (!FParent || (FExplorer && FExplorer->IsPopulating())) return AnsiString();
  const AnsiString Base = ALink ? ALink->GetDefaultStorageName() : dxPSLoadStr(sdxNewReport);
  TdxPSExplorerFolder* Parent = FParent;
  return UniqueName(Base, [this, Parent](const AnsiString& S) {
    TdxPSExplorerItem* I = Parent->FindItemByName(S);
    return I && I != this;
  });
}

Integer TdxPSExplorerItem::GetImageIndex() {
  return FHasInvalidData ? PSExplorerImageIndexes().InvalidItem : PSExplorerImageIndexes().Item;
}

bool TdxPSExplorerItem::IsNameValid(const AnsiString& AName) {
  if (!TCustomdxPSExplorerItem::IsNameValid(AName)) return false;
  TdxPSExplorerItem* Other = FParent ? FParent->FindItemByName(AName) : nullptr;
  return !Other || Other == this;
}

TClass TdxPSExplorerItem::GetPropertySheetsClass() { return dxPSGetReportPropertiesSheetsClass(); }

AnsiString TdxPSExplorerItem::GetCannotRenameMessage(const AnsiString& ACurrent, const AnsiString& ANew) {
  return dxPSLoadStr(sdxCannotRenameItem) + Quoted(ACurrent) + dxPSLoadStr(sdxItemWithName) + Quoted(ANew) +
         dxPSLoadStr(sdxAlreadyExists);
}

AnsiString TdxPSExplorerItem::GetDeleteConfirmationMessage() {
  return dxPSLoadStr(sdxDeleteItem) + Quoted(GetDisplayName()) + " ?";
}

AnsiString TdxPSExplorerItem::GetNameConflictMessage(TdxPSExplorerFolder* ATarget) {
  return dxPSLoadStr(sdxThisFolderCapital) + Quoted(ATarget ? ATarget->GetDisplayName() : AnsiString()) +
         " already contains item named " + Quoted(GetDisplayName()) + dxPSLoadStr(sdxItemConflictTail);
}

void TdxPSExplorerItem::DocumentChanged(TObject*) {
  // While the tree is read or an item is created, the document is filled by Assign. Treating that
  // as an edit would rename the item and write the report back in the middle of the operation.
  if (IsExplorerLoading() || (FExplorer && FExplorer->IsCreatingItem())) return;
  // The item takes the document's caption as its name, and this comes before the save so that the
  // data stream is opened under the new name. If the name is refused, the item keeps the old one
  // and the document is still saved.
  TryRename(FReportDocument->GetCaption());
  // What the document says is kept with the report at once.
  SaveDocument();
  if (FExplorer) FExplorer->NotifyItemDocumentChanged(this);
}

// The document section may grow: the report is put together again in
// memory (the sections before and after it as they were) and written whole.
void TdxPSExplorerItem::SaveDocument() {
  TMemoryStream Old;
  {
    // The stream lives only in this block, so the report is closed again before the same report is
    // opened for writing below. A count of 0 makes CopyFrom take the whole source.
    std::unique_ptr<TStream> In(CreateDataStream(0));
    if (!In) return;
    Old.CopyFrom(In.get(), 0);
  }
  Old.SetPosition(0);
  std::unique_ptr<TdxPSDataStorageOffsetTable> Table = TBasedxReportLink::ExtractOffsetTable(&Old, true);
  const Int64 Size = Old.GetSize();
  const Integer* O = Table->Offsets;
  // The offsets serve as copy bounds below, so they must rise and stay within the stream. A report
  // that breaks this raises an error before the stored copy is opened for writing.
  if (!(O[0] <= O[1] && O[1] <= O[2] && O[2] <= O[3] && Int64(O[3]) <= Size))
    throw EReadError("Invalid stored report");
  TMemoryStream New;
  auto CopyRange = [&Old, &New](Int64 AFrom, Int64 ATo) {
    // An empty range has to return here: passed on, its count of 0 would mean the whole stream to
    // CopyFrom, not nothing.
    if (ATo <= AFrom) return;
    Old.SetPosition(AFrom);
    New.CopyFrom(&Old, ATo - AFrom);
  };
  TdxPSDataStorageOffsetTable NewTable(Table.get());
  // The document lies between offsets 1 and 2. Take offsets 1 to 3 as 100, 160 and 500 in a stream
  // of 520 bytes, and a new document of 90 bytes. The first 100 bytes are copied, the document
  // ends at 190, the 340 bytes behind it end at 530, and the last 20 bring the size to 550.
  CopyRange(0, O[1]);
  NewTable.Offsets[1] = Integer(New.GetPosition());
  {
    TdxPSDataWriter Writer(&New);
    FReportDocument->WriteData(&Writer);
    Writer.Flush();
  }
  NewTable.Offsets[2] = Integer(New.GetPosition());
  CopyRange(O[2], O[3]);
  NewTable.Offsets[3] = Integer(New.GetPosition());
  CopyRange(O[3], Size);
  // The offset table stands at the start of the stream and was copied there with its old values.
  // It is written over only now, because the new offsets are known once all sections are in place.
  New.SetPosition(0);
  {
    TdxPSDataWriter Writer(&New);
    NewTable.WriteData(&Writer);
    Writer.Flush();
  }
  TStream* Out = CreateDataStream(1);
  if (!Out) return;
  try {
    New.SetPosition(0);
    Out->CopyFrom(&New, 0);
  } catch (...) {
    // CreateDataStream returns a stream only if there is an explorer, so FExplorer needs no test
    // here. Closing without commit frees the stream and leaves it to the store to drop what was
    // written.
    FExplorer->CloseItemDataStream(this, Out, false);
    throw;
  }
  // Stands outside the try block on purpose: the close call owns the stream and frees it, so an
  // error while committing must not lead to a second close.
  FExplorer->CloseItemDataStream(this, Out, true);
}

// A missing link or stream ends the call quietly, while a failure to read raises. LoadItem relies
// on the exception to tell a failed load from a good one.
void TdxPSExplorerItem::LoadIntoLink(TBasedxReportLink* ALink) {
  if (!ALink) return;
  std::unique_ptr<TStream> S(CreateDataStream(0));
  if (!S) return;
  try {
    // Another version is refused as a failed load, not taken silently.
    if (!TBasedxReportLink::IsValidStoredReport(S.get(), true)) throw EReadError(GetLoadErrorText());
    ALink->LoadDataFromStream(S.get());
  } catch (...) {
    // A failed load lets go of the link's external stream and marks the item as damaged. From then
    // on CanLoad refuses it and the tree shows the image for invalid items. The exception goes on
    // to LoadItem.
    ALink->FreeExternalStream();
    SetHasInvalidData(true);
    throw;
  }
}

bool TdxPSExplorerItem::CanLoad() { return !FHasInvalidData && !IsCurrentlyLoaded(); }

AnsiString TdxPSExplorerItem::GetLoadErrorText() { return dxPSLoadStr(sdxCannotLoadReportData); }

// Mode 0 opens the item's data for reading, and the caller deletes that stream. Mode 1 opens it
// for writing, and that stream has to go back through CloseItemDataStream, which decides whether
// the data is kept. Null means there is no store, and the callers then do nothing.
TStream* TdxPSExplorerItem::CreateDataStream(Integer AMode) {
  return FExplorer ? FExplorer->CreateItemDataStream(this, AMode) : nullptr;
}

// Follows the same pattern as SaveDocument: commit after success, discard and pass the error on
// after a failure, with exactly one close on either path.
void TdxPSExplorerItem::SaveFromLink(TBasedxReportLink* ALink) {
  if (!ALink) return;
  TStream* S = CreateDataStream(1);
  if (!S) return;
  try {
    ALink->SaveDataToStream(S);
  } catch (...) {
    FExplorer->CloseItemDataStream(this, S, false);
    throw;
  }
  FExplorer->CloseItemDataStream(this, S, true);
}

bool TdxPSExplorerItem::IsExplorerLoading() { return FExplorer && FExplorer->IsPopulating(); }

bool TdxPSExplorerItem::IsCurrentlyLoaded() { return FExplorer && FExplorer->GetLoadedItem() == this; }

void TdxPSExplorerItem::Unload() {
  if (FExplorer) FExplorer->UnloadItem(this);
}

// --- helpers ---

bool TdxPSExplorerItemHelper::GetHasChildren(TCustomdxPSExplorerItem* AItem) {
  auto* F = dynamic_cast<TdxPSExplorerFolder*>(AItem);
  return F && F->GetHasChildren();
}

void TdxPSExplorerItemHelper::SetHasChildren(TCustomdxPSExplorerItem* AItem, bool Value) {
  if (auto* F = dynamic_cast<TdxPSExplorerFolder*>(AItem)) F->SetHasChildren(Value);
}

// If either node is null they count as equal, so such a pair keeps its order in a stable sort.
Integer CompareExplorerItems(TCustomdxPSExplorerItem* A, TCustomdxPSExplorerItem* B) {
  return A && B ? A->CompareTo(B) : 0;
}

// --- change notifiers ---

TdxPSExplorerChangeNotifier::TdxPSExplorerChangeNotifier(TCustomdxPSExplorer* AExplorer) {
  if (AExplorer) AExplorer->RegisterNotifier(this);
}

TdxPSExplorerChangeNotifier::~TdxPSExplorerChangeNotifier() {
  if (FExplorer) FExplorer->UnregisterNotifier(this);
}

// FExplorer is not set here: UnregisterNotifier clears it and RegisterNotifier sets it. The old
// explorer is left first, so the notifier is never listed with two explorers.
void TdxPSExplorerChangeNotifier::SetExplorer(TCustomdxPSExplorer* Value) {
  if (FExplorer == Value) return;
  if (FExplorer) FExplorer->UnregisterNotifier(this);
  if (Value) Value->RegisterNotifier(this);
}

// --- context commands ---

TCustomdxPSExplorerContextCommand::TCustomdxPSExplorerContextCommand(TCustomdxPSExplorer* AExplorer)
    : FExplorer(AExplorer), FBitmap(std::make_unique<TBitmap>()) {}

TCustomdxPSExplorerContextCommand::~TCustomdxPSExplorerContextCommand() = default;

TdxPSExplorerContextCommandSeparator::TdxPSExplorerContextCommandSeparator(TCustomdxPSExplorer* AExplorer)
    : TCustomdxPSExplorerContextCommand(AExplorer) {
  Caption = "-";
}

TdxPSExplorerRefreshContextCommand::TdxPSExplorerRefreshContextCommand(TCustomdxPSExplorer* AExplorer)
    : TCustomdxPSExplorerContextCommand(AExplorer) {
  Caption = dxPSLoadStr(sdxRefresh);
  Hint = Caption;
  // ProcessShortCut knows F5 as well. If the tree's popup menu has an enabled, visible entry with
  // this shortcut, that entry runs and the key is used up, so a single press does not refresh
  // twice.
  ShortCut = TShortCut(VK_F5);
  LoadPSBitmap(GetBitmap(), "IDB_DXPSREFRESH");
  GetBitmap()->SetTransparent(true);
}

void TdxPSExplorerRefreshContextCommand::Execute() {
  if (GetExplorer()) GetExplorer()->Refresh();
}

// --- the explorer ---

TCustomdxPSExplorer::TCustomdxPSExplorer(TComponent* AOwner) : TComponent(AOwner) {
  FUtilityWindow = CreateUtilityWindow(TWndMethod(this, &TCustomdxPSExplorer::WndProc));
}

void TCustomdxPSExplorer::BeforeDestruction() {
  // Notifiers may ask the explorer about itself while they let go.
  while (!FNotifiers.empty()) {
    // The notifier is taken off the list before its pointer is cleared. Its destructor, which may
    // run much later, then finds a null explorer and does not call back into a destroyed object.
    TdxPSExplorerChangeNotifier* N = FNotifiers.back();
    FNotifiers.pop_back();
    N->FExplorer = nullptr;
  }
  TComponent::BeforeDestruction();
}

// The window goes first so that no posted message can arrive during the teardown. FLoadedItem is
// cleared before the nodes are freed, which keeps their destructors from reporting back. Nodes
// waiting to be freed and the root are released here by hand, while the members their destructors
// look at still exist.
TCustomdxPSExplorer::~TCustomdxPSExplorer() {
  DestroyUtilityWindow(FUtilityWindow);
  FCommands.clear();
  FLoadedItem = nullptr;
  FPendingFree.clear();
  FRoot.reset();
}

void TCustomdxPSExplorer::Published(TPublished<TCustomdxPSExplorer>& P) {
  using T = TCustomdxPSExplorer;
  P.Property("FilterLink", &T::GetFilterLink, &T::SetFilterLink);
  P.Property("OnItemDataLoadError", &T::OnItemDataLoadError, &T::OnItemDataLoadError);
}

void TCustomdxPSExplorer::WndProc(TMessage& Message) {
  if (Message.Msg == DXM_PS_FREEEXPLORERITEM) {
    FreePending();
    return;
  }
  Message.Result = DefWindowProcA(FUtilityWindow, Message.Msg, Message.WParam, Message.LParam);
}

// Detaches the node now and frees it when the posted message arrives, because the request often
// comes from a method of that very node. The pending list owns the node from here on, so a node
// may be handed in only once. Children of a scheduled folder stay attached and are freed with it.
void TCustomdxPSExplorer::ScheduleFree(TCustomdxPSExplorerItem* AItem) {
  if (!AItem) return;
  if (FRoot.get() == AItem) return;  // the root goes with the explorer
  AItem->SetParent(nullptr);
  if (FLoadedItem == AItem) FLoadedItem = nullptr;
  if (ActiveFolder == AItem) ActiveFolder = nullptr;
  FPendingFree.emplace_back(AItem);
  if (FUtilityWindow) PostMessageA(FUtilityWindow, DXM_PS_FREEEXPLORERITEM, 0, 0);
}

void TCustomdxPSExplorer::FreePending() {
  // The list is swapped into a local one, whose end frees the nodes. A destructor that schedules
  // another node then adds to the emptied member list, not to the one being cleared. Several
  // posted messages do no harm: later ones find nothing to free.
  std::vector<std::unique_ptr<TCustomdxPSExplorerItem>> Pending;
  Pending.swap(FPendingFree);
}

template <class F>
void TCustomdxPSExplorer::Notify(F AFunc) {
  // Notifications sent under a lock are dropped, not kept for later. Whoever holds the lock must
  // send one summary call afterwards, as PopulateFolder and EndUpdate do.
  if (FNotificationLockCount > 0) return;
  // A notifier may unregister itself (or another) while it is told.
  const std::vector<TdxPSExplorerChangeNotifier*> List = FNotifiers;
  for (TdxPSExplorerChangeNotifier* N : List)
    if (std::find(FNotifiers.begin(), FNotifiers.end(), N) != FNotifiers.end()) AFunc(N);
}

void TCustomdxPSExplorer::NotifyExplorerUpdateChanged(bool AEnded) {
  Notify([AEnded](TdxPSExplorerChangeNotifier* N) { N->ExplorerUpdateChanged(AEnded); });
}
void TCustomdxPSExplorer::NotifyFolderPopulated(TdxPSExplorerFolder* AFolder) {
  Notify([AFolder](TdxPSExplorerChangeNotifier* N) { N->FolderPopulated(AFolder); });
}
void TCustomdxPSExplorer::NotifyItemAdded(TCustomdxPSExplorerItem* AItem) {
  Notify([AItem](TdxPSExplorerChangeNotifier* N) { N->ItemAdded(AItem); });
}
void TCustomdxPSExplorer::NotifyItemDataLoaded(TdxPSExplorerItem* AItem) {
  Notify([AItem](TdxPSExplorerChangeNotifier* N) { N->ItemDataLoaded(AItem); });
}
void TCustomdxPSExplorer::NotifyItemDataUnloaded(TdxPSExplorerItem* AItem) {
  Notify([AItem](TdxPSExplorerChangeNotifier* N) { N->ItemDataUnloaded(AItem); });
}
void TCustomdxPSExplorer::NotifyItemDeleting(TCustomdxPSExplorerItem* AItem) {
  Notify([AItem](TdxPSExplorerChangeNotifier* N) { N->ItemDeleting(AItem); });
}
void TCustomdxPSExplorer::NotifyItemMoved(TCustomdxPSExplorerItem* AItem) {
  Notify([AItem](TdxPSExplorerChangeNotifier* N) { N->ItemMoved(AItem); });
}
void TCustomdxPSExplorer::NotifyItemDocumentChanged(TdxPSExplorerItem* AItem) {
  Notify([AItem](TdxPSExplorerChangeNotifier* N) { N->ItemDocumentChanged(AItem); });
}
void TCustomdxPSExplorer::NotifyItemRenamed(TCustomdxPSExplorerItem* AItem) {
  Notify([AItem](TdxPSExplorerChangeNotifier* N) { N->ItemRenamed(AItem); });
}

void TCustomdxPSExplorer::BuildCommandSet(IdxPSExplorerContextCommandBuilder* ABuilder) {
  if (!ABuilder) return;
  ABuilder->AddExplorerContextCommand(GetCommand(TdxPSExplorerContextCommandSeparator::StaticClass()));
  ABuilder->AddExplorerContextCommand(GetCommand(TdxPSExplorerRefreshContextCommand::StaticClass()));
}

// Creates a command on first request and keeps it, so later calls return the same object. The
// explorer owns it and callers must not delete it. Classes are compared exactly, and a class other
// than the two known here gives null.
TCustomdxPSExplorerContextCommand* TCustomdxPSExplorer::GetCommand(TClass ACommandClass) {
  for (auto& C : FCommands)
    if (C->ClassType() == ACommandClass) return C.get();
  std::unique_ptr<TCustomdxPSExplorerContextCommand> C;
  if (ACommandClass == TdxPSExplorerContextCommandSeparator::StaticClass())
    C = std::make_unique<TdxPSExplorerContextCommandSeparator>(this);
  else if (ACommandClass == TdxPSExplorerRefreshContextCommand::StaticClass())
    C = std::make_unique<TdxPSExplorerRefreshContextCommand>(this);
  if (!C) return nullptr;
  FCommands.push_back(std::move(C));
  return FCommands.back().get();
}

// The plain version just frees the stream, whether or not the data should be kept. An explorer
// whose store can take back a write overrides it.
void TCustomdxPSExplorer::CloseItemDataStream(TdxPSExplorerItem*, TStream* AStream, bool) { delete AStream; }

TdxPSExplorerFolder* TCustomdxPSExplorer::NewFolder(TdxPSExplorerFolder* AParent) {
  return new TdxPSExplorerFolder(this, AParent);
}

TdxPSExplorerItem* TCustomdxPSExplorer::NewItem(TdxPSExplorerFolder* AParent) {
  return new TdxPSExplorerItem(this, AParent);
}

AnsiString TCustomdxPSExplorer::GetRootDisplayName() { return dxPSLoadStr(sdxRoot); }

bool TCustomdxPSExplorer::CanDeleteFolder(TCustomdxPSExplorerItem* AItem) {
  return AItem && !AItem->IsExplorerRoot();
}

// Stricter than CanDeleteFolder, which lets the loaded item pass. CanMoveItem rests on this test,
// so a loaded report stays where it is until it is unloaded.
bool TCustomdxPSExplorer::CanDeleteItem(TCustomdxPSExplorerItem* AItem) {
  return AItem && !AItem->IsExplorerRoot() && AItem != FLoadedItem;
}

bool TCustomdxPSExplorer::CanMoveItem(TCustomdxPSExplorerItem* AItem, TdxPSExplorerFolder*) {
  return CanDeleteItem(AItem);
}

bool TCustomdxPSExplorer::CanRenameFolder(TCustomdxPSExplorerItem* AItem) {
  return AItem && !AItem->IsExplorerRoot() && AItem != FLoadedItem;
}

bool TCustomdxPSExplorer::CanRenameItem(TCustomdxPSExplorerItem* AItem, const AnsiString&) {
  return CanRenameFolder(AItem);
}

// The store is cleared first, while the node still has the name and parent that lead to its data.
// If that raises, the node stays in the tree. The views are told before Delete detaches the node,
// so they can still find it by its place.
void TCustomdxPSExplorer::DeleteItem(TCustomdxPSExplorerItem* AItem) {
  if (!AItem || IsPopulating() || !AItem->CanDelete()) return;
  if (AItem->IsExplorerRoot()) return;
  RemoveNodeData(AItem);
  NotifyItemDeleting(AItem);
  AItem->Delete();
}

// The store moves first, since the old place is worked out from the node's current parent. An
// error from the store leaves the tree as it was and sends no notification.
void TCustomdxPSExplorer::MoveItemTo(TCustomdxPSExplorerItem* AItem, TdxPSExplorerFolder* AFolder) {
  if (!AItem || !AFolder || !AItem->CanMoveTo(AFolder)) return;
  MoveNodeData(AItem, AFolder);
  AItem->SetParent(AFolder);
  NotifyItemMoved(AItem);
}

// The node gets its new name only after the store has taken it: RenameNodeData needs the old name
// to find the data, and a failure there must leave both sides with the old one.
void TCustomdxPSExplorer::RenameItem(TCustomdxPSExplorerItem* AItem, const AnsiString& AName) {
  if (!AItem) return;
  AnsiString Name = AName;
  if (!AItem->CanRenameTo(Name)) return;
  RenameNodeData(AItem, Name);
  AItem->SetName(Name);
  NotifyItemRenamed(AItem);
}

void TCustomdxPSExplorer::PopulateFolder(TdxPSExplorerFolder* AFolder) {
  // A folder being read is not read again from inside its own reading.
  if (!AFolder || IsPopulating()) return;
  // The flag marks a folder with content still to be read. A folder that already has children
  // counts as read, so this can be called before every lookup at little cost.
  if (!AFolder->GetHasChildren() || AFolder->HasFolders() || AFolder->HasItems()) return;
  DoLoadFolder(AFolder);
  NotifyFolderPopulated(AFolder);
}

void TCustomdxPSExplorer::DoLoadFolder(TdxPSExplorerFolder* AFolder) {
  // Counter, lock and hourglass are undone by the local object's destructor, also when LoadFolder
  // raises. The counter makes new nodes skip the search for a free name and stops nested reading;
  // the lock keeps the views from hearing of single nodes.
  ++FPopulatingCount;
  LockNotifications();
  ShowHourglass();
  struct TEnd {
    TCustomdxPSExplorer* E;
    ~TEnd() {
      HideHourglass();
      E->UnlockNotifications();
      --E->FPopulatingCount;
    }
  } End{this};
  LoadFolder(AFolder);
  AFolder->SortChildren();
  // The folder's content is known now.
  AFolder->SetHasChildren(false);
}

// Unloads the loaded item first, while its node still exists, and clears the pointers into the
// tree before the nodes are freed. The next call to GetRoot builds a new tree and reads the store
// again.
void TCustomdxPSExplorer::ReleaseTree() {
  if (FLoadedItem) FLoadedItem->Unload();
  FLoadedItem = nullptr;
  ActiveFolder = nullptr;
  FPendingFree.clear();
  FRoot.reset();
}

TdxPSExplorerFolder* TCustomdxPSExplorer::GetRoot() {
  if (!FRoot) {
    ++FPopulatingCount;
    LockNotifications();
    struct TEnd {
      TCustomdxPSExplorer* E;
      ~TEnd() {
        E->UnlockNotifications();
        --E->FPopulatingCount;
      }
    } End{this};
    std::unique_ptr<TdxPSExplorerFolder> Root(NewFolder(nullptr));
    Root->SetName(GetRootDisplayName());
    // The root is stored before it is read, so a GetRoot call from inside the reading returns this
    // folder instead of starting a second tree.
    FRoot = std::move(Root);
    try {
      DoLoadFolder(FRoot.get());
    } catch (const Exception&) {
      // A store that cannot be read shows an empty root.
    }
  }
  return FRoot.get();
}

// A null parent means the root. The constructor has already put the folder in the tree under a
// free name, so if the store fails the node is deleted, which also removes it from its parent, and
// the error goes on. The views hear of the folder only once it is stored.
TdxPSExplorerFolder* TCustomdxPSExplorer::CreateNewFolder(TdxPSExplorerFolder* AParent) {
  if (!AParent) AParent = GetRoot();
  FCreatingFolder = true;
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } End{FCreatingFolder};
  TdxPSExplorerFolder* Folder = NewFolder(AParent);
  try {
    StoreNewNode(Folder, nullptr);
  } catch (...) {
    delete Folder;
    throw;
  }
  NotifyItemAdded(Folder);
  return Folder;
}

TdxPSExplorerItem* TCustomdxPSExplorer::CreateNewItem(TdxPSExplorerFolder* AParent, TBasedxReportLink* ALink) {
  if (!ALink) return nullptr;
  if (!AParent) AParent = GetRoot();
  FCreatingItem = true;
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } End{FCreatingItem};
  TdxPSExplorerItem* Item = NewItem(AParent);
  try {
    // The constructor chose a general name because it knows no link; now the name is taken from
    // the link. This has to happen before StoreNewNode, which derives the place of the data from
    // the name.
    Item->SetName(Item->GetNewName(ALink));
    ALink->GetReportDocument()->UpdatePreview();
    TdxPSReportDocument* D = Item->GetReportDocument();
    D->BeginUpdate();
    D->Assign(ALink->GetReportDocument());
    D->CancelUpdate();
    // The creating flag is still set here, so filling the document above did not start a rename or
    // a save of its own. This call writes the report for the first time.
    StoreNewNode(Item, ALink);
  } catch (...) {
    delete Item;
    throw;
  }
  NotifyItemAdded(Item);
  return Item;
}

// Does no reading itself: BeginUpdate notes the loaded item, ReleaseTree drops the nodes, and
// EndUpdate restores the item and lets the views rebuild, which reads the store again. The local
// object calls EndUpdate even if the release raises.
void TCustomdxPSExplorer::Refresh() {
  BeginUpdate();
  struct TEnd {
    TCustomdxPSExplorer* E;
    ~TEnd() { E->EndUpdate(); }
  } End{this};
  ReleaseTree();
}

void TCustomdxPSExplorer::BuildTree(TCustomdxPSExplorerTreeContainer* AContainer) {
  if (!AContainer) return;
  std::unique_ptr<TdxPSExplorerTreeBuilder> Builder = CreateExplorerTreeBuilder();
  if (Builder) Builder->BuildTree(this, AContainer);
  if (FLoadedItem) AContainer->MakeItemVisible(FLoadedItem);
}

// Makes the container class registered last and gives it to the caller, who owns it. Null means
// that no class is registered or that the class is not a tree container; in the second case the
// wrong object is freed.
TCustomdxPSExplorerTreeContainer* TCustomdxPSExplorer::CreateExplorerTreeContainer(
    TCustomdxPSExplorer* AExplorer, IdxPSExplorerTreeContainerHost* AHost) {
  if (TreeContainerClasses().empty()) return nullptr;
  TObject* Obj = TreeContainerClasses().front()->Create();
  auto* Container = dynamic_cast<TCustomdxPSExplorerTreeContainer*>(Obj);
  if (!Container) {
    delete Obj;
    return nullptr;
  }
  try {
    Container->Initialize(AExplorer, AHost);
  } catch (...) {
    delete Container;
    throw;
  }
  return Container;
}

// Errors end here: the user is told through DoItemDataLoadError and the caller gets no exception.
// After a failure nothing counts as loaded, not even the item from before, whose unloading was
// announced at the start.
void TCustomdxPSExplorer::LoadItem(TdxPSExplorerItem* AItem, TBasedxReportLink* ALink) {
  if (!AItem) return;
  if (FLoadedItem) NotifyItemDataUnloaded(FLoadedItem);
  try {
    AItem->LoadIntoLink(ALink);
    FLoadedItem = AItem;
    NotifyItemDataLoaded(AItem);
  } catch (const Exception&) {
    FLoadedItem = nullptr;
    DoItemDataLoadError(AItem);
  }
}

// An OnItemDataLoadError handler is called before the message box with the flag and the text,
// which decide whether a message appears and what it says. Without a handler the item's own text
// is shown.
void TCustomdxPSExplorer::DoItemDataLoadError(TdxPSExplorerItem* AItem) {
  if (!AItem) return;
  AnsiString Text = AItem->GetLoadErrorText();
  bool Show = true;
  if (OnItemDataLoadError.Assigned()) OnItemDataLoadError(this, AItem, Show, Text);
  if (Show) MessageError(Text);
}

void TCustomdxPSExplorer::UnloadItem(TdxPSExplorerItem* AItem) {
  FLoadedItem = nullptr;
  NotifyItemDataUnloaded(AItem);
}

// Registering twice has no further effect, so a notifier is not told twice about one event. This
// is also the place that sets the notifier's back pointer.
void TCustomdxPSExplorer::RegisterNotifier(TdxPSExplorerChangeNotifier* ANotifier) {
  if (!ANotifier) return;
  if (std::find(FNotifiers.begin(), FNotifiers.end(), ANotifier) == FNotifiers.end()) FNotifiers.push_back(ANotifier);
  ANotifier->FExplorer = this;
}

void TCustomdxPSExplorer::UnregisterNotifier(TdxPSExplorerChangeNotifier* ANotifier) {
  if (!ANotifier) return;
  std::erase(FNotifiers, ANotifier);
  if (ANotifier->FExplorer == this) ANotifier->FExplorer = nullptr;
}

// Only the outermost call does the work. The views are told before the lock is set, or they would
// not hear it. Each call needs its own EndUpdate, or notifications stay locked.
void TCustomdxPSExplorer::BeginUpdate() {
  if (FUpdateCount == 0) {
    SaveState();
    NotifyExplorerUpdateChanged(false);
    LockNotifications();
  }
  ++FUpdateCount;
}

// A call without a matching BeginUpdate is ignored. With two calls open, the first EndUpdate
// brings the count from 2 to 1 and returns; the second restores the state. The lock is lifted
// before the final notification so that it gets through.
void TCustomdxPSExplorer::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  // Finding the loaded item again may read folders: the views hear of
  // them when they are rebuilt, not while they still show the old tree.
  try {
    RestoreState();
  } catch (const Exception&) {
    // A state that cannot be read back leaves nothing loaded.
  }
  UnlockNotifications();
  NotifyExplorerUpdateChanged(true);
}

// The stream holds the records of the whole tree, then 1 or 0 for whether an item is loaded, then
// that item's record if there is one. RestoreState reads the same order. Without a root there is
// nothing to save, and asking for one here would read the store.
void TCustomdxPSExplorer::SaveState() {
  FStateStream.reset();
  if (!FRoot) return;
  auto S = std::make_unique<TMemoryStream>();
  FRoot->WriteUniqueID(S.get());
  WriteInt32(S.get(), FLoadedItem ? 1 : 0);
  if (FLoadedItem) FLoadedItem->WriteUniqueID(S.get());
  FStateStream = std::move(S);
}

// Takes the saved state over, so it serves once. The tree records are skipped just to reach the
// flag behind them.
void TCustomdxPSExplorer::RestoreState() {
  if (!FStateStream) return;
  std::unique_ptr<TMemoryStream> S = std::move(FStateStream);
  S->SetPosition(0);
  SkipTreeRecords(this, S.get());
  if (ReadInt32(S.get()) == 0) return;
  Integer Children = 0;
  const TdxPSExplorerUniqueID ID = ReadIDRecord(S.get(), Children);
  if (ID.empty()) return;
  // Marks the item as loaded without loading its data again and without telling the notifiers,
  // since the link still holds the report. If the item is no longer in the store, the search gives
  // null and FLoadedItem stays as it is.
  if (auto* Item = dynamic_cast<TdxPSExplorerItem*>(FindItemByUniqueID(ID))) FLoadedItem = Item;
}

AnsiString TCustomdxPSExplorer::GetFilterLink() const {
  return FFilterLinkClass ? AnsiString(FFilterLinkClass->ClassName()) : AnsiString();
}

// Finds the registered link class by name, ignoring case. An empty name clears the filter, while a
// name that is not registered leaves the present filter in force.
void TCustomdxPSExplorer::SetFilterLink(const AnsiString& Value) {
  if (Value.empty()) {
    FFilterLinkClass = nullptr;
    return;
  }
  for (int I = 0; I < ReportLinkRegCount(); ++I) {
    TClass C = ReportLinkRegItems(I)->LinkClass;
    if (C && SameText(AnsiString(C->ClassName()), Value)) {
      FFilterLinkClass = C;
      return;
    }
  }
}

// --- the explorer of a directory ---

namespace {

bool IsRefusedNameChar(char C) {
  return C == '<' || C == '>' || C == ':' || C == '"' || C == '|' || C == '/' || C == '\\';
}

[[noreturn]] void RaiseDiskError(const AnsiString& AWhat, const AnsiString& APath, int AErr) {
  throw EInOutError(AWhat + " \"" + APath + "\": " + std::strerror(AErr));
}

// Only a regular file is opened: a pipe would block the reader for good.
bool IsRegularFile(const AnsiString& APath) {
  struct stat St;
  return ::stat(APath.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

// The length test asks for at least one character before the extension: "a.rps" is a report, while
// ".rps" alone would give an item with an empty name. Case does not matter.
bool HasStoredReportExt(const AnsiString& AName) {
  return AName.size() > 4 && SameText(ExtractFileExt(AName), kStoredReportExt);
}

// A directory that holds anything at all can show an expand button before
// it is read.
bool DirectoryHasEntries(const AnsiString& APath) {
  TSearchRec F;
  bool Any = false;
  if (FindFirst(IncludeTrailingPathDelimiter(APath) + "*", faAnyFile | faDirectory, F) == 0) {
    do {
      if (F.Name != "." && F.Name != "..") {
        Any = true;
        break;
      }
    } while (FindNext(F) == 0);
    FindClose(F);
  }
  return Any;
}

}  // namespace

void TdxPSFolderExplorer::Published(TPublished<TdxPSFolderExplorer>& P) {
  using T = TdxPSFolderExplorer;
  P.Property("RootPath", &T::GetRootPath, &T::SetRootPath);
}

void TdxPSFolderExplorer::SetRootPath(const AnsiString& Value) {
  const AnsiString Path = Value.empty() ? Value : ExcludeTrailingPathDelimiter(Value);
  if (Path == FRootPath) return;
  FRootPath = Path.empty() && !Value.empty() ? AnsiString("/") : Path;
  // Before the tree has been built there is nothing to refresh; GetRoot will read the new path.
  // Identifiers are relative to the root, so a loaded item is found again if the new root holds
  // the same relative path.
  if (HasRoot()) Refresh();
}

// Builds the path upwards through the parents, and the root stands for FRootPath: item Sales in
// folder Shop under /reports gives /reports/Shop/Sales.rps. A detached node has no parent and
// would also get the root path, so the path has to be taken while the node is in the tree.
AnsiString TdxPSFolderExplorer::GetNodePath(TCustomdxPSExplorerItem* AItem) {
  if (!AItem || !AItem->GetParent()) return FRootPath;
  AnsiString Name = AItem->GetName();
  if (dynamic_cast<TdxPSExplorerItem*>(AItem)) Name += kStoredReportExt;
  return IncludeTrailingPathDelimiter(GetNodePath(AItem->GetParent())) + Name;
}

bool TdxPSFolderExplorer::IsNameCharValid(TCustomdxPSExplorerItem*, char AChar) { return !IsRefusedNameChar(AChar); }

bool TdxPSFolderExplorer::CanRenameItem(TCustomdxPSExplorerItem* AItem, const AnsiString& AName) {
  if (!TCustomdxPSExplorer::CanRenameItem(AItem, AName)) return false;
  // A name is one file name: no separators or signs file names refuse,
  // no control characters, nothing that means a folder of its own.
  if (AName.empty() || AName == "." || AName == ".." || AName.size() > 200) return false;
  // Characters are tested as unsigned because char may be signed: a byte of 195 from a non-English
  // letter would otherwise be negative and pass for a control character.
  for (char C : AName)
    if (IsRefusedNameChar(C) || static_cast<unsigned char>(C) < 32) return false;
  return true;
}

// The lookup may read the target folder from disk first. Items are compared with items and folders
// with folders; MoveNodeData checks the disk itself once more, since the tree may be out of date.
bool TdxPSFolderExplorer::CanMoveItem(TCustomdxPSExplorerItem* AItem, TdxPSExplorerFolder* AFolder) {
  if (!TCustomdxPSExplorer::CanMoveItem(AItem, AFolder) || !AFolder) return false;
  // The target's node of the same name would be overwritten on disk.
  if (dynamic_cast<TdxPSExplorerItem*>(AItem)) return !AFolder->FindItemByName(AItem->GetName());
  return !AFolder->FindFolderByName(AItem->GetName());
}

TdxPSExplorerFolder* TdxPSFolderExplorer::NewFolder(TdxPSExplorerFolder* AParent) {
  return new TdxPSExplorerFolder(this, AParent);
}

TdxPSExplorerItem* TdxPSFolderExplorer::NewItem(TdxPSExplorerFolder* AParent) {
  return new TdxPSExplorerItem(this, AParent);
}

// Without a root path there is no store, and null tells the callers to do nothing. Reading gives a
// plain file stream, writing an atomic one, and CloseItemDataStream tells the two apart by that
// class.
TStream* TdxPSFolderExplorer::CreateItemDataStream(TdxPSExplorerItem* AItem, Integer AMode) {
  if (!AItem || FRootPath.empty()) return nullptr;
  const AnsiString Path = GetNodePath(AItem);
  if (AMode == 0) {
    // Only a regular file is read: a folder, a pipe or a device named
    // like a report is no report.
    if (!IsRegularFile(Path)) throw EFOpenError("Cannot open file \"" + Path + "\".");
    return new TFileStream(Path, fmOpenRead | fmShareDenyWrite);
  }
  // Whole or not at all, as every other save; a link under the item's name
  // keeps pointing to its file, which takes the new report.
  return new TAtomicFileStream(Path);
}

void TdxPSFolderExplorer::CloseItemDataStream(TdxPSExplorerItem* /*AItem*/, TStream* AStream, bool ACommit) {
  // Owns the stream from the first line on, so it is freed on every way out, including the errors
  // raised below.
  std::unique_ptr<TStream> Owned(AStream);
  auto* F = dynamic_cast<TAtomicFileStream*>(AStream);
  if (!F) return;  // a stream that was read
  if (!ACommit) {
    F->Discard();
    return;
  }
  // A write error noted earlier is raised before the commit, so an incomplete report does not
  // replace the stored one.
  const AnsiString Failure = F->WriteFailure();
  if (!Failure.empty()) throw EWriteError(Failure);
  F->Commit();
}

void TdxPSFolderExplorer::StoreNewNode(TCustomdxPSExplorerItem* ANode, TBasedxReportLink* ALink) {
  if (FRootPath.empty()) return;
  const AnsiString Path = GetNodePath(ANode);
  if (dynamic_cast<TdxPSExplorerFolder*>(ANode)) {
    // Missing directories above the new folder are made first. CreateDir fails if the directory is
    // already there, so a folder the tree does not know of yet is reported as an error and not
    // taken over.
    if (!ForceDirectories(ExtractFileDir(Path)) || !CreateDir(Path)) RaiseDiskError("Cannot create folder", Path, errno);
    return;
  }
  if (auto* Item = dynamic_cast<TdxPSExplorerItem*>(ANode)) {
    if (!DirectoryExists(ExtractFileDir(Path)) && !ForceDirectories(ExtractFileDir(Path)))
      RaiseDiskError("Cannot create folder", ExtractFileDir(Path), errno);
    Item->SaveFromLink(ALink);
  }
}

void TdxPSFolderExplorer::RemoveNodeData(TCustomdxPSExplorerItem* AItem) {
  if (FRootPath.empty()) return;
  const AnsiString Path = GetNodePath(AItem);
  if (dynamic_cast<TdxPSExplorerFolder*>(AItem)) {
    // Removes the directory only if it is empty; DeleteChecked has dealt with the child nodes
    // before. A directory or file that is already gone is no error, as the wanted result is
    // reached.
    if (DirectoryExists(Path) && !RemoveDir(Path)) RaiseDiskError("Cannot delete folder", Path, errno);
  } else if (FileExists(Path) && !DeleteFile(Path)) {
    RaiseDiskError("Cannot delete", Path, errno);
  }
}

void TdxPSFolderExplorer::MoveNodeData(TCustomdxPSExplorerItem* AItem, TdxPSExplorerFolder* AFolder) {
  if (FRootPath.empty()) return;
  const AnsiString From = GetNodePath(AItem);
  AnsiString Name = AItem->GetName();
  if (dynamic_cast<TdxPSExplorerItem*>(AItem)) Name += kStoredReportExt;
  const AnsiString To = IncludeTrailingPathDelimiter(GetNodePath(AFolder)) + Name;
  // Tested because rename would replace an existing file without a word. The target path is built
  // from the new folder by hand, since the item still hangs under its old parent and GetNodePath
  // would give the old place.
  if (FileExists(To) || DirectoryExists(To)) RaiseDiskError("Cannot move to", To, EEXIST);
  if (std::rename(From.c_str(), To.c_str()) != 0) RaiseDiskError("Cannot move", From, errno);
}

void TdxPSFolderExplorer::RenameNodeData(TCustomdxPSExplorerItem* AItem, const AnsiString& AName) {
  if (FRootPath.empty()) return;
  const AnsiString From = GetNodePath(AItem);
  AnsiString Name = AName;
  if (dynamic_cast<TdxPSExplorerItem*>(AItem)) Name += kStoredReportExt;
  // The new path stays in the directory of the old one; only the last part changes. For a folder
  // the rename carries its content along, and the paths of its children follow because they are
  // built from the parents' names.
  const AnsiString To = IncludeTrailingPathDelimiter(ExtractFileDir(From)) + Name;
  if (To == From) return;
  if (FileExists(To) || DirectoryExists(To)) RaiseDiskError("Cannot rename to", To, EEXIST);
  if (std::rename(From.c_str(), To.c_str()) != 0) RaiseDiskError("Cannot rename", From, errno);
}

void TdxPSFolderExplorer::LoadFolder(TdxPSExplorerFolder* AFolder) {
  if (FRootPath.empty() || !AFolder) return;
  const AnsiString Dir = GetNodePath(AFolder);
  TSearchRec F;
  // Names are gathered first and the search is closed before nodes are made, so an error while
  // making a node cannot leave the search open.
  std::vector<std::pair<AnsiString, bool>> Entries;  // name, is a folder
  if (FindFirst(IncludeTrailingPathDelimiter(Dir) + "*", faAnyFile | faDirectory, F) == 0) {
    do {
      if (F.Name == "." || F.Name == "..") continue;
      if (F.Attr & faDirectory)
        Entries.emplace_back(F.Name, true);
      else if (HasStoredReportExt(F.Name))
        Entries.emplace_back(F.Name, false);
    } while (FindNext(F) == 0);
    FindClose(F);
  }
  for (const auto& [Name, IsFolder] : Entries) {
    if (IsFolder) {
      TdxPSExplorerFolder* Sub = NewFolder(AFolder);
      Sub->SetName(Name);
      // Subfolders are not read here, only marked as having content, so opening a large tree reads
      // one level at a time. The name has to be set before this line because the path depends on
      // it.
      Sub->SetHasChildren(DirectoryHasEntries(GetNodePath(Sub)));
      continue;
    }
    TdxPSExplorerItem* Item = NewItem(AFolder);
    // Only the last extension is cut off, so "a.b.rps" becomes the item "a.b", and GetNodePath
    // puts the extension back.
    Item->SetName(ChangeFileExt(Name, ""));
    // A file that vanished or cannot be read as a report is listed as a
    // damaged item.
    try {
      std::unique_ptr<TStream> S(Item->CreateDataStream(0));
      std::unique_ptr<TdxPSReportDocument> D = TBasedxReportLink::ReadReportDocumentFromStream(S.get(), true);
      Item->SetHasInvalidData(!D || !TBasedxReportLink::IsValidStoredReport(S.get(), false));
      if (D) Item->GetReportDocument()->Assign(D.get());
    } catch (const Exception&) {
      Item->SetHasInvalidData(true);
    }
  }
}

TCustomdxPSExplorerItem* TdxPSFolderExplorer::FindItemByUniqueID(const TdxPSExplorerUniqueID& AID) {
  // The identifier is the path below the root, "/"-separated, an item's
  // with its extension.
  const AnsiString Path(AID.begin(), AID.end());
  TdxPSExplorerFolder* Folder = GetRoot();
  if (Path.empty()) return Folder;
  size_t Start = 0;
  // For "Shop/Sales.rps" the first round finds the slash at 4 and enters folder Shop, and the
  // second starts at 5 with "Sales.rps" and looks for the item Sales. If there is none, a folder
  // with that full name is tried. A missing folder on the way ends the loop with null. Folders are
  // read as the search enters them.
  while (Folder) {
    const size_t Slash = Path.find('/', Start);
    const AnsiString Part = Path.substr(Start, Slash == AnsiString::npos ? AnsiString::npos : Slash - Start);
    if (Slash == AnsiString::npos) {
      if (HasStoredReportExt(Part))
        if (TdxPSExplorerItem* I = Folder->FindItemByName(Part.substr(0, Part.size() - 4))) return I;
      return Folder->FindFolderByName(Part);
    }
    Folder = Folder->FindFolderByName(Part);
    Start = Slash + 1;
  }
  return nullptr;
}

// Collects the names from the node upwards and stops below the root, so the root's own identifier
// is empty. Names cannot be mistaken for separators, because file names do not contain "/".
TdxPSExplorerUniqueID TdxPSFolderExplorer::GetNodeUniqueID(TCustomdxPSExplorerItem* AItem) {
  AnsiString Path;
  for (TCustomdxPSExplorerItem* N = AItem; N && N->GetParent(); N = N->GetParent()) {
    AnsiString Name = N->GetName();
    if (dynamic_cast<TdxPSExplorerItem*>(N)) Name += kStoredReportExt;
    Path = Path.empty() ? Name : Name + "/" + Path;
  }
  return TdxPSExplorerUniqueID(Path.begin(), Path.end());
}

// --- the tree container ---

TCustomdxPSExplorerTreeContainer::~TCustomdxPSExplorerTreeContainer() {
  // The notifier goes first, so the explorer cannot report to a container whose tree control is
  // already deleted.
  FChangeNotifier.reset();
  delete FTreeControl;
  FTreeControl = nullptr;
}

void TCustomdxPSExplorerTreeContainer::Initialize(TCustomdxPSExplorer* AExplorer,
                                                  IdxPSExplorerTreeContainerHost* AHost) {
  FExplorer = AExplorer;
  FHost = AHost;
  if (!FTreeControl)
    if (TClass C = GetControlClass()) {
      TComponent* Control = CreateComponent(C, nullptr);
      FTreeControl = dynamic_cast<TWinControl*>(Control);
      if (!FTreeControl) {
        delete Control;
      } else {
        if (FHost && FHost->GetTreeContainerParent()) FTreeControl->SetParent(FHost->GetTreeContainerParent());
        InitializeTreeControl();
      }
    }
  // Comes last, so notifications start only when the tree control is ready. A second call to
  // Initialize keeps the control and replaces the notifier with one for the new explorer.
  FChangeNotifier = std::make_unique<TdxPSExplorerTreeChangeNotifier>(this, AExplorer);
}

void TCustomdxPSExplorerTreeContainer::DeleteItem(TCustomdxPSExplorerItem*) {
  if (GetIsEditing()) EndEdit(false);
}

bool TCustomdxPSExplorerTreeContainer::CanCreateFolder() {
  return FExplorer && FExplorer->CanCreateFolder() && !GetIsEditing() && GetIsFolderSelected();
}

bool TCustomdxPSExplorerTreeContainer::CanCreateItem() {
  return FExplorer && FExplorer->CanCreateItem() && !GetIsEditing() && FHost && FHost->GetReportLink();
}

bool TCustomdxPSExplorerTreeContainer::CanDeleteSelection() {
  return FExplorer && !GetIsEditing() && FExplorer->CanDeleteFolder(GetSelectedItem());
}

// The tree control must have the focus, so a load shortcut pressed elsewhere in the host does
// nothing. Damaged items and the item already loaded are refused by CanLoad.
bool TCustomdxPSExplorerTreeContainer::CanLoadSelectedItemData() {
  if (!FTreeControl || !FTreeControl->Focused() || GetIsEditing() || !GetIsItemSelected()) return false;
  auto* Item = dynamic_cast<TdxPSExplorerItem*>(GetSelectedItem());
  return Item && Item->CanLoad();
}

bool TCustomdxPSExplorerTreeContainer::CanRenameSelection() {
  return FExplorer && !GetIsEditing() && FExplorer->CanRenameFolder(GetSelectedItem());
}

bool TCustomdxPSExplorerTreeContainer::CanShowPropertySheets() {
  TCustomdxPSExplorerItem* Item = GetSelectedItem();
  return !GetIsEditing() && Item && Item->GetPropertySheetsClass();
}

bool TCustomdxPSExplorerTreeContainer::CanUnloadItemData() {
  if (GetIsEditing() || !FHost || !FExplorer) return false;
  TBasedxReportLink* Link = FHost->GetReportLink();
  return Link && Link->IsDataSourceStorage() && FExplorer->GetLoadedItem();
}

TdxPSExplorerFolder* TCustomdxPSExplorerTreeContainer::CreateFolder() {
  return CanCreateFolder() ? FExplorer->CreateNewFolder(GetCreationParent()) : nullptr;
}

TdxPSExplorerItem* TCustomdxPSExplorerTreeContainer::CreateItem() {
  return CanCreateItem() ? FExplorer->CreateNewItem(GetCreationParent(), FHost->GetReportLink()) : nullptr;
}

// The confirmation text comes from the node, so a folder with content asks a different question
// from an empty one. DeleteChecked then deletes a folder's content along with it.
void TCustomdxPSExplorerTreeContainer::DeleteSelection(bool AShowConfirmation) {
  if (!CanDeleteSelection()) return;
  TCustomdxPSExplorerItem* Item = GetSelectedItem();
  if (AShowConfirmation && !MessageQuestion(Item->GetDeleteConfirmationMessage())) return;
  Item->DeleteChecked();
}

void TCustomdxPSExplorerTreeContainer::LoadSelectedItemData() {
  if (!CanLoadSelectedItemData()) return;
  FExplorer->LoadItem(dynamic_cast<TdxPSExplorerItem*>(GetSelectedItem()), FHost ? FHost->GetReportLink() : nullptr);
}

void TCustomdxPSExplorerTreeContainer::RenameSelection() {
  if (CanRenameSelection()) BeginEdit(true);
}

void TCustomdxPSExplorerTreeContainer::UnloadItemData() {
  if (CanUnloadItemData()) FExplorer->UnloadItem(FExplorer->GetLoadedItem());
}

bool TCustomdxPSExplorerTreeContainer::CanFocus() { return FTreeControl && FTreeControl->CanFocus(); }

void TCustomdxPSExplorerTreeContainer::SetFocus() {
  if (!CanFocus()) return;
  const TRect R = FTreeControl->GetClientRect();
  if (R.Right > R.Left && R.Bottom > R.Top) FTreeControl->SetFocus();
}

// The popup menu has the first claim: if an enabled, visible entry matches, it runs and the key is
// set to 0 so that nobody else handles it. A disabled or hidden entry is passed over and the
// built-in keys get their turn. During a name edit these keys are left to the editor.
void TCustomdxPSExplorerTreeContainer::ProcessShortCut(Word& AKey, TShiftState AShift) {
  if (FTreeControl)
    if (TPopupMenu* Menu = FTreeControl->GetPopupMenu()) {
      const TShortCut SC = ShortCut(AKey, AShift);
      if (TMenuItem* Item = Menu->FindItem(SC, fkShortCut))
        if (Item->GetEnabled() && Item->GetVisible()) {
          Item->Click();
          AKey = 0;
          return;
        }
    }
  if (GetIsEditing()) return;
  const bool NoShift = AShift.Empty();
  if (AKey == VK_RETURN && AShift.Contains(ssCtrl)) {
    LoadSelectedItemData();
  } else if (AKey == VK_ESCAPE) {
    if (FHost) FHost->UpdateState();
  } else if (AKey == VK_DELETE && NoShift) {
    DeleteSelection(true);
  } else if (AKey == VK_F2 && NoShift) {
    BeginEdit(true);
  } else if (AKey == VK_F5 && NoShift) {
    if (FExplorer) FExplorer->Refresh();
  }
}

void TCustomdxPSExplorerTreeContainer::ProcessEditKeys(char& AKey) {
  // Setting the character to 0 swallows it, so a character the store refuses does not even appear
  // in the edit field. The finished name is still checked as a whole when the rename is made.
  if (GetIsEditing() && FExplorer && !FExplorer->IsNameCharValid(GetSelectedItem(), AKey)) AKey = 0;
}

void RegisterExplorerTreeContainerClass(TClass AClass) {
  if (!AClass) return;
  auto& L = TreeContainerClasses();
  // The newest class goes to the front and is the one used. Registering a class again does not
  // move it in this list.
  if (std::find(L.begin(), L.end(), AClass) == L.end()) L.insert(L.begin(), AClass);
  PSExplorerTreeContainerFactory()->Register(AClass);
}

void UnregisterExplorerTreeContainerClass(TClass AClass) {
  std::erase(TreeContainerClasses(), AClass);
  PSExplorerTreeContainerFactory()->Unregister(AClass);
}

// --- the tree's notifier ---

void TdxPSExplorerTreeChangeNotifier::ExplorerUpdateChanged(bool AEnded) {
  // The two calls frame one update. At the start the edit is ended and the container's state saved
  // while the old nodes still exist; at the end the tree is rebuilt before that state is restored.
  // The container's BeginUpdate stays open between the two calls, so they must come in pairs.
  if (!AEnded) {
    FContainer->EndEdit(true);
    FContainer->BeginUpdate();
    FContainer->SaveState();
    return;
  }
  if (GetExplorer()) GetExplorer()->BuildTree(FContainer);
  FContainer->RestoreState();
  FContainer->SortItem(nullptr);
  FContainer->EndUpdate();
}

// The folder's own node is already shown, so only its children are added.
void TdxPSExplorerTreeChangeNotifier::FolderPopulated(TdxPSExplorerFolder* AFolder) {
  if (std::unique_ptr<TdxPSExplorerTreeBuilder> B = CreateExplorerTreeBuilder()) B->BuildFolderContent(FContainer, AFolder);
}

void TdxPSExplorerTreeChangeNotifier::ItemAdded(TCustomdxPSExplorerItem* AItem) {
  FContainer->AddItem(AItem->GetParent() ? AItem->GetParent() : FContainer->GetCreationParent(), AItem);
  FContainer->SetSelectedItem(AItem);
  // The name edit opens at once only if the user is in the tree; a folder or item created from
  // elsewhere does not pull the input over.
  if (FContainer->GetTreeControl() && FContainer->GetTreeControl()->Focused()) FContainer->BeginEdit(true);
}

void TdxPSExplorerTreeChangeNotifier::ItemDataLoaded(TdxPSExplorerItem* AItem) {
  FContainer->MakeItemVisible(AItem);
  FContainer->InvalidateItem(AItem);
}

void TdxPSExplorerTreeChangeNotifier::ItemDataUnloaded(TdxPSExplorerItem* AItem) { FContainer->InvalidateItem(AItem); }
void TdxPSExplorerTreeChangeNotifier::ItemDeleting(TCustomdxPSExplorerItem* AItem) { FContainer->DeleteItem(AItem); }
void TdxPSExplorerTreeChangeNotifier::ItemMoved(TCustomdxPSExplorerItem* AItem) { FContainer->MoveItem(AItem); }
void TdxPSExplorerTreeChangeNotifier::ItemRenamed(TCustomdxPSExplorerItem* AItem) { FContainer->RefreshItem(AItem); }

void TdxPSExplorerTreeChangeNotifier::ItemDocumentChanged(TdxPSExplorerItem* AItem) {
  if (FContainer->GetSelectedItem() == AItem) FContainer->SetSelectedItemText(AItem->GetDisplayName());
}

// --- the tree builder ---

void TdxPSExplorerTreeBuilder::BuildTree(TCustomdxPSExplorer* AExplorer, TCustomdxPSExplorerTreeContainer* AContainer) {
  AContainer->BeginUpdate();
  struct TEnd {
    TCustomdxPSExplorerTreeContainer* C;
    ~TEnd() { C->EndUpdate(); }
  } End{AContainer};
  AContainer->Clear();
  TdxPSExplorerFolder* Root = AExplorer->GetRoot();
  BuildFolder(AContainer, nullptr, Root);
  AContainer->ExpandItem(Root, false);
  AContainer->SetSelectedItem(Root);
}

void TdxPSExplorerTreeBuilder::BuildFolder(TCustomdxPSExplorerTreeContainer* AContainer, TdxPSExplorerFolder* AParent,
                                           TdxPSExplorerFolder* AFolder) {
  AddItemNode(AContainer, AParent, AFolder);
  BuildFolderContent(AContainer, AFolder);
}

void TdxPSExplorerTreeBuilder::AddItemNode(TCustomdxPSExplorerTreeContainer* AContainer, TdxPSExplorerFolder* AParent,
                                           TCustomdxPSExplorerItem* AItem) {
  AContainer->AddItem(AParent, AItem);
}

void TdxPSExplorerTreeBuilder::BuildFolderContent(TCustomdxPSExplorerTreeContainer* AContainer,
                                                  TdxPSExplorerFolder* AFolder) {
  AContainer->BeginUpdate();
  struct TEnd {
    TCustomdxPSExplorerTreeContainer* C;
    ~TEnd() { C->EndUpdate(); }
  } End{AContainer};
  // Subfolders go before items, each through BuildFolder, which makes the recursion. A folder that
  // has not been read yet adds just its own node; its children follow through FolderPopulated.
  for (Integer I = 0; I < AFolder->FolderCount(); ++I) BuildFolder(AContainer, AFolder, AFolder->Folders(I));
  for (Integer I = 0; I < AFolder->ItemCount(); ++I) AddItemNode(AContainer, AFolder, AFolder->Items(I));
}

void RegisterExplorerTreeBuilder(TClass AClass) { PSExplorerTreeBuilderFactory()->Register(AClass); }
void UnregisterExplorerTreeBuilder(TClass AClass) { PSExplorerTreeBuilderFactory()->Unregister(AClass); }

// Uses the class the factory names as current, or the standard builder if it names none. If that
// class makes something other than a tree builder, the object is deleted and the result is null,
// which the callers test for.
std::unique_ptr<TdxPSExplorerTreeBuilder> CreateExplorerTreeBuilder() {
  TClass C = PSExplorerTreeBuilderFactory()->CurrentExplorerTreeBuilderClass();
  if (!C) C = TdxPSExplorerTreeBuilder::StaticClass();
  TObject* Obj = C->Create();
  auto* B = dynamic_cast<TdxPSExplorerTreeBuilder*>(Obj);
  if (!B) delete Obj;
  return std::unique_ptr<TdxPSExplorerTreeBuilder>(B);
}

void dxPSExplorerInitialize() { RegisterExplorerTreeBuilder(TdxPSExplorerTreeBuilder::StaticClass()); }
void dxPSExplorerFinalize() { UnregisterExplorerTreeBuilder(TdxPSExplorerTreeBuilder::StaticClass()); }

// --- property sheets ---

bool ShowItemPropertySheets(TClass ASheetsClass, TCustomdxPSExplorerItem* AItem) {
  if (!ASheetsClass || !AItem) return false;
  std::unique_ptr<TComponent> Obj(CreateComponent(ASheetsClass, nullptr));
  auto* Sheets = dynamic_cast<TCustomdxPSExplorerItemPropertySheets*>(Obj.get());
  if (!Sheets) return false;
  Sheets->SetExplorerItem(AItem);
  Sheets->LoadData();
  TModalResult R = mrNone;
  try {
    R = Sheets->ShowModal();
  } catch (...) {
    Sheets->SaveData();
    throw;
  }
  Sheets->SaveData();
  return R == mrOk;
}

bool ShowSelectedItemProperties(TCustomdxPSExplorerTreeContainer* AContainer) {
  if (!AContainer || !AContainer->CanShowPropertySheets()) return false;
  TCustomdxPSExplorerItem* Item = AContainer->GetSelectedItem();
  return Item && ShowItemPropertySheets(Item->GetPropertySheetsClass(), Item);
}

void dxPSSetReportPropertiesSheetsClass(TClass AClass) { ReportPropertiesSheetsClass() = AClass; }
TClass dxPSGetReportPropertiesSheetsClass() { return ReportPropertiesSheetsClass(); }
