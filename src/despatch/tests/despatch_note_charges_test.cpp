// Ship notes under discount schemes: the order's discount charges printed
// after its lines through the charge engine, and none for an invoiced
// order or without the schemes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/run.h"
#include "platform/core/output/spool.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Order 0000100 with a service line and a comment (and their history rows,
// which give the display order under the schemes), and the layout of the discount
// class's print fields.
constexpr const char* charges_company = R"(
system LASTSHNO01 "0000000000"
system OPDNBATINF "N"
table stshist.m
table opmem.m
table oppick.m
table stque.m
table ophtxt
table slcust.m
row
  0 "ACME"
  20 "Acme Trading"
table ophead.m
row
  0 "0000100"
  22 "ACME"
  338 "5"
table opdet.m
row
  0 "0000100"
  10 "   1"
  16 "S"
  22 "FITTING"
  44 "Fitting service"
  66 "HR"
  202 2.0
  218 2.0
  234 30.0
  250 60.0
  495 "0"
row
  0 "0000100"
  10 "   2"
  16 "C"
  18 "d "
  92 "Handle with care"
table opdeth.m
row
  line_key "0000100      1"
  display_key "0000100      1"
row
  line_key "0000100      2"
  display_key "0000100      2"
table cgpfldx.m
row
  charge_class "DISC"
  print_name "desc"
  column_name ""
  level 0
row
  charge_class "DISC"
  print_name "amount"
  column_name "tran_curr_value"
  level 4
table cgsrule.m
row
  scheme_code "S1"
  rule_number "0001"
  description "Loyalty discount"
  charge_code "S1  0001"
table cgchgsch.m
row
  scheme_code "S1"
  calculation_code "N"
  include_services "Y"
table cgchcode.m
row
  charge_code "S1  0001"
  split_discount "N"
table cgrepos.m
)";

// The order's stored discount of 6.00.
void store_order_discount() {
  cgrepos_rec row{};
  std::memcpy(row.repos_key1, CGRepKey('Y', "DISC", "OPORD", "0000100", CGRepSequenceText(1)), sizeof row.repos_key1);
  std::memcpy(row.repos_key2, CGRepPeriodKey("2025", "06", "S1", "0001", "S1  0001"), sizeof row.repos_key2);
  std::memcpy(row.repos_key3, CGEntitySchemeKey("OPORD", "0000100", "S1"), sizeof row.repos_key3);
  std::snprintf(row.chg_type, sizeof row.chg_type, "PCT");
  for (char* currency : {row.basequal, row.chg_qual, row.basecurrqual, row.trancurrqual})
    std::snprintf(currency, 4, "GBP");
  row.trancurrval = row.basecurrval = row.chg_value = -6.0;
  row.baseval = 60.0;
  const char* codes[4] = {"DISC", "PG1", "S1", ""};
  for (int n = 0; n < 4; ++n) std::snprintf(row.print_totals[n], sizeof row.print_totals[n], "%-10.10s", codes[n]);
  ASSERT_TRUE(FileWrite(cgrepos_file, 2, &row, 0));
}

std::string ship_note(const fixture::RunCompany& company) {
  setapp("op", "op_pick_list", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int line = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "01");
  std::snprintf(options.product_labels, sizeof options.product_labels, "N");
  options.shipform = -1;
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(9, "notes", &spool, &number, "");
  options.doc_spool = options.doc_spool_no = number;
  despatch_note_print("", -1, head, line, -1, 2, "0000100", "", 'o', "", -1, 1, 3, &options);
  spoolcl(spool, number);
  dbi_close(head, 0);
  dbi_close(line, 0);
  return note_fixture::spool_text(number);
}

std::string note_charges_company_text(const char* status = "5", const char* split = "N") {
  std::string text(ledger_currency);
  text.append(note_fixture::note_keys);
  text.append(charges_company);
  text.replace(text.find("338 \"5\""), 7, std::string("338 \"") + status + "\"");
  text.replace(text.find("split_discount \"N\""), 18, std::string("split_discount \"") + split + "\"");
  return text;
}

// Every stored repository row, by key 1.
std::vector<std::string> stored_rows() {
  std::vector<std::string> rows;
  cgrepos_rec row{};
  for (int first = 1; CGRepReadNextByPrefix(1, "", &row, &first);)
    rows.emplace_back(reinterpret_cast<const char*>(&row), sizeof row);
  return rows;
}

TEST(DespatchNoteCharges, AShipNotePrintsTheOrdersDiscountsAfterItsLines) {
  fixture::RunCompany company(note_charges_company_text(), "note_charges", {"DA0514", "DA0864"});
  store_order_discount();
  const std::string note = ship_note(company);
  const std::size_t line = note.find("Fitting service");
  const std::size_t charge = note.find("Loyalty discount");
  ASSERT_NE(line, std::string::npos) << note;
  ASSERT_NE(charge, std::string::npos) << note;
  EXPECT_LT(note.find("Handle with care"), charge);  // after every line
  EXPECT_LT(line, charge);
  EXPECT_LT(charge, note.find("Weight:"));
  EXPECT_NE(note.find("-6.00", charge), std::string::npos) << note;
}

TEST(DespatchNoteCharges, NoChargeLinesForAnInvoicedOrderOrWithoutTheSchemes) {
  {
    fixture::RunCompany company(note_charges_company_text("8"), "note_charges_invoiced", {"DA0514", "DA0864"});
    store_order_discount();
    EXPECT_EQ(ship_note(company).find("Loyalty discount"), std::string::npos);
  }
  fixture::RunCompany company(note_charges_company_text(), "note_charges_off", {"DA0514"});
  store_order_discount();
  const std::string note = ship_note(company);
  EXPECT_NE(note.find("Fitting service"), std::string::npos) << note;
  EXPECT_EQ(note.find("Loyalty discount"), std::string::npos) << note;
}

// A discount split over the lines prints once, with the line, not again
// for the order; afterwards the repository holds the order's rows as
// before and none of the lines' (the split is the note's own).
TEST(DespatchNoteCharges, ASplitDiscountPrintsWithItsLineAndIsStoredAgainAsItWas) {
  fixture::RunCompany company(note_charges_company_text("5", "Y"), "note_charges_split", {"DA0514", "DA0864"});
  store_order_discount();
  const std::vector<std::string> before = stored_rows();
  const std::string note = ship_note(company);
  EXPECT_EQ(note_fixture::occurrences(note, "Loyalty discount"), 1) << note;
  const std::size_t charge = note.find("Loyalty discount");
  EXPECT_LT(note.find("Fitting service"), charge) << note;
  EXPECT_LT(charge, note.find("Handle with care")) << note;  // with its line, before the next
  EXPECT_EQ(stored_rows(), before);
  // A reprint finds the same rows and prints the same note.
  EXPECT_EQ(note_fixture::occurrences(ship_note(company), "Loyalty discount"), 1);
  EXPECT_EQ(stored_rows(), before);
}

// A split discount another user holds cannot be taken out of the
// repository for the note: the run ends as a storage failure, nothing of it
// is kept, and the stored rows stay as they were.
TEST(DespatchNoteCharges, AHeldSplitDiscountEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child runs on this company
  fixture::RunCompany company(note_charges_company_text("5", "Y"), "note_charges_held", {"DA0514", "DA0864"}, "<ENTER>\n");
  store_order_discount();
  const std::vector<std::string> before = stored_rows();
  // The child finds its tables afresh only when this process holds none.
  FileCloseAll();
  SysDirHandle(2, 0);
  fixture::while_row_held_elsewhere(company.file("ce/cgrepos.m"), CGRepKey('Y', "DISC", "OPORD", "0000100", "0001"),
                                    [&] {
                                      EXPECT_EXIT(
                                          {
                                            ship_note(company);
                                            std::exit(9);  // the run went on
                                          },
                                          ::testing::ExitedWithCode(exit_status::failed), "");
                                    });
  EXPECT_NE(company.capture().find("System error"), std::string::npos) << company.capture();
  EXPECT_EQ(stored_rows(), before);
}

// After the tail the charge printer runs once more for the subtotal
// sections of the detail form: the order's discounts summed.
TEST(DespatchNoteCharges, TheTailIsFollowedByTheOrdersChargeSubtotals) {
  std::string text = note_charges_company_text();
  text.insert(text.find("table cgsrule.m"), "row\n  charge_class \"DISC\"\n  print_name \"L1\"\n  level 1\n");
  fixture::RunCompany company(text, "note_charges_subtotal", {"DA0514", "DA0864"});
  store_order_discount();
  const std::string note = ship_note(company);
  const std::size_t subtotal = note.find("Discount total");
  ASSERT_NE(subtotal, std::string::npos) << note;
  EXPECT_LT(note.find("Weight:"), subtotal) << note;
  EXPECT_NE(note.find("-6.00", subtotal), std::string::npos) << note;
  EXPECT_EQ(note_fixture::occurrences(note, "Discount total"), 1) << note;
}

}  // namespace
