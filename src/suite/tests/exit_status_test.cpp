// The suite's exit statuses, end to end: a refused command line or argument
// ends with 2, a refused document with 4, a run stopped on a setting it
// cannot work with with 1, each with the refusal shown; every program run
// outside a company, or on a sysdir.m that cannot be read, ends with 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/run.h"
#include "tools/file_size_limit.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"
#include "tools/temp_dir.h"

namespace {

// Stock installed, and the same with product conversions but no multiple
// units of sale, which order entry and despatch cannot run with.
const std::string plain = std::string(library_stock_settings) +
                          "table ophead.m\ntable opdet.m\ntable stmem.m\ntable opmem.m\ntable slcust.m\ntable oplist.m\ntable stkhst.m\n";
const std::string conversions = plain + "system STPRODCONV \"YES\"\nsystem OPMULTUNIT \"SELL\"\n" +
                                "system OPVATCODE \"V20\"\ntable cevat.m\nrow\n  0 \"V20\"\n  36 20.0\n";
// With what the commands that name a row read: a customer, a product, the
// configurations, the purchase orders and an order already despatched.
const std::string named_rows = std::string(library_stock_settings) + R"(
system LOCALDEC "2"
system BASECURR "GBP"
system SLCURRTYPE "01"
system SLYEAR "25"
system SLPERIOD "01"
table cencur.m
row
  0 "     GBP  "
  79 2
row
  0 "        01"
  45 "Sales"
  77 "Y"
system POFILESDD "po/"
system OPMULTUNIT "MULTIPLE"
system OPBACKORD "NO"
system OPVATCODE "V20"
table cevat.m
row
  0 "V20"
  36 20.0
table ophead.m
row
  0 "000100"
  22 "CUST01"
  338 "7"
table opdet.m
table stmem.m
table opmem.m
table oplist.m
table stkhst.m
table opserv.m
table ophdcon.m
table opdtcon.m
table opcustin.m
table slcust.m
row
  0 "CUST01"
table stock.m
row
  0 "01WIDGET"
  2 "WIDGET"
table pohead.m
table poinvd.m
table poinvh.m
)";

struct Case {
  const char* command;
  const char* argument;
  const std::string* company;
  int status;
  const char* shown;  // in the screens or on standard error
};

void expect_status(const Case& c, const std::string& company_path) {
  const std::string what = std::string(c.command) + " " + c.argument;
  SCOPED_TRACE(what);
  const fixture::ProgramRun run = fixture::run_suite(company_path, what, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(run.status, c.status) << run.output << run.capture;
  EXPECT_NE((run.capture + run.output).find(c.shown), std::string::npos) << run.output << run.capture;
}

void expect_statuses(const Case* cases, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n) {
    const fixture::RunCompany company(*cases[n].company, "suite-exit");
    expect_status(cases[n], company.path());
  }
}

// The commands of the suite's table, as its help lists them.
std::set<std::string> suite_commands(const std::string& directory) {
  const fixture::ProgramRun help = fixture::run_suite(directory, "--help", "");
  std::istringstream lines(help.output);
  std::set<std::string> commands;
  bool listed = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Commands:") listed = true;
    else if (line.empty()) listed = false;
    else if (listed) commands.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  return commands;
}

// A program run in a directory with the environment text before it: the
// status and what it wrote to standard output and error, kept in the file
// given.
fixture::ProgramRun run_in(const std::string& directory, const std::string& output, const std::string& program,
                           const std::string& command, const std::string& environment) {
  const std::string line = "cd '" + directory + "' && " + environment + " '" + program + "' " + command + " >'" +
                           output + "' 2>&1 </dev/null";
  fixture::ProgramRun run;
  const int raw = std::system(line.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::stringstream text;
  text << std::ifstream(output).rdbuf();
  run.output = text.str();
  return run;
}

// The environment of a qel run on the company directory given, its home
// the other directory.
std::string qel_environment(const std::string& company, const std::string& home) {
  return "CYCLOR_MDPATH='" + company + "' VIVARUZIV='" + home + "'";
}

constexpr const char* qel_report = "-l -e 'program end program'";

}  // namespace

// Run outside a company, every command of the suite, the two of cyclor and
// a report of qel stop with status 1 and the advice, and write nothing
// there: no dictionary, no database, no log, no capture (the keystroke
// script and output file of a run lie there, qel's output elsewhere).
TEST(SuiteExitStatus, OutsideACompanyEveryCommandStopsAndWritesNothing) {
  const fixture::RunCompany company(plain, "suite-exit-commands");
  const std::set<std::string> commands = suite_commands(company.path());
  ASSERT_FALSE(commands.empty());
  const fixture::TempDir scratch("suite-outside");
  const std::string empty = scratch.file("empty");
  std::filesystem::create_directories(empty);
  const auto expect_refused = [&empty](const fixture::ProgramRun& run) {
    EXPECT_EQ(run.status, exit_status::failed) << run.output;
    EXPECT_NE(run.output.find(": cannot open sysdir.m: run from the company directory (the one that holds company.db)"),
              std::string::npos)
        << run.output;
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(empty)) written.insert(entry.path().filename());
    EXPECT_EQ(written, (std::set<std::string>{"keys.txt", "output.txt"}));
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    expect_refused(fixture::run_program_from(SUITE_PROGRAM, empty, empty, command, "<F1>\n"));
  }
  for (const char* command : {"op:opogen O", "op:recreprice"}) {
    SCOPED_TRACE(command);
    expect_refused(fixture::run_program_from(CYCLOR_PROGRAM, empty, empty, command, "<F1>\n"));
  }
  expect_refused(run_in(empty, scratch.file("qel.txt"), QEL_PROGRAM, qel_report, qel_environment(empty, scratch.path())));
}

// In a company whose sysdir.m is there but cannot be read, or where there
// is no room to read it, every program ends with 1 and says the storage's
// reason: not the advice, nor a setting taken for missing.
TEST(SuiteExitStatus, AnUnreadableSysdirEndsEveryProgramWithOneAndItsReason) {
  const fixture::RunCompany company(plain, "suite-damaged-sysdir");
  const fixture::TempDir files("suite-damaged-sysdir-files");
  const std::string screens = " -d '" + company.path() + "' -k '" + files.file("keys.txt") + "' -c '" +
                              files.file("capture.txt") + "' ";
  std::ofstream(files.file("keys.txt")) << "<F1>\n";
  std::vector<std::pair<std::string, std::string>> runs;
  for (const std::string& command : suite_commands(files.path())) runs.emplace_back(SUITE_PROGRAM, screens + command);
  for (const char* command : {"op:opogen O", "op:recreprice"}) runs.emplace_back(CYCLOR_PROGRAM, screens + command);
  runs.emplace_back(QEL_PROGRAM, qel_report);
  const std::string environment = qel_environment(company.path(), files.path()), output = files.file("output.txt");
  ASSERT_TRUE(fixture::damage_table(company.file("sysdir.m")));
  for (const auto& [program, command] : runs) {
    SCOPED_TRACE(command);
    const fixture::ProgramRun run = run_in(company.path(), output, program, command, environment);
    EXPECT_EQ(run.status, exit_status::failed) << run.output;
    EXPECT_NE(run.output.find(": cannot open sysdir.m: table sysdir.m is damaged"), std::string::npos) << run.output;
  }
  ASSERT_TRUE(fixture::mend_table(company.file("sysdir.m")));
  fixture::ProgramRun full;
  {
    // Too little room for the index of the database's reads.
    const fixture::FileSizeLimit limit(16 * 1024);
    full = run_in(company.path(), output, SUITE_PROGRAM, screens + "op:order_entry", environment);
  }
  EXPECT_EQ(full.status, exit_status::failed) << full.output;
  EXPECT_NE(full.output.find(": cannot open sysdir.m: company database"), std::string::npos) << full.output;
  EXPECT_NE(full.output.find("disk I/O error (File too large)"), std::string::npos) << full.output;
}

// Every command of the suite, given an argument it cannot work with (a mode
// it does not know, a row that is not on file, an argument where it takes
// none), refuses it with status 2 and says why.
TEST(SuiteExitStatus, EveryCommandRefusesABadArgumentWithTwo) {
  const Case cases[] = {
      {"rw:generic_maintenance", "", &plain, exit_status::refused, "No table was named for the maintenance"},
      {"rw:generic_maintenance", "nosuch", &plain, exit_status::refused, "table nosuch"},
      {"op:customer_info", "I,NOSUCH,WIDGET", &named_rows, exit_status::refused, "There is no such customer"},
      {"op:customer_info", "A,CUST01,NOSUCH", &named_rows, exit_status::refused, "There is no such product"},
      {"op:charge_scheme_entry", "X", &plain, exit_status::refused, "op:charge_scheme_entry takes no argument"},
      {"op:configuration_maint", "NOSUCH", &named_rows, exit_status::refused, "There is no configuration NOSUCH"},
      {"op:op_pick_list", "X", &plain, exit_status::refused, "op:op_pick_list takes no argument"},
      {"op:order_entry", "X", &plain, exit_status::refused, "The parameter of order entry must be empty, S, Q or P"},
      {"pq:linked_enquiry", "NOSUCH", &named_rows, exit_status::refused, "There is no purchase order \"NOSUCH\""},
      {"op:invoice_entry", "X", &plain, exit_status::refused, "The mode of invoice entry must be I, C or R"},
      {"op:despatch_confirm", "Z,0000000100,", &plain, exit_status::refused, "called with an invalid parameter"},
      {"op:despatch_confirm", "N,,", &plain, exit_status::refused, "called with an invalid parameter"},
      {"op:despatch_confirm", "N,999999,", &named_rows, exit_status::refused, "The order cannot be found"},
      // The file mode without its feature item tells its log, not the screen.
      {"op:despatch_confirm", "A,,despatch.txt", &plain, exit_status::refused, ""},
      {"op:op_pick_by_list", "X", &plain, exit_status::refused, "op:op_pick_by_list takes no argument"},
      {"op:release_stopped_ords", "X", &plain, exit_status::refused, "op:release_stopped_ords takes no argument"},
      {"op:dps_export", "X", &plain, exit_status::refused, "op:dps_export takes no argument"},
      {"op:order_enquiry", "ZZ", &named_rows, exit_status::refused, "No record for Order number ZZ"},
      {"po:line_nl_code", "X", &plain, exit_status::refused, "The mode must be edit or enquiry, not \"X\""},
      {"po:line_nl_code", "edit,P1,", &plain, exit_status::refused, "Give the reference of the line to code"},
      {"po:line_nl_code", "edit,P1,PO1,,,,,ten", &plain, exit_status::refused, "The line value is not a number"},
      {"op:spool_acknows", "X", &plain, exit_status::refused, "op:spool_acknows takes no argument"},
      {"op:spool_quotations", "X", &plain, exit_status::refused, "op:spool_quotations takes no argument"},
      {"st:mr_stock_roll", "X", &plain, exit_status::refused, "st:mr_stock_roll takes no argument"},
      {"mr:mr_mrp_orders", "X", &plain, exit_status::refused, "mr:mr_mrp_orders takes no argument"},
      {"sc:scord", "X", &plain, exit_status::refused, "sc:scord takes no argument"},
      {"bm:trial_kit_enquiry", "X", &plain, exit_status::refused, "bm:trial_kit_enquiry takes no argument"},
      {"cb:pay_receipt_entry", "X", &plain, exit_status::refused, "must be called with P (payments) or R"},
      {"op:no_such_program", "", &plain, exit_status::refused, "unknown command \"op:no_such_program\""},
  };
  const fixture::RunCompany plain_company(plain, "suite-exit");
  const fixture::RunCompany named_company(named_rows, "suite-exit-rows");
  std::set<std::string> untried = suite_commands(plain_company.path());
  ASSERT_FALSE(untried.empty());
  for (const Case& c : cases) {
    expect_status(c, c.company == &plain ? plain_company.path() : named_company.path());
    untried.erase(c.command);
  }
  // A command added to the table comes with its case here.
  EXPECT_TRUE(untried.empty()) << "no bad argument tried for " << *untried.begin();
}

// A document the command names that cannot be done as asked is refused with
// status 4: an order already despatched, a customer product row on file.
TEST(SuiteExitStatus, ARefusedDocumentEndsWithFour) {
  const Case cases[] = {
      {"op:despatch_confirm", "N,000100,", &named_rows, exit_status::with_errors, "The order's status does not allow despatch"},
      {"op:customer_info", "I,CUST01,WIDGET", &named_rows, exit_status::with_errors,
       "Customer product information WIDGET/CUST01 not written (status -3)"},
  };
  const fixture::RunCompany company(named_rows, "suite-exit-document");
  // The row is on file once the first run has made it.
  ASSERT_EQ(fixture::run_suite(company.path(), "op:customer_info I,CUST01,WIDGET", "").status, exit_status::done);
  for (const Case& c : cases) expect_status(c, company.path());
}

TEST(SuiteExitStatus, AMissingSettingEndsWithOne) {
  const Case cases[] = {
      {"op:order_entry", "S", &conversions, exit_status::failed, "Product conversions (\"STPRODCONV\") need"},
      {"op:despatch_confirm", "N,0000000100,", &conversions, exit_status::failed,
       "Product conversions (\"STPRODCONV\") need"},
      {"op:dps_export", "", &plain, exit_status::failed, "Transport planning needs features DA0746 and DA0820"},
  };
  expect_statuses(cases, std::size(cases));
}
