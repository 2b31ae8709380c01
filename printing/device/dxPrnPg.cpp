#include "printing/device/dxPrnPg.h"

// FIXME: every body below is built by the page model issue.
void TdxPrinterPage::PageParamsChanged(Byte) { SX_NOT_IMPLEMENTED("TdxPrinterPage::PageParamsChanged"); }
void TdxPrinterPage::CreatePageFooter() { SX_NOT_IMPLEMENTED("TdxPrinterPage::CreatePageFooter"); }
TClass TdxPrinterPage::GetPageFooterClass() { SX_NOT_IMPLEMENTED("TdxPrinterPage::GetPageFooterClass"); }
void TdxPrinterPage::InitializePageFooter() { SX_NOT_IMPLEMENTED("TdxPrinterPage::InitializePageFooter"); }
void TdxPrinterPage::CreatePageHeader() { SX_NOT_IMPLEMENTED("TdxPrinterPage::CreatePageHeader"); }
TClass TdxPrinterPage::GetPageHeaderClass() { SX_NOT_IMPLEMENTED("TdxPrinterPage::GetPageHeaderClass"); }
void TdxPrinterPage::InitializePageHeader() { SX_NOT_IMPLEMENTED("TdxPrinterPage::InitializePageHeader"); }
