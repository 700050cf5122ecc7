// Bills of exchange at invoice posting: the payment category found from
// the invoice's order or its own codes, and the letters that settle an
// invoice posted as its ledger items in the batch's run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/cheques/letters/ledgers/letter_instalments.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "platform/core/values/strings.h"
#include "src/salesledger/invoice_posting/invoice_nominal_lines.h"
#include "src/salesledger/invoice_posting/invoice_payment_category.h"
#include "src/salesledger/posting_files/batch_summary.h"
#include "src/salesledger/invoice_posting/invoice_post.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "src/salesledger/tests/invoice_posting_keys.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Method LC is settled by bills, NB not. Orders: ORD1 and CN01 of category
// LC, ORD2 of NB, ORD3 without one. C1 takes its bills at posting, C2 later;
// C3 gives its credit notes category CC with terms 07.
const std::string bills_company = R"(
)" + std::string(invoice_posting_fixture::posting_keys) + R"(system CMFILESDD "cm/"
system WORKDD "work/"
system SLBANK "0049"
system CMLASTLETT "000005"
system CMBREAK01 "100"
system CMBREAK02 "200"
system CMBREAK03 "500"
system CMBREAK04 "1000"
system CMBREAK05 "2000"
system CMBREAK06 "3000"
system CMBREAK07 "4000"
system CMBREAK08 "5000"
system CMBREAK09 "6000"
system CMBREAK10 "7000"
system CMBREAK11 "8000"
system CMBREAK12 "9000"
table cevat.m
table cevatreg.m
table slinvh.m
table slpaym.m
row
method "LC"
letters_flag "Y"
acceptance "A"
row
method "NB"
letters_flag "N"
table cmpaycat.m
row
  0 "LC"
  26 "Y"
table cmpayt.m
row
set_key "LC            "
term_no "001"
terms "30"
amount 50.0
payment_type "LETR"
row
set_key "LC            "
term_no "002"
terms "60"
balance_ind "B"
payment_type "LETR"
table cmforbid.m
table cmilett.m
table cmilette.m
table oplttrm.m
table oplttrc.m
table ophead.m
row
  order_no "ORD1"
  customer "C1"
  591 "LC"
  594 "MONTH"
row
  order_no "CN01"
  customer "C1"
  591 "LC"
row
  order_no "ORD2"
  customer "C1"
  591 "NB"
row
  order_no "ORD3"
  customer "C1"
table opheadc.m
table slcust.m
row
  customer "C1"
  744 "N"
row
  customer "C2"
  744 "Y"
row
  customer "C3"
  744 "Y"
  746 "CC"
  758 "07"
table sllett.m
table cmletts.m
table cmlettc.m
table cmlette.m
table cmpaytyp.m
row
pay_type "LETR"
table cmptypex.m
table cmmatrix.m
table slitem.m
table slitemc.m
table sliteme.m
table slitemg.m
table slxref.m
table slletaud.m
table cmletaud.m
)";

struct category_case {
  const char* name;
  const char* customer;
  const char* order;
  double amount;
  invoice_bills bills;
  const char* category;  // what the invoice row takes
  const char* terms_code;
};

slinv_rec bills_invoice_row(const char* customer, const char* order, double amount) {
  slinv_rec row{};
  char key[32];
  std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s/001  ", "SI0001", customer, "INV1");
  std::memcpy(row.batch, key, 30);
  std::snprintf(row.reference, sizeof row.reference, "%s", order);
  row.foreign_amount = row.amount = amount;
  return row;
}

invoice_bills bills_decided(const char* customer_code, slinv_rec* row, slinv_xstruct* extension,
                            std::string* terms_text) {
  slcust_rec customer{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer_code);
  EXPECT_TRUE(FileRead(slcust_file_no, 2, "D", 1, key, 0, &customer, 0)) << customer_code;
  invoice_category_call call;
  call.row = row;
  call.extension = extension;
  call.customer = &customer;
  call.application = "op";
  call.terms_text = terms_text;
  invoice_bills bills = invoice_bills::none;
  EXPECT_EQ(sl_payment_category_at_posting(call, &bills), 0);
  return bills;
}

void bills_letter(const char* number, const char* invoice, double amount) {
  letters_session table;
  letter_rec row{};
  letter_ext extension{};
  std::snprintf(row.letter_no, sizeof row.letter_no, "%-10.10s", number);
  std::snprintf(row.cust_invoice, sizeof row.cust_invoice, "%-8.8s%-10.10s", "C1", invoice);
  std::snprintf(row.document, sizeof row.document, "ORD1");
  std::snprintf(row.invoice_date, sizeof row.invoice_date, "10/03/25");
  std::snprintf(row.due_date, sizeof row.due_date, "10/04/25");
  std::memcpy(row.letter_class, "LC", 2);
  row.amount = amount;
  ASSERT_EQ(write_letter(&row, &extension, '1'), 1);
}

std::string bills_posting_row(const char* customer, const char* number, double total) {
  return std::string("row\n  batch \"SI0001\"\n  customer \"") + customer + "\"\n  invoice \"" + number +
         "\"\n  row_number \"/001\"\n  reference \"ORD1\"\n  invoice_date \"10/03/25\"\n"
         "  due_date \"10/04/25\"\n  foreign_amount " + std::to_string(total) + "\n  amount " +
         std::to_string(total) + "\n  1080 \"N\"\n  142 \"10-4000-20\"\n  1145 \"G\"\n  902 " +
         std::to_string(total) + "\n  982 " + std::to_string(total) + "\n";
}

bool bills_item(const fixture::RunCompany& company, const char* key, slitem_rec* item) {
  return fixture::read_row(company.file("sl/slitem.m"), key, item, sizeof *item);
}

std::string bills_posted_flag(const fixture::RunCompany& company, const char* invoice_key) {
  slinv_rec row{};
  char key[32];
  std::snprintf(key, sizeof key, "%-24.24s/001  ", invoice_key);
  if (!fixture::read_row(company.file("sl/slinv.m"), key, &row, sizeof row)) return "missing";
  return std::string(row.flag_1080, 1);
}

// Under the cash tables an order's category is in its header's extension.
void bills_order_category(const char* order, const char* category) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.payment_category, sizeof extension.payment_category, "%s", category);
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, nullptr, 0, sizeof extension));
}

}  // namespace

// The order's category settles the invoice by bills when the category
// says so and the customer takes bills at posting; a credit-note order
// ("CN...") or a customer taking them later gives none without the cash
// tables. A credit note without an order category takes the customer's.
TEST(InvoiceBills, OrderCategoryDecidesWhetherBillsSettleTheInvoice) {
  fixture::RunCompany company(bills_company, "inv-bills-category");
  const category_case cases[] = {
      {"bills at posting", "C1", "ORD1", 120, invoice_bills::settle, "LC", ""},
      {"credit-note order", "C1", "CN01", 120, invoice_bills::none, "LC", ""},
      {"category without bills", "C1", "ORD2", 120, invoice_bills::none, "NB", ""},
      {"customer takes bills later", "C2", "ORD1", 120, invoice_bills::none, "LC", ""},
      {"no order on file", "C1", "ORD9", 120, invoice_bills::none, "", ""},
      {"credit note, order without category", "C3", "ORD3", -50, invoice_bills::none, "CC", "07"},
      {"credit note keeps the order's category", "C3", "ORD1", -50, invoice_bills::none, "LC", ""},
      {"invoice takes no credit-note category", "C3", "ORD3", 50, invoice_bills::none, "", ""},
  };
  for (const category_case& c : cases) {
    SCOPED_TRACE(c.name);
    slinv_rec row = bills_invoice_row(c.customer, c.order, c.amount);
    slinv_xstruct extension{};
    std::string terms_text;
    EXPECT_EQ(bills_decided(c.customer, &row, &extension, &terms_text), c.bills);
    EXPECT_EQ(std::string(row.pay_method), c.category);
    EXPECT_EQ(std::string(row.sales_type), c.terms_code);
    EXPECT_EQ(std::string(row.reference), c.order) << "the order number stays";
    if (std::string(c.order) == "ORD1") {
      EXPECT_EQ(terms_text, "MONTH");
    }
  }
}

// With the cash tables a credit-note order's bills follow from the item,
// which then carries the document number as its order number; an invoice
// whose order has no category is settled by its own category, its terms
// text its entry codes.
TEST(InvoiceBills, CashTablesLetBillsFollowFromTheItem) {
  fixture::RunCompany company(bills_company, "inv-bills-cash", {"DA0417"});
  bills_order_category("CN01", "LC");
  bills_order_category("ORD1", "LC");
  {
    slinv_rec row = bills_invoice_row("C1", "CN01", 120);
    slinv_xstruct extension{};
    std::string terms_text;
    EXPECT_EQ(bills_decided("C1", &row, &extension, &terms_text), invoice_bills::from_item);
    EXPECT_EQ(std::string(row.reference), "INV1");
    EXPECT_EQ(std::string(extension.payment_category), "LC") << "the category goes to the invoice";
  }
  {
    slinv_rec row = bills_invoice_row("C2", "ORD3", 120);
    slinv_xstruct extension{};
    std::snprintf(extension.payment_category, sizeof extension.payment_category, "LC");
    std::memcpy(row.terms_codes, "A\0B\0 \0C\0", 8);
    std::string terms_text;
    EXPECT_EQ(bills_decided("C2", &row, &extension, &terms_text), invoice_bills::from_item);
    EXPECT_EQ(terms_text, "AB") << "the entry codes up to the first empty one";
  }
}

// C1's invoices of order ORD1 are settled by their letters: INV1's two
// letters become its ledger items and no item of the invoice is written;
// INV2 has no letters, is refused with "no_letter_error" and stays
// unposted with nothing written. C2 takes its bills later: without the
// cash tables its invoice is an ordinary item.
TEST(InvoiceBills, LettersBecomeTheItemsOfTheInvoiceTheySettle) {
  const std::string company_text = std::string("system CM_INSTAL \"YES\"\n") + bills_company + "table slinv.m\n" +
                                   bills_posting_row("C1", "INV1", 150) + bills_posting_row("C1", "INV2", 80) +
                                   bills_posting_row("C2", "INV3", 60);
  fixture::RunCompany company(company_text, "inv-bills-post");
  bills_letter("000001", "INV1", 100);
  bills_letter("000002", "INV1", 50);
  EXPECT_EQ(sl_invoice_post_run("SI0001", "", 0, "op", 1), 2) << fixture::system_log_text();
  slitem_rec item{};
  EXPECT_FALSE(bills_item(company, "C1      INV1      ", &item)) << "the letters stand for the invoice";
  ASSERT_TRUE(bills_item(company, "C1      LC000001  ", &item));
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 100);
  EXPECT_STREQ(item.item_reference, "INV1");
  ASSERT_TRUE(bills_item(company, "C1      LC000002  ", &item));
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 50);
  EXPECT_EQ(bills_posted_flag(company, "SI0001C1      INV1"), "Y");
  EXPECT_EQ(bills_posted_flag(company, "SI0001C1      INV2"), "N");
  EXPECT_FALSE(bills_item(company, "C1      INV2      ", &item));
  EXPECT_NE(fixture::system_log_text().find("INV2"), std::string::npos) << fixture::system_log_text();
  ASSERT_TRUE(bills_item(company, "C2      INV3      ", &item));
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 60);
}

// With the cash tables an invoice its letters settle keeps its own item,
// closed with nothing outstanding, beside the letters' items and the cross
// references between them; an invoice whose bills follow from its item
// (a credit-note order) stays open and gets its instalments from its
// category's payment terms: 50.00 and the balance.
TEST(InvoiceBills, CashTablesCloseTheSettledItemAndGiveTheOtherItsInstalments) {
  std::string rows = bills_posting_row("C1", "INV1", 150) + bills_posting_row("C1", "INV2", 80);
  const std::string credit_order = "reference \"CN01\"";
  rows.replace(rows.rfind("reference \"ORD1\""), credit_order.size(), credit_order);
  const std::string company_text = std::string("system CM_INSTAL \"YES\"\n") + bills_company +
                                   "table slinvc.m\ntable slinvg.m\ntable slinv.m\n" + rows;
  fixture::RunCompany company(company_text, "inv-bills-cash-post", {"DA0417"});
  bills_order_category("CN01", "LC");
  bills_order_category("ORD1", "LC");
  bills_letter("000001", "INV1", 150);
  EXPECT_EQ(sl_invoice_post_run("SI0001", "", 0, "op", 1), 2) << fixture::system_log_text();
  slitem_rec item{};
  ASSERT_TRUE(bills_item(company, "C1      INV1      ", &item));
  EXPECT_STREQ(item.open_indicator, "C");
  EXPECT_DOUBLE_EQ(item.original_amount, 0);
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 0);
  EXPECT_DOUBLE_EQ(item.base_value, 150);
  ASSERT_TRUE(bills_item(company, "C1      CP000001  ", &item));
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 150);
  EXPECT_EQ(fixture::rows_of<slxref_rec>(company.file("sl/slxref.m")).size(), 2u);

  ASSERT_TRUE(bills_item(company, "C1      INV2      ", &item));
  EXPECT_STREQ(item.open_indicator, "O");
  EXPECT_STREQ(item.item_reference, "INV2") << "the document number stands for the credit-note order";
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 80);
  instalment_rec instalment{};
  char key[121] = "RC1      INV2      01 ";
  ASSERT_TRUE(read_instalment("D", key, 0, &instalment));
  EXPECT_DOUBLE_EQ(instalment.amount, 50);
  std::snprintf(key, sizeof key, "RC1      INV2      02 ");
  ASSERT_TRUE(read_instalment("D", key, 0, &instalment));
  EXPECT_DOUBLE_EQ(instalment.amount, 30);
  EXPECT_EQ(bills_posted_flag(company, "SI0001C1      INV2"), "Y");
}

// Posted from the ledger ("sl"), an invoice whose own category gives bills
// and whose customer takes them at posting gets its letters now: they are
// queued, become its ledger items, and its own item is closed.
TEST(InvoiceBills, LedgerPostingCreatesTheBillsOfTheInvoicesOwnCategory) {
  std::string row = bills_posting_row("C1", "INV5", 120);
  const std::string no_category = "reference \"ORD3\"";
  row.replace(row.find("reference \"ORD1\""), no_category.size(), no_category);
  const std::string company_text = std::string("system CM_INSTAL \"YES\"\n") + bills_company +
                                   "table slinvc.m\ntable slinvg.m\ntable cecpvat.m\n"
                                   "table slinv.m\n" + row;
  fixture::RunCompany company(company_text, "inv-bills-now", {"DA0417"}, "<F9>\n<ENTER>\n");
  {
    char key[121] = "SI0001C1      INV5      /001  ";
    slinv_rec invoice{};
    slinv_xstruct extension{};
    FXSelect(slinv_file, -1);
    ASSERT_TRUE(FileReadx(slinv_file, 2, -1, "D", 1, key, 1, &invoice, &extension, 0, 0, sizeof extension));
    std::snprintf(extension.payment_category, sizeof extension.payment_category, "LC");
    FXSelect(slinv_file, -1);
    ASSERT_TRUE(FileRewritex(slinv_file, 2, -1, &invoice, &extension, nullptr, 0, sizeof extension));
  }
  sl_invoice_post_run("SI0001", "", 0, "sl", 0);
  EXPECT_EQ(bills_posted_flag(company, "SI0001C1      INV5"), "Y") << fixture::system_log_text();
  slitem_rec item{};
  ASSERT_TRUE(bills_item(company, "C1      INV5      ", &item));
  EXPECT_STREQ(item.open_indicator, "C");
  double letters = 0;
  for (const slitem_rec& letter : fixture::rows_of<slitem_rec>(company.file("sl/slitem.m")))
    if (std::strncmp(letter.account, "C1      CP", 10) == 0) letters += letter.base_value;
  EXPECT_DOUBLE_EQ(letters, 120) << "the letters' items carry the invoice";
}

// The nominal side of settling letters: each moves its share of the
// invoice (in base at the invoice's rate) from the invoice's control
// account to its own, an accepted letter (kind "2") under its number, an
// unaccepted one (kind "3") under the invoice's reference; a letter on the
// control account itself moves nothing.
TEST(InvoiceBills, SettlingLettersMoveTheirShareToTheirOwnAccount) {
  fixture::RunCompany company(bills_company, "inv-bills-lines");
  invoice_posting run;
  run.batch = "SI0001";
  invoice_nominal_files files;
  sumcurr_init(&files.summary);
  slinv_rec row = bills_invoice_row("C1", "ORD1", 300);
  row.amount = 150;  // a currency at 2.0
  row.rate = 2.0;
  std::snprintf(row.year, sizeof row.year, "2025");
  std::snprintf(row.period, sizeof row.period, "03");
  const std::vector<invoice_letter_posting> letters = {
      {"000001", 200, "4500", true}, {"000002", 60, "4600", false}, {"000003", 40, "1100", true}};
  invoice_bill_lines(run, row, "1100", letters, &files);
  struct seen_line {
    std::string kind, account, reference;
    double base;
  };
  std::vector<seen_line> seen;
  sumcurr_values entry;
  for (bool first = true; sumcurr_next(&files.summary, first, &entry, "INVOICE"); first = false)
    seen.push_back({entry.line_kind, field_text(entry.account.c_str(), 16), field_text(entry.reference.c_str(), 10),
                    entry.base_amount});
  list_free(&files.summary);
  ASSERT_EQ(seen.size(), 4u);
  const seen_line expected[] = {{"2", "1100", "000001", -100},
                                {"2", "4500", "000001", 100},
                                {"3", "1100", "INV1", -30},
                                {"3", "4600", "INV1", 30}};
  for (const seen_line& line : expected) {
    const auto found = std::find_if(seen.begin(), seen.end(), [&](const seen_line& s) {
      return s.kind == line.kind && s.account == line.account && s.reference == line.reference;
    });
    ASSERT_NE(found, seen.end()) << line.kind << " " << line.account;
    EXPECT_DOUBLE_EQ(found->base, line.base) << line.kind << " " << line.account;
  }
}

// With the service modules' charges (DA0417 with DA0477) the agreement
// charge that raised the invoice gives its category first: its first
// term's method, terms text and code.
TEST(InvoiceBills, AgreementChargeGivesTheCategoryFirst) {
  char charge_row[512];
  std::snprintf(charge_row, sizeof charge_row,
                "table rbacchp.m\nrow\ncontract_number \"%-78.78s001\"\n82 \"LC\"\n87 \"QUARTER\"\n96 \"07\"\n",
                "K1             USER1   GROUP1    CHARGE1");
  const std::string company_text = std::string("system RBFILESDD \"rb/\"\n") + bills_company + charge_row;
  fixture::RunCompany company(company_text, "inv-bills-agreement", {"DA0417", "DA0477"});
  slinv_rec row = bills_invoice_row("C1", "ORD3", 120);
  slinv_xstruct extension{};
  std::snprintf(extension.charge_key, sizeof extension.charge_key, "%-78.78s", "K1             USER1   GROUP1    CHARGE1");
  EXPECT_TRUE(invoice_has_agreement(extension));
  std::string terms_text;
  EXPECT_EQ(bills_decided("C1", &row, &extension, &terms_text), invoice_bills::settle);
  EXPECT_STREQ(row.pay_method, "LC");
  EXPECT_STREQ(row.sales_type, "07");
  EXPECT_STREQ(extension.payment_category, "LC");
  EXPECT_EQ(terms_text, "QUARTER");
  EXPECT_FALSE(invoice_has_agreement(slinv_xstruct{}));
}

// Without an agreement charge, the sub-agreement charge linked to the
// invoice (DA0417 with the projects' DA0554) gives the category.
TEST(InvoiceBills, SubAgreementChargeGivesTheCategory) {
  char rows[1024];
  std::snprintf(rows, sizeof rows,
                "table slinvsag.m\nrow\n  invoice_row \"SI0001C1      INV1      /001\"\n  chargekey \"%s\"\n"
                "table sbacchgp.m\nrow\ncharge_key \"%-104.104s001\"\n108 \"LC\"\n113 \"HALF\"\n122 \"09\"\n",
                "AGREEMENT1", "AGREEMENT1");
  const std::string company_text =
      std::string("system SBFILESDD \"sb/\"\nsystem PR_INSTAL \"YES\"\n") + bills_company + rows;
  fixture::RunCompany company(company_text, "inv-bills-sub-agreement", {"DA0417", "DA0554"});
  std::string charge;
  EXPECT_EQ(invoice_has_sub_agreement("SI0001C1      INV1      ", &charge), 1);
  EXPECT_EQ(charge, "AGREEMENT1");
  EXPECT_EQ(invoice_has_sub_agreement("SI0001C1      INV2      ", &charge), 0);
  slinv_rec row = bills_invoice_row("C2", "ORD3", 120);
  std::memcpy(row.customer, "C1      ", 8);
  slinv_xstruct extension{};
  std::string terms_text;
  EXPECT_EQ(bills_decided("C2", &row, &extension, &terms_text), invoice_bills::from_item)
      << "C2 takes its bills later";
  EXPECT_STREQ(extension.payment_category, "LC");
  EXPECT_STREQ(row.sales_type, "09");
  EXPECT_EQ(terms_text, "HALF");
}
