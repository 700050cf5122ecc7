# Purchase-order entry: the line details form, whose initial values new
# lines raised by other programs take.
form line_details
  text   4 3 "Goods received note required"
  field  grn_req 4 34 1 init "Y"
end
