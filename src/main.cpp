#include "app/ProgramEntry.h"

#include <exception>
#include <iostream>

int main(int, char** argv) {
    // A failure while the window or the application object is being built ends the program with
    // its report on standard error and status 1; failures inside the event loop are handled there.
    try {
        return vantrel::run_program(argv[0]);
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << '\n';
        return 1;
    }
}
