# The stock lock: the date stock work was locked.
form stock_locked
  text  5 3 "Stock locked since"
  field date 5 24 8
end
# The bins of an allocation or issue: the operator chooses the quantity
# to take from each.
form browse_wh_stock_bins
  text   2 2 "Warehouse"
  field  warehouse 2 12 2
  text   2 16 "Product"
  field  product 2 24 20
  field  stdesc 3 24 30
  text   4 2 "Required"
  field  required 4 11 10
  text   4 24 "Chosen"
  field  selqty 4 31 10
  text   4 45 "Still to choose"
  field  diff 4 61 10
  text   6 2 "Bin"
  text   6 15 "Description"
  text   6 36 "Zone"
  text   6 43 "Prio"
  text   6 52 "Available"
  text   6 67 "Chosen"
  array  key 7 2 12 10
  array  desc 7 15 20 10
  array  zone 7 36 6 10
  array  priority 7 43 4 10
  array  qty 7 48 12 10
  array  selected 7 61 12 10
  text   18 2 "F9 Take from the bin  F8 Give back  F4 Finish  F5 Abandon"
end
