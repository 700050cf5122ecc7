# Customer product information: the selection and the row.
form main
  text   3 3 "Customer"
  field  customer_code 3 25 8
  text   4 3 "Product"
  field  product_code 4 25 20
  field  product_description 4 47 20
  text   6 3 "Customer code"
  field  customer_product 6 25 20
  text   7 3 "Short description"
  field  customer_sh_desc 7 25 20
  text   8 3 "Long description"
  field  customer_lo_desc 8 25 40
  text  10 3 "Prices to hold"
  field  prices_to_hold 10 25 8
  text  11 3 "Prices held"
  field  prices_held 11 25 8
end
