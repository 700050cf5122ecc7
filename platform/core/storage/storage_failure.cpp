// The run's record of failed table files.
#include "platform/core/storage/storage_failure.h"

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/journal.h"

namespace storage {
namespace {

std::string& first_failure() {
  static std::string text;
  return text;
}

int& unnoted() {
  static int holders = 0;
  return holders;
}

}  // namespace

void note_failure(const std::string& text) {
  if (unnoted() > 0) return;
  if (first_failure().empty()) first_failure() = text;
  journal::fail(text);
}

FailuresUnnoted::FailuresUnnoted() { ++unnoted(); }
FailuresUnnoted::~FailuresUnnoted() { --unnoted(); }

}  // namespace storage

const char* dbi_storage_failure() {
  return storage::first_failure().empty() ? nullptr : storage::first_failure().c_str();
}
