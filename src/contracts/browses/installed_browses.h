// Look-ups around the installed base: component history, models, products,
// service codes and serial numbers.
#pragma once

// rbcomph.m of the component, every date; 1 on F9.
int component_history_browse(const char* system, const char* component);
// rbmod.m from the model; on F9 (or F8 with the quick flag) the model
// copied back and -1, else 0.
int model_browse(char* model, int quick);
// Asks whether to look products up by product or by alpha code, then runs
// contract_product_browse.
int product_browse_choose(char* product);
// stock.m by product (order 2) or alpha code (3), each product once; 1 with
// the product copied back on F9.
int contract_product_browse(char* product, int order);
// opserv.m from the code; 1 with the code copied back on F9.
int service_code_browse(char* code);
// The serial numbers of the product in the stock queue; 1 with the serial
// copied back (21 bytes) on F9.
int serial_number_browse(char* serial, const char* product);
