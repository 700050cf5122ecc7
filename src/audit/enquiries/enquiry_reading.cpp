// Reading, sorting and paging the rows of enquiry windows.
#include "src/audit/enquiries/enquiry_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/enquiries/enquiry_paint.h"
#include "src/audit/enquiries/enquiry_selections.h"
#include "src/audit/storage_stop.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/dictionary/column_values.h"

namespace {

// Reads the rows of enquiry windows page by page, either along a key range or through a sorted
// list held in memory. FetchFirstPage starts a window, PageWindow moves it, and both fill
// page_rows through FillPageForward or FillPageBackward, which take their rows from ReadNext. The
// window remembers where reading stopped in last_direction, at_end and sort_cursor, and turning
// round depends on these being right. RefreshDependents then fetches again the later windows whose
// bounds refer to the one that moved. A reads counter passes through all of it to decide when the
// searching message appears.
constexpr int kSortWidth = 30;
constexpr std::size_t kSortBudget = 100000;
constexpr std::size_t kEntryOverhead = 87;
constexpr int kPopupAfter = 19;
constexpr long kIntegerShift = 1000000000L;
constexpr double kAmountShift = 100000000000000.0;

// One read of the window's table into its row buffer by the key in use.
bool read_row(EnquiryWindow& window, int mode, const std::string* key) {
  // The key is copied into a zero-filled buffer of fixed width, so a short key is padded and a
  // long one cut. Next and previous reads pass no key and go on from the table's current position.
  char buffer[kKeyWidth + 1] = {};
  if (key) std::memcpy(buffer, key->data(), std::min<std::size_t>(key->size(), kKeyWidth));
  const int status = dbi_read(window.handle, mode, key ? buffer : nullptr, window.key_number, lockflag::none,
                              window.table->row.data(), window.table->table->record_length);
  AuditStopOnStorageFailure();
  return status >= 0;
}

// Whether the row's key lies past the bound in the direction (sign +1
// next, -1 previous).
bool past_bound(const EnquiryWindow& window, const std::string& bound, int length, bool empty_reference, int sign) {
  // An empty bound sets no limit unless it comes from an empty reference; then it is compared as
  // blanks.
  if (clplen(bound.c_str()) == 0 && !empty_reference) return false;
  const char* key = window.table->row.data() + window.key_offset;
  const std::size_t n = static_cast<std::size_t>(std::max(length, 0));
  std::string padded = bound;
  // The bound is padded or cut to the compared length. Going forward, bound "B" with length 3
  // becomes "B  ", so key "BA1" lies past it, while with length 1 it is still inside.
  padded.resize(n, ' ');
  const int order = std::memcmp(padded.data(), key, n);
  return order * sign < 0;
}

bool passes(EnquiryWindow& window, EnquiryContext& context) {
  return RowPassesSelections(*window.table, window.window_name, context) != 0;
}

// The saved unique key of the row just read.
std::string unique_key_of(const EnquiryWindow& window) {
  const DbKey& key = window.table->table->keys[static_cast<std::size_t>(window.table->unique_key)];
  // Takes the key bytes as one run from the first part's offset and ends at the first zero byte.
  const char* start = window.table->row.data() + (key.parts.empty() ? 0 : key.parts.front()->offset);
  return std::string(start, strnlen(start, static_cast<std::size_t>(key.length)));
}

// Copies the shared row buffer into the page, which has to happen before the next read overwrites
// it.
void store_line(EnquiryWindow& window, int line) {
  std::vector<char>& target = window.page_rows[static_cast<std::size_t>(line)];
  std::copy(window.table->row.begin(), window.table->row.end(), target.begin());
}

}  // namespace

// The message appears on the call that finds the count at 19, the twentieth read since the last
// reset. With start_positioned it is put up on each call.
void CountRead(int& reads, bool start_positioned) {
  if (reads == kPopupAfter || start_positioned) popup(fmsg("searching", 0), nullptr);
  ++reads;
}

void RemoveWaitPopup(int& reads) {
  popdown();
  reads = 0;
}

// Leaves the next row that lies in range and passes the selections in the table's row buffer. 'F'
// and 'Z' try an exact read at the start and then go on forward like 'N'; 'P' goes backward. A row
// outside the bound ends the search, while one that fails the selections is just skipped. False
// means the position may already be beyond the range, which callers record in at_end.
bool ReadInRange(char direction, EnquiryWindow& window, int& reads, EnquiryContext& context) {
  if (direction == 'F' || direction == 'Z') {
    CountRead(reads, window.start_positioned);
    // 'Z' starts at the start key if that lies above the low bound: with low "B", start "D" begins
    // at "D", while start "A" begins at "B".
    const std::string& start =
        direction == 'Z' && window.start_key > window.low_key ? window.start_key : window.low_key;
    if (read_row(window, readmode::exact, &start) && passes(window, context)) return true;
  }
  const bool backward = direction == 'P';
  const std::string& bound = backward ? window.low_key : window.high_key;
  const int length = backward ? window.low_key_length : window.high_key_length;
  const bool empty_reference = backward ? window.low_empty_reference : window.high_empty_reference;
  const int sign = backward ? -1 : 1;
  for (;;) {
    CountRead(reads, window.start_positioned);
    if (!read_row(window, backward ? readmode::previous : readmode::next, nullptr)) break;
    if (past_bound(window, bound, length, empty_reference, sign)) break;
    if (passes(window, context)) return true;
  }
  // 'Z' found nothing from the start key onward, so the search turns back from where it stopped,
  // down to the low bound. The inner call has direction 'P' and can't recurse again.
  if (direction == 'Z') return ReadInRange('P', window, reads, context);
  return false;
}

// Turns a value into 30 characters whose byte order follows the value order, so the list can be
// sorted as plain text. Called without out or row, it just tells whether the type can be sorted.
bool SortKeyText(std::string* out, const char* row, const DbColumn& column) {
  const int type = column.type;
  const bool sortable = type == dbtype::text || type == dbtype::day_text || type == dbtype::int32 ||
                        type == dbtype::day || type == dbtype::int32_item || type == dbtype::real ||
                        type == dbtype::date_text;
  if (!sortable) return false;
  if (!out || !row) return true;
  std::string text(kSortWidth, ' ');
  const char* value = row + column.offset;
  char buffer[64];
  if (type == dbtype::text || type == dbtype::day_text) {
    const std::size_t n = strnlen(value, std::min<std::size_t>(kSortWidth, static_cast<std::size_t>(column.length)));
    text.replace(0, n, value, n);
  } else if (type == dbtype::real) {
    double x = 0;
    std::memcpy(&x, value, sizeof x);
    // Negative numbers are shifted upward so that their digits sort the right way round: for whole
    // numbers -5 becomes 999999995 and -3 becomes 999999997. Zero and positive numbers get the
    // GetHighCharVal character in the first place, which is blank in the shifted ones, and this
    // keeps the two groups apart.
    if (x < 0 && kAmountShift + x > 0) {
      std::snprintf(buffer, sizeof buffer, "%*f", kSortWidth, kAmountShift + x);
      text = std::string(buffer).substr(0, kSortWidth);
    } else if (x >= 0 && x <= kAmountShift) {
      std::snprintf(buffer, sizeof buffer, "%*f", kSortWidth, x);
      text = std::string(buffer).substr(0, kSortWidth);
      text[0] = GetHighCharVal();
    }
  } else if (type == dbtype::date_text) {
    const std::string date(value, strnlen(value, std::min<std::size_t>(kSortWidth, static_cast<std::size_t>(column.length))));
    // The date is sorted by the number datchk returns, not by its written form.
    std::snprintf(buffer, sizeof buffer, "%*ld", kSortWidth, datchk(date.c_str()));
    text = buffer;
  } else {
    std::int32_t v = 0;
    std::memcpy(&v, value, sizeof v);
    if (v < 0 && v + kIntegerShift > 0) {
      std::snprintf(buffer, sizeof buffer, "%*ld", kSortWidth, static_cast<long>(v) + kIntegerShift);
      text = buffer;
    } else if (v >= 0 && v <= kIntegerShift) {
      std::snprintf(buffer, sizeof buffer, "%*ld", kSortWidth, static_cast<long>(v));
      text = buffer;
      text[0] = GetHighCharVal();
    }
  }
  *out = text;
  return true;
}

// Needs a sort column and a unique key, which SetUpWindow sees to. True means the list may be
// used, even when it is empty because no range could be built. False means it grew too large and a
// message was shown; FetchFirstPage then reads the window in key order instead.
bool BuildSortList(const EnquiryCall& call, EnquiryWindow& window, int& reads, EnquiryContext& context) {
  const DbKey& unique = window.table->table->keys[static_cast<std::size_t>(window.table->unique_key)];
  const std::size_t cost = static_cast<std::size_t>(unique.length) + kEntryOverhead;
  std::size_t total = 0;
  window.sort_list.clear();
  window.sort_cursor = -1;
  if (!BuildKeyRange(call, window, 'F', context)) return true;
  for (bool found = ReadInRange('F', window, reads, context); found; found = ReadInRange('N', window, reads, context)) {
    // Each row counts as its unique key length plus 87. With a key of 13 that is 100 a row, so
    // 1000 rows just fit and the next one exceeds the budget.
    total += cost;
    if (total > kSortBudget) {
      window.sort_list.clear();
      RemoveWaitPopup(reads);
      fpopmsg(window.names.cannot_sort_key.c_str(), 0);
      return false;
    }
    std::string text;
    SortKeyText(&text, window.table->row.data(), *window.sort_column);
    window.sort_list.emplace_back(text, unique_key_of(window));
  }
  // A stable sort keeps rows with equal sort text in the order the key range delivered them.
  std::stable_sort(window.sort_list.begin(), window.sort_list.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

bool ReadSorted(char direction, EnquiryWindow& window, int& reads, EnquiryContext& context) {
  if (window.definition.sort_order[0] == 'D') {
    // Descending order is reached by swapping first with last and next with previous; the list
    // itself stays ascending.
    direction = direction == 'F' ? 'L' : direction == 'L' ? 'F' : direction == 'N' ? 'P' : direction == 'P' ? 'N' : direction;
  }
  const int count = static_cast<int>(window.sort_list.size());
  int step = direction == 'F' || direction == 'N' ? 1 : -1;
  int at = direction == 'F' ? 0 : direction == 'L' ? count - 1 : window.sort_cursor + step;
  const int unique_number = window.table->table->keys[static_cast<std::size_t>(window.table->unique_key)].number;
  for (; at >= 0 && at < count; at += step) {
    window.sort_cursor = at;
    CountRead(reads, window.start_positioned);
    char key[kKeyWidth + 1] = {};
    const std::string& saved = window.sort_list[static_cast<std::size_t>(at)].second;
    std::memcpy(key, saved.data(), std::min<std::size_t>(saved.size(), kKeyWidth));
    // The list holds just keys, so the row is read afresh and tested again. One that has since
    // gone or no longer passes is skipped.
    const int status = dbi_read(window.handle, readmode::exact, key, unique_number, lockflag::none,
                                window.table->row.data(), window.table->table->record_length);
    AuditStopOnStorageFailure();
    if (status >= 0 && passes(window, context)) return true;
  }
  // Running off either end leaves the cursor one place outside the list. After the end of 5
  // entries it is 5, so a step back returns entry 4, the last one.
  window.sort_cursor = std::clamp(at, -1, count);
  return false;
}

bool ReadNext(char direction, EnquiryWindow& window, int& reads, EnquiryContext& context) {
  return window.sorted ? ReadSorted(direction, window, reads, context)
                       : ReadInRange(direction, window, reads, context);
}

void FillPageForward(EnquiryWindow& window, int& reads, EnquiryContext& context) {
  // The caller has already read the first row into the buffer, so it is stored before any further
  // read.
  store_line(window, 0);
  int line = 1;
  for (; line < window.page_size && ReadNext('N', window, reads, context); ++line) store_line(window, line);
  window.last_line = line - 1;
  window.current_line = 0;
  window.last_direction = 'N';
  // at_end is set when a read failed before the page was full, which means the position is one
  // step beyond the last row. A page filled exactly leaves it false, even if no more rows follow.
  window.at_end = line < window.page_size;
}

void FetchFirstPage(const EnquiryCall& call, EnquiryWindow& window, bool rebuild, char mode, int& reads,
                    EnquiryContext& context) {
  // rebuild makes the sorted list or the key range anew. Without it the existing ones are used
  // again, as when paging back to the first page.
  if (window.sort_column && rebuild) window.sorted = BuildSortList(call, window, reads, context);
  bool found = false;
  if (window.sorted) {
    found = ReadSorted('F', window, reads, context);
  } else {
    const bool ranged = !rebuild || BuildKeyRange(call, window, mode, context);
    found = ranged && ReadInRange(mode, window, reads, context);
  }
  if (found) {
    FillPageForward(window, reads, context);
  } else {
    window.last_line = window.current_line = -1;
  }
}

void FillPageBackward(const EnquiryCall& call, EnquiryWindow& window, int& reads, EnquiryContext& context) {
  int line = window.page_size - 1;
  store_line(window, line);
  while (line > 0 && ReadNext('P', window, reads, context)) store_line(window, --line);
  if (line > 0) {
    FetchFirstPage(call, window, false, 'F', reads, context);
    return;
  }
  window.last_line = window.page_size - 1;
  window.current_line = 0;
  window.last_direction = 'P';
  window.at_end = false;
}

void PageWindow(EnquiryWindow& window, const EnquiryCall& call, int sequence, int limit, int key, int& reads,
                EnquiryContext& context) {
  // Key 3 goes to the first page, 6 to the next, and any other key to the previous one. When there
  // is no further row, a message is shown and the old page stays without being painted again.
  if (key == 3) {
    FetchFirstPage(call, window, false, 'F', reads, context);
  } else {
    const char direction = key == 6 ? 'N' : 'P';
    bool no_more = false;
    // A page that isn't full already shows the last row, so no read is tried.
    if (direction == 'N' && window.last_line < window.page_size - 1) {
      no_more = true;
    } else if (direction != window.last_direction) {
      if (window.sorted || !window.key_unique) {
        // After a change of direction the table stands at the far end of the page and has to be
        // walked back across it. With rows 11 to 20 shown after reading forward, 9 steps back
        // reach row 11 and the next read gives row 10. If the position was beyond the end, one
        // more step is needed.
        const int back = window.last_line + (window.at_end ? 1 : 0);
        for (int i = 0; i < back && !no_more; ++i) {
          if (!ReadNext(direction, window, reads, context)) {
            window.last_direction = direction;
            window.at_end = true;
            no_more = true;
          }
        }
      } else {
        // With a unique key the walk isn't needed: the page's edge row in the new direction is
        // looked up directly, the last row for next and the first for previous.
        const int line = direction == 'N' ? window.last_line : 0;
        const std::string key_bytes(window.page_rows[static_cast<std::size_t>(line)].data() + window.key_offset,
                                    static_cast<std::size_t>(window.key_length));
        char buffer[kKeyWidth + 1] = {};
        std::memcpy(buffer, key_bytes.data(), std::min<std::size_t>(key_bytes.size(), kKeyWidth));
        // The page's row, found again, places the table for the next read.
        const char* table = DBTableNamefd(window.handle);
        row_or_stop(dbi_read(window.handle, readmode::exact, buffer, window.key_number, lockflag::none, nullptr, 0),
                    table ? table : "of the enquiry");
      }
    }
    bool found = false;
    if (!no_more) {
      found = ReadNext(direction, window, reads, context);
      if (!found) {
        // The failed read moved the position past the edge, so the direction and at_end are
        // recorded for the next change of direction.
        window.last_direction = direction;
        window.at_end = true;
      }
    }
    if (!found) {
      RemoveWaitPopup(reads);
      fpopmsg(direction == 'N' ? window.names.end_of_file_key.c_str() : window.names.file_start_key.c_str(), 0);
      return;
    }
    if (direction == 'N')
      FillPageForward(window, reads, context);
    else
      FillPageBackward(call, window, reads, context);
  }
  ShowPage(window, -1);
  if (sequence != -1 && window.last_line >= 0) RefreshDependents(window, limit, call, reads, context);
}

void RefreshDependents(EnquiryWindow& window, int limit, const EnquiryCall& call, int& reads,
                       EnquiryContext& context) {
  if (window.sequence >= limit) return;
  // The window itself is the first source. Each dependant found becomes a source for those after
  // it in the chain, so if window 2 refers to 1 and window 3 to 2, both are fetched again.
  std::set<std::string> dependants{window.window_name};
  const std::vector<EnquiryWindow*> chain = SequencedWindows(context);
  for (EnquiryWindow* later : chain) {
    if (later->sequence <= window.sequence || later->sequence > limit) continue;
    for (const EnquiryColumn* column : WindowColumns(context, later->window_name)) {
      const bool low = column->low_reference && dependants.count(column->low_bound);
      const bool high = column->high_reference && dependants.count(column->high_bound);
      if (low || high) {
        dependants.insert(later->window_name);
        break;
      }
    }
  }
  // The starting window has served as a source and already shows its new page, so it is taken out
  // before the fetching.
  dependants.erase(window.window_name);
  for (EnquiryWindow* later : chain) {
    if (later->sequence <= window.sequence || later->sequence > limit || !dependants.count(later->window_name))
      continue;
    // The range or list is rebuilt because the bounds refer to rows that have changed. Following
    // the chain's order lets a window be fetched after the earlier ones it refers to.
    FetchFirstPage(call, *later, true, 'F', reads, context);
    if (!later->current_display_form.empty()) ShowPage(*later, -1);
  }
}
