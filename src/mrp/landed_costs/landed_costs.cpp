// Landed-cost amounts, receipt records and postings.
#include "src/mrp/landed_costs/landed_costs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/stock/postings/posting_failures.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/postings/posting_writes.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/upper_calls.h"

namespace {

// Works out landed-cost amounts, stores them with the receipt and posts them to nominal accounts,
// all around one process-wide context. lc_calculate must come first, because it loads the
// definition whose accounts the receipt records and postings use. The receipt writers and
// lc_costs_total work on the context passed to them, while the posting functions read the shared
// one directly. The last block hands four of these functions to the stock code during static
// initialisation, so that stock can call them without depending on this module.
lc_context_rec landed_context{};

#pragma pack(push, 1)
// The head that both receipt records share (bytes 0 to 134).
struct landed_receipt_head {
  char text1[21];
  char record_field0[11];
  char text2[7];
  char text3[9];
  char record_fields[3][11];  // the caller's record at 372, 383, 394
  char product[21];
  char warehouse[3];
  char text4[9];
  char text5[21];
};
struct landed_receipt4 {
  landed_receipt_head head;
  char first_accounts[4][17];
  char second_accounts[4][17];
  double amounts[4];
  double zero[4];
  double goods_value;
  double number;
};
// Not a longer form of the four-element record: here the second amounts come before the amounts,
// and two totals follow the number. The asserts below pin both layouts, since the structs are
// written to the table byte for byte.
struct landed_receipt10 {
  landed_receipt_head head;
  char first_accounts[10][17];
  char second_accounts[10][17];
  double second_amounts[10];
  double amounts[10];
  double goods_value;
  double number;
  double second_total;
  double landed_value;
};
#pragma pack(pop)
static_assert(sizeof(landed_receipt_head) == 135);
static_assert(offsetof(landed_receipt_head, product) == 81);
static_assert(offsetof(landed_receipt_head, text5) == 114);
static_assert(sizeof(landed_receipt4) == lc_receipt_size);
static_assert(offsetof(landed_receipt4, amounts) == 271);
static_assert(offsetof(landed_receipt4, goods_value) == 335);
static_assert(sizeof(landed_receipt10) == lc_receipt10_size);
static_assert(offsetof(landed_receipt10, second_accounts) == 305);
static_assert(offsetof(landed_receipt10, amounts) == 555);
static_assert(offsetof(landed_receipt10, landed_value) == 659);

// Cuts the text to leave room for the terminator and turns null into an empty text. Bytes after
// the terminator are not touched, so the receipt must be zeroed beforehand.
void landed_text(char* field, std::size_t width, const char* text) {
  std::snprintf(field, width, "%.*s", static_cast<int>(width - 1), text ? text : "");
}

void landed_fill_head(landed_receipt_head& head, const char* text1, const char* text2, const char* text3,
                      const char* record, const char* stock_key, const char* text4, const char* text5) {
  landed_text(head.text1, sizeof head.text1, text1);
  landed_text(head.text2, sizeof head.text2, text2);
  landed_text(head.text3, sizeof head.text3, text3);
  landed_text(head.text4, sizeof head.text4, text4);
  landed_text(head.text5, sizeof head.text5, text5);
  // Without a caller's record these four fields stay as zeroed by the receipt's initialisation.
  if (record) {
    std::snprintf(head.record_field0, sizeof head.record_field0, "%.10s", record);
    static constexpr int kRecordOffsets[3] = {372, 383, 394};
    for (int i = 0; i < 3; ++i)
      std::snprintf(head.record_fields[i], sizeof head.record_fields[i], "%.10s", record + kRecordOffsets[i]);
  }
  // The stock key is two characters of warehouse followed by the product: "01BOLT" gives warehouse
  // "01" and product "BOLT". A key of two characters or fewer leaves the product empty.
  const std::string key = stock_key ? stock_key : "";
  landed_text(head.warehouse, sizeof head.warehouse, key.substr(0, 2).c_str());
  landed_text(head.product, sizeof head.product, key.size() > 2 ? key.c_str() + 2 : "");
}

// One posting row of the record: the project row with project posting, the
// transaction row with DA0403 or DA0501, else the record itself.
int landed_post_row(int stnl_handle, const stnlmov_rec& record, char letter, const char* reference_part) {
  // Project posting is tested first, so it wins when the DA0403 or DA0501 switch is on as well.
  // The handle is used only by the last route; the other two build a different row from the same
  // record.
  if (BMProjectPosting()) {
    stprtr_rec row{};
    BuildProjectRow(letter, &record, &row);
    return WriteProjectRow(&row) ? 0 : *Geterrcode();
  }
  if (UsingDA0403Or0501()) {
    stgltr_rec row;
    NewStGlTrRecord(&row, &record, letter, reference_part, nullptr);
    return WriteStGlTrRow(&row) ? 0 : *Geterrcode();
  }
  const int status = AWrite(stnl_handle, &record, sizeof record, 1);
  if (status >= 0) return 0;
  ReportPostingFailure("stnlmov.m", record.account, 16);
  return status;
}

// The amounts sit in packed rows, so each is copied out before it is used.
double landed_amount_at(const double* amounts, int i) {
  double amount = 0;
  std::memcpy(&amount, reinterpret_cast<const char*>(amounts) + i * sizeof amount, sizeof amount);
  return amount;
}

// Posts the amounts with their account pairs; the first failure's status.
int landed_post(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part, int count,
                const double* amounts, const char* const* first, const char* const* second) {
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const double amount = landed_amount_at(amounts, i);
    // Rounding to nine places serves only as the test for zero, so that tiny floating-point
    // remains create no rows. The amount posted is the unrounded one.
    if (vemoround(amount, 9, 0) == 0) continue;
    // Each element gives two rows that cancel out: 12.50 goes to the first account as 12.50 and to
    // the second as -12.50. The record is this function's own copy, so overwriting its account and
    // amount does not reach the caller.
    for (const auto& [account, sign] : {std::pair{first[i], 1.0}, std::pair{second[i], -1.0}}) {
      std::snprintf(record.account, sizeof record.account, "%-16.16s", account);
      record.amount = amount * sign;
      const int status = landed_post_row(stnl_handle, record, letter, reference_part);
      // A failure does not stop the loop: the remaining rows are still tried and only the first
      // bad status is kept. A non-zero result therefore does not mean that nothing was posted.
      if (status != 0 && result == 0) result = status;
    }
  }
  return result;
}

}  // namespace

lc_context_rec* lc_context() { return &landed_context; }

int lc_cost_basis(const char* text) {
  // Trailing blanks are dropped because table fields may be padded, but the case must match:
  // "actual" gives 0.
  const std::string basis = trimmed_right(text ? text : "");
  if (basis == "ESTIMATED") return 1;
  if (basis == "ACTUAL") return 2;
  return 0;
}

bool lc_record_exists(const char* basis, const char* key, int handle) {
  if (lc_cost_basis(basis) == 0) return false;
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key ? key : "");
  char record[lc_receipt_size];
  // A receipt table that cannot be read ends the run: it is no answer.
  return row_or_stop(ARead(handle, 1, read_key, 1, 0, record, sizeof record), "landed-cost receipts");
}

int lc_calculate(int definition_handle, lc_context_rec* context, double goods_value, const char* mode) {
  // One byte longer than the stored key, so the text is terminated even when all seven bytes are
  // in use.
  char key[sizeof context->definition.key + 1] = {};
  std::memcpy(key, context->definition.key, sizeof context->definition.key);
  // The read goes into a local row, so a key that is not found leaves the context's definition as
  // it was.
  lc_definition_rec row{};
  // A definition table that cannot be read ends the run: the amounts are
  // not left as they were for a definition that may be there.
  if (!row_or_stop(ARead(definition_handle, 1, key, 1, 0, &row, sizeof row), "landed-cost definitions")) return 0;
  // Must precede the mode handling: lc_actual_entry decides from the context's first accounts
  // which elements to offer.
  context->definition = row;
  const std::string how = mode ? mode : "";
  if (how == "CALC") {
    // The elements are worked in ascending order because a percentage may build on amounts worked
    // earlier in the same pass. Reordering the loop would change the results.
    for (int i = 0; i < 4; ++i) {
      const char flag = row.percentage[i][0];
      if (flag != 'Y' && flag != 'y') {
        context->amounts[i] = vemoround(row.rates[i], context->decimals, 0);
        continue;
      }
      const std::string base = field_text(row.base[i], 4);
      // An empty base means the goods value alone. Otherwise the parts are added up: with goods of
      // 200, a first amount of 10 and a rate of 5, base "1V" gives 5 / 100 * 210 = 10.50. Element
      // 4 cannot serve as a base, and other characters are ignored.
      double value = base.empty() ? goods_value : 0;
      for (const char part : base) {
        if (part >= '1' && part <= '3') value += context->amounts[part - '1'];
        if (part == 'V') value += goods_value;
      }
      context->amounts[i] = vemoround(row.rates[i] / 100 * value, context->decimals, 0);
    }
  } else if (how == "READ") {
    lc_actual_entry(context);
  }
  // Any other mode, null included, only loads the definition and leaves the amounts alone. The
  // result is also -1 when the operator abandons the form.
  return -1;
}

int lc_receipt_write(int handle, const char* text1, const char* text2, const char* text3, const char* record,
                     const char* stock_key, const char* text4, const char* text5, double goods_value,
                     const char* number_text, const lc_context_rec* context) {
  if (!context->active) return 0;
  // Zeroing the whole record matters, because the zero array and the unused ends of the texts are
  // written as they stand.
  landed_receipt4 receipt{};
  landed_fill_head(receipt.head, text1, text2, text3, record, stock_key, text4, text5);
  std::memcpy(receipt.first_accounts, context->definition.first_accounts, sizeof receipt.first_accounts);
  std::memcpy(receipt.second_accounts, context->definition.second_accounts, sizeof receipt.second_accounts);
  std::memcpy(receipt.amounts, context->amounts, sizeof receipt.amounts);
  receipt.goods_value = goods_value;
  numchk(number_text ? number_text : "", &receipt.number, 9);
  return AWrite(handle, &receipt, sizeof receipt, 1);
}

int lc_receipt_write10(int handle, const char* text1, const char* text2, const char* text3, const char* record,
                       const char* stock_key, const char* text4, const char* text5, double goods_value,
                       double second_number, const lc_context_rec* context) {
  if (!context->active) return 0;
  landed_receipt10 receipt{};
  landed_fill_head(receipt.head, text1, text2, text3, record, stock_key, text4, text5);
  std::memcpy(receipt.first_accounts, context->definition.first_accounts, sizeof context->definition.first_accounts);
  // The accounts come from two places: elements 1 to 4 from the definition and 5 to 10 from the
  // context's own arrays, which therefore start at index 4 here.
  std::memcpy(receipt.first_accounts[4], context->first_accounts10, sizeof context->first_accounts10);
  std::memcpy(receipt.second_accounts, context->definition.second_accounts,
              sizeof context->definition.second_accounts);
  std::memcpy(receipt.second_accounts[4], context->second_accounts10, sizeof context->second_accounts10);
  std::memcpy(receipt.second_amounts, context->second_amounts10, sizeof receipt.second_amounts);
  std::memcpy(receipt.amounts, context->amounts10, sizeof receipt.amounts);
  receipt.goods_value = goods_value;
  receipt.number = second_number;
  // The landed value is the goods value plus the ten amounts; the second amounts go only into
  // their own total. Goods of 100, amounts adding up to 15 and second amounts adding up to 3 give
  // 115 and 3.
  receipt.landed_value = goods_value;
  for (int i = 0; i < 10; ++i) {
    receipt.second_total += context->second_amounts10[i];
    receipt.landed_value += context->amounts10[i];
  }
  return AWrite(handle, &receipt, sizeof receipt, 1);
}

double lc_costs_total(const lc_context_rec* context) {
  const double* amounts = context->ten_elements ? context->amounts10 : context->amounts;
  double total = 0;
  // Rounding comes before adding, so the total matches the individually rounded amounts: two of
  // 1.004 at two decimals give 2.00, whereas rounding their sum would give 2.01.
  for (int i = 0; i < (context->ten_elements ? 10 : 4); ++i)
    total += vemoround(landed_amount_at(amounts, i), context->decimals, 0);
  return total;
}

int lc_post_costs(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part) {
  if (!landed_context.active) return 0;
  const lc_definition_rec& definition = landed_context.definition;
  // Pointers into the shared context rather than copies; they let landed_post serve both the four-
  // and the ten-element form.
  const char* first[4];
  const char* second[4];
  for (int i = 0; i < 4; ++i) {
    first[i] = definition.first_accounts[i];
    second[i] = definition.second_accounts[i];
  }
  return landed_post(stnl_handle, record, letter, reference_part, 4, landed_context.amounts, first, second);
}

int lc_post_costs10(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part) {
  // There is no test of the active flag here, unlike in lc_post_costs, so the caller decides
  // whether to post.
  const lc_definition_rec& definition = landed_context.definition;
  const char* first[10];
  const char* second[10];
  for (int i = 0; i < 10; ++i) {
    // Element 5 is index 4 and takes entry 0 of the separate account arrays.
    first[i] = i < 4 ? definition.first_accounts[i] : landed_context.first_accounts10[i - 4];
    second[i] = i < 4 ? definition.second_accounts[i] : landed_context.second_accounts10[i - 4];
  }
  return landed_post(stnl_handle, record, letter, reference_part, 10, landed_context.amounts10, first, second);
}

namespace {
// Provided to stock: the landed-cost context; the total of the landed costs;
// the posting of the landed costs; the posting of the ten landed costs.
[[maybe_unused]] const bool lc_context_provided_to_stock = stock_upper_calls().lc_context.provide(lc_context) &&
                                                           stock_upper_calls().lc_costs_total.provide(lc_costs_total) &&
                                                           stock_upper_calls().lc_post_costs.provide(lc_post_costs) &&
                                                           stock_upper_calls().lc_post_costs10.provide(lc_post_costs10);
}  // namespace
