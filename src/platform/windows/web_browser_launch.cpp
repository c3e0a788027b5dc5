#include "platform/web_browser.h"

#include <windows.h>

void (*browserLauncher)(const std::string& address) = launchDefaultBrowser;

namespace {

// The registered open command of web addresses, or empty when it cannot be
// read whole.
std::string registeredBrowserCommand() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return "";
    char value[256] = {};
    DWORD type = 0, size = sizeof value;
    LONG result =
        RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
        return "";
    // A value that fills the whole buffer has no room left for its end.
    if (value[sizeof value - 1] != '\0')
        return "";
    return value;
}

}  // namespace

void launchDefaultBrowser(const std::string& address) {
    std::string registered = registeredBrowserCommand();
    if (registered.empty())
        return;
    BrowserCommand command = browserCommandFor(registered, address);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(command.applicationName.c_str(), command.commandLine.data(), nullptr,
                       nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}
