// Components of installed systems: their numbers, their history as identity
// and status change, serial uniqueness, renumbering and deletion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/storage/dbi.h"
#include "src/assets/asset_links.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/installed/component_entry.h"
#include "src/contracts/installed/component_numbers.h"
#include "src/contracts/installed/component_renumber.h"
#include "src/contracts/installed/component_delete.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_access.h"
#include "src/contracts/tests/installed_test_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

using namespace installed_test;

namespace {

// System S1 of CUST01, model M1.
constexpr const char* installed_company = R"(
system RBFILESDD "rb/"
system FAFILESDD "fa/"
system RBPERCDEC "2"
system RBTIMEDEC "2"
table slcust.m
row
  customer "CUST01"
  name "First Customer"
table rbinsys.m
row
  system_number "S1"
  description "First system"
  system_status "A"
  location "CUST01"
  owner "CUST01"
table rbmod.m
row
  model_number "M1"
  description "Model one"
table rbmodsr.m
)";

// The fixture with the tables a component's renumbering or deletion reads.
std::string with_contract_tables(const std::string& rows) {
  // The test's rows follow the base text, so they can add settings and tables but should not
  // declare again a table that installed_company already has.
  std::string text = std::string(installed_company) + rows;
  // A table is appended empty when the rows do not declare it. The newline is part of the search,
  // so a table counts as declared when its name ends the line, and a test's own rows are not
  // followed by a second declaration.
  for (const char* table : {"rbcoveq.m", "rbuhist.m", "rbacchg.m", "rbacchp.m", "rbconp.m", "rbmeter.m", "famastc.m"})
    if (text.find(std::string("table ") + table + "\n") == std::string::npos) text += std::string("table ") + table + "\n";
  return text;
}

// Both parts are blank-filled to 10 characters, giving the 20-character key of rbincom.m. A
// history key continues it with six day digits and a six-character sequence, 32 in all.
std::string component_key(const char* system, const char* component) { return pad(system, 10) + pad(component, 10); }
std::string key_of(const rbcomph_rec& row) { return std::string(row.key, 32); }
std::string key_of(const rbincom_rec& row) { return std::string(row.key, 20); }

// A component row text of the fixture.
std::string component_row(const char* number, const char* model, const char* serial, const char* status,
                          const char* extra = "") {
  // The extra text goes in last as finished field lines, so it needs its own indent and closing
  // newline, as in "  asset_no \"A1\"\n".
  return std::string("row\n  system_number \"S1\"\n  component_number \"") + number + "\"\n  model_number \"" + model +
         "\"\n  serial_number \"" + serial + "\"\n  component_status \"" + status + "\"\n" + extra;
}
std::string history_row(const char* number, const char* date, const char* sequence, const char* model_serial) {
  // The sequence must come right-justified in six characters, as "     1", because it is part of
  // the key and is compared as text. The model and serial are one field, the model filled to 10
  // characters before the serial. No effective_to is given, which leaves the row open.
  return std::string("row\n  system_number \"S1\"\n  component_number \"") + number + "\"\n  effective_date \"" +
         day_digits(date) + "\"\n  history_sequence \"" + sequence + "\"\n  model_serial \"" + model_serial +
         "\"\n  component_status \"A\"\n";
}

contract_maint_ctx system_context(const char* component) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.system, sizeof context.system, "%s", "S1");
  std::snprintf(context.component, sizeof context.component, "%s", component);
  // The context comes back with the maintenance lock entered by 'I'; a caller that runs a screen
  // releases it with 'U' before it reads the tables.
  RBContractMaintLock('I', &context, -1);
  return context;
}

// Runs one whole operator session on a component of S1, whether or not the component exists yet.
// The key script has to be set before the call, and the tables are read after it.
void maintain(const char* component) {
  contract_maint_ctx context = system_context(component);
  component_maintain("", &context);
  RBContractMaintLock('U', &context, -1);
}

std::string system_log() {
  std::stringstream text;
  // The whole log is read afresh at each call; a log that cannot be opened gives an empty string.
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

}  // namespace

TEST(InstalledComponents, NextNumberFollowsTheLastFiveDigitNumber) {
  struct Case {
    const char* last;  // "" when the system has no component
    int result;
    const char* number;
    const char* message;
  };
  // The next number is the last one plus one, kept at five digits: 00099 gives 00100. Letters or a
  // shorter number cannot be continued, and 99999 has no successor, so these return 0 with a
  // message.
  const Case cases[] = {{"", 1, "00001", ""},
                        {"00099", 1, "00100", ""},
                        {"ABC", 0, "", "not a five-digit number"},
                        {"123", 0, "", "not a five-digit number"},
                        {"99999", 0, "", "no component number left"}};
  for (const Case& c : cases) {
    std::string rows = std::string("table rbincom.m\n");
    // An empty last number writes no row, which makes the case of a system without components.
    if (*c.last) rows += component_row(c.last, "", "", "A");
    fixture::RunCompany company(with_contract_tables(rows), "component_next_number", std::vector<std::string>{}, "<ENTER>\n");
    ScopedApp app("rb", "system_entry");
    char number[11] = "";
    EXPECT_EQ(next_component_number("S1", number, 1), c.result) << c.last;
    // The number is compared without trailing blanks, unlike the blank-filled result of
    // free_component_number. A refusal leaves the buffer empty.
    EXPECT_STREQ(number, c.number) << c.last;
    if (*c.message) {
      EXPECT_NE(company.capture().find(c.message), std::string::npos) << c.last;
    }
  }
}

TEST(InstalledComponents, FreeNumberAndLiveCount) {
  const std::string rows = std::string("table rbincom.m\n") + component_row("00001", "", "", "A") +
                           component_row("99999", "", "", "T") + component_row("00002", "", "", "S");
  fixture::RunCompany company(with_contract_tables(rows), "component_free_number");
  ScopedApp app("rb", "system_entry");
  char number[11] = "";
  ASSERT_EQ(free_component_number("S1", number), 1);
  // 99999 is occupied even though its component is terminated, so the highest number still free is
  // 99998.
  EXPECT_STREQ(number, "99998     ");
  // Statuses A and S count as live and T does not, which gives two of the three rows.
  EXPECT_EQ(live_component_count("S1"), 2);
}

TEST(InstalledComponents, FirstComponentWithSerialOpensItsHistory) {
  fixture::RunCompany company(with_contract_tables("table rbincom.m\ntable rbcomph.m\n"),
                              "component_first_history");
  ScopedApp app("rb", "system_entry");
  // F6 proposes 00001; description, model, product, status, status
  // description, serial, asset, warehouse, birth date, then date installed.
  company.script("<F6>\nFirst component\nM1\n<ENTER>\n<ENTER>\n<ENTER>\nSN1\n<ENTER>\n<ENTER>\n<ENTER>\n"
                 "01/02/20<F9>\n");
  {
    contract_maint_ctx context = system_context("");
    component_number_entry(&context);
    // The script sends no <F4>; the entry itself leaves key code 4 behind when it ends after
    // storing the component.
    EXPECT_EQ(*Getgotkey(), 4);
    RBContractMaintLock('U', &context, -1);
  }
  const auto components = rows_of<rbincom_rec>(rbincom_file);
  ASSERT_EQ(components.size(), 1u) << company.capture();
  EXPECT_EQ(key_of(components[0]), component_key("S1", "00001"));
  const auto history = rows_of<rbcomph_rec>(rbcomph_file);
  ASSERT_EQ(history.size(), 1u) << company.capture();
  // The history key takes its date from the date installed, the last field of the script, and
  // starts at sequence 1 for that date.
  EXPECT_EQ(key_of(history[0]), component_key("S1", "00001") + day_digits("01/02/20") + "     1");
  // The identity is 30 characters, 10 of model and 20 of serial.
  EXPECT_EQ(std::string(history[0].model_serial, 30), pad("M1", 10) + pad("SN1", 20));
  // Zero stands for no end date: the first history row is the current one.
  EXPECT_EQ(int{history[0].effective_to}, 0);
  // The table starts empty, so this row was written by the same save, for the serial of model M1.
  EXPECT_EQ(rows_of<rbmodsr_rec>(rbmodsr_file).size(), 1u);
}

// An asset master that cannot be read (its file damaged) is not taken for
// one without the component's asset: that is said, the entry goes back to
// the asset and no component is stored.
TEST(InstalledComponents, AnUnreadableAssetMasterIsNotAnAssetNotOnFile) {
  fixture::RunCompany company(with_contract_tables("system FA_INSTAL \"YES\"\ntable famast.m\n"
                                                   "table rbincom.m\ntable rbcomph.m\n"),
                              "component_asset_unreadable");
  // The damage comes after the fixture has built the tables and before the entry reads them, so
  // the failure is met when asset A1 is looked up.
  ASSERT_TRUE(fixture::damage_table(company.file("fa/famast.m")));
  ScopedApp app("rb", "system_entry");
  // The keys match the first-component script up to SN1, then A1 goes into the asset field. After
  // the date, <ENTER> answers the message and the <F1> keys back out without saving.
  company.script("<F6>\nFirst component\nM1\n<ENTER>\n<ENTER>\n<ENTER>\nSN1\nA1\n<ENTER>\n<ENTER>\n"
                 "01/02/20<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
  {
    contract_maint_ctx context = system_context("");
    component_number_entry(&context);
    RBContractMaintLock('U', &context, -1);
  }
  EXPECT_NE(company.capture().find("Asset A1 could not be read"), std::string::npos) << company.capture();
  // The two messages mean different things to the operator: one says the asset does not exist, the
  // other that nothing is known about it.
  EXPECT_EQ(company.capture().find("The asset is not on file"), std::string::npos) << company.capture();
  EXPECT_EQ(rows_of<rbincom_rec>(rbincom_file).size(), 0u) << company.capture();
}

TEST(InstalledComponents, HistoryFollowsSerialChangesByEffectiveDate) {
  struct Case {
    const char* name;
    const char* serial_keys;  // the serial field's input
    const char* date_keys;    // the effective-date form's input ("" when not asked)
    int rows;                 // history rows afterwards
    const char* closed_on;    // the first row's effective-to ("" for 0)
    const char* second_key;   // the date and sequence of the second row
    const char* message;
  };
  // A new serial closes the open row on the effective date and starts a row from that same date.
  // On the date of the old row, 01/02/20, the new row needs sequence 2 to get a key of its own. A
  // date before the old row is refused and asked for again. Blanking the serial closes the row and
  // starts none.
  const Case cases[] = {
      {"later date", "<CLEAR>SN2<F9>", "<CLEAR>01/03/20<F9>\n", 2, "01/03/20", "01/03/20     1", ""},
      {"same date", "<CLEAR>SN2<F9>", "<CLEAR>01/02/20<F9>\n", 2, "01/02/20", "01/02/20     2", ""},
      {"earlier date", "<CLEAR>SN2<F9>", "<CLEAR>01/01/20<F9>\n<ENTER>\n<CLEAR>01/03/20<F9>\n", 2, "01/03/20",
       "01/03/20     1", "cannot be effective before 01/02/20"},
      {"serial blanked", "<CLEAR><F9>", "<CLEAR>01/03/20<F9>\n", 1, "01/03/20", "", ""},
  };
  for (const Case& c : cases) {
    const std::string rows = std::string("table rbincom.m\n") +
                             component_row("00001", "M1", "SN1", "A") + "table rbcomph.m\n" +
                             history_row("00001", "01/02/20", "     1", "M1        SN1");
    fixture::RunCompany company(with_contract_tables(rows), "component_serial_change");
    ScopedApp app("rb", "system_entry");
    // Five <ENTER> keys pass description, model, product, status and status description to reach
    // the serial. The date keys follow because a changed serial brings up the effective-date form.
    company.script(std::string("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n") + c.serial_keys + "\n" + c.date_keys);
    maintain("00001");
    const auto history = rows_of<rbcomph_rec>(rbcomph_file);
    ASSERT_EQ(history.size(), static_cast<std::size_t>(c.rows)) << c.name << company.capture();
    // The rows come in key order, so the old row is first even where both carry the same date and
    // differ by sequence.
    EXPECT_EQ(int{history[0].effective_to}, datchk(c.closed_on)) << c.name;
    if (c.rows == 2) {
      // second_key packs two values: its first 8 characters are the date and the rest is the
      // sequence. "01/02/20     2" is thus checked as the day digits of 01/02/20 followed by "
      // 2".
      const std::string date(c.second_key, 8);
      // Skipping 20 characters drops the system and component, leaving date and sequence.
      EXPECT_EQ(key_of(history[1]).substr(20), day_digits(date.c_str()) + (c.second_key + 8)) << c.name;
      EXPECT_EQ(std::string(history[1].model_serial, 30), pad("M1", 10) + pad("SN2", 20)) << c.name;
    }
    if (*c.message) {
      EXPECT_NE(company.capture().find(c.message), std::string::npos) << c.name;
    }
  }
}

// A component another user holds keeps its serial, and its history is
// neither closed nor continued.
TEST(InstalledComponents, AComponentHeldElsewhereChangesNothing) {
  const std::string rows = std::string("table rbincom.m\n") + component_row("00001", "M1", "SN1", "A") +
                           "table rbcomph.m\n" + history_row("00001", "01/02/20", "     1", "M1        SN1");
  fixture::RunCompany company(with_contract_tables(rows), "component_held");
  ScopedApp app("rb", "system_entry");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>SN2<F9>\n<CLEAR>01/03/20<F9>\n<ENTER>\n<F1>\n");
  // The other holder has the row by its full 20-character key for as long as the whole session
  // runs, so the save meets the lock after the serial and the date have been accepted.
  fixture::while_row_held_elsewhere(company.file("rb/rbincom.m"), component_key("S1", "00001"),
                                    [] { maintain("00001"); });
  EXPECT_NE(company.capture().find("could not be written"), std::string::npos) << company.capture();
  const auto components = rows_of<rbincom_rec>(rbincom_file);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(std::string(components[0].serial_number, 3), "SN1");
  const auto history = rows_of<rbcomph_rec>(rbcomph_file);
  ASSERT_EQ(history.size(), 1u);
  // Closing the old history row belongs to the same save as the component: when the component
  // cannot be written, the end date must not stay behind either.
  EXPECT_EQ(int{history[0].effective_to}, 0);
}

TEST(InstalledComponents, ComponentWithoutSerialHasNoHistory) {
  fixture::RunCompany company(with_contract_tables("table rbincom.m\ntable rbcomph.m\n"),
                              "component_no_serial");
  ScopedApp app("rb", "system_entry");
  // The serial is passed with <ENTER> and stays blank. Without a serial there is no identity to
  // follow, so the component is stored and the history stays empty.
  company.script("New component\nM1\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n01/02/20<F9>\n");
  maintain("00001");
  EXPECT_EQ(rows_of<rbincom_rec>(rbincom_file).size(), 1u) << company.capture();
  EXPECT_TRUE(rows_of<rbcomph_rec>(rbcomph_file).empty());
}

TEST(InstalledComponents, SerialOfAnotherLiveComponentIsRefused) {
  // The same serial and model sit on another component, once active and once with status R. Status
  // R gives the serial free, status A does not.
  for (const char* other_status : {"A", "R"}) {
    const std::string rows = std::string("table rbincom.m\n") +
                             component_row("00002", "M1", "SN1", other_status) + "table rbcomph.m\n";
    fixture::RunCompany company(with_contract_tables(rows), "component_serial_taken");
    ScopedApp app("rb", "system_entry");
    std::string keys = "<ENTER>\nM1\n<ENTER>\n<ENTER>\n<ENTER>\nSN1\n<ENTER>\n<ENTER>\n<ENTER>\n01/02/20<F9>\n";
    // The refusal puts up a message, so that case needs <ENTER> to answer it and <F1> to leave;
    // the accepted case ends with the save.
    if (other_status[0] == 'A') keys += "<ENTER>\n<F1>\n";
    company.script(keys);
    maintain("00001");
    const bool refused = other_status[0] == 'A';
    // After a refusal 00002 is still the only row; otherwise 00001 stands beside it.
    EXPECT_EQ(rows_of<rbincom_rec>(rbincom_file).size(), refused ? 1u : 2u) << company.capture();
    EXPECT_EQ(company.capture().find("installed as component S1") != std::string::npos, refused) << other_status;
  }
}

TEST(InstalledComponents, HistoryKeyTakenMovesToTheNextSequenceOfItsDate) {
  // History left under the number from an earlier component: a row of the
  // new component's install date and a later one.
  const std::string rows = std::string("table rbincom.m\ntable rbcomph.m\n") +
                           history_row("00001", "01/02/20", "     1", "M0        OLD") +
                           history_row("00001", "01/05/20", "     1", "M0        OLD");
  fixture::RunCompany company(with_contract_tables(rows), "component_history_taken");
  ScopedApp app("rb", "system_entry");
  company.script("<ENTER>\nM1\n<ENTER>\n<ENTER>\n<ENTER>\nSN1\n<ENTER>\n<ENTER>\n<ENTER>\n01/02/20<F9>\n");
  maintain("00001");
  const auto history = rows_of<rbcomph_rec>(rbcomph_file);
  ASSERT_EQ(history.size(), 3u) << company.capture();
  // Sequence 1 of the install date is taken, so the new row gets 2. It sorts between the two old
  // rows, before the one dated 01/05/20, which is why it is at index 1.
  EXPECT_EQ(key_of(history[1]), component_key("S1", "00001") + day_digits("01/02/20") + "     2");
  EXPECT_EQ(std::string(history[1].model_serial, 30), pad("M1", 10) + pad("SN1", 20));
  EXPECT_EQ(rows_of<rbincom_rec>(rbincom_file).size(), 1u);
}

TEST(InstalledComponents, MakingAComponentMainMovesOnlyItsOwnRows) {
  const std::string rows =
      std::string("table rbincom.m\n") +
      component_row("00001", "M1", "SN1", "A", "  asset_no \"A1\"\n") + component_row("00002", "M1", "SN2", "A") +
      component_row("00003", "M1", "SN3", "A") + "table rbcomph.m\n" +
      history_row("00001", "01/02/20", "     1", "M1        SN1") +
      history_row("00002", "01/03/20", "     1", "M1        SN2") +
      history_row("00003", "01/04/20", "     1", "M1        SN3") +
      "table famastc.m\nrow\n  base_key \"A1\"\n  system_number \"S1\"\n  component_number \"00001\"\n"
      "table rbuhist.m\nrow\n  contract_number \"C1\"\n  customer \"CUST01\"\n  coverage_group \"G1\"\n"
      "  system_number \"S1\"\n  component_number \"00002\"\n  usage_type \"U1\"\n  usage_sequence \"     1\"\n"
      "table rbcoveq.m\nrow\n  contract_number \"C1\"\n  customer \"CUST01\"\n  coverage_group \"G1\"\n"
      "  system_number \"S1\"\n  component_number \"00002\"\n  usage_type \"U1\"\n"
      "table rbacchg.m\ntable rbacchp.m\ntable rbconp.m\ntable rbmeter.m\n";
  // Making 00002 main is a swap through a free number: the old main component 00001 goes to 99999
  // and 00002 takes 00001. History, asset link, usage and covered rows are keyed by component
  // number, so they have to move with it, and the 00003 rows show that the others stay.
  fixture::RunCompany company(with_contract_tables(rows), "component_make_main", std::vector<std::string>{"DA0476"});
  ScopedApp app("rb", "system_entry");
  // The filler shows that success writes the code too: it must come back as three blanks rather
  // than be left as it was.
  char code[4] = "xxx";
  // The service returns -1 when it has done its work and 0 when it refuses.
  ASSERT_EQ(component_make_main_service("00002", "S1", code), -1) << company.capture();
  EXPECT_STREQ(code, "   ");
  const auto components = rows_of<rbincom_rec>(rbincom_file);
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(key_of(components[0]), component_key("S1", "00001"));
  EXPECT_EQ(std::string(components[0].serial_number, 3), "SN2");
  // In key order 00003 now lies between the two moved components, so the old main one is third.
  EXPECT_EQ(key_of(components[2]), component_key("S1", "99999"));
  EXPECT_EQ(std::string(components[2].serial_number, 3), "SN1");
  // Each history row under its own component's new number; 00003 untouched.
  const auto history = rows_of<rbcomph_rec>(rbcomph_file);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(key_of(history[0]).substr(0, 20), component_key("S1", "00001"));
  // The first 10 characters are the model, so the serial starts at offset 10. It tells whose
  // history row this is, as the number alone could have been swapped wrongly.
  EXPECT_EQ(std::string(history[0].model_serial + 10, 3), "SN2");
  EXPECT_EQ(key_of(history[1]).substr(0, 20), component_key("S1", "00003"));
  EXPECT_EQ(key_of(history[2]).substr(0, 20), component_key("S1", "99999"));
  EXPECT_EQ(std::string(history[2].model_serial + 10, 3), "SN1");
  const auto links = rows_of<famastc_rec>(famastc_file);
  ASSERT_EQ(links.size(), 1u);
  // Asset A1 belonged to the old main component, so its link goes to 99999 and not to the new
  // 00001.
  EXPECT_EQ(std::string(links[0].component, 5), "99999");
  // The covered rows of 00002 follow it to 00001.
  const auto usage = rows_of<rbuhist_rec>(rbuhist_file);
  ASSERT_EQ(usage.size(), 1u);
  // The component starts at offset 43, after contract (15), customer (8), coverage group (10) and
  // system (10). Keys of covered equipment have the same layout up to this point.
  EXPECT_EQ(std::string(usage[0].key + 43, 10), pad("00001", 10));
  const auto covered = rows_of<rbcoveq_rec>(rbcoveq_file);
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(std::string(covered[0].key + 43, 10), pad("00001", 10));
}

TEST(InstalledComponents, ServicesRefuseMissingAndTerminatedComponents) {
  const std::string rows = std::string("table rbincom.m\n") +
                           component_row("00001", "M1", "SN1", "A") + component_row("00002", "M1", "SN2", "T") +
                           "table rbcomph.m\n";
  fixture::RunCompany company(with_contract_tables(rows), "component_services", std::vector<std::string>{}, "<ENTER>\n<ENTER>\n");
  ScopedApp app("rb", "system_entry");
  char code[4] = "";
  // Both refusals return 0, so the three-character code carries the reason: TRM for a component
  // already terminated, NOF for a number the system does not have.
  EXPECT_EQ(component_make_main_service("00002", "S1", code), 0);
  EXPECT_STREQ(code, "TRM");
  EXPECT_EQ(component_terminate_service("00009", "S1", code), 0);
  EXPECT_STREQ(code, "NOF");
  EXPECT_EQ(component_terminate_service("00001", "S1", code), -1);
  EXPECT_EQ(rows_of<rbincom_rec>(rbincom_file)[0].component_status[0], 'T');
}

TEST(InstalledComponents, DeletionTakesHistoryAndAssetLinkAndIsLogged) {
  const std::string rows =
      std::string("table rbincom.m\n") +
      component_row("00001", "M1", "SN1", "A", "  asset_no \"A1\"\n") + component_row("00002", "M1", "SN2", "A") +
      "table rbcomph.m\n" + history_row("00001", "01/02/20", "     1", "M1        SN1") +
      history_row("00002", "01/03/20", "     1", "M1        SN2") +
      "table famastc.m\nrow\n  base_key \"A1\"\n  system_number \"S1\"\n  component_number \"00001\"\n";
  fixture::RunCompany company(with_contract_tables(rows), "component_delete", std::vector<std::string>{"DA0476"});
  ScopedApp app("rb", "system_entry");
  contract_maint_ctx context = system_context("00001");
  // The 1 is for a component deleted on its own; the test of a deletion inside a running
  // transaction passes 0.
  ASSERT_EQ(component_delete(&context, 1), 1);
  const auto components = rows_of<rbincom_rec>(rbincom_file);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(key_of(components[0]), component_key("S1", "00002"));
  const auto history = rows_of<rbcomph_rec>(rbcomph_file);
  ASSERT_EQ(history.size(), 1u);
  // Component 00002 keeps its row and its history: the deletion is bounded by the full system and
  // component key, not by the system.
  EXPECT_EQ(key_of(history[0]).substr(0, 20), component_key("S1", "00002"));
  // The link row goes as well, otherwise asset A1 would still point to a component that is gone.
  EXPECT_TRUE(rows_of<famastc_rec>(famastc_file).empty());
  EXPECT_NE(system_log().find("Component deleted"), std::string::npos) << system_log();
}

// A component that cannot be deleted inside a system's deletion is told
// once the system's transaction has ended.
TEST(InstalledComponents, AComponentNotDeletedIsToldAfterTheTransaction) {
  const std::string rows = std::string("table rbincom.m\n") + component_row("00001", "M1", "SN1", "A") +
                           "table rbcomph.m\n";
  fixture::RunCompany company(with_contract_tables(rows), "component_not_deleted", std::vector<std::string>{},
                              "<ENTER>\n");
  ScopedApp app("rb", "system_entry");
  // 00009 is not in the table, which is what makes the deletion fail.
  contract_maint_ctx context = system_context("00009");
  // The transaction stands for the one of the system's deletion. A negative result would mean none
  // was begun, and the check on the delayed message would prove nothing.
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(component_delete(&context, 0), 0);
  // While the transaction is open the failure is known to the caller by the 0 alone, and nothing
  // may appear on the screen.
  EXPECT_EQ(company.capture().find("could not be deleted"), std::string::npos) << company.capture();
  // Ending the transaction, here by abandoning it, lets the held message out; the scripted <ENTER>
  // answers it.
  dbi_abortx();
  EXPECT_NE(company.capture().find("Component S1"), std::string::npos) << company.capture();
  EXPECT_EQ(rows_of<rbincom_rec>(rbincom_file).size(), 1u);
}

TEST(InstalledComponents, TerminatingTheMainComponentMakesTheChosenOneMain) {
  const std::string rows = std::string("table rbincom.m\n") + component_row("00001", "M1", "SN1", "A") +
                           component_row("00002", "M1", "SN2", "A") + "table rbcomph.m\n";
  fixture::RunCompany company(with_contract_tables(rows), "component_terminate_main",
                              std::vector<std::string>{"DA0476"});
  ScopedApp app("rb", "system_entry");
  // Status T on 00001, confirmed; 00002 chosen in the look-up.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>T<F9>\n<F9>\n<F9>\n");
  // Termination and renumbering happen within one session, so the result shows both: 00002 has
  // become 00001 and is still active, while the old main component sits under 99999 with status T.
  maintain("00001");
  const auto components = rows_of<rbincom_rec>(rbincom_file);
  ASSERT_EQ(components.size(), 2u) << company.capture();
  EXPECT_EQ(key_of(components[0]), component_key("S1", "00001"));
  // The number 00001 exists before and after, so the serial is what proves that another component
  // now holds it.
  EXPECT_EQ(std::string(components[0].serial_number, 3), "SN2") << company.capture();
  EXPECT_STREQ(components[0].component_status, "A");
  EXPECT_EQ(key_of(components[1]), component_key("S1", "99999"));
  EXPECT_EQ(std::string(components[1].serial_number, 3), "SN1");
  EXPECT_STREQ(components[1].component_status, "T");
}

// With DA0476 an asset's link row goes with the component's save: a change
// that is not saved (its effective date abandoned) leaves both links as
// they were.
TEST(InstalledComponents, AnAssetChangeNotSavedLeavesTheLinksAsTheyWere) {
  const std::string rows =
      std::string("system FA_INSTAL \"YES\"\ntable famast.m\nrow\n  0 \"A1\"\nrow\n  0 \"A2\"\n") +
      "table rbincom.m\n" + component_row("00001", "M1", "SN1", "A", "  asset_no \"A1\"\n") + "table rbcomph.m\n" +
      history_row("00001", "01/02/20", "     1", "M1        SN1") +
      "table famastc.m\nrow\n  base_key \"A1\"\n  system_number \"S1\"\n  component_number \"00001\"\n";
  fixture::RunCompany company(with_contract_tables(rows), "component_asset_not_saved",
                              std::vector<std::string>{"DA0476"});
  ScopedApp app("rb", "system_entry");
  // SN2 makes the save ask for an effective date, and A2 changes the asset in the same session.
  // The first <F1> abandons the date form, and with it the save; the second leaves the component.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>SN2\n<CLEAR>A2<F9>\n<F1>\n<F1>\n");
  maintain("00001");
  const auto components = rows_of<rbincom_rec>(rbincom_file);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(std::string(components[0].asset_no, 2), "A1") << company.capture();
  const auto links = rows_of<famastc_rec>(famastc_file);
  // One row, still for A1, shows both halves: the old link was not removed and none was added for
  // A2.
  ASSERT_EQ(links.size(), 1u) << company.capture();
  EXPECT_EQ(std::string(links[0].asset_no, 2), "A1");
  EXPECT_EQ(std::string(links[0].component, 5), "00001");
}

// A link that cannot be stored (its table damaged) saves nothing: the
// component keeps its asset and the operator is told.
TEST(InstalledComponents, AnAssetLinkThatCannotBeStoredSavesNothing) {
  const std::string rows =
      std::string("system FA_INSTAL \"YES\"\ntable famast.m\nrow\n  0 \"A1\"\nrow\n  0 \"A2\"\n") +
      "table rbincom.m\n" + component_row("00001", "M1", "SN1", "A", "  asset_no \"A1\"\n") + "table rbcomph.m\n";
  fixture::RunCompany company(with_contract_tables(rows), "component_asset_link_fails",
                              std::vector<std::string>{"DA0476"});
  // The link table is damaged and the asset master is not, so A2 is accepted as an asset and the
  // failure comes when the save writes the link.
  ASSERT_TRUE(fixture::damage_table(company.file("fa/famastc.m")));
  ScopedApp app("rb", "system_entry");
  // The serial is passed unchanged, so no effective date is asked for and <F9> on the asset goes
  // straight to the save. <ENTER> answers the message and <F1> leaves.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>A2<F9>\n<ENTER>\n<F1>\n");
  maintain("00001");
  EXPECT_NE(company.capture().find("The link of asset A2 could not be written: nothing was saved"),
            std::string::npos)
      << company.capture();
  const auto components = rows_of<rbincom_rec>(rbincom_file);
  ASSERT_EQ(components.size(), 1u);
  // Component and link have to agree, so the failed link also holds back the new asset number on
  // the component.
  EXPECT_EQ(std::string(components[0].asset_no, 2), "A1");
}

// A component table that fails on the read is not taken for a new
// component: that is said and the screen is left.
TEST(InstalledComponents, AnUnreadableComponentTableIsNoNewComponent) {
  fixture::RunCompany company(with_contract_tables("table rbincom.m\ntable rbcomph.m\n"),
                              "component_table_unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("rb/rbincom.m")));
  ScopedApp app("rb", "system_entry");
  // The single key answers the message. No keys follow for the fields, because the session has to
  // end there instead of opening an empty component for entry.
  company.script("<ENTER>\n");
  maintain("00001");
  EXPECT_NE(company.capture().find("Component S1 00001 could not be read"), std::string::npos) << company.capture();
}
