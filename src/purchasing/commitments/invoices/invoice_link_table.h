// The deferred invoice links of purchase commitments (nlintcom.m): one row
// per history row a deferred invoice posting has not yet written.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int nlintcom_file = 1176;
inline constexpr std::size_t nlintcom_size = 415;

#pragma pack(push, 1)
struct nlintcom_rec {
  char key1[72];          // "%-6.6s%-22.22s%-43.43s": source, invoice reference, history row's key 1
  char document[11];      // the history row's document number
  char zero_83;
  char key2[43];          // keys 2 to 4 of the history row
  char key3[43];
  char key4[43];
  char source[3];         // "PO"
  char zero_216[4];
  char fulfilled[2];
  char period[3];
  char year[3];
  char reference[11];
  char description[41];
  char currency[4];
  char project[21];
  char zero_305;
  char expense[21];
  char zero_327;
  char period_key[7];
  char zero_335;
  double rate;
  double value;
  double base_value;
  double outstanding;
  double base_outstanding;
  double conversion_rate;
  double cross_rate;
  char rate_operator[2];
  char cross_operator[2];
  char requisition_line[15];
  std::int32_t decimals;
};
#pragma pack(pop)
static_assert(sizeof(nlintcom_rec) == nlintcom_size);
static_assert(offsetof(nlintcom_rec, document) == 72);
static_assert(offsetof(nlintcom_rec, key2) == 84);
static_assert(offsetof(nlintcom_rec, source) == 213);
static_assert(offsetof(nlintcom_rec, fulfilled) == 220);
static_assert(offsetof(nlintcom_rec, reference) == 228);
static_assert(offsetof(nlintcom_rec, currency) == 280);
static_assert(offsetof(nlintcom_rec, project) == 284);
static_assert(offsetof(nlintcom_rec, expense) == 306);
static_assert(offsetof(nlintcom_rec, period_key) == 328);
static_assert(offsetof(nlintcom_rec, rate) == 336);
static_assert(offsetof(nlintcom_rec, value) == 344);
static_assert(offsetof(nlintcom_rec, conversion_rate) == 376);
static_assert(offsetof(nlintcom_rec, rate_operator) == 392);
static_assert(offsetof(nlintcom_rec, requisition_line) == 396);
static_assert(offsetof(nlintcom_rec, decimals) == 411);
