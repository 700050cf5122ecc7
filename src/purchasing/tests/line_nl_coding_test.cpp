// The nominal coding screen of a purchase line run as a program: rows
// entered, refused and accepted, the stored codings it writes back, and
// the enquiry that writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "src/datafile/access/row_access.h"
#include "src/purchasing/coding/coding_rows.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/tests/purchase_posting_codes.h"
#include "src/purchasing/tests/purchase_vat_codes.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Accounts 4000 to 7000 with the nominal ledger, the default account 4000;
// stored: the codings of the order line given.
std::string line_nl_coding_company_text(const std::string& codings) {
  return R"(
system POFILESDD "po/"
system NL_INSTAL "YES"
system PR_INSTAL "NO"
system JC_INSTAL "NO"
system NLCODESTR "4"
system NLCCSTR ""
system NLACSTR ""
system PONLACC "4000"
table nlcode.m
table nlmast.m
row
code "4000"
row
code "5000"
row
code "6000"
row
code "7000"
table ponlcode.m
)" + codings;
}

std::string stored_coding(int sequence, const char* code, double value) {
  char text[200];
  std::snprintf(text, sizeof text,
                "row\ntype \"O\"\nreference \"PO00000001   1\"\nsequence \"%06d\"\n"
                "nominal_code \"%s\"\nvalue %.2f\nbase_value %.2f\n",
                sequence, code, value, value);
  return text;
}

// The argument of the screen for order line "PO00000001   1" of 100.00 at
// 2 decimals (category ABC); mode "edit" or "enquiry".
std::string command(const char* mode, const char* value = "100.00", const char* vat_code = "") {
  return std::string("po:line_nl_code '") + mode + ",P1,PO00000001   1,A1,B1,C1,," + value + ",2,O,ABC,0,01/03/26," +
         vat_code + ",,'";
}

// The line's stored codings: sequence, code and value.
struct Coding {
  std::string sequence;
  std::string code;
  double value;
  bool operator==(const Coding&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Coding& c) {
  return out << c.sequence << " " << c.code << " " << c.value;
}
std::vector<Coding> stored_codings() {
  const std::string prefix = po_coding::line_prefix("PO00000001   1", 'O');
  std::vector<Coding> codings;
  ponlcode_rec row{};
  std::string key = prefix;
  for (bool found = po_coding::first_with_prefix(prefix, prefix, &row); found;
       found = po_coding::next_with_prefix(key, prefix, &row)) {
    key = po_coding::row_key(row);
    codings.push_back({std::string(row.sequence, 6), row.nominal_code, row.value});
  }
  return codings;
}

bool shows(const fixture::ProgramRun& run, const char* text) { return run.capture.find(text) != std::string::npos; }

TEST(LineNlCoding, RowsRefusedThenAcceptedAreStoredAndAnEnquiryChangesNothing) {
  const fixture::RunCompany company(line_nl_coding_company_text(""), "po_line_nl_coding");
  // 4000 60.00, a blank row, 5000 40.00: refused on row 3's account; the
  // blank row deleted (F5) and 5000 at 30.00: refused on the total; 40.00.
  const fixture::ProgramRun run = fixture::run_suite(company.path(), command("edit"),
                                                     "4000\n60\n<ENTER>\n<ENTER>\n5000\n40<F9>\n<ENTER>\n"
                                                     "<UP>\n<UP>\n<F5>\n<ENTER>\n30<F9>\n<ENTER>\n"
                                                     "<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>40<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Do not leave empty lines between codes")) << run.capture;
  EXPECT_TRUE(shows(run, "The line value is 100.00")) << run.capture;
  EXPECT_TRUE(shows(run, "add up to 90.00")) << run.capture;
  EXPECT_NE(run.output.find("po_line_nl_coding -1"), std::string::npos) << run.output;
  const std::vector<Coding> expected = {{"000000", "4000", 60}, {"000001", "5000", 40}};
  EXPECT_EQ(stored_codings(), expected);

  // The enquiry shows them, pages and accepts, and writes nothing.
  const fixture::ProgramRun enquiry =
      fixture::run_suite(company.path(), command("enquiry", "80.00"), "<F6>\n<ENTER>\n<F9>\n");
  ASSERT_EQ(enquiry.status, 0) << enquiry.output << enquiry.capture;
  EXPECT_TRUE(shows(enquiry, "Complete this page before going to the next")) << enquiry.capture;
  EXPECT_NE(enquiry.output.find("po_line_nl_coding -1"), std::string::npos) << enquiry.output;
  EXPECT_EQ(stored_codings(), expected);
}

TEST(LineNlCoding, ARefusedRowTakesTheCursorToItsField) {
  // After the refusal the keys go on in the refused field: 5000 typed there
  // (a value field: one up) fixes the line.
  struct {
    const char* name;
    const char* keys;
    const char* message;
    std::vector<Coding> stored;
  } cases[] = {
      {"value without code: its value",
       "4000\n60\n<ENTER>\n40<F9>\n<ENTER>\n<UP>\n5000<F9>\n",
       "Enter a nominal code for this value",
       {{"000000", "4000", 60}, {"000001", "5000", 40}}},
      // The first of the two rows is refused, on its account.
      {"same account twice: the first one's account",
       "4000\n60\n4000\n40<F9>\n<ENTER>\n5000<F9>\n",
       "Nominal code 4000 is entered twice",
       {{"000000", "5000", 60}, {"000001", "4000", 40}}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    const fixture::RunCompany company(line_nl_coding_company_text(""), "po_line_nl_coding_refused");
    const fixture::ProgramRun run = fixture::run_suite(company.path(), command("edit"), item.keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, item.message)) << run.capture;
    EXPECT_EQ(stored_codings(), item.stored);
  }
}

TEST(LineNlCoding, ANewLineOpensWithTheDefaultCodeAndTheWholeValue) {
  const fixture::RunCompany company(line_nl_coding_company_text(""), "po_line_nl_coding_default");
  // The page's last row is blank: F6 stays; F9 stores the one row.
  const fixture::ProgramRun run = fixture::run_suite(company.path(), command("edit"), "<F6>\n<ENTER>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  // The legend's three lines, the third beside the second.
  EXPECT_TRUE(shows(run, "F1 Leave, F2 Look-up, F4 Insert, F5 Delete\nF3 First, F6 Next, F7 Prev, F9 Accept   F8 Val/%"))
      << run.capture;
  EXPECT_TRUE(shows(run, "Complete this page before going to the next")) << run.capture;
  EXPECT_EQ(stored_codings(), (std::vector<Coding>{{"000000", "4000", 100}}));
}

TEST(LineNlCoding, StoredCodingsEditedByPercentageAndShortened) {
  struct {
    const char* name;
    const char* keys;
    std::vector<Coding> stored;
  } cases[] = {
      // F8: 50 %, 30 %, 20 %; 25 %, 55 %, 20 % accepted as values of 200.00.
      {"by percentage",
       "<F8>\n<ENTER>\n<CLEAR>25\n<ENTER>\n<CLEAR>55<F9>\n",
       {{"000000", "4000", 50}, {"000001", "5000", 110}, {"000002", "6000", 40}}},
      // The middle row deleted and its value moved to the first: the third
      // coding on file goes.
      {"a row deleted", "<ENTER>\n<CLEAR>160\n<F5>\n<F9>\n", {{"000000", "4000", 160}, {"000001", "6000", 40}}},
      // A blank row inserted before the second and coded 7000.
      {"a row inserted",
       "<ENTER>\n<CLEAR>90\n<F4>\n7000\n<CLEAR>10<F9>\n",
       {{"000000", "4000", 90}, {"000001", "7000", 10}, {"000002", "5000", 60}, {"000003", "6000", 40}}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    const fixture::RunCompany company(
        line_nl_coding_company_text(stored_coding(0, "4000", 100) + stored_coding(1, "5000", 60) + stored_coding(2, "6000", 40)),
        "po_line_nl_coding_stored");
    const fixture::ProgramRun run = fixture::run_suite(company.path(), command("edit", "200.00"), item.keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(stored_codings(), item.stored) << run.capture;
  }
}

TEST(LineNlCoding, ACodingHeldByAnotherUserRefusesTheWholeLine) {
  // The middle row deleted: the first is rewritten, the second takes the
  // third's code and the third goes. Whichever row is held, nothing of the
  // edit is kept and the operator is told.
  for (const char* held : {"000001", "000002"}) {
    SCOPED_TRACE(held);
    const fixture::RunCompany company(
        line_nl_coding_company_text(stored_coding(0, "4000", 100) + stored_coding(1, "5000", 60) + stored_coding(2, "6000", 40)),
        "po_line_nl_coding_held");
    const std::string key = po_coding::line_prefix("PO00000001   1", 'O') + held;
    fixture::while_row_held_elsewhere(company.path() + "/po/ponlcode.m", key, [&] {
      const fixture::ProgramRun run =
          fixture::run_suite(company.path(), command("edit", "200.00"), "<ENTER>\n<CLEAR>160\n<F5>\n<F9>\n<ENTER>\n<F1>\n",
                             "CYCLOR_LOCKWAIT=0.2");
      ASSERT_EQ(run.status, 0) << run.output << run.capture;
      EXPECT_TRUE(shows(run, "The codes were not saved")) << run.capture;
      EXPECT_NE(run.output.find("po_line_nl_coding 0"), std::string::npos) << run.output;
    });
    EXPECT_EQ(stored_codings(),
              (std::vector<Coding>{{"000000", "4000", 100}, {"000001", "5000", 60}, {"000002", "6000", 40}}));
  }
}

// A stored coding that cannot be read ends the screen before it shows the
// line short of it: the rows accepted would be written beside the coding
// left on file, the line's codings then adding up to more than the line.
TEST(LineNlCoding, AnUnreadableStoredCodingEndsTheScreen) {
  const fixture::RunCompany company(
      line_nl_coding_company_text(stored_coding(0, "4000", 100) + stored_coding(1, "5000", 60) + stored_coding(2, "6000", 40)),
      "po_line_nl_coding_unreadable");
  ASSERT_EQ(fixture::damage_rows(company.path() + "/po/ponlcode.m",
                                 "WHERE substr(CAST(k1 AS TEXT), 1, 29) = 'OPO00000001   1        000001'"),
            1);
  // Shown short, the first row would take the whole line and be accepted.
  const fixture::ProgramRun run = fixture::run_suite(company.path(), command("edit", "200.00"), "<ENTER>\n<CLEAR>200<F9>\n<F1>\n");
  EXPECT_NE(run.status, 0) << run.output << run.capture;
  EXPECT_NE((run.output + run.capture).find("ponlcode.m cannot be read"), std::string::npos) << run.output << run.capture;
  ponlcode_rec row{};
  ponlcode_xstruct extension{};
  ASSERT_TRUE(po_coding::read_row(po_coding::line_prefix("PO00000001   1", 'O') + "000000", &row, &extension));
  EXPECT_DOUBLE_EQ(row.value, 100) << "nothing written";
}

// The same for a coding's project row: shown without it, the coding would
// lose its project when the rows are accepted and written back.
TEST(LineNlCoding, AnUnreadableProjectRowEndsTheScreen) {
  std::string text = line_nl_coding_company_text(stored_coding(0, "4000", 60) + stored_coding(1, "5000", 40));
  text.replace(text.find("PR_INSTAL \"NO\""), 14, "PR_INSTAL \"YES\"");
  text += "table ponlext.m\n";
  const fixture::RunCompany company(text, "po_line_nl_coding_project_unreadable");
  for (int sequence : {0, 1}) {
    ponlext_rec link{};
    std::snprintf(link.type, sizeof link.type + sizeof link.reference, "%s",
                  po_coding::coding_key(po_coding::line_prefix("PO00000001   1", 'O'), sequence).c_str());
    std::snprintf(link.project, sizeof link.project, "PROJ1");
    std::snprintf(link.exprev, sizeof link.exprev, "EXP1");
    ASSERT_TRUE(FileWrite(ponlext_file, 2, &link, 0));
  }
  ASSERT_EQ(fixture::damage_rows(company.path() + "/po/ponlext.m",
                                 "WHERE substr(CAST(k1 AS TEXT), 1, 29) = 'OPO00000001   1        000001'"),
            1);
  const fixture::ProgramRun run = fixture::run_suite(company.path(), command("edit"), "<F1>\n");
  EXPECT_NE(run.status, 0) << run.output << run.capture;
  EXPECT_NE((run.output + run.capture).find("ponlext.m cannot be read"), std::string::npos) << run.output << run.capture;
}

TEST(LineNlCoding, APostingCodeIsSpreadAndShownBeforeItIsAccepted) {
  const fixture::RunCompany company(line_nl_coding_company_text(""), "po_line_nl_coding_posting_code");
  write_posting_code();
  // The first F9 spreads PC1 over its accounts and shows them; the second
  // accepts them.
  const fixture::ProgramRun run = fixture::run_suite(company.path(), command("edit"), "PC1<F9>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t shown = run.capture.find("--- wait 2");
  ASSERT_NE(shown, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(" 6000 ", shown), std::string::npos) << run.capture;
  EXPECT_EQ(stored_codings(),
            (std::vector<Coding>{{"000000", "4000", 33.33}, {"000001", "5000", 33.33}, {"000002", "6000", 33.34}}));
}

TEST(LineNlCoding, NonRecoverableVatStoredWithTheRowsTheLastTakingTheRemainder) {
  const std::string vat_tables =
      "table ponlcodg.m\ntable ponlcodrx.m\ntable cevat.m\ntable cevatg.m\ntable cevatrx.m\n";
  fixture::RunCompany company(line_nl_coding_company_text("") + vat_tables, "po_line_nl_coding_vat", {"DA0370", "DA0361"});
  write_purchase_vat_code("V1", 20, 25);
  // VAT 20 %, a quarter not recoverable: 33.34 -> 1.667 and 5.001, 33.32
  // -> 1.666 and 4.998; the line's 5.00 and 15.00 leave the last row 1.66.
  const fixture::ProgramRun run = fixture::run_suite(company.path(), command("edit", "100.00", "V1"),
                                                     "<ENTER>\n<CLEAR>33.34\n5000\n33.34\n6000\n33.32<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(stored_codings(),
            (std::vector<Coding>{{"000000", "4000", 33.34}, {"000001", "5000", 33.34}, {"000002", "6000", 33.32}}));
  const double nonrec[] = {1.67, 1.67, 1.66};
  for (int n = 0; n < 3; ++n) {
    ponlcode_rec row{};
    ponlcode_xstruct extension{};
    ASSERT_TRUE(
        po_coding::read_row(po_coding::coding_key(po_coding::line_prefix("PO00000001   1", 'O'), n), &row, &extension));
    EXPECT_DOUBLE_EQ(extension.non_recov_vat, nonrec[n]) << n;
    EXPECT_DOUBLE_EQ(extension.recovvat, 5.00) << n;
  }
}

}  // namespace
