// The authorisation lists of customers and suppliers, the right to remove a
// code from them, and the customers' project cross-references.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/reference/authorisation_lists.h"

namespace {

const char* const lists = R"(
system PLFILESDD "pl/"
table slcustz
row
  customer "C1"
row
  customer "C2"
table plsuppu
row
  supplier "S1"
table prcpj
row
  customer "C1"
  project "P1"
row
  customer "C1"
  project "P2"
row
  customer "C2"
  project "P9"
)";

// The user may authorise customers (group right 2) but not suppliers.
const char* const customer_right = R"(
system PR_AUTH "YES"
table prusg
row
  user "CLERK"
  group "AUTH"
table prgpa
row
  group "AUTH"
  authority "2"
)";

int project_rows(const char* customer) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  const std::string prefix = key;
  // The customer's code alone is no row's key: the exact read answers "missing".
  if (FileFindKey(prcpj_file, 1, "D", 1, key) || *Geterrcode() != dbstatus::missing) return -1;
  prcpj_rec row{};
  int count = 0;
  while (FileRead(prcpj_file, 1, "N", 1, key, 0, &row, 0) && std::string(row.customer, 8) == prefix) ++count;
  return count;
}

TEST(AuthorisationLists, WhoIsFreeOfTheLists) {
  fixture::RunCompany company(lists, "auth_absent", {}, "<ENTER>\n");
  EXPECT_FALSE(slcustz_absent("C1"));
  EXPECT_TRUE(slcustz_absent("C3"));
  EXPECT_FALSE(plsuppu_absent("S1"));
  EXPECT_TRUE(plsuppu_absent("C1"));
  EXPECT_FALSE(authorisation_row_absent(1003, "C3"));
  EXPECT_NE(company.capture().find("Unknown kind of authorisation list"), std::string::npos);
}

TEST(AuthorisationLists, GrantingNeedsTheRight) {
  fixture::RunCompany company(std::string(lists) + customer_right, "auth_grant", {}, "<ENTER>\n");
  setenv("CYCLOR_USER", "CLERK", 1);
  EXPECT_EQ(authorisation_grant(authorisation_customer, "C1"), 1);
  EXPECT_TRUE(slcustz_absent("C1"));
  EXPECT_EQ(authorisation_grant(authorisation_customer, "C1"), 0);  // no longer listed
  EXPECT_EQ(authorisation_grant(authorisation_supplier, "S1"), 0);
  EXPECT_FALSE(plsuppu_absent("S1"));
  unsetenv("CYCLOR_USER");
  EXPECT_NE(company.capture().find("You may not authorise suppliers"), std::string::npos);
}

TEST(AuthorisationLists, DeletingACustomersRowsTogether) {
  fixture::RunCompany company(lists, "auth_delete", {}, "<ENTER>\n");
  EXPECT_EQ(authorisation_delete(authorisation_customer, "C1"), 1);
  EXPECT_TRUE(slcustz_absent("C1"));
  EXPECT_EQ(project_rows("C1"), 0);
  EXPECT_EQ(project_rows("C2"), 1);
  EXPECT_FALSE(slcustz_absent("C2"));
  EXPECT_EQ(authorisation_delete(authorisation_supplier, "S1"), authorisation_unknown_kind);
  EXPECT_FALSE(plsuppu_absent("S1"));
}

// A row another user holds is left with a word (at a terminal at once,
// without an operator after the bounded wait): the grant removes nothing,
// and the customer's removal keeps its authorisation row with the projects.
TEST(AuthorisationLists, AHeldRowIsLeftAndTold) {
  struct Case {
    const char* table;
    const char* key;
    bool attended;
    std::function<int()> change;
    const char* told;
  };
  const auto grant = [] { return authorisation_grant(authorisation_customer, "C1"); };
  const char* const held = "Another user holds C1 in the authorisation list";
  const Case cases[] = {
      {"sl/slcustz.m", "C1      ", true, grant, held},
      {"sl/slcustz.m", "C1      ", false, grant, held},
      {"pr/prcpj.m", "C1      P2                  ", false,
       [] { return authorisation_delete(authorisation_customer, "C1"); },
       "The projects of customer C1 cannot be removed (status -8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + (c.attended ? " at a terminal" : " without an operator"));
    fixture::RunCompany company(std::string(lists) + customer_right, "auth_held", {}, "<ENTER>\n");
    setenv("CYCLOR_USER", "CLERK", 1);
    setenv("CYCLOR_LOCKWAIT", c.attended ? "30" : "0.2", 1);
    set_run_attended(c.attended);
    int answer = -1;
    fixture::while_row_held_elsewhere(company.file(c.table), c.key, [&] { answer = c.change(); });
    unsetenv("CYCLOR_LOCKWAIT");
    unsetenv("CYCLOR_USER");
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(slcustz_absent("C1"));
    EXPECT_EQ(project_rows("C1"), 2);
    EXPECT_NE(company.capture().find(c.told), std::string::npos) << company.capture();
  }
  set_run_attended(false);
}

// At a terminal, projects that cannot be removed are told once the
// customer's removal has been rolled back: while the operator reads it,
// another user can take the customer's authorisation row, still on file.
TEST(AuthorisationLists, AFailedRemovalIsToldWithNothingHeld) {
  fixture::RunCompany company(lists, "auth_delete_told");
  fixture::RowHeldElsewhere project(company.file("pr/prcpj.m"), "C1      P2                  ");
  ASSERT_TRUE(project.held());
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::ChildAtTerminal child([] {
    set_run_attended(false);  // the held project is waited for within the bound, then told
    return authorisation_delete(authorisation_customer, "C1") + 10;
  });
  unsetenv("CYCLOR_LOCKWAIT");
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("cannot be removed"));
  {
    const int handle = dbi_open(company.file("sl/slcustz.m").c_str(), 2, 0, 0);
    ASSERT_GE(handle, 0);
    char key[121] = "C1      ";
    EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0)
        << "the customer's row stays on file and free while the operator reads the message";
    dbi_unlock(handle, 0);
    dbi_close(handle, 0);
  }
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 10);
  project.release();
  EXPECT_FALSE(slcustz_absent("C1"));
  EXPECT_EQ(project_rows("C1"), 2);
}

TEST(AuthorisationLists, ProjectCrossReferencesCheckedAndBrowsed) {
  // The check's pop-up list: F9 opens the browse, which F1 leaves.
  fixture::RunCompany company(lists, "auth_projects", {}, "<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(customer_projects_check(authorisation_customer, "C1"), 1);
  EXPECT_EQ(customer_projects_check(authorisation_customer, "C3"), 0);
  EXPECT_EQ(customer_projects_check(authorisation_customer, "C2"), 1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Projects of customer C1"), std::string::npos);
  EXPECT_NE(capture.find("P2"), std::string::npos);
  EXPECT_EQ(capture.find("P9"), std::string::npos);
  char text[402];
  prcpj_rec row{};
  std::memcpy(&row, "C1      PROJECT-20-CHARACTERS", sizeof row - 1);
  customer_project_column(text, reinterpret_cast<char*>(&row));
  EXPECT_STREQ(text, "PROJECT-20-CHARACTER");
}

}  // namespace
