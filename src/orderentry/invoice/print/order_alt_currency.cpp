// The alternative currency of an order kept in its header extension.
#include "src/orderentry/invoice/print/order_alt_currency.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Finds the alternative currency of an order and its rate, and leaves both in the header extension
// held in memory. The customer row supplies the two currency codes, with system settings standing
// in for blank ones, and a dated conversion between them gives the rates and operators. That
// conversion answers through the shared current_conversion record, which is saved before the call
// and restored after it.
constexpr int slcusteu_file = 891;

const char* setting(const char* key) {
  // A missing setting becomes an empty text, so that the "%.3s" formats receive a valid pointer.
  const char* value = SysKeyValue(key, "10");
  return value ? value : "";
}

}  // namespace

int order_alt_currency(const ophead_rec* header, ophead_xstruct* extension, const char* date) {
  char key[121];
  // The customer code is read up to ten characters, then cut or padded to the eight of the key.
  std::snprintf(key, sizeof key, "%-8.8s", std::string(header->customer, strnlen(header->customer, 10)).c_str());
  slcust_rec customer{};
  slcust_xstruct customer_extension{};
  FXSelect(slcust_file_no, slcusteu_file);
  if (!FileReadx(slcust_file_no, 0, -1, "D", 1, key, 0, &customer, &customer_extension, 0, 0,
                 sizeof customer_extension)) {
    // A failed read clears both records, so the two blank tests below fall back to the system
    // settings.
    customer = slcust_rec{};
    customer_extension = slcust_xstruct{};
  }
  char alternative[4];
  if (!blank_text(customer_extension.alt_currcode, 3))
    std::snprintf(alternative, sizeof alternative, "%.3s", customer_extension.alt_currcode);
  else
    std::snprintf(alternative, sizeof alternative, "%.3s", setting("SLALTCURR"));
  // Neither the customer nor the system names a currency: the extension is left as it was.
  if (blank_text(alternative, 3)) return 0;
  char own[4];
  std::snprintf(own, sizeof own, "%.3s", blank_text(customer.currency, 3) ? setting("BASECURR")
                                                                          : customer.currency);
  const currency_conversion saved = current_conversion;
  const int failed =
      currency_convert_dated(alternative, own, SLCurrType(), SLYear(), SLPeriod(), date, "", 0, 0);
  // The result is copied out before the shared record is restored, and the restore comes before
  // the failure test so that both ways out leave the record as it was found.
  const currency_conversion found = current_conversion;
  current_conversion = saved;
  if (failed != 0) return 0;
  // The fields are written only after a successful conversion, so code, rates and operators change
  // together or not at all.
  std::snprintf(extension->alt_currcode, sizeof extension->alt_currcode, "%s", found.target_currency);
  extension->alt_rate1 = found.exchange_rate1;
  extension->alt_rate2 = found.exchange_rate2;
  std::memcpy(extension->alt_op1, found.operator1, sizeof extension->alt_op1);
  std::memcpy(extension->alt_op2, found.operator2, sizeof extension->alt_op2);
  return 1;
}
