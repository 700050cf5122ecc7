// What the payment letters of an invoice are made from: the call's
// arguments, the records of its VAT list and the directories of the
// remittance files the letters are queued in.
#pragma once

#include <vector>

struct LinkedList;
struct charge_work_table;
struct ophead_rec;
struct paymeth_rec;
struct slcust_rec;
struct slcust_xstruct;
struct split_term;

enum class remit_dir { op, rb, sb };  // "OPFILESDD", "RBFILESDD", "SBFILESDD"

#pragma pack(push, 1)
// A record of the invoice's letter VAT list: the tax code with its goods
// and tax, and what of each is still to share over the letters.
struct letter_vat_item {
  char vat_code[4];
  double goods;
  double goods_left;
  double vat;
  double vat_left;
};
#pragma pack(pop)
static_assert(sizeof(letter_vat_item) == 36);

// One call's arguments.
struct letter_generation_call {
  double amount = 0;                 // invoice total (less charges already on the order)
  const ophead_rec* header = nullptr;
  const char* document = "";         // key of the letter terms
  const char* invoice_no = "";
  const char* invoice_date = "";     // "dd/mm/yy"; the header's invoice date comes first when it has one
  char* remit_name = nullptr;        // receives "pap%d.t" (at least 16 bytes)
  int decimals = 2;
  const char* paycat_code = "";      // the customer's payment method (sales-ledger tables)
  const slcust_rec* customer = nullptr;
  const slcust_xstruct* customer_ext = nullptr;
  const paymeth_rec* paymeth = nullptr;  // the customer's payment method row (sales-ledger tables)
  const char* currency = "";
  int line_handle = -1;              // opdet.m, for mode "FUNC1"
  const char* mode = "";             // "", "FUNC1", "FUNC2" or a sales-ledger invoice "SI..."
  const char* bank_code = "";        // presenting bank; blank: "SLBANK"
  const char* cm_paycat = "";        // payment category (cash-management tables)
  LinkedList* vat_list = nullptr;    // letter_vat_item records, or none
  const char* raised_date = "";
  // The charge letters of the service modules: their terms (instead of the
  // document's letter terms), the directory of their remittance file, the
  // customer of the letters (without an order header the payment days are
  // the customer's), print class "13" for a term without days instead of
  // for a letter due today, the letter amount converted to the currency
  // before it is queued, and the charges work table handed to the caller
  // (who drops it) instead of dropped.
  const std::vector<split_term>* terms = nullptr;
  remit_dir remit_directory = remit_dir::op;
  const char* letter_customer = nullptr;
  bool class_13_without_days = false;
  bool convert_letter_amount = false;
  charge_work_table* kept_charges = nullptr;
};
