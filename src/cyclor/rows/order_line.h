// The order line row of opdet.m: one stock, service, comment or bundle line
// of the order whose number begins its key.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "src/cyclor/rows/order_header.h"

inline constexpr int opdet_file = 45;
inline constexpr const char* opdet_table = "opdet.m";
inline constexpr const char* opdet_directory_key = "OPFILESDD";
inline constexpr std::size_t opdet_size = 899;
inline constexpr std::size_t opdet_key_length = 14;  // "%-10.10s%4d"

#pragma pack(push, 1)
struct opdet_rec {
  char order_no[10];            // key 1 is order_no and lineno together
  char lineno[4];               // right-aligned line number
  char key_end[1];              // the key text's terminating zero
  char unused_15[1];
  char line_type[2];            // see opdet_line_type below
  char warehouse[4];            // "  " service, "d ", "di", "dx" comment
  char product[21];             // "%-20.20s"
  char unused_43[1];
  char description[22];
  char unit[11];                // unit of sale; "*value": value-only line
  char unused_77[1];
  char order_line_status[2];    // see opdet_line_status below
  char bin[11];
  char unused_91[1];
  char description2[41];        // the text of a comment line
  char unused_133[1];
  char reclaim_code[2];         // tested for "X" when pricing credit reclaims
  char disc_code[9];
  char unused_145[1];
  char nl_cat[4];
  char serial_ind[2];
  char analysis_a[12];          // blank: the header's tran_code1
  char analysis_b[12];          // blank: the header's tran_code2
  char analysis_c[12];          // product group C; blank: header's tran_code3
  char abs_discount[2];         // "Y": the discount is a fixed amount
  char queue_ref[11];           // reference for the stock cost queues
  char unused_201[1];
  double qty_ordered;           // stock unit
  double qty_allocated;
  double qty_despatched;
  double list_price;
  double net_price;
  double discount;              // percentage, negative for a reduction
  double value;
  double margin;
  double cost;
  double weight;
  char dt_make_wo[2];
  char dt_vehicle_ref[12];
  char line_ref[36];            // line key (14), flag (1), number (20)
  char analysis_code_1[11];
  char analysis_code_2[11];
  char analysis_code_3[11];
  char nl_sales_ac[18];
  char nl_stock_ac[18];
  char nl_cost_ac[18];
  char nl_disc_ac[18];
  char vat_ind[2];              // "Y": net price includes tax
  char unit_group[2];
  char conv_operator[2];        // "*", "/" or "R"
  double vat_amount;
  double vat_rate;
  double tax_amount;            // from the line-tax routine
  double conv_factor;           // 0 reads as 1 with "*"
  double second_factor;         // 1 on loaded lines
  char orig_ordno[11];
  char unused_494[1];
  char qty_dec[2];              // "%1d"; blank: the unit's decimals
  char unit_qty_dec[2];         // "%1d"
  double unit_tax_amount;       // tax_amount in the unit of sale
  double unit_qty_ordered;      // unit of sale
  double unit_qty_allocated;
  double unit_qty_despatched;
  double unit_list_price;
  double unit_net_price;
  double unit_discount;
  double unit_cost;
  char project_codes[3][12];
  char project_code_4[12];      // a fourth job code, shown only
  char cost_codes[3][12];       // expense or revenue codes
  char cost_code_4[12];         // its expense or revenue code
  char alt_unit[7];             // pricing unit; blank: the stock unit
  char alt_conv_operator[2];
  double alt_conv_factor;
  double search_list_price;
  double search_net_price;
  double search_discount;
  char vat_code[4];
  char supp_vat_code[4];
  double svat_amount;
  double supp_vat_rate;
  char label_qty[5];            // "%-4.0f" of the ordered quantity
  char unused_729[1];
  char load_mark[2];            // "L" on stock lines written by the load
  char bundle_link[6];          // "%c%4d" on bundle components, else blank
  char crsd[10];                // requested ship date
  char bundle_text[10];         // supplier code; copied from the bundle line
  char package_code[10];        // narrative type "019"
  char unused_768[131];
};
#pragma pack(pop)

static_assert(sizeof(opdet_rec) == opdet_size);
static_assert(offsetof(opdet_rec, lineno) == 10);
static_assert(offsetof(opdet_rec, key_end) == 14);
static_assert(offsetof(opdet_rec, line_type) == 16);
static_assert(offsetof(opdet_rec, warehouse) == 18);
static_assert(offsetof(opdet_rec, product) == 22);
static_assert(offsetof(opdet_rec, description) == 44);
static_assert(offsetof(opdet_rec, unit) == 66);
static_assert(offsetof(opdet_rec, order_line_status) == 78);
static_assert(offsetof(opdet_rec, bin) == 80);
static_assert(offsetof(opdet_rec, description2) == 92);
static_assert(offsetof(opdet_rec, reclaim_code) == 134);
static_assert(offsetof(opdet_rec, disc_code) == 136);
static_assert(offsetof(opdet_rec, nl_cat) == 146);
static_assert(offsetof(opdet_rec, serial_ind) == 150);
static_assert(offsetof(opdet_rec, analysis_a) == 152);
static_assert(offsetof(opdet_rec, analysis_b) == 164);
static_assert(offsetof(opdet_rec, analysis_c) == 176);
static_assert(offsetof(opdet_rec, abs_discount) == 188);
static_assert(offsetof(opdet_rec, queue_ref) == 190);
static_assert(offsetof(opdet_rec, qty_ordered) == 202);
static_assert(offsetof(opdet_rec, qty_allocated) == 210);
static_assert(offsetof(opdet_rec, qty_despatched) == 218);
static_assert(offsetof(opdet_rec, list_price) == 226);
static_assert(offsetof(opdet_rec, net_price) == 234);
static_assert(offsetof(opdet_rec, discount) == 242);
static_assert(offsetof(opdet_rec, value) == 250);
static_assert(offsetof(opdet_rec, margin) == 258);
static_assert(offsetof(opdet_rec, cost) == 266);
static_assert(offsetof(opdet_rec, weight) == 274);
static_assert(offsetof(opdet_rec, dt_make_wo) == 282);
static_assert(offsetof(opdet_rec, dt_vehicle_ref) == 284);
static_assert(offsetof(opdet_rec, line_ref) == 296);
static_assert(offsetof(opdet_rec, analysis_code_1) == 332);
static_assert(offsetof(opdet_rec, analysis_code_2) == 343);
static_assert(offsetof(opdet_rec, analysis_code_3) == 354);
static_assert(offsetof(opdet_rec, nl_sales_ac) == 365);
static_assert(offsetof(opdet_rec, nl_stock_ac) == 383);
static_assert(offsetof(opdet_rec, nl_cost_ac) == 401);
static_assert(offsetof(opdet_rec, nl_disc_ac) == 419);
static_assert(offsetof(opdet_rec, vat_ind) == 437);
static_assert(offsetof(opdet_rec, unit_group) == 439);
static_assert(offsetof(opdet_rec, conv_operator) == 441);
static_assert(offsetof(opdet_rec, vat_amount) == 443);
static_assert(offsetof(opdet_rec, vat_rate) == 451);
static_assert(offsetof(opdet_rec, tax_amount) == 459);
static_assert(offsetof(opdet_rec, conv_factor) == 467);
static_assert(offsetof(opdet_rec, second_factor) == 475);
static_assert(offsetof(opdet_rec, orig_ordno) == 483);
static_assert(offsetof(opdet_rec, qty_dec) == 495);
static_assert(offsetof(opdet_rec, unit_qty_dec) == 497);
static_assert(offsetof(opdet_rec, unit_tax_amount) == 499);
static_assert(offsetof(opdet_rec, unit_qty_ordered) == 507);
static_assert(offsetof(opdet_rec, unit_qty_allocated) == 515);
static_assert(offsetof(opdet_rec, unit_qty_despatched) == 523);
static_assert(offsetof(opdet_rec, unit_list_price) == 531);
static_assert(offsetof(opdet_rec, unit_net_price) == 539);
static_assert(offsetof(opdet_rec, unit_discount) == 547);
static_assert(offsetof(opdet_rec, unit_cost) == 555);
static_assert(offsetof(opdet_rec, project_codes) == 563);
static_assert(offsetof(opdet_rec, cost_codes) == 611);
static_assert(offsetof(opdet_rec, alt_unit) == 659);
static_assert(offsetof(opdet_rec, alt_conv_operator) == 666);
static_assert(offsetof(opdet_rec, alt_conv_factor) == 668);
static_assert(offsetof(opdet_rec, search_list_price) == 676);
static_assert(offsetof(opdet_rec, search_net_price) == 684);
static_assert(offsetof(opdet_rec, search_discount) == 692);
static_assert(offsetof(opdet_rec, vat_code) == 700);
static_assert(offsetof(opdet_rec, supp_vat_code) == 704);
static_assert(offsetof(opdet_rec, svat_amount) == 708);
static_assert(offsetof(opdet_rec, supp_vat_rate) == 716);
static_assert(offsetof(opdet_rec, label_qty) == 724);
static_assert(offsetof(opdet_rec, load_mark) == 730);
static_assert(offsetof(opdet_rec, package_code) == 758);
static_assert(offsetof(opdet_rec, bundle_link) == 732);
static_assert(offsetof(opdet_rec, crsd) == 738);
static_assert(offsetof(opdet_rec, bundle_text) == 748);

// Keys of opdet.m as (offset, length): order and line number, product.
inline constexpr std::array<std::pair<int, int>, 2> opdet_keys{{{0, 14}, {22, 20}}};
static_assert(opdet_keys[0].first == offsetof(opdet_rec, order_no));
static_assert(opdet_keys[0].second == opdet_key_length);
static_assert(opdet_keys[1].first == offsetof(opdet_rec, product));

// Values of the line type.
namespace opdet_line_type {
constexpr char stock = 'P';
constexpr char service = 'S';
constexpr char comment = 'C';
constexpr char bundle = 'B';
constexpr char bundle_alt = 'b';  // the stock item's other bundle marker
constexpr char deleted = 'D';
}  // namespace opdet_line_type

// Values of the line status.
namespace opdet_line_status {
constexpr char allocated = ' ';
constexpr char back_order = 'B';
constexpr char despatched = 'D';
constexpr char despatched_alt = 'P';  // counts as despatched everywhere
}  // namespace opdet_line_status

// A zeroed line: every field empty or 0, as created rows start.
opdet_rec opdet_new();

// Key 1: "%-10.10s%4d", the order number and the right-aligned line number.
std::string opdet_key(std::string_view order_no, int lineno);

// Writes key 1 into bytes 0-14 of the row (14 characters and a zero).
void opdet_set_key(opdet_rec& line, std::string_view order_no, int lineno);

// Writes key 1 into a key buffer or key field of N bytes: 14 characters and
// a zero; the bytes after it are left as they were.
template <std::size_t N>
void set_opdet_key(char (&key)[N], std::string_view order_no, int lineno) {
  static_assert(N > opdet_key_length, "a line key takes 14 characters and its zero");
  std::memcpy(key, opdet_key(order_no, lineno).c_str(), opdet_key_length + 1);
}

// Key 1 as the row holds it (its 14 characters).
inline std::string opdet_key_of(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }

// The line number of the row's key (0 when the key holds none).
int opdet_lineno(const opdet_rec& line);
// The line number of a line key ("%-10.10s%4d"; 0 when it holds none).
int opdet_key_lineno(const char* key);

// 1 when the line belongs to the order: the first 10 characters of its key
// are the order number as key 1 of the header pads it.
int opdet_of_order(const opdet_rec& line, std::string_view order_no);

// Line kinds (1 yes, 0 no). A stock line is any type but comment and
// service, bundle lines included.
int opdet_comment(const opdet_rec& line);
int opdet_service(const opdet_rec& line);
int opdet_stock(const opdet_rec& line);
int opdet_bundle(const opdet_rec& line);
int opdet_deleted(const opdet_rec& line);
// A component of a bundle: its bundle link is not blank.
int opdet_bundle_component(const opdet_rec& line);

// Line status (1 yes, 0 no): "D" and "P" both count as despatched.
int opdet_despatched(const opdet_rec& line);
int opdet_back_order(const opdet_rec& line);

// The conversion between the stock unit and the unit of sale, with a
// factor of 0 read as 1 and operator "*".
struct opdet_conversion {
  char conv_operator;
  double factor;
};
opdet_conversion opdet_unit_conversion(const opdet_rec& line);

// A bundle component follows its bundle line's requested ship date and the
// text copied beside it.
void opdet_follow_bundle(opdet_rec& component, const opdet_rec& bundle);
