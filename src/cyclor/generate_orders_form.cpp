// The parameters of generate orders: the form and the system-log block.
#include "src/cyclor/generate_orders_form.h"

#include <cstdlib>

#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"

// Collects the run's parameters as text, turns the multiplier into a number and records the block
// in the system log. The input loop shows form "main" until the accept key is pressed, leaving the
// entries in the caller's struct, which the other two functions only read. The abandon key ends
// the run inside the loop, so a return to the caller means the entries were accepted.
void generate_parameters_input(generate_parameters& p) {
  int first = 1;
  do {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    fkeys(join_msgs("9", "1"), 0);
    WRecordSourceLocation("GETFIELD", "opogen", 198);
    // Each width is one less than the size of its array in generate_parameters (S8 fills char[9]),
    // which leaves room for the closing null: change both together. The final 0 ends the argument
    // list.
    getfield("main", 1, first,
             "multiplier", p.multiplier, "N6.0",
             "month", p.month, "S3",
             "date_start", p.date_start, "D8",
             "date_end", p.date_end, "D8",
             "cust_start", p.cust_start, "S8",
             "cust_end", p.cust_end, "S8",
             "alpha_start", p.alpha_start, "S8",
             "alpha_end", p.alpha_end, "S8",
             "prod_start", p.prod_start, "S20",
             "prod_end", p.prod_end, "S20",
             "terr_start", p.terr_start, "S10",
             "terr_end", p.terr_end, "S10",
             "class_start", p.class_start, "S10",
             "class_end", p.class_end, "S10",
             "region_start", p.region_start, "S10",
             "region_end", p.region_end, "S10",
             "anala_start", p.anala_start, "S10",
             "anala_end", p.anala_end, "S10",
             "analb_start", p.analb_start, "S10",
             "analb_end", p.analb_end, "S10",
             "analc_start", p.analc_start, "S10",
             "analc_end", p.analc_end, "S10",
             "pgroupc", p.pgroupc, "S10",
             "order_start", p.order_start, "S10",
             "order_end", p.order_end, "S10", 0);
    first = 0;
    // Tested before the loop condition, while no log block or work file exists yet.
    if (*Getfnkey() == fkey::abandon) finish(0);
  } while (*Getfnkey() != fkey::accept);
}

// atof gives 0 for empty or non-numeric text, so a blank field counts as 1: "12" gives 12, "-3"
// gives 1.
double generate_multiplier(const generate_parameters& parameters) {
  const double multiplier = std::atof(parameters.multiplier);
  return multiplier > 0 ? multiplier : 1;
}

// Prints the fields as entered, not the values derived from them: a blank multiplier is logged
// blank although the copy uses 1, and blank dates do not show their defaults.
void generate_parameters_log(FILE* log, const generate_parameters& p, const char* date,
                             const char* time) {
  std::fprintf(log, "\n\n Recurring Invoicing - Generate Orders  %s %s\n", date, time);
  std::fprintf(log, "   Multiplier      :  %s \n", p.multiplier);
  std::fprintf(log, "   Month           :  %s \n", p.month);
  std::fprintf(log, "   Date range      :  %s to %s\n", p.date_start, p.date_end);
  std::fprintf(log, "   Customer range  :  %s to %s\n", p.cust_start, p.cust_end);
  std::fprintf(log, "   Alpha range     :  %s to %s\n", p.alpha_start, p.alpha_end);
  std::fprintf(log, "   Product range   :  %s to %s\n", p.prod_start, p.prod_end);
  std::fprintf(log, "   Territory range :  %s to %s\n", p.terr_start, p.terr_end);
  std::fprintf(log, "   Ind Class range :  %s to %s\n", p.class_start, p.class_end);
  std::fprintf(log, "   Region range\t   :  %s to %s\n", p.region_start, p.region_end);
  std::fprintf(log, "   Analys A range  :  %s to %s\n", p.anala_start, p.anala_end);
  std::fprintf(log, "   Analys B range  :  %s to %s\n", p.analb_start, p.analb_end);
  std::fprintf(log, "   Analys C range  :  %s to %s\n", p.analc_start, p.analc_end);
  std::fprintf(log, "   Order range     :  %s to %s\n", p.order_start, p.order_end);
  std::fprintf(log, "   Prod Group C    :  %s\n\n\n", p.pgroupc);
}
