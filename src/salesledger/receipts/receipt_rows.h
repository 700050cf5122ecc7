// The receipts of cash received (cerect.m, "CEFILESDD"): how it was paid,
// by whom, for how much, under which receipt number.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int cerect_file = 827;
inline constexpr const char* cerect_table = "cerect";

#pragma pack(push, 1)
struct cerect_rec {
  char payer[8];               // key 1: payer and receipt number
  char receipt_number[11];
  char source_ledger[2];       // key 2: source ledger ("sl", "cb") and reference
  char source_reference[9];
  char printed[2];             // "n" at entry, "y" once printed
  char bank_code[17];
  char card_number[21];        // stored whole; printed by its last four digits only
  char expiry_date[6];         // MM/YY
  char auth_code[9];
  char user[9];
  char cheque_number[11];
  char cheque_date[9];
  char receipt_type[11];       // a narrative of class "023"
  char receipt_date[9];
  double amount;
  std::int32_t decimals;
  char currency[4];
  char payer_name[33];
  char payer_address[5][33];
  char cash_reference[11];
};
#pragma pack(pop)
static_assert(offsetof(cerect_rec, source_ledger) == 19);
static_assert(offsetof(cerect_rec, printed) == 30);
static_assert(offsetof(cerect_rec, card_number) == 49);
static_assert(offsetof(cerect_rec, expiry_date) == 70);
static_assert(offsetof(cerect_rec, user) == 85);
static_assert(offsetof(cerect_rec, receipt_type) == 114);
static_assert(offsetof(cerect_rec, amount) == 134);
static_assert(offsetof(cerect_rec, currency) == 146);
static_assert(offsetof(cerect_rec, payer_address) == 183);
static_assert(offsetof(cerect_rec, cash_reference) == 348);
static_assert(sizeof(cerect_rec) == 359);
