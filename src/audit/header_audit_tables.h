// The tables of the order-header audit: which columns are recorded
// (opaudd.m), one row per recorded column change (opaud.m) and the reason
// given for it (opaudr.m), all in the order-processing data directory.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int opaudd_file = 56;
inline constexpr int opaud_file = 57;
inline constexpr int opaudr_file = 58;

#pragma pack(push, 1)
// An audited column: table and column name (the key) and what is recorded.
struct opaudd_rec {
  char table_name[20];     // "sop_order_header" or "sop_header_ec", blank-padded
  char column_name[20];    // 20
  char key_end;            // 40
  char create_flag[2];     // 41: "Y" records the column when the row is created
  char amend_flag[2];      // 43: "Y" records a change of its value
  char delete_flag[2];     // 45: "Y" records it when the row is deleted
  char reason_type[4];     // 47: narrative type of the reason asked; blank: none
};
// One recorded column of an order header or its EC extension.
struct opaud_rec {
  char table_name[20];     // key text: table, order number, sequence number
  char order_no[10];       // 20
  char audit_seq[12];      // 30
  char key_end;            // 42
  char event[2];           // 43: "C" created, "A" amended, "D" deleted
  char column_name[21];    // 45
  std::int32_t column_type;  // 66: 1, 3, 5, 7 or 53
  char text_value[41];     // 70: type 1, at most 40 characters
  std::int32_t int_value;  // 111: type 3
  double double_value;     // 115: type 5
  std::int32_t day_value;  // 123: type 7
  char date_text[9];       // 127: type 53
  std::int32_t change_date;  // 136: day number
  std::int32_t change_time;  // 140
  char user[9];            // 144
  char program[33];        // 153
};
// The reason given for a recorded column.
struct opaudr_rec {
  char audit_seq[13];      // the audit row's sequence number
  char reason_type[4];     // 13
  char reason_code[11];    // 17
  char notes1[61];         // 28
  char notes2[61];         // 89
};
#pragma pack(pop)
static_assert(sizeof(opaudd_rec) == 51);
static_assert(offsetof(opaudd_rec, create_flag) == 41);
static_assert(offsetof(opaudd_rec, reason_type) == 47);
static_assert(sizeof(opaud_rec) == 186);
static_assert(offsetof(opaud_rec, audit_seq) == 30);
static_assert(offsetof(opaud_rec, event) == 43);
static_assert(offsetof(opaud_rec, column_type) == 66);
static_assert(offsetof(opaud_rec, text_value) == 70);
static_assert(offsetof(opaud_rec, int_value) == 111);
static_assert(offsetof(opaud_rec, double_value) == 115);
static_assert(offsetof(opaud_rec, day_value) == 123);
static_assert(offsetof(opaud_rec, date_text) == 127);
static_assert(offsetof(opaud_rec, change_date) == 136);
static_assert(offsetof(opaud_rec, change_time) == 140);
static_assert(offsetof(opaud_rec, user) == 144);
static_assert(offsetof(opaud_rec, program) == 153);
static_assert(sizeof(opaudr_rec) == 150);
static_assert(offsetof(opaudr_rec, reason_code) == 17);
static_assert(offsetof(opaudr_rec, notes1) == 28);
static_assert(offsetof(opaudr_rec, notes2) == 89);
