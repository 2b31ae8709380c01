#include "printing/device/dxPrnPg.h"

#include "platform/gdi/DrawingTools.h"

TdxPrinterPageObject::~TdxPrinterPageObject() = default;
TCustomdxPageObject::~TCustomdxPageObject() = default;
TdxPrinterPage::~TdxPrinterPage() = default;

bool TdxPageHeader::IsSupported() { return !FPage || FPage->SupportsHeader(); }
bool TdxPageFooter::IsSupported() { return !FPage || FPage->SupportsFooter(); }

// FIXME: every body below is built by the page model issue.
void TdxPrinterPage::PageParamsChanged(Byte) { SX_NOT_IMPLEMENTED("TdxPrinterPage::PageParamsChanged"); }
void TdxPrinterPage::CreatePageFooter() { SX_NOT_IMPLEMENTED("TdxPrinterPage::CreatePageFooter"); }
TClass TdxPrinterPage::GetPageFooterClass() { SX_NOT_IMPLEMENTED("TdxPrinterPage::GetPageFooterClass"); }
void TdxPrinterPage::InitializePageFooter() { SX_NOT_IMPLEMENTED("TdxPrinterPage::InitializePageFooter"); }
void TdxPrinterPage::CreatePageHeader() { SX_NOT_IMPLEMENTED("TdxPrinterPage::CreatePageHeader"); }
TClass TdxPrinterPage::GetPageHeaderClass() { SX_NOT_IMPLEMENTED("TdxPrinterPage::GetPageHeaderClass"); }
void TdxPrinterPage::InitializePageHeader() { SX_NOT_IMPLEMENTED("TdxPrinterPage::InitializePageHeader"); }
void TdxPrinterPageObject::CreateBackground() { SX_NOT_IMPLEMENTED("TdxPrinterPageObject::CreateBackground"); }
TClass TdxPrinterPageObject::GetBackgroundClass() { SX_NOT_IMPLEMENTED("TdxPrinterPageObject::GetBackgroundClass"); }
void TdxPrinterPageObject::InitializeBackground() { SX_NOT_IMPLEMENTED("TdxPrinterPageObject::InitializeBackground"); }
void TCustomdxPageObject::InitializeDefaultFont(TFont*) { SX_NOT_IMPLEMENTED("TCustomdxPageObject::InitializeDefaultFont"); }
TFont* TCustomdxPageObject::GetFont() { SX_NOT_IMPLEMENTED("TCustomdxPageObject::GetFont"); }
