// The ship history row of stshist.m: one row per printing of a ship note,
// with the form numbers used and a summary of the order's shipping details.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int stshist_file = 61;
inline constexpr const char* stshist_table = "stshist.m";

#pragma pack(push, 1)
struct stshist_rec {
  char history_key[16];     // "%-2.2s%10.10s%3d": department, ship-note number, sequence; key 1
  char document_ref[13];    // "OP" and the order number
  char first_form[13];      // department and "%010.0f" first form; without forms the department alone
  char last_form[11];       // "%010.0f"; empty without forms
  char superseded[2];       // "N" when written, "Y" once a later printing is recorded
  std::int32_t printed_on;  // day number of the system date
  std::int32_t despatch_date;
  char reserved[8];
  char customer[11];
  char name[33];
  char shippers[3][11];
  char delivery_method[11];
  char delivery_reason[11];
  std::int32_t packages;
  double shipment_weight;
  char department[3];
};
#pragma pack(pop)
static_assert(sizeof(stshist_rec) == 185);
static_assert(offsetof(stshist_rec, document_ref) == 16);
static_assert(offsetof(stshist_rec, first_form) == 29);
static_assert(offsetof(stshist_rec, last_form) == 42);
static_assert(offsetof(stshist_rec, superseded) == 53);
static_assert(offsetof(stshist_rec, printed_on) == 55);
static_assert(offsetof(stshist_rec, reserved) == 63);
static_assert(offsetof(stshist_rec, customer) == 71);
static_assert(offsetof(stshist_rec, name) == 82);
static_assert(offsetof(stshist_rec, shippers) == 115);
static_assert(offsetof(stshist_rec, delivery_method) == 148);
static_assert(offsetof(stshist_rec, packages) == 170);
static_assert(offsetof(stshist_rec, shipment_weight) == 174);
static_assert(offsetof(stshist_rec, department) == 182);

extern const dictionary::TableDefinition stshist_definition;
