// Writing the component lines of an exploded bundle.
#include "src/discounts/bundles/bundle_lines.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/line_history.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/orderlines/inserts/line_display_sequence.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/stock/line_free_stock.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_stored_line.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/discounts/bundles/bundle_component_fields.h"
#include "src/discounts/bundles/bundle_component_issue.h"
#include "src/discounts/bundles/bundle_deferred_updates.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/free_lines/free_qty_lines.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/discounts/bundles/bundle_short_fall.h"
#include "src/discounts/bundles/bundle_tax_location.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/fa_templates/fa_templates_enter.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/ec/ec_trade.h"

namespace {

bool bundle_lines_read_exact(int handle, const std::string& key, void* row, int length) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return handle >= 0 && ARead(handle, readmode::exact, buffer, 1, lockflag::none, row, length) >= 0;
}

// Free goods a component of a bundle priced by its components earns, when
// the bundle line itself is marked so; the line counter moves past them.
void component_free_lines(const opdet_rec& component, const opdet_rec& bundle, order_ctx* order, int* last) {
  if (!UsingDA0514() || bundle.bundle_link[0] != opdet_line_type::bundle_alt || component.line_type[0] == 'C')
    return;
  int created = 0;
  free_qty_lines_create(order, std::string(component.order_no, opdet_key_length).c_str(), order->header->warehouse,
                        &created, bundle_unattended(order) ? 1 : 0, last, nullptr, 0);
}

// A product component ordered beyond its allocation adds what it lacks to
// the stock row's back-ordered quantity; its allocation takes it off again.
void record_back_order(const opdet_rec& line, const bundle_node& node) {
  if (node.type == 'P' && line.qty_allocated < line.qty_ordered)
    bundle_stock_add(node.component, 0, line.qty_ordered - line.qty_allocated, 1);
}

// A component of a credit note comes back into stock directly (an
// invoice's leaves through the cost queues, bundle_component_issue; an
// unattended run, the order load, moves its components' stock itself).
void return_credited_component(const opdet_rec& line, const order_ctx* order) {
  if (line.line_type[0] != 'P' || line.qty_despatched == 0) return;
  const int handle = FileHandle(8, 2);
  char key[121] = {};
  set_stock_key(key, line.warehouse, line.product);
  stock_rec stock{};
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &stock, sizeof stock);
  if (status < 0) {
    if (!dbstatus::no_row(status)) row_changed(status, "stock row of a component");
    return;
  }
  const double moved = line.qty_despatched;
  stock.qty_in_stock = vemoround(stock.qty_in_stock + moved, 6, 0);
  stock.movement_qty_a[0] = vemoround(stock.movement_qty_a[0] - moved, 6, 0);
  stock.movement_qty_b[0] = vemoround(stock.movement_qty_b[0] - moved, 6, 0);
  set_row_text(stock.last_movement_date, row_text(order->header->date_despatched));
  row_changed(ARewrite(handle, &stock, sizeof stock, 0), "stock row of a component");
  dbi_unlock(handle, 0);
}

// A product line's batch allocations given back.
void component_batches_release(const opdet_rec& line) {
  if (line.line_type[0] != 'P') return;
  const allocation_reference reference = oi_allocation_reference(std::string(line.order_no, opdet_key_length).c_str());
  // A part sum would give back too little: the document fails instead.
  double allocated = 0;
  if (!ReadOrderLineAllocatedQty(reference.text, &allocated)) {
    document_failed("the batch allocations of a component line could not be read");
    return;
  }
  if (allocated <= 0) return;
  char key[121] = {};
  set_stock_key(key, line.warehouse, line.product);
  stock_rec stock{};
  if (!bundle_lines_read_exact(FileHandle(stock_file, 1), key, &stock, sizeof stock)) return;
  DeallocateBatches(reference.text, "op", &stock, "", allocated, "", "", -1, -1);
}

// A component line written, with its entry.
struct written_line {
  opdet_rec line;
  opdet_xstruct extension;
  const bundle_node* node;
};

// What hangs on a component line once every line of the bundle is written
// (so that a failed explosion has nothing of it to undo): its original-order
// link, Australian tax row and EC details; on an order the back order of
// what it lacks, on a credit note stored on screen the stock it returns.
void component_rows_follow(const opdet_rec& component, const bundle_node& node, order_ctx* order,
                           const char* section) {
  if (order->orig_orders) orig_link_store(order, component, section, orig_link::new_line);
  aus_line_tax_row(&component, aus_row::write);
  if (node.type != 'C' && ec_trade_active() == -1) {
    const bool service = node.type == 'S';
    ec_detail_update(std::string(component.order_no, opdet_key_length).c_str(), order->header->customer,
                     service ? node.component.substr(2).c_str() : node.component.c_str(),
                     service ? ec_item_kind::sales_service : ec_item_kind::stock_product, nullptr,
                     ec_line_kind::sales_order, 1, order->currency ? order->currency->value_decimals : 2, 0, 0,
                     component.weight, 0, 0, nullptr, 0, nullptr);
  }
  if (order->mode & order_mode::sales_order)
    record_back_order(component, node);
  else if (!bundle_unattended(order) && bundle_credit_note(order))
    return_credited_component(component, order);
}

// Lines keep a display-order history row (items DA0514 or DA0619).
bool display_history() { return UsingDA0514() || UsingDA0619(); }

// The display-order row of a component line. A bundle line stored in place
// of an inserted line (DA0619) keeps its components right after it in the
// display order, each after the one before; otherwise, or when the line
// before has no display row, the component has a row of its own.
void component_display_row(const line_ctx* bundle_context, const std::string& previous_key,
                           const std::string& key) {
  if (UsingDA0619() && bundle_context->insert_pending &&
      attached_lines_renumber(previous_key.c_str(), key.c_str(), 0, -1) == -1)
    return;
  row_changed(file_status(opdeth_add_line(key.c_str())), "component line history");
}

}  // namespace

void bundle_marker(char (&marker)[6], char bundle_type, int bundle_number) {
  std::snprintf(marker, sizeof marker, "%c%4d", bundle_type, bundle_number);
}

void bundle_lines_delete(bundle_list& list, const opdet_rec& bundle_line, int first, int last, int handle) {
  const std::string order_no(bundle_line.order_no, sizeof bundle_line.order_no);
  for (int number = first; number <= last; ++number) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", opdet_key(order_no, number).c_str());
    opdet_rec stored{};
    if (line_row_delete(handle, key, &stored)) {
      component_batches_release(stored);
      lp_delete(1, key, lp_record::order_line);
    }
    if (display_history()) line_history_delete(key);
    if (UsingDA0619())
      row_changed(FileDeleteByPrefix(opdeth_file, 1, key, static_cast<int>(opdet_key_length)),
                  "history rows of a component");
  }
  bundle_allocation_release(list);
}

namespace {

// The templates of component lines numbered first to last, when a failed
// explosion removes the lines.
void drop_component_templates(const std::string& order_no, int first, int last) {
  if (!UsingDA0476()) return;
  for (int number = first; number <= last; ++number) line_fa_templates_drop(opdet_key(order_no, number).c_str());
}

int create_lines(bundle_list& list, order_ctx* order, line_ctx* line, const bundle_short_fall_answers* answered) {
  opdet_rec& bundle = line->line;
  const int qty_decimals = SysKeyInt("STQTYDEC", "10");
  const int bundle_number = opdet_lineno(bundle);
  const bool orders = (order->mode & order_mode::sales_order) != 0;
  int pick_mode = bundle_pick_lines() ? 1 : 0;
  if (order->mode & (order_mode::allocates | order_mode::invoice)) {
    // An operator answered about the short fall before the explosion began.
    if (!bundle_short_fall(order->mode, order->back_orders, list, bundle, 0, true, answered ? 1 : 0, &line->line_ext,
                           &pick_mode, answered)) {
      bundle_allocation_release(list);
      return 0;
    }
  }
  const std::string order_no(bundle.order_no, sizeof bundle.order_no);
  int last = line->last_line;
  double bundle_cost = 0;
  const double bundle_qty = orders ? bundle.qty_ordered : bundle.qty_despatched;
  int counter = 0;
  std::string previous_key = opdet_key(order_no, bundle_number);
  std::vector<written_line> written;
  for (const bundle_node& node : list) {
    opdet_rec component = opdet_new();
    bundle_marker(component.bundle_link, bundle.line_type[0], bundle_number);
    component.line_type[0] = node.type;
    stock_rec stock{};
    opdet_xstruct extension{};
    if (!bundle_component_describe(component, node, stock) ||
        (UsingDA0263() && order->header_ext &&
         !bundle_component_tax_location(*order->header_ext, component, extension))) {
      bundle_tell(order, "cant_make_details", node.component);
      drop_component_templates(order_no, line->last_line + 1, last);
      bundle_lines_delete(list, bundle, line->last_line + 1, last, order->files->opdet);
      return 0;
    }
    bundle_component_quantities(component, node, order, qty_decimals);
    bundle_component_price(component, node, order, line, stock);
    if (!bundle_component_discounts(component, order, line, ++counter)) {
      bundle_tell(order, "cant_make_details", node.component);
      drop_component_templates(order_no, line->last_line + 1, last);
      bundle_lines_delete(list, bundle, line->last_line + 1, last, order->files->opdet);
      return 0;
    }
    bundle_component_value_tax(component, extension, bundle, order);
    bundle_component_nominal_codes(component, order);
    opdet_follow_bundle(component, bundle);
    std::memcpy(component.analysis_a, bundle.analysis_a, sizeof component.analysis_a);
    std::memcpy(component.analysis_b, bundle.analysis_b, sizeof component.analysis_b);
    std::memcpy(component.analysis_c, bundle.analysis_c, sizeof component.analysis_c);
    opdet_set_key(component, order_no, ++last);
    bundle_component_extensions(extension, line->line_ext);
    if (orders && bundle_pick_lines()) {
      bundle_component_pick(extension, node, pick_mode, qty_decimals);
      FXSelect(opdet_file, 503);
    }
    if (UsingDA0476() && !bundle_unattended(order)) {
      if (!component_fa_templates(order, &component, &extension)) {
        bundle_tell(order, "cant_make_details", node.component);
        drop_component_templates(order_no, line->last_line + 1, last);
        bundle_lines_delete(list, bundle, line->last_line + 1, last - 1, order->files->opdet);
        return 0;
      }
      FXSelect(opdet_file, opdetfa_file);
    }
    if (!FileWritex(opdet_file, -1, order->files->opdet, &component, &extension, 1, opdet_size, sizeof extension)) {
      bundle_tell(order, "cant_make_details", node.component);
      drop_component_templates(order_no, line->last_line + 1, last);
      bundle_lines_delete(list, bundle, line->last_line + 1, last - 1, order->files->opdet);
      return 0;
    }
    if (display_history()) component_display_row(line, previous_key, opdet_key(order_no, last));
    previous_key = opdet_key(order_no, last);
    written.push_back({component, extension, &node});
    component_free_lines(component, bundle, order, &last);
  }
  // An invoice's components leave stock now that every line stands; one
  // that cannot leave in full takes the whole bundle back with it.
  if (bundle_components_issued_as_lines(order))
    for (written_line& w : written)
      if (!bundle_component_issue(order, line, w.line, w.extension)) {
        bundle_rolled_back(list, order, line);
        return 0;
      }
  for (const written_line& w : written)
    if (w.node->type != 'C' && bundle_qty != 0)
      bundle_cost += w.line.cost * ((orders ? w.line.qty_ordered : w.line.qty_despatched) / bundle_qty);
  for (const written_line& w : written) component_rows_follow(w.line, *w.node, order, line->section);
  const char op[2] = {bundle.conv_operator[0] ? bundle.conv_operator[0] : '*', '\0'};
  bundle.cost = bundle_cost;
  bundle.unit_cost = factor_convert_b(bundle_cost, order->currency ? order->currency->value_decimals : 2,
                                      bundle.conv_factor == 0 ? 1 : bundle.conv_factor, op);
  if (order->mode & order_mode::invoice) bundle_allocation_release(list);
  line->row = -1;
  line->last_line = last;
  return -1;
}

}  // namespace

int bundle_lines_create(bundle_list& list, order_ctx* order, line_ctx* line, stock_context* stock,
                        const bundle_short_fall_answers* answered) {
  // The components' fixed-asset templates are typed as their lines are
  // written, inside the bundle's transaction. A stock question of the
  // components put off would roll them back with the row and store the
  // bundle again, asking them afresh: with an operator there, the
  // components' questions are asked where they are met instead.
  std::optional<line_questions_asked_at_once> templates_typed;
  if (UsingDA0476() && !bundle_unattended(order)) templates_typed.emplace();
  bundle_deferred_updates deferred(order, line, stock);
  const int created = create_lines(list, order, line, answered);
  // An order's bundle line short of whole bundles goes on back order (the
  // load sets its bundle lines' status after its own allocation).
  if (created && (order->mode & order_mode::allocates) && !bundle_unattended(order) && stock)
    line_free_stock_check(order, line, stock);
  // Only line entry's row loop, which owns the row's transaction, may have
  // it rolled back and begun again; for any other caller (the order load)
  // the transaction is the whole document's, and a list that cannot be
  // applied fails that document with the reason.
  return deferred.finish(created != 0, order->mode, line_transaction_armed()) ? -1 : 0;
}
