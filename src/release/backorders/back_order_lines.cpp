// The line pass of a back order.
#include "src/release/backorders/back_order_lines.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/discounts/line_history.h"
#include "src/orderlines/coding/line_project_rows.h"
#include "src/orderlines/original_orders/original_order_allocations.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/purchasing/po_line_table.h"
#include "src/release/backorders/back_order_comments.h"
#include "src/release/backorders/back_order_line_rows.h"
#include "src/release/backorders/back_order_side_tables.h"
#include "src/release/backorders/back_order_split.h"
#include "src/release/backorders/back_order_ec.h"
#include "src/release/backorders/back_order_stock.h"
#include "src/release/backorders/comment_blocks.h"
#include "src/release/backorders/back_order_transport.h"
#include "src/release/backorders/discount_split.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/release/order_links.h"
#include "src/release/transport/order_line_walk.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// The settings one pass reads once.
struct pass_settings {
  bool back_ordering = SysKeyYes("OPBACKORD", "00") != 0;
  bool stock_in_use = SysKeyYes("ST_INSTAL", "00") != 0;
  bool copy_comments = SysKeyYes("OPBACKCOMM", "00") != 0;
  bool fully_back_comments = SysKeyYes("OPBCKQTY", "00") != 0;
  int qty_decimals = SysKeyInt("STQTYDEC", "00");
  bool notes = UsingDA0720() != 0;
  bool discounts = UsingDA0514() != 0;
  bool display_order = UsingDA0619() != 0;
  bool templates = UsingDA0476() != 0;
  bool project_rows = SysKeyYes("PR_INSTAL", "00") != 0;
  bool comment_blocks = UsingDA0431() != 0;
  bool batch_queues = cost_queues_in_use();
  bool contracts = RBInstalled() != 0;
  bool completed_purchases_stay = UsingDA0349() && SysKeyYes("OPNOMORE", "00") != 0;
};

// The value a line counts with in the pass's totals.
double back_order_line_value(const back_order_pass& pass, line_row& row) {
  double value = row.line.value;
  if (pass.kind > back_order_kind::order_entry) {
    value = row.line.unit_qty_allocated * row.line.unit_net_price;
    if (row.line.vat_ind[0] == 'Y') value -= line_tax_total(value, &row.line, pass.decimals, &row.ext);
  }
  return line_value_for_total(&row.line, value);
}

// At a bundle line: whether its components go to the back order.
void bundle_goes_back(const back_order_pass& pass, const opdet_rec& line, bool* state) {
  if (line.line_type[0] != opdet_line_type::bundle) return;
  *state = (pass.kind <= back_order_kind::order_entry && status_of(line) == 'B') ||
           (pass.kind == back_order_kind::despatch && status_of(line) != 'D');
}

// -1 when the sales line's back-to-back purchase line is on file and
// completed, else 0. A link or purchase line that cannot be read fails the
// document.
int po_line_completed(const char* sales_line_key) {
  optopo_rec link{};
  if (!read_b2b_link(sales_line_key, 1, &link)) {
    if (!no_row_of(optopo_file, 1))
      document_failed("the back-to-back link of " + std::string(sales_line_key, 14) + " could not be read");
    return 0;
  }
  if (blank_text(link.purchase_line, static_cast<int>(sizeof link.purchase_line))) return 0;
  char purchase_key[121];
  std::snprintf(purchase_key, sizeof purchase_key, "%.14s", link.purchase_line);
  podet_rec purchase{};
  if (!FileRead(podet_file, 1, "D", 1, purchase_key, 0, &purchase, 0)) {
    if (!no_row_of(podet_file, 1))
      document_failed("purchase line " + std::string(link.purchase_line, 14) + " could not be read");
    return 0;
  }
  return po_line_completion_set(purchase) ? -1 : 0;
}

bool line_takes_part(const back_order_pass& pass, const pass_settings& settings, const line_row& row,
                     bool bundle_state, const comment_blocks& blocks) {
  const opdet_rec& line = row.line;
  const bool comment = is_comment(line);
  if (pass.numbering == 0) return true;
  if (pass.kind == back_order_kind::release && !comment && status_of(line) != 'B' &&
      row.ext.partial_release[0] == 'Y')
    return false;
  if (pass.kind == back_order_kind::order_entry && !comment && status_of(line) != 'B') return false;
  if (pass.kind == back_order_kind::despatch && status_of(line) == 'D') return false;
  if (pass.kind == back_order_kind::despatch_from_entry && !comment && line.qty_ordered == line.qty_despatched)
    return false;
  if (settings.comment_blocks && comment && block_comment_flag(row.ext.attach_comment_to[0])) return blocks.on;
  if (comment && !has_bundle_marker(line) && !settings.copy_comments) return false;
  if (comment && has_bundle_marker(line) && !bundle_state) return false;
  // A line whose purchase line is completed is bought no more.
  if (settings.completed_purchases_stay && po_line_completed(line_key_of(line).c_str())) return false;
  return true;
}

// Whether the source keeps the line, and with which status.
bool source_line_stays(const back_order_pass& pass, const opdet_rec& line, char* status) {
  if (pass.split) {
    *status = 'B';
    return split_line_stays(pass, line);
  }
  if (pass.kind == back_order_kind::release && pass.numbering == 1) return false;
  if (pass.kind > back_order_kind::order_entry && line.qty_despatched > 0) {
    *status = 'D';
    return true;
  }
  if ((pass.kind <= back_order_kind::order_entry || line.qty_despatched != 0) && line.qty_allocated > 0) {
    *status = ' ';
    return true;
  }
  return false;
}

// The source's line reduced to what it keeps, valued for that quantity.
void reduce_kept_line(const back_order_pass& pass, line_row& row, char status) {
  opdet_rec& line = row.line;
  if (pass.numbering == 0) {
    line.qty_ordered = line.qty_allocated;
    line.unit_qty_ordered = line.unit_qty_allocated;
    // The back-order pick quantities go with the cancelled part.
    if (UsingProject("DA0609")) row.ext.dtpick = row.ext.dttrpick = 0;
  }
  const bool allocated_stays = (pass.kind == back_order_kind::release && pass.numbering == 0) ||
                               pass.kind == back_order_kind::order_entry || pass.numbering == 2;
  const bool allocated_basis = pass.kind == back_order_kind::order_entry || pass.numbering == 2;
  row.legal_paper.lp_line_flags = allocated_basis ? lp_basis_1(row.legal_paper.lp_line_flags)
                                                  : lp_basis_4(row.legal_paper.lp_line_flags);
  double quantity = allocated_stays ? line.unit_qty_allocated : line.unit_qty_despatched;
  if (pass.split) quantity = line.unit_qty_ordered - line.unit_qty_allocated;
  line_value_tax(&line.value, quantity, line.unit_net_price, &line, pass.decimals, &row.legal_paper,
                 pass.legal_paper, &row.ext);
  if (pass.split) {
    split_keep_back_ordered(&line);
    return;
  }
  if (pass.kind > back_order_kind::order_entry) {
    const std::string order(line.order_no, sizeof line.order_no);
    line.value = round_min_unit(vemoround(line.unit_qty_despatched * line.unit_net_price, pass.decimals, 0),
                                ophead_file, order.c_str());
  }
  line.order_line_status[0] = status;
}

// The back order's copy of a line, with the quantities still to go.
void make_back_line(const back_order_pass& pass, const pass_settings& settings, line_row& row) {
  opdet_rec& line = row.line;
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", pass.new_no.c_str(), line.lineno);
  std::memcpy(line.order_no, key, opdet_key_length);
  if (!is_comment(line) && (pass.kind >= back_order_kind::order_entry || pass.numbering == 2)) {
    if (pass.kind == back_order_kind::order_entry || pass.kind == back_order_kind::despatch_from_entry ||
        pass.numbering == 2) {
      if (pass.split) {
        split_back_line_quantities(&line);
      } else {
        line.qty_ordered -= line.qty_allocated;
        line.unit_qty_ordered -= line.unit_qty_allocated;
        line.qty_allocated = line.unit_qty_allocated = 0;
        line.order_line_status[0] = 'B';
      }
      if (pass.kind == back_order_kind::despatch_from_entry || pass.group)
        line.qty_despatched = line.unit_qty_despatched = 0;
    } else {
      line.qty_ordered = line.qty_allocated - line.qty_despatched;
      line.unit_qty_ordered = line.unit_qty_allocated - line.unit_qty_despatched;
      line.qty_despatched = line.unit_qty_despatched = 0;
      if (settings.back_ordering) {
        line.order_line_status[0] = 'B';
        line.qty_allocated = line.unit_qty_allocated = 0;
      } else {
        line.order_line_status[0] = ' ';
        line.qty_allocated = line.qty_ordered;
        line.unit_qty_allocated = line.unit_qty_ordered;
      }
    }
    row.legal_paper.lp_line_flags = lp_basis_2(row.legal_paper.lp_line_flags);
    line_value_tax(&line.value, line.unit_qty_ordered, line.unit_net_price, &line, pass.decimals, &row.legal_paper,
                   pass.legal_paper, &row.ext);
  }
  if (pass.kind > back_order_kind::order_entry) {
    std::memset(line.dt_vehicle_ref, 0, sizeof line.dt_vehicle_ref);
    // What is left to go is not yet under the line's service contract.
    if (settings.contracts) {
      std::memset(row.ext.contracted, 0, sizeof row.ext.contracted);
      std::memset(row.ext.contract_number, 0, sizeof row.ext.contract_number);
    }
  }
}

// The line's stored discounts divided with its back-order line.
void split_discounts(const back_order_pass& pass, const opdet_rec& source, const opdet_rec& back) {
  line_discount_split split;
  split.back_line = &back;
  const std::string source_key = line_key_of(source);
  split.source_key = source_key.c_str();
  split.quantity_before = source.qty_ordered;
  split.discount_base = vemoround(source.unit_qty_ordered * source.unit_net_price, pass.decimals, 0);
  split.source_value_base =
      vemoround((source.qty_ordered - back.qty_ordered) * source.list_price, pass.decimals, 0);
  split.decimals = pass.decimals;
  split.pass = &pass;
  split_line_discounts(split);  // a failure fails the document
  // The scheme shares of the line record the value that moved.
  if (UsingDA0514And0864())
    (void)line_discount_share(source_key.c_str(), pass.new_no.c_str(), back.value, 0, pass.numbering);  // likewise
}

// The back-order line takes its own link to the source line's purchase
// line; the source's link goes when the source keeps nothing of the line.
bool carry_b2b_link(const back_order_pass& pass, const opdet_rec& source, const std::string& back_key) {
  const std::string source_key = line_key_of(source);
  optopo_rec link{};
  if (!read_b2b_link(source_key.c_str(), 1, &link))
    return no_row_of(optopo_file, 1) || document_failed("the back-to-back link of " + source_key + " could not be read");
  if (blank_text(link.purchase_line, static_cast<int>(sizeof link.purchase_line))) return true;
  // A purchase line that has gone buys nothing for the back order: it gets
  // no link, so that it can be bought back to back again.
  char purchase_key[121];
  std::snprintf(purchase_key, sizeof purchase_key, "%.14s", link.purchase_line);
  podet_rec purchase{};
  if (!FileRead(podet_file, 1, "D", 1, purchase_key, 0, &purchase, 0))
    return no_row_of(podet_file, 1) ||
           document_failed("purchase line " + std::string(link.purchase_line, 14) + " could not be read");
  // A completed purchase line buys no more: the back order is not linked to it.
  if (po_line_completion_set(purchase)) return true;
  const bool allocated_kept = pass.kind == back_order_kind::order_entry || pass.numbering == 2;
  if ((allocated_kept ? source.qty_allocated : source.qty_despatched) == 0 &&
      !delete_b2b_links(source_key.c_str(), 1))
    return document_failed("the back-to-back link of " + source_key + " could not be erased");
  const std::string purchase_line(link.purchase_line, strnlen(link.purchase_line, sizeof link.purchase_line));
  const std::string required(link.required_date, strnlen(link.required_date, sizeof link.required_date));
  const std::string ship(link.ship_date, strnlen(link.ship_date, sizeof link.ship_date));
  return write_b2b_link(back_key.c_str(), 1, back_key.c_str(), purchase_line.c_str(), required.c_str(), ship.c_str(),
                        "N") == -1 ||
         document_failed("the back-to-back link of " + back_key + " could not be written");
}

// The quantity of the line the source keeps, as its template links count it.
int kept_template_count(const back_order_pass& pass, const opdet_rec& line) {
  char status = ' ';
  if (!source_line_stays(pass, line, &status)) return 0;
  if (pass.split) return static_cast<int>(line.qty_ordered - line.qty_allocated);
  const bool allocated = pass.kind <= back_order_kind::order_entry || pass.numbering == 2;
  return static_cast<int>(allocated ? line.qty_allocated : line.qty_despatched);
}

// The template links beyond those the source keeps go to the back-order
// line, whose template flag then tells whether it has any.
void carry_templates(const back_order_pass& pass, line_row& source, const std::string& back_key) {
  const int held = source.ext.no_templates;
  const int kept = kept_template_count(pass, source.line);
  const int moved = copy_line_templates(line_key_of(source.line).c_str(), kept, held, back_key.c_str());
  line_row back;
  if (!dbi_failedx() && read_line(pass, back_key, &back)) {
    set_row_text(back.ext.templates_attached, moved > 0 ? "Y" : "N");
    back.ext.no_templates = moved;
    (void)rewrite_line(pass, back);  // a failure fails the document
  }
  if (kept < held) source.ext.no_templates = kept;
}

// A cancelled line's stored discounts and the free lines they generated.
bool remove_discounts(const back_order_pass& pass, const opdet_rec& line) {
  line_ctx context{};
  context.line = line;
  return line_discounts_remove(pass.order, &context, static_cast<int>(pass.order->mode),
                               pass.order->back_order_lines) == -1 ||
         document_failed("the discounts of order line " + line_key_of(line) + " could not be removed");
}

// What moves with a back-order line once it is written: its links, side
// rows and stored discounts. Each failure fails the document.
void carry_line_rows(back_order_pass* pass, const pass_settings& settings, line_row& source, const line_row& back) {
  const std::string source_key = line_key_of(source.line);
  const std::string back_key = line_key_of(back.line);
  const bool comment = is_comment(source.line);
  if (!carry_b2b_link(*pass, source.line, back_key) || !ec_back_order_line(source_key.c_str(), back_key.c_str()))
    return;
  if (pass->transport && pass->header_ext && !carry_transport_plan(*pass->header_ext, source.line, back_key)) return;
  if (settings.templates && !comment) carry_templates(*pass, source, back_key);
  if (settings.notes) copy_line_notes(back_key.c_str(), source_key.c_str());
  if (settings.project_rows && pass->header &&
      line_project_row_copy(pass->header, pass->new_no.c_str(), back_key.c_str()) < 0)
    document_failed("the project row of order line " + source_key + " could not be copied");
  copy_australian_line_tax(source.line, back.line);
  if ((settings.discounts || settings.display_order) && !opdeth_add_line(back_key.c_str()))
    document_failed("the history row of order line " + back_key + " could not be written");
  if (!dbi_failedx() && settings.discounts && is_product(source.line))
    split_discounts(*pass, source.line, back.line);
}

// One line that takes part.
void split_line(back_order_pass* pass, const pass_settings& settings, line_row& source) {
  const std::string source_key = line_key_of(source.line);
  const bool comment = is_comment(source.line);
  line_row back = source;
  if (pass->numbering != 0) {
    make_back_line(*pass, settings, back);
    const std::string back_key = line_key_of(back.line);
    // With line-history display order a line moved with its discounts is there already.
    const bool there = !pass->split && settings.discounts && opdeth_exists(back_key.c_str());
    const bool written = pass->split ? split_write_line(*pass, back, source_key, comment || split_line_stays(*pass, source.line))
                                     : there || write_line(*pass, back);
    if (!written) {
      dbi_unlock(pass->opdet, 0);
      if (dbi_failedx()) return;
      // Its key is taken already: the source line stays as it was.
      report_unwritten(*pass, back_key.c_str());
      if (pass->split) dbi_failx("a line of the part order could not be written");
      return;
    }
    pass->moved += line_value_for_total(&back.line, back.line.value);
    carry_line_rows(pass, settings, source, back);
    if (dbi_failedx()) return;
  }
  if (comment) {
    dbi_unlock(pass->opdet, 0);
    return;
  }
  const opdet_rec before = source.line;
  if (pass->kind >= back_order_kind::despatch && settings.batch_queues && is_product(before) &&
      !deallocate_batches(before))
    return;
  // At despatch the line's own quantity decimals count, when it has them.
  const int decimals = pass->kind == back_order_kind::despatch && before.qty_dec[0] >= '0' && before.qty_dec[0] <= '9'
                           ? before.qty_dec[0] - '0'
                           : settings.qty_decimals;
  const double outstanding = vemoround(before.qty_ordered - before.qty_allocated, decimals, 0);
  if (before.qty_ordered != 0) pass->any_ordered = true;
  if (pass->numbering == 0) pass->cancelled += outstanding;
  char status = ' ';
  if (source_line_stays(*pass, source.line, &status)) {
    reduce_kept_line(*pass, source, status);
    pass->kept += back_order_line_value(*pass, source);
    if (!rewrite_line(*pass, source)) return;
    if (pass->split) split_section_follow(*pass, source_key);
  } else {
    if (!delete_line(*pass, source_key) || !ec_line_gone(source_key.c_str())) return;
    if (pass->numbering == 0 && settings.discounts && pass->order && !remove_discounts(*pass, before)) return;
    if (settings.fully_back_comments && pass->full_comments && !pass->split) full_backorder_comment(*pass, before);
  }
  dbi_unlock(pass->opdet, 0);
  if (dbi_failedx()) return;

  if (pass->numbering == 0 && is_product(before) && outstanding > 0 && settings.stock_in_use &&
      !change_back_order_stock(before.warehouse, before.product, pass->operator_present, [&](stock_rec& stock) {
        stock.back_order_qty = vemoround(stock.back_order_qty - outstanding, decimals, 0);
      }))
    return;
  if (pass->numbering != 0 && pass->kind == back_order_kind::despatch && !pass->group && settings.back_ordering &&
      settings.stock_in_use && is_product(before)) {
    const double quantity = back.line.qty_ordered;
    if (!change_back_order_stock(before.warehouse, before.product, pass->operator_present, [&](stock_rec& stock) {
          stock.allocated_qty = vemoround(stock.allocated_qty - quantity, decimals, 0);
          stock.back_order_qty = vemoround(stock.back_order_qty + quantity, decimals, 0);
        }))
      return;
  }
  // The allocation goes with the line: whole in a release, all of it to the part order in a split.
  if ((pass->kind == back_order_kind::release && pass->numbering == 1) || pass->split)
    (void)move_line_allocations(source_key.c_str(), line_key_of(back.line).c_str(),
                                pass->operator_present);  // a failure fails the document
}

// Whether the source keeps something of a product line, as its comment
// block sees it.
bool keeps_something(const back_order_pass& pass, const opdet_rec& line) {
  return pass.kind == back_order_kind::order_entry ? line.qty_allocated != 0 : line.qty_despatched > 0;
}

// A comment of a block whose product line keeps nothing leaves the source.
void drop_block_comment(const back_order_pass& pass, const std::string& key) {
  if (position_on(pass, key) && !deletex(opdet_file, pass.opdet, key.c_str(), 1))
    document_failed("comment line " + key + " could not be erased");
  dbi_unlock(pass.opdet, 0);
}

}  // namespace

void back_order_lines(back_order_pass* pass) {
  const pass_settings settings;
  bool bundle_state = false;
  comment_blocks blocks;
  int back_ordered_lines = 0, lines_after_first = 0;
  bool whole = true;
  const std::vector<std::string> keys = order_line_keys(pass->source_no.c_str(), &whole);
  if (!whole) document_failed("the lines of order " + trimmed_right(pass->source_no) + " could not be read");
  int first_unseen = 0;  // lines read again in a comment block are counted once
  for (int index = 0; index < static_cast<int>(keys.size()) && !dbi_failedx(); ++index) {
    const std::string& key = keys[index];
    line_row row;
    if (!read_line(*pass, key, &row)) continue;  // gone meanwhile, or the pass ends on its failure
    const bool first_visit = index >= first_unseen;
    if (first_visit) {
      first_unseen = index + 1;
      if (settings.display_order && !settings.fully_back_comments) {
        if (status_of(row.line) == 'B') {
          if (++back_ordered_lines >= 2) line_history_delete(key.c_str());
        } else if (back_ordered_lines > 0) {
          ++lines_after_first;
        }
      }
      pass->last_line = std::atoi(key.substr(10, 4).c_str());
      pass->total += back_order_line_value(*pass, row);
      bundle_goes_back(*pass, row.line, &bundle_state);
    }
    const bool comment = is_comment(row.line);
    const char flag = row.ext.attach_comment_to[0];
    if (settings.comment_blocks) {
      if (comment && blocks.pass_over(flag, index)) {
        dbi_unlock(pass->opdet, 0);
        continue;
      }
      if (!comment) blocks.product_line();
    }
    const bool takes_part = pass->split ? split_line_selected(*pass, row.line)
                                        : line_takes_part(*pass, settings, row, bundle_state, blocks);
    if (!takes_part) {
      dbi_unlock(pass->opdet, 0);
      if (settings.comment_blocks && !comment) blocks.product_left_out();
      continue;
    }
    if (settings.comment_blocks && !comment) {
      const int again = blocks.product_takes_part(keeps_something(*pass, row.line));
      if (again >= 0) {
        dbi_unlock(pass->opdet, 0);
        index = again - 1;
        continue;
      }
    }
    split_line(pass, settings, row);
    if (settings.comment_blocks && comment && block_comment_flag(flag) && !blocks.kept)
      drop_block_comment(*pass, key);
  }
  // A part order's source is told nothing: its lines stay linked to the original.
  if (pass->numbering != 0 && !pass->split && !dbi_failedx()) {
    const int less = settings.display_order && !settings.fully_back_comments ? back_ordered_lines + lines_after_first : 0;
    back_order_to_follow(*pass, pass->last_line + 1 - less, settings.discounts || settings.display_order);
  }
  dbi_unlock(pass->opdet, 0);
}
