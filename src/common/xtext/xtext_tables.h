// The extended-text tables: one row a text line, keyed by the owner's key
// and the line number "%3d" from 1, and what each text type reads of them.
// The order lines' texts (opxtxt.m) are in src/common/lines/line_texts.h.
#pragma once

#include <cstddef>

#include "src/common/lines/line_texts.h"

inline constexpr int slctxt_file = 789;    // 1: a customer's standard text
inline constexpr int slcxtxt_file = 971;   //    its print codes (extension)
inline constexpr int sohtxt_file = 972;    // 2
inline constexpr int soxtxt_file = 973;    // 3
inline constexpr int ophtxt_file = 974;    // 5: an order's header text
inline constexpr int opihtxt_file = 976;   // 6: an order's invoice text

inline constexpr int xtext_text_size = 71;   // 70 characters and the end byte
inline constexpr int xtext_print_size = 4;   // 3 characters and the end byte

#pragma pack(push, 1)
struct slctxt_rec {
  char customer[8];     // "%-8.8s"
  char line_number[3];
  char key_end;
  char text[xtext_text_size];
  char include;         // 'y' or 'n', read from the first row
};
// The extension record of a customer's text line: its print code.
struct slcxtxt_xstruct {
  char print_code[xtext_print_size];
};
struct sohtxt_rec {
  char owner_key[28];   // "%28.28s"
  char line_number[3];
  char key_end;
  char print_code[xtext_print_size];
  char text[xtext_text_size];
};
struct soxtxt_rec {
  char owner_key[18];   // "%18.18s"
  char line_number[3];
  char key_end;
  char print_code[xtext_print_size];
  char text[xtext_text_size];
};
// The header (ophtxt.m) and invoice (opihtxt.m) texts of an order.
struct order_text_rec {
  char order_no[10];    // "%10.10s"
  char line_number[3];
  char key_end;
  char print_code[xtext_print_size];
  char text[xtext_text_size];
};
#pragma pack(pop)
static_assert(sizeof(slctxt_rec) == 84);
static_assert(offsetof(slctxt_rec, text) == 12);
static_assert(offsetof(slctxt_rec, include) == 83);
static_assert(sizeof(sohtxt_rec) == 107);
static_assert(offsetof(sohtxt_rec, print_code) == 32);
static_assert(offsetof(sohtxt_rec, text) == 36);
static_assert(sizeof(soxtxt_rec) == 97);
static_assert(offsetof(soxtxt_rec, print_code) == 22);
static_assert(offsetof(soxtxt_rec, text) == 26);
static_assert(sizeof(order_text_rec) == 89);
static_assert(offsetof(order_text_rec, print_code) == 14);
static_assert(offsetof(order_text_rec, text) == 18);

// What a text type reads and writes of its table.
struct XtextTable {
  int type;
  int file;
  int owner_width;       // the owner key's characters
  bool left_aligned;     // the customer code; the other owners are right-aligned
  int row_size;
  int print_offset;      // -1: the print code is in the extension record
  int text_offset;
};
// The table of types 1, 2, 3, 5, 6 and 7; null for any other type.
const XtextTable* xtext_table(int type);
