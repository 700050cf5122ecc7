// The bulk run of despatch confirmation (mode "B") from keystroke scripts:
// the list typed, looked up and reviewed, discarded or despatched, and the
// orders of a transport load.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/capture_screens.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

const std::vector<std::string> transport_planning = {"DA0746", "DA0820"};

// An order of customer C1 with its alpha code and status; its one line
// allocated 10 of P1.
std::string bulk_order(const char* number, const char* alpha, const char* status) {
  return std::string("row\n  0 \"") + number + "\"\n  12 \"" + alpha + "\"\n  22 \"C1\"\n  32 \"Acme Ltd\"\n" +
         "  338 \"" + status + "\"\n  747 \"N\"\n";
}

std::string bulk_line(const char* number) {
  return std::string("row\n  0 \"") + number + "   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 10.0\n" +
         "  210 10.0\n  234 10.0\n  507 10.0\n  515 10.0\n  539 10.0\n";
}

// Orders 100 (alpha ABC), 200 (XYZ) and 300 awaiting despatch, 400 not yet
// sent its despatch note.
std::string bulk_rows(const std::string& extra = "") {
  return extra + "table ophead.m\n" + bulk_order("0000000100", "ABC", "6") + bulk_order("0000000200", "XYZ", "6") +
         bulk_order("0000000300", "KLM", "6") + bulk_order("0000000400", "NOP", "5") +
         "table slcust.m\nrow\n  0 \"C1\"\n"
         "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 100.0\n  626 40.0\n"
         "table opdet.m\n" +
         bulk_line("0000000100") + bulk_line("0000000200") + bulk_line("0000000300") + bulk_line("0000000400");
}

fixture::ProgramRun run_bulk(const DespatchCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:despatch_confirm 'B,,'", keys,
                            "CYCLOR_NOW='2025-03-14 10:00:00' CYCLOR_RESOURCES='" +
                                std::string(CYCLOR_SOURCE_DIR) + "/resources'");
}

ophead_rec header_of(const DespatchCompany& company, const char* number) {
  ophead_rec header{};
  EXPECT_TRUE(fixture::read_row(company.file("op/ophead.m"), number, &header, sizeof header)) << number;
  return header;
}

opdet_rec line_of(const DespatchCompany& company, const char* number) {
  opdet_rec line{};
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), std::string(number) + "   1", &line, sizeof line));
  return line;
}

bool despatched(const DespatchCompany& company, const char* number) {
  return header_of(company, number).status[0] == '7' && line_of(company, number).order_line_status[0] == 'D';
}

// The first list takes 100, refuses it again as a duplicate, finds 200 by
// its alpha code "XYZ" and takes 300 from the sequence browse after 200; F1
// at the confirmation discards it. The second list (100 and 200) is
// despatched: each order whole, at its list date.
TEST(BulkDespatchProgram, ListTypedDiscardedThenDespatched) {
  DespatchCompany company(bulk_rows(), "bulk_list");
  const fixture::ProgramRun run = run_bulk(company,
                                           "0000000100<F9>\n<F9>\n"
                                           "0000000100<F9>\n<ENTER>\n"
                                           "a/XYZ<F2>\n<F9>\n<F9>\n<F9>\n"
                                           "<F9>\n<ENTER>\n<ENTER>\n<F9>\n<F9>\n"
                                           "<F1>\n<F1>\n"
                                           "0000000100<F9>\n<F9>\n"
                                           "0000000200<F9>\n20/03/25<F9>\n"
                                           "<F1>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> waits = fixture::capture_waits(run.capture);
  ASSERT_GE(waits.size(), 21u) << run.capture;
  EXPECT_TRUE(fixture::shows(waits[3], "The order is already in the list")) << waits[3];
  // The alpha look-up starts at "XYZ"; the order it gives is read with F9.
  EXPECT_TRUE(fixture::shows(waits[5], "XYZ")) << waits[5];
  EXPECT_TRUE(fixture::shows(waits[6], "0000000200")) << waits[6];
  // The sequence browse shows the orders one by one; Enter goes on.
  EXPECT_TRUE(fixture::shows(waits[9], "0000000100")) << waits[9];
  EXPECT_TRUE(fixture::shows(waits[11], "0000000300")) << waits[11];
  EXPECT_TRUE(fixture::shows(waits[14], "F9 Despatch the orders, F1 Discard the list")) << waits[14];
  EXPECT_TRUE(despatched(company, "0000000100")) << run.capture;
  EXPECT_TRUE(despatched(company, "0000000200")) << run.capture;
  EXPECT_EQ(header_of(company, "0000000300").status[0], '6');
  EXPECT_EQ(line_of(company, "0000000300").order_line_status[0], '\0');
  EXPECT_STREQ(header_of(company, "0000000100").date_despatched, "14/03/25");
  EXPECT_STREQ(header_of(company, "0000000200").date_despatched, "20/03/25");
  EXPECT_DOUBLE_EQ(line_of(company, "0000000100").qty_despatched, 10);
  EXPECT_FALSE(despatch_fixture::row_locked_elsewhere(company.file("op/ophead.m"), "0000000100", sizeof(ophead_rec)));
  // The progress form: the last order despatched and its number.
  const std::string end = run.capture.substr(run.capture.rfind("--- end of run"));
  EXPECT_TRUE(fixture::shows(end, "Despatching order 0000000200   Number        2")) << end;
}

// An order that takes nothing from stock - a service alone, or a product line
// with nothing allocated - is despatched and completed in the one run, from
// a typed list or a transport load: its lines "D" at 0, its header
// despatched and dated, as the named mode leaves it.
TEST(BulkDespatchProgram, OrderTakingNothingFromStockCompletesAtOnce) {
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"a service alone",
       "row\n  0 \"0000000100   1\"\n  16 \"S\"\n  22 \"SV1\"\n  202 1.0\n  234 30.0\n  507 1.0\n  539 30.0\n"},
      {"nothing allocated",
       "row\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 10.0\n  234 10.0\n  507 10.0\n"
       "  539 10.0\n"},
  };
  const struct {
    const char* name;
    bool by_load;
    const char* keys;
  } ways[] = {{"by list", false, "0000000100<F9>\n<F9>\n<F1>\n<F9>\n"},
              {"by load", true, "<F4>\nB1<DOWN>R1<DOWN>14/03/25<F9>\n<F9>\n<F1>\n<F9>\n"}};
  for (const auto& way : ways) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ", " + c.name);
      const std::string load =
          "table ophdrpc.m\ntable ophdtp.m\ntable opdttp.m\ntable slcsttp.m\ntable tpexpb.m\nrow\n  0 \"B1\"\n"
          "  101 \"2\"\ntable optrnsd.m\nrow\n  0 \"0000000100   1\"\n  18 \"B1      R1      001\"\n";
      DespatchCompany company((way.by_load ? load : "") + "table ophead.m\n" + bulk_order("0000000100", "ABC", "6") +
                                  "table slcust.m\nrow\n  0 \"C1\"\n"
                                  "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 100.0\n"
                                  "table opdet.m\n" + c.line,
                              "bulk_nothing_taken", way.by_load ? transport_planning : std::vector<std::string>{});
      const fixture::ProgramRun run = run_bulk(company, way.keys);
      ASSERT_EQ(run.status, 0) << run.output << run.capture;
      const ophead_rec header = header_of(company, "0000000100");
      EXPECT_EQ(header.status[0], '7') << run.capture;
      EXPECT_STREQ(header.date_despatched, "14/03/25");
      const opdet_rec line = line_of(company, "0000000100");
      EXPECT_EQ(line.order_line_status[0], 'D');
      EXPECT_DOUBLE_EQ(line.qty_despatched, 0);
    }
  }
}

// A part despatch in bulk settled with F3 (no back order) or F6 (back
// order): the order keeps its vehicle reference, as no shipping details were
// asked to replace it. Its second line has nothing allocated, so the first
// alone goes. F1 despatches nothing of it: the question is asked with its
// document rolled back, and the order stays as it was.
TEST(BulkDespatchProgram, PartDespatchKeepsTheOrdersVehicle) {
  // F6 tells the back order's number, F1 that the order is left as it was.
  const struct {
    const char* keys;
    char status;
    char line_status;
  } cases[] = {{"<F3>\n", '7', 'D'}, {"<F6>\n<ENTER>\n", '7', 'D'}, {"<F1>\n<ENTER>\n", '6', '\0'}};
  for (const auto& c : cases) {
    const char* keys = c.keys;
    SCOPED_TRACE(keys);
    DespatchCompany company("system OPLASTORD \"0000000500\"\ntable ophead.m\n" + bulk_order("0000000100", "ABC", "6") + "  444 \"VAN 7\"\n" +
                                "table slcust.m\nrow\n  0 \"C1\"\n"
                                "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 100.0\n  626 40.0\n"
                                "table opdet.m\n" + bulk_line("0000000100") +
                                "row\n  0 \"0000000100   2\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 5.0\n"
                                "  234 10.0\n  507 5.0\n  539 10.0\n",
                            "bulk_part_vehicle");
    const fixture::ProgramRun run = run_bulk(company, "0000000100<F9>\n<F9>\n<F1>\n<F9>\n" + std::string(keys));
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const ophead_rec header = header_of(company, "0000000100");
    EXPECT_EQ(header.status[0], c.status) << run.capture;
    EXPECT_STREQ(header.vehicle_ref, "VAN 7") << run.capture;
    EXPECT_EQ(line_of(company, "0000000100").order_line_status[0], c.line_status);
  }
}

// Orders 0000000101 onwards, as many as asked, all awaiting despatch.
std::string numbered_orders(int count) {
  std::string headers = "table ophead.m\n", lines = "table opdet.m\n";
  for (int n = 1; n <= count; ++n) {
    char number[11];
    std::snprintf(number, sizeof number, "%010d", 100 + n);
    headers += bulk_order(number, "A", "6");
    lines += bulk_line(number);
  }
  return headers + "table slcust.m\nrow\n  0 \"C1\"\n" +
         "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 1000.0\n  626 1000.0\n" + lines;
}

std::string typed_orders(int from, int to) {
  std::string keys;
  for (int n = from; n <= to; ++n) keys += "0000000" + std::to_string(100 + n) + "<F9>\n<F9>\n";
  return keys;
}

// Thirteen orders fill page 1 (twelve rows) and start page 2. The review
// pages on, changes a date, removes the last entry (back to page 1) and the
// second; the eleven left are despatched. A blank date is asked again.
TEST(BulkDespatchProgram, ListPagedAndReviewed) {
  DespatchCompany company(numbered_orders(13), "bulk_review");
  const std::string keys = "0000000101<F9>\n<CLEAR><F9>\n<ENTER>\n15/03/25<F9>\n" + typed_orders(2, 13) +
                           "<F3>\n<F6>\n<F8>\n25/03/25<F9>\n<F5>\n<F7>\n<F5>\n<F9>\n<F1>\n<F9>\n";
  const fixture::ProgramRun run = run_bulk(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "The despatch date must be given")) << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "Page 2   of 2")) << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "F5 Remove the order, F8 Change its date")) << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "25/03/25")) << run.capture;
  EXPECT_STREQ(header_of(company, "0000000101").date_despatched, "15/03/25");
  for (int n = 1; n <= 13; ++n) {
    const std::string number = "0000000" + std::to_string(100 + n);
    EXPECT_EQ(despatched(company, number.c_str()), n != 2 && n != 13) << number;
  }
}

// The sequence browse passes over a held order; F1 in it on the first row
// ends the list, and on the empty list the first F1 only starts the browse
// afresh: the second leaves the run.
TEST(BulkDespatchProgram, SequenceBrowseThenTwoExits) {
  std::string rows = bulk_rows();
  const std::string first = "  0 \"0000000100\"\n";
  rows.replace(rows.find(first), first.size(), first + "  340 \"H\"\n");
  const struct {
    const char* keys;
    int status;
  } cases[] = {{"<F9>\n<F9>\n<F1>\n<F1>\n", 0}, {"<F9>\n<F9>\n<F1>\n", 3}};
  for (const auto& c : cases) {
    DespatchCompany company(rows, "bulk_browse");
    const fixture::ProgramRun run = run_bulk(company, c.keys);
    EXPECT_EQ(run.status, c.status) << c.keys << run.output << run.capture;
    const std::vector<std::string> waits = fixture::capture_waits(run.capture);
    ASSERT_GE(waits.size(), 3u) << run.capture;
    EXPECT_TRUE(fixture::shows(waits[1], "Order held")) << waits[1];
    EXPECT_TRUE(fixture::shows(waits[2], "0000000200")) << waits[2];
    EXPECT_EQ(header_of(company, "0000000200").status[0], '6');
  }
}

// Removing the only entry ends the review; F3 on the first row of an empty
// list is not taken. Either way nothing is left to despatch.
TEST(BulkDespatchProgram, ReviewOfNothingLeft) {
  const struct {
    const char* keys;
    bool reviewed;
  } cases[] = {{"0000000101<F9>\n<F9>\n<F3>\n<F5>\n<F1>\n", true}, {"<F3>\n<F1>\n", false}};
  for (const auto& c : cases) {
    DespatchCompany company(numbered_orders(1), "bulk_review_empty");
    const fixture::ProgramRun run = run_bulk(company, c.keys);
    ASSERT_EQ(run.status, 0) << c.keys << run.output << run.capture;
    EXPECT_EQ(fixture::shows(run.capture, "F5 Remove the order"), c.reviewed) << c.keys << run.capture;
    EXPECT_FALSE(fixture::shows(run.capture, "F9 Despatch the orders")) << c.keys << run.capture;
    EXPECT_EQ(header_of(company, "0000000101").status[0], '6');
  }
}

// A form whose order array has 15 rows still pages by 12: the thirteenth
// order starts page 2.
TEST(BulkDespatchProgram, LongerFormPagesByTwelve) {
  DespatchCompany company(numbered_orders(13), "bulk_form15");
  const std::string resources = company.file("resources");
  std::filesystem::copy(std::string(CYCLOR_SOURCE_DIR) + "/resources", resources,
                        std::filesystem::copy_options::recursive);
  const std::string form_file = resources + "/forms/op/despatch_confirm.frm";
  std::stringstream text;
  text << std::ifstream(form_file).rdbuf();
  std::string forms = text.str();
  const std::string twelve = "array order 4 2 10 12";
  ASSERT_NE(forms.find(twelve), std::string::npos);
  forms.replace(forms.find(twelve), twelve.size(), "array order 4 2 10 15");
  // The page numbers move below the longer list.
  for (const char* item : {"text 17  2", "field page_number 17", "text 17 11", "field page_total 17"}) {
    const std::size_t at = forms.find(item, forms.find("form bulk\n"));
    ASSERT_NE(at, std::string::npos) << item;
    forms.replace(forms.find("17", at), 2, "20");
  }
  std::ofstream(form_file) << forms;
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:despatch_confirm 'B,,'", typed_orders(1, 13) + "<F1>\n<F1>\n<F1>\n",
                         "CYCLOR_RESOURCES='" + resources + "'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> waits = fixture::capture_waits(run.capture);
  ASSERT_EQ(waits.size(), 29u) << run.capture;
  // Typing the thirteenth order: page 2, its first row.
  EXPECT_TRUE(fixture::shows(waits[24], "Page 2   of 2")) << waits[24];
  EXPECT_FALSE(fixture::shows(waits[24], "0000000101")) << waits[24];
}

// The fiftieth order ends the list: the confirmation follows at once.
TEST(BulkDespatchProgram, FiftiethOrderEndsTheList) {
  DespatchCompany company(numbered_orders(51), "bulk_fifty");
  const fixture::ProgramRun run = run_bulk(company, typed_orders(1, 50) + "<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(despatched(company, "0000000150")) << run.capture;
  EXPECT_EQ(header_of(company, "0000000151").status[0], '6');
}

// Load B1/R1: order 100 (drop 001), 400 (002, not yet sent its despatch
// note), 200 (003) and a second line of 100 (004); load B1/R2 holds order
// 300.
std::string load_rows(const char* batch_status) {
  return std::string("table ophdrpc.m\ntable ophdtp.m\ntable opdttp.m\ntable slcsttp.m\ntable tpexpb.m\nrow\n  0 \"B1\"\n  101 \"") + batch_status +
         "\"\n"
         "table optrnsd.m\n"
         "row\n  0 \"0000000100   1\"\n  18 \"B1      R1      001\"\n"
         "row\n  0 \"0000000400   1\"\n  18 \"B1      R1      002\"\n"
         "row\n  0 \"0000000200   1\"\n  18 \"B1      R1      003\"\n"
         "row\n  0 \"0000000100   2\"\n  18 \"B1      R1      004\"\n"
         "row\n  0 \"0000000300   1\"\n  18 \"B1      R2      001\"\n";
}

// F4 chooses a load: an unknown batch or route is refused; the accepted
// load's orders are despatched in drop order at its delivery date; the one
// not awaiting despatch, and 100 met again on its second line, are refused
// without counting.
TEST(BulkDespatchProgram, LoadDespatchedInDropOrder) {
  DespatchCompany company(bulk_rows(load_rows("2")), "bulk_load", transport_planning);
  const fixture::ProgramRun run = run_bulk(company,
                                           "<F4>\nB9<F9>\n<ENTER>\nB1<DOWN>R9<F9>\n<ENTER>\n"
                                           "R1<DOWN>21/03/25<F9>\n<F9>\n<ENTER>\n<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "F4 Despatch by load")) << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "No transport plan has this batch number")) << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "The batch has no such route")) << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "No despatch note has been sent for the order")) << run.capture;
  EXPECT_TRUE(despatched(company, "0000000100")) << run.capture;
  EXPECT_TRUE(despatched(company, "0000000200")) << run.capture;
  EXPECT_STREQ(header_of(company, "0000000200").date_despatched, "21/03/25");
  EXPECT_EQ(header_of(company, "0000000300").status[0], '6');
  EXPECT_EQ(header_of(company, "0000000400").status[0], '5');
  const std::string end = run.capture.substr(run.capture.rfind("--- end of run"));
  EXPECT_TRUE(fixture::shows(end, "Despatching order 0000000200   Number        2")) << end;
}

// A load left with F1, or discarded at the confirmation, does not stand for
// the list typed afterwards.
TEST(BulkDespatchProgram, ListAfterAbandonedLoadsIsDespatched) {
  DespatchCompany company(bulk_rows(load_rows("2")), "bulk_load_discarded", transport_planning);
  const fixture::ProgramRun run = run_bulk(company,
                                           "<F4>\n<F1>\n<F4>\nB1<DOWN>R1<F9>\n<F1>\n"
                                           "0000000300<F9>\n<F9>\n<F1>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(despatched(company, "0000000300")) << run.capture;
  EXPECT_EQ(header_of(company, "0000000100").status[0], '6');
  EXPECT_EQ(header_of(company, "0000000200").status[0], '6');
}

}  // namespace
