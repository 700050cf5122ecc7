// The sales-ledger invoice batch rows (slinv.m): one row per invoice
// document row of a batch, with ten analysis lines and ten tax slots, and
// the extension record that carries the slots' sales-tax codes.
#pragma once

#include <cstddef>

inline constexpr int slinv_file = 156;
inline constexpr int slinvg_file = 219;
inline constexpr int slinva_file = 534;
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
  char unused_134[8];
  char nominal_code[invoice_slots][18];
  char nominal_description[invoice_slots][32];
  char unused_642[20];
  char expense_code[invoice_slots][12];
  char job_code[invoice_slots][12];
  double foreign_value[invoice_slots];  // the slots' first amounts
  double value[invoice_slots];          // the slots' second amounts
  double discount;
  char settlement_date[10];
  char unused_1080[65];
  char goods_vat[invoice_slots][2];     // slot type: "G" goods, "T" tax ...
  char vat_code[invoice_slots][4];
  char unused_1205[39];
  char tax_point_date[9];
  char unused_1253[123];
};
// The extension record (362 bytes): the VAT register and basis of slinvg.m,
// the slots' sales-tax codes of slinva.m.
struct slinv_xstruct {
  char vat_register[4];     // slinvg.m
  char normal_register[4];
  char vat_basis[2];        // "P" VAT on payment, "C" reverse charge, "N" none
  char other_columns[172];
  char tax_code[invoice_slots][4];
  char unused_222[140];
};
#pragma pack(pop)
static_assert(sizeof(slinv_rec) == 1376);
static_assert(offsetof(slinv_rec, reference) == 30);
static_assert(offsetof(slinv_rec, invoice_date) == 42);
static_assert(offsetof(slinv_rec, customer_name) == 62);
static_assert(offsetof(slinv_rec, currency) == 106);
static_assert(offsetof(slinv_rec, rate) == 110);
static_assert(offsetof(slinv_rec, foreign_amount) == 118);
static_assert(offsetof(slinv_rec, nominal_code) == 142);
static_assert(offsetof(slinv_rec, nominal_description) == 322);
static_assert(offsetof(slinv_rec, expense_code) == 662);
static_assert(offsetof(slinv_rec, job_code) == 782);
static_assert(offsetof(slinv_rec, foreign_value) == 902);
static_assert(offsetof(slinv_rec, value) == 982);
static_assert(offsetof(slinv_rec, discount) == 1062);
static_assert(offsetof(slinv_rec, settlement_date) == 1070);
static_assert(offsetof(slinv_rec, goods_vat) == 1145);
static_assert(offsetof(slinv_rec, vat_code) == 1165);
static_assert(offsetof(slinv_rec, tax_point_date) == 1244);
static_assert(sizeof(slinv_xstruct) == 362);
static_assert(offsetof(slinv_xstruct, vat_basis) == 8);
static_assert(offsetof(slinv_xstruct, tax_code) == 182);
