#pragma once

#include <string_view>

namespace app {

/// The store's file in the data folder.
inline constexpr std::string_view kStoreFileName = "store.db";

/// Whether `name`, a file directly inside the data folder, is one of the store's own files: the
/// store, what SQLite keeps beside it ("-wal", "-shm", "-journal"), the damaged copies moved aside
/// (".corrupt-…"), or a lock file ("….lock"). Scripts may not write over any of them.
bool IsStoreFileName(std::string_view name);

} // namespace app
