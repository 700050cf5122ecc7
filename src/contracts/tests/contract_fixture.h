// The contract C1 of the users and sections tests, and running the contract
// header program on it as order-line contract entry does.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/header_program.h"
#include "src/contracts/header/maint_locks.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/payment_terms_fixture.h"

namespace contract_fixture {

// Contract C1 with users CUST01 and CUST02, coverage groups G1 and G2, and
// CUST02's sections of both groups.
inline constexpr const char* users_company = R"(
system RBFILESDD "rb/"
system RBNOLETTER "NONE"
system RBPERCDEC "2"
system RBTIMEDEC "2"
table slcust.m
row
  customer "CUST01"
  name "First Customer"
row
  customer "CUST02"
  name "Second Customer"
row
  customer "CUST03"
  name "Third Customer"
row
  customer "CUSTE"
  name "Euro Customer"
  currency "EUR"
table rbconth.m
row
  contract_number "C1"
  customer "CUST01"
  effective_from 43830
  contract_status "A"
table rbcontu.m
row
  contract_number "C1"
  customer "CUST01"
row
  contract_number "C1"
  customer "CUST02"
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
row
  contract_number "C1"
  coverage_group "G2"
table rbconts.m
row
  contract_number "C1"
  customer "CUST02"
  coverage_group "G1"
row
  contract_number "C1"
  customer "CUST02"
  coverage_group "G2"
table rbacchg.m
)";

// Customer PAYER, who pays by category BILL (the payment letters' terms).
inline void write_bill_payer() {
  slcust_rec payer{};
  slcust_xstruct extension{};
  // The format pads the key with blanks to eight characters, so the row is stored under PAYER and
  // three blanks.
  std::snprintf(payer.customer, sizeof payer.customer, "%-8.8s", "PAYER");
  std::snprintf(payer.name, sizeof payer.name, "Paying Customer");
  std::snprintf(extension.payment_category, sizeof extension.payment_category, "BILL");
  FXSelect(slcust_file_no, 265);
  // A failed assertion returns from this helper only; the calling test runs on without the payer
  // unless it checks for a fatal failure.
  ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, &payer, &extension, 0, sizeof payer, sizeof extension), 1);
}

// Takes the first length bytes of each row as its key, so Row must start with the key and length
// may not exceed its size. A contract number of 15 and a customer of 8 need length 23.
template <class Row>
inline std::vector<std::string> keys_of(int file, int length) {
  std::vector<std::string> keys;
  Row row{};
  char key[121] = "";
  // Mode F reads the first row and N each one after it; a zero result ends the loop, so an empty
  // table gives an empty vector.
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    keys.emplace_back(reinterpret_cast<const char*>(&row), static_cast<std::size_t>(length));
  return keys;
}

// A log that cannot be opened gives an empty string, so the failure shows only in what the caller
// looks for.
inline std::string system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

inline void run_contract_entry(const char* contract) {
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx context;
  // Clearing blanks the contract number too, so the number is filled in afterwards.
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", contract);
  // Lock and unlock use the same context, which must carry the number by now; app, declared first,
  // is destroyed after the unlock.
  RBContractMaintLock('I', &context, -1);
  contract_header_entry(&context, "");
  RBContractMaintLock('U', &context, -1);
}

}  // namespace contract_fixture
