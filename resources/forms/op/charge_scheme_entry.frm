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
