// The steps of a document written in one transaction (a released order with
// its back order, the return of an order part's rest) that are the release's
// own: a step that fails marks the document failed (document_failure.h).
#pragma once

#include <string>

#include "src/datafile/access/document_failure.h"

// lp_write's or lp_delete's answer: true when the row was written or
// erased, when legal paper is off, or when the row to rewrite or erase was
// not there (an order kept before legal paper was taken on has none).
bool legal_paper_done(int result);
