// A step of the current document that could not be done: the document's
// transaction is marked failed with the reason, so that its commit rolls the
// whole document back and the order loop reports it. Nothing of a document
// is ever stored half.
#pragma once

#include <string>

#include "platform/core/dbi.h"
#include "platform/globals/status.h"

// Marks the document failed (the first reason is kept); false, for the
// caller to return.
inline bool document_failed(const std::string& why) {
  dbi_failx(why.c_str());
  return false;
}

// A read status that only says there is no row: -2 missing, -4 end of file.
inline bool no_row(int status) { return status == dbstatus::missing || status == dbstatus::end_of_file; }

// The status of a read that only places the table before a run of rows (a
// row of that key, or none, both place it): false, the document failed,
// when the read itself failed.
inline bool placed(int status, const std::string& what) {
  return status == dbstatus::ok || no_row(status) || document_failed(what + " could not be read");
}
