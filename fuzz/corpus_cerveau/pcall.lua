local function f() local ok, e = pcall(f) if not ok then error(e, 0) end end
function decide(s) f() return 'avancer' end
