// dxPSExplorer.h — the report explorer: stored reports kept as items in a
// tree of folders, one of them loaded into a report link at a time, with
// change notifiers told of every change; the tree container that shows the
// tree in a control, the builder that fills it, and the base of an item's
// property dialog. TdxPSFolderExplorer keeps the tree on disk: folders are
// directories, items are "rps" files under a root directory.
//
// Ownership: the explorer owns its root folder; a folder owns its
// subfolders and items. A deleted node leaves its parent at once and is
// freed when the explorer's posted message arrives (the tree control that
// asked for the deletion may still be inside a handler for it), or with
// the explorer. Notifiers are not owned: each unregisters itself. A tree
// container owns its control and its notifier.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/Streams.h"
#include "printing/core/dxPSForm.h"

class TBasedxReportLink;
class TdxPSReportDocument;
class TCustomdxPSExplorer;
class TdxPSExplorerFolder;
class TdxPSExplorerItem;
class TCustomdxPSExplorerTreeContainer;

using TdxPSExplorerUniqueID = std::vector<Byte>;

// The message a node's deletion posts to the explorer's window.
constexpr UINT DXM_PS_FREEEXPLORERITEM = WM_USER + 1;

// --- nodes ---

class TCustomdxPSExplorerItem : public TObject {
  SX_CLASS(TCustomdxPSExplorerItem, TObject)
public:
  // Placed in AParent (nil: none) and named by GetNewName of the class
  // being built: a C++ base constructor cannot reach a descendant's
  // override, so the standard folder and item name themselves.
  TCustomdxPSExplorerItem(TCustomdxPSExplorer* AExplorer, TdxPSExplorerFolder* AParent);
  ~TCustomdxPSExplorerItem() override;

  virtual Integer CompareTo(TCustomdxPSExplorerItem* /*AItem*/) { return 0; }
  virtual bool CanDelete() { return true; }
  virtual bool CanMoveTo(TCustomdxPSExplorerItem* /*AParent*/) { return true; }
  // May adjust the name.
  virtual bool CanRenameTo(AnsiString& /*AName*/) { return true; }
  virtual AnsiString GetDisplayName() { return FName; }
  virtual Integer GetImageIndex() { return -1; }
  virtual AnsiString GetInfoTip() { return AnsiString(); }
  virtual AnsiString GetNewName(TBasedxReportLink* /*ALink*/) { return AnsiString(); }
  virtual Integer GetSelectedIndex() { return -1; }
  // Leaves the parent and asks the explorer to free the node later.
  virtual void Delete();
  virtual void SetParent(TdxPSExplorerFolder* Value);
  virtual void SetName(const AnsiString& Value) { FName = Value; }
  // True when the name is the node's now (an identical name is a success).
  virtual bool TryRename(const AnsiString& AName);
  virtual void WriteUniqueID(TStream* AStream);
  virtual bool CanAccept(TCustomdxPSExplorerItem* /*AItem*/) { return false; }
  virtual bool IsDeletable() { return true; }
  virtual bool CanDeleteChecked();
  virtual bool CanMoveChecked(TdxPSExplorerFolder* AFolder);
  virtual bool CanRenameChecked();
  virtual bool IsNameValid(const AnsiString& AName);
  virtual void DeleteChecked();
  // What identifies the node to its explorer (none without one).
  virtual TdxPSExplorerUniqueID GetUniqueIDBytes();
  virtual bool IsNameChanged(const AnsiString& AName) { return AName != FName; }
  virtual TClass GetPropertySheetsClass() { return nullptr; }
  virtual AnsiString GetCannotRenameMessage(const AnsiString& /*ACurrent*/, const AnsiString& /*ANew*/) {
    return AnsiString();
  }
  virtual AnsiString GetDeleteConfirmationMessage() { return AnsiString(); }
  virtual AnsiString GetNameConflictMessage(TdxPSExplorerFolder* /*ATarget*/) { return AnsiString(); }

  TCustomdxPSExplorer* GetExplorer() const { return FExplorer; }
  TdxPSExplorerFolder* GetParent() const { return FParent; }
  const AnsiString& GetName() const { return FName; }
  void MoveTo(TdxPSExplorerFolder* AFolder);
  bool HasAncestor(TdxPSExplorerFolder* AFolder) const;
  bool IsExplorerRoot() const;

protected:
  friend class TdxPSExplorerFolder;
  // Parent and name, run by the standard folder and item constructors.
  void Place(TdxPSExplorerFolder* AParent);
  TCustomdxPSExplorer* FExplorer;
  TdxPSExplorerFolder* FParent = nullptr;
  AnsiString FName;
};

class TdxPSExplorerFolder : public TCustomdxPSExplorerItem {
  SX_CLASS(TdxPSExplorerFolder, TCustomdxPSExplorerItem)
public:
  TdxPSExplorerFolder(TCustomdxPSExplorer* AExplorer, TdxPSExplorerFolder* AParent);
  ~TdxPSExplorerFolder() override;

  Integer CompareTo(TCustomdxPSExplorerItem* AItem) override;
  AnsiString GetNewName(TBasedxReportLink* ALink) override;
  Integer GetImageIndex() override;
  Integer GetSelectedIndex() override;
  void WriteUniqueID(TStream* AStream) override;
  bool CanAccept(TCustomdxPSExplorerItem* AItem) override;
  bool IsNameValid(const AnsiString& AName) override;
  void DeleteChecked() override;
  AnsiString GetCannotRenameMessage(const AnsiString& ACurrent, const AnsiString& ANew) override;
  AnsiString GetDeleteConfirmationMessage() override;
  AnsiString GetNameConflictMessage(TdxPSExplorerFolder* ATarget) override;

  virtual void Refresh();
  virtual TdxPSExplorerFolder* CreateFolder();
  virtual TdxPSExplorerItem* CreateItem(TBasedxReportLink* ALink);
  virtual void DeleteFolders();
  virtual void DeleteItems();
  virtual bool HasFolders() { return FolderCount() > 0; }
  virtual bool HasItems() { return ItemCount() > 0; }
  virtual bool HasLoadedItem();
  // Populates the folder first.
  virtual TdxPSExplorerFolder* FindFolderByName(const AnsiString& AName);
  virtual TdxPSExplorerItem* FindItemByName(const AnsiString& AName);

  void AddChild(TCustomdxPSExplorerItem* AItem);
  void RemoveChild(TCustomdxPSExplorerItem* AItem);
  Integer FolderCount() const { return Integer(FFolders.size()); }
  TdxPSExplorerFolder* Folders(Integer Index) const { return FFolders.at(size_t(Index)); }
  Integer ItemCount() const { return Integer(FItems.size()); }
  TdxPSExplorerItem* Items(Integer Index) const { return FItems.at(size_t(Index)); }
  bool GetHasChildren() const { return FHasChildren || !FFolders.empty() || !FItems.empty(); }
  void SetHasChildren(bool Value) { FHasChildren = Value ? true : (!FFolders.empty() || !FItems.empty()); }
  void EnsurePopulated();
  // Both lists in CompareExplorerItems order.
  void SortChildren();

private:
  std::vector<TdxPSExplorerFolder*> FFolders;  // owned
  std::vector<TdxPSExplorerItem*> FItems;      // owned
  bool FHasChildren = false;
};

class TdxPSExplorerItem : public TCustomdxPSExplorerItem {
  SX_CLASS(TdxPSExplorerItem, TCustomdxPSExplorerItem)
public:
  TdxPSExplorerItem(TCustomdxPSExplorer* AExplorer, TdxPSExplorerFolder* AParent);
  ~TdxPSExplorerItem() override;

  bool CanDelete() override;
  Integer CompareTo(TCustomdxPSExplorerItem* AItem) override;
  AnsiString GetInfoTip() override;
  AnsiString GetNewName(TBasedxReportLink* ALink) override;
  Integer GetImageIndex() override;
  Integer GetSelectedIndex() override { return GetImageIndex(); }
  bool IsNameValid(const AnsiString& AName) override;
  TClass GetPropertySheetsClass() override;
  AnsiString GetCannotRenameMessage(const AnsiString& ACurrent, const AnsiString& ANew) override;
  AnsiString GetDeleteConfirmationMessage() override;
  AnsiString GetNameConflictMessage(TdxPSExplorerFolder* ATarget) override;

  virtual AnsiString GetFileName() { return FName; }
  virtual void DocumentChanged(TObject* Sender);
  // Rewrites the stored report whole with the item's document in it; a
  // stream that cannot be opened or a report that cannot be read raises.
  virtual void SaveDocument();
  virtual void LoadIntoLink(TBasedxReportLink* ALink);
  virtual bool CanLoad();
  virtual AnsiString GetLoadErrorText();
  // Mode 0 reads, 1 writes; nil when the item has no data.
  virtual TStream* CreateDataStream(Integer AMode);
  virtual void SaveFromLink(TBasedxReportLink* ALink);
  virtual bool IsExplorerLoading();

  TdxPSReportDocument* GetReportDocument() const { return FReportDocument.get(); }
  bool GetHasInvalidData() const { return FHasInvalidData; }
  void SetHasInvalidData(bool Value) { FHasInvalidData = Value; }
  bool IsCurrentlyLoaded();
  void Unload();

private:
  std::unique_ptr<TdxPSReportDocument> FReportDocument;
  bool FHasInvalidData = false;
};

// What the tree controls ask of a node.
struct TdxPSExplorerItemHelper {
  static bool GetHasChildren(TCustomdxPSExplorerItem* AItem);
  static Integer GetImageIndex(TCustomdxPSExplorerItem* AItem) { return AItem->GetImageIndex(); }
  static Integer GetSelectedIndex(TCustomdxPSExplorerItem* AItem) { return AItem->GetSelectedIndex(); }
  static void SetHasChildren(TCustomdxPSExplorerItem* AItem, bool Value);
};
// The sort order of node lists: A's CompareTo (B); 0 when either is missing.
Integer CompareExplorerItems(TCustomdxPSExplorerItem* A, TCustomdxPSExplorerItem* B);

// --- change notifiers ---

class TdxPSExplorerChangeNotifier : public TObject {
  SX_CLASS(TdxPSExplorerChangeNotifier, TObject)
public:
  explicit TdxPSExplorerChangeNotifier(TCustomdxPSExplorer* AExplorer);
  ~TdxPSExplorerChangeNotifier() override;
  TCustomdxPSExplorer* GetExplorer() const { return FExplorer; }
  void SetExplorer(TCustomdxPSExplorer* Value);

  virtual void ExplorerUpdateChanged(bool AEnded) = 0;
  virtual void FolderPopulated(TdxPSExplorerFolder* AFolder) = 0;
  virtual void ItemAdded(TCustomdxPSExplorerItem* AItem) = 0;
  virtual void ItemDataLoaded(TdxPSExplorerItem* AItem) = 0;
  virtual void ItemDataUnloaded(TdxPSExplorerItem* AItem) = 0;
  virtual void ItemDeleting(TCustomdxPSExplorerItem* AItem) = 0;
  virtual void ItemMoved(TCustomdxPSExplorerItem* AItem) = 0;
  virtual void ItemDocumentChanged(TdxPSExplorerItem* AItem) = 0;
  virtual void ItemRenamed(TCustomdxPSExplorerItem* AItem) = 0;

private:
  friend class TCustomdxPSExplorer;
  TCustomdxPSExplorer* FExplorer = nullptr;
};

class TdxPSExplorerChangeNotifierAdapter : public TdxPSExplorerChangeNotifier {
  SX_CLASS(TdxPSExplorerChangeNotifierAdapter, TdxPSExplorerChangeNotifier)
public:
  using TdxPSExplorerChangeNotifier::TdxPSExplorerChangeNotifier;
  void ExplorerUpdateChanged(bool) override {}
  void FolderPopulated(TdxPSExplorerFolder*) override {}
  void ItemAdded(TCustomdxPSExplorerItem*) override {}
  void ItemDataLoaded(TdxPSExplorerItem*) override {}
  void ItemDataUnloaded(TdxPSExplorerItem*) override {}
  void ItemDeleting(TCustomdxPSExplorerItem*) override {}
  void ItemMoved(TCustomdxPSExplorerItem*) override {}
  void ItemDocumentChanged(TdxPSExplorerItem*) override {}
  void ItemRenamed(TCustomdxPSExplorerItem*) override {}
};

// --- context commands ---

class TCustomdxPSExplorerContextCommand : public TPersistent {
  SX_CLASS(TCustomdxPSExplorerContextCommand, TPersistent)
public:
  explicit TCustomdxPSExplorerContextCommand(TCustomdxPSExplorer* AExplorer);
  ~TCustomdxPSExplorerContextCommand() override;
  virtual bool Enabled() { return true; }
  virtual void Execute() {}
  TCustomdxPSExplorer* GetExplorer() const { return FExplorer; }
  TBitmap* GetBitmap() const { return FBitmap.get(); }

  AnsiString Caption;
  AnsiString Hint;
  TShortCut ShortCut = 0;
  void* Data = nullptr;  // the preview window's menu item

private:
  TCustomdxPSExplorer* FExplorer;
  std::unique_ptr<TBitmap> FBitmap;
};

class TdxPSExplorerContextCommandSeparator : public TCustomdxPSExplorerContextCommand {
  SX_CLASS(TdxPSExplorerContextCommandSeparator, TCustomdxPSExplorerContextCommand)
public:
  explicit TdxPSExplorerContextCommandSeparator(TCustomdxPSExplorer* AExplorer);
  bool Enabled() override { return false; }
};

class TdxPSExplorerRefreshContextCommand : public TCustomdxPSExplorerContextCommand {
  SX_CLASS(TdxPSExplorerRefreshContextCommand, TCustomdxPSExplorerContextCommand)
public:
  explicit TdxPSExplorerRefreshContextCommand(TCustomdxPSExplorer* AExplorer);
  void Execute() override;
};

// What receives the explorer's commands (the preview window's menu).
class IdxPSExplorerContextCommandBuilder {
public:
  virtual void AddExplorerContextCommand(TCustomdxPSExplorerContextCommand* ACommand) = 0;

protected:
  ~IdxPSExplorerContextCommandBuilder() = default;
};

// --- the explorer ---

using TdxPSExplorerItemDataLoadErrorEvent =
    TEvent<void(TCustomdxPSExplorer* Sender, TdxPSExplorerItem* AnItem, bool& AShowErrorMessage, AnsiString& AText)>;

class TCustomdxPSExplorer : public TComponent {
  SX_CLASS(TCustomdxPSExplorer, TComponent)
public:
  explicit TCustomdxPSExplorer(TComponent* AOwner);
  ~TCustomdxPSExplorer() override;
  void BeforeDestruction() override;

  virtual void BuildCommandSet(IdxPSExplorerContextCommandBuilder* ABuilder);
  virtual void EndCommand(TCustomdxPSExplorerContextCommand* /*ACommand*/) {}
  virtual void BeginCommand(TCustomdxPSExplorerContextCommand* /*ACommand*/) {}
  virtual bool IsNameCharValid(TCustomdxPSExplorerItem* /*AItem*/, char /*AChar*/) { return true; }
  virtual TStream* CreateItemDataStream(TdxPSExplorerItem* AItem, Integer AMode) = 0;
  // A stream CreateItemDataStream opened for writing ends here: ACommit
  // True keeps what was written (errors raise), False drops it. The base
  // frees the stream.
  virtual void CloseItemDataStream(TdxPSExplorerItem* AItem, TStream* AStream, bool ACommit);
  virtual TClass GetFolderClass() { return TdxPSExplorerFolder::StaticClass(); }
  virtual TClass GetItemClass() { return TdxPSExplorerItem::StaticClass(); }
  virtual TClass GetRootFolderClass() { return TdxPSExplorerFolder::StaticClass(); }
  // The nodes of those classes (creator functions in the place of the
  // classes' virtual constructors).
  virtual TdxPSExplorerFolder* NewFolder(TdxPSExplorerFolder* AParent);
  virtual TdxPSExplorerItem* NewItem(TdxPSExplorerFolder* AParent);
  virtual AnsiString GetRootDisplayName();
  virtual bool CanDeleteFolder(TCustomdxPSExplorerItem* AItem);
  virtual bool CanDeleteItem(TCustomdxPSExplorerItem* AItem);
  virtual bool CanMoveItem(TCustomdxPSExplorerItem* AItem, TdxPSExplorerFolder* AFolder);
  virtual bool CanRenameFolder(TCustomdxPSExplorerItem* AItem);
  virtual bool CanRenameItem(TCustomdxPSExplorerItem* AItem, const AnsiString& AName);
  virtual void DeleteItem(TCustomdxPSExplorerItem* AItem);
  virtual void MoveItemTo(TCustomdxPSExplorerItem* AItem, TdxPSExplorerFolder* AFolder);
  virtual void PopulateFolder(TdxPSExplorerFolder* AFolder);
  virtual void RenameItem(TCustomdxPSExplorerItem* AItem, const AnsiString& AName);
  virtual void ReleaseTree();
  virtual void LoadFolder(TdxPSExplorerFolder* AFolder) = 0;
  virtual TdxPSExplorerItem* GetLoadedItem() { return FLoadedItem; }
  virtual bool CanCreateFolder() { return true; }
  virtual bool CanCreateItem() { return true; }
  virtual TdxPSExplorerFolder* CreateNewFolder(TdxPSExplorerFolder* AParent);
  virtual TdxPSExplorerItem* CreateNewItem(TdxPSExplorerFolder* AParent, TBasedxReportLink* ALink);
  virtual TCustomdxPSExplorerItem* FindItemByUniqueID(const TdxPSExplorerUniqueID& /*AID*/) { return nullptr; }
  virtual void Refresh();

  TdxPSExplorerFolder* GetRoot();
  bool HasRoot() const { return FRoot != nullptr; }
  void BuildTree(TCustomdxPSExplorerTreeContainer* AContainer);
  static TCustomdxPSExplorerTreeContainer* CreateExplorerTreeContainer(TCustomdxPSExplorer* AExplorer,
                                                                      class IdxPSExplorerTreeContainerHost* AHost);
  void LoadItem(TdxPSExplorerItem* AItem, TBasedxReportLink* ALink);
  void UnloadItem(TdxPSExplorerItem* AItem);
  void RegisterNotifier(TdxPSExplorerChangeNotifier* ANotifier);
  void UnregisterNotifier(TdxPSExplorerChangeNotifier* ANotifier);
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  bool IsPopulating() const { return FPopulatingCount > 0; }
  bool IsCreatingFolder() const { return FCreatingFolder; }
  bool IsCreatingItem() const { return FCreatingItem; }
  // The command of that class, made with this explorer on first request.
  TCustomdxPSExplorerContextCommand* GetCommand(TClass ACommandClass);
  AnsiString GetFilterLink() const;
  // Only a class the report-link registry knows is taken; "" clears it.
  void SetFilterLink(const AnsiString& Value);
  TClass GetFilterLinkClass() const { return FFilterLinkClass; }
  // Forgets the loaded item without a notification (a build failed).
  void ForgetLoadedItem() { FLoadedItem = nullptr; }
  // Runs the load-error report for AItem (the component printer's preview
  // calls it when a build from the item's report fails).
  void ReportItemDataLoadError(TdxPSExplorerItem* AItem) { DoItemDataLoadError(AItem); }

  // Sent to every notifier unless locked.
  void NotifyExplorerUpdateChanged(bool AEnded);
  void NotifyFolderPopulated(TdxPSExplorerFolder* AFolder);
  void NotifyItemAdded(TCustomdxPSExplorerItem* AItem);
  void NotifyItemDataLoaded(TdxPSExplorerItem* AItem);
  void NotifyItemDataUnloaded(TdxPSExplorerItem* AItem);
  void NotifyItemDeleting(TCustomdxPSExplorerItem* AItem);
  void NotifyItemMoved(TCustomdxPSExplorerItem* AItem);
  void NotifyItemDocumentChanged(TdxPSExplorerItem* AItem);
  void NotifyItemRenamed(TCustomdxPSExplorerItem* AItem);

  TCustomdxPSExplorerItem* ActiveFolder = nullptr;  // written by the preview window
  TdxPSExplorerItemDataLoadErrorEvent OnItemDataLoadError;

  static void Published(TPublished<TCustomdxPSExplorer>& P);

protected:
  friend class TCustomdxPSExplorerItem;
  virtual void DoItemDataLoadError(TdxPSExplorerItem* AItem);
  // A node made by CreateNewFolder or CreateNewItem, before ItemAdded:
  // a descendant stores it (an error frees the node and passes on).
  virtual void StoreNewNode(TCustomdxPSExplorerItem* /*ANode*/, TBasedxReportLink* /*ALink*/) {}
  // The store's side of a deletion, a move and a new name, before the
  // tree changes; an error leaves the tree as it was.
  virtual void RemoveNodeData(TCustomdxPSExplorerItem* /*AItem*/) {}
  virtual void MoveNodeData(TCustomdxPSExplorerItem* /*AItem*/, TdxPSExplorerFolder* /*AFolder*/) {}
  virtual void RenameNodeData(TCustomdxPSExplorerItem* /*AItem*/, const AnsiString& /*AName*/) {}
  // A node's identifier (the base has none).
  virtual TdxPSExplorerUniqueID GetNodeUniqueID(TCustomdxPSExplorerItem* /*AItem*/) { return {}; }
  void DoLoadFolder(TdxPSExplorerFolder* AFolder);
  void SaveState();
  void RestoreState();
  void LockNotifications() { ++FNotificationLockCount; }
  void UnlockNotifications() { --FNotificationLockCount; }
  // Takes a deleted node; it is freed when the posted message arrives.
  void ScheduleFree(TCustomdxPSExplorerItem* AItem);

private:
  void WndProc(TMessage& Message);
  void FreePending();
  template <class F>
  void Notify(F AFunc);
  std::vector<std::unique_ptr<TCustomdxPSExplorerContextCommand>> FCommands;
  TClass FFilterLinkClass = nullptr;
  TdxPSExplorerItem* FLoadedItem = nullptr;
  Integer FPopulatingCount = 0;
  Integer FNotificationLockCount = 0;
  std::vector<TdxPSExplorerChangeNotifier*> FNotifiers;  // not owned
  Integer FUpdateCount = 0;
  std::unique_ptr<TdxPSExplorerFolder> FRoot;
  bool FCreatingItem = false;
  bool FCreatingFolder = false;
  std::unique_ptr<TMemoryStream> FStateStream;
  std::vector<std::unique_ptr<TCustomdxPSExplorerItem>> FPendingFree;
  HWND FUtilityWindow = nullptr;
};

// The explorer of a directory: each subdirectory is a folder and each
// "*.rps" file an item named without its extension; a node is identified
// by its path relative to the root. Creating, renaming, moving and
// deleting change the disk first and the tree only when the disk did;
// what the disk refuses raises EInOutError with the system's reason.
class TdxPSFolderExplorer : public TCustomdxPSExplorer {
  SX_CLASS(TdxPSFolderExplorer, TCustomdxPSExplorer)
public:
  explicit TdxPSFolderExplorer(TComponent* AOwner) : TCustomdxPSExplorer(AOwner) {}
  static void Published(TPublished<TdxPSFolderExplorer>& P);

  const AnsiString& GetRootPath() const { return FRootPath; }
  // A new root releases the tree; the directory need not exist yet.
  void SetRootPath(const AnsiString& Value);
  // The file or directory of a node (the root path for the root).
  AnsiString GetNodePath(TCustomdxPSExplorerItem* AItem);

  bool IsNameCharValid(TCustomdxPSExplorerItem* AItem, char AChar) override;
  TStream* CreateItemDataStream(TdxPSExplorerItem* AItem, Integer AMode) override;
  void CloseItemDataStream(TdxPSExplorerItem* AItem, TStream* AStream, bool ACommit) override;
  TdxPSExplorerFolder* NewFolder(TdxPSExplorerFolder* AParent) override;
  TdxPSExplorerItem* NewItem(TdxPSExplorerFolder* AParent) override;
  bool CanMoveItem(TCustomdxPSExplorerItem* AItem, TdxPSExplorerFolder* AFolder) override;
  bool CanRenameItem(TCustomdxPSExplorerItem* AItem, const AnsiString& AName) override;
  void LoadFolder(TdxPSExplorerFolder* AFolder) override;
  TCustomdxPSExplorerItem* FindItemByUniqueID(const TdxPSExplorerUniqueID& AID) override;

protected:
  void StoreNewNode(TCustomdxPSExplorerItem* ANode, TBasedxReportLink* ALink) override;
  void RemoveNodeData(TCustomdxPSExplorerItem* AItem) override;
  void MoveNodeData(TCustomdxPSExplorerItem* AItem, TdxPSExplorerFolder* AFolder) override;
  void RenameNodeData(TCustomdxPSExplorerItem* AItem, const AnsiString& AName) override;
  TdxPSExplorerUniqueID GetNodeUniqueID(TCustomdxPSExplorerItem* AItem) override;

private:
  AnsiString FRootPath;
};

// --- the tree container ---

// What the window that holds the tree gives it.
class IdxPSExplorerTreeContainerHost {
public:
  virtual bool GetFlat() = 0;
  virtual TBasedxReportLink* GetReportLink() = 0;
  virtual TWinControl* GetTreeContainerParent() = 0;
  virtual void UpdateState() = 0;

protected:
  ~IdxPSExplorerTreeContainerHost() = default;
};

class TCustomdxPSExplorerTreeContainer : public TObject {
  SX_CLASS(TCustomdxPSExplorerTreeContainer, TObject)
public:
  // Made from its class (CreateExplorerTreeContainer), then Initialize:
  // the virtual constructor's work, which reaches the overrides.
  TCustomdxPSExplorerTreeContainer() = default;
  ~TCustomdxPSExplorerTreeContainer() override;
  virtual void Initialize(TCustomdxPSExplorer* AExplorer, IdxPSExplorerTreeContainerHost* AHost);

  virtual void AddItem(TdxPSExplorerFolder* AParent, TCustomdxPSExplorerItem* AItem) = 0;
  virtual void Clear() = 0;
  virtual void DeleteItem(TCustomdxPSExplorerItem* AItem);
  virtual void InvalidateItem(TCustomdxPSExplorerItem* /*AItem*/) {}
  virtual void MoveItem(TCustomdxPSExplorerItem* AItem) = 0;
  virtual void RefreshItem(TCustomdxPSExplorerItem* AItem) = 0;
  virtual TdxPSExplorerFolder* GetCreationParent() = 0;
  virtual TCustomdxPSExplorerItem* GetFocusedItem() = 0;
  virtual bool GetIsEditing() = 0;
  virtual bool GetIsFolderSelected() = 0;
  virtual bool GetIsItemSelected() = 0;
  virtual bool GetIsRootSelected() = 0;
  virtual TdxPSExplorerFolder* GetSelectedFolder() = 0;
  virtual TCustomdxPSExplorerItem* GetSelectedItem() = 0;
  virtual AnsiString GetSelectedItemText() = 0;
  virtual void SetFocusedItem(TCustomdxPSExplorerItem* AItem) = 0;
  virtual void SetSelectedItem(TCustomdxPSExplorerItem* AItem) = 0;
  virtual void SetSelectedItemText(const AnsiString& AText) = 0;
  virtual void RestoreState() {}
  virtual void SaveState() {}
  virtual void InitializeTreeControl() {}
  virtual void ProcessShortCut(Word& AKey, TShiftState AShift);
  virtual void ProcessEditKeys(char& AKey);
  virtual TClass GetControlClass() { return nullptr; }
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  virtual bool BeginEdit(bool AImmediate) = 0;
  virtual void EndEdit(bool ACancel) = 0;
  virtual void CollapseItem(TCustomdxPSExplorerItem* AItem, bool ARecursive) = 0;
  virtual void ExpandItem(TCustomdxPSExplorerItem* AItem, bool ARecursive) = 0;
  virtual void MakeItemVisible(TCustomdxPSExplorerItem* AItem) = 0;
  virtual bool CanCreateFolder();
  // Also refused when the host has no report link to copy.
  virtual bool CanCreateItem();
  virtual bool CanDeleteSelection();
  virtual bool CanLoadSelectedItemData();
  virtual bool CanRefresh() { return !GetIsEditing(); }
  virtual bool CanRenameSelection();
  virtual bool CanShowPropertySheets();
  virtual bool CanUnloadItemData();
  virtual TdxPSExplorerFolder* CreateFolder();
  virtual TdxPSExplorerItem* CreateItem();
  virtual void DeleteSelection(bool AShowConfirmation);
  virtual void LoadSelectedItemData();
  virtual void RenameSelection();
  virtual void UnloadItemData();
  virtual TdxPSExplorerFolder* GetDropTarget(Integer X, Integer Y) = 0;
  virtual TCustomdxPSExplorerItem* GetItemAt(Integer X, Integer Y) = 0;
  virtual bool CanFocus();
  virtual void SetFocus();
  virtual void SortItem(TCustomdxPSExplorerItem* /*AItem*/) {}

  TWinControl* GetTreeControl() const { return FTreeControl; }
  TCustomdxPSExplorer* GetExplorer() const { return FExplorer; }
  IdxPSExplorerTreeContainerHost* GetHost() const { return FHost; }

protected:
  TWinControl* FTreeControl = nullptr;  // owned
  TCustomdxPSExplorer* FExplorer = nullptr;
  IdxPSExplorerTreeContainerHost* FHost = nullptr;
  std::unique_ptr<TdxPSExplorerChangeNotifier> FChangeNotifier;
};

using TdxPSExplorerTreeContainerClass = TClass;
void RegisterExplorerTreeContainerClass(TClass AClass);
void UnregisterExplorerTreeContainerClass(TClass AClass);

class TdxPSExplorerTreeChangeNotifier : public TdxPSExplorerChangeNotifierAdapter {
  SX_CLASS(TdxPSExplorerTreeChangeNotifier, TdxPSExplorerChangeNotifierAdapter)
public:
  TdxPSExplorerTreeChangeNotifier(TCustomdxPSExplorerTreeContainer* AContainer, TCustomdxPSExplorer* AExplorer)
      : TdxPSExplorerChangeNotifierAdapter(AExplorer), FContainer(AContainer) {}
  void ExplorerUpdateChanged(bool AEnded) override;
  void FolderPopulated(TdxPSExplorerFolder* AFolder) override;
  void ItemAdded(TCustomdxPSExplorerItem* AItem) override;
  void ItemDataLoaded(TdxPSExplorerItem* AItem) override;
  void ItemDataUnloaded(TdxPSExplorerItem* AItem) override;
  void ItemDeleting(TCustomdxPSExplorerItem* AItem) override;
  void ItemMoved(TCustomdxPSExplorerItem* AItem) override;
  void ItemDocumentChanged(TdxPSExplorerItem* AItem) override;
  void ItemRenamed(TCustomdxPSExplorerItem* AItem) override;

private:
  TCustomdxPSExplorerTreeContainer* FContainer;
};

// Fills a container from the explorer's folders. The operations act as
// class operations: the registered class is instantiated for each use.
class TdxPSExplorerTreeBuilder : public TObject {
  SX_CLASS(TdxPSExplorerTreeBuilder, TObject)
public:
  virtual void BuildTree(TCustomdxPSExplorer* AExplorer, TCustomdxPSExplorerTreeContainer* AContainer);
  virtual void BuildFolder(TCustomdxPSExplorerTreeContainer* AContainer, TdxPSExplorerFolder* AParent,
                           TdxPSExplorerFolder* AFolder);
  virtual void AddItemNode(TCustomdxPSExplorerTreeContainer* AContainer, TdxPSExplorerFolder* AParent,
                           TCustomdxPSExplorerItem* AItem);
  virtual void BuildFolderContent(TCustomdxPSExplorerTreeContainer* AContainer, TdxPSExplorerFolder* AFolder);
};
void RegisterExplorerTreeBuilder(TClass AClass);
void UnregisterExplorerTreeBuilder(TClass AClass);
// The first registered builder, made for one use (nil without one).
std::unique_ptr<TdxPSExplorerTreeBuilder> CreateExplorerTreeBuilder();
// Start-up and shut-down of this unit: the standard builder.
void dxPSExplorerInitialize();
void dxPSExplorerFinalize();

// --- property sheets ---

class TCustomdxPSExplorerItemPropertySheets : public TCustomdxPSForm {
  SX_CLASS(TCustomdxPSExplorerItemPropertySheets, TCustomdxPSForm)
public:
  explicit TCustomdxPSExplorerItemPropertySheets(TComponent* AOwner) : TCustomdxPSForm(AOwner) {}
  virtual void SaveData() {}
  virtual void LoadData() {}
  // The node shown (CreateEx's second half).
  virtual void SetExplorerItem(TCustomdxPSExplorerItem* AItem) { FExplorerItem = AItem; }
  TCustomdxPSExplorerItem* GetExplorerItem() const { return FExplorerItem; }

private:
  TCustomdxPSExplorerItem* FExplorerItem = nullptr;
};

// A property dialog of ASheetsClass for AItem, modal; True on OK.
bool ShowItemPropertySheets(TClass ASheetsClass, TCustomdxPSExplorerItem* AItem);
bool ShowSelectedItemProperties(TCustomdxPSExplorerTreeContainer* AContainer);
// The property dialog class of explorer items, registered by the preview
// dialogs (nil until then).
void dxPSSetReportPropertiesSheetsClass(TClass AClass);
TClass dxPSGetReportPropertiesSheetsClass();
