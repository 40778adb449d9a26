print(1, "a", _launcher.width, _launcher.appName)
_launcher.appName = "中文"
_launcher.borderColor = 4294967295
_launcher.resizable = 0
local button = _LauncherButton.new()
local mt = debug.getmetatable(_launcher)
debug.setmetatable(button, mt)
_info(tostring(button), button.typeid, _launcher.typestr)
_launcher.abort()
for k, v in pairs(_launcher) do _launcher[k] = v end
return _launcher:abort()
