local t
t = setmetatable({}, {__index = function(_, k) for _, v in ipairs(t) do end return 1 end})
function decide(s) for _, v in ipairs(t) do end end
