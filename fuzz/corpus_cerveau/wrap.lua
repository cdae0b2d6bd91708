local function f() coroutine.wrap(f)() end
function decide(s) f() end
