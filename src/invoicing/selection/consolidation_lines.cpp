// The lines of a source order copied to its consolidated order: numbered on
// from the consolidated order's last line, each pointing back to its source
// order and line, with its memo rows copied to the batch-information work
// table.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/selection/consolidation_steps.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

namespace {

constexpr int memo_size = 204;
constexpr int memo_line_key_at = 48;
constexpr int consolidation_lines_history_instance = 2;
constexpr int section_instance = 2;
constexpr int ec_kind_order_line = 11;
constexpr int consolidation_lines_lp_slot = 2;

// Writes the memo rows of the old line to the work table under the new
// line key.
void cons_memos_copy(consolidation_context& context, const std::string& old_key, const std::string& new_key) {
  if (context.memo_work < 0 || context.h_memo < 0) return;
  char key[121];
  std::snprintf(key, sizeof key, "%s", old_key.c_str());
  char memo[memo_size];
  int mode = 1;
  int status;
  while ((status = ARead(context.h_memo, mode, key, 2, 0, memo, memo_size)) >= 0 &&
         std::strncmp(memo + memo_line_key_at, old_key.c_str(), opdet_key_length) == 0) {
    mode = 2;
    char copy[memo_size];
    std::memcpy(copy, memo, memo_size);
    std::memcpy(copy + memo_line_key_at, new_key.c_str(), opdet_key_length);
    if (AWrite(context.memo_work, copy, memo_size, 0) < 0)
      document_failed("a memo of line " + old_key + " could not be copied");
  }
  // A read that failed is no end of the line's memos.
  if (status < 0) row_read(status, ("the memos of line " + old_key).c_str());
}

// The line's history row moved to the new line key; its display place is
// renumbered by the offset that the first line of the source order sets,
// so the consolidated order's lines show in one continuous order.
void cons_line_history_copy(const std::string& old_key, const std::string& new_key, bool first_line,
                            int& offset) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", old_key.c_str());
  opdeth_rec row{};
  // A company without the table keeps no line history.
  if (FileHandle(opdeth_file, consolidation_lines_history_instance) < 0) return;
  if (!FileRead(opdeth_file, consolidation_lines_history_instance, "D", 1, key, 1, &row, 0)) {
    row_read(*Geterrcode(), ("the history of line " + old_key).c_str());
    return;
  }
  const int place = std::atoi(std::string(row.display_key + 10, 4).c_str());
  if (first_line) offset = opdet_key_lineno(new_key.c_str()) - place;
  opdeth_rec moved = row;
  set_row_text(moved.line_key, new_key);
  // The order and place change; the sequence after them stays as it was.
  char place_key[opdet_key_length + 1];
  std::snprintf(place_key, sizeof place_key, "%-10.10s%4d", new_key.c_str(), place + offset);
  std::memcpy(moved.display_key, place_key, opdet_key_length);
  if (!FileDelete(opdeth_file, consolidation_lines_history_instance) || !FileWrite(opdeth_file, consolidation_lines_history_instance, &moved, 0))
    document_failed("the history of line " + old_key + " could not be moved");
}

// The order-scheme rows of the old line written again for the new line,
// numbered from 1.
void cons_section_rows_copy(const consolidation_context& context, const std::string& old_key,
                            const std::string& new_key) {
  const auto [first, last] = context.section_rows.equal_range(old_key);
  int counter = 0;
  for (auto each = first; each != last; ++each) {
    opheadsc_rec row = each->second;
    char key[sizeof row.scheme_code + opdet_key_length + sizeof row.sequence + 1];
    fill_fixed_field(key, sizeof key, "%-4.4s%-14.14s%05d", std::string(row.scheme_code, 4).c_str(), new_key.c_str(),
                  ++counter);
    std::memcpy(&row, key, offsetof(opheadsc_rec, key_end));
    if (!FileWrite(opheadsc_file, section_instance, &row, 0))
      document_failed("a scheme row of line " + old_key + " could not be copied");
  }
}

// The line's EC details under the new line key: the source line's row
// when it has one, else a row made from the customer's and the item's
// defaults.
void cons_line_ec_copy(const consolidation_context& context, const opdet_rec& line, const std::string& old_key,
                       const std::string& new_key, const ophead_rec& source) {
  if (!context.ec_trade || line.line_type[0] == opdet_line_type::comment) return;
  opdete_rec row{};
  if (ec_detail_read(old_key.c_str(), &row, ec_kind_order_line, -1, 0)) {
    // The whole field is the key, blank-padded as the EC rows are read.
    std::memset(row.line_key, ' ', sizeof row.line_key);
    std::memcpy(row.line_key, new_key.data(), new_key.size());
    if (ec_detail_write(&row, "W", ec_kind_order_line, -1, 0) != -1)
      document_failed("the EC details of line " + new_key + " could not be written");
    return;
  }
  const bool product = line.line_type[0] == opdet_line_type::stock;
  char item[64];
  if (product)
    set_stock_key(item, line.warehouse, line.product);
  else
    std::snprintf(item, sizeof item, "%-20.20s", line.product);
  char vat_code[4];
  std::snprintf(vat_code, sizeof vat_code, "%s", line.vat_code);
  // Written at once (mode 1): the decimals shape only the details form,
  // which is not shown, so the run's local ones serve.
  ec_detail_update(new_key.c_str(), source.customer, item, product ? 4 : 3, vat_code, ec_kind_order_line, 1,
                   context.run.local_dec, context.run.local_dec, 1.0, line.weight, -1, 0, "", 0, "");
}

// The line's legal-paper record written again under the new line key.
void cons_line_lp_copy(const std::string& old_key, const std::string& new_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", old_key.c_str());
  opdetl_rec row{};
  if (lp_read(1, consolidation_lines_lp_slot, key, 0, &row, lp_record::order_line) != -1) {
    // None for the line, or a read that failed (no record missing).
    row_read(*Geterrcode(), ("the legal-paper record of line " + old_key).c_str());
    return;
  }
  std::snprintf(row.key, sizeof row.key, "%s", new_key.c_str());
  if (lp_write(lp_write_new, consolidation_lines_lp_slot, &row, lp_record::order_line) != -1)
    document_failed("the legal-paper record of line " + new_key + " could not be written");
}

}  // namespace

void cons_section_rows_load(consolidation_context& context) {
  char key[121] = {};
  opheadsc_rec row{};
  // A company without the table has no such rows.
  if (FileHandle(opheadsc_file, section_instance) < 0) return;
  for (bool read = FileRead(opheadsc_file, section_instance, "F", 1, key, 0, &row, 0); read;
       read = FileRead(opheadsc_file, section_instance, "N", 1, key, 0, &row, 0))
    context.section_rows.emplace(
        std::string(reinterpret_cast<const char*>(&row) + offsetof(opheadsc_rec, order_no), opdet_key_length), row);
  // A walk that a failed read ended would leave lines without their rows.
  row_read(*Geterrcode(), "the order-scheme rows");
}

void cons_lines_copy(consolidation_context& context, consolidation_node& node, const ophead_rec& source) {
  invoice_run& run = context.run;
  const bool line_extensions = UsingDA0408() || UsingDA0483() || UsingDA0476();
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", source.order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  // Positions before the order's first line (the order number is no line's
  // key, so "no row" is the usual answer).
  const int placed = ARead(run.h_opdet, 1, key, 1, 0, nullptr, 0);
  if (placed != dbstatus::ok && !dbstatus::no_row(placed)) {
    document_failed("the lines of order " + std::string(order) + " could not be read");
    return;
  }
  int bundle_line = 0;
  bool first_line = true;
  int history_offset = 0;
  for (;;) {
    opdet_rec line{};
    opdet_xstruct line_x{};
    FXSelect(opdet_file, -1);
    if (!readx(opdet_file, run.h_opdet, "N", 1, key, 0, &line, &line_x, 0, 0, sizeof line_x)) {
      // A read that failed is no end of the order: the source would be
      // marked invoiced without the lines after it.
      row_read(*Geterrcode(), ("the lines of order " + std::string(order)).c_str());
      break;
    }
    if (std::strncmp(line.order_no, order, 10) != 0) break;
    const std::string old_key(line.order_no, opdet_key_length);
    const std::string new_key = opdet_key(row_text(node.head.order_no), ++node.line_counter);
    cons_memos_copy(context, old_key, new_key);
    if (line.line_type[0] != opdet_line_type::comment) {
      // The source line key in front of the rest of the reference text.
      char reference[sizeof line.line_ref];
      std::snprintf(reference, sizeof reference, "%-14.14s%-21.21s", old_key.c_str(),
                    std::string(line.line_ref + 14, strnlen(line.line_ref + 14, 21)).c_str());
      std::memcpy(line.line_ref, reference, sizeof line.line_ref);
    }
    opdet_set_key(line, row_text(node.head.order_no), node.line_counter);
    set_row_text(line.orig_ordno, row_text(source.order_no));
    if (line.line_type[0] == opdet_line_type::bundle || line.line_type[0] == opdet_line_type::bundle_alt)
      bundle_line = node.line_counter;
    else if (line.bundle_link[0] != ' ' && line.bundle_link[0] != '\0')
      std::snprintf(line.bundle_link + 1, sizeof line.bundle_link - 1, "%04d", bundle_line);
    if (UsingDA0514()) {
      cons_line_history_copy(old_key, new_key, first_line, history_offset);
      cons_charges_move(old_key.c_str(), new_key.c_str(), true);
      cons_section_rows_copy(context, old_key, new_key);
    }
    first_line = false;
    if (line_extensions) set_row_text(line_x.customer_order_no, row_text(source.customer_order));
    FXSelect(opdet_file, -1);
    if (!writex(opdet_file, run.h_opdet, &line, &line_x, 0, 0, sizeof line_x)) {
      document_failed("line " + new_key + " of the consolidated order could not be written");
      return;
    }
    cons_line_ec_copy(context, line, old_key, new_key, source);
    if (run.legal_paper) cons_line_lp_copy(old_key, new_key);
  }
}
