// Starting an application whose executable the catalogue has resolved.
#pragma once

#include <string>

// Starts the program at path (UTF-8) as an independent process and forgets
// it: command line the quoted path, then a blank and arguments (UTF-8) as
// they are when there are any; current folder the path's own; shown
// normally, or minimised and not activated. isUWP changes nothing. True when
// the process was created; false for an empty path, a program that does not
// start, and any exception on the way.
bool LaunchProcess(const std::string& path, const std::string& arguments, bool minimized, bool isUWP);
