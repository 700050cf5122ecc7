// The customer row of slcust.m: name and addresses, codes copied to orders,
// currency, credit limit and the value of the customer's open orders.
#pragma once

#include <cstddef>

// The file number (slcust_file is the customer table holder of
// src/common/tables/customer_table.h).
inline constexpr int slcust_file_no = 18;
inline constexpr int slcustloc_file = 643;  // extension: internal flag and location
inline constexpr int slcusta_file = 526;    // extension: sales-tax codes
inline constexpr int slcustt_file = 199;    // extension: excise and use classes (Indian legal paper)
inline constexpr const char* slcust_table = "slcust.m";
inline constexpr const char* slcust_directory_key = "SLFILESDD";
inline constexpr std::size_t slcust_size = 1302;

// What reading a customer gave: its row, no such customer, or a read that
// failed (a table that failed or is not open, a row another user holds). A
// failed read is never taken for a customer missing: the caller refuses
// what it was doing or fails its document. The status code keeps the read's
// status (-2 or -4 for missing).
enum class CustomerRead { found, missing, failed };

#pragma pack(push, 1)
struct slcust_rec {
  char customer[10];            // key 1 "%-8.8s"
  char alpha[10];               // key 2 "%-8.8s"
  char name[34];
  char address[4][34];
  char telephone[34];
  char vat_code[2];             // these three are copied to the order header
  char payment_category[2];
  char discount_code[6];
  char currency[4];             // blank: the local currency
  char territory[8];
  char class_[8];               // industrial class
  char grid[8];                 // region
  char customer_inv[10];        // account invoiced
  char customer_stat[10];       // statistical (statement) account
  char customer_third[10];
  char unused_292[20];
  char text_312[12];
  char text_324[12];
  char text_336[12];
  char unused_348[28];
  char sett_code[5];            // settlement terms
  char price_list[4];
  char unused_385[6];
  double credit_limit;          // -1 stopped, -2 not checked
  char unused_399[24];
  double order_balance;         // value of the open orders
  char category[4];
  char special_price_list[20];
  char direct_debit[1];
  char produce_invs[1];
  char consolidation[1];        // "O" consolidated
  char comment_only[1];
  char unused_459[175];
  char warehouse[3];
  char unused_637[10];
  char tax_class[11];
  char language_code[11];
  char delmeth_code[11];
  char carrier_code[11];
  char registration[12];
  char unused_703[5];
  char vat_exemption_no[16];     // VAT exemption number
  char unused_724[1];
  char payment_days[3][3];      // days of the month that letters fall due on
  char unused_734[10];
  char no_item_match[2];        // "Y": no item matching on automatic credit notes; to the
                                // invoice posting "Y" bills later, "N" bills at posting
  char credit_note_category[12];  // the payment category of credit notes
  char credit_note_terms[3];      // and their payment terms code
  double bill_threshold;          // invoices above it may be settled by bills
  char postcode[34];            // fifth address line or postcode
  char fax[34];
  char unused_837[64];
  char ship_901[11];
  char ship_912[11];
  char despatch_hold[2];        // "Y" or "y": held
  char unused_925[29];
  char ship_codes[4][11];
  char ship_note[2];
  char unused_1000[302];
};
#pragma pack(pop)

static_assert(sizeof(slcust_rec) == slcust_size);
static_assert(offsetof(slcust_rec, alpha) == 10);
static_assert(offsetof(slcust_rec, name) == 20);
static_assert(offsetof(slcust_rec, address) == 54);
static_assert(offsetof(slcust_rec, telephone) == 190);
static_assert(offsetof(slcust_rec, vat_code) == 224);
static_assert(offsetof(slcust_rec, currency) == 234);
static_assert(offsetof(slcust_rec, territory) == 238);
static_assert(offsetof(slcust_rec, class_) == 246);
static_assert(offsetof(slcust_rec, grid) == 254);
static_assert(offsetof(slcust_rec, customer_inv) == 262);
static_assert(offsetof(slcust_rec, text_312) == 312);
static_assert(offsetof(slcust_rec, sett_code) == 376);
static_assert(offsetof(slcust_rec, price_list) == 381);
static_assert(offsetof(slcust_rec, credit_limit) == 391);
static_assert(offsetof(slcust_rec, order_balance) == 423);
static_assert(offsetof(slcust_rec, category) == 431);
static_assert(offsetof(slcust_rec, special_price_list) == 435);
static_assert(offsetof(slcust_rec, direct_debit) == 455);
static_assert(offsetof(slcust_rec, comment_only) == 458);
static_assert(offsetof(slcust_rec, warehouse) == 634);
static_assert(offsetof(slcust_rec, tax_class) == 647);
static_assert(offsetof(slcust_rec, carrier_code) == 680);
static_assert(offsetof(slcust_rec, registration) == 691);
static_assert(offsetof(slcust_rec, vat_exemption_no) == 708);
static_assert(offsetof(slcust_rec, payment_days) == 725);
static_assert(offsetof(slcust_rec, no_item_match) == 744);
static_assert(offsetof(slcust_rec, credit_note_category) == 746);
static_assert(offsetof(slcust_rec, credit_note_terms) == 758);
static_assert(offsetof(slcust_rec, bill_threshold) == 761);
static_assert(offsetof(slcust_rec, postcode) == 769);
static_assert(offsetof(slcust_rec, fax) == 803);
static_assert(offsetof(slcust_rec, ship_901) == 901);
static_assert(offsetof(slcust_rec, despatch_hold) == 923);
static_assert(offsetof(slcust_rec, ship_codes) == 954);
static_assert(offsetof(slcust_rec, ship_note) == 998);
