// Selection of the despatched orders a batch invoice run takes, and the
// consolidation's batch-information work table.
#include "src/invoicing/selection/order_selection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "src/assets/fixed_assets/fa_settings.h"
#include "src/assets/integration/fa_template_checks.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/vat_register_close.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/documents/print_order_list.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/pricing/reference/effective_dates.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int opheadg_file = 207;  // the header's VAT register
constexpr int opheadc_file = 262;  // the header's payment category
constexpr int consol_work_size = 204;

// A field's text up to its zero, without trailing blanks.
template <std::size_t N>
std::string_view order_selection_field_text(const char (&field)[N]) {
  std::string_view text(field, strnlen(field, N));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Both ends are included and the comparison is by character, not by value: "9" lies above "10".
// From "B" to "D" takes "C12" and "D" but not "D1". A blank start admits everything below the end;
// a blank end admits blank values alone.
template <std::size_t N, std::size_t M, std::size_t K>
bool in_range(const char (&value)[N], const char (&from)[M], const char (&to)[K]) {
  const std::string_view text = order_selection_field_text(value);
  return text >= order_selection_field_text(from) && text <= order_selection_field_text(to);
}

// Two characters are compared, whatever the length of the prefix.
bool begins(const char* order_no, const char* prefix) { return std::strncmp(order_no, prefix, 2) == 0; }

// The index is held as raw bytes and copied out in the machine's byte order, which needs no
// alignment of the field.
int sort_index(const unsigned char (&bytes)[4]) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The VAT register of the document date and, in a batch run, the effective
// dates of payment-letter documents.
bool register_checks_pass(invoice_run& run, const ophead_rec& head, const char* document_date) {
  // An order that is not despatched passes here, but invoice_selectable refuses it by its status
  // straight afterwards.
  if (!UsingDA0789() || head.status[0] != ophead_status::despatched) return true;
  ophead_rec row{};
  ophead_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", head.order_no);
  // The VAT register and payment category are extension fields, absent from the header the caller
  // holds, so the order is read again with these two extension tables selected.
  FXSelect(ophead_file, opheadg_file);
  FXSelect(ophead_file, opheadc_file);
  // A header whose register cannot be read is not taken.
  if (!FileReadx(ophead_file, 0, run.h_ophead, "D", 1, key, 0, &row, &extension, 0, 0, sizeof extension)) return false;
  if (vat_reg_closed(extension.vat_register, document_date)) return false;
  if (run.instant) return true;
  char category[5];
  std::snprintf(category, sizeof category, "%-4.4s", extension.payment_category);
  if (!account_pay_type_letters(category, head.customer, "AR")) return true;
  return eff_date_check(document_date, run.invoice_date, "005", -1) &&
         eff_date_order_check(document_date, "005");
}

// Fixes the alternative currency's rate for printing; false when it cannot.
bool print_rate_fixed(invoice_run& run, const ophead_rec& head, const char* document_date) {
  // A zero from order_set_print_rate means the rate could not be fixed, and the order is left out.
  // The run's error_count is passed along for the callee to update.
  if (!UsingDA0659() || head.status[0] != ophead_status::despatched) return true;
  return order_set_print_rate(&head, &run.error_count, run.base_curr.c_str(), run.sl_rate_type.c_str(),
                              document_date) != 0;
}

// 'B' takes any order and 'N' just those flagged 'N', while 'Y' takes both 'Y' and 'C'. Any other
// choice, a blank included, takes nothing.
bool back_to_back_taken(char choice, char flag) {
  switch (choice) {
    case 'B': return true;
    case 'N': return flag == 'N';
    case 'Y': return flag == 'Y' || flag == 'C';
    default: return false;
  }
}

// Reads a header (and, under legal paper, its legal-paper record); false at
// the end of the filtered table or on a failure.
bool order_selection_read_header(invoice_run& run, int handle, int mode, char* key, ophead_rec& head) {
  // Returning before lp_read leaves the status of this read in place for print_list_build, which
  // uses it to tell the end of the table from a failure.
  if (ARead(handle, mode, key, 1, 0, &head, sizeof head) < 0) return false;
  if (run.legal_paper) {
    char lp_key[121];
    std::snprintf(lp_key, sizeof lp_key, "%s", head.order_no);
    lp_read(1, 0, lp_key, 0, &run.lp_head, lp_record::order_header);
  }
  return true;
}

}  // namespace

bool fa_templates_pass(const ophead_rec& head) {
  if (!UsingDA0476() || !SysKeyYes("FA_INSTAL", "10")) return true;
  fa_context context;
  load_fa_settings(&context);
  return fa_order_invoice_check(head, context) == -1;
}

// The tests on the header run before the fixed-asset and print-rate steps. selection_settings must
// have been called for the run beforehand, as it sets ship_invoice_check; print_list_build does
// so, and other callers need to as well.
int invoice_selectable(invoice_run& run, const ophead_rec& head, const invoice_run_params& params, char company,
                       long date_limit) {
  // An instant run dates the document by the order's own effective date, a batch run by the date
  // of the run.
  const char* document_date = run.instant ? head.effective_date : run.eff_date;
  if (!register_checks_pass(run, head, document_date)) return 0;
  if (head.status[0] != ophead_status::despatched || head.hold_indicator[0] == 'H') return 0;
  if (run.ship_invoice_check && head.ship_flag[0] != 'P' && head.ship_flag[0] != 'N') return 0;
  // A blank or zero company letter means no restriction; otherwise it must be the first character
  // of the statement customer.
  if (company != ' ' && company != '\0' && head.customer_stat[0] != company) return 0;
  if (!in_range(head.order_no, params.order_from, params.order_to) ||
      !in_range(head.customer, params.customer_from, params.customer_to) ||
      !in_range(head.territory, params.territory_from, params.territory_to) ||
      !in_range(head.class_, params.class_from, params.class_to) ||
      !in_range(head.region, params.region_from, params.region_to) ||
      !in_range(head.tran_code1, params.anal_from[0], params.anal_to[0]) ||
      !in_range(head.tran_code2, params.anal_from[1], params.anal_to[1]) ||
      !in_range(head.tran_code3, params.anal_from[2], params.anal_to[2]))
    return 0;
  // The fixed-asset check comes first: fixing the print rate rewrites the
  // header, which an order left out should not have.
  if (!fa_templates_pass(head)) return 0;
  if (!print_rate_fixed(run, head, document_date)) return 0;
  // The limit day itself is accepted: with a limit of 100, an order despatched on day 100 goes on
  // and one of day 101 is left out.
  if (date_limit != 0 && datchk(head.date_despatched) > date_limit) return 0;
  return back_to_back_taken(params.back_to_back[0], head.back_to_back[0]) ? -1 : 0;
}

// One pass over the headers in order-number sequence, under a status filter that is removed again
// before any error is raised.
void print_list_build(invoice_run& run, int ophead_handle, const char* despatch_limit, char company,
                      const invoice_run_params& params) {
  selection_settings(run);
  const long date_limit = despatch_limit ? datchk(despatch_limit) : 0;
  const bool credit_reclaims = run.doc_mode[0] == 'R';
  // Number ranges are checked against the documents to come, unless the VAT
  // protocol numbers them.
  const bool counts_numbers = UsingDA0687() && !(UsingDA0789() && run.vpn_on);
  const char sort_letter = static_cast<char>(std::tolower(static_cast<unsigned char>(params.sort_letter[0])));
  const std::string_view last = order_selection_field_text(params.order_to);
  dbi_deffltr(ophead_handle, "status", 4, "7");
  char key[121];
  // The length is given explicitly because the field may be filled to its end without a zero.
  std::snprintf(key, sizeof key, "%.*s", static_cast<int>(order_selection_field_text(params.order_from).size()),
                params.order_from);
  ophead_rec head{};
  // The first read looks for the starting number itself, the second for the next one after it. If
  // the range begins at "1000" and no such order exists, the pass starts at the first order above
  // it.
  bool found = order_selection_read_header(run, ophead_handle, 1, key, head) || order_selection_read_header(run, ophead_handle, 2, key, head);
  while (found && order_selection_field_text(head.order_no) <= last) {
    const bool reclaim = begins(head.order_no, "CR");
    // Both sides must be true or both false: a reclaim run takes the "CR" orders and nothing else,
    // any other run leaves them out.
    if (reclaim == credit_reclaims && invoice_selectable(run, head, params, company, date_limit)) {
      if (counts_numbers) ++(begins(head.order_no, "CN") ? run.credit_count : run.invoice_count);
      print_order_list(head.order_no, ophead_handle, sort_letter, print_order_mode::add,
                       sort_index(params.anal_index[0]), sort_index(params.anal_index[1]),
                       sort_index(params.anal_index[2]));
    }
    // The next read starts from the number just handled, so the pass does not depend on where the
    // calls above left the handle.
    std::snprintf(key, sizeof key, "%s", head.order_no);
    found = order_selection_read_header(run, ophead_handle, 2, key, head);
  }
  // Saved before the filter is cleared, since that call may replace the status.
  const int status = *Geterrcode();
  dbi_clrfltr(ophead_handle);
  // The statuses -2 and -4 count as an ordinary end of the pass. When the loop stopped because a
  // number lay beyond the range, found is still true and the status is not looked at.
  if (!found && status != -2 && status != -4) aborterr(fmsg("orders_unreadable", dbi_error_text(), 0));
}

void selection_settings(invoice_run& run) {
  run.ship_invoice_check = std::strcmp(SysKeyValue("OPSHIPINV", "10"), "YES") == 0;
}

int consol_work_create(invoice_run& run) {
  char name[32];
  // The number is padded to five digits, so 42 gives "opm00042a.t"; a distinct number keeps the
  // tables of different runs apart.
  std::snprintf(name, sizeof name, "opm%.5da.t", uniqueno());
  char path[512];
  evalpath(path, run.work_dir.c_str(), name);
  // Stored before the table is created, so that consol_work_remove can still delete the file when
  // creation succeeds but opening fails.
  run.consol_work_path = path;
  // The table is opened only after it was created; a failed creation gives -1 at once.
  run.h_consol_work = dbi_create(path, 1, consol_work_size, 0, 0, 0, 34, 48, 14, 0, 0) < 0 ? -1 : dbi_open(path, 2, 0, 0);
  return run.h_consol_work;
}

// The table is closed before it is deleted. Handle and path are reset, so a second call, or one
// without a table, does nothing.
void consol_work_remove(invoice_run& run) {
  if (run.h_consol_work >= 0) dbi_close(run.h_consol_work, 0);
  run.h_consol_work = -1;
  if (!run.consol_work_path.empty()) dbi_drop(run.consol_work_path.c_str(), 0, 0);
  run.consol_work_path.clear();
}
