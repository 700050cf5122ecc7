// Making new cost-queue sequences in the numeric or date-time form.
#include "src/stock/queues/queue_sequence.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/contracts/periods/time_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/rows/kept_table.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

constexpr int kBase = 93;
constexpr char kLowest = '!';   // 33
constexpr char kHighest = '~';  // 126
constexpr int kDateTimeTries = 100;

int date_time_mode = -1;  // -1 until decided
int run_queue_handle = -1;

char digit_char(int digit, int ascending) {
  return static_cast<char>(ascending ? kLowest + digit : kHighest - digit);
}

bool has_non_digit(const char* seq) {
  for (int i = 0; i < kQueueSeqLength; ++i)
    if (!std::isdigit(static_cast<unsigned char>(seq[i]))) return true;
  return false;
}

// The given handle, or stque.m of the stock directory opened once for the run.
int queue_handle(int handle) {
  return handle >= 0 ? handle : KeptStockTable(&run_queue_handle, "stque.m", "NextQueueSequence");
}

// A key buffer of the platform's size holding the queue key.
struct QueueKey {
  char text[121] = {};
  QueueKey(const char* stock_key, const char* seq) {
    std::snprintf(text, sizeof text, "%-22.22s%-6.6s", stock_key, seq);
  }
};

// The read of the sequence's row: at or above 0 when it is taken. A status
// that is neither a row nor "no row" is left in the status code.
int queue_row_read(int handle, const char* stock_key, const char* seq) {
  QueueKey key(stock_key, seq);
  stque_rec row;
  const int status = ARead(handle, readmode::exact, key.text, 1, 0, &row, sizeof row);
  if (read_failed(status)) *Geterrcode() = status;
  return status;
}

// Numeric sequences count up under FIFO and a blank method; date-time
// sequences run ascending under FIFO only.
bool fifo() { return stock_settings.queue_method != 'L'; }
bool date_time_ascending() { return stock_settings.queue_method == 'F'; }

// The numeric form: one above the highest (FIFO) or one below the lowest
// (LIFO); none once the end of the range is taken.
const char* next_numeric(int handle, const char* stock_key) {
  static char seq[kQueueSeqLength + 1];
  const bool ascending = fifo();
  QueueKey key(stock_key, ascending ? "999999" : "000000");
  stque_rec row;
  const int last = ARead(handle, readmode::exact, key.text, 1, 0, &row, sizeof row);
  if (last >= 0) return nullptr;
  // Rows that cannot be read give no sequence: the first one may be taken.
  if (read_failed(last)) {
    *Geterrcode() = last;
    return nullptr;
  }
  const int found = ARead(handle, ascending ? readmode::previous : readmode::next, key.text, 1, 0, &row, sizeof row);
  if (read_failed(found)) {
    *Geterrcode() = found;
    return nullptr;
  }
  const QueueKey prefix(stock_key, "");
  if (found >= 0 && std::strncmp(key.text, prefix.text, kStockKeyLength) == 0) {
    const int number = std::atoi(std::string(key.text + kStockKeyLength, kQueueSeqLength).c_str());
    std::snprintf(seq, sizeof seq, "%6.6d", ascending ? number + 1 : number - 1);
  } else {
    std::snprintf(seq, sizeof seq, "%s", ascending ? "000000" : "999999");
  }
  return seq;
}

const char* next_date_time(int handle, const char* stock_key, const char* date_text, const char* time_text) {
  static char seq[kQueueSeqLength + 1];
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const long day = datchk(UsingDA0526() && date_text ? date_text : Getsysdate());
  for (int i = 0; i < kDateTimeTries; ++i) {
    if (DateTimeQueueSequence(seq, stock_key, day, date_time_ascending(), time_text) != 0) {
      StockShow("fifoseqdate_error_1");
      return nullptr;
    }
    const int taken = queue_row_read(handle, stock_key, seq);
    if (read_failed(taken)) return nullptr;
    if (taken < 0) return seq;
  }
  StockShow("fifoseqdate_error_2");
  return nullptr;
}

// The form of the queue table's sequences from its first keys: 1 date-time,
// 0 numeric, -1 when they cannot be read (the status in the status code),
// which is not kept: a table that failed tells nothing of its form.
int queue_seq_mode() {
  if (date_time_mode >= 0) return date_time_mode;
  bool non_digit = false;
  int keys_read = 0;
  const int handle = dbi_open(buildpath("STFILESDD", "stque.m"), 0, 0, 0);
  int status = handle;
  if (handle >= 0) {
    char key[121] = {};
    stque_rec row;
    while (keys_read < 5 &&
           (status = dbi_read(handle, keys_read == 0 ? readmode::first : readmode::next, key, 1, 0, &row,
                              sizeof row)) >= 0) {
      ++keys_read;
      non_digit = has_non_digit(key + kStockKeyLength);
      if (non_digit) break;
    }
    dbi_close(handle, 0);
  }
  if (read_failed(status)) {
    *Geterrcode() = status;
    return -1;
  }
  date_time_mode = (keys_read == 0 && ismasterdb()) || non_digit ? 1 : 0;
  return date_time_mode;
}

}  // namespace

int QueueSeqIsDateTime() { return queue_seq_mode() == 1; }

void ResetQueueSeqMode() { date_time_mode = -1; }

int EncodeQueueSequence(char* out, const char* stock_key, long long value, int ascending) {
  static char last_text[kStockKeyLength + 2];
  static long long last_value = 0;
  static int counter = 0;
  if (std::strncmp(last_text, stock_key, sizeof last_text - 1) != 0) {
    std::snprintf(last_text, sizeof last_text, "%s", stock_key);
    last_value = 0;
  }
  if (value != last_value) {
    last_value = value;
    counter = 0;
  } else {
    if ((counter + 1) % kBase == 0) return -1;
    ++counter;
  }
  char digits[kQueueSeqLength - 1];
  int count = 0;
  for (long long rest = value; rest > 0; rest /= kBase) {
    if (count == kQueueSeqLength - 1) return -2;
    digits[count++] = digit_char(static_cast<int>(rest % kBase), ascending);
  }
  int pos = 0;
  while (pos < kQueueSeqLength - 1 - count) out[pos++] = digit_char(0, ascending);
  while (count > 0) out[pos++] = digits[--count];
  out[pos++] = digit_char(counter % kBase, ascending);
  out[pos] = '\0';
  return 0;
}

int DateTimeQueueSequence(char* out, const char* stock_key, long day, int ascending, const char* time_text) {
  const bool given_time = UsingDA0526();
  for (;;) {
    const long seconds = given_time ? TimeTextSeconds(time_text) : systimn(eff_time(nullptr));
    const int answer = EncodeQueueSequence(out, stock_key, day * 86400LL + seconds, ascending);
    if (answer != -1) return answer;
    // A given time text stays what it is: waiting would never end.
    if (given_time) return -1;
    if (!std::getenv("SLEEP")) datafile_outside_calls().sleep_seconds(1);
  }
}

int StepQueueSequence(char* seq, int ascending) {
  for (int pos = kQueueSeqLength - 1; pos >= 0; --pos) {
    if (ascending) {
      if (seq[pos] != kHighest) {
        ++seq[pos];
        return 0;
      }
      seq[pos] = kLowest;
    } else {
      if (seq[pos] - 1 >= kLowest) {
        --seq[pos];
        return 0;
      }
      seq[pos] = kHighest;
    }
  }
  return -2;
}

const char* NextQueueSequence(int handle, const char* stock_key, const char* date_text, const char* time_text) {
  const StockAppScope stock_app;
  handle = queue_handle(handle);
  if (handle < 0) return nullptr;
  const int mode = queue_seq_mode();
  if (mode < 0) return nullptr;
  if (mode == 1) return next_date_time(handle, stock_key, date_text, time_text);
  return next_numeric(handle, stock_key);
}

char* NextFreeQueueSequence(int handle, const char* stock_key, char* seq) {
  const int mode = queue_seq_mode();
  if (mode < 0) return nullptr;
  if (mode == 0) {
    const char* next = NextQueueSequence(handle, stock_key, nullptr, nullptr);
    if (!next) return nullptr;
    std::memcpy(seq, next, kQueueSeqLength + 1);
    return seq;
  }
  handle = queue_handle(handle);
  if (handle < 0) return nullptr;
  int taken;
  while ((taken = queue_row_read(handle, stock_key, seq)) >= 0)
    if (StepQueueSequence(seq, date_time_ascending()) != 0) return nullptr;
  return read_failed(taken) ? nullptr : seq;
}
