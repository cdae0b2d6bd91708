local t
t = setmetatable({}, {__lt = function(a, b) return t < t end})
function decide(s) return t < t end
