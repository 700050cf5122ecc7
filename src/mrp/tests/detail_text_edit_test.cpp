// Editing a parent's detail text lines on their form: saving replaces the
// stored lines by the pages' lines, inserting on a full page adds one, and
// leaving or viewing changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/scheduling_files/ws_wo_details.h"
#include "src/mrp/works_orders/detail_texts.h"
#include "tools/run_company.h"

namespace {

constexpr const char* kDetailParent = "000042    000001";

// Lines 0, 1 and 5 of one works-order line's circuit references, and a line
// of another parent.
constexpr const char* kDetailCompany = R"(
system BMFILESDD "bm/"
system WSFILESDD "ws/"
table bmwoc.m
row
  key "000042    000001000"
  text "R1"
row
  key "000042    000001001"
  text "R2"
row
  key "000042    000001005"
  text "R6"
row
  key "000042    000002000"
  text "OTHER"
table wswox.m
table bmassc.m
row
  key "01ASSY                000007000"
  text "C1"
row
  key "01ASSY                000007001"
  text "C2"
)";

int detail_open(const fixture::RunCompany& company, const char* table) {
  int handle = -1;
  EXPECT_GE(AOpen(company.file(table).c_str(), nullptr, 2, &handle, 0, 0), 0) << table;
  return handle;
}

// Key and text of every row.
std::vector<std::string> detail_rows(const fixture::RunCompany& company) {
  FileCloseAll();
  std::vector<std::string> rows;
  const int handle = dbi_open(company.file("bm/bmwoc.m").c_str(), 0, 0, 0);
  char key[121] = {};
  bmwoc_rec row;
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, &row, sizeof row) >= 0; mode = readmode::next)
    rows.push_back(std::string(row.key, 19) + "/" + row.text);
  dbi_close(handle, 0);
  return rows;
}

void detail_edit(const fixture::RunCompany& company, int view_only) {
  const int handle = detail_open(company, "bm/bmwoc.m");
  EXPECT_EQ(detail_text_edit(handle, kDetailParent, 'D', view_only), -1);
  dbi_close(handle, 0);
}

}  // namespace

// An empty line inserted at the second field pushes lines 1 and 5 down; the
// save writes the lines that hold text under their new numbers and nothing
// of the old ones stays.
TEST(DetailTextEdit, SaveReplacesTheStoredLines) {
  const fixture::RunCompany company(kDetailCompany, "detail_edit_save", {}, "<ENTER>\n<F4>\n<F9>\n");
  detail_edit(company, 0);
  EXPECT_EQ(detail_rows(company), (std::vector<std::string>{"000042    000001000/R1", "000042    000001002/R2",
                                                             "000042    000001006/R6", "000042    000002000/OTHER"}));
  EXPECT_NE(company.capture().find("Page 1 of 1"), std::string::npos);
}

// Lines on every row of the only page: an insertion adds a second page, so
// that the last line moves onto it rather than out of the list.
TEST(DetailTextEdit, InsertOnAFullPageAddsAPage) {
  std::string text = kDetailCompany;
  for (int line = 2; line < 12; ++line) {
    if (line == 5) continue;  // on file already
    char row[96];
    std::snprintf(row, sizeof row, "row\n  key \"000042    000001%03d\"\n  text \"R%d\"\n", line, line + 1);
    text.insert(text.find("row\n  key \"000042    000002000\""), row);
  }
  const fixture::RunCompany company(text, "detail_edit_full", {}, "<F4>\n<F9>\n");
  detail_edit(company, 0);
  const std::vector<std::string> rows = detail_rows(company);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "000042    000001001/R1");
  EXPECT_EQ(rows[11], "000042    000001012/R12") << "the page's last line kept on the new page";
  EXPECT_NE(company.capture().find("Page 1 of 2"), std::string::npos);
}

// Leaving with F1, or viewing (F6 on the last page only rings the bell),
// leaves the stored lines as they were.
TEST(DetailTextEdit, LeavingOrViewingChangesNothing) {
  const fixture::RunCompany company(kDetailCompany, "detail_edit_leave", {}, "<F5>\n<F1>\n<F6>\n<F1>\n");
  const std::vector<std::string> before = detail_rows(company);
  detail_edit(company, 0);
  detail_edit(company, -1);
  EXPECT_EQ(detail_rows(company), before);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("R6"), std::string::npos) << screens;
}

// In the combined detail table a works-order operation's description is a
// 122-byte row: four blanks at 20, the text at 26.
TEST(DetailTextEdit, CombinedRowOfAnOperationsDescription) {
  const fixture::RunCompany company(kDetailCompany, "detail_edit_combined", {}, "FIRST LINE\n<F9>\n");
  const int handle = detail_open(company, "ws/wswox.m");
  EXPECT_EQ(detail_text_edit(handle, "000042    0001D", 'W', 0), -1);
  dbi_close(handle, 0);
  FileCloseAll();
  const int raw = dbi_open(company.file("ws/wswox.m").c_str(), 0, 0, 0);
  char key[121] = "000042    0001D000";
  wswox_rec row{};
  ASSERT_GE(dbi_read(raw, readmode::exact, key, 1, lockflag::none, &row, sizeof row), 0);
  dbi_close(raw, 0);
  const char* bytes = reinterpret_cast<const char*>(&row);
  EXPECT_EQ(std::string(bytes + 20, 6), std::string("    \0\0", 6));
  EXPECT_STREQ(bytes + 26, "FIRST LINE");
}

// A bill line's circuit references go to a works-order line under their
// own line numbers; a target that cannot take the rows (here opened for
// reading only) is told, not taken for a copy made.
TEST(DetailTextCopy, CircuitReferencesCopiedOrTheRefusalTold) {
  const fixture::RunCompany company(kDetailCompany, "detail_copy_refs", {}, "");
  auto copy_to = [&](const char* target, int target_mode) {
    const int bill_refs = detail_open(company, "bm/bmassc.m");
    int line_refs = -1;
    EXPECT_GE(AOpen(company.file("bm/bmwoc.m").c_str(), nullptr, target_mode, &line_refs, 0, 0), 0);
    const int copied = copy_circuit_refs(bill_refs, 'C', "01ASSY                000007", line_refs, 'D', target);
    dbi_close(line_refs, 0);
    dbi_close(bill_refs, 0);
    return copied;
  };
  EXPECT_EQ(copy_to("000043    000001", 2), -1);
  const std::vector<std::string> rows = detail_rows(company);
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 4, rows.end()),
            (std::vector<std::string>{"000043    000001000/C1", "000043    000001001/C2"}));
  EXPECT_EQ(copy_to("000044    000001", 0), 0);
  EXPECT_EQ(detail_rows(company).size(), rows.size());
}
