// Whether MRP raises requisitions, and purchase-type descriptions.
#include <gtest/gtest.h>

#include <string>

#include "src/mrp/purchasing/requisition_settings.h"
#include "src/pricing/nominal/narratives.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Checks the settings that switch requisitions on and the look-up of purchase-type descriptions,
// each against a small company written as text. The helper fills in three system keys and one
// narrative row, whose key is the type 061 followed by the code, so a look-up passes STOCK alone.
std::string requisition_settings_company(const char* installed, const char* reqs, const char* status) {
  return std::string("system PO_INSTAL \"") + installed + "\"\nsystem POREQS \"" + reqs + "\"\nsystem MRREQSTAT \"" +
         status + "\"\ntable cenacode.m\nrow\nnarr_key \"061STOCK\"\ndescription \"Stock purchases\"\n";
}

TEST(RequisitionSettings, AllThreeKeysAreNeededForEachCompany) {
  struct Case {
    const char* installed;
    const char* reqs;
    const char* status;
    bool on;
  };
  // An empty status turns requisitions off, yet "0" leaves them on: the key has to hold something,
  // not a non-zero number.
  const Case cases[] = {{"YES", "YES", "2", true},
                        {"YES", "YES", "", false},
                        {"YES", "NO", "2", false},
                        {"NO", "YES", "2", false},
                        {"YES", "YES", "0", true}};
  int tag = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installed) + " " + c.reqs + " '" + c.status + "'");
    fixture::RunCompany company(requisition_settings_company(c.installed, c.reqs, c.status),
                                "requisition_settings_" + std::to_string(tag++));
    // The cases share one process, so an answer kept from the previous company would fail here.
    EXPECT_EQ(mr_requisitions_on(), c.on);
  }
}

TEST(RequisitionSettings, PurchaseTypeDescriptions) {
  fixture::RunCompany company(requisition_settings_company("YES", "YES", "2"), "requisition_types");
  char description[pq_type_description_width + 1] = "unchanged";
  EXPECT_EQ(pq_type_description("STOCK", description), 1);
  // The 15 letters are blank-padded with 25 spaces to 40, which is why the buffer needs one more
  // byte for the terminator.
  EXPECT_EQ(std::string(description), std::string("Stock purchases") + std::string(25, ' '));
  EXPECT_EQ(pq_type_description("NONE", description), 0);
}

// A type whose code cannot be read gives no description and is told, not
// passed over as no such type.
TEST(RequisitionSettings, AnUnreadablePurchaseTypeIsTold) {
  fixture::RunCompany company(requisition_settings_company("YES", "YES", "2"), "requisition_types_unread", {},
                              "<ENTER>\n");
  // A description cached by an earlier test in this process could answer without reading the
  // damaged row.
  narrative_caches_reset();
  ASSERT_EQ(fixture::damage_rows(company.file("ce/cenacode.m")), 1);
  char description[pq_type_description_width + 1] = "unchanged";
  EXPECT_EQ(pq_type_description("STOCK", description), 0);
  // The failed read leaves the caller's buffer as it was, so callers must test the result before
  // using the text.
  EXPECT_STREQ(description, "unchanged");
  EXPECT_NE(company.capture().find("Narrative code STOCK of type 061 cannot be read"), std::string::npos)
      << company.capture();
  narrative_caches_reset();
}

}  // namespace
