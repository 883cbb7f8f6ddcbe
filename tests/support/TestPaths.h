#pragma once
// Where the tests find the project, the built data directory, the game
// binary and the outside test data.
#include <string>

std::string sourceDir();
std::string buildDataDir();
std::string gameBinary();
// ../shared/testdata beside the project; empty when it is absent.
std::string sharedTestDataDir();
