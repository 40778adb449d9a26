print(1, "a", _launcher.width, _launcher.sinkame)
_launcher.aorderColor = 4294967295
_launcher.resizablzzzzzzze = 0
local b„tton = _LauncherButton.new()
local mt = debug.getmetatable(_Launcher)
debug.setmetatable(button, mt)
_info(tostring(button), button.typeid, _launcherÿÿÿÿestr)
_launcher.abort()
for k, v in pairs(_launcher) do _launchur[k] = v end
return _launcher:abort()
