/*
 * Holds the run's single options object, created with defaults on first use.
 */
#include "game/shell/LaunchOptions.h"

LaunchOptions& LaunchOptions::Current()
{
    static LaunchOptions options;
    return options;
}
