#include "tools/LibraryArchive.h"

#include "archive/core/Archive.h"
#include "resources/LibraryPictures.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tools {

std::string makeLibraryArchive(const fs::path& target)
{
    QTemporaryDir work;
    if (!work.isValid())
        return "cannot create a temporary directory";
    const fs::path dir(work.path().toStdString());

    std::vector<fs::path> files;
    for (const QString& name : resources::libraryPictureNames()) {
        const QByteArray bmp = resources::libraryPictureBmp(name);
        const fs::path file = dir / name.toStdString();
        QFile out(QString::fromStdString(file.string()));
        if (bmp.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bmp) != bmp.size())
            return "cannot write " + file.string();
        out.close();
        files.push_back(file);
    }

    // A fresh archive, so pictures dropped from the list do not linger in it.
    fs::path fresh = target;
    fresh += ".new";
    std::error_code ec;
    fs::remove(fresh, ec);
    try {
        archive::Pack(fresh, files);
        std::vector<std::string> listed;
        for (const archive::ZipEntry& entry : archive::List(fresh))
            listed.push_back(entry.bareName());
        std::string missing;
        for (const fs::path& file : files)
            if (std::find(listed.begin(), listed.end(), file.filename().string()) == listed.end())
                missing += " " + file.filename().string();
        if (!missing.empty() || listed.size() != files.size()) {
            fs::remove(fresh, ec);
            return "the packed archive holds " + std::to_string(listed.size()) + " of " +
                   std::to_string(files.size()) + " pictures; missing:" + missing;
        }
    } catch (const archive::ArchiveError& e) {
        fs::remove(fresh, ec);
        return "cannot pack " + fresh.string() + ": " + e.what();
    }
    fs::rename(fresh, target, ec);
    if (ec) {
        fs::remove(fresh, ec);
        return "cannot move the archive into place at " + target.string();
    }
    return {};
}

}  // namespace tools
