// The project, expense and revenue, job and posting-code look-ups: the run's
// filters and code format, the windows' orders and filters, tagging, the
// purchase-order links of projects and the code print.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "src/assets/projects/project_rows.h"
#include "src/common/exprev_codes.h"
#include "src/pricing/nominal/exprev_print.h"
#include "src/common/browses/job_browse.h"
#include "src/common/tables/job_tables.h"
#include "src/nominal/posting_code_lookup.h"
#include "src/common/browses/project_browse.h"
#include "src/common/project_po_links.h"
#include "tools/run_company.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/nominal_rows.h"
#include "src/purchasing/po_line_coding_table.h"

namespace {

// Runs the look-ups against small companies built from row texts, with scripted keystrokes
// standing in for the user, and checks the code that comes back, the captured screen or the
// printed spool. The type filter, level filter and code format of the exprev codes are settings
// kept between calls, so the browse and print tests set their filters after building the company
// and before the call that uses them. The project link reads depend on order too: a first read
// places the position from which the next reads go on.
const char* const exprev_rows = R"(
system IE_INSTAL "NO"
table prer.m
row
code "ABCD"
group "G1"
exp_rev_ind "E"
row
code "ABCD-0001"
group "G1"
exp_rev_ind "E"
description "Travel"
row
code "ABCD-0002"
group "G1"
exp_rev_ind "E"
description "Hotels"
row
code "REV-0001"
group "G2"
exp_rev_ind "R"
description "Fees"
)";

}  // namespace

// The first argument chooses between reading (0) and setting (1), and a read ignores the second
// argument. The opening read gives '\0' because no type has been set yet, so this test depends on
// running before those that set one. A letter the filter does not know, such as 'X', is stored as
// 'B'.
TEST(ExprevSettings, FiltersAndCodeFormat) {
  EXPECT_EQ(exprev_type_filter(0, 'E'), '\0');  // only reads
  EXPECT_EQ(exprev_type_filter(1, 'X'), 'B');
  EXPECT_EQ(exprev_type_filter(0, 'R'), 'B');
  EXPECT_EQ(exprev_level_filter(1, 2), 2);
  // The 0 passed here is ignored: the level 2 stored by the line above comes back.
  EXPECT_EQ(exprev_level_filter(0, 0), 2);
  char text[16] = "4-6";
  int group = 0, detail = 0;
  // The format text is split at its dash and cut in the caller's buffer: "4-6" leaves "4" in the
  // text, 4 in group and 6 in detail.
  EXPECT_EQ(exprev_code_format(1, text, &group, &detail), -1);
  EXPECT_STREQ(text, "4");
  EXPECT_EQ(group, 4);
  EXPECT_EQ(detail, 6);
  // The full length counts the dash as well: 4 + 1 + 6 = 11.
  EXPECT_STREQ(exprev_full_format(), "S11");
  EXPECT_STREQ(exprev_group_format(), "S4");
  // Refused are 12-8, which comes to 21 characters with its dash, a zero group, a zero detail, a
  // group that is no number and a text without a dash.
  for (const char* invalid : {"12-8", "0-5", "5-0", "x-5", "45"}) {
    // The text is copied in afresh for each case because the call may write into the buffer.
    std::strcpy(text, invalid);
    EXPECT_EQ(exprev_code_format(1, text, &group, &detail), 0) << invalid;
  }
  EXPECT_EQ(exprev_code_format(0, nullptr, &group, &detail), -1);  // the format stayed
  EXPECT_EQ(group, 4);
  prer_rec row{};
  std::strcpy(row.code, "ABCD-0001");
  char group_key[32] = "unchanged";
  // The group is cut by the stored 4-6 format, so this step needs the format set above. A code
  // without a detail part leaves the caller's key untouched, which is why the key starts as
  // "unchanged".
  exprev_group_of(&row, group_key);
  EXPECT_EQ(std::string(group_key).substr(0, 4), "ABCD");
  std::strcpy(row.code, "ABCD");
  std::strcpy(group_key, "unchanged");
  exprev_group_of(&row, group_key);
  EXPECT_STREQ(group_key, "unchanged");
}

TEST(ExprevLookups, LevelFilterAndTagging) {
  {
    // Detail exprev_rows of expense only: ABCD-0001, ABCD-0002.
    fixture::RunCompany company(exprev_rows, "exprev_level", {}, "<DOWN><F9>\n");
    // The browse takes no filter arguments, so both settings must be in place before it. Type E
    // drops REV-0001 and level 2 drops the group row ABCD, which makes ABCD-0002 the second row,
    // one step down.
    exprev_type_filter(1, 'E');
    exprev_level_filter(1, 2);
    char code[21] = "";
    EXPECT_EQ(exprev_browse(code), -1);
    EXPECT_EQ(std::string(code).substr(0, 9), "ABCD-0002");
    EXPECT_EQ(company.capture().find("Fees"), std::string::npos);
  }
  {
    // Three slots, two exprev_rows tagged: the third slot stays.
    fixture::RunCompany company(exprev_rows, "exprev_multi", {}, "<F5>\n<DOWN><F5>\n<F9>\n");
    // Type B with level 0 lets group and detail rows of both types in, so the list starts with
    // ABCD and then ABCD-0001, the two rows the keys tag.
    exprev_type_filter(1, 'B');
    exprev_level_filter(1, 0);
    // The slots are passed as one block with a count, so each must be exactly 21 bytes wide for
    // the second code to land in slots[1].
    char slots[3][21] = {"", "", "KEPT"};
    EXPECT_EQ(exprev_browse_multi(slots[0], 3), 1);
    EXPECT_EQ(std::string(slots[0], 4), "ABCD");
    EXPECT_EQ(std::string(slots[1]).substr(0, 9), "ABCD-0001");
    EXPECT_STREQ(slots[2], "KEPT");
    EXPECT_EQ(exprev_browse_multi(slots[0], 0), 0);
  }
}

TEST(ExprevPrint, EveryCodeTheFiltersAccept) {
  fixture::RunCompany company(exprev_rows, "exprev_print");
  exprev_type_filter(1, 'E');
  // Level 0 keeps the group row, so the count is 3: ABCD, ABCD-0001 and ABCD-0002. Type E leaves
  // REV-0001 out.
  exprev_level_filter(1, 0);
  exprev_print(nullptr);
  std::string printed;
  // The texts of the whole spool directory are joined, so the test does not depend on the name of
  // the print file.
  for (const auto& file : std::filesystem::directory_iterator(company.file("spool")))
    printed += fixture::read_file(file.path().string());
  EXPECT_NE(printed.find("Expense codes"), std::string::npos) << printed;
  EXPECT_NE(printed.find("ABCD-0002"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("REV-0001"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Codes printed: 3"), std::string::npos) << printed;
}

TEST(JobLookups, AlphaOrderStaysForTheNextCall) {
  const char* const jobs = R"(
system JCFILESDD "jc/"
table jcmast.m
row
code "J100"
alpha "ZULU"
description "Bridge"
row
code "J200"
alpha "ALPHA"
description "Tunnel"
table jcexps.m
row
code "LAB"
description "Labour"
type "E"
row
code "SAL"
description "Sales"
type "R"
)";
  // One F9 line is used up by each of the four browses below, in their order.
  fixture::RunCompany company(jobs, "jobs", {}, "<F9>\n<F9>\n<F9>\n<F9>\n");
  const int handle = FileHandle(jcmast_file, 1);
  // The prefix "A/" switches to alpha order and the rest is the start text: "ZUL" lands on ZULU,
  // which is J100.
  char code[16] = "A/ZUL";
  EXPECT_EQ(job_browse(handle, code), 1);
  EXPECT_STREQ(code, "J100      ");
  std::strcpy(code, "");
  // In code order an empty start would give J100, so J200 shows that the alpha order outlived the
  // first call.
  EXPECT_EQ(job_browse(handle, code), 1);  // alpha order: ALPHA first
  EXPECT_STREQ(code, "J200      ");
  char chosen[16] = "";
  // Type "R" leaves SAL as the one row to choose.
  EXPECT_EQ(job_exprev_browse(FileHandle(jcexps_file, 1), chosen, "R"), 1);
  EXPECT_STREQ(chosen, "SAL       ");
  EXPECT_EQ(job_exprev_browse(FileHandle(jcexps_file, 1), chosen, ""), 1);  // from the first code
  EXPECT_STREQ(chosen, "LAB       ");
}

TEST(ProjectLookup, StatusLettersFilterTheProjects) {
  const char* const projects = R"(
system IE_INSTAL "NO"
table prpj.m
row
code "P1"
description "Active one"
status "A"
row
code "P2"
description "Booked"
status "B"
row
code "P3"
description "Closed"
status "C"
)";
  // The first line of keys serves the unfiltered list, where P3 is two steps down. The second
  // serves the filtered one, where P3 follows P1 directly.
  fixture::RunCompany company(projects, "project_lookup", {}, "<DOWN><DOWN><F9>\n<DOWN><F9>\n");
  char code[21] = "";
  EXPECT_EQ(project_browse(code, ""), 1);  // every project
  EXPECT_EQ(std::string(code, 2), "P3");
  // The filter is a blank-filled text of 42 characters, and the status letters start at offset 21.
  // The extra byte keeps it terminated.
  char filter[43] = {};
  std::memset(filter, ' ', 42);
  std::memcpy(filter + 21, "AC", 2);
  std::strcpy(code, "");
  EXPECT_EQ(project_browse(code, filter), 1);  // P1 and P3 only
  EXPECT_EQ(std::string(code, 2), "P3");
}

TEST(PostingCodeLookup, CompleteDirectCodesOfTheStructure) {
  const char* const masters = R"(
system SECURITY "NO"
table nlmast.m
row
code "100-10"
description "Sales"
posting_type "Y"
row
code "100"
description "Group"
posting_type "Y"
row
code "200-10"
description "Closed"
posting_type "N"
row
code "300-10"
description "Suspended"
posting_type "G"
suspended "Y"
)";
  fixture::RunCompany company(masters, "posting_codes", {}, "<DOWN><F9>\n");
  // The structure has parts of 3 and 2 characters, so 100-10 is complete while 100 fills just the
  // first part and is not listed.
  posting_code_context context{FileHandle(nlmast_file, 1), {3, 2, 0, 0, 0}};
  char code[17] = "";
  // Complete exprev_rows, suspended ones too: 100-10, 200-10, 300-10.
  EXPECT_EQ(posting_code_lookup(code, &context), 1);
  // One step down from 100-10 is 200-10, so posting type "N" does not keep a code off the list.
  // The code comes back padded to 16 characters.
  EXPECT_STREQ(code, "200-10          ");
  const std::string shown = company.capture();
  EXPECT_EQ(shown.find("Group"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Suspended"), std::string::npos);
}

TEST(ProjectPoLinks, LinksProjectAfterProject) {
  const char* const rows = R"(
system POFILESDD "po/"
table ponlext.m
row
type "O"
reference "PO0002"
project "P1"
row
type "X"
reference "OTHER"
project "P1"
row
type "O"
reference "PO0001"
project "P1"
row
type "O"
reference "PO0009"
project "P3"
)";
  fixture::RunCompany company(rows, "po_links");
  char code[21] = "P1";
  ponlext_rec row{};
  // 'F' reads the first link of the project and 'N' the one after the last read. The rows above
  // are stored out of order, so PO0001 coming first shows that the read follows the key.
  project_po_link_read(code, 'O', 'F', &row);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_EQ(std::string(row.reference, 6), "PO0001");  // the links in order number order
  project_po_link_read(code, 'O', 'N', &row);
  EXPECT_EQ(std::string(row.reference, 6), "PO0002");
  project_po_link_read(code, 'O', 'N', &row);  // on to the next project's links
  EXPECT_EQ(std::string(row.reference, 6), "PO0009");
  EXPECT_EQ(std::string(code, 2), "P3");
  // With no further link of type 'O' the read reports -4, unlike the -2 below, which still
  // delivers a project's link.
  project_po_link_read(code, 'O', 'N', &row);
  EXPECT_EQ(*Geterrcode(), -4);
  std::strcpy(code, "P2");
  // The code buffer is rewritten with the project found, so a caller that must stay on one project
  // has to compare it afterwards.
  project_po_link_read(code, 'O', 'F', &row);  // P2 has none: the next project with links
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_EQ(std::string(code, 2), "P3");
  std::strcpy(code, "P1");
  // The type is part of the search: 'X' finds OTHER and passes over the 'O' links of the same
  // project.
  project_po_link_read(code, 'X', 'F', &row);
  EXPECT_EQ(std::string(row.reference, 5), "OTHER");
}
