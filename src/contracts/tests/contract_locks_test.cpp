// Maintenance locks of the contract screens and the customer windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/customer_windows.h"
#include "src/contracts/header/maint_locks.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Runs the maintenance lock over a small company and checks which rows end up held.
// RBContractMaintLock takes an action letter, a context and a table number, with -1 standing for
// no single table; 'L' locks, 'A' asks whether a lock is held and 'U' releases. The context
// carries the keys and flags in, and the rows read, lost and lock_failure out, so keys must be
// filled in before 'L'. The later tests use the same rows to work out the bill-to account and to
// show the customer window.
constexpr const char* lock_rows = R"(
system RBFILESDD "rb/"
table rbconth.m
row
  contract_number "C1"
  customer "CUST01"
row
  contract_number "C2"
  customer "CUST01"
  default_bill_to "BILL01"
table rbcontu.m
row
  contract_number "C2"
  customer "CUST02"
  bill_to "BILL02"
table rbcovgp.m
row
  coverage_contract "C1"
  coverage_group "G1"
table rbinsys.m
row
  system_number "S1"
table slcust.m
row
  customer "CUST01"
  name "First Customer"
  currency "GBP"
  226 "Q"
  708 "EXEMPT-77"
row
  customer "CUST02"
  name "Second Customer"
  currency "GBP"
  customer_inv "INV02"
row
  customer "BILL01"
  name "Bill One"
  currency "GBP"
row
  customer "BILL02"
  name "Bill Two"
  currency "EUR"
row
  customer "INV02"
  currency "GBP"
)";

// The context is cleared before the contract is copied in, because clearing afterwards would wipe
// the key. The copy has no length check, so the name must fit the contract field.
contract_maint_ctx context_for(const char* contract) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::strcpy(context.contract, contract);
  return context;
}

}  // namespace

TEST(ContractLocks, LockAllTakesOnlyTheFlaggedTablesAndUnlockForgets) {
  fixture::RunCompany company(lock_rows, "contract_locks_flags");
  contract_maint_ctx context = context_for("C1");
  RBContractMaintLock('I', &context, -1);
  // Group and system keys are filled in while their flags stay off, so the 0 answers below come
  // from the flags and not from missing keys.
  std::strcpy(context.coverage_contract, "C1");
  std::strcpy(context.coverage_group, "G1");
  std::strcpy(context.system, "S1");
  context.lock_contract = 1;
  EXPECT_EQ(RBContractMaintLock('L', &context, -1), 1);
  EXPECT_EQ(context.lost, 0);
  EXPECT_STREQ(context.header.customer, "CUST01");
  EXPECT_EQ(RBContractMaintLock('A', &context, 105), 1);
  EXPECT_EQ(RBContractMaintLock('A', &context, 108), 0);  // the group flag was not set
  EXPECT_EQ(RBContractMaintLock('A', &context, 113), 0);
  // Asked with -1, the answer is 0 although the header is held, since the group and the system are
  // not.
  EXPECT_EQ(RBContractMaintLock('A', &context, -1), 0);
  context.lock_group = context.lock_system = 1;
  // Naming the table locks it on its own; the header lock taken earlier stays untouched.
  EXPECT_EQ(RBContractMaintLock('L', &context, 108), 1);
  EXPECT_EQ(RBContractMaintLock('L', &context, 113), 1);
  EXPECT_EQ(RBContractMaintLock('A', &context, 108), 1);
  EXPECT_EQ(RBContractMaintLock('A', &context, 113), 1);
  RBContractMaintLock('U', &context, -1);
  EXPECT_EQ(RBContractMaintLock('A', &context, 105), 0);
  EXPECT_EQ(RBContractMaintLock('A', &context, 113), 0);
}

TEST(ContractLocks, FailuresSetLostAndTheSameSystemIsNotReadAgain) {
  fixture::RunCompany company(lock_rows, "contract_locks_failures");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  contract_maint_ctx context = context_for("NOSUCH");
  RBContractMaintLock('I', &context, -1);
  EXPECT_EQ(RBContractMaintLock('L', &context, 105), 0);  // missing header, silent missing mode
  EXPECT_EQ(context.lost, 1);
  EXPECT_EQ(context.lock_failure, -1);
  // In enquiry a missing header counts as a lock failure with status -8.
  context.enquiry = 1;
  EXPECT_EQ(RBContractMaintLock('L', &context, 105), 0);
  // The status is global, so it is read straight after the call that set it.
  EXPECT_EQ(*Geterrcode(), -8);
  // A system equal to the held one is not read again, so its row going
  // away does not matter.
  contract_maint_ctx system_context = context_for("");
  std::strcpy(system_context.system, "S1");
  EXPECT_EQ(RBContractMaintLock('L', &system_context, 113), 1);
  // Empties the row but keeps the key "S1". If the next lock read the table again, system_row
  // would be filled; it stays empty, which proves that the read was skipped.
  system_context.system_row = rbinsys_rec{};
  EXPECT_EQ(RBContractMaintLock('L', &system_context, 113), 1);
  EXPECT_EQ(system_context.system_row.system[0], '\0');
  // A different key forces a read, and S9 has no row. The failure code is -3 for the system,
  // against -1 for the header.
  std::strcpy(system_context.system, "S9");
  EXPECT_EQ(RBContractMaintLock('L', &system_context, 113), 0);
  EXPECT_EQ(system_context.lock_failure, -3);
  RBContractMaintLock('U', &system_context, -1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("NOSUCH"), std::string::npos) << capture;  // the enquiry's missing row
}

// A header another user holds, given up at once (wait mode 0) or after the
// operator abandons the "in use" pop-up (mode 1): the lock fails, lost is
// set and no contract key is held.
TEST(ContractLocks, AHeaderHeldElsewhereIsLost) {
  for (const int wait : {0, 1}) {
    SCOPED_TRACE(wait);
    fixture::RunCompany company(lock_rows, "contract_locks_held_" + std::to_string(wait));
    // Mode 0 must give up without waiting for a key, so its script is empty; mode 1 needs <F1> to
    // leave the pop-up.
    company.script(wait ? "<F1>\n" : "");
    contract_maint_ctx context = context_for("C1");
    context.contract_wait = wait;
    RBContractMaintLock('I', &context, -1);
    // The row is held just while the lambda runs, so the checks must sit inside it. The key is
    // padded to the 15 characters of the stored contract number.
    fixture::while_row_held_elsewhere(company.file("rb/rbconth.m"), "C1             ", [&] {
      EXPECT_EQ(RBContractMaintLock('L', &context, 105), 0);
      EXPECT_EQ(context.lost, 1);
      EXPECT_EQ(context.lock_failure, -1);
      EXPECT_EQ(RBContractMaintLock('A', &context, 105), 0);
    });
    if (wait) {
      EXPECT_NE(company.capture().find("in use by another user"), std::string::npos) << company.capture();
    }
  }
}

TEST(ContractLocks, AHeldContractIsReportedAndInvalidActionsRefused) {
  fixture::RunCompany company(lock_rows, "contract_locks_warning");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  contract_maint_ctx context = context_for("C1");
  RBContractMaintLock('I', &context, -1);
  EXPECT_EQ(RBContractMaintLock('L', &context, 105), 1);
  // The contract is changed without an unlock in between, which is what brings up the warning.
  std::strcpy(context.contract, "C2");
  EXPECT_EQ(RBContractMaintLock('L', &context, 105), 1);  // warns, then locks C2
  // In the rows above, C2 alone has a default bill-to, so this value shows that the header now
  // held is C2's.
  EXPECT_STREQ(context.header.default_bill_to, "BILL01");
  EXPECT_EQ(RBContractMaintLock('A', &context, 105), 1);
  EXPECT_EQ(RBContractMaintLock('B', &context, -1), 0);
  EXPECT_EQ(RBContractMaintLock('Z', &context, -1), 0);
  RBContractMaintLock('U', &context, -1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Warning - previous contract still locked"), std::string::npos) << capture;
  EXPECT_NE(capture.find("RBContractMaintLock - invalid action"), std::string::npos);
  EXPECT_NE(capture.find("Z"), std::string::npos);
}

// Needs no company, since the id comes from the context and the argument alone. The context's own
// contract wins over "OWNER", and the result is padded to 15 characters even when both are empty.
TEST(ContractLocks, ContractIdFallsBackToTheCoverageContract) {
  contract_maint_ctx context = context_for("");
  EXPECT_EQ(std::string(contract_id_for_lock(&context, "OWNER")), "OWNER          ");
  EXPECT_EQ(std::string(contract_id_for_lock(&context, "")), std::string(15, ' '));
  std::strcpy(context.contract, "C1");
  EXPECT_EQ(std::string(contract_id_for_lock(&context, "OWNER")), "C1             ");
}

TEST(ContractLocks, EffectiveBillToFollowsTheRowsAndTheCurrency) {
  fixture::RunCompany company(lock_rows, "contract_locks_bill_to");
  struct Case {
    const char* contract;
    const char* customer;
    const char* bill_to;
    int file;
    const char* expected;
  };
  // BILL01 shares the GBP of CUST01 and is taken, while BILL02 is in EUR and CUST02 in GBP, so it
  // is refused. That case then ends at CUST02 itself, not at its account INV02, although INV02 is
  // in GBP too. "GIVEN" has no customer row, so a given bill-to is returned without having to
  // exist.
  const Case cases[] = {
      {"C1", "CUST01", "GIVEN", 106, "GIVEN   "},     // a bill-to given is the answer
      {"C2", "CUST01", "", 106, "BILL01  "},          // the contract's default bill-to
      {"C2", "CUST02", "", 116, "CUST02  "},          // the user's bill-to is of another currency
      {"C1", "CUST02", "", 106, "INV02   "},          // the customer's own bill-to account
      {"C1", "CUST01", "", 106, "CUST01  "},          // else the customer
      {"C2", "CUST01", "", 115, "CUST01  "},          // other files skip the contract rows
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(effective_bill_to(c.contract, c.customer, c.bill_to, c.file)), c.expected)
        << c.contract << " " << c.customer << " " << c.file;
}

TEST(ContractLocks, CustomerDetailsWindowShowsBothBlocks) {
  fixture::RunCompany company(lock_rows, "contract_locks_window");
  company.script("<F9>\n<F9>\n");
  // No bill-to is passed, so "Bill One" can reach the screen just through the default bill-to of
  // C2.
  customer_details_window("", "CUST01", "", "C2", 106);
  // The last key is global state and must be read before the second window takes its own <F9>.
  EXPECT_EQ(*Getgotkey(), 8);
  customer_details_window("", "NOBODY", "", "", 105);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("First Customer"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Bill One"), std::string::npos) << capture;
  EXPECT_NE(capture.find("customer not on file"), std::string::npos) << capture;
  EXPECT_NE(capture.find("EXEMPT-77"), std::string::npos) << capture;
}
