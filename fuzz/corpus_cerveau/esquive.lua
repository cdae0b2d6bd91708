-- Une esquive : la regle fixe, avec quatre changements qui la battent sur les fichiers
-- d'exemple (voir le README).
--  * Attaque de cote : le robot sort de la ligne de tir en avancant, au lieu de tourner sur
--    place sous les coups ; attaque de face : il riposte. Le cote vient de la boussole, le
--    robot le compare a sa propre direction.
--  * Un generateur en vue : il va le prendre, sans virer au bout de quatre avances.
--  * La vue libre jusqu'au bout : un tour sur trois, il tire au loin (le tir porte jusqu'au
--    premier mur, plus loin que la vue).

local ordre = { nord = 0, est = 1, sud = 2, ouest = 3 }

local function virage()
  if math.random(2) == 1 then
    return "tourner_droite"
  end
  return "tourner_gauche"
end

function decide(s)
  if s.case == "generateur" and s.distance == 0 then
    return "prendre_generateur"
  end
  if s.robot_vu and s.equipe_vue ~= s.equipe then
    return "tirer_devant"
  end
  local bloque = s.distance == 1 and (s.case == "mur" or s.robot_vu ~= nil)
  if s.attaque then
    -- 0 : de face, 1 : de droite, 2 : de dos, 3 : de gauche.
    local ecart = (ordre[s.cote_attaque] - ordre[s.direction]) % 4
    if ecart == 0 then
      return "tirer_devant"
    elseif ecart == 2 then
      return virage()
    elseif not bloque then
      return "avancer"
    elseif ecart == 1 then
      return "tourner_droite"
    end
    return "tourner_gauche"
  end
  if s.case == "generateur" and not bloque then
    return "avancer"
  end
  if s.case ~= "mur" and not s.robot_vu and s.distance > s.vision and math.random(3) == 1 then
    return "tirer_devant"
  end
  if bloque or s.avances == 4 then
    return virage()
  end
  return "avancer"
end
