// The company's rate table of the sales-tax engine and its load.
#include "platform/salestax/rate_table.h"

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"

namespace {

// Registers the layout of the rate table with the dictionary and fills the engine's in-memory
// rates from the company's copy. The load finds the definition by the same table name, takes the
// file path from it and hands each row to set_rate.
const dictionary::Registration rate_definition({-1, salestax_rate_table, "taxrate.m", "", "Sales-tax rates", 'S',
                                                sizeof(salestax_rate_rec),
                                                {DICTIONARY_FIELD("vat_code", 1, salestax_rate_rec, vat_code),
                                                 DICTIONARY_FIELD("rate", 5, salestax_rate_rec, rate, 4)},
                                                {{"salestax_rate_key", {"vat_code"}, true}},
                                                {}});

}  // namespace

namespace salestax {

int load_company_rates() {
  // Clearing comes before the open, so a failed open leaves no rates of an earlier company behind.
  clear_rates();
  const dictionary::TableDefinition* definition = dictionary::registered(salestax_rate_table);
  const std::string path = dictionary::default_path(*definition);
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  if (handle < 0) return handle;
  int status = dbstatus::ok;
  salestax_rate_rec row{};
  for (int mode = readmode::first;; mode = readmode::next) {
    status = dbi_read(handle, mode, nullptr, 1, lockflag::none, &row, sizeof row);
    // Any negative status ends the loop; only end_of_file is turned into 0 below.
    if (status < 0) break;
    set_rate(field_text(row.vat_code, 3), row.rate);
  }
  dbi_close(handle, 0);
  return status == dbstatus::end_of_file ? 0 : status;
}

}  // namespace salestax
