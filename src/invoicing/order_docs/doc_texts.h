// The texts of an order document: the order's header texts and a line's
// extra texts ("DA0720"), each row of document type "d", "di" or "ds"
// printed into a block of its own with the page-overflow rule.
#pragma once

struct doc_frame;

// Block "comment_line", field "header_text", for each header text.
void doc_header_texts_print(doc_frame& frame);
// The block given, field "extra_text", for each extra text of the line.
void doc_extra_texts_print(doc_frame& frame, const char* block);
// Technical texts of the line's product after its block (by its stock
// key, the run's page list): a full page starts a
// new one and the texts go on; a page filled at the end is left for the
// next block.
void doc_tech_texts_print(doc_frame& frame, const char* block);
