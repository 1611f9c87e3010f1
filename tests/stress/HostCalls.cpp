/*
 * Turns the controller's answers into plain strings and vectors, so callers hold no library memory
 * after a call that keeps the contract. Out-parameters start with values no correct answer leaves
 * behind. A mismatch between them and the returned bool is appended to wrong, and an empty result
 * returned. The remaining helpers sort and print such texts for comparisons and failure messages.
 */
#include "HostCalls.h"

#include <algorithm>

#include "Oracle.h"

namespace stress {

std::vector<std::string> TargetSpecifiers(ITarnelController& controller, bool ex, std::string& wrong)
{
    char** list = reinterpret_cast<char**>(1);  // so that an answer that leaves it shows
    // A false that leaves this at 7 fails the check below, because false must come with 0.
    size_t count = 7;
    const bool answered = ex ? controller.GetTargetSpecifiersEx(&list, &count)
                             : controller.GetTargetSpecifiers(&list, &count);
    std::vector<std::string> texts;
    // True needs both texts and a list, false neither, so an empty list must be answered false.
    // Nothing is released on a mismatch, as list may still be the starting 1.
    if (answered != (count > 0) || answered != (list != nullptr)) {
        wrong += std::string(ex ? "GetTargetSpecifiersEx" : "GetTargetSpecifiers") + " answered " +
                 (answered ? "true" : "false") + " with " + std::to_string(count) + " texts; ";
        return texts;
    }
    for (size_t i = 0; i < count; ++i)
        texts.push_back(list[i]);
    if (ex)
        controller.ReleaseTargetSpecifiersEx(list, count);
    else
        controller.ReleaseTargetSpecifiers(list, count);
    return texts;
}

std::string AppPath(ITarnelController& controller, const char* specifier, bool ex, std::string& wrong)
{
    char* path = reinterpret_cast<char*>(1);
    const bool found = ex ? controller.GetAppPathEx(specifier, &path) : controller.GetAppPath(specifier, &path);
    // A true with an empty path also counts as wrong, which keeps "" free to mean false.
    if (found != (path != nullptr) || (found && !*path)) {
        wrong += std::string(ex ? "GetAppPathEx" : "GetAppPath") + "(" + Printable(specifier) + ") answered " +
                 (found ? "true" : "false") + " with " + (path ? "a path" : "no path") + "; ";
        return std::string();
    }
    if (!found)
        return std::string();
    std::string text = path;
    if (ex)
        controller.ReleaseAppPathEx(path);
    else
        controller.ReleaseAppPath(path);
    return text;
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<std::string> SortedSpecifierTexts(const std::vector<Known>& records)
{
    std::vector<std::string> texts;
    for (const Known& record : records)
        texts.push_back(SpecifierText(record));
    return Sorted(texts);
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined = "[";
    // With 41 texts, 40 are printed, followed by ", ... 41 in all".
    for (size_t i = 0; i < texts.size() && i < 40; ++i)
        joined += (i ? ", " : "") + Printable(texts[i]);
    if (texts.size() > 40)
        joined += ", ... " + std::to_string(texts.size()) + " in all";
    return joined + "]";
}

}  // namespace stress
