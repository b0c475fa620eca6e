/*
 * Defines the storage library's logging category, named vevoro.storage.
 */
#include "storage/storage_log.h"

Q_LOGGING_CATEGORY(lcStorage, "vevoro.storage")
