# The alternatives of a stock item: one menu option per alternative.
form browse
  text   4 4 "Alternative products"
  text   6 6 "Warehouse/product"
  text   6 30 "Description"
  text   6 53 "Free stock"
  array  alternative 7 6 22 9
  array  description 7 30 21 9
  array  free_stock 7 53 20 9
  option 7 5 " "
  option 8 5 " "
  option 9 5 " "
  option 10 5 " "
  option 11 5 " "
  option 12 5 " "
  option 13 5 " "
  option 14 5 " "
  option 15 5 " "
end
