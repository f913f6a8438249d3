// A pipe that a test writes to and a reader under test reads, on POSIX and
// on Windows alike: what arrives at a program's standard input when another
// program writes it.
#pragma once

#include <fcntl.h>

#include <cstdio>
#include <stdexcept>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quillet::test {

class TestPipe {
  public:
    TestPipe() {
        int ends[2];
#ifdef _WIN32
        bool made = ::_pipe(ends, 1 << 16, _O_BINARY) == 0;
#else
        bool made = ::pipe(ends) == 0;
#endif
        if (!made) throw std::runtime_error("no pipe");
        reader_ = ::fdopen(ends[0], "rb");
        writer_ = ends[1];
    }
    ~TestPipe() {
        close_writer();
        std::fclose(reader_);
    }
    TestPipe(const TestPipe&) = delete;
    TestPipe& operator=(const TestPipe&) = delete;

    /// The reading end, as a stream.
    std::FILE* reader() const {
        return reader_;
    }
    void write(std::string_view bytes) const {
#ifdef _WIN32
        bool whole = ::_write(writer_, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                     static_cast<int>(bytes.size());
#else
        bool whole =
            ::write(writer_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
#endif
        if (!whole) throw std::runtime_error("a short write to the pipe");
    }
    /// The writer goes away: the reader comes to the end of the input.
    void close_writer() {
        if (writer_ < 0) return;
#ifdef _WIN32
        ::_close(writer_);
#else
        ::close(writer_);
#endif
        writer_ = -1;
    }

  private:
    std::FILE* reader_ = nullptr;
    int writer_ = -1;
};

}  // namespace quillet::test
