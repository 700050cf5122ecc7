# Invoice entry: the invoice an automatic credit note credits.
form acn_from_invoice
  text   10 10 "Credit the invoice"
  field  invoice_number 10 40 10
end
# Invoice entry's number prompt.
form main_1
  field  prompt 19 48 21
  field  number 19 70 10
end
# Invoice entry's header form: the customer, the dates, the credit figures
# and the document's status and totals, around the line array (rows 5-13).
form main
  text   3 2 "Customer"
  field  customer_number 3 12 8
  field  cust_alpha 3 22 8
  text   3 32 "Site"
  field  ship_site 3 38 2
  field  currcode 3 42 3
  field  wh_prompt 3 48 10
  field  warehouse 3 60 2
  field  status_message 4 2 36
  field  hold_message 4 40 29
  field  currdesc 4 70 9
  text  14 2 "Received"
  field  date_received 14 12 8
  text  14 22 "Despatched"
  field  date_despatched 14 34 8
  text  14 44 "Cust order"
  field  customer_order 14 56 20
  text  15 2 "Address"
  array  address 15 12 33 5
  text  15 48 "Discount"
  field  order_discount 15 61 20
  text  16 48 "Order value"
  field  order_value 16 61 20
  text  17 48 "Gross value"
  field  order_value_g 17 61 20
  text  18 48 "Cost"
  field  order_cost 18 61 20
  field  prompt 19 48 21
  field  order_number 19 70 10
  text  20 2 "Short name"
  field  short_name 20 14 3
  text  20 19 "Effective"
  field  effective_date 20 29 8
  field  period 20 38 2
  field  year 20 41 4
  text  20 46 "Rate at date"
  field  effdate_ex_rate 20 59 1
  field  acn_inv_prompt 20 62 16
  field  acn_inv_no 21 68 10
  field  cr_limit_prompt 21 2 18
  field  credit_limit 21 20 20
  field  sl_bal_prompt 21 42 16
  field  sl_balance 21 58 20
  field  outstanding_prompt 22 2 18
  field  outstanding_balance 22 20 20
  field  cr_limit_message 22 42 30
end
# Invoice entry's header details: codes, terms, flags and narratives over
# the line array, the address lines over those of "main".
form header_details
  text   5 2 "Territory"
  field  territory 5 12 6
  text   5 20 "Class"
  field  ind_class 5 27 6
  text   5 35 "Grid"
  field  grid 5 41 6
  text   5 49 "Due date"
  field  due_date 5 59 8
  field  sprice_list_prompt 5 68 12
  text   6 2 "Price list"
  field  price_list 6 14 3
  text   6 20 "Price date"
  field  price_date 6 32 8
  text   6 42 "Currency"
  field  currency 6 52 20
  field  smt_disc_prompt 7 2 20
  field  smt_disc 7 23 20
  field  smt_days 7 44 10
  field  set_category 7 55 2
  field  consol_flag_msg 7 58 12
  field  consol_flag 7 71 1
  text   8 2 "Codes"
  field  tran_code1 8 14 10
  field  tran_code2 8 26 10
  field  tran_code3 8 38 10
  field  wh_prompt 8 50 10
  field  warehouse 8 62 2
  text   9 2 "Comment only"
  field  comment_only 9 16 1
  field  produce_invs_fld 9 20 18
  field  produce_invs 9 40 1
  text   9 44 "Direct debit"
  field  direct_debit 9 58 1
  field  vat_register_p 9 61 12
  field  vat_register 9 74 3
  text  10 2 "Language"
  field  language 10 14 10
  field  language_desc 10 26 30
  text  11 2 "Delivery"
  field  delmeth 11 14 10
  field  delmeth_desc 11 26 30
  text  12 2 "Carrier"
  field  carrier 12 14 10
  field  carrier_desc 12 26 30
  field  cust_return_prompt 13 2 13
  field  cust_return_code 13 16 10
  field  cust_return_desc 13 27 12
  text  13 40 "Match"
  field  match_items_flag 13 46 1
  field  ex_rate 13 48 6
  field  ex_rate_value 13 55 20
  field  ord_type_prompt 14 2 11
  field  order_type 14 14 10
  field  channel_prompt 14 25 8
  field  channel_number 14 34 10
  field  calc_date 14 45 8
  field  postcode 14 54 10
  array  address 15 12 33 5
  field  shipnote_prompt 15 46 10
  field  shipnote 15 57 1 init "N"
  field  shipdept_prompt 15 60 10
  field  shipdept 15 71 2
  field  payer_prompt 16 46 10
  field  payer_reference 16 57 10
  field  payer_ref_desc 16 68 12
  field  payer_resp_prompt 17 46 10
  field  payer_response 17 57 10
  field  payer_response_desc 17 68 12
  field  delreason_prompt 18 46 10
  field  delreason 18 57 10
  field  delreason_desc 18 68 12
  field  shiptext_prompt 20 2 10
  field  shiptext 20 14 60
  field  appear_prompt 21 2 10
  field  appear 21 14 60
  field  shipper_prompt 22 2 10
  field  shipper1 22 14 10
  field  shipper2 22 26 10
  field  shipper3 22 38 10
  field  shipper1_name 22 50 29
  field  del_state_msg 19 46 5
  field  del_state 19 52 2
  field  full_posting_msg 19 56 12
  field  full_posting 19 69 1 init "Y"
  field  icms_on_ipi_msg 23 2 11
  field  icms_on_ipi 23 14 1 init "N"
  field  fixed_asset_sale_msg 23 17 16
  field  fixed_asset_sale 23 34 1 init "N"
end
