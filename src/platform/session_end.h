#pragma once

// The desktop session ending while the game runs: a log-off, a restart or a
// shut-down, or the terminal that started the game closing.
//
// Linux: a hang-up (SIGHUP) asks the game to quit, as SIGTERM does through
// SDL, and the quit saves.
// Windows: the window hears WM_QUERYENDSESSION and WM_ENDSESSION and calls
// `saveNow` at once, from the window procedure: Windows may end the process
// as soon as the procedure returns, before the game sees another frame.
void watchSessionEnd(void (*saveNow)());

// True once the session is ending; the game then quits as if its window were
// closed.
bool sessionEnding();
