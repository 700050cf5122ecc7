# The authoriser of a purchase invoice.
form authoriser_details
  text  10 10 "Authoriser"
  field  auth_code 10 25 10
  field  auth_name 10 37 20
  text  11 10 "Date sent"
  field  date_sent 11 25 8 init ""
end
