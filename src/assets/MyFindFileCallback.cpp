#include "assets/MyFindFileCallback.h"

#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/Registry>

std::string MyFindFileCallback::findLibraryFile(const std::string& fileName, const osgDB::Options* options,
                                                osgDB::CaseSensitivity caseSensitivity)
{
    osgDB::FilePathList paths = osgDB::Registry::instance()->getLibraryFilePathList();
    const std::string simpleName = osgDB::getSimpleFileName(fileName);
    if (simpleName != fileName)
    {
        std::string found = osgDB::findFileInPath(simpleName, paths, caseSensitivity);
        if (!found.empty())
            return found;
    }
    return osgDB::Registry::instance()->findLibraryFileImplementation(fileName, options, caseSensitivity);
}
