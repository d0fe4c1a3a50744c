/*
 * Builds the converter application from the command line and returns the exit code its Run gives
 * back.
 */
#include "ui/CConverterApp.h"

int main(int argc, char** argv) {
    CConverterApp app(argc, argv);
    return app.Run();
}
