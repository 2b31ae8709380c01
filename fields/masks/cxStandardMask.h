// cxStandardMask.h — the classic fixed-position mask of the standard mask
// kind: one item per character of the edited text, each a literal the editor
// shows and skips or a position that takes one character of a class, with
// optional case conversion. The standard mask mode keeps the text at one
// character per position and uses this class to lay typed or pasted text in,
// to test completeness and to read the value.
#pragma once
#include <memory>
#include <vector>

#include "platform/rtl/Types.h"

// The masks read ANSI text: a character the ANSI code page lacks stands in
// it as SUB, which only the any-character positions take (a typed one is
// judged by itself, CheckWide).
constexpr char cxWideCharStandIn = '\x1A';

class TcxStandardMaskCustomItem {
public:
  virtual ~TcxStandardMaskCustomItem() = default;
  // Whether Ch fits the position; may convert Ch's case.
  virtual bool Check(char& Ch) const = 0;
  // Whether a character the ANSI code page lacks (one code point) fits.
  virtual bool CheckWide(char32_t) const { return false; }
};

class TcxStandardMaskLiteralItem : public TcxStandardMaskCustomItem {
public:
  explicit TcxStandardMaskLiteralItem(char ALiteral) : FLiteral(ALiteral) {}
  bool Check(char& Ch) const override { return Ch == FLiteral; }
  char Literal() const { return FLiteral; }

private:
  char FLiteral;
};

enum TcxStandardMaskCaseType : unsigned char { ctUpper, ctLower, ctNone };

class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
public:
  TcxStandardMaskManyItem(TcxStandardMaskCaseType ACaseType, bool AOptional)
      : FCaseType(ACaseType), FOptional(AOptional) {}
  bool Check(char& Ch) const override;
  bool CheckWide(char32_t Ch) const override { return AcceptsWide(Ch); }
  TcxStandardMaskCaseType CaseType() const { return FCaseType; }
  bool Optional() const { return FOptional; }

protected:
  virtual bool Accepts(char Ch) const = 0;
  virtual bool AcceptsWide(char32_t) const { return false; }

private:
  TcxStandardMaskCaseType FCaseType;
  bool FOptional;
};

class TcxStandardMaskAlphaItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char Ch) const override;
};

class TcxStandardMaskAlphaNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char Ch) const override;
};

class TcxStandardMaskASCIIItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char) const override { return true; }
  bool AcceptsWide(char32_t) const override { return true; }
};

class TcxStandardMaskNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char Ch) const override { return Ch >= '0' && Ch <= '9'; }
};

class TcxStandardMaskNumericSymbolItem : public TcxStandardMaskManyItem {
public:
  explicit TcxStandardMaskNumericSymbolItem(TcxStandardMaskCaseType ACaseType)
      : TcxStandardMaskManyItem(ACaseType, /*AOptional=*/true) {}

protected:
  bool Accepts(char Ch) const override { return Ch == '+' || Ch == '-' || (Ch >= '0' && Ch <= '9'); }
};

class TcxStandardMask {
public:
  TcxStandardMask() = default;
  TcxStandardMask(const TcxStandardMask&) = delete;
  TcxStandardMask& operator=(const TcxStandardMask&) = delete;

  void SetMask(const AnsiString& Value);
  void Clear();
  Integer Count() const { return Integer(FItems.size()); }
  const TcxStandardMaskCustomItem* Items(Integer Index) const { return FItems[size_t(Index)].get(); }
  const AnsiString& Mask() const { return FMask; }

  AnsiString GetEmptyText() const;
  AnsiString GetEmptyValue() const;
  // Lays Text into the positions (from the end with a leading '!').
  void Format(AnsiString& Text, bool UseConvertedChars = true, bool TextHasLiterals = true) const;
  void GetValue(AnsiString& Text) const;
  bool IsValid(AnsiString& Text) const;

  char Blank() const { return FBlank; }
  bool SaveLiteralCharacters() const { return FSaveLiteralCharacters; }
  bool Leading() const { return FLeading; }
  bool IsLiteral(Integer Index) const;

private:
  void Compile(const AnsiString& Mask);

  char FBlank = '_';
  std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> FItems;
  bool FLeading = false;
  bool FSaveLiteralCharacters = true;
  AnsiString FMask;
};
