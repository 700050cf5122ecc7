// The purchase payment letters (cmpllet.m): the bills payable of suppliers,
// one row a letter with its extension record (the presenting bank of
// cmplltr.m and, with the currency switches, the rates of cmpllete.m).
#pragma once

#include <cstddef>

inline constexpr int cmpllet_file = 579;

#pragma pack(push, 1)
struct cmpllet_rec {
  char letter_number[7];  // key 1, six characters
  char supplier[8];       // key 2: supplier and reference (the supplier document)
  char reference[10];
  char unused_25[1];
  char own_reference[12]; // the document's own reference
  char sequence[4];       // "%03d" within the document
  char document_date[10];
  char due_date[10];
  char raised_date[10];
  char status[2];
  char bank_account[22];  // the supplier's bank details
  char bank_code[22];
  char bank_name[32];
  char bank_branch[32];
  char currency[4];
  char supplier_code[3];
  char payment_method[11];
  char payment_field_200[4];  // the document's four payment fields
  char payment_field_204[9];
  char payment_field_213[3];
  char payment_field_216[5];
  char payment_type[5];
  char payment_category[5];
  double amount;          // the letter's amount
  double outstanding;
  double currency_amount;
  double document_amount;
  char caller_code[3];
};
struct cmpllet_xstruct {
  char presenting_bank[21];
  double rate;
  double cross_rate;
  char rate_operator[2];
  char cross_operator[2];
};
#pragma pack(pop)
static_assert(sizeof(cmpllet_rec) == 266);
static_assert(offsetof(cmpllet_rec, supplier) == 7);
static_assert(offsetof(cmpllet_rec, own_reference) == 26);
static_assert(offsetof(cmpllet_rec, sequence) == 38);
static_assert(offsetof(cmpllet_rec, document_date) == 42);
static_assert(offsetof(cmpllet_rec, due_date) == 52);
static_assert(offsetof(cmpllet_rec, raised_date) == 62);
static_assert(offsetof(cmpllet_rec, status) == 72);
static_assert(offsetof(cmpllet_rec, bank_account) == 74);
static_assert(offsetof(cmpllet_rec, bank_code) == 96);
static_assert(offsetof(cmpllet_rec, bank_name) == 118);
static_assert(offsetof(cmpllet_rec, bank_branch) == 150);
static_assert(offsetof(cmpllet_rec, currency) == 182);
static_assert(offsetof(cmpllet_rec, supplier_code) == 186);
static_assert(offsetof(cmpllet_rec, payment_method) == 189);
static_assert(offsetof(cmpllet_rec, payment_field_200) == 200);
static_assert(offsetof(cmpllet_rec, payment_field_204) == 204);
static_assert(offsetof(cmpllet_rec, payment_field_213) == 213);
static_assert(offsetof(cmpllet_rec, payment_field_216) == 216);
static_assert(offsetof(cmpllet_rec, payment_type) == 221);
static_assert(offsetof(cmpllet_rec, payment_category) == 226);
static_assert(offsetof(cmpllet_rec, amount) == 231);
static_assert(offsetof(cmpllet_rec, currency_amount) == 247);
static_assert(offsetof(cmpllet_rec, document_amount) == 255);
static_assert(offsetof(cmpllet_rec, caller_code) == 263);
static_assert(sizeof(cmpllet_xstruct) == 41);
static_assert(offsetof(cmpllet_xstruct, rate) == 21);
static_assert(offsetof(cmpllet_xstruct, rate_operator) == 37);
