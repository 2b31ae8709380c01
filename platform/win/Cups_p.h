// Cups_p.h — the CUPS client library as the spooler's CUPS printers use
// it, loaded when printers are first listed instead of at every start (see
// platform/rtl/DynamicLibrary.h). Include in the one unit that talks to
// the scheduler.
#pragma once
#include <cups/cups.h>
#include "platform/rtl/DynamicLibrary.h"

// Each macro below passes this call as its first argument, so the library object is fetched where
// a CUPS function is used and not where this header is included. The result is a reference, so a
// caller uses the object without owning or deleting it.
TDynamicLibrary& CupsLibrary();

// These defines must stay below the include of cups/cups.h, because above it they would rewrite
// the header's own declarations. From here on the plain name becomes the lazy expression wherever
// it appears as a token. The preprocessor does not expand a name again inside its own replacement,
// so the second argument is still the real identifier. A CUPS function without a define here stays
// an ordinary external reference that the linker must resolve, so a newly used function needs its
// own line.
#define cupsAddIntegerOption SX_LAZY_FUNCTION(CupsLibrary(), cupsAddIntegerOption)
#define cupsAddOption SX_LAZY_FUNCTION(CupsLibrary(), cupsAddOption)
#define cupsCancelDestJob SX_LAZY_FUNCTION(CupsLibrary(), cupsCancelDestJob)
#define cupsCheckDestSupported SX_LAZY_FUNCTION(CupsLibrary(), cupsCheckDestSupported)
#define cupsCopyDestInfo SX_LAZY_FUNCTION(CupsLibrary(), cupsCopyDestInfo)
// The job id made here goes on to cupsStartDestDocument, the data follows through
// cupsWriteRequestData, and cupsFinishDestDocument ends the document.
#define cupsCreateDestJob SX_LAZY_FUNCTION(CupsLibrary(), cupsCreateDestJob)
// The request is consumed by this call even when it fails, so ippDelete is for the response and
// for requests that were not sent.
#define cupsDoRequest SX_LAZY_FUNCTION(CupsLibrary(), cupsDoRequest)
#define cupsEncryption SX_LAZY_FUNCTION(CupsLibrary(), cupsEncryption)
#define cupsFindDestDefault SX_LAZY_FUNCTION(CupsLibrary(), cupsFindDestDefault)
#define cupsFindDestSupported SX_LAZY_FUNCTION(CupsLibrary(), cupsFindDestSupported)
#define cupsFinishDestDocument SX_LAZY_FUNCTION(CupsLibrary(), cupsFinishDestDocument)
#define cupsFreeDestInfo SX_LAZY_FUNCTION(CupsLibrary(), cupsFreeDestInfo)
#define cupsFreeDests SX_LAZY_FUNCTION(CupsLibrary(), cupsFreeDests)
#define cupsFreeOptions SX_LAZY_FUNCTION(CupsLibrary(), cupsFreeOptions)
#define cupsGetDestMediaByIndex SX_LAZY_FUNCTION(CupsLibrary(), cupsGetDestMediaByIndex)
#define cupsGetDestMediaCount SX_LAZY_FUNCTION(CupsLibrary(), cupsGetDestMediaCount)
#define cupsGetDestMediaDefault SX_LAZY_FUNCTION(CupsLibrary(), cupsGetDestMediaDefault)
#define cupsGetDests2 SX_LAZY_FUNCTION(CupsLibrary(), cupsGetDests2)
#define cupsGetNamedDest SX_LAZY_FUNCTION(CupsLibrary(), cupsGetNamedDest)
#define cupsGetOption SX_LAZY_FUNCTION(CupsLibrary(), cupsGetOption)
#define cupsLastError SX_LAZY_FUNCTION(CupsLibrary(), cupsLastError)
#define cupsLocalizeDestMedia SX_LAZY_FUNCTION(CupsLibrary(), cupsLocalizeDestMedia)
#define cupsLocalizeDestValue SX_LAZY_FUNCTION(CupsLibrary(), cupsLocalizeDestValue)
#define cupsServer SX_LAZY_FUNCTION(CupsLibrary(), cupsServer)
#define cupsSetServer SX_LAZY_FUNCTION(CupsLibrary(), cupsSetServer)
#define cupsStartDestDocument SX_LAZY_FUNCTION(CupsLibrary(), cupsStartDestDocument)
#define cupsWriteRequestData SX_LAZY_FUNCTION(CupsLibrary(), cupsWriteRequestData)
#define httpAssembleURIf SX_LAZY_FUNCTION(CupsLibrary(), httpAssembleURIf)
#define httpClose SX_LAZY_FUNCTION(CupsLibrary(), httpClose)
#define httpConnect2 SX_LAZY_FUNCTION(CupsLibrary(), httpConnect2)
#define httpSetTimeout SX_LAZY_FUNCTION(CupsLibrary(), httpSetTimeout)
#define ippAddString SX_LAZY_FUNCTION(CupsLibrary(), ippAddString)
#define ippAddStrings SX_LAZY_FUNCTION(CupsLibrary(), ippAddStrings)
#define ippDelete SX_LAZY_FUNCTION(CupsLibrary(), ippDelete)
#define ippFindAttribute SX_LAZY_FUNCTION(CupsLibrary(), ippFindAttribute)
#define ippGetCount SX_LAZY_FUNCTION(CupsLibrary(), ippGetCount)
#define ippGetInteger SX_LAZY_FUNCTION(CupsLibrary(), ippGetInteger)
#define ippGetRange SX_LAZY_FUNCTION(CupsLibrary(), ippGetRange)
#define ippGetResolution SX_LAZY_FUNCTION(CupsLibrary(), ippGetResolution)
#define ippGetStatusCode SX_LAZY_FUNCTION(CupsLibrary(), ippGetStatusCode)
#define ippGetString SX_LAZY_FUNCTION(CupsLibrary(), ippGetString)
#define ippNewRequest SX_LAZY_FUNCTION(CupsLibrary(), ippNewRequest)
#define ippPort SX_LAZY_FUNCTION(CupsLibrary(), ippPort)
