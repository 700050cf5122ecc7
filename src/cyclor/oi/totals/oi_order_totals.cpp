// Order totals recounted from the order's lines.
#include "src/cyclor/oi/totals/oi_order_totals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/run/held_rows.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/told_after.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/totals/oi_totals_show.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/customer_read.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Reads the order's header under lock through read (true when it read). A
// header another user holds is waited on: with no transaction open the
// operator is shown "order_locked" on each try; inside one nobody is asked
// (the order's rows would stay held while a pop-up stood), the wait is
// bounded and, once it is over, the order is failed (rolled back whole) and
// the operator told after the transaction. False when the header was not
// read: held past the wait, gone, or a read that failed (the order failed).
template <class Read>
bool read_header_locked(const ophead_rec* header, Read read) {
  const std::string order_no = field_text(header->order_no, 10);
  std::optional<LockWait> bounded_wait;
  for (;;) {
    if (read()) return true;
    const int status = *Geterrcode();
    if (status != dbstatus::locked) {
      row_read(status, "order header");
      return false;
    }
    if (!dbi_in_transaction()) {
      fpopmsg("order_locked", order_no.c_str(), 0);
      continue;
    }
    if (!bounded_wait) {
      if (dbi_failedx()) return false;  // rolled back in any case: no wait for it
      bounded_wait.emplace("order header " + order_no);
    }
    if (!bounded_wait->again()) {
      tell_after_transaction("order_locked", order_no.c_str(), 0);
      return false;
    }
  }
}

// Extension tables of the order lines and the header read by the recount.
constexpr int kLineExcise = 253, kLineCoreValue = 506, kLineCustoms = 548, kLineSurcharge = 875;
constexpr int kLinePlanning = 1033, kLineSalesTax = 1016, kLineAssets = 633;
constexpr int kHeaderSurcharge = 869, kHeaderPlanning = 1034, kHeaderPricing = 1026;
constexpr int kLineLegalPaper = 9;

// The extension tables of the order lines the recount reads with each line.
std::vector<int> line_extensions_read() {
  std::vector<int> files;
  if (LegalPaperIndia()) files.push_back(kLineExcise);
  if (UsingDA0483()) files.push_back(kLineCoreValue);
  if (UsingDA0515()) files.push_back(kLineCustoms);
  if (UsingDA0690()) files.push_back(kLineSurcharge);
  if (UsingDA0746And0820()) files.push_back(kLinePlanning);
  files.push_back(kLineSalesTax);
  files.push_back(kLineAssets);
  return files;
}

void select_line_extensions() {
  for (const int file : line_extensions_read()) FXSelect(opdet_file, file);
}

bool allocated_status(char status) { return status == ' ' || status == '\0'; }

// Writes the running surcharge totals into the header's extension. The
// stored extension is read into a record of its own: a read clears every
// column of the record it fills, and the caller's copy of the order's
// extension must keep the columns of the tables not read here. The caller's
// copy takes what was read: the totals and the planning and pricing columns.
void store_surcharge_totals(const ophead_rec* header, ophead_xstruct* header_ext,
                            double adjusted_net, double surcharge) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", header->order_no);
  ophead_rec stored{};
  ophead_xstruct stored_ext{};
  FXSelect(ophead_file, kHeaderSurcharge);
  if (UsingDA0746And0820()) FXSelect(ophead_file, kHeaderPlanning);
  if (UsingDA0820()) FXSelect(ophead_file, kHeaderPricing);
  if (read_header_locked(header, [&] { return FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &stored, &stored_ext, 0, 0, 0); })) {
    stored_ext.tot_assess_value = header_ext->tot_assess_value = adjusted_net;
    stored_ext.tot_surcharge = header_ext->tot_surcharge = surcharge;
    if (UsingDA0746And0820()) {
      std::memcpy(header_ext->planning_level, stored_ext.planning_level, sizeof stored_ext.planning_level);
      std::memcpy(header_ext->planning_status, stored_ext.planning_status, sizeof stored_ext.planning_status);
    }
    if (UsingDA0820()) std::memcpy(header_ext->postcode, stored_ext.postcode, sizeof stored_ext.postcode);
    FXSelect(ophead_file, kHeaderSurcharge);
    row_changed(file_status(FileRewritex(ophead_file, 2, -1, &stored, &stored_ext, key, 0, 0)), "order header");
  }
  FileUnlock(ophead_file, 2);
}

}  // namespace

oi_counted_qty oi_counted_quantity(const ophead_rec* header, unsigned mode, const opdet_rec& line) {
  const char status = line.order_line_status[0];
  if (header->status[0] == '1' || status == 'B' || (mode & order_mode::standard_order) ||
      (mode & order_mode::quotation))
    return {line.unit_qty_ordered, line.qty_ordered, 2};
  if (allocated_status(status)) return {line.unit_qty_allocated, line.qty_allocated, 1};
  return {line.unit_qty_despatched, line.qty_despatched, 4};
}

void oi_add_line_totals(ophead_rec* header, unsigned mode, order_totals* totals, opdet_rec* line,
                        opdet_xstruct* line_ext, opdetl_rec* lp_line, double goods_total, currency_ctx* currency,
                        opheadl_rec* tax_details, oi_line_tax_sums* sums, int* open_lines, int* back_lines) {
  const oi_counted_qty counted = oi_counted_quantity(header, mode, *line);
  if (tax_details) {
    const int flags = tax_details->lp_flags;
    tax_details->lp_flags = counted.basis == 2 ? lp_basis_2(flags) : counted.basis == 1 ? lp_basis_1(flags)
                                                                                          : lp_basis_4(flags);
  }
  totals->cost += line_value_for_total(
      line, vemoround(counted.unit * line->unit_cost, currency->stock_value_decimals, 0));
  oi_add_line_tax(header, line, goods_total, &totals->net_value, &totals->gross_value, &sums->vat, &sums->vat2,
                  currency->value_decimals, tax_details, lp_line, &totals->legal_paper, line_ext, &sums->excise,
                  static_cast<int>(mode));
  totals->weight += line_value_for_total(line, counted.stock * line->weight);
  totals->allocated_qty = vemoround(totals->allocated_qty + line_value_for_total(line, line->qty_allocated),
                                    currency->stock_qty_decimals, 0);
  const char status = line->order_line_status[0];
  if (status == 'B') ++*back_lines;
  if (status != 'D' && status != 'P') ++*open_lines;
}

namespace {

// A line of the order as the recount reads it: the row with its extension
// columns and its legal-paper record.
struct counted_line {
  opdet_rec line{};
  opdet_xstruct ext{};
  opdetl_rec lp_line{};
};

// The rows of the order's lines the last recount read, by order number:
// the load prints them after its commit without reading them again.
HeldRows& recounted_lines() {
  static HeldRows rows;
  return rows;
}

// The order's lines, read once for both the goods total and the line
// totals. Lines that could not all be read fail the order (its transaction
// is failed); the ones read are counted.
std::vector<counted_line> read_counted_lines(const char* order, int line_handle, bool& whole) {
  constexpr std::size_t kUsualLines = 16;  // one allocation for most orders (a line with its columns is over 1 KB)
  std::vector<counted_line> lines;
  lines.reserve(kUsualLines);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  whole = false;  // every line read
  if (!row_read(ARead(line_handle, 1, key, 1, 0, nullptr, 0), "order lines")) return lines;
  for (;;) {
    counted_line read{};
    select_line_extensions();
    if (!readx(opdet_file, line_handle, "N", 1, key, 0, &read.line, &read.ext, 0, 0, 0)) {
      whole = *Geterrcode() == dbstatus::end_of_file;
      row_read(*Geterrcode(), "order line");
      break;
    }
    if (std::strncmp(read.line.order_no, order, 10) != 0) {
      whole = true;
      break;
    }
    char line_key[16];
    std::snprintf(line_key, sizeof line_key, "%.14s", read.line.order_no);
    lp_read(1, 1, line_key, 0, &read.lp_line, kLineLegalPaper);
    lines.push_back(read);
  }
  if (whole) {
    std::string rows;
    for (const counted_line& l : lines) rows.append(reinterpret_cast<const char*>(&l.line), sizeof l.line);
    recounted_lines().keep(line_handle, order, true, rows.data(), rows.size());
  }
  return lines;
}

// The lines the caller has in hand, as the recount would read them: a read
// that brings nothing but the line rows leaves the extension columns and
// the legal-paper record empty.
std::vector<counted_line> counted_lines_in_hand(const std::vector<opdet_rec>& in_hand) {
  std::vector<counted_line> lines(in_hand.size());
  for (std::size_t n = 0; n < in_hand.size(); ++n) lines[n].line = in_hand[n];
  return lines;
}

// The goods value of the order's lines, comments aside.
double goods_total_of(const std::vector<counted_line>& lines) {
  double total = 0;
  for (const counted_line& l : lines)
    if (l.line.line_type[0] != opdet_line_type::comment) total += line_value_for_total(&l.line, l.line.value);
  return total;
}

}  // namespace

bool oi_lines_read_bare() {
  if (LegalPaperMode()) return false;
  if (!FileExtensionsDefined(opdet_file)) return true;
  const FxInfo* fxi = Fxi(opdet_file);
  if (fxi->row_key || !fxi->rolled_base.empty()) return false;
  const std::vector<int> read = line_extensions_read();
  return std::none_of(fxi->entries.begin(), fxi->entries.end(), [&read](const FxEntry& entry) {
    return (entry.active || entry.rolled) && std::find(read.begin(), read.end(), entry.file) != read.end();
  });
}

bool oi_recounted_lines(int line_handle, const char* order_no, std::vector<opdet_rec>& lines) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  const HeldRows::Read* kept = recounted_lines().find(line_handle, order);
  if (!kept) return false;
  lines.resize(kept->row.size() / sizeof(opdet_rec));
  std::memcpy(lines.data(), kept->row.data(), lines.size() * sizeof(opdet_rec));
  return true;
}

bool oi_sum_order_lines(ophead_rec* header, unsigned mode, order_totals* totals, const char* order_no,
                        int line_handle, int* lines_read, int* open_lines, int* back_lines,
                        currency_ctx* currency, opheadl_rec* tax_details, ophead_xstruct* header_ext,
                        const std::vector<opdet_rec>* lines_in_hand) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  bool whole = true;
  std::vector<counted_line> lines = lines_in_hand && oi_lines_read_bare() ? counted_lines_in_hand(*lines_in_hand)
                                                                          : read_counted_lines(order, line_handle, whole);
  const double goods_total = goods_total_of(lines);
  const int stock_handle = UsingDA0450() ? FileHandle(stock_file, 1) : -1;
  if (UsingDA0515()) totals->customs_duty = 0;
  if (UsingDA0690()) totals->adjusted_net = totals->surcharge = 0;

  oi_line_tax_sums sums{};
  for (counted_line& read : lines) {
    opdet_rec& line = read.line;
    opdet_xstruct& line_ext = read.ext;
    ++*lines_read;
    if (line.line_type[0] != opdet_line_type::comment) {
      oi_add_line_totals(header, mode, totals, &line, &line_ext, &read.lp_line, goods_total, currency, tax_details,
                         &sums, open_lines, back_lines);
      if (UsingDA0450())
        totals->volume += line_value_for_total(&line, oi_counted_quantity(header, mode, line).stock *
                                                          oi_product_volume(nullptr, stock_handle, line.warehouse,
                                                                            line.product));
    }
    if (UsingDA0515()) {
      const double value = line_ext.cost_for_customs > 0 ? line_ext.cost_for_customs : line.cost;
      const double quantity = line.qty_despatched > 0 ? line.qty_despatched : line.qty_ordered;
      totals->customs_duty += value * quantity * line_ext.customs_rate / 100;
    }
    if (UsingDA0690()) {
      totals->surcharge += line_ext.surcharge * line.qty_ordered;
      totals->adjusted_net += line_ext.assessable_value * line.qty_ordered;
      totals->gross_value += line_ext.surcharge * line.qty_ordered;
      if (header_ext)
        store_surcharge_totals(header, header_ext, totals->adjusted_net, totals->surcharge);
    }
  }

  totals->net_value += header->order_discount;
  totals->gross_value += header->order_discount;
  oi_discount_vat(header, &totals->gross_value, &sums.vat, currency->value_decimals, header_ext);
  return whole;
}

void oi_count_totals(ophead_rec* header, unsigned mode, order_totals* totals, const char* order_no,
                     int line_handle, int* lines_read, int* open_lines, int* back_lines,
                     currency_ctx* currency, opheadl_rec* tax_details, ophead_xstruct* header_ext) {
  // Totals of some of the lines are not the order's: the header keeps its own.
  if (oi_sum_order_lines(header, mode, totals, order_no, line_handle, lines_read, open_lines, back_lines, currency,
                         tax_details, header_ext))
    oi_header_totals(header, totals);
}

bool oi_totals_into_header(ophead_rec* header, const order_totals* totals) {
  header->net_value = totals->net_value;
  header->gross_value = totals->gross_value;
  header->order_cost = totals->cost;
  header->net_value_base = header->gross_value_base = header->order_cost_base = 0;
  header->discount_base = 0;

  slcust_rec customer{};
  const bool found = customer_read(header->customer, &customer);
  // A customer row that cannot be read is no customer without a currency:
  // base-currency values of nothing are not to be stored.
  if (!found && !row_read(*Geterrcode(), "customer")) return false;
  if (found) {
    char period[4], year[4] = {}, type[4] = {}, base[5] = {};
    std::snprintf(period, sizeof period, "%.3s", SysKeyValue("SLPERIOD", "00"));
    sl_currency_settings(FileHandle(0, 1), year, type, base);
    char currency[4];
    std::snprintf(currency, sizeof currency, "%.3s", customer.currency);
    if (blank_text(currency, 3) || std::strncmp(currency, base, 3) == 0) {
      header->net_value_base = header->net_value;
      header->gross_value_base = header->gross_value;
      header->order_cost_base = header->order_cost;
      header->discount_base = header->order_discount;
    } else if (currency_convert_dated(base, currency, type, year, period, Getsysdate(), "", -1,
                                      -1) == 0) {
      header->net_value_base = currency_convert(header->net_value, &current_conversion, -2);
      header->gross_value_base = currency_convert(header->gross_value, &current_conversion, -2);
      header->order_cost_base = currency_convert(header->order_cost, &current_conversion, -2);
      header->discount_base = currency_convert(header->order_discount, &current_conversion, -2);
    }
  }
  return true;
}

void oi_header_totals(ophead_rec* header, const order_totals* totals) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", header->order_no);
  ophead_rec scratch{};
  // A header gone leaves nothing to store the totals in; one held past the
  // wait, or a read that fails, fails the order rather than leave its
  // header with totals that are not its lines'.
  if (!read_header_locked(header, [&] { return FileRead(ophead_file, 2, "D", 1, key, 1, &scratch, 0) != 0; }))
    return;
  // The caller's copy takes the totals only when they are stored.
  ophead_rec counted = *header;
  if (oi_totals_into_header(&counted, totals)) {
    *header = counted;
    row_changed(file_status(FileRewrite(ophead_file, 2, header)), "order header");
  }
  FileUnlock(ophead_file, 2);
}

void oi_reset_totals(unsigned mode, ophead_rec* header, order_totals* totals,
                     currency_ctx* currency, const char* order_no, int line_handle,
                     int* lines_read, int* open_lines, int* back_lines, int* page, int* pages,
                     int margin_flag, int discount_flag, double* value_out,
                     opheadl_rec* tax_details, ophead_xstruct* header_ext, int current_cost) {
  totals->cost = totals->weight = totals->margin_percent = 0;
  totals->net_value = totals->gross_value = totals->allocated_qty = 0;
  totals->legal_paper = totals->volume = 0;
  if (UsingDA0690()) totals->adjusted_net = totals->surcharge = 0;
  *lines_read = *open_lines = *back_lines = 0;
  *page = *pages = 1;
  oi_count_totals(header, mode, totals, order_no, line_handle, lines_read, open_lines, back_lines,
                  currency, tax_details, header_ext);
  oi_margin_percent(totals);
  oi_upper_calls().line_page_count("main", *lines_read, *page, pages);
  *value_out = totals->net_value;
  oi_show_totals(totals, header, margin_flag, discount_flag, currency->value_format,
                 currency->value_decimals, current_cost);
}
