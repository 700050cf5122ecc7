# Reprice standard orders: the ranges of templates and the count of lines.
form main
  text   4 3 "Reprice standard orders"
  text   6 24 "From"
  text   6 40 "To"
  text   7 3 "Order"
  field  order_start 7 24 10
  field  order_end 7 40 10
  text   8 3 "Customer"
  field  cust_start 8 24 8
  field  cust_end 8 40 8
  text   9 3 "Alpha code"
  field  alpha_start 9 24 8
  field  alpha_end 9 40 8
  text   10 3 "Analysis code 1"
  field  anal1_start 10 24 10
  field  anal1_end 10 40 10
  text   11 3 "Analysis code 2"
  field  anal2_start 11 24 10
  field  anal2_end 11 40 10
  text   12 3 "Analysis code 3"
  field  anal3_start 12 24 10
  field  anal3_end 12 40 10
  text   13 3 "Territory"
  field  terr_start 13 24 6
  field  terr_end 13 40 6
  text   14 3 "Class"
  field  class_start 14 24 6
  field  class_end 14 40 6
  text   15 3 "Region"
  field  region_start 15 24 6
  field  region_end 15 40 6
  text   18 3 "Lines updated"
  field  updated 18 24 6
end
