// EDI acknowledgements: the rows of the day's tables "ah" + ddmmyy + "."
// (one per order) and "ad" + ddmmyy + "." (one per line) in the EDI
// directory, read by the EDI translation outside this system, and the
// partner test on eostatic.m. Texts end with a zero inside their field;
// bytes not named are zero.
#pragma once

#include <cstddef>
#include <string>

struct ophead_rec;
struct opdet_rec;

inline constexpr int ack_edi_head_size = 459;
inline constexpr int ack_edi_detail_size = 144;

#pragma pack(push, 1)
struct ack_edi_head_row {
  char order_no[12];          // key segment (0, 10)
  char blank_12[10];          // key segment (12, 8)
  char partner[10];           // key segment (22, 8): the account "EOOPINVREF" names
  char customer[10];
  char blank_42[18];
  char name[34];
  char address[4][34];
  char postcode[12];
  char customer_190[34];      // the customer row's field at 190 (blank, as the name and address)
  char order_date[12];
  char customer_order[22];
  char date_required[12];
  char date_received[10];
  char carrier[11];
  char zero_343[100];
  double zero_443;
  double zero_451;
};

struct ack_edi_detail_row {
  char line_key[20];          // key (0, 18): the line key blank-padded to 18
  char warehouse[4];
  char product[22];
  char unit[12];
  char description[42];
  char date_required[12];
  double qty_allocated;
  double list_price;
  double net_price;
  double qty_ordered;
};
#pragma pack(pop)

static_assert(sizeof(ack_edi_head_row) == ack_edi_head_size);
static_assert(offsetof(ack_edi_head_row, partner) == 22);
static_assert(offsetof(ack_edi_head_row, customer) == 32);
static_assert(offsetof(ack_edi_head_row, name) == 60);
static_assert(offsetof(ack_edi_head_row, postcode) == 230);
static_assert(offsetof(ack_edi_head_row, customer_190) == 242);
static_assert(offsetof(ack_edi_head_row, order_date) == 276);
static_assert(offsetof(ack_edi_head_row, customer_order) == 288);
static_assert(offsetof(ack_edi_head_row, date_required) == 310);
static_assert(offsetof(ack_edi_head_row, date_received) == 322);
static_assert(offsetof(ack_edi_head_row, carrier) == 332);
static_assert(offsetof(ack_edi_head_row, zero_443) == 443);
static_assert(sizeof(ack_edi_detail_row) == ack_edi_detail_size);
static_assert(offsetof(ack_edi_detail_row, warehouse) == 20);
static_assert(offsetof(ack_edi_detail_row, product) == 24);
static_assert(offsetof(ack_edi_detail_row, unit) == 46);
static_assert(offsetof(ack_edi_detail_row, description) == 58);
static_assert(offsetof(ack_edi_detail_row, date_required) == 100);
static_assert(offsetof(ack_edi_detail_row, qty_allocated) == 112);
static_assert(offsetof(ack_edi_detail_row, list_price) == 120);
static_assert(offsetof(ack_edi_detail_row, net_price) == 128);
static_assert(offsetof(ack_edi_detail_row, qty_ordered) == 136);

// The EDI side of one acknowledgement run: on while the two tables of the
// day are open.
struct ack_edi_files {
  bool on = false;
  std::string directory;      // "EOFILESDD"
  std::string invoice_ref;    // "EOOPINVREF"
  int head = -1;
  int detail = -1;
};

// The account of the order that names its EDI partner ("EOOPINVREF":
// "INVOICE" the invoice account, "GROUP" the group account, anything else
// the statement account), 9 characters at most.
std::string ack_edi_partner_account(const ophead_rec& header, const std::string& invoice_ref);

// -1 when eostatic.m in the directory has a row for the order's partner
// account whose text at 896 is not blank, else 0 (the table's status in
// the status code).
int edi_partner_active(const ophead_rec* header, const char* directory, const char* invoice_ref);

// Opens the day's tables (made when missing) from the run date; EDI is
// switched off for the run, without a message, when eostatic.m or either
// table cannot be had.
void ack_edi_open(ack_edi_files& edi, const char* run_date);
// The head row of the order, the detail row of one of its lines: the
// status of the write (below 0 a table error).
int ack_edi_write_head(const ack_edi_files& edi, const ophead_rec& header);
int ack_edi_write_detail(const ack_edi_files& edi, const ophead_rec& header, const opdet_rec& line);
// The day's table names: prefix ("ah", "ad") + ddmmyy + ".".
std::string ack_edi_table_name(const char* prefix, const char* run_date);
