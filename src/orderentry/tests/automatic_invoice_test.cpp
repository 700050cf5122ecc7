// The automatic invoice of an automatic credit note: header, lines, letter
// terms, the number and the credit note's link made together, or nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/invoice/automatic_invoice.h"
#include "tools/run_company.h"

namespace {

// Credit note CN000030 (its links stored by the test) has two lines; customer
// C1 pays by LC/MONTH/01, a terms set of two instalments.
const char* const automatic_invoice_company_rows = R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system CM_INSTAL "YES"
system LEGALPAPER "NONE"
system OPPARTREL "NO"
system OPLASTINO "000040"
system OPLASTORD "000100"
table ophead.m
row
  order_no "CN000030"
  customer "C1"
  status "7"
  354 "CRN30"
  591 "CA"
table opheadn.m
table opdet.m
row
  order_no "CN000030"
  lineno "   1"
  product "BOLTS"
row
  order_no "CN000030"
  lineno "   2"
  product "NUTS"
table opdetn.m
table slcust.m
row
  0 "C1"
  746 "LC"
  749 "MONTH"
  758 "01"
table oplttrm.m
table slpayt.m
row
  set_key "LCMONTH   01"
  term_no "001"
  terms "30"
  percentage 40.0
  description "Two months"
row
  set_key "LCMONTH   01"
  term_no "002"
  terms "60"
  percentage 60.0
)";

// Stops at the first NUL or at the field width, so a field filled to its last byte is not read
// past. Trailing spaces are kept, which is why the expected order numbers below are padded.
std::string automatic_invoice_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

bool automatic_invoice_read_header(const char* number, ophead_rec* header, ophead_xstruct* extension) {
  char key[121];
  // The order key is ten wide, padded on the right and cut if longer: "000041" is looked up as
  // "000041" and four spaces. Callers can therefore pass the bare number.
  std::snprintf(key, sizeof key, "%-10.10s", number);
  FXSelect(ophead_file, -1);
  return FileReadx(ophead_file, 3, -1, "D", 1, key, 0, header, extension, 0, 0, sizeof *extension) != 0;
}

// Unlike the header reader this one pads nothing. The caller gives the whole key: the order number
// filled to ten characters, then the line number right-aligned in four.
bool read_line(const char* key_text, opdet_rec* line, opdet_xstruct* extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  FXSelect(opdet_file, -1);
  return FileReadx(opdet_file, 3, -1, "D", 1, key, 0, line, extension, 0, 0, sizeof *extension) != 0;
}

// The credit note's extension: it credits invoice 000017, for reason WRONG.
void store_credit_note_links() {
  ophead_rec header{};
  ophead_xstruct extension{};
  char key[121] = "CN000030  ";
  FXSelect(ophead_file, -1);
  // This read takes the row for update, and the FileUnlock at the end gives it back. A failed
  // assertion here leaves only this helper; the calling test goes on.
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.acn_from_order, sizeof extension.acn_from_order, "%-10.10s", "000017");
  // The reason and the match flag are given values so that finding them blank on the invoice later
  // proves they were not carried over.
  std::snprintf(extension.return_reason, sizeof extension.return_reason, "%s", "WRONG");
  std::snprintf(extension.match_items, sizeof extension.match_items, "n");
  // The extension selection is made again for the rewrite, as before every extended read or write
  // in these tests.
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, key, 0, sizeof extension));
  FileUnlock(ophead_file, 2);
}

std::vector<std::string> terms_of(const char* document) {
  // No later line names this object; it has to stay alive while the terms are read.
  letter_terms_session table;
  std::vector<std::string> found;
  term_item item{};
  // The term number just found is passed back as the place to read on from, and the zeroed item
  // makes the first call start from a blank one. The percentage is cut to a whole number, so the
  // first instalment becomes "001:30:40".
  while (order_term_read('N', document, item.term_no, lockflag::none, &item))
    found.push_back(std::string(item.term_no) + ":" + item.terms + ":" + std::to_string(int(item.percentage)));
  return found;
}

std::string invoice_series() {
  // A missing system key comes back as null, which must not reach the std::string constructor. It
  // is turned into "", the value the "series missing" case expects.
  const char* value = syskey("OPLASTINO", syskey_quiet, nullptr, nullptr);
  return value ? value : "";
}

// Removes the first occurrence only. A line that is not found leaves the rows unchanged without
// notice, so it must match the company text exactly, with its newline.
std::string without(std::string rows, const std::string& line) {
  if (const auto at = rows.find(line); !line.empty() && at != std::string::npos) rows.erase(at, line.size());
  return rows;
}

}  // namespace

TEST(AutomaticInvoice, TheCreditedLinesAreBilledAgainUnderANewNumber) {
  fixture::RunCompany company(automatic_invoice_company_rows, "auto-invoice", {"DA0611"});
  // The links must be on file before the header is read, because the invoice is made from the
  // buffers filled by that read.
  store_credit_note_links();
  ophead_rec credit{};
  ophead_xstruct credit_extension{};
  ASSERT_TRUE(automatic_invoice_read_header("CN000030", &credit, &credit_extension));
  ASSERT_EQ(automatic_invoice_text(credit_extension.acn_from_order, 12), "000017    ");
  ASSERT_EQ(dbi_beginx(), 0);
  // -1 means the invoice was made and 0 that it was refused. The caller owns the transaction: it
  // begins before the call and commits after it.
  ASSERT_EQ(auto_invoice_from_credit(&credit, &credit_extension), -1);
  ASSERT_EQ(dbi_commitx(), 0);
  // The series stood at 000040, so the next number is 000041. It is also put in the caller's
  // buffer, padded to the ten characters of an order key.
  EXPECT_EQ(automatic_invoice_text(credit_extension.auto_inv_created, 12), "000041    ");
  EXPECT_EQ(invoice_series(), "000041");

  ophead_rec invoice{};
  ophead_xstruct invoice_extension{};
  ASSERT_TRUE(automatic_invoice_read_header("000041", &invoice, &invoice_extension));
  EXPECT_EQ(automatic_invoice_text(invoice.status, 2), "7");
  EXPECT_EQ(automatic_invoice_text(invoice.hold_indicator, 2), "H");
  EXPECT_EQ(automatic_invoice_text(invoice.customer, 10), "C1      ");
  // The invoice date stays blank although the entry date is today's.
  EXPECT_EQ(automatic_invoice_text(invoice.invoice_date, 10), "");
  EXPECT_EQ(automatic_invoice_text(invoice.date_entered, 10), Getsysdate());
  EXPECT_EQ(automatic_invoice_text(invoice_extension.from_acn, 12), "CN000030  ");
  for (const std::string& cleared : {automatic_invoice_text(invoice_extension.acn_from_order, 12), automatic_invoice_text(invoice_extension.acn_created, 12),
                                     automatic_invoice_text(invoice_extension.auto_inv_created, 12),
                                     automatic_invoice_text(invoice_extension.return_reason, 11), automatic_invoice_text(invoice_extension.match_items, 2)})
    EXPECT_EQ(cleared, "");
  // The customer's payment terms, and the letter terms of their set.
  EXPECT_EQ(automatic_invoice_text(reinterpret_cast<const char*>(&invoice) + 591, 3), "LC");
  // The credit note itself carries "CA", so finding "LC" shows the terms were taken from the
  // customer. LC, MONTH padded to eight and 01 form the set key "LCMONTH   01", whose two
  // instalments of 40 and 60 percent are copied under the new number.
  EXPECT_EQ(terms_of("000041"), (std::vector<std::string>{"001:30:40", "002:60:60"}));

  for (const char* key : {"000041       1", "000041       2"}) {
    opdet_rec line{};
    opdet_xstruct line_extension{};
    ASSERT_TRUE(read_line(key, &line, &line_extension)) << key;
    EXPECT_EQ(automatic_invoice_text(line_extension.update_stk, 2), "n");
    EXPECT_EQ(automatic_invoice_text(line_extension.return_reason, 11), "");
  }
  // The stored credit note names its automatic invoice.
  ophead_rec stored{};
  // Read again into fresh buffers, since the earlier check saw only the caller's memory. The older
  // link to 000017 must survive the rewrite.
  ophead_xstruct stored_extension{};
  ASSERT_TRUE(automatic_invoice_read_header("CN000030", &stored, &stored_extension));
  EXPECT_EQ(automatic_invoice_text(stored_extension.auto_inv_created, 12), "000041    ");
  EXPECT_EQ(automatic_invoice_text(stored_extension.acn_from_order, 12), "000017    ");
}

TEST(AutomaticInvoice, AFailureLeavesNothingOfTheInvoice) {
  const struct {
    const char* name;
    // Must equal one whole line of the company rows; empty keeps the company complete.
    const char* dropped_row;  // of the company's
    const char* credit_number;
    // "000040" shows that a number already taken is given back by the rollback; "" only reflects
    // that the series row was dropped.
    const char* series_after;
  } cases[] = {
      // The credit note is not on file: its link cannot be written after
      // the header, lines and terms were.
      {"credit note not stored", "", "CN000031", "000040"},
      // No invoice number can be taken.
      {"series missing", "system OPLASTINO \"000040\"\n", "CN000030", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(without(automatic_invoice_company_rows, c.dropped_row), "auto-invoice-failed", {"DA0611"},
                                "<ENTER>\n<ENTER>\n");
    store_credit_note_links();
    ophead_rec credit{};
    ophead_xstruct credit_extension{};
    ASSERT_TRUE(automatic_invoice_read_header("CN000030", &credit, &credit_extension));
    // The buffers hold the real credit note in both cases and only the number is replaced. In the
    // first case the failure therefore comes late, when the link is written.
    std::snprintf(credit.order_no, sizeof credit.order_no, "%-10.10s", c.credit_number);
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(auto_invoice_from_credit(&credit, &credit_extension), 0);
    // The refusal has already failed the transaction, so the caller's commit reports a negative
    // result and stores nothing.
    EXPECT_LT(dbi_commitx(), 0) << "the refused invoice rolls back";
    EXPECT_EQ(automatic_invoice_text(credit_extension.auto_inv_created, 12), "");
    ophead_rec invoice{};
    ophead_xstruct invoice_extension{};
    // Header, lines and terms are separate tables, so each is checked for a leftover of the
    // unfinished invoice.
    EXPECT_FALSE(automatic_invoice_read_header("000041", &invoice, &invoice_extension));
    opdet_rec line{};
    opdet_xstruct line_extension{};
    EXPECT_FALSE(read_line("000041       1", &line, &line_extension));
    EXPECT_TRUE(terms_of("000041").empty());
    EXPECT_EQ(invoice_series(), c.series_after);
  }
}
