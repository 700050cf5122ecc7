// Order-line values: smallest-unit rounding, VAT, tax totals, margins, unit
// costs, nominal codes, packs and order totals.
#include "src/common/lines/order_line_values.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/lines/line_vat_steps.h"
#include "src/common/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/tax/excise/excise_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

constexpr int kOpcosSize = 152;
// The codes stand in the order sales, stock, cost, which must match the codes array in
// line_nominal_codes. The last one ends at 76 + 17 = 93, inside the 152 bytes read.
constexpr int kOpcosCodes[3] = {40, 58, 76};
constexpr int kNominalWidth = 17;

bool yes(const char* flag) { return std::toupper(static_cast<unsigned char>(flag[0])) == 'Y'; }

// Gives a fixed-width key, cut or filled with blanks: "A12" at width 10 becomes "A12" and seven
// blanks, and null becomes all blanks. It reads at most width characters, so a record field
// without a closing zero can be passed. The width must stay below 64, the size of the buffer.
std::string order_line_values_padded(const char* text, int width) {
  char key[64];
  std::snprintf(key, sizeof key, "%-*.*s", width, width, text ? text : "");
  return key;
}

std::string order_no_of(const opdet_rec* line) { return order_line_values_padded(line->order_no, 10); }

// Settings and the last customer answer of round_min_unit.
struct MinUnitState {
  // Below 0 means the setting has not been read yet; 0 means it was read and no rounding is
  // wanted.
  double min_unit = -1;
  int decimals = 0;
  std::string last_order;
  std::string last_customer;
  // Belongs to the customer judged last; round_min_unit uses it again without a read while the key
  // stays the same.
  bool applies = false;
};

MinUnitState& min_unit_state() {
  static MinUnitState state;
  return state;
}

void read_min_unit(MinUnitState& state) {
  // The status is put back after the setting is read, so that a lookup made only for rounding does
  // not replace the status the caller is about to test.
  const int status = *Geterrcode();
  const char* text = GetSysKeyQuiet("CEMINUNIT");
  std::string value = text ? text : "";
  *Geterrcode() = status;
  state.min_unit = std::strtod(value.c_str(), nullptr);
  state.decimals = 0;
  const auto point = value.find('.');
  // The decimals come from the text of the setting, not its value: "0.05" gives 2, "0.10" gives 2
  // and "5" gives 0.
  if (state.min_unit > 0 && point != std::string::npos)
    for (std::size_t i = point + 1; i < value.size(); ++i)
      if (std::isdigit(static_cast<unsigned char>(value[i]))) ++state.decimals;
}

// A customer row that cannot be read is judged by no row: its currency is
// unknown, the rounding does not apply, the failed read fails the document
// in hand (or is logged), and the next call reads the customer again.
void judge_customer(MinUnitState& state, const std::string& customer) {
  slcust_rec row{};
  const bool found = common_upper_calls().customer_read(customer.c_str(), &row);
  state.applies = found && blank(row.currency, 3);
  // A customer that simply does not exist passes row_read and is remembered as not rounded. After
  // a failed read the name is cleared; padded keys are never empty, so the next comparison cannot
  // match.
  if (!found && !row_read(*Geterrcode(), "customer of slcust.m")) state.last_customer.clear();
}

double rounded(double value, int decimals) { return vemoround(value, decimals, 0); }

// Takes the quantity furthest along: despatched, else allocated, else ordered. With 10 ordered, 6
// allocated and 4 despatched it is 4.
double supplementary_quantity(const opdet_rec* line) {
  if (line->qty_despatched > 0) return line->qty_despatched;
  if (line->qty_allocated > 0) return line->qty_allocated;
  return line->qty_ordered;
}

}  // namespace

double gross_unit_value(const opdet_rec* line, const opheadl_rec* lp_header) {
  const int flags = lp_header ? lp_header->lp_flags : 0;
  // The order of the tests matters when several flags are set: 2 wins over 1, and 1 over 4, so
  // flags of 3 give the ordered quantity.
  if (flags & 2) return line->unit_qty_ordered;
  if (flags & 1) return line->unit_qty_allocated;
  if (flags & 4) return line->unit_qty_despatched;
  return line->unit_qty_ordered;
}

// Finds the customer through the order header or directly, reading only when the key differs from
// the last one, then rounds if that customer's rounding applies. A file number other than these
// two uses the last answer. The caller's status is restored after the reads.
double round_min_unit(double amount, int file, const char* key) {
  MinUnitState& state = min_unit_state();
  if (state.min_unit < 0) read_min_unit(state);
  if (!(state.min_unit > 0)) return amount;
  const int status = *Geterrcode();
  if (file == 44) {
    std::string order = order_line_values_padded(key, 10);
    if (order != state.last_order) {
      ophead_rec header{};
      if (FileRead(44, 1, "D", 1, order.data(), 0, &header, 0)) {
        state.last_order = order;
        std::string customer = order_line_values_padded(header.customer, 10);
        if (customer != state.last_customer) {
          state.last_customer = customer;
          judge_customer(state, customer);
          // The order must be forgotten along with the customer; otherwise the next call for the
          // same order would skip the header and never reach the customer read again.
          if (state.last_customer.empty()) state.last_order.clear();
        }
      } else if (row_read(*Geterrcode(), "order header of ophead.m")) {
        state.last_order = order;  // no such order: the last answer stands
      } else {
        // An order whose header cannot be read is not the last order's
        // customer: its amount is left as it is, and the next call reads
        // the header again.
        *Geterrcode() = status;
        return amount;
      }
    }
  } else if (file == slcust_file_no) {
    std::string customer = order_line_values_padded(key, 10);
    if (customer != state.last_customer) {
      state.last_customer = customer;
      judge_customer(state, customer);
    }
  }
  *Geterrcode() = status;
  if (!state.applies) return amount;
  const double unit = state.min_unit;
  // The half carries the sign of the amount, so cutting towards zero rounds both signs alike. With
  // a unit of 0.05, 1.025 gives 1.05 / 0.05 = 21 units, or 1.05; -1.025 gives -1.05; and 1.02
  // gives 20.9, cut to 20 units, or 1.00.
  const double half = amount < 0 ? -unit / 2 : unit / 2;
  // The quotient is taken to 9 decimals before it is cut: an amount such as
  // 1.025, held in binary just below its decimal value, is a half and goes
  // up like 10.025 does, not down.
  const double multiple = std::trunc(vemoround((amount + half) / unit, 9, 0));
  // Multiplying back can leave a binary remainder, which this rounding to the decimals of the unit
  // removes.
  return vemoround(multiple * unit, state.decimals, 0);
}

// The fresh state has a unit of -1, so the next round_min_unit call reads the setting again as
// well as the customer.
void round_min_unit_forget() { min_unit_state() = MinUnitState{}; }

double vat_rate_or_default(char* out_code, const char* code) {
  double rate = 0;
  if (blank(code, vat_code_width) || !common_upper_calls().vat_rate(code, &rate, 0)) {
    const int status = *Geterrcode();
    const char* text = GetSysKeyQuiet("OPVATCODE");
    std::string default_code = order_line_values_padded(text ? text : "", vat_code_width);
    *Geterrcode() = status;
    common_upper_calls().vat_rate(default_code.c_str(), &rate, 0);
  }
  // The caller gets the code it asked about, even when the rate came from the default code. The
  // buffer needs room for vat_code_width characters and a closing zero.
  if (out_code) {
    std::size_t n = strnlen(code, vat_code_width);
    std::memcpy(out_code, code, n);
    out_code[n] = '\0';
  }
  return rate;
}

// Sets the rate first, then the VAT amounts and net value through line_vat_steps, and last the
// ICMS figures, which take the VAT amount and net value as input. The order of these steps must be
// kept.
int line_vat_calc(double value, opdet_rec* line, int decimals, opdetl_rec* lp_line,
                  opheadl_rec* lp_header, opdet_xstruct* extension) {
  if (UsingDA0263()) return 1;
  const std::string order_no = order_no_of(line);
  line->vat_rate = vat_rate_or_default(nullptr, line->vat_code);
  const bool legal_paper = LegalPaperMode() != 0;
  const bool gross = legal_paper && SysKeyYes("LPGROSCALC", "10");
  const bool india = LegalPaperIndia() && extension;
  const double excise = india ? extension->excise_amount : 0.0;
  const bool inclusive = line->vat_ind[0] == 'Y';
  double x = value;
  // From here on x replaces the value passed in: a gross calculation starts from quantity times
  // list price and ignores value altogether.
  if (gross) x = gross_unit_value(line, lp_header) * line->unit_list_price;

  // A tax type other than '1' clears both amounts but leaves the line's net value as it was.
  if (legal_paper && lp_line && lp_line->ipi_tax_type[0] != '1') {
    line->vat_amount = 0;
    line->svat_amount = 0;
  } else {
    // For an inclusive value of 120 with VAT of 15, a supplementary rate of 5 and no excise or
    // gross calculation, the net value is 120 - 20 / 120 x 120 = 100. The VAT is then 15 and, on
    // the ordinary base, the supplementary amount 5.
    line_vat_steps(
        line, x, gross, excise, decimals,
        [&](double amount) { return round_min_unit(amount, 44, order_no.c_str()); },
        [&](double rate, double base) {
          double amount;
          // The base is chosen in this order: assessed value times quantity, the VAT amount just
          // worked out, then the net or full value. The second and third rely on line_vat_steps
          // having set the line's VAT amount and value before it calls this.
          if (UsingDA0483() && extension)
            amount = rounded(rate / 100 * (supplementary_quantity(line) * extension->assess_value),
                             decimals);
          else if (UsingDA0691())
            amount = rounded(rate / 100 * line->vat_amount, decimals);
          else
            amount = rounded(rate / 100 * (inclusive ? line->value : base), decimals);
          return round_min_unit(amount, 44, order_no.c_str());
        });
  }
  if (!legal_paper) return 0;

  cestate_rec state{};
  const bool reduced = lp_header && yes(lp_header->reduced_base);
  if (reduced) {
    std::string key = order_line_values_padded(lp_header->del_state, 2);
    // Inside the caller's document the pop-up waits until it has ended.
    if (!common_upper_calls().lp_read(1, 0, key.data(), 0, &state, lp_record::state))
      tell_after_transaction("invalid_icms_value", 0);
  }
  if (!lp_line || !lp_header) return 0;
  // A state base of 80 per cent turns an x of 200 into an ICMS base of 160; without the reduced
  // flag the whole of x is used.
  const double base = reduced ? state.icms_base_pct / 100 * x : x;
  return common_upper_calls().lp_icms_ipi_calc(lp_line->icms_tax_type, lp_header->icms_rate, lp_header->icms_disc_rate,
                                               &lp_line->icms_value, &lp_line->icms_disc_value, base, line->vat_amount,
                                               lp_header->ipi_in_base, &line->value, line->warehouse, line->product,
                                               line->list_price, &lp_line->last_value, lp_line->last_warehouse,
                                               lp_line->last_product, &lp_line->last_reference, decimals);
}

double line_tax_total(double value, opdet_rec* line, int decimals, opdet_xstruct* extension) {
  if (UsingDA0263()) return line->vat_amount + line->svat_amount;
  const double vat = vat_rate_or_default(nullptr, line->vat_code);
  // Excise that is charged but not yet in the value is added first, so that VAT is worked on it
  // too: 100 with excise of 10 per cent is taxed as 110.
  if (LegalPaperIndia() && extension && !blank(extension->excise_code, 3)) {
    ceexcod_rec code{};
    if (common_upper_calls().excise_code_read(extension->excise_code, &code, 0) && code.excise_disc_flag[0] != 'Y' &&
        std::toupper(static_cast<unsigned char>(extension->excise_included[0])) == 'N' &&
        extension->excise_exempt[0] != 'Y')
      value += rounded(code.excise_pct / 100 * value, decimals);
  }
  const bool supplementary = !blank(line->supp_vat_code, vat_code_width);
  const double supp = supplementary ? vat_rate_or_default(nullptr, line->supp_vat_code) : 0.0;
  if (supplementary) {
    // The net value uses the rates stored on the line, not the ones just looked up, so they must
    // be set before the call, as line_vat_calc does.
    const double both = line->vat_rate + line->supp_vat_rate;
    line->value = value - rounded(both / (100 + both) * value, decimals);
  }
  double tax;
  // An inclusive value has its tax taken out of it, an exclusive one has it added on top: at 20
  // per cent, 120 holds 20 of tax in the first case and bears 24 in the second.
  if (line->vat_ind[0] == 'Y')
    tax = (supplementary ? rounded(vat / 100 * line->value, decimals)
                         : rounded(vat / (100 + vat) * value, decimals)) +
          rounded(supp / 100 * line->value, decimals);
  else
    tax = rounded(vat / 100 * value, decimals) + rounded(supp / 100 * value, decimals);
  // Under legal paper the amounts stored on the line replace the tax worked out above, but the net
  // value set for a supplementary code stays changed.
  if (LegalPaperMode() != 0)
    tax = rounded(line->vat_amount, decimals) + rounded(line->svat_amount, decimals);
  return round_min_unit(tax, 44, order_no_of(line).c_str());
}

opdet_rec* line_margin_pct(opdet_rec* line, const ophead_rec* header, int decimals,
                           const opdetl_rec* lp_line, opdet_xstruct* extension) {
  double margin = 0;
  // A line without a positive net price skips the calculation and gets a margin of 0.
  if (line->net_price > 0) {
    double p = line->net_price;
    if (LegalPaperMode() != 0 && lp_line) p = p - lp_line->icms_value + lp_line->icms_disc_value;
    if (line->vat_ind[0] == 'Y') {
      // The tax of a unit price is worked on a copy: the line's stored value
      // must not take the value of one unit.
      opdet_rec scratch = *line;
      p -= UsingDA0418() ? common_upper_calls().aus_line_tax(p, line, decimals, header)
                         : line_tax_total(p, &scratch, decimals, extension);
    }
    // Excise comes off after VAT, worked on the price that VAT has already reduced, so the two
    // steps cannot change places.
    if (LegalPaperIndia() && extension && yes(extension->excise_included))
      p -= common_upper_calls().excise_amount(p, extension, decimals);
    // The margin is a share of the price, not of the cost: a price of 80 and a cost of 60 give 25.
    // A price brought down to exactly 0 gives 0 and avoids the division.
    margin = p == 0 ? 0 : (p - line->cost) * 100 / p;
  }
  margin = vemoround(margin, 5, 0);
  // Keeps extreme results within bounds: a price of 10 and a cost of 30 work out at -200 and are
  // stored as -99.
  if (margin <= -99) margin = -99;
  if (margin >= 100) margin = 100;
  line->margin = margin;
  return line;
}

double stock_unit_cost(const stock_rec* stock, const char* elements,
                       const slcust_xstruct* customer_extension) {
  static double kept = 0;
  const int status = *Geterrcode();
  const char* type_text = GetSysKeyQuiet("STCOSTTYPE");
  const char type = type_text ? type_text[0] : ' ';
  *Geterrcode() = status;
  const bool internal = common_upper_calls().customer_internal(customer_extension) != 0;
  // An internal customer is costed at current cost whatever the cost type, and the same holds in
  // the type 'E' branch below.
  const bool current = type == 'C' || internal;
  // Type 'E' is tested before the elements, which therefore have no effect on it.
  if (type == 'E') {
    kept = internal ? stock->current_cost : stock->expected_cost;
  } else if (!elements || blank(elements, std::strlen(elements))) {
    kept = current ? stock->current_cost : stock->average_cost;
  } else {
    kept = 0;
    // Each letter adds its part, so "LM" is labour plus material. A repeated letter counts twice
    // and an unknown one adds nothing; lower-case letters are unknown.
    for (const char* e = elements; *e; ++e) {
      switch (*e) {
        case 'L': kept += current ? stock->current_labour : stock->average_labour; break;
        case 'M': kept += current ? stock->current_material : stock->average_material; break;
        case 'O': kept += current ? stock->current_overhead : stock->average_overhead; break;
        case 'S': kept += current ? stock->current_subcontract : stock->average_subcontract; break;
        default: break;
      }
    }
  }
  return kept;
}

void line_nominal_codes(opdet_rec* line, int category_flag, int service_flag,
                        const char* default_1, const char* default_2, const char* default_3,
                        const char* category_default_1, int sysdir_handle, int category_handle,
                        const char* category_prefix) {
  char* codes[3] = {line->nl_sales_ac, line->nl_stock_ac, line->nl_cost_ac};
  // The discount account is cleared before any read, so it is blank even when a failed read
  // returns early.
  std::memset(line->nl_disc_ac, 0, sizeof line->nl_disc_ac);
  const char type = line->line_type[0];
  const bool stock_type = type == 'P' || type == 'B' || type == 'b';
  // Writes up to 17 characters and a closing zero, so each code field needs 18 bytes. The mask is
  // then completed from the line's analysis code.
  auto set_code = [&](char* code, const char* mask) {
    std::snprintf(code, kNominalWidth + 1, "%.*s", kNominalWidth, mask);
    common_upper_calls().nominal_mask_fill(code, line->analysis_code_1);
  };
  // Fills only a code that is still blank, and copies the default as it is, without the mask step
  // of set_code. A null default changes nothing.
  auto default_when_blank = [](char* code, const char* fallback) {
    if (blank(code, kNominalWidth) && fallback)
      std::snprintf(code, kNominalWidth + 1, "%.*s", kNominalWidth, fallback);
  };
  // Service lines of type 'S' take the category path only when service_flag is set. This path
  // returns at its end, so the "OPNLGDS" row and default_1 are used only by lines that do not
  // enter it.
  if (category_flag && (stock_type || (service_flag && type == 'S'))) {
    char key[8];
    std::snprintf(key, sizeof key, "%-3.3s%-3.3s", category_prefix ? category_prefix : "",
                  line->nl_cat);
    char row[kOpcosSize] = {};
    // A category that cannot be read is not one without codes: the line is
    // not given the defaults in place of the category's own. A table the
    // caller has not open has no rows.
    const int status =
        category_handle < 0 ? dbstatus::missing : ARead(category_handle, 1, key, 1, 0, row, kOpcosSize);
    if (!row_read(status, "sales codes")) return;
    if (status >= 0) {
      // A blank code in the category row leaves the line's own code standing, and a default
      // follows only if that is blank too.
      for (int i = 0; i < 3; ++i)
        if (!blank(row + kOpcosCodes[i], kNominalWidth)) set_code(codes[i], row + kOpcosCodes[i]);
    }
    default_when_blank(codes[0], category_default_1);
    default_when_blank(codes[1], default_2);
    default_when_blank(codes[2], default_3);
    return;
  }
  if (!blank(line->nl_cat, 3)) {
    char key[16];
    std::snprintf(key, sizeof key, "OPNLGDS%-3.3s", line->nl_cat);
    sysdir_rec row{};
    const int status =
        sysdir_handle < 0 ? dbstatus::missing : ARead(sysdir_handle, 1, key, 1, 0, &row, sizeof row);
    if (!row_read(status, "nominal category")) return;
    if (status >= 0) set_code(codes[0], row.value);
  }
  // Outside the category path only the sales code is filled; the stock and cost codes keep what
  // the line already had.
  default_when_blank(codes[0], default_1);
}

double line_pack_count(const opdet_rec* line, const opdetl_rec* lp_line, double quantity,
                       const opdet_xstruct* extension) {
  if (line->line_type[0] == 'b' || line->bundle_link[0] == 'B') return 0;
  int in_pack = 0;
  // A pack number in the extension wins over the legal-paper one; when it is 0 the legal-paper
  // record is still asked.
  if (LegalPaperIndia() && extension && extension->number_in_pack != 0)
    in_pack = extension->number_in_pack;
  else if (lp_line)
    in_pack = lp_line->units_per_package;
  if (in_pack <= 0) return 0;
  // A part-filled pack counts as a whole one: 25 in packs of 10 make 3.
  return std::ceil(quantity / in_pack);
}

double line_value_for_total(const opdet_rec* line, double value) {
  if (line->line_type[0] == 'b' || line->bundle_link[0] == 'B') return 0;
  return value;
}

double line_value_for_total_second(const opdet_rec* line, double value) {
  return line_value_for_total(line, value);
}

double order_lines_total(const char* order_no, int handle) {
  static double total = 0;
  // The total is static and outlives the call, so it must start again from 0 for each order.
  total = 0;
  std::string order = order_line_values_padded(order_no, 10);
  char key[121] = {};
  // These ten characters are only the start of a 14-character line key. The first read just sets
  // the position, and finding no exact row passes row_read, so the walk still begins.
  std::snprintf(key, sizeof key, "%s", order.c_str());
  // A total of lines that could not all be read fails the order.
  if (!row_read(ARead(handle, 1, key, 1, 0, nullptr, 0), "order lines")) return total;
  for (;;) {
    opdet_rec line{};
    const int read = ARead(handle, 2, key, 1, 0, &line, sizeof line);
    // The end of the table and a failed read both come here; row_read tells them apart, and the
    // sum so far is returned in either case.
    if (read < 0) {
      row_read(read, "order lines");
      break;
    }
    // Rows come in key order, so the first one of another order ends the walk.
    if (std::strncmp(line.order_no, order.c_str(), 10) != 0) break;
    // A line without a legal-paper record still counts: the record read
    // leaves the walk's status alone.
    const int status = *Geterrcode();
    opdetl_rec scratch{};
    char line_key[16];
    // Fourteen characters from order_no run on past the ten of the order number, so the key also
    // holds the part that tells the lines of an order apart.
    std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
    common_upper_calls().lp_read(1, 1, line_key, 0, &scratch, lp_record::order_line);
    *Geterrcode() = status;
    // Lines of type 'C' add nothing, whatever value they hold.
    if (line.line_type[0] == 'C') continue;
    total += line_value_for_total(&line, line.value);
  }
  return total;
}
