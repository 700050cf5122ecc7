// System log text held while the run transaction is open.
#include "src/datafile/access/system_log_after.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/told_after.h"

namespace {

// The text of a stream while it is written.
struct HeldLogText {
  // Set by the memory stream when it is flushed or closed; the buffer is the holder's to free.
  char* text = nullptr;
  std::size_t size = 0;
};

// The texts sit on the heap because the stream keeps the addresses of both fields, which must not
// move while it is open.
std::map<FILE*, std::unique_ptr<HeldLogText>>& held_log_streams() {
  static std::map<FILE*, std::unique_ptr<HeldLogText>> streams;
  return streams;
}

// Told once the transaction has ended: the text onto the log.
void system_log_append(const char*, const std::vector<const char*>& texts) {
  FILE* log = sysopen();
  if (!log) return;
  for (const char* text : texts) std::fputs(text, log);
  sysclose(log);
}

}  // namespace

FILE* system_log_open() {
  if (!dbi_in_transaction()) return sysopen();
  auto held = std::make_unique<HeldLogText>();
  FILE* stream = open_memstream(&held->text, &held->size);
  if (!stream) return sysopen();
  held_log_streams().emplace(stream, std::move(held));
  return stream;
}

int system_log_close(FILE* log) {
  if (!log) return -1;
  const auto found = held_log_streams().find(log);
  // The map decides, not the transaction's present state: a stream opened inside a transaction is
  // still held when closed after its end.
  if (found == held_log_streams().end()) return sysclose(log);
  print_stream_closing(log);
  // Closing completes text and size, so both are read only afterwards.
  const bool closed = std::fclose(log) == 0;
  // Taken out of the map first, as erasing the entry would destroy the holder before its text is
  // copied.
  const std::unique_ptr<HeldLogText> held = std::move(found->second);
  held_log_streams().erase(found);
  const std::string text(held->text ? held->text : "", held->size);
  std::free(held->text);
  if (!closed) return -1;
  if (!text.empty()) tell_after_transaction_list("system_log", {text}, system_log_append);
  return 0;
}
