/*
 * Recognises the store's files by name alone, without touching the disk.
 */
#include "app/lib/StoreFiles.h"

namespace app {

bool IsStoreFileName(std::string_view name)
{
    return name.starts_with(kStoreFileName) || name.ends_with(".lock");
}

} // namespace app
