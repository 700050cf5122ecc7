// The nominal posting-code look-ups under a given code structure.
#include "src/nominal/posting_code_lookup.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/datafile/utilities.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting_code_browse.h"
#include "src/tax/upper_calls.h"

// Runs the posting-code window under a structure chosen by the caller or by the system key. The
// structure is set before the window opens because the window reads it from shared state, where it
// remains afterwards. The entry points differ in their answer: the window's got key, or 1 and 0
// for accepted or not.
int posting_code_browse_typed(int handle, void* master_row, const int structure[5], int maximum_tags,
                              const char* type_letter, const char* second_letter, const char* third_letter,
                              const char* prefix) {
  posting_code_structure(structure);
  return posting_code_browse(handle, master_row, maximum_tags, type_letter, second_letter, third_letter, prefix);
}

int posting_code_browse_nl(int handle, void* master_row, int maximum_tags, const char* type_letter,
                           const char* second_letter, const char* third_letter, const char* prefix) {
  int structure[5];
  // Loaded explicitly, since a structure set by an earlier look-up would otherwise still apply.
  for (int i = 0; i < 5; ++i) structure[i] = NLCodeSegment(i);
  posting_code_structure(structure);
  posting_code_browse(handle, master_row, maximum_tags, type_letter, second_letter, third_letter, prefix);
  return *Getfnkey() == fkey::accept ? 1 : 0;
}

int posting_code_lookup(char* code, const posting_code_context* context) {
  nlmast_rec master{};
  std::snprintf(master.code, sizeof master.code, "%-16.16s", code);
  // The "S" lets suspended codes through, the empty prefix sets no company limit and 0 offers no
  // tagging.
  posting_code_browse_typed(context->handle, &master, context->structure, 0, "D", "", "S", "");
  if (*Getgotkey() != fkey::accept) return 0;
  // Writes 16 characters and a terminator, so the caller's buffer needs 17 bytes; without
  // acceptance it stays untouched.
  std::snprintf(code, 17, "%-16.16s", master.code);
  return 1;
}

namespace {
// Provided to tax: the posting-code look-up.
[[maybe_unused]] const bool posting_code_lookup_provided_to_tax =
    tax_upper_calls().posting_code_lookup.provide(posting_code_lookup);
}  // namespace
