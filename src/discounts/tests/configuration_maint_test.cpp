// The program "configuration_maint" run from keystroke scripts: a new
// configuration with a product and a service line, a code only looked at
// leaving nothing behind, the refusals of the header and the lines, the
// expansion of a standard comment, the copy (line numbers kept, gaps
// included), the listing and the deletion.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/discounts/configurations/config_context.h"
#include "src/discounts/configurations/config_program.h"
#include "src/discounts/tests/configuration_rows.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/program_run.h"

using namespace configuration_rows;

TEST(ConfigurationMaint, ANewConfigurationWithAProductAndAServiceLine) {
  const fixture::RunCompany company(std::string(company_rows) + no_configurations, "config_new");
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:configuration_maint",
      "CFG1<F9>\n<ENTER>\nKit\n0<F9>\n01\nA<F9>\n2<F9>\n<ENTER>\nSVC1<F9>\n1<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<ophdcon_rec> header = headers(company);
  ASSERT_EQ(header.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(header[0].code), "CFG1                ");
  EXPECT_STREQ(header[0].description, "Kit");
  EXPECT_STREQ(header[0].decimals, "0");
  const std::vector<opdtcon_rec> rows = lines(company);
  ASSERT_EQ(rows.size(), 2u) << run.capture;
  EXPECT_EQ(std::string(rows[0].key), "CFG1                0001");
  EXPECT_EQ(rows[0].kind, 'P');
  EXPECT_STREQ(rows[0].short_desc, "Part A");
  EXPECT_STREQ(rows[0].long_desc, "Part A, long");
  EXPECT_DOUBLE_EQ(rows[0].quantity, 2);
  EXPECT_EQ(std::string(rows[1].key), "CFG1                0002");
  EXPECT_EQ(rows[1].kind, 'S');
  EXPECT_STREQ(rows[1].product, "SVC1");
  EXPECT_STREQ(rows[1].short_desc, "Set-up");
  EXPECT_DOUBLE_EQ(rows[1].quantity, 1);
}

TEST(ConfigurationMaint, ACodeOnlyLookedAtLeavesNoHeader) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_looked_at");
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:configuration_maint", "CFG2<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<ophdcon_rec> header = headers(company);
  ASSERT_EQ(header.size(), 1u) << run.capture;
  EXPECT_STREQ(header[0].description, "Old kit");
}

// A service code as configuration code, decimals "7" and "x", a product
// entered twice, a standard comment over an existing line and a line of
// nothing known are refused with their messages.
TEST(ConfigurationMaint, RefusalsOfTheHeaderAndTheLines) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_refusals");
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:configuration_maint",
      "SVC1<F9>\n<ENTER>\n"
      "OLD<F9>\n<ENTER>\n<ENTER>\n7<F9>\n<ENTER>\nx<F9>\n<ENTER>\n0<F9>\n"
      "<F7>\n<F7>\n01\nA<F9>\n<ENTER>\n"        // row 3: A is line 1 already
      "<F3>\nd\nSTD1<F9>\n<ENTER>\n"             // over row 1's existing line
      "<CLEAR>zz\nQ<F9>\n<ENTER>\n"
      "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  for (const char* text : {"A service has this code", "Enter the decimal places, 0 to 6",
                           "This product is in the configuration already",
                           "Standard comments are added only as new lines", "Enter a product, a service or a comment"})
    EXPECT_NE(run.capture.find(text), std::string::npos) << text << run.capture;
  // Both "7" and "x" were refused: the message stands on two screens at least.
  const std::size_t first = run.capture.find("Enter the decimal places");
  EXPECT_NE(run.capture.find("Enter the decimal places", run.capture.find("--- wait", first)), std::string::npos);
  EXPECT_EQ(headers(company).size(), 1u);
  EXPECT_EQ(lines(company).size(), 2u);
}

// A standard comment of three texts entered as a new line becomes three
// comment lines numbered after the highest; the copy of the configuration
// keeps the source's line numbers, gap included, and "code_copied" shows;
// F10 lists it on a spool; F5 deletes the source with its lines.
TEST(ConfigurationMaint, CommentExpansionCopyListingAndDeletion) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_copy");
  const std::string spool = company.file("spool");
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:configuration_maint",
      "OLD<F9>\n<F9>\n"
      "<F7>\n<F7>\nd\nSTD1<F9>\n<F1>\n"
      "OLD<F9>\n<F10>\n<F8>\nNEW\nNew kit\n<ENTER>\n0<F9>\n<ENTER>\n<F1>\n"
      "OLD<F9>\n<F5>\n<F9>\n<F1>\n",
      "CYCLOR_SPOOLDIR='" + spool + "'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("The configuration has been copied"), std::string::npos) << run.capture;
  const std::vector<ophdcon_rec> header = headers(company);
  ASSERT_EQ(header.size(), 1u) << run.capture;
  EXPECT_STREQ(header[0].code, "NEW                 ");
  EXPECT_STREQ(header[0].description, "New kit");
  const std::vector<opdtcon_rec> rows = lines(company);
  std::vector<std::string> keys;
  for (const opdtcon_rec& row : rows) {
    EXPECT_EQ(std::string(row.key, 20), "NEW                 ");
    keys.push_back(std::string(row.key + 20) + row.kind + row.long_desc);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"0001P", "0003CHandle with care", "0004CFirst text", "0005CSecond text",
                                            "0006CThird text"}))
      << run.capture;
  std::string listing;
  for (const auto& entry : std::filesystem::directory_iterator(spool))
    listing += fixture::read_file(entry.path().string());
  EXPECT_NE(listing.find("Handle with care"), std::string::npos) << listing;
  // The header, and the product line's quantity at the line's decimals (0).
  EXPECT_NE(listing.find("Old kit"), std::string::npos) << listing;
  const std::size_t product_line = listing.find("01 A ");
  ASSERT_NE(product_line, std::string::npos) << listing;
  const std::string line = listing.substr(product_line, listing.find('\n', product_line) - product_line);
  EXPECT_EQ(line.substr(line.find_last_not_of(' ') - 1), " 4") << listing;
}

// A product superseded at a past date is offered and taken, its successor
// superseded only in the future is not; F4 offers the alternatives; a
// deleted line leaves its number unused and the next line is numbered after
// the highest.
TEST(ConfigurationMaint, SupersessionAlternativesAndDeletedLines) {
  std::string rows(company_rows);
  rows.insert(rows.find("table stkwh.m"), R"(row
 warehouse "01"
 product "OLDA"
 description "Old part"
 58 "01NEWB"
 82 "01/01/20"
row
 warehouse "01"
 product "NEWB"
 description "New part"
 58 "01NEWC"
 82 "01/01/40"
row
 warehouse "01"
 product "NEWC"
 description "Future part"
row
 warehouse "01"
 product "D"
 description "Part D"
 92 "01E"
row
 warehouse "01"
 product "E"
 description "Part E"
)");
  const fixture::RunCompany company(rows + no_configurations, "config_supersession");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint",
                                                     "SUP<F9>\n<ENTER>\nSup\n0<F9>\n"
                                                     "01\nOLDA<F9>\n<F9>\n3<F9>\n"
                                                     "01\nD<F4>\n<F9>\n<F9>\n1<F9>\n"
                                                     "<ENTER>\nSVC1<F9>\n1<F9>\n"
                                                     "<F3>\n<F7>\n<F7>\n<F5>\n<F9>\n"
                                                     "d\n<F9>\nNote<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("NEWC"), std::string::npos) << run.capture;
  std::vector<std::string> keys;
  for (const opdtcon_rec& row : lines(company)) {
    std::string product(row.product);
    product.erase(product.find_last_not_of(' ') + 1);
    keys.push_back(std::string(row.key + 20) + row.kind + product + "|" + row.short_desc + row.long_desc);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"0001PNEWB|New part", "0002PE|Part E", "0004C|Note"})) << run.capture;
}

// Orphan lines under the copy's code make the copy's line write fail: the
// failure is shown, "code_copied" is not, and no part of the copy stays.
TEST(ConfigurationMaint, ACopyThatCannotBeWrittenLeavesNothing) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows +
                                        "row\n config_code \"NEW\"\n line_no \"0001\"\n line_kind \"C\"\n"
                                        " warehouse \"d\"\n long_desc \"Orphan\"\n",
                                    "config_copy_fails");
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:configuration_maint",
                         "OLD<F9>\n<F8>\nNEW\nNew kit\n<ENTER>\n0<F9>\n<ENTER>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("cannot be written"), std::string::npos) << run.capture;
  EXPECT_EQ(run.capture.find("has been copied"), std::string::npos) << run.capture;
  ASSERT_EQ(headers(company).size(), 1u);
  EXPECT_EQ(lines(company).size(), 3u);
}

// An empty code steps through the configurations in key order and starts
// again after "eof"; a code given to the command shows that configuration
// without changing or locking anything.
TEST(ConfigurationMaint, SteppingThroughCodesAndEnquiry) {
  std::string rows = std::string(company_rows) + existing_rows;
  rows.insert(rows.find("table opdtcon.m"), "row\n config_code \"ZED\"\n description \"Last kit\"\n dp \"0\"\n");
  {
    const fixture::RunCompany company(rows, "config_stepping");
    const fixture::ProgramRun run =
        fixture::run_suite(company.path(), "op:configuration_maint",
                           "<F9>\n<F1>\n<CLEAR><F9>\n<F1>\n<CLEAR><F9>\n<ENTER>\n<CLEAR><F9>\n<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const std::size_t old_kit = run.capture.find("Old kit"), last_kit = run.capture.find("Last kit", old_kit),
                      eof = run.capture.find("no further configurations", last_kit),
                      again = run.capture.find("Old kit", eof);
    EXPECT_NE(again, std::string::npos) << run.capture;
  }
  const fixture::RunCompany company(rows, "config_enquiry");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint OLD", "<F6>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Handle with care"), std::string::npos) << run.capture;
  EXPECT_EQ(headers(company).size(), 2u);
}

// With comments attached to lines (DA0431) a comment line takes its
// attachment in the details window, blank, "p" or "n" only, and keeps it
// in the extension row, from which it is read back.
TEST(ConfigurationMaint, AttachedCommentsKeepTheirAttachment) {
  const fixture::RunCompany company(std::string(company_rows) + no_configurations + "table opdtconc.m\n",
                                    "config_attached", {"DA0431"});
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:configuration_maint",
      "CMT<F9>\n<ENTER>\nComments\n0<F9>\nd\n<F9>\nNote\nx<F9>\n<ENTER>\n<CLEAR>p<F9>\n<F1>\n"
      "<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Attach to a blank, p or n"), std::string::npos) << run.capture;
  const std::vector<opdtcon_rec> rows = lines(company);
  ASSERT_EQ(rows.size(), 1u) << run.capture;
  EXPECT_EQ(rows[0].kind, 'C');
  EXPECT_STREQ(rows[0].long_desc, "Note");
  // The configuration shown again: its line read back with the attachment.
  const std::size_t shown_again = run.capture.rfind("--- wait", run.capture.rfind("GETARRAY"));
  EXPECT_NE(run.capture.find("Note                                                p", shown_again), std::string::npos)
      << run.capture;
}

// F8 in the configuration look-up shows the highlighted configuration in
// enquiry mode; the look-up then goes on and F9 chooses it.
TEST(ConfigurationMaint, EnquiryFromTheLookUp) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_lookup_enquiry");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint",
                                                     "<F2>\n<F8>\n<F1>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t enquiry = run.capture.find("F1 Leave   F3 First page   F6 Next page");
  ASSERT_NE(enquiry, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Handle with care"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("F1 Abandon   F5 Delete", enquiry), std::string::npos) << run.capture;
}

// Another user holds a line of configuration OLD: its deletion fails whole
// (the header and both lines stay), and the refusal is said.
TEST(ConfigurationMaint, ADeletionMeetingAHeldLineDeletesNothing) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_delete_held");
  fixture::ProgramRun run;
  fixture::while_row_held_elsewhere(company.file("op/opdtcon.m"), "OLD                 0003", [&] {
    run = fixture::run_suite(company.path(), "op:configuration_maint", "OLD<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n");
  });
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("opdtcon.m"), std::string::npos) << run.capture;
  ASSERT_EQ(headers(company).size(), 1u) << run.capture;
  EXPECT_EQ(lines(company).size(), 2u);
}

// The refusal is told once the deletion has been rolled back: while the
// operator reads it the line deleted before the held one is on file again
// and free for another user.
TEST(ConfigurationMaint, ADeletionsRefusalIsToldWithNothingHeld) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_delete_told");
  fixture::RowHeldElsewhere held(company.file("op/opdtcon.m"), "OLD                 0003");
  ASSERT_TRUE(held.held());
  fixture::ChildAtTerminal child([] {
    setapp("op", "configuration_maint", 10);
    config_ctx ctx;
    std::snprintf(ctx.header.code, sizeof ctx.header.code, "%-20.20s", "OLD");
    return config_delete(&ctx) ? 11 : 10;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("cannot be written"));
  {
    const int handle = dbi_open(company.file("op/opdtcon.m").c_str(), 2, 0, 0);
    ASSERT_GE(handle, 0);
    char key[121] = "OLD                 0001";
    EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0)
        << "the first line is on file and free while the operator reads the refusal";
    dbi_unlock(handle, 0);
    dbi_close(handle, 0);
  }
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 10);
  held.release();
  EXPECT_EQ(lines(company).size(), 2u);
}
