// The supplementary VAT table of an invoice and the VAT code descriptions.
#include "src/invoicing/print/supp_vat_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/loop/invoice_start.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/pricing/vat/vat_codes.h"

namespace {

// Declares one row of the table after the fields of the rows before it.
void declare_row(invoice_run& run, print_fields& f, int entry) {
  const invoice_print_state& p = run.print;
  const tail_value_set& t = run.tail_texts;
  const std::string code = column(p.vat_code[entry]);
  // The rate goes to "svat_rate" for a supplementary code and to "vat_rate" for an ordinary one.
  // The other field is declared as a blank, so each row has both.
  if (vat_code_substitute_b(code.c_str())) {
    f.add("vat_type", fmsg("svat_type_message", 0));
    f.add("svat_rate", column(t.rate[entry]));
    f.add("vat_rate", " ");
  } else {
    f.add("vat_type", fmsg("vat_type_message", 0));
    f.add("vat_rate", column(t.rate[entry]));
    f.add("svat_rate", " ");
  }
  f.add("vatcode", code);
  // vat_code_desc returns a shared buffer; add copies the text at once, so the next row may
  // overwrite it.
  f.add("vatcode_desc", vat_code_desc(run, code.c_str()));
  f.add("vat_amount", column(t.vat_col[entry]));
  f.add("vat_value", column(t.goods_col[entry]));
  f.add("local_vat", column(p.lvat_value[entry]));
  f.add("vat_amount_alt", alt_curr_print_list(t.vat_col[entry], 'T', -1));
  f.add("vat_value_alt", alt_curr_print_list(t.goods_col[entry], 'T', -1));
  f.add("vat_amount_base", base_amount_text(run, t.vat_col[entry]));
  f.add("vat_value_base", base_amount_text(run, t.goods_col[entry]));
  if (UsingDA0464()) {
    f.add("totval", column(t.total_col[entry]));
    f.add("totval_alt", alt_curr_print_list(t.total_col[entry], 'T', -1));
    f.add("totval_base", base_amount_text(run, t.total_col[entry]));
  }
}

}  // namespace

// Starts a new page, then prints one "vat_tables" block for each entry that has a code.
void supp_vat_table_print(invoice_run& run) {
  page_overflow(run);
  // Static, so the copied texts stay in place while their pointers are bound.
  static print_fields f;
  // Restarted once for the table and not per row, so numbering runs on: a row declares 12 fields
  // without DA0464, which makes the second row fields 13 to 24 and its print count 24. With DA0464
  // a row has 15.
  f.restart();
  for (int entry = 0; entry < invoice_vat_entries; ++entry) {
    // A blank code skips just its own entry, so entries after a gap still print.
    if (trim_right(column(run.print.vat_code[entry])).empty()) continue;
    declare_row(run, f, entry);
    printout("vat_tables", f.count());
    if (*Getprinterr() == -1) {
      page_overflow(run);
      printout("vat_tables", f.count());
    }
  }
}

const char* vat_code_desc(invoice_run& run, const char* code) {
  char* out = run.print.vat_desc;
  // Cleared before the checks, so a blank or unknown code cannot return the description of the
  // previous call.
  out[0] = '\0';
  if (!code || trim_right(code).empty()) return out;
  cevat_rec row{};
  // vat_code_read answers -1 when the code is found. The description is trimmed and cut to 31
  // characters, which fills the 32-byte buffer with its NUL.
  if (vat_code_read(code, &row, 0, 0, "", nullptr) == -1)
    std::snprintf(out, sizeof run.print.vat_desc, "%.31s", trim_right(column(row.description)).c_str());
  return out;
}
