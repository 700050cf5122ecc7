// A step of the document in hand that could not be done: the run's open
// transaction is marked failed with the reason, so that the document's
// commit rolls it back whole and nothing of it is stored half.
#pragma once

#include <string>

// Marks the document failed (the first reason is kept); false, for the
// caller to return.
bool document_failed(const std::string& why);

// The status of a read that only places the table before a run of rows (a
// row of that key, or none, both place it): false, the document failed
// ("<what> could not be read"), when the read itself failed.
bool document_placed(int status, const std::string& what);
