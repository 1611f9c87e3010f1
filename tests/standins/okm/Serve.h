// The body of the stand-in's entry point, apart from its export, so that a
// variant of the DLL can lack the entry point.
#pragma once

#include "catalogue/OKMEntryPoints.h"

OKMGetInstalledProductsListFunction ServeInstalledProductsList;
