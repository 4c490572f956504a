#include "TavrinCore/Diagnostics/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <system_error>

#include "TavrinCore/Diagnostics/CrashLogLocator.h"
#include "TavrinCore/Diagnostics/Diagnostics.h"

namespace tavrin::CrashHandler {

namespace {

// Everything the handler needs is prepared here at install time; in the handler nothing allocates or locks.
constexpr std::size_t textCapacity = 1024;
constexpr std::size_t maxFrames = 128;
constexpr std::size_t maxImages = 256;
constexpr std::size_t alternateStackBytes = 256 * 1024;
constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

struct Prepared {
    char folder[textCapacity];
    char executable[256];
    char version[128];
    char build[128];
    char system[512];
    char processPath[textCapacity];
};
Prepared prepared;
void* alternateStack = nullptr;
volatile sig_atomic_t handling = 0;

void copyText(char* to, std::size_t capacity, const std::string& text) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

// A buffered writer to one descriptor.
class Output {
public:
    explicit Output(int fd) : fd_(fd) {}
    ~Output() { flush(); }

    void raw(const char* text, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (used_ == sizeof buffer_) {
                flush();
            }
            buffer_[used_++] = text[i];
        }
    }
    void raw(const char* text) { raw(text, std::strlen(text)); }

    void decimal(std::uint64_t value, int width = 0) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int pad = n; pad < width; ++pad) {
            raw("0", 1);
        }
        while (n > 0) {
            raw(&digits[--n], 1);
        }
    }
    void signedDecimal(std::int64_t value) {
        if (value < 0) {
            raw("-", 1);
            decimal(0 - static_cast<std::uint64_t>(value));
        } else {
            decimal(static_cast<std::uint64_t>(value));
        }
    }
    void hex(std::uintptr_t value) {
        char digits[2 * sizeof value];
        for (std::size_t i = 0; i < sizeof digits; ++i) {
            digits[sizeof digits - 1 - i] = "0123456789abcdef"[(value >> (4 * i)) & 0xF];
        }
        raw("0x", 2);
        raw(digits, sizeof digits);
    }

    // A JSON string: quotes, backslashes and control characters escaped, bytes that aren't UTF-8 written as "?".
    void string(const char* text) {
        raw("\"", 1);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        std::size_t i = 0;
        while (bytes[i] != 0) {
            const unsigned char c = bytes[i];
            if (c == '"' || c == '\\') {
                raw("\\", 1);
                raw(reinterpret_cast<const char*>(&c), 1);
                ++i;
            } else if (c < 0x20) {
                raw("\\u00", 4);
                raw(&"0123456789abcdef"[c >> 4], 1);
                raw(&"0123456789abcdef"[c & 0xF], 1);
                ++i;
            } else if (c < 0x80) {
                raw(reinterpret_cast<const char*>(&c), 1);
                ++i;
            } else {
                const std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
                bool valid = length != 0 && c != 0xC0 && c != 0xC1 && c < 0xF5;
                for (std::size_t k = 1; valid && k < length; ++k) {
                    valid = (bytes[i + k] & 0xC0) == 0x80;
                }
                if (valid) {
                    raw(reinterpret_cast<const char*>(bytes + i), length);
                    i += length;
                } else {
                    raw("?", 1);
                    ++i;
                }
            }
        }
        raw("\"", 1);
    }

    void flush() {
        std::size_t done = 0;
        while (done < used_) {
            const ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        used_ = 0;
    }

private:
    int fd_;
    char buffer_[4096];
    std::size_t used_ = 0;
};

struct CivilTime {
    std::int64_t year;
    unsigned month, day, hour, minute, second;
};

// UTC calendar fields of a moment (days to civil date after H. Hinnant).
CivilTime civil(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<std::uint64_t>(days - era * 146097);
    const std::uint64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::uint64_t mp = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<unsigned>(rest / 3600),
            static_cast<unsigned>(rest / 60 % 60),
            static_cast<unsigned>(rest % 60)};
}

struct Image {
    char path[textCapacity];
    std::uintptr_t base;
    int outputIndex;  // position in usedImages, -1 while no frame lies in it
};
Image images[maxImages];

struct Frame {
    std::uintptr_t address;
    int image;  // into `images`, -1 when the address lies in no file
};

std::uintptr_t parseHex(const char*& at) {
    std::uintptr_t value = 0;
    for (;; ++at) {
        const char c = *at;
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            return value;
        }
        value = value * 16 + static_cast<std::uintptr_t>(digit);
    }
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
void mapLine(const char* line, Frame* frames, std::size_t frameCount, std::size_t& imageCount) {
    const char* at = line;
    const std::uintptr_t start = parseHex(at);
    if (*at != '-') {
        return;
    }
    ++at;
    const std::uintptr_t end = parseHex(at);
    for (int field = 0; field < 4 && *at != '\0'; ++field) {
        while (*at == ' ') {
            ++at;
        }
        while (*at != ' ' && *at != '\0') {
            ++at;
        }
    }
    while (*at == ' ') {
        ++at;
    }
    if (*at != '/') {
        return;
    }
    int index = -1;
    if (imageCount > 0 && std::strcmp(images[imageCount - 1].path, at) == 0) {
        index = static_cast<int>(imageCount - 1);
    } else if (imageCount < maxImages) {
        Image& image = images[imageCount];
        const std::size_t n = std::min(std::strlen(at), textCapacity - 1);
        std::memcpy(image.path, at, n);
        image.path[n] = '\0';
        image.base = start;
        image.outputIndex = -1;
        index = static_cast<int>(imageCount++);
    } else {
        return;
    }
    if (start < images[index].base) {
        images[index].base = start;
    }
    for (std::size_t i = 0; i < frameCount; ++i) {
        if (frames[i].address >= start && frames[i].address < end) {
            frames[i].image = index;
        }
    }
}

std::size_t mapImages(Frame* frames, std::size_t frameCount) {
    std::size_t imageCount = 0;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char line[textCapacity + 128];
    std::size_t used = 0;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                line[used] = '\0';
                mapLine(line, frames, frameCount, imageCount);
                used = 0;
            } else if (used < sizeof line - 1) {
                line[used++] = chunk[i];
            }
        }
    }
    ::close(fd);
    return imageCount;
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

struct SignalTexts {
    const char* name;
    const char* type;
    const char* indicator;
};

SignalTexts textsOf(int signal) {
    switch (signal) {
        case SIGSEGV:
            return {"SIGSEGV", "EXC_BAD_ACCESS", "Segmentation fault: 11"};
        case SIGBUS:
            return {"SIGBUS", "EXC_BAD_ACCESS", "Bus error: 7"};
        case SIGILL:
            return {"SIGILL", "EXC_BAD_INSTRUCTION", "Illegal instruction: 4"};
        case SIGFPE:
            return {"SIGFPE", "EXC_ARITHMETIC", "Floating point exception: 8"};
        default:
            return {"SIGABRT", "EXC_CRASH", "Abort trap: 6"};
    }
}

// Opens "<executable>-YYYY-MM-DD-HHMMSS.ips", or the same name with "-2" to "-9" when it is taken.
int createReport(const CivilTime& time) {
    ::mkdir(prepared.folder, 0700);
    for (int attempt = 1; attempt <= 9; ++attempt) {
        char path[textCapacity + 512];
        std::size_t n = 0;
        const auto append = [&](const char* text) {
            while (*text != '\0' && n < sizeof path - 1) {
                path[n++] = *text++;
            }
        };
        const auto appendNumber = [&](std::uint64_t value, int width) {
            char digits[24];
            int count = 0;
            do {
                digits[count++] = static_cast<char>('0' + value % 10);
                value /= 10;
            } while (value != 0);
            for (int pad = count; pad < width; ++pad) {
                append("0");
            }
            while (count > 0 && n < sizeof path - 1) {
                path[n++] = digits[--count];
            }
        };
        append(prepared.folder);
        append("/");
        append(prepared.executable);
        append("-");
        appendNumber(static_cast<std::uint64_t>(time.year), 4);
        append("-");
        appendNumber(time.month, 2);
        append("-");
        appendNumber(time.day, 2);
        append("-");
        appendNumber(time.hour, 2);
        appendNumber(time.minute, 2);
        appendNumber(time.second, 2);
        if (attempt > 1) {
            append("-");
            appendNumber(static_cast<std::uint64_t>(attempt), 1);
        }
        append(".ips");
        path[n] = '\0';
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

void writeReport(int signal, const siginfo_t* info) {
    void* addresses[maxFrames];
    const int count = ::backtrace(addresses, static_cast<int>(maxFrames));
    Frame frames[maxFrames];
    const std::size_t frameCount = count > 0 ? static_cast<std::size_t>(count) : 0;
    for (std::size_t i = 0; i < frameCount; ++i) {
        frames[i] = {reinterpret_cast<std::uintptr_t>(addresses[i]), -1};
    }
    const std::size_t imageCount = mapImages(frames, frameCount);

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const CivilTime time = civil(now.tv_sec);
    const int fd = createReport(time);
    if (fd < 0) {
        return;
    }
    const SignalTexts texts = textsOf(signal);
    Output out(fd);

    out.raw("{\"app_name\":");
    out.string(prepared.executable);
    out.raw(",\"app_version\":");
    out.string(prepared.version);
    out.raw(",\"build_version\":");
    out.string(prepared.build);
    out.raw(",\"bug_type\":\"309\",\"os_version\":");
    out.string(prepared.system);
    out.raw(",\"timestamp\":\"");
    out.decimal(static_cast<std::uint64_t>(time.year), 4);
    out.raw("-");
    out.decimal(time.month, 2);
    out.raw("-");
    out.decimal(time.day, 2);
    out.raw(" ");
    out.decimal(time.hour, 2);
    out.raw(":");
    out.decimal(time.minute, 2);
    out.raw(":");
    out.decimal(time.second, 2);
    out.raw(" +0000\"}\n");

    out.raw("{\n  \"pid\" : ");
    out.signedDecimal(::getpid());
    out.raw(",\n  \"procName\" : ");
    out.string(prepared.executable);
    out.raw(",\n  \"procPath\" : ");
    out.string(prepared.processPath);
    out.raw(",\n  \"exception\" : {\"type\" : \"");
    out.raw(texts.type);
    out.raw("\", \"signal\" : \"");
    out.raw(texts.name);
    out.raw("\"");
    if (info != nullptr && (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE)) {
        out.raw(", \"subtype\" : \"at ");
        out.hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
        out.raw("\", \"codes\" : \"");
        out.signedDecimal(info->si_code);
        out.raw("\"");
    }
    out.raw("},\n  \"termination\" : {\"indicator\" : \"");
    out.raw(texts.indicator);
    out.raw("\"},\n  \"faultingThread\" : 0,\n  \"threads\" : [{\"triggered\" : true, \"id\" : ");
    out.signedDecimal(static_cast<std::int64_t>(::syscall(SYS_gettid)));
    out.raw(", \"frames\" : [");
    int used = 0;
    for (std::size_t i = 0; i < frameCount; ++i) {
        out.raw(i == 0 ? "\n    " : ",\n    ");
        if (frames[i].image >= 0) {
            Image& image = images[frames[i].image];
            if (image.outputIndex < 0) {
                image.outputIndex = used++;
            }
            out.raw("{\"imageIndex\" : ");
            out.decimal(static_cast<std::uint64_t>(image.outputIndex));
            out.raw(", \"imageOffset\" : ");
            out.decimal(frames[i].address - image.base);
            out.raw("}");
        } else {
            out.raw("{\"imageOffset\" : ");
            out.decimal(frames[i].address);
            out.raw("}");
        }
    }
    out.raw("\n  ]}],\n  \"usedImages\" : [");
    for (int index = 0; index < used; ++index) {
        for (std::size_t i = 0; i < imageCount; ++i) {
            if (images[i].outputIndex == index) {
                out.raw(index == 0 ? "\n    " : ",\n    ");
                out.raw("{\"name\" : ");
                out.string(baseName(images[i].path));
                out.raw(", \"path\" : ");
                out.string(images[i].path);
                out.raw(", \"base\" : ");
                out.decimal(images[i].base);
                out.raw("}");
            }
        }
    }
    out.raw("\n  ]\n}\n");
    out.flush();
    ::fsync(fd);
    ::close(fd);
}

void handle(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (handling == 0) {
        handling = 1;
        writeReport(signal, info);
    }
    // Ends the process as the signal would have: the default action is back (SA_RESETHAND), and the signal, blocked
    // while this runs, is delivered again on return.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::syscall(SYS_tgkill, ::getpid(), ::syscall(SYS_gettid), signal);
    errno = savedErrno;
}

}  // namespace

Settings Settings::standard() {
    return {CrashLogLocator::defaultFolder(), Diagnostics::executableName(), Diagnostics::version(),
            Diagnostics::build()};
}

void install(const Settings& settings) {
    std::error_code ignored;
    std::filesystem::create_directories(settings.folder, ignored);
    copyText(prepared.folder, sizeof prepared.folder, settings.folder.string());
    copyText(prepared.executable, sizeof prepared.executable, settings.executable);
    copyText(prepared.version, sizeof prepared.version, settings.version);
    copyText(prepared.build, sizeof prepared.build, settings.build);
    utsname names{};
    copyText(prepared.system, sizeof prepared.system,
             ::uname(&names) == 0 ? std::string("Linux ") + names.release : std::string("Linux"));
    copyText(prepared.processPath, sizeof prepared.processPath,
             std::filesystem::read_symlink("/proc/self/exe", ignored).string());

    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    if (alternateStack == nullptr) {
        void* stack = ::mmap(nullptr, alternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (stack != MAP_FAILED) {
            alternateStack = stack;
        }
    }
    if (alternateStack != nullptr) {
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = alternateStackBytes;
        ::sigaltstack(&stack, nullptr);
    }

    struct sigaction action {};
    action.sa_sigaction = &handle;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace tavrin::CrashHandler
