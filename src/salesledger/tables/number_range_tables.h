// The rows of document number ranges: range headers (ceirang.m), their
// dated sub-ranges (ceirand.m), the audit of the numbers given (cerefa.m)
// and the document types that name the range of a series (cestype.m).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ceirang_file = 943;
inline constexpr int ceirand_file = 944;
inline constexpr int cestype_file = 946;
inline constexpr int cerefa_file = 945;

#pragma pack(push, 1)
// A range: its key (series and sub-code, 10 characters each) and the shape
// of its numbers.
struct ceirang_rec {
  char range_key[21];
  char description[42];
  char date_warning[2];       // "Y": warn before a date earlier than the last
  std::int32_t prefix_length;
  std::int32_t number_length; // characters of the counting part
  char mask[22];              // "@" in the counting part: alphanumeric numbers
  char reserved_95[58];
};

// A sub-range effective from a date, with its next number.
struct ceirand_rec {
  char range_key[20];         // key 1 with effective_from
  char effective_from[10];    // day number in digits
  char unused_30[4];
  std::int32_t status;        // what happens once its end number was given
  char detail_text[22];
  char effective_to[10];      // day number; empty: open-ended
  char prefix[22];
  char unused_92[22];
  char end_number[22];        // counting part of the last number
  char last_number[22];       // last number given out, whole
  char next_number[22];       // next number to give out, whole
  char last_date[12];
  char application[3];
  char user[12];
  char time[12];
};
// A document type: a series code and the range code it numbers from.
struct cestype_rec {
  char range_type[10];        // key 1 with range_code
  char range_code[10];
  char reserved_20[16];
};
// The audit of one number given out.
struct cerefa_rec {
  char key[55];               // the first 33 characters of the sub-range, then the number
  char document_day[10];      // "%08d" day number of the document date
  char description[42];       // of the range
  std::int32_t status;        // of the sub-range
  char date_warning[2];
  char effective_to[10];
  char document_date[10];     // as passed
  char application[3];
  char second_reference[12];
  char first_reference[10];
  char user[12];
  char system_date[12];
  char system_time[12];
};
#pragma pack(pop)
static_assert(sizeof(cerefa_rec) == 194);
static_assert(offsetof(cerefa_rec, status) == 107);
static_assert(offsetof(cerefa_rec, effective_to) == 113);
static_assert(offsetof(cerefa_rec, application) == 133);
static_assert(offsetof(cerefa_rec, first_reference) == 148);
static_assert(offsetof(cerefa_rec, system_time) == 182);
static_assert(sizeof(cestype_rec) == 36);
static_assert(sizeof(ceirang_rec) == 153);
static_assert(offsetof(ceirang_rec, prefix_length) == 65);
static_assert(offsetof(ceirang_rec, mask) == 73);
static_assert(sizeof(ceirand_rec) == 219);
static_assert(offsetof(ceirand_rec, status) == 34);
static_assert(offsetof(ceirand_rec, effective_to) == 60);
static_assert(offsetof(ceirand_rec, end_number) == 114);
static_assert(offsetof(ceirand_rec, next_number) == 158);
static_assert(offsetof(ceirand_rec, time) == 207);

