// The lists of a legal-paper despatch note: packages counted up per type,
// payment instalments or the header's text, and the fiscal comments wrapped
// into lines and listed once per source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cheques/details/order_payment_row.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/pricing/nominal/narratives.h"
#include "src/tax/legal_paper/legal_paper_lists.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order SO1: two boxed product lines with the same ICMS comment on the
// state, a comment line, a bundle component and a service line.
constexpr const char* kOrder = R"(
system LEGALPAPER "INVOICE"
table cenacode.m
row
  narr_key "019BOX"
  description "Cardboard box"
table opcomm.m
row
  comment_code "EXEMPT"
  40 "Exempt from ICMS under the"
  82 "state's agreement number 12"
table ophead.m
row
  order_no "SO1"
  customer "CUST1"
  272 "31/12/26"
  354 "REF1"
table opheadl.m
row
  order_no "SO1"
  del_state "SP"
  comment1 "EXEMPT"
table opdet.m
row
  order_no "SO1"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "BOLT"
  523 25.0
  758 "BOX"
row
  order_no "SO1"
  lineno "   2"
  16 "P"
  warehouse "01"
  product "NUT"
  523 12.0
  758 "BOX"
row
  order_no "SO1"
  lineno "   3"
  16 "C"
row
  order_no "SO1"
  lineno "   4"
  16 "P"
  warehouse "01"
  product "WASHER"
  523 100.0
  732 "B   1"
  758 "BOX"
row
  order_no "SO1"
  lineno "   5"
  16 "S"
  product "FRETE"
  523 1.0
  758 "BOX"
table opdetl.m
row
  order_line "SO1          1"
  units_per_package 12
  icms_object "1"
  icms_tax_comment "EXEMPT"
row
  order_line "SO1          2"
  units_per_package 12
  icms_object "3"
  icms_tax_comment "EXEMPT"
row
  order_line "SO1          4"
  units_per_package 1
row
  order_line "SO1          5"
  units_per_package 1
)";

// The entries in the order they were made (the key of their sequence).
template <class Entry>
std::vector<Entry> entries(LinkedList* list) {
  const int sequence_key = list->key_count - 1;
  std::vector<Entry> all;
  Entry entry{};
  for (const char* mode = "F"; list_read(list, mode, sequence_key, nullptr, &entry); mode = "N")
    all.push_back(entry);
  return all;
}

struct Lists {
  LinkedList comments{}, packages{}, payments{};
  ~Lists() {
    list_free(&comments);
    list_free(&packages);
    list_free(&payments);
  }
  void build(int payment_handle, int width) {
    lp_document_lists("SO1", FileHandle(opcomm_file, 1), FileHandle(cenacode_file, 1), payment_handle,
                      FileHandle(ophead_file, 1), FileHandle(opheadl_file, 1), FileHandle(opdet_file, 1),
                      FileHandle(opdetl_file, 1), &comments, &packages, &payments, width);
  }
};

// The caller's payment table with the rows given.
int payment_table(const std::string& path, const std::vector<order_payment_rec>& rows) {
  EXPECT_GE(dbi_create(path.c_str(), 0, sizeof(order_payment_rec), 1, 0, 0, 12, 12, order_payment_key2_length, 0,
                       0),
            0);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  for (const order_payment_rec& row : rows) EXPECT_EQ(dbi_write(handle, &row, sizeof row, 0), 0);
  return handle;
}

order_payment_rec payment(const char* number, const char* date, double amount) {
  order_payment_rec row{};
  std::snprintf(row.unused_0, sizeof row.unused_0, "%-11.11s", number);
  std::memcpy(row.customer, "CUST1   ", 8);
  std::memcpy(row.order_reference, "REF1      ", 10);
  std::snprintf(row.code, sizeof row.code, "BOL");
  std::snprintf(row.date, sizeof row.date, "%s", date);
  row.amount = amount;
  return row;
}

TEST(LegalPaperLists, PackagesAddUpAndAnOrderWithoutPaymentsShowsTheHeaderText) {
  fixture::RunCompany company(kOrder, "lp_lists");
  Lists lists;
  lists.build(payment_table(company.file("payments.m"), {}), 30);

  const auto packages = entries<lp_package_entry>(&lists.packages);
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_STREQ(packages[0].type, "BOX       ");
  EXPECT_STREQ(packages[0].sequence, "001");
  EXPECT_STREQ(packages[0].description, "Cardboard box");
  EXPECT_EQ(packages[0].count, 4);  // 25 by 12 makes 3, 12 by 12 one more

  const auto payments = entries<lp_payment_entry>(&lists.payments);
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_STREQ(payments[0].sequence, "001");
  EXPECT_STREQ(payments[0].date, "31/12/26");

  // The state's comment of line 1 and the product's of line 2, each wrapped.
  const auto comments = entries<lp_comment_entry>(&lists.comments);
  ASSERT_EQ(comments.size(), 4u);
  EXPECT_EQ(std::string(comments[0].key), "EXEMPTSP                    01");
  EXPECT_EQ(std::string(comments[0].text), "Exempt from ICMS under the");
  EXPECT_EQ(std::string(comments[1].text), "state's agreement number 12");
  EXPECT_EQ(std::string(comments[2].source), "01NUT                 ");
  EXPECT_STREQ(comments[3].sequence, "004");
}

// A line's legal-paper row that cannot be read is not taken for a line
// without one: the note would print short of its packages and comments.
TEST(LegalPaperLists, ALineRowThatCannotBeReadEndsTheRun) {
  fixture::RunCompany company(kOrder, "lp_lists_unreadable");
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdetl.m"), "WHERE k1 = CAST('SO1          1' AS BLOB)"), 1);
  EXPECT_EXIT(
      {
        // Opened in the child: a forked child starts with no table open.
        Lists lists;
        lists.build(payment_table(company.file("payments.m"), {}), 30);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "opdetl cannot be read");
}

TEST(LegalPaperLists, PaymentRowsOfTheOrderAreListedInTurn) {
  fixture::RunCompany company(kOrder, "lp_lists_payments");
  order_payment_rec other = payment("3", "01/03/27", 5);
  std::memcpy(other.order_reference, "REF2      ", 10);
  Lists lists;
  lists.build(payment_table(company.file("payments.m"),
                            {payment("1", "31/01/27", 60), payment("2", "28/02/27", 40), other}),
              30);
  const auto payments = entries<lp_payment_entry>(&lists.payments);
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_STREQ(payments[0].date, "31/01/27");
  EXPECT_DOUBLE_EQ(payments[1].amount, 40);
  EXPECT_STREQ(payments[1].sequence, "002");
  EXPECT_STREQ(payments[1].code, "BOL");
}

TEST(LegalPaperLists, CommentsListedOnceBySettingOrAfterAReset) {
  struct Case {
    const char* name;
    const char* settings;
    std::size_t entries;
  } const cases[] = {
      {"by object", "", 4},
      {"one list whatever the object", "system LPOBJCOMMS \"YES\"\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(std::string(c.settings) + kOrder, "lp_lists_objects");
    Lists lists;
    lists.build(payment_table(company.file("payments.m"), {}), 30);
    EXPECT_EQ(entries<lp_comment_entry>(&lists.comments).size(), c.entries);
  }
  // After a reset the header's comments stand for every line's.
  std::string reset = kOrder;
  reset.replace(reset.find("  comment1 \"EXEMPT\""), 19, "  comment1 \"EXEMPT\"\n  update_mark 1");
  fixture::RunCompany company(reset, "lp_lists_reset");
  Lists lists;
  lists.build(payment_table(company.file("payments.m"), {}), 12);
  const auto comments = entries<lp_comment_entry>(&lists.comments);
  ASSERT_FALSE(comments.empty());
  for (const auto& entry : comments) EXPECT_EQ(std::string(entry.source), "");
  EXPECT_EQ(std::string(comments[0].text), "Exempt from");
  EXPECT_EQ(std::string(comments[0].key).substr(28), "01");
}

}  // namespace
