#include "app/game_loop.h"

// On Windows SDL's own WinMain starts the game through this main.
#include <SDL.h>

int main(int, char**) {
    runGame();
    return 0;
}
