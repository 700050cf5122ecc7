// The run's record of failed storage.
#include "platform/core/storage/storage_failure.h"

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/transaction.h"

namespace storage {
namespace {

std::string& first_failure() {
  static std::string text;
  return text;
}

}  // namespace

void note_failure(const std::string& text) {
  // Later failures leave the first text in place, yet each one still reaches transaction::fail.
  // While the text is empty, dbi_storage_failure answers null, as if nothing had failed.
  if (first_failure().empty()) first_failure() = text;
  transaction::fail(text);
}

}  // namespace storage

const char* dbi_storage_failure() {
  return storage::first_failure().empty() ? nullptr : storage::first_failure().c_str();
}
