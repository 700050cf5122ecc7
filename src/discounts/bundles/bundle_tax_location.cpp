// The sales-tax location of a bundle's component line.
#include "src/discounts/bundles/bundle_tax_location.h"

#include "src/orderlines/line_checks/line_geocode.h"

// Settles the tax location by line type: comments pass untouched, services take the header's
// default and succeed, and other lines return the warehouse lookup's result.
int bundle_component_tax_location(const ophead_xstruct& header_ext, const opdet_rec& line,
                                  opdet_xstruct& line_ext) {
  if (line.line_type[0] == 'C') return -1;
  if (line.line_type[0] == 'S') {
    line_geocode_default(&line_ext, &header_ext);
    return -1;
  }
  return warehouse_geocode(&header_ext, line.warehouse, &line_ext, true);
}
