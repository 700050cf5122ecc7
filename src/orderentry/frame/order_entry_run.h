// The run of order entry: its mode and the settings it holds for the run
// (the program-mode letter it sets is the order look-ups',
// order_program_mode.h).
#pragma once

#include "src/orderlines/browses/order_program_mode.h"

namespace order_mode_word {
constexpr unsigned order_entry = 0x02;
constexpr unsigned sales_order = 0x10;
constexpr unsigned standard_order = 0x20;
constexpr unsigned quotation = 0x40;
constexpr unsigned pick_confirmation = 0x80;
}  // namespace order_mode_word

struct order_entry_mode {
  const char* parameter;     // the command's argument
  const char* application;   // the name given to setapp
  unsigned word;             // order_mode_word bits
  char program_mode;         // order_program_mode
  const char* prompt;        // message of the number prompt
  const char* key_bar;       // message of its key bar
};

// The mode of an exact parameter ("", "S", "Q", "P"); null for any other.
const order_entry_mode* order_entry_mode_of(const char* parameter);

struct order_entry_run {
  const order_entry_mode* mode = nullptr;
  bool back_orders = false;          // "OPBACKORD"
  bool back_order_override = false;  // "OPBCKOVRDE"
  int suffix_width = 0;              // from "OPBKORDLIM"
  int max_number_length = 10;        // "OPMAXORDLN"
  char prefix[3] = "";               // "OPPREFIX", two characters
  bool original_orders = false;      // feature DA0282
  bool amend_despatched = true;      // "OPAMENDORD" not "NO"
  bool main_open = false;
  char last_order[11] = "";          // the order chosen last, where the next search starts
};

// The back-order suffix width of a limit: 0 for 0, 2 for 1 to 9 (below 0
// counts as 9), 3 for 10 to 99 (above 99 counts as 99).
int back_order_suffix_width(int limit);
// The maximum length of a new order number: 1 to 10, else 10.
int max_order_number_length(int setting);

// Reads the run's settings from the system keys.
void order_entry_settings(order_entry_run* run);
