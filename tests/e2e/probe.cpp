// Looks at the running program from outside, as the end-to-end scenarios need it, through what
// Windows lets any process see of another's windows.
//
//   probe focus   prints the control that has the keyboard focus in the program's window: its
//                 class and its left and top in the window's client area; for the selector also
//                 whether its list is open and the selected line ("none" when nothing has it)
//   probe controls
//                 prints what a screen reader is told of each control of the program's window,
//                 one line each in the order of the window's children: class, left and top in
//                 the client area, then the accessible name, role, states, keyboard shortcut and
//                 value as the accessibility API gives them, separated by " | "
//   probe press N does the default action of the control whose accessible name is N, as a
//                 screen reader does when the user presses it; prints "pressed" or "refused"
//   probe window  shows a window of its own, titled "Drugi program", for ten seconds: another
//                 program the user can switch to and back from
//   probe box C   waits up to ten seconds for a shown dialog box captioned C and prints its
//                 message: the text of every control in it that is neither a button nor an icon
//   probe serve F opens the file F as a database server does (reading and writing, sharing
//                 everything), writes "server" at its start, flushes, prints "serving" and keeps
//                 the file open for twenty seconds or until it is killed
//   probe answers sends the program's window a message it must answer within a second, as the
//                 system does to tell whether a window hangs; prints how long the answer took
//   probe ctrl-c M C
//                 starts the command line C on a console of its own, waits up to a minute until
//                 the file M is there, presses Ctrl+C on that console as a user at the prompt
//                 does, and prints the exit code C ended with ("still running" after twenty
//                 seconds, when it is ended by force)
//   probe event P I S...
//                 prints the text that Event Viewer shows for the event I (hexadecimal) of a
//                 source whose EventMessageFile is the program P, with the strings S: the
//                 program's message table read as the system reads it
#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kMainClass[] = L"TfrmMain";

std::wstring TextOf(HWND window) {
  // WM_GETTEXT is carried across processes; a combo box answers with its selected line.
  const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied =
      ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

int PrintFocus() {
  const HWND main = ::FindWindowW(kMainClass, nullptr);
  if (!main) {
    std::puts("no window");
    return 1;
  }
  GUITHREADINFO thread{};
  thread.cbSize = sizeof(thread);
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &thread) ||
      !thread.hwndFocus || !::IsChild(main, thread.hwndFocus)) {
    std::puts("none");
    return 0;
  }
  const HWND focus = thread.hwndFocus;
  wchar_t className[64] = L"";
  ::GetClassNameW(focus, className, 64);
  RECT rect;
  ::GetWindowRect(focus, &rect);
  ::MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
  std::wstring line = std::wstring(className) + L" " + std::to_wstring(rect.left) + L" " +
                      std::to_wstring(rect.top);
  if (::lstrcmpiW(className, L"ComboBox") == 0) {
    line += ::SendMessageW(focus, CB_GETDROPPEDSTATE, 0, 0) ? L" open " : L" closed ";
    line += TextOf(focus);
  }
  std::fputws((line + L"\n").c_str(), stdout);
  return 0;
}

// The platform's identifier of IAccessible; the toolchain's comes from an import library whose
// symbol is not the identifier's bytes.
constexpr IID kAccessibleInterface = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

VARIANT Self() {
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// Takes a string the accessibility API returned and frees it.
std::wstring Take(BSTR text) {
  std::wstring taken = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
  ::SysFreeString(text);
  return taken;
}

std::wstring RoleText(IAccessible& object) {
  VARIANT role{};
  if (FAILED(object.get_accRole(Self(), &role)) || role.vt != VT_I4) return L"?";
  wchar_t text[80] = L"";
  ::GetRoleTextW(static_cast<DWORD>(role.lVal), text, 80);
  return text;
}

std::wstring StateText(IAccessible& object) {
  VARIANT state{};
  if (FAILED(object.get_accState(Self(), &state)) || state.vt != VT_I4) return L"?";
  std::wstring states;
  for (int bit = 0; bit < 31; ++bit) {
    const DWORD flag = 1u << bit;
    if (!(static_cast<DWORD>(state.lVal) & flag)) continue;
    wchar_t text[80] = L"";
    ::GetStateTextW(flag, text, 80);
    states += (states.empty() ? L"" : L", ") + std::wstring(text);
  }
  return states;
}

// Calls `visit` with the client object of every child of the program's window, in the order of
// the window's children, until it answers false.
int ForEachControl(const std::function<bool(HWND, IAccessible&)>& visit) {
  const HWND main = ::FindWindowW(kMainClass, nullptr);
  if (!main) {
    std::puts("no window");
    return 1;
  }
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT),
                                            kAccessibleInterface,
                                            reinterpret_cast<void**>(&object))) ||
        !object) {
      std::puts("no accessible object");
      return 1;
    }
    const bool more = visit(child, *object);
    object->Release();
    if (!more) break;
  }
  return 0;
}

int PrintControls() {
  const HWND main = ::FindWindowW(kMainClass, nullptr);
  return ForEachControl([main](HWND child, IAccessible& object) {
    wchar_t className[64] = L"";
    ::GetClassNameW(child, className, 64);
    RECT rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
    BSTR name = nullptr;
    BSTR shortcut = nullptr;
    BSTR value = nullptr;
    object.get_accName(Self(), &name);
    object.get_accKeyboardShortcut(Self(), &shortcut);
    object.get_accValue(Self(), &value);
    const std::wstring line = std::wstring(className) + L" " + std::to_wstring(rect.left) + L" " +
                              std::to_wstring(rect.top) + L" | " + Take(name) + L" | " +
                              RoleText(object) + L" | " + StateText(object) + L" | " +
                              Take(shortcut) + L" | " + Take(value) + L"\n";
    std::fputws(line.c_str(), stdout);
    return true;
  });
}

// The size of the main window's client area, as "<width> <height>".
int PrintClientSize() {
  const HWND main = ::FindWindowW(kMainClass, nullptr);
  RECT client{};
  if (!main || !::GetClientRect(main, &client)) return 1;
  std::printf("%ld %ld\n", client.right, client.bottom);
  return 0;
}

int Press(const std::wstring& wanted) {
  bool found = false;
  const int status = ForEachControl([&](HWND, IAccessible& object) {
    BSTR name = nullptr;
    object.get_accName(Self(), &name);
    if (Take(name) != wanted) return true;
    found = true;
    std::puts(SUCCEEDED(object.accDoDefaultAction(Self())) ? "pressed" : "refused");
    return false;
  });
  if (status == 0 && !found) std::puts("no such control");
  return found ? status : 1;
}

int ShowOwnWindow() {
  const HWND window =
      ::CreateWindowExW(0, L"STATIC", L"Drugi program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 500,
                        300, 150, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window) return 1;
  const ULONGLONG end = ::GetTickCount64() + 10000;
  while (::GetTickCount64() < end) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return 0;
}

// Adds the text of a box's control to the message, buttons and icons left out.
BOOL CALLBACK AddMessageText(HWND control, LPARAM message) {
  wchar_t className[64] = L"";
  ::GetClassNameW(control, className, 64);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
  const bool icon = ::lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON;
  if (::lstrcmpiW(className, L"Button") != 0 && !icon) {
    *reinterpret_cast<std::wstring*>(message) += TextOf(control) + L"\n";
  }
  return TRUE;
}

int PrintBoxMessage(const wchar_t* caption) {
  const ULONGLONG end = ::GetTickCount64() + 10000;
  while (::GetTickCount64() < end) {
    const HWND box = ::FindWindowW(L"#32770", caption);
    if (box && ::IsWindowVisible(box)) {
      std::wstring message;
      ::EnumChildWindows(box, AddMessageText, reinterpret_cast<LPARAM>(&message));
      std::fputws(message.c_str(), stdout);
      return 0;
    }
    ::Sleep(50);
  }
  std::puts("no box");
  return 1;
}

int Serve(const wchar_t* path) {
  const HANDLE file = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE || !::WriteFile(file, "server", 6, &written, nullptr) ||
      !::FlushFileBuffers(file)) {
    std::puts("cannot serve");
    return 1;
  }
  std::puts("serving");
  std::fflush(stdout);
  ::Sleep(20000);
  ::CloseHandle(file);
  return 0;
}

// Asks the program's window what the system asks a window to tell whether it hangs: a message it
// must answer within a second, as Task Manager and the shell wait for one.
int AskWhetherItAnswers() {
  const HWND main = ::FindWindowW(kMainClass, nullptr);
  if (!main) {
    std::puts("no window");
    return 1;
  }
  const ULONGLONG asked = ::GetTickCount64();
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 1000, &result)) {
    std::puts("no answer within a second");
    return 1;
  }
  std::printf("answered in %llu ms\n", ::GetTickCount64() - asked);
  return 0;
}

// The probe stays through the Ctrl+C it presses, as the prompt does.
BOOL WINAPI StayAtThePrompt(DWORD) { return TRUE; }

int PressCtrlC(const wchar_t* marker, const wchar_t* commandLine) {
  ::FreeConsole();
  if (!::AllocConsole()) {
    std::puts("no console");
    return 1;
  }
  ::SetConsoleCtrlHandler(StayAtThePrompt, TRUE);
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
    std::puts("cannot start");
    return 1;
  }
  ::CloseHandle(started.hThread);
  for (int i = 0; i < 600 && ::GetFileAttributesW(marker) == INVALID_FILE_ATTRIBUTES; ++i) {
    ::Sleep(100);
  }
  ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  const bool ended = ::WaitForSingleObject(started.hProcess, 20000) == WAIT_OBJECT_0;
  DWORD code = 0;
  ::GetExitCodeProcess(started.hProcess, &code);
  if (ended) {
    std::printf("%lu\n", code);
  } else {
    std::puts("still running");
    ::TerminateProcess(started.hProcess, 1);
  }
  ::CloseHandle(started.hProcess);
  return 0;
}

int PrintEventText(const wchar_t* program, const wchar_t* id, int count, wchar_t** strings) {
  const HMODULE module = ::LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 1;
  std::vector<DWORD_PTR> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int at = 0; at < count; ++at) arguments.push_back(reinterpret_cast<DWORD_PTR>(strings[at]));
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
      module, std::wcstoul(id, nullptr, 16), 0, reinterpret_cast<wchar_t*>(&text), 0,
      reinterpret_cast<va_list*>(arguments.data()));
  ::FreeLibrary(module);
  if (length == 0) return 1;
  std::fputws(text, stdout);
  ::LocalFree(text);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"focus") return PrintFocus();
  if (command == L"controls" || (command == L"press" && argc > 2)) {
    // The program's objects answer through COM.
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    const int status = command == L"controls" ? PrintControls() : Press(argv[2]);
    ::CoUninitialize();
    return status;
  }
  if (command == L"window") return ShowOwnWindow();
  if (command == L"client") return PrintClientSize();
  if (command == L"box" && argc > 2) return PrintBoxMessage(argv[2]);
  if (command == L"serve" && argc > 2) return Serve(argv[2]);
  if (command == L"ctrl-c" && argc > 3) return PressCtrlC(argv[2], argv[3]);
  if (command == L"answers") return AskWhetherItAnswers();
  if (command == L"event" && argc > 3) return PrintEventText(argv[2], argv[3], argc - 4, argv + 4);
  std::fputs(
      "usage: probe focus | probe controls | probe press <name> | probe window | probe client | "
      "probe box <caption> | probe serve <file> | probe ctrl-c <marker> <command line> | "
      "probe event <program> <id> <strings>\n",
      stderr);
  return 2;
}
