// Print outputs on report forms, run by the real `qel' tool: events on a
// form's subform print over its lines and fill its fields by name; with XML
// output a paper type gets XML forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/qel/tests/qel_company.h"
#include "src/qel/tests/qel_runner.h"

namespace {

using qel_test::QelRun;
using qel_test::run_qel;

// The report writer's print-form file: a heading of two lines with a
// field on both, a line of fields between separators, a total whose zero
// prints as "none", and a foot of two lines.
constexpr const char* forms_report_writer_prt = R"(form stock
block head
|Code       Qty  Flag
|---------- ---- ----
field stamp 1 30 4 array 2
block line
|          |    |
field code 1 1 10
field qty 1 12 4 right
field flag 1 17 3 yesno
field secret 1 20 5 hidden
block tail
|Total
field total 1 7 6 right translate 0 none
block foot
|--foot--
|page end
)";

constexpr const char* forms_paper_rows = R"(
table lprintr
row
  paper_type "P5"
  form_length 66
  printable_lines 5
)";

class QelReportForms : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(dictionary::install(), 0);
    const std::string prints = dir() + "/resources/prints/rw";
    std::filesystem::create_directories(prints);
    std::ofstream(prints + "/report_writer.prt") << forms_report_writer_prt;
    setenv("CYCLOR_RESOURCES", (dir() + "/resources").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("CYCLOR_RESOURCES");
    unsetenv("CYCLOR_XML_OUTPUT");
  }
  qel_test::QelCompany company_{forms_paper_rows, "qelforms"};
  std::string dir() const { return company_.company().path(); }

  QelRun run(const std::string& report) { return run_qel(dir(), {"-l", "-e", report}); }
  std::string spooled() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir() + "/spool")) {
      if (entry.path().extension() == ".spl") found.push_back(entry.path());
    }
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? "" : qel_test::qel_program_read(found.front());
  }
};

// Rows of code, quantity and flag written to the output.
std::string forms_rows(const std::vector<std::string>& rows) {
  std::string program = " end output program ";
  for (const std::string& r : rows) program += r + " write o ";
  return program + "end program";
}

TEST_F(QelReportForms, FieldsPrintOverTheSubformLines) {
  // Fields are formatted to their width and alignment; a yes/no field
  // prints "Yes"/"No"; a hidden field and a field the subform lacks print
  // nothing; a field on two lines gets the value on both; a translation
  // replaces the total's zero.
  const std::string report =
      "define t := 0 integer "
      "output o record code char(10), qty integer, flag char(1) end record to file \"out.lst\" "
      "before first row form \"stock\" subform \"head\" print field stamp \"p1\" "
      "on every row form \"stock\" subform \"line\" print field code code print field qty qty "
      "print field flag flag print field secret \"x\" print field nosuch \"y\" "
      "after last row form \"stock\" subform \"tail\" print field total t" +
      forms_rows({"o.code := \"A1\" o.qty := 5 o.flag := \"Y\"", "o.code := \"B2\" o.qty := null o.flag := \"N\""});
  const QelRun r = run(report);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(qel_test::qel_program_read(dir() + "/out.lst"),
            "Code       Qty  Flag         p1  \n"
            "---------- ---- ----         p1  \n"
            "A1        |   5|Yes\n"
            "B2        |**NULL**No \n"
            "Total   none\n");
}

TEST_F(QelReportForms, AnEventWithoutItsSubformPrintsPlainAndAMissingFormEndsTheRun) {
  const QelRun plain = run(
      "output o record n integer end record to file \"out.lst\" "
      "on every row form \"stock\" subform \"nosuch\" print n print field code \"lost\"" +
      forms_rows({"o.n := 1"}));
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(qel_test::qel_program_read(dir() + "/out.lst"), "1\n");
  const QelRun missing = run(
      "output o record n integer end record to file \"out.lst\" "
      "on every row form \"noform\" subform \"line\" print n" +
      forms_rows({"o.n := 1"}));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot find a form file for module `rw'"), std::string::npos) << missing.err;
}

TEST_F(QelReportForms, FormsAreTheRunsModuleAndApplicationOwn) {
  // With -m and -a the forms come from that module's print-form files, not
  // from the report writer's.
  const std::string prints = dir() + "/resources/prints/xy";
  std::filesystem::create_directories(prints);
  std::ofstream(prints + "/xy_reports.prt") << "form stock\nblock line\n|xy:\nfield code 1 4 6\n";
  const std::string report = "output o record code char(6) end record to file \"out.lst\" "
                             "on every row form \"stock\" subform \"line\" print field code code" +
                             forms_rows({"o.code := \"A1\""});
  const QelRun own = run_qel(dir(), {"-l", "-m", "xy", "-a", "xy_reports", "-e", report});
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(qel_test::qel_program_read(dir() + "/out.lst"), "xy:A1    \n");
  const QelRun none = run_qel(dir(), {"-l", "-m", "xz", "-a", "xz_reports", "-e", report});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("cannot find a form file for module `xz'"), std::string::npos) << none.err;
}

TEST_F(QelReportForms, ATrailerOnASubformTakesItsLinesAtThePageFoot) {
  // Five lines a page, two of them the foot's: three rows a page.
  const QelRun r = run(
      "output o record n integer end record to printer \"P5\" "
      "on every row print n page trailer form \"stock\" subform \"foot\" print column 1 \"\"" +
      forms_rows({"o.n := 1", "o.n := 2", "o.n := 3", "o.n := 4"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(spooled(), "1\n2\n3\n--foot--\npage end\n\f4\n\n--foot--\npage end\n\f");
}

TEST_F(QelReportForms, XmlOutputWritesFormsOnAPaperType) {
  // A subform event is one form with the subform's fixed texts; a plain
  // event's line is a form of one line.
  setenv("CYCLOR_XML_OUTPUT", "1", 1);
  const QelRun r = run(
      "output o record code char(10), qty integer end record to printer \"P5\" "
      "page header print \"H&<\" "
      "on every row form \"stock\" subform \"line\" print field code code print field qty qty" +
      forms_rows({"o.code := \"A1\" o.qty := 5"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(spooled(),
            "<form lines=\"1\">\n"
            "<field name=\"\" format=\"\" line=\"0\" column=\"0\" width=\"3\" type=\"S\">H&amp;&lt;</field>\n"
            "</form>\n"
            "<form lines=\"1\" subform=\"line\">\n"
            "<fixed line=\"0\" column=\"10\">|    |</fixed>\n"
            "<field name=\"code\" format=\"%-10s\" line=\"0\" column=\"0\" width=\"10\" type=\"S\">A1</field>\n"
            "<field name=\"qty\" format=\"%4s\" line=\"0\" column=\"11\" width=\"4\" type=\"N\">5</field>\n"
            "</form>\n"
            "\f");
}

TEST_F(QelReportForms, AnXmlFormThatDoesNotFitStartsANewPage) {
  // The heading's two lines fit twice on a page of five; the third starts
  // a page of its own.
  setenv("CYCLOR_XML_OUTPUT", "1", 1);
  const QelRun r = run(
      "output o record n integer end record to printer \"P5\" "
      "on every row form \"stock\" subform \"head\" print field stamp n" +
      forms_rows({"o.n := 1", "o.n := 2", "o.n := 3"}));
  ASSERT_EQ(r.status, 0) << r.err;
  auto form = [](const char* n) {
    return std::string("<form lines=\"2\" subform=\"head\">\n") +
           "<fixed line=\"0\" column=\"0\">Code       Qty  Flag</fixed>\n"
           "<fixed line=\"1\" column=\"0\">---------- ---- ----</fixed>\n" +
           "<field name=\"stamp\" format=\"%-4s\" line=\"0\" column=\"29\" width=\"4\" type=\"S\">" + n +
           "</field>\n" + "<field name=\"stamp\" format=\"%-4s\" line=\"1\" column=\"29\" width=\"4\" type=\"S\">" +
           n + "</field>\n</form>\n";
  };
  EXPECT_EQ(spooled(), form("1") + form("2") + "\f" + form("3") + "\f");
}

}  // namespace
