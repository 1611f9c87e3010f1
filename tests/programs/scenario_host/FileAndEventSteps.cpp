#include "FileAndEventSteps.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace scenario_host {

namespace {

// Checkpoint: lets the test that started this host look at it (its threads
// and handles), and goes on when it has.
std::string Checkpoint(Host& host, const Arguments&)
{
    if (!host.checkpoint)
        throw std::runtime_error("no checkpoint events were given");
    if (!::SetEvent(host.checkpoint.get()))
        throw std::runtime_error(SystemError("SetEvent"));
    if (::WaitForSingleObject(host.resume.get(), 30000) != WAIT_OBJECT_0)
        throw std::runtime_error("the test did not let the host go on");
    return std::string();
}

std::string ReadWhole(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + std::string(path.begin(), path.end()));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Copy <from> <to>, Move <from> <to>, Delete <path>: file operations between
// calls; each must succeed.
std::string Copy(Host&, const Arguments& arguments)
{
    if (!::CopyFileW(Path(arguments, 0).c_str(), Path(arguments, 1).c_str(), FALSE))
        throw std::runtime_error(SystemError("CopyFileW"));
    return std::string();
}

std::string Move(Host&, const Arguments& arguments)
{
    if (!::MoveFileW(Path(arguments, 0).c_str(), Path(arguments, 1).c_str()))
        throw std::runtime_error(SystemError("MoveFileW"));
    return std::string();
}

std::string Delete(Host&, const Arguments& arguments)
{
    if (!::DeleteFileW(Path(arguments, 0).c_str()))
        throw std::runtime_error(SystemError("DeleteFileW"));
    return std::string();
}

// Hold <path>: creates the file and holds it open without sharing, as a
// program still writing it would. WriteHeld <from>: writes the bytes of a
// file into the file held last and closes it.
std::string Hold(Host& host, const Arguments& arguments)
{
    const HANDLE file = ::CreateFileW(Path(arguments, 0).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error(SystemError("CreateFileW"));
    host.held.emplace_back(file);
    return std::string();
}

std::string WriteHeld(Host& host, const Arguments& arguments)
{
    if (host.held.empty())
        throw std::runtime_error("no file is held");
    const std::string bytes = ReadWhole(Path(arguments, 0));
    DWORD written = 0;
    if (!::WriteFile(host.held.back().get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error(SystemError("WriteFile"));
    host.held.pop_back();
    return std::string();
}

// WriteInPlace <from> <to>: writes the bytes of a file over an existing one,
// as a writer that lets others read meanwhile does, and sets the folder's
// last-write time back, so that only the file itself shows the change.
std::string WriteInPlace(Host&, const Arguments& arguments)
{
    const std::wstring target = Path(arguments, 1);
    const std::wstring folder = target.substr(0, target.find_last_of(L'\\'));
    const HANDLE folderHandle = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folderHandle == INVALID_HANDLE_VALUE)
        throw std::runtime_error(SystemError("CreateFileW"));
    const Handle folderHeld(folderHandle);
    FILETIME folderTime = {};
    if (!::GetFileTime(folderHandle, nullptr, nullptr, &folderTime))
        throw std::runtime_error(SystemError("GetFileTime"));
    const std::string bytes = ReadWhole(Path(arguments, 0));
    const HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error(SystemError("CreateFileW"));
    {
        const Handle written(file);
        DWORD count = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) ||
            count != bytes.size())
            throw std::runtime_error(SystemError("WriteFile"));
    }
    if (!::SetFileTime(folderHandle, nullptr, nullptr, &folderTime))
        throw std::runtime_error(SystemError("SetFileTime"));
    return std::string();
}

// CurrentFolder <path>: makes a folder the process's current one, as a host
// does that opens a document there.
std::string CurrentFolder(Host&, const Arguments& arguments)
{
    if (!::SetCurrentDirectoryW(Path(arguments, 0).c_str()))
        throw std::runtime_error(SystemError("SetCurrentDirectoryW"));
    return std::string();
}

// AwaitEvent <name>: waits (boundedly) for a named event to be set.
// SignalEvent <name>: sets one.
std::string AwaitEvent(Host&, const Arguments& arguments)
{
    const Handle event(::OpenEventW(SYNCHRONIZE, FALSE, Path(arguments, 0).c_str()));
    if (!event)
        throw std::runtime_error(SystemError("OpenEventW"));
    if (::WaitForSingleObject(event.get(), 20000) != WAIT_OBJECT_0)
        throw std::runtime_error("the event was not set within 20 s");
    return std::string();
}

std::string SignalEvent(Host&, const Arguments& arguments)
{
    const Handle event(::OpenEventW(EVENT_MODIFY_STATE, FALSE, Path(arguments, 0).c_str()));
    if (!event || !::SetEvent(event.get()))
        throw std::runtime_error(SystemError("SetEvent"));
    return std::string();
}

// Store <name> <file>: stores the first line of a file as ${name}.
std::string Store(Host& host, const Arguments& arguments)
{
    const std::string bytes = ReadWhole(Path(arguments, 1));
    host.values[Word(arguments, 0)] = bytes.substr(0, bytes.find_first_of("\r\n"));
    return std::string();
}

// AwaitExit <process id>: waits (boundedly) until the process has ended.
std::string AwaitExit(Host&, const Arguments& arguments)
{
    const Handle process(::OpenProcess(SYNCHRONIZE, FALSE, std::stoul(Word(arguments, 0))));
    if (process && ::WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0)
        throw std::runtime_error("the process did not end within 20 s");
    return std::string();
}

// LoadsLibrary <file name>: whether the system loads it into this process.
std::string LoadsLibrary(Host&, const Arguments& arguments)
{
    const HMODULE module = ::LoadLibraryW(Path(arguments, 0).c_str());
    if (module)
        ::FreeLibrary(module);
    return Bool(module != nullptr);
}

}  // namespace

void AddFileAndEventSteps(OperationTable& table)
{
    table.insert({
        {"Checkpoint", Checkpoint},
        {"Copy", Copy},
        {"Move", Move},
        {"Delete", Delete},
        {"CurrentFolder", CurrentFolder},
        {"Hold", Hold},
        {"WriteHeld", WriteHeld},
        {"WriteInPlace", WriteInPlace},
        {"AwaitEvent", AwaitEvent},
        {"SignalEvent", SignalEvent},
        {"Store", Store},
        {"AwaitExit", AwaitExit},
        {"LoadsLibrary", LoadsLibrary},
    });
}

}  // namespace scenario_host
