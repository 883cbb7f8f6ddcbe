/*
 * Overrides the registry's file lookup. A library asked for with a directory is first sought by
 * its bare name along the library path. A data file whose name is in the static hidden set is
 * reported missing. Everything else goes to the registry's default lookups.
 */
#include "assets/MyFindFileCallback.h"

#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/Registry>

std::set<std::string> MyFindFileCallback::sHidden;

std::string MyFindFileCallback::findLibraryFile(const std::string& fileName, const osgDB::Options* options,
                                                osgDB::CaseSensitivity caseSensitivity)
{
    osgDB::FilePathList paths = osgDB::Registry::instance()->getLibraryFilePathList();
    const std::string simpleName = osgDB::getSimpleFileName(fileName);
    // For example, "/build/lib/osgdb_png.so" is first sought as "osgdb_png.so"; a bare name goes
    // straight to the default lookup.
    if (simpleName != fileName)
    {
        std::string found = osgDB::findFileInPath(simpleName, paths, caseSensitivity);
        if (!found.empty())
            return found;
    }
    return osgDB::Registry::instance()->findLibraryFileImplementation(fileName, options, caseSensitivity);
}

std::string MyFindFileCallback::findDataFile(const std::string& fileName, const osgDB::Options* options,
                                             osgDB::CaseSensitivity caseSensitivity)
{
    if (sHidden.count(fileName))
        return std::string();
    return osgDB::Registry::instance()->findDataFileImplementation(fileName, options, caseSensitivity);
}

void MyFindFileCallback::hide(const std::set<std::string>& names)
{
    sHidden = names;
}
