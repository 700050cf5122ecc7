// The VAT register rows of one document: amount lines summed per key and
// written as rows with their protocol numbers.
#include "src/tax/registers/vat_register_document.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/vat_protocol_numbering.h"
#include "src/tax/upper_calls.h"

namespace {

// The sums of one per-document key.
struct document_sum {
  // The number of the line that created the sum, empty if that line was not given one; later lines
  // of the same key do not change it.
  char protno[7];
  double netbase, vatbase, nettran, vattran;
  double vatrate;
  char vattype;
  char tax_point[9];
  double nonrec;
  vat_register_txn pair;  // with DA0370: the register pair and texts of the first line
};

// The one document being collected. VatRegisterStart resets it, VatRegisterAdd gathers into it and
// VatRegisterFlush writes and empties the sums, so a second document must not start before the
// first is flushed.
struct document_state {
  vat_register_txn working{};
  int branch_mode = 0;
  std::map<std::string, document_sum> sums;  // in key order
  std::set<std::string> numbered_types;      // types that took a number
};

document_state& document() {
  static document_state state;
  return state;
}

// Cuts or pads to the exact width, with null as blanks, so that the parts of a joined key stand at
// fixed offsets. The buffer limits the width to 63.
std::string fitted(const char* text, int width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%-*.*s", width, width, text ? text : "");
  return buffer;
}

// The line's protocol number: the document's first line, or the first of its
// type unless one number serves the whole document.
void line_protocol_number(vat_register_txn* txn) {
  document_state& doc = document();
  const std::string type = fitted(txn->trantype, 3);
  const bool one_per_document = SysKeyYes("VATPROTSAM", "10") != 0;
  const bool first = one_per_document ? doc.numbered_types.empty() : doc.numbered_types.count(type) == 0;
  // A line that is not the first leaves with an empty number, whatever the caller had in the
  // field.
  txn->protno[0] = '\0';
  if (!first) return;
  // The type is marked before a number is drawn, so a draw that yields nothing is not repeated for
  // later lines of the type.
  doc.numbered_types.insert(type);
  if (MasterOrDA0651()) {
    // The provisional number is the run count in six digits, such as "000007", which renumber_row
    // later turns back into 7 steps.
    std::snprintf(txn->protno, sizeof txn->protno, "%06d", VatProtocolCount(1));
    return;
  }
  const char letter[2] = {txn->trantype[0], '\0'};
  char number[7] = "";
  if (tax_upper_calls().vat_protocol_next(number, txn->source, letter, -1))
    std::snprintf(txn->protno, sizeof txn->protno, "%s", number);
}

}  // namespace

std::string VatRegisterBranch(const char* nominal) {
  document_state& doc = document();
  if (!doc.branch_mode) return Get_wdname();
  switch (doc.working.source[0]) {
    case 'C': return Get_wdname();
    case 'N': {
      const std::string code = nominal ? nominal : "";
      // Without a "-" the find gives npos and the minimum is 8: "4000-10" gives "4000", while
      // "123456789" gives "12345678".
      return code.substr(0, std::min<std::size_t>(code.find('-'), 8));
    }
    case 'P':
    case 'S': return std::string(1, doc.working.batno[2]);
    default: return "badmodul";
  }
}

void VatRegisterStart(const vat_register_txn* txn, int branch_mode) {
  document_state& doc = document();
  // The copy supplies every field that the sums do not hold, such as the source, to all rows of
  // the document.
  doc.working = *txn;
  std::snprintf(doc.working.wdname, sizeof doc.working.wdname, "%.8s", Get_wdname());
  doc.branch_mode = branch_mode;
  doc.sums.clear();
  doc.numbered_types.clear();
}

void VatRegisterAdd(vat_register_txn* txn, const char* nominal, const char* vat_basis) {
  if (UsingDA0370()) std::snprintf(txn->vat_basis, sizeof txn->vat_basis, "%.2s", vat_basis ? vat_basis : "");
  document_state& doc = document();
  line_protocol_number(txn);
  const bool extended = UsingDA0370() != 0;
  // Without DA0370 the flag is a blank, which still takes its place in the key, so the offsets are
  // the same in both cases.
  const std::string flag(1, extended && txn->pair_flag ? txn->pair_flag : ' ');
  // The key has 18 characters: branch at 0, flag at 8, VAT code at 9, type at 12 and currency at
  // 15. VatRegisterSums and VatRegisterFlush cut it at these offsets, so a changed width must be
  // changed there too.
  const std::string key = fitted(VatRegisterBranch(nominal).c_str(), 8) + flag + fitted(txn->vatcode, 3) +
                          fitted(txn->trantype, 3) + fitted(txn->tcurrcode, 3);
  auto [entry, created] = doc.sums.try_emplace(key);
  document_sum& sum = entry->second;
  if (created) {
    sum = document_sum{};
    std::snprintf(sum.protno, sizeof sum.protno, "%s", txn->protno);
    // The rate is looked up once per sum, since all its lines share the VAT code.
    vat_rate(txn->vatcode, &sum.vatrate, 0);
    if (extended) sum.pair = *txn;
  }
  sum.netbase += txn->netbase;
  sum.vatbase += txn->vatbase;
  sum.nettran += txn->nettran;
  sum.vattran += txn->vattran;
  // The last line decides the VAT type, and below also the tax point, whereas the protocol number
  // and the register pair stay those of the first line.
  sum.vattype = txn->vattype;
  sum.nonrec += txn->nonrec;
  if (intphase_check())
    std::snprintf(sum.tax_point, sizeof sum.tax_point, "%.8s", txn->tax_point);
  else
    sum.tax_point[0] = '\0';
}

std::vector<vat_document_sum_view> VatRegisterSums() {
  std::vector<vat_document_sum_view> sums;
  for (const auto& [key, sum] : document().sums)
    sums.push_back({field_text(key.data() + 9, 3), sum.netbase, sum.vatbase, sum.nettran, sum.vattran});
  return sums;
}

int VatRegisterFlush() {
  document_state& doc = document();
  int result = -1;
  for (const auto& [key, sum] : doc.sums) {
    // The row is the working transaction itself, reused for each sum. Whatever is assigned here
    // must be assigned for every sum, or a row would carry a value of the one before.
    vat_register_txn& row = doc.working;
    std::snprintf(row.company, sizeof row.company, "%s", trimmed_right(key.substr(0, 8)).c_str());
    std::snprintf(row.vatcode, sizeof row.vatcode, "%s", trimmed_right(key.substr(9, 3)).c_str());
    std::snprintf(row.trantype, sizeof row.trantype, "%s", trimmed_right(key.substr(12, 3)).c_str());
    std::snprintf(row.tcurrcode, sizeof row.tcurrcode, "%s", trimmed_right(key.substr(15, 3)).c_str());
    std::snprintf(row.protno, sizeof row.protno, "%s", sum.protno);
    std::snprintf(row.tax_point, sizeof row.tax_point, "%s", sum.tax_point);
    row.netbase = sum.netbase;
    row.vatbase = sum.vatbase;
    row.nettran = sum.nettran;
    row.vattran = sum.vattran;
    row.vatrate = sum.vatrate;
    row.vattype = sum.vattype;
    if (UsingDA0370()) {
      const vat_register_txn& pair = sum.pair;
      std::memcpy(row.register_code, pair.register_code, sizeof row.register_code);
      std::memcpy(row.second_register, pair.second_register, sizeof row.second_register);
      std::memcpy(row.reg_protno, pair.reg_protno, sizeof row.reg_protno);
      std::memcpy(row.second_protno, pair.second_protno, sizeof row.second_protno);
      std::memcpy(row.vat_basis, pair.vat_basis, sizeof row.vat_basis);
      std::memcpy(row.register_text1, pair.register_text1, sizeof row.register_text1);
      std::memcpy(row.register_text2, pair.register_text2, sizeof row.register_text2);
      row.pair_flag = pair.pair_flag;
      row.exchange_rate = pair.exchange_rate;
      // The first-registered amounts are the totals of the sum, not those of the first line kept
      // in the pair.
      row.vatbase_first = sum.vatbase;
      row.vattran_first = sum.vattran;
      row.nonrec = sum.nonrec;
    }
    // Must precede the write, because VatRunListAdd takes the document key from here for its list
    // entry.
    if (MasterOrDA0651()) CurrentVatRegKey(key.c_str(), 0);
    // A failed row does not stop the others; the result stays 0 even if later rows succeed.
    if (!VatRegisterWrite(&row)) result = 0;
  }
  // Emptying both makes a second flush write nothing and lets numbers be drawn anew.
  doc.sums.clear();
  doc.numbered_types.clear();
  return result;
}
