// The lines of despatch notes: stock lines by picking-list row with their
// batches, rows marked finished left out, service and comment lines, the
// quantities of the list and single-order modes, the document totals, and
// serial numbers gathered into ranges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/dbi.h"
#include "platform/core/spool.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship_print_options.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/tax/tests/ec_fixture.h"
#include "tools/run_company.h"

namespace {

// Order 0000100 (awaiting despatch) on picking list 000007: line 1 of
// product WIDGET (ordered 10, despatched 3) picked from batches B1 (3) and
// B2 (1), a finished row of 5 left out; a service line; comments for
// despatch documents ("d ") and not ("dx").
constexpr const char* lines_company = R"(
system ST_INSTAL "YES"
system STLIFOFIFO "NONE"
system STSNFORMAT "NNNN"
system STSNCHAR "AN"
table ophtxt
table opmem.m
table stshist.m
table slcust.m
row
  0 "ACME"
  20 "Acme Trading"
table opcustin.m
row
  0 "WIDGET              ACME     ACME-W1"
table stock.m
row
  0 "01WIDGET"
  332 "EA"
  602 "B"
row
  0 "01SERIAL"
  332 "EA"
  450 "S"
  602 "F"
table stque.m
row
  0 "01WIDGET              000001"
  72 "B1"
row
  0 "01WIDGET              000002"
  72 "B2"
row
  0 "01SERIAL              000011"
  50 "1001"
row
  0 "01SERIAL              000012"
  50 "1002"
row
  0 "01SERIAL              000013"
  50 "1003"
row
  0 "01SERIAL              000015"
  50 "1005"
table ophead.m
row
  0 "0000100"
  22 "ACME"
  32 "Acme Trading"
  338 "5"
table opdet.m
row
  0 "0000100"
  10 "   1"
  16 "P"
  18 "01"
  22 "WIDGET"
  44 "Blue widget"
  66 "EA"
  202 10.0
  210 99.0
  218 3.0
  226 2.5
  234 2.0
  274 0.5
  495 "0"
row
  0 "0000100"
  10 "   2"
  16 "S"
  22 "FITTING"
  44 "Fitting service"
  66 "HR"
  202 2.0
  210 2.0
  226 30.0
  234 30.0
  495 "0"
row
  0 "0000100"
  10 "   3"
  16 "C"
  18 "d "
  92 "Handle with care"
row
  0 "0000100"
  10 "   4"
  16 "C"
  18 "dx"
  92 "Internal only"
table oppick.m
row
  0 "000007"
  18 "WIDGET"
  38 "0001"
  44 "0000100      1"
  60 "000001"
  68 3.0
  92 "0"
  102 "01WIDGET"
  178 "O"
row
  0 "000007"
  18 "WIDGET"
  38 "0002"
  44 "0000100      1"
  60 "000002"
  68 1.0
  92 "0"
  102 "01WIDGET"
  178 "O"
row
  0 "000007"
  18 "WIDGET"
  38 "0003"
  44 "0000100      1"
  60 "000002"
  68 5.0
  92 "0"
  102 "01WIDGET"
  178 "X"
)";

// Order 0000200 on picking list 000008: four serials of a serial-numbered
// product.
constexpr const char* serial_order = R"(
row
  0 "0000200"
  22 "ACME"
  338 "5"
)";

std::string serial_rows() {
  std::string rows;
  const char* serials[] = {"000011", "000012", "000013", "000015"};
  for (int i = 0; i < 4; ++i) {
    char row[300];
    std::snprintf(row, sizeof row,
                  "row\n  0 \"000008\"\n  18 \"SERIAL\"\n  38 \"%04d\"\n  44 \"0000200      1\"\n  60 \"%s\"\n"
                  "  68 1.0\n  92 \"0\"\n  102 \"01SERIAL\"\n  178 \"O\"\n",
                  i, serials[i]);
    rows += row;
  }
  return rows;
}

std::string company_text(const std::string& own_keys = "") {
  std::string text = own_keys + std::string(ledger_currency) + note_fixture::note_keys + lines_company;
  text.insert(text.find("table opdet.m\n"), std::string(serial_order).substr(1));
  text.insert(text.find("table oppick.m\n"),
              "row\n  0 \"0000200\"\n  10 \"   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"SERIAL\"\n  66 \"EA\"\n"
              "  150 \"S\"\n  202 4.0\n  495 \"0\"\n");
  return text + serial_rows();
}

// The document, or with a product-label spool number the labels printed on it.
std::string printed(const fixture::RunCompany& company, const char* list_no, int mode, const char* pages = "",
                    int* label_spool = nullptr, int kind = 4) {
  setapp("op", "op_pick_list", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int line = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  const int pick = dbi_open(company.file("op/oppick.m").c_str(), 2, 0, 0);
  const int queue = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "01");
  std::snprintf(options.product_labels, sizeof options.product_labels, "N");
  std::snprintf(options.pagedef, sizeof options.pagedef, "%s", pages);
  options.shipform = -1;
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(9, "notes", &spool, &number, "");
  options.doc_spool = options.doc_spool_no = number;
  FILE* labels = nullptr;
  if (label_spool) {
    options.product_labels[0] = 'Y';
    spoolopn(21, "labels", &labels, label_spool, "");
    options.product_label_spool = options.product_label_spool_no = *label_spool;
  }
  const char* from = mode == 1 ? "0000100" : "";
  despatch_note_print(list_no, pick, head, line, queue, 2, from, "", 'o', "", -1, mode, kind, &options);
  spoolcl(spool, number);
  if (labels) spoolcl(labels, *label_spool);
  for (int handle : {head, line, pick, queue}) dbi_close(handle, 0);
  return note_fixture::spool_text(number);
}

// The detail line of a product: its columns as the form lays them out.
std::string detail(const char* product, const char* description, const char* ordered, const char* quantity,
                   const char* back_order, const char* batch) {
  char line[160];
  std::snprintf(line, sizeof line, "%-20s %-20s %-12s %-12s %-10s %-10s", product, description, ordered, quantity,
                back_order, batch);
  return line;
}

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
)";
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + pages, "note_lines_tech");
  const std::string with_pages = printed(company, "", 1, "1");
  const std::size_t line = with_pages.find("WIDGET");
  const std::size_t tech = with_pages.find("Fits model A");
  ASSERT_NE(tech, std::string::npos) << with_pages;
  EXPECT_LT(line, tech);
  EXPECT_LT(tech, with_pages.find("FITTING"));
  EXPECT_EQ(printed(company, "", 1).find("Fits model A"), std::string::npos);  // no page list, no text
}

}  // namespace

namespace {

// The printed line that holds the text, or "".
std::string line_with(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}

std::string column(const std::string& line, std::size_t from, std::size_t width) {
  std::string cut = line.size() > from ? line.substr(from, width) : "";
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

TEST(DespatchNoteLines, ALineShowsItsOriginalQuantityLanguageTextsAndBarcodes) {
  std::string text = company_text("system OPDNBATINF \"N\"\nsystem OPCUSTLANG \"YES\"\n");
  text.insert(text.find("  338 \"5\"\n"), "  558 \"FR\"\n");            // the order's language
  text.insert(text.find("  495 \"0\"\n"), "  459 12.0\n");             // the widget's original quantity
  const std::string rows = R"(table stfdesc.m
row
  0 "01WIDGET              FR        "
  34 "Gadget bleu"
row
  0 "ddEA                  FR        "
  34 "Piece"
table ceean.m
row
  0 "301WIDGET              "
  24 "5012345678900"
row
  0 "6  FITTING             "
  24 "4006381333931"
)";
  fixture::RunCompany company(text + rows, "note_lines_languages", {"DA0658"});
  const std::string note = printed(company, "", 1);
  const std::string widget = line_with(note, "Blue widget");
  EXPECT_EQ(column(widget, 146, 10), "12") << note;
  EXPECT_EQ(column(widget, 157, 20), "Gadget bleu") << widget;
  EXPECT_EQ(column(widget, 178, 13), "501234567890");
  EXPECT_EQ(column(widget, 191, 1), "0");
  EXPECT_EQ(column(widget, 208, 2), "01");
  EXPECT_EQ(column(widget, 211, 20), "Piece");
  const std::string service = line_with(note, "Fitting service");
  EXPECT_EQ(column(service, 146, 10), "") << service;  // no original quantity
  EXPECT_EQ(column(service, 193, 13), "400638133393") << service;
  EXPECT_EQ(column(service, 206, 1), "1");
  // The heading's fields shared with invoices: the ship department.
  EXPECT_EQ(column(line_with(note, "Customer order:"), 62, 2), "01") << note;
}

TEST(DespatchNoteLines, WithoutTheBarcodeFeatureOrALanguageThoseColumnsStayEmpty) {
  std::string text = company_text("system OPDNBATINF \"N\"\n");
  const std::string rows = R"(table stfdesc.m
row
  0 "01WIDGET              FR        "
  34 "Gadget bleu"
table ceean.m
row
  0 "301WIDGET              "
  24 "5012345678900"
)";
  fixture::RunCompany company(text + rows, "note_lines_no_languages");
  const std::string widget = line_with(printed(company, "", 1), "Blue widget");
  ASSERT_FALSE(widget.empty());
  EXPECT_EQ(column(widget, 157, 20), "");
  EXPECT_EQ(column(widget, 178, 14), "");
  EXPECT_EQ(column(widget, 211, 20), "");
}

TEST(DespatchNoteLines, ALineGoneWholeToABackOrderPrintsAsFullyBackOrdered) {
  std::string text = company_text("system OPDNBATINF \"N\"\n");
  text.insert(text.find("table oppick.m\n"), R"(row
  0 "0000100"
  10 "   5"
  16 "C"
  18 "di"
  22 "GADGET"
  296 "                  10"
  332 "Fully back"
  343 "01"
  92 "Not shown"
)");
  fixture::RunCompany company(text, "note_lines_fully_back");
  const std::string note = printed(company, "", 1);
  EXPECT_NE(note.find("01 GADGET : 10 fully back-ordered"), std::string::npos) << note;
  EXPECT_EQ(note.find("Not shown"), std::string::npos);
}

}  // namespace

namespace {

TEST(DespatchNoteLines, LabelsPerBatchPrintASetForEachPickedBatch) {
  std::string text = company_text();
  text.insert(text.find("  495 \"0\"\n"), "  724 \"2\"\n  730 \"B\"\n");  // the widget: two labels a batch
  fixture::RunCompany company(text, "note_lines_batch_labels");
  int label_spool = 0;
  printed(company, "000007", 2, "", &label_spool);
  const std::string labels = note_fixture::spool_text(label_spool);
  EXPECT_EQ(note_fixture::occurrences(labels, "batch_trace_label"), 4) << labels;
  const std::size_t first = labels.find("B1");
  const std::size_t second = labels.find("B2");
  ASSERT_NE(first, std::string::npos) << labels;
  ASSERT_NE(second, std::string::npos) << labels;
  EXPECT_LT(first, second);
  EXPECT_NE(labels.find("\n3 "), std::string::npos) << labels;  // the quantity of each batch
  EXPECT_NE(labels.find("\n1 "), std::string::npos) << labels;
}

}  // namespace

namespace {

TEST(DespatchNoteLines, ALineOfAnOrderSectionShowsTheSection) {
  const std::string rows = R"(table oporigx.m
row
  line_key "0000100      1"
  original_line "0000100      1"
  original_section "0000100   FLOOR1"
table opsect.m
row
  0 "0000100   FLOOR1"
  22 "Ground floor"
)";
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + rows, "note_lines_sections",
                              {"DA0277", "DA0282"});
  const std::string note = printed(company, "", 1);
  const std::string widget = line_with(note, "Blue widget");
  EXPECT_EQ(column(widget, 232, 10), "FLOOR1") << widget;
  EXPECT_EQ(column(widget, 243, 20), "Ground floor");
  EXPECT_EQ(column(line_with(note, "Fitting service"), 232, 30), "") << note;  // no link, no section
}

}  // namespace

namespace {

TEST(DespatchNoteLines, WithEcTradeTheHeadingShowsTheVatRegistrations) {
  std::string text = company_text("system OPDNBATINF \"N\"\n");
  text.insert(text.find("  338 \"5\"\n"), "  202 \"ACMEINV\"\n");
  const std::string ec = ec_fixture::ec_company("system VATREGGB \"GB123456789\"\n" + ec_fixture::state_file + R"(table slcuste.m
row
  0 "ACMEINV"
  10 "FR999"
  41 "FR"
table opheade.m
row
  0 "0000100"
  29 "DE"
  33 "DE777"
)");
  fixture::RunCompany company(ec + text, "note_lines_ec");
  const std::string heading = line_with(printed(company, "", 1), "Customer order:");
  EXPECT_EQ(column(heading, 89, 15), "GB123456789") << heading;  // our own state's registration
  EXPECT_EQ(column(heading, 105, 16), "DE777");
  EXPECT_EQ(column(heading, 122, 16), "FR999");
}

}  // namespace

namespace {

// The order header's extension rows, written with the header as the
// programs write them.
void set_header_extension(const char* postcode, const char* calc_date) {
  char key[121] = "0000100   ";
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.postcode, sizeof extension.postcode, "%s", postcode);
  std::memcpy(extension.calc_date, calc_date, sizeof extension.calc_date);
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, nullptr, 0, sizeof extension));
  FileUnlock(ophead_file, 2);
}

TEST(DespatchNoteLines, TheHeadingTakesThePostcodeAndLotDateOfTheHeadersExtension) {
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + "table ophdrpc.m\ntable ophdlot.m\n",
                              "note_lines_header_ext", {"DA0820", "DA0740"});
  set_header_extension("AB1 2CD", "01/12/26");
  const std::string note = printed(company, "", 1);
  EXPECT_EQ(column(line_with(note, "AB1 2CD"), 69, 10), "AB1 2CD") << note;
  EXPECT_EQ(column(line_with(note, "Customer order:"), 139, 10), "01/12/26") << note;
}

}  // namespace
