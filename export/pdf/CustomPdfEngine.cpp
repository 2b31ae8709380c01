/*
 * Turns the calls of an export run into the bytes of a PDF file, shaped by the settings objects
 * copied in the first part. StartDocument resets the per-document state and writes the header;
 * BeginPage reserves object numbers and starts the content text, which EndPage closes, compresses
 * and encrypts as the settings ask, and writes; FinishDocument adds the shared objects, the
 * cross-reference table and the trailer. A number can be handed out long before its object is
 * written, so references may point forward. WriteObject notes where an object starts and WriteRaw
 * counts the bytes; the cross-reference table rests on both, so output has to pass through them.
 */
#include "export/pdf/CustomPdfEngine.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <zlib.h>
#include "export/engine/WriterUtils.h"

// --- settings objects -------------------------------------------------------------

void TgtCompression::Assign(TPersistent* Source) {
  // Null or an object of another class fails the cast and is left to the base class to deal with;
  // no field here changes then.
  auto* S = dynamic_cast<TgtCompression*>(Source);
  if (!S) return TPersistent::Assign(Source);
  Enabled = S->Enabled;
  Level = S->Level;
}

void TgtPDFPreferences::Assign(TPersistent* Source) {
  // The inherited settings are copied for whatever source the base accepts; the PDF ones follow
  // only when the source is a PDF preferences object too.
  TgtPlainSheetPreferences::Assign(Source);
  if (auto* S = dynamic_cast<TgtPDFPreferences*>(Source)) {
    FEmbedTrueTypeFonts = S->FEmbedTrueTypeFonts;
    SetActiveHyperLinks(S->GetActiveHyperLinks());
  }
}

void TgtPresentationMode::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TgtPresentationMode*>(Source);
  if (!S) return TPersistent::Assign(Source);
  Duration = S->Duration;
  TransitionEffect = S->TransitionEffect;
}

void TgtViewerPreferences::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TgtViewerPreferences*>(Source);
  if (!S) return TPersistent::Assign(Source);
  PageLayout = S->PageLayout;
  PageMode = S->PageMode;
  HideToolBar = S->HideToolBar;
  HideMenuBar = S->HideMenuBar;
  HideWindowUI = S->HideWindowUI;
  FitWindow = S->FitWindow;
  CenterWindow = S->CenterWindow;
  NonFullScreenPageMode = S->NonFullScreenPageMode;
  // Copies the values into this object's own presentation settings; the pointer itself is not
  // taken over, as each owner deletes its own.
  PresentationMode->Assign(S->PresentationMode.get());
}

// --- engine -------------------------------------------------------------------------

TgtCustomPDFEngine::TgtCustomPDFEngine(TComponent* AOwner)
    : TgtCustomPlainsheetEngine(AOwner),
      FPointsPerPixel(72.0 / gtScreenPPI()),
      FFontEmbedExcludeList(std::make_unique<TStringList>()),
      FCompression(std::make_unique<TgtCompression>()),
      FViewerPreferences(std::make_unique<TgtViewerPreferences>()),
      FEncryption(std::make_unique<TgtPDFEncryptionSettings>()) {
  SetFileExtension("pdf");
  SetFileDescription("Adobe PDF Files");
  SetCapabilities(0x0387);
  // While a base constructor runs, virtual calls do not reach this class, so the preferences are
  // remade here, where GetPreferencesClass gives the PDF kind. The static_cast in GetPreferences
  // depends on it.
  RecreatePreferences();
}

TgtPDFPreferences* TgtCustomPDFEngine::GetPreferences() const {
  // The constructor remade the object with this class.
  return static_cast<TgtPDFPreferences*>(TgtCustomDocumentEngine::GetPreferences());
}

TgtCustomPDFEngine::~TgtCustomPDFEngine() = default;

std::unique_ptr<TgtPreferences> TgtCustomPDFEngine::GetPreferencesClass() {
  return std::make_unique<TgtPDFPreferences>();
}

AnsiString TgtCustomPDFEngine::FormatNumber(double V) {
  // A PDF number has no form for infinity or NaN, so both become 0.0000 rather than break the
  // syntax of the object.
  if (!std::isfinite(V)) V = 0;
  // Four decimals; a value that rounds to zero is written without its sign.
  if (std::fabs(V) < 0.00005) V = 0;
  char Buf[64];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::fixed, 4);
  return AnsiString(Buf, R.ptr);
}

AnsiString TgtCustomPDFEngine::ZoneText(Integer Bias) {
  // East of UTC has a negative bias.
  const Integer Off = -Bias;
  const char Sign = Off < 0 ? '-' : '+';
  const Integer A = std::abs(Off);
  char Buf[16];
  // Hours and minutes are split from the absolute offset, so the sign appears once: a bias of -330
  // gives 330 and "+05'30'", a bias of 300 gives "-05'00'".
  std::snprintf(Buf, sizeof Buf, "%c%.2d'%.2d'", Sign, A / 60, A % 60);
  return Buf;
}

void TgtCustomPDFEngine::WriteRaw(const std::string& S) {
  if (S.empty()) return;
  FOutput->WriteBuffer(S.data(), Integer(S.size()));
  // Must grow by exactly what was written: object offsets and the startxref value are read from
  // this count.
  FOutputSize += Int64(S.size());
}

void TgtCustomPDFEngine::WriteObject(const AnsiString& Text, Integer N, bool Close) {
  // The offset is taken before the header goes out, so it points at the first digit of "N 0 obj",
  // where a reader looks for the object.
  FOffsets.emplace_back(FOutputSize, N);
  std::string S = ObjectHeader(N) + "\r\n";
  // A line break in Text is the sign of a dictionary body, which is why callers end such bodies
  // with "\r\n" and leave out the brackets. Text without one, such as a length "512" or an array,
  // is written bare.
  if (Text.find("\r\n") != std::string::npos) S += "<<\r\n" + Text + ">>";
  else S += Text;
  S += "\r\n";
  // With Close false the object stays open for a stream; the caller then writes the stream and
  // "endobj" itself.
  if (Close) S += "endobj\r\n";
  WriteRaw(S);
}

std::string TgtCustomPDFEngine::CompressData(std::string_view Data) {
  // The plain copy matches the /Filter entries, which are left out under the same setting; data
  // and dictionary must agree on it.
  if (!FCompression->Enabled) return std::string(Data);
  static const int Levels[] = {0, 1, Z_DEFAULT_COMPRESSION};
  // Indexed by TgtCompressionLevel: clFastest gives zlib level 0, which stores without shrinking,
  // clNormal gives 1 and clMaxCompress zlib's own default. A larger value is held to the last
  // entry.
  return FDeflater.Compress(Data, Levels[std::min<int>(FCompression->Level, 2)]);
}

AnsiString TgtCustomPDFEngine::FilterEntry(TgtOutputImageFormat Format) const {
  switch (Format) {
    // Bitmap data has a filter only when compression is on; the JPEG and CCITT entries name the
    // image's own coding and so do not depend on that setting.
    case ifBMP: return FCompression->Enabled ? "/Filter/FlateDecode" : "";
    case ifJPEG: return "/Filter/DCTDecode";
    case ifCCITT3:
    case ifCCITT4: return "/Filter[/CCITTFaxDecode]";
    default: return "";
  }
}

AnsiString TgtCustomPDFEngine::TextString(const WideString& Text, Integer ObjectNumber) {
  // Big-endian UTF-16 after the byte order mark that tells readers so: "A" becomes FEFF0041 when
  // nothing is encrypted. Characters beyond 16 bits pass through as their two surrogate units.
  std::string B = "\xFE\xFF";
  for (char16_t C : Text) {
    B += char(C >> 8);
    B += char(C & 0xFF);
  }
  // Encryption works on the string's bytes, so it comes before the hex form. ObjectNumber must be
  // that of the object the string is written into, since a reader derives the key from it.
  return StrToHex(EncryptString(B, ObjectNumber));
}

double TgtCustomPDFEngine::ToPDFX(double X) const {
  // The result is in input-resolution units, which the matrix BeginPage writes scales back. With a
  // screen of 96 and an input of 192 per inch, X = 100 gives 100 * 0.75 * 192 / 96 = 150, and the
  // matrix's 0.5 makes that 75 points.
  return X * FPointsPerPixel * GetInputXRes() / gtScreenPPI();
}

double TgtCustomPDFEngine::ToPDFY(double Y) const {
  const double Scaled = Y * FPointsPerPixel * GetInputYRes() / gtScreenPPI();
  const Integer Page = GetPageNo();
  // Without a record for the current page there is no height to turn y over with, so the value is
  // only scaled; a zero height is treated alike.
  if (Page < 1 || Page > Integer(FPageInfos.size()) || !FPageInfos[std::size_t(Page - 1)]) return Scaled;
  const double H = FPageInfos[std::size_t(Page - 1)]->Height;
  if (H == 0) return Scaled;
  // The page height follows the vertical input resolution, as y does.
  return H * GetInputYRes() / gtScreenPPI() - Scaled;
}

Integer TgtCustomPDFEngine::CurrentPageInfoNumber() const {
  // Takes the record with the highest page number, skipping gaps. That is the current page as long
  // as pages are begun in ascending order; 0 means no page has been begun.
  for (auto It = FPageInfos.rbegin(); It != FPageInfos.rend(); ++It)
    if (*It) return (*It)->ObjectNumber;
  return 0;
}

void TgtCustomPDFEngine::EncryptStream(std::string& Data, Integer ObjectNumber) {
  // FCrypt exists in an unencrypted document as well, so the setting has to be tested along with
  // the pointer.
  if (FEncryption->GetEnabled() && FCrypt) Data = FCrypt->EncryptBuffer(Data, 0, ObjectNumber);
}

AnsiString TgtCustomPDFEngine::EncryptString(const AnsiString& Text, Integer ObjectNumber) {
  if (FEncryption->GetEnabled() && FCrypt) return FCrypt->EncryptBuffer(Text, 0, ObjectNumber);
  return Text;
}

std::unique_ptr<TMemoryStream> TgtCustomPDFEngine::EncodeCCITT(TBitmap*, TgtOutputImageFormat) { return nullptr; }

bool TgtCustomPDFEngine::ValidateOutputImageFormat(TgtOutputImageFormat Format, AnsiString& Message) {
  // Message is set only on refusal; for an accepted format the caller's text stays as it was.
  if (Format == ifGIF || Format == ifPNG || Format == ifMetafile) {
    Message = "The PDF Engine does not support image format";
    return false;
  }
  return true;
}

// --- document ----------------------------------------------------------------------

void TgtCustomPDFEngine::StartDocument() {
  TgtCustomPlainsheetEngine::StartDocument();
  FOutput = OpenDocumentOutput(GetFileName() + "." + OutputExtension());
  // Offsets count from the document's first byte, also when it follows
  // what a user stream held before.
  FOutputSize = 0;
  // These lists hold numbers and offsets of one document; anything left from an earlier run would
  // put wrong references into the new one.
  FOffsets.clear();
  FPageInfos.clear();
  ClearFonts();
  FImageVariants.clear();
  FPatterns.clear();
  FContent.clear();
  FDeferred.clear();
  FDeferredOffsets.clear();
  FCrypt.reset();
  FCatalogWritten = false;
  FOutlineRoot = 0;
  // Numbers 1 to 5 are fixed: catalog, page tree, information dictionary, procedure set and shared
  // resources. They can be referred to before they are written, and NextObjectNumber starts at 6.
  FObjectCount = 5;
  // Negative means no background image; FinishDocument tests for >= 0 before it names the image
  // and its pattern.
  FBackgroundImageNumber = -1;
  FThumbnailRequests.clear();
  FThumbnails.clear();
  // The local zone with daylight saving in force, as the date itself is.
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  char Buf[32];
  std::strftime(Buf, sizeof Buf, "%Y%m%d%H%M%S", &Local);
  // tm_gmtoff is in seconds east of UTC, while ZoneText wants minutes with the opposite sign: two
  // hours east is 7200, which becomes -120 and prints as "+02'00'".
  FCreationDate = "D:" + AnsiString(Buf) + ZoneText(Integer(-Local.tm_gmtoff / 60));
  // The length is 10 bytes for the version line and 7 for the comment line, whose bytes above 127
  // mark the file as binary. It is written after the count is reset, so the first object starts at
  // offset 17.
  WriteRaw(std::string("%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n", 17));
}

void TgtCustomPDFEngine::BuildCatalog(AnsiString& Text) {
  const TgtViewerPreferences& V = *FViewerPreferences;
  static const char* const Modes[] = {"/UseNone", "/UseOutlines", "/UseThumbs", "/FullScreen"};
  static const char* const Layouts[] = {"/SinglePage", "/OneColumn", "/TwoColumnLeft", "/TwoColumnRight"};
  static const char* const NonFull[] = {"/UseNone", "/UseOutlines", "/UseThumbs"};
  // The name tables follow the order of their enums, so a new enum value needs an entry at the
  // same place and a higher limit in std::min.
  Text = "/Type/Catalog/Pages " + ObjectRef(2) + "/PageMode" + Modes[std::min<int>(V.PageMode, 3)] +
         "/PageLayout" + Layouts[std::min<int>(V.PageLayout, 3)] + "/ViewerPreferences <<";
  if (V.CenterWindow) Text += "/CenterWindow true";
  if (V.FitWindow) Text += "/FitWindow true";
  if (V.HideWindowUI) Text += "/HideWindowUI true";
  if (V.HideMenuBar) Text += "/HideMenubar true";
  if (V.HideToolBar) Text += "/HideToolbar true";
  // The entry matters only for leaving full-screen mode, so it is written for that page mode
  // alone.
  if (V.PageMode == pmFullScreen)
    Text += AnsiString("/NonFullScreenPageMode") + NonFull[std::min<int>(V.NonFullScreenPageMode, 2)];
  Text += " >>";
  const TgtTOCList* Outline = GetOutline();
  // The root's number is reserved here because the catalog is written long before the outline. An
  // outline still empty at this point gets no number, and FinishDocument then writes none;
  // FOutlineRoot being set also keeps a second call from taking another number.
  if (Outline && !Outline->empty() && !FOutlineRoot) {
    FOutlineRoot = NextObjectNumber();
    Text += "/Outlines " + ObjectRef(FOutlineRoot);
  }
}

void TgtCustomPDFEngine::BeginPage() {
  TgtCustomPlainsheetEngine::BeginPage();
  FClipActive = false;
  FPathState = TPathState::None;
  FFigureClosed = false;
  FNewSubpath = true;
  FPathClipActive = false;
  FOpenPath.clear();
  FOpenSaves = 0;
  // One encryption state serves the whole document. It needs FCreationDate, so StartDocument must
  // have run, and it must exist before the first string or stream is encrypted.
  if (!FCrypt)
    FCrypt = std::make_unique<TgtPDFEncryption>(GetFileName() + GetFileExtension(), *FEncryption, FCreationDate);
  if (!FCatalogWritten) {
    AnsiString Cat;
    BuildCatalog(Cat);
    WriteObject(Cat + "\r\n", 1, true);
    FCatalogWritten = true;
  }
  FDeferredOffsets.clear();
  FDeferred.clear();
  FContent.clear();
  const double P = gtScreenPPI();
  // Opens the page's own "q", which EndPage closes last, and scales input-resolution units down to
  // points for all that follows in the content.
  FContent += "q " + FormatNumber(P / GetInputXRes()) + " 0 0 " + FormatNumber(P / GetInputYRes()) + " 0 0 cm\r\n";
  auto Info = std::make_unique<TgtPageInfo>();
  Info->ObjectNumber = NextObjectNumber();
  TgtPageItem* PageItem = GetCurrentPageItem();
  const TgtPageSettings& PS = PageItem ? PageItem->PageSettings : *GetPage();
  Info->Width = PS.WidthPx() * FPointsPerPixel;
  Info->Height = PS.HeightPx() * FPointsPerPixel;
  const std::size_t Index = std::size_t(std::max(1, GetPageNo()) - 1);
  // Records are placed by page number, so starting with page 3 leaves two null entries before it.
  // Loops over FPageInfos have to skip those.
  if (FPageInfos.size() <= Index) FPageInfos.resize(Index + 1);
  FPageInfos[Index] = std::move(Info);
  // Both numbers are taken now and written in EndPage; the page object refers to the first and the
  // content stream's dictionary to the second.
  FContentsNumber = NextObjectNumber();
  FLengthNumber = NextObjectNumber();
  FAnnotationRefs.clear();
  WriteBackground();
}

void TgtCustomPDFEngine::BuildPageObject(AnsiString& Text) {
  const TgtPageInfo* Info = nullptr;
  for (auto It = FPageInfos.rbegin(); It != FPageInfos.rend() && !Info; ++It) Info = It->get();
  Text = "/Type/Page/Parent " + ObjectRef(2) + "/MediaBox [0 0 " + FormatNumber(Info ? Info->Width : 0) + " " +
         FormatNumber(Info ? Info->Height : 0) + "]/Resources " + ObjectRef(5) + "/Contents " +
         ObjectRef(FContentsNumber);
  AnsiString Refs = FAnnotationRefs;
  while (!Refs.empty() && Refs.front() == ' ') Refs.erase(0, 1);
  if (GetPreferences()->GetActiveHyperLinks() && !Refs.empty()) Text += "/Annots [" + Refs + "]";
  if (FThumbNumber) Text += "/Thumb " + ObjectRef(FThumbNumber);
  const TgtPresentationMode& PM = *FViewerPreferences->PresentationMode;
  static const char* const Styles[] = {
      "/R", "/Split/Dm/H/M/I", "/Split/Dm/H/M/O", "/Split/Dm/V/M/I", "/Split/Dm/V/M/O", "/Blinds/Dm/H",
      "/Blinds/Dm/V", "/Box/M/I", "/Box/M/O", "/Wipe/Di 0", "/Wipe/Di 90", "/Wipe/Di 180", "/Wipe/Di 270",
      "/Dissolve", "/Glitter/Di 0", "/Glitter/Di 270", "/Glitter/Di 315"};
  const AnsiString D = std::to_string(PM.Duration);
  // Styles has one entry for each TgtTransitionEffect, in the same order. The one Duration serves
  // twice: as the time the page is shown and as the length of the transition, so 1 gives "/Dur 1"
  // and "/D 1".
  Text += "/Dur " + D + "/Trans <</Type/Trans/D " + D + "/S" + Styles[std::min<int>(PM.TransitionEffect, 16)] + " >>";
}

void TgtCustomPDFEngine::EndPage() {
  // Must come before BuildPageObject, which adds the /Thumb entry from this number.
  FThumbNumber = PageThumbnail();
  AnsiString Page;
  BuildPageObject(Page);
  WriteObject(Page + "\r\n", CurrentPageInfoNumber(), true);
  // The length is a reference because the stream's final size is not known yet. The object is left
  // open, and the stream is written straight after it.
  WriteObject("/Length " + ObjectRef(FLengthNumber) + (FCompression->Enabled ? "/Filter /FlateDecode" : "") + "\r\n",
              FContentsNumber, false);
  // Clips opened on the page are closed before the page's own "q" is.
  for (; FOpenSaves > 0; --FOpenSaves) FContent += "\r\nQ";
  FContent += "\r\nQ\r\n";
  // Compression comes before encryption: a reader decrypts first and then applies the filter, and
  // encrypted bytes would hardly shrink.
  std::string Data = CompressData(FContent);
  // A streamed document lays out and records its next page before it
  // compresses again: the compressor's quarter megabyte is not held idle
  // through that.
  if (GetStreamPages()) FDeflater.Release();
  EncryptStream(Data, FContentsNumber);
  WriteRaw("stream\r\n");
  WriteRaw(Data);
  WriteRaw("\r\nendstream\r\nendobj\r\n");
  // Counts the bytes as they stand in the file, after compression and encryption, without the line
  // break before "endstream".
  WriteObject(std::to_string(Data.size()), FLengthNumber, true);
  // Deferred offsets count from the start of FDeferred, so they are moved by the output size
  // before that text is written: 120 with 5000 bytes out becomes 5120. After the WriteRaw below,
  // FOutputSize would be too large by the length of the text.
  for (auto& [Off, N] : FDeferredOffsets) FOffsets.emplace_back(Off + FOutputSize, N);
  WriteRaw(FDeferred);
  FDeferred.clear();
  FDeferredOffsets.clear();
  // The page's text is written: its buffer goes too, rather than stay the
  // size of the largest page while the next one is laid out and recorded.
  std::string().swap(FContent);
  TgtCustomPlainsheetEngine::EndPage();
}

void TgtCustomPDFEngine::BuildEncryptDictionary() {
  if (!FEncryption->GetEnabled() || !FCrypt) return;
  // Takes a new number, so this has to run before the cross-reference table is laid out and before
  // BuildTrailer refers to it.
  FEncryptNumber = NextObjectNumber();
  const bool R3 = FCrypt->GetLevel() == el128bit;
  AnsiString T = R3 ? "/V 2/R 3" : "/V 1/R 2";
  T += "/P " + std::to_string(FCrypt->PermissionValue());
  if (R3) T += "/Length 128";
  // The two values are written without encryption, as a reader needs them to check a password and
  // find the key.
  T += "/Filter/Standard/O <" + StrToHex(FCrypt->GetOwnerValue()) + ">/U <" + StrToHex(FCrypt->GetUserValue()) +
       ">\r\n";
  WriteObject(T, FEncryptNumber, true);
}

void TgtCustomPDFEngine::BuildTrailer(AnsiString& Text) {
  // /Size is one more than the highest number because entry 0 counts too: 12 objects give 13.
  Text = "/Root " + ObjectRef(1) + "/Info " + ObjectRef(3) + "/Size " + std::to_string(FObjectCount + 1);
  if (FEncryption->GetEnabled() && FCrypt) {
    const AnsiString Id = StrToHex(FCrypt->GetFileID());
    Text += "/ID [<" + Id + "><" + Id + ">]/Encrypt " + ObjectRef(FEncryptNumber);
  }
}

void TgtCustomPDFEngine::FinishDocument() {
  TgtCustomPlainsheetEngine::FinishDocument();
  if (!FCrypt)
    FCrypt = std::make_unique<TgtPDFEncryption>(GetFileName() + GetFileExtension(), *FEncryption, FCreationDate);
  // A document in which no page was rendered still gets a catalog and one
  // empty page tree, so readers accept the file.
  if (!FCatalogWritten) {
    AnsiString Cat;
    BuildCatalog(Cat);
    WriteObject(Cat + "\r\n", 1, true);
    FCatalogWritten = true;
  }
  WriteThumbnails();
  if (FOutlineRoot) WriteOutlines();
  AnsiString Kids;
  Integer Count = 0;
  for (auto& P : FPageInfos)
    if (P) {
      if (Count++) Kids += " ";
      Kids += ObjectRef(P->ObjectNumber);
    }
  // The page tree can be written only now, when the page numbers are known; the pages have pointed
  // to object 2 all along. Null records are left out of both the list and the count.
  WriteObject("/Type/Pages/Count " + std::to_string(Count) + "/Kids [" + Kids + "]\r\n", 2, true);
  // Has to be added before the resources are built, or the pattern would have no name there.
  if (FBackgroundImageNumber >= 0) FPatterns.emplace_back("PI", NextObjectNumber());
  // Shared resources.
  AnsiString Res;
  if (!FPatterns.empty()) {
    Res += "/ColorSpace <</CSP [/Pattern /DeviceRGB]>>\r\n/Pattern <<";
    for (auto& [Name, N] : FPatterns) Res += "/" + Name + " " + ObjectRef(N);
    Res += ">>\r\n";
  }
  if (!FFonts.empty()) {
    Res += "/Font <<";
    // A font's resource name is its position in FFonts, so the order must not change once content
    // has used a name: the first is /F0.
    for (std::size_t I = 0; I < FFonts.size(); ++I)
      Res += "/F" + std::to_string(I) + " " + ObjectRef(FFonts[I]->Info().ObjectNumber) + " ";
    Res += ">>\r\n";
  }
  Res += "/ProcSet " + ObjectRef(4);
  bool AnyImage = FBackgroundImageNumber >= 0;
  for (auto& L : FImageVariants) AnyImage = AnyImage || !L.empty();
  if (AnyImage) {
    Res += "/XObject <<";
    for (auto& L : FImageVariants)
      for (auto& V : L) Res += "/Img" + V->Name + " " + ObjectRef(V->ObjectNumber);
    if (FBackgroundImageNumber >= 0) Res += " /Img0 " + ObjectRef(FBackgroundImageNumber);
    Res += " >>";
  }
  WriteObject(Res + "\r\n", 5, true);
  const TgtItemsToRender Items = GetItemsToRender();
  WriteObject(AnsiString("[/PDF") + ((Items & (1 << irText)) ? " /Text" : "") + ((Items & (1 << irImage)) ? " /ImageC" : "") + "]",
              4, true);
  WritePatterns();
  // The resource dictionary already refers to the font objects by number, so they may follow it.
  WriteFonts();
  BuildEncryptDictionary();
  // Information dictionary.
  AnsiString Info = "/CreationDate <" + StrToHex(EncryptString(FCreationDate, 3)) + ">/ModDate <" +
                    StrToHex(EncryptString(FCreationDate, 3)) + ">/Producer <" + TextString(u"Sourcelux PDF 1.0", 3) + ">";
  // Trims blanks at both ends and leaves out an entry with nothing else in it. The strings are
  // encrypted for number 3, the object they are written into.
  auto Add = [&](const char* Key, const WideString& V) {
    const auto B = V.find_first_not_of(u" \t\r\n");
    if (B == WideString::npos) return;
    const auto E = V.find_last_not_of(u" \t\r\n");
    Info += AnsiString("/") + Key + " <" + TextString(V.substr(B, E - B + 1), 3) + ">";
  };
  TgtDocInfo* DI = GetDocInfo();
  Add("Author", DI->GetAuthor());
  Add("Keywords", DI->GetKeywords());
  Add("Creator", DI->GetCreator());
  Add("Title", DI->GetTitle());
  Add("Subject", DI->GetSubject());
  WriteObject(Info + "\r\n", 3, true);
  // Cross-reference table: one entry per number handed out.
  std::vector<Int64> First(std::size_t(FObjectCount) + 1, -1);
  // Turns the offsets from writing order into number order. The first offset recorded for a number
  // wins, and numbers outside 1 to FObjectCount are passed over.
  for (auto& [Off, N] : FOffsets)
    if (N > 0 && N <= FObjectCount && First[std::size_t(N)] < 0) First[std::size_t(N)] = Off;
  // Taken after the last object and before the table is written, so startxref points at the word
  // "xref". No number may be handed out from here on.
  const Int64 XrefOffset = FOutputSize;
  std::string X = "xref\r\n0 " + std::to_string(FObjectCount + 1) + "\r\n0000000000 65535 f\r\n";
  // Readers find an entry by its position, so each must be exactly 20 bytes with its line end:
  // offset 17 gives "0000000017 00000 n\r\n".
  char Buf[32];
  for (Integer N = 1; N <= FObjectCount; ++N) {
    // A number never written (none should be) is listed free rather than pointing nowhere.
    if (First[std::size_t(N)] < 0) std::snprintf(Buf, sizeof Buf, "%.10d %.5d f\r\n", 0, 0);
    else std::snprintf(Buf, sizeof Buf, "%.10lld %.5d n\r\n", (long long)First[std::size_t(N)], 0);
    X += Buf;
  }
  AnsiString Trailer;
  BuildTrailer(Trailer);
  X += "trailer\r\n<<\r\n" + Trailer + "\r\n>>\r\nstartxref\r\n" + std::to_string(XrefOffset) + "\r\n%%EOF";
  WriteRaw(X);
  ClearFonts();
  FDeflater.Release();
  FImageVariants.clear();
  FPageInfos.clear();
  // Dropped only after the strings and the trailer have used it; the next document makes its own.
  FCrypt.reset();
  CloseDocumentOutput();
  FOutput = nullptr;
}

// Every entry gets its number first, so siblings and children refer to
// each other in one pass; top-level entries are shown open, deeper closed.
void TgtCustomPDFEngine::WriteOutlines() {
  const TgtTOCList* List = GetOutline();
  if (!List) return;
  const std::size_t N = List->size();
  std::vector<Integer> Num(N);
  for (auto& V : Num) V = NextObjectNumber();
  // Gives the indexes of a parent's direct children in list order, which becomes their order in
  // the outline; -1 stands for the top level. Each call walks the whole list.
  auto Children = [&](Integer Parent) {
    std::vector<std::size_t> C;
    for (std::size_t I = 0; I < N; ++I)
      if ((*List)[I]->ParentIndex == Parent) C.push_back(I);
    return C;
  };
  for (std::size_t I = 0; I < N; ++I) {
    const TgtTOCItem& E = *(*List)[I];
    AnsiString T = "/Title <" + TextString(E.Title, Num[I]) + ">";
    if (!E.URL.empty()) {
      AnsiString U = E.URL;
      while (!U.empty() && U.back() == ' ') U.pop_back();
      // A URL takes precedence over a page number. An entry with neither a URL nor an existing
      // page is written with its title and links to its neighbours alone.
      T += "/A <</S /URI /URI<" + StrToHex(EncryptString(U, Num[I])) + "> >>";
    } else if (E.PageNo >= 1 && E.PageNo <= Integer(FPageInfos.size()) && FPageInfos[std::size_t(E.PageNo - 1)]) {
      const TgtPageInfo& P = *FPageInfos[std::size_t(E.PageNo - 1)];
      // Turned over with the height of the target page; ToPDFY would use the height of the current
      // one.
      const double Y = P.Height * GetInputYRes() / gtScreenPPI() - E.Y * FPointsPerPixel * GetInputYRes() / gtScreenPPI();
      T += "/Dest [" + ObjectRef(P.ObjectNumber) + " /XYZ " + FormatNumber(ToPDFX(E.X)) + " " + FormatNumber(Y) + " null]";
    }
    const auto Siblings = Children(E.ParentIndex);
    const auto Me = std::find(Siblings.begin(), Siblings.end(), I) - Siblings.begin();
    T += "/Parent " + ObjectRef(E.ParentIndex < 0 ? FOutlineRoot : Num[std::size_t(E.ParentIndex)]);
    if (Me > 0) T += "/Prev " + ObjectRef(Num[Siblings[std::size_t(Me - 1)]]);
    if (std::size_t(Me + 1) < Siblings.size()) T += "/Next " + ObjectRef(Num[Siblings[std::size_t(Me + 1)]]);
    const auto Kids = Children(Integer(I));
    // The sign of /Count tells a reader whether the entry is open: three children give 3 under a
    // top-level entry and -3 further down.
    if (!Kids.empty())
      T += "/First " + ObjectRef(Num[Kids.front()]) + "/Last " + ObjectRef(Num[Kids.back()]) + "/Count " +
           (E.ParentIndex < 0 ? "" : "-") + std::to_string(Kids.size());
    WriteObject(T + "\r\n", Num[I], true);
  }
  const auto Top = Children(-1);
  AnsiString Root = "/Type/Outlines";
  if (!Top.empty())
    Root += "/First " + ObjectRef(Num[Top.front()]) + "/Last " + ObjectRef(Num[Top.back()]) + "/Count " +
            std::to_string(Top.size());
  // Written under the number BuildCatalog reserved, which the catalog and the top-level entries
  // refer to.
  WriteObject(Root + "\r\n", FOutlineRoot, true);
}
