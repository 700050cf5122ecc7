// Units of measure: look-up of a unit, the decimals of quantities in it, and
// the conversion of a quantity from one unit to another by the product's own
// conversion or the general one, with the check that the conversion keeps
// the decimals of the units.
#pragma once

#include <string>

#include "src/common/units/unit_tables.h"

// 1 when the unit was found or the code is blank, 0 when not found (the row
// then holds the code and the text of "unit_not_found"). The decimals come
// from the decimals text when it is not blank, else from the row; the
// number format is "%-20.<d>f" and the field mask "N20.<d>f".
int unit_lookup(const char* code, unit_rec* row, const char* decimals_text, char* number_format,
                char* field_mask, int* decimals);

// The decimals of quantities in a unit (written as "%1d" into the text).
int unit_decimals(int by_unit, const char* unit, char* decimals_text, const char* override_text,
                  int default_decimals);

// The description of a pricing unit: blank when the unit is blank or not on
// file, or without units by unit (by_unit 0).
std::string pricing_unit_description(int by_unit, const char* unit);

// Converts a quantity from one unit to the other: -1 converted (the record
// and the converted quantity set), 0 not. Mode 99 marks a call made without
// an operator at hand.
int convert_qty_units(unit_rec* from, unit_rec* to, const char* from_decimals,
                      const char* to_decimals, const char* kind, double quantity,
                      unit_conv_rec* conversion, const char* product, int mode, double* converted,
                      int check_decimals);

// Applies a conversion: "*" multiplies, "/" divides, "R" divides the factor
// by the quantity; another method pops up "invalid_method" and answers false.
bool conversion_apply(const unit_conv_rec& conversion, double quantity, double* converted);

// As conversion_apply, after checking that one step of the from unit is a
// whole number of steps of the to unit ("STCHECKDEC": "N" no check, "W"
// asks the operator, else refuses).
enum class ConversionCheck { converted, refused, ask_again };
ConversionCheck conversion_apply_checked(const unit_conv_rec& conversion, double quantity,
                                         int from_decimals, int to_decimals,
                                         const char* from_code, double* converted);
