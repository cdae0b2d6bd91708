local t
t = setmetatable({}, {__call = function(self) return self() end})
function decide(s) return t() end
