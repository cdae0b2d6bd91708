local t
t = setmetatable({}, {__index = function(t, k) return t[k] end})
local function f(n) if n == 0 then return t.x end return f(n - 1) end
function decide(s) return f(100) end
