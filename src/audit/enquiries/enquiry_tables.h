// The three tables that define a configurable enquiry: its header
// (ceenqh.m), its windows (ceenqw.m) and the columns of each window
// (ceenqc.m). The system reads them and never writes them.
#pragma once

#include <cstddef>

inline constexpr int ceenqh_file = 53;
inline constexpr int ceenqw_file = 54;
inline constexpr int ceenqc_file = 55;
inline constexpr int kEnquiryNameWidth = 20;

#pragma pack(push, 1)
struct ceenqh_rec {
  char enquiry_name[21];   // key 1, unique
  char description[51];
  char application[21];    // program of the forms and messages (module "ce")
  char related_table[21];  // table of the row callers pass in; key 2
};
struct ceenqw_rec {
  char window_key[41];     // enquiry name (20) and window name (20); key 1
  char sequence_key[24];   // enquiry name (20) and "%3d" sequence, blank for a called window; key 2
  char description[51];
  char table_name[21];
  char key_number[2];      // "1".."9"; "0" or blank: the engine chooses
  char prefix[3];
  char selection_form[21];
  char select_going_back[2];
  char select_going_forward[2];
  char selection_leave_back[2];     // "Y" closes, "S" clears the area
  char selection_leave_forward[2];
  char cross_references[2];         // "Y": F3 builds references
  char display_form[21];
  char display_going_back[2];
  char display_going_forward[2];
  char display_leave_back[2];
  char take_focus[2];
  char array_column[21];
  char f8_target[21];
  char f8_kind[2];                  // "E" enquiry, "W" window, else linked enquiries
  char sort_column[21];
  char sort_order[2];               // "D" descending
};
struct ceenqc_rec {
  char column_key[61];     // enquiry name, window name, column name (20 each); key 1
  char selection[79];      // default selection, stored form
  char decimals[3];
  char case_sensitive[2];
  char xref_enquiry[2][21];
  char xref_table[2][21];
  char xref_key_column[2][21];
  char xref_return[2][21];
  char xref_second_return[2][21];
  char xref_second_target[2][21];
};
#pragma pack(pop)

static_assert(sizeof(ceenqh_rec) == 114);
static_assert(offsetof(ceenqh_rec, description) == 21 && offsetof(ceenqh_rec, application) == 72);
static_assert(offsetof(ceenqh_rec, related_table) == 93);
static_assert(sizeof(ceenqw_rec) == 269);
static_assert(offsetof(ceenqw_rec, sequence_key) == 41 && offsetof(ceenqw_rec, description) == 65);
static_assert(offsetof(ceenqw_rec, table_name) == 116 && offsetof(ceenqw_rec, key_number) == 137);
static_assert(offsetof(ceenqw_rec, prefix) == 139 && offsetof(ceenqw_rec, selection_form) == 142);
static_assert(offsetof(ceenqw_rec, cross_references) == 171 && offsetof(ceenqw_rec, display_form) == 173);
static_assert(offsetof(ceenqw_rec, take_focus) == 200 && offsetof(ceenqw_rec, array_column) == 202);
static_assert(offsetof(ceenqw_rec, f8_target) == 223 && offsetof(ceenqw_rec, f8_kind) == 244);
static_assert(offsetof(ceenqw_rec, sort_column) == 246 && offsetof(ceenqw_rec, sort_order) == 267);
static_assert(sizeof(ceenqc_rec) == 397);
static_assert(offsetof(ceenqc_rec, selection) == 61 && offsetof(ceenqc_rec, decimals) == 140);
static_assert(offsetof(ceenqc_rec, case_sensitive) == 143 && offsetof(ceenqc_rec, xref_enquiry) == 145);
static_assert(offsetof(ceenqc_rec, xref_table) == 187 && offsetof(ceenqc_rec, xref_key_column) == 229);
static_assert(offsetof(ceenqc_rec, xref_return) == 271 && offsetof(ceenqc_rec, xref_second_return) == 313);
static_assert(offsetof(ceenqc_rec, xref_second_target) == 355);

// The first definition row at or after the key (file 53, 54 or 55): the
// stored name keys are blank-padded, ended by a zero or by a blank, so an
// exact miss reads on to the row where the key would stand. 1 or 0.
int ReadDefinitionFrom(int file, int key_no, char* key, int lock, void* row);
