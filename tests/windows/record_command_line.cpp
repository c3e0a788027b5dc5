// A stand-in web browser for the link check under Wine: registered as the
// open command of http addresses, it writes the command line it was started
// with into command-line.txt beside itself, and ends.

#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string record = exe;
    record = record.substr(0, record.find_last_of('\\') + 1) + "command-line.txt";
    std::FILE* file = std::fopen(record.c_str(), "wb");
    if (file == nullptr)
        return 1;
    std::fputs(GetCommandLineA(), file);
    std::fclose(file);
    return 0;
}
