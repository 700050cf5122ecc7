// The parameters of generate orders: form "main" (multiplier, month text,
// selection ranges) and the block that records them in the system log.
#pragma once

#include <cstdio>

struct generate_parameters {
  char multiplier[7];
  char month[4];
  char date_start[9], date_end[9];
  char cust_start[9], cust_end[9];
  char alpha_start[9], alpha_end[9];
  char prod_start[21], prod_end[21];
  char terr_start[11], terr_end[11];
  char class_start[11], class_end[11];
  char region_start[11], region_end[11];
  char anala_start[11], anala_end[11];
  char analb_start[11], analb_end[11];
  char analc_start[11], analc_end[11];
  char pgroupc[11];
  char order_start[11], order_end[11];
};

// Asks for the parameters until F9 accepts them; F1 ends the run.
void generate_parameters_input(generate_parameters& parameters);

// The multiplier the quantities are multiplied by: the field's value, 1 when
// that is 0 or less.
double generate_multiplier(const generate_parameters& parameters);

// Writes the parameter block to the system log stream.
void generate_parameters_log(FILE* log, const generate_parameters& parameters, const char* date,
                             const char* time);
