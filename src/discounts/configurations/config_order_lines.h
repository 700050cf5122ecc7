// Order lines made from the lines of a configuration: the fields a
// configuration line gives, the service or product it names, and the
// quantities the numbers of configurations ordered and allocated make.
#pragma once

#include "src/discounts/configurations/config_lines_table.h"
#include "src/discounts/configurations/config_order_steps.h"

// Clears the order line and fills it from the configuration line: kind,
// warehouse, product, texts, the header's transaction codes and works-order
// flag, unit factors 1 with operator "*".
void config_line_to_order_line(const order_ctx* order, const opdtcon_rec& row, opdet_rec* line);

// The service row of the line's product into the line: unit, codes, price,
// cost, weight and VAT. 1, or 0 after the stock-read error of a missing
// service.
int config_service_line(order_ctx* order, line_ctx* line);

// The stock record of the line's product read under lock into the state
// ("stock_locked" while another user holds it), and its unit, texts, price,
// cost, weight, VAT and label defaults into the line. 1, or 0 after the
// stock-read error.
int config_product_line(order_ctx* order, line_ctx* line, config_line_state* state, const char* labels);

// The quantities of a line made from n of each configuration, as the
// program's mode asks: ordered only (standard orders and quotations);
// ordered and allocated, an allocation cut to the free stock ("req_not_free")
// or refused without it ("no_stock"); or everything despatched on an
// invoice, cut or refused the same way. False when the line is dropped.
bool config_line_quantities(order_ctx* order, line_ctx* line, config_line_state* state, double n);

// The quantities as entered are kept as the line's first-entered ones.
void line_keep_original_qty(opdet_rec* line);

// The net price becomes the line's list and net prices in its unit and per
// pricing unit; a blank unit takes the default unit.
void line_copy_net_price(opdet_rec* line);
