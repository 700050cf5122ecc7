# The stock lock: the date stock work was locked.
form stock_locked
  text  5 3 "Stock locked since"
  field date 5 24 8
end
