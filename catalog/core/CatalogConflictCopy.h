#pragma once

#include <filesystem>

#include "agenda/core/ConflictCopy.h"
#include "catalog/core/CatalogDocument.h"
#include "catalog/core/CatalogStorage.h"

namespace catalog {

// The catalog's unsaved changes as a catalog file of their own, named and placed as the
// agenda's conflict copy (agenda/core/ConflictCopy.h). The document is left as it was.
agenda::ConflictCopyOutcome saveConflictCopy(const CatalogDocument& doc, const std::filesystem::path& workDir,
                                             common::Moment now, const PackFunction& pack = {},
                                             const agenda::CopyName& name = {});

}  // namespace catalog
