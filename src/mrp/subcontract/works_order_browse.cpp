// The look-up window over the works-order headers.
#include "src/mrp/subcontract/works_order_browse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/release/works_order_header.h"

namespace {

// Header fields the columns show that the header row leaves unnamed.
constexpr std::size_t wo_browse_order_date = 230;
constexpr std::size_t wo_browse_drawing = 268;
constexpr std::size_t wo_browse_drawing_revision = 290;
constexpr std::size_t wo_browse_quantity_decimals = 422;
constexpr std::size_t wo_browse_specification = 444;
constexpr std::size_t wo_browse_spec_revision = 460;
constexpr std::size_t wo_browse_units = 468;
constexpr std::size_t wo_browse_value = 632;
constexpr std::size_t wo_browse_weight = 696;
constexpr std::size_t wo_browse_sales_order = 362;

enum class wo_browse_layout { works_order = 2, alpha = 3, product = 4, customer = 5 };

// A quantity of the header, with the header's own quantity decimals.
template <std::size_t Offset>
void wo_browse_quantity(char* text, char* row) {
  double value = 0;
  std::memcpy(&value, row + Offset, sizeof value);
  const int decimals = std::atoi(std::string(row + wo_browse_quantity_decimals, 1).c_str());
  std::snprintf(text, BROWSE_TEXT_SIZE, "%17.*f", decimals, value);
}

int wo_browse_key_columns(wo_browse_layout layout, bool customers, bmwoh_rec& row) {
  char* r = reinterpret_cast<char*>(&row);
  struct column {
    const char* caption;
    int width;
    char* value;
  };
  const column order{"works_order", 10, row.order_number};
  const column product{"product_code", 22, r + 12};
  const column product_part{"product_code", 20, row.product};
  const column alpha{"alpha_code", 10, row.alpha_code};
  const column customer{"customer_code", 10, row.customer};
  std::vector<column> columns;
  switch (layout) {
    case wo_browse_layout::works_order: columns = {order, product, alpha, customer}; break;
    case wo_browse_layout::alpha: columns = {alpha, order, product, customer}; break;
    case wo_browse_layout::product: columns = {product_part, order, alpha, customer}; break;
    case wo_browse_layout::customer: columns = {customer, order, product, alpha}; break;
  }
  int at = 1;
  for (const column& c : columns)
    if (customers || c.value != row.customer) at = browse_column(at, c.caption, c.width, c.value);
  return at;
}

int wo_browse_common_columns(int at, bmwoh_rec& row, int value_decimals, int weight_decimals) {
  char* r = reinterpret_cast<char*>(&row);
  at = browse_column_fmt(at, "qty_required", 17, wo_browse_quantity<576>);
  at = browse_column_fmt(at, "qty_finished", 17, wo_browse_quantity<712>);
  at = browse_column_fmt(at, "qty_rejected", 17, wo_browse_quantity<600>);
  at = browse_column(at, "units", 10, r + wo_browse_units);
  at = browse_column(at, "status", 1, row.status);
  BrFormat(at++, fmsg("order_date", 0), 'D', 8, 0, r + wo_browse_order_date, 0);
  BrFormat(at++, fmsg("due_date", 0), 'D', 8, 0, row.date_required, 0);
  at = browse_column(at, "description", 40, row.description);
  at = browse_column(at, "sales_order", 10, r + wo_browse_sales_order);
  BrFormat(at++, fmsg("value", 0), 'N', 12, value_decimals, r + wo_browse_value, 0);
  BrFormat(at++, fmsg("weight", 0), 'N', 12, weight_decimals, r + wo_browse_weight, 0);
  at = browse_column(at, "drawing_number", 20, r + wo_browse_drawing);
  at = browse_column(at, "drawing_revision", 4, r + wo_browse_drawing_revision);
  at = browse_column(at, "specification_number", 15, r + wo_browse_specification);
  return browse_column(at, "spec_revision", 4, r + wo_browse_spec_revision);
}

}  // namespace

int works_order_browse(int tag_limit, int header_handle, char* key_text, bmwoh_rec* header, BrowseFilter filter,
                       int value_decimals, int weight_decimals) {
  const ScopedApp app("wo", "works_order_browse");
  const bool legend_mode = legend() != 0;
  wo_browse_layout layout = wo_browse_layout::works_order;
  if (tag_limit <= 0) {
    const int choice = legend_mode ? pcselbrw(fmsg("order_browse", 0), fmsg("alpha_browse", 0),
                                              fmsg("product_browse", 0), nullptr)
                                   : pcselbrw(fmsg("order_browse", 0), fmsg("alpha_browse", 0),
                                              fmsg("product_browse", 0), fmsg("customer_browse", 0), nullptr);
    if (choice < 2 || choice > 5) return *Getgotkey();
    layout = static_cast<wo_browse_layout>(choice);
  }
  bmwoh_rec row{};
  char* search = row.order_number;
  int key_length = 10, key_no = 1;
  switch (layout) {
    case wo_browse_layout::works_order: std::snprintf(row.order_number, 11, "%-10.10s", key_text); break;
    case wo_browse_layout::alpha:
      std::snprintf(row.alpha_code, 11, "%-10.10s", key_text);
      search = row.alpha_code, key_no = bmwoh_alpha_key;
      break;
    case wo_browse_layout::product:
      // By the product part alone, so that one product's orders in every
      // warehouse come together.
      std::snprintf(row.product, 21, "%-20.20s", key_text);
      search = row.product, key_length = 20, key_no = bmwoh_product_part_key;
      break;
    case wo_browse_layout::customer:
      std::snprintf(row.customer, 9, "%-8.8s", key_text);
      search = row.customer, key_length = 8, key_no = bmwoh_customer_key;
      break;
  }
  const bool customers = !(tag_limit > 0 && legend_mode);
  const int columns =
      wo_browse_common_columns(wo_browse_key_columns(layout, customers, row), row, value_decimals, weight_decimals) - 1;
  if (filter) BrSelrec(filter, 0);
  if (tag_limit > 0) BrSelect(0, tag_limit, 0, 0);
  browse(columns, header_handle, search, key_length, key_no, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  const int key = *Getgotkey();
  if (key == fkey::accept) {
    if (header) *header = row;
    if (tag_limit <= 0) std::snprintf(key_text, 11, "%.10s", row.order_number);
  }
  return key;
}
