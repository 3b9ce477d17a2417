/*
 * Passes the command line to the app and returns its exit code.
 */
#include "app/lib/App.h"

int main(int argc, char** argv)
{
    return app::RunApp(argc, argv);
}
