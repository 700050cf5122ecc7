# Forms shared by the service contract programs.
form customer_details
  text   3 2 "Contract"
  field  contract_number 3 14 15
  text   5 2 "Customer"
  field  customer 5 14 8
  field  customer_name 5 24 32
  array  customer_address 6 14 32 5
  field  customer_telephone 11 14 32
  field  customer_currency 11 50 3
  text   13 2 "Bill to"
  field  bill_to 13 14 8
  field  bill_to_name 13 24 32
  array  bill_to_address 14 14 32 5
  field  bill_to_telephone 19 14 32
  field  bill_to_currency 19 50 3
end


