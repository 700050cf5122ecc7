// Legal-paper tax figures: the deciding level of a line's taxes, a line's
// ICMS and ICMS discount, changed document codes and the document totals.
#include "src/common/upper_calls.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/common/lines/schedule_line_values.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/legal_paper/document_line_cursor.h"

namespace {

// Works out how a line's IPI and ICMS are taxed and what a document's totals come to. Codes from
// the state, the customer and the product are ranked for each tax, and the lowest rank gives the
// tax type. lp_icms_ipi_calc turns that type and the rates into the ICMS and its discount. The
// totals functions do not calculate these again but add up what the stored legal-paper rows of the
// lines hold, so the line rows have to be written before totals are taken. lp_line_changed tells a
// caller when codes or rates differ from those it last saw.
constexpr int kInvalid = 0;
// One above the highest rank in the table, so the first valid entry always replaces it.
constexpr int kNoRank = 9;

// Rank of each code "1" to "4" at each entry of the determination record
// (IPI state, customer, product, then ICMS likewise); the lowest rank decides.
constexpr int kRank[6][4] = {
    {8, 1, 4, kInvalid}, {8, 2, 5, kInvalid}, {8, 3, 6, kInvalid},
    {8, 1, 4, 7},        {8, 2, 5, kInvalid}, {8, 3, 6, kInvalid},
};

// What a rank stands for in the result; level is added to the first entry of the tax to find the
// record entry whose comment is used.
struct RankMeaning {
  char object;
  char tax_type;
  int level;  // 0 state, 1 customer, 2 product; -1 no comment
};
// Indexed by rank, so it has to change together with kRank. Entry 0 is a filler, as rank 0 means
// invalid. Code "2" anywhere beats "3", "3" beats "4", and "1" wins only when all three levels
// have it. With state "1", customer "3" and product "2" the ranks are 8, 5 and 3; rank 3 gives
// object "3", type "2" and the product's comment.
constexpr RankMeaning kMeaning[9] = {
    {}, {'1', '2', 0}, {'2', '2', 1}, {'3', '2', 2}, {'1', '3', 0},
    {'2', '3', 1}, {'3', '3', 2}, {'1', '4', 0}, {'1', '1', -1},
};

// The winning rank of three entries from the first, or kInvalid.
int winning_rank(const lp_tax_determination* determination, int first) {
  int best = kNoRank;
  for (int entry = first; entry < first + 3; ++entry) {
    const char code = determination->entry[entry].code[0];
    // An empty code fails here too, its zero byte being below "1". One bad entry rejects all
    // three, even if a lower rank was already found.
    if (code < '1' || code > '4') return kInvalid;
    const int rank = kRank[entry][code - '1'];
    if (rank == kInvalid) return kInvalid;
    if (rank < best) best = rank;
  }
  // From 1 to 8 at this point, which keeps the lookup in kMeaning inside its nine entries.
  return best;
}

void set_code(char (&field)[2], char code) {
  field[0] = code;
  field[1] = '\0';
}

void set_comment(char (&comment)[7], const lp_tax_determination* determination, int first, int level) {
  if (level < 0) {
    std::memset(comment, 0, sizeof comment);
    return;
  }
  // The whole field is copied, then its last byte is forced to zero, so at most six characters of
  // the comment survive.
  std::memcpy(comment, determination->entry[first + level].exempt, sizeof comment);
  comment[sizeof comment - 1] = '\0';
}

bool is_yes(const char* flag) { return flag && (flag[0] == 'Y' || flag[0] == 'y'); }

// Stops at a zero byte, but blanks count: "AB" and "AB " differ within a width of 3.
bool same_text(const char* a, const char* b, std::size_t width) { return std::strncmp(a, b, width) == 0; }

double rounded(double value, int decimals) { return vemoround(value, decimals, 0); }

}  // namespace

int lp_tax_classify(const lp_tax_determination* determination, lp_tax_result* result) {
  const int ipi = winning_rank(determination, 0);
  const int icms = winning_rank(determination, 3);
  // Both taxes are checked before anything is written, so a caller that gets 0 still has its
  // earlier result.
  if (ipi == kInvalid || icms == kInvalid) return 0;
  set_code(result->ipi_object, kMeaning[ipi].object);
  set_code(result->ipi_tax_type, kMeaning[ipi].tax_type);
  set_comment(result->ipi_comment, determination, 0, kMeaning[ipi].level);
  set_code(result->icms_object, kMeaning[icms].object);
  set_code(result->icms_tax_type, kMeaning[icms].tax_type);
  set_comment(result->icms_comment, determination, 3, kMeaning[icms].level);
  return -1;
}

int lp_tax_determine(const char codes[6][4], lp_tax_result* result, int taxop_handle) {
  lp_tax_determination determination{};
  bool all_found = true;
  for (int entry = 0; entry < 6; ++entry) {
    char key[121];
    std::snprintf(key, sizeof key, "%-3.3s", codes[entry]);
    cetaxop_rec operation{};
    // ARead reports success as 0, the reverse of FileRead below. After a failure the loop goes on
    // to the remaining operations, and the classification is then skipped.
    if (ARead(taxop_handle, readmode::exact, key, 1, lockflag::none, &operation, sizeof operation) != 0) {
      all_found = false;
      continue;
    }
    const char* code = entry < 3 ? operation.ipi_tax : operation.icms_tax;
    std::memcpy(determination.entry[entry].code, code, sizeof determination.entry[entry].code);
    std::memcpy(determination.entry[entry].exempt, operation.tax_op_exempt, sizeof operation.tax_op_exempt);
  }
  if (!all_found) return 0;
  return lp_tax_classify(&determination, result);
}

int lp_tax_determine_file(const char codes[6][4], lp_tax_result* result) {
  // The file name is appended directly to the value of the system key, with no separator added
  // between them.
  const std::string path = std::string(GetSysKeyQuiet("CEFILESDD")) + "cetaxopm";
  int handle = -1;
  // A table that cannot be opened gives the same 0 as codes that are invalid; the caller cannot
  // tell them apart.
  if (AOpen(path.c_str(), nullptr, 0, &handle, 0, 0) < 0) return 0;
  const int valid = lp_tax_determine(codes, result, handle);
  dbi_close(handle, 0);
  return valid;
}

int lp_tax_op_code(const char* tax_op, char* code, int kind) {
  constexpr int second_instance = 2;
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", tax_op);
  cetaxop_rec operation{};
  if (!FileRead(cetaxop_file, second_instance, "D", 1, key, 0, &operation, 0)) {
    fpopmsg("invalid_tax_op", tax_op, 0);
    code[0] = '\0';
    return 0;
  }
  // Copies one character and a zero, so code needs two bytes. A kind other than lp_tax_ipi is
  // taken as ICMS.
  copy_text(code, 2, kind == lp_tax_ipi ? operation.ipi_tax : operation.icms_tax, 1);
  return -1;
}

int lp_tax_determine_line(const char* cust_icms_taxop, const char* cust_ipi_taxop,
                          lp_tax_determination* determination, lp_tax_result* result, stockl_rec* item,
                          cestate_rec* state, const char* state_code, const char* line_type, const char* warehouse,
                          const char* product) {
  constexpr int second_instance = 2;
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", state_code);
  if (!FileRead(cestate_file, second_instance, "D", 1, key, 0, state, 0)) {
    fpopmsg("missing_state", state_code, 0);
    return 0;
  }
  const char* product_icms = "";
  const char* product_ipi = "";
  // Declared outside the branch because product_icms and product_ipi may point into it until the
  // codes have been fetched.
  servl_rec service{};
  if (line_type && line_type[0] == 'S') {
    std::snprintf(key, sizeof key, "%-20.20s", product);
    // A service without a row is no error here: both tax operations stay empty and are looked up
    // as three blanks.
    if (FileRead(poservl_file, second_instance, "D", 1, key, 0, &service, 0)) {
      product_icms = service.icms_taxop;
      product_ipi = service.ipi_taxop;
    }
  } else {
    set_stock_key(key, warehouse, product);
    if (!FileRead(stockl_file, second_instance, "D", 1, key, 0, item, 0)) {
      fpopmsg("no_stock_lp", key, 0);
      return 0;
    }
    product_icms = item->icms_taxop;
    product_ipi = item->ipi_taxop;
  }
  // The order has to match the determination record, IPI first, since the position alone tells
  // lp_tax_classify the tax and the level.
  const struct {
    const char* tax_op;
    int kind;
  } levels[6] = {{state->ipi_taxop, lp_tax_ipi},  {cust_ipi_taxop, lp_tax_ipi},  {product_ipi, lp_tax_ipi},
                 {state->icms_taxop, lp_tax_icms}, {cust_icms_taxop, lp_tax_icms}, {product_icms, lp_tax_icms}};
  for (int entry = 0; entry < 6; ++entry) {
    char code[2] = "";
    // The return value is not needed: a failed lookup leaves an empty code, which lp_tax_classify
    // rejects. The user then sees "invalid_tax_op" for each failing operation and
    // "invalid_tax_det" at the end.
    lp_tax_op_code(levels[entry].tax_op, code, levels[entry].kind);
    std::memcpy(determination->entry[entry].code, code, sizeof code);
  }
  if (lp_tax_classify(determination, result)) return -1;
  fpopmsg("invalid_tax_det", 0);
  return 0;
}

int lp_icms_ipi_calc(const char* icms_tax_type, double icms_rate, double icms_disc_rate, double* icms_value,
                     double* icms_disc_value, double base, double line_tax, const char* ipi_in_base,
                     double* line_value, const char* warehouse, const char* product, double reference,
                     double* last_value, char* last_warehouse, char* last_product, double* last_reference,
                     int decimals) {
  const char type = icms_tax_type ? icms_tax_type[0] : ' ';
  // The amounts may lie in packed rows: read and written as bytes. The
  // discount that the line's value already carries is the one stored with
  // the line.
  const double previous_discount = load_unaligned(icms_disc_value);
  store_unaligned(icms_value, 0.0);
  store_unaligned(icms_disc_value, 0.0);
  // For any other type both amounts stay at the zeros just stored.
  if (type != '1' && type != '4') return -1;
  double icms_base = base;
  // With a base of 1000, a line tax of 100 and the flag "Y", the ICMS base is 1100, and a rate of
  // 18 gives 198.
  if (is_yes(ipi_in_base)) icms_base += line_tax;
  if (rounded(icms_rate, 6) != 0) store_unaligned(icms_value, rounded(icms_rate / 100.0 * icms_base, decimals));
  if (type == '4' && rounded(icms_disc_rate, 6) != 0) {
    double value = load_unaligned(line_value);
    // All four values must match what the last call left behind, which shows that line_value is
    // already net of the discount. In the example a rate of 10 takes off 110 and leaves 890.
    // Called again, 890 matches last_value, 110 is added back and taken off again, and the line
    // stays at 890 instead of falling to 780.
    if (rounded(load_unaligned(last_value), decimals) == rounded(value, decimals) &&
        rounded(load_unaligned(last_reference), decimals) == rounded(reference, decimals) &&
        same_text(warehouse, last_warehouse, 2) && same_text(product, last_product, 20))
      value += previous_discount;
    const double discount = rounded(icms_disc_rate / 100.0 * icms_base, decimals);
    store_unaligned(icms_disc_value, discount);
    value -= discount;
    store_unaligned(line_value, value);
    // The value after the discount is remembered, since that is what the caller passes in next
    // time if nobody has changed the line.
    store_unaligned(last_value, value);
    copy_text(last_warehouse, 2 + 1, warehouse, 2);
    copy_text(last_product, 20 + 1, product, 20);
    store_unaligned(last_reference, reference);
  }
  return -1;
}

int lp_line_changed(const char* state_icms_code, const char* state_ipi_code, const char* cust_icms_code,
                    const char* cust_ipi_code, const char* ipi_in_base, const double* icms_rate,
                    const double* icms_disc_rate, lp_change_memory* memory) {
  const char* codes[5] = {state_icms_code, state_ipi_code, cust_icms_code, cust_ipi_code, ipi_in_base};
  bool changed = false;
  // The loop does not stop at the first difference, because every code has to reach the memory. A
  // null pointer counts as an empty code.
  for (int i = 0; i < 5; ++i) {
    char code[2] = {codes[i] ? codes[i][0] : '\0', '\0'};
    if (std::memcmp(code, memory->code[i], sizeof code) != 0) changed = true;
    std::memcpy(memory->code[i], code, sizeof code);
  }
  const double rate = load_unaligned(icms_rate);
  const double disc_rate = load_unaligned(icms_disc_rate);
  if (rounded(rate, 6) != rounded(memory->icms_rate, 6) || rounded(disc_rate, 6) != rounded(memory->icms_disc_rate, 6))
    changed = true;
  // The memory is refreshed on each call, so a change is reported once: a second call with the
  // same values returns 0.
  memory->icms_rate = rate;
  memory->icms_disc_rate = disc_rate;
  return changed ? -1 : 0;
}

void lp_service_sums(const char* warehouse, const char* product, double value, double tax, double* freight,
                     double* insurance, double* other, const char* freight_code, const char* insurance_code,
                     int decimals) {
  // A null or blank warehouse marks the line as a service; other lines add nothing, though the
  // three sums are still rounded.
  if (trimmed_right(std::string(warehouse ? warehouse : "").substr(0, 2)).empty()) {
    const std::string item = trimmed_right(product ? product : "");
    const double amount = rounded(value, decimals) + rounded(tax, decimals);
    // Freight is compared first, so a product equal to both codes counts as freight. A service of
    // 50.00 with 5.00 tax adds 55.00.
    if (item == trimmed_right(freight_code ? freight_code : ""))
      *freight += amount;
    else if (item == trimmed_right(insurance_code ? insurance_code : ""))
      *insurance += amount;
    else
      *other += amount;
  }
  *freight = rounded(*freight, decimals);
  *insurance = rounded(*insurance, decimals);
  *other = rounded(*other, decimals);
}

void lp_service_codes(char* freight_code, char* insurance_code) {
  constexpr std::size_t code_size = 21;
  // A code the caller already filled is kept. Both buffers need 21 bytes, and a longer system key
  // is cut to 20 characters.
  if (trimmed_right(freight_code).empty())
    std::snprintf(freight_code, code_size, "%s", GetSysKeyQuiet("LPFREIGHT"));
  if (trimmed_right(insurance_code).empty())
    std::snprintf(insurance_code, code_size, "%s", GetSysKeyQuiet("LPINSURE"));
}

namespace {

// What the totals take of one line and its legal-paper row.
struct LineTotalsInput {
  // The pointers refer to the caller's row buffers and are good only while those rows are held.
  const char* warehouse;
  const char* product;
  double value;
  double tax;
  const char* icms_tax_type;  // 2 characters
  double icms_value;
  double icms_disc_value;
};

// Adds the line to the selected totals; the ICMS base reduced to the
// percentage when one is given.
void add_line_totals(lp_totals* totals, const lp_totals_selector* selector, const LineTotalsInput& line,
                     const char* freight_code, const char* insurance_code, const double* base_pct, int decimals) {
  if (selector->service_sums)
    lp_service_sums(line.warehouse, line.product, line.value, line.tax, &totals->freight, &totals->insurance,
                    &totals->other_expenses, freight_code, insurance_code, decimals);
  // Each line is rounded before it is added, so the total equals the sum of the rounded line
  // amounts.
  if (selector->icms) totals->icms += rounded(line.icms_value, decimals);
  if (selector->icms_discount) totals->icms_discount += rounded(line.icms_disc_value, decimals);
  // Types "2" and "3" lie outside the base; an empty type is counted in. The text is built from
  // exactly two characters, so a field without a closing zero is not read past its end.
  if (selector->icms_base && !std::strpbrk(std::string(line.icms_tax_type, 2).c_str(), "23")) {
    // The stored value is net of the discount, so it is added back: 890 and 110 give 1000, and a
    // percentage of 80 then makes 800.
    const double base = rounded(line.value, decimals) + rounded(line.icms_disc_value, decimals);
    totals->icms_base += base_pct ? rounded(base * load_unaligned(base_pct) / 100.0, decimals) : base;
  }
  if (selector->ipi) totals->ipi += rounded(line.tax, decimals);
}

bool comment_line(char type) { return type == 'C' || type == 'c'; }

}  // namespace

namespace {

void store_tax_totals(opheadl_rec* header_lp, const lp_totals& totals) {
  header_lp->icms_tax_tot = totals.icms;
  header_lp->icms_disc_tot = totals.icms_discount;
  header_lp->icms_base_val = totals.icms_base;
  header_lp->ipi_tax_tot = totals.ipi;
}

}  // namespace

void lp_header_tax_totals(opheadl_rec* header_lp, const char* order_no, int line_handle, int decimals) {
  lp_totals totals{};
  // The leading 0 switches off the service sums, so freight, insurance and other expenses in the
  // header keep their values.
  const lp_totals_selector taxes{0, 1, 1, 1, 1};
  char freight[21] = "", insurance[21] = "";
  lp_service_codes(freight, insurance);
  lp_order_totals(&totals, &taxes, order_no, line_handle, freight, insurance, decimals);
  store_tax_totals(header_lp, totals);
}

void lp_header_totals(opheadl_rec* header_lp, const char* order_no, int line_handle, int decimals) {
  lp_totals totals{};
  const lp_totals_selector all{1, 1, 1, 1, 1};
  // Passed empty on purpose: with the service sums selected, lp_order_totals fills them from the
  // system keys.
  char freight[21] = "", insurance[21] = "";
  lp_order_totals(&totals, &all, order_no, line_handle, freight, insurance, decimals);
  header_lp->freight_val = totals.freight;
  header_lp->insurance_val = totals.insurance;
  header_lp->other_expenses = totals.other_expenses;
  store_tax_totals(header_lp, totals);
}

void lp_order_totals(lp_totals* totals, const lp_totals_selector* selector, const char* order_no,
                     int line_handle, char* freight_code, char* insurance_code, int decimals) {
  constexpr int header_instance = 1;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ophead_rec header{};
  opheadl_rec header_lp{};
  cestate_rec state{};
  // A row that cannot be read is no row that is missing: totals short of
  // it would be stored as the order's.
  if (file_row_or_stop(FileRead(ophead_file, header_instance, "D", 1, key, 0, &header, 0), "ophead") &&
      file_row_or_stop(lp_read(1, 1, key, 0, &header_lp, lp_record::order_header), "opheadl")) {
    char state_key[121];
    // State and reduced-base flag come from the stored opheadl row, not from a header the caller
    // may hold changed in memory.
    std::snprintf(state_key, sizeof state_key, "%-2.2s", header_lp.del_state);
    // A company without the table of states has no state's reduced base.
    if (!optional_file_row_or_stop(FileRead(cestate_file, header_instance, "D", 1, state_key, 0, &state, 0),
                                   cestate_file, header_instance, "cestate"))
      state = cestate_rec{};
  }
  if (selector->service_sums) lp_service_codes(freight_code, insurance_code);
  // Null means the base is taken in full. Otherwise it points into the local state row, which
  // lives until the loop ends.
  const double* base_pct = is_yes(header_lp.reduced_base) ? &state.icms_base_pct : nullptr;

  DocumentLineCursor lines(line_handle, order_no, 10);
  opdet_rec line{};
  while (lines.next(&line, sizeof line)) {
    // Skipped before the legal-paper read, so a comment line needs no opdetl row.
    if (comment_line(line.line_type[0])) continue;
    char lp_key[121] = {};
    // One copy runs from order_no on into lineno, so the two fields have to stay adjacent;
    // together they form the key order_line of opdetl.
    std::memcpy(lp_key, line.order_no, sizeof line.order_no + sizeof line.lineno);
    opdetl_rec line_lp{};
    if (!file_row_or_stop(lp_read(1, 0, lp_key, 0, &line_lp, lp_record::order_line), "opdetl")) return;
    add_line_totals(totals, selector,
                    {line.warehouse, line.product, line.value, line.vat_amount, line_lp.icms_tax_type,
                     line_lp.icms_value, line_lp.icms_disc_value},
                    freight_code, insurance_code, base_pct, decimals);
  }
}

void lp_so_totals(lp_totals* totals, const lp_totals_selector* selector, const char* document, int line_handle,
                  char* freight_code, char* insurance_code, int decimals) {
  constexpr int document_width = 15;
  constexpr int line_key_width = 19;
  // The line type is read from the same character field as the key, just beyond the 19 characters
  // that identify the line.
  constexpr int line_type_offset = 20;
  if (selector->service_sums) lp_service_codes(freight_code, insurance_code);
  DocumentLineCursor lines(line_handle, document, document_width);
  sodet_rec line{};
  while (lines.next(&line, sizeof line)) {
    if (comment_line(line.key[line_type_offset])) continue;
    char lp_key[121] = {};
    std::memcpy(lp_key, line.key, line_key_width);
    sodetl_rec line_lp{};
    // No header or state is read for these documents, and the null percentage passed below leaves
    // the ICMS base in full.
    if (!file_row_or_stop(lp_read(1, 0, lp_key, 0, &line_lp, lp_record::schedule_line), "sodetl")) return;
    add_line_totals(totals, selector,
                    {line.warehouse, line.product, line.value, line.vat_amount, line_lp.icms_tax_type,
                     line_lp.icms_value, line_lp.icms_disc_value},
                    freight_code, insurance_code, nullptr, decimals);
  }
}

namespace {
// The shared libraries' line values take the ICMS through this call.
[[maybe_unused]] const bool lp_icms_ipi_calc_provided_to_common =
    common_upper_calls().lp_icms_ipi_calc.provide(lp_icms_ipi_calc);
}  // namespace
