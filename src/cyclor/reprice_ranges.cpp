// The ranges of the reprice run and the choice of standard orders.
#include "src/cyclor/reprice_ranges.h"

#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/ranges.h"

namespace {

// row_text stops at the zero or the field's width, but its view carries no end of its own; the
// copy gives in_text_range a zero-terminated text, so it cannot read on into the next packed
// field.
template <std::size_t N>
int in_range(const char* start, const char* end, const char (&field)[N]) {
  return in_text_range(start, end, std::string(row_text(field)).c_str());
}

}  // namespace

int reprice_ranges_input(reprice_ranges& r) {
  // Clears every bound first, so nothing left in the caller's struct shows on the form or stays in
  // force as a range.
  r = reprice_ranges{};
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  fkeys(join_msgs("9", "1"), 0);
  WRecordSourceLocation("GETFIELD", "recreprice", 107);
  // Each buffer is one byte longer than the number in its format, such as 11 bytes for "S10";
  // change the two together. The closing 0 ends the argument list.
  getfield("main", 1, 0,
           "order_start", r.order_start, "S10", "order_end", r.order_end, "S10",
           "cust_start", r.cust_start, "S8", "cust_end", r.cust_end, "S8",
           "alpha_start", r.alpha_start, "S8", "alpha_end", r.alpha_end, "S8",
           "anal1_start", r.anal1_start, "S10", "anal1_end", r.anal1_end, "S10",
           "anal2_start", r.anal2_start, "S10", "anal2_end", r.anal2_end, "S10",
           "anal3_start", r.anal3_start, "S10", "anal3_end", r.anal3_end, "S10",
           "terr_start", r.terr_start, "S6", "terr_end", r.terr_end, "S6",
           "class_start", r.class_start, "S6", "class_end", r.class_end, "S6",
           "region_start", r.region_start, "S6", "region_end", r.region_end, "S6", 0);
  return *Getgotkey();
}

// The empty end is tested first, because a non-empty order number would sort after an empty bound.
int reprice_past_end(const ophead_rec& header, const reprice_ranges& r) {
  return _scomp(r.order_end, "") != 0 && _scomp(std::string(row_text(header.order_no)).c_str(), r.order_end) > 0;
}

int reprice_selected(const ophead_rec& header, const reprice_ranges& r) {
  // An empty price_list and one of blanks alone both give npos, so neither counts as a band.
  if (!ophead_standard(header) || row_text(header.price_list).find_first_not_of(' ') == std::string::npos) return 0;
  // A header must pass all eight tests, and the first miss ends them. The order number is not
  // among them; its end bound is left to reprice_past_end.
  return in_range(r.cust_start, r.cust_end, header.customer) &&
         in_range(r.alpha_start, r.alpha_end, header.cust_alpha) &&
         in_range(r.anal1_start, r.anal1_end, header.tran_code1) &&
         in_range(r.anal2_start, r.anal2_end, header.tran_code2) &&
         in_range(r.anal3_start, r.anal3_end, header.tran_code3) &&
         in_range(r.terr_start, r.terr_end, header.territory) &&
         in_range(r.class_start, r.class_end, header.class_) &&
         in_range(r.region_start, r.region_end, header.region);
}
