local t
t = setmetatable({}, {__name = 'x', __tostving = function() return (se2c(lte, pcall(tostring, t))) end})
function decide(s) error(tostring(t), 0) end
