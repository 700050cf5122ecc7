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
#include "platform/core/values/strings.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/subcontract/works_order_projects.h"
#include "src/release/works_order_header.h"

namespace {

// Header fields the columns show that the header row leaves unnamed.
constexpr std::size_t wo_browse_order_date = 230;
constexpr std::size_t wo_browse_drawing = 268;
constexpr std::size_t wo_browse_drawing_revision = 290;
// A single character, not a number: the quantity routine turns this one digit into its count of
// decimals.
constexpr std::size_t wo_browse_quantity_decimals = 422;
constexpr std::size_t wo_browse_specification = 444;
constexpr std::size_t wo_browse_spec_revision = 460;
constexpr std::size_t wo_browse_units = 468;
constexpr std::size_t wo_browse_value = 632;
constexpr std::size_t wo_browse_weight = 696;
constexpr std::size_t wo_browse_sales_order = 362;
// The instance the project look-up reads the index with.
constexpr int wo_project_instance = 3;

// The values are the menu's own answers, in which the first caption counts as 2. The chosen number
// is cast straight to this type, so the captions and these values must keep the same order.
enum class wo_browse_layout { works_order = 2, alpha = 3, product = 4, customer = 5 };
// The choice after the customer's: the look-up by project.
constexpr int wo_browse_project_choice = 6;

// A quantity of the header, with the header's own quantity decimals.
template <std::size_t Offset>
void wo_browse_quantity(char* text, char* row) {
  // The row is a plain character buffer, so the double is copied out bytewise instead of being
  // read through a cast pointer that might not be aligned.
  double value = 0;
  std::memcpy(&value, row + Offset, sizeof value);
  // Just one character is converted, and a blank gives 0 decimals. With "3" in the row, 12.5 is
  // shown as 12.500, right-aligned in 17 characters.
  const int decimals = std::atoi(std::string(row + wo_browse_quantity_decimals, 1).c_str());
  std::snprintf(text, BROWSE_TEXT_SIZE, "%17.*f", decimals, value);
}

// The three quantity columns' routines: over the browsed header row, or
// over the header of the project index row (which is not the row browsed).
struct wo_browse_quantities {
  BrowseFormat required;
  BrowseFormat finished;
  BrowseFormat rejected;
};
// The template arguments are byte offsets of doubles in the header row, in member order: required
// at 576, finished at 712, rejected at 600.
constexpr wo_browse_quantities wo_browse_header_quantities{wo_browse_quantity<576>, wo_browse_quantity<712>,
                                                           wo_browse_quantity<600>};

// The project look-up shows each index row with its works order's header,
// read with the caller's header handle into a buffer of its own by the
// product column, which comes before every other header column.
int wo_project_header_handle = -1;
// The header columns are given addresses inside this buffer once, before the window runs. New
// headers must therefore be read into it in place; a buffer made for each row would leave the
// columns pointing elsewhere.
bmwoh_rec wo_project_header{};

// Besides giving its own text, this routine loads the header that the rest of the line is drawn
// from. The buffer is cleared before the read so that nothing of the previous line's works order
// can remain in it.
void wo_project_product(char* text, char* row) {
  const bmwohpr_rec* index_row = reinterpret_cast<const bmwohpr_rec*>(row);
  wo_project_header = bmwoh_rec{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", field_text(index_row->works_order, 10).c_str());
  if (!HandleFileRead(bmwoh_file, wo_project_header_handle, "D", 1, key, 0, &wo_project_header, 0))
    wo_project_header = bmwoh_rec{};  // shown with empty header columns
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-22.22s", reinterpret_cast<const char*>(&wo_project_header) + 12);
}

// The row handed in is the project index row, which holds no quantities, so it is ignored and the
// offset is applied to the header loaded for that line.
template <std::size_t Offset>
void wo_project_quantity(char* text, char*) {
  wo_browse_quantity<Offset>(text, reinterpret_cast<char*>(&wo_project_header));
}
constexpr wo_browse_quantities wo_project_quantities{wo_project_quantity<576>, wo_project_quantity<712>,
                                                     wo_project_quantity<600>};

// Index rows with a blank project are kept out of the window: 0 leaves a row out, 1 shows it.
int wo_project_shown(char* row) { return blank(reinterpret_cast<const bmwohpr_rec*>(row)->project, 22) ? 0 : 1; }

// Lays out the leading columns from position 1, with the field being searched first, and returns
// the next free position. The customer column is recognised by its address in the row, so its
// entry must go on pointing at row.customer for the customers flag to work.
int wo_browse_key_columns(wo_browse_layout layout, bool customers, bmwoh_rec& row) {
  char* r = reinterpret_cast<char*>(&row);
  struct column {
    const char* caption;
    int width;
    char* value;
  };
  const column order{"works_order", 10, row.order_number};
  const column product{"product_code", 22, r + 12};
  // The product layout searches on the product part alone, so it shows that 20-character part in
  // place of the 22 characters from byte 12.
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

// Adds the columns that both look-ups share, from the given position, and returns the next free
// one. The row must be the buffer that is refilled for each line shown, because the columns keep
// addresses into it. The quantities come as routines since the two look-ups find their header in
// different places.
int wo_browse_common_columns(int at, bmwoh_rec& row, int value_decimals, int weight_decimals,
                             const wo_browse_quantities& quantities) {
  char* r = reinterpret_cast<char*>(&row);
  at = browse_column_fmt(at, "qty_required", 17, quantities.required);
  at = browse_column_fmt(at, "qty_finished", 17, quantities.finished);
  at = browse_column_fmt(at, "qty_rejected", 17, quantities.rejected);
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

// The works orders that have a project, in project order from the key
// text; a chosen one's header is read into the caller's buffer.
int wo_project_browse(int header_handle, char* key_text, bmwoh_rec* header, int value_decimals, int weight_decimals) {
  // The column routines receive only a text and a row, so the handle and the cleared buffer have
  // to be in place before the window starts.
  wo_project_header_handle = header_handle;
  wo_project_header = bmwoh_rec{};
  bmwohpr_rec row{};
  // The start value goes into the row's own project field, at full width and without a terminator,
  // because that field is also the search key given to the window.
  std::memcpy(row.project, fit_text(key_text, static_cast<int>(sizeof row.project)).data(), sizeof row.project);
  int at = browse_column(1, "project_code", 21, row.project);
  at = browse_column(at, "works_order", 10, row.works_order);
  at = browse_column_fmt(at, "product_code", 22, wo_project_product);
  at = browse_column(at, "alpha_code", 10, wo_project_header.alpha_code);
  at = browse_column(at, "customer_code", 10, wo_project_header.customer);
  // The layout functions return the next free position, so one less is the number of columns.
  const int columns = wo_browse_common_columns(at, wo_project_header, value_decimals, weight_decimals,
                                               wo_project_quantities) - 1;
  BrSelrec(wo_project_shown, 0);
  browse(columns, FileHandle(bmwohpr_file, wo_project_instance), row.project, 22, bmwohpr_project_key,
         reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  const int key = *Getgotkey();
  // After any other key the caller's header and key text are left as they were.
  if (key != fkey::accept) return key;
  char order_key[121];
  std::snprintf(order_key, sizeof order_key, "%-10.10s", field_text(row.works_order, 10).c_str());
  bmwoh_rec chosen{};
  // The chosen header is read again, because the shared buffer belongs to whichever line was drawn
  // last. If the read fails the caller gets an empty header, yet still the works order's number
  // and the accept key.
  if (!HandleFileRead(bmwoh_file, header_handle, "D", 1, order_key, 0, &chosen, 0)) chosen = bmwoh_rec{};
  if (header) *header = chosen;
  std::snprintf(key_text, 11, "%.10s", field_text(row.works_order, 10).c_str());
  return key;
}

}  // namespace

// With no tag limit a menu sets the layout, or passes control to the project look-up. The layout
// then decides which field of a cleared row takes the key text, and with it the key number and
// length for the window. The result is the key that ended the window, and the caller's buffers are
// written only on accept.
int works_order_browse(int tag_limit, int header_handle, char* key_text, bmwoh_rec* header, BrowseFilter filter,
                       int value_decimals, int weight_decimals) {
  const ScopedApp app("wo", "works_order_browse");
  const bool legend_mode = legend() != 0;
  wo_browse_layout layout = wo_browse_layout::works_order;
  if (tag_limit <= 0) {
    const bool projects = UsingDA0930() && SysKeyYes("PR_INSTAL", "10");
    const int choice =
        legend_mode ? pcselbrw(fmsg("order_browse", 0), fmsg("alpha_browse", 0), fmsg("product_browse", 0), nullptr)
        : projects  ? pcselbrw(fmsg("order_browse", 0), fmsg("alpha_browse", 0), fmsg("product_browse", 0),
                               fmsg("customer_browse", 0), fmsg("project_code", 0), nullptr)
                    : pcselbrw(fmsg("order_browse", 0), fmsg("alpha_browse", 0), fmsg("product_browse", 0),
                               fmsg("customer_browse", 0), nullptr);
    // Choice 6 counts only when the project caption was really offered.
    if (projects && !legend_mode && choice == wo_browse_project_choice)
      return wo_project_browse(header_handle, key_text, header, value_decimals, weight_decimals);
    // Anything outside 2 to 5 is no choice of layout, so the key that closed the menu goes back
    // and no window opens.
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
  // The customer column is dropped only when tagging in legend mode. With no tag limit it is shown
  // even there, although the menu then offers no search by customer.
  const bool customers = !(tag_limit > 0 && legend_mode);
  const int columns = wo_browse_common_columns(wo_browse_key_columns(layout, customers, row), row, value_decimals,
                                               weight_decimals, wo_browse_header_quantities) -
                      1;
  if (filter) BrSelrec(filter, 0);
  if (tag_limit > 0) BrSelect(0, tag_limit, 0, 0);
  browse(columns, header_handle, search, key_length, key_no, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  const int key = *Getgotkey();
  if (key == fkey::accept) {
    // The header is filled in both modes, but when tagging the key text stays as the caller gave
    // it.
    if (header) *header = row;
    if (tag_limit <= 0) std::snprintf(key_text, 11, "%.10s", row.order_number);
  }
  return key;
}
