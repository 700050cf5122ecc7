// The real program on the demonstration company with every table audited
// and outbound publishing installed: the order load's writes leave audit
// events, key rows and row images (in audit row tables made on first need)
// that read back by key, and its issues through the cost queues leave
// change records for the receiving system.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "src/audit/audit_trail_read.h"
#include "src/audit/outbound_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/datafile/tests/audit_fixture.h"
#include "tools/fixture.h"
#include "tools/stored_tables.h"
#include "tools/test_company.h"

namespace {

std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The demonstration company loading invoices through FIFO cost queues, with
// every table audited with row images and warehouse 01 published.
std::string audited_demo() {
  const std::string demo = fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/demo_company.fix");
  return replaced(demo, {{"system AU_ON \"NO\"",
                          "system AU_ON \"YES\"\nsystem AUALL \"YES\"\nsystem AUFILESDD \"au/\"\n"
                          "system OU_INSTAL \"YES\"\nsystem OUFILESDD \"ou/\""},
                         {"system STLIFOFIFO \"\"", "system STLIFOFIFO \"FIFO\""},
                         {"table stmem.m", "table stque.m\nrow\n  queue_key \"01WIDGET              000001\"\n"
                                           "  qty_remaining 100.0\n  qty_free 100.0\n  unit_cost 6.0\n"
                                           "  inspected \"Y\"\ntable stalloc.m\ntable stmem.m"}}) +
         "table ceauctl.m\ntable ceaucts.m\ntable ceaueve.m\ntable ceaukon.m\ntable ceauktw.m\ntable ceaukth.m\n"
         "table ceaukfo.m\ntable ceaukfi.m\ntable ceauksi.m\ntable ceaukse.m\ntable ceaukei.m\ntable ceauvf.m\n"
         "table ceauvm.m\ntable ceauvc.m\ntable ceauvo.m\ntable ceaunot.m\n"
         "table oupste.m\ntable ouppm.m\ntable oupwhb.m\nrow\nwarehouse \"01\"\n";
}

}  // namespace

TEST(AuditProgram, TheOrderLoadIsAuditedAndPublished) {
  fixture::TestCompany company(audited_demo(), "audit_program");
  // The customer table's audit row table name is taken by its extension
  // table slcusta.m: the run says so, and goes on when told to.
  std::string keys = "2\nFEB<F9>\n";
  for (int i = 0; i < 20; ++i) keys += "<ENTER>\n";
  const ProgramRun run = run_cyclor(company.path(), "op:opogen I", keys, "CYCLOR_NOW='2025-01-31 09:30:00'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(fixture::table_exists(company.file("op/ophead.a")));

  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(company.path());
  std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", company.path().c_str());
  setapp("au", "tables", 0);
  AuditKeyRecord bound{};
  std::snprintf(bound.table_name, sizeof bound.table_name, "sop_order_header");
  std::snprintf(bound.key_part[0], sizeof bound.key_part[0], "000501");
  AuditKeyRecord found{};
  int first = 1;
  ASSERT_TRUE(ReadNextAuditKey(165, 1, &bound, &bound, &found, &first));
  AuditEventView view{};
  LinkedList values{};
  ASSERT_EQ(ReadAuditEvent(ophead_file, &found, &view, &values, "", 1), -1);
  EXPECT_EQ(view.event.audit_event, 'A');
  EXPECT_EQ(view.event.audit_saved, 'R');
  bool customer_seen = false;
  AuditValueLine line{};
  for (int more = list_read_seq(&values, "F", &line); more; more = list_read_seq(&values, "N", &line))
    if (std::strcmp(line.column_name, "customer") == 0) customer_seen = std::strncmp(line.value, "CUST01", 6) == 0;
  EXPECT_TRUE(customer_seen);
  FreeAudValues(&values);

  const auto moves = audit_fixture::rows_at(company.file("ou/oupste.m"), sizeof(oupste_rec));
  ASSERT_FALSE(moves.empty());
  oupste_rec move{};
  std::memcpy(&move, moves[0].data(), sizeof move);
  EXPECT_STREQ(move.sequence, "0000000000");
  EXPECT_LT(double{move.quantity}, 0);  // the quantity issued, negated
  FileCloseAll();
  SysDirHandle(2, 0);
  std::filesystem::current_path(old_cwd);
}
