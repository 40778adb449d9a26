local a = Thing.new()
a:set(5)
a.value = a.value + 1
local b = Thing.own()
b.extra = a
b.sink = 1
function Thing.greet(self) return self.label .. self.value end
local s = a:greet() .. tostring(b.extra:echo("x")) .. a.whatever
a.greet = nil
Thing.set = nil
collectgarbage()
return s, a:other(b).value, pcall(a.fail, a)
