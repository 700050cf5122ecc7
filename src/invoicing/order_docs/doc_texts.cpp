// The texts of an order document.
#include "src/invoicing/order_docs/doc_texts.h"

#include <cstdio>
#include <string>

#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/invoicing/order_docs/doc_frame.h"
#include "src/invoicing/print/order_text_print.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tech_texts/tech_texts.h"

namespace {

// Prints an order's header texts, a line's extra texts and its product's technical texts, turning
// pages as they fill. The first two pass only codes "d", "di" and "ds" and share one path through
// doc_print_fitted; technical texts run their own page loop and may leave pending_overflow for the
// next block.
bool doc_texts_printed_kind(const std::string& code) { return code == "d" || code == "di" || code == "ds"; }

void doc_texts_print(doc_frame& frame, text_table table, const char* owner, const char* block, const char* field) {
  order_text_rows(table, owner, doc_texts_printed_kind, [&](const std::string& text) {
    // Settled before each text, since technical texts may have filled the page.
    doc_pending_overflow(frame);
    doc_print_fitted(frame, [&] {
      usefield(1, field, 0, text.c_str(), "");
      printout(block, 1);
    });
  });
}

}  // namespace

void doc_header_texts_print(doc_frame& frame) {
  frame.calls.call("doPrintHeaderText", [&] {
    frame.calls.enter("doPrintHeaderText");
    doc_texts_print(frame, order_header_text_table(), column(frame.head.order_no).c_str(), "comment_line",
                    "header_text");
  });
}

void doc_extra_texts_print(doc_frame& frame, const char* block) {
  frame.calls.call("doPrintExtraText", [&] {
    frame.calls.enter("doPrintExtraText");
    const std::string line_key(frame.line.order_no, 14);
    doc_texts_print(frame, line_extra_text_table(), line_key.c_str(), block, "extra_text");
  });
}

void doc_tech_texts_print(doc_frame& frame, const char* block) {
  char product_key[32];
  set_stock_key(product_key, frame.line.warehouse, frame.line.product);
  while (PrintTechText(product_key, frame.page_list, block) == tech_text::page_full) {
    doc_page_foot(frame);
    doc_new_page(frame);
  }
  // A page filled exactly by the last text is only noted, so the new page starts when another
  // block needs it and no empty page follows.
  frame.pending_overflow = *Getprinterr() == -1;
}
