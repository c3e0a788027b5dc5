#include "app/command_line.h"

// On Windows SDL's own WinMain starts the game through this main.
#include <SDL.h>

int main(int argc, char** argv) {
    return runFromCommandLine(argc, argv);
}
