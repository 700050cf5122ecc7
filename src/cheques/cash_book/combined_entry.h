// The block a combined entry program hands the cash-book entry (DA0382):
// what it fills in for the operator, and the flags the entry leaves it.
// The block never leaves the process.
#pragma once

inline constexpr int combined_entry_fields = 5;  // batch, date, default effective date, account, reference fields

struct combined_entry_block {
  char tag[9];              // "COMBINED"
  void* source;             // the caller's source record
  char reference[11];
  char payee_number[9];
  char payee_name[32];
  int key_hint;             // 5: F5 on the batch, 3: F5 on the reference fields, else their key
  double batch_total;       // shown by the entry
  int batch_deleted;
  int abandon;
  int reapply;
  int field_done[combined_entry_fields];
};

// Marks every field the block fills as done: the entry asks them itself.
void combined_fields_done(combined_entry_block* block);
// The caller gives up: the abandon flag, and every field done.
void combined_abandon(combined_entry_block* block);
