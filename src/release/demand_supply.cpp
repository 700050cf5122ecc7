// Demand-supply rows of back-to-back lines.
#include "src/release/demand_supply.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderlines/row_status.h"
#include "src/release/works_order_header.h"
#include "src/stock/rows/stock_key.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Builds and writes the demand-supply row of an order line, and declares the table that holds it.
// write_opdmsup_row fills the row from header and line, then has match_works_order look for the
// works order made for that line and add its details to the same row. The result of that search
// decides the no_works_order flag, or stops the write if the works orders could not be read. The
// functions at the end are provided to the order-input library and the order lines, which call
// them through their upper-call tables.
constexpr int demand_supply_update_instance = 2;

// The field's text without trailing blanks.
template <std::size_t N>
void demand_supply_put_text(char (&field)[N], const std::string& text) {
  // The size N comes from the array, so a field of 9 takes 8 characters and the closing zero;
  // longer text is cut without notice.
  std::snprintf(field, N, "%.*s", static_cast<int>(N - 1), text.c_str());  // cut to the field
}

// Drops the fraction toward zero: 7.9 becomes 7 and -7.9 becomes -7.
std::int32_t whole(double quantity) { return static_cast<std::int32_t>(std::trunc(quantity)); }

long day_of(const char* text, std::size_t size) {
  // Record fields may be filled to their last byte with no closing zero, so the length is bounded
  // by the field size before datchk gets a terminated copy.
  const std::string date(text, strnlen(text, size));
  const long day = datchk(date.c_str());
  // Results of zero or below are all stored as 0.
  return day > 0 ? day : 0;
}

// The line's ship date for an order planned by line when "OPSHIPDATE" says
// so, else the order's required date (the date whose change the order's
// date reaction reports with these rows).
long required_day(const ophead_rec& header, const ophead_xstruct* header_ext, const opdet_rec& line) {
  // A null extension means the order's date is used. Once the line's date is chosen there is no
  // fallback: if it gives no day, the row gets 0.
  if (header_ext && header_ext->planning_level[0] == '1' && SysKeyYes("OPSHIPDATE", "10"))
    return day_of(line.crsd, sizeof line.crsd);
  return day_of(header.date_required, sizeof header.date_required);
}

}  // namespace

int line_back_to_back(const ophead_rec& header, const opdet_rec& line) {
  const char mode = static_cast<char>(std::toupper(static_cast<unsigned char>(header.back_to_back[0])));
  // The line's own mark must be a capital 'C', while the header's mode is accepted in either case.
  // Either one is enough to make the line back-to-back.
  return line.dt_make_wo[0] == 'C' || mode == 'Y' || mode == 'C' ? 1 : 0;
}

// The by_demand index rests on the demand column, so changing how write_opdmsup_row pads type and
// line key would change the keys the rows are stored under.
const dictionary::TableDefinition opdmsup_definition{
    opdmsup_file,
    "opdmsup",
    "opdmsup.m",
    "OPFILESDD",
    "Demand-Supply Rows of Back-to-Back Lines",
    'S',
    static_cast<int>(sizeof(opdmsup_rec)),
    // Type and line key run together as one text, ended by the zero bytes.
    {{"demand", 1, static_cast<int>(offsetof(opdmsup_rec, demand_type)), 36},
     DICTIONARY_FIELD("customer", 1, opdmsup_rec, customer),
     DICTIONARY_FIELD("quantity", 3, opdmsup_rec, quantity),
     DICTIONARY_FIELD("unit", 1, opdmsup_rec, unit),
     DICTIONARY_FIELD("required_day", 3, opdmsup_rec, required_day),
     DICTIONARY_FIELD("one", 1, opdmsup_rec, one),
     DICTIONARY_FIELD("wo_number", 1, opdmsup_rec, wo_number),
     DICTIONARY_FIELD("supplier", 1, opdmsup_rec, supplier),
     DICTIONARY_FIELD("stock_key", 1, opdmsup_rec, stock_key),
     DICTIONARY_FIELD("description", 1, opdmsup_rec, description),
     DICTIONARY_FIELD("wo_quantity", 3, opdmsup_rec, wo_quantity),
     DICTIONARY_FIELD("wo_reference", 1, opdmsup_rec, wo_reference),
     DICTIONARY_FIELD("wo_day", 3, opdmsup_rec, wo_day),
     DICTIONARY_FIELD("change_code", 3, opdmsup_rec, change_code),
     DICTIONARY_FIELD("written_day", 3, opdmsup_rec, written_day),
     DICTIONARY_FIELD("written_time", 1, opdmsup_rec, written_time),
     DICTIONARY_FIELD("user", 1, opdmsup_rec, user),
     DICTIONARY_FIELD("no_works_order", 1, opdmsup_rec, no_works_order)},
    {{"by_demand", {"demand"}, false}},
    {}};

// Registers the table during static initialisation; it stands after the definition because objects
// in one source file are initialised in order.
static const dictionary::Registration opdmsup_registration(opdmsup_definition);

// Expects stock_key and customer to be filled in the row already, as it compares works orders with
// them. Returns 1 with the works order fields set, 0 when none matches, and -1 when reading
// failed; in the last two cases the row is unchanged.
int match_works_order(const opdet_rec& line, opdmsup_rec* row) {
  const std::string stock_key = field_text(row->stock_key, sizeof row->stock_key);
  const std::string line_key = field_text(line.order_no, opdet_key_length);
  const std::string customer = field_text(row->customer, sizeof row->customer);
  char key[121];
  set_stock_key(key, line.warehouse, line.product);
  bmwoh_rec order{};
  bmwoh_xstruct order_ext{};
  // Each read clears the selection of the extension table.
  auto read = [&](const char* mode) {
    FXSelect(bmwoh_file, bmwohso_file);
    return FileReadx(bmwoh_file, 1, -1, mode, 2, key, 0, &order, &order_ext, 0, 0, sizeof order_ext);
  };
  int found = read("D");
  // When the read at the key finds nothing, the walk starts with the next row instead; the stock
  // key of each row is tested below, so a row of another product does no harm.
  if (!found) found = read("N");
  for (; found; found = read("N")) {
    const std::string order_stock =
        std::string(order.warehouse, sizeof order.warehouse) + field_text(order.product, sizeof order.product);
    if (order_stock != stock_key) {
      // Rows sorting before the wanted stock key are passed over, and the first one after it ends
      // the walk.
      if (order_stock > stock_key) break;  // past the works orders of this stock key
      continue;
    }
    // Stock key, sales order line and customer must all agree. The first works order that meets
    // all three is taken, and later ones are not looked at.
    if (field_text(order_ext.sales_order_line, sizeof order_ext.sales_order_line) != line_key) continue;
    if (field_text(order.customer, sizeof order.customer) != customer) continue;
    demand_supply_put_text(row->wo_number, field_text(order.order_number, sizeof order.order_number));
    demand_supply_put_text(row->wo_reference, field_text(order.alpha_code, sizeof order.alpha_code));
    row->wo_quantity = whole(order.quantity_required);
    row->wo_day = static_cast<std::int32_t>(day_of(order.date_required, sizeof order.date_required));
    return 1;
  }
  // found is still set if the loop was left past the stock key, which means no match. If the last
  // read failed, no_row_of separates the plain end of the rows from a read error.
  return found || no_row_of(bmwoh_file, 1) ? 0 : -1;
}

bool write_opdmsup_row(const ophead_rec& header, const ophead_xstruct* header_ext, const opdet_rec& line,
                       const opdet_xstruct& /*line_ext*/, double /*previous_quantity*/, int change_code) {
  opdmsup_rec row{};
  char start[40];
  // The type takes 4 characters and the line key 30, both padded with blanks: "1" becomes "1" and
  // three blanks, followed by the key.
  std::snprintf(start, sizeof start, "%-4.4s%-30.30s", "1", field_text(line.order_no, opdet_key_length).c_str());
  // One copy fills demand_type and runs on into demand_ref, so the two fields must stay next to
  // each other in the record.
  std::memcpy(row.demand_type, start, sizeof row.demand_type + sizeof row.demand_ref);
  demand_supply_put_text(row.customer, field_text(header.customer, sizeof header.customer));
  row.quantity = whole(line.qty_ordered);
  demand_supply_put_text(row.unit, field_text(line.unit, sizeof line.unit));
  row.required_day = static_cast<std::int32_t>(required_day(header, header_ext, line));
  demand_supply_put_text(row.one, "1");
  demand_supply_put_text(row.supplier, "supp a/c");
  // Warehouse and product are joined without a separator, the form in which match_works_order
  // compares them.
  demand_supply_put_text(row.stock_key, std::string(line.warehouse, strnlen(line.warehouse, sizeof line.warehouse)) +
                              std::string(line.product, strnlen(line.product, sizeof line.product)));
  demand_supply_put_text(row.description, std::string(line.description, strnlen(line.description, sizeof line.description)));
  row.written_day = static_cast<std::int32_t>(day_of(Getsysdate(), 9));
  std::snprintf(row.written_time, sizeof row.written_time, "%.5s", Getsystime());
  demand_supply_put_text(row.user, ch_getuser());
  // Comes after customer and stock_key are set, since the search reads both from the row.
  const int matched = match_works_order(line, &row);
  if (matched < 0) {
    const std::string why = "the works orders of line " + field_text(line.order_no, opdet_key_length) + " could not be read";
    // A failed read must not pass for "no works order": the row would then be stored with 'Y' for
    // a line that may have one.
    dbi_failx(why.c_str());
    return false;
  }
  // The flag is negative: 'N' means a works order was found, 'Y' that there is none. A matched
  // value of -1 would also give 'N', but has already returned above.
  row.no_works_order[0] = matched ? 'N' : 'Y';
  row.change_code = change_code;
  if (FileWrite(opdmsup_file, demand_supply_update_instance, &row, 0)) return true;
  // The line's change goes with its demand row, or not at all.
  const std::string why = "the demand row of line " + field_text(line.order_no, opdet_key_length) + " could not be written";
  dbi_failx(why.c_str());
  return false;
}

namespace {
// Provided to the order-input library: whether a line is supplied back-to-back;
// the demand-supply row of a line.
[[maybe_unused]] const bool line_back_to_back_provided_to_oi =
    oi_upper_calls().line_back_to_back.provide(line_back_to_back) &&
    oi_upper_calls().write_opdmsup_row.provide(write_opdmsup_row);
}  // namespace

namespace {
// Provided to the order lines: the demand-supply row of a line.
[[maybe_unused]] const bool write_opdmsup_row_provided_to_orderlines =
    orderlines_upper_calls().write_opdmsup_row.provide(write_opdmsup_row);
}  // namespace
