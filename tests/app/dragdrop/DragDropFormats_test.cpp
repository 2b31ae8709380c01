// The drag-and-drop family without windows: the format map's order, the
// drop-effect rules, and data formats reading what data objects offer
// (file-drop blocks, item-id list arrays, single names, texts, values),
// malformed blocks included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/dragdrop/DragDrop.h"
#include "app/dragdrop/DragDropFile.h"
#include "app/dragdrop/DragDropFormats.h"
#include "app/dragdrop/DragDropPIDL.h"
#include "platform/ole/DataObject.h"
#include "platform/ole/DropFormats.h"
#include "platform/ole/OleStream.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/shell/ShellData.h"
#include "platform/shell/ShellFixtures.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Win.h"
#include "support/NotifyCounter.h"

using namespace shelltest;

namespace {

// Lists the data format of each entry in map order, repeats included, so a test can see whether
// entries of one data format stand together.
std::vector<TClass> DataClasses(const TDataFormatMap& Map) {
  std::vector<TClass> Out;
  for (const auto& E : Map.Entries()) Out.push_back(E.DataFormat);
  return Out;
}

// Pairs each entry's clipboard format with its priority, in map order; comparing the whole vector
// checks the sorting and the number of entries at once.
std::vector<std::pair<TClass, Integer>> Order(const TDataFormatMap& Map) {
  std::vector<std::pair<TClass, Integer>> Out;
  for (const auto& E : Map.Entries()) Out.emplace_back(E.ClipboardFormat, E.Priority);
  return Out;
}

std::vector<AnsiString> NamesOf(const TClipboardFormats* L) {
  std::vector<AnsiString> Out;
  for (Integer I = 0; I < L->Count(); ++I) Out.push_back(L->Items(I)->ClassName());
  return Out;
}

std::vector<std::string> Lines(const TStrings* S) {
  std::vector<std::string> Out;
  for (Integer I = 0; I < S->GetCount(); ++I) Out.push_back((*S)[I]);
  return Out;
}

// A data object with the given formats; counts what targets ask of it.
TIntfPtr<IDataObject> Offer(std::initializer_list<std::pair<CLIPFORMAT, std::string>> Formats) {
  auto* D = new TDataObject;
  // Hold takes the reference that keeps the object alive, while D stays usable for SetBytes, which
  // the interface does not offer. Callers pass Offer(...).Get() straight into a call: the
  // temporary pointer lives until that full expression ends.
  TIntfPtr<IDataObject> Hold(static_cast<IDataObject*>(D));
  for (const auto& [F, Bytes] : Formats) D->SetBytes(F, Bytes);
  return Hold;
}

// Copies the UTF-16 units as raw bytes without a terminator, so u"ab" gives 4 bytes. Tests that
// need the closing zero append two zero bytes themselves.
std::string Wide(const std::u16string& S) {
  return std::string(reinterpret_cast<const char*>(S.data()), S.size() * 2);
}

const TClass Text = TTextClipboardFormat::StaticClass();
const TClass Drop = TFileClipboardFormat::StaticClass();
const TClass Pidl = TPIDLClipboardFormat::StaticClass();
const TClass Name = TFilenameClipboardFormat::StaticClass();

}  // namespace

TEST(TDataFormatMap, SortsEachDataFormatByPriorityLaterRegistrationFirst) {
  const TClass Files = TFileDataFormat::StaticClass(), Texts = TTextDataFormat::StaticClass();
  {
    SCOPED_TRACE("equal priorities: the later one is preferred");
    TDataFormatMap M;
    M.Add(Files, Drop, 2, {scTarget}, {ddRead});
    M.Add(Files, Pidl, 2, {scTarget}, {ddRead});
    EXPECT_EQ(Order(M), (std::vector<std::pair<TClass, Integer>>{{Pidl, 2}, {Drop, 2}}));
  }
  {
    SCOPED_TRACE("2, 1, 0 end up 0, 1, 2");
    TDataFormatMap M;
    M.Add(Files, Drop, 2, {scTarget}, {ddRead});
    M.Add(Files, Pidl, 1, {scTarget}, {ddRead});
    M.Add(Files, Name, 0, {scTarget}, {ddRead});
    EXPECT_EQ(Order(M), (std::vector<std::pair<TClass, Integer>>{{Name, 0}, {Pidl, 1}, {Drop, 2}}));
  }
  {
    SCOPED_TRACE("a group that starts the map is sorted like any other");
    TDataFormatMap M;
    // Priorities compare only within one data format. Pidl, registered last with 1, joins the
    // Files group ahead of Drop with 5, while Text stays behind both although its 0 is the lowest
    // number in the map.
    M.Add(Files, Drop, 5, {scTarget}, {ddRead});
    M.Add(Texts, Text, 0, {scTarget}, {ddRead});
    M.Add(Files, Pidl, 1, {scTarget}, {ddRead});
    EXPECT_EQ(Order(M), (std::vector<std::pair<TClass, Integer>>{{Pidl, 1}, {Drop, 5}, {Text, 0}}));
    EXPECT_EQ(DataClasses(M), (std::vector<TClass>{Files, Files, Texts}));
  }
  {
    SCOPED_TRACE("a second registration of a pair moves it and widens its sets");
    TDataFormatMap M;
    // Drop starts in front with 0 and moves behind Pidl when it is registered again with 3. The
    // map still has two entries, and Drop's sets are the union of both calls: source and target,
    // read and write.
    M.Add(Files, Drop, 0, {scSource}, {ddRead});
    M.Add(Files, Pidl, 1, {scTarget}, {ddRead});
    M.Add(Files, Drop, 3, {scTarget}, {ddWrite});
    EXPECT_EQ(Order(M), (std::vector<std::pair<TClass, Integer>>{{Pidl, 1}, {Drop, 3}}));
    EXPECT_EQ(M.Entries()[1].Scopes, (TConversionScopes{scSource, scTarget}));
    EXPECT_EQ(M.Entries()[1].Direction, (TDataDirections{ddRead, ddWrite}));
  }
}

TEST(TDataFormatMap, DataFormatsTryTheirClipboardFormatsInTheFamilysOrder) {
  // No map is built here: the data formats take their lists from the registrations the units made,
  // so a changed priority or registration order in those units shows up in these names.
  TFileDataFormat Files(nullptr);
  EXPECT_EQ(NamesOf(Files.CompatibleFormats()),
            (std::vector<AnsiString>{"TFileClipboardFormat", "TPIDLClipboardFormat", "TFilenameWClipboardFormat",
                                     "TFilenameClipboardFormat"}));
  TFileMapDataFormat Maps(nullptr);
  EXPECT_EQ(NamesOf(Maps.CompatibleFormats()),
            (std::vector<AnsiString>{"TFilenameMapWClipboardFormat", "TFilenameMapClipboardFormat"}));
  TPIDLDataFormat Pidls(nullptr);
  EXPECT_EQ(NamesOf(Pidls.CompatibleFormats()),
            (std::vector<AnsiString>{"TPIDLClipboardFormat", "TFileClipboardFormat"}));
  // Each clipboard format made for a data format refers back to it; the first one stands for the
  // rest here.
  EXPECT_EQ(Files.CompatibleFormats()->Items(0)->DataFormat, &Files);
}

TEST(TCustomDataFormat, RefusesAnOwnerThatCannotHoldDataFormats) {
  TDragDropComponent Plain(nullptr);
  try {
    // The constructor itself must throw, so F never comes to life and FAIL is reached only if the
    // owner was accepted. The message names the class of the owner and the class of the refused
    // format.
    TFileDataFormat F(&Plain);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TDragDropComponent is not a valid owner for TFileDataFormat. Owner must be derived from "
                           "TCustomDropMultiSource or TCustomDropMultiTarget");
  }
}

TEST(DropEffects, KeysChooseAmongTheAllowedEffects) {
  const DWORD C = DROPEFFECT_COPY, M = DROPEFFECT_MOVE, L = DROPEFFECT_LINK;
  // Allowed is the set of effects on offer and FallBack says whether a refused wish may be
  // replaced. Ctrl+Shift asks for a link: with only copy and move allowed it gives copy when
  // FallBack is set, and with only copy allowed it gives 0 when FallBack is not set. An empty set
  // gives 0 even with FallBack.
  struct TCase {
    TShiftState Shift;
    DWORD Allowed;
    bool FallBack;
    DWORD Want;
    const char* Why;
  } Cases[] = {
      {{}, C | M | L, true, M, "no key moves"},
      {{ssCtrl}, C | M | L, true, C, "Ctrl copies"},
      {{ssCtrl, ssShift}, C | M | L, true, L, "Ctrl+Shift links"},
      {{ssShift}, C | M, true, M, "Shift alone moves"},
      {{ssCtrl, ssShift}, C, false, 0, "link not allowed, no fall back"},
      {{ssCtrl, ssShift}, C, true, C, "link not allowed, falls back to copy"},
      {{ssCtrl, ssShift}, C | M, true, C, "copy is the first fall back"},
      {{}, C | L, true, C, "no move: copy"},
      {{}, 0, true, 0, "nothing allowed"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Why);
    EXPECT_EQ(ChooseDropEffect(T.Shift, T.Allowed, T.FallBack), T.Want);
  }
  // The button and key bits are translated independently, so a mouse button and a modifier held
  // together both appear in the set.
  EXPECT_EQ(KeysToShiftState(DWORD(MK_LBUTTON | 0x20)), (TShiftState{ssLeft, ssAlt}));
  EXPECT_EQ(KeysToShiftState(DWORD(MK_SHIFT | MK_CONTROL | MK_MBUTTON)), (TShiftState{ssShift, ssCtrl, ssMiddle}));
  EXPECT_EQ(DragTypesToDropEffect({dtCopy, dtLink}), C | L);
}

class DataFormats : public ::testing::Test {
protected:
  // The window system and OLE state are shared by the whole process, so they are reset before
  // OleInitialize and OLE is reset again in TearDown; otherwise one test's state could reach the
  // next.
  void SetUp() override {
    ResetWindowSystem();
    OleReset();
    OleInitialize(nullptr);
  }
  void TearDown() override { OleReset(); }
  // The result of GetData is dropped on purpose of the comparison: a refused block shows as an
  // empty list. A new TFileDataFormat per call keeps names of an earlier block out.
  std::vector<std::string> Files(IDataObject* D) {
    TFileDataFormat F(nullptr);
    F.GetData(D);
    return Lines(F.Files());
  }
};

TEST_F(DataFormats, FileDropBlocksGiveTheirNamesAndMalformedOnesNone) {
  // The file-drop header is 20 bytes, so this cut leaves a complete header with no name list
  // behind it.
  std::string TwentyOnly = MakeDropFiles({}).substr(0, 20);
  std::string Beyond = MakeDropFiles({"a.rtf"});
  ByteOrder::WriteLE32(reinterpret_cast<std::uint8_t*>(Beyond.data()), 4000);  // list offset past the end
  // A narrow block ends in two zeros, one closing the name and one closing the list. Both are
  // removed, so "a.rtf" runs up to the last byte, and a reader looking for its end must stop at
  // the block's size.
  std::string Unended = MakeDropFiles({"a.rtf"});
  Unended.resize(Unended.size() - 2);  // the last name loses its zero
  struct TCase {
    std::string Block;
    std::vector<std::string> Want;
    const char* Why;
  } Cases[] = {
      {MakeDropFiles({"/d/a.rtf", "/d/b c.doc"}, {}, /*Wide=*/true), {"/d/a.rtf", "/d/b c.doc"}, "wide names"},
      {MakeDropFiles({"/d/x.rtf"}), {"/d/x.rtf"}, "narrow name"},
      {TwentyOnly, {}, "exactly the header"},
      {MakeDropFiles({}), {}, "only the final empty name"},
      {Beyond, {}, "list offset outside the block"},
      {Unended, {}, "a name running to the block's end"},
  };
  // Malformed blocks are expected to give no names at all, not a partial list, and each case gets
  // a data object and a data format of its own.
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Why);
    EXPECT_EQ(Files(Offer({{CLIPFORMAT(CF_HDROP), T.Block}}).Get()), T.Want);
  }
}

TEST_F(DataFormats, FirstFormatThatYieldsNamesWinsAndTheOthersAreNotAsked) {
  TFixtureTree Tree;
  const std::string A = Tree.File("home/docs/a.rtf"), B = Tree.File("home/docs/b.doc");
  {
    SCOPED_TRACE("file drop and item-id lists: the item-id lists are never rendered");
    auto* D = new TDataObject;
    TIntfPtr<IDataObject> Hold(static_cast<IDataObject*>(D));
    int Rendered = 0;
    D->SetBytes(CF_HDROP, MakeDropFiles({A}));
    // Promise registers a callback in place of bytes, so the list is produced only if someone asks
    // for it. Rendered staying 0 shows that it was never requested, which the resulting names
    // alone would not prove.
    D->Promise(ClipboardFormatOf(CFSTR_SHELLIDLIST), [&](std::string& Out) {
      ++Rendered;
      Out = IDListArrayFromPaths({B});
      return true;
    });
    EXPECT_EQ(Files(D), (std::vector<std::string>{A}));
    EXPECT_EQ(Rendered, 0);
  }
  {
    SCOPED_TRACE("an unusable file drop falls through to the item-id lists");
    // The file drop is present but holds only the final empty name. Being offered is therefore not
    // enough to win: a format that yields no names hands over to the next one.
    EXPECT_EQ(Files(Offer({{CLIPFORMAT(CF_HDROP), MakeDropFiles({})},
                           {ClipboardFormatOf(CFSTR_SHELLIDLIST), IDListArrayFromPaths({A, B})}})
                        .Get()),
              (std::vector<std::string>{A, B}));
  }
  {
    SCOPED_TRACE("FileNameW alone gives one name, its terminator not part of it");
    // Eight characters make 16 bytes, and the two zero bytes bring the medium to 18. The expected
    // name has eight characters, so the terminator was recognised and dropped.
    EXPECT_EQ(Files(Offer({{ClipboardFormatOf(CFSTR_FILENAMEW), Wide(u"/d/w.rtf") + std::string(2, '\0')}}).Get()),
              (std::vector<std::string>{"/d/w.rtf"}));
  }
  {
    SCOPED_TRACE("FileName alone");
    // The explicit length 13 (8 + 1 + 4) keeps the embedded zero and the bytes after it in the
    // string; without it the literal would end at the zero and the case would not test anything
    // behind the name.
    EXPECT_EQ(Files(Offer({{ClipboardFormatOf(CFSTR_FILENAMEA), std::string("/d/n.doc\0junk", 13)}}).Get()),
              (std::vector<std::string>{"/d/n.doc"}));
  }
  {
    SCOPED_TRACE("text only: no names");
    // The text looks like a path, yet plain text is not among the formats the file data format
    // reads.
    EXPECT_TRUE(Files(Offer({{CLIPFORMAT(CF_TEXT), "/d/a.rtf"}}).Get()).empty());
  }
}

TEST_F(DataFormats, ItemIdListArraysGiveThePathsOfTheirItems) {
  TFixtureTree Tree;
  // X and Y lie in different folders, B and C, below the common folder A, and Z lies directly in
  // A. The parent therefore has to be found from all the names and cannot be taken from the first
  // one.
  const std::string X = Tree.File("home/A/B/x.txt"), Y = Tree.File("home/A/C/y.txt"), Z = Tree.File("home/A/z.txt");
  TStringList Names;
  for (const auto& N : {X, Y}) Names.Add(N);
  TStringList Lists;
  ASSERT_TRUE(FilenamesToPIDLs(&Names, &Lists));
  // Entry 0 is the parent folder and the items follow, so two names give three lists.
  ASSERT_EQ(Lists.GetCount(), 3);
  LPITEMIDLIST Folder = FilenameToPIDL(Tree.Home() + "/A");
  ASSERT_TRUE(Folder);
  EXPECT_EQ(Lists[0], PIDLToString(Folder)) << "the parent is the common folder";
  // The list from FilenameToPIDL belongs to the caller and goes back to the task allocator;
  // PIDLToString was compared before that, while the memory was still valid.
  CoTaskMemFree(Folder);
  // The view skips the parent: View[0] is built from Lists[1] and View[1] from Lists[2]. Its count
  // is one less than that of the lists, so index 2 is out of range although Lists has an entry 2.
  TPIDLsToFilenamesStrings View(&Lists);
  EXPECT_EQ(Lines(&View), (std::vector<std::string>{X, Y}));
  EXPECT_THROW(View[2], EStringListError);

  Names.Add(Z);
  ASSERT_TRUE(FilenamesToPIDLs(&Names, &Lists));
  // View was not rebuilt after Lists was filled again. It reads the underlying list at each
  // access, so it follows later changes, including the emptying further down.
  EXPECT_EQ(Lines(&View), (std::vector<std::string>{X, Y, Z})) << "three folders: the parent common to all";

  // The folder A exists and only the file is absent, which gives false and an empty result,
  // without the lists left from the call before. A folder that does not exist is reported
  // differently, by an exception.
  Names.Add(Tree.Home() + "/A/gone.txt");
  EXPECT_FALSE(FilenamesToPIDLs(&Names, &Lists)) << "a name that cannot be parsed";
  EXPECT_EQ(Lists.GetCount(), 0);
  EXPECT_EQ(View.GetCount(), 0);
  TStringList Bad;
  Bad.Add(Tree.Home() + "/nowhere/x.rtf");
  EXPECT_THROW(FilenamesToPIDLs(&Bad, &Lists), Exception) << "a folder that cannot be parsed";
}

TEST_F(DataFormats, ItemIdListBlocksAreBoundedByTheirSize) {
  // Count 2: three offsets, the lists right after them (each a bare terminator).
  std::string Block;
  // Appends V as four little-endian bytes, the form in which the block stores its count and its
  // offsets.
  auto Put = [&](std::uint32_t V) {
    std::uint8_t B[4];
    ByteOrder::WriteLE32(B, V);
    Block.append(reinterpret_cast<char*>(B), 4);
  };
  // The count covers the items without the parent, so 2 brings three offsets. The count and the
  // offsets fill 4 + 3 x 4 = 16 bytes; the parent's list starts at 16, and both items share the
  // one at 18. The four zero bytes after that hold two terminators of two bytes each.
  Put(2);
  Put(16);
  Put(18);
  Put(18);
  Block.append(4, '\0');  // 20 bytes
  TStringList L;
  // One byte short of the minimum is refused even though the header and all the offsets are
  // readable.
  EXPECT_FALSE(ReadIDListArray(Block.data(), 19, &L)) << "8 x 2 + 4 = 20 bytes at least";
  EXPECT_TRUE(ReadIDListArray(Block.data(), 20, &L));
  EXPECT_EQ(L.GetCount(), 3);
  const std::string ParentOnly = WriteIDListArray({std::string(2, '\0')});
  // The result is false because there are no items, but the parent has been read and stays in L as
  // its single entry. A caller must not take false to mean that the list is empty.
  EXPECT_FALSE(ReadIDListArray(ParentOnly.data(), ParentOnly.size(), &L)) << "no items";
  EXPECT_EQ(L.GetCount(), 1);
  TPIDLsToFilenamesStrings View(&L);
  // With the parent alone the view has nothing to show, so even index 0 is out of range.
  EXPECT_EQ(View.GetCount(), 0);
  EXPECT_THROW(View[0], EStringListError);
  // An offset that points past the block.
  std::string Far = Block;
  // Bytes 4 to 7 hold the parent's offset and bytes 8 to 11 the first item's, so only that item is
  // damaged. The offset must be compared with the block's size before anything is read through it.
  ByteOrder::WriteLE32(reinterpret_cast<std::uint8_t*>(Far.data()) + 8, 0x7FFFFFF0);
  EXPECT_FALSE(ReadIDListArray(Far.data(), Far.size(), &L));
}

TEST_F(DataFormats, AnItemWithoutAFileSystemPathReadsAsAnEmptyName) {
  TFixtureTree Tree;
  // The desktop root as parent, the root itself as the only item: no path.
  const std::string Block = WriteIDListArray({std::string(2, '\0'), std::string(2, '\0')});
  EXPECT_EQ(Files(Offer({{ClipboardFormatOf(CFSTR_SHELLIDLIST), Block}}).Get()), (std::vector<std::string>{""}));
}

TEST_F(DataFormats, RenderedFileDropBlockHasTheFamilysLayout) {
  auto* D = new TDataObject;
  TIntfPtr<IDataObject> Hold(static_cast<IDataObject*>(D));
  TFileClipboardFormat F;
  F.Files()->Add("a");
  F.Files()->Add("bc");
  // The format's description is copied and narrowed to global memory, so the request names exactly
  // one kind of medium.
  FORMATETC Want = F.FormatEtc();
  Want.tymed = TYMED_HGLOBAL;
  STGMEDIUM M;
  ASSERT_TRUE(F.SetData(D, Want, M));
  std::string Bytes;
  // The bytes are read back from the data object, so the check covers what a drop target would get
  // and not just an internal buffer.
  ASSERT_TRUE(GetDataBytes(D, CF_HDROP, Bytes));
  // The first four bytes are the list offset 0x14 = 20, the size of the header. The other 16
  // header bytes are zero, the wide flag among them, so the names are narrow. Then come "a", "bc"
  // and the final empty name in 6 bytes: 4 + 16 + 6 = 26. The explicit lengths keep the zeros that
  // would otherwise end the literals.
  const std::string Expected = std::string("\x14\0\0\0", 4) + std::string(16, '\0') + std::string("a\0bc\0\0", 6);
  EXPECT_EQ(Bytes, Expected);
  EXPECT_EQ(Bytes.size(), 26u);
}

TEST_F(DataFormats, TextAndValueFormatsReadWithinTheMedium) {
  {
    TTextClipboardFormat T;
    // All 11 bytes reach the format, but its text ends at the first zero.
    ASSERT_TRUE(T.GetData(Offer({{CLIPFORMAT(CF_TEXT), std::string("abc\0garbage", 11)}}).Get()));
    EXPECT_EQ(T.Text(), "abc");
  }
  {
    TFilenameWClipboardFormat W;
    // The medium has 4 + 2 + 1 = 7 bytes, enough for three whole characters; the odd last byte is
    // dropped. Unlike the text above, WideText keeps the terminator as its third character.
    ASSERT_TRUE(W.GetData(Offer({{ClipboardFormatOf(CFSTR_FILENAMEW), Wide(u"ab") + std::string(2, '\0') + "x"}}).Get()));
    EXPECT_EQ(W.WideText, (WideString{u'a', u'b', 0})) << "whole characters up to the medium's size";
  }
  {
    TPreferredDropEffectClipboardFormat P;
    // The medium is 8 bytes long and only the leading 4 make the value. Longer data is accepted,
    // while the 2-byte medium below is refused, since no full value can be read from it.
    ASSERT_TRUE(P.GetData(Offer({{ClipboardFormatOf(CFSTR_PREFERREDDROPEFFECT), MakeDWordFormat(5) + "more"}}).Get()));
    EXPECT_EQ(P.Value, 5u) << "the first four bytes of eight";
    EXPECT_FALSE(P.GetData(Offer({{ClipboardFormatOf(CFSTR_PREFERREDDROPEFFECT), "ab"}}).Get())) << "too short";
  }
  {
    TTextDataFormat T(nullptr);
    EXPECT_TRUE(T.GetData(Offer({{CLIPFORMAT(CF_TEXT), "hello"}}).Get()));
    EXPECT_EQ(T.GetText(), "hello");
  }
}

TEST_F(DataFormats, NameMapsReadNarrowAndWideLists) {
  TFileMapDataFormat F(nullptr);
  // Both maps are offered with different names, so the result shows which one was read: only the
  // wide one's name arrives, and the two lists are not merged.
  EXPECT_TRUE(F.GetData(Offer({{ClipboardFormatOf(CFSTR_FILENAMEMAPA), WriteNameList({"x.rtf", "y.rtf"}, false)},
                               {ClipboardFormatOf(CFSTR_FILENAMEMAPW), WriteNameList({"w.rtf"}, true)}})
                            .Get()));
  EXPECT_EQ(Lines(F.NameMaps()), (std::vector<std::string>{"w.rtf"})) << "the wide map is preferred";
}

TEST_F(DataFormats, FileGroupDescriptorsAreTakenOnlyWhenTheSizeHoldsTheirCount) {
  const CLIPFORMAT Id = ClipboardFormatOf(CFSTR_FILEDESCRIPTORA);
  // Builds a block of exactly Size bytes whatever Count claims, which lets the two disagree. A
  // narrow descriptor is 332 bytes with its name at offset 72, after the leading 4-byte count; the
  // name is written only when a full first descriptor fits.
  auto Block = [](std::uint32_t Count, std::size_t Size) {
    std::string B(Size, '\0');
    ByteOrder::WriteLE32(reinterpret_cast<std::uint8_t*>(B.data()), Count);
    if (Size >= 4 + 332) std::memcpy(B.data() + 4 + 72, "first.rtf", 9);
    return B;
  };
  // Three descriptors need 4 + 3 x 332 = 1000 bytes. Up to 331 spare bytes are tolerated, but 1332
  // would hold a fourth descriptor and no longer agrees with the count, so it is refused. The last
  // case is too short even for the count.
  struct TCase {
    std::size_t Size;
    bool Taken;
  } Cases[] = {{999, false}, {1000, true}, {1331, true}, {1332, false}, {3, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Size);
    TFileGroupDescritorClipboardFormat G;
    EXPECT_EQ(G.GetData(Offer({{Id, Block(3, C.Size)}}).Get()), C.Taken);
    if (C.Taken) {
      ASSERT_EQ(G.Descriptors.size(), 3u);
      EXPECT_EQ(G.FileName(0), "first.rtf");
      // The second descriptor is all zeros, so its name ends at once and reads as empty.
      EXPECT_EQ(G.FileName(1), "");
    }
  }
  TFileGroupDescritorClipboardFormat Huge;
  // This count would need more than 1.4 trillion bytes. The size check has to hold for such values
  // too, without wrapping around and before any storage is set aside for the descriptors.
  EXPECT_FALSE(Huge.GetData(Offer({{Id, Block(0xFFFFFFFFu, 1000)}}).Get())) << "a count the block cannot hold";
}

TEST_F(DataFormats, ATextOfferedAsAFileIsTheTextScrap) {
  TTextDataFormat T(nullptr);
  T.SetText("hello");
  TFileGroupDescritorWClipboardFormat W;
  // A text has no file name of its own, so AssignTo supplies one descriptor with a fixed name. Its
  // 592 bytes are the wide layout: 72 bytes of fields and 260 characters of two bytes.
  ASSERT_TRUE(T.AssignTo(&W));
  ASSERT_EQ(W.Descriptors.size(), 1u);
  EXPECT_EQ(W.Descriptors[0].size(), 592u);
  EXPECT_EQ(W.FileName(0), "Text scrap.txt");
}

namespace {

// A source of virtual files: a descriptor block and one content stream per
// index (the whole data for -1); records the indexes asked for.
class TContentsSource : public TDataObject {
  SX_CLASS(TContentsSource, TDataObject)
public:
  std::vector<std::string> Contents;  // by index
  std::string Whole;                  // for index -1
  std::vector<LONG> Asked;
  // Requests for other formats go to the base class, which serves what SetBytes stored, such as
  // the descriptors. For contents the index is recorded before any check, so Asked also lists
  // requests that are refused.
  HRESULT GetData(const FORMATETC* F, STGMEDIUM* M) override {
    if (F->cfFormat != ClipboardFormatOf(CFSTR_FILECONTENTS)) return TDataObject::GetData(F, M);
    Asked.push_back(F->lindex);
    if (!(F->tymed & TYMED_ISTREAM)) return DV_E_TYMED;
    std::string Bytes;
    if (F->lindex == -1) {
      // An empty Whole means that this source has no undivided data, so index -1 is refused like
      // an index beyond Contents.
      if (Whole.empty()) return DV_E_LINDEX;
      Bytes = Whole;
    } else if (F->lindex >= 0 && std::size_t(F->lindex) < Contents.size()) {
      Bytes = Contents[std::size_t(F->lindex)];
    } else {
      return DV_E_LINDEX;
    }
    auto* S = new TMemoryStream;
    S->WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    // Writing leaves the position at the end; without going back a reader that starts at the
    // current position would get nothing.
    S->SetPosition(0);
    // soOwned makes the adapter responsible for the memory stream. The reference added next
    // belongs to the medium, and whoever receives the medium gives it up with ReleaseStgMedium.
    auto* A = new TStreamAdapter(S, TStreamOwnership::soOwned);
    A->_AddRef();
    M->tymed = TYMED_ISTREAM;
    M->pstm = A;
    return S_OK;
  }
  // Takes one file's contents (a data object of the class library takes
  // only whole data); records the index.
  std::vector<LONG> Given;
  HRESULT SetData(const FORMATETC* F, STGMEDIUM* M, BOOL Release) override {
    if (F->cfFormat != ClipboardFormatOf(CFSTR_FILECONTENTS)) return TDataObject::SetData(F, M, Release);
    Given.push_back(F->lindex);
    // Release set means that the medium now belongs to this object, so it is freed here; otherwise
    // the caller keeps it and freeing it would release it twice.
    if (Release) ReleaseStgMedium(M);
    return S_OK;
  }
  // Answers for the kind of medium only and does not look at the index, so a positive answer does
  // not promise that GetData will accept every index.
  HRESULT QueryGetData(const FORMATETC* F) override {
    if (F->cfFormat == ClipboardFormatOf(CFSTR_FILECONTENTS)) return (F->tymed & TYMED_ISTREAM) ? S_OK : DV_E_TYMED;
    return TDataObject::QueryGetData(F);
  }
};

std::string Descriptors(std::initializer_list<const char*> Names) {
  std::string B(4 + 332 * Names.size(), '\0');
  ByteOrder::WriteLE32(reinterpret_cast<std::uint8_t*>(B.data()), std::uint32_t(Names.size()));
  std::size_t I = 0;
  for (const char* N : Names) std::memcpy(B.data() + 4 + 332 * I++ + 72, N, std::strlen(N));
  return B;
}

// Reads from the start wherever the position was and leaves it at the end. An empty stream gives
// an empty string without a read.
std::string StreamText(TStream* S) {
  std::string Out(std::size_t(S->GetSize()), '\0');
  S->SetPosition(0);
  if (!Out.empty()) S->ReadBuffer(Out.data(), Integer(Out.size()));
  return Out;
}

}  // namespace

// "FileContents" read as streams: one per descriptor, named after it; the
// first refusal ends the reading; without descriptors one nameless request
// for the whole data. The streams move over to the data format.
TEST_F(DataFormats, FileContentsArriveAsNamedStreams) {
  auto* D = new TContentsSource;
  TIntfPtr<IDataObject> Hold(static_cast<IDataObject*>(D));
  D->SetBytes(ClipboardFormatOf(CFSTR_FILEDESCRIPTORA), Descriptors({"one.rtf", "two.txt", "three.doc"}));
  // Three descriptors but two contents: index 2 is asked for and refused. That is why Asked has
  // three entries and the format only two streams, and the streams read before the refusal are
  // kept.
  D->Contents = {"{\\rtf1 one}", "two"};  // the third is refused
  TFileContentsStreamClipboardFormat F;
  ASSERT_TRUE(F.GetData(D));
  EXPECT_EQ(D->Asked, (std::vector<LONG>{0, 1, 2}));
  ASSERT_EQ(F.ContentStreams()->Count(), 2);
  EXPECT_EQ(F.ContentStreams()->Names(0), "one.rtf");
  EXPECT_EQ(StreamText(F.ContentStreams()->Streams(0)), "{\\rtf1 one}");
  EXPECT_EQ(F.ContentStreams()->Names(1), "two.txt");

  TDataStreamDataFormat Data(nullptr);
  sxtest::TNotifyCounter Changes;
  Data.OnChanging = Changes.Event();
  // The streams change owner, so F's list is empty afterwards; if both lists kept them, each would
  // free the same streams.
  ASSERT_TRUE(F.AssignTo(&Data));
  EXPECT_EQ(Data.ContentStreams()->Count(), 2);
  EXPECT_EQ(F.ContentStreams()->Count(), 0) << "moved, not copied";
  EXPECT_TRUE(Data.HasData());
  EXPECT_GE(Changes.Count, 1) << "the stream list tells the data format";
  Data.Clear();
  EXPECT_FALSE(Data.HasData());

  auto* W = new TContentsSource;
  TIntfPtr<IDataObject> HoldW(static_cast<IDataObject*>(W));
  W->Whole = "all of it";
  TDataStreamDataFormat Whole(nullptr);
  // This time the data format does the reading and chooses the clipboard format through the map,
  // whereas F above was called directly. No descriptors were set, hence the single request with
  // index -1 and the empty name.
  ASSERT_TRUE(Whole.GetData(W)) << "the map feeds it from \"FileContents\"";
  EXPECT_EQ(W->Asked, (std::vector<LONG>{-1}));
  ASSERT_EQ(Whole.ContentStreams()->Count(), 1);
  EXPECT_EQ(Whole.ContentStreams()->Names(0), "");
  EXPECT_EQ(StreamText(Whole.ContentStreams()->Streams(0)), "all of it");
}

// Virtual files: the descriptors come in as a list with a string view of
// their names; contents are only recorded as offered, and rendered when a
// reader asks for one file's stream.
TEST_F(DataFormats, VirtualFilesKeepDescriptorsAndRenderContentsOnDemand) {
  auto* D = new TContentsSource;
  TIntfPtr<IDataObject> Hold(static_cast<IDataObject*>(D));
  D->SetBytes(ClipboardFormatOf(CFSTR_FILEDESCRIPTORA), Descriptors({"a.rtf", "b.rtf"}));
  D->Contents = {"A", "B"};
  TVirtualFileStreamDataFormat V(nullptr);
  const auto Names = NamesOf(V.CompatibleFormats());
  // Only the last two entries are fixed, so formats registered ahead of them do not disturb the
  // test. The contents format stands before the narrow descriptor format.
  ASSERT_GE(Names.size(), 2u);
  EXPECT_EQ(Names[Names.size() - 2], "TFileContentsStreamOnDemandClipboardFormat");
  EXPECT_EQ(Names.back(), "TFileGroupDescritorClipboardFormat");
  ASSERT_TRUE(V.GetData(D));
  // The source would have recorded every request for contents, so an empty Asked shows that
  // HasContents rests on the offer alone.
  EXPECT_TRUE(D->Asked.empty()) << "no contents read";
  EXPECT_TRUE(V.HasContents());
  EXPECT_EQ(Lines(V.DescriptorNames()), (std::vector<std::string>{"a.rtf", "b.rtf"}));

  // The names view: appending, inserting elsewhere (nothing), replacing.
  V.DescriptorNames()->Add(std::string(300, 'x'));
  EXPECT_EQ(V.DescriptorList()->Count(), 3);
  EXPECT_EQ(V.DescriptorList()->Items(2).size(), 332u);
  EXPECT_EQ((*V.DescriptorNames())[2], std::string(259, 'x')) << "cut to the field, its zero kept";
  V.DescriptorNames()->Insert(0, "first");
  // The insertion at 0 is ignored without an exception, so the count stays 3.
  EXPECT_EQ(V.DescriptorNames()->GetCount(), 3);
  TStringList Other;
  Other.Add("only.txt");
  // Assign replaces all three descriptors and does not append to them.
  V.DescriptorNames()->Assign(&Other);
  EXPECT_EQ(Lines(V.DescriptorNames()), (std::vector<std::string>{"only.txt"}));

  // Rendering: the group descriptor from the list, a stream per index.
  TFileGroupDescritorClipboardFormat G;
  // The block is built from the edited list, so it carries "only.txt" and none of the names that
  // came in from D.
  ASSERT_TRUE(V.AssignTo(&G));
  EXPECT_EQ(G.FileName(0), "only.txt");
  struct TStreams : TObject {
    std::vector<Integer> Asked;
    // Stands for the program's handler: it records the index and hands out a new stream, with one
    // reference added for the receiver.
    void Get(TObject*, Integer Index, IStream*& Stream) {
      Asked.push_back(Index);
      auto* S = new TMemoryStream;
      S->WriteBuffer("content", 7);
      Stream = new TFixedStreamAdapter(S);
      Stream->_AddRef();
    }
  } Provider;
  // The handler has to be set before C is used, because the content comes from it at the moment a
  // stream is asked for.
  V.OnGetStream = TGetStreamEvent(&Provider, &TStreams::Get);
  TFileContentsStreamOnDemandClipboardFormat C;
  ASSERT_TRUE(V.AssignTo(&C));
  EXPECT_TRUE(C.CanDeliver());
  auto* Target = new TContentsSource;
  TIntfPtr<IDataObject> HoldT(static_cast<IDataObject*>(Target));
  FORMATETC F = C.FormatEtc();
  F.tymed = TYMED_ISTREAM;
  STGMEDIUM M;
  F.lindex = -1;
  // The refusal comes before the handler is called: Provider.Asked below holds just the 0 of the
  // second request.
  EXPECT_FALSE(C.SetData(Target, F, M)) << "the whole data is not a file's";
  F.lindex = 0;
  ASSERT_TRUE(C.SetData(Target, F, M));
  EXPECT_EQ(Provider.Asked, (std::vector<Integer>{0}));
  EXPECT_EQ(Target->Given, (std::vector<LONG>{0}));
  // Clearing drops both halves, the note that contents are on offer and the descriptors.
  V.Clear();
  EXPECT_FALSE(V.HasContents());
  EXPECT_EQ(V.DescriptorList()->Count(), 0);
}

// CopyTo with the whole-stream count starts over from the beginning when
// the position is at the end; a destination that takes fewer bytes than
// offered fails the copy.
TEST_F(DataFormats, FixedStreamAdapterCopiesTheWholeStream) {
  auto* S = new TMemoryStream;
  S->WriteBuffer("0123456789", 10);  // position at the end
  TIntfPtr<IStream> From(new TFixedStreamAdapter(S));
  auto* Out = new TMemoryStream;
  TIntfPtr<IStream> To(new TFixedStreamAdapter(Out));
  UInt64 Read = 0, Written = 0;
  // The largest 64-bit value asks for the whole stream. The position is already 10 of 10, so
  // copying from there would transfer nothing and both counters would be 0.
  ASSERT_EQ(From->CopyTo(To.Get(), ~UInt64(0), &Read, &Written), S_OK);
  EXPECT_EQ(Read, 10u);
  EXPECT_EQ(Written, 10u);
  EXPECT_EQ(StreamText(Out), "0123456789");

  // Write accepts half of what it is given and still returns S_OK, so a copy that looks only at
  // the result code would miss the loss. The calls a copy does not need return E_NOTIMPL.
  struct TShort : TInterfacedObject, IStream {
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Write(const void*, ULONG Count, ULONG* W) override {
      *W = Count / 2;
      return S_OK;
    }
    HRESULT Seek(Int64, DWORD, UInt64*) override { return E_NOTIMPL; }
    HRESULT SetSize(UInt64) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, UInt64, UInt64*, UInt64*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(UInt64, UInt64, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(UInt64, UInt64, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
    bool GetInterface(const TGUID& IID, void** Obj) override {
      return OfferInterface<IStream>(this, IID, Obj) || TInterfacedObject::GetInterface(IID, Obj);
    }
  };
  TIntfPtr<IStream> Short(new TShort);
  // The first copy left the position at the end, and a plain count of 10 is not the whole-stream
  // request, so the stream is rewound by hand.
  S->SetPosition(0);
  EXPECT_EQ(From->CopyTo(Short.Get(), 10, &Read, &Written), E_FAIL);
  // Half of the 10 bytes were taken. Written reports them even though the copy as a whole fails.
  EXPECT_EQ(Written, 5u);
}

namespace {
// A simple format that records what reaches ReadData, and lets the test
// call the medium helpers directly.
class TRecordingFormat : public TCustomSimpleClipboardFormat {
public:
  using TCustomSimpleClipboardFormat::CopyMediumTo;
  using TCustomSimpleClipboardFormat::DoGetData;
  CLIPFORMAT GetClipboardFormat() override { return CLIPFORMAT(CF_TEXT); }
  void Clear() override { Reads.clear(); }
  std::vector<std::string> Reads;

protected:
  // One entry per call, built with the explicit size: embedded zeros survive, and a second call
  // for the same medium would show as a second entry.
  bool ReadData(const void* Data, std::size_t Size) override {
    Reads.emplace_back(static_cast<const char*>(Data), Size);
    return true;
  }
  // The format is used for reading only, so it has no size and refuses to write.
  bool WriteData(void*, std::size_t) override { return false; }
  std::size_t GetSize() override { return 0; }
};

// A stream that claims far more than it holds.
class TClaimingStream : public TFixedStreamAdapter {
public:
  using TFixedStreamAdapter::TFixedStreamAdapter;
  HRESULT Stat(STATSTG* S, DWORD Flags) override {
    const HRESULT R = TFixedStreamAdapter::Stat(S, Flags);
    // Replaces the true size with 2^40 bytes after the normal call. A reader that set aside memory
    // for the claimed size would ask for a terabyte; it has to go by the bytes that actually
    // arrive.
    S->cbSize = UInt64(1) << 40;
    return R;
  }
};

STGMEDIUM GlobalMedium(const std::string& Bytes) {
  STGMEDIUM M{};
  M.tymed = TYMED_HGLOBAL;
  // An empty string still gets a handle, of size 0, so the empty case is a valid medium without
  // bytes and not one without memory.
  M.hGlobal = Bytes.empty() ? GlobalAlloc(GMEM_MOVEABLE, 0) : GlobalFromBytes(Bytes.data(), Bytes.size());
  return M;
}

// A stream medium holding Bytes, its position left at the end.
STGMEDIUM StreamMedium(const std::string& Bytes, bool Claiming = false) {
  auto* S = new TMemoryStream;
  if (!Bytes.empty()) S->WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  STGMEDIUM M{};
  M.tymed = TYMED_ISTREAM;
  M.pstm = Claiming ? new TClaimingStream(S) : new TFixedStreamAdapter(S);
  // The medium owns this reference, and the ReleaseStgMedium call at the end of each case gives it
  // up.
  M.pstm->_AddRef();
  return M;
}
}  // namespace

// Whatever kind of medium, the bytes it really holds reach ReadData once,
// read from its start; an empty medium is a success that reads nothing.
TEST_F(DataFormats, SimpleFormatsReadTheBytesTheMediumHolds) {
  using namespace std::string_literals;
  struct TCase {
    STGMEDIUM Medium;
    bool Want;
    std::vector<std::string> Reads;
    const char* Why;
  };
  STGMEDIUM File{};
  File.tymed = TYMED_FILE;
  TCase Cases[] = {
      {GlobalMedium("abc\0xyz"s), true, {"abc\0xyz"s}, "global memory, zeros and all"},
      {GlobalMedium(""), true, {}, "empty global memory"},
      {StreamMedium("hello"), true, {"hello"}, "a stream left at its end is read from its start"},
      {StreamMedium("hi", /*Claiming=*/true), true, {"hi"}, "a stream that claims more gives what it holds"},
      {StreamMedium(""), true, {}, "an empty stream"},
      {File, false, {}, "a medium of another kind"},
  };
  for (TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TRecordingFormat F;
    // The medium is passed in directly, so no data object is needed. A successful result with no
    // entry in Reads is what separates an empty medium from one of an unsupported kind, which
    // gives false.
    EXPECT_EQ(F.DoGetData(nullptr, C.Medium), C.Want);
    EXPECT_EQ(F.Reads, C.Reads);
    ReleaseStgMedium(&C.Medium);
  }
}

TEST_F(DataFormats, CopyMediumToCopiesAtMostTheAskedSize) {
  struct TCase {
    STGMEDIUM Medium;
    std::size_t Size;
    bool Want;
    std::string Bytes;
    const char* Why;
  };
  TCase Cases[] = {
      {GlobalMedium("abcdef"), 3, true, "abc", "the first bytes of global memory"},
      {GlobalMedium("abc"), 10, true, "abc", "never past the memory's end"},
      {StreamMedium("hello"), 2, true, "he", "the first bytes of a stream"},
      {StreamMedium("hi", /*Claiming=*/true), 100, true, "hi", "what the stream holds"},
      {GlobalMedium("abc"), 0, false, "", "a size below 1"},
      {StreamMedium(""), 4, false, "", "nothing to read"},
  };
  for (TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TRecordingFormat F;
    // The old content shows that the buffer is replaced and not appended to. The failing cases
    // expect an empty string, so it is cleared on failure too.
    std::string Buffer = "old";
    // The length copied is the smaller of the asked size and what the medium holds: 3 of 6 bytes
    // in the first case, 3 bytes for a request of 10 in the second. Zero bytes count as failure
    // here, unlike in DoGetData.
    EXPECT_EQ(F.CopyMediumTo(C.Medium, C.Size, Buffer), C.Want);
    EXPECT_EQ(Buffer, C.Bytes);
    EXPECT_TRUE(F.Reads.empty()) << "copying reads nothing into the format";
    ReleaseStgMedium(&C.Medium);
  }
}

// The unit's end takes its data formats out of the registry and its
// clipboard formats out of the map, and leaves the other units' entries;
// starting it again restores what it had.
TEST(DragDropFormatsUnit, ItsEndRemovesItsDataFormatsAndUnmapsItsClipboardFormats) {
  const std::vector<TClass> Own = {TTextDataFormat::StaticClass(), TDataStreamDataFormat::StaticClass(),
                                   TVirtualFileStreamDataFormat::StaticClass(),
                                   TFeedbackDataFormat::StaticClass()};
  auto Mine = [&](TClass C) { return std::find(Own.begin(), Own.end(), C) != Own.end(); };
  auto Entries = [] {
    std::vector<std::pair<TClass, TClass>> Out;
    for (const auto& E : TheDataFormatMap().Entries()) Out.emplace_back(E.DataFormat, E.ClipboardFormat);
    return Out;
  };
  // Both snapshots are copies, taken before the unit is ended, since the calls below change the
  // shared map and registry in place.
  const auto Before = Entries();
  const std::vector<TClass> ClassesBefore = TheDataFormatClasses().Items();
  // The number of pairs the unit registers for its four data formats; it changes whenever a
  // registration is added or removed there.
  ASSERT_EQ(std::count_if(Before.begin(), Before.end(), [&](const auto& E) { return Mine(E.first); }), 11);

  UnregisterDragDropFormatsUnit();
  const auto After = Entries();
  for (const auto& [Data, Clip] : After) EXPECT_FALSE(Mine(Data)) << Data->ClassName() << " " << Clip->ClassName();
  for (TClass C : TheDataFormatClasses().Items()) EXPECT_FALSE(Mine(C)) << C->ClassName();
  std::vector<std::pair<TClass, TClass>> Others;
  for (const auto& E : Before)
    if (!Mine(E.first)) Others.push_back(E);
  // Others keeps the order of Before, so the comparison also proves that the remaining entries
  // were not rearranged.
  EXPECT_EQ(After, Others) << "the file and item-list units keep theirs";

  // Needed beyond this test: the map and the registry are shared by the process, and tests that
  // run later rely on these formats. Only counts are compared afterwards, so the positions of the
  // restored entries are left open.
  RegisterDragDropFormatsUnit();
  const auto Again = Entries();
  EXPECT_EQ(std::count_if(Again.begin(), Again.end(), [&](const auto& E) { return Mine(E.first); }), 11);
  EXPECT_EQ(TheDataFormatClasses().Items().size(), ClassesBefore.size());
}
