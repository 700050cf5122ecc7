// Audit notes: the operator's notes on an audited change, taken on the notes
// form through the scripted screen, refused until valid, and written with
// their event; F1 abandons unless notes are forced.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/clear/table_clear.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/pricing/nominal/narratives.h"

using audit_fixture::control;
using audit_fixture::rows_of;
using fixture::Company;

namespace {

// The audit tables with a change level "C" and notes type "001" on the
// order's customer order column, the narrative type "001" with code LATE, order A1.
void build(Company& company, const char* forced, const char* script,
           const char* column = "customer_order", const char* levels = "NCNN") {
  std::ofstream(company.dir() + "/script.keys") << script;
  std::string error;
  ASSERT_TRUE(screen_start({company.dir() + "/script.keys", company.dir() + "/capture.txt"}, error))
      << error;
  audit_fixture::build(company, "YES", {control(fixture::ophead_name(), column, levels, "001")});
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "CEFILESDD", "ce"));
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "AUFORCENOT", forced));
  std::filesystem::create_directories(company.dir() + "/ce");
  for (const std::string& name : {dictionary::registered_file(cenatype_file)->name,
                                 dictionary::registered_file(cenacode_file)->name, std::string("ce_audit_notes")}) {
    const auto* definition = dictionary::registered(name);
    ASSERT_NE(definition, nullptr) << name;
    const std::string folder = definition->directory_key == "CEFILESDD" ? "/ce/" : "/au/";
    ASSERT_GE(dictionary::create_table(name, (company.dir() + folder + definition->file).c_str()), 0);
  }
  cenatype_rec type{"001", "v", "U10", "S60"};
  ASSERT_EQ(FileWrite(cenatype_file, 2, &type, 0), 1);
  cenacode_rec code{};
  std::memcpy(code.key, "001LATE      ", 13);
  std::strcpy(code.description, "Delivered late");
  ASSERT_EQ(FileWrite(cenacode_file, 2, &code, 0), 1);
  company.add_order("A1", "C1");
}

// Changes the customer order of order A1 to PO-NEW.
void change_customer() {
  const DbColumn* column = nullptr;
  ASSERT_TRUE(FindColumn(FileDbt(44), "customer_order", &column, nullptr));
  std::vector<char> row(fixture::kOpheadLength);
  char key[121] = "A1";
  ASSERT_EQ(FileRead(44, 2, "D", 1, key, 1, row.data(), 0), 1);
  std::strcpy(row.data() + column->offset, "PO-NEW");
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
}

// The screens shown, read with the audit forms' own messages current.
std::string capture() {
  setapp("au", "tables", 0);
  std::ifstream file("capture.txt");
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

// Blank notes and an unknown code are refused; valid notes are written with
// the event's reference and the column's name.
TEST(AuditNotes, AcceptedNotesAreWrittenWithTheEvent) {
  Company company("AuditNotesAccepted");
  build(company, "NO",
        "<F9>\n<ENTER>\n"                 // blank notes
        "NONE\n<F9>\n<ENTER>\n"           // an unknown code
        "LATE\nCustomer asked\n\n<F9>\n");
  change_customer();
  const auto events = rows_of(company, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 1u);
  AuditEventRow event{};
  std::memcpy(&event, events[0].data(), sizeof event);
  EXPECT_EQ(event.maybe_notes, 'Y');
  const auto notes = rows_of(company, "ceaunot.m", 170);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].substr(0, 12), std::string(event.audit_reference, 12));
  EXPECT_EQ(notes[0].substr(12, 14), "customer_order");
  EXPECT_STREQ(notes[0].c_str() + 33, "001");
  EXPECT_EQ(notes[0].substr(37, 4), "LATE");
  EXPECT_STREQ(notes[0].c_str() + 48, "Customer asked");
  const std::string screens = capture();
  EXPECT_NE(screens.find(fmsg("blank_notes", 0)), std::string::npos);
  EXPECT_NE(screens.find(fmsg("miss_nacode_001", "NONE", 0)), std::string::npos);
  EXPECT_NE(screens.find("PO-NEW"), std::string::npos);  // the new value on the form
}

// F1 leaves the form without notes; with "AUFORCENOT" "YES" it is refused.
TEST(AuditNotes, AbandonUnlessForced) {
  {
    Company company("AuditNotesAbandon");
    build(company, "NO", "<F1>\n");
    change_customer();
    EXPECT_EQ(rows_of(company, "ceaueve.m", 116).size(), 1u);
    EXPECT_TRUE(rows_of(company, "ceaunot.m", 170).empty());
  }
}

TEST(AuditNotes, ForcedNotesCannotBeAbandoned) {
  Company company("AuditNotesForced");
  build(company, "YES", "<F1>\n<ENTER>\nLATE\n<F9>\n");
  change_customer();
  EXPECT_EQ(rows_of(company, "ceaunot.m", 170).size(), 1u);
  const std::string screens = capture();
  EXPECT_NE(screens.find(fmsg("invalid_fkey", 0)), std::string::npos);
}

// Notes met inside a transaction are asked for once it has ended, and only
// when it committed: the form never stands with the transaction open.
class AuditNotesInTransaction : public testing::TestWithParam<bool> {};

TEST_P(AuditNotesInTransaction, WaitForItsEnd) {
  const bool commit = GetParam();
  {
    Company company(commit ? "AuditNotesCommitted" : "AuditNotesRolledBack");
    build(company, "NO", "LATE\nCustomer asked\n\n<F9>\n");
    ASSERT_GE(dbi_beginx(), 0);
    change_customer();
    EXPECT_EQ(rows_of(company, "ceaueve.m", 116).size(), 1u);
    EXPECT_TRUE(rows_of(company, "ceaunot.m", 170).empty());
    EXPECT_EQ(capture().find("PO-NEW"), std::string::npos);  // no form yet
    if (commit)
      ASSERT_GE(dbi_commitx(), 0);
    else
      dbi_abortx();
    const auto events = rows_of(company, "ceaueve.m", 116);
    const auto notes = rows_of(company, "ceaunot.m", 170);
    ASSERT_EQ(events.size(), commit ? 1u : 0u);
    ASSERT_EQ(notes.size(), commit ? 1u : 0u);
    if (commit) {
      EXPECT_EQ(notes[0].substr(0, 12), events[0].substr(0, 12));
      EXPECT_EQ(notes[0].substr(37, 4), "LATE");
      EXPECT_NE(capture().find("PO-NEW"), std::string::npos);
    }
  }
}
INSTANTIATE_TEST_SUITE_P(CommitOrRollBack, AuditNotesInTransaction, testing::Bool());

// A clear asks for the notes of the whole event, then whether every row
// removed shall have notes too.
TEST(AuditNotes, ClearAsksWhetherEveryRowHasNotes) {
  const struct {
    const char* name;
    const char* script;
    std::size_t notes;
    bool in_transaction;  // then only the whole event's notes, asked once it is over
  } cases[] = {
      {"AuditNotesSubYes", "LATE\n<F9>\nY\n<F9>\nLATE\n<F9>\nLATE\n<F9>\n", 3, false},
      {"AuditNotesSubNo", "LATE\n<F9>\nN\n<F9>\n", 1, false},
      {"AuditNotesSubInTransaction", "LATE\n<F9>\nY\n<F9>\nLATE\n<F9>\nLATE\n<F9>\n", 1, true},
  };
  for (const auto& c : cases) {
    const int notes = fixture::in_child([&] {
      Company company(c.name);
      build(company, "NO", c.script, "ALL", "NNNE");
      company.add_order("A2", "C1");
      if (c.in_transaction && dbi_beginx() < 0) return -1;
      if (I_Clear(44, "", "") != 1) return -1;
      if (c.in_transaction) {
        if (!rows_of(company, "ceaunot.m", 170).empty()) return -2;  // asked inside
        if (dbi_commitx() < 0) return -1;
      }
      return static_cast<int>(rows_of(company, "ceaunot.m", 170).size());
    });
    EXPECT_EQ(notes, static_cast<int>(c.notes)) << c.name;
  }
}
