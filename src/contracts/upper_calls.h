// Routines of higher subsystems that service contracts calls: the owner of
// each provides it when the program starts, so this folder names no folder
// above it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"
#include "src/contracts/payments/held_terms.h"
#include "src/salesledger/tables/slcust_table.h"

struct slcust_xstruct;

struct ContractsUpperCalls {
  // The customer of an account on an instance of the customer table
  // (src/salesledger/customer_read.h; extension null and extension file -1 for
  // none). Provided by the sales ledger.
  RegisteredCall<CustomerRead(int instance, const char* account, slcust_rec* customer, slcust_xstruct* extension, int extension_file)>
      read_customer_on_instance{"the read of a customer"};
  // The payment-details window of a contract document, its instalments held
  // for it, stored and freed (src/cheques/details/payment_details_window.h).
  // Provided by cheques.
  RegisteredCall<bool(int owner, const char* document_key, const slcust_rec& customer, const slcust_xstruct& customer_ext, const char* document_date, bool display_only, held_terms* held)>
      document_payment_entry{"the payment-details window"};
  RegisteredCall<held_terms_ptr(int owner, const char* document_key, bool from_stored)> hold_terms{
      "the instalments held for the payment-details window"};
  RegisteredCall<bool(int owner, const char* document_key, const held_terms& held)> store_held_terms{
      "the storing of held instalments"};
  RegisteredCall<void(held_terms* held)> free_held_terms{"the release of held instalments"};
};

// The calls; owners provide their own entry.
ContractsUpperCalls& contracts_upper_calls();
