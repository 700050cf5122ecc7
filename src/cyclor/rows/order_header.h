// The order header row of ophead.m: one sales order, invoice, credit note,
// quotation, consolidated order or standard order (recurring-order template).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

// Text fields of packed rows: n characters and a terminating zero. Reading
// stops at the zero or at the field's end; writing cuts to the width, ends
// with a zero and leaves the bytes after it as they were.
template <std::size_t N>
std::string_view row_text(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

template <std::size_t N>
void set_row_text(char (&field)[N], std::string_view text) {
  static_assert(N >= 2, "a text field holds at least one character and its zero");
  const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

inline constexpr int ophead_file = 44;
inline constexpr const char* ophead_table = "ophead.m";
inline constexpr const char* ophead_directory_key = "OPFILESDD";
inline constexpr std::size_t ophead_size = 1059;

#pragma pack(push, 1)
struct ophead_rec {
  char order_no[12];            // key 1
  char cust_alpha[10];
  char customer[10];
  char address[5][34];          // name and four address lines
  char customer_inv[10];        // account invoiced; blank: customer
  char customer_stat[10];       // statement account; blank: customer
  char customer_grp[10];
  char date_entered[10];        // dates are dd/mm/yy
  char date_received[10];       // standard order: first schedule date
  char date_required[10];       // standard order: second schedule date
  char date_despatched[10];
  char due_date[10];
  char customer_order[21];
  char unused_303[1];
  char territory[7];
  char unused_311[1];
  char class_[7];               // industrial class ("class" in filters)
  char unused_319[1];
  char region[7];
  char unused_327[1];
  char discount_code[5];
  char unused_333[1];
  char vat_exemption[2];
  char credit_cat[2];
  char status[2];               // see ophead_status below
  char hold_indicator[2];       // "H": held
  char ack_sent_indicator[2];   // "A" printed, "N" none wanted, blank due
  char invoice_date[10];
  char invoice_no[11];
  char unused_365[1];
  char blank_366[2];            // type byte: "T" closes with "R"; blank on created orders
  char blank_368[2];            // a blank on created orders
  char price_list[4];           // price band; none: never repriced
  double order_discount;        // stored negative
  double customer_amount;       // from the customer row, in order currency
  double smt_disc;              // settlement discount percentage
  double zeroed_amounts[3];     // zero on created orders
  std::int32_t smt_days;
  char labels[4];
  char warehouse[4];
  char hwo_make[2];             // "y" / "n"
  char picking_status[8];
  char vehicle_ref[32];
  char consol_flag[2];
  char tran_code1[11];          // standard order: schedule count
  char tran_code2[11];          // standard order: schedule unit
  char tran_code3[11];          // loaded order: its standard order's number
  char back_to_back[2];         // "y", "c" or "n"
  char unused_513[4];
  char quote[2];
  char price_date[10];
  char consol_ord[12];
  char comment_only[2];
  char direct_debit[2];
  char produce_invs[2];
  char vat_type[11];            // customer's tax class
  char language_code[11];
  char delmeth_code[11];
  char carrier_code[11];
  char unused_591[3];
  char pay_terms[9];
  char pay_terms_seq[2];        // two characters, no terminating zero
  char unused_605[23];
  char shipno[12];
  char date_promised[10];
  char orig_order_status[2];    // "S" or "Q" of the converted document, "B" back order
  char orig_order_no[11];       // the document converted or back-ordered
  char back_order_no[11];       // this order's latest back order
  char unused_674[2];
  char customer_code_901[11];   // copies of customer row texts (at 901, 912)
  char customer_code_912[11];
  char unused_698[16];
  char converted_to[11];        // a converted quotation's new order number
  char unused_725[22];
  char ship_flag[2];
  char customer_codes[4][11];   // copies of customer row texts (954 ... 987)
  char text_793[61];
  char unused_854[61];
  std::int32_t shipping_figure;
  double shipping_amount;
  char ship_site[3];
  char sett_terms[3];
  std::int32_t sett_days[3];
  double sett_pct[3];
  char short_name[4];
  char ship_dept[3];            // shipping department: its ship-note series
  char effective_date[9];
  char period[3];
  char year[5];                 // "%4d"
  double net_value;
  double net_value_base;
  double gross_value;
  double gross_value_base;
  double order_cost;
  double order_cost_base;
  double discount_base;
  char unused_1049[10];
};
#pragma pack(pop)

static_assert(sizeof(ophead_rec) == ophead_size);
static_assert(offsetof(ophead_rec, cust_alpha) == 12);
static_assert(offsetof(ophead_rec, customer) == 22);
static_assert(offsetof(ophead_rec, address) == 32);
static_assert(offsetof(ophead_rec, customer_inv) == 202);
static_assert(offsetof(ophead_rec, customer_stat) == 212);
static_assert(offsetof(ophead_rec, customer_grp) == 222);
static_assert(offsetof(ophead_rec, date_entered) == 232);
static_assert(offsetof(ophead_rec, date_received) == 242);
static_assert(offsetof(ophead_rec, date_required) == 252);
static_assert(offsetof(ophead_rec, date_despatched) == 262);
static_assert(offsetof(ophead_rec, due_date) == 272);
static_assert(offsetof(ophead_rec, customer_order) == 282);
static_assert(offsetof(ophead_rec, territory) == 304);
static_assert(offsetof(ophead_rec, class_) == 312);
static_assert(offsetof(ophead_rec, region) == 320);
static_assert(offsetof(ophead_rec, discount_code) == 328);
static_assert(offsetof(ophead_rec, vat_exemption) == 334);
static_assert(offsetof(ophead_rec, credit_cat) == 336);
static_assert(offsetof(ophead_rec, status) == 338);
static_assert(offsetof(ophead_rec, hold_indicator) == 340);
static_assert(offsetof(ophead_rec, ack_sent_indicator) == 342);
static_assert(offsetof(ophead_rec, invoice_date) == 344);
static_assert(offsetof(ophead_rec, invoice_no) == 354);
static_assert(offsetof(ophead_rec, blank_366) == 366);
static_assert(offsetof(ophead_rec, blank_368) == 368);
static_assert(offsetof(ophead_rec, price_list) == 370);
static_assert(offsetof(ophead_rec, order_discount) == 374);
static_assert(offsetof(ophead_rec, customer_amount) == 382);
static_assert(offsetof(ophead_rec, smt_disc) == 390);
static_assert(offsetof(ophead_rec, zeroed_amounts) == 398);
static_assert(offsetof(ophead_rec, smt_days) == 422);
static_assert(offsetof(ophead_rec, labels) == 426);
static_assert(offsetof(ophead_rec, warehouse) == 430);
static_assert(offsetof(ophead_rec, hwo_make) == 434);
static_assert(offsetof(ophead_rec, picking_status) == 436);
static_assert(offsetof(ophead_rec, vehicle_ref) == 444);
static_assert(offsetof(ophead_rec, consol_flag) == 476);
static_assert(offsetof(ophead_rec, tran_code1) == 478);
static_assert(offsetof(ophead_rec, tran_code2) == 489);
static_assert(offsetof(ophead_rec, tran_code3) == 500);
static_assert(offsetof(ophead_rec, back_to_back) == 511);
static_assert(offsetof(ophead_rec, quote) == 517);
static_assert(offsetof(ophead_rec, price_date) == 519);
static_assert(offsetof(ophead_rec, consol_ord) == 529);
static_assert(offsetof(ophead_rec, comment_only) == 541);
static_assert(offsetof(ophead_rec, direct_debit) == 543);
static_assert(offsetof(ophead_rec, produce_invs) == 545);
static_assert(offsetof(ophead_rec, vat_type) == 547);
static_assert(offsetof(ophead_rec, language_code) == 558);
static_assert(offsetof(ophead_rec, delmeth_code) == 569);
static_assert(offsetof(ophead_rec, carrier_code) == 580);
static_assert(offsetof(ophead_rec, pay_terms) == 594);
static_assert(offsetof(ophead_rec, pay_terms_seq) == 603);
static_assert(offsetof(ophead_rec, shipno) == 628);
static_assert(offsetof(ophead_rec, date_promised) == 640);
static_assert(offsetof(ophead_rec, orig_order_status) == 650);
static_assert(offsetof(ophead_rec, back_order_no) == 663);
static_assert(offsetof(ophead_rec, orig_order_no) == 652);
static_assert(offsetof(ophead_rec, converted_to) == 714);
static_assert(offsetof(ophead_rec, customer_code_901) == 676);
static_assert(offsetof(ophead_rec, customer_code_912) == 687);
static_assert(offsetof(ophead_rec, ship_flag) == 747);
static_assert(offsetof(ophead_rec, customer_codes) == 749);
static_assert(offsetof(ophead_rec, text_793) == 793);
static_assert(offsetof(ophead_rec, shipping_figure) == 915);
static_assert(offsetof(ophead_rec, shipping_amount) == 919);
static_assert(offsetof(ophead_rec, ship_site) == 927);
static_assert(offsetof(ophead_rec, sett_terms) == 930);
static_assert(offsetof(ophead_rec, sett_days) == 933);
static_assert(offsetof(ophead_rec, sett_pct) == 945);
static_assert(offsetof(ophead_rec, short_name) == 969);
static_assert(offsetof(ophead_rec, effective_date) == 976);
static_assert(offsetof(ophead_rec, period) == 985);
static_assert(offsetof(ophead_rec, year) == 988);
static_assert(offsetof(ophead_rec, net_value) == 993);
static_assert(offsetof(ophead_rec, net_value_base) == 1001);
static_assert(offsetof(ophead_rec, gross_value) == 1009);
static_assert(offsetof(ophead_rec, gross_value_base) == 1017);
static_assert(offsetof(ophead_rec, order_cost) == 1025);
static_assert(offsetof(ophead_rec, order_cost_base) == 1033);
static_assert(offsetof(ophead_rec, discount_base) == 1041);

// Keys of ophead.m as (offset, length): order number, alpha code, customer,
// customer order reference, status.
inline constexpr std::array<std::pair<int, int>, 5> ophead_keys{
    {{0, 10}, {12, 8}, {22, 8}, {282, 20}, {338, 1}}};
static_assert(ophead_keys[0].first == offsetof(ophead_rec, order_no));
static_assert(ophead_keys[1].first == offsetof(ophead_rec, cust_alpha));
static_assert(ophead_keys[2].first == offsetof(ophead_rec, customer));
static_assert(ophead_keys[3].first == offsetof(ophead_rec, customer_order));
static_assert(ophead_keys[4].first == offsetof(ophead_rec, status));

// Values of the status byte.
namespace ophead_status {
constexpr char forward_order = '1';
constexpr char credit_stopped = '2';
constexpr char credit_stop_border = '3';
constexpr char back_order = '4';
constexpr char awaiting_despatch = '5';
constexpr char despatch_note_sent = '6';
constexpr char despatched = '7';
constexpr char invoiced = '8';
constexpr char deleted = '9';
constexpr char standard_order = 'S';
constexpr char quotation = 'Q';
constexpr char consolidated = 'C';
}  // namespace ophead_status

// What kind of document a header is, for the wording of its status.
enum class ophead_document { order, credit_note, credit_reclaim };

// A zeroed header: every field empty or 0, as created rows start.
ophead_rec ophead_new();

// Key 1: the order number left-aligned in 10 characters ("%-10.10s").
std::string ophead_key(std::string_view order_no);

// The message key of the text shown for the header's status, worded for the
// document kind; nullptr for a status byte outside the known values.
const char* ophead_status_message(const ophead_rec& head, ophead_document document);

// Message key shown beside the status of a held order.
inline constexpr const char* ophead_held_message = "order_held";

// 1 when the order is held ("H"), else 0.
int ophead_held(const ophead_rec& head);
// 1 for an open order (status "1" to "6"), else 0.
int ophead_open(const ophead_rec& head);
// 1 for a despatched, invoiced or consolidated document ("7", "8", "C").
int ophead_closed(const ophead_rec& head);
// 1 for a standard order, the template of a recurring order ("S").
int ophead_standard(const ophead_rec& head);
// The order's back-to-back flag as a lower-case letter ("y", "c", "n"), or
// the end byte when it is empty.
char ophead_back_to_back(const ophead_rec& head);
