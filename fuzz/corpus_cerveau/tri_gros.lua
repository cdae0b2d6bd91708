local t = {} for i = 1, 2000 do t[i] = (i * 7919) % 2003 end
local function cmp(a, b) table.sort(t, cmp) return a < b end
function decide(s) table.sort(t, cmp) return 'avancer' end
