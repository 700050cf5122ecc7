// Alternative BOMs and routes: the superseding alternative in force on a
// day, the n-th plain alternative, the route decision, and the deletion of
// an alternative with its lines and circuit references.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "platform/core/run/run.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/alternatives/alternative_choice.h"
#include "src/mrp/alternatives/alternative_search.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/alternatives/alternative_upkeep.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/route_tables.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Assembly 01A: dated V1FIRST (100-200), dated V1SECOND (150, no end),
// plain V1PLAIN, plain V1NOHEAD (no header). Route 01R: a plain V2ROUTE.
constexpr const char* kAlternativesCompany = R"(
system BMFILESDD "bm/"
system WSFILESDD "ws/"
system BMCCTREFS "YES"
table bmaltx.m
row
  finished_key "01A"
  alternative_key "V1FIRST"
  by_day_key "01A"
  start_day "000100"
  end_day "000200"
  active "Y"
  default_route "V2ROUTE"
row
  finished_key "01A"
  alternative_key "V1SECOND"
  by_day_key "01A"
  start_day "000150"
  active "Y"
row
  finished_key "01A"
  alternative_key "V1PLAIN"
  by_day_key "01A"
  start_day "999999"
  active "Y"
row
  finished_key "01A"
  alternative_key "V1NOHEAD"
  by_day_key "01A"
  start_day "999999"
  active "Y"
table bmassd.m
row
  assembly_key "01A                   0010999999"
  component "01C1"
  component_type "P"
table wsroutd.m
row
  route_key "01R"
  operation "010"
  suffix " "
row
  route_key "01R"
  operation "020"
  suffix " "
row
  route_key "01S"
  operation "990"
  suffix " "
table wsroute.m
table wsroutm.m
row
  key "01R                   0001M000"
  item "01C1"
  first_quantity 2.5
row
  key "01R                   0001M001"
  item "01C2"
row
  key "01S                   0009M000"
  item "OLD"
table wsroutt.m
table bmaltd.m
table bmalth.m
row
  alternative_key "V1FIRST"
row
  alternative_key "V1SECOND"
row
  alternative_key "V1PLAIN"
table wsrouth.m
row
  route_key "01R"
table wsaltrh.m
row
  route_key "V2ROUTE"
table wsaltrx.m
row
  finished_key "01R"
  alternative_key "V2ROUTE"
  by_day_key "01R"
  start_day "999999"
  active "Y"
row
  finished_key "01R"
  alternative_key "V2DATED"
  by_day_key "01R"
  start_day "000010"
  active "Y"
)";

// Answers the alternative's key, or "none", so that a test can compare plain texts. On each hit it
// also checks that the header and the cross-reference returned belong to the same alternative.
std::string alternatives_found(const char* key, int day) {
  bmassh_rec header{};
  bom_alt_xref_rec xref{};
  if (!bom_superseding_find(key, &header, &xref, day)) return "none";
  EXPECT_EQ(std::string(header.assembly_key, 22), std::string(xref.alternative_key, 22));
  return field_text(xref.alternative_key, 22);
}

// The same for the n-th plain alternative, with the assembly fixed at 01A.
std::string alternatives_nth(int n) {
  bmassh_rec header{};
  bom_alt_xref_rec xref{};
  return bom_alternative_nth("01A", &header, &xref, n) ? field_text(xref.alternative_key, 22) : "none";
}

// Opens a table of the current company under its directory prefix. The caller closes the handle. A
// failed open is reported but does not stop the test.
int alternatives_open(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  EXPECT_GE(AOpen(path.c_str(), nullptr, 2, &handle, 0, 0), 0) << path;
  return handle;
}

// Both ends of a range count: 100 and 200 still give V1FIRST, 99 gives nothing. Day 160 lies in
// both ranges and V1FIRST is taken; at 250 only V1SECOND is left, as its missing end day leaves it
// open. Day 0 gives V1FIRST although its range starts at 100. Day 999998 is one short of the
// 999999 that marks the plain rows.
TEST(BomAlternatives, SupersedingInForceOnTheDay) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_superseding");
  const struct {
    int day;
    const char* expected;
  } cases[] = {{160, "V1FIRST"},  {100, "V1FIRST"}, {200, "V1FIRST"}, {250, "V1SECOND"},
               {99, "none"},      {0, "V1FIRST"},   {999998, "V1SECOND"}};
  for (const auto& c : cases) EXPECT_EQ(alternatives_found("01A", c.day), c.expected) << "day " << c.day;
  EXPECT_EQ(alternatives_found("01B", 0), "none") << "an assembly without alternatives";
}

// Takes the two dated alternatives away one after the other, the first by its active flag and the
// second by erasing its header, and looks at what the search falls back to.
TEST(BomAlternatives, InactiveOrHeaderlessRowsArePassedOver) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_inactive");
  const int xrefs = alternatives_open(bmaltx_file);
  char key[121];
  // The key is 46 characters: assembly 22, alternative 22 and two blanks. Shorter text would not
  // match the stored key exactly.
  std::snprintf(key, sizeof key, "%-22.22s%-22.22s  ", "01A", "V1FIRST");
  bom_alt_xref_rec row;
  // ARewrite is given no key: it writes back the row this read has found and locked, so the read
  // has to come first.
  ASSERT_GE(ARead(xrefs, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0);
  row.active[0] = 'n';
  ASSERT_GE(ARewrite(xrefs, &row, sizeof row, 0), 0);
  dbi_close(xrefs, 0);
  // With V1FIRST inactive, day 160 falls to V1SECOND, which starts at 150.
  EXPECT_EQ(alternatives_found("01A", 160), "V1SECOND");
  EXPECT_EQ(alternatives_found("01A", 0), "V1SECOND") << "day 0 takes the first active row";

  const int headers = alternatives_open(bmalth_file);
  std::snprintf(key, sizeof key, "%-22.22s", "V1SECOND");
  bmassh_rec header;
  ASSERT_GE(ARead(headers, readmode::exact, key, 1, lockflag::lock, &header, sizeof header), 0);
  // Like the rewrite, the erase names no key and takes the row just read.
  ASSERT_GE(AErase(headers), 0);
  dbi_close(headers, 0);
  // For day 160 nothing is left: V1FIRST is inactive, V1SECOND has no header, and the plain rows
  // start at 999999. Day 0 is not held to the dates, so it reaches V1PLAIN.
  EXPECT_EQ(alternatives_found("01A", 160), "none");
  EXPECT_EQ(alternatives_found("01A", 0), "V1PLAIN") << "the search goes on past a row without header";
}

// A cross-reference or alternative header that cannot be read ends the
// run: it is not passed over, which would make the order to the master.
TEST(BomAlternatives, AnUnreadableRowEndsTheSearch) {
  // In this style the child process runs the test program afresh up to the death statement,
  // instead of going on from a fork of the running one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* table;
    const char* key;
  } cases[] = {{"bm/bmaltx.m", "01A                   V1FIRST                 "},
               {"bm/bmalth.m", "V1FIRST               "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // The company is built inside the statement, so it belongs to the child. The exit codes keep
    // the outcomes apart: 2 when the damage did not hit exactly one row, 0 when the search came
    // back, and the expected 1 when the run ended on the unreadable row.
    EXPECT_EXIT(
        {
          const fixture::RunCompany company(kAlternativesCompany, "alt_unreadable");
          if (fixture::damage_rows(company.file(c.table), std::string("WHERE k1 = CAST('") + c.key + "' AS BLOB)") !=
              1)
            std::exit(2);
          alternatives_found("01A", 160);
          std::exit(0);
        },
        testing::ExitedWithCode(1), "cannot be read");
  }
}

// Assembly 01A has two plain rows, but only number 1 gives an alternative. Zero and negative
// numbers answer "none" and are not taken as the first.
TEST(BomAlternatives, NthPlainAlternative) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_nth");
  EXPECT_EQ(alternatives_nth(1), "V1PLAIN");
  EXPECT_EQ(alternatives_nth(2), "none") << "the second plain row has no header";
  EXPECT_EQ(alternatives_nth(3), "none");
  EXPECT_EQ(alternatives_nth(0), "none");
  EXPECT_EQ(alternatives_nth(-1), "none");
}

// Covers the route functions that need no operator: the two searches, the choice between a
// superseding and a default route, the number for each kind, and the counts.
TEST(RouteAlternatives, DecisionWithoutForm) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_route");
  wsrouth_rec header{};
  route_alt_xref_rec xref{};
  // V2DATED starts on day 10 and so covers day 20, but the company has no row for it in wsaltrh.m,
  // and the search answers 0.
  ASSERT_EQ(route_superseding_find("01R", &header, &xref, 20), 0) << "V2DATED has no header";
  ASSERT_EQ(route_alternative_nth("01R", &header, &xref, 1), 1);
  EXPECT_EQ(field_text(xref.alternative_key, 22), "V2ROUTE");

  // The order of precedence: a superseding route wins and is not looked up, as V9SUPER exists
  // nowhere in the company. Without one, the default is a master if it is in wsrouth.m (01R) and
  // an alternative if it is in wsaltrh.m (V2ROUTE). A default found in neither, or a blank one,
  // gives 'N' and the product's own key, 01P.
  const struct {
    const char* superseding;
    const char* default_route;
    char kind;
    const char* key;
  } cases[] = {{"V9SUPER", "01R", 'S', "V9SUPER"},
               {"", "01R", 'M', "01R"},
               {"", "V2ROUTE", 'A', "V2ROUTE"},
               {"", "V2MISSING", 'N', "01P"},
               {"", "", 'N', "01P"}};
  for (const auto& c : cases) {
    char route[23] = {};
    EXPECT_EQ(route_default_resolve(route, c.superseding, c.default_route, "01P"), c.kind) << c.default_route;
    EXPECT_EQ(trimmed_right(route), c.key);
  }
  // Master, none and no kind at all share the number 0, so the kind cannot be recovered from the
  // number.
  const std::pair<char, int> codes[] = {{'S', -3}, {'A', -2}, {'M', 0}, {'N', 0}, {0, 0}};
  for (const auto& [kind, code] : codes) EXPECT_EQ(route_kind_code(kind), code) << kind;

  // Route 01R has two cross-references: V2ROUTE with start day 999999 counts as plain, V2DATED
  // with start day 10 as superseding. The latter is counted although it has no header.
  EXPECT_EQ(route_plain_alt_count("01R"), 1);
  EXPECT_EQ(route_superseding_count("01R"), 1);
  EXPECT_EQ(route_plain_alt_count("01X"), 0);
  // Only the V1FIRST row names a default route, and that is V2ROUTE.
  EXPECT_EQ(bom_default_route_count("V2ROUTE"), 1);
  EXPECT_EQ(bom_default_route_count("01R"), 0);
}

// Lines of V1PLAIN with circuit references, in a table of the caller's.
struct alternative_delete_tables {
  int headers, lines, cctrefs;
  std::string cctref_path;
};

// Leaves three headers, three lines (two of V1PLAIN, one of V1SECOND) and two circuit references,
// both of V1PLAIN. The counts in the deletion tests start from these. The three handles pass to
// the caller, who closes them.
alternative_delete_tables alternatives_delete_setup(const fixture::RunCompany& company) {
  alternative_delete_tables t{alternatives_open(bmalth_file), alternatives_open(bmaltd_file), -1,
                              company.file("cctrefs.t")};
  EXPECT_GE(dbi_create(t.cctref_path.c_str(), -1, 54, -1, 1, 0, 34, 0, 0), 0);
  t.cctrefs = dbi_open(t.cctref_path.c_str(), 2, 1, 1);
  for (int number = 1; number <= 2; ++number) {
    bmassd_rec line{};
    std::snprintf(reinterpret_cast<char*>(&line), 33, "%-22.22s%03d0999999", "V1PLAIN", number * 10);
    line.line_number = number;
    EXPECT_GE(AWrite(t.lines, &line, sizeof line, 0), 0);
    char ref[54] = {};
    // A reference carries the alternative's key and the line's number in six digits: 000001 goes
    // with the line whose line_number is 1.
    std::snprintf(ref, sizeof ref, "%-22.22s%06dREF", "V1PLAIN", number);
    EXPECT_GE(AWrite(t.cctrefs, ref, sizeof ref, 0), 0);
  }
  // A line of another alternative, to show that a deletion stops at its own key.
  bmassd_rec other{};
  std::snprintf(reinterpret_cast<char*>(&other), 33, "%-22.22s%03d0999999", "V1SECOND", 10);
  EXPECT_GE(AWrite(t.lines, &other, sizeof other, 0), 0);
  return t;
}

long alternatives_rows(int handle) { return dbi_nrecords(handle); }

// The deletion answers -1 when done and 0 when there is no such alternative, in which case no line
// is touched. Deleting V1PLAIN takes the headers from 3 to 2, the lines from 3 to 1 and the
// references from 2 to 0.
TEST(BomAlternatives, DeleteTakesLinesAndCircuitReferences) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_delete");
  alternative_delete_tables t = alternatives_delete_setup(company);
  EXPECT_EQ(bom_alternative_delete(t.headers, t.lines, t.cctrefs, "V9NONE"), 0);
  EXPECT_EQ(alternatives_rows(t.lines), 3);
  EXPECT_EQ(bom_alternative_delete(t.headers, t.lines, t.cctrefs, "V1PLAIN"), -1);
  EXPECT_EQ(alternatives_rows(t.headers), 2);
  EXPECT_EQ(alternatives_rows(t.lines), 1) << "only V1SECOND's line stays";
  EXPECT_EQ(alternatives_rows(t.cctrefs), 0);
  for (int h : {t.headers, t.lines, t.cctrefs}) dbi_close(h, 0);
}

TEST(BomAlternatives, DeleteKeepsCircuitReferencesWhenTheyAreOff) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_delete_norefs");
  // The setting is changed after the company is set up, since the company's own text turns it on.
  // The lines still go, and both references stay.
  ASSERT_TRUE(SysKeySet("BMCCTREFS", "NO"));
  alternative_delete_tables t = alternatives_delete_setup(company);
  EXPECT_EQ(bom_alternative_delete(t.headers, t.lines, t.cctrefs, "V1PLAIN"), -1);
  EXPECT_EQ(alternatives_rows(t.lines), 1);
  EXPECT_EQ(alternatives_rows(t.cctrefs), 2);
  for (int h : {t.headers, t.lines, t.cctrefs}) dbi_close(h, 0);
}

// A line that cannot be erased (its table open read-only) stops the
// deletion: it answers 0 and its transaction takes the header back.
TEST(BomAlternatives, DeleteThatCannotEraseALineKeepsTheHeader) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_delete_fails");
  alternative_delete_tables t = alternatives_delete_setup(company);
  // A second handle on the lines table, opened for reading only, makes the erase of a line fail.
  // The writable handle in t stays open for counting the rows afterwards.
  const int read_only = dbi_open((std::string(FilePrefix(bmaltd_file)) + FileName(bmaltd_file)).c_str(), 0, 0, 0);
  ASSERT_GE(read_only, 0);
  // The test opens a transaction of its own around the deletion. The failure inside marks it as
  // failed, so the commit is refused and the header already erased comes back: 3 headers, 3 lines
  // and 2 references, as set up.
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(bom_alternative_delete(t.headers, read_only, t.cctrefs, "V1PLAIN"), 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(alternatives_rows(t.headers), 3) << "the header stands with its lines";
  EXPECT_EQ(alternatives_rows(t.lines), 3);
  EXPECT_EQ(alternatives_rows(t.cctrefs), 2);
  for (int h : {t.headers, t.lines, t.cctrefs, read_only}) dbi_close(h, 0);
}

// The BOM choice form, one call after another on one script: nothing named
// (the product's own, then the superseding one), a dated alternative
// refused and a plain one taken, both fields given refused and abandoned.
TEST(BomAlternatives, ChoiceForm) {
  // All four calls read from this one script, so a call that took more or fewer keys would shift
  // the input of those after it. An alternative is typed in two pieces, FIRST and then V1 for
  // V1FIRST.
  const fixture::RunCompany company(kAlternativesCompany, "alt_form", {},
                                    "<F9>\n<F9>\n"
                                    "<ENTER>\n<ENTER>\nFIRST\nV1<F9>\n<ENTER>\n<CLEAR>PLAIN\nV1<F9>\n"
                                    "01\nA\nPLAIN\nV1<F9>\n<ENTER>\n<F1>\n");
  char key[23] = "";
  int is_master = -1;
  bmassh_rec header{};
  bom_alt_xref_rec xref{};
  EXPECT_EQ(bom_alternatives("01A", key, &is_master, &header, nullptr, "", 0), 'N');
  EXPECT_EQ(trimmed_right(key), "01A");
  EXPECT_EQ(is_master, 1);
  // The key is emptied between calls, so a value left by the previous call cannot pass for the
  // next one's answer.
  key[0] = '\0';
  // With nothing typed, a superseding alternative passed by the caller wins over the product's own
  // BOM, and is_master turns to 0.
  EXPECT_EQ(bom_alternatives("01A", key, &is_master, &header, nullptr, "V1FIRST", 0), 'S');
  EXPECT_EQ(trimmed_right(key), "V1FIRST");
  EXPECT_EQ(is_master, 0);
  key[0] = '\0';
  EXPECT_EQ(bom_alternatives("01A", key, &is_master, &header, &xref, "", 0), 'A');
  EXPECT_EQ(trimmed_right(key), "V1PLAIN");
  EXPECT_EQ(field_text(header.assembly_key, 22), "V1PLAIN");
  EXPECT_EQ(field_text(xref.alternative_key, 22), "V1PLAIN");
  key[0] = '\0';
  // F1 after the refusal abandons the form, which answers 0 and not a kind letter.
  EXPECT_EQ(bom_alternatives("01A", key, &is_master, &header, &xref, "", 0), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("A superseding alternative cannot be chosen by hand"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Give a master BOM or an alternative, not both"), std::string::npos) << capture;
}

TEST(RouteAlternatives, ChoiceWithSupersession) {
  std::string text = kAlternativesCompany;
  // Inserts a header row for V2DATED just before the cross-reference table begins, so that it
  // becomes the last row of wsaltrh.m. The replaced length is 0, so no existing text is lost.
  text.replace(text.find("table wsaltrx.m"), 0, "row\n  route_key \"V2DATED\"\n");
  const fixture::RunCompany company(text, "alt_route_choose", {}, "<F9>\n<F1>\n<F9>\n");
  char route[23] = "", superseding[23] = "";
  // The argument after the day is the supersession mode: 2 takes the superseding route and uses no
  // key from the script, 1 asks first, and 0 leaves supersession out.
  EXPECT_EQ(route_alternative_choose("01R", route, 9, 20, 2, superseding, ""), 'S') << "taken without asking";
  EXPECT_EQ(trimmed_right(route), "V2DATED");
  EXPECT_EQ(route_alternative_choose("01R", route, 9, 20, 1, superseding, ""), 'S') << "F9 takes it";
  // Once declined, the superseding route is cleared and the default, V2ROUTE, is taken as an
  // alternative.
  EXPECT_EQ(route_alternative_choose("01R", route, 9, 20, 1, superseding, "V2ROUTE"), 'A') << "F1 declines it";
  EXPECT_STREQ(superseding, "");
  route[0] = '\0';
  EXPECT_EQ(route_alternative_choose("01R", route, 8, 20, 0, superseding, "V2NONE"), 'N') << "the form, both blank";
  EXPECT_EQ(trimmed_right(route), "01R");
  // The three keys of the script have gone to the three calls before this one, so the form ends
  // without a choice and answers 0.
  EXPECT_EQ(route_alternative_choose("01R", route, 7, 20, 0, superseding, ""), 0);
}

// An attended works order's route is chosen before its order is made:
// with route supersession mode 1 the operator's F9 takes the superseding
// route, F1 keeps the product's own; without the route flag nothing is
// asked about routes.
TEST(RouteAlternatives, AWorksOrdersRouteIsAskedBeforeItsOrder) {
  std::string text = kAlternativesCompany;
  text.replace(text.find("table wsaltrx.m"), 0, "row\n  route_key \"V2DATED\"\n");
  const fixture::RunCompany company(text, "alt_route_asked_first", {"DA0492"}, "<F9>\n<F1>\n");
  bmwoh_rec templ;
  bmwoh_init(&templ);
  // The product code starts at byte 12 of the header. Only its three characters are written; the
  // rest stays as bmwoh_init left it.
  std::memcpy(reinterpret_cast<char*>(&templ) + 12, "01R", 3);
  char due[12];
  // The due date decides whether a route is superseded: day 20 comes after V2DATED's start on day
  // 10. It is stored as date text at byte 240, without the terminator.
  datconv(due, 20);
  std::memcpy(reinterpret_cast<char*>(&templ) + 240, due, std::strlen(due));
  // In the order of the script's keys: F9 takes the superseding route; F1 refuses it, which leaves
  // the product's own route with kind 'N'.
  const struct {
    char route_kind;
    const char* route;
  } answers[] = {{'S', "V2DATED"}, {'N', "01R"}};
  for (const auto& a : answers) {
    // The kinds and the BOM key start with values the call must replace, so a result left unset
    // would show.
    char bom_kind = 'X', route_kind = 'X';
    char bom[23] = "x", route[23] = "";
    mr_works_order_choose(&templ, 1, 0, 1, &bom_kind, bom, &route_kind, route);
    EXPECT_EQ(bom_kind, 'N');
    EXPECT_STREQ(bom, "");
    EXPECT_EQ(route_kind, a.route_kind);
    EXPECT_EQ(trimmed_right(route), a.route);
  }
  char bom_kind = 'X', route_kind = 'X';
  char bom[23] = "", route[23] = "";
  // The flag after the template is now 0. No route is asked for, and the route kind is set to zero
  // instead of keeping its 'X'.
  mr_works_order_choose(&templ, 0, 0, 1, &bom_kind, bom, &route_kind, route);
  EXPECT_EQ(route_kind, '\0');
  const std::string capture = company.capture();
  // The question must appear twice, once for each of the two calls with the route flag, so the
  // second search starts one character past the first hit.
  const std::size_t asked = capture.find("The route of 01R is superseded");
  ASSERT_NE(asked, std::string::npos) << capture;
  EXPECT_NE(capture.find("The route of 01R is superseded", asked + 1), std::string::npos) << capture;
}

// The work file puts the lines of the master BOM and of its alternatives under the one finished
// key. The kind leads the order, so the 'A' rows come before the 'M' row, and a master line has a
// blank alternative. V1FIRST has no lines and does not appear.
TEST(BomAlternatives, WorkFileListsMasterAndAlternativeLines) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_work_file");
  alternative_delete_tables t = alternatives_delete_setup(company);
  int work = -1;
  bm_alt_work_file(&work, 1);
  ASSERT_GE(work, 0);
  std::vector<std::string> rows;
  char key[121] = {};
  bm_alt_work_rec row;
  for (int mode = readmode::first; ARead(work, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(std::string(&row.kind, 1) + trimmed_right(std::string(row.assembly, 22)) + "/" +
                   std::string(row.line_key, 4) + "/" + trimmed_right(std::string(row.alternative, 22)));
  EXPECT_EQ(rows, (std::vector<std::string>{"A01A/0100/V1PLAIN", "A01A/0100/V1SECOND", "A01A/0200/V1PLAIN",
                                            "M01A/0010/"}));
  char name[32];
  std::snprintf(name, sizeof name, "mr%05d.t", uniqueno());
  const std::string path = std::string(WorkDir()) + name;
  // Called with 1 the function makes and fills the work file; called with 0 it removes it again.
  bm_alt_work_file(&work, 0);
  EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (int h : {t.headers, t.lines, t.cctrefs}) dbi_close(h, 0);
}

// Route 01S starts with an operation 990 and a material line OLD but no header. The copy of 01R
// must give it a header and put 01R's rows in place of the old ones, while 01R keeps its own.
TEST(RouteAlternatives, CopyReplacesTheNewKeysDetailRows) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_route_copy");
  const int headers = alternatives_open(wsrouth_file);
  wsrouth_rec source{}, header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", "01R");
  ASSERT_GE(ARead(headers, readmode::exact, key, 1, lockflag::none, &source, sizeof source), 0);
  const int operations = alternatives_open(wsroutd_file), e = alternatives_open(wsroute_file),
            m = alternatives_open(wsroutm_file), t = alternatives_open(wsroutt_file);
  int exists = 0;
  // The copy writes to several tables, so it runs inside a transaction that the caller begins and
  // commits.
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(route_copy("01S", "01R", &header, &source, &exists, headers, operations, e, m, t, 1), 1);
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_EQ(exists, -1);
  EXPECT_EQ(field_text(header.route_key, 22), "01S");
  std::vector<std::string> keys;
  char at[121] = {};
  wsroutd_rec row;
  for (int mode = readmode::first; ARead(operations, mode, at, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    keys.push_back(trimmed_right(std::string(row.route_key, 22)) + row.operation[0] + row.operation[1] +
                   row.operation[2]);
  // Operation 990 is gone from 01S, and the two headers counted next are 01R and the new 01S.
  EXPECT_EQ(keys, (std::vector<std::string>{"01R010", "01R020", "01S010", "01S020"}));
  EXPECT_EQ(dbi_nrecords(headers), 2);
  // The material details go over under the new route key, the rest of
  // their 32-byte key (sequence, kind, line) and their fields kept.
  std::vector<std::string> materials;
  wsroutm_rec material;
  // The buffer still holds the last operation key, so it is cleared before another table is read
  // from its first row.
  std::memset(at, 0, sizeof at);
  for (int mode = readmode::first; ARead(m, mode, at, 1, lockflag::none, &material, sizeof material) >= 0;
       mode = readmode::next)
    materials.push_back(std::string(material.key, 30) + "/" + material.item + "/" +
                        std::to_string(material.first_quantity));
  EXPECT_EQ(materials, (std::vector<std::string>{"01R                   0001M000/01C1/2.500000",
                                                 "01R                   0001M001/01C2/0.000000",
                                                 "01S                   0001M000/01C1/2.500000",
                                                 "01S                   0001M001/01C2/0.000000"}));
  for (int h : {headers, operations, e, m, t}) dbi_close(h, 0);
}

// A line another process holds for a moment is waited for, then erased.
TEST(BomAlternatives, DeleteWaitsForALineHeldElsewhere) {
  const fixture::RunCompany company(kAlternativesCompany, "alt_delete_held");
  alternative_delete_tables t = alternatives_delete_setup(company);
  char held[33];
  std::snprintf(held, sizeof held, "%-22.22s%03d0999999", "V1PLAIN", 20);
  // The deletion runs while the other process has the row. An answer of -1 means that it waited
  // for the row, where giving up would have answered 0.
  fixture::while_row_held_for(company.file("bm/bmaltd.m"), held, 400, [&] {
    EXPECT_EQ(bom_alternative_delete(t.headers, t.lines, t.cctrefs, "V1PLAIN"), -1);
  });
  EXPECT_EQ(alternatives_rows(t.lines), 1) << "the held line is erased once free";
  EXPECT_EQ(alternatives_rows(t.cctrefs), 0);
  for (int h : {t.headers, t.lines, t.cctrefs}) dbi_close(h, 0);
}

}  // namespace
