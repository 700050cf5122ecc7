# Generate orders: multiplier, month text and the selection ranges.
form main
  text   4 3 "Recurring Invoicing - Generate Orders"
  text   6 3 "Multiplier"
  field  multiplier 6 24 6
  text   7 3 "Month"
  field  month 7 24 3
  text   9 24 "From"
  text   9 50 "To"
  text  10 3 "Date"
  field  date_start 10 24 8
  field  date_end 10 50 8
  text  11 3 "Customer"
  field  cust_start 11 24 8
  field  cust_end 11 50 8
  text  12 3 "Alpha"
  field  alpha_start 12 24 8
  field  alpha_end 12 50 8
  text  13 3 "Product"
  field  prod_start 13 24 20
  field  prod_end 13 50 20
  text  14 3 "Territory"
  field  terr_start 14 24 10
  field  terr_end 14 50 10
  text  15 3 "Industrial class"
  field  class_start 15 24 10
  field  class_end 15 50 10
  text  16 3 "Region"
  field  region_start 16 24 10
  field  region_end 16 50 10
  text  17 3 "Analysis A"
  field  anala_start 17 24 10
  field  anala_end 17 50 10
  text  18 3 "Analysis B"
  field  analb_start 18 24 10
  field  analb_end 18 50 10
  text  19 3 "Analysis C"
  field  analc_start 19 24 10
  field  analc_end 19 50 10
  text  20 3 "Product group C"
  field  pgroupc 20 24 10
  text  21 3 "Order"
  field  order_start 21 24 10
  field  order_end 21 50 10
end
