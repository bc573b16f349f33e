#pragma once

#include <filesystem>

#include "catalog/core/CatalogDocument.h"
#include "catalog/core/CatalogStorage.h"
#include "storage/core/ConflictCopy.h"

namespace catalog {

// The catalog's unsaved changes as a catalog file of their own, named and placed as the
// agenda's conflict copy (storage/core/ConflictCopy.h). The document is left as it was.
common::Result<std::filesystem::path> saveConflictCopy(const CatalogDocument& doc, const std::filesystem::path& workDir,
                                                       common::Moment now, const PackFunction& pack = {},
                                                       const storage::CopyName& name = {});

}  // namespace catalog
