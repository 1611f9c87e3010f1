// Lines of the configuration-database stand-in's data file that lay out the
// database the way the configuration-database source reads it.
#pragma once

#include <string>

// The domain whose values are the group entries.
extern const char kVeskGroups[];

// Both last-modified times.
std::string VeskTimes(int config, int product);
// An application with a launch path and a specifier, nothing else.
std::string VeskApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                    const std::string& launchPath);
// An application without a launch path: the executable's path comes from
// its keys.
std::string VeskBuiltApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                         const std::string& configPath, const std::string& basename);
