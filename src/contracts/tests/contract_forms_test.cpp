// Last-key stores, prompts, form checks and the context and list set-ups of
// the contract screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "tools/run_company.h"

// The third argument is a slot for "I" and "F" but a mark for "S", and one store fills both slots.
// A fetch returns the mark, or -1 with the key blanked when the slot is empty.
TEST(ContractForms, KeyStoresKeepTheLastKeyPerSlot) {
  fixture::RunCompany company("", "contract_forms_stores");
  char key[60] = "PRICE-CATEGORY-KEY";
  int sequence = -1;
  EXPECT_EQ(RBPCKeyStore(key, "I", 0, &sequence), 0);
  EXPECT_EQ(RBPCKeyStore(key, "S", 1, &sequence), 0);
  char fetched[60] = "";
  EXPECT_EQ(RBPCKeyStore(fetched, "F", 2, &sequence), 1);
  EXPECT_STREQ(fetched, "PRICE-CATEGORY-KEY");
  EXPECT_EQ(sequence, 1);
  EXPECT_EQ(RBPCKeyStore(fetched, "F", 2, &sequence), -1);  // the fetch emptied slot 2
  EXPECT_STREQ(fetched, "");
  EXPECT_EQ(RBPCKeyStore(fetched, "F", 0, &sequence), 1);  // slot 0 still holds it
  EXPECT_STREQ(fetched, "PRICE-CATEGORY-KEY");
  // A store with 0 after one with 1 keeps the mark 1; the counter runs on.
  char charge[40] = "CHARGE";
  RBCHKeyStore(charge, "I", 0, &sequence);
  RBCHKeyStore(charge, "S", 1, &sequence);
  RBCHKeyStore(charge, "S", 0, &sequence);
  EXPECT_EQ(RBCHKeyStore(fetched, "F", 1, &sequence), 1);
  EXPECT_EQ(sequence, 2);
  // Clearing slot 1 leaves slot 0 and the counter; clearing slot 0 resets it.
  RBCHKeyStore(charge, "I", 1, &sequence);
  EXPECT_EQ(RBCHKeyStore(fetched, "F", 0, &sequence), 1);
  // The two stores took 1 and 2, so "N" gives 3; once slot 0 is cleared the count starts over and
  // "N" gives 1.
  EXPECT_EQ(LastKeyCount("N"), 3);
  RBCHKeyStore(charge, "I", 0, &sequence);
  EXPECT_EQ(LastKeyCount("N"), 1);
  char customer[9] = "CUST1";
  CustomerStore(customer, "S");
  char stored[9] = "";
  CustomerStore(stored, "F");
  EXPECT_STREQ(stored, "CUST1");
}

TEST(ContractForms, InvalidActionsAreReportedByTheirRoutine) {
  fixture::RunCompany company("", "contract_forms_invalid");
  // Each of the three invalid calls puts up a message that waits for a key, so the script needs
  // one ENTER per call.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  char key[40] = "KEY";
  int sequence = 0;
  EXPECT_EQ(RBCCKeyStore(key, "X", 0, &sequence), 0);
  EXPECT_EQ(LastKeyCount("?"), 0);
  CustomerStore(key, "Q");
  const std::string capture = company.capture();
  for (const char* text : {"RBCCKeyStore - invalid parameter", "LastKeyCount - invalid parameter",
                           "CustomerStore - invalid parameter"})
    EXPECT_NE(capture.find(text), std::string::npos) << text;
}

TEST(ContractForms, PromptsLeaveTheirKeyAndRecordTheirPlace) {
  fixture::RunCompany company("", "contract_forms_prompts");
  setapp("rb", "contract_entry", 0);
  // The keys are used up in order, one per prompt, so the calls below must keep this order; F1, F9
  // and F8 come back as 1, 9 and 8.
  company.script("<F1>\n<F9>\n<F8>\n");
  EXPECT_EQ(ConfirmReenter(), 1);
  EXPECT_EQ(*Getgotkey(), 1);
  EXPECT_EQ(ConfirmAbandon(), 9);
  EXPECT_EQ(ConfirmCustomer(), 8);
  *Getfnkey() = 4;
  // "f" copies the function key into the got key and "T" copies the other way; 4 and 5 differ so
  // that a copy in the wrong direction shows.
  KeyCopy("f");
  EXPECT_EQ(*Getgotkey(), 4);
  *Getgotkey() = 5;
  KeyCopy("T");
  EXPECT_EQ(*Getfnkey(), 5);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("F1 Re-enter"), std::string::npos) << capture;
  EXPECT_NE(capture.find("rbform"), std::string::npos) << capture;
}

TEST(ContractForms, ArraySizeCheckOfAFormArray) {
  fixture::RunCompany company("", "contract_forms_array");
  setapp("sy", "period_units", 0);
  openform("period_units");
  // The unit array has 5 rows. With -1 as last argument the 16 is accepted and 5 comes back; with
  // 16 as last argument too, the run ends below.
  EXPECT_EQ(ArraySizeCheck("period_units", "unit", 16, -1), 5);
  EXPECT_EQ(ArraySizeCheck("period_units", "unit", 5, 5), 5);
  // The statement runs in a child process, so the script is set there and the exit does not end
  // the test program.
  EXPECT_EXIT(
      {
        company.script("<ENTER>\n");
        ArraySizeCheck("period_units", "unit", 16, 16);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ContractForms, ContextAndSelectionListStartClear) {
  contract_maint_ctx context;
  // Filling with x first shows that the clear itself blanks the fields; fresh stack memory might
  // happen to hold zeros.
  std::memset(&context, 'x', sizeof context);
  ContractContextClear(&context);
  EXPECT_STREQ(context.contract, "");
  EXPECT_EQ(context.enquiry, 0);
  EXPECT_EQ(context.actuals_allowed, 0);
  SelectionList list;
  std::memset(&list, 'x', sizeof list);
  *Getgotkey() = 6;
  SelectionListSetup("explode_contract_cgs", &list, 3, 107, "C1", 1, 0);
  EXPECT_STREQ(list.form, "explode_contract_cgs");
  EXPECT_EQ(list.rows, 16);
  EXPECT_EQ(list.columns, 3);
  EXPECT_EQ(list.page, 1);
  // Three columns are in use, so index 5 is a spare one: its file is -1 and its cell is empty even
  // in the last of the 16 rows.
  EXPECT_EQ(list.column_file[5], -1);
  EXPECT_STREQ(list.cells[15][5], "");
  EXPECT_EQ(list.enquiry, 1);
  SelectionListClearPage(&list, 0);
  EXPECT_EQ(list.page, 2);
  *Getgotkey() = 7;
  list.menu_position = 4;
  // With key 6 the page went from 1 to 2; with key 7 it is back at 1. The menu position was set to
  // 4 so that the 0 must come from this call.
  SelectionListClearPage(&list, 1);
  EXPECT_EQ(list.page, 1);
  EXPECT_EQ(list.menu_position, 0);
}

TEST(ContractForms, NotesMarkersShowTheUnmarkedState) {
  fixture::RunCompany company("", "contract_forms_notes");
  setapp("sy", "period_units", 0);
  openform("period_units");
  unsetenv("CYCLOR_NOTES");
  EXPECT_EQ(NotesExistMark("C", "period_units", 105, 1, "C1"), 0);
  NotesField("C", "period_units", 105, 1, "C1", "unit", 2, "not written");
  setenv("CYCLOR_NOTES", "1", 1);
  EXPECT_EQ(NotesExistMark("C", "period_units", 105, 1, "C1"), 1);
  *Getgotkey() = 4;
  NotesField("A", "period_units", 105, 1, "C1", "unit", 2, "Weeks");
  NotesMark("C", "period_units", 105, 1, "C1", "unit", 3, "Months", 1);
  NotesField("C", "period_units", 105, 1, "", "unit", 4, "no key, not written");
  EXPECT_EQ(*Getgotkey(), 4);
  unsetenv("CYCLOR_NOTES");
  company.script("<F1>\n");
  int row = 1;
  choose("period_units", "unit", 1, 5, &row);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Weeks"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("Months"), std::string::npos) << capture;
  // One search covers both refused texts, since each ends in "written": the one sent without the
  // variable and the one with an empty key.
  EXPECT_EQ(capture.find("written"), std::string::npos) << capture;
}
