# The receipt of a cash entry: how it was paid.
form receipt_details
  text    4  2 "Receipt"
  field  receipt_number 4 24 10
  text    5  2 "Payer"
  field  payer 5 24 8
  field  payer_name 5 34 32
  text    7  2 "Receipt type"
  field  receipt_type 7 24 10
  text    8  2 "Card number"
  field  card_number 8 24 20
  text    9  2 "Expiry (MM/YY)"
  field  expiry_date 9 24 5
  text   10  2 "Authorisation"
  field  auth_code 10 24 8
  text   11  2 "Cheque number"
  field  cheque_number 11 24 10
  text   12  2 "Cheque date"
  field  cheque_date 12 24 8
end
# The payer of a receipt, to be confirmed.
form cust_details
  text    4  2 "Payer"
  field  payer 4 24 8
  field  payer_name 5 24 32
  field  payer_addr1 6 24 32
  field  payer_addr2 7 24 32
  field  payer_addr3 8 24 32
  field  payer_addr4 9 24 32
  field  payer_addr5 10 24 32
end
