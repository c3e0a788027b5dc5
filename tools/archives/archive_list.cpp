// Prints the name of every archive the game reads, one a line, so that the
// install check can hold the data folder to exactly that list.

#include "game/page_catalogue.h"

#include <cstdio>

int main() {
    for (const std::string& name : gameArchives())
        std::printf("%s\n", name.c_str());
    return 0;
}
