// Sales analysis history of a posted document: a history row per invoiced
// line (or a detail row), the running summary per customer, warehouse and
// product, and a "DISCOUNT" row for an order discount kept off the lines.
#include "src/invoicing/posting/sales_history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/lines/oi_line_reference.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/charges/discount_sales_analysis.h"
#include "src/invoicing/posting/analysis_detail.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/tax/australian/australian_tax_log.h"

namespace {

constexpr int history_instance = 2;
// The handle of a history table the company does not have: it keeps no such
// history, and nothing is written there (a table that is there but fails
// fails the document).
constexpr int table_not_kept = -2;

int open_history_table(const std::string& path) {
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  return handle < 0 && *Geterrcode() == dbstatus::missing ? table_not_kept : handle;
}

bool detail_in_use() { return UsingRBOrDA0512Or0514Or0690() != 0; }

double to_home(const invoice_run& run, double value) { return document_home_amount(run, value); }

// The history fields the document gives every row.
void document_fields(const invoice_run& run, opsahist_rec& row) {
  put_padded(row.customer, field_view(run.head.customer), 8);
  put_padded(row.invoice_no, run.inv_no, 10);
  std::memcpy(row.invoice_date, run.head.effective_date, sizeof row.invoice_date - 1);
  row.invoice_date[sizeof row.invoice_date - 1] = '\0';
  std::memcpy(row.invoice_account, run.head.customer_inv, sizeof row.invoice_account);
  std::memcpy(row.statement_account, run.head.customer_stat, sizeof row.statement_account);
  std::memcpy(row.third_account, run.head.customer_grp, sizeof row.third_account);
  std::memcpy(row.header_text, run.head.cust_alpha, sizeof row.header_text);
  std::memcpy(row.header_codes[0], run.head.territory, 8);
  std::memcpy(row.header_codes[1], run.head.class_, 8);
  std::memcpy(row.header_codes[2], run.head.region, 8);
}

void order_analysis(const ophead_rec& head, opsahist_rec& row) {
  std::memcpy(row.order_anal[0], head.tran_code1, 11);
  std::memcpy(row.order_anal[1], head.tran_code2, 11);
  std::memcpy(row.order_anal[2], head.tran_code3, 11);
}

// The list value of a line without its tax, rounded to the decimals: the
// list price of a price without tax; a price with its tax less the tax per
// unit on an invoice, the line's tax amount added on a credit note.
double net_list_value(const opdet_rec& line, double quantity, bool credit, int decimals) {
  if (line.vat_ind[0] == 'N') return vemoround(line.list_price * quantity, decimals, 0);
  if (credit) return vemoround(quantity * line.list_price + line.vat_amount, decimals, 0);
  const double tax = vemoround(line.vat_rate / (100 + line.vat_rate) * line.list_price, decimals, 0);
  return vemoround((line.list_price - tax) * quantity, decimals, 0);
}

// The list value of a line in the home currency. A foreign document's is
// worked in the home currency's decimals and rounded once more after the
// conversion, never first to the document's decimals; with two-currency
// accounting the list value less (on a credit note plus) the line's tax
// amount is converted.
double list_value(const invoice_run& run, const opdet_rec& line, double quantity) {
  const bool credit = std::strncmp(run.head.order_no, "CN", 2) == 0;
  if (!foreign_document(run)) return net_list_value(line, quantity, credit, run.doc_dec);
  const double list = line.list_price * quantity;
  double value;
  if (line.vat_ind[0] == 'N')
    value = list;
  else if (UsingDA0659())
    value = credit ? list + line.vat_amount : list - line.vat_amount;
  else
    value = net_list_value(line, quantity, credit, run.local_dec);
  return vemoround(to_home(run, value), run.local_dec, 0);
}

// The cost of a line in the home currency. With "OPCOSADJ" the number
// a foreign document's line keeps beside its code turns its cost into the
// home currency (divided by it after a "/", else multiplied). Under DA0515
// a unit bears its MMI surcharge as well: the line's MMI percentage of its
// average MMI cost.
double line_cost(const invoice_run& run, const opdet_rec& line, const opdet_xstruct& line_x, double quantity,
                 bool cost_adjusted) {
  const bool mmi = UsingDA0515() != 0;
  const double surcharge = mmi ? line_x.cost_for_customs * line_x.customs_rate / 100 : 0;
  if (!foreign_document(run))
    return mmi ? vemoround((line.cost + surcharge) * quantity, run.local_dec, 0) : line.cost * quantity;
  if (cost_adjusted) {
    char operation = ' ';
    const double factor = oi_line_extra_value(-1, &operation, line);
    if (factor > 0) {
      const double unit_cost = operation == '/' ? line.cost / factor : line.cost * factor;
      return mmi ? vemoround((unit_cost + surcharge) * quantity, run.doc_dec, 0)
                 : vemoround(unit_cost * quantity, run.local_dec, 0);
    }
  }
  if (!mmi) return to_home(run, line.cost * quantity);
  if (UsingDA0659()) return (to_home(run, line.cost) + surcharge) * quantity;
  return vemoround((line.cost / (run.doc_rate != 0 ? run.doc_rate : 1) + surcharge) * quantity, run.doc_dec, 0);
}

// The line's money discounts (DA0514), analysed under the key of its detail
// row as written.
void discount_rows_write(const opdet_rec& line, const opsadet_rec& detail) {
  discount_analysis_source source{};
  std::memcpy(source.customer, detail.customer, sizeof source.customer);
  std::memcpy(source.warehouse, detail.warehouse, sizeof source.warehouse);
  std::memcpy(source.product, detail.product, sizeof source.product);
  source.number = detail.day;
  std::memcpy(source.code, detail.sequence, sizeof source.code);
  discount_sales_analysis(std::string(line.order_no, 14).c_str(), &source);
}

// A history row; line is the invoiced line it records, null for the order
// discount's row.
void write_history(invoice_run& run, int history, int summary, opsahist_rec& row, const opdet_rec* line) {
  if (detail_in_use()) {
    opsadet_rec detail{};
    opsadet_pack(row, detail);
    if (RBInstalled()) {
      put_padded(detail.contract_number, row_text(run.line_x.contract_number), 15);
      put_padded(detail.coverage_group, row_text(run.line_x.coverage_group), 10);
      put_padded(detail.model_number, row_text(run.line_x.model_number), 10);
      put_padded(detail.serial_number, row_text(run.line_x.serial_number), 20);
      put_padded(detail.usage_type, row_text(run.line_x.usage_type), 10);
    }
    if (UsingDA0690()) {
      detail.surcharge[0] = run.line_x.surcharge_perc;
      detail.surcharge[1] = run.line_x.surcharge;
    }
    if (UsingDA0512()) {
      put_padded(detail.planning_codes[0], row_text(run.line_x.dtanald), 11);
      put_padded(detail.planning_codes[1], row_text(run.line_x.dtanale), 11);
      put_padded(detail.planning_codes[2], row_text(run.line_x.dtanalf), 11);
    }
    if (opsadet_write(history_instance, detail) < 0) {
      document_failed("the sales-analysis detail of order " + std::string(field_view(run.head.order_no)) +
                      " could not be written");
      return;
    }
    if (line && UsingDA0514()) discount_rows_write(*line, detail);
  } else if (history != table_not_kept && (history < 0 || AWrite(history, &row, sizeof row, 1) < 0)) {
    document_failed("the sales history of order " + std::string(field_view(run.head.order_no)) +
                    " could not be written");
    return;
  }
  // Under Australian sales tax a line's taxes are logged beside its history.
  if (line && UsingDA0418()) aus_tax_log(reinterpret_cast<const char*>(&row), &run.head, line);
  if (row.bundle_flag[0] == 'N') update_sales_summary(summary, row);
}

}  // namespace

void update_sales_summary(int handle, const opsahist_rec& row) {
  const std::string joined =
      std::string(row_text(row.customer)) + std::string(row_text(row.warehouse)) + std::string(row_text(row.product));
  char key[121] = {};
  std::memcpy(key, joined.data(), std::min<std::size_t>(joined.size(), 30));
  if (handle == table_not_kept) return;
  if (handle < 0) {
    document_failed("the sales summary table opsasumm.m could not be opened");
    return;
  }
  opsasumm_rec summary{};
  LockWait wait("sales summary " + joined);
  int status;
  while ((status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &summary, sizeof summary)) ==
         dbstatus::locked) {
    // Past the run's wait the document's transaction has failed.
    if (!wait.again()) return;
  }
  if (status == dbstatus::missing) {
    summary = opsasumm_rec{};
    std::memcpy(summary.key, key, 30);
    summary.value[0] = summary.value[1] = row.value;
    summary.quantity[0] = summary.quantity[1] = row.quantity;
    summary.cost[0] = summary.cost[1] = row.cost;
    summary.unused_80 = 0;
    if (AWrite(handle, &summary, sizeof summary, 1) < 0)
      document_failed("the sales summary " + joined + " could not be written");
    return;
  }
  if (status != dbstatus::ok) {
    document_failed("the sales summary " + joined + " could not be read");
    return;
  }
  for (int i = 0; i < 2; ++i) {
    summary.value[i] += row.value;
    summary.quantity[i] += row.quantity;
    summary.cost[i] += row.cost;
  }
  if (ARewrite(handle, &summary, sizeof summary, 0) != dbstatus::ok)
    document_failed("the sales summary " + joined + " could not be rewritten");
}

void record_sales_history(invoice_run& run) {
  const bool detail = detail_in_use();
  if (detail) {
    FileOpenInstance(opsadet_file, 1, 1);
    FileOpenInstance(opsadet_file, history_instance, 1);
  }
  const int history = detail ? -1 : open_history_table(run.op_dir + "/opsahist.m");
  const int summary = open_history_table(run.op_dir + "/opsasumm.m");

  const double discount = run.head.order_discount;
  bool spread = run.split_disc != 0;
  if (!run.is_credit && vemoround(run.inv_goods - discount, run.local_dec, 0) == 0) spread = false;
  if (run.is_credit && vemoround(run.inv_goods + discount, run.local_dec, 0) == 0) spread = false;
  run.disc_pct = 0;
  if (discount != 0 && spread) {
    const double goods = run.is_credit ? -run.inv_goods : run.inv_goods;
    run.disc_pct = 100 * discount / (goods - discount);
  }
  const bool consolidated = run.consolidate && run.run_params.consolidate[0] == 'Y' && run.head.consol_flag[0] == 'O';
  const bool cost_adjusted = SysKeyYes("OPCOSADJ", "00") != 0;

  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", run.head.order_no);
  FXSelect(opdet_file, -1);
  int found = FileReadx(opdet_file, 0, run.h_opdet, "D", 1, key, 0, &run.line, &run.line_x, 0, 0, 0);
  if (!found) {
    FXSelect(opdet_file, -1);
    found = FileReadx(opdet_file, 0, run.h_opdet, "N", 1, key, 0, &run.line, &run.line_x, 0, 0, 0);
  }
  while (found && std::strncmp(run.line.order_no, run.head.order_no, 10) == 0) {
    const opdet_rec& line = run.line;
    const char type = line.line_type[0];
    if (type != 'C' && type != 'c' && line.qty_despatched != 0) {
      opsahist_rec row{};
      document_fields(run, row);
      row.bundle_flag[0] = type == 'b' || line.bundle_link[0] == 'B' ? 'Y' : 'N';
      double quantity = line.qty_despatched;
      double value = line.value;
      if (discount != 0 && spread) value += value * run.disc_pct / 100;
      value = to_home(run, value);
      if (run.is_credit) {
        quantity = -quantity;
        value = -value;
      }
      row.quantity = quantity;
      row.value = value;
      row.list_value = list_value(run, line, quantity);
      row.cost = line_cost(run, line, run.line_x, quantity, cost_adjusted);
      if (std::strncmp(line.unit, "*value", 6) == 0) row.quantity = row.cost = 0;
      put_padded(row.warehouse, std::string_view(line.warehouse, strnlen(line.warehouse, 2)), 2);
      std::memcpy(row.product, line.product, 21);
      std::memcpy(row.line_codes[0], line.analysis_a, 12);
      std::memcpy(row.line_codes[1], line.analysis_b, 12);
      std::memcpy(row.line_codes[2], line.analysis_c, 12);
      order_analysis(run.head, row);
      if (consolidated) {
        char head_key[121] = {};
        std::snprintf(head_key, sizeof head_key, "%-10.10s", line.orig_ordno);
        ophead_rec original{};
        if (ARead(run.h_ophead, readmode::exact, head_key, 1, lockflag::none, &original, sizeof original) == 0)
          order_analysis(original, row);
      }
      std::memcpy(row.line_anal[0], line.analysis_code_1, 11);
      std::memcpy(row.line_anal[1], line.analysis_code_2, 11);
      std::memcpy(row.line_anal[2], line.analysis_code_3, 11);
      put_padded(row.unit, std::string_view(line.unit, strnlen(line.unit, 6)), 6);
      std::memcpy(row.factor_operator, line.conv_operator, 2);
      row.unit_factor = line.conv_factor;
      write_history(run, history, summary, row, &line);
    }
    FXSelect(opdet_file, -1);
    found = FileReadx(opdet_file, 0, run.h_opdet, "N", 1, key, 0, &run.line, &run.line_x, 0, 0, 0);
  }
  if (!found && !dbstatus::no_row(*Geterrcode()))
    document_failed("the lines of order " + std::string(field_view(run.head.order_no)) + " could not be read");

  if (discount != 0 && !spread) {
    opsahist_rec row{};
    document_fields(run, row);
    row.value = run.is_credit ? -to_home(run, discount) : to_home(run, discount);
    put_padded(row.warehouse, "  ", 2);
    put_padded(row.product, "DISCOUNT", 20);
    row.bundle_flag[0] = 'N';
    order_analysis(run.head, row);
    std::memcpy(row.line_anal, row.order_anal, sizeof row.line_anal);
    write_history(run, history, summary, row, nullptr);
  }
  if (detail) {
    FileCloseInstance(opsadet_file, 1);
    FileCloseInstance(opsadet_file, history_instance);
  }
  if (history >= 0) dbi_close(history, 0);
  if (summary >= 0) dbi_close(summary, 0);
}
