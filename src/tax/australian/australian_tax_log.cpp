// The log of taxed invoice lines under Australian sales tax.
#include "src/tax/australian/australian_tax_log.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/fields.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/australian/australian_tax_rows.h"

namespace {

// A static object, so the table's description is registered during program start. The field called
// invoice is mapped to history_36, the bytes from offset 36 of the history row.
const dictionary::Registration opsatax_registration({
    -1, "sop_aus_tax_log", opsatax_table, "OPFILESDD", "Taxed Invoice Lines", 'S',
    static_cast<int>(sizeof(opsatax_rec)),
    {DICTIONARY_FIELD("invoice", 1, opsatax_rec, history_36), DICTIONARY_FIELD("order_no", 1, opsatax_rec, order_no)},
    {{"by_invoice", {"invoice"}, false}},
    {}});

// Copies the bytes because offsets such as 58 and 66 are not aligned for a double, and reading
// through a cast pointer would be undefined.
double double_at(const char* row, std::size_t offset) {
  double value;
  std::memcpy(&value, row + offset, sizeof value);
  return value;
}

}  // namespace

// The history row comes as raw bytes and must reach at least 74 of them, as the last double starts
// at 66. Lines whose bundle link is B in either case leave at once, without a row and without
// touching the print flag.
void aus_tax_log(const char* history_row, const ophead_rec* header, const opdet_rec* line) {
  if (line->bundle_link[0] == 'b' || line->bundle_link[0] == 'B') return;
  opsatax_rec row{};
  copy_text(row.history_36, history_row + 36, 11);
  copy_text(row.history_0, history_row, 9);
  copy_text(row.history_48, history_row + 48, 9);
  copy_text(row.vat_code, line->vat_code, 3);
  // Each piece ends at its first NUL or at its full width, so "AB" and "CD" join to "ABCD" with no
  // gap.
  const std::string joined = std::string(history_row + 10, strnlen(history_row + 10, 4)) +
                             std::string(history_row + 14, strnlen(history_row + 14, 22));
  copy_text(row.history_text, joined.c_str(), 23);
  copy_text(row.order_no, header->order_no, 11);
  copy_text(row.tax_type, header->vat_type, 10);
  copy_text(row.sale_type, header->vat_exemption, 1);
  copy_text(row.vat_ind, line->vat_ind, 1);
  row.history_58 = double_at(history_row, 58);
  // Takes the taxable value cached for the line when its tax was worked out; nothing is
  // recalculated, so that step has to come first.
  row.taxable_value = aus_line_tax_amount(line, aus_row::get, 0);
  row.tax_rate = line->vat_rate;
  row.history_66 = double_at(history_row, 66);
  // On orders whose number starts with "CN" the tax changes sign: 10 is logged as -10. With a
  // history_66 of -100 the total becomes -110.
  row.tax_amount = std::strncmp(header->order_no, "CN", 2) == 0 ? -line->vat_amount : line->vat_amount;
  row.total = row.history_66 + row.tax_amount;
  // The log shares the file prefix of the order lines, so it is looked for beside them.
  PathTable table(std::string(FilePrefix(opdet_file)) + opsatax_table, 2);
  aus_table_opened_or_stop(table.handle(), opsatax_table);
  if (table.handle() >= 0) written_or_stop(AWrite(table.handle(), &row, sizeof row, 0), opsatax_table);
  aus_tax_print_flag();
}

// Writes the setting once per run of the program. Later calls return early, so a value changed in
// between is not overwritten.
void aus_tax_print_flag() {
  static bool done = false;
  if (done) return;
  SysKeyPut("OPSTAXPRT", "NO");
  done = true;
}
