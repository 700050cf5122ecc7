// A batch whose rows cannot all be read stops the posting's vote check and
// the cheque print run with "batch_read_error" instead of going on with the
// documents read before the failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "src/cheques/cash_book/cash_book_posting.h"
#include "src/cheques/cash_book/cash_book_run.h"
#include "src/cheques/cash_book/cheque_print_run.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/cyclor/tests/test_resources.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string document_row(const char* reference, double amount) {
  char key[121];
  cash_book_fixture::document_key(key, "00000001", reference);
  char amount_text[32];
  std::snprintf(amount_text, sizeof amount_text, "%.2f", amount);
  return "row\nbatch_key \"" + std::string(key) + "\"\nkind \"P\"\namount " + amount_text + "\n";
}

// Damages the row of the document R2; true when it was there.
bool damage_second_document(const fixture::RunCompany& company) {
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R2");
  return fixture::damage_rows(company.file("cb/cbbatch.m"),
                              "WHERE k1 = CAST('" + std::string(key, 32) + "' AS BLOB)") == 1;
}

const std::string batch_of_two = "system CBFILESDD \"cb/\"\nsystem CBCHEQREM \"C\"\ntable cbbatch.m\n" +
                                  document_row("R1", 10) + document_row("R2", 15);

TEST(CashBookScanErrors, AnUnreadableRowStopsTheVoteCheckAndTheChequePrint) {
  for (const bool cheque_print : {false, true}) {
    SCOPED_TRACE(cheque_print ? "cheque print" : "vote check");
    fixture::RunCompany company(batch_of_two, cheque_print ? "cb_scan_cheques" : "cb_scan_votes");
    TestResources resources(company.file("resources"), "");
    ASSERT_TRUE(damage_second_document(company));
    company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
    cash_book_run run;
    std::snprintf(run.batch, sizeof run.batch, "%s", "00000001");
    run.summary.documents = 2;
    run.settings.cheque_method = "C";
    bool done = false;
    if (cheque_print) {
      std::map<std::string, std::string> cheques;
      done = cheque_print_run(&run, &cheques);
      EXPECT_TRUE(cheques.empty());
    } else {
      run.settings.vote = true;
      std::snprintf(run.vote_bank, sizeof run.vote_bank, "%s", "01");
      done = cash_book_post(&run);
    }
    EXPECT_FALSE(done);
    const std::string screens = company.capture();
    EXPECT_NE(screens.find("The rows of batch 00000001 cannot be read"), std::string::npos) << screens;
    // Stopped before any question of the print run.
    EXPECT_EQ(screens.find("print the cheques"), std::string::npos) << screens;
  }
}

}  // namespace
