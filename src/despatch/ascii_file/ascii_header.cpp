// The HEADER block of an ASCII despatch file.
#include "src/despatch/ascii_file/ascii_header.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/despatch/ascii_file/ascii_lines.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/shipping/ship_details.h"

namespace {

namespace ascii_header_field = ascii_header_field;

// Decides how take_value treats a value: packages and weight are read as numbers, the other kinds
// as text padded to the field's width.
enum class check { none, yes_no, split, date, narrative, shipper, packages, weight };

// One row of the table that drives both reading and applying. A width of 0 marks a field that is
// kept as a number and has no text in the context.
struct header_field {
  const char* name;
  int id;
  int width;
  check kind;
  const char* narrative_type;
  int header_position;  // where ascii_apply_header puts it, -1 not there
};

// The positions are byte offsets into ophead_rec, where each text needs its width plus a
// terminator: shipper_code1 at 760 takes 11 bytes, so shipper_code2 starts at 771.
constexpr header_field header_fields[] = {
    {"order_number", ascii_header_field::order_number, 10, check::none, nullptr, -1},
    {"split_order", ascii_header_field::split_order, 1, check::split, nullptr, -1},
    {"hold_order", ascii_header_field::hold_order, 1, check::yes_no, nullptr, -1},
    {"hold_back_order", ascii_header_field::hold_back_order, 1, check::yes_no, nullptr, -1},
    {"date_despatched", ascii_header_field::date_despatched, 8, check::date, nullptr, 262},
    {"comment", ascii_header_field::comment, 60, check::none, nullptr, -1},
    {"address1", ascii_header_field::address1, 32, check::none, nullptr, 32},
    {"address2", ascii_header_field::address2, 32, check::none, nullptr, 66},
    {"address3", ascii_header_field::address3, 32, check::none, nullptr, 100},
    {"address4", ascii_header_field::address4, 32, check::none, nullptr, 134},
    {"address5", ascii_header_field::address5, 32, check::none, nullptr, 168},
    {"vehicle_reference", ascii_header_field::vehicle_reference, 10, check::none, nullptr, 444},
    {"delivery_method", ascii_header_field::delivery_method, 10, check::narrative, "002", 569},
    {"payer", ascii_header_field::payer, 10, check::narrative, "017", 676},
    {"responsibility", ascii_header_field::responsibility, 10, check::narrative, "018", 687},
    {"shipping_note_ind", ascii_header_field::shipping_note_ind, 1, check::yes_no, nullptr, 747},
    {"delivery_reason", ascii_header_field::delivery_reason, 10, check::narrative, "004", 749},
    {"shipper_code1", ascii_header_field::shipper_code1, 10, check::shipper, nullptr, 760},
    {"shipper_code2", ascii_header_field::shipper_code2, 10, check::shipper, nullptr, 771},
    {"shipper_code3", ascii_header_field::shipper_code3, 10, check::shipper, nullptr, 782},
    {"shipping_text", ascii_header_field::shipping_text, 60, check::none, nullptr, 793},
    {"appearance", ascii_header_field::appearance, 60, check::none, nullptr, 854},
    {"shipping_dept", ascii_header_field::shipping_dept, 2, check::none, nullptr, 973},
    {"total_packages", ascii_header_field::total_packages, 0, check::packages, nullptr, 915},
    {"total_ship_weight", ascii_header_field::total_ship_weight, 0, check::weight, nullptr, 919},
};
// The ids index ctx.header_given, so a field is added here and in ascii_header_field together.
// Only the number of rows is compared, not which id each row carries.
static_assert(std::size(header_fields) == ascii_header_field::count);
// ascii_apply_header writes through these raw offsets, so a moved member of ophead_rec must stop
// the build. Positions without a check of their own follow from a checked one, such as 760 from
// the codes at 749.
static_assert(offsetof(ophead_rec, date_despatched) == 262 && offsetof(ophead_rec, address) == 32 &&
              offsetof(ophead_rec, vehicle_ref) == 444 && offsetof(ophead_rec, delmeth_code) == 569 &&
              offsetof(ophead_rec, ship_flag) == 747 && offsetof(ophead_rec, customer_codes) == 749 &&
              offsetof(ophead_rec, text_793) == 793 && offsetof(ophead_rec, shipping_figure) == 915 &&
              offsetof(ophead_rec, shipping_amount) == 919 && offsetof(ophead_rec, ship_dept) == 973);

// The context's text of a text field.
char* field_text_of(ascii_import_ctx& ctx, int id) {
  // total_packages and total_ship_weight have no text and end at the null pointer. Both callers
  // deal with these two before they ask for a text.
  switch (id) {
    case ascii_header_field::order_number: return ctx.order_number;
    case ascii_header_field::split_order: return ctx.split_order;
    case ascii_header_field::hold_order: return ctx.hold_order;
    case ascii_header_field::hold_back_order: return ctx.hold_back_order;
    case ascii_header_field::date_despatched: return ctx.date_despatched;
    case ascii_header_field::comment: return ctx.comment;
    case ascii_header_field::vehicle_reference: return ctx.vehicle_reference;
    case ascii_header_field::delivery_method: return ctx.delivery_method;
    case ascii_header_field::payer: return ctx.payer;
    case ascii_header_field::responsibility: return ctx.responsibility;
    case ascii_header_field::shipping_note_ind: return ctx.shipping_note_ind;
    case ascii_header_field::delivery_reason: return ctx.delivery_reason;
    case ascii_header_field::shipping_text: return ctx.shipping_text;
    case ascii_header_field::appearance: return ctx.appearance;
    case ascii_header_field::shipping_dept: return ctx.shipping_dept;
    default: break;
  }
  // The subtraction needs the address ids, and likewise the shipper ids, to be consecutive:
  // address3 gives index 2.
  if (id >= ascii_header_field::address1 && id <= ascii_header_field::address5) return ctx.address[id - ascii_header_field::address1];
  if (id >= ascii_header_field::shipper_code1 && id <= ascii_header_field::shipper_code3) return ctx.shipper_code[id - ascii_header_field::shipper_code1];
  return nullptr;
}

// The comparison is exact, upper and lower case included. An unknown name gives null, which
// ascii_header_field_parse logs as "bad_header_field".
const header_field* find_field(const char* name) {
  for (const header_field& f : header_fields)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

// Checks and stores the value; false when the check fails.
bool take_value(ascii_import_ctx& ctx, const header_field& f, const char* value) {
  // Numbers leave before the text part below, which would cut them to width 0 and has no place to
  // store them.
  if (f.kind == check::packages || f.kind == check::weight) {
    double number = 0;
    // Zero is accepted; a negative number is refused even when numchk can read it.
    if (numchk(value, &number, f.kind == check::packages ? 0 : 5) < 0 || number < 0) return false;
    // The header keeps the packages as a 32-bit count.
    if (f.kind == check::packages && number > std::numeric_limits<std::int32_t>::max()) return false;
    // The cast cannot overflow after the range check: 2147483647 is still stored, 2147483648 has
    // been refused.
    if (f.kind == check::packages) ctx.total_packages = static_cast<std::int32_t>(number);
    else ctx.total_ship_weight = number;
    return true;
  }
  char text[ascii_value_width + 1];
  // Pads with blanks and cuts to the width before checking, so the checks see exactly what is
  // stored. "AB" in a field of 10 gets eight blanks; a longer value is cut without a refusal.
  std::snprintf(text, sizeof text, "%-*.*s", f.width, f.width, value);
  switch (f.kind) {
    // Only one character is left here, so "Yes" passes as "Y", while an empty value has become a
    // blank and is refused.
    case check::yes_no:
      if (text[0] != 'Y' && text[0] != 'N') return false;
      break;
    case check::split:
      if (text[0] != 'S' && text[0] != 'M') return false;
      break;
    case check::date: {
      const long day = datchk(text);
      if (day < 0) return false;
      // A value that datchk reads as no date is replaced by the system date, refreshed by gettime
      // just before. The field then still counts as given.
      if (day == kNoDay) {
        gettime(Getsyspdate(), Getsystime(), Getsysdate());
        std::snprintf(text, sizeof text, "%-8.8s", Getsysdate());
      }
      break;
    }
    case check::narrative:
      if (narrative_check(f.narrative_type, text, 0, 1) != -1) return false;
      break;
    case check::shipper:
      if (ShipperNameAddress(text, nullptr) == 0) return false;
      break;
    default:
      break;
  }
  // Reached only after the check, so a refused value leaves the context's text as it was. The
  // target must hold the width plus the terminator.
  std::snprintf(field_text_of(ctx, f.id), static_cast<std::size_t>(f.width) + 1, "%s", text);
  return true;
}

}  // namespace

int ascii_header_field_parse(ascii_import_ctx& ctx, const char* name, const char* value) {
  const header_field* f = find_field(name);
  if (!f) {
    ascii_log(ctx, 2, nullptr, fmsg("bad_header_field", name, nullptr), nullptr);
    return 0;
  }
  // The first accepted value stands; a second line with the same name is refused rather than
  // overwriting it.
  if (ctx.header_given[f->id]) {
    ascii_log(ctx, 2, nullptr, fmsg("dup_header_field", name, nullptr), nullptr);
    return 0;
  }
  if (!take_value(ctx, *f, value)) {
    ascii_log(ctx, 2, nullptr, fmsg("bad_header_value", name, nullptr), nullptr);
    return 0;
  }
  // Set last, so a name whose value was refused is not yet taken for a duplicate.
  ctx.header_given[f->id] = 1;
  return -1;
}

int ascii_read_header(ascii_import_ctx& ctx) {
  // The field texts of the previous order are not cleared. They may be used only where
  // header_given is set, which is why the flags must be reset for each order.
  std::memset(ctx.header_given, 0, sizeof ctx.header_given);
  std::memset(ctx.customer_name, 0, sizeof ctx.customer_name);
  const bool accepted = ascii_read_fields(ctx, [&](const char* name, const char* value) {
    ctx.refused_line = 0;
    return ascii_header_field_parse(ctx, name, value);
  });
  // Tested before the result of the fields, so that a missing DETAIL block is logged even when a
  // field was refused as well.
  if (!ascii_keyword_is(ctx, "DETAIL")) {
    ascii_log(ctx, 2, nullptr, fmsg("no_detail", nullptr), nullptr);
    return 0;
  }
  if (!accepted) return 0;
  // The order number is the only field an order cannot do without; the others may be left out.
  if (!ctx.header_given[ascii_header_field::order_number]) {
    ascii_log(ctx, 2, nullptr, fmsg("miss_header_field", "order_no", nullptr), nullptr);
    return 0;
  }
  return -1;
}

void ascii_apply_header(ascii_import_ctx& ctx, ophead_rec& header) {
  char* row = reinterpret_cast<char*>(&header);
  // The system date goes into the context as well as the header, but header_given stays unset,
  // since the file did not give it.
  if (!ctx.header_given[ascii_header_field::date_despatched]) {
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    std::snprintf(ctx.date_despatched, sizeof ctx.date_despatched, "%-8.8s", Getsysdate());
  }
  std::snprintf(header.date_despatched, sizeof header.date_despatched, "%s", ctx.date_despatched);
  for (const header_field& f : header_fields) {
    // A field that was not given leaves the header's own value alone. Position -1 marks values
    // that do not go into the header row, and the date has been stored above.
    if (f.header_position < 0 || f.id == ascii_header_field::date_despatched || !ctx.header_given[f.id]) continue;
    if (f.id == ascii_header_field::total_packages) {
      header.shipping_figure = ctx.total_packages;
    } else if (f.id == ascii_header_field::total_ship_weight) {
      header.shipping_amount = ctx.total_ship_weight;
    } else if (f.id == ascii_header_field::shipping_note_ind && header.ship_flag[0] == 'P') {
      ascii_log(ctx, 1, nullptr, fmsg("ship_note_printed", nullptr), nullptr);
    } else {
      // Copies the terminator too: the 10 characters at 760 end with a zero byte at 770, just
      // before the next code at 771.
      std::memcpy(row + f.header_position, field_text_of(ctx, f.id), static_cast<std::size_t>(f.width) + 1);
    }
  }
}
