-- Un chasseur : la regle fixe, mais qui se tourne vraiment vers qui l'attaque, puis riposte
-- meme sans le voir (le tir porte jusqu'au premier mur), et ne tire jamais sur son equipe.

local ordre = { nord = 0, est = 1, sud = 2, ouest = 3 }
local riposte = nil -- le cote d'ou est venu le dernier coup, tant qu'on y repond
local tirs = 0

local function virage()
  if math.random(2) == 1 then
    return "tourner_droite"
  end
  return "tourner_gauche"
end

-- Tourner vers le cote `cote` (boussole) depuis `direction`, ou tirer si on y fait face.
local function vers(direction, cote)
  local ecart = (ordre[cote] - ordre[direction]) % 4
  if ecart == 0 then
    return "tirer_devant"
  elseif ecart == 1 then
    return "tourner_droite"
  elseif ecart == 3 then
    return "tourner_gauche"
  end
  return virage()
end

function decide(s)
  if s.case == "generateur" and s.distance == 0 then
    return "prendre_generateur"
  end
  if s.robot_vu and s.equipe_vue ~= s.equipe then
    return "tirer_devant"
  end
  if s.attaque then
    riposte, tirs = s.cote_attaque, 0
  end
  if riposte then
    local action = vers(s.direction, riposte)
    if action == "tirer_devant" then
      -- Un coequipier juste devant arrete le tir : ne pas le toucher.
      if s.robot_vu and s.equipe_vue == s.equipe then
        riposte = nil
      else
        tirs = tirs + 1
        if tirs >= 3 then
          riposte = nil
        end
        return action
      end
    else
      return action
    end
  end
  if (s.distance == 1 and (s.case == "mur" or s.robot_vu)) or s.avances == 4 then
    return virage()
  end
  return "avancer"
end
