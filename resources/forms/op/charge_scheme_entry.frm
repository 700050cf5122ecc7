# The charge scheme maintenance and the screens of a rule's charge.
form simple
  text  8 10 "Simple charge"
  text 10 10 "Rate qualifier (%, B, T or currency)"
  field rate_qualifier 10 50 10
  text 11 10 "Split discount (Y/N)"
  field split_discount 11 50 1
  text 12 10 "Amount or percentage"
  field amount_perc 12 50 10
  text 13 10 "Per unit (Y/N)"
  field per_unit 13 50 1
  text 14 10 "Unit"
  field unit 14 50 6
end
form part_full
  text  8 10 "Part/full charge"
  text 10 10 "Unit type"
  field unit_type 10 50 6
  text 11 10 "Rate qualifier (%, B, T or currency)"
  field rate_qualifier 11 50 10
  text 12 10 "Part units value"
  field part 12 50 11
  text 13 10 "Full units value"
  field full 13 50 11
end
form threshold
  text  4 10 "Threshold charge"
  text  6 10 "Cumulative or threshold (C/T)"
  field cum_thresh 6 50 1
  text  7 10 "Rate qualifier (%, B, T or currency)"
  field rate_qualifier 7 50 10
  text  8 10 "Unit or currency"
  field unit_type 8 50 6
  text  9 10 "Split discount (Y/N)"
  field split_discount 9 50 1
  text 11 10 "From"
  text 11 25 "To"
  text 11 40 "Value or %"
  array from_value 12 10 11 5
  array to_value 12 25 11 5
  array value_perc 12 40 8 5
end
form free_of_charge
  text  3 10 "Free of charge"
  text  5 10 "Multiple (N, Q or V)"
  field multiple 5 50 1
  text  6 10 "Unit or currency of the multiple"
  field curr_unit 6 50 6
  text  7 10 "Value or quantity of one multiple"
  field value_qty 7 50 9
  text  8 10 "Value break"
  field value_break 8 50 9
  text  9 10 "Currency of the value break"
  field currency 9 50 3
  field hier_message 10 10 38
  field prod_hier 10 50 10
  text 12 10 "Quantity"
  text 12 20 "Unit"
  text 12 30 "Free product"
  array quantity 13 10 7 5
  array unit_type 13 20 6 5
  array product_code 13 30 18 5
end
form scheme_entry
  text  8 20 "Charge scheme"
  field charge_scheme_code 8 40 4
end
form header_details
  text  4 10 "Charge scheme"
  field charge_scheme_code 4 40 4
  text  6 10 "Priority (1-99, 0, M, X, XM)"
  field priority 6 40 2
  text  7 10 "Description"
  field header_description 7 40 20
  text  8 10 "Order or line level (O/L)"
  field order_line 8 40 1
  text  9 10 "Free of charge (Y/N)"
  field FOC 9 40 1
  text 10 10 "Calculation"
  field calculation 10 40 1
  text 11 10 "After discount scheme"
  field after_discount 11 40 4
  text 12 10 "Include services (Y/N)"
  field include_services 12 40 1
  text 13 10 "Alpha code"
  field alpha_code 13 40 10
  text 14 10 "Printing group"
  field printing_group 14 40 4
  text 15 10 "G/L code"
  field gl_code 15 40 16
end
form charge_scheme_rules
  text  4 10 "Rule line"
  text  6 10 "Warehouse"
  field warehouse 6 30 2
  text  7 10 "Customer"
  field customer 7 30 8
  text  8 10 "Product"
  field product 8 30 20
  text  9 10 "Start date"
  field start_date 9 30 8
  text 10 10 "Quantity >="
  field qty_greaterequal 10 30 9
  text 11 10 "And/Or or type"
  field cat_type 11 30 1
  text 12 10 "Description"
  field description 12 30 20
  text 13 10 "Unit"
  field unit_type 13 30 6
  text 14 10 "End date"
  field end_date 14 30 8
  text 15 10 "Customer hierarchy"
  field cust_hier 15 30 10
  text 16 10 "Product hierarchy"
  field prod_hier 16 30 10
  text 17 10 "Price list"
  field price_list 17 30 3
  text 18 10 "In sales unit (Y/N)"
  field unit_exp 18 30 1
end
form static_rules_one
  text  4 2 "Rule Description          From     Customer WH T Cust hier  Product"
  array priority 5 2 4 10
  array description 5 7 20 10
  array start_date 5 28 8 10
  array customer 5 37 8 10
  array warehouse 5 46 2 10
  array cat_type 5 49 1 10
  array cust_hier 5 51 10 10
  array product 5 62 18 10
end
form static_rules_two
  text  4 2 "Rule Prod hier  To       PL  Qty >=  Unit   In T"
  array priority 5 2 4 10
  array prod_hier 5 7 10 10
  array end_date 5 18 8 10
  array price_list 5 27 3 10
  array qty_greaterequal 5 31 7 10
  array unit_code 5 39 6 10
  array expressed 5 46 1 10
  array cat_type 5 48 1 10
end
