// The currency decimals and the code check of requisition lines.
#include "src/mrp/requisitions/requisition_codes.h"

#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/requisitions/requisition_lookups.h"
#include "src/pricing/currency/currency_company.h"
#include "src/purchasing/lookups/company_supplier.h"

// The local decimals are the fallback for both a blank currency and one the company has no rate
// for, so a caller gets a number either way and no error to test.
int pq_currency_decimals(const char* company, const char* currency) {
  const int local = SysKeyInt("LOCALDEC", "10");
  if (blank(currency, 3)) return local;
  exchange_rate_block rate{};
  if (!company_exchange_rate(company, currency, &rate, nullptr, true)) return local;
  // With DA0659 on, the rate read above only proves that the currency has a rate; its decimals are
  // then ignored.
  return UsingDA0659() ? company_currency_decimals(company, currency) : rate.decimals;
}

// A blank warehouse alone makes the line a service. The line kind is written only after its check
// has passed, so a refused line keeps the kind it came with.
int pq_code_check(poreqd_rec* line, const poreq_rec& header) {
  const std::string warehouse = field_text(line->warehouse, 2);
  const std::string code = field_text(line->product, 20);
  if (warehouse.empty()) {
    if (!poserv_read(code.c_str(), nullptr)) {
      fpopmsg("service_code_invalid", code.c_str(), 0);
      return 0;
    }
    // Two bytes are copied: the letter and its terminator.
    std::memcpy(line->line_kind, "S", 2);
    return 1;
  }
  const std::string company = field_text(header.company, 8);
  // A blank company skips this test. It comes before the stock read, which is given no company to
  // look in.
  if (!company.empty() && company != field_text(Get_wdname(), 8) &&
      company != trimmed_right(GetSysKeyQuiet("POSTLEDGER"))) {
    fpopmsg("stock_company_bad", company.c_str(), 0);
    return 0;
  }
  if (!po_stock_read(warehouse.c_str(), code.c_str(), nullptr)) {
    fpopmsg("product_code_invalid", warehouse.c_str(), code.c_str(), 0);
    return 0;
  }
  std::memcpy(line->line_kind, "P", 2);
  return 1;
}
