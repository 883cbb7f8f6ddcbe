#pragma once
// Finds plug-in libraries asked for under a build machine's directory by
// their bare file names in the library path first, and hides data files the
// game found unusable, so that the library falls back to its own.
#include <osgDB/Callbacks>

#include <set>
#include <string>

class MyFindFileCallback : public osgDB::FindFileCallback
{
public:
    std::string findLibraryFile(const std::string& fileName, const osgDB::Options* options,
                                osgDB::CaseSensitivity caseSensitivity) override;
    std::string findDataFile(const std::string& fileName, const osgDB::Options* options,
                             osgDB::CaseSensitivity caseSensitivity) override;

    // The names (as the library asks for them) that are not found while
    // hidden; `hide` with an empty set shows every file again.
    static void hide(const std::set<std::string>& names);

private:
    static std::set<std::string> sHidden;
};
