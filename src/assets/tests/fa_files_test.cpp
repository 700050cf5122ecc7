// The fixed-asset integration's tables: which ledgers it serves, opening
// and reading templates, the ledgers' rows, posting codes and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// The keys and rows are chosen for contrast: the sales key is NO and the purchase key YES, one
// template is pending and one used, RB and PC share the life 12.5 under different methods, and
// CARS has codes for additions and adjustments but none for disposals.
constexpr const char* fa_files_company = R"(
system FAFILESDD "fa/"
system FASTATUS "READY"
system FAISLINV "NO"
system FAIPLINV "YES"
system NL_INSTAL "YES"
table fatemp.m
row
  template_no "T00001"
  template_status "0"
row
  template_no "T00002"
  template_status "1"
table fatempa.m
table famast.m
table fadep.m
row
  code "SLL"
  method "SLL"
  life 60.0
row
  code "RB"
  method "RBL"
  life 12.5
row
  code "PC"
  method "PCT"
  life 12.5
table fanlcat.m
row
  code "CARS"
  additions_code "1000-01"
  adjustments_code "1000-03"
table slcust.m
row
  customer "CUST01"
  alpha "ALPHA"
)";

}  // namespace

TEST(FaFiles, TheIntegrationServesTheLedgersItsKeysName) {
  struct Case {
    bool da0476;
    const char* ledger;
    const char* status;
    int active;
  };
  // The first two cases differ only in DA0476: with it the key FAISLINV, which is NO, keeps the
  // sales ledger out, without it the ledger is served all the same. The last two differ only in
  // the status, where NOMA stops a ledger that READY lets through.
  const Case cases[] = {{true, "sl", "READY", 0}, {false, "sl", "READY", 1}, {false, "pl", "READY", 1},
                        {false, "op", "READY", 1}, {false, "op", "NOMA", 0}};
  for (const Case& c : cases) {
    fixture::RunCompany company(fa_files_company, "fa_active",
                                c.da0476 ? std::vector<std::string>{"DA0476"} : std::vector<std::string>{},
                                std::string(c.active ? "" : "<ENTER>\n"));
    fa_context context;
    load_fa_settings(&context);
    // Set after loading, because the company's key says READY in every case; the status tested is
    // the one in the context.
    std::strcpy(context.fa_status, c.status);
    EXPECT_EQ(fa_integration_active(context, c.ledger), c.active) << c.ledger << " " << c.status;
    if (std::strcmp(c.status, "NOMA") == 0) {
      EXPECT_NE(company.capture().find("A fixed-asset run is in progress"), std::string::npos) << company.capture();
    }
  }
}

TEST(FaFiles, TemplatesAreOpenedReadWithLockAndWalkedRound) {
  fixture::RunCompany company(fa_files_company, "fa_templates");
  fa_context context;
  load_fa_settings(&context);
  int handle = -1;
  // A failed open is not reported as success, shown or not.
  EXPECT_EQ(open_fa_template(&handle, 0, "nowhere/", 0), 0);
  ASSERT_EQ(open_fa_template(&handle, 1, context.fa_dir, 1), 1);
  fatemp_rec row{};
  // Filled first, so that the empty number after the failed read shows that the row was cleared
  // and not just left alone.
  std::memset(&row, 'x', sizeof row);
  EXPECT_EQ(fa_template_read(handle, "T00009", &row, 0), 0);
  EXPECT_EQ(row.template_no[0], '\0');
  // T00002 is the last template, so the next one asked for wraps round to T00001 and the one after
  // that is T00002 again.
  ASSERT_EQ(fa_template_read(handle, "T00002", &row, 0), 1);
  char number[9] = {};
  fatempa_xstruct extension{};
  ASSERT_EQ(fa_template_next(handle, number, &row, &extension), 1);
  EXPECT_STREQ(number, "T00001  ");  // past the last: the first again
  char status[10];
  // The text follows template_status: 0 reads TEMPLATE and 1 reads HISTORY.
  fa_template_status_text(status, &row);
  EXPECT_STREQ(status, "TEMPLATE");
  ASSERT_EQ(fa_template_next(handle, number, &row, &extension), 1);
  EXPECT_STREQ(number, "T00002  ");
  fa_template_status_text(status, &row);
  EXPECT_STREQ(status, "HISTORY");
  fa_close_template(&handle);
  // Closing resets the caller's handle to -1, the value it had before the open.
  EXPECT_EQ(handle, -1);
}

// An unattended run meets a template another user holds: it waits within
// the bound and then gives the template up, instead of retrying for ever.
TEST(FaFiles, AHeldTemplateIsWaitedForWithinTheBoundWhenUnattended) {
  fixture::RunCompany company(fa_files_company, "fa_template_held");
  fa_context context;
  load_fa_settings(&context);
  int handle = -1;
  ASSERT_EQ(open_fa_template(&handle, 1, context.fa_dir, 1), 1);
  // The bounded wait under test belongs to unattended runs, so the test stops here if the run
  // counts as attended.
  ASSERT_FALSE(run_attended());
  // Shortens the wait for this test. The variable belongs to the whole process, so it is unset
  // again afterwards, lest later tests run with the short bound.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // Neither of the read's answers, so a callback that never ran would fail the check for 0.
  int found = -1;
  int status = 0;
  fatemp_rec row{};
  fixture::while_row_held_elsewhere(company.file("fa/fatemp.m"), "T00001    ", [&] {
    found = fa_template_read(handle, "T00001", &row, 0);
    // Taken at once after the read, while the row is still held, before other calls can change the
    // error code.
    status = *Geterrcode();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(found, 0);
  EXPECT_EQ(status, dbstatus::locked);
  EXPECT_EQ(row.template_no[0], '\0');
  // The same handle reads the row once it is released, so giving up a held template leaves the
  // table usable.
  ASSERT_EQ(fa_template_read(handle, "T00001", &row, 0), 1) << "free again: read";
}

TEST(FaFiles, LifeTextsPostingCodesAndLedgerRows) {
  fixture::RunCompany company(fa_files_company, "fa_texts");
  fa_context context;
  load_fa_settings(&context);
  fa_files files;
  EXPECT_GE(open_fa_files(&files, context), 0);
  EXPECT_GE(files.nlcats, 0);
  struct LifeCase {
    const char* code;
    int result;
    const char* text;
  };
  // A life is shown in whole periods, so RB's 12.5 becomes 12, while method PCT shows the same
  // 12.5 as a rate with two decimals. ZZ has no row in fadep.m and gives 0 with an empty text.
  for (const LifeCase& c : {LifeCase{"SLL", 1, "Method SLL, life 60 periods"},
                            LifeCase{"RB", 1, "Method RBL, life 12 periods"},
                            LifeCase{"PC", 1, "Method PCT, rate 12.50 per cent"}, LifeCase{"ZZ", 0, ""}}) {
    // The row needs only its depreciation code; method and life come from the fadep.m row of that
    // code.
    fatemp_rec row{};
    std::snprintf(row.code, sizeof row.code, "%s", c.code);
    char out[79] = {};
    EXPECT_EQ(fa_depcode_life_show(&row, "fa_fat1", out), c.result) << c.code;
    EXPECT_STREQ(out, c.text) << c.code;
  }
  fa_close_files(&files);
  // As with a template's handle, closing sets the master's handle back to -1.
  EXPECT_EQ(files.master, -1);
  char code[18] = {};
  // The last argument picks the code from the category's row: n the additions code, a the
  // adjustments code. Only the seven characters of the code itself are compared.
  EXPECT_EQ(fa_nlcat_posting_code(context.fa_dir, "CARS", code, 'n'), 1);
  EXPECT_EQ(std::string(code, 7), "1000-01");
  EXPECT_EQ(fa_nlcat_posting_code(context.fa_dir, "CARS", code, 'a'), 1);
  EXPECT_EQ(std::string(code, 7), "1000-03");
  EXPECT_EQ(fa_nlcat_posting_code(context.fa_dir, "CARS", code, 'd'), 0);  // no disposals code
  EXPECT_STREQ(fa_template_type_text('N'), "Addition");
  // An unknown type gives an empty text, not a null pointer.
  EXPECT_STREQ(fa_template_type_text('X'), "");
  slcust_rec customer{};
  EXPECT_EQ(fa_customer_read("CUST01", &customer, context), 1);
  EXPECT_EQ(std::string(customer.alpha, 5), "ALPHA");
  EXPECT_EQ(fa_customer_read("NOBODY", &customer, context), 0);
}
