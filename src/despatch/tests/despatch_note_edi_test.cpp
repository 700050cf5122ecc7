// The EDI despatch files of a despatch note run: the day's header and detail
// files, the partners that make headers due, the supplier of a despatch
// point, orders that write none, and the switch that turns them on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "tools/run_company.h"

namespace {

// Order 0000100 of customer ACME (statement account ACME) from warehouse 01
// with two product lines and a comment; order 0000300, despatched ("7"),
// with one product line; order 0000400 with a comment only.
constexpr const char* edi_company = R"(
system ST_INSTAL "NO"
system EOFILESDD "eo/"
system EOOPINVREF ""
system EOOPDESP01 "SUPP1,DEPOT REF"
table ophtxt
table oppick.m
row
  0 "000009"
  44 "0000100      1"
row
  0 "000009"
  38 "0001"
  44 "0000400      1"
table opmem.m
table stque.m
table slcust.m
row
  0 "ACME"
table ophead.m
row
  0 "0000100"
  22 "ACME"
  32 "Acme Trading"
  212 "ACME"
  282 "PO-77"
  338 "5"
row
  0 "0000300"
  22 "ACME"
  212 "ACME"
  338 "7"
row
  0 "0000400"
  22 "ACME"
  212 "ACME"
  338 "5"
table opdet.m
row
  0 "0000100"
  10 "   1"
  16 "P"
  18 "01"
  22 "WIDGET"
  202 10.0
  210 4.0
  274 0.5
row
  0 "0000100"
  10 "   2"
  16 "P"
  18 "01"
  22 "GADGET"
  202 6.0
  210 2.0
  274 1.5
row
  0 "0000100"
  10 "   3"
  16 "C"
  18 "d "
  92 "Fragile"
row
  0 "0000300"
  10 "   1"
  16 "P"
  18 "01"
  22 "WIDGET"
  202 1.0
row
  0 "0000400"
  10 "   1"
  16 "C"
  18 "d "
  92 "Nothing to send"
)";

// A partner table of the EDI directory (rows of 2000 bytes) with one active
// row.
void partner_table(const fixture::RunCompany& company, const char* table, const char* code) {
  // The directory has to exist before a table can be created in it. A second call for the same
  // company finds it there, which is no error.
  std::filesystem::create_directories(company.file("eo"));
  const std::string path = company.file(std::string("eo/") + table);
  // A failed ASSERT in this helper ends the helper only; the calling test is marked as failed but
  // runs on.
  ASSERT_GE(dbi_create(path.c_str(), 1, 2000, 1, 1, 0, 9, 0, 0), 0);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  char row[2000] = {};
  // The code fills nine characters, padded with blanks, and the terminator takes the tenth byte.
  // The status goes in at offset 748 and all other bytes stay zero.
  std::snprintf(row, 10, "%-9s", code);
  std::snprintf(row + 748, 8, "ACTIVE");
  ASSERT_GE(dbi_write(handle, row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

// One order's note, or with a list number the notes of the list's orders.
void print_note(const fixture::RunCompany& company, const char* order, const char* list_no = "") {
  // The application is set before anything is opened, as the note is printed in the name of the
  // pick list program.
  setapp("op", "op_pick_list", 10);
  // The three handles are opened here, lent to the print call and closed at the end, so that the
  // tests can read the written files and print again in the same company.
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int line = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  const int pick = dbi_open(company.file("op/oppick.m").c_str(), 2, 0, 0);
  ship_print_options options{};
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(9, "notes", &spool, &number, "");
  // Both spool numbers of the options name the one spool opened above, so the document goes there.
  options.doc_spool = options.doc_spool_no = number;
  // A list number switches the call from mode 1, the single order given, to mode 2, where the
  // orders come from the pick rows of that list and the order argument is empty.
  despatch_note_print(list_no, pick, head, line, -1, 2, order, "", 'o', "", -1, *list_no ? 2 : 1, 4, &options);
  spoolcl(spool, number);
  dbi_close(pick, 0);
  dbi_close(head, 0);
  dbi_close(line, 0);
}

// The bytes are copied out because the doubles lie at offsets such as 443 and 451, which are not
// aligned for direct access.
double double_at(const std::string& record, int offset) {
  double value = 0;
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

// Reads up to the first zero byte, so an empty field gives an empty string. A field without a
// terminator of its own runs on into the bytes after it.
std::string text_at(const std::string& record, int offset) { return std::string(record.c_str() + offset); }

// The clock is pinned to 15 December 2026, because the names of the day's files carry the date:
// dh151226. for headers and dd151226. for details. It is released after each test so that later
// ones see the real time.
class EdiFiles : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CYCLOR_NOW", "2026-12-15 10:30:00", 1); }
  void TearDown() override { unsetenv("CYCLOR_NOW"); }
  // The keys that differ between tests go first, ahead of the currency, the note keys and the
  // shared tables.
  static std::string text(const std::string& keys) {
    return keys + std::string(ledger_currency) + note_fixture::note_keys + edi_company;
  }
  // A header record is 459 bytes long: the last field read here, the double at 451, takes its
  // final eight bytes.
  static std::vector<std::string> headers(const fixture::RunCompany& company) {
    return audit_fixture::rows_at(company.file("eo/dh151226."), 459);
  }
  static std::vector<std::string> details(const fixture::RunCompany& company) {
    return audit_fixture::rows_at(company.file("eo/dd151226."), 144);
  }
};

// ACME is active among the accounts, while NOBODY in the supplier table matches no despatch point,
// so one header is due. The expected weight is 0.5 * 4 + 1.5 * 2 = 5 and the ordered quantity 10 +
// 6 = 16. The comment line adds to neither total but has a detail record of its own, which makes
// three.
TEST_F(EdiFiles, AnActiveAccountGetsTheDaysHeaderAndADetailPerLine) {
  fixture::RunCompany company(text("system EO_INSTAL \"YES\"\n"), "edi_account");
  partner_table(company, "eostatic.m", "ACME");
  partner_table(company, "eostat2.m", "NOBODY");
  print_note(company, "0000100");
  const auto head = headers(company);
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(text_at(head[0], 0), "0000100");
  EXPECT_EQ(text_at(head[0], 12), "");      // no supplier header
  EXPECT_EQ(text_at(head[0], 22), "ACME");  // the statement account
  EXPECT_EQ(text_at(head[0], 60), "Acme Trading");
  EXPECT_EQ(text_at(head[0], 288), "PO-77");
  EXPECT_DOUBLE_EQ(double_at(head[0], 443), 0.5 * 4 + 1.5 * 2);  // weight of what is despatched
  EXPECT_DOUBLE_EQ(double_at(head[0], 451), 16);                 // ordered, the comment adding nothing
  const auto lines = details(company);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(text_at(lines[0], 0), "0000100      1    ");
  EXPECT_EQ(text_at(lines[1], 24), "GADGET");
  // This is the quantity despatched of the second line, 2, and not the 6 ordered.
  EXPECT_DOUBLE_EQ(double_at(lines[1], 112), 2);
  // The same order on the same day again: its records stand, once each.
  print_note(company, "0000100");
  EXPECT_EQ(headers(company).size(), 1u);
  EXPECT_EQ(details(company).size(), 3u);
}

// With EOOPSUPPID set to WAREHOUSE, the lines' warehouse 01 leads to the key EOOPDESP01. Its value
// "SUPP1,DEPOT REF" is split at the comma into the supplier's code and its reference for the
// header.
TEST_F(EdiFiles, AnActiveSupplierOfTheDespatchPointAddsAHeaderWithTheSameTotals) {
  fixture::RunCompany company(text("system EO_INSTAL \"YES\"\nsystem EOOPSUPPID \"WAREHOUSE\"\n"), "edi_supplier");
  partner_table(company, "eostatic.m", "ACME");
  partner_table(company, "eostat2.m", "SUPP1");
  print_note(company, "0000100");
  const auto head = headers(company);
  ASSERT_EQ(head.size(), 2u);
  // The two headers may come back in either order, so they are told apart by the supplier code at
  // offset 12, which is empty in the account's header.
  const std::string& supplier = text_at(head[0], 12).empty() ? head[1] : head[0];
  const std::string& account = text_at(head[0], 12).empty() ? head[0] : head[1];
  EXPECT_EQ(text_at(supplier, 12), "SUPP1");
  EXPECT_EQ(text_at(supplier, 42), "DEPOT REF");
  EXPECT_EQ(text_at(supplier, 22), "");
  EXPECT_EQ(text_at(account, 22), "ACME");
  EXPECT_DOUBLE_EQ(double_at(supplier, 443), double_at(account, 443));
  EXPECT_DOUBLE_EQ(double_at(supplier, 451), double_at(account, 451));
}

// Order 0000400 has only a comment, so no line of it names a warehouse. If the point found for
// 0000100 were kept from one order to the next, 0000400 would wrongly get a header for SUPP1 as
// well.
TEST_F(EdiFiles, AnOrderWithoutAProductLineTakesNoDespatchPointOfTheOrderBefore) {
  fixture::RunCompany company(text("system EO_INSTAL \"YES\"\nsystem EOOPSUPPID \"WAREHOUSE\"\n"), "edi_no_point");
  partner_table(company, "eostatic.m", "ACME");
  partner_table(company, "eostat2.m", "SUPP1");
  print_note(company, "", "000009");  // 0000100, then 0000400 in the same run
  std::vector<std::string> supplier_headers;
  // Account headers are passed over, as they are no part of this rule; only orders with a supplier
  // header are collected.
  for (const std::string& record : headers(company))
    if (!text_at(record, 12).empty()) supplier_headers.push_back(text_at(record, 0));
  EXPECT_EQ(supplier_headers, std::vector<std::string>{"0000100"});
}

// The first company has the switch on and an active account, so only the order's status 7 can hold
// the records back. The second prints an order that would qualify, with the switch off.
TEST_F(EdiFiles, NothingIsWrittenOffOrForOrdersPastDespatch) {
  {
    fixture::RunCompany company(text("system EO_INSTAL \"YES\"\n"), "edi_despatched");
    partner_table(company, "eostatic.m", "ACME");
    partner_table(company, "eostat2.m", "NOBODY");
    print_note(company, "0000300");
    EXPECT_TRUE(headers(company).empty());
    EXPECT_TRUE(details(company).empty());
  }
  {
    // The value has to be YES in capitals: lower case counts as off, and then the day's files are
    // not even created.
    fixture::RunCompany company(text("system EO_INSTAL \"yes\"\n"), "edi_off");
    partner_table(company, "eostatic.m", "ACME");
    partner_table(company, "eostat2.m", "NOBODY");
    print_note(company, "0000100");
    EXPECT_FALSE(std::filesystem::exists(company.file("eo/dh151226.")));
    EXPECT_FALSE(std::filesystem::exists(company.file("eo/dd151226.")));
  }
}

}  // namespace
