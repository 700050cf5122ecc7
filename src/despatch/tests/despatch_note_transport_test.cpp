// The transport-plan details of despatch notes (DA0746 with DA0820): the
// order's plan row under the heading, or each line's after the line when
// the order is planned per line, with a block per product type.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/tests/note_lines_company.h"
#include "tools/header_extension.h"
#include "tools/run_company.h"

namespace {

using namespace note_lines_fixture;

constexpr const char* order_plan = R"(table optrnsd.m
row
  0 "0000100       "
  16 "0"
  18 "00000001LOAD0001001"
  44 "08:00"
  50 "WEIGHT"
  66 "VOLUME"
  450 40.0
  458 1.5
)";

constexpr const char* line_plan = R"(table optrnsd.m
row
  0 "0000100      1"
  16 "1"
  18 "00000002LOAD0002007"
  44 "09:30"
  50 "WEIGHT"
  82 "PALLETS"
  450 12.5
  466 3.0
)";

// The order planned at the level given: as a whole, with a plan row of
// two product types; per line, with a plan row for its first line.
std::string transport_company(char level) {
  return company_text() + "table ophdrpc.m\ntable ophdtp.m\ntable opdttp.m\n" + (level == '0' ? order_plan : line_plan);
}

TEST(DespatchNoteTransport, AnOrderPlannedAsAWholeShowsItsRowUnderTheHeading) {
  fixture::RunCompany company(transport_company('0'), "note_transport_order", {"DA0746", "DA0820"});
  fixture::set_planning_level("0000100", '0');
  const std::string note = printed(company, "", 1);
  const std::string delivery = line_with(note, "Delivery:");
  ASSERT_FALSE(delivery.empty()) << note;
  EXPECT_EQ(column(delivery, 12, 14), "") << delivery;  // no line for a whole order
  EXPECT_EQ(column(delivery, 27, 8), "00000001") << delivery;
  EXPECT_EQ(column(delivery, 36, 8), "LOAD0001");
  EXPECT_EQ(column(delivery, 45, 3), "001");
  EXPECT_EQ(column(delivery, 58, 5), "08:00");
  EXPECT_LT(note.find("Delivery:"), note.find("Blue widget")) << note;
  EXPECT_EQ(column(line_with(note, "WEIGHT"), 18, 20), "40.00") << note;
  EXPECT_EQ(column(line_with(note, "VOLUME"), 18, 20), "1.50") << note;
  EXPECT_EQ(note_fixture::occurrences(note, "LOAD0002"), 0) << note;
}

TEST(DespatchNoteTransport, AnOrderPlannedPerLineShowsEachLinesRowAfterIt) {
  fixture::RunCompany company(transport_company('1'), "note_transport_lines", {"DA0746", "DA0820"});
  fixture::set_planning_level("0000100", '1');
  const std::string note = printed(company, "", 1);
  const std::string delivery = line_with(note, "Delivery:");
  ASSERT_FALSE(delivery.empty()) << note;
  EXPECT_EQ(column(delivery, 12, 14), "0000100      1") << delivery;
  EXPECT_EQ(column(delivery, 36, 8), "LOAD0002");
  EXPECT_EQ(column(delivery, 45, 3), "007");
  EXPECT_EQ(column(delivery, 58, 5), "09:30");
  EXPECT_EQ(note_fixture::occurrences(note, "Delivery:"), 1) << note;
  const std::size_t widget = note.find("Blue widget");
  EXPECT_LT(widget, note.find("Delivery:"));
  EXPECT_LT(note.find("Delivery:"), note.find("Fitting service"));
  EXPECT_EQ(column(line_with(note, "WEIGHT"), 18, 20), "12.50") << note;
  // A filled type after an empty one still prints after a line.
  EXPECT_EQ(column(line_with(note, "PALLETS"), 18, 20), "3.00") << note;
  EXPECT_EQ(note.find("VOLUME"), std::string::npos) << note;
}

TEST(DespatchNoteTransport, NoDetailsWithoutBothFeatures) {
  fixture::RunCompany company(transport_company('1'), "note_transport_off", {"DA0746"});
  EXPECT_EQ(printed(company, "", 1).find("Delivery:"), std::string::npos);
}

// Both orders on list 000007, each planned as a whole: 0000100 in batch 1,
// 0000200 in an earlier batch 0.
std::string two_planned_orders() {
  std::string text = company_text();
  std::string serials = serial_rows();
  const std::size_t at = text.rfind(serials);
  for (std::size_t p = serials.find("\"000008\""); p != std::string::npos; p = serials.find("\"000008\"", p))
    serials.replace(p, 8, "\"000007\"");
  for (std::size_t p = serials.find("38 \"000"); p != std::string::npos; p = serials.find("38 \"000", p))
    serials.replace(p, 7, "38 \"010");
  text.replace(at, serial_rows().size(), serials);
  return text + "table ophdrpc.m\ntable ophdtp.m\ntable opdttp.m\n" + order_plan +
         "row\n  0 \"0000200       \"\n  16 \"0\"\n  18 \"00000000LOAD0009001\"\n";
}

// The notes of picking list 000007 in the order given, with the load range
// given; the number of notes printed in *count when asked.
std::string list_notes(const fixture::RunCompany& company, char sort_by, int* count = nullptr,
                       const char* load_range = nullptr, int doc_kind = note_kind::despatch_note) {
  setapp("op", "op_pick_list", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int line = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  const int pick = dbi_open(company.file("op/oppick.m").c_str(), 2, 0, 0);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "01");
  std::snprintf(options.product_labels, sizeof options.product_labels, "N");
  options.shipform = -1;
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(9, "notes", &spool, &number, "");
  options.doc_spool = options.doc_spool_no = number;
  despatch_note_print("000007", pick, head, line, -1, 2, "", "", sort_by, "", -1, 2, doc_kind, &options, load_range);
  spoolcl(spool, number);
  for (int handle : {head, line, pick}) dbi_close(handle, 0);
  const std::string note = note_fixture::spool_text(number);
  if (count) *count = int{options.doc_count};
  return note;
}

TEST(DespatchNoteTransport, AListSortedByTransportPrintsItsOrdersInBatchAndLoadOrder) {
  fixture::RunCompany company(two_planned_orders(), "note_transport_sort", {"DA0746", "DA0820"});
  for (const char* order : {"0000100", "0000200"}) fixture::set_planning_level(order, '0', '2');
  int count = 0;
  const std::string note = list_notes(company, 'l', &count);
  EXPECT_EQ(count, 2) << note;
  const std::size_t first = note.find("LOAD0009"), second = note.find("LOAD0001");
  ASSERT_NE(first, std::string::npos) << note;
  ASSERT_NE(second, std::string::npos) << note;
  EXPECT_LT(first, second) << note;
  EXPECT_LT(note.find("0000200"), note.find("0000100")) << note;
}

// In transport-load order a note of an order planned per line holds the
// lines of the load: the line whose plan is released on its transport row,
// not the order's other lines.
TEST(DespatchNoteTransport, ALoadSortedNoteOfAnOrderPlannedPerLineHoldsTheLinesOfTheLoad) {
  const std::string released = "table opdttp.m\nrow\n  0 \"0000100      1\"\n  16 \"y\"\n  18 \"2\"\n";
  std::string text = company_text() + "table ophdrpc.m\ntable ophdtp.m\n" + released + line_plan;
  fixture::RunCompany company(text, "note_transport_load_lines", {"DA0746", "DA0820"});
  fixture::set_planning_level("0000100", '1');
  int count = 0;
  const std::string note = list_notes(company, 'l', &count);
  EXPECT_EQ(count, 1) << note;
  EXPECT_NE(note.find("Blue widget"), std::string::npos) << note;
  EXPECT_NE(note.find("LOAD0002"), std::string::npos) << note;
  EXPECT_EQ(note.find("Fitting service"), std::string::npos) << note;  // not planned on the load
}

}  // namespace

namespace {

// The despatch notes of list 000007 in the order given, with the load range
// given; the order numbers in the order they printed.
std::string orders_printed(const fixture::RunCompany& company, char sort_by, const char* load_range,
                           int doc_kind = note_kind::despatch_note) {
  const std::string note = list_notes(company, sort_by, nullptr, load_range, doc_kind);
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const char* order : {"0000100", "0000200"})
    if (note.find(order) != std::string::npos) found.emplace_back(note.find(order), order);
  std::sort(found.begin(), found.end());
  std::string orders;
  for (const auto& [at, order] : found) orders += (orders.empty() ? "" : " ") + order;
  return orders;
}

}  // namespace

// In transport-load order the run walks the transport rows from the load
// range's first batch and load: only plans released for despatch ("2") and
// rows within the range print; by order number, "OPTPLHUNP" holds back a
// plan not yet released. A ship note in load order takes the first order.
TEST(DespatchNoteTransport, TransportRowsChooseTheOrdersOfALoadSortedList) {
  const struct {
    const char* name;
    char status_100;  // plan status of order 0000100 (0000200 is released)
    bool hold_unreleased;
    char sort_by;
    const char* load_range;
    const char* printed;
    int doc_kind = note_kind::despatch_note;
  } cases[] = {
      {"all released", '2', false, 'l', "", "0000200 0000100"},
      {"one not released", '1', false, 'l', "", "0000200"},
      {"from batch 1", '2', false, 'l', "00000001                        ", "0000100"},
      {"loads up to 5", '2', false, 'l', "                        LOAD0005", "0000100"},
      {"by number, held", '1', true, 'o', "", "0000200"},
      {"by number, not held", '1', false, 'o', "", "0000100 0000200"},
      {"ship note by load", '2', false, 'l', "", "0000200", note_kind::ship_note},
      {"ship notes by number", '2', false, 'o', "", "0000100 0000200", note_kind::ship_note},
  };
  for (const auto& c : cases) {
    std::string held = c.hold_unreleased ? "system OPTPLHUNP \"YES\"\n" : "";
    if (c.doc_kind == note_kind::ship_note) held += "system LASTSHNO01 \"0000000000\"\n";
    fixture::RunCompany company(held + two_planned_orders(), "note_transport_rows", {"DA0746", "DA0820"});
    fixture::set_planning_level("0000100", '0', c.status_100);
    fixture::set_planning_level("0000200", '0', '2');
    EXPECT_EQ(orders_printed(company, c.sort_by, c.load_range, c.doc_kind), c.printed) << c.name;
  }
}
