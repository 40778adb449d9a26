// The methods that dress the main window: its size limit, logo, custom
// title bar, menu-bar items, title-bar menus and buttons, and its style
// switches.

#include "engine/script/IScriptManager.h"
#include "launcher/core/FrameIds.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/LauncherMethodTable.h"
#include "script/launcher/ScriptArguments.h"

namespace Orvex {

namespace {

// Turns script calls into changes to the main window's look and to the launcher's command list. A
// handler takes its arguments in order through ScriptArguments, then stores them in LauncherState,
// passes them to the installed LauncherWindows, or does both. That pointer may be null, so each
// use is preceded by a check, while the LauncherState part works without windows. Menu items and
// title-bar buttons share command ids, and templates stamp out the handlers that differ only in
// id, style bit or argument list. The table at the end ties script names to handlers, and
// FindMainWindowMethod looks them up there.
LauncherWindows* Windows() { return InstalledLauncherWindows(); }

// Command ids of the fixed items.
const _long kGameCommand = 1000;
const _long kRefreshCommand = 1001;
const _long kShortcutCommand = 1002;
const _long kCleanCommand = 1003;
const _long kCloseCommand = 1007;
const _long kMaxCommand = 1008;
const _long kRestoreCommand = 1009;
const _long kMinCommand = 1010;
const _long kTrayCommand = 1011;
const _long kIMCommand = 1012;
const _long kDropDownCommand = kDropDownItem;
const _long kUserCommand = kUserItem;
const _long kBossCommand = 1017;
// URL menu items take page ids up to the game command's.
const _dword kLastUrlMenuId = 1000;

// Visibility masks: always, never, only when not maximised, only when maximised.
const _byte kAlways = 255;
const _byte kHidden = 0;
// 254 has only bit 0 clear and 253 only bit 1 clear, so the maximise and restore buttons are never
// both visible in the same window state.
const _byte kNotMaximised = 254;
const _byte kMaximised = 253;

// Appends one entry to the shared command list. No window is touched here, so the entry exists
// whether or not anything is drawn for it.
void AddCommand(_long id, StringPtr text, StringPtr address, _word bitmap, _bool right, _bool custom) {
  LauncherCommand command;
  command.mId = id;
  command.mText = text.Str();
  command.mAddress = address.Str();
  command.mBitmap = bitmap;
  command.mRight = right;
  command.mCustom = custom;
  LauncherState::Get().mCommands.Add(command);
}

// Sets or clears one bit of the main style and leaves the others alone. With a style of 0x70,
// enableMaxButton(false) gives 0x70 & ~0x20 = 0x50. A missing argument reads as false and so
// clears the bit.
template <_dword Bit>
_dword EnableStyle(IScriptManager& scripts, ScriptObject*) {
  if (ScriptArguments(scripts).Bool()) {
    LauncherState::Get().mMainStyle |= Bit;
  } else {
    LauncherState::Get().mMainStyle &= ~Bit;
  }
  return scripts.Return();
}

_dword SetMinSize(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const _long width = args.Int();
  const _long height = args.Int();
  // Both sizes must be non-zero. A call with only a width reads the height as 0 and leaves the
  // limit as it was.
  if (width != 0 && height != 0 && Windows() != _null) Windows()->SetMinSize(width, height);
  return scripts.Return();
}

_dword SetBackgroundLogo(IScriptManager& scripts, ScriptObject*) {
  const StringPtr image = ScriptArguments(scripts).Text();
  if (Windows() != _null) Windows()->SetBackgroundLogo(image);
  return scripts.Return();
}

_dword SetTitleBarBackground(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  // Images() serves here only as a reader of three texts: its normal, hover and pressed fields
  // hold the left, middle and right parts of the bar.
  const ScriptImages images = args.Images();
  if (Windows() != _null) Windows()->SetTitleBarBackground(images.mNormal, images.mHover, images.mPressed);
  return scripts.Return();
}

_dword SetTitleBarIcon(IScriptManager& scripts, ScriptObject*) {
  const StringPtr image = ScriptArguments(scripts).Text();
  if (Windows() != _null) Windows()->SetTitleBarIcon(image);
  return scripts.Return();
}

_dword SetMenuBarMargins(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  // Rect() is borrowed to read four numbers, so its field names don't apply: arguments 5, 10, 20,
  // 8 arrive as top 5, left 10, right 20 and gap 8.
  const ScriptRect margins = args.Rect();
  if (Windows() != _null) Windows()->SetMenuBarMargins(margins.mX, margins.mY, margins.mWidth, margins.mHeight);
  return scripts.Return();
}

_dword SetMenuTextColor(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  // Each colour is read in its own statement because C++ doesn't fix the order in which the
  // arguments of a call are evaluated; reading both inside the call could swap them.
  const _dword normal = args.Dword();
  const _dword hover = args.Dword();
  if (Windows() != _null) Windows()->SetMenuTextColors(normal, hover);
  return scripts.Return();
}

// Menu-bar items: text, bitmap, rightAligned (addShortcutMenu has the
// shortcut's name after the text, kept as the command's address).
template <_long Id, _bool Named>
_dword AddMenuBarItem(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const StringPtr text = args.Text();
  // When Named is false the reader isn't called, so no argument is used up and the bitmap is
  // argument 1; when it is true the bitmap is argument 2.
  const StringPtr name = Named ? args.Text() : StringPtr();
  const _dword bitmap = args.Dword();
  const _bool right = args.Bool();
  // The bitmap is cut to its low 16 bits, so 65537 becomes 1.
  AddCommand(Id, text, name, _word(bitmap), right, _false);
  return scripts.Return();
}

_dword AddURLMenu(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const _dword id = args.Dword();
  const StringPtr text = args.Text();
  const StringPtr url = args.Text();
  const _dword bitmap = args.Dword();
  const _bool right = args.Bool();
  // The bound is inclusive: id 1000 is added, while 1001 is silently ignored, which keeps page ids
  // off the refresh command and those above it.
  if (id <= kLastUrlMenuId) AddCommand(_long(id), text, url, _word(bitmap), right, _false);
  return scripts.Return();
}

// The item is registered as a command, then drawn in its group.
void AddCustomItem(_bool right, const ScriptTitleItem& item) {
  // The command's text stays empty because the caption travels in the drawn item. The command is
  // added first and stays even if there are no windows or the item isn't drawn, unlike in
  // AddCustomButton.
  AddCommand(item.mId, StringPtr(), item.mAddress, 0, right, _true);
  if (Windows() != _null) Windows()->AddTitleItem(_false, right, item);
}

// right, order, normal, hover, pressed: how most custom menus' arguments
// begin. Answers right.
_bool ReadMenuHead(ScriptArguments& args, ScriptTitleItem& item) {
  // Each read moves the shared reader on, so the caller continues at argument 5, right after the
  // pressed image. Reordering these lines would shift the meaning of the script's arguments.
  const _bool right = args.Bool();
  item.mOrder = args.Word();
  item.mImages = args.Images();
  return right;
}

// The argument lists differ per item; each reads its own in order.
_dword AddCustomURLMenu(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  ScriptTitleItem item;
  // ReadMenuHead doesn't fit here, since the page id and address sit between the order and the
  // images. The id is taken as given, without the limit AddURLMenu applies.
  const _bool right = args.Bool();
  item.mOrder = args.Word();
  item.mId = _long(args.Dword());
  item.mAddress = args.Text();
  item.mImages = args.Images();
  item.mText = args.Text();
  item.mTextY = _long(args.Dword());
  item.mBlur = args.Text();
  AddCustomItem(right, item);
  return scripts.Return();
}

// Items of the form right, order, normal, hover, pressed, text, textY,
// blur: the game (no blur), boss, refresh and clean (neither textY nor
// blur) items.
template <_long Id, _bool HasTextY, _bool HasBlur>
_dword AddCustomFixedMenu(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  ScriptTitleItem item;
  item.mId = Id;
  const _bool right = ReadMenuHead(args, item);
  item.mText = args.Text();
  // An item without these fields must not read them, and they keep their defaults. The clean item
  // thus takes six arguments, the game item seven, and the boss and refresh items eight.
  if (HasTextY) item.mTextY = _long(args.Dword());
  if (HasBlur) item.mBlur = args.Text();
  AddCustomItem(right, item);
  return scripts.Return();
}

_dword AddCustomUserMenu(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  ScriptTitleItem item;
  item.mId = kUserCommand;
  // The item is registered and handed over with a mask of 0, so it starts out hidden.
  item.mVisibility = kHidden;
  const _bool right = ReadMenuHead(args, item);
  item.mText = args.Text();
  CustomMenuKeys& keys = LauncherState::Get().mCustomMenuKeys;
  // The two field names stand between the caption and textY, so they must be read here. They go to
  // the shared LauncherState, where a later call replaces them, and are stored even without
  // windows.
  keys.mUserNameField = args.Text().Str();
  keys.mUserLogoutField = args.Text().Str();
  item.mTextY = _long(args.Dword());
  item.mBlur = args.Text();
  AddCustomItem(right, item);
  return scripts.Return();
}

_dword AddCustomDropDownMenu(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  ScriptTitleItem item;
  item.mId = kDropDownCommand;
  item.mVisibility = kHidden;
  const _bool right = ReadMenuHead(args, item);
  CustomMenuKeys& keys = LauncherState::Get().mCustomMenuKeys;
  // This item has no caption, textY or blur: four keys follow the images directly, and their
  // reading order decides which key is which.
  keys.mServerKey = args.Text().Str();
  keys.mServerNameKey = args.Text().Str();
  keys.mServerUrlKey = args.Text().Str();
  keys.mServerIdKey = args.Text().Str();
  AddCustomItem(right, item);
  return scripts.Return();
}

_dword AddCustomIMMenu(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  ScriptTitleItem item;
  item.mId = kIMCommand;
  item.mVisibility = kHidden;
  const _bool right = ReadMenuHead(args, item);
  item.mText = args.Text();
  CustomMenuKeys& keys = LauncherState::Get().mCustomMenuKeys;
  keys.mIMKey1 = args.Text().Str();
  keys.mIMKey2 = args.Text().Str();
  item.mTextY = _long(args.Dword());
  item.mBlur = args.Text();
  // The only item here that also reads a hover version of the blur image, as its last argument.
  item.mBlurHover = args.Text();
  AddCustomItem(right, item);
  return scripts.Return();
}

// Title-bar buttons: order, normal, hover, pressed, text; only with all
// three images.
template <_long Id, _byte Visibility>
_dword AddCustomButton(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  ScriptTitleItem item;
  item.mId = Id;
  item.mVisibility = Visibility;
  item.mOrder = args.Word();
  item.mImages = args.Images();
  item.mText = args.Text();
  // Drawing comes first and decides the rest: if there are no windows or the button is refused, no
  // command is registered. Buttons go to the right group, so the script passes no side for them.
  if (Windows() != _null && Windows()->AddTitleItem(_true, _true, item)) {
    AddCommand(Id, StringPtr(), StringPtr(), 0, _true, _true);
  }
  return scripts.Return();
}

// Script names and their handlers. The template arguments must match the argument list scripts use
// for that name, because a wrong flag shifts the later reads. New rows belong above the closing
// row of nulls.
const NamedMethod kMainMethods[] = {
    {"setMinSize", SetMinSize},
    {"setBackgroundLogo", SetBackgroundLogo},
    {"setCustomTitleBarBackground", SetTitleBarBackground},
    {"setCustomTitleBarIcon", SetTitleBarIcon},
    {"setCustomMenuBarMargins", SetMenuBarMargins},
    {"setCustomMenuTextColor", SetMenuTextColor},
    {"enableMaxButton", EnableStyle<0x20>},
    {"enableMinButton", EnableStyle<0x40>},
    {"enableSystemButton", EnableStyle<0x10>},
    {"addGameMenu", AddMenuBarItem<kGameCommand, _false>},
    {"addURLMenu", AddURLMenu},
    {"addRefreshMenu", AddMenuBarItem<kRefreshCommand, _false>},
    {"addClearMenu", AddMenuBarItem<kCleanCommand, _false>},
    {"addShortcutMenu", AddMenuBarItem<kShortcutCommand, _true>},
    {"addCustomURLMenu", AddCustomURLMenu},
    {"addCustomGameMenu", AddCustomFixedMenu<kGameCommand, _true, _false>},
    {"addCustomUserMenu", AddCustomUserMenu},
    {"addCustomDropDownMenu", AddCustomDropDownMenu},
    {"addCustomIMMenu", AddCustomIMMenu},
    {"addCustomBossMenu", AddCustomFixedMenu<kBossCommand, _true, _true>},
    {"addCustomRefreshMenu", AddCustomFixedMenu<kRefreshCommand, _true, _true>},
    {"addCustomCleanMenu", AddCustomFixedMenu<kCleanCommand, _false, _false>},
    {"addCustomCloseButton", AddCustomButton<kCloseCommand, kAlways>},
    {"addCustomMaxButton", AddCustomButton<kMaxCommand, kNotMaximised>},
    {"addCustomRestoreButton", AddCustomButton<kRestoreCommand, kMaximised>},
    {"addCustomMinButton", AddCustomButton<kMinCommand, kAlways>},
    {"addCustomTrayButton", AddCustomButton<kTrayCommand, kAlways>},
    {_null, _null},
};

}  // namespace

ScriptFunction FindMainWindowMethod(const _chara* name) { return FindMethod(kMainMethods, name); }

}  // namespace Orvex
