// The transaction and plain posting rows of a movement and the split by
// cost element.
#include "src/stock/postings/posting_writes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/posting_accounts.h"
#include "src/stock/postings/account_substitution.h"
#include "src/stock/postings/posting_failures.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_settings.h"

namespace {

// Turns a posting record into stored rows. The route is chosen from the switches; WritePosting
// then either stores the record as it is or has it rebuilt as a transaction row, whose sequence
// number is found by reading the table. PostByCostElement instead splits the movement's value over
// four accounts and writes transaction rows whatever the route. Since sequences come from the
// stored rows, each row has to be written before the next one is built.
constexpr int kWritesPostingInstance = 2;
// 16 + 1 + 10 bytes, which is also the offset of the sequence field in the row.
constexpr std::size_t kSequencePrefix = 27;  // account, letter and reference

// One above the highest sequence of the row's account, letter and reference.
int next_sequence(const stgltr_rec* row) {
  char key[121] = {};
  std::memcpy(key, row, kSequencePrefix);
  // The probe uses the largest sequence there is, so an exact hit or else the row just before it
  // is the last of the group. With 000004 stored last the answer is 5.
  std::memcpy(key + kSequencePrefix, "999999", 6);
  stgltr_rec found{};
  if (FileRead(stgltr_file, kWritesPostingInstance, "D", 1, key, 0, &found, 0) ||
      FileRead(stgltr_file, kWritesPostingInstance, "P", 1, key, 0, &found, 0)) {
    // The row before the probe may belong to another account, letter or reference; the group is
    // then empty and numbering starts at 0.
    if (std::memcmp(&found, row, kSequencePrefix) == 0)
      return std::atoi(std::string(found.sequence, sizeof found.sequence).c_str()) + 1;
  }
  return 0;
}

}  // namespace

PostingRoute CurrentPostingRoute() {
  // Tested first, so project posting wins when the transaction switches are on as well.
  if (BMProjectPosting()) return PostingRoute::project;
  if (UsingDA0403Or0501()) return PostingRoute::transaction;
  return PostingRoute::plain;
}

void NewStGlTrRecord(stgltr_rec* row, const stnlmov_rec* posting, char letter, const char* order_ref,
                     const stock_rec* stock) {
  // Clearing the whole row gives the bytes that are not set below, such as key_end, a fixed value
  // of zero.
  std::memset(row, 0, sizeof *row);
  char head[40];
  std::snprintf(head, sizeof head, "%-16.16s%c%10.10s", posting->account, letter, posting->reference);
  // The prefix must be in the row before next_sequence is called, because that function takes its
  // search key from the row's first 27 bytes. The text's terminator is not copied, as these fields
  // fill their full width.
  std::memcpy(row, head, kSequencePrefix);
  char sequence[16];
  std::snprintf(sequence, sizeof sequence, "%06d", next_sequence(row) % 1000000);
  std::memcpy(row->sequence, sequence, sizeof row->sequence);
  std::snprintf(row->order_ref, sizeof row->order_ref, "%.10s", order_ref ? order_ref : "");
  std::snprintf(row->description, sizeof row->description, "%.60s", posting->description);
  row->date = static_cast<std::int32_t>(datchk(posting->date));
  std::snprintf(row->project_flag, sizeof row->project_flag, "%.1s", posting->project_flag);
  row->amount = posting->amount;
  if (stock) {
    std::snprintf(row->warehouse, sizeof row->warehouse, "%.2s", stock->warehouse);
    std::snprintf(row->product, sizeof row->product, "%.20s", stock->product);
  }
}

bool WriteStGlTrRow(const stgltr_rec* row) {
  if (FileWrite(stgltr_file, kWritesPostingInstance, row, 1)) return true;
  // The key is read on from account through letter, reference and sequence, 33 bytes in all, which
  // relies on the packed order of the fields.
  ReportPostingFailure("stgltr.m", row->account, 33);
  return false;
}

void WritePosting(PostingRoute route, const stnlmov_rec* posting, char letter, const stock_rec* stock) {
  // Any route other than transaction ends up in the plain table. The order reference comes from
  // the global settings here, not from a parameter.
  if (route == PostingRoute::transaction) {
    stgltr_rec row;
    NewStGlTrRecord(&row, posting, letter, stock_settings.order_ref, stock);
    WriteStGlTrRow(&row);
    return;
  }
  if (!FileWrite(stnlmov_file, kWritesPostingInstance, posting, 1)) ReportPostingFailure("stnlmov.m", posting->account, 30);
}

void PostByCostElement(const char* material, const char* labour, const char* overhead, const char* outwork,
                       int sign, char letter, const stnlmov_rec* posting, const stock_settings_rec* settings,
                       const stock_rec* stock) {
  double lab = round_company_curr(settings->move_labour);
  double ovh = round_company_curr(settings->move_overhead);
  double out = round_company_curr(settings->move_outwork);
  const double total = round_company_curr(settings->move_value);
  // Material is the remainder after the other elements are rounded, so the four parts add up to
  // the rounded total and no rounding difference is lost.
  double mat = total - lab - out - ovh;
  const bool revaluation = letter >= 'T' && letter <= 'Y';
  // Value 100 with labour 70, overhead 40 and outwork 10 leaves material -20; labour drops to 50
  // and the sum is still 100. With labour 20 the result would be 0, not above it, so overhead is
  // tried next. Letters T to Y come from movements 1 to 6 and keep their negative material.
  if (mat < 0 && !revaluation) {
    if (lab + mat > 0)
      lab += mat;
    else if (ovh + mat > 0)
      ovh += mat;
    else if (out + mat > 0)
      out += mat;
    mat = 0;
  }
  stnlmov_rec row = *posting;
  char kept[64];
  // The element's text is appended to this and the whole is cut to 60 characters, so a long
  // description crowds it out.
  std::snprintf(kept, sizeof kept, "%.60s ", trimmed_right(posting->description).substr(0, 60).c_str());
  std::snprintf(row.project_flag, sizeof row.project_flag, "N");
  const int type = letter == 'Z' ? kWipAccount : kPlainAccount;
  const char* key = PostingAccountKey(letter);
  const struct {
    const char* field;
    double value;
    const char* text;
  } elements[4] = {{material, mat, "material_move"}, {labour, lab, "labour"}, {overhead, ovh, "overhead"},
                   {outwork, out, "out_work"}};
  for (const auto& element : elements) {
    const double amount = round_company_curr(sign == 1 ? element.value : -element.value);
    if (amount == 0) continue;
    // A fresh copy for each element, since the account is resolved in place and the caller's field
    // must stay as it was.
    char account[kAccountField] = {};
    std::snprintf(account, sizeof account, "%.17s", element.field);
    ResolveNominalAccount(account, key ? key : "", type);
    std::snprintf(row.account, sizeof row.account, "%-16.16s", account);
    const std::string description = std::string(kept) + fmsg(element.text, 0);
    std::snprintf(row.description, sizeof row.description, "%.60s", description.c_str());
    row.amount = amount;
    stgltr_rec out_row;
    // When two elements resolve to the same account, the second finds the first one's row already
    // stored and takes the next sequence, for example 000001 after 000000.
    NewStGlTrRecord(&out_row, &row, letter, settings->order_ref, stock);
    WriteStGlTrRow(&out_row);
  }
}
