-- The demo launcher: the launcher window (frame 0) dressed with the demo
-- skin, and the main window's title bar with a menu and its buttons.

_launcher.title = "Micro-client demo"

-- The launcher window.
_launcher:resize(200, 150, 400, 300, 0)
_launcher:setBackground("frame_bg.png", 0)
_launcher:addMinimizeButton(344, 5, 20, 20, "close_normal.png", "close_hover.png", "close_pressed.png", 0)
_launcher:addCloseButton(370, 5, 20, 20, "close_normal.png", "close_hover.png", "close_pressed.png", 0)
_launcher:addLabel(0, 20, 50, 360, 40, "Welcome to the demo", "", 0xFFFFFF, 24, 1, 0)
_launcher:addLabel(1, 20, 100, 360, 60, "A skinned frame window built by launcher.lua", "", 0xC0D0FF, 16, 1, 0)
_launcher:addProgressBar(0, 100, 180, 200, 16, "", 0xFFFFFF, 12, 1, "bar_full.png", "bar_empty.png", 0)

local play = _launcher:addUserButton(110, 230, 80, 30, "btn_normal.png", "btn_hover.png", "btn_pressed.png", 1, 0)
play.onClick = function() print("[MC] Demo: play clicked") end
local quit = _launcher:addUserButton(210, 230, 80, 30, "btn_normal.png", "btn_hover.png", "btn_pressed.png", 1, 0)
quit.onClick = function() print("[MC] Demo: quit clicked") end
_launcher:addLabel(2, 110, 236, 80, 20, "Play", "", 0xFFFFFF, 16, 1, 0)
_launcher:addLabel(3, 210, 236, 80, 20, "Quit", "", 0xFFFFFF, 16, 1, 0)

-- The main window's custom title bar, a menu and the title-bar buttons.
_launcher.titleFont = "Tahoma"
_launcher.titleColor = 0xFFFFFF
_launcher.borderWidth = 2
_launcher.borderColor = 0x302050
_launcher:setCustomTitleBarBackground("title_left.png", "title_mid.png", "title_right.png")
_launcher:setCustomTitleBarIcon("title_icon.png")
_launcher:setCustomMenuBarMargins(4, 200, 120, 6)
_launcher:addCustomGameMenu(false, 1, "menu_normal.png", "menu_hover.png", "menu_hover.png", "Game", 2)
_launcher:addCustomRefreshMenu(false, 2, "menu_normal.png", "menu_hover.png", "menu_hover.png", "Refresh", 2, "")
_launcher:addCustomCloseButton(3, "close_normal.png", "close_hover.png", "close_pressed.png")
_launcher:addCustomMinButton(1, "close_normal.png", "close_hover.png", "close_pressed.png")
_launcher:addGameMenu("Game", 0, false)
