// The exchange rate of a new back-to-back purchase order.
#include "src/release/b2b/po_exchange_rate.h"

#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/core/run/sysrec.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/purchasing/po_header_table.h"

// Fills the exchange rate fields of a purchase order header and its extension in memory; nothing
// is written to file here. The ledger's period settings supply the base currency, year, type and
// period for either lookup. UsingDA0659 picks the path: a dated conversion that fills the
// extension, or a single rate read that fills the header. Both lookups leave their result in
// shared globals, copied out straight after the call.
void set_po_exchange_rate(pohead_rec* header, pohead_xstruct* extension) {
  char year[3] = {}, type[3] = {}, base[4] = {}, period[3] = {};
  pl_period_settings(FileHandle(SYSDIR_FILE_NUMBER, 1), year, type, base, period);
  char currency[4] = {};
  std::snprintf(currency, sizeof currency, "%.3s", header->currency);
  if (UsingDA0659()) {
    if (currency_convert_dated(currency, base, type, year, period, Getsysdate(), "", 0, 0) != 0) {
      header->exchange_rate = 1;
      extension->exrate1 = 1;
      return;
    }
    extension->exrate1 = current_conversion.exchange_rate1;
    extension->exrate2 = current_conversion.exchange_rate2;
    std::snprintf(extension->exop1, sizeof extension->exop1, "%.1s", current_conversion.operator1);
    std::snprintf(extension->exop2, sizeof extension->exop2, "%.1s", current_conversion.operator2);
    return;
  }
  const int found = exchange_rate_read(base, year, currency, type, period, Getsysdate(), "");
  // A result of -2 goes on like 0, with whatever current_rate holds.
  if (found != 0 && found != -2) {
    header->exchange_rate = 1;
    return;
  }
  // A zero rate becomes 1, which also keeps the division below from dividing by zero.
  const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;
  if (current_rate.currency_operator[0] == '/') {
    header->exchange_rate = rate;
    return;
  }
  // With any operator but "/" the rate is inverted: 1.25 is stored as 0.8, where "/" would store
  // 1.25.
  header->exchange_rate = 1 / rate;
  if (trimmed_right(SysKeyValue("EXCHROUND", "10")) != "NO") header->exchange_rate = vemoround(1 / rate, 6, 0);
}
