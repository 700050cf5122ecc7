// The report of a posting row that was not written.
#include "src/stock/postings/posting_failures.h"

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/stock/stock_app.h"

void ReportPostingFailure(const char* table, const char* key, std::size_t key_length) {
  const std::string key_text(key, strnlen(key, key_length));
  const std::string status = std::to_string(*Geterrcode());
  StockShow("posting_not_written", table, key_text.c_str(), status.c_str());
  // The movement must not be stored without its posting.
  document_failed(std::string(table) + " row " + key_text + " not written (" + status + ")");
}
