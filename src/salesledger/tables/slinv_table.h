// The sales-ledger invoice batch rows (slinv.m): one row per invoice
// document row of a batch, with ten analysis lines and ten tax slots, and
// the extension record that carries the slots' sales-tax codes.
#pragma once

#include <cstddef>

inline constexpr int slinv_file = 156;
inline constexpr int slinvg_file = 219;
inline constexpr int slinva_file = 534;
inline constexpr int slinvfa_file = 622;  // extension: fixed-asset flags and templates
inline constexpr int invoice_slots = 10;

#pragma pack(push, 1)
struct slinv_rec {
  char batch[6];                  // key 1: batch, customer, invoice, row
  char customer[8];
  char invoice[10];
  char row_number[6];
  char reference[12];
  char invoice_date[10];
  char due_date[10];
  char customer_name[44];
  char currency[4];
  double rate;
  double foreign_amount;
  double amount;
  double vat_amount;
  char nominal_code[invoice_slots][18];
  char nominal_description[invoice_slots][32];  // invoice run: project references
  char terms_codes[8][2];         // payment terms class, one code a slot (DA0417)
  char open_flag[4];              // "o"
  char expense_code[invoice_slots][12];
  char job_code[invoice_slots][12];
  double foreign_value[invoice_slots];  // the slots' first amounts
  double value[invoice_slots];          // the slots' second amounts
  double discount;
  char settlement_date[10];
  char flag_1080[2];              // "n"
  char analysis_codes[3][11];     // the order header's analysis codes
  char user[11];                  // who posted it, on which day and at what time
  char posted_date[9];
  char posted_time[9];
  char direct_debit[1];
  char goods_vat[invoice_slots][2];     // slot type: "G" goods, "T" tax ...
  char vat_code[invoice_slots][4];
  char pay_method[3];
  char sales_type[10];
  char customer_ref[22];
  char short_name[4];             // with period handling: the header's code at 969
  char tax_point_date[9];         // with period handling: posting date, period, year
  char period[3];
  char year[5];
  char sett_terms[3];             // the header's settlement terms code
  double tier_discount[3];        // further settlement discount tiers and their dates
  char tier_date[3][9];
  char control_account[17];      // written back by the ledger posting
  char unused_1332[44];
};
// The extension record (362 bytes): the VAT register and basis of slinvg.m,
// the slots' sales-tax codes of slinva.m.
struct slinv_xstruct {
  char vat_register[4];     // slinvg.m
  char normal_register[4];
  char vat_basis[2];        // "P" VAT on payment, "C" reverse charge, "N" none
  char payment_category[5]; // slinvc.m
  char other_columns[8];
  char charge_key[79];      // slinvag.m: the agreement charge that raised the invoice
  double assess_value[invoice_slots];  // slinvvc.m: declared values
  char tax_code[invoice_slots][4];
  char fa_flag[invoice_slots][2];      // slinvfa.m: fixed-asset flags and templates
  char fa_template[invoice_slots][10];
  double exchange_rates[2];  // slinve.m: the invoice's two rates and their operators
  char rate_operators[2][2];
};
#pragma pack(pop)
static_assert(sizeof(slinv_rec) == 1376);
static_assert(offsetof(slinv_rec, reference) == 30);
static_assert(offsetof(slinv_rec, invoice_date) == 42);
static_assert(offsetof(slinv_rec, customer_name) == 62);
static_assert(offsetof(slinv_rec, currency) == 106);
static_assert(offsetof(slinv_rec, rate) == 110);
static_assert(offsetof(slinv_rec, foreign_amount) == 118);
static_assert(offsetof(slinv_rec, vat_amount) == 134);
static_assert(offsetof(slinv_rec, nominal_code) == 142);
static_assert(offsetof(slinv_rec, nominal_description) == 322);
static_assert(offsetof(slinv_rec, expense_code) == 662);
static_assert(offsetof(slinv_rec, job_code) == 782);
static_assert(offsetof(slinv_rec, foreign_value) == 902);
static_assert(offsetof(slinv_rec, value) == 982);
static_assert(offsetof(slinv_rec, terms_codes) == 642);
static_assert(offsetof(slinv_rec, open_flag) == 658);
static_assert(offsetof(slinv_rec, discount) == 1062);
static_assert(offsetof(slinv_rec, analysis_codes) == 1082);
static_assert(offsetof(slinv_rec, user) == 1115);
static_assert(offsetof(slinv_rec, posted_date) == 1126);
static_assert(offsetof(slinv_rec, posted_time) == 1135);
static_assert(offsetof(slinv_rec, direct_debit) == 1144);
static_assert(offsetof(slinv_rec, pay_method) == 1205);
static_assert(offsetof(slinv_rec, sales_type) == 1208);
static_assert(offsetof(slinv_rec, customer_ref) == 1218);
static_assert(offsetof(slinv_rec, short_name) == 1240);
static_assert(offsetof(slinv_rec, period) == 1253);
static_assert(offsetof(slinv_rec, year) == 1256);
static_assert(offsetof(slinv_rec, sett_terms) == 1261);
static_assert(offsetof(slinv_rec, tier_discount) == 1264);
static_assert(offsetof(slinv_rec, tier_date) == 1288);
static_assert(offsetof(slinv_rec, settlement_date) == 1070);
static_assert(offsetof(slinv_rec, goods_vat) == 1145);
static_assert(offsetof(slinv_rec, vat_code) == 1165);
static_assert(offsetof(slinv_rec, tax_point_date) == 1244);
static_assert(offsetof(slinv_rec, control_account) == 1315);
static_assert(sizeof(slinv_xstruct) == 362);
static_assert(offsetof(slinv_xstruct, vat_basis) == 8);
static_assert(offsetof(slinv_xstruct, payment_category) == 10);
static_assert(offsetof(slinv_xstruct, charge_key) == 23);
static_assert(offsetof(slinv_xstruct, assess_value) == 102);
static_assert(offsetof(slinv_xstruct, tax_code) == 182);
static_assert(offsetof(slinv_xstruct, fa_flag) == 222);
static_assert(offsetof(slinv_xstruct, fa_template) == 242);
static_assert(offsetof(slinv_xstruct, exchange_rates) == 342);
static_assert(offsetof(slinv_xstruct, rate_operators) == 358);
