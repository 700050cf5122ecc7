// The payroll change log: entries, their numbering within the day and the
// line writers.
#include "src/assets/payroll/payroll_log.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/payroll/payroll_access.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// Amounts this close count as equal, so rounding noise in sums is not logged as a change: 0.1 +
// 0.2 and 0.3 differ by about 5.6e-17.
constexpr double py_log_tolerance = 1e-8;
constexpr int py_log_text_width = 106;
// Two codes of 2, a name of 24, a date key of 6 and a sequence of 6 make 40, so the date key
// starts at byte 28 and the sequence at byte 34, the offsets used below.
constexpr int py_log_header_width = 40;
// Header, terminator, time and user: what every line of one entry shares.
constexpr std::size_t py_log_entry_width = offsetof(pylog_rec, text);
// Upper limit of sequence numbers tried for one entry; after that py_log_new_entry answers 0.
constexpr int py_log_claim_tries = 1000;

// State kept between calls: py_log_open sets the handle and the date form, py_log_new_entry the
// entry, and py_log_line copies that entry into each further line.
struct PayrollLog {
  int handle = -1;
  bool yymmdd = false;  // date keys as yymmdd, else day numbers
  pylog_rec entry{};    // header, time and user of the current entry
};

PayrollLog& py_log() {
  static PayrollLog log;
  return log;
}

// Both forms give six characters, which the fixed header offsets depend on. With yymmdd, 05/03/24
// becomes "240305"; otherwise the day number is padded with zeros on the left. The system date
// must have been refreshed before the call.
std::string py_log_date_key() {
  const char* date = Getsysdate();  // dd/mm/yy
  char key[16];
  if (py_log().yymmdd)
    fill_fixed_field(key, sizeof key, "%.2s%.2s%.2s", date + 6, date + 3, date);
  else
    fill_fixed_field(key, sizeof key, "%06ld", datchk(date));
  return key;
}

// The day's last sequence number, or -1 when the day has no entry yet.
int py_log_last_sequence(const std::string& date_key, bool* failed) {
  char key[121];
  // Asks for the highest number the day could have, so that the step back from it lands on the
  // day's last row. With "240305999999" missing, the previous row may be "240305000007", which
  // gives 7.
  fill_fixed_field(key, sizeof key, "%-6.6s999999", date_key.c_str());
  pylog_rec row{};
  const int handle = py_log().handle;
  dbi_scroll(handle, 1);
  int status = ARead(handle, readmode::exact, key, 2, lockflag::none, &row, sizeof row);
  if (dbstatus::no_row(status)) status = ARead(handle, readmode::previous, key, 2, lockflag::none, &row, sizeof row);
  dbi_scroll(handle, 0);
  *failed = status < 0 && !dbstatus::no_row(status);
  // The step back can land on an earlier day, so the date is compared as well. A failed read also
  // gives -1; the caller must look at the failed flag to tell it from an empty day.
  if (status < 0 || std::strncmp(row.header + 28, date_key.c_str(), 6) != 0) return -1;
  return std::atoi(std::string(row.header + 34, 6).c_str());
}

// Whether the first row of the sequence (in the order rows were written)
// is the line just written; when another program took the same number
// first, the line is erased and false answered.
bool py_log_sequence_is_ours(const pylog_rec& written) {
  const int handle = py_log().handle;
  char key[121];
  fill_fixed_field(key, sizeof key, "%.12s", written.header + 28);
  pylog_rec row{};
  int status = ARead(handle, readmode::exact, key, 2, lockflag::none, &row, sizeof row);
  // Compares header, time and user but not the text, since those bytes are what marks the rows of
  // one entry.
  if (status >= 0 && std::memcmp(&row, &written, py_log_entry_width) == 0) return true;
  // The first row belongs to another entry, so the rows under the same date and number are walked
  // to find the one just written.
  for (; status >= 0 && std::strncmp(row.header + 28, written.header + 28, 12) == 0;
       status = ARead(handle, readmode::next, key, 2, lockflag::none, &row, sizeof row)) {
    // The whole row is compared here, because AErase is given no key and works on the row just
    // read: it must be this program's line and not the other's.
    if (std::memcmp(&row, &written, sizeof row) == 0) {
      if (AErase(handle) < 0) return true;  // kept: its lines stay together under the number
      return false;
    }
  }
  return true;
}

// Builds a format from a format, hence the doubled percent sign: 2 decimals give "%12.2f".
void py_log_format(char* out, std::size_t size, int decimals) {
  fill_fixed_field(out, size, "%%12.%df", decimals);
}

// Numbers are set right in 12 characters so that those of successive lines stand under each other;
// 1234.5 with 2 decimals gets five blanks in front of "1234.50".
std::string py_log_number(double value, int decimals) {
  char format[16];
  py_log_format(format, sizeof format, decimals);
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string py_log_message(const char* key, const std::string& a, const std::string& b = "",
                           const std::string& c = "") {
  return fmsg(key, a.c_str(), b.c_str(), c.c_str(), nullptr);
}

// An element may fill its whole width without a terminator, so the length is bounded by the width
// and not left to strlen.
std::string py_log_element(const char* array, int index, int width) {
  return std::string(array + static_cast<std::size_t>(index) * width,
                     strnlen(array + static_cast<std::size_t>(index) * width, width));
}

bool py_log_same(double a, double b) { return std::fabs(a - b) <= py_log_tolerance; }
bool py_log_zero(double value) { return py_log_same(value, 0); }

// The "from ... to ..." texts of a change's first line, each cut to 81
// characters; the values of every line line up after them.
struct ChangeTexts {
  // The "to" text takes no label, and the cut leaves room for both texts and the values in the
  // callers' 512-byte line.
  explicit ChangeTexts(const char* label)
      : from(py_log_message("log_change_from", label, "").substr(0, 81)),
        to(py_log_message("log_change_to", "", "").substr(0, 81)) {}
  std::string from;
  std::string to;
};

}  // namespace

// Repeats the open while the table is held: an attended run shows the pop-up and tries again
// without limit, an unattended one goes on until LockWait refuses. Any other failure ends at once
// with 0.
int py_log_open() {
  PayrollLog& log = py_log();
  const std::string path = py_table_path("pylog.m");
  LockWait wait("payroll log");
  for (;;) {
    const int status = AOpen(path.c_str(), nullptr, 1, &log.handle, 1, 0);
    if (status >= 0 && log.handle >= 0) break;
    // The other routines take a handle below 0 as a closed log, so a failed open must leave
    // exactly that.
    log.handle = -1;
    if (status != dbstatus::table_held) return 0;
    if (run_attended())
      fpopmsg("log_locked", nullptr);
    else if (!wait.again())
      return 0;
  }
  char key[121] = {};
  pylog_rec first{};
  const int status = ARead(log.handle, readmode::first, key, 1, lockflag::none, &first, sizeof first);
  if (status < 0 && !dbstatus::no_row(status)) {
    py_log_close();
    return 0;
  }
  // Existing rows decide the form, so that old and new keys sort together: a first date key
  // starting with "9" means yymmdd. An empty log is no error and gets day numbers.
  log.yymmdd = status >= 0 && first.header[28] == '9';
  return -1;
}

int py_log_new_entry(const char* code1, const char* code2, const char* name, const char* text) {
  PayrollLog& log = py_log();
  if (log.handle < 0) return 0;
  // Date and time are refreshed before the date key is built, so that both belong to the moment
  // the entry starts.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string date_key = py_log_date_key();
  std::memset(&log.entry, 0, sizeof log.entry);
  copy_text(log.entry.time, Getsystime(), 8);
  copy_text(log.entry.user, ch_getuser(), 11);
  bool failed = false;
  // An empty day answers -1, so its first entry gets number 0.
  int sequence = py_log_last_sequence(date_key, &failed) + 1;
  if (failed) return 0;
  // Two programs may take the same number at once: the one whose line came
  // second takes the next number and writes again.
  for (int tries = 0; tries < py_log_claim_tries; ++tries, ++sequence) {
    // Longer than the header so that the terminator fits as well; the copy below takes just the
    // size of the header field.
    char header[py_log_header_width + 40];
    std::snprintf(header, sizeof header, "%-2.2s%-2.2s%-24.24s%-6.6s%06d", code1, code2, name, date_key.c_str(),
                  sequence);
    std::memcpy(log.entry.header, header, sizeof log.entry.header);
    // The text goes into a copy, so log.entry keeps an empty text and can serve as the start of
    // each later line.
    pylog_rec row = log.entry;
    copy_text(row.text, text, py_log_text_width);
    if (AWrite(log.handle, &row, sizeof row, 0) < 0) return 0;
    // The check can only follow the write, since both programs must have their rows in the table
    // before the order between them is known. The unlock comes after it, whether the number was
    // won or lost.
    const bool ours = py_log_sequence_is_ours(row);
    dbi_unlock(log.handle, 0);
    if (ours) return -1;
  }
  return 0;
}

// The line takes over the header, time and user of the entry, so it carries the entry's start
// time, not its own.
int py_log_line(const char* text) {
  PayrollLog& log = py_log();
  if (log.handle < 0) return 0;
  pylog_rec row = log.entry;
  copy_text(row.text, text, py_log_text_width);
  const int written = AWrite(log.handle, &row, sizeof row, 0);
  dbi_unlock(log.handle, 0);
  return written < 0 ? 0 : -1;
}

void py_log_close() {
  PayrollLog& log = py_log();
  if (log.handle >= 0) dbi_close(log.handle, 0);
  log.handle = -1;
}

// The first element is written even when blank, so the label appears; later blank ones are skipped
// without ending the list. "A", "", "C" gives two lines, the second indented by the label's
// length.
void py_log_new_text_array(const char* label, const char* array, int count, int width) {
  if (count < 1) return;
  py_log_line(py_log_message("log_new", label, py_log_element(array, 0, width)).c_str());
  const std::string indent(std::strlen(label), ' ');
  for (int i = 1; i < count; ++i) {
    const std::string element = py_log_element(array, i, width);
    if (blank(element)) continue;
    py_log_line((indent + py_log_message("log_new", "", element)).c_str());
  }
}

void py_log_new_number(const char* label, double value, int decimals) {
  py_log_line(py_log_message("log_new", label, py_log_number(value, decimals)).c_str());
}

// Unlike the text version this ends at the first zero after the first value: 5, 0, 7 writes just
// 5.
void py_log_new_number_array(const char* label, const double* values, int decimals, int count) {
  if (count < 1) return;
  py_log_line(py_log_message("log_new", label, py_log_number(values[0], decimals)).c_str());
  const std::string indent(std::strlen(label), ' ');
  for (int i = 1; i < count && !py_log_zero(values[i]); ++i)
    py_log_line((indent + py_log_message("log_new", "", py_log_number(values[i], decimals))).c_str());
}

void py_log_change_text_array(const char* label, const char* old_array, const char* new_array, int count,
                              int width) {
  // Compares raw bytes, including those after a terminator. One differing element is enough to
  // write the whole array, unchanged elements too.
  if (count < 1 || std::memcmp(old_array, new_array, static_cast<std::size_t>(count) * width) == 0) return;
  const ChangeTexts texts(label);
  char format[64];
  // The widths come from the first line's texts: lengths 20 and 6 with width 10 give
  // "%20s%-10s%6s%-10s". Later lines pass a single blank for the texts, which is padded to the
  // same widths.
  std::snprintf(format, sizeof format, "%%%ds%%-%ds%%%ds%%-%ds", static_cast<int>(texts.from.size()), width,
                static_cast<int>(texts.to.size()), width);
  char line[512];
  std::snprintf(line, sizeof line, format, texts.from.c_str(), py_log_element(old_array, 0, width).c_str(),
                texts.to.c_str(),
                py_log_element(new_array, 0, width).c_str());
  py_log_line(line);
  for (int i = 1; i < count; ++i) {
    const std::string old_element = py_log_element(old_array, i, width);
    const std::string new_element = py_log_element(new_array, i, width);
    // Skipped only when both sides are blank, so an element that was filled or emptied still
    // shows.
    if (blank(old_element) && blank(new_element)) continue;
    std::snprintf(line, sizeof line, format, " ", old_element.c_str(), " ", new_element.c_str());
    py_log_line(line);
  }
}

// The test uses the unrounded values, while the line shows them rounded to the decimals given.
void py_log_change_number(const char* label, double old_value, double new_value, int decimals) {
  if (py_log_same(old_value, new_value)) return;
  py_log_line(py_log_message("log_change", label, py_log_number(old_value, decimals),
                             py_log_number(new_value, decimals))
                  .c_str());
}

void py_log_change_number_array(const char* label, const double* old_values, const double* new_values,
                                int decimals, int count) {
  // This test is on bytes, without the tolerance that py_log_change_number applies.
  if (count < 1 || std::memcmp(old_values, new_values, sizeof(double) * static_cast<std::size_t>(count)) == 0) return;
  const ChangeTexts texts(label);
  char format[64];
  std::snprintf(format, sizeof format, "%%%ds%%12.%df%%%ds%%12.%df", static_cast<int>(texts.from.size()), decimals,
                static_cast<int>(texts.to.size()), decimals);
  char line[512];
  std::snprintf(line, sizeof line, format, texts.from.c_str(), old_values[0], texts.to.c_str(), new_values[0]);
  py_log_line(line);
  // Ends at the first pair with zero on both sides; a pair of 0 and 2 is still written and the
  // loop goes on.
  for (int i = 1; i < count && !(py_log_zero(old_values[i]) && py_log_zero(new_values[i])); ++i) {
    std::snprintf(line, sizeof line, format, " ", old_values[i], " ", new_values[i]);
    py_log_line(line);
  }
}

void py_log_range(const char* label_key, const char* from, const char* to) {
  const std::string label = fmsg(label_key, nullptr);
  const std::string upper = to ? to : "";
  // An upper limit of nothing but "~" counts as open, like a blank one. From blank to "~~~~" is
  // logged as all, from "A" to "~~~~" as a range.
  const bool all_to = blank(upper) || upper.find_first_not_of('~') == std::string::npos;
  if (!blank(from ? from : "") || !all_to)
    py_log_line(py_log_message("log_range", label, from ? from : "", upper).c_str());
  else
    py_log_line(py_log_message("log_range_all", label).c_str());
}

// A null or blank group is logged as all groups; the group is made into a string only after that
// test, as a null one could not be.
void py_log_group(const char* label_key, const char* group) {
  const std::string label = fmsg(label_key, nullptr);
  if (!blank(group ? group : ""))
    py_log_line(py_log_message("log_group", label, group).c_str());
  else
    py_log_line(py_log_message("log_group_all", label).c_str());
}
