// Builds the interface archives from code:
//   interface.pak: the game screen's background, buttons, paint tubes,
//     bubbles, brush and the colours dialog's pictures;
//   langall.pak: the dialogs' language-neutral pictures (panels, check boxes,
//     the dimming overlay, close, link and language buttons, the about
//     panel's content, the help screen's mode pictures and tips).
//   interface_tool INTERFACE.pak LANGALL.pak

#include "interface_art.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INTERFACE.pak LANGALL.pak\n", argv[0]);
        return 2;
    }
    try {
        Entries interface;
        addGameScreen(interface);
        addPaletteAndBrush(interface);
        addColoursDialog(interface);
        if (!writePakFile(argv[1], interface)) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
        Entries dialogs;
        addDialogPanels(dialogs);
        addDialogHelp(dialogs);
        if (!writePakFile(argv[2], dialogs)) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "interface_tool: %s\n", error.what());
        return 1;
    }
    return 0;
}
