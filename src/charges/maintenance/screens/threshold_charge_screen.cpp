// The threshold charge screen: bands of a quantity or value, each with its
// value or percentage, banded ("T") or cumulative ("C").
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/charge_line_list.h"
#include "src/charges/maintenance/charge_screen_frame.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/schemes/scheme_printing.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/charges/section_charge_rows.h"
#include "src/pricing/currency/currency_browses.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/units/unit_browse.h"
#include "src/pricing/units/unit_definitions.h"

namespace {

// Edits a charge made of bands, each a from value, a to value and an amount or percentage. The
// lines live in one paged list whose first line also carries the header fields: kind, qualifier,
// unit and split discount. Each round redraws the header and the current page, reads the input
// back into the list and then acts on the key. On accept the list is checked as a whole, confirmed
// where open orders are concerned, and passed to threshold_charge_write.
constexpr const char* threshold_charge_screen_form = "threshold";
constexpr int header_fields = 4;  // kind, qualifier, unit, split discount
constexpr int threshold_charge_screen_line_fields = 3;    // from, to, value

// True just for a result of 1, so a missing row and a failed read look alike to the caller.
bool threshold_charge_screen_read_key(int file, const std::string& key, void* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return cg_table_read(file, "D", buffer, row) == 1;
}

// The unit is read from unit_flag, as on the part/full screen. The limits become numbers for the
// band checks, while the value stays text so that a blank can be told from zero.
charge_line_rec band_of(const cgratcod_rec& rate, const cgratdet_rec& rate_line) {
  charge_line_rec line{};
  std::snprintf(line.rate_qualifier, sizeof line.rate_qualifier, "%s", rate.rate_qualifier);
  std::snprintf(line.unit, sizeof line.unit, "%.6s", rate.unit_flag);
  std::snprintf(line.value, sizeof line.value, "%.7s", rate_line.rate_value);
  line.band_low = std::atof(rate_line.band_low);
  line.band_high = std::atof(rate_line.band_high);
  return line;
}

// The stored bands of the charge, numbered from "0001".
void threshold_charge_screen_load(const char* charge_code, const cgchcode_rec& stored, charge_line_pages* pages) {
  // The two kinds are stored differently. "T" keeps one rate under detail 1 with a rate line for
  // each band; "C" keeps a detail for each band, each with its own rate and a single line "0001".
  // Any other kind loads nothing.
  const std::string kind = field_text(stored.threshold_kind);
  if (kind == "T") {
    cgratcod_rec rate{};
    if (threshold_charge_screen_read_key(cgratcod_file, detail_key(charge_code, 1), &rate))
      for (const cgratdet_rec& rate_line : cg_rows_with_prefix<cgratdet_rec>(cgratdet_file, detail_key(charge_code, 1).c_str()))
        pages->lines.push_back(band_of(rate, rate_line));
  } else if (kind == "C") {
    char code[12];
    // Padding to the full 8 characters keeps the prefix from matching longer codes: "AB" unpadded
    // would also find the rows of "ABC".
    std::snprintf(code, sizeof code, "%-8.8s", charge_code);
    for (const cgchgdet_rec& detail : cg_rows_with_prefix<cgchgdet_rec>(cgchgdet_file, code)) {
      const std::string rate_code(detail.rate_code, 12);
      cgratcod_rec rate{};
      cgratdet_rec rate_line{};
      // The results are not tested: the band takes its place in the list either way, and failures
      // are left to the screen's failed-read count.
      threshold_charge_screen_read_key(cgratcod_file, rate_code, &rate);
      threshold_charge_screen_read_key(cgratdet_file, rate_code + "0001", &rate_line);
      pages->lines.push_back(band_of(rate, rate_line));
    }
  }
  // Lines are numbered by position, and each gets the charge's kind and split discount, since the
  // screen shows these from whichever line is first.
  int n = 0;
  for (charge_line_rec& line : pages->lines) {
    sequence_of(++n).copy(line.line_number, 4);
    std::snprintf(line.kind, sizeof line.kind, "%s", kind.c_str());
    std::snprintf(line.split_discount, sizeof line.split_discount, "%.1s", stored.split_discount);
  }
}

bool unit_or_currency(const std::string& code) {
  return !code.empty() && cg_token_part_safe(code) && (unit_exists(1, code.c_str()) || currency_exists(code.c_str()));
}

// A band from 0 to 0 with a value filled in is not blank.
bool blank_band(const charge_line_rec& line) {
  return field_text(line.value).empty() && line.band_low == 0 && line.band_high == 0;
}

// Whether an order not yet invoiced uses the scheme. A link or an order
// header that cannot be read counts as such an order: the change is then
// asked for, never let through because a table failed.
bool scheme_used_by_open_order(const std::string& scheme) {
  // The scheme must be exactly 4 characters, padded if shorter, because it is compared with the
  // first 4 characters of each link.
  char key[121];
  std::snprintf(key, sizeof key, "%s", scheme.c_str());
  opheadsc_rec link{};
  bool found = FileRead(opheadsc_file, 1, "D", 2, key, 0, &link, 0);
  // The key holds just the scheme code, so when the direct read finds no link the search moves on
  // to the next one. The loop condition then rejects a link of another scheme.
  if (!found && !cg_read_failed()) found = FileRead(opheadsc_file, 1, "N", 2, key, 0, &link, 0);
  for (; found && std::string(link.scheme_code, 4) == scheme;
       found = FileRead(opheadsc_file, 1, "N", 2, key, 0, &link, 0)) {
    char order_key[121];
    std::snprintf(order_key, sizeof order_key, "%.10s", link.order_no);
    ophead_rec order{};
    // A header that was read counts unless its status is '8'. One that was not read counts if the
    // read failed; if it is simply absent, the link is passed over.
    if (FileRead(ophead_file, 1, "D", 1, order_key, 0, &order, 0) ? order.status[0] != '8' : cg_read_failed())
      return true;
  }
  // Tells the two ways of running out of rows apart: no further links gives false, a failed read
  // gives true.
  return !found && cg_read_failed();
}

}  // namespace

std::pair<const char*, const char*> threshold_header_check(charge_line_rec& first,
                                                           const std::string& stored_kind,
                                                           const cgchgsch_rec& header) {
  const std::string kind = field_text(first.kind);
  if (kind != "C" && kind != "T") return {"invalid_cum_thresh", "cum_thresh"};
  // The kind of a stored charge is fixed, since "T" and "C" keep their bands in different rows. A
  // new charge has an empty stored kind and may take either.
  if (!stored_kind.empty() && stored_kind != kind) return {"no_change_thresh", "cum_thresh"};
  if (field_text(first.split_discount).empty()) return {"invalid_split_disc", "split_discount"};
  if (flag_is(first.split_discount, 'Y') && flag_is(header.level, 'L')) return {"split_only_order", "split_discount"};
  if (!rate_qualifier_check(first.rate_qualifier)) return {"invalid_rate_qual", "rate_qualifier"};
  // Unlike the other two charge screens, this one accepts a currency as well as a unit, as bands
  // may measure a value.
  if (!unit_or_currency(field_text(first.unit))) return {"invalid_unit_curr", "unit_type"};
  return {"", ""};
}

// Needs at least one line, because the header is checked on the first. The number returned is the
// failing line counted from 0; header errors return 0.
std::tuple<const char*, const char*, int> threshold_lines_check(std::vector<charge_line_rec>& lines,
                                                                const std::string& stored_kind,
                                                                const cgchgsch_rec& header) {
  const auto [header_message, header_field] = threshold_header_check(lines.front(), stored_kind, header);
  if (header_message[0]) return {header_message, header_field, 0};
  // Below any allowed start, so that the first band may begin at 0.
  double previous_high = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const charge_line_rec& line = lines[i];
    // The first line counts even when blank, so an empty list fails for its missing value. Later
    // blank lines are tolerated, but just at the end.
    const bool counts = i == 0 || !blank_band(line);
    const int n = static_cast<int>(i);
    // Bands may touch but not overlap: after 0 to 10, a band from 10 passes and one from 9 is
    // refused.
    if ((counts && line.band_low < previous_high) || line.band_low < 0) return {"invalid_qty_from", "from_value", n};
    if (counts && line.band_low > line.band_high) return {"invalid_qty_to", "to_value", n};
    if (counts && field_text(line.value).empty()) return {"invalid_amount_perc", "value_perc", n};
    // A blank line with a filled one somewhere below is a gap, reported on the blank line itself.
    if (!counts)
      for (std::size_t j = i + 1; j < lines.size(); ++j)
        if (!blank_band(lines[j])) return {"no_blank_line", "from_value", n};
    previous_high = line.band_high;
  }
  return {"", "", 0};
}

// Returns -1 to go ahead, without asking if no open order uses the scheme, and 0 if the operator
// declines.
int cumulative_change_confirm(const cgchgsch_rec& header) {
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", header.scheme_code);
  if (!scheme_used_by_open_order(std::string(key, 4))) return -1;
  allowkey(fkey::abandon, fkey::accept, 0);
  return poplist(fmsg("confirm_change", 0), fmsg("f1_f9confirm", 0), nullptr) == fkey::accept ? -1 : 0;
}

int charge_threshold_screen(const char* charge_code, cgchcode_rec* charge, cgchgsch_rec* header, int mode,
                            const char* product_hierarchy) {
  charge_screen_frame frame(threshold_charge_screen_form);
  charge_line_pages pages;
  pages.page_size = line_array_rows(threshold_charge_screen_form, "value_perc");
  cgchcode_rec stored{};
  std::string stored_kind;
  const int failed_before = cg_failed_read_count();
  // A scheme marked "NEWREC" is not looked up. Its stored kind stays empty, which leaves the
  // choice of kind open and skips the confirmation on accept.
  if (field_text(header->new_scheme) != "NEWREC" && threshold_charge_screen_read_key(cgchcode_file, charge_code, &stored)) {
    stored_kind = field_text(stored.threshold_kind);
    threshold_charge_screen_load(charge_code, stored, &pages);
  }
  if (charge_load_refused(charge_code, mode, failed_before)) return 0;
  // The code below takes the front line without testing, so the list must hold at least one.
  if (pages.lines.empty()) pages.append();
  pages.first_page();
  charge_line_rec& head = pages.lines.front();
  if (field_text(head.split_discount).empty()) std::snprintf(head.split_discount, sizeof head.split_discount, "N");
  int result = 0;
  int start = 1;
  for (;;) {
    // Fetched anew each round, because a reference into the vector does not survive the vector
    // growing.
    charge_line_rec& first = pages.lines.front();
    putfield(threshold_charge_screen_form, "cum_thresh", first.kind, "rate_qualifier", first.rate_qualifier, "unit_type", first.unit,
             "split_discount", first.split_discount, 0);
    // Rows count from 1, hence the extra element. The argument list points into these buffers, so
    // they must stay in place until the input has been read back.
    std::vector<std::array<char, 16>> lows(pages.page_size + 1), highs(pages.page_size + 1);
    std::vector<screen_detail::Arg> args = screen_detail::arg_list(
        "cum_thresh", 1, first.kind, "S1", "rate_qualifier", 1, first.rate_qualifier, "S10", "unit_type", 1,
        first.unit, "S6", "split_discount", 1, first.split_discount, "S1");
    for (int row = 1; row <= pages.page_size; ++row) {
      const bool shown = row <= pages.on_page();
      charge_line_rec* line = shown ? &pages.lines[pages.first + row - 1] : nullptr;
      if (shown) {
        std::snprintf(lows[row].data(), 16, "%.2f", line->band_low);
        std::snprintf(highs[row].data(), 16, "%.2f", line->band_high);
        args.push_back(screen_detail::to_arg("from_value")), args.push_back(screen_detail::to_arg(row));
        args.push_back(screen_detail::to_arg(lows[row].data())), args.push_back(screen_detail::to_arg("N11.2"));
        args.push_back(screen_detail::to_arg("to_value")), args.push_back(screen_detail::to_arg(row));
        args.push_back(screen_detail::to_arg(highs[row].data())), args.push_back(screen_detail::to_arg("N11.2"));
        args.push_back(screen_detail::to_arg("value_perc")), args.push_back(screen_detail::to_arg(row));
        args.push_back(screen_detail::to_arg(line->value)), args.push_back(screen_detail::to_arg("S8"));
      } else {
        // Wipes what a fuller page may have left in this row. The row gets no input arguments, so
        // it cannot be typed into.
        putarray(threshold_charge_screen_form, "from_value", row, "", "to_value", row, "", "value_perc", row, "", 0);
      }
    }
    if (mode == charge_mode_display) {
      // Input is what otherwise shows the band values, and display mode leaves before it, so the
      // rows are drawn here.
      for (int row = 1; row <= pages.on_page(); ++row) {
        const charge_line_rec& line = pages.lines[pages.first + row - 1];
        char low[16], high[16];
        std::snprintf(low, sizeof low, "%-7.2f", line.band_low);
        std::snprintf(high, sizeof high, "%-7.2f", line.band_high);
        putarray(threshold_charge_screen_form, "from_value", row, low, "to_value", row, high, "value_perc", row, line.value, 0);
      }
      charge_display_wait();
      result = -1;
      break;
    }
    fkeys(fmsg("list_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::f6, 1, fkey::f8, 1, fkey::accept, 1, fkey::f10, 1, 0);
    getarray_list(threshold_charge_screen_form, 1, start, args);
    const int key = *Getfnkey();
    // Must come before page_key, which may change pages.first and so the line each row stands for.
    // Values and header fields need no such step, as the form edits them in place.
    for (int row = 1; row <= pages.on_page(); ++row) {
      pages.lines[pages.first + row - 1].band_low = std::atof(lows[row].data());
      pages.lines[pages.first + row - 1].band_high = std::atof(highs[row].data());
    }
    if (key == fkey::abandon) break;
    start = *Getfieldnum();
    if (key == fkey::lookup) {
      // Field 3 is the unit type, the one field with a lookup.
      if (start != 3) {
        fpopmsg("no_browse", 0);
        continue;
      }
      const std::string unit_caption = fmsg("b_unit_code", 0), currency_caption = fmsg("b_currency", 0);
      const int choice = pcselbrw(unit_caption.c_str(), currency_caption.c_str(), 0);
      // Choice 2 is the unit browse and 3 the currency browse; another result changes nothing. The
      // chosen code appears when the next round redraws the header.
      if (choice == 2) unit_browse(first.unit, 0);
      if (choice == 3) {
        cencur_rec currency{};
        char code[8] = {};
        if (currency_browse(FileHandle(kCencurFile, 1), code, &currency)) std::snprintf(first.unit, sizeof first.unit, "%.3s", code);
      }
      continue;
    }
    // True when the key was a paging or list key and has been dealt with; start may have been
    // moved to suit.
    if (pages.page_key(key, header_fields, threshold_charge_screen_line_fields, &start)) continue;
    if (key == fkey::f10) threshold_charge_print(pages.lines);
    if (key != fkey::accept) continue;
    const auto [message, field, line] = threshold_lines_check(pages.lines, stored_kind, *header);
    if (message[0]) {
      fpopmsg(message, 0);
      if (std::string(field) == "cum_thresh") start = 1;
      else if (std::string(field) == "rate_qualifier") start = 2;
      else if (std::string(field) == "unit_type") start = 3;
      else if (std::string(field) == "split_discount") start = 4;
      else {
        // Has to run before the sum below, which needs pages.first of the page that shows the
        // failing line.
        pages.show_line(line);
        const int offset = std::string(field) == "from_value" ? 0 : std::string(field) == "to_value" ? 1 : 2;
        start = header_fields + (line - pages.first) * threshold_charge_screen_line_fields + offset + 1;
      }
      continue;
    }
    // Asked for stored cumulative charges of order-level schemes. Declining returns to the form
    // with the entries kept.
    if (stored_kind == "C" && flag_is(header->level, 'O') && cumulative_change_confirm(*header) == 0) continue;
    // A copy rather than a reference, since the loop also writes to the first line and memcpy must
    // not copy a buffer onto itself.
    const charge_line_rec head_line = pages.lines.front();
    for (charge_line_rec& each : pages.lines) {
      // The operator enters kind and qualifier once, so lines added later get them here. The unit
      // travels as a separate argument of the write.
      std::memcpy(each.kind, head_line.kind, sizeof each.kind);
      std::memcpy(each.rate_qualifier, head_line.rate_qualifier, sizeof each.rate_qualifier);
    }
    LinkedList list{};
    charge_lines_to_list(pages.lines, &list);
    charge_write_begins();
    const bool written = threshold_charge_write(charge_code, &list, field_text(head_line.unit), *header,
                                                product_hierarchy ? product_hierarchy : "") == -1;
    // The list is needed just for the write and is released whether or not that succeeded.
    list_free(&list);
    result = charge_save_finish(written, *header, charge, charge_code, field_text(head_line.split_discount),
                                field_text(head_line.kind));
    break;
  }
  return result;
}
