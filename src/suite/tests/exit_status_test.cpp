// The suite's exit statuses, end to end: a refused command line or argument
// ends with 2, a run stopped on a setting it cannot work with with 1, each
// with the refusal shown.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/run.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// Stock installed, and the same with product conversions but no multiple
// units of sale, which order entry and despatch cannot run with.
const std::string plain = std::string(library_stock_settings) +
                          "table ophead.m\ntable opdet.m\ntable stmem.m\ntable opmem.m\ntable slcust.m\ntable oplist.m\ntable stkhst.m\n";
const std::string conversions = plain + "system STPRODCONV \"YES\"\nsystem OPMULTUNIT \"SELL\"\n" +
                                "system OPVATCODE \"V20\"\ntable cevat.m\nrow\n  0 \"V20\"\n  36 20.0\n";

struct Case {
  const char* command;
  const char* argument;
  const std::string* company;
  int status;
  const char* shown;  // in the screens or on standard error
};

void expect_statuses(const Case* cases, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n) {
    const Case& c = cases[n];
    const std::string what = std::string(c.command) + " " + c.argument;
    SCOPED_TRACE(what);
    const fixture::RunCompany company(*c.company, "suite-exit");
    const fixture::ProgramRun run = fixture::run_suite(company.path(), what, "<ENTER>\n<ENTER>\n<ENTER>\n");
    EXPECT_EQ(run.status, c.status) << run.output << run.capture;
    EXPECT_NE((run.capture + run.output).find(c.shown), std::string::npos) << run.output << run.capture;
  }
}

}  // namespace

TEST(SuiteExitStatus, ARefusedArgumentEndsWithTwo) {
  const Case cases[] = {
      {"op:order_entry", "X", &plain, exit_status::refused, "The parameter of order entry must be empty, S, Q or P"},
      {"op:invoice_entry", "X", &plain, exit_status::refused, "The mode of invoice entry must be I, C or R"},
      {"op:despatch_confirm", "Z,0000000100,", &plain, exit_status::refused, "called with an invalid parameter"},
      {"op:despatch_confirm", "N,,", &plain, exit_status::refused, "called with an invalid parameter"},
      // The file mode without its feature item tells its log, not the screen.
      {"op:despatch_confirm", "A,,despatch.txt", &plain, exit_status::refused, ""},
      {"op:charge_scheme_entry", "X", &plain, exit_status::refused, "op:charge_scheme_entry takes no argument"},
      {"op:op_pick_list", "X", &plain, exit_status::refused, "op:op_pick_list takes no argument"},
      {"op:op_pick_by_list", "X", &plain, exit_status::refused, "op:op_pick_by_list takes no argument"},
      {"op:release_stopped_ords", "X", &plain, exit_status::refused, "op:release_stopped_ords takes no argument"},
      {"op:dps_export", "X", &plain, exit_status::refused, "op:dps_export takes no argument"},
      {"op:spool_acknows", "X", &plain, exit_status::refused, "op:spool_acknows takes no argument"},
      {"op:spool_quotations", "X", &plain, exit_status::refused, "op:spool_quotations takes no argument"},
      {"cb:pay_receipt_entry", "X", &plain, exit_status::refused, "must be called with P (payments) or R"},
      {"op:no_such_program", "", &plain, exit_status::refused, "unknown command \"op:no_such_program\""},
      {"rw:generic_maintenance", "", &plain, exit_status::refused, "No table was named for the maintenance"},
      {"rw:generic_maintenance", "nosuch", &plain, exit_status::refused, "table nosuch"},
  };
  expect_statuses(cases, std::size(cases));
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
