// The checks of a bundle header despatched from an ASCII despatch file: the
// number of bundles from the listed components, every component in the
// bundle's proportion, and the components' stock rows locked.
#pragma once

struct ascii_import_ctx;
struct opdet_rec;

// The run's costing terms, passed to the transfer cost look-up of each
// product component when orders are costed by transfer.
struct ascii_cost_terms {
  const char* base_currency;
  const char* order_currency;
  const char* year;
  const char* currency_type;
  const char* period;
};

// 1 when the bundle may be despatched, 0 when refused (the header line's
// quantity being despatched is set on the way). Leaves the order-line table
// (instance 2) on the header line.
int ascii_bundle_check(ascii_import_ctx& ctx, opdet_rec& header, int multiple_unit_mode,
                       const ascii_cost_terms& terms);

// The number of bundles from the first listed product component (else
// service component) into the header's quantity being despatched: 1 or 0.
int bundle_ratio_check(ascii_import_ctx& ctx, opdet_rec& header, int multiple_unit_mode);

// Every product (and service) component listed in the bundle's proportion;
// completes the components' detail records: 1 or 0.
int bundle_components_check(ascii_import_ctx& ctx, const opdet_rec& header, int multiple_unit_mode,
                            const ascii_cost_terms& terms);

// Locks the stock rows of the product components: -1, or 0 with every stock
// lock released.
int bundle_stock_lock(ascii_import_ctx& ctx, const opdet_rec& header);

// The component's quantity text in its unit and in the stock unit: -1, or 0
// for no number or one not above 0 ("bundle_invalid_qty").
int bundle_component_qty(ascii_import_ctx& ctx, const char* quantity_text, double* quantity, double* converted,
                         const opdet_rec& component, int multiple_unit_mode, const opdet_rec& header);
