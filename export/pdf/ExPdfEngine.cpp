/*
 * Adds annotations, form fields, XMP metadata and actions to the PDF that the base engine writes,
 * and packs bitmaps as CCITT fax data. Annotations and fields are queued under an object number
 * reserved at once, so a page can refer to them long before they are written. EndPage turns their
 * positions into page coordinates and lists them on their page, and BuildCatalog reserves numbers
 * for the document-wide objects. FinishDocument then writes what was queued, and the base engine
 * finishes last. Most text helpers take the number of the enclosing object, because strings are
 * encrypted under it.
 */
#include "export/pdf/ExPdfEngine.h"
#include "export/engine/StreamFilters.h"
#include "export/engine/WriterUtils.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Markup.h"
#include "platform/rtl/Streams.h"
#include "platform/gdi/Dib.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include <cmath>
#include <cstring>

namespace {
// Indexed by run length, 0 to 63. A run closes with one of these codes even when its length is 0,
// so entry 0 is in regular use.
const char* const WhiteTerm[64] = {
    "00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111", "10011", "10100", "00111", "01000",
    "001000", "000011", "110100", "110101", "101010", "101011", "0100111", "0001100", "0001000", "0010111",
    "0000011", "0000100", "0101000", "0101011", "0010011", "0100100", "0011000", "00000010", "00000011",
    "00011010", "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010", "00001011",
    "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000", "01011001", "01011010",
    "01011011", "01001010", "01001011", "00110010", "00110011", "00110100"};
// The same indexing for black runs. The codes are text made of '0' and '1', which TBitWriter::Put
// packs into bits.
const char* const BlackTerm[64] = {
    "0000110111", "010", "11", "10", "011", "0011", "0010", "00011", "000101", "000100", "0000100", "0000101",
    "0000111", "00000100", "00000111", "000011000", "0000010111", "0000011000", "0000001000", "00001100111",
    "00001101000", "00001101100", "00000110111", "00000101000", "00000010111", "00000011000", "000011001010",
    "000011001011", "000011001100", "000011001101", "000001101000", "000001101001", "000001101010",
    "000001101011", "000011010010", "000011010011", "000011010100", "000011010101", "000011010110",
    "000011010111", "000001101100", "000001101101", "000011011010", "000011011011", "000001010100",
    "000001010101", "000001010110", "000001010111", "000001100100", "000001100101", "000001010010",
    "000001010011", "000000100100", "000000110111", "000000111000", "000000100111", "000000101000",
    "000001011000", "000001011001", "000000101011", "000000101100", "000001011010", "000001100110",
    "000001100111"};
// Make-up codes for 64 x 1 .. 64 x 27.
const char* const WhiteMakeup[27] = {
    "11011", "10010", "010111", "0110111", "00110110", "00110111", "01100100", "01100101", "01101000",
    "01100111", "011001100", "011001101", "011010010", "011010011", "011010100", "011010101", "011010110",
    "011010111", "011011000", "011011001", "011011010", "011011011", "010011000", "010011001", "010011010",
    "011000", "010011011"};
// Entry M - 1 stands for a run of 64 x M, as in the white table, so both need exactly 27 entries
// for the lookup in PutRun.
const char* const BlackMakeup[27] = {
    "0000001111", "000011001000", "000011001001", "000001011011", "000000110011", "000000110100",
    "000000110101", "0000001101100", "0000001101101", "0000001001010", "0000001001011", "0000001001100",
    "0000001001101", "0000001110010", "0000001110011", "0000001110100", "0000001110101", "0000001110110",
    "0000001110111", "0000001010010", "0000001010011", "0000001010100", "0000001010101", "0000001011010",
    "0000001011011", "0000001100100", "0000001100101"};
// 1792 .. 2560, shared by both colours.
const char* const ExtMakeup[13] = {"00000001000", "00000001100", "00000001101", "000000010010", "000000010011",
                                   "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
                                   "000000011101", "000000011110", "000000011111"};

// Collects code strings into bytes, first bit in the highest position. Codes follow each other
// without alignment, so a code may straddle two bytes.
class TBitWriter {
public:
  // Takes a null-terminated string in which '1' is a set bit and other characters count as 0.
  // After "0001" four bits wait in FAcc, and the byte goes to FOut only once eight have arrived.
  void Put(const char* Code) {
    for (; *Code; ++Code) {
      FAcc = Byte(FAcc << 1 | (*Code == '1'));
      if (++FBits == 8) {
        FOut += char(FAcc);
        FAcc = 0;
        FBits = 0;
      }
    }
  }
  // Pads the last, partly filled byte with zero bits on the right: a lone "0001" comes out as the
  // byte 0x10. Call it once, after the last Put, since the padding would otherwise land in the
  // middle of the data.
  std::string Finish() {
    if (FBits) FOut += char(FAcc << (8 - FBits));
    FBits = 0;
    return FOut;
  }

private:
  std::string FOut;
  Byte FAcc = 0;
  // Number of bits waiting in FAcc, 0 to 7 between calls.
  int FBits = 0;
};

// Splits a run into make-up codes and one closing code. A run of 200 gives the make-up code for
// 192 (M = 3) and the closing code for 8; a run of 2600 gives the 2560 code once and then the
// closing code for 40. N must not be negative, as it ends up as a table index.
void PutRun(TBitWriter& W, Integer N, bool Black) {
  while (N >= 2560) {
    W.Put(ExtMakeup[12]);
    N -= 2560;
  }
  if (N > 63) {
    const Integer M = N / 64;
    // M is 1 to 39 here, because the loop above leaves at most 2559. Up to 27 the table depends on
    // the colour; from 28, that is 1792 pixels, the shared table is used, and M = 39 reaches its
    // entry 11.
    W.Put(M <= 27 ? (Black ? BlackMakeup[M - 1] : WhiteMakeup[M - 1]) : ExtMakeup[M - 28]);
    N -= 64 * M;
  }
  // Written even when nothing is left: a run of exactly 64 is make-up entry 0 followed by the code
  // for 0. The decoder knows by this code that the run is over and the colour changes.
  W.Put(Black ? BlackTerm[N] : WhiteTerm[N]);
}

// First changing element at or after From (pixel x differs from x - 1;
// the pixel before the line is white); Width when none.
Integer NextChange(const std::vector<bool>& L, Integer From, Integer Width) {
  // For the pixels white, white, black, black, white and a Width of 5, starting at 0 gives 2,
  // starting at 3 gives 4, and starting at 5 gives 5. The line must hold at least Width pixels.
  for (Integer X = std::max<Integer>(From, 0); X < Width; ++X)
    if (L[std::size_t(X)] != (X == 0 ? false : bool(L[std::size_t(X - 1)]))) return X;
  return Width;
}
}  // namespace

// Encodes rows in which true means black; each row needs at least Width entries. The
// one-dimensional form codes the runs of each row by themselves, the other codes each row by its
// differences from the row above. Rows follow each other without end-of-line codes or byte
// alignment, so a decoder has to know the width to find where a row ends.
std::string gtEncodeFax(const std::vector<std::vector<bool>>& Rows, Integer Width, bool TwoDimensional) {
  TBitWriter W;
  if (!TwoDimensional) {
    for (const auto& Row : Rows) {
      Integer X = 0;
      while (X < Width) {
        Integer E = X;
        while (E < Width && !Row[std::size_t(E)]) ++E;
        // A row opens with a white run even if its first pixel is black. Three black and five
        // white pixels are coded as white 0, black 3, white 5; without the zero run a decoder
        // would take the colours the wrong way round.
        PutRun(W, E - X, false);
        X = E;
        // The row ended with white, so there is no black run to write. A zero black run here would
        // be read as part of the next row.
        if (X >= Width) break;
        while (E < Width && Row[std::size_t(E)]) ++E;
        PutRun(W, E - X, true);
        X = E;
      }
    }
    return W.Finish();
  }
  // The line above the first row counts as all white, as the T.6 scheme requires. The max keeps a
  // negative width from becoming a huge vector size.
  std::vector<bool> Ref(std::size_t(std::max<Integer>(Width, 0)), false);
  for (const auto& Row : Rows) {
    // Starts just before the first pixel, so that a change at pixel 0 is still found by the
    // searches from A0 + 1.
    Integer A0 = -1;
    bool Color = false;   // colour at a0: white
    while (A0 < Width) {
      // With width 16, a white reference line and black pixels 4 to 9, A1 is 4 and B1 and B2 are
      // 16, so horizontal mode writes white 4 and black 6 and moves A0 to 10. The next turn finds
      // A1 = B1 = 16 and ends the row with the single bit "1".
      const Integer A1 = NextChange(Row, A0 + 1, Width);
      // b1: a change on the reference line right of a0 to the colour opposite a0's.
      Integer B1 = NextChange(Ref, A0 + 1, Width);
      while (B1 < Width && bool(Ref[std::size_t(B1)]) == Color) B1 = NextChange(Ref, B1 + 1, Width);
      const Integer B2 = B1 < Width ? NextChange(Ref, B1 + 1, Width) : Width;
      // Pass mode: a whole run of the line above ends before this row changes. A0 moves under B2
      // but the colour stays, since no change in this row has been coded yet.
      if (B2 < A1) {
        W.Put("0001");
        A0 = B2;
      } else if (std::abs(A1 - B1) <= 3) {
        static const char* const V[7] = {"0000010", "000010", "010", "1", "011", "000011", "0000011"};
        // The offset -3 to 3 becomes the index 0 to 6. A change right below the one above gives
        // V[3], one bit, so a row equal to its predecessor costs one bit for each change and one
        // for the row end.
        W.Put(V[A1 - B1 + 3]);
        A0 = A1;
        Color = !Color;
      } else {
        // Horizontal mode codes two runs at once, so the colour at A2 is the same as at A0 and
        // Color is left alone. If A1 is already the row end, the second run has length 0.
        const Integer A2 = A1 < Width ? NextChange(Row, A1 + 1, Width) : Width;
        W.Put("001");
        // On the first run of a row A0 is still -1; counting from 0 keeps the imaginary pixel
        // before the line out of the length.
        PutRun(W, A1 - std::max<Integer>(A0, 0), Color);
        PutRun(W, A2 - A1, !Color);
        A0 = A2;
      }
    }
    // The next row is coded against this one, so the rows have to be handled in order.
    Ref = Row;
  }
  // End-of-block mark, two 12-bit end-of-line codes. It is written once and also when there are no
  // rows, so two-dimensional output is never empty.
  W.Put("000000000001000000000001");
  return W.Finish();
}

// Copies the five scripts from another object of this type and leaves other sources to the base
// class. StartDocument relies on it to clear the scripts by assigning a fresh object.
void TgtDocEventJSAction::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TgtDocEventJSAction*>(Source);
  if (!S) return TPersistent::Assign(Source);
  BeforeClose = S->BeforeClose;
  BeforePrint = S->BeforePrint;
  BeforeSave = S->BeforeSave;
  AfterSave = S->AfterSave;
  AfterPrint = S->AfterPrint;
}

TgtExPDFEngine::TgtExPDFEngine(TComponent* AOwner)
    : TgtCustomPDFEngine(AOwner), FJavaScript(std::make_unique<TgtDocEventJSAction>()) {}

TgtExPDFEngine::~TgtExPDFEngine() = default;

// Puts the engine back to an empty state, so nothing carries over from a previous document.
// Scripts set before this call are lost, as they are overwritten with empty ones; set them
// afterwards and before BuildCatalog, which decides whether they are written.
void TgtExPDFEngine::StartDocument() {
  TgtCustomPDFEngine::StartDocument();
  TgtDocEventJSAction Empty;
  FJavaScript->Assign(&Empty);
  FActionNumber = FAcroFormNumber = FMetadataNumber = 0;
  FAnnotations.clear();
  FFields.clear();
  FMetadata.clear();
  FPageActions.clear();
  FRects.clear();
  FShapes.clear();
  FRadioWidgets.clear();
  // Opens the queues for the Add methods until FinishDocument closes them.
  FQueuesOpen = true;
}

// Takes ownership and reserves the object number at once, because EndPage needs it for the page's
// annotation list. Add the annotation before its page ends, or no page will list it. A null
// pointer, or a call while the queues are closed, is ignored and uses up no number.
void TgtExPDFEngine::AddAnnotation(std::unique_ptr<TgtPDFAnnotation> Annotation) {
  if (FQueuesOpen && Annotation) FAnnotations.emplace_back(NextObjectNumber(), std::move(Annotation));
}

// Follows the same rules as AddAnnotation. For a radio group the number reserved here belongs to
// the group; its buttons get theirs in EndPage.
void TgtExPDFEngine::AddFormField(std::unique_ptr<TgtPDFFormField> Field) {
  if (FQueuesOpen && Field) FFields.emplace_back(NextObjectNumber(), std::move(Field));
}

void TgtExPDFEngine::AddMetadata(const TgtPDFMetadataEntry& Entry) {
  if (FQueuesOpen) FMetadata.push_back(Entry);
}

// Needs no object number, since BuildPageObject writes the action straight into the page
// dictionary. It therefore has to be queued before that page's dictionary is built.
void TgtExPDFEngine::AddPageAction(Integer PageNo, std::unique_ptr<TgtPDFPageAction> Action) {
  if (FQueuesOpen && Action) FPageActions.emplace_back(PageNo, std::move(Action));
}

// Returns what follows "/S " in an action dictionary; the callers write that key and the closing
// brackets. N must be the number of the object that will hold the text. Enumeration values beyond
// a name table are clamped to its last entry.
AnsiString TgtExPDFEngine::ActionText(const TgtPDFAction& A, Integer N) {
  static const char* const Named[] = {" /NextPage", " /PrevPage", " /FirstPage", " /LastPage"};
  static const char* const Kinds[] = {"/XYZ", "/Fit", "/FitH", "/FitV", "/FitR"};
  // Encrypt first, escape second: encrypted bytes may include parentheses or backslashes, which
  // would end or distort the PDF string if they were not escaped afterwards.
  auto Str = [&](const AnsiString& T) { return "(" + EscapePDFString(EncryptString(T, N)) + ")"; };
  // Continues an array that the caller has opened with "[" and a page, and closes it. Coordinates
  // are converted for the page that is current at the time of the call.
  auto Destination = [&]() -> AnsiString {
    AnsiString D = " " + AnsiString(Kinds[std::min<int>(A.Destination, 4)]);
    auto V = [&](double X) { D += " " + FormatNumber(X); };
    switch (A.Destination) {
      case dkXYZ: V(ToPDFX(A.Left)); V(ToPDFY(A.Top)); D += " " + std::to_string(A.Zoom); break;
      case dkFitH: V(ToPDFY(A.Top)); break;
      case dkFitV: V(ToPDFX(A.Left)); break;
      // FitR expects left, bottom, right, top, hence the bottom before the top.
      case dkFitR: V(ToPDFX(A.Left)); V(ToPDFY(A.Bottom)); V(ToPDFX(A.Right)); V(ToPDFY(A.Top)); break;
      case dkFit: break;
    }
    return D + " ]";
  };
  const AnsiString NewWindow = A.NewWindow ? "true" : "false";
  switch (A.ActionType) {
    case atJavaScript: return "/JavaScript /JS " + Str(A.Text);
    case atNamed: return AnsiString("/Named /N") + Named[std::min<int>(A.Named, 3)];
    case atURI: return "/URI /URI " + Str(A.Text);
    case atLaunch: return "/Launch /F " + Str(A.Text) + " /NewWindow " + NewWindow;
    case atGoTo: {
      const Integer Page = PageObjectNumber(A.PageNo);
      // A page without an object number cannot be a target. The empty result makes WriteAnnotation
      // leave the action out and keep the link itself.
      if (!Page) return "";
      return "/GoTo /D [" + ObjectRef(Page) + Destination();
    }
    case atGoToR:
      // The target lives in another file: its page is given by index.
      return "/GoToR/F " + Str(A.Text) + "/D [" + std::to_string(std::max(0, A.PageNo - 1)) + Destination() +
             " /NewWindow " + NewWindow;
  }
  return "";
}

// Gives left, bottom, right, top, the order of a PDF rectangle. The conversion belongs to the
// current page, which is why EndPage stores the result for FinishDocument.
AnsiString TgtExPDFEngine::PdfRect(const TgtPDFPageObject& O) const {
  return FormatNumber(ToPDFX(O.Left)) + " " + FormatNumber(ToPDFY(O.Bottom)) + " " + FormatNumber(ToPDFX(O.Right)) +
         " " + FormatNumber(ToPDFY(O.Top));
}

// Writes text as a PDF hex string, which needs no escaping. N is the number of the object the
// string will stand in.
AnsiString TgtExPDFEngine::HexText(const WideString& Text, Integer N) { return "<" + TextString(Text, N) + ">"; }

// Encrypts under object N and only then escapes, for the same reason as in ActionText.
AnsiString TgtExPDFEngine::PdfString(const AnsiString& Text, Integer N) {
  return "(" + EscapePDFString(EncryptString(Text, N)) + ")";
}

// Joins the points as "x y x y" without brackets. Like PdfRect it depends on the current page, so
// EndPage calls it and keeps the text in FShapes.
AnsiString TgtExPDFEngine::PointList(const TgtPoints& Points) const {
  AnsiString S;
  for (const auto& P : Points) {
    if (!S.empty()) S += " ";
    S += FormatNumber(ToPDFX(P.X)) + " " + FormatNumber(ToPDFY(P.Y));
  }
  return S;
}

// Positions become page coordinates while their page is the current one.
void TgtExPDFEngine::EndPage() {
  // The searches below compare with this number, so they must run before the base class ends the
  // page.
  const Integer Page = GetPageNo();
  for (auto& [N, A] : FAnnotations)
    if (A->PageNo == Page) {
      AnnotationRefs() += " " + ObjectRef(N);
      FRects[N] = PdfRect(*A);
      if (auto* L = dynamic_cast<TgtPDFLineAnnotation*>(A.get()))
        FShapes[N] = PointList({{L->X1, L->Y1}, {L->X2, L->Y2}});
      else if (auto* P = dynamic_cast<TgtPDFPolygonAnnotation*>(A.get()))
        FShapes[N] = PointList(P->Points);
      else if (auto* I = dynamic_cast<TgtPDFInkAnnotation*>(A.get()))
        FShapes[N] = PointList(I->Points);
      else if (dynamic_cast<TgtPDFMarkupAnnotation*>(A.get()))
        // Upper left, upper right, lower left, lower right.
        FShapes[N] = PointList({{A->Left, A->Top}, {A->Right, A->Top}, {A->Left, A->Bottom}, {A->Right, A->Bottom}});
    }
  for (auto& [N, F] : FFields) {
    if (F->PageNo != Page) continue;
    // A radio group has no place on the page itself. Each button becomes a widget with its own
    // number and rectangle, stored in the order of Buttons, and WriteRadioGroup pairs the two
    // lists by index.
    if (auto* G = dynamic_cast<TgtPDFRadioGroup*>(F.get())) {
      auto& Widgets = FRadioWidgets[N];
      for (const auto& B : G->Buttons) {
        TgtPDFPageObject O;
        O.Left = B.Left, O.Top = B.Top, O.Right = B.Right, O.Bottom = B.Bottom;
        Widgets.emplace_back(NextObjectNumber(), PdfRect(O));
        AnnotationRefs() += " " + ObjectRef(Widgets.back().first);
      }
      continue;
    }
    AnnotationRefs() += " " + ObjectRef(N);
    FRects[N] = PdfRect(*F);
  }
  // Comes last, so that the references and rectangles are gathered while the page is still open.
  TgtCustomPDFEngine::EndPage();
}

// Adds the open and close actions to the page dictionary. Their strings are encrypted under the
// number of the page object, because they stand directly inside it.
void TgtExPDFEngine::BuildPageObject(AnsiString& Text) {
  TgtCustomPDFEngine::BuildPageObject(Text);
  const Integer N = CurrentPageInfoNumber();
  for (auto& [PageNo, A] : FPageActions) {
    if (PageNo != GetPageNo() || (!A->OpenAction && !A->CloseAction)) continue;
    AnsiString AA = "/AA << ";
    if (A->OpenAction) AA += "/O <</S " + ActionText(*A->OpenAction, N) + ">>";
    if (A->CloseAction) AA += "/C <</S " + ActionText(*A->CloseAction, N) + ">>";
    Text += AA + " >>";
    // A dictionary may hold a key only once, so the first entry with an action for this page wins
    // and later ones are ignored. An entry with neither action is passed over above and does not
    // block a later one.
    break;
  }
}

// Reserves numbers for the form, metadata and script objects and links them from the catalog;
// FinishDocument writes the objects. A number of 0 means "not in this document", so what is queued
// or set at this moment decides what gets written.
void TgtExPDFEngine::BuildCatalog(AnsiString& Text) {
  TgtCustomPDFEngine::BuildCatalog(Text);
  if (!FFields.empty()) {
    FAcroFormNumber = NextObjectNumber();
    Text += " /AcroForm " + ObjectRef(FAcroFormNumber);
  }
  if (!FMetadata.empty()) {
    FMetadataNumber = NextObjectNumber();
    Text += " /Metadata " + ObjectRef(FMetadataNumber);
  }
  if (!FJavaScript->Empty()) {
    FActionNumber = NextObjectNumber();
    Text += " /AA " + ObjectRef(FActionNumber);
  }
}

namespace {
AnsiString DateText(TDateTime T, const AnsiString& CreationDate) {
  // The zone is the one the document's own date carries.
  const std::size_t Zone = CreationDate.find_first_of("+-Z", 2);
  const AnsiString ZoneText = Zone == std::string::npos ? AnsiString() : CreationDate.substr(Zone);
  // A time of 0 stands for "not set" and takes over the document's date whole. Otherwise only the
  // zone is borrowed: if the document's date ends in +02'00', that text is appended to the new
  // stamp. The search starts at 2 to skip the "D:".
  if (T == 0) return CreationDate;
  // In this format nn is the minutes, as mm already means the month.
  return "D:" + FormatDateTime("yyyymmddhhnnss", T) + ZoneText;
}

// The caller names the element; a name with a space, a markup character or
// a leading digit would break the packet, so such characters become '_'
// rather than the entry being lost.
AnsiString XmlElementName(const AnsiString& S) {
  // Bytes from 0x80 up are kept so that letters of several UTF-8 bytes survive whole. A colon is
  // replaced too, because WriteMetadata puts the schema's prefix in front itself.
  auto NameChar = [](unsigned char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' || C == '-' ||
           C == '.' || C >= 0x80;
  };
  AnsiString Out;
  for (char C : S) Out += NameChar(static_cast<unsigned char>(C)) ? C : '_';
  const unsigned char First = Out.empty() ? 0 : static_cast<unsigned char>(Out[0]);
  // The underscore goes in front and replaces nothing: "2nd key" becomes "_2nd_key", and an empty
  // name becomes "_".
  if (First == 0 || (First >= '0' && First <= '9') || First == '-' || First == '.') Out.insert(0, 1, '_');
  return Out;
}
}  // namespace

// Builds the dictionary for one annotation from its dynamic type and writes it as object N.
// Rectangles and shapes come from what EndPage stored. It must run after the pages are done and
// before FinishDocument clears those maps.
void TgtExPDFEngine::WriteAnnotation(Integer N, TgtPDFAnnotation& A) {
  static const char* const Icons[] = {"Comment", "Key", "Note", "Help", "NewParagraph", "Paragraph", "Insert"};
  static const char* const Highlights[] = {"/N", "/I", "/O", "/P"};
  static const char* const Stamps[] = {"/Approved", "/Experimental", "/NotApproved", "/AsIs", "/Expired",
                                       "/NotForPublicRelease", "/Confidential", "/Final", "/Sold", "/Departmental",
                                       "/ForComment", "/TopSecret", "/Draft", "/ForPublicRelease"};
  // The stored rectangle was converted while the annotation's own page was current. Converting
  // here is the fallback for an annotation whose page never ended.
  const AnsiString Rect = FRects.count(N) ? FRects[N] : PdfRect(A);
  AnsiString T = "/Type /Annot/Rect [" + Rect + "]";
  const AnsiString Color = "/C [" + ColorToPDFRGB(A.Color) + "]";
  const AnsiString Common = "/T " + HexText(A.Title, N) + "/Subj " + HexText(A.Subject, N);
  const AnsiString Date = "/M" + PdfString(DateText(A.Modified, GetCreationDate()), N);
  if (auto* Tx = dynamic_cast<TgtPDFTextAnnotation*>(&A)) {
    // Cuts Common in two to place the colour between title and subject. The search finds the real
    // key, since the title before it is a hex string and cannot contain "/Subj".
    T += "/Subtype /Text" + Common.substr(0, Common.find("/Subj")) + Color + Common.substr(Common.find("/Subj")) +
         Date + "/Name /" + Icons[std::min<int>(Tx->Icon, 6)] + "/Contents " + HexText(A.Contents, N) +
         (Tx->Open ? "/Open true" : "/Open false");
  } else if (auto* L = dynamic_cast<TgtPDFLinkAnnotation*>(&A)) {
    T += "/Subtype /Link/H " + AnsiString(Highlights[std::min<int>(L->Highlight, 3)]) + "/Border [0 0 " +
         std::to_string(L->BorderWidth) + "]" + Color;
    const AnsiString Action = ActionText(L->Action, N);
    // ActionText gives an empty string when the target page does not exist; the link is then
    // written without /A.
    if (!Action.empty()) T += "/A << /Type /Action/S " + Action + " >> ";
  } else if (auto* S = dynamic_cast<TgtPDFStampAnnotation*>(&A)) {
    T += "/Subtype /Stamp /Name " + AnsiString(Stamps[std::min<int>(S->Stamp, 13)]) + Color + "/Contents " +
         HexText(A.Contents, N) + Common + Date;
  } else if (auto* F = dynamic_cast<TgtPDFFreeTextAnnotation*>(&A)) {
    static const char* const Align[] = {"left", "right", "center"};
    T += "/Subtype /FreeText/Contents " + HexText(A.Contents, N) + "/DA " +
         PdfString(ColorToPDFRGB(A.Color) + " rg", N) + "/DS " +
         PdfString("font: " + F->FontName + " " + std::to_string(F->FontSize) + "pt; text-align:" +
                       Align[std::min<int>(F->Alignment, 2)] + "; color: #" + ColorToHexRGB(A.Color),
                   N);
  } else if (auto* D = dynamic_cast<TgtPDFDrawnAnnotation*>(&A)) {
    static const char* const Styles[] = {"/S", "/D", "/B", "/I", "/U"};
    static const char* const Endings[] = {"None", "Butt", "Square", "Circle", "Diamond", "OpenArrow", "ClosedArrow",
                                          "ROpenArrow", "RClosedArrow"};
    AnsiString Dash;
    // An empty dash list leaves "/D []"; the values 3 and 2 give "/D [3 2]".
    for (Integer V : D->Dash) Dash += (Dash.empty() ? "" : " ") + std::to_string(V);
    const AnsiString BS = "/BS << /W " + std::to_string(D->BorderWidth) + " /D [" + Dash + "] /S " +
                          Styles[std::min<int>(D->BorderStyle, 4)] + " >>";
    const AnsiString IC = "/IC [" + ColorToPDFRGB(D->InteriorColor) + "]";
    const AnsiString BE = AnsiString("/BE << /S ") + (D->Effect == pbeCloudy ? "/C" : "/S") + " /I " +
                          std::to_string(D->Intensity) + " >>";
    const AnsiString Contents = "/Contents " + HexText(A.Contents, N);
    const AnsiString Title = "/T " + HexText(A.Title, N), Subj = "/Subj " + HexText(A.Subject, N);
    auto LE = [&](TgtPDFLineEnding S, TgtPDFLineEnding E) {
      return AnsiString("/LE [/") + Endings[std::min<int>(S, 8)] + " /" + Endings[std::min<int>(E, 8)] + "]";
    };
    // Elements 1 and 3 change places on output: an inset of 1, 2, 3, 4 is written as 1 4 3 2. The
    // caret annotation below uses the same order.
    auto Inset = [&](const double (&I)[4]) {
      return "/RD [" + FormatNumber(I[0]) + " " + FormatNumber(I[3]) + " " + FormatNumber(I[2]) + " " +
             FormatNumber(I[1]) + "]";
    };
    if (auto* L = dynamic_cast<TgtPDFLineAnnotation*>(D)) {
      T += "/Subtype /Line/L [" + FShapes[N] + "]" + BS + LE(L->StartEnding, L->EndEnding) + Color + IC + Contents +
           Title + Subj + Date;
    } else if (auto* Q = dynamic_cast<TgtPDFSquareAnnotation*>(D)) {
      T += AnsiString(Q->Circle ? "/Subtype /Circle" : "/Subtype /Square") + BS + Color + IC + Contents + BE +
           Inset(Q->Inset) + Title + Subj + Date;
    } else if (auto* P = dynamic_cast<TgtPDFPolygonAnnotation*>(D)) {
      if (P->Closed)
        T += "/Subtype /Polygon /Vertices [" + FShapes[N] + "]" + BS + Color + IC + Contents + BE + Title + Subj +
             Date;
      else
        T += "/Subtype /PolyLine /Vertices [" + FShapes[N] + "]" + BS + Color + LE(P->StartEnding, P->EndEnding) +
             IC + BE + Title + Contents + Subj + Date;
    }
  } else if (auto* M = dynamic_cast<TgtPDFMarkupAnnotation*>(&A)) {
    static const char* const Kinds[] = {"/Highlight", "/Underline", "/Squiggly", "/StrikeOut"};
    T += AnsiString("/Subtype ") + Kinds[std::min<int>(M->Markup, 3)] + "/QuadPoints [" + FShapes[N] + "]" +
         "/Contents " + HexText(A.Contents, N) + Color + Common + Date;
  } else if (auto* K = dynamic_cast<TgtPDFCaretAnnotation*>(&A)) {
    T += AnsiString("/Subtype /Caret /Sy ") + (K->Paragraph ? "/P" : "/None") + Color + "/Contents " +
         HexText(A.Contents, N) + "/RD [" + FormatNumber(K->Inset[0]) + " " + FormatNumber(K->Inset[3]) + " " +
         FormatNumber(K->Inset[2]) + " " + FormatNumber(K->Inset[1]) + "]" + Common + Date;
  } else if (dynamic_cast<TgtPDFInkAnnotation*>(&A)) {
    T += "/Subtype /Ink /InkList [[" + FShapes[N] + "]]" + Color + "/Contents " + HexText(A.Contents, N) + Common +
         Date;
  } else if (auto* FA = dynamic_cast<TgtPDFFileAttachmentAnnotation*>(&A)) {
    static const char* const Icons2[] = {"/Graph", "/PushPin", "/Paperclip", "/Tag"};
    // The file is read now; one that cannot be read is carried empty
    // rather than failing the whole document.
    std::string Data;
    // The file is read while the document is being finished, so it has to stay in place until
    // then. Data is assigned only after a complete read and otherwise stays empty.
    try {
      TFileStream In(FA->FileName, fmOpenRead | fmShareDenyNone);
      Data = In.ReadBytes(Integer(In.GetSize()));
    } catch (const Exception&) {
    }
    AnsiString Packed;
    TgtFlateFilter().EncodeString(Data, 3, Packed);
    // The file becomes an object of its own. Its number is needed before the annotation is
    // written, as the annotation refers to it.
    const Integer FileObject = NextObjectNumber();
    T += "/Subtype /FileAttachment/Name " + AnsiString(Icons2[std::min<int>(FA->Icon, 3)]) + Color + "/Subj " +
         HexText(A.Subject, N) + "/Contents " + HexText(A.Contents, N) + "/T " + HexText(A.Title, N) + Date +
         "/FS << /F " + PdfString(ExtractFileName(FA->FileName), N) + " /EF << /F " + ObjectRef(FileObject) +
         " >> /Type /Filespec >>";
    WriteObject(T + "\r\n", N, true);
    std::string Stream = Packed;
    // Compress first, encrypt second, and measure last: /Length has to be the size of the bytes
    // that really follow.
    EncryptStream(Stream, FileObject);
    // With false as the last argument the object stays open, so the stream and the closing
    // "endobj" are written by hand.
    WriteObject("/Length " + std::to_string(Stream.size()) + "/Filter /FlateDecode\r\n", FileObject, false);
    WriteRaw("stream\r\n");
    WriteRaw(Stream);
    WriteRaw("\r\nendstream\r\nendobj\r\n");
    // Object N has already been written above; going on to the end would write it a second time.
    return;
  }
  WriteObject(T + "\r\n", N, true);
}

// Writes drawing operators as a form object of W by H units and returns its number for use in an
// /AP entry. Its coordinates start at 0 0 in the lower left corner of the field, not of the page.
// With a null Font the resources name no font, so the content must not show text.
Integer TgtExPDFEngine::WriteAppearance(const AnsiString& Content, double W, double H, TgtPDFFont* Font) {
  const Integer N = NextObjectNumber();
  std::string Data = Content;
  EncryptStream(Data, N);
  AnsiString Res = "/Resources << /ProcSet [/PDF";
  if (Font) {
    Res += " /Text] /Font << /F" + std::to_string(FontIndex(Font)) + " " + ObjectRef(Font->Info().ObjectNumber) + " >>";
  } else {
    Res += "]";
  }
  WriteObject("/Length " + std::to_string(Data.size()) + "/Subtype /Form /BBox [0 0 " + FormatNumber(W) + " " +
                  FormatNumber(H) + "]" + Res + " >>\r\n",
              N, false);
  WriteRaw("stream\r\n");
  WriteRaw(Data);
  WriteRaw("\r\nendstream\r\nendobj\r\n");
  return N;
}

// Does the same as WriteAppearance, but takes a complete /Resources entry, including its closing
// brackets. That lets the content use fonts that the engine does not manage, such as ZapfDingbats.
Integer TgtExPDFEngine::FormAppearance(const AnsiString& Content, double W, double H, const AnsiString& Resources) {
  const Integer A = NextObjectNumber();
  std::string Data = Content;
  EncryptStream(Data, A);
  WriteObject("/Length " + std::to_string(Data.size()) + "/Subtype /Form /BBox [0 0 " + FormatNumber(W) + " " +
                  FormatNumber(H) + "]" + Resources + "\r\n",
              A, false);
  WriteRaw("stream\r\n");
  WriteRaw(Data);
  WriteRaw("\r\nendstream\r\nendobj\r\n");
  return A;
}

// The group holds the value; each button is a widget of its own, on with
// its option's name, off with /Off.
void TgtExPDFEngine::WriteRadioGroup(Integer N, std::size_t Index, TgtPDFRadioGroup& G, const AnsiString& DA) {
  static const char* const Symbols[] = {"4", "l", "8", "u", "n", "H"};
  const AnsiString Sym = Symbols[std::min<int>(G.Symbol, 5)];
  const AnsiString Bg = ColorToPDFRGB(G.BackgroundColor), Bc = ColorToPDFRGB(G.BorderColor);
  const AnsiString TextColor = ColorToPDFRGB(G.Font->GetColor());
  const double Size = G.Font->GetSize();
  const auto& Widgets = FRadioWidgets[N];
  // An index outside the list, including a negative one, means no button is on, and the group's
  // value becomes /Off.
  const bool HasSelection = G.Selected >= 0 && std::size_t(G.Selected) < G.Buttons.size();
  // An option is a PDF name: only characters a name may hold.
  auto OptionName = [](const AnsiString& S) {
    AnsiString Out;
    // "Yes/No 1" becomes "Yes_No_1", since a slash or a space would end the name early. Each byte
    // outside printable ASCII also becomes '_'.
    for (char C : S)
      Out += (C > ' ' && C < 0x7F && !std::strchr("()<>[]{}/%#", C)) ? C : '_';
    return Out.empty() ? AnsiString("Option") : Out;
  };
  // The value must match the name of a button's "on" state exactly. Both pass through OptionName,
  // so keep the two uses together.
  const AnsiString Value = HasSelection ? "/" + OptionName(G.Buttons[std::size_t(G.Selected)].Option) : "/Off";
  AnsiString Kids;
  for (const auto& W : Widgets) Kids += " " + ObjectRef(W.first);
  // PDF counts flag bits from 1: bit 16 (32768) marks the buttons as radio buttons and bit 15
  // (16384) stops a click from switching the chosen one off.
  Integer Flags = G.OptionFlags() | 32768 | (G.NoToggleToOff ? 16384 : 0);
  const AnsiString Title = "/T " + HexText(G.Name.empty() ? WideString(UTF8Decode("RBtn" + std::to_string(Index))) : G.Name, N);
  WriteObject(DA + " /FT /Btn /Kids [" + Kids + " ] /DV " + Value + " /V " + Value + " " + Title + " /Ff " +
                  std::to_string(Flags) + "\r\n",
              N, true);
  const AnsiString Zadb = "/Resources << /ProcSet [/PDF /Text] /Font << /ZaDb << /Type /Font /Subtype /Type1 "
                          "/BaseFont /ZapfDingbats >> >> >>";
  // Widgets is empty if the group's page never ended; then no button is written. Checking both
  // sizes keeps the index valid in either list.
  for (std::size_t I = 0; I < Widgets.size() && I < G.Buttons.size(); ++I) {
    const auto& B = G.Buttons[I];
    // Only the size matters here, as the appearance has its own origin. The absolute value makes
    // it positive whichever way the y axis runs.
    const double W = std::abs(ToPDFX(B.Right) - ToPDFX(B.Left)), H = std::abs(ToPDFY(B.Top) - ToPDFY(B.Bottom));
    const AnsiString Opt = "/" + OptionName(B.Option);
    // Draws one state of the button: background and border, and when on, an inner box in the text
    // colour with the symbol in white on top.
    auto Look = [&](bool On) {
      AnsiString S = Bg + " rg 0 0 " + FormatNumber(W) + " " + FormatNumber(H) + " re f " + Bc + " RG 1 w 0.5 0.5 " +
                     FormatNumber(W - 1) + " " + FormatNumber(H - 1) + " re S";
      if (On)
        S += " " + TextColor + " rg 2 2 " + FormatNumber(W - 4) + " " + FormatNumber(H - 4) + " re f BT /ZaDb " +
             FormatNumber(Size) + " Tf 1 g 1 0 0 1 0.77 1.405 Tm (" + Sym + ") Tj ET";
      return FormAppearance(S, W, H, Zadb);
    };
    // Each button needs four appearances, normal and pressed, each on and off. They are written
    // before the widget because it refers to their numbers.
    const Integer NOn = Look(true), NOff = Look(false), DOn = Look(true), DOff = Look(false);
    const bool On = Integer(I) == G.Selected;
    const Integer WN = Widgets[I].first;
    WriteObject("/Type /Annot/Subtype /Widget/P " + ObjectRef(PageObjectNumber(G.PageNo)) + " /Rect [ " +
                    Widgets[I].second + " ] /Parent " + ObjectRef(N) + " /MK << /BG [" + Bg + "] /BC [" + Bc +
                    "] /CA " + PdfString(Sym, WN) + " >> /AS " + (On ? Opt : AnsiString("/Off")) + " /F 4 /AP << /N << " +
                    Opt + " " + ObjectRef(NOn) + " /Off " + ObjectRef(NOff) + " >> /D << " + Opt + " " +
                    ObjectRef(DOn) + " /Off " + ObjectRef(DOff) + " >> >>\r\n",
                WN, true);
  }
}

// Draws the field's appearance, then writes its dictionary as object N. The appearance objects
// come first, since the dictionary needs their numbers. Index is the position in the queue and
// serves only to make up a name for an unnamed field.
void TgtExPDFEngine::WriteField(Integer N, std::size_t Index, TgtPDFFormField& F) {
  static const char* const Symbols[] = {"4", "l", "8", "u", "n", "H"};
  TgtPDFFont* Font = FontFor(F.Font.get());
  // A reader draws what is typed into the field with the font's widths.
  Font->MeasureEveryCode();
  const double Size = F.Font->GetSize();
  const AnsiString FontName = "/F" + std::to_string(FontIndex(Font));
  const AnsiString TextColor = ColorToPDFRGB(F.Font->GetColor());
  // The default appearance names the font as /F plus its index. FinishDocument lists the same name
  // in the form's /DR resources, where a reader looks it up when the user types.
  const AnsiString DA = "/DA " + PdfString(FontName + " " + FormatNumber(Size) + " Tf " + TextColor + " rg ", N);
  const AnsiString Rect = FRects.count(N) ? FRects[N] : PdfRect(F);
  const double W = std::abs(ToPDFX(F.Right) - ToPDFX(F.Left)), H = std::abs(ToPDFY(F.Top) - ToPDFY(F.Bottom));
  const AnsiString Bg = ColorToPDFRGB(F.BackgroundColor), Bc = ColorToPDFRGB(F.BorderColor);
  // Left open on purpose: each kind of field adds its own keys, such as /CA, and then closes it
  // with ">>".
  const AnsiString MK = "/MK << /BC [" + Bc + "] /BG [" + Bg + "]";
  // A form needs distinct field names, so an unnamed field gets a prefix and its position: a text
  // field in third place becomes "Text2".
  auto Name = [&](const char* Prefix) {
    return "/T " + HexText(F.Name.empty() ? WideString(UTF8Decode(Prefix + std::to_string(Index))) : F.Name, N);
  };
  const AnsiString Border = Bg + " rg 0 0 " + FormatNumber(W) + " " + FormatNumber(H) + " re f " + Bc +
                            " RG 0.5 0.5 " + FormatNumber(W - 1) + " " + FormatNumber(H - 1) + " re S ";
  Integer Flags = F.OptionFlags();
  AnsiString T;
  if (auto* Tx = dynamic_cast<TgtPDFTextField*>(&F)) {
    // Flag values are powers of two of the PDF bit number less one: bit 13, multiline, is 4096,
    // and bit 14, password, is 8192.
    if (Tx->Multiline) Flags |= 4096;
    if (Tx->Password) Flags |= 8192;
    if (Tx->FileSelect) Flags |= 1048576;
    if (Tx->DoNotSpellCheck) Flags |= 4194304;
    if (Tx->DoNotScroll) Flags |= 8388608;
    const AnsiString Text = UTF8Encode(Tx->Text);
    AnsiString Pos;
    if (Tx->Multiline) {
      Pos = " 4 " + FormatNumber(H - Size);
    } else {
      const double TextW = Size * 0.5 * double(Text.size());   // an average glyph width
      // For "Hello" at size 10 the estimated width is 25, so in a field of 100 by 20 the text
      // starts at x 37.5 and y 7. The minimum of 2 keeps the start inside the border when the text
      // is too long.
      Pos = " " + FormatNumber(std::max(2.0, (W - TextW) / 2)) + " " + FormatNumber(std::max(2.0, (H - Size) / 2 + 2));
    }
    // A reader replaces the part between /Tx BMC and EMC when the value changes. The border stays
    // outside it, and the clip one unit inside the edge keeps the text off the border.
    const Integer Ap = WriteAppearance(Border + "/Tx BMC q 1 1 " + FormatNumber(W - 2) + " " + FormatNumber(H - 2) +
                                           " re W n BT " + FontName + " " + FormatNumber(Size) + " Tf " +
                                           TextColor + " rg" + Pos + " Td (" + EscapePDFString(Text) +
                                           ") Tj ET Q EMC",
                                       W, H, Font);
    // The text is written both as the value and as the default value, so a form reset brings it
    // back.
    T = "/Type /Annot /Subtype /Widget " + MK + " >> /Rect [ " + Rect + " ] " + DA + " /FT /Tx /Q 0 /V " +
        HexText(Tx->Text, N) + " /DV " + HexText(Tx->Text, N) + " /AP << /N " + ObjectRef(Ap) + " >> " +
        Name("Text");
    if (Tx->MaxLength > 0) T += " /MaxLen " + std::to_string(Tx->MaxLength);
  } else if (auto* C = dynamic_cast<TgtPDFCheckBox*>(&F)) {
    const AnsiString Sym = Symbols[std::min<int>(C->Symbol, 5)];
    auto Box = [&](bool On) {
      const AnsiString Base = Bg + " rg 0 0 " + FormatNumber(W) + " " + FormatNumber(H) + " re f " + Bc +
                              " RG 1 w 0.5 0.5 " + FormatNumber(W - 1) + " " + FormatNumber(H - 1) + " re S";
      if (!On) return Base;
      return Base + " BT /ZaDb " + FormatNumber(Size) + " Tf " + TextColor + " rg 1 0 0 1 0.77 1.405 Tm (" + Sym +
             ") Tj ET";
    };
    // The symbol's face is ZapfDingbats, one of the readers' standard fonts.
    const AnsiString Zadb = "/ZaDb << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>";
    auto Ap = [&](bool On) {
      return FormAppearance(Box(On), W, H, "/Resources << /ProcSet [/PDF /Text] /Font << " + Zadb + " >> >>");
    };
    // The state names /Yes and /Off have to agree in /N, /D, /V, /DV and /AS; a reader picks the
    // drawing whose name equals /AS.
    const Integer NOn = Ap(true), NOff = Ap(false), DOn = Ap(true), DOff = Ap(false);
    const AnsiString State = C->Checked ? "/Yes" : "/Off";
    T = "/Type /Annot /Rect [ " + Rect + " ] /H /N /FT /Btn /Subtype /Widget " + DA + " " + MK + " /CA " +
        PdfString(Sym, N) + " >> /AP << /N << /Yes " + ObjectRef(NOn) + " /Off " + ObjectRef(NOff) +
        " >> /D << /Yes " + ObjectRef(DOn) + " /Off " + ObjectRef(DOff) + " >> >> " + Name("ChBtn") + " /V " +
        State + " /DV " + State + " /AS " + State;
  } else if (auto* B = dynamic_cast<TgtPDFPushButton*>(&F)) {
    // Bit 17 makes the button a push button, which keeps no value; that is why no /V is written
    // for it.
    Flags |= 65536;
    const AnsiString FontRes =
        "/Resources << /ProcSet [/PDF /Text] /Font << " + FontName + " " + ObjectRef(Font->Info().ObjectNumber) + " >> >>";
    // A raised button: a 2-unit border and a bevel, lit from the top left
    // (from the bottom right while pressed, with the caption moved in).
    auto Look = [&](const WideString& Caption, bool Down) {
      const AnsiString Wd = FormatNumber(W), Hd = FormatNumber(H);
      // Swapping the two greys turns the raised edge into a sunken one while the button is
      // pressed.
      const AnsiString Light = Down ? "0.502 g " : "1 g ", Dark = Down ? "1 g " : "0.502 g ";
      AnsiString S = Bg + " rg 0 0 " + Wd + " " + Hd + " re f " + Bc + " RG 2 w 1 1 " + FormatNumber(W - 2) + " " +
                     FormatNumber(H - 2) + " re S " + Light + "2 2 m 2 " + FormatNumber(H - 2) + " l " +
                     FormatNumber(W - 2) + " " + FormatNumber(H - 2) + " l " + FormatNumber(W - 4) + " " +
                     FormatNumber(H - 4) + " l 4 " + FormatNumber(H - 4) + " l 4 4 l f " + Dark +
                     FormatNumber(W - 2) + " " + FormatNumber(H - 2) + " m " + FormatNumber(W - 2) + " 2 l 2 2 l 4 4 l " +
                     FormatNumber(W - 4) + " 4 l " + FormatNumber(W - 4) + " " + FormatNumber(H - 4) + " l f";
      const AnsiString Text = UTF8Encode(Caption);
      const double TextW = Size * 0.5 * double(Text.size());
      // The matrix moves the caption 2 units right and 2 down while pressed; q and Q keep the move
      // from affecting anything else.
      S += AnsiString(" q") + (Down ? " 1 0 0 1 2 -2 cm" : "") + " BT " + FontName + " " + FormatNumber(Size) +
           " Tf " + TextColor + " rg " + FormatNumber(std::max(2.0, (W - TextW) / 2)) + " " +
           FormatNumber(std::max(2.0, (H - Size) / 2 + 2)) + " Td (" + EscapePDFString(Text) + ") Tj ET Q";
      return FormAppearance(S, W, H, FontRes);
    };
    T = "/Type /Annot /Subtype /Widget /Rect [ " + Rect + " ] /TU " + HexText(B->Tooltip, N) + " " + DA +
        " /FT /Btn ";
    if (!B->Caption.empty()) {
      // Missing captions fall back to the normal one, so the button does not go blank when pressed
      // or pointed at.
      const WideString DownText = B->DownCaption.empty() ? B->Caption : B->DownCaption;
      const WideString OverText = B->RolloverCaption.empty() ? B->Caption : B->RolloverCaption;
      const Integer Up = Look(B->Caption, false), Dn = Look(DownText, true), Over = Look(OverText, false);
      T += MK + " /AC " + HexText(DownText, N) + " /RC " + HexText(OverText, N) + " /CA " + HexText(B->Caption, N) +
           " >> /H /P /AP << /N " + ObjectRef(Up) + " /D " + ObjectRef(Dn) + " /R " + ObjectRef(Over) + " >> ";
    } else {
      // Without a caption the button gets no appearance and no highlight: it is only an active
      // area over whatever the page shows there.
      T += "/H /N ";
    }
    T += Name("Btn");
    switch (B->Action) {
      case baResetForm: T += " /A << /S /ResetForm >>"; break;
      case baSubmitForm:
        // In /Flags, 32 asks for XFDF and 4 for the HTML form format, which is used for every
        // format other than sfXFDF.
        T += AnsiString(" /A << /S /SubmitForm ") + (B->SubmitFormat == sfXFDF ? "/Flags 32 " : "/Flags 4 ") +
             "/F " + PdfString(B->Address, N) + " >>";
        break;
      case baJavaScript: T += " /A << /S /JavaScript /JS " + PdfString(B->Script, N) + " >>"; break;
      case baNone: break;
    }
  } else if (auto* G = dynamic_cast<TgtPDFRadioGroup*>(&F)) {
    // The group writes its own object and its widgets, so the common ending below must not run for
    // it.
    WriteRadioGroup(N, Index, *G, DA);
    return;
  } else if (auto* Ch = dynamic_cast<TgtPDFChoiceField*>(&F)) {
    auto* Combo = dynamic_cast<TgtPDFComboBox*>(Ch);
    auto* List = dynamic_cast<TgtPDFListBox*>(Ch);
    // Bit 18 (131072) turns a choice field into a combo box and bit 19 (262144) lets the user type
    // a value. Without bit 18 it is a list box.
    if (Combo) Flags |= 131072 | (Combo->Editable ? 262144 : 0);
    if (List && List->MultiSelect) Flags |= 2097152;
    const bool HasSelection = Ch->Selected >= 0 && std::size_t(Ch->Selected) < Ch->Items.size();
    // With nothing selected, "Choice" becomes the value and the default value, but it is not
    // drawn: the text below appears only for a real selection.
    const WideString Value = HasSelection ? Ch->Items[std::size_t(Ch->Selected)] : WideString(u"Choice");
    AnsiString Opt = "/Opt [";
    for (const WideString& I : Ch->Items) Opt += " " + HexText(I, N);
    Opt += " ]";
    // A sunken box: a 1-unit border and a grey bevel; a list shows its
    // lines from the top, the chosen one on a dark bar.
    const AnsiString Wd = FormatNumber(W), Hd = FormatNumber(H);
    AnsiString S = Bg + " rg 0 0 " + Wd + " " + Hd + " re f " + Bc + " RG 1 w 0.5 0.5 " + FormatNumber(W - 1) + " " +
                   FormatNumber(H - 1) + " re S 0.502 g 1 1 m 1 " + FormatNumber(H - 1) + " l " +
                   FormatNumber(W - 1) + " " + FormatNumber(H - 1) + " l " + FormatNumber(W - 2) + " " +
                   FormatNumber(H - 2) + " l 2 " + FormatNumber(H - 2) + " l 2 2 l f 0.7529 g " +
                   FormatNumber(W - 1) + " " + FormatNumber(H - 1) + " m " + FormatNumber(W - 1) + " 1 l 1 1 l 2 2 l " +
                   FormatNumber(W - 2) + " 2 l " + FormatNumber(W - 2) + " " + FormatNumber(H - 2) + " l f";
    S += " /Tx BMC q 2 2 " + FormatNumber(W - 4) + " " + FormatNumber(H - 4) + " re W n";
    if (List) {
      for (std::size_t I = 0; I < Ch->Items.size(); ++I) {
        // Y is the foot of row I, counted from the top. With H = 50 and Size = 10 the rows lie at
        // 37, 27, 17 and 7; the fifth would be at -3 and ends the loop. Items that do not fit are
        // still in /Opt.
        const double Y = H - 2 - Size * double(I + 1) - 1;
        if (Y < 0) break;
        const bool On = Integer(I) == Ch->Selected;
        if (On) S += " 0 0 0.502 rg 2 " + FormatNumber(Y - 1) + " " + FormatNumber(W - 4) + " " +
                     FormatNumber(Size + 1) + " re f";
        // The chosen row is drawn in white so that it stands out from the bar beneath it, which
        // has to be painted first.
        S += " BT " + FontName + " " + FormatNumber(Size) + " Tf " + (On ? AnsiString("1 1 1") : TextColor) +
             " rg 4 " + FormatNumber(Y + 1) + " Td (" + EscapePDFString(UTF8Encode(Ch->Items[I])) + ") Tj ET";
      }
    } else if (HasSelection) {
      S += " BT " + FontName + " " + FormatNumber(Size) + " Tf " + TextColor + " rg 4 " +
           FormatNumber(std::max(2.0, (H - Size) / 2 + 2)) + " Td (" + EscapePDFString(UTF8Encode(Value)) + ") Tj ET";
    }
    // Closes the q and the BMC opened before the items; both must stay balanced for each kind of
    // choice field.
    S += " Q EMC";
    const Integer Ap = FormAppearance(S, W, H,
                                      "/Resources << /ProcSet [/PDF /Text] /Font << " + FontName + " " +
                                          ObjectRef(Font->Info().ObjectNumber) + " >> >>");
    const AnsiString V = " /V " + HexText(Value, N) + " /DV " + HexText(Value, N);
    T = "/Type /Annot /Subtype /Widget /Rect [ " + Rect + " ] " + Opt + " " + DA + " /FT /Ch " + MK + " >> ";
    if (List) T += V + " /AP << /N " + ObjectRef(Ap) + " >> " + Name("List");
    else T += "/AP << /N " + ObjectRef(Ap) + " >> " + Name("Combo") + V;
  } else {
    return;
  }
  // Annotation flag 4 makes the field print with the page. Flags is written here because the
  // branches above were still adding bits to it.
  T += " /F 4 /Ff " + std::to_string(Flags) + "\r\n";
  WriteObject(T, N, true);
}

// Writes the XMP packet as object FMetadataNumber, which BuildCatalog must have reserved. Each
// entry gets a description of its own that declares the namespace it uses.
void TgtExPDFEngine::WriteMetadata() {
  static const char* const Prefix[] = {"pdf", "xmp", "dc", "xmpBJ", "xmpRights", "xmpTPg"};
  static const char* const Uri[] = {"http://ns.adobe.com/pdf/1.3/", "http://ns.adobe.com/xap/1.0/",
                                    "http://purl.org/dc/elements/1.1/", "http://ns.adobe.com/xap/1.0/bj/",
                                    "http://ns.adobe.com/xap/1.0/rights/", "http://ns.adobe.com/xap/1.0/t/pg/"};
  // The begin attribute holds a UTF-8 byte order mark, which tells a reader the encoding of the
  // packet.
  std::string P = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                  "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                  "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
                  "xmlns:iX='http://ns.adobe.com/iX/1.0/'>\r\n\r\n";
  for (const auto& E : FMetadata) {
    // Prefix and Uri are read with the same index, so their order has to stay in step; larger
    // schema values fall to the last pair.
    const int K = std::min<int>(E.Schema, 5);
    const AnsiString Name = XmlElementName(E.Name);
    // The value is escaped as markup text, while the name goes through XmlElementName, because an
    // element name cannot contain escapes.
    P += "<rdf:Description about=''\r\n xmlns:" + std::string(Prefix[K]) + "='" + Uri[K] + "'>\r\n<" + Prefix[K] +
         ":" + Name + ">" + MarkupEscape(E.Value, TMarkupEscape::XmlLines) + "</" + Prefix[K] + ":" + Name + ">\r\n</rdf:Description>\r\n\r\n";
  }
  P += "</rdf:RDF>\r\n</x:xmpmeta>\r\n<?xpacket end='w'?>";
  std::string Data = P;
  EncryptStream(Data, FMetadataNumber);
  WriteObject("/Type /Metadata\r\n/Subtype /XML\r\n/Length " + std::to_string(Data.size()) + "\r\n", FMetadataNumber,
              false);
  WriteRaw("stream\r\n");
  WriteRaw(Data);
  WriteRaw("\r\nendstream\r\nendobj\r\n");
}

// Writes the queued items and then the objects promised in the catalog, so BuildCatalog must have
// run before this call. Each reserved number is set back to 0 once its object is written.
void TgtExPDFEngine::FinishDocument() {
  // Closed first, so that nothing can be added to the lists while the loops below hold references
  // into them.
  FQueuesOpen = false;
  for (auto& [N, A] : FAnnotations) WriteAnnotation(N, *A);
  for (std::size_t I = 0; I < FFields.size(); ++I) WriteField(FFields[I].first, I, *FFields[I].second);
  if (FAcroFormNumber) {
    AnsiString T = "/Fields [";
    AnsiString Fonts;
    for (auto& [N, F] : FFields) {
      // Names the group for radio buttons, not its widgets; those are reached through the group's
      // /Kids.
      T += std::to_string(N) + " 0 R ";
      TgtPDFFont* Font = FontFor(F->Font.get());
      const AnsiString Entry = " /F" + std::to_string(FontIndex(Font)) + " " + ObjectRef(Font->Info().ObjectNumber);
      // Fields often share a font, and a name may appear only once in the dictionary. The blank
      // after the index keeps /F1 from being found inside /F11.
      if (Fonts.find(Entry) == std::string::npos) Fonts += Entry;
    }
    T += "]";
    if (!FFields.empty())
      T += "/DA " + PdfString("/F" + std::to_string(FontIndex(FontFor(FFields.front().second->Font.get()))) +
                                  " 12 Tf 0 g",
                              FAcroFormNumber);
    T += "/DR << /Font <<" + Fonts + ">> >>\r\n";
    WriteObject(T, FAcroFormNumber, true);
    FAcroFormNumber = 0;
  }
  if (FMetadataNumber) {
    WriteMetadata();
    FMetadataNumber = 0;
  }
  // Frees the queued objects. This has to wait until the annotations, the fields and the form are
  // written, since all of them read from these lists.
  FAnnotations.clear();
  FFields.clear();
  FMetadata.clear();
  FPageActions.clear();
  FRects.clear();
  FShapes.clear();
  FRadioWidgets.clear();
  if (FActionNumber) {
    AnsiString T;
    // Events without a script are left out. The encrypted script is written in hex, so its bytes
    // need no escaping.
    auto Add = [&](const char* Key, const AnsiString& Js) {
      if (Js.empty()) return;
      T += AnsiString(Key) + " << /S /JavaScript/JS <" + StrToHex(EncryptString(Js, FActionNumber)) + "> >>\r\n";
    };
    // W stands for "will" and D for "did": /WP runs before printing and /DP after it, /WS and /DS
    // do the same for saving, and /WC runs before closing.
    Add("/WP", FJavaScript->BeforePrint);
    Add("/DP", FJavaScript->AfterPrint);
    Add("/WS", FJavaScript->BeforeSave);
    Add("/DS", FJavaScript->AfterSave);
    Add("/WC", FJavaScript->BeforeClose);
    WriteObject(T, FActionNumber, true);
    FActionNumber = 0;
  }
  // The base class finishes the document, so every object of this class has to be written before
  // this call.
  TgtCustomPDFEngine::FinishDocument();
}

// Returns a new stream, owned by the caller and set to its start. The bitmap is only read.
// ifCCITT3 selects one-dimensional coding, other formats the two-dimensional one.
std::unique_ptr<TMemoryStream> TgtExPDFEngine::EncodeCCITT(TBitmap* Bitmap, TgtOutputImageFormat Format) {
  auto Out = std::make_unique<TMemoryStream>();
  if (!Bitmap || Bitmap->Empty()) {
    // A null or empty bitmap still gives the end-of-block mark in two-dimensional coding; in
    // ifCCITT3 there is no such mark and the stream stays empty.
    if (Format != ifCCITT3) {
      const std::string E = gtEncodeFax({}, 0, true);
      Out->WriteBuffer(E.data(), Integer(E.size()));
      Out->SetPosition(0);
    }
    return Out;
  }
  TBitmap Copy;
  Copy.Assign(Bitmap);
  // Converting a copy gives three bytes per pixel, as the index 3 * X below expects, and leaves
  // the caller's bitmap as it was.
  Copy.SetPixelFormat(pf24bit);
  const TDib Dib = Copy.SaveToDib();
  const Integer W = Dib.Width(), H = Dib.Height();
  std::vector<std::vector<bool>> Rows(std::size_t(H), std::vector<bool>(std::size_t(W), false));
  for (Integer Y = 0; Y < H; ++Y) {
    const Byte* R = Dib.ScanLine(Y);
    for (Integer X = 0; X < W; ++X) {
      // Dark pixels are black, as a monochrome conversion would leave them.
      const Integer Lum = (R[3 * X] * 114 + R[3 * X + 1] * 587 + R[3 * X + 2] * 299) / 1000;
      // The bytes lie in the order blue, green, red, and the weights add up to 1000, so Lum runs
      // from 0 to 255. Pure red gives 76 and becomes black; pure green gives 149 and stays white.
      Rows[std::size_t(Y)][std::size_t(X)] = Lum < 128;
    }
  }
  const std::string E = gtEncodeFax(Rows, W, Format != ifCCITT3);
  if (!E.empty()) Out->WriteBuffer(E.data(), Integer(E.size()));
  Out->SetPosition(0);
  return Out;
}
