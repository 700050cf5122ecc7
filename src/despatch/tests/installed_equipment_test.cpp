// Installed equipment built when an order is despatched whole by the
// despatch-confirmation program: systems and components from the despatched
// lines, one system or one per unit, a temporary system already installed,
// and a contract group without its main line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "src/common/general_text.h"
#include "platform/core/run/appstate.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/ascii_file/ascii_lists.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/equipment/installed_systems.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_template_row.h"
#include "src/orderlines/tests/fa_template_fixture.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

std::string stock_item(const char* product) {
  return std::string("row\n  0 \"01\"\n  2 \"") + product + "\"\n  602 \"N\"\n  618 20.0\n  626 5.0\n  674 4.0\n";
}

// A line of the quantity; despatched already when the serial mark is given.
std::string order_line(int number, const char* product, double quantity, const char* serial = nullptr) {
  char key[16];
  std::snprintf(key, sizeof key, "0000000100%4d", number);
  const std::string q = std::to_string(quantity);
  return std::string("row\n  0 \"") + key + "\"\n  16 \"P\"\n  18 \"01\"\n  22 \"" + product + "\"\n  92 \"Copier " +
         product + "\"\n  202 " + q + "\n  210 " + q + "\n  507 " + q + "\n  515 " + q + "\n  539 10.0\n" +
         (serial ? "  150 \"" + std::string(serial) + "\"\n  78 \"D\"\n  218 " + q + "\n  523 " + q + "\n" : "");
}

std::string installed_equipment_company_text(const char* whole_units, const std::string& installed_systems, bool despatched = false) {
  return std::string("system RB_INSTAL \"YES\"\nsystem RBSYSBUILD \"") + whole_units +
         "\"\nsystem RBLASTSYS \"0000000009\"\nsystem RBFORMSYS \"##########\"\nsystem RBFILESDD \"rb/\"\n" +
         "table ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  338 \"6\"\n  747 \"N\"\n" +
         "table slcust.m\nrow\n  0 \"C1\"\n" + "table stock.m\n" + stock_item("P1") + stock_item("P2") +
         "table opdet.m\n" + order_line(1, "P1", 3, despatched ? "S" : nullptr) +
         order_line(2, "P2", 2, despatched ? " " : nullptr) + "table opdetr.m\n" +
         "table rbinsys.m\n" + installed_systems +
         "table rbincom.m\ntable rbmodsr.m\ntable rbcomph.m\ntable rbcoveq.m\ntable rbconth.m\ntable rbcontc.m\n"
         "table rbcovgp.m\ntable opdetfa.m\ntable stockr.m\ntable opservr.m\n";
}

fixture::ProgramRun despatch_named(const DespatchCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:despatch_confirm 'N,0000000100,'", keys,
                            "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
}

std::string text(const char* field, int width) { return field_text(field, static_cast<std::size_t>(width)); }

// A row of the lines' installed-base columns (opdetr.m): the line key as the
// line's extension keeps it, then the columns.
struct line_contract_row {
  char bytes[123];
};

std::string system_number_of_line(const line_contract_row& row) { return text(row.bytes + 101, 10); }

// The installed-base columns of the order's two lines: contracted, the
// temporary system T1, and the main flag of line 1 (line 2 has none).
void mark_lines(const DespatchCompany& company, const char* contracted, const char* first_main) {
  for (int number = 1; number <= 2; ++number) {
    line_contract_row row{};
    std::snprintf(row.bytes, 15, "0000000100%4d", number);
    row.bytes[16] = *contracted;
    if (*contracted == 'E') std::memcpy(row.bytes + 18, "K1", 2);
    std::memcpy(row.bytes + 88, "T1", 2);
    if (number == 1) row.bytes[99] = *first_main;
    ASSERT_TRUE(fixture::write_row(company.file("op/opdetr.m"), &row, sizeof row));
  }
}

std::string syskey_value(const DespatchCompany& company, const char* name) {
  sysdir_rec row{};
  char key[12] = {};
  std::snprintf(key, sizeof key, "%s", name);
  if (!fixture::read_row(company.file("sysdir.m"), std::string(key, sizeof key), &row, sizeof row)) return "<none>";
  return row.value;
}

// The systems and components as "system/component" texts.
std::vector<std::string> components_of(const DespatchCompany& company) {
  std::vector<std::string> found;
  for (const rbincom_rec& row : fixture::rows_of<rbincom_rec>(company.file("rb/rbincom.m")))
    found.push_back(text(row.key, 10) + "/" + text(row.key + 10, 10));
  return found;
}

TEST(InstalledEquipment, OneSystemHoldsEveryUnitOfTheGroup) {
  DespatchCompany company(installed_equipment_company_text("YES", ""), "desp_equip_one");
  mark_lines(company, "S", "Y");
  const fixture::ProgramRun run = despatch_named(company, "<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("The installed equipment of order 0000000100 is built"), std::string::npos)
      << run.capture;
  const std::vector<rbinsys_rec> systems = fixture::rows_of<rbinsys_rec>(company.file("rb/rbinsys.m"));
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(text(systems[0].system, 10), "0000000010");
  EXPECT_EQ(systems[0].system_status[0], 'S');
  EXPECT_EQ(text(systems[0].owner, 8), "C1");
  EXPECT_EQ(text(systems[0].order_number, 10), "0000000100");
  const std::vector<rbincom_rec> rows = fixture::rows_of<rbincom_rec>(company.file("rb/rbincom.m"));
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(text(rows[i].key, 20), "0000000010" + std::string("0000") + std::to_string(i + 1)) << i;
    EXPECT_EQ(rows[i].component_status[0], 'A');
    EXPECT_EQ(rows[i].send_meter_card[0], 'N');
  }
  EXPECT_EQ(text(rows[0].product, 20), "P1");
  EXPECT_EQ(text(rows[4].product, 20), "P2");
  EXPECT_EQ(text(rows[0].description, 40), "Copier P1");
  const std::vector<line_contract_row> lines = fixture::rows_of<line_contract_row>(company.file("op/opdetr.m"));
  ASSERT_EQ(lines.size(), 2u);
  for (const line_contract_row& line : lines) EXPECT_EQ(system_number_of_line(line), "0000000010");
  EXPECT_EQ(syskey_value(company, "RBLASTSYS"), "0000000010");
}

TEST(InstalledEquipment, OneSystemForEachUnitOfTheMainLine) {
  DespatchCompany company(installed_equipment_company_text("NO", ""), "desp_equip_each");
  mark_lines(company, "S", "Y");
  const fixture::ProgramRun run = despatch_named(company, "<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(fixture::rows_of<rbinsys_rec>(company.file("rb/rbinsys.m")).size(), 3u);
  // The first two systems hold a unit of each line, the third the main unit.
  EXPECT_EQ(components_of(company), (std::vector<std::string>{"0000000010/00001", "0000000010/00002",
                                                              "0000000011/00001", "0000000011/00002",
                                                              "0000000012/00001"}));
  EXPECT_EQ(syskey_value(company, "RBLASTSYS"), "0000000012");
}

TEST(InstalledEquipment, InstalledTemporarySystemTakesTheComponents) {
  DespatchCompany company(installed_equipment_company_text("YES", "row\n  0 \"T1\"\n  system_status \"S\"\n"), "desp_equip_temp");
  mark_lines(company, "S", "Y");
  const fixture::ProgramRun run = despatch_named(company, "<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(fixture::rows_of<rbinsys_rec>(company.file("rb/rbinsys.m")).size(), 1u);
  EXPECT_EQ(components_of(company).size(), 5u);
  EXPECT_EQ(components_of(company)[0], "T1/00001");
  EXPECT_EQ(syskey_value(company, "RBLASTSYS"), "0000000009");
}

// The temporary system's row damaged: the group is told and not built, and
// no new system is made in place of the installed one.
TEST(InstalledEquipment, UnreadableTemporarySystemBuildsNoNewSystem) {
  DespatchCompany company(installed_equipment_company_text("YES", "row\n  0 \"T1\"\n  system_status \"S\"\n"),
                          "desp_equip_temp_damaged");
  mark_lines(company, "S", "Y");
  ASSERT_EQ(fixture::damage_rows(company.file("rb/rbinsys.m")), 1);
  const fixture::ProgramRun run = despatch_named(company, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_NE(run.capture.find("System T1 cannot be read"), std::string::npos) << run.capture;
  EXPECT_TRUE(components_of(company).empty());
  EXPECT_EQ(syskey_value(company, "RBLASTSYS"), "0000000009");
}

TEST(InstalledEquipment, ContractGroupWithoutItsMainLineBuildsNothing) {
  DespatchCompany company(installed_equipment_company_text("YES", ""), "desp_equip_nomain");
  mark_lines(company, "E", "N");
  const fixture::ProgramRun run = despatch_named(company, "<ENTER>\n<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("No main component of system K1"), std::string::npos) << run.capture;
  EXPECT_TRUE(fixture::rows_of<rbinsys_rec>(company.file("rb/rbinsys.m")).empty());
  EXPECT_TRUE(components_of(company).empty());
}

// The file run: three serial numbers issued to line 1, the second already
// installed; the component numbers come from the file's COMPONENT blocks.
constexpr const char* serial_rows = R"(
system STLIFOFIFO "FIFO"
system OPBACKORD "YES"
system WORKDD "work/"
table stque.m
row
  0 "01P1                  000001"
  50 "SN1"
row
  0 "01P1                  000002"
  50 "SN2"
row
  0 "01P1                  000003"
  50 "SN3"
table opmem.m
row
  0 "01P1                  000001000001"
  48 "0000000100   1"
row
  0 "01P1                  000002000002"
  48 "0000000100   1"
row
  0 "01P1                  000003000003"
  48 "0000000100   1"
)";

// The build under the ASCII file run's log for order 100 of the company,
// with the file's lists as the given routine fills them.
std::string build_in_file_run(const DespatchCompany& company,
                              const std::function<void(ascii_import_ctx&)>& fill_lists = {}) {
  despatch_run run;
  EXPECT_FALSE(despatch_start_up(run, "N", "0000000100", "").has_value());
  setapp("op", "despatch_confirm_A", 0);
  std::filesystem::create_directories(company.file("work"));
  ascii_log_start("equipment.txt");
  ascii_import_ctx ctx;
  ascii_lists_create(ctx);
  if (fill_lists) fill_lists(ctx);
  ophead_rec header{};
  std::memcpy(header.order_no, "0000000100", 10);
  std::memcpy(header.customer, "C1", 2);
  std::memcpy(header.date_despatched, "02/01/25", 8);
  build_installed_systems(header, 0, &ctx);
  ascii_lists_free(ctx);
  std::ostringstream log;
  log << std::ifstream(ascii_log_path()).rdbuf();
  return log.str();
}

// A line another user holds when the build writes its systems back: the
// systems stand, and the line that did not get them is told.
TEST(InstalledEquipment, ALineHeldWhenItsSystemsAreWrittenIsTold) {
  DespatchCompany company(installed_equipment_company_text("YES", "", true), "desp_equip_held");
  mark_lines(company, "S", "Y");
  std::string log;
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), "0000000100   2",
                                    [&] { log = build_in_file_run(company); });
  EXPECT_NE(log.find("Order line 0000000100   2 could not be given its installed systems"), std::string::npos) << log;
  EXPECT_EQ(fixture::rows_of<rbinsys_rec>(company.file("rb/rbinsys.m")).size(), 1u);
  const std::vector<line_contract_row> lines = fixture::rows_of<line_contract_row>(company.file("op/opdetr.m"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(system_number_of_line(lines[0]), "0000000010");
  EXPECT_EQ(system_number_of_line(lines[1]), "");
}

TEST(InstalledEquipment, FileRunRefusesAnInstalledSerialAndTakesTheFileNumbers) {
  DespatchCompany company(std::string(serial_rows) + installed_equipment_company_text("YES", "", true), "desp_equip_file");
  mark_lines(company, "S", "Y");
  rbincom_rec installed{};
  std::memcpy(installed.key, "000000000100001               ", 20);
  std::memcpy(installed.model_number, "           ", 11);
  std::memcpy(installed.serial_number, "SN2                 ", 20);
  ASSERT_TRUE(fixture::write_row(company.file("rb/rbincom.m"), &installed, sizeof installed));
  const std::string log = build_in_file_run(company, [](ascii_import_ctx& ctx) {
    for (const char* number : {"C1", "C2", "C3", "C4", "C5", "C6"}) {
      ascii_component_entry entry{};
      std::snprintf(entry.line_no, sizeof entry.line_no, "%4d", std::strcmp(number, "C4") < 0 ? 1 : 2);
      std::snprintf(entry.component_no, sizeof entry.component_no, "%s", number);
      list_write(&ctx.components, &entry);
    }
  });
  EXPECT_NE(log.find("SN2 is already installed"), std::string::npos) << log;
  // Line 1 builds SN1 and SN3 as C1 and C2; line 2 its two units as C4, C5.
  EXPECT_EQ(components_of(company), (std::vector<std::string>{"0000000001/00001", "0000000010/C1",
                                                              "0000000010/C2", "0000000010/C4",
                                                              "0000000010/C5"}));
  const std::vector<rbcomph_rec> history = fixture::rows_of<rbcomph_rec>(company.file("rb/rbcomph.m"));
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(field_text(history[0].model_serial + 10, 20), "SN1");
  EXPECT_EQ(fixture::rows_of<rbmodsr_rec>(company.file("rb/rbmodsr.m")).size(), 3u);
}

}  // namespace

namespace {

// A unit's template names an asset another user holds: the operator is
// told, with the template free and nothing of the component's rows held
// meanwhile; once the asset is let go the template and the asset take the
// component.
TEST(InstalledEquipment, AHeldAssetIsWaitedForWithItsTemplateFree) {
  DespatchCompany company(installed_equipment_company_text("YES", "", true) +
                              "system FAFILESDD \"fa/\"\ntable opdettp.m\nrow\nline_key \"0000000100   1\"\n"
                              "template_no \"T00001\"\ntable fatemp.m\nrow\ntemplate_no \"T00001\"\nasset_no \"A1\"\n"
                              "table fatempa.m\nrow\nbase_key \"T00001\"\n"
                              "table famast.m\nrow\nasset_number \"A1              \"\ntable famastc.m\ntable opheadf.m\n",
                          "desp_equip_asset_held", {"DA0476"});
  mark_lines(company, "S", "Y");
  set_line_templates("0000000100   1", "Y", 1);
  fixture::RowHeldElsewhere asset(company.file("fa/famast.m"), "A1              ");
  ASSERT_TRUE(asset.held());
  fixture::ChildAtTerminal child([&] {
    despatch_run run;
    if (despatch_start_up(run, "N", "0000000100", "").has_value()) return 11;
    setapp("op", "despatch_confirm", 0);
    ophead_rec header{};
    std::memcpy(header.order_no, "0000000100", 10);
    std::memcpy(header.customer, "C1", 2);
    std::memcpy(header.date_despatched, "02/01/25", 8);
    build_installed_systems(header, 0, nullptr);
    return 10;
  });
  ASSERT_TRUE(child.started());
  // Past the notes of the side tables this company lacks; keys to spare
  // are taken by the pop-up, which comes again while the asset is held.
  child.type("\r\r\r\r\r\r\r\r");
  ASSERT_TRUE(child.shows("is in use by another user"));
  usleep(300000);
  fatemp_rec templ{};
  EXPECT_GE(fixture::read_locked_meanwhile(company.file("fa/fatemp.m"), "T00001    ", templ), 0)
      << "the template is free while the operator reads the message";
  asset.release();
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 10);
  bool linked = false;
  for (const fatemp_rec& row : fixture::rows_of<fatemp_rec>(company.file("fa/fatemp.m")))
    linked = linked || text(row.template_no, 6) == "T00001";
  EXPECT_TRUE(linked);
  const std::vector<rbincom_rec> components = fixture::rows_of<rbincom_rec>(company.file("rb/rbincom.m"));
  ASSERT_FALSE(components.empty());
  EXPECT_EQ(text(components[0].asset_no, 2), "A1");
  EXPECT_EQ(fixture::rows_of<famastc_rec>(company.file("fa/famastc.m")).size(), 1u);
}

}  // namespace
