// Sends one launcher message with a pointer to a window of another
// process: orvex_message_sender <window> <message>.

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr || count < 3) return 2;
  HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::wcstoll(arguments[1], nullptr, 10)));
  UINT message = static_cast<UINT>(std::wcstoul(arguments[2], nullptr, 10));
  static const wchar_t kText[] = L"text of another process";
  DWORD_PTR result = 0;
  LRESULT sent = ::SendMessageTimeoutW(window, message, reinterpret_cast<WPARAM>(kText), 0, SMTO_NORMAL, 10000, &result);
  ::LocalFree(arguments);
  return sent != 0 ? 0 : 1;
}
