// Readers of contract rows with a derived filter: contract coverage groups by
// the currency of their group or for a customer, and the last listed usage
// reading; with the first flag of the row readers.
#pragma once

#include "src/contracts/tables/contract_rows.h"

// The contract coverage groups of the contract whose group's currency is the
// currency given.
int ContractCoverageByCurrency(int instance, const char* contract, rbcontc_rec* row, int* first,
                               const char* currency);
int ContractCoverageByCurrencyBack(int instance, const char* contract, rbcontc_rec* row, int* first,
                                   const char* currency);
// With the by-section flag the coverage groups of the customer's sections of
// the contract; without it those in the customer's currency.
int ContractCoverageForCustomer(int instance, const char* contract, const char* customer, rbcontc_rec* row,
                                int* first, int by_section);
int ContractCoverageForCustomerBack(int instance, const char* contract, const char* customer, rbcontc_rec* row,
                                    int* first, int by_section);
// -1 with the next older listed reading (not of value status "E" unless all
// statuses are asked for), 0 when there is none.
int LastListedReading(const char* contract, const char* user, const char* group, const char* system,
                      const char* component, const char* usage_type, rbuhist_rec* row, int* first,
                      int all_statuses);

// Counts as the counters of contract_counters.h do.
int HowManyContractCoveragesByCurrency(const char* mode, const char* contract, const char* currency);
int ContractCoverageCountForCustomer(const char* mode, const char* contract, const char* customer, int by_section);
