// Installed systems: a new system with its first component, the status
// rules, deletion outside a contract and another number for a taken one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/installed/system_entry.h"
#include "src/datafile/access/row_access.h"
#include "src/contracts/tests/installed_test_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

using namespace installed_test;

namespace {

// The base of each test's company. Tables named without rows start empty. The text leaves out
// rbinsys.m, rbincom.m and rbcoveq.m, and each test appends those three, empty or filled,
// according to whether S1 is to exist and be covered. RBLASTSYS and RBFORMSYS belong together:
// with S0041 as the last number and four places in the form, the next number proposed is S0042.
constexpr const char* systems_company = R"(
system RBFILESDD "rb/"
system FAFILESDD "fa/"
system RBPERCDEC "2"
system RBTIMEDEC "2"
system RBLASTSYS "S0041"
system RBFORMSYS "S####"
table slcust.m
row
  customer "CUST01"
  name "First Customer"
table rbmod.m
row
  model_number "M1"
table rbmodsr.m
table rbcomph.m
table rbuhist.m
table rbacchg.m
table famastc.m
)";

// The context is cleared before the fields are set, since a local one starts with indeterminate
// contents, and the 'I' call comes after them. A test that runs the entry screen with this context
// calls 'U' on the same context when it has finished.
contract_maint_ctx installed_systems_system_context(const char* system) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.system, sizeof context.system, "%s", system);
  std::snprintf(context.customer, sizeof context.customer, "CUST01");
  RBContractMaintLock('I', &context, -1);
  return context;
}

// Runs the screen as a caller would who pressed no function key: the last key is set to -1
// beforehand, because the screen looks at it to choose its first form. The context ends with this
// function, so a test that starts with key 8 or looks at the context afterwards builds its own.
void enter_system(const char* system) {
  contract_maint_ctx context = installed_systems_system_context(system);
  *Getgotkey() = -1;
  installed_system_entry(&context);
  RBContractMaintLock('U', &context, -1);
}

// Copies the whole log in one step. A log that cannot be opened yields an empty string, not an
// error, so a search for a text simply finds nothing.
std::string installed_systems_system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

// System S1 with one component, 00001. Having a component matters: without F8 from the caller the
// screen then opens on the head form, not the full form. Location and owner are the same CUST01
// that the context carries.
const char* existing_system = R"(table rbinsys.m
row
  system_number "S1"
  description "First system"
  system_status "A"
  location "CUST01"
  owner "CUST01"
table rbincom.m
row
  system_number "S1"
  component_number "00001"
  model_number "M1"
  serial_number "SN1"
  component_status "A"
)";

}  // namespace

// Both levels are made in one run of the screen. The script types no component number, so the
// 00001 expected below is one the program assigned.
TEST(InstalledSystems, NewSystemThenItsFirstComponentWithHistory) {
  fixture::RunCompany company(std::string(systems_company) + "table rbinsys.m\ntable rbincom.m\ntable rbcoveq.m\n",
                              "system_new");
  ScopedApp app("rb", "system_entry");
  // The full form, F9; the head form asks for components: F6, the
  // component's fields, F9; F1 ends the number entry and then the list.
  company.script("First system<F9>\n<F6>\nFirst component\nM1\n<ENTER>\n<ENTER>\n<ENTER>\nSN1\n<ENTER>\n<ENTER>\n"
                 "<ENTER>\n01/02/20<F9>\n<F1>\n<F1>\n");
  enter_system("S1");
  const auto systems = rows_of<rbinsys_rec>(rbinsys_file);
  // An assertion that stops the test, because the next lines index row 0. The captured screen is
  // printed on failure to show where the script and the forms parted.
  ASSERT_EQ(systems.size(), 1u) << company.capture();
  EXPECT_STREQ(systems[0].owner, "CUST01");
  EXPECT_STREQ(systems[0].system_status, "A");
  const auto components = rows_of<rbincom_rec>(rbincom_file);
  ASSERT_EQ(components.size(), 1u) << company.capture();
  // The key is compared by length, 20 characters, with its padding: S1 and eight blanks, then
  // 00001 and five blanks.
  EXPECT_EQ(std::string(components[0].key, 20), pad("S1", 10) + pad("00001", 10));
  const auto history = rows_of<rbcomph_rec>(rbcomph_file);
  ASSERT_EQ(history.size(), 1u);
  char day[7];
  std::snprintf(day, sizeof day, "%06ld", datchk("01/02/20"));
  // The history key has four parts, 10 + 10 + 6 + 6 = 32 characters: system, component, the day
  // number with leading zeros, and a sequence number set to the right with blanks, so the first
  // entry ends in five blanks and a 1.
  EXPECT_EQ(std::string(history[0].key, 32), pad("S1", 10) + pad("00001", 10) + day + "     1");
  EXPECT_EQ(std::string(history[0].model_serial, 30), pad("M1", 10) + pad("SN1", 20));
  EXPECT_EQ(int{history[0].effective_to}, 0);
}

// A system table that fails on the read is not taken for a new system:
// that is said and the screen is left.
TEST(InstalledSystems, AnUnreadableSystemTableIsNoNewSystem) {
  fixture::RunCompany company(std::string(systems_company) + "table rbinsys.m\ntable rbincom.m\ntable rbcoveq.m\n",
                              "system_unreadable");
  // The table must exist before it can be damaged, so this follows the making of the company. The
  // test stops if the damage fails, since a readable empty table would lead to the new-system path
  // instead.
  ASSERT_TRUE(fixture::damage_table(company.file("rb/rbinsys.m")));
  ScopedApp app("rb", "system_entry");
  company.script("<ENTER>\n");
  enter_system("S1");
  EXPECT_NE(company.capture().find("System S1 could not be read"), std::string::npos) << company.capture();
}

// The company is made without the feature list that the next test passes, and that is what makes T
// unacceptable here. The stored status must still be A after the refusal and F1.
TEST(InstalledSystems, TerminatedStatusNeedsTheFeature) {
  fixture::RunCompany company(std::string(systems_company) + existing_system + "table rbcoveq.m\n", "system_status");
  ScopedApp app("rb", "system_entry");
  // F8 from the caller: the full form; the status T is refused; F1 leaves.
  company.script("<ENTER>\nT<F9>\n<ENTER>\n<F1>\n");
  contract_maint_ctx context = installed_systems_system_context("S1");
  *Getgotkey() = 8;
  installed_system_entry(&context);
  RBContractMaintLock('U', &context, -1);
  EXPECT_STREQ(rows_of<rbinsys_rec>(rbinsys_file)[0].system_status, "A") << company.capture();
  EXPECT_NE(company.capture().find("AS"), std::string::npos);
}

// With the terminated status in use, a terminated system's screen is left
// from the full form whichever key left it, not shown again on the head form.
TEST(InstalledSystems, ATerminatedSystemIsLeftFromTheFullForm) {
  std::string rows = std::string(systems_company) + existing_system + "table rbcoveq.m\n";
  const std::string active = "system_status \"A\"";
  // Changes the system's own status and leaves the component's at A: the searched text begins with
  // system_status, which does not occur in component_status.
  rows.replace(rows.find(active), active.size(), "system_status \"T\"");
  // The last argument switches on the feature that makes status T usable.
  fixture::RunCompany company(rows, "system_terminated_left", {"DA0476"});
  ScopedApp app("rb", "system_entry");
  // The head form (the system has a component): F8 to the full form, F1.
  company.script("<F8>\n<F1>\n");
  enter_system("S1");
  // The script holds two keys, enough for the head form and the full form once each. Had the head
  // form come up again, it would have asked for a third key and this text would be in the capture.
  EXPECT_EQ(company.capture().find("ran out of keys"), std::string::npos) << company.capture();
  EXPECT_STREQ(rows_of<rbinsys_rec>(rbinsys_file)[0].system_status, "T");
}

// Two companies are used one after the other. The inner block ends the first company and its
// application before the second is made, so the two never overlap.
TEST(InstalledSystems, DeletionOutsideAContractUnlessCovered) {
  {
    // The coverage row ties S1 to contract C9. This row is the one difference between the data of
    // the refused deletion and that of the accepted one.
    std::string rows = std::string(systems_company) + existing_system +
                       "table rbcoveq.m\nrow\n  contract_number \"C9\"\n  customer \"CUST01\"\n"
                       "  coverage_group \"G1\"\n  system_number \"S1\"\n";
    fixture::RunCompany company(rows, "system_covered");
    ScopedApp app("rb", "system_entry");
    // F5 asks for the deletion and F9 confirms it. After the refusal the screen is still open, so
    // ENTER answers the message and F1 leaves.
    company.script("<F5>\n<F9>\n<ENTER>\n<F1>\n");
    contract_maint_ctx context = installed_systems_system_context("S1");
    *Getgotkey() = 8;
    installed_system_entry(&context);
    RBContractMaintLock('U', &context, -1);
    EXPECT_EQ(rows_of<rbinsys_rec>(rbinsys_file).size(), 1u);
    EXPECT_NE(company.capture().find("covered by contract C9"), std::string::npos) << company.capture();
  }
  fixture::RunCompany company(std::string(systems_company) + existing_system + "table rbcoveq.m\n", "system_delete");
  ScopedApp app("rb", "system_entry");
  // No F1 follows here: once the system is gone the screen ends by itself.
  company.script("<F5>\n<F9>\n");
  contract_maint_ctx context = installed_systems_system_context("S1");
  *Getgotkey() = 8;
  installed_system_entry(&context);
  RBContractMaintLock('U', &context, -1);
  EXPECT_TRUE(rows_of<rbinsys_rec>(rbinsys_file).empty()) << company.capture();
  // The component goes with its system, so no rbincom row is left pointing to a system that no
  // longer exists.
  EXPECT_TRUE(rows_of<rbincom_rec>(rbincom_file).empty());
  EXPECT_NE(installed_systems_system_log().find("System deleted"), std::string::npos) << installed_systems_system_log();
}

// A system whose component another user holds is not deleted at all.
TEST(InstalledSystems, DeletionMeetingAHeldComponentDeletesNothing) {
  fixture::RunCompany company(std::string(systems_company) + existing_system + "table rbcoveq.m\n",
                              "system_delete_held");
  ScopedApp app("rb", "system_entry");
  company.script("<F5>\n<F9>\n<ENTER>\n<ENTER>\n<F1>\n");
  contract_maint_ctx context = installed_systems_system_context("S1");
  *Getgotkey() = 8;
  // The screen runs inside the callback, so the other process holds component 00001 for the whole
  // attempt. The key is given in its padded, 20-character form, as the table stores it.
  fixture::while_row_held_elsewhere(company.file("rb/rbincom.m"), pad("S1", 10) + pad("00001", 10),
                                    [&] { installed_system_entry(&context); });
  RBContractMaintLock('U', &context, -1);
  // Both tables are counted, because a deletion that stopped halfway could have removed the system
  // or the component before meeting the held row.
  EXPECT_EQ(rows_of<rbinsys_rec>(rbinsys_file).size(), 1u);
  EXPECT_EQ(rows_of<rbincom_rec>(rbincom_file).size(), 1u);
  EXPECT_NE(company.capture().find("System S1"), std::string::npos) << company.capture();
  EXPECT_EQ(installed_systems_system_log().find("System deleted"), std::string::npos) << installed_systems_system_log();
}

TEST(InstalledSystems, AnotherNumberRefusesATakenOneAndProposesTheNext) {
  fixture::RunCompany company(std::string(systems_company) + existing_system + "table rbcoveq.m\n",
                              "system_another_number");
  ScopedApp app("rb", "system_entry");
  // S1 is typed first and refused as taken, ENTER answers the message, and F6 asks for the
  // proposed number.
  company.script("S1<F9>\n<ENTER>\n<F6>\n");
  contract_maint_ctx context = installed_systems_system_context("");
  ASSERT_EQ(another_system_number(&context), 1);
  // S0041 plus one in the form S#### gives S0042, and the context receives it padded with blanks
  // to ten characters.
  EXPECT_STREQ(context.system, "S0042     ");
  EXPECT_NE(company.capture().find("System S1"), std::string::npos) << company.capture();
}

// The screen lets go of the system it took, a new one included: a system
// made and left is held for no one, existing or new.
TEST(InstalledSystems, TheScreenReleasesTheSystemItTook) {
  struct Case {
    const char* name;
    const char* rows;
    const char* keys;
  };
  const Case cases[] = {
      {"new", "table rbinsys.m\ntable rbincom.m\n", "First system<F9>\n<F1>\n<F1>\n"},
      {"existing", existing_system, "<F1>\n<F1>\n"},
  };
  for (const Case& test : cases) {
    fixture::RunCompany company(std::string(systems_company) + test.rows + "table rbcoveq.m\n", "system_release");
    ScopedApp app("rb", "system_entry");
    company.script(test.keys);
    contract_maint_ctx context = installed_systems_system_context("S1");
    *Getgotkey() = -1;
    installed_system_entry(&context);
    ASSERT_EQ(rows_of<rbinsys_rec>(rbinsys_file).size(), 1u) << test.name << company.capture();
    // The release is checked from three sides: the context's own field, the lock call's answer for
    // the table, and a second process that tries to take the row.
    EXPECT_EQ(context.lock_system, 0) << test.name;
    EXPECT_EQ(RBContractMaintLock('A', &context, rbinsys_file), 0) << test.name;
    const std::string path = company.file("rb/rbinsys.m");
    // The attempt is made in a child process with its own handle, since a lock held by this
    // process need not stand in its own way. A result of -8 is counted as the row being held.
    const int held = fixture::in_child([&] {
      const int handle = dbi_open(path.c_str(), 2, 0, 0);
      char key[121];
      std::snprintf(key, sizeof key, "%-10.10s", "S1");
      rbinsys_rec row{};
      return dbi_read(handle, 1, key, 1, 1, &row, sizeof row) == -8 ? 1 : 0;
    });
    EXPECT_EQ(held, 0) << test.name;
    // This comes after the checks on purpose. Called earlier, it could release the system itself
    // and hide a screen that had kept it.
    RBContractMaintLock('U', &context, -1);
  }
}
