// A library that a variant of the configuration-database stand-in imports,
// to show that a library loaded from its folder finds its own DLLs there.
#pragma once

extern "C" void VeskDependencyTouch();
