/*
 * Wraps file descriptors and builds writing, reading and appending on them. FileDescriptor owns
 * one descriptor and closes it on destruction; FileWriter collects text in its buffer and hands it
 * to WriteAll, and its result is known only after Finish. AppendLineToFile makes the folders with
 * CreatePath first and cuts the file back if a write fails.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelvara {
namespace {

bool IsFolder(const char* path)
{
    struct stat status = {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // The old descriptor moves to the other object, whose destructor closes it.
    std::swap(fd_, other.fd_);
    return *this;
}

FileDescriptor FileDescriptor::Open(const char* path, int flags)
{
    return FileDescriptor(open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
}

bool FileDescriptor::WriteAll(std::string_view text) const
{
    while (!text.empty()) {
        // A write may take only part of the text, so the rest is tried again, as is a call
        // interrupted by a signal. Any other error gives up.
        const ssize_t written = write(fd_, text.data(), text.size());
        if (written > 0)
            text.remove_prefix(static_cast<std::size_t>(written));
        else if (written == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool FileDescriptor::Close()
{
    // The number is forgotten before closing, so a second Close cannot hit a descriptor that has
    // since been given the same number; it returns false.
    return fd_ >= 0 && close(std::exchange(fd_, -1)) == 0;
}

std::optional<Pipe> Pipe::Create()
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        return std::nullopt;
    return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

FileWriter::FileWriter(const char* path) : file_(FileDescriptor::Open(path, O_WRONLY | O_CREAT | O_TRUNC)), good_(file_)
{}

FileWriter& FileWriter::operator<<(std::string_view text)
{
    while (!text.empty()) {
        // Flushes only when more text is waiting: 5000 bytes into an empty buffer write 4096 and
        // leave 904.
        if (used_ == buffer_.size())
            Flush();
        const std::size_t copied = text.copy(buffer_.data() + used_, buffer_.size() - used_);
        used_ += copied;
        text.remove_prefix(copied);
    }
    return *this;
}

void FileWriter::Flush()
{
    good_ = good_ && file_.WriteAll({buffer_.data(), used_});
    // Emptied even after a failure, or operator<< would find the buffer full for ever and never
    // end.
    used_ = 0;
}

void FileWriter::Sync()
{
    Flush();
    good_ = good_ && fsync(file_.Get()) == 0;
}

bool FileWriter::Finish()
{
    Flush();
    // Close comes first so that it also runs when an earlier write has failed.
    return file_.Close() && good_;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    const FileDescriptor file = FileDescriptor::Open(path.c_str(), O_RDONLY);
    struct stat status = {};
    if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;

    std::string content;
    std::array<char, 4096> chunk{};
    while (true) {
        const ssize_t count = read(file.Get(), chunk.data(), chunk.size());
        if (count == 0)
            return content;
        if (count > 0)
            content.append(chunk.data(), static_cast<std::size_t>(count));
        else if (errno != EINTR)
            return std::nullopt;
    }
}

bool CreatePath(std::string_view path)
{
    // The search starts at 1 to pass over a leading slash: "/a/b/c.txt" creates "/a" and then
    // "/a/b".
    for (std::size_t end = path.find('/', 1); end != std::string_view::npos; end = path.find('/', end + 1)) {
        FixedPath folder;
        folder << path.substr(0, end);
        // Another thread may create the same folder at the same time, so the outcome counts and not mkdir's result.
        if (!IsFolder(folder.c_str()) && mkdir(folder.c_str(), 0700) != 0 && !IsFolder(folder.c_str()))
            return false;
    }
    return !path.empty();
}

bool AppendLineToFile(const std::string& path, std::string_view line)
{
    if (!CreatePath(path))
        return false;
    FileDescriptor file = FileDescriptor::Open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND);
    if (!file)
        return false;

    // The size tells whether the file is new and needs the mark, and is also the length to which a
    // failed append is cut back.
    const off_t size = lseek(file.Get(), 0, SEEK_END);
    if ((size != 0 || file.WriteAll(ByteOrderMark)) && file.WriteAll(line) && file.WriteAll("\n"))
        return file.Close();

    [[maybe_unused]] const int ignored = ftruncate(file.Get(), size);
    return false;
}

} // namespace kelvara
