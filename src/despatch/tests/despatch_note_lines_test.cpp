// The lines of despatch notes: stock lines by picking-list row with their
// batches, rows marked finished left out, service and comment lines, the
// quantities of the list and single-order modes, the document totals, and
// serial numbers gathered into ranges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/print_form.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"

#include "src/despatch/tests/note_lines_company.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

using namespace note_lines_fixture;

TEST(DespatchNoteLines, AListPrintsEachPickedBatchAndTheLinesForDespatchDocuments) {
  fixture::RunCompany company(company_text(), "note_lines_list");
  const std::string text = printed(company, "000007", 2);
  // Batch detail (no "OPDNBATINF"): one line per picked batch, the ordered
  // quantity on the first only; what follows is 10 - 4 - 3 on each, the
  // whole line's picking taken off.
  EXPECT_NE(text.find(detail("WIDGET", "Blue widget", "10", "3", "3", "B1")), std::string::npos) << text;
  EXPECT_NE(text.find(detail("WIDGET", "Blue widget", "", "1", "3", "B2")), std::string::npos) << text;
  EXPECT_EQ(text.find(" 5 "), std::string::npos) << text;  // the finished row
  EXPECT_NE(text.find("FITTING"), std::string::npos);
  EXPECT_NE(text.find("Handle with care"), std::string::npos);
  EXPECT_NE(text.find("ACME-W1"), std::string::npos);  // the customer's own code of the widget
  EXPECT_EQ(text.find("Internal only"), std::string::npos);
  // Values: 4 x 2.00 of the widget and 2 x 30.00 of the service; weight 4 x 0.5.
  EXPECT_NE(text.find("Weight: 2.00000              Value: 68.00"), std::string::npos) << text;
}

TEST(DespatchNoteLines, OneOrderShowsWhatFollowsAfterItsDespatches) {
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n"), "note_lines_one");
  const std::string text = printed(company, "", 1);
  // Consolidated: the despatched 3 of the order, 7 still to follow.
  EXPECT_NE(text.find(detail("WIDGET", "Blue widget", "10", "3", "7", "")), std::string::npos) << text;
}

// A line without decimals of its own prints with its product's in a
// multi-unit mode.
TEST(DespatchNoteLines, ALineWithoutDecimalsTakesItsProductsWithSeveralUnits) {
  std::string text = company_text("system OPMULTUNIT \"MULTIPLE\"\n");
  const std::string line_decimals = "  274 0.5\n  495 \"0\"\n";
  ASSERT_NE(text.find(line_decimals), std::string::npos);
  text.replace(text.find(line_decimals), line_decimals.size(), "  274 0.5\n");
  const std::string stock = "  0 \"01WIDGET\"\n  332 \"EA\"\n";
  text.insert(text.find(stock) + stock.size(), "  496 \"3\"\n");
  fixture::RunCompany company(text, "note_lines_decimals");
  const std::string printed_text = printed(company, "000007", 2);
  EXPECT_NE(printed_text.find(detail("WIDGET", "Blue widget", "10.000", "3.000", "3.000", "B1")), std::string::npos)
      << printed_text;
}

TEST(DespatchNoteLines, SerialNumbersPrintAsRangesBetweenTheirHeadAndTail) {
  fixture::RunCompany company(company_text("system OPSERANGED \"YES\"\n"), "note_lines_serials", {"DA0431"});
  const std::string text = printed(company, "000008", 2);
  const std::size_t head = text.find("  Serial numbers:");
  const std::size_t range = text.find("  Serials:   1001                 to  1003");
  const std::size_t alone = text.find("1005", range);
  const std::size_t tail = text.find("  End of serial numbers");
  ASSERT_NE(head, std::string::npos) << text;
  ASSERT_NE(range, std::string::npos) << text;
  ASSERT_NE(alone, std::string::npos) << text;
  EXPECT_LT(head, range);
  EXPECT_LT(alone, tail);
  EXPECT_EQ(text.find("to  1005"), std::string::npos) << text;  // a range of one has no end
  EXPECT_EQ(tail, text.rfind("  End of serial numbers"));
}

// A detail form whose "from_serial" array has two elements takes two ranges
// a block: four single serials print as two blocks, the prompt on the first.
TEST(DespatchNoteLines, SerialRangeBlocksHoldAsManyRangesAsTheFormsArray) {
  std::string text = company_text("system OPSERANGED \"YES\"\n");
  text.replace(text.find("  50 \"1002\"\n"), 12, "  50 \"1009\"\n");  // 1001, 1003, 1005, 1009
  fixture::RunCompany company(text, "note_lines_range_rows", {"DA0431"});
  auto [resources, form_file, forms] = copied_pick_forms(company);
  const std::size_t detail_form = forms.find("form despatch_note_detail");
  for (const char* field : {"field from_serial 1 14 20 array 5", "field range_delimiter 1 35 3 array 5",
                            "field to_serial 1 39 20 array 5"}) {
    const std::size_t at = forms.find(field, detail_form);
    ASSERT_NE(at, std::string::npos) << field;
    forms.replace(at + std::string(field).size() - 1, 1, "2");
  }
  std::ofstream(form_file) << forms;
  setenv("CYCLOR_RESOURCES", resources.c_str(), 1);
  print_forms_reload();
  const std::string note = printed(company, "000008", 2);
  unsetenv("CYCLOR_RESOURCES");
  print_forms_reload();
  std::size_t at = note.find("  Serials:   1001\n");
  ASSERT_NE(at, std::string::npos) << note;
  for (const char* serial : {"1003", "1005", "1009"}) {
    const std::size_t next = note.find(std::string("\n             ") + serial + "\n", at);
    ASSERT_NE(next, std::string::npos) << serial << "\n" << note;  // none lost past the form's two elements
    at = next;
  }
  EXPECT_EQ(note_fixture::occurrences(note, "Serials:"), 1) << note;  // the prompt on the first block only
  EXPECT_LT(at, note.find("  End of serial numbers"));
}

TEST(DespatchNoteLines, LotsAndExtraTextsFollowTheirLine) {
  const std::string rows = R"(table oplott.m
row
  0 "0000100      1  1"
  18 "LOT-A"
  32 "31/12/27"
  42 12.0
  50 "01/12/26"
table opxtxt
row
  owner_key "0000100      1"
  line_number "  1"
  print_code "di"
  text "Stack no more than two high"
row
  owner_key "0000100      1"
  line_number "  2"
  print_code "dx"
  text "Office note"
)";
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + rows, "note_lines_lots", {"DA0740", "DA0720"});
  const std::string text = printed(company, "", 1);
  const std::size_t line = text.find("WIDGET");
  const std::size_t lot = text.find("    LOT-A                  12 01/12/26   31/12/27");
  const std::size_t extra = text.find("  Stack no more than two high");
  ASSERT_NE(lot, std::string::npos) << text;
  ASSERT_NE(extra, std::string::npos) << text;
  EXPECT_LT(line, lot);
  EXPECT_LT(lot, extra);
  EXPECT_LT(extra, text.find("FITTING"));
  EXPECT_EQ(text.find("Office note"), std::string::npos);
}

TEST(DespatchNoteLines, AStockLineWithALabelCountPrintsItsProductLabels) {
  std::string text = company_text("system OPDNBATINF \"N\"\n");
  text.insert(text.find("  495 \"0\"\n"), "  724 \"3\"\n");  // the widget line: three labels
  fixture::RunCompany company(text, "note_lines_labels");  // labels per line: no batch of their own
  int label_spool = 0;
  printed(company, "", 1, "", &label_spool);
  const std::string labels = note_fixture::spool_text(label_spool);
  EXPECT_NE(labels.find("no_trace_label     0000000003  0000000003"), std::string::npos) << labels;
  EXPECT_EQ(labels.find("0000000004"), std::string::npos);
}

// A line without a label count has it asked, and the operator is asked
// with nothing of the order held: its rows are stored first. A run that
// ends at the question (here the keystrokes run out there) leaves the
// order marked sent; answered, the count's labels print.
TEST(DespatchNoteLines, ALabelCountIsAskedOnceTheOrdersRowsAreStored) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child runs on this company
  const struct {
    const char* keys;
    int copies;  // -1: the run ends at the question
  } cases[] = {{"# no key for the question\n", -1}, {"2<F9>\n", 2}};
  for (const auto& c : cases) {
    fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n"), "note_lines_asked", {}, c.keys);
    int label_spool = 0;
    if (c.copies < 0) {
      EXPECT_EXIT(
          {
            printed(company, "", 1, "", &label_spool);
            std::exit(9);  // the question was not asked
          },
          ::testing::ExitedWithCode(exit_status::script_ended), "");
      EXPECT_NE(company.capture().find("wait 1: GETFIELD label_quantity.cpp"),
                std::string::npos)
          << company.capture();
    } else {
      const std::string note = printed(company, "", 1, "", &label_spool);
      EXPECT_NE(note.find("WIDGET"), std::string::npos) << note;
      const std::string labels = note_fixture::spool_text(label_spool);
      EXPECT_NE(labels.find("no_trace_label     0000000002  0000000002"), std::string::npos) << labels;
      EXPECT_EQ(labels.find("0000000003"), std::string::npos) << labels;
    }
    ophead_rec header{};
    const int handle = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
    char key[121] = "0000100   ";
    ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::none, &header, sizeof header), 0);
    dbi_close(handle, 0);
    EXPECT_STREQ(header.status, "6") << c.keys;
  }
}

TEST(DespatchNoteLines, AShipNoteTakesTheLinesOwnSerialsOnePerUnit) {
  std::string text = company_text("system STPSERIAL \"YES\"\nsystem STLIFOFIFO \"FIFO\"\nsystem LASTSHNO01 \"0000000000\"\n");
  text.erase(text.find("system STLIFOFIFO \"NONE\"\n"), std::string("system STLIFOFIFO \"NONE\"\n").size());
  text.replace(text.find("150 \"S\""), 7, "150 \"P\"");  // numbers entered on the line
  text.insert(text.find("table oppick.m\n"), "table opserial.m\n"
              "row\n  line_key \"0000200      1000001\"\n  serial_no \"SN-A\"\n"
              "row\n  line_key \"0000200      1000002\"\n  serial_no \"SN-B\"\n");
  fixture::RunCompany company(text, "note_lines_own_serials");
  const std::string note = printed(company, "000008", 2, "", nullptr, 3);
  EXPECT_NE(note.find("SN-A"), std::string::npos) << note;
  EXPECT_NE(note.find("SN-B"), std::string::npos) << note;
  EXPECT_EQ(note_fixture::occurrences(note, "SERIAL  "), 4) << note;  // a detail line per unit of the four rows
  EXPECT_EQ(note.find("1001"), std::string::npos) << note;  // not the cost queues' serials
}

TEST(DespatchNoteLines, VolumesOfTheDespatchedUnitsAddUpWithTheirFeature) {
  std::string text = company_text("system OPDNBATINF \"N\"\nsystem LASTSHNO01 \"0000000000\"\n");
  text.insert(text.find("  602 \"B\"\n"), "  1226 2.0\n  1234 3.0\n  1242 0.5\n");  // the widget: 3 a unit
  fixture::RunCompany company(text, "note_lines_volume", {"DA0349"});
  const std::string note = printed(company, "", 1, "", nullptr, 3);
  EXPECT_NE(note.find("Volume: 9.00000"), std::string::npos) << note;  // the despatched 3
}

TEST(DespatchNoteLines, TheTechnicalTextPagesAskedForFollowTheProductsLine) {
  const std::string pages = R"(table sttech.m
row
tech_key "01WIDGET              001"
26 "Fits model A"
row
tech_key "  FITTING             001"
26 "Service page"
)";
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + pages, "note_lines_tech");
  const std::string with_pages = printed(company, "", 1, "1");
  const std::size_t line = with_pages.find("WIDGET");
  const std::size_t tech = with_pages.find("Fits model A");
  ASSERT_NE(tech, std::string::npos) << with_pages;
  EXPECT_LT(line, tech);
  EXPECT_LT(tech, with_pages.find("FITTING"));
  EXPECT_EQ(with_pages.find("Service page"), std::string::npos) << with_pages;  // a service line has none
  EXPECT_EQ(printed(company, "", 1).find("Fits model A"), std::string::npos);  // no page list, no text
}

// A row of the line's despatch memo, batch or product that cannot be read
// ends the run with "system_error": the note never prints as if the line
// had no despatch, no batch or no product.
TEST(DespatchNoteLines, ARowOfTheLineThatCannotBeReadEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child runs on this company
  for (const char* table : {"op/opmem.m", "st/stque.m", "st/stock.m"}) {
    SCOPED_TRACE(table);
    std::string text = company_text();
    text.insert(text.find("table opmem.m\n") + 14,
                "row\n  0 \"01WIDGET              000001000001\"\n  48 \"0000100      1\"\n  64 \"1\"\n"
                "  134 3.0\n");
    fixture::RunCompany company(text, "note_lines_damaged", {}, "<ENTER>\n");
    ASSERT_TRUE(fixture::damage_rows(company.file(table)) >= 1);
    EXPECT_EXIT(
        {
          printed(company, "", 1);
          std::exit(9);  // the run went on
        },
        ::testing::ExitedWithCode(exit_status::failed), "");
    EXPECT_NE(company.capture().find("System error"), std::string::npos) << company.capture();
  }
}

// A line of the order that cannot be read ends the run too: the note never
// prints short of its later lines (the walk once ended there quietly).
TEST(DespatchNoteLines, ALineThatCannotBeReadEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "fast");
  fixture::RunCompany company(company_text(), "note_lines_line_damaged", {}, "<ENTER>\n");
  fixture::TableDatabase db(company.file("op/opdet.m"));
  ASSERT_TRUE(db.found());
  ASSERT_TRUE(db.run_on_rows("UPDATE rows SET record = x'00' WHERE k1 = CAST('0000100      3' AS BLOB)"));
  EXPECT_EQ(db.changes(), 1);
  EXPECT_EXIT(
      {
        printed(company, "", 1);
        std::exit(9);  // the run went on
      },
      ::testing::ExitedWithCode(exit_status::failed), "");
  EXPECT_NE(company.capture().find("System error"), std::string::npos) << company.capture();
}

}  // namespace
