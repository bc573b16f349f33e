#include "catalog/core/CatalogConflictCopy.h"

namespace catalog {

common::Result<std::filesystem::path> saveConflictCopy(const CatalogDocument& doc, const std::filesystem::path& workDir,
                                                       common::Moment now, const PackFunction& pack,
                                                       const storage::CopyName& name) {
    return storage::saveCopyBesideOrInWorkDir(resolvedPath(doc, workDir), workDir, now,
                                              [&](const std::filesystem::path& target) {
                                                  CatalogDocument copy = doc;
                                                  copy.fileName = target.string();
                                                  copy.loadedFile.reset();
                                                  return pack ? saveCatalog(copy, workDir, common::datePart(now), pack)
                                                              : saveCatalog(copy, workDir, common::datePart(now));
                                              },
                                              name);
}

}  // namespace catalog
