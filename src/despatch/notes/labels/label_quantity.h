// The number of product labels asked of the operator when the printing
// program does not know it.
#pragma once

struct stock_rec;
struct ophead_rec;
struct stque_rec;

// Highest number of labels that can be asked for.
inline constexpr int label_quantity_max = 9999;

// Names the application "product_labels" (module "op": the caller saves and
// restores its own) and asks on the form "get_label_quantity", showing the
// product, warehouse, order (none without a header), quantity and unit, and
// the batch, lot and serial number of a cost-queue row when one is given.
// F9 accepts the number typed; F1 abandons and gives 0. 0 to 9999.
int ask_label_quantity(const stock_rec* stock, const ophead_rec* header, const stque_rec* queue,
                       const char* quantity, const char* unit);
