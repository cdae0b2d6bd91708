function decide(s)
  local a = tostring({})
  return a:byte(-2) % 2 == 0 and 'avancer' or 'tourner_droite'
end
