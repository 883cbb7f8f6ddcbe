/*
 * Hands control to quellvaneMain and returns its status as the process exit code.
 */
#include "core/Startup.h"

int main()
{
    return quellvaneMain();
}
