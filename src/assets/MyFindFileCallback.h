#pragma once
// Finds plug-in libraries asked for under a build machine's directory by
// their bare file names in the library path first.
#include <osgDB/Callbacks>

class MyFindFileCallback : public osgDB::FindFileCallback
{
public:
    std::string findLibraryFile(const std::string& fileName, const osgDB::Options* options,
                                osgDB::CaseSensitivity caseSensitivity) override;
};
