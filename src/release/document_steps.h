// The steps of a document written in one transaction (a released order with
// its back order, the return of an order part's rest): a step that fails
// marks the open transaction failed with its reason, so that the document's
// commit rolls it back whole and nothing of it is kept.
#pragma once

#include <string>

// Marks the open transaction failed (its first reason is kept); false.
bool step_failed(const std::string& why);
// The reason the document has failed so far (a step, or a wait for a held
// row that gave up), or null.
const char* document_failure();
// lp_write's answer: true when written, or when legal paper is off.
bool legal_paper_written(int result);
// lp_delete's answer: true when erased, when legal paper is off or when the
// row was not there.
bool legal_paper_erased(int result);
