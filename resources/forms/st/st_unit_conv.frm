# Entry of a missing unit conversion.
form main
  text   4 3 "Unit conversion"
  text   6 3 "From unit"
  field  from_unit 6 24 6
  text   7 3 "To unit"
  field  to_unit 7 24 6
  field  prod_msg 8 3 20
  field  prod_code 8 24 20
  text  10 3 "Factor"
  field  conv_factor 10 24 20
  text  11 3 "Method (* / R)"
  field  conv_method 11 24 1
  text  12 3 "From-to break"
  field  from_to_to_break 12 24 20
  text  13 3 "To-from break"
  field  to_to_from_break 13 24 20
  text  15 3 "Store the conversion"
  field  write_to_file 15 24 1
end
