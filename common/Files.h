// Plain files. Everything here but ReadFile keeps off the heap and takes no lock, so it is safe after a crash.
#pragma once

#include "FixedText.h"

#include <optional>
#include <string>
#include <utility>

namespace kelvara {

inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor() { Close(); }

    // Never waits, never gains a controlling terminal, and is not inherited by other programs.
    static FileDescriptor Open(const char* path, int flags);

    explicit operator bool() const { return fd_ >= 0; }
    int Get() const { return fd_; }

    [[nodiscard]] bool WriteAll(std::string_view text) const;
    bool Close();

private:
    int fd_ = -1;
};

// Neither end is inherited by other programs.
struct Pipe {
    FileDescriptor input;
    FileDescriptor output;

    static std::optional<Pipe> Create();
};

// Creates or replaces a file and writes it through a small buffer. Failures are remembered until Finish.
class FileWriter {
public:
    explicit FileWriter(const char* path);

    FileWriter& operator<<(std::string_view text);
    FileWriter& operator<<(std::int64_t number) { return *this << (FixedText<20>() << number).view(); }

    // Waits until what has been written so far is on the disk.
    void Sync();
    // True when the file holds everything that was written.
    [[nodiscard]] bool Finish();

private:
    void Flush();

    FileDescriptor file_;
    bool good_;
    std::array<char, 4096> buffer_{};
    std::size_t used_ = 0;
};

// The content of a regular file; nothing for anything else, or when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

// Creates every missing folder before the last "/" of the path. True when they all exist afterwards.
[[nodiscard]] bool CreatePath(std::string_view path);

// Appends a line to a UTF-8 file, which is created with its folders and a byte-order mark if need be.
// On failure the file keeps no piece of the line.
[[nodiscard]] bool AppendLineToFile(const std::string& path, std::string_view line);

} // namespace kelvara
