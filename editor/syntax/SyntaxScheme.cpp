/*
 * Holds an editable description of a language's syntax and turns it into the lookup data a parser
 * works from. A scheme is a tree of blocks, linked by ID and ParentID, plus a font table that
 * tokens refer to by FontID. After a load or an assignment, Changed hands over to the attached
 * parser or, without one, calls Compile, which upgrades old data, checks limits and parent links,
 * resets the block stacks and rebuilds the tables in each block. UpdateFonts separately resolves
 * fonts and colours into FAttrs, from which GetAttr serves them. FAttrs holds plain pointers to
 * items owned elsewhere, so it has to be rebuilt or emptied when the font table changes.
 */
#include "editor/syntax/SyntaxScheme.h"

#include "editor/base/EdConsts.h"
#include "editor/base/PersHolder.h"
#include "editor/syntax/SyntaxParser.h"
#include "editor/view/TextStyles.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Strings.h"

// ---------------------------------------------------------------------------
// Character-set text

AnsiString CharSetToStr(const TCharSet& Set) {
  // Walks the 256 codes in ascending order and writes single characters or ranges. The digits plus
  // underscore become "0-9_": at code 48 the run reaches 57, so "-9" is added and the scan resumes
  // at 58. A run of just two is written as two characters. Backslash and dash are escaped, except
  // as a range's end, because StrToCharSet gives them a meaning.
  AnsiString S;
  int C = 0;
  while (C < 256) {
    if (!Set.test(C)) {
      ++C;
      continue;
    }
    const char Ch = static_cast<char>(C);
    if (Ch == '\\' || Ch == '-') S += '\\';
    S += Ch;
    // An int counter is needed here, since an 8-bit one would wrap before reaching the 256 that
    // ends the scan.
    int Last = C;
    while (Last + 1 < 256 && Set.test(Last + 1)) ++Last;
    // A run of three or more is written as a range; the range's end is
    // taken literally, so it needs no escape.
    if (Last > C + 1) {
      S += '-';
      S += static_cast<char>(Last);
      C = Last + 1;
    } else {
      ++C;
    }
  }
  return S;
}

// Inverse of CharSetToStr. Prev remembers the last single character, which becomes the start of a
// range if a dash follows. For "0-9_", '0' is set and remembered, the dash then fills 48 to 57,
// and '_' is added alone.
TCharSet StrToCharSet(const AnsiString& S) {
  TCharSet Set;
  unsigned char Prev = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    if (C == '\\') {
      // An escaped character is stored literally and may also start a range: "\--/" gives codes 45
      // to 47. A lone backslash at the end of the text is dropped.
      if (++I >= S.size()) break;
      Prev = static_cast<unsigned char>(S[I]);
      Set.set(Prev);
    } else if (C == '-') {
      // The character after the dash is taken as it stands, even if it is a backslash or another
      // dash. A dash that ends the text adds nothing.
      if (++I >= S.size()) break;
      const unsigned char Last = static_cast<unsigned char>(S[I]);
      // X is an int so that the loop can end when Last is 255. An end below Prev adds no
      // characters.
      for (int X = Prev; X <= Last; ++X) Set.set(X);
    } else {
      Set.set(C);
      Prev = C;
    }
  }
  return Set;
}

// ---------------------------------------------------------------------------
// Token items

void TToken::Published(TPublished<TToken>& P) {
  // As in VCL streaming, Default names the value that is left out of the stream; it does not set
  // the field. It therefore has to agree with the value a new object starts with, or a saved item
  // would read back differently.
  P.Property("FontID", &TToken::FontID, &TToken::FontID).Default(-1);
  P.Property("UseToken", &TToken::UseToken, &TToken::UseToken).Default(true);
}

void TToken::Assign(TPersistent* Source) {
  // Demands exactly the same class, not just a related one, so the published properties of both
  // sides match one to one. Null or another class goes to the inherited method.
  if (Source && Source->ClassType() == ClassType()) {
    AssignPublishedProps(this, Source);
    return;
  }
  inherited::Assign(Source);
}

void TLineToken::Published(TPublished<TLineToken>& P) {
  P.Property("LeftDelimiter", &TLineToken::LeftDelimiter, &TLineToken::LeftDelimiter);
}

void TBlockToken::Published(TPublished<TBlockToken>& P) {
  P.Property("RightDelimiter", &TBlockToken::RightDelimiter, &TBlockToken::RightDelimiter);
}

void TKeywordSet::Published(TPublished<TKeywordSet>& P) {
  P.Property("Name", &TKeywordSet::Name, &TKeywordSet::Name);
  P.Property("Keywords", &TKeywordSet::Keywords, &TKeywordSet::Keywords);
}

void TDelimiters::Published(TPublished<TDelimiters>& P) {
  P.Property("LeftDelimiter", &TDelimiters::LeftDelimiter, &TDelimiters::LeftDelimiter);
  P.Property("RightDelimiter", &TDelimiters::RightDelimiter, &TDelimiters::RightDelimiter);
  P.Property("DelimitersArePartOfBlock", &TDelimiters::DelimitersArePartOfBlock,
             &TDelimiters::DelimitersArePartOfBlock)
      .Default(false);
  P.Property("UseToken", &TDelimiters::UseToken, &TDelimiters::UseToken).Default(true);
}

void TDelimiters::Assign(TPersistent* Source) {
  // The cast yields null for a null source or a foreign class, and both then fall through to the
  // inherited method.
  if (auto* D = dynamic_cast<TDelimiters*>(Source)) {
    AssignPublishedProps(this, D);
    return;
  }
  inherited::Assign(Source);
}

// ---------------------------------------------------------------------------
// Attributes

TAttrItem::TAttrItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FFont(std::make_unique<TFont>()), FUsedFont(std::make_unique<TFont>()) {
  // An item outside a collection has no neighbours to avoid, so no ID is picked; the scheme's URL
  // and whitespace items are made this way and get theirs by SetFontID.
  if (!ACollection) return;
  // Picks the lowest ID from 1 to 255 that no other item uses: with 1, 2 and 4 taken, the new item
  // gets 3. If all are taken, FFontID keeps its initial value.
  for (Integer Id = 1; Id <= 255; ++Id) {
    bool Taken = false;
    for (Integer I = 0; I < ACollection->Count() && !Taken; ++I) {
      auto* A = dynamic_cast<TAttrItem*>(ACollection->Items(I));
      // The collection may already list the item under construction, so it must not count itself
      // as a user of the ID.
      Taken = A && A != this && A->FFontID == Id;
    }
    if (!Taken) {
      FFontID = Id;
      return;
    }
  }
}

void TAttrItem::Published(TPublished<TAttrItem>& P) {
  P.Property("FontID", &TAttrItem::GetFontID, &TAttrItem::SetFontID).Default(-1);
  P.Property("GlobalAttrID", &TAttrItem::GlobalAttrID, &TAttrItem::GlobalAttrID);
  P.Property("BlockID", &TAttrItem::BlockID, &TAttrItem::BlockID).Default(0);
  P.Property("Font", &TAttrItem::GetFont, &TAttrItem::SetFont);
  P.Property("BackColor", &TAttrItem::GetBackColor, &TAttrItem::SetBackColor).Default(clWindow);
  P.Property("UseDefFont", &TAttrItem::GetUseDefFont, &TAttrItem::SetUseDefFont).Default(true);
  P.Property("UseDefBack", &TAttrItem::GetUseDefBack, &TAttrItem::SetUseDefBack).Default(true);
}

void TAttrItem::SetFont(TFont* Value) {
  // Copies the contents into the font this item owns, so the caller keeps its own object. Null
  // leaves the font as it was.
  if (Value) FFont->Assign(Value);
}

void TAttrItem::Assign(TPersistent* Source) {
  if (auto* A = dynamic_cast<TAttrItem*>(Source)) {
    // AssignPublishedProps would otherwise copy the item onto itself.
    if (A == this) return;
    AssignPublishedProps(this, A);
    return;
  }
  inherited::Assign(Source);
}

void TDefAttrItem::SetBackColor(TColor Value) {
  // Leaving early on an unchanged colour spares the parser a needless refresh of its attributes.
  if (FBackColor == Value) return;
  FBackColor = Value;
  if (Parser) Parser->RefreshAttributes();
}

TAttrItem* TFontList::FindFontID(Integer FontID) const {
  // Linear search in list order; if several items share an ID, the first one is returned.
  for (Integer I = 0; I < Count(); ++I)
    if (Item(I)->GetFontID() == FontID) return Item(I);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Blocks

namespace {
TCharSet MakeDefaultFirst() {
  TCharSet S;
  for (int C = 'A'; C <= 'Z'; ++C) S.set(C);
  for (int C = 'a'; C <= 'z'; ++C) S.set(C);
  S.set('_');
  return S;
}
TCharSet MakeDefaultOther() {
  TCharSet S = MakeDefaultFirst();
  for (int C = '0'; C <= '9'; ++C) S.set(C);
  return S;
}
}  // namespace

const TCharSet& TSyntaxBlock::DefaultFirstIdentChars() {
  // Built on the first call and kept for the rest of the program, so it is ready even if another
  // static object's constructor asks for it.
  static const TCharSet S = MakeDefaultFirst();
  return S;
}

const TCharSet& TSyntaxBlock::DefaultOtherIdentChars() {
  static const TCharSet S = MakeDefaultOther();
  return S;
}

// A new block starts with the default identifier sets and empty lists, each owned by the block.
// DefineProperties relies on those defaults: a set missing from the stream simply keeps the value
// given here.
TSyntaxBlock::TSyntaxBlock(TCollection* ACollection)
    : TCollectionItem(ACollection),
      FirstIdentChars(DefaultFirstIdentChars()),
      OtherIdentChars(DefaultOtherIdentChars()),
      FBlockDelimiters(std::make_unique<TDelimitersList>()),
      FSingleLineComments(std::make_unique<TLineTokenList>()),
      FMultiLineComments(std::make_unique<TBlockTokenList>()),
      FFullLineComments(std::make_unique<TLineTokenList>()),
      FSingleLineStrings(std::make_unique<TBlockTokenList>()),
      FMultiLineStrings(std::make_unique<TBlockTokenList>()),
      FNumPrefixes(std::make_unique<TLineTokenList>()),
      FNumSuffixes(std::make_unique<TLineTokenList>()),
      FNumPrefixesSuffixes(std::make_unique<TBlockTokenList>()),
      FIdentPrefixes(std::make_unique<TLineTokenList>()),
      FIdentSuffixes(std::make_unique<TLineTokenList>()),
      FIdentPrefixesSuffixes(std::make_unique<TBlockTokenList>()),
      FKeywordSets(std::make_unique<TKeywordSetList>()) {}

void TSyntaxBlock::Published(TPublished<TSyntaxBlock>& P) {
  using B = TSyntaxBlock;
  P.Property("Name", &B::Name, &B::Name);
  // An ID of -1 means none assigned yet; UpgradeVersion gives such blocks a free one when it
  // migrates an old scheme. A ParentID of -1 marks a block without a parent and ends the walk in
  // CheckScheme.
  P.Property("ID", &B::GetID, &B::SetID).Default(-1);
  P.Property("ParentID", &B::ParentID, &B::ParentID).Default(-1);
  P.Property("CaseSensitive", &B::CaseSensitive, &B::CaseSensitive).Default(false);
  P.Property("UseMetaSymbol", &B::UseMetaSymbol, &B::UseMetaSymbol).Default(false);
  P.Property("UseMetaToWrapLines", &B::UseMetaToWrapLines, &B::UseMetaToWrapLines);
  P.Property("MetaSymbol", &B::MetaSymbol, &B::MetaSymbol).Default('\0');
  // The FI values are FontIDs looked up in the scheme's font table, with -1 for no font. FIText
  // has an extra role: FindInheritedAttr uses it to find the look a block passes down.
  P.Property("FIText", &B::FIText, &B::FIText).Default(-1);
  P.Property("FIIntNum", &B::FIIntNum, &B::FIIntNum).Default(-1);
  P.Property("FIFloatNum", &B::FIFloatNum, &B::FIFloatNum).Default(-1);
  P.Property("FIHexNum", &B::FIHexNum, &B::FIHexNum).Default(-1);
  P.Property("FIDirective", &B::FIDirective, &B::FIDirective).Default(-1);
  P.Property("FISymbol", &B::FISymbol, &B::FISymbol).Default(-1);
  P.Property("FIIdentifier", &B::FIIdentifier, &B::FIIdentifier).Default(-1);
  P.Property("UseSymbols", &B::UseSymbols, &B::UseSymbols).Default(false);
  P.Property("UseLineDirectives", &B::UseLineDirectives, &B::UseLineDirectives).Default(false);
  // UseComments, UseStrings and UseNumbers are master switches. CompileBlock counts the characters
  // of the finer kinds below them only when both the master and the finer switch are on.
  P.Property("UseComments", &B::UseComments, &B::UseComments).Default(false);
  P.Property("UseSingleLineComments", &B::UseSingleLineComments, &B::UseSingleLineComments).Default(false);
  P.Property("UseMultiLineComments", &B::UseMultiLineComments, &B::UseMultiLineComments).Default(false);
  P.Property("UseFullLineComments", &B::UseFullLineComments, &B::UseFullLineComments).Default(false);
  P.Property("UseStrings", &B::UseStrings, &B::UseStrings).Default(false);
  P.Property("UseSingleLineStrings", &B::UseSingleLineStrings, &B::UseSingleLineStrings).Default(false);
  P.Property("UseMultiLineStrings", &B::UseMultiLineStrings, &B::UseMultiLineStrings).Default(false);
  P.Property("UseNumbers", &B::UseNumbers, &B::UseNumbers).Default(false);
  P.Property("UsePrefixedNumbers", &B::UsePrefixedNumbers, &B::UsePrefixedNumbers).Default(false);
  P.Property("UseSuffixedNumbers", &B::UseSuffixedNumbers, &B::UseSuffixedNumbers).Default(false);
  P.Property("UseMultipleNumSuffixes", &B::UseMultipleNumSuffixes, &B::UseMultipleNumSuffixes);
  P.Property("UsePrefixedSuffixedNumbers", &B::UsePrefixedSuffixedNumbers, &B::UsePrefixedSuffixedNumbers)
      .Default(false);
  P.Property("UsePSNumComposition", &B::UsePSNumComposition, &B::UsePSNumComposition);
  P.Property("UseIdentifiers", &B::UseIdentifiers, &B::UseIdentifiers).Default(false);
  P.Property("UsePrefixedIdentifiers", &B::UsePrefixedIdentifiers, &B::UsePrefixedIdentifiers).Default(false);
  P.Property("UseSuffixedIdentifiers", &B::UseSuffixedIdentifiers, &B::UseSuffixedIdentifiers).Default(false);
  P.Property("UsePrefixedSuffixedIdentifiers", &B::UsePrefixedSuffixedIdentifiers,
             &B::UsePrefixedSuffixedIdentifiers)
      .Default(false);
  P.Property("UseKeywords", &B::UseKeywords, &B::UseKeywords).Default(false);
  P.Property("BlockDelimiters", &B::GetBlockDelimiters, &B::SetBlockDelimiters);
  P.Property("LineDirectivePrefix", &B::LineDirectivePrefix, &B::LineDirectivePrefix);
  P.Property("SingleLineCommentDelimiters", &B::GetSingleLineCommentDelimiters,
             &B::SetSingleLineCommentDelimiters);
  P.Property("MultiLineCommentDelimiters", &B::GetMultiLineCommentDelimiters, &B::SetMultiLineCommentDelimiters);
  P.Property("FullLineCommentDelimiters", &B::GetFullLineCommentDelimiters, &B::SetFullLineCommentDelimiters);
  P.Property("SingleLineStringDelimiters", &B::GetSingleLineStringDelimiters, &B::SetSingleLineStringDelimiters);
  P.Property("MultiLineStringDelimiters", &B::GetMultiLineStringDelimiters, &B::SetMultiLineStringDelimiters);
  P.Property("NumPrefixes", &B::GetNumPrefixes, &B::SetNumPrefixes);
  P.Property("NumSuffixes", &B::GetNumSuffixes, &B::SetNumSuffixes);
  P.Property("NumPrefixesSuffixes", &B::GetNumPrefixesSuffixes, &B::SetNumPrefixesSuffixes);
  P.Property("IdentPrefixes", &B::GetIdentPrefixes, &B::SetIdentPrefixes);
  P.Property("IdentSuffixes", &B::GetIdentSuffixes, &B::SetIdentSuffixes);
  P.Property("IdentPrefixesSuffixes", &B::GetIdentPrefixesSuffixes, &B::SetIdentPrefixesSuffixes);
  P.Property("KeywordSets", &B::GetKeywordSets, &B::SetKeywordSets);
}

void TSyntaxBlock::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The identifier sets are not published properties, so they are streamed by hand as text. The
  // last argument writes them only when they differ from the default.
  Filer->DefineProperty(
      "FirstIdentChars", [this](TReader* R) { FirstIdentChars = StrToCharSet(R->ReadString()); },
      [this](TWriter* W) { W->WriteString(CharSetToStr(FirstIdentChars)); },
      FirstIdentChars != DefaultFirstIdentChars());
  Filer->DefineProperty(
      "OtherIdentChars", [this](TReader* R) { OtherIdentChars = StrToCharSet(R->ReadString()); },
      [this](TWriter* W) { W->WriteString(CharSetToStr(OtherIdentChars)); },
      OtherIdentChars != DefaultOtherIdentChars());
}

void TSyntaxBlock::Assign(TPersistent* Source) {
  if (auto* B = dynamic_cast<TSyntaxBlock*>(Source)) {
    if (B == this) return;
    AssignPublishedProps(this, B);
    // AssignPublishedProps does not reach the two character sets because they are not published;
    // without these lines a copied block would keep its old identifier rules.
    FirstIdentChars = B->FirstIdentChars;
    OtherIdentChars = B->OtherIdentChars;
    return;
  }
  inherited::Assign(Source);
}

TSyntaxBlock* TSyntaxBlockList::FindBlockID(Integer ID) const {
  // Returns the first block with this ID, or null. Parent links are resolved through this search,
  // so block IDs need to be unique.
  for (Integer I = 0; I < Count(); ++I)
    if (Item(I)->GetID() == ID) return Item(I);
  return nullptr;
}

// ---------------------------------------------------------------------------
// The scheme

TSyntaxScheme::TSyntaxScheme()
    : FBlocks(std::make_unique<TSyntaxBlockList>()),
      FFontTable(std::make_unique<TFontList>()),
      FUrlAttr(std::make_unique<TAttrItem>(nullptr)),
      FWhitespaceAttr(std::make_unique<TAttrItem>(nullptr)) {
  // These two items live outside the font table, so their IDs are set by hand. UpdateFonts puts
  // the URL item into slot 12, and GetAttr falls back to the whitespace item.
  FUrlAttr->SetFontID(12);
  FUrlAttr->GlobalAttrID = "Url";
  FUrlAttr->SetUseDefFont(false);
  FUrlAttr->SetUseDefBack(false);
  FWhitespaceAttr->SetFontID(-1);
  FWhitespaceAttr->GlobalAttrID = "Whitespace";
  FWhitespaceAttr->SetUseDefFont(false);
  FWhitespaceAttr->SetUseDefBack(false);
  // A new scheme is never without a block: it starts with one whose ID is 0.
  TSyntaxBlock* B = FBlocks->AddItem();
  B->Name = "Default";
  B->SetID(0);
  ResetBlockStacks();
}

TSyntaxScheme::~TSyntaxScheme() = default;

void TSyntaxScheme::Published(TPublished<TSyntaxScheme>& P) {
  P.Property("Name", &TSyntaxScheme::GetName, &TSyntaxScheme::SetName);
  P.Property("SyntaxBlocks", &TSyntaxScheme::GetSyntaxBlocks, &TSyntaxScheme::SetSyntaxBlocks);
  P.Property("FontTable", &TSyntaxScheme::GetFontTable, &TSyntaxScheme::SetFontTable);
}

void TSyntaxScheme::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(
      "SyntaxVersion", [this](TReader* R) { SyntaxVersion = R->ReadInteger(); },
      [this](TWriter* W) { W->WriteInteger(SyntaxVersion); }, true);
}

void TSyntaxScheme::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TSyntaxScheme*>(Source)) {
    if (S == this) return;
    SyntaxVersion = S->SyntaxVersion;
    FName = S->FName;
    // Copies the contents into this scheme's own lists; the attached parser is not taken over.
    // Changed comes last because compiling needs the new font table and the new blocks together.
    FFontTable->Assign(S->FFontTable.get());
    FBlocks->Assign(S->FBlocks.get());
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TSyntaxScheme::Clear() {
  FName.clear();
  SyntaxVersion = 1;
  FBlocks->Clear();
  FFontTable->Clear();
  // The entries may point to items the font table has just destroyed, so they go with it. Until
  // UpdateFonts runs again, GetAttr answers with the whitespace item.
  FAttrs.fill(nullptr);
}

void TSyntaxScheme::Changed() {
  // With a parser attached, the parser is told to start over; a scheme on its own, such as the
  // temporary one in LoadFromFile, compiles directly.
  if (Parser)
    Parser->Reset();
  else
    Compile();
}

void TSyntaxScheme::LoadFromFile(const AnsiString& FileName) {
  // Opened before the try block, so a file that cannot be opened raises its exception without the
  // message box below.
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  // Everything is read into a temporary scheme first. If reading or compiling it fails, this
  // scheme still has its old contents.
  TSyntaxScheme Temp;
  try {
    // Properties this version does not know are skipped, so newer files load.
    TPersHolder Holder(nullptr);
    Holder.SetP(&Temp);
    TMemoryStream Binary;
    ObjectTextToBinary(&File, &Binary);
    // The conversion leaves the stream at its end, and the reader starts from the current
    // position, so it has to be rewound.
    Binary.SetPosition(0);
    TReader Reader(&Binary);
    Reader.OnError = [](TReader*, const AnsiString&, bool& Handled) { Handled = true; };
    Reader.ReadRootComponent(&Holder);
    // Refuse what the parser cannot run before this scheme is touched.
    Temp.Compile();
    // Clearing first also empties FAttrs, which could otherwise go on pointing at font items that
    // Assign replaces.
    Clear();
    Assign(&Temp);
  } catch (const Exception&) {
    // No caption of the library's own: the system titles the box.
    MessageBox(nullptr,
               AnsiToWide(LoadResText(EdConsts::SCantReadScheme) + LoadResText(EdConsts::SSchemeFileWord) + " \"") +
                   FileNameToWideText(FileName) + u"\".",
               "", MB_OK | MB_ICONERROR);
    // The user has been told, but the caller must learn of the failure too.
    throw;
  }
}

void TSyntaxScheme::SaveToFile(const AnsiString& FileName) { WriteObjectTextFile(this, FileName); }

Integer TSyntaxScheme::FindFreeBlockID() const {
  // Lowest unused ID from 0 to 255; with 0, 1 and 3 in use the answer is 2. When all are in use
  // the result is 0.
  for (Integer Id = 0; Id <= 255; ++Id)
    if (!FBlocks->FindBlockID(Id)) return Id;
  return 0;
}

void TSyntaxScheme::SetAttrBlockID(Integer FontID, Integer BlockID) {
  // Negative IDs stand for no font, so callers can pass their FI values and token FontIDs
  // unchecked. An ID missing from the font table is ignored as well.
  if (FontID < 0) return;
  if (TAttrItem* A = FFontTable->FindFontID(FontID)) A->BlockID = BlockID;
}

void TSyntaxScheme::UpgradeVersion() {
  // Schemes below version 2 are given a two-level tree: the first block becomes the root and every
  // other block its direct child, whatever ParentID they held.
  if (SyntaxVersion < 2 && FBlocks->Count() > 0) {
    for (Integer I = 0; I < FBlocks->Count(); ++I) {
      TSyntaxBlock* B = FBlocks->Item(I);
      // Each ID is stored before the next one is sought, so blocks with IDs 0, -1 and -1 end up as
      // 0, 1 and 2.
      if (B->GetID() == -1) B->SetID(FindFreeBlockID());
    }
    const Integer RootID = FBlocks->Item(0)->GetID();
    for (Integer I = 0; I < FBlocks->Count(); ++I) FBlocks->Item(I)->ParentID = I == 0 ? -1 : RootID;
    // Marks every font with the block that uses it, which is where UpdateFonts later starts
    // looking for inherited looks. If two blocks share a font, the later block in the list wins.
    for (Integer I = 0; I < FBlocks->Count(); ++I) {
      TSyntaxBlock* B = FBlocks->Item(I);
      const Integer Id = B->GetID();
      for (Integer F : {B->FIText, B->FIIntNum, B->FIFloatNum, B->FIHexNum, B->FIDirective, B->FISymbol,
                        B->FIIdentifier})
        SetAttrBlockID(F, Id);
      // The cast below treats every list item as a TToken, so only lists of that kind belong here.
      // Block delimiters are left out, as TDelimiters publishes no FontID.
      const TCollection* Lists[] = {B->GetSingleLineCommentDelimiters(), B->GetMultiLineCommentDelimiters(),
                                    B->GetFullLineCommentDelimiters(),   B->GetSingleLineStringDelimiters(),
                                    B->GetMultiLineStringDelimiters(),   B->GetNumPrefixes(),
                                    B->GetNumSuffixes(),                 B->GetNumPrefixesSuffixes(),
                                    B->GetIdentPrefixes(),               B->GetIdentSuffixes(),
                                    B->GetIdentPrefixesSuffixes(),       B->GetKeywordSets()};
      for (const TCollection* L : Lists)
        for (Integer J = 0; J < L->Count(); ++J) SetAttrBlockID(static_cast<TToken*>(L->Items(J))->FontID, Id);
    }
  }
  // Repeated calls of Compile then skip the migration and leave parent links edited since then
  // alone.
  SyntaxVersion = 3;
}

// Changes nothing and reports the first problem by an exception, so Compile can call it before it
// touches the block stacks or the compiled tables.
void TSyntaxScheme::CheckScheme() const {
  const Integer N = FBlocks->Count();
  if (N > MaxSyntaxBlocks)
    throw ESyntaxSchemeError(Format("Syntax scheme has %d blocks; at most %d can be used", {N, MaxSyntaxBlocks}));
  for (Integer I = 0; I < N; ++I) {
    TSyntaxBlock* B = FBlocks->Item(I);
    if (B->GetBlockDelimiters()->Count() > MaxBlockDelimiters)
      throw ESyntaxSchemeError(Format("Syntax block \"%s\" has %d delimiters; at most %d can be used",
                                      {B->Name, B->GetBlockDelimiters()->Count(), MaxBlockDelimiters}));
    const TCollection* Lists[] = {B->GetSingleLineCommentDelimiters(), B->GetMultiLineCommentDelimiters(),
                                  B->GetFullLineCommentDelimiters(),   B->GetSingleLineStringDelimiters(),
                                  B->GetMultiLineStringDelimiters(),   B->GetNumPrefixes(),
                                  B->GetNumSuffixes(),                 B->GetNumPrefixesSuffixes(),
                                  B->GetIdentPrefixes(),               B->GetIdentSuffixes(),
                                  B->GetIdentPrefixesSuffixes(),       B->GetKeywordSets()};
    for (const TCollection* L : Lists)
      if (L->Count() > MaxSyntaxListItems)
        throw ESyntaxSchemeError(Format("Syntax block \"%s\" has a list of %d items; at most %d can be used",
                                        {B->Name, L->Count(), MaxSyntaxListItems}));
    // Walk the parent chain; more steps than blocks means it loops.
    Integer Parent = B->ParentID;
    // With A's parent B and B's parent A, the walk from A goes to B, comes back to A's ID and
    // throws. The step limit catches a block that leads into a loop without being part of it,
    // where its own ID never turns up.
    for (Integer Steps = 0; Parent != -1; ++Steps) {
      if (Parent == B->GetID() || Steps > N)
        throw ESyntaxSchemeError(
            Format("Syntax block \"%s\" (ID %d) is its own ancestor: its parent chain loops", {B->Name, B->GetID()}));
      TSyntaxBlock* P = FBlocks->FindBlockID(Parent);
      // A parent ID that no block has simply ends the chain and is accepted.
      if (!P) break;
      Parent = P->ParentID;
    }
  }
}

void TSyntaxScheme::ResetBlockStacks() {
  // Indexes handed out by AddBlockStack are void after this. Entry 0 is always the root chain, so
  // added stacks are numbered from 1.
  FBlockStacks.clear();
  TBlockInfo Root;
  Root.Chain.push_back({0, -1});
  FBlockStacks.push_back(std::move(Root));
}

Integer TSyntaxScheme::AddBlockStack(TBlockInfo Info) {
  // A full table is reported as -1 and nothing is stored, so callers must check the result before
  // using it as an index.
  if (Integer(FBlockStacks.size()) >= MaxBlockStacks) return -1;
  FBlockStacks.push_back(std::move(Info));
  return Integer(FBlockStacks.size()) - 1;
}

namespace {

void AddChars(TCharSet& Set, const AnsiString& S) {
  // The cast matters where char is signed: codes above 127 would otherwise turn into huge, invalid
  // bit positions.
  for (char C : S) Set.set(static_cast<unsigned char>(C));
}

// Serves both kinds of list: the test at compile time drops the right delimiter for items that
// have no such member. Tokens switched off claim no characters.
template <class TList>
void AddTokenChars(TCharSet& Set, const TList* L, bool Right) {
  for (Integer I = 0; I < L->Count(); ++I) {
    auto* T = L->Item(I);
    if (!T->UseToken) continue;
    AddChars(Set, T->LeftDelimiter);
    if constexpr (requires { T->RightDelimiter; })
      if (Right) AddChars(Set, T->RightDelimiter);
  }
}

// Copies the left delimiters of enabled items into a compact list. Items maps each back to its
// place in the source list: with items 0 and 2 enabled and 1 disabled, Delims has two entries and
// Items holds 0 and 2.
template <class TList>
TDelimiterList CompileDelims(const TList* L) {
  TDelimiterList R;
  for (Integer I = 0; I < L->Count(); ++I) {
    auto* T = L->Item(I);
    if (!T->UseToken) continue;
    R.Delims.push_back(T->LeftDelimiter);
    R.Items.push_back(I);
  }
  return R;
}

}  // namespace

// Adds this block's characters to Used, which Compile shares across all blocks, then rebuilds the
// block's tables. It reads the other blocks too, to find its children, so changing a child's
// delimiters means compiling the parent again.
void TSyntaxScheme::CompileBlock(TSyntaxBlock* B, Integer /*Index*/, TCharSet& Used) {
  // The child lists are only appended to below, so a second compile would double them if they were
  // not emptied first.
  B->CInnerChildren.clear();
  B->COuterChildren.clear();

  Used |= B->FirstIdentChars;
  Used |= B->OtherIdentChars;
  if (B->UseMetaSymbol) Used.set(static_cast<unsigned char>(B->MetaSymbol));
  for (Integer I = 0; I < B->GetBlockDelimiters()->Count(); ++I) {
    TDelimiters* D = B->GetBlockDelimiters()->Item(I);
    if (!D->UseToken) continue;
    AddChars(Used, D->LeftDelimiter);
    AddChars(Used, D->RightDelimiter);
  }
  if (B->UseComments) {
    if (B->UseSingleLineComments) AddTokenChars(Used, B->GetSingleLineCommentDelimiters(), false);
    if (B->UseMultiLineComments) AddTokenChars(Used, B->GetMultiLineCommentDelimiters(), true);
    if (B->UseFullLineComments) AddTokenChars(Used, B->GetFullLineCommentDelimiters(), false);
  }
  if (B->UseStrings) {
    if (B->UseSingleLineStrings) AddTokenChars(Used, B->GetSingleLineStringDelimiters(), true);
    if (B->UseMultiLineStrings) AddTokenChars(Used, B->GetMultiLineStringDelimiters(), true);
  }
  if (B->UseNumbers) {
    if (B->UsePrefixedNumbers) AddTokenChars(Used, B->GetNumPrefixes(), false);
    if (B->UseSuffixedNumbers) AddTokenChars(Used, B->GetNumSuffixes(), false);
    if (B->UsePrefixedSuffixedNumbers) AddTokenChars(Used, B->GetNumPrefixesSuffixes(), true);
  }
  if (B->UsePrefixedIdentifiers) AddTokenChars(Used, B->GetIdentPrefixes(), false);
  if (B->UseSuffixedIdentifiers) AddTokenChars(Used, B->GetIdentSuffixes(), false);
  if (B->UsePrefixedSuffixedIdentifiers) AddTokenChars(Used, B->GetIdentPrefixesSuffixes(), true);
  if (B->UseLineDirectives) AddChars(Used, B->LineDirectivePrefix);

  for (Integer C = 0; C < FBlocks->Count(); ++C) {
    TSyntaxBlock* Child = FBlocks->Item(C);
    // Only direct children count; deeper blocks are listed by their own parents.
    if (Child->ParentID != B->GetID()) continue;
    for (Integer D = 0; D < Child->GetBlockDelimiters()->Count(); ++D) {
      TDelimiters* Del = Child->GetBlockDelimiters()->Item(D);
      if (!Del->UseToken) continue;
      TChildDelimiter E;
      E.Delimiter = Del->LeftDelimiter;
      // Packs the match into one number: delimiter index in the low 8 bits, block index in the
      // next 8, then a flag for case and one for delimiters that belong to the block. Delimiter 3
      // of case-sensitive block 2, part of its block, gives 131072 + 65536 + 512 + 3 = 197123.
      // Both indexes must stay below 256, or they would spill into the neighbouring field.
      E.Code = (Del->DelimitersArePartOfBlock ? 131072 : 0) + (Child->CaseSensitive ? 65536 : 0) + C * 256 + D;
      (Del->DelimitersArePartOfBlock ? B->CInnerChildren : B->COuterChildren).push_back(std::move(E));
    }
  }

  B->CSingleLineComments = CompileDelims(B->GetSingleLineCommentDelimiters());
  B->CMultiLineComments = CompileDelims(B->GetMultiLineCommentDelimiters());
  B->CFullLineComments = CompileDelims(B->GetFullLineCommentDelimiters());
  B->CSingleLineStrings = CompileDelims(B->GetSingleLineStringDelimiters());
  B->CMultiLineStrings = CompileDelims(B->GetMultiLineStringDelimiters());
  B->CNumPrefixes = CompileDelims(B->GetNumPrefixes()).Delims;
  B->CNumSuffixes = CompileDelims(B->GetNumSuffixes()).Delims;
  B->CIdentPrefixes = CompileDelims(B->GetIdentPrefixes()).Delims;
  B->CIdentSuffixes = CompileDelims(B->GetIdentSuffixes()).Delims;

  B->CKeywordTables.clear();
  B->CKeywordItems.clear();
  for (Integer I = 0; I < B->GetKeywordSets()->Count(); ++I) {
    TKeywordSet* K = B->GetKeywordSets()->Item(I);
    if (!K->UseToken) continue;
    TStringList Words;
    // Without case sensitivity the words are stored in lower case, and so is the first byte that
    // selects the table slot; a word looked up here must be lowered the same way.
    Words.SetCommaText(B->CaseSensitive ? K->Keywords : AnsiLowerCase(K->Keywords));
    std::array<AnsiString, 256> Table;
    for (Integer W = 0; W < Words.GetCount(); ++W) {
      const AnsiString Word = Words.GetStrings(W);
      // An empty entry has no first character to index by.
      if (Word.empty()) continue;
      AnsiString& E = Table[static_cast<unsigned char>(Word[0])];
      // Words sharing a first byte are joined with a comma on both sides of each. "if,int,else"
      // gives ",if,int," under 'i' and ",else," under 'e', so a search for ",in," cannot hit
      // "int".
      if (E.empty()) E = ",";
      E += Word;
      E += ',';
    }
    B->CKeywordTables.push_back(std::move(Table));
    // Disabled sets are skipped, so the position of a table can differ from that of its keyword
    // set; this list keeps the original index.
    B->CKeywordItems.push_back(I);
  }
}

void TSyntaxScheme::Compile() {
  // The order matters: the upgrade supplies the IDs and parent links that the check walks, and the
  // check must pass before the stacks and tables are replaced.
  UpgradeVersion();
  CheckScheme();
  ResetBlockStacks();
  TCharSet Used;
  for (Integer I = 0; I < FBlocks->Count(); ++I) CompileBlock(FBlocks->Item(I), I, Used);
  // Candidates are the codes 33 to 127 without digits, letters and underscore. Used has gathered
  // characters from every block by now, so a symbol claimed by just one block is not free
  // anywhere: enabled delimiters "{" and "}" remove 123 and 125.
  TCharSet Free;
  for (int C = 33; C <= 47; ++C) Free.set(C);
  for (int C = 58; C <= 64; ++C) Free.set(C);
  for (int C = 91; C <= 94; ++C) Free.set(C);
  Free.set(96);
  for (int C = 123; C <= 127; ++C) Free.set(C);
  FFreeSymbols = Free & ~Used;
  if (Parser) Parser->RefreshAttributes();
}

TAttrItem* TSyntaxScheme::GetAttr(Integer FontID) const {
  // An ID outside 0 to 255 or an empty slot yields the whitespace item, so callers get a usable
  // attribute for every FontID.
  if (FontID >= 0 && FontID <= 255 && FAttrs[FontID]) return FAttrs[FontID];
  return FWhitespaceAttr.get();
}

// Climbs from the given block towards the root and returns the first text attribute that sets its
// own font, or its own background if ForFont is false. An attribute that uses the default is
// passed over, so a block's text item never inherits from itself. Null means no block on the way
// sets one.
TAttrItem* TSyntaxScheme::FindInheritedAttr(Integer BlockID, bool ForFont) const {
  // CheckScheme has refused looping chains; the step count guards schemes
  // changed since.
  for (Integer Steps = 0; Steps <= FBlocks->Count(); ++Steps) {
    TSyntaxBlock* B = FBlocks->FindBlockID(BlockID);
    if (!B) return nullptr;
    if (TAttrItem* A = FFontTable->FindFontID(B->FIText)) {
      if (ForFont ? !A->GetUseDefFont() : !A->GetUseDefBack()) return A;
    }
    BlockID = B->ParentID;
  }
  return nullptr;
}

namespace {

TColor GlobalStyleBack(const TGlobalTextLook& Look, TTextStyle* S) {
  // A style that follows the editor's colour takes the look's common background instead of its
  // own.
  return S->GetUseMemoColor() ? Look.Color : S->GetColor();
}

void SetUsedFont(TFont* F, const AnsiString& Name, Integer Size, TColor Color, TFontStyles Style) {
  F->SetName(Name);
  F->SetSize(Size);
  F->SetColor(Color);
  F->SetStyle(Style);
}

}  // namespace

// Works out the final font and background of each attribute in layers: base values first, then
// inherited or own settings, then the matching global style. The results go into UsedFont and
// UsedBack, leaving the configured Font and BackColor untouched.
void TSyntaxScheme::UpdateFonts() {
  FAttrs.fill(nullptr);
  TGlobalTextLook Look;
  const bool HaveLook = GetGlobalTextLook(Look);
  // Global styles apply only if the option is on and a look could actually be obtained.
  const bool Global = UseGlobalOptions && HaveLook;

  AnsiString BaseName = "Courier New";
  Integer BaseSize = 10;
  TColor BaseColor = TColor(0), BaseBack = TColor(0);
  TDefAttrItem* Def = Parser ? Parser->GetDefaultAttr() : nullptr;
  if (!Def || !Def->GetFont()) {
    if (!Global) {
      BaseColor = clWindowText;
      BaseBack = clWindow;
    }
  } else if (Global) {
    if (Look.Font) {
      BaseName = Look.Font->GetName();
      BaseSize = Look.Font->GetSize();
    }
  } else {
    BaseName = Def->GetFont()->GetName();
    BaseSize = Def->GetFont()->GetSize();
    BaseColor = Def->GetFont()->GetColor();
    BaseBack = Def->GetBackColor();
  }
  // The global whitespace style, if there is one, overrides the base colours chosen above and so
  // reaches every attribute that falls back on them.
  TTextStyle* WhiteStyle = Global ? FindGlobalTextStyle(Look, "Whitespace") : nullptr;
  if (WhiteStyle) {
    BaseColor = WhiteStyle->GetFont()->GetColor();
    BaseBack = GlobalStyleBack(Look, WhiteStyle);
  }

  // Looked up whenever a look exists, even with UseGlobalOptions off, unlike the whitespace style.
  TTextStyle* UrlStyle = HaveLook ? FindGlobalTextStyle(Look, "Url") : nullptr;
  SetUsedFont(FUrlAttr->UsedFont(), BaseName, BaseSize, UrlStyle ? UrlStyle->GetFont()->GetColor() : BaseColor,
              TFontStyles{fsUnderline});
  FUrlAttr->SetUsedBack(BaseBack);
  SetUsedFont(FWhitespaceAttr->UsedFont(), BaseName, BaseSize,
              WhiteStyle ? WhiteStyle->GetFont()->GetColor() : BaseColor, TFontStyles{});
  FWhitespaceAttr->SetUsedBack(BaseBack);
  // Set before the loop, so an item of the font table with ID 12 takes this slot over.
  FAttrs[12] = FUrlAttr.get();

  if (FFontTable->Count() == 0) {
    // With no font table, slot 0 gets the whitespace item, and other IDs reach the same item
    // through GetAttr's fallback.
    FAttrs[0] = FWhitespaceAttr.get();
    return;
  }
  for (Integer I = 0; I < FFontTable->Count(); ++I) {
    TAttrItem* A = FFontTable->Item(I);
    // IDs outside the array get no slot, though their font and background are still worked out.
    if (A->GetFontID() >= 0 && A->GetFontID() <= 255) FAttrs[A->GetFontID()] = A;
    AnsiString Name = BaseName;
    Integer Size = BaseSize;
    // Only name and size are inherited. An item with its own font uses that; otherwise the nearest
    // block up the chain supplies them, and failing that the base values stay.
    if (!A->GetUseDefFont()) {
      Name = A->GetFont()->GetName();
      Size = A->GetFont()->GetSize();
    } else if (TAttrItem* Inh = FindInheritedAttr(A->BlockID, /*ForFont=*/true)) {
      Name = Inh->GetFont()->GetName();
      Size = Inh->GetFont()->GetSize();
    }
    TColor Back = BaseBack;
    if (!A->GetUseDefBack())
      Back = A->GetBackColor();
    else if (TAttrItem* Inh = FindInheritedAttr(A->BlockID, /*ForFont=*/false))
      Back = Inh->UsedBack();
    // A matching global style replaces colour, font style and background, even a background the
    // item set itself, but keeps the name and size found above.
    TTextStyle* S = Global && !A->GlobalAttrID.empty() ? FindGlobalTextStyle(Look, A->GlobalAttrID) : nullptr;
    if (S) {
      SetUsedFont(A->UsedFont(), Name, Size, S->GetFont()->GetColor(), S->GetFont()->GetStyle());
      Back = GlobalStyleBack(Look, S);
    } else {
      SetUsedFont(A->UsedFont(), Name, Size, A->GetFont()->GetColor(), A->GetFont()->GetStyle());
    }
    A->SetUsedBack(Back);
  }
}
