// Small routines of line entry.
#include "src/orderlines/line_steps/line_entry_small.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/orderlines/line_store/line_store.h"

// Supplies line entry with two steps that only return a result, tests on mode letters and contract
// codes, and a single-slot store for VAT details. Only that store keeps state between calls.
int linestep_skip(order_ctx*, line_ctx*, stock_context*) { return 1; }

int linestep_end(order_ctx*, line_ctx*, stock_context*) { return line_step::stored; }

void fnkey_from_gotkey() { *Getfnkey() = *Getgotkey(); }

bool order_mode_letter_absent(unsigned bit, const char* text, char letter) {
  // A zero bit gives false whatever the text; with the bit set, a null text counts as empty and
  // gives true.
  return bit != 0 && std::strchr(text ? text : "", letter) == nullptr;
}

bool line_has_contract(const char* contract) { return contract[0] != 'N' && contract[0] != ' ' && contract[0] != '\0'; }

void svat_details_cache(int action, void** pointer, char* text1, char* text2) {
  // One slot serves the whole process, so each action 2 replaces what the previous one kept.
  static void* kept_pointer = nullptr;
  static char kept[2][25] = {};
  if (action == 2) {
    kept_pointer = *pointer;
    std::snprintf(kept[0], sizeof kept[0], "%.24s", text1);
    std::snprintf(kept[1], sizeof kept[1], "%.24s", text2);
  } else if (action == 1) {
    *pointer = kept_pointer;
    std::snprintf(text1, sizeof kept[0], "%s", kept[0]);
    std::snprintf(text2, sizeof kept[1], "%s", kept[1]);
  }
}
