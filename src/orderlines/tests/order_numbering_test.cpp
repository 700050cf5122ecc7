// Numbers of sales documents from their series: the series chosen, numbers
// in use passed over, prefixes and credit-note numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/sysrec.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/order_numbering.h"
#include "tools/run_company.h"

namespace {

// A company with the series given and order headers of the numbers given.
struct Series {
  // The series text is joined straight onto the table text, so keys must end with a newline. The
  // script holds the keys that answer any message a test brings up.
  explicit Series(const std::string& keys, const std::string& tag, const std::vector<std::string>& orders = {},
                  const std::string& script = "")
      : company(keys + headers(orders), tag, {}, script) {}
  // With no orders given the table is still written, only without rows, so ophead() has a table to
  // open and no number counts as in use.
  static std::string headers(const std::vector<std::string>& orders) {
    std::string text = "table ophead.m\n";
    for (const std::string& order : orders) text += "row\n  order_no \"" + order + "\"\n";
    return text;
  }
  // Reads the series back from the system keys, to show which one a call moved on and where it
  // stopped.
  std::string value(const char* name) { return syskey(name, syskey_quiet, nullptr, nullptr); }
  int ophead() { return FileHandle(ophead_file, 1); }
  fixture::RunCompany company;
};

}  // namespace

// The last order is 41, but 42 is the last invoice, so the first number is 43. A type of "" or " "
// draws on the order series, "Q" on the quotation series.
TEST(OrderNumbering, OrdersPassOverTheLastInvoiceAndNumbersInUse) {
  Series s("system OPLASTORD \"000041\"\nsystem OPLASTINO \"000042\"\nsystem OPLASTQUOT \"000007\"\n", "numbers-orders",
           {"000044"});
  char number[11] = "";
  EXPECT_EQ(next_order_number(s.ophead(), "", number), 0);
  EXPECT_STREQ(number, "000043    ");
  EXPECT_EQ(s.value("OPLASTORD"), "000043");
  // The buffer works both ways: a prefix is read from its start and the number is written over it,
  // padded with blanks to ten characters.
  number[0] = '\0';
  EXPECT_EQ(next_order_number(s.ophead(), " ", number), 0);
  EXPECT_STREQ(number, "000045    ") << "000044 is in use: the series ends on the number taken";
  EXPECT_EQ(s.value("OPLASTORD"), "000045");
  number[0] = '\0';
  EXPECT_EQ(next_order_number(s.ophead(), "Q", number), 0);
  EXPECT_STREQ(number, "000008    ");
}

TEST(OrderNumbering, TransactionTypes) {
  Series s("system OPLASTORD \"000041\"\nsystem OPLASTINO \"000017\"\nsystem OPLASTSORD \"\"\n"
           "system OPLASTCR \"999999\"\n",
           "numbers-types", {"000042"}, "<ENTER>\n");
  char number[11] = "";
  EXPECT_EQ(GetTranNo(s.ophead(), tran_type::order, number), 0);
  EXPECT_STREQ(number, "000043    ");  // 000042 is in use
  number[0] = '\0';
  EXPECT_EQ(GetTranNo(s.ophead(), tran_type::invoice, number), 0);
  EXPECT_STREQ(number, "000018    ");
  // The series moves on with each call, so the second invoice follows the 18 just taken.
  EXPECT_EQ(GetTranNo(s.ophead(), tran_type::invoice, number), 0);
  EXPECT_STREQ(number, "000019    ");
  number[0] = '\0';
  EXPECT_EQ(GetTranNo(s.ophead(), tran_type::standard_order, number), 0);
  EXPECT_STREQ(number, "000001    ") << "an empty series starts at 1";
  EXPECT_EQ(GetTranNo(s.ophead(), tran_type::credit_reclaim, number), 0);
  EXPECT_STREQ(number, "000001    ") << "999999 is followed by 1";
  // A type without a series must fail and leave the caller's buffer as it was, which the marker
  // text shows.
  std::snprintf(number, sizeof number, "KEEP");
  EXPECT_EQ(GetTranNo(s.ophead(), 2, number), -1);
  EXPECT_STREQ(number, "KEEP");
  EXPECT_NE(s.company.capture().find("has no number series"), std::string::npos);
}

// One past invoice 17 is 18, the last order's number, so the invoice takes 19.
TEST(OrderNumbering, InvoicesAfterTheLastOrder) {
  Series s("system OPLASTORD \"000018\"\nsystem OPLASTINO \"000017\"\n", "numbers-invoice-order");
  char number[11] = "";
  EXPECT_EQ(GetTranNo(s.ophead(), tran_type::invoice, number), 0);
  EXPECT_STREQ(number, "000019    ");
}

// Credit notes share the invoice series. When that is blank the order series is moved on instead,
// from 50 to 51, and the blank key stays blank.
TEST(OrderNumbering, ABlankInvoiceSeriesTakesOrderNumbers) {
  Series s("system OPLASTORD \"000050\"\nsystem OPLASTINO \"\"\n", "numbers-blank-invoices");
  char number[11] = "";
  EXPECT_EQ(GetTranNo(s.ophead(), tran_type::credit_note, number), 0);
  EXPECT_STREQ(number, "000051    ");
  EXPECT_EQ(s.value("OPLASTORD"), "000051");
  EXPECT_EQ(s.value("OPLASTINO"), "");
}

// Credit notes are stored with CN before their number, so the check for numbers in use looks for
// that form, while the number handed back leaves CN out. The prefix A selects OPLASTAIN only when
// OPPSTPREFX is on as well.
TEST(OrderNumbering, CreditNotesWithAndWithoutTheirPrefix) {
  {
    Series with("system OPPREFIX \"Y\"\nsystem OPPSTPREFX \"YES\"\nsystem OPLASTAIN \"000122\"\n"
              "system OPLASTINO \"000500\"\n",
              "numbers-cn-prefix", {"CNA000123 "});
    char number[11] = "A";
    EXPECT_EQ(GetTranNo(with.ophead(), tran_type::credit_note, number), 0);
    EXPECT_STREQ(number, "A000124   ") << "CNA000123 is in use";
    EXPECT_EQ(with.value("OPLASTAIN"), "000124");
    EXPECT_STREQ(doc_number_prefix("CNA000124 ", "C"), "A");
  }
  // Without OPPSTPREFX the A is dropped and the plain series is used: 123 is taken as CN000123,
  // which leaves 124.
  Series without("system OPPREFIX \"Y\"\nsystem OPLASTINO \"000122\"\n", "numbers-cn-plain", {"CN000123  "});
  char number[11] = "A";
  EXPECT_EQ(GetTranNo(without.ophead(), tran_type::credit_note, number), 0);
  EXPECT_STREQ(number, "000124    ");
}

// The prefix sits inside the name of the series key: NW gives OPLASTNWOR, and A, its trailing
// blanks dropped, gives OPLASTAOR.
TEST(OrderNumbering, Prefixes) {
  Series s("system OPPREFIX \"Y\"\nsystem OPLASTNWOR \"000041\"\nsystem OPLASTAOR \"000041\"\n"
           "system OPLASTNOR \"1\"\n",
           "numbers-prefixes", {}, "<ENTER>\n");
  char number[11] = "NW";
  EXPECT_EQ(next_order_number(s.ophead(), "", number), 0);
  EXPECT_STREQ(number, "NW000042  ");
  std::snprintf(number, sizeof number, "A   ");
  EXPECT_EQ(next_order_number(s.ophead(), "", number), 0);
  EXPECT_STREQ(number, "A000042   ");
  EXPECT_STREQ(doc_number_prefix("NW001234  ", "O"), "NW");
  // Two letters are tried before one: NX has no series of its own, so N is found through
  // OPLASTNOR.
  EXPECT_STREQ(doc_number_prefix("NX001234  ", "O"), "N");
  EXPECT_STREQ(doc_number_prefix("QQ001234  ", "O"), "");
  std::snprintf(number, sizeof number, "QU");
  EXPECT_EQ(next_order_number(s.ophead(), "Q", number), -1) << "a prefixed series exists only when created";
  EXPECT_NE(s.company.capture().find("System key OPLASTQUQU is missing"), std::string::npos) << s.company.capture();
}

// Without OPPREFIX the NW is ignored even though its series exists, and the plain order series
// goes from 9 to 10.
TEST(OrderNumbering, NoPrefixesInUse) {
  Series s("system OPLASTORD \"000009\"\nsystem OPLASTNWOR \"000041\"\n", "numbers-no-prefix");
  char number[11] = "NW";
  EXPECT_EQ(next_order_number(s.ophead(), "", number), 0);
  EXPECT_STREQ(number, "000010    ");
  EXPECT_STREQ(doc_number_prefix("NW001234  ", "O"), "");
}
