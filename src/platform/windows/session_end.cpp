/*
 * Hooks the SDL window's procedure so that progress is saved when Windows ends the session.
 * watchSessionEnd stores the save callback and swaps in watchingProcedure. That procedure saves on
 * the end-session query and again when the end is confirmed, sets the flag that sessionEnding
 * reads, and passes every other message on to SDL's procedure.
 */
#include "platform/session_end.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

namespace {

WNDPROC sdlWindowProcedure = nullptr;
void (*saveProgressNow)() = nullptr;
bool ending = false;

LRESULT CALLBACK watchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) {
        saveProgressNow();
        return TRUE;  // the session may end
    }
    if (message == WM_ENDSESSION) {
        if (wParam) {
            saveProgressNow();
            ending = true;
        }
        return 0;
    }
    return CallWindowProcW(sdlWindowProcedure, window, message, wParam, lParam);
}

}  // namespace

void watchSessionEnd(void (*saveNow)()) {
    ending = false;
    saveProgressNow = saveNow;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.window == nullptr)
        return;
    auto watching = reinterpret_cast<LONG_PTR>(watchingProcedure);
    // A second call changes nothing; otherwise the stored SDL procedure would become
    // watchingProcedure itself.
    if (GetWindowLongPtrW(info.window, GWLP_WNDPROC) == watching)
        return;
    sdlWindowProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(info.window, GWLP_WNDPROC, watching));
}

bool sessionEnding() {
    return ending;
}
