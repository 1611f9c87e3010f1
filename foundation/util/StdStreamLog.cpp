/*
 * Formats a log message into one time-stamped line and sends it to a channel, either standard
 * error or a file. LogObject turns an object into a %@ message and joins LogV, which tests the
 * threshold, builds the line in a local buffer, writes it and flushes. The log holds a reference
 * to its channel from construction to destruction.
 */
#include "foundation/util/StdStreamLog.h"

#include <windows.h>

#include "foundation/Ref.h"
#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/UTF8Builder.h"
#include "foundation/io/StdStream.h"
#include "foundation/io/Win32FileChannel.h"
#include "foundation/util/Log.h"

namespace tnfoundation {
namespace util {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

StdStreamLog::StdStreamLog(io::ITNChannel* channel) : channel_(ITNType::Retain(channel))
{
}

StdStreamLog::~StdStreamLog()
{
    ITNType::Release(channel_);
}

StdStreamLog* StdStreamLog::Standard()
{
    // Never destroyed: the final drain at unload may still log.
    static StdStreamLog* const standard =
        new (StaticStorageFor<StdStreamLog>(), Static) StdStreamLog(io::StdStream::StdErr());
    return standard;
}

StdStreamLog* StdStreamLog::Create(data::ITNString* path, bool append)
{
    base::CheckNotNull(path);
    uint32_t flags = io::Win32FileChannel::OpenWrite | io::Win32FileChannel::OpenAppend |
                     io::Win32FileChannel::OpenCreate | io::Win32FileChannel::OpenWriteThrough;
    if (!append)
        flags |= io::Win32FileChannel::OpenTruncate;
    Ref<io::Win32FileChannel> channel;
    io::Win32FileChannel::Open(&channel, path, flags);
    // Tested after the open, so a file just truncated counts as empty and gets the mark, while
    // text appended to a non-empty file gets none in its middle. The literal's terminator is left
    // out: 4 - 1 = 3 bytes.
    if (channel->Size() == 0)
        channel->Write(kByteOrderMark, sizeof(kByteOrderMark) - 1);
    return ITNType::AutoRelease(new StdStreamLog(channel));
}

void StdStreamLog::LogObject(int32_t level, ITNType* object)
{
    if (level <= GetLevel())
        LogTo(this, level, "%@", object);
}

void StdStreamLog::LogV(int32_t level, const char* format, va_list args)
{
    // At threshold 2, levels up to 2 pass and level 3 returns here, before any formatting.
    if (level > GetLevel())
        return;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    impl::UTF8BuilderT<1023> line;
    data::ITNStringAppender::AppendFormat(&line, "%04d-%02d-%02d %02d:%02d:%02d:%03d : %-5s ", now.wYear, now.wMonth,
                                          now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
                                          impl::AbstractLog::LevelName(level));
    data::ITNStringAppender::AppendFormatV(&line, format, args);
    data::ITNStringAppender::AppendFormat(&line, "\n");
    // The zero lies past Length(), so it is not part of what is written.
    line.Bytes()[line.Length()] = '\0';
    channel_->Write(line.Bytes(), static_cast<size_t>(line.Length()));
    channel_->Flush();
}

} // namespace util
} // namespace tnfoundation
