# Forms the order programs share.
# A line's quantities in several units.
form mult_unit_screen
  field  qty_prompt 2 3 24
end
