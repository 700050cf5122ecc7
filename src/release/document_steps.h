// The steps of a document written in one transaction (a released order with
// its back order, the return of an order part's rest) that are the release's
// own: a step that fails marks the document failed (document_failure.h).
#pragma once

#include <string>

#include "src/datafile/access/document_failure.h"

// lp_write's answer: true when written, or when legal paper is off.
bool legal_paper_written(int result);
// lp_delete's answer: true when erased, when legal paper is off or when the
// row was not there.
bool legal_paper_erased(int result);
