local t = {3, 1, 2}
local function cmp(a, b) table.sort(t, cmp) return a < b end
function decide(s) table.sort(t, cmp) return 'avancer' end
