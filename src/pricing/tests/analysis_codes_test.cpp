// The analysis files of the ledgers: the file and its rows, the numbering of
// a document line's analysis lines, the list that writes back only what
// changed, the deletes, the validation and the entry screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/analysis/analysis_entry.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/pricing/analysis/analysis_list.h"

namespace {

// The sales analysis rows as "customer/invoice/line:code1,code2,code3".
std::vector<std::string> sales_rows() {
  std::vector<std::string> rows;
  char key[121] = "";
  analysis_row row{};
  // The first read uses mode "F" and the later ones "N", so the rows come back in file order until
  // a read fails. A file without rows gives an empty list.
  for (const char* mode = "F"; FileRead(slanal_file, 1, mode, 1, key, 0, &row, 0); mode = "N") {
    // A line number is stored right-aligned in four characters, so "   1" loses its leading blanks
    // and the row reads "C1/INV1/1:D,E,F".
    auto text = [](const char* field, std::size_t width) { return trimmed_left(field_text(field, width)); };
    rows.push_back(text(row.first_part, 10) + "/" + text(row.second_part, 10) + "/" + text(row.line_number, 4) + ":" +
                   text(row.code[0], 10) + "," + text(row.code[1], 10) + "," + text(row.code[2], 10));
  }
  return rows;
}

// The text ends in a newline after each row, so a caller may append another table directly, as the
// delete test does with slitem.m. With no rows it still declares slanal.
std::string analysis_rows_fixture(const std::vector<std::string>& rows) {
  std::string text = "table slanal\n";
  for (const std::string& row : rows) text += "row\n" + row + "\n";
  return text;
}

std::string sales_row(const char* customer, const char* invoice, int line, const char* a, const char* b,
                      const char* c) {
  char text[256];
  std::snprintf(text, sizeof text,
                " customer \"%s\"\n invoice \"%s\"\n line_no \"%4d\"\n analysis1 \"%s\"\n analysis2 \"%s\"\n"
                " analysis3 \"%s\"",
                customer, invoice, line, a, b, c);
  return text;
}

TEST(AnalysisCodes, TheFileOfTheLedgerAndItsRows) {
  fixture::RunCompany company("system PLFILESDD \"pl/\"\n", "analysis_file");
  // The next calls name no ledger and still act on the purchase file: the open below creates
  // pl/planal.m. Before that open, asking for the handle gives -1, the same answer a close gives.
  EXPECT_EQ(analysis_file("pl", analysis_ledger, 0), analysis_purchase);
  EXPECT_EQ(analysis_file(nullptr, 0, 0), -1);
  std::filesystem::create_directories(company.file("pl"));
  ASSERT_GE(analysis_file(nullptr, analysis_open, 2), 0);  // created when missing
  EXPECT_TRUE(fixture::table_exists(company.file("pl/planal.m")));
  // The key is 24 characters: two parts of ten, padded on the right, then the line number in four,
  // padded on the left.
  EXPECT_STREQ(analysis_key("S1", "INV1", 3), "S1        INV1         3");

  const std::string key = analysis_key("S1", "INV1", 3);
  EXPECT_EQ(analysis_codes_store(key.c_str(), "A", "B", "C", "2"), 1);
  // The same key stored again replaces its row, so the read below finds "X" where "B" was.
  EXPECT_EQ(analysis_codes_store(key.c_str(), "A", "X", "C", "2"), 1);
  char a[11], b[11], c[11];
  EXPECT_EQ(analysis_codes_read(key.c_str(), a, b, c), 1);
  EXPECT_STREQ(b, "X");
  // Three blank codes leave nothing to read under the key. The read then answers 0 and also
  // empties the buffers: a still held "A" from the read before.
  EXPECT_EQ(analysis_codes_store(key.c_str(), "", "", "", "3"), 1);
  EXPECT_EQ(analysis_codes_read(key.c_str(), a, b, c), 0);
  EXPECT_STREQ(a, "");
  EXPECT_EQ(analysis_file(nullptr, analysis_close, 0), -1);
  EXPECT_EQ(analysis_file("nl", analysis_ledger, 0), analysis_nominal);
  EXPECT_EQ(analysis_file("s", analysis_ledger, 0), analysis_sales);
}

// A row that cannot be read is not a line without codes: a posting would
// carry blank or summary codes. The run ends naming the file.
TEST(AnalysisCodes, AnUnreadableRowEndsTheRunRatherThanGiveNoCodes) {
  // In this style the child process runs the test again from its start, so the company is built
  // inside the lambda, which only the child calls.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto read_damaged = [] {
    // Each way out has its own exit code: 2 when the damage did not hit exactly one row, 3 when a
    // missing row was not answered with 0, and 0 when the damaged row was read without complaint.
    // Only the read ending the run itself gives the expected 1.
    fixture::RunCompany company(analysis_rows_fixture({sales_row("C1", "INV1", 1, "D", "E", "F")}),
                                "analysis_damaged");
    if (fixture::damage_rows(company.file("sl/slanal.m")) != 1) std::exit(2);
    analysis_file("sl", analysis_open, 2);
    char a[11], b[11], c[11];
    // INV2 has no row, and the same open file answers that with a plain 0, which sets a missing
    // row apart from the damaged one read next.
    if (analysis_codes_read(analysis_key("C1", "INV2", 1), a, b, c) != 0) std::exit(3);
    analysis_codes_read(analysis_key("C1", "INV1", 1), a, b, c);
    std::exit(0);
  };
  EXPECT_EXIT(read_damaged(), testing::ExitedWithCode(1), "slanal.m cannot be read");
}

TEST(AnalysisCodes, ADocumentLinesAnalysisLines) {
  fixture::RunCompany company("system PLABCANAL \"YES\"\n", "analysis_numbers");
  setapp("sl", "invoice_entry", 0);
  EXPECT_EQ(analysis_first_line(3), 20);
  // Purchase orders number lines eight apart yet use ten: neighbouring
  // lines share two analysis lines, as the stored keys have it.
  setapp("po", "order_entry", 0);
  EXPECT_EQ(analysis_first_line(3), 16);
  EXPECT_EQ(analysis_first_line(1), 0);
}

TEST(AnalysisCodes, OnlyWhatChangedIsWrittenBack) {
  fixture::RunCompany company(analysis_rows_fixture({sales_row("C1", "INV1", 0, "A", "B", "C"),
                                                sales_row("C1", "INV1", 1, "D", "E", "F"),
                                                sales_row("C1", "INV1", 4, "G", "H", "I")}),
                         "analysis_list");
  analysis_file("sl", analysis_open, 2);
  ListHead list{};
  ListNode* first = analysis_nodes_get(&list, "C1", "INV1", 1, analysis_lines_a_document_line);
  ASSERT_NE(first, nullptr);
  std::vector<analysis_node_data*> lines;
  // These pointers lead into data held by the list. The save empties the list, so they must not be
  // used after it.
  for (ListNode* node = first; node; node = node->next) lines.push_back(static_cast<analysis_node_data*>(node->data));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0]->exists, 1);
  EXPECT_EQ(lines[2]->exists, 0);
  EXPECT_EQ(analysis_node_find(&list, analysis_key("C1", "INV1", 4))->data, lines[4]);

  std::memset(lines[0]->working.code, 0, sizeof lines[0]->working.code);  // cleared: deleted
  std::snprintf(lines[3]->working.code[0], 11, "NEW");                     // a new line with a code
  std::snprintf(lines[4]->working.code[1], 11, "X");                       // changed: rewritten
  EXPECT_TRUE(analysis_codes_changed(lines[4]));
  EXPECT_FALSE(analysis_codes_changed(lines[1]));
  // Line 1 changes on file meanwhile; unchanged in the list, it is not written.
  char key[121];
  std::snprintf(key, sizeof key, "%s", analysis_key("C1", "INV1", 1));
  analysis_row other{};
  // Had the save written each line it holds, the "F" read earlier would replace this "Z".
  ASSERT_TRUE(FileRead(slanal_file, 2, "D", 1, key, 1, &other, 0));
  std::snprintf(other.code[2], 11, "Z");
  ASSERT_TRUE(FileRewrite(slanal_file, 2, &other));

  EXPECT_TRUE(analysis_list_save(&list));
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(sales_rows(), (std::vector<std::string>{"C1/INV1/1:D,E,Z", "C1/INV1/3:NEW,,", "C1/INV1/4:G,X,I"}));
}

// A line another user holds is not taken for a line without codes: it is
// told (at a terminal at once, without an operator after the bounded wait),
// and then nothing of the document is saved, neither the held line's nor a
// new line's codes.
TEST(AnalysisCodes, AHeldLineKeepsTheDocumentsCodesFromBeingSaved) {
  for (const bool attended : {true, false}) {
    SCOPED_TRACE(attended ? "at a terminal" : "without an operator");
    fixture::RunCompany company(analysis_rows_fixture({sales_row("C1", "INV1", 1, "D", "E", "F")}),
                                "analysis_held", {}, "<ENTER>\n<ENTER>\n");
    // At a terminal the bound is set to 30, far longer than a message given at once needs; without
    // an operator the wait has to run out, so it is kept to 0.2.
    setenv("CYCLOR_LOCKWAIT", attended ? "30" : "0.2", 1);
    set_run_attended(attended);
    fixture::while_row_held_elsewhere(company.file("sl/slanal.m"), analysis_key("C1", "INV1", 1), [&] {
      // Each round has its own company, so a handle left from the round before is closed and the
      // file opened again in the new one.
      analysis_file("sl", analysis_close, 0);
      analysis_file("sl", analysis_open, 2);
      ListHead list{};
      ListNode* first = analysis_nodes_get(&list, "C1", "INV1", 1, 3);
      ASSERT_NE(first, nullptr);
      auto* held = static_cast<analysis_node_data*>(first->next->data);
      EXPECT_EQ(held->exists, analysis_row_unread);
      std::snprintf(static_cast<analysis_node_data*>(first->next->next->data)->working.code[0], 11, "NEW");
      // A refused save empties the list as well, so the codes entered are lost with it and the
      // document has to be fetched again before another try.
      EXPECT_FALSE(analysis_list_save(&list));
      EXPECT_EQ(list.first, nullptr);
    });
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(sales_rows(), (std::vector<std::string>{"C1/INV1/1:D,E,F"}));
    const std::string capture = company.capture();
    EXPECT_NE(capture.find("Another user holds analysis line C1        INV1         1"), std::string::npos)
        << capture;
    EXPECT_NE(capture.find("The analysis codes were not saved: line C1        INV1         1"), std::string::npos);
  }
  set_run_attended(false);
}

TEST(AnalysisCodes, ClearingTheLinesBeyondThoseInUse) {
  fixture::RunCompany company(analysis_rows_fixture({sales_row("C1", "INV1", 1, "D", "E", "F"),
                                                sales_row("C1", "INV1", 5, "G", "H", "I")}),
                         "analysis_clear");
  analysis_file("sl", analysis_open, 2);
  ListHead list{};
  analysis_lines_clear(&list, "C1", "INV1", 2, 1);
  EXPECT_TRUE(analysis_list_save(&list));
  EXPECT_EQ(sales_rows(), (std::vector<std::string>{"C1/INV1/1:D,E,F"}));
}

TEST(AnalysisCodes, DeletingADocumentsRowsAndTheOrphans) {
  // INV1 is shared by two customers and C1 has two invoices, so a delete that matched only one
  // part of the key would take a row too many. The one slitem row covers C1/INV2, which leaves
  // C2/INV1 as the orphan.
  fixture::RunCompany company(analysis_rows_fixture({sales_row("C1", "INV1", 0, "A", "", ""),
                                                sales_row("C1", "INV1", 1, "B", "", ""),
                                                sales_row("C1", "INV2", 0, "C", "", ""),
                                                sales_row("C2", "INV1", 0, "D", "", "")}) +
                             "table slitem.m\nrow\n account \"C1\"\n reference \"INV2\"\n",
                         "analysis_delete");
  analysis_file("sl", analysis_open, 2);
  analysis_rows_delete("C1", "INV1");
  EXPECT_EQ(sales_rows(), (std::vector<std::string>{"C1/INV2/0:C,,", "C2/INV1/0:D,,"}));

  int items = -1;
  ASSERT_GE(AOpen(company.file("sl/slitem.m").c_str(), nullptr, 0, &items, 0, 0), 0);
  sales_analysis_orphans_delete(items);
  // The caller opened the items file and closes it; the orphan delete only borrows the handle.
  dbi_close(items, 0);
  EXPECT_EQ(sales_rows(), (std::vector<std::string>{"C1/INV2/0:C,,"}));
}

// A narr_key is the three-character type followed by the code: "052P1" is code P1 of type "052".
// Type "055" has no codes, so whatever is entered for it is refused.
const char* const narratives = R"(
table cenatype.m
row
type "011"
validation "v"
row
type "012"
validation "v"
row
type "013"
validation "v"
row
type "052"
validation "v"
row
type "053"
validation "v"
row
type "054"
validation "v"
row
type "009"
validation "v"
row
type "055"
validation "v"
table cenacode.m
row
narr_key "011GOOD"
row
narr_key "052P1"
row
narr_key "053C2"
row
narr_key "054X1"
row
narr_key "009SALES"
)";

TEST(AnalysisCodes, PurchaseOrdersCheckTheDepartmentAgainstItsOwnType) {
  fixture::RunCompany company(std::string(narratives) + "system PLABCANAL \"YES\"\nsystem PODEPTCODE \"2\"\n",
                         "analysis_department", {}, "<ENTER>\n");
  analysis_codes codes = {};
  std::snprintf(codes[0][0], 11, "P1");
  std::snprintf(codes[0][1], 11, "SALES");
  std::snprintf(codes[0][2], 11, "X1");
  std::snprintf(codes[1][0], 11, "%s", analysis_not_applicable);  // a comment line: not checked
  std::snprintf(codes[1][1], 11, "NONSENSE");
  int field = 0;
  setapp("po", "order_entry", 0);
  // The position counts from 0 here, but the field reported by the validation counts from 1:
  // position 1 is field 2.
  EXPECT_STREQ(purchase_analysis_type(1), "009");
  EXPECT_EQ(purchase_analysis_validate(codes, 2, &field), 1);
  setapp("pl", "invoice_entry", 0);  // the purchase ledger: position 2 is type "053"
  // The codes are the same, but "SALES" is now looked up as "053SALES", which is not on file;
  // under purchase orders it was found as "009SALES".
  EXPECT_EQ(purchase_analysis_validate(codes, 1, &field), 0);
  EXPECT_EQ(field, 2);
}

TEST(AnalysisCodes, TheSixFurtherPurchaseFields) {
  fixture::RunCompany company(std::string(narratives) + "system PLABCANAL \"YES\"\n", "analysis_abc", {}, "<ENTER>\n");
  const int fields[6] = {5, 6, -1, 8, 9, 10};
  char codes[6][analysis_code_size] = {"P1", "C2", "IGNORED", "", "", ""};
  int field = 0;
  // "IGNORED" is on file under no type and passes only because its field is -1. The blank codes
  // pass too, even for type "055".
  EXPECT_EQ(abc_analysis_check(fields, codes, &field), 1);  // the field not on the form is passed over
  std::snprintf(codes[3], analysis_code_size, "WRONG");    // type "055"
  EXPECT_EQ(abc_analysis_check(fields, codes, &field), 0);
  // The answer is the form's own field number, taken from fields[3], not the position of the code
  // in the array.
  EXPECT_EQ(field, 8);
}

TEST(AnalysisCodes, SalesCodesAreCheckedLineByLine) {
  fixture::RunCompany company(narratives, "analysis_sales_check", {}, "<ENTER>\n");
  analysis_codes codes = {};
  std::snprintf(codes[0][0], 11, "GOOD");
  std::snprintf(codes[1][2], 11, "WRONG");
  int field = 0;
  // With a count of 1 the second line is not looked at, so its "WRONG" does no harm until the
  // count is 2.
  EXPECT_EQ(sales_analysis_validate(codes, 1, &field), 1);
  EXPECT_EQ(sales_analysis_validate(codes, 2, &field), 0);
  // Fields are numbered on through the lines, three to each: the third code of the second line is
  // 3 + 3 = 6.
  EXPECT_EQ(field, 6);
}

TEST(AnalysisCodes, TheEntryScreenKeepsTheCodesOnlyWhenAccepted) {
  // A wrong code is refused on F9 and the cursor stays; then a good one.
  fixture::RunCompany company(std::string(narratives) + "table slanal\n", "analysis_entry", {},
                         "WRONG<F9>\n<ENTER>\nGOOD<F9>\n");
  analysis_file("sl", analysis_open, 2);
  ListHead list{};
  analysis_codes_entry(&list, "C1", "INV9", 2, 1);
  ASSERT_NE(list.first, nullptr);
  EXPECT_STREQ(static_cast<analysis_node_data*>(list.first->data)->working.code[0], "GOOD");
  EXPECT_TRUE(analysis_list_save(&list));
  EXPECT_EQ(sales_rows(), (std::vector<std::string>{"C1/INV9/0:GOOD,,"}));
}

}  // namespace
