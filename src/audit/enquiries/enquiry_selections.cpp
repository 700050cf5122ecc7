// Selections and key ranges of an enquiry window.
#include "src/audit/enquiries/enquiry_selections.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/qel_values.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/dictionary/dict_checks.h"

namespace {

// Turns the selection texts of a window into bounds, a key range and a test for rows.
// ParseSelection splits a text at its colon and checks each side; a reference is kept as a window
// name plus a column. Before a read, BuildKeyRange resolves the bounds to values, taking
// references from the current row of the window they name, then picks a key and builds its low and
// high texts. RowPassesSelections compares the table's row with those same values, so it depends
// on BuildKeyRange having run since the bounds or the referenced rows changed.
constexpr int kEnquirySelectionsMostKeys = 20;
constexpr int kLongestReferenced = 200;
constexpr char kReferenceMark = '.';

// A bound with a full stop that does not begin with a digit names a window's column.
bool is_reference(const std::string& bound) {
  // "ORD.NUMBER" is a reference, while the leading digit keeps "12.50" a value.
  return bound.find(kReferenceMark) != std::string::npos &&
         !(bound.size() > 0 && std::isdigit(static_cast<unsigned char>(bound[0])));
}

// A value bound: valid text of the column's type, with no more decimals than allowed.
int check_value(const EnquiryColumn& column, const std::string& bound) {
  if (!CheckColumnValue(column.column, bound.c_str(), 1)) return 0;
  // Only real columns have a limit on decimals, and a negative number of decimals, the default,
  // means no limit.
  if (column.column->type == dbtype::real && column.decimals >= 0) {
    double number = 0;
    if (numchk(bound.c_str(), &number, column.decimals) == kNumberTooManyDecimals) {
      fpopmsg("too_many_dec", 0);
      return 0;
    }
  }
  return 1;
}

int check_bound(EnquiryContext& context, std::string& bound, const DbColumn** reference, EnquiryColumn& column,
                int reach) {
  *reference = nullptr;
  if (bound.empty()) return 1;  // an empty bound leaves that side open
  if (is_reference(bound)) return CheckReference(context, bound, reference, reach, bound.find(kReferenceMark));
  return check_value(column, bound);
}


}  // namespace

int ParseSelection(EnquiryContext& context, const std::string& expression, EnquiryColumn& column, int reach,
                   bool split_only) {
  const std::size_t colon = expression.find(':');
  // "10:20" gives 10 and 20, "10" gives 10 on both sides and so an exact match, and "10:" leaves
  // the high side open. Only the first colon splits: "1:2:3" gives 1 and "2:3".
  column.low_bound = colon == std::string::npos ? expression : expression.substr(0, colon);
  column.high_bound = colon == std::string::npos ? expression : expression.substr(colon + 1);
  column.low_reference = column.high_reference = nullptr;
  // Without checks both references stay null, so ResolveBound takes the texts literally.
  if (split_only) return 1;
  if (!check_bound(context, column.low_bound, &column.low_reference, column, reach)) return 0;
  // CheckReference answers -1 for success; this turns any success into 1.
  return check_bound(context, column.high_bound, &column.high_reference, column, reach) ? 1 : 0;
}

int CheckReference(EnquiryContext& context, std::string& bound, const DbColumn** reference, int reach,
                   std::size_t dot) {
  const std::string window_name = trimmed_left(trimmed_right(bound.substr(0, dot)));
  if (window_name.size() > kEnquiryNameWidth) {
    fpopmsg("xref_window_missing", window_name.c_str(), 0);
    return 0;
  }
  const DbTable* table = nullptr;
  // "P" means the caller's row only when the enquiry has a related table; otherwise it is looked
  // up like any window name.
  if (window_name == "P" && context.related) {
    table = context.related;
  } else {
    const EnquiryWindow* window = FindWindow(context, window_name);
    if (!window) {
      fpopmsg("xref_window_missing", window_name.c_str(), 0);
      return 0;
    }
    if (window->sequence == 0) {
      fpopmsg("xref_window_detail", window_name.c_str(), 0);
      return 0;
    }
    // A reference must point to an earlier window: with a reach of 3, sequences 1 and 2 are
    // accepted and 3 is refused. A reach of 0 lifts this check.
    if (reach != 0 && window->sequence >= reach) {
      fpopmsg("xref_window_too_late", window_name.c_str(), 0);
      return 0;
    }
    table = window->table->table;
  }
  const std::string column_name = trimmed_left(trimmed_right(bound.substr(dot + 1)));
  if (column_name.size() > kEnquiryNameWidth) {
    fpopmsg("column_missing", column_name.c_str(), table->name.c_str(), 0);
    return 0;
  }
  const DbColumn* found = nullptr;
  if (!CheckDictColumn(table, column_name.c_str(), 'E', 1, &found, nullptr)) return 0;
  // ResolveBound converts the value in a buffer sized by this same limit, so the two must change
  // together.
  if (found->length > kLongestReferenced) {
    fpopmsg("col_too_long", column_name.c_str(), 0);
    return 0;
  }
  // The bound shrinks to the window name, "ORD.NUMBER" becoming "ORD", and the column lives on in
  // the reference. ResolveBound relies on this; the full text remains only in the selection.
  bound = window_name;
  *reference = found;
  return -1;
}

int ConvertSelectionText(std::string& out, const std::string& text, int type, const char* direction) {
  const std::size_t colon = text.find(':');
  std::vector<std::string> sides;
  if (colon == std::string::npos) {
    sides.push_back(text);
  } else {
    sides.push_back(text.substr(0, colon));
    sides.push_back(text.substr(colon + 1));
  }
  std::string result;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    if (i) result += ':';
    // A reference names a column and is no value, so it passes through unconverted.
    if (is_reference(sides[i])) {
      result += sides[i];
      continue;
    }
    // The converted text may be longer than the input. The buffer has at least 81 bytes, and 40
    // more than a long side with its terminator: 119 for 78 characters.
    std::vector<char> converted(std::max<std::size_t>(sides[i].size() + 1, 41) + 40, '\0');
    if (!ValueToExternal(converted.data(), sides[i].c_str(), type, direction)) return 0;
    result += converted.data();
  }
  // The limit applies to both sides and the colon together. The output is set only after this
  // check, so a failure leaves the caller's text unchanged.
  if (result.size() > kSelectionWidth) {
    fpopmsg("too_large_formatted", 0);
    return 0;
  }
  out = result;
  return -1;
}

int ResolveBound(std::string& value, const std::string& bound, const EnquiryColumn& column,
                 const DbColumn* reference, const EnquiryCall& call, EnquiryContext& context) {
  if (!reference) {
    value = trimmed_right(bound);
    return -1;
  }
  if (reference->length > kLongestReferenced) return 0;
  const char* row = nullptr;
  if (bound == "P") {
    row = static_cast<const char*>(call.caller_row);
  } else {
    const EnquiryWindow* window = FindWindow(context, bound);
    if (window && window->current_line >= 0)
      row = window->page_rows[static_cast<std::size_t>(window->current_line)].data();
  }
  // Without a current row in the referenced window the bound has no value, and BuildKeyRange then
  // fails as a whole.
  if (!row) return 0;
  char text[kLongestReferenced + 1] = {};
  // A value that cannot be converted counts as empty and does not fail here.
  if (!ColumnToText(reference, text, row + reference->offset, 25)) text[0] = '\0';
  const std::string cut(text, strnlen(text, kSelectionWidth));
  // The referenced column may have another type, so its text must also be valid for the column
  // being selected.
  if (!CheckColumnValue(column.column, cut.c_str(), 0)) return 0;
  value = trimmed_right(cut);
  return -1;
}

// Writes one part at the given position, fitted to the column's width. The position moves only on
// request, which lets BuildKeyRange write the same part into two keys from one offset.
void AppendKeyPart(std::string& key, int* position, const std::string& value, bool fill, const DbColumn* column,
                   void* scratch_row, bool advance) {
  const int width = column->length;
  std::string text = fit_text(value.c_str(), width);
  // An open high side must not end the range at blanks, so an empty part is filled with HighChar.
  // Low and start keys pass false and stay blank.
  if (fill && text.find_first_not_of(' ') == std::string::npos) {
    text.assign(HighChar(width), static_cast<std::size_t>(width));
  } else if (column->type == dbtype::day_text && !blank_text(text.c_str(), 8)) {
    // A day is converted through the scratch row, which must have the table's row layout because
    // the result is read back at the column's offset.
    qelstrtodbval(value.c_str(), column, scratch_row);
    text = fit_text(static_cast<const char*>(scratch_row) + column->offset, width);
  }
  const std::size_t at = static_cast<std::size_t>(*position);
  if (key.size() < at + text.size()) key.resize(at + text.size(), ' ');
  key.replace(at, text.size(), text);
  // The text is cut at 120 characters but the position still advances by the full width, so later
  // parts keep their true offsets and are cut in turn.
  if (key.size() > kKeyWidth) key.resize(kKeyWidth);
  if (advance) *position += width;
}

int ChooseKey(const DbTable* table, const std::string& window_name, EnquiryContext& context) {
  if (table->keys.size() > kEnquirySelectionsMostKeys) aborterr(fmsg("too_many_indexes", 0));
  int best = -1, best_small = 0, best_large = 0;
  int best_sum_key = -1, best_sum = 0;
  for (std::size_t k = 0; k < table->keys.size(); ++k) {
    int low_count = 0, high_count = 0;
    bool low_run = true, high_run = true;
    for (const DbColumn* part : table->keys[k].parts) {
      auto found = context.columns.find(EnquiryColumnKey(window_name, part->name));
      const EnquiryColumn* column = found == context.columns.end() ? nullptr : &found->second;
      // A reference counts as a bound even when its value came out empty.
      const bool low = column && (column->low_reference || !column->low_value.empty());
      const bool high = column && (column->high_reference || !column->high_value.empty());
      low_run = low_run && low;
      high_run = high_run && high;
      // Only an unbroken run of leading parts counts: with bounds on parts 1 and 3 of a key the
      // count is 1.
      low_count += low_run;
      high_count += high_run;
    }
    if (low_count > 0 && high_count > 0) {
      const int small = std::min(low_count, high_count), large = std::max(low_count, high_count);
      // The key with the larger of the smaller counts wins, then the larger of the other: 2 low
      // and 2 high beat 1 and 3. On a full tie the earlier key stays.
      if (best < 0 || small > best_small || (small == best_small && large > best_large)) {
        best = static_cast<int>(k), best_small = small, best_large = large;
      }
    }
    // The fallback for when no key is bounded on both sides: the greatest total of leading bounds,
    // or the first key when nothing is bounded.
    if (low_count + high_count > best_sum) best_sum_key = static_cast<int>(k), best_sum = low_count + high_count;
  }
  if (best >= 0) return best;
  return best_sum_key >= 0 ? best_sum_key : 0;
}

int BuildKeyRange(const EnquiryCall& call, EnquiryWindow& window, char mode, EnquiryContext& context) {
  // All columns are resolved before the key is chosen, because ChooseKey looks at the resolved
  // values.
  for (EnquiryColumn* column : WindowColumns(context, window.window_name)) {
    if (!ResolveBound(column->low_value, column->low_bound, *column, column->low_reference, call, context) ||
        !ResolveBound(column->high_value, column->high_bound, *column, column->high_reference, call, context))
      return 0;
    // Capitals sort before small letters in ASCII, so "Smith" on both sides becomes SMITH to
    // smith, a range that holds every mix of case. It holds other names too, which the row test
    // must drop.
    if (column->definition.case_sensitive[0] == 'N') {
      column->low_value = upper_text(column->low_value.c_str());
      column->high_value = lower_text(column->high_value.c_str());
    }
  }
  const DbTable* table = window.table->table;
  int number = std::atoi(window.key_number_text.c_str());
  int index = 0;
  // A blank key number text reads as 0 and leaves the choice to ChooseKey; a number absent from
  // the table aborts.
  if (number == 0) {
    index = ChooseKey(table, window.window_name, context);
  } else {
    const auto found = std::find_if(table->keys.begin(), table->keys.end(),
                                    [&](const DbKey& key) { return key.number == number; });
    if (found == table->keys.end()) aborterr("error 6");
    index = static_cast<int>(found - table->keys.begin());
  }
  const DbKey& key = table->keys[static_cast<std::size_t>(index)];
  window.key_number = key.number;
  window.key_unique = key.unique;
  window.key_offset = key.parts.empty() ? 0 : key.parts.front()->offset;
  window.key_length = key.length;
  window.low_key.clear();
  window.high_key.clear();
  window.low_empty_reference = window.high_empty_reference = false;
  bool start_complete = false;
  window.start_key.clear();
  // With no start column named, value 1 is the whole start key, and the loop must not add parts to
  // it.
  if (mode == 'Z' && call.value1_out && !call.start_column1) {
    window.start_key = std::string(call.value1_out, strnlen(call.value1_out, kKeyWidth));
    start_complete = true;
  }
  void* scratch = window.table->scratch.data();
  int position = 0, high_position = 0;
  bool first_part = true;
  for (const DbColumn* part : key.parts) {
    auto found = context.columns.find(EnquiryColumnKey(window.window_name, part->name));
    // A part without a selection is checked in the dictionary; if that fails the keys end with the
    // parts before it.
    if (found == context.columns.end()) {
      if (!CheckDictColumn(table, part->name.c_str(), 'E', 1, nullptr, nullptr)) break;
    }
    const EnquiryColumn* column = found == context.columns.end() ? nullptr : &found->second;
    const std::string low = column ? column->low_value : "";
    const std::string high = column ? column->high_value : "";
    const bool low_reference = column && column->low_reference;
    const bool high_reference = column && column->high_reference;
    // The start key takes the low value of each part unless the caller named that column and gave
    // a value. It is written before the low key and without advancing, since the low key's append
    // moves the shared position.
    if (mode == 'Z' && !start_complete) {
      std::string start = low;
      if (call.start_column1 && part->name == call.start_column1 && call.value1_out)
        start = call.value1_out;
      else if (call.column2 && part->name == call.column2 && call.value2_out)
        start = call.value2_out;
      AppendKeyPart(window.start_key, &position, start, false, part, scratch, false);
    }
    AppendKeyPart(window.low_key, &position, low, false, part, scratch, true);
    // The flag ends up true only if every part is a reference that came out empty. The first part
    // sets it, and any later part with a value or without a reference clears it.
    if (first_part)
      window.low_empty_reference = low_reference && low.empty();
    else if (!low_reference || !low.empty())
      window.low_empty_reference = false;
    // High filling is for open bounds only: a reference that came out empty stays blank, to match
    // blank values.
    AppendKeyPart(window.high_key, &high_position, high, !high_reference, part, scratch, true);
    if (first_part)
      window.high_empty_reference = high_reference && high.empty();
    else if (!high_reference || !high.empty())
      window.high_empty_reference = false;
    first_part = false;
  }
  // For this one enquiry the lengths are the full key sizes, padding included, in place of the
  // result of clplen.
  const bool full_lengths = trimmed_right(context.header.enquiry_name) == "sales_order_track";
  window.low_key_length = full_lengths ? static_cast<int>(window.low_key.size()) : clplen(window.low_key.c_str());
  window.high_key_length =
      full_lengths ? static_cast<int>(window.high_key.size()) : clplen(window.high_key.c_str());
  return -1;
}

int RowPassesSelections(EnquiryTable& table, const std::string& window_name, EnquiryContext& context) {
  const bool order_header = table.table_name == "sop_order_header";
  for (EnquiryColumn* column : WindowColumns(context, window_name)) {
    std::string low = column->low_value, high = column->high_value;
    // In this table "A" stands for a blank indicator, so both bounds become one blank and only
    // such rows match.
    if (order_header && column->column_name == "from_indicator" && low == "A") low = high = " ";
    const int case_flag = column->definition.case_sensitive[0] == 'Y' ? 1 : 0;
    const auto compare = [&](std::string bound) {
      // Backslashes in text are swapped for a control character during the conversion and put back
      // afterwards, so qelstrtodbval never sees them.
      if (column->column->type == dbtype::text) std::replace(bound.begin(), bound.end(), '\\', '\1');
      qelstrtodbval(bound.c_str(), column->column, table.scratch.data());
      if (column->column->type == dbtype::text) {
        char* place = table.scratch.data() + column->column->offset;
        std::replace(place, place + column->column->length, '\1', '\\');
      }
      return ColumnCompare(column->column, table.scratch.data() + column->column->offset,
                           table.row.data() + column->column->offset, column->decimals, case_flag);
    };
    // A positive result means that the bound lies above the row's value. An empty typed bound is
    // skipped as open, but an empty reference is still compared.
    if ((column->low_reference || !low.empty()) && compare(low) > 0) return 0;
    if ((column->high_reference || !high.empty()) && compare(high) < 0) return 0;
  }
  return -1;
}
