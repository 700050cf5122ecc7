// The flags of the combined-entry block.
#include "src/cheques/cash_book/combined_entry.h"

void combined_fields_done(combined_entry_block* block) {
  for (int& done : block->field_done) done = 1;
}

void combined_abandon(combined_entry_block* block) {
  block->abandon = 1;
  combined_fields_done(block);
}
