// Routines of higher subsystems that order entry calls: the owner of each
// provides it when the program starts, so this folder names no folder above
// it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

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
  // buffer holding the order number and its open tables. Provided by
  // despatch (op_pick_list).
  RegisteredCall<int(const char* caller_name, const char* caller_buffer, const pick_caller_handles& handles)>
      pick_list{"the picking list of an order"};
  // The invoice print-and-post run with the eight values of
  // run_invoice_print. Provided by invoicing (invoice_print_post).
  RegisteredCall<int(const char* batch_name, const char* date_2, const char* mode, const char* order_or_file,
                     double credit_rate, int ophead_handle, const char* doc_mode, const char* vpn_switch)>
      invoice_print_post{"the invoice print-and-post run"};
};

// The calls; owners provide their own entry.
OrderentryUpperCalls& orderentry_upper_calls();
