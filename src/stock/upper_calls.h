// Routines of higher subsystems that stock calls: the owner of each provides
// it when the program starts, so this folder names no folder above it. A call
// no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"
#include "src/datafile/list/linked_list.h"
#include "src/salesledger/tables/slcust_table.h"

struct lc_context_rec;
struct plsupp_rec;
struct slcust_xstruct;
struct stnlmov_rec;
struct stnlref_xstruct;
struct stock_settings_rec;

struct StockUpperCalls {
  // The customer of an account on an instance of the customer table
  // (src/salesledger/customer_read.h). Provided by the sales ledger.
  RegisteredCall<CustomerRead(int instance, const char* account, slcust_rec* customer, slcust_xstruct* extension, int extension_file)>
      read_customer_on_instance{"the read of a customer"};
  // The next number of a masked number series and the supplier look-up window
  // (src/purchasing/masked_series.h, supplier_browse.h). Provided by
  // purchasing.
  RegisteredCall<int(const char* counter_key, const char* mask_key, const char* chars_key, char* number, int check_handle)>
      next_masked_number{"the next number of a masked series"};
  RegisteredCall<int(int handle, char* code, const char* title, int sequence_choice, int mode, const char* company, int other_company, int f5, plsupp_rec* record)>
      supplier_browse{"the supplier look-up window"};
  // The quantity of a product still on works-order back order
  // (src/mrp/bmwobo_table.h), the landed costs of a purchase receipt
  // (src/mrp/landed_costs/landed_costs.h) and the work-in-progress postings of
  // a movement (src/mrp/wip_posting.h). Provided by MRP.
  RegisteredCall<double(const char* stock_key)> WorksOrderBackOrderQty{"the works-order back orders of a product"};
  RegisteredCall<lc_context_rec*()> lc_context{"the landed-cost context"};
  RegisteredCall<double(const lc_context_rec* context)> lc_costs_total{"the total of the landed costs"};
  RegisteredCall<int(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part)> lc_post_costs{
      "the posting of the landed costs"};
  RegisteredCall<int(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part)> lc_post_costs10{
      "the posting of the ten landed costs"};
  RegisteredCall<LinkedList*()> WorksOrderCostListA{"the debit list of works-order costs"};
  RegisteredCall<LinkedList*()> WorksOrderCostListB{"the credit list of works-order costs"};
  RegisteredCall<void(char letter, LinkedList* list)> WriteWorksOrderCostList{
      "the posting of a list of works-order costs"};
  RegisteredCall<void(char movement, const char* w_field, stnlref_xstruct* extension, char letter, const stnlmov_rec* posting, stock_settings_rec* settings)>
      WipElementPosting{"the work-in-progress posting of a movement"};
};

// The calls; owners provide their own entry.
StockUpperCalls& stock_upper_calls();
