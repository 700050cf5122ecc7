// The legal-paper details screen of a document.
#pragma once

struct ophead_rec;
struct opheadl_rec;

// Edits set 1 ("ENTRY") or set 2 ("ENTRY2") of the document's legal-paper
// row, or shows set 1 (any other mode), on the form of the document kind
// (see legal_paper_dets_checks.h). The order-line handle and the freight and
// insurance product codes serve the service sums of F4. Writes nothing:
// after F1 both rows are as they came. -1 when left with F7 (the caller
// then shows "ENTRY2"), else 0.
int ce_legal_paper_dets(const char* mode, ophead_rec* header, opheadl_rec* lp, int decimals, int line_handle,
                        char* freight_code, char* insurance_code, int kind);

// The details entered after a document's lines: set 1, then set 2 when the
// operator leaves set 1 with F7; the freight and insurance codes come from
// the legal-paper settings.
void lp_document_details_entry(ophead_rec* header, opheadl_rec* lp, int decimals, int line_handle, int kind);
