// The despatch-hold check of an order's despatch and invoice customers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/sysopen.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/despatch_hold.h"
#include "tools/run_company.h"

namespace {

// Runs the despatch-hold check against a small customer table, where each row sets up one outcome
// for the despatch customer or the invoice customer it names. Each test opens a context, checks
// customers through it and compares the result codes, then looks for the messages in the system
// log or in the captured screen. HELDINV carries a lower-case "y", so FREE is held only if both
// cases of the flag count.
constexpr const char* customers = R"(
system SL_INSTAL "yes"
table slcust.m
row
  customer "HELDBOTH"
  customer_inv "HELDINV"
  923 "Y"
row
  customer "HELDINV"
  customer_inv "HELDINV"
  923 "y"
row
  customer "FREE"
  customer_inv "HELDINV"
  923 "N"
row
  customer "SELF"
  customer_inv "SELF"
row
  customer "ALONE"
row
  customer "LOST"
  customer_inv "NOBODY"
)";

// A log that cannot be opened gives an empty string, so the searches on it fail rather than pass.
std::string system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

}  // namespace

TEST(DespatchHeld, DespatchThenInvoiceCustomer) {
  fixture::RunCompany company(customers, "despatch-held");
  despatch_hold_ctx context{};
  ASSERT_EQ(despatch_held_init(&context, 0, -1, FileHandle(0, 1)), -1);
  ASSERT_EQ(context.open, -1);
  const struct {
    const char* customer;
    int result;
  } cases[] = {
      {"HELDBOTH", despatch_hold::despatch_customer_held},
      {"FREE", despatch_hold::invoice_customer_held},
      {"SELF", despatch_hold::not_held},
      {"ALONE", despatch_hold::not_held},
      {"LOST", despatch_hold::invoice_customer_unreadable},
      {"NOSUCH", despatch_hold::despatch_customer_unreadable},
      {"FREE", despatch_hold::invoice_customer_held},
  };
  // HELDBOTH has both customers held, and its result shows that the despatch customer is judged
  // first. FREE comes again after two unreadable customers, so a failed read must leave the
  // context usable.
  for (const auto& c : cases) EXPECT_EQ(despatch_held_check("000100", c.customer, &context, 0), c.result) << c.customer;
  despatch_held_close(&context);
  EXPECT_EQ(context.open, 0);
  const std::string log = system_log();
  EXPECT_NE(log.find("Despatch customer on hold"), std::string::npos) << log;
  EXPECT_NE(log.find("Invoice customer on hold"), std::string::npos) << log;
  // The log must name the customer that could not be read: NOBODY, the invoice customer of LOST.
  EXPECT_NE(log.find("NOBODY"), std::string::npos) << log;
  EXPECT_NE(log.find("NOSUCH"), std::string::npos) << log;
}

TEST(DespatchHeld, WithoutTheSalesLedgerEveryCheckPasses) {
  fixture::RunCompany company("system SL_INSTAL \"NO\"\n", "despatch-held-no-ledger");
  despatch_hold_ctx context{};
  EXPECT_EQ(despatch_held_init(&context, -1, -1, FileHandle(0, 1)), -1);
  // The init returns -1 here too, so only the open field tells that no customer file is in use.
  EXPECT_EQ(context.open, 0);
  EXPECT_EQ(despatch_held_check("000100", "ANY", &context, -1), despatch_hold::not_held);
}

// A hold met inside a transaction (the picking of one order checks its
// customers with the order's rows held) waits for no key there: the pop-ups
// are told once the transaction has ended, in the order met.
TEST(DespatchHeld, PopUpsMetInsideATransactionAreToldAfterIt) {
  // One ENTER for each of the two pop-ups expected after the commit.
  fixture::RunCompany company(customers, "despatch-held-pop-ups", {}, "<ENTER>\n<ENTER>\n");
  despatch_hold_ctx context{};
  ASSERT_EQ(despatch_held_init(&context, -1, 0, FileHandle(0, 1)), -1);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(despatch_held_check("000100", "HELDBOTH", &context, -1), despatch_hold::despatch_customer_held);
  EXPECT_EQ(despatch_held_check("000200", "NOSUCH", &context, -1), despatch_hold::despatch_customer_unreadable);
  // The result codes come back at once, but the screen must stay without the message until the
  // transaction ends.
  EXPECT_EQ(company.capture().find("HELDBOTH"), std::string::npos) << company.capture();
  EXPECT_EQ(dbi_commitx(), 0);
  const std::string told = company.capture();
  const auto held = told.find("HELDBOTH");
  ASSERT_NE(held, std::string::npos) << told;
  // Searching from the position of HELDBOTH proves the order as well as the presence.
  EXPECT_NE(told.find("NOSUCH", held), std::string::npos) << told;
  despatch_held_close(&context);
}
