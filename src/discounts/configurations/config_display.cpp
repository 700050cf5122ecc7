// The creation step of a configured product on an order line.
#include "src/discounts/configurations/config_display.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_cost.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/configurations/config_context.h"
#include "src/discounts/configurations/config_line_rows.h"
#include "src/discounts/configurations/config_order_lines.h"
#include "src/orderlines/allocation_step/allocation_step.h"
#include "src/orderlines/line_steps/line_kind.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/price_steps/price_check_step.h"
#include "src/salesledger/customer_internal.h"

namespace {

// Turns the lines of one configuration into order lines, one after another. config_display opens a
// progress form, reads the default label count once, then passes an optional heading comment and
// the configuration's own lines through the same create step. That step converts the row, lets
// make_line price, allocate and store it, and shows it with show_line. The order and line contexts
// are reused throughout, so what one line leaves in them has to be reset before the next is
// filled.
constexpr const char* config_display_form = "config_display";

// The number of labels a new line starts with: the details form's default.
std::string default_labels() {
  char labels[8] = "";
  // The form is opened just to read the initial value of its field and is closed again without any
  // input. The buffer starts as an empty string.
  openform("details");
  getinitval("details", "no_of_labels", labels, sizeof labels);
  closform("details");
  return labels;
}

// The leading comment line of a header that names a document code.
opdtcon_rec description_line(const ophdcon_rec& header) {
  // The zeroed row leaves product empty and quantity at 0. Kind 'C' makes fill_and_store pass over
  // the service, product and pricing branches and go straight to the store.
  opdtcon_rec row{};
  row.kind = 'C';
  std::snprintf(row.warehouse, sizeof row.warehouse, "%.2s", header.description_indicator);
  std::snprintf(row.long_desc, sizeof row.long_desc, "%s", header.description);
  return row;
}

void show_line(order_ctx* order, line_ctx* line) {
  opdet_rec& row = line->line;
  // A comment has no prices or quantities to show, so its two texts are put on the row directly
  // and the product column is blanked.
  if (row.line_type[0] == opdet_line_type::comment) {
    putarray(oi_line_form(), "warehouse", line->row, row.warehouse, "product", line->row, "", "description2",
             line->row, row.description2, 0);
    return;
  }
  oi_show_row(order->unit_mode, &row, order->currency, line->row, order->show_margin, order->header->status[0],
              &line->line_lp, line->toggle, &line->line_ext, order->orig_orders,
              customer_internal(order->customer_ext));
}

// Fills, prices, allocates and stores one line; false when it is dropped.
bool fill_and_store(order_ctx* order, line_ctx* line, config_line_state* state, const opdtcon_rec& row,
               const std::string& labels) {
  opdet_rec& l = line->line;
  stock_context work{};
  // Comment is the starting kind, and the branches below replace it for 'S' and 'P'. Any other row
  // kind is stored as a comment.
  work.line_kind = line_kind_bits::comment;
  if (row.kind == 'S') {
    if (!config_service_line(order, line)) return false;
    work.line_kind = line_kind_bits::service;
  } else if (row.kind == 'P') {
    if (!order->modules->stock) {
      fpopmsg("st_not_installed", 0);
      return false;
    }
    if (!config_product_line(order, line, state, labels.c_str())) return false;
    // The stock row and its key are copied from the state only after config_product_line has
    // succeeded, because the price check and allocation below receive them through work.
    work.row = state->stock;
    std::snprintf(work.key, sizeof work.key, "%s", state->stock_key);
    work.line_kind = line_kind_bits::stock;
  }
  // The order matters here: quantities are set before the cost is worked out, and the original
  // quantity is kept before the price check and allocation get the line. Either of those two steps
  // drops the line by returning anything but 1.
  if (row.kind == 'S' || row.kind == 'P') {
    if (!config_line_quantities(order, line, state, row.quantity)) return false;
    oi_line_cost(order, line);
    line_keep_original_qty(&l);
    if (linestep_price_check(order, line, &work) != 1) return false;
    if (linestep_allocate(order, line, &work) != 1) return false;
  }
  return linestep_store_last(order, line, &work) == line_step::stored;
}

// The stock row a product line locked is let go whether or not it was stored.
bool make_line(order_ctx* order, line_ctx* line, config_line_state* state, const opdtcon_rec& row,
               const std::string& labels) {
  const bool made = fill_and_store(order, line, state, row, labels);
  // The condition mirrors fill_and_store: without the stock module it returns before
  // config_product_line is called, so there is no stock row to let go.
  if (row.kind == 'P' && order->modules->stock) dbi_unlock(order->files->stock, 0);
  return made;
}

}  // namespace

int config_display(order_ctx* order, line_ctx* line, config_line_state* state) {
  openform(config_display_form);
  putfield(config_display_form, "config_code", state->header.code, "waiting_prompt", fmsg("create_config", 0), 0);
  fkeys(0);
  const std::string labels = default_labels();
  // Stays false until a line has been stored, so the first stored line takes the row the cursor
  // already stands on, even when lines before it were dropped.
  bool stored_before = false;
  auto create = [&](const opdtcon_rec& row, const opdtcon_xstruct& ext) {
    // The warehouse may fill both of its characters without a terminator, so its length is bounded
    // at 2 before it becomes a string.
    putfield(config_display_form, "warehouse", std::string(row.warehouse, strnlen(row.warehouse, 2)).c_str(), "product",
             row.product, 0);
    if (stored_before) oi_next_row(order, line);
    config_line_to_order_line(order, row, &line->line);
    // These resets clear what the previous line left in the shared context. They come before the
    // attachment value is copied in, since clearing line_ext afterwards would wipe it.
    line->reading = 0;
    line->summary = line_summary{};
    line->line_ext = opdet_xstruct{};
    line->line_lp = line_lp_area{};
    if (UsingDA0431()) std::memcpy(line->line_ext.attach_comment_to, ext.attach_comment_to, 2);
    if (!make_line(order, line, state, row, labels)) return;
    show_line(order, line);
    stored_before = true;
  };
  if (!blank_text(state->header.description_indicator, 2)) create(description_line(state->header), {});
  opdtcon_rec row{};
  opdtcon_xstruct ext{};
  // The row carries the key from one read to the next. create takes it as const, so
  // config_line_next still finds the key it has to continue from.
  for (bool more = config_line_first(config_search_instance, state->header.code, &row, &ext); more;
       more = config_line_next(config_search_instance, state->header.code, &row, &ext))
    create(row, ext);
  // The loop ends in the same way at the last line and on a read error. This call tells the two
  // apart and shows a message for the error alone.
  config_read_failed("opdtcon.m");
  closform(config_display_form);
  FileUnlock(ophdcon_file, config_header_instance);
  // The result is the same when lines were dropped, or when the configuration had none.
  return line_step::stored;
}
