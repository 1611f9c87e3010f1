/*
 * Ties a library's unloading to the end of its holder.
 */
#include "catalogue/LibraryModule.h"

#include "catalogue/LibraryLoading.h"

LibraryModule::~LibraryModule()
{
    FreeLibraryIfLoaded(module_);
}
