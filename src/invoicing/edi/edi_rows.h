// Rows of the EDI invoice tables: the head row of a document and the detail
// row of a line in the day's tables "eoH" and "eoD" + ddmmyy, and the
// partner row of eostatic.m that they are built from. Texts are blank-filled
// to their width and end with a zero; dates are ddmmyy.
#pragma once

#include <cstddef>

inline constexpr int eo_head_size = 892;
inline constexpr int eo_det_size = 262;
inline constexpr int eo_static_size = 2000;
inline constexpr int eo_order_key_length = 10;
inline constexpr const char* eo_head_table = "eo_invoice_head";
inline constexpr const char* eo_det_table = "eo_invoice_det";

#pragma pack(push, 1)
struct eo_head_row {
  char order_no[12];          // key 1 (its first 10 bytes)
  char customer_ref[10];      // key 2 (8 bytes): the account chosen by "EOOPINVREF"
  char customer[10];
  char address[5][34];
  char reference[12];
  char document_date[8];
  char customer_order[22];
  char order_date[8];
  char invoice_no[12];
  char despatch_date[8];
  char credited_ref[12];      // credit note: the invoice it credits
  char credited_date[8];
  char vat_codes[10][4];      // blank until the document is complete
  char text[80];
  double goods[10];           // per VAT code
  double settlement[10];
  double vat[10];
  double detail_rows[10];
  double rate[10];
  double order_discount;
  double zero[9];
};

struct eo_det_row {
  char order_no[12];          // key 1 (its first 10 bytes), one per line
  char product[22];
  char unit[14];              // transaction unit, 6 characters
  char description[42];
  char vat_code[4];
  char line_no[6];            // 4 characters
  char text[90];
  double quantity;            // in the transaction unit
  double list_price;          // per transaction unit
  double net_price;
  double goods;               // as valued for the document
  double zero[5];
};

// The bytes of a partner row that the invoice files use.
struct eo_static_row {
  char account[10];           // key 1: the account, 9 characters
  char unused_10[76];
  char address[3][36];        // address lines 2 to 4 (33 characters)
  char unused_194[36];
  char reference[12];         // 11 characters; also address line 5
  char unused_242[194];
  char credit_ref[12];        // not blank: credit notes go out as EDI documents
  char unused_448[444];
  char address_source;        // 'C' customer, 'O' order header, 'E' this row
  char unused_893[163];
  char invoice_spool;         // 'S': invoices not in the EDI spool
  char unused_1057;
  char credit_spool;          // 'S': credit notes not in the EDI spool
  char unused_1059[941];
};
#pragma pack(pop)

static_assert(sizeof(eo_head_row) == eo_head_size);
static_assert(offsetof(eo_head_row, customer_ref) == 12);
static_assert(offsetof(eo_head_row, customer) == 22);
static_assert(offsetof(eo_head_row, address) == 32);
static_assert(offsetof(eo_head_row, reference) == 202);
static_assert(offsetof(eo_head_row, document_date) == 214);
static_assert(offsetof(eo_head_row, customer_order) == 222);
static_assert(offsetof(eo_head_row, order_date) == 244);
static_assert(offsetof(eo_head_row, invoice_no) == 252);
static_assert(offsetof(eo_head_row, despatch_date) == 264);
static_assert(offsetof(eo_head_row, credited_ref) == 272);
static_assert(offsetof(eo_head_row, credited_date) == 284);
static_assert(offsetof(eo_head_row, vat_codes) == 292);
static_assert(offsetof(eo_head_row, text) == 332);
static_assert(offsetof(eo_head_row, goods) == 412);
static_assert(offsetof(eo_head_row, settlement) == 492);
static_assert(offsetof(eo_head_row, vat) == 572);
static_assert(offsetof(eo_head_row, detail_rows) == 652);
static_assert(offsetof(eo_head_row, rate) == 732);
static_assert(offsetof(eo_head_row, order_discount) == 812);
static_assert(offsetof(eo_head_row, zero) == 820);

static_assert(sizeof(eo_det_row) == eo_det_size);
static_assert(offsetof(eo_det_row, product) == 12);
static_assert(offsetof(eo_det_row, unit) == 34);
static_assert(offsetof(eo_det_row, description) == 48);
static_assert(offsetof(eo_det_row, vat_code) == 90);
static_assert(offsetof(eo_det_row, line_no) == 94);
static_assert(offsetof(eo_det_row, text) == 100);
static_assert(offsetof(eo_det_row, quantity) == 190);
static_assert(offsetof(eo_det_row, list_price) == 198);
static_assert(offsetof(eo_det_row, net_price) == 206);
static_assert(offsetof(eo_det_row, goods) == 214);
static_assert(offsetof(eo_det_row, zero) == 222);

static_assert(sizeof(eo_static_row) == eo_static_size);
static_assert(offsetof(eo_static_row, address) == 86);
static_assert(offsetof(eo_static_row, reference) == 230);
static_assert(offsetof(eo_static_row, credit_ref) == 436);
static_assert(offsetof(eo_static_row, address_source) == 892);
static_assert(offsetof(eo_static_row, invoice_spool) == 1056);
static_assert(offsetof(eo_static_row, credit_spool) == 1058);
