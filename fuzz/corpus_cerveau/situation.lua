function decide(s)
  local t = {}
  for k, v in pairs(s) do t[#t + 1] = tostring(k) .. '=' .. tostring(v) end
  table.sort(t)
  s.case = nil
  s.tour = s.tour + 1
  if s.attaque and s.cote_attaque == 'est' then return 'tourner_droite' end
  if s.case == 'generateur' and s.distance == 0 then return 'prendre_generateur' end
  return #table.concat(t) % 2 == 0 and 'avancer' or 'tourner_gauche'
end
