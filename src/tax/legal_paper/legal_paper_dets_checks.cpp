// The checks of the legal-paper details screen, on set 1 or, moved into
// set 1's places of a working copy, on set 2.
#include "src/tax/legal_paper/legal_paper_dets_checks.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/standard_comment_row.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/narratives.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_lookups.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Decides whether the entered details of a document may be accepted, and names the field to return
// to when they may not. The work is done on copies of both rows, so that set 2 can be moved into
// set 1's places and pass through the same document checks without touching the caller's data. A
// Checks object carries the document kind, which sets how strict the checks are, and the result.
// The header accessors and the transit digit rule are shared with the details screen.
constexpr std::size_t kCarrierOffset = 760;
constexpr std::size_t kLicenceOffset = 444;
constexpr std::size_t kNetWeightOffset = 919;
// The accessors below reach into the header by byte position. These asserts stop the build if the
// row's layout shifts, where otherwise wrong bytes would be read or overwritten.
static_assert(offsetof(ophead_rec, customer_codes[1]) == kCarrierOffset);
static_assert(offsetof(ophead_rec, vehicle_ref) == kLicenceOffset);
static_assert(offsetof(ophead_rec, shipping_amount) == kNetWeightOffset);

constexpr int kCheckInstance = 1;

// The format pads the code to the width of the key. No row is asked for, as only its presence
// matters.
bool exists(int file, const char* format, const char* code) {
  char key[121];
  std::snprintf(key, sizeof key, format, code);
  return FileRead(file, kCheckInstance, "D", 1, key, 0, nullptr, 0) != 0;
}

// A number of the field's text within the range; a blank text is none.
bool in_range(const char* text, int highest) {
  if (blank(text)) return false;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // The rest after the number must be blank: "7" followed by a blank passes, "7a" does not. Both
  // ends of the range are allowed, and a number too large for long is still above the highest.
  return blank(end) && value >= 0 && value <= highest;
}

// Set 2 moved into set 1's places of the working copies.
void second_set_in_place(ophead_rec* header, opheadl_rec* lp) {
  lp_set2_into_set1(lp);
  // Carrier and licence have their places in the header, so they are moved separately, cut to
  // eight and ten characters.
  std::snprintf(lp_header_carrier(header), 9, "%.8s", lp->lp2_freight_comp);
  std::snprintf(lp_header_licence(header), 11, "%.10s", lp->lp2_licence);
}

// Keeps the outcome for one run of the checks. The field name goes straight into the caller's
// string, which must outlive this object.
class Checks {
 public:
  Checks(int kind, std::string* field) : kind_(kind), field_(field) {}
  bool failed() const { return failed_; }
  // A later failure replaces the field of an earlier one. Without a message the field is refused
  // silently.
  void fail(const char* field, const char* message = nullptr, const char* text1 = nullptr,
            const char* text2 = nullptr) {
    if (message) fpopmsg(message, text1, text2, 0);
    *field_ = field;
    failed_ = true;
  }
  // Credit notes are strict too, but where a check also asks applies, their blank fields are let
  // through.
  bool strict() const {
    return kind_ == lp_kind::invoice || kind_ == lp_kind::despatch || kind_ == lp_kind::credit_note;
  }
  bool credit_note() const { return kind_ == lp_kind::credit_note; }
  // A check applies to any document but a credit note, and to a field that
  // is filled in.
  bool applies(const char* value) const { return !credit_note() || !blank(value); }

 private:
  int kind_;
  std::string* field_;
  bool failed_ = false;
};

void second_set_checks(const opheadl_rec& lp, Checks& checks) {
  // The third party is required. This check and the two comment checks do not stop each other: a
  // bad third party and a bad second comment give two messages, and the cursor goes to comment2.
  if (blank(lp.third_party) || !exists(slcust_file_no, "%-8.8s", lp.third_party))
    checks.fail("third_party", "invalid_third_party");
  if (!blank(lp.comment1) && !exists(opcomm_file, "%-6.6s", lp.comment1))
    checks.fail("comment1", "invalid_comment", lp.comment1);
  if (!blank(lp.comment2) && !exists(opcomm_file, "%-6.6s", lp.comment2))
    checks.fail("comment2", "invalid_comment", lp.comment2);
  // Tried only when the three checks before it have passed.
  if (!checks.failed() && !lp_state_check(FileHandle(cestate_file, kCheckInstance), lp.del_state2, 0))
    checks.fail("del_state2", "invalid_state_code", lp.del_state2);
}

// The checks in their order, the first failure stopping the rest.
void document_checks(int kind, const ophead_rec* header, const opheadl_rec& lp, Checks& checks) {
  // An invoice with a blank hour is refused, a credit note with a blank hour passes, and an order
  // is not checked for it at all.
  if (checks.strict() && checks.applies(lp.hour_of_ship) && !in_range(lp.hour_of_ship, 24))
    return checks.fail("hour_of_ship", "hour_invalid");
  if (checks.strict() && checks.applies(lp.min_of_ship) && !in_range(lp.min_of_ship, 60))
    return checks.fail("min_of_ship", "min_invalid");
  // Holds for orders and quotations as well; only a credit note may leave it blank.
  if (checks.applies(lp.surcharge) && std::strcmp(lp.surcharge, "1") != 0 && std::strcmp(lp.surcharge, "2") != 0)
    return checks.fail("surcharge", "surcharge_invalid");
  if (checks.strict() && checks.applies(lp.vehicle_state) &&
      !lp_state_check(FileHandle(cestate_file, kCheckInstance), lp.vehicle_state, 0))
    return checks.fail("vehicle_state", "invalid_state_code", lp.vehicle_state);
  if (checks.applies(lp.doc_type) && !narrative_check("024", lp.doc_type, 1, 0)) return checks.fail("doc_type");
  char op_code[4];
  std::snprintf(op_code, sizeof op_code, "%-1.1s%-2.2s", lp.transit_code, lp.use_code);
  // The code must be on file first; only then is its digit compared with the one the delivery
  // state calls for.
  if (!lp_op_code_check(FileHandle(ceopcod_file, kCheckInstance), op_code, 0))
    return checks.fail("transit_code", "invalid_op_code", op_code);
  const char expected = lp_expected_transit_digit(lp.del_state, kind);
  if (lp.transit_code[0] != expected) {
    const std::string state = trimmed_right(lp.del_state);
    // Names the kind of destination for the message, testing the settings in the same order as
    // lp_expected_transit_digit so that text and digit agree.
    const std::string where = state == trimmed_right(GetSysKeyQuiet("LPLOCSTATE")) ? fmsg("local", 0)
                              : state == trimmed_right(GetSysKeyQuiet("LPEXPORT"))  ? fmsg("export", 0)
                                                                                     : std::string("OTHER");
    const char digit[2] = {expected, '\0'};
    return checks.fail("transit_code", "invalid_transit_code", where.c_str(), digit);
  }
  // The accessors take a header that can be written to, so the constant one is copied.
  ophead_rec copy = *header;
  // Leaves invoices and despatches, the strict kinds that are not credit notes.
  if (!checks.credit_note() && checks.strict() && blank(lp_header_licence(&copy)))
    return checks.fail("licence", "blank_vehicle_ref");
  if (!checks.credit_note() && blank(lp.doc_layout)) return checks.fail("doc_layout", "blank_doc_layout");
  const char* carrier = lp_header_carrier(&copy);
  if (checks.strict() && checks.applies(carrier) && !exists(plsupp_file, "%-8.8s", carrier))
    return checks.fail("freight_comp", "invalid_freight_co", carrier);
  if (checks.applies(lp.mode_of_tran) && !narrative_check("047", lp.mode_of_tran, 1, 1))
    return checks.fail("mode_of_tran");
}

}  // namespace

// Points into the row itself: writing through it changes the header, and it is valid only as long
// as the header is.
char* lp_header_carrier(ophead_rec* header) { return reinterpret_cast<char*>(header) + kCarrierOffset; }
char* lp_header_licence(ophead_rec* header) { return reinterpret_cast<char*>(header) + kLicenceOffset; }
double lp_header_net_weight(const ophead_rec* header) {
  double weight = 0;
  // Byte 919 is not aligned for a double, so the value is copied out bytewise instead of being
  // read through a pointer.
  std::memcpy(&weight, reinterpret_cast<const char*>(header) + kNetWeightOffset, sizeof weight);
  return weight;
}

// A local delivery state gives 5, an export one 7 and any other 6; for a credit note these become
// 1, 3 and 2. Trailing blanks do not matter, and a null state counts as blank.
char lp_expected_transit_digit(const char* del_state, int kind) {
  const bool inbound = kind == lp_kind::credit_note;
  const std::string state = trimmed_right(del_state ? del_state : "");
  if (state == trimmed_right(GetSysKeyQuiet("LPLOCSTATE"))) return inbound ? '1' : '5';
  if (state == trimmed_right(GetSysKeyQuiet("LPEXPORT"))) return inbound ? '3' : '7';
  return inbound ? '2' : '6';
}

int lp_dets_checks(bool second_set, int kind, const ophead_rec* header, const opheadl_rec* lp, std::string* field) {
  // Moving set 2 overwrites set 1's values, so it must happen on copies; the rows passed in stay
  // unchanged whatever the result.
  ophead_rec header_copy = *header;
  opheadl_rec lp_copy = *lp;
  Checks checks(kind, field);
  if (second_set) {
    second_set_in_place(&header_copy, &lp_copy);
    second_set_checks(lp_copy, checks);
  }
  // A set 2 already refused is not checked further, so the field it named is kept.
  if (!checks.failed()) document_checks(kind, &header_copy, lp_copy, checks);
  return checks.failed() ? 0 : -1;
}
