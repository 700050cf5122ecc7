// The ship note printed after a despatch: on legal paper an order with the
// codes of a second note is printed again with them in place, and its
// legal-paper details are put back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "src/cyclor/rows/order_header.h"
#include "src/despatch/confirmation/despatch_ship_note.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/run_company.h"

namespace {

std::string order_key() {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", "0000100");
  return key;
}

// The set-1 transit code each printing finds stored; the second printing
// deletes the row when the details are to be gone by the time they are
// put back. (The legal-paper mode is held for the process: every case
// runs on "INVOICE".)
TEST(DespatchShipNote, ASecondNoteOnLegalPaperTakesTheSecondCodes) {
  const struct {
    const char* what;
    const char* legal_paper;
    const char* second_code;
    bool gone_meanwhile;
    std::vector<std::string> printed;
  } cases[] = {
      {"second codes", "INVOICE", "6", false, {"5", "6"}},
      {"no second codes", "INVOICE", " ", false, {"5"}},
      {"details gone", "INVOICE", "6", true, {"5", "6"}},
  };
  for (const auto& c : cases) {
    fixture::RunCompany company("system LEGALPAPER \"" + std::string(c.legal_paper) + "\"\ntable opheadl.m\n",
                                "desp_ship_note_lp");
    company.script(c.gone_meanwhile ? "<ENTER>\n" : "");  // the pop-up's key
    setapp("op", "op_pick_list", 10);
    opheadl_rec details{};
    std::snprintf(details.order_no, sizeof details.order_no, "%s", order_key().c_str());
    std::strcpy(details.transit_code, "5");
    std::strcpy(details.lp2_transit_code, c.second_code);
    ASSERT_EQ(lp_write(lp_write_new, 1, &details, lp_record::order_header), -1) << c.what;
    ophead_rec header{};
    std::snprintf(header.order_no, sizeof header.order_no, "%s", order_key().c_str());
    std::vector<std::string> printed;
    print_ship_notes(header, details, [&] {
      opheadl_rec stored{};
      char key[121];
      std::snprintf(key, sizeof key, "%s", order_key().c_str());
      EXPECT_EQ(lp_read(1, 2, key, 0, &stored, lp_record::order_header), -1) << c.what;
      printed.emplace_back(stored.transit_code);
      if (c.gone_meanwhile && printed.size() == 2) {
        EXPECT_EQ(lp_delete(2, key, lp_record::order_header), -1);
      }
    });
    EXPECT_EQ(printed, c.printed) << c.what;
    const std::string screen = company.capture();
    if (c.gone_meanwhile) {
      EXPECT_NE(screen.find("The legal-paper details of order 0000100 were not put back"), std::string::npos)
          << screen;
      continue;
    }
    opheadl_rec stored{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", order_key().c_str());
    ASSERT_EQ(lp_read(1, 2, key, 0, &stored, lp_record::order_header), -1) << c.what;
    EXPECT_STREQ(stored.transit_code, "5") << c.what;
    EXPECT_STREQ(stored.lp2_transit_code, c.second_code) << c.what;
  }
}

}  // namespace
