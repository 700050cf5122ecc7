// Readers of contract coverage groups by currency or customer, and of the
// last listed usage reading.
#include "src/contracts/keys/coverage_readers.h"

#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/keys/row_scan.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/datafile/access/row_access.h"

namespace {

using CoverageReader = int (*)(int, const char*, rbcontc_rec*, int*);
using SectionReader = int (*)(int, const char*, const char*, rbconts_rec*, int*);

// Finds coverage rows by something their key does not hold, by running a plain row reader and
// testing what it returns. The reader is passed in as a function pointer, so one loop serves both
// directions. A customer is handled either through the customer's currency or through the
// customer's sections, each leading to a coverage row by its exact key. The caller's first flag
// goes straight to the underlying reader, so a further call continues behind the last match.
int by_currency(CoverageReader next, int instance, const char* contract, rbcontc_rec* row, int* first,
                const char* currency) {
  while (next(instance, contract, row, first)) {
    // The group follows the contract in the key and is cut out by width, not by a terminator.
    const std::string group(row->key + keywidth::contract, keywidth::group);
    if (_scomp(CoverageGroupCurrency(row->coverage_contract, group.c_str(), 0), currency) == 0) return 1;
  }
  return 0;
}

// The customer's currency, looked up again only for another customer.
const char* currency_of(const char* customer) {
  // These keep the last answer between calls, so a loop over one customer's rows looks the
  // currency up once. The returned pointer holds only until another customer is asked for.
  static std::string last_customer;
  static std::string currency;
  static bool known = false;
  // Without known, a first call with an empty or null customer would equal the initial
  // last_customer and skip the lookup. Null and empty count as the same customer.
  if (!known || last_customer != (customer ? customer : "")) {
    last_customer = customer ? customer : "";
    currency = CustomerCurrency(customer, 0);
    known = true;
  }
  return currency.c_str();
}

int for_customer(SectionReader sections, CoverageReader coverages, int instance, const char* contract,
                 const char* customer, rbcontc_rec* row, int* first, int by_section) {
  if (!by_section) return by_currency(coverages, instance, contract, row, first, currency_of(customer));
  rbconts_rec section{};
  // The customer is passed as the user part of the section key, which is optional in the section
  // readers: an empty one goes through the sections of all users, and the same group can then come
  // up more than once.
  while (sections(instance, contract, customer, &section, first)) {
    // Contract and user stand before the group in a section key, 15 and 8 characters, so the group
    // starts at 23.
    const std::string group(section.key + keywidth::contract + keywidth::user, keywidth::group);
    char key[121];
    std::strcpy(key, ContractCoverageKey(contract, group.c_str()));
    // A section whose group has no coverage row is passed over and the loop goes on to the next
    // section.
    if (FileRead(rbcontc_file, instance, "D", 1, key, 0, row, 0)) return 1;
  }
  return 0;
}

}  // namespace

int ContractCoverageByCurrency(int instance, const char* contract, rbcontc_rec* row, int* first,
                               const char* currency) {
  return by_currency(ContractCoverageNext, instance, contract, row, first, currency);
}

int ContractCoverageByCurrencyBack(int instance, const char* contract, rbcontc_rec* row, int* first,
                                   const char* currency) {
  return by_currency(ContractCoverageBack, instance, contract, row, first, currency);
}

int ContractCoverageForCustomer(int instance, const char* contract, const char* customer, rbcontc_rec* row,
                                int* first, int by_section) {
  return for_customer(SectionNext, ContractCoverageNext, instance, contract, customer, row, first, by_section);
}

int ContractCoverageForCustomerBack(int instance, const char* contract, const char* customer, rbcontc_rec* row,
                                    int* first, int by_section) {
  return for_customer(SectionBack, ContractCoverageBack, instance, contract, customer, row, first, by_section);
}

int LastListedReading(const char* contract, const char* user, const char* group, const char* system,
                      const char* component, const char* usage_type, rbuhist_rec* row, int* first,
                      int all_statuses) {
  // With all_statuses 0, a reading that is not listed and a listed one of status E are both
  // skipped, and the next listed one is returned; with all_statuses 1 the listed E reading is
  // returned. The walk uses instance 1, so another scan of this table there would share it.
  while (UsageBack(1, contract, user, group, system, component, usage_type, row, first))
    if (row->listed[0] == 'Y' && (all_statuses || row->value_status[0] != 'E')) return -1;
  return 0;
}

int HowManyContractCoveragesByCurrency(const char* mode, const char* contract, const char* currency) {
  rbcontc_rec row;
  // The row is only a place to read into. Counting runs on instance 3, apart from the instance 1
  // that LastListedReading uses.
  return CountRows(mode,
                   [&](int* first) { return ContractCoverageByCurrency(3, contract, &row, first, currency); });
}

int ContractCoverageCountForCustomer(const char* mode, const char* contract, const char* customer, int by_section) {
  rbcontc_rec row;
  // CountRows supplies the first flag, so the count starts afresh and does not touch a caller's
  // flag.
  return CountRows(mode, [&](int* first) {
    return ContractCoverageForCustomer(3, contract, customer, &row, first, by_section);
  });
}
