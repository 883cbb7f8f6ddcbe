/*
 * Returns paths compiled in as macros, and checks at run time whether the shared test data
 * directory beside the source tree exists.
 */
#include "support/TestPaths.h"

#include <sys/stat.h>

std::string sourceDir()
{
    return QV_SOURCE_DIR;
}

std::string buildDataDir()
{
    return QV_BUILD_DATA_DIR;
}

std::string gameBinary()
{
    return QV_GAME_BINARY;
}

std::string sharedTestDataDir()
{
    const std::string dir = sourceDir() + "/../shared/testdata";
    struct stat st;
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return dir;
    return std::string();
}
