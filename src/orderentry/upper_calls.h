// Routines of higher subsystems that order entry calls: the owner of each
// registers it when the program starts, so this folder names no folder above
// it. An entry no subsystem registered stays empty, and the caller says what
// it does without it.
#pragma once

// The caller's five open tables that order entry hands the picking-list
// program, in the order it passes them.
struct pick_caller_handles {
  int ophead = -1;
  int opdet = -1;
  int stock = -1;
  int oppick = -1;
  int opserv = -1;
};

struct OrderentryUpperCalls {
  // The picking-list program called by order entry with its program name, a
  // buffer holding the order number and its open tables. Registered by
  // despatch (op_pick_list).
  int (*pick_list)(const char* caller_name, const char* caller_buffer, const pick_caller_handles& handles) = nullptr;
  // The invoice print-and-post run with the eight values of
  // run_invoice_print. Registered by invoicing (invoice_print_post).
  int (*invoice_print_post)(const char* batch_name, const char* date_2, const char* mode, const char* order_or_file,
                            double credit_rate, int ophead_handle, const char* doc_mode,
                            const char* vpn_switch) = nullptr;
};

// The calls registered so far; owners set their own entry.
OrderentryUpperCalls& orderentry_upper_calls();
