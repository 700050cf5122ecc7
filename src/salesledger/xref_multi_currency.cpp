// The multi-currency cross-references.
#include "src/salesledger/xref_multi_currency.h"

#include <cstdio>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"

namespace {

// Stores, for one settled item, the amount taken off it in two currencies. The table's definition
// is registered as the program starts. xref_mc_write builds the key and both currency pairs from
// the batch line and the settled item, leaving the second pair of a journal to
// journal_second_pair. It tries a new row first and turns to a rewrite only when the write answers
// -3.
constexpr int xref_mc_instance = 2;

// The offsets follow the record, but the lengths are written out, so a change of a field's size in
// slxrefmc_rec must be made here too.
const dictionary::Registration slxrefmc_definition({
    slxrefmc_file_no, "slxrefmc", "slxrefmc.m", "SLFILESDD", "Sales ledger multi-currency cross-references", 'S',
    sizeof(slxrefmc_rec),
    {{"xref_key", 1, offsetof(slxrefmc_rec, key), 34},
     {"flag", 1, offsetof(slxrefmc_rec, flag), 2},
     {"first_currency", 1, offsetof(slxrefmc_rec, first_currency), 4},
     {"first_amount", 5, offsetof(slxrefmc_rec, first_amount), 8},
     {"second_currency", 1, offsetof(slxrefmc_rec, second_currency), 4},
     {"second_amount", 5, offsetof(slxrefmc_rec, second_amount), 8}},
    {{"slxrefmc_key", {"xref_key"}, true}},
    {}});

// Pads with blanks, or cuts, to the field's size less one and ends with a terminator: in a field
// of 4 bytes an empty text becomes three blanks.
template <std::size_t N>
void xref_mc_put(char (&to)[N], const std::string& text) {
  std::snprintf(to, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1), text.c_str());
}

// The second pair of a journal's row.
void journal_second_pair(const xref_mc_line& line, const slitem_rec& settled, const slitem_xstruct& extension,
                         double plain_amount, slxrefmc_rec* row) {
  if (extension.multi_currency[0] != 'Y') {
    xref_mc_put(row->second_currency, field_text(line.currency, 3));
    row->second_amount = plain_amount;
    return;
  }
  const std::string second = field_text(extension.second_currency, 3);
  xref_mc_put(row->second_currency, second);
  // A second currency that is the base currency needs no conversion, and a base value of 0 cannot
  // be divided by; the line's amount stands in both cases. Otherwise 50 off an item of 100 in base
  // and 120 in the second currency gives 120 * 50 / 100 = 60.
  if (is_base_curr(second.c_str()) || settled.base_value == 0)
    row->second_amount = line.amount;
  else
    row->second_amount = vemoround(extension.second_value * line.amount / settled.base_value,
                                   currency_decimals(second.c_str()), 0);
}

}  // namespace

bool xref_mc_write(bool sequenced, bool journal_currency, int sequence, const xref_mc_line& line,
                   const char* customer, const char* owning_item, const slitem_rec& settled,
                   const slitem_xstruct& settled_extension, double plain_amount) {
  slxrefmc_rec row{};
  // Five blanks hold the place of the sequence, so the settled item starts at the same column in
  // both kinds of key.
  char number[6] = "     ";
  // The buffer takes five digits, so a sequence must not exceed 99999.
  if (sequenced) std::snprintf(number, sizeof number, "%05d", sequence);
  char settled_item[11];
  std::snprintf(settled_item, sizeof settled_item, "%-10.10s", field_text(settled.reference, 10).c_str());
  // The columns of 8, 10, 5 and 10 fill 33 of the key's 34 bytes, the last being the terminator.
  std::snprintf(row.key, sizeof row.key, "%-8.8s%-10.10s%-5.5s%-10.10s", customer, owning_item, number,
                settled_item);
  xref_mc_put(row.flag, "Y");
  if (journal_currency) {
    xref_mc_put(row.first_currency, field_text(SysKeyValue("BASECURR", "00"), 3));
    row.first_amount = line.amount;
    journal_second_pair(line, settled, settled_extension, plain_amount, &row);
  } else {
    // Both amounts of a cash line come ready from the caller; nothing is converted here.
    xref_mc_put(row.first_currency, field_text(line.transaction_currency, 3));
    row.first_amount = line.transaction_amount;
    xref_mc_put(row.second_currency, settled_extension.multi_currency[0] == 'Y'
                                         ? field_text(settled_extension.second_currency, 3)
                                         : field_text(settled.currency, 3));
    row.second_amount = line.second_amount;
  }
  if (FileWrite(slxrefmc_file_no, xref_mc_instance, &row, 1)) return true;
  // Only -3 is taken to mean that the key is on file; another failure goes back to the caller.
  if (*Geterrcode() != -3) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%s", row.key);
  // The read has to succeed before the rewrite is tried, but its content is not used: row replaces
  // the stored one whole.
  slxrefmc_rec existing{};
  return FileRead(slxrefmc_file_no, xref_mc_instance, "D", 1, key, 1, &existing, 0) &&
         FileRewrite(slxrefmc_file_no, xref_mc_instance, &row);
}
