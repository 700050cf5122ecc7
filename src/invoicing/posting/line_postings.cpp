// The postings of one valued invoice line: its goods (or their fixed-asset
// templates), the legal-paper taxes, the cost of sales moved from stock to
// cost, surcharges and VAT, each with the line's project or job codes.
#include "src/invoicing/posting/line_postings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/lines/oi_line_reference.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/loop/vat_tail.h"
#include "src/invoicing/posting/charge_postings.h"
#include "src/invoicing/posting/fa_line_integration.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/datafile/access/document_failure.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stmem_table.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/excise/excise.h"

namespace {

constexpr int opdettp_file_no = 632;

void set_codes(invoice_run& run, const char* job, const char* job2) {
  put_padded(run.post_job, std::string_view(job, strnlen(job, 10)), 10);
  put_padded(run.post_job2, std::string_view(job2, strnlen(job2, 10)), 10);
}

void blank_projects(invoice_run& run) {
  run.post_project[0] = run.post_cost_code[0] = run.post_project_ref[0] = '\0';
}

// The line's project row by its own key; else, for a line consolidated from
// another order, by the line's former key; else by the line number under
// the header's second order number (the document it was converted or
// back-ordered from), when there is one. A consolidated order's header
// carries the second order number of one of its sources only, which would
// name another order's line. A missing row blanks the codes.
void read_line_project(invoice_run& run) {
  blank_projects(run);
  const int handle = FileHandle(opdetpr_file, 0) >= 0 ? FileHandle(opdetpr_file, 0)
                                                        : (FileOpenInstance(opdetpr_file, 0, 0), FileHandle(opdetpr_file, 0));
  if (handle < 0) return;
  opdetpr_rec row{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  bool found = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row) == 0;
  if (!found && !is_blank(run.line.orig_ordno)) {
    // A consolidated line keeps its key from before consolidation.
    std::snprintf(key, sizeof key, "%.14s", oi_line_extra_code(run.line));
    found = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row) == 0;
  } else if (!found && !is_blank(run.head.orig_order_no)) {
    std::snprintf(key, sizeof key, "%-10.10s%4.4s", run.head.orig_order_no, run.line.lineno);
    found = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row) == 0;
  }
  if (!found) return;
  put_padded(run.post_project, row_text(row.project_code), 20);
  put_padded(run.post_cost_code, row_text(row.cost_code), 20);
  put_padded(run.post_project_ref, std::string_view(row.line_key, strnlen(row.line_key, 14)), 30);
}

bool fixed_asset_by_templates(const invoice_run& run) {
  return UsingDA0476() && run.line_x.templates_attached[0] == 'Y' && run.line_x.template_type[0] == 'D' &&
         !SysKeyYes("OPFAINT", "10");
}

// A goods or cost amount: spread over the asset templates, or one posting.
void post_goods_like(invoice_run& run, double amount) {
  if (run.projects_on) run.project_pending = -1;
  if (fixed_asset_by_templates(run)) {
    run.fa_amount = amount;
    post_fa_templates(run);
  } else {
    run.post_amount = amount;
    post_add(run);
  }
  if (run.projects_on) blank_projects(run);
}

void post_to(invoice_run& run, std::string_view nominal, double amount) {
  put_padded(run.post_nl, nominal, 16);
  run.post_amount = amount;
  post_add(run);
}

// A table for reading, by its file number, on the read-only instance: its
// handle, or -1 when the company has none (a table that is there but
// cannot be opened fails the document).
int mmi_table(int file, const char* table) {
  const int handle = FileHandle(file, 1);
  if (handle >= 0) return handle;
  if (handle != dbstatus::missing) document_failed(std::string("table ") + table + " could not be opened");
  return -1;
}

// The cost for customs of the queue row a memo issued from: its MMI cost,
// or its unit cost when that is not positive. False when a read failed.
bool mmi_queue_cost(int customs, int queues, const char* queue_key, double* cost) {
  char key[121];
  std::snprintf(key, sizeof key, "%.28s", queue_key);
  *cost = 0;
  if (customs >= 0) {
    stqmmi_rec row{};
    const int status = ARead(customs, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
    if (status == dbstatus::ok && row.cost_for_customs > 0) {
      *cost = row.cost_for_customs;
      return true;
    }
    if (status != dbstatus::ok && !dbstatus::no_row(status)) return false;
  }
  if (queues < 0) return true;
  std::snprintf(key, sizeof key, "%.28s", queue_key);
  stque_rec queue{};
  const int status = ARead(queues, readmode::exact, key, 1, lockflag::none, &queue, sizeof queue);
  if (status == dbstatus::ok) *cost = queue.unit_cost;
  return status == dbstatus::ok || dbstatus::no_row(status);
}

// Under DA0515 the line's MMI cost: over its memos, the cost for customs of
// each queue row issued times the memo's quantity. Its average a unit (the
// line's cost when nothing was issued) is kept in the line's extension, and
// the line's MMI percentage of it moves from the cost nominal to the
// line's MMI nominal.
void post_mmi_cost(invoice_run& run, const std::string& cost_nominal) {
  char line_key[16];
  std::snprintf(line_key, sizeof line_key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  if (!run.mmi_tables_open) {
    run.mmi_tables_open = true;
    run.h_mmi_memos = mmi_table(opmem_file, "opmem.m");
    run.h_mmi_queues = mmi_table(kStqueFile, "stque.m");
    run.h_mmi_customs = mmi_table(kStqmmiFile, "stqmmi.m");
  }
  const int memos = run.h_mmi_memos;
  double total = 0, quantity = 0;
  if (memos >= 0) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key);
    stmem_rec memo{};
    int status = ARead(memos, readmode::exact, key, 2, lockflag::none, &memo, sizeof memo);
    if (dbstatus::no_row(status)) status = ARead(memos, readmode::next, key, 2, lockflag::none, &memo, sizeof memo);
    while (status == dbstatus::ok && std::strncmp(memo.reference, line_key, 14) == 0) {
      double cost = 0;
      if (!mmi_queue_cost(run.h_mmi_customs, run.h_mmi_queues, memo.queue_key, &cost)) {
        document_failed("the queue rows of line " + std::string(line_key) + " could not be read");
        return;
      }
      total += cost * memo.quantity;
      quantity += memo.quantity;
      status = ARead(memos, readmode::next, key, 2, lockflag::none, &memo, sizeof memo);
    }
    if (status != dbstatus::ok && !dbstatus::no_row(status)) {
      document_failed("the memos of line " + std::string(line_key) + " could not be read");
      return;
    }
  }
  const double average = quantity != 0 ? total / quantity : run.line.cost;
  run.line_x.cost_for_customs = average;
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  opdet_rec stored{};
  opdet_xstruct stored_x{};
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, run.h_opdet, "D", 1, key, lockflag::lock, &stored, &stored_x, 0, sizeof stored,
             sizeof stored_x)) {
    document_failed("line " + std::string(line_key) + " could not be read for its MMI cost");
    return;
  }
  stored_x.cost_for_customs = average;
  FXSelect(opdet_file, -1);
  if (!rewritex(opdet_file, run.h_opdet, &stored, &stored_x, key, 0, sizeof stored_x)) {
    document_failed("line " + std::string(line_key) + " could not be rewritten with its MMI cost");
    return;
  }
  // A line without an MMI nominal has nowhere to move its MMI cost to.
  const double amount = vemoround(total * run.line_x.customs_rate / 100, run.doc_dec, 0);
  if (amount == 0 || is_blank(run.line_x.gl_customs_acc)) return;
  post_to(run, cost_nominal, -amount);
  post_to(run, field_view(run.line_x.gl_customs_acc), amount);
}

// The VAT of the line under one code, with its contra and legal-paper
// reversal postings.
void post_vat(invoice_run& run, const char* code, double amount, bool code_must_read) {
  cevat_rec vat{};
  const bool read = code[0] != '\0' && code[0] != ' ' && vat_code_read(code, &vat, 0, 0, "", nullptr);
  if (code_must_read && !read) return;
  const bool default_code = !read || std::strncmp(code, run.def_vat_code, 3) == 0;
  put_padded(run.post_vat, default_code ? std::string_view(run.def_vat_code) : std::string_view(code, 3), 3);
  std::string nominal = default_code ? std::string(run.vat_nl_code)
                                     : std::string(vat.nominal_account, strnlen(vat.nominal_account, 17));
  if (run.da0370_on && run.vat_reg_kind == 'P' && !run.pend_vat_nl.empty()) nominal = run.pend_vat_nl;
  put_padded(run.post_type, "V", 1);
  put_padded(run.post_ec_nature, " ", 1);
  put_padded(run.post_ec_flag, "N", 1);
  post_to(run, nominal, amount);
  if (run.da0370_on && run.vat_reg_kind == 'C') {
    post_to(run, run.cont_vat_nl, -amount);
    run.contra_total += -amount;
  }
  if (run.legal_paper) post_to(run, run.doc_ipi_contra, -amount);
}

// With DA0370 the VAT of a code with a rounding rule is posted from the
// document's analysis instead.
bool vat_posted_from_analysis(const invoice_run& run, const char* code) {
  if (!run.da0370_on) return false;
  cerrule_rec rule{};
  return vat_rounding_rule(code, &rule, 0) == 1;
}

double line_postings_double_at(const void* record, std::size_t offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

// A code without a surcharge row posts nothing; one whose row cannot be read
// fails the document rather than leave the surcharge out of it.
void post_surcharge(invoice_run& run) {
  const ceexcod_xstruct* surcharge = line_surcharge_row(run);
  if (!surcharge) return;
  const double amount = vemoround(run.line_x.surcharge * run.line.qty_despatched, run.doc_dec, 0);
  put_padded(run.post_type, "G", 1);
  post_to(run, std::string_view(surcharge->gl_code, strnlen(surcharge->gl_code, 16)), amount);
  run.inv_gross += amount;
}

}  // namespace

const ceexcod_xstruct* line_surcharge_row(invoice_run& run) {
  char code[sizeof run.ln_surcharge_code];
  std::snprintf(code, sizeof code, "%.3s", run.line_x.excise_code);
  if (!run.ln_surcharge_read || std::strcmp(code, run.ln_surcharge_code) != 0) {
    run.ln_surcharge = ceexcod_xstruct{};
    run.ln_surcharge_status = surcharge_row(code, &run.ln_surcharge);
    std::memcpy(run.ln_surcharge_code, code, sizeof code);
    run.ln_surcharge_read = true;
    row_read(run.ln_surcharge_status, ("surcharge row of excise code " + std::string(code)).c_str());
  }
  return run.ln_surcharge_status < 0 ? nullptr : &run.ln_surcharge;
}

void post_line(invoice_run& run) {
  opdet_rec& line = run.line;
  const bool service = line.line_type[0] == 'S';

  // 1-2: the codes of the line and the goods posting's type and VAT code.
  if (run.projects_on) read_line_project(run);
  else set_codes(run, line.project_codes[0], line.cost_codes[0]);
  put_padded(run.post_nl, row_text(line.nl_sales_ac), 16);
  const bool zero_goods = SysKeyYes("OPZEROGDS", "10") && run.ln_value == 0 && run.ln_cost != 0;
  put_padded(run.post_type, zero_goods ? "Z" : "G", 1);
  const char* vat_code = !is_blank(line.supp_vat_code) ? line.supp_vat_code
                         : !is_blank(line.vat_code)    ? line.vat_code
                                                       : run.def_vat_code;
  put_padded(run.post_vat, std::string_view(vat_code, strnlen(vat_code, 3)), 3);

  // 3: the charges of the line.
  char entity[16];
  std::snprintf(entity, sizeof entity, "%-10.10s%4.4s", line.order_no, line.lineno);
  if (UsingDA0514() && !line_history_exists(entity)) {
    double non_foc_sum = 0;
    foc_discounts_post(run, entity, run.inv_goods, &non_foc_sum, line);
  }
  if (UsingDA0263() && run.head.status[0] != '8' && run.head.status[0] != 'C') {
    surcharge_post(run, line);
    put_padded(run.post_type, "G", 1);
  }
  put_padded(run.post_nl, row_text(line.nl_sales_ac), 16);
  put_padded(run.post_vat, std::string_view(vat_code, strnlen(vat_code, 3)), 3);

  // 4-7: analysis codes, the goods amount, declared value.
  for (int i = 0; i < 3; ++i) {
    const char* code = i == 0 ? line.analysis_code_1 : i == 1 ? line.analysis_code_2 : line.analysis_code_3;
    put_padded(run.post_anal[i], run.nl_anal ? std::string_view(code, strnlen(code, 10)) : "", 10);
  }
  if (UsingDA0514()) run.ln_value = line.list_price * line.qty_despatched;
  double goods = run.ln_value;
  if (run.legal_paper) goods += run.ln_vat + run.ln_vat2;
  put_padded(run.post_ec_nature, " ", 1);
  put_padded(run.post_ec_flag, "N", 1);
  if (ec_trade_active() == -1) {
    opdete_rec ec_line{};
    if (ec_detail_read(entity, &ec_line, 11, 0, 0)) {
      run.post_ec_nature[0] = ec_line.nat_of_tranac[0] ? ec_line.nat_of_tranac[0] : ' ';
      run.post_ec_flag[0] = ec_line.stat_ind[0] ? ec_line.stat_ind[0] : 'N';
    }
    if (!run.doc_ec_taken) {
      run.doc_ec_nature[0] = run.post_ec_nature[0];
      run.doc_ec_flag[0] = run.post_ec_flag[0];
      run.doc_ec_taken = true;
    }
  }
  if (UsingDA0483()) run.post_declared = vemoround(run.line_x.assess_value * line.qty_despatched, run.doc_dec, 0);

  // 8-9: the goods posting.
  if (!(run.legal_paper && lp_posting_off(run))) post_goods_like(run, goods);

  // 10: legal-paper taxes.
  if (run.legal_paper) {
    const double first = line_postings_double_at(&run.lp_line, 91), second = line_postings_double_at(&run.lp_line, 99);
    const std::string nominal_1(reinterpret_cast<const char*>(&run.lp_head) + 108, 16);
    const std::string nominal_2(reinterpret_cast<const char*>(&run.lp_head) + 125, 16);
    if (vemoround(first, 6, 0) != 0) {
      post_to(run, nominal_1.c_str(), first);
      post_to(run, run.doc_icms_contra, -first);
    }
    if (vemoround(second, 6, 0) != 0) {
      post_to(run, nominal_2.c_str(), -second);
      post_to(run, run.doc_disc_contra, second);
    }
  }

  // 11: the fixed assets of a line integrated through "OPFAINT".
  if (fa_line_integrated(run)) fa_line_integrate(run);

  // 12-13: cost of sales, from stock to cost; none for a line of an
  // automatic credit note that puts no stock back ("n").
  const bool stock_kept = run.da0611_on && run.line_x.update_stk[0] == 'n';
  const bool cos_on = std::strncmp(run.cos_mode, "YES", 3) == 0 && !stock_kept;
  if (run.ln_cost != 0 && cos_on && (!service || std::strncmp(run.serv_cos, "YES", 3) == 0)) {
    const bool own_accounts = !(service && is_blank(line.nl_stock_ac));
    const bool jc_access = SysKeyYes("OPJCACCESS", "10");
    put_padded(run.post_type, "G", 1);
    // The line's EC nature and statistics flag are its goods': the stock
    // and cost entries carry none.
    put_padded(run.post_ec_nature, " ", 1);
    put_padded(run.post_ec_flag, "N", 1);
    if (UsingDA0483()) put_padded(run.post_vat, !is_blank(line.vat_code) ? row_text(line.vat_code) : run.def_vat_code, 3);
    if (!run.projects_on) {
      if (jc_access) set_codes(run, line.project_codes[1], line.cost_codes[1]);
      else set_codes(run, line.project_codes[0], line.cost_codes[0]);
    } else if (jc_access) {
      blank_projects(run);
    }
    post_to(run, own_accounts ? std::string(field_view(line.nl_stock_ac)) : run.nl_stock, run.ln_cost);
    if (!run.projects_on) {
      if (jc_access) set_codes(run, line.project_codes[2], line.cost_codes[2]);
      else set_codes(run, line.project_codes[0], line.cost_codes[0]);
    }
    const std::string cost_nominal = own_accounts ? std::string(field_view(line.nl_cost_ac)) : run.nl_cost;
    put_padded(run.post_nl, cost_nominal, 16);
    post_goods_like(run, -run.ln_cost);
    if (UsingDA0515()) post_mmi_cost(run, cost_nominal);
  }

  // 14: the codes the tax postings carry.
  if (run.projects_on) {
    if (!run.jc_vat) blank_projects(run);
  } else if (run.jc_vat) {
    set_codes(run, line.project_codes[0], line.cost_codes[0]);
  } else {
    set_codes(run, "", "");
  }

  // 16: the surcharge of the line's excise code, to the surcharge's nominal.
  if (UsingDA0690() && run.line_x.surcharge != 0) post_surcharge(run);

  // 17: VAT.
  if (!vat_posted_from_analysis(run, line.vat_code) && (run.ln_vat != 0 || run.zero_vat) && !vat_round_on(run) &&
      !UsingDA0263()) {
    post_vat(run, line.vat_code, run.ln_vat, false);
    if (run.ln_vat2 != 0 && !is_blank(line.supp_vat_code)) post_vat(run, line.supp_vat_code, run.ln_vat2, true);
  }

  // 18: nothing of the line stays in the posting fields.
  if (run.projects_on) blank_projects(run);
  else set_codes(run, "", "");
  for (auto& code : run.post_anal) code[0] = '\0';
  run.post_declared = 0;
}

void post_fa_templates(invoice_run& run) {
  const opdet_rec& line = run.line;
  put_padded(run.post_type, "G", 1);
  put_padded(run.post_vat, !is_blank(line.vat_code) ? row_text(line.vat_code) : run.def_vat_code, 3);
  const bool opened = FileHandle(opdettp_file_no, 0) < 0 && FileOpenInstance(opdettp_file_no, 0, 0) >= 0;
  double sum = 0;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", line.order_no, line.lineno);
  const std::string line_key(key, 14);
  const int handle = FileHandle(opdettp_file_no, 0);
  opdettp_rec link{};
  int status = dbi_read(handle, readmode::exact, key, 1, lockflag::none, &link, sizeof link);
  if (status != 0) status = dbi_read(handle, readmode::next, key, 1, lockflag::none, &link, sizeof link);
  while (status == 0 && std::string(link.line_key, 14) == line_key) {
    put_padded(run.post_template, std::string_view(link.template_no, strnlen(link.template_no, 8)), 8);
    run.post_amount = line.list_price;
    sum += run.post_amount;
    post_add(run);
    status = dbi_read(handle, readmode::next, key, 1, lockflag::none, &link, sizeof link);
  }
  if (opened) FileCloseInstance(opdettp_file_no, 0);
  run.post_template[0] = '\0';
  if (vemoround(run.fa_amount, run.doc_dec, 0) != vemoround(sum, run.doc_dec, 0)) {
    run.post_amount = vemoround(run.fa_amount - sum, run.doc_dec, 0);
    post_add(run);
  }
}
