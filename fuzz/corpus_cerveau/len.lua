local t
t = setmetatable({}, {__len = function() return #t end})
function decide(s) return #t end
