# The bin enquiry of a product: its stock bin by bin.
form browse_wh_stock_benq
  text   2 2 "Warehouse"
  field  warehouse 2 12 2
  text   2 16 "Product"
  field  product 2 24 20
  field  stdesc 3 24 30
  text   6 2 "Bin"
  text   6 15 "Description"
  text   6 36 "Zone"
  text   6 43 "Prio"
  text   6 56 "Free"
  text   6 65 "Physical"
  array  key 7 2 12 10
  array  desc 7 15 20 10
  array  zone 7 36 6 10
  array  priority 7 43 4 10
  array  qty 7 48 12 10
  array  selected 7 61 12 10
end
