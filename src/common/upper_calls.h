// Routines of higher subsystems that the shared libraries call: the owner of
// each provides it when the program starts, so this folder names no folder
// above it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct ceexcod_rec;
struct opdet_rec;
struct opdet_xstruct;
struct ophead_rec;
struct slcust_rec;
struct slcust_xstruct;

struct CommonUpperCalls {
  // The EC details of a customer (supplier 0) or supplier account in a mode
  // (2: shown until a key) for the company ("" the current one); -1 after a
  // display, else 0. Provided by tax (ec_cust_supp_details).
  RegisteredCall<int(const char* account, int supplier, int mode, const char* company)> ec_party_details{
      "the EC details of a customer or supplier"};

  // The rate of a VAT code (src/pricing/vat/vat_codes.h). Provided by
  // pricing.
  RegisteredCall<int(const char* code, double* rate, int mode)> vat_rate{"the rate of a VAT code"};

  // A nominal code mask filled from an analysis code
  // (src/nominal/nominal_mask.h). Provided by the nominal ledger.
  RegisteredCall<char*(char* mask, const char* source)> nominal_mask_fill{"the filling of a nominal code mask"};

  // The ledger's one customer read and its internal-customer test
  // (src/salesledger/customer_read.h, customer_internal.h). Provided by the
  // sales ledger.
  RegisteredCall<bool(const char* account, slcust_rec* customer)> customer_read{"the read of a customer"};
  RegisteredCall<int(const slcust_xstruct* customer_ext)> customer_internal{"the internal-customer test"};

  // The Australian sales tax of a line's value (src/tax/australian/
  // australian_tax.h), the excise of a code, a rate or a value
  // (src/tax/excise/excise.h), the legal-paper accessors and the ICMS of a
  // line (src/tax/legal_paper/legal_paper.h, legal_paper_tax.h). Provided by
  // tax.
  RegisteredCall<double(double value, const opdet_rec* line, int decimals, const ophead_rec* header)> aus_line_tax{
      "the Australian sales tax of a line"};
  RegisteredCall<int(const char* code, ceexcod_rec* record, int show)> excise_code_read{"the read of an excise code"};
  RegisteredCall<double(const char* code)> excise_rate{"the rate of an excise code"};
  RegisteredCall<double(double value, const opdet_xstruct* extension, int decimals)> excise_amount{
      "the excise of a value"};
  RegisteredCall<int(int mode, int slot, char* key, int lock, void* record, int record_type)> lp_read{
      "the read of a legal-paper record"};
  RegisteredCall<int(const char* icms_tax_type, double icms_rate, double icms_disc_rate, double* icms_value,
                     double* icms_disc_value, double base, double line_tax, const char* ipi_in_base,
                     double* line_value, const char* warehouse, const char* product, double reference,
                     double* last_value, char* last_warehouse, char* last_product, double* last_reference,
                     int decimals)>
      lp_icms_ipi_calc{"the ICMS of a line"};
};

// The calls; owners provide their own entry.
CommonUpperCalls& common_upper_calls();
