// RichRuns.h — the runs of one rich-edit paragraph: which format (and which
// picture) each stretch of its text has. Read as TRichRun values; built only
// by the document (RichDocument.h), which appends runs as its text grows.
//
// Packed, as the text is (RichText.h): one long paragraph (an editor's whole
// text arrives as one, its lines joined by line breaks in groups of their
// own) has hundreds of thousands of runs, and at 16 bytes a run they came to
// nearly half the text's size. A run here is its start (four bytes) and its
// format index in as few bytes as the paragraph's largest index needs (one,
// two or four); its length is where the next run starts, or the end. A
// picture's run, rare, marks its format byte and keeps its format and
// picture beside the records.
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/richedit/RichText.h"
#include "platform/rtl/Types.h"

// A stretch of one paragraph's text with one format. Runs of a paragraph
// cover its Text from 0 to the end, end character included, in order; they
// are never empty, and a picture's run has Length 1.
struct TRichRun {
  Integer Start = 0;       // offset in the paragraph's Text
  Integer Length = 0;
  Integer Format = 0;      // index in TRichDocument::CharFormats()
  Integer Picture = -1;    // index in TRichDocument::Pictures(), or -1 for text
  friend bool operator==(const TRichRun&, const TRichRun&) = default;
};

class TRichRuns {
public:
  // Walks the runs by index; yields values, not references.
  class TIterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TRichRun;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TRichRun;

    TIterator() = default;
    TIterator(const TRichRuns* Runs, std::size_t Index) : FRuns(Runs), FIndex(Index) {}
    TRichRun operator*() const { return (*FRuns)[FIndex]; }
    TRichRun operator[](difference_type N) const { return (*FRuns)[std::size_t(difference_type(FIndex) + N)]; }
    TIterator& operator++() { ++FIndex; return *this; }
    TIterator operator++(int) { TIterator T = *this; ++FIndex; return T; }
    TIterator& operator--() { --FIndex; return *this; }
    TIterator operator--(int) { TIterator T = *this; --FIndex; return T; }
    TIterator& operator+=(difference_type N) { FIndex = std::size_t(difference_type(FIndex) + N); return *this; }
    TIterator& operator-=(difference_type N) { return *this += -N; }
    friend TIterator operator+(TIterator I, difference_type N) { return I += N; }
    friend TIterator operator+(difference_type N, TIterator I) { return I += N; }
    friend TIterator operator-(TIterator I, difference_type N) { return I -= N; }
    friend difference_type operator-(const TIterator& A, const TIterator& B) {
      return difference_type(A.FIndex) - difference_type(B.FIndex);
    }
    friend bool operator==(const TIterator& A, const TIterator& B) { return A.FIndex == B.FIndex; }
    friend auto operator<=>(const TIterator& A, const TIterator& B) { return A.FIndex <=> B.FIndex; }

  private:
    const TRichRuns* FRuns = nullptr;
    std::size_t FIndex = 0;
  };

  TRichRuns() = default;
  TRichRuns(const TRichRuns& O);
  TRichRuns(TRichRuns&&) noexcept = default;
  TRichRuns& operator=(const TRichRuns& O);
  TRichRuns& operator=(TRichRuns&&) noexcept = default;

  std::size_t size() const { return FBytes.size() / RecordSize(); }
  bool empty() const { return FBytes.empty(); }
  TRichRun operator[](std::size_t I) const;
  TRichRun front() const { return (*this)[0]; }
  TRichRun back() const { return (*this)[size() - 1]; }
  TIterator begin() const { return {this, 0}; }
  TIterator end() const { return {this, size()}; }
  // Run I's Start alone, for walks that only look for where runs change.
  Integer StartAt(std::size_t I) const;

  // Building. A new run starts where the runs end (its Start is taken as
  // that) and covers Run.Length characters.
  void push_back(const TRichRun& Run);
  // The last run takes Count more characters.
  void Extend(Integer Count) { FEnd += Count; }
  // The last run gives up its last character; a run left empty goes.
  void TrimLast();
  void shrink_to_fit();

private:
  std::size_t RecordSize() const { return 4 + FFormatBytes; }
  std::uint32_t FormatAt(std::size_t I) const;
  void WriteRecord(char* At, Integer Start, std::uint32_t Format) const;
  // Rewrites the records with Bytes bytes a format index.
  void Widen(Byte Bytes);
  std::uint32_t PictureMark() const { return FFormatBytes == 1 ? 0xFFu : FFormatBytes == 2 ? 0xFFFFu : 0xFFFFFFFFu; }
  const TRichRun& PictureRun(Integer Start) const;

  TRichBytes FBytes;
  std::unique_ptr<std::vector<TRichRun>> FPictures;  // picture runs, by start; nil while none
  Integer FEnd = 0;        // where the last run ends
  Byte FFormatBytes = 1;
};
