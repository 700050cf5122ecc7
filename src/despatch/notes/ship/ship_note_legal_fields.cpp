// Goods value and payment instalment fields of a legal-paper ship note.
#include "src/despatch/notes/ship/ship_note_legal_fields.h"

#include <cstdio>
#include <cstring>

#include "src/common/lines/order_line_values.h"
#include "src/common/screens/field_counters.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/orderentry/serials/order_lines_walk.h"
#include "src/tax/legal_paper/legal_paper_lists.h"

// Supplies two parts of a legal-paper ship note: the sum of an order's line values, and the
// numbered instalment fields of the heading. The instalment texts are formatted into the caller's
// lp_instalment_fields and declared from there, so that struct has to outlive the printing of the
// heading.
double order_line_value_total(const char* order_no, int line_handle) {
  double total = 0;
  // A line that cannot be read ends the run: no note prints a base amount
  // short of it.
  if (!each_order_line_on(line_handle, order_no, [&](const opdet_rec& line) {
        // Comment lines ('C') add nothing. A price of 2.50 with 4 allocated passes 10.00 to
        // line_value_for_total, whose result is what counts.
        if (line.line_type[0] != 'C') total += line_value_for_total(&line, line.net_price * line.qty_allocated);
        return true;
      }))
    note_storage_failed(*Geterrcode());
  return total;
}

namespace {

// Declares field "<kind><i>_lp" with the text.
void declare_instalment(int* field_count, const char* kind, int i, const char* text) {
  char name[40];
  std::snprintf(name, sizeof name, "%s%d_lp", kind, i);
  add_usefield(field_count, name, 0, text, "");
}

}  // namespace

// Instalments are numbered from 1 and the arrays from 0. With a due date count of 3 and a sequence
// count of 2, the third instalment gets a date but no sequence. A list never created declares
// nothing and gives 0.
int lp_payment_fields(lp_instalment_fields* fields, LinkedList* payments, int* field_count) {
  const int decimals = SysKeyInt("STVALDEC", "00");
  char key[8] = "";
  lp_payment_entry entry{};
  int more = list_created(payments) ? list_read(payments, "F", 0, key, &entry) : 0;
  for (int i = 1; more; ++i, more = list_read(payments, "N", 0, key, &entry)) {
    // Goes on reading instead of stopping, so the list is walked to its end and the result is 0.
    if (i > lp_instalment_max) continue;
    const int at = i - 1;
    if (i <= fields->due_date_count) {
      std::snprintf(fields->due_dates[at], sizeof fields->due_dates[at], "%.8s", entry.date);
      declare_instalment(field_count, "due_date", i, fields->due_dates[at]);
    }
    if (i <= fields->amount_count) {
      // With two decimals, 150 becomes "150.00" right-aligned in 20 characters.
      std::snprintf(fields->amounts[at], sizeof fields->amounts[at], "%20.*f", decimals, entry.amount);
      declare_instalment(field_count, "cp_amount", i, fields->amounts[at]);
    }
    if (i <= fields->sequence_count) {
      // The slash, three characters and the terminator fill the five bytes.
      std::snprintf(fields->sequences[at], sizeof fields->sequences[at], "/%.3s", entry.code);
      declare_instalment(field_count, "sequence_no", i, fields->sequences[at]);
    }
  }
  return more;
}
