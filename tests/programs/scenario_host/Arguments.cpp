/*
 * Reads a step's arguments by zero-based index, telling a missing argument from one given as null,
 * and converts UTF-8 to UTF-16.
 */
#include "Arguments.h"

#include <windows.h>

#include <stdexcept>

namespace scenario_host {

std::wstring Wide(const std::string& text)
{
    // MultiByteToWideChar fails for a length of zero, so empty text is answered here.
    if (text.empty())
        return std::wstring();
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}

const char* Text(const Arguments& arguments, size_t index)
{
    // Messages count from one: index 0 is reported as argument 1.
    if (index >= arguments.size())
        throw std::runtime_error("argument " + std::to_string(index + 1) + " is missing");
    // The pointer refers into arguments and is valid only while that stays unchanged.
    return arguments[index] ? arguments[index]->c_str() : nullptr;
}

std::string Word(const Arguments& arguments, size_t index)
{
    const char* text = Text(arguments, index);
    if (!text)
        throw std::runtime_error("argument " + std::to_string(index + 1) + " may not be (null)");
    return text;
}

bool Is(const Arguments& arguments, size_t index, const char* word)
{
    return index < arguments.size() && arguments[index] && *arguments[index] == word;
}

std::wstring Path(const Arguments& arguments, size_t index)
{
    return Wide(Word(arguments, index));
}

}  // namespace scenario_host
