// Charge lines on printed documents: detail lines of the discounts, the
// numbered subtotal sections, tax totals that count a line's taxable value
// once, the zero lines "OPZERODISC" lets through, a page overflow resumed at
// its row, and forms without or with mixed charge fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/print.h"
#include "platform/core/output/print_form.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/printing/charge_print.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/access/row_access.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const forms = R"(
form charge_form
page 6
block heading
|Document
|--------
block cgdetail_1
field CG_DISC_desc 1 1 20
field CG_DISC_amount 1 22 20
field line_note 1 43 6
block cgsubtot_1
|Discounts
field CG_DISC_L1_amount 1 22 20
block cgsubtot_2
|Scheme
field CG_S1_L3_amount 1 22 20
block cgtaxtot_1
|Taxable
field CG_SAUT_S2_taxable 1 22 20
field CG_SAUT_S2_tax 1 43 20
block total_line
|Total
field order_total 1 22 10

form plain_form
block total_line
|Total
field order_total 1 22 10

form mixed_form
block cgdetail_1
field CG_DISC_desc 1 1 20
field CG_DISC_L1_amount 1 22 20

form plain_detail
block cgdetail_1
|Detail
field line_note 1 10 6

form twice_form
block cgsubtot_1
|Sub1
field CG_DISC_L1_amount 1 22 20
block cgsubtot_2
|Sub2
field CG_DISC_L1_amount 1 22 20
field CG_S1_L3_amount 1 43 20
)";

std::string layout_row(const char* charge_class, const char* print_name, const char* column, int level) {
  return std::string("row\ncharge_class \"") + charge_class + "\"\nprint_name \"" + print_name +
         "\"\ncolumn_name \"" + column + "\"\nlevel " + std::to_string(level) + "\n";
}

std::string fixture() {
  return "table cgpfldx.m\n" +
         layout_row("DISC", "desc", "", 0) + layout_row("DISC", "amount", "tran_curr_value", 4) +
         layout_row("DISC", "L1", "", 1) + layout_row("DISC", "L3", "", 3) + layout_row("SAUT", "S2", "", 2) +
         layout_row("SAUT", "taxable", "base_value", 4) + layout_row("SAUT", "tax", "charge_value", 4) +
         "table cgsrule.m\nrow\nscheme_code \"S1\"\nrule_number \"0001\"\ndescription \"Volume discount\"\n"
         "charge_code \"S1  0001\"\n"
         "table cgchgsch.m\nrow\nscheme_code \"S1\"\nrow\nscheme_code \"S2\"\n"
         "table cgrepos.m\n";
}

// A stored charge of the entity: class, scheme, transaction value and, for
// tax rows, the taxable base and the tax.
void store(const char* charge_class, const char* entity, int sequence, const char* scheme, double value,
           double base = 0, double tax = 0) {
  cgrepos_rec row{};
  std::memcpy(row.repos_key1, CGRepKey('Y', charge_class, "OPORD", entity, CGRepSequenceText(sequence)),
              sizeof row.repos_key1);
  char code[9];
  std::snprintf(code, sizeof code, "%-4.4s0001", scheme);
  std::memcpy(row.repos_key2, CGRepPeriodKey("2025", "06", scheme, "0001", code), sizeof row.repos_key2);
  std::memcpy(row.repos_key3, CGEntitySchemeKey("OPORD", entity, scheme), sizeof row.repos_key3);
  std::snprintf(row.chg_type, sizeof row.chg_type, "%s", std::strcmp(charge_class, "DISC") == 0 ? "PCT" : "AMT");
  std::snprintf(row.basequal, sizeof row.basequal, "GBP");
  std::snprintf(row.chg_qual, sizeof row.chg_qual, "GBP");
  std::snprintf(row.basecurrqual, sizeof row.basecurrqual, "GBP");
  std::snprintf(row.trancurrqual, sizeof row.trancurrqual, "GBP");
  row.trancurrval = row.basecurrval = value;
  row.baseval = base;
  row.chg_value = tax ? tax : value;
  const bool discount = std::strcmp(charge_class, "DISC") == 0;
  const char* codes[4] = {charge_class, discount ? "PG1" : "ST1", discount ? scheme : "CO1", ""};
  for (int n = 0; n < 4; ++n) std::snprintf(row.print_totals[n], sizeof row.print_totals[n], "%-10.10s", codes[n]);
  ASSERT_TRUE(FileWrite(cgrepos_file, 2, &row, 0));
}

// The company, its print forms on a spool of program "op"/"charge_doc", and
// the run's classes; the printed text when the spool closes.
class Document {
 public:
  explicit Document(const char* tag, const std::string& more = "", const std::string& keys = "")
      : company_(std::string(ledger_currency) + more + fixture(), tag, std::vector<std::string>{}, keys) {
    const std::filesystem::path res = company_.file("res");
    std::filesystem::create_directories(res / "prints" / "op");
    std::filesystem::create_directory_symlink(std::string(CYCLOR_SOURCE_DIR) + "/resources/messages",
                                              res / "messages");
    std::ofstream(res / "prints" / "op" / "charge_doc.prt") << forms;
    setenv("CYCLOR_RESOURCES", res.c_str(), 1);
    print_forms_reload();
    setapp("op", "charge_doc", 10);
    EXPECT_EQ(spoolopn(4, getprog(), &spool_, &number_, ""), 0);
    CGAddClass(classes, "DISC");
  }
  ~Document() {
    if (spool_) spoolcl(spool_, number_);
    CGPrintChargeLines("FREE_CHARGE", "", "", nullptr, "", "", nullptr, nullptr);
    CGFreeClassList(classes);
    unsetenv("CYCLOR_RESOURCES");
    print_forms_reload();
  }
  void use(const char* form) { useprint(form, spool_); }
  // Prints the block; the count of fields it leaves.
  int print(const char* block, const char* entity = "ORD1", int fields = 0, const char* form = "charge_form") {
    CGPrintChargeLines("charge_doc", form, block, classes, entity, "OPORD", &continuation, &fields);
    return fields;
  }
  std::string text() {
    EXPECT_EQ(spoolcl(spool_, number_), 0);
    spool_ = nullptr;
    std::ifstream in(spool_path(number_));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  FILE* spool() const { return spool_; }
  std::string file(const std::string& relative) const { return company_.file(relative); }
  std::string capture() const { return company_.capture(); }

  LinkedList* classes = CGCreateClassList();
  cg_print_continuation continuation{};

 private:
  fixture::RunCompany company_;
  FILE* spool_ = nullptr;
  int number_ = 0;
};

}  // namespace

TEST(ChargePrint, DiscountLinesWithoutTheZeroOnes) {
  Document document("print_details");
  store("DISC", "ORD1", 1, "S1", 5);
  store("DISC", "ORD1", 2, "S2", 0);
  store("DISC", "ORD1", 3, "S1", 2.5);
  document.use("charge_form");
  // The caller's own field shows on the first line only.
  const char* note = "first";
  usefield(1, "line_note", 0, note, "");
  EXPECT_EQ(document.print("D", "ORD1", 1), 0);
  EXPECT_EQ(*Getprinterr(), 0);
  EXPECT_EQ(document.text(),
            "Volume discount                      5.00 first\n"
            "Volume discount                      2.50\n");
}

TEST(ChargePrint, ZeroLinesWhenTheSystemKeySaysSo) {
  Document document("print_zero_lines", "system OPZERODISC \"YES\"\n");
  store("DISC", "ORD1", 1, "S2", 0);
  document.use("charge_form");
  document.print("D");
  EXPECT_EQ(document.text(), "                                     0.00\n");
}

TEST(ChargePrint, SubtotalSectionsInTurn) {
  Document document("print_subtotals");
  store("DISC", "ORD1", 1, "S1", 5);
  store("DISC", "ORD1", 2, "S2", 1.25);
  store("DISC", "ORD1", 3, "S1", 2.5);
  document.use("charge_form");
  document.print("S");
  EXPECT_EQ(document.text(),
            "Discounts                            8.75\n"
            "Scheme                               7.50\n");
}

// The totals list lasts the class: a total field that the second section
// repeats got its value in the first and shows none there.
TEST(ChargePrint, ATotalOnTwoSectionsPrintsOnce) {
  Document document("print_total_twice");
  store("DISC", "ORD1", 1, "S1", 5);
  store("DISC", "ORD1", 2, "S1", 2.5);
  document.use("twice_form");
  document.print("S", "ORD1", 0, "twice_form");
  EXPECT_EQ(document.text(),
            "Sub1                                 7.50\n"
            "Sub2                                                      7.50\n");
}

TEST(ChargePrint, ALinesTaxableValueCountsOnce) {
  Document document("print_tax_totals");
  // Each class walks the numbered sections from the first: "DISC" has no
  // field in them, "SAUT" prints after it.
  CGAddClass(document.classes, "SAUT");
  // State and county tax of one line, each on a taxable value of 100.
  store("SAUT", "ORD1         1", 1, "T1", 10, 100, 10);
  store("SAUT", "ORD1         1", 2, "T1", 5, 100, 5);
  document.use("charge_form");
  document.print("T", "ORD1         1");
  EXPECT_EQ(document.text(), "Taxable                            100.00                15.00\n");
}

TEST(ChargePrint, AFullPageResumesAtTheRowThatDidNotFit) {
  Document document("print_overflow");
  for (int n = 1; n <= 7; ++n) store("DISC", "ORD1", n, "S1", n);
  document.use("charge_form");
  printfld("heading", 0);
  document.print("D");
  EXPECT_EQ(*Getprinterr(), -1);
  EXPECT_EQ(std::string(document.continuation.block), "cgdetail_1");
  EXPECT_EQ(std::string(document.continuation.block_argument), "D");
  EXPECT_EQ(std::string(document.continuation.row_key).substr(50), "0005");
  printpg(document.spool());
  document.print("D");
  EXPECT_EQ(*Getprinterr(), 0);
  EXPECT_EQ(document.continuation.block[0], '\0');
  std::string expected = "Document\n--------\n";
  for (int n = 1; n <= 7; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "%sVolume discount                      %d.00\n", n == 5 ? "\f\n" : "", n);
    expected += line;
  }
  EXPECT_EQ(document.text(), expected);
}

// A row of the entity that cannot be read: none of its charges print, not
// the ones read before it; the caller's own fields still do, and the failure
// is logged.
TEST(ChargePrint, ARepositoryRowThatCannotBeReadPrintsNoCharges) {
  Document document("print_unread_row");
  for (int n = 1; n <= 3; ++n) store("DISC", "ORD1", n, "S1", n);
  ASSERT_EQ(fixture::damage_rows(document.file("ce/cgrepos.m"),
                                 std::string("WHERE k1 = CAST('") + CGRepKey('Y', "DISC", "OPORD", "ORD1", "0002") +
                                     "' AS BLOB)"),
            1);
  document.use("charge_form");
  usefield(1, "line_note", 0, "first", "");
  document.print("D", "ORD1", 1);
  EXPECT_EQ(*Getprinterr(), 0);
  EXPECT_EQ(document.text(), "                                          first\n");
  EXPECT_NE(fixture::run_log_text().find("table cgrepos.m could not be read"), std::string::npos)
      << fixture::run_log_text();
}

// At the screen, a document printed inside its transaction is told of the
// missing class once the transaction is over, not while its rows are held.
TEST(ChargePrint, NoClassIsToldAtTheScreenOnceTheTransactionEnds) {
  Document document("print_no_class_told", "", "<ENTER>\n");
  set_run_attended(true);
  CGClearClassList(document.classes);
  document.use("charge_form");
  ASSERT_GE(dbi_beginx(), 0);
  document.print("D");
  EXPECT_EQ(document.capture().find("No charge class"), std::string::npos) << document.capture();
  EXPECT_EQ(dbi_commitx(), 0);
  set_run_attended(false);
  EXPECT_NE(document.capture().find("No charge class was given"), std::string::npos) << document.capture();
}

// A class layout that cannot be read prints no charges and is not kept:
// once the table reads again, so do the charges.
TEST(ChargePrint, AnUnreadLayoutIsReadAgainOnTheNextCall) {
  Document document("print_unread_layout");
  store("DISC", "ORD1", 1, "S1", 5);
  const std::string table = document.file("ce/cgpfldx.m");
  ASSERT_TRUE(fixture::keep_table_copy(table));
  ASSERT_GE(fixture::damage_rows(table), 1);
  document.use("charge_form");
  document.print("D");
  EXPECT_NE(fixture::run_log_text().find("table cgpfldx.m could not be read"), std::string::npos)
      << fixture::run_log_text();
  ASSERT_TRUE(fixture::restore_table_copy(table));
  document.print("D");
  EXPECT_EQ(document.text(), "Volume discount                      5.00\n");
}

TEST(ChargePrint, FormsWithoutOrWithMixedChargeFields) {
  Document document("print_plain_forms");
  store("DISC", "ORD1", 1, "S1", 5);
  // No charge field: the block prints with the caller's fields.
  document.use("plain_form");
  usefield(1, "order_total", 0, "99.00", "");
  EXPECT_EQ(document.print("total_line", "ORD1", 1, "plain_form"), 1);
  // Nor with "D": the caller's line prints in the first detail section.
  document.use("plain_detail");
  usefield(1, "line_note", 0, "first", "");
  document.print("D", "ORD1", 1, "plain_detail");
  EXPECT_EQ(*Getprinterr(), 0);
  // A block mixing line and total fields prints nothing.
  document.use("mixed_form");
  document.print("D", "ORD1", 0, "mixed_form");
  // No class, nothing printed either.
  CGClearClassList(document.classes);
  document.print("D");
  EXPECT_EQ(document.text(), "Total                99.00\nDetail   first\n");
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("A block of the print form mixes charge total fields and charge line fields"),
            std::string::npos);
  EXPECT_NE(log.find("No charge class was given for the charge lines"), std::string::npos);
}
