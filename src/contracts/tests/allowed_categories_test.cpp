// Allowed price categories: the test of a code, the look-up and the
// refusals and log of a deletion.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/categories/allowed_category_entry.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/maint_locks.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/nominal/narratives.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Private group G1 of C1 allows PC1 (used by charge CH1's category rows)
// and PC2; shared group G2 allows PC3, used by C2's equipment when C2
// links G2 as shared, and by C3's equipment under its private G2.
constexpr const char* categories_company = R"(
system RBFILESDD "rb/"
table cenatype.m
row
  type "032"
  validation "v"
  code_format "U10"
table cenacode.m
row
  narr_key "032PC9"
  description "Ninth category"
table rballpc.m
row
  coverage_contract "C1"
  coverage_group "G1"
  price_category "PC1"
  description "First"
row
  coverage_contract "C1"
  coverage_group "G1"
  price_category "PC2"
  description "Second"
row
  coverage_contract ""
  coverage_group "G2"
  price_category "PC3"
  description "Third"
table rbcharg.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
table rbprcat.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "045000"
table rbcontc.m
row
  contract_number "C2"
  coverage_group "G2"
  coverage_contract ""
row
  contract_number "C3"
  coverage_group "G2"
  coverage_contract "C3             "
table rbacchg.m
)";

// Starts from a cleared context, so that every field outside the three set here holds what
// ContractContextClear leaves in it. The three are the parts of an allowed category's key: owner,
// group and category. An empty owner stands for a shared group, like the rballpc row of G2 whose
// coverage_contract is empty. snprintf cuts a longer text to the field and ends it with a null.
contract_maint_ctx context_for(const char* owner, const char* group, const char* category) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", owner);
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", group);
  std::snprintf(context.price_category, sizeof context.price_category, "%s", category);
  return context;
}

// Counts the rows of rballpc by reading them in turn, so the tests can tell whether a deletion
// touched the table. The rows of categories_company give 3.
int allowed_rows() {
  int count = 0;
  rballpc_rec row{};
  char key[121] = "";
  // The first read takes mode "F", and the step after each row turns it to "N" for the next one.
  // The count ends at the first read that returns 0.
  for (const char* mode = "F"; FileRead(rballpc_file, 1, mode, 1, key, 0, &row, 0); mode = "N") ++count;
  return count;
}

// Builds one row in the text form of the fixture tables. It carries no table line of its own, so
// it must be added right behind "table rbcoveq.m"; after another table's rows it would become a
// row of that table.
std::string equipment(const char* contract, const char* group, const char* category) {
  return std::string("row\n  contract_number \"") + contract + "\"\n  customer \"U1\"\n  coverage_group \"" + group +
         "\"\n  system_number \"S1\"\n  price_category \"" + category + "\"\n";
}

}  // namespace

// Goes through the results of the check: 1 for an allowed code, 0 or -1 otherwise. What 0 means
// depends on the second argument, so each call is read together with the value passed there.
TEST(AllowedCategories, CheckAllowsRefusesOrTakesTheNarrativeDescription) {
  // The equipment table is created without rows. Two of the four calls below are expected to put
  // up a message, and the script has one <ENTER> for each.
  fixture::RunCompany company(std::string(categories_company) + "table rbcoveq.m\n", "allowed_check",
                              std::vector<std::string>{}, "<ENTER>\n<ENTER>\n");
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx allowed = context_for("C1", "G1", "PC2");
  EXPECT_EQ(allowed_category_check(&allowed, 0), 1);
  // C1 has no group G2 in rballpc: the only G2 row has an empty owner and category PC3. The key
  // C1, G2, PC2 therefore finds nothing, although PC2 is allowed in C1's G1.
  contract_maint_ctx other_group = context_for("C1", "G2", "PC2");
  EXPECT_EQ(allowed_category_check(&other_group, 0), 0);
  contract_maint_ctx narrative = context_for("C1", "G1", "PC9");
  // With 1 as the second argument, a code that is not in the group's list but is a narrative code
  // of type 032 gives 0 and fills default_description. Here 0 is no refusal, unlike in the call
  // before.
  EXPECT_EQ(allowed_category_check(&narrative, 1), 0);
  // The description comes back padded with blanks: 14 characters of text and 26 blanks make 40.
  EXPECT_EQ(std::string(narrative.default_description), "Ninth category" + std::string(26, ' '));
  contract_maint_ctx unknown = context_for("C1", "G1", "PCX");
  // PCX is neither in the group's list nor a narrative code, and -1 tells this apart from the 0 of
  // PC9.
  EXPECT_EQ(allowed_category_check(&unknown, 1), -1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("not allowed for the coverage group"), std::string::npos) << capture;
  EXPECT_NE(capture.find("not a price category code"), std::string::npos) << capture;
}

// A category whose code cannot be read is said so, not refused as no
// category code.
TEST(AllowedCategories, AnUnreadableCategoryIsToldNotMissing) {
  fixture::RunCompany company(std::string(categories_company) + "table rbcoveq.m\n", "allowed_check_unread",
                              std::vector<std::string>{}, "<ENTER>\n<ENTER>\n");
  ScopedApp app("rb", "contract_entry");
  // Narratives read by an earlier test in the same process could still be held in memory. They are
  // dropped first, so that PC9 has to come from the damaged table.
  narrative_caches_reset();
  // cenacode has the single row 032PC9, so exactly one row must be damaged. Without that the test
  // would prove nothing, hence the assertion that ends it.
  ASSERT_EQ(fixture::damage_rows(company.file("ce/cenacode.m")), 1);
  contract_maint_ctx narrative = context_for("C1", "G1", "PC9");
  // The result is the same -1 as for an unknown code. Only the text on the screen tells the two
  // apart, which is why one message must be there and the other must not.
  EXPECT_EQ(allowed_category_check(&narrative, 1), -1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Narrative code PC9 of type 032 cannot be read"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("not a price category code"), std::string::npos) << capture;
  // Leaves no narrative state from the damaged table to the tests that follow.
  narrative_caches_reset();
}

// Each refusal must return 0, keep all the rows and name the user of the category. The last part
// deletes a category that nothing uses and looks for it in the system log.
TEST(AllowedCategories, DeletionRefusalsAndTheLoggedDeletion) {
  struct Case {
    // A null equipment_rows asks for the default equipment row of C1, G1, PC2, while an empty
    // string asks for no equipment at all.
    const char *owner, *group, *category, *equipment_rows, *message;
  };
  // Kept in a named string because the case below holds only the pointer from c_str(), which must
  // stay valid through the loop.
  const std::string shared_use = equipment("C2", "G2", "PC3");
  const std::string private_use = equipment("C3", "G2", "PC3");
  const Case cases[] = {
      {"C1", "G1", "PC1", "", "charge CH1 uses"},  // only the charge's category rows use it
      {"C1", "G1", "PC2", nullptr, "covered equipment uses"},
      {"", "G2", "PC3", shared_use.c_str(), "of contract C2 uses"},
  };
  for (const Case& c : cases) {
    // For PC1 the empty string leaves the equipment table without rows, so the refusal can come
    // only from charge CH1's category row.
    const std::string rows = c.equipment_rows ? c.equipment_rows : equipment("C1", "G1", "PC2");
    // Each case gets a company of its own, so no case sees rows changed by another. The script has
    // <F9> and then <ENTER> for the message; the deletion that succeeds further down needs <F9>
    // alone.
    fixture::RunCompany company(std::string(categories_company) + "table rbcoveq.m\n" + rows, "allowed_keep",
                                std::vector<std::string>{}, "<F9>\n<ENTER>\n");
    ScopedApp app("rb", "contract_entry");
    contract_maint_ctx context = context_for(c.owner, c.group, c.category);
    EXPECT_EQ(allowed_category_delete("", &context), 0) << c.category;
    // A refusal must come before anything is removed, so all three rows are still there.
    EXPECT_EQ(allowed_rows(), 3) << c.category;
    EXPECT_NE(company.capture().find(c.message), std::string::npos) << company.capture();
  }
  // A private group of the same code elsewhere does not block the shared one.
  fixture::RunCompany company(std::string(categories_company) + "table rbcoveq.m\n" + private_use,
                              "allowed_delete", std::vector<std::string>{}, "<F9>\n");
  ScopedApp app("rb", "contract_entry");
  // The empty owner names the shared G2. The rbcontc row of C3 gives C3 itself as the owner of its
  // G2, so C3's equipment counts for that private group. C2 links the shared G2 but has no
  // equipment here, so nothing holds PC3.
  contract_maint_ctx context = context_for("", "G2", "PC3");
  EXPECT_EQ(allowed_category_delete("", &context), 1) << company.capture();
  // Three rows less the deleted PC3.
  EXPECT_EQ(allowed_rows(), 2);
  std::stringstream log;
  log << std::ifstream(system_log_path()).rdbuf();
  EXPECT_NE(log.str().find("Allowed price category deleted"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("PC3"), std::string::npos) << log.str();
}

// A table that cannot be read is not "no such row": the test of a code and
// the search for contracts that share the group stop the run instead of
// refusing the code or deleting one still in use.
TEST(AllowedCategories, ADamagedTableStopsTheCheckAndTheDeletion) {
  // The style is a global flag of GoogleTest, so the old value is kept and put back at the end for
  // the other tests.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child process runs the test anew from the start of the program instead of
  // going on from a fork, so it builds its own company and damages its own table before the call
  // under test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* damaged;
    const char* owner;
    const char* group;
    const char* category;
    bool deletion;
  } cases[] = {
      {"rb/rballpc.m", "C1", "G1", "PC2", false},
      {"rb/rbcontc.m", "", "G2", "PC3", true},
  };
  for (const auto& c : cases) {
    // C2's equipment uses PC3 under the shared G2. Were the unreadable rbcontc taken for an empty
    // table, the link from C2 to the group would go unseen and the deletion would go through.
    fixture::RunCompany company(std::string(categories_company) + "table rbcoveq.m\n" + equipment("C2", "G2", "PC3"),
                                "allowed_damaged", std::vector<std::string>{}, "<F9>\n<ENTER>\n");
    ScopedApp app("rb", "contract_entry");
    // At least one row must really be damaged, otherwise the call below would meet a readable
    // table.
    ASSERT_GE(fixture::damage_rows(company.file(c.damaged)), 1) << c.damaged;
    contract_maint_ctx context = context_for(c.owner, c.group, c.category);
    // The call has to end the process with exit code 1 and name the table on the error output.
    // substr(3) drops "rb/", so "rb/rballpc.m" is looked for as "rballpc.m".
    EXPECT_EXIT(c.deletion ? allowed_category_delete("", &context) : allowed_category_check(&context, 0),
                ::testing::ExitedWithCode(1), std::string(c.damaged).substr(3))
        << c.damaged;
  }
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(AllowedCategories, BrowseListsOnlyTheGroupsCodes) {
  fixture::RunCompany company(std::string(categories_company) + "table rbcoveq.m\n", "allowed_browse",
                              std::vector<std::string>{}, "<DOWN><F9>\n");
  // The group lists PC1 and then PC2, so one <DOWN> before <F9> chooses the second.
  ScopedApp app("rb", "contract_entry");
  char code[11] = "";
  EXPECT_TRUE(allowed_category_browse("C1", "G1", code));
  // The chosen code is padded to ten characters, three of text and seven blanks, which with the
  // closing null fill the buffer of 11.
  EXPECT_STREQ(code, "PC2       ");
  EXPECT_EQ(*Getgotkey(), 9);
  // PC3 belongs to G2 and must not show up in the list of C1's G1.
  EXPECT_EQ(company.capture().find("PC3"), std::string::npos) << company.capture();
}

// One entry routine serves both cases: a code not yet in the group's list makes a new row, and a
// code already there has its row changed.
TEST(AllowedCategoryEntry, ANewCodeIsCreatedAndAnAllowedOneOpenedForChange) {
  fixture::RunCompany company(categories_company, "allowed_categories_add");
  // PC9 is a price-category code not yet allowed: created with its
  // narrative description; PC2 is allowed: its description changed.
  company.script("PC9<F9>\n<F9>\nPC2<F9>\nChanged<F9>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = context_for("C1", "G1", "");
  // Uses up the first two script lines: the code PC9, then <F9> with the offered description left
  // as it is. The second call takes the other two lines.
  allowed_category_add(&context);
  allowed_category_add(&context);
  rballpc_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", AllowedCategoryKey("C1", "G1", "PC9"));
  // Mode "D" looks for one key, where allowed_rows walks the table with "F" and "N". The assertion
  // ends the test if the row is not there, as its description would then mean nothing.
  ASSERT_TRUE(FileRead(rballpc_file, 1, "D", 1, key, 0, &row, 0)) << company.capture();
  // Only the 14 characters of the text are compared, so blanks behind them do not matter.
  EXPECT_EQ(std::string(row.description).substr(0, 14), "Ninth category");
  std::snprintf(key, sizeof key, "%s", AllowedCategoryKey("C1", "G1", "PC2"));
  ASSERT_TRUE(FileRead(rballpc_file, 1, "D", 1, key, 0, &row, 0));
  EXPECT_EQ(std::string(row.description), "Changed");
}

TEST(AllowedCategoryEntry, AReadOnlyGroupOrAnUnknownCodeAddsNothing) {
  fixture::RunCompany company(categories_company, "allowed_categories_refused");
  // An unknown code is refused and entry goes on until F1.
  company.script("<ENTER>\nXX<F9>\n<ENTER>\n<F1>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx shared = context_for("", "G2", "");
  // context_for does not set this flag, so the read-only group is made here. The first <ENTER> of
  // the script belongs to its message.
  shared.group_read_only = 1;
  allowed_category_add(&shared);
  // The refusal leaves the abandon key as the last key, although the script gave <ENTER>. Code
  // that looks at the last key therefore sees an entry that was left.
  EXPECT_EQ(*Getgotkey(), fkey::abandon);
  contract_maint_ctx context = context_for("C1", "G1", "");
  allowed_category_add(&context);
  EXPECT_NE(company.capture().find("cannot be added"), std::string::npos) << company.capture();
  EXPECT_NE(company.capture().find("not a price category code"), std::string::npos) << company.capture();
}
