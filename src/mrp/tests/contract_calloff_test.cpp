// Call-offs against purchase contracts: the checks, and the recording of
// the quantities, values, completion and links.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/purchasing/contract_calloff.h"
#include "src/mrp/purchasing/contract_calloff_checks.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Exercises call-offs against purchase contracts on tables that the fixture sets up for each test.
// A test writes contract C1 and its lines through the helpers, calls contract_calloff_update or
// the check functions, then reads the rows back, because the update changes the stored rows and
// not the caller's copies. The helpers share fixed-width keys: contract ten wide, day six, line
// number four and right-aligned. The RunCompany object has to exist before a helper is called,
// since the helpers work on its tables. The checks tested here answer -1 for a pass and 0 with a
// message key for a refusal.
constexpr const char* contract_company = R"(
system POFILESDD "po/"
system PLFILESDD "pl/"
table plsupp.m
table posched.m
table poschdc.m
table poschede.m
table poschedd.m
table poschddc.m
table poconpo.m
table podet.m
table ponlcode.m
)";

// Blanks the whole field and lays the text over its start without a terminator, so "C1" in a field
// of ten becomes C1 and eight blanks. The text must not be longer than the width, as the copy goes
// by the text's length alone.
void contract_text(char* field, std::size_t width, const char* text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text, std::strlen(text));
}

// Contract C1 of value 1000 with line 1 (quantity 100 at 5 less 10%) and
// the line's tolerance.
void contract_write(double value, const char* tolerance, double contract_qty = 100, double qty_limit = 0,
                    double value_limit = 0) {
  posched_rec header{};
  contract_text(header.contract, sizeof header.contract, "C1");
  header.contract_value = value;
  header.calloff_value_limit = value_limit;
  posched_xstruct header_extension{};
  header_extension.complete = 'N';
  FXSelect(posched_file, -1);
  ASSERT_TRUE(FileWritex(posched_file, 2, -1, &header, &header_extension, 0, 0, 0));
  poschedd_rec line{};
  contract_text(line.contract, sizeof line.contract, "C1");
  // Day and line number belong to the line's key, so these bytes must match the key under which
  // the line is looked up later: C1 padded to ten, 000000, then the 1 right-aligned in four.
  std::memcpy(line.day, "000000", 6);
  std::memcpy(line.line_no, "   1", 4);
  line.line_type = 'S';
  contract_text(line.nominal_code, sizeof line.nominal_code, "5100");
  line.qty_decimals[0] = '0';
  line.contract_qty = contract_qty;
  line.calloff_qty_limit = qty_limit;
  // 5 less 10% makes a net price of 4.5, on which the expected values of the tests rest: 40 called
  // off is worth 180.
  line.price = 5;
  line.discount = 10;
  poschedd_xstruct line_extension{};
  // The tolerance is stored as text. The tests use "-1" and "+%10"; the second lets 110 through on
  // a quantity of 100.
  std::snprintf(line_extension.calloff_tolerance, sizeof line_extension.calloff_tolerance, "%s", tolerance);
  line_extension.complete = 'N';
  FXSelect(poschedd_file, -1);
  ASSERT_TRUE(FileWritex(poschedd_file, 2, -1, &line, &line_extension, 0, 0, 0));
}

struct Contract {
  posched_rec header{};
  posched_xstruct header_extension{};
  poschedd_rec line{};
  poschedd_xstruct line_extension{};
};

// Reads both rows by exact key, the header on the ten-wide contract number alone. A failed read
// marks the test as failed but still returns, so the comparisons after it run too.
Contract contract_read() {
  Contract contract;
  char key[121] = "C1        ";
  FXSelect(posched_file, -1);
  EXPECT_TRUE(FileReadx(posched_file, 1, -1, "D", 1, key, 0, &contract.header, &contract.header_extension, 0, 0, 0));
  contract_line_key(key, "C1", "   1");
  FXSelect(poschedd_file, -1);
  EXPECT_TRUE(FileReadx(poschedd_file, 1, -1, "D", 1, key, 0, &contract.line, &contract.line_extension, 0, 0, 0));
  return contract;
}

// The commitment coding of contract line C1/1 ("S" codings of the line).
ponlcode_rec contract_coding(const char* sequence = "000000") {
  char key[121];
  // The key is "S", the 20 characters of contract, day and line padded to 22, then the six-digit
  // sequence. Without the padding the sequence would stand two places too early.
  std::snprintf(key, sizeof key, "S%-22.22s%s", "C1        000000   1", sequence);
  ponlcode_rec row{};
  // A missing row (-2) is a valid answer and comes back as an empty row with value 0; another
  // error fails the test. An expected value of 0 therefore holds both for no coding and for a
  // coding of nothing.
  if (!FileRead(ponlcode_file, 1, "D", 1, key, 0, &row, 0)) {
    EXPECT_EQ(*Geterrcode(), -2) << key;
    row = ponlcode_rec{};
  }
  return row;
}

// Walks the link table from its first row to the first read that fails. It counts the links of all
// contracts and orders, so a test must know of each link it has made.
int contract_links() {
  int count = 0;
  char key[121] = "";
  poconpo_rec link{};
  for (bool found = FileRead(poconpo_file, 1, "F", 1, key, 0, &link, 0); found;
       found = FileRead(poconpo_file, 1, "N", 1, key, 0, &link, 0))
    ++count;
  return count;
}

TEST(ContractCalloff, CallOffsAddUpLinkOnceAndCompleteTheContract) {
  fixture::RunCompany company(contract_company, "contract_calloff", {"DA0534"});
  contract_write(1000, "-1");
  // Starts at a value that no check below expects, so a call-off that left it unset would show.
  double outstanding = -1;
  // The reference is the order number, ten wide, followed by its line number, four wide. 40 at 4.5
  // gives the 180 called off, and the 60 left give 270 outstanding.
  EXPECT_EQ(contract_calloff_update("C1", "   1", "PO00000001   1", 0, 1.0, 40, &outstanding), 0);
  Contract contract = contract_read();
  EXPECT_DOUBLE_EQ(contract.header.value_called_off, 180.0);
  EXPECT_DOUBLE_EQ(contract.line.qty_called_off, 40.0);
  EXPECT_DOUBLE_EQ(outstanding, 60 * 4.5);
  EXPECT_EQ(contract_links(), 1);
  EXPECT_EQ(field_text(contract_coding().nominal_code, 16), "5100") << "the line's own code";
  EXPECT_DOUBLE_EQ(contract_coding().value, 270.0) << "the commitment is what is left to call off";

  // The same order line calls off 40 more: the quantity rises to 80 and the value to 360, while
  // the commitment falls to the remaining 20 at 4.5, which is 90.
  EXPECT_EQ(contract_calloff_update("C1", "   1", "PO00000001   1", 0, 1.0, 40), 0);
  contract = contract_read();
  EXPECT_DOUBLE_EQ(contract.header.value_called_off, 360.0);
  EXPECT_DOUBLE_EQ(contract.line.qty_called_off, 80.0);
  EXPECT_EQ(contract_links(), 1) << "the same order line links once";
  EXPECT_DOUBLE_EQ(contract_coding().value, 90.0) << "replaced, not added";
  EXPECT_EQ(field_text(contract_coding("000001").nominal_code, 16), "") << "one coding only";

  std::string message;
  // With 80 called off, 50 more would make 130 and is refused, while 20 more makes exactly 100 and
  // passes.
  EXPECT_EQ(contract_calloff_check(contract.header, contract.line, contract.line_extension, 50, 0, &message,
                                   "PO00000002"),
            0);
  EXPECT_EQ(message, "contract_qty");
  message.clear();
  EXPECT_EQ(contract_calloff_check(contract.header, contract.line, contract.line_extension, 20, 0, &message,
                                   "PO00000002"),
            -1);

  // 80 and 20 reach the quantity of 100 and complete the line, and the contract with it, as this
  // is its one line. The value is not what completes it: 100 at 4.5 is 450, far below 1000.
  EXPECT_EQ(contract_calloff_update("C1", "   1", "PO00000002   1", 0, 1.0, 20, &outstanding),
            calloff_flag::line_completed | calloff_flag::contract_completed);
  contract = contract_read();
  EXPECT_EQ(contract.line_extension.complete, 'Y');
  EXPECT_EQ(contract.header_extension.complete, 'Y');
  EXPECT_DOUBLE_EQ(outstanding, 0.0);
  EXPECT_EQ(contract_links(), 2);
  EXPECT_DOUBLE_EQ(contract_coding().value, 0.0) << "a completed line commits nothing";
  message.clear();
  EXPECT_EQ(contract_status_check(contract.header, contract.header_extension, &message), 0);
  EXPECT_EQ(message, "contract_status");
  EXPECT_EQ(contract_line_status_check(contract.line, contract.line_extension, &message), 0);
  EXPECT_EQ(message, "contract_line_status");

  // Taking the call-off back removes its link; removing an order's links
  // takes the rest.
  EXPECT_GE(contract_calloff_update("C1", "   1", "PO00000002   1", 1, 2.0, -20), 0);
  EXPECT_EQ(contract_links(), 1);
  EXPECT_DOUBLE_EQ(contract_coding().value, 90.0) << "open again";
  EXPECT_DOUBLE_EQ(contract_coding().base_value, 45.0) << "at the caller's rate: the contract has none";
  // Takes the order number without a line.
  EXPECT_TRUE(po_contract_links_delete("PO00000001"));
  EXPECT_EQ(contract_links(), 0);
}

// With alternative currencies a contract with a rate of its own values its
// commitment by its own rates into the supplier's currency; the run's
// conversion is left as it was.
TEST(ContractCalloff, CommitmentAtTheContractsOwnRates) {
  std::string text = std::string(purchase_currencies) + contract_company;
  // Gives the supplier table its row for S2 by replacing the 15 characters of its table line,
  // newline included. The row has to follow directly on that line to belong to the table.
  text.replace(text.find("table plsupp.m\n"), 15, "table plsupp.m\nrow\n  supplier \"S2\"\n  currency \"EUR\"\n");
  fixture::RunCompany company(text, "contract_own_rates", {"DA0534", "DA0659"});
  contract_write(1000, "-1");
  Contract contract = contract_read();
  contract_text(contract.header.supplier, sizeof contract.header.supplier, "S2");
  contract.header_extension.contract_rate = 4;
  contract.header_extension.exrate1 = 4;
  std::memcpy(contract.header_extension.exop1, "/", 2);
  char key[121] = "C1        ";
  posched_rec held{};
  posched_xstruct held_extension{};
  FXSelect(posched_file, -1);
  // Reads the row again, this time holding it, so that it can be rewritten. What it reads is not
  // used: the rewrite stores the copy changed above, and the unlock then frees the row for the
  // call-off.
  ASSERT_TRUE(FileReadx(posched_file, 2, -1, "D", 1, key, 1, &held, &held_extension, 0, 0, 0));
  FXSelect(posched_file, -1);
  ASSERT_TRUE(FileRewritex(posched_file, 2, -1, &contract.header, &contract.header_extension, nullptr, 0, 0));
  FileUnlock(posched_file, 2);
  // A rate unlike the contract's 4, set to show two things: the commitment must come to 270 / 4 =
  // 67.5 without it, and it must still be 7 after the call-off.
  current_conversion.exchange_rate1 = 7;

  EXPECT_EQ(contract_calloff_update("C1", "   1", "PO00000001   1", 0, 1.0, 40), 0);
  EXPECT_DOUBLE_EQ(contract_coding().value, 270.0);
  EXPECT_DOUBLE_EQ(contract_coding().base_value, 67.5) << "divided by the contract's own rate";
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 7.0);
}

// A further line of contract C1: its number, type and quantity at 5.
void contract_line_add(const char* number, char type, double contract_qty) {
  poschedd_rec line{};
  contract_text(line.contract, sizeof line.contract, "C1");
  std::memcpy(line.day, "000000", 6);
  std::memcpy(line.line_no, number, 4);
  line.line_type = type;
  line.qty_decimals[0] = '0';
  line.contract_qty = contract_qty;
  line.price = 5;
  poschedd_xstruct line_extension{};
  std::snprintf(line_extension.calloff_tolerance, sizeof line_extension.calloff_tolerance, "-1");
  line_extension.complete = 'N';
  FXSelect(poschedd_file, -1);
  ASSERT_TRUE(FileWritex(poschedd_file, 2, -1, &line, &line_extension, 0, 0, 0));
}

// The contract completes by its lines only when every line but comments
// is completed, whichever line completes last and wherever the lines were
// last read from.
TEST(ContractCalloff, TheContractCompletesWhenItsLastOpenLineDoes) {
  fixture::RunCompany company(contract_company, "contract_lines_complete", {"DA0534"});
  // A contract value of 0 keeps completion by value out of the test, so the lines alone decide.
  contract_write(0, "-1");
  contract_line_add("   2", 'S', 10);
  contract_line_add("   3", 'C', 0);
  char key[121];
  poschedd_rec line{};
  poschedd_xstruct line_extension{};
  // A look-up of line 2 leaves the table there, past line 1.
  contract_line_key(key, "C1", "   2");
  FXSelect(poschedd_file, -1);
  ASSERT_TRUE(FileReadx(poschedd_file, 1, -1, "D", 1, key, 0, &line, &line_extension, 0, 0, 0));
  EXPECT_EQ(contract_calloff_update("C1", "   2", "PO00000001   1", 0, 1.0, 10), calloff_flag::line_completed)
      << "line 1 is still open";
  EXPECT_EQ(contract_read().header_extension.complete, 'N');
  contract_line_key(key, "C1", "   3");
  FXSelect(poschedd_file, -1);
  ASSERT_TRUE(FileReadx(poschedd_file, 1, -1, "D", 1, key, 0, &line, &line_extension, 0, 0, 0));
  EXPECT_EQ(contract_calloff_update("C1", "   1", "PO00000001   2", 0, 1.0, 100),
            calloff_flag::line_completed | calloff_flag::contract_completed)
      << "line 2 is completed, line 3 a comment";
  EXPECT_EQ(contract_read().header_extension.complete, 'Y');
}

// A call-off of 500 exceeds a quantity and a value of 0, yet neither counts as reached: 0 means
// that there is nothing to complete against.
TEST(ContractCalloff, ZeroQuantityAndValueNeverComplete) {
  fixture::RunCompany company(contract_company, "contract_zero", {"DA0534"});
  contract_write(0, "-1", 0);
  EXPECT_EQ(contract_calloff_update("C1", "   1", "PO00000001   1", 0, 1.0, 500), 0);
  const Contract contract = contract_read();
  EXPECT_EQ(contract.line_extension.complete, 'N');
  EXPECT_EQ(contract.header_extension.complete, 'N');
}

TEST(ContractCalloff, LimitChecksAndValidDays) {
  fixture::RunCompany company(contract_company, "contract_limits", {"DA0534"});
  contract_write(1000, "+%10", 100, 30, 150);
  // Line 1 of order PO1 already calls off 25 for 01/02/27; line 2 is the
  // new one.
  podet_rec order_line{};
  char order_key[16];
  // Ten characters of order number and four of line number, copied as 14 bytes without the
  // terminator.
  std::snprintf(order_key, sizeof order_key, "%-10s%4d", "PO1", 1);
  std::memcpy(order_line.order_no, order_key, 14);
  std::memcpy(order_line.due_date, "01/02/27", 8);
  order_line.qty_ordered = 25;
  ASSERT_TRUE(FileWrite(podet_file, 2, &order_line, 0));
  poconpo_rec link{};
  char link_key[30];
  std::snprintf(link_key, sizeof link_key, "%-10s%4d%-10s%4d", "C1", 1, "PO1", 1);
  std::memcpy(&link, link_key, 28);
  ASSERT_TRUE(FileWrite(poconpo_file, 2, &link, 0));
  Contract contract = contract_read();
  struct Case {
    double quantity;
    const char* reference;
    const char* due;
    const char* key;   // "" passes
  };
  const Case cases[] = {
      {30, "PO2", "01/02/27", ""},                  // exactly at the limit
      {31, "PO2", "01/02/27", "contract_po_qty"},
      {6, "PO1       ", "01/02/27", "contract_po_qty"},     // 6 + 25 over 30
      {6, "PO1          2", "01/02/27", "contract_po_qty"},
      {6, "PO1          1", "01/02/27", ""},    // its own line is not counted twice
      {6, "PO1          2", "02/02/27", ""},    // another delivery date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quantity) + " " + c.reference + " " + c.due);
    std::string message;
    const int passed = po_calloff_limits_check(contract.header, contract.line, c.reference, c.due, c.quantity, &message);
    // An empty key means a pass, which must also leave the message empty; the message is new for
    // each case, so nothing carries over.
    EXPECT_EQ(passed, *c.key ? 0 : -1);
    EXPECT_EQ(message, c.key);
  }
  std::string message;
  EXPECT_EQ(contract_qty_check(contract.line, contract.line_extension, 110, &message), -1) << "within +10%";
  EXPECT_EQ(contract_qty_check(contract.line, contract.line_extension, 111, &message), 0);
  EXPECT_EQ(message, "contract_qty");
  // 31 at the price of 5 is 155, over the limit of 150. At the net 4.5 it would be 139.5, so the
  // expected refusal rests on the price before discount; likewise 201 makes 1005 against 1000
  // below.
  EXPECT_EQ(calloff_value_limit_check(contract.header, contract.line, 31, &message), 0);
  EXPECT_EQ(message, "contract_val_act");
  EXPECT_EQ(contract_value_check(contract.header, contract.line, 201, &message), 0);
  EXPECT_EQ(message, "contract_val");
  // The last day itself is still valid: 2000 passes and 2001 is refused, as is 999 before the
  // first day. The quantity of 1 keeps the other limits out of play.
  contract.line_extension.first_day = 1000;
  contract.line_extension.last_day = 2000;
  EXPECT_EQ(contract_calloff_check(contract.header, contract.line, contract.line_extension, 1, 999, &message, "PO3"), 0);
  EXPECT_EQ(message, "invalid_con_date");
  EXPECT_EQ(contract_calloff_check(contract.header, contract.line, contract.line_extension, 1, 2001, &message, "PO3"), 0);
  EXPECT_EQ(contract_calloff_check(contract.header, contract.line, contract.line_extension, 1, 2000, &message, "PO3"),
            -1);
}

}  // namespace

namespace {

// A contract row another user holds refuses the call-off once the bounded
// wait has passed, without asking: the call-off runs inside the caller's
// transaction. Nothing of it is written.
TEST(ContractCalloff, AHeldContractRefusesTheCallOffUnasked) {
  fixture::RunCompany company(contract_company, "contract_held", {"DA0534"}, "<F1>\n<F1>\n");
  contract_write(1000, "-1");
  // Shortens the wait for a held row; it is unset after the loop so that later tests in the same
  // process do not inherit it.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // Holds the header and the line in turn. With just the line held the header is free, so the zero
  // quantities and values checked afterwards also show that no half of a call-off stays behind.
  for (const char* table : {"po/posched.m", "po/poschedd.m"}) {
    const std::string held_key = std::string(table) == "po/posched.m" ? "C1        " : "C1        000000   1";
    fixture::while_row_held_elsewhere(company.file(table), held_key, [&] {
      EXPECT_EQ(contract_calloff_update("C1", "   1", "PO00000001   1", 0, 1.0, 40), calloff_not_recorded) << table;
    });
  }
  unsetenv("CYCLOR_LOCKWAIT");
  const Contract contract = contract_read();
  EXPECT_DOUBLE_EQ(contract.line.qty_called_off, 0.0);
  EXPECT_DOUBLE_EQ(contract.header.value_called_off, 0.0);
  EXPECT_EQ(contract_links(), 0);
  EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
}

// With alternative currencies the commitment is valued through the
// conversion at the contract's own two rates, even though finding the
// supplier's currency decimals reads the supplier's dated rate.
TEST(ContractCalloff, CommitmentKeepsTheContractsConversion) {
  std::string text = std::string(purchase_currencies) + contract_company;
  text.replace(text.find("table plsupp.m\n"), 15, "table plsupp.m\nrow\n  supplier \"S2\"\n  currency \"EUR\"\n");
  fixture::RunCompany company(text, "contract_conversion_kept", {"DA0534", "DA0659"});
  contract_write(1000, "-1");
  Contract contract = contract_read();
  contract_text(contract.header.supplier, sizeof contract.header.supplier, "S2");
  contract.header_extension.contract_rate = 4;
  // Differs from contract_rate so that the result shows which rate was used: 270 / 8 is 33.75,
  // where 4 would give 67.5 and the dated 1.25 would give 216.
  contract.header_extension.exrate1 = 8;
  // The width leaves out the field's last byte, which therefore keeps what was read.
  contract_text(contract.header.company, sizeof contract.header.company - 1, field_text(Get_wdname(), 8).c_str());
  std::memcpy(contract.header_extension.exop1, "/", 2);
  char key[121] = "C1        ";
  posched_rec held{};
  posched_xstruct held_extension{};
  FXSelect(posched_file, -1);
  ASSERT_TRUE(FileReadx(posched_file, 2, -1, "D", 1, key, 1, &held, &held_extension, 0, 0, 0));
  FXSelect(posched_file, -1);
  ASSERT_TRUE(FileRewritex(posched_file, 2, -1, &contract.header, &contract.header_extension, nullptr, 0, 0));
  FileUnlock(posched_file, 2);

  EXPECT_EQ(contract_calloff_update("C1", "   1", "PO00000001   1", 0, 1.0, 40), 0);
  EXPECT_DOUBLE_EQ(contract_coding().value, 270.0);
  EXPECT_DOUBLE_EQ(contract_coding().base_value, 33.75) << "EUR 270 at the contract's 8, not the dated 1.25";
}

}  // namespace
