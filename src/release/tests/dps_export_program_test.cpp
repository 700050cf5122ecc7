// The transport-planning export program run from keystroke scripts: batch
// numbers from "OPTPLLASTB", the refusal of a malformed one, and the export
// file of a new batch with the marks it leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/screen/forms.h"
#include "src/release/planning_export/export_file.h"
#include "src/release/planning_export/planning_rows.h"
#include "src/release/tests/transport_customer.h"
#include "src/release/transport/transport_tables.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const std::vector<std::string> planning = {"DA0746", "DA0820"};

std::string batches_company(const char* last_batch) {
  return std::string("system OPTPLLASTB \"") + last_batch + R"("
table tpexpb.m
row
batch "00000100"
status "0"
row
batch "00000101"
status "0"
table optrnsd.m
)";
}

fixture::ProgramRun run_export(const fixture::RunCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:dps_export", keys,
                            "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

tpexpb_rec stored_batch(const char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", number);
  tpexpb_rec batch{};
  EXPECT_TRUE(FileRead(tpexpb_file, 1, "D", 1, key, 0, &batch, 0)) << number;
  return batch;
}

// Order SO12345678 for CUST1 ("Smith, Jones & Co"), planned as a whole and
// in status "1", in batch 00000100 (status "0") with an order-level row; its
// plan: booking-in 07:30, priority 3, vehicle TRK01.
constexpr const char* export_company = R"(
system OPTPLLASTB "00000101"
system OPMAXORDLN "8"
system OPTPLCOMMA ";"
table tpexpb.m
row
batch "00000100"
status "0"
table optrnsd.m
row
key "SO12345678    "
batch_load_drop "00000100"
action "A"
450 12.4
458 3.0
table opordtp.m
row
key "SO12345678    "
bookin_time "07:30"
vehicle_type "TRK01"
table ophead.m
row
order_no "SO12345678"
customer "CUST1"
32 "Smith, Jones & Co"
66 "Mill Lane"
status "5"
table ophdtp.m
table ophdrpc.m
table opdet.m
table opdttp.m
table opforbid.m
table slcust.m
row
customer "CUST1"
telephone "01234 567890"
table slcsttp.m
)";

void prepare_export_order() {
  ophead_rec header{};
  ophead_xstruct header_ext{};
  ASSERT_TRUE(read_order_planning("SO12345678", true, &header, &header_ext));
  std::snprintf(header_ext.planning_level, sizeof header_ext.planning_level, "0");
  std::snprintf(header_ext.planning_status, sizeof header_ext.planning_status, "1");
  ASSERT_TRUE(rewrite_order_planning(header, header_ext));
  FileUnlock(ophead_file, 2);
  char key[121] = "SO12345678    ";
  opordtp_rec plan{};
  ASSERT_TRUE(FileRead(opordtp_file, 2, "D", 1, key, 1, &plan, 0));
  plan.priority = 3;
  ASSERT_TRUE(FileRewrite(opordtp_file, 2, &plan));
  FileUnlock(opordtp_file, 2);
  change_cust1_transport([](slcust_xstruct& ext) {
    std::snprintf(ext.working_days, sizeof ext.working_days, "1111100");
    std::snprintf(ext.start_time_window, sizeof ext.start_time_window, "08:0013:00");
    std::snprintf(ext.end_time_window, sizeof ext.end_time_window, "12:0017:30");
  });
}

}  // namespace

TEST(DpsExportProgram, NewNumberPassesOverBatchesOnFile) {
  const fixture::RunCompany company(batches_company("00000099"), "dps_new_number", planning);
  // F6 numbers a new batch; F1 leaves its selection screen, F1 the program.
  const fixture::ProgramRun run = run_export(company, "<F6>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(holds(run.capture, "Batch              00000102")) << run.capture;
  char value[64] = "";
  SysKeyCopy("OPTPLLASTB", value);
  EXPECT_STREQ(value, "00000102");
  char key[121] = "00000102";
  EXPECT_FALSE(FileFindKey(tpexpb_file, 1, "D", 1, key)) << "nothing built, nothing written";
}

// A batch that cannot be read is not taken for a free number: the number
// is not offered for a new batch.
TEST(DpsExportProgram, AnUnreadableBatchIsNoFreeNumber) {
  const fixture::RunCompany company(batches_company("00000099"), "dps_unreadable_batch", planning);
  ASSERT_EQ(fixture::damage_rows(company.file("op/tpexpb.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 8) = '00000100'"), 1);
  // F6, Enter on the refusal, F1 leaves the program.
  const fixture::ProgramRun run = run_export(company, "<F6>\n<ENTER>\n<F1>\n");
  EXPECT_TRUE(holds(run.capture, "Batch 00000100 could not be read")) << run.capture;
  EXPECT_FALSE(holds(run.capture, "Batch              00000100")) << run.capture;
}

TEST(DpsExportProgram, MalformedLastBatchNumberEndsTheProgram) {
  for (const char* last : {"123", "-0000001", "0000012A"}) {
    const fixture::RunCompany company(batches_company(last), "dps_bad_last", planning);
    const fixture::ProgramRun run = run_export(company, "<ENTER>\n");
    EXPECT_EQ(run.status, 1) << last << run.output << run.capture;
    EXPECT_TRUE(holds(run.capture, "System key OPTPLLASTB must hold eight digits")) << last << run.capture;
    EXPECT_FALSE(holds(run.capture, "F6 New number")) << "the batch screen never shows: " << last;
  }
}

TEST(DpsExportProgram, ExportWritesTheFileAndMarksTheBatchSent) {
  const fixture::RunCompany company(export_company, "dps_export_file", planning);
  prepare_export_order();
  std::filesystem::create_directory(company.path() + "/D");
  std::ofstream(company.path() + "/D/B1.csv") << "an older export, longer than the new one\n" << std::string(4000, 'x');
  // Batch 00000100, F9; F9 on its actions; directory D, name B1, F9; the
  // file exists: F9 overwrites it; leave.
  const fixture::ProgramRun run = run_export(company, "00000100<F9>\n<F9>\nD\nB1<F9>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(holds(run.capture, "The file exists: overwrite it?")) << run.capture;

  const std::string file = fixture::read_file(company.path() + "/D/B1.csv");
  const std::vector<std::string> lines = split(file, '\n');
  ASSERT_EQ(lines.size(), 3u) << file;  // heading, one record, the empty rest after the last "\n"
  const std::vector<std::string> names = split(lines[0], ',');
  const std::vector<std::string> values = split(lines[1], ',');
  ASSERT_EQ(names.size(), 51u);
  ASSERT_EQ(values.size(), 51u) << lines[1];
  auto value = [&](const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return values[i];
    return std::string("<no column>");
  };
  EXPECT_EQ(value("TYPE"), "");
  EXPECT_EQ(value("ACTION"), "A");
  EXPECT_EQ(value("CALLREF"), "CUST1");
  EXPECT_EQ(value("ORDREF"), "SO123456");
  EXPECT_EQ(value("NAME"), "Smith; Jones & Co");
  EXPECT_EQ(value("ADDRESS1"), "Mill Lane");
  EXPECT_EQ(value("CD"), "D");
  EXPECT_EQ(value("BOOKTIME"), "0730");
  EXPECT_EQ(value("PRIORITY"), "3");
  EXPECT_EQ(value("VEHICLE"), "T");
  EXPECT_EQ(value("CLOSED"), "P1111100");
  EXPECT_EQ(value("OPEN1"), "0800");
  EXPECT_EQ(value("CLOSE2"), "1730");
  EXPECT_EQ(value("PROD1"), "12");
  EXPECT_EQ(value("PROD2"), "3");
  EXPECT_EQ(value("PHONE"), "01234 567890");
  EXPECT_EQ(value("CUSTINFO1"), "");

  EXPECT_EQ(stored_batch("00000100").status[0], '1');
  ophead_rec header{};
  ophead_xstruct header_ext{};
  ASSERT_TRUE(read_order_planning("SO12345678", false, &header, &header_ext));
  EXPECT_EQ(header_ext.planning_status[0], '1');
  char key[121] = "SO12345678    ";
  opordtp_rec plan{};
  ASSERT_TRUE(FileRead(opordtp_file, 1, "D", 1, key, 0, &plan, 0));
  EXPECT_STREQ(plan.batch, "00000100");
}

TEST(DpsExportProgram, SentBatchIsRefusedAndPlannedBatchOffersNoExport) {
  const fixture::RunCompany company(R"(
system OPTPLLASTB "00000101"
table tpexpb.m
row
batch "00000100"
status "1"
row
batch "00000101"
status "2"
table optrnsd.m
)",
                                    "dps_refusals", planning);
  // 00000100 is refused on F9; 00000101 shows its actions: F1 leaves them.
  const fixture::ProgramRun run = run_export(company, "00000100<F9>\n<ENTER>\n00000101<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(holds(run.capture, "Batch 00000100 has been sent to the planner")) << run.capture;
  const std::string actions = run.capture.substr(run.capture.rfind("F8 Orders"));
  EXPECT_FALSE(holds(actions.substr(0, actions.find('\n')), "F9 Export file")) << actions;
}

// Export by batch status: a new batch ("0") sends only items in status "1",
// a batch to re-plan ("3") every item; a withdrawn row gives its withdrawal
// record either way.
TEST(DpsExportProgram, BatchStatusDecidesWhichItemsGo) {
  for (const char batch_status : {'0', '3'}) {
    const fixture::RunCompany company(export_company, "dps_export_status", planning);
    setapp("op", "dps_export", 10);
    optrnsd_rec withdrawn{};
    std::snprintf(withdrawn.key, sizeof withdrawn.key, "ORD7          ");
    std::snprintf(withdrawn.batch_load_drop, sizeof withdrawn.batch_load_drop, "00000100");
    std::snprintf(withdrawn.action, sizeof withdrawn.action, "D");
    ASSERT_TRUE(FileWrite(optrnsd_file, 2, &withdrawn, 0));
    prepare_export_order();
    set_item_planning_status("SO12345678", '0');
    tpexpb_rec batch{};
    char key[121] = "00000100";
    ASSERT_TRUE(FileRead(tpexpb_file, 2, "D", 1, key, 1, &batch, 0));
    batch.status[0] = batch_status;
    const std::string path = company.path() + "/out.csv";
    FILE* stream = topen(path.c_str(), "w", 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(export_planning_batch(batch, stream, path), 1);
    const std::vector<std::string> lines = split(fixture::read_file(path), '\n');
    const bool sent = batch_status == '3';
    ASSERT_EQ(lines.size(), sent ? 4u : 3u) << batch_status;
    const std::vector<std::string> withdrawal = split(lines[1], ',');
    ASSERT_EQ(withdrawal.size(), 51u);
    EXPECT_EQ(withdrawal[0] + withdrawal[1] + "/" + withdrawal[3], "TD/ORD7");
    if (sent) {
      EXPECT_TRUE(holds(lines[2], ",SO123456,")) << lines[2];
    }
    EXPECT_EQ(stored_batch("00000100").status[0], '1');
  }
}

TEST(DpsExportProgram, LongExportPathIsRefusedNotCut) {
  fixture::RunCompany company(export_company, "dps_long_path", planning);
  setapp("op", "dps_export", 10);
  // 32 characters of directory, "/" and B1234567.csv: 45 in all.
  company.script("/tmp/a-directory-name-of-32-char\nB1234567<F9>\n<ENTER>\n<F1>\n");
  openform("main");
  tpexpb_rec batch{};
  std::snprintf(batch.batch, sizeof batch.batch, "00000100");
  std::string path;
  FILE* stream = nullptr;
  EXPECT_EQ(export_file_screen(batch, &path, &stream), 0) << path;
  EXPECT_EQ(stream, nullptr);
  EXPECT_TRUE(holds(company.capture(), "Path longer than 44 characters: /tmp/a-directory-name-of-32-char/B1234567.csv"))
      << company.capture();
}

TEST(DpsExportProgram, NewBatchFromRangesSkipsOrderNumbersLongerThanTheLimit) {
  const fixture::RunCompany company(export_company, "dps_build_skip", planning);
  prepare_export_order();
  set_item_planning_status("SO12345678", '0');
  // F6 numbers 00000102; F9 accepts the ranges as they stand; the pop-up.
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:dps_export", "<F6>\n<F9>\n<ENTER>\n<F1>\n",
                         "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources' " +
                             "CYCLOR_NOW='2026-03-01 09:00:00'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(holds(run.capture, "Order status       1                      6")) << run.capture;
  EXPECT_TRUE(holds(run.capture, "No orders were selected")) << run.capture;
  char key[121] = "00000102";
  EXPECT_FALSE(FileFindKey(tpexpb_file, 1, "D", 1, key));
}

TEST(DpsExportProgram, AFileThatCannotBeWrittenMarksNothingSent) {
  const fixture::RunCompany company(export_company, "dps_export_unwritable", planning, "<ENTER>\n");
  setapp("op", "dps_export", 10);
  prepare_export_order();
  tpexpb_rec batch{};
  char key[121] = "00000100";
  ASSERT_TRUE(FileRead(tpexpb_file, 2, "D", 1, key, 1, &batch, 0));
  const std::string path = company.path() + "/read_only.csv";
  std::ofstream(path) << "";
  FILE* stream = topen(path.c_str(), "r", 0);  // every write fails
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(export_planning_batch(batch, stream, path), 0);
  EXPECT_TRUE(holds(company.capture(), "could not be written: nothing was marked as sent")) << company.capture();
  EXPECT_FALSE(std::filesystem::exists(path)) << "no file is left that the batch does not record as sent";
  EXPECT_EQ(stored_batch("00000100").status[0], '0');
  char plan_key[121] = "SO12345678    ";
  opordtp_rec plan{};
  ASSERT_TRUE(FileRead(opordtp_file, 1, "D", 1, plan_key, 0, &plan, 0));
  EXPECT_STREQ(plan.batch, "");
}

namespace {

// The regular files at the top of the company folder, but those every run
// of a program leaves: its keys, screens and output, and the dictionary's
// tables its first run makes.
std::set<std::string> company_files(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.rfind("db", 0) == 0 || name.rfind("dictionary", 0) == 0) continue;
    names.insert(name);
  }
  for (const char* own : {"keys.txt", "capture.txt", "output.txt"}) names.erase(own);
  return names;
}

}  // namespace

// A path longer than the platform's short texts (here 22 characters) is
// written where it says, and a folder that does not exist is refused: never
// a file of another name in the company folder, never a batch marked sent
// without its file.
TEST(DpsExportProgram, TheExportFileIsWrittenWhereItsPathSaysOrRefused) {
  const struct {
    const char* name;
    bool folder_made;
    const char* after_f9;  // the keys after F9 on the file screen
    char batch_status;
  } cases[] = {{"folder exists", true, "<F1>\n", '1'},
               {"no such folder", false, "<ENTER>\n<F1>\n<F1>\n", '0'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(export_company, "dps_export_path", planning);
    prepare_export_order();
    if (c.folder_made) std::filesystem::create_directory(company.path() + "/exportfiles");
    const std::set<std::string> before = company_files(company.path());
    // Batch 00000100, F9; F9 on its actions; directory and name, F9; then
    // leave (after a refusal's pop-up and F1 off the file screen).
    const fixture::ProgramRun run =
        run_export(company, std::string("00000100<F9>\n<F9>\nexportfiles/\nbatch1<F9>\n") + c.after_f9);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(company_files(company.path()), before) << "nothing written in the company folder";
    const std::string file = company.path() + "/exportfiles/batch1.csv";
    if (c.folder_made) {
      EXPECT_TRUE(holds(fixture::read_file(file), ",SO123456,")) << fixture::read_file(file);
    } else {
      EXPECT_TRUE(holds(run.capture, "The file exportfiles/batch1.csv could not be opened")) << run.capture;
    }
    EXPECT_EQ(stored_batch("00000100").status[0], c.batch_status);
  }
}

// A batch whose every item is left out (here: not in status "1") writes no
// record: the batch is not marked sent and no file is left.
TEST(DpsExportProgram, AnExportThatWritesNothingMarksNothingSent) {
  const fixture::RunCompany company(export_company, "dps_export_nothing", planning, "<ENTER>\n");
  setapp("op", "dps_export", 10);
  prepare_export_order();
  set_item_planning_status("SO12345678", '0');
  tpexpb_rec batch{};
  char key[121] = "00000100";
  ASSERT_TRUE(FileRead(tpexpb_file, 2, "D", 1, key, 1, &batch, 0));
  const std::string path = company.path() + "/empty.csv";
  FILE* stream = topen(path.c_str(), "w", 0);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(export_planning_batch(batch, stream, path), 0);
  EXPECT_TRUE(holds(company.capture(), "Batch 00000100 gave nothing to export")) << company.capture();
  EXPECT_EQ(stored_batch("00000100").status[0], '0');
  EXPECT_FALSE(std::filesystem::exists(path));
}

// An item whose sources are not all on file is logged and left out; the
// rest of the batch is exported. Here the customer has no transport-planning
// row; the batch's withdrawn row still gives its record.
TEST(DpsExportProgram, AnItemWithoutItsSourcesIsLoggedAndLeftOut) {
  const fixture::RunCompany company(export_company, "dps_export_sources", planning);
  setapp("op", "dps_export", 10);
  optrnsd_rec withdrawn{};
  std::snprintf(withdrawn.key, sizeof withdrawn.key, "ORD7          ");
  std::snprintf(withdrawn.batch_load_drop, sizeof withdrawn.batch_load_drop, "00000100");
  std::snprintf(withdrawn.action, sizeof withdrawn.action, "D");
  ASSERT_TRUE(FileWrite(optrnsd_file, 2, &withdrawn, 0));
  ophead_rec header{};
  ophead_xstruct header_ext{};
  ASSERT_TRUE(read_order_planning("SO12345678", true, &header, &header_ext));
  std::snprintf(header_ext.planning_level, sizeof header_ext.planning_level, "0");
  std::snprintf(header_ext.planning_status, sizeof header_ext.planning_status, "1");
  ASSERT_TRUE(rewrite_order_planning(header, header_ext));
  FileUnlock(ophead_file, 2);
  tpexpb_rec batch{};
  char key[121] = "00000100";
  ASSERT_TRUE(FileRead(tpexpb_file, 2, "D", 1, key, 1, &batch, 0));
  const std::string path = company.path() + "/out.csv";
  FILE* stream = topen(path.c_str(), "w", 0);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(export_planning_batch(batch, stream, path), 1) << company.capture();
  const std::vector<std::string> lines = split(fixture::read_file(path), '\n');
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 4), "T,D,");
  const std::string log = fixture::system_log_text();
  EXPECT_TRUE(holds(log, "No transport details for customer CUST1")) << log;
  EXPECT_TRUE(holds(log, "Not exported: SO12345678")) << log;
  EXPECT_EQ(stored_batch("00000100").status[0], '1');
}

namespace {

// The export company with a second order, SO22222222 for CUST1, planned as a
// whole in the same batch, and a customer column of a type the export does
// not know as "CUSTINFO1".
std::string two_order_company() {
  std::string text = export_company;
  auto add_before = [&](const std::string& anchor, const std::string& rows) {
    text.insert(text.find(anchor), rows);
  };
  add_before("table opordtp.m\n", "row\nkey \"SO22222222    \"\nbatch_load_drop \"00000100\"\naction \"A\"\n");
  add_before("table ophead.m\n", "row\nkey \"SO22222222    \"\n");
  add_before("table ophdtp.m\n", "row\norder_no \"SO22222222\"\ncustomer \"CUST1\"\nstatus \"5\"\n");
  return text + "system OPTPLCINF1 \"odd_column\"\n";
}

void add_odd_customer_column() {
  dbcolumn_rec column{};
  dictionary::put_text(column.table, sizeof column.table, "sales_customer");
  dictionary::put_text(column.column, sizeof column.column, "odd_column");
  dictionary::put_number(column.type, sizeof column.type, 2);
  dictionary::put_number(column.offset, sizeof column.offset, 0);
  dictionary::put_number(column.length, sizeof column.length, 8);
  column.storage = ' ';
  column.usage = 'U';
  dictionary::put_number(column.decimals, sizeof column.decimals, 0);
  const int handle = OpenDictTable(2, 1);
  ASSERT_GE(handle, 0);
  EXPECT_GE(dbi_write(handle, &column, sizeof column, 1), 0);
  dbi_close(handle, 0);
}

}  // namespace

// A column the export cannot format is told once the export has ended: a
// pop-up inside its transaction would hold the batch's rows while it stood,
// and a run ended there would leave a file for a batch not marked sent.
// Here the run ends at the second message, after the export.
TEST(DpsExportProgram, AnUnknownColumnTypeIsToldAfterTheExport) {
  const fixture::RunCompany company(two_order_company(), "dps_export_column_type", planning, "<ENTER>\n");
  prepare_export_order();
  ophead_rec header{};
  ophead_xstruct header_ext{};
  ASSERT_TRUE(read_order_planning("SO22222222", true, &header, &header_ext));
  std::snprintf(header_ext.planning_level, sizeof header_ext.planning_level, "0");
  std::snprintf(header_ext.planning_status, sizeof header_ext.planning_status, "1");
  ASSERT_TRUE(rewrite_order_planning(header, header_ext));
  FileUnlock(ophead_file, 2);
  add_odd_customer_column();
  const std::string path = company.path() + "/out.csv";
  EXPECT_EQ(fixture::in_child([&] {
              setapp("op", "dps_export", 10);
              tpexpb_rec batch{};
              char key[121] = "00000100";
              if (!FileRead(tpexpb_file, 2, "D", 1, key, 1, &batch, 0)) return 1;
              FILE* stream = topen(path.c_str(), "w", 0);
              if (!stream) return 1;
              return export_planning_batch(batch, stream, path) == 1 ? 0 : 2;
            }),
            3)
      << "out of keys at the second message";
  EXPECT_TRUE(holds(company.capture(), "Unknown column type of odd_column")) << company.capture();
  EXPECT_EQ(split(fixture::read_file(path), '\n').size(), 4u) << "heading and two records";
  // The whole batch is marked sent, both orders with it.
  EXPECT_EQ(stored_batch("00000100").status[0], '1');
  for (const char* order : {"SO12345678    ", "SO22222222    "}) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", order);
    opordtp_rec plan{};
    ASSERT_TRUE(FileRead(opordtp_file, 1, "D", 1, key, 0, &plan, 0)) << order;
    EXPECT_STREQ(plan.batch, "00000100") << order;
  }
}
