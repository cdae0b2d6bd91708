local t
t = setmetatable({}, {__newindex = function(t, k, v) t[k] = v end})
function decide(s) t.x = 1 end
