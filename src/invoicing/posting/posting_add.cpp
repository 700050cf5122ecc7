// The posting analysis of the current sales-ledger row: post_add merges each
// posting into one of the row's ten entries, and write_analysis_row sends a
// full or finished row to the run's work table and starts the next.
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/fixed_field.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/posting/line_codes.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/tax/ec/details/ec_head_details.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"

namespace {

constexpr std::size_t posting_add_fa_flags_at = 30;      // marker row: ten flags of 2
constexpr std::size_t posting_add_fa_templates_at = 50;  // and ten template codes of 10
constexpr std::size_t anal_codes_at = 30;    // nominal-analysis row: 33 bytes a line

// The merge key of a posting or an entry: VAT code, type and nominal, with
// the EC flag and nature under EC trade and the template under DA0476.
std::string posting_key(std::string_view vat, std::string_view type, std::string_view nominal,
                        std::string_view ec_flag, std::string_view ec_nature, std::string_view fa_template) {
  char key[80];
  std::snprintf(key, sizeof key, "%-3.3s%1.1s%-16.16s", std::string(vat).c_str(), std::string(type).c_str(),
                std::string(nominal).c_str());
  std::string text = key;
  if (ec_trade_active() == -1) {
    std::snprintf(key, sizeof key, "%-1.1s%-1.1s", std::string(ec_flag).c_str(), std::string(ec_nature).c_str());
    text += key;
  }
  if (UsingDA0476()) {
    text += fa_template;
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  return text;
}

std::string_view entry_template(const invoice_run& run, int entry) {
  const char* code = run.tfa_row + posting_add_fa_templates_at + 10 * entry;
  std::size_t length = strnlen(code, 10);
  while (length > 0 && code[length - 1] == ' ') --length;
  return std::string_view(code, length);
}

std::string entry_key(const invoice_run& run, int entry) {
  const slinv_rec& row = run.sl_inv_row;
  return posting_key(field_view(row.vat_code[entry]), std::string_view(row.goods_vat[entry], 1),
                     field_view(row.nominal_code[entry]), std::string_view(run.entry_ec_flag[entry], 1),
                     std::string_view(run.entry_ec_nature[entry], 1), entry_template(run, entry));
}

std::string current_key(const invoice_run& run) {
  return posting_key(field_view(run.post_vat), std::string_view(run.post_type, 1), field_view(run.post_nl),
                     std::string_view(run.post_ec_flag, 1), std::string_view(run.post_ec_nature, 1),
                     UsingDA0476() ? field_view(run.post_template) : std::string_view());
}

// The entry's project reference: the line's project row. Under DA0589,
// which finds the line's texts by it, a row of the document the order was
// converted or back-ordered from (the header's second order number) names
// the line of this order.
std::string entry_project_reference(const invoice_run& run) {
  const std::string_view reference = field_view(run.post_project_ref);
  const std::string_view source = field_view(run.head.orig_order_no);
  if (!UsingProject("DA0589") || is_blank(run.head.orig_order_no) || reference.size() < 10) return std::string(reference);
  char source_key[11];
  std::snprintf(source_key, sizeof source_key, "%-10.10s", std::string(source).c_str());
  if (reference.substr(0, 10) != source_key) return std::string(reference);
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", std::string(field_view(run.head.order_no)).c_str());
  return key + std::string(reference.substr(10));
}

// The job or project codes of an entry equal those of the posting.
bool same_codes(const invoice_run& run, int entry) {
  const slinv_rec& row = run.sl_inv_row;
  if (run.projects_on) {
    return field_view(run.sl_proj_row.project[entry]) == field_view(run.post_project) &&
           field_view(run.sl_proj_row.cost_code[entry]) == field_view(run.post_cost_code) &&
           field_view(row.nominal_description[entry]) == entry_project_reference(run);
  }
  return field_view(row.expense_code[entry]) == field_view(run.post_job) &&
         field_view(row.job_code[entry]) == field_view(run.post_job2);
}

// With contra VAT registers a positive VAT posting joins only a positive
// entry and a negative one only a negative entry.
bool sign_allows(const invoice_run& run, int entry) {
  if (!run.da0370_on || run.vat_reg_kind != 'C' || run.post_type[0] != 'V') return true;
  const double amount = run.sl_inv_row.foreign_value[entry];
  if (run.post_amount == 0) return true;
  return run.post_amount > 0 ? amount >= 0 : amount <= 0;
}

int find_entry(invoice_run& run) {
  const std::string key = current_key(run);
  for (;;) {
    for (int entry = 0; entry < invoice_slots; ++entry) {
      if (is_blank(run.sl_inv_row.nominal_code[entry])) return entry;
      if (run.nl_anal) continue;
      if (entry_key(run, entry) != key || !same_codes(run, entry) || !sign_allows(run, entry)) continue;
      return entry;
    }
    write_analysis_row(run);
  }
}

void fill_entry(invoice_run& run, int entry) {
  slinv_rec& row = run.sl_inv_row;
  if (run.nl_anal) {
    char* codes = run.nl_anal_row + anal_codes_at + 33 * entry;
    for (int i = 0; i < 3; ++i) std::snprintf(codes + 11 * i, 11, "%-10.10s", run.post_anal[i]);
  }
  put_padded(row.nominal_code[entry], run.post_nl, 16);
  row.foreign_value[entry] += run.post_amount;
  put_padded(row.nominal_description[entry], "", 30);
  if (!run.projects_on) {
    put_padded(row.expense_code[entry], run.post_job, 10);
    put_padded(row.job_code[entry], run.post_job2, 10);
  } else if (run.project_pending) {
    put_padded(run.sl_proj_row.project[entry], run.post_project, 20);
    put_padded(run.sl_proj_row.cost_code[entry], run.post_cost_code, 20);
    put_padded(row.nominal_description[entry], entry_project_reference(run), 30);
    run.project_pending = 0;
  }
  put_padded(row.vat_code[entry], run.post_vat, 3);
  put_padded(row.goods_vat[entry], std::string_view(run.post_type, 1), 1);
  if (ec_trade_active() == -1) {
    run.entry_ec_flag[entry][0] = run.post_ec_flag[0];
    run.entry_ec_nature[entry][0] = run.post_ec_nature[0];
  }
  if (UsingDA0483()) {
    run.sl_inv_x.assess_value[entry] += run.post_declared;
    run.post_declared = 0;
  }
  if (UsingDA0476()) {
    const bool with_template = !is_blank(run.post_template);
    std::snprintf(run.tfa_row + posting_add_fa_templates_at + 10 * entry, 10, "%-9.9s", with_template ? run.post_template : "");
    std::memcpy(run.tfa_row + posting_add_fa_flags_at + 2 * entry, with_template ? "Y" : "n", 2);
  }
}

// The EC rows of a written row: the document's sales-invoice head once per
// document, then a detail row for each entry with a key and an amount.
void write_ec_rows(invoice_run& run) {
  const slinv_rec& row = run.sl_inv_row;
  if (std::strncmp(run.last_ec_head, row.batch, 24) != 0) {
    std::memcpy(run.last_ec_head, row.batch, 24);
    run.last_ec_head[24] = '\0';
    opheade_rec head{};
    char order[11];
    std::snprintf(order, sizeof order, "%-10.10s", run.head.order_no);
    if (!ec_head_read(order, &head, 8, 0, 0)) {
      ec_head_defaults(&head, run.head.customer, 8, "");
      std::memcpy(head.doc_key, order, sizeof order);
      ec_head_write(&head, "W", 8, 0, 0);
    }
    if (!ec_state_check(head.our_vat_state, 0, 1) || !ec_state_check(head.client_vat_state, 0, 0))
      run.ec_state_error = -1;
    // The invoice head's key (the document's row key) runs on into the reserved bytes.
    char* key = reinterpret_cast<char*>(&head);
    std::memcpy(key, run.last_ec_head, 25);
    ec_head_write(&head, "W", 9, 0, 0);
  }
  for (int entry = 0; entry < invoice_slots; ++entry) {
    if ((is_blank(row.vat_code[entry]) && is_blank(row.nominal_code[entry])) || row.foreign_value[entry] == 0)
      continue;
    opdete_rec detail{};
    fill_fixed_field(detail.line_key, sizeof detail.line_key, "%.28s%d", row.batch, entry);
    detail.stat_ind[0] = run.entry_ec_flag[entry][0];
    detail.nat_of_tranac[0] = run.entry_ec_nature[entry][0];
    ec_detail_write(&detail, "W", 12, 0, 0);
  }
}

}  // namespace

void post_add(invoice_run& run) {
  if (run.legal_paper && run.is_credit && byte_at(run.lp_head, 298) == 'n') return;
  if (run.company != ' ' && run.company != '\0') run.post_nl[0] = run.company;
  fill_entry(run, find_entry(run));
}

void write_analysis_row(invoice_run& run) {
  slinv_rec& row = run.sl_inv_row;
  ++run.sl_inv_seq;
  char sequence[8];
  std::snprintf(sequence, sizeof sequence, "/%03d", run.sl_inv_seq % 1000);
  std::snprintf(row.batch, 29, "%s%4.4s", sl_document_key(run).c_str(), sequence);
  std::memcpy(row.analysis_codes[0], run.head.tran_code1, 11);
  std::memcpy(row.analysis_codes[1], run.head.tran_code2, 11);
  std::memcpy(row.analysis_codes[2], run.head.tran_code3, 11);
  if (run.consolidating && run.head.consol_flag[0] == 'O')
    std::snprintf(row.customer_ref, sizeof row.customer_ref, "%-20.20s", fmsg("consol_cust_ref", 0));
  else
    put_padded(row.customer_ref, row_text(run.head.customer_order), 20);
  std::memcpy(row.short_name, run.head.short_name, sizeof row.short_name);

  const std::string row_key(row.batch, 28);
  if (AWrite(run.h_work, &row, sizeof row, 1) < 0)
    document_failed("the invoice row " + row_key + " could not be written to the run's work table");
  if (run.projects_on && run.h_project >= 0) {
    std::memcpy(run.sl_proj_row.key, row.batch, 28);
    run.sl_proj_row.key[28] = '\0';
    if (AWrite(run.h_project, &run.sl_proj_row, sizeof run.sl_proj_row, 1) < 0)
      document_failed("the project row " + row_key + " could not be written to the run's work table");
  }
  if (run.nl_anal && run.h_nl_anal >= 0) {
    std::memcpy(run.nl_anal_row, row.batch, 28);
    if (AWrite(run.h_nl_anal, run.nl_anal_row, sizeof run.nl_anal_row, 1) < 0)
      document_failed("the analysis row " + row_key + " could not be written to the run's work table");
  }
  if (UsingDA0476() && run.h_fixed_asset >= 0) {
    std::memcpy(run.tfa_row, row.batch, 28);
    if (AWrite(run.h_fixed_asset, run.tfa_row, sizeof run.tfa_row, 1) < 0)
      document_failed("the fixed-asset row " + row_key + " could not be written to the run's work table");
  }
  if (ec_trade_active() == -1) write_ec_rows(run);
  // The row's declared values wait beside it for its copy into slinv.m.
  if (run.sl_inv_seq == 1) run.sl_rows_x.clear();
  run.sl_rows_x.resize(run.sl_inv_seq);
  std::memcpy(run.sl_rows_x.back().assess_value, run.sl_inv_x.assess_value, sizeof run.sl_inv_x.assess_value);

  sl_row_analysis_reset(row, run.cos_mode, run.def_vat_code);
  sl_row_projects_reset(run.sl_proj_row);
  tfa_flags_clear(run.tfa_row);
  std::memset(run.nl_anal_row, 0, sizeof run.nl_anal_row);
  std::memset(run.entry_ec_flag, 0, sizeof run.entry_ec_flag);
  std::memset(run.entry_ec_nature, 0, sizeof run.entry_ec_nature);
  std::memset(run.sl_inv_x.assess_value, 0, sizeof run.sl_inv_x.assess_value);
}
