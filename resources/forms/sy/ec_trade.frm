# The EC trade details of a customer or supplier.
form ec_trade_cust_supp
  text   6 10 "EC trade details"
  field  registration_msg 8 10 24
  field  EC_vatreg_state 8 36 3
  field  EC_vatreg 8 41 15
  field  state_msg 9 10 24
  field  EC_state 9 36 3
  text   10 10 "Terms of delivery"
  field  EC_deliv_terms 10 36 3
  text   11 10 "Nature of transaction"
  field  EC_nat_of_tranac 11 36 2
  text   12 10 "Mode of transport"
  field  EC_mode_of_transp 12 36 1
end
