local x = string.rep('ab', 10, ',') .. string.format('%5.2f %d %q %x', 1.5, 3, 'a\n', 255)
local u = utf8.char(72, 228, 8364) .. utf8.len('abc') .. table.concat({ 1, 2, 3 }, '-')
local m = math.random(1, 6) + math.floor(3.7) + math.tointeger(4.0) + math.max(1, 2)
local c = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end)
local t = table.pack(select('#', 1, 2), string.byte('abc', 1, -1), table.unpack({ 1, 2 }))
table.move(t, 1, 3, 2)
table.insert(t, 1, 'z') table.remove(t)
local g = collectgarbage('count')
local f = load('return ' .. m)
function decide(s)
  return ({ 'avancer', 'tourner_droite' })[(f() + c() + #x + #u + math.random(2)) % 2 + 1]
end
