// One posting document of the commitments (a line raised or removed, a
// receipt, an invoice, a closing): all its rows in one storage transaction,
// the caller's when it has one open. A step that fails marks the document
// failed; its end then rolls everything of it back and the system log says
// what was not posted and why.
#pragma once

#include <string>

#include "src/datafile/access/document_failure.h"

#include "src/datafile/access/transaction_scope.h"

class commitment_document {
 public:
  // what names the posting for the log ("closing the gross commitments of
  // order line 000123/0001").
  explicit commitment_document(std::string what) : what_(std::move(what)) {}
  commitment_document(const commitment_document&) = delete;
  commitment_document& operator=(const commitment_document&) = delete;

  // Commits: true when the document's rows stand (inside the caller's
  // transaction: until the caller commits). False after the log entry.
  bool end();

 private:
  std::string what_;
  TransactionScope rows_;
};

// Whether a row change went through: false, the posting failed with
// "<what> could not be written", when it did not.
bool commitment_written(bool done, const std::string& what);
