// For the order enquiry's tests: a company with customers C1 and C2 and
// orders built from small descriptions of headers and lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_line.h"
#include "tools/run_company.h"

namespace enquiry_company {

struct Header {
  const char* order_no;
  const char* customer;
  const char* alpha;
  const char* status;
  double discount = 0;
};

struct Line {
  const char* order_no;
  int lineno;
  const char* type;     // "P" stock, "C" comment
  const char* product;  // the comment text for a comment line
  double quantity;      // ordered and allocated, stock and line unit
  double value;
};

inline std::string header_text(const Header& h) {
  char text[400];
  std::snprintf(text, sizeof text,
                "row\norder_no \"%s\"\ncust_alpha \"%s\"\ncustomer \"%s\"\nstatus \"%s\"\n32 \"Name of %s\"\n"
                "252 \"01/02/25\"\n374 %.6f\n",
                h.order_no, h.alpha, h.customer, h.status, h.customer, h.discount);
  return text;
}

inline std::string line_text(const Line& l) {
  char text[600];
  if (std::string(l.type) == "C") {
    std::snprintf(text, sizeof text, "row\n0 \"%s\"\n16 \"C\"\n18 \"d \"\n92 \"%s\"\n",
                  opdet_key(l.order_no, l.lineno).c_str(), l.product);
    return text;
  }
  std::snprintf(text, sizeof text,
                "row\n0 \"%s\"\n16 \"%s\"\n18 \"01\"\n22 \"%s\"\n44 \"About %s\"\n66 \"EACH\"\n78 \" \"\n"
                "202 %.6f\n210 %.6f\n507 %.6f\n515 %.6f\n250 %.6f\n539 %.6f\n",
                opdet_key(l.order_no, l.lineno).c_str(), l.type, l.product, l.product, l.quantity, l.quantity,
                l.quantity, l.quantity, l.value, l.quantity ? l.value / l.quantity : 0);
  return text;
}

// The settings, customers and empty tables every enquiry company has, the
// stock rows given, then the orders given.
inline std::string company_text(const std::vector<Header>& headers, const std::vector<Line>& lines,
                                const std::string& more = "", const std::string& stock_rows = "") {
  std::string text = std::string(library_stock_settings) +
                     "system LOCALDEC \"2\"\nsystem SLYEAR \"25\"\nsystem SLCURRTYPE \"01\"\n"
                     "system BASECURR \"GBP\"\nsystem SLPERIOD \"01\"\ntable cencur.m\n"
                     "system OPVATCODE \"V0\"\n"
                     "table cevat.m\nrow\n0 \"V0\"\n36 0.0\n"
                     "table slcust.m\n"
                     "row\n0 \"C1\"\n10 \"ALPHA1\"\n20 \"Customer One\"\n"
                     "row\n0 \"C2\"\n10 \"ALPHA2\"\n20 \"Customer Two\"\n"
                     "table stock.m\n" +
                     stock_rows + "table opserv.m\ntable oppaud.m\n";
  text += "table ophead.m\n";
  for (const Header& h : headers) text += header_text(h);
  text += "table opdet.m\n";
  for (const Line& l : lines) text += line_text(l);
  return text + more;
}

}  // namespace enquiry_company
