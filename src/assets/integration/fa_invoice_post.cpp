// The fixed-asset drivers of the invoice postings.
#include "src/assets/integration/fa_invoice_post.h"

#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/print.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_invoice_templates.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/assets/integration/fa_asset_change.h"
#include "src/assets/integration/fa_asset_create.h"
#include "src/assets/integration/fa_integration_trace.h"
#include "src/assets/integration/fa_template_lock.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/using_da.h"
#include "src/assets/fixed_assets/fa_template_numbers.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/purchasing/plinv_table.h"
#include "src/salesledger/tables/slinv_table.h"

namespace {

// Bytes of a purchase invoice row the posting file reads that the row's
// named fields do not cover.
constexpr int pl_nominal_code_at = 142;
constexpr int pl_line_code_at = 1208;
constexpr int pl_analysis_at[3] = {1106, 1117, 1128};
constexpr int pl_posting_date_at = 1261;
// Bytes of a purchase-order invoice line and its extension.
constexpr int po_quantity_at = 106;
constexpr int po_fa_flag_at = 66;
constexpr int po_template_at = 68;

// The template under a number reserved afresh, for the next unit of a
// purchase-order line; false when no number or row could be had.
bool fa_template_renumber(const char* template_no, const fa_context& context) {
  int handle = -1;
  if (!open_fa_template(&handle, 1, context.fa_dir, 1)) return false;
  fatemp_rec row{};
  char reserved[16] = {};
  TransactionScope together;
  bool done = fa_template_read_locked(handle, template_no, &row, nullptr) >= 0 &&
              next_fa_asset_number(reserved, sizeof reserved);
  if (done) {
    fill_fixed_field(row.asset_no, sizeof row.asset_no, "%-14.14s", reserved);
    done = ARewrite(handle, &row, sizeof row, 1) >= 0;
  }
  if (done)
    done = together.commit();
  else
    together.fail("a template could not take its next asset number");
  fa_close_template(&handle);
  return done;
}

std::string fa_text_at(const void* row, int at, int width) {
  const char* text = static_cast<const char*>(row) + at;
  return std::string(text, strnlen(text, width));
}

double fa_double_at(const void* row, int at) {
  double value;
  std::memcpy(&value, static_cast<const char*>(row) + at, sizeof value);
  return value;
}

// The exchange rate of a ledger invoice row.
double fa_invoice_rate(const void* row) {
  if (UsingDA0659()) {
    const double divisor = fa_double_at(row, 126);
    return divisor != 0 ? fa_double_at(row, 118) / divisor : 0;
  }
  return fa_double_at(row, 110);
}

// What both ledgers' rows hold alike: batch, invoice, account, currency,
// rate and the lines' two amounts from their offsets in the row.
template <class Row>
fa_invoice_view fa_ledger_view(const Row& row, const char* account, std::size_t first_at, std::size_t second_at) {
  fa_invoice_view view;
  view.batch = field_text(row.batch, 6);
  view.invoice_no = field_text(row.invoice, 10);
  view.account = field_text(account, 8);
  view.currency = field_text(row.currency);
  view.rate = row.rate;
  for (int i = 0; i < 10; ++i) {
    view.line_amount[i] = fa_double_at(&row, static_cast<int>(first_at) + 8 * i);
    view.currency_amount[i] = fa_double_at(&row, static_cast<int>(second_at) + 8 * i);
  }
  return view;
}

fa_invoice_view fa_sl_view(const slinv_rec& row) {
  fa_invoice_view view = fa_ledger_view(row, row.customer, offsetof(slinv_rec, foreign_value), offsetof(slinv_rec, value));
  for (int i = 0; i < invoice_slots; ++i) view.line_code[i] = field_text(row.vat_code[i]);
  for (int i = 0; i < 3; ++i) view.analysis[i] = field_text(row.analysis_codes[i]);
  view.posting_date = field_text(row.tax_point_date);
  return view;
}

fa_invoice_view fa_pl_view(const plinv_rec& row) {
  fa_invoice_view view = fa_ledger_view(row, row.supplier, offsetof(plinv_rec, first_amount),
                                                offsetof(plinv_rec, second_amount));
  for (int i = 0; i < plinv_slots; ++i) view.line_code[i] = fa_text_at(&row, pl_line_code_at + 4 * i, 3);
  for (int i = 0; i < 3; ++i) view.analysis[i] = fa_text_at(&row, pl_analysis_at[i], 10);
  view.posting_date = fa_text_at(&row, pl_posting_date_at, 8);
  return view;
}

// The end of a driver's work: inside the caller's transaction what it keeps
// waits for the caller's commit; as a transaction of its own it is handed on
// now, or dropped when the commit fails.
void fa_driver_end(TransactionScope& together) {
  const bool own = together.owns();
  if (!together.commit()) {
    fa_pending_drop();
    return;
  }
  if (own) fa_pending_done();
}

// Carries out a template by its action ('n' create, 'd' dispose, 'a'
// adjust): whether it was done, and the report line's kind. False with
// kind unset for any other action.
bool fa_template_carry_out(char action, const std::string& number, const char* posted, double rate,
                           const fa_context& context, const char* ledger, FILE* log, int* kind) {
  int done = 0;
  if (action == 'n') {
    done = fa_asset_create(number.c_str(), posted, rate, context, log);
    *kind = done ? fa_report::created : fa_report::creation_failed;
  } else if (action == 'd') {
    done = fa_asset_dispose(number.c_str(), posted, context, ledger, log);
    *kind = done ? fa_report::disposed : fa_report::disposal_failed;
  } else if (action == 'a') {
    done = fa_asset_adjust(number.c_str(), posted, context, ledger, log);
    *kind = done ? fa_report::adjusted : fa_report::adjustment_failed;
  }
  return done != 0;
}

// The report heading, printed on the report spool.
void fa_report_start(FILE* report) {
  ScopedApp app("fa", "fa_integration");
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  useprint("fai_creation", report);
  fa_report_heading();
}

// The transfer of a carried-out template's invoice line to its category's
// code: two entries and a report line, unless the line's code already fits
// the category's.
// A ledger driver's start: its posting file with the header line, the
// report heading.
void fa_driver_begin(fa_post_file* post, const char* prefix, FILE* report, const fa_invoice_view& view,
                     const fa_post_codes& codes, const char* ledger) {
  fa_post_file_create(post, prefix);
  fa_report_start(report);
  if (post->file) fa_post_file_header(post->file, view.batch.c_str(), codes.header, ledger);
}

void fa_transfer_entries(fa_post_file* post, int template_handle, const char* template_no, const char* category_code,
                         const char* line_code, int line, const fa_invoice_view& view, const fa_post_codes& codes) {
  if (!post->file) return;
  if (fa_mask_match(trimmed_right(line_code).c_str(), trimmed_right(category_code).c_str()) == 0) return;
  fa_post_file_lines(post->file, line, category_code, view, codes.first, codes.second, 1);
  fa_post_file_lines(post->file, line, line_code, view, codes.first, codes.second, -1);
  fa_report_line(fa_report::posted, template_no, template_handle, view.invoice_no.c_str(), category_code);
  post->has_entries = true;
}

}  // namespace

int fa_sl_invoice_post(FILE* log, int template_handle, FILE* report, const slinv_rec& invoice,
                       const fa_context& context, const fa_post_codes& codes) {
  ScopedApp app("sl", "invoice_entry");
  slinv_rec row{};
  slinv_xstruct extension{};
  char key[121];
  fill_fixed_field(key, sizeof key, "%.30s", invoice.batch);
  FXSelect(slinv_file, slinvfa_file);
  if (!readx(slinv_file, FileHandle(slinv_file, 1), "D", 1, key, lockflag::none, &row, &extension, 0, sizeof row,
             sizeof extension)) {
    // An invoice that cannot be read is not one without templates: its
    // posting must not stand without its assets.
    if (read_failed(*Geterrcode())) document_failed("an invoice's fixed-asset templates could not be read");
    return 0;
  }
  TransactionScope together;
  const fa_invoice_view view = fa_sl_view(row);
  fa_post_file post;
  fa_driver_begin(&post, "slfn", report, view, codes, "sl");
  const std::string posted(reinterpret_cast<const char*>(&row), sizeof row);
  int count = 0;
  for (int line = 0; line < invoice_slots; ++line) {
    if (blank(extension.fa_template[line], sizeof extension.fa_template[line])) continue;
    const std::string number = field_text(extension.fa_template[line]);
    fatemp_rec tpl{};
    fatempa_xstruct tpl_extension{};
    const int status = fa_template_read_locked(template_handle, number.c_str(), &tpl, &tpl_extension);
    if (dbstatus::no_row(status)) continue;
    if (status < 0) {
      // Held past the wait (the transaction failed already) or unreadable:
      // the invoice does not go through without this template's asset.
      together.fail("a fixed-asset template of an invoice could not be read");
      count = 0;
      break;
    }
    const char action = char_lower(tpl_extension.template_type[0]);
    if (action != 'n' && action != 'd' && action != 'a') {
      dbi_unlock(template_handle, 0);
      continue;
    }
    int kind = 0;
    const bool done =
        fa_template_carry_out(action, number, posted.c_str(), fa_invoice_rate(&row), context, "sl", log, &kind);
    fa_report_line(kind, number.c_str(), template_handle, view.invoice_no.c_str(), "");
    if (!done) continue;
    ++count;
    if (!context.gl_entries) continue;
    fatemp_rec used{};
    char category_code[24] = {};
    const bool template_read = fa_template_read(template_handle, number.c_str(), &used, 0) != 0;
    const int category = template_read ? fa_nlcat_posting_code(context.fa_dir, field_text(used.nlcat).c_str(),
                                                                category_code, action)
                                       : 0;
    dbi_unlock(template_handle, 0);
    // Without its transfer the asset's line would stay on the invoice's
    // code: a template or category that cannot be read fails the invoice.
    if ((!template_read && read_failed(*Geterrcode())) || category < 0) {
      together.fail("the nominal category of an invoice's fixed asset could not be read");
      count = 0;
      break;
    }
    if (category > 0)
      fa_transfer_entries(&post, template_handle, number.c_str(), category_code,
                          field_text(row.nominal_code[line]).c_str(), line, view, codes);
  }
  fa_post_file_finish(&post);
  fa_driver_end(together);
  return count;
}

int fa_pl_invoice_post(FILE* log, int template_handle, FILE* report, const plinv_rec& invoice,
                       const plinv_xstruct& extension, const fa_context& context, const fa_post_codes& codes) {
  ScopedApp app("pl", "invoice_entry");
  TransactionScope together;
  const fa_invoice_view view = fa_pl_view(invoice);
  fa_post_file post;
  fa_driver_begin(&post, "plfn", report, view, codes, "pl");
  const std::string posted(reinterpret_cast<const char*>(&invoice), sizeof invoice);
  int count = 0;
  for (int line = 0; line < plinv_slots; ++line) {
    if (char_lower(extension.fa_flag[line][0]) != 'c') continue;
    const std::string number = field_text(extension.fa_template[line]);
    const int done = fa_asset_create(number.c_str(), posted.c_str(), fa_invoice_rate(&invoice), context, log);
    fa_report_line(done ? fa_report::created : fa_report::creation_failed, number.c_str(), template_handle,
                   view.invoice_no.c_str(), "");
    if (!done) continue;
    ++count;
    if (!context.gl_entries) continue;
    fatemp_rec used{};
    char category_code[24] = {};
    if (fa_template_read(template_handle, number.c_str(), &used, 0) &&
        fa_nlcat_additions_code(context.fa_dir, field_text(used.nlcat).c_str(), category_code, 0)) {
      const std::string line_code = fa_text_at(&invoice, pl_nominal_code_at + 18 * line, 18);
      fa_transfer_entries(&post, template_handle, number.c_str(), category_code, line_code.c_str(), line, view,
                          codes);
    }
    dbi_unlock(template_handle, 0);
  }
  fa_post_file_finish(&post);
  fa_driver_end(together);
  return count;
}

int fa_order_invoice_post(FILE* log, int template_handle, FILE* report, const char* line_key,
                          const fa_context& context, int* headings) {
  ScopedApp app("fa", "fa_integration");
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  useprint("fai_creation", report);
  if (headings && *headings) {
    fa_report_heading();
    *headings = 0;
  }
  opdet_rec line{};
  opdet_xstruct extension{};
  char key[121];
  fill_fixed_field(key, sizeof key, "%.14s", line_key);
  FXSelect(opdet_file, opdetfa_file);
  if (!readx(opdet_file, FileHandle(opdet_file, 1), "D", 1, key, lockflag::none, &line, &extension, 0, sizeof line,
             sizeof extension)) {
    if (read_failed(*Geterrcode())) document_failed("an order line's fixed-asset templates could not be read");
    return 0;
  }
  const char action = char_lower(extension.template_type[0]);
  if (char_lower(extension.templates_attached[0]) == 'n') return 0;
  char at[121];
  fill_fixed_field(at, sizeof at, "%.14s", line_key);
  int count = 0;
  opdettp_rec link{};
  const int links = FileHandle(opdettp_file, 1);
  // The line's links are placed by its key (a row of exactly that key is
  // its first link, none places the table before them), then read on.
  bool found = HandleFileRead(opdettp_file, links, "D", 1, at, lockflag::none, &link, 0) != 0;
  if (!found && dbstatus::no_row(*Geterrcode())) {
    fill_fixed_field(at, sizeof at, "%.14s", line_key);
    found = HandleFileRead(opdettp_file, links, "N", 1, at, lockflag::none, &link, 0) != 0;
  }
  for (; found && std::strncmp(link.line_key, line_key, fa_line_key_length) == 0;
       found = HandleFileRead(opdettp_file, links, "N", 1, at, lockflag::none, &link, 0) != 0) {
    const std::string number(link.template_no, fa_template_no_length);
    if (action != 'n' && action != 'd' && action != 'a') continue;
    int kind = 0;
    const bool done = fa_template_carry_out(action, number, line_key, 1, context, "op", log, &kind);
    fa_report_line(kind, number.c_str(), template_handle, line_key, "");
    if (done) ++count;
  }
  // The line's links end where no more are found; a walk cut short by a
  // read that failed leaves templates not carried out.
  if (!found && read_failed(*Geterrcode())) document_failed("an order line's template links could not be read");
  return count;
}

int fa_po_invoice_post(FILE* log, int template_handle, FILE* report, const char* invoice_line,
                       const char* line_extension, const fa_context& context, int* headings) {
  ScopedApp app("po", "po_invoice_posting");
  if (headings && *headings) {
    fa_report_start(report);
    *headings = 0;
  }
  if (char_lower(line_extension[po_fa_flag_at]) != 'y') return 0;
  const std::string number = fa_text_at(line_extension, po_template_at, 8);
  fatemp_rec tpl{};
  if (!fa_template_read(template_handle, number.c_str(), &tpl, 0)) return 0;
  dbi_unlock(template_handle, 0);
  const double quantity = fa_double_at(invoice_line, po_quantity_at);
  int count = 0;
  for (int unit = 0; unit < quantity; ++unit) {
    if (unit > 0 && tpl.link_state == fa_link::new_asset && !fa_template_renumber(number.c_str(), context)) break;
    if (!fa_asset_create(number.c_str(), invoice_line, 1, context, log)) continue;
    ++count;
    fa_report_line(fa_report::created, number.c_str(), template_handle, field_text(tpl.order_no).c_str(), "");
  }
  return count;
}
