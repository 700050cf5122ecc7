// The status and held state of queue records as the queue browses show
// them, and the browse of a product's status or held quantities.
#pragma once

// The display fields of one queue record's status and held state.
struct status_display_rec {
  char status_code[11];
  char status_description[31];
  char held_flag[2];
  char held_reason[11];
  char held_reason_description[31];
};

// The fields of the last record shown.
status_display_rec& StatusDisplay();

// Column routines of the queue browses: each reads the record's attribute
// row and fills the display fields; out receives the status code, the held
// flag ("y" or "n") or the held reason ("HELD" for a record held without a
// reason).
void QueueStatusDisplay(char* out, const char* queue_key);
void QueueHeldDisplay(char* out, const char* queue_key);
void QueueHeldReasonDisplay(char* out, const char* queue_key);

// A browse over the product's status ("062") or held ("063") quantities.
void BrowseStatusQuantities(const char* stock_key, const char* code_type);
